/*
 * Follows the pointer through one shared state: the key of the measure under it, and a slot for
 * each staff and shown layer there. ScrubAtPoint checks the keyboard and the player, has
 * PrepareScrub build the slots when the key changes, then sounds the entry each slot has at the
 * pointer. Each slot remembers the keys it holds down, so they can be released before the next
 * entry or by StopScrub. The MIDI driver is started only once something has to be sent.
 */
#include "Scv/Playback/ScrubPlayback.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MensorMidiPlayer.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/MidiSetup/EntryNoteKeys.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ViewInput.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMaxSoundingKeys = 24;
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80;
// A note flag that keeps a note of the score from sounding under the pointer.
constexpr uint32_t kNoteNotScrubbed = 0x00400000;

// One staff and layer of the prepared measure. lastEntry is the entry handled last, 0 for none,
// and keys lists the notes still held on the channel.
struct ScrubSlot {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int32_t lastEntry = 0;
    int16_t channel = -1;
    bool percussion = false;
    int32_t percussionMap = -1;
    std::vector<uint8_t> keys;
    // The entries of the layer as the page draws them: entry number and left edge in window pixels, left to right.
    std::vector<std::pair<int32_t, LONG>> entries;
    KeySigInfo key;
};

struct ScrubState {
    bool driverStarted = false;
    bool prepared = false;
    std::vector<ScrubSlot> slots;
    ScrubKey key;
};

ScrubState scrub;

// Only clears the memory; releasing notes and stopping the driver is StopScrub's work.
void ResetScrub() {
    scrub = ScrubState{};
}
const GlobalReset scrubReset(ResetScrub);

bool DriverUp() {
    return scrub.driverStarted;
}

// The flag takes the start's result, so a failed start is tried again at the next call and nothing
// is sent meanwhile.
void StartDriver() {
    if (!scrub.driverStarted)
        scrub.driverStarted = ScvStartMIDI(true);
}

void SendKey(int16_t channel, uint8_t status, uint8_t key, uint8_t velocity) {
    MIDIPACKET packet{};
    packet.time = kSendAtOnceTime;
    packet.virtChannel = channel;
    packet.status = status;
    packet.dataBytes = 2;
    packet.data[0] = key;
    packet.data[1] = velocity;
    ScvXmit(kSendNow, &packet);
}

// Sends the note-offs in reverse order of the note-ons, on the channel the notes began on.
// Clearing lastEntry lets the same entry sound again later.
void ReleaseSlot(ScrubSlot& slot) {
    if (!DriverUp() || slot.keys.empty())
        return;
    for (auto it = slot.keys.rbegin(); it != slot.keys.rend(); ++it)
        SendKey(slot.channel, kNoteOff, *it, 0);
    slot.keys.clear();
    slot.lastEntry = 0;
    ScvXmitEmpty(true);
}

// The entry at the pointer's x: the last one starting at or left of it (the first one left of them all).
int32_t EntryAt(const ScrubSlot& slot, LONG x) {
    // No entry has the number 0 here, so ScrubAtPoint takes it as nothing to sound.
    if (slot.entries.empty())
        return 0;
    int32_t found = slot.entries.front().first;
    // Relies on the order CollectDrawnEntries sorts into. With left edges 100, 140 and 180, x =
    // 150 gives the second entry and x = 90 keeps the first.
    for (const auto& [entry, left] : slot.entries)
        if (left <= x)
            found = entry;
    return found;
}

void SoundEntry(ScrubSlot& slot, int32_t entryNumber) {
    if (!DriverUp())
        return;
    // Must come before lastEntry is set below, because the release resets it to 0.
    ReleaseSlot(slot);
    TGRAF frame;
    // On a failed load the new entry is not recorded, so the next pointer event tries it again.
    if (frame.LoadFrame(slot.staff, slot.measure, slot.layer, {.percussion = slot.percussion}) == 0)
        return;
    const TENTRY* entry = nullptr;
    for (int i = 0; i < frame.GetEntryCount() && !entry; ++i)
        if (frame.GetEntry(i)->entnum == entryNumber)
            entry = frame.GetEntry(i);
    // A rest silences the slot's previous notes and sounds nothing.
    slot.lastEntry = entryNumber;
    if (!entry || !entry->IsValid() || !entry->IsNote() || (entry->xef & ExtraFlag::PlaybackAdjustmentsOff))
        return;
    const uint8_t velocity = static_cast<uint8_t>(std::clamp<int>(GetDocOptions().playbackT50W5, 0, 127));
    const int count = std::min<int>(entry->NoteCount(), kMaxEntryNotes);
    // Bounds the held keys, and so the note-offs owed, to kMaxSoundingKeys.
    for (int n = 0; n < count && static_cast<int>(slot.keys.size()) < kMaxSoundingKeys; ++n) {
        if (entry->notes[n].flags & kNoteNotScrubbed)
            continue;
        const uint8_t key = EntryNoteKey(*entry, n, slot.key, slot.percussion ? slot.percussionMap : -1);
        // Recorded along with its note-on, so that ReleaseSlot can end exactly what was started.
        slot.keys.push_back(key);
        SendKey(slot.channel, kNoteOn, key, velocity);
    }
}

// The slot's entries as the page drew them, left to right.
void CollectDrawnEntries(ScrubSlot& slot) {
    IMTRACKER tracker;
    const int32_t index = FindIMTReport(slot.staff, slot.measure, &tracker);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return;
    for (const ENTREPORT& e : report->entries) {
        if (!e.HasBounds() || e.layer != slot.layer)
            continue;
        const RECT window =
            ReportRectToWindow(EHRECT{e.entryRect.left, e.entryRect.top, e.entryRect.right, e.entryRect.bottom});
        slot.entries.emplace_back(e.entryNumber, window.left);
    }
    // The report's order is not relied on; EntryAt needs ascending left edges.
    std::sort(slot.entries.begin(), slot.entries.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
}

// Builds the slots once for each key. Further calls with the same key return early and reuse them,
// while a changed key first tears down the old ones.
void PrepareScrub(POINT point) {
    ScrubKey key;
    const bool hit = ScrubHitTest(point, QueryKeyState(KeyStateKind::Shift), key);
    if (!(key == scrub.key))
        StopScrub();
    // Set after StopScrub, which resets the key. A miss leaves the default key here, so further
    // misses compare equal and do not stop again.
    scrub.key = key;
    if (scrub.prepared || !hit)
        return;
    // Paired with OnAfterMidiChange in StopScrub, which is sent only if prepared was set.
    SendToCurrentTool(&ScorvoTool::OnBeforeMidiChange);
    scrub.prepared = true;
    const bool currentOnly = GetShowCurrentLayerOnly();
    std::vector<int16_t> staves;
    // Staff 0 means the whole instrument list, without its special staves and placeholders.
    if (key.staff != 0) {
        staves.push_back(key.staff);
    } else {
        for (int slot = 1;; ++slot) {
            INSTUSED entry;
            const int16_t staff = SlotToInst(key.list, slot, -1, &entry);
            if (staff == 0)
                break;
            if (!entry.IsSpecialStaff() && staff != kPlaceholderStaff)
                staves.push_back(staff);
        }
    }
    int16_t channels[kRouteCount];
    ScvPatch patches[kRouteCount];
    LoadRouteTables(channels, patches);
    bool patchSent[kVirtualChannelCount] = {};
    for (int16_t staff : staves) {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            if (currentOnly ? layer != GetCurrentLayer() : !IsLayerShown(layer, nullptr))
                continue;
            ScrubSlot slot;
            slot.staff = staff;
            slot.measure = key.measure;
            slot.layer = static_cast<int16_t>(layer);
            slot.channel = GetStaffEntryChannel(staff, key.measure, layer);
            int32_t map = -1;
            slot.percussionMap = GetStaffLayerPercMap(staff, key.measure, layer, map) ? map : -1;
            slot.percussion = IsPercussionStaffAt(staff, key.measure, 0);
            // Staves and layers can share a channel, so its patch goes out once, from the first
            // route on that channel. The range test also guards the index into patchSent.
            if (slot.channel >= 0 && slot.channel < kVirtualChannelCount && !patchSent[slot.channel]) {
                for (int route = 0; route < kRouteCount; ++route)
                    if (channels[route] == slot.channel) {
                        StartDriver();
                        SendPatchNow(slot.channel, patches[route]);
                        break;
                    }
                patchSent[slot.channel] = true;
            }
            slot.key.LoadForMeasure(staff, key.measure);
            CollectDrawnEntries(slot);
            scrub.slots.push_back(std::move(slot));
        }
    }
}

} // namespace

// Looks for a direct hit first and falls back to the wider search. In the fallback a point left or
// right of the frame counts as measure 1, so only the horizontal position decides between the two.
bool ScrubHitTest(POINT point, bool withStaff, ScrubKey& key) {
    key = ScrubKey{};
    IMTRACKER tracker;
    if (FindReportAtPoint(point, &tracker, 0) >= 0) {
        key = ScrubKey{tracker.iuList, withStaff ? static_cast<int16_t>(tracker.staff) : int16_t{0}, tracker.measure};
        return true;
    }
    int side = 0;
    if (FindIMTReportAtPoint(point, &side, &tracker) >= 0) {
        const RECT frame = ReportRectToWindow(tracker.CopyFrameRect());
        key = ScrubKey{tracker.iuList, withStaff ? static_cast<int16_t>(tracker.staff) : int16_t{0},
                       point.x >= frame.left && point.x <= frame.right ? tracker.measure : int16_t{1}};
        return true;
    }
    return false;
}

void ScrubAtPoint(POINT point) {
    // Letting go of Ctrl or Space, or starting playback, ends the scrub at the next call.
    if (IsPlaybackRunActive() || GetPlayerClock().playRunning || !QueryKeyState(KeyStateKind::Ctrl) ||
        !QueryKeyState(KeyStateKind::Space)) {
        StopScrub();
        return;
    }
    PrepareScrub(point);
    for (ScrubSlot& slot : scrub.slots) {
        const int32_t entry = EntryAt(slot, point.x);
        // While the pointer stays over one entry, its notes are neither released nor struck again.
        if (entry == 0 || entry == slot.lastEntry)
            continue;
        StartDriver();
        SoundEntry(slot, entry);
    }
}

// The notes are released while the driver is still marked as started, since ReleaseSlot sends
// nothing otherwise. Calling it with nothing prepared is harmless: no slots, no driver stop and no
// message to the tool.
void StopScrub() {
    for (ScrubSlot& slot : scrub.slots)
        ReleaseSlot(slot);
    if (scrub.driverStarted)
        ScvStopMIDI();
    scrub.driverStarted = false;
    // Read before the state is cleared, so the tool is told last, when the scrub is already over.
    const bool had = scrub.prepared;
    scrub.slots.clear();
    scrub.prepared = false;
    scrub.key = ScrubKey{};
    if (had)
        SendToCurrentTool(&ScorvoTool::OnAfterMidiChange);
}

int ScrubSlotCount() {
    return static_cast<int>(scrub.slots.size());
}

// A slot out of range gives 0. At most capacity keys are copied, and the result is the number
// copied, not the number held.
int ScrubSoundingKeys(int slot, uint8_t* keys, int capacity) {
    if (slot < 0 || slot >= ScrubSlotCount())
        return 0;
    const std::vector<uint8_t>& held = scrub.slots[static_cast<size_t>(slot)].keys;
    const int count = std::min<int>(static_cast<int>(held.size()), capacity);
    std::copy(held.begin(), held.begin() + count, keys);
    return count;
}
