#pragma once
// The layout of one beamed group (its stem direction and beam line, limited in slope, kept clear of the middle
// line and snapped to the staff lines) and the drawing of its primary and secondary beams.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"

#include <cstdint>

// The document's beam flags.
namespace BeamOption {
inline constexpr int16_t RestsAreMembers = 0x20; // rests count for the extremes and contour and are not moved
inline constexpr int16_t NoStaffLineSnap = 0x80;
inline constexpr int16_t RestsInSecondaryBeams = 0x100;
} // namespace BeamOption

struct BeamLine {
    int32_t x = 0, y = 0;   // 1/64 MVPU, at the first entry's stem
    int16_t dx = 1, dy = 0; // MVPU, to the last entry's stem; dx never 0
    int16_t width = -1;     // thickness override (1/64 MVPU), -1: the document's

    // The line's y (1/64 MVPU) at x (1/64 MVPU).
    int32_t YAt(int32_t atX) const;
};

// A beam alteration: two incidents per pair of an entry's beam-alteration record (primary beams: pair 0 of the
// group's first entry; secondary beams: any pair, for the level of secondaryBeamMdur).
struct BeamAlt {
    int16_t startHorizAdjust = 0;
    int16_t startVertAdjust = 0;
    int16_t endHorizAdjust = 0;
    int16_t endVertAdjust = 0;
    int16_t secondaryBeamMdur = 0;
    int16_t mode = 0; // the beam style it was made for
    int16_t beamWidth = -1;
    int16_t reserved[3] = {};

    // Pair n; false (and the defaults) when its first incident is missing.
    bool Load(int16_t tag, int32_t entry, int16_t n);
    void Reset() { *this = BeamAlt(); }
    bool IsDefault(bool checkMode) const;
    // Moves the line's ends as the alteration says.
    void ApplyTo(BeamLine& line) const;
};
static_assert(sizeof(BeamAlt) == 20);

// Saves the alteration as pair n of the entry's record of the tag, its two incidents; n -1 appends it as a new pair.
bool SaveBeamAlteration(int16_t tag, int32_t entry, const BeamAlt& alteration, int16_t n);

// A beam extension (an entry-attached detail of the group's first entry, one per beam side): how far the first
// entry's beams reach left and the last entry's right (MVPU, at the measure's specified width), and which levels (by
// duration; kExtendsSecondary lets the secondary levels take the mask).
struct BeamExtensionRecord {
    int16_t leftAdjust = 0, rightAdjust = 0, unused[2] = {};
    uint16_t beams = 0;

    static constexpr uint16_t kPrimaryLevel = 0x200;
    static constexpr uint16_t kExtendsSecondary = 0x800;
    // Every secondary level's duration bit (sixteenths and shorter).
    static constexpr uint16_t kSecondaryLevels = 0x1FF;
};
static_assert(sizeof(BeamExtensionRecord) == 10);

// One entry of a group as the beams see it.
struct BeamMember {
    const TENTRY* entry = nullptr;
    EntryGraphics* g = nullptr;
};

struct BEAMINFO {
    uint8_t stemsUp = 0;
    int16_t beamCount = 0;
    int16_t first = 0, last = 0;
    BeamLine upper, lower;
    BeamAlt upperAlteration, lowerAlteration;
    uint8_t upperAltered = 0, lowerAltered = 0;

    // Lays out the members (in order) of a group; the contour rule of the document's beam style decides flat beams.
    void Layout(const BeamMember* members, int count, bool graceGroup, float ratio);
    const BeamLine& Line() const { return stemsUp ? upper : lower; }
};

// Whether the group starting at the entry takes a flat beam whatever its notes: the document's beam style, the
// staff's or the entry's own setting.
bool IsBeamForcedFlat(const TENTRY& entry);

// The stem that meets the beam of a side (the first stem for the upper line, the second for the lower): whether it is
// reversed, whether it stands at the entry's downward-stem offset, and its x (1/64 MVPU from the measure's origin).
bool IsBeamStemReversed(const TENTRY& entry, bool upperLine);
bool IsBeamStemAtDownOffset(const TENTRY& entry, bool upperLine);
int32_t BeamStemX(const TENTRY& entry, const EntryGraphics& g, bool upperLine);

// Keeps the line's ends on staff-line positions (1/64 MVPU): c the space, t the beam thickness, middle the middle line.
void SnapBeamToStaffLines(BeamLine& line, int32_t& farY, int32_t farX, bool lower, int32_t middle, int32_t c,
                          int32_t t);
// Whether the entry's secondary-beam breaks break the beam of the duration level (SIXTEENTH, THIRTYSECOND, …) before
// it.
bool HasSecondaryBeamBreak(const TENTRY& entry, int32_t duration);
// The beams of the group; marks each member's beam levels.
void DrawBeams(const BeamMember* members, int count, const BEAMINFO& beam, bool graceGroup, const TimeSig& ts,
               const StaffMeasureContext& ctx, float ratio);
