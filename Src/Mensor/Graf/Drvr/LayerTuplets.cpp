// The tuplets of a drawn layer: what tuplet drawing needs of each drawn entry and of its beamed group.
#include "Mensor/File/DocumentOptions.h"
#include "Mensor/Graf/Drvr/LayerGrafs.h"
#include "Mensor/Graf/Drvr/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/TupletDraw.h"
#include "Mensor/Util/Rounding.h"

namespace {

constexpr int32_t kTupletHiRes = 64;
constexpr int32_t kTupletStemless = 4096;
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

} // namespace

void DrawLayerTuplets(LAYERGRAFS& layers, const StaffMeasureContext& ctx) {
    const TGRAF& graph = layers.Current();
    if (graph.GetTupletCount() == 0)
        return;
    TupletFrameView view;
    view.frame = &graph;
    view.staff = ctx.staff;
    view.measure = ctx.measure;
    view.layer = ctx.layer;
    view.staffTop = ctx.staffTop;
    view.staffBottom = ctx.staffTop - kTupletStaffSpaces * kStaffSpace;
    view.lineSpace = kStaffSpace;
    const int count = std::min<int>(graph.GetEntryCount(), static_cast<int>(layers.graphics.size()));
    view.entries.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TENTRY* e = graph.GetEntry(i);
        if (!e || !e->IsValid())
            break;
        const EntryGraphics& g = layers.Graphics(i);
        TupletEntryView& v = view.entries[static_cast<size_t>(i)];
        v.x = ctx.left + g.leftmostX;
        v.drawn = !(e->display & EntryDrawFlag::Hidden);
        v.isNote = e->IsNote() && g.noteCount > 0;
        v.grace = e->IsGrace();
        v.stemUp = g.stemUp;
        v.hasStem = v.isNote && e->dura < kTupletStemless;
        v.highestNoteY = v.isNote ? g.TopNote() : g.restY;
        v.lowestNoteY = v.isNote ? g.BottomNote() : g.restY;
        v.top = g.bounds.top > g.bounds.bottom ? ToMvpu(g.bounds.top) : v.highestNoteY;
        v.bottom = g.bounds.top > g.bounds.bottom ? ToMvpu(g.bounds.bottom) : v.lowestNoteY;
        if (v.isNote && g.heads[0].width > 0)
            view.noteheadWidth = ToMvpu(g.heads[0].width);
    }
    const int32_t measureEnd = graph.GetDuration();
    view.xOfPosition = [&graph, &view, measureEnd, &ctx](int32_t position) {
        return XOfPosition(graph, view, position, measureEnd, ctx.left + ctx.musicWidth);
    };
    const int32_t thickness = ToMvpu(GetDocOptions().beamThickness);
    for (int i = 0; i < count; ++i) {
        bool grace = false;
        const int16_t last = layers.FindBeamGroupEnd(static_cast<int16_t>(i), &grace);
        TupletBeamLine beam;
        const bool beamed = last > i;
        if (beamed) {
            auto stemX = [&](int k) {
                const EntryGraphics& g = layers.Graphics(k);
                return ctx.left + graph.GetEntry(k)->xpos + ToMvpu(g.stemUp ? g.rightExtent : g.leftExtent);
            };
            beam = {i,
                    last,
                    layers.Graphics(i).stemUp,
                    stemX(i),
                    layers.Graphics(i).firstTip,
                    stemX(last),
                    layers.Graphics(last).firstTip,
                    thickness};
        }
        DrawEntryTuplets(view, i, beamed ? &beam : nullptr);
    }
    DrawFrameTuplets(view);
}
