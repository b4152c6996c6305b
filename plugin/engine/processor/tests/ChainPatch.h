#pragma once

// Patches of named modules in a row, every parameter at its default, loaded
// into a processor: for the processor's tests and for the plug-in benchmark,
// which must not link the test framework.
#include "graph/TypeLib.h"
#include "patch/PatchChunk.h"
#include "processor/DspMain.h"

#include <algorithm>
#include <vector>

namespace ChainPatch
{
// The record of one item of this type with every parameter at its default.
inline EffectRecord defaultRecord(const juce::String& type, ItemOwner* owner)
{
    TypeLib lib(type, owner, true, false);
    float values[EffectRecord::numValues] = {};
    const int count = std::min(lib.getPrmNum(), EffectRecord::numValues);
    for (int i = 0; i < count; ++i)
        values[i] = lib.getDefaultValue(i);
    return EffectRecord::make(type, values, count);
}

// A patch of these items in a row from the input to the output, a type name
// each; "AmpMdl" is an amp model of GtrAmp_01, Cab_01 and Mic_01.
inline PatchRecord chainRecord(const std::vector<juce::String>& types, ItemOwner* owner, const juce::String& name)
{
    PatchRecord record = PatchRecord::makeEmpty();
    record.name = name;
    record.items.clear();
    for (const auto& type : types)
        record.items.push_back(type == "AmpMdl" ? FloorItem::makeAmpModel(defaultRecord("GtrAmp_01", owner),
                                                                          defaultRecord("Cab_01", owner),
                                                                          defaultRecord("Mic_01", owner))
                                                : FloorItem::makeEffect(defaultRecord(type, owner)));
    const int count = static_cast<int>(types.size());
    record.rows.assign(static_cast<size_t>(count) + 1, RoutingRow());
    for (int e = 0; e <= count; ++e)
        record.rows[static_cast<size_t>(e)].nextEntry[0] = e < count ? e + 1 : RoutingRow::outputEntry;
    return record;
}

// Makes the record the processor's current patch, the way a host's chunk
// arrives; false where any step failed.
inline bool load(DspMain& dsp, const PatchRecord& record)
{
    juce::MemoryBlock chunk;
    Patch* patch = dsp.getCurrentPatch();
    return PatchChunk::encode(record, chunk) && patch != nullptr && patch->setBuf(chunk) &&
           patch->execBuf(dsp.getAssigner());
}

// The current patch becomes drive -> amp model (amplifier, cabinet,
// microphone), every parameter at its default.
inline bool loadDriveAmp(DspMain& dsp)
{
    return load(dsp, chainRecord({"Drive_01", "AmpMdl"}, dsp.getController(), "Drive Amp"));
}
} // namespace ChainPatch
