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

} // namespace

bool FindNoteRecord(int32_t entry, int16_t noteId, void* buffer, int16_t& index, uint32_t tag) {
    for (int16_t inci = 0; inci < kMostNoteRecords; ++inci) {
        int16_t record[kNoteRecordBytes / 2] = {};
        if (!LoadEntryDetail(NoteTag(tag), entry, inci, record, kNoteRecordBytes, NoteVersion()))
            return false;
        if (record[0] == noteId) {
            if (buffer)
                std::memcpy(buffer, record, kNoteRecordBytes);
            index = inci;
            return true;
        }
    }
    return false;
}

void DeleteNoteRecords(int32_t entry, uint32_t tag) {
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
    const int16_t id = entry.notes[note].noteId;
    int16_t record[kNoteRecordBytes / 2] = {};
    int16_t inci = 0;
    bool done;
    if (FindNoteRecord(entry.entryNumber, id, record, inci, kNoteheadModsTag)) {
        record[1] = value;
        done = SaveNoteRecord(entry.entryNumber, inci, record, kNoteheadModsTag);
    } else {
        record[0] = id;
        record[1] = value;
        inci = kAppendInci;
        done = CreateNoteRecord(entry.entryNumber, inci, record, kNoteheadModsTag);
    }
    entry.flags |= kEntryHasNoteheadMods;
    return done;
}

bool AddArticulation(EXENTRY& entry, int16_t articulation, int16_t x, int16_t y) {
    const int16_t record[kNoteRecordBytes / 2] = {articulation, x, y, 0, 0};
    int16_t inci = kAppendInci;
    const bool done = CreateEntryDetail(kArticulationDetailTag, entry.entryNumber, inci, record, kNoteRecordBytes);
    entry.flags |= kEntryHasArticulations;
    return done;
}

bool LoadEntryExpression(int32_t entry, int16_t inci, void* record) {
    return LoadEntryDetail(kEntryExpressionTag, entry, inci, record, kNoteRecordBytes);
}

bool SaveEntryExpression(int32_t entry, int16_t inci, const void* record) {
    return SaveEntryDetail(kEntryExpressionTag, entry, inci, record, kNoteRecordBytes);
}

bool AppendEntryDetail(int32_t entry, const void* record, int16_t* at) {
    int16_t inci = 0;
    uint8_t probe[kNoteRecordBytes];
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
