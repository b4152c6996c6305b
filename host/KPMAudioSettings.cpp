/*
 * Shows the audio settings dialog, with a device page and a routing page, and the modal
 * buffer-size dialog opened from it. Choosing a rate or a size goes through setDeviceSetting,
 * which closes and reopens the device, so device pointers obtained earlier must not be used
 * afterwards. The routing boxes edit the graph's connections between the plug-in node and the
 * audio input and output nodes, and an array remembers the channel each box is routed to. Controls
 * are filled and positioned before their listeners are attached, and updates made by the code
 * mostly suppress notifications.
 */
#include "KPMAudioSettings.h"

#include "KPMDialogs.h"
#include "KPMHostLookAndFeel.h"
#include "KPMResource.h"
#include "KPMUtils.h"

#include <cmath>
#include <limits>

// Points to the buffer-size page while runBufferSizeDialog waits for its modal window, and is null
// otherwise. It does not own the page.
AudioBufferSizeSettingComponent* pAudioBufferSizeSettingComponent = nullptr;

namespace
{
const juce::Colour orange(0xfff37300);

// An image that did not load becomes an empty juce::Image, so callers need no null check of their
// own.
juce::Image imageOrEmpty(const std::unique_ptr<juce::Image>& image)
{
    return image != nullptr ? *image : juce::Image();
}

void setImages(juce::ImageButton& button, int normal, int pressed)
{
    const auto off = KPMResource::loadImage(normal), on = KPMResource::loadImage(pressed);
    // The three flags leave the button's size alone, scale the images with the button and keep
    // their proportions. No hover image is given, and JUCE then shows the normal one under the
    // mouse.
    button.setImages(false, true, true, imageOrEmpty(off), 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                     juce::Colours::transparentBlack, imageOrEmpty(on), 1.0f, juce::Colours::transparentBlack);
}

juce::Rectangle<int> sizeOfImage(int index)
{
    const auto image = KPMResource::loadImage(index);
    // The fallback size keeps a button visible to the mouse when its picture cannot be loaded.
    return image != nullptr ? image->getBounds() : juce::Rectangle<int>(65, 30);
}

// The device page's labels' font.
juce::Font labelFont() { return juce::Font(13.0f); }

// The buffer-size dialog's captions' font.
juce::Font captionFont() { return juce::Font(13.5f); }

void styleCombo(juce::ComboBox& box, juce::Justification justification)
{
    box.setJustificationType(justification);
    box.setColour(juce::ComboBox::textColourId, orange);
    // Transparent parts let the dialog's background picture show through, so the border and arrows
    // from drawComboBox leave no mark on these boxes. The focus frame takes its colour from
    // TextButton's id and is not affected.
    for (auto id : {juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId,
                    juce::ComboBox::arrowColourId})
        box.setColour(id, juce::Colours::transparentBlack);
}

// The half-transparent veil laid over the settings while the buffer-size dialog is up.
class MyComponent : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0x80202020)); }
};
} // namespace

juce::String latencyText(const char* format, double samples, double sampleRate)
{
    // The negated test also catches a rate that is not a number, and the result is then an empty
    // text. Otherwise 512 samples at 44100 Hz give 512 * 1000 / 44100, which "%.1fms" prints as
    // 11.6ms.
    if (!(sampleRate > 0.0))
        return {};
    return juce::String::formatted(format, samples * 1000.0 / sampleRate);
}

// -- the device reopen ------------------------------------------------------------

void setDeviceSetting(juce::AudioDeviceManager& deviceManager, int bufferSize, double sampleRate)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    // Name, size and playing state are read now because closeAudioDevice deletes the device
    // object, after which this pointer is dead.
    const auto name = device->getName();
    const int oldSize = device->getCurrentBufferSizeSamples();
    const bool wasPlaying = device->isPlaying();
    auto setup = deviceManager.getAudioDeviceSetup();

    deviceManager.closeAudioDevice();
    juce::Thread::sleep(50);

    setup.outputDeviceName = name;
    // JUCE then picks its default channels instead of the channel masks stored in the setup.
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    setup.bufferSize = bufferSize;
    setup.sampleRate = sampleRate;
    // Passing false tells JUCE not to record the setup as the user's explicit choice. A non-empty
    // result is an error text, and the open is then tried once more with the old buffer size.
    if (deviceManager.setAudioDeviceSetup(setup, false).isNotEmpty())
    {
        setup.bufferSize = oldSize;
        deviceManager.setAudioDeviceSetup(setup, false);
        bufferSize = oldSize;
    }
    // After a refusal bufferSize holds the old size, so that is what becomes the preference: if 64
    // is refused on a device that ran at 512, 512 is stored. A size of 0 is not stored.
    if (bufferSize > 0)
        KPMUtils::setPreferredBufferSize(bufferSize);
    // A device that the user had stopped stays stopped.
    if (!wasPlaying)
        if (auto* opened = deviceManager.getCurrentAudioDevice())
            opened->stop();
}

// -- look ---------------------------------------------------------------------------

namespace
{
// The two looks, made on first use and kept until the framework shuts down.
class AudioSettingLooks : public juce::DeletedAtShutdown
{
public:
    // Clears the singleton's pointer when the framework deletes the object, so that it does not
    // point to freed memory.
    ~AudioSettingLooks() override { clearSingletonInstance(); }
    AudioSettingLookAndFeel dialog, slider;
    // The false lets getInstance make a new object if it is called after the old one was deleted.
    JUCE_DECLARE_SINGLETON(AudioSettingLooks, false)
};
JUCE_IMPLEMENT_SINGLETON(AudioSettingLooks)
} // namespace

AudioSettingLookAndFeel& AudioSettingLookAndFeel::forDialog() { return AudioSettingLooks::getInstance()->dialog; }

AudioSettingLookAndFeel& AudioSettingLookAndFeel::forSlider() { return AudioSettingLooks::getInstance()->slider; }

void AudioSettingLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                           int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll(box.findColour(juce::ComboBox::backgroundColourId));
    // A box with the keyboard focus gets a frame two pixels thick, others a frame of one pixel. A
    // disabled box is left without arrows.
    if (box.isEnabled() && box.hasKeyboardFocus(false))
    {
        g.setColour(box.findColour(juce::TextButton::buttonColourId));
        g.drawRect(0, 0, width, height, 2);
    }
    else
    {
        g.setColour(box.findColour(juce::ComboBox::outlineColourId));
        g.drawRect(0, 0, width, height);
    }
    if (!box.isEnabled())
        return;
    const float x = (float)buttonX, y = (float)buttonY, w = (float)buttonW, h = (float)buttonH;
    const float quarter = std::nextafter(0.25f, 0.0f);
    juce::Path p;
    // Two triangles point up and down around the middle of the button area. In an area 100 wide
    // and 20 high the upper one has its tip at (50, 5) and its base at height 9 from 30 to 70; the
    // lower one mirrors it with its base at 11 and its tip at 15.
    p.addTriangle(x + w * 0.5f, y + h * quarter, x + w * 0.7f, y + h * 0.45f, x + w * 0.3f, y + h * 0.45f);
    p.addTriangle(x + w * 0.5f, y + h * 0.75f, x + w * 0.7f, y + h * 0.55f, x + w * 0.3f, y + h * 0.55f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(p);
}

void AudioSettingLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colour(0xff7c7c94));
    g.drawRect(0, 0, width, height);
}

void AudioSettingLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                bool isActive, bool isHighlighted, bool isTicked, bool,
                                                const juce::String& text, const juce::String& shortcutKeyText,
                                                const juce::Drawable* icon, const juce::Colour* textColour)
{
    const int w = area.getWidth(), h = area.getHeight();
    if (isSeparator)
    {
        // A dark line with a light one directly below it looks like a groove; both stop 5.5 pixels
        // short of the edges.
        const float y = (float)(h / 2);
        g.setColour(juce::Colour(0x33000000));
        g.drawLine(5.5f, y, (float)w - 5.5f, y);
        g.setColour(juce::Colour(0x66ffffff));
        g.drawLine(5.5f, y + 1.0f, (float)w - 5.5f, y + 1.0f);
        return;
    }
    // A colour passed by the caller wins over the orange. Items that cannot be chosen keep their
    // colour at 30 percent of its opacity.
    auto colour = textColour != nullptr ? *textColour : orange;
    if (isHighlighted)
    {
        g.setColour(juce::Colour(0xffffeec2));
        g.fillRect(1, 1, w - 2, h - 2);
    }
    if (!isActive)
        colour = colour.withMultipliedAlpha(0.3f);
    g.setColour(colour);
    auto font = getPopupMenuFont();
    // The font is limited to the row height divided by 1.2, so a row of 12 pixels gets a font of
    // at most 10.
    if (font.getHeight() > (float)h / 1.2f)
        font.setHeight((float)h / 1.2f);
    g.setFont(font);
    // The left margin grows with the row: 20 pixels of height give 25 for the icon or the tick,
    // and the text starts after it. An item with an icon shows no tick, even when it is ticked.
    const int border = h * 5 / 4;
    if (icon != nullptr)
    {
        icon->drawWithin(g, juce::Rectangle<float>(2.0f, 1.0f, (float)(border - 4), (float)(h - 2)),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         isActive ? 1.0f : 0.3f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape(1.0f);
        const float ascent = font.getAscent();
        g.fillPath(tick, tick.getTransformToScaleToFit(2.0f, (float)h / 2.0f - ascent / 2.0f, (float)(border - 4),
                                                       ascent, true));
    }
    g.drawFittedText(text, border, 0, w - border - 4, h, juce::Justification::centredLeft, 1, 0.7f);
    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is drawn at three quarters of the item's font size, in a copy of the font,
        // and right-aligned in the same area as the text.
        auto small = font;
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, border, 0, w - border - 8, h, juce::Justification::centredRight, true);
    }
}

void AudioSettingLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                        int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    if (standardMenuItemHeight < 1)
        idealHeight = juce::roundToInt(font.getHeight() * 1.2f);
    else
    {
        if (font.getHeight() > (float)standardMenuItemHeight * 1.2f)
            font.setHeight((float)standardMenuItemHeight / 1.2f);
        idealHeight = standardMenuItemHeight;
    }
    // Two row heights are added to the text width to cover the margins of drawPopupMenuItem. At a
    // height of 20 that is 40 pixels, of which drawing uses 25 on the left and 4 on the right.
    idealWidth = font.getStringWidth(text) + idealHeight * 2;
}

juce::Label* AudioSettingLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox(slider);
    label->setName("n");
    // The label starts blank, and its content comes from the slider, which turns its value into
    // text with getTextFromValue.
    label->setText({}, juce::dontSendNotification);
    label->setColour(juce::CaretComponent::caretColourId, juce::Colours::white);
    return label;
}

// -- toggle image button ---------------------------------------------------------------

ToggleImageButton::ToggleImageButton(const juce::String& name, std::unique_ptr<juce::Image> n,
                                     std::unique_ptr<juce::Image> p)
    : juce::Button(name)
    , normal(std::move(n))
    , pressed(std::move(p))
{
}

void ToggleImageButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    // The toggle state counts like a held mouse button, so the button of the page on show keeps
    // its pressed picture. A missing picture draws nothing, but the button still reacts to clicks.
    const auto& image = (isButtonDown || getToggleState()) ? pressed : normal;
    if (image != nullptr)
        g.drawImage(*image, getLocalBounds().toFloat());
}

// -- buffer-size slider -------------------------------------------------------------------

BufferSizeSlider::BufferSizeSlider(int mode, const juce::Array<int>& sizes, int current)
    : scaleMode(mode)
    , bufferSizes(sizes)
    , fixedSize(current)
{
    if (!hasChoice())
    {
        // Nothing to choose among: the slider shows the device's size and stays still.
        setRange(0.0, 1.0, 0.0);
        setValue(0.0, juce::dontSendNotification);
        setEnabled(false);
        return;
    }
    // The first and last entries serve as the range, so the list must be in ascending order, as
    // offeredSizes returns it.
    const double lo = bufferSizes.getFirst(), hi = bufferSizes.getLast();
    switch (scaleMode)
    {
    case linearScale:
        setRange(lo, hi, 1.0);
        break;
    case squareRootScale:
        // The slider's value is the root of the size, which gives small sizes more room. Sizes
        // from 64 to 4096 make a range of 8 to 64, and 1024 sits at 32.
        setRange(std::sqrt(lo), std::sqrt(hi), 0.00001);
        break;
    case log2Scale:
        setRange(log2(lo), log2(hi), 0.00001);
        break;
    default:
        break;
    }
    setValue(positionOf(current), juce::dontSendNotification);
}

double BufferSizeSlider::log2(double x) { return std::log(x) / std::log(2.0); }

double BufferSizeSlider::positionOf(double size) const
{
    // This is the inverse of the conversion in snap, and the two must change together. The
    // logarithmic scale needs a size above zero.
    switch (scaleMode)
    {
    case linearScale:
        return size;
    case squareRootScale:
        return std::sqrt(size);
    case log2Scale:
        return log2(size);
    default:
        return 0.0;
    }
}

int BufferSizeSlider::snap(double v) const
{
    if (!hasChoice())
        return fixedSize;
    double target = 0;
    switch (scaleMode)
    {
    case linearScale:
        // The linear scale returns the whole number at the position without looking for the
        // nearest offered size. The limits keep the conversion within the range of an int, and a
        // value that is not finite gives 0.
        return std::isfinite(v) ? (int)juce::jlimit(-1.0e9, 1.0e9, v) : 0;
    case squareRootScale:
        target = v * v;
        break;
    case log2Scale:
        target = std::pow(2.0, v);
        break;
    default:
        return 512;
    }
    // The closest size wins. On the root scale position 20 means 400 samples; 256 is 144 away and
    // 512 is 112 away, so the result is 512. At a target of 384 both are 128 away, and the strict
    // comparison keeps 256, which comes first in the ascending list.
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const int s : bufferSizes)
    {
        // Truncated toward zero: sizes within one sample of the target tie,
        // and of a tie the smaller size wins.
        const double distance = std::fabs(std::trunc((double)s - target));
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

// The text box shows the size that would be chosen, not the raw position: with 256 and 512 on
// offer, root position 20 reads 512.
juce::String BufferSizeSlider::getTextFromValue(double position) { return juce::String(snap(position)); }

double BufferSizeSlider::getValueFromText(const juce::String& text)
{
    // The base class reads the number from the typed text, and the result must be a slider
    // position, not a size. On the root scale 300 becomes about 17.32, which snap turns into 256
    // when 256 and 512 are on offer.
    double n = std::trunc(juce::Slider::getValueFromText(text));
    // Text without a positive number asks for the smallest size, not for the
    // root or logarithm of nothing.
    if (!(n >= 1.0))
        n = bufferSizes.isEmpty() ? fixedSize : bufferSizes.getFirst();
    return positionOf(juce::jmin(n, 1.0e9));
}

juce::Array<int> BufferSizeSlider::offeredSizes(const juce::Array<int>& deviceSizes)
{
    juce::Array<int> sizes;
    for (const int s : deviceSizes)
    {
        // Copying ends at the first size above 4096, so whatever the device lists after it is left
        // out as well: 64, 128, 8192, 256 gives 64 and 128.
        if (s > 4096)
            break;
        sizes.add(s);
    }
    // The slider's range and the tie rule in snap both rely on ascending order.
    sizes.sort();
    return sizes;
}

// -- buffer-size dialog ----------------------------------------------------------------------

AudioBufferSizeSettingComponent::AudioBufferSizeSettingComponent(juce::AudioDeviceManager& dm)
    : deviceManager(dm)
{
    setSize(300, 80);
    addComponentListener(this);

    for (auto* caption : {&bufferSizeCaption, &latencyCaption})
    {
        caption->setFont(captionFont());
        caption->setColour(juce::Label::textColourId, juce::Colours::white);
    }
    bufferSizeCaption.setBounds(10, 10, 100, 16);
    addAndMakeVisible(bufferSizeCaption);

    // Without a device the slider is built from an empty list and a size of 0.
    int current = 0;
    if (auto* device = deviceManager.getCurrentAudioDevice())
    {
        current = device->getCurrentBufferSizeSamples();
        bufferSizes = BufferSizeSlider::offeredSizes(device->getAvailableBufferSizes());
    }
    slider = std::make_unique<BufferSizeSlider>(BufferSizeSlider::squareRootScale, bufferSizes, current);
    slider->setLookAndFeel(&AudioSettingLookAndFeel::forSlider());
    slider->setSliderStyle(juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 50, 16);
    slider->setColour(juce::Slider::thumbColourId, juce::Colour(0xff0e0e0e));
    slider->setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::black);
    slider->setColour(juce::Slider::textBoxTextColourId, orange);
    slider->setColour(juce::Slider::textBoxOutlineColourId, orange);
    slider->setColour(juce::Slider::textBoxHighlightColourId, juce::Colours::white);
    slider->setColour(juce::TextEditor::highlightColourId, juce::Colour(0xffb2b4bf));
    slider->setBounds(100, 10, 200, 16);
    slider->addListener(this);
    slider->updateText();
    addAndMakeVisible(*slider);

    latencyCaption.setBounds(10, 35, 100, 16);
    addAndMakeVisible(latencyCaption);
    latencyValue.setColour(juce::Label::textColourId, juce::Colours::white);
    latencyValue.setBounds(100, 35, 100, 16);
    addAndMakeVisible(latencyValue);

    setImages(close, 12, 13);
    close.setBounds(sizeOfImage(12).withPosition(222, 50));
    close.addListener(this);
    addAndMakeVisible(close);

    updateLatency();
}

AudioBufferSizeSettingComponent::~AudioBufferSizeSettingComponent()
{
    removeComponentListener(this);
    slider->removeListener(this);
    // The look is a shared object that outlives this page, so the slider lets go of it before
    // being destroyed.
    slider->setLookAndFeel(nullptr);
    close.removeListener(this);
}

void AudioBufferSizeSettingComponent::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xff0e0e0e)); }

void AudioBufferSizeSettingComponent::showLatencyOf(int size)
{
    // The size may be one that is not in force yet; the rate is the running device's. Without a
    // device the old text stays.
    if (auto* device = deviceManager.getCurrentAudioDevice())
        latencyValue.setText(latencyText("%.1fms", size, device->getCurrentSampleRate()), juce::dontSendNotification);
}

void AudioBufferSizeSettingComponent::updateLatency()
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        showLatencyOf(device->getCurrentBufferSizeSamples());
}

void AudioBufferSizeSettingComponent::sliderValueChanged(juce::Slider* s)
{
    // During a drag just the latency text follows the slider. The device is reopened when the drag
    // ends, as each reopen interrupts the audio.
    if (s == slider.get())
        showLatencyOf(slider->snap(slider->getValue()));
}

void AudioBufferSizeSettingComponent::sliderDragEnded(juce::Slider* s)
{
    if (s != slider.get())
        return;
    const int size = slider->snap(slider->getValue());
    auto* device = deviceManager.getCurrentAudioDevice();
    // Letting go at the size already in use returns here and spares the device a reopen.
    if (device == nullptr || size == device->getCurrentBufferSizeSamples())
        return;
    // The rate is read from the device before the call replaces it. Afterwards the pointer is
    // dead, which is why updateLatency asks the manager again.
    setDeviceSetting(deviceManager, size, device->getCurrentSampleRate());
    // A refused size shows the old latency.
    updateLatency();
}

void AudioBufferSizeSettingComponent::buttonClicked(juce::Button* b)
{
    // In JUCE, hiding a modal window ends its modal state, which lets the code waiting on it go
    // on. A page that is not inside a window stays visible.
    if (b == &close)
        if (auto* window = getTopLevelComponent(); window != this)
            window->setVisible(false);
}

// -- the settings dialog -------------------------------------------------------------

AudioDeviceSettingComponent::AudioDeviceSettingComponent(juce::AudioDeviceManager& dm, const PluginHostNodeInfo& info)
    : graph(info.graph)
    , pluginNode(info.pluginNode)
    , audioInputNode(info.audioInputNode)
    , audioOutputNode(info.audioOutputNode)
    , deviceManager(dm)
{
    setLookAndFeel(&AudioSettingLookAndFeel::forDialog());
    auto* device = deviceManager.getCurrentAudioDevice();
    // The listener is registered just when a device is present, and the flag tells the destructor
    // whether there is a registration to undo.
    if (device != nullptr)
    {
        deviceManager.addChangeListener(this);
        listening = true;
    }
    deviceBackground = KPMResource::loadImage(4);
    routingBackground = KPMResource::loadImage(5);
    // The device picture sets the dialog's size, and the fixed positions below are pixels within
    // it.
    if (deviceBackground != nullptr)
        setSize(deviceBackground->getWidth(), deviceBackground->getHeight());
    else
        setSize(309, 220);

    for (auto* label : {&deviceName, &inputLatency, &outputLatency})
    {
        label->setFont(labelFont());
        label->setJustificationType(juce::Justification::centredRight);
        label->setColour(juce::Label::textColourId, orange);
        label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    }
    deviceName.setText(device != nullptr ? device->getName() : juce::String(), juce::dontSendNotification);
    deviceName.setBounds(41, 54, 227, 15);
    // The controls of both pages are added hidden; pageChanged at the end shows those of the first
    // page.
    addChildComponent(deviceName);

    controlPanel = std::make_unique<juce::ImageButton>("Control Panel");
    controlPanel->setButtonText("Control Panel");
    setImages(*controlPanel, 6, 7);
    controlPanel->setBounds(184, 25, 100, 30);
    controlPanel->addListener(this);
    addChildComponent(*controlPanel);

    styleCombo(sampleRate, juce::Justification::centredRight);
    sampleRate.setBounds(144, 84, 125, 16);
    if (device != nullptr)
    {
        const auto rates = device->getAvailableSampleRates();
        const double current = device->getCurrentSampleRate();
        int selected = -1;
        for (int i = 0; i < rates.size(); ++i)
        {
            // The item's id is the rate in whole hertz, so comboBoxChanged can read the rate
            // straight from the selection: 44100.0 becomes the item "44100Hz" with id 44100. JUCE
            // reserves id 0 for no selection.
            const int id = (int)rates[i];
            if (id == 0) // an id of 0 cannot be an item
                continue;
            sampleRate.addItem(juce::String::formatted("%.0lfHz", rates[i]), id);
            // The index is taken from the box, not from i, because skipped rates make the two
            // differ.
            if (rates[i] == current)
                selected = sampleRate.getNumItems() - 1;
        }
        if (selected >= 0)
            sampleRate.setSelectedItemIndex(selected, juce::dontSendNotification);
    }
    sampleRate.addListener(this);
    addChildComponent(sampleRate);

    inputLatency.setBounds(146, 116, 121, 15);
    outputLatency.setBounds(146, 147, 121, 15);
    addChildComponent(inputLatency);
    addChildComponent(outputLatency);

    const auto buttonSize = sizeOfImage(12);
    deviceButton =
        std::make_unique<ToggleImageButton>("Device Button", KPMResource::loadImage(8), KPMResource::loadImage(9));
    routingButton =
        std::make_unique<ToggleImageButton>("Routing Button", KPMResource::loadImage(10), KPMResource::loadImage(11));
    for (auto* b : {deviceButton.get(), routingButton.get()})
    {
        // Both buttons share a radio group, so switching one on switches the other off and one
        // page is marked at a time.
        b->setRadioGroupId(1);
        b->setClickingTogglesState(true);
    }
    deviceButton->setToggleState(true, juce::dontSendNotification);
    deviceButton->setBounds(buttonSize.withPosition(24, 177));
    routingButton->setBounds(buttonSize.withPosition(90, 177));
    closeButton = std::make_unique<juce::ImageButton>("Close Button");
    setImages(*closeButton, 12, 13);
    closeButton->setBounds(buttonSize.withPosition(222, 177));
    for (juce::Button* b :
         {(juce::Button*)deviceButton.get(), (juce::Button*)routingButton.get(), (juce::Button*)closeButton.get()})
    {
        b->addListener(this);
        addAndMakeVisible(b);
    }

    // The first two rows are the plug-in's input channels 0 and 1, the last two its output
    // channels 0 and 1. The row arithmetic in fillRouting, connect and changeRoute depends on this
    // order.
    const int rowY[4] = {54, 85, 116, 147};
    for (int row = 0; row < 4; ++row)
    {
        routing[(size_t)row] = std::make_unique<juce::ComboBox>();
        auto& box = *routing[(size_t)row];
        styleCombo(box, juce::Justification::centredLeft);
        box.setBounds(122, rowY[row], 146, 14);
        addChildComponent(box);
    }
    // The boxes are filled before they get their listener, so showing the existing routes does not
    // change the graph. fillRouting adds items without clearing old ones and therefore expects
    // empty boxes.
    fillRouting();
    for (auto& box : routing)
        box->addListener(this);

    updateLatencyDisplay();
    startTimer(100);
    page = 0;
    pageChanged();
}

AudioDeviceSettingComponent::~AudioDeviceSettingComponent()
{
    stopTimer();
    if (listening)
        deviceManager.removeChangeListener(this);
    setLookAndFeel(nullptr);
}

void AudioDeviceSettingComponent::paint(juce::Graphics& g)
{
    const auto& image = page == 0 ? deviceBackground : routingBackground;
    if (image != nullptr)
        g.drawImageAt(*image, 0, 0);
}

void AudioDeviceSettingComponent::fillRouting()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    const auto inputs = device != nullptr ? device->getInputChannelNames() : juce::StringArray();
    const auto outputs = device != nullptr ? device->getOutputChannelNames() : juce::StringArray();
    for (int row = 0; row < 4; ++row)
    {
        auto& box = *routing[(size_t)row];
        const bool inputSide = row < 2;
        const auto& names = inputSide ? inputs : outputs;
        box.addItem("not connected", 1);
        int routed = -1;
        for (int ch = 0; ch < names.size(); ++ch)
        {
            box.addItem(names[ch], ch + 2);
            if (graph == nullptr || pluginNode == nullptr)
                continue;
            // Even rows stand for plug-in channel 0 and odd rows for channel 1. If several device
            // channels are connected to it, the last one found is shown.
            const int k = row % 2;
            const bool connected =
                inputSide ? (audioInputNode != nullptr &&
                             graph->getConnectionBetween(audioInputNode->nodeID, ch, pluginNode->nodeID, k))
                          : (audioOutputNode != nullptr &&
                             graph->getConnectionBetween(pluginNode->nodeID, k, audioOutputNode->nodeID, ch));
            if (connected)
                routed = ch;
        }
        routedChannel[(size_t)row] = routed;
        // Id 1 is "not connected" and device channel ch has id ch + 2, so the sum works for both
        // cases: -1 selects id 1 and channel 0 selects id 2.
        box.setSelectedId(routed + 2, juce::dontSendNotification);
    }
}

void AudioDeviceSettingComponent::connect(int row, int d, bool add)
{
    if (graph == nullptr || pluginNode == nullptr)
        return;
    const int k = row % 2;
    const auto& deviceNode = row < 2 ? audioInputNode : audioOutputNode;
    if (deviceNode == nullptr)
        return;
    // Sound runs from the device node to the plug-in in rows 0 and 1, and from the plug-in to the
    // device node in rows 2 and 3. Row 3 with device channel 0 therefore joins plug-in output 1 to
    // channel 0 of the output node.
    const auto src = row < 2 ? deviceNode->nodeID : pluginNode->nodeID;
    const auto dst = row < 2 ? pluginNode->nodeID : deviceNode->nodeID;
    const int srcChannel = row < 2 ? d : k, dstChannel = row < 2 ? k : d;
    if (add)
        graph->addConnection(src, srcChannel, dst, dstChannel);
    else
        graph->removeConnection(src, srcChannel, dst, dstChannel);
}

void AudioDeviceSettingComponent::changeRoute(int row)
{
    // Item 0 is "not connected", so subtracting one gives -1 for no channel and the device channel
    // otherwise.
    const int ch = routing[(size_t)row]->getSelectedItemIndex() - 1;
    // The partner is the other row of the same side: 0 pairs with 1, and 2 with 3. For row 3 this
    // is 1 * 2 + 0, which is row 2.
    const int other = (row / 2) * 2 + (1 - row % 2);
    // One device channel never serves both plug-in channels of a side.
    if (ch >= 0 && routedChannel[(size_t)other] == ch)
    {
        connect(other, ch, false);
        // The entry must be cleared before the box changes, because the synchronous notification
        // calls changeRoute again for the partner row. That call finds no channel selected and
        // none recorded, and so leaves the graph alone.
        routedChannel[(size_t)other] = -1;
        routing[(size_t)other]->setSelectedId(1, juce::sendNotificationSync);
    }
    // The old route goes before the new one is added. If rows 0 and 1 use channels 0 and 1 and row
    // 0 now picks channel 1, row 1 is disconnected first, then row 0 leaves channel 0 and joins
    // channel 1.
    if (routedChannel[(size_t)row] >= 0)
        connect(row, routedChannel[(size_t)row], false);
    if (ch >= 0)
        connect(row, ch, true);
    routedChannel[(size_t)row] = ch;
}

void AudioDeviceSettingComponent::updateLatencyDisplay()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    const double rate = device->getCurrentSampleRate();
    // Latencies are counted in samples and shown in milliseconds: 1024 samples at 48000 Hz read
    // 21.333ms.
    inputLatency.setText(latencyText("%.3lfms", device->getInputLatencyInSamples(), rate), juce::dontSendNotification);
    outputLatency.setText(latencyText("%.3lfms", device->getOutputLatencyInSamples(), rate),
                          juce::dontSendNotification);
    // The box follows the rate the device really runs at. The change is made without a
    // notification, since comboBoxChanged would take it for a choice by the user. If no item
    // matches, the selection stays as it is.
    for (int i = 0; i < sampleRate.getNumItems(); ++i)
        if ((double)sampleRate.getItemId(i) == rate)
        {
            if (sampleRate.getSelectedItemIndex() != i)
                sampleRate.setSelectedItemIndex(i, juce::dontSendNotification);
            break;
        }
}

void AudioDeviceSettingComponent::pageChanged()
{
    for (juce::Component* c :
         {(juce::Component*)controlPanel.get(), (juce::Component*)&deviceName, (juce::Component*)&sampleRate,
          (juce::Component*)&inputLatency, (juce::Component*)&outputLatency})
        c->setVisible(page == 0);
    for (auto& box : routing)
        box->setVisible(page == 1);
    repaint();
}

void AudioDeviceSettingComponent::buttonClicked(juce::Button* b)
{
    if (b == deviceButton.get())
    {
        page = 0;
        pageChanged();
    }
    else if (b == routingButton.get())
    {
        page = 1;
        pageChanged();
    }
    else if (b == closeButton.get())
    {
        if (auto* window = getTopLevelComponent(); window != this)
            window->setVisible(false);
    }
    else if (b == controlPanel.get())
    {
        if (deviceManager.getCurrentAudioDevice() != nullptr)
            runBufferSizeDialog();
    }
}

void AudioDeviceSettingComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &sampleRate)
    {
        auto* device = deviceManager.getCurrentAudioDevice();
        // The id is the chosen rate in hertz, or 0 when nothing is selected. Choosing the rate
        // already in use does not reopen the device.
        const int id = sampleRate.getSelectedId();
        if (device == nullptr || id <= 0 || (double)id == device->getCurrentSampleRate())
            return;
        setDeviceSetting(deviceManager, device->getCurrentBufferSizeSamples(), (double)id);
        // The reopen has replaced the device, so the manager is asked again. The size stored is
        // the one now running, which can differ from the one requested.
        if (auto* opened = deviceManager.getCurrentAudioDevice())
            if (opened->getCurrentBufferSizeSamples() >= 1)
                KPMUtils::setPreferredBufferSize(opened->getCurrentBufferSizeSamples());
        return;
    }
    for (int row = 0; row < 4; ++row)
        if (box == routing[(size_t)row].get())
            changeRoute(row);
}

void AudioDeviceSettingComponent::runBufferSizeDialog()
{
    // The veil lives on the stack and stays up while the modal call below blocks, so it has to be
    // removed from this component before the method returns.
    MyComponent veil;
    veil.setBounds(getLocalBounds());
    addAndMakeVisible(veil);
    auto content = std::make_unique<AudioBufferSizeSettingComponent>(deviceManager);
    pAudioBufferSizeSettingComponent = content.get();
    // Listening to the page lets componentVisibilityChanged place the dialog's window when the
    // page's visibility changes.
    content->addComponentListener(this);
    KPMDialogWindow::showModalDialog("Control Panel", content.get(), this, KPMHostLookAndFeel::windowTitlebarColor,
                                     true, false, false, 50, 0);
    removeChildComponent(&veil);
    // The global pointer and the listener are dropped while the page still exists, and the page,
    // owned here throughout, is deleted last.
    pAudioBufferSizeSettingComponent = nullptr;
    content->removeComponentListener(this);
    content.reset();
}

void AudioDeviceSettingComponent::componentVisibilityChanged(juce::Component& component)
{
    auto* window = component.getTopLevelComponent();
    // A page that has not been put into a window yet is its own top-level component, and there is
    // nothing to move.
    if (window == &component || closeButton == nullptr)
        return;
    // The window goes 100 pixels to the right of the close button's left edge and keeps its height
    // on the screen. With this dialog at screen position 300 and the button at 222 inside it, the
    // left edge lands at 622.
    const int left = closeButton->getScreenX() + 100;
    window->setTopLeftPosition(left, window->getY());
}
