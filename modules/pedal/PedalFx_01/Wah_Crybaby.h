#pragma once

#include "../common/PedalWah.h"

// The first pedal wah: a pedal-dependent high shelf ahead of the band-pass.
class Wah_Crybaby : public PedalWah
{
public:
    explicit Wah_Crybaby(audioMasterCallback audioMaster);
};
