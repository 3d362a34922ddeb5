#pragma once
// A small pool of decoded copies of stored texts. Each slot keeps the UTF-16 copy of one text record, the style
// in force at the syllable reached and that syllable's position, so that a request for a later syllable of the
// same text continues from there. A caller borrows a slot and gives it back with ReleaseTextScratch.

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <string>
#include <vector>

// A syllable passed on the way through a slot's text, with the style in force there: a request for an earlier
// syllable steps on from the nearest one instead of from the text start.
struct SyllableMark {
    int32_t index = 0;
    int32_t offset = 0;
    TextStyle style;
};

struct TextScratch {
    const WCHAR* textStart = nullptr; // non-null while borrowed
    const WCHAR* syllable = nullptr;
    TextStyle style;
    ScvUString text;
    std::string storedBytes; // the stored bytes text was decoded from; empty while a document is converted
    int16_t kind = 0;
    int16_t number = 0;
    int32_t syllableIndex = 0; // 1-based; 0 nothing decoded yet; -1 the text or syllable does not exist
    int32_t syllableOffset = 0;
    int16_t useCount = 0;
    std::vector<SyllableMark> marks; // every kSyllableMarkStep-th syllable of text, in order

    bool IsFree() const { return textStart == nullptr; }
};

constexpr int kTextScratchSlots = 8;
constexpr int32_t kSyllableMarkStep = 32;

// A free slot for the text, prepared but not yet borrowed; null when all are borrowed.
TextScratch* AcquireTextScratch(int16_t kind, int16_t number, int32_t syllable);
// A borrowed slot whose syllable points at syllable k (k = 0: the text start), with the style in force there;
// null when the text or syllable does not exist or every slot is borrowed.
TextScratch* GetLyricSyllable(int16_t kind, int16_t number, int32_t syllable);
// Syllable syll of lyric number of the lyric text kind, as the drawing loads it.
inline TextScratch* LoadLyricSyllable(int16_t kind, int16_t number, int32_t syll) {
    return GetLyricSyllable(kind, number, syll);
}
TextScratch* GetLyricText(int16_t kind, int16_t number, const WCHAR** text);
void ReleaseTextScratch(TextScratch* slot);
// Empties the scratch slots of parsed texts: before a walk over the texts, so that none is read stale.
void ResetTextParseCache();
// Called when a lyric text changes.
void ForgetTextScratch(int16_t kind, int16_t number);
