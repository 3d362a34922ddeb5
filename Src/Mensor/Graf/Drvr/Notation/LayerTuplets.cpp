// The tuplets of a drawn layer: what tuplet drawing needs of each drawn entry and of its beamed group.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/TupletDraw.h"
#include "Mensor/Util/Rounding.h"

namespace {

constexpr int32_t kTupletHiRes = 64;
constexpr int kTupletStaffSpaces = 4;

int32_t ToMvpu(int32_t hiRes) {
    return MulDivRound(hiRes, 1, kTupletHiRes);
}

// The x of a position in the measure from the drawn entries: an entry's own x, between two entries in proportion,
// after the last towards the end of the measure.
int32_t XOfPosition(const TGRAF& graph, const TupletFrameView& view, int32_t position, int32_t end, int32_t endX) {
    int32_t beforePos = 0, beforeX = view.entries.empty() ? endX : view.entries[0].x;
    for (int i = 0; i < static_cast<int>(view.entries.size()); ++i) {
        const TENTRY* e = graph.GetEntry(i);
        if (!e || !view.entries[static_cast<size_t>(i)].drawn)
            continue;
        const int32_t x = view.entries[static_cast<size_t>(i)].x;
        if (e->elldur == position)
            return x;
        if (e->elldur > position)
            return e->elldur == beforePos
                       ? x
                       : beforeX + MulDivRound(position - beforePos, x - beforeX, e->elldur - beforePos);
        beforePos = e->elldur, beforeX = x;
    }
    return end > beforePos ? beforeX + MulDivRound(position - beforePos, endX - beforeX, end - beforePos) : endX;
}

// Hidden entries (the notes a performance adds between written ones among them) have no place of their own on the
// page: the tuplet's bracket and number go by the entries that show.
bool Shows(const TENTRY& e) {
    return !(e.display & EntryDrawFlag::Hidden) && !(e.ef & EntryFlag::Hidden);
}

} // namespace

// What tuplet drawing reads of entry i as far as its drawing has gone.
static void RefreshTupletEntry(LAYERGRAFS& layers, const StaffMeasureContext& ctx, int i) {
    const TENTRY* e = layers.Current().GetEntry(i);
    const EntryGraphics& g = layers.Graphics(i);
    TupletEntryView& v = layers.tuplets.entries[static_cast<size_t>(i)];
    v.x = ctx.left + g.leftmostX;
    v.drawn = Shows(*e);
    v.isNote = e->IsNote() && g.noteCount > 0;
    v.grace = e->IsGrace();
    v.stemUp = g.stemUp;
    v.hasStem = v.isNote && e->dura < WHOLE;
    v.highestNoteY = v.isNote ? g.TopNote() : g.restY;
    v.lowestNoteY = v.isNote ? g.BottomNote() : g.restY;
    v.top = g.bounds.top > g.bounds.bottom ? ToMvpu(g.bounds.top) : v.highestNoteY;
    v.bottom = g.bounds.top > g.bounds.bottom ? ToMvpu(g.bounds.bottom) : v.lowestNoteY;
    if (v.isNote && g.heads[0].width > 0)
        layers.tuplets.noteheadWidth = ToMvpu(g.heads[0].width);
}

void LAYERGRAFS::BeginTuplets(const StaffMeasureContext& ctx) {
    const TGRAF& graph = Current();
    tuplets = TupletFrameView();
    if (graph.GetTupletCount() == 0)
        return;
    TupletFrameView& view = tuplets;
    view.frame = &graph;
    view.staff = ctx.staff;
    view.measure = ctx.measure;
    view.layer = ctx.layer;
    view.staffTop = ctx.staffTop;
    view.staffBottom = ctx.staffTop - kTupletStaffSpaces * kStaffSpace;
    view.lineSpace = kStaffSpace;
    int count = 0;
    while (count < std::min<int>(graph.GetEntryCount(), static_cast<int>(graphics.size())) &&
           graph.GetEntry(count)->IsValid())
        ++count;
    // Entries not drawn yet stand at their assigned x.
    view.entries.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TENTRY* e = graph.GetEntry(i);
        TupletEntryView& v = view.entries[static_cast<size_t>(i)];
        v.x = ctx.left + e->xpos;
        v.isNote = e->IsNote() && e->NoteCount() > 0;
        v.drawn = Shows(*e);
    }
    const int32_t measureEnd = graph.GetDuration();
    view.xOfPosition = [&graph, &view, measureEnd, right = ctx.left + ctx.musicWidth](int32_t at) {
        return XOfPosition(graph, view, at, measureEnd, right);
    };
}

void LAYERGRAFS::DrawEntryTuplets(int16_t i, const BEAMINFO* beam, const StaffMeasureContext& ctx) {
    if (!tuplets.frame || i < 0 || i >= static_cast<int>(tuplets.entries.size()))
        return;
    RefreshTupletEntry(*this, ctx, i);
    const TGRAF& graph = Current();
    TupletBeamLine line;
    if (beam) {
        // The stems of the group already reach the beam.
        auto stemX = [&](int k) {
            const EntryGraphics& g = Graphics(k);
            return ctx.left + graph.GetEntry(k)->xpos + ToMvpu(g.stemUp ? g.rightExtent : g.leftExtent);
        };
        line = {beam->first,
                beam->last,
                Graphics(i).stemUp,
                stemX(beam->first),
                Graphics(beam->first).firstTip,
                stemX(beam->last),
                Graphics(beam->last).firstTip,
                ToMvpu(GetDocOptions().beamThickness)};
    }
    ::DrawEntryTuplets(tuplets, i, beam ? &line : nullptr);
}

void LAYERGRAFS::EndTuplets(const StaffMeasureContext& ctx) {
    if (!tuplets.frame)
        return;
    for (int i = 0; i < static_cast<int>(tuplets.entries.size()); ++i)
        RefreshTupletEntry(*this, ctx, i);
    DrawFrameTuplets(tuplets);
    tuplets = TupletFrameView();
}
