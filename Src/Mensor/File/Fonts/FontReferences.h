#pragma once
// The document-wide font references: every record kind that stores a MENSORFONT walks its records of the current
// part for the font maintenance, in a fixed order of kinds. The kinds of the database are known here; the kinds
// of the subsystems above it register their walks at start-up, and a kind not registered holds no fonts.

#include "Mensor/File/Stores/FontVisitors.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/BitVector.h"

#include <cstdint>

// The font-bearing record kinds, in the order the walkers call them.
inline constexpr int16_t kFontReferenceTags[] = {
    DetailTag::AcciAlter, OtherTag::ArticDef,     OtherTag::ChordSuffix,     OtherTag::FretStyle,
    OtherTag::Fretboard,  OtherTag::KeySigAttrib, OtherTag::MarkingCategory, OtherTag::MeasNumbRegion,
    DetailTag::NoteAlter, OtherTag::Shape,        OtherTag::SmartLineStyle,  OtherTag::StaffSpec,
    OtherTag::StaffStyle, OtherTag::TextRepeatDef};
inline constexpr int kFontReferenceKinds = sizeof kFontReferenceTags / sizeof kFontReferenceTags[0];

// A kind's walk (null: none); false for a tag that is not one of the kinds.
bool RegisterFontWalk(int16_t tag, FontWalk walk);
// The walk registered for a kind; null for none and for a tag that is not one of the kinds.
FontWalk GetFontWalk(int16_t tag);
// Whether no shape sets font a; the shapes register their test (none registered: true).
using ShapeFontTest = bool (*)(int16_t font);
void RegisterShapeFontTest(ShapeFontTest test);

// Every reference to font a becomes b; true when any record changed.
bool ReplaceFontNumberInRecords(int16_t a, int16_t b);
// Every use of font a, in the records and in the default-font table, takes b; a's font-name record goes.
void MergeFontNumberInto(int16_t a, int16_t b);
// Stops at the first kind that uses font a.
bool IsFontNumberUsed(int16_t a);
// Sets the bit of every font number a record holds, growing the vector.
bool MarkFontsInRecords(BitVector& used);
// Every font number from `from` on gets delta added; true when any record changed.
bool ShiftFontNumbersEverywhere(int16_t from, int16_t delta);
// References to font a become font 0; shapes keep theirs. True when any record changed.
bool ClearFontNumberEverywhere(int16_t a);
bool ShapesFontUnused(int16_t a);

// Every description equal to find (font, size and effects) becomes replace; true when any record changed.
bool ReplaceFontDescriptions(const MENSORFONT& find, const MENSORFONT& replace);
// A font-name record whose name a lower font number also holds is merged into that number: every record and the
// default-font table take the lower number, and the record goes.
void MergeDuplicateFonts();
// Every font number a record or the default-font table uses gets a font-name record when it has none.
void CheckFontsInUse();
