/*
 * Turns a type, frequency, Q and gain into filter requests at the chain's rate, and keeps one
 * glide counter beside each stage for process() to choose its path by.
 */
#include "stomp/StageChain.h"

void StageChain::reset(double fs)
{
    rate = fs;
    stages.clear();
    glideLeft.clear();
}

filterPrm_tag StageChain::request(int type, double freq, double q, double gainDb) const
{
    filterPrm_tag prm;
    prm.type = type;
    prm.freq = freq;
    prm.freq2 = 0.0;
    prm.freq3 = 0.0;
    prm.q = q;
    prm.gain = gainDb;
    prm.fs = rate;
    return prm;
}

void StageChain::add(int type, double freq, double q, double gainDb)
{
    filterPrm_tag prm = request(type, freq, q, gainDb);
    stages.emplace_back(&prm);
    // process() indexes both vectors by the stage count, so they must grow and clear together.
    glideLeft.push_back(0);
}

void StageChain::addTable(const StageTable& table)
{
    stages.reserve(stages.size() + static_cast<size_t>(table.count));
    for (int i = 0; i < table.count; ++i)
        add(table.num[i], table.freq[i], table.q[i], table.gain[i]);
}

void StageChain::glide(int i, int type, double freq, double q, double gainDb, int n)
{
    filterPrm_tag prm = request(type, freq, q, gainDb);
    stage(i).ipFDexcute(&prm, n);
    // n = 64 gives 65 gliding samples; a new glide overwrites what an earlier one had left.
    glideLeft[static_cast<size_t>(i)] = n + 1;
}

void StageChain::redesign(int i, int type, double freq, double q, double gainDb)
{
    filterPrm_tag prm = request(type, freq, q, gainDb);
    stage(i).FDexcute(&prm);
}
