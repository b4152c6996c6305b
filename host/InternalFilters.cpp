/*
 * Builds the graph's audio input, audio output and MIDI input processors from plug-in
 * descriptions. The constructor has a temporary processor of each kind describe itself, and the
 * three stored descriptions then serve lookup by type number as well as matching by name when an
 * instance is made.
 */
#include "InternalFilters.h"

namespace
{
using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;

juce::PluginDescription describe(IO::IODeviceType kind)
{
    juce::PluginDescription d;
    // The processor lives for this one call, and the names compared later are therefore exactly
    // those JUCE gives its own nodes.
    IO(kind).fillInPluginDescription(d);
    return d;
}
} // namespace

InternalPluginFormat::InternalPluginFormat()
    : audioInDesc(describe(IO::audioInputNode))
    , audioOutDesc(describe(IO::audioOutputNode))
    , midiInDesc(describe(IO::midiInputNode))
{
}

bool InternalPluginFormat::fileMightContainThisPluginType(const juce::String& id)
{
    return id == audioInDesc.fileOrIdentifier || id == audioOutDesc.fileOrIdentifier ||
           id == midiInDesc.fileOrIdentifier;
}

const juce::PluginDescription* InternalPluginFormat::getDescriptionFor(int type) const
{
    switch (type)
    {
    case audioInFilter:
        return &audioInDesc;
    case audioOutFilter:
        return &audioOutDesc;
    case midiInFilter:
        return &midiInDesc;
    default:
        return nullptr;
    }
}

std::unique_ptr<juce::AudioPluginInstance>
InternalPluginFormat::createInstanceFromDescription(const juce::PluginDescription& desc) const
{
    if (desc.name == audioOutDesc.name)
        return std::make_unique<IO>(IO::audioOutputNode);
    if (desc.name == audioInDesc.name)
        return std::make_unique<IO>(IO::audioInputNode);
    if (desc.name == midiInDesc.name)
        return std::make_unique<IO>(IO::midiInputNode);
    return nullptr;
}

void InternalPluginFormat::createPluginInstance(const juce::PluginDescription& desc, double, int,
                                                PluginCreationCallback callback)
{
    // The callback runs before this method returns, and it gets either an instance with an empty
    // error or null with the text.
    auto instance = createInstanceFromDescription(desc);
    const juce::String error = instance == nullptr ? "Not an internal node" : "";
    callback(std::move(instance), error);
}
