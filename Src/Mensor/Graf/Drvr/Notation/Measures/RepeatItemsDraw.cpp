/*
 * Draws the repeat items that stand over a measure on one staff: ending brackets with their pass
 * numbers, backward brackets and text repeats. An item's record is loaded and tested for the
 * staff, moved by its offsets, tested against the split part and scaled horizontally, and the item
 * is then drawn while a RepeatItemObject lives, whose destructor files the report.
 * DrawMeasureRepeats runs the items of a measure, the ending first, because the lift found for it
 * is handed on to the backward bracket. All text ends in DrawRepeatTextRun, which returns the x
 * after the run, so that pieces are chained by passing x along. Pen, colour and font are shared
 * state of the drawing context, set for an item and put back after it.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatItemsDraw.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr int32_t kEndingTextFontKind = 6;
// The size of the buffer that DrawEndingPassNumbers fills anew for each incident.
constexpr int kPassesPerIncident = 6;
// The text offsets count from a point 24 MVPU left of and below the bracket's hook end.
constexpr int32_t kEndingTextOrigin = 24;
// With this bit in the staff's flag the second pair of list tags is consulted, and a record that
// names no list does not show.
constexpr uint16_t kStaffListsByPosition = 0x0200;
// The least room between an ending's bracket or numbers and the music under it (MVPU): half a space.
constexpr float kEndingClearance = kStaffHeight / 8.0f;

// The top of the highest music the staff-measure drew (its entries with their stems, beams and accidentals, and
// their articulations), at 100 percent; the lowest float when it drew none.
float HighestDrawnMusic(int16_t staff, int16_t measure) {
    // Only music already reported in the current table counts, so the entries of the staff-measure
    // have to be drawn before an ending asks for this.
    IMTReportTable& table = GetCurrentReportTable();
    float highest = std::numeric_limits<float>::lowest();
    // The box is taken by value, so scaling it leaves the stored report as it was.
    auto take = [&](FRECT box) {
        if (IsEmptyFloatRect(box))
            return;
        const GState& g = GetGState();
        ScaleFloatRectXY(box, 100, g.xZoom, 100, g.yZoom);
        highest = std::max(highest, box.top);
    };
    for (const ENTREPORT& entry : table.StaffMeasureBlock(staff, measure).entries) {
        take(entry.bounds);
        // The table's articulations are not grouped by entry, so each entry picks out its own by
        // number.
        for (const Articulation_Object& a : table.articulations)
            if (a.entry == entry.entryNumber)
                take(a.bounds);
    }
    return highest;
}

// Whether a record that names a show-staff list (0: none) shows on the staff.
template <typename Record>
bool ShownOnStaff(const Record& record, const RepeatItemPlace& place, const StaffSpec& staffSpec) {
    // The slot alone decides for such a record; its staff list is not looked at.
    if (record.IsTopStaffOnly())
        return place.slot == GetFirstStaffSlot(place.list);
    const bool byPosition = (staffSpec.flag & kStaffListsByPosition) != 0;
    if (record.GetStaffList() != 0) {
        const ShowStaffList shows(0, record.GetStaffList(), false);
        return shows.ContainsAtForView(
            place.staff, byPosition ? OtherTag::RepeatStaffList3 : OtherTag::RepeatStaffList1,
            byPosition ? OtherTag::RepeatStaffList4 : OtherTag::RepeatStaffList2, place.list, place.slot);
    }
    // A record without a list shows on every staff that does not choose its lists by position.
    return !byPosition;
}

// The object of one bracket item: its marker, bounds, pen and colour, and its report at the end.
class RepeatItemObject {
public:
    // A bracket draws with the repeat line's pen; a text repeat leaves the pen alone.
    RepeatItemObject(const RepeatItemPlace& place, int32_t kind, bool hidden, int linkState)
        : kind(kind), place(place), bracket(kind != RepeatReportKind::TextRepeat) {
        // The marker opens before the pen and colour change, and the destructor closes it after
        // both are restored, so the changes lie inside the marked object.
        marker = BeginObjectMarker(bracket ? ObjectKind::RepeatBracket : ObjectKind::TextRepeat, place.markerId);
        recorder.Start(kRepeatBounds);
        EGraphicsContext* c = CurrentContext();
        savedPen = c->pen;
        if (bracket)
            c->SetSolidPenAndRealize(kPenStyleRepeat, static_cast<float>(GetDocOptions().RepeatLineWidth) / 64);
        savedColor = GetDrawColor();
        SetDisplayColor(kRepeatColor, hidden || linkState != 2, false, -1);
    }
    // A second copy would restore the state and file the report twice.
    RepeatItemObject(const RepeatItemObject&) = delete;
    RepeatItemObject& operator=(const RepeatItemObject&) = delete;
    // The report is built here, so number, index and individual have to be set before the object
    // goes out of scope.
    ~RepeatItemObject() {
        recorder.Stop(true);
        if (bracket) {
            EGraphicsContext* c = CurrentContext();
            // The constructor both set and realized a pen, so the saved one has to go back into
            // the context and be realized as well.
            c->pen = savedPen;
            c->RealizeHardPen(savedPen);
        }
        SetDrawColor(savedColor);
        AddDisplayListMarkerEnd();
        const RECT bounds = recorder.GetBounds();
        // Inverted bounds yield no report. The test comes last, so the pen, colour and marker are
        // already settled when it returns.
        if (bounds.right < bounds.left)
            return;
        Repeat_Object report;
        report.SetBoundsFromIntRect(bounds);
        report.reportId = static_cast<int32_t>(marker.id);
        report.staff = place.staff;
        report.measure = place.measure;
        report.kind = kind;
        report.number = number;
        report.index = index;
        report.individual = individual;
        GetCurrentReportTable().repeats.push_back(report);
    }
    const int32_t kind;
    bool individual = false;
    int16_t number = 0, index = 0;

private:
    // Held by reference and read again in the destructor, so the caller's place must outlive the
    // object.
    const RepeatItemPlace& place;
    const bool bracket;
    MarkerKey marker;
    BoundsRecorder recorder;
    PenStyle savedPen;
    COLORREF savedColor = 0;
};

void Polyline(std::initializer_list<DPOINT> at) {
    DPointList points;
    for (const DPOINT& p : at)
        points.Append(p);
    CurrentContext()->PolylineOrBounds(points);
}

// Draws or measures the text's units [begin, end) from x; x after them.
int32_t TextPiece(const ScvUString& text, int32_t begin, int32_t end, int32_t x, int32_t y) {
    if (end <= begin)
        return x;
    // Draw is passed as true even for a trial run; DrawRepeatTextRun itself falls back to
    // measuring when the context is not drawing.
    return DrawRepeatTextRun(reinterpret_cast<const char16_t*>(text.GetText()) + begin, end - begin, x, y, true);
}

// The text with "##" made one '#' up to its first lone '#', whose place is handed out (npos: none).
std::u16string TakePlaceholder(const ScvUString& text, size_t& placeholder) {
    // "a##b#c" becomes "a#b#c" with the placeholder at 3. "###" becomes "##" with the placeholder
    // at 1: a literal sign followed by the placeholder.
    std::u16string s(reinterpret_cast<const char16_t*>(text.GetText()), static_cast<size_t>(text.GetStrLength()));
    placeholder = std::u16string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != u'#')
            continue;
        if (i + 1 < s.size() && s[i + 1] == u'#') {
            // One sign of the pair stays at i and the loop steps past it, so it is not taken for a
            // placeholder.
            s.erase(i, 1);
            continue;
        }
        placeholder = i;
        break;
    }
    return s;
}

int32_t Run(const std::u16string& s, size_t begin, size_t end, int32_t x, int32_t y, bool measureOnly) {
    if (end <= begin)
        return x;
    return DrawRepeatTextRun(s.c_str() + begin, static_cast<int32_t>(end - begin), x, y, !measureOnly);
}

// Common start: nothing for no staff, no context, or a staff on which the record does not show.
template <typename Record> bool Showable(const Record& record, const RepeatItemPlace& place) {
    if (place.staff == 0x7FFF || !CurrentContext())
        return false;
    // A hidden item still goes on when the display shows colours, where RepeatItemObject is told
    // to colour it as hidden.
    const bool hidden = record.IsHiddenOnStaff(place.staff, static_cast<uint16_t>(place.measure));
    if (hidden && !GetColorDisplay())
        return false;
    return ShownOnStaff(record, place, StaffSpec(place.staff, MeasPoint{place.measure, 0}));
}

} // namespace

// Returns an absolute x, not a width, in both modes. A run from x 100 that measures 23.4 wide
// gives 123. An empty run or a missing context gives x back, so callers may chain without testing.
int32_t DrawRepeatTextRun(const char16_t* text, int32_t count, int32_t x, int32_t y, bool draw) {
    EGraphicsContext* c = CurrentContext();
    if (!c || count <= 0)
        return x;
    TextRunArgs run;
    run.encoding = 1;
    // Drawing needs both the caller's wish and a context that is drawing; otherwise the run is
    // only measured.
    run.draw = draw && c->IsDrawing();
    if (!run.draw) {
        float width = 0;
        run.widthOut = &width;
        c->DrawTextW(text, count, static_cast<float>(x), static_cast<float>(y), nullptr, run);
        return RoundToInt(static_cast<float>(x) + width);
    }
    return RoundToInt(c->DrawTextW(text, count, static_cast<float>(x), static_cast<float>(y), nullptr, run));
}

// Passes 1, 2 and 3 come out as "1, 2, 3". An empty list leaves x where it was.
int32_t DrawTextRepeatPassNumbers(int32_t x, int32_t y, int16_t definition, bool measureOnly) {
    bool first = true;
    for (int16_t pass : TextRepeatDef::LoadPassNumbers(definition)) {
        if (!first)
            x = DrawRepeatTextRun(u", ", 2, x, y, !measureOnly);
        first = false;
        x = DrawPassNumber(pass, x, y, measureOnly);
    }
    return x;
}

// Writes the definition's text with its placeholder filled in, and returns the x after it.
// Measuring and drawing take the same path, so a width found with measureOnly fits the text drawn
// later with the same arguments.
int32_t DrawTextRepeatText(const TextRepeatAssign& assign, int16_t definition, int32_t x, int32_t y,
                           const MENSORFONT& font, bool keepFont, bool measureOnly, int depth) {
    // A target whose own placeholder asks for the target text names itself again at each level,
    // which would never end. Depths 0 to 8 write their text; depth 9 returns x unchanged.
    constexpr int kDeepest = 9;
    TextRepeatDef def;
    if (depth >= kDeepest || !def.Load(definition))
        return x;
    ScvUString text;
    TextRepeatDef::LoadText(definition, text);
    size_t placeholder = std::u16string::npos;
    const std::u16string s = TakePlaceholder(text, placeholder);
    // Nested calls change the current font too, so each level saves the font it found and restores
    // it before returning.
    const MENSORFONT savedFont = GetCurrentFont();
    SetCurrentFontOrDefault(font);
    if (placeholder == std::u16string::npos) {
        x = Run(s, 0, s.size(), x, y, measureOnly);
    } else {
        x = Run(s, 0, placeholder, x, y, measureOnly);
        switch (def.GetPlaceholderKind()) {
        case TextRepeatPlaceholder::TargetText: {
            // Every level names the target of the same assignment.
            TextRepeatDef target;
            // With keepFont the target's text stays in the font of the text around it; otherwise
            // it takes its own font, and its own setting decides for the level below. A target
            // that does not load adds nothing, since the nested call returns x at once.
            if (keepFont || !target.Load(assign.target())) {
                x = DrawTextRepeatText(assign, assign.target(), x, y, font, keepFont, measureOnly, depth + 1);
            } else {
                const MENSORFONT targetFont{target.font, target.size, static_cast<uint16_t>(target.efx)};
                x = DrawTextRepeatText(assign, assign.target(), x, y, targetFont, target.KeepsFont(), measureOnly,
                                       depth + 1);
                SetCurrentFontOrDefault(font);
            }
            break;
        }
        case TextRepeatPlaceholder::TargetMeasure:
            if (assign.GetJumpMode() == TextRepeatAssign::kRelativeTargetMode) {
                // A relative target is a signed distance of which only the size is written: -3
                // prints as 3.
                x = DrawPassNumber(std::abs(assign.target()), x, y, measureOnly);
            } else {
                const ScvUString number = GetMeasureNumberText(assign.target());
                x = DrawRepeatTextRun(reinterpret_cast<const char16_t*>(number.GetText()), number.GetStrLength(), x, y,
                                      !measureOnly);
            }
            break;
        default:
            // The passes come from the definition of the current level, which inside a target text
            // is the target's and not the assignment's own.
            x = (assign.Flags() & TextRepeatAssign::kUsesDefinitionPasses)
                    ? DrawTextRepeatPassNumbers(x, y, definition, measureOnly)
                    : DrawPassNumber(assign.actuate(), x, y, measureOnly);
            break;
        }
        // Starts one past the placeholder so that the sign itself is not printed; a placeholder at
        // the very end leaves an empty run.
        x = Run(s, placeholder + 1, s.size(), x, y, measureOnly);
    }
    SetCurrentFontOrDefault(savedFont);
    return x;
}

bool DrawTextRepeat(const RepeatItemPlace& place, int16_t index) {
    const auto measure = static_cast<uint16_t>(place.measure);
    TextRepeatAssign assign;
    if (place.staff == 0x7FFF || !CurrentContext() || !assign.Load(measure, index))
        return false;
    TextRepeatDef def;
    if (!def.Load(assign.repnum()))
        return false;
    const bool hidden = assign.IsHiddenOnStaff(place.staff, measure);
    if (hidden && !GetColorDisplay())
        return false;
    const StaffSpec staffSpec(place.staff, MeasPoint{place.measure, 0});
    if (assign.IsTopStaffOnly()) {
        if (place.slot != (IsSpecialIUList(place.list) ? 2 : 1))
            return false;
    } else if (!ShownOnStaff(assign, place, staffSpec)) {
        return false;
    }
    int32_t x = assign.horzPos();
    int32_t y = assign.vertPos();
    SEPARATES_TextRepeat record;
    // The staff's own offsets are added before the split test and the scaling, so they count in
    // both.
    if (assign.LoadStaffRecord(place.staff, measure, record)) {
        x += record.words[2], y += record.words[3];
    }
    // The position and measpace are both unscaled here, so this test has to come before the
    // percentage is applied.
    if (place.split && !IsXInMeasurePart(x, place.from, place.to, MSPEC(place.measure).measpace))
        return false;
    x = PercentOf(x, static_cast<int16_t>(GetGState().xZoom));
    // Both edges move by x, so the whole span in which the text is justified shifts with the
    // assignment's position.
    const int32_t left = x + place.xLeft, right = x + place.xRight;
    y += place.yRef;
    // Created only after the last test that can reject the item, because its lifetime alone opens
    // the marker and files the report.
    RepeatItemObject object(place, RepeatReportKind::TextRepeat, hidden, assign.GetLinkState(measure, index));
    object.number = assign.repnum();
    object.index = index;
    object.individual = assign.IsIndividuallyPositioned();
    const MENSORFONT font{def.font, def.size, static_cast<uint16_t>(def.efx)};
    // Measured from x 0, so the returned x is the width itself.
    const int32_t width = DrawTextRepeatText(assign, assign.repnum(), 0, y, font, def.KeepsFont(), true, 0);
    // With left 100, right 500 and width 80 the text starts at 420 for justification 1, at 260 for
    // 2, and at 100 otherwise.
    int32_t start = left;
    if (def.GetJustification() == 1)
        start = right - width;
    else if (def.GetJustification() == 2)
        start = left + (right - width - left) / 2;
    EnclosureSpec enclosure;
    // The measuring call has put the earlier font back, so the text's font is set again for the
    // enclosure, which is drawn before the text.
    if (def.IsEnclosed() && enclosure.LoadForTextRepeat(assign.repnum())) {
        const MENSORFONT saved = GetCurrentFont();
        SetCurrentFontOrDefault(font);
        enclosure.DrawAroundText(start, y, width);
        SetCurrentFontOrDefault(saved);
    }
    DrawTextRepeatText(assign, assign.repnum(), start, y, font, def.KeepsFont(), false, 0);
    return true;
}

bool DrawTextRepeats(const RepeatItemPlace& place, int16_t index) {
    // A negative index stands for all assignments of the measure.
    if (index >= 0)
        return DrawTextRepeat(place, index);
    // An assignment that does not show on this staff leaves the later ones drawn.
    bool any = false;
    const int count = TextRepeatAssign::Count(static_cast<uint16_t>(place.measure));
    // The call stands on the left of the "or" on purpose: the other way round, the first text
    // drawn would keep the later ones from being called.
    for (int16_t i = 0; i < count; ++i)
        any = DrawTextRepeat(place, i) || any;
    return any;
}

int32_t DrawPassNumber(int number, int32_t x, int32_t y, bool measureOnly) {
    const std::string digits = std::to_string(number);
    const std::u16string text(digits.begin(), digits.end());
    return DrawRepeatTextRun(text.c_str(), static_cast<int32_t>(text.size()), x, y, !measureOnly);
}

// Passes 1 and 2 with a trailing dot give "1, 2.". The comma depends on first, which lives across
// incidents, so the list runs on without a break from one incident to the next.
int32_t DrawEndingPassNumbers(int32_t x, int32_t y, int16_t measure, bool measureOnly, bool trailingDot) {
    bool first = true;
    int16_t passes[kPassesPerIncident] = {};
    for (int16_t inci = 0; LoadOtherInci(OtherTag::RepeatEndingPasses, static_cast<uint16_t>(measure), inci, passes);
         ++inci) {
        for (int16_t pass : passes) {
            // Zero ends the passes of this incident only; the outer loop still goes on to the next
            // one.
            if (pass == 0)
                break;
            if (!first)
                x = DrawRepeatTextRun(u", ", 2, x, y, !measureOnly);
            first = false;
            x = DrawPassNumber(pass, x, y, measureOnly);
        }
    }
    return trailingDot ? DrawRepeatTextRun(u".", 1, x, y, !measureOnly) : x;
}

// Returns whether the ending was drawn. The lift is written to rise only when there is one, so the
// caller has to start it at 0.
bool DrawRepeatEnding(const RepeatItemPlace& place, int32_t* rise) {
    RepeatEndingStart ending;
    const auto measure = static_cast<uint16_t>(place.measure);
    if (!ending.Load(measure) || !Showable(ending, place))
        return false;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    // x1 counts from the measure's left edge and x2 from its right edge. With both positions 0 and
    // both insets 6, the bracket runs from 6 inside the left edge to 6 inside the right.
    int32_t x1 = ending.pos() + o.RepeatLeftInset, x2 = ending.pos2() - o.RepeatRightInset;
    // y1 is the end of the left hook, y2 the height of the line and y3 the end of the right hook.
    int32_t y1 = ending.line() - o.RepeatHookOffset + o.RepeatBracketYOffset;
    int32_t y2 = ending.line2() + o.RepeatBracketYOffset;
    int32_t y3 = ending.endLine() - o.EndingRightHookOffset + o.RepeatBracketYOffset;
    // The text position is relative to x1 and y1, so the text follows each shift of the bracket's
    // left hook, the lift included.
    int32_t tx = ending.textPos() + o.EndingTextXOffset - kEndingTextOrigin;
    int32_t ty = ending.textLine() + o.EndingTextYOffset - kEndingTextOrigin;
    SEPARATES_RepeatEndingLine line;
    if (ending.LoadStaffLine(place.staff, measure, line)) {
        x1 += line.words[2], y1 += line.words[3], x2 += line.words[4], y2 += line.words[5];
    }
    SEPARATES_RepeatEndingText text;
    // The text record also carries the offset of the right hook's end, which the line record
    // leaves alone.
    if (ending.IsIndividuallyPositioned() && text.FindForStaff(measure, place.staff, -1) >= 0) {
        tx += text.words[2], ty += text.words[3], y3 += text.words[5];
    }
    // Only the bracket's start decides, so the ending goes with the part that holds x1. The test
    // needs the unscaled x1.
    if (place.split && !IsXInMeasurePart(x1, place.from, place.to, MSPEC(place.measure).measpace))
        return false;
    const int32_t horizontal = static_cast<int32_t>(GetGState().xZoom);
    x1 = PercentOf(x1, static_cast<int16_t>(horizontal)) + place.xLeft;
    x2 = PercentOf(x2, static_cast<int16_t>(horizontal)) + place.xRight;
    // A mere distance from x1, so it is scaled but gets no measure edge added.
    tx = PercentOf(tx, static_cast<int16_t>(horizontal));
    y1 += place.yRef, y2 += place.yRef, y3 += place.yRef;
    ScvUString words;
    RepeatEndingStart::LoadEndingText(measure, words);
    size_t placeholder = std::u16string::npos;
    const std::u16string s = TakePlaceholder(words, placeholder);
    const ScvUString shown(reinterpret_cast<const WCHAR*>(s.c_str()), static_cast<int>(s.size()));
    // Called once to measure and once to draw, with y passed in because y1 may rise between the
    // two. An empty text writes the pass numbers alone, a placeholder sets them inside the words,
    // and words without one stand without numbers.
    auto drawText = [&](int32_t x, int32_t y) {
        const MENSORFONT savedFont = GetCurrentFont();
        SetCurrentFontByKind(kEndingTextFontKind);
        if (s.empty()) {
            DrawEndingPassNumbers(x, y, place.measure, false, o.EndingNumberPeriod);
        } else if (placeholder != std::u16string::npos) {
            const int32_t at = static_cast<int32_t>(placeholder);
            const int32_t after =
                DrawEndingPassNumbers(TextPiece(shown, 0, at, x, y), y, place.measure, false, o.EndingNumberPeriod);
            TextPiece(shown, at + 1, static_cast<int32_t>(s.size()), after, y);
        } else {
            TextPiece(shown, 0, static_cast<int32_t>(s.size()), x, y);
        }
        SetCurrentFontOrDefault(savedFont);
    };
    // The bracket rises with its numbers over the highest music of the staff-measure, as engravers raise an ending
    // over a high note rather than let it touch.
    if (GetDrawFlags() & DrawFlag::HitReports) {
        // Measured before the RepeatItemObject exists, so the trial text stays out of the item's
        // marker and bounds.
        const FRECT text = MeasureUndrawn([&] { drawText(x1 + tx, y1 + ty); });
        const float lowest = IsEmptyFloatRect(text) ? static_cast<float>(y2) : std::min(text.bottom, float(y2));
        // With music up to 500, a clearance of 12 and the lower of text and line at 480, the
        // bracket has to rise by 32. Without any music the value is hugely negative and nothing
        // moves.
        const float over = HighestDrawnMusic(place.staff, place.measure) + kEndingClearance - lowest;
        if (over > 0) {
            // Rounded up, so the lift never falls short of the clearance by a fraction.
            const int32_t lift = RoundToInt(std::ceil(over));
            y1 += lift, y2 += lift, y3 += lift;
            if (rise)
                *rise = lift;
        }
    }
    {
        // Bracket and text share one object, so one report covers both.
        RepeatItemObject object(place, RepeatReportKind::Ending, ending.IsHiddenOnStaff(place.staff, measure),
                                ending.GetLinkState(measure));
        object.individual = ending.IsIndividuallyPositioned();
        Polyline(
            {{double(x1), double(y1)}, {double(x1), double(y2)}, {double(x2), double(y2)}, {double(x2), double(y3)}});
        drawText(x1 + tx, y1 + ty);
    }
    return true;
}

// The counterpart of the ending at the measure's end: a hook at the right and a line running left,
// with no hook at its left end and no text. The rise is the lift of an ending in the same measure,
// or 0.
bool DrawBackRepeatBracket(const RepeatItemPlace& place, int32_t rise) {
    RepeatBack back;
    const auto measure = static_cast<uint16_t>(place.measure);
    if (!back.Load(measure) || !Showable(back, place))
        return false;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    // pos1 counts from the measure's right edge and pos2 from its left edge, the reverse of the
    // order in an ending.
    int32_t xr = back.pos1() - o.RepeatRightInset, xl = back.pos2() + o.RepeatLeftInset;
    int32_t yh = back.line1() - o.RepeatHookOffset + o.RepeatBracketYOffset;
    int32_t yl = back.line2() + o.RepeatBracketYOffset;
    SEPARATES_RepeatBack line;
    if (back.LoadStaffLine(place.staff, measure, line)) {
        xr += line.words[2], yh += line.words[3], xl += line.words[4], yl += line.words[5];
    }
    // The bracket hangs from the repeat barline: it belongs to the piece that holds the measure's end.
    const int32_t width = MSPEC(place.measure).measpace;
    // xr counts from the right edge, so the width turns it into a position from the left: -6 in a
    // measure 600 wide is tested as 594.
    if (place.split && !IsXInMeasurePart(xr + width, place.from, place.to, width))
        return false;
    const auto horizontal = static_cast<int16_t>(GetGState().xZoom);
    xr = PercentOf(xr, horizontal) + place.xRight;
    xl = PercentOf(xl, horizontal) + place.xLeft;
    // Hook and line rise together, which keeps the bracket's shape and its height relative to the
    // lifted ending.
    yh += place.yRef + rise, yl += place.yRef + rise;
    RepeatItemObject object(place, RepeatReportKind::BackwardBracket, back.IsHiddenOnStaff(place.staff, measure),
                            back.GetLinkState(measure));
    object.individual = back.IsIndividuallyPositioned();
    Polyline({{double(xr), double(yh)}, {double(xr), double(yl)}, {double(xl), double(yl)}});
    return true;
}

// The measures from place.measure to lastMeasure are treated as one stretch: the ending comes from
// the first, the backward bracket from the last, and text repeats from both.
void DrawMeasureRepeats(const RepeatItemPlace& place, int16_t lastMeasure, const MSPEC& first, const MSPEC& last) {
    if (!((first.meflag | last.meflag) & MeasureRepeatFlag::Any))
        return;
    // Sent once before any item, even if none of them turns out to show on this staff.
    NotifyDrawingObserver(DrawingObserverCode::Repeats, 0, place.staff, place.measure);
    int32_t rise = 0;
    if (first.meflag & MeasureRepeatFlag::Ending)
        DrawRepeatEnding(place, &rise);
    constexpr uint16_t kBracket = MeasureRepeatFlag::Ending | MeasureRepeatFlag::BackwardBracket;
    // A copy that differs only in its measure, so the last measure's items use the same edges and
    // staff as the first's.
    RepeatItemPlace end = place;
    end.measure = lastMeasure;
    // Both bits must be set: a last measure with only one of them gets no backward bracket. The
    // lift was found from the first measure's music, so it is passed on only when both are the
    // same measure.
    if ((last.meflag & kBracket) == kBracket)
        DrawBackRepeatBracket(end, lastMeasure == place.measure ? rise : 0);
    if (first.meflag & MeasureRepeatFlag::TextRepeats)
        DrawTextRepeats(place, -1);
    // The measures are compared so that a single measure does not draw its text repeats twice.
    if (lastMeasure != place.measure && (last.meflag & MeasureRepeatFlag::TextRepeats))
        DrawTextRepeats(end, -1);
}
