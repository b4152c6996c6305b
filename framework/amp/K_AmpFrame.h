#pragma once

#include "amp/AmpResampler.h"
#include "amp/AmpShaper.h"
#include "amp/AmpStages.h"
#include "amp/GainRamp.h"
#include "module/K_ModuleFrame.h"

// How a parameter presents itself to hosts and whether it is stored.
enum class AmpParamKind
{
    reserved, // no name, label, display or properties; not stored, reads 0.0
    knob,     // float step 0.01
    toggle,   // a switch
    selector  // a choice of whole steps from 0
};

// One row of an amp model's parameter table: name, label, kind, value in a
// fresh program and display text.
struct AmpParam
{
    const char* name;
    const char* label;
    AmpParamKind kind;
    float defaultValue;
    void (*display)(float value, char* text);
};

// Builds the frame's ParamSpec rows and the kinds from one AmpParam table at
// compile time; more than 32 rows do not compile.
template <std::size_t N> struct AmpParamTable
{
    static_assert(N <= static_cast<std::size_t>(ParamCount::kMax), "a module has at most 32 parameters");
    constexpr explicit AmpParamTable(const AmpParam (&rows)[N])
        : specs{}
        , kinds{}
    {
        for (std::size_t i = 0; i < N; ++i)
        {
            specs[i] = ParamSpec{rows[i].name, rows[i].label, rows[i].defaultValue, rows[i].display};
            kinds[i] = rows[i].kind;
        }
    }

    ParamSpec specs[N];
    AmpParamKind kinds[N];
};

// A mono amp model's identity and parameter table (a namespace constant).
struct AmpInfo
{
    ModuleInfo module;
    const AmpParamKind* kinds;
};

template <std::size_t N>
constexpr AmpInfo makeAmpInfo(const char* name, VstInt32 uniqueId, const AmpParamTable<N>& table)
{
    return AmpInfo{makeModuleInfo(name, uniqueId, 1, 1, table.specs), table.kinds};
}

// Display texts the amp parameters share.
void ampKnobDisplay(float value, char* text);   // 10 x value
void ampSwitchDisplay(float value, char* text); // "on" at exactly 1.0, else "off"

// The frame every guitar-amp model shares: the VST identity and parameter
// glue driven by the model's parameter table, the design pass on a new
// sample rate and the processing block around the model's chain. A model
// designs its stages, curves and tables in design(), turns knob changes into
// glides and ramp targets in startBlock() and runs its per-sample chain in
// runBlock(); the frame holds the lock and flush-to-zero around both, steps
// the registered gain ramps and records the values the block saw.
class K_AmpFrame : public K_ModuleFrame
{
public:
    K_AmpFrame(audioMasterCallback audioMaster, const AmpInfo& info);
    ~K_AmpFrame() override;

    void setParameter(VstInt32 index, float value) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterDisplayOf(int index, float value, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;
    // The amps leave the vendor to the host.
    bool getVendorString(char*) override { return false; }

    int getNumOfInSig(int) override { return 1; }
    void resume() override {}

    void setSampleRate(float rate) final;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 n) final;

protected:
    // Builds everything rate-dependent for currentRate and oversampling; may
    // throw (the module then stays silent until a rate designs).
    virtual void design() = 0;
    // Block start: knob changes become ramp targets and filter glides over
    // the block's n frames (n >= 1).
    virtual void startBlock(int n) = 0;
    // The chain, sample by sample; in and out may be the same buffer.
    virtual void runBlock(const double* in, double* out, int n) = 0;
    // 7 at exactly 48000 Hz, 8 at every other rate.
    virtual int oversamplingFor(int rateInt) const { return rateInt == 48000 ? 7 : 8; }

    // The property records of the bass and multi-channel amps: every stored
    // parameter's record carries its label and the engine's marker byte; a
    // selector announces the whole steps 0 .. selectorLast.
    bool markedProperties(VstInt32 index, VstParameterProperties* p, int selectorLast);

    // Ramps the frame steps: begin() after startBlock, end() after the block.
    void addRamp(GainRamp& ramp);
    bool changed(int index) const { return values[index] != previousValue[index]; }
    AmpParamKind kindOf(int index) const { return kinds[index]; }
    float param(int index) const { return values[index]; }

    double currentRate = -1.0; // the rate design() builds for
    int sampleRateInt = 0;
    int oversampling = 8;
    double oversamplingFactor = 8.0;
    float previousValue[kMaxParams] = {};

private:
    bool isStored(int index) const;

    const AmpParamKind* kinds;
    static constexpr int kMaxRamps = 4;
    GainRamp* ramps[kMaxRamps] = {};
    int rampCount = 0;
};

// A non-finite input sample is taken as silence, so that it cannot poison
// the filter memories for good.
inline double ampInput(double x) { return kpm::inputSample(x); }
