#pragma once
// Adjustments of one region's measure number on one staff in one measure (Details MeasNumbPosition, cmper1 = staff,
// cmper2 = measure, three 10-byte incidents a record): moved, hidden, shown where the region shows none, or
// enclosed; identified by the region number and the number position (first or second) of the staff.

#include <cstdint>

#pragma pack(push, 2)
struct MeasNumbIndivPos {
    static constexpr uint16_t kHidden = 0x0001;
    static constexpr uint16_t kShown = 0x0002;
    static constexpr uint16_t kOwnEnclosure = 0x0004;
    static constexpr uint16_t kSecondPosition = 0x0008;

    MeasNumbIndivPos() = default;
    // The record of (staff, measure) for the region and position kind (0 first, 1 second), cleared when none.
    MeasNumbIndivPos(int16_t staff, int16_t measure, int16_t regionNumber, int kind) {
        Clear();
        Find(staff, measure, regionNumber, kind);
    }
    void Clear() { *this = MeasNumbIndivPos(); }
    // Record index of (staff, measure); true when all three incidents were read.
    bool LoadAt(int16_t staff, int16_t measure, int16_t index);
    // The index of the record for the region and kind, loaded; -1 with the record cleared when there is none.
    int16_t Find(int16_t staff, int16_t measure, int16_t regionNumber, int kind);
    // Appends the record to (staff, measure); false when it could not be written.
    bool Append(int16_t staff, int16_t measure) const;
    // Writes the record as the one of the region and kind, created when missing. In a linked part the part's view
    // changes and, unless keepPartMask, the offsets and the visibility bits that differ become the part's own.
    bool Save(int16_t staff, int16_t measure, int16_t regionNumber, int kind, bool keepPartMask, int scope);
    // Writes the record over record index of (staff, measure).
    bool SaveAt(int16_t staff, int16_t measure, int16_t index) const;
    // Removes record index of (staff, measure); the records after it move down.
    static bool DeleteAt(int16_t staff, int16_t measure, int16_t index);
    // Whether (staff, measure) has any record.
    static bool Any(int16_t staff, int16_t measure);
    // The record holds no offset and neither visibility bit.
    bool IsPlain() const {
        return xOffset == 0 && yOffset == 0 && secondXOffset == 0 && (flags & (kHidden | kShown)) == 0;
    }

    int16_t region = 0;
    int16_t xOffset = 0, yOffset = 0, secondXOffset = 0;
    uint16_t flags = 0;
    int16_t enclosure[6] = {};
    int16_t reserved[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(MeasNumbIndivPos) == 30, "an individual measure-number position is 30 bytes");

// The record of the region and kind removed; false when there is none. The measure loses its mark of individual
// positions with its last record.
bool DeleteMeasNumbIndivPos(int16_t staff, int16_t measure, int16_t regionNumber, int kind);
// Every record of (staff, measure) removed.
void DeleteMeasNumbIndivPositions(int16_t staff, int16_t measure);
// The records of one staff-measure taken to another, added after its own or in their place.
bool CopyMeasNumbIndivPositionsAppend(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure);
bool CopyMeasNumbIndivPositionsReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure);
bool MoveMeasNumbIndivPositionsAppend(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure);
bool MoveMeasNumbIndivPositionsReplace(int16_t staff, int16_t measure, int16_t toStaff, int16_t toMeasure);

// The next record of the document in key order (staff, measure, index), from staff = measure = index = 0.
bool NextMeasNumbIndivPos(int16_t& staff, int16_t& measure, int16_t& index, int16_t& regionNumber, int& kind);
// The next record of one staff-measure; the index starts at -1.
bool NextMeasNumbIndivPosInMeasure(int16_t staff, int16_t measure, int16_t& index, int16_t& regionNumber, int& kind);
// Whether any staff has a record in the measure.
bool MeasureHasIndivPositions(int16_t measure);
// Sets or clears the measure's mark of individual positions.
void MarkMeasureIndivPositions(int16_t measure, bool on);

// The current part's link state of the record's offsets and visibility bits against the score (the manager's
// states); 2 when the record does not exist.
int GetMeasNumbIndivPosLinkState(int16_t staff, int16_t measure, int16_t regionNumber, int kind);
// Hands the record's value and mask to the manager's part override reset, which keeps what is stored.
void ResetMeasNumbIndivPosOverrides(int scope, int16_t staff, int16_t measure, int16_t regionNumber, int kind,
                                    int kindScope);
