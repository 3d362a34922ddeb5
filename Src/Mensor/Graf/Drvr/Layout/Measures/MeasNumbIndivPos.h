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
        Find(staff, measure, regionNumber, kind);
    }
    // Record index of (staff, measure); true when all three incidents were read.
    bool LoadAt(int16_t staff, int16_t measure, int16_t index);
    // The index of the record for the region and kind, loaded; -1 with the record cleared when there is none.
    int16_t Find(int16_t staff, int16_t measure, int16_t regionNumber, int kind);
    // Appends the record to (staff, measure); false when it could not be written.
    bool Append(int16_t staff, int16_t measure) const;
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
