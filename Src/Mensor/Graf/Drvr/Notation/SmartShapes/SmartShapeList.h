#pragma once
// The smart shapes that cross the measures of one drawn system, one element per shape, and the per-system drawing
// of them: the page drawer collects the list for each system it draws with its attached items, draws the shapes
// that hang on measures before the staves, and after them those that hang on entries and lyrics, then the
// entry-attached shapes of mirrored measures.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

// Which shapes a draw pass draws; a mode with all three bits draws every shape.
namespace SmartShapeDrawMode {
// Shapes neither attached to entries nor of a lyric type.
inline constexpr int DrawMeasureShapes = 1;
inline constexpr int DrawEntryShapes = 2;
// Hyphens and word extensions.
inline constexpr int DrawLyricShapes = 4;
inline constexpr int DrawAllShapes = DrawMeasureShapes | DrawEntryShapes | DrawLyricShapes;
} // namespace SmartShapeDrawMode

// Bit of the drawing-feature flags (GetDrawFlags) that shows smart shapes; without it none is drawn or reported.
inline constexpr uint16_t kDrawFlagSmartShapes = 0x0004;

// How an element's measure mark was kept.
namespace SmartShapeMarkKind {
inline constexpr int32_t NoCenter = 1;
inline constexpr int32_t CenterInFirstMeasure = 2;
inline constexpr int32_t CenterInLaterMeasure = 3;
} // namespace SmartShapeMarkKind

struct SS_LIST_ELEM {
    int16_t shapeId = 0;
    // The centre number of the measure mark that was kept (0 when it has none), and that mark's measure.
    int16_t centerNum = 0;
    int16_t measure = 0;
    int32_t markKind = SmartShapeMarkKind::NoCenter;
    SmartShape shape;
};

// A shape drawn at a mirror: the shape and the start staff and measure of the drawn copy.
struct MIRROR_SS_LIST_ELEM {
    int16_t shapeId = 0;
    int16_t staff = 0;
    int16_t measure = 0;
};

class SmartShapeList : public SCVLIST<SS_LIST_ELEM> {
public:
    // Which marks a collection keeps; (list, first measure, last measure, mark, the caller's data).
    using Filter = bool (*)(const SmartShapeList& list, int16_t firstMeasure, int16_t lastMeasure,
                            const SmartShapeMeasMark& mark, void* data);

    SmartShapeList() = default;
    explicit SmartShapeList(const DrawnSystemInfo& system) : system(system) {}

    // The shapes with a measure mark in the measures (clamped to the system's range; 0 is the range's own bound)
    // that the filter accepts, sorted by shape id, one element per shape: a mark without a centre number comes
    // before a centre mark in the range's first measure, which comes before one in a later measure. A shape that
    // does not load is left out.
    void CollectForMeasures(int16_t firstMeasure, int16_t lastMeasure, Filter filter = nullptr, void* data = nullptr);
    // Draws the elements the mode selects, in list order.
    void DrawPass(int mode);

    DrawnSystemInfo system;
    // The drawers paint only when set; the pieces are reported either way.
    bool visible = true;
};

// The per-system drawing of the page drawer, once the system's measures and entries are placed: the shapes that
// hang on measures, then those that hang on entries and lyrics, then those of mirrored measures, at the system's
// zoom and font scale (the drawing's own are put back after).
void DrawSystemSmartShapes(const DrawnSystemInfo& system, bool visible, float zoom, float fontScale);

// One shape's piece drawn again on a system the current report table drew, at the system's scale and under the
// per-system drawing's filters, as a new display-list object with its report: center is the centre record of a
// middle piece (null: the stored one of the system's first measure); the edit frame reaches slurs. Whether a piece
// was drawn.
bool RedrawSmartShapePiece(const SmartShape& shape, int16_t system, const CenterShape* center, int16_t centerNum,
                           bool slurEditFlag);
// Whether a staff-measure of the current report table is a mirror (its shapes are drawn at the mirror too).
bool PageHasMirroredStaffMeasures();

// The entry-attached shapes of the mirrored staff-measures of the drawn system, each drawn at the mirror once.
void DrawMirroredSmartShapes(const DrawnSystemInfo& system);
// One shape attached to an entry of the mirrored staff-measure, moved to the mirror and drawn there unless the
// list holds it already (then it is added); false when nothing was drawn.
bool DrawMirroredSmartShape(const DrawnSystemInfo& system, int16_t measure, int16_t shapeId, int32_t entryNumber,
                            int16_t staff, SCVLIST<MIRROR_SS_LIST_ELEM>& mirrorList);
