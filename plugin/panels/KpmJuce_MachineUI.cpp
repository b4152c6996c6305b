/*
 * Draws an interface's pedal and foot switches and carries events both ways between them and the
 * panel's listener. A mouse action goes from the switch or pedal to the surface that owns it,
 * which adds its machine number, 0 or 1, and passes it on. Live events come in through Update(),
 * which changes the picture without telling the listener, so nothing echoes back. Both ways meet
 * in a switch's SetFlash(), which leaves a switch alone while the mouse holds it. The switches
 * keep pointers to pictures that are members of the surface.
 */
#include "KpmJuce_MachineUI.h"

#include "KpmJuce_AssignerArt.h"

namespace
{
// A picture that is missing or failed to load is left out and the rest is still drawn.
void drawIfValid(juce::Graphics& g, const juce::Image* image, int x, int y)
{
    if (image != nullptr && image->isValid())
        g.drawImageAt(*image, x, y);
}

const juce::Rectangle<int> kPedalBounds{83, 24, 42, 55};
} // namespace

// -- switch -----------------------------------------------------------------

KpmJuce_MachineSwitch::KpmJuce_MachineSwitch(Assigner_MachineCtrlListner* l, int index)
    : juce::Button({})
    , listener(l)
    , switchIndex(index)
{
    setWantsKeyboardFocus(false);
}

void KpmJuce_MachineSwitch::setImages(const juce::Image* litPicture, const juce::Image*,
                                      const juce::Image* unlitPicture)
{
    // A null lit picture keeps the one set before, while the unlit picture is replaced on each
    // call.
    if (litPicture != nullptr)
        litImage = litPicture;
    unlitImage = unlitPicture != nullptr ? unlitPicture : litPicture;
    repaint();
}

void KpmJuce_MachineSwitch::SetFlash(bool on)
{
    // A live event or an LED refresh during a press must not darken the pressed switch. No repaint
    // happens here; callers ask for it themselves.
    if (!held)
        lit = on;
}

void KpmJuce_MachineSwitch::mouseDown(const juce::MouseEvent&)
{
    if (listener == nullptr)
        return;
    // Set before the listener is called, because the surface answers by calling SetFlash() on its
    // switches. The base Button's own handling is not run, so a mouse press sends no button click;
    // the listener call is its only way out.
    held = true;
    lit = true;
    repaint();
    listener->PushedSwitchImg(switchIndex);
}

void KpmJuce_MachineSwitch::mouseUp(const juce::MouseEvent&)
{
    // Only a press this switch took is released.
    if (!held)
        return;
    // Cleared before the listener is called: the surface then sets the light through SetFlash(),
    // which would be ignored if the switch still counted as held.
    held = false;
    if (listener != nullptr)
        listener->ReleasedSwitchImg(switchIndex);
    repaint();
}

void KpmJuce_MachineSwitch::paintButton(juce::Graphics& g, bool, bool)
{
    drawIfValid(g, lit ? litImage : unlitImage, 0, 0);
}

// -- pedal ------------------------------------------------------------------

KpmJuce_MachinePedal::KpmJuce_MachinePedal(Assigner_MachineCtrlListner* l)
    : listener(l)
{
    const juce::Image pedals[numFrames] = {
        KPM_ASSIGNER_PICTURE(pedal01_png), KPM_ASSIGNER_PICTURE(pedal02_png), KPM_ASSIGNER_PICTURE(pedal03_png),
        KPM_ASSIGNER_PICTURE(pedal04_png), KPM_ASSIGNER_PICTURE(pedal05_png), KPM_ASSIGNER_PICTURE(pedal06_png),
        KPM_ASSIGNER_PICTURE(pedal07_png), KPM_ASSIGNER_PICTURE(pedal08_png), KPM_ASSIGNER_PICTURE(pedal09_png),
        KPM_ASSIGNER_PICTURE(pedal10_png), KPM_ASSIGNER_PICTURE(pedal11_png), KPM_ASSIGNER_PICTURE(pedal12_png),
        KPM_ASSIGNER_PICTURE(pedal13_png), KPM_ASSIGNER_PICTURE(pedal14_png), KPM_ASSIGNER_PICTURE(pedal15_png),
        KPM_ASSIGNER_PICTURE(pedal16_png), KPM_ASSIGNER_PICTURE(pedal17_png)};
    const juce::Image meters[numFrames] = {
        KPM_ASSIGNER_PICTURE(meta01_png), KPM_ASSIGNER_PICTURE(meta02_png), KPM_ASSIGNER_PICTURE(meta03_png),
        KPM_ASSIGNER_PICTURE(meta04_png), KPM_ASSIGNER_PICTURE(meta05_png), KPM_ASSIGNER_PICTURE(meta06_png),
        KPM_ASSIGNER_PICTURE(meta07_png), KPM_ASSIGNER_PICTURE(meta08_png), KPM_ASSIGNER_PICTURE(meta09_png),
        KPM_ASSIGNER_PICTURE(meta10_png), KPM_ASSIGNER_PICTURE(meta11_png), KPM_ASSIGNER_PICTURE(meta12_png),
        KPM_ASSIGNER_PICTURE(meta13_png), KPM_ASSIGNER_PICTURE(meta14_png), KPM_ASSIGNER_PICTURE(meta15_png),
        KPM_ASSIGNER_PICTURE(meta16_png), KPM_ASSIGNER_PICTURE(meta17_png)};
    // Frame numbers start at 1, so frame n is stored at n - 1, which is how paint() reads it.
    for (int i = 0; i < numFrames; ++i)
    {
        pedalFrames.add(pedals[i]);
        meterFrames.add(meters[i]);
    }
    frameIndex = GetPedalIndexFromParam(value);
}

KpmJuce_MachinePedal::~KpmJuce_MachinePedal() = default;

// Counts down as the value rises: 0 to 7 give frame 17, 8 gives 16, 120 to 126 give 2 and 127 /
// 7.9375 = 16 gives 1. It does no range check; UpdateParam() and mouseDrag() keep the value within
// 0 to 127.
int KpmJuce_MachinePedal::GetPedalIndexFromParam(int v)
{
    // 127 / 16 in single precision: 16 steps of the value per frame and the
    // top value alone in frame 1.
    return numFrames - static_cast<int>(static_cast<float>(v) / 7.9375f);
}

void KpmJuce_MachinePedal::UpdateParam(int v)
{
    if (v < 0 || v > 127)
        return;
    // Allowed during a drag as well: mouseDrag() adds differences to the current value, so the
    // drag goes on from this one.
    value = v;
    frameIndex = GetPedalIndexFromParam(value);
    repaint();
}

void KpmJuce_MachinePedal::mouseDrag(const juce::MouseEvent& e)
{
    const int d = e.getDistanceFromDragStartY();
    // The first event of a drag only sets the starting distance and moves nothing. With the value
    // at 10, distances of -3, -5 and -4 leave it at 10, raise it to 12 and lower it to 11.
    if (!dragUnderWay)
    {
        dragUnderWay = true;
        lastDistance = d;
    }
    const int l = lastDistance;
    if (d > l)
        value = juce::jmax(0, value - (d - l));
    else if (d < l)
        value = juce::jmin(127, value + (l - d));
    // Taken over even when the value is stopped at 0 or 127, so turning back acts at once: after
    // 20 pixels too far up, one pixel down gives 126.
    lastDistance = d;
    if (d == l)
        return;
    // Told for each change of distance, even if the value is stuck at its limit.
    if (listener != nullptr)
        listener->MovedPedalImg(value);
    frameIndex = GetPedalIndexFromParam(value);
    repaint();
}

void KpmJuce_MachinePedal::paint(juce::Graphics& g)
{
    // The range test guards the array access. The meter is drawn second and so lies over the pedal
    // where they overlap.
    if (frameIndex >= 1 && frameIndex <= pedalFrames.size())
        drawIfValid(g, &pedalFrames.getReference(frameIndex - 1), 9, 1);
    if (frameIndex >= 1 && frameIndex <= meterFrames.size())
        drawIfValid(g, &meterFrames.getReference(frameIndex - 1), 0, 0);
}

// -- surfaces -----------------------------------------------------------------

KpmJuce_MachineUI::KpmJuce_MachineUI(Assigner_MachineUIListner* l)
    : listener(l)
{
    setWantsKeyboardFocus(false);
}

KpmJuce_MachineUI::~KpmJuce_MachineUI()
{
    // The switches are members and still exist while this body runs, so each can drop its pointer
    // to this surface.
    for (auto* s : switches)
        s->removeListener(this);
}

void KpmJuce_MachineUI::paint(juce::Graphics& g) { drawIfValid(g, &background, 0, 0); }

void KpmJuce_MachineUI::MovedPedalImg(int value)
{
    if (listener != nullptr)
        listener->MovedPedalImg(value, machine());
}

// Meant to run once per surface: a second call would append more switches whose indices start at 0
// again and no longer match their positions. smallFirst is the number of leading switches that get
// the small pictures, 0 for the Q7v and 1 for the K3.8v. The pictures are kept by address, so they
// have to outlive the switches' painting.
void KpmJuce_MachineUI::makeParts(const std::vector<juce::Rectangle<int>>& at, int smallFirst,
                                  const juce::Image* smallLitPicture, const juce::Image* smallUnlitPicture)
{
    for (int i = 0; i < (int)at.size(); ++i)
    {
        auto* s = switches.add(new KpmJuce_MachineSwitch(this, i));
        s->setBounds(at[(size_t)i]);
        if (i < smallFirst)
            s->setImages(smallLitPicture, nullptr, smallUnlitPicture);
        else
            s->setImages(&switchLit, nullptr, &switchUnlit);
        s->addListener(this);
        addAndMakeVisible(s);
    }
    pedal = std::make_unique<KpmJuce_MachinePedal>(this);
    pedal->setBounds(kPedalBounds);
    addAndMakeVisible(*pedal);
}

KpmJuce_MachineUI_Q7v::KpmJuce_MachineUI_Q7v(Assigner_MachineUIListner* l)
    : KpmJuce_MachineUI(l)
{
    // Called from this class because a virtual call in the base constructor would reach the empty
    // base version.
    InitCtrl();
}

void KpmJuce_MachineUI_Q7v::InitImg()
{
    background = KPM_ASSIGNER_PICTURE(pedal_q7v_no_png);
    switchLit = KPM_ASSIGNER_PICTURE(pedalswitch02_png);
    switchUnlit = KPM_ASSIGNER_PICTURE(pedalswitch01_png);
}

void KpmJuce_MachineUI_Q7v::InitCtrl()
{
    InitImg();
    // With a smallFirst of 0 the null small pictures are never used.
    makeParts({juce::Rectangle<int>(17, 24, 38, 52)}, 0, nullptr, nullptr);
}

void KpmJuce_MachineUI_Q7v::Update(const ChangedRTMInfo& info, const juce::Array<bool>*)
{
    if (info.isPedal)
    {
        pedal->UpdateParam(info.value);
        return;
    }
    // The event's value is the light here: 0 is dark, anything else lit. The LED states are not
    // needed.
    switches[0]->SetFlash(info.value != 0);
    switches[0]->repaint();
}

bool KpmJuce_MachineUI_Q7v::PushedSwitchImg(int i)
{
    if (listener != nullptr)
        listener->PushedSwitchImg(i, 0);
    // Has no effect on a mouse press, where mouseDown() has already lit the switch and holds it;
    // it counts when this method is called without one.
    switches[0]->SetFlash(true);
    switches[0]->repaint();
    return true;
}

bool KpmJuce_MachineUI_Q7v::ReleasedSwitchImg(int i)
{
    if (listener != nullptr)
        listener->ReleasedSwitchImg(i, 0);
    // Takes effect after a mouse release because mouseUp() has already let go of the switch.
    switches[0]->SetFlash(false);
    switches[0]->repaint();
    return false;
}

KpmJuce_MachineUI_K38v::KpmJuce_MachineUI_K38v(Assigner_MachineUIListner* l)
    : KpmJuce_MachineUI(l)
{
    InitCtrl();
}

void KpmJuce_MachineUI_K38v::InitImg()
{
    background = KPM_ASSIGNER_PICTURE(pedalk3_no_png);
    switchLit = KPM_ASSIGNER_PICTURE(maru01on_png);
    switchUnlit = KPM_ASSIGNER_PICTURE(maru01off_png);
    smallLit = KPM_ASSIGNER_PICTURE(maru02on_png);
    smallUnlit = KPM_ASSIGNER_PICTURE(maru02off_png);
}

// makeParts() adds the pedal last, which puts it on top. Switch 0 covers x 81 to 91 and y 16 to 26
// and the pedal starts at 83, 24, so without the last step the pedal would cover the switch's
// lower right corner and take the clicks there.
void KpmJuce_MachineUI_K38v::InitCtrl()
{
    InitImg();
    // Switch 0 is the pedal's own switch, drawn small.
    makeParts(
        {{81, 16, 11, 11}, {6, 45, 22, 22}, {32, 45, 22, 22}, {58, 45, 22, 22}, {16, 17, 22, 22}, {46, 17, 22, 22}}, 1,
        &smallLit, &smallUnlit);
    // The small switch lies on the pedal's bay: above the pedal.
    switches[0]->toFront(false);
}

void KpmJuce_MachineUI_K38v::SetSwitchLed(int i, bool on)
{
    if (i == -1)
    {
        // A switch held by the mouse keeps its light even when all are set.
        for (auto* s : switches)
        {
            s->SetFlash(on);
            s->repaint();
        }
        return;
    }
    if (i < 0 || i >= switches.size())
        return;
    switches[i]->SetFlash(on);
    switches[i]->repaint();
}

// Needs a non-null array. The loop stops at the shorter of the two lists, and JUCE's array gives
// false for an index out of range, so an i without an entry returns false. The result is the
// assigner's state, which can differ from a held switch that stays lit.
bool KpmJuce_MachineUI_K38v::showLeds(const juce::Array<bool>* leds, int i)
{
    for (int k = 0; k < leds->size() && k < switches.size(); ++k)
    {
        switches[k]->SetFlash((*leds)[k]);
        switches[k]->repaint();
    }
    return (*leds)[i];
}

bool KpmJuce_MachineUI_K38v::PushedSwitchImg(int i)
{
    const auto* leds = listener != nullptr ? listener->PushedSwitchImg(i, 1) : nullptr;
    // With no listener or no states from it, the lights stay as they are and the result just says
    // pressed.
    if (leds == nullptr)
        return true;
    return showLeds(leds, i);
}

bool KpmJuce_MachineUI_K38v::ReleasedSwitchImg(int i)
{
    const auto* leds = listener != nullptr ? listener->ReleasedSwitchImg(i, 1) : nullptr;
    // The counterpart of the press: without states the lights are not touched and the result is
    // false.
    if (leds == nullptr)
        return false;
    return showLeds(leds, i);
}

void KpmJuce_MachineUI_K38v::Update(const ChangedRTMInfo& info, const juce::Array<bool>* leds)
{
    if (info.isPedal)
    {
        pedal->UpdateParam(info.value);
        return;
    }
    // For a switch event info.value is not read; the lights come from the states alone, and
    // without them nothing changes.
    if (leds == nullptr)
        return;
    for (int k = 0; k < leds->size() && k < switches.size(); ++k)
    {
        switches[k]->SetFlash((*leds)[k]);
        switches[k]->repaint();
    }
}
