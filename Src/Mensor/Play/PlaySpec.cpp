/*
 * Loads, edits and saves the play records of staves and staff styles, and answers questions about
 * them across the whole score. Most functions here work on a temporary SV_PlaySpec: they load it
 * by number and style flag, read or change its entries by entry number, and save it if changed.
 * Routes are held as indexes, and LoadRoute fetches channel, patch, sound and percussion map when
 * they are needed. Saving a staff's record also updates the playback model, unless a conversion is
 * running or a rebuild batch puts it off. Work on all records goes through ForEachPlaySpecOwner,
 * which visits staves before styles.
 */
#include "Mensor/Play/PlaySpec.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/PlaybackModelServices.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr int kStoredIncis = 4;
// Open rebuild batches, and whether a staff's play record was saved under them.
int batchDepth = 0;
bool batchSaved = false;

#pragma pack(push, 1)
// Holds neither the percussion map nor the level's last input and output, so these do not survive
// a save and a load.
struct StoredEntry {
    int16_t route;
    int16_t levelValue;
    int16_t levelFlags;
    int16_t flags;
};
#pragma pack(pop)
// Six entries of 8 bytes and four incidents of 12 bytes both make 48, so the array can be read and
// written as one block.
static_assert(sizeof(StoredEntry) * PlaySpecEntry::kCount == kStoredIncis * kOtherInciSize);

int16_t TagOf(bool style) {
    return style ? OtherTag::StylePlaySpec : OtherTag::PlaySpec;
}

// Entry number to its place in the stored order.
int SlotOf(int index) {
    // Entries 4 and 5 take places 0 and 1, which moves layers 0-3 to places 2-5. Loops straight
    // over entries_ run in this stored order, loops through GetRoute in entry order.
    if (index == PlaySpecEntry::kChords)
        return 0;
    if (index == PlaySpecEntry::kExpressions)
        return 1;
    return index + 2;
}

} // namespace

void OutputRoute::Init(int16_t newValue, bool on, bool absolute) {
    value = newValue;
    // Either the absolute or the scaling bit is set, not both: on and scaled gives 0x21, off and
    // absolute gives 0x10.
    flags = static_cast<int16_t>((on ? kOn : 0) | (absolute ? kAbsolute : kScaling));
    lastInput = lastOutput = -1;
    reserved = 0;
}

// Turns an entry number into its stored place, or null outside 0-5; the accessors rely on the null
// to ignore a bad index.
SV_PlaySpec::Entry* SV_PlaySpec::At(int index) {
    return index >= 0 && index < PlaySpecEntry::kCount ? &entries_[SlotOf(index)] : nullptr;
}

const SV_PlaySpec::Entry* SV_PlaySpec::At(int index) const {
    return index >= 0 && index < PlaySpecEntry::kCount ? &entries_[SlotOf(index)] : nullptr;
}

bool SV_PlaySpec::Load(uint16_t number, bool style) {
    StoredEntry stored[PlaySpecEntry::kCount];
    // Reading into a local buffer keeps the entries untouched when fewer than four incidents come
    // back. LoadOrDefault and LoadPlaySpecInEffect depend on that, as they go on using the same
    // object after a failed load.
    if (LoadOtherIncis(TagOf(style), number, 0, kStoredIncis, stored) != kStoredIncis)
        return false;
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        Entry& e = entries_[i];
        e.route = stored[i].route;
        // Stays -1 until ResolvePercMaps or SetPercMap fills it in.
        e.percMap = -1;
        e.level = OutputRoute{};
        e.level.value = stored[i].levelValue;
        e.level.flags = stored[i].levelFlags;
        e.flags = stored[i].flags;
    }
    return true;
}

PlaybackModelRebuildBatch::PlaybackModelRebuildBatch() {
    ++batchDepth;
}

PlaybackModelRebuildBatch::~PlaybackModelRebuildBatch() {
    // With nested batches only the outermost one rebuilds, and only if a staff's record was saved.
    // The flag is cleared before the rebuild, so a batch opened later starts clean.
    if (--batchDepth == 0 && batchSaved) {
        batchSaved = false;
        Notify<PlaybackModelServices>().Rebuild(false);
    }
}

bool SV_PlaySpec::Save(uint16_t number, bool style) const {
    StoredEntry stored[PlaySpecEntry::kCount];
    for (int i = 0; i < PlaySpecEntry::kCount; ++i)
        stored[i] = StoredEntry{entries_[i].route, entries_[i].level.value, entries_[i].level.flags, entries_[i].flags};
    if (!SaveOtherIncis(TagOf(style), number, 0, kStoredIncis, stored))
        return false;
    // The playback model mirrors the staves' records; a conversion or a batch rebuilds it once it is done.
    if (!style && batchDepth > 0) {
        // Set during a conversion too, because the batch test comes first; the rebuild then
        // follows when the last batch ends.
        batchSaved = true;
    } else if (!style && !IsConvertingDocument()) {
        PlaybackModelServices& model = Notify<PlaybackModelServices>();
        // The one staff is refreshed if the model can do so; the full rebuild is the fallback when
        // that reports false.
        if (!model.RefreshStaff(static_cast<int16_t>(number)))
            model.Rebuild(false);
    }
    return true;
}

SV_PlaySpec SV_PlaySpec::LoadOrDefault(uint16_t number, bool style) {
    SV_PlaySpec spec;
    // The result is not needed: after a failed load the new object still has its defaults, with no
    // routes, level 101, playing and not solo.
    spec.Load(number, style);
    return spec;
}

int16_t SV_PlaySpec::GetRoute(int index) const {
    const Entry* e = At(index);
    // The value for a bad index is negative like that of an unset route, so a caller's test for
    // route < 0 covers both.
    return e ? e->route : kNoRoute;
}

void SV_PlaySpec::SetRoute(int index, int16_t route) {
    if (Entry* e = At(index))
        e->route = route;
}

void SV_PlaySpec::SetAllRoutes(int16_t route) {
    for (Entry& e : entries_)
        e.route = route;
}

int16_t SV_PlaySpec::GetLevel(int index) const {
    const Entry* e = At(index);
    return e ? e->level.value : OutputRoute::kFullScale;
}

void SV_PlaySpec::SetLevel(int index, int16_t value) {
    if (Entry* e = At(index))
        e->level.value = value;
}

bool SV_PlaySpec::IsPlaying(int index) const {
    const Entry* e = At(index);
    return !e || (e->flags & Entry::kMuted) == 0;
}

void SV_PlaySpec::SetPlaying(int index, bool on) {
    // The flag records muting, so turning playback on clears the bit. The solo bit is left as it
    // is.
    if (Entry* e = At(index))
        e->flags = static_cast<int16_t>(on ? e->flags & ~Entry::kMuted : e->flags | Entry::kMuted);
}

bool SV_PlaySpec::IsSolo(int index) const {
    const Entry* e = At(index);
    return e && (e->flags & Entry::kSolo) != 0;
}

void SV_PlaySpec::SetSolo(int index, bool on) {
    if (Entry* e = At(index))
        e->flags = static_cast<int16_t>(on ? e->flags | Entry::kSolo : e->flags & ~Entry::kSolo);
}

bool SV_PlaySpec::HasSolo() const {
    for (const Entry& e : entries_)
        if (e.flags & Entry::kSolo)
            return true;
    return false;
}

int32_t SV_PlaySpec::GetPercMap(int index) const {
    const Entry* e = At(index);
    return e ? e->percMap : -1;
}

void SV_PlaySpec::SetPercMap(int index, int32_t map) {
    if (Entry* e = At(index))
        e->percMap = map;
}

void SV_PlaySpec::ResolvePercMaps() {
    // Going through uint16_t keeps the map in 0 to 65535, so -1 can only mean that the entry has
    // no route.
    for (Entry& e : entries_)
        e.percMap = e.route >= 0 ? static_cast<int32_t>(static_cast<uint16_t>(LoadRoute(e.route).percussionMap)) : -1;
}

bool SV_PlaySpec::GetEntrySound(int index, uint8_t (&soundId)[16]) const {
    const int16_t route = GetRoute(index);
    if (route < 0)
        return false;
    std::memcpy(soundId, LoadRoute(route).soundId, sizeof soundId);
    return true;
}

bool SV_PlaySpec::GetCommonSound(uint8_t (&soundId)[16]) const {
    // Layer 1 supplies the identity the others are compared with. The caller's array may therefore
    // already be filled when the result is false.
    if (!GetEntrySound(0, soundId))
        return false;
    // Expression data is left out of the comparison, so its route may have a different sound.
    for (int index : {1, 2, 3, PlaySpecEntry::kChords}) {
        uint8_t other[16];
        if (!GetEntrySound(index, other) || std::memcmp(other, soundId, sizeof other) != 0)
            return false;
    }
    return true;
}

// Returns the route index, not the entry number. An except outside 0-5 skips no entry.
int16_t SV_PlaySpec::FindEntryWithSound(const uint8_t (&soundId)[16], int except) const {
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        const int16_t route = GetRoute(i);
        if (i != except && route >= 0 && std::memcmp(LoadRoute(route).soundId, soundId, sizeof soundId) == 0)
            return route;
    }
    return kRouteUnset;
}

int16_t SV_PlaySpec::FindEntryWithRouteKind(const ScvPatch& patch, int slot, int except) const {
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        const int16_t route = GetRoute(i);
        if (i == except || route < 0)
            continue;
        const PlaybackRoute record = LoadRoute(route);
        // A negative channel needs its own case because integer division rounds toward zero and
        // could put -1 in slot 0. Asking for slot -1 thus finds routes without a channel. Of the
        // patch only the program is compared.
        if ((record.channel < 0 ? -1 : record.channel / kChannelsPerSlot) == slot &&
            record.patch.GetProgram() == patch.GetProgram())
            return route;
    }
    return kRouteUnset;
}

void SV_PlaySpec::MuteAll() {
    // Adds the mute bit and keeps routes, levels and solo bits.
    for (Entry& e : entries_)
        e.flags |= Entry::kMuted;
}

namespace {

#pragma pack(push, 1)
struct StoredAudioPlaySpec {
    int16_t volume;
    int16_t pan;
    uint8_t reserved[6];
    uint8_t flags;
    uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(StoredAudioPlaySpec) == kOtherInciSize, "an audio play record is one incident");
constexpr uint8_t kAudioMuted = 0x01, kAudioSolo = 0x02;

} // namespace

bool SV_AudioPlaySpec::Load(uint16_t staff) {
    StoredAudioPlaySpec stored;
    if (!LoadOtherInci(OtherTag::AudioPlaySpec, staff, 0, &stored))
        return false;
    // The stored bit has the opposite sense of plays: a flags byte of 0 means playing and not
    // solo.
    plays = (stored.flags & kAudioMuted) == 0;
    solo = (stored.flags & kAudioSolo) != 0;
    volume = stored.volume;
    pan = stored.pan;
    return true;
}

bool SV_AudioPlaySpec::Save(uint16_t staff) const {
    // Zeroing the whole record first gives the reserved and spare bytes a fixed value on disk.
    StoredAudioPlaySpec stored{};
    stored.volume = volume;
    stored.pan = pan;
    stored.flags = static_cast<uint8_t>((plays ? 0 : kAudioMuted) | (solo ? kAudioSolo : 0));
    return SaveOtherInci(OtherTag::AudioPlaySpec, staff, 0, &stored);
}

bool CreatePlaySpecWithRoute(uint16_t staff, bool style, int16_t route) {
    // Starts from defaults and not from the stored record, so levels, mutes and solos saved
    // earlier for this number are replaced as well.
    SV_PlaySpec spec;
    spec.SetAllRoutes(route);
    return spec.Save(staff, style);
}

int16_t GetPlaySpecRoute(uint16_t staff, bool style, int index) {
    return SV_PlaySpec::LoadOrDefault(staff, style).GetRoute(index);
}

bool SetPlaySpecRoute(uint16_t staff, bool style, int index, int16_t route) {
    // A staff or style without a record gets one here, with the other five entries at their
    // defaults.
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, style);
    spec.SetRoute(index, route);
    return spec.Save(staff, style);
}

void ReplacePlaySpecRoute(uint16_t staff, bool style, int16_t oldRoute, int16_t newRoute) {
    SV_PlaySpec spec;
    // Unlike SetPlaySpecRoute, this does not create a record where none is stored.
    if (!spec.Load(staff, style))
        return;
    const int16_t common = GetPlaySpecCommonRoute(staff, style);
    if (common == oldRoute) {
        spec.SetAllRoutes(newRoute);
        spec.Save(staff, style);
        return;
    }
    // All six entries agree on some other route, so none can be on the old one.
    if (common != kDifferingRoutes)
        return;
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        if (spec.GetRoute(i) != oldRoute)
            continue;
        spec.SetRoute(i, newRoute);
        // Each save writes all six entries, including the replacements made so far in this loop.
        spec.Save(staff, style);
    }
}

bool PlaySpecUsesChannel(uint16_t staff, bool style, int16_t channel) {
    SV_PlaySpec spec;
    if (!spec.Load(staff, style))
        return false;
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        const int16_t route = spec.GetRoute(i);
        // The existence check comes before the load, so an index whose route is gone counts as not
        // using the channel. The channel is compared as it stands, with no range check.
        if (route >= 0 && RouteExists(route) && LoadRoute(route).channel == channel)
            return true;
    }
    return false;
}

std::vector<uint16_t> StylesWithPlaySpecs() {
    SCVLIST<short> cmpers;
    std::vector<uint16_t> styles;
    // The upper bound keeps the ids positive in the signed 16-bit list, so the cast below does not
    // change them.
    if (ListOtherCmpers(OtherTag::StylePlaySpec, 1, 0x7FFF, cmpers))
        for (int i = 0; i < cmpers.GetSize(); ++i)
            styles.push_back(static_cast<uint16_t>(cmpers[i]));
    return styles;
}

void ForEachPlaySpecOwner(const std::function<void(uint16_t, bool)>& visit) {
    const uint16_t part = GetCurrentPartId();
    // The staff list must be read with the score current. The part is switched only when needed
    // and put back after the last visit, so the visitor also runs in part 0.
    if (part != 0)
        SetCurrentPart(0, false);
    for (int slot = 2;; ++slot) {
        INSTUSED entry;
        // The list is asked slot by slot while visits go on, so a visitor must not add, remove or
        // reorder staves. A staff number of 0 marks its end.
        const int16_t staff = SlotToInst(kFirstSpecialIUList, slot, -1, &entry);
        if (staff == 0)
            break;
        if (!entry.IsSpecialStaff() && staff != kPlaceholderStaff)
            visit(static_cast<uint16_t>(staff), false);
    }
    // The style ids are gathered before the first style is visited, so a visitor may save style
    // records without disturbing this loop.
    for (uint16_t style : StylesWithPlaySpecs())
        visit(style, true);
    if (part != 0)
        SetCurrentPart(part, false);
}

int16_t GetPlaySpecCommonRoute(uint16_t staff, bool style) {
    // Without a stored record all entries are unset, so the answer is kRouteUnset. Routes 5, 5, 5,
    // 5, 5, 5 give 5; with one of them unset the answer is kDifferingRoutes.
    const SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, style);
    const int16_t first = spec.GetRoute(0);
    for (int i = 1; i < PlaySpecEntry::kCount; ++i)
        if (spec.GetRoute(i) != first)
            return kDifferingRoutes;
    return first;
}

SV_PlaySpec LoadPlaySpecInEffect(int16_t staff, int16_t measure) {
    SV_PlaySpec spec;
    // An instrument change plays through its style's own record; a style that has none leaves the staff's.
    const int16_t style = GetPlaybackStaffStyle(staff, measure);
    // If this load fails the object is still at its defaults, and the staff's record is loaded
    // into it next.
    if (style > 0 && spec.Load(static_cast<uint16_t>(style), true))
        return spec;
    if (!spec.Load(static_cast<uint16_t>(staff), false))
        spec.MuteAll();
    return spec;
}

int16_t GetStaffEntryChannel(int16_t staff, int16_t measure, int index) {
    if (index < 0 || index >= PlaySpecEntry::kCount)
        return -1;
    const int16_t route = LoadPlaySpecInEffect(staff, measure).GetRoute(index);
    const int16_t channel = route >= 0 ? LoadRoute(route).channel : int16_t{-1};
    // Callers get a channel they can use as an index into a table of kVirtualChannelCount places,
    // or -1.
    return channel >= 0 && channel < kVirtualChannelCount ? channel : int16_t{-1};
}

int16_t GetStaffChordOrExpressionChannel(int16_t staff, int16_t measure, int mode) {
    if (mode == StaffPlaybackMode::kChords)
        return GetStaffEntryChannel(staff, measure, PlaySpecEntry::kChords);
    return mode == StaffPlaybackMode::kExpressions ? GetStaffEntryChannel(staff, measure, PlaySpecEntry::kExpressions)
                                                   : int16_t{-1};
}

// Writes map only when it returns true; on false the caller's value stands. Chords and expressions
// are refused, as only layers 0-3 are accepted.
bool GetStaffLayerPercMap(int16_t staff, int16_t measure, int layer, int32_t& map) {
    if (layer < 0 || layer >= PlaySpecEntry::kChords)
        return false;
    const int16_t route = LoadPlaySpecInEffect(staff, measure).GetRoute(layer);
    if (route < 0 || !RouteExists(route))
        return false;
    map = LoadRoute(route).percussionMap;
    return true;
}

bool ClearPlaySpecRoutes(uint16_t staff, bool style) {
    // Levels, mutes and solos are kept. A number without a record gets a default one saved.
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, style);
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        spec.SetRoute(i, kRouteUnset);
        spec.SetPercMap(i, -1);
    }
    return spec.Save(staff, style);
}

void CollectPlaySpecRoutes(uint16_t staff, bool style, std::vector<int16_t>& list) {
    const SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, style);
    const int16_t common = GetPlaySpecCommonRoute(staff, style);
    // When all routes agree, the first entry speaks for the six.
    const int count = common != kDifferingRoutes ? 1 : PlaySpecEntry::kCount;
    for (int i = 0; i < count; ++i) {
        const int16_t route = spec.GetRoute(i);
        // Unset entries are collected like others: routes 3, 3, 7, 3, -1, 3 add 3, 7 and -1 to an
        // empty list. Users of the list must expect negative values.
        if (std::find(list.begin(), list.end(), route) == list.end())
            list.push_back(route);
    }
}

void MarkPlaySpecChannels(uint16_t staff, bool style, uint8_t* table) {
    const SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, style);
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        const int16_t route = spec.GetRoute(i);
        const int16_t channel = route >= 0 ? LoadRoute(route).channel : int16_t{-1};
        // Flags are only set here, so marks from several records add up and the caller clears the
        // table beforehand. The range check keeps the write inside the table.
        if (channel >= 0 && channel < kVirtualChannelCount)
            table[channel] = 1;
    }
}

void CollectPlaySpecPatches(uint16_t staff, bool style, uint8_t* done, ScvPatch* patches) {
    const SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, style);
    for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
        const int16_t route = spec.GetRoute(i);
        if (route < 0)
            continue;
        const PlaybackRoute record = LoadRoute(route);
        // The first route met on a channel decides its patch. Over the whole score a staff
        // therefore wins over a style, and a channel the caller has marked beforehand keeps the
        // patch it has.
        if (record.channel >= 0 && record.channel < kVirtualChannelCount && !done[record.channel]) {
            patches[record.channel] = record.patch;
            done[record.channel] = 1;
        }
    }
}

void CollectRoutesOfAllStaves(std::vector<int16_t>& list, uint16_t except, bool exceptStyle, bool includeExcept) {
    ForEachPlaySpecOwner([&](uint16_t number, bool style) {
        // Number and kind must both match to be skipped, since a staff and a style can share a
        // number: leaving out staff 3 still visits style 3.
        if (includeExcept || number != except || style != exceptStyle)
            CollectPlaySpecRoutes(number, style, list);
    });
}

void MarkChannelsOfAllStaves(uint8_t* table) {
    ForEachPlaySpecOwner([&](uint16_t number, bool style) { MarkPlaySpecChannels(number, style, table); });
}

void CollectPatchesOfAllStaves(uint8_t* done, ScvPatch* patches) {
    ForEachPlaySpecOwner([&](uint16_t number, bool style) { CollectPlaySpecPatches(number, style, done, patches); });
}

bool IsRouteShared(uint16_t staff, bool style) {
    const int16_t common = GetPlaySpecCommonRoute(staff, style);
    std::vector<int16_t> others;
    // The record itself is left out, as its own common route would otherwise be found there.
    CollectRoutesOfAllStaves(others, staff, style, false);
    return std::find(others.begin(), others.end(), common) != others.end();
}

int RemoveRouteEverywhere(int16_t route) {
    int changed = 0;
    // Declared outside the walk so that one edit spans the saves of all changed styles. It is
    // opened at the first style that really changes, so a run that touches only staves opens none.
    std::optional<KeptEdit> edit;
    ForEachPlaySpecOwner([&](uint16_t number, bool style) {
        SV_PlaySpec spec;
        if (!spec.Load(number, style))
            return;
        bool found = false;
        for (int i = 0; i < PlaySpecEntry::kCount; ++i)
            if (spec.GetRoute(i) == route) {
                spec.SetRoute(i, kRouteUnset);
                found = true;
            }
        if (!found)
            return;
        if (style && !edit)
            edit.emplace(LibraryString::SetRouteCaption);
        // Only records that were saved are counted, once each, however many of their entries lost
        // the route.
        if (spec.Save(number, style))
            ++changed;
    });
    return changed;
}
