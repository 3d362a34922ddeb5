#pragma once
// The guitar voicing table: fingerings for a chord on C whose highest sounding string plays the melody, kept in
// runs by chord class and melody interval (the pitch class of the melody above the root). A fingering is a fret
// pattern that the chord-melody voicing slides along the neck until its melody string sounds the melody note.

#include <cstdint>
#include <string>

namespace harm {

inline constexpr int kGuitarStrings = 6;
inline constexpr int kGuitarTableSlots = 2000;
inline constexpr int kGuitarTableLast = 1999;
inline constexpr uint8_t kNotPlayed = 99;
inline constexpr uint8_t kBarreFlag = 0x01;
inline constexpr uint8_t kStyleAFlag = 0x02;
inline constexpr uint8_t kStyleBFlag = 0x04;
inline constexpr char kFirstStringCode = '2';
inline constexpr char kLastStringCode = '7';
inline constexpr uint8_t kMostUsual = 40;
inline constexpr uint8_t kLeastUsual = 43;
inline constexpr uint8_t kExact = 30;
inline constexpr uint8_t kEmbellished = 31;
inline constexpr uint8_t kLastKind = 34;
inline constexpr int kHighestFret = 24;

inline constexpr int Open[kGuitarStrings] = {64, 59, 55, 50, 45, 40};
inline constexpr int StringNumNOtes[kGuitarStrings] = {5, 5, 4, 5, 5, 5};

// String6: a length byte and up to six characters.
struct String6 {
    uint8_t length = 0;
    char text[6] = {};
    std::string Str() const { return std::string(text, length > 6 ? 6 : length); }
};
String6 MakeString6(const std::string& text);

#pragma pack(push, 1)
struct GuitarVoicing {
    uint8_t chordClass;
    uint8_t melodyInterval;
    uint8_t stringCode;
    uint8_t popularity;
    uint8_t kind;
    uint8_t frets[kGuitarStrings];
    uint8_t flags;
    String6 name;
};
#pragma pack(pop)
static_assert(sizeof(GuitarVoicing) == 19);

struct GuitarTableState {
    GuitarVoicing GC[kGuitarTableSlots] = {};
    int16_t GChordIndex = 0;
    int16_t TotalGuitarChordsDefined = 0;
    uint8_t SpecialChordType = 0;
    int32_t previousKey = 0;
    int16_t Start[10][12] = {};
    int16_t End[10][12] = {};
    int16_t gErrorDuringInit = 0;
};
GuitarTableState& GuitarTable();
bool GuitarTableBuilt();

void GChord(uint8_t chordClass, uint8_t interval, char stringCode, uint8_t popularity, uint8_t f1, uint8_t f2,
            uint8_t f3, uint8_t f4, uint8_t f5, uint8_t f6, uint8_t kind, bool barre, const String6& name);
void MarkNextVoicingStyleA();
void MarkNextVoicingStyleB();
void AssignGuitarChordsForChordMelodies();
void AssignTheStartAndEndIndexes();
std::string GetGuitarChordString(int index);
void FreeGuitarVoicings();

} // namespace harm
