#pragma once
// The handles that notation drawing offers to the special tools: where a notehead, a stem, a beam or its extension,
// the dots of a note or rest, an accidental and a tie were drawn, so that the tools can grab and drag them. The
// special tools install a collector while their selection collects handles; a handle is kept only for items of the
// layer the tools work on, and only when that layer is the current one (a tie: when the tie's own layer is the
// tools' layer).

#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"
#include "Mensor/Util/MensorFont.h"

class SelectionHandleList;

#include <cstdint>

// The handle kind of a stem drawn without a stem alteration or custom shape ('st'); altered stems name the record
// that applied (the stem-alteration or the custom-shape detail tag).
inline constexpr int16_t kPlainStemHandle = 0x7374;

struct StemHandle {
    int32_t entry = 0;
    int32_t x = 0;     // 1/64 MVPU from the drawing origin
    int32_t start = 0; // 1/64 MVPU, page y of the stem's notehead end
    int32_t tip = 0;   // MVPU, page y of the stem's far end
    int16_t kind = kPlainStemHandle;
    bool upward = true;
    bool first = true;   // the entry's first stem (its up-stem record fields), else its second
    bool beamed = false; // the stem reaches a beam (its alterations are the beam-stem record's)
};

// The handle kind of a primary beam drawn without a beam alteration; altered beams name the alteration's tag.
inline constexpr int16_t kPlainBeamHandle = 10835;

struct BeamHandle {
    int16_t firstIndex = 0; // of the group's first entry in its frame
    int32_t entry = 0;      // the group's first entry
    int16_t dx = 0, dy = 0; // MVPU
    int32_t x0 = 0, y0 = 0; // 1/64 MVPU, the line's start
    int32_t xs = 0, xe = 0; // 1/64 MVPU, where the beam starts and ends
    bool upper = true;
    int32_t thickness = 0; // 1/64 MVPU
    int16_t kind = kPlainBeamHandle;
};

// A secondary beam of a level (or its broken stub) from the run's first entry.
struct SecondaryBeamHandle {
    int32_t entry = 0;
    int32_t level = 0; // the notated duration below twice which entries take the level
    int16_t kind = kPlainBeamHandle;
    int16_t pair = -1;      // the alteration pair that applied, -1 for none
    int32_t xs = 0, xe = 0; // 1/64 MVPU
    int32_t ys = 0, ye = 0; // 1/64 MVPU, page y of the level's line at both ends
    bool upper = true;      // the beam's side (its alterations are the upper line's)
};

// The beam extension of a group's first entry on the beam's side.
struct BeamExtensionHandle {
    int32_t entry = 0;
    bool upper = true;
    int32_t left = 0, right = 0; // 1/64 MVPU, as scaled to the drawn measure
    uint16_t levels = 0;
    int32_t xs = 0, xe = 0; // 1/64 MVPU, the extended ends (the first and last stems without an extension)
    int32_t ys = 0, ye = 0; // 1/64 MVPU, page y of the primary beam there
    // The measure's specified and drawn music widths (MVPU) that the stored extension is scaled between.
    int32_t specifiedWidth = 0, drawnWidth = 0;
};

struct DotHandle {
    int32_t entry = 0;
    int16_t noteId = 0; // a rest's dots: the id of the slot without a note
    int32_t firstX = 0; // MVPU from the drawing origin
    int32_t lastEnd = 0;
    int32_t y = 0;
};

struct AccidentalHandle {
    int32_t entry = 0;
    int16_t noteId = 0;
    int32_t x = 0; // MVPU, page position of the accidental's drawn extent
    int32_t y = 0;
    int32_t left = 0, right = 0;
    MENSORFONT font;
};

// The handle kind of a notehead whose note has no notehead change ("*N"); a changed one names the change's tag.
inline constexpr int16_t kPlainNoteheadHandle = 10830;

struct NoteheadHandle {
    int32_t entry = 0;
    int16_t noteId = 0;
    int32_t x = 0;          // MVPU from the measure's origin
    int32_t y = 0;          // page y
    int16_t alterSlot = -1; // the incident of the note's notehead change, -1 for none
    int16_t kind = kPlainNoteheadHandle;
    int16_t staff = 0, measure = 0;
    MENSORFONT font;
};

// A drawn tie, for the tie tools: handled through the tie-start record, or the tie-end record when it continues at
// a system start.
struct TieHandle {
    int32_t entry = 0;
    int16_t noteId = 0;
    bool continuation = false;
    int16_t kind = 0;     // the tie alteration's tag
    TieGeometry geometry; // MVPU, start left of end
    TieContour contour;
    TieEnds ends; // placements and connection types of both ends
    bool over = true;
    bool directionSet = false; // the tie alteration sets the direction
    int16_t layer = 0;
    bool startOffsetApplied = false, endOffsetApplied = false; // the alteration's offsets moved the ends
    float hScale = 100, vScale = 100;                          // the drawn staff's scales (percent)
};

// The switches under which drawing offers each kind of item to the collector; nothing is offered while the master
// switch is off. The layer filter (-1..3) names the layer whose items the tools take; the staff filter (0 off, -1 the
// staff-measure of the next notehead drawn, else a staff with its measure) limits the noteheads offered.
namespace SpecialHandleKind {
enum : int {
    Master,
    Notes,
    Measure,
    Accidentals,
    Stems,
    CustomStems,
    Beams,
    SecondaryBeams,
    BeamExtensions,
    BeamStems,
    Dots,
    Ties,
    Count
};
} // namespace SpecialHandleKind

struct SpecialHandleKinds {
    bool on[SpecialHandleKind::Count] = {};
    int16_t layerFilter = -1;
    int16_t staffFilter = 0, measureFilter = 0;
};

bool GetSpecialHandleKind(int kind);
// The previous value; an item kind switched on also sets the layer filter to the current layer (when in -1..3).
bool SetSpecialHandleKind(int kind, bool on);
// Every switch off (the filters kept).
void ClearSpecialHandleKinds();
int16_t GetSpecialHandleLayerFilter();
// The previous filter; values outside -1..3 are ignored.
int16_t SetSpecialHandleLayerFilter(int16_t layer);
// The previous staff filter.
int16_t SetSpecialHandleStaffFilter(int16_t staff, int16_t measure);
void GetSpecialHandleStaffFilter(int16_t& staff, int16_t& measure);

class SpecialToolsCollector {
public:
    virtual ~SpecialToolsCollector() = default;
    // The layer (0-3) whose handles the tools take.
    virtual int16_t ToolsLayer() const = 0;
    virtual void Notehead(const NoteheadHandle&) {}
    virtual void Stem(const StemHandle&) {}
    virtual void Beam(const BeamHandle&) {}
    virtual void SecondaryBeam(const SecondaryBeamHandle&) {}
    virtual void BeamExtension(const BeamExtensionHandle&) {}
    virtual void Dot(const DotHandle&) {}
    virtual void Accidental(const AccidentalHandle&) {}
    virtual void Tie(const TieHandle&) {}
};

// Installs the collector (null: none); the previous one.
SpecialToolsCollector* SetSpecialToolsCollector(SpecialToolsCollector* collector);
// Whether a collector takes handles of what is being drawn now: the layer being drawn is the tools' layer and the
// current layer.
bool IsSpecialToolsCollecting();
void OnDrawNoteForHandles(const NoteheadHandle& handle);
// A stem of a custom shape goes to the custom-stem switch, a beamed one to the beam-stem switch.
void OnDrawStemForHandles(const StemHandle& handle);
void OnDrawCustomStemForHandles(const StemHandle& handle);
void OnDrawBeamForHandles(const BeamHandle& handle);
void OnDrawSecondaryBeamForHandles(const SecondaryBeamHandle& handle);
void OnDrawBeamExtensionForHandles(const BeamExtensionHandle& handle);
void OnDrawDotsForHandles(const DotHandle& handle);
void OnDrawAccidentalForHandles(const AccidentalHandle& handle);
// Kept when the current layer and the tie's own layer are the tools' layer.
void OnDrawTieForHandles(const TieHandle& handle);
// Whether a tie of the layer would be kept: ties switched on, a collector installed and the layer its and current.
bool WantsTieHandles(int16_t layer);

// The handle of a whole staff-measure (kind 176), invisible and locked: its item key the two ids (the second in the
// high word), its MEASURESELECTION the value and the device x (from the view's origin) of the measure's two edges.
// The handle made for the same ids earlier is updated; the index, -1 when the list cannot grow.
inline constexpr int16_t kMeasureHandleKind = 176;
int AddMeasureHandle(SelectionHandleList& list, int16_t firstId, int16_t secondId, int32_t firstX, int32_t secondX,
                     int16_t value);
// The same while the master and measure switches are on; -1 otherwise.
int OnDrawMeasureForHandles(SelectionHandleList& list, int16_t firstId, int16_t secondId, int32_t firstX,
                            int32_t secondX, int16_t value);

// Told of every broken-beam stub drawn: (entry, the level's duration, whether its direction came from the user's
// record, the stem x (1/64 MVPU from the measure's origin), direction 1 right or 0 left). Null when unused.
using BrokenBeamObserverHook = void (*)(int32_t entry, int32_t level, bool chosen, int32_t stemX, int direction);
// Installs the hook (null removes it); the hook installed before.
BrokenBeamObserverHook SetBrokenBeamObserverHook(BrokenBeamObserverHook hook);
void NotifyBrokenBeamObserver(int32_t entry, int32_t level, bool chosen, int32_t stemX, int direction);
