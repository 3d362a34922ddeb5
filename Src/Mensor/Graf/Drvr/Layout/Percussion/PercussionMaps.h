#pragma once
// Percussion maps (shown as percussion layouts): for each percussion note type the staff position of its notes
// and their noteheads by duration. Maps are numbered from 1 and live in the current part's Others records; a map
// exists exactly when its name record exists. Staves and staff styles refer to a map through their drum-staff
// record.

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

struct StaffRecordRef;

#pragma pack(push, 1)
struct PercussionNoteInfo {
    uint16_t noteType = 0;
    int16_t staffPosition = 0;
    // Notehead code points by notated duration: below 2048 MDUR, below 4096, below 8192, from 8192 on.
    uint32_t noteheads[4] = {};
    // In memory only: never stored, never compared.
    int16_t spare = 0;

    // The first ten 16-bit words.
    bool operator==(const PercussionNoteInfo& other) const;
};
#pragma pack(pop)
inline constexpr int kPercussionNoteInfoStoredBytes = 20;
static_assert(sizeof(PercussionNoteInfo) == kPercussionNoteInfoStoredBytes + 2);

// An entry of the oldest library form: a MIDI key instead of a note type, and two noteheads (8-bit characters of the
// music font): one for short notes, one for the rest.
struct OldestPercussionEntry {
    int16_t midiKey = 0;
    int16_t staffPosition = 0;
    uint16_t shortNotehead = 0;
    uint16_t otherNotehead = 0;
};

class PercussionMap {
public:
    PercussionMap() = default;
    PercussionMap(const PercussionMap& other);
    PercussionMap& operator=(const PercussionMap& other);

    // The map of that id; an empty name and no entries when it does not exist.
    void Load(int16_t id);
    void Save(int16_t id) const;
    // The same with the name as 8-bit text of the system code page and each entry as one 12-byte incident; the
    // entries are written only while the older entry layout is the one in force.
    void SaveOldLayout(int16_t id) const;
    bool AddEntry(const PercussionNoteInfo& entry);
    bool GetEntry(int index, PercussionNoteInfo& out) const;
    bool FindEntryByType(uint16_t noteType, PercussionNoteInfo& out) const;
    int GetEntryCount() const { return entries.GetSize(); }
    void ClearEntries() { entries.SetSize(0); }
    const ScvUString& GetName() const { return name; }
    void SetName(const ScvUString& text) { name = text; }
    int16_t GetId() const { return id; }
    void SetId(int16_t value) { id = value; }
    // Each later entry of an earlier entry's note type is moved to its next variant (a last variant stays), so that
    // further duplicates climb one variant a pass.
    void MakeTypesUnique();
    // Adds an entry of the oldest form: its note type that of the key in the default MIDI map (0xFFF past key 127),
    // moved to a further variant (or a fallback type counted down from 0xFFE) while the map has another entry of
    // that type; an equal entry already there is not added. The note type it took.
    uint16_t AddOldEntry(const OldestPercussionEntry& old);
    // The entry lists are equal; names take no part.
    bool operator==(const PercussionMap& other) const;

private:
    int16_t id = 0;
    ScvUString name;
    SCVLIST<PercussionNoteInfo> entries;
};

bool LoadPercussionMapName(int16_t id, ScvUString& out);
bool SavePercussionMapName(int16_t id, const ScvUString& name);
// The same record as 8-bit text, as documents from before Unicode names keep it.
bool LoadPercussionMapName8(int16_t id, ScvString& out);
bool SavePercussionMapName8(int16_t id, const ScvString& name);
bool PercussionMapExists(int16_t id);
// The lowest id from 1 without a name record.
int16_t GetFreePercussionMapNumber();
// The next existing id above the given one; false at the end.
bool GetNextPercussionMapId(int16_t& id);

// Entry number index of a map (incidents 2 index and 2 index + 1); zeroed and false when it is missing. count,
// when given and not 0x7FFF, limits the read and receives the map's entry count.
bool LoadPercussionEntry(int16_t id, int index, PercussionNoteInfo& out, int16_t* count = nullptr);
// Nothing for an index with bit 15 set.
bool SavePercussionEntry(int16_t id, int index, const PercussionNoteInfo& entry);
// The index of the new entry.
int AppendPercussionEntry(int16_t id, const PercussionNoteInfo& entry);
bool DeletePercussionEntries(int16_t id);
bool PercussionMapHasEntries(int16_t id);
// The entry after (before) entry index of map id, over every map's entries in (id, index) order; false past the
// last (before the first).
bool NextPercussionEntry(int16_t& id, int& index);
bool PreviousPercussionEntry(int16_t& id, int& index);

// The drum-staff record (12 bytes: the map id, then zeros) of a staff (tag DrumStaff) or a staff style (tag
// DrumStaffStyle, chosen by the style flag).
struct DrumStaffRec {
    int16_t mapId = 0;
    int16_t words[5] = {};
};
static_assert(sizeof(DrumStaffRec) == 12);
DrumStaffRec LoadDrumStaffRec(bool style, int16_t cmper);
DrumStaffRec LoadDrumStaffRecOf(const StaffRecordRef& reference);
bool SaveDrumStaffRec(bool style, int16_t cmper, const DrumStaffRec& record);
int16_t GetDrumStaffMapId(bool style, int16_t cmper);

// Deletes the name, the entries and the MIDI link (with its reference record) of a map.
void DeletePercussionMap(int16_t id);
// Saves the map of one id under another, moves its MIDI link and its staves' references, deletes the old id.
void MovePercussionMap(int16_t from, int16_t to);
// Deletes a map and moves every later map one id down. References to the deleted map are cleared first, so that
// none comes to name the map moved into its place.
void DeletePercussionMapAndShift(int16_t id);
bool ReplaceDrumStaffMapRefs(int16_t from, int16_t to);
bool ClearDrumStaffMapRefs(int16_t id);
bool IsPercussionMapUsed(int16_t id);
