#pragma once
// The drawing half of SmartShape for glissandi, tablature slides, bend hats, bend curves and lines drawn with a
// line style: each piece becomes a shape path (SmartShapePaths.h) that the shape renderer runs at the piece's start
// point; the piece's hit points become the edit handles when the tool has armed the hook of the shape's kind. The
// drawers take the arguments of the line drawers (SmartShapeLineDraw.h); a piece whose path cannot be built is
// neither drawn nor given hit points.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class Shape;
class SmartShape;
struct SmartShapeSegmentPoints;

// The path of the piece by the shape's type: slurs, glissandi, tablature slides, bend hats (only with an apex to
// fill), bend curves and custom lines with a line style that loads; an untyped shape takes the stored shape of its
// type code. False when the type has no path.
bool BuildPiecePath(const SmartShape& shape, Shape& path, int segmentKind, const SmartShapeSegmentPoints& points,
                    const float scale[2], EPOINT* apex);
// Runs the path at the piece's start at the scales (measured always, painted with draw) in the smart-shape colour;
// the result of putting the zoom back.
bool DrawShapePath(Shape& path, const SmartShapeSegmentPoints& points, const float scale[2], bool draw, bool hidden,
                   bool notPartState2);

void DrawGlissando(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                   int segmentKind, const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e);
void DrawTabSlide(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
                  const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e);
void DrawCustomLine(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                    int segmentKind, const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e);
// extra: the piece's direction, handed on to the hook.
void DrawBendHat(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
                 const float scale[2], int32_t extra, bool draw, SCVLIST<EPOINT>& handles, int32_t e);
// amount: the bend in half steps; its text is not drawn, as documents keep no bend-text options yet.
void DrawBendCurve(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                   int segmentKind, const float scale[2], int32_t extra, int32_t amount, bool draw,
                   SCVLIST<EPOINT>& handles, int32_t e);
