#pragma once
// Music spacing: the room each duration gets, and note spacing, which writes each measure's beat chart from the
// distinct rhythmic positions of all its staves and layers and stores the measure's width.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class MSPEC;

namespace SpacingFlag {
inline constexpr uint16_t CollisionPass = 0x0001;
inline constexpr uint16_t AvoidLyrics = 0x0002;
inline constexpr uint16_t AvoidChordSymbols = 0x0004;
inline constexpr uint16_t AvoidArticulations = 0x0008;
inline constexpr uint16_t AvoidClefs = 0x0020;
inline constexpr uint16_t AvoidLayers = 0x0040;
inline constexpr uint16_t UnisonsAlways = 0x0080;
inline constexpr uint16_t PassOnlyWhenAsked = 0x0100;
inline constexpr uint16_t UnisonsOfOtherHeads = 0x0200;
inline constexpr uint16_t OnlyVisibleLayers = 0x0800;
inline constexpr uint16_t PrinterMetrics = 0x1000;
inline constexpr uint16_t IncorporateManual = 0x2000;
inline constexpr uint16_t Interpolate = 0x4000;
inline constexpr uint16_t ClearManual = 0x8000;
} // namespace SpacingFlag

namespace SpacingResult {
inline constexpr int16_t WidthChanged = 0x0001;
inline constexpr int16_t ChartChanged = 0x0002;
} // namespace SpacingResult

// The current document's music-spacing options.
MusicSpacingOptions& GetMusicSpacingOptions();

// Whether the collision-avoiding column pass follows spacing: always, unless the options ask for it only with one
// of its steps and none is on.
bool NeedsCollisionPass(const MusicSpacingOptions& options);
// The unison mode of the layer step: 2, 1 or 0.
int GetUnisonMode(const MusicSpacingOptions& options);

// What spacing does with the entries' manual position adjustments: clears them, ignores them or incorporates them.
namespace ManualPositioning {
inline constexpr int Clear = 0;
inline constexpr int Ignore = 1;
inline constexpr int Incorporate = 2;
} // namespace ManualPositioning
int GetManualPositioning(const MusicSpacingOptions& options);
// Grace-note positioning that keeps the grace notes' adjustments.
inline constexpr int16_t kKeepGracePositions = 1;

// Clears the position adjustments of the frame's ordinary entries, of its grace notes, or both; true when one
// changed.
bool ClearEntryManualOffsets(class TGRAF& frame, bool ordinary, bool grace);
// Stores the frame's position adjustments into the entries where they differ.
void SaveEntryManualOffsets(const class TGRAF& frame);

// The program option under which edits respace the measures they touch (on unless the user turns it off).
bool& AutoMusicSpacingOption();

int DurationToSpace(int32_t duration, bool interpolate);
// The duration-allotment table of a new document: its base row holds the options' allotment default, and each plain
// note value from the 128th to the double whole gets the room that the reference width, reference duration and
// ratio give it (durations between the rows are interpolated when the options ask for it).
void CreateDefaultDurationAllotment();
// The column pass of one spaced measure (drawing lives above this layer, so the caller hands it in); the measure
// record's width may grow.
using CollisionPass = bool (*)(const MusicSpacingOptions& options, int16_t measure, MSPEC& spec,
                               const SCVLIST<short>& staves, bool noteSpacing);
// Beat spacing of measures first..last over the staves: one chart column per beat of the time signature, beats
// widened where their entries need more room; then the column pass when given and needed; the result flags.
int16_t ApplyBeatSpacing(const MusicSpacingOptions& options, int16_t first, int16_t last, const SCVLIST<short>& staves,
                         CollisionPass pass = nullptr);
// Note spacing of measures first..last over the staves, followed by the column pass when given and needed; the
// result flags.
int16_t ApplyNoteSpacing(const MusicSpacingOptions& options, int16_t first, int16_t last, const SCVLIST<short>& staves,
                         CollisionPass pass = nullptr);
