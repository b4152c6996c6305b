/*
 * Runs a patch's audio through pickup selector, floor and patch level, and converts the floor
 * between live graph items and stored records with routing rows. A floor item is either an effect
 * (TypeLib) or an amp model, itself a nested NetList of components. Routing entry 0 is the input
 * and entry i + 1 is floor item i, so there is one row more than there are items. importFloor puts
 * the records of amp parts that have no module into missingParts, exportFloor writes them back,
 * and the editing methods drop them when they no longer apply. The map is keyed by the amp's
 * address, so an entry must go when its amp does.
 */
#include "NetListPatchGraph.h"

#include "patch/FxChain.h"

#include <algorithm>
#include <cstring>

namespace
{
// Fills an FxChain from the graph's copy.
class ChainFiller : public FxChainSink
{
public:
    explicit ChainFiller(FxChain& target)
        : chain(target)
    {
    }
    // Copies the links of both outputs of an item into a row. An item without a UI is still added,
    // with a null UI, so its routing is not lost. The new FxState is handed to the chain and not
    // deleted here.
    void addItemAndState(ItemUI* ui, NetListItem& item) override
    {
        RoutingRow row;
        for (int j = 0; j < 2; ++j)
        {
            row.nextEntry[(size_t)j] = item.nextEntries[j];
            row.nextInJack[(size_t)j] = item.nextInJacks[j];
            row.shieldRoute[(size_t)j] = item.shieldRoutes[j];
        }
        chain._addItemAndState(ui != nullptr ? ui->asTypeUI() : nullptr, new FxState(row));
    }
    void setInputLink(int nextEntry, int nextInJack, int shieldRoute) override
    {
        chain.setInShieldInf(nextEntry, nextInJack, shieldRoute);
    }

private:
    FxChain& chain;
};

// Maps the component kinds to 0 amplifier, 1 cabinet and 2 microphone, the order importFloor
// assigns with kindAmp + k. Other kinds fall outside 0 to 2, so callers check the range before
// they index with it.
int kindIndex(int kind) { return kind - NetListItem::kindAmp; }
} // namespace

NetListPatchGraph::NetListPatchGraph(ItemOwner* itemOwner)
    : owner(itemOwner)
    , pickupSelect(itemOwner)
    , floor(new NetList(itemOwner))
    , patchLevel(itemOwner)
{
    floor->retain();
    // An owner that has not yet been told its block size may report 0, which prepare would refuse.
    // The initial size stands in for it, so the stage buffers exist from the start.
    const int frames = owner != nullptr ? owner->getBlockSize() : NetList::initialBlockSize;
    const double rate = owner != nullptr ? owner->getSampleRate() : 44100.0;
    prepare(frames > 0 ? frames : NetList::initialBlockSize, rate);
}

NetListPatchGraph::~NetListPatchGraph()
{
    floor->efx_clear(true);
    floor->release();
}

void NetListPatchGraph::prepare(int blockSize, double sampleRate)
{
    // Refuses the whole call, so the sample rate is not changed either.
    if (blockSize <= 0)
        return;
    pickupSelect.setBlockSize(blockSize);
    pickupSelect.setSampleRate(sampleRate);
    patchLevel.setBlockSize(blockSize);
    patchLevel.setSampleRate(sampleRate);
    floor->setBlockSize(blockSize);
    floor->setSampleRate(sampleRate);
    // The buffers only grow. Going from 512 to 128 frames keeps the 512-frame buffers and
    // capacity, and so allocates nothing here.
    if (blockSize > capacity)
    {
        for (auto& stage : stageBuffers)
            for (auto& channel : stage)
                channel.assign((size_t)blockSize, 0.0);
        capacity = blockSize;
    }
}

void NetListPatchGraph::processReplacing(double** in, double** out, int samples)
{
    // A host that calls with more than it announced is served in pieces.
    for (int done = 0; done < samples && capacity > 0;)
    {
        // With a capacity of 512 and 1200 samples the pieces are 512, 512 and 176. Both stage
        // buffers are reused from their start for each piece; only the host's pointers advance.
        const int n = std::min(capacity, samples - done);
        double* source[2] = {in[0] + done, in[1] + done};
        double* target[2] = {out[0] + done, out[1] + done};
        double* afterPickup[2] = {stageBuffers[0][0].data(), stageBuffers[0][1].data()};
        double* afterFloor[2] = {stageBuffers[1][0].data(), stageBuffers[1][1].data()};
        pickupSelect.processReplacing(source, afterPickup, n);
        floor->processReplacing(afterPickup, afterFloor, n);
        patchLevel.processReplacing(afterFloor, target, n);
        done += n;
    }
}

void NetListPatchGraph::setBypassState(int state)
{
    // Values outside the enum's range are ignored and the present state stays, so the cast below
    // gets only values within it.
    if (state >= NetList::bypassNone && state <= NetList::bypassMute)
        floor->setBypassState(static_cast<NetList::BYPASS_STATE>(state));
}

void NetListPatchGraph::clearBuffers()
{
    pickupSelect.efx_buf_clear();
    floor->efx_buf_clear();
    patchLevel.efx_buf_clear();
}

// Resets only the two fixed stages; the floor's items are emptied separately by clearFloor.
void NetListPatchGraph::resetStages()
{
    pickupSelect.initPrms();
    patchLevel.initPrms();
}

int NetListPatchGraph::getPuSel() const { return const_cast<TypeLibPUSel&>(pickupSelect).getPuSel(); }
void NetListPatchGraph::setPuSel(int value) { pickupSelect.setPuSel(value); }
int NetListPatchGraph::getPatchLv() const { return const_cast<TypeLibPatchLv&>(patchLevel).getPatchLvInt(); }
void NetListPatchGraph::setPatchLv(int value) { patchLevel.setPatchLvInt(value); }

float NetListPatchGraph::getPatchLevelValue() const
{
    // Without a module there is no parameter to read, so the level reads as 0.
    return patchLevel.getModule() != nullptr ? patchLevel.getCurrentValue(0) : 0.0f;
}

void NetListPatchGraph::forcePatchLevelValue(float value) { patchLevel.setPatchLvAndForce(value); }

std::optional<EffectRecord> NetListPatchGraph::recordOf(TypeLib* lib)
{
    juce::MemoryBlock block;
    // A record is copied only if the chunk is exactly EffectRecord::size bytes. Any other length
    // gives no record, which also keeps the memcpy within both buffers.
    if (lib == nullptr || !lib->appendChunk(block) || block.getSize() != EffectRecord::size)
        return std::nullopt;
    EffectRecord record;
    std::memcpy(record.bytes.data(), block.getData(), EffectRecord::size);
    return record;
}

void NetListPatchGraph::exportFloor(std::vector<FloorItem>& items, std::vector<RoutingRow>& rows)
{
    items.clear();
    rows.clear();
    const int count = floorSize();
    for (int i = 0; i < count; ++i)
    {
        if (auto* amp = ampModelAt(i))
        {
            std::optional<EffectRecord> parts[3];
            for (int k = 0; k < amp->efx_size(); ++k)
            {
                const int index = kindIndex(amp->at(k)->getKind());
                // Parts are sorted by kind, not by position in the amp. If a kind occurs twice,
                // the first that yields a record wins.
                if (index >= 0 && index < 3 && !parts[index].has_value())
                    parts[index] = recordOf(dynamic_cast<TypeLib*>(amp->at(k)));
            }
            // Fills only the gaps. If the cabinet had no module at import, parts[1] is empty here
            // and gets its kept record back, so saving the patch does not lose it.
            auto kept = missingParts.find(amp);
            if (kept != missingParts.end())
                for (int k = 0; k < 3; ++k)
                    if (!parts[k].has_value())
                        parts[k] = kept->second[(size_t)k];
            items.push_back(FloorItem::makeAmpModel(parts[0], parts[1], parts[2]));
        }
        else
        {
            auto record = recordOf(floorLib(i));
            // An effect that yields no record is written as a default one rather than left out,
            // since the rows refer to items by their position.
            items.push_back(FloorItem::makeEffect(record.has_value() ? *record : EffectRecord()));
        }
    }
    // Runs to count inclusive: three items give four rows, the input's first. importFloor demands
    // the same relation.
    for (int entry = 0; entry <= count; ++entry)
        rows.push_back(getRow(entry));
}

// The amp takes over the floor's block size and rate. Its kind is what floorKind and ampModelAt
// recognise it by. No reference is taken here, so the caller must retain it or hand it on.
NetList* NetListPatchGraph::makeAmpModel()
{
    auto* amp = new NetList(owner);
    amp->setKind(NetListItem::kindAmpModel);
    amp->setBlockSize(floor->getBlockSize());
    amp->setSampleRate(floor->getSampleRate());
    return amp;
}

bool NetListPatchGraph::importFloor(const std::vector<FloorItem>& items, const std::vector<RoutingRow>& rows)
{
    // Checked before anything is built, so a refused import leaves the present floor and its kept
    // records untouched.
    if (rows.size() != items.size() + 1 || items.size() > (size_t)NetList::maxItems)
        return false;

    // Collected aside because missingParts still describes the old floor until the import is done.
    std::map<const NetListItem*, std::array<std::optional<EffectRecord>, 3>> missing;
    juce::Array<NetListItem*> list;
    list.add(nullptr); // the input's row, filled below
    for (const auto& source : items)
    {
        NetListItem* made = nullptr;
        if (source.kind == FloorItem::Kind::effect)
        {
            auto* lib = new TypeLib(reinterpret_cast<const char*>(source.effect.bytes.data()), owner, false);
            lib->setKind(NetListItem::kindEffect);
            made = lib;
        }
        else
        {
            auto* amp = makeAmpModel();
            const std::optional<EffectRecord>* parts[] = {&source.amplifier, &source.cabinet, &source.microphone};
            for (int k = 0; k < 3; ++k)
            {
                // An absent or unnamed part is skipped without being kept, so the amp simply has
                // fewer components.
                if (!parts[k]->has_value() || !(*parts[k])->hasTypeName())
                    continue;
                auto* lib = new TypeLib(reinterpret_cast<const char*>((*parts[k])->bytes.data()), owner, false);
                lib->setKind(NetListItem::kindAmp + k);
                if (lib->getModule() == nullptr)
                {
                    missing[amp][(size_t)k] = **parts[k];
                    // Nothing else holds this component, so taking and dropping one reference
                    // disposes of it through the usual counting.
                    lib->retain();
                    lib->release();
                    continue;
                }
                amp->efx_insert(amp->efx_size(), lib, false);
            }
            amp->rechain();
            made = amp;
        }
        // An amp model is added even if none of its parts could be made, so item i stays at list
        // index i + 1 and matches rows[i + 1].
        list.add(made);
    }

    // Routing rows travel on the items (and on a stand-in for the input).
    NetList input(owner);
    list.set(0, &input);
    for (int i = 0; i < list.size(); ++i)
        for (int j = 0; j < 2; ++j)
        {
            list[i]->nextEntries[j] = rows[(size_t)i].nextEntry[(size_t)j];
            list[i]->nextInJacks[j] = rows[(size_t)i].nextInJack[(size_t)j];
            list[i]->shieldRoutes[j] = rows[(size_t)i].shieldRoute[(size_t)j];
        }

    // Each new item is held here until the floor has taken its own reference.
    for (int i = 1; i < list.size(); ++i)
        list[i]->retain();
    floor->efx_import_all(list);
    for (int i = 1; i < list.size(); ++i)
        list[i]->release();

    // Replaces the whole map, so entries keyed by amps of the former floor disappear with them.
    missingParts = std::move(missing);
    return true;
}

void NetListPatchGraph::clearFloor()
{
    floor->efx_clear(true);
    missingParts.clear();
}

bool NetListPatchGraph::insertNewAmpModel(int pos)
{
    auto* amp = makeAmpModel();
    // Held across the insertion: if the floor refuses the amp, the release below disposes of it,
    // and if it accepts, the floor's own reference remains.
    amp->retain();
    const bool inserted = floor->efx_insert(pos, amp, true);
    amp->release();
    return inserted;
}

PatchGraph::ItemKind NetListPatchGraph::floorKind(int i) const
{
    auto* item = floor->at(i);
    if (item == nullptr)
        return ItemKind::none;
    return item->getKind() == NetListItem::kindAmpModel ? ItemKind::ampModel : ItemKind::effect;
}

TypeLib* NetListPatchGraph::floorLib(int i) const
{
    return floorKind(i) == ItemKind::effect ? dynamic_cast<TypeLib*>(floor->at(i)) : nullptr;
}

bool NetListPatchGraph::floorInsert(int pos, NetListItem* item) { return floor->efx_insert(pos, item, true); }

bool NetListPatchGraph::floorDelete(int i)
{
    // Erased while the pointer can still be read from the floor. A leftover entry could otherwise
    // be matched to a later amp made at the same address.
    missingParts.erase(floor->at(i));
    return floor->efx_delete(i, true, true);
}

RoutingRow NetListPatchGraph::getRow(int entry) const
{
    RoutingRow row;
    for (int j = 0; j < 2; ++j)
    {
        row.nextEntry[(size_t)j] = floor->get_next_efx_num(entry, j);
        row.nextInJack[(size_t)j] = floor->get_next_InJack_num(entry, j);
        row.shieldRoute[(size_t)j] = floor->efx_get_next_shield_route(entry, j);
    }
    return row;
}

void NetListPatchGraph::chain(int fromEntry, int fromJack, int toEntry, int toJack)
{
    floor->efx_chain(fromEntry, fromJack, toEntry, toJack);
}

void NetListPatchGraph::deleteChain(int entry, int jack) { floor->efx_deleteChain(entry, jack); }

void NetListPatchGraph::setShieldRoute(int entry, int jack, bool upward)
{
    floor->efx_setShieldRoute(entry, jack, static_cast<NetList::ROUTE>(upward ? 0 : 1));
}

// Gives null for an effect or an empty position. The component methods rely on this to answer 0,
// null or false instead of touching an item of the wrong kind.
NetList* NetListPatchGraph::ampModelAt(int amp) const
{
    auto* item = floor->at(amp);
    return item != nullptr && item->getKind() == NetListItem::kindAmpModel ? dynamic_cast<NetList*>(item) : nullptr;
}

int NetListPatchGraph::componentCount(int amp) const
{
    auto* model = ampModelAt(amp);
    return model != nullptr ? model->efx_size() : 0;
}

int NetListPatchGraph::componentKind(int amp, int k) const
{
    auto* model = ampModelAt(amp);
    auto* item = model != nullptr ? model->at(k) : nullptr;
    return item != nullptr ? item->getKind() : 0;
}

TypeLib* NetListPatchGraph::component(int amp, int k) const
{
    auto* model = ampModelAt(amp);
    return model != nullptr ? dynamic_cast<TypeLib*>(model->at(k)) : nullptr;
}

bool NetListPatchGraph::insertComponent(int amp, int pos, TypeLib* lib)
{
    auto* model = ampModelAt(amp);
    if (model == nullptr || lib == nullptr || !model->efx_insert(pos, lib, true))
        return false;
    // A component put in its place replaces the kept record of its kind.
    auto kept = missingParts.find(model);
    const int index = kindIndex(lib->getKind());
    if (kept != missingParts.end() && index >= 0 && index < 3)
        kept->second[(size_t)index].reset();
    return true;
}

// Leaves missingParts alone: a component that is present has no kept record, because importFloor
// keeps one only for a part it left out and insertComponent clears it.
bool NetListPatchGraph::deleteComponent(int amp, int k)
{
    auto* model = ampModelAt(amp);
    return model != nullptr && model->efx_delete(k, true, true);
}

void NetListPatchGraph::clearAmpModel(int amp)
{
    if (auto* model = ampModelAt(amp))
    {
        // The amp itself stays on the floor, so its address is still valid as the key to erase.
        model->efx_clear(true);
        missingParts.erase(model);
    }
}

// A component inside an amp model answers with the amp's position: the cabinet of the amp at
// position 2 gives 2. Null or an unknown item gives -1.
int NetListPatchGraph::floorIndexOf(const TypeLib* lib) const
{
    if (lib == nullptr)
        return -1;
    for (int i = 0; i < floorSize(); ++i)
    {
        if (floor->at(i) == lib)
            return i;
        if (auto* model = ampModelAt(i))
            for (int k = 0; k < model->efx_size(); ++k)
                if (model->at(k) == lib)
                    return i;
    }
    return -1;
}

bool NetListPatchGraph::copyOneLevel(FxChain& chain)
{
    // The filler only refers to the chain and is needed just for the length of this call.
    ChainFiller filler(chain);
    return floor->efx_copy_one_level(filler);
}

bool NetListPatchGraph::copyChain(FxChain& chain)
{
    ChainFiller filler(chain);
    return floor->efx_copy_chain(filler);
}
