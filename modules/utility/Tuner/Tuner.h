#pragma once

#include "dsp/Tune.h"
#include "module/K_ModuleFrame.h"

#include <atomic>
#include <memory>

// The tuner stage's module: leaves the audio as it is (a non-finite sample
// reads as silence, as in every module) and measures the pitch
// of the input at the chain's internal rate. Each newly published pitch (0 Hz
// once the input falls below the gate) goes to the listener's CallBack; the
// listener is in its tuner-pitch mode for the whole life of the stage.
class Tuner : public K_ModuleFrame
{
public:
    // Periods are averaged over 50 ms: about 20 readings a second.
    static constexpr double kWindowTime = 0.05;
    // Envelope level below which nothing is measured (about -46 dBFS).
    static constexpr double kThreshold = 0.005;

    explicit Tuner(audioMasterCallback audioMaster);

    void setSampleRate(float rate) override;
    void resume() override;
    void setListner(K_VstListner* listener) override { listner.store(listener, std::memory_order_release); }
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

private:
    std::unique_ptr<Tune> tune;
    std::atomic<K_VstListner*> listner{nullptr};
    float published = 0.0f;
};
