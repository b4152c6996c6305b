/*
 * Draws the signal strip: patch name, level meters, processor load, connection logo, input and
 * pickup buttons, fold buttons and two level knobs. SectionSignal owns these parts and fills them
 * from the engine through directCall, by updateAll or updatePatch. The meters poll on timers of
 * their own. The knobs come from the engine and are not child components, so the strip draws them
 * and passes its mouse events on to them. The hover flags and dragTarget tie those events together
 * across calls.
 */
#include "SectionSignal.h"

#include "KPMToolTip.h"
#include "KpmEmbeddedArt.h"
#include "LayoutArea.h"
#include "controller/InstContMes.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int dcMarkEdited = 1;
constexpr int dcPatchKnob = 22;
constexpr int dcMasterKnob = 23;
constexpr int dcPatchName = 24;
constexpr int dcGetPatchLv = 25;
constexpr int dcSetPatchLv = 26;
constexpr int dcGetMaster = 27;
constexpr int dcSetMaster = 28;
constexpr int dcPatchLvText = 29;
constexpr int dcMasterText = 30;
constexpr int dcInputLevel = 31;
constexpr int dcOutputLevel = 32;
constexpr int dcGetPuSel = 33;
constexpr int dcSetPuSel = 34;
constexpr int dcGetInput = 35;
constexpr int dcSetInput = 36;
constexpr int dcConnected = 37;
// The same request that the patch panel uses for the current patch.
constexpr int dcPatchIndex = 41;

const juce::Colour orange(0xFFFF9B00);

juce::Image picture(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }

std::unique_ptr<juce::Drawable> drawable(const juce::Image& image)
{
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage(image);
    return d;
}

// DrawableButton keeps its own copies of the drawables, so the local ones may go at the end of
// this function. Normal and pressed share a picture in both the off and the on state; the null
// slots are mouse-over and disabled.
void setPictures(juce::DrawableButton& b, const juce::Image& normal, const juce::Image& on)
{
    auto n = drawable(normal), nd = drawable(normal), o = drawable(on), od = drawable(on);
    b.setImages(n.get(), nullptr, nd.get(), nullptr, o.get(), nullptr, od.get(), nullptr);
}

void setUpButton(juce::DrawableButton& b, juce::Button::Listener* l)
{
    b.setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    b.setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    b.setWantsKeyboardFocus(false);
    b.addListener(l);
}

// Amplitudes of -98, -72, ... 0 dB: a bar lights two pixels per entry.
const float* thresholds()
{
    // The entries must rise from first to last, because _prmToWidth stops at the first one above
    // the level.
    static const float table[32] = {(float)std::pow(10.0, -98 / 20.0), (float)std::pow(10.0, -72 / 20.0),
                                    (float)std::pow(10.0, -64 / 20.0), (float)std::pow(10.0, -56 / 20.0),
                                    (float)std::pow(10.0, -52 / 20.0), (float)std::pow(10.0, -48 / 20.0),
                                    (float)std::pow(10.0, -45 / 20.0), (float)std::pow(10.0, -42 / 20.0),
                                    (float)std::pow(10.0, -39 / 20.0), (float)std::pow(10.0, -36 / 20.0),
                                    (float)std::pow(10.0, -33 / 20.0), (float)std::pow(10.0, -30 / 20.0),
                                    (float)std::pow(10.0, -27 / 20.0), (float)std::pow(10.0, -24 / 20.0),
                                    (float)std::pow(10.0, -21 / 20.0), (float)std::pow(10.0, -18 / 20.0),
                                    (float)std::pow(10.0, -16 / 20.0), (float)std::pow(10.0, -14 / 20.0),
                                    (float)std::pow(10.0, -13 / 20.0), (float)std::pow(10.0, -12 / 20.0),
                                    (float)std::pow(10.0, -11 / 20.0), (float)std::pow(10.0, -10 / 20.0),
                                    (float)std::pow(10.0, -9 / 20.0),  (float)std::pow(10.0, -8 / 20.0),
                                    (float)std::pow(10.0, -7 / 20.0),  (float)std::pow(10.0, -6 / 20.0),
                                    (float)std::pow(10.0, -5 / 20.0),  (float)std::pow(10.0, -4 / 20.0),
                                    (float)std::pow(10.0, -3 / 20.0),  (float)std::pow(10.0, -2 / 20.0),
                                    (float)std::pow(10.0, -1 / 20.0),  1.0f};
    return table;
}
} // namespace

// ---------------------------------------------------------------- CPUResource

CPUResource::CPUResource(const char* statPath)
    : path(statPath)
{
    // Sets the baseline in ticksOld, so that the next call measures the time in between.
    IntervalMPU();
}

// Adds the ticks of all processors to t without clearing it first, so the caller must pass zeroed
// ticks. Returns 0 or an errno value; after a failure t may hold a partial sum and must be
// dropped.
int CPUResource::read(Ticks& t) const
{
    FILE* f = std::fopen(path.toRawUTF8(), "r");
    if (f == nullptr)
        return errno != 0 ? errno : EIO;
    char line[512];
    bool any = false;
    while (std::fgets(line, sizeof(line), f) != nullptr)
    {
        // The per-processor lines ("cpu0 ..."), not the summary line.
        if (std::strncmp(line, "cpu", 3) != 0 || line[3] < '0' || line[3] > '9')
            continue;
        unsigned long long v[8] = {};
        const int n = std::sscanf(line, "%*s %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3],
                                  &v[4], &v[5], &v[6], &v[7]);
        // Four fields are enough, as the rest stay zero from the initialiser.
        if (n < 4)
            continue;
        any = true;
        // The cast keeps the low 32 bits, and sums may wrap too. That does no harm, since only
        // differences between two readings are used.
        t.user += (uint32_t)v[0];
        t.nice += (uint32_t)v[1];
        // In the order of /proc/stat, the interrupt and soft interrupt ticks count as system time,
        // and waiting for I/O counts as idle.
        t.system += (uint32_t)(v[2] + v[5] + v[6]);
        t.idle += (uint32_t)(v[3] + v[4]);
    }
    // The error flag has to be read before fclose ends the stream.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return EIO;
    // A readable file without a single processor line is reported as an error, not as a load of
    // zero.
    return any ? 0 : ENODATA;
}

// Works out the load between the previous successful reading and this one. After a failed reading
// load and ticksOld stay as they were, so the next success covers the longer span.
int CPUResource::IntervalMPU()
{
    Ticks now;
    if (const int error = read(now))
        return error;
    // Unsigned subtraction survives a counter wrap: from 4294967290 to 10 gives 16.
    const uint32_t busy = (uint32_t)(now.user - ticksOld.user) + (uint32_t)(now.system - ticksOld.system);
    const uint32_t all = busy + (uint32_t)(now.idle - ticksOld.idle);
    // With 30 user, 10 system and 160 idle ticks since the last call, the load is 40 / 200 = 0.2.
    // Two calls within the same tick give all == 0, which must not be divided by.
    load = all == 0 ? 0.0f : juce::jlimit(0.0f, 1.0f, (float)busy / (float)all);
    ticksOld = now;
    return 0;
}

// ---------------------------------------------------------------- LvMeter

LvMeter::LvMeter(EditorEngineIF* engine, INOUT s)
    : KPMComponent(engine)
    , off(picture(ResSignal::inputlvoff_png, ResSignal::inputlvoff_pngSize))
    , on(picture(ResSignal::inputlvon_png, ResSignal::inputlvon_pngSize))
    , side(s)
{
    startTimer(20);
}

LvMeter::~LvMeter() { stopTimer(); }

// Counts the thresholds the level reaches, at two pixels each. A level of 0.5 passes -7 dB (0.447)
// but not -6 dB (0.501), which makes 25 entries and 50 pixels; 1.0 gives the full 64 and silence
// gives 0.
int LvMeter::_prmToWidth(float level)
{
    const float* t = thresholds();
    int n = 0;
    while (n < 32 && t[n] <= level)
        ++n;
    return 2 * n;
}

void LvMeter::timerCallback()
{
    // Preset to a negative value, so a channel for which the engine writes nothing counts as
    // having no reading. The answers of the calls are not looked at.
    float v[2] = {-1.0f, -1.0f};
    const int code = side == input ? dcInputLevel : dcOutputLevel;
    directCall(code, 0, 0, 0, &v[0]);
    directCall(code, 1, 0, 0, &v[1]);
    float* shown[2] = {&shownL, &shownR};
    bool* clip[2] = {&clipL, &clipR};
    for (int i = 0; i < 2; ++i)
    {
        // A reading that is not a number is no reading.
        if (!std::isfinite(v[i]) || v[i] < 0.0f)
        {
            *shown[i] *= 0.8f;
            // Without readings the bar falls by a fifth at each tick, which alone would never
            // reach zero. A full bar drops below this floor on the 39th tick and is then cleared.
            if (*shown[i] < 0.0002f)
                *shown[i] = 0.0f;
            continue;
        }
        // The clip mark latches here and stays until a click on the meter clears it, while the bar
        // itself follows the level and is capped at 1.0.
        if (v[i] >= 1.0f)
            *clip[i] = true;
        *shown[i] = std::min(v[i], 1.0f);
    }
    repaint();
}

void LvMeter::paint(juce::Graphics& g)
{
    g.drawImageAt(off, 0, 0);
    g.drawImageAt(off, 0, 6);
    const int wl = _prmToWidth(shownL), wr = _prmToWidth(shownR);
    // The lit picture is cropped, not scaled: its left wl pixels cover the same pixels of the
    // unlit bar. The right channel uses the same picture six pixels lower.
    if (wl > 0)
        g.drawImage(on, 0, 0, wl, 4, 0, 0, wl, 4);
    if (wr > 0)
        g.drawImage(on, 0, 6, wr, 4, 0, 0, wr, 4);
    // The clip light is the three columns from x = 63 of the lit picture, drawn separately so it
    // stays on when the bar has fallen back.
    if (clipL)
        g.drawImage(on, 63, 0, 3, 4, 63, 0, 3, 4);
    if (clipR)
        g.drawImage(on, 63, 6, 3, 4, 63, 0, 3, 4);
    // Starting a running timer resets its countdown, so the next reading is due a full 20 ms after
    // this paint, however late the paint came.
    startTimer(20);
}

void LvMeter::mouseDown(const juce::MouseEvent& e)
{
    if (e.getMouseDownX() >= 0 && e.getMouseDownX() <= 69 && e.getMouseDownY() >= 0 && e.getMouseDownY() <= 10)
        pressed = true;
}

void LvMeter::mouseUp(const juce::MouseEvent& e)
{
    // getMouseDownX and getMouseDownY give the place of the press even in this event, so the test
    // is on where the click began.
    const bool inArea =
        e.getMouseDownX() >= 0 && e.getMouseDownX() <= 69 && e.getMouseDownY() >= 0 && e.getMouseDownY() <= 10;
    if (inArea && pressed)
    {
        clipL = clipR = false;
        repaint();
    }
    pressed = false;
}

// ---------------------------------------------------------------- CPUMeter

CPUMeter::CPUMeter(EditorEngineIF* engine, const char* statPath)
    : KPMComponent(engine)
    , base(picture(ResSignal::cpubase_png, ResSignal::cpubase_pngSize))
    , off(picture(ResSignal::cpuoff_png, ResSignal::cpuoff_pngSize))
    , on(picture(ResSignal::cpuon_png, ResSignal::cpuon_pngSize))
    , resource(std::make_unique<CPUResource>(statPath))
{
    value.setBounds(7, 16, 28, 10);
    value.setFont(juce::Font("Arial", 12.5f, juce::Font::bold));
    value.setJustificationType(juce::Justification::centredRight);
    value.setEditable(false, false, false);
    value.setColour(juce::Label::backgroundColourId, juce::Colours::black);
    value.setColour(juce::Label::textColourId, orange);
    value.setBorderSize({});
    // The resource was built in the initialiser list and has taken its first reading there, so a
    // load can be shown at once. The cast cuts off: 0.999 shows as 99%.
    value.setText(juce::String((int)(resource->getCPUResource() * 100.0f)) + "%", juce::dontSendNotification);
    addAndMakeVisible(value);
    startTimer(1000);
}

CPUMeter::~CPUMeter() { stopTimer(); }

// The full bar is 27 columns wide and the result is cut to a whole column, so a load of 0.5 lights
// 13.
int CPUMeter::litColumns() const { return (int)(27.0f * resource->getCPUResource()); }

void CPUMeter::timerCallback()
{
    // A failed reading is not reported; the label and bar go on showing the last load.
    resource->IntervalMPU();
    value.setText(juce::String((int)(resource->getCPUResource() * 100.0f)) + "%", juce::dontSendNotification);
    startTimer(1000);
    repaint();
}

void CPUMeter::paint(juce::Graphics& g)
{
    g.drawImageAt(base, 0, 0);
    g.drawImageAt(off, 6, 5);
    if (const int w = litColumns(); w > 0)
        g.drawImage(on, 6, 6, w, 10, 0, 0, w, 10);
}

// ---------------------------------------------------------------- Logo

Logo::Logo(EditorEngineIF* engine)
    : KPMComponent(engine)
    , off(picture(ResSignal::connectoff_png, ResSignal::connectoff_pngSize))
    , on(picture(ResSignal::connecton_png, ResSignal::connecton_pngSize))
{
}

// Repaints on a change only, so updateLogo may be called as often as needed.
void Logo::setConnectState(bool b)
{
    if (b == connected)
        return;
    connected = b;
    repaint();
}

void Logo::paint(juce::Graphics& g) { g.drawImage(connected ? on : off, 0, 0, 84, 39, 0, 0, 84, 39); }

// ---------------------------------------------------------------- SectionSignal

SectionSignal::SectionSignal(EditorEngineIF* engine)
    : KPMComponent(engine)
    , cpu(engine)
    , inMeter(engine, LvMeter::input)
    , outMeter(engine, LvMeter::output)
    , logo(engine)
{
    const juce::Image folds[4] = {picture(ResSignal::fold_u_png, ResSignal::fold_u_pngSize),
                                  picture(ResSignal::fold_d_png, ResSignal::fold_d_pngSize),
                                  picture(ResSignal::fold_r_png, ResSignal::fold_r_pngSize),
                                  picture(ResSignal::fold_l_png, ResSignal::fold_l_pngSize)};
    // Scaled once here to the 24 by 21 pixels of the fold buttons. An image that did not load
    // stays null and is not rescaled.
    for (int i = 0; i < 4; ++i)
        foldPictures[i] =
            folds[i].isValid() ? folds[i].rescaled(24, 21, juce::Graphics::mediumResamplingQuality) : juce::Image();
    // Indexed by the pickup selection value, so setPuSel depends on this order.
    puPictures[0] = picture(ResSignal::pickupsingle_png, ResSignal::pickupsingle_pngSize);
    puPictures[1] = picture(ResSignal::pickuphum_png, ResSignal::pickuphum_pngSize);
    puPictures[2] = picture(ResSignal::pickupoff_png, ResSignal::pickupoff_pngSize);

    patchLabel.setBounds(177, 6, 192, 14);
    patchLabel.setFont(juce::Font("Arial", 13.0f, juce::Font::bold));
    patchLabel.setJustificationType(juce::Justification::centredLeft);
    patchLabel.setEditable(false, false, false);
    patchLabel.setWantsKeyboardFocus(false);
    patchLabel.setColour(juce::Label::backgroundColourId, juce::Colours::black);
    patchLabel.setColour(juce::Label::textColourId, orange);
    patchLabel.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    patchLabel.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
    addAndMakeVisible(patchLabel);

    setPictures(foldV, foldPictures[0], foldPictures[1]);
    setPictures(foldS, foldPictures[2], foldPictures[3]);
    foldV.setBounds(3, 23, 24, 21);
    foldS.setBounds(3, 2, 24, 21);
    for (auto* b : {&foldV, &foldS})
    {
        setUpButton(*b, this);
        b->setClickingTogglesState(true);
        addAndMakeVisible(*b);
    }

    const auto inOff = picture(ResSignal::btninputoff_png, ResSignal::btninputoff_pngSize);
    const auto inOn = picture(ResSignal::btninputon_png, ResSignal::btninputon_pngSize);
    const juce::Rectangle<int> inputRects[3] = {{39, 18, 25, 11}, {68, 18, 25, 11}, {68, 34, 25, 11}};
    for (int i = 0; i < 3; ++i)
    {
        auto& b = *inputButtons[i];
        setPictures(b, inOff, inOn);
        setUpButton(b, this);
        b.setClickingTogglesState(true);
        // The shared group makes the three buttons exclusive: switching one on switches the others
        // off. The position in inputButtons is also the input source number sent to the engine.
        b.setRadioGroupId(25000, juce::dontSendNotification);
        b.setBounds(inputRects[i]);
        addAndMakeVisible(b);
    }

    setUpButton(puSel, this);
    puSel.setBounds(99, 17, 77, 34);
    setPictures(puSel, puPictures[0], puPictures[1]);
    addAndMakeVisible(puSel);

    cpu.setBounds(466, 12, 39, 33);
    inMeter.setBounds(205, 28, 70, 10);
    outMeter.setBounds(322, 28, 70, 10);
    logo.setBounds(510, 1, 84, 39);
    for (juce::Component* c :
         {(juce::Component*)&cpu, (juce::Component*)&inMeter, (juce::Component*)&outMeter, (juce::Component*)&logo})
    {
        c->setWantsKeyboardFocus(false);
        addAndMakeVisible(c);
    }
    updateLogo();

    const struct
    {
        int code;
        std::unique_ptr<CtrlBase>* knob;
        juce::Rectangle<int> rect;
    } knobs[] = {{dcPatchKnob, &patchKnob, {397, 5, 32, 34}}, {dcMasterKnob, &masterKnob, {434, 5, 32, 34}}};
    // The engine hands each knob over as a pointer that this class then owns. A knob it does not
    // supply stays null, which is why the other methods test for null before using one.
    for (const auto& k : knobs)
    {
        ItemControl* handed = nullptr;
        if (directCall(k.code, 0, 0, 0, &handed) == 0 || handed == nullptr)
            continue;
        auto* knob = dynamic_cast<CtrlBase*>(handed);
        if (knob == nullptr)
        {
            // The object was already handed over, so one of the wrong type has to be deleted here
            // or it would leak.
            delete handed;
            continue;
        }
        k.knob->reset(knob);
        knob->setBounds(k.rect);
        knob->setListener(this);
    }
}

SectionSignal::~SectionSignal()
{
    for (auto* b : {&foldV, &foldS, &inputL, &inputR, &inputStereo, &puSel})
        b->removeListener(this);
    // The tip is a shared window outside this component and would stay on screen after the strip
    // is gone.
    if (patchHover || masterHover)
        hideTip();
    patchKnob.reset();
    masterKnob.reset();
    removeAllChildren();
}

// Shows the index with at least three digits, so patch 5 reads "005: " and its name. If the engine
// has no name, the flag chooses between a blank label and the index alone; updateAll asks for
// blank, updatePatch for the index.
void SectionSignal::updateLabel(bool emptyWithoutName)
{
    juce::String name;
    const bool named = directCall(dcPatchName, 0, 0, 0, &name) != 0;
    if (!named && emptyWithoutName)
    {
        patchLabel.setText({}, juce::dontSendNotification);
        return;
    }
    patchLabel.setText(juce::String::formatted("%03d", directCall(dcPatchIndex)) + ": " + name,
                       juce::dontSendNotification);
}

// Refreshes what belongs to the patch. The input source and the master knob are left alone;
// updateAll covers those as well.
void SectionSignal::updatePatch()
{
    updateLabel(false);
    setPuSel(directCall(dcGetPuSel));
    if (patchKnob != nullptr)
        patchKnob->setVal(directCall(dcGetPatchLv));
    repaint();
}

void SectionSignal::updateAll()
{
    updateLabel(true);
    setPuSel(directCall(dcGetPuSel));
    setInputSource(directCall(dcGetInput));
    if (patchKnob != nullptr)
        patchKnob->setVal(directCall(dcGetPatchLv));
    if (masterKnob != nullptr)
        masterKnob->setVal(directCall(dcGetMaster));
    repaint();
}

void SectionSignal::updateLogo()
{
    // The engine answers true as -1 ("done"); any non-zero answer is taken.
    logo.setConnectState(directCall(dcConnected) != 0);
}

// Shows selection v and prepares the one the next click will choose. The cycle is 0, 1, 2, 0: for
// v = 2, (2 + 1) % 3 gives 0. A value out of range is shown as 0.
void SectionSignal::setPuSel(int v)
{
    if (v < 0 || v > 2)
        v = 0;
    nextPuSel = (v + 1) % 3;
    setPictures(puSel, puPictures[v], puPictures[nextPuSel]);
}

// Set without notification, so showing the engine's value does not come back through buttonClicked
// as a new request. A value out of range leaves the buttons unchanged.
void SectionSignal::setInputSource(int s)
{
    if (s >= 0 && s <= 2)
        inputButtons[s]->setToggleState(true, juce::dontSendNotification);
}

void SectionSignal::requestLayout(int type)
{
    if (controller != nullptr)
        controller->RequestKPM(new InstContMesLayoutChg(type));
}

void SectionSignal::buttonClicked(juce::Button* button)
{
    if (button == &foldV || button == &foldS)
    {
        const bool v = button == &foldV;
        const int from = foldState;
        int to;
        // foldV leads from 0 or 1 to 2, and from 2 back to 1. foldS leads from 0 to 1, and from 1
        // or 2 to 0.
        if (from == 0)
            to = v ? 2 : 1;
        else if (from == 1)
            to = v ? 2 : 0;
        else
            to = v ? 1 : 0;
        foldState = to;
        // The clicked button has toggled itself; these two lines bring the other one into step.
        // State 2 shows both buttons on and state 0 both off. Going from 0 to 2 with foldV must
        // also switch foldS on, and going from 2 to 0 with foldS must switch foldV off.
        if (from == 0 && v && !foldS.getToggleState())
            foldS.setToggleState(true, juce::dontSendNotification);
        if (from == 2 && !v && foldV.getToggleState())
            foldV.setToggleState(false, juce::dontSendNotification);
        // The request may rebuild the window around the strip: nothing
        // after it.
        requestLayout(to);
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (button == inputButtons[i])
        {
            directCall(dcSetInput, i);
            return;
        }
    if (button == &puSel)
    {
        // The pickup selection can be changed only while getCurOrg gives curOrgCurrent, the same
        // condition the patch knob has in mouseDown.
        if (getCurOrg() != curOrgCurrent)
            return;
        // Copied first because setPuSel moves nextPuSel on to the following value.
        const int v = nextPuSel;
        directCall(dcSetPuSel, v);
        setPuSel(v);
        directCall(dcMarkEdited);
    }
}

void SectionSignal::paint(juce::Graphics& g)
{
    if (patchKnob != nullptr)
        patchKnob->drawAll(g);
    if (masterKnob != nullptr)
        masterKnob->drawAll(g);
}

void SectionSignal::hideTip()
{
    // Asked first so that getInstance is not called merely to hide a tip that does not exist.
    if (KPMToolTip::exists())
        KPMToolTip::getInstance()->hide();
}

// Sends the knob's value, then asks the engine for the matching text. The order matters: asked
// earlier, the tip would show the previous value. Side 1 is the patch level and marks the patch
// edited; the master level does not.
void SectionSignal::sendKnob(int side, bool)
{
    auto* knob = side == 1 ? patchKnob.get() : masterKnob.get();
    if (knob == nullptr)
        return;
    directCall(side == 1 ? dcSetPatchLv : dcSetMaster, knob->getVal());
    if (side == 1)
        directCall(dcMarkEdited);
    juce::String text;
    directCall(side == 1 ? dcPatchLvText : dcMasterText, 0, 0, 0, &text);
    auto* tip = KPMToolTip::getInstance();
    tip->setStr(text);
    tip->repaint();
}

void SectionSignal::mouseDown(const juce::MouseEvent& e)
{
    // The master knob can always be used, the patch knob only while getCurOrg gives curOrgCurrent.
    const struct
    {
        CtrlBase* knob;
        int side;
        bool allowed;
    } sides[] = {{patchKnob.get(), 1, getCurOrg() == curOrgCurrent}, {masterKnob.get(), 2, true}};
    for (const auto& s : sides)
    {
        if (s.knob == nullptr || !s.allowed || !s.knob->hitTest(e.x, e.y))
            continue;
        // The knob handles the press first, so getVal below already gives the value after a
        // command-click. Such a click sets no dragTarget and therefore starts no drag.
        s.knob->mouseDown(e);
        if (e.mods.isCommandDown())
        {
            // Sent at once and not marked edited: a reset by command-click
            // leaves the edited mark as it was.
            directCall(s.side == 1 ? dcSetPatchLv : dcSetMaster, s.knob->getVal());
            juce::String text;
            directCall(s.side == 1 ? dcPatchLvText : dcMasterText, 0, 0, 0, &text);
            auto* tip = KPMToolTip::getInstance();
            tip->setStr(text);
            tip->repaint();
        }
        else
            dragTarget = s.side;
    }
    repaint();
}

void SectionSignal::mouseDrag(const juce::MouseEvent& e)
{
    auto* knob = dragTarget == 1 ? patchKnob.get() : dragTarget == 2 ? masterKnob.get() : nullptr;
    if (knob == nullptr)
        return;
    // The knob has to take in the movement before sendKnob reads its value.
    knob->mouseDrag(e);
    sendKnob(dragTarget, true);
    ForceUpdateMouseCursor(KCursors::curHandPoint);
    repaint();
}

void SectionSignal::mouseUp(const juce::MouseEvent& e)
{
    auto* knob = dragTarget == 1 ? patchKnob.get() : dragTarget == 2 ? masterKnob.get() : nullptr;
    if (knob == nullptr)
    {
        dragTarget = 0;
        return;
    }
    // Sent on every release that ends a press on a knob, even without movement, so a plain click
    // on the patch knob marks the patch edited too.
    sendKnob(dragTarget, true);
    repaint();
    knob->mouseUp(e);
    if (patchHover || masterHover)
    {
        // The pointer may have left the knob during the drag, which leaves the tip open. If the
        // release is outside, the cursor, the hover flag and the tip are cleared here.
        if (!knob->hitTest(e.x, e.y))
        {
            ForceUpdateMouseCursor(KCursors::curStandard);
            (dragTarget == 1 ? patchHover : masterHover) = false;
            hideTip();
        }
    }
    dragTarget = 0;
}

void SectionSignal::mouseMove(const juce::MouseEvent& e)
{
    const struct
    {
        CtrlBase* knob;
        int code;
        bool* hover;
    } sides[] = {{patchKnob.get(), dcPatchLvText, &patchHover}, {masterKnob.get(), dcMasterText, &masterHover}};
    for (const auto& s : sides)
    {
        if (s.knob == nullptr || !s.knob->hitTest(e.x, e.y))
            continue;
        juce::String text;
        directCall(s.code, 0, 0, 0, &text);
        auto* tip = KPMToolTip::getInstance();
        tip->setStr(text);
        // The text is renewed on every move, but the tip is placed and shown only on entering the
        // knob, so it does not follow the pointer.
        if (!*s.hover)
        {
            const auto screen = e.getScreenPosition();
            tip->position(screen.x, screen.y);
            tip->show();
            *s.hover = true;
        }
        ForceUpdateMouseCursor(KCursors::curHandPoint);
        return;
    }
    ForceUpdateMouseCursor(KCursors::curStandard);
    // Reached when the pointer is over neither knob. The old flags are read before they are
    // cleared, so the tip is hidden once on leaving and not on every later move.
    const bool wasHover = patchHover || masterHover;
    patchHover = masterHover = false;
    if (wasHover)
        hideTip();
}

void SectionSignal::mouseExit(const juce::MouseEvent& e)
{
    if (!(patchHover || masterHover))
        return;
    const bool overPatch = patchKnob != nullptr && patchKnob->hitTest(e.x, e.y);
    const bool overMaster = masterKnob != nullptr && masterKnob->hitTest(e.x, e.y);
    // An exit reported at a position still over a knob keeps the tip and the hover flags.
    if (overPatch || overMaster)
        return;
    ForceUpdateMouseCursor(KCursors::curStandard);
    patchHover = masterHover = false;
    hideTip();
}

void SectionSignal::ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type)
{
    forceCursorInLayout(*this, cursorForced, type);
}
