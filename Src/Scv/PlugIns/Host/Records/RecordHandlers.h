#pragma once
// The dedicated handlers of the record calls: per code (or per numeric tag) one operation for each call, a null one
// refusing it. Their layouts follow the caller's layout version; they bound their copies by the sizes of those
// layouts, which a caller learns from a load without a buffer.

#include <cstdint>
#include <cstring>

// The key value that asks a create to choose the number.
inline constexpr int16_t kChooseKey = -1;

struct RecordCall {
    uint32_t code = 0;
    uint8_t* key = nullptr;
    void* buffer = nullptr;
    int32_t count = 0;           // the caller's byte count
    int32_t* countOut = nullptr; // load: where the record's size in the caller's layout goes
    uint32_t version = 0;

    int16_t K(int i) const {
        int16_t value;
        std::memcpy(&value, key + 2 * i, sizeof value);
        return value;
    }
    void SetK(int i, int16_t value) const { std::memcpy(key + 2 * i, &value, sizeof value); }
    int32_t Entry() const {
        int32_t value;
        std::memcpy(&value, key, sizeof value);
        return value;
    }
    void SetEntry(int32_t value) const { std::memcpy(key, &value, sizeof value); }
    void ReportSize(int32_t size) const {
        if (countOut)
            *countOut = size;
    }
    uint8_t* Bytes() const { return static_cast<uint8_t*>(buffer); }
    // Word n of the caller's buffer (bytes 2n and 2n + 1).
    int16_t W(int i) const {
        int16_t value;
        std::memcpy(&value, Bytes() + 2 * i, sizeof value);
        return value;
    }
    void SetW(int i, int16_t value) const { std::memcpy(Bytes() + 2 * i, &value, sizeof value); }
    // Whether the caller's count covers a layout of that size; without a buffer nothing is copied. A buffer shorter
    // than its layout is refused rather than written past.
    bool Holds(int32_t size) const { return !buffer || count >= size; }
};

using RecordOperation = bool (*)(RecordCall& call);

struct RecordHandler {
    RecordOperation load = nullptr;
    RecordOperation save = nullptr;
    RecordOperation create = nullptr;
    RecordOperation remove = nullptr;
    RecordOperation previous = nullptr;
    RecordOperation next = nullptr;
};

// The handler of a dedicated code, null when the code has none.
const RecordHandler* FindCodeHandler(uint32_t code);
// The handler of a numbered Others or Details tag, null when the tag has none.
const RecordHandler* FindOthersTagHandler(int16_t tag);
const RecordHandler* FindDetailsTagHandler(int16_t tag);

// The handlers of each group, consulted in turn (StructuralRecords.cpp, ExpressionRecords.cpp,
// SubsystemRecords.cpp).
const RecordHandler* FindStructuralHandler(uint32_t code);
const RecordHandler* FindExpressionHandler(uint32_t code);
const RecordHandler* FindSubsystemHandler(uint32_t code);
// Staff, staff system and instrument-use list records, and the playback settings by tag (StaffRecords.cpp).
const RecordHandler* FindStaffHandler(uint32_t code);
const RecordHandler* FindStaffTagHandler(int16_t tag);
// Text blocks, page texts, bookmarks, channels, key attributes and smart shapes (OtherRecords.cpp).
const RecordHandler* FindOtherRecordHandler(uint32_t code);
const RecordHandler* FindOtherRecordTagHandler(int16_t tag);
const RecordHandler* FindClefOctavesHandler(int16_t tag);
// Tuplets, performance data and MIDI expressions (AttachedRecords.cpp).
const RecordHandler* FindAttachedHandler(uint32_t code);
// Chord symbols by code and lyric syllable assignments by tag (LyricChordRecords.cpp).
const RecordHandler* FindLyricChordHandler(uint32_t code);
const RecordHandler* FindLyricTagHandler(int16_t tag);
// Measure-number regions and note-shape tables (NotationRecords.cpp).
const RecordHandler* FindNotationHandler(uint32_t code);
// Staff-style definitions and the clef definitions (StyleClefRecords.cpp).
const RecordHandler* FindStyleClefHandler(uint32_t code);
// The music-characters preference record (MusicCharacterPrefs.cpp).
const RecordHandler* FindPreferenceHandler(uint32_t code);
// Steps over records of two incidents per element at (k0 cmper, k1 element index) of an Others tag in the current
// part, element n being incidents 2n and 2n + 1.
bool StepPairedOthers(RecordCall& call, int16_t tag, bool forward);

// The entries of percussion maps (Others 313).
const RecordHandler* FindPercussionEntryHandler();
