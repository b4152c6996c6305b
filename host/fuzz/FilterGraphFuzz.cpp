// Feeds arbitrary bytes to the filter-graph document reader through a file:
// as they are, and placed inside the document of a fresh graph, so they meet
// real node descriptions. A document that loads must write and load again to
// a graph of the same nodes and connections.
#include "FilterGraph.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
juce::File scratchFile(const char* role)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("kpm-filtergraph-fuzz-" + juce::String(getpid()) + "-" + role + FilterGraph::filenameSuffix);
}

const juce::File input = scratchFile("in");
const juce::File rewritten = scratchFile("out");

void loadAndCheck(const juce::File& file)
{
    FilterGraph graph;

    if (graph.loadDocument(file).wasOk())
    {
        FilterGraph back;

        if (graph.saveDocument(rewritten).failed() || back.loadDocument(rewritten).failed() ||
            back.getNumFilters() != graph.getNumFilters() || back.getNumConnections() != graph.getNumConnections())
            std::abort();
    }

    // The graph's own rebuild messages, as the host's message loop would take them.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
}

juce::String freshDocument;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    juce::initialiseJuce_GUI();
    {
        FilterGraph graph;
        freshDocument = graph.createXml()->toString(juce::XmlElement::TextFormat().singleLine());
    }
    // Registered after the framework's own singletons came to be, so it runs
    // before their statics go.
    std::atexit(
        []
        {
            PluginFormats::deleteInstance();
            juce::shutdownJuce_GUI();
            input.deleteFile();
            rewritten.deleteFile();
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!input.replaceWithData(data, size))
        std::abort();
    loadAndCheck(input);

    // Read as the reader reads a file, so bytes that are no UTF-8 arrive as it sees them.
    juce::MemoryInputStream bytes(data, size, false);
    const auto closing = freshDocument.lastIndexOf("</FILTERGRAPH>");
    const auto text =
        freshDocument.substring(0, closing) + bytes.readEntireStreamAsString() + freshDocument.substring(closing);

    if (!input.replaceWithText(text))
        std::abort();
    loadAndCheck(input);
    return 0;
}
