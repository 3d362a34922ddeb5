#pragma once
// A layer's entries turned into the staff's alternate notation over a range of a measure: slashes on the beats
// (generated in a graph of their own), slash noteheads on the rhythm, measure repeats, blank staves.

#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"

#include <cstdint>

class TGRAF;
class KeySigInfo;
class MSPEC;
class StaffSpec;
struct TimeSig;

// How a generated or rhythmic entry's noteheads are drawn (kept in its layout mode).
namespace NoteheadMode {
inline constexpr int32_t Default = 0;
inline constexpr int32_t Tablature = 1;
inline constexpr int32_t RhythmicSlash = 2;
inline constexpr int32_t Slash = 3;
inline constexpr int32_t ShapeNotes = 4;
inline constexpr int32_t Percussion = 5;
} // namespace NoteheadMode

// The view's display flags as the drawing reads them: with kViewDimsEntries the view shows entries dimmed.
inline constexpr uint32_t kViewDimsEntries = 0x1;
void SetViewDisplayFlags(uint32_t flags);
uint32_t GetViewDisplayFlags();
// Whether entries hidden by blank notation are dimmed rather than hidden (the display option of the editing tools):
// with optionOnly the option itself, otherwise the option while the view's display flags dim entries. The form
// without an argument is the view's.
bool GetDimEntriesOption(bool optionOnly);
bool GetDimEntriesOption();
void SetDimEntriesOption(bool on);

// The displacement above the key's tonic of the note that stands on the staff's middle line in the clef.
int16_t SlashNotePosition(int16_t clefIndex, const KeySigInfo& key, int16_t middlePosition, bool isPercussion);

// Every note entry in [lo, hi] gets one slash notehead on the middle line; stems stay only with keepStems.
void MakeRhythmicNotation(TGRAF& frame, int32_t lo, int32_t hi, bool keepStems, const StaffSpec& staffSpec,
                          const KeySigInfo& key);
// Grace notes in [lo, hi] go; every other entry there becomes a rest.
void ClearForBlankNotation(TGRAF& frame, int32_t lo, int32_t hi);

// The range's entries (grace notes included) give way to rests from lo to the end of the range (hi kEndOfMeasure:
// of the measure), one or more plain values up to each beat start of the time signature; the rests are
// generated entries, never saved.
void FillWithRests(TGRAF& frame, int32_t lo, int32_t hi, const TimeSig& timeSig);
// Beamed groups of the range's entries start on the beats of the time signature.
void RebeamByTimeSignature(TGRAF& frame, const TimeSig& timeSig, int32_t lo, int32_t hi);

// Applies the notation to the layer's frame over [lo, hi] (hi kEndOfMeasure: to the end of the measure); slash
// notation appends its beat slashes to slashGraph when one is given. The measure-repeat kind, or None.
int32_t ApplyAltNotationRange(TGRAF& frame, TGRAF* slashGraph, int32_t lo, int32_t hi,
                              const AltNotationSettings& settings, int16_t staff, int16_t measure, int16_t layer,
                              const StaffSpec& staffSpec, const KeySigInfo& key, const TimeSig& timeSig);

// Applies every alternate notation met in the measure to the layer's frame; false when a measure repeat covers
// part of the measure (its entries then stand for another measure's music and are not edited).
bool ApplyAltNotationForMeasure(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer, const KeySigInfo& key,
                                const TimeSig& timeSig);

class StaffSpecRangeList;
struct StaffSpecRange;

// Whether the staff record hides the staff or gives it an alternate notation (else range layout changes nothing).
bool ChangesStaffNotation(const StaffSpec& spec);

// The range's entries as its staff record shows them: all hidden in a hidden range; else those hidden on their own
// stay hidden, a staff that keeps a fixed clef gives it to them, and a transposing staff shown transposed moves
// their pitches.
void PrepareRangeEntries(TGRAF& frame, const StaffSpecRange& range, int16_t staff, int16_t measure);

// Prepares one layer's frame of the staff-measure for drawing range by range: each range's entries are prepared
// as above and take the range's alternate notation (beat slashes go to slashGraph). The measure-repeat kind met, or
// None; restIfEmpty becomes false when a range is blank or hidden.
int32_t LayoutRanges(TGRAF& frame, TGRAF& slashGraph, const StaffSpecRangeList& ranges, int16_t staff, int16_t measure,
                     int16_t layer, bool* restIfEmpty);
// Takes the display transposition of LayoutRanges off again, before the frame is saved.
void UndoDisplayTransposition(TGRAF& frame, const StaffSpecRangeList& ranges, int16_t staff, int16_t measure);
