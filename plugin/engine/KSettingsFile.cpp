/*
 * Builds paths in the user settings folder and saves XML documents there, turning each document
 * into UTF-8 text and leaving the replacement of the file to KFileAccess::replaceContent.
 */
#include "KSettingsFile.h"

#include "AppInfo.h"
#include "KFileAccess.h"

namespace KSettingsFile
{
juce::File locate(const juce::String& fileName)
{
    return juce::File(AppInfo::getSettingPath(true) + juce::File::getSeparatorString() + fileName);
}

bool write(const juce::XmlElement& document, const juce::File& file)
{
    const auto text = document.toString(juce::XmlElement::TextFormat());

    if (KFileAccess::replaceContent(file, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return true;

    juce::Logger::writeToLog("Error when saving: " + file.getFullPathName());
    return false;
}
} // namespace KSettingsFile
