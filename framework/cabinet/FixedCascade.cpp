#include "cabinet/FixedCascade.h"

#include <algorithm>
#include <cassert>

void FixedChain::gather(FixedCascade& cascade)
{
    chainCount = 1;
    chains[0].clear();
    const int size = cascade.size();
    for (int i = 0; i < size;)
    {
        int run = 0;
        while (i + run < size && cascade[i + run].getForm() != 0)
            ++run;
        if (run == 0)
        {
            // A smoother runs between its neighbours' runs in the same chain.
            chains[chainCount - 1].add(cascade[i++]);
            continue;
        }
        // Runs of kMaxRun and the rest: a run of an even count fills
        // both lanes of each register it takes.
        for (int p = 0; p < run; p += kMaxRun)
        {
            if (p > 0)
            {
                assert(chainCount < kMaxChains);
                chains[chainCount++].clear();
            }
            const int length = std::min(kMaxRun, run - p);
            for (int k = 0; k < length; ++k)
                chains[chainCount - 1].add(cascade[i++]);
        }
    }
}
