#pragma once

#include "BoosterTables.h"
#include "module/edit.h"
#include "stomp/K_StompFrame.h"
#include "stomp/StompDsp.h"

#include <memory>
#include <vector>

// Boost: a one-pole tone low-pass with a zero at Nyquist, then a gain whose
// range the Type selector (Bass, Mid, Treble) chooses. A Type change fades
// the old sound out, selects the new range at the silent sample and fades
// the new sound in.
class Booster : public K_StompFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kType,
        kTone,
        kBoost,
        kNumParams
    };

    explicit Booster(audioMasterCallback audioMaster);

    static int typeOf(float value)
    {
        return value < voicing::Booster::midFrom ? 0 : (value < voicing::Booster::trebleFrom ? 1 : 2);
    }

protected:
    void prepare(double fs) override;
    void render(double** in, double** out, int n) override;
    void firstBlock() override;
    void resizeBlockBuffers(int capacity) override;

private:
    void selectType();
    // render() for a block without a fade (effect: the state is on).
    void renderSteady(const double* in, double* out, int n, bool effect);

    KnobLaw boostCurve =
        KnobLaw(0, voicing::Booster::boostAt1[0], voicing::Booster::boostAt0[0], 1.0f, 0.0f, 0.0f, 1.0f);
    const KnobLaw toneCurve = KnobLaw(0, 0.0, voicing::Booster::toneAt0, 1.0f, 0.0f, 0.0f, 1.0f);
    BlockRamp boost;
    BlockRamp tone;
    KnobMemory lastBoost;
    KnobMemory lastTone;
    double toneMemory = 0.0;
    OnOffFade typeFade;
    std::vector<double> typeGain;
    int selectedType = 0;
    bool typeChanged = false;
};
