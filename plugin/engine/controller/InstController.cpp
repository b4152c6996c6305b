/*
 * Carries control values, readings and events between the engine, the editor and the assigner,
 * with the message thread as the meeting point. Incoming values wait in queues or a single slot
 * until the timer runs deliverPending. Messages take one of two routes through RequestKPM:
 * immediate ones reach UIThreadExec, posted ones reach handleMessage, and on both the message is
 * freed after use. The editor may be absent at any time, so it is tested at delivery.
 */
#include "InstController.h"

#include "graph/NetList.h"
#include "graph/TypeLib.h"
#include "graph/TypeLibStages.h"
#include "patch/Patch.h"

InstController::InstController(DspMain& owner)
    : PlainInstController(owner)
{
    startTimer(deliveryIntervalMs);
}

// The timer is stopped before any member is destroyed, because its callback reads the queues.
InstController::~InstController() { stopTimer(); }

ControlAssignerIF* InstController::controlAssigner() const
{
    // The processor makes its assigner while it initialises, perhaps on the
    // host's audio thread; it is used here only once that has completed.
    if (!dsp.isInitialised())
        return nullptr;
    return dynamic_cast<ControlAssignerIF*>(dsp.getAssigner());
}

void InstController::tellHost() { dsp.updateHostDisplay(); }

// -- control values ---------------------------------------------------------

void InstController::outerControlReceived(VendorIO::KPMRequest* request)
{
    // The request is copied into the queue, so the caller's object need not outlive this call. The
    // second value records the origin: 0 here, 1 for MIDI and 2 for host automation.
    if (request != nullptr)
        controls.push({*request, 0});
}

void InstController::automationControlReceived(const VendorIO::KPMRequest* request)
{
    if (request != nullptr)
        controls.push({*request, 2});
}

void InstController::midiControlReceived(const std::uint8_t* data, int length)
{
    // Only Control Change messages, which take three bytes.
    if (data == nullptr || length < 3 || (data[0] & 0xf0) != 0xb0)
        return;

    struct Mapping
    {
        int controller, type, target;
    };
    // Each row is controller number, request type and target. The bytes 0xB0 0x47 0x7F carry
    // controller 71, which matches {71, 2, 3} and queues type 2, target 3, value 127. A controller
    // with no row is ignored.
    static constexpr Mapping mappings[] = {{1, 5, 0},  {4, 4, 0},  {6, 3, 0},  {11, 1, 0}, {65, 2, 0},
                                           {68, 2, 1}, {70, 2, 2}, {71, 2, 3}, {72, 2, 4}};
    for (const auto& m : mappings)
        if (m.controller == data[1])
        {
            controls.push({{m.type, m.target, data[2] & 0x7f}, 1});
            return;
        }
}

void InstController::tunerPitchDetected(float frequency)
{
    // The value is stored before the flag is raised with release order, so when the acquire
    // exchange in deliverPending sees the flag, it also sees this reading or a newer one.
    pendingPitch.store(frequency, std::memory_order_relaxed);
    pitchPending.store(true, std::memory_order_release);
}

void InstController::postUpdateUIFromDSP(TypeLib* item, int parameter)
{
    // The kind is read now and travels with the update, so handleMessage can choose the panel to
    // refresh without touching the item.
    if (item != nullptr)
        uiUpdates.push({item, parameter, item->getKind()});
}

void InstController::deliverPending()
{
    ControlEvent event;
    // Values are popped whether or not there is an assigner, so those arriving before the
    // processor is initialised are discarded.
    while (controls.pop(event))
        if (auto* assigner = controlAssigner())
            assigner->SendControl(event.request, event.source);

    UIUpdate update;
    while (uiUpdates.pop(update))
        post(new InstContMesUpdateUIFromDSP(update.item, update.parameter, update.kind));

    // The flag is cleared before the slot is read, so a reading stored in between raises it again
    // for the next tick. Several readings within one tick give a single message.
    if (pitchPending.exchange(false, std::memory_order_acquire))
        post(new InstContMesTunerPitchDetect(pendingPitch.load(std::memory_order_relaxed)));
}

// -- messages ---------------------------------------------------------------

void InstController::RequestKPM(InstContMesBase* message)
{
    if (message == nullptr)
        return;
    if (message->sync == mesSyncImmediate)
    {
        // The static UIThreadPort receives only the message and finds this object through the
        // sender. The call below waits until UIThreadExec has deleted the message, so it must not
        // be touched afterwards.
        message->sender = this;
        juce::MessageManager::getInstance()->callFunctionOnMessageThread(&InstController::UIThreadPort, message);
    }
    else if (message->sync == mesSyncPost)
    {
        message->sender = this;
        // Ownership passes to JUCE, which frees the message after handleMessage returns;
        // handleMessage therefore must not delete it.
        postMessage(message);
    }
    else
        delete message;
}

void* InstController::UIThreadPort(void* message)
{
    auto* m = static_cast<InstContMesBase*>(message);
    m->sender->UIThreadExec(m);
    return nullptr;
}

void InstController::UIThreadExec(InstContMesBase* message)
{
    if (editor != nullptr)
    {
        if (message->type == mesLayoutChg)
            editor->_updateLayout(static_cast<InstContMesLayoutChg*>(message)->layout);
        else if (message->type == mesTabChg)
        {
            auto* m = static_cast<InstContMesTabChg*>(message);
            editor->_updateTab(m->tab, m->requester);
        }
    }
    delete message;
}

void InstController::handleMessage(const juce::Message& message)
{
    const auto* m = dynamic_cast<const InstContMesBase*>(&message);
    if (m == nullptr || m->sender != this || m->type > mesLastType)
        return;

    // Read at delivery, so a message posted while the editor was open does nothing to it once it
    // has been unregistered.
    auto* e = editor;
    switch (m->type)
    {
    case mesTunerPitchDetect:
        if (e != nullptr)
            e->_tunerPitchUpdate(static_cast<const InstContMesTunerPitchDetect*>(m)->frequency);
        break;
    case mesUpdateAllUIExcPatchMan:
        if (e != nullptr)
            e->_updateDispExcPatchMan();
        break;
    case mesUpdatePatchMan:
        if (e != nullptr)
            e->_updateDispPatchMan();
        break;
    case mesUpdateVU:
        if (e != nullptr)
            e->_updateVUState();
        break;
    case mesUpdateAssigner:
        if (e != nullptr && e->_hasAssignerPanel())
            e->_assignerUpdatePatch();
        break;
    case mesRepaintAmp:
        if (e != nullptr)
            e->_repaintAmp();
        break;
    case mesRepaintCab:
        if (e != nullptr)
            e->_repaintCab();
        break;
    case mesRepaintFloor:
        if (e != nullptr)
            e->_repaintFloor();
        break;
    case mesUpdateLogo:
        if (e != nullptr)
            e->_updateLogo();
        break;
    case mesBankPatchChg:
    {
        const auto* c = static_cast<const InstContMesBankPatchChg*>(m);
        // Everything below depends on bankSelect returning true, and none of it needs an editor.
        // The bank comes before the program because the patch number refers to a place in that
        // bank.
        if (dsp.getPatchManager().bankSelect(c->bank))
        {
            dsp._setProgram(c->patch);
            post(new InstContMesUpdateAllUIExcPatchMan());
            post(new InstContMesUpdatePatchMan());
            DirectCall(dcClearEdited, 0, 0, 0, nullptr);
            tellHost();
        }
        break;
    }
    case mesUpdateChangedPrms:
        if (e != nullptr)
        {
            const int section = static_cast<const InstContMesUpdateChangedPrms*>(m)->section;
            if (section == updateSectionAmp)
                e->_updateAmpChangedPrms();
            else if (section == updateSectionCab)
                e->_updateCabChangedPrms();
            else if (section == updateSectionFloor)
                e->_updateFloorChangedPrms();
            e->_updateTooltip();
        }
        break;
    case mesRTMInfToAsgnUI:
    {
        // The payload is freed with the message, editor or not.
        const auto& info = static_cast<const InstContMesRTMInfToAsgnUI*>(m)->info;
        if (e != nullptr && info != nullptr)
            e->_assignerChangedRTM(*info);
        break;
    }
    case mesAsgnInfToAsgnUI:
        if (e != nullptr)
        {
            const auto* a = static_cast<const InstContMesAsgnInfToAsgnUI*>(m);
            e->_assignerChangedAssign(a->first, a->second);
        }
        break;
    case mesUpdateUIFromDSP:
        if (e != nullptr)
        {
            const int kind = static_cast<const InstContMesUpdateUIFromDSP*>(m)->kind;
            // Microphones share the cabinet refresh; kinds outside these four cause none.
            if (kind == NetListItem::kindAmp)
                e->_updateAmpChangedPrms();
            else if (kind == NetListItem::kindCabinet || kind == NetListItem::kindMic)
                e->_updateCabChangedPrms();
            else if (kind == NetListItem::kindEffect)
                e->_updateFloorChangedPrms();
        }
        break;
    case mesDragStart:
        if (e != nullptr)
            e->_disposableDragStart();
        break;
    case mesDragEnd:
        if (e != nullptr)
            e->_disposableDragEnd();
        break;
    default:
        break;
    }
}

// -- process-wide events ----------------------------------------------------

void InstController::reloadPatchList()
{
    // The list is rebuilt first so that the assigner and the editor, told next, react to the new
    // order.
    dsp.getPatchManager().bankUpdateAndLoadOrder();
    if (auto* a = controlAssigner())
        a->ChangedPatch();
    if (editor != nullptr)
        editor->_assignerChangedPatch();
}

void InstController::multiInstanceCallback(MultiInstanceListenerEv event, int)
{
    switch (event)
    {
    case miEvCurrentChanged:
        if (auto* a = controlAssigner())
            a->ChangedCurrentInst(0);
        if (editor != nullptr)
            editor->_assignerChangedCurrentInst(0);
        break;
    case miEvUsbChanged:
        dsp.updateConnection();
        post(new InstContMesUpdateLogo());
        break;
    case miEvDevInfo:
    {
        auto* io = MultiInstance::getVendorIO();
        const int type = io != nullptr ? io->getDeviceType() : 0;
        // Device types 1 and 2 become machines 72 and 73. Another type, or no device interface,
        // gives 0, and then neither the assigner nor the editor is told.
        const int machine = type == 1 ? 72 : type == 2 ? 73 : 0;
        if (machine != 0)
        {
            if (auto* a = controlAssigner())
                a->ChangedMachine(machine, 1);
            if (editor != nullptr)
                editor->_assignerChangedMachine(machine, 1);
        }
        break;
    }
    case miEvPatchList:
        reloadPatchList();
        if (editor != nullptr)
            post(new InstContMesUpdatePatchMan());
        break;
    case miEvBankList:
    {
        auto& pm = dsp.getPatchManager();
        // When both folders agree, only the list is reloaded. Otherwise the configured folder is
        // loaded before bank 0 and then original 0 are chosen, because the earlier choices
        // belonged to the old folder.
        if (pm.folderFileSetting() == pm.folderGetFolder())
            reloadPatchList();
        else
        {
            pm.folderLoadSetting();
            pm.bankSelect(0);
            dsp._setOriginal(0);
            DirectCall(dcSetEdited, 0, 0, 0, nullptr);
        }
        if (editor != nullptr)
            post(new InstContMesUpdatePatchMan());
        break;
    }
    default:
        break;
    }
}
