/*
 * Tests how NetList keeps its floor order and its wiring together while items are inserted,
 * deleted, moved, linked and imported. Order and routing are turned into short strings, so a table
 * row can state the whole expected graph. Positions count from 0, while routing entries count from
 * 1: entry 0 is the graph input, entry 101 the graph output, and a next entry of 0 means
 * unconnected. The fixture also counts live FakeItems, so a reference the graph fails to release
 * shows up when the test ends.
 */
#include "GraphTestSupport.h"
#include "graph/NetList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using GraphTest::FakeItem;

namespace
{
// "A B C" in floor order.
std::string orderOf(const NetList& graph)
{
    std::string text;
    for (int pos = 0; pos < graph.efx_size(); ++pos)
        text += (pos > 0 ? " " : "") + graph.at(pos)->getKey().toStdString();
    return text;
}

// Each row as "entry>next.inJack", jack 1 appended with "," when connected.
std::string routingOf(const NetList& graph)
{
    std::string text;
    // Runs up to and including efx_size(), since row 0 is the graph input and the item at position
    // p has row p + 1. With S, A and B on the floor, "1>2.0,3.1" says that S feeds in-jack 0 of A
    // from its jack 0 and in-jack 1 of B from its jack 1.
    for (int entry = 0; entry <= graph.efx_size(); ++entry)
    {
        text += (entry > 0 ? " " : "") + std::to_string(entry) + ">" +
                std::to_string(graph.get_next_efx_num(entry, 0)) + "." +
                std::to_string(graph.get_next_InJack_num(entry, 0));
        // Jack 0 is printed even when unconnected, as "1>0.0"; jack 1 appears only with a target,
        // which keeps the usual rows short.
        if (graph.get_next_efx_num(entry, 1) != 0)
            text += "," + std::to_string(graph.get_next_efx_num(entry, 1)) + "." +
                    std::to_string(graph.get_next_InJack_num(entry, 1));
    }
    return text;
}

// Fixture with a fresh graph per test. A test that keeps a reference of its own has to release it
// before it ends, because TearDown expects no FakeItem to be alive once the graph is gone.
class NetListEdit : public ::testing::Test
{
protected:
    // The counter is static and shared by the tests, so a leak in one must not fail the next.
    void SetUp() override { FakeItem::live = 0; }
    void TearDown() override
    {
        graph->efx_clear(true);
        graph.reset();
        EXPECT_EQ(FakeItem::live, 0) << "every item the graph held is released";
    }

    FakeItem* item(const char* name, FakeItem::Shape shape = {}) { return new FakeItem(name, shape); }
    // Appends A, B, C, ... wired in a chain.
    void fill(int n)
    {
        static const char* const names[] = {"A", "B", "C", "D", "E"};
        // Inserting at efx_size() appends. There are five names, so n must not exceed 5.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(graph->efx_insert(graph->efx_size(), item(names[i]), true));
    }

    std::unique_ptr<NetList> graph = std::make_unique<NetList>(nullptr);
};

// An empty graph still has its row 0, which leads straight to the output, and at(0) gives null
// because no item is there.
TEST_F(NetListEdit, NewGraphWiresInputToOutput)
{
    EXPECT_EQ(graph->efx_size(), 0);
    EXPECT_EQ(routingOf(*graph), "0>101.0");
    EXPECT_EQ(graph->get_num_of_OutJack(0), 1);
    EXPECT_EQ(graph->at(0), nullptr);
    EXPECT_EQ(graph->getKey(), "AmpMdl");
}

// One row of the editing table: the graph to start from, the edit, and the return value, order and
// routing expected afterwards.
struct EditCase
{
    const char* name;
    int items; // A, B, C, ... appended first
    std::function<bool(NetList&, NetListEdit&)> edit;
    bool result;
    const char* order;
    const char* routing;
};

TEST_F(NetListEdit, EditingSequences)
{
    FakeItem::Shape twoJacks;
    twoJacks.outJacks = 2;
    // efx_move takes the target first, then the source. The target is a gap counted before the
    // item is taken out: efx_move(2, 0) on A B C puts A in front of C, giving B A C, and
    // efx_move(3, 0) puts it behind the last item. In the cases without links of their own, the
    // chain is expected to follow the new order.
    const EditCase cases[] = {
        {"insert into the empty graph", 0,
         [](NetList& g, NetListEdit&) { return g.efx_insert(0, new FakeItem("A"), true); }, true, "A", "0>1.0 1>101.0"},
        {"insert in front renumbers", 1,
         [](NetList& g, NetListEdit&) { return g.efx_insert(0, new FakeItem("B"), true); }, true, "B A",
         "0>1.0 1>2.0 2>101.0"},
        {"insert in the middle", 2, [](NetList& g, NetListEdit&) { return g.efx_insert(1, new FakeItem("X"), true); },
         true, "A X B", "0>1.0 1>2.0 2>3.0 3>101.0"},
        {"delete the only item rejoins", 1, [](NetList& g, NetListEdit&) { return g.efx_delete(0, true, true); }, true,
         "", "0>101.0"},
        {"delete bridges over the item", 3, [](NetList& g, NetListEdit&) { return g.efx_delete(1, true, true); }, true,
         "A C", "0>1.0 1>2.0 2>101.0"},
        {"delete cuts a feed into in-jack 1", 3,
         [](NetList& g, NetListEdit&)
         {
             // The arguments are entry, out-jack, next entry, in-jack, so this aims jack 1 of A at
             // in-jack 1 of C. efx_delete counts positions: 2 is entry 3, C. Afterwards B leads to
             // the output, and no jack 1 link may remain in A's row.
             g.efx_chain(1, 1, 3, 1);
             return g.efx_delete(2, true, true);
         },
         true, "A B", "0>1.0 1>2.0 2>101.0"},
        {"delete bridges from the last entry's row", 3,
         [](NetList& g, NetListEdit&)
         {
             // C feeds B, B feeds the output; deleting B joins C to the output.
             g.efx_chain(3, 0, 2, 0);
             g.efx_chain(2, 0, 101, 0);
             // An in-jack has one feeder, so C feeding B has already left A without a target,
             // hence "1>0.0". With B gone, C moves from entry 3 to entry 2 and takes over B's link
             // to the output.
             return g.efx_delete(1, true, true);
         },
         true, "A C", "0>1.0 1>0.0 2>101.0"},
        {"rewiring takes the input away from its old feeder", 2,
         [](NetList& g, NetListEdit&)
         {
             // In-jack 0 of B was fed by A. The input takes it over, so A's row becomes "1>0.0"
             // instead of two feeders sharing one in-jack.
             g.efx_chain(0, 0, 2, 0);
             return true;
         },
         true, "A B", "0>2.0 1>0.0 2>101.0"},
        {"a second output jack", 2,
         [twoJacks](NetList& g, NetListEdit&)
         {
             // S goes in front, so A becomes entry 2 and B entry 3; the link below therefore ends
             // at B.
             g.efx_insert(0, new FakeItem("S", twoJacks), true);
             return g.efx_chain(1, 1, 3, 1);
         },
         true, "S A B", "0>1.0 1>2.0,3.1 2>3.0 3>101.0"},
        {"move forward", 3, [](NetList& g, NetListEdit&) { return g.efx_move(2, 0); }, true, "B A C",
         "0>1.0 1>2.0 2>3.0 3>101.0"},
        {"move back", 3, [](NetList& g, NetListEdit&) { return g.efx_move(0, 2); }, true, "C A B",
         "0>1.0 1>2.0 2>3.0 3>101.0"},
        {"move to the end", 3, [](NetList& g, NetListEdit&) { return g.efx_move(3, 0); }, true, "B C A",
         "0>1.0 1>2.0 2>3.0 3>101.0"},
        {"move onto itself", 2, [](NetList& g, NetListEdit&) { return g.efx_move(1, 1); }, true, "A B",
         "0>1.0 1>2.0 2>101.0"},
        {"unlink a jack", 2, [](NetList& g, NetListEdit&) { return g.efx_deleteChain(1, 0); }, true, "A B",
         "0>1.0 1>0.0 2>101.0"},
        {"clear", 3,
         [](NetList& g, NetListEdit&)
         {
             g.efx_clear(true);
             return true;
         },
         true, "", "0>101.0"},
    };
    for (const auto& c : cases)
    {
        // The cases share one graph, so each starts by emptying it; the expected strings would
        // otherwise depend on the order of the table.
        graph->efx_clear(true);
        fill(c.items);
        EXPECT_EQ(c.edit(*graph, *this), c.result) << c.name;
        EXPECT_EQ(orderOf(*graph), c.order) << c.name;
        EXPECT_EQ(routingOf(*graph), c.routing) << c.name;
    }
}

TEST_F(NetListEdit, InvalidPositionsAndLinksChangeNothing)
{
    fill(2);
    const std::string routing = routingOf(*graph);
    FakeItem* spare = item("X");
    // The test's own reference keeps the item alive through the refused inserts. The count must
    // still be 1 after them, which shows that a refused insert keeps no reference.
    spare->retain();
    // With two items the entries are 0 to 2, so 3 is the first missing one. Insert and move accept
    // position 2 as the end and first refuse 3, while delete already refuses 2. Jacks are 0 and 1,
    // except that the input has only jack 0.
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"insert at -1", [&] { return graph->efx_insert(-1, spare, true); }},
        {"insert at -2", [&] { return graph->efx_insert(-2, spare, true); }},
        {"insert past the end", [&] { return graph->efx_insert(3, spare, true); }},
        {"insert null", [&] { return graph->efx_insert(0, nullptr, true); }},
        {"insert the graph into itself", [&] { return graph->efx_insert(0, graph.get(), true); }},
        {"delete at -2", [&] { return graph->efx_delete(-2, true, true); }},
        {"delete past the end", [&] { return graph->efx_delete(2, true, true); }},
        {"move from -3", [&] { return graph->efx_move(0, -3); }},
        {"move to -2", [&] { return graph->efx_move(-2, 0); }},
        {"move past the end", [&] { return graph->efx_move(3, 0); }},
        {"move from past the end", [&] { return graph->efx_move(0, 5); }},
        {"chain from a missing entry", [&] { return graph->efx_chain(3, 0, 101, 0); }},
        {"chain from a negative entry", [&] { return graph->efx_chain(-1, 0, 1, 0); }},
        {"chain into a missing entry", [&] { return graph->efx_chain(1, 0, 7, 0); }},
        {"chain into the input", [&] { return graph->efx_chain(1, 0, -4, 0); }},
        {"chain from jack 2", [&] { return graph->efx_chain(1, 2, 2, 0); }},
        {"chain into jack -1", [&] { return graph->efx_chain(1, 0, 2, -1); }},
        {"chain from the input's jack 1", [&] { return graph->efx_chain(0, 1, 2, 0); }},
        {"unlink a missing entry", [&] { return graph->efx_deleteChain(5, 0); }},
    };
    // Order and routing are compared after each call, not just at the end, so a half-done edit is
    // reported under the name of its case.
    for (const auto& [name, edit] : cases)
    {
        EXPECT_FALSE(edit()) << name;
        EXPECT_EQ(routingOf(*graph), routing) << name;
        EXPECT_EQ(orderOf(*graph), "A B") << name;
    }
    EXPECT_EQ(spare->getReferenceCount(), 1);
    spare->release();
}

// Items take entries 1 to 100, which leaves 101 for the output. The extra insert uses position 0,
// valid in itself, so only the full graph can be the reason for the refusal.
TEST_F(NetListEdit, TheHundredAndFirstInsertIsRefused)
{
    for (int i = 0; i < NetList::maxItems; ++i)
        ASSERT_TRUE(graph->efx_insert(i, item("A"), false)) << i;
    FakeItem* extra = item("X");
    EXPECT_FALSE(graph->efx_insert(0, extra, true));
    EXPECT_EQ(graph->efx_size(), 100);
    EXPECT_EQ(graph->get_next_efx_num(100, 0), 101);
    // The graph did not take the item, so it is still the test's to dispose of; TearDown would
    // count it otherwise.
    extra->release();
}

// Follows the reference counts through a move and both kinds of delete. After the move the order
// is B A, so b is the former second item and a the one left for the last delete.
TEST_F(NetListEdit, ReferencesFollowTheItems)
{
    fill(2);
    auto* a = graph->at(0);
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_TRUE(graph->efx_move(2, 0));
    EXPECT_EQ(a->getReferenceCount(), 1) << "a move keeps the graph's one reference";

    // Deleting without release hands the graph's reference to the caller.
    auto* b = graph->at(0);
    EXPECT_TRUE(graph->efx_delete(0, false, true));
    EXPECT_EQ(FakeItem::live, 2);
    // Drops the reference the graph handed over. It was the last one, so the item is deleted and
    // the live count falls to 1.
    EXPECT_EQ(b->release(), 0);
    EXPECT_EQ(FakeItem::live, 1);

    EXPECT_TRUE(graph->efx_delete(0, true, true));
    EXPECT_EQ(FakeItem::live, 0);
    // a serves only as an address here, since the item is already deleted. The graph is empty, so
    // the answer is 0 + 1.
    EXPECT_EQ(graph->efx_search(a), 1) << "not found: count + 1";
}

// The live count covers only the two FakeItems inside the model, not the model itself. Deleting
// the model must release both, or the count stays at 2.
TEST_F(NetListEdit, DeletingANestedGraphClearsIt)
{
    auto* model = new NetList(nullptr);
    model->setKind(NetListItem::kindAmpModel);
    model->efx_insert(0, item("Amp"), true);
    model->efx_insert(1, item("Cab"), true);
    ASSERT_TRUE(graph->efx_insert(0, model, true));
    EXPECT_EQ(FakeItem::live, 2);
    EXPECT_TRUE(graph->efx_delete(0, true, true));
    EXPECT_EQ(FakeItem::live, 0);
}

// Import takes the links from nextEntries and nextInJacks of each element. Element 0 stands for
// the graph input: its links become row 0, but it does not become an item.
TEST_F(NetListEdit, ImportTreatsInvalidLinksAsUnconnected)
{
    struct Link
    {
        int next[2];   // per output jack
        int inJack[2]; // per output jack
    };
    auto make = [](const char* name, Link link)
    {
        auto* it = new FakeItem(name);
        for (int j = 0; j < 2; ++j)
        {
            it->nextEntries[j] = link.next[j];
            it->nextInJacks[j] = link.inJack[j];
        }
        return it;
    };
    // Lives on the stack and is not handed to the graph; it is destroyed at the end of the test
    // body, before TearDown counts.
    FakeItem input("input");
    input.nextEntries[0] = 1;
    input.nextEntries[1] = 3; // the input has one jack
    juce::Array<NetListItem*> list;
    list.add(&input);
    list.add(make("A", {{2, 0}, {0, 0}}));
    list.add(make("B", {{-7, 3}, {0, 9}}));    // negative entry; in-jack 9
    list.add(make("C", {{200, 101}, {0, 0}})); // entry 200; jack 1 to the output
    graph->efx_import_all(list);
    EXPECT_EQ(orderOf(*graph), "A B C");
    // Only the bad links are dropped: both of B's jacks end up unconnected, while C loses entry
    // 200 on jack 0 but keeps its jack 1 link to the output, printed as "3>0.0,101.0".
    EXPECT_EQ(routingOf(*graph), "0>1.0 1>2.0 2>0.0 3>0.0,101.0");

    // An element that cannot be inserted is left out; links to it count as
    // unconnected and the others keep their targets.
    juce::Array<NetListItem*> gappy;
    gappy.add(&input);
    // Links name list positions. Jack 0 aims at element 3, C, which becomes entry 2 because the
    // null element is skipped, so the row reads "1>2.0"; jack 1 aims at the null element and is
    // dropped.
    gappy.add(make("A", {{3, 2}, {0, 0}}));
    gappy.add(nullptr);
    gappy.add(make("C", {{101, 0}, {0, 0}}));
    graph->efx_import_all(gappy);
    EXPECT_EQ(orderOf(*graph), "A C");
    EXPECT_EQ(routingOf(*graph), "0>1.0 1>2.0 2>101.0");
}

TEST_F(NetListEdit, NarrowPairsAndShieldRoutes)
{
    fill(3);
    graph->efx_chain(0, 0, 2, 0); // the input skips A
    // Only entry 2 is narrow: B feeds C, the item right behind it. The input jumps over A, A lost
    // its target when the input took over B, and C leads to the output.
    const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& [entry, narrow] : cases)
        EXPECT_EQ(graph->is_narrow(entry), narrow) << entry;

    graph->efx_setShieldRoute(2, 0, NetList::routeAbove);
    EXPECT_EQ(graph->efx_get_next_shield_route(2, 0), 0);
    graph->efx_setShieldRoute(2, 0, NetList::routeBelow);
    EXPECT_EQ(graph->efx_get_next_shield_route(2, 0), 1);
    graph->efx_setShieldRoute(9, 0, NetList::routeBelow); // ignored
    // Jack 5 does not exist; like the missing entry above, it is passed over without an error.
    graph->efx_setShieldRoute(2, 5, NetList::routeBelow);

    int fromEntry = -1, fromJack = -1;
    EXPECT_TRUE(graph->efx_search_previous_jack(3, 0, fromEntry, fromJack));
    EXPECT_EQ(fromEntry, 2);
    EXPECT_EQ(fromJack, 0);
    // A has no feeder, since the input was rewired to B, so the search fails.
    EXPECT_FALSE(graph->efx_search_previous_jack(1, 0, fromEntry, fromJack));
}

TEST_F(NetListEdit, CountQueriesOfTheEnds)
{
    fill(1);
    // Expected answers for a graph with one item, with -1 for whatever an entry does not have. The
    // input has no in-signals, the output (101) no out-signals and only in-jack 0, and entries 2
    // and -3 do not exist. Entry 1 repeats the FakeShape defaults.
    const struct
    {
        int entry;
        int inSig, outSig, outJacks, startOut0, startOut1, startIn0, startIn1;
    } cases[] = {
        {0, -1, 2, 1, 0, -1, -1, -1},     {1, 2, 2, 1, 0, 2, 0, 2},        {2, -1, -1, -1, -1, -1, -1, -1},
        {-3, -1, -1, -1, -1, -1, -1, -1}, {101, 2, -1, -1, -1, -1, 0, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(graph->get_num_of_InSig(c.entry, 0), c.inSig) << c.entry;
        EXPECT_EQ(graph->get_num_of_OutSig(c.entry, 0), c.outSig) << c.entry;
        EXPECT_EQ(graph->get_num_of_OutJack(c.entry), c.outJacks) << c.entry;
        EXPECT_EQ(graph->get_start_num_OutSig(c.entry, 0), c.startOut0) << c.entry;
        EXPECT_EQ(graph->get_start_num_OutSig(c.entry, 1), c.startOut1) << c.entry;
        EXPECT_EQ(graph->get_start_num_InSig(c.entry, 0), c.startIn0) << c.entry;
        EXPECT_EQ(graph->get_start_num_InSig(c.entry, 1), c.startIn1) << c.entry;
    }
    // Both results are 3 times the entry that is fed: the input feeds entry 1, giving 3, and the
    // item feeds entry 101, giving 303.
    EXPECT_EQ(graph->get_next_sigmdl(0, 0), 3);
    EXPECT_EQ(graph->get_next_sigmdl(1, 0), 303);
}

TEST_F(NetListEdit, CopiesRoutingForTheEditor)
{
    // Installs itself for its lifetime, so it has to exist before the copy asks for drawables.
    GraphTest::RecordingFactory factory;
    struct Sink : FxChainSink
    {
        void addItemAndState(ItemUI* ui, NetListItem& it) override
        {
            items.push_back(it.getKey().toStdString());
            // The cast holds because RecordingFactory creates nothing but RecordingUI objects.
            narrow.push_back(static_cast<GraphTest::RecordingUI*>(ui)->narrow);
        }
        void setInputLink(int next, int inJack, int shield) override { input = {next, inJack, shield}; }
        std::vector<std::string> items;
        std::vector<bool> narrow;
        std::vector<int> input;
    } sink;
    fill(2);
    graph->efx_setShieldRoute(0, 0, NetList::routeBelow);
    EXPECT_TRUE(graph->efx_copy_one_level(sink));
    EXPECT_EQ(sink.items, (std::vector<std::string>{"A", "B"}));
    // A feeds its neighbour B and is narrow; B leads to the output and is not.
    EXPECT_EQ(sink.narrow, (std::vector<bool>{true, false}));
    // Next entry 1, in-jack 0, and 1 as the value of routeBelow.
    EXPECT_EQ(sink.input, (std::vector<int>{1, 0, 1}));
    // The copy also writes the routing into the items' own link fields, the ones efx_import_all
    // reads.
    EXPECT_EQ(graph->at(0)->nextEntries[0], 2);
    EXPECT_EQ(graph->at(1)->nextEntries[0], 101);
}
} // namespace
