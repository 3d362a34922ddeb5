/*
 * Stores and finds small records that hang on a music entry, each addressed by a tag, the entry
 * number and an index (inci), and also keeps enclosure definitions under numbers of their own. The
 * find functions go through FindByFirstField, which walks the incis from 0 and hands back the one
 * that matched; the caller passes that inci to the matching save. When nothing matches, a create
 * call with kAppendInci adds a record. Find, save and create of one family must agree on size and
 * version, so each family sets its own.
 */
#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstring>

namespace pdk {
namespace {

// Per-note records: hosts older than the transition generation keep them all under one tag and layout.
constexpr uint32_t kOlderNoteRecordTag = FourCC('e', 'd', 'C', 'N');
constexpr uint32_t kNoteRecordVersion = 0x05000000;
constexpr int16_t kMostNoteRecords = 1000;

uint32_t NoteTag(uint32_t tag) {
    return kTargetGeneration < 2001 ? kOlderNoteRecordTag : tag;
}
uint32_t NoteVersion() {
    return kTargetGeneration < 2001 ? kLibraryVersion : kNoteRecordVersion;
}
constexpr int32_t kNoteRecord20Bytes = 20;
constexpr int32_t kNoteRecord30Bytes = 30;
// Sizes the stack buffer in FindByFirstField, so it must stay at least as large as the largest
// size passed there.
constexpr int32_t kWidestNoteRecord = kNoteRecord30Bytes;
constexpr uint32_t kNoteRecord20Version = 0x07000000;
constexpr int16_t kMostNoteRecords30 = 20;

// The first of the entry's records (up to `most`) whose first field is the value; its inci comes back.
bool FindByFirstField(uint32_t tag, int32_t entry, int16_t value, void* buffer, int16_t& index, int32_t size,
                      int16_t most, uint32_t version) {
    // The walk ends at the first inci that fails to load, so a record behind a gap is not found.
    // buffer and index are written only on a match.
    for (int16_t inci = 0; inci < most; ++inci) {
        int16_t record[kWidestNoteRecord / 2] = {};
        if (!LoadEntryDetail(tag, entry, inci, record, size, version))
            return false;
        if (record[0] == value) {
            if (buffer)
                std::memcpy(buffer, record, static_cast<size_t>(size));
            index = inci;
            return true;
        }
    }
    return false;
}

} // namespace

bool FindNoteRecord(int32_t entry, int16_t noteId, void* buffer, int16_t& index, uint32_t tag) {
    return FindByFirstField(NoteTag(tag), entry, noteId, buffer, index, kNoteRecordBytes, kMostNoteRecords,
                            NoteVersion());
}

// The tag goes through as given here, without NoteTag, and so it does in the matching save and
// create.
bool FindNoteRecord20(int32_t entry, int16_t first, void* buffer, int16_t& index, uint32_t tag) {
    return FindByFirstField(tag, entry, first, buffer, index, kNoteRecord20Bytes, kMostNoteRecords,
                            kNoteRecord20Version);
}

bool SaveNoteRecord20(int32_t entry, int16_t inci, const void* buffer, uint32_t tag) {
    return SaveEntryDetail(tag, entry, inci, buffer, kNoteRecord20Bytes, kNoteRecord20Version);
}

bool CreateNoteRecord20(int32_t entry, int16_t& inci, const void* buffer, uint32_t tag) {
    return CreateEntryDetail(tag, entry, inci, buffer, kNoteRecord20Bytes, kNoteRecord20Version);
}

bool FindNoteRecord30(int32_t entry, int16_t first, void* buffer, int16_t& index, uint32_t tag) {
    return FindByFirstField(tag, entry, first, buffer, index, kNoteRecord30Bytes, kMostNoteRecords30, kLibraryVersion);
}

bool SaveNoteRecord30(int32_t entry, int16_t inci, const void* buffer, uint32_t tag) {
    return SaveEntryDetail(tag, entry, inci, buffer, kNoteRecord30Bytes);
}

void DeleteNoteRecords(int32_t entry, uint32_t tag) {
    // Inci 0 is deleted until a delete fails, which relies on the remaining records moving down
    // after each one.
    while (DeleteEntryDetail(NoteTag(tag), entry, 0, NoteVersion())) {
    }
}

bool SaveNoteRecord(int32_t entry, int16_t inci, const void* buffer, uint32_t tag) {
    return SaveEntryDetail(NoteTag(tag), entry, inci, buffer, kNoteRecordBytes, NoteVersion());
}

bool CreateNoteRecord(int32_t entry, int16_t& inci, const void* buffer, uint32_t tag) {
    return CreateEntryDetail(NoteTag(tag), entry, inci, buffer, kNoteRecordBytes, NoteVersion());
}

bool SetNoteheadMods(EXENTRY& entry, int16_t note, int16_t value) {
    if (note < 0 || note >= kExEntryNotes)
        return false;
    // Records are matched by the note's id, not by its slot in the entry, so they still fit when
    // notes change places.
    const int16_t id = entry.notes[note].noteId;
    int16_t record[kNoteRecordBytes / 2] = {};
    int16_t inci = 0;
    bool done;
    if (FindNoteRecord(entry.entryNumber, id, record, inci, kNoteheadModsTag)) {
        // Only this word changes; the others go back as they were loaded.
        record[1] = value;
        done = SaveNoteRecord(entry.entryNumber, inci, record, kNoteheadModsTag);
    } else {
        record[0] = id;
        record[1] = value;
        inci = kAppendInci;
        done = CreateNoteRecord(entry.entryNumber, inci, record, kNoteheadModsTag);
    }
    // The flag is set on the caller's copy of the entry; nothing here saves the entry.
    entry.flags |= kEntryHasNoteheadMods;
    return done;
}

bool AddArticulation(EXENTRY& entry, int16_t articulation, int16_t x, int16_t y) {
    const int16_t record[kNoteRecordBytes / 2] = {articulation, x, y, 0, 0};
    int16_t inci = kAppendInci;
    // Another call adds another record; no search for an existing one is made.
    const bool done = CreateEntryDetail(kArticulationDetailTag, entry.entryNumber, inci, record, kNoteRecordBytes);
    entry.flags |= kEntryHasArticulations;
    return done;
}

bool LoadEntryExpression(int32_t entry, int16_t inci, void* record) {
    return LoadEntryDetail(kEntryExpressionTag, entry, inci, record, RecordBytes::ED);
}

bool SaveEntryExpression(int32_t entry, int16_t inci, const void* record) {
    return SaveEntryDetail(kEntryExpressionTag, entry, inci, record, RecordBytes::ED);
}

bool AppendEntryDetail(int32_t entry, const void* record, int16_t* at) {
    int16_t inci = 0;
    uint8_t probe[RecordBytes::ED];
    // With incis 0 to 2 taken the walk stops at 3 and the new record goes there. The probe's
    // content is not used, only whether it loads.
    while (inci < kMostNoteRecords && LoadEntryExpression(entry, inci, probe))
        ++inci;
    if (at)
        *at = inci;
    return SaveEntryExpression(entry, inci, record);
}

bool LoadTuplet(int32_t entry, int16_t inci, void* record) {
    return LoadEntryDetail(kTupletTag, entry, inci, record, kTupletBytes);
}

bool SaveTuplet(int32_t entry, int16_t inci, const void* record) {
    return SaveEntryDetail(kTupletTag, entry, inci, record, kTupletBytes);
}

bool CreateTuplet(int32_t entry, int16_t& inci, const void* record) {
    return CreateEntryDetail(kTupletTag, entry, inci, record, kTupletBytes);
}

// The struct is loaded and saved as raw bytes, so its layout must stay that of the stored record.
bool LoadEnclosure(int16_t definition, Enclosure& enclosure) {
    return LoadOthers(kEnclosureTag, definition, 0, &enclosure, sizeof enclosure);
}

bool SaveEnclosure(int16_t definition, const Enclosure& enclosure) {
    return SaveOthers(kEnclosureTag, definition, 0, &enclosure, sizeof enclosure);
}

bool DeleteEnclosure(int16_t definition) {
    return DeleteOthers(kEnclosureTag, definition, 0);
}

} // namespace pdk
