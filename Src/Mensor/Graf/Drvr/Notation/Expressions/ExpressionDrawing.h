#pragma once
// The measure expressions of a staff system: which assignments of a measure show on which staff, drawn at the point
// their positioning gives, each in its own display-list object and recorded as an expression report of the
// staff-measure.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct FRECT;
class Shape;
class StaffSystemInfo;
class Expression_Object;
struct ExprEntryPlace;
class MSPEC;
struct ScoreExpressionRecord;
struct ShownEntryRange;
struct TextBlockSettings;

// Bits of an assignment's flag word as drawing reads them.
namespace ExpressionAssignFlag {
inline constexpr uint16_t LayerMask = 0x0007;
// The entry kind the assignment's position looks for (grace entries).
inline constexpr uint16_t GraceEntry = 0x0008;
// The expression keeps its own size beside a resized entry.
inline constexpr uint16_t KeepOwnSize = 0x0100;
inline constexpr uint16_t HiddenInParts = 0x0800;
inline constexpr uint16_t HiddenInScore = 0x1000;
inline constexpr uint16_t Hidden = 0x4000;
} // namespace ExpressionAssignFlag

// One drawn staff-measure as the expressions of its measure are placed on it: page places at full size (measure
// left edge, width, the staff's top line) and the staff's percentage in the system.
struct ExpressionStaffPlace {
    int slot = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t left = 0;
    int32_t width = 0;
    int32_t staffTop = 0;
    int32_t percent = 100;
    // The measure's barline, before the signatures drawn at its start; none: the left edge.
    std::optional<int32_t> barline;
    // The drawn part of a split measure (music offsets at the staff's size); null for a whole measure.
    const ShownEntryRange* shown = nullptr;
    // The system's right end, which no mark reaches past; none: marks keep their places.
    std::optional<int32_t> systemRight;
    // The top line of the staff under this one that a brace joins to it (a piano's), at the same size; none for
    // another staff.
    std::optional<int32_t> grandStaffBelowTop;
};

// The values a text expression's inserts show when it is drawn in the measure (playback value, pass, rehearsal
// style and sequence) put into the block's settings; false for a missing definition. The expressions' library
// registers it at start-up; until then the inserts show their defaults.
using ExpressionInsertValues = bool (*)(int16_t id, int16_t measure, TextBlockSettings& settings);
// The function before.
ExpressionInsertValues SetExpressionInsertValues(ExpressionInsertValues values);

// Whether the measure's assignment shows in the current context (score or part, hidden items on the screen only).
bool IsExpressionShownHere(const ScoreExpressionRecord& record);
// The staff of the system that draws the assignment: the top or bottom staff the system shows for -1 and -2, an
// explicit staff when the system shows it, else (only with a staff group) the next staff below that it shows; 0
// when the assignment is not drawn in this system (a duplicate of a top- or bottom-staff assignment included).
int16_t GetExpressionDrawingStaff(const StaffSystemInfo& system, int16_t measure, int index,
                                  const ScoreExpressionRecord& record);
// The measure's expressions that the system draws on the staff of the place; nothing when the drawing flags leave
// expressions out or the measure holds none.
void DrawStaffMeasureExpressions(const StaffSystemInfo& system, const ExpressionStaffPlace& place, const MSPEC& spec);
// Only the measure's assignment at the index, when the system draws it on the staff of the place; a shape it draws
// from its shape number is loaded into the shape given (when given), which keeps what the drawing measured. The
// marker id of its drawing, 0 when it was not drawn.
uint32_t DrawStaffMeasureExpression(const StaffSystemInfo& system, const ExpressionStaffPlace& place, const MSPEC& spec,
                                    int index, Shape* shape);
// The expressions of the source measure of an ossia on the ossia's staff (the place's staff): those assigned to it,
// or to the top or bottom staff of the score when that is it; no reports are recorded for them.
void DrawOssiaExpressions(const ExpressionStaffPlace& place, const MSPEC& spec);
// The items attached to the measure as a whole, when one staff-measure is drawn again on its own: its expressions
// on the staff when the drawing flags show expressions and the measure is marked as holding some. Chord symbols are
// not drawn by the staff systems. True when the expressions were drawn.
bool DrawMeasureExpressionsAndChords(const MSPEC& spec, const StaffSystemInfo& system,
                                     const ExpressionStaffPlace& place);
// The page y (MVPU, y upward) of the staff's reference line, from which expressions placed on it are measured: four
// line spaces (of the staff in effect at the position) under the staff's top.
int32_t ExpressionReferenceLineY(int16_t staff, int16_t measure, int32_t position, int32_t staffTop);
// The entries of the staff-measure drawn last at the position (k-th entry from the first with a grace index).
std::vector<ExprEntryPlace> FindExpressionEntries(int16_t staff, int16_t measure, int32_t position, int layer,
                                                  int16_t graceIndex, int32_t musicStart);

// What a mark being placed on a staff-measure keeps clear of: the staff's lines (its top and bottom line, page MVPU),
// the entries, the expressions placed by hand and the expressions and chord symbols drawn there before it (by index);
// those of the measure before on the same system always. It moves up (outward 1), down (-1), or away from the
// staff's middle (0).
struct MarkClearance {
    int16_t staff = 0, measure = 0;
    int32_t staffTopY = 0, staffBottomY = 0;
    int expressionsBefore = 0, chordsBefore = 0;
    int outward = 0;
    // A mark placed after the slurs: it keeps clear of the staff's slurs on its system and of every mark and chord
    // symbol placed before the slurs, which never keep clear of it; the expression's own index (-1 for none).
    bool afterSlurs = false;
    int self = -1;
    // No chord symbol counts (a chord row measured before the system's chords are drawn).
    bool withoutChords = false;
    // Only the marks and chord symbols count: a mark moved onto the music stays there, but not on another mark.
    bool marksOnly = false;
};
// A mark above the staff where a slur runs, which waits for the page's slurs: drawn after them (DrawWaitingMarks).
struct WaitingMark {
    int16_t system = 0, staff = 0, measure = 0;
    int index = 0;
};
// While a page's systems are drawn, the list their waiting marks go to instead of being drawn (null: drawn at once,
// clear of the slurs the table holds); the list set before.
std::vector<WaitingMark>* SetWaitingMarks(std::vector<WaitingMark>* list);
// How far the mark (page MVPU at the drawing's scale) must move outward to clear them: the least distance, up
// positive.
int32_t ClearingLift(const FRECT& mark, const MarkClearance& clearance);
// Where a drawing would go, measured without drawing or recording it, in the units marks are placed in.
FRECT MeasureUndrawn(const std::function<void()>& draw);
