#pragma once
// One barline of a style as a vertical figure between two heights, and the barlines that staff groups draw
// through, between or on their staves. Positions in 1/64 MVPU; page y grows upwards.

#include <cstdint>

#include <vector>

class StaffSpec;
class StaffSpecList;
class StaffSystemInfo;

// The high nibble of a barline style byte.
namespace BarlineStyle {
inline constexpr uint8_t None = 0x00;
inline constexpr uint8_t Normal = 0x10;
inline constexpr uint8_t Double = 0x20;
inline constexpr uint8_t Dashed = 0x30;
inline constexpr uint8_t Thick = 0x40;
inline constexpr uint8_t Final = 0x50;
inline constexpr uint8_t Tick = 0x60;
inline constexpr uint8_t Custom = 0xE0;
inline constexpr uint8_t Default = 0xF0;
inline constexpr uint8_t Mask = 0xF0;
} // namespace BarlineStyle

// Document options of barlines (widths and spacings in 1/64 MVPU, dashes in MVPU).
struct BarlineOptions {
    int16_t thinWidth = 224;
    int16_t thickWidth = 768;
    int16_t doubleSpacing = 768;
    int16_t finalSpacing = 768;
    int32_t dashLength = 18;
    int32_t dashGap = 18;
    // Which measure barlines a system shows: any at all; a final barline for the normal one that ends the piece;
    // one line through the system for the barline that ends a system, or only for the one that ends the piece.
    bool shown = true;
    bool finalAtPieceEnd = true;
    bool systemEndThrough = false;
    bool pieceEndThrough = false;
};
BarlineOptions& GetBarlineOptions();

int32_t DrawBarline(uint8_t style, int16_t shape, int32_t top, int32_t bottom, int32_t x, bool leftward, bool draw,
                    bool thickFirst);
int16_t DrawThickBarlineLine(int32_t top, int32_t bottom, int32_t x, bool leftward, bool draw);
// A tick barline: one space (the staff's even line spacing, 1/64 MVPU) centred on the staff's top line.
void TickBarlineExtent(int32_t evenSpace, int32_t* top, int32_t* bottom);
// DrawBarline drawn, its width in whole MVPU rounded half away from zero.
int32_t DrawBarlineRounded(bool leftward, int32_t x, int32_t bottom, uint8_t style, int16_t shape, int32_t top);

// A staff's record lets it take barlines.
namespace BarlineStaffFlag {
inline constexpr uint16_t FilteredBarline = 0x0040;
inline constexpr uint16_t NoBarline = 0x0080;
inline constexpr uint16_t NewSegment = 0x2000;
} // namespace BarlineStaffFlag

// Bits of a group's flag word for its barlines.
namespace GroupBarlineFlag {
inline constexpr uint16_t StyleMask = 0x03C0; // shifted right by 2: the style byte
inline constexpr int StyleShift = 2;
inline constexpr uint16_t ModeMask = 0x0C00;
inline constexpr int ModeShift = 10;
inline constexpr uint16_t OwnStyle = 0x1000;
} // namespace GroupBarlineFlag

class GroupSpec;
int GetGroupBarlineMode(const GroupSpec& g);

namespace GroupBarlineMode {
inline constexpr int PerStaff = 0;
inline constexpr int Through = 1;
inline constexpr int Between = 2;
} // namespace GroupBarlineMode

bool IsStaffUsableForBarline(const StaffSpec& spec, bool staffFilter);
bool IsStaffUsableForBarline2(const StaffSpec& before, const StaffSpec& after, bool staffFilter);

// The ends (1/64 MVPU) of a barline on the staff of the slot whose system line is y: its top line and its bottom
// line at the staff's percentage in the system; with a second record the higher top and the lower bottom. A tick
// is one line space long (at the percentage), from half a space above the top line.
void SlotBarlineEnds(const StaffSystemInfo& system, int slot, int32_t y, const StaffSpec& spec, const StaffSpec* other,
                     bool tick, int32_t* top, int32_t* bottom);

// The groups' barlines of the system at one barline position x (1/64 MVPU), the staves' tops at y + their
// distances; each slot a treated group covers is marked; the widest group barline (MVPU). specsBefore holds the
// staff records of the slots before the barline; with specsAfter a staff hidden on one side still takes it.
int DrawGroupBarlines(const StaffSystemInfo& system, std::vector<uint8_t>& slotMarks, int32_t y, int32_t x,
                      uint8_t style, int16_t shape, bool leftward, bool useMeasureStyle, bool draw,
                      const StaffSpecList& specsBefore, const StaffSpecList* specsAfter, bool staffFilter);
