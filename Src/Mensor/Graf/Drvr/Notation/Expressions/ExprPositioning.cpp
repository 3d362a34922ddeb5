/*
 * Turns a definition's stored positioning words into a point: CalcXPos gives the horizontal place
 * and CalcYPos the vertical one, independently of each other. A caller loads an ExprPositioning
 * first, gathers the entries at the position where the mode needs them, and passes both in. With
 * an empty entry list, the entry modes fall back to places that need no entries. CalcXPosForReport
 * feeds CalcXPos from a recorded staff-measure, and CalcYPos adds baselines summed from up to
 * three records.
 */
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <climits>

namespace {

// The measure set's words in the definition record.
constexpr int kMeasAlignWord = 6, kMeasExprAlignWord = 7, kMeasXadjustWord = 8, kVertMeasAlignWord = 12,
              kYadjustBaselineWord = 15, kYadjustEntryWord = 16;

// Divides by the scale, so 50 at 50 % gives 100. A scale of zero or less leaves the value as it
// is, which also avoids dividing by zero.
int32_t ScaleExprPlace(int32_t v, float percent) {
    return percent == 100 || percent <= 0 ? v : MulDivRound(v, 100, percent);
}

} // namespace

// Mode 8 is excluded; modes above 14 count here although IsNoteAligned rejects them.
bool ExprPositioning::UsesBeatPosition() const {
    return horizontalMode == kStartOfMusic || horizontalMode == kManual || horizontalMode >= kFirstNoteMode;
}

bool ExprPositioning::IsNoteAligned() const {
    return horizontalMode == kStartOfMusic || (horizontalMode >= kFirstNoteMode && horizontalMode <= kLastNoteMode);
}

// Modes are taken without a range check; unknown values end in the fallback branches of CalcXPos
// and CalcYPos.
ExprPositioning ExprPositioning::FromWords(int16_t horizontal, int16_t justify, int16_t x, int16_t vertical,
                                           int16_t baseline, int16_t entry) {
    ExprPositioning set;
    set.horizontalMode = horizontal;
    set.justification = justify;
    set.xOffset = x;
    set.verticalMode = vertical;
    set.baselineYOffset = baseline;
    set.entryYOffset = entry;
    return set;
}

bool ExprPositioning::LoadForDefinition(bool shape, int16_t id) {
    *this = ExprPositioning{};
    // Set before the record is read, so that a caller ignoring a false result still gets the start
    // of the music on the reference line.
    horizontalMode = kStartOfMusic;
    verticalMode = kReferenceLine;
    int16_t w[kExprDefWords] = {};
    if (id <= 0 || LoadOtherWords(shape ? OtherTag::ShapeExprDef : OtherTag::TextExprDef, static_cast<uint16_t>(id), w,
                                  kExprDefWords) <= 0)
        return false;
    *this = FromWords(w[kMeasAlignWord], w[kMeasExprAlignWord], w[kMeasXadjustWord], w[kVertMeasAlignWord],
                      w[kYadjustBaselineWord], w[kYadjustEntryWord]);
    return true;
}

int32_t CalcXPos(const ExprPositioning& p, int32_t a, int32_t b, float x, int32_t c, int16_t d, int32_t e,
                 const std::vector<ExprEntryPlace>& entries) {
    auto S = [x](int32_t v) { return ScaleExprPlace(v, x); };
    const MSPEC spec(d);
    const int32_t front = GetMeasureFrontSpace(spec), back = GetMeasureBackSpace(spec);
    const int32_t off = p.xOffset;
    // Measured lengths go through S, while the definition's offset is added afterwards and is not
    // scaled.
    const int32_t musicStart = S(front) + S(a);
    switch (p.horizontalMode) {
    case ExprPositioning::kLeftEdge:
        return S(b) + off;
    case ExprPositioning::kTimeSignature:
        return (c != 0 ? S(c) : musicStart) + off;
    case ExprPositioning::kStartOfMusic:
    case ExprPositioning::kManual:
        return musicStart + off;
    case ExprPositioning::kBarlineCentre:
        // Halfway between b and the right edge a + e: a 50, b 200 and e 1000 at 50 % give 400 +
        // (100 + 1600) / 2 = 1250 before the offset.
        return S(b) + (S(a) - S(b - e)) / 2 + off;
    case ExprPositioning::kMusicCentre:
        // The middle of what front and back space leave: front 250, back 100 and e 1000 give 575,
        // or 1150 at 50 %, before a and the offset.
        return S(RoundToInt((e - front - back) * 0.5L + front)) + S(a) + off;
    case ExprPositioning::kRightEdge:
        return S(e) + S(a) + off;
    default:
        break;
    }
    // Modes 2, 8 and unknown ones stand at a itself, without the front space.
    if (p.horizontalMode < ExprPositioning::kFirstNoteMode || p.horizontalMode > ExprPositioning::kLastNoteMode)
        return S(a) + off;
    if (entries.empty())
        return musicStart + off;
    const ExprEntryPlace& first = entries.front();
    const int32_t q = musicStart + first.x, t = musicStart + first.anchor;
    // l and r span all the entries, while q and t come from the first one only.
    int32_t l = INT_MAX, r = 0;
    for (const ExprEntryPlace& entry : entries) {
        l = std::min(l, musicStart + entry.left);
        r = std::max(r, musicStart + entry.right);
    }
    switch (p.horizontalMode) {
    case ExprPositioning::kLeftOfEntries:
        return l + off;
    case ExprPositioning::kEntryAnchor:
        return t + off;
    case ExprPositioning::kEntryCentre:
        // Unshifted, half the distance from anchor to right edge is added to x: x 0, anchor 0 and
        // right 24 give 12 past the music's start.
        return (first.shifted ? q + (t - l) / 2 : q + (r - t) / 2) + off;
    case ExprPositioning::kEntriesCentre:
        return l + (r - l) / 2 + off;
    case ExprPositioning::kEntryStart:
        return (first.shifted ? l : t) + off;
    default:
        return r + off;
    }
}

int32_t CalcXPosForReport(const ExprPositioning& positioning, const IMTRACKER& staffMeasure,
                          const std::vector<ExprEntryPlace>& entries) {
    constexpr int32_t kFullSize = 100;
    StaffSystemSpec system;
    int32_t percent = kFullSize;
    if (system.Load(staffMeasure.system))
        percent = system.GetStaffPercent(static_cast<int16_t>(staffMeasure.staff));
    if (percent <= 0)
        percent = kFullSize;
    // Brought to the staff's size first, because CalcXPos divides by the same percent; the front
    // and back space get only that division.
    const int32_t left = ScaleByPercent(staffMeasure.left, percent);
    // A barline place that is not positive, or not left of the music, counts as absent and the
    // left edge stands in.
    const int32_t barline = staffMeasure.barline > 0 && staffMeasure.barline < staffMeasure.left
                                ? ScaleByPercent(staffMeasure.barline, percent)
                                : left;
    const int32_t width = ScaleByPercent(staffMeasure.width, percent);
    // The 0 means no time signature place, so that mode falls back to the start of the music.
    return CalcXPos(positioning, left, barline, static_cast<float>(percent), 0, staffMeasure.measure, width, entries);
}

int32_t GetExpressionBaseline(int16_t kind, int16_t system, int16_t staff) {
    BaselineRecord record;
    int32_t sum = 0;
    if (LoadBaseline(record, kind, 0, 0))
        sum += record.offset;
    // Staff 0 and system 0 are skipped because their lookups would count an earlier record twice.
    // Offsets of 10, 5 and -3 sum to 12.
    if (staff != 0 && LoadBaseline(record, kind, 0, staff))
        sum += record.offset;
    if (system != 0 && LoadBaseline(record, kind, system, staff))
        sum += record.offset;
    return sum;
}

int32_t CalcYPos(const ExprPositioning& p, int16_t system, int16_t staff, int32_t referenceLineY, int32_t topLineY,
                 const std::vector<ExprEntryPlace>& entries, float scale) {
    const int32_t a = p.baselineYOffset, e = p.entryYOffset;
    auto above = [&] { return topLineY + GetExpressionBaseline(BaselineType::ExpressionAbove, system, staff) + a; };
    auto below = [&] { return topLineY + GetExpressionBaseline(BaselineType::ExpressionBelow, system, staff) + a; };
    switch (p.verticalMode) {
    case ExprPositioning::kAboveStaff:
        return above();
    case ExprPositioning::kBelowStaff:
        return below();
    case ExprPositioning::kReferenceLine:
    case ExprPositioning::kReferenceLineToo:
        return referenceLineY + a;
    default:
        break;
    }
    if (p.verticalMode < ExprPositioning::kLastNotes || p.verticalMode > ExprPositioning::kBelowStaffOrEntries)
        return 0;
    // Without entries the entry offset is not used; the baseline offset applies instead.
    if (entries.empty()) {
        if (p.verticalMode == ExprPositioning::kAboveStaffOrEntries)
            return above();
        if (p.verticalMode == ExprPositioning::kBelowStaffOrEntries)
            return below();
        return referenceLineY + a;
    }
    const float divisor = RoundToInt(scale) / 100.0f;
    // Only the rectangles are converted: 6400 is 100 MVPU, or 200 at a scale of 50 %. Note places
    // are used as given.
    auto toPage = [divisor](int32_t v64) {
        const int32_t mvpu = Round64(v64);
        return divisor > 0 ? RoundToInt(mvpu / static_cast<long double>(divisor)) : mvpu;
    };
    int32_t highest = INT_MIN, lowest = INT_MAX, n1 = INT_MAX, n2 = INT_MIN;
    for (const ExprEntryPlace& entry : entries) {
        highest = std::max(highest, toPage(entry.rect64.top));
        lowest = std::min(lowest, toPage(entry.rect64.bottom));
        // With y growing upwards, n1 is the lowest first note and n2 the highest last note.
        n1 = std::min(n1, entry.firstNoteY);
        n2 = std::max(n2, entry.lastNoteY);
    }
    switch (p.verticalMode) {
    case ExprPositioning::kLastNotes:
        return e + n2;
    case ExprPositioning::kFirstNotes:
        return e + n1;
    case ExprPositioning::kEntriesTop:
        return e + highest;
    case ExprPositioning::kEntriesBottom:
        return e + lowest;
    case ExprPositioning::kAboveStaffOrEntries:
        // The higher place wins: above() at 1000 against entries at 1040 with offset 12 gives
        // 1052, but against entries at 900 it stays 1000.
        return std::max(above(), e + highest);
    default:
        return std::min(below(), e + lowest);
    }
}
