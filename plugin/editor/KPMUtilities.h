#pragma once

// Helpers several editor parts share: the modal runners and message boxes,
// module pictures from the shared image cache, the curve mappings, the file
// choosers, and (from the engine) SplitString and the user's full name.
#include "KPMSplitString.h"
#include "patch/KPMUserName.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace KPMUtilities
{
inline constexpr const char* boxTitle = "KPM Plug-in";

enum CURVE_TYPE
{
    curvePower = 0,
    curveLinear = 1,
    curveInversePower = 2
};

// Modal runs of content in a dialog window (untitled at (x, y), or titled and
// centred). The content stays the caller's. caller, when given, is the
// component that asked: when it goes during the run, or its editor closes,
// the run answers 0 ("cancelled").
int KShowModalDialogAt(juce::Component* content, int x, int y, juce::Component* caller = nullptr);
int KShowModalDialog(const juce::String& title, juce::Component* content, juce::Component* caller = nullptr);

// "KPM Plug-in" boxes. True only when OK was clicked; Escape answers as
// Cancel, and so does a run whose caller went. In a process without a display
// no box is shown: the message goes to the error log and the answer is Cancel
// (the modal runners above answer 0).
bool KMessageBoxOkCancel(const juce::String& message, juce::Component* caller = nullptr);
// Asked off the message thread (engine notices, error reports) it is posted
// to the message thread and returns at once.
void KMessageBox(const juce::String& message);
// The second form: the first string in the box under a title bar of the
// window's own height; the second is not shown.
void KMessageBox(const juce::String& message, const juce::String& second);

// A module's picture: "Common:<name>" from the group "Common", otherwise from
// the module's group; ".png" is added to a name without a dot. Decoded from
// the resource archive on a miss; the shared cache owns it. Null when the
// archive has none. Any thread.
juce::Image* getImage(const juce::String& moduleKey, const juce::String& name);

// Curve mappings between an input range and an output range (either given in
// any order). A range of zero width maps to the output's lower end; inputs
// outside the range are held at its ends.
double ToCurve(CURVE_TYPE type, double curve, double value, double inA, double inB, double outA, double outB);
double FromCurve(CURVE_TYPE type, double curve, double value, double inA, double inB, double outA, double outB);

// File choosers titled "KPM Plug-in". True, with the chosen path in result,
// only when the user confirmed; result is left alone otherwise. The parent
// argument is not used.
bool KFileDialogFolder(const juce::String& start, juce::String& result, juce::Component* parent);
bool KFileDialogOpen(const juce::String& start, const juce::String& extension, juce::String& result,
                     juce::Component* parent);
bool KFileDialogSave(const juce::String& start, const juce::String& extension, juce::String& result,
                     juce::Component* parent);
} // namespace KPMUtilities

// The choosers' platform side. A runner may be put in its place (tests).
class KFileDialogs
{
public:
    enum class Mode
    {
        folder,
        open,
        save
    };
    struct Request
    {
        Mode mode = Mode::open;
        juce::String title;
        juce::File start;      // the folder, or the folder's child of the suggested name
        juce::String fileName; // suggested name (save), else empty
        juce::String extension;
    };
    // Returns the chosen file, or the default File for no choice.
    using Runner = std::function<juce::File(const Request&)>;

    // "" when the user chose nothing; the save panel's path always ends in
    // the extension.
    static juce::String onImport(const juce::String& folder, const juce::String& fileName,
                                 const juce::String& extension);
    static juce::String onExport(const juce::String& folder, const juce::String& fileName,
                                 const juce::String& extension);
    static juce::String onFolder(const juce::String& start);

    static void setRunner(Runner runner);

private:
    static juce::File run(const Request& request);
};
