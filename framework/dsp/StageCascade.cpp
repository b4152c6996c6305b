/*
 * Designs the filter stages of a cascade and runs several cascades and lone filters over one block
 * of samples. Each design request takes its sample rate from the cascade, so build() or reset()
 * sets that rate before stages are made. The stage list and the glide counters are parallel: index
 * i in both means the same stage. The block run prefers one joined chain and falls back to
 * part-by-part processing while a watched range glides.
 */
#include "dsp/StageCascade.h"

filterPrm_tag StageCascade::request(int type, double freq, double q, double gainDb) const
{
    filterPrm_tag prm{};
    prm.type = type;
    prm.freq = freq;
    prm.freq2 = 0.0;
    prm.freq3 = 0.0;
    prm.q = q;
    prm.gain = gainDb;
    prm.fs = rate;
    return prm;
}

void StageCascade::build(const StageTable& table, double fs, Start start)
{
    std::vector<IIRFilter> fresh;
    fresh.reserve(static_cast<std::size_t>(table.count));
    // Must precede the loop: request() reads rate for each design.
    rate = fs;
    for (int i = 0; i < table.count; ++i)
    {
        filterPrm_tag prm =
            request(table.num[i], table.freq[i], table.q[i], table.gain != nullptr ? table.gain[i] : 0.0);
        fresh.emplace_back(&prm);
    }
    stages.swap(fresh);
    // A count of 1 sends just the first sample through the gliding processing.
    glideLeft.assign(static_cast<std::size_t>(table.count), start == Start::gliding ? 1 : 0);
}

void StageCascade::reset(double fs)
{
    rate = fs;
    stages.clear();
    glideLeft.clear();
}

void StageCascade::add(int type, double freq, double q, double gainDb)
{
    filterPrm_tag prm = request(type, freq, q, gainDb);
    // Growing the vector can move the stages, so references from stage() and pointers held in a
    // SectionChain do not outlive this call.
    stages.emplace_back(&prm);
    glideLeft.push_back(0);
}

void StageCascade::glide(int i, int type, double freq, double q, double gainDb, int n)
{
    filterPrm_tag prm = request(type, freq, q, gainDb);
    // With n = 4 the counter becomes 5, covering positions 0 to 4.
    stage(i).ipFDexcute(&prm, n);
    // The glide reads positions 0 .. n; afterwards the gliding and the plain
    // run compute the same sample.
    glideLeft[static_cast<std::size_t>(i)] = n + 1;
}

void StageCascade::redesign(int i, int type, double freq, double q, double gainDb)
{
    // glideLeft stays untouched: a stage still counting down keeps to the gliding path until its
    // count reaches 0.
    filterPrm_tag prm = request(type, freq, q, gainDb);
    stage(i).FDexcute(&prm);
}

IIRFilter makeDcBlocker(double fs)
{
    filterPrm_tag prm{};
    prm.type = 1;
    prm.freq = 20.0;
    prm.q = 1.0;
    prm.fs = fs;
    return IIRFilter(&prm);
}

void CascadeRun::run() const
{
    // One pass builds the chain and asks the watched ranges; the first that
    // glides drops it for the run part by part.
    SectionChain chain;
    int i = 0;
    for (; i < n; ++i)
    {
        const Part& p = parts[i];
        if (p.cascade == nullptr)
            chain.add(*p.filter);
        else if (p.watched && !p.cascade->settled(p.from, p.to))
            break;
        else
            p.cascade->addTo(chain, p.from, p.to);
    }
    // Reached only without a break, so every part is in the chain; an empty run also ends here and
    // leaves x unchanged.
    if (i == n)
    {
        chain.run(x, count);
        return;
    }
    // Restarting at part 0 filters nothing twice, because the pass above only collected pointers.
    for (i = 0; i < n; ++i)
    {
        const Part& p = parts[i];
        if (p.cascade == nullptr)
            p.filter->runBlock(x, count);
        else if (p.watched)
            p.cascade->processEach(x, count, p.from, p.to);
        else
            p.cascade->runEach(x, count, p.from, p.to);
    }
}
