#pragma once
// Smart-shape pieces as shape paths: slurs, bend hats and curves, glissandi, tablature slides and lines drawn with a
// line style (with their arrowheads, hooks and texts) become instruction lists that the shape renderer draws,
// measures and hit-tests from the piece's start point; untyped shapes take the stored shape of their type code; the
// built-in arrowheads. Every builder empties the path first and ends it with the end instruction. Points are page
// MVPU (y up); the path's coordinates are relative to the start point.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"

#include <cstdint>

class Shape;
class SmartLineStyle;
class SmartShape;

// The text kind of line-style texts.
inline constexpr int16_t kSmartShapeTextTag = 2005;
// The line width of a glissando or slide whose line style is missing (1/64 MVPU).
inline constexpr int16_t kDefaultStyledLineWidth = 224;

// The curve from start to end with its control points at start + ctl1 and end + ctl2; dashed curves are stroked with
// the document's dash, solid ones are a filled slur outline.
bool BuildSlurPath(Shape& path, const EPOINT& start, const EPOINT& end, const EPOINT& ctl1, const EPOINT& ctl2,
                   bool spanByDistance, bool dashed);
// Two strokes up to the peak height above the middle of the line and down again; apex: the peak on the page.
bool BuildBendHatPath(Shape& path, const EPOINT& start, const EPOINT& end, int32_t height, EPOINT& apex);
// One curve from start to end, control points at start + (ctl[0], ctl[1]) and end + (ctl[2], ctl[3]).
bool BuildBendCurvePath(Shape& path, const EPOINT& start, const EPOINT& end, const int32_t ctl[4],
                        const SmartLineStyle& style);
// The line of a piece drawn with the style: its stroke, arrowheads and hooks at the ends the piece holds, its
// offsets and its five texts.
bool BuildStyledLinePath(Shape& path, const EPOINT& start, const EPOINT& end, int segmentKind, const float scale[2],
                         const SmartLineStyle& style, bool horizontal);
// Glissandi and tablature slides: the styled line of the shape's line style, or a plain solid line when it is
// missing.
bool BuildGlissandoPath(const SmartShape& shape, Shape& path, const EPOINT& start, const EPOINT& end, int segmentKind,
                        const float scale[2]);
bool BuildTabSlidePath(const SmartShape& shape, Shape& path, const EPOINT& start, const EPOINT& end, int segmentKind,
                       const float scale[2]);
// An untyped shape: the stored shape its type code names for this kind of piece, stretched to the piece's width
// (shapes are designed one inch wide); false when the record or the shape is missing.
bool BuildCustomShapePath(Shape& path, int16_t type, const EPOINT& start, const EPOINT& end, bool containsStart,
                          bool containsEnd);
// Built-in arrowhead 1-5 with its tip at (x, y), turned by the rotation code; false for other numbers.
bool BuildBuiltInArrowhead(Shape& shape, int number, double x, double y, int32_t rotation);

// The width (MVPU) of a text laid out as an aligned text block; -1 when it does not load or cannot be laid out.
int32_t SmartLineStyleTextWidth(int16_t textTag, int16_t textId);
