/*
 * Tests the patch object against a fake graph that counts fades, edits and imports. Loading has
 * two steps: setBuf checks a chunk and keeps it pending, and execBuf applies it to the floor and
 * the assignments. The floor tests then insert, delete, move and wire items through the patch and
 * read the outcome from the graph. Entry numbers in the routing are one higher than item indexes,
 * because entry 0 is the floor's input. Many tests end by checking that no edit was counted while
 * the graph was open.
 */
#include "Patch.h"
#include "FakePatchGraph.h"
#include "KException.h"
#include "PatchTestSupport.h"

#include <gtest/gtest.h>

using namespace PatchTest;

namespace
{
// Shared by all tests because the dialog hook is a free function with no access to the fixture.
// SetUp clears it so that no message carries over.
juce::StringArray shown;

void recordDialog(const juce::String& message) { shown.add(message); }

class PatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shown.clear();
        KException::setDialogFunction(recordDialog);
        auto owned = std::make_unique<FakePatchGraph>();
        // Taken before the move, after which the unique_ptr is empty. The patch owns the graph
        // from then on.
        graph = owned.get();
        patch = std::make_unique<Patch>(std::move(owned));
        graph->editsWhileOpen = 0; // a new patch is built before it ever plays
    }

    // The hook is global, so it is taken out again before other tests run.
    void TearDown() override { KException::setDialogFunction(nullptr); }

    Bytes chunkOf()
    {
        // The assignments go along because getBuf fails without them; the chunk's assigner section
        // is part of what is compared.
        juce::MemoryBlock out;
        EXPECT_TRUE(patch->getBuf(out, &assignments));
        return toBytes(out);
    }

    // Runs both steps; when setBuf refuses the chunk, execBuf is not called.
    bool load(const Bytes& chunk) { return patch->setBuf(toBlock(chunk)) && patch->execBuf(&assignments); }

    // Input -> A -> B -> C -> output, A current floor item; no amp model.
    void loadThreeEffects()
    {
        auto r = PatchRecord::makeEmpty();
        r.items = {FloorItem::makeEffect(EffectRecord::make("A")), FloorItem::makeEffect(EffectRecord::make("B")),
                   FloorItem::makeEffect(EffectRecord::make("C"))};
        // One row more than there are items. Rows start as default ones and get only their jack 0
        // set, so item A with index 0 is entry 1 and has row 1.
        r.rows.assign(4, RoutingRow());
        r.rows[0].nextEntry[0] = 1;
        r.rows[1].nextEntry[0] = 2;
        r.rows[2].nextEntry[0] = 3;
        r.rows[3].nextEntry[0] = RoutingRow::outputEntry;
        ASSERT_TRUE(load(encode(r)));
    }

    // next entry and in-jack of each entry's jack 0 and 1, rows 0 to F.
    std::vector<std::array<int, 4>> links() const
    {
        std::vector<std::array<int, 4>> all;

        for (int e = 0; e <= graph->floorSize(); ++e)
        {
            // Shield routes are left out, so the tables below compare the wires alone.
            const auto row = graph->getRow(e);
            all.push_back({row.nextEntry[0], row.nextInJack[0], row.nextEntry[1], row.nextInJack[1]});
        }

        return all;
    }

    // Not owned: valid only as long as patch lives.
    FakePatchGraph* graph = nullptr;
    std::unique_ptr<Patch> patch;
    FakeAssignments assignments;
};

constexpr int out = RoutingRow::outputEntry;
} // namespace

TEST_F(PatchTest, NewPatchWritesTheChunkOfAnEmptyPatch)
{
    EXPECT_EQ(patch->getName(), "No Name");
    EXPECT_EQ(patch->floorGetCurrentAmpMdl(), 0);
    EXPECT_TRUE(patch->isAmpMdl(0));
    EXPECT_TRUE(graph->floorAt(0)->selected);
    // Compares every byte, so a new default in the patch or graph must also be made in the empty
    // record.
    EXPECT_EQ(chunkOf(), emptyChunk()) << "a new bank's slots hold exactly what a cleared patch writes";

    juce::MemoryBlock nothing;
    // A null assignments pointer is refused, and the block stays empty.
    EXPECT_FALSE(patch->getBuf(nothing, nullptr));
    EXPECT_EQ(nothing.getSize(), 0u);
}

TEST_F(PatchTest, LoadingIsTwoPhasedAndRoundTrips)
{
    auto record = sampleRecord("Two Phase");
    // A record of a module this system does not have: kept byte for byte.
    record.items[2].effect = EffectRecord::make("NoSuchModule");
    record.items[2].effect.bytes[520] = 0x5A;
    record.assignerSection[100] = 7;
    const auto chunk = encode(record);

    ASSERT_TRUE(patch->setBuf(toBlock(chunk)));
    EXPECT_EQ(patch->getName(), "Two Phase") << "the pending name is reported";
    // Still the single amp model of a new patch, although the name already comes from the chunk.
    EXPECT_EQ(graph->floorSize(), 1) << "the floor is untouched until the chunk is applied";

    const int fadesBefore = graph->fades;
    ASSERT_TRUE(patch->execBuf(&assignments));
    EXPECT_FALSE(patch->hasPendingChunk());
    // Applying must fade the sound, and the next line shows that no edit was made while the graph
    // was open.
    EXPECT_GT(graph->fades, fadesBefore);
    EXPECT_EQ(graph->editsWhileOpen, 0);
    EXPECT_EQ(assignments.reads, 1);
    EXPECT_EQ(graph->floorSize(), 3);
    EXPECT_EQ(patch->floorGetCurrentAmpMdl(), 1) << "the first amp model becomes current";
    EXPECT_TRUE(graph->floorAt(1)->selected);
    EXPECT_EQ(patch->getPuSel(), 2);
    EXPECT_EQ(chunkOf(), chunk);

    // With nothing pending, applying changes nothing.
    EXPECT_TRUE(patch->execBuf(&assignments));
    EXPECT_EQ(assignments.reads, 1);
    EXPECT_EQ(chunkOf(), chunk);
}

TEST_F(PatchTest, InvalidChunksAreReportedToTheCallerOnly)
{
    const auto good = encode(sampleRecord("x"));
    // The netlist starts after the header and the assigner section, whose length is the word at
    // 84.
    const auto netlist = 92 + get32(good, 84);

    auto badCrc = good;
    badCrc.back() ^= 1;
    auto badMarker = good;
    // Past the 12-byte netlist header and four rows is the first entry's marker, which may be only
    // 0 or 1. The CRC is then fixed so that the marker is what fails.
    put32(badMarker, netlist + 12 + 24 * 4, 2);
    fixCrc(badMarker);
    auto badLink = good;
    put32(badLink, netlist + 12 + 24 * 1, 4); // item 0 leads to entry 4 of 3
    fixCrc(badLink);

    const auto before = chunkOf();

    for (const auto* bytes : {&badCrc, &badMarker, &badLink})
    {
        // Nothing may stay pending after a refusal, or the execBuf call two lines on would apply
        // it.
        EXPECT_FALSE(patch->setBuf(toBlock(*bytes)));
        EXPECT_FALSE(patch->hasPendingChunk());
        EXPECT_TRUE(patch->execBuf(&assignments));
    }

    EXPECT_TRUE(shown.isEmpty()) << "no dialog from a call that may run on the host's thread";
    EXPECT_EQ(chunkOf(), before);
}

TEST_F(PatchTest, ChunkTheGraphRefusesIsDroppedNotRetried)
{
    ASSERT_TRUE(patch->setBuf(toBlock(encode(sampleRecord("refused")))));
    const auto before = graph->floorSize();
    // The chunk itself is valid and already pending, so the failure comes only when it is applied.
    graph->failImport = true;

    EXPECT_FALSE(patch->execBuf(&assignments));
    EXPECT_FALSE(patch->hasPendingChunk());
    // The pending name goes with the dropped chunk, and the old one is reported again.
    EXPECT_EQ(patch->getName(), "No Name");
    EXPECT_EQ(graph->floorSize(), before);
    // The assignments must not be read for a floor that was not loaded, or they would belong to a
    // different patch.
    EXPECT_EQ(assignments.reads, 0);
    // The graph would still refuse an import. The call succeeds because the chunk was dropped and
    // nothing is left to try.
    EXPECT_TRUE(patch->execBuf(&assignments)) << "the failure does not repeat";
}

TEST_F(PatchTest, PrepareSizesTheNetworkUnderThePatchLock)
{
    patch->prepare(512, 48000.0);
    EXPECT_EQ(graph->preparedBlockSize, 512);
}

TEST_F(PatchTest, DeletingAmpModelsKeepsOneInTheFloor)
{
    graph->insertComponent(0, 0, graph->makeComponent(1, "Amp"));
    // The floor has to keep one amp model, so deleting the last one only takes out its components.
    ASSERT_TRUE(patch->floorDeleteFx(0));
    EXPECT_EQ(graph->floorSize(), 1) << "the only amp model is emptied, not removed";
    EXPECT_EQ(graph->componentCount(0), 0);

    ASSERT_TRUE(patch->floorInsertFx(0, graph->makeEffect("Drive")));
    EXPECT_EQ(patch->floorGetCurrentAmpMdl(), 1) << "an insert before the current amp model moves its index";
    // The floor is now Drive, the first amp model and a second one. Inserting behind the current
    // amp model leaves its index at 1.
    ASSERT_TRUE(patch->floorInsertFx(2, graph->makeAmpModel()));
    EXPECT_EQ(patch->floorGetCurrentAmpMdl(), 1);

    // Removes the current amp model. The second one moves down from index 2 to 1, so the index
    // stays the same while the item behind it changes.
    ASSERT_TRUE(patch->floorDeleteFx(1));
    EXPECT_EQ(graph->floorSize(), 2);
    EXPECT_EQ(patch->floorGetCurrentAmpMdl(), 1) << "the other amp model becomes current";
    EXPECT_TRUE(graph->floorAt(1)->selected);
    EXPECT_EQ(patch->floorGetCurrent(), 1);

    // With two items, index 2 is one past the end.
    EXPECT_FALSE(patch->floorDeleteFx(2));
    EXPECT_FALSE(patch->floorDeleteFx(-1));
    EXPECT_EQ(graph->editsWhileOpen, 0);
}

TEST_F(PatchTest, MovingKeepsTheCurrentAmpModel)
{
    ASSERT_TRUE(patch->floorInsertFx(1, graph->makeEffect("Drive")));
    ASSERT_TRUE(patch->floorInsertFx(2, graph->makeEffect("Delay")));
    // Kept as a pointer to show that the item itself moves and is not rebuilt.
    auto* amp = graph->floorItem(0);

    // The first argument is the gap to move to, counted before the item is taken out, and the
    // second is the item. Moving item 0 to gap 3 of three items gives index 2.
    ASSERT_TRUE(patch->floorMoveFx(3, 0));
    EXPECT_EQ(graph->floorItem(2), amp);
    EXPECT_EQ(patch->floorGetCurrentAmpMdl(), 2);
    EXPECT_EQ(patch->floorGetCurrent(), 3);
    // The move wires the floor as a plain series again in its new order.
    EXPECT_EQ(links(), (std::vector<std::array<int, 4>>{{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {out, 0, 0, 0}}));

    patch->floorSetCurrent(0, true);
    EXPECT_EQ(patch->floorGetCurrentAmpMdl(), 2) << "an effect cannot become the current amp model";
    patch->floorSetCurrent(2, true);
    EXPECT_EQ(patch->floorGetCurrent(), 2);
}

TEST_F(PatchTest, JoinsRunFromLowerToHigherEntries)
{
    using Links = std::vector<std::array<int, 4>>;
    // The wiring that loadThreeEffects builds, and the expected result of every refused join.
    const Links series{{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {out, 0, 0, 0}};

    struct Case
    {
        const char* name;
        // Two ends of three numbers each: entry, jack and side, where 1 is an input and 2 an
        // output. {1, 0, 2, 3, 0, 1} joins output 0 of A to input 0 of C. A's wire to B is
        // replaced and B's wire to C is cleared, because an input takes only one wire.
        JointInf joint;
        bool allowed;
        // The four rows after the join. In the input to input case the wire from A to B's input
        // moves to in-jack 1 of C, so row 1 becomes {3, 1, 0, 0} while B keeps its own wire to C.
        Links after;
    } const cases[] = {
        {"output to a later input replaces both old wires",
         {1, 0, 2, 3, 0, 1},
         true,
         {{1, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}, {out, 0, 0, 0}}},
        {"output to an earlier input", {2, 0, 2, 1, 0, 1}, false, series},
        {"input to an earlier output",
         {3, 1, 1, 1, 1, 2},
         true,
         {{1, 0, 0, 0}, {2, 0, 3, 1}, {3, 0, 0, 0}, {out, 0, 0, 0}}},
        {"a fed input gets its new wire only",
         {3, 0, 1, 1, 0, 2},
         true,
         {{1, 0, 0, 0}, {3, 0, 0, 0}, {0, 0, 0, 0}, {out, 0, 0, 0}}},
        {"input to a later output", {1, 0, 1, 3, 0, 2}, false, series},
        {"input to input moves the feeding wire",
         {2, 0, 1, 3, 1, 1},
         true,
         {{1, 0, 0, 0}, {3, 1, 0, 0}, {3, 0, 0, 0}, {out, 0, 0, 0}}},
        {"a wire from the floor's input is not moved", {1, 0, 1, 2, 1, 1}, false, series},
        {"output to output takes over the target",
         {2, 0, 2, 1, 1, 2},
         true,
         {{1, 0, 0, 0}, {2, 0, 3, 0}, {0, 0, 0, 0}, {out, 0, 0, 0}}},
        {"output to output from the floor's input", {0, 0, 2, 0, 0, 2}, false, series},
        {"a jack to itself", {2, 0, 2, 2, 0, 2}, false, series},
        {"an entry beyond the floor", {1, 0, 2, 7, 0, 1}, false, series},
        {"a jack other than 0 and 1", {1, 2, 2, 2, 0, 1}, false, series},
    };

    for (const auto& c : cases)
    {
        // Loaded afresh for each case, as the one before may have changed the wires.
        loadThreeEffects();
        ASSERT_EQ(links(), series);

        // With true the call only reports whether the join is allowed. It runs before the real
        // join so that a change made by the check would show.
        EXPECT_EQ(patch->floorJoint(&c.joint, true), c.allowed) << c.name;
        EXPECT_EQ(links(), series) << "a check changes nothing: " << c.name;
        EXPECT_EQ(patch->floorJoint(&c.joint, false), c.allowed) << c.name;
        EXPECT_EQ(links(), c.after) << c.name;
    }

    EXPECT_FALSE(patch->floorJoint(nullptr, true));
    EXPECT_EQ(graph->editsWhileOpen, 0);
}

TEST_F(PatchTest, WiresAreFoundFromEitherEnd)
{
    loadThreeEffects();

    // Item B's input: the wire that feeds it is A's output 0.
    const JointInf atInput{0, 0, 0, 2, 0, 1, false};
    ASSERT_TRUE(patch->floorUpDownJoint(&atInput));
    // Route 1 is the downward one, which the flag false asked for.
    EXPECT_EQ(graph->getRow(1).shieldRoute[0], 1);
    EXPECT_FALSE(patch->floorIsShieldUpward(&atInput));

    // The same wire seen from A's output. Setting it from this end must show when it is read from
    // B's input.
    JointInf atOutput{0, 0, 0, 1, 0, 2, true};
    ASSERT_TRUE(patch->floorUpDownJoint(&atOutput));
    EXPECT_TRUE(patch->floorIsShieldUpward(&atInput));

    ASSERT_TRUE(patch->floorDelJoint(&atInput));
    EXPECT_EQ(graph->getRow(1).nextEntry[0], 0);
    const JointInf unfed{0, 0, 0, 2, 0, 1, false};
    EXPECT_TRUE(patch->floorDelJoint(&unfed)) << "nothing feeds it any more: nothing to remove";
    // Only the wire into B was removed; B's own wire to C stays.
    EXPECT_EQ(graph->getRow(2).nextEntry[0], 3);
    EXPECT_FALSE(patch->floorDelJoint(nullptr));
}

TEST_F(PatchTest, AmpModelContentKeepsItsOrder)
{
    // Set in reverse order on purpose: the amp model must sort its parts by kind and not by time
    // of arrival.
    patch->setCurrent(Patch::microphoneFlag, graph->makeComponent(3, "Mic"));
    patch->setCurrent(Patch::cabinetFlag, graph->makeComponent(2, "Cab"));
    patch->setCurrent(Patch::amplifierFlag, graph->makeComponent(1, "Amp"));
    // A second cabinet takes the place of the first, so the count stays at three.
    patch->setCurrent(Patch::cabinetFlag, graph->makeComponent(2, "Cab2"));

    ASSERT_EQ(graph->componentCount(0), 3);
    EXPECT_EQ(graph->componentKind(0, 0), 1);
    EXPECT_EQ(graph->componentKind(0, 1), 2);
    EXPECT_EQ(graph->componentKind(0, 2), 3);
    auto* cab = patch->getCurrent(Patch::cabinetFlag);
    ASSERT_NE(cab, nullptr);
    EXPECT_EQ(FakePatchGraph::componentOf(cab)->record.getTypeName(), "Cab2");
    // The two lookups are inverse: index 0 with the cabinet flag gives the component, and the
    // component gives index 0.
    EXPECT_EQ(patch->asgnIdxToLib(0, Patch::cabinetFlag), cab);
    EXPECT_EQ(patch->asgnLibToIdx(cab), 0);
    EXPECT_EQ(patch->getCurrent(3), nullptr) << "not a single content flag";

    // Takes several flags joined with OR, unlike getCurrent, which answers null unless it gets a
    // single one.
    EXPECT_TRUE(patch->deleteCurrent(Patch::amplifierFlag | Patch::microphoneFlag));
    EXPECT_EQ(graph->componentCount(0), 1);
    EXPECT_EQ(patch->getCurrent(Patch::amplifierFlag), nullptr);

    // The chunk writes a component the amp model lacks as an all-zero record.
    PatchRecord record;
    const auto bytes = chunkOf();
    ASSERT_TRUE(PatchChunk::decode(bytes.data(), bytes.size(), record));
    ASSERT_EQ(record.items.size(), 1u);
    EXPECT_FALSE(record.items[0].amplifier.has_value());
    EXPECT_EQ(record.items[0].cabinet->getTypeName(), "Cab2");
}

TEST_F(PatchTest, SnapshotsReportANewPatchOnce)
{
    FxChain first, second;
    ASSERT_TRUE(patch->copyFloor(first));
    // The first copy after a new patch carries the news and uses it up, so the second copy of the
    // same floor reports no change.
    EXPECT_TRUE(first.getPatchChanged());
    ASSERT_TRUE(patch->copyFloor(second));
    EXPECT_FALSE(second.getPatchChanged());
    EXPECT_TRUE(first.chainEquals(second));

    FxChain full;
    ASSERT_TRUE(patch->copyChain(full));
    // copyChain keeps its own mark, so the copies made by copyFloor did not use it up.
    EXPECT_TRUE(full.getPatchChanged()) << "each copy has its own news";

    // An edit is not a new patch. The chains differ afterwards, since the first snapshot still
    // holds the floor as it was.
    ASSERT_TRUE(patch->floorInsertFx(1, graph->makeEffect("Drive")));
    ASSERT_TRUE(patch->copyFloor(second));
    EXPECT_FALSE(first.chainEquals(second));
    EXPECT_EQ(second.size(), 2);
    EXPECT_EQ(second[2], nullptr);
    // Index 0 is the amp model, entry 1, whose wire now leads to the new effect at entry 2.
    EXPECT_EQ(second.initialStateOf(0)->getRouting().nextEntry[0], 2);

    loadThreeEffects();
    ASSERT_TRUE(patch->copyFloor(second));
    // Loading a chunk sets the mark again, even for a snapshot object that was used before.
    EXPECT_TRUE(second.getPatchChanged());
}
