#pragma once

#include <juce_core/juce_core.h>

class KXMLDocument;

struct GlobalData_Setting
{
    juce::String BankFolder;
};

// The bank folder the user chose, "GlobalSetting.xml".
class GlobalData
{
public:
    static GlobalData* getInstance();
    static void deleteInstance();

    virtual ~GlobalData() = default;

    // Reads the file until one read succeeds; callers change the record in
    // place on the message thread.
    GlobalData_Setting& getSetting();

    // Writes the whole record; false (and a line in the log) when it fails.
    bool save();

    static bool readSetting(KXMLDocument& document, GlobalData_Setting& setting);
    static std::unique_ptr<juce::XmlElement> createDocument(const GlobalData_Setting& setting);

    static const char* const fileName;

private:
    template <class> friend class KSingletonHolder;
    GlobalData() = default;

    GlobalData_Setting setting;
    bool loaded = false;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE(GlobalData)
};
