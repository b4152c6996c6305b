// Feeds arbitrary bytes to the graph's routing import the way a patch chunk
// hands it over: a floor size, one decoded row per entry (next entry, in-jack
// and shield route for both output jacks, -1 for the floor's output), a shape
// per item; the bytes left are edits. After the import and after every edit
// a block is played: the graph must hold, and every output sample must be
// finite.
#include "graph/NetList.h"
#include "hosting/DspLoader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int frames = 64;

class Reader
{
public:
    Reader(const std::uint8_t* d, std::size_t n)
        : data(d)
        , size(n)
    {
    }
    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::int32_t word()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= (std::uint32_t)byte() << (8 * i);
        return (std::int32_t)v;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// A module stand-in of any width the graph allows: one or two jacks each
// way, mono or stereo per jack; it passes its input on at half level.
class ShapedItem : public NetListItem
{
public:
    explicit ShapedItem(std::uint8_t shape)
        : NetListItem(nullptr, NetListItem::kindEffect)
        , inJacks(1 + (shape & 1))
        , outJacks(1 + ((shape >> 1) & 1))
        , inSignals(1 + ((shape >> 2) & 1))
        , outSignals(1 + ((shape >> 3) & 1))
    {
    }
    void setBlockSize(int) override {}
    void setSampleRate(double) override {}
    void processReplacing(double** in, double** out, int n) override
    {
        for (int jack = 0; jack < outJacks; ++jack)
            for (int s = 0; s < outSignals; ++s)
            {
                const double* source = in[juce::jmin(s, inSignals - 1)];
                double* target = out[2 * jack + s];
                for (int i = 0; i < n; ++i)
                    target[i] = 0.5 * source[i];
            }
    }
    void efx_buf_clear() override {}
    bool efx_copy_chain(FxChainSink&) override { return true; }
    int getNumOfInJacks() override { return inJacks; }
    int getNumOfOutJacks() override { return outJacks; }
    int getNumOfInSig(int) override { return inSignals; }
    int getNumOfOutSig(int) override { return outSignals; }
    int getStartNumInSig(int jack) override { return jack >= 0 && jack < inJacks ? 2 * jack : -1; }
    int getStartNumOutSig(int jack) override { return jack >= 0 && jack < outJacks ? 2 * jack : -1; }
    int getDryInSigNum() override { return -1; }

private:
    const int inJacks, outJacks, inSignals, outSignals;
};

void playAndCheck(NetList& graph)
{
    std::vector<double> inL(frames), inR(frames), outL(frames), outR(frames);
    for (int i = 0; i < frames; ++i)
    {
        inL[(std::size_t)i] = std::sin(0.1 * i);
        inR[(std::size_t)i] = std::cos(0.1 * i);
    }
    double* in[2] = {inL.data(), inR.data()};
    double* out[2] = {outL.data(), outR.data()};
    graph.processReplacing(in, out, frames);

    for (int i = 0; i < frames; ++i)
        if (!std::isfinite(outL[(std::size_t)i]) || !std::isfinite(outR[(std::size_t)i]))
            std::abort();
}

void setRow(NetListItem& item, Reader& in)
{
    for (int j = 0; j < 2; ++j)
    {
        const auto next = in.word();
        item.nextEntries[j] = next == -1 ? NetList::outputEntry : next;
        item.nextInJacks[j] = in.word();
        item.shieldRoutes[j] = in.word();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The graph's converter stages start the module loader; it ends with the
    // run, as it does with the last plug-in instance.
    std::atexit([] { DspLoader::deleteInstance(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    NetList graph(nullptr);
    graph.setBlockSize(frames);
    graph.setSampleRate(44100.0);

    // The floor's size is small mostly, so the edits after it are reached.
    const int floorItems = in.byte() % 12;
    ShapedItem input(0);
    setRow(input, in);
    juce::Array<NetListItem*> list;
    list.add(&input);

    for (int k = 0; k < floorItems; ++k)
    {
        auto* item = new ShapedItem(in.byte());
        setRow(*item, in);
        list.add(item);
    }

    graph.efx_import_all(list);
    graph.ipOpen(0.0);
    playAndCheck(graph);

    // Edits with small arguments, so most of them are in range.
    for (int edits = 0; edits < 64 && !in.empty(); ++edits)
    {
        const auto op = in.byte() % 6;
        const int a = (std::int8_t)in.byte();
        const int b = (std::int8_t)in.byte();
        const int c = (std::int8_t)in.byte();
        const int d = (std::int8_t)in.byte();

        switch (op)
        {
        case 0:
        {
            auto* item = new ShapedItem((std::uint8_t)b);
            if (!graph.efx_insert(a, item, true))
                delete item; // refused: the graph never took it
            break;
        }
        case 1:
            graph.efx_delete(a, true, true);
            break;
        case 2:
            graph.efx_move(a, b);
            break;
        case 3:
            graph.efx_chain(a, b, c == 127 ? NetList::outputEntry : c, d);
            break;
        case 4:
            graph.efx_deleteChain(a, b);
            break;
        default:
            graph.efx_setShieldRoute(a, b, c & 1 ? NetList::routeAbove : NetList::routeBelow);
            break;
        }

        playAndCheck(graph);
    }

    graph.efx_clear(true);
    return 0;
}
