/*
 * Answers whether, where and how a region's number is drawn for one staff of one measure.
 * GetNumberVisibility turns the region's rules and the staff's own positions into two answer bits.
 * DrawMeasureNumbers goes through those bits, has PlaceMeasureNumber choose settings and position
 * for each, and draws and reports the ones that get a place. The everyN result of the first step
 * has to reach the placement, because it takes part in choosing the settings.
 * BreaksMultimeasureRest puts the same rules in their rest-break form, so that a multimeasure rest
 * can stop where a number must stand.
 */
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureNumbers.h"

#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatItemsDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <string>

namespace {

using Data = MeasNumbScorePartData;

// The measure has individual number positions; a staff shows numbers only where a region's top or bottom choice
// names it.
constexpr uint16_t kHasIndividualPositions = 0x0400;
// Tested in the staff's instflag, while the equal value above is tested in the measure's auxflag;
// the two are not interchangeable.
constexpr uint16_t kNumbersOnChosenStaves = 0x0400;
constexpr int32_t kMeasureNumberColor = 8;

// The values are also shift counts for Alignment and Justification and are handed out in
// MeasureNumberPlace::settings, so they cannot be renumbered freely.
enum Settings { kStart = 0, kMultiple = 1, kRest = 2 };

// Two bits per settings kind, starting at bit 0: for kRest, flags 0x20 gives (0x20 >> 4) & 3 = 2.
// PlaceMeasureNumber takes 1 as right, 2 as centred and anything else as left.
int Alignment(const Data& d, int settings) {
    return (d.flags >> (2 * settings)) & 0x3;
}
// As Alignment, but in flags2 and starting at bit 2: for kMultiple, 0x10 gives (0x10 >> 4) & 3 =
// 1, a text that ends at its x; 2 centres the text on it.
int Justification(const Data& d, int settings) {
    return (d.flags2 >> (2 + 2 * settings)) & 0x3;
}

// Whether the staff in the slot of the list is one the region's top or bottom choice names.
bool ChosenStaff(const Data& d, const IULIST& staves, int slot) {
    // Slots count from 1, so the last staff's slot equals the list's size; in a list of one staff,
    // slot 1 satisfies either choice.
    return ((d.flags & Data::kTopStaff) && slot == 1) || ((d.flags & Data::kBottomStaff) && slot >= staves.GetSize());
}

} // namespace

// Finds one answer from the region's rules, lets each of the staff's two positions override it,
// then narrows the result by staff and by the rest-break flag. The narrowing comes last so that
// numbers forced by an individual position or by a rest pass through it too.
int GetNumberVisibility(const MeasNumbRegion& region, const IULIST& staves, const MeasureNumberQuery& query,
                        const MSPEC& spec, const StaffSpec* staffSpec, bool showHidden, bool restBreak, bool* everyN) {
    if (everyN)
        *everyN = false;
    if (!region.Covers(query.measure))
        return 0;
    if (!region.IsShownInView(query.view))
        return 0;
    const Data d = region.GetData();
    const int p = region.GetPosition(query.measure);
    bool first = false, fromEveryN = false, suppressed = false;
    // The rest-break form ignores system starts, so a rest is not split merely because a system
    // begins there.
    if ((d.flags & Data::kAtSystemStart) && query.systemStart && !restBreak) {
        if ((d.flags & Data::kNotFirstMeasure) && p == 0)
            suppressed = true;
        else
            first = true;
    }
    // With incidence 5 and startWith 7 this holds at p = 7, 12, 17; p = 2 has the same remainder
    // but comes before startWith. Incidence 0 has to be ruled out before the remainder is taken. A
    // number suppressed at the region's first measure stays off even when the count would fit.
    if ((d.flags & Data::kEveryN) && !suppressed && d.incidence != 0 && p >= d.startWith &&
        p % d.incidence == d.startWith % d.incidence)
        first = fromEveryN = true;
    bool answers[2] = {first, first};
    // Looked up only when it can change an answer.
    int hidingExpression = -1;
    // Asked at most once for both positions: -1 means not asked yet, afterwards 0 or 1 is kept.
    // Staff 0, and a rest whose number is shown as a range, are not hidden by expressions.
    auto hiddenByExpressionAt = [&] {
        if (hidingExpression < 0)
            hidingExpression = query.staff != 0 && !(query.rest && (d.flags & Data::kRestRanges)) &&
                               HasNumberHidingExpression(query.staff, query.measure);
        return hidingExpression != 0;
    };
    for (int k = 0; k < 2; ++k) {
        MeasNumbIndivPos own;
        if (query.staff != 0 && (spec.auxflag & kHasIndividualPositions))
            own.Find(query.staff, query.measure, region.region, k);
        const bool hiddenByExpression =
            (answers[k] || (own.flags & MeasNumbIndivPos::kShown)) && hiddenByExpressionAt();
        // The branch depends on the answer at entry, so a number hidden here is not brought back
        // by the rest rule in the other branch.
        if (answers[k]) {
            if (((own.flags & MeasNumbIndivPos::kHidden) && !showHidden) || hiddenByExpression)
                answers[k] = false;
        } else {
            // A number forced by its position counts as an every-n number, which lets
            // PlaceMeasureNumber give it those settings.
            if ((own.flags & MeasNumbIndivPos::kShown) && !hiddenByExpression)
                answers[k] = fromEveryN = true;
            if (showHidden && (own.flags & MeasNumbIndivPos::kHidden))
                answers[k] = true;
            if (query.rest && (d.flags & Data::kOnRests))
                answers[k] = true;
        }
    }
    if (answers[0] || answers[1]) {
        // Staff 0 gets slot 0, and like a staff that is not in the list it skips the staff filter.
        const int slot = query.staff != 0 ? staves.FindStaff(query.staff, -1) : 0;
        if (slot > 0) {
            bool ok = true;
            const StaffSpec loaded = staffSpec ? *staffSpec : StaffSpec(query.staff, MeasPoint{query.measure, 0});
            const bool chosen = ChosenStaff(d, staves, slot);
            if (loaded.instflag & kNumbersOnChosenStaves)
                ok = chosen;
            if ((d.flags & (Data::kTopStaff | Data::kBottomStaff)) && (d.flags & Data::kOnlyChosenStaves))
                ok = chosen;
            answers[0] = answers[0] && ok;
            answers[1] = answers[1] && ok;
        }
        // The second position remains only beside a rest's range, and only where the ordinary
        // number would be enclosed: the range takes the rest settings, which have no enclosure,
        // and the enclosed number stands separately.
        if (answers[1])
            answers[1] = query.rest && (d.flags & Data::kRestRanges) &&
                         ((fromEveryN && (d.flags & Data::kMultipleEnclosed)) ||
                          (query.systemStart && (d.flags & Data::kStartEnclosed)));
    }
    if (restBreak) {
        answers[0] = answers[0] && (d.flags2 & Data::kBreaksRests);
        answers[1] = answers[1] && (d.flags2 & Data::kBreaksRests);
    }
    if (everyN)
        *everyN = fromEveryN;
    return (answers[0] ? MeasureNumberShown::First : 0) | (answers[1] ? MeasureNumberShown::Second : 0);
}

// The query leaves rest and systemStart false, so only the every-n rule and forced individual
// positions can break a rest, and only if the region has kBreaksRests.
bool BreaksMultimeasureRest(const MeasNumbRegion& region, const IULIST& staves, int16_t staff, int16_t measure,
                            const MSPEC& spec) {
    MeasureNumberQuery query;
    query.staff = staff;
    query.measure = measure;
    return GetNumberVisibility(region, staves, query, spec, nullptr, false, true, nullptr) != 0;
}

int32_t DrawMeasureNumberText(const MeasNumbRegion& region, int16_t measure, int16_t lastMeasure, int settings,
                              int32_t x, int32_t y, bool draw) {
    const Data d = region.GetData();
    const MENSORFONT& font = settings == kStart ? d.startFont : settings == kRest ? d.restFont : d.multipleFont;
    const MENSORFONT saved = GetCurrentFont();
    SetCurrentFontOrDefault(font);
    std::u16string text;
    auto append = [&](const ScvUString& s) {
        text.append(reinterpret_cast<const char16_t*>(s.GetText()), static_cast<size_t>(s.GetStrLength()));
    };
    auto bracket = [&](uint16_t lo, uint16_t hi) {
        if (lo != 0 && hi == 0)
            text += static_cast<char16_t>(lo);
    };
    // If the region's texts for the two measures are 5 and 8, this builds 5-8 between the
    // brackets; a rest of one measure gives just 5, still bracketed.
    if (settings == kRest && (d.flags & Data::kRestRanges)) {
        bracket(d.leftMMBracketCharLo, d.leftMMBracketCharHi);
        append(region.GetNumberText(measure));
        if (lastMeasure > measure) {
            text += u'-';
            append(region.GetNumberText(lastMeasure));
        }
        bracket(d.rightMMBracketCharLo, d.rightMMBracketCharHi);
    } else {
        append(region.GetNumberText(measure));
    }
    const int16_t* enclosure = nullptr;
    if (settings == kStart && (d.flags & Data::kStartEnclosed))
        enclosure = d.startEnclosure;
    else if (settings == kMultiple && (d.flags & Data::kMultipleEnclosed))
        enclosure = d.multipleEnclosure;
    // The enclosure needs the text's width, so the text is first run without drawing; its end
    // minus x is the width.
    if (draw && enclosure && !text.empty()) {
        const EnclosureSpec spec = EnclosureSpec::FromWords(enclosure);
        const int32_t width = DrawRepeatTextRun(text.c_str(), static_cast<int32_t>(text.size()), x, y, false) - x;
        spec.DrawAroundText(x, y, width);
    }
    const int32_t end = DrawRepeatTextRun(text.c_str(), static_cast<int32_t>(text.size()), x, y, draw);
    SetCurrentFontOrDefault(saved);
    return end;
}

// Picks the settings, adds the staff's own offsets, then aligns and justifies. On false, place
// holds no usable position and nothing should be drawn from it.
bool PlaceMeasureNumber(const MeasNumbRegion& region, const MeasureNumberQuery& query, bool everyN, int kind,
                        const MeasureNumberFrame& frame, MeasureNumberPlace& place) {
    place = MeasureNumberPlace();
    const Data d = region.GetData();
    int32_t baseX = frame.left;
    const bool startRule = query.systemStart && (d.flags & Data::kAtSystemStart);
    int settings = kMultiple;
    // Only the first position can take the rest settings. At a system start a range that is not
    // centred starts from the system's start, while a centred one stays between the measure's own
    // edges.
    if (kind == 1 && query.rest && (d.flags & Data::kRestRanges)) {
        settings = kRest;
        if (startRule && Alignment(d, kRest) != 2)
            baseX = frame.systemStartX;
    } else if (!(d.flags & Data::kStartEnclosed) && (d.flags & Data::kMultipleEnclosed) && everyN) {
        // When only every-n numbers are enclosed, a number that is also due at the system start
        // takes this branch and so keeps its enclosure.
        settings = kMultiple;
    } else if (startRule) {
        settings = kStart;
        baseX = frame.systemStartX;
    }
    const int16_t dx = settings == kStart ? d.startxdisp : settings == kRest ? d.mmrestxdisp : d.multiplexdisp;
    const int16_t dy = settings == kStart ? d.startydisp : settings == kRest ? d.mmrestydisp : d.multipleydisp;
    int32_t x1 = dx, x2 = dx, yOffset = dy;
    MeasNumbIndivPos own;
    // Kinds 1 and 2 are stored as positions 0 and 1. The first offset moves the left reference and
    // the second the right one, so a centred number shifts by half of each.
    if (own.Find(query.staff, query.measure, region.region, kind == 2 ? 1 : 0) >= 0) {
        x1 = dx + own.xOffset;
        x2 = dx + own.secondXOffset;
        yOffset = dy + own.yOffset;
        place.hidden = (own.flags & MeasNumbIndivPos::kHidden) != 0;
    }
    const int alignment = Alignment(d, settings);
    // The test uses the unsplit measure's stored width: with offsets 0 and a width of 600, a
    // centred number lies at 300 and belongs to the part that holds 300. Regions that number
    // system starts skip this test.
    if (frame.split && !(d.flags & Data::kAtSystemStart)) {
        const int32_t at = alignment == 1   ? x2 + frame.storedWidth
                           : alignment == 2 ? (x1 + x2 + frame.storedWidth) / 2
                                            : x1;
        if (!IsXInMeasurePart(at, frame.partStart, frame.partEnd, frame.storedWidth))
            return false;
    }
    const int32_t right = frame.right + x2, left = baseX + x1;
    int32_t x = alignment == 1 ? right : alignment == 2 ? left + (right - left) / 2 : left;
    const int justification = Justification(d, settings);
    // Measuring from 0 makes the returned end the width: for x = 300 and width 60 the text starts
    // at 240 (justification 1) or 270 (2).
    if (justification == 1 || justification == 2) {
        const int32_t width = DrawMeasureNumberText(region, query.measure, query.measure, settings, 0, 0, false);
        x -= justification == 1 ? width : width / 2;
    }
    place.x = x;
    place.y = frame.y + yOffset;
    place.settings = settings;
    return true;
}

bool DrawMeasureNumbers(const MeasNumbRegion& region, const MeasureNumberQuery& query, int answer, bool everyN,
                        const MeasureNumberFrame& frame, int16_t lastMeasure) {
    bool drawn = false;
    for (int kind : {1, 2}) {
        if (!(answer & (kind == 1 ? MeasureNumberShown::First : MeasureNumberShown::Second)))
            continue;
        MeasureNumberQuery asked = query;
        // Clearing rest for the second kind keeps it off the rest settings, so it is drawn as a
        // single number even when the first shows a range.
        asked.rest = kind == 1 && query.rest;
        MeasureNumberPlace place;
        if (!PlaceMeasureNumber(region, asked, everyN, kind, frame, place))
            continue;
        // Begun only after the place is accepted, so a number outside the drawn part leaves no
        // empty marker pair behind.
        const MarkerKey marker = BeginObjectMarker(ObjectKind::MeasureNumber, 0);
        BoundsRecorder recorder;
        recorder.Start(BoundsKind::Character);
        const COLORREF saved = GetDrawColor();
        SetDisplayColor(kMeasureNumberColor, place.hidden, false, -1);
        DrawMeasureNumberText(region, query.measure, lastMeasure, place.settings, place.x, place.y, true);
        SetDrawColor(saved);
        recorder.Stop(true);
        AddDisplayListMarkerEnd();
        // The number's report, for the selection tool to hand to the measure tool.
        Meas_Number_Object report(query.staff, query.measure, region.region, static_cast<uint8_t>(kind - 1));
        report.SetBoundsFromIntRect(recorder.GetBounds());
        // Ties the report to the marker around the drawn number.
        report.reportId = static_cast<int32_t>(marker.id);
        GetCurrentReportTable().AddMeasureNumber(report);
        drawn = true;
    }
    return drawn;
}
