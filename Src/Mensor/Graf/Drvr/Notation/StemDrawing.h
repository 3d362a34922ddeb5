#pragma once
// The small drawing steps of one entry: stem tips and stems, flags at unbeamed stem tips, augmentation dots, the
// grace-note slash and rests, with the duration helpers they share.

#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"

#include <cstdint>

// A stem alteration (and the stem-end offsets of a beamed stem): words 0 and 1 added to the upward and downward
// tips, words 2 and 3 to the stem starts, word 4's high and low bytes the upward and downward x shifts.
struct StemAlterRecord {
    int16_t upTip = 0, downTip = 0, upStart = 0, downStart = 0, shifts = 0;
};
static_assert(sizeof(StemAlterRecord) == 10, "a stem alteration is one incident");

// The custom shape of a stem: the shape's number and its offsets (MVPU).
struct StemShapeRecord {
    int16_t shape = 0, unused = 0, x = 0, y = 0, unused2 = 0;
};
static_assert(sizeof(StemShapeRecord) == 10, "a custom stem is one incident");

// Stem kinds: how a stem ends (a flag, or a beam at the first, a middle or the last entry of a group).
namespace StemKind {
inline constexpr int Plain = 0;
inline constexpr int GroupFirst = 1;
inline constexpr int GroupMiddle = 2;
inline constexpr int GroupLast = 3;
inline constexpr int Flagged = 4;
} // namespace StemKind

// Flags (or beams) of a notated duration: 0 from a quarter up, 1 for an eighth, 2 for a sixteenth, …
int16_t BeamCountForDuration(int32_t duration);

// The flags of an upward (downward) stem with its tip at (x, tip); the tip the stem must reach.
float DrawUpStemFlags(int32_t duration, float x, float tip);
float DrawDownStemFlags(int32_t duration, float x, float tip);

// The size ratio of option distances: the current font scaling over the staff's.
int32_t ScaledOption(int32_t value, float ratio);

// Sets the entry's stem tips and answers the preferred stem direction.
bool CalcStemTips(const TENTRY& entry, EntryGraphics& g, float ratio);
// The stems of the entry from its notes to the tips, at the entry's stem offsets; whether the first stem went up.
bool DrawStems(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx, int32_t secondTip,
               int32_t firstTip, int stemKind);
// A stem of the entry drawn on from one beam to another (page y, 1/64 MVPU): a reversed stem through the beams of
// its group's other side.
void DrawStemThroughBeams(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx, bool upward,
                          int32_t from, int32_t tip, int stemKind);
// The flags at the stem tips of an unbeamed entry (and the grace slash).
void DrawStemFlags(const TENTRY& entry, EntryGraphics& g, const StaffMeasureContext& ctx);
// The flags of a beamed chord's first (upper line) or second (lower line) stem at its tip on that beam line, where
// the group draws no beam (a lone chord with two stems); the tip moves so that the stem reaches the last flag.
void DrawFlagsAtBeamLine(const TENTRY& entry, EntryGraphics& g, const StaffMeasureContext& ctx, bool firstLine);
// The first stem points up unless reversed; the second points down unless reversed.
bool FirstStemUp(const TENTRY& entry);
bool SecondStemUp(const TENTRY& entry);
// The note at the far end of the first (second) stem as beams see it: the top (bottom) note of its group; for a
// reversed stem the other end of its group, less (plus) the reversed-stem tip distance, so that it leaves the beam
// on its side alone.
int32_t FirstStemTipNote(const TENTRY& entry, const EntryGraphics& g, float ratio);
int32_t SecondStemTipNote(const TENTRY& entry, const EntryGraphics& g, float ratio);
// The stem step of an unbeamed entry: the user's stem alteration, flags, then the stems.
void DrawEntryStem(const TENTRY& entry, EntryGraphics& g, const StaffMeasureContext& ctx);
// Reads the entry's stem alteration (a stem-alteration record, or in a beamed group the stem-end offsets) into the
// graphics: tips, starts and x shifts.
void ApplyStemAlteration(const TENTRY& entry, EntryGraphics& g, bool beamed);
// The dots of every note from the noteheads' right edge (past the flag of a flagged up-stem); the right edge of the
// dots (measure-relative).
int32_t DrawEntryDots(int32_t rightX, const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx,
                      bool flagged);
void DrawGraceSlash(int32_t stemX64, int32_t y, const StaffMeasureContext& ctx, bool stemUp);
// The rest glyph of a duration (0 for none), its vertical shift and a whole or half rest's line.
int32_t RestGlyph(int32_t duration);
void DrawRest(const TENTRY& entry, const EntryGraphics& g, const StaffMeasureContext& ctx, int32_t y);

// The music font and a glyph of it at a page position, only while drawing; its advance either way.
float DrawMusicGlyph(int32_t glyph, float x, float y);
// The highest or lowest note of a split stem's group (1: the notes of the upper stem, 0: the lower, -1: every
// note); a group without notes answers over every note. -1 for an entry without notes.
int StemGroupNote(const TENTRY& entry, const EntryGraphics& g, int group, bool highest);
// Whether the entry's upward or downward stem is drawn as a custom shape (its record exists).
bool HasCustomStemShape(int32_t entry, uint32_t entryFlags, bool upward);
// The shape library's upkeep of custom stems of both directions; each answers whether a record changed.
bool ReplaceStemShape(int16_t from, int16_t to);
// Whether any custom stem uses the shape (changes nothing).
bool IsStemShapeUsed(int16_t shape);
// Shapes numbered from and up move by delta.
bool ShiftStemShapes(int16_t from, int16_t delta);
// Stems of the shape keep their record with shape 0.
bool ClearStemShape(int16_t shape);
// A notehead glyph in a note's own font (size 0: the music font), the same way.
float DrawNoteheadGlyph(int32_t glyph, const MENSORFONT& font, float x, float y);
float NoteheadGlyphWidth(int32_t glyph, const MENSORFONT& font);
