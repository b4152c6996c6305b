/*
 * Shows a small window for typing a tempo and handing it to a KPMTempo object. The window builds
 * the component, gives it the node and tempo pointer, then fills the field with the current tempo.
 * Typed text has no effect until the set button is clicked, when it is parsed, limited to 1 to
 * 300, written back and passed on.
 */
#include "KPMBPMSetting.h"

#include "KPMHostLookAndFeel.h"
#include "KPMResource.h"

#include <cmath>

namespace
{
juce::Font fieldFont() { return juce::Font(14.0f, juce::Font::plain); }

juce::Image imageOrEmpty(int index)
{
    // A juce::Image is a reference-counted handle, so the returned copy keeps the pixels alive
    // after the local pointer goes.
    auto image = KPMResource::loadImage(index);
    return image != nullptr ? *image : juce::Image();
}
} // namespace

BPMSettingComponent::BPMSettingComponent()
    : background(KPMResource::loadImage(1))
{
    if (background != nullptr)
        setSize(background->getWidth(), background->getHeight());
    else
        setSize(143, 37);

    // Font and text colour apply to text added later, so both are set before the first setText.
    field.setPasswordCharacter(0);
    field.setBounds(15, 11, 61, 13);
    field.setFont(fieldFont());
    field.setColour(juce::TextEditor::textColourId, juce::Colours::orange);
    field.setColour(juce::CaretComponent::caretColourId, juce::Colours::white);
    field.setColour(juce::TextEditor::highlightColourId, juce::Colours::white);
    field.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    for (auto id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                    juce::TextEditor::focusedOutlineColourId})
        field.setColour(id, juce::Colours::transparentBlack);
    field.setText("---", false);
    field.addListener(this);
    field.addKeyListener(this);
    addAndMakeVisible(field);

    // With no hover image given, the button keeps its normal image under the mouse.
    set.setImages(false, true, true, imageOrEmpty(2), 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                  juce::Colours::transparentBlack, imageOrEmpty(3), 1.0f, juce::Colours::transparentBlack);
    set.setBounds(86, 10, 48, 17);
    set.addListener(this);
    addAndMakeVisible(set);
}

BPMSettingComponent::~BPMSettingComponent()
{
    field.removeKeyListener(this);
    field.removeListener(this);
    set.removeListener(this);
}

void BPMSettingComponent::setPluginNode(juce::AudioProcessorGraph::Node::Ptr node, KPMTempo* t)
{
    pluginNode = std::move(node);
    tempo = t;
}

void BPMSettingComponent::paint(juce::Graphics& g)
{
    if (background != nullptr)
        g.drawImageAt(*background, 0, 0);
}

// Returning true consumes the key before the editor sees it, so letters, minus, Return and Escape
// do nothing here.
bool BPMSettingComponent::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const int code = key.getKeyCode();
    const bool passes = (code >= '0' && code <= '9') || code == '.' ||
                        (code >= juce::KeyPress::numberPad0 && code <= juce::KeyPress::numberPad9) ||
                        code == juce::KeyPress::numberPadDecimalPoint || code == juce::KeyPress::backspaceKey ||
                        code == juce::KeyPress::deleteKey || code == juce::KeyPress::leftKey ||
                        code == juce::KeyPress::rightKey || code == juce::KeyPress::homeKey ||
                        code == juce::KeyPress::endKey || code == juce::KeyPress::insertKey;
    return !passes;
}

void BPMSettingComponent::buttonClicked(juce::Button* button)
{
    if (button == &set)
        applyField();
}

// Text without a leading number parses as 0 and so becomes 1.000; 450 becomes 300.000. The tempo
// gets the unrounded value: 120.12345 shows as 120.123.
void BPMSettingComponent::applyField()
{
    double x = field.getText().getDoubleValue();
    if (x < 1.0)
        x = 1.0;
    else if (x > 300.0)
        x = 300.0;
    // NaN fails both comparisons above, so it arrives here unclamped and must not reach setTempo.
    if (std::isnan(x))
    {
        field.setText("---", true);
        return;
    }
    field.setText(juce::String::formatted("%.3lf", x), true);
    if (pluginNode != nullptr && tempo != nullptr)
        tempo->setTempo(x);
}

BPMSettingWindow::BPMSettingWindow(juce::AudioProcessorGraph::Node::Ptr pluginNode, KPMTempo* tempo)
    : juce::DialogWindow("BPM Setting", KPMHostLookAndFeel::windowTitlebarColor, true, true)
    , component(new BPMSettingComponent())
{
    // Tested before the move below, which leaves pluginNode null.
    const bool hasNode = pluginNode != nullptr;
    component->setPluginNode(std::move(pluginNode), tempo);
    component->field.setText(tempoText(hasNode && tempo != nullptr ? tempo->getTempo() : 0.0), true);
    // The window takes ownership of the component and sizes itself to it.
    setContentOwned(component, true);
}

BPMSettingWindow::~BPMSettingWindow() { clearContentComponent(); }

// Only hides the window; the component and its text stay.
void BPMSettingWindow::closeButtonPressed() { setVisible(false); }

juce::String BPMSettingWindow::tempoText(double bpm)
{
    // Zero, negative and NaN all give the dashes.
    return bpm > 0.0 ? juce::String::formatted("%.3lf", bpm) : juce::String("---");
}
