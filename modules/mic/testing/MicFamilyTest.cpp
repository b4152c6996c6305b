int placeholder_mic;
