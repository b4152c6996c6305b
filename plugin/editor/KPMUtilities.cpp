#include "KPMUtilities.h"

#include "AppInfo.h"
#include "ArchiveReader.h"
#include "FlyWeight.h"
#include "KDialog.h"
#include "KDisplay.h"

#include <cmath>
#include <memory>

namespace KPMUtilities
{
namespace
{
int runContent(const juce::String& title, juce::Component* content, juce::Component* caller, bool centred, int x, int y)
{
    if (content == nullptr || !KDisplay::isPresent())
        return 0;
    KDialogWindow window(title, juce::Colours::black, true);
    window.setContentNonOwned(content, true);
    window.setResizable(false, false);
    if (centred)
        window.centreWithSize(window.getWidth(), window.getHeight());
    else
        window.setBounds(x, y, content->getWidth(), content->getHeight() + window.getTitleBarHeight());
    window.setAlwaysOnTop(true);
    window.setVisible(true);
    const int result = window.runFor(caller);
    window.setVisible(false);
    window.removeFromDesktop();
    window.clearContentComponent();
    return result;
}

// Every box the engine or the editor shows comes through here, so a process
// without a display loses none of them and shows none: each goes to the log.
bool runBox(const juce::String& message, KDialog::KDialogType type, bool zeroTitleBar, juce::Component* caller)
{
    if (!KDisplay::isPresent())
    {
        KDisplay::logUnshown(message);
        return false;
    }
    auto window = std::make_unique<KDialogWindow>(boxTitle, juce::Colours::black, true);
    if (zeroTitleBar)
        window->setTitleBarHeight(0);
    KDialog dialog(message, type);
    window->setContentNonOwned(&dialog, true);
    window->centreWithSize(window->getWidth(), window->getHeight());
    window->setAlwaysOnTop(true);
    window->setVisible(true);
    window->runFor(caller);
    const bool ok = !window->wasCancelled() && dialog.isOkPressed();
    window->setVisible(false);
    window->removeFromDesktop();
    window->clearContentComponent();
    return ok;
}

// Posted to the message thread when asked from another; with no message
// thread at all the message still reaches the log.
void showOkBox(const juce::String& message, bool zeroTitleBar)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
    {
        KDisplay::logUnshown(message);
        return;
    }
    if (!mm->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync([message, zeroTitleBar] { showOkBox(message, zeroTitleBar); });
        return;
    }
    runBox(message, KDialog::typeOk, zeroTitleBar, nullptr);
}

double outMap(double y, double outA, double outB)
{
    return outB > outA ? outA + (outB - outA) * y : outB + (outA - outB) * y;
}
} // namespace

int KShowModalDialogAt(juce::Component* content, int x, int y, juce::Component* caller)
{
    return runContent({}, content, caller, false, x, y);
}

int KShowModalDialog(const juce::String& title, juce::Component* content, juce::Component* caller)
{
    return runContent(title, content, caller, true, 0, 0);
}

bool KMessageBoxOkCancel(const juce::String& message, juce::Component* caller)
{
    return runBox(message, KDialog::typeOkCancel, true, caller);
}

void KMessageBox(const juce::String& message) { showOkBox(message, true); }

void KMessageBox(const juce::String& message, const juce::String&) { showOkBox(message, false); }

juce::Image* getImage(const juce::String& moduleKey, const juce::String& name)
{
    juce::String group = moduleKey, imageName = name;
    if (name.startsWith("Common:"))
    {
        group = "Common";
        imageName = name.substring(7);
    }
    if (!imageName.containsChar('.'))
        imageName << ".png";

    auto* cache = FlyWeight::getInstance();
    if (cache == nullptr)
        return nullptr;
    // One lock across lookup, decode and insert: two threads that miss the
    // same picture never replace (and delete) the copy the other one holds.
    const juce::ScopedLock sl(cache->getLock());
    auto* node = cache->getNode(group);
    if (auto* image = node->getObj<juce::Image>(imageName))
        return image;
    auto* image = ArchiveReader::createImage(AppInfo::getImgPathOf(group, imageName));
    if (image != nullptr)
        node->addObj<juce::Image>(imageName, image);
    return image;
}

double ToCurve(CURVE_TYPE type, double curve, double value, double inA, double inB, double outA, double outB)
{
    if (type == curveLinear)
        return value;
    if (type != curvePower && type != curveInversePower)
        return 0.0;
    const double lo = juce::jmin(inA, inB), hi = juce::jmax(inA, inB);
    if (!(hi > lo))
        return outMap(0.0, outA, outB);
    const double t = juce::jlimit(0.0, 1.0, (value - lo) / (hi - lo));
    const double y = type == curvePower ? std::pow(t, curve) : 1.0 - std::pow(1.0 - t, curve);
    return outMap(y, outA, outB);
}

double FromCurve(CURVE_TYPE type, double curve, double value, double inA, double inB, double outA, double outB)
{
    if (type == curveLinear)
        return value;
    if (type != curvePower && type != curveInversePower)
        return 0.0;
    if (inA == inB)
        return 0.0;
    const double raw = inB > inA ? (value - inA) / (inB - inA) : (value - inB) / (inA - inB);
    const double t = juce::jlimit(0.0, 1.0, raw);
    const double y = type == curvePower ? std::pow(t, 1.0 / curve) : 1.0 - std::pow(1.0 - t, 1.0 / curve);
    return outMap(y, outA, outB);
}

bool KFileDialogFolder(const juce::String& start, juce::String& result, juce::Component*)
{
    const auto chosen = KFileDialogs::onFolder(start);
    if (chosen.isEmpty())
        return false;
    result = chosen;
    return true;
}

namespace
{
juce::String folderOf(const juce::String& start)
{
    if (!juce::File::isAbsolutePath(start))
        return {};
    const juce::File f(start);
    return f.isDirectory() ? f.getFullPathName() : f.getParentDirectory().getFullPathName();
}
} // namespace

bool KFileDialogOpen(const juce::String& start, const juce::String& extension, juce::String& result, juce::Component*)
{
    const auto chosen = KFileDialogs::onImport(folderOf(start), {}, extension);
    if (chosen.isEmpty())
        return false;
    result = chosen;
    return true;
}

bool KFileDialogSave(const juce::String& start, const juce::String& extension, juce::String& result, juce::Component*)
{
    const auto name = juce::File::isAbsolutePath(start) && !juce::File(start).isDirectory()
                          ? juce::File(start).getFileNameWithoutExtension()
                          : juce::String();
    const auto chosen = KFileDialogs::onExport(folderOf(start), name, extension);
    if (chosen.isEmpty())
        return false;
    result = chosen;
    return true;
}
} // namespace KPMUtilities

namespace
{
KFileDialogs::Runner& installedRunner()
{
    static KFileDialogs::Runner runner;
    return runner;
}

juce::String dotted(const juce::String& extension)
{
    return extension.isEmpty() || extension.startsWithChar('.') ? extension : "." + extension;
}

juce::File startFile(const juce::String& folder, const juce::String& fileName)
{
    const juce::File dir = juce::File::isAbsolutePath(folder)
                               ? juce::File(folder)
                               : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    return fileName.isEmpty() ? dir : dir.getChildFile(fileName);
}
} // namespace

void KFileDialogs::setRunner(Runner runner) { installedRunner() = std::move(runner); }

juce::File KFileDialogs::run(const Request& request)
{
    if (auto& runner = installedRunner())
        return runner(request);
    const auto pattern = request.extension.isEmpty() ? juce::String() : "*" + dotted(request.extension);
    juce::FileChooser chooser(request.title, request.start, pattern, true);
    bool chosen = false;
    switch (request.mode)
    {
    case Mode::folder:
        chosen = chooser.browseForDirectory();
        break;
    case Mode::open:
        chosen = chooser.browseForFileToOpen();
        break;
    case Mode::save:
        chosen = chooser.browseForFileToSave(true);
        break;
    }
    return chosen ? chooser.getResult() : juce::File();
}

juce::String KFileDialogs::onImport(const juce::String& folder, const juce::String& fileName,
                                    const juce::String& extension)
{
    Request r;
    r.mode = Mode::open;
    r.title = KPMUtilities::boxTitle;
    r.start = startFile(folder, fileName);
    r.fileName = fileName;
    r.extension = extension;
    const auto f = run(r);
    if (f == juce::File())
        return {};
    // Only files of the one type.
    if (extension.isNotEmpty() && !f.hasFileExtension(dotted(extension)))
        return {};
    return f.getFullPathName();
}

juce::String KFileDialogs::onExport(const juce::String& folder, const juce::String& fileName,
                                    const juce::String& extension)
{
    Request r;
    r.mode = Mode::save;
    r.title = KPMUtilities::boxTitle;
    r.start = startFile(folder, fileName);
    r.fileName = fileName;
    r.extension = extension;
    auto f = run(r);
    if (f == juce::File())
        return {};
    if (extension.isNotEmpty() && !f.hasFileExtension(dotted(extension)))
        f = f.getSiblingFile(f.getFileName() + dotted(extension));
    return f.getFullPathName();
}

juce::String KFileDialogs::onFolder(const juce::String& start)
{
    Request r;
    r.mode = Mode::folder;
    r.title = KPMUtilities::boxTitle;
    r.start = juce::File::isAbsolutePath(start) ? juce::File(start) : juce::File();
    const auto f = run(r);
    return f == juce::File() ? juce::String() : f.getFullPathName();
}
