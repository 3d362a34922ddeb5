#pragma once
// Chord suffixes (Others ChordSuffix, cmper = suffix id, two incidents an element): lists of elements, each one
// character (or a number written as its digits) in its own font at its own offset from the suffix's origin,
// optionally led by a flat, a sharp, a plus or a minus; their playback notes (Others ChordSuffixPlayback, six
// semitone offsets above the root an incident); the operations that number, copy, swap, delete and compare them
// with the chords that use them kept in step.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

#pragma pack(push, 1)
struct ChordSuffix {
    int16_t charHigh = 0, charLow = 0;
    int16_t xOffset = 0, yOffset = 0;
    int16_t font = 0, size = 0;
    uint16_t efx = 0;
    uint16_t flags = 0;
    int16_t reserved[4] = {};

    static constexpr uint16_t kFixedSizeEffect = FontEffect::Absolute;
    static constexpr uint16_t kNumber = 0x800;
    static constexpr uint16_t kFlatPrefix = 0x80, kSharpPrefix = 0x40, kPlusPrefix = 0x20, kMinusPrefix = 0x10;
    static constexpr uint16_t kPrefixes = kSharpPrefix | kFlatPrefix | kPlusPrefix | kMinusPrefix;
    // The bytes compared and carried in packets: all but the reserved ones.
    static constexpr int kComparedBytes = 16;

    int32_t Character() const { return int32_t((uint32_t(uint16_t(charHigh)) << 16) | uint16_t(charLow)); }
    void SetCharacter(int32_t c) {
        charHigh = static_cast<int16_t>(static_cast<uint32_t>(c) >> 16);
        charLow = static_cast<int16_t>(static_cast<uint32_t>(c) & 0xFFFF);
    }
    bool IsEmpty() const { return charHigh == 0 && charLow == 0; }
    MENSORFONT Font() const { return MENSORFONT{font, size, efx}; }
    void SetFont(const MENSORFONT& f) {
        font = f.font;
        size = f.size;
        efx = f.efx;
    }
};
#pragma pack(pop)
static_assert(sizeof(ChordSuffix) == 24);

// The ids of the special suffixes of chords without a suffix.
inline constexpr int16_t kLastSuffixID = 32766;

// Elements of a suffix: element k is incidents 2k and 2k + 1.
bool LoadSuffixElement(ChordSuffix& element, int16_t suffix, int k, int* count = nullptr);
bool SaveSuffixElement(const ChordSuffix& element, int16_t suffix, int k);
// The new element's index, -1 when it could not be stored.
int AppendSuffixElement(const ChordSuffix& element, int16_t suffix);
bool SuffixElementExists(int16_t suffix, int k);
int CountSuffixElements(int16_t suffix);
bool DeleteSuffixElement(int16_t suffix, int k);
bool DeleteSuffixElements(int16_t suffix);
bool SuffixExists(int16_t suffix);

// The first free id from 1 (gaps reused); 0 when every id is used.
int16_t NewSuffixID();
int16_t LastSuffixID();
int16_t SuffixIDAboveLast();
bool NextSuffixID(int16_t& id);
bool PreviousSuffixID(int16_t& id);
// Every element of every suffix in (id, k) order; id 0 starts before the first.
bool NextSuffixElement(int16_t& id, int& k);
bool PreviousSuffixElement(int16_t& id, int& k);

// Elements, playback notes and the fretboard group of the suffix copied (moved) to another id.
bool CopySuffix(int16_t from, int16_t to);
bool MoveSuffix(int16_t from, int16_t to);
// A copy under a new id; the id, 0 when none is free.
int16_t DuplicateSuffix(int16_t id);
// The suffix, its playback notes and fretboard group go; chords of later suffixes follow the ids that move down.
void DeleteSuffix(int16_t id);
void SwapSuffixes(int16_t a, int16_t b);
// Same elements (the reserved bytes aside) and the same playback notes.
bool SuffixesEqual(int16_t a, int16_t b);

// The chords of the document that use the suffix.
bool ReplaceSuffixInChords(int16_t a, int16_t b);
bool SuffixUsedByChords(int16_t a);
bool ShiftSuffixInChords(int16_t from, int16_t delta);
bool ClearSuffixInChords(int16_t a);
// Every chord of the document shows and plays its suffix again, as a new chord does; whether any chord changed.
bool ResetChordSuffixFlags();

// The playback notes: at most max semitone offsets above the root (a 0 ends the list); their count.
int LoadSuffixPlaybackNotes(int16_t suffix, int16_t* offsets, int max);
// Stores the offsets (up to the first 0) as the suffix's playback notes, six an incident.
bool SaveSuffixPlaybackNotes(int16_t suffix, const int16_t* offsets, int count);

// The plain text of a suffix: prefixes as the chord flat and sharp characters, '+', '-', then the number's digits
// or the character's low byte; at most size - 1 bytes. Its length.
int SuffixPlainText(int16_t suffix, char* buffer, int size);
// The chord options' flat and sharp characters of the plain text.
char ChordFlatCharacter();
char ChordSharpCharacter();
