#pragma once
// Beat charts (Others BeatChart, cmper = measure, 12-byte incidents): one column per rhythmic position of a
// measure with its natural, minimum and full-width placement, the one-measure cache fitted to a width, and the
// mapping between elapsed positions and horizontal offsets.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

#pragma pack(push, 1)
struct BEATCHART {
    int32_t position = 0; // header: the duration the chart was made for
    int16_t start = 0;    // header: chart width
    int16_t end = 0;      // header: minimum width
    int16_t minStart = 0; // header: full width
    int16_t reserved = 0; // header: flags
};
#pragma pack(pop)
static_assert(sizeof(BEATCHART) == 12);

namespace BeatChartFlag {
inline constexpr int16_t WidthBased = 0x0001;
} // namespace BeatChartFlag

namespace MapFlag {
inline constexpr int32_t Proportional = 1;
inline constexpr int32_t NoMargins = 2;
inline constexpr int32_t AllowNegative = 8;
} // namespace MapFlag

namespace PositioningMode {
inline constexpr int32_t Scaled600 = 0;
inline constexpr int32_t TimeProportional = 1;
inline constexpr int32_t BeatChart = 2;
inline constexpr int32_t OffsetProportional = 4;
inline constexpr int32_t Stored = 5;
inline constexpr int32_t OffsetBeatChart = 6;
} // namespace PositioningMode

struct BEATCHARTSTUFF {
    BEATCHART chart;
    int16_t fittedStart = 0, fittedEnd = 0;
    int16_t scratch[6] = {};
};

bool LoadBeatChartHeader(int16_t measure, BEATCHART& header);
bool SaveBeatChartHeader(int16_t measure, const BEATCHART& header);
bool LoadBeatChartColumn(int16_t measure, int16_t n, BEATCHART& column);
bool SaveBeatChartColumn(int16_t measure, int16_t n, const BEATCHART& column);
bool BeatChartExists(int16_t measure);
bool BeatChartExists(int16_t measure, int16_t n);
bool LoadBeatChartColumnByKey(const eOtherKey& key, BEATCHART& column);
bool SaveBeatChartColumnByKey(const eOtherKey& key, const BEATCHART& column);
bool DeleteBeatChartColumn(int16_t measure, int16_t n);
void DeleteBeatChartIncidents(int16_t measure);
bool BeatChartHeaderEqual(const BEATCHART& a, const BEATCHART& b);
bool BeatChartColumnEqual(const BEATCHART& a, const BEATCHART& b);
// Whole charts between measures, when measures are inserted, deleted or copied.
bool CopyBeatChart(int16_t from, int16_t to);
bool MoveBeatChart(int16_t from, int16_t to);

// A measure's chart read whole.
class LoadedBeatChart {
public:
    BEATCHART header{0, 0, 0, 0, BeatChartFlag::WidthBased};
    SCVLIST<BEATCHART> columns;
    bool found = false;

    bool Load(int16_t measure);
    bool operator==(const LoadedBeatChart& other) const;
};

void SelectBeatChartCache(int16_t measure);
void FlushBeatChartCache();
void DeleteBeatChart(int16_t measure);
int16_t GetBeatChartCacheMeasure();
int16_t GetBeatChartFittedWidth();
int CountBeatChartIncidents(int16_t measure);
const BEATCHARTSTUFF* GetBeatChartColumns(int16_t measure);
bool GetBeatChartHeader(int16_t measure, BEATCHART& header);
void SetBeatChartHeader(int16_t measure, const BEATCHART& header);
int FindBeatChartColumn(int16_t measure, int32_t position, BEATCHART* column = nullptr);
void FitBeatChart(int16_t measure, int32_t width);
// The narrowest width at which every column has at least its natural or its minimum width.
int16_t CalcBeatChartMinWidth(int16_t measure);
int StoreBeatChartCache(int16_t measure);

int16_t BuildBeatChartFromTimeSig(int16_t measure, int16_t width, const TimeSig& ts);
int16_t MoveBeatChartColumn(int16_t measure, int32_t position, int16_t deltaStart, int16_t deltaEnd, bool keepWidth);
// Inserts a column after those at its position (the stored chart; the cache is stored first).
bool InsertBeatChartColumn(int16_t measure, const BEATCHART& column);
// Removes column n (n >= 2); the column before takes its end.
bool RemoveBeatChartColumn(int16_t measure, int16_t n);
// The positions fitted to width become the cached chart's own, made for duration; the caller stores the cache.
void BakeBeatChartWidth(int16_t measure, int32_t width, int32_t duration);

// The offset of an elapsed position from the start of the music area of width (flag NoMargins: the caller's
// width already excludes the margins).
int32_t MapMDURToChartX(int16_t measure, int32_t position, int32_t mode, int32_t width, int32_t duration,
                        int32_t leftMargin, int32_t flags);
// The elapsed position at an offset: the inverse of MapMDURToChartX (an offset left of a first column at 0 gives
// the negative distance).
int32_t MapXToChartMDUR(int32_t width, int32_t x, int16_t measure, int32_t flags, int32_t mode, int32_t duration,
                        int32_t leftMargin, int32_t rightMargin);
int RoundScaled(double value, double factor);
// The offset of a position in a measure's music area: through its beat chart, else in proportion to time from
// the measure's first music position.
int32_t MeasureOffsetOfPosition(int16_t measure, int32_t position, int32_t musicWidth);
