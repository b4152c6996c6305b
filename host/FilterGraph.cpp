/*
 * Wraps a JUCE audio processor graph as a document that can be edited, saved and loaded. Edits are
 * passed to the graph, and those that add or remove nodes or connections mark the document changed
 * when the graph accepts them. Panel positions live in each node's properties rather than in a
 * separate table. Saving writes a FILTER element per plugin node and a CONNECTION element per
 * link; loading clears the graph and rebuilds nodes before links, because links refer to nodes by
 * id. Plugin instances for added and loaded filters come from the shared PluginFormats manager,
 * and the recent-files list is kept in the user settings.
 */
#include "FilterGraph.h"

#include "InternalFilters.h"
#include "KPMUtils.h"
#include "KXMLLib.h"

#include <charconv>
#include <cmath>
#include <limits>

JUCE_IMPLEMENT_SINGLETON(PluginFormats)

PluginFormats::PluginFormats()
{
    manager.addDefaultFormats();
    // The manager takes ownership of the format. Registering it lets saved internal filters be
    // recreated through the same createPluginInstance call as external plugins.
    manager.addFormat(new InternalPluginFormat());
}

// Resets the singleton pointer so it doesn't keep pointing at a destroyed object.
PluginFormats::~PluginFormats() { clearSingletonInstance(); }

namespace
{
juce::ApplicationProperties& settings() { return KPMUtils::applicationProperties(); }

// Shared by the reader and the writer of the list; changing it would orphan the lists users have
// already stored.
constexpr const char* recentFilesKey = "recentFilterGraphFiles";

// Finite values are limited to the range, so 1.7 becomes 1.0, while NaN and both infinities become
// 0.5.
double clamp01(double v) { return std::isfinite(v) ? juce::jlimit(0.0, 1.0, v) : 0.5; }

// The shortest text that reads back as the same double: the framework's
// own text of a double drops digits, so a position would not survive a
// save and a load.
juce::String exactText(double v)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v);
    // to_chars writes no terminator, so the length is passed explicitly. The shortest form of a
    // double needs at most 24 characters, which fits the buffer; 0.1f widened to double is written
    // as 0.10000000149011612.
    return end.ec == std::errc() ? juce::String(text, (size_t)(end.ptr - text)) : juce::String(v);
}

// A position attribute as read: missing or not finite reads as 0.
double positionAttribute(const juce::XmlElement& e, const char* name)
{
    const double v = e.getDoubleAttribute(name);
    // Unlike clamp01, this keeps finite values outside 0 to 1 as they were saved.
    return std::isfinite(v) ? v : 0.0;
}
} // namespace

// Checks the count in front of a saved state before decoding it. Returns false for malformed text,
// with bytes left untouched when the check itself fails.
bool FilterGraph::decodeState(const juce::String& text, juce::MemoryBlock& bytes)
{
    // The text leads with its byte count, which the decoder would allocate
    // as written: a count must be digits only, and no more than the
    // characters after the full stop can carry at six bits each.
    const auto trimmed = text.trim();
    const int dot = trimmed.indexOfChar('.');
    // Covers both a missing full stop, where the index is -1, and one at the very start with no
    // count before it.
    if (dot <= 0)
        return false;
    juce::int64 count = 0;
    for (int i = 0; i < dot; ++i)
    {
        const auto c = trimmed[i];
        if (c < '0' || c > '9')
            return false;
        count = count * 10 + (c - '0');
        // Testing after every digit keeps count within int range, so the next multiplication by
        // ten can't overflow 64 bits however many digits follow.
        if (count > (juce::int64)std::numeric_limits<int>::max())
            return false;
    }
    // For "3.abcd" the four characters carry 24 bits, which is 3 bytes, so a count of 3 passes and
    // 4 is refused. The division rounds down: five characters still carry only 3 bytes.
    const auto carried = (juce::int64)(trimmed.length() - dot - 1) * 6 / 8;
    if (count > carried)
        return false;
    return bytes.fromBase64Encoding(trimmed);
}

FilterGraph::FilterGraph()
    : juce::FileBasedDocument(filenameSuffix, filenameWildcard, "Load a filter graph", "Save a filter graph")
{
    // The single-precision values the positions have always had.
    addInternal(InternalPluginFormat::audioInFilter, 0.5, (double)0.1f);
    addInternal(InternalPluginFormat::midiInFilter, 0.25, (double)0.1f);
    addInternal(InternalPluginFormat::audioOutFilter, 0.5, (double)0.9f);
    // The starting filters are part of every new document, so a fresh graph doesn't count as
    // having unsaved changes.
    setChangedFlag(false);
}

// Empties the graph directly rather than through clear(), which would also report a change from an
// object being destroyed.
FilterGraph::~FilterGraph() { graph.clear(); }

// Puts one built-in filter in the graph without marking the document changed. The type must be one
// that getDescriptionFor knows, because the description is dereferenced at once, and the position
// is stored as given.
void FilterGraph::addInternal(int type, double x, double y)
{
    InternalPluginFormat format;
    auto instance = format.createInstanceFromDescription(*format.getDescriptionFor(type));
    if (auto node = graph.addNode(std::move(instance)))
    {
        node->properties.set("x", x);
        node->properties.set("y", y);
    }
}

juce::AudioProcessorGraph::Node::Ptr FilterGraph::getNode(int index) const noexcept
{
    // An index out of range gives a null pointer, so callers can probe without checking the count
    // first.
    return index >= 0 && index < graph.getNumNodes() ? graph.getNode(index) : nullptr;
}

juce::AudioProcessorGraph::Node::Ptr FilterGraph::getNodeForId(NodeID id) const { return graph.getNodeForId(id); }

// Creates the plugin and adds it at the given position, returning true only once it is in the
// graph. A null description returns before error is written, so the caller's string keeps its old
// text in that case.
bool FilterGraph::addFilter(const juce::PluginDescription* desc, double x, double y, juce::String* error)
{
    if (desc == nullptr)
        return false;
    juce::String message;
    auto instance = PluginFormats::getInstance()->manager.createPluginInstance(*desc, 44100.0, 512, message);
    // Copied before the null check so that the caller gets the reason when creation fails.
    if (error != nullptr)
        *error = message;
    if (instance == nullptr)
        return false;
    auto node = graph.addNode(std::move(instance));
    if (node == nullptr)
        return false;
    node->properties.set("x", x);
    node->properties.set("y", y);
    changed();
    return true;
}

void FilterGraph::removeFilter(NodeID id)
{
    // An id that isn't in the graph removes nothing and leaves the document unmarked. The
    // disconnect and illegal-connection calls below follow the same rule.
    if (graph.removeNode(id) != nullptr)
        changed();
}

void FilterGraph::disconnectFilter(NodeID id)
{
    if (graph.disconnectNode(id))
        changed();
}

void FilterGraph::removeIllegalConnections()
{
    if (graph.removeIllegalConnections())
        changed();
}

void FilterGraph::setNodePosition(NodeID id, double x, double y)
{
    if (auto* node = graph.getNodeForId(id))
    {
        // Positions are proportions of the panel; a value that is not a
        // number lands in the middle rather than poisoning later sums.
        node->properties.set("x", clamp01(x));
        node->properties.set("y", clamp01(y));
    }
}

void FilterGraph::getNodePosition(NodeID id, double& x, double& y) const
{
    // Set first, so an unknown id gives 0, 0 rather than leaving the caller's variables as they
    // were.
    x = y = 0;
    if (auto* node = graph.getNodeForId(id))
    {
        x = (double)node->properties.getWithDefault("x", 0.0);
        y = (double)node->properties.getWithDefault("y", 0.0);
    }
}

FilterGraph::Connection FilterGraph::connection(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel)
{
    return {{sourceId, sourceChannel}, {destId, destChannel}};
}

int FilterGraph::getNumConnections() const { return (int)graph.getConnections().size(); }

std::optional<FilterGraph::Connection> FilterGraph::getConnection(int index) const
{
    // The list is copied on each call, so walking all connections by index gets slow for large
    // graphs. An index is only meaningful until the connections change.
    const auto all = graph.getConnections();
    if (index < 0 || index >= (int)all.size())
        return std::nullopt;
    return all[(size_t)index];
}

std::optional<FilterGraph::Connection> FilterGraph::getConnectionBetween(NodeID sourceId, int sourceChannel,
                                                                         NodeID destId, int destChannel) const
{
    // The result repeats the arguments as a Connection; the optional tells whether that exact
    // channel-to-channel link exists.
    const auto c = connection(sourceId, sourceChannel, destId, destChannel);
    if (!graph.isConnected(c))
        return std::nullopt;
    return c;
}

bool FilterGraph::canConnect(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel) const
{
    return graph.canConnect(connection(sourceId, sourceChannel, destId, destChannel));
}

bool FilterGraph::addConnection(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel)
{
    // JUCE refuses links with a missing node, a channel out of range or an existing duplicate;
    // these return false and don't mark the document.
    const bool ok = graph.addConnection(connection(sourceId, sourceChannel, destId, destChannel));
    if (ok)
        changed();
    return ok;
}

void FilterGraph::removeConnection(NodeID sourceId, int sourceChannel, NodeID destId, int destChannel)
{
    if (graph.removeConnection(connection(sourceId, sourceChannel, destId, destChannel)))
        changed();
}

void FilterGraph::clear()
{
    // Removes the built-in input and output filters too; nothing here puts them back.
    graph.clear();
    changed();
}

// -- the document -------------------------------------------------------------

std::unique_ptr<juce::XmlElement> FilterGraph::createXml() const
{
    auto root = std::make_unique<juce::XmlElement>("FILTERGRAPH");
    for (int i = 0; i < graph.getNumNodes(); ++i)
    {
        const auto node = graph.getNode(i);
        // Only plugin instances can describe themselves for recreation, so other processors are
        // left out of the file.
        auto* plugin = dynamic_cast<juce::AudioPluginInstance*>(node->getProcessor());
        if (plugin == nullptr)
            continue;
        auto* e = root->createNewChildElement("FILTER");
        // Stored as a signed int and cast back to unsigned on loading, so large ids survive:
        // 4294967295 is written as -1 and reads back as 4294967295.
        e->setAttribute("uid", (int)node->nodeID.uid);
        e->setAttribute("x", exactText((double)node->properties.getWithDefault("x", 0.0)));
        e->setAttribute("y", exactText((double)node->properties.getWithDefault("y", 0.0)));
        e->setAttribute("uiLastX", (int)node->properties.getWithDefault("uiLastX", 0));
        e->setAttribute("uiLastY", (int)node->properties.getWithDefault("uiLastY", 0));
        juce::PluginDescription pd;
        plugin->fillInPluginDescription(pd);
        // The parent element takes ownership of the released child.
        e->addChildElement(pd.createXml().release());
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        // Written as a byte count, a full stop and the encoded data, the form decodeState checks.
        // A plugin without state gives a count of 0, which loading skips.
        e->createNewChildElement("STATE")->addTextElement(state.toBase64Encoding());
    }
    for (const auto& c : graph.getConnections())
    {
        auto* e = root->createNewChildElement("CONNECTION");
        e->setAttribute("srcFilter", (int)c.source.nodeID.uid);
        e->setAttribute("srcChannel", c.source.channelIndex);
        e->setAttribute("dstFilter", (int)c.destination.nodeID.uid);
        e->setAttribute("dstChannel", c.destination.channelIndex);
    }
    return root;
}

// Rebuilds one saved filter. If its description is missing, its id is taken or its plugin can't be
// created, it returns without adding a node, so the rest of the document still loads.
void FilterGraph::createNodeFromXml(const juce::XmlElement& filter)
{
    juce::PluginDescription pd;
    bool found = false;
    // The first child that parses as a plugin description wins; others, such as STATE, are passed
    // over.
    for (auto* child : filter.getChildIterator())
        if (pd.loadFromXml(*child))
        {
            found = true;
            break;
        }
    if (!found)
        return;
    // A missing uid reads as 0, which equals NodeID(); the duplicate test skips it and the graph
    // assigns a fresh id. Otherwise the saved id is kept, because the CONNECTION elements refer to
    // it.
    const NodeID id{(juce::uint32)filter.getIntAttribute("uid")};
    // A repeated id names a node that is already there: the later one is left out.
    if (id != NodeID() && graph.getNodeForId(id) != nullptr)
        return;
    juce::String error;
    auto instance = PluginFormats::getInstance()->manager.createPluginInstance(pd, 44100.0, 512, error);
    if (instance == nullptr)
        return;
    auto node = graph.addNode(std::move(instance), id);
    if (node == nullptr)
        return;
    if (const auto* state = filter.getChildByName("STATE"))
    {
        juce::MemoryBlock bytes;
        // State that is empty or doesn't decode is skipped, and the plugin stays in the graph as
        // it was created.
        if (decodeState(state->getAllSubText(), bytes) && bytes.getSize() > 0)
            node->getProcessor()->setStateInformation(bytes.getData(), (int)bytes.getSize());
    }
    node->properties.set("x", positionAttribute(filter, "x"));
    node->properties.set("y", positionAttribute(filter, "y"));
    node->properties.set("uiLastX", filter.getIntAttribute("uiLastX"));
    node->properties.set("uiLastY", filter.getIntAttribute("uiLastY"));
}

void FilterGraph::restoreFromXml(const juce::XmlElement& root)
{
    // The old nodes must go first, or their ids would collide with those in the file and the saved
    // filters would be left out as repeats.
    graph.clear();
    changed();
    for (auto* e : root.getChildWithTagNameIterator("FILTER"))
    {
        createNodeFromXml(*e);
        changed();
    }
    for (auto* e : root.getChildWithTagNameIterator("CONNECTION"))
    {
        const auto c =
            connection(NodeID{(juce::uint32)e->getIntAttribute("srcFilter")}, e->getIntAttribute("srcChannel"),
                       NodeID{(juce::uint32)e->getIntAttribute("dstFilter")}, e->getIntAttribute("dstChannel"));
        // A link to a filter that couldn't be recreated is refused here, so only links between
        // loaded nodes come back.
        if (graph.addConnection(c))
            changed();
    }
    graph.removeIllegalConnections();
}

juce::String FilterGraph::getDocumentTitle()
{
    // Also covers a document whose file has since been deleted or moved.
    if (!getFile().existsAsFile())
        return "Unnamed";
    return getFile().getFileNameWithoutExtension();
}

juce::Result FilterGraph::loadDocument(const juce::File& file)
{
    KXMLDocument document(file);
    auto* xml = document.getRoot();
    // Checked before restoreFromXml clears anything, so a file that is rejected leaves the current
    // graph as it was.
    if (xml == nullptr || !xml->hasTagName("FILTERGRAPH"))
        return juce::Result::fail("Not a valid filter graph file");
    restoreFromXml(*xml);
    return juce::Result::ok();
}

juce::Result FilterGraph::saveDocument(const juce::File& file)
{
    auto xml = createXml();
    if (!xml->writeTo(file, juce::XmlElement::TextFormat()))
        return juce::Result::fail("Couldn't write to the file");
    return juce::Result::ok();
}

juce::File FilterGraph::getLastDocumentOpened()
{
    juce::RecentlyOpenedFilesList recent;
    if (auto* user = settings().getUserSettings())
        recent.restoreFromString(user->getValue(recentFilesKey));
    // The newest file is at index 0. With no settings or an empty list this gives an empty File,
    // which callers must be ready for.
    return recent.getFile(0);
}

void FilterGraph::setLastDocumentOpened(const juce::File& file)
{
    juce::RecentlyOpenedFilesList recent;
    auto* user = settings().getUserSettings();
    if (user == nullptr)
        return;
    // The stored list is loaded before adding, since writing back a new list would drop the
    // earlier entries. addFile moves a file already listed to the front instead of repeating it.
    recent.restoreFromString(user->getValue(recentFilesKey));
    recent.addFile(file);
    user->setValue(recentFilesKey, recent.toString());
}
