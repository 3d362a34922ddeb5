#pragma once
// What lies at a page point of a drawn staff-measure: the staff-measure's drawing in its point-query kind, which draws
// nothing and reports the entry found. The tools ask it to decide what a click refers to.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"

#include <cstdint>

// The kinds of a staff-measure drawing.
namespace StaffMeasureDrawKind {
inline constexpr int32_t Normal = 0;
inline constexpr int32_t ShapesThenEntries = 1;
inline constexpr int32_t Entries = 2;
inline constexpr int32_t PointQuery = 100;
} // namespace StaffMeasureDrawKind
// The third word of a mode asks that the current tool be told around an entries drawing.
inline constexpr uint32_t kDrawModeNotifyTool = 0x10000;

struct StaffMeasureDrawMode {
    int32_t kind = StaffMeasureDrawKind::Normal;
    int32_t reserved = 0;
    uint32_t flags = kDrawModeNotifyTool;
};
static_assert(sizeof(StaffMeasureDrawMode) == 12, "a drawing mode is three 32-bit words");

inline constexpr int kQueryResultWords = 4;
// The first result word of a point query is the entry number found, 0 when none.
struct StaffMeasureQuery {
    EPOINT point;
    int32_t value = 0;
    StaffMeasureDrawMode mode;
    int32_t result[kQueryResultWords] = {};
};

// The mode of the staff-measure being drawn, published to the drawing code for the drawing's length; kind Normal
// otherwise.
const StaffMeasureDrawMode& CurrentRedrawMode();
class RedrawModeScope {
public:
    explicit RedrawModeScope(const StaffMeasureDrawMode& mode);
    ~RedrawModeScope();
    RedrawModeScope(const RedrawModeScope&) = delete;
    RedrawModeScope& operator=(const RedrawModeScope&) = delete;

private:
    StaffMeasureDrawMode previous;
};

// The shape pass of the drawn staff-measure in the point-query kind: nothing is drawn; the entry whose drawn
// rectangle holds the query's point (edges included; the first in drawing order) fills the first result word.
void DrawStaffMeasureShapes(const IMTREPORT& tracker, StaffMeasureQuery& query);

// The entry of the tracker at the index drawn at a page point (report units), 0 when none or when the index names
// no tracker; the tracker's staff-measure alone carries the report selection mark afterwards. Result, when given,
// receives every result word.
int32_t QueryStaffMeasureAt(int32_t* result, EPOINT point, int32_t value, int32_t trackerIndex);
// The same without a point.
int32_t QueryStaffMeasure(int32_t* result, int32_t value, int32_t trackerIndex);
// The same for the first tracker of a staff-measure.
int32_t QueryStaffMeasureOf(int32_t* result, int32_t value, int16_t staff, int16_t measure);
