// Removes the plug-in: its manifest's files, then the manifest.
#include "JuceDialogs.h"

namespace
{
class KPMUninstaller final : public kpm::uninstall::PluginHostApp
{
public:
    KPMUninstaller()
        : PluginHostApp(kpm::uninstall::pluginTitle, kpm::uninstall::uninstallPlugin)
    {
    }
};
} // namespace

START_JUCE_APPLICATION(KPMUninstaller)
