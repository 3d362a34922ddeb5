#pragma once
// The keyword dictionary of the score's markings and the matcher that tests one text against one of its rows.

#include "Scv/PlugIns/VivenzaPlayback/DynString.h"

#include <cstdint>

namespace vzp {

// Rows of the keyword dictionary.
namespace KeywordRow {
inline constexpr int16_t kAccelerando = 1;
inline constexpr int16_t kRitardando = 2;
inline constexpr int16_t kCrescendo = 3;
inline constexpr int16_t kDiminuendo = 4;
inline constexpr int16_t kGrandPause = 5;
inline constexpr int16_t kSforzando = 6;
inline constexpr int16_t kFortePiano = 7;
inline constexpr int16_t kFortePianissimo = 8;
inline constexpr int16_t kFermata = 9;
inline constexpr int16_t kPedal = 10;
inline constexpr int16_t kPedalRelease = 11;
inline constexpr int16_t kDamped = 12;
// Trill words and glyphs: plain, with a natural, sharp, flat, double flat, double sharp.
inline constexpr int16_t kTrill = 13;
inline constexpr int16_t kNaturalTrill = 14;
inline constexpr int16_t kSharpTrill = 15;
inline constexpr int16_t kFlatTrill = 16;
inline constexpr int16_t kDoubleFlatTrill = 17;
inline constexpr int16_t kDoubleSharpTrill = 18;
inline constexpr int16_t kGlyph178 = 25;
inline constexpr int16_t kGlyph179 = 26;
inline constexpr int16_t kSolo = 19;
inline constexpr int16_t kTutti = 20;
inline constexpr int16_t kNonArpeggio = 21;
inline constexpr int16_t kVzpOff = 22;
inline constexpr int16_t kGradualWords = 27;
// Turn glyphs: the row is not read, the turn test decides.
inline constexpr int16_t kTurn = 30;
inline constexpr int16_t kSenzaSordino = 34;
inline constexpr int16_t kSnapPizzicato = 35;
inline constexpr int16_t kPizzicato = 36;
inline constexpr int16_t kPonticello = 37;
inline constexpr int16_t kSulTasto = 38;
inline constexpr int16_t kFlautando = 39;
inline constexpr int16_t kColLegno = 40;
inline constexpr int16_t kMute = 41;
inline constexpr int16_t kCupMute = 42;
inline constexpr int16_t kHarmonMute = 43;
inline constexpr int16_t kBucketMute = 44;
inline constexpr int16_t kOrdinario = 46;
inline constexpr int16_t kArco = 47;
inline constexpr int16_t kMolto = 28;
inline constexpr int16_t kPoco = 29;
inline constexpr int16_t kATempo = 24;
} // namespace KeywordRow

// Match flags.
namespace MatchFlag {
inline constexpr uint32_t kExact = 0x4000;
inline constexpr uint32_t kNoBlanks = 0x8000;
inline constexpr uint32_t kNoDots = 0x10000;
inline constexpr uint32_t kNoBrackets = 0x20000;
inline constexpr uint32_t kNoGradualWords = 0x40000;
inline constexpr uint32_t kNoFontBrackets = 0x80000;
inline constexpr uint32_t kModifiers = 0x100000;
inline constexpr uint32_t kTurnTest = 0x800000;
inline constexpr uint32_t kCaseSensitive = 0x10000000;
inline constexpr uint32_t kWholeWords = 0x20000000;
// What the tempo and dynamics words of expressions are matched with.
inline constexpr uint32_t kExpressionWord = kExact | kNoBlanks | kNoDots | kNoBrackets | kNoGradualWords | kModifiers;
} // namespace MatchFlag

// Whether the text hits one of the row's words under the flags; on a hit with a modifier the text becomes
// "molto" or "poco" (poco wins). Rows are read from the dictionary's items as given.
bool MatchKeywordRow(DynString& text, int16_t row, uint32_t flags, const std::vector<std::string>& dictionary);
// The same with the plug-in's own dictionary.
bool MatchKeywordRow(DynString& text, int16_t row, uint32_t flags);

bool IsTurnGlyph(uint8_t c);
bool IsTurnAccidentalGlyph(uint8_t c);
// The accidentals of the music font.
bool IsNaturalGlyph(uint8_t c);
bool IsSharpGlyph(uint8_t c);
bool IsFlatGlyph(uint8_t c);
bool IsDoubleSharpGlyph(uint8_t c);
bool IsDoubleFlatGlyph(uint8_t c);

} // namespace vzp
