// kpm-snapshot OUTDIR [--chain T,T,...] [--patch F.kpp] [--original]
//              [--play SECONDS:AMPLITUDE] [--click X,Y[,right][,double]]...
//              [--drag X,Y,DX,DY]...
// Runs the plug-in's processor, its controller and its editor in this
// process on the X display, builds the patch the options ask for (an entry
// AmpMdl:T inserts an amp model and drops T into it, as a drop from the
// catalog does), plays a 1 kHz sine through it in real time, clicks and drags
// in window coordinates through the X server's test extension in the order
// given, and writes pictures of the editor and its state into OUTDIR.
#include "GuiMain.h"
#include "KDialog.h"
#include "KPMUtilities.h"
#include "SectionAmp.h"
#include "SectionCabi.h"
#include "SectionFloor.h"
#include "SectionSignal.h"
#include "SectionTab.h"
#include "SectionVU.h"
#include "TypeUI.h"
#include "controller/InstController.h"
#include "graph/NetListItem.h"
#include "patch/FxChain.h"
#include "processor/DspMain.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace
{
// One block lasts 256 / 48000 s, about 5.33 ms. The processor is prepared with these same two
// values, so the pace and size of the blocks the player feeds match what the engine was told.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// A click or a drag, in window coordinates.
struct Event
{
    // Selects which of the fields below count: run() passes dx and dy on only for a drag, right
    // and twice only for a click.
    bool drag;
    int x, y;
    bool right, twice; // a click's
    int dx, dy;        // a drag's
};
struct Options
{
    juce::File out;
    juce::StringArray chain;
    juce::String patch;
    bool original = false;
    // Zero means no playback: run() starts a Player only for a value above zero.
    double playSeconds = 0.0;
    float amplitude = 0.0f;
    std::vector<Event> events; // in the order given
};

// Returns 2 so that callers can return its result as the exit status. That sets a wrong call, a
// lacking display or an unusable OUTDIR apart from status 1, which stands for a run that went
// wrong later.
int usage(const char* why)
{
    std::fprintf(stderr,
                 "kpm-snapshot: %s\nusage: kpm-snapshot OUTDIR [--chain T,T,...] [--patch F.kpp] [--original]\n"
                 "       [--play SECONDS:AMPLITUDE] [--click X,Y[,right][,double]]... [--drag X,Y,DX,DY]...\n",
                 why);
    return 2;
}

// Fills o as it reads, so after a false return o may be half filled and must not be used. A
// repeated --chain, --patch or --play replaces the earlier one, while --click and --drag add up in
// order.
bool parse(int argc, char** argv, Options& o)
{
    if (argc < 2)
        return false;
    o.out = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // The next argument is only looked at here; the branch that uses it steps over it with its
        // own ++i. An option that lacks its value matches no branch and ends in the final else,
        // which fails the parse.
        const bool hasValue = i + 1 < argc;
        const juce::String value = hasValue ? juce::String(argv[i + 1]) : juce::String();
        const auto fields = juce::StringArray::fromTokens(value, ",", "");
        if (arg == "--original")
            o.original = true;
        else if (arg == "--chain" && hasValue)
        {
            o.chain = fields;
            ++i;
        }
        else if (arg == "--patch" && hasValue)
        {
            o.patch = juce::File::getCurrentWorkingDirectory().getChildFile(value).getFullPathName();
            ++i;
        }
        else if (arg == "--play" && hasValue && value.containsChar(':'))
        {
            // "2.5:0.3" gives 2.5 seconds at amplitude 0.3. Text that is not a number reads as 0,
            // which the check below turns down for the seconds but accepts for the amplitude.
            o.playSeconds = value.upToFirstOccurrenceOf(":", false, false).getDoubleValue();
            o.amplitude = value.fromFirstOccurrenceOf(":", false, false).getFloatValue();
            // Written as a negated comparison so that NaN fails too: a plain playSeconds <= 0.0
            // would let it through.
            if (!(o.playSeconds > 0.0) || o.playSeconds > 600.0 || !std::isfinite(o.amplitude))
                return false;
            ++i;
        }
        else if (arg == "--click" && hasValue && fields.size() >= 2)
        {
            // The words may come in either order after the coordinates: "40,60,double,right" is a
            // double right click at 40,60.
            o.events.push_back({false, fields[0].getIntValue(), fields[1].getIntValue(), fields.contains("right"),
                                fields.contains("double"), 0, 0});
            ++i;
        }
        else if (arg == "--drag" && hasValue && fields.size() == 4)
        {
            // The last two fields are distances, not an end point: "10,20,100,0" presses at 10,20
            // and releases at 110,20.
            o.events.push_back({true, fields[0].getIntValue(), fields[1].getIntValue(), false, false,
                                fields[2].getIntValue(), fields[3].getIntValue()});
            ++i;
        }
        else
            return false;
    }
    return true;
}

class Screen
{
public:
    // Interns the atoms with only_if_exists set to False, which creates those the server lacks.
    // When the display cannot be opened the object stays unusable, so ok() has to be asked before
    // any other method is called.
    Screen()
        : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        // A bare X server (CI) lacks atoms toolkits set properties under.
        for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE"})
            XInternAtom(display, name, False);
        XSync(display, False);
    }
    ~Screen()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    bool ok() const { return display != nullptr; }

    // First makes the server work through the requests sent so far, then runs the message loop for
    // 8 slices of 10 ms, so the editor has about 80 ms to take the events and repaint. It waits a
    // fixed time and does not test whether the editor is idle. It must run on the message thread.
    void settle() const
    {
        XSync(display, False);
        for (int i = 0; i < 8; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    // Coordinates are the screen's, not the window's. Screen number -1 means the one the pointer
    // is on, and CurrentTime, being 0, asks for no delay.
    void moveTo(int x, int y) const
    {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        settle();
    }
    // The pointer arrives and settles first, so the editor has handled the move before the button
    // goes down.
    void click(int x, int y, bool right, bool twice) const
    {
        moveTo(x, y);
        const unsigned button = right ? 3 : 1;
        // No message loop runs between the two clicks of a double click. A settle() here would put
        // some 80 ms between them and eat into the time allowed for a double click.
        for (int i = 0; i < (twice ? 2 : 1); ++i)
        {
            XTestFakeButtonEvent(display, button, True, CurrentTime);
            XTestFakeButtonEvent(display, button, False, CurrentTime);
            XSync(display, False);
        }
        settle();
    }
    // Each stage settles, so the editor sees a press, a row of separate moves and a release
    // instead of one jump. With 13 settles a drag takes about a second, during which a running
    // Player goes on.
    void drag(int x, int y, int dx, int dy) const
    {
        moveTo(x, y);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        settle();
        // Multiplying before dividing keeps the integer steps even and makes the tenth land
        // exactly on the target: dx = 25 gives 2, 5, 7 and so on up to 25.
        for (int i = 1; i <= 10; ++i)
            moveTo(x + dx * i / 10, y + dy * i / 10);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        settle();
    }
    // Somewhere no window of the editor covers.
    void park() const
    {
        // Coordinates start at 0, so the last pixel is the size less one. Moving there keeps the
        // last event's position from leaving a control hovered in the pictures.
        moveTo(DisplayWidth(display, DefaultScreen(display)) - 1, DisplayHeight(display, DefaultScreen(display)) - 1);
    }

private:
    Display* display;
};

bool writePng(const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to a file that exists, so without this a second run into the same
    // OUTDIR would write the new picture behind the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

// The component paints itself into an image at scale 1, so windows lying over it on the screen do
// not show up in the picture.
juce::Image picture(juce::Component& c) { return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f); }

// Feeds the processor a 1 kHz sine in real time from a thread of its own,
// as a host's audio thread would.
class Player
{
public:
    Player(DspMain& d, double seconds, float amplitude)
        : dsp(d)
        , thread([this, seconds, amplitude] { run(seconds, amplitude); })
    {
    }
    // Waits for the whole playing time, since nothing tells run() to stop early. run() therefore
    // polls finished() first and keeps the message loop going meanwhile.
    ~Player() { thread.join(); }
    bool finished() const { return done.load(); }

private:
    void run(double seconds, float amplitude)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        // Part of a block is dropped: 1 second is 187.5 blocks, so 187 are played. A time shorter
        // than one block plays nothing and finishes at once.
        const auto blocks = (long)(seconds * rate / blockSize);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // Counts on across blocks, so the sine has no jump where one block ends and the next
        // begins. One period is 48 samples, which does not divide 256.
        long frame = 0;
        for (long b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i, ++frame)
            {
                // Both channels are written anew for every block because processBlock() works in
                // place and leaves its output in the buffer.
                const float x =
                    amplitude * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * (double)frame / rate);
                buffer.setSample(0, i, x);
                buffer.setSample(1, i, x);
            }
            dsp.processBlock(buffer, midi);
            // Due times are reckoned from the start, not from the previous block, so sleeping too
            // long does not add up. Block 0 is due to end at 5.33 ms, block 1 at 10.67 ms. After a
            // late block there is no sleep until the loop has caught up.
            const double due = start + 1000.0 * (double)(b + 1) * blockSize / rate;
            const double wait = due - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                std::this_thread::sleep_for(std::chrono::microseconds((long)(wait * 1000.0)));
        }
        done = true;
    }

    // Only referred to, so the processor must outlive the player; run() resets the player before
    // it releases the processor's resources.
    DspMain& dsp;
    // Set by the playing thread as its last act and polled from the message thread, hence atomic.
    std::atomic<bool> done{false};
    // Must stay the last member: members are initialised in the order of declaration, and the
    // thread uses dsp and done as soon as it starts.
    std::thread thread;
};

// Builds one key=value line per fact, partly from the engine through DirectCall and partly from
// the panes themselves, so the two can be compared. Call it once the floor has settled, or the
// floor lines may lag behind the engine.
juce::String stateText(InstController& c, GuiMain& w)
{
    // For these calls -1 is the answer for yes, and it is written as 1; any other answer becomes
    // 0.
    auto yes = [](int r) { return r == -1 ? 1 : 0; };
    // Stays -1 when the current layout is none of the window's three.
    int layout = -1;
    for (int t = 0; t < 3; ++t)
        if (w.getCurrentLayout() == w.getLayout(t))
            layout = t;
    juce::String s;
    s << "bank=" << c.DirectCall(40, 0, 0, 0, nullptr) << "\n";
    s << "patch=" << c.DirectCall(41, 0, 0, 0, nullptr) << "\n";
    s << "edited=" << yes(c.DirectCall(4, 0, 0, 0, nullptr)) << "\n";
    s << "original=" << yes(c.DirectCall(6, 0, 0, 0, nullptr)) << "\n";
    s << "layout=" << layout << "\n";
    s << "tab=" << (w.getSectionTab() != nullptr ? w.getSectionTab()->getState() : -1) << "\n";
    s << "pusel=" << c.DirectCall(33, 0, 0, 0, nullptr) << "\n";
    s << "source=" << c.DirectCall(35, 0, 0, 0, nullptr) << "\n";
    s << "bypass=" << c.DirectCall(64, 0, 0, 0, nullptr) << "\n";
    // What the needle and the strip's meters show (levels 0..1).
    if (SectionVU* vu = w.getSectionVU())
        s << "vu=" << juce::String(vu->getMeter().getShown(), 4) << "\n";
    if (SectionSignal* strip = w.getSectionSignal())
        s << "in_l=" << juce::String(strip->getMeter(0).getShown(0), 4) << "\n"
          << "in_r=" << juce::String(strip->getMeter(0).getShown(1), 4) << "\n"
          << "out_l=" << juce::String(strip->getMeter(1).getShown(0), 4) << "\n"
          << "out_r=" << juce::String(strip->getMeter(1).getShown(1), 4) << "\n";
    // The current amp model's parts as the amp and cabinet panes show them.
    auto partKey = [](TypeUI* ui) { return ui != nullptr ? ui->getKey() : juce::String("none"); };
    SectionAmp* amp = w.getSectionAmp();
    SectionCabi* cab = w.getSectionCabi();
    s << "amp=" << partKey(amp != nullptr ? amp->getDrawable() : nullptr) << "\n";
    s << "cabinet=" << partKey(cab != nullptr ? cab->getCabinet() : nullptr) << "\n";
    TypeUIMic* mic = cab != nullptr ? cab->getMicrophone() : nullptr;
    s << "mic=" << partKey(mic) << "\n";
    if (mic != nullptr)
        s << "mic.distance=" << mic->getDistance() << "\n"
          << "mic.x=" << mic->rectOrg().getX() << "\n";
    // What the engine holds, beside what the panes show: each floor item's
    // type, the current amp model's parts, and every parameter's step and
    // largest step.
    auto parameters = [&s](const juce::String& prefix, NetListItem* item)
    {
        // A null item writes no parameter lines at all. Otherwise the first parameter of item0
        // gives item0.p0 for its step and item0.m0 for its largest step.
        for (int k = 0; item != nullptr && k < item->getPrmNum(); ++k)
            s << prefix << ".p" << k << "=" << item->getPrm(k, false) << "\n"
              << prefix << ".m" << k << "=" << item->getPrmMaxInt(k) << "\n";
    };
    {
        FxChain floorChain;
        c.DirectCall(10, 0, 0, 0, &floorChain);
        for (int i = 0; i < floorChain.size(); ++i)
        {
            const juce::String prefix = "item" + juce::String(i);
            // An empty place in the chain still gets its type line, with "none", so the numbers of
            // the later items keep matching their places on the floor.
            NetListItem* item = floorChain[i] != nullptr ? floorChain[i]->getItem() : nullptr;
            s << prefix << ".type=" << (item != nullptr ? item->getKey() : juce::String("none")) << "\n";
            parameters(prefix, item);
        }
    }
    struct AmpPart
    {
        int flag;
        const char* prefix;
    };
    for (const auto& part : {AmpPart{1, "amp"}, AmpPart{2, "cab"}, AmpPart{4, "mic"}})
    {
        ItemUI* ui = nullptr;
        // The call runs before ui is tested, because && goes from left to right. A part counts
        // only if the call answers -1 and has also filled ui in; otherwise it is written as
        // "none".
        TypeUI* shown = c.DirectCall(7, part.flag, 0, 0, &ui) == -1 && ui != nullptr ? ui->asTypeUI() : nullptr;
        NetListItem* item = shown != nullptr ? shown->getItem() : nullptr;
        s << part.prefix << ".type=" << (item != nullptr ? item->getKey() : juce::String("none")) << "\n";
        parameters(part.prefix, item);
    }
    // The floor as its drawing thread last drew it: the items in order, the
    // current one, the cables (from entry.jack to entry.jack, lit or not) and
    // the view.
    if (SectionFloor* floor = w.getSectionFloor())
    {
        auto& thread = floor->getThread();
        // May be null, in which case the floor line is written with nothing after the equals sign.
        const auto chain = thread.refCurrentChain();
        juce::StringArray keys;
        for (int i = 0; chain != nullptr && i < chain->size(); ++i)
            keys.add((*chain)[i] != nullptr ? (*chain)[i]->getKey() : juce::String("-"));
        s << "floor=" << keys.joinIntoString(",") << "\n";
        s << "floor.current=" << c.DirectCall(16, 0, 0, 0, nullptr) << "\n";
        juce::StringArray cables;
        // A lit cable from jack 1 of entry 0 to jack 0 of entry 2 reads "0.1>2.0*"; an unlit one
        // lacks the star.
        for (const auto& cable : thread.cables())
            cables.add(juce::String(cable.fromEntry) + "." + juce::String(cable.fromJack) + ">" +
                       juce::String(cable.toEntry) + "." + juce::String(cable.toJack) + (cable.highlight ? "*" : ""));
        s << "floor.cables=" << cables.joinIntoString(",") << "\n";
        const auto v = thread.getView();
        const auto f = thread.getFloorRect();
        s << "floor.view=" << v.getX() << "," << v.getY() << "," << v.getWidth() << "," << v.getHeight() << "\n";
        s << "floor.size=" << f.getWidth() << "," << f.getHeight() << "\n";
    }
    return s;
}

// Until the floor's drawing thread has served what it was asked and its
// picture has been painted.
void settleFloor(GuiMain& w)
{
    SectionFloor* floor = w.getSectionFloor();
    // Gives up after 300 slices of 10 ms, about 3 seconds, and goes on without an error, so a
    // drawing thread that stays busy cannot hang the tool.
    for (int i = 0; floor != nullptr && i < 300 && !floor->getThread().idle(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    // The thread being idle means only that the drawing is ready; these 30 ms give the message
    // loop time to paint it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}

// The count is also the index just past the last item, which is where run() inserts.
int floorSize(InstController& c)
{
    FxChain chain;
    c.DirectCall(10, 0, 0, 0, &chain);
    return chain.size();
}

// Returns 2 when the setup fails, 1 when the engine does not start or any step failed, and 0
// otherwise. A step that fails is counted and the run goes on, so one bad entry does not cost the
// remaining pictures.
int run(const Options& o)
{
    // Declared before the JUCE initialiser, so the atoms exist before JUCE starts. Its connection
    // also closes after JUCE has shut down, which keeps the server from resetting, and forgetting
    // the atoms, in between.
    Screen screen;
    if (!screen.ok())
        return usage("no X display (set DISPLAY)");
    if (!o.out.createDirectory().wasOk())
        return usage("cannot make OUTDIR");

    juce::ScopedJuceInitialiser_GUI gui;
    InstancePartsFactory factory;
    factory.makeController = [](DspMain& d) { return std::make_unique<InstController>(d); };
    factory.makeEditor = [](DspMain& d) -> juce::AudioProcessorEditor*
    { return new GuiMain(d, dynamic_cast<InstController*>(d.getController()), true); };
    InstancePartsFactory::install(factory);
    // Notices are written out, never shown modally: nobody is there to
    // answer them.
    DspMain::setMessagePresenter([](const juce::String& text)
                                 { std::fprintf(stderr, "notice: %s\n", text.toRawUTF8()); });

    int failures = 0;
    {
        // The inner block makes the processor go away before the factory and the message presenter
        // are taken back below.
        DspMain dsp;
        dsp.setPlayConfigDetails(2, 2, rate, blockSize);
        dsp.prepareToPlay(rate, blockSize);
        auto* controller = dynamic_cast<InstController*>(dsp.getController());
        std::unique_ptr<juce::AudioProcessorEditor> editor(dsp.createEditor());
        auto* window = dynamic_cast<GuiMain*>(editor.get());
        if (controller == nullptr || window == nullptr)
        {
            std::fprintf(stderr, "kpm-snapshot: the engine did not start\n");
            return 1;
        }
        // On X a temporary window bypasses the window manager, so no frame or placement of its own
        // shifts the editor.
        window->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window->setTopLeftPosition(0, 0);
        window->setVisible(true);
        screen.settle();

        if (o.patch.isNotEmpty())
        {
            // A copy, because DirectCall takes a pointer it could write through and the options
            // are const. The patch is loaded into the current bank and patch numbers, before the
            // chain entries, which are then added behind its items.
            auto path = o.patch;
            if (controller->DirectCall(52, controller->DirectCall(40, 0, 0, 0, nullptr),
                                       controller->DirectCall(41, 0, 0, 0, nullptr), 0, &path) != -1)
            {
                std::fprintf(stderr, "kpm-snapshot: cannot load %s\n", o.patch.toRawUTF8());
                ++failures;
            }
        }
        for (const auto& entry : o.chain)
        {
            // Asked anew for every entry, since each insertion makes the floor longer: with three
            // items present the next goes in at 3, the one after it at 4.
            const int at = floorSize(*controller);
            // An entry without a colon comes back whole, so plain types and "AmpMdl:T" go through
            // the same line.
            juce::String type = entry.upToFirstOccurrenceOf(":", false, false);
            if (controller->DirectCall(12, at, 0, 0, &type) != -1)
            {
                std::fprintf(stderr, "kpm-snapshot: cannot insert %s\n", type.toRawUTF8());
                ++failures;
                continue;
            }
            // The model just inserted is the floor's current item, the one an
            // amp drop fills: no flags, so an amplifier, cabinet or
            // microphone key is taken, with the parts of its combination
            // that the model lacks.
            if (type == "AmpMdl" && entry.containsChar(':'))
            {
                juce::String part = entry.fromFirstOccurrenceOf(":", false, false);
                controller->DirectCall(5, 0, 0, 0, &part);
            }
            controller->DirectCall(1, 0, 0, 0, nullptr);
        }
        if (o.original)
            controller->DirectCall(62, curOrgOriginal, 0, 0, nullptr);
        screen.settle();

        // Starts only when the patch is complete; the clicks and drags that follow happen while
        // the sound plays.
        std::unique_ptr<Player> player;
        if (o.playSeconds > 0.0)
            player = std::make_unique<Player>(dsp, o.playSeconds, o.amplitude);
        // Events are given in window coordinates and the X server wants screen coordinates, so
        // this is added to each of them.
        const auto origin = window->getScreenPosition();
        for (const auto& e : o.events)
        {
            if (e.drag)
                screen.drag(origin.x + e.x, origin.y + e.y, e.dx, e.dy);
            else
                screen.click(origin.x + e.x, origin.y + e.y, e.right, e.twice);
        }
        // Keeps the message loop running during playback, so the editor can go on updating its
        // meters up to the moment the sound ends.
        while (player != nullptr && !player->finished())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        player.reset();

        screen.park();
        settleFloor(*window);
        auto save = [&](const juce::Image& image, const char* name)
        {
            if (!writePng(image, o.out.getChildFile(name)))
            {
                std::fprintf(stderr, "kpm-snapshot: cannot write %s\n", name);
                ++failures;
            }
        };
        // The window picture and the state are taken before the layout and tab changes below, so
        // both record what the options led to.
        save(picture(*window), "window.png");
        if (!o.out.getChildFile("state.txt").replaceWithText(stateText(*controller, *window), false, false, "\n"))
            ++failures;

        controller->RequestKPM(new InstContMesLayoutChg(layoutFull));
        screen.settle();
        settleFloor(*window);
        struct Part
        {
            // Null for a section the window does not have; its picture is then left out and does
            // not count as a failure.
            juce::Component* c;
            const char* name;
        };
        for (const auto& p : {Part{window->getSectionTab(), "tab.png"}, Part{window->getSectionAmp(), "amp.png"},
                              Part{window->getSectionCabi(), "cab.png"}, Part{window->getSectionFloor(), "floor.png"},
                              Part{window->getSectionSignal(), "strip.png"}, Part{window->getSectionVU(), "vu.png"}})
            if (p.c != nullptr)
                save(picture(*p.c), p.name);

        // Made only to be painted into a picture; it is not put on the screen and waits for no
        // answer.
        KDialog question("Patch has been edited. Are you sure?", KDialog::typeOkCancel);
        save(picture(question), "dialog.png");

        // Kept so that the narrow and minimal pictures show the tab the events left, not the last
        // one of the loop.
        const int tabBefore = window->getSectionTab() != nullptr ? window->getSectionTab()->getState() : 0;
        const char* const tabs[] = {"all-catalog.png", "all-tuner.png", "all-assigner.png", "all-patch.png"};
        for (int t = 0; t < 4 && window->getSectionTab() != nullptr; ++t)
        {
            window->getSectionTab()->setState(t);
            screen.settle();
            save(picture(*window), tabs[t]);
        }
        if (window->getSectionTab() != nullptr)
            window->getSectionTab()->setState(tabBefore);

        controller->RequestKPM(new InstContMesLayoutChg(layoutNarrow));
        screen.settle();
        save(picture(*window), "narrow.png");
        controller->RequestKPM(new InstContMesLayoutChg(layoutMinimal));
        screen.settle();
        save(picture(*window), "min.png");

        // The editor was made by the processor and holds on to it, so it has to go first.
        editor.reset();
        dsp.releaseResources();
    }
    InstancePartsFactory::install({});
    DspMain::setMessagePresenter(nullptr);
    return failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o))
        return usage("bad arguments");
    return run(o);
}
