/*
 * Keeps percussion maps as Others records under one id: a name, entries of two incidents each, and
 * a link to a MIDI map. PercussionMap gathers name and entries in memory; Load and Save pass them
 * through the free functions, which turn an entry into 24 stored bytes and back. Staves and staff
 * styles point to a map by id, so moving a map also walks their drum-staff records.
 * DeletePercussionMap leaves such references standing, while DeletePercussionMapAndShift clears
 * them.
 */
#include "Mensor/Graf/Drvr/Layout/PercussionMaps.h"

#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/OtherMultiInci.h"
#include "Mensor/File/RecordKeys.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"

#include <cstring>
#include <functional>

namespace {

constexpr int16_t kNameTag = OtherTag::PercussionMapName;
constexpr int16_t kEntryTag = OtherTag::PercussionNote;
constexpr int16_t kLinkTag = OtherTag::PercussionMapMidiLink;
// Records of this tag go by the link's reference, not by the map id.
constexpr int16_t kMidiRefTag = OtherTag::PercussionMidiMap;
constexpr int kIncisPerEntry = 2;
// Two incidents of 12 bytes; an entry fills the first 20 bytes and the last 4 are written as
// zeros.
constexpr int kStoredEntryBytes = 24;
constexpr int16_t kUnlimited = 0x7FFF;
// Half of this bounds an entry index: 0x8000 / 2 = 16384, so the last index is 16383, whose
// incidents 32766 and 32767 are the highest an int16_t can number.
constexpr int kIndexRefused = 0x8000;
constexpr int16_t kLastMapId = int16_t(0x7FFF);

int16_t DrumStaffTag(bool style) {
    return style ? OtherTag::DrumStaffStyle : OtherTag::DrumStaff;
}

// The 12-byte MIDI link of a map: its MIDI-map reference, then zeros.
struct PercussionMapMidiLink {
    int16_t reference = 0;
    int16_t words[5] = {};
};
static_assert(sizeof(PercussionMapMidiLink) == 12);

// Every drum-staff record of staves, then of staff styles, in cmper order; the visit says whether it changed the
// map id (the record is then saved).
bool ForEachDrumStaffRec(const std::function<bool(int16_t&)>& visit) {
    bool changed = false;
    for (const bool style : {false, true}) {
        const int16_t tag = DrumStaffTag(style);
        eOtherKey key;
        while (NextOtherInci(key, tag) && key.tag == tag) {
            // The map id is in incident 0. The record is read whole, so a save alters nothing but
            // that id.
            if (key.inci != 0)
                continue;
            DrumStaffRec record;
            if (!LoadOtherInci(tag, uint16_t(key.cmper), 0, &record))
                continue;
            if (visit(record.mapId)) {
                SaveOtherInci(tag, uint16_t(key.cmper), 0, &record);
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace

// A byte comparison works because the struct is packed without padding; spare lies past the
// compared bytes.
bool PercussionNoteInfo::operator==(const PercussionNoteInfo& other) const {
    return std::memcmp(this, &other, kPercussionNoteInfoStoredBytes) == 0;
}

PercussionMap::PercussionMap(const PercussionMap& other) : id(other.id), name(other.name) {
    for (int i = 0; i < other.entries.GetSize(); ++i)
        entries.Append(other.entries[i]);
}

PercussionMap& PercussionMap::operator=(const PercussionMap& other) {
    // Without this check, assigning a map to itself would empty the entries before they are
    // copied.
    if (this != &other) {
        id = other.id;
        name = other.name;
        entries.SetSize(0);
        for (int i = 0; i < other.entries.GetSize(); ++i)
            entries.Append(other.entries[i]);
    }
    return *this;
}

void PercussionMap::Load(int16_t mapId) {
    id = mapId;
    // Emptied first, since LoadPercussionMapName leaves the name as it was when there is no
    // record.
    name = ScvUString();
    LoadPercussionMapName(mapId, name);
    entries.SetSize(0);
    PercussionNoteInfo entry;
    // Reads up to the first missing entry; entries past a gap are not reached.
    for (int k = 0; LoadPercussionEntry(mapId, k, entry); ++k)
        if (!AddEntry(entry))
            break;
}

void PercussionMap::Save(int16_t mapId) const {
    DeleteOtherRecords(kNameTag, uint16_t(mapId));
    SavePercussionMapName(mapId, name);
    // Old entries go first, or a shorter list would keep their tail: with 10 stored and 6 to save,
    // entries 6 to 9 would live on.
    DeletePercussionEntries(mapId);
    for (int k = 0; k < entries.GetSize() && k < kIndexRefused; ++k)
        SavePercussionEntry(mapId, k, entries[k]);
}

bool PercussionMap::AddEntry(const PercussionNoteInfo& entry) {
    PercussionNoteInfo copy = entry;
    copy.spare = 0;
    return entries.Append(copy) >= 0;
}

bool PercussionMap::GetEntry(int index, PercussionNoteInfo& out) const {
    if (index < 0 || index >= entries.GetSize())
        return false;
    out = entries[index];
    return true;
}

// The first entry of the type wins; out is left alone when there is none.
bool PercussionMap::FindEntryByType(uint16_t noteType, PercussionNoteInfo& out) const {
    for (int i = 0; i < entries.GetSize(); ++i)
        if (entries[i].noteType == noteType) {
            out = entries[i];
            return true;
        }
    return false;
}

// Order counts: the same entries in another sequence are unequal.
bool PercussionMap::operator==(const PercussionMap& other) const {
    if (entries.GetSize() != other.entries.GetSize())
        return false;
    for (int i = 0; i < entries.GetSize(); ++i)
        if (!(entries[i] == other.entries[i]))
            return false;
    return true;
}

bool LoadPercussionMapName(int16_t id, ScvUString& out) {
    if (!OtherInciExists(kNameTag, uint16_t(id), 0))
        return false;
    LoadOtherScvUString(kNameTag, uint16_t(id), 0, out);
    return true;
}

bool SavePercussionMapName(int16_t id, const ScvUString& name) {
    return SaveOtherUString(kNameTag, uint16_t(id), 0, name) >= 0;
}

bool PercussionMapExists(int16_t id) {
    return OtherInciExists(kNameTag, uint16_t(id), 0);
}

int16_t GetNewPercussionMapId() {
    // Gaps are filled first: with maps 1, 2 and 4 the result is 3.
    for (int16_t id = 1; id < kLastMapId; ++id)
        if (!PercussionMapExists(id))
            return id;
    return kLastMapId;
}

bool GetNextPercussionMapId(int16_t& id) {
    // The search starts at the given id, so 0 finds the first map; with maps 1 and 4, id 1 becomes
    // 4. On false the id is unchanged.
    eOtherKey key(kNameTag, uint16_t(id), int16_t(GetCurrentPartId()), kInciToEnd);
    while (NextOtherInci(key, kNameTag) && key.tag == kNameTag)
        if (key.cmper > id) {
            id = key.cmper;
            return true;
        }
    return false;
}

bool LoadPercussionEntry(int16_t id, int index, PercussionNoteInfo& out, int16_t* count) {
    out = PercussionNoteInfo{};
    if (index < 0 || index >= kIndexRefused / kIncisPerEntry)
        return false;
    if (count && *count != kUnlimited && index >= *count)
        return false;
    // A buffer of its own keeps out zeroed when only the first incident can be read.
    uint8_t bytes[kStoredEntryBytes] = {};
    const auto first = int16_t(index * kIncisPerEntry);
    if (!LoadOtherInci(kEntryTag, uint16_t(id), first, bytes) ||
        !LoadOtherInci(kEntryTag, uint16_t(id), int16_t(first + 1), bytes + kStoredEntryBytes / 2))
        return false;
    std::memcpy(static_cast<void*>(&out), bytes, kPercussionNoteInfoStoredBytes);
    out.spare = 0;
    if (count)
        *count = int16_t(CountOtherIncis(kEntryTag, uint16_t(id)) / kIncisPerEntry);
    return true;
}

bool SavePercussionEntry(int16_t id, int index, const PercussionNoteInfo& entry) {
    if (index < 0 || (index & kIndexRefused) || index >= kIndexRefused / kIncisPerEntry)
        return false;
    uint8_t bytes[kStoredEntryBytes] = {};
    std::memcpy(bytes, &entry, kPercussionNoteInfoStoredBytes);
    return SaveOtherIncis(kEntryTag, uint16_t(id), int16_t(index * kIncisPerEntry), kIncisPerEntry, bytes);
}

int AppendPercussionEntry(int16_t id, const PercussionNoteInfo& entry) {
    uint8_t bytes[kStoredEntryBytes] = {};
    std::memcpy(bytes, &entry, kPercussionNoteInfoStoredBytes);
    const int first = AppendOtherIncis(kEntryTag, uint16_t(id), kIncisPerEntry, bytes);
    // first is an incident number: 8 means that the new entry is number 4.
    return first < 0 ? -1 : first / kIncisPerEntry;
}

bool DeletePercussionEntries(int16_t id) {
    DeleteOtherRecords(kEntryTag, uint16_t(id));
    return true;
}

bool PercussionMapHasEntries(int16_t id) {
    return OtherInciExists(kEntryTag, uint16_t(id), 0);
}

DrumStaffRec LoadDrumStaffRec(bool style, int16_t cmper) {
    DrumStaffRec record;
    // A missing record reads as map 0, which is no map, as ids start at 1.
    if (!LoadOtherInci(DrumStaffTag(style), uint16_t(cmper), 0, &record))
        record = DrumStaffRec{};
    return record;
}

DrumStaffRec LoadDrumStaffRecOf(const StaffRecordRef& reference) {
    DrumStaffRec record;
    if (reference.tag == 0 || !LoadOtherInci(reference.tag, uint16_t(reference.cmper), 0, &record))
        record = DrumStaffRec{};
    return record;
}

bool SaveDrumStaffRec(bool style, int16_t cmper, const DrumStaffRec& record) {
    return SaveOtherInci(DrumStaffTag(style), uint16_t(cmper), 0, &record);
}

int16_t GetDrumStaffMapId(bool style, int16_t cmper) {
    return LoadDrumStaffRec(style, cmper).mapId;
}

void DeletePercussionMap(int16_t id) {
    DeleteOtherRecords(kNameTag, uint16_t(id));
    DeletePercussionEntries(id);
    PercussionMapMidiLink link;
    // The link must be read before it is deleted below, as the reference to the MIDI map record is
    // taken from it.
    if (LoadOtherInci(kLinkTag, uint16_t(id), 0, &link) && link.reference != 0)
        DeleteOtherRecords(kMidiRefTag, uint16_t(link.reference));
    DeleteOtherRecords(kLinkTag, uint16_t(id));
}

// from and to must differ, as the last step deletes from.
void MovePercussionMap(int16_t from, int16_t to) {
    PercussionMap map;
    map.Load(from);
    map.Save(to);
    DeleteOtherRecords(kLinkTag, uint16_t(to));
    PercussionMapMidiLink link;
    if (LoadOtherInci(kLinkTag, uint16_t(from), 0, &link)) {
        SaveOtherInci(kLinkTag, uint16_t(to), 0, &link);
        // The old link goes before DeletePercussionMap(from) runs; otherwise that call would
        // follow it and delete the MIDI map record that the moved link now refers to.
        DeleteOtherRecords(kLinkTag, uint16_t(from));
    }
    ReplaceDrumStaffMapRefs(from, to);
    DeletePercussionMap(from);
}

void DeletePercussionMapAndShift(int16_t id) {
    DeletePercussionMap(id);
    ClearDrumStaffMapRefs(id);
    // Goes upward, so that each map lands on a number just vacated: when 2 of maps 1 to 5 is
    // deleted, 3 becomes 2, 4 becomes 3 and 5 becomes 4. The loop ends at the first missing
    // number, and k > id ends it when k wraps past 32767.
    for (int16_t k = int16_t(id + 1); k > id && PercussionMapExists(k); ++k)
        MovePercussionMap(k, int16_t(k - 1));
}

bool ReplaceDrumStaffMapRefs(int16_t from, int16_t to) {
    return ForEachDrumStaffRec([&](int16_t& mapId) {
        if (mapId != from)
            return false;
        mapId = to;
        return true;
    });
}

bool ClearDrumStaffMapRefs(int16_t id) {
    return ReplaceDrumStaffMapRefs(id, 0);
}

bool IsPercussionMapUsed(int16_t id) {
    bool used = false;
    // Answering false keeps the walk from saving any record.
    ForEachDrumStaffRec([&](int16_t& mapId) {
        used = used || mapId == id;
        return false;
    });
    return used;
}
