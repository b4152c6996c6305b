// The editor's synchronous questions and commands. Message thread, except
// code 0, which the audio thread asks through isTunerShown instead.
#include "InstController.h"

#include "AppInfo.h"
#include "KException.h"
#include "KFileAccess.h"
#include "KpmJuce_CombiXml.h"
#include "assigner/Assigner.h"
#include "graph/NetList.h"
#include "graph/TypeLib.h"
#include "graph/TypeLibStages.h"
#include "patch/FxChain.h"
#include "patch/Patch.h"

namespace
{
// Success is the negative number and refusal is zero, so a caller has to compare with these values
// and not test for a positive answer.
constexpr int done = -1;
constexpr int refused = 0;
// Replacing amp-model parts fades the patch out and in around the change.
constexpr double partFadeMs = 16.0;
// The limit handed to ipClose, about three times the fade itself (50 against 16), so that swapping
// parts cannot hold up the message thread for long.
constexpr int maxPartFadeWaitMs = 50;

int result(bool ok) { return ok ? done : refused; }

// A failed export (full disk, a folder gone) leaves the old file as it was;
// a folder that is gone is not made again.
bool writeThroughTemporary(const juce::File& target, const juce::MemoryBlock& data)
{
    return target.getParentDirectory().isDirectory() &&
           KFileAccess::replaceContent(target, data.getData(), data.getSize());
}

// Whether path is the folder or lies inside it.
bool isInside(const juce::String& path, const juce::String& folder)
{
    // An empty folder contains nothing, and a relative path counts as outside, because juce::File
    // expects an absolute one. The comparison below goes by whole path components: with the folder
    // /opt/kpm, the path /opt/kpm/banks is inside and /opt/kpm2 is not.
    if (folder.isEmpty() || !juce::File::isAbsolutePath(path))
        return false;
    const juce::File f(path);
    const juce::File root(folder);
    return f == root || f.isAChildOf(root);
}
} // namespace

void InstController::followMovedSlot(int from, int to)
{
    // The loaded slot moves with the list: the patch that was loaded stays
    // the one the index names.
    int index = dsp.getPatchIndex();
    // Moving slot 1 to 3 turns a loaded index of 1 into 3, and 2 or 3 into 1 or 2, as those
    // entries close the gap. Moving 3 to 1 turns 1 or 2 into 2 or 3. An index outside the moved
    // span, such as 4 here, stays as it is.
    if (index == from)
        index = to;
    else if (from < index && index <= to)
        --index;
    else if (to <= index && index < from)
        ++index;
    dsp._setPatchIndex(index);
}

// Carries out one external control record. Kind 1 names a patch in the current bank and kind 0 a
// bank, whose patch 0 is then taken; both are posted as messages and not carried out here. Kind 2
// acts on the target item at once, as a tap or as a new parameter value. The answer is done in
// each case, also for a null or unknown record, so it tells nothing about whether a value changed.
int InstController::applyExternalCtrl(const void* io)
{
    if (io == nullptr)
        return done;
    const auto& x = *static_cast<const ExternalCtrl*>(io);
    auto& pm = dsp.getPatchManager();
    if (x.kind == 1)
        post(new InstContMesBankPatchChg(pm.bankGetCurrentIndex(), x.value));
    else if (x.kind == 0)
        post(new InstContMesBankPatchChg(x.value, 0));
    else if (x.kind == 2 && x.target != nullptr)
    {
        auto* item = x.target;
        if (x.tap)
            item->doTap(x.parameter, !x.temporary);
        else
        {
            // An unchanged value ends here, so that a control repeating its position neither marks
            // the patch as edited nor posts a redraw. The value is read with the same temporary
            // choice it would be written with.
            if (item->getPrm(x.parameter, !x.temporary) == x.value)
                return done;
            item->setPrm(x.parameter, x.value, !x.temporary);
            if (!x.temporary)
                DirectCall(dcSetEdited, 0, 0, 0, nullptr);
        }
        if (!x.temporary && editor != nullptr)
        {
            const int kind = item->getKind();
            // Cabinet and microphone share one section of the editor; whatever is neither of these
            // nor an amp belongs to the floor.
            const int section = kind == NetListItem::kindAmp                                       ? updateSectionAmp
                                : kind == NetListItem::kindCabinet || kind == NetListItem::kindMic ? updateSectionCab
                                                                                                   : updateSectionFloor;
            post(new InstContMesUpdateChangedPrms(section));
        }
    }
    return done;
}

// Puts the part named by key into the current amp model, together with the partners its
// combination record lists. Bit 1 of flags demands that key be the record's amplifier, bit 2 that
// it be its cabinet or microphone; with neither set, any key that has a record will do. Each
// refusal comes before the fade starts, so no early return can leave the patch faded out.
int InstController::dropAmpPart(int flags, const juce::String* key)
{
    Patch* current = dsp.getCurrentPatch();
    if (current == nullptr || key == nullptr)
        return refused;
    auto* combinations = KpmJuce_CombiXml::getInstance();
    const CombiData* record = combinations != nullptr ? combinations->GetCombiData(*key) : nullptr;
    if (record == nullptr)
        return refused;
    if ((flags & 1) != 0 && record->amplifier != *key)
        return refused;
    if ((flags & 2) != 0 && record->cabinet != *key && record->microphone != *key)
        return refused;
    // Without an amp model in place the parts would have nowhere to go.
    if (!current->isAmpMdl(current->floorGetCurrentAmpMdl()))
        return refused;

    // The type names are references into the combination record, which therefore has to stay in
    // place until the loop is over.
    const struct
    {
        const juce::String& type;
        int flag;
        int kind;
    } parts[] = {{record->amplifier, Patch::amplifierFlag, NetListItem::kindAmp},
                 {record->cabinet, Patch::cabinetFlag, NetListItem::kindCabinet},
                 {record->microphone, Patch::microphoneFlag, NetListItem::kindMic}};

    current->ipClose(partFadeMs, maxPartFadeWaitMs);
    for (const auto& part : parts)
    {
        // The dropped part itself replaces what is there, while its partners only fill empty
        // places. If key is the amplifier and the model has a cabinet but no microphone, the
        // amplifier is exchanged, the cabinet stays and the record's microphone is added.
        if (part.type.isEmpty() || (part.type != *key && current->getCurrent(part.flag) != nullptr))
            continue;
        auto* lib = new TypeLib(part.type, this, true, false);
        lib->setKind(part.kind);
        // Block size and sample rate are set before the part enters the patch, so it is not placed
        // there without them.
        lib->setBlockSize(getBlockSize());
        lib->setSampleRate(getSampleRate());
        current->setCurrent(part.flag, lib);
        // A part the model refused is nobody's.
        if (current->getCurrent(part.flag) != lib)
            delete lib;
    }
    current->ipOpen(partFadeMs);
    dsp._updateAssignmentSinceFxRemoved();
    post(new InstContMesUpdateAllUIExcPatchMan());
    return done;
}

// Dispatches one numbered request. Commands answer done or refused; questions may answer with a
// plain number instead, so 0 from code 40 is the first bank and not a refusal. The meaning of a, b
// and io depends on the code, and io is cast without a check: the caller must pass exactly the
// type the case expects. Changes mostly follow one order: alter the model, refresh the assignments
// or tell the host, then post a redraw and notify the other instances.
int InstController::DirectCall(int code, int a, int b, int, void* io)
{
    auto& pm = dsp.getPatchManager();
    Patch* current = dsp.getCurrentPatch();
    Patch* active = dsp.getActivePatch();
    // True while the active patch is the original one, not the current one; the joint codes below
    // refuse to work then.
    const bool originalActive = active != nullptr && active == dsp.getOriginalPatch();
    auto* outStage = dsp.getOutStage();
    // The cast is made for each code but means something only where io really is a juce::String;
    // the other cases must not touch str.
    auto* str = static_cast<juce::String*>(io);

    switch (code)
    {
    case 0:
        return isTunerShown() ? done : refused;
    case 1:
        dsp.setEdited(true);
        return done;
    // Accepted with nothing to do, unlike an unknown code, which is refused.
    case 2:
        return done;
    case 3:
        dsp.setEdited(false);
        return done;
    case 4:
        return result(dsp.isEdited());
    case 5:
        return dropAmpPart(a, str);
    case 6:
        return result(originalActive);
    case 7:
    {
        // io: ItemUI**, the editor's drawable as the engine knows it.
        Patch* active = dsp.getActivePatch();
        // A null io, a missing patch and a missing part all end in the refusal below, and the
        // caller's pointer is then left untouched.
        TypeLib* part = io != nullptr && active != nullptr ? active->ampPart(a) : nullptr;
        ItemUI* ui = part != nullptr ? part->createUIOnDemand() : nullptr;
        if (io == nullptr || ui == nullptr)
            return refused;
        *static_cast<ItemUI**>(io) = ui;
        return done;
    }
    case 8:
        if (current == nullptr || !current->deleteCurrent(a))
            return refused;
        dsp._updateAssignmentSinceFxRemoved();
        post(new InstContMesUpdateAssigner());
        return done;
    // Both codes copy with the state that is active now, whereas code 11 names curOrgCurrent
    // whichever one is shown.
    case 9:
    case 10:
        if (io == nullptr)
            return refused;
        if (code == 9)
            dsp._copyChain(*static_cast<FxChain*>(io), dsp.getActiveState());
        else
            dsp._copyFloor(*static_cast<FxChain*>(io), dsp.getActiveState());
        return done;
    case 11:
        if (io == nullptr)
            return refused;
        dsp._copyChain(*static_cast<FxChain*>(io), curOrgCurrent);
        return done;
    case 12:
    {
        if (current == nullptr || str == nullptr)
            return refused;
        NetListItem* item = nullptr;
        // "AmpMdl" is not a module type but stands for a whole graph, so it becomes a NetList;
        // other names go to TypeLib as they are.
        if (*str == "AmpMdl")
        {
            auto* graph = new NetList(this);
            graph->setKind(NetListItem::kindAmpModel);
            item = graph;
        }
        else
        {
            auto* lib = new TypeLib(*str, this, true, false);
            lib->setKind(NetListItem::kindEffect);
            item = lib;
        }
        item->setBlockSize(getBlockSize());
        item->setSampleRate(getSampleRate());
        // A successful insertion hands the item over to the patch. After a refused one it still
        // belongs to this code and has to be deleted here.
        if (!current->floorInsertFx(a, item))
        {
            delete item;
            return refused;
        }
        current->floorSetCurrent(a, true);
        post(new InstContMesUpdateAllUIExcPatchMan());
        dsp._updateAssignmentSinceFxRemoved();
        return done;
    }
    case 13:
        if (current != nullptr)
            current->floorDeleteFx(a);
        dsp._updateAssignmentSinceFxRemoved();
        post(new InstContMesUpdateAllUIExcPatchMan());
        return done;
    // The assignments and the editor are refreshed even if nothing moved; only the answer tells
    // the two outcomes apart.
    case 14:
    {
        // a = the insertion index, b = the floor index of the moved effect.
        const bool moved = current != nullptr && current->floorMoveFx(a, b);
        dsp._updateAssignmentSinceFxRemoved();
        post(new InstContMesUpdateAllUIExcPatchMan());
        return result(moved);
    }
    case 15:
        if (active != nullptr)
            active->floorSetCurrent(a, true);
        return done;
    case 16:
        // Without an active patch the answer is -1, the same number as done.
        return active != nullptr ? active->floorGetCurrent() : done;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    {
        // The stored patch is never edited in place.
        if (active == nullptr || originalActive || io == nullptr)
            return refused;
        const auto* joint = static_cast<const JointInf*>(io);
        // Codes 17 and 18 are the same operation and differ only in the flag passed with the
        // joint.
        if (code == 17 || code == 18)
            return result(active->floorJoint(joint, code == 17));
        if (code == 19)
            return result(active->floorDelJoint(joint));
        if (code == 20)
            return result(active->floorUpDownJoint(joint));
        return result(active->floorIsShieldUpward(joint));
    }
    case 22:
    {
        // The cast gives null for a missing patch library as well as for one of another type, and
        // both are refused.
        auto* lv = current != nullptr ? dynamic_cast<TypeLibPatchLv*>(current->getPatchLib()) : nullptr;
        if (lv == nullptr || io == nullptr)
            return refused;
        // The pointer is stored before the result is judged: if no knob was made, the caller finds
        // null and gets refused. Code 23 does the same for the output stage.
        auto* knob = lv->createFaderKnob();
        *static_cast<ItemControl**>(io) = knob;
        return result(knob != nullptr);
    }
    case 23:
    {
        if (outStage == nullptr || io == nullptr)
            return refused;
        auto* knob = outStage->createFaderKnob();
        *static_cast<ItemControl**>(io) = knob;
        return result(knob != nullptr);
    }
    case 24:
        if (active == nullptr || str == nullptr)
            return refused;
        *str = active->getName();
        return done;
    case 25:
        return dsp._getPatchLv();
    case 26:
        dsp._setPatchLv(a);
        return done;
    case 27:
        return outStage != nullptr ? outStage->getMasterInt() : 0;
    case 28:
        if (outStage != nullptr)
            outStage->setMasterInt(a);
        return done;
    case 29:
        // The string is written only if both the patch and its level module exist; otherwise it
        // keeps the caller's text, although the answer is still done.
        if (str != nullptr && active != nullptr)
            if (auto* lv = dynamic_cast<TypeLibPatchLv*>(active->getPatchLib()))
                lv->getPatchLvDisp(*str);
        return done;
    case 30:
        if (str != nullptr && outStage != nullptr)
            outStage->getMasterDisp(*str);
        return done;
    case 31:
    case 32:
    {
        // Starting from zero makes a stage that does not exist read as no level, and not as an
        // error.
        float level = 0.0f;
        if (code == 31 && dsp.getInStage() != nullptr)
            dsp.getInStage()->getLevel(a, level);
        if (code == 32 && outStage != nullptr)
            outStage->getLevel(a, level);
        if (io != nullptr)
            *static_cast<float*>(io) = level;
        return done;
    }
    case 33:
        return dsp._getPuSel();
    case 34:
        dsp._setPuSel(a);
        return done;
    case 35:
        return dsp.getInputSource();
    case 36:
        dsp.setInputSource(a);
        return done;
    case 37:
        return result(MultiInstance::isConnected());
    case 38:
    {
        float level = 0.0f;
        if (dsp.getLevelMeter() != nullptr)
            dsp.getLevelMeter()->getLevel(level);
        if (io != nullptr)
            *static_cast<float*>(io) = level;
        return done;
    }
    case 39:
        // The caller receives the address of the tuner the controller itself uses, not a copy, and
        // must not delete it.
        if (io == nullptr)
            return refused;
        *static_cast<TunerLib**>(io) = &tuner;
        return done;
    case 40:
        return pm.bankGetCurrentIndex();
    case 41:
        return dsp.getPatchIndex();
    case 42:
        // This is the address of the manager's own list, so an index taken from it should be used
        // before the banks change again.
        if (io == nullptr)
            return refused;
        *static_cast<const juce::StringArray**>(io) = &pm.bankGetList();
        return done;
    case 43:
    {
        const auto* list = pm.patchGetList();
        if (io == nullptr || list == nullptr)
            return refused;
        *static_cast<const juce::StringArray**>(io) = list;
        return done;
    }
    case 44:
        // Here a is the bank and b the slot. The bank has to be selected first, because the slot
        // is then loaded from it; if that fails, the loaded patch stays. Codes 51 and 54 come back
        // through this case to load slot 0.
        if (!pm.bankSelect(a))
            return refused;
        dsp._setProgram(b);
        post(new InstContMesUpdateAllUIExcPatchMan());
        tellHost();
        return done;
    case 45:
        if (!pm.bankMove(a, b))
            return refused;
        // The order is saved before the event goes out, so that an instance that reads it on
        // hearing of the change finds the new one.
        pm.bankSaveOrder();
        MultiInstance::SendMIEvent(miEvBankList, this);
        return done;
    case 46:
        if (!pm.patchMove(a, b))
            return refused;
        // Done only after the list has really moved; after a refused move the index must stay
        // where it was.
        followMovedSlot(a, b);
        tellHost();
        MultiInstance::SendMIEvent(miEvPatchList, this);
        return done;
    case 47:
        if (str == nullptr)
            return refused;
        *str = pm.folderGetFolder();
        return done;
    case 48:
        if (str == nullptr || !pm.bankRename(*str, pm.bankGetCurrentIndex()))
            return refused;
        tellHost();
        MultiInstance::SendMIEvent(miEvPatchList, this);
        return done;
    case 49:
        if (str == nullptr || !pm.patchRename(a, *str))
            return refused;
        if (current != nullptr)
            current->setName(*str);
        if (auto* original = dsp.getOriginalPatch())
            original->setName(*str);
        tellHost();
        MultiInstance::SendMIEvent(miEvPatchList, this);
        post(new InstContMesUpdateAllUIExcPatchMan());
        return done;
    case 50:
        if (!dsp._storeAs(a, b))
            return refused;
        tellHost();
        MultiInstance::SendMIEvent(miEvPatchList, this);
        post(new InstContMesUpdateAllUIExcPatchMan());
        return done;
    case 51:
        if (str == nullptr)
            return refused;
        // The installed program's own folder is no place for the user's
        // banks.
        if (isInside(*str, AppInfo::getInstallPath()))
        {
            KExceptionInvalidFolder(*str).showErrorDialog();
            return refused;
        }
        if (!pm.folderSetFolder(*str))
            return refused;
        // The answer is not looked at: if bank 0 cannot be selected, the new folder is still kept
        // and announced.
        DirectCall(44, 0, 0, 0, nullptr);
        // Stored before the others hear of it: each compares the stored
        // folder with its own to know whether to follow.
        pm.folderSaveSetting();
        MultiInstance::SendMIEvent(miEvBankList, this);
        return done;
    case 52:
        if (str == nullptr || !dsp._storeAsFromFile(a, b, juce::File(*str)))
            return refused;
        post(new InstContMesUpdateAllUIExcPatchMan());
        tellHost();
        return done;
    case 53:
    {
        // Checked before a juce::File is made of the string, as that class expects absolute paths.
        // This refusal and a slot that cannot be read are silent; only a failed write shows a
        // dialog.
        if (str == nullptr || !juce::File::isAbsolutePath(*str))
            return refused;
        juce::MemoryBlock chunk;
        if (!pm.patchGetPatch(a, chunk))
            return refused;
        if (!writeThroughTemporary(juce::File(*str), chunk))
        {
            KExceptionAccessDenied().showErrorDialog();
            return refused;
        }
        return done;
    }
    case 54:
        if (str == nullptr || !pm.bankImport(*str, pm.bankGetCurrentIndex()))
            return refused;
        // The import changed the bank on disk or in the list, so the same bank is selected again
        // and its slot 0 loaded.
        DirectCall(44, pm.bankGetCurrentIndex(), 0, 0, nullptr);
        post(new InstContMesUpdateAllUIExcPatchMan());
        post(new InstContMesUpdatePatchMan());
        MultiInstance::SendMIEvent(miEvPatchList, this);
        return done;
    case 55:
        if (str == nullptr)
            return refused;
        if (!pm.bankExport(*str, pm.bankGetCurrentIndex()))
        {
            KExceptionAccessDenied().showErrorDialog();
            return refused;
        }
        return done;
    case 56:
        dsp._newBuf(curOrgCurrent);
        post(new InstContMesUpdateAllUIExcPatchMan());
        return refused;
    case 57:
    {
        dsp._newBuf(curOrgOriginal);
        auto fresh = dsp.makePatch();
        // getBuf is given an assigner made just for this call, which keeps the assignments of the
        // running instance out of the slot being written.
        Assigner noAssignments(nullptr);
        juce::MemoryBlock chunk;
        if (!fresh->getBuf(chunk, &noAssignments) || !pm.patchSavePatch(dsp.getPatchIndex(), chunk))
            return refused;
        tellHost();
        post(new InstContMesUpdateAllUIExcPatchMan());
        MultiInstance::SendMIEvent(miEvPatchList, this);
        return done;
    }
    case 58:
        if (!pm.bankAddNew())
            return refused;
        // Slot 0 is loaded at once, so the loaded patch does not remain one from the bank selected
        // before.
        dsp._setProgram(0);
        tellHost();
        post(new InstContMesUpdateAllUIExcPatchMan());
        MultiInstance::SendMIEvent(miEvBankList, this);
        return done;
    case 59:
        if (!pm.bankDelete(a))
            return refused;
        dsp._setProgram(0);
        tellHost();
        post(new InstContMesUpdateAllUIExcPatchMan());
        MultiInstance::SendMIEvent(miEvBankList, this);
        return done;
    case 60:
        return result(pm.isBankValid(a));
    case 61:
        return dsp._getVUDispDBMin();
    case 62:
        dsp._switchOrgCur(a);
        if (editor != nullptr)
            post(new InstContMesUpdateAllUIExcPatchMan());
        return done;
    case 63:
        // The number comes in as a plain int, so its range is checked before it is cast to the
        // enum; both ends are allowed.
        if (a < NetList::bypassNone || a > NetList::bypassMute)
            return refused;
        dsp._setBypassState((NetList::BYPASS_STATE)a);
        // A caller that passes 0 for b changes the state without having the VU redrawn.
        if (b != 0)
            post(new InstContMesUpdateVU());
        return done;
    case 64:
        return dsp._getBypassState();
    case 65:
        return result(MultiInstance::isCurrent(this));
    case 66:
        MultiInstance::SendMIEvent(miEvCurrentChanged, this);
        return done;
    case 67:
        if (io == nullptr || dsp.getAssigner() == nullptr)
            return refused;
        *static_cast<AssignerIF**>(io) = dsp.getAssigner();
        return done;
    case 68:
    {
        auto* vendor = MultiInstance::getVendorIO();
        if (io == nullptr || vendor == nullptr)
            return refused;
        *static_cast<VendorIO::VendorIONative**>(io) = vendor;
        return done;
    }
    case 69:
    {
        if (io == nullptr)
            return refused;
        auto& record = *static_cast<ModuleInf*>(io);
        // Cleared first, so that without an editor the caller reads an empty name and not one left
        // from an earlier question.
        record.name = "";
        return result(editor != nullptr && editor->_keyToMdlName(record.key, record.name));
    }
    case 70:
        return applyExternalCtrl(io);
    case 71:
    {
        auto* item = current != nullptr && io != nullptr ? current->asgnIdxToLib(a, b) : nullptr;
        if (item == nullptr)
            return refused;
        // The caller gets a reference of its own and has to give it back when it is finished with
        // the item. The pointers handed out by codes 67 and 68 carry no such reference.
        item->retain();
        *static_cast<TypeLib**>(io) = item;
        return done;
    }
    case 72:
        // Without a current patch the answer is -1, which is no valid index.
        return current != nullptr ? current->asgnLibToIdx(static_cast<const TypeLib*>(io)) : done;
    case 73:
        return result(current != nullptr && current->isAmpMdl(a));
    case 74:
        // A null request is passed over and still answered with done.
        if (io != nullptr)
            dsp.automate(*static_cast<VendorIO::KPMRequest*>(io));
        return done;
    default:
        return refused;
    }
}
