#include "cabinet/FixedCascade.h"

#include <algorithm>
#include <cassert>

namespace
{
void runAlone(IIRFilter* const* f, int, double* x, int count) { f[0]->runBlock(x, count); }
} // namespace

void FixedChain::gather(FixedCascade& cascade)
{
    stepCount = 0;
    const int size = cascade.size();
    assert(size <= SectionChain::kMaxFilters);
    for (int i = 0; i < size; ++i)
        list[i] = &cascade[i];
    const auto add = [this](int first, int count)
    {
        kpm::dsp::SectionRunner runner = &runAlone;
        if (count > 1)
        {
            runner = kpm::dsp::sectionRunner(list + first, count);
            if (runner == nullptr)
                runner = &kpm::dsp::runSections;
        }
        steps[stepCount++] = Step{runner, first, count};
    };
    for (int i = 0; i < size;)
    {
        int run = 0;
        while (i + run < size && cascade[i + run].getForm() != 0)
            ++run;
        if (run == 0)
        {
            // A smoother runs alone between its neighbours' runs.
            add(i++, 1);
            continue;
        }
        // Runs of kMaxRun and the rest: a run of an even count fills
        // both lanes of each register it takes. The rest goes first where
        // that gives it more first-order sections (5 operations against 9,
        // and a lone first-order section runs without its zero products).
        const int rest = run % kMaxRun;
        const auto firstOrder = [&cascade](int from, int count)
        {
            int k = 0;
            for (int j = from; j < from + count; ++j)
                k += cascade[j].coef[1] == 0.0 && cascade[j].coef[4] == 0.0 ? 1 : 0;
            return k;
        };
        const bool restFirst = rest > 0 && firstOrder(i, rest) > firstOrder(i + run - rest, rest);
        const int end = i + run;
        if (restFirst)
        {
            add(i, rest);
            i += rest;
        }
        while (i < end)
        {
            const int length = std::min(kMaxRun, end - i);
            add(i, length);
            i += length;
        }
    }
}
