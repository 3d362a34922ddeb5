/*
 * Measures how far each entry's drawing reaches on either side of its position and turns that into
 * least positions and a least width for the measure. RunCollisionPass drives the work: it collects
 * the columns of each staff inside a MeasuringSession, then aligns them across layers and staves,
 * then derives the full width. The columns travel in one ColInfoList whose order by staff, layer
 * and voice must be kept, because neighbours are found by scanning forward. Results go into the
 * stored beat chart through ChartCopy. Alignment must precede the full width, which adds the first
 * chart column's minimum start that alignment may have raised.
 */
#include "Mensor/Graf/Drvr/ColumnPass.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/ClefDefs.h"
#include "Mensor/Graf/Drvr/ClefDraw.h"
#include "Mensor/Graf/Drvr/LayerGrafs.h"
#include "Mensor/Graf/Drvr/MusicGlyphs.h"
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/GState.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// Four device units per MVPU: device rounding stays well below what columns are counted in.
constexpr int kMeasuringDpi = 4 * MvpuPerInch;
// An entry that spacing passes over (second flag word).
constexpr uint16_t kNotSpacedEntry = 0x0800;
// The clef-list display bits: 0x8 always makes room, 0x2 never.
constexpr uint16_t kClefDisplayBits = CLEFENUM::kHidden | CLEFENUM::kForced;

// Saturates instead of wrapping, since the column fields are 16 bits wide: 40000 becomes 32767,
// not a negative position.
int16_t Clip16(int32_t v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Drawn extents are in 1/64 MVPU; columns in whole MVPU.
int32_t ExtentToMvpu(int32_t hiRes) {
    // Rounds to the nearest unit with halves away from zero. Negative values are negated first
    // because integer division truncates towards zero: 96 gives 2 and -96 gives -2.
    return hiRes >= 0 ? (hiRes + HiResPerMvpu / 2) / HiResPerMvpu : -((-hiRes + HiResPerMvpu / 2) / HiResPerMvpu);
}

// One of the entry's notes carries the flag (tied to the next entry, tied from the one before).
bool EntryHasNoteFlag(const TENTRY& e, uint32_t flag) {
    for (int n = 0; n < e.NoteCount(); ++n)
        if (e.notes[n].flags & flag)
            return true;
    return false;
}

// The columns of one layer and voice from its drawn entries.
void BuildLayerColumns(const MusicSpacingOptions& o, LAYERGRAFS& layers, int16_t staff, int16_t layer, int voice,
                       ColInfoList& columns, int32_t chartWidth, int* voice2Count) {
    // Packs the columns from left to right: each one stands where its left reach just meets the
    // right edge of the one before. With reaches -10 and 30 the first column stands at 10 and its
    // edge is 40; a next left reach of -6 puts that column at 46.
    const TGRAF& graph = layers.Current();
    int32_t rightEdge = 0, filled = 0;
    bool any = false;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = *graph.GetEntry(i);
        if (!e.IsValid())
            break;
        // The pass for the first voice also counts the second-voice entries it skips, which tells
        // the caller whether a second pass is needed.
        if ((e.IsVoice2() ? 1 : 0) != voice) {
            if (voice == 0 && voice2Count)
                ++*voice2Count;
            continue;
        }
        // Hidden entries are dropped in the second voice only; in the first voice they still get a
        // column.
        if ((e.xef & kNotSpacedEntry) || (voice == 1 && (e.ef & EntryFlag::Hidden)))
            continue;
        COLINFO c;
        c.staff = staff;
        c.layer = layer;
        c.entryIndex = static_cast<int16_t>(i);
        c.entryNumber = e.entnum;
        c.voice = static_cast<uint8_t>(voice);
        c.rest = e.IsRest() ? 1 : 0;
        c.position = e.elldur;
        c.duration = e.actdur;
        c.x = e.xpos;
        c.noteCount = static_cast<int16_t>(e.IsNote() ? e.NoteCount() : 0);
        // The distance is never below the general minimum. A grace note takes the grace distance
        // even when it is tied onward, as the tie is tested only for other entries.
        int32_t distance = o.minimumDistance;
        if (e.IsGrace())
            distance = std::max(distance, o.graceDistance);
        else if (EntryHasNoteFlag(e, NoteFlag::TiedNext))
            distance = std::max(distance, o.tiedDistance);
        c.distance = Clip16(distance);
        const RECT& drawn = layers.Graphics(i).bounds;
        // An entry that drew nothing still keeps its distance to the right, so the next column
        // does not land on it.
        if (IsEmptyIntRect(drawn)) {
            c.leftReach = 0;
            c.rightReach = c.distance;
        } else {
            // The bounds are measured from the measure's origin, so the entry's position is taken
            // off. With xpos 100, a left edge of 6080 (95 units) gives -5, and a right edge of
            // 7680 (120 units) gives 20 plus the distance. The limits at 0 keep the entry's own
            // position inside its reach.
            c.leftReach = Clip16(std::min(0, ExtentToMvpu(drawn.left) - e.xpos));
            c.rightReach = Clip16(std::max(0, ExtentToMvpu(drawn.right) - e.xpos) + distance);
        }
        // A note tied in from the measure before needs room for its tie before it, at a system start too.
        if (!any && EntryHasNoteFlag(e, NoteFlag::TiedPrevious))
            c.leftReach = Clip16(c.leftReach - o.tiedDistance);
        c.columnX = Clip16(rightEdge - c.leftReach);
        rightEdge = c.columnX + c.rightReach;
        filled = std::max(filled, e.elldur + e.actdur);
        any = true;
        columns.Append(c);
    }
    // A voice without columns gets no end marker either, so it has no influence on alignment.
    if (!any)
        return;
    // The end marker stands for the point where the voice's last entry has run out. It starts out
    // constrained, which gives the later spreading of free space a fixed point on the right.
    COLINFO end;
    end.staff = staff;
    end.layer = layer;
    end.entryIndex = -1;
    end.entryNumber = -1;
    end.voice = static_cast<uint8_t>(voice);
    end.endMarker = end.constrained = 1;
    end.position = filled;
    end.x = Clip16(chartWidth);
    end.columnX = Clip16(rightEdge);
    columns.Append(end);
}

// Shifts column k and the later columns of its layer and voice, up to and including the end marker.
void ShiftLayerFrom(ColInfoList& columns, int k, int32_t by) {
    // Moving the rest of the voice along keeps the gaps between its later columns as they were.
    const COLINFO first = columns[k];
    for (int j = k; j < columns.GetSize(); ++j) {
        COLINFO& c = columns[j];
        if (c.staff != first.staff || c.layer != first.layer || c.voice != first.voice)
            continue;
        c.columnX = Clip16(c.columnX + by);
        // The end marker is appended last for its voice, so no later column can match.
        if (c.endMarker)
            break;
    }
}

// The index of the next column of the same layer and voice; -1 after an end marker.
int NextInLayer(const ColInfoList& columns, int k) {
    const COLINFO& c = columns[k];
    if (c.endMarker)
        return -1;
    for (int j = k + 1; j < columns.GetSize(); ++j)
        if (columns[j].staff == c.staff && columns[j].layer == c.layer && columns[j].voice == c.voice)
            return j;
    return -1;
}

// An editable copy of a measure's chart: load it, change it in memory, then save the whole.
// Changes are lost without Save, and a copy loaded earlier does not see what another one saved.
struct ChartCopy {
    BEATCHART header;
    std::vector<BEATCHART> columns;
    bool Load(int16_t measure) {
        if (!LoadBeatChartHeader(measure, header))
            return false;
        const int n = CountBeatChartIncidents(measure);
        // The count includes the header, so a count of 5 gives four columns, and element 0 of the
        // vector is chart column 1. Save adds the 1 back.
        columns.assign(static_cast<size_t>(std::max(n - 1, 0)), BEATCHART());
        for (int i = 1; i < n; ++i)
            LoadBeatChartColumn(measure, static_cast<int16_t>(i), columns[static_cast<size_t>(i - 1)]);
        return true;
    }
    void Save(int16_t measure) const {
        SaveBeatChartHeader(measure, header);
        for (size_t i = 0; i < columns.size(); ++i)
            SaveBeatChartColumn(measure, static_cast<int16_t>(i + 1), columns[i]);
        FlushBeatChartCache();
    }
    // Matches the exact position only and gives null when the chart has no column there. The
    // pointer leads into the vector, so it must not be kept across another Load.
    BEATCHART* At(int32_t position) {
        for (BEATCHART& c : columns)
            if (c.position == position)
                return &c;
        return nullptr;
    }
};

// A clef that needs room: its position, width and, for a mid-measure clef, where it is stored.
struct MIDCLEFDATA {
    int16_t listId = 0;
    int16_t incident = -1;
    CLEFENUM clef;
    // True for a clef out of the clef list: it is measured at the clef change size, and its new
    // position and offset are written back.
    bool stored = false;
};

// Takes the return value of the clef drawing as the width. In the collision pass this runs inside
// the MeasuringSession, with the bounds-only switch on.
int32_t ClefWidth(int16_t clef, int32_t percent) {
    return DrawClef(clef, 0, 0, 0, -1, 0, 0, percent, false, nullptr, nullptr, 0);
}

// Entries are drawn into bounds recorders only, at 100 percent, on a fine bitmap of the session's own when nothing
// is being drawn; the drawing state is put back at the end.
class MeasuringSession {
public:
    MeasuringSession() {
        GState& g = GetGState();
        if (!g.current)
            g.SetOutputType(OutputType::Screen);
        // When a drawing is already under way the session uses it and only pushes the state; the
        // bitmap is made only for an idle output.
        if (g.current && !g.current->IsDrawing()) {
            device = GdiDC::CreateBitmap(1, 1, kMeasuringDpi, kMeasuringDpi);
            began = device && g.BeginDrawingOn(device.get(), 100, OutputType::Screen, 0);
        }
        g.PushState();
        g.SetUniformScale(100, true, false);
        g.SetFontScale(100, true);
        savedBoundsOnly = g.boundsOnly;
        g.boundsOnly = true;
    }
    // Undoes the constructor in reverse order. The body runs before the members are destroyed, so
    // the bitmap still exists when the drawing on it ends.
    ~MeasuringSession() {
        GState& g = GetGState();
        g.boundsOnly = savedBoundsOnly;
        g.PopState();
        if (began)
            g.EndDrawing();
    }
    // A copy would pop the state and end the drawing a second time.
    MeasuringSession(const MeasuringSession&) = delete;
    MeasuringSession& operator=(const MeasuringSession&) = delete;

private:
    std::unique_ptr<GdiDC> device;
    bool began = false;
    bool savedBoundsOnly = false;
};

} // namespace

void CollectStaffColumns(const MusicSpacingOptions& o, int16_t staff, int16_t measure, ColInfoList& columns,
                         int32_t chartWidth) {
    // The list already holds the columns of earlier staves; this mark limits the clef step to the
    // columns added here.
    const int first = columns.GetSize();
    StaffMeasureContext ctx = StaffMeasureContextAt(nullptr, staff, measure, 0, 0, chartWidth);
    LAYERGRAFS layers;
    for (int16_t layer = 0; layer < LAYERGRAFS::kLayers; ++layer) {
        ctx.layer = layer;
        if (!layers.LoadLayer(ctx))
            continue;
        // Drawn for its extents only: each entry's drawn rectangle is kept beside the frame.
        layers.DrawEntries(ctx);
        // Staves share the measure's time signature: their positions are the measure's.
        int voice2 = 0;
        BuildLayerColumns(o, layers, staff, layer, 0, columns, chartWidth, &voice2);
        if (voice2 > 0)
            BuildLayerColumns(o, layers, staff, layer, 1, columns, chartWidth, nullptr);
    }
    if ((o.flags & SpacingFlag::AvoidClefs) && columns.GetSize() > first)
        MakeRoomForClefs(staff, measure, columns, first, columns.GetSize() - 1, o.minimumDistance, 100);
}

// Gathers the clefs first (measure start, clef list, start of the next measure), then makes room
// for them one by one. Each clef therefore sees the reaches and positions left by those before it.
void MakeRoomForClefs(int16_t staff, int16_t measure, ColInfoList& columns, int first, int last,
                      int32_t minimumDistance, int16_t percent) {
    std::vector<MIDCLEFDATA> clefs;
    const int16_t startClef = GetClefAtPoint(staff, measure);
    GFHOLD holder;
    const bool hasHolder = holder.Load(staff, measure);
    // The starting clef needs room only if it differs from the one the previous measure ended
    // with, or if it is forced. The first measure never reserves any here.
    if (measure > 1 && (GetClefAtMeasureEnd(staff, static_cast<int16_t>(measure - 1)) != startClef ||
                        (hasHolder && holder.IsClefForced()))) {
        MIDCLEFDATA d;
        d.clef.clef = startClef;
        clefs.push_back(d);
    }
    if (hasHolder && holder.HasClefList()) {
        CLEFLIST list(holder.data.clef);
        for (int n = 0; n < list.GetSize(); ++n) {
            // With only the hidden bit an entry is skipped, and with only the forced bit it
            // counts. With neither or both, the first entry of the list is skipped and later ones
            // count.
            const uint16_t bits = list[n].flags & kClefDisplayBits;
            if (bits == CLEFENUM::kHidden || (bits != CLEFENUM::kForced && n == 0))
                continue;
            MIDCLEFDATA d;
            d.listId = holder.data.clef;
            d.incident = static_cast<int16_t>(n);
            d.clef = list[n];
            d.stored = true;
            clefs.push_back(d);
        }
    }
    if (MSPEC::MeasureExists(measure + 1)) {
        const int16_t next = GetClefAtPoint(staff, static_cast<int16_t>(measure + 1));
        GFHOLD nextHolder;
        if (next != GetClefAtMeasureEnd(staff, measure) ||
            (nextHolder.Load(staff, static_cast<int16_t>(measure + 1)) && nextHolder.IsClefForced())) {
            MIDCLEFDATA d;
            d.clef.clef = next;
            // The largest position stands for the end of the measure; the search below lets end
            // markers match it although their own positions are smaller.
            d.clef.clefMdur = INT16_MAX;
            clefs.push_back(d);
        }
    }
    for (MIDCLEFDATA& d : clefs) {
        // The column with the smallest position not before the clef's (ties: the smaller left reach).
        int best = -1;
        // A clef at 1500 with columns at 1024, 2048 and 3072 picks 2048, the first place where it
        // can stand before an entry.
        for (int k = first; k <= last; ++k) {
            const COLINFO& c = columns[k];
            if (c.position < d.clef.clefMdur && !(d.clef.clefMdur == INT16_MAX && c.endMarker))
                continue;
            if (best < 0 || c.position < columns[best].position ||
                (c.position == columns[best].position && c.leftReach < columns[best].leftReach))
                best = k;
        }
        if (best < 0)
            continue;
        const int32_t clefSize = d.stored ? GetClefChangePercent() : 100;
        const int32_t width = ClefWidth(d.clef.clef, clefSize);
        // Leaves the minimum distance on both sides of the clef: width 60 and distance 12 at 100
        // percent give 84.
        const int32_t room = MulDivRoundInt(width + 2 * minimumDistance, percent, 100);
        const int32_t position = columns[best].position;
        // Kept before the loop widens the reach, because the clef's offset is counted from the
        // entry's own drawing.
        const int16_t reachBefore = columns[best].leftReach;
        // Columns at this position in other layers of the staff get the same room. Reach and
        // column move by equal amounts in opposite directions: column 200 with reach -5 and room
        // 84 becomes 284 and -89, so the left edge stays at 195 and the entry moves right.
        for (int k = first; k <= last; ++k)
            if (columns[k].position == position) {
                columns[k].leftReach = Clip16(columns[k].leftReach - room);
                ShiftLayerFrom(columns, k, room);
            }
        if (d.stored) {
            // The stored clef takes the position of the chosen column. Its offset leaves one
            // distance before the entry: reach -5, distance 12 and width 60 give -77, so the clef
            // ends at -17. This changes the document's clef list, not just the columns.
            d.clef.clefMdur = static_cast<int16_t>(std::min<int32_t>(position, INT16_MAX));
            d.clef.offset = Clip16(reachBefore - minimumDistance - width);
            SaveOtherInci(OtherTag::ClefList, static_cast<uint16_t>(d.listId), d.incident, &d.clef);
        }
    }
}

// Works in four steps: bring columns of equal position onto one line, mark the groups with no
// slack before the measure's end, spread the slack among the others, and write the result to the
// chart. Columns only ever move right.
void AlignColumnsForNoteSpacing(ColInfoList& columns) {
    const int n = columns.GetSize();
    if (n == 0)
        return;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    // Indices are sorted, not the columns, because ShiftLayerFrom and NextInLayer rely on the
    // list's own order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return columns[a].position < columns[b].position; });
    // Groups of equal position, in ascending order.
    std::vector<std::pair<size_t, size_t>> groups;
    // Each group is a half-open range of the sorted indices: positions 0, 0 and 1024 give [0, 2)
    // and [2, 3).
    for (size_t s = 0; s < order.size();) {
        size_t e = s;
        while (e < order.size() && columns[order[e]].position == columns[order[s]].position)
            ++e;
        groups.emplace_back(s, e);
        s = e;
    }
    // The running maximum also keeps a group from standing left of an earlier one. If two layers
    // have 90 and 120 at the same position, the first moves by 30 and takes its later columns
    // along.
    int32_t running = INT32_MIN;
    for (auto [s, e] : groups) {
        for (size_t k = s; k < e; ++k)
            running = std::max<int32_t>(running, columns[order[k]].columnX);
        for (size_t k = s; k < e; ++k) {
            const int i = order[k];
            if (columns[i].columnX < running)
                ShiftLayerFrom(columns, i, running - columns[i].columnX);
        }
    }
    BEATCHART header;
    LoadBeatChartHeader(columns.measure, header);
    const int32_t chartDuration = header.position;
    // The free space between a column's right reach and the next one's left reach. Column 50
    // reaching 30 right, followed by column 100 reaching 8 left, leaves 12. INT32_MAX means there
    // is no next column.
    auto gapToNext = [&](int i, bool* nextConstrained) {
        const int j = NextInLayer(columns, i);
        if (j < 0) {
            *nextConstrained = false;
            return INT32_MAX;
        }
        *nextConstrained = columns[j].constrained != 0;
        return columns[j].columnX + columns[j].leftReach - (columns[i].columnX + columns[i].rightReach);
    };
    // Goes from right to left because a group is held when it touches a constrained column after
    // it; the mark thus passes leftwards from the end markers.
    for (size_t g = groups.size(); g-- > 0;) {
        auto [s, e] = groups[g];
        if (columns[order[s]].position >= chartDuration)
            continue;
        bool hasEntry = false, held = false;
        for (size_t k = s; k < e; ++k) {
            const int i = order[k];
            if (columns[i].endMarker)
                continue;
            hasEntry = true;
            bool nextConstrained = false;
            if (gapToNext(i, &nextConstrained) < 1 && nextConstrained)
                held = true;
        }
        if (!hasEntry)
            continue;
        for (size_t k = s; k < e; ++k)
            columns[order[k]].constrained = held ? 1 : 0;
    }
    // Also from right to left, so that a group's gap already reflects the move of the group after
    // it.
    for (size_t g = groups.size(); g-- > 0;) {
        auto [s, e] = groups[g];
        const int lead = order[s];
        if (columns[lead].constrained)
            continue;
        int32_t room = 0;
        for (size_t k = s; k < e; ++k) {
            bool nextConstrained = false;
            const int32_t gap = gapToNext(order[k], &nextConstrained);
            if (gap != INT32_MAX)
                room = std::max(room, gap);
        }
        if (room <= 0)
            continue;
        // Looks for the nearest constrained column on each side. Without both there is nothing to
        // interpolate between, and the group stays where it is.
        int before = -1, after = -1;
        for (size_t h = g; h-- > 0 && before < 0;)
            for (size_t k = groups[h].first; k < groups[h].second; ++k)
                if (columns[order[k]].constrained) {
                    before = order[k];
                    break;
                }
        for (size_t h = g + 1; h < groups.size() && after < 0; ++h)
            for (size_t k = groups[h].first; k < groups[h].second; ++k)
                if (columns[order[k]].constrained) {
                    after = order[k];
                    break;
                }
        if (before < 0 || after < 0)
            continue;
        const COLINFO& P = columns[before];
        const COLINFO& L = columns[after];
        // Places the group in proportion to its position: between column 10 at position 0 and
        // column 410 at 4096, position 1024 gives 110. The next step caps this at the free room,
        // so from column 60 with room 30 it becomes 90.
        int32_t target = L.position == P.position
                             ? P.columnX + (L.columnX - P.columnX)
                             : P.columnX + MulDivRoundInt(L.columnX - P.columnX, columns[lead].position - P.position,
                                                          L.position - P.position);
        target = std::min(target, columns[lead].columnX + room);
        for (size_t k = s; k < e; ++k) {
            COLINFO& c = columns[order[k]];
            c.columnX = Clip16(std::max<int32_t>(c.columnX, target));
        }
    }
    ChartCopy chart;
    if (!chart.Load(columns.measure))
        return;
    // The rightmost column of a group is its least start. Chart values are only raised, and
    // positions without a chart column are passed over. The header's end takes the overall
    // maximum, end markers included, which makes it the least width.
    for (auto [s, e] : groups) {
        int32_t x = INT32_MIN;
        for (size_t k = s; k < e; ++k)
            x = std::max<int32_t>(x, columns[order[k]].columnX);
        const int32_t position = columns[order[s]].position;
        if (position < chartDuration) {
            if (BEATCHART* c = chart.At(position))
                c->minStart = Clip16(std::max<int32_t>(c->minStart, x));
        }
        chart.header.end = Clip16(std::max<int32_t>(chart.header.end, x));
    }
    chart.Save(columns.measure);
}

// Finds the neighbouring entries that overlap most, or have the least space, at their placed
// positions, and computes the chart width at which that pair would just touch.
void SetFullWidthFromColumns(const ColInfoList& columns) {
    int32_t worst = INT32_MIN, needed = 0;
    bool found = false;
    ChartCopy chart;
    if (!chart.Load(columns.measure) || chart.columns.empty())
        return;
    for (int i = 0; i < columns.GetSize(); ++i) {
        const int j = NextInLayer(columns, i);
        // The last entry of a voice has only the end marker after it and is not a pair.
        if (j < 0 || columns[j].endMarker)
            continue;
        const COLINFO& a = columns[i];
        const COLINFO& b = columns[j];
        const int32_t overlap = a.x + a.rightReach - b.leftReach - b.x;
        if (found && overlap <= worst)
            continue;
        found = true;
        worst = overlap;
        needed = a.rightReach - b.leftReach;
        // The distance of a pair grows in proportion to the width. In a chart 1000 wide, entries
        // 50 apart that need 70 ask for 70 * 1000 / 50 = 1400. Entries at the same x cannot be
        // scaled apart, so their need is taken as it is.
        if (b.x != a.x)
            needed = MulDivRoundInt(needed, chart.header.start, b.x - a.x);
    }
    if (!found)
        return;
    chart.header.minStart = Clip16(needed + chart.columns.front().minStart);
    chart.Save(columns.measure);
}

// Returns false without touching the measure record when there are no staves or no chart.
bool RunCollisionPass(const MusicSpacingOptions& o, int16_t measure, MSPEC& spec, const SCVLIST<short>& staves,
                      bool noteSpacing) {
    (void)noteSpacing; // only note spacing is built; beat spacing would align its beats instead
    BEATCHART header;
    if (staves.GetSize() == 0 || !LoadBeatChartHeader(measure, header))
        return false;
    ColInfoList columns;
    // Must be set before the later steps, which load and save the chart of the list's measure.
    columns.measure = measure;
    columns.minimumDistance = o.minimumDistance;
    {
        MeasuringSession session;
        for (int s = 0; s < staves.GetSize(); ++s)
            CollectStaffColumns(o, staves[s], measure, columns, header.start);
    }
    if (columns.GetSize() > 0) {
        AlignColumnsForNoteSpacing(columns);
        SetFullWidthFromColumns(columns);
    }
    StoreBeatChartCache(measure);
    ChartCopy chart;
    // Read afresh, because the steps above saved copies of their own and the header loaded at the
    // start is out of date.
    if (!chart.Load(measure))
        return false;
    const int32_t front = GetMeasureFrontSpace(spec), back = GetMeasureBackSpace(spec);
    // Compares widths without the space in front and behind. A record width of 600 with 40 in
    // front and 20 behind leaves 540; a least width of 580 raises the record to 640.
    int32_t width = spec.measpace - front - back;
    width = std::max<int32_t>(width, chart.header.end);
    if (!chart.columns.empty())
        width = std::max<int32_t>(width, chart.columns.front().minStart + chart.header.start);
    spec.measpace = Clip16(front + back + width);
    return true;
}
