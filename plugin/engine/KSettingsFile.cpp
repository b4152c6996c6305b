#include "KSettingsFile.h"

#include "AppInfo.h"

#include <cstdio>

namespace KSettingsFile
{
juce::File locate(const juce::String& fileName)
{
    return juce::File(AppInfo::getSettingPath(true) + juce::File::getSeparatorString() + fileName);
}

bool replaceContent(const juce::File& file, const void* data, size_t size)
{
    // A missing folder is made: without an installed settings folder to copy,
    // the user's starts empty.
    if (!file.getParentDirectory().createDirectory().wasOk())
        return false;

    // Hidden and with its own extension, so a folder scan never takes a
    // half-written (or orphaned) temporary file for a real one.
    juce::TemporaryFile temporary(file.getSiblingFile("." + file.getFileName() + ".part"));

    {
        juce::FileOutputStream out(temporary.getFile());

        if (!out.openedOk())
            return false;

        if (size > 0 && !out.write(data, size))
            return false;

        // flush() also syncs the file to the disk, so the rename below never
        // publishes data that is still only in the cache.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // A plain rename: it replaces the old file in one step or not at all.
    return std::rename(temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}

bool write(const juce::XmlElement& document, const juce::File& file)
{
    const auto text = document.toString(juce::XmlElement::TextFormat());

    if (replaceContent(file, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return true;

    juce::Logger::writeToLog("Error when saving: " + file.getFullPathName());
    return false;
}
} // namespace KSettingsFile
