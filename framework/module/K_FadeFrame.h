#pragma once

#include "dsp/OnOffFade.h"
#include "module/K_TableFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

// What the stompbox and the effect frames share: parameter 0 "On/Off"
// switched through the 16 ms crossfade, the per-block buffers (the fade's
// gain and state of each sample and a copy of each input channel) for
// blocks of up to the capacity (setBlockSize, at most kMaxBlockCapacity,
// so the audio thread never allocates), and the rate change that builds the
// module's DSP.
template <class Row> class K_FadeFrame : public K_TableFrame<Row>
{
public:
    static constexpr int kMaxChannels = 2;
    static constexpr int kDefaultBlockCapacity = 1024;
    // Longer blocks are rendered in slices of at most this size.
    static constexpr int kMaxBlockCapacity = 16384;

    using K_TableFrame<Row>::K_TableFrame;

    void setBlockSize(VstInt32 size) override
    {
        std::lock_guard<std::mutex> setup(this->setupMutex);
        AudioEffectX::setBlockSize(size);
        this->rebuildOutsideLock([&] { setCapacity(size); });
    }

protected:
    enum
    {
        kOnOff = 0
    };

    // Builds every DSP object for fs. Runs outside the audio lock while the
    // frame keeps blocks silent (see changeSampleRate); may throw (the
    // module then stays silent until the next rate).
    virtual void prepare(double fs) = 0;
    // The block capacity changed: size the module's own per-block buffers.
    virtual void resizeBlockBuffers(int capacity) { (void)capacity; }

    // The frame's side of a rate change: the buffers on the first rate,
    // `reset` (what the family forgets with the old rate), the crossfade,
    // then the module's prepare().
    template <class Reset> void changeRate(float fs, Reset&& reset)
    {
        this->changeSampleRate(fs,
                               [&](double newRate)
                               {
                                   integerRate = static_cast<int>(newRate);
                                   if (capacity == 0)
                                       setCapacity(this->blockSize > 0 ? this->blockSize : kDefaultBlockCapacity);
                                   reset();
                                   fade.prepare(newRate, this->values[kOnOff]);
                                   steadyFilled = 0;
                                   prepare(newRate);
                               });
    }

    double getRate() const { return this->preparedRate(); }
    int getIntegerRate() const { return integerRate; }
    int getBlockCapacity() const { return capacity; }

    // Runs the crossfade over the next slice of n samples (1 to the
    // capacity) into blockGain / blockState; true when no fade ran in it.
    // Nearly every slice is steady like the one before: its gains and
    // states are then in the buffers already and nothing is written.
    bool runFade(int n)
    {
        const float v = this->values[kOnOff];
        const bool sameState = std::memcmp(&v, &steadyState, sizeof v) == 0;
        if (fade.steadyAt(v) && sameState && n <= steadyFilled)
            return true;
        const bool steady = fade.run(v, n, gainBuffer.data(), stateBuffer.data());
        steadyFilled = steady ? (sameState ? std::max(n, steadyFilled) : n) : 0;
        steadyState = v;
        return steady;
    }

    // True when the last runFade, over n samples, ran no fade: every gain
    // is the steady one and every state the same.
    bool steadyOver(int n) const { return n <= steadyFilled; }

    OnOffFade fade;
    // The crossfade's gain and state of each sample of the current slice
    // (runFade writes them; a module only reads).
    const double* blockGain = nullptr;
    const float* blockState = nullptr;
    // The slice's input channels, non-finite samples read as silence.
    double* blockInput[kMaxChannels] = {};

private:
    void setCapacity(int size)
    {
        capacity = std::clamp(size, 1, static_cast<int>(kMaxBlockCapacity));
        gainBuffer.assign(static_cast<size_t>(capacity), 0.0);
        stateBuffer.assign(static_cast<size_t>(capacity), 0.0f);
        blockGain = gainBuffer.data();
        blockState = stateBuffer.data();
        steadyFilled = 0;
        for (int c = 0; c < kMaxChannels; ++c)
        {
            inputBuffer[c].assign(static_cast<size_t>(capacity), 0.0);
            blockInput[c] = inputBuffer[c].data();
        }
        resizeBlockBuffers(capacity);
    }

    int integerRate = 0;
    int capacity = 0;
    // How many leading samples of the buffers hold a steady slice's gain
    // and steadyState (bit for bit); 0 after a fade or a new buffer.
    int steadyFilled = 0;
    float steadyState = 0.0f;
    std::vector<double> gainBuffer;
    std::vector<float> stateBuffer;
    std::vector<double> inputBuffer[kMaxChannels];
};
