#include "amp/AmpStages.h"

void StageGroup::build(const int* num, const double* frq, const double* q, const double* gain, int count, double fs)
{
    std::vector<IIRFilter> fresh;
    fresh.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        filterPrm_tag prm = stageRequest(num[i], frq[i], q[i], gain != nullptr ? gain[i] : 0.0, fs);
        fresh.emplace_back(&prm);
    }
    filters.swap(fresh);
    // A stage that never glided reads its ramp from zero: glide it from the start.
    glideLeft.assign(static_cast<std::size_t>(count), 1);
}

IIRFilter makeDcBlocker(double fs)
{
    filterPrm_tag prm = stageRequest(1, 20.0, 1.0, 0.0, fs);
    return IIRFilter(&prm);
}
