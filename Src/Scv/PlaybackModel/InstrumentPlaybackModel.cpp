/*
 * Keeps a copy in memory of how the score's staves and audio tracks play, and tells up to three
 * listeners when it changes. Rebuild fills the copy from the document and must run before slot
 * numbers mean anything; a slot then leads through slotIndex_ to an element of staves_ or tracks_.
 * The route, flag and level setters change the copy, save it to the stored play records, refresh
 * playback and notify, in that order. Channel, patch and percussion map belong to a route that
 * several slots may share, so their setters write the route record and then search for the slots
 * it touches.
 */
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackModelServices.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/StaffLayerSettings.h"
#include "Scv/Midi/KeyflowTake.h"
#include "Scv/MidiSetup/PatchMenus.h"
#include "Scv/PlaybackModel/PlaySpecHandlerListener.h"
#include "Scv/Views/StaffNameTexts.h"

#include <array>
#include <utility>

namespace {

constexpr int kEntries = PlaySpecEntry::kCount;
constexpr int kLayers = 4;
// Slot 0 is the staff at position 2 of the instrument list, so a slot is its list position less 2.
// Rebuild, SlotOfStaff and GetSlotStaff must all use this number, or slots and staves drift apart.
constexpr int kFirstSlotPosition = 2;
constexpr int kNameLength = 256;

// Borrowed pointers, indexed by PlaybackListener; Tell skips a null one. A listener's owner must
// put null back here before the listener is destroyed.
std::array<SV_PlaySpecHandlerListener*, 3> listeners{};

// Which listeners a notice goes to.
namespace To {
inline constexpr unsigned kList = 1, kMixer = 2, kManager = 4, kAll = 7;
} // namespace To

// Calls the chosen listeners at once, in the order of kOrder. Bit i of the mask belongs to
// kOrder[i], not to the enumerator's own value: kMixer | kManager is 6, so i = 0 is passed over,
// then the mixer is called and after it the score manager.
template <class Call> void Tell(unsigned to, Call call) {
    constexpr PlaybackListener kOrder[] = {PlaybackListener::InstrumentList, PlaybackListener::Mixer,
                                           PlaybackListener::ScoreManager};
    for (int i = 0; i < 3; ++i)
        if ((to & (1u << i)) && listeners[static_cast<size_t>(kOrder[i])])
            call(*listeners[static_cast<size_t>(kOrder[i])]);
}

InstrumentPlaybackModel theModel;

void (*mixerRefreshHook)() = nullptr;

// The listeners and the hook go together with the data, so whoever wants notices after a reset has
// to register again.
void ResetModel() {
    theModel.Clear();
    listeners.fill(nullptr);
    mixerRefreshHook = nullptr;
}
const GlobalReset modelReset(ResetModel);
// The record column and the arm buttons follow the real-time tool's staff mode.
const GlobalReset staffModeHeard(
    [] {
        SetKeyflowStaffModeListener(
            [](int32_t newMode, int32_t oldMode) { theModel.NotifyRecordModeChanged(newMode, oldMode); });
    },
    ResetRound::StartUp);

// The staff style whose play record governs the staff's playback from measure 1, else 0.
int16_t GoverningStyle(int16_t staff) {
    // A style counts only when a play record can be loaded for it. Callers use the result both to
    // pick the record's number and to say that it is a style's, so that loading and saving reach
    // the same record.
    const int16_t style = GetPlaybackStaffStyle(staff, 1);
    SV_PlaySpec spec;
    return style > 0 && spec.Load(static_cast<uint16_t>(style), true) ? style : int16_t{0};
}

bool IsValidEntry(int entry) {
    return entry >= 0 && entry < kEntries;
}

} // namespace

void SetPlaybackListener(PlaybackListener which, SV_PlaySpecHandlerListener* listener) {
    listeners[static_cast<size_t>(which)] = listener;
}

SV_PlaySpecHandlerListener* GetPlaybackListener(PlaybackListener which) {
    return listeners[static_cast<size_t>(which)];
}

// There is one hook at a time: a later call replaces the earlier one, and null turns it off.
void SetMixerRefreshHook(void (*refresh)()) {
    mixerRefreshHook = refresh;
}

void UpdateMixerStaffCount() {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    // The model is refilled before the hook runs, so that a mixer reading it from the hook finds
    // the present staves.
    theModel.Rebuild(false);
    if (mixerRefreshHook)
        mixerRefreshHook();
}

InstrumentPlaybackModel& GetInstrumentPlaybackModel() {
    return theModel;
}

int GetTranscriptionRecordMode() {
    return GetKeyflowOptions().staffMode;
}

void SetTranscriptionRecordMode(int mode) {
    // Written straight to the option, so NotifyRecordModeChanged is not called from here.
    GetKeyflowOptions().staffMode = mode;
}

// The master goes back to its defaults instead of merely being emptied, because Rebuild may stop
// right after this call and the model is still read then.
void InstrumentPlaybackModel::Clear() {
    slotIndex_.SetSize(0);
    staves_.SetSize(0);
    tracks_.SetSize(0);
    names_.SetSize(0);
    master_ = SV_ChannelPlaySpec{};
    master_.SetMasterDefaults();
}

// Fills the entries alone. The name offset and the whole-staff recording setting stay as they
// were, which lets RefreshStaff use this on an element already in place.
void InstrumentPlaybackModel::LoadStaffEntries(int slot, STAFFINFO& info) const {
    const int16_t staff = GetSlotStaff(slot);
    const int16_t style = GoverningStyle(staff);
    SV_PlaySpec spec;
    // A staff without a record plays nothing, and shows so.
    if (!spec.Load(static_cast<uint16_t>(style ? style : staff), style != 0))
        spec.MuteAll();
    // Recording settings are read under the staff's own number even when a style governs playback.
    // Item 0 stands for the whole staff, so layer entry i is item i + 1.
    StaffLayerSettings record{};
    LoadStaffLayerSettings(record, static_cast<uint16_t>(staff));
    for (int i = 0; i < kEntries; ++i) {
        PLAYENTRY& e = info.entries[i];
        e.route = spec.GetRoute(i);
        e.flags = (spec.IsPlaying(i) ? PLAYENTRY::kPlays : 0) | (spec.IsSolo(i) ? PLAYENTRY::kSolo : 0);
        e.level = spec.GetLevel(i);
        if (i < kLayers) {
            StaffLayerItem item{};
            GetStaffLayerItem(record, i + 1, item);
            e.record = RECCHANNEL{item.value, static_cast<uint32_t>(item.flags & 1)};
        } else {
            // Entries past the four layers have no recording item. SaveSlot and SaveEntry make the
            // same comparison with kLayers, so this filler never reaches the stored settings.
            e.record = RECCHANNEL{-3, 0};
        }
    }
}

// Refills everything in one pass over the slots. Without an open document it leaves an empty model
// and returns true with no notice; when an array cannot be sized, it clears what was built so far
// and returns false.
bool InstrumentPlaybackModel::Rebuild(bool refreshList) {
    Clear();
    if (GetCurrentDocumentNumber() <= 0)
        return true;
    // The list's first position is no slot, hence the count less one: 9 entries give 8 slots, at
    // positions 2 to 9. That first entry is counted as a plain staff, so staves loses one too and
    // special does not. The max calls keep an empty list from asking for a negative size.
    const int total = std::max(0, CountInstruments(kFirstSpecialIUList, -1) - 1);
    const int special = std::max(0, CountInstruments(kFirstSpecialIUList, kIUSpecialStaff));
    const int staves = std::max(0, CountInstruments(kFirstSpecialIUList, kIUPlainStaff) - 1);
    if (!slotIndex_.SetSize(total) || !staves_.SetSize(staves) || !tracks_.SetSize(special)) {
        Clear();
        return false;
    }
    int n = 0, m = 0;
    uint32_t offset = 0;
    for (int s = 0; s < total; ++s) {
        int kind = 0;
        const int16_t staff = GetSlotStaff(s, &kind);
        PLAY_SPEC_INDEX index;
        StaffLayerSettings record{};
        LoadStaffLayerSettings(record, static_cast<uint16_t>(staff));
        StaffLayerItem whole{};
        GetStaffLayerItem(record, 0, whole);
        // The tests of n and m keep the writes inside the arrays sized above, should kinds and
        // counts disagree. Such a slot keeps a default index, but its name is still appended, so
        // the offsets of later names hold.
        if (kind == PLAY_SPEC_INDEX::kStaff && n < staves_.GetSize()) {
            STAFFINFO info;
            LoadStaffEntries(s, info);
            info.record = RECCHANNEL{whole.value, static_cast<uint32_t>(whole.flags & 1)};
            info.nameOffset = offset;
            staves_[n] = info;
            index = PLAY_SPEC_INDEX{PLAY_SPEC_INDEX::kStaff, n++};
        } else if (kind == PLAY_SPEC_INDEX::kAudioTrack && m < tracks_.GetSize()) {
            AUDIOTRACKINFO info;
            SV_AudioPlaySpec audio;
            audio.Load(static_cast<uint16_t>(staff));
            info.plays = audio.plays;
            info.solo = audio.solo;
            info.volume = static_cast<uint16_t>(audio.volume);
            info.pan = static_cast<uint16_t>(audio.pan);
            info.armed = static_cast<uint8_t>(whole.flags & 1);
            info.nameOffset = offset;
            tracks_[m] = info;
            index = PLAY_SPEC_INDEX{PLAY_SPEC_INDEX::kAudioTrack, m++};
        }
        slotIndex_[s] = index;
        ScvUString name;
        GetSlotStaffName(kFirstSpecialIUList, s + kFirstSlotPosition, name, true, true);
        const WCHAR* text = name.GetText();
        int length = 0;
        while (text[length] && length < kNameLength)
            ++length;
        // Names lie end to end in names_, each closed by a zero and cut at kNameLength characters.
        // Offsets count characters, not bytes: "Flute" at 0 takes 6 places, so the next name
        // starts at 6. Here at and offset are equal, and both must grow by length + 1.
        const int at = names_.GetSize();
        if (!names_.SetSize(at + length + 1)) {
            Clear();
            return false;
        }
        for (int i = 0; i < length; ++i)
            names_[at + i] = static_cast<unsigned short>(text[i]);
        names_[at + length] = 0;
        offset += static_cast<uint32_t>(length + 1);
    }
    if (!master_.Load(kMasterChannelPlaySpec))
        master_.SetMasterDefaults();
    // Told last, once the arrays, the names and the master are complete, because the listener may
    // read the model during the call.
    Tell(To::kList, [refreshList](SV_PlaySpecHandlerListener& l) { l.OnSlotListsRebuilt(refreshList); });
    return true;
}

// Rereads one staff's entries in place and sends no notice. It gives up when the number of plain
// staves differs from the model's or the staff is not in the score's list, since slots may then
// have moved; a false result means the entries were not refreshed.
bool InstrumentPlaybackModel::RefreshStaff(int16_t staff) {
    if (staves_.GetSize() != std::max(0, CountInstruments(kScoreIUList, kIUPlainStaff)) ||
        InstToSlot(kScoreIUList, staff, -1) <= 0)
        return false;
    const int slot = SlotOfStaff(staff);
    STAFFINFO* info = StaffOf(slot);
    if (!info)
        return false;
    LoadStaffEntries(slot, *info);
    return true;
}

int InstrumentPlaybackModel::SlotOfStaff(int16_t staff) const {
    // Position 5 gives slot 3. A position below 2 comes back as slot 0, so the result alone does
    // not prove that the staff has a slot; RefreshStaff looks the staff up first for that reason.
    return std::max(0, InstToSlot(kFirstSpecialIUList, staff, -1) - kFirstSlotPosition);
}

int16_t InstrumentPlaybackModel::GetSlotStaff(int slot, int* kind) const {
    INSTUSED entry;
    // A negative slot is not looked up and gives staff 0. The entry is consulted just when a staff
    // was found, so an empty position reports kStaff as its kind.
    const int16_t staff = slot >= 0 ? SlotToInst(kFirstSpecialIUList, slot + kFirstSlotPosition, -1, &entry) : 0;
    if (kind)
        *kind = staff != 0 && entry.IsSpecialStaff() ? PLAY_SPEC_INDEX::kAudioTrack : PLAY_SPEC_INDEX::kStaff;
    return staff;
}

PLAY_SPEC_INDEX InstrumentPlaybackModel::GetSlotIndex(int slot) const {
    const PLAY_SPEC_INDEX* index = slotIndex_.GetPointer(slot);
    return index ? *index : PLAY_SPEC_INDEX{};
}

// Null for an audio track. The pointer leads into staves_, so it must not be kept across Clear or
// Rebuild, which resize the array.
STAFFINFO* InstrumentPlaybackModel::StaffOf(int slot) {
    const PLAY_SPEC_INDEX index = GetSlotIndex(slot);
    return index.kind == PLAY_SPEC_INDEX::kStaff ? staves_.GetPointer(index.index) : nullptr;
}

const STAFFINFO* InstrumentPlaybackModel::StaffOf(int slot) const {
    // Shares the lookup of the other overload. The cast only picks that overload, which changes
    // nothing itself, and the caller still gets a pointer to const.
    return const_cast<InstrumentPlaybackModel*>(this)->StaffOf(slot);
}

AUDIOTRACKINFO* InstrumentPlaybackModel::TrackOf(int slot) {
    const PLAY_SPEC_INDEX index = GetSlotIndex(slot);
    return index.kind == PLAY_SPEC_INDEX::kAudioTrack ? tracks_.GetPointer(index.index) : nullptr;
}

const AUDIOTRACKINFO* InstrumentPlaybackModel::TrackOf(int slot) const {
    return const_cast<InstrumentPlaybackModel*>(this)->TrackOf(slot);
}

bool InstrumentPlaybackModel::GetStaffInfo(int index, STAFFINFO& info) const {
    const STAFFINFO* held = staves_.GetPointer(index);
    if (held)
        info = *held;
    return held != nullptr;
}

// Changes the model alone: nothing is saved, refreshed or announced. The same goes for
// SetAudioTrackInfo, SetEntry and SetStaffHead, so a change that has to last needs SaveSlot or
// SaveEntry afterwards.
bool InstrumentPlaybackModel::SetStaffInfo(int index, const STAFFINFO& info) {
    STAFFINFO* held = staves_.GetPointer(index);
    if (held)
        *held = info;
    return held != nullptr;
}

bool InstrumentPlaybackModel::GetAudioTrackInfo(int index, AUDIOTRACKINFO& info) const {
    const AUDIOTRACKINFO* held = tracks_.GetPointer(index);
    if (held)
        info = *held;
    return held != nullptr;
}

bool InstrumentPlaybackModel::SetAudioTrackInfo(int index, const AUDIOTRACKINFO& info) {
    AUDIOTRACKINFO* held = tracks_.GetPointer(index);
    if (held)
        *held = info;
    return held != nullptr;
}

uint32_t InstrumentPlaybackModel::GetSlotNameOffset(int slot) const {
    if (const STAFFINFO* s = StaffOf(slot))
        return s->nameOffset;
    if (const AUDIOTRACKINFO* t = TrackOf(slot))
        return t->nameOffset;
    return 0;
}

void InstrumentPlaybackModel::GetSlotName(int slot, ScvUString& name) const {
    // GetSlotNameOffset gives 0 both for the first slot and for a slot that does not exist, so
    // existence is tested here first. For an unknown slot the caller's name stays as it was.
    if (names_.GetSize() == 0 || (!StaffOf(slot) && !TrackOf(slot)))
        return;
    std::u16string text;
    for (int i = static_cast<int>(GetSlotNameOffset(slot)); i < names_.GetSize() && names_[i] != 0; ++i)
        text.push_back(static_cast<char16_t>(names_[i]));
    name = ScvUString(text.c_str());
}

bool InstrumentPlaybackModel::GetEntry(int slot, int entry, PLAYENTRY& out) const {
    const STAFFINFO* s = StaffOf(slot);
    if (!s || !IsValidEntry(entry))
        return false;
    out = s->entries[entry];
    return true;
}

bool InstrumentPlaybackModel::SetEntry(int slot, int entry, const PLAYENTRY& in) {
    STAFFINFO* s = StaffOf(slot);
    if (!s || !IsValidEntry(entry))
        return false;
    s->entries[entry] = in;
    return true;
}

bool InstrumentPlaybackModel::GetStaffHead(int slot, uint32_t& nameOffset, RECCHANNEL& record) const {
    const STAFFINFO* s = StaffOf(slot);
    if (!s)
        return false;
    nameOffset = s->nameOffset;
    record = s->record;
    return true;
}

bool InstrumentPlaybackModel::SetStaffHead(int slot, uint32_t nameOffset, const RECCHANNEL& record) {
    STAFFINFO* s = StaffOf(slot);
    if (!s)
        return false;
    s->nameOffset = nameOffset;
    s->record = record;
    return true;
}

// The route the slot's entries share. Leading entries without a route are passed over, so none, 5,
// 5 and so on gives 5; once a route is held, any other value, none included, gives kDiffering. A
// slot that is no staff gives kNone.
int16_t InstrumentPlaybackModel::GetSlotRoute(int slot) const {
    const STAFFINFO* s = StaffOf(slot);
    if (!s)
        return ModelValue::kNone;
    int16_t route = s->entries[0].route;
    for (int i = 1; i < kEntries; ++i) {
        const int16_t other = s->entries[i].route;
        if (other == route)
            continue;
        if (route != ModelValue::kNone)
            return ModelValue::kDiffering;
        route = other;
    }
    return route;
}

// Gives 0, not kNone, when the slot is no staff or the entry number is out of range.
int16_t InstrumentPlaybackModel::GetEntryRoute(int slot, int entry) const {
    PLAYENTRY e;
    return GetEntry(slot, entry, e) ? e.route : int16_t{0};
}

int16_t InstrumentPlaybackModel::RouteChannel(int16_t route) {
    // The route must exist before it is loaded; -1 stands for a route that is negative or has no
    // record.
    return route >= 0 && RouteExists(route) ? LoadRoute(route).channel : int16_t{-1};
}

void InstrumentPlaybackModel::GetRoutePatch(int16_t route, ScvPatch& patch) {
    patch = route >= 0 && RouteExists(route) ? LoadRoute(route).patch : ScvPatch{};
}

// Hands back two things: the stored reference through the parameter and the map's table index as
// the result. Reference 0 means that the route names no map, and the index is then -1.
int InstrumentPlaybackModel::GetRoutePercussionMap(int16_t route, int16_t& reference) {
    reference = route >= 0 && RouteExists(route) ? LoadRoute(route).percussionMap : int16_t{0};
    return reference != 0 ? GetPercMidiMapIndex(reference) : -1;
}

int16_t InstrumentPlaybackModel::GetEntryChannel(int slot, int entry) const {
    const int16_t route = GetEntryRoute(slot, entry);
    return route >= 0 ? RouteChannel(route) : int16_t{-1};
}

void InstrumentPlaybackModel::EntryChannels(int slot, int16_t channels[6]) const {
    for (int i = 0; i < kEntries; ++i) {
        const int16_t route = GetEntryRoute(slot, i);
        channels[i] = route >= 0 ? RouteChannel(route) : int16_t{ModelValue::kNone};
    }
}

// Different routes may still share a channel, so a slot with differing routes is compared again by
// channel. Routes 3 and 7 both on channel 2 give 2; with route 7 on channel 4 the answer is
// kDiffering. Entries without a route are passed over, and -1 means that no channel has been found
// yet.
int16_t InstrumentPlaybackModel::GetSlotChannel(int slot) const {
    const int16_t common = GetSlotRoute(slot);
    if (common != ModelValue::kDiffering)
        return common >= 0 ? RouteChannel(common) : int16_t{-1};
    const int16_t firstRoute = GetEntryRoute(slot, 0);
    int16_t value = firstRoute >= 0 ? RouteChannel(firstRoute) : int16_t{-1};
    for (int i = 1; i < kEntries; ++i) {
        const int16_t route = GetEntryRoute(slot, i);
        if (route < 0 || route == firstRoute)
            continue;
        const int16_t channel = RouteChannel(route);
        if (channel == value)
            continue;
        if (value != -1)
            return ModelValue::kDiffering;
        value = channel;
    }
    return value;
}

// The patch is written only when the result is 0. With kDiffering or kNone the caller's patch is
// left as it was, so the result has to be looked at first.
int InstrumentPlaybackModel::GetSlotPatch(int slot, ScvPatch& patch) const {
    const int16_t route = GetSlotRoute(slot);
    if (route == ModelValue::kDiffering)
        return ModelValue::kDiffering;
    if (slot < 0 || route < 0)
        return ModelValue::kNone;
    GetRoutePatch(route, patch);
    return 0;
}

int InstrumentPlaybackModel::GetEntryPatch(int slot, int entry, ScvPatch& patch) const {
    const int16_t route = GetEntryRoute(slot, entry);
    if (route < 0)
        return ModelValue::kNone;
    GetRoutePatch(route, patch);
    return 0;
}

// Compares each entry's bit with the first entry's: on, on, off gives the mixed value, while equal
// bits give the all value or 0. An audio track has a single flag and is never mixed. The bit also
// picks the family of results, as playing and solo have their own values.
int InstrumentPlaybackModel::SlotFlagState(int slot, uint32_t bit) const {
    const int all = bit == PLAYENTRY::kPlays ? ModelValue::kPlaysAll : ModelValue::kSoloAll;
    const int mixed = bit == PLAYENTRY::kPlays ? ModelValue::kPlaysMixed : ModelValue::kSoloMixed;
    if (const AUDIOTRACKINFO* t = TrackOf(slot))
        return (bit == PLAYENTRY::kPlays ? t->plays : t->solo) ? all : 0;
    const STAFFINFO* s = StaffOf(slot);
    if (!s)
        return 0;
    const bool first = (s->entries[0].flags & bit) != 0;
    for (int i = 1; i < kEntries; ++i)
        if (((s->entries[i].flags & bit) != 0) != first)
            return mixed;
    return first ? all : 0;
}

// Compares the other slots' states with slot 0's. One mixed slot among slots that are on makes the
// whole mixed, and so do slots that are all mixed, since that state is then the common one.
int InstrumentPlaybackModel::AllFlagState(uint32_t bit) const {
    const int mixed = bit == PLAYENTRY::kPlays ? ModelValue::kPlaysMixed : ModelValue::kSoloMixed;
    const int first = SlotFlagState(0, bit);
    for (int s = 1; s < SlotCount(); ++s)
        if (SlotFlagState(s, bit) != first)
            return mixed;
    return first;
}

bool InstrumentPlaybackModel::EntryFlag(int slot, int entry, uint32_t bit) const {
    PLAYENTRY e;
    return GetEntry(slot, entry, e) && (e.flags & bit);
}

int InstrumentPlaybackModel::GetSlotPlays(int slot) const {
    return SlotFlagState(slot, PLAYENTRY::kPlays);
}

bool InstrumentPlaybackModel::GetEntryPlays(int slot, int entry) const {
    return EntryFlag(slot, entry, PLAYENTRY::kPlays);
}

int InstrumentPlaybackModel::GetAllPlays() const {
    return AllFlagState(PLAYENTRY::kPlays);
}

int InstrumentPlaybackModel::GetSlotSolo(int slot) const {
    return SlotFlagState(slot, PLAYENTRY::kSolo);
}

bool InstrumentPlaybackModel::GetEntrySolo(int slot, int entry) const {
    return EntryFlag(slot, entry, PLAYENTRY::kSolo);
}

int InstrumentPlaybackModel::GetAllSolo() const {
    return AllFlagState(PLAYENTRY::kSolo);
}

int16_t InstrumentPlaybackModel::GetEntryLevel(int slot, int entry) const {
    PLAYENTRY e;
    return GetEntry(slot, entry, e) ? e.level : OutputRoute::kFullScale;
}

// The one result kNone covers both a slot that is no staff and entries whose levels differ.
int16_t InstrumentPlaybackModel::GetSlotLevel(int slot) const {
    const STAFFINFO* s = StaffOf(slot);
    if (!s)
        return ModelValue::kNone;
    for (int i = 1; i < kEntries; ++i)
        if (s->entries[i].level != s->entries[0].level)
            return ModelValue::kNone;
    return s->entries[0].level;
}

// Writes the model's slot to the document without an edit of its own, so the setters open a
// KeptEdit around the call. An audio track has its own kind of record and is done after the first
// branch.
void InstrumentPlaybackModel::SaveSlot(int slot) {
    const int16_t staff = GetSlotStaff(slot);
    if (const AUDIOTRACKINFO* t = TrackOf(slot)) {
        SV_AudioPlaySpec audio;
        audio.plays = t->plays;
        audio.solo = t->solo;
        audio.volume = static_cast<int16_t>(t->volume);
        audio.pan = static_cast<int16_t>(t->pan);
        audio.Save(static_cast<uint16_t>(staff));
        return;
    }
    const STAFFINFO* s = StaffOf(slot);
    if (!s)
        return;
    // A copy, so that what is written does not depend on the array element staying in place while
    // the stores are used.
    const STAFFINFO info = *s;
    const int16_t style = GoverningStyle(staff);
    // This record is not loaded first: the loop fills in the route, flags and level of every
    // entry. SaveEntry, which has just one entry to put in, must load the stored record to keep
    // the others.
    SV_PlaySpec spec;
    for (int i = 0; i < kEntries; ++i) {
        const PLAYENTRY& e = info.entries[i];
        spec.SetRoute(i, e.route);
        spec.SetPlaying(i, (e.flags & PLAYENTRY::kPlays) != 0);
        spec.SetSolo(i, (e.flags & PLAYENTRY::kSolo) != 0);
        spec.SetLevel(i, e.level);
        if (i < kLayers) {
            // Stored under the staff, not the style, to match LoadStaffEntries. The settings are
            // loaded again for each layer, so that setting one item keeps the rest, the
            // whole-staff item among them.
            StaffLayerSettings record{};
            LoadStaffLayerSettings(record, static_cast<uint16_t>(staff));
            SetStaffLayerItem(record, StaffLayerItem{e.record.channel, static_cast<uint16_t>(e.record.armed & 1)},
                              i + 1);
            SaveStaffLayerSettings(record, static_cast<uint16_t>(staff));
        }
    }
    spec.Save(static_cast<uint16_t>(style ? style : staff), style != 0);
}

void InstrumentPlaybackModel::SaveEntry(int slot, int entry) {
    PLAYENTRY e;
    if (!GetEntry(slot, entry, e))
        return;
    const int16_t staff = GetSlotStaff(slot);
    const int16_t style = GoverningStyle(staff);
    const uint16_t owner = static_cast<uint16_t>(style ? style : staff);
    SV_PlaySpec spec;
    // With no stored record there is nothing to merge the entry into, and nothing is saved, the
    // recording setting included.
    if (!spec.Load(owner, style != 0))
        return;
    spec.SetRoute(entry, e.route);
    spec.SetPlaying(entry, (e.flags & PLAYENTRY::kPlays) != 0);
    spec.SetSolo(entry, (e.flags & PLAYENTRY::kSolo) != 0);
    spec.SetLevel(entry, e.level);
    if (entry < kLayers) {
        StaffLayerSettings record{};
        LoadStaffLayerSettings(record, static_cast<uint16_t>(staff));
        SetStaffLayerItem(record, StaffLayerItem{e.record.channel, static_cast<uint16_t>(e.record.armed & 1)},
                          entry + 1);
        SaveStaffLayerSettings(record, static_cast<uint16_t>(staff));
    }
    spec.Save(owner, style != 0);
}

// Gives all of the slot's entries one route. The braces end the edit before playback is refreshed
// and the listeners are called, so the record is already saved when they react. Entry number -1 in
// a notice means the whole slot.
void InstrumentPlaybackModel::SetSlotRoute(int slot, int16_t route) {
    STAFFINFO* s = StaffOf(slot);
    if (!s)
        return;
    for (PLAYENTRY& e : s->entries)
        e.route = route;
    {
        const KeptEdit edit(LibraryString::SetRouteCaption);
        SaveSlot(slot);
    }
    RefreshPlaybackSpec(GetSlotStaff(slot));
    Tell(To::kAll, [slot](SV_PlaySpecHandlerListener& l) { l.OnRouteChanged(slot, -1); });
}

// Changes one entry and saves just that one. The list hears which entry it was; the mixer hears of
// the slot as a whole, and only when mixerToo is set.
void InstrumentPlaybackModel::SetEntryRoute(int slot, int entry, int16_t route, bool mixerToo) {
    PLAYENTRY e;
    if (!GetEntry(slot, entry, e))
        return;
    e.route = route;
    SetEntry(slot, entry, e);
    {
        const KeptEdit edit(LibraryString::SetRouteCaption);
        SaveEntry(slot, entry);
    }
    RefreshPlaybackSpec(GetSlotStaff(slot));
    NotifySlotRouteChanged(slot, entry, mixerToo);
}

// An audio track has one flag to set, a staff one in each entry. A slot that is neither returns
// before any edit is opened. The flag is written even if it already has this value; SetFlag is the
// one that checks.
void InstrumentPlaybackModel::SetSlotFlag(int slot, uint32_t bit, bool on) {
    const bool plays = bit == PLAYENTRY::kPlays;
    if (AUDIOTRACKINFO* t = TrackOf(slot)) {
        (plays ? t->plays : t->solo) = on ? 1 : 0;
    } else if (STAFFINFO* s = StaffOf(slot)) {
        for (PLAYENTRY& e : s->entries)
            e.flags = on ? e.flags | bit : e.flags & ~bit;
    } else {
        return;
    }
    {
        const KeptEdit edit(plays ? LibraryString::SetMuteCaption : LibraryString::SetSoloCaption);
        SaveSlot(slot);
    }
    RefreshPlaybackSpec(GetSlotStaff(slot));
    Tell(To::kAll, [slot, plays](SV_PlaySpecHandlerListener& l) {
        plays ? l.OnPlaysChanged(slot, -1) : l.OnSoloChanged(slot, -1);
    });
}

void InstrumentPlaybackModel::SetEntryFlag(int slot, int entry, uint32_t bit, bool on) {
    const bool plays = bit == PLAYENTRY::kPlays;
    PLAYENTRY e;
    if (!GetEntry(slot, entry, e))
        return;
    e.flags = on ? e.flags | bit : e.flags & ~bit;
    SetEntry(slot, entry, e);
    {
        const KeptEdit edit(plays ? LibraryString::SetMuteCaption : LibraryString::SetSoloCaption);
        SaveEntry(slot, entry);
    }
    RefreshPlaybackSpec(GetSlotStaff(slot));
    // The list is told the entry that changed, whereas the mixer and the score manager are told of
    // the whole slot, with -1. SetEntryLevel divides its notices the same way.
    Tell(To::kList,
         [=](SV_PlaySpecHandlerListener& l) { plays ? l.OnPlaysChanged(slot, entry) : l.OnSoloChanged(slot, entry); });
    Tell(To::kMixer | To::kManager,
         [=](SV_PlaySpecHandlerListener& l) { plays ? l.OnPlaysChanged(slot, -1) : l.OnSoloChanged(slot, -1); });
}

// One edit spans all slots, and each slot is saved, refreshed and announced before the next is
// changed. The mixer's notice for all slots waits until the loop is done, when GetAllPlays and
// GetAllSolo give their final answer.
void InstrumentPlaybackModel::SetAllFlags(uint32_t bit, bool on) {
    const bool plays = bit == PLAYENTRY::kPlays;
    {
        const KeptEdit edit(plays ? LibraryString::SetMuteCaption : LibraryString::SetSoloCaption);
        for (int slot = 0; slot < SlotCount(); ++slot) {
            if (AUDIOTRACKINFO* t = TrackOf(slot)) {
                (plays ? t->plays : t->solo) = on ? 1 : 0;
            } else if (STAFFINFO* s = StaffOf(slot)) {
                for (PLAYENTRY& e : s->entries)
                    e.flags = on ? e.flags | bit : e.flags & ~bit;
            } else {
                continue;
            }
            SaveSlot(slot);
            RefreshPlaybackSpec(GetSlotStaff(slot));
            Tell(To::kAll, [slot, plays](SV_PlaySpecHandlerListener& l) {
                plays ? l.OnPlaysChanged(slot, -1) : l.OnSoloChanged(slot, -1);
            });
        }
    }
    TellMixerAllFlagChanged(bit);
}

void InstrumentPlaybackModel::TellMixerAllFlagChanged(uint32_t bit) {
    const bool plays = bit == PLAYENTRY::kPlays;
    Tell(To::kMixer, [plays](SV_PlaySpecHandlerListener& l) { plays ? l.OnAllPlaysChanged() : l.OnAllSoloChanged(); });
}

void InstrumentPlaybackModel::ToggleFlag(int slot, int entry, uint32_t bit) {
    const int none = bit == PLAYENTRY::kPlays ? ModelValue::kPlaysNone : ModelValue::kSoloNone;
    // A whole slot is switched on only when none of its entries has the bit, so a mixed slot goes
    // off first and on at the next toggle. A single entry is simply inverted.
    if (entry == -1)
        SetSlotFlag(slot, bit, SlotFlagState(slot, bit) == none);
    else
        SetEntryFlag(slot, entry, bit, !EntryFlag(slot, entry, bit));
    // SetSlotFlag and SetEntryFlag tell of the slot alone, but the state over all slots may have
    // changed with it, so the mixer is told of that separately.
    TellMixerAllFlagChanged(bit);
}

void InstrumentPlaybackModel::SetFlag(int slot, int entry, uint32_t bit, bool on) {
    const int all = bit == PLAYENTRY::kPlays ? ModelValue::kPlaysAll : ModelValue::kSoloAll;
    const int mixed = bit == PLAYENTRY::kPlays ? ModelValue::kPlaysMixed : ModelValue::kSoloMixed;
    const bool now = entry == -1 ? SlotFlagState(slot, bit) == all : EntryFlag(slot, entry, bit);
    // Nothing is saved or announced when the state is already as asked. A mixed slot needs its own
    // test: with on false, now is false too, because mixed is not all, yet some entries still have
    // the bit and must lose it.
    if (now == on && (entry != -1 || SlotFlagState(slot, bit) != mixed))
        return;
    if (entry == -1)
        SetSlotFlag(slot, bit, on);
    else
        SetEntryFlag(slot, entry, bit, on);
    TellMixerAllFlagChanged(bit);
}

void InstrumentPlaybackModel::SetSlotPlays(int slot, bool on) {
    SetSlotFlag(slot, PLAYENTRY::kPlays, on);
}

void InstrumentPlaybackModel::SetEntryPlays(int slot, int entry, bool on) {
    SetEntryFlag(slot, entry, PLAYENTRY::kPlays, on);
}

void InstrumentPlaybackModel::TogglePlays(int slot, int entry) {
    ToggleFlag(slot, entry, PLAYENTRY::kPlays);
}

void InstrumentPlaybackModel::SetPlays(int slot, int entry, bool on) {
    SetFlag(slot, entry, PLAYENTRY::kPlays, on);
}

void InstrumentPlaybackModel::SetAllPlays(bool on) {
    SetAllFlags(PLAYENTRY::kPlays, on);
}

void InstrumentPlaybackModel::ToggleAllPlays() {
    // Everything goes on only when no slot has the flag: with one staff of four playing, the state
    // is mixed and the toggle silences all four. ToggleAllSolo follows the same rule.
    SetAllPlays(GetAllPlays() == ModelValue::kPlaysNone);
}

void InstrumentPlaybackModel::SetSlotSolo(int slot, bool on) {
    SetSlotFlag(slot, PLAYENTRY::kSolo, on);
}

void InstrumentPlaybackModel::SetEntrySolo(int slot, int entry, bool on) {
    SetEntryFlag(slot, entry, PLAYENTRY::kSolo, on);
}

void InstrumentPlaybackModel::ToggleSolo(int slot, int entry) {
    ToggleFlag(slot, entry, PLAYENTRY::kSolo);
}

void InstrumentPlaybackModel::SetSolo(int slot, int entry, bool on) {
    SetFlag(slot, entry, PLAYENTRY::kSolo, on);
}

void InstrumentPlaybackModel::SetAllSolo(bool on) {
    SetAllFlags(PLAYENTRY::kSolo, on);
}

void InstrumentPlaybackModel::ToggleAllSolo() {
    SetAllSolo(GetAllSolo() == ModelValue::kSoloNone);
}

void InstrumentPlaybackModel::SetEntryLevel(int slot, int entry, int16_t level) {
    PLAYENTRY e;
    if (!GetEntry(slot, entry, e))
        return;
    e.level = level;
    SetEntry(slot, entry, e);
    {
        const KeptEdit edit(LibraryString::SetLevelCaption);
        SaveEntry(slot, entry);
    }
    RefreshPlaybackSpec(GetSlotStaff(slot));
    Tell(To::kList, [=](SV_PlaySpecHandlerListener& l) { l.OnLevelChanged(slot, entry); });
    Tell(To::kMixer | To::kManager, [=](SV_PlaySpecHandlerListener& l) { l.OnLevelChanged(slot, -1); });
}

// Finds the slots that use the route, reading the model's entries, and tells the listeners what
// changed. A slot counts when the route is its common one or, with differing routes, when at least
// one entry has it. In the second case the list also hears of each such entry, before the notices
// for whole slots; a map change has no notice by entry.
void InstrumentPlaybackModel::AnnounceRouteChange(int16_t route, int kind) {
    // Callers pass these as plain numbers, 0, 1 and 2, so the order must stay as it is.
    enum { kChannel, kPatch, kMap };
    std::vector<int> affected;
    for (int slot = 0; slot < SlotCount(); ++slot) {
        const int16_t common = GetSlotRoute(slot);
        bool hit = common == route;
        if (common == ModelValue::kDiffering) {
            for (int i = 0; i < kEntries; ++i) {
                if (GetEntryRoute(slot, i) != route)
                    continue;
                hit = true;
                if (kind == kChannel)
                    Tell(To::kList, [=](SV_PlaySpecHandlerListener& l) { l.OnRouteAssigned(slot, i); });
                else if (kind == kPatch)
                    Tell(To::kList, [=](SV_PlaySpecHandlerListener& l) { l.OnPatchChanged(slot, i); });
            }
        }
        if (hit)
            affected.push_back(slot);
    }
    // The slots were gathered first, so each gets its whole-slot notice once, however many of its
    // entries use the route.
    for (int slot : affected) {
        if (kind == kChannel) {
            Tell(To::kList | To::kMixer, [=](SV_PlaySpecHandlerListener& l) { l.OnRouteAssigned(slot, -1); });
            Tell(To::kManager, [](SV_PlaySpecHandlerListener& l) { l.OnChannelsChanged(); });
        } else if (kind == kPatch) {
            Tell(To::kList | To::kMixer, [=](SV_PlaySpecHandlerListener& l) { l.OnPatchChanged(slot, -1); });
        } else {
            Tell(To::kList, [=](SV_PlaySpecHandlerListener& l) { l.OnPercussionMapChanged(slot, -1); });
        }
    }
    // Sent even when no slot uses the route, since the route record itself has changed.
    Tell(To::kList | To::kManager, [kind](SV_PlaySpecHandlerListener& l) {
        kind == kChannel ? l.OnChannelsChanged() : kind == kPatch ? l.OnPatchesChanged() : l.OnPercussionMapsChanged();
    });
}

void InstrumentPlaybackModel::SetRouteChannel(int16_t route, int16_t channel) {
    if (channel < 0 || channel >= kRouteCount)
        return;
    // A negative route gets an empty record instead of being loaded, and the test below then turns
    // it away. That test also stops a channel equal to the present one, so no edit is opened and
    // no notice is sent for it.
    PlaybackRoute record = route >= 0 ? LoadRoute(route) : PlaybackRoute{};
    if (record.channel == channel || route < 0 || !RouteExists(route))
        return;
    const KeptEdit edit(LibraryString::SetRouteChannelCaption);
    record.channel = channel;
    SaveRoute(route, record);
    AnnounceRouteChange(route, 0);
}

void InstrumentPlaybackModel::SetEntryRouteChannel(int slot, int entry, int16_t channel) {
    SetRouteChannel(std::max<int16_t>(GetEntryRoute(slot, entry), 0), channel);
}

void InstrumentPlaybackModel::SetSlotRouteChannel(int slot, int16_t channel) {
    const int16_t common = GetSlotRoute(slot);
    if (common != ModelValue::kDiffering) {
        SetRouteChannel(common, channel);
        return;
    }
    // The outer edit spans the edits SetRouteChannel opens for the single routes. Entries that
    // share a route cost nothing extra: with routes 3, 3, 5 and channel 9, the second call finds
    // route 3 already on 9 and returns. SetSlotPatch works alike, with SamePatch as the test.
    const KeptEdit edit(LibraryString::SetRouteChannelCaption);
    for (int i = 0; i < kEntries; ++i)
        SetRouteChannel(std::max<int16_t>(GetEntryRoute(slot, i), 0), channel);
}

// The patch belongs to the route, so the change is heard on every staff that plays on it, not just
// on the one it was chosen for.
void InstrumentPlaybackModel::SetRoutePatch(int16_t route, const ScvPatch& patch) {
    if (route < 0 || !RouteExists(route))
        return;
    PlaybackRoute record = LoadRoute(route);
    if (SamePatch(record.patch, patch))
        return;
    const KeptEdit edit(LibraryString::SetRoutePatchCaption);
    record.patch = patch;
    SaveRoute(route, record);
    // The route record keeps the patch for later; the channel is given it as well, and before the
    // listeners are told.
    SetChannelPatch(record.channel, patch);
    AnnounceRouteChange(route, 1);
}

void InstrumentPlaybackModel::SetEntryPatch(int slot, int entry, const ScvPatch& patch) {
    SetRoutePatch(std::max<int16_t>(GetEntryRoute(slot, entry), 0), patch);
}

void InstrumentPlaybackModel::SetSlotPatch(int slot, const ScvPatch& patch) {
    const int16_t common = GetSlotRoute(slot);
    if (common != ModelValue::kDiffering) {
        SetRoutePatch(common, patch);
        return;
    }
    const KeptEdit edit(LibraryString::SetRoutePatchCaption);
    for (int i = 0; i < kEntries; ++i)
        SetRoutePatch(std::max<int16_t>(GetEntryRoute(slot, i), 0), patch);
}

void InstrumentPlaybackModel::SetRoutePercussionMap(int16_t route, int index) {
    if (route < 0 || !RouteExists(route))
        return;
    PlaybackRoute record = LoadRoute(route);
    // Index 0, a negative one or one past the table takes the map away by storing reference 0. For
    // a known index the reference comes from StorePercMapRef, and a negative answer is stored as 0
    // too. Comparing references, not indexes, then shows whether there is anything to change.
    const bool known = index > 0 && index < static_cast<int>(PercMidiMapTable().size());
    const int16_t reference = known ? std::max<int16_t>(StorePercMapRef(index), 0) : int16_t{0};
    if (record.percussionMap == reference)
        return;
    const KeptEdit edit(LibraryString::SetPercussionMapCaption);
    record.percussionMap = reference;
    SaveRoute(route, record);
    AnnounceRouteChange(route, 2);
}

// Only sends notices: the model is neither changed nor reread, so it has to be up to date before
// the call. An entry of -1 stands for the whole slot, as in the notices themselves.
void InstrumentPlaybackModel::NotifyRouteAssigned(int16_t staff, int entry) {
    if (staff <= 0)
        return;
    const int slot = SlotOfStaff(staff);
    Tell(To::kList | To::kMixer, [=](SV_PlaySpecHandlerListener& l) { l.OnRouteAssigned(slot, entry); });
    Tell(To::kManager, [](SV_PlaySpecHandlerListener& l) { l.OnChannelsChanged(); });
}

void InstrumentPlaybackModel::NotifySlotRoutesAssigned(int slot) {
    if (slot < 0)
        return;
    Tell(To::kList | To::kMixer, [=](SV_PlaySpecHandlerListener& l) { l.OnRouteAssigned(slot, -1); });
    Tell(To::kManager, [](SV_PlaySpecHandlerListener& l) { l.OnChannelsChanged(); });
}

// The score manager is not told here, unlike in SetSlotRoute, which tells all three listeners.
void InstrumentPlaybackModel::NotifySlotRouteChanged(int slot, int entry, bool mixerToo) {
    Tell(To::kList, [=](SV_PlaySpecHandlerListener& l) { l.OnRouteChanged(slot, entry); });
    if (mixerToo)
        Tell(To::kMixer, [=](SV_PlaySpecHandlerListener& l) { l.OnRouteChanged(slot, -1); });
}

// Asks the stored play records instead of the model's entries, because a style assigned anywhere
// on the staff may use the channel, while the model holds just the record that governs from
// measure 1. The inner loop stops at the first match, so a slot is told at most once in a call.
void InstrumentPlaybackModel::NotifyChannelController(int16_t channel, int controller) {
    for (int slot = 0; slot < SlotCount(); ++slot) {
        const int16_t staff = GetSlotStaff(slot);
        bool uses = PlaySpecUsesChannel(static_cast<uint16_t>(staff), false, channel);
        for (int i = 0; !uses && i < CountStaffStyleAssigns(staff); ++i) {
            StaffStyleAssign assign{};
            if (LoadStaffStyleAssign(staff, i, assign) && assign.style > 0)
                uses = PlaySpecUsesChannel(static_cast<uint16_t>(assign.style), true, channel);
        }
        if (uses)
            Tell(To::kAll, [=](SV_PlaySpecHandlerListener& l) { l.OnControllerChanged(slot, -1, controller); });
    }
}

// Gathers the channels the slots play on and announces the controller for each of them once. A
// slot that plays on several channels still gets one round of notices for each channel.
void InstrumentPlaybackModel::AnnounceControllerForAllChannels(int controller) {
    bool seen[kRouteCount] = {};
    auto announce = [&](int16_t channel) {
        // The range test comes before the array is read: RouteChannel gives -1 for a missing
        // route, which must not be used as an index.
        if (channel < 0 || channel >= kRouteCount || seen[channel])
            return;
        seen[channel] = true;
        NotifyChannelController(channel, controller);
    };
    for (int slot = 0; slot < SlotCount(); ++slot) {
        const int16_t common = GetSlotRoute(slot);
        // One common route means one channel, so the entries need not be looked at; a common value
        // below 0 means there is no route to ask.
        if (common != ModelValue::kDiffering) {
            if (common >= 0)
                announce(RouteChannel(common));
            continue;
        }
        int16_t channels[kEntries];
        EntryChannels(slot, channels);
        for (int16_t channel : channels)
            announce(channel);
    }
}

namespace {

// The model's answers to the playback engine and the record database.
class ModelServices : public PlaybackModelServices {
public:
    bool RefreshStaff(int16_t staff) override { return theModel.RefreshStaff(staff); }
    bool Rebuild(bool refreshList) override { return theModel.Rebuild(refreshList); }
    void RefreshMixer() override {
        if (mixerRefreshHook)
            mixerRefreshHook();
    }
};

} // namespace

void RegisterInstrumentPlaybackModel() {
    // Static, because the registry is handed its address and the object must outlive this call.
    // The object has no data of its own and passes each call on to theModel or the mixer's hook.
    static ModelServices services;
    RegisterSubsystem<PlaybackModelServices>(&services);
}

namespace {
const GlobalReset modelRegistered(RegisterInstrumentPlaybackModel, ResetRound::StartUp);
} // namespace
