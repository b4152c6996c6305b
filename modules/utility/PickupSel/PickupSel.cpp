/*
 * Splits one parameter value into three ranges and scales both channels by the fixed gain of the
 * chosen range. Display and gain both go through rangeOf(), so the text shown matches the gain
 * applied. The process method passes gainOf() to the ramp along with the current value.
 */
#include "PickupSel.h"

#include "module/ScopedFlushToZero.h"

#include <cstring>

namespace
{
constexpr float kThird = 0.33333334f;
constexpr int kDisplayLength = 8;

int rangeOf(float value)
{
    // 0.3 gives 0, 0.5 gives 1 and 0.7 gives 2; a value on a boundary belongs to the upper range.
    // NaN fails both comparisons and gives 2, so the table index stays valid.
    if (value < kThird)
        return 0;
    return value < 2.0f * kThird ? 1 : 2;
}

void pickupDisplay(float value, char* text)
{
    static const char* const names[] = {"single", "humbucker", "bypass"};
    // At most 8 characters are copied, so "humbucker" appears without its last letter.
    vst_strncpy(text, names[rangeOf(value)], kDisplayLength);
}

constexpr ParamSpec kParams[] = {{"PickupSel", "", 0.0f, pickupDisplay}};
constexpr ModuleInfo kInfo = makeModuleInfo("PU Selecter", kpmFourCC("INMT"), 2, 2, kParams);
static_assert(kInfo.numParams == PickupSel::kNumParams, "one row per parameter");
} // namespace

PickupSel::PickupSel(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

double PickupSel::gainOf(float value)
{
    static constexpr double gains[] = {0.2, 0.4, 1.0};
    return gains[rangeOf(value)];
}

bool PickupSel::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    if (p == nullptr)
        return false;
    K_ParameterProperties* record = K_ParameterProperties::cleared(p);
    if (index != kPickupSel)
        return false;
    // Tells the host to offer whole steps from 0 to 2, one for each range.
    record->vst.flags = kVstParameterUsesIntegerMinMax;
    record->vst.minInteger = 0;
    record->vst.maxInteger = 2;
    record->vst.stepInteger = 1;
    return true;
}

void PickupSel::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    // An empty block has nothing to ramp over: the change stays pending for
    // the next block with frames instead of landing as a jump.
    if (n <= 0)
        return;
    ScopedFlushToZero ftz;
    gain.process(in, out, n, values[kPickupSel], gainOf);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) PickupSel(audioMaster); }
