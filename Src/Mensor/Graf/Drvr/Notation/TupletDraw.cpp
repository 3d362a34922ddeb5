/*
 * Draws tuplet numbers, brackets and curves in two passes and reports where they ended up.
 * DrawEntryTuplets runs at a tuplet's first entry: it draws the tuplets that can be placed from
 * that entry or its beam, and copies the beam into the view for the rest. DrawFrameTuplets comes
 * after the frame's entries and draws those whose placement depends on the whole group. Both end
 * in DrawTuplet, which picks the side, measures the number, lays out number and bracket, keeps
 * them off the staff if asked, then draws and reports. Y grows upward, and a sign of 1 above or -1
 * below the notes turns "away from the notes" into a y offset.
 */
#include "Mensor/Graf/Drvr/Notation/TupletDraw.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/TupletDrawReport.h"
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
#include <numbers>
#include <string>

namespace {

// The font kind of tuplet numbers in the document's font table.
constexpr int kTupletFontKind = 7;
constexpr int32_t kNumberBoundsKind = 16;
constexpr int32_t kTupletColor = 22;
constexpr int32_t kBeatStaffTupletColor = 23;
constexpr int32_t kGapBefore = 9, kGapAfter = 8;
constexpr int32_t kColon = ':';
constexpr int32_t kDefaultBeamThickness = 12;
// Small note values: the music font's noteheads at 40 % of the size.
constexpr int32_t kBlackHead = 207, kHalfHead = 250, kWholeHead = 119;
constexpr float kSymbolScale = 0.4f;
// In 1/64 of a drawing unit, with integer division: 28 * 64 * 2 / 5 = 716, a little over 11 units.
constexpr int32_t kSymbolHeadWidth = 28 * 64 * 2 / 5;
constexpr int32_t kSymbolStem = 2080;

// The current context if it is really drawing, otherwise null. Measuring goes through
// CurrentContext instead, so widths are still found when nothing may be drawn.
EGraphicsContext* Drawing() {
    EGraphicsContext* c = CurrentContext();
    return c && c->IsDrawing() ? c : nullptr;
}

// Height at x of the line through two points, continued past both ends, so callers may ask for an
// x outside the bracket or beam.
int32_t LineY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x) {
    // A vertical or single-point line has no slope to divide by; the first point's height stands
    // for it.
    if (x2 == x1)
        return y1;
    return y1 + MulDivRound(x - x1, y2 - y1, x2 - x1);
}

// Number glyph runs: measured with the tuplet font, note values with the small symbols.
struct NumberText {
    // A value of zero or more is a character code; a negative one is a note value with its sign
    // turned, drawn as a small symbol.
    std::vector<int32_t> items;
    int32_t width = 0;
    int32_t height = 0;
};

// Draws or just measures a run of characters and returns its width rounded to whole units; 0
// without a context or for an empty run.
int32_t DrawDigits(const std::u16string& text, int32_t x, int32_t y, bool draw) {
    EGraphicsContext* c = CurrentContext();
    if (!c || text.empty())
        return 0;
    float width = 0;
    TextRunArgs run;
    run.encoding = 1;
    run.draw = draw && Drawing();
    run.widthOut = &width;
    c->DrawTextW(text.data(), static_cast<int32_t>(text.size()), float(x), float(y), nullptr, run);
    return MulDivRound(width, 1, 1);
}

// Draws the items from x on the baseline y; the width.
int32_t DrawNumberItems(const std::vector<int32_t>& items, int32_t x, int32_t y, bool stemUp, bool draw) {
    int32_t at = x;
    std::u16string digits;
    // Characters are gathered and drawn as one run, which has to go out before a symbol so that
    // the symbol starts at the run's right edge.
    auto flush = [&] {
        at += DrawDigits(digits, at, y, draw);
        digits.clear();
    };
    for (int32_t item : items) {
        if (item >= 0) {
            digits += static_cast<char16_t>(item);
            continue;
        }
        flush();
        // Symbols work in 1/64 units, so the position is scaled up and the right edge rounded up
        // to a whole unit. A plain head from 0 ends at 716, and (716 + 63) / 64 gives 12.
        at = (DrawNoteValueSymbol(-item, at * 64, y * 64, stemUp, draw) + 63) / 64;
    }
    flush();
    return at - x;
}

// Runs the same item loop as the drawing, with drawing off and from x 0, so the width used for
// centring agrees with what is drawn later. The height stays 0 without a context.
NumberText MeasureNumber(const TupletDef& def) {
    NumberText t;
    t.items = TupletNumberText(def);
    SetCurrentFont(MENSORFONT::OfKind(kTupletFontKind));
    t.width = DrawNumberItems(t.items, 0, 0, true, false);
    // Figures stand on the baseline (no descent) and reach the font's ascent.
    if (EGraphicsContext* c = CurrentContext())
        t.height = c->GetFontMetrics()[FontMetric::Ascent];
    return t;
}

// Decides the side of the notes. Placements 0 and 3 are above and 4 is below; 1 takes the side
// most stems point to and any other value the opposite side. With two stems up and one down,
// placement 1 gives above and placement 2 below.
bool Above(const TupletDef& def, const TupletRec& rec, const TupletFrameView& view) {
    const int placement = def.Placement();
    const TupletEntryView* first = rec.stoff >= 0 && rec.stoff < static_cast<int>(view.entries.size())
                                       ? &view.entries[static_cast<size_t>(rec.stoff)]
                                       : nullptr;
    const bool firstUp = first && first->stemUp;
    if (placement == 0 || placement == 3)
        return true;
    if (placement == 4)
        return false;
    int up = 0, down = 0;
    // Without this flag both counts stay 0, so the comparison below is a tie and the first entry's
    // stem decides. Rests, stemless notes and grace notes have no vote.
    if (def.flag & TupletDef::kByGroupStems)
        for (int i = rec.stoff; i <= rec.enoff && i < static_cast<int>(view.entries.size()); ++i) {
            const TupletEntryView& e = view.entries[static_cast<size_t>(i)];
            if (e.isNote && e.hasStem && !e.grace)
                (e.stemUp ? up : down) += 1;
        }
    if (placement == 1)
        return up != down ? up > down : firstUp;
    return up != down ? down > up : !firstUp;
}

} // namespace

int32_t TupletBeamLine::YAt(int32_t x) const {
    return LineY(x1, y1, x2, y2, x);
}

// True for tuplets that must wait for the frame pass: a vote of the group's stems, or placement 3
// or 4, which is laid out from the extents of all the tuplet's entries. The two passes use this
// one test, so a tuplet is drawn in one of them and not in both.
bool IsFramePassTuplet(const TupletDef& def) {
    const int placement = def.Placement();
    return (def.flag & TupletDef::kByGroupStems) || placement == 3 || placement == 4;
}

// Builds the number's items by style. For 3 in the time of 2 with both note values d, style 1
// gives "3", style 2 "3:2", style 3 "3:2" followed by the symbol d, and style 4 "3", symbol d,
// ":2", symbol d. Any other style gives an empty list, which means no number is drawn.
std::vector<int32_t> TupletNumberText(const TupletDef& def) {
    std::vector<int32_t> items;
    auto number = [&](int value) {
        for (char d : std::to_string(value))
            items.push_back(d);
    };
    const int n = def.tupNum, m = def.refNum;
    switch (def.NumberStyle()) {
    case 1:
        number(n);
        break;
    case 2:
        number(n);
        items.push_back(kColon);
        number(m);
        break;
    case 3:
        // A count of 1 is left out when its note symbol follows, since the symbol alone says it.
        // With equal note values no symbol follows, so the 1 stays.
        if (!(n == 1 && def.tupSymDur != def.refDur))
            number(n);
        if (def.tupSymDur != def.refDur)
            items.push_back(-def.tupSymDur);
        items.push_back(kColon);
        if (m != 1)
            number(m);
        items.push_back(-def.refDur);
        break;
    case 4:
        if (n != 1)
            number(n);
        items.push_back(-def.tupSymDur);
        items.push_back(kColon);
        if (m != 1)
            number(m);
        items.push_back(-def.refDur);
        break;
    default:
        break;
    }
    return items;
}

// Draws or measures a small note with its dots; x, y and the returned right edge are in 1/64
// units. The edge is computed the same way whether or not anything is drawn, which keeps measuring
// and drawing in step. An unsupported value returns x unchanged and so takes no room.
int32_t DrawNoteValueSymbol(int32_t duration, int32_t x, int32_t y, bool stemUp, bool draw) {
    if (duration <= 0)
        return x;
    // The largest power of two that fits is the undotted value; what is left over becomes dots.
    // 1536 splits into 1024 and 512.
    int32_t value = 1;
    while (value * 2 <= duration && value < (1 << 14))
        value *= 2;
    int32_t head;
    if (value >= ONETWENTYEIGHTH && value <= HALF)
        head = value == HALF ? kHalfHead : kBlackHead;
    else if (value == WHOLE || value == DWHOLE)
        head = kWholeHead;
    else
        return x;
    EGraphicsContext* c = CurrentContext();
    const int32_t w = kSymbolHeadWidth / 5;
    y += 307;
    if (c) {
        MENSORFONT small = kMusicFont;
        // The size is held at 1 or more, so a tiny music font does not truncate to size 0.
        small.size = static_cast<int16_t>(std::max(1.0f, kMusicFont.size * kSymbolScale));
        SetCurrentFont(small);
        if (draw && Drawing()) {
            DrawCharacterAt(*c, head, x / 64.0f, y / 64.0f, true, 1);
            if (value < WHOLE) {
                c->SetSolidPenAndRealize(1, 0.8f);
                // An upward stem stands at the head's right edge, a downward one at its left.
                const float stemX = stemUp ? (x + kSymbolHeadWidth) / 64.0f : x / 64.0f;
                const float from = (stemUp ? y + 100 : y - 100) / 64.0f;
                const float to = (stemUp ? y + kSymbolStem : y - kSymbolStem) / 64.0f;
                c->LineWithBounds(stemX, from, stemX, to);
            }
        }
    }
    int32_t right = x + kSymbolHeadWidth;
    // Dotted values: each dot a third of a head's width apart.
    for (int32_t rest = duration - value, part = value / 2; rest > 0 && part > 0; rest -= part, part /= 2) {
        right += w / 3 + w;
        if (c && draw && Drawing())
            c->EllipseWithBounds((right - w / 2) / 64.0f, (y + 200) / 64.0f, 1.2f, 1.2f, 0, 1, 0);
    }
    return right;
}

// Flattens a bracket steeper than the limit, given in tenths of a degree, by moving one end; the
// shifts tell how far each end moved and are 0 when nothing changed. A limit of 0 or less means no
// limit. With a width of 1000 and a limit of 150 (15 degrees) the rise may be 268: above the
// notes, a rise of 400 lowers the right end by 132.
void LimitBracketSlope(int32_t& leftX, int32_t& leftY, int32_t& rightX, int32_t& rightY, bool above, int32_t maxTenths,
                       int32_t& leftShift, int32_t& rightShift) {
    leftShift = rightShift = 0;
    const int32_t dx = rightX - leftX;
    if (dx <= 0 || maxTenths <= 0)
        return;
    const double maxRise = std::tan(maxTenths / 10.0 * std::numbers::pi / 180.0) * dx;
    const double rise = rightY - leftY;
    if (std::fabs(rise) <= maxRise)
        return;
    const bool rising = rise > 0;
    // The end away from the notes moves: above the notes the right end of a rising bracket comes down; below them
    // the left end of a rising one comes up.
    if (rising == above) {
        // The rise keeps its direction and is cut to the limit, measured from the end that stays.
        const int32_t y = leftY + MulDivRound(rising ? maxRise : -maxRise, 1, 1);
        rightShift = y - rightY;
        rightY = y;
    } else {
        const int32_t y = rightY - MulDivRound(rising ? maxRise : -maxRise, 1, 1);
        leftShift = y - leftY;
        leftY = y;
    }
}

// Lays out, draws and reports one tuplet; false when nothing was done. The view must already hold
// the positions of the tuplet's last entry, even in the entry pass, because the right end comes
// from it. The beam may be null.
bool DrawTuplet(const TupletDef& def, const TupletRec& rec, const TupletFrameView& view, const TupletBeamLine* beam,
                bool framePass) {
    const int count = static_cast<int>(view.entries.size());
    // A tupNum of 0 must stop here, as the layout below divides by it.
    if (rec.stoff < 0 || rec.stoff >= count || def.tupNum <= 0)
        return false;
    // An end before the start leaves a one-entry tuplet, and an end past the view's entries is
    // pulled back to the last one, so the indexing below stays in range.
    const int last = std::clamp<int>(rec.enoff > rec.stoff ? rec.enoff : rec.stoff, rec.stoff, count - 1);
    const bool hidden = (def.tuplFlag & TupletDef::kHidden) != 0;
    // Hidden tuplets appear in colour display alone, drawn in the hidden variant of their colour.
    if (hidden && !GetColorDisplay())
        return false;
    const TupletEntryView& first = view.entries[static_cast<size_t>(rec.stoff)];
    const TupletEntryView& end = view.entries[static_cast<size_t>(last)];
    const bool above = Above(def, rec, view);
    const int sign = above ? 1 : -1;
    const int placement = def.Placement();
    const bool flat = (def.tuplFlag & TupletDef::kFlatBracket) != 0;
    const int32_t head = view.noteheadWidth;

    int shape = def.Shape();
    // A beam that covers the whole tuplet can replace the bracket, and shape 0 draws none. With
    // the second beam rule this happens just where the tuplet is on the stem side: placement 1, or
    // 3 with the first stem up, or 4 with it down.
    if ((def.flag & TupletDef::kNoShapeInBeam) && beam && beam->first <= rec.stoff && beam->last >= last) {
        const bool beamedSide = placement == 1 || (placement == 3 && first.stemUp) || (placement == 4 && !first.stemUp);
        if (!(def.tuplFlag & TupletDef::kSecondBeamRule) || beamedSide)
            shape = 0;
    }
    // The tuplet runs parallel to the beam only if both are on the same side. The group's stem
    // vote can put a placement 1 tuplet opposite the beam, and it is then placed from the notes.
    const bool followBeam = placement == 1 && beam && beam->above == above;

    // Horizontal extent: the first entry's head to the last entry's head and one more head's width.
    const int32_t startX = first.x;
    int32_t endX = (last > rec.stoff ? end.x : first.x) + head;
    int32_t spanRight = endX + def.tupOffX;
    if (view.xOfPosition && view.frame && rec.tupPeriod > 0) {
        const TENTRY* e = view.frame->GetEntry(rec.stoff);
        const TENTRY* lastEntry = view.frame->GetEntry(last);
        // A tuplet its entries do not fill (the measure cuts it short by more than half a tuplet note, past any
        // rounding of the entries' times) shows its whole time, as one of full duration does, so that its bracket
        // does not end at its number.
        const bool cutShort =
            e && lastEntry &&
            lastEntry->elldur + lastEntry->actdur + rec.tupPeriod / (2 * def.tupNum) < e->elldur + rec.tupPeriod;
        if (e && ((def.tuplFlag & TupletDef::kFullDuration) || cutShort)) {
            // The end time is held to the frame's duration, so no position past the end of the
            // measure is asked for, and it never falls before the tuplet's own start.
            const int32_t ends = std::min(e->elldur + rec.tupPeriod, std::max(view.frame->GetDuration(), e->elldur));
            // The end position belongs to the next note's head; half a head is taken off so the
            // bracket stops short of it. The extent can grow here but not shrink.
            spanRight = std::max(spanRight, view.xOfPosition(ends) - head / 2 + def.tupOffX);
        }
    }
    const int32_t spanLeft = startX + def.tupOffX;
    int32_t leftX = startX + def.tupOffX + def.brackOffX + def.leftHookExt;
    int32_t rightX = std::max(spanRight, endX + def.tupOffX) + def.brackOffX + def.rightHookExt;

    const NumberText text = MeasureNumber(def);
    int32_t numberX = spanLeft + (spanRight - spanLeft - text.width) / 2;
    if ((def.tuplFlag & TupletDef::kCentreOnMiddleNote) && view.xOfPosition && view.frame) {
        const TENTRY* e = view.frame->GetEntry(rec.stoff);
        const int32_t each = rec.tupPeriod / def.tupNum;
        if (e && each > 0) {
            // With 3 notes in a period of 1024 each lasts 341, and the middle one starts 341 after
            // the first. With 4 each lasts 256, and the number goes halfway between the positions
            // at 256 and 512.
            int32_t at = e->elldur + def.tupNum / 2 * each;
            int32_t middle = view.xOfPosition(at);
            if (def.tupNum % 2 == 0)
                middle = (middle + view.xOfPosition(at - each)) / 2;
            const int32_t onMiddle = middle + head / 2 - text.width / 2 + def.tupOffX;
            // A tuplet the measure cuts short has its middle note past its last entry: the number then stays centred
            // over the entries, inside its bracket, never beside the bracket's end.
            if (onMiddle >= spanLeft && onMiddle + text.width <= spanRight)
                numberX = onMiddle;
        }
    }
    // The document's sideways number offsets follow the first stem: the stem-down one applies for
    // a negative vertical offset or along a beam, the stem-up one for a vertical offset of 0 or
    // more.
    if (!(def.flag & TupletDef::kNoNumberOffsets)) {
        const DOCOPTIONBLOCK& o = GetDocOptions();
        if (!first.stemUp && (def.tupOffY < 0 || followBeam))
            numberX += o.tupletNumberOffsetStemDown;
        else if (first.stemUp && def.tupOffY >= 0)
            numberX += o.tupletNumberOffsetStemUp;
    }
    // Taken after the sideways offsets, because the frame pass reads the height of the line at the
    // number's final centre.
    const int32_t numberCentre = numberX + text.width / 2;

    int32_t numberY, leftY, rightY;
    // The first and last note entries of the tuplet.
    int firstNote = -1, lastNote = -1;
    for (int i = rec.stoff; i <= last; ++i)
        if (view.entries[static_cast<size_t>(i)].isNote) {
            if (firstNote < 0)
                firstNote = i;
            lastNote = i;
        }
    // The edge of an entry on the tuplet's side.
    auto outer = [&](const TupletEntryView& e) { return above ? e.top : e.bottom; };
    if (followBeam && !framePass) {
        // Placed by the first entry along its beam: above the beam by the offset, or below it by the offset and
        // the number's height.
        const int32_t middle = beam->YAt((spanLeft + spanRight) / 2);
        numberY = above ? middle + def.tupOffY : middle - def.tupOffY - text.height;
        leftY = beam->YAt(leftX) + sign * (def.tupOffY + def.brackOffY);
        // The right end repeats the beam's rise between the two bracket ends, so the bracket is
        // parallel to the beam before the tuplet's own slope is added.
        rightY = flat ? leftY : leftY + (beam->YAt(rightX) - beam->YAt(leftX)) + def.slope;
    } else if (followBeam) {
        // Below the notes the line starts a beam thickness lower, with a minimum thickness, to
        // clear the beam.
        const int32_t away = above ? 0 : -std::max(beam->thickness, kDefaultBeamThickness);
        leftY = beam->YAt(leftX) + away + sign * def.tupOffY;
        rightY = flat ? leftY : leftY + (beam->YAt(rightX) - beam->YAt(leftX)) + def.slope;
        // Half the height is taken off so that the number is centred on the line instead of
        // standing on it.
        numberY = beam->YAt(numberCentre) + away + sign * def.tupOffY - text.height / 2;
        leftY += sign * def.brackOffY;
        rightY += sign * def.brackOffY;
    } else if (framePass && firstNote >= 0 && lastNote > firstNote) {
        const TupletEntryView& a = view.entries[static_cast<size_t>(firstNote)];
        const TupletEntryView& b = view.entries[static_cast<size_t>(lastNote)];
        const int32_t ax = a.x + head / 2, bx = b.x + head / 2;
        // The line starts at the first note's outer edge but takes its rise from the notes
        // themselves, so differing stem lengths do not tilt it. Above, with a top of 100 and
        // highest notes at 40 and 60, it runs from 100 to 120.
        const int32_t ay = outer(a),
                      by = flat
                               ? outer(a)
                               : outer(a) + ((above ? b.highestNoteY - a.highestNoteY : b.lowestNoteY - a.lowestNoteY));
        auto line = [&](int32_t x) { return flat ? ay : LineY(ax, ay, bx, by, x); };
        leftY = line(leftX);
        rightY = line(rightX);
        int32_t ls = 0, rs = 0;
        // The slope is limited before clearance is measured. Flattening moves an end towards the
        // notes, so clearance taken earlier would not fit the final line.
        LimitBracketSlope(leftX, leftY, rightX, rightY, above, GetDocOptions().tupletMaxSlope, ls, rs);
        auto bracketAt = [&](int32_t x) { return LineY(leftX, leftY, rightX, rightY, x); };
        numberY = bracketAt(numberCentre) - text.height / 2;
        // Clearance: how far any entry of the tuplet reaches past the bracket line or the number.
        int32_t clear = 0;
        for (int i = rec.stoff; i <= last; ++i) {
            const TupletEntryView& e = view.entries[static_cast<size_t>(i)];
            if (!e.drawn)
                continue;
            const int32_t o = outer(e);
            // The sign makes a reach past the line positive on both sides. Above, an entry top of
            // 130 where the line is at 100 asks for 30. Both edges of the head are tried because
            // the line may slope.
            for (int32_t x : {e.x, e.x + head})
                clear = std::max(clear, sign * (o - bracketAt(x)));
            // Entries under or over the number are also tested against its near edge, which lies
            // half its height closer to the notes than the line.
            if (e.x < numberX + text.width && e.x + head > numberX)
                clear = std::max(clear, sign * (o - (above ? numberY : numberY + text.height)));
        }
        numberY += sign * (clear + def.tupOffY);
        // Number and bracket move by the same clearance and stay together; brackOffY then shifts
        // the bracket alone.
        leftY += sign * (clear + def.brackOffY + def.tupOffY);
        rightY += sign * (clear + def.brackOffY + def.tupOffY);
    } else if (framePass) {
        // With fewer than two notes there is no line to follow, so the outermost edge of the
        // entries sets the level.
        int32_t level = outer(first);
        for (int i = rec.stoff; i <= last; ++i)
            level = above ? std::max(level, view.entries[static_cast<size_t>(i)].top)
                          : std::min(level, view.entries[static_cast<size_t>(i)].bottom);
        numberY = level + sign * def.tupOffY - text.height / 2;
        leftY = rightY = level + sign * (def.tupOffY + def.brackOffY);
        if (!flat)
            rightY += sign * def.slope;
    } else {
        // Placed by the first entry: above its highest note, or below its lowest.
        const int32_t h = view.lineSpace / 2;
        int32_t reference;
        if (def.flag & TupletDef::kBelowLowestNote)
            reference = first.lowestNoteY - (first.stemUp ? 0 : 7 * h);
        else
            reference = first.highestNoteY + (first.stemUp ? 7 * h : 0);
        numberY = reference + def.tupOffY;
        leftY = rightY = reference + def.tupOffY + def.brackOffY;
        if (!flat)
            rightY += def.slope;
    }
    if (!flat && framePass && !followBeam)
        rightY += sign * def.slope;
    // A bracket along a beam is left out, as limiting it would break the parallel, and the line
    // through first and last note was limited above.
    if (!followBeam && !(framePass && firstNote >= 0 && lastNote > firstNote)) {
        int32_t ls = 0, rs = 0;
        LimitBracketSlope(leftX, leftY, rightX, rightY, above, GetDocOptions().tupletMaxSlope, ls, rs);
    }
    // Outside the staff: half a space clear of the outer lines.
    if (def.tuplFlag & TupletDef::kOutsideStaff) {
        const int32_t half = std::max(view.lineSpace / 2, 1);
        const int32_t bandTop = view.staffTop + half, bandBottom = view.staffBottom - half;
        const int32_t hookL = def.leftHookLen,
                      hookR = (def.flag & TupletDef::kRightHookUsesLeft) ? hookL : def.rightHookLen;
        // Whether the stretch from the bracket end to its hook's tip overlaps the staff band;
        // touching the band's edge does not count.
        auto inBand = [&](int32_t y, int32_t hook) {
            int32_t lo = std::min(y, y + sign * hook), hi = std::max(y, y + sign * hook);
            return hi > bandBottom && lo < bandTop;
        };
        int32_t move = 0;
        if (shape != 0) {
            // Both ends move by the larger need, which keeps the slope. Above, with the band's top
            // at 12, an end at -10 and a hook of -12 reaches -22: the move is 34, and the hook's
            // tip lands on 12.
            for (auto [y, hook] : {std::pair{leftY, hookL}, std::pair{rightY, hookR}})
                if (inBand(y, hook))
                    move = std::max(move, above ? bandTop - std::min(y, y + hook) : std::max(y, y - hook) - bandBottom);
        }
        leftY += sign * move;
        rightY += sign * move;
        // The number is tested by itself and moves just when it overlaps the band, so it may end
        // up off the bracket line.
        const int32_t numberTop = numberY + text.height;
        if (above && numberY < bandTop && numberTop > bandBottom)
            numberY = bandTop;
        else if (!above && numberTop > bandBottom && numberY < bandTop)
            numberY = bandBottom - text.height;
    }
    const int32_t leftHook = def.leftHookLen;
    const int32_t rightHook = (def.flag & TupletDef::kRightHookUsesLeft) ? def.leftHookLen : def.rightHookLen;
    // A positive hook length points away from the notes, a negative one back towards them.
    const int32_t leftHookY = leftY + sign * leftHook, rightHookY = rightY + sign * rightHook;

    // Drawing.
    const uint32_t markerId = BeginObjectMarker(ObjectKind::Tuplet, 0).id;
    const COLORREF saved = GetDrawColor();
    SetDisplayColor(view.staff == kBeatStaff ? kBeatStaffTupletColor : kTupletColor, hidden, false, view.layer);
    BoundsRecorder bounds;
    bounds.Start(kNumberBoundsKind);
    SetCurrentFont(MENSORFONT::OfKind(kTupletFontKind));
    // The first entry's stem direction is used for all small note symbols in the number.
    if (!text.items.empty())
        DrawNumberItems(text.items, numberX, numberY, first.stemUp, true);
    EGraphicsContext* c = Drawing();
    bool shapeDrawn = false;
    if (c && shape != 0 && rightX > leftX) {
        const float pen = GetDocOptions().tupletBracketLineWidth / 64.0f;
        c->SetSolidPenAndRealize(1, pen);
        const bool gap = (def.flag & TupletDef::kBracketGap) && !text.items.empty();
        // Both gap edges are held inside the bracket. For a bracket from 100 to 400 and a number
        // at 230 with width 40, the gap runs from 221 to 278. A number wholly outside closes the
        // gap to nothing, and the line is drawn unbroken.
        const int32_t gapLeft = std::clamp(numberX - kGapBefore, leftX, rightX);
        const int32_t gapRight = std::clamp(numberX + text.width + kGapAfter, leftX, rightX);
        auto yAt = [&](int32_t x) { return LineY(leftX, leftY, rightX, rightY, x); };
        auto segment = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            c->LineWithBounds(float(x1), float(y1), float(x2), float(y2));
        };
        // Shape 2 is the bracket with hooks; any other nonzero shape is the curve, which ignores
        // the gap.
        if (shape == 2) {
            segment(leftX, leftHookY, leftX, leftY);
            if (gap && gapRight > gapLeft) {
                segment(leftX, leftY, gapLeft, yAt(gapLeft));
                segment(gapRight, yAt(gapRight), rightX, rightY);
            } else {
                segment(leftX, leftY, rightX, rightY);
            }
            segment(rightX, rightY, rightX, rightHookY);
        } else {
            // A curve from hook to hook through the bracket line, its ends drawn in towards the middle.
            const int32_t quarter = head / 4, halfHead = head / 2;
            DPOINT p[4] = {{double(leftX + quarter), double(leftHookY)},
                           {double(leftX + halfHead), double(leftY)},
                           {double(rightX - halfHead), double(rightY)},
                           {double(rightX - quarter), double(rightHookY)}};
            FBezier curve(p, BezierMode::Absolute);
            c->BezierAlt(curve);
            AddBezierBounds(p);
        }
        shapeDrawn = true;
    }
    // Recording must stop before the report below reads the bounds of number and shape.
    bounds.Stop(true);
    SetDrawColor(saved);
    AddDisplayListMarkerEnd();

    // Reports are made if the view collects them or hit reports are switched on; otherwise the
    // drawing is all that happens.
    if (view.reports || (GetDrawFlags() & DrawFlag::HitReports)) {
        auto entryNumber = [&](int16_t offset) {
            // Entry number 0 stands for a missing frame or entry.
            return view.frame && view.frame->GetEntry(offset) ? view.frame->GetEntry(offset)->entnum : 0;
        };
        Tuplet_Object report(view.staff, entryNumber(rec.stoff), entryNumber(rec.enoff), rec.logInci);
        report.SetBoundsFromIntRect(bounds.GetBounds());
        report.reportId = static_cast<int32_t>(markerId);
        report.numberX = numberX, report.numberY = numberY;
        report.leftX = leftX, report.leftY = leftY, report.rightX = rightX, report.rightY = rightY;
        report.above = above;
        report.shapeDrawn = shapeDrawn;
        if (view.reports)
            view.reports->push_back(report);
        GetCurrentReportTable().AddMultiPointReport(report);
        // The geometry is handed over only if a tuplet service is registered. It carries the final
        // positions, after all offsets and moves.
        if (IsSubsystemRegistered<TupletDrawServices>()) {
            TupletDrawServices& tool = Notify<TupletDrawServices>();
            TupletDrawnGeometry drawn;
            drawn.entry = report.startEntry;
            drawn.index = rec.logInci;
            drawn.staff = view.staff, drawn.measure = view.measure, drawn.layer = view.layer;
            drawn.numberX = numberX, drawn.numberY = numberY;
            drawn.numberWidth = text.width, drawn.numberHeight = text.height;
            drawn.leftX = leftX, drawn.leftY = leftY, drawn.rightX = rightX, drawn.rightY = rightY;
            drawn.leftHookY = leftHookY, drawn.rightHookY = rightHookY;
            // Offsets placed by the first entry count upward; the others away from the notes.
            drawn.offsetSign = static_cast<int8_t>(followBeam || framePass ? sign : 1);
            drawn.hookSign = static_cast<int8_t>(sign);
            drawn.above = above;
            drawn.numberDrawn = !text.items.empty();
            drawn.shapeDrawn = shapeDrawn;
            drawn.reportId = report.reportId;
            drawn.drawValue = tool.GetTupletDrawValue(drawn.entry, drawn.index);
            tool.OnTupletDrawn(drawn);
        }
    }
    return true;
}

// Call for each entry as it is drawn, with its beam or null. Tuplets are kept by their index in
// the frame, the same index DrawFrameTuplets uses.
void DrawEntryTuplets(TupletFrameView& view, int entryIndex, const TupletBeamLine* beam) {
    if (!view.frame)
        return;
    const int count = view.frame->GetTupletCount();
    view.storedBeams.resize(static_cast<size_t>(count));
    view.beamStored.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TupletRec rec;
        if (!view.frame->GetTuplet(i, rec) || rec.stoff != entryIndex)
            continue;
        view.beamStored[static_cast<size_t>(i)] = beam != nullptr;
        // The beam is copied, so the frame pass does not depend on the caller's object still
        // existing.
        if (beam)
            view.storedBeams[static_cast<size_t>(i)] = *beam;
        if (!IsFramePassTuplet(rec.tpDef))
            DrawTuplet(rec.tpDef, rec, view, beam, false);
    }
}

void DrawFrameTuplets(TupletFrameView& view) {
    if (!view.frame)
        return;
    const int count = view.frame->GetTupletCount();
    for (int i = 0; i < count; ++i) {
        TupletRec rec;
        if (!view.frame->GetTuplet(i, rec) || !IsFramePassTuplet(rec.tpDef))
            continue;
        // A tuplet whose first entry was not drawn is skipped, as there is nothing to attach it
        // to.
        if (rec.stoff < 0 || rec.stoff >= static_cast<int>(view.entries.size()) ||
            !view.entries[static_cast<size_t>(rec.stoff)].drawn)
            continue;
        // The size test covers a view for which the entry pass stored nothing; the tuplet is then
        // placed without a beam.
        const bool stored = static_cast<size_t>(i) < view.beamStored.size() && view.beamStored[static_cast<size_t>(i)];
        DrawTuplet(rec.tpDef, rec, view, stored ? &view.storedBeams[static_cast<size_t>(i)] : nullptr, true);
    }
}
