// Removes the MIDI driver: stops it, then its manifest's files.
#include "JuceDialogs.h"

namespace
{
class DriverUninstaller final : public kpm::uninstall::PluginHostApp
{
public:
    DriverUninstaller()
        : PluginHostApp(kpm::uninstall::driverTitle, kpm::uninstall::uninstallDriver)
    {
    }
};
} // namespace

START_JUCE_APPLICATION(DriverUninstaller)
