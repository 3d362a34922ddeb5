#pragma once
// Where the piece of a smart shape on one system begins and ends: the segment kind of the piece, the end points
// from measure positions, entries, notes and lyric syllables (page MVPU, y up), the open ends at system breaks, the
// stored adjustments that apply and the control-point values between the ends. Works on the current report table.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"

#include <cstdint>
#include <memory>

class IMTRACKER;

// The piece of a shape on a system.
namespace SSSegmentKind {
inline constexpr int None = 0;
inline constexpr int Whole = 1;
inline constexpr int First = 2;
inline constexpr int Last = 3;
inline constexpr int Middle = 4;
} // namespace SSSegmentKind

// connectionFlags: the end lies on a note's own height.
inline constexpr int16_t kSSEndOnNoteHeight = 256;

struct SmartShapeEndPoint {
    int32_t x = 0;
    int32_t y = 0;
    int16_t connectionFlags = 0;
    uint8_t valid = 0;
};

// The two end points of a piece and the control values between them (x1, y1, x2, y2), scaled as drawn: the first
// control point is the start plus (x1, y1), the second the end plus (x2, y2).
struct SmartShapeSegmentPoints {
    SmartShapeEndPoint start;
    SmartShapeEndPoint end;
    int32_t ctl[4] = {};
    // The control values came from a stored adjustment, not the defaults.
    bool ctlFromAdjustment = false;
    // The shape has default control values (slurs, hairpins, bends); others are drawn straight.
    bool hasCtl = false;
};

int GetSegmentKind(const SmartShape& shape, int16_t system);
// The staff specs in effect at the two ends.
void GetEndStaffSpecs(const SmartShape& shape, StaffSpec& startSpec, StaffSpec& endSpec);

// A new context of the class of the shape's type, with its default values; null when memory runs out.
std::unique_ptr<SSDRAWCONTEXT> CreateDrawContext(const SmartShape& shape);
// CreateDrawContext, then SetupDrawContext; ok = the set-up's result.
std::unique_ptr<SSDRAWCONTEXT> MakeDrawContext(const SmartShape& shape, int16_t system, const ENTREPORT* startReport,
                                               const ENTREPORT* endReport, bool& ok);
std::unique_ptr<SSDRAWCONTEXT> MakeDrawContext(const SmartShape& shape, int16_t system);
// Placement and end rows of the context.
bool SetupDrawContext(const SmartShape& shape, SSDRAWCONTEXT& context, int16_t system, const ENTREPORT* startReport,
                      const ENTREPORT* endReport);

// The end points of the piece and its control values; false when the piece is not drawn. The reports, when given,
// stand for the drawn entries of the two ends; center: the centre record of a middle piece.
bool ResolveSegmentEnds(const SmartShape& shape, int segmentKind, int16_t system, SSDRAWCONTEXT& context,
                        const ENTREPORT* startReport, const ENTREPORT* endReport, SmartShapeSegmentPoints& points,
                        const CenterShape* center);
// Fills the control values of the points from the applying adjustment or the defaults; true when a stored
// adjustment was used.
bool GetCtlAdjForSegment(const SmartShape& shape, int segmentKind, const CenterShape* center,
                         const SSDRAWCONTEXT& context, SmartShapeSegmentPoints& points);
// The default control values by type (unscaled); false when the type has none.
bool DefaultCtlPoints(const SmartShape& shape, const SSDRAWCONTEXT& context, int32_t ctl[4]);

// The attach point of a connection code on an entry (and note); invalid for a non-entry code or a note the entry
// no longer holds. box replaces the entry's boxes when it is used as a whole; the three values and the percentage
// are code 19's (-1 and 100 otherwise).
bool ResolveEntryConnection(int32_t code, const ENTREPORT& report, int16_t noteId, const EHRECT* box, int32_t position,
                            int32_t endPosition, int32_t measureDuration, int32_t percent, SmartShapeEndPoint& out);

// Looks a term's entry up (among the drawn entries, else in its frames); its layer and grace flag.
bool FindTermEntry(const SmartShape& shape, bool endTerm, int16_t& layer, bool& graceFlag);
bool TermEntryExists(const SmartShape& shape, bool endTerm);
bool EndEntryStartsMeasure(const SmartShape& shape, int16_t staff, int16_t measure);
// A staff-relative height (MVPU from the top line, up positive) moved off the staff's lines by the clearance, to
// the side given (+1 above, -1 below, 0 the nearer side).
int32_t SlurAvoidStaffLines(const StaffSpec& staff, int32_t y, int32_t side, int32_t clearance);
// The baseline (page y) of the shape's lyric line on the tracker's staff and system; 0 for an extension without a
// lyric end.
int32_t FindLyricBaseline(const SmartShape& shape, const IMTRACKER& tracker);
