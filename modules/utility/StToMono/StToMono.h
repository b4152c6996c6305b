#pragma once

#include "module/K_ModuleFrame.h"

// Mixes a stereo pair down to one signal.
class StToMono : public K_ModuleFrame
{
public:
    explicit StToMono(audioMasterCallback audioMaster);

    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 1; }
};
