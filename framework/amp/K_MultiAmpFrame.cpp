#include "amp/K_MultiAmpFrame.h"

K_MultiAmpFrame::K_MultiAmpFrame(audioMasterCallback audioMaster, const AmpInfo& ampInfo, int lastChoice)
    : K_AmpFrame(audioMaster, ampInfo)
    , selectorLast(lastChoice)
{
}

bool K_MultiAmpFrame::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    return markedProperties(index, p, selectorLast);
}

// A new rate starts the module afresh: the first block takes the selected
// state without a fade, as after construction.
void K_MultiAmpFrame::startChannels()
{
    fade.reset(currentRate, kFadeSeconds);
    takeSelection();
    requested = false;
    firstBlock = true;
}

void K_MultiAmpFrame::startBlock(int n)
{
    // A new module (or rate) starts on its selected channel without a fade.
    const bool first = firstBlock;
    if (firstBlock)
    {
        takeSelection();
        firstBlock = false;
    }
    routeKnobs(n);
    requested = switchRequested() && !first;
}

void K_MultiAmpFrame::runBlock(const double* in, double* out, int n)
{
    // The fade is planned first: the block splits at the silent sample, the
    // old channel running before it and the selected one from it on.
    const SwitchCrossfade before = fade;
    const bool differs = selectionDiffers();
    int split = n;
    if (requested || differs || fade.fading())
    {
        bool pending = differs;
        for (int j = 0; j < n; ++j)
        {
            bool commit = false;
            fade.next(pending || (j == 0 && requested), commit);
            if (commit)
            {
                split = j;
                pending = false;
            }
        }
    }
    // The channels' signature takes a writable input; they only read it.
    double* input = const_cast<double*>(in);
    channels[activeChannel]->signalProcess(input, out, split);
    // Without a switch the block is done: a call of no samples would only end
    // the ramps the call before has ended.
    if (split < n)
    {
        takeSelection();
        channels[activeChannel]->signalProcess(input + split, out + split, n - split);
    }

    if (split == n && !requested && !differs && !before.fading())
    {
        if (outputRamp != nullptr)
            for (int j = 0; j < n; ++j)
                out[j] = outputRamp->at(j) * out[j];
        return;
    }
    SwitchCrossfade gains = before;
    bool pending = differs;
    for (int j = 0; j < n; ++j)
    {
        bool commit = false;
        const double g = gains.next(pending || (j == 0 && requested), commit);
        if (commit)
            pending = false;
        const double master = outputRamp != nullptr ? outputRamp->at(j) : 1.0;
        out[j] = master * g * out[j];
    }
}
