/*
 * Runs one plug-in instance: it builds its parts on first need, processes audio and MIDI, and
 * loads, switches and stores patches. _initIfNot makes the controller, patches, assigner and
 * stages in order of dependence and can be retried after a failure. processBlock cuts each host
 * block at its MIDI events and sends the pieces through _localProc, where the input stage, tuner
 * and patch work at the internal rate and the output stage and meter at the host's. Two patches
 * exist, current and original, and activePatch points at the one that sounds. The destructor saves
 * the settings and then takes everything down, with the process lock last.
 */
#include "DspMain.h"

#include "assigner/Assigner.h"
#include "controller/HostPipe.h"
#include "controller/InstController.h"

#include "InstanceData.h"
#include "KDisplay.h"
#include "KErrorLog.h"
#include "KException.h"
#include "KFileAccess.h"
#include "NetListPatchGraph.h"
#include "ProcessLock.h"
#include "patch/PatchFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{

// Guards presenter(). As a local static it is built on first use, so it is ready even for a call
// during static initialisation.
juce::CriticalSection& presenterLock()
{
    static juce::CriticalSection section;
    return section;
}

std::function<void(const juce::String&)>& presenter()
{
    static std::function<void(const juce::String&)> shown;
    return shown;
}

bool isSupportedRate(int rate)
{
    return rate == 44100 || rate == 48000 || rate == 88200 || rate == 96000 || rate == 192000;
}
} // namespace

DspMain::DspMain()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    _addHostParameters();
    // Waits at most lockTimeoutMs for the lock. The exception leaves the constructor, so the
    // destructor does not run for a refused instance.
    if (!ProcessLock::acquire(lockTimeoutMs))
    {
        // The host shows nothing when an instance is refused: the log is the
        // only place the user can find why.
        KErrorLog::write(multipleInstanceText);
        throw std::runtime_error(multipleInstanceText);
    }
    lockHeld = true;
    pipeConnected = _connectPipe();
}

DspMain::~DspMain()
{
    // Cleared before the link closes, because updateConnection sends only while this is true.
    pipeConnected = false;
    pipeLink.disconnect();

    // Settings are written back only after a complete initialisation. Otherwise the members may
    // still hold their starting values, which would replace what the user had stored.
    if (initialised.load())
    {
        if (auto* data = InstanceData::getInstance())
        {
            auto& setting = data->getSetting();
            setting.InputSource = inputSource.load();
            // An output stage without its module has no level to give: the
            // stored one is the user's and stays.
            if (outStage != nullptr && outStage->getModule() != nullptr)
                setting.MasterLv = outStage->getMaster();
            setting.BankFileName = patchManager.bankGetCurrentPath();
            setting.PatchIdx = patchIndex;
            if (assigner != nullptr)
                assigner->globalSettingOutput(setting.AssignerData);
            // The assigner goes only after globalSettingOutput has taken its data, and save comes
            // after every field is filled in.
            assigner.reset();
            data->save();
        }
    }
    assigner.reset();

    // Every module goes before the services that hold their bundles.
    activePatch = nullptr;
    // activePatch is a plain pointer into one of these two patches and owns nothing, so it is set
    // to null before either is destroyed.
    originalPatch.reset();
    currentPatch.reset();
    rateIn.reset();
    rateOut.reset();
    inStage.reset();
    outStage.reset();
    tunerStage.reset();
    levelMeter.reset();
    for (auto& channel : work)
        channel = {};
    for (auto& channel : rate)
        channel = {};

    // The shared list holds a raw pointer to the controller, which must be out of it before the
    // controller is destroyed.
    if (registered)
        MultiInstance::Remove(controller.get());
    controller.reset();
    if (lockHeld)
        ProcessLock::release();
}

void DspMain::setMessagePresenter(std::function<void(const juce::String&)> shown)
{
    const juce::ScopedLock sl(presenterLock());
    presenter() = std::move(shown);
}

// Can be called from any thread. The text is copied into a callback for the message thread, and
// without a message manager nothing is queued.
void DspMain::_present(const juce::String& text)
{
    KException report(text);
    // Never modal here: the caller may be the host's audio thread or inside
    // its callback lock.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    juce::MessageManager::callAsync(
        [text]
        {
            std::function<void(const juce::String&)> shown;
            {
                // The function is copied under the lock and called after it is released, so a
                // presenter that takes long does not block a thread that wants to install another.
                const juce::ScopedLock sl(presenterLock());
                shown = presenter();
            }
            if (shown)
                shown(text);
            else if (!KDisplay::isPresent())
                KDisplay::logUnshown(text);
            else
                juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "KPM Plug-in", text);
        });
}

void DspMain::_reportInvalidPatch() { _present(invalidPatchText); }

std::unique_ptr<Patch> DspMain::makePatch()
{
    return std::make_unique<Patch>(std::make_unique<NetListPatchGraph>(controller.get()));
}

bool DspMain::hasEditor() const { return InstancePartsFactory::get().makeEditor != nullptr; }

juce::AudioProcessorEditor* DspMain::createEditor()
{
    // The factory is tested first, so an instance without an editor is not initialised just by
    // being asked for one.
    auto make = InstancePartsFactory::get().makeEditor;
    if (!make || !_initIfNot())
        return nullptr;
    return make(*this);
}

// Returns true once every part exists. The first test avoids the lock on each audio block; the
// second catches a thread that waited while another finished the work. Exceptions end here and
// become a false result, so none reaches the host through this call.
bool DspMain::_initIfNot()
{
    if (initialised.load())
        return true;
    const juce::ScopedLock sl(initLock);
    if (initialised.load())
        return true;

    // Each step keeps what an earlier, failed attempt made and makes only
    // what is missing, so a retry never registers or loads twice.
    try
    {
        // A link that is already up is kept. This comes before updateConnection, which sends
        // nothing while pipeConnected is false.
        pipeConnected = pipeLink.isConnected() || _connectPipe();
        _updateTimeInf();

        // The controller comes before the patches and stages, because each of them is built with a
        // pointer to it.
        if (controller == nullptr)
        {
            auto factory = InstancePartsFactory::get();
            controller = factory.makeController(*this);
            if (controller == nullptr)
                return false;
        }
        if (!registered)
        {
            MultiInstance::Add(controller.get());
            registered = true;
        }
        updateConnection();

        if (originalPatch == nullptr)
        {
            patchManager.folderLoadSetting();
            originalPatch = makePatch();
        }
        if (currentPatch == nullptr)
            currentPatch = makePatch();
        if (activePatch.load() == nullptr)
            activePatch = currentPatch.get();
        if (assigner == nullptr)
            assigner = InstancePartsFactory::get().makeAssigner(*controller);
        if (assigner == nullptr)
            return false;

        auto* settings = InstanceData::getInstance();
        if (settings == nullptr)
            return false;
        auto& setting = settings->getSetting();
        // Done once, after the assigner exists, because loading the slot runs the patch with it.
        // The flag is set last, so an exception on the way makes the next attempt load again.
        if (!slotLoaded)
        {
            setInputSource(setting.InputSource);
            // Held here because the output stage is made further down, perhaps only in a later
            // attempt, and takes its level from this member.
            masterLevel = setting.MasterLv;
            _loadStoredSlot();
            assigner->globalSettingInput(setting.AssignerData);
            slotLoaded = true;
        }

        if (rateIn == nullptr)
            rateIn = std::make_unique<TypeLibFsChkIn>(controller.get());
        if (rateOut == nullptr)
            rateOut = std::make_unique<TypeLibFsChkOut>(controller.get());
        if (inStage == nullptr)
            inStage = std::make_unique<TypeLibInStage>(controller.get());
        if (outStage == nullptr)
        {
            outStage = std::make_unique<TypeLibOutStage>(controller.get());
            outStage->setMaster(masterLevel);
        }
        if (levelMeter == nullptr)
            levelMeter = std::make_unique<TypeLibVU>(controller.get());

        // Set last: other threads read this flag without the lock and then use the parts at once.
        initialised = true;
    }
    catch (...)
    {
        KException report("Initialisation of the plug-in failed.");
    }
    return initialised.load();
}

// Loads the slot that was in use when the settings were saved. If any step fails, both patches are
// cleared and the index returns to 0, so they never hold different slots. The user gets a message
// only if data was there but could not be used.
void DspMain::_loadStoredSlot()
{
    auto& setting = InstanceData::getInstance()->getSetting();
    // A relative name lies in the bank folder; the process's working folder
    // is not touched.
    const juce::String& name = setting.BankFileName;
    // The stored index means something only together with its bank. Without a name, or if the bank
    // can't be selected, slot 0 is asked for instead.
    int slot = 0;
    if (name.isNotEmpty())
    {
        const juce::File bank = juce::File::isAbsolutePath(name)
                                    ? juce::File(name)
                                    : juce::File(patchManager.folderGetFolder()).getChildFile(name);
        if (patchManager.bankSelect(bank.getFullPathName()))
            slot = setting.PatchIdx;
    }

    juce::MemoryBlock chunk;
    const bool stored = patchManager.patchGetPatch(slot, chunk);
    if (stored && currentPatch->setBuf(chunk) && originalPatch->setBuf(chunk) && currentPatch->execBuf(assigner.get()))
        patchIndex = slot;
    else
    {
        if (stored)
            _reportInvalidPatch();
        currentPatch->clear();
        originalPatch->clear();
        patchIndex = 0;
    }
}

// 0 puts the left channel on both sides, 1 the right, and 2 leaves stereo as it is. Another value,
// such as one from a damaged settings file, is ignored and the former choice stays.
void DspMain::setInputSource(int source)
{
    if (source >= 0 && source <= 2)
        inputSource = source;
}

//==============================================================================
void DspMain::prepareToPlay(double sampleRate, int frames)
{
    if (!_initIfNot())
        return;
    // The JUCE wrappers hold this lock around processBlock, so buffers and rates don't change
    // under a running block.
    const juce::ScopedLock sl(getCallbackLock());
    // The rate goes first: if the block grows, _updateBlockIfNeeded prepares the patches with the
    // internal rate stored here.
    _updateFreqIfNeeded(sampleRate);
    _updateBlockIfNeeded(frames);
    Patch* active = activePatch.load();
    Patch* other = active == currentPatch.get() ? originalPatch.get() : currentPatch.get();
    if (active != nullptr)
        active->ipOpen(switchFadeMs);
    // The patch that is not heard needs no fade and opens at once.
    if (other != nullptr)
        other->ipOpen(0.0);
}

void DspMain::releaseResources()
{
    Patch* active = activePatch.load();
    if (active == nullptr)
        return;
    Patch* other = active == currentPatch.get() ? originalPatch.get() : currentPatch.get();
    // Only the patch that sounds is given time to fade. Waiting for the silent one would just
    // delay the host.
    active->ipClose(switchFadeMs, switchWaitMs);
    if (other != nullptr)
        other->ipClose(switchFadeMs, 0);
}

bool DspMain::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo() &&
           layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

// Asks the input rate stage which internal rate belongs to the host's and passes it on. What lies
// between the two rate stages gets the internal rate; the output stage and the meter, which run
// after the conversion back, get the host's.
void DspMain::_updateFreqIfNeeded(double rateOfHost)
{
    if (rateIn == nullptr)
        rateIn = std::make_unique<TypeLibFsChkIn>(controller.get());
    if (rateOut == nullptr)
        rateOut = std::make_unique<TypeLibFsChkOut>(controller.get());
    hostRate = rateOfHost;
    rateIn->setPseudoFreq(rateOfHost);
    rateOut->setPseudoFreq(rateOfHost);

    const double real = rateIn->getRealFreq();
    // Written as a negation so that NaN is caught too, for which every comparison is false.
    if (!(real > 0.0))
    {
        rateIn->setPseudoFreq(44100.0);
        rateOut->setPseudoFreq(44100.0);
        return;
    }
    const int r = static_cast<int>(real);
    // An unsupported rate is reported but does not stop the set-up below.
    if (!isSupportedRate(r))
        _present(unsupportedRateText);

    internalRate = real;
    MultiInstance::setSampleRate(r);
    // On the first call the block size may not be known yet, so the patches are prepared for at
    // least one frame.
    const int frames = std::max(getInstanceBlockSize(), 1);
    if (currentPatch != nullptr)
        currentPatch->prepare(frames, real);
    if (originalPatch != nullptr)
        originalPatch->prepare(frames, real);
    if (inStage != nullptr)
        inStage->setSampleRate(real);
    if (tunerStage != nullptr)
        tunerStage->setSampleRate(real);
    if (outStage != nullptr)
        outStage->setSampleRate(rateOfHost);
    if (levelMeter != nullptr)
        levelMeter->setSampleRate(rateOfHost);
}

// Follows the host's block size but enlarges buffers only beyond the largest size so far. After
// 512, a block of 128 and then one of 256 change only blockSize; 1024 reallocates and prepares
// everything again. capacity therefore never shrinks, and processBlock relies on work and rate
// being at least that long.
void DspMain::_updateBlockIfNeeded(int n)
{
    if (n == blockSize.load())
        return;
    const int previous = blockSize.load();
    blockSize = n;
    MultiInstance::setBlockSize(n);
    if (n < previous || n <= capacity)
        return;

    for (auto& channel : work)
        channel.assign((size_t)n, 0.0);
    for (auto& channel : rate)
        channel.assign((size_t)n, 0.0);
    capacity = n;

    const double real = internalRate.load();
    if (currentPatch != nullptr)
        currentPatch->prepare(n, real);
    if (originalPatch != nullptr)
        originalPatch->prepare(n, real);
    // The list may hold null pointers, as the tuner stage is made only when it is first shown.
    for (TypeLib* stage : std::initializer_list<TypeLib*>{rateIn.get(), rateOut.get(), inStage.get(), outStage.get(),
                                                          tunerStage.get(), levelMeter.get()})
        if (stage != nullptr)
            stage->setBlockSize(n);
}

// Publishes the host's position for this block. What the host does not supply becomes 0, including
// both halves of the time signature, and without a play head the default position goes out.
void DspMain::_updateTimeInf()
{
    HostPosition position;
    if (auto* head = getPlayHead())
        if (auto info = head->getPosition())
        {
            position.timeInSeconds = info->getTimeInSeconds().orFallback(0.0);
            position.ppqPosition = info->getPpqPosition().orFallback(0.0);
            position.bpm = info->getBpm().orFallback(0.0);
            position.ppqPositionOfLastBarStart = info->getPpqPositionOfLastBarStart().orFallback(0.0);
            const auto signature = info->getTimeSignature().orFallback(juce::AudioPlayHead::TimeSignature{0, 0});
            position.timeSigNumerator = signature.numerator;
            position.timeSigDenominator = signature.denominator;
            position.frameRateType =
                static_cast<int>(info->getFrameRate().orFallback(juce::AudioPlayHead::FrameRate()).getType());
        }
    MultiInstance::setPosition(position);
}

void DspMain::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (!_initIfNot())
        return;
    const int n = buffer.getNumSamples();
    // A capacity of 0 means that no buffer has been allocated yet, so the block is answered with
    // silence.
    if (activePatch.load() == nullptr || capacity == 0)
    {
        buffer.clear();
        return;
    }
    // Must come before the copy below, which writes n samples into work without checking its
    // length.
    _updateBlockIfNeeded(n);
    _updateTimeInf();

    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    for (int c = 0; c < 2; ++c)
    {
        // A channel the host does not deliver is filled with zeros, so the stages get two channels
        // either way.
        if (c < inputs && c < buffer.getNumChannels())
        {
            const float* source = buffer.getReadPointer(c);
            std::transform(source, source + n, work[c].begin(), [](float x) { return static_cast<double>(x); });
        }
        else
            std::fill(work[c].begin(), work[c].begin() + n, 0.0);
    }

    int p = 0;
    auto next = midi.cbegin();
    // Audio up to an event is processed before the event is delivered, so a controller change
    // takes effect at its own sample. With 64 samples and events at 10 and 40, the pieces are 10,
    // 30 and 24 long.
    while (p < n)
    {
        int length;
        bool haveEvent = false;
        juce::MidiMessageMetadata event;
        if (next != midi.cend())
        {
            event = *next;
            ++next;
            haveEvent = true;
            const int at = std::min(event.samplePosition, n);
            // An event at or before the current position gets length 0: it is delivered at once
            // and no audio runs. The minimum above keeps a position beyond the block from reaching
            // past the buffers.
            length = at > p ? at - p : 0;
        }
        else
            length = n - p;

        if (length > 0)
        {
            double* segment[2] = {work[0].data() + p, work[1].data() + p};
            _localProc(segment, segment, length);
        }
        if (haveEvent && event.numBytes >= 1)
            controller->midiControlReceived(event.data, event.numBytes);
        p += length;
    }

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        if (c < inputs && c < outputs && c < 2)
        {
            float* target = buffer.getWritePointer(c);
            std::transform(work[c].begin(), work[c].begin() + n, target,
                           [](double x) { return static_cast<float>(x); });
        }
        else
            buffer.clear(c, 0, n);
    }
}

// Processes one piece of a block. processBlock passes the same pointers as in and out, so the work
// happens in place, with rate as the buffer between conversions. n counts host samples and must
// not exceed capacity, and m counts internal samples.
void DspMain::_localProc(double** in, double** out, int n)
{
    if (capacity == 0)
        return;
    double* rated[2] = {rate[0].data(), rate[1].data()};

    int m = n;
    if (TypeLib::isDspValid(rateIn.get()))
    {
        rateIn->processReplacing(in, rated, n);
        // If 64 host samples yield 32 internal ones, the stages up to the patch run on 32 and
        // rateOut makes 64 again. The minimum keeps the copy within the piece even if the stage
        // reports more.
        m = std::min(rateIn->getPostSampleNum(), n);
        // Handed over before rateOut runs, so the way back starts from the position the input side
        // reached in this piece.
        if (rateOut != nullptr)
            rateOut->setInterpolatePos(rateIn->getInterpolatePos());
        for (int c = 0; c < 2; ++c)
            std::copy(rated[c], rated[c] + m, in[c]);
    }

    // A segment too short to yield an internal sample still runs the output
    // side: the output rate stage then reads no input and carries on its
    // interpolation, so the host hears processed audio, never its input.
    if (m > 0)
    {
        switch (inputSource.load(std::memory_order_relaxed))
        {
        case 0:
            std::copy(in[0], in[0] + m, in[1]);
            break;
        case 1:
            std::copy(in[1], in[1] + m, in[0]);
            break;
        default:
            break;
        }

        if (controller->isTunerShown())
        {
            if (tunerStage == nullptr)
            {
                // Earlier changes of block size and rate passed over the missing stage, so it is
                // given both here, before its first use.
                tunerStage = std::make_unique<TypeLibTuner>(controller.get());
                tunerStage->setBlockSize(capacity);
                tunerStage->setSampleRate(internalRate.load());
            }
            if (TypeLib::isDspValid(tunerStage.get()))
                tunerStage->processReplacing(in, in, m);
        }

        // Without a valid input stage the signal passes unchanged. The copy is needed only if the
        // caller gave separate buffers.
        if (TypeLib::isDspValid(inStage.get()))
            inStage->processReplacing(in, out, m);
        else if (in != out)
            for (int c = 0; c < 2; ++c)
                std::copy(in[c], in[c] + m, out[c]);

        // Loaded once per piece, so a switch from another thread takes effect at the next piece
        // and not in the middle of this one.
        if (Patch* active = activePatch.load())
            active->processReplacing(out, out, m);
    }

    if (TypeLib::isDspValid(rateOut.get()))
    {
        // Counted in host samples again: n come out however many internal samples there were.
        rateOut->processReplacing(out, rated, n);
        for (int c = 0; c < 2; ++c)
            std::copy(rated[c], rated[c] + n, out[c]);
    }
    if (outStage != nullptr)
        outStage->processReplacing(out, out, n);
    if (levelMeter != nullptr)
        levelMeter->processReplacing(out, out, n);
}

//==============================================================================
void DspMain::_fadeIn(Patch* patch, double ms)
{
    if (patch != nullptr)
        patch->ipOpen(ms);
}

// Makes the current or the original patch the one that sounds. An unknown state, or the patch
// already in use, changes nothing.
void DspMain::_switchOrgCur(int state)
{
    if (state != curOrgCurrent && state != curOrgOriginal)
        return;
    Patch* selected = state == curOrgCurrent ? currentPatch.get() : originalPatch.get();
    Patch* previous = activePatch.load();
    if (selected == nullptr || selected == previous)
        return;

    // The patch is built and prepared while the other still sounds. Only the current patch works
    // with the assigner; the original gets none.
    selected->execBuf(state == curOrgCurrent ? assigner.get() : nullptr);
    // The instance's own block size and rate, not another instance's.
    selected->prepare(std::max(capacity, 1), internalRate.load());
    // The new patch is closed without waiting, as nobody hears it yet. The old one is given time
    // to fade out before the pointer changes, and only then does the new one fade in; reversing
    // this would cut the sound hard.
    selected->ipClose(switchFadeMs, 0);
    if (previous != nullptr)
        previous->ipClose(switchFadeMs, switchWaitMs);
    activePatch = selected;
    selected->ipOpen(switchFadeMs);
    if (previous != nullptr)
        previous->ipOpen(0.0);
}

void DspMain::_newBuf(int state)
{
    if (!_initIfNot())
        return;
    Patch* active = activePatch.load();
    if (active != nullptr)
        active->ipClose(switchFadeMs, switchWaitMs);
    if (state == curOrgCurrent)
    {
        currentPatch->clear();
        assigner->patchSettingClear();
    }
    else if (state == curOrgOriginal)
        originalPatch->clear();
    else
        return;
    _fadeIn(active, switchFadeMs);
}

// Loads a slot into the original patch only, leaving the current one and its edits alone.
bool DspMain::_setOriginal(int index)
{
    if (!_initIfNot())
        return false;
    juce::MemoryBlock chunk;
    if (!patchManager.patchGetPatch(index, chunk))
        return false;
    if (!originalPatch->setBuf(chunk))
    {
        _reportInvalidPatch();
        return false;
    }
    // A patch that is not heard need not be built now, because _switchOrgCur does that when it is
    // selected.
    if (activePatch.load() == originalPatch.get())
        originalPatch->execBuf(nullptr);
    // Only a slot that was loaded becomes the one a later store writes.
    patchIndex = index;
    return true;
}

// Loads a slot into both patches and makes the current one sound. The index changes only after
// both have taken the data.
bool DspMain::_setProgram(int index)
{
    if (!_initIfNot())
        return false;
    juce::MemoryBlock chunk;
    if (!patchManager.patchGetPatch(index, chunk))
        return false;
    // A slot that does not decode leaves both patches as they were: what
    // plays keeps playing.
    if (!currentPatch->setBuf(chunk) || !originalPatch->setBuf(chunk))
    {
        _reportInvalidPatch();
        return false;
    }
    // Needed even though _switchOrgCur also builds the patch: if the current one is already
    // active, that call returns at once.
    if (!currentPatch->execBuf(assigner.get()))
        _reportInvalidPatch();
    _switchOrgCur(curOrgCurrent);
    patchIndex = index;
    return true;
}

// Writes the current patch, edits included, to a slot. True means that the slot was written;
// whether it then loaded is not part of the result.
bool DspMain::_storeAs(int bank, int index)
{
    if (!_initIfNot())
        return false;
    juce::MemoryBlock chunk;
    if (!currentPatch->getBuf(chunk, assigner.get()))
        return false;
    // Read before bankSelect changes it, because the comparison below needs the bank that was in
    // use.
    const int previousBank = patchManager.bankGetCurrentIndex();
    if (!patchManager.bankSelect(bank))
        return false;
    if (!patchManager.patchSavePatch(index, chunk))
        return false;
    // With slot 5 of bank 0 loaded, storing there again leaves the current patch running and only
    // brings the original up to date. Slot 6, or slot 5 of bank 1, is loaded as a new program
    // instead.
    if (bank == previousBank && index == patchIndex)
    {
        if (originalPatch->setBuf(chunk))
            originalPatch->execBuf(nullptr);
        _switchOrgCur(curOrgCurrent);
    }
    else
        _setProgram(index);
    return true;
}

bool DspMain::_storeAsFromFile(int bank, int index, const juce::File& file)
{
    if (!_initIfNot())
        return false;
    // The file is read before the bank is selected, so one that can't be read leaves the selection
    // as it was.
    juce::MemoryBlock bytes;
    if (KFileAccess::readUserFile(file, PatchFile::maxFileSize, bytes) != KFileAccess::ReadStatus::ok)
        return false;
    if (!patchManager.bankSelect(bank))
        return false;
    if (!patchManager.patchSavePatch(index, bytes))
        return false;
    _setProgram(index);
    return true;
}

void DspMain::_copyChain(FxChain& chain, int state)
{
    // Every state other than curOrgOriginal means the current patch here, unlike in _switchOrgCur,
    // which ignores unknown values.
    Patch* patch = state == curOrgOriginal ? originalPatch.get() : currentPatch.get();
    if (patch != nullptr)
        patch->copyChain(chain);
}

void DspMain::_copyFloor(FxChain& chain, int state)
{
    Patch* patch = state == curOrgOriginal ? originalPatch.get() : currentPatch.get();
    if (patch != nullptr)
        patch->copyFloor(chain);
}

void DspMain::_setPatchLv(int value)
{
    if (Patch* active = activePatch.load())
        active->setPatchLv(value);
}

int DspMain::_getPatchLv()
{
    Patch* active = activePatch.load();
    return active != nullptr ? active->getPatchLv() : 0;
}

void DspMain::_setPuSel(int value)
{
    if (Patch* active = activePatch.load())
        active->setPuSel(value);
}

int DspMain::_getPuSel()
{
    Patch* active = activePatch.load();
    return active != nullptr ? active->getPuSel() : 0;
}

// Goes to both patches, so a switch between them does not change the bypass. Level and pickup
// choice, in contrast, are set on the active patch alone.
void DspMain::_setBypassState(NetList::BYPASS_STATE state)
{
    Patch* active = activePatch.load();
    if (active == nullptr)
        return;
    active->setBypassState(state);
    Patch* other = active == currentPatch.get() ? originalPatch.get() : currentPatch.get();
    if (other != nullptr)
        other->setBypassState(state);
}

int DspMain::_getBypassState()
{
    Patch* active = activePatch.load();
    return active != nullptr ? active->getBypassState() : 0;
}

int DspMain::_getVUDispDBMin()
{
    return levelMeter != nullptr ? levelMeter->getDispDBMin() : TypeLibVU::defaultDispMin;
}

void DspMain::_updateAssignmentSinceFxRemoved()
{
    if (assigner != nullptr)
        assigner->updateAssignmentSinceFxRemoved();
}

void DspMain::_ipOpen(double ms) { _fadeIn(activePatch.load(), ms); }

void DspMain::_ipClose(double ms, int wait)
{
    if (Patch* active = activePatch.load())
        active->ipClose(ms, wait);
}

float DspMain::getMaster() { return outStage != nullptr ? outStage->getMaster() : 0.0f; }

void DspMain::setMaster(float value)
{
    if (outStage != nullptr)
        outStage->setMaster(value);
}

// Tells the pipe about the interface only when its state differs from the last one seen, so
// repeated USB events with the same result send one message.
void DspMain::updateConnection()
{
    const bool connected = MultiInstance::isConnected();
    const bool changed = connected != interfaceConnected;
    interfaceConnected = connected;
    if (!changed || !pipeConnected.load())
        return;
    pipeLink.send(HostPipe::payloadOf(connected ? HostPipe::deviceConnected : HostPipe::deviceDisconnected));
}

//==============================================================================
void PlainInstController::multiInstanceCallback(MultiInstanceListenerEv event, int)
{
    if (event == miEvUsbChanged)
        dsp.updateConnection();
}

int PlainInstController::getBlockSize() const
{
    const int frames = dsp.getInstanceBlockSize();
    // Before the host has given a block size the instance has none, and NetList's starting size
    // stands in.
    return frames > 0 ? frames : NetList::initialBlockSize;
}

double PlainInstController::getSampleRate() const { return dsp.getInternalRate(); }

namespace
{
juce::CriticalSection& factoryLock()
{
    static juce::CriticalSection section;
    return section;
}
InstancePartsFactory& installedFactory()
{
    static InstancePartsFactory factory;
    return factory;
}
} // namespace

// Replaces the whole set of makers. An instance keeps the parts it has already made and asks again
// only for those it still lacks.
void InstancePartsFactory::install(InstancePartsFactory factory)
{
    const juce::ScopedLock sl(factoryLock());
    installedFactory() = std::move(factory);
}

// Returns a copy, so the caller runs the makers without holding the lock. An empty controller or
// assigner maker is filled with the plain one in the copy only. makeEditor may stay empty, which
// is how hasEditor knows that there is no editor.
InstancePartsFactory InstancePartsFactory::get()
{
    InstancePartsFactory factory;
    {
        const juce::ScopedLock sl(factoryLock());
        factory = installedFactory();
    }
    if (!factory.makeController)
        factory.makeController = [](DspMain& dsp) { return std::make_unique<PlainInstController>(dsp); };
    // The cast gives null if the controller is not an InstController, so a factory that installs
    // another kind of controller should bring its own assigner maker.
    if (!factory.makeAssigner)
        factory.makeAssigner = [](InstControllerIF& controller)
        { return std::make_unique<Assigner>(dynamic_cast<InstController*>(&controller)); };
    return factory;
}
