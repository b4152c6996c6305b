/*
 * Shows the splash picture with its two version lines, runs a caller's component in a modal
 * dialog, and builds the message box that goes through that same runner. Hiding is what ends a
 * dialog: the close button, Escape and the box's OK button make the window invisible, and JUCE's
 * modal loop then returns. The window does not own its content, so the content has to outlive the
 * call. Pictures are loaded by number, and a null one leaves the layout usable without it.
 */
#include "KPMDialogs.h"

#include "KPMHostLookAndFeel.h"
#include "KPMResource.h"
#include "KPMVersionInfo.h"

// -- splash ---------------------------------------------------------------------

KPMSplashScreen::~KPMSplashScreen() = default;

void KPMSplashScreen::show(const juce::String& name, bool useDropShadow)
{
    setName(name);
    setVisible(true);
    image = KPMResource::loadImage(0);
    // With no picture the fallback height of 281 still leaves room for the version lines, which
    // start at y 224 and 247.
    const int w = image != nullptr ? image->getWidth() : 446;
    const int h = image != nullptr ? image->getHeight() : 281;
    centreWithSize(w, h);
    addToDesktop(useDropShadow ? juce::ComponentPeer::windowHasDropShadow : 0);
    // Raised without asking for the keyboard focus.
    toFront(false);
    // Drawn at once: the message thread is about to be busy for a while.
    for (int i = 0; i < 1000 && juce::MessageManager::getInstance()->runDispatchLoopUntil(0); ++i)
    {
    }
    repaint();
}

void KPMSplashScreen::paint(juce::Graphics& g)
{
    if (image != nullptr)
        g.drawImage(*image, getLocalBounds().toFloat());
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(12.5f, juce::Font::plain));
    g.drawText("Host version: " + KPMVersionInfo::hostVersion, 300, 224, 200, 20, juce::Justification::centredLeft,
               false);
    g.drawText("Plugin version: " + KPMVersionInfo::pluginVersion, 300, 247, 200, 20, juce::Justification::centredLeft,
               false);
}

// -- dialog window ----------------------------------------------------------------

KPMDialogWindow::KPMDialogWindow(const juce::String& title, juce::Colour background, bool escape)
    : juce::DocumentWindow(title, background, juce::DocumentWindow::closeButton, true)
    , escapeCloses(escape)
{
}

// Only hides: showModalDialog still holds the window and destroys it after its loop has returned.
void KPMDialogWindow::closeButtonPressed() { setVisible(false); }

void KPMDialogWindow::resized()
{
    juce::DocumentWindow::resized();
    if (escapeCloses)
        if (auto* close = getCloseButton())
        {
            // resized runs many times in a window's life, so the shortcut is added only while the
            // button lacks it; otherwise Escape would be registered again on each pass.
            const juce::KeyPress esc(juce::KeyPress::escapeKey, 0, 0);
            if (!close->isRegisteredForShortcut(esc))
                close->addShortcut(esc);
        }
}

// The far edge is applied first and the near edge last, so a window too big for the area keeps its
// top left corner visible. In an area 1000 wide from 0 the inner range is 12 to 988: a window 300
// wide at x 900 moves to 688, while one 1200 wide gets min(900, -212) and then 12.
juce::Rectangle<int> KPMDialogWindow::confine(juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    const auto inner = area.reduced(12);
    const int x = juce::jmax(inner.getX(), juce::jmin(window.getX(), inner.getRight() - window.getWidth()));
    const int y = juce::jmax(inner.getY(), juce::jmin(window.getY(), inner.getBottom() - window.getHeight()));
    return window.withPosition(x, y);
}

int KPMDialogWindow::showModalDialog(const juce::String& title, juce::Component* content, juce::Component* centreAround,
                                     juce::Colour background, bool escapeCloses, bool resizable, bool cornerResizer,
                                     int xOffset, int yOffset)
{
    // A safe pointer, because the window that was active may be deleted while the modal loop runs.
    juce::Component::SafePointer<juce::TopLevelWindow> previous(juce::TopLevelWindow::getActiveTopLevelWindow());
    auto dialog = std::make_unique<KPMDialogWindow>(title, background, escapeCloses);
    // The last argument sizes the window to the content, so the content needs its size before the
    // call. The centring below relies on the resulting width and height.
    dialog->setContentNonOwned(content, true);
    dialog->centreAroundComponent(centreAround, dialog->getWidth(), dialog->getHeight());
    dialog->setResizable(resizable, cornerResizer);
    // Only a shifted dialog is confined; with both offsets 0 the centred position stands as it is.
    if (xOffset != 0 || yOffset != 0)
    {
        const auto moved = dialog->getBounds().translated(xOffset, yOffset);
        juce::Rectangle<int> area;
        // The bounds of a child window are relative to its parent, those of a desktop window to
        // the screen, so the limiting area is taken in the matching coordinates.
        if (auto* parent = dialog->getParentComponent())
            area = parent->getLocalBounds();
        else
            area = juce::Desktop::getInstance().getDisplays().getDisplayForRect(moved)->userArea;
        dialog->setBounds(confine(moved, area));
    }
    const int result = dialog->runModalLoop();
    // The content is detached while the window still exists, so the caller gets it back without a
    // parent.
    dialog->clearContentComponent();
    if (previous != nullptr)
        previous->toFront(true);
    return result;
}

// -- message box ------------------------------------------------------------------

KPMMessageBoxComponent::KPMMessageBoxComponent(const juce::String& text)
    : background(KPMResource::loadImage(14))
    , okOff(KPMResource::loadImage(15))
    , okOn(KPMResource::loadImage(16))
{
    setSize(309, 177);
    editor.setReadOnly(true);
    editor.setMultiLine(true, true);
    editor.setBounds(41, 35, 227, 76);
    // Text keeps its orange when selected, and the highlight, outlines and caret are transparent,
    // so the read-only editor looks like plain text on the picture.
    const auto orange = juce::Colours::orange;
    editor.setColour(juce::TextEditor::textColourId, orange);
    editor.setColour(juce::TextEditor::highlightedTextColourId, orange);
    for (auto id :
         {juce::TextEditor::backgroundColourId, juce::TextEditor::highlightColourId, juce::TextEditor::outlineColourId,
          juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        editor.setColour(id, juce::Colours::transparentBlack);
    editor.setColour(juce::CaretComponent::caretColourId, juce::Colours::transparentBlack);
    editor.setText(text, false);
    addAndMakeVisible(editor);

    const juce::Image normal = okOff != nullptr ? *okOff : juce::Image();
    const juce::Image pressed = okOn != nullptr ? *okOn : juce::Image();
    // The first argument lets the button take the size of its normal picture, which is why only a
    // position is set below. With no picture for the mouse being over it, the normal one is used.
    ok.setImages(true, true, true, normal, 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                 juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack);
    ok.setTopLeftPosition(223, 137);
    // The window is looked up at the click, since the component is built before any window holds
    // it.
    ok.onClick = [this]
    {
        if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
            window->setVisible(false);
    };
    addAndMakeVisible(ok);
}

KPMMessageBoxComponent::~KPMMessageBoxComponent() = default;

void KPMMessageBoxComponent::paint(juce::Graphics& g)
{
    if (background != nullptr)
        g.drawImageAt(*background, 0, 0);
}

namespace KPMMessageBox
{
void show(const juce::String& title, const juce::String& text)
{
    // The box can live on the stack because the call below returns only after the dialog has
    // closed.
    KPMMessageBoxComponent box(text);
    KPMDialogWindow::showModalDialog(title, &box, nullptr, KPMHostLookAndFeel::windowTitlebarColor, true, false, false);
}
} // namespace KPMMessageBox
