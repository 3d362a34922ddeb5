#pragma once
// The practice-file settings a document prepared for the practice product carries in Others records of the
// practice-settings tag: cmper 1 an 11-word header, cmper 2 the accompaniment staves, cmpers 3-6 four texts (in the
// system code page before the UTF-8 text layout, in UTF-8 from it on).

#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

namespace PracticeSettings {
inline constexpr uint16_t kHeaderCmper = 1, kStavesCmper = 2;
inline constexpr uint16_t kSoloNameCmper = 3, kTitleCmper = 4, kComposerCmper = 5, kCopyrightCmper = 6;
inline constexpr int kHeaderWords = 11;
// A stored text holds at most this many characters (bytes for system-code-page texts).
inline constexpr int kMaxTextLength = 4096;
// From this record layout on the texts are stored in UTF-8.
inline constexpr uint32_t kUtf8TextsVersion = 0x1100021B;
} // namespace PracticeSettings

#pragma pack(push, 1)
// The header record; words 3, 5 and 7 are kept for the product that reads them.
struct TKPFileHeader {
    int16_t staffCount = 0;
    int16_t soloStaff = -1;
    int16_t soloInstrumentId = -1;
    int16_t word3 = 1;
    int16_t isIAFile = 0;
    int16_t word5 = 1;
    int16_t iaOption = 1;
    int16_t word7 = 1;
    int16_t isAssessmentFile = 1;
    int16_t multipleParts = 0;
    int16_t soloPartId = 0;
};
#pragma pack(pop)
static_assert(sizeof(TKPFileHeader) == 22);

class TKPFileSettings {
public:
    TKPFileSettings();
    ~TKPFileSettings();

    // Empties the list and the texts; the header words take their reset values (words 3 and 7 keep theirs).
    void Reset();
    // From the current document; false (and reset) when the header record is short.
    bool Load();
    // Into the current document as one undoable edit; false after a failed write of the staff list.
    bool Save();
    void LoadText(uint16_t cmper, ScvUString& text) const;
    void SaveText(uint16_t cmper, const ScvUString& text) const;
    void LoadTexts();
    void SaveTexts() const;

    SCVLIST<short> staves;
    TKPFileHeader header;
    ScvUString soloName, title, composer, copyright;
};

// One text as system-code-page bytes, whatever the layout: at most 4096 bytes read; only a non-empty text written.
void LoadPracticeTextA(uint16_t cmper, ScvString& text);
void SavePracticeTextA(uint16_t cmper, const ScvString& text);
// The four texts of the current document, read as system-code-page bytes, written again in the encoding of the
// layout being written (the file upgrade's conversion of 8-bit texts).
void ConvertPracticeFileTexts();
