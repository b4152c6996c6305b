#include "GlobalData.h"

#include "KSettingsFile.h"
#include "KSingleton.h"
#include "KXMLLib.h"

const char* const GlobalData::fileName = "GlobalSetting.xml";

GlobalData* GlobalData::getInstance() { return KSingletonHolder<GlobalData>::get(); }

void GlobalData::deleteInstance() { KSingletonHolder<GlobalData>::destroy(); }

bool GlobalData::readSetting(KXMLDocument& document, GlobalData_Setting& out)
{
    if (document.getRoot() == nullptr)
        return false;

    out.BankFolder = document.searchGetString("BankFolder");
    return true;
}

GlobalData_Setting& GlobalData::getSetting()
{
    const juce::ScopedLock sl(lock);

    if (loaded)
        return setting;

    const auto file = KSettingsFile::locate(fileName);

    if (!file.existsAsFile())
        return setting;

    KXMLDocument document(file);

    if (readSetting(document, setting))
        loaded = true;
    else
        juce::Logger::writeToLog("Error when opening: " + file.getFullPathName());

    return setting;
}

std::unique_ptr<juce::XmlElement> GlobalData::createDocument(const GlobalData_Setting& s)
{
    auto root = std::make_unique<juce::XmlElement>("GlobalUserInf_Setting");
    root->createNewChildElement("BankFolder")->addTextElement(s.BankFolder);
    return root;
}

bool GlobalData::save()
{
    const juce::ScopedLock sl(lock);
    return KSettingsFile::write(*createDocument(setting), KSettingsFile::locate(fileName));
}
