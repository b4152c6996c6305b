#pragma once

// The plug-in's editor window: installs the editor's look, shows the splash
// once per process, owns the ten sections and the three layouts that arrange
// them, switches layouts and the left pane, and takes the controller's
// messages on the message thread.
#include "KPMLookAndFeel.h"
#include "Layout.h"
#include "controller/ControllerPorts.h"
#include "controller/EditorEngineIF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class SectionAmp;
class SectionAssigner;
class SectionCabi;
class SectionCatalog;
class SectionFloor;
class SectionPatch;
class SectionSignal;
class SectionTab;
class SectionTuner;
class SectionVU;

class GuiMain : public juce::AudioProcessorEditor, public juce::DragAndDropContainer, public InstEditorIF
{
public:
    // insideOwnHost: the instance runs in the suite's own standalone host,
    // which never shows the splash.
    GuiMain(juce::AudioProcessor& processor, EditorEngineIF* controller, bool insideOwnHost);
    ~GuiMain() override;

    void paint(juce::Graphics& g) override;

    // The controller's messages (InstEditorIF).
    void _updateLayout(int layout) override;
    void _updateTab(int tab, int requester) override;
    void _tunerPitchUpdate(float frequency) override;
    void _updateDispExcPatchMan() override;
    void _updateDispPatchMan() override;
    void _updateVUState() override;
    bool _hasAssignerPanel() override { return assigner != nullptr; }
    void _assignerUpdatePatch() override;
    void _assignerChangedRTM(const ChangedRTMInfo& info) override;
    void _assignerChangedAssign(int first, int second) override;
    void _assignerChangedCurrentInst(int value) override;
    void _assignerChangedMachine(int machine, int value) override;
    void _assignerChangedPatch() override;
    void _repaintAmp() override;
    void _repaintCab() override;
    void _repaintFloor() override;
    void _updateLogo() override;
    void _updateAmpChangedPrms() override;
    void _updateCabChangedPrms() override;
    void _updateFloorChangedPrms() override;
    void _updateTooltip() override;
    void _disposableDragStart() override;
    void _disposableDragEnd() override;
    bool _keyToMdlName(const juce::String& key, juce::String& name) override;

    // DirectCall 0: a current layout with the left pane, showing the tuner.
    bool _isTunerVisible() const;
    // The display name of an effect type key; null without a catalog or a
    // catalog item of that key.
    const juce::String* _keyToMdlName(const juce::String& key) const;

    void _updatePatchDisp();
    void _updateCatalogAreaByTabState();

    // The parts, for the layouts and for tests; any may be null after a
    // failed construction.
    SectionAmp* getSectionAmp() const { return amp.get(); }
    SectionAssigner* getSectionAssigner() const { return assigner.get(); }
    SectionCabi* getSectionCabi() const { return cabi.get(); }
    SectionCatalog* getSectionCatalog() const { return catalog.get(); }
    SectionFloor* getSectionFloor() const { return floor.get(); }
    SectionPatch* getSectionPatch() const { return patch.get(); }
    SectionSignal* getSectionSignal() const { return signal.get(); }
    SectionTab* getSectionTab() const { return tab.get(); }
    SectionTuner* getSectionTuner() const { return tuner.get(); }
    SectionVU* getSectionVU() const { return vu.get(); }
    Layout* getCurrentLayout() const { return currentLayout; }
    juce::Component* getShownLeftPane() const { return shownLeftPane; }
    Layout* getLayout(int type) const;
    EditorEngineIF* getController() const { return controller; }
    bool isComplete() const { return complete; }

    static bool splashOnceShown() { return _splashOnceShown; }
    // Tests: forget that a splash was shown.
    static void resetSplashOnceShown() { _splashOnceShown = false; }
    // Tests: called with each step of the guarded construction (0..9 the
    // sections in order, 10..12 the layouts, 13 the first refresh); may
    // throw to stand for a step that fails.
    static void setConstructionProbe(std::function<void(int step)> probe);

    static constexpr const char* failedText = "Failed constructing GUI.";

private:
    void _tellTunerVisible();
    void _build();
    void _finish();

    KPMLookAndFeelUser lookAndFeel;
    EditorEngineIF* controller;
    std::unique_ptr<SectionAmp> amp;
    std::unique_ptr<SectionAssigner> assigner;
    std::unique_ptr<SectionCabi> cabi;
    std::unique_ptr<SectionCatalog> catalog;
    std::unique_ptr<SectionFloor> floor;
    std::unique_ptr<SectionPatch> patch;
    std::unique_ptr<SectionSignal> signal;
    std::unique_ptr<SectionTab> tab;
    std::unique_ptr<SectionTuner> tuner;
    std::unique_ptr<SectionVU> vu;
    juce::Component* shownLeftPane = nullptr;
    Layout* currentLayout = nullptr;
    std::unique_ptr<LayoutAll> layoutAll;
    std::unique_ptr<LayoutNarrow> layoutNarrow;
    std::unique_ptr<LayoutMin> layoutMin;
    bool complete = false;

    static bool _splashOnceShown;

    JUCE_DECLARE_NON_COPYABLE(GuiMain)
};
