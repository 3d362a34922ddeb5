#include "FrameTupletGrid.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Play/Quantise.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

namespace {

// A tuplet of the grid: a beat of steps written as fewer (or more) steps of the notated value.
struct GridTuplet {
    int32_t start = 0;
    int32_t end = 0;
    int steps = 0;
    int written = 0;
    int32_t stepLength = 0;
};

bool IsGridTuplet(const FQ_BEATS& beat) {
    return beat.length != INT_MAX && beat.subdivision >= 2 && beat.subdivision != kFreeBeat &&
           beat.writtenSubdivision != 0 && beat.subdivision != beat.writtenSubdivision && beat.stepLength > 0;
}

std::vector<GridTuplet> TupletsOfGrid() {
    std::vector<GridTuplet> held;
    const FQ_BEATS* map = BeatMap();
    for (int b = 0; b + 1 < kBeatMapSize && map[b].start != kNoTime && map[b + 1].start != kNoTime; ++b)
        if (IsGridTuplet(map[b]))
            held.push_back(
                {map[b].start, map[b + 1].start, map[b].subdivision, map[b].writtenSubdivision, map[b].stepLength});
    return held;
}

std::vector<FQ_CHOP> PointsOfGrid() {
    std::vector<FQ_CHOP> points;
    const FQ_CHOP* chops = ChopGrid();
    for (int c = 0; c < kChopSize && chops[c].boundary != kNoTime; ++c)
        points.push_back(chops[c]);
    return points;
}

// The tuplet as a beat of the grid, with a grid point where each entry of its voice starts; false for a tuplet the
// grid cannot hold.
bool GridTupletOf(const TGRAF& graph, const TupletRec& rec, GridTuplet& out, std::vector<FQ_CHOP>& points) {
    const TENTRY* first = graph.GetEntry(rec.stoff);
    const TupletDef& def = rec.tpDef;
    const int32_t reference = def.ReferenceLength(), symbolic = def.SymbolicLength();
    if (!first || reference <= 0 || symbolic <= 0 || def.tupSymDur <= 0)
        return false;
    // The step is the finest written value inside, so that every entry of the tuplet starts on a step.
    int32_t step = def.tupSymDur;
    const bool voice2 = first->IsVoice2();
    for (int i = rec.stoff; i <= rec.enoff; ++i)
        if (const TENTRY* e = graph.GetEntry(i); e && e->IsValid() && !e->IsGrace() && e->IsVoice2() == voice2)
            step = std::gcd(step, int32_t{e->dura});
    if (step <= 0 || symbolic % step != 0 || reference % step != 0)
        return false;
    out = {first->elldur, first->elldur + reference, static_cast<int>(symbolic / step),
           static_cast<int>(reference / step), step};
    if (out.steps == out.written || out.steps >= kFreeBeat || out.written >= kFreeBeat)
        return false;
    for (int i = rec.stoff; i <= rec.enoff; ++i) {
        const TENTRY* e = graph.GetEntry(i);
        if (!e || !e->IsValid() || e->IsGrace() || e->IsVoice2() != voice2 || e->elldur < out.start ||
            e->elldur >= out.end)
            continue;
        const int64_t k = (int64_t(e->elldur - out.start) * out.steps + reference / 2) / reference;
        points.push_back({e->elldur, e->elldur, static_cast<int16_t>(k)});
    }
    return true;
}

// The beat map of the tuplets, plain beats between them up to the measure's end, and the grid points.
bool WriteGrid(std::vector<GridTuplet> tuplets, std::vector<FQ_CHOP> points, int32_t measureDuration) {
    std::sort(tuplets.begin(), tuplets.end(),
              [](const GridTuplet& a, const GridTuplet& b) { return a.start < b.start; });
    std::vector<FQ_BEATS> rows;
    int32_t at = 0;
    auto plain = [&](int32_t to) {
        if (to > at)
            rows.push_back({at, to - at, 1, 1, 0});
        at = std::max(at, to);
    };
    for (const GridTuplet& t : tuplets) {
        plain(t.start);
        rows.push_back({t.start, t.end - t.start, static_cast<uint8_t>(t.steps), static_cast<uint8_t>(t.written),
                        static_cast<int16_t>(t.stepLength)});
        at = t.end;
    }
    plain(measureDuration);
    // The closing row and the end marker follow the rows.
    if (rows.size() + 2 > size_t(kBeatMapSize))
        return false;
    std::sort(points.begin(), points.end(), [](const FQ_CHOP& a, const FQ_CHOP& b) { return a.position < b.position; });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const FQ_CHOP& a, const FQ_CHOP& b) { return a.position == b.position; }),
                 points.end());
    if (points.size() + 1 > size_t(kChopSize))
        points.resize(kChopSize - 1);
    InitQuantiseMaps();
    FQ_BEATS* map = BeatMap();
    std::copy(rows.begin(), rows.end(), map);
    map[rows.size()] = {at, INT_MAX, 0, 0, 0};
    map[rows.size() + 1].start = kNoTime;
    FQ_CHOP* chops = ChopGrid();
    std::copy(points.begin(), points.end(), chops);
    chops[points.size()].boundary = chops[points.size()].position = kNoTime;
    return true;
}

} // namespace

bool CheckFrameTuplets(const TGRAF& graph, bool needed, int32_t measureDuration) {
    std::vector<GridTuplet> tuplets;
    std::vector<FQ_CHOP> points;
    if (!needed)
        ResetQuantiseMaps();
    else if (BeatMapInUse()) {
        tuplets = TupletsOfGrid();
        points = PointsOfGrid();
    }
    bool added = false;
    for (int i = 0; i < graph.GetTupletCount(); ++i) {
        TupletRec rec;
        GridTuplet t;
        std::vector<FQ_CHOP> own;
        if (!graph.GetTuplet(i, rec) || !GridTupletOf(graph, rec, t, own) || t.start < 0 || t.end > measureDuration)
            continue;
        // An inner tuplet, or one that meets a tuplet already held, keeps to the outer one's steps.
        const bool meets = std::any_of(tuplets.begin(), tuplets.end(), [&](const GridTuplet& held) {
            return t.start < held.end && held.start < t.end;
        });
        if (meets)
            continue;
        tuplets.push_back(t);
        points.insert(points.end(), own.begin(), own.end());
        added = true;
    }
    if (added && !WriteGrid(tuplets, points, measureDuration))
        return needed;
    return needed || added;
}

void ResetTranscriptionState() {
    ResetQuantiseMaps();
}
