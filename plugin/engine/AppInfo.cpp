#include "AppInfo.h"

#include <cstdlib>

#ifndef KPM_VERSION_STRING
#error "KPM_VERSION_STRING must name the build's version"
#endif

namespace
{
const char* const defaultInstallFolder = "/opt/OVIX/KPM/";

juce::String separator() { return juce::File::getSeparatorString(); }
} // namespace

juce::CriticalSection AppInfo::_lockObj;

juce::String AppInfo::getInstallPath()
{
    const juce::ScopedLock sl(_lockObj);
    static juce::String installPath;

    if (installPath.isEmpty())
    {
        const char* fromEnvironment = std::getenv("KPM_INSTALL_DIR");
        juce::String path = defaultInstallFolder;

        // A relative override is taken from the working folder, so every
        // path built on it stays absolute.
        if (fromEnvironment != nullptr && *fromEnvironment != 0)
            path = juce::File::getCurrentWorkingDirectory()
                       .getChildFile(juce::String::fromUTF8(fromEnvironment))
                       .getFullPathName();

        if (!path.endsWith(separator()))
            path += separator();

        installPath = path;
    }

    return installPath;
}

juce::String AppInfo::getResourcePath() { return getInstallPath() + "resources"; }

juce::String AppInfo::getFullPathOfDsp(const juce::String& type)
{
    return getResourcePath() + separator() + type + ".kpm";
}

juce::String AppInfo::getResourcePathOf(const juce::String& type)
{
    return getResourcePath() + separator() + type + ".krc";
}

juce::String AppInfo::getImgPathOf(const juce::String& type, const juce::String& image)
{
    return getResourcePathOf(type) + separator() + "resource" + separator() + image;
}

juce::String AppInfo::getInstalledSettingPath() { return getInstallPath() + "setting"; }

juce::String AppInfo::getInstalledFxPool() { return getInstallPath() + "fxbanks"; }

juce::String AppInfo::_userFolder(const juce::String& kind, const juce::String& installed, bool copyIfMissing)
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    const juce::String path =
        documents.getFullPathName() + separator() + "OVIX" + separator() + "KPM" + separator() + kind;

    const juce::File folder(path);

    // With nothing installed to copy, the folder is still made, so a fresh
    // user has somewhere to keep what they create.
    if (copyIfMissing && !folder.isDirectory() && !juce::File(installed).copyDirectoryTo(folder))
        folder.createDirectory();

    return path;
}

juce::String AppInfo::getSettingPath(bool copyIfMissing)
{
    return _userFolder("setting", getInstalledSettingPath(), copyIfMissing);
}

juce::String AppInfo::getDefaultFxPool(bool copyIfMissing)
{
    return _userFolder("fxbanks", getInstalledFxPool(), copyIfMissing);
}

juce::String AppInfo::getVersionInfo() { return KPM_VERSION_STRING; }
