#pragma once
// The music-character table of a document: which character draws each basic music symbol. Kept in the option
// records twice: a 16-bit copy in the older option words and the whole table with 32-bit entries in Others
// OptionBlock75 incidents 1-22.

#include <cstdint>

enum MusicCharacterIndex : int {
    symQuartHead,
    symHalfHead,
    symWholeHead,
    symDwholeHead,
    symNatural,
    symFlat,
    symSharp,
    symDblFlat,
    symDblSharp,
    symPNatural,
    symPFlat,
    symPSharp,
    symPDblFlat,
    symPDblSharp,
    symChordNatural,
    symChordFlat,
    symChordSharp,
    symChordDflat,
    symChordDsharp,
    symKeysigNatural,
    symKeysigFlat,
    symKeysigSharp,
    symKeysigDblFlat,
    symKeysigDblSharp,
    symRestLonga,
    symDwRest,
    symWRest,
    symHRest,
    symQRest,
    symERest,
    symSRest,
    symTRest,
    symSxRest,
    symOteRest,
    symDefMeasRest,
    symOneBarRepeat,
    symTwoBarRepeat,
    symSlashBar,
    symQuartSlash,
    symHalfSlash,
    symWholeSlash,
    symDwholeSlash,
    symPlusForTimeSig,
    symTimeSigPlusParts,
    symTimeSigAbrvCommon,
    symTimeSigAbrvCut,
    symTimeSigAbrvCommonParts,
    symTimeSigAbrvCutParts,
    symDot,
    symForRepDot,
    symBackRepeatDot,
    symEightVaUp,
    symEightVbDown,
    symFifteenMaUp,
    symFifteenMbDown,
    symTrillChar,
    symWiggleChar,
    symFlgUp,
    symFlgDn,
    symFlg16Up,
    symFlg16Dn,
    symFlg2Up,
    symFlg2Dn,
    symFlgStUp,
    symFlgStDn,
    kMusicCharacterCount
};

struct MusicCharacters {
    int32_t entries[kMusicCharacterCount];
    void SetDefaults();
    // Every entry taken as an 8-bit character of its group's font becomes the code point of that character, and
    // back (an entry of 0 stays 0). Older files and older plug-ins keep 8-bit codes.
    void FromFontCodes();
    void ToFontCodes();
    int32_t& operator[](int index) { return entries[index]; }
    int32_t operator[](int index) const { return entries[index]; }
};

// The table of the current document: a program-wide option variable, like the other document options.
MusicCharacters& GetMusicCharacters();
void ResetMusicCharacters(MusicCharacters& destination);
// The full copy: OptionBlock75 incidents 1-22 at the option cmper.
void SaveMusicCharacters();
// The 16-bit slots that exist (with their rules for a stored 0), then every full-copy incident that exists.
void LoadMusicCharacters();
// The characters the document's option records hold over the built-in ones; the program's table stays as it was.
MusicCharacters ReadDocumentMusicCharacters();
// The 16-bit slots, each written into its option word with the other words of the incident kept.
void SaveMusicCharacterSlots();
// Where the 16-bit copy of an entry lives: option tag, incident and word.
struct MusicCharacterSlot {
    int16_t tag;
    int16_t inci;
    int16_t word;
};
const MusicCharacterSlot& GetMusicCharacterSlot(int index);
// The entry whose 16-bit copy lives in option T/i:W; -1 when none does.
int FindMusicCharacterSlot(int16_t tag, int16_t inci, int16_t word);
// Writes the 16-bit copies of the entries whose slots lie in incident inci of the option tag into its words.
void PutMusicCharacterSlots(int16_t tag, int16_t inci, int16_t* words);
