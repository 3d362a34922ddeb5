/*
 * Stores percussion maps as document records and keeps the drum-staff records that refer to them.
 * A map is spread over a name record, two incidents per note entry and an optional MIDI link, all
 * under the map's id; the name record alone decides whether the id counts as existing.
 * PercussionMap gathers name and entries in memory through Load and writes them back through Save,
 * while the link is handled only where a map is moved or deleted. Changes of reference pass
 * through one walk over the records of staves and staff styles.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <cstring>
#include <functional>

namespace {

constexpr int16_t kPercNameTag = OtherTag::PercussionMapName;
constexpr int16_t kPercEntryTag = OtherTag::PercussionNote;
constexpr int16_t kPercLinkTag = OtherTag::PercussionMapMidiLink;
constexpr int16_t kPercMidiRefTag = OtherTag::PercussionMidiMap;
constexpr int kPercIncisPerEntry = 2;
// Two incidents of 12 bytes each.
constexpr int kPercStoredEntryBytes = 24;
// As a count passed to LoadPercussionEntry, this means the number of entries is not yet known.
constexpr int16_t kPercUnlimited = 0x7FFF;
// Halved, this bounds the entry index: the highest, 16383, uses incidents 32766 and 32767, the
// last that fit an int16_t.
constexpr int kPercIndexRefused = 0x8000;
constexpr int16_t kPercLastMapId = int16_t(0x7FFF);

int16_t DrumStaffTag(bool style) {
    return style ? OtherTag::DrumStaffStyle : OtherTag::DrumStaff;
}

// The 12-byte MIDI link of a map: its MIDI-map reference, then zeros.
struct PercussionMapMidiLink {
    int16_t reference = 0;
    int16_t words[5] = {};
};
// The whole struct is loaded and saved by address, so its size must match the stored incident.
static_assert(sizeof(PercussionMapMidiLink) == 12);

// Every drum-staff record of staves, then of staff styles, in cmper order; the visit says whether it changed the
// map id (the record is then saved).
bool ForEachDrumStaffRec(const std::function<bool(int16_t&)>& visit) {
    bool changed = false;
    for (const bool style : {false, true}) {
        const int16_t tag = DrumStaffTag(style);
        eOtherKey key;
        while (NextOtherInci(key, tag) && key.tag == tag) {
            // A record may have several incidents; the map id is in the first, so each record is
            // visited once.
            if (key.inci != 0)
                continue;
            DrumStaffRec record;
            if (!LoadOtherInci(tag, uint16_t(key.cmper), 0, &record))
                continue;
            // A visit that always answers false makes this a read-only walk, as in
            // IsPercussionMapUsed.
            if (visit(record.mapId)) {
                SaveOtherInci(tag, uint16_t(key.cmper), 0, &record);
                changed = true;
            }
        }
    }
    return changed;
}

} // namespace

// A comparison of raw bytes, limited to the stored part. AddEntry and LoadPercussionEntry both
// zero the spare field, so leftovers in it cannot set two such entries apart.
bool PercussionNoteInfo::operator==(const PercussionNoteInfo& other) const {
    return std::memcmp(this, &other, kPercussionNoteInfoStoredBytes) == 0;
}

PercussionMap::PercussionMap(const PercussionMap& other) : id(other.id), name(other.name) {
    for (int i = 0; i < other.entries.GetSize(); ++i)
        entries.Append(other.entries[i]);
}

PercussionMap& PercussionMap::operator=(const PercussionMap& other) {
    // Without this test, assigning a map to itself would empty the entries before they are copied.
    if (this != &other) {
        id = other.id;
        name = other.name;
        entries.SetSize(0);
        for (int i = 0; i < other.entries.GetSize(); ++i)
            entries.Append(other.entries[i]);
    }
    return *this;
}

// The name is cleared first because LoadPercussionMapName leaves its argument alone when there is
// no record; otherwise a reused object would keep its former name. Entries are read from index 0
// up to the first missing one, so a gap ends the map.
void PercussionMap::Load(int16_t mapId) {
    id = mapId;
    name = ScvUString();
    LoadPercussionMapName(mapId, name);
    entries.SetSize(0);
    PercussionNoteInfo entry;
    for (int k = 0; LoadPercussionEntry(mapId, k, entry); ++k)
        if (!AddEntry(entry))
            break;
}

// The old records are removed before writing, so that a shorter map leaves no entries of a longer
// predecessor behind. The id written is the argument, not the object's own id field, and MIDI
// links are not touched.
void PercussionMap::Save(int16_t mapId) const {
    DeleteOtherRecords(kPercNameTag, uint16_t(mapId));
    SavePercussionMapName(mapId, name);
    DeletePercussionEntries(mapId);
    for (int k = 0; k < entries.GetSize() && k < kPercIndexRefused; ++k)
        SavePercussionEntry(mapId, k, entries[k]);
}

// The earlier entry of an equal pair keeps its type and the later one is changed in place. Entries
// lying between the two are compared with the changed type when the outer loop reaches them.
void PercussionMap::MakeTypesUnique() {
    for (int i = 0; i < entries.GetSize(); ++i) {
        const uint16_t type = entries[i].noteType;
        for (int j = i + 1; j < entries.GetSize(); ++j)
            if (entries[j].noteType == type)
                NextPercNoteTypeVariant(entries[j].noteType);
    }
}

// The result is false when the array could not take the entry, which makes Load stop.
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

bool PercussionMap::FindEntryByType(uint16_t noteType, PercussionNoteInfo& out) const {
    for (int i = 0; i < entries.GetSize(); ++i)
        if (entries[i].noteType == noteType) {
            out = entries[i];
            return true;
        }
    return false;
}

// Entries are compared pairwise by index, so the same notes in another order make a different map.
// Name and id do not count.
bool PercussionMap::operator==(const PercussionMap& other) const {
    if (entries.GetSize() != other.entries.GetSize())
        return false;
    for (int i = 0; i < entries.GetSize(); ++i)
        if (!(entries[i] == other.entries[i]))
            return false;
    return true;
}

// When this answers false, the output is unchanged.
bool LoadPercussionMapName(int16_t id, ScvUString& out) {
    if (!OtherInciExists(kPercNameTag, uint16_t(id), 0))
        return false;
    LoadOtherScvUString(kPercNameTag, uint16_t(id), 0, out);
    return true;
}

bool SavePercussionMapName(int16_t id, const ScvUString& name) {
    return SaveOtherUString(kPercNameTag, uint16_t(id), 0, name) >= 0;
}

// Unlike LoadPercussionMapName, this clears the output even when it fails.
bool LoadPercussionMapName8(int16_t id, ScvString& out) {
    out = ScvString();
    if (!OtherInciExists(kPercNameTag, uint16_t(id), 0))
        return false;
    return LoadOtherScvString(kPercNameTag, uint16_t(id), 0, out) >= 0;
}

bool SavePercussionMapName8(int16_t id, const ScvString& name) {
    return SaveOtherScvString(kPercNameTag, uint16_t(id), 0, name) >= 0;
}

bool PercussionMapExists(int16_t id) {
    return OtherInciExists(kPercNameTag, uint16_t(id), 0);
}

// Numbering starts at 1, which leaves 0 free to mean no map. Gaps are filled first: with 1, 2 and
// 4 in use the answer is 3. If all lower numbers are taken, 32767 is returned without a test.
// Nothing is reserved, so a name must be saved under the number before the next call can give
// another.
int16_t GetFreePercussionMapNumber() {
    for (int16_t id = 1; id < kPercLastMapId; ++id)
        if (!PercussionMapExists(id))
            return id;
    return kPercLastMapId;
}

// Start with 0 and pass each result back in. The key starts at the end of the given id's
// incidents, and the comparison passes over any that still belong to it. At the end, id keeps its
// last value.
bool GetNextPercussionMapId(int16_t& id) {
    eOtherKey key(kPercNameTag, uint16_t(id), int16_t(GetCurrentPartId()), kInciToEnd);
    while (NextOtherInci(key, kPercNameTag) && key.tag == kPercNameTag)
        if (key.cmper > id) {
            id = key.cmper;
            return true;
        }
    return false;
}

// The optional count serves as a cache for a caller reading in a loop: an index at or beyond it
// fails without touching the store, and each successful read refreshes it. Start it at 32767 for
// unknown. The output is reset first, so a failed call leaves a default entry.
bool LoadPercussionEntry(int16_t id, int index, PercussionNoteInfo& out, int16_t* count) {
    out = PercussionNoteInfo{};
    if (index < 0 || index >= kPercIndexRefused / kPercIncisPerEntry)
        return false;
    if (count && *count != kPercUnlimited && index >= *count)
        return false;
    uint8_t bytes[kPercStoredEntryBytes] = {};
    const auto first = int16_t(index * kPercIncisPerEntry);
    // Both halves must be present; an entry with only its first incident counts as missing.
    if (!LoadOtherInci(kPercEntryTag, uint16_t(id), first, bytes) ||
        !LoadOtherInci(kPercEntryTag, uint16_t(id), int16_t(first + 1), bytes + kPercStoredEntryBytes / 2))
        return false;
    std::memcpy(static_cast<void*>(&out), bytes, kPercussionNoteInfoStoredBytes);
    out.spare = 0;
    if (count)
        *count = int16_t(CountOtherIncis(kPercEntryTag, uint16_t(id)) / kPercIncisPerEntry);
    return true;
}

namespace {

// Steps from an incident of entry index (its second going forward, its first going back) to the neighbouring entry.
bool StepPercussionEntry(int16_t& id, int& index, int16_t startIncident, bool forward) {
    eOtherKey key(kPercEntryTag, uint16_t(id), static_cast<int16_t>(GetCurrentPartId()), startIncident);
    if (!(forward ? NextOtherInci(key, kPercEntryTag) : PreviousOtherInci(key, kPercEntryTag)))
        return false;
    id = static_cast<int16_t>(key.cmper);
    index = key.inci / kPercIncisPerEntry;
    return true;
}

} // namespace

bool NextPercussionEntry(int16_t& id, int& index) {
    return StepPercussionEntry(id, index, int16_t(index * kPercIncisPerEntry + 1), true);
}

bool PreviousPercussionEntry(int16_t& id, int& index) {
    return StepPercussionEntry(id, index, int16_t(index * kPercIncisPerEntry), false);
}

bool SavePercussionEntry(int16_t id, int index, const PercussionNoteInfo& entry) {
    if (index < 0 || (index & kPercIndexRefused) || index >= kPercIndexRefused / kPercIncisPerEntry)
        return false;
    // The buffer is zeroed so that bytes beyond the stored part of the entry are written as zeros.
    uint8_t bytes[kPercStoredEntryBytes] = {};
    std::memcpy(bytes, &entry, kPercussionNoteInfoStoredBytes);
    return SaveOtherIncis(kPercEntryTag, uint16_t(id), int16_t(index * kPercIncisPerEntry), kPercIncisPerEntry, bytes);
}

// The store answers with the first incident used, which is halved to an entry index: 8 gives 4. A
// failure gives -1.
int AppendPercussionEntry(int16_t id, const PercussionNoteInfo& entry) {
    uint8_t bytes[kPercStoredEntryBytes] = {};
    std::memcpy(bytes, &entry, kPercussionNoteInfoStoredBytes);
    const int first = AppendOtherIncis(kPercEntryTag, uint16_t(id), kPercIncisPerEntry, bytes);
    return first < 0 ? -1 : first / kPercIncisPerEntry;
}

bool DeletePercussionEntries(int16_t id) {
    DeleteOtherRecords(kPercEntryTag, uint16_t(id));
    return true;
}

// Entries start at incident 0, so testing that one is enough.
bool PercussionMapHasEntries(int16_t id) {
    return OtherInciExists(kPercEntryTag, uint16_t(id), 0);
}

// A missing record reads as a default one, so callers cannot tell the two apart here;
// DrumStaffRecExists can.
DrumStaffRec LoadDrumStaffRec(bool style, int16_t cmper) {
    DrumStaffRec record;
    if (!LoadOtherInci(DrumStaffTag(style), uint16_t(cmper), 0, &record))
        record = DrumStaffRec{};
    return record;
}

// Tag 0 means that the reference names no record.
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

// The link is read before it is deleted, because it holds the number of the reference record that
// must go with it. Reference 0 has no such record. Drum-staff records are not changed, so callers
// replace or clear those references themselves.
void DeletePercussionMap(int16_t id) {
    DeleteOtherRecords(kPercNameTag, uint16_t(id));
    DeletePercussionEntries(id);
    PercussionMapMidiLink link;
    if (LoadOtherInci(kPercLinkTag, uint16_t(id), 0, &link) && link.reference != 0)
        DeleteOtherRecords(kPercMidiRefTag, uint16_t(link.reference));
    DeleteOtherRecords(kPercLinkTag, uint16_t(id));
}

// The two ids must differ, since the last step deletes the source. Whatever name, entries and link
// the target had are replaced.
void MovePercussionMap(int16_t from, int16_t to) {
    PercussionMap map;
    map.Load(from);
    map.Save(to);
    DeleteOtherRecords(kPercLinkTag, uint16_t(to));
    PercussionMapMidiLink link;
    if (LoadOtherInci(kPercLinkTag, uint16_t(from), 0, &link)) {
        SaveOtherInci(kPercLinkTag, uint16_t(to), 0, &link);
        // The source's link has to go before DeletePercussionMap runs; that call would otherwise
        // follow it and delete the reference record now used by the target.
        DeleteOtherRecords(kPercLinkTag, uint16_t(from));
    }
    ReplaceDrumStaffMapRefs(from, to);
    DeletePercussionMap(from);
}

void DeletePercussionMapAndShift(int16_t id) {
    DeletePercussionMap(id);
    // Clearing must come before the shift. Afterwards the next map carries this id, and its staves
    // would be cleared as well.
    ClearDrumStaffMapRefs(id);
    // Maps move down one by one until the first unused number: deleting 2 from 1, 2, 3, 4, 6 turns
    // 3 into 2 and 4 into 3, while 6 stays. The test k > id ends the loop if k wraps round to a
    // negative number after 32767.
    for (int16_t k = int16_t(id + 1); k > id && PercussionMapExists(k); ++k)
        MovePercussionMap(k, int16_t(k - 1));
}

// True only if at least one record named the old id.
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

// The walk cannot be cut short, so a match is remembered while the remaining records are passed
// over.
bool IsPercussionMapUsed(int16_t id) {
    bool used = false;
    ForEachDrumStaffRec([&](int16_t& mapId) {
        used = used || mapId == id;
        return false;
    });
    return used;
}
