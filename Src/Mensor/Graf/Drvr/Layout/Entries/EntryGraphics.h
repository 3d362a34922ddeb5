#pragma once
// What the drawing of one layer computes for each entry before and while it draws: the notehead metrics of every
// note, the entry's notehead extents, its stem tips and note positions, and the beam levels drawn through it. Kept
// beside the frame graph (one element per entry) so that drawing never changes the records.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/MensorFont.h"

#include <climits>
#include <cstdint>
#include <vector>

class StaffSystemLayout;

// Entry display flags that the drawing reads and writes.
namespace EntryDrawFlag {
inline constexpr uint16_t BeamMember = 0x0001;
inline constexpr uint16_t Faded = 0x0020;
inline constexpr uint16_t NoReport = 0x4000;
inline constexpr uint16_t Hidden = 0x8000;
} // namespace EntryDrawFlag

// Entry flags read by entry drawing that the frame graph does not name.
namespace EntryDrawBits {
inline constexpr uint32_t SplitStem = 0x00000002;
inline constexpr uint32_t BothStems = 0x00000004;
inline constexpr uint32_t SecondStemReversed = 0x00000008;
inline constexpr uint32_t FirstStemReversed = 0x00000010;
inline constexpr uint32_t BeamAlterations = 0x00000080;
inline constexpr uint32_t FlatBeam = 0x00000200;
inline constexpr uint32_t BeamStart = 0x00000800;
inline constexpr uint32_t SizeRecord = 0x00400000;
} // namespace EntryDrawBits

// Note flags read by entry drawing that the frame graph does not name.
namespace NoteDrawBits {
inline constexpr uint32_t SecondStemGroup = 0x02000000; // the note hangs on the upper stem of a split stem
} // namespace NoteDrawBits

// The second flag word: the layout flags near the end of the entry.
namespace SecondFlag {
inline constexpr uint32_t ShowsStem = 0x0001;
inline constexpr uint32_t MayBeam = 0x0002;
// Clear: a note entry tied over from the entry before is not shown.
inline constexpr uint32_t ShowsTiedOver = 0x0004;
inline constexpr uint32_t ShowsDots = 0x0008;
inline constexpr uint32_t ShowsTuplets = 0x0010;
// The staff (or the layer's place among several layers) sets the stem direction.
inline constexpr uint32_t StemsUp = 0x0020;
inline constexpr uint32_t StemsDown = 0x0040;
// Stems start from the stored offsets (with StemStartsAbsolute: as absolute values); beam heights are fixed.
inline constexpr uint32_t StemStartsAbsolute = 0x0080;
inline constexpr uint32_t BeamHeightsFixed = 0x0100;
inline constexpr uint32_t FlatBeam = 0x0200;
inline constexpr uint32_t StemStartsStored = 0x0400;
// A tablature entry that ends a slide.
inline constexpr uint32_t Slide = 0x0800;
inline constexpr uint32_t ShowsLyrics = 0x1000;
inline constexpr uint32_t ColouredNoteheads = 0x4000;
} // namespace SecondFlag

// The per-note values of notehead drawing; positions in MVPU, widths and connections in 1/64 MVPU.
struct NoteheadMetrics {
    int16_t step = 0;
    int32_t glyph = 0;
    int32_t defaultGlyph = 0;
    int16_t width = 0;
    int16_t size = 100;
    int16_t x = 0;
    int16_t stemConnect[4] = {}; // up vertical, down vertical, up horizontal, down horizontal
    uint8_t stemSide = 0;        // 1: the note hangs on the upward stem
    int32_t y = 0;               // page y of the notehead
    // The note's own changes (entries with note details): a font (size 0: the music font), the notehead's shifts
    // (MVPU) and the slots of its notehead and accidental change records (-1: none).
    MENSORFONT font{};
    int16_t xOffset = 0, yOffset = 0;
    int16_t alterSlot = -1, acciSlot = -1;
};

struct EntryGraphics {
    NoteheadMetrics heads[kMaxEntryNotes];
    int noteCount = 0;
    int32_t rightExtent = 0; // the upward-stem x offset (1/64 MVPU from the entry's x)
    int32_t leftExtent = 0;  // the downward-stem x offset
    int16_t leftmostX = 0, rightmostX = 0;
    int32_t firstTip = 0, secondTip = 0; // stem tips, page y
    int32_t middleLine = 0;              // page y of the staff's middle line
    int32_t staffTop = 0;
    int32_t restY = 0;
    uint16_t beamLevels = 0; // low byte: levels leaving to the right; high byte: levels arriving from the left
    // The user's stem alteration: start of an upward and a downward stem (MVPU), the stems' x shifts (1/64 MVPU).
    int16_t stemStartAdjust[2] = {};
    int32_t stemShift[2] = {};
    int16_t stemAlteration = 0; // the detail tag of the stem alteration that applied, 0 for none
    bool stemUp = true;
    // A lone chord with two stems in a beamed group: the stem on the side without a beam gets flags at its tip.
    bool flagsAtOtherBeamLine = false;
    // The stem's place in its beamed group (StemPlace: first, middle, last); 0 for an entry drawn without a beam.
    int16_t beamPlace = 0;
    RECT bounds{INT_MAX, INT_MIN, INT_MIN, INT_MAX};

    // Highest and lowest note y (page y grows upwards); the staff's middle line for a rest.
    int32_t TopNote() const;
    int32_t BottomNote() const;
};

// One staff-measure being drawn: where its music stands on the page and how big it is.
// A staff measure of a staff drawn at a percentage of its size, as it was at full size: the music width its
// entries are placed over before they are brought to the staff's size, and the font scale whose notehead width
// they stay centred on. Zero for a staff at full size.
struct FullSizeMeasure {
    int32_t musicWidth = 0;
    float fontScale = 0;
};

struct StaffMeasureContext {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int16_t clef = 0;                // the clef at the measure's start; each entry carries the clef in effect at it
    int32_t left = 0;                // page x of the measure's music area: the drawing origin of entry x positions
    int32_t staffTop = 0;            // page y of the top staff line
    int32_t musicWidth = 0;          // MVPU
    int32_t lineSpace = kStaffSpace; // MVPU between the staff's lines (a tablature staff's strings stand wider apart)
    // The staff's rest positions in steps from the top line: double whole, whole, half, shorter.
    int8_t restSteps[4] = {-4, -4, -4, -4};
    // Where the key in effect puts a note's steps: notes count their steps from the key's tonic, and the key's two
    // step offsets (its reference step and tonal centre) say how far above middle C's letter that tonic lies.
    int16_t keySteps = 0;
    const StaffSystemLayout* system = nullptr; // for notes on other staves; null outside system drawing
    FullSizeMeasure fullSize;
};
