/*
 * Sets the horizontal positions of a frame's entries in stages whose order matters. A lone whole
 * rest may be centred, which ends the work. Otherwise the mode derives positions at the given
 * width from time, a beat chart or stored offsets, the results are scaled to the target width, and
 * grace notes are then pulled left from where they landed. The first invalid entry ends each pass.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/EntryPositions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/Util/Rounding.h"

namespace {

// The width at which a manual offset keeps its size when ScaleManualPositions is on; at 300 it is
// halved.
constexpr int32_t kManualBase = 600;
constexpr int32_t kNoMeasureLeftMargin = 36;

// Takes a length from the target width's scale to that of width: 300 with width 600 and target 400
// gives 450. The product is formed in long double, so it cannot overflow 32 bits; a zero target
// width gives 0.
int32_t Scaled(int32_t s, int32_t width, int32_t targetWidth) {
    return targetWidth == 0 ? 0 : RoundToInt(static_cast<long double>(s) * width / targetWidth);
}

int32_t Manual(int32_t s, int32_t width, int32_t targetWidth) {
    int32_t u = Scaled(s, width, targetWidth);
    if (u != 0 && GetDocOptions().ScaleManualPositions)
        u = u * width / kManualBase;
    return u;
}

// A single incident is not enough, and a header with position 0 counts as no chart; the caller
// then places by time instead.
bool HasBeatChart(int16_t measure) {
    BEATCHART header;
    return CountBeatChartIncidents(measure) >= 2 && LoadBeatChartHeader(measure, header) && header.position != 0;
}

} // namespace

void AssignEntryXPositions(TGRAF& frame, int32_t width, int32_t targetWidth, const TimeSig& ts, bool useFrameDuration,
                           int32_t mode, int16_t measure, int32_t leftMargin, int32_t rightMargin,
                           bool centreWholeRest) {
    const int n = frame.GetEntryCount();
    if (n <= 0)
        return;
    // With no measure to take margins, a start position or a beat chart from, the caller's mode
    // and margins are overridden.
    if (measure == 0) {
        mode = PositioningMode::TimeProportional;
        leftMargin = kNoMeasureLeftMargin;
        rightMargin = 0;
    } else {
        if (leftMargin == kMeasureMargins)
            leftMargin = GetMeasureFrontSpace(measure);
        if (rightMargin == kMeasureMargins)
            rightMargin = GetMeasureBackSpace(measure);
    }
    TENTRY* only = frame.GetEntry(0);
    if (centreWholeRest && only && only->IsValid() && only->IsRest() && only->dura == WHOLE &&
        (n == 1 || !frame.GetEntry(1)->IsValid())) {
        int32_t glyph = GetMusicCharacters()[symWRest];
        const int32_t m = RoundToInt(MusicGlyphWidth(glyph));
        // Centres over the measure with its margins, then counts from the left margin: margins 36
        // and 24, target 400 and a glyph 20 wide give 440 / 2 - 36 = 184.
        const int32_t x = (rightMargin + leftMargin + targetWidth - m) / 2 - leftMargin;
        only->xpos = static_cast<int16_t>(x + Manual(only->orgposi, width, targetWidth));
        return;
    }
    int32_t dur = useFrameDuration ? frame.GetDuration() : ts.GetDuration();
    // The music of a pickup measure starts at the measure's first music position.
    const int32_t start = measure != 0 ? GetMeasureStartPos(measure) : 0;
    // A return inside this switch leaves each xpos as it came, with no scaling or grace shift
    // either.
    switch (mode) {
    case PositioningMode::Scaled600:
        if (width == kManualBase)
            return;
        break;
    case PositioningMode::TimeProportional:
    case PositioningMode::OffsetProportional:
        if (dur == 0)
            return;
        break;
    case PositioningMode::BeatChart:
    case PositioningMode::OffsetBeatChart:
        if (dur == 0)
            return;
        // The changed mode steers the second switch below, so the chart mapping is not asked for a
        // chart the measure lacks.
        if (!HasBeatChart(measure))
            mode = mode == PositioningMode::BeatChart ? PositioningMode::TimeProportional
                                                      : PositioningMode::OffsetProportional;
        break;
    default:
        break;
    }
    // Start 1024, duration 4096 and width 300 put an entry at 2560 at 1536 * 300 / 3072 = 150. An
    // empty or negative span gives 0, which also avoids dividing by zero.
    auto proportional = [&](int32_t e) {
        const int32_t span = dur - start;
        return e == start || span <= 0 ? 0 : (e - start) * width / span;
    };
    auto chart = [&](int32_t e) {
        return MapMDURToChartX(measure, e, mode, width, dur, leftMargin, MapFlag::NoMargins | MapFlag::AllowNegative);
    };
    bool graceMet = false;
    // Mode 3 keeps the xpos the entries already have. As graceMet then stays false, only the
    // scaling to the target width can still change them.
    if (mode != 3) {
        for (int i = 0; i < n; ++i) {
            TENTRY& e = *frame.GetEntry(i);
            if (!e.IsValid())
                break;
            graceMet = graceMet || e.IsGrace();
            const int32_t s = e.orgposi;
            int32_t x = e.xpos;
            switch (mode) {
            case PositioningMode::Scaled600: {
                const int32_t u = Scaled(s, width, targetWidth);
                x = u == 0 ? 0 : u * width / kManualBase;
                break;
            }
            case PositioningMode::TimeProportional:
                x = proportional(e.elldur);
                break;
            case PositioningMode::BeatChart:
                x = chart(e.elldur);
                break;
            case PositioningMode::OffsetProportional:
                x = Manual(s, width, targetWidth) + proportional(e.elldur);
                break;
            case PositioningMode::Stored:
                // The later scaling undoes this one apart from rounding: offset 100 with width 600
                // and target 400 becomes 150, then 100 again.
                x = Scaled(s, width, targetWidth);
                break;
            case PositioningMode::OffsetBeatChart:
                x = Manual(s, width, targetWidth) + chart(e.elldur);
                break;
            default:
                break;
            }
            e.xpos = static_cast<int16_t>(x);
        }
    }
    if (width != targetWidth)
        for (int i = 0; i < n && frame.GetEntry(i)->IsValid(); ++i) {
            TENTRY& e = *frame.GetEntry(i);
            e.xpos = static_cast<int16_t>(
                width == 0 ? 0 : RoundToInt(static_cast<long double>(e.xpos) * targetWidth / width));
        }
    if (!graceMet)
        return;
    const int32_t spacing = GetDocOptions().GraceNoteSpacing;
    for (int i = 0; i < n && frame.GetEntry(i)->IsValid(); ++i) {
        TENTRY& e = *frame.GetEntry(i);
        if (!e.IsGrace())
            continue;
        // Counts this grace note and those following it in the run, so the first is pulled
        // furthest: with spacing 12 and equal widths, three move by 36, 24 and 12. The positions
        // are in the target scale by now, so the spacing is scaled to match.
        int k = 1;
        for (int j = i + 1; j < n && frame.GetEntry(j)->IsValid() && frame.GetEntry(j)->IsGrace(); ++j)
            ++k;
        const int32_t pull = width == 0 ? 0 : RoundToInt(static_cast<long double>(k) * spacing * targetWidth / width);
        e.xpos = static_cast<int16_t>(e.xpos - pull);
    }
}
