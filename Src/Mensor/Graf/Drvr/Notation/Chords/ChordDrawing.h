#pragma once
// Chord symbols drawn on the page: where a chord and its fretboard stand, at what size, in which fonts and colours;
// the root in each chord style with its accidental signs, the suffix and the alternate bass laid out against each
// other; the fretboard as a diagram or as one character of a fretboard font; the reports drawing leaves for hit
// testing and the chord tool.

#include <cstdint>

struct ChordAssign;
struct ChordPositionRecord;
class KeySigInfo;
class MSPEC;
struct ShownEntryRange;

// The display colour category of chord symbols.
inline constexpr int32_t kChordColorCategory = 13;
// The default fonts of chord symbols and of their accidentals.
inline constexpr int32_t kChordFontKind = 4, kChordAccidentalFontKind = 5;

// One drawn staff-measure as its chords are placed on it: its music start and width at the staff's size, its top
// line, the staff's percentage in the system and the system.
struct ChordStaffPlace {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t system = 0;
    int32_t musicLeft = 0;
    int32_t musicWidth = 0;
    int32_t staffTop = 0;
    int32_t percent = 100;
    const ShownEntryRange* shown = nullptr;
    // How far the staff's chord row in the system stands over the chord baseline.
    int32_t rowLift = 0;
};

// How far the staff-measure's chords on their baseline must rise to clear what it drew, the most any of them must;
// 0 without reports or chords.
int32_t MeasureChordRowLift(const ChordStaffPlace& place, const MSPEC& spec);

// The chords of the staff-measure with their fretboards, each in its own display-list object and recorded in the
// staff-measure's report; nothing when the drawing flags leave chords out or the measure holds none.
void DrawStaffMeasureChords(const ChordStaffPlace& place, const MSPEC& spec);

// The chord symbol at (x, y) on its chord baseline; the record, when given, receives the drawing state's scales and
// the origin. Returns the right end.
int32_t DrawChordSymbol(const ChordAssign& chord, int linkState, const KeySigInfo& key, int32_t y, int32_t x,
                        ChordPositionRecord* record);
// Root, suffix and bass from x; with draw off only measured. The lowest element baseline below y goes to lowest.
int32_t DrawChordParts(const ChordAssign& chord, int linkState, const KeySigInfo& key, int32_t y, int32_t x, bool draw,
                       int32_t* lowest);
// One note name of the chord in the chord style; the right end.
int32_t DrawChordRoot(const ChordAssign& chord, bool bass, int32_t y, int32_t x, bool draw, int capo,
                      const KeySigInfo& key);
// The fretboard of the chord on its fretboard baseline y, centred on x.
void DrawChordFretboard(const ChordAssign& chord, int32_t y, int32_t x, const KeySigInfo& key,
                        ChordPositionRecord* record, bool unlinked);
// The font-fretboard character of the chord's notes; -1 when there is none.
int16_t FindFontFretboard(const ChordAssign& chord, const KeySigInfo& key);

// The baselines of chord symbols and fretboards on a staff in a system: the score's, the staff's and the staff's in
// the system added.
int32_t GetChordBaselineOffset(int16_t type, int16_t system, int16_t staff);
// Showing fretboards puts the fretboard baseline (the diagrams' top) this far above the chord baseline as it was,
// and raises the chord baseline by the other amount.
inline constexpr int32_t kFretboardBelowChord = 102, kChordAboveFretboard = 144;
// What a missing score-wide record of the chord (1010) or fretboard (1013) baseline stands for: the chords half an
// inch above the staff, raised over the diagrams while fretboards are shown; the diagrams' top as showing them
// places it.
int32_t DefaultChordBaseline(int16_t type);
// Shows or hides the chords' fretboards in the document: each part shown with them gets the default fretboards, and
// its score-wide chord baseline rises over the diagrams (the fretboard baseline set below it) or comes down again.
void ShowChordFretboards(bool on);
