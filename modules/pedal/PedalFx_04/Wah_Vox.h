#pragma once

#include "../common/PedalWah.h"

// The second pedal wah: a fixed high shelf ahead of the band-pass and a
// narrower, steeper sweep.
class Wah_Vox : public PedalWah
{
public:
    explicit Wah_Vox(audioMasterCallback audioMaster);
};
