/*
 * Stores a measure's beat chart as numbered records, the header at 0 and the columns from 1, fits
 * the columns to a width, and converts between durations and horizontal positions with them. The
 * Load, Save and Delete functions for single records go straight to the store, while most of the
 * rest works on a cache that holds one measure. Edits made in the cache reach the store only
 * through StoreBeatChartCache; selecting another measure or flushing drops them. Code that changes
 * records directly has to flush the cache if it holds that measure, or later readers get the old
 * columns.
 */
#include "Mensor/Edit/Entr/BeatChart.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/RecordWords.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int16_t kChartTag = OtherTag::BeatChart;

// One measure's records in index order, valid only for the document and part they were read under.
// A measure of 0 means that nothing is selected. fittedWidth is the width for which the columns'
// fittedStart and fittedEnd were computed; setting it to 0 makes FitBeatChart compute them again
// for the next nonzero width.
struct BeatChartCache {
    SCVLIST<BEATCHARTSTUFF> items;
    int16_t measure = 0;
    int16_t document = 0;
    uint16_t part = 0;
    int32_t fittedWidth = 0;
};
BeatChartCache cache;

// Rounds halves away from zero, so that negative distances mirror positive ones: 2.5 gives 3 and
// -2.5 gives -3.
int ChartRound(double v) {
    return RoundToInt(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

void ResetBeatChartCache() {
    cache.items.SetSize(0);
    cache = BeatChartCache();
}
GlobalReset beatChartReset(ResetBeatChartCache);

} // namespace

bool LoadBeatChartHeader(int16_t measure, BEATCHART& header) {
    header = BEATCHART{0, 0, 0, 0, BeatChartFlag::WidthBased};
    return LoadOtherInci(kChartTag, static_cast<uint16_t>(measure), 0, &header);
}

bool SaveBeatChartHeader(int16_t measure, const BEATCHART& header) {
    return SaveOtherInci(kChartTag, static_cast<uint16_t>(measure), 0, &header);
}

// Index 0 is refused because the header lives there. The reserved word is cleared, as it has a
// meaning only in the header.
bool LoadBeatChartColumn(int16_t measure, int16_t n, BEATCHART& column) {
    column = BEATCHART();
    bool found = n >= 1 && LoadOtherInci(kChartTag, static_cast<uint16_t>(measure), n, &column);
    column.reserved = 0;
    return found;
}

bool SaveBeatChartColumn(int16_t measure, int16_t n, const BEATCHART& column) {
    return n >= 1 && SaveOtherInci(kChartTag, static_cast<uint16_t>(measure), n, &column);
}

bool BeatChartExists(int16_t measure) {
    return BeatChartExists(measure, 0);
}

bool BeatChartExists(int16_t measure, int16_t n) {
    return OtherInciExists(kChartTag, static_cast<uint16_t>(measure), n);
}

bool LoadBeatChartColumnByKey(const eOtherKey& key, BEATCHART& column) {
    return LoadBeatChartColumn(key.cmper, key.inci, column);
}

bool SaveBeatChartColumnByKey(const eOtherKey& key, const BEATCHART& column) {
    return SaveBeatChartColumn(key.cmper, key.inci, column);
}

bool DeleteBeatChartColumn(int16_t measure, int16_t n) {
    return DeleteOtherInci(kChartTag, static_cast<uint16_t>(measure), n);
}

void DeleteBeatChartIncidents(int16_t measure) {
    DeleteOtherRecords(kChartTag, static_cast<uint16_t>(measure));
}

// The header's reserved word holds the WidthBased flag, which changes how the columns are fitted,
// so it counts here but not in BeatChartColumnEqual.
bool BeatChartHeaderEqual(const BEATCHART& a, const BEATCHART& b) {
    return a.position == b.position && a.start == b.start && a.end == b.end && a.minStart == b.minStart &&
           a.reserved == b.reserved;
}

bool BeatChartColumnEqual(const BEATCHART& a, const BEATCHART& b) {
    return a.position == b.position && a.start == b.start && a.end == b.end && a.minStart == b.minStart;
}

// The target is emptied even when the source has no chart, so copying from a measure without one
// removes the target's and still returns true. The two measures have to differ, since the target
// is deleted before the source is read.
bool CopyBeatChart(int16_t from, int16_t to) {
    if (cache.measure == to)
        FlushBeatChartCache();
    DeleteBeatChartIncidents(to);
    return !BeatChartExists(from) || CopyOtherCmper(kChartTag, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
}

// Unlike a copy, a move also takes the records away from the source, so a cache holding either
// measure is dropped.
bool MoveBeatChart(int16_t from, int16_t to) {
    if (cache.measure == to || cache.measure == from)
        FlushBeatChartCache();
    DeleteBeatChartIncidents(to);
    return !BeatChartExists(from) || MoveOtherCmper(kChartTag, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
}

bool LoadedBeatChart::Load(int16_t measure) {
    columns.SetSize(0);
    found = LoadBeatChartHeader(measure, header);
    // The count includes the header, so the columns are 1 to n - 1.
    const int n = CountOtherIncis(kChartTag, static_cast<uint16_t>(measure));
    for (int16_t i = 1; i < n; ++i) {
        BEATCHART column;
        if (!LoadBeatChartColumn(measure, i, column))
            break;
        columns.Append(column);
    }
    return found;
}

bool LoadedBeatChart::operator==(const LoadedBeatChart& other) const {
    if (this == &other)
        return true;
    if (!BeatChartHeaderEqual(header, other.header) || columns.GetSize() != other.columns.GetSize())
        return false;
    for (int i = 0; i < columns.GetSize(); ++i)
        if (!BeatChartColumnEqual(columns[i], other.columns[i]))
            return false;
    return true;
}

// Makes the cache hold the given measure and does nothing if it already does for the same document
// and part. Measure 0 leaves the cache as it stands. A measure without a chart is remembered too,
// as an empty list, so records saved for it directly are not seen until the cache is flushed.
void SelectBeatChartCache(int16_t measure) {
    if (measure == 0)
        return;
    if (cache.measure == measure && cache.document == GetCurrentDocumentNumber() && cache.part == GetCurrentPartId())
        return;
    cache.measure = measure;
    cache.document = GetCurrentDocumentNumber();
    cache.part = GetCurrentPartId();
    cache.fittedWidth = 0;
    cache.items.SetSize(0);
    int count = CountOtherIncis(kChartTag, static_cast<uint16_t>(measure));
    for (int n = 0; n < count; ++n) {
        BEATCHARTSTUFF stuff;
        if (!LoadOtherInci(kChartTag, static_cast<uint16_t>(measure), static_cast<int16_t>(n), &stuff.chart))
            break;
        cache.items.Append(stuff);
    }
}

// Drops the cached records without saving them; with measure back at 0, the next selection reads
// the store again.
void FlushBeatChartCache() {
    cache.items.SetSize(0);
    cache.measure = 0;
    cache.fittedWidth = 0;
}

void DeleteBeatChart(int16_t measure) {
    if (cache.measure == measure)
        FlushBeatChartCache();
    DeleteOtherRecords(kChartTag, static_cast<uint16_t>(measure));
}

int16_t GetBeatChartCacheMeasure() {
    return cache.measure;
}

int16_t GetBeatChartFittedWidth() {
    return static_cast<int16_t>(cache.fittedWidth);
}

int CountBeatChartIncidents(int16_t measure) {
    SelectBeatChartCache(measure);
    return cache.items.GetSize();
}

// The pointer leads into the cache, with the header at element 0, so it must not be kept across a
// call that selects another measure, flushes, or adds an entry.
const BEATCHARTSTUFF* GetBeatChartColumns(int16_t measure) {
    SelectBeatChartCache(measure);
    return cache.items.GetSize() ? cache.items.GetPointer(0) : nullptr;
}

bool GetBeatChartHeader(int16_t measure, BEATCHART& header) {
    SelectBeatChartCache(measure);
    if (cache.items.GetSize() == 0)
        return false;
    header = cache.items[0].chart;
    return true;
}

// Changes the cache only. The fitted positions depend on the header, so they are marked as
// outdated.
void SetBeatChartHeader(int16_t measure, const BEATCHART& header) {
    SelectBeatChartCache(measure);
    if (cache.items.GetSize() == 0)
        cache.items.Append(BEATCHARTSTUFF());
    cache.items[0].chart = header;
    cache.fittedWidth = 0;
}

// Finds the column at the position, or else the last one before it, and returns its index. With
// columns at 0, 1024 and 2048, position 1500 gives index 2, while -1 gives -1 because no column
// starts that early.
int FindBeatChartColumn(int16_t measure, int32_t position, BEATCHART* column) {
    SelectBeatChartCache(measure);
    int n = cache.items.GetSize();
    if (n < 2)
        return -1;
    int found = -1;
    for (int i = 1; i < n; ++i) {
        int32_t p = cache.items[i].chart.position;
        if (p == position) {
            found = i;
            break;
        }
        if (p < position)
            found = i;
    }
    if (found > 0 && column)
        *column = cache.items[found].chart;
    return found;
}

// Computes fittedStart and fittedEnd of each column for the music width W. A column has a natural
// layout (start, end) and a minimum one (minStart). At or below the header's end the minimum
// layout is scaled, between the header's end and C the two are blended, and from C upwards the
// natural layout is scaled.
void FitBeatChart(int16_t measure, int32_t W) {
    SelectBeatChartCache(measure);
    if (W == cache.fittedWidth)
        return;
    int n = cache.items.GetSize();
    if (n < 2) {
        cache.fittedWidth = W;
        return;
    }
    MSPEC spec(measure);
    // The width is not recorded here, so the next call tries the measure again.
    if (spec.number == 0)
        return;
    BEATCHART& h = cache.items[0].chart;
    // Both values serve as divisors below, so they are raised to at least 1, in the cached header
    // itself.
    if (h.start < 1 || h.end < 1) {
        h.start = std::max<int16_t>(h.start, 1);
        h.end = std::max<int16_t>(h.end, 1);
    }
    // H is the chart's duration, A its natural width and B its minimum width. C is the width at
    // which the natural layout takes over, and equals A when the header's minStart is 0.
    const double H = h.position, A = h.start, B = h.end, C = h.minStart == 0 ? h.start : h.minStart;
    const bool F = (h.reserved & BeatChartFlag::WidthBased) != 0;
    const double MD = spec.GetMeasureDuration(false);
    BEATCHARTSTUFF* col = cache.items.GetPointer(0);
    const double g = col[1].chart.minStart;
    auto s = [&](int i) { return double(col[i].chart.start); };
    auto e = [&](int i) { return double(col[i].chart.end); };
    auto m = [&](int i) { return double(col[i].chart.minStart); };
    auto last = [&](int i) { return i == n - 1; };

    if (W <= B) {
        for (int i = 1; i < n; ++i)
            col[i].fittedStart = Clip16(F ? ChartRound(m(i) * W / B) : ChartRound(m(i) * (W * H) / (B * MD)));
        // A separate loop, because each end is the next column's start, which has to be fitted
        // already.
        for (int i = 1; i < n; ++i)
            col[i].fittedEnd = last(i) ? Clip16(W) : col[i + 1].fittedStart;
    } else if (B > 1 && W < C && F) {
        // The blend passes through a middle layout, a and b, in which each column gets the larger
        // of its natural and minimum widths; T is its total. Take columns with start, end and
        // minStart of 0, 100, 0 and 100, 200, 40, under a header with start 200 and end 150: T =
        // 100 + 110 = 210. Width 180 lies halfway from 150 to 210, so the second column runs from
        // 70 to 180.
        std::vector<double> a(n + 1), b(n), c(n), d(n), u(n), v(n);
        a[1] = g;
        for (int i = 1; i < n; ++i) {
            u[i] = m(i);
            v[i] = last(i) ? B : m(i + 1);
            double w = last(i) ? std::max(A - s(i), B - m(i)) : std::max(s(i + 1) - s(i), m(i + 1) - m(i));
            a[i + 1] = a[i] + w;
        }
        double T = a[n];
        for (int i = 1; i < n; ++i) {
            // Each end keeps its natural distance to the next column's start, or to the chart's
            // natural width for the last column.
            b[i] = last(i) ? T - (A - e(i)) : a[i + 1] - (s(i + 1) - e(i));
            c[i] = g + ChartRound(s(i) * (C - g) / A);
            d[i] = g + ChartRound(e(i) * (C - g) / A);
        }
        for (int i = 1; i < n; ++i) {
            double fs, fe;
            // Below T the columns move from the minimum layout to the middle one, from T upwards
            // to the natural one.
            if (W < T) {
                double t = T == B ? 0 : (W - B) / (T - B);
                fs = u[i] + ChartRound((a[i] - u[i]) * t);
                fe = v[i] + ChartRound((b[i] - v[i]) * t);
            } else {
                double t = C == T ? 0 : (W - T) / (C - T);
                fs = a[i] + ChartRound((c[i] - a[i]) * t);
                fe = b[i] + ChartRound((d[i] - b[i]) * t);
            }
            // When the chart's duration is not the measure's, distances from g are stretched by MD
            // / H: 3072 against 4096 gives 0.75.
            if (H != MD) {
                double f = H == 0 ? 0 : MD / H;
                fs = g + ChartRound((fs - g) * f);
                fe = g + ChartRound((fe - g) * f);
            }
            col[i].fittedStart = Clip16(int(fs));
            col[i].fittedEnd = Clip16(int(fe));
        }
    } else if (B > 1 && W < C) {
        // Without the WidthBased flag there is no middle layout: both layouts are scaled by the
        // ratio of chart to measure duration, then blended directly, with t running from 0 at B to
        // 1 at C.
        double r1 = A * MD == 0 ? 0 : (C - g) * H / (A * MD), r2 = MD == 0 ? 0 : H / MD;
        double t = C == B ? 0 : (W - B) / (C - B);
        for (int i = 1; i < n; ++i) {
            double ci = g + ChartRound(s(i) * r1), di = g + ChartRound(e(i) * r1);
            double ui = ChartRound(m(i) * r2), vi = last(i) ? B : ChartRound(m(i + 1) * r2);
            col[i].fittedStart = Clip16(int(ui + ChartRound((ci - ui) * t)));
            col[i].fittedEnd = Clip16(int(vi + ChartRound((di - vi) * t)));
        }
    } else {
        // The natural layout, scaled linearly from g: with g = 0, A = 200 and W = 300, a start of
        // 100 moves to 150. A header end of 1, as BakeBeatChartWidth leaves it, leads here for
        // every width above 1.
        double r = F ? (A == 0 ? 0 : (W - g) / A) : (A * MD == 0 ? 0 : (W - g) * H / (A * MD));
        for (int i = 1; i < n; ++i) {
            col[i].fittedStart = Clip16(int(g + ChartRound(s(i) * r)));
            col[i].fittedEnd = Clip16(int(g + ChartRound(e(i) * r)));
        }
    }
    // Rounding or overlapping input could push an end past the next start; MapXToChartMDUR picks a
    // column by its end, so it is capped there.
    for (int i = 1; i < n - 1; ++i)
        col[i].fittedEnd = std::min(col[i].fittedEnd, col[i + 1].fittedStart);
    cache.fittedWidth = W;
}

// For a WidthBased chart this is the total T of the middle layout in FitBeatChart, 210 in the
// example there. A header without columns gives its end, and no chart at all gives 0.
int16_t CalcBeatChartMinWidth(int16_t measure) {
    SelectBeatChartCache(measure);
    const int n = cache.items.GetSize();
    if (n == 0)
        return 0;
    const BEATCHART& h = cache.items[0].chart;
    const int32_t A = std::max<int16_t>(h.start, 1), B = std::max<int16_t>(h.end, 1);
    const int32_t C = h.minStart == 0 ? A : h.minStart;
    if (n < 2)
        return Clip16(B);
    const BEATCHARTSTUFF* col = cache.items.GetPointer(0);
    const int32_t g = col[1].chart.minStart;
    auto natural = [&](int i) { return (i == n - 1 ? A : col[i + 1].chart.start) - col[i].chart.start; };
    auto minimum = [&](int i) { return (i == n - 1 ? B : col[i + 1].chart.minStart) - col[i].chart.minStart; };
    if (h.reserved & BeatChartFlag::WidthBased) {
        int32_t T = g;
        for (int i = 1; i < n; ++i)
            T += std::max(natural(i), minimum(i));
        return Clip16(T);
    }
    // Solves the blend between the minimum width B and the full width for the point at which a
    // column reaches its natural width, and takes the largest such point. With B = 100, full = 300
    // and g = 0, a column of natural width 100, minimum 50 and scaled width 150 gets there at 100
    // + 50 * 200 / 100 = 200.
    const int32_t full = std::max(A, C);
    const double k = double(full - g) / A;
    int32_t result = B;
    for (int i = 1; i < n; ++i) {
        const double scaled = natural(i) * k;
        if (minimum(i) < natural(i) && scaled != minimum(i))
            result =
                std::max(result, B + ChartRound((natural(i) - minimum(i)) * double(full - B) / (scaled - minimum(i))));
    }
    return Clip16(std::min(result, full));
}

// Writes the cache back to the store and returns the number of records, header included.
int StoreBeatChartCache(int16_t measure) {
    SelectBeatChartCache(measure);
    int n = cache.items.GetSize();
    for (int i = 0; i < n; ++i)
        SaveOtherInci(kChartTag, static_cast<uint16_t>(measure), static_cast<int16_t>(i), &cache.items[i].chart);
    // A minStart of 0 is filled from the following column, or from the header's end for the last
    // one. Going backwards lets a run of zeros pass the value on: if columns 2 and 3 of three are
    // 0 and the header's end is 240, both get 240. Column 1 is left out, as it may start at 0.
    for (int i = n - 1; i >= 2; --i)
        if (cache.items[i].chart.minStart == 0) {
            cache.items[i].chart.minStart = i == n - 1 ? cache.items[0].chart.end : cache.items[i + 1].chart.minStart;
            SaveOtherInci(kChartTag, static_cast<uint16_t>(measure), static_cast<int16_t>(i), &cache.items[i].chart);
        }
    // Removes the records left over from a chart that had more columns than the cache.
    while (OtherInciExists(kChartTag, static_cast<uint16_t>(measure), static_cast<int16_t>(n)))
        DeleteOtherInci(kChartTag, static_cast<uint16_t>(measure), static_cast<int16_t>(n));
    cache.fittedWidth = 0;
    return n;
}

// Replaces the chart with one column per beat and returns the resulting width. A width of 0 asks
// for natural spacing, in which case the width is the sum of the beats' spaces. A time signature
// without duration leaves the measure without a chart.
int16_t BuildBeatChartFromTimeSig(int16_t measure, int16_t W, const TimeSig& ts) {
    DeleteBeatChart(measure);
    int32_t D = ts.GetDuration();
    if (D == 0)
        return W;
    SaveBeatChartHeader(measure, BEATCHART{D, W, 0, 0, BeatChartFlag::WidthBased});
    int32_t x = 0, position = 0;
    for (int i = 0; i < ts.beats; ++i) {
        // Each beat is rounded on its own, so the columns need not add up to W: 100 over three
        // equal beats ends them at 33, 66 and 99, while the header keeps 100.
        int32_t space = W != 0 ? MulDivRound(W, ts.beatDuration, D) : DurationToSpace(ts.beatDuration, true);
        SaveBeatChartColumn(measure, static_cast<int16_t>(i + 1),
                            BEATCHART{position, Clip16(x), Clip16(x + space), 0, 0});
        x += space;
        position += ts.beatDuration;
    }
    // The total is known only after the loop, so the header is written a second time.
    if (W == 0)
        SaveBeatChartHeader(measure, BEATCHART{D, Clip16(x), 0, 0, BeatChartFlag::WidthBased});
    if (cache.measure == measure)
        FlushBeatChartCache();
    return W != 0 ? W : Clip16(x);
}

// Moves a column's start by c and its end by d, in the cache only; the previous column's end
// follows the start, and all later columns shift by d. For columns 0-100, 100-200 and 200-300,
// moving the second by 10 and 20 gives 0-110, 110-220 and 220-320, and the width becomes 320. With
// keep set and a header start of 300, the last column ends at 300 instead. Returns the width, or 0
// if no column is found.
int16_t MoveBeatChartColumn(int16_t measure, int32_t position, int16_t c, int16_t d, bool keep) {
    int i = FindBeatChartColumn(measure, position);
    int n = cache.items.GetSize();
    if (n < 2 || i < 1)
        return 0;
    BEATCHARTSTUFF* col = cache.items.GetPointer(0);
    if (c != 0 && i > 1)
        col[i - 1].chart.end = Clip16(col[i - 1].chart.end + c);
    col[i].chart.start = Clip16(col[i].chart.start + c);
    col[i].chart.end = Clip16(col[i].chart.end + d);
    for (int k = i + 1; k < n; ++k) {
        col[k].chart.start = Clip16(col[k].chart.start + d);
        col[k].chart.end = Clip16(col[k].chart.end + d);
    }
    int16_t running = 0, result = keep ? col[0].chart.start : 0;
    // Clamps a value so that it never falls below the one settled before it, which is why the loop
    // has to go through starts and ends from left to right.
    auto settle = [&](int16_t v) {
        v = std::max(v, running);
        if (keep)
            v = std::min<int16_t>(v, col[0].chart.start);
        running = v;
        if (!keep)
            result = std::max(result, v);
        return v;
    };
    for (int k = 1; k < n; ++k) {
        col[k].chart.start = settle(col[k].chart.start);
        col[k].chart.end = settle(col[k].chart.end);
    }
    if (keep)
        col[n - 1].chart.end = col[0].chart.start;
    col[0].chart.start = result;
    cache.fittedWidth = 0;
    return result;
}

bool InsertBeatChartColumn(int16_t measure, const BEATCHART& column) {
    // Pending edits are saved first, so that the search sees them, and the cache is dropped so
    // that the new column is read in.
    if (cache.measure == measure) {
        StoreBeatChartCache(measure);
        FlushBeatChartCache();
    }
    const uint16_t cmper = static_cast<uint16_t>(measure);
    int16_t at = 1;
    BEATCHART stored;
    // The column goes behind those at the same position, and never before index 1, which keeps the
    // header at 0.
    while (LoadBeatChartColumn(measure, at, stored) && stored.position <= column.position)
        ++at;
    return InsertOtherInci(kChartTag, cmper, at, &column);
}

// The column before takes over the removed one's end: removing 200-300 after 100-200 leaves
// 100-300. The first column has no such neighbour, so n has to be at least 2.
bool RemoveBeatChartColumn(int16_t measure, int16_t n) {
    if (cache.measure == measure)
        StoreBeatChartCache(measure);
    BEATCHART gone, before;
    if (n < 2 || !LoadBeatChartColumn(measure, n, gone) ||
        !LoadBeatChartColumn(measure, static_cast<int16_t>(n - 1), before))
        return false;
    if (cache.measure == measure)
        FlushBeatChartCache();
    before.end = gone.end;
    SaveBeatChartColumn(measure, static_cast<int16_t>(n - 1), before);
    return DeleteBeatChartColumn(measure, n);
}

// Freezes the layout fitted to W as the new natural layout, in the cache only. The fit is forced
// first, since it still needs the old start, end and minStart values that the loop then
// overwrites.
void BakeBeatChartWidth(int16_t measure, int32_t W, int32_t duration) {
    SelectBeatChartCache(measure);
    cache.fittedWidth = 0;
    FitBeatChart(measure, W);
    const int n = cache.items.GetSize();
    if (n == 0)
        return;
    BEATCHART& h = cache.items[0].chart;
    h.position = duration;
    h.start = Clip16(W);
    h.end = 1;
    for (int i = 1; i < n; ++i) {
        BEATCHARTSTUFF& c = cache.items[i];
        c.chart.start = c.fittedStart;
        c.chart.end = c.fittedEnd;
        c.chart.minStart = 0;
    }
    cache.fittedWidth = 0;
}

int RoundScaled(double value, double factor) {
    return ChartRound(value * factor);
}

// Converts a position in the measure to a horizontal offset. W is the width of the music alone,
// whereas MapXToChartMDUR subtracts the margins from its own W. A negative position, if allowed,
// is mapped as 0 and then added unscaled, so -50 ends up 50 to the left of the position 0.
int32_t MapMDURToChartX(int16_t measure, int32_t p, int32_t mode, int32_t W, int32_t D, int32_t L, int32_t flags) {
    const int32_t incoming = p;
    if (p < 0) {
        if (!(flags & MapFlag::AllowNegative))
            return 0;
        p = 0;
    }
    const int32_t before = std::min(incoming, 0);
    if (measure == 0 || (flags & MapFlag::Proportional))
        mode = PositioningMode::TimeProportional;
    const int32_t width = W;
    const int32_t margin = (flags & MapFlag::NoMargins) ? 0 : L;
    if (mode == PositioningMode::BeatChart || mode == PositioningMode::OffsetBeatChart) {
        SelectBeatChartCache(measure);
        int n = cache.items.GetSize();
        int32_t H = n > 0 ? cache.items[0].chart.position : 0;
        if (n >= 2 && H != 0) {
            FitBeatChart(measure, width);
            // Column positions count in the chart's duration, so p is converted from D to H first.
            int32_t q = (p != 0 && H != D) ? MulDivRoundInt(p, H, D) : p;
            int i = 0;
            for (int k = 1; k < n; ++k)
                if (cache.items[k].chart.position <= q)
                    i = k;
            if (i == 0)
                return margin + before;
            const BEATCHARTSTUFF& ci = cache.items[i];
            int32_t x0 = ci.fittedStart, next, x1;
            if (i + 1 < n) {
                next = cache.items[i + 1].chart.position;
                x1 = ci.fittedEnd;
            } else {
                // The last column stretches to the full width, not to its own fitted end.
                next = H;
                x1 = width;
            }
            // Linear between two columns: with positions 1024 and 2048 fitted to 100 and 180, q =
            // 1536 gives 100 + 80 * 512 / 1024 = 140. Two columns at one position share x0, which
            // avoids a division by zero.
            int32_t x = next == ci.chart.position
                            ? x0
                            : x0 + ChartRound(double(x1 - x0) * (q - ci.chart.position) / (next - ci.chart.position));
            return x + margin + before;
        }
    }
    // Also reached in the chart modes when the chart has no columns or no duration.
    const int32_t x = D == 0 ? p : MulDivRound(p, width, D);
    return x + margin + before;
}

// The way back, from a horizontal offset to a position in the measure. It looks for the first
// column whose fitted end lies right of the offset and interpolates inside it; beyond all ends the
// last column is used, up to the full width.
int32_t MapXToChartMDUR(int32_t W, int32_t x, int16_t measure, int32_t flags, int32_t mode, int32_t D, int32_t L,
                        int32_t R) {
    if (D == 0)
        return 0;
    if (measure == 0 || (flags & MapFlag::Proportional))
        mode = PositioningMode::TimeProportional;
    int32_t width = W, at = x;
    if (!(flags & MapFlag::NoMargins))
        width = W - L - R, at = x - L;
    if (at < 0 && !(flags & MapFlag::AllowNegative))
        return 0;
    if (mode == PositioningMode::BeatChart || mode == PositioningMode::OffsetBeatChart) {
        SelectBeatChartCache(measure);
        int n = cache.items.GetSize();
        int32_t H = n > 0 ? cache.items[0].chart.position : 0;
        if (n >= 2 && H != 0) {
            FitBeatChart(measure, width);
            int i = n - 1;
            int32_t x1 = width;
            for (int k = 1; k < n; ++k)
                if (cache.items[k].fittedEnd > at) {
                    i = k;
                    x1 = cache.items[k].fittedEnd;
                    break;
                }
            const BEATCHARTSTUFF& ci = cache.items[i];
            int32_t x0 = ci.fittedStart, p = ci.chart.position;
            int32_t next = i + 1 < n ? cache.items[i + 1].chart.position : D;
            int32_t result;
            // Left of the column's start, the offset falls in a gap and takes the column's
            // position. A column at 0, or at D less the pickup value, returns the distance to its
            // start as a negative number instead.
            if (at < x0)
                result = (p == 0 || p == D - GetPickupValue(measure)) ? at - x0 : p;
            else
                result = x1 == x0 ? p : p + ChartRound(double(next - p) * (at - x0) / (x1 - x0));
            if (H != D && result > 0)
                result = ChartRound(double(result) * D / H);
            return result;
        }
    }
    return at > 0 ? MulDivRoundInt(at, D, width) : at;
}

// Gives the offset of a position within the music, without margins, using the chart if the
// measure's mode asks for one and it is usable.
int32_t MeasureOffsetOfPosition(int16_t measure, int32_t position, int32_t musicWidth) {
    MSPEC spec(measure);
    int32_t mode = spec.auxflag & MeasureAuxFlag::PositioningMode;
    int32_t duration = spec.GetMeasureDuration(false);
    // The count comes before the header is read: it selects the measure into the cache and makes
    // sure that element 0 exists.
    bool chart = (mode == PositioningMode::BeatChart || mode == PositioningMode::OffsetBeatChart) &&
                 CountBeatChartIncidents(measure) >= 2 && cache.items[0].chart.position != 0;
    if (chart)
        return MapMDURToChartX(measure, position, mode, musicWidth, duration, 0,
                               MapFlag::NoMargins | MapFlag::AllowNegative);
    // In proportion to time from the measure's first music position (after a pickup's gap).
    int32_t start = GetMeasureStartPos(measure);
    // With a start of 1024, a duration of 4096 and a width of 300, position 2560 gives 1536 * 300
    // / 3072 = 150.
    return MapMDURToChartX(measure, position - start, PositioningMode::TimeProportional, musicWidth, duration - start,
                           0, MapFlag::NoMargins | MapFlag::AllowNegative);
}
