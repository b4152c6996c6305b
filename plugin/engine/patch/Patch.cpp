/*
 * Puts a lock, a name and the current selections around a PatchGraph and turns the editor's
 * requests into graph edits. Most structural edits take the lock, close the network with a short
 * fade, change the graph and open it again, then correct currentAmpModel and currentFloorItem,
 * which are plain indices and go stale when items shift. A stored patch arrives in two steps:
 * setBuf decodes it and keeps it pending, and execBuf later builds the floor from it. The
 * floorNews and chainNews flags tell the next copyFloor and copyChain that the patch was replaced.
 */
#include "Patch.h"

namespace
{
// Structural changes of the floor fade the network out and in around them.
constexpr double itemFadeMs = 16.0;
constexpr double wireFadeMs = 3.0;
constexpr int maxFadeWaitMs = 50;

constexpr int inputJackKind = 1;

// Matches one whole flag, not a mask: two flags combined give 0, which the callers treat as no
// such part. The results 1, 2 and 3 are the graph's component kinds for amplifier, cabinet and
// microphone.
int kindOfFlag(int flag)
{
    switch (flag)
    {
    case Patch::amplifierFlag:
        return 1;
    case Patch::cabinetFlag:
        return 2;
    case Patch::microphoneFlag:
        return 3;
    default:
        return 0;
    }
}

bool isJack(int jack) { return jack == 0 || jack == 1; }
} // namespace

// The graph must not be null, since the methods use it unchecked; clear then gives the new patch
// its first amp model.
Patch::Patch(std::unique_ptr<PatchGraph> g)
    : graph(std::move(g))
{
    jassert(graph != nullptr);
    clear();
}

Patch::~Patch()
{
    const juce::ScopedLock sl(lock);
    graph->clearFloor();
}

//==============================================================================
void Patch::prepare(int blockSize, double sampleRate)
{
    const juce::ScopedLock sl(lock);
    graph->prepare(blockSize, sampleRate);
}

// Audio goes straight to the graph without the patch lock, so an edit that holds the lock does not
// make this call wait for it.
void Patch::processReplacing(double** in, double** out, int samples) { graph->processReplacing(in, out, samples); }
void Patch::ipOpen(double ms) { graph->ipOpen(ms); }
void Patch::ipClose(double ms, int maxWaitMs) { graph->ipClose(ms, maxWaitMs); }
int Patch::getBypassState() const { return graph->getBypassState(); }

void Patch::setBypassState(int state)
{
    // Setting the same state again returns early and so causes no gap in the sound.
    if (graph->getBypassState() == state)
        return;

    graph->ipClose(wireFadeMs, maxFadeWaitMs);
    // The buffers are emptied while the network is closed, so that old samples are not heard after
    // the switch.
    graph->clearBuffers();
    graph->setBypassState(state);
    graph->ipOpen(wireFadeMs);
}

//==============================================================================
juce::String Patch::getName() const
{
    const juce::ScopedLock sl(lock);
    return unread.pending ? unread.record.name : name;
}

void Patch::setName(const juce::String& newName)
{
    const juce::ScopedLock sl(lock);

    // While a chunk is pending, its record carries the visible name. Writing to name instead would
    // be lost, because execBuf overwrites it from the record.
    if (unread.pending)
        unread.record.name = newName;
    else
        name = newName;
}

void Patch::setPatchLv(int value) { graph->setPatchLv(value); }
int Patch::getPatchLv() const { return graph->getPatchLv(); }
void Patch::setPuSel(int value) { graph->setPuSel(value); }
int Patch::getPuSel() const { return graph->getPuSel(); }
TypeLib* Patch::getPatchLib() { return graph->getPatchLib(); }

// The range test comes first, so callers may pass -1 or an index that has gone stale.
bool Patch::isAmpMdl(int i) const
{
    return i >= 0 && i < graph->floorSize() && graph->floorKind(i) == PatchGraph::ItemKind::ampModel;
}

TypeLib* Patch::ampPart(int part) const
{
    const int wanted = part == amplifierFlag ? 1 : part == cabinetFlag ? 2 : part == microphoneFlag ? 3 : 0;
    const juce::ScopedLock sl(lock);
    const int amp = currentAmpModel;
    if (wanted == 0 || !isAmpMdl(amp))
        return nullptr;
    // Searches upwards and returns the first match, whereas getCurrent returns the last one.
    for (int k = 0; k < graph->componentCount(amp); ++k)
        if (graph->componentKind(amp, k) == wanted)
            return graph->component(amp, k);
    return nullptr;
}

int Patch::_firstAmpModel() const
{
    for (int i = 0; i < graph->floorSize(); ++i)
        if (isAmpMdl(i))
            return i;

    return -1;
}

//==============================================================================
bool Patch::floorInsertFx(int pos, NetListItem* item)
{
    const juce::ScopedLock sl(lock);
    graph->ipClose(itemFadeMs, maxFadeWaitMs);
    const bool inserted = graph->floorInsert(pos, item);
    graph->ipOpen(itemFadeMs);

    // An insert at or before the current amp model pushes it up by one: with the model at 2,
    // inserting at 1 or 2 makes it 3, and inserting at 3 leaves it at 2.
    if (inserted && pos <= currentAmpModel)
        ++currentAmpModel;

    return inserted;
}

bool Patch::floorDeleteFx(int i)
{
    const juce::ScopedLock sl(lock);

    if (i < 0 || i >= graph->floorSize())
        return false;

    int ampModels = 0;

    for (int k = 0; k < graph->floorSize(); ++k)
        ampModels += isAmpMdl(k) ? 1 : 0;

    // The floor always keeps one amp model: the last one is emptied instead.
    if (i == currentAmpModel && ampModels < 2)
    {
        if (!isAmpMdl(i))
            return false;

        graph->ipClose(itemFadeMs, maxFadeWaitMs);
        graph->clearAmpModel(i);
        graph->ipOpen(itemFadeMs);
        return true;
    }

    graph->ipClose(itemFadeMs, maxFadeWaitMs);
    const bool deleted = graph->floorDelete(i);
    graph->ipOpen(itemFadeMs);

    if (!deleted)
        return false;

    // With the amp model at 3, deleting item 1 makes it 2, while deleting item 3 itself gives -1,
    // which is replaced below by the first amp model left on the floor.
    if (i == currentAmpModel)
        currentAmpModel = -1;
    else if (currentAmpModel > i)
        --currentAmpModel;

    // The item that followed the deleted one now has index i; if the last one was deleted, the
    // selection goes back to 0.
    currentFloorItem = i < graph->floorSize() ? i : 0;

    if (currentAmpModel == -1)
    {
        currentAmpModel = _firstAmpModel();

        if (currentAmpModel >= 0)
            graph->setSelected(currentAmpModel, true);
    }

    return true;
}

bool Patch::floorMoveFx(int to, int from)
{
    const juce::ScopedLock sl(lock);
    // The item's pointer is remembered because its index may change in the move, whether it is
    // moved itself or only passed over. The search after the move finds the new index.
    auto* currentItem = isAmpMdl(currentAmpModel) ? graph->floorItem(currentAmpModel) : nullptr;

    graph->ipClose(itemFadeMs, maxFadeWaitMs);
    const bool moved = graph->floorMove(to, from);
    graph->ipOpen(itemFadeMs);

    if (!moved)
        return false;

    for (int k = 0; currentItem != nullptr && k < graph->floorSize(); ++k)
        if (graph->floorItem(k) == currentItem)
            currentAmpModel = k;

    currentFloorItem = to;
    return true;
}

void Patch::floorSetCurrent(int i, bool select)
{
    const juce::ScopedLock sl(lock);
    currentFloorItem = i;

    // Any item can become the current floor item, but only an amp model can become the current amp
    // model.
    if (!select || !isAmpMdl(i))
        return;

    // All items are deselected first so that one amp model at most is selected, the one
    // currentAmpModel names.
    for (int k = 0; k < graph->floorSize(); ++k)
        graph->setSelected(k, false);

    graph->setSelected(i, true);
    currentAmpModel = i;
}

//==============================================================================
// Entries that have outputs: the input and the floor items; entries that have
// inputs: the floor items and the output.
bool Patch::_isSource(int entry) const { return entry >= 0 && entry <= graph->floorSize(); }

// On a floor of three items the sources are entries 0 to 3 and the targets are entries 1 to 3 and
// the output entry.
bool Patch::_isTarget(int entry) const
{
    return (entry >= 1 && entry <= graph->floorSize()) || entry == RoutingRow::outputEntry;
}

// Rows store only where an output leads, so finding what feeds an input means searching all of
// them, the floor's input included. The entry must not be 0: that value marks an unconnected
// output and would match the first free jack. Callers make sure of this with _isTarget or a test
// against 0.
bool Patch::_outputFeeding(int entry, int jack, int& fromEntry, int& fromJack) const
{
    for (int e = 0; e <= graph->floorSize(); ++e)
    {
        const auto row = graph->getRow(e);

        for (int j = 0; j < 2; ++j)
            if (row.nextEntry[(size_t)j] == entry && row.nextInJack[(size_t)j] == jack)
            {
                fromEntry = e;
                fromJack = j;
                return true;
            }
    }

    return false;
}

// The wire a joint's to-end names: that output's own wire, or for an input
// jack the wire of the output that feeds it.
bool Patch::_wireOf(const JointInf& joint, int& entry, int& jack) const
{
    if (!isJack(joint.toJack))
        return false;

    if (joint.toKind != inputJackKind)
    {
        entry = joint.toEntry;
        jack = joint.toJack;
        return _isSource(entry);
    }

    return _isTarget(joint.toEntry) && _outputFeeding(joint.toEntry, joint.toJack, entry, jack);
}

// Reduces the four pairings of input and output jacks to one source and one target, then rewires.
// In each case the wire must run from a lower entry to a higher one, which keeps these edits from
// making a loop.
bool Patch::floorJoint(const JointInf* joint, bool checkOnly)
{
    if (joint == nullptr)
        return false;

    const juce::ScopedLock sl(lock);
    const int a = joint->fromJack, b = joint->toJack;
    const int A = joint->fromEntry, B = joint->toEntry;
    const bool fromInput = joint->fromKind == inputJackKind;
    const bool toInput = joint->toKind == inputJackKind;

    // The same entry with the same jack number is refused whatever the kinds of the two ends.
    if ((A == B && a == b) || !isJack(a) || !isJack(b))
        return false;

    int sourceEntry = 0, sourceJack = 0, targetEntry = 0, targetJack = 0;
    bool allowed = false;

    if (!fromInput && toInput)
    {
        // Joining an output of entry 1 to an input of entry 3 is allowed, the reverse is not.
        allowed = B > A && _isSource(A) && _isTarget(B);
        sourceEntry = A, sourceJack = a, targetEntry = B, targetJack = b;
    }
    else if (fromInput && !toInput)
    {
        // The same rule with the ends swapped, for a wire drawn from the input back to the output.
        allowed = B < A && _isSource(B) && _isTarget(A);
        sourceEntry = B, sourceJack = b, targetEntry = A, targetJack = a;
    }
    else if (fromInput && toInput)
    {
        // Moves the wire that feeds A's input to B's input; a wire from the
        // floor's input is not moved.
        allowed =
            _isTarget(A) && _isTarget(B) && B >= A && _outputFeeding(A, a, sourceEntry, sourceJack) && sourceEntry >= 1;
        // The source lies before A, so B at or after A keeps the moved wire running forward.
        targetEntry = B, targetJack = b;
    }
    else
    {
        // B's output takes over where A's output led.
        allowed = A >= 1 && _isSource(A) && _isSource(B) && B <= A;

        // The row is read only once A is known to be a valid source. If A's output leads nowhere,
        // targetEntry is 0 and B's output merely loses its own wire below.
        if (allowed)
        {
            const auto row = graph->getRow(A);
            targetEntry = row.nextEntry[(size_t)a];
            targetJack = 0;
        }

        sourceEntry = B, sourceJack = b;
    }

    // A check ends here, before any fade, so the editor can ask repeatedly without disturbing the
    // sound.
    if (checkOnly || !allowed)
        return allowed;

    graph->ipClose(wireFadeMs, maxFadeWaitMs);
    int feederEntry = 0, feederJack = 0;

    // An input jack takes one wire and an output jack has one, so both old wires go before the new
    // one is made. If 1 feeds 3 and 2 feeds the output, joining 2 to 3 on jack 0 removes the wire
    // from 1, then the one from 2 to the output, and then links 2 to 3.
    if (targetEntry != 0 && _outputFeeding(targetEntry, targetJack, feederEntry, feederJack))
        graph->deleteChain(feederEntry, feederJack);

    graph->deleteChain(sourceEntry, sourceJack);

    if (targetEntry != 0)
        graph->chain(sourceEntry, sourceJack, targetEntry, targetJack);

    graph->ipOpen(wireFadeMs);
    return true;
}

bool Patch::floorDelJoint(const JointInf* joint)
{
    if (joint == nullptr)
        return false;

    const juce::ScopedLock sl(lock);
    graph->ipClose(wireFadeMs, maxFadeWaitMs);
    int entry = 0, jack = 0;

    // A joint that names no wire changes nothing, and the call still returns true.
    if (_wireOf(*joint, entry, jack))
        graph->deleteChain(entry, jack);

    graph->ipOpen(wireFadeMs);
    return true;
}

bool Patch::floorUpDownJoint(const JointInf* joint)
{
    if (joint == nullptr)
        return false;

    const juce::ScopedLock sl(lock);
    int entry = 0, jack = 0;

    // Only the route of an existing wire changes here, not its ends, so there is no fade.
    if (_wireOf(*joint, entry, jack))
        graph->setShieldRoute(entry, jack, joint->upward);

    return true;
}

bool Patch::floorIsShieldUpward(const JointInf* joint) const
{
    if (joint == nullptr)
        return false;

    const juce::ScopedLock sl(lock);
    int entry = 0, jack = 0;
    // Route 0 counts as upward; a joint without a wire gives false.
    return _wireOf(*joint, entry, jack) && graph->getRow(entry).shieldRoute[(size_t)jack] == 0;
}

//==============================================================================
void Patch::setCurrent(int flag, TypeLib* lib)
{
    const juce::ScopedLock sl(lock);
    const int amp = currentAmpModel;
    const int kind = kindOfFlag(flag);

    if (!isAmpMdl(amp) || kind == 0)
        return;

    // Counts down so that a deletion does not shift the components still to be visited. Every
    // component of this kind goes, and a null lib leaves it at that.
    for (int k = graph->componentCount(amp); --k >= 0;)
        if (graph->componentKind(amp, k) == kind)
            graph->deleteComponent(amp, k);

    if (lib == nullptr)
        return;

    int pos = 0;
    const int count = graph->componentCount(amp);

    // Keeps the order amplifier, cabinet, microphone: a microphone goes to the end and an
    // amplifier stays at position 0.
    if (kind == 3)
    {
        pos = count;
    }
    else if (kind == 2)
    {
        // After the first amplifier, else before the first microphone.
        int firstAmp = -1, firstMic = -1;

        for (int k = 0; k < count; ++k)
        {
            if (firstAmp < 0 && graph->componentKind(amp, k) == 1)
                firstAmp = k;

            if (firstMic < 0 && graph->componentKind(amp, k) == 3)
                firstMic = k;
        }

        // For a cabinet, components amplifier and microphone give position 1, a lone microphone
        // gives 0, and an empty model gives 0.
        pos = firstAmp >= 0 ? firstAmp + 1 : (firstMic >= 0 ? firstMic : 0);
    }

    graph->insertComponent(amp, pos, lib);
}

TypeLib* Patch::getCurrent(int flag)
{
    const juce::ScopedLock sl(lock);
    const int amp = currentAmpModel;
    const int kind = kindOfFlag(flag);

    if (!isAmpMdl(amp) || kind == 0)
        return nullptr;

    for (int k = graph->componentCount(amp); --k >= 0;)
        if (graph->componentKind(amp, k) == kind)
            return graph->component(amp, k);

    return nullptr;
}

bool Patch::deleteCurrent(int flags)
{
    const juce::ScopedLock sl(lock);
    const int amp = currentAmpModel;

    if (!isAmpMdl(amp))
        return true;

    graph->ipClose(wireFadeMs, maxFadeWaitMs);
    bool all = true;

    for (int k = graph->componentCount(amp); --k >= 0;)
    {
        const int kind = graph->componentKind(amp, k);
        // Here flags is a mask, so one call can remove several kinds. A component of any other
        // kind gets bit 0 and is never matched.
        const int bit = kind == 1 ? amplifierFlag : kind == 2 ? cabinetFlag : kind == 3 ? microphoneFlag : 0;

        // deleteComponent stands before all in the expression, so the remaining parts are still
        // deleted after one has failed.
        if ((flags & bit) != 0)
            all = graph->deleteComponent(amp, k) && all;
    }

    graph->ipOpen(wireFadeMs);
    return all;
}

TypeLib* Patch::asgnIdxToLib(int floorIndex, int flag)
{
    const juce::ScopedLock sl(lock);

    if (floorIndex < 0 || floorIndex >= graph->floorSize())
        return nullptr;

    // An item that is not an amp model has a single lib, and flag is ignored for it.
    if (!isAmpMdl(floorIndex))
        return graph->floorLib(floorIndex);

    const int kind = kindOfFlag(flag);

    for (int k = 0; kind != 0 && k < graph->componentCount(floorIndex); ++k)
        if (graph->componentKind(floorIndex, k) == kind)
            return graph->component(floorIndex, k);

    return nullptr;
}

int Patch::asgnLibToIdx(const TypeLib* lib)
{
    const juce::ScopedLock sl(lock);
    return lib != nullptr ? graph->floorIndexOf(lib) : -1;
}

//==============================================================================
bool Patch::copyFloor(FxChain& chain)
{
    const juce::ScopedLock sl(lock);
    chain.clear();

    // The flag is set after chain.clear, which would reset it, and is reported once. copyChain has
    // a flag of its own, so neither copy uses up the other's news.
    if (floorNews)
    {
        chain.setPatchChanged(true);
        floorNews = false;
    }

    return graph->copyOneLevel(chain);
}

bool Patch::copyChain(FxChain& chain)
{
    const juce::ScopedLock sl(lock);
    chain.clear();

    if (chainNews)
    {
        chain.setPatchChanged(true);
        chainNews = false;
    }

    return graph->copyChain(chain);
}

//==============================================================================
bool Patch::getBuf(juce::MemoryBlock& out, PatchAssignments* assignments)
{
    if (assignments == nullptr)
        return false;

    // The assignment model is asked before the patch lock is taken: it takes
    // its own lock, and holds it while it looks items of this patch up.
    PatchRecord record;
    assignments->patchSettingOutput(record.assignerSection);

    const juce::ScopedLock sl(lock);
    record.name = name;
    record.pickupSelect = (std::uint32_t)graph->getPuSel();
    record.patchLevel = graph->getPatchLevelValue();
    graph->exportFloor(record.items, record.rows);
    return PatchChunk::encode(record, out);
}

bool Patch::setBuf(const juce::MemoryBlock& chunk)
{
    PatchRecord record;

    // Every rule of the body is checked here, so a chunk that is kept pending
    // can always be applied.
    if (!PatchChunk::decode(chunk.getData(), chunk.getSize(), record))
        return false;

    const juce::ScopedLock sl(lock);
    // A second chunk that arrives before execBuf replaces the first.
    unread.record = std::move(record);
    unread.pending = true;
    return true;
}

bool Patch::hasPendingChunk() const
{
    const juce::ScopedLock sl(lock);
    return unread.pending;
}

bool Patch::execBuf(PatchAssignments* assignments)
{
    // Declared outside the inner block so that the section outlives the lock and can be handed
    // over after its release.
    juce::MemoryBlock section;
    {
        const juce::ScopedLock sl(lock);

        if (!unread.pending)
            return true;

        // The pending state is cleared before the import, so a chunk that fails is not tried
        // again; name and the selections then keep their old values.
        auto record = std::move(unread.record);
        unread = {};

        graph->ipClose(wireFadeMs, maxFadeWaitMs);
        const bool imported = graph->importFloor(record.items, record.rows);

        // Pickup and level change only with a floor that was taken over, and while the network is
        // still closed.
        if (imported)
        {
            graph->setPuSel((int)record.pickupSelect);
            graph->forcePatchLevelValue(record.patchLevel);
        }

        graph->ipOpen(wireFadeMs);

        if (!imported)
            return false;

        name = record.name;
        currentFloorItem = 0;
        currentAmpModel = _firstAmpModel();

        // Brings the graph's selection in line with currentAmpModel; if that is -1, no item is
        // selected.
        for (int k = 0; k < graph->floorSize(); ++k)
            graph->setSelected(k, k == currentAmpModel);

        chainNews = true;
        floorNews = true;
        section = std::move(record.assignerSection);
    }

    // Outside the patch lock, as in getBuf: the model resolves its targets
    // in this patch under its own lock.
    if (assignments != nullptr)
        assignments->patchSettingInput(section);
    return true;
}

// Returns to an unnamed patch whose floor holds one new, selected amp model.
void Patch::clear()
{
    const juce::ScopedLock sl(lock);
    graph->resetStages();
    graph->clearFloor();
    name = "No Name";
    currentFloorItem = 0;
    currentAmpModel = 0;

    if (graph->insertNewAmpModel(0))
        graph->setSelected(0, true);

    // A chunk still pending is dropped as well, or the next execBuf would replace the fresh floor
    // with it.
    unread = {};
    chainNews = true;
    floorNews = true;
}
