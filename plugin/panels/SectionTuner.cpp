/*
 * Turns a measured pitch into a lit LED on an arc, two lamps and a note or string picture. setFreq
 * converts the pitch to cents, lets the current mode choose the LED and the string number, and
 * starts a timer that fades the LED trail and later darkens the display. The buttons step through
 * a ring of modes or write the reference frequency and the flat tuning into the tuner object.
 * paint reads what these paths leave behind; a noteIndex of noSignal gives the dark display.
 */
#include "SectionTuner.h"

#include "KpmEmbeddedArt.h"
#include "graph/TunerLib.h"

#include <cmath>

namespace
{
juce::Image picture(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }

// Pastes the name twice: KPM_PICTURE(ResTuner, led_gon_png) becomes picture(ResTuner::led_gon_png,
// ResTuner::led_gon_pngSize).
#define KPM_PICTURE(group, name) picture(group::name, group::name##Size)

// Where each LED of the arc is drawn.
constexpr int kLedX[21] = {54,  64,  75,  86,  97,  108, 118, 129, 139, 149, 160,
                           172, 183, 194, 204, 215, 226, 236, 247, 257, 268};
// paint indexes both tables by LED number, so KpmJuce_Tuner_ModeBase::ledCount must not exceed 21.
constexpr int kLedY[21] = {69, 67, 65, 63, 62, 61, 60, 60, 60, 60, 60, 60, 60, 60, 60, 61, 62, 63, 65, 67, 69};

const juce::Point<int> kArcAt{53, 57};
const juce::Point<int> kRightLampAt{96, 124};
const juce::Point<int> kLeftLampAt{225, 124};
const juce::Point<int> kSegmentAt{153, 121};
constexpr int kButtonW = 38, kButtonH = 40;

const juce::Colour kTextColour{255, 150, 0};
juce::Font textFont() { return juce::Font("Arial", 13.333333f, juce::Font::plain); }

void drawAt(juce::Graphics& g, const juce::Image& image, juce::Point<int> at)
{
    if (image.isValid())
        g.drawImageAt(image, at.x, at.y);
}
} // namespace

SectionTuner::KpmJuce_TunerButton::KpmJuce_TunerButton(juce::Image normal, juce::Image on)
    : juce::Button({})
    , normalImage(std::move(normal))
    , onImage(std::move(on))
{
    setWantsKeyboardFocus(false);
}

void SectionTuner::KpmJuce_TunerButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // The "on" picture while held down, and for the flat buttons while lit.
    const auto& image = down || getToggleState() ? onImage : normalImage;
    if (image.isValid())
        g.drawImage(image, 0, 0, kButtonW, kButtonH, 0, 0, image.getWidth(), image.getHeight());
}

SectionTuner::KpmJuce_TunerDown::KpmJuce_TunerDown()
    : KpmJuce_TunerButton(KPM_PICTURE(::KpmJuce_TunerDown, sita_png), KPM_PICTURE(::KpmJuce_TunerDown, sitaOn_png))
{
}

SectionTuner::KpmJuce_TunerUp::KpmJuce_TunerUp()
    : KpmJuce_TunerButton(KPM_PICTURE(::KpmJuce_TunerUp, ue_png), KPM_PICTURE(::KpmJuce_TunerUp, ueOn_png))
{
}

SectionTuner::KpmJuce_TunerB::KpmJuce_TunerB()
    : KpmJuce_TunerButton(KPM_PICTURE(::KpmJuce_TunerB, b_png), KPM_PICTURE(::KpmJuce_TunerB, bOn_png))
{
}

SectionTuner::KpmJuce_TunerBB::KpmJuce_TunerBB()
    : KpmJuce_TunerButton(KPM_PICTURE(::KpmJuce_TunerBB, bb_png), KPM_PICTURE(::KpmJuce_TunerBB, bbOn_png))
{
}

SectionTuner::SectionTuner(EditorEngineIF* engine)
    : KPMComponent(engine)
{
    // tuner gets its value through this call. Without a controller the call is skipped, so the
    // methods below test tuner before they use it.
    if (controller != nullptr)
        directCall(39, 0, 0, 0, &tuner);

    background = KPM_PICTURE(ResTuner, tunertuner_kno_png);
    ledAllOff = KPM_PICTURE(ResTuner, led_alloff_png);
    ledGreen = KPM_PICTURE(ResTuner, led_gon_png);
    ledRed = KPM_PICTURE(ResTuner, led_ron_png);
    rightOff = KPM_PICTURE(ResTuner, right_off_png);
    leftOff = KPM_PICTURE(ResTuner, left_off_png);
    rightOn = KPM_PICTURE(ResTuner, right_on_png);
    leftOn = KPM_PICTURE(ResTuner, left_on_png);
    segOff = KPM_PICTURE(ResTuner, seg_off_png);
    // The order matters because paint uses noteIndex as the index: 0 draws seg_a and 3 draws
    // seg_c.
    const juce::Image notes[12] = {
        KPM_PICTURE(ResTuner, seg_a_png),  KPM_PICTURE(ResTuner, seg_a__png), KPM_PICTURE(ResTuner, seg_b_png),
        KPM_PICTURE(ResTuner, seg_c_png),  KPM_PICTURE(ResTuner, seg_c__png), KPM_PICTURE(ResTuner, seg_d_png),
        KPM_PICTURE(ResTuner, seg_d__png), KPM_PICTURE(ResTuner, seg_e_png),  KPM_PICTURE(ResTuner, seg_f_png),
        KPM_PICTURE(ResTuner, seg_f__png), KPM_PICTURE(ResTuner, seg_g_png),  KPM_PICTURE(ResTuner, seg_g__png)};
    // Indexed from 0, so a segNumber of 0 draws seg_01.
    const juce::Image strings[7] = {KPM_PICTURE(ResTuner, seg_01_png), KPM_PICTURE(ResTuner, seg_02_png),
                                    KPM_PICTURE(ResTuner, seg_03_png), KPM_PICTURE(ResTuner, seg_04_png),
                                    KPM_PICTURE(ResTuner, seg_05_png), KPM_PICTURE(ResTuner, seg_06_png),
                                    KPM_PICTURE(ResTuner, seg_07_png)};
    std::copy(std::begin(notes), std::end(notes), notePictures);
    std::copy(std::begin(strings), std::end(strings), stringPictures);

    buttons[modeDownButton] = std::make_unique<KpmJuce_TunerDown>();
    buttons[modeUpButton] = std::make_unique<KpmJuce_TunerUp>();
    buttons[flatTwoButton] = std::make_unique<KpmJuce_TunerBB>();
    buttons[flatOneButton] = std::make_unique<KpmJuce_TunerB>();
    buttons[referenceDownButton] = std::make_unique<KpmJuce_TunerDown>();
    buttons[referenceUpButton] = std::make_unique<KpmJuce_TunerUp>();
    // Entry i belongs to the button whose ButtonId is i, so the points must follow the order of
    // the ids. The loop uses all six buttons, so each must have been created by now.
    const juce::Point<int> at[6] = {{109, 255}, {199, 255}, {109, 290}, {199, 290}, {109, 326}, {199, 326}};
    for (int i = 0; i < 6; ++i)
    {
        buttons[i]->setBounds(at[i].x, at[i].y, kButtonW, kButtonH);
        buttons[i]->addListener(this);
        addAndMakeVisible(*buttons[i]);
    }
    // The two flat buttons light one at a time, and a click on the lit one
    // puts it out: they toggle on every click and the panel puts the other
    // one out, which a JUCE radio group (that never lets go of its lit
    // button) would not allow.
    for (auto id : {flatTwoButton, flatOneButton})
        buttons[id]->setClickingTogglesState(true);
    // Reopened, the editor shows the flat tuning the library still holds.
    showFlatTuning();

    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_Chromatic>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_Guitor>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_Bass>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_DropD>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_OpenA>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_OpenG>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_OpenE>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_OpenD>());
    modes.push_back(std::make_unique<KpmJuce_Tuner_Mode_DADGAD>());
    // Links the modes into a ring once all of them are in the list. With 9 modes, the first gets
    // (0 + 9 - 1) % 9 = 8 as its previous and the last gets 0 as its next. n is added before the
    // subtraction because size_t cannot go below zero.
    const size_t n = modes.size();
    for (size_t i = 0; i < n; ++i)
        links.push_back({modes[i].get(), modes[(i + n - 1) % n].get(), modes[(i + 1) % n].get()});
    currentMode = modes.front().get();
}

SectionTuner::~SectionTuner()
{
    stopTimer();
    for (auto& b : buttons)
        b->removeListener(this);
}

// Sets both buttons from the stored value: 1 lights flatOneButton, 2 lights flatTwoButton, and 0
// or no tuner puts both out. No notification is sent, so buttonClicked does not run and write the
// value back.
void SectionTuner::showFlatTuning()
{
    const int flat = tuner != nullptr ? tuner->TUNER_HALF_TUNING.load() : 0;
    buttons[flatOneButton]->setToggleState(flat == 1, juce::dontSendNotification);
    buttons[flatTwoButton]->setToggleState(flat == 2, juce::dontSendNotification);
}

juce::Button* SectionTuner::getButton(ButtonId id) const { return id >= 0 && id < 6 ? buttons[id].get() : nullptr; }

// The level runs from 4, just lit, down to 0, dark. It is also 0 for a number out of range and
// before the first LED step.
int SectionTuner::getLedIntensity(int led) const
{
    return led >= 0 && led < (int)intensities.size() ? intensities[(size_t)led] : 0;
}

void SectionTuner::setFreq(float hz)
{
    // Not a number counts as no signal, like a pitch too low to be one.
    if (!std::isfinite(hz) || hz <= 15.0f)
    {
        // lastPitchMs keeps the time of the last real pitch, so a running timer still stops once
        // darkAfterMs has passed since then.
        noteIndex = noSignal;
        return;
    }
    if (tuner == nullptr || currentMode == nullptr)
        return;
    const double cents = tuner->ConvertFreqToCent(hz);
    SetLedStep(currentMode->GetLedPos(static_cast<float>(cents), ledCentre));
    TunerScale scale;
    TunerLib::GetScaleAndOctave(cents, scale);
    noteIndex = scale.scale;
    segNumber = currentMode->Get7SegNumber(static_cast<float>(cents));
    lastPitchMs = clock();
    // Starting a running timer again would reset its countdown, and a quick run of pitches could
    // hold back the ticks.
    if (!isTimerRunning())
        startTimer(timerMs);
}

void SectionTuner::SetLedStep(int step)
{
    // A mode's -1 (no LED) keeps the last target.
    if (step < 0 || step >= KpmJuce_Tuner_ModeBase::ledCount)
        return;
    ledStep = step;
    if (intensities.empty())
        intensities.assign(KpmJuce_Tuner_ModeBase::ledCount, 0);
    // The old target is kept so that UpdateLedStatus can tell how far the target moved. On the
    // first step it is set to the new target, which counts as no move.
    previousTarget = target;
    target = step;
    if (previousTarget < 0)
        previousTarget = step;
    UpdateLedStatus();
}

// Fades every lit LED by one level, then sets the current one to 4. With the LED at 8 and the
// target moved to 12, four updates pass 9, 10, 11 and 12 and leave them at levels 1, 2, 3 and 4. A
// target moved from 3 to 15 is 12 away, more than 5, so the LED gets there in one update. The
// result is true whenever a target is set.
bool SectionTuner::UpdateLedStatus()
{
    if (intensities.empty())
        return false;
    bool changed = false;
    for (auto& i : intensities)
        if (i > 0)
        {
            --i;
            changed = true;
        }
    if (target < 0)
        return changed;
    // Glide one LED per update, jump on a large change of the target.
    const bool jump = std::abs(target - previousTarget) > 5;
    if (ledPosition < 0 || ledPosition == target)
        ledPosition = target;
    else if (target > ledPosition)
        ledPosition = jump ? target : ledPosition + 1;
    else
        ledPosition = jump ? target : ledPosition - 1;
    intensities[(size_t)ledPosition] = 4;
    return true;
}

void SectionTuner::timerCallback()
{
    // A tick repaints only the arc, the lamps and the note field; the mode name and the reference
    // text change by button, and buttonClicked repaints the whole panel.
    if (UpdateLedStatus())
    {
        repaint(juce::Rectangle<int>(kArcAt.x, kArcAt.y, ledAllOff.getWidth(), ledAllOff.getHeight()));
        repaint(juce::Rectangle<int>(kRightLampAt.x, kRightLampAt.y, rightOff.getWidth(), rightOff.getHeight()));
        repaint(juce::Rectangle<int>(kLeftLampAt.x, kLeftLampAt.y, leftOff.getWidth(), leftOff.getHeight()));
        repaint(juce::Rectangle<int>(kSegmentAt.x, kSegmentAt.y, segOff.getWidth(), segOff.getHeight()));
    }
    // The timer stops itself here, and the next valid pitch starts it again in setFreq.
    if (clock() - lastPitchMs > darkAfterMs)
    {
        noteIndex = noSignal;
        stopTimer();
        // The LEDs went out long ago; the note field goes dark now.
        repaint();
    }
}

// 0 turns the flat tuning off, and a value outside 0 to 2 is ignored.
void SectionTuner::ChangeHalfTuning(int flat)
{
    if (tuner != nullptr && flat >= 0 && flat <= 2)
        tuner->TUNER_HALF_TUNING.store(flat);
}

void SectionTuner::ChangeCalibration(bool down)
{
    if (tuner == nullptr)
        return;
    // Each click moves the value by 1, and what is stored lies between minReference and
    // maxReference. A value one beyond either end can be stepped back inside; one further out is
    // left as it is.
    const int reference = tuner->referenceFrequency.load();
    if (down && reference > minReference && reference <= maxReference + 1)
        tuner->referenceFrequency.store(reference - 1);
    else if (!down && reference >= minReference - 1 && reference < maxReference)
        tuner->referenceFrequency.store(reference + 1);
}

// Moves one place along the ring. The down button passes true: from the first mode it goes to the
// second, while the up button wraps round to the last.
void SectionTuner::ChangeMode(bool next)
{
    if (const auto* link = GetModeLink(currentMode))
        currentMode = next ? link->next : link->previous;
}

const KpmJuce_Tuner_ModeLink* SectionTuner::GetModeLink(const KpmJuce_Tuner_ModeBase* mode) const
{
    for (const auto& l : links)
        if (l.mode == mode)
            return &l;
    return nullptr;
}

void SectionTuner::buttonClicked(juce::Button* button)
{
    if (button == buttons[modeDownButton].get())
        ChangeMode(true);
    else if (button == buttons[modeUpButton].get())
        ChangeMode(false);
    else if (button == buttons[referenceDownButton].get())
        ChangeCalibration(true);
    else if (button == buttons[referenceUpButton].get())
        ChangeCalibration(false);
    else if (button == buttons[flatOneButton].get() || button == buttons[flatTwoButton].get())
    {
        const bool one = button == buttons[flatOneButton].get();
        // JUCE has already flipped the clicked button, so this is its new state. With
        // flatTwoButton lit, a click on flatOneButton puts the other out and stores 1; a second
        // click on it stores 0.
        if (button->getToggleState())
        {
            buttons[one ? flatTwoButton : flatOneButton]->setToggleState(false, juce::dontSendNotification);
            ChangeHalfTuning(one ? 1 : 2);
        }
        else
            ChangeHalfTuning(0);
    }
    repaint();
}

void SectionTuner::paint(juce::Graphics& g)
{
    drawAt(g, background, {0, 0});
    drawAt(g, ledAllOff, kArcAt);
    if (currentMode != nullptr)
    {
        if (noteIndex == noSignal)
        {
            drawAt(g, segOff, kSegmentAt);
            drawAt(g, rightOff, kRightLampAt);
            drawAt(g, leftOff, kLeftLampAt);
        }
        else
        {
            // The mode decides whether the field shows a string number or a note. A number outside
            // its table draws no picture there, not even the dark one.
            if (currentMode->IsDrawStringNumber())
            {
                if (segNumber >= 0 && segNumber < 7)
                    drawAt(g, stringPictures[segNumber], kSegmentAt);
            }
            else if (noteIndex >= 0 && noteIndex < 12)
                drawAt(g, notePictures[noteIndex], kSegmentAt);
            // Both lamps light at step 10. Step 4 lights only the right lamp and step 15 only the
            // left one. The right lamp is the one drawn further left, at x 96.
            drawAt(g, ledStep >= 0 && ledStep <= 10 ? rightOn : rightOff, kRightLampAt);
            drawAt(g, ledStep >= 10 && ledStep <= 20 ? leftOn : leftOff, kLeftLampAt);
        }
    }
    if (noteIndex != noSignal)
        for (int i = 0; i < (int)intensities.size(); ++i)
            if (intensities[(size_t)i] > 0)
            {
                // Level 4 is fully opaque and each level below it takes off a quarter, so level 1
                // gives 0.25.
                g.setOpacity(juce::jmin(1.0f, intensities[(size_t)i] * 0.25f));
                g.drawImageAt(i == ledCentre ? ledGreen : ledRed, kLedX[i], kLedY[i]);
            }
    // The loop leaves the opacity of the last LED behind, so it is put back before the text is
    // drawn.
    g.setOpacity(1.0f);
    g.setFont(textFont());
    g.setColour(kTextColour);
    if (tuner != nullptr)
        g.drawText(juce::String(tuner->referenceFrequency.load()) + " Hz ", 145, 340, 50, 14,
                   juce::Justification::centred);
    if (currentMode != nullptr)
        g.drawText(currentMode->GetName(), 140, 270, 60, 14, juce::Justification::centred);
}
