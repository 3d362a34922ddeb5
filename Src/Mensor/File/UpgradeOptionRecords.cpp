/*
 * Converts the document-option records of old layouts in up to three cumulative steps, chosen by
 * data version in ConvertOldDocumentOptions. The first fills in or rescales single option words,
 * the second moves font settings out of the option records into the default font table, and the
 * third derives new records from the music font and some old flag words. Data passes between the
 * steps through the stored records and the font table, so their order matters. Several steps clear
 * or rescale their source words and would give other results if repeated.
 */
#include "Mensor/File/UpgradeOptionRecords.h"

#include "Mensor/File/DefaultFontRecords.h"
#include "Mensor/File/FontNames.h"
#include "Mensor/File/UpgradeDriver.h"
#include "Mensor/File/UpgradeRecordEdits.h"
#include "Platform/Win32/CharCase.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t kFontOptionsMovedLayout = 0x03000214;
constexpr uint32_t kMusicFontOptionsLayout = 0x03500206;
// Distances of the oldest layouts were kept in ten-thousandths; they are kept in 1/256 now.
int32_t RescaleTenThousandths(int32_t value) {
    // 2500 becomes 64 and 30000 becomes 768; halves round away from zero.
    return static_cast<int32_t>(std::lround(double(value) * 256.0 / 10000.0));
}

// Words 4-5 of an option record as one value, high word first.
int32_t LongAt(const int16_t* w, int word) {
    // The index names the high word of the pair; callers here use words 0 and 4.
    return OptionLong(w + word);
}
void SetLongAt(int16_t* w, int word, int32_t value) {
    SetOptionLong(w + word, value);
}

void SetKind(MENSORFONT* table, int kind, const int16_t* words) {
    // Three consecutive words hold font number, size and effects, in that order.
    table[kind] = MENSORFONT{words[0], words[1], static_cast<uint16_t>(words[2])};
}

// The old-layout name of the music face that needs no extra offsets.
constexpr const char* kOldMusicFaceName = "Sonata";

void ConvertOptionsBefore3_0() {
    for (int record : {66, 67, 68, 69, 59, 60, 61, 62, 63, 71})
        DeleteOptionRecord(OptionRecord(record));
    IncidentWords namePosition;
    IncidentWords old18;
    if (LoadOptionRecord(OptionRecord(18), old18)) {
        // Words 1-5 of record 18 are copied while they still have their old places;
        // MoveFontOptionsAndNamePosition later shifts them down by one.
        std::memcpy(namePosition.w, old18.w + 1, 5 * sizeof(int16_t));
    } else {
        const int16_t serif = ProgramFonts().SerifFontNumber;
        namePosition = IncidentWords{{-72, -22, serif, 12, 0, 0}};
    }
    EditOptionRecord(OptionRecord(23), [](int16_t* w) { w[4] = 0; });
    SaveOptionRecord(OptionRecord(80), namePosition);
    EditOptionRecord(OptionRecord(26), [](int16_t* w) { w[5] = 0; });
    EditOptionRecord(OptionRecord(27), [](int16_t* w) { w[1] = 1024; });
    EditOptionRecord(OptionRecord(35), [](int16_t* w) { w[0] = 0; });
    EditOptionRecord(OptionRecord(37), [](int16_t* w) { w[2] = w[3] = w[5] = 0; });
    EditOptionRecord(OptionRecord(51), [](int16_t* w) { w[5] = 0; });
    EditOptionRecord(OptionRecord(55), [](int16_t* w) { w[5] = 1; });
    SaveOptionRecord(OptionRecord(72), IncidentWords{{0, 18, 0, 18, 224, 224}});
    SaveOptionRecord(OptionRecord(73), IncidentWords{{224, 6, 6, 0, 0, 0}});
    EditOptionRecord(OptionRecord(79), RescaleOption79);
    int16_t spacing = 0;
    // The spacing word must be read before it is cleared, and before the edit of record 76 below,
    // which depends on it.
    EditOptionRecord(OptionRecord(34), [&](int16_t* w) {
        spacing = w[3];
        w[3] = 0;
    });
    EditOptionRecord(OptionRecord(76), [&](int16_t* w) {
        // A value left at the old default follows the spacing word, unless that was the default too.
        constexpr int32_t kOldDefault = 30000;
        constexpr int16_t kDefaultSpacing = 12;
        int32_t value = LongAt(w, 4);
        // The old default equals 12 * 2500. With a spacing of 10, a value of 30000 is replaced by
        // 25000 and then stored as 640.
        if (spacing != kDefaultSpacing && value == kOldDefault)
            value = int32_t{spacing} * 2500;
        SetLongAt(w, 4, RescaleTenThousandths(value));
    });
    EditOptionRecord(OptionRecord(78), [](int16_t* w) {
        SetLongAt(w, 0, RescaleTenThousandths(LongAt(w, 0)));
        SetLongAt(w, 4, RescaleTenThousandths(LongAt(w, 4)));
    });
    EditOptionRecord(OptionRecord(48), [](int16_t* w) { w[5] = 0; });
    EditOptionRecord(OptionRecord(58), [](int16_t* w) {
        // Turns the word round: zero becomes 7 and any other value becomes 0.
        w[3] = w[3] == 0 ? 7 : 0;
        w[5] = 2;
    });
}

void MoveFontOptionsAndNamePosition() {
    // Must come first: it takes the font number from word 0 of record 18, which the shift below
    // overwrites.
    MoveOldFontOptionsToFontTable();
    int16_t kept = 0;
    EditOptionRecord(OptionRecord(23), [&](int16_t* w) {
        kept = w[4];
        w[4] = 0;
    });
    EditOptionRecord(OptionRecord(18), [&](int16_t* w) {
        // Words 1-5 move to 0-4, and the freed word 5 receives what record 23 held in word 4. In
        // documents that went through ConvertOptionsBefore3_0 that word is already 0.
        std::memmove(w, w + 1, 5 * sizeof(int16_t));
        w[5] = kept;
    });
}

} // namespace

void RescaleOption79(int16_t* w) {
    SetLongAt(w, 0, RescaleTenThousandths(LongAt(w, 0)));
    const uint16_t old3 = static_cast<uint16_t>(w[3]);
    w[3] = static_cast<int16_t>(old3 << 2);
    // Words 2 and 3 are one value multiplied by 4, so the top two bits of the low word carry into
    // the high word: 1, 0x4000 becomes 5, 0.
    w[2] = static_cast<int16_t>((static_cast<uint16_t>(w[2]) << 2) + (old3 >> 14));
    // The multiplication is unsigned so that a large value wraps instead of overflowing a signed
    // integer.
    SetLongAt(w, 4, static_cast<int32_t>(static_cast<uint32_t>(LongAt(w, 4)) * 4u));
}

void MoveOldFontOptionsToFontTable() {
    MENSORFONT* table = CurrentDefaultFonts();
    IncidentWords o;
    // All lookups share the buffer o, and clearWords saves that same buffer, so each clearWords
    // call must follow the take of its own record.
    auto take = [&](int record) { return LoadOptionRecord(OptionRecord(record), o); };
    auto clearWords = [&](int record, int from, int to) {
        for (int k = from; k <= to; ++k)
            o.w[k] = 0;
        SaveOptionRecord(OptionRecord(record), o);
    };
    const struct { int record, firstKind, secondKind; } pairs[] = {{16, 0, 4}, {17, 3, 1}, {40, 8, 9}, {41, 10, 11}};
    // Each record holds two fonts, in words 0-2 and 3-5, and is deleted once both are copied. A
    // missing record leaves its kinds in the table unchanged.
    for (const auto& pair : pairs)
        if (take(pair.record)) {
            SetKind(table, pair.firstKind, o.w);
            SetKind(table, pair.secondKind, o.w + 3);
            DeleteOptionRecord(OptionRecord(pair.record));
        }
    if (take(18)) {
        table[2].font = o.w[0];
        clearWords(18, 0, 0);
    }
    // Clearing runs through word 3 in each case, so where the font starts at word 0 the word after
    // it is zeroed as well.
    const struct { int record, kind, firstWord; } singles[] = {{19, 6, 0}, {39, 12, 1}, {50, 7, 0}, {51, 5, 0}};
    for (const auto& single : singles)
        if (take(single.record)) {
            SetKind(table, single.kind, o.w + single.firstWord);
            clearWords(single.record, single.firstWord, 3);
        }
    if (take(53)) {
        // A size of 0 takes the size of kind 0, which record 16 has filled in above.
        table[2].size = o.w[4] != 0 ? o.w[4] : table[0].size;
        table[2].efx = static_cast<uint16_t>(o.w[5]);
        clearWords(53, 4, 4);
    }
    const struct {
        int kind;
        int16_t size;
        uint16_t efx;
    } texts[] = {{13, 11, 0}, {14, 18, 0}, {15, 12, 0}, {16, 12, 2}};
    // These kinds have no old record; they borrow the face of kind 9, so record 40 must have been
    // read before.
    for (const auto& text : texts)
        table[text.kind] = MENSORFONT{table[9].font, text.size, text.efx};
    SaveDefaultFonts();
}

void SetMusicFontDependentOptions() {
    MENSORFONT stored[kFontKindCount];
    // The stored table is preferred; after MoveOldFontOptionsToFontTable it already holds the font
    // moved from record 16.
    int16_t music = LoadDefaultFontsInto(stored, kFontKindCount) ? stored[0].font : CurrentDefaultFonts()[0].font;
    char name[kFontNameBufferSize] = {};
    const bool oldMusicFace = FontNumToName(music, name, sizeof name) && EqualsNoCaseAscii(name, kOldMusicFaceName);
    // The flags stay true unless an edit below finds a zero. The edits also clear the words they
    // read, so a second run would see every flag that was read as false.
    bool a = true, b = true, c = true;
    EditOptionRecord(OptionRecord(50), [&](int16_t* w) {
        a = w[5] != 0;
        w[5] = 0;
    });
    EditOptionRecord(OptionRecord(24), [&](int16_t* w) {
        b = w[4] != 0;
        c = w[5] != 0;
        w[3] = w[4] = w[5] = 0;
    });
    SaveOptionRecord(OptionRecord(87), a ? IncidentWords{} : IncidentWords{{1696, 0, 1696, 0, 1696, 0}});
    // With b true and c false the record becomes 1536, -5376, 1536, -1536, 1536, -5655.
    SaveOptionRecord(
        OptionRecord(88),
        IncidentWords{{static_cast<int16_t>(b ? 1536 : 5376), static_cast<int16_t>(c ? -1536 : -5376), 1536, -1536,
                       static_cast<int16_t>(b ? 1536 : 5376), static_cast<int16_t>(c ? -1536 : -5655)}});
    SaveOptionRecord(OptionRecord(89),
                     oldMusicFace ? IncidentWords{} : IncidentWords{{-3981, -4013, 0, 0, 1536, -1536}});
    SaveOptionRecord(OptionRecord(90),
                     oldMusicFace ? IncidentWords{{19, 5, 0, 0, 0, 0}} : IncidentWords{{24, 0, 0, 0, 0, 0}});
}

void ResetOptionsForMusicFontSize() {
    // This word and words 4 and 5 of record 24 are the ones SetMusicFontDependentOptions tests;
    // the 1s make it take its true branches if it runs afterwards.
    EditOptionRecord(OptionRecord(50), [](int16_t* w) { w[5] = 1; });
    EditOptionRecord(OptionRecord(24), [](int16_t* w) {
        w[3] = 2;
        w[4] = 1;
        w[5] = 1;
    });
    EditOptionRecord(OptionRecord(55), [](int16_t* w) {
        w[3] = -24;
        w[4] = -48;
    });
}

void ConvertOldDocumentOptions(uint32_t dataVersion) {
    AdvanceUpgradeProgress();
    // The tests are independent, so an old document falls through several steps. Version
    // 0x03000300 is past the font move and still gets the music-font step.
    if (dataVersion < LayoutVersion::Release3_0)
        ConvertOptionsBefore3_0();
    if (dataVersion < kFontOptionsMovedLayout)
        MoveFontOptionsAndNamePosition();
    if (dataVersion < kMusicFontOptionsLayout)
        SetMusicFontDependentOptions();
}
