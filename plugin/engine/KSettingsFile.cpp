#include "KSettingsFile.h"

#include "AppInfo.h"

#include <cstdio>

namespace KSettingsFile
{
juce::File locate(const juce::String& fileName)
{
    return juce::File(AppInfo::getSettingPath(true) + juce::File::getSeparatorString() + fileName);
}

namespace
{
bool writeAndReplace(const juce::String& text, const juce::File& file)
{
    // Without an installed settings folder to copy, the user's is made empty.
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::TemporaryFile temporary(file);

    {
        juce::FileOutputStream out(temporary.getFile());

        if (!out.openedOk())
            return false;

        out.writeText(text, false, false, nullptr);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A plain rename: it replaces the old file in one step or not at all.
    return std::rename(temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}
} // namespace

bool write(const juce::XmlElement& document, const juce::File& file)
{
    const auto text = document.toString(juce::XmlElement::TextFormat());

    if (writeAndReplace(text, file))
        return true;

    juce::Logger::writeToLog("Error when saving: " + file.getFullPathName());
    return false;
}
} // namespace KSettingsFile
