#pragma once
// The spelling of chord symbols: a root or bass stored as a degree of the key in effect and an alteration against
// the key signature, turned into a note name (with the capo and the respelling of awkward accidentals); the naming
// styles of chord roots; the plain text of a chord and the parser that turns typed chord text into a chord; the key
// a chord is spelled in.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

struct ChordAssign;
class KeySigInfo;

// Letters: C = 0 ... B = 6.
int LetterIndexFromChar(char c);
char LetterChar(int letter);
// The letter of a key-relative degree, and the degree of a letter.
int ChordDegreeLetter(const KeySigInfo& key, int degree);
int ChordLetterDegree(const KeySigInfo& key, int letter);
// The pitch class (0 = C) of a key-relative degree; -1 when the key has none for it.
int ChordDegreePitch(const KeySigInfo& key, int degree);

// A root or bass word: the degree (bits 0-4), the signed alteration (bits 8-11) and the lowercase bit.
struct ChordNote {
    int degree = 0;
    int alteration = 0;
    bool lowercase = false;
};
ChordNote ReadChordNote(uint16_t word);
uint16_t WriteChordNote(uint16_t word, int degree, int alteration);
// The note lowered by a capo of c frets: the degree found below, with the alteration that makes up the rest.
ChordNote ApplyCapo(const KeySigInfo& key, ChordNote note, int capo);
// The note on the neighbouring letter with the same pitch; unchanged when the key has no pitch for either degree.
void EnharmonicRespell(const KeySigInfo& key, int& degree, int& alteration);
// The respelling of the respell option: taken when it needs fewer accidentals (or as many, going the key's way).
void RespellChordNote(const KeySigInfo& key, int& degree, int& alteration);
// The chord note as it is written: the capo applied when asked (and on), then the respell option.
ChordNote SpelledChordNote(const ChordAssign& chord, bool bass, bool applyCapo, const KeySigInfo& key);

// The letter, then '#' x count or 'b' x -count; false with a size below 12 or a count beyond +-10 (the letter only).
bool WriteNoteName(char letter, int count, char* buffer, int size, bool lowercase);
// The root (or, with bass, the alternate bass) of the chord as a note name; false when it cannot be written.
bool SpellChordNote(const ChordAssign& chord, bool bass, char* buffer, int size, bool applyCapo, const KeySigInfo& key);

// Roman numerals of 1 .. 13; empty for any other number.
std::string RomanNumeral(int n, bool lowercase);
// The movable-do syllable of a key-relative degree with the sign of its alteration.
const char* MovableDoSyllable(int degree, int alterationSign);

// The id of the suffix whose plain text equals the text (changed in place: a ":f" fretboard number is cut off and
// given back, the typing substitution applied), or one of the results below.
inline constexpr int kNoSuffixFound = -1, kBadSuffixNumber = -2, kSuffixPickerAsked = -3;
int LookupSuffixByText(char* text, int* fretboard);
// The typing substitution of the program's preferences: '%' and '*' stand for two characters of the chord font.
bool GetChordTypingSubstitution();
void SetChordTypingSubstitution(bool on);

// The chord-suffix picker of the program, started at the suffix; true and the chosen one when the user chose.
using ChordSuffixPicker = bool (*)(HWND owner, int16_t& suffix);
ChordSuffixPicker SetChordSuffixPicker(ChordSuffixPicker picker);

// The key a chord at the place is spelled in: the key in effect as the staff shows it.
void GetKeySigForChord(KeySigInfo& key, int16_t staff, int16_t measure, int32_t position);
