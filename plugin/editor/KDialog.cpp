#include "KDialog.h"

#include "KpmEmbeddedArt.h"

namespace
{
juce::Image embedded(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }

void setImages(juce::ImageButton& b, const juce::Image& off, const juce::Image& on)
{
    b.setImages(false, false, false, off, 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                juce::Colours::transparentBlack, on, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

juce::Array<KDialogWindow*>& runs()
{
    static juce::Array<KDialogWindow*> list;
    return list;
}
} // namespace

KDialog::KDialog(const juce::String& text, KDialogType dialogType)
    : type(dialogType)
    , message(text)
    , okButton("OK")
    , cancelButton("Cancel")
    , background(embedded(ResPatch::dialog_bkgd_jpg, ResPatch::dialog_bkgd_jpgSize))
    , okOn(embedded(ResPatch::dialog_ok_on_png, ResPatch::dialog_ok_on_pngSize))
    , okOff(embedded(ResPatch::dialog_ok_off_png, ResPatch::dialog_ok_off_pngSize))
    , cancelOn(embedded(ResPatch::dialog_cancel_on_png, ResPatch::dialog_cancel_on_pngSize))
    , cancelOff(embedded(ResPatch::dialog_cancel_off_png, ResPatch::dialog_cancel_off_pngSize))
{
    setSize(background.getWidth(), background.getHeight());
    setImages(okButton, okOff, okOn);
    okButton.setBounds(218, 131, 70, 30);
    okButton.addListener(this);
    addAndMakeVisible(okButton);
    if (type == typeOkCancel)
    {
        setImages(cancelButton, cancelOff, cancelOn);
        cancelButton.setBounds(150, 131, 70, 30);
        cancelButton.addListener(this);
        addAndMakeVisible(cancelButton);
    }
}

KDialog::~KDialog() { removeAllChildren(); }

void KDialog::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
        okPressed = true;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void KDialog::paint(juce::Graphics& g)
{
    if (!background.isValid())
        return;
    g.drawImageAt(background, 0, 0);
    juce::AttributedString s;
    s.setJustification(juce::Justification::topLeft);
    s.append(message, juce::Font(14.0f), juce::Colour(255, 155, 0));
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths(s, 224.0f);
    layout.draw(g, {42.0f, 36.0f, 224.0f, 74.0f});
}

KDialogWindow::KDialogWindow(const juce::String& title, const juce::Colour& background,
                             bool escapeKeyTriggersCloseButton)
    : juce::DialogWindow(title, background, escapeKeyTriggersCloseButton, false)
{
    // Put on the desktop here, where the flags without the task bar apply.
    setAlwaysOnTop(true);
    addToDesktop();
}

KDialogWindow::~KDialogWindow() { runs().removeAllInstancesOf(this); }

void KDialogWindow::closeButtonPressed() { setVisible(false); }

int KDialogWindow::getDesktopWindowStyleFlags() const
{
    return juce::DialogWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

int KDialogWindow::runFor(juce::Component* who)
{
    caller = who;
    hadCaller = who != nullptr;
    cancelled = false;
    if (who != nullptr)
        who->addComponentListener(this);
    runs().add(this);
    const int result = runModalLoop();
    runs().removeAllInstancesOf(this);
    if (auto* c = caller.getComponent())
        c->removeComponentListener(this);
    if (hadCaller && caller == nullptr)
        cancelled = true;
    return cancelled ? 0 : result;
}

void KDialogWindow::componentBeingDeleted(juce::Component&)
{
    // Whoever asked is gone: nobody is left to take the answer.
    cancelled = true;
    exitModalState(0);
}

void KDialogWindow::endRunsOf(juce::Component* editor)
{
    for (auto* w : runs())
    {
        auto* c = w->caller.getComponent();
        if (editor != nullptr && c != nullptr && (c == editor || editor->isParentOf(c)))
        {
            w->cancelled = true;
            w->exitModalState(0);
        }
    }
}

juce::Array<KDialogWindow*> KDialogWindow::running() { return runs(); }
