/*
 * Draws the repeat barlines at the start of measure a and the end of measure b, and computes the
 * room they need. GetRepeatStates first settles which repeats show and whether a backward and a
 * forward repeat share one barline; drawing and measuring both start from its answer. Drawing then
 * takes the staff groups with a barline through them, marks their slots as handled, and gives the
 * remaining staves a figure each. Line positions and widths are scaled by kHiRes, while dots,
 * measure widths and returned extents are not. Both entry points set the repeat font before they
 * measure dots, and put the former font back.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Pen alignment: the width lies left of x (backward) or right of it (forward).
constexpr int32_t kAlignLeft = 2;
constexpr int32_t kAlignRight = 3;
constexpr int32_t kRepeatFontKind = 23;
// Keys of a custom format carry no accidental count in their low byte.
constexpr uint16_t kCustomKeyBits = 0xC000;
constexpr uint16_t kKeyCountMask = 0x00FF;

// The reach of a wing (MVPU): single straight, double straight and curved.
constexpr double kSingleWingX = 45, kDoubleWingX = 31.5, kCurvedWingX = 45, kWingY = 31.5;

bool AllowsRepeats(const StaffSpec& spec) {
    return !(spec.instflag & StaffInstFlag::NoRepeatBarlines);
}

// An empty list gives false, so without staves no repeat counts as shown.
bool AnyStaffAllowsRepeats(const StaffSpecList& specs) {
    for (int i = 0; i < specs.GetSize(); ++i)
        if (AllowsRepeats(specs[i]))
            return true;
    return false;
}

// A wing drawn from its anchor: a forward wing at the top end as given, mirrored for a backward repeat (x) and at
// the bottom end (y).
struct WingMirror {
    // sx and sy are 1 or -1. With x0 at 100, a reach of 45 ends at 145 for a forward wing and at
    // 55 for a backward one.
    double x0, y0, sx, sy;
    DPOINT operator()(double dx, double dy) const { return {x0 + sx * dx, y0 + sy * dy}; }
};

void FillWing(const ePolyCurve& path) {
    if (EGraphicsContext* c = CurrentContext())
        c->PolyCurveWithBounds(path, 1, 1, 0);
}

// The division is on integers and drops the remainder: a width of 13 gives 6.
int32_t HalfRounded(float width) {
    return RoundToInt(width) / 2;
}

} // namespace

// The measure's flag is not enough: at least one staff in the list must allow repeat barlines, or
// the repeat takes neither lines nor room.
bool ForwardRepeatShown(const MSPEC& spec, const StaffSpecList& specs) {
    return (spec.meflag & MeasureFlag::ForwardRepeat) && AnyStaffAllowsRepeats(specs);
}

bool BackwardRepeatShown(const MSPEC& spec, const StaffSpecList& specs) {
    return (spec.meflag & MeasureFlag::BackwardRepeat) && AnyStaffAllowsRepeats(specs);
}

// Fills a slanted band that starts at the line's end and reaches outward, in the coordinates of a
// forward top wing; WingMirror turns it for the other three cases. penWidth is the width of the
// line the wing sits on, and thickness that of the band itself.
void DrawStraightRepeatWing(float x, float y, float penWidth, float thickness, bool topEnd, bool backward,
                            bool single) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const GState& g = GetGState();
    const WingMirror at{x, y, backward ? -1.0 : 1.0, topEnd ? 1.0 : -1.0};
    const double wx = single ? kSingleWingX : kDoubleWingX, wy = kWingY;
    // A wing no thicker than a device unit on the screen is one line.
    const double device = std::round(std::round(thickness * kHiRes * g.mvpuToDeviceX) / kHiRes);
    if (g.outputType == OutputType::Screen && std::fabs(device) <= 1) {
        const DPOINT from = at(0, 0), tip = at(wx, wy);
        c->LineWithBounds(static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(tip.x),
                          static_cast<float>(tip.y));
        return;
    }
    // (p, -q) is the step at right angles from the band's outer edge to its inner edge, and its
    // length is the thickness. For a double wing both reaches are equal, so a thickness of 10
    // gives p and q of about 7.07.
    const double l = std::sqrt(wx * wx + wy * wy), p = thickness * wy / l, q = thickness * wx / l;
    // The band closes a little past the line's end, so that no gap shows between them on a device.
    const double s = (g.contextFlags & ContextFlag::PostScript) ? 0.0 : g.DeviceToMVPUYf(0.5f);
    const double pen = penWidth;
    ePolyCurve path;
    path.StartAt(at(0, 0));
    path.LineTo(at(wx, wy));
    path.LineTo(at(p + wx, -q + wy));
    // Here the inner edge meets the far side of the line, found by following the edge's slope from
    // p to pen. With pen and thickness both 10 and a double wing, y is -7.07 + 2.93, about -4.14.
    path.LineTo(at(pen, -q + (pen - p) * wy / wx));
    path.LineTo(at(pen, -s));
    path.LineTo(at(0, -s));
    path.LineTo(at(0, 0));
    FillWing(path);
}

// The outline runs a short way level, curves out to the tip, and returns on a second curve to the
// far side of a line as wide as the thickness.
void DrawCurvedRepeatWing(float x, float y, float thickness, bool topEnd, bool backward) {
    const WingMirror at{x, y, backward ? -1.0 : 1.0, topEnd ? 1.0 : -1.0};
    const double t = thickness, wx = kCurvedWingX, wy = kWingY;
    // The fractions scale the level start and the return point with the thickness, while the reach
    // stays fixed. A thickness of 64 gives a level start of 19, a tip at 64 across and 31.5 out,
    // and a return point 39 back along the line.
    const double ax = 19.0 / 64 * t, tipX = ax + wx, tipY = wy, back = -39.0 / 64 * t;
    ePolyCurve path;
    path.StartAt(at(0, 0));
    path.LineTo(at(ax, 0));
    path.CurveTo(at(ax + 40.0 / 64 * wx, 0), at(tipX, tipY - 26.0 / 64 * wy), at(tipX, tipY));
    path.CurveTo(at(tipX, tipY - 42.0 / 64 * wy), at(t + 24.0 / 64 * wx, back), at(t, back));
    path.LineTo(at(0, 0));
    FillWing(path);
}

// Draws one vertical line with its two end wings. x and anchorX are separate, as are penWidth and
// thickness, because at a shared barline the wings can belong to a thick line that another call
// draws. Positions come in scaled by kHiRes and are divided here as floats, which keeps their
// fractions.
void DrawRepeatLine(int32_t x, int32_t top, int32_t bottom, int32_t penWidth, int wing, int32_t thickness,
                    bool backward, int32_t anchorX) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const PenStyle saved = c->pen;
    const float pen = static_cast<float>(penWidth) / kHiRes;
    c->SetSolidPenAndRealize(kPenStyleRepeat, pen);
    // A line of no width only carries wings.
    if (penWidth > 0)
        c->VerticalLineWithBounds(static_cast<float>(x) / kHiRes, static_cast<float>(top) / kHiRes,
                                  static_cast<float>(bottom) / kHiRes, backward ? kAlignLeft : kAlignRight);
    const float anchor = static_cast<float>(anchorX) / kHiRes, t = static_cast<float>(thickness) / kHiRes;
    for (const bool topEnd : {true, false}) {
        const float y = static_cast<float>(topEnd ? top : bottom) / kHiRes;
        if (wing == RepeatWing::Single || wing == RepeatWing::Double)
            DrawStraightRepeatWing(anchor, y, pen, t, topEnd, backward, wing == RepeatWing::Single);
        else if (wing == RepeatWing::Curved)
            DrawCurvedRepeatWing(anchor, y, t, topEnd, backward);
    }
    // The pen belongs to the shared context, so both its record and the realized pen are put back;
    // otherwise later drawing would go on with the repeat pen.
    c->pen = saved;
    c->RealizeHardPen(saved);
}

// Places the lines from the barline x, a forward figure to the right and a backward one to the
// left, and returns the width they take on that side, scaled by kHiRes. With draw off, the same
// width comes back and nothing is drawn. With thick 10, gap 5 and thin 2, a forward figure
// standing alone has its thin line at x + 15 and returns 17.
int32_t DrawRepeatBarlineLines(bool backward, int32_t x, int32_t top, int32_t bottom, bool draw, bool combined) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int32_t thick = o.repeatThickLineWidth, thin = o.repeatThinLineWidth, gap = o.repeatLineGap;
    // A style of -1 stands for a repeat that shares its barline with no other; the stored
    // back-to-back style counts only for a combined pair.
    const int wing = o.repeatWingStyle, style = combined ? o.repeatBackToBackStyle : -1;
    // Double wings sit on the thin line as well as the thick one; the other wing styles leave the
    // thin line bare.
    const int thinWing = wing == RepeatWing::Double ? wing : RepeatWing::None;
    auto line = [&](int32_t at, int32_t pen, int wingType, int32_t thickness, int32_t anchor) {
        if (draw)
            DrawRepeatLine(at, top, bottom, pen, wingType, thickness, backward, anchor);
    };
    if (!backward) {
        // In style 0 the forward side keeps its whole figure, and its thick line serves the
        // backward repeat too.
        if (style < 0 || style == 0) {
            line(x, thick, wing, thick, x);
            line(x + thick + gap, thin, thinWing, thin, x + thick + gap);
            return thick + gap + thin;
        }
        // In styles 1 and 2 the forward side is the thick line alone; the backward call adds the
        // line to the left of it.
        if (style == 1 || style == 2) {
            line(x, thick, wing, thick, x);
            return thick;
        }
        return 0;
    }
    switch (style) {
    case -1:
        line(x, thick, wing, thick, x);
        line(x - (thick + gap), thin, thinWing, thin, x - (thick + gap));
        return thick + gap + thin;
    case 0:
        // The thick line is the forward figure's, just right of the common barline.
        line(x, 0, wing, thick, x + thick);
        // Together with the forward call this gives thin, thick, thin. With gap 5 and thin 2 the
        // backward side returns 7, since the thick line is counted on the forward side.
        line(x - gap, thin, thinWing, thin, x - gap);
        return gap + thin;
    case 1:
        // Style 1 gives thin and thick. The backward wings start from the right edge of the
        // forward thick line, hence the anchor at x + thick and the thickness of the thick line.
        line(x - gap, thin, wing, thick, x + thick);
        return gap + thin;
    case 2:
        // Style 2 gives two thick lines with the gap between them, and the backward wings start
        // from the left one.
        line(x - gap, thick, wing, thick, x - gap);
        return gap + thick;
    default:
        return 0;
    }
}

// The offsets are later subtracted from the staff's y, so a positive one places the dot below it.
// A staff step is half a line space: with upper at -3, a space of 24 and no adjustment, the upper
// offset is 36.
RepeatDotOffsets GetRepeatDotOffsets(const StaffSpec& spec) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int32_t space = NormalizedLineSpace(spec.lineSpace) / kHiRes;
    // The stored word: the upper dot in its high byte, the lower in its low byte (staff steps).
    const int upper = spec.repeatDotsOff[1], lower = spec.repeatDotsOff[0];
    return {-upper * space / 2 - o.repeatUpperDotAdjustment, -lower * space / 2 - o.repeatLowerDotAdjustment};
}

// Draws the dots that the staff shows and returns the extent of lines and dots together, measured
// from the barline. lines is the width already taken by the lines, unscaled, and is returned
// unchanged when both dots are hidden or there is no context.
int32_t DrawRepeatDots(int32_t percent, int32_t staffY, const StaffSpec& spec, int32_t x, int32_t width, int32_t lines,
                       bool draw, bool backward) {
    const bool upperShown = !(spec.flag & StaffFlag::UpperRepeatDotHidden);
    const bool lowerShown = !(spec.flag & StaffFlag::LowerRepeatDotHidden);
    EGraphicsContext* c = CurrentContext();
    if ((!upperShown && !lowerShown) || !c)
        return lines;
    RepeatDotOffsets offsets = GetRepeatDotOffsets(spec);
    GState& g = GetGState();
    const float savedScaling = g.fontScaling;
    // The character and its offsets must shrink or grow together, or the dots would leave their
    // spaces on a resized staff: an offset of 36 at 75 percent becomes 27.
    if (percent != 100 && percent > 0) {
        g.SetFontScale(savedScaling * static_cast<float>(percent) / 100, false);
        offsets.upper = MulDivRound(offsets.upper, percent, 100);
        offsets.lower = MulDivRound(offsets.lower, percent, 100);
    }
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int32_t character = GetMusicCharacters()[backward ? symBackRepeatDot : symForRepDot];
    const int32_t half = HalfRounded(GetCharWidth(*c, character, 1));
    const int32_t dotX = backward ? x + width - half - o.repeatBackwardDotDistance - lines
                                  : x + lines + o.repeatForwardDotDistance - half;
    // With drawing off, the character calls still run, because a forward extent is taken from the
    // x they return.
    const bool drawing = draw && c->IsDrawing();
    int32_t after = dotX;
    if (upperShown)
        after = DrawCharGetX(*c, character, dotX, staffY - offsets.upper, drawing, 1);
    if (lowerShown)
        after = DrawCharGetX(*c, character, dotX, staffY - offsets.lower, drawing, 1);
    // The font scale is shared state, so it goes back to the value on entry before the next staff
    // applies its own percent.
    if (percent != 100 && percent > 0)
        g.SetFontScale(savedScaling, false);
    return backward ? x + width - dotX : after - x;
}

// Tells whether the forward repeat at a shows, and sets combined when it shares its barline with a
// backward repeat at the end of a - 1. Each early return leaves combined false.
bool StaffSystemInfo::GetForwardRepeatState(const StaffSpecList& atA, const StaffSpecList* beforeA, bool& combined,
                                            int16_t a, const MSPEC& specA, bool split, int32_t partStart,
                                            bool first) const {
    combined = false;
    // Of a measure split into parts, only the part that starts at 0 has the measure's left
    // barline.
    if (split && partStart != 0)
        return false;
    const bool shown = ForwardRepeatShown(specA, atA);
    if (!shown || first || a <= 1)
        return shown;
    // A pair needs the previous measure's backward repeat to show on its own staves, and nothing
    // drawn between the two: a key or time display setting of 1 in measure a keeps the figures
    // apart.
    MSPEC previous;
    if (!beforeA || !previous.Load(a - 1) || !BackwardRepeatShown(previous, *beforeA) ||
        specA.GetKeySigDisplay() == 1 || specA.GetTimeSigDisplay() == 1)
        return shown;
    combined = SignaturesAlike(atA, static_cast<int16_t>(a - 1), a);
    return shown;
}

// The counterpart for the end of b. The display settings and signatures looked at are those of b +
// 1, because a change would be drawn there.
bool StaffSystemInfo::GetBackwardRepeatState(const StaffSpecList& atB, const StaffSpecList* afterB, bool& combined,
                                             int16_t b, const MSPEC& specB, bool split, int32_t partEnd,
                                             bool last) const {
    combined = false;
    // A part that ends before the measure's full width does not reach the right barline, so it has
    // no backward repeat.
    if (split && partEnd < specB.measpace)
        return false;
    const bool shown = BackwardRepeatShown(specB, atB);
    if (!shown || last)
        return shown;
    MSPEC next;
    if (!afterB || !next.Load(b + 1) || !ForwardRepeatShown(next, *afterB) || next.GetKeySigDisplay() == 1 ||
        next.GetTimeSigDisplay() == 1)
        return shown;
    combined = SignaturesAlike(*afterB, b, static_cast<int16_t>(b + 1));
    return shown;
}

// True when no staff that counts changes key or time between the two measures. One staff with a
// change is enough for false, because its signature needs the space between the repeats; a list
// with no staff to compare gives true.
bool StaffSystemInfo::SignaturesAlike(const StaffSpecList& specs, int16_t before, int16_t after) const {
    const bool modeCounts = GetDocOptions().keyModeChangeCounts;
    for (int slot = 0; slot < iuList.GetSize() && slot < specs.GetSize(); ++slot) {
        const StaffSpec& spec = specs[slot];
        if (iuList[slot].IsSpecialStaff() || spec.IsHidden() || (spec.instflag & StaffInstFlag::NoKeySignatures) ||
            (spec.flag & StaffFlag::Tablature))
            continue;
        const int16_t staff = iuList[slot].inst;
        const uint16_t k1 = GetKeyInEffect(staff, after, true), k0 = GetKeyInEffect(staff, before, true);
        // Keys that differ may still look the same. 0x0102 and 0x0002 have the same low byte, so
        // they pass as alike unless the document counts mode changes; keys with custom bits must
        // match exactly.
        const bool sameCount = !modeCounts && !(k1 & kCustomKeyBits) && !(k0 & kCustomKeyBits) &&
                               (k1 & kKeyCountMask) == (k0 & kKeyCountMask);
        if (k1 != k0 && !sameCount)
            return false;
        if (spec.instflag & StaffInstFlag::NoTimeSignatures)
            continue;
        StaffTimeSig t1, t0;
        t1.SetDisplayForStaff(staff, after);
        t0.SetDisplayForStaff(staff, before);
        if (t1.Differs(t0))
            return false;
    }
    return true;
}

// Draws the repeat through each group whose barline mode is Through and returns the largest
// extent, unscaled. x is the barline itself, scaled by kHiRes: the measure's left edge for a
// forward repeat, its right edge for a backward one. handled gets a mark per slot for the caller's
// later pass over single staves.
int32_t StaffSystemInfo::DrawGroupRepeatBarlines(int16_t measure, int32_t y, int32_t width, bool draw, bool combined,
                                                 int32_t x, std::vector<uint8_t>& handled, const StaffSpecList& specs,
                                                 bool backward) const {
    const int slots = std::min(iuList.GetSize(), specs.GetSize());
    // The marks are sized before the groups are looked at, so the caller can index them even when
    // no group draws.
    handled.resize(static_cast<size_t>(std::max(slots, 0)), 0);
    int32_t extent = 0;
    auto usable = [&](int slot) {
        return !iuList[slot].IsSpecialStaff() && !specs[slot].IsHidden() && AllowsRepeats(specs[slot]);
    };
    for (const SystemGroup& group : groups) {
        if (GetGroupBarlineMode(group.spec) != GroupBarlineMode::Through)
            continue;
        // The group's last slot is cut to the slots that have both a staff and a specification; a
        // group left empty by this is skipped.
        const int first = group.firstSlot, last = std::min(group.lastSlot, slots - 1);
        if (first < 0 || first > last)
            continue;
        BoundsRecorder recorder;
        recorder.Start(kRepeatBounds);
        const MarkerKey marker = BeginObjectMarker(ObjectKind::RepeatBarline, 0);
        const COLORREF savedColor = GetDrawColor();
        SetDisplayColor(kRepeatColor, false, false, -1);
        int32_t lines = 0;
        for (int j = first; j <= last;) {
            if (!usable(j)) {
                ++j;
                continue;
            }
            // A run goes on over neighbouring usable staves and stops before one whose group
            // barline is broken. In a group of slots 0 to 4 with slot 2 hidden, the lines run from
            // 0 to 1 and from 3 to 4.
            int end = j;
            while (end + 1 <= last && usable(end + 1) && !(specs[end + 1].instflag & StaffInstFlag::GroupBarlineBroken))
                ++end;
            int32_t top = 0, bottom = 0, lastTop = 0, lastBottom = 0;
            SlotBarlineEnds(*this, j, y, specs[j], nullptr, false, &top, &bottom);
            SlotBarlineEnds(*this, end, y, specs[end], nullptr, false, &lastTop, &lastBottom);
            // The line runs from the top of the run's first staff to the bottom of its last. The
            // width does not depend on the run, so keeping the last value is enough for the dots
            // below.
            lines = Round64(DrawRepeatBarlineLines(backward, x, top, lastBottom, draw, combined));
            j = end + 1;
        }
        int32_t widest = lines;
        for (int slot = first; slot <= last; ++slot) {
            // Slots that cannot be drawn are marked as well, so the whole group counts as done.
            handled[static_cast<size_t>(slot)] = 1;
            if (!usable(slot))
                continue;
            const int16_t percent = spec.GetStaffPercent(iuList[slot].inst);
            // DrawRepeatDots expects the measure's left edge, so for a backward repeat the width
            // is taken off: a barline at 800 with a width of 600 gives 200. A percent of 0 or less
            // counts as full size.
            widest =
                std::max(widest, DrawRepeatDots(percent > 0 ? percent : 100, StaffTop(slot), specs[slot],
                                                Round64(x) - (backward ? width : 0), width, lines, draw, backward));
        }
        extent = std::max(extent, widest);
        if (GetColorDisplay())
            SetDrawColor(savedColor);
        // Recording stops after the dots, so the reported bounds enclose lines, wings and dots of
        // the whole group.
        recorder.Stop(true);
        Group_Repeat_Object report(iuList[first].inst, iuList[last].inst,
                                   backward ? RepeatReportKind::BackwardBarline : RepeatReportKind::ForwardBarline,
                                   measure);
        report.SetBoundsFromIntRect(recorder.GetBounds());
        report.reportId = static_cast<int32_t>(marker.id);
        GetCurrentReportTable().groupRepeats.push_back(report);
        AddDisplayListMarkerEnd();
    }
    return extent;
}

// Gathers the staff specifications at both ends and the state of both repeats. When neither
// measure has its repeat flag, it returns before the staff lookups, with the lists empty.
StaffSystemInfo::RepeatStates StaffSystemInfo::GetRepeatStates(int16_t a, int16_t b, const MSPEC& specA,
                                                               const MSPEC& specB, uint16_t flags,
                                                               const MeasurePart& part) const {
    RepeatStates s;
    if (!(specA.meflag & MeasureFlag::ForwardRepeat) && !(specB.meflag & MeasureFlag::BackwardRepeat))
        return s;
    // Measure 1 counts as opening a system even without the flag, so measure 0 is not looked up.
    const bool first = (flags & RepeatDrawFlag::OpensSystem) || a == 1;
    const bool last = (flags & RepeatDrawFlag::ClosesSystem) != 0;
    s.atA = SpecsAt(MeasPoint{a, 0});
    // The end of b is read at its last position, since a staff's settings can change within the
    // measure: a duration of 4096 gives 4095, and a duration of 0 stays at 0.
    s.atB = SpecsAt(MeasPoint{b, std::max(specB.GetMeasureDuration(false) - 1, 0)});
    StaffSpecList beforeA, afterB;
    if (!first) {
        const MSPEC previous(a - 1);
        beforeA = SpecsAt(MeasPoint{static_cast<int16_t>(a - 1), std::max(previous.GetMeasureDuration(false) - 1, 0)});
    }
    if (!last)
        afterB = SpecsAt(MeasPoint{static_cast<int16_t>(b + 1), 0});
    // Across a system break the neighbour is passed as null, which rules out a combined barline.
    s.forward = GetForwardRepeatState(s.atA, first ? nullptr : &beforeA, s.forwardCombined, a, specA, part.partial,
                                      part.partStart, first);
    s.backward = GetBackwardRepeatState(s.atB, last ? nullptr : &afterB, s.backwardCombined, b, specB, part.partial,
                                        part.partEnd, last);
    return s;
}

// Draws the repeats at both ends and returns the forward extent; the backward one goes to
// backwardExtent, which is zeroed first so that it holds on an early return too. x and width are
// unscaled here and are multiplied by kHiRes for the lines. Without the Draw flag the extents are
// still worked out.
int32_t StaffSystemInfo::DrawMeasureRepeatBarlines(int16_t a, int16_t b, int32_t y, int32_t x, int32_t width,
                                                   const MSPEC& specA, const MSPEC& specB, uint16_t flags,
                                                   const MeasurePart& part, int32_t& backwardExtent) {
    backwardExtent = 0;
    const RepeatStates s = GetRepeatStates(a, b, specA, specB, flags, part);
    EGraphicsContext* c = CurrentContext();
    if ((!s.forward && !s.backward) || !c)
        return 0;
    const MENSORFONT savedFont = GetCurrentFont();
    // The dots are measured and drawn in the current font, so it must be set before the first
    // group and stay until the last staff.
    SetCurrentFontByKind(kRepeatFontKind);
    const bool draw = (flags & RepeatDrawFlag::Draw) != 0;
    std::vector<uint8_t> forwardHandled, backwardHandled;
    int32_t forwardExtent = 0;
    if (s.forward)
        forwardExtent =
            DrawGroupRepeatBarlines(a, y, width, draw, s.forwardCombined, x * kHiRes, forwardHandled, s.atA, false);
    if (s.backward)
        backwardExtent = DrawGroupRepeatBarlines(b, y, width, draw, s.backwardCombined, (x + width) * kHiRes,
                                                 backwardHandled, s.atB, true);
    // The size test matters: the marks stay empty when that repeat does not show, and can be
    // shorter than the staff list.
    auto handled = [](const std::vector<uint8_t>& marks, int slot) {
        return slot < static_cast<int>(marks.size()) && marks[static_cast<size_t>(slot)] != 0;
    };
    // The figure of one staff, built like a group's but with lines from that staff's own top to
    // its bottom. The dots take x as it is, since DrawRepeatDots finds the right edge from the
    // width.
    auto staffFigure = [&](int slot, const StaffSpec& staffSpec, bool backward) {
        BoundsRecorder recorder;
        recorder.Start(kRepeatBounds);
        const MarkerKey marker = BeginObjectMarker(ObjectKind::RepeatBarline, 0);
        const COLORREF savedColor = GetDrawColor();
        SetDisplayColor(kRepeatColor, false, false, -1);
        int32_t top = 0, bottom = 0;
        SlotBarlineEnds(*this, slot, y, staffSpec, nullptr, false, &top, &bottom);
        const int32_t at = (backward ? x + width : x) * kHiRes;
        const bool combined = backward ? s.backwardCombined : s.forwardCombined;
        const int32_t lines = Round64(DrawRepeatBarlineLines(backward, at, top, bottom, draw, combined));
        const int16_t percent = spec.GetStaffPercent(iuList[slot].inst);
        const int32_t extent = std::max(lines, DrawRepeatDots(percent > 0 ? percent : 100, StaffTop(slot), staffSpec, x,
                                                              width, lines, draw, backward));
        if (GetColorDisplay())
            SetDrawColor(savedColor);
        recorder.Stop(true);
        Repeat_Object report;
        report.SetBoundsFromIntRect(recorder.GetBounds());
        report.reportId = static_cast<int32_t>(marker.id);
        report.staff = iuList[slot].inst;
        report.measure = a;
        report.kind = backward ? RepeatReportKind::BackwardBarline : RepeatReportKind::ForwardBarline;
        GetCurrentReportTable().repeats.push_back(report);
        AddDisplayListMarkerEnd();
        return extent;
    };
    // Forward and backward are tested apart, because the staff can have different settings at the
    // two ends and can be handled in one direction only.
    for (int slot = 0; slot < iuList.GetSize(); ++slot) {
        if (!IsStaffShown(slot))
            continue;
        if (s.forward && slot < s.atA.GetSize() && !s.atA[slot].IsHidden() && AllowsRepeats(s.atA[slot]) &&
            !handled(forwardHandled, slot))
            forwardExtent = std::max(forwardExtent, staffFigure(slot, s.atA[slot], false));
        if (s.backward && slot < s.atB.GetSize() && !s.atB[slot].IsHidden() && AllowsRepeats(s.atB[slot]) &&
            !handled(backwardHandled, slot))
            backwardExtent = std::max(backwardExtent, staffFigure(slot, s.atB[slot], true));
    }
    SetCurrentFontOrDefault(savedFont);
    return forwardExtent;
}

// Computes the room without drawing, from the same states as the drawing. The line widths here
// repeat the cases of DrawRepeatBarlineLines, so a change to a style there must be made here as
// well, or the spacing and the figure will disagree.
RepeatBarlineWidths StaffSystemInfo::GetRepeatBarlineWidths(int16_t a, int16_t b, const MSPEC& specA,
                                                            const MSPEC& specB, uint16_t flags,
                                                            const MeasurePart& part) const {
    RepeatBarlineWidths widths;
    const RepeatStates s = GetRepeatStates(a, b, specA, specB, flags, part);
    EGraphicsContext* c = CurrentContext();
    if ((!s.forward && !s.backward) || !c)
        return widths;
    GState& g = GetGState();
    const float savedScaling = g.fontScaling;
    // One width serves the whole system, so the dot is measured at the largest staff percent, and
    // not below the scale already set.
    if (spec.staveflag & SystemFlag::StaffPercents) {
        int32_t largest = 0;
        for (int slot = 0; slot < iuList.GetSize(); ++slot)
            if (!iuList[slot].IsSpecialStaff())
                largest = std::max<int32_t>(largest, spec.GetStaffPercent(iuList[slot].inst));
        g.SetFontScale(std::max(savedScaling, static_cast<float>(largest)), false);
    }
    const MENSORFONT savedFont = GetCurrentFont();
    SetCurrentFontByKind(kRepeatFontKind);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const int32_t thick = o.repeatThickLineWidth, thin = o.repeatThinLineWidth, gap = o.repeatLineGap;
    const int style = o.repeatBackToBackStyle;
    if (s.forward) {
        const int32_t lines = !s.forwardCombined || style == 0 ? thick + gap + thin
                              : style == 1 || style == 2       ? thick
                                                               : 0;
        widths.forward = HalfRounded(GetCharWidth(*c, GetMusicCharacters()[symForRepDot], 1)) +
                         o.repeatForwardDotDistance + Round64(lines);
    }
    if (s.backward) {
        // A combined backward repeat leaves out the thick line that the forward side counts. With
        // thick 10, gap 5 and thin 2, styles 0 and 1 take 7 and style 2 takes 15.
        const int32_t lines = !s.backwardCombined        ? thick + gap + thin
                              : style == 0 || style == 1 ? thin + gap
                              : style == 2               ? thick + gap
                                                         : 0;
        widths.backward = HalfRounded(GetCharWidth(*c, GetMusicCharacters()[symBackRepeatDot], 1)) +
                          o.repeatBackwardDotDistance + Round64(lines);
    }
    // Font and scale are shared state and were changed for measuring, so both are put back before
    // the widths are returned.
    SetCurrentFontOrDefault(savedFont);
    g.SetFontScale(savedScaling, false);
    return widths;
}
