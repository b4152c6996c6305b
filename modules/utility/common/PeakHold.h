#pragma once

// Held peaks of a stereo pair over consecutive windows of 20 ms: each
// window's maximum, including the sample that closes it, is published when
// the window closes.
class PeakHold
{
public:
    void reset(double sampleRate)
    {
        period = 1.0 / sampleRate;
        count = 0.0;
        runningLeft = runningRight = 0.0;
        heldLeft = heldRight = 0.0;
    }

    void add(double vL, double vR)
    {
        if (runningLeft > vL)
            vL = runningLeft;
        if (runningRight > vR)
            vR = runningRight;
        const double k = count + 1.0;
        if (period * k < kHoldSeconds)
        {
            count = k;
            runningLeft = vL;
            runningRight = vR;
        }
        else
        {
            heldLeft = vL;
            heldRight = vR;
            runningLeft = runningRight = 0.0;
            count = 0.0;
        }
    }

    double left() const { return heldLeft; }
    double right() const { return heldRight; }

private:
    static constexpr double kHoldSeconds = 0.02;
    double period = 1.0 / 44100.0;
    double count = 0.0;
    double runningLeft = 0.0, runningRight = 0.0;
    double heldLeft = 0.0, heldRight = 0.0;
};
