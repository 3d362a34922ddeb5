#include "Mensor/File/Records/NoteAlterations.h"
#include "DatabaseFixture.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/DefaultFonts.h"

#include <array>
#include <cstring>
#include <vector>

namespace {
// The database splits an entry number into two 16-bit keys, here 0x0001 and 0x2345, so a nonzero
// upper half tests both. kOther is the lower number and therefore comes first in walks over
// entries.
constexpr int32_t kEntry = 0x00012345;
constexpr int32_t kOther = 0x00000007;

ACCIALTER Acci(int16_t note, int16_t horiz, int16_t font = 0, uint16_t flag = 0) {
    ACCIALTER a(note);
    a.horizPos = horiz;
    a.fontID = font;
    a.flag = flag;
    return a;
}
// With a resize of 100 and the other arguments left out, the record equals the default for its
// note.
NOTEALTER Head(int16_t note, int16_t resize, uint16_t flag = 0, int16_t font = 0) {
    NOTEALTER n(note);
    n.resizePercent = resize;
    n.flag = flag;
    n.fontID = font;
    return n;
}
// Lists the note ids in slot order. The walk starts from -1, and the step sits in the loop
// condition because it both advances the slot and reports the end.
std::vector<int16_t> Notes(int32_t entry) {
    std::vector<int16_t> notes;
    ACCIALTER a;
    for (int slot = -1; NextAcciAlterSlot(entry, slot);) {
        LoadAcciAlterAt(a, entry, slot);
        notes.push_back(a.noteID);
    }
    return notes;
}
} // namespace

class NoteAlterationsTest : public DatabaseTest {
protected:
    void AddParts(int count) {
        for (uint16_t p = 1; p <= count; ++p)
            PutOther(OtherTag::PartDefinition, p, 0, {1});
    }
    // The upgrade state is static and one test changes it. Left set, it would make later tests
    // read noteheads as old data.
    void TearDown() override {
        ResetUpgradeDriverState();
        DatabaseTest::TearDown();
    }
};

TEST_F(NoteAlterationsTest, DefaultsAndLayout) {
    ACCIALTER a(0);
    uint32_t first;
    std::memcpy(&first, &a, 4);
    // The first four bytes read as one little-endian number: note id 0 in the low half and the
    // resize of 100, which is 0x64, in the high half.
    EXPECT_EQ(first, 0x00640000u);
    EXPECT_TRUE(a.IsDefault());
    a.noteID = 9;
    // The note id says whose record it is and does not count as an alteration.
    EXPECT_TRUE(a.IsDefault());
    a.vertPos = 1;
    EXPECT_FALSE(a.IsDefault());
    NOTEALTER n(3);
    EXPECT_TRUE(n.IsDefault());
    // The code point is stored in two 16-bit halves: 0x1D158 splits into 0xD158 and 1.
    n.SetFontChar(0x1D158);
    EXPECT_EQ(n.fontCharLow, 0xD158);
    EXPECT_EQ(n.fontCharHigh, 1);
    EXPECT_EQ(n.GetFontChar(), 0x1D158u);
    // The offsets are pinned because the records are stored and compared as raw words, so a
    // reordered field would change what existing data means.
    EXPECT_EQ(offsetof(NOTEALTER, vertPos), 16u);
    EXPECT_EQ(offsetof(ACCIALTER, flag), 16u);
}

TEST_F(NoteAlterationsTest, SlotsByNote) {
    SaveAccidentalAlteration(Acci(1, 10), kEntry);
    SaveAccidentalAlteration(Acci(2, 20), kEntry);
    ACCIALTER a;
    // A miss gives -1 and still fills the record, with defaults and the note id asked for, so the
    // caller can edit it and save it.
    EXPECT_EQ(FindAcciAlter(a, kEntry, 3), -1);
    EXPECT_EQ(a.noteID, 3);
    EXPECT_TRUE(a.IsDefault());
    // The note argument wins over the id in the record, here 0, so the new slot belongs to note 3.
    SaveAcciAlterOfNote(Acci(0, 30), kEntry, 3); // appends slot 2
    EXPECT_EQ(FindAcciAlter(a, kEntry, 3), 2);
    EXPECT_EQ(a.horizPos, 30);
    SaveAccidentalAlteration(Acci(3, 31), kEntry); // overwrites slot 2
    // Three slots of two incidents each make 6.
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::AcciAlter, kEntry), 6);
    EXPECT_EQ(ACCIALTER(kEntry, 3).horizPos, 31);
    EXPECT_EQ(Notes(kEntry), (std::vector<int16_t>{1, 2, 3}));

    int slot = -1;
    EXPECT_TRUE(NextAcciAlterSlot(kEntry, slot));
    EXPECT_EQ(slot, 0);
    // Loading by slot has no note to fill in, so a missing slot gives the default record with note
    // id 0.
    EXPECT_FALSE(LoadAcciAlterAt(a, kEntry, 5));
    EXPECT_EQ(a.noteID, 0);
    EXPECT_TRUE(a.IsDefault());

    std::string before = Dump();
    EXPECT_FALSE(DeleteAcciAlter(kEntry, 9));
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(DeleteAcciAlter(kEntry, 2));
    EXPECT_EQ(Notes(kEntry), (std::vector<int16_t>{1, 3}));
    EXPECT_TRUE(AcciAlterExists(kEntry, 3));
    // Note 3 had slot 2, but deleting note 2 moved it down to slot 1, which is the slot removed
    // here.
    EXPECT_TRUE(DeleteAcciAlterAt(kEntry, 1));
    EXPECT_FALSE(AcciAlterExists(kEntry, 3));
    EXPECT_TRUE(HasAcciAlters(kEntry));
    EXPECT_TRUE(DeleteAcciAlters(kEntry));
    EXPECT_FALSE(HasAcciAlters(kEntry));
}

TEST_F(NoteAlterationsTest, SlotWalkEndsAtMinusOne) {
    SaveAccidentalAlteration(Acci(1, 10), kEntry);
    SaveAccidentalAlteration(Acci(2, 20), kEntry);
    std::vector<int> slots;
    int slot = -1;
    while (NextAcciAlterSlot(kEntry, slot))
        slots.push_back(slot);
    EXPECT_EQ(slots, (std::vector<int>{0, 1}));
    // The final failed step resets the slot to -1, so the same variable can start another walk at
    // once.
    EXPECT_EQ(slot, -1);
}

TEST_F(NoteAlterationsTest, CopyMoveAndRecordWalks) {
    SaveAccidentalAlteration(Acci(1, 10), kOther);
    SaveAccidentalAlteration(Acci(1, 11), kEntry);
    SaveAccidentalAlteration(Acci(2, 12), kEntry);
    // Appending does not merge by note, so note 1 ends up in two slots of kEntry. Replacing,
    // below, first drops what the target had.
    ASSERT_TRUE(CopyAcciAltersAppend(kOther, kEntry));
    EXPECT_EQ(Notes(kEntry), (std::vector<int16_t>{1, 2, 1}));
    ASSERT_TRUE(CopyAcciAltersReplace(kOther, kEntry));
    EXPECT_EQ(Notes(kEntry), (std::vector<int16_t>{1}));
    ASSERT_TRUE(MoveAcciAltersAppend(kEntry, kOther));
    EXPECT_FALSE(HasAcciAlters(kEntry));
    EXPECT_EQ(Notes(kOther), (std::vector<int16_t>{1, 1}));

    SaveAccidentalAlteration(Acci(4, 40), kEntry);
    std::vector<std::pair<int32_t, int>> walked;
    // A walk over all entries begins at entry 0, slot 0, and both variables must be passed back
    // unchanged to reach the next record.
    int32_t entry = 0;
    int slot = 0;
    while (NextAcciAlterRecord(entry, slot))
        walked.push_back({entry, slot});
    EXPECT_EQ(walked, (std::vector<std::pair<int32_t, int>>{{kOther, 0}, {kOther, 1}, {kEntry, 0}}));
    entry = kEntry;
    // A slot far beyond the last one makes the backward walk begin with the last slot of this
    // entry. The step after slot 0 then goes to the last slot of the entry before it.
    slot = 0x7FFF;
    ASSERT_TRUE(PreviousAcciAlterRecord(entry, slot));
    EXPECT_EQ(entry, kEntry);
    EXPECT_EQ(slot, 0);
    ASSERT_TRUE(PreviousAcciAlterRecord(entry, slot));
    EXPECT_EQ(entry, kOther);
    EXPECT_EQ(slot, 1);
}

TEST_F(NoteAlterationsTest, OldNoteheadsLoseTheHighHalfWhileConverted) {
    NOTEALTER n = Head(5, 90);
    n.fontCharHigh = 0x7777;
    ASSERT_GE(SaveNoteAlter(n, kEntry, false), 0);
    NOTEALTER read;
    // While old data is being converted, a read of a notehead clears the upper half of its code if
    // the data version is 0x11000215, and keeps it from 0x11000216 on. The stored record is not
    // altered, as the second read still finds 0x7777.
    UpgradeDriverState::converting = true;
    UpgradeDriverState::dataVersion = 0x11000215;
    ASSERT_EQ(FindNoteAlteration(read, kEntry, 5), 0);
    EXPECT_EQ(read.fontCharHigh, 0);
    UpgradeDriverState::dataVersion = 0x11000216;
    ASSERT_EQ(FindNoteAlteration(read, kEntry, 5), 0);
    EXPECT_EQ(read.fontCharHigh, 0x7777);
}

TEST_F(NoteAlterationsTest, PartSavesOnlyTakeThePartFlagForTheirOwn) {
    AddParts(2);
    ASSERT_EQ(SaveNoteAlter(Head(1, 100), kEntry, false), 0);
    SetCurrentPart(1, false);
    // Reads the ten mask words of one slot, two incidents of five words, for the given part. The
    // first two arguments are the halves of kEntry.
    auto mask = [&](uint16_t part) {
        uint16_t m[10] = {};
        dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::NoteAlter))
            ->LoadMaskIncis(0x0001, 0x2345, static_cast<int16_t>(part), 0, 2, m, nullptr);
        return std::vector<uint16_t>(m, m + 10);
    };
    // Only resizePercent changes: the mask is stored with its old (zero) values.
    ASSERT_EQ(SaveNoteAlter(Head(1, 80), kEntry, false), 0);
    EXPECT_EQ(mask(1), std::vector<uint16_t>(10, 0));
    EXPECT_EQ(GetNoteAlterLinkState(kEntry, 0), 2); // the flag bit follows the score
    // The part flag bit changes: it becomes the part's own.
    ASSERT_EQ(SaveNoteAlter(Head(1, 80, kNoteAlterPartFlag), kEntry, false), 0);
    std::vector<uint16_t> flagOnly(10, 0);
    // Word 4 of the record is its flag, so the part owns this one bit and nothing else in the
    // slot.
    flagOnly[4] = kNoteAlterPartFlag;
    EXPECT_EQ(mask(1), flagOnly);
    EXPECT_EQ(NOTEALTER(kEntry, 1).flag & kNoteAlterPartFlag, kNoteAlterPartFlag);
    EXPECT_EQ(GetNoteAlterLinkState(kEntry, 0), 0); // the part's own
    SetCurrentPart(0, false);
    EXPECT_EQ(NOTEALTER(kEntry, 1).flag & kNoteAlterPartFlag, 0);
    // Slot 5 holds no record, so there is nothing that could be linked.
    EXPECT_EQ(GetNoteAlterLinkState(kEntry, 5), 3);

    // The score saving for all parts drops the part's override.
    ASSERT_EQ(SaveNoteAlter(Head(1, 70), kEntry, true), 0);
    EXPECT_EQ(mask(1), std::vector<uint16_t>(10, 0));
    SetCurrentPart(1, false);
    EXPECT_EQ(NOTEALTER(kEntry, 1).flag & kNoteAlterPartFlag, 0);
    // Once the part's mask is cleared, the part reads the score's new value, 70, and no longer its
    // earlier flag.
    EXPECT_EQ(NOTEALTER(kEntry, 1).resizePercent, 70);
}

TEST_F(NoteAlterationsTest, APartsNewNoteGetsADefaultSlotEverywhere) {
    AddParts(2);
    SetCurrentPart(1, false);
    int slot = SaveNoteAlter(Head(6, 100, kNoteAlterPartFlag), kEntry, false);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(NOTEALTER(kEntry, 6).flag, kNoteAlterPartFlag);
    // The slot is created in the score and in the other part as well, with default contents, so
    // that slot 0 means note 6 wherever it is read.
    for (uint16_t part : {0, 2}) {
        SetCurrentPart(part, false);
        NOTEALTER n;
        ASSERT_EQ(FindNoteAlteration(n, kEntry, 6), 0) << part;
        EXPECT_TRUE(n.IsDefault()) << part;
    }
}

TEST_F(NoteAlterationsTest, DefaultInAllParts) {
    AddParts(2);
    NOTEALTER blank(4);
    // The check has a side effect: it looks at the record through each part, and for that the
    // score first stores the blank record, which then exists.
    EXPECT_TRUE(blank.IsDefaultInAllParts(kEntry, 4));
    EXPECT_TRUE(NoteAlterExists(kEntry, 4)); // the score saved it
    SetCurrentPart(2, false);
    ASSERT_GE(SaveNoteAlter(Head(4, 100, kNoteAlterPartFlag), kEntry, false), 0);
    SetCurrentPart(0, false);
    // The record is still default in the score, but part 2 owns a set flag bit, and that is enough
    // for the answer to be false.
    EXPECT_FALSE(blank.IsDefaultInAllParts(kEntry, 4));
    // The check switches parts while it looks, so it has to put the caller's current part back.
    EXPECT_EQ(GetCurrentPartId(), 0);
    EXPECT_FALSE(Head(4, 50).IsDefaultInAllParts(kEntry, 4));
}

TEST_F(NoteAlterationsTest, FontVisitors) {
    SaveNoteAlter(Head(1, 100, kAlterOwnFont, 2), kEntry, false);
    SaveNoteAlter(Head(2, 100, kAlterOwnFont, 3), kEntry, false);
    SaveNoteAlter(Head(3, 100, kAlterOwnFont, 5), kEntry, false);
    SaveNoteAlter(Head(4, 100, 0, 3), kEntry, false); // no own font: never touched
    // Fonts from 3 upward rise by 2: 3 becomes 5 and 5 becomes 7, while 2 lies below the start.
    // The font of note 4 is also 3 but stays, as its record lacks kAlterOwnFont.
    EXPECT_TRUE(ShiftNoteAlterFonts(3, 2));
    auto font = [](int16_t note) { return NOTEALTER(kEntry, note).fontID; };
    EXPECT_EQ(font(1), 2);
    EXPECT_EQ(font(2), 5);
    EXPECT_EQ(font(3), 7);
    EXPECT_EQ(font(4), 3);
    // A shift by 0 changes no record and so gives false, as does renumbering a font to itself
    // below.
    EXPECT_FALSE(ShiftNoteAlterFonts(3, 0));

    EXPECT_TRUE(NoteAlterUsesFont(7));
    EXPECT_FALSE(NoteAlterUsesFont(3));
    EXPECT_TRUE(RenumberNoteAlterFonts(7, 9));
    EXPECT_EQ(font(3), 9);
    EXPECT_FALSE(RenumberNoteAlterFonts(9, 9));
    EXPECT_TRUE(ClearNoteAlterFont(9));
    EXPECT_EQ(font(3), 0);
    EXPECT_FALSE(ClearNoteAlterFont(0));

    // The vector starts with no bits and grows as fonts are marked. Bit 3 stays clear because note
    // 4 alone has font 3, without the own-font flag.
    BitVector used(0, false);
    EXPECT_TRUE(MarkNoteAlterFonts(used));
    EXPECT_TRUE(used.GetBit(2));
    EXPECT_TRUE(used.GetBit(5));
    EXPECT_FALSE(used.GetBit(3));

    // The third argument selects what has to match, here the font number alone, and the fourth
    // what is replaced, here number, size and effects.
    EXPECT_TRUE(ReplaceNoteAlterFonts({5, 0, 0}, {6, 14, 1}, {1, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(NOTEALTER(kEntry, 2).GetFontAtWord5(), (MENSORFONT{6, 14, 1}));
    // The size is multiplied by 1/2, so 14 becomes 7. The last mask selects the size alone, which
    // leaves the font number at 6.
    EXPECT_TRUE(ReplaceNoteAlterFontsScaled({6, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 2));
    EXPECT_EQ(NOTEALTER(kEntry, 2).fontSize, 7);

    SaveAccidentalAlteration(Acci(1, 0, 4, kAlterOwnFont), kEntry);
    EXPECT_TRUE(AcciAlterUsesFont(4));
    EXPECT_TRUE(RenumberAcciAlterFonts(4, 8));
    EXPECT_EQ(ACCIALTER(kEntry, 1).fontID, 8);
}

namespace {
// Code points of 8-bit symbols that name the font they were drawn in; registered while it lives.
class FontCharCodes : public TextEngineServices {
public:
    // Registering gives back the service that was active before. The destructor restores it, so
    // the replacement ends with the enclosing scope even when a test stops early.
    FontCharCodes() : previous(RegisterSubsystem<TextEngineServices>(this)) {}
    ~FontCharCodes() override { RegisterSubsystem<TextEngineServices>(previous); }
    uint32_t FontCharToUnicode(uint8_t character, int16_t font) override {
        // The font number plus one goes above the low 16 bits, so the font used can be read off
        // the result: character 0x3F in font 2 gives 0x3003F.
        return 0x10000u * static_cast<uint32_t>(font + 1) + character;
    }
    uint8_t UnicodeToFontChar(uint32_t codePoint, int16_t font) override {
        const uint32_t base = 0x10000u * static_cast<uint32_t>(font + 1);
        // The reverse works for the 256 codes of the given font. A code made in another font gives
        // 0, which reveals a conversion with the wrong font.
        return codePoint >= base && codePoint - base <= 0xFF ? static_cast<uint8_t>(codePoint - base) : 0;
    }

private:
    TextEngineServices* previous;
};
} // namespace

// Own-font records convert in their font, the others in the default font of their kind; a record without a
// symbol stays as it is, and so does every other field.
TEST_F(NoteAlterationsTest, SymbolsBecomeCodePointsOfTheirFonts) {
    FontCharCodes codes;
    // Accidentals fall back on font kind 19 and noteheads on kind 24. Giving the two kinds
    // different fonts, 4 and 6, shows which one a conversion used.
    ASSERT_TRUE(SetDefaultFont(19, 4, 24, 0));
    ASSERT_TRUE(SetDefaultFont(24, 6, 24, 0));
    struct Case {
        int16_t note;
        // In the second row 0x1D1 is cut to 0xD1 and read in font 4 for the accidental, giving
        // 0x500D1, and in font 6 for the notehead, giving 0x700D1. The record's own font 9 is not
        // used but stays stored.
        uint32_t character;
        uint16_t flag;
        int16_t font;
        uint32_t acci, head;
    } cases[] = {
        {1, 0x3F, kAlterOwnFont, 2, 0x3003F, 0x3003F},
        {2, 0x1D1, 0, 9, 0x500D1, 0x700D1}, // only the low byte is the symbol
        {3, 0, kAlterOwnFont, 2, 0, 0},
    };
    for (const Case& c : cases) {
        ACCIALTER a = Acci(c.note, static_cast<int16_t>(10 * c.note), c.font, c.flag);
        a.SetFontChar(c.character);
        SaveAccidentalAlteration(a, kEntry);
        NOTEALTER n = Head(c.note, 90, c.flag, c.font);
        n.SetFontChar(c.character);
        SaveNoteAlter(n, kOther, false);
    }
    // Both conversions rewrite stored records in place, so what follows reads them back from the
    // database and not from the local copies.
    ConvertAcciAlterChars();
    ConvertNoteAlterChars();
    for (const Case& c : cases) {
        ACCIALTER a;
        ASSERT_GE(FindAcciAlter(a, kEntry, c.note), 0);
        EXPECT_EQ(a.GetFontChar(), c.acci) << c.note;
        EXPECT_EQ(a.horizPos, 10 * c.note);
        EXPECT_EQ(a.fontID, c.font);
        NOTEALTER n;
        ASSERT_GE(FindNoteAlteration(n, kOther, c.note), 0);
        EXPECT_EQ(n.GetFontChar(), c.head) << c.note;
        EXPECT_EQ(n.resizePercent, 90);
        EXPECT_EQ(n.flag, c.flag);
    }
}

namespace {

using AlterBuffer = std::array<int16_t, kAlterEDataSize / 2>;
// These versions lie next to each other on the two sides of a change of buffer layout: 0x10FFFFFF
// still gets the older one.
constexpr uint32_t kPlugInVersion = 0x11000000;
constexpr uint32_t kOlderPlugInVersion = 0x10FFFFFF;
constexpr uint32_t kOldestPlugInVersion = kNoteAlterEDataOldestVersion;
constexpr uint16_t kAppend = 0x8000;

// Comparing the bytes also covers fields that a test does not name, so a round trip that lost one
// of them would fail.
template <class Record> bool SameRecord(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// Filled with -1, so a word that a call did not write can be told from one it set to 0.
AlterBuffer Untouched() {
    AlterBuffer buffer;
    buffer.fill(-1);
    return buffer;
}

} // namespace

TEST_F(NoteAlterationsTest, PlugInBuffersOfAccidentalsInBothLayouts) {
    FontCharCodes codes;
    ACCIALTER a = Acci(3, 7, 2, kAlterOwnFont);
    a.resizePercent = 80;
    a.vertPos = -5;
    a.fontSize = 24;
    a.efx = 1;
    a.SetFontChar(0x30041); // 'A' of font 2
    SaveAccidentalAlteration(Acci(1, 4), kEntry);
    SaveAccidentalAlteration(a, kEntry);
    struct Case {
        uint32_t version;
        AlterBuffer expected;
    } cases[] = {
        {kPlugInVersion, {3, 80, -5, 7, 0x41, 3, 2, 24, 1, kAlterOwnFont}},
        {kOlderPlugInVersion, {3, 80, -5, 7, 0x41, 2, 24, 1, kAlterOwnFont, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        AlterBuffer buffer = Untouched();
        ASSERT_TRUE(LoadAcciAlterEData({static_cast<uint32_t>(kEntry), 1}, buffer.data(), kAlterEDataSize, c.version));
        EXPECT_EQ(buffer, c.expected);
        // Saved back as a new slot of another entry, the record is the same.
        DeleteAcciAlters(kOther);
        // The append bit in the slot makes the save ignore the slot number and add a new slot,
        // which is slot 0 here because the entry was just emptied.
        ASSERT_TRUE(
            SaveAcciAlterEData({static_cast<uint32_t>(kOther), kAppend}, buffer.data(), kAlterEDataSize, c.version));
        ACCIALTER back;
        ASSERT_TRUE(LoadAcciAlterAt(back, kOther, 0));
        // The older layout carries just 0x41, but the record has its own font 2, so the full code
        // 0x30041 can be rebuilt.
        EXPECT_TRUE(SameRecord(back, a));
    }
    // Saving at a slot overwrites it; a null buffer saves the default record.
    ASSERT_TRUE(SaveAcciAlterEData({static_cast<uint32_t>(kEntry), 0}, nullptr, 0, kPlugInVersion));
    // The default record has note id 0, so the slot that belonged to note 1 now answers to note 0.
    EXPECT_EQ(Notes(kEntry), (std::vector<int16_t>{0, 3}));
    EXPECT_TRUE(ACCIALTER(kEntry, 0).IsDefault());
}

TEST_F(NoteAlterationsTest, PlugInBuffersOfNoteheadsInBothLayouts) {
    FontCharCodes codes;
    // Noteheads exchanged with older plug-ins use the default font of kind 0 when they have none
    // of their own.
    ASSERT_TRUE(SetDefaultFont(0, 5, 24, 0));
    struct Case {
        uint32_t version;
        uint16_t flag;
        AlterBuffer expected;
    } cases[] = {
        {kPlugInVersion, kAlterOwnFont, {3, 80, 7, 0x41, 3, kAlterOwnFont, 2, 24, 1, -5}},
        {kPlugInVersion, 0, {3, 80, 7, 0x41, 3, 0, 2, 24, 1, -5}},
        // The 8-bit code in the record's font; read back in it when the record has its own font.
        {kOlderPlugInVersion, kAlterOwnFont, {3, 80, 7, 0x41, kAlterOwnFont, 2, 24, 1, -5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version << " flag " << c.flag);
        // Both entries are emptied for each row, so that the notehead under test is in slot 0 on
        // either side.
        DeleteNoteAlters(kEntry);
        DeleteNoteAlters(kOther);
        NOTEALTER n = Head(3, 80, c.flag, 2);
        n.horizPos = 7;
        n.vertPos = -5;
        n.fontSize = 24;
        n.efx = 1;
        n.SetFontChar(0x30041);
        SaveNoteAlter(n, kEntry, false);
        AlterBuffer buffer = Untouched();
        ASSERT_TRUE(LoadNoteAlterEData({static_cast<uint32_t>(kEntry), 0}, buffer.data(), kAlterEDataSize, c.version));
        // The field order is not that of the accidentals: the vertical position comes at the end
        // here and third there.
        EXPECT_EQ(buffer, c.expected);
        ASSERT_TRUE(
            SaveNoteAlterEData({static_cast<uint32_t>(kOther), kAppend}, buffer.data(), kAlterEDataSize, c.version));
        NOTEALTER back;
        ASSERT_TRUE(LoadNoteAlterAt(back, kOther, 0));
        EXPECT_TRUE(SameRecord(back, n));
    }
    // Without its own font the older code is read in the default font of kind 0.
    const AlterBuffer older{4, 100, 0, 0x41, 0, 2, 24, 0, 0, 0};
    // The buffer names font 2 but lacks kAlterOwnFont, so 0x41 is read in font 5, the default of
    // kind 0, and becomes 0x60041.
    ASSERT_TRUE(SaveNoteAlterEData({static_cast<uint32_t>(kOther), kAppend}, older.data(), kAlterEDataSize,
                                   kOlderPlugInVersion));
    NOTEALTER back;
    ASSERT_GE(FindNoteAlteration(back, kOther, 4), 0);
    EXPECT_EQ(back.GetFontChar(), 0x60041u);
}

TEST_F(NoteAlterationsTest, OldestNoteheadBuffersCarryTheAccidentalsPosition) {
    FontCharCodes codes;
    ASSERT_TRUE(SetDefaultFont(0, 5, 24, 0));
    using OldestBuffer = std::array<int16_t, kNoteAlterEDataOldestSize / 2>;
    // Note 3 has its notehead in slot 0 and its accidental in slot 1. The oldest layout joins the
    // two, and the differing slots show that it must match them by note.
    NOTEALTER head = Head(3, 80, kAlterOwnFont, 2);
    head.horizPos = 6;
    head.SetFontChar(0x30041);
    SaveNoteAlter(head, kEntry, false);
    SaveAccidentalAlteration(Acci(8, 1), kEntry); // slot 0, not the notehead's note
    SaveAccidentalAlteration(Acci(3, 7), kEntry); // slot 1
    struct Case {
        uint16_t slot;
        bool found;
        OldestBuffer expected;
    } cases[] = {
        {0, true, {3, 80, 6, 7, 0x41}}, // the notehead and its note's accidental
        {1, true, {3, 100, 0, 7, 0}},   // no notehead: the accidental at the slot
        {2, false, {0, 100, 0, 0, 0}},  // neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        OldestBuffer buffer;
        buffer.fill(-1);
        // The buffer is filled even when the answer is false: the third row expects a default
        // record in place of the -1 words.
        EXPECT_EQ(LoadNoteAlterEData({static_cast<uint32_t>(kEntry), c.slot}, buffer.data(), kNoteAlterEDataOldestSize,
                                     kOldestPlugInVersion),
                  c.found);
        EXPECT_EQ(buffer, c.expected);
    }
    // A null buffer asks for the note whose id is the key's slot; the oldest layout also takes its accidental.
    EXPECT_TRUE(LoadNoteAlterEData({static_cast<uint32_t>(kEntry), 3}, nullptr, 0, kPlugInVersion));
    // Note 8 has an accidental but no notehead, so the answer depends on the version: the newer
    // layouts ask about noteheads alone.
    EXPECT_FALSE(LoadNoteAlterEData({static_cast<uint32_t>(kEntry), 8}, nullptr, 0, kPlugInVersion));
    EXPECT_TRUE(LoadNoteAlterEData({static_cast<uint32_t>(kEntry), 8}, nullptr, 0, kOldestPlugInVersion));

    // Saving moves the note's accidental to the given position and reads the code in the default font of kind 0.
    const OldestBuffer saved{3, 90, 4, 12, 0x42};
    ASSERT_TRUE(SaveNoteAlterEData({static_cast<uint32_t>(kEntry), 0}, saved.data(), kNoteAlterEDataOldestSize,
                                   kOldestPlugInVersion));
    // The position 12 went to the accidental of note 3 in slot 1, found by note. Slot 0, the slot
    // in the key, belongs to note 8 and keeps its 1.
    EXPECT_EQ(ACCIALTER(kEntry, 3).horizPos, 12);
    EXPECT_EQ(ACCIALTER(kEntry, 8).horizPos, 1);
    NOTEALTER back;
    ASSERT_TRUE(LoadNoteAlterAt(back, kEntry, 0));
    EXPECT_EQ(back.resizePercent, 90);
    EXPECT_EQ(back.horizPos, 4);
    EXPECT_EQ(back.GetFontChar(), 0x60042u);
    // This layout has no words for flag and font, so saving over the slot drops the own font that
    // the record had before.
    EXPECT_EQ(back.flag, 0);
    EXPECT_EQ(back.fontID, 0);
}

TEST_F(NoteAlterationsTest, PlugInBuffersOfAnotherSizeAreRefused) {
    SaveAccidentalAlteration(Acci(3, 7), kEntry);
    SaveNoteAlter(Head(3, 80), kEntry, false);
    const EDataEntryKey slot0{static_cast<uint32_t>(kEntry), 0};
    // The accepted size depends on the version: 10 bytes fails with kPlugInVersion and 20 fails
    // with kOldestPlugInVersion.
    struct Case {
        uint32_t size, version;
    } cases[] = {
        {0, kPlugInVersion},  {10, kPlugInVersion},      {18, kOlderPlugInVersion},
        {22, kPlugInVersion}, {8, kOldestPlugInVersion}, {20, kOldestPlugInVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << std::hex << c.version);
        AlterBuffer buffer = Untouched();
        // The oldest version is tried with the notehead calls alone.
        if (c.version > kOldestPlugInVersion) {
            EXPECT_FALSE(LoadAcciAlterEData(slot0, buffer.data(), c.size, c.version));
        }
        EXPECT_FALSE(LoadNoteAlterEData(slot0, buffer.data(), c.size, c.version));
        // A refused load must not write a part of the record, so all words are still -1.
        EXPECT_EQ(buffer, Untouched());
        // Note 9 exists nowhere else, so a refused save that wrote something would leave a record
        // for note 9 or change the 7 or 80 checked below.
        const AlterBuffer other{9, 50, 1, 1, 1, 1, 1, 1, 1, 1};
        if (c.version > kOldestPlugInVersion) {
            EXPECT_FALSE(SaveAcciAlterEData(slot0, other.data(), c.size, c.version));
        }
        EXPECT_FALSE(SaveNoteAlterEData(slot0, other.data(), c.size, c.version));
        EXPECT_EQ(ACCIALTER(kEntry, 3).horizPos, 7);
        EXPECT_EQ(NOTEALTER(kEntry, 3).resizePercent, 80);
        EXPECT_FALSE(AcciAlterExists(kEntry, 9));
        EXPECT_FALSE(NoteAlterExists(kEntry, 9));
    }
    // A missing slot answers false; a null buffer asks whether the entry has accidentals.
    AlterBuffer buffer = Untouched();
    EXPECT_FALSE(
        LoadAcciAlterEData({static_cast<uint32_t>(kEntry), 1}, buffer.data(), kAlterEDataSize, kPlugInVersion));
    EXPECT_FALSE(
        LoadNoteAlterEData({static_cast<uint32_t>(kEntry), 1}, buffer.data(), kAlterEDataSize, kPlugInVersion));
    EXPECT_TRUE(LoadAcciAlterEData(slot0, nullptr, 0, kPlugInVersion));
    EXPECT_FALSE(LoadAcciAlterEData({static_cast<uint32_t>(kOther), 0}, nullptr, 0, kPlugInVersion));
}

TEST_F(NoteAlterationsTest, PlugInBuffersStepOverEntriesAndSlots) {
    SaveAccidentalAlteration(Acci(1, 10), kEntry);
    SaveAccidentalAlteration(Acci(2, 20), kEntry);
    SaveAccidentalAlteration(Acci(3, 30), kOther);
    SaveNoteAlter(Head(1, 81), kEntry, false);
    SaveNoteAlter(Head(2, 82), kOther, false);
    using Visit = std::pair<uint32_t, int16_t>; // entry, the buffer's noteID
    std::vector<Visit> forward, backward, heads;
    AlterBuffer buffer{};
    // The step fills the buffer and moves the key on. Starting from entry 0 it reaches kOther,
    // then both slots of kEntry.
    for (EDataEntryKey key{0, 0}; NextAcciAlterEData(key, buffer.data(), kAlterEDataSize, kPlugInVersion);)
        forward.push_back({key.entry, buffer[0]});
    // This slot value lies past the last slot, so the backward walk includes the last accidental
    // of kEntry itself.
    for (EDataEntryKey key{static_cast<uint32_t>(kEntry), static_cast<uint16_t>(kInciToEnd)};
         PreviousAcciAlterEData(key, buffer.data(), kAlterEDataSize, kPlugInVersion);)
        backward.push_back({key.entry, buffer[0]});
    for (EDataEntryKey key{0, 0}; NextNoteAlterEData(key, buffer.data(), kAlterEDataSize, kPlugInVersion);)
        heads.push_back({key.entry, buffer[0]});
    const uint32_t e = kEntry, o = kOther;
    EXPECT_EQ(forward, (std::vector<Visit>{{o, 3}, {e, 1}, {e, 2}}));
    EXPECT_EQ(backward, (std::vector<Visit>{{e, 2}, {e, 1}, {o, 3}}));
    EXPECT_EQ(heads, (std::vector<Visit>{{o, 2}, {e, 1}}));

    // Deleting by key removes the slot's two incidents; the last slot is then gone.
    EXPECT_TRUE(DeleteAcciAlterEData({e, 0}));
    EXPECT_EQ(Notes(kEntry), (std::vector<int16_t>{2}));
    // The deletion moved note 2 down to slot 0, so slot 1 no longer exists.
    EXPECT_FALSE(DeleteAcciAlterEData({e, 1}));
    // A slot beyond the 16-bit incidents deletes nothing (it must not wrap round to slot 0).
    for (uint16_t slot : {uint16_t{0x4000}, uint16_t{0x8000}})
        EXPECT_FALSE(DeleteAcciAlterEData({e, slot}));
    // A slot takes two incidents, so slot 0x8000 would begin at incident 0x10000, which cut to 16
    // bits is 0 and would hit the record of note 2.
    EXPECT_EQ(Notes(kEntry), (std::vector<int16_t>{2}));
    EXPECT_TRUE(DeleteNoteAlterEData({o, 0}));
    EXPECT_FALSE(NoteAlterExists(kOther, 2));
}

TEST_F(NoteAlterationsTest, NoteheadBuffersWithTheTopSlotBitAppend) {
    SaveNoteAlter(Head(1, 81), kEntry, false);
    const AlterBuffer added{5, 70, 0, 0, 0, 0, 0, 0, 0, 0};
    // Slot 0x4000 appends too: its first incident would be 0x8000, past the largest 16-bit signed
    // number.
    for (uint16_t slot : {uint16_t{0x8000}, uint16_t{0xFFFF}, uint16_t{0x4000}}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(
            SaveNoteAlterEData({static_cast<uint32_t>(kEntry), slot}, added.data(), kAlterEDataSize, kPlugInVersion));
        EXPECT_EQ(NOTEALTER(kEntry, 1).resizePercent, 81);
        // Removing the added note lets the next slot value start from one notehead again. If a
        // save had overwritten slot 0 instead, the 81 checked above would be gone.
        ASSERT_TRUE(DeleteNoteAlteration(kEntry, 5));
    }
}
