#include "InstanceData.h"

#include "KSettingsFile.h"
#include "KSingleton.h"
#include "KXMLLib.h"

#include <locale>
#include <sstream>

const char* const InstanceData::fileName = "KpmSettings.xml";

namespace
{
struct AssignerKey
{
    const char* name;
    int InstanceData_Assigner::*field;
};

// The order in which the file holds them.
const AssignerKey assignerKeys[] = {
    {"GS_Assign1", &InstanceData_Assigner::GS_Assign1},     {"GS_Assign2", &InstanceData_Assigner::GS_Assign2},
    {"GS_Assign3", &InstanceData_Assigner::GS_Assign3},     {"GS_Assign4", &InstanceData_Assigner::GS_Assign4},
    {"GS_Assign5", &InstanceData_Assigner::GS_Assign5},     {"GS_AssignQ7v", &InstanceData_Assigner::GS_AssignQ7v},
    {"GS_Assign1ex", &InstanceData_Assigner::GS_Assign1ex}, {"GS_Assign2ex", &InstanceData_Assigner::GS_Assign2ex},
    {"GS_Assign3ex", &InstanceData_Assigner::GS_Assign3ex}, {"GS_Assign4ex", &InstanceData_Assigner::GS_Assign4ex},
    {"GS_Assign5ex", &InstanceData_Assigner::GS_Assign5ex}, {"GS_AssignQ7vex", &InstanceData_Assigner::GS_AssignQ7vex},
};

// The shortest decimal text that JUCE's float parser reads back to the same
// value, independent of the process locale a host may have set.
juce::String floatText(float value)
{
    std::string text;

    for (int digits = 1; digits <= 9; ++digits)
    {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(digits);
        out << value;
        text = out.str();

        if (juce::String(text).getFloatValue() == value)
            break;
    }

    return juce::String(text);
}

void addTextChild(juce::XmlElement& parent, const char* name, const juce::String& text)
{
    parent.createNewChildElement(name)->addTextElement(text);
}
} // namespace

InstanceData* InstanceData::getInstance() { return KSingletonHolder<InstanceData>::get(); }

void InstanceData::deleteInstance() { KSingletonHolder<InstanceData>::destroy(); }

bool InstanceData::readSetting(KXMLDocument& document, InstanceData_Setting& out)
{
    if (document.getRoot() == nullptr)
        return false;

    out.BankFileName = document.searchGetString("BankFileName");
    out.InputSource = document.searchGetInt("InputSource", 0);
    out.MasterLv = document.searchGetString("MasterLv").getFloatValue();
    out.PatchIdx = document.searchGetInt("PatchIdx", 0);

    for (const auto& key : assignerKeys)
        out.AssignerData.*key.field = document.searchGetInt(juce::String("AssignerData/") + key.name, 0);

    out.AssignerData.Enable = document.searchGetString("AssignerData/Enable") == "true";
    return true;
}

InstanceData_Setting& InstanceData::getSetting()
{
    const juce::ScopedLock sl(lock);

    if (loaded)
        return setting;

    const auto file = KSettingsFile::locate(fileName);

    if (!file.existsAsFile())
        return setting;

    KXMLDocument document(file);

    if (!readSetting(document, setting))
        juce::Logger::writeToLog("Error when opening: " + file.getFullPathName());

    loaded = true;
    return setting;
}

std::unique_ptr<juce::XmlElement> InstanceData::createDocument(const InstanceData_Setting& s)
{
    auto root = std::make_unique<juce::XmlElement>("GlobalData_Setting");
    addTextChild(*root, "BankFileName", s.BankFileName);
    addTextChild(*root, "InputSource", juce::String(s.InputSource));
    addTextChild(*root, "MasterLv", floatText(s.MasterLv));
    addTextChild(*root, "PatchIdx", juce::String(s.PatchIdx));

    auto* assigner = root->createNewChildElement("AssignerData");

    for (const auto& key : assignerKeys)
        addTextChild(*assigner, key.name, juce::String(s.AssignerData.*key.field));

    addTextChild(*assigner, "Enable", s.AssignerData.Enable ? "true" : "false");
    return root;
}

bool InstanceData::save()
{
    const juce::ScopedLock sl(lock);
    return KSettingsFile::write(*createDocument(setting), KSettingsFile::locate(fileName));
}
