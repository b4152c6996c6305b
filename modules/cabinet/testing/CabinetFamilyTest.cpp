int placeholder_cab;
