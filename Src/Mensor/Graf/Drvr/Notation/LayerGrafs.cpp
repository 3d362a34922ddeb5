/*
 * Draws the notes and rests of one layer in one staff-measure. LoadLayer turns the stored frame
 * into a filtered, respelled and positioned TGRAF with an EntryGraphics record per entry, and must
 * have returned true before DrawEntries walks it. DrawEntryStep handles a lone entry or a beamed
 * group at a time, in a fixed order: measure the noteheads, settle stem direction and tips, place
 * the heads in x, draw. The EntryGraphics records carry those results from step to step. Font
 * scale, font and colour are global state, changed on the way down and put back on the way up.
 */
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryPositions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameFilter.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteheadColors.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePositions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/BeamLayout.h"
#include "Mensor/Graf/Drvr/Notation/EntryResize.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/EntryReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HighlightedNote.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Graf/Drvr/Notation/TabNoteDraw.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingObserver.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int16_t kFullSize = 100;
// The notehead change's flag: word 8 shifts the notehead vertically.
constexpr uint16_t kNoteAlterVerticalOffset = 0x0002;
// A notehead glyph that the document shifts vertically by an option of its own.
constexpr int32_t kShiftedNoteheadGlyph = 221;
// Bounds-recorder kinds of entry drawing.
namespace EntryBounds {
// Step spans one whole DrawEntryStep, so a beamed group and its beams share one box. Whole spans
// one entry with its tuplets, Body the same entry without them.
constexpr int32_t Step = 9;
constexpr int32_t Body = 18;
constexpr int32_t Whole = 19;
} // namespace EntryBounds
// A notehead flipped across the stem: whole notes and longer have no stem to share and stand a little apart.
constexpr int32_t kFlippedOpenGap = 5;
// Steps from the top line to the staff's middle line and to its bottom line.
constexpr int kMiddleLineStep = -4;
constexpr int kStaffSteps = 8;

// Which note of a second crosses the stem depends on the stem's direction, so a note carries a
// separate flag for each. Ask with the direction of the stem the note hangs on: in a chord with a
// split stem that can differ from the entry's own direction.
bool IsFlipped(const NoteRec& note, bool stemUp) {
    return (note.flags & (stemUp ? NoteFlag::SecondSecond : NoteFlag::SecondFirst)) != 0;
}

// The glyph widths of one drawing pass, by glyph, font and size.
struct GlyphWidthCache {
    // One remembered width, not a table: it pays off because the notes of a chord mostly ask for
    // the same glyph in a row. The font scale in force is not part of the key, so an instance must
    // not be kept across a scale change; CalcNoteheadExtents makes a new one for each entry.
    int32_t glyph = -1;
    MENSORFONT font{};
    int16_t size = 0;
    int16_t width = 0;
    int16_t Get(int32_t g, const MENSORFONT& f = {}, int16_t percent = kFullSize) {
        if (g != glyph || !(f == font) || percent != size) {
            glyph = g, font = f, size = percent;
            GState& gs = GetGState();
            const float saved = gs.fontScaling;
            // The percentage works on top of the scale in force: at a scale of 1.5, 80 percent
            // measures at 1.2. The old scale is put back at once, because the caller goes on
            // measuring other notes with it.
            if (percent != kFullSize)
                gs.SetFontScale(saved * static_cast<float>(percent) / kFullSize, false);
            width = static_cast<int16_t>(RoundToInt(NoteheadGlyphWidth(g, f) * kHiRes));
            if (percent != kFullSize)
                gs.SetFontScale(saved, false);
        }
        return width;
    }
};

// A note's notehead change: its glyph, font, size and shifts; the slot of its accidental change too.
void ApplyNoteAlterations(const TENTRY& e, int n, NoteheadMetrics& h) {
    const int16_t id = static_cast<int16_t>(e.notes[n].GetNoteID());
    NOTEALTER alter;
    // A negative slot means that the note has no change of its own; DrawNote tests the slot the
    // same way when it fills in a handle.
    h.alterSlot = static_cast<int16_t>(FindNoteAlteration(alter, e.entnum, id));
    if (h.alterSlot >= 0) {
        // Zero in the glyph or the size means "not set" and keeps the default, whereas the font
        // needs its flag.
        if (alter.GetFontChar() != 0)
            h.glyph = static_cast<int32_t>(alter.GetFontChar());
        if (alter.flag & kAlterOwnFont)
            h.font = alter.GetFontAtWord5();
        if (alter.resizePercent > 0)
            h.size = alter.resizePercent;
        // The horizontal shift holds as soon as a change exists, the vertical one needs its flag.
        // Neither goes into h.x or h.y: DrawNote adds the first and NoteheadYAdjustment the
        // second, so stems and ledger line heights keep to the unshifted note.
        h.xOffset = alter.horizPos;
        if (alter.flag & kNoteAlterVerticalOffset)
            h.yOffset = alter.vertPos;
    }
    ACCIALTER acci;
    // Looked up even when the notehead has no change, since the two are separate records.
    h.acciSlot = static_cast<int16_t>(FindAcciAlter(acci, e.entnum, id));
}

// Where the stems meet the note's glyph, from the document's table scaled to the note's size.
void LoadStemConnections(NoteheadMetrics& h) {
    if (!GetDocOptions().GraceNoteSpacing) // the switch that turns the stem-connection table on
        return;
    int16_t offsets[4];
    // A font of size zero counts as no font of its own, and the table is then searched under the
    // music font.
    StemConnectList::Find(h.glyph, h.font.size ? h.font.font : kMusicFontNumber, offsets);
    // The note's own percentage multiplies the size ratio: an offset of 40 at ratio 1 on a note of
    // 75 percent becomes 30.
    const float scale = GetGState().SizeRatio() * static_cast<float>(h.size) / kFullSize;
    for (int k = 0; k < 4; ++k)
        h.stemConnect[k] = static_cast<int16_t>(RoundToInt(offsets[k] * scale));
}

} // namespace

int32_t GetDefaultGlyph(const TENTRY& entry) {
    const MusicCharacters& m = GetMusicCharacters();
    if (entry.IsRest())
        return RestGlyph(entry.dura);
    // Tested from the longest value down, so a dotted note stays in the class of its base value: a
    // dotted half is still shorter than WHOLE and gets the half notehead.
    if (entry.dura >= DWHOLE)
        return m[symDwholeHead];
    if (entry.dura >= WHOLE)
        return m[symWholeHead];
    return entry.dura < HALF ? m[symQuartHead] : m[symHalfHead];
}

// Adds to y and leaves it alone outside slash notation. The duration classes are the ones
// GetNoteheadGlyph uses for its slashes, so lift and glyph belong together; change both or
// neither.
void SlashNoteheadYOffset(const TENTRY& entry, int32_t& y) {
    if (entry.layout.mode != NoteheadMode::RhythmicSlash)
        return;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    y += entry.dura >= DWHOLE  ? o.dwholeSlashLift
         : entry.dura >= WHOLE ? o.wholeSlashLift
         : entry.dura >= HALF  ? o.halfSlashLift
                               : o.quartSlashLift;
}

// Tests h.glyph as it stands after the note's own change, so a glyph swapped in by a change gets
// the document's shift as well. DrawNote passes a copy of h.y, because the unshifted height is
// still needed for handles and tablature.
void NoteheadYAdjustment(const TENTRY& entry, int32_t& y, const NoteheadMetrics& h) {
    SlashNoteheadYOffset(entry, y);
    if (h.glyph == kShiftedNoteheadGlyph)
        y += GetDocOptions().shiftedNoteheadYOffset;
    y += h.yOffset;
}

// The result is a starting point: ApplyNoteAlterations may still replace it with the note's own
// glyph. CalcNoteheadExtents passes no shapes list, and kind 4 then gives the default glyph.
int32_t GetNoteheadGlyph(int32_t defaultGlyph, int16_t step, const TENTRY& entry, int notationKind,
                         const NoteShapesList* shapes, int note) {
    const MusicCharacters& m = GetMusicCharacters();
    switch (notationKind) {
    case 3:
        return m[symSlashBar];
    case 2:
        return entry.dura >= DWHOLE  ? m[symDwholeSlash]
               : entry.dura >= WHOLE ? m[symWholeSlash]
               : entry.dura >= HALF  ? m[symHalfSlash]
                                     : m[symQuartSlash];
    case 4: {
        if (!shapes)
            return defaultGlyph;
        constexpr int kStepsPerOctave = 7;
        // The remainder of a negative number is negative in C++, hence the second addition and
        // remainder. Step -9 gives -2, then 5, a valid row; without them notes below the top line
        // would index outside 0 to 6.
        const int row = ((step % kStepsPerOctave) + kStepsPerOctave) % kStepsPerOctave;
        const uint32_t c = entry.dura >= DWHOLE  ? shapes->GetBreve(row)
                           : entry.dura >= WHOLE ? shapes->GetWhole(row)
                           : entry.dura < HALF   ? shapes->GetQuarter(row)
                                                 : shapes->GetHalf(row);
        return static_cast<int32_t>(c);
    }
    default:
        if (!GetPercussionMapMode())
            return defaultGlyph;
        // Type 0 stands when the index is out of range or the entry has no note details; the
        // detail record is looked up only when the entry's flag says there are some.
        uint16_t type = 0;
        if (note >= 0 && note < kMaxEntryNotes && (entry.ef & EntryFlag::NoteDetails))
            type = NoteCodeRec(entry.entnum, int16_t(entry.notes[note].GetNoteID())).noteType;
        return static_cast<int32_t>(GetPercNotehead(type, entry.dura));
    }
}

// Draws nothing when no drawing is going on or the document sets the thickness to zero. The caller
// passes the top line of the staff the note stands on, which need not be the staff being drawn.
void DrawLedgerLines(int16_t step, int32_t staffTop, int32_t x, int32_t width) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    EGraphicsContext* c = IsDrawingNow() ? CurrentContext() : nullptr;
    if (!c || o.ledgerLineThickness == 0)
        return;
    const int32_t s = kStaffSpace;
    // Counts spaces from the middle line, so that 2 or less either way lies within the staff. With
    // kStaffStep half of kStaffSpace, step 2 gives 1 + 2 = 3 and one line above; step -10 gives -5
    // + 2 = -3 and one below. Step -9 divides to -4, truncated toward zero, and needs no line.
    int g = (step * kStaffStep) / s + 2;
    const bool below = g < 0;
    g = std::abs(g);
    if (g <= 2)
        return;
    const int count = g - 2;
    c->SetSolidPenAndRealize(1, static_cast<float>(o.ledgerLineThickness) / 64.0f);
    const float x1 = static_cast<float>(x - o.ledgerLineLeft), x2 = static_cast<float>(x + width + o.ledgerLineRight);
    for (int k = 1; k <= count; ++k) {
        // Lines below count on from the bottom line, four spaces under the top one: the first
        // stands at staffTop - 5 * s.
        const int32_t y = below ? staffTop - (kStaffSteps / 2 + k) * s : staffTop + k * s;
        c->LineWithBounds(x1, float(y), x2, float(y));
    }
}

// Besides filling the context this selects the staff's percussion map, which is shared state, so
// make the context of a staff before loading and drawing its layers. The layer and the full-size
// fields are not set here; LoadLayer reads ctx.layer, so the caller has to fill it in.
StaffMeasureContext StaffMeasureContextAt(const StaffSystemLayout* system, int16_t staff, int16_t measure, int32_t left,
                                          int32_t staffTop, int32_t musicWidth) {
    StaffMeasureContext ctx;
    ctx.staff = staff;
    ctx.measure = measure;
    ctx.clef = GetClefAtPoint(staff, measure);
    ctx.left = left;
    ctx.staffTop = staffTop;
    ctx.musicWidth = musicWidth;
    ctx.system = system;
    const StaffSpec spec(staff);
    ctx.lineSpace = spec.GetEvenLineSpace();
    SelectPercussionMap(spec);
    TakeRestSteps(spec, ctx);
    // Gets nothing but the context to work from, so it comes after the staff, measure and clef
    // have been filled in.
    TakeKeySteps(ctx);
    return ctx;
}

// Loads a layer's frame as the drawing sees it: filtered, spelled, its accidentals decided and its entries placed.
static bool LoadDrawnFrame(TGRAF& graph, const StaffMeasureContext& ctx, int16_t layer) {
    // The steps below build on each other: filtering may change the entries, clefs and key decide
    // their spelling, spelling decides the accidentals, and tablature needs the notes in their
    // final order. The x positions come last, when the entries are final.
    const int16_t staff = ctx.staff, measure = ctx.measure;
    // A mirror shows the music its segments name, changed by its options.
    const int16_t frame =
        graph.LoadFrame(staff, measure, layer, {.loadMirrors = true, .percussion = GetPercussionMapMode()});
    // Zero means that the layer has no music here; the graph then holds nothing to draw.
    if (frame == 0)
        return false;
    const GFHOLD holder(staff, measure);
    KeySigInfo key;
    key.LoadShownForMeasure(staff, measure);
    if (FrameFilterRec filter; filter.Load(frame)) {
        if (filter.Applies())
            ApplyFrameFilter(graph, staff, measure, frame, filter, MSPEC(measure).GetTimeSig());
        // The changes to entries apply to mirrors alone; on a staff-measure with music of its own
        // the filter's entry-change bits have no effect here. The flag is cut down to the three
        // bit groups passed on.
        if (holder.IsMirror() && (filter.flag & FrameFilterRec::kEntryChanges))
            GrafLayout::ApplyEntryChanges(
                graph, staff, measure, filter.FlagMask(), filter.interval,
                filter.flag & (FrameFilterRec::kEntryChanges | FrameFilterRec::kStemsUp | FrameFilterRec::kChromatic),
                &key, true);
    }
    graph.AssignEntryClefs(holder, ctx.clef, 0, kEndOfMeasure);
    // Notes in pitch order with their seconds marked, as the key spells them; which of them show an accidental.
    GrafLayout::FinishRespelledEntries(graph, key);
    GrafLayout::UpdateAccidentalFlags(graph, staff, measure, false, &key, true);
    // On tablature the notes, in their final order, stand on their strings with their frets. A stem from a fret
    // would cross the strings: frets are drawn without stems and beams.
    GrafLayout::ApplyTablatureLayout(graph, StaffSpec(staff), &key, measure, 0, kEndOfMeasure);
    graph.ForEachEntryIn(0, kEndOfMeasure, [](TENTRY& entry) {
        if (entry.layout.mode == NoteheadMode::Tablature)
            entry.layout.flags &= ~SecondFlag::ShowsStem;
    });
    AssignStaffMeasureXPositions(graph, ctx);
    return true;
}

void AssignStaffMeasureXPositions(TGRAF& graph, const StaffMeasureContext& ctx) {
    const MSPEC spec(ctx.measure);
    // Spacing is worked out for the full-size width and fitted to the width in use. A full-size
    // width of zero means the staff is not reduced, and both widths are then the same.
    const int32_t full = ctx.fullSize.musicWidth != 0 ? ctx.fullSize.musicWidth : ctx.musicWidth;
    AssignEntryXPositions(graph, full, ctx.musicWidth, spec.GetTimeSig(), false,
                          spec.auxflag & MeasureAuxFlag::PositioningMode, ctx.measure, 0, 0, true);
    // A full-size font scale of zero or less means there is nothing to compare with, and the
    // entries stay where the spacing put them.
    if (ctx.fullSize.fontScale > 0)
        CentreEntriesForStaffSize(graph, ctx.fullSize.fontScale, GetGState().fontScaling);
}

LAYERGRAFS::LAYERGRAFS() = default;
LAYERGRAFS::~LAYERGRAFS() = default;

// Makes ctx.layer the current layer. On false, originX and graphics still belong to the layer
// loaded before, so the caller must not draw.
bool LAYERGRAFS::LoadLayer(const StaffMeasureContext& ctx) {
    // The neighbour layers are kept while several layers of one staff-measure are loaded in turn,
    // and dropped when staff or measure changes. The test has to run before the two members are
    // overwritten below.
    if (ctx.staff != staff || ctx.measure != measure) {
        std::fill(std::begin(crossLayerLoaded), std::end(crossLayerLoaded), false);
        shownKey.reset();
    }
    staff = ctx.staff;
    measure = ctx.measure;
    layerIndex = ctx.layer;
    TGRAF& graph = Current();
    if (!LoadDrawnFrame(graph, ctx, layerIndex))
        return false;
    originX = ctx.left;
    // With several layers drawn in the staff-measure the first and third point their stems up, the others down, and
    // a floating rest moves by its layer's rest offset, off the other layers' notes.
    LayerAttributes drawn[kLayerCount];
    LoadDrawnLayerAttributes(drawn);
    // A layer alone in the staff-measure keeps its own stem directions and rest positions; the
    // loop runs from two layers with frames on.
    if (CountLayersWithFrames(layerIndex, GFHOLD(staff, measure), drawn) > 1) {
        const LayerAttributes& attributes = drawn[layerIndex];
        const bool placesRests = (attributes.Flags() & LayerFlag::PlaceFloatingRests) != 0;
        const auto restSteps = static_cast<int16_t>(placesRests ? attributes.RestOffset() : 0);
        for (int i = 0; i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid(); ++i) {
            TENTRY& e = *graph.GetEntry(i);
            // Both bits are cleared first, so that an entry never ends up with the two directions
            // at once. Layer indices count from 0: 0 and 2 point up, 1 and 3 down.
            e.layout.flags &= ~(SecondFlag::StemsUp | SecondFlag::StemsDown);
            e.layout.flags |= layerIndex % 2 == 0 ? SecondFlag::StemsUp : SecondFlag::StemsDown;
            // A rest counts as floating by its flag or by having no note to give it a height.
            // Rests placed by hand stay where they are.
            if (e.IsRest() && ((e.ef & EntryFlag::FloatingRest) || e.NoteCount() == 0))
                e.layout.layerRestSteps = restSteps;
        }
    }
    // Starts each entry with an empty record, whatever the last layer left. References into
    // graphics taken before this call are no longer valid after it.
    graphics.assign(static_cast<size_t>(std::max<int>(graph.GetEntryCount(), 0)), EntryGraphics());
    return true;
}

// Gives another layer of the same staff-measure, loaded on first request, or null when the index
// is out of range or the layer has no music. The pointer refers to a member of this object and its
// contents change once LoadLayer moves to another staff or measure.
const TGRAF* LAYERGRAFS::CrossLayer(int16_t layer, const StaffMeasureContext& ctx) {
    if (layer == layerIndex)
        return &Current();
    if (layer < 0 || layer >= kLayers)
        return nullptr;
    if (!crossLayerLoaded[layer]) {
        // The layer's notes with their heights, as its own drawing will place them.
        TGRAF& graph = crossLayers[layer];
        // The outcome is stored apart from the loaded flag, so an empty layer is remembered as
        // empty and not loaded again at each request.
        crossLayerPresent[layer] = LoadDrawnFrame(graph, ctx, layer);
        for (int i = 0; crossLayerPresent[layer] && i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid(); ++i) {
            TENTRY& e = *graph.GetEntry(i);
            e.layout.verticalBase = 0;
            for (int n = 0; n < e.NoteCount() && e.IsNote(); ++n)
                e.layout.notePositions[n] = NoteVerticalPosition(e, n, ctx, nullptr);
        }
        crossLayerLoaded[layer] = true;
    }
    return crossLayerPresent[layer] ? &crossLayers[layer] : nullptr;
}

// True for the second-voice entries that follow a launching entry directly. Take 0 as a launch, 1
// and 2 as its run and 3 as plain: 1 and 2 give true, 0 and 3 false. A second-voice entry with no
// launch before it gives false and is walked like a plain one.
bool LAYERGRAFS::IsChainedMember(int16_t i) const {
    const TGRAF& graph = Current();
    for (int16_t k = i; k >= 0; --k) {
        const TENTRY* e = graph.GetEntry(k);
        // The first entry back that is not second voice decides. k < i keeps the launching entry
        // itself from counting as a member of its own run.
        if (!e || !e->IsVoice2())
            return k < i && e && e->IsVoice2Launch();
    }
    return false;
}

// Gives the entry to decide a stem by. When the whole run it launches is hidden, that is a copy
// without the launch flag, so that the stem is free to point as for a single voice. The result may
// refer to scratch, which therefore has to live as long as the result is used.
const TENTRY& LAYERGRAFS::StemDecidingEntry(int16_t i, TENTRY& scratch) const {
    const TGRAF& graph = Current();
    const TENTRY& e = *graph.GetEntry(i);
    if (!e.IsVoice2Launch() || IsChainedMember(i))
        return e;
    bool chained = false;
    for (int16_t k = static_cast<int16_t>(i + 1);; ++k) {
        const TENTRY* member = graph.GetEntry(k);
        if (!member || !member->IsValid() || !member->IsVoice2())
            break;
        // One visible member is enough: the two voices then share the space and the launch flag
        // must keep its effect.
        if (!(member->ef & EntryFlag::Hidden))
            return e;
        chained = true;
    }
    if (!chained)
        return e;
    scratch = e;
    scratch.ef &= ~EntryFlag::Voice2Launch;
    return scratch;
}

// Keeps two walks apart. With 0 launching 1 and 2, and 3 plain, the main walk goes 0, 3, -1 and
// the walk inside the run goes 1, 2, -1. Loops over entries have to step with this and not with i
// + 1, or runs would be drawn twice. A negative index asks for the first entry.
int16_t LAYERGRAFS::NextEntryIndex(int16_t i) const {
    const TGRAF& graph = Current();
    auto valid = [&](int16_t k) {
        const TENTRY* e = graph.GetEntry(k);
        return e && e->IsValid();
    };
    auto member = [&](int16_t k) { return valid(k) && graph.GetEntry(k)->IsVoice2(); };
    if (i < 0)
        return valid(0) ? 0 : -1;
    int16_t next = static_cast<int16_t>(i + 1);
    if (IsChainedMember(i))
        return member(next) ? next : static_cast<int16_t>(-1);
    if (valid(i) && graph.GetEntry(i)->IsVoice2Launch())
        while (member(next))
            ++next;
    return valid(next) ? next : static_cast<int16_t>(-1);
}

// Draws the run that entry i launches, after i itself. DrawEntryStep calls this for the run's
// members too, and the test for a chained member ends the recursion there.
void LAYERGRAFS::DrawChainedEntries(int16_t i, const StaffMeasureContext& ctx) {
    const TENTRY* e = Current().GetEntry(i);
    if (!e || !e->IsVoice2Launch() || IsChainedMember(i) || !IsChainedMember(static_cast<int16_t>(i + 1)))
        return;
    GState& gs = GetGState();
    const float saved = gs.fontScaling;
    // The launching entry may be drawn at a reduced size, and the font scale still carries that.
    // The run starts again from the staff's scale, or its members would be reduced twice.
    if (saved != staffScaling)
        gs.SetFontScale(staffScaling, false);
    // NextEntryIndex gives -1 after the last member of the run, which ends the loop.
    for (int16_t k = static_cast<int16_t>(i + 1); k >= 0;)
        k = DrawEntryStep(k, ctx);
    if (saved != staffScaling)
        gs.SetFontScale(saved, false);
}

// Needs a successful LoadLayer for the same context. BeginTuplets and EndTuplets enclose the whole
// walk, because a tuplet can span several steps.
void LAYERGRAFS::DrawEntries(const StaffMeasureContext& ctx) {
    // Points at the caller's context and is cleared at the end, so it holds for the length of this
    // call and no longer.
    drawingContext = &ctx;
    const COLORREF saved = GetDrawColor();
    SetCurrentDrawingLayer(layerIndex);
    const TGRAF& graph = Current();
    BeginTuplets(ctx);
    // Taken before a step changes the scale; DrawChainedEntries returns to this value.
    staffScaling = GetGState().fontScaling;
    for (int16_t i = 0; i >= 0 && i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid();)
        i = DrawEntryStep(i, ctx);
    EndTuplets(ctx);
    SetDrawColor(saved);
    drawingContext = nullptr;
}

// Fills the parts of the record that do not depend on the stem: glyphs, widths, heights and
// extents. It measures at the font scale in force, so the entry's size must be set before. Run
// again, it overwrites restY, including a height that MoveRestsOutOfBeam has set.
void LAYERGRAFS::CalcNoteheadExtents(int16_t i, const StaffMeasureContext& ctx) {
    const TENTRY& e = *Current().GetEntry(i);
    EntryGraphics& g = Graphics(i);
    g.staffTop = ctx.staffTop;
    // Heights grow upward and a step is half a line space, so the middle line is two line spaces
    // below the top one: staffTop 0 with a line space of 24 gives -48.
    g.middleLine = ctx.staffTop + kMiddleLineStep * ctx.lineSpace / 2;
    g.noteCount = e.IsNote() ? e.NoteCount() : 0;
    g.beamLevels = 0;
    GlyphWidthCache widths;
    const int32_t defaultGlyph = GetDefaultGlyph(e);
    int16_t restStep = 0;
    g.restY = NoteVerticalPosition(e, 0, ctx, &restStep);
    // A rest borrows heads[0], so that the code for widths and x positions below can treat it as
    // one head without a stem.
    if (g.noteCount == 0) {
        g.heads[0] = NoteheadMetrics();
        g.heads[0].glyph = g.heads[0].defaultGlyph = defaultGlyph;
        g.heads[0].width = widths.Get(defaultGlyph);
        g.heads[0].step = restStep;
        g.heads[0].y = g.restY;
    }
    for (int n = 0; n < g.noteCount; ++n) {
        NoteheadMetrics& h = g.heads[n];
        h = NoteheadMetrics();
        h.y = NoteVerticalPosition(e, n, ctx, &h.step);
        h.defaultGlyph = defaultGlyph;
        // The glyph is chosen first and the note's own change applied after it; the width is
        // measured last, as the change can alter glyph, font and size.
        h.glyph = GetNoteheadGlyph(defaultGlyph, h.step, e, e.layout.mode, nullptr, n);
        if (e.ef & EntryFlag::NoteDetails)
            ApplyNoteAlterations(e, n, h);
        // A fret stands centred in a box of its own.
        if (e.layout.mode == NoteheadMode::Tablature) {
            h.width = static_cast<int16_t>(kTabNoteBoxWidth * kHiRes);
            continue;
        }
        h.width = widths.Get(h.glyph, h.font, h.size);
        LoadStemConnections(h);
    }
    // The extents: upward stems stand at the noteheads' right edge, downward stems at their left edge.
    g.rightExtent = g.heads[0].width;
    g.leftExtent = 0;
    for (int n = 0; n < g.noteCount; ++n)
        g.rightExtent = std::max<int32_t>(g.rightExtent, g.heads[n].width + g.heads[n].stemConnect[2]);
    // Starts at 0, so the left extent is zero or negative: heads with connections of 3 and -5 give
    // -5.
    for (int n = 0; n < g.noteCount; ++n)
        g.leftExtent = std::min<int32_t>(g.leftExtent, g.heads[n].stemConnect[3]);
}

void LAYERGRAFS::CalcNoteheadExtentsRange(int16_t first, int16_t last, const StaffMeasureContext& ctx) {
    for (int16_t k = first; k >= 0 && k <= last; k = NextEntryIndex(k))
        CalcNoteheadExtents(k, ctx);
}

// Notehead x of every note by the stem side: a note a second away from its neighbour moves across the stem.
static void CalcNoteheadXPositions(const TENTRY& e, EntryGraphics& g, float ratio) {
    // Reads the stem direction from the entry's flag, so the direction must be final:
    // DrawBeamedGroup sets it for a group, CalcStemTips decides it for a lone note.
    const bool entryUp = (e.ef & EntryFlag::StemUp) != 0;
    const bool split = (e.ef & EntryDrawBits::SplitStem) != 0;
    const int32_t stemWidth = ScaledOption(GetDocOptions().stemLineWidth, ratio);
    const int32_t r = g.rightExtent, l = g.leftExtent;
    g.leftmostX = g.rightmostX = e.xpos;
    // Runs once for a rest, which has a note count of zero, so that it gets its left and right
    // edges as well.
    for (int n = 0; n < std::max(g.noteCount, 1); ++n) {
        NoteheadMetrics& h = g.heads[n];
        const int32_t w = h.width, hc = h.stemConnect[2], dc = h.stemConnect[3];
        // A split stem's notes hang on the stem of their group.
        const bool up = split && n < g.noteCount ? (e.notes[n].flags & NoteDrawBits::SecondStemGroup) != 0 : entryUp;
        int32_t x;
        if (g.noteCount == 0) {
            x = 0;
        } else if (up) {
            // The heads line up on the stem. For a quarter with two heads of width 120, no
            // connections and a stem width of 8, the extents are 120 and 0: with the stem up the
            // normal head stands at 0 and the flipped one at 120 - 8 = 112; with the stem down
            // they stand at 0 and 8 - 120 = -112, all before Round64.
            h.stemSide = 1;
            if (!IsFlipped(e.notes[n], true))
                x = Round64(r - w - hc);
            else
                x = e.dura < WHOLE ? Round64(r - dc - stemWidth) : Round64(r - dc) - kFlippedOpenGap;
        } else {
            h.stemSide = 0;
            if (!IsFlipped(e.notes[n], false))
                x = Round64(l - dc);
            else
                x = e.dura < WHOLE ? Round64(l + stemWidth - w - hc) : Round64(l - w - hc) + kFlippedOpenGap;
        }
        // The note's own xOffset is left out here, so dots and accidentals, which start from these
        // edges, do not follow a head shifted by hand.
        h.x = static_cast<int16_t>(e.xpos + x);
        if (n == 0 || h.x < g.leftmostX)
            g.leftmostX = h.x;
        g.rightmostX = std::max<int16_t>(g.rightmostX, static_cast<int16_t>(h.x + Round64(w)));
    }
}

// A rest in a beamed group stands clear of the beam: under an upward beam at least two spaces below it (never
// above the middle line), over a downward one at least two spaces (or its own beam count less one) above it.
static void MoveRestsOutOfBeam(const BeamMember* m, int count, const BEAMINFO& beam, float ratio) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if (o.beamFlags & BeamOption::RestsAreMembers)
        return;
    const int32_t f = RoundToInt(kStaffSpace * ratio);
    // With secondary beams running over rests, the rest has to clear the whole stack of beams and
    // not just the outer one.
    const int32_t levels = (o.beamFlags & BeamOption::RestsInSecondaryBeams) && beam.beamCount > 1
                               ? beam.beamCount * ScaledOption(o.beamSpacing, ratio)
                               : 0;
    // Moves go by whole spaces, so that a rest keeps its place relative to the staff lines.
    auto roundUp = [f](int32_t d) { return f > 0 ? (d + f - 1) / f * f : d; };
    for (int k = 0; k < count; ++k) {
        const TENTRY& e = *m[k].entry;
        EntryGraphics& g = *m[k].g;
        if (!e.IsRest() || f <= 0)
            continue;
        int32_t y = g.restY;
        const int32_t middle = g.middleLine;
        if (beam.stemsUp) {
            // The gap is measured at the rest's own x, since a beam may slope. With f = 24, b = 30
            // and y = 0 the gap of 30 lacks 18 of the 48 needed, which rounds up to 24 and puts
            // the rest at -24; a lower middle line would take it down further.
            const int32_t b = Round64(beam.upper.YAt(BeamStemX(e, g, true))) - levels;
            if (b - y < 2 * f)
                y = std::min(y - roundUp(2 * f - (b - y)), middle);
        } else {
            const int n = BeamCountForDuration(e.dura);
            const int32_t b = Round64(beam.lower.YAt(BeamStemX(e, g, false))) + levels;
            // Short rests are taller and need more room: four beams' worth gives 3 spaces, three
            // or fewer give 2.
            const int32_t kSpaces = n > 3 ? n - 1 : 2;
            if (y - b < kSpaces * f)
                y = std::max(y + roundUp(kSpaces * f - (y - b)), middle);
        }
        g.restY = y;
    }
}

// Returns s itself when no group starts there; DrawEntryStep takes that as a lone entry.
// graceGroup is written in either case and is true only when the group starts on a grace note.
int16_t LAYERGRAFS::FindBeamGroupEnd(int16_t s, bool* graceGroup) const {
    const TGRAF& graph = Current();
    const TENTRY* start = graph.GetEntry(s);
    *graceGroup = false;
    if (!start || !(start->display & EntryDrawFlag::BeamMember) || !(start->layout.flags & SecondFlag::MayBeam) ||
        !start->IsNote() || start->dura >= QUARTER)
        return s;
    *graceGroup = start->IsGrace();
    std::vector<int16_t> walked{s};
    // Rests and grace notes inside a normal group are walked through, not treated as its end. The
    // walk stops before a quarter or longer, before an entry that starts a beam of its own, and,
    // in a grace group, before the first normal note.
    for (int16_t i = NextEntryIndex(s); i >= 0; i = NextEntryIndex(i)) {
        const TENTRY* e = graph.GetEntry(i);
        if (e->dura >= QUARTER || (e->ef & EntryDrawBits::BeamStart) || (*graceGroup && !e->IsGrace()))
            break;
        walked.push_back(i);
    }
    // The group ends on its last possible member.
    while (walked.size() > 1) {
        // Drops trailing entries that cannot close a beam: eighth, eighth rest, eighth, eighth
        // rest ends on the third entry, and the last rest is drawn in a later step. The start is
        // never dropped.
        const TENTRY* e = graph.GetEntry(walked.back());
        if (e->IsNote() && (e->display & EntryDrawFlag::BeamMember) && (!e->IsGrace() || *graceGroup))
            break;
        walked.pop_back();
    }
    return walked.back();
}

int16_t LAYERGRAFS::DrawEntryStep(int16_t i, const StaffMeasureContext& ctx) {
    // An entry that alternate notation hid (its first display bit clear) starts no beamed group and is not drawn.
    if (!(Current().GetEntry(i)->display & AltNotationDisplay::Visible))
        return NextEntryIndex(i);
    bool grace = false;
    const int16_t last = FindBeamGroupEnd(i, &grace);
    BoundsRecorder recorder;
    recorder.Start(EntryBounds::Step);
    GState& gs = GetGState();
    const float savedScale = gs.fontScaling;
    const MENSORFONT savedFont = CurrentContext() ? GetCurrentFont() : MENSORFONT{};
    // The size of the first entry holds for the whole group.
    const float size = GetEntrySizePercent(Current(), i);
    if (size != 100)
        gs.SetFontScale(savedScale * size / 100.0f, false);
    const float ratio = size / 100.0f;
    // Comes after the scale is set, because glyph widths are measured at it, and before stems and
    // beams, which need the extents.
    CalcNoteheadExtentsRange(i, last, ctx);
    if (last == i) {
        DrawEntry(i, true, ctx, nullptr, nullptr, ratio);
        DrawChainedEntries(i, ctx);
    } else
        DrawBeamedGroup(i, last, grace, ctx);
    if (size != 100)
        gs.SetFontScale(savedScale, false);
    if (CurrentContext())
        SetCurrentFont(savedFont);
    recorder.Stop(true);
    // The walk goes on behind the group, so its members are not drawn a second time.
    const int16_t next = NextEntryIndex(last);
    return next;
}

void LAYERGRAFS::DrawBeamedGroup(int16_t first, int16_t last, bool graceGroup, const StaffMeasureContext& ctx) {
    TGRAF& graph = Current();
    const float ratio = GetGState().SizeRatio();
    std::vector<BeamMember> members;
    std::vector<int16_t> indices; // a chained run inside the group is not part of it
    for (int16_t k = first; k >= 0 && k <= last; k = NextEntryIndex(k))
        indices.push_back(k);
    // Stable room for the entries whose stems are decided as if they launched no hidden run.
    std::vector<TENTRY> scratch(indices.size());
    // Points into scratch and graphics, so neither may be resized while members is in use. The
    // entry may be a copy, which is why flags are written to the graph's entry below.
    for (size_t k = 0; k < indices.size(); ++k)
        members.push_back({&StemDecidingEntry(indices[k], scratch[k]), &Graphics(indices[k])});
    const int count = static_cast<int>(members.size());
    BEAMINFO beam;
    beam.first = first;
    beam.last = last;
    beam.Layout(members.data(), count, graceGroup, ratio);
    const BeamLine& line = beam.Line();
    // A negative width on the beam line means that it has none of its own, and the document's
    // thickness is used.
    const int32_t thickness = line.width >= 0 ? line.width : ScaledOption(GetDocOptions().beamThickness, ratio);
    // Every stem reaches the beam before any entry is drawn: a tuplet drawn with the first follows the whole beam.
    for (int k = 0; k < count; ++k) {
        TENTRY& e = *graph.GetEntry(indices[static_cast<size_t>(k)]);
        EntryGraphics& g = Graphics(indices[static_cast<size_t>(k)]);
        // Set for all members before drawing: CalcNoteheadXPositions reads this flag to place the
        // heads.
        e.ef = beam.stemsUp ? (e.ef | EntryFlag::StemUp) : (e.ef & ~EntryFlag::StemUp);
        // Each stem runs to the beam's far edge from its notes (the stem drawing ends it in the beam's middle): a
        // downward stem to the beam's lower edge, an upward one to its upper edge.
        auto tipOn = [&](bool upperLine) {
            const BeamLine& on = upperLine ? beam.upper : beam.lower;
            const bool downward = IsBeamStemAtDownOffset(e, upperLine);
            return Round64(on.YAt(BeamStemX(e, g, upperLine)) - (downward ? thickness : 0));
        };
        // Both tips get the same end first, which is right for a single stem. firstTip belongs to
        // the upward stem and secondTip to the downward one, so the assignment below replaces the
        // tip on the side without the main beam.
        g.firstTip = g.secondTip = tipOn(beam.stemsUp != 0);
        // A chord with both stems (or a split stem) reaches the beam on the other side with its other stem.
        if (e.ef & (EntryDrawBits::SplitStem | EntryDrawBits::BothStems))
            (beam.stemsUp ? g.secondTip : g.firstTip) = tipOn(!beam.stemsUp);
        g.stemUp = beam.stemsUp != 0;
        // Works on the tips just computed, so it has to follow them.
        ApplyStemAlteration(e, g, true);
    }
    // Must come before the drawing loop, as DrawEntry draws a rest at the restY left here.
    MoveRestsOutOfBeam(members.data(), count, beam, ratio);
    // Chords with split stems or both stems get beams on the other side too, between the first and last of them; a
    // lone one gets flags there instead.
    int firstSplit = -1, lastSplit = -1;
    for (int k = 0; k < count; ++k)
        if (members[static_cast<size_t>(k)].entry->ef & (EntryDrawBits::SplitStem | EntryDrawBits::BothStems)) {
            // With split chords at 1 and 3 of five members the second beam covers 1 to 3. With a
            // single one first and last are equal, no second beam is drawn, and that chord is
            // marked for flags.
            if (firstSplit < 0)
                firstSplit = k;
            lastSplit = k;
        }
    for (int k = 0; k < count; ++k) {
        members[static_cast<size_t>(k)].g->flagsAtOtherBeamLine = k == firstSplit && lastSplit == firstSplit;
        // Says where in the beam the stem stands; DrawEntry sets it back to 0 for a rest in the
        // group.
        members[static_cast<size_t>(k)].g->beamPlace = static_cast<int16_t>(k == 0           ? StemPlace::BeamStart
                                                                            : k == count - 1 ? StemPlace::BeamEnd
                                                                                             : StemPlace::BeamMiddle);
        DrawEntry(indices[static_cast<size_t>(k)], true, ctx, &beam, nullptr, ratio);
        DrawChainedEntries(indices[static_cast<size_t>(k)], ctx);
    }
    MSPEC spec(ctx.measure);
    // Beams follow the entries, when stem tips and rest heights no longer change.
    DrawBeams(members.data(), count, beam, graceGroup, spec.GetTimeSig(), ctx, ratio);
    if (firstSplit >= 0 && lastSplit > firstSplit) {
        // The copy keeps both beam lines and turns only the direction, so DrawBeams works along
        // the other line.
        BEAMINFO flipped = beam;
        flipped.stemsUp = !beam.stemsUp;
        DrawBeams(members.data() + firstSplit, lastSplit - firstSplit + 1, flipped, graceGroup, spec.GetTimeSig(), ctx,
                  ratio);
    }
}

// Draws one entry from its prepared record. A beam means that direction and tips are already set;
// without one they are computed here. With visible false the entry is marked hidden and gets no
// new stem, marker, report or articulations.
void LAYERGRAFS::DrawEntry(int16_t i, bool visible, const StaffMeasureContext& ctx, const BEAMINFO* beam,
                           const BeamThicknessOverride* overrides, float sizeFactor) {
    (void)overrides;
    TENTRY& e = *Current().GetEntry(i);
    EntryGraphics& g = Graphics(i);
    const bool beamed = beam != nullptr && e.IsNote();
    // Clears a place left over from a group, also for a rest inside one, since a rest counts as
    // not beamed.
    if (!beamed)
        g.beamPlace = 0;
    if (!visible) {
        e.display |= EntryDrawFlag::Hidden;
    } else {
        e.display &= ~EntryDrawFlag::Hidden;
        if (!beamed && e.IsNote()) {
            TENTRY scratch;
            const bool up = CalcStemTips(StemDecidingEntry(i, scratch), g, sizeFactor);
            e.ef = up ? (e.ef | EntryFlag::StemUp) : (e.ef & ~EntryFlag::StemUp);
            g.stemUp = up;
        }
    }
    // Comes after the stem direction is settled on both paths, and before dots, stems and heads,
    // which all use its x positions.
    CalcNoteheadXPositions(e, g, sizeFactor);
    // A faded entry is drawn in the current colour lightened.
    const COLORREF savedColor = GetDrawColor();
    const bool faded = (e.display & EntryDrawFlag::Faded) != 0;
    if (faded)
        SetDrawColor(LightenColor(savedColor, GetFadedLayerPercent()));
    BoundsRecorder whole, body;
    whole.Start(EntryBounds::Whole);
    if (e.HasTuplets() && !(e.display & EntryDrawFlag::Faded)) {
        // Tuplet drawing may select another font, so the font is put back before the noteheads.
        const MENSORFONT savedFont = CurrentContext() ? GetCurrentFont() : MENSORFONT{};
        DrawEntryTuplets(i, beam, ctx);
        if (CurrentContext())
            SetCurrentFont(savedFont);
    }
    const uint32_t markerId = visible ? BeginObjectMarker(ObjectKind::Entry, 0).id : 0;
    body.Start(EntryBounds::Body);
    if (e.IsNote()) {
        // Dots start from the right edge of the rightmost head, so a head flipped to the right of
        // the stem pushes them out.
        DrawEntryDots(g.rightmostX, e, g, ctx, !beamed);
        if (visible && (e.layout.flags & SecondFlag::ShowsStem)) {
            if (beamed) {
                if (g.flagsAtOtherBeamLine)
                    DrawFlagsAtBeamLine(e, g, ctx, !beam->stemsUp);
                DrawStems(e, g, ctx, g.secondTip, g.firstTip, StemKind::GroupMiddle);
            } else
                DrawEntryStem(e, g, ctx);
        }
        const int16_t system = ctx.system ? ctx.system->system : 0;
        NotifyDrawingObserver(DrawingObserverCode::EntryBody, system, ctx.staff, ctx.measure);
        // The heads report their left edge, and the accidentals are set out from there.
        const int16_t left = DrawEntryNoteheads(i, ctx);
        if (!GetPercussionMapMode() && e.layout.mode != NoteheadMode::Tablature) {
            NotifyDrawingObserver(DrawingObserverCode::Accidentals, system, ctx.staff, ctx.measure);
            DrawEntryAccidentals(i, left, RoundToInt(MusicGlyphWidth(ReferenceMusicCharacter())), nullptr, nullptr);
        }
    } else {
        // A rest given a colour of its own (a graded answer) is drawn in it.
        const COLORREF before = GetDrawColor();
        COLORREF own = 0;
        // Fading wins over a colour of its own, as it does in DrawNote.
        const bool coloured = !faded && FindEntryColor(e.entnum, kWholeEntryColor, own);
        if (coloured)
            SetDrawColor(own);
        DrawRest(e, g, ctx, g.restY);
        if (coloured)
            SetDrawColor(before);
    }
    body.Stop(true);
    if (visible)
        AddDisplayListMarkerEnd();
    whole.Stop(true);
    // Read after body has stopped; the articulations below are placed against these bounds and are
    // not part of them.
    g.bounds = body.GetBounds();
    if (visible) {
        RecordEntryReport(e, g, ctx, markerId);
        DrawEntryArticulations(e, g, ctx, &g.bounds, articulationStaves);
    }
    if (faded)
        SetDrawColor(savedColor);
}

int16_t GetFadedLayerPercent() {
    // One setting lightens hidden items and faded layers alike.
    return GetHiddenTextShade();
}

// Keeps the bits set in the masks and clears the rest, so pass the complement of the flags to
// remove. Stops at the first entry that is not valid.
void MaskEntryFlags(TGRAF& frame, uint32_t mask, uint16_t mask2) {
    for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i) {
        TENTRY& e = *frame.GetEntry(i);
        e.ef &= mask;
        e.xef &= mask2;
    }
}

// Draws from the last note down to the first, so the first lies on top where heads overlap.
// Returns the leftmost head's x, or the entry's xpos when there are no notes.
int16_t LAYERGRAFS::DrawEntryNoteheads(int16_t i, const StaffMeasureContext& ctx) {
    const EntryGraphics& g = Graphics(i);
    int16_t left = Current().GetEntry(i)->xpos;
    for (int n = g.noteCount - 1; n >= 0; --n) {
        DrawNote(i, n, ctx);
        // The first head drawn replaces xpos instead of being compared with it: if all heads stand
        // right of xpos, the accidentals must start from the heads.
        left = n == g.noteCount - 1 ? g.heads[n].x : std::min(left, g.heads[n].x);
    }
    return left;
}

void LAYERGRAFS::DrawNote(int16_t i, int n, const StaffMeasureContext& ctx) {
    const EntryGraphics& g = Graphics(i);
    const NoteheadMetrics& h = g.heads[n];
    const int32_t x = ctx.left + h.x + h.xOffset;
    // The staff the note stands on (another one for a cross-staff note) gives its ledger lines.
    const TENTRY& e = *Current().GetEntry(i);
    const bool tablature = e.layout.mode == NoteheadMode::Tablature;
    // Works back from the note's height to the top line of its staff: step 2 with a line space of
    // 24 puts the top 24 below y, step -4 puts it 48 above.
    const int32_t top = h.y - h.step * ctx.lineSpace / 2;
    if (!tablature)
        DrawLedgerLines(h.step, top, x, Round64(h.width));
    GState& gs = GetGState();
    const float saved = gs.fontScaling;
    // The note's percentage applies on top of the entry's size. The ledger lines above were drawn
    // before this scale is set.
    const float scale = saved * static_cast<float>(h.size) / kFullSize;
    if (h.size != kFullSize)
        gs.SetFontScale(scale, false);
    int32_t glyphY = h.y;
    NoteheadYAdjustment(e, glyphY, h);
    const float y = static_cast<float>(glyphY);
    // Handles take positions relative to the measure, without ctx.left, but with the note's own
    // shifts, so that they sit on the head as drawn.
    if (IsSpecialToolsCollecting()) {
        NoteheadHandle handle;
        handle.entry = e.entnum;
        handle.noteId = static_cast<int16_t>(e.notes[n].GetNoteID());
        handle.x = h.x + h.xOffset;
        handle.y = h.y + h.yOffset;
        handle.alterSlot = h.alterSlot;
        if (h.alterSlot >= 0)
            handle.kind = DetailTag::NoteAlter;
        handle.staff = staff, handle.measure = measure;
        handle.font = h.font;
        OnDrawNoteForHandles(handle);
    }
    // The highlighted note shows in its colour while colour display is on.
    const COLORREF savedColor = GetDrawColor();
    const bool highlighted = GetColorDisplay() && IsNoteHighlighted(e, n);
    if (highlighted) {
        const COLORREF color = GetDisplayColor(kHighlightColor, false, false, layerIndex);
        SetDrawColor((e.display & EntryDrawFlag::Faded) ? LightenColor(color, GetFadedLayerPercent()) : color);
    }
    // A note given a colour of its own (a graded answer) is drawn in it.
    COLORREF own = 0;
    // The colours have an order: highlight first, then the note's own colour, then the pitch class
    // colour. A faded note skips its own colour and stays light.
    const bool ownColor =
        !highlighted && !(e.display & EntryDrawFlag::Faded) && FindEntryColor(e.entnum, e.notes[n].GetNoteID(), own);
    if (ownColor)
        SetDrawColor(own);
    // A coloured notehead: the glyph drawn again, smaller each pass, the last pass in its pitch class's colour.
    const NoteheadColorTable& colors = GetNoteheadColorTable();
    const bool coloured =
        !highlighted && !ownColor && (e.layout.flags & SecondFlag::ColouredNoteheads) && colors.IsOn();
    // Tablature gets no passes, as its fret is drawn by DrawTabNote in place of a notehead.
    const int passes = tablature ? 0 : NoteheadColorPassCount(coloured, h.glyph);
    if (tablature)
        DrawTabNote(n, e, x, h.y, ctx.lineSpace);
    for (int pass = 1; pass <= passes; ++pass) {
        if (pass == 1) {
            DrawNoteheadGlyph(h.glyph, h.font, static_cast<float>(x), y);
            continue;
        }
        const int percent = NoteheadColorPassScale(pass, h.glyph);
        gs.SetFontScale(scale * static_cast<float>(percent) / kFullSize, false);
        const float w = NoteheadGlyphWidth(h.glyph, h.font);
        const COLORREF before = GetDrawColor();
        // The passes between the first and the last keep the current colour; the last, smallest
        // one fills the middle with the colour of the note's pitch class.
        if (pass == passes) {
            KeySigInfo key;
            key.LoadForMeasure(staff, measure);
            const NotePitchContext context(&key, e.ef, e.entnum);
            SetDrawColor(colors.GetPitchClassColor(key.NoteToMidi(e.notes[n], context, 0, e.entnum)));
        }
        // Centred on the full-size glyph.
        const float full = percent > 0 ? w * kFullSize / static_cast<float>(percent) : w;
        DrawNoteheadGlyph(h.glyph, h.font, static_cast<float>(x) + std::round((full - w) / 2), y);
        SetDrawColor(before);
    }
    // The scale can have been changed in two ways, by the note's own size or by the colour passes,
    // and either calls for restoring it.
    if (passes > 1 || h.size != kFullSize)
        gs.SetFontScale(saved, false);
    if (highlighted || ownColor)
        SetDrawColor(savedColor);
    // Follows the restoring of scale and colour, so ties are registered under the entry's settings
    // and not the note's.
    RegisterNoteTies(Current(), i, n, g, ctx);
}
