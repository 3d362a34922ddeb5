/*
 * Converts a document's option records from older layouts, editing the stored records and the
 * default font table in place. ConvertOldDocumentOptions is the driver: it compares the data
 * version with a limit for each step, so an old file passes through several steps in turn and a
 * newer one through the last few or none. The steps depend on what earlier ones left: the name
 * position is copied before its words are shifted, and the font table is filled and saved before
 * the flag settings that depend on the music font are chosen. The small rescaling and word-copying
 * helpers work on the words of one record that the caller has already loaded.
 */
#include "Mensor/File/Upgrade/UpgradeOptionRecords.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/LocaleValues.h"
#include "Platform/Win32/CharCase.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

constexpr uint32_t kFontOptionsMovedLayout = 0x03000214;
constexpr uint32_t kMusicFontOptionsLayout = 0x03500206;
constexpr uint32_t kLedgerLengthsLayout = 0x03200207;

// Words 4-5 of an option record as one value, high word first.
int32_t LongAtWord(const int16_t* w, int word) {
    return OptionLong(w + word);
}
void SetLongAt(int16_t* w, int word, int32_t value) {
    SetOptionLong(w + word, value);
}

// Expects three consecutive words: font number, size, effects. The effects word is cast to
// unsigned so that its bits carry over unchanged.
void SetKind(MENSORFONT* table, int kind, const int16_t* words) {
    table[kind] = MENSORFONT{words[0], words[1], static_cast<uint16_t>(words[2])};
}

// The old-layout name of the music face that needs no extra offsets.
constexpr const char* kOldMusicFaceName = "Sonata";

// The option records that the layouts before 3.0 held in a form the current layout does not read: they take the
// current defaults.
constexpr int16_t kRecordsRebuiltFrom3_0[] = {66, 67, 68, 69, 59, 60, 61, 62, 63, 71};
// The words of the name position that record 18 held from its word 1 on.
constexpr int kOldNamePositionWords = 5;

// The full name's position of the older layouts as the abbreviated name's: the serif font's default where the
// file lacks it.
void CopyNamePosition() {
    // Has to run before MoveFontOptionsAndNamePosition. Here the position still starts at word 1
    // of record 18, behind a font number; after that step it starts at word 0 and this copy would
    // be one word off.
    IncidentWords namePosition;
    IncidentWords old18;
    if (LoadOptionRecord(OldOption::FullNamePosition, old18)) {
        std::memcpy(namePosition.w, &old18[OldOption::FullNamePositionStart], kOldNamePositionWords * sizeof(int16_t));
    } else {
        const int16_t serif = ProgramFonts().SerifFontNumber;
        namePosition = IncidentWords{{-72, -22, serif, 12, 0, 0}};
    }
    // MoveFontOptionsAndNamePosition later takes this word as the last word of the full name's
    // position, so clearing it here makes that last word 0 for these layouts.
    EditOptionField(OldOption::WholeRestChar, 0);
    SaveOptionRecord(OldOption::AbbreviatedNamePosition, namePosition);
}

// The lines' widths and distances of the layouts before 3.0 were kept in ten-thousandths.
void RescaleLineOptions() {
    EditOptionRecord(OldOption::DefStemLift.record, RescaleOption79);
    // Read and cleared here, because the thickness edit that follows needs the value and the word
    // does not keep its old use.
    int16_t spacing = 0;
    EditOptionRecord(OldOption::PlaybackT34W3.record, [&](IncidentWords& o) {
        spacing = o[OldOption::PlaybackT34W3];
        o[OldOption::PlaybackT34W3] = 0;
    });
    EditOptionRecord(OldOption::BeamThickness.record, [&](IncidentWords& o) {
        // A value left at the old default follows the spacing word, unless that was the default too.
        constexpr int32_t kOldDefault = 30000;
        // 12 times 2500 is 30000, the old default itself. With a spacing of 10, an untouched
        // thickness of 30000 becomes 25000 and is stored as 640; a thickness other than 30000
        // ignores the spacing and is just rescaled.
        constexpr int16_t kDefaultSpacing = 12;
        constexpr int32_t kThicknessPerSpacing = 2500;
        int16_t* thickness = &o[OldOption::BeamThickness];
        int32_t value = OptionLong(thickness);
        if (spacing != kDefaultSpacing && value == kOldDefault)
            value = int32_t{spacing} * kThicknessPerSpacing;
        SetOptionLong(thickness, RescaleTenThousandths(value));
    });
    EditOptionRecord(OldOption::GraceSlashLineWidth.record, RescaleOption78);
}

// The deletions come first. Record 59 is among them, and ConvertOptionsBefore3_2b7 makes it again
// when it finds none.
void ConvertOptionsBefore3_0() {
    for (int16_t record : kRecordsRebuiltFrom3_0)
        DeleteOptionRecord(record);
    CopyNamePosition();
    EditOptionField(OldOption::KeyT26W5, 0);
    EditOptionField(OldOption::PlaybackT27W1, 1024);
    EditOptionField(OldOption::DotSpaceAfterFlag, 0);
    EditOptionRecord(OldOption::TupletMaxSlope.record, [](IncidentWords& o) {
        o[OldOption::OptionT37W2] = o[OldOption::OptionT37W3] = o[OldOption::TupletMaxSlope] = 0;
    });
    EditOptionField(OldOption::NaturalLift, 0);
    EditOptionField(OldOption::ScaleManualPositions, 1);
    IncidentWords lines;
    SetOptionLong(&lines[OldOption::ShapeDesignerT72W0], 18);
    SetOptionLong(&lines[OldOption::ShapeDesignerT72W2], 18);
    lines[OldOption::ShapeT72W4] = 224;
    lines[OldOption::StaffLineWidth] = 224;
    SaveOptionRecord(OldOption::StaffLineWidth.record, lines);
    IncidentWords ledger;
    ledger[OldOption::LedgerLineThickness] = 224;
    ledger[OldOption::LedgerLineLeft] = 6;
    ledger[OldOption::LedgerLineRight] = 6;
    SaveOptionRecord(OldOption::LedgerLineThickness.record, ledger);
    RescaleLineOptions();
    EditOptionField(OldOption::SmartWordExtensions, 0);
    EditOptionRecord(OldOption::DefChordAlignment.record, [](IncidentWords& o) {
        // The key, time and clef slash bits: all on where the older word was 0, else all off.
        constexpr int16_t kAllSlashBits = 0x1 | 0x2 | 0x4;
        o[OldOption::SlashBitsT58W3] = o[OldOption::SlashBitsT58W3] == 0 ? kAllSlashBits : 0;
        o[OldOption::DefChordAlignment] = 2;
    });
}

// The fonts must move first: word 0 of record 18 is the font number of kind 2, and the shift below
// overwrites it with the first word of the position.
void MoveFontOptionsAndNamePosition() {
    MoveOldFontOptionsToFontTable();
    // The full name's position moves to words 0-5 of its record; its last word was record 23's word 4.
    int16_t kept = 0;
    EditOptionRecord(OldOption::WholeRestChar.record, [&](IncidentWords& o) {
        kept = o[OldOption::WholeRestChar];
        o[OldOption::WholeRestChar] = 0;
    });
    EditOptionRecord(OldOption::FullNamePosition, [&](IncidentWords& o) {
        // Words 1-5 slide down to 0-4, so {0, a, b, c, d, e} becomes {a, b, c, d, e, kept}. The
        // ranges overlap, which is why this is memmove and not memcpy.
        std::memmove(o.w, &o[OldOption::FullNamePositionStart], kOldNamePositionWords * sizeof(int16_t));
        o.w[kOldNamePositionWords] = kept;
    });
}

// Blocks of the layouts of 3.0: option words that take the current values of their option variables.
void TakeCurrentOptionWordsOf3_0(uint32_t dataVersion) {
    // The limits do not exclude one another: a file at 0x03000210 takes all three blocks, one at
    // 0x03000300 just the lyrics block.
    constexpr uint32_t kGraceValueLayout = 0x03000211, kStemOptionsLayout = 0x03000212, kLyricsLayout = 0x03000305;
    namespace O = OldOption;
    if (dataVersion < kGraceValueLayout)
        EditOptionRecord(O::StaffT28W3.record, [](IncidentWords& o) {
            TakeCurrentOptionWords(o.w, {O::TabGraceNoteSizePercent});
            o[O::StaffT28W3] = 0;
        });
    if (dataVersion < kStemOptionsLayout) {
        EditOptionField(O::BeamOptionT36W0, 0);
        EditOptionRecord(O::OptionT56W1.record, [](int16_t* w) {
            TakeCurrentOptionWords(w, {O::OptionT56W1, O::OptionT56W2, O::OptionT56W3});
        });
        EditOptionRecord(O::HalfSlashStemLift.record, [](int16_t* w) {
            TakeCurrentOptionWords(w, {O::HalfSlashStemLift, O::QuartSlashStemLift, O::QuartSlashLift});
        });
    }
    if (dataVersion < kLyricsLayout)
        EditOptionRecord(O::HyphenMaxSpacing.record, [](int16_t* w) { TakeCurrentOptionLong(w, O::HyphenMaxSpacing); });
}

// The layouts before 3.2b7: the ledger lines' lengths, the slur settings and a tool value of the later layouts.
void ConvertOptionsBefore3_2b7() {
    constexpr int16_t kDefaultPairLow = 6;
    constexpr uint16_t kToolSettingsCmper = 11;
    // Record 59 of a file without one takes the language of this machine when it is the one the record names.
    constexpr uint8_t kRecord59Language = 3;
    // An existing record is left as it is. A missing one gets 3 when the machine's region code is
    // 3, and 0 for any other region, so the result can differ between machines.
    if (!OptionRecordExists(OldOption::ChordStyle.record)) {
        IncidentWords record59;
        record59[OldOption::ChordStyle] = LocaleRegionCode(false) == kRecord59Language ? kRecord59Language : 0;
        SaveOptionRecord(OldOption::ChordStyle.record, record59);
    }
    IncidentWords slur;
    // The sign is turned: a stored -8 gives 8. The default of 6 applies when the record is
    // missing, not when its word is 0.
    const int16_t pairLow = LoadOptionRecord(OldOption::SlurT65W1.record, slur)
                                ? static_cast<int16_t>(-slur[OldOption::SlurT65W1])
                                : kDefaultPairLow;
    // The first two words are filled with 8 where they are 0 and otherwise keep the document's
    // value; the third is overwritten whatever it held.
    EditOptionRecord(OldOption::LedgerT73W5.record, [&](IncidentWords& o) {
        for (OptionField field : {OldOption::LedgerT73W3, OldOption::LedgerT73W4})
            if (o[field] == 0)
                o[field] = 8;
        o[OldOption::LedgerT73W5] = pairLow;
    });
    SaveOptionRecord(OldOption::SlurBreakOptions, IncidentWords{{0, 0, 8, 0, 0, 0}});
    int16_t tool[kOtherInciWords];
    // The tool record is changed where it exists and is not created for a file that lacks it.
    if (LoadOtherInci(OtherTag::ToolSettings, kToolSettingsCmper, 0, tool)) {
        tool[ToolWord::hairpinLineWidth] = tool[ToolWord::smartHookLength] = 0;
        SaveOtherInci(OtherTag::ToolSettings, kToolSettingsCmper, 0, tool);
    }
}

} // namespace

// The fields must belong to the record whose words are in w: the record number selects the value
// to read, but the write uses the word index alone. A field that cannot be read leaves its word
// unchanged.
void TakeCurrentOptionWords(int16_t* w, std::initializer_list<OptionField> fields) {
    for (OptionField field : fields)
        if (int32_t value = 0; ReadOptionWord(field.record, 0, static_cast<int16_t>(field.word), value))
            w[field.word] = static_cast<int16_t>(value);
}

// Writes two words, field.word and the one after it, so the field must not be the last word of the
// record.
void TakeCurrentOptionLong(int16_t* w, OptionField field) {
    if (int32_t value = 0; ReadOptionWord(field.record, 0, static_cast<int16_t>(field.word), value, true))
        SetOptionLong(w + field.word, value);
}

// Maps 10000 to 256, so 30000 gives 768. Halves round away from zero, and working in double keeps
// large values from overflowing in the multiplication.
int32_t RescaleTenThousandths(int32_t value) {
    return static_cast<int32_t>(std::lround(double(value) * 256.0 / 10000.0));
}

// Nothing in the record marks it as rescaled, so this must run once per document: a second pass
// would turn 10000, already 256, into 7.
void RescaleOption78(int16_t* w) {
    for (OptionField field : {OldOption::GraceSlashLineWidth, OldOption::StemLineWidth})
        SetLongAt(w, field.word, RescaleTenThousandths(LongAtWord(w, field.word)));
}

void RescaleOption79(int16_t* w) {
    const int stemLift = OldOption::DefStemLift.word, firstInner = OldOption::BraceFirstInnerX.word,
              secondInner = OldOption::BraceSecondInnerX.word;
    SetLongAt(w, stemLift, RescaleTenThousandths(LongAtWord(w, stemLift)));
    // The brace's inner points were kept in quarters of their current unit: shifted left by two over both words.
    const uint16_t low = static_cast<uint16_t>(w[firstInner + 1]);
    w[firstInner + 1] = static_cast<int16_t>(low << 2);
    // Uses the saved low word, since the stored one has just been shifted. The low word's top two
    // bits carry into the high word: 0x0000 5000 becomes 0x0001 4000.
    w[firstInner] = static_cast<int16_t>((static_cast<uint16_t>(w[firstInner]) << 2) + (low >> 14));
    // The same factor of four, multiplied as unsigned so that a large value wraps instead of
    // overflowing a signed type; -3 still gives -12.
    SetLongAt(w, secondInner, static_cast<int32_t>(static_cast<uint32_t>(LongAtWord(w, secondInner)) * 4u));
}

// Works directly on the current font table, so a kind whose old record is missing keeps the font
// it already has.
void MoveOldFontOptionsToFontTable() {
    MENSORFONT* table = CurrentDefaultFonts();
    IncidentWords o;
    auto take = [&](int record) { return LoadOptionRecord(OptionRecord(record), o); };
    // Saves the shared buffer o, so it must follow a successful take of the same record with no
    // other take between. Words outside the range go back as they were loaded.
    auto clearWords = [&](int record, int from, int to) {
        for (int k = from; k <= to; ++k)
            o.w[k] = 0;
        SaveOptionRecord(OptionRecord(record), o);
    };
    // These records hold two fonts of three words each: record 16 gives kind 0 from words 0-2 and
    // kind 4 from words 3-5. Nothing else is in them, so they are deleted.
    const struct { int record, firstKind, secondKind; } pairs[] = {{16, 0, 4}, {17, 3, 1}, {40, 8, 9}, {41, 10, 11}};
    for (const auto& pair : pairs)
        if (take(pair.record)) {
            SetKind(table, pair.firstKind, o.w);
            SetKind(table, pair.secondKind, o.w + 3);
            DeleteOptionRecord(OptionRecord(pair.record));
        }
    // Only the font number is taken and cleared; words 1-5 hold the full name's position, which
    // MoveFontOptionsAndNamePosition still needs.
    if (take(18)) {
        table[2].font = o.w[0];
        clearWords(18, 0, 0);
    }
    const struct { int record, kind, firstWord; } singles[] = {{19, 6, 0}, {39, 12, 1}, {50, 7, 0}, {51, 5, 0}};
    for (const auto& single : singles)
        if (take(single.record)) {
            SetKind(table, single.kind, o.w + single.firstWord);
            clearWords(single.record, single.firstWord, 3);
        }
    if (take(53)) {
        // A size of 0 means the size of kind 0, so record 16 must have been taken before this
        // point.
        table[2].size = o.w[4] != 0 ? o.w[4] : table[0].size;
        table[2].efx = static_cast<uint16_t>(o.w[5]);
        clearWords(53, 4, 4);
    }
    const struct {
        int kind;
        int16_t size;
        uint16_t efx;
    } texts[] = {{13, 11, 0}, {14, 18, 0}, {15, 12, 0}, {16, 12, 2}};
    // These kinds have no old record: they borrow the font of kind 9, which the pairs loop may
    // just have set from record 40, with fixed sizes and effects.
    for (const auto& text : texts)
        table[text.kind] = MENSORFONT{table[9].font, text.size, text.efx};
    SaveDefaultFontTable();
}

void SetMusicFontDependentOptions() {
    MENSORFONT stored[kFontKindCount];
    // Prefers the font table stored with the document and falls back to the current one when it
    // cannot be loaded.
    int16_t music = LoadDefaultFontsInto(stored, kFontKindCount) ? stored[0].font : CurrentDefaultFonts()[0].font;
    char name[kFontNameBufferSize] = {};
    // A font number without a name counts as not the old face, and so gets the extra offsets
    // below.
    const bool oldMusicFace = FontNumToName(music, name, sizeof name) && EqualsNoCaseAscii(name, kOldMusicFaceName);
    bool a = true, b = true, c = true;
    // The old switches are read before they are cleared; after this, their effect lives on in the
    // flag records saved below.
    EditOptionRecord(OldOption::MusicFontT50W5.record, [&](IncidentWords& o) {
        a = o[OldOption::MusicFontT50W5] != 0;
        o[OldOption::MusicFontT50W5] = 0;
    });
    EditOptionRecord(OldOption::MusicFontT24W3.record, [&](IncidentWords& o) {
        b = o[OldOption::MusicFontT24W4] != 0;
        c = o[OldOption::MusicFontT24W5] != 0;
        o[OldOption::MusicFontT24W3] = o[OldOption::MusicFontT24W4] = o[OldOption::MusicFontT24W5] = 0;
    });
    // The flags' offsets and spacing, word by word as DocumentOptionTable.def names them.
    SaveOptionRecord(OldOption::FlagHorizontalAdjusts,
                     a ? IncidentWords{} : IncidentWords{{1696, 0, 1696, 0, 1696, 0}});
    // With b and c both set, the words are 1536 and -1536 three times over. With both clear, they
    // are 5376, -5376, 1536, -1536, 5376, -5655; the middle pair does not depend on the switches.
    SaveOptionRecord(
        OldOption::FlagVerticalAdjusts,
        IncidentWords{{static_cast<int16_t>(b ? 1536 : 5376), static_cast<int16_t>(c ? -1536 : -5376), 1536, -1536,
                       static_cast<int16_t>(b ? 1536 : 5376), static_cast<int16_t>(c ? -1536 : -5655)}});
    SaveOptionRecord(OldOption::StraightFlagAdjusts,
                     oldMusicFace ? IncidentWords{} : IncidentWords{{-3981, -4013, 0, 0, 1536, -1536}});
    SaveOptionRecord(OldOption::FlagSpacing,
                     oldMusicFace ? IncidentWords{{19, 5, 0, 0, 0, 0}} : IncidentWords{{24, 0, 0, 0, 0, 0}});
}

// Sets the three switches that SetMusicFontDependentOptions tests to 1. If that function runs
// afterwards, it writes zero horizontal adjustments and the 1536 and -1536 vertical ones.
void ResetOptionsForMusicFontSize() {
    EditOptionField(OldOption::MusicFontT50W5, 1);
    EditOptionRecord(OldOption::MusicFontT24W3.record, [](IncidentWords& o) {
        o[OldOption::MusicFontT24W3] = 2;
        o[OldOption::MusicFontT24W4] = 1;
        o[OldOption::MusicFontT24W5] = 1;
    });
    EditOptionRecord(OldOption::Drop64thRest.record, [](IncidentWords& o) {
        o[OldOption::Drop64thRest] = -24;
        o[OldOption::Drop128thRest] = -48;
    });
}

// The limits rise from step to step, and the order matters: the step before 3.0 reads record 18 in
// its old form, and the last step needs the font table that the move has saved.
void ConvertOldDocumentOptions(uint32_t dataVersion) {
    AdvanceUpgradeProgress();
    if (dataVersion < LayoutVersion::Release3_0)
        ConvertOptionsBefore3_0();
    TakeCurrentOptionWordsOf3_0(dataVersion);
    if (dataVersion < kFontOptionsMovedLayout)
        MoveFontOptionsAndNamePosition();
    if (dataVersion < kLedgerLengthsLayout)
        ConvertOptionsBefore3_2b7();
    if (dataVersion < kMusicFontOptionsLayout)
        SetMusicFontDependentOptions();
}
