/*
 * Loads, edits, saves and draws time signatures, and derives beat and tempo values from them.
 * DrawTimeSignature chooses between an abbreviation character, composite groups and plain numbers;
 * for numbers it runs the drawing routines once with output off to get widths and again at the
 * centred places. CompositeTimeSig keeps flat element arrays, from which group starts and dot
 * multipliers are derived, so these must be rebuilt after the elements change. Character sizes
 * depend on a scale shared by this code, which DrawTimeSignature sets and puts back to 1.
 */
#include "Mensor/Graf/Drvr/TimeSigDraw.h"
#include "Mensor/Graf/Drvr/SignReports.h"

#include "Mensor/Edit/Entr/Durations.h"
#include "Mensor/File/CurrentDocument.h"
#include "Mensor/File/DocumentOptions.h"
#include "Mensor/File/MusicCharacters.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/StemDrawing.h"
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kOtherInciBytes = 12;
// Upper elements are stored two to an inci and lower ones three, so upper element 5, counted from
// 0, is the second in inci 2.
constexpr int kUppersPerInci = 2;
constexpr int kLowersPerInci = 3;
constexpr int32_t kFractionThreshold = 0x01000000;
constexpr int32_t kWholeMask = 0xFFFF;
constexpr int kDenominatorShift = 16;
constexpr int kNumeratorShift = 24;
constexpr int32_t kDenominatorLimit = 4096;
constexpr int32_t kDigitZero = 48;
constexpr int32_t kDecimalPoint = 46;
constexpr int32_t kPlusSign = 0x2B;
constexpr uint16_t kLastCmper = 0xFFFF;
constexpr int32_t kTimeSigHiRes = 64;
constexpr int32_t kTimeSigBoundsKind = 29;

struct UpperValue {
    int32_t whole = 0, numerator = 0, denominator = 0;
    bool fraction = false;
};

// Unpacks a beat count: the low 16 bits are the whole part, the next 8 the denominator and the top
// 8 the numerator. 0x01020003 is 3 and 1/2. A value under the threshold or with denominator 0 is a
// whole number, which protects later divisions. The fraction is not brought to lowest terms.
UpperValue Reduce(int32_t value) {
    UpperValue v;
    int32_t denominator = (value >> kDenominatorShift) & 0xFF;
    if (value < kFractionThreshold || denominator == 0) {
        v.whole = value & kWholeMask;
        return v;
    }
    v.whole = value & kWholeMask;
    v.denominator = denominator;
    v.numerator = (value >> kNumeratorShift) & 0xFF;
    v.fraction = true;
    return v;
}

// An element worth nothing ends a stored list. A bare fraction such as 0x01020000, one half, does
// not.
bool IsEnd(const CompositeUpperElement& e) {
    UpperValue v = Reduce(e.value);
    return v.whole == 0 && (!v.fraction || v.numerator == 0);
}

// Doubles the duration until it reaches 4096, a whole note, and counts the doublings as a power of
// two: 1024 takes two, which gives 4. A duration of 4096 or more gives 1, and zero or less gives
// 0, meaning no denominator.
int DenominatorOf(int32_t quotient) {
    if (quotient <= 0)
        return 0;
    int32_t denominator = 1;
    while (quotient < kDenominatorLimit) {
        denominator *= 2;
        quotient *= 2;
    }
    return denominator;
}

bool InParts() {
    return GetCurrentPartId() != 0;
}

// The staff size of the signature being drawn; its characters take that share of their size.
float timeSigStaffScale = 1.0f;

int16_t ScaledPointSize(int32_t kind) {
    // Rounded to the nearest whole size: 24 at a scale of 0.75 gives 18.
    return static_cast<int16_t>(std::lround(DefaultFontOfKind(kind).size * timeSigStaffScale));
}

int16_t TimeSigPointSize() {
    return ScaledPointSize(InParts() ? kTimeSigPartsFontKind : kTimeSigFontKind);
}

int32_t PlusCharacter() {
    const MusicCharacters& m = GetMusicCharacters();
    int32_t c = InParts() ? m[symTimeSigPlusParts] : m[symPlusForTimeSig];
    // A document with no plus character set falls back to the ordinary plus sign.
    return c != 0 ? c : kPlusSign;
}

float DrawPlus(float x, float y, bool draw) {
    int16_t size = ScaledPointSize(InParts() ? kCompositePlusPartsFontKind : kCompositePlusFontKind);
    return x + DrawMusicChar(PlusCharacter(), x, y, draw, size);
}

// Writes the value as a decimal number. An improper fraction is first carried into the whole part:
// 6 and 3/2 become 7 and 1/2, shown as 7.5. The denominator must not be 0, which Reduce ensures
// for the values it marks as fractions.
float DrawFraction(int32_t whole, int32_t numerator, int32_t denominator, float x, float y, bool draw) {
    whole += numerator / denominator;
    int32_t remainder = numerator % denominator;
    x = DrawTimeSigNumber(whole, x, y, draw);
    int places = GetDocOptions().timeSigT37W1;
    if (remainder == 0 || places <= 0)
        return x;
    x += DrawMusicChar(kDecimalPoint, x, y, draw, TimeSigPointSize());
    // Long division, one digit a turn. It stops once nothing remains, so 1/2 shows .5 and not .50,
    // and it cuts instead of rounding: 2/3 with two places shows .66.
    for (int i = 0; i < places && remainder != 0; ++i) {
        remainder *= 10;
        x += DrawMusicChar(kDigitZero + remainder / denominator, x, y, draw, TimeSigPointSize());
        remainder %= denominator;
    }
    return x;
}

// The options of the score or of parts: offsets of the numerals and of the abbreviation, spaces, characters.
struct TimeSigLook {
    int upperOffset, lowerOffset, abbreviationOffset, spaceBefore, spaceAfter;
    int32_t common, cut;
};
// The values are matched to the fields of TimeSigLook by place, so a change in the order of the
// fields has to be made in both lists.
TimeSigLook CurrentLook() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const MusicCharacters& m = GetMusicCharacters();
    if (InParts())
        return {o.timeSigPartsT32I1W0, o.timeSigPartsT32I1W1,        o.timeSigPartsT32I1W2,    o.signature[7],
                o.signature[8],        m[symTimeSigAbrvCommonParts], m[symTimeSigAbrvCutParts]};
    return {o.timeSigT32W5, o.timeSigT81W0,          o.timeSigT81W1,      o.signature[5],
            o.signature[6], m[symTimeSigAbrvCommon], m[symTimeSigAbrvCut]};
}

} // namespace

// A dotted beat is shown as several undotted ones. One dot gives the multiplier 3 and two dots 7:
// a dotted quarter of 1536 is 3 times 512, so the denominator is 8 and two such beats read 6/8.
// The caller has to multiply its beat count by the multiplier.
int GetTimeSigDenominator(int32_t beatDuration, int* multiplier) {
    int m = (1 << (CountDurationDots(beatDuration) + 1)) - 1;
    if (multiplier)
        *multiplier = m;
    return DenominatorOf(beatDuration / m);
}

// Returns the x after the last digit, so a call at x 0 with drawing off gives the width. Negative
// values are shown as 0.
float DrawTimeSigNumber(int32_t value, float x, float y, bool draw) {
    std::string digits = std::to_string(std::max<int32_t>(value, 0));
    for (char d : digits)
        x += DrawMusicChar(kDigitZero + (d - '0'), x, y, draw, TimeSigPointSize());
    return x;
}

void CompositeTimeSig::ClearUpper() {
    upperCount = upperGroups = 0;
    std::fill(std::begin(upper), std::end(upper), CompositeUpperElement{});
    std::fill(std::begin(upperStarts), std::end(upperStarts), 0);
    std::fill(std::begin(multiplier), std::end(multiplier), 1);
}

void CompositeTimeSig::ClearLower() {
    lowerCount = lowerGroups = 0;
    std::fill(std::begin(lower), std::end(lower), CompositeLowerElement{});
    std::fill(std::begin(lowerStarts), std::end(lowerStarts), 0);
}

void CompositeTimeSig::Clear() {
    ClearUpper();
    ClearLower();
}

// A group starts at every flagged element; the table ends with the element count (room for 24 and 6 entries,
// the end marker included, so a list of only group starts keeps its last group open to the end).
void CompositeTimeSig::BuildUpperStarts() {
    // With five elements and group flags on 0 and 2, the starts become 0, 2, 5, and group 1 has 5
    // - 2 = 3 elements. Elements before the first flag belong to no group.
    upperGroups = 0;
    for (int i = 0; i < upperCount && upperGroups < kMaxUpper - 1; ++i)
        if (upper[i].flags & kGroupStart)
            upperStarts[upperGroups++] = i;
    upperStarts[upperGroups] = upperCount;
}

void CompositeTimeSig::BuildLowerStarts() {
    lowerGroups = 0;
    for (int i = 0; i < lowerCount && lowerGroups < kMaxLower - 1; ++i)
        if (lower[i].flags & kGroupStart)
            lowerStarts[lowerGroups++] = i;
    lowerStarts[lowerGroups] = lowerCount;
}

// Needs both tables of group starts to be up to date. Only a lower group with a single element
// passes its dots to the beats above it: one dotted quarter gives 3. Groups with several lower
// elements, or without a partner, keep 1.
void CompositeTimeSig::BuildMultipliers() {
    int groups = std::min(upperGroups, lowerGroups);
    for (int g = 0; g < kMaxUpper; ++g)
        multiplier[g] = 1;
    for (int g = 0; g < groups; ++g)
        if (CountLowerElements(g) == 1)
            multiplier[g] = (1 << (CountDurationDots(lower[lowerStarts[g]].value) + 1)) - 1;
}

// Returns false when no composite element was found, and the caller then treats the signature as a
// plain one.
bool CompositeTimeSig::Load(const TimeSig& ts) {
    bool any = false;
    if (ts.flags & TimeSig::kCompositeBeats) {
        Clear();
        // With the composite flag set, this field holds a record id and not a number of beats.
        uint16_t id = static_cast<uint16_t>(ts.beats);
        for (int16_t inci = 0; upperCount < kMaxUpper; ++inci) {
            CompositeUpperElement pair[kUppersPerInci];
            if (!LoadOtherInci(OtherTag::CompositeTimeUpper, id, inci, pair))
                break;
            bool ended = false;
            for (const CompositeUpperElement& e : pair) {
                // A list ends at an empty element, at a missing inci or when the array is full,
                // whichever comes first.
                if (IsEnd(e) || upperCount >= kMaxUpper) {
                    ended = true;
                    break;
                }
                upper[upperCount++] = e;
            }
            if (ended)
                break;
        }
        BuildUpperStarts();
        any = upperCount > 0;
    }
    if (ts.flags & TimeSig::kCompositeBeat) {
        // Clearing everything here would lose the upper elements just read, so with both flags set
        // only the lower half is cleared.
        if (!(ts.flags & TimeSig::kCompositeBeats))
            Clear();
        else
            ClearLower();
        uint16_t id = static_cast<uint16_t>(ts.beatDuration);
        for (int16_t inci = 0; lowerCount < kMaxLower; ++inci) {
            CompositeLowerElement triple[kLowersPerInci];
            if (!LoadOtherInci(OtherTag::CompositeTimeLower, id, inci, triple))
                break;
            bool ended = false;
            for (const CompositeLowerElement& e : triple) {
                if (e.value == 0 || lowerCount >= kMaxLower) {
                    ended = true;
                    break;
                }
                lower[lowerCount++] = e;
            }
            if (ended)
                break;
        }
        BuildLowerStarts();
        any = any || lowerCount > 0;
    }
    if (!any)
        return false;
    // A side with no groups takes the signature's own value as a single group, so that drawing
    // finds a pair: beats of 3 + 2 in one group stand over one plain beat duration.
    if (upperGroups > 0 && lowerGroups == 0) {
        lower[0] = {ts.beatDuration, kGroupStart};
        lowerCount = 1;
        BuildLowerStarts();
    } else if (lowerGroups > 0 && upperGroups == 0) {
        upper[0] = {ts.beats, kGroupStart};
        upperCount = 1;
        BuildUpperStarts();
    }
    // Comes last, since it compares the groups of both sides.
    BuildMultipliers();
    return true;
}

int CompositeTimeSig::CountUpperElements(int g) const {
    // The extra entry behind the last start holds the element count, so g + 1 can be read for the
    // last group too.
    return g >= 0 && g < upperGroups ? upperStarts[g + 1] - upperStarts[g] : 0;
}

int CompositeTimeSig::CountLowerElements(int g) const {
    return g >= 0 && g < lowerGroups ? lowerStarts[g + 1] - lowerStarts[g] : 0;
}

bool CompositeTimeSig::GetUpperElement(int g, int k, CompositeUpperElement* out) const {
    // A group out of range counts 0 elements, so this one test covers a bad g as well as a bad k.
    if (k < 0 || k >= CountUpperElements(g))
        return false;
    *out = upper[upperStarts[g] + k];
    return true;
}

bool CompositeTimeSig::GetLowerElement(int g, int k, CompositeLowerElement* out) const {
    if (k < 0 || k >= CountLowerElements(g))
        return false;
    *out = lower[lowerStarts[g] + k];
    return true;
}

// Group g equal to the group count opens a new group at the end. The list is cut right after the
// written element, so build it from left to right: with groups of 2 and 3 elements, writing
// element 1 of group 1 goes to index 3 and leaves 4 elements. Element 0 of a group gets the start
// flag, and the derived tables are rebuilt.
bool CompositeTimeSig::AddUpperElement(int g, int k, const CompositeUpperElement& element) {
    int start = g == upperGroups ? upperCount : (g >= 0 && g < upperGroups ? upperStarts[g] : -1);
    int at = start + k;
    if (start < 0 || k < 0 || at >= kMaxUpper)
        return false;
    upper[at] = {element.value, static_cast<int16_t>(k == 0 ? kGroupStart : 0)};
    upperCount = at + 1;
    BuildUpperStarts();
    BuildMultipliers();
    return true;
}

// Cuts the list after the new element just as AddUpperElement does.
bool CompositeTimeSig::AddLowerElement(int g, int k, int16_t value) {
    int start = g == lowerGroups ? lowerCount : (g >= 0 && g < lowerGroups ? lowerStarts[g] : -1);
    int at = start + k;
    if (start < 0 || k < 0 || at >= kMaxLower)
        return false;
    lower[at] = {value, static_cast<int16_t>(k == 0 ? kGroupStart : 0)};
    lowerCount = at + 1;
    BuildLowerStarts();
    BuildMultipliers();
    return true;
}

bool CompositeTimeSig::SaveUpper(uint16_t id) const {
    // The old record goes first, or a shorter list would leave its last incis behind for Load to
    // read.
    DeleteOtherRecords(OtherTag::CompositeTimeUpper, id);
    int n = 0;
    // Load would stop at an empty element, so nothing from there on is written.
    while (n < upperCount && !IsEnd(upper[n]))
        ++n;
    bool ok = true;
    for (int i = 0; i < n; i += kUppersPerInci) {
        // Places left over stay zero and act as the end mark: three elements fill inci 0 and half
        // of inci 1. Four fill both, and Load then stops at the missing inci 2.
        CompositeUpperElement pair[kUppersPerInci] = {};
        for (int k = 0; k < kUppersPerInci && i + k < n; ++k)
            pair[k] = upper[i + k];
        // The save stands before the test of ok, so one failure does not keep later incis from
        // being written.
        ok = SaveOtherInci(OtherTag::CompositeTimeUpper, id, static_cast<int16_t>(i / kUppersPerInci), pair) && ok;
    }
    return ok;
}

bool CompositeTimeSig::SaveLower(uint16_t id) const {
    DeleteOtherRecords(OtherTag::CompositeTimeLower, id);
    int n = 0;
    while (n < lowerCount && lower[n].value != 0)
        ++n;
    bool ok = true;
    for (int i = 0; i < n; i += kLowersPerInci) {
        // Four lower elements make two incis, the second ending in two zero elements that mark the
        // end.
        CompositeLowerElement triple[kLowersPerInci] = {};
        for (int k = 0; k < kLowersPerInci && i + k < n; ++k)
            triple[k] = lower[i + k];
        ok = SaveOtherInci(OtherTag::CompositeTimeLower, id, static_cast<int16_t>(i / kLowersPerInci), triple) && ok;
    }
    return ok;
}

// Flags are compared along with the values, so the same numbers grouped differently are not equal.
// Starts and multipliers follow from the elements and need no test.
bool CompositeTimeSig::Equals(const CompositeTimeSig& o) const {
    return upperCount == o.upperCount && lowerCount == o.lowerCount &&
           std::memcmp(upper, o.upper, sizeof(CompositeUpperElement) * static_cast<size_t>(upperCount)) == 0 &&
           std::memcmp(lower, o.lower, sizeof(CompositeLowerElement) * static_cast<size_t>(lowerCount)) == 0;
}

bool CompositeTimeSig::HasIllegalLowerValue() const {
    for (int i = 0; i < lowerCount; ++i) {
        int32_t v = lower[i].value;
        // Only powers of two pass: 1024 & 1023 is 0, while a dotted 1536 & 1535 leaves 1024 and is
        // reported as illegal.
        if (v <= 0 || (v & (v - 1)) != 0)
            return true;
    }
    return false;
}

// The group's multiplier goes to each of its elements, so 2 + 3 dotted quarters show as 6 + 9. The
// result is the x after the group.
float CompositeTimeSig::DrawUpperGroup(int g, float x, float y, bool draw) const {
    int m = g >= 0 && g < kMaxUpper ? multiplier[g] : 1;
    for (int k = 0; k < CountUpperElements(g); ++k) {
        if (k > 0)
            x = DrawPlus(x, y, draw);
        UpperValue v = Reduce(upper[upperStarts[g] + k].value);
        x = v.fraction ? DrawFraction(m * v.whole, m * v.numerator, v.denominator, x, y, draw)
                       : DrawTimeSigNumber(m * v.whole, x, y, draw);
    }
    return x;
}

float CompositeTimeSig::DrawLowerGroup(int g, float x, float y, bool draw) const {
    // Dividing by the same multiplier that enlarged the beats keeps both halves in step: 1536 / 3
    // is 512, shown as 8.
    int m = g >= 0 && g < kMaxUpper && multiplier[g] > 0 ? multiplier[g] : 1;
    for (int k = 0; k < CountLowerElements(g); ++k) {
        int32_t value = lower[lowerStarts[g] + k].value;
        if (value == 0)
            break;
        if (k > 0)
            x = DrawPlus(x, y, draw);
        // A value that is not a positive duration shows no denominator.
        int denominator = DenominatorOf(value / m);
        if (denominator > 0)
            x = DrawTimeSigNumber(denominator, x, y, draw);
    }
    return x;
}

namespace {
uint16_t FirstFreeCmper(int16_t tag) {
    // The counter is wider than the id on purpose: a 16-bit one would wrap after 0xFFFF and the
    // loop would not end. Id 0 is not handed out, so it can mean that none is free.
    for (uint32_t id = 1; id <= kLastCmper; ++id)
        if (CountOtherIncis(tag, static_cast<uint16_t>(id)) <= 0)
            return static_cast<uint16_t>(id);
    return 0;
}
} // namespace

// The id is found but not reserved; until a record is saved under it, a second call gives the same
// one.
uint16_t NewCompositeUpperId() {
    return FirstFreeCmper(OtherTag::CompositeTimeUpper);
}

uint16_t NewCompositeLowerId() {
    return FirstFreeCmper(OtherTag::CompositeTimeLower);
}

void DeleteCompositeUpper(uint16_t id) {
    DeleteOtherRecords(OtherTag::CompositeTimeUpper, id);
}

void DeleteCompositeLower(uint16_t id) {
    DeleteOtherRecords(OtherTag::CompositeTimeLower, id);
}

// Draws or just measures the signature and returns the x behind it, with the space after it
// included. The bounds leave out the spaces before and after.
int32_t DrawTimeSignature(const TimeSig& ts, int16_t staff, int16_t measure, bool courtesy, int32_t x, int32_t y,
                          bool boundsOnly, int32_t staffPercent, int32_t lineSpacing, RECT* bounds) {
    GState& g = GetGState();
    EGraphicsContext* c = g.current;
    // Without a drawing context the routine still runs through, so widths and bounds are worked
    // out the same way.
    bool draw = !boundsOnly && c && c->IsDrawing();
    const TimeSigLook look = CurrentLook();
    const float percent = staffPercent > 0 ? staffPercent / 100.0f : 1.0f;
    const float savedScale = g.fontScaling;
    MENSORFONT savedFont = GetCurrentFont();
    uint32_t markerId = 0;
    BoundsRecorder recorder;
    if (draw) {
        recorder.Start(kTimeSigBoundsKind);
        markerId = BeginObjectMarker(ObjectKind::TimeSig, 0).id;
        g.SetFontScale(savedScale * percent, false);
        SetCurrentFontByKind(InParts() ? kTimeSigPartsFontKind : kTimeSigFontKind);
    }
    // Set when only measuring too, so that measured widths agree with drawn ones.
    timeSigStaffScale = percent;
    const float left = static_cast<float>(x + look.spaceBefore);
    const float top = static_cast<float>(y);
    const float space = static_cast<float>(lineSpacing);
    float at = left;
    float boxTop = top, boxBottom = top - 4 * space;
    bool done = false;
    // Only 4 quarters and 2 halves have an abbreviation. If its character is 0, done stays false
    // and the numbers are drawn.
    if ((ts.flags & TimeSig::kAbbreviated) && !ts.UsesCompositeRecords()) {
        int32_t character = 0;
        if (ts.beats == 4 && ts.beatDuration == QUARTER)
            character = look.common;
        else if (ts.beats == 2 && ts.beatDuration == HALF)
            character = look.cut;
        if (character != 0) {
            // Two spaces below the top line is the middle of the staff; the box then reaches one
            // space up and one down.
            float cy = top + look.abbreviationOffset - 2 * space;
            at += DrawMusicChar(character, at, cy, draw, TimeSigPointSize());
            boxTop = cy + space;
            boxBottom = cy - space;
            done = true;
        }
    }
    CompositeTimeSig composite;
    // If the composite records yield nothing, done stays false and the plain form below is used.
    if (!done && ts.UsesCompositeRecords() && composite.Load(ts)) {
        for (int group = 0; group < std::min(composite.upperGroups, composite.lowerGroups); ++group) {
            if (group > 0)
                at = DrawPlus(at, top + look.abbreviationOffset - 2 * space, draw);
            float lowerWidth = composite.DrawLowerGroup(group, 0, 0, false);
            float upperWidth = composite.DrawUpperGroup(group, 0, 0, false);
            float w = std::max(lowerWidth, upperWidth);
            // The narrower row is centred over or under the wider one: with widths 20 and 12 it is
            // moved right by (20 - 12) / 2 = 4.
            composite.DrawLowerGroup(group, at + (w - lowerWidth) / 2, top + look.lowerOffset - 3 * space, draw);
            composite.DrawUpperGroup(group, at + (w - upperWidth) / 2, top + look.upperOffset - space, draw);
            at += w;
        }
        done = true;
    }
    if (!done) {
        int multiplier = 1;
        int denominator = GetTimeSigDenominator(ts.beatDuration, &multiplier);
        int numerator = ts.beats * multiplier;
        float upperWidth = DrawTimeSigNumber(numerator, 0, 0, false);
        float lowerWidth = denominator != 0 ? DrawTimeSigNumber(denominator, 0, 0, false) : 0;
        float w = std::max(upperWidth, lowerWidth);
        // A beat duration that is not positive gives denominator 0, and then only the upper number
        // is shown.
        if (denominator != 0)
            DrawTimeSigNumber(denominator, at + (w - lowerWidth) / 2, top + look.lowerOffset - 3 * space, draw);
        DrawTimeSigNumber(numerator, at + (w - upperWidth) / 2, top + look.upperOffset - space, draw);
        at += w;
    }
    if (draw) {
        // Font and scale go back to what the caller had before the bounds are closed and reported.
        SetCurrentFontOrDefault(savedFont);
        g.SetFontScale(savedScale, false);
        recorder.Stop(true);
        // Staff or measure 0 stands for a signature with no place in the music, which is drawn but
        // not reported.
        if (staff != 0 && measure != 0) {
            Time_Sig_Object report;
            report.SetBoundsFromIntRect(recorder.GetBounds());
            // A courtesy signature belongs to the measure before the change.
            report.staff = staff;
            report.measure = courtesy ? static_cast<int16_t>(measure - 1) : measure;
            report.courtesyMeasure = courtesy ? measure : 0;
            report.extra = markerId;
            GetSignReports().AddTimeSig(report);
        }
        AddDisplayListMarkerEnd();
    }
    // Put back because DrawTimeSigNumber and the group methods can be called from outside and
    // would otherwise keep this staff's size.
    timeSigStaffScale = 1.0f;
    // Bounds are given in 64ths of a drawing unit, so an edge at 10.5 becomes 672.
    if (bounds)
        *bounds = RECT{static_cast<int32_t>(std::lround(left * kTimeSigHiRes)),
                       static_cast<int32_t>(std::lround(boxTop * kTimeSigHiRes)),
                       static_cast<int32_t>(std::lround(at * kTimeSigHiRes)),
                       static_cast<int32_t>(std::lround(boxBottom * kTimeSigHiRes))};
    return static_cast<int32_t>(std::lround(at)) + look.spaceAfter;
}

// For a composite beat this is the first element of the first lower group; if the records cannot
// be read, it is the signature's own field.
int32_t FirstBeatDuration(const TimeSig& ts) {
    CompositeTimeSig composite;
    CompositeLowerElement first;
    if ((ts.flags & TimeSig::kCompositeBeat) && composite.Load(ts) && composite.GetLowerElement(0, 0, &first))
        return first.value;
    return ts.beatDuration;
}

int32_t TempoValueFromHundredths(const TimeSig& ts, int32_t hundredths, int32_t playbackTempo) {
    // A tempo of 0 cannot be divided by, so the input is returned unconverted.
    if (playbackTempo == 0)
        return hundredths;
    constexpr int64_t kUnit = 65536, kHundredthsPerMinute = 6000;
    // The product soon passes 32 bits, hence the floating type, and rounding comes last. A beat of
    // 1024 with playback tempo 1024 and 6000 hundredths gives 65536.
    const long double value = static_cast<long double>(FirstBeatDuration(ts)) * kUnit * hundredths /
                              (static_cast<long double>(playbackTempo) * kHundredthsPerMinute);
    return static_cast<int32_t>(std::llround(value));
}

int32_t TempoValueFromSeconds(const TimeSig& ts, int16_t seconds, int32_t playbackTempo) {
    constexpr int32_t kHundredthsPerSecond = 100;
    // Two seconds are passed on as 200 hundredths.
    return TempoValueFromHundredths(ts, kHundredthsPerSecond * seconds, playbackTempo);
}
