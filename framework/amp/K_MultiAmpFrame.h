#pragma once

#include "amp/AmpChannel.h"
#include "amp/K_AmpFrame.h"
#include "amp/SwitchCrossfade.h"

#include <memory>

// The frame of the multi-channel amps: the guitar-amp frame around channel
// objects on AmpChannelBase. The model routes its knobs to the channels once
// per block (routeKnobs), says when its selector asks for a switch, and
// takes the selection on the silent sample between the fade-out of the old
// channel and the fade-in of the new one (16 ms each). Only the running
// channel processes; the others keep their states until selected again.
class K_MultiAmpFrame : public K_AmpFrame
{
public:
    static constexpr double kFadeSeconds = 0.016;

    // selectorLast: the last whole step of the model's selector, if it has one.
    K_MultiAmpFrame(audioMasterCallback audioMaster, const AmpInfo& info, int selectorLast);

    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;

    // The output side as the multi-channel amps announce it.
    virtual int getNumOfOut1Jacks() { return 1; }
    virtual int getNumOfOut1Sig(int) { return 1; }

protected:
    // Knob changes (K_AmpFrame::changed) become channel calls with ramps of
    // n samples, on every channel whether it runs or not.
    virtual void routeKnobs(int n) = 0;
    // The selector's request for a fade at the start of a block (a change
    // during a running fade does not restart it).
    virtual bool switchRequested() = 0;
    // The channel the parameters select.
    virtual int selectedChannel() const = 0;
    // The parameters select another state than the one the chain runs: a
    // fade then starts as soon as none runs. By default, another channel.
    virtual bool selectionDiffers() const { return selectedChannel() != activeChannel; }
    // The chain takes the selected state (channel, and whatever else the
    // model switches at the silent sample). By default, the channel alone.
    virtual void takeSelection() { activeChannel = selectedChannel(); }

    // Call at the end of design(), with the channels made: the fade starts
    // idle and the selected channel runs.
    void startChannels();

    // The channels, made by the model's design(); the frame runs the active one.
    std::unique_ptr<AmpChannelBase> channels[3];
    int activeChannel = 0;
    // The main-class output level (applied after the fade), when the model has one.
    GainRamp* outputRamp = nullptr;

private:
    void startBlock(int n) final;
    void runBlock(const double* in, double* out, int n) final;

    int selectorLast;
    SwitchCrossfade fade;
    bool firstBlock = true;
    bool requested = false;
};
