#pragma once

#include "dsp/BlockRamp.h"
#include "module/K_FadeFrame.h"
#include "module/ModulePolicy.h"
#include "module/edit.h"

#include <cstdint>
#include <cstring>

// How a parameter of a modulation, pitch, delay or reverb module offers
// itself in its properties record (Float: step 0.01 or the row's step).
using FxProps = ParamProps;

using FxText = void (*)(float value, char* text);

// One row of such a module's parameter table.
struct FxParam
{
    const char* name;
    const char* label;
    FxProps props;
    float defaultValue;
    int positions = 0;       // selectors
    float step = 0.01f;      // float-step parameters
    FxText text = nullptr;   // the text of a value; null: "on"/"off" for switches, else value x 10
    FxText textOf = nullptr; // the engine's text, where it differs from `text`
};

constexpr RowOffer rowOffer(const FxParam& row) { return RowOffer{row.props, row.positions, row.step}; }

// A module's identity: what the module frame needs, its signal counts and
// its parameter table.
struct FxInfo
{
    ModuleInfo module;
    const FxParam* params;
    int signalsIn;
    int signalsOut;
};

// Builds the module frame's ParamSpec rows from an FxParam table at compile time.
template <std::size_t N> struct FxParamTable
{
    constexpr explicit FxParamTable(const FxParam (&rows)[N])
        : params(rows)
        , specs{}
    {
        for (std::size_t i = 0; i < N; ++i)
            specs[i] = ParamSpec{rows[i].name, rows[i].label, rows[i].defaultValue, nullptr};
    }

    const FxParam* params;
    ParamSpec specs[N];
};

// Identity of a module with 16 programs; the table must outlive the module.
template <std::size_t N>
constexpr FxInfo makeFxInfo(const char* name, VstInt32 uniqueId, const FxParamTable<N>& table, int vstInputs,
                            int vstOutputs, int signalsIn, int signalsOut)
{
    return FxInfo{ModuleInfo{name, uniqueId, vstInputs, vstOutputs, 16, table.specs, static_cast<int>(N)}, table.params,
                  signalsIn, signalsOut};
}

constexpr FxParam fxOnOff() { return FxParam{"On/Off", "", FxProps::Switch, 1.0f}; }
constexpr FxParam fxKnob(const char* name, float defaultValue, const char* label = "")
{
    return FxParam{name, label, FxProps::Float, defaultValue};
}
constexpr FxParam fxSwitch(const char* name, float defaultValue)
{
    return FxParam{name, "", FxProps::Switch, defaultValue};
}

// Texts are cut to 8 characters with a terminator at position 8.
void fxCopyText(char* text, const char* source);
void fxSwitchText(float value, char* text);   // "on" at exactly 1.0, else "off"
void fxKnobText(float value, char* text);     // value x 10
void fxPingPongText(float value, char* text); // "PP" at exactly 1.0, else "MONO"

// The frame of the modulation, pitch, delay and reverb modules: parameter 0
// "On/Off" switched through the 16 ms crossfade, texts and properties from
// the module's table, and a block loop under the module's lock with
// flush-to-zero set.
//
// A module builds its DSP in prepare() (whenever a usable rate differs from
// the last; outside the audio lock while blocks stay silent) and renders in
// render(). Before each render the frame has run the crossfade into
// blockGain / blockState and copied the inputs, non-finite samples read as
// silence, into the frame's input buffers, so a module may write its outputs
// over its inputs. Blocks longer
// than the capacity (setBlockSize, at most kMaxBlockCapacity) are rendered
// in slices, so the audio thread never allocates. changed(i) compares a
// live value with the one the previous slice applied (exactly, as floats);
// after a rate change every parameter counts as changed.
class K_FxFrame : public K_FadeFrame<FxParam>
{
public:
    K_FxFrame(audioMasterCallback audioMaster, const FxInfo& info);
    ~K_FxFrame() override;

    void setSampleRate(float fs) final;
    void processDoubleReplacing(double** in, double** out, VstInt32 n) final;
    // Tap and time entries, in seconds; taken under the lock.
    void setTime(float seconds) final;

    int getNumOfInSig(int) override { return fxInfo.signalsIn; }
    int getNumOfOutSig(int) override { return fxInfo.signalsOut; }

protected:
    // Renders n samples (1 <= n <= capacity) from fxIn into out.
    virtual void render(double** out, int n) = 0;
    // A time in seconds from the engine's tap or time entry (under the lock,
    // only after a rate was built).
    virtual void onTime(float seconds) { (void)seconds; }
    bool changed(int index) const { return values[index] != applied[index]; }
    float param(int index) const { return values[index]; }
    // A curve at a parameter value, the value limited to 0..1 first.
    template <typename T> auto curveAt(const edit<T>& curve, float value) const;
    // The host's tempo (BPM) from its time record; 0 when it gives none.
    double hostTempo();

    // The effect's share of sample i: true while the crossfade shows the
    // effect path. A state is 1.0f exactly when its bits are 1.0f's, and
    // testing them as an integer takes a loop one instruction and no
    // register fewer than a float compare.
    bool effectPath(int i) const
    {
        std::uint32_t bits;
        std::memcpy(&bits, blockState + i, sizeof bits);
        return bits == 0x3f800000u;
    }

    // This slice's inputs (signalsIn channels).
    double* const (&fxIn)[kMaxChannels] = blockInput;

private:
    const FxInfo& fxInfo;
    float applied[kMaxParams] = {};
    bool isFirstBlock = true;
};

template <typename T> auto K_FxFrame::curveAt(const edit<T>& curve, float value) const
{
    return curve.editProcessing(kpm::storedParameter(value));
}
