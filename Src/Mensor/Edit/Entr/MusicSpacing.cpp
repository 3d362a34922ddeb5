/*
 * Works out how wide measures are and where each rhythmic position stands in them, and stores the
 * result as beat charts and measure widths. ApplyNoteSpacing and ApplyBeatSpacing both run through
 * SpaceMeasures, which remembers the old width and chart, lets the given step write new ones, then
 * limits the width and reports what changed. The steps read their layers through
 * ForEachSpacedLayer, which may also clear and store manual offsets, so spacing can alter entries
 * too. The room of a duration comes from DurationToSpace, by table or by formula.
 */
#include "Mensor/Edit/Entr/MusicSpacing.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/RecordWords.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int16_t kAllotmentTag = OtherTag::DurationAllotment;
constexpr int32_t kPaddingRest = BREVE;
// Durations and positions this close count as meeting: three thirds of 1024 kept as 341 end at
// 1023 and must still reach an element at 1024.
constexpr int32_t kNearDuration = 2;
constexpr size_t kMostElements = 32767;
// An entry that spacing passes over (second flag word).
constexpr uint16_t kNotSpacedEntry = 0x0800;

// One timed element: its start, its length, the room its duration asks for, and the x that
// ApplyNoteSpacing raises from 0. Duration 0 marks the element that closes the list.
struct DURATIONS {
    int32_t position = 0, duration = 0;
    int16_t space = 0, x = 0;
};

// Elements in order of position, shorter durations first at one position.
bool CompareDurations(const DURATIONS& a, const DURATIONS& b) {
    return a.position != b.position ? a.position < b.position : a.duration < b.duration;
}

// Row 0 of the table holds the default and replaces the option's; the other rows are keyed by
// duration, with the room in the first word. The scan keeps the nearest row below d and stops at
// the first one above, so it relies on the cmpers coming in ascending order.
int AllotmentSpace(int32_t d, bool interpolate, const MusicSpacingOptions& o) {
    int32_t defaultSpace = o.allotmentSpace;
    bool haveLower = false, haveUpper = false;
    int32_t lowerD = 0, upperD = 0, lowerS = 0, upperS = 0;
    SCVLIST<short> cmpers;
    ListOtherCmpers(kAllotmentTag, 0, 0x7FFF, cmpers);
    for (int i = 0; i < cmpers.GetSize(); ++i) {
        int32_t cmper = static_cast<uint16_t>(cmpers[i]);
        int16_t row[6] = {};
        if (!LoadOtherInci(kAllotmentTag, static_cast<uint16_t>(cmper), 0, row))
            continue;
        if (cmper == 0) {
            defaultSpace = row[0];
            continue;
        }
        if (cmper == d) {
            // An exact row with room 0 counts as unset: it is not returned, nor kept as a
            // neighbour.
            if (row[0] != 0)
                return row[0];
            continue;
        }
        if (cmper < d) {
            haveLower = true, lowerD = cmper, lowerS = row[0];
        } else {
            haveUpper = true, upperD = cmper, upperS = row[0];
            break;
        }
    }
    // With rows 1024 = 80 and 2048 = 120, a duration of 1536 gets 80 + 40 * 512 / 1024 = 100.
    // Beyond the first or last row that row's room is used unscaled.
    if (interpolate) {
        if (haveLower && haveUpper)
            return lowerS + MulDivRoundInt(upperS - lowerS, d - lowerD, upperD - lowerD);
        if (haveUpper)
            return upperS;
        if (haveLower)
            return lowerS;
        return defaultSpace;
    }
    // Without interpolation a row serves only durations within kNearDuration: with the same rows,
    // 1026 gets 80 but 1536 gets the default.
    if (haveLower && d - lowerD <= kNearDuration)
        return lowerS;
    if (haveUpper && upperD - d <= kNearDuration)
        return upperS;
    return defaultSpace;
}

// The layer's entries with positive actual durations, padded with rests to the staff's measure end.
void CollectLayer(const TGRAF& graph, int32_t staffDuration, int32_t measureDuration, std::vector<DURATIONS>& out,
                  bool interpolate) {
    auto add = [&](int32_t position, int32_t duration) {
        position = MulDivRoundInt(position, measureDuration, staffDuration);
        duration = MulDivRoundInt(duration, measureDuration, staffDuration);
        DURATIONS element{position, duration, 0, 0};
        // A duration's room is worked out once per list, then taken from the first element that
        // has the same duration.
        auto same = std::find_if(out.begin(), out.end(), [&](const DURATIONS& d) { return d.duration == duration; });
        if (same != out.end()) {
            if (same->position == position)
                return;
            element.space = same->space;
        } else {
            element.space = static_cast<int16_t>(DurationToSpace(duration, interpolate));
        }
        out.push_back(element);
    };
    int32_t end = 0;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY* e = graph.GetEntry(i);
        if (!e->IsValid())
            break;
        if (e->actdur <= 0 || (e->xef & kNotSpacedEntry))
            continue;
        add(e->elldur, e->actdur);
        end = std::max(end, e->elldur + e->actdur);
    }
    // Fills only the time after the latest end, not gaps between entries: in a measure of 4096
    // with entries up to 3072, a rest of 1024 goes in at 3072.
    while (end < staffDuration) {
        int32_t d = std::min(kPaddingRest, staffDuration - end);
        add(end, d);
        end += d;
    }
}

// A layer with nothing but a whole rest adds no positions, whatever the measure's duration. If all
// layers are like this, the element list stays empty and ApplyNoteSpacing uses its fallback width.
bool IsSingleWholeRest(const TGRAF& graph) {
    return graph.GetEntryCount() == 1 && graph.GetEntry(0)->IsRest() && graph.GetEntry(0)->dura == WHOLE;
}

// Calls fn(graph) for each layer of the staves that takes part in spacing the measure.
template <class Fn>
void ForEachSpacedLayer(const MusicSpacingOptions& o, int16_t measure, int32_t duration, const SCVLIST<short>& staves,
                        Fn fn) {
    const bool ordinary = GetManualPositioning(o) == ManualPositioning::Clear;
    const bool grace = o.gracePositioning != kKeepGracePositions;
    for (int s = 0; s < staves.GetSize(); ++s)
        for (int layer = 0; layer < kLayerCount; ++layer) {
            TGRAF graph;
            GFHOLD holder;
            if (graph.LoadFrame(staves[s], measure, layer, {.loadMirrors = true, .holder = &holder}) == 0)
                continue;
            // Offsets are cleared and stored before the two tests below, so a layer that is then
            // skipped loses them as well. Frames that are mirrors keep theirs.
            if ((ordinary || grace) && !holder.IsMirror() && ClearEntryManualOffsets(graph, ordinary, grace))
                SaveEntryManualOffsets(graph);
            if (IsSingleWholeRest(graph))
                continue;
            if ((o.flags & SpacingFlag::OnlyVisibleLayers) && !graph.AnyVisibleEntryInRange(0, duration))
                continue;
            fn(graph);
        }
}

// In a pickup measure both limits shrink in proportion: a pickup of 1024 in a duration of 4096
// turns limits of 400 and 2000 into 100 and 500. The maximum is applied last, so it wins if the
// limits cross.
int32_t ClampWidth(int32_t width, const MusicSpacingOptions& o, int16_t measure, int32_t duration) {
    int32_t pickup = GetPickupValue(measure);
    int32_t lo = o.minimumWidth, hi = o.maximumWidth;
    if (pickup > 0 && duration > 0) {
        lo = MulDivRoundInt(lo, pickup, duration);
        hi = MulDivRoundInt(hi, pickup, duration);
    }
    return std::min(std::max(width, lo), hi);
}

bool autoMusicSpacing = true;
void ResetAutoMusicSpacing() {
    autoMusicSpacing = true;
}
const GlobalReset autoMusicSpacingReset(ResetAutoMusicSpacing);

} // namespace

bool& AutoMusicSpacingOption() {
    return autoMusicSpacing;
}

// Writes back the offset word alone, so the entry's other stored fields stay as they are even
// where the graph differs.
void SaveEntryManualOffsets(const TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY* e = graph.GetEntry(i);
        if (!e->IsValid())
            break;
        ENTRYREC record;
        if (LoadEntry(e->entnum, record) && record.wordB != e->orgposi) {
            record.wordB = e->orgposi;
            SaveEntry(record);
        }
    }
}

MusicSpacingOptions& GetMusicSpacingOptions() {
    return GetDocOptions().musicSpacing;
}

// ClearManual wins when both flags are set.
int GetManualPositioning(const MusicSpacingOptions& o) {
    if (o.flags & SpacingFlag::ClearManual)
        return ManualPositioning::Clear;
    return (o.flags & SpacingFlag::IncorporateManual) ? ManualPositioning::Incorporate : ManualPositioning::Ignore;
}

// Changes the graph alone; the result tells the caller whether SaveEntryManualOffsets has anything
// to store.
bool ClearEntryManualOffsets(TGRAF& frame, bool ordinary, bool grace) {
    bool changed = false;
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY* e = frame.GetEntry(i);
        if (!e->IsValid())
            break;
        if (e->orgposi != 0 && (e->IsGrace() ? grace : ordinary)) {
            e->orgposi = 0;
            changed = true;
        }
    }
    return changed;
}

bool NeedsCollisionPass(const MusicSpacingOptions& o) {
    constexpr uint16_t kSteps = SpacingFlag::CollisionPass | SpacingFlag::AvoidLyrics | SpacingFlag::AvoidChordSymbols |
                                SpacingFlag::AvoidArticulations | SpacingFlag::AvoidClefs | SpacingFlag::AvoidLayers |
                                SpacingFlag::UnisonsAlways | SpacingFlag::UnisonsOfOtherHeads;
    return !(o.flags & SpacingFlag::PassOnlyWhenAsked) || (o.flags & kSteps) != 0;
}

int GetUnisonMode(const MusicSpacingOptions& o) {
    return (o.flags & SpacingFlag::UnisonsAlways) ? 2 : (o.flags & SpacingFlag::UnisonsOfOtherHeads) ? 1 : 0;
}

namespace {

// The room of a duration by the reference width, reference duration and ratio: each doubling of the duration
// multiplies the width by the ratio.
int ReferenceSpace(int32_t d, const MusicSpacingOptions& o) {
    // With a reference width of 80, a reference duration of 1024 and a ratio of 1.5, a duration of
    // 2048 gets 80 * 1.5 = 120 and one of 512 gets 80 / 1.5 = 53.3, kept as 53.
    float ratio = static_cast<float>(d) / static_cast<float>(o.referenceDuration);
    float space = static_cast<float>(o.referenceWidth) * std::pow(o.ratio, std::log2(std::fabs(ratio)));
    return RoundToInt(space < 0 ? std::ceil(space - 0.5f) : std::floor(space + 0.5f));
}

} // namespace

int DurationToSpace(int32_t d, bool interpolate) {
    // Reads the current document's options, not the set handed to ApplyNoteSpacing or
    // ApplyBeatSpacing. The interpolate argument matters only to the table.
    const MusicSpacingOptions& o = GetMusicSpacingOptions();
    if (o.useAllotmentTable)
        return AllotmentSpace(d, interpolate, o);
    return ReferenceSpace(d, o);
}

void CreateDefaultDurationAllotment() {
    const MusicSpacingOptions& o = GetMusicSpacingOptions();
    int16_t row[6] = {o.allotmentSpace};
    SaveOtherInci(kAllotmentTag, 0, 0, row);
    // Rows are keyed by duration, as AllotmentSpace looks them up. ReferenceSpace is called
    // directly because DurationToSpace could read the very table being filled.
    for (int32_t d = ONETWENTYEIGHTH; d <= DWHOLE; d *= 2) {
        row[0] = static_cast<int16_t>(ReferenceSpace(d, o));
        SaveOtherInci(kAllotmentTag, static_cast<uint16_t>(d), 0, row);
    }
}

namespace {

// The width limits and the result bits of a spaced measure.
int16_t FinishSpacedMeasure(const MusicSpacingOptions& o, MSPEC& spec, int16_t oldWidth,
                            const LoadedBeatChart& oldChart) {
    // Comes after the column pass, which may have widened the measure, so the limits have the last
    // word and the width comparison sees the final value.
    spec.measpace = Clip16(ClampWidth(spec.measpace, o, spec.number, spec.GetMeasureDuration(false)));
    spec.Save();
    int16_t result = 0;
    if (spec.measpace != oldWidth)
        result |= SpacingResult::WidthChanged;
    LoadedBeatChart newChart;
    newChart.Load(spec.number);
    if (newChart.found != oldChart.found || !(newChart == oldChart))
        result |= SpacingResult::ChartChanged;
    return result;
}

// Spaces measures first to last (to the first without a record) with space(m, spec); each ends with its width
// limits, and the result bits of all are joined.
template <class Space> int16_t SpaceMeasures(const MusicSpacingOptions& o, int16_t first, int16_t last, Space space) {
    int16_t result = 0;
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec(m);
        if (spec.number == 0)
            break;
        // Taken before space runs, because it overwrites the width and may rewrite the chart that
        // FinishSpacedMeasure compares against.
        const int16_t oldWidth = spec.measpace;
        LoadedBeatChart oldChart;
        oldChart.Load(m);
        space(m, spec);
        result |= FinishSpacedMeasure(o, spec, oldWidth, oldChart);
    }
    return result;
}

} // namespace

int16_t ApplyNoteSpacing(const MusicSpacingOptions& o, int16_t first, int16_t last, const SCVLIST<short>& staves,
                         CollisionPass pass) {
    const bool interpolate = (o.flags & SpacingFlag::Interpolate) != 0;
    return SpaceMeasures(o, first, last, [&](int16_t m, MSPEC& spec) {
        int32_t MD = spec.GetMeasureDuration(false);
        std::vector<DURATIONS> list;
        ForEachSpacedLayer(o, m, MD, staves, [&](TGRAF& graph) { CollectLayer(graph, MD, MD, list, interpolate); });
        // No layer gave an element: the measure gets the room of a whole note, or of a half in a
        // pickup measure, plus its margins.
        if (list.empty()) {
            int32_t whole = DurationToSpace(GetPickupValue(m) > 0 ? HALF : WHOLE, interpolate);
            spec.measpace = static_cast<int16_t>(GetMeasureFrontSpace(spec) + GetMeasureBackSpace(spec) + whole);
        } else {
            if (!std::is_sorted(list.begin(), list.end(), CompareDurations))
                std::stable_sort(list.begin(), list.end(), CompareDurations);
            // The closing element stands where the last one ends. Its x becomes the width of the
            // music, and with duration 0 it pushes nothing.
            list.push_back(DURATIONS{list.back().position + list.back().duration, 0, 0, 0});
            if (list.size() <= kMostElements)
                for (size_t f = 0; f < list.size(); ++f) {
                    const DURATIONS& F = list[f];
                    if (F.duration == 0)
                        continue;
                    // Each element pushes the later ones up to its end by a proportional part of
                    // its room, and the greatest push wins; the sort above ensures that F.x is
                    // final by now. Take an element of 2048 with room 120 over two of 1024 with
                    // room 80: position 1024 gets max(60, 80) = 80, and 2048 gets max(120, 80 +
                    // 80) = 160.
                    for (size_t h = f + 1; h < list.size(); ++h) {
                        DURATIONS& H = list[h];
                        if (H.position > F.position + F.duration + kNearDuration)
                            continue;
                        int32_t x = F.x + MulDivRound(F.space, H.position - F.position, F.duration);
                        H.x = static_cast<int16_t>(std::max<int32_t>(H.x, x));
                    }
                }
            DURATIONS end = list.back();
            std::vector<DURATIONS> columns;
            // The first element of a position can stand for all of them, since they end up with
            // the same x. The closing element gets no column and serves as the right edge of the
            // last one.
            for (size_t i = 0; i + 1 < list.size(); ++i)
                if (columns.empty() || columns.back().position != list[i].position)
                    columns.push_back(list[i]);
            // The old chart goes first, as a new one with fewer columns would not overwrite all of
            // the old.
            DeleteBeatChart(m);
            int16_t n = 0;
            int16_t chartWidth = 0;
            for (size_t i = 0; i < columns.size(); ++i) {
                if (columns[i].position >= MD)
                    break;
                int16_t nextX = i + 1 < columns.size() ? columns[i + 1].x : end.x;
                SaveBeatChartColumn(m, ++n, BEATCHART{columns[i].position, columns[i].x, nextX, 0, 0});
                chartWidth = nextX;
            }
            SaveBeatChartHeader(m, BEATCHART{MD, chartWidth, 0, 0, BeatChartFlag::WidthBased});
            spec.auxflag = static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) |
                                                 PositioningMode::OffsetBeatChart);
            spec.measpace = static_cast<int16_t>(GetMeasureFrontSpace(spec) + GetMeasureBackSpace(spec) + end.x);
            spec.Save();
            if (pass && NeedsCollisionPass(o))
                pass(o, m, spec, staves, true);
        }
    });
}

int16_t ApplyBeatSpacing(const MusicSpacingOptions& o, int16_t first, int16_t last, const SCVLIST<short>& staves,
                         CollisionPass pass) {
    const bool interpolate = (o.flags & SpacingFlag::Interpolate) != 0;
    return SpaceMeasures(o, first, last, [&](int16_t m, MSPEC& spec) {
        const TimeSig ts = spec.GetTimeSig();
        const int32_t MD = spec.GetMeasureDuration(false);
        const int32_t margins = GetMeasureFrontSpace(spec) + GetMeasureBackSpace(spec);
        int32_t chartWidth = BuildBeatChartFromTimeSig(m, 0, ts);
        spec.auxflag =
            static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) | PositioningMode::OffsetBeatChart);
        spec.measpace = Clip16(margins + chartWidth);
        spec.Save();
        if (MD > 0) {
            // Takes chartWidth by reference, so each lookup uses the width as last widened.
            auto xAt = [&](int32_t position) {
                return MapMDURToChartX(m, position, PositioningMode::BeatChart, chartWidth, MD, 0,
                                       MapFlag::NoMargins | MapFlag::AllowNegative);
            };
            ForEachSpacedLayer(o, m, MD, staves, [&](TGRAF& graph) {
                for (int i = 0; i < graph.GetEntryCount(); ++i) {
                    const TENTRY* e = graph.GetEntry(i);
                    if (!e->IsValid())
                        break;
                    const int32_t end = e->elldur + e->actdur;
                    if (e->actdur <= 0 || (e->xef & kNotSpacedEntry) || end > MD)
                        continue;
                    // Room runs to the entry found at this one's end in the same layer, or to the
                    // chart's right edge when there is none. Widening takes effect at once, so
                    // later entries and layers add only the shortfall still left.
                    const TENTRY* next = graph.FindEntryNearPosition(end, false);
                    const int32_t room = (next ? xAt(next->elldur) : chartWidth) - xAt(e->elldur);
                    const int32_t need = DurationToSpace(e->actdur, interpolate);
                    if (room >= need)
                        continue;
                    // The shortfall in the measure of the beat that holds the entry.
                    const int32_t widen =
                        std::min<int32_t>(MulDivRoundInt(need - room, ts.beatDuration, e->actdur), o.maximumWidth);
                    // An entry of 512 that lacks 40 in a beat of 1024 covers half the beat, so the
                    // beat grows by 40 * 1024 / 512 = 80. One move adds at most maximumWidth.
                    chartWidth = MoveBeatChartColumn(m, e->elldur, 0, Clip16(widen), false);
                    spec.measpace = Clip16(margins + chartWidth);
                    spec.Save();
                }
            });
        }
        // The chart is stored before the column pass and before FinishSpacedMeasure loads it to
        // look for changes.
        StoreBeatChartCache(m);
        spec.Save();
        if (pass && NeedsCollisionPass(o))
            pass(o, m, spec, staves, false);
    });
}
