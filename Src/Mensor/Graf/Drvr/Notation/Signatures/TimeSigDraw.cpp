/*
 * Lays out and draws one time signature on a staff, and turns tempo changes given in hundredths or
 * seconds into playback values scaled by the signature's first beat. Drawing tries an
 * abbreviation, then composite groups, then a lone numerator, then beats over a note, and falls
 * back to plain numerals when none of these applies. The helpers take a draw flag and return a
 * position or width either way, so the same calls first measure a row and then place it centred.
 * Character sizes depend on a file-level staff scale that the main routine sets before it measures
 * and puts back to 1 at the end.
 */
#include "Mensor/Graf/Drvr/Notation/Signatures/TimeSigDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Durations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Digit characters are consecutive from here, so digit 7 is 48 + 7 = 55.
constexpr int32_t kDigitZero = 48;
constexpr int32_t kDecimalPoint = 46;
constexpr int32_t kPlusSign = 0x2B;
// Bounds are handed back in 1/64 of the unit that x and y come in.
constexpr int32_t kTimeSigHiRes = 64;
constexpr int32_t kTimeSigBoundsKind = 29;
// The music font's notes of metronome marks (stem up) and their dot, which a beat shown as a note draws at this
// share of the numerals' size, so that it fits under the numerator.
constexpr int32_t kMetronomeHalf = 'h', kMetronomeQuarter = 'q', kMetronomeEighth = 'e', kMetronomeSixteenth = 'x',
                  kMetronomeDot = 'k';
constexpr float kBeatNoteScale = 0.6f;

// Part id 0 stands for the score; another id selects the separate fonts, offsets and plus
// characters of parts.
bool InParts() {
    return GetCurrentPartId() != 0;
}

// The staff size of the signature being drawn; its characters take that share of their size.
float timeSigStaffScale = 1.0f;

// Rounds to a whole point size: a 24 point font on a staff at 75 percent gives 18.
int16_t ScaledPointSize(int32_t kind) {
    return static_cast<int16_t>(std::lround(DefaultFontOfKind(kind).size * timeSigStaffScale));
}

int16_t TimeSigPointSize() {
    return ScaledPointSize(InParts() ? kTimeSigPartsFontKind : kTimeSigFontKind);
}

// A character setting of 0 counts as unset and falls back to the plain plus sign.
int32_t PlusCharacter() {
    const MusicCharacters& m = GetMusicCharacters();
    int32_t c = InParts() ? m[symTimeSigPlusParts] : m[symPlusForTimeSig];
    return c != 0 ? c : kPlusSign;
}

float DrawPlus(float x, float y, bool draw) {
    int16_t size = ScaledPointSize(InParts() ? kCompositePlusPartsFontKind : kCompositePlusFontKind);
    return x + DrawMusicChar(PlusCharacter(), x, y, draw, size);
}

// Writes the fraction as a decimal, after moving whole units out of the numerator: 2 and 5/4
// becomes 3 remainder 1, drawn as 3.25 with two places. The denominator must not be zero, since it
// divides at once.
float DrawFraction(int32_t whole, int32_t numerator, int32_t denominator, float x, float y, bool draw) {
    whole += numerator / denominator;
    int32_t remainder = numerator % denominator;
    x = DrawTimeSigNumber(whole, x, y, draw);
    int places = GetDocOptions().timeSigDecimalPlaces;
    if (remainder == 0 || places <= 0)
        return x;
    x += DrawMusicChar(kDecimalPoint, x, y, draw, TimeSigPointSize());
    // Long division, one digit a round. It stops early when nothing remains, so there are no
    // trailing zeros, and further digits are cut off, not rounded: 1/3 with two places ends in
    // .33.
    for (int i = 0; i < places && remainder != 0; ++i) {
        remainder *= 10;
        x += DrawMusicChar(kDigitZero + remainder / denominator, x, y, draw, TimeSigPointSize());
        remainder %= denominator;
    }
    return x;
}

// The options of the score or of parts: offsets of the numerals and of the abbreviation, spaces, characters.
struct TimeSigLook {
    // CurrentLook fills these by position, so a change of order here must be repeated in both of
    // its return lists.
    int upperOffset, lowerOffset, abbreviationOffset, spaceBefore, spaceAfter;
    int32_t common, cut;
};
TimeSigLook CurrentLook() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const MusicCharacters& m = GetMusicCharacters();
    if (InParts())
        return {o.timeSigPartsTopOffset, o.timeSigPartsBottomOffset,   o.timeSigPartsAbbreviationOffset, o.signature[7],
                o.signature[8],          m[symTimeSigAbrvCommonParts], m[symTimeSigAbrvCutParts]};
    return {o.timeSigTopOffset, o.timeSigBottomOffset,   o.timeSigAbbreviationOffset, o.signature[5],
            o.signature[6],     m[symTimeSigAbrvCommon], m[symTimeSigAbrvCut]};
}

// The note of a beat (dotted once at most), drawn with its left edge at x on the baseline y; its width.
float DrawBeatNote(int32_t beatDuration, float x, float y, bool draw) {
    // A dotted beat counts in thirds of it: a dotted quarter gives eighths and a factor of three.
    constexpr int32_t kOneDot = 3;
    int32_t dotFactor = 1;
    int32_t value = TimeSig::DurationToNoteValue(beatDuration, dotFactor);
    if (dotFactor > kOneDot)
        return 0;
    // The value found is that of a third of the beat; half of it names the undotted note. A dotted
    // quarter arrives as 8 with factor 3 and becomes 4, a quarter that then gets its dot.
    if (dotFactor == kOneDot)
        value /= 2;
    const int32_t note = value == 2    ? kMetronomeHalf
                         : value == 4  ? kMetronomeQuarter
                         : value == 8  ? kMetronomeEighth
                         : value == 16 ? kMetronomeSixteenth
                                       : 0;
    // Width 0 tells the caller that no note fits this beat, and it falls back to numerals. Both
    // such returns come before the font scale is touched, so there is nothing to restore.
    if (note == 0)
        return 0;
    const auto size = static_cast<int16_t>(std::lround(TimeSigPointSize() * kBeatNoteScale));
    GState& g = GetGState();
    const float savedScale = g.fontScaling;
    g.SetFontScale(savedScale * kBeatNoteScale, false);
    float w = DrawMusicChar(note, x, y, draw, size);
    if (dotFactor > 1)
        w += DrawMusicChar(kMetronomeDot, x + w, y, draw, size);
    // The numerator is drawn after the note, so the scale must be back at its saved value here,
    // also when only measuring.
    g.SetFontScale(savedScale, false);
    return w;
}

} // namespace

// For a dotted quarter the result is 8 with multiplier 3; the caller multiplies the beats by it,
// so two such beats read 6 over 8. The multiplier pointer may be null.
int GetTimeSigDenominator(int32_t beatDuration, int* multiplier) {
    int32_t dotFactor = 1;
    const int32_t denominator = TimeSig::DurationToNoteValue(beatDuration, dotFactor);
    if (multiplier)
        *multiplier = dotFactor;
    return denominator;
}

// Returns the x after the last digit, so a call with x = 0 yields the width. Negative values are
// shown as 0.
float DrawTimeSigNumber(int32_t value, float x, float y, bool draw) {
    std::string digits = std::to_string(std::max<int32_t>(value, 0));
    for (char d : digits)
        x += DrawMusicChar(kDigitZero + (d - '0'), x, y, draw, TimeSigPointSize());
    return x;
}

// Whole numbers and numerators are multiplied by the group's factor, while the lower group divides
// its durations by the same factor. Two beats of a dotted quarter with factor 3 thus become 6 over
// 8. A group index out of range uses factor 1.
float CompositeTimeSig::DrawUpperGroup(int g, float x, float y, bool draw) const {
    int m = g >= 0 && g < kMaxUpper ? multiplier[g] : 1;
    for (int k = 0; k < CountUpperElements(g); ++k) {
        if (k > 0)
            x = DrawPlus(x, y, draw);
        const CompositeUpperElement& e = upper[upperStarts[g] + k];
        x = e.HasFraction() ? DrawFraction(m * e.Whole(), m * e.Numerator(), e.Denominator(), x, y, draw)
                            : DrawTimeSigNumber(m * e.Whole(), x, y, draw);
    }
    return x;
}

float CompositeTimeSig::DrawLowerGroup(int g, float x, float y, bool draw) const {
    // The factor divides below, so one that is zero or negative is replaced by 1.
    int m = g >= 0 && g < kMaxUpper && multiplier[g] > 0 ? multiplier[g] : 1;
    for (int k = 0; k < CountLowerElements(g); ++k) {
        int32_t value = lower[lowerStarts[g] + k].value;
        // A zero value ends the group, before a plus sign is drawn for it.
        if (value == 0)
            break;
        if (k > 0)
            x = DrawPlus(x, y, draw);
        // A value that is not a positive duration shows no denominator.
        int denominator = TimeSig::PlainNoteValue(value / m);
        if (denominator > 0)
            x = DrawTimeSigNumber(denominator, x, y, draw);
    }
    return x;
}

int32_t DrawTimeSignature(const TimeSig& ts, int16_t staff, int16_t measure, bool courtesy, int32_t x, int32_t y,
                          bool boundsOnly, int32_t staffPercent, int32_t lineSpacing, RECT* bounds) {
    GState& g = GetGState();
    EGraphicsContext* c = g.current;
    // Without a context that is drawing, the layout still runs and returns its position and
    // bounds; only output, marker and report are left out.
    bool draw = !boundsOnly && c && c->IsDrawing();
    const TimeSigLook look = CurrentLook();
    const float percent = staffPercent > 0 ? staffPercent / 100.0f : 1.0f;
    const float savedScale = g.fontScaling;
    MENSORFONT savedFont = GetCurrentFont();
    uint32_t markerId = 0;
    BoundsRecorder recorder;
    if (draw) {
        // Recording and the marker start before the first character, so that the bounds and the
        // display-list object take in the whole signature.
        recorder.Start(kTimeSigBoundsKind);
        markerId = BeginObjectMarker(ObjectKind::TimeSig, 0).id;
        g.SetFontScale(savedScale * percent, false);
        SetCurrentFontByKind(InParts() ? kTimeSigPartsFontKind : kTimeSigFontKind);
    }
    // Set when only measuring too, because the character sizes, and so the widths, depend on it.
    timeSigStaffScale = percent;
    const float left = static_cast<float>(x + look.spaceBefore);
    const float top = static_cast<float>(y);
    const float space = static_cast<float>(lineSpacing);
    float at = left;
    // y grows upwards: the box runs from the top line down four spaces to the bottom line.
    // Branches that draw a lower sign narrow it.
    float boxTop = top, boxBottom = top - 4 * space;
    bool done = false;
    // Only 4 beats of a quarter and 2 of a half have an abbreviation. Any other meter with the
    // flag, or a character set to 0, leaves done false and goes on to the styles below.
    if ((ts.flags & TimeSig::kAbbreviated) && !ts.UsesCompositeRecords()) {
        int32_t character = 0;
        if (ts.beats == 4 && ts.beatDuration == QUARTER)
            character = look.common;
        else if (ts.beats == 2 && ts.beatDuration == HALF)
            character = look.cut;
        if (character != 0) {
            // Two spaces below the top line is the middle line; the box reaches one space to
            // either side of it.
            float cy = top + look.abbreviationOffset - 2 * space;
            at += DrawMusicChar(character, at, cy, draw, TimeSigPointSize());
            boxTop = cy + space;
            boxBottom = cy - space;
            done = true;
        }
    }
    CompositeTimeSig composite;
    if (!done && ts.UsesCompositeRecords() && composite.Load(ts)) {
        // Only groups that have both an upper and a lower half are drawn; the smaller count sets
        // the limit.
        for (int group = 0; group < std::min(composite.upperGroups, composite.lowerGroups); ++group) {
            if (group > 0)
                at = DrawPlus(at, top + look.abbreviationOffset - 2 * space, draw);
            // Both halves are measured from 0 first, since centring needs the wider one: widths 10
            // and 16 give a column of 16, with the narrower half moved right by 3.
            float lowerWidth = composite.DrawLowerGroup(group, 0, 0, false);
            float upperWidth = composite.DrawUpperGroup(group, 0, 0, false);
            float w = std::max(lowerWidth, upperWidth);
            composite.DrawLowerGroup(group, at + (w - lowerWidth) / 2, top + look.lowerOffset - 3 * space, draw);
            composite.DrawUpperGroup(group, at + (w - upperWidth) / 2, top + look.upperOffset - space, draw);
            at += w;
        }
        done = true;
    }
    const int style = (ts.flags & TimeSig::kStyleMask) >> TimeSig::kStyleShift;
    if (!done && style == TimeSig::kStyleSingleNumber) {
        // The numerator alone, on the middle line.
        int multiplier = 1;
        // The beats are multiplied as in the full numerals, so two dotted quarters show a lone 6.
        GetTimeSigDenominator(ts.beatDuration, &multiplier);
        at = DrawTimeSigNumber(ts.beats * multiplier, at, top + (look.upperOffset + look.lowerOffset) / 2 - 2 * space,
                               draw);
        boxTop = top - space;
        boxBottom = top - 3 * space;
        done = true;
    }
    if (!done && style == TimeSig::kStyleNoteBeat) {
        // The beats over the note of the beat, its head in the bottom space.
        const float upperWidth = DrawTimeSigNumber(ts.beats, 0, 0, false);
        const float noteWidth = DrawBeatNote(ts.beatDuration, 0, 0, false);
        // A beat without a note leaves done false, and the numerals below are drawn instead.
        if (noteWidth > 0) {
            const float w = std::max(upperWidth, noteWidth);
            DrawBeatNote(ts.beatDuration, at + (w - noteWidth) / 2, top + look.lowerOffset - 3.5f * space, draw);
            DrawTimeSigNumber(ts.beats, at + (w - upperWidth) / 2, top + look.upperOffset - space, draw);
            at += w;
            done = true;
        }
    }
    if (!done) {
        int multiplier = 1;
        int denominator = GetTimeSigDenominator(ts.beatDuration, &multiplier);
        int numerator = ts.beats * multiplier;
        float upperWidth = DrawTimeSigNumber(numerator, 0, 0, false);
        // A denominator of 0 is neither measured nor drawn; the numerator keeps its upper place.
        float lowerWidth = denominator != 0 ? DrawTimeSigNumber(denominator, 0, 0, false) : 0;
        float w = std::max(upperWidth, lowerWidth);
        if (denominator != 0)
            DrawTimeSigNumber(denominator, at + (w - lowerWidth) / 2, top + look.lowerOffset - 3 * space, draw);
        DrawTimeSigNumber(numerator, at + (w - upperWidth) / 2, top + look.upperOffset - space, draw);
        at += w;
    }
    if (draw) {
        SetCurrentFontOrDefault(savedFont);
        g.SetFontScale(savedScale, false);
        // The recorder must stop before its bounds are read for the report.
        recorder.Stop(true);
        // A staff or measure of 0 gives no place to file the report, so the signature is drawn
        // without one.
        if (staff != 0 && measure != 0) {
            Time_Sig_Object report;
            report.SetBoundsFromIntRect(recorder.GetBounds());
            // A courtesy signature belongs to the measure before the change.
            report.staff = staff;
            // With a change at measure 5, the courtesy sign is filed under measure 4 and keeps 5
            // as its courtesyMeasure.
            report.measure = courtesy ? static_cast<int16_t>(measure - 1) : measure;
            report.courtesyMeasure = courtesy ? measure : 0;
            report.reportId = static_cast<int32_t>(markerId);
            GetCurrentReportTable()
                .StaffMeasureBlock(report.staff, report.measure)
                .attached.AddOrReplaceTimeSig(report);
        }
        AddDisplayListMarkerEnd();
    }
    // Back to full size, so that number drawing called from elsewhere does not inherit this
    // staff's scale.
    timeSigStaffScale = 1.0f;
    // The box covers the signs alone: the space before is left of it, and the space after is added
    // only to the returned x.
    if (bounds)
        *bounds = RECT{static_cast<int32_t>(std::lround(left * kTimeSigHiRes)),
                       static_cast<int32_t>(std::lround(boxTop * kTimeSigHiRes)),
                       static_cast<int32_t>(std::lround(at * kTimeSigHiRes)),
                       static_cast<int32_t>(std::lround(boxBottom * kTimeSigHiRes))};
    return static_cast<int32_t>(std::lround(at)) + look.spaceAfter;
}

// The first lower element counts only if the composite flag is set and the records load; otherwise
// the plain beat duration serves.
int32_t FirstBeatDuration(const TimeSig& ts) {
    CompositeTimeSig composite;
    CompositeLowerElement first;
    if ((ts.flags & TimeSig::kCompositeBeat) && composite.Load(ts) && composite.GetLowerElement(0, 0, &first))
        return first.value;
    return ts.beatDuration;
}

int32_t TempoValueFromHundredths(const TimeSig& ts, int32_t hundredths, int32_t playbackTempo) {
    // Avoids a division by zero; the hundredths are returned unconverted.
    if (playbackTempo == 0)
        return hundredths;
    constexpr int64_t kUnit = 65536, kHundredthsPerMinute = 6000;
    // The leading cast makes the whole product floating point, as it outgrows 32 bits: a beat of
    // 1024 with 50 hundredths at tempo 100 is 1024 * 65536 * 50 / 600000, which rounds to 5592.
    const long double value = static_cast<long double>(FirstBeatDuration(ts)) * kUnit * hundredths /
                              (static_cast<long double>(playbackTempo) * kHundredthsPerMinute);
    return static_cast<int32_t>(std::llround(value));
}

int32_t TempoValueFromSeconds(const TimeSig& ts, int16_t seconds, int32_t playbackTempo) {
    constexpr int32_t kHundredthsPerSecond = 100;
    // The product is formed in 32 bits, where even the largest 16-bit count, 32767 seconds, fits
    // as 3276700.
    return TempoValueFromHundredths(ts, kHundredthsPerSecond * seconds, playbackTempo);
}
