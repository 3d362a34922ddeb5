/*
 * Builds the instruction lists for slurs, bend hats, bend curves, styled lines, stored custom
 * shapes and built-in arrowheads. Coordinates are relative to the piece's start, and line and
 * curve operands are steps from the point before, so the order of the instructions is part of the
 * geometry. Each builder resets the path it is given, opens an object or group, adds stroke
 * settings before the lines they apply to, and closes what it opened. Glissandi and tablature
 * slides share the styled-line builder. A false result means there is no path to draw.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePaths.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Output/Angle.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// The empty box an object starts with until it is measured.
constexpr double kPathEmptyLeft = 0x7FFFFFFF;
// Together with the left bound above, these turn the box inside out: left lies beyond right and
// top below bottom, so the first measured point can replace all four bounds.
constexpr double kPathEmptyTop = static_cast<double>(INT32_MIN);
constexpr double kPathEmptyRight = static_cast<double>(INT32_MIN);
constexpr double kPathEmptyBottom = 0x7FFFFFFF;
// Stored shapes are designed one inch wide.
constexpr double kCustomShapeDesignWidth = 288;
// The full scale as a double, for the paths built here with float operands.
constexpr double kPathFullScale = kShapeFullScale;
// The end kinds of a line style: a built-in arrowhead, a stored shape as arrowhead, a hook.
constexpr int16_t kStyleEndHook = 3;
// Line-style flags: horizontal lines; the line begins after the start text, ends before the end text, begins after
// the continuation text.
constexpr int16_t kStyleLineAfterStartText = 0x02;
constexpr int16_t kStyleLineBeforeEndText = 0x04;
constexpr int16_t kStyleLineAfterContinuationText = 0x08;
// The text elements of a line style.
constexpr int kStyleStartText = 0, kStyleContinuationText = 1, kStyleEndText = 2, kStyleCenterFullText = 3,
              kStyleCenterShortText = 4;
// The line offsets of a line style (its last five words): start x, y at both ends, end x, (unused), continuation x.
constexpr int kStyleStartXOffset = 0, kStyleLineYOffset = 1, kStyleEndXOffset = 2, kStyleContinuationXOffset = 4;
// The three layout values of the start, end and centre texts.
constexpr int32_t kStyleTextLayout[3][3] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
// A custom-shape record: the shape of a whole, a first, a middle and a last piece.
// The horizontal scale operand of a start instruction.
constexpr int kCustomShapeScaleOperand = 6;
constexpr int kCustomShapeWhole = 0, kCustomShapeFirst = 1, kCustomShapeMiddle = 2, kCustomShapeLast = 3;
// Arrowhead gray levels: black and white.
constexpr int16_t kArrowBlack = 0;
constexpr int16_t kArrowWhite = 100;

bool PathHasStart(int kind) {
    return kind == SSSegmentKind::Whole || kind == SSSegmentKind::First;
}

bool PathHasEnd(int kind) {
    return kind == SSSegmentKind::Whole || kind == SSSegmentKind::Last;
}

// Opens an object at (x, y) with an empty box, full scale and its own rotation. The drawing steps
// after it start from that point.
void StartPathObject(Shape& path, double x, double y, int32_t rotation) {
    path.AddObjectStart(x, y, kPathEmptyLeft, kPathEmptyTop, kPathEmptyRight, kPathEmptyBottom, kPathFullScale,
                        kPathFullScale, rotation, 0.0, 0.0);
}

// A group lets several objects share one origin and rotation. Each one opened needs its
// AddGroupEnd before the path's AddEnd.
void StartPathGroup(Shape& path, double x, double y, int32_t rotation) {
    path.AddGroupStart(x, y, kPathEmptyLeft, kPathEmptyTop, kPathEmptyRight, kPathEmptyBottom, kPathFullScale,
                       kPathFullScale, rotation, 0.0, 0.0);
}

// Float mode is set right after the reset, before any operand is added, so that fractions such as
// dash lengths and half widths are kept.
void ResetPath(Shape& path) {
    path.Reset();
    path.SetFloatData(true);
}

// The rotation code of the direction (dx, dy); 0 along +x.
int32_t PathRotationOf(double dx, double dy) {
    // This also catches the zero vector, so coincident ends count as pointing along +x and no
    // angle is computed for them.
    if (dy == 0 && dx >= 0)
        return 0;
    Angle angle;
    angle.SetRadians(VectorAngle(dx, dy));
    return angle.Raw();
}

// At least 1, so that a piece whose ends coincide still has a width to build on: (3, 4) gives 5
// and (0, 0) gives 1.
double PathLength(double dx, double dy) {
    return std::max(std::hypot(dx, dy), 1.0);
}

// Each end owns two words of pointData, the low one first: words 0 and 1 for the start, 2 and 3
// for the end. Words 64 and 1 join to 65600. An end with an arrowhead and one with a hook both
// keep their data here.
int32_t StyleArrowData(const SmartLineStyle& style, bool start) {
    const int k = start ? 0 : 2;
    return static_cast<int32_t>(static_cast<uint32_t>(style.pointData[k]) |
                                (static_cast<uint32_t>(style.pointData[k + 1]) << 16));
}

// Hooks are left out on purpose: they are drawn as separate objects by AddStyleHook, not by the
// arrowhead instruction.
bool IsArrowKind(int16_t kind) {
    return kind == kLineEndArrowhead || kind == kLineEndShape;
}

// The stroke of the style: a line width, a dash, or the font of a character line.
void AddStyleStroke(Shape& path, const SmartLineStyle& style) {
    switch (style.lineType) {
    case kLineDashed: {
        const LineStyleDashed dashed = style.GetDashed();
        path.AddLineWidth(static_cast<double>(dashed.width));
        // Dash lengths are stored in 64ths while the width is passed on as it is: a dashOn of 1152
        // becomes 18.
        path.AddDash(dashed.dashOn / 64.0, dashed.dashOff / 64.0);
        break;
    }
    case kLineCharacter: {
        const LineStyleCharLine line = style.GetCharLine();
        // A character line has no width; the font set here is the one its AddCharLine will use.
        path.AddFont(line.font.font, line.font.size, line.font.efx);
        break;
    }
    default:
        path.AddLineWidth(static_cast<double>(style.GetWidth()));
        break;
    }
}

// The arrowhead instruction for the ends that count; nothing when neither end has an arrowhead.
void AddStyleArrowheads(Shape& path, const SmartLineStyle& style, bool startCounts, bool endCounts) {
    // An end that does not count, or that has no arrowhead, gets kind 0 and data 0, so a middle
    // piece of a broken line shows none.
    const int16_t startKind = startCounts && IsArrowKind(style.endPointStyleStart) ? style.endPointStyleStart : 0;
    const int16_t endKind = endCounts && IsArrowKind(style.endPointStyleEnd) ? style.endPointStyleEnd : 0;
    if (startKind == 0 && endKind == 0)
        return;
    // The data is kept unsigned here so that the shift below splits it into plain halves: 65600
    // goes back to the words 64 and 1.
    const uint32_t startData = startKind ? static_cast<uint32_t>(StyleArrowData(style, true)) : 0;
    const uint32_t endData = endKind ? static_cast<uint32_t>(StyleArrowData(style, false)) : 0;
    const int16_t values[6] = {startKind,
                               endKind,
                               static_cast<int16_t>(startData & 0xFFFF),
                               static_cast<int16_t>(startData >> 16),
                               static_cast<int16_t>(endData & 0xFFFF),
                               static_cast<int16_t>(endData >> 16)};
    path.AddArrowheads(values);
}

// The width of a style text, 0 when it has none or does not load.
double StyleTextWidth(const SmartLineStyle& style, int element) {
    const int16_t id = style.GetTextID(element);
    if (id == 0)
        return 0;
    // A failed measurement comes back as -1. It is turned into 0, as callers add the result to a
    // line end, which would otherwise move by one unit.
    const int32_t width = SmartLineStyleTextWidth(kSmartShapeTextTag, id);
    return width > 0 ? width : 0;
}

// Each text is an object of its own, so its position and rotation touch neither the line nor the
// other texts. The layout index picks a row of the table: 0 start, 1 end, 2 centre.
void AddStyleText(Shape& path, int16_t id, double x, double y, int32_t rotation, int layout) {
    StartPathObject(path, x, y, rotation);
    path.AddTextBlock(kSmartShapeTextTag, id, kStyleTextLayout[layout][0], kStyleTextLayout[layout][1],
                      kStyleTextLayout[layout][2]);
    path.AddStroke();
}

// A hook at (x, y) of the line's rotated frame, hookData 1/64 MVPU long (signed).
void AddStyleHook(Shape& path, const SmartLineStyle& style, double x, double y, int32_t rotation, int32_t hookData) {
    // The object takes the line's rotation, so the vertical stroke below stands at a right angle
    // to the line. The sign of hookData decides the side: 1152 goes 18 units one way, -1152 the
    // other way.
    StartPathObject(path, x, y, rotation);
    if (style.lineType == kLineDashed) {
        path.AddLineWidth(static_cast<double>(style.GetDashed().width));
        // A hook is short, so it gets a zero dash instead of the pattern of the dashed line it
        // belongs to.
        path.AddDash(0.0, 0.0);
    } else if (style.lineType == kLineSolid) {
        path.AddLineWidth(static_cast<double>(style.GetWidth()));
    }
    path.AddLine(0.0, hookData / 64.0);
    path.AddStroke();
}

} // namespace

bool BuildSlurPath(Shape& path, const EPOINT& start, const EPOINT& end, const EPOINT& ctl1, const EPOINT& ctl2,
                   bool spanByDistance, bool dashed) {
    ResetPath(path);
    const double dx = end.x - start.x, dy = end.y - start.y;
    double c1x, c1y, c2x, c2y, ex, ey;
    int32_t rotation = 0;
    if (spanByDistance) {
        // Laid out along the chord, which the object's rotation turns back onto the page.
        const double length = std::hypot(dx, dy);
        // In this layout the chord lies on the x axis and the second control point is measured
        // from its far end. For an end at (30, 40) the chord is 50 long, and a ctl2 of (-10, 5)
        // lands at (40, 5), leaving a last step of (10, -5).
        rotation = PathRotationOf(dx, dy);
        c1x = ctl1.x, c1y = ctl1.y;
        c2x = length + ctl2.x, c2y = ctl2.y;
        ex = length, ey = 0;
    } else {
        // A vertical chord has no slope to divide out, so 0 is used.
        const double slope = dx != 0 ? dy / dx : 0;
        c1x = ctl1.x, c1y = ctl1.y + ctl1.x * slope;
        c2x = dx + ctl2.x, c2y = dy + ctl2.y + (dx + ctl2.x) * slope;
        ex = dx, ey = dy;
    }
    StartPathObject(path, 0.0, 0.0, rotation);
    if (dashed) {
        const DOCOPTIONBLOCK& options = GetDocOptions();
        // A dashed slur is an open curve stroked with the document's dash and line width; the
        // solid one below is a slur outline that is filled.
        path.AddDash(static_cast<double>(options.smartDashLength), static_cast<double>(options.smartDashGap));
        path.AddLineWidth(static_cast<double>(options.smartLineWidth));
        path.AddCurve(c1x, c1y, c2x - c1x, c2y - c1y, ex - c2x, ey - c2y);
        path.AddStroke();
    } else {
        path.AddSlur(c1x, c1y, c2x - c1x, c2y - c1y, ex - c2x, ey - c2y);
        path.AddFillStroke();
    }
    path.AddEnd();
    return true;
}

// Builds two straight strokes that meet above the middle of the chord, and reports where that peak
// lies on the page so the caller can make it an edit handle.
bool BuildBendHatPath(Shape& path, const EPOINT& start, const EPOINT& end, int32_t height, EPOINT& apex) {
    ResetPath(path);
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length = PathLength(dx, dy);
    const int32_t rotation = PathRotationOf(dx, dy);
    // The group carries the rotation, so the strokes inside can be laid out as if the chord were
    // horizontal.
    StartPathGroup(path, 0.0, 0.0, rotation);
    StartPathObject(path, 0.0, 0.0, 0);
    path.AddLineWidth(static_cast<double>(GetDocOptions().smartLineWidth));
    path.AddLine(length / 2, static_cast<double>(height));
    path.AddLine(length / 2, -static_cast<double>(height));
    path.AddStroke();
    path.AddGroupEnd();
    path.AddEnd();
    // The apex is needed in page coordinates, so the peak (length / 2, height) is rotated by hand,
    // as the group does for the drawing. From (10, 0) to (110, 0) with height 30 it is (60, 30).
    const double angle = VectorAngle(dx, dy);
    const double px = length / 2, py = height;
    apex.x = start.x + RoundToInt(px * std::cos(angle) - py * std::sin(angle));
    apex.y = start.y + RoundToInt(px * std::sin(angle) + py * std::cos(angle));
    return true;
}

bool BuildBendCurvePath(Shape& path, const EPOINT& start, const EPOINT& end, const int32_t ctl[4],
                        const SmartLineStyle& style) {
    ResetPath(path);
    // A piece that has no width or runs backwards is given a width of 1.
    const double dx = std::max(end.x - start.x, 1);
    const double dy = end.y - start.y;
    StartPathObject(path, 0.0, 0.0, 0);
    AddStyleStroke(path, style);
    AddStyleArrowheads(path, style, true, true);
    const double c1x = ctl[0], c1y = ctl[1];
    // The first control point is an offset from the start, the second from the end. With dx 100,
    // dy 40 and ctl {20, 0, 0, -30} the points are (20, 0) and (100, 10), and the curve's steps
    // are (20, 0), (80, 10) and (0, 30).
    const double c2x = dx + ctl[2], c2y = dy + ctl[3];
    path.AddCurve(c1x, c1y, c2x - c1x, c2y - c1y, dx - c2x, dy - c2y);
    path.AddStroke();
    path.AddEnd();
    return true;
}

// Builds a group of one line object, up to two hooks and up to three texts. Start decorations
// belong to pieces with the real start, end decorations to those with the real end; other pieces
// show the continuation text at their left.
bool BuildStyledLinePath(Shape& path, const EPOINT& start, const EPOINT& end, int segmentKind, const float scale[2],
                         const SmartLineStyle& style, bool horizontal) {
    ResetPath(path);
    const bool hasStart = PathHasStart(segmentKind), hasEnd = PathHasEnd(segmentKind);
    const double endX = end.x - start.x;
    // A horizontal style ignores any height difference between the two ends.
    const double endY = horizontal ? 0.0 : static_cast<double>(end.y - start.y);
    const int32_t lineRotation = PathRotationOf(endX, endY);

    // The line's ends after the style's offsets and the room of its texts.
    double x0 = hasStart ? style.lineAdjust[kStyleStartXOffset] : style.lineAdjust[kStyleContinuationXOffset];
    // Offsets and text room shorten the line, not the piece. With endX 200, a start offset of 4
    // and a start text 30 wide that the line must follow, x0 becomes 34; an end offset of -6 makes
    // x1 194, so 160 is drawn.
    double x1 = endX + (hasEnd ? style.lineAdjust[kStyleEndXOffset] : 0);
    const double y0 = style.lineAdjust[kStyleLineYOffset];
    // The same vertical offset applies to both ends, which shifts the line without tilting it.
    const double y1 = endY + style.lineAdjust[kStyleLineYOffset];
    if (hasStart && (style.flag & kStyleLineAfterStartText))
        x0 += StyleTextWidth(style, kStyleStartText);
    if (!hasStart && (style.flag & kStyleLineAfterContinuationText))
        x0 += StyleTextWidth(style, kStyleContinuationText);
    if (hasEnd && (style.flag & kStyleLineBeforeEndText))
        x1 -= StyleTextWidth(style, kStyleEndText);

    StartPathGroup(path, 0.0, 0.0, 0);
    StartPathObject(path, 0.0, 0.0, 0);
    AddStyleStroke(path, style);
    AddStyleArrowheads(path, style, hasStart, hasEnd);
    if (x0 != 0 || y0 != 0)
        path.AddMove(x0, y0);
    if (style.lineType == kLineCharacter) {
        const LineStyleCharLine line = style.GetCharLine();
        // Like AddLine, this takes the step from the start of the line, not the end position.
        path.AddCharLine(x1 - x0, y1 - y0, 0.0, line.baselineShiftEms, static_cast<int32_t>(line.lineChar));
    } else {
        path.AddLine(x1 - x0, y1 - y0);
    }
    // Moves the pen on from the shortened or shifted line to the piece's nominal end, in the
    // example above by 6 from 194 to 200.
    if (x1 != endX || y1 != endY)
        path.AddMove(endX - x1, endY - y1);
    path.AddStroke();

    // Hooks sit at the adjusted ends, so they stay joined to the line after offsets and text room
    // are applied.
    if (hasStart && style.endPointStyleStart == kStyleEndHook)
        AddStyleHook(path, style, x0, y0, lineRotation, StyleArrowData(style, true));
    if (hasEnd && style.endPointStyleEnd == kStyleEndHook)
        AddStyleHook(path, style, x1, y1, lineRotation, StyleArrowData(style, false));

    // Texts follow the line's direction as the staff's scales show it.
    const double ratio = scale[0] != 0 ? static_cast<double>(scale[1]) / scale[0] : 1.0;
    // With unequal scales the visible slope differs from the stored one: a line of 100 by 40 at
    // scales 1 and 0.5 looks like 100 by 20, and the centre text is turned to match that.
    const int32_t textRotation = PathRotationOf(x1 - x0, RoundToInt((y1 - y0) * ratio));
    const int startElement = hasStart ? kStyleStartText : kStyleContinuationText;
    if (const int16_t id = style.GetTextID(startElement)) {
        // The left text is placed from the piece's start, not from x0, since x0 may already have
        // been moved to make room for it. It stays unrotated.
        const LineStyleTextPosition at = style.GetTextPosition(startElement);
        AddStyleText(path, id, at.horizontal, at.vertical, 0, 0);
    }
    if (hasEnd)
        if (const int16_t id = style.GetTextID(kStyleEndText)) {
            // The end text is placed from x1, the end the line really has, and so follows its
            // offset and the room left for the text.
            const LineStyleTextPosition at = style.GetTextPosition(kStyleEndText);
            AddStyleText(path, id, x1 + at.horizontal, y1 + at.vertical, 0, 1);
        }
    const double lineLength = std::hypot(x1 - x0, y1 - y0);
    const double span = RoundToInt(lineLength);
    for (int element : {kStyleCenterFullText, kStyleCenterShortText}) {
        const int16_t id = style.GetTextID(element);
        if (id == 0)
            continue;
        const int32_t width = SmartLineStyleTextWidth(kSmartShapeTextTag, id);
        if (width < 0 || width > span)
            continue;
        const LineStyleTextPosition at = style.GetTextPosition(element);
        // The centre is the middle of the drawn line, so with ends at 34 and 194 it is 114 before
        // the text's own offset.
        AddStyleText(path, id, x0 + (x1 - x0) / 2 + at.horizontal, y0 + (y1 - y0) / 2 + at.vertical, textRotation, 2);
        break;
    }
    path.AddGroupEnd();
    path.AddEnd();
    return true;
}

namespace {

// Unlike a custom line, a glissando or slide always gets a line: a missing or unloadable style is
// replaced by a plain solid one of the default width.
bool BuildLineStylePiece(const SmartShape& shape, Shape& path, const EPOINT& start, const EPOINT& end, int segmentKind,
                         const float scale[2]) {
    SmartLineStyle style;
    if (shape.lineStyleId == 0 || !LoadLineStyle(style, static_cast<uint16_t>(shape.lineStyleId))) {
        style = SmartLineStyle();
        style.SetSolid(kDefaultStyledLineWidth);
    }
    return BuildStyledLinePath(path, start, end, segmentKind, scale, style, shape.IsHorizontal());
}

} // namespace

bool BuildGlissandoPath(const SmartShape& shape, Shape& path, const EPOINT& start, const EPOINT& end, int segmentKind,
                        const float scale[2]) {
    return BuildLineStylePiece(shape, path, start, end, segmentKind, scale);
}

bool BuildTabSlidePath(const SmartShape& shape, Shape& path, const EPOINT& start, const EPOINT& end, int segmentKind,
                       const float scale[2]) {
    return BuildLineStylePiece(shape, path, start, end, segmentKind, scale);
}

// Loads a stored shape and stretches it to the piece's width. Only the horizontal difference of
// the two ends is used; the shape keeps its height and is not tilted.
bool BuildCustomShapePath(Shape& path, int16_t type, const EPOINT& start, const EPOINT& end, bool containsStart,
                          bool containsEnd) {
    ResetPath(path);
    int16_t numbers[kOtherInciWords] = {};
    // The sign is tested before the cast, which would turn -1 into the valid-looking record number
    // 65535.
    if (type < 0 || !LoadOtherInci(OtherTag::SmartShapeCustomShapes, static_cast<uint16_t>(type), 0, numbers))
        return false;
    // The two flags select one of the record's four shape numbers; a piece with neither end is a
    // middle one.
    const int which = containsStart && containsEnd ? kCustomShapeWhole
                      : containsStart              ? kCustomShapeFirst
                      : containsEnd                ? kCustomShapeLast
                                                   : kCustomShapeMiddle;
    const int16_t number = numbers[which];
    // A number of zero or less means that the record has no shape for this kind of piece, so
    // nothing is drawn for it.
    if (number <= 0 || !path.Load(static_cast<uint16_t>(number)))
        return false;
    PATHINST first;
    // The scale can be changed only on an opening object or group that has its full set of
    // operands. Any other shape is used at its stored width and still counts as built.
    if (path.GetInstructionCopy(0, first) && first.numData >= kStartOperands &&
        (first.tag == ShapeOp::StartObject || first.tag == ShapeOp::StartGroup)) {
        // The design width maps to full scale: a piece 144 wide gets half of it, one 576 wide gets
        // double.
        const double scale = (end.x - start.x) * static_cast<double>(kShapeFullScale) / kCustomShapeDesignWidth;
        PATHDATA* operands = path.GetOperands(0);
        if (operands) {
            PATHDATA& horizontal = operands[kCustomShapeScaleOperand];
            // The new value follows the number form the stored shape was loaded with, and both
            // fields are written so that they agree.
            if (path.IsFloatData()) {
                horizontal.f = static_cast<float>(scale);
                horizontal.l = static_cast<int32_t>(scale);
                horizontal.floatData = 1;
            } else {
                horizontal.l = RoundToInt(scale);
                horizontal.f = static_cast<float>(horizontal.l);
                horizontal.floatData = 0;
            }
        }
    }
    return true;
}

// Builds arrowheads 1 to 5 with the tip at (x, y), pointing along +x before rotation. Any other
// number leaves the shape empty and returns false.
bool BuildBuiltInArrowhead(Shape& shape, int number, double x, double y, int32_t rotation) {
    shape.Reset();
    if (number < 1 || number > 5)
        return false;
    // Arrowheads keep whole-unit operands.
    const HiResRect empty;
    // The group holds the position and rotation, so the outline below can be the same numbers for
    // every direction.
    shape.AddGroupStart(RoundToInt(x), RoundToInt(y), empty.left, empty.top, empty.right, empty.bottom, kShapeFullScale,
                        kShapeFullScale, rotation, 0, 0);
    shape.AddObjectStart(0, 0, empty.left, empty.top, empty.right, empty.bottom, kShapeFullScale, kShapeFullScale, 0, 0,
                         0);
    if (number <= 2) {
        // A triangle with its tip at the point, 20 MVPU long.
        shape.AddGray(number == 1 ? kArrowBlack : kArrowWhite);
        // The white triangle needs a visible outline; the black one is seen by its fill and takes
        // width 0.
        shape.AddLineWidth(number == 1 ? 0 : static_cast<int32_t>(GetDocOptions().smartLineWidth));
        // From the tip at (0, 0) the steps go to (-20, 10), then (-20, -10), and back to the tip.
        shape.AddLine(-20, 10);
        shape.AddLine(0, -20);
        shape.AddLine(20, 10);
    } else {
        // Barbed arrowheads of three sizes.
        struct Barb {
            int32_t back, half, c1x, c1y, c2x, c2y, c3x, c3y;
        };
        // The rows are one outline at 1, 5 and 3 times the size, so number 4 is the largest, not
        // 5. The curve's steps must add up to (0, -2 * half) or the outline will not return to the
        // tip: -7 - 6 - 7 is -20 for a half of 10.
        static constexpr Barb kBarbs[3] = {{-20, 10, 4, -7, 0, -6, -4, -7},
                                           {-100, 50, 20, -35, 0, -30, -20, -35},
                                           {-60, 30, 12, -21, 0, -18, -12, -21}};
        const Barb& b = kBarbs[number - 3];
        shape.AddGray(kArrowBlack);
        shape.AddLineWidth(0);
        shape.AddLine(b.back, b.half);
        // The back edge bows towards the tip: in the smallest size it runs from (-20, 10) to (-20,
        // -10) with control points at x = -16.
        shape.AddCurve(b.c1x, b.c1y, b.c2x, b.c2y, b.c3x, b.c3y);
        shape.AddLine(-b.back, b.half);
    }
    shape.AddClosePath();
    shape.AddFillStroke();
    shape.AddGroupEnd();
    shape.AddEnd();
    return true;
}

// Loads the whole text block just to measure it, so each call has that cost. A result of -1 means
// no text, which callers must keep apart from a real width of 0.
int32_t SmartLineStyleTextWidth(int16_t textTag, int16_t textId) {
    if (textId <= 0)
        return -1;
    if (!TextExists(static_cast<uint16_t>(textTag), static_cast<uint16_t>(textId)))
        return -1;
    ALIGNED_TEXT_BLOCK block;
    block.definition.textID = textId;
    // Only the bounds are read afterwards, so a default colour will do.
    if (!block.LoadFromText(static_cast<uint16_t>(textId), textTag, TextColor{}))
        return -1;
    return block.bounds.right - block.bounds.left;
}
