/*
 * Builds the three parts that show one interface and routes the assigner's changes to them. A
 * patch change refreshes both lists, a new assignment one entry of the parameter list, and a live
 * event the control surface. The base class does the shared work and picks the assigner's data by
 * GetType(), while each subclass creates its parts in InitUI(), called from its constructor. The
 * parts stay owned by this object; Visible() merely puts them into a parent or takes them out.
 */
#include "KpmJuce_Machine.h"

#include "assigner/Assigner.h"

juce::Array<bool> assignerLedStates(Assigner& assigner)
{
    juce::Array<bool> leds;
    for (int i = 0; i < Assigner::switchesK38v; ++i)
        leds.add(assigner.GetLedStatus(Assigner::machineK38v, i));
    return leds;
}

KpmJuce_MachineBase::KpmJuce_MachineBase(Assigner_ParamListener* param, Assigner_GlobalSettingUIListener* global,
                                         Assigner_MachineUIListner* machineUI)
    : paramListener(param)
    , globalListener(global)
    , machineListener(machineUI)
{
}

KpmJuce_MachineBase::~KpmJuce_MachineBase() = default;

void KpmJuce_MachineBase::UpdateUIByPatch(Assigner& assigner)
{
    if (paramList != nullptr)
    {
        paramList->Update(assigner.GetAssginInfo(GetType()));
        paramList->repaint();
    }
    if (globalList != nullptr)
        globalList->Update(assigner.GetGlobalSettingInfo(GetType()));
}

void KpmJuce_MachineBase::UpdateUIByAssign(Assigner& assigner, int control, int slot)
{
    // Assignments lie control by control in one flat list: with 4 slots per control, control 2 and
    // slot 1 would be entry 9. The range test below covers the flat index alone, so a slot outside
    // its control's range would address a neighbouring control's entry.
    const int index = control * Assigner::slotsPerControl + slot;
    const auto* list = assigner.GetAssginInfo(GetType());
    if (paramList == nullptr || list == nullptr || index < 0 || index >= list->size())
        return;
    paramList->UpdateOf(*list->getUnchecked(index), index);
    paramList->repaint();
}

void KpmJuce_MachineBase::Visible(bool show, juce::Component& parent)
{
    // Places in the parent's coordinates. A part that has not been built is a null entry here and
    // is skipped below.
    const std::pair<juce::Component*, juce::Rectangle<int>> parts[] = {{paramList.get(), {50, 35, 251, 128}},
                                                                       {globalList.get(), {50, 199, 251, 80}},
                                                                       {surface.get(), {49, 296, 132, 84}}};
    for (const auto& [part, bounds] : parts)
    {
        if (part == nullptr)
            continue;
        if (show)
        {
            part->setBounds(bounds);
            parent.addAndMakeVisible(part);
        }
        else
        {
            part->setBounds({});
            // The parent does not own the part, so it lives on with its contents until it is shown
            // again.
            parent.removeChildComponent(part);
        }
    }
}

KpmJuce_MachineQ7v::KpmJuce_MachineQ7v(Assigner_ParamListener* param, Assigner_GlobalSettingUIListener* global,
                                       Assigner_MachineUIListner* machineUI)
    : KpmJuce_MachineBase(param, global, machineUI)
{
    // Called here and not in the base constructor, where InitUI() and GetType() are still pure
    // virtual.
    InitUI();
}

void KpmJuce_MachineQ7v::InitUI()
{
    // A second call would destroy the old parts, and the new ones would need Visible() again to
    // appear.
    paramList = std::make_unique<KpmJuce_AssignUIParam>(Assigner::controlsQ7v, paramListener, GetType());
    globalList = std::make_unique<KpmJuce_AssignUIGlobalSetting>(1, globalListener, GetType());
    surface = std::make_unique<KpmJuce_MachineUI_Q7v>(machineListener);
}

void KpmJuce_MachineQ7v::UpdateUIByRTM(Assigner&, const ChangedRTMInfo& info)
{
    // No LED states are passed: the Q7v surface lights its switch from the event's value.
    if (surface != nullptr)
        surface->Update(info, nullptr);
}

KpmJuce_MachineK38v::KpmJuce_MachineK38v(Assigner_ParamListener* param, Assigner_GlobalSettingUIListener* global,
                                         Assigner_MachineUIListner* machineUI)
    : KpmJuce_MachineBase(param, global, machineUI)
{
    InitUI();
}

void KpmJuce_MachineK38v::InitUI()
{
    paramList = std::make_unique<KpmJuce_AssignUIParam>(Assigner::controlsK38v, paramListener, GetType());
    globalList = std::make_unique<KpmJuce_AssignUIGlobalSetting>(5, globalListener, GetType());
    surface = std::make_unique<KpmJuce_MachineUI_K38v>(machineListener);
}

void KpmJuce_MachineK38v::UpdateUIByRTM(Assigner& assigner, const ChangedRTMInfo& info)
{
    if (surface == nullptr)
        return;
    // A local copy that ends with this call, so the surface may read it during Update() but must
    // not keep the pointer.
    const auto leds = assignerLedStates(assigner);
    surface->Update(info, &leds);
}

void KpmJuce_MachineK38v::SetSwitchLed(int switchIndex, bool on)
{
    if (surface != nullptr)
        surface->SetSwitchLed(switchIndex, on);
}

void KpmJuce_MachineK38v::SetSwitchLeds(const juce::Array<bool>* leds)
{
    if (leds == nullptr)
        return;
    // Counting from 0 keeps clear of -1, which the surface takes as all switches; entries past its
    // last switch are dropped there.
    for (int i = 0; i < leds->size(); ++i)
        SetSwitchLed(i, (*leds)[i]);
}
