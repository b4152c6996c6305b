/*
 * Keeps a patch network in memory as an ordered floor of item pointers plus a routing table. Row 0
 * of the table is the network input and row i + 1 belongs to floor item i, so inserting or
 * deleting an item also shifts rows and renumbers links. A link is an entry number with an
 * in-jack, and entry 0 means unlinked. Items enter through floorInsert, while components wait in a
 * loose list until insertComponent moves them into an amp model. importFloor and exportFloor
 * convert the floor and its rows from and to plain records.
 */
#include "FakePatchGraph.h"

#include "FxChain.h"

namespace
{
// The input row plus at most 100 items, which matches floorInsert refusing once the count is above
// 99.
constexpr int numRows = 101;
} // namespace

FakePatchGraph::FakePatchGraph()
    : rows((size_t)numRows)
{
    rows[0].nextEntry[0] = RoutingRow::outputEntry;
}

NetListItem* FakePatchGraph::makeEffect(const juce::String& type)
{
    auto item = std::make_unique<Item>();
    item->kind = ItemKind::effect;
    item->record = EffectRecord::make(type);
    pool.push_back(std::move(item));
    // The handle is the item's own address under another type. The pool stores unique_ptrs, so
    // growing the vector does not move items and earlier handles stay valid.
    return reinterpret_cast<NetListItem*>(pool.back().get());
}

NetListItem* FakePatchGraph::makeAmpModel()
{
    auto item = std::make_unique<Item>();
    item->kind = ItemKind::ampModel;
    pool.push_back(std::move(item));
    return reinterpret_cast<NetListItem*>(pool.back().get());
}

TypeLib* FakePatchGraph::makeComponent(int kind, const juce::String& type)
{
    auto c = std::make_unique<Component>();
    c->kind = kind;
    c->record = EffectRecord::make(type);
    loose.push_back(std::move(c));
    return reinterpret_cast<TypeLib*>(loose.back().get());
}

void FakePatchGraph::prepare(int blockSize, double) { preparedBlockSize = blockSize; }

void FakePatchGraph::exportFloor(std::vector<FloorItem>& items, std::vector<RoutingRow>& out)
{
    items.clear();

    for (auto* item : floor)
    {
        if (item->kind == ItemKind::effect)
        {
            items.push_back(FloorItem::makeEffect(item->record));
            continue;
        }

        // Slot kind - 1, so kinds must be 1 to 3. If a model holds two parts of one kind, the
        // first is exported; a kind it lacks leaves its slot empty.
        std::optional<EffectRecord> parts[3];

        for (auto& c : item->parts)
            if (!parts[c->kind - 1].has_value())
                parts[c->kind - 1] = c->record;

        items.push_back(FloorItem::makeAmpModel(parts[0], parts[1], parts[2]));
    }

    // Two items give rows 0 to 2, the same items + 1 count that importFloor insists on.
    out.assign(rows.begin(), rows.begin() + (long)floor.size() + 1);
}

bool FakePatchGraph::importFloor(const std::vector<FloorItem>& items, const std::vector<RoutingRow>& given)
{
    // Noted before the checks, so a refused import counts too. Each floorInsert below notes again:
    // importing three items while open adds 4.
    noteEdit();

    if (failImport || given.size() != items.size() + 1)
        return false;

    clearFloor();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& source = items[i];

        if (source.kind == FloorItem::Kind::effect)
        {
            floorInsert((int)i, makeEffect({}));
            floor[i]->record = source.effect;
            continue;
        }

        floorInsert((int)i, makeAmpModel());
        const std::optional<EffectRecord>* parts[] = {&source.amplifier, &source.cabinet, &source.microphone};

        // Absent parts are skipped, so a component index is not a kind: a model with just a
        // cabinet has it at index 0 with kind 2.
        for (int k = 0; k < 3; ++k)
            if (parts[k]->has_value())
            {
                auto c = std::make_unique<Component>();
                c->kind = k + 1;
                c->record = **parts[k];
                floor[i]->parts.push_back(std::move(c));
            }
    }

    // Must come last, because each floorInsert above spliced its own jack 0 links and the given
    // rows replace them.
    for (size_t r = 0; r < given.size(); ++r)
        rows[r] = given[r];

    return true;
}

void FakePatchGraph::clearFloor()
{
    // Drops the pointers but not the pool, so handles to removed items still point at live
    // objects.
    floor.clear();
    rows.assign((size_t)numRows, RoutingRow());
    rows[0].nextEntry[0] = RoutingRow::outputEntry;
}

PatchGraph::ItemKind FakePatchGraph::floorKind(int i) const
{
    return i >= 0 && i < floorSize() ? floor[(size_t)i]->kind : ItemKind::none;
}

NetListItem* FakePatchGraph::floorItem(int i) const
{
    return i >= 0 && i < floorSize() ? reinterpret_cast<NetListItem*>(floor[(size_t)i]) : nullptr;
}

// Gives effects a lib handle with the same address as their item handle; amp models and
// out-of-range indices give nullptr, since floorKind returns none for the latter.
TypeLib* FakePatchGraph::floorLib(int i) const
{
    return floorKind(i) == ItemKind::effect ? reinterpret_cast<TypeLib*>(floor[(size_t)i]) : nullptr;
}

bool FakePatchGraph::floorInsert(int pos, NetListItem* item)
{
    noteEdit();
    const int count = floorSize();

    if (count > 99 || pos < 0 || pos > count || item == nullptr)
        return false;

    const int e = pos + 1;

    // Renumber links before moving rows: entries from e on are about to become one higher.
    // Unlinked jacks hold 0 and e is at least 1, so they are left alone, as is the output entry.
    for (int r = 0; r <= count; ++r)
        for (auto& next : rows[(size_t)r].nextEntry)
            if (next >= e && next != RoutingRow::outputEntry)
                ++next;

    // Runs from the top down so that no row is overwritten before it has been copied.
    for (int r = count; r >= e; --r)
        rows[(size_t)r + 1] = rows[(size_t)r];

    rows[(size_t)e] = RoutingRow();
    auto& before = rows[(size_t)pos];
    auto& row = rows[(size_t)e];
    // The new row takes over the jack 0 link of the row before it. With items 1 and 2 in series,
    // inserting at pos 1 turns 1 -> 2 into 1 -> 2 -> 3, the old entry 2 now being 3.
    row.nextEntry[0] = before.nextEntry[0];
    row.nextInJack[0] = before.nextInJack[0];
    row.shieldRoute[0] = before.shieldRoute[0];
    before.nextEntry[0] = e;
    before.nextInJack[0] = 0;
    before.shieldRoute[0] = 0;
    floor.insert(floor.begin() + pos, itemOf(item));
    return true;
}

bool FakePatchGraph::floorDelete(int pos)
{
    noteEdit();
    const int count = floorSize();

    if (pos < 0 || pos + 1 > count)
        return false;

    const int e = pos + 1;

    for (int r = 0; r < count; ++r)
        for (size_t j = 0; j < 2; ++j)
        {
            auto& row = rows[(size_t)r];

            if (row.nextEntry[j] != e)
                continue;

            // A link into in-jack 0 is bridged to wherever the deleted entry's jack 0 led; a link
            // into another in-jack is dropped.
            if (row.nextInJack[j] == 0)
            {
                row.nextEntry[j] = rows[(size_t)e].nextEntry[0];
                row.nextInJack[j] = rows[(size_t)e].nextInJack[0];
            }
            else
            {
                row.nextEntry[j] = 0;
                row.nextInJack[j] = 0;
            }
        }

    // Renumber after bridging, because the copied targets still use the old numbers. Deleting
    // entry 2 from 1 -> 2 -> 3 first gives 1 -> 3, then 1 -> 2 once entry 3 moves down.
    for (int r = 0; r <= count; ++r)
        for (auto& next : rows[(size_t)r].nextEntry)
            if (next > e && next != RoutingRow::outputEntry)
                --next;

    for (int r = e; r < count; ++r)
        rows[(size_t)r] = rows[(size_t)r + 1];

    rows[(size_t)count] = RoutingRow();
    floor.erase(floor.begin() + pos);
    return true;
}

// The target is a gap counted before removal. Moving from 1 to 3 deletes at 1, which lowers later
// positions, and so inserts at 2. The item survives the delete because the pool owns it. Links are
// bridged and spliced again, not carried along.
bool FakePatchGraph::floorMove(int to, int from)
{
    if (to == from)
        return true;

    if (to < 0 || to > floorSize() || from < 0 || from >= floorSize())
        return false;

    auto* item = floorItem(from);
    return floorDelete(from) && floorInsert(to <= from ? to : to - 1, item);
}

void FakePatchGraph::setSelected(int i, bool selected) { floor[(size_t)i]->selected = selected; }

void FakePatchGraph::chain(int fromEntry, int fromJack, int toEntry, int toJack)
{
    noteEdit();

    // An input accepts one link, so whatever fed this in-jack is unlinked before the new link is
    // written. Shield routes stay as they were.
    for (int r = 0; r <= floorSize(); ++r)
        for (size_t j = 0; j < 2; ++j)
            if (rows[(size_t)r].nextEntry[j] == toEntry && rows[(size_t)r].nextInJack[j] == toJack)
            {
                rows[(size_t)r].nextEntry[j] = 0;
                rows[(size_t)r].nextInJack[j] = 0;
            }

    rows[(size_t)fromEntry].nextEntry[(size_t)fromJack] = toEntry;
    rows[(size_t)fromEntry].nextInJack[(size_t)fromJack] = toJack;
}

void FakePatchGraph::deleteChain(int entry, int jack)
{
    noteEdit();
    auto& row = rows[(size_t)entry];
    row.nextEntry[(size_t)jack] = 0;
    row.nextInJack[(size_t)jack] = 0;
    row.shieldRoute[(size_t)jack] = 0;
}

void FakePatchGraph::setShieldRoute(int entry, int jack, bool upward)
{
    // Upward is stored as 0, the value floorInsert and deleteChain also write.
    rows[(size_t)entry].shieldRoute[(size_t)jack] = upward ? 0 : 1;
}

TypeLib* FakePatchGraph::component(int amp, int k) const
{
    return reinterpret_cast<TypeLib*>(floor[(size_t)amp]->parts[(size_t)k].get());
}

// Takes ownership from the loose list by matching the address, so a component already in a model
// returns false. The caller must pass a valid amp index and a pos from 0 to the part count.
bool FakePatchGraph::insertComponent(int amp, int pos, TypeLib* lib)
{
    auto* c = componentOf(lib);

    for (auto it = loose.begin(); it != loose.end(); ++it)
        if (it->get() == c)
        {
            auto& parts = floor[(size_t)amp]->parts;
            parts.insert(parts.begin() + pos, std::move(*it));
            loose.erase(it);
            return true;
        }

    return false;
}

bool FakePatchGraph::deleteComponent(int amp, int k)
{
    auto& parts = floor[(size_t)amp]->parts;

    if (k < 0 || k >= (int)parts.size())
        return false;

    // Destroys the component, so its handle is dead afterwards, unlike that of a deleted floor
    // item.
    parts.erase(parts.begin() + k);
    return true;
}

int FakePatchGraph::floorIndexOf(const TypeLib* lib) const
{
    for (int i = 0; i < floorSize(); ++i)
    {
        if (floorLib(i) == lib)
            return i;

        for (auto& c : floor[(size_t)i]->parts)
            if (reinterpret_cast<const TypeLib*>(c.get()) == lib)
                return i;
    }

    return -1;
}

bool FakePatchGraph::copyOneLevel(FxChain& chain)
{
    // Each item travels with a state built from its own row, hence i + 1. The input row has no
    // item and is passed separately below.
    for (int i = 0; i < floorSize(); ++i)
        chain._addItemAndState(reinterpret_cast<TypeUI*>(floor[(size_t)i]), new FxState(rows[(size_t)i + 1]));

    chain.setInShieldInf(rows[0].nextEntry[0], rows[0].nextInJack[0], rows[0].shieldRoute[0]);
    return true;
}

bool FakePatchGraph::copyChain(FxChain& chain)
{
    // Flattens the floor: an amp model contributes its components in order instead of itself, and
    // no routing state is attached.
    for (auto* item : floor)
    {
        if (item->kind == ItemKind::effect)
            chain._addItemAndState(reinterpret_cast<TypeUI*>(item), nullptr);
        else
            for (auto& c : item->parts)
                chain._addItemAndState(reinterpret_cast<TypeUI*>(c.get()), nullptr);
    }

    return true;
}

FakeAssignments::FakeAssignments() { PatchChunk::appendEmptyAssignerSection(section); }
