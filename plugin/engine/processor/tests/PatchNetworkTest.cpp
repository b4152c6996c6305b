/*
 * Encodes a hand-built patch record, loads the chunk into the current patch of an initialised
 * DspMain, has that patch write itself out again and decodes the result for comparison. Both
 * setBuf and execBuf have to succeed before getBuf is asked for the new chunk.
 */
#include "ProcessorTestSupport.h"

#include "NetListPatchGraph.h"
#include "patch/PatchChunk.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace
{
EffectRecord recordOf(const juce::String& type, float first)
{
    // These are fractions a float holds exactly, as are the first values passed in below, so
    // records can be compared for equality without a tolerance.
    const float values[] = {first, 0.25f, 0.75f};
    return EffectRecord::make(type, values, 3);
}

// A patch's round trip through the real signal graph keeps every record,
// those of modules this installation lacks included, byte for byte.
TEST(PatchNetwork, ChunkRoundTripKeepsEveryRecord)
{
    DspMain dsp;
    ASSERT_TRUE(dsp._initIfNot());

    PatchRecord record = PatchRecord::makeEmpty();
    record.name = "Round Trip";
    record.patchLevel = 0.5f;
    record.items.clear();
    record.items.push_back(FloorItem::makeEffect(recordOf("Drive_01", 0.5f)));
    record.items.push_back(FloorItem::makeEffect(recordOf("NoSuchEffect", 0.125f)));
    // The missing cabinet sits between two other parts, so its absence must not cost the item its
    // amplifier or microphone record.
    record.items.push_back(FloorItem::makeAmpModel(recordOf("GtrAmp_01", 0.5f), recordOf("NoSuchCabinet", 0.375f),
                                                   recordOf("Mic_01", 0.5f)));
    record.rows.assign(4, RoutingRow());
    // The rows form one chain, 0 to 1 to 2 to 3, and row 3 ends it at the output entry.
    record.rows[0].nextEntry[0] = 1;
    record.rows[1].nextEntry[0] = 2;
    record.rows[2].nextEntry[0] = 3;
    record.rows[2].shieldRoute[0] = 1;
    record.rows[3].nextEntry[0] = RoutingRow::outputEntry;

    juce::MemoryBlock chunk;
    ASSERT_TRUE(PatchChunk::encode(record, chunk));
    Patch* patch = dsp.getCurrentPatch();
    ASSERT_TRUE(patch->setBuf(chunk));
    ASSERT_TRUE(patch->execBuf(dsp.getAssigner()));

    juce::MemoryBlock written;
    ASSERT_TRUE(patch->getBuf(written, dsp.getAssigner()));
    PatchRecord back;
    ASSERT_TRUE(PatchChunk::decode(written.getData(), written.getSize(), back));
    EXPECT_EQ(back.name, record.name);
    // Has to be an ASSERT: the loop indexes back.items by the size of record.items and would read
    // past the end of a shorter list.
    ASSERT_EQ(back.items.size(), record.items.size());
    for (size_t i = 0; i < record.items.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& a = record.items[i];
        const auto& b = back.items[i];
        EXPECT_EQ(b.kind, a.kind);
        if (a.kind == FloorItem::Kind::effect)
            EXPECT_EQ(b.effect, a.effect);
        else
        {
            EXPECT_EQ(b.amplifier, a.amplifier);
            EXPECT_EQ(b.cabinet, a.cabinet);
            EXPECT_EQ(b.microphone, a.microphone);
        }
    }
    EXPECT_EQ(back.rows, record.rows);
}
} // namespace
