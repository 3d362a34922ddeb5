/*
 * Draws staff lines and the clefs that open a system, and draws the music of one staff in one
 * measure layer by layer. For the music, the staff's notation ranges are built first, then each
 * visible layer is loaded, reworked by those ranges, placed, cut to the shown part and drawn with
 * its lyrics. Beat slashes from all these layers gather in one graph, which is drawn after the
 * loop. The system clef options are shared state that a global reset returns to their defaults.
 */
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryPositions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpecRanges.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureItems.h"
#include "Mensor/Graf/Drvr/Notation/Measures/SystemMeasure.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Gives null both when there is no context and when the context is not drawing, so callers need
// only one test.
EGraphicsContext* Context() {
    return IsDrawingNow() ? CurrentContext() : nullptr;
}

void SolidPen(EGraphicsContext& c, float width) {
    c.SetSolidPenAndRealize(1, width);
}

SystemClefOptions systemClefOptions;
// The reset assigns a newly built object, so a field added to SystemClefOptions is covered as long
// as it has a default initializer.
const GlobalReset systemClefOptionsReset([] { systemClefOptions = SystemClefOptions(); });

} // namespace

bool IsDrawingNow() {
    EGraphicsContext* c = CurrentContext();
    return c && c->IsDrawing();
}

void DrawStaffLines(int32_t left, int32_t right, int32_t top) {
    EGraphicsContext* c = Context();
    if (!c)
        return;
    SolidPen(*c, kStaffLinePen);
    // Page y grows upwards, so each further line lies one kStaffSpace lower by subtraction.
    for (int line = 0; line < 5; ++line)
        c->Line(float(left), float(top - line * kStaffSpace), float(right), float(top - line * kStaffSpace));
}

void DrawLines(const StaffSpec& spec, int32_t top, int32_t left, int32_t right, int32_t pct) {
    if (spec.instflag & StaffInstFlag::NoStaffLines)
        return;
    EGraphicsContext* c = Context();
    if (!c)
        return;
    const bool resized = pct > 0 && pct != kFullStaffPercent;
    const PenStyle saved = c->pen;
    constexpr float kSubUnits = 64.0f;
    // The thickness stays in 64ths through the scaling and is divided last, which keeps fractions
    // of a unit: the full 100 gives a pen of 1.5625.
    SolidPen(*c,
             static_cast<float>(resized ? ScaleByPercent(kStaffLineThickness, pct) : kStaffLineThickness) / kSubUnits);
    // The marker opens after the early returns, so each begin marker written here gets its end
    // marker below.
    BeginObjectMarker(ObjectKind::StaffLines, kNewMarker);
    for (int line = 0; line < spec.GetLineCount(); ++line) {
        const int32_t offset = resized ? ScaleByPercent(spec.GetLineOffset(line), pct) : spec.GetLineOffset(line);
        const float y = static_cast<float>(top) + static_cast<float>(offset) / kSubUnits;
        c->Line(float(left), y, float(right), y);
    }
    AddDisplayListMarkerEnd();
    // Both the stored pen and the realized one are put back, so later drawing does not inherit the
    // staff-line width.
    c->pen = saved;
    c->RealizeHardPen(saved);
}

SystemClefOptions& GetSystemClefOptions() {
    return systemClefOptions;
}

// Returns the rightmost end of the clef column, or x itself when no staff shows a clef. With draw
// false it goes through the same steps for the measurement alone.
int32_t StaffSystemInfo::DrawSystemClefs(int16_t measure, int32_t y, int32_t x, bool draw,
                                         bool firstSystemOnPage) const {
    const SystemClefOptions& options = GetSystemClefOptions();
    const StaffSpecList specs = SpecsAt(MeasPoint{measure, 0});
    int32_t widest = x;
    for (int slot = 0; slot < specs.GetSize(); ++slot) {
        // specs and iuList are read with the same slot, so the two lists must stay in the same
        // order.
        const StaffSpec& spec = specs[slot];
        if (iuList[slot].IsSpecialStaff() || spec.IsHidden() || (spec.instflag & StaffInstFlag::NoClefs))
            continue;
        const int16_t staff = iuList[slot].inst;
        // This clef stands only for a staff with a fixed clef. Other staves take the clef in force
        // at the measure, and only they can have a mode that hides or forces it.
        int16_t clef = spec.clefs[1];
        int mode = kClefNormal;
        if (!spec.UsesFixedClef()) {
            clef = GetClefAtPoint(staff, measure);
            mode = GetClefAtMeasureStart(staff, measure).mode;
        }
        if (mode == kClefHidden)
            continue;
        // Forcing overrides the first-system and tablature limits below, but not a hidden staff or
        // the NoClefs flag, which were tested above.
        const bool forced = mode == kClefForced;
        if (options.firstSystemOnly && !firstSystemOnPage && !forced)
            continue;
        // A tablature staff may show its clef at the start of the piece only.
        if (spec.IsTablature() && (spec.moreFlags & StaffMoreFlag::TablatureClefAtStartOnly) && measure != 1 && !forced)
            continue;
        const int32_t staffY = y + iuList[slot].separ;
        // Being out of view stops only the drawing. DrawClef still runs and its result still
        // counts in widest, so the column's width does not depend on what part of the page is
        // visible.
        const bool really = draw && IsOutsideVertically(staffY, staffY - kStaffHeight) == Outside::Visible;
        // A staff at its own percentage draws its clef at its size, at the same page place.
        const StaffSizeScope size(this->spec.GetStaffPercent(staff));
        const int32_t right = DrawClef(clef, staff, measure, measure, -1, size.Place(x + options.spaceBefore),
                                       size.Place(staffY), 100, really, &spec, nullptr, 0);
        // The clef's right edge comes back in the staff's own scale and must return to page units
        // before staves of different sizes can be compared. With x at 100 and the default space of
        // 12, the clef starts at page place 112.
        const int32_t end = size.PagePlace(right) + options.spaceAfter;
        widest = std::max(widest, end);
    }
    return widest;
}

uint8_t GetMeasureBarlineStyle(const MSPEC& spec) {
    auto style = static_cast<uint8_t>(spec.meflag & BarlineStyle::Mask);
    if (style != BarlineStyle::Default)
        return style;
    return MSPEC::MeasureExists(spec.number + 1) ? BarlineStyle::Normal : BarlineStyle::Final;
}

// The generated beat slashes, drawn as the notation's layer over the music area.
static void DrawSlashGraph(LAYERGRAFS& layers, const TGRAF& slashGraph, StaffMeasureContext ctx, int16_t layer,
                           const ShownEntryRange* shown) {
    // ctx is a copy, so the caller keeps its layer number. layers is shared, and the slot of this
    // layer is overwritten; that is why the slashes come after the layer loop.
    ctx.layer = layer;
    layers.layerIndex = layer;
    layers.layers[layer] = slashGraph;
    TGRAF& graph = layers.Current();
    // Positions come before the cut, because the shown part is given as a range of x.
    AssignStaffMeasureXPositions(graph, ctx);
    if (shown)
        graph.ClipToMeasurePart(shown->start, shown->end, shown->reachesEnd);
    layers.graphics.assign(static_cast<size_t>(graph.GetEntryCount()), EntryGraphics());
    layers.originX = ctx.left;
    AppendLayerMarker(ctx.staff, ctx.measure, layer);
    layers.DrawEntries(ctx);
    AddDisplayListMarkerEnd();
}

bool DrawStaffMeasureLayers(const StaffSystemInfo& system, int16_t staff, int16_t measure, int32_t left,
                            int32_t staffTop, int32_t musicWidth, int16_t skippedLayer, const FullSizeMeasure& fullSize,
                            const ShownEntryRange* shown) {
    StaffMeasureContext ctx = StaffMeasureContextAt(&system, staff, measure, left, staffTop, musicWidth);
    ctx.fullSize = fullSize;
    StaffSpecRangeList ranges;
    // A true result ends the call before anything is loaded or drawn, and the caller is told to
    // draw no default rest.
    if (ranges.BuildForStaff(staff, measure))
        return false;
    LAYERGRAFS layers;
    TGRAF slashGraph;
    // One flag serves the LayoutRanges calls of all layers, so a change made for one layer holds
    // for the whole measure.
    bool restIfEmpty = true;
    const bool anyNotation =
        std::any_of(ranges.begin(), ranges.end(), [](const StaffSpecRange& r) { return ChangesStaffNotation(r.spec); });
    LayerAttributes attributes[kLayerCount];
    LoadDrawnLayerAttributes(attributes);
    for (int16_t layer = 0; layer < LAYERGRAFS::kLayers; ++layer) {
        ctx.layer = layer;
        // The default skippedLayer of -1 matches no layer. A layer left out here does not reach
        // LayoutRanges and so adds nothing to slashGraph.
        if (layer == skippedLayer || attributes[layer].HidesLayer())
            continue;
        if (!layers.LoadLayer(ctx)) {
            // A layer without entries still gets its beat slashes.
            if (anyNotation) {
                // A throwaway graph takes the place of the layer that was not loaded; only
                // slashGraph and restIfEmpty carry results out of this call.
                TGRAF empty;
                LayoutRanges(empty, slashGraph, ranges, staff, measure, layer, &restIfEmpty);
            }
            continue;
        }
        TGRAF& graph = layers.Current();
        // Counted before LayoutRanges, which may add or remove entries. The graphics list must
        // match the entries one to one, so a changed count calls for new positions and new
        // graphics.
        const int16_t loaded = graph.GetEntryCount();
        LayoutRanges(graph, slashGraph, ranges, staff, measure, layer, &restIfEmpty);
        // Entries split or refilled by the staff's notation take their places anew.
        if (graph.GetEntryCount() != loaded) {
            AssignStaffMeasureXPositions(graph, ctx);
            layers.graphics.assign(static_cast<size_t>(graph.GetEntryCount()), EntryGraphics());
        }
        if (shown)
            graph.ClipToMeasurePart(shown->start, shown->end, shown->reachesEnd);
        AppendLayerMarker(staff, measure, layer);
        layers.DrawEntries(ctx);
        if (shown)
            DrawLayerLyrics(layers.Current(), ctx, true, shown->start, shown->end,
                            shown->reachesEnd ? shown->end : std::numeric_limits<int32_t>::max());
        else
            DrawLayerLyrics(layers.Current(), ctx, false, 0, 0, 0);
        AddDisplayListMarkerEnd();
    }
    // A slash graph whose first entry is not valid counts as having no slashes, which leaves the
    // default rest possible.
    const bool slashes = slashGraph.GetEntryCount() > 0 && slashGraph.GetEntry(0)->IsValid();
    if (slashes)
        for (const StaffSpecRange& r : ranges)
            if (const AltNotationSettings alt = GetAltNotation(r.spec); alt.style == AltNotationKind::Slash) {
                // The first range in slash style decides the layer. The loop stops there because
                // the one graph already holds the slashes of the whole measure and must not be
                // drawn twice.
                DrawSlashGraph(layers, slashGraph, ctx, alt.layer, shown);
                break;
            }
    // Beat slashes fill the measure in place of a rest.
    return restIfEmpty && !slashes;
}
