#pragma once

#include "ReverseWindow.h"
#include "fx/EchoParts.h"
#include "fx/K_DelayFrame.h"

#include <vector>

// A delay that plays its echoes backwards. The mono sum of the inputs
// recirculates through a record of one segment (the delay length); the
// output reads it backwards, so each half-segment comes out reversed,
// shaped by a parabolic window whose edges silence the joins. A damping
// shelf sits in the feedback, "Balance" sets complementary dry and wet
// gains and PingPong sends the reversed output half a segment later to the
// right output. Every new length restarts the segment.
class ReversDelay : public K_DelayFrame
{
public:
    explicit ReversDelay(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void newLength(int length) override;

private:
    static constexpr double kWindowSeconds = 0.005;

    std::vector<double> record;
    std::vector<double> reversed;
    int segment = 0;
    int half = 0;
    int recordIndex = 0;
    int reverseIndex = 0;
    int ringIndex = 0;
    int edge = 1;
    int windowEdge = 1;
    double windowCurve = -1.0;
    bool warmUp = true;
    edit<double> feedbackCurve{0, 0.95, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<double> dampCurve{0, 0.95, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<double> dryCurve{0, 1.0, 0.0, -1.0f, 0.0f, 1.0f, 2.0f};
    edit<double> wetCurve{0, 1.0, 0.0, -1.0f, 1.0f, 1.0f, 2.0f};
    BlockRamp feedback;
    BlockRamp damp;
    BlockRamp dry;
    BlockRamp wet;
    kpm::fx::DampingShelf shelf;
    kpm::fx::PingPongFade pingPong;
};
