#pragma once

// The plug-in format "Internal": it makes the graph's built-in audio input,
// audio output and MIDI input nodes.
#include <juce_audio_processors/juce_audio_processors.h>

class InternalPluginFormat : public juce::AudioPluginFormat
{
public:
    enum InternalFilterType
    {
        audioInFilter = 0,
        audioOutFilter,
        midiInFilter
    };

    InternalPluginFormat();

    const juce::PluginDescription* getDescriptionFor(int type) const;

    // A new I/O processor whose kind has the description's name; null when
    // the name is none of the three. Nothing but the name is compared.
    std::unique_ptr<juce::AudioPluginInstance> createInstanceFromDescription(const juce::PluginDescription& desc) const;
    using juce::AudioPluginFormat::createInstanceFromDescription;

    juce::String getName() const override { return "Internal"; }
    // No file holds these nodes: only their own (empty) identifier, which
    // JUCE's format manager asks about before it creates one.
    bool fileMightContainThisPluginType(const juce::String& id) override;
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }
    void findAllTypesForFile(juce::OwnedArray<juce::PluginDescription>&, const juce::String&) override {}
    juce::String getNameOfPluginFromIdentifier(const juce::String& id) override { return id; }
    bool pluginNeedsRescanning(const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist(const juce::PluginDescription&) override { return true; }
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins(const juce::FileSearchPath&, bool, bool) override { return {}; }
    bool requiresUnblockedMessageThreadDuringCreation(const juce::PluginDescription&) const override { return false; }

protected:
    void createPluginInstance(const juce::PluginDescription& desc, double, int,
                              PluginCreationCallback callback) override;

private:
    juce::PluginDescription audioInDesc, audioOutDesc, midiInDesc;
};
