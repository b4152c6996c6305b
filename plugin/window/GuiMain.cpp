/*
 * Builds the sections first and the layouts after them, since activating a layout fetches the
 * sections from the window. A build that throws part-way leaves the remaining pointers null, so
 * the message handlers test a section before using it. Two raw pointers steer the display:
 * currentLayout is the layout on screen, shownLeftPane the section last picked for the left pane.
 * Switching either one ends with telling the controller whether the tuner is visible.
 */
#include "GuiMain.h"

#include "KDialog.h"
#include "KSplash.h"
#include "SectionAmp.h"
#include "SectionAssigner.h"
#include "SectionCabi.h"
#include "SectionCatalog.h"
#include "SectionFloor.h"
#include "SectionPatch.h"
#include "SectionSignal.h"
#include "SectionTab.h"
#include "SectionTuner.h"
#include "SectionVU.h"
#include "TypeUI.h"

// Set by the first editor constructed in the process, even inside the own host, where no splash
// appears; later editors then skip it.
bool GuiMain::_splashOnceShown = false;

namespace
{
std::function<void(int)>& probe()
{
    static std::function<void(int)> p;
    return p;
}

void step(int n)
{
    // An empty probe makes the step do nothing; a throwing one unwinds into the constructor's
    // catch.
    if (auto& p = probe())
        p(n);
}
} // namespace

void GuiMain::setConstructionProbe(std::function<void(int)> p) { probe() = std::move(p); }

GuiMain::GuiMain(juce::AudioProcessor& processor, EditorEngineIF* engine, bool insideOwnHost)
    : juce::AudioProcessorEditor(processor)
    , controller(engine)
{
    // The engine's items make their drawables and controls through it.
    EditorItemFactory::installOnce();
    // Stays in force if the build fails before _finish applies the layout's own size.
    setSize(944, 672);

    KSplash* splash = nullptr;
    if (!_splashOnceShown)
    {
        _splashOnceShown = true;
        if (!insideOwnHost)
        {
            splash = new KSplash();
            splash->showSplash();
        }
    }

    // Swallowing the exception lets the constructor complete, so the window keeps the parts made
    // so far and its destructor runs later. complete then stays false.
    try
    {
        _build();
        _finish();
        complete = true;
    }
    catch (...)
    {
        juce::Logger::writeToLog(failedText);
    }

    // Registered only now: the controller's messages find a whole window, or
    // one whose handlers know which parts are missing.
    if (controller != nullptr)
        controller->setEditor(this);
    // Repeats the report because a failed build may have stopped before
    // _updateCatalogAreaByTabState made it.
    _tellTunerVisible();

    if (splash != nullptr)
        splash->hideAndDelete(KSplash::displayMs);
}

// Each step is announced before its part is made: a throw at step 4 leaves amp, assigner, cabi and
// catalog in place, and floor and everything after it null. currentLayout is set only once all
// three layouts exist.
void GuiMain::_build()
{
    step(0);
    amp = std::make_unique<SectionAmp>(controller);
    step(1);
    assigner = std::make_unique<SectionAssigner>(controller);
    step(2);
    cabi = std::make_unique<SectionCabi>(controller);
    step(3);
    catalog = std::make_unique<SectionCatalog>(controller);
    step(4);
    floor = std::make_unique<SectionFloor>(controller);
    step(5);
    patch = std::make_unique<SectionPatch>(controller);
    step(6);
    signal = std::make_unique<SectionSignal>(controller);
    step(7);
    tab = std::make_unique<SectionTab>(controller);
    step(8);
    tuner = std::make_unique<SectionTuner>(controller);
    step(9);
    vu = std::make_unique<SectionVU>(controller);
    step(10);
    layoutAll = std::make_unique<LayoutAll>(this, controller);
    step(11);
    layoutNarrow = std::make_unique<LayoutNarrow>(this, controller);
    step(12);
    layoutMin = std::make_unique<LayoutMin>(this, controller);
    currentLayout = layoutAll.get();
    currentLayout->activate();
}

// Uses currentLayout, signal and patch without null checks, so it may run only after _build has
// returned normally.
void GuiMain::_finish()
{
    setSize(currentLayout->getWidth(), currentLayout->getHeight());
    step(13);
    _updateDispExcPatchMan();
    signal->updateAll();
    patch->updateBankPatch();
    _updateCatalogAreaByTabState();
    addAndMakeVisible(currentLayout);
}

GuiMain::~GuiMain()
{
    // A modal run a section started ends first: it answers "cancelled" and
    // its caller leaves without touching the window.
    KDialogWindow::endRunsOf(this);
    if (controller != nullptr)
    {
        // Done while the parts still exist, so the controller has been told to drop this window
        // before they are destroyed.
        controller->setTunerVisible(false);
        controller->setEditor(nullptr);
    }
    // The layouts go before the sections, which may still be their child components. The sections
    // follow in reverse order of construction.
    removeAllChildren();
    currentLayout = nullptr;
    layoutMin.reset();
    layoutNarrow.reset();
    layoutAll.reset();
    vu.reset();
    tuner.reset();
    tab.reset();
    signal.reset();
    patch.reset();
    floor.reset();
    catalog.reset();
    cabi.reset();
    assigner.reset();
    amp.reset();
    // The last editor of the process takes a splash that is still up along.
    if (KPMLookAndFeel::sharedCount() == 1)
        KSplash::deleteLive();
}

void GuiMain::paint(juce::Graphics& g) { g.fillAll(juce::Colour::greyLevel(0.9f)); }

// The numbers match each layout's layoutType(); another number gives null, which _updateLayout
// ignores.
Layout* GuiMain::getLayout(int type) const
{
    switch (type)
    {
    case 0:
        return layoutAll.get();
    case 1:
        return layoutNarrow.get();
    case 2:
        return layoutMin.get();
    default:
        return nullptr;
    }
}

bool GuiMain::_isTunerVisible() const
{
    // shownLeftPane can still be the tuner after a switch to a layout without a left pane, hence
    // the hasCatalogArea test. The null test on tuner keeps two null pointers from comparing
    // equal.
    return currentLayout != nullptr && currentLayout->hasCatalogArea() && tuner != nullptr &&
           shownLeftPane == tuner.get();
}

void GuiMain::_tellTunerVisible()
{
    if (controller != nullptr)
        controller->setTunerVisible(_isTunerVisible());
}

void GuiMain::_updateCatalogAreaByTabState()
{
    if (tab == nullptr)
        return;
    juce::Component* picked = nullptr;
    switch (tab->getState())
    {
    case 0:
        picked = catalog.get();
        break;
    case 1:
        picked = tuner.get();
        break;
    case 2:
        picked = assigner.get();
        break;
    case 3:
        picked = patch.get();
        break;
    // An unknown state leaves the pane as it was.
    default:
        return;
    }
    if (currentLayout != nullptr)
    {
        // Does nothing if the old pane is a child of another layout.
        if (shownLeftPane != nullptr)
            currentLayout->removeChildComponent(shownLeftPane);
        if (currentLayout->hasCatalogArea() && picked != nullptr)
            currentLayout->addAndMakeVisible(picked);
    }
    // Recorded even when the current layout has no left pane and the section was not added.
    shownLeftPane = picked;
    _tellTunerVisible();
}

void GuiMain::_updateLayout(int type)
{
    auto* target = getLayout(type);
    if (target == nullptr || target == currentLayout)
        return;
    if (currentLayout != nullptr)
        removeChildComponent(currentLayout);
    // A component has one parent, so activating the target pulls the sections it needs out of the
    // old layout. From full to minimal only signal moves; the others stay children of the full
    // layout until a later activation takes them.
    target->activate();
    // The wrapper hears of the new size and tells the host.
    setSize(target->getWidth(), target->getHeight());
    // Must precede the pane update, which adds the picked section to currentLayout.
    currentLayout = target;
    _updateCatalogAreaByTabState();
    addAndMakeVisible(target);
    // Covers the case where the pane update returned early, without a tab or with an unknown
    // state.
    _tellTunerVisible();
}

void GuiMain::_updateTab(int state, int requester)
{
    if (tab == nullptr)
        return;
    // Only requester 1 sets the tab; otherwise the state argument is ignored and the pane follows
    // the state the tab already has.
    if (requester == 1)
        tab->setState(state);
    _updateCatalogAreaByTabState();
}

void GuiMain::_tunerPitchUpdate(float frequency)
{
    if (tuner != nullptr)
        tuner->setFreq(frequency);
}

void GuiMain::_updateDispExcPatchMan()
{
    // An answer of -1 selects curOrgOriginal; another answer, or no controller, selects
    // curOrgCurrent.
    const auto state =
        controller != nullptr && controller->DirectCall(6, 0, 0, 0, nullptr) == -1 ? curOrgOriginal : curOrgCurrent;
    // The amp's value stands for the whole group, so the sections are told only on a change. The
    // refresh after this block runs either way.
    if (amp != nullptr && state != amp->getCurOrg())
    {
        KPMComponent* const told[] = {amp.get(),    cabi.get(), catalog.get(), floor.get(), patch.get(),
                                      signal.get(), tab.get(),  tuner.get(),   vu.get()};
        for (auto* s : told)
            if (s != nullptr)
                s->setCurOrg(state);
    }
    _updatePatchDisp();
    repaint();
}

// Leaves out the patch section, which is refreshed through _updateDispPatchMan.
void GuiMain::_updatePatchDisp()
{
    if (amp != nullptr)
        amp->updateStateAccordingToDSP();
    if (cabi != nullptr)
        cabi->updateStateAccordingToDSP();
    if (floor != nullptr)
        floor->updateStateAccordingToDSP();
    if (signal != nullptr)
        signal->updatePatch();
    if (vu != nullptr)
        vu->updateStateAccordingToDSP();
    if (assigner != nullptr)
        assigner->UpdatePatch();
}

void GuiMain::_updateDispPatchMan()
{
    if (patch != nullptr)
        patch->updateBankPatch();
}

void GuiMain::_updateVUState()
{
    if (vu != nullptr)
        vu->updateStateAccordingToDSP();
}

void GuiMain::_assignerUpdatePatch()
{
    if (assigner != nullptr)
        assigner->UpdatePatch();
}

void GuiMain::_assignerChangedRTM(const ChangedRTMInfo& info)
{
    if (assigner != nullptr)
        assigner->ChangedRTM(&info);
}

void GuiMain::_assignerChangedAssign(int first, int second)
{
    if (assigner != nullptr)
        assigner->ChangedAssign(first, second);
}

void GuiMain::_assignerChangedCurrentInst(int value)
{
    if (assigner != nullptr)
        assigner->ChangedCurrentInst(value);
}

void GuiMain::_assignerChangedMachine(int machine, int value)
{
    if (assigner != nullptr)
        assigner->ChangedMachine(machine, value);
}

void GuiMain::_assignerChangedPatch()
{
    if (assigner != nullptr)
        assigner->ChangedPatch();
}

void GuiMain::_repaintAmp()
{
    if (amp != nullptr)
        amp->repaint();
}

void GuiMain::_repaintCab()
{
    if (cabi != nullptr)
        cabi->repaint();
}

void GuiMain::_repaintFloor()
{
    if (floor != nullptr)
        floor->repaint();
}

void GuiMain::_updateLogo()
{
    if (signal != nullptr)
        signal->updateLogo();
}

void GuiMain::_updateAmpChangedPrms()
{
    if (amp != nullptr)
        amp->drawChangedPrms();
}

void GuiMain::_updateCabChangedPrms()
{
    if (cabi != nullptr)
        cabi->drawChangedPrms();
}

void GuiMain::_updateFloorChangedPrms()
{
    if (floor != nullptr)
        floor->drawChangedPrms();
}

void GuiMain::_updateTooltip()
{
    if (amp != nullptr)
        amp->updateTooltip();
    if (cabi != nullptr)
        cabi->updateTooltip();
    if (floor != nullptr)
        floor->updateTooltip();
}

void GuiMain::_disposableDragStart()
{
    if (floor != nullptr)
        floor->disposableDragStart();
}

void GuiMain::_disposableDragEnd()
{
    if (floor != nullptr)
        floor->disposableDragEnd();
}

const juce::String* GuiMain::_keyToMdlName(const juce::String& key) const
{
    return catalog != nullptr ? catalog->GetModuleName(key) : nullptr;
}

// Copies the text out; name is untouched when the key is not found.
bool GuiMain::_keyToMdlName(const juce::String& key, juce::String& name)
{
    const auto* found = _keyToMdlName(key);
    if (found == nullptr)
        return false;
    name = *found;
    return true;
}
