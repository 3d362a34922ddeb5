// The recording arm state of the instrument playback model: which staff or layer records which input channel. In
// multi-staff recording every armed staff and layer records; in the other record modes the document's one record
// target does. The changes open no edit of their own: they join the caller's.

#include "Mensor/File/Options/LayerVisibility.h"
#include "Scv/Edits/StaffLayerSettings.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/PlaybackModel/PlaySpecHandlerListener.h"

namespace {

// Layer indexes 0 to 3 can be armed; the multi-staff paths refuse anything outside that range.
constexpr int kArmLayers = 4;
// Stands in a layer argument for the staff as a whole, so it must never equal a real layer index.
constexpr int kWholeStaff = -1;
constexpr int kNoLayerChannel = -3;
// The icons of the arm buttons: a layer armed, the staff armed, the current layer under an armed staff, no layer.
constexpr int kIconLayerArmed = 7, kIconArmed = 6, kIconCurrentLayer = 8, kIconNoLayer = 9;

// Asked afresh at each use, because SwitchRecordTarget can change the mode in the middle of an
// operation such as ToggleArm.
bool MultiStaff() {
    return GetTranscriptionRecordMode() == kMultiStaffRecordMode;
}

// Calls each registered listener in turn and skips those that are not there.
template <class Call> void TellAll(Call call) {
    for (PlaybackListener which :
         {PlaybackListener::Mixer, PlaybackListener::InstrumentList, PlaybackListener::ScoreManager})
        if (SV_PlaySpecHandlerListener* l = GetPlaybackListener(which))
            call(*l);
}

} // namespace

void InstrumentPlaybackModel::GetRecordTarget(int16_t& staff, int& layer) {
    GetLayerSelection(staff, layer);
}

void InstrumentPlaybackModel::SetRecordTarget(int16_t staff, int layer) {
    StoreLayerSelection(staff, layer);
}

// Outside multi-staff mode a staff counts as armed only when the target names it as a whole; a
// target on one of its layers does not count. Staff 0 means no target, so a slot without a staff
// never matches.
bool InstrumentPlaybackModel::IsSlotArmed(int slot) const {
    if (MultiStaff()) {
        const STAFFINFO* s = StaffOf(slot);
        return s && (s->record.armed & 1);
    }
    int16_t staff = 0;
    int layer = 0;
    GetRecordTarget(staff, layer);
    return staff != 0 && staff == GetSlotStaff(slot) && layer == kWholeStaff;
}

// Multi-staff mode keeps one flag per staff; otherwise arming moves the single target here.
// Disarming clears the target only when it is this whole staff: with the target on staff 3,
// disarming staff 5 changes nothing.
void InstrumentPlaybackModel::SetSlotArmed(int slot, bool on) {
    const int16_t staff = GetSlotStaff(slot);
    if (MultiStaff()) {
        STAFFINFO* s = StaffOf(slot);
        if (!s)
            return;
        s->record.armed = on ? 1 : 0;
        // The flag is kept in the live staff record and in the stored layer settings. The settings
        // are loaded before one item is changed, so that saving them does not lose the others.
        StaffLayerSettings record{};
        LoadStaffLayerSettings(record, static_cast<uint16_t>(staff));
        SetStaffLayerItem(record, StaffLayerItem{s->record.channel, static_cast<uint16_t>(on ? 1 : 0)}, 0);
        SaveStaffLayerSettings(record, static_cast<uint16_t>(staff));
        return;
    }
    int16_t target = 0;
    int layer = 0;
    GetRecordTarget(target, layer);
    if (on)
        SetRecordTarget(staff, kWholeStaff);
    else if (target == staff && layer == kWholeStaff)
        SetRecordTarget(0, kWholeStaff);
}

bool InstrumentPlaybackModel::IsLayerArmed(int slot, int layer) const {
    if (MultiStaff()) {
        PLAYENTRY e;
        return layer >= 0 && layer < kArmLayers && GetEntry(slot, layer, e) && (e.record.armed & 1);
    }
    int16_t staff = 0;
    int targetLayer = 0;
    GetRecordTarget(staff, targetLayer);
    return staff != 0 && staff == GetSlotStaff(slot) && targetLayer == layer;
}

// Outside multi-staff mode no range check is made, and the layer simply becomes part of the
// target. Switching off a layer that is not the target leaves the target alone.
void InstrumentPlaybackModel::SetLayerArmed(int slot, int layer, bool on) {
    if (MultiStaff()) {
        PLAYENTRY e;
        if (layer < 0 || layer >= kArmLayers || !GetEntry(slot, layer, e))
            return;
        e.record.armed = on ? 1 : 0;
        SetEntry(slot, layer, e);
        SaveEntry(slot, layer);
        return;
    }
    const int16_t staff = GetSlotStaff(slot);
    int16_t target = 0;
    int targetLayer = 0;
    GetRecordTarget(target, targetLayer);
    if (on)
        SetRecordTarget(staff, layer);
    else if (target == staff && targetLayer == layer)
        SetRecordTarget(0, kWholeStaff);
}

// Flips one arm and keeps staff and layer arms of a slot exclusive. A switched record target is
// first switched back, since arming belongs to the restored mode.
bool InstrumentPlaybackModel::ToggleArm(int slot, int layer) {
    int16_t target = 0;
    int targetLayer = 0;
    GetRecordTarget(target, targetLayer);
    if (!MultiStaff() && target == kSwitchedRecordTarget) {
        SwitchRecordTarget();
        // The restored multi-staff flags may already have this item armed. Toggling now would
        // disarm it, and SwitchRecordTarget has already told the listeners.
        if (MultiStaff() && (layer == kWholeStaff ? IsSlotArmed(slot) : IsLayerArmed(slot, layer)))
            return true;
        GetRecordTarget(target, targetLayer);
    }
    // Taken before any change: the single target may leave another slot, whose button must then be
    // redrawn too.
    const int previous = !MultiStaff() && target > 0 ? SlotOfStaff(target) : -1;
    if (layer != kWholeStaff) {
        SetLayerArmed(slot, layer, !IsLayerArmed(slot, layer));
        // In multi-staff mode this clears the staff's own flag. In the other modes the target now
        // names a layer or nothing, so the call leaves it as it is.
        SetSlotArmed(slot, false);
    } else if (!IsSlotArmed(slot)) {
        for (int l = 0; l < kArmLayers; ++l)
            SetLayerArmed(slot, l, false);
        SetSlotArmed(slot, true);
    } else {
        SetSlotArmed(slot, false);
    }
    NotifyArmChanged(slot);
    if (previous >= 0 && previous != slot)
        NotifyArmChanged(previous);
    return true;
}

// Goes through ToggleArm so that layer arms are cleared and listeners told; the comparison keeps a
// repeated call from flipping the state back.
void InstrumentPlaybackModel::SetSlotArmedState(int slot, bool on) {
    if (IsSlotArmed(slot) != on)
        ToggleArm(slot, kWholeStaff);
}

bool InstrumentPlaybackModel::AnyLayerArmed(int slot) const {
    for (int l = 0; l < kArmLayers; ++l)
        if (IsLayerArmed(slot, l))
            return true;
    return false;
}

// An armed layer wins over an armed staff.
int InstrumentPlaybackModel::SlotArmIcon(int slot) const {
    return AnyLayerArmed(slot) ? kIconLayerArmed : IsSlotArmed(slot) ? kIconArmed : 0;
}

// A negative layer borrows entry 0 just to check that the slot has a record.
int InstrumentPlaybackModel::LayerArmIcon(int slot, int layer) const {
    PLAYENTRY e;
    if (!GetEntry(slot, layer < 0 ? 0 : layer, e))
        return 0;
    if (layer >= kArmLayers)
        return kIconNoLayer;
    if (layer >= 0 && IsLayerArmed(slot, layer))
        return kIconArmed;
    return IsSlotArmed(slot) && layer == GetCurrentLayer() ? kIconCurrentLayer : 0;
}

int16_t InstrumentPlaybackModel::GetRecordChannel(int slot, int layer) const {
    if (layer == kWholeStaff) {
        PLAYENTRY first;
        if (!GetEntry(slot, 0, first))
            return 0;
        // Layers without an entry are skipped. Channels 3, 3, 5, 3 give kDiffering at layer 2.
        for (int l = 1; l < kArmLayers; ++l) {
            PLAYENTRY e;
            if (GetEntry(slot, l, e) && e.record.channel != first.record.channel)
                return ModelValue::kDiffering;
        }
        return first.record.channel;
    }
    if (layer >= kArmLayers)
        return kNoLayerChannel;
    PLAYENTRY e;
    return GetEntry(slot, layer, e) ? e.record.channel : int16_t{0};
}

void InstrumentPlaybackModel::SetEntryRecordChannel(int slot, int entry, int16_t channel) {
    PLAYENTRY e;
    if (channel == -1 || !GetEntry(slot, entry, e))
        return;
    e.record.channel = channel;
    SetEntry(slot, entry, e);
    SaveEntry(slot, entry);
    // The instrument list hears which entry changed; the mixer and the score manager get -1 in
    // place of the entry.
    if (SV_PlaySpecHandlerListener* l = GetPlaybackListener(PlaybackListener::InstrumentList))
        l->OnRecordChannelChanged(slot, entry);
    for (PlaybackListener which : {PlaybackListener::Mixer, PlaybackListener::ScoreManager})
        if (SV_PlaySpecHandlerListener* l = GetPlaybackListener(which))
            l->OnRecordChannelChanged(slot, -1);
}

void InstrumentPlaybackModel::SetAllLayersRecordChannel(int slot, int16_t channel) {
    for (int l = 0; l < kArmLayers; ++l)
        SetEntryRecordChannel(slot, l, channel);
}

int InstrumentPlaybackModel::IsRecordTargetSwitched() const {
    int16_t staff = 0;
    int layer = 0;
    GetRecordTarget(staff, layer);
    return !MultiStaff() && staff == kSwitchedRecordTarget ? kMultiStaffRecordMode : 0;
}

// Switching on saves the current mode, sets mode 0 and parks the target at kSwitchedRecordTarget;
// switching off clears the target and restores the saved mode.
void InstrumentPlaybackModel::SwitchRecordTarget() {
    int16_t previous = 0;
    int layer = 0;
    GetRecordTarget(previous, layer);
    bool told = false;
    if (MultiStaff() || previous != kSwitchedRecordTarget) {
        const int saved = GetTranscriptionRecordMode();
        SetSavedPlayMode(static_cast<int16_t>(saved));
        SetTranscriptionRecordMode(0);
        SetRecordTarget(kSwitchedRecordTarget, kWholeStaff);
        // Must follow the mode change, because NotifyRecordModeChanged returns early when the old
        // mode equals the current one.
        told = NotifyRecordModeChanged(0, saved);
    } else {
        SetRecordTarget(0, kWholeStaff);
        SetTranscriptionRecordMode(GetSavedPlayMode());
        if (MultiStaff()) {
            TellAll([](SV_PlaySpecHandlerListener& l) { l.OnAllRecordStatesChanged(); });
            told = true;
        }
    }
    // Reached with effect only after switching on from a single target: no broadcast went out, so
    // the staff that lost its arm is reported by itself.
    if (!told && previous != 0 && previous != kSwitchedRecordTarget)
        NotifyArmChanged(SlotOfStaff(previous));
}

void InstrumentPlaybackModel::SetRecordTargetSwitched(bool on) {
    if ((IsRecordTargetSwitched() == kMultiStaffRecordMode) != on)
        SwitchRecordTarget();
}

// Here b is the mode being left. A broadcast is needed only when one side is multi-staff, where
// many arms change at once.
bool InstrumentPlaybackModel::NotifyRecordModeChanged(int a, int b) {
    if (b == GetTranscriptionRecordMode() || (a != kMultiStaffRecordMode && b != kMultiStaffRecordMode))
        return false;
    TellAll([](SV_PlaySpecHandlerListener& l) { l.OnAllRecordStatesChanged(); });
    return true;
}

void InstrumentPlaybackModel::NotifyArmChanged(int slot) {
    TellAll([slot](SV_PlaySpecHandlerListener& l) { l.OnRecordStateChanged(slot, -1); });
}
