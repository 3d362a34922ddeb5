/*
 * Turns barline styles into vertical lines and decides which staves of a system each group's
 * barlines cover. DrawGroupBarlines filters the slots by usability, gets their heights from
 * SlotBarlineEnds and passes each piece to DrawBarline, which returns the width whether or not it
 * draws. That lets a caller measure first with draw off. Widths and spacings come from one shared
 * BarlineOptions object, and the drawing functions put back the context's pen before they return.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>

namespace {

constexpr int32_t kBarlineHiRes = 64;
constexpr int32_t kPenStyleBarline = 3;
// Pen alignment: the width lies right of x (rightwards) or left of it (leftwards).
constexpr int32_t kAlignRight = 3;
constexpr int32_t kAlignLeft = 2;

BarlineOptions barlineOptions;
// The reset assigns defaults into the same object, so references handed out by GetBarlineOptions
// stay valid and see the new values.
const GlobalReset barlineOptionsReset([] { barlineOptions = BarlineOptions(); });

int32_t ToMvpu(int32_t hiRes) {
    // Integer division cuts towards zero, so the half must be added with the sign of the value: 96
    // gives 128 / 64 = 2 and -96 gives -2, where adding 32 to both would turn -96 into -1.
    return hiRes >= 0 ? (hiRes + kBarlineHiRes / 2) / kBarlineHiRes : (hiRes - kBarlineHiRes / 2) / kBarlineHiRes;
}

// x is an edge of the line, not its centre; the alignment puts the whole pen width on one side of
// it.
void BarlineLine(EGraphicsContext& c, int32_t x, int32_t top, int32_t bottom, bool leftward) {
    c.VerticalLineWithBounds(x / float(kBarlineHiRes), top / float(kBarlineHiRes), bottom / float(kBarlineHiRes),
                             leftward ? kAlignLeft : kAlignRight);
}

} // namespace

int GetGroupBarlineMode(const GroupSpec& g) {
    // A flag word with 0x0800 set and 0x0400 clear gives 2, Between. The value 3 has no name and
    // is treated like Through by DrawGroupBarlines.
    return (g.flag & GroupBarlineFlag::ModeMask) >> GroupBarlineFlag::ModeShift;
}

BarlineOptions& GetBarlineOptions() {
    return barlineOptions;
}

int16_t DrawThickBarlineLine(int32_t top, int32_t bottom, int32_t x, bool leftward, bool draw) {
    const BarlineOptions& o = GetBarlineOptions();
    EGraphicsContext* c = GetGState().current;
    if (draw && c) {
        // The pen is saved here as well as in DrawBarline because the Final style calls this
        // between thin strokes: on return the thin pen must be in force again. Both the field and
        // the realized pen are restored.
        PenStyle saved = c->pen;
        c->SetSolidPenAndRealize(kPenStyleBarline, o.thickWidth / float(kBarlineHiRes));
        BarlineLine(*c, x, top, bottom, leftward);
        c->pen = saved;
        c->RealizeHardPen(saved);
    }
    return o.thickWidth;
}

int32_t DrawBarline(uint8_t style, int16_t shape, int32_t top, int32_t bottom, int32_t x, bool leftward, bool draw,
                    bool thickFirst) {
    const BarlineOptions& o = GetBarlineOptions();
    EGraphicsContext* c = GetGState().current;
    // Only drawing is switched off for a barline out of view or without a drawing context; the
    // switch below still runs, so the returned width does not depend on visibility.
    if (!c || !c->IsDrawing() || IsOutsideVertically(ToMvpu(top), ToMvpu(bottom)) != Outside::Visible ||
        IsOutsideHorizontally(ToMvpu(x), ToMvpu(x)) != Outside::Visible)
        draw = false;
    PenStyle saved;
    if (draw) {
        saved = c->pen;
        c->SetSolidPenAndRealize(kPenStyleBarline, o.thinWidth / float(kBarlineHiRes));
        BeginObjectMarker(ObjectKind::Barline, 0);
    }
    const int32_t direction = leftward ? -1 : 1;
    int32_t width = 0;
    switch (style & BarlineStyle::Mask) {
    case BarlineStyle::Normal:
    case BarlineStyle::Tick:
        if (draw)
            BarlineLine(*c, x, top, bottom, leftward);
        width = o.thinWidth;
        break;
    case BarlineStyle::Double:
        if (draw) {
            BarlineLine(*c, x, top, bottom, leftward);
            BarlineLine(*c, x + direction * o.doubleSpacing, top, bottom, leftward);
        }
        // The spacing runs from the near edge of one line to the near edge of the other, so only
        // one thin width is added: 768 + 224 = 992 by default, or 16 MVPU once rounded.
        width = o.doubleSpacing + o.thinWidth;
        break;
    case BarlineStyle::Dashed:
        if (draw) {
            // The dash lengths are already in MVPU and go in undivided, unlike the pen width.
            c->SetPenAndRealize(kPenStyleBarline, o.thinWidth / float(kBarlineHiRes), float(o.dashLength),
                                float(o.dashGap), 0);
            BarlineLine(*c, x, top, bottom, leftward);
        }
        width = o.thinWidth;
        break;
    case BarlineStyle::Thick:
        width = DrawThickBarlineLine(top, bottom, x, leftward, draw);
        break;
    case BarlineStyle::Final:
        if (leftward) {
            int32_t thick = DrawThickBarlineLine(top, bottom, x, true, draw);
            if (draw)
                BarlineLine(*c, x - (thick + o.finalSpacing), top, bottom, true);
        } else if (thickFirst) {
            int32_t thick = DrawThickBarlineLine(top, bottom, x, false, draw);
            if (draw)
                BarlineLine(*c, x + thick + o.finalSpacing, top, bottom, false);
        } else {
            // By default the thin line covers x to x + 224 and the thick one x + 768 to x + 1536,
            // which leaves 544 clear between them.
            if (draw)
                BarlineLine(*c, x, top, bottom, false);
            DrawThickBarlineLine(top, bottom, x + o.finalSpacing, false, draw);
        }
        width = o.finalSpacing + o.thickWidth;
        break;
    case BarlineStyle::Custom:
        // Shape definitions are drawn by the shape subsystem; until it exists a custom barline takes no room.
        (void)shape;
        break;
    // None and Default end up here with width 0.
    default:
        break;
    }
    if (draw) {
        AddDisplayListMarkerEnd();
        c->pen = saved;
        c->RealizeHardPen(saved);
    }
    return width;
}

// The bottom has to be worked out first, since it needs the top before that is moved: top 6400
// with a space of 1536 gives bottom 5632 and top 7168.
void TickBarlineExtent(int32_t evenSpace, int32_t* top, int32_t* bottom) {
    *bottom = *top - evenSpace / 2;
    *top += evenSpace / 2;
}

// The bottom comes before the top in this parameter list, the reverse of DrawBarline, and both are
// plain integers, so a swap compiles unnoticed.
int32_t DrawBarlineRounded(bool leftward, int32_t x, int32_t bottom, uint8_t style, int16_t shape, int32_t top) {
    return ToMvpu(DrawBarline(style, shape, top, bottom, x, leftward, true, false));
}

bool IsStaffUsableForBarline(const StaffSpec& spec, bool staffFilter) {
    return !(spec.instflag & BarlineStaffFlag::NoBarline) && !spec.IsHidden() &&
           (!staffFilter || (spec.instflag & BarlineStaffFlag::FilteredBarline));
}

// The barline flags are read from the record before the barline alone; the one after it counts
// only for its hidden state.
bool IsStaffUsableForBarline2(const StaffSpec& before, const StaffSpec& after, bool staffFilter) {
    return !(before.instflag & BarlineStaffFlag::NoBarline) && !(before.IsHidden() && after.IsHidden()) &&
           (!staffFilter || (before.instflag & BarlineStaffFlag::FilteredBarline));
}

void SlotBarlineEnds(const StaffSystemInfo& system, int slot, int32_t y, const StaffSpec& spec, const StaffSpec* other,
                     bool tick, int32_t* top, int32_t* bottom) {
    const int32_t staffY = y + system.iuList[slot].separ;
    // A stored percentage of 0 or less means full size.
    const int16_t stored = system.spec.GetStaffPercent(system.iuList[slot].inst);
    const int percent = stored > 0 ? stored : 100;
    *top = staffY * kBarlineHiRes;
    *bottom = spec.GetBottomLineY64(staffY, percent);
    if (other)
        *bottom = std::min(*bottom, other->GetBottomLineY64(staffY, percent));
    // A tick overwrites both ends, so the bottom found above, including the one from the second
    // record, no longer matters.
    if (tick)
        TickBarlineExtent(MulDivRound(NormalizedLineSpace(spec.lineSpace), percent, 100), top, bottom);
}

int DrawGroupBarlines(const StaffSystemInfo& system, std::vector<uint8_t>& slotMarks, int32_t y, int32_t x,
                      uint8_t style, int16_t shape, bool leftward, bool useMeasureStyle, bool draw,
                      const StaffSpecList& specsBefore, const StaffSpecList* specsAfter, bool staffFilter) {
    const int slots = system.iuList.GetSize();
    // Marks already set in the kept slots survive; only added slots start at 0, so marks from
    // several calls can add up.
    slotMarks.resize(static_cast<size_t>(std::max(slots, 0)), 0);
    // A second list shorter than the system is ignored as a whole, which keeps the indexing by
    // slot below within its range.
    const StaffSpecList* after = specsAfter && specsAfter->GetSize() >= slots ? specsAfter : nullptr;
    auto usable = [&](int slot) {
        if (slot >= specsBefore.GetSize() || system.iuList[slot].IsSpecialStaff())
            return false;
        if (after)
            return IsStaffUsableForBarline2(specsBefore[slot], (*after)[slot], staffFilter);
        return IsStaffUsableForBarline(specsBefore[slot], staffFilter);
    };
    auto ends = [&](int slot, bool tick, int32_t* top, int32_t* bottom) {
        SlotBarlineEnds(system, slot, y, specsBefore[slot], after ? &(*after)[slot] : nullptr, tick, top, bottom);
    };
    int widest = 0;
    for (const SystemGroup& group : system.groups) {
        const GroupSpec& g = group.spec;
        bool ownStyle = (g.flag & GroupBarlineFlag::OwnStyle) != 0;
        int mode = GetGroupBarlineMode(g);
        // Skipped before the marking at the end of the loop, so this group leaves its slots
        // unmarked.
        if (!ownStyle && mode == GroupBarlineMode::PerStaff)
            continue;
        uint8_t s = style;
        int16_t sh = shape;
        if (!useMeasureStyle && ownStyle) {
            // The mask moves down onto the high nibble of a style byte: flag bits 0x0140 become
            // 0x50, Final.
            s = static_cast<uint8_t>((g.flag & GroupBarlineFlag::StyleMask) >> GroupBarlineFlag::StyleShift);
            sh = g.customBarShape;
        }
        int first = group.firstSlot, last = std::min(group.lastSlot, slots - 1);
        // A group left with a single slot after clipping gets neither barline nor marks.
        if (first < 0 || first >= last)
            continue;
        int width = 0;
        if ((s & BarlineStyle::Mask) != BarlineStyle::None) {
            const bool tick = (s & BarlineStyle::Mask) == BarlineStyle::Tick;
            if (!draw) {
                // Heights of 0 will do, as the width depends on style and options alone; staff
                // usability is not looked at here.
                width = ToMvpu(DrawBarline(s, sh, 0, 0, x, leftward, false, false));
            } else if (tick || mode == GroupBarlineMode::PerStaff) {
                for (int slot = first; slot <= last; ++slot) {
                    if (!usable(slot))
                        continue;
                    int32_t top = 0, bottom = 0;
                    ends(slot, tick, &top, &bottom);
                    width = ToMvpu(DrawBarline(s, sh, top, bottom, x, leftward, true, false));
                }
            } else if (mode == GroupBarlineMode::Between) {
                int j = first;
                while (j <= last && !usable(j))
                    ++j;
                // j is the last usable staff and i the next one, so unusable staves are bridged:
                // with slots 0 to 3 and 2 unusable, the pieces run 0 to 1 and 1 to 3.
                for (int i = j + 1; i <= last; ++i) {
                    if (!usable(i))
                        continue;
                    // Between the staves the piece is the shorter one: from the higher of the upper staff's
                    // bottoms.
                    int32_t jTop = 0, jBottom = 0, iTop = 0, iBottom = 0;
                    // The two records are measured apart because ends() would return the lower of
                    // the two bottoms, while the piece has to start at the higher.
                    SlotBarlineEnds(system, j, y, specsBefore[j], nullptr, false, &jTop, &jBottom);
                    if (after) {
                        int32_t afterTop = 0, afterBottom = 0;
                        SlotBarlineEnds(system, j, y, (*after)[j], nullptr, false, &afterTop, &afterBottom);
                        jBottom = std::max(jBottom, afterBottom);
                    }
                    ends(i, false, &iTop, &iBottom);
                    width = DrawBarlineRounded(leftward, x, iTop, s, sh, jBottom);
                    j = i;
                }
            } else {
                int j = first;
                while (j <= last) {
                    while (j <= last && !usable(j))
                        ++j;
                    if (j > last)
                        break;
                    // Each line runs from a usable staff to the last usable one before a
                    // NewSegment staff, whose flag counts even if that staff is unusable. With
                    // slots 0 to 4, slot 2 unusable and NewSegment on 3, the lines cover 0 to 1
                    // and 3 to 4.
                    int end = j + 1;
                    while (end <= last &&
                           !(end < specsBefore.GetSize() && (specsBefore[end].instflag & BarlineStaffFlag::NewSegment)))
                        ++end;
                    int i = end - 1;
                    while (i > j && !usable(i))
                        --i;
                    int32_t jTop = 0, jBottom = 0, iTop = 0, iBottom = 0;
                    ends(j, false, &jTop, &jBottom);
                    ends(i, false, &iTop, &iBottom);
                    width = DrawBarlineRounded(leftward, x, iBottom, s, sh, jTop);
                    j = end;
                }
            }
        }
        // The whole range is marked, unusable staves and groups of style None included.
        for (int slot = first; slot <= last; ++slot)
            slotMarks[static_cast<size_t>(slot)] = 1;
        widest = std::max(widest, width);
    }
    return widest;
}
