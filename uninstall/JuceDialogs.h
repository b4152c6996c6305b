#pragma once

#include "FrontEnd.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The uninstallers' windowless application: dialog boxes only, then quit.
namespace kpm::uninstall
{
class JuceDialogs final : public Dialogs
{
public:
    bool ask(const std::string& title, const std::string& text, Icon icon, const std::string& yes,
             const std::string& no) override;
    void tell(const std::string& title, const std::string& text, Icon icon) override;
};

// A global command manager that these programs never fill; shutdown frees
// it should anything have set it.
extern juce::ApplicationCommandManager* commandManager;

// The application both uninstallers are: a name, a version and one run of
// the removal sequence; a quit request from the system is ignored, as the
// program quits by itself when the removal is done.
class PluginHostApp : public juce::JUCEApplication
{
public:
    using Sequence = int (*)(const Places&, FrontEnd&);
    PluginHostApp(const char* name, Sequence sequence)
        : name_(name)
        , sequence_(sequence)
    {
    }

    const juce::String getApplicationName() override { return name_; }
    const juce::String getApplicationVersion() override { return "0.9"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void systemRequestedQuit() override {}
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;

private:
    int doUninstall();

    const char* name_;
    Sequence sequence_;
};
} // namespace kpm::uninstall
