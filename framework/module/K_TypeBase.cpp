/*
 * Gives a module neutral engine fields and answers the properties opcode itself, leaving every
 * other opcode to AudioEffectX.
 */
#include "K_TypeBase.h"

#include <cstring>

K_TypeBase::K_TypeBase(audioMasterCallback audioMaster, int numPrograms, int numParams)
    : AudioEffectX(audioMaster, numPrograms, numParams)
    , realFreq(0.0f)
    , postSampleNum(0)
    , interpolatePos(0)
    , gainFloor(0.0)
    , headerVersion(1)
{
}

K_TypeBase::~K_TypeBase() = default;

VstIntPtr K_TypeBase::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effGetParameterProperties)
    {
        // A VST host passes the plain 152-byte record: fill ours, hand back
        // only what fits.
        if (ptr == nullptr)
            return 0;
        // Modules may clear or fill all 154 bytes through K_ParameterProperties::of, so a full
        // record must stand behind the pointer they get.
        K_ParameterProperties record;
        std::memset(&record, 0, sizeof record);
        if (!getParameterProperties(index, &record.vst))
            return 0;
        std::memcpy(ptr, &record.vst, sizeof(VstParameterProperties));
        return 1;
    }
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}
