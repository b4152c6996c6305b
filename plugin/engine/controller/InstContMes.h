#pragma once

// The messages an instance's controller delivers to its editor. Each message
// is made with new and handed to InstController::RequestKPM, which owns it
// from then on.
#include <juce_events/juce_events.h>

#include <memory>

class InstController;
class TypeLib;

enum InstContMesType
{
    mesLayoutChg = 0,
    mesTabChg = 1,
    mesTunerPitchDetect = 2,
    mesUpdateAllUIExcPatchMan = 3,
    mesUpdatePatchMan = 4,
    mesUpdateVU = 5,
    mesUpdateAssigner = 6,
    mesRepaintAmp = 7,
    mesRepaintCab = 8,
    mesRepaintFloor = 9,
    mesUpdateLogo = 10,
    mesBankPatchChg = 11,
    mesUpdateChangedPrms = 12,
    mesRTMInfToAsgnUI = 13,
    mesAsgnInfToAsgnUI = 14,
    mesUpdateUIFromDSP = 15,
    mesDragStart = 17,
    mesDragEnd = 18,
    mesLastType = 18
};

// 0: run at once on the message thread; 1: post to the controller's queue;
// any other value: discard.
enum InstContMesSync
{
    mesSyncImmediate = 0,
    mesSyncPost = 1
};

enum LayoutType
{
    layoutFull = 0,
    layoutNarrow = 1,
    layoutMinimal = 2
};

enum UPDATE_SECTION
{
    updateSectionAmp = 0,
    updateSectionCab = 1,
    updateSectionFloor = 2
};

// What the assigner tells its panel about a control value it handled: the
// machine (0 first interface, 1 second), whether it came from a pedal, the
// switch number (0 for a pedal) and the value, 0..127.
struct ChangedRTMInfo
{
    int machine = 0;
    bool isPedal = false;
    int switchIndex = 0;
    int value = 0;
};

class InstContMesBase : public juce::Message
{
public:
    InstContMesBase(InstContMesType t, int s)
        : type(t)
        , sync(s)
    {
    }
    ~InstContMesBase() override = default;

    InstContMesType type;
    int sync;
    InstController* sender = nullptr;
};

template <InstContMesType T, int S = mesSyncPost> class InstContMesPlain : public InstContMesBase
{
public:
    InstContMesPlain()
        : InstContMesBase(T, S)
    {
    }
};

using InstContMesUpdateAllUIExcPatchMan = InstContMesPlain<mesUpdateAllUIExcPatchMan>;
using InstContMesUpdatePatchMan = InstContMesPlain<mesUpdatePatchMan>;
using InstContMesUpdateVU = InstContMesPlain<mesUpdateVU>;
using InstContMesUpdateAssigner = InstContMesPlain<mesUpdateAssigner>;
using InstContMesRepaintAmp = InstContMesPlain<mesRepaintAmp>;
using InstContMesRepaintCab = InstContMesPlain<mesRepaintCab>;
using InstContMesRepaintFloor = InstContMesPlain<mesRepaintFloor>;
using InstContMesUpdateLogo = InstContMesPlain<mesUpdateLogo>;
using InstContMesDragStart = InstContMesPlain<mesDragStart>;
using InstContMesDragEnd = InstContMesPlain<mesDragEnd>;

class InstContMesLayoutChg : public InstContMesBase
{
public:
    explicit InstContMesLayoutChg(int l)
        : InstContMesBase(mesLayoutChg, mesSyncImmediate)
        , layout(l)
    {
    }
    int layout;
};

class InstContMesTabChg : public InstContMesBase
{
public:
    InstContMesTabChg(int t, int r)
        : InstContMesBase(mesTabChg, mesSyncImmediate)
        , tab(t)
        , requester(r)
    {
    }
    int tab;
    int requester;
};

class InstContMesTunerPitchDetect : public InstContMesBase
{
public:
    explicit InstContMesTunerPitchDetect(float f)
        : InstContMesBase(mesTunerPitchDetect, mesSyncPost)
        , frequency(f)
    {
    }
    float frequency;
};

class InstContMesBankPatchChg : public InstContMesBase
{
public:
    InstContMesBankPatchChg(int b, int p)
        : InstContMesBase(mesBankPatchChg, mesSyncPost)
        , bank(b)
        , patch(p)
    {
    }
    int bank;
    int patch;
};

class InstContMesUpdateChangedPrms : public InstContMesBase
{
public:
    explicit InstContMesUpdateChangedPrms(int s)
        : InstContMesBase(mesUpdateChangedPrms, mesSyncPost)
        , section(s)
    {
    }
    int section;
};

// The payload belongs to the message, so a message that is never delivered
// (its controller is gone, or its sync value discards it) still frees it.
class InstContMesRTMInfToAsgnUI : public InstContMesBase
{
public:
    explicit InstContMesRTMInfToAsgnUI(std::unique_ptr<ChangedRTMInfo> i)
        : InstContMesBase(mesRTMInfToAsgnUI, mesSyncPost)
        , info(std::move(i))
    {
    }
    std::unique_ptr<ChangedRTMInfo> info;
};

class InstContMesAsgnInfToAsgnUI : public InstContMesBase
{
public:
    InstContMesAsgnInfToAsgnUI(int a, int b)
        : InstContMesBase(mesAsgnInfToAsgnUI, mesSyncPost)
        , first(a)
        , second(b)
    {
    }
    int first;
    int second;
};

class InstContMesUpdateUIFromDSP : public InstContMesBase
{
public:
    // The item's kind is taken when the module reports, so the editor's
    // update never reads an item that was removed in between.
    InstContMesUpdateUIFromDSP(TypeLib* i, int v, int k)
        : InstContMesBase(mesUpdateUIFromDSP, mesSyncPost)
        , item(i)
        , value(v)
        , kind(k)
    {
    }
    TypeLib* item;
    int value;
    int kind;
};
