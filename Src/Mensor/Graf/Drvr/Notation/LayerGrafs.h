#pragma once
// The notes of one staff-measure drawn layer by layer: the layer walk takes one step per entry or beamed group,
// draws each entry between its object markers (noteheads with ledger lines, stems and flags, dots, accidentals,
// rests) and the beams of each group.

#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/TupletDraw.h"

#include <cstdint>
#include <memory>
#include <vector>

class KeySigInfo;
struct BEAMINFO;

// A beam thickness for a stem-up and a stem-down entry (-1: the document's).
struct BeamThicknessOverride {
    int16_t up = -1;
    int16_t down = -1;
};

// A staff-measure whose music area starts at left (page x) on the staff whose top line is at staffTop: the clef
// at its start and the staff's rest positions; system null outside system drawing.
StaffMeasureContext StaffMeasureContextAt(const StaffSystemLayout* system, int16_t staff, int16_t measure, int32_t left,
                                          int32_t staffTop, int32_t musicWidth);
// The entries' places over the staff measure's music width by the measure's positioning; on a resized staff placed
// at full size, brought to the staff's size and kept centred on their noteheads.
void AssignStaffMeasureXPositions(TGRAF& graph, const StaffMeasureContext& ctx);

// The four frame graphs of one staff and measure, and the drawing of the current one.
class LAYERGRAFS {
public:
    static constexpr int kLayers = kLayerCount;

    LAYERGRAFS();
    ~LAYERGRAFS();
    LAYERGRAFS(const LAYERGRAFS&) = delete;
    LAYERGRAFS& operator=(const LAYERGRAFS&) = delete;

    // Loads the layer's frame graph and lays out its entries' horizontal positions; false when it has none.
    bool LoadLayer(const StaffMeasureContext& ctx);
    // Draws the current layer in its layer colour.
    void DrawEntries(const StaffMeasureContext& ctx);
    // One step of the walk: the entry at i or the beamed group that starts there; the index after it.
    int16_t DrawEntryStep(int16_t i, const StaffMeasureContext& ctx);
    // The last index of the beamed group that starts at s (s itself when it starts none).
    int16_t FindBeamGroupEnd(int16_t s, bool* graceGroup) const;
    void DrawBeamedGroup(int16_t first, int16_t last, bool graceGroup, const StaffMeasureContext& ctx);
    // The chained run (the layer's second voice) that entry i starts, drawn step by step at the staff's scaling
    // right after it; the layer walk steps over the run.
    void DrawChainedEntries(int16_t i, const StaffMeasureContext& ctx);
    // Draws entry i; in a beamed group (beam given) its stem runs to the beam and it gets no flags.
    void DrawEntry(int16_t i, bool visible, const StaffMeasureContext& ctx, const BEAMINFO* beam,
                   const BeamThicknessOverride* overrides, float sizeFactor);
    // Where the accidentals of an entry are placed and drawn, left of the noteheads.
    void DrawEntryAccidentals(int16_t i, int32_t noteheadLeft, int32_t noteheadWidth, RECT* accidentalRects,
                              const KeySigInfo* key);

    TGRAF& Current() { return layers[layerIndex]; }
    const TGRAF& Current() const { return layers[layerIndex]; }
    EntryGraphics& Graphics(int i) { return graphics[static_cast<size_t>(i)]; }

    int16_t staff = 0;
    int16_t measure = 0;
    int16_t word = 0;
    int16_t layerIndex = 0;
    int32_t values[2] = {};
    // Page x of the staff-measure's music area: the origin of entry x positions.
    int32_t originX = 0;
    TGRAF layers[kLayers];
    // What the drawing computed for each entry of the current layer.
    std::vector<EntryGraphics> graphics;
    ArticulationStaffCache articulationStaves;

    // The tuplets of the current layer: the view is opened before the walk, a tuplet placed by its first entry is
    // drawn with that entry, the others after the walk when every entry's extents are known.
    void BeginTuplets(const StaffMeasureContext& ctx);
    void DrawEntryTuplets(int16_t i, const BEAMINFO* beam, const StaffMeasureContext& ctx);
    void EndTuplets(const StaffMeasureContext& ctx);
    TupletFrameView tuplets;
    // The frame of another layer of the staff-measure for placing accidentals across layers (the current layer
    // itself for its own index); null when that layer has no frame.
    const TGRAF* CrossLayer(int16_t layer, const StaffMeasureContext& ctx);

    // The notehead metrics of entry i (glyphs, widths, note positions) and its stem extents.
    void CalcNoteheadExtents(int16_t i, const StaffMeasureContext& ctx);
    void CalcNoteheadExtentsRange(int16_t first, int16_t last, const StaffMeasureContext& ctx);

private:
    const StaffMeasureContext* drawingContext = nullptr;
    // Each other layer loaded when an accidental first asks for it.
    TGRAF crossLayers[kLayers];
    bool crossLayerPresent[kLayers] = {};
    bool crossLayerLoaded[kLayers] = {};
    // The key shown in the staff-measure, loaded for its first accidental.
    std::unique_ptr<KeySigInfo> shownKey;
    int16_t DrawEntryNoteheads(int16_t i, const StaffMeasureContext& ctx);
    void DrawNote(int16_t i, int note, const StaffMeasureContext& ctx);
    // The next entry of the walk: from a chained run's start past its members, from a member to the next member
    // only (-1 at the run's end); -1 at the frame's end.
    int16_t NextEntryIndex(int16_t i) const;
    // Whether entry i is a member of a chained run that an entry before it starts.
    bool IsChainedMember(int16_t i) const;
    // Entry i as its stem direction is decided: an entry whose chained run is hidden entries only (the notes an
    // expressive-playback run plays in its place) has its stem as if it launched none.
    const TENTRY& StemDecidingEntry(int16_t i, TENTRY& scratch) const;
    // The staff's font scaling while the layer is walked: chained runs are drawn at it.
    float staffScaling = 100;
};

// The glyph of an entry by its notated duration (a note's notehead, a rest's glyph).
int32_t GetDefaultGlyph(const TENTRY& entry);
// The vertical shift of a slash notehead (rhythmic notation) for the entry's notated duration (MVPU).
void SlashNoteheadYOffset(const TENTRY& entry, int32_t& y);
// Where a note's notehead glyph is drawn: the slash shift, the shift of glyph 221 and the note's own change.
void NoteheadYAdjustment(const TENTRY& entry, int32_t& y, const NoteheadMetrics& h);
// The notehead of a note: the shape-note row of its step for shape-note staves (notation kind 4), in percussion-map
// mode the current map's notehead of the note's note type, else the default.
int32_t GetNoteheadGlyph(int32_t defaultGlyph, int16_t step, const TENTRY& entry, int notationKind,
                         const class NoteShapesList* shapes, int note = -1);
// The ledger lines of a note at the step (from the top line) drawn at x over the notehead width.
void DrawLedgerLines(int16_t step, int32_t staffTop, int32_t x, int32_t width);

// The lightening of faded layers, in percent: the hidden-item shade setting.
int16_t GetFadedLayerPercent();
// ANDs the flags of every valid entry of the frame with mask and its beam-break word with mask2.
void MaskEntryFlags(TGRAF& frame, uint32_t mask, uint16_t mask2);

// Registers the tie ends of a drawn note in the current tie list.
void RegisterNoteTies(const TGRAF& frame, int16_t entryIndex, int note, const EntryGraphics& g,
                      const StaffMeasureContext& ctx);
// The report of a drawn entry (recorded under the marker id): the current tie list keeps it, where its ties find
// their ends, and the current report table in the entry's staff-measure.
void RecordEntryReport(const TENTRY& e, const EntryGraphics& g, const StaffMeasureContext& ctx, uint32_t markerId);
