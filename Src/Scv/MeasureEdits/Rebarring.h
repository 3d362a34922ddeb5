#pragma once
// Rebarring a region: the music of each staff layer joined into one stream and poured into measures of their
// current lengths again, notes that cross a new barline split and tied, measures inserted in front of the music
// that follows for what spills over. Measures of no music keep their old length in filler rests while the stream
// is poured; entry clefs, smart shapes and (on request) expressions and chord symbols follow the music. Also the
// filler rests that pad measures, the commands that add and remove them, and the rebar options of a change of meter.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class GFHOLD;
class TGRAF;

// An old measure duration handed in by the caller: key = measure << 16 | staff (0: every staff of the measure).
struct SaveMeasDur {
    int32_t key = 0;
    int32_t duration = 0;
    int16_t GetStaff() const { return static_cast<int16_t>(key & 0xFFFF); }
    int16_t GetMeasure() const { return static_cast<int16_t>(key >> 16); }
};
static_assert(sizeof(SaveMeasDur) == 8);
using MeasureDurationList = SCVLIST<SaveMeasDur>;

// The options word of ExtendRebarRegion and RebarRegion.
namespace RebarOption {
// Stops before the first measure whose key of staff 1 differs from the start measure's.
inline constexpr uint16_t StopAtKeyChange = 0x0001;
// Stops before the first measure whose time signature differs from the start measure's.
inline constexpr uint16_t StopAtTimeChange = 0x0002;
// Ends at the region's own end measure instead of the document's last measure.
inline constexpr uint16_t ToRegionEnd = 0x0004;
// Stops at a measure that closes with anything but a plain barline, or before a forward repeat.
inline constexpr uint16_t StopAtBarline = 0x0008;
// Stops before the first measure where no staff of the region has music.
inline constexpr uint16_t StopAtEmpty = 0x0020;
inline constexpr uint16_t StopAtEmptyAlso = 0x0040;
} // namespace RebarOption
inline constexpr uint16_t kRebarToRegionEnd = RebarOption::ToRegionEnd;

// The marks of filler rests in the entry's extra flag word: padding made while rebarring or filling measures, and
// the rests that fill an empty layer.
namespace FillerMark {
inline constexpr uint16_t Padding = 0x0010;
inline constexpr uint16_t EmptyLayer = 0x0002;
} // namespace FillerMark

// The switches of one rebar, as RebarRegion takes them.
struct RebarSwitches {
    bool rebeamAfter = false;
    bool fillEmptyInRegion = false;
    bool regroupRests = true;
    bool regroupNotes = false;
    bool respellAccidentals = false;
    bool keepClefs = false;
    const MeasureDurationList* overrides = nullptr;
    bool keepMeasureLengths = false;
    bool wholeRests = false;
    bool keepBeatObjects = false;
    // Notes that cross a new barline are always split and tied, so that no note changes its length.
    bool split = true;
};

// The rebar options that a change of meter follows (the general preferences' values; on, 4 and on until set).
struct TimeSigRebarOptions {
    bool rebarWhenTimeSigChanged = true;
    uint16_t rebarStopFlags = 0x0004;
    bool rebeamOnRebar = true;
};
TimeSigRebarOptions& GetTimeSigRebarOptions();

// Rebars every staff of the region from its start measure on (how far: ExtendRebarRegion with the options); the
// region becomes whole measures and its end measure the last measure written. False for a region that names no
// staff, when the user stopped it, or when the user refused to rebar a staff with mirrored music.
bool RebarRegion(SCVREGION& region, uint16_t options, bool rebeamAfter, bool fillEmptyInRegion, bool regroupRests,
                 bool regroupNotes, bool respellAccidentals, bool keepClefs, const MeasureDurationList* overrides,
                 bool keepMeasureLengths, bool wholeRests, bool keepBeatObjects, bool split);
bool RebarRegion(SCVREGION& region, uint16_t options, const RebarSwitches& switches);
// The region made whole measures and carried on to the last measure (ToRegionEnd: no further than its own end),
// stopping where the options say.
void ExtendRebarRegion(SCVREGION& region, uint16_t options);
// One staff layer from first to last measure; region is the caller's (outside it, empty measures keep their
// length); the last measure written.
int16_t RebarStaffLayer(const SCVREGION& region, int16_t staff, int16_t first, int16_t last, int16_t layer,
                        const RebarSwitches& switches);
// The caller's old duration of the measure on the staff, else the measure's pickup, else its time signature's.
int32_t GetMeasureDurationOverride(const MeasureDurationList* overrides, int16_t measure, int16_t staff);

// Pads the layer's frame of the measure with filler rests to the measure's length (layer -1: the current layer);
// with onlyWhenNotEmpty nothing happens to a layer without music. Whether rests were added.
bool FillLastMeasure(int16_t staff, int16_t measure, bool onlyWhenNotEmpty, int16_t layer = -1);
// The room left in the layer of the region's first measure: the least, over the region's staves, of the staff's
// length of the measure (its pickup, else its time signature's) less the music in the layer; negative when a frame
// holds more than its measure, 0 for a region without staves.
int32_t RegionLayerRoom(const SCVREGION& region, int16_t layer);
// Command 12108: every short layer of the region filled up with rests, with alsoEmptyLayers the layers without
// music below or after music of their staff too; one undo step. Whether anything was filled.
bool FillMeasuresWithRests(const SCVREGION& region, bool alsoEmptyLayers);
// The filler rests with a mark of mask leave the region's layers; whether any frame was saved.
bool RemoveRegionFillerRests(const SCVREGION& region, uint16_t mask);

// Each entry gets the clef in effect at it from the holder's clef list, else the holder's clef.
void AssignEntryClefs(int count, const GFHOLD& holder, TGRAF& entries);
// The clefs the entries carry become the measure's clef, or its mid-measure clef list when they change.
void SaveEntryClefs(int16_t staff, TGRAF& entries, int16_t measure);
