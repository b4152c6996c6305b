#pragma once

// The host's routing graph: JUCE's processor graph as a document, with each
// node's position kept in its properties.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <optional>

// The process's one plug-in format manager: JUCE's default formats, then
// "Internal". Made on first use, deleted when JUCE shuts down.
class PluginFormats : public juce::DeletedAtShutdown
{
public:
    PluginFormats();
    ~PluginFormats() override;
    juce::AudioPluginFormatManager manager;
    JUCE_DECLARE_SINGLETON(PluginFormats, false)
};

class FilterGraph : public juce::FileBasedDocument
{
public:
    using NodeID = juce::AudioProcessorGraph::NodeID;
    using Connection = juce::AudioProcessorGraph::Connection;

    static constexpr const char* filenameSuffix = ".filtergraph";
    static constexpr const char* filenameWildcard = "*.filtergraph";
    // The channel index that stands for a node's MIDI stream.
    static constexpr int midiChannelNumber = juce::AudioProcessorGraph::midiChannelIndex;

    FilterGraph();
    ~FilterGraph() override;

    juce::AudioProcessorGraph& getGraph() noexcept { return graph; }

    int getNumFilters() const noexcept { return graph.getNumNodes(); }
    juce::AudioProcessorGraph::Node::Ptr getNode(int index) const noexcept;
    juce::AudioProcessorGraph::Node::Ptr getNodeForId(NodeID id) const;

    // False when the plug-in cannot be made (JUCE's reason in *error) or no
    // node can hold it; the graph is then left as it was.
    bool addFilter(const juce::PluginDescription* desc, double x, double y, juce::String* error = nullptr);
    void removeFilter(NodeID id);
    void disconnectFilter(NodeID id);
    void removeIllegalConnections();

    void setNodePosition(NodeID id, double x, double y);
    void getNodePosition(NodeID id, double& x, double& y) const;

    int getNumConnections() const;
    std::optional<Connection> getConnection(int index) const;
    std::optional<Connection> getConnectionBetween(NodeID sourceId, int sourceChannel, NodeID destId,
                                                   int destChannel) const;
    bool canConnect(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel) const;
    bool addConnection(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel);
    void removeConnection(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel);

    void clear();

    // The ".filtergraph" document.
    std::unique_ptr<juce::XmlElement> createXml() const;
    void restoreFromXml(const juce::XmlElement& root);

    juce::String getDocumentTitle() override;
    juce::Result loadDocument(const juce::File& file) override;
    juce::Result saveDocument(const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened(const juce::File& file) override;

    // A STATE text decoded; false (bytes untouched) when it is not one or
    // its byte count is more than its characters can carry.
    static bool decodeState(const juce::String& text, juce::MemoryBlock& bytes);

private:
    juce::AudioProcessorGraph graph;

    void addInternal(int type, double x, double y);
    void createNodeFromXml(const juce::XmlElement& filter);
    static Connection connection(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel);

    JUCE_DECLARE_NON_COPYABLE(FilterGraph)
};

// The host graph's nodes by their roles.
struct PluginHostNodeInfo
{
    FilterGraph* graph = nullptr;
    juce::AudioProcessorGraph::Node::Ptr pluginNode;
    juce::AudioProcessorGraph::Node::Ptr audioInputNode;
    juce::AudioProcessorGraph::Node::Ptr audioOutputNode;
};
