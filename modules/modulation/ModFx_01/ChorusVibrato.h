#pragma once

#include "dsp/IIRFilter.h"
#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"
#include "fx/SweptLine.h"

#include <memory>
#include <vector>

// A mono chorus/vibrato after a classic analogue chorus pedal. Chorus: a
// smoothed triangle sweeps a short delay between about 1.8 and 4.6 ms at a
// rate "intense" sets. Vibrato: a sine sweeps it, "depth" and "rate"
// together setting the base delay, the width and the rate. The swept signal
// passes tone filters, is weighted by a gate that opens while the input
// falls, and is added to 0.9 x the input. "Cho/Vib" switches through a
// crossfade whose silent point changes the mode.
class BOSS_CE1 : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kLevel,
        kIntense,
        kDepth,
        kRate,
        kChoVib,
        kNumParams
    };

    explicit BOSS_CE1(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void resizeBlockBuffers(int capacity) override;

private:
    void setType();
    void setVibratoTargets();
    void runLfo(int frames, int offset);
    // The gate over the swept signal: while the detector does not fall it
    // climbs back to 1 along a parabola over `length` samples; each falling
    // sample pulls it down. A plain value, so a loop can run a copy of it
    // in registers. The climb's counter is kept as its distance from the
    // end, counter - length (whole numbers, so every step of either is
    // exact). The climb's height, 1 less the gain it starts from, is taken
    // once where it (re)starts, and the counter's restart value -length is
    // kept as such.
    struct Gate
    {
        double previous = 0.0;
        double restart = 0.0;
        double ahead = 0.0;
        double climb = 1.0;
        double gain = 0.0;
        double invLengthSq = 0.0;

        // The gain for y, the detector's sample (the high-passed input).
        double next(double y);
    };

    double fs = 44100.0;
    std::unique_ptr<lfoTriangle> chorusLfo;
    std::unique_ptr<lfoSin> vibratoLfo;
    std::unique_ptr<IIRFilter> inputHighPass1, gateHighPass, inputHighPass2;
    // The line's write filters and the swept signal's tone filters, each a
    // low-pass then a peak, in lanes for the line's loop: packed once, their
    // states kept there from block to block.
    std::unique_ptr<SectionsSideBySide> writeFilters, toneFilters;
    edit<double> chorusRateCurve{2, 2.75, 0.4, 3.0f, 0.5f, 0.0f, 0.0f};
    edit<double> vibratoRateCurve{2, 18.35, 3.3, 6.0f, 1.0f, 0.0f, 0.0f};
    edit<double> baseAtSlowCurve{0, 0.00262, 0.00162, 3.0f, 0.41f, 1.0f, 2.0f};
    edit<double> baseAtFastCurve{0, 0.00305, 0.0012, 1.3f, 0.6f, 1.0f, 2.0f};
    edit<double> baseDelayCurve{0, 0.0, 0.0, 1.0f, 0.0f, 0.0f, 2.0f};
    edit<double> depthAtSlowCurve{0, 0.001, 0.00015, 1.0f, 0.0f, 0.0f, 2.0f};
    edit<double> depthAtFastCurve{2, 0.0033, 0.00035, 1.9f, 0.63f, 0.0f, 0.0f};
    edit<double> modDepthCurve{0, 0.0, 0.0, 1.0f, 0.0f, 1.0f, 2.0f};
    edit<double> levelCurve{0, 1.0, 0.0, 1.0f, 0.0f, 0.0f, 2.0f};
    OnOffFade modeFader;
    std::vector<double> modeGain;
    std::vector<double> lfoBuffer;
    kpm::fx::SweptLine line;
    float appliedMode = 1.0f;
    double lfoRate = 0.4;
    BlockRamp level;
    BlockRamp baseDelay;
    BlockRamp modDepth;
    Gate gate;
    bool isFirstBlock = true;
};
