#pragma once

#include "module/K_ModuleFrame.h"

// Copies one signal to both channels of a stereo pair.
class MonoToSt : public K_ModuleFrame
{
public:
    explicit MonoToSt(audioMasterCallback audioMaster);

    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfInSig(int) override { return 1; }
    int getNumOfOutSig(int) override { return 2; }
};
