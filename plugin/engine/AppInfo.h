#pragma once

#include <juce_core/juce_core.h>

// Every folder and file the plug-in uses. The install folder is fixed (the
// environment variable KPM_INSTALL_DIR overrides it); the user's folders sit
// in the documents folder.
class AppInfo
{
public:
    static juce::String getInstallPath();
    static juce::String getResourcePath();
    static juce::String getFullPathOfDsp(const juce::String& type);
    static juce::String getResourcePathOf(const juce::String& type);
    static juce::String getImgPathOf(const juce::String& type, const juce::String& image);

    static juce::String getInstalledSettingPath();
    static juce::String getInstalledFxPool();

    static juce::String getSettingPath(bool copyIfMissing);
    static juce::String getDefaultFxPool(bool copyIfMissing);

    static juce::String getVersionInfo();

private:
    static juce::String _userFolder(const juce::String& kind, const juce::String& installed, bool copyIfMissing);

    static juce::CriticalSection _lockObj;
};
