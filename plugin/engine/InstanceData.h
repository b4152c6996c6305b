#pragma once

#include <juce_core/juce_core.h>

class KXMLDocument;

// Global switch functions of the interfaces as the assignment model keeps them
// between sessions.
struct InstanceData_Assigner
{
    int GS_Assign1 = 0;
    int GS_Assign2 = 0;
    int GS_Assign3 = 0;
    int GS_Assign4 = 0;
    int GS_Assign5 = 0;
    int GS_AssignQ7v = 0;
    int GS_Assign1ex = 0;
    int GS_Assign2ex = 0;
    int GS_Assign3ex = 0;
    int GS_Assign4ex = 0;
    int GS_Assign5ex = 0;
    int GS_AssignQ7vex = 0;
    bool Enable = false;
};

struct InstanceData_Setting
{
    juce::String BankFileName;
    int InputSource = 0;
    float MasterLv = 0.5f;
    int PatchIdx = 0;
    InstanceData_Assigner AssignerData;
};

// The plug-in's last state, "KpmSettings.xml", shared by every instance of the
// process.
class InstanceData
{
public:
    static InstanceData* getInstance();
    static void deleteInstance();

    virtual ~InstanceData() = default;

    // Reads the file on the first call that finds it; callers change the
    // record in place on the message thread.
    InstanceData_Setting& getSetting();

    // Writes the whole record; false (and a line in the log) when it fails.
    bool save();

    // Reads a parsed settings document into the record; false when the
    // document does not parse, leaving the record as it was.
    static bool readSetting(KXMLDocument& document, InstanceData_Setting& setting);

    static std::unique_ptr<juce::XmlElement> createDocument(const InstanceData_Setting& setting);

    static const char* const fileName;

private:
    template <class> friend class KSingletonHolder;
    InstanceData() = default;

    InstanceData_Setting setting;
    bool loaded = false;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE(InstanceData)
};
