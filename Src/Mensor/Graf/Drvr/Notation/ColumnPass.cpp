#include "Mensor/Graf/Drvr/Notation/ColumnPass.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/RecordWords.h"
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
// Grace-note positioning that places grace notes before their main entry.
constexpr int16_t kPlaceGraceNotes = 2;
// The clef-list display bits: 0x8 always makes room, 0x2 never.
constexpr uint16_t kClefDisplayBits = CLEFENUM::kHidden | CLEFENUM::kForced;

// Drawn extents are in 1/64 MVPU; columns in whole MVPU.
int32_t ExtentToMvpu(int32_t hiRes) {
    return hiRes >= 0 ? (hiRes + HiResPerMvpu / 2) / HiResPerMvpu : -((-hiRes + HiResPerMvpu / 2) / HiResPerMvpu);
}

// One of the entry's notes carries the flag (tied to the next entry, tied from the one before).
bool EntryHasNoteFlag(const TENTRY& e, uint32_t flag) {
    for (int n = 0; n < e.NoteCount(); ++n)
        if (e.notes[n].flags & flag)
            return true;
    return false;
}

ChordSymbolMeasurer chordSymbolMeasurer = nullptr;

// A grace note of a run waiting for its main entry: where it was placed and how far it reaches.
struct EDPINFO {
    int32_t index = 0;
    int32_t x = 0;
    int32_t orgposi = 0;
    int32_t leftReach = 0;
    int32_t rightReach = 0;
};

// The drawn reach of an entry left and right of its x (no drawing: none).
void DrawnReach(const RECT& drawn, int32_t x, int32_t* left, int32_t* right) {
    if (IsEmptyIntRect(drawn)) {
        *left = *right = 0;
        return;
    }
    *left = std::min(0, ExtentToMvpu(drawn.left) - x);
    *right = std::max(0, ExtentToMvpu(drawn.right) - x);
}

// Places a run of grace notes before the reach of their main entry, each the grace spacing after the one before,
// and stores their new position adjustments.
void ReplaceGraceRun(TGRAF& graph, std::vector<EDPINFO>& run, int32_t mainX, int32_t mainLeftReach) {
    const int32_t spacing = GetDocOptions().GraceNoteSpacing;
    const int32_t count = static_cast<int32_t>(run.size());
    for (int32_t k = 0; k < count; ++k) {
        EDPINFO& g = run[static_cast<size_t>(k)];
        const int32_t target = mainX + mainLeftReach - spacing * (count - k);
        const int32_t moved = target - g.x;
        if (moved == 0)
            continue;
        TENTRY& e = *graph.GetEntry(g.index);
        e.orgposi = Clip16(e.orgposi + moved);
        e.xpos = Clip16(e.xpos + moved);
        g.x = target;
        g.orgposi = e.orgposi;
        ENTRYREC record;
        if (LoadEntry(e.entnum, record)) {
            record.wordB = e.orgposi;
            SaveEntry(record);
        }
    }
}

// The staff's chord symbols, each with the last column of the layer at or before its position.
void CollectLayerChords(int16_t staff, ColInfoList& columns, int firstColumn) {
    std::vector<int32_t> positions;
    const int count = CountChords(staff, columns.measure);
    for (int n = 0; n < count; ++n) {
        ChordAssign chord;
        if (chord.Load(staff, columns.measure, n))
            positions.push_back(std::max<int32_t>(chord.horzEdu, 0));
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const int32_t p : positions) {
        int owner = -1;
        for (int k = firstColumn; k < columns.GetSize() && !columns[k].endMarker; ++k)
            if (columns[k].position <= p)
                owner = k;
        if (owner < 0)
            continue;
        const RECT reach = chordSymbolMeasurer(staff, columns.measure, p);
        if (reach.left < reach.right)
            columns.chords.push_back(CHORDBOUNDRECT{static_cast<int16_t>(owner), p, reach.left, reach.right});
    }
    // The chord at the next measure's start, which the last chord of this one must clear across the barline; it
    // stands by the layer's end marker.
    const auto next = static_cast<int16_t>(columns.measure + 1);
    if (positions.empty() || columns.GetSize() == 0 || !columns[columns.GetSize() - 1].endMarker ||
        !MSPEC::MeasureExists(next))
        return;
    const int nextCount = CountChords(staff, next);
    for (int n = 0; n < nextCount; ++n) {
        ChordAssign chord;
        if (!chord.Load(staff, next, n) || chord.horzEdu > 0)
            continue;
        const RECT reach = chordSymbolMeasurer(staff, next, 0);
        if (reach.left < reach.right)
            columns.nextChords.push_back(
                CHORDBOUNDRECT{static_cast<int16_t>(columns.GetSize() - 1), 0, reach.left, reach.right});
        break;
    }
}

// The columns of one layer and voice from its drawn entries; grace notes join the column of the entry they lead to.
void BuildLayerColumns(const MusicSpacingOptions& o, LAYERGRAFS& layers, int16_t staff, int16_t layer, int voice,
                       ColInfoList& columns, int32_t chartWidth, int* voice2Count, int16_t percent,
                       const std::vector<LYRICBOUNDRECT>& lyrics) {
    TGRAF& graph = layers.Current();
    const int firstColumn = columns.GetSize();
    int32_t rightEdge = 0, filled = 0;
    bool any = false;
    std::vector<EDPINFO> graceRun;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& e = *graph.GetEntry(i);
        if (!e.IsValid())
            break;
        if ((e.IsVoice2() ? 1 : 0) != voice) {
            if (voice == 0 && voice2Count)
                ++*voice2Count;
            continue;
        }
        if ((e.xef & kNotSpacedEntry) || (voice == 1 && (e.ef & EntryFlag::Hidden)))
            continue;
        int32_t left = 0, right = 0;
        DrawnReach(layers.Graphics(i).bounds, e.xpos, &left, &right);
        if ((o.flags & SpacingFlag::AvoidChordSymbols) && chordSymbolMeasurer && !e.IsGrace()) {
            const RECT chord = chordSymbolMeasurer(staff, columns.measure, e.elldur);
            if (!IsEmptyIntRect(chord)) {
                left = std::min(left, ExtentToMvpu(chord.left));
                right = std::max(right, ExtentToMvpu(chord.right));
            }
        }
        if (e.IsGrace()) {
            const int32_t distance = std::max(o.minimumDistance, o.graceDistance);
            graceRun.push_back(EDPINFO{i, e.xpos, e.orgposi, left, right + distance});
            filled = std::max(filled, e.elldur + e.actdur);
            continue;
        }
        COLINFO c;
        c.staff = staff;
        c.layer = layer;
        c.entryIndex = static_cast<int16_t>(i);
        c.entryNumber = e.entnum;
        c.percent = percent;
        c.voice = static_cast<uint8_t>(voice);
        c.rest = e.IsRest() ? 1 : 0;
        c.position = e.elldur;
        c.duration = e.actdur;
        c.x = e.xpos;
        c.noteCount = static_cast<int16_t>(e.IsNote() ? e.NoteCount() : 0);
        int32_t distance = o.minimumDistance;
        if (EntryHasNoteFlag(e, NoteFlag::TiedNext))
            distance = std::max(distance, o.tiedDistance);
        c.distance = Clip16(distance);
        // An entry set aside by the layer step, or any adjusted entry when spacing incorporates manual positions:
        // its reaches from where it was placed.
        if (GetManualPositioning(o) == ManualPositioning::Incorporate ||
            std::find(columns.movedEntries.begin(), columns.movedEntries.end(), e.entnum) !=
                columns.movedEntries.end()) {
            c.x = Clip16(e.xpos - e.orgposi);
            left += e.orgposi;
            right += e.orgposi;
        }
        c.leftReach = Clip16(left);
        c.rightReach = Clip16(right + distance);
        // A note tied in from the measure before needs room for its tie before it, at a system start too.
        if (!any && EntryHasNoteFlag(e, NoteFlag::TiedPrevious))
            c.leftReach = Clip16(c.leftReach - o.tiedDistance);
        if (!graceRun.empty()) {
            if (o.gracePositioning == kPlaceGraceNotes)
                ReplaceGraceRun(graph, graceRun, e.xpos, c.leftReach);
            int32_t reach = c.leftReach;
            for (const EDPINFO& g : graceRun)
                reach = std::min(reach, g.x + g.leftReach - e.xpos);
            c.leftReach = Clip16(reach);
            graceRun.clear();
        }
        c.columnX = Clip16(rightEdge - c.leftReach);
        rightEdge = c.columnX + c.rightReach;
        filled = std::max(filled, e.elldur + e.actdur);
        any = true;
        for (LYRICBOUNDRECT r : lyrics)
            if (r.entryNumber == e.entnum) {
                r.column = static_cast<int16_t>(columns.GetSize());
                columns.lyrics.push_back(r);
            }
        columns.Append(c);
    }
    if (!any)
        return;
    COLINFO end;
    end.staff = staff;
    end.layer = layer;
    end.entryIndex = -1;
    end.entryNumber = -1;
    end.percent = percent;
    end.voice = static_cast<uint8_t>(voice);
    end.endMarker = end.constrained = 1;
    end.position = filled;
    end.x = Clip16(chartWidth);
    end.columnX = Clip16(rightEdge);
    // Grace notes after the last entry lead to the barline.
    int32_t trailing = 0;
    for (const EDPINFO& g : graceRun)
        trailing = std::min(trailing, g.x + g.leftReach - chartWidth);
    end.leftReach = Clip16(trailing);
    columns.Append(end);
    if (voice == 0 && chordSymbolMeasurer)
        CollectLayerChords(staff, columns, firstColumn);
}

// Shifts column k and the later columns of its layer and voice, up to and including the end marker.
void ShiftLayerFrom(ColInfoList& columns, int k, int32_t by) {
    const COLINFO first = columns[k];
    for (int j = k; j < columns.GetSize(); ++j) {
        COLINFO& c = columns[j];
        if (c.staff != first.staff || c.layer != first.layer || c.voice != first.voice)
            continue;
        c.columnX = Clip16(c.columnX + by);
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

struct ChartCopy {
    BEATCHART header;
    std::vector<BEATCHART> columns;
    bool Load(int16_t measure) {
        if (!LoadBeatChartHeader(measure, header))
            return false;
        const int n = CountBeatChartIncidents(measure);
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
    bool stored = false;
};

int32_t ClefWidth(int16_t clef, int32_t percent) {
    return DrawClef(clef, 0, 0, 0, -1, 0, 0, percent, false, nullptr, nullptr, 0);
}

} // namespace

void SetChordSymbolMeasurer(ChordSymbolMeasurer measurer) {
    chordSymbolMeasurer = measurer;
}

SpacingMeasuringSession::SpacingMeasuringSession(bool printerMetrics) {
    GState& g = GetGState();
    if (!g.current)
        g.SetOutputType(OutputType::Screen);
    if (g.current && !g.current->IsDrawing()) {
        if (printerMetrics) {
            began = g.BeginDrawing(100, OutputType::Printer, 0);
            if (!began)
                g.PopState();
        }
        if (!began) {
            device = GdiDC::CreateBitmap(1, 1, kMeasuringDpi, kMeasuringDpi);
            began = device && g.BeginDrawingOn(device.get(), 100, OutputType::Screen, 0);
            if (device && !began)
                g.PopState();
        }
    }
    outputType = g.outputType;
    g.PushState();
    g.SetUniformScale(100, true, false);
    g.SetFontScale(100, true);
    savedBoundsOnly = g.boundsOnly;
    g.boundsOnly = true;
}

SpacingMeasuringSession::~SpacingMeasuringSession() {
    GState& g = GetGState();
    g.boundsOnly = savedBoundsOnly;
    g.PopState();
    if (began)
        g.EndDrawing();
}

namespace {

LayerEntryHeads HeadsOf(const TENTRY& e, const EntryGraphics& g, int16_t layer) {
    LayerEntryHeads h;
    h.layer = layer;
    h.entryNumber = e.entnum;
    h.position = e.elldur;
    h.voice2 = e.IsVoice2();
    h.voice2Launch = e.IsVoice2Launch();
    h.dots = CountDurationDots(e.dura);
    h.orgposi = e.orgposi;
    h.noteCount = static_cast<int16_t>(std::min(g.noteCount, kMaxEntryNotes));
    h.left = INT32_MAX;
    h.right = INT32_MIN;
    for (int n = 0; n < h.noteCount; ++n) {
        const NoteheadMetrics& head = g.heads[n];
        h.steps[n] = head.step;
        h.glyphs[n] = head.glyph;
        h.noteIds[n] = static_cast<int16_t>(e.notes[n].GetNoteID());
        h.accidentals[n] = (e.notes[n].flags & NoteFlag::AccidentalShown) != 0;
        const int32_t at = (head.x - e.xpos) * HiResPerMvpu;
        h.left = std::min(h.left, at);
        h.right = std::max(h.right, at + head.width);
    }
    if (h.noteCount == 0)
        h.left = h.right = 0;
    return h;
}

// The layers of one staff and measure drawn and made into columns; the note entries' heads go to heads.
void BuildStaffColumns(const MusicSpacingOptions& o, int16_t staff, int16_t measure, ColInfoList& columns,
                       int32_t chartWidth, int16_t percent, std::vector<LayerEntryHeads>& heads) {
    StaffMeasureContext ctx = StaffMeasureContextAt(nullptr, staff, measure, 0, 0, chartWidth);
    LAYERGRAFS layers;
    std::vector<LYRICBOUNDRECT> lyrics;
    for (int16_t layer = 0; layer < LAYERGRAFS::kLayers; ++layer) {
        ctx.layer = layer;
        if (!layers.LoadLayer(ctx))
            continue;
        // Drawn for its extents only: each entry's drawn rectangle is kept beside the frame.
        layers.DrawEntries(ctx);
        const TGRAF& graph = layers.Current();
        if (o.flags & SpacingFlag::AvoidLyrics)
            MeasureLayerLyrics(graph, ctx, lyrics);
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            const TENTRY& e = *graph.GetEntry(i);
            if (!e.IsValid())
                break;
            if (e.IsNote() && !e.IsGrace() && !(e.ef & EntryFlag::Hidden))
                heads.push_back(HeadsOf(e, layers.Graphics(i), layer));
        }
        // Staves share the measure's time signature: their positions are the measure's.
        int voice2 = 0;
        BuildLayerColumns(o, layers, staff, layer, 0, columns, chartWidth, &voice2, percent, lyrics);
        if (voice2 > 0)
            BuildLayerColumns(o, layers, staff, layer, 1, columns, chartWidth, nullptr, percent, lyrics);
    }
}

// Whether two notes of the pair collide: a shared step by the unison mode, a second by the option.
bool NotesCollide(const MusicSpacingOptions& o, const LayerEntryHeads& a, int na, const LayerEntryHeads& b, int nb) {
    const int apart = std::abs(a.steps[na] - b.steps[nb]);
    if (apart == 0) {
        const int mode = GetUnisonMode(o);
        return mode == 2 || (mode == 1 && a.glyphs[na] != b.glyphs[nb]);
    }
    return apart == 1 && (o.flags & SpacingFlag::AvoidLayers);
}

// Sets the later entry (or, beside a dotted later one, the earlier) right of the other's noteheads.
bool ResolveEntryPair(const MusicSpacingOptions& o, const LayerEntryHeads& first, const LayerEntryHeads& second,
                      std::vector<int32_t>& moved) {
    bool counts = false, aSecond = false;
    for (int nb = 0; nb < second.noteCount; ++nb)
        for (int na = 0; na < first.noteCount; ++na)
            if (NotesCollide(o, first, na, second, nb)) {
                counts = true;
                aSecond = aSecond || first.steps[na] != second.steps[nb];
            }
    if (!counts)
        return false;
    const bool singles = first.noteCount == 1 && second.noteCount == 1;
    const bool moveFirst = singles && aSecond && first.dots > 0 && second.dots == 0;
    const LayerEntryHeads& stays = moveFirst ? second : first;
    const LayerEntryHeads& goes = moveFirst ? first : second;
    const int32_t offset = stays.orgposi + ExtentToMvpu(stays.right) - ExtentToMvpu(goes.left);
    moved.push_back(goes.entryNumber);
    ENTRYREC record;
    if (LoadEntry(goes.entryNumber, record) && record.wordB != offset) {
        record.wordB = Clip16(offset);
        SaveEntry(record);
    }
    // The moved entry's accidentals go back over the other entry's noteheads to stand left of them.
    const int16_t acciOffset = Clip16(-ExtentToMvpu(stays.right - stays.left));
    for (int n = 0; n < goes.noteCount; ++n)
        if (goes.accidentals[n] && ACCIALTER(goes.entryNumber, goes.noteIds[n]).horizPos != acciOffset)
            SetAccidentalOffset(goes.entryNumber, goes.noteIds[n], acciOffset);
    // Dots of the entry that stays would run into the moved noteheads: they stand right of them.
    if (!moveFirst && stays.dots > 0) {
        const int16_t dotOffset = Clip16(ExtentToMvpu(goes.right - goes.left));
        for (int n = 0; n < stays.noteCount; ++n) {
            DotOffset own;
            const int16_t inci = FindDotOffsetIndex(stays.entryNumber, stays.noteIds[n]);
            if (inci < 0 || !LoadEntryDetailInci(DetailTag::DotOffset, stays.entryNumber, inci, &own) ||
                own.x != dotOffset)
                SetDotOffset(stays.entryNumber, stays.noteIds[n], dotOffset);
        }
    }
    return true;
}

} // namespace

bool ResolveLayerCollisions(const MusicSpacingOptions& o, const std::vector<LayerEntryHeads>& entries,
                            std::vector<int32_t>& moved) {
    bool any = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const LayerEntryHeads& e = entries[i];
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const LayerEntryHeads& f = entries[j];
            if (f.position != e.position)
                continue;
            const bool voices = f.layer == e.layer && e.voice2Launch && f.voice2;
            if (f.layer > e.layer || voices)
                any = ResolveEntryPair(o, e, f, moved) || any;
        }
    }
    return any;
}

void CollectStaffColumns(const MusicSpacingOptions& o, int16_t staff, int16_t measure, ColInfoList& columns,
                         int32_t chartWidth) {
    const int first = columns.GetSize();
    const int16_t percent = GetMeasureStaffPercent(measure, staff);
    std::vector<LayerEntryHeads> heads;
    BuildStaffColumns(o, staff, measure, columns, chartWidth, percent, heads);
    if ((o.flags & SpacingFlag::AvoidLayers) || GetUnisonMode(o) != 0) {
        std::vector<int32_t> moved;
        if (ResolveLayerCollisions(o, heads, moved)) {
            // Laid out again with the moved entries where they now stand.
            columns.movedEntries.insert(columns.movedEntries.end(), moved.begin(), moved.end());
            columns.SetSize(first);
            std::erase_if(columns.lyrics, [&](const LYRICBOUNDRECT& r) { return r.column >= first; });
            heads.clear();
            BuildStaffColumns(o, staff, measure, columns, chartWidth, percent, heads);
        }
    }
    if ((o.flags & SpacingFlag::AvoidClefs) && columns.GetSize() > first)
        MakeRoomForClefs(staff, measure, columns, first, columns.GetSize() - 1, o.minimumDistance, percent);
}

void MakeRoomForClefs(int16_t staff, int16_t measure, ColInfoList& columns, int first, int last,
                      int32_t minimumDistance, int16_t percent) {
    std::vector<MIDCLEFDATA> clefs;
    const int16_t startClef = GetClefAtPoint(staff, measure);
    GFHOLD holder;
    const bool hasHolder = holder.Load(staff, measure);
    if (measure > 1 && (GetClefAtMeasureEnd(staff, static_cast<int16_t>(measure - 1)) != startClef ||
                        (hasHolder && holder.IsClefForced()))) {
        MIDCLEFDATA d;
        d.clef.clef = startClef;
        clefs.push_back(d);
    }
    if (hasHolder && holder.HasClefList()) {
        CLEFLIST list(holder.data.clef);
        for (int n = 0; n < list.GetSize(); ++n) {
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
            d.clef.clefMdur = INT16_MAX;
            clefs.push_back(d);
        }
    }
    for (MIDCLEFDATA& d : clefs) {
        // The column with the smallest position not before the clef's (ties: the smaller left reach).
        int best = -1;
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
        const int32_t room = MulDivRoundInt(width + 2 * minimumDistance, percent, 100);
        const int32_t position = columns[best].position;
        const int16_t reachBefore = columns[best].leftReach;
        for (int k = first; k <= last; ++k)
            if (columns[k].position == position) {
                columns[k].leftReach = Clip16(columns[k].leftReach - room);
                ShiftLayerFrom(columns, k, room);
            }
        if (d.stored) {
            d.clef.clefMdur = static_cast<int16_t>(std::min<int32_t>(position, INT16_MAX));
            d.clef.offset = Clip16(reachBefore - minimumDistance - width);
            SaveOtherInci(OtherTag::ClefList, static_cast<uint16_t>(d.listId), d.incident, &d.clef);
        }
    }
}

namespace {

// A column's position and index, for visiting the columns in order of position.
struct DURINFO {
    int32_t position = 0;
    int32_t index = 0;
};
bool CompareDurInfo(const DURINFO& a, const DURINFO& b) {
    return a.position < b.position;
}

bool SameGroup(const COLINFO& a, const COLINFO& b) {
    return a.staff == b.staff && a.layer == b.layer && a.voice == b.voice;
}

// A column's drawn left and right edges (without the distance after it).
int32_t LeftEdge(const COLINFO& c) {
    return c.columnX + c.leftReach;
}
int32_t RightEdge(const COLINFO& c) {
    return c.columnX + c.rightReach - c.distance;
}

int32_t ScaledToStaff(int32_t hiRes, int16_t percent) {
    return MulDivRoundInt(ExtentToMvpu(hiRes), percent > 0 ? percent : 100, 100);
}

// Where the room a syllable takes ends right of its column (MVPU): a hyphen after it up to the next syllable takes
// its own width and the least distance on both sides, so that it never touches the syllables it joins.
int32_t LyricRoomRight(const ColInfoList& columns, const LYRICBOUNDRECT& r, int16_t percent, bool withHyphen) {
    withHyphen = withHyphen && r.hyphen > 0;
    return ScaledToStaff(r.right + (withHyphen ? r.hyphen : 0), percent) +
           (withHyphen ? 2 * columns.minimumDistance : 0);
}

// Whether the syllable's hyphen stands before the next note: the next note of its group carries the next syllable of
// its line, or the group ends first (the next syllable is in a later measure).
bool HyphenBeforeNextNote(const ColInfoList& columns, int k, const LYRICBOUNDRECT& r) {
    for (int j = k + 1; j < columns.GetSize() && SameGroup(columns[j], columns[k]); ++j) {
        if (columns[j].endMarker)
            return true;
        if (columns[j].rest)
            continue;
        for (const LYRICBOUNDRECT& o : columns.lyrics)
            if (o.column == j && o.tag == r.tag && o.index == r.index)
                return true;
        return false;
    }
    return true;
}

// How far a syllable sticks out left (<= 0) and right (>= 0) of its column.
void MeasureLyricOverhang(const ColInfoList& columns, int k, const LYRICBOUNDRECT& r, int32_t* left, int32_t* right) {
    const COLINFO& c = columns[k];
    *left = std::min(0, ScaledToStaff(r.left, c.percent) - c.leftReach);
    *right = std::max(0, LyricRoomRight(columns, r, c.percent, HyphenBeforeNextNote(columns, k, r)) +
                             2 * columns.minimumDistance - c.rightReach);
}

// A syllable of the same line in an earlier column of the group that reaches into this one; -1 when none.
int FindOverlappingLyric(const ColInfoList& columns, int first, int k, const LYRICBOUNDRECT& r) {
    for (int j = k - 1; j >= first; --j)
        for (size_t n = 0; n < columns.lyrics.size(); ++n) {
            const LYRICBOUNDRECT& o = columns.lyrics[n];
            if (o.column == j && o.tag == r.tag && o.index == r.index)
                return static_cast<int>(n);
        }
    return -1;
}

// The free room left of column k: back to the first note before it (rests give their span), else the front space.
int32_t RoomBeforeLyric(const ColInfoList& columns, int first, int k, const LYRICBOUNDRECT& r) {
    const COLINFO& c = columns[k];
    int32_t edge = -columns.frontSpace;
    for (int j = k - 1; j >= first; --j)
        if (!columns[j].rest) {
            edge = RightEdge(columns[j]) + 2 * columns.minimumDistance;
            break;
        }
    int32_t room = LeftEdge(c) - edge;
    const int o = FindOverlappingLyric(columns, first, k, r);
    if (o >= 0) {
        const LYRICBOUNDRECT& other = columns.lyrics[static_cast<size_t>(o)];
        const COLINFO& owner = columns[other.column];
        room = std::min(room, LeftEdge(c) - (owner.columnX + LyricRoomRight(columns, other, owner.percent, true) +
                                             2 * columns.minimumDistance));
    }
    return std::max(0, room);
}

// The free room right of column k: up to the next note after it (rests give their span), else the back space.
int32_t RoomAfterLyric(const ColInfoList& columns, int k) {
    const COLINFO& c = columns[k];
    int32_t edge = INT32_MIN;
    int j = k + 1;
    for (; j < columns.GetSize() && SameGroup(columns[j], c); ++j)
        if (!columns[j].rest && !columns[j].endMarker) {
            edge = LeftEdge(columns[j]) - 2 * columns.minimumDistance;
            break;
        } else if (columns[j].endMarker) {
            edge = columns[j].columnX + columns.backSpace;
            break;
        }
    if (edge == INT32_MIN)
        return 0;
    return std::max(0, edge - (RightEdge(c) + 2 * columns.minimumDistance));
}

// Moves a syllable right by the given MVPU: its stored assignment and its recorded rectangle.
void ShiftLyricSyllable(LYRICBOUNDRECT& r, int32_t by) {
    ShiftStoredLyricSyllable(r, by);
    r.left += by * HiResPerMvpu;
    r.right += by * HiResPerMvpu;
}

// Where a chord symbol stands: at its column, or its share of the way to the next column of the layer.
int32_t ChordX(const ColInfoList& columns, const CHORDBOUNDRECT& r) {
    const COLINFO& c = columns[r.column];
    const int next = NextInLayer(columns, r.column);
    if (r.position == c.position || next < 0 || columns[next].position <= c.position)
        return c.columnX;
    const COLINFO& n = columns[next];
    return c.columnX + MulDivRoundInt(n.columnX - c.columnX, r.position - c.position, n.position - c.position);
}

} // namespace

void MakeRoomForLyrics(ColInfoList& columns) {
    int first = 0;
    int32_t shift = 0;
    for (int k = 0; k < columns.GetSize(); ++k) {
        COLINFO& c = columns[k];
        if (k == 0 || !SameGroup(columns[k - 1], c)) {
            first = k;
            shift = 0;
        }
        c.columnX = Clip16(c.columnX + shift);
        int32_t mostLeft = 0, mostRight = 0;
        for (LYRICBOUNDRECT& r : columns.lyrics) {
            if (r.column != k || r.left > r.right)
                continue;
            int32_t left = 0, right = 0;
            MeasureLyricOverhang(columns, k, r, &left, &right);
            left = std::min(0, left + RoomBeforeLyric(columns, first, k, r));
            if (left < 0 && k == first && r.movable) {
                ShiftLyricSyllable(r, -left);
                right -= left;
                left = 0;
            }
            const int32_t after = RoomAfterLyric(columns, k);
            if (left < 0 && r.movable) {
                const int32_t by = std::min(-left, after);
                ShiftLyricSyllable(r, by);
                left += by;
                right += by;
            }
            right = std::max(0, right - after);
            mostLeft = std::min(mostLeft, left);
            mostRight = std::max(mostRight, right);
        }
        c.leftReach = Clip16(c.leftReach + mostLeft);
        c.columnX = Clip16(c.columnX - mostLeft);
        c.rightReach = Clip16(c.rightReach + mostRight);
        shift += mostRight - mostLeft;
    }
}

void MakeRoomForChords(ColInfoList& columns) {
    const CHORDBOUNDRECT* before = nullptr;
    for (const CHORDBOUNDRECT& r : columns.chords) {
        const COLINFO& c = columns[r.column];
        const int next = NextInLayer(columns, r.column);
        if (before && SameGroup(columns[before->column], c) && before->position < r.position && next >= 0) {
            const int32_t end =
                ChordX(columns, *before) + ScaledToStaff(before->right, c.percent) + 2 * columns.minimumDistance;
            const int32_t missing = end - (ChordX(columns, r) + ScaledToStaff(r.left, c.percent));
            if (missing > 0) {
                // At a column the chord moves with it; inside a column's span the next column moves so far that
                // the chord's share of the span takes it there. The column before takes the room, so that beat
                // spacing keeps it too.
                const COLINFO& n = columns[next];
                const int32_t span = n.position - c.position;
                const int move = r.position == c.position ? r.column : next;
                const int32_t by = r.position == c.position || span <= 0
                                       ? missing
                                       : MulDivRoundInt(missing, span, r.position - c.position);
                COLINFO& previous = columns[move - 1];
                previous.rightReach = Clip16(previous.rightReach + by);
                ShiftLayerFrom(columns, move, by);
            }
        }
        before = &r;
    }
    // The last chord of a layer clears the next measure's first across the barline: that one stands at least the
    // next measure's front space after it, its left reach before that. The measure widens after its last column.
    for (const CHORDBOUNDRECT& after : columns.nextChords) {
        const COLINFO& end = columns[after.column];
        const CHORDBOUNDRECT* last = nullptr;
        for (const CHORDBOUNDRECT& r : columns.chords)
            if (SameGroup(columns[r.column], end))
                last = &r;
        if (!last || after.column < 1)
            continue;
        const int32_t reach =
            ChordX(columns, *last) + ScaledToStaff(last->right, end.percent) + 2 * columns.minimumDistance;
        const int32_t start = end.columnX + columns.backSpace + columns.nextFrontSpace +
                              std::min(0, ScaledToStaff(after.left, end.percent));
        const int32_t missing = reach - start;
        if (missing > 0) {
            // A chord inside the last column's span moves its share of the way with the end: the end moves so far
            // that the room after the chord grows by what is missing.
            const COLINFO& owner = columns[last->column];
            const int32_t span = end.position - owner.position, rest = end.position - last->position;
            const int32_t by = last->position == owner.position || span <= 0 || rest <= 0
                                   ? missing
                                   : MulDivRoundInt(missing, span, rest);
            COLINFO& previous = columns[after.column - 1];
            previous.rightReach = Clip16(previous.rightReach + by);
            ShiftLayerFrom(columns, after.column, by);
            columns[after.column].keepsRoom = 1;
        }
    }
}

void AlignColumnsForNoteSpacing(ColInfoList& columns) {
    const int n = columns.GetSize();
    if (n == 0)
        return;
    std::vector<DURINFO> byPosition(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byPosition[static_cast<size_t>(i)] = DURINFO{columns[i].position, i};
    if (!std::is_sorted(byPosition.begin(), byPosition.end(), CompareDurInfo))
        std::stable_sort(byPosition.begin(), byPosition.end(), CompareDurInfo);
    std::vector<int> order;
    order.reserve(byPosition.size());
    for (const DURINFO& d : byPosition)
        order.push_back(d.index);
    // Groups of equal position, in ascending order.
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t s = 0; s < order.size();) {
        size_t e = s;
        while (e < order.size() && columns[order[e]].position == columns[order[s]].position)
            ++e;
        groups.emplace_back(s, e);
        s = e;
    }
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
    auto gapToNext = [&](int i, bool* nextConstrained) {
        const int j = NextInLayer(columns, i);
        if (j < 0) {
            *nextConstrained = false;
            return INT32_MAX;
        }
        *nextConstrained = columns[j].constrained != 0;
        return columns[j].columnX + columns[j].leftReach - (columns[i].columnX + columns[i].rightReach);
    };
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

void AlignColumnsForBeatSpacing(ColInfoList& columns) {
    const int16_t m = columns.measure;
    ChartCopy chart;
    if (!chart.Load(m) || chart.columns.size() < 2)
        return;
    // The fitted positions of the last fitting: the entries placed at the chart width.
    FitBeatChart(m, chart.header.start);
    const BEATCHARTSTUFF* fitted = GetBeatChartColumns(m);
    const int32_t chartDuration = chart.header.position;
    for (int i = 0; i < columns.GetSize(); ++i) {
        const COLINFO& c = columns[i];
        if (c.endMarker || c.position >= chartDuration)
            continue;
        int ci = -1;
        for (size_t k = 0; k < chart.columns.size(); ++k)
            if (chart.columns[k].position <= c.position)
                ci = static_cast<int>(k);
        if (ci < 0)
            continue;
        const bool lastBeat = ci + 1 == static_cast<int>(chart.columns.size());
        BEATCHART& beat = chart.columns[static_cast<size_t>(ci)];
        const bool firstOfLayer = i == 0 || columns[i - 1].endMarker;
        if (firstOfLayer)
            beat.minStart = Clip16(std::max<int32_t>(beat.minStart, -c.leftReach));
        const int j = NextInLayer(columns, i);
        const bool hasNext = j >= 0 && !columns[j].endMarker;
        const int32_t nextX = hasNext ? columns[j].x : chart.header.start;
        const int32_t nextLeft = hasNext ? columns[j].leftReach : 0;
        const int32_t nextPosition = hasNext ? columns[j].position : chartDuration;
        const int32_t beatDuration =
            (lastBeat ? chartDuration : chart.columns[static_cast<size_t>(ci + 1)].position) - beat.position;
        int32_t overlap = c.x + c.rightReach - nextLeft - nextX;
        if (nextPosition != c.position)
            overlap = MulDivRoundInt(overlap, beatDuration, nextPosition - c.position);
        const BEATCHARTSTUFF& f = fitted[ci + 1];
        const int32_t required = f.fittedEnd - f.fittedStart + overlap + beat.minStart;
        // After the last beat, the chart's minimum width is what must follow.
        int32_t diff = lastBeat ? 0 : required - chart.columns[static_cast<size_t>(ci + 1)].minStart;
        if (diff > 0) {
            int32_t floor = required;
            for (size_t k = static_cast<size_t>(ci + 1); k < chart.columns.size(); ++k) {
                int32_t at = chart.columns[k].minStart + diff;
                if (at < floor) {
                    diff += floor - at;
                    at = floor;
                }
                chart.columns[k].minStart = Clip16(at);
                floor = at;
            }
            chart.header.end = Clip16(chart.header.end + diff);
        }
        chart.header.end = Clip16(std::max<int32_t>(chart.header.end, required));
    }
    chart.Save(m);
}

void SetFullWidthFromColumns(const ColInfoList& columns) {
    int32_t worst = INT32_MIN, needed = 0;
    bool found = false;
    ChartCopy chart;
    if (!chart.Load(columns.measure) || chart.columns.empty())
        return;
    const auto neededFor = [&](const COLINFO& a, const COLINFO& b) {
        const int32_t room = a.rightReach - b.leftReach;
        return b.x != a.x ? MulDivRoundInt(room, chart.header.start, b.x - a.x) : room;
    };
    // The room kept before an end marker (a chord symbol's across the barline) adds its own need.
    int32_t endNeeded = INT32_MIN;
    for (int i = 0; i < columns.GetSize(); ++i) {
        const int j = NextInLayer(columns, i);
        if (j < 0)
            continue;
        const COLINFO& a = columns[i];
        const COLINFO& b = columns[j];
        if (b.endMarker) {
            if (b.keepsRoom && b.x > a.x)
                endNeeded = std::max(endNeeded, neededFor(a, b));
            continue;
        }
        const int32_t overlap = a.x + a.rightReach - b.leftReach - b.x;
        if (found && overlap <= worst)
            continue;
        found = true;
        worst = overlap;
        needed = neededFor(a, b);
    }
    if (!found && endNeeded == INT32_MIN)
        return;
    needed = found ? std::max(needed, endNeeded) : endNeeded;
    chart.header.minStart = Clip16(needed + chart.columns.front().minStart);
    chart.Save(columns.measure);
}

bool RunCollisionPass(const MusicSpacingOptions& o, int16_t measure, MSPEC& spec, const SCVLIST<short>& staves,
                      bool noteSpacing) {
    BEATCHART header;
    if (staves.GetSize() == 0 || !LoadBeatChartHeader(measure, header))
        return false;
    ColInfoList columns;
    columns.measure = measure;
    columns.minimumDistance = o.minimumDistance;
    columns.frontSpace = GetMeasureFrontSpace(spec);
    columns.backSpace = GetMeasureBackSpace(spec);
    if (MSPEC::MeasureExists(static_cast<int16_t>(measure + 1)))
        columns.nextFrontSpace = GetMeasureFrontSpace(static_cast<int>(measure + 1));
    {
        SpacingMeasuringSession session((o.flags & SpacingFlag::PrinterMetrics) != 0);
        for (int s = 0; s < staves.GetSize(); ++s)
            CollectStaffColumns(o, staves[s], measure, columns, header.start);
    }
    if (columns.GetSize() > 0) {
        if (o.flags & SpacingFlag::AvoidLyrics)
            MakeRoomForLyrics(columns);
        MakeRoomForChords(columns);
        if (noteSpacing)
            AlignColumnsForNoteSpacing(columns);
        else
            AlignColumnsForBeatSpacing(columns);
        SetFullWidthFromColumns(columns);
    }
    StoreBeatChartCache(measure);
    ChartCopy chart;
    if (!chart.Load(measure))
        return false;
    const int32_t front = GetMeasureFrontSpace(spec), back = GetMeasureBackSpace(spec);
    int32_t width = spec.measpace - front - back;
    width = std::max<int32_t>(width, chart.header.end);
    if (!chart.columns.empty())
        width = std::max<int32_t>(width, chart.columns.front().minStart + chart.header.start);
    width = std::max<int32_t>(width, CalcBeatChartMinWidth(measure));
    spec.measpace = Clip16(front + back + width);
    return true;
}
