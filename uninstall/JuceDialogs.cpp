/*
 * Shows the front end's questions and messages as JUCE alert windows and runs one removal sequence
 * as the application's whole life. Startup builds the dialogs, the privileged runner and the
 * places, hands them to the sequence chosen at construction, keeps its result as the exit status
 * and quits.
 */
#include "JuceDialogs.h"

#include "System.h"

#include <iostream>

namespace kpm::uninstall
{
juce::ApplicationCommandManager* commandManager = nullptr;

namespace
{
juce::MessageBoxIconType iconType(Icon icon)
{
    switch (icon)
    {
    case Icon::information:
        return juce::MessageBoxIconType::InfoIcon;
    case Icon::warning:
        return juce::MessageBoxIconType::WarningIcon;
    case Icon::none:
        break;
    }
    return juce::MessageBoxIconType::NoIcon;
}
} // namespace

bool JuceDialogs::ask(const std::string& title, const std::string& text, Icon icon, const std::string& yes,
                      const std::string& no)
{
    // With a null callback the box is modal: the call returns only once it is answered, so the
    // sequence can act on the result directly.
    return juce::AlertWindow::showOkCancelBox(iconType(icon), juce::String::fromUTF8(title.c_str()),
                                              juce::String::fromUTF8(text.c_str()), juce::String::fromUTF8(yes.c_str()),
                                              juce::String::fromUTF8(no.c_str()), nullptr, nullptr);
}

void JuceDialogs::tell(const std::string& title, const std::string& text, Icon icon)
{
    juce::AlertWindow::showMessageBox(iconType(icon), juce::String::fromUTF8(title.c_str()),
                                      juce::String::fromUTF8(text.c_str()));
}

void PluginHostApp::initialise(const juce::String&)
{
    // The boxes run their own modal loops here, before the main loop starts:
    // not from inside a posted message, whose dispatch would be re-entered.
    setApplicationReturnValue(doUninstall());
    quit();
}

void PluginHostApp::shutdown()
{
    delete commandManager;
    commandManager = nullptr;
}

int PluginHostApp::doUninstall()
{
    JuceDialogs dialogs;
    PkexecRunner runner;
    const auto places = placesFromEnvironment();
    // The last callback holds places by reference. That works because places is declared before
    // frontEnd and the sequence finishes before this method returns.
    FrontEnd frontEnd{dialogs, runner, ownsInstallFolder,
                      [](const std::string& line) { std::cout << line << std::endl; },
                      [&places] { stopRunningDriver(places.runtime, places.roots.install + "/bin/OvixMIDIDriver"); }};
    return sequence_(places, frontEnd);
}
} // namespace kpm::uninstall
