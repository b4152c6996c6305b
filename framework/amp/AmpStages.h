#pragma once

#include "dsp/StageCascade.h"

// A design request with the fields the amp models use; freq2 and freq3 stay 0.
inline filterPrm_tag stageRequest(int type, double freq, double q, double gain, double fs)
{
    filterPrm_tag prm{};
    prm.type = type;
    prm.freq = freq;
    prm.q = q;
    prm.gain = gain;
    prm.fs = fs;
    return prm;
}

// Starts a glide of f to a new design over n samples (n >= 1).
inline void glideTo(IIRFilter& f, int type, double freq, double q, double gain, double fs, int n)
{
    filterPrm_tag prm = stageRequest(type, freq, q, gain, fs);
    f.ipFDexcute(&prm, n);
}
