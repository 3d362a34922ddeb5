#pragma once
// The Simple Entry state a document keeps so that undo and redo put the user back where he was: the selection, the
// current staff-measure, the previous selection, the caret and the current layer, as four 12-byte incidents under
// cmper 0 (the state before the next edit) or cmper 1 (the state after the last edit).

#include <cstdint>

#pragma pack(push, 1)
struct SimpleEntryStateRecord {
    static constexpr uint16_t kBeforeEdit = 0, kAfterEdit = 1;
    static constexpr int16_t kIncidents = 4;
    static constexpr int16_t kNotSet = -1;
    // The caret's line on the middle of the staff when no caret was stored.
    static constexpr int16_t kDefaultCaretLine = 4;

    // Incident 0: the selection (bit i note i, bit 31 the whole entry) and its staff-measure.
    int32_t entry = 0;
    uint32_t bits = 0;
    int16_t staff = kNotSet;
    int16_t measure = kNotSet;
    // Incident 1: the previous selection.
    int32_t previousEntry = 0;
    uint32_t previousBits = 0;
    int16_t previousStaff = kNotSet;
    int16_t previousMeasure = kNotSet;
    // Incident 2: the caret's position and the selected entry's end (MDUR), the caret's staff-measure.
    int32_t caretPosition = 0;
    int32_t endPosition = 0;
    int16_t caretStaff = kNotSet;
    int16_t caretMeasure = kNotSet;
    // Incident 3: whether the caret was used, the current layer (0-3), the caret's line in staff steps.
    int16_t caretUsed = 0;
    int16_t layer = 0;
    int16_t caretLine = kDefaultCaretLine;
    int16_t reserved = 0;
    uint32_t reserved2 = 0;

    // Every field to its not-set value.
    void Reset() { *this = SimpleEntryStateRecord(); }
    // Whether all four incidents of the cmper were there (the record is reset first).
    bool Load(uint16_t cmper);
    bool Save(uint16_t cmper) const;
    // Whether a state was ever stored in it.
    bool IsSet() const { return staff != kNotSet; }
};
#pragma pack(pop)
static_assert(sizeof(SimpleEntryStateRecord) == 48);

// The current selection, previous selection, layer and (with the caret option on) the caret, into the record.
void StoreSimpleEntryState(SimpleEntryStateRecord& record);
// Selection, previous selection, caret and layer taken from the record; a record never stored restores nothing.
void ApplySimpleEntryStateRecord(const SimpleEntryStateRecord& record);
