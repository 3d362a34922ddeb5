/*
 * Each drawer paints one piece of a smart shape and rebuilds the hit points that belong to it. It
 * opens a piece scope at the given scale, unpacks the points, strokes lines or sets characters
 * through the current context, fills the handle list and finally passes that list to the handle
 * hook. Painting depends on the draw flag and on a context being there, but the hit points are
 * made in either case. Whole and first pieces own the shape's start, whole and last pieces its
 * end, and this decides where hooks, signs and the closed tip of a hairpin appear.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeLineDraw.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeHandleHooks.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePieceScope.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Pen styles of the drawing interface: stroked lines at a width, lyric extension lines their own way.
constexpr int32_t kSmartLinePenStyle = 3;
constexpr int32_t kWordExtensionPenStyle = 2;

// Font kinds of the octave texts (by octave glyph kind) and of the trill sign.
constexpr int32_t kOctaveFontKinds[4] = {29, 34, 35, 36};
// Indexed by the same octave glyph kind as the font table above, so the two must keep the same
// order. Kinds 0 and 1 are the 8 texts, 2 and 3 the 15 texts; the odd ones lie below.
constexpr int kOctaveCharacters[4] = {symEightVaUp, symEightVbDown, symFifteenMaUp, symFifteenMbDown};
constexpr int32_t kTrillSignFontKind = 37;
// The parentheses around the text of a continuing piece sit lower than the text and leave a gap after them; the
// line starts after the text and runs above its baseline.
constexpr int32_t kOctaveParenDrop = 4;
constexpr int32_t kOctaveParenGap = 4;
constexpr int32_t kOctaveTextGap = 6;
constexpr int32_t kOctaveLineRise = 16;
// The extra argument of character drawing that every notation drawer passes.
constexpr int32_t kSmartCharExtra = 1;

// The piece's points by the names the drawers use.
struct LinePiecePoints {
    // These are copies, so a drawer may move them without changing the caller's points. Of the
    // control values only y1 is read in the drawers, as the full opening of a hairpin.
    int32_t sx, sy, ex, ey, x1, y1, x2, y2;
    explicit LinePiecePoints(const SmartShapeSegmentPoints& p)
        : sx(p.start.x), sy(p.start.y), ex(p.end.x), ey(p.end.y), x1(p.ctl[0]), y1(p.ctl[1]), x2(p.ctl[2]),
          y2(p.ctl[3]) {}
};

// A dash value of the option (MVPU) as the pen keeps it.
float SmartDashValue(int32_t value) {
    // Passed on unscaled, unlike the pen width below.
    return static_cast<float>(value);
}

// Widths are kept in 64ths of the pen's unit: 64 gives 1.0 and 96 gives 1.5. The division is done
// in float so that thin lines do not drop to zero.
float SmartPenWidth(int32_t value) {
    return static_cast<float>(value) / 64.0f;
}

// ey' of a piece: a horizontal shape ends at its start's height.
int32_t PieceLineEndY(const SmartShape& shape, const LinePiecePoints& p) {
    // With sy 100 and ey 140 a horizontal shape ends at 100, any other at 140.
    return shape.IsHorizontal() ? p.sy : p.ey;
}

void AppendHitPoint(SCVLIST<EPOINT>& handles, int32_t x, int32_t y) {
    handles.Append(EPOINT{x, y});
}

// Midpoint, end and start: the hit points of lines, octave lines and trills.
void FillLineHitPoints(SCVLIST<EPOINT>& handles, int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    // The list is emptied first so that points of an earlier piece do not stay in it. The halves
    // are integer divisions, so ends at 10 and 25 give a midpoint of 17.
    handles.ClearKeepingBlock();
    AppendHitPoint(handles, (sx + ex) / 2, (sy + ey) / 2);
    AppendHitPoint(handles, ex, ey);
    AppendHitPoint(handles, sx, sy);
}

void SmartPolyline(EGraphicsContext& c, std::initializer_list<DPOINT> points) {
    DPointList list;
    for (const DPOINT& p : points)
        list.Append(p);
    c.PolylineOrBounds(list);
}

DPOINT SmartPt(int32_t x, int32_t y) {
    return DPOINT{static_cast<double>(x), static_cast<double>(y)};
}

// A middle piece has neither a start nor an end, so this and the next test are both false for it.
bool PieceHasStart(int kind) {
    return kind == SSSegmentKind::Whole || kind == SSSegmentKind::First;
}

bool PieceHasEnd(int kind) {
    return kind == SSSegmentKind::Whole || kind == SSSegmentKind::Last;
}

} // namespace

// The signs are multiplied by the hook length and added to y, which grows upwards: a bracket above
// the staff therefore has -1, its hook pointing down, and a bracket below has +1. Single brackets
// carry a hook at the end only. Types not listed, the lyric extension among them, come out as a
// solid line without hooks.
SmartLineForm GetSmartLineForm(const SmartShape& shape) {
    if (!shape.HasType())
        return {};
    using namespace SmartShapeType;
    switch (shape.shapeType) {
    case DashedBracketBelow:
        return {true, 0, 1};
    case DashedBracketAbove:
        return {true, 0, -1};
    case DashedLine:
        return {true, 0, 0};
    case SolidBracketAbove:
        return {false, 0, -1};
    case SolidBracketBelow:
        return {false, 0, 1};
    case SolidDoubleBracketAbove:
        return {false, -1, -1};
    case SolidDoubleBracketBelow:
        return {false, 1, 1};
    case DashedDoubleBracketAbove:
        return {true, -1, -1};
    case DashedDoubleBracketBelow:
        return {true, 1, 1};
    case SolidLineStartHookUp:
        return {false, 1, 0};
    case SolidLineStartHookDown:
        return {false, -1, 0};
    case DashedLineStartHookUp:
        return {true, 1, 0};
    case DashedLineStartHookDown:
        return {true, -1, 0};
    case SolidLineHooksUpDown:
        return {false, 1, -1};
    case SolidLineHooksDownUp:
        return {false, -1, 1};
    case DashedLineHooksUpDown:
        return {true, 1, -1};
    case DashedLineHooksDownUp:
        return {true, -1, 1};
    default:
        return {};
    }
}

// Solid lines are stroked in one go, dashed ones in up to three strokes, because their hooks stay
// solid. Lyric extension lines take their own pen style and width and hand over fewer hit points.
void DrawLine(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
              const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    SmartShapePieceScope scope(scale[0], scale[1]);
    const LinePiecePoints p(points);
    const int32_t ey = PieceLineEndY(shape, p);
    const bool wordExtension = shape.HasType() && shape.shapeType == SmartShapeType::WordExtension;
    const bool hasStart = PieceHasStart(segmentKind);
    const bool hasEnd = PieceHasEnd(segmentKind);
    const DOCOPTIONBLOCK& options = GetDocOptions();
    EGraphicsContext* c = CurrentContext();
    if (draw && c)
        SmartShapePieceScope::SetShapeColor(shape);
    // A lyric extension below the minimum length is not painted, though its hit points are still
    // made. With a minimum of 24, a length of 23 is left out and one of 24 is drawn. Other lines
    // have no minimum.
    const bool tooShort = wordExtension && p.ex - p.sx < options.wordExtMinLength;
    if (draw && c && !tooShort) {
        const int32_t style = wordExtension ? kWordExtensionPenStyle : kSmartLinePenStyle;
        const float width = SmartPenWidth(wordExtension ? options.wordExtLineWidth : options.smartLineWidth);
        // This solid pen serves the whole solid form and also the start hook of a dashed line.
        c->SetSolidPenAndRealize(style, width);
        const SmartLineForm form = GetSmartLineForm(shape);
        const int32_t hook = options.smartHookLength;
        const bool startHook = hasStart && form.startHook != 0;
        const bool endHook = hasEnd && form.endHook != 0;
        // With sy at 100 and a hook length of 12, a start hook of -1 puts the tip at 88. A
        // direction of 0 leaves the tip on the line, and the flags above then keep the hook from
        // being drawn.
        const int32_t startTipY = p.sy + form.startHook * hook;
        const int32_t endTipY = ey + form.endHook * hook;
        // Start tip, start, end and end tip go into one polyline in this order, so the hooks join
        // the line at its corners instead of being separate strokes.
        if (!form.dashed) {
            DPointList list;
            if (startHook)
                list.Append(SmartPt(p.sx, startTipY));
            list.Append(SmartPt(p.sx, p.sy));
            list.Append(SmartPt(p.ex, ey));
            if (endHook)
                list.Append(SmartPt(p.ex, endTipY));
            c->PolylineOrBounds(list);
        } else {
            if (startHook)
                c->LineWithBounds(p.sx, startTipY, p.sx, p.sy);
            // The dashed pen is set only after the start hook and replaced by the solid one before
            // the end hook. Moving either hook across these pen changes would break it into
            // dashes.
            c->SetPenAndRealize(style, width, SmartDashValue(options.smartDashLength),
                                SmartDashValue(options.smartDashGap), 0);
            c->LineWithBounds(p.sx, p.sy, p.ex, ey);
            c->SetSolidPenAndRealize(style, width);
            if (endHook)
                c->LineWithBounds(p.ex, ey, p.ex, endTipY);
        }
    }
    // An extension line offers only its end as a hit point. First and middle pieces hand an empty
    // list to the hook, which is still called.
    if (wordExtension) {
        handles.ClearKeepingBlock();
        if (hasEnd)
            AppendHitPoint(handles, p.ex, ey);
        CallWordExtensionHandleHook(shape.id, shape.startTerm.staff, static_cast<int16_t>(a), static_cast<int16_t>(b),
                                    handles, e);
        return;
    }
    FillLineHitPoints(handles, p.sx, p.sy, p.ex, ey);
    CallLineHandleHook(shape.id, shape.startTerm.staff, static_cast<int16_t>(a), static_cast<int16_t>(b), handles, e);
}

// The room a hairpin leaves between its ends and the dynamics it meets there (MVPU).
constexpr float kHairpinToMark = 8;

// A hairpin meets the dynamics drawn at its ends instead of running into them: an end inside the box of a mark of
// its staff, at its height, is moved out to the mark's edge.
void MeetMarksAtEnds(const SmartShape& shape, LinePiecePoints& p, int32_t ey, int32_t opening) {
    // The band the hairpin occupies, from half the opening below the lower end to half the opening
    // above the higher one. With both ends at 100 and a half opening of 12 it runs from 88 to 112.
    const auto low = static_cast<float>(std::min(p.sy, ey) - opening),
               high = static_cast<float>(std::max(p.sy, ey) + opening);
    // Taking the smaller and the larger measure makes the range hold whichever end comes first.
    const int16_t first = std::min(shape.startTerm.measure, shape.endTerm.measure);
    const int16_t last = std::max(shape.startTerm.measure, shape.endTerm.measure);
    // An end that is moved stays at least this far, 16, from the other one, so a mark cannot turn
    // the hairpin inside out.
    const int32_t minimum = static_cast<int32_t>(2 * kHairpinToMark);
    for (const IMTREPORT& block : GetCurrentReportTable().reports) {
        if (block.staff != static_cast<uint16_t>(shape.startTerm.staff) || block.measure < first ||
            block.measure > last)
            continue;
        for (const Expression_Object& mark : block.attached.expressions) {
            // Recorded at the drawing's zoom; the hairpin is placed unzoomed.
            EFRECT box = mark.bounds;
            // The box is a local copy, so the recorded bounds keep their zoom. At a zoom of 150 an
            // edge recorded at 300 is compared as 200.
            ScaleFloatRectXY(box, 100, GetGState().xZoom, 100, GetGState().yZoom);
            // Y grows upwards, so a box whose bottom is over the band or whose top is under it
            // lies clear of the hairpin. A box that just touches the band still counts as meeting
            // it.
            if (IsEmptyFloatRect(box) || box.bottom > high || box.top < low)
                continue;
            // Read again for each mark, since an earlier mark may already have moved an end.
            const auto sx = static_cast<float>(p.sx), ex = static_cast<float>(p.ex);
            // With ends at 100 and 300, a box from 90 to 120 moves the start to 128, and a box
            // from 290 to 320 moves the end to 282. A mark that covers the hairpin from end to end
            // passes neither test and moves nothing.
            if (box.left <= sx + kHairpinToMark && box.right > sx - kHairpinToMark && box.right < ex)
                p.sx = std::min(RoundToInt(box.right + kHairpinToMark), p.ex - minimum);
            else if (box.right >= ex - kHairpinToMark && box.left < ex + kHairpinToMark && box.left > sx)
                p.ex = std::max(RoundToInt(box.left - kHairpinToMark), p.sx + minimum);
        }
    }
}

// A crescendo has its tip at the start and a decrescendo at the end; after that choice both are
// drawn by the same code.
void DrawHairpin(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
                 const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    SmartShapePieceScope scope(scale[0], scale[1]);
    // Not const, because the marks at the ends may move sx and ex. The heights are left alone, so
    // ey, taken before that, stays valid.
    LinePiecePoints p(points);
    const int32_t ey = PieceLineEndY(shape, p);
    const int32_t h = p.y1;
    const int32_t hh = h / 2;
    // Done before the tip and the open end are picked and regardless of the draw flag, so that the
    // strokes and the hit points use the same moved ends.
    MeetMarksAtEnds(shape, p, ey, hh);
    const bool crescendo = shape.shapeType == SmartShapeType::Crescendo;
    const int32_t tipX = crescendo ? p.sx : p.ex, tipY = crescendo ? p.sy : ey;
    const int32_t openX = crescendo ? p.ex : p.sx, openY = crescendo ? ey : p.sy;
    // Only the piece that holds the shape's real tip is closed: the first or whole piece of a
    // crescendo, the last or whole piece of a decrescendo.
    const bool closed = crescendo ? PieceHasStart(segmentKind) : PieceHasEnd(segmentKind);
    EGraphicsContext* c = CurrentContext();
    if (draw && c) {
        SmartShapePieceScope::SetShapeColor(shape);
        c->SetSolidPenAndRealize(kSmartLinePenStyle, SmartPenWidth(GetDocOptions().hairpinLineWidth));
        if (closed) {
            // One polyline through the tip, so both arms meet in a proper corner.
            SmartPolyline(*c, {SmartPt(openX, openY + hh), SmartPt(tipX, tipY), SmartPt(openX, openY - hh)});
        } else {
            // A continuation keeps a third of the full opening at its narrow end.
            const int32_t sixth = h / 6;
            // With an opening of 24 the arms begin 4 above and below the axis at the narrow end
            // and reach 12 at the wide one.
            c->LineWithBounds(tipX, tipY + sixth, openX, openY + hh);
            c->LineWithBounds(tipX, tipY - sixth, openX, openY - hh);
        }
    }
    // Hairpins have four hit points where lines have three: midpoint, end, the upper corner of the
    // opening, and start. The third lies at the left for a decrescendo.
    handles.ClearKeepingBlock();
    AppendHitPoint(handles, (p.sx + p.ex) / 2, (p.sy + ey) / 2);
    AppendHitPoint(handles, p.ex, ey);
    AppendHitPoint(handles, openX, openY + hh);
    AppendHitPoint(handles, p.sx, p.sy);
    CallHairpinHandleHook(shape.id, shape.startTerm.staff, static_cast<int16_t>(a), static_cast<int16_t>(b), handles,
                          e);
}

void DrawOctaveLine(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                    int segmentKind, const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    SmartShapePieceScope scope(scale[0], scale[1]);
    const LinePiecePoints p(points);
    const bool hasStart = PieceHasStart(segmentKind);
    const bool hasEnd = PieceHasEnd(segmentKind);
    const DOCOPTIONBLOCK& options = GetDocOptions();
    EGraphicsContext* c = CurrentContext();
    // The text is stepped through even when nothing is painted, with the draw flag passed on to
    // the character drawing. Each call returns the x at which the next character begins.
    if (c) {
        if (draw && !SmartShapePieceScope::IsHidden(shape))
            SmartShapePieceScope::SetShapeColor(shape);
        int kind = shape.GetOctaveGlyphKind();
        // An unexpected kind is treated as 0, which keeps the font and character tables from being
        // read out of range.
        if (kind < 0 || kind > 3)
            kind = 0;
        const bool below = kind == 1 || kind == 3;
        const MENSORFONT savedFont = GetCurrentFont();
        SetCurrentFontByKind(kOctaveFontKinds[kind]);
        int32_t x = p.sx;
        if (!hasStart)
            x = DrawCharGetX(*c, '(', x, p.sy - kOctaveParenDrop, draw, kSmartCharExtra);
        // As text the sign is spelled in digits, 15 for kinds 2 and 3 and 8 for the others;
        // otherwise a single music character stands for it.
        if (options.octaveDigitsAsText) {
            if (kind >= 2) {
                x = DrawCharGetX(*c, '1', x, p.sy, draw, kSmartCharExtra);
                x = DrawCharGetX(*c, '5', x, p.sy, draw, kSmartCharExtra);
            } else {
                x = DrawCharGetX(*c, '8', x, p.sy, draw, kSmartCharExtra);
            }
        } else {
            x = DrawCharGetX(*c, GetMusicCharacters()[kOctaveCharacters[kind]], x, p.sy, draw, kSmartCharExtra);
        }
        if (!hasStart)
            x = DrawCharGetX(*c, ')', x, p.sy - kOctaveParenDrop, draw, kSmartCharExtra) + kOctaveParenGap;
        else
            x += kOctaveTextGap;
        // Put back as soon as the text is done, since the line needs only the pen.
        SetCurrentFont(savedFont);
        // When the text already reaches the piece's end, neither line nor hook is drawn.
        if (draw && x < p.ex) {
            const int32_t y = p.sy + kOctaveLineRise;
            // The hook points towards the staff, up for a line below it and down for one above.
            // With sy at 100 the line runs at 116, and a hook length of 12 ends at 128 or 104.
            const int32_t hookY = below ? y + options.smartHookLength : y - options.smartHookLength;
            const float width = SmartPenWidth(options.smartLineWidth);
            c->SetPenAndRealize(kSmartLinePenStyle, width, SmartDashValue(options.smartDashLength),
                                SmartDashValue(options.smartDashGap), 0);
            // A gap of 0 means an unbroken line, so line and hook can be one polyline. With a gap
            // the hook is a stroke of its own with a solid pen, free of the dash pattern.
            if (options.smartDashGap != 0) {
                c->LineWithBounds(x, y, p.ex, y);
                if (hasEnd) {
                    c->SetSolidPenAndRealize(kSmartLinePenStyle, width);
                    c->LineWithBounds(p.ex, y, p.ex, hookY);
                }
            } else {
                DPointList list;
                list.Append(SmartPt(x, y));
                list.Append(SmartPt(p.ex, y));
                if (hasEnd)
                    list.Append(SmartPt(p.ex, hookY));
                c->PolylineOrBounds(list);
            }
        }
    }
    FillLineHitPoints(handles, p.sx, p.sy, p.ex, p.ey);
    CallLineHandleHook(shape.id, shape.startTerm.staff, static_cast<int16_t>(a), static_cast<int16_t>(b), handles, e);
}

// The wavy line is a row of wiggle characters set one after another from the sign, or from the
// piece's start where there is no sign.
void DrawTrill(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
               const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e) {
    SmartShapePieceScope scope(scale[0], scale[1]);
    const LinePiecePoints p(points);
    EGraphicsContext* c = CurrentContext();
    if (c) {
        if (draw && !SmartShapePieceScope::IsHidden(shape))
            SmartShapePieceScope::SetShapeColor(shape);
        const MENSORFONT savedFont = GetCurrentFont();
        int32_t x = p.sx;
        // Only shapes of the trill type get the sign, and only where they begin; other types drawn
        // here start with the wavy line at once.
        if (PieceHasStart(segmentKind) && shape.shapeType == SmartShapeType::Trill) {
            SetCurrentFontByKind(kTrillSignFontKind);
            x = DrawCharGetX(*c, GetMusicCharacters()[symTrillChar], p.sx, p.sy, draw, kSmartCharExtra);
        }
        SetCurrentFont(MENSORFONT::OfKind(FontKind::Music));
        const int32_t wiggle = GetMusicCharacters()[symWiggleChar];
        // The last wiggle may run past the end, as none is cut: from 0 to 100 with an advance of
        // 30 they stand at 0, 30, 60 and 90. The position is rounded at every step, so an advance
        // below half a unit counts as none.
        while (x < p.ex) {
            const int32_t next = RoundToInt(
                DrawCharacterAt(*c, wiggle, static_cast<float>(x), static_cast<float>(p.sy), draw, kSmartCharExtra));
            // A character that does not advance would never reach the end.
            if (next <= x)
                break;
            x = next;
        }
        SetCurrentFont(savedFont);
    }
    FillLineHitPoints(handles, p.sx, p.sy, p.ex, p.ey);
    CallLineHandleHook(shape.id, shape.startTerm.staff, static_cast<int16_t>(a), static_cast<int16_t>(b), handles, e);
}
