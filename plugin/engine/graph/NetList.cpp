/*
 * Keeps an editable table of items and cables and compiles it into a flat list of nodes that the
 * audio call walks. An edit changes the rows, then rechain() turns them into nodes and a schedule,
 * frees the old buffers and ties each link to a new one. Structural edits and audio share one
 * re-entrant lock, so edits can call each other. An atomic gate fades the sound around a change,
 * in the order ipClose(), edits, ipOpen().
 */
#include "NetList.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int gateOpen = 0;
constexpr int gateClosed = 1;

// Rounds down: 3 ms at 44100 Hz is 132.3, so 132. The negated test also sends NaN to 0, and the
// cap keeps the value within an int, since converting a larger double is undefined.
int fadeSamples(double ms, double rate)
{
    const double samples = ms * rate / 1000.0;
    if (!(samples > 0.0))
        return 0;
    return samples >= 1.0e9 ? 1000000000 : static_cast<int>(samples);
}

bool overlaps(const double* a, const double* b, int frames) { return a < b + frames && b < a + frames; }
} // namespace

NetList::NetList(ItemOwner* itemOwner)
    : NetListItem(itemOwner, kindNone)
    , monoToStereo(itemOwner)
    , stereoToMono(itemOwner)
{
    key = "AmpMdl";
    // A new graph is a plain wire from input to output, and rechain() allocates for the initial
    // block size, so it can process before any setter is called.
    rows[inputEntry].next[0] = outputEntry;
    rechain();
}

NetList::~NetList()
{
    const juce::ScopedLock sl(lock);
    sig_proc_buf_delete();
}

//==============================================================================
// Queries

NetListItem* NetList::at(int pos) const { return pos >= 0 && pos < count ? rows[pos + 1].item : nullptr; }

// Gives the entry, which is the floor position plus one. A miss gives count + 1, so with two items
// the caller gets 3 and must compare with count.
int NetList::efx_search(NetListItem* item)
{
    const juce::ScopedLock sl(lock);
    for (int entry = 1; entry <= count; ++entry)
        if (rows[entry].item == item)
            return entry;
    return count + 1;
}

int NetList::get_next_efx_num(int entry, int jack) const
{
    return isEntry(entry) && isJack(jack) ? rows[entry].next[jack] : 0;
}

int NetList::get_next_InJack_num(int entry, int jack) const
{
    return isEntry(entry) && isJack(jack) ? rows[entry].inJack[jack] : 0;
}

int NetList::efx_get_next_shield_route(int entry, int jack) const
{
    return isEntry(entry) && isJack(jack) ? rows[entry].shield[jack] : 0;
}

int NetList::get_next_sigmdl(int entry, int jack) const { return get_next_efx_num(entry, jack) * 3; }

int NetList::get_num_of_InSig(int entry, int inJack) const
{
    if (entry == outputEntry)
        return 2;
    if (entry <= inputEntry || entry > count)
        return -1;
    return rows[entry].item->getNumOfInSig(inJack);
}

int NetList::get_num_of_OutSig(int entry, int outJack) const
{
    if (entry == inputEntry)
        return 2;
    if (entry < inputEntry || entry > count)
        return -1;
    return rows[entry].item->getNumOfOutSig(outJack);
}

int NetList::get_num_of_OutJack(int entry) const
{
    if (entry == inputEntry)
        return 1;
    if (entry < inputEntry || entry > count)
        return -1;
    return rows[entry].item->getNumOfOutJacks();
}

int NetList::get_start_num_OutSig(int entry, int outJack) const
{
    if (entry == inputEntry)
        return outJack == 0 ? 0 : -1;
    if (entry < inputEntry || entry > count)
        return -1;
    return rows[entry].item->getStartNumOutSig(outJack);
}

// The output's width is reported as 2 for whatever jack is asked, so it is the -1 from here that
// makes make_sig_netList() drop a link to output jack 1.
int NetList::get_start_num_InSig(int entry, int inJack) const
{
    if (entry == outputEntry)
        return inJack == 0 ? 0 : -1;
    if (entry <= inputEntry || entry > count)
        return -1;
    return rows[entry].item->getStartNumInSig(inJack);
}

bool NetList::efx_search_previous_jack(int entry, int inJack, int& fromEntry, int& fromJack) const
{
    for (int r = 0; r <= count; ++r)
        for (int j = 0; j < 2; ++j)
            if (rows[r].next[j] == entry && rows[r].inJack[j] == inJack)
            {
                fromEntry = r;
                fromJack = j;
                return true;
            }
    return false;
}

// Each used output must run to the same jack of the next entry, and no other output up to this
// entry may feed that one. Entry 2 jack 0 to entry 3 jack 0 passes, unless entry 1 also feeds
// entry 3. The last entry fails because no item follows it.
bool NetList::is_narrow(int entry) const
{
    if (entry < 0 || entry >= count)
        return false;
    const Row& row = rows[entry];
    for (int j = 0; j < 2; ++j)
        if (row.next[j] != 0 && (row.next[j] != entry + 1 || row.inJack[j] != j))
            return false;
    for (int r = 0; r <= entry; ++r)
        for (int j = 0; j < 2; ++j)
            if (rows[r].next[j] == entry + 1 && !(r == entry && rows[r].inJack[j] == j))
                return false;
    return true;
}

int NetList::jackCountOf(int entry) const
{
    const int jacks = get_num_of_OutJack(entry);
    return std::clamp(jacks, 0, 2);
}

//==============================================================================
// Editing

bool NetList::efx_insert(int pos, NetListItem* item, bool rechainNow)
{
    // With rechainNow false the nodes still describe the old layout, so the caller has to keep the
    // lock until it has called rechain(), as efx_move() does.
    const juce::ScopedLock sl(lock);
    // A graph inside itself would process itself without end.
    if (count >= maxItems || pos < 0 || pos > count || item == nullptr || item == this)
        return false;
    const int e = pos + 1;

    // Items from e on move up one entry and links to them must follow: inserting at pos 1 turns a
    // link to entry 2 into one to entry 3. The output stays 101.
    for (int r = 0; r <= count; ++r)
        for (int j = 0; j < 2; ++j)
            if (rows[r].next[j] >= e && rows[r].next[j] != outputEntry)
                ++rows[r].next[j];

    for (int r = count; r >= e; --r)
        rows[r + 1] = rows[r];

    rows[e] = Row();
    rows[e].item = item;
    item->retain();

    // Splices the item into the first output of the entry before it: on an empty floor, 0 to 101
    // becomes 0 to 1 to 101. The neighbour's second output keeps its cable.
    Row& before = rows[pos];
    rows[e].next[0] = before.next[0];
    rows[e].inJack[0] = before.inJack[0];
    rows[e].shield[0] = before.shield[0];
    before.next[0] = e;
    before.inJack[0] = 0;
    before.shield[0] = 0;

    ++count;
    if (rechainNow)
        rechain();
    return true;
}

// Bridges the item, renumbers the links and closes the gap. With release false the graph's
// reference passes to the caller, who must release it.
bool NetList::efx_delete(int pos, bool release, bool rechainNow)
{
    const juce::ScopedLock sl(lock);
    if (pos < 0 || pos >= count)
        return false;
    const int e = pos + 1;
    Row& gone = rows[e];

    // Every output that fed the item's first input now feeds what the
    // item's first output fed; one that fed another input is cut.
    for (int r = 0; r <= count; ++r)
    {
        if (r == e)
            continue;
        for (int j = 0; j < 2; ++j)
        {
            if (rows[r].next[j] != e)
                continue;
            // Entries still carry their old numbers here. With 1 to 2 to 3, deleting entry 2
            // points row 1 at 3, which the renumbering below turns into 2. An item whose first
            // output feeds itself has no outside target, so its feeds are cut.
            if (rows[r].inJack[j] == 0 && gone.next[0] != e)
            {
                rows[r].next[j] = gone.next[0];
                rows[r].inJack[j] = gone.inJack[0];
            }
            else
            {
                rows[r].next[j] = 0;
                rows[r].inJack[j] = 0;
            }
        }
    }

    for (int r = 0; r <= count; ++r)
        for (int j = 0; j < 2; ++j)
            if (rows[r].next[j] > e && rows[r].next[j] != outputEntry)
                --rows[r].next[j];

    NetListItem* item = gone.item;
    if (release && item != nullptr)
    {
        // A nested graph is emptied first, so its items are released even if someone else still
        // holds the graph. An exception must not escape here, because the neighbours are already
        // relinked and the row still has to go.
        if (auto* graph = dynamic_cast<NetList*>(item))
        {
            try
            {
                graph->efx_clear(true);
            }
            catch (...)
            {
            }
        }
        item->release();
    }

    for (int r = e; r < count; ++r)
        rows[r] = rows[r + 1];
    rows[count] = Row();
    --count;

    if (rechainNow)
        rechain();
    return true;
}

// Deletes and inserts under one lock with one rechain at the end, so no block runs without the
// item. The item is spliced in at its new place; its old cables, a second output included, are not
// carried along.
bool NetList::efx_move(int to, int from)
{
    if (to == from)
        return true;
    if (to < 0 || to > count || from < 0)
        return false;

    const juce::ScopedLock sl(lock);
    NetListItem* item = at(from);
    if (item == nullptr)
        return false;

    const bool deleted = efx_delete(from, false, false);
    if (!deleted)
        return false;
    // The delete lowers the positions behind from by one: moving from 1 to 3 inserts at 2, while
    // moving from 3 to 1 inserts at 1.
    bool inserted = efx_insert(to <= from ? to : to - 1, item, false);
    // A move that cannot land puts the item back where it was rather than
    // dropping it.
    if (!inserted)
        efx_insert(from, item, false);
    // The insert took a reference of its own; the delete left the graph's
    // old one with us.
    item->release();
    rechain();
    return inserted;
}

bool NetList::efx_chain(int fromEntry, int fromJack, int toEntry, int toJack)
{
    const juce::ScopedLock sl(lock);
    if (!isEntry(fromEntry) || !isJack(fromJack) || (fromEntry == inputEntry && fromJack != 0))
        return false;
    if ((toEntry != 0 && !isLinkTarget(toEntry)) || !isJack(toJack))
        return false;

    // An input signal has a single buffer pointer, so a second cable into the same jack would
    // displace the first one's buffer. The output that held the jack is unplugged instead.
    if (toEntry != 0)
        for (int r = 0; r <= count; ++r)
            for (int j = 0; j < 2; ++j)
                if (rows[r].next[j] == toEntry && rows[r].inJack[j] == toJack)
                {
                    rows[r].next[j] = 0;
                    rows[r].inJack[j] = 0;
                }

    rows[fromEntry].next[fromJack] = toEntry;
    rows[fromEntry].inJack[fromJack] = toEntry != 0 ? toJack : 0;
    rechain();
    return true;
}

bool NetList::efx_deleteChain(int entry, int jack)
{
    const juce::ScopedLock sl(lock);
    if (!isEntry(entry) || !isJack(jack))
        return false;
    rows[entry].next[jack] = 0;
    rows[entry].inJack[jack] = 0;
    rows[entry].shield[jack] = 0;
    rechain();
    return true;
}

void NetList::efx_clear(bool release)
{
    const juce::ScopedLock sl(lock);
    while (count > 0)
        efx_delete(0, release, false);
    rows[inputEntry] = Row();
    rows[inputEntry].next[0] = outputEntry;
    rechain();
}

void NetList::efx_import_all(const juce::Array<NetListItem*>& list)
{
    const juce::ScopedLock sl(lock);
    efx_clear(true);

    // Entry of each list element; 0 for an element that could not be
    // inserted, so links to it count as unconnected and the others keep
    // their targets.
    std::vector<int> entryOf(static_cast<size_t>(std::max(list.size(), 1)), 0);
    for (int i = 1; i < list.size(); ++i)
        if (efx_insert(count, list[i], false))
            entryOf[static_cast<size_t>(i)] = count;

    // Turns a list index into an entry. If list[1] is null, list[2] lands in entry 1, and a stored
    // link to 2 must become a link to 1.
    auto target = [&](int next) -> int
    {
        if (next == outputEntry)
            return outputEntry;
        if (next <= 0 || next >= list.size())
            return 0;
        return entryOf[static_cast<size_t>(next)];
    };

    // Links need a second pass because an element may point to one later in the list, whose entry
    // is unknown until all are inserted. They replace the chain the inserts made.
    for (int i = 0; i < list.size(); ++i)
    {
        const NetListItem* source = list[i];
        const int entry = i == 0 ? inputEntry : entryOf[static_cast<size_t>(i)];
        if (source == nullptr || (i > 0 && entry == 0))
            continue;
        Row& row = rows[entry];
        for (int j = 0; j < 2; ++j)
        {
            const int next = (entry == inputEntry && j != 0) ? 0 : target(source->nextEntries[j]);
            const bool valid = next != 0 && isJack(source->nextInJacks[j]);
            row.next[j] = valid ? next : 0;
            row.inJack[j] = valid ? source->nextInJacks[j] : 0;
            row.shield[j] = source->shieldRoutes[j] == 0 ? 0 : 1;
        }
    }
    rechain();
}

// The stored flag runs opposite to the enum: routeAbove, which is 1, is kept as 0, and routeBelow
// as 1. No node depends on it, so nothing is rechained.
void NetList::efx_setShieldRoute(int entry, int jack, ROUTE route)
{
    if (!isEntry(entry) || !isJack(jack))
        return;
    rows[entry].shield[jack] = route == routeAbove ? 0 : 1;
}

//==============================================================================
// Copies for the editor

bool NetList::efx_copy_chain(FxChainSink& chain)
{
    for (int entry = 1; entry <= count; ++entry)
    {
        NetListItem* item = rows[entry].item;
        if (!item->efx_copy_chain(chain))
            return false;
        for (int j = 0; j < 2; ++j)
        {
            item->nextEntries[j] = rows[entry].next[j];
            item->nextInJacks[j] = rows[entry].inJack[j];
            item->shieldRoutes[j] = rows[entry].shield[j];
        }
    }
    return true;
}

bool NetList::efx_copy_one_level(FxChainSink& chain)
{
    for (int entry = 1; entry <= count; ++entry)
    {
        NetListItem* item = rows[entry].item;
        for (int j = 0; j < 2; ++j)
        {
            item->nextEntries[j] = rows[entry].next[j];
            item->nextInJacks[j] = rows[entry].inJack[j];
            item->shieldRoutes[j] = rows[entry].shield[j];
        }
        if (ItemUI* itemUI = item->createUIOnDemand())
        {
            itemUI->setNarrow(is_narrow(entry));
            chain.addItemAndState(itemUI, *item);
        }
    }
    chain.setInputLink(rows[inputEntry].next[0], rows[inputEntry].inJack[0], rows[inputEntry].shield[0]);
    return true;
}

//==============================================================================
// The signal network

int NetList::is_M2MorM2SorS2MorS2S(int entry, int outJack) const
{
    const int from = get_num_of_OutSig(entry, outJack);
    const int next = get_next_efx_num(entry, outJack);
    const int to = next == 0 ? -1 : get_num_of_InSig(next, get_next_InJack_num(entry, outJack));
    if (from == 1 && to == 1)
        return 0;
    if (from == 1 && to == 2)
        return 1;
    if (from == 2 && to == 1)
        return 2;
    if (from == 2 && to == 2)
        return 3;
    return -1;
}

void NetList::rechain()
{
    const juce::ScopedLock sl(lock);
    make_sig_netList();
    sig_proc_buf_rechain();
}

void NetList::sig_proc_buf_rechain()
{
    // The order matters: init and mapping return at once while their flags are set, and the delete
    // is what clears them. Links start from zero again, losing the audio they held.
    const juce::ScopedLock sl(lock);
    sig_proc_buf_delete();
    sig_proc_buf_init();
    sig_proc_buf_mapping();
}

void NetList::make_sig_netList()
{
    for (auto& node : nodes)
        node = SigNode();

    for (int e = 0; e <= count; ++e)
    {
        const int jacks = jackCountOf(e);
        for (int j = 0; j < jacks; ++j)
        {
            const int n = rows[e].next[j];
            if (!isLinkTarget(n))
                continue;
            const int cls = is_M2MorM2SorS2MorS2S(e, j);
            if (cls < 0)
                continue;
            const int fromWidth = (cls == 2 || cls == 3) ? 2 : 1;
            const int toWidth = (cls == 1 || cls == 3) ? 2 : 1;
            const int s = get_start_num_OutSig(e, j);
            const int t = get_start_num_InSig(n, rows[e].inJack[j]);
            // Signal indices come from the modules: a link that names
            // signals outside the node tables is left unconnected.
            const int inLimit = n == outputEntry ? 2 : maxInSignals;
            if (s < 0 || s + fromWidth > maxOutSignals || t < 0 || t + toWidth > inLimit)
                continue;

            // For entry 2, jack 1, linked to entry 4, the writer is node 6, the converter node 8
            // and the reader node 12.
            const int N = 3 * n;
            const int C = 3 * e + 1 + j;
            SigNode& node = nodes[3 * e];
            switch (cls)
            {
            case 0:
                node.next[s] = N;
                node.inIndex[s] = t;
                break;
            case 3:
                node.next[s] = N;
                node.inIndex[s] = t;
                node.next[s + 1] = N;
                node.inIndex[s + 1] = t + 1;
                break;
            case 2:
            {
                node.next[s] = C;
                node.inIndex[s] = 0;
                node.next[s + 1] = C;
                node.inIndex[s + 1] = 1;
                SigNode& converter = nodes[C];
                converter.next[0] = N;
                converter.inIndex[0] = t;
                converter.active = true;
                converter.module = &stereoToMono;
                break;
            }
            case 1:
            {
                node.next[s] = C;
                node.inIndex[s] = 0;
                SigNode& converter = nodes[C];
                converter.next[0] = N;
                converter.inIndex[0] = t;
                converter.next[1] = N;
                converter.inIndex[1] = t + 1;
                converter.active = true;
                converter.module = &monoToStereo;
                break;
            }
            default:
                break;
            }
            node.active = true;
            node.module = rows[e].item;
        }
    }

    schedule.clear();
    dryNodes.clear();
    const int lastNode = 3 * count + 2;
    // Node order is floor order, so a forward link is written before it is read in the same pass.
    // A link back to an earlier entry is read first and so carries the previous pass. The + 2
    // takes in the last entry's converters: three items need nodes 1 to 11.
    for (int k = 1; k <= lastNode; ++k)
    {
        SigNode& node = nodes[k];
        if (node.active && node.module != nullptr)
        {
            const int dry = node.module->getDryInSigNum();
            node.dry = dry >= 0 && dry < maxInSignals ? dry : -1;
            if (node.dry >= 0)
                dryNodes.push_back(k);
        }
        if (node.active || (k % 3 == 0 && rows[k / 3].item != nullptr))
            schedule.push_back(k);
    }
}

void NetList::sig_proc_buf_init()
{
    if (allocated || blockSize <= 0)
        return;
    const auto size = static_cast<size_t>(blockSize);
    zeroBlock.assign(size, 0.0);
    scratchBlock.assign(size, 0.0);
    inputCopy[0].assign(size, 0.0);
    inputCopy[1].assign(size, 0.0);
    // Every slot starts with a valid block: unlinked outputs share the scratch block and unlinked
    // inputs the zero block. A module must therefore not write sound into its inputs, or other
    // unlinked inputs would pick it up.
    for (int k = 0; k < outputNode; ++k)
        for (int i = 0; i < channelSlots; ++i)
        {
            outputs[k][i] = scratchBlock.data();
            inputs[k][i] = zeroBlock.data();
        }
    allocated = true;
}

void NetList::sig_proc_buf_mapping()
{
    if (mapped || !allocated || blockSize <= 0)
        return;
    outNode[0] = outNode[1] = 0;
    outSignal[0] = 0;
    outSignal[1] = 1;
    int reaching[2] = {0, 0};

    const int lastNode = 3 * count + 2;
    // Node 0 is left out because its outputs are the caller's input, which processNetwork() ties
    // to the readers on each pass.
    for (int k = 1; k <= lastNode; ++k)
    {
        const SigNode& node = nodes[k];
        if (!node.active)
            continue;
        for (int i = 0; i < maxOutSignals; ++i)
        {
            const int next = node.next[i];
            if (next == 0)
                continue;
            if (next == outputNode)
            {
                // The output channel is the input index at the output, so
                // the two signals may come from different nodes.
                const int channel = node.inIndex[i];
                outNode[channel] = k;
                outSignal[channel] = i;
                ++reaching[channel];
                continue;
            }
            linkBuffers.emplace_back(new double[static_cast<size_t>(blockSize)]());
            double* buffer = linkBuffers.back().get();
            outputs[k][i] = buffer;
            inputs[next][node.inIndex[i]] = buffer;
        }
    }
    // Each channel needs exactly one writer, or processNetwork() outputs silence. A wire straight
    // from input to output also sets this, since node 0 is not counted, but that path does not
    // look at it.
    mapFailed = reaching[0] != 1 || reaching[1] != 1;
    mapped = true;
}

void NetList::sig_proc_buf_delete()
{
    // Every pointer goes: none may keep pointing into freed blocks or into
    // a caller's buffers.
    for (auto& row : outputs)
        std::fill(std::begin(row), std::end(row), nullptr);
    for (auto& row : inputs)
        std::fill(std::begin(row), std::end(row), nullptr);
    linkBuffers.clear();
    mapped = false;
    zeroBlock = {};
    scratchBlock = {};
    inputCopy[0] = {};
    inputCopy[1] = {};
    allocated = false;
}

void NetList::setSampleRate(double rate)
{
    const juce::ScopedLock sl(lock);
    sampleRate.store(rate, std::memory_order_relaxed);
    for (int entry = 1; entry <= count; ++entry)
        rows[entry].item->setSampleRate(rate);
    monoToStereo.setSampleRate(rate);
    stereoToMono.setSampleRate(rate);
    sig_proc_buf_rechain();
}

void NetList::setBlockSize(int frames)
{
    const juce::ScopedLock sl(lock);
    blockSize = std::max(frames, 0);
    for (int entry = 1; entry <= count; ++entry)
        rows[entry].item->setBlockSize(frames);
    monoToStereo.setBlockSize(frames);
    stereoToMono.setBlockSize(frames);
    sig_proc_buf_rechain();
}

void NetList::efx_buf_clear()
{
    for (int entry = 1; entry <= count; ++entry)
        rows[entry].item->efx_buf_clear();
}

//==============================================================================
// Processing

void NetList::zero(double** out, int frames) const
{
    std::fill(out[0], out[0] + frames, 0.0);
    std::fill(out[1], out[1] + frames, 0.0);
}

void NetList::processReplacing(double** in, double** out, int frames)
{
    if (frames <= 0)
        return;
    // A closed graph answers before taking the lock, so a long edit behind a closed gate does not
    // stall the audio thread.
    if (gate.load(std::memory_order_acquire) == gateClosed)
    {
        zero(out, frames);
        return;
    }

    const juce::ScopedLock sl(lock);

    // The ramp scales the caller's input in place. Its start is saved because the loop uses up the
    // count and the output ramp below needs the same gains. With a length of 132 they run 0,
    // 1/132, 2/132 and on; a block of 128 leaves 4 samples, so the next block starts at 128/132. A
    // length of 0 skips the loop and its division.
    const int r0 = fadeInRemaining;
    for (int i = 0; fadeInRemaining > 0 && i < frames; ++i)
    {
        const double gain = static_cast<double>(fadeInLength - fadeInRemaining) / fadeInLength;
        in[0][i] *= gain;
        in[1][i] *= gain;
        --fadeInRemaining;
    }

    switch (bypassState.load(std::memory_order_relaxed))
    {
    case bypassThrough:
        for (int c = 0; c < 2; ++c)
            if (in[c] != out[c])
                std::memmove(out[c], in[c], sizeof(double) * static_cast<size_t>(frames));
        break;
    case bypassMute:
        zero(out, frames);
        break;
    default:
        if (!allocated)
        {
            zero(out, frames);
            break;
        }
        // The graph's buffers hold one block: longer calls run in pieces.
        for (int offset = 0; offset < frames; offset += blockSize)
            processNetwork(in, out, offset, std::min(blockSize, frames - offset));
        break;
    }

    // Repeats the ramp on the output, because scaling the input does not hold back sound an item
    // still has stored. Once ipClose() has begun this is skipped and the fade-out takes over.
    if (gate.load(std::memory_order_acquire) == gateOpen && r0 > 0)
        for (int i = 0; i < r0 && i < frames; ++i)
        {
            const double gain = static_cast<double>(fadeInLength - (r0 - i)) / fadeInLength;
            out[0][i] *= gain;
            out[1][i] *= gain;
        }

    applyFadeOut(out, frames);
}

// Counts the gate down to 1, which is closed. A fade that starts in this block and fits is placed
// at its end: length 132 in 512 frames leaves 380 untouched, then ramps from 131/132 to 0.
// Otherwise it starts at once and carries over: 128 frames go from 131/132 to 4/132 and leave the
// gate at 4, and the next block finishes the ramp and stays at zero.
void NetList::applyFadeOut(double** out, int frames)
{
    const int start = gate.load(std::memory_order_acquire);
    if (start <= gateClosed)
        return;
    const int length = std::max(fadeOutLength.load(std::memory_order_relaxed), 1);
    int g = start;
    if (g >= frames || g != length)
    {
        for (int i = 0; i < frames; ++i)
        {
            const double gain = static_cast<double>(g - 1) / length;
            out[0][i] *= gain;
            out[1][i] *= gain;
            if (g > gateClosed)
                --g;
        }
    }
    else
    {
        for (int i = frames - g; i < frames; ++i)
        {
            const double gain = static_cast<double>(g - 1) / length;
            out[0][i] *= gain;
            out[1][i] *= gain;
            --g;
        }
        g = gateClosed;
    }
    // The message thread closes the gate itself when it stops waiting; its
    // value then stands.
    int expected = start;
    gate.compare_exchange_strong(expected, g, std::memory_order_acq_rel);
}

// Handles at most one block size, the length of the graph's buffers. With a block size of 128, 300
// frames arrive as pieces of 128, 128 and 44.
void NetList::processNetwork(double** in, double** out, int offset, int frames)
{
    double* src[2] = {in[0] + offset, in[1] + offset};
    double* dst[2] = {out[0] + offset, out[1] + offset};
    const SigNode& input = nodes[inputEntry];
    // With the input wired straight to the output, dst is filled from src alone. The scheduled
    // items still run, but none of them writes to dst.
    const bool direct = input.next[0] == outputNode;

    // A node that reads the input after the output node has written the
    // caller's output would read processed audio when the two are one
    // memory: such an input is read from a copy.
    if (!direct)
        for (int c = 0; c < 2; ++c)
            if (overlaps(src[c], dst[0], frames) || overlaps(src[c], dst[1], frames))
            {
                std::memcpy(inputCopy[c].data(), src[c], sizeof(double) * static_cast<size_t>(frames));
                src[c] = inputCopy[c].data();
            }

    for (int s = 0; s < 2; ++s)
    {
        const int next = input.next[s];
        if (next == outputNode)
        {
            double* target = dst[input.inIndex[s] == 1 ? 1 : 0];
            if (target != src[s])
                std::memmove(target, src[s], sizeof(double) * static_cast<size_t>(frames));
        }
        else if (next != 0)
            inputs[next][input.inIndex[s]] = src[s];
    }

    // Dry inputs get the first input channel only. They are set after the links, so they override
    // a cable on the same signal, and they read silence when the graph input feeds no node.
    const bool inputFeedsNode = input.next[0] != 0 && !direct;
    double* dryBuffer = inputFeedsNode ? src[0] : zeroBlock.data();
    for (const int k : dryNodes)
        inputs[k][nodes[k].dry] = dryBuffer;

    if (!direct && !mapFailed)
        for (int c = 0; c < 2; ++c)
            outputs[outNode[c]][outSignal[c]] = dst[c];

    for (const int k : schedule)
    {
        const SigNode& node = nodes[k];
        if (node.active)
        {
            if (node.module != nullptr)
                node.module->processReplacing(inputs[k], outputs[k], frames);
        }
        else if (k % 3 == 0)
        {
            // No output of this item leads anywhere, so it writes to scratch; a cable into it is
            // still read, and without one it hears silence.
            NetListItem* item = rows[k / 3].item;
            if (item != nullptr && item->getKind() == kindAmpModel)
                item->processReplacing(inputs[k], outputs[k], frames);
        }
    }

    // The caller's buffers belong to this call only, so the table goes back to scratch and no
    // later pass can write through an old pointer.
    if (!direct && !mapFailed)
        for (int c = 0; c < 2; ++c)
            outputs[outNode[c]][outSignal[c]] = scratchBlock.data();

    if (!direct && mapFailed)
    {
        std::fill(dst[0], dst[0] + frames, 0.0);
        std::fill(dst[1], dst[1] + frames, 0.0);
    }
}

//==============================================================================
// Fades

void NetList::ipOpen(double ms)
{
    if (gate.load(std::memory_order_acquire) != gateClosed)
        return;
    // The counters change under the lock while the gate is still closed, and the gate opens last,
    // so the first block let through finds the ramp at its beginning.
    const juce::ScopedLock sl(lock);
    const int length = fadeSamples(ms, sampleRate.load(std::memory_order_relaxed));
    fadeInLength = length;
    fadeInRemaining = length;
    gate.store(gateOpen, std::memory_order_release);
}

// The caller must not hold the graph's lock: processReplacing() needs it to run the fade, and the
// wait would only use up waitMs. The same happens when no audio is running.
void NetList::ipClose(double ms, int waitMs)
{
    if (gate.load(std::memory_order_acquire) != gateOpen)
        return;
    const int length = fadeSamples(ms, sampleRate.load(std::memory_order_relaxed));
    // The length goes out before the gate, because applyFadeOut() reads the gate first and would
    // otherwise scale a new fade by the old length.
    fadeOutLength.store(length, std::memory_order_relaxed);
    // A length of 0 or 1 is not above gateClosed, so the loop below is skipped and the graph goes
    // silent without a ramp.
    gate.store(length, std::memory_order_release);
    while (gate.load(std::memory_order_acquire) > gateClosed && waitMs > 0)
    {
        juce::Thread::sleep(1);
        --waitMs;
    }
    gate.store(gateClosed, std::memory_order_release);
}
