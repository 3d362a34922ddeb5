// Marking categories: the record stored and loaded by number, the built-in kinds, the categories a document gets
// and keeps, and the categories' share of the font maintenance.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/MarkingCategoryMaintenance.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Saves marking categories into a test document, loads them again by number and compares what the
// getters return. Font numbers are turned into face names, and category names into plain strings,
// before they are compared; built-in names are looked up in the string resources. Tests of a new
// document store the name of font 0 first and then call InitMarkingCategories, because that name
// decides which text faces the categories get. A second call works on the categories already
// stored and repairs them. The font tests call the shift, replace and clear functions directly and
// load the category again after each change.
std::string FontName(int16_t font) {
    char name[kFontNameBufferSize] = {};
    FontNumToName(font, name, kFontNameBufferSize);
    return name;
}

// Copies by length, so the result does not depend on a terminator.
std::u16string Text(const ScvUString& text) {
    return std::u16string(text.GetText(), text.GetText() + text.GetStrLength());
}

// Fetches the expected name from the same resources as the code under test, so the tests need not
// spell out the built-in names.
std::u16string Resource(uint32_t id) {
    ScvUString text;
    LoadStringResourceToScvUString(id, text);
    return Text(text);
}

class MarkingCategoryTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1).Staff(2);
    }
};

TEST_F(MarkingCategoryTest, AUserCategoryRoundTripsWithItsNameAndFields) {
    TempoAlterationsCategory category;
    category.SetName(ScvUString(u"foobarmoocow stuff scruff"));
    category.SetMusicFont(MENSORFONT{7, 10, 0});
    category.SetJustification(1);
    category.SetHorzAlign(8);
    category.SetHorzOffset(69);
    category.SetVertAlign(3);
    category.SetVertOffsetEntry(123);
    category.SetVertOffsetBaseline(456);
    category.SetUserCreated(true);
    category.SetUsesStaffList(false);
    ASSERT_EQ(category.Save(21), 21);

    // Loaded by number into a new object of the base class, so the values can only come from the
    // document.
    MarkingCategory loaded(21);
    EXPECT_EQ(loaded.GetNumber(), 21);
    EXPECT_EQ(Text(loaded.GetName()), u"foobarmoocow stuff scruff");
    EXPECT_EQ(loaded.GetJustification(), 1);
    EXPECT_EQ(loaded.GetHorzAlign(), 8);
    EXPECT_EQ(loaded.GetHorzOffset(), 69);
    EXPECT_EQ(loaded.GetVertAlign(), 3);
    EXPECT_EQ(loaded.GetVertOffsetEntry(), 123);
    EXPECT_EQ(loaded.GetVertOffsetBaseline(), 456);
    EXPECT_TRUE(loaded.UserCreated());
    EXPECT_TRUE(loaded.GetUsesMusicFont());
    EXPECT_FALSE(loaded.GetUsesStaffList());
    EXPECT_EQ(loaded.GetMusicFont().font, 7);
    EXPECT_EQ(loaded.GetMusicFont().size, 10);
    // This comparison ignores the user-created bit, which is why that bit has its own check above.
    EXPECT_TRUE(MarkingCategory::IsSame(loaded, category));
    // Three incidents of record and the name from incident 0.
    EXPECT_EQ(CountOtherIncis(OtherTag::MarkingCategory, 21), 3);
}

TEST_F(MarkingCategoryTest, BuiltInNumbersTakeTheirNamesFromTheStringsAndAMissingRecordLoadsAsDefaults) {
    MarkingCategory stored;
    stored.SetCategoryType(CategoryType::TempoAlterations);
    // A name is stored on purpose, to show that a built-in number does not use it.
    stored.SetName(ScvUString(u"stored name"));
    ASSERT_EQ(stored.Save(3), 3);
    MarkingCategory loaded;
    EXPECT_TRUE(loaded.Load(3));
    EXPECT_EQ(Text(loaded.GetName()), Resource(LibraryString::TempoAlterationsCategoryName));
    // Without this check two empty strings would also pass the comparison above.
    EXPECT_FALSE(Text(loaded.GetName()).empty());

    MarkingCategory missing;
    // The object holds a name before the load, so the empty name below shows that a failed load
    // clears old content and puts the defaults in its place.
    missing.SetName(ScvUString(u"x"));
    EXPECT_FALSE(missing.Load(40));
    // The number asked for is kept even though no record was found, so a caller can fill in the
    // object and save it there.
    EXPECT_EQ(missing.GetNumber(), 40);
    EXPECT_TRUE(missing.GetName().IsEmpty());
    EXPECT_EQ(missing.GetHorzAlign(), 3);
    EXPECT_EQ(missing.GetVertAlign(), 2);
    EXPECT_EQ(missing.GetStaffList(), 1);

    // A user number without a name fails to load.
    stored.SetName(ScvUString());
    // Saving without a name succeeds; it is the load that refuses it. Number 3 needs no stored
    // name because it takes its name from the resources.
    ASSERT_EQ(stored.Save(30), 30);
    EXPECT_FALSE(MarkingCategory().Load(30));
}

TEST_F(MarkingCategoryTest, AStoredStaffListOfZeroLoadsAsOne) {
    MarkingCategoryRecord record;
    record.categoryType = CategoryType::Dynamics;
    record.staffList = 0;
    // The raw record is written past the setters of the category, so the zero really reaches the
    // document. The result 3 matches the incident count of the round trip test.
    ASSERT_EQ(SaveOtherMultiInci(OtherTag::MarkingCategory, 1, 0, &record, sizeof record), 3);
    MarkingCategory loaded(1);
    EXPECT_EQ(loaded.GetStaffList(), 1);
}

TEST_F(MarkingCategoryTest, SameRecordIgnoresOnlyTheUserCreatedBit) {
    DynamicsCategory a;
    DynamicsCategory b;
    b.SetUserCreated(true);
    EXPECT_TRUE(MarkingCategory::IsSame(a, b));
    // The user-created bit of b is still set, so the staff list is what makes the two differ now.
    b.SetStaffList(4);
    EXPECT_FALSE(MarkingCategory::IsSame(a, b));
    DynamicsCategory c;
    // The name counts as part of the category in this comparison, although it is stored apart from
    // the record.
    c.SetName(ScvUString(u"other"));
    EXPECT_FALSE(MarkingCategory::IsSame(a, c));
}

TEST_F(MarkingCategoryTest, FontRolesOutsideTheThreeAreIgnoredOrReadAsText) {
    MarkingCategory category;
    // Role 4 names none of the three fonts, so the call stores nothing: no flag is set and no font
    // is counted.
    category.SetFont(MENSORFONT{5, 9, 1}, 4);
    EXPECT_EQ(category.GetFlags(), 0);
    EXPECT_EQ(category.CountFontsUsed(), 0);
    category.SetTextFont(MENSORFONT{3, 11, 2});
    category.SetNumberFont(MENSORFONT{6, 8, 0});
    // Reading is more lenient than writing: roles 0 and 4 both give the text font, here font 3 in
    // size 11.
    EXPECT_EQ(category.GetFont(0).font, 3);
    EXPECT_EQ(category.GetFont(4).size, 11);
    EXPECT_EQ(category.CountFontsUsed(), 2);
    // The starting text shows that describing an unused font returns false and leaves the caller's
    // string alone.
    ScvString described("untouched");
    EXPECT_FALSE(category.DescribeMusicFont(described));
    EXPECT_EQ(std::string(described.GetText()), "untouched");
    EXPECT_TRUE(category.DescribeTextFont(described));
    EXPECT_NE(std::string(described.GetText()).find(" ("), std::string::npos);
}

TEST_F(MarkingCategoryTest, SettersOfPositioningStaffListAndBreakSetTheirFlags) {
    MarkingCategory category;
    category.SetHorzOffset(5);
    EXPECT_TRUE(category.GetUsesPositioning());
    category.SetStaffList(2);
    EXPECT_TRUE(category.GetUsesStaffList());
    // Setting false still turns the override flag on. The flag says that a choice was made, and
    // the value itself is read separately.
    category.SetBreakMultimeasureRest(false);
    EXPECT_TRUE(category.GetOverridesBreak());
    EXPECT_FALSE(category.GetBreakMultimeasureRest());
    // The exact comparison also shows that the three setters touch no other flag.
    EXPECT_EQ(category.GetFlags(),
              MarkingCategory::kUsesPositioning | MarkingCategory::kUsesStaffList | MarkingCategory::kOverridesBreak);
    category.SetCategoryType(CategoryType::RehearsalMarks);
    EXPECT_FALSE(category.IsBeatAttached());
    category.SetCategoryType(CategoryType::Dynamics);
    EXPECT_TRUE(category.IsBeatAttached());
}

TEST_F(MarkingCategoryTest, TheLibraryFormCarriesEighteenFieldsAndSwapsEach) {
    const std::string path = ::testing::TempDir() + "/category-record.bin";
    TempoMarksCategory category;
    {
        // Opened with 1 for writing and with 0 for reading below. The file is closed in between,
        // so the record is read back from disk.
        MENSORFILE file(path.c_str());
        ASSERT_EQ(file.Open(1), 0);
        ASSERT_EQ(category.GetRecord().Write(file), 0);
        file.Close();
    }
    MarkingCategoryRecord read;
    // Differs from the 1 that tempo marks hold, so the record can only compare as equal if the
    // read fills this field.
    read.horzAlign = 99;
    {
        MENSORFILE file(path.c_str());
        ASSERT_EQ(file.Open(0), 0);
        ASSERT_EQ(read.Read(file), 0);
        // Nothing more: the next read fails.
        EXPECT_NE(MarkingCategoryRecord().Read(file), 0);
        file.Close();
    }
    EXPECT_TRUE(MarkingCategory::IsSameRecord(read, category.GetRecord()));
    MarkingCategoryRecord swapped = read;
    swapped.SwapBytes();
    // The alignment is 1, or 0x0001 in sixteen bits; with its two bytes exchanged it reads 0x0100.
    EXPECT_EQ(swapped.horzAlign, 0x0100);
    // Exchanging the bytes twice gives back the first value, so the same call serves both
    // directions.
    swapped.SwapBytes();
    EXPECT_TRUE(MarkingCategory::IsSameRecord(swapped, read));
}

// The built-in kinds and their values, as a new document gets them.
struct KindCase {
    int16_t number;
    uint32_t nameId;
    // A null face name makes the loop skip the checks of that font.
    const char* textFont;
    int16_t textSize;
    uint16_t textEfx;
    const char* musicFont;
    int16_t musicSize;
    // For the number font the loop compares only the face; its size has no column here.
    const char* numberFont;
    int16_t justification, horzAlign, vertAlign, vertOffsetEntry, vertOffsetBaseline;
    uint16_t flags;
};

TEST_F(MarkingCategoryTest, ANewDocumentGetsTheSevenBuiltInCategories) {
    // Has to come before InitMarkingCategories: with this name the tempo categories get
    // BurinetTextT, while the next test stores another name and gets other faces.
    ScoreBuilder().FontName(0, 0, "Cadenzo");
    InitMarkingCategories();
    const KindCase cases[] = {
        {1, LibraryString::DynamicsCategoryName, "Times New Roman", 12, 2, "Cadenzo", 24, nullptr, 1, 13, 9, -72, 16,
         0x0B},
        {2, LibraryString::TempoMarksCategoryName, "Times New Roman", 14, 1, "BurinetTextT", 12, "BurinetTextT", 0, 1,
         0, 0, 0, 0x45F},
        {3, LibraryString::TempoAlterationsCategoryName, "Times New Roman", 12, 2, "BurinetTextT", 12, nullptr, 0, 3, 8,
         36, -16, 0x5B},
        {4, LibraryString::ExpressiveTextCategoryName, "Times New Roman", 12, 2, "Cadenzo", 24, nullptr, 0, 3, 9, -36,
         16, 0x0B},
        {5, LibraryString::TechniqueTextCategoryName, "Times New Roman", 12, 0, "Cadenzo", 24, nullptr, 0, 3, 8, 36,
         -16, 0x0B},
        {6, LibraryString::RehearsalMarksCategoryName, "Times New Roman", 12, 0, "BurinetTextT", 12, nullptr, 0, 0, 0,
         0, 0, 0x45B},
        {7, LibraryString::MiscCategoryName, nullptr, 0, 0, nullptr, 0, nullptr, 0, 3, 2, 0, 0, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.number);
        MarkingCategory category;
        ASSERT_TRUE(category.Load(c.number));
        // The built-in categories use their type as their number, so the one value serves for both
        // checks.
        EXPECT_EQ(category.GetCategoryType(), c.number);
        EXPECT_EQ(Text(category.GetName()), Resource(c.nameId));
        EXPECT_EQ(category.GetFlags(), c.flags);
        EXPECT_FALSE(category.UserCreated());
        if (c.textFont) {
            EXPECT_EQ(FontName(category.GetTextFont().font), c.textFont);
            EXPECT_EQ(category.GetTextFont().size, c.textSize);
            EXPECT_EQ(category.GetTextFont().efx, c.textEfx);
        }
        if (c.musicFont) {
            EXPECT_EQ(FontName(category.GetMusicFont().font), c.musicFont);
            EXPECT_EQ(category.GetMusicFont().size, c.musicSize);
        }
        if (c.numberFont) {
            EXPECT_EQ(FontName(category.GetNumberFont().font), c.numberFont);
        }
        EXPECT_EQ(category.GetJustification(), c.justification);
        EXPECT_EQ(category.GetHorzAlign(), c.horzAlign);
        EXPECT_EQ(category.GetVertAlign(), c.vertAlign);
        EXPECT_EQ(category.GetVertOffsetEntry(), c.vertOffsetEntry);
        EXPECT_EQ(category.GetVertOffsetBaseline(), c.vertOffsetBaseline);
        EXPECT_EQ(category.GetStaffList(), 1);
    }
    EXPECT_EQ(MarkingCategory::GetCount(), 7);
    std::vector<int16_t> visited;
    // GetNextNumber moves n on itself and returns false after the last category, so the loop needs
    // no step of its own. Starting from 0 finds number 1 first.
    for (int16_t n = 0; MarkingCategory::GetNextNumber(n);)
        visited.push_back(n);
    EXPECT_EQ(visited, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7}));
    std::vector<int16_t> backwards;
    // The largest 16-bit number lies above every stored category, so the first step back lands on
    // 7.
    for (int16_t n = 0x7FFF; MarkingCategory::GetPreviousNumber(n);)
        backwards.push_back(n);
    EXPECT_EQ(backwards, (std::vector<int16_t>{7, 6, 5, 4, 3, 2, 1}));
    // Only 1 to 7 are taken, yet the first number given out is 25; 8 to 24 are passed over.
    EXPECT_EQ(MarkingCategory::GetFreeNumber(), 25);
}

TEST_F(MarkingCategoryTest, ADocumentWithTheOtherMusicFontGetsItsTextFaces) {
    ScoreBuilder().FontName(0, 0, "Bopface");
    InitMarkingCategories();
    const MarkingCategory tempo(2);
    EXPECT_EQ(FontName(tempo.GetTextFont().font), "BopfaceText");
    EXPECT_EQ(tempo.GetTextFont().size, 16);
    EXPECT_EQ(FontName(tempo.GetNumberFont().font), "BopfaceText");
    EXPECT_EQ(tempo.GetNumberFont().size, 16);
    // The music font stays number 0, the font named above, instead of becoming a text face like
    // the other two.
    EXPECT_EQ(tempo.GetMusicFont().font, 0);
    EXPECT_EQ(tempo.GetMusicFont().size, 16);
    const MarkingCategory rehearsal(6);
    EXPECT_EQ(FontName(rehearsal.GetTextFont().font), "BopfaceText");
    EXPECT_EQ(rehearsal.GetTextFont().size, 16);
    // Dynamics keep their size of 24 under either music font; the size of 16 belongs to the tempo
    // and rehearsal marks.
    EXPECT_EQ(MarkingCategory(1).GetMusicFont().size, 24);
}

TEST_F(MarkingCategoryTest, OpeningADocumentSwitchesNumberFontsOffAndRepairsCategoriesWithoutMusicFont) {
    // The first call creates the built-in categories, which the lines below then change.
    InitMarkingCategories();
    MarkingCategory technique(5);
    technique.SetNumberFont(MENSORFONT{1, 12, 0});
    technique.Save(0);
    MarkingCategory odd;
    // Type 12 lies outside the built-in kinds, and neither a name nor a music font is set.
    odd.SetCategoryType(12);
    ASSERT_EQ(odd.Save(26), 26);

    InitMarkingCategories();
    EXPECT_FALSE(MarkingCategory(5).GetUsesNumberFont());
    // Tempo marks keep their number font, so the switching off does not touch every category.
    EXPECT_TRUE(MarkingCategory(2).GetUsesNumberFont());
    // The repair sets three things at once: the type becomes Misc, the category counts as made by
    // the user, and it gets the name of the Misc category.
    const MarkingCategory repaired(26);
    EXPECT_EQ(repaired.GetCategoryType(), CategoryType::Misc);
    EXPECT_TRUE(repaired.UserCreated());
    EXPECT_EQ(Text(repaired.GetName()), Resource(LibraryString::MiscCategoryName));
}

TEST_F(MarkingCategoryTest, FontNumberHooksChangeEveryFontOfEveryCategory) {
    MarkingCategory a;
    a.SetCategoryType(CategoryType::Misc);
    a.SetName(ScvUString(u"a"));
    a.SetTextFont(MENSORFONT{5, 12, 0});
    a.SetMusicFont(MENSORFONT{9, 24, 0});
    a.SetNumberFont(MENSORFONT{4, 12, 0});
    // The font number stays in the record while its use is switched off; the checks below show
    // which functions still reach it.
    a.SetUsesNumberFont(false);
    ASSERT_EQ(a.Save(25), 25);

    // Requests that would change nothing return false: a font replaced by itself, font 0 cleared
    // to 0, and a shift by 0.
    EXPECT_FALSE(ReplaceFontNumber(4, 4));
    EXPECT_FALSE(ClearFontNumber(0));
    EXPECT_FALSE(ShiftFontNumbers(5, 0));
    EXPECT_TRUE(UsesFontNumber(9));
    EXPECT_FALSE(UsesFontNumber(8));

    // Font numbers from 5 on rise by 2: the text font goes from 5 to 7 and the music font from 9
    // to 11, while the number font 4 lies below the start and stays.
    EXPECT_TRUE(ShiftFontNumbers(5, 2));
    MarkingCategory shifted(25);
    EXPECT_EQ(shifted.GetTextFont().font, 7);
    EXPECT_EQ(shifted.GetMusicFont().font, 11);
    EXPECT_EQ(shifted.GetNumberFont().font, 4);
    EXPECT_FALSE(shifted.GetUsesNumberFont());

    // The replacement finds font 4 although its use was switched off, and it leaves that use
    // switched on. The shift above left the flag as it was.
    EXPECT_TRUE(ReplaceFontNumber(4, 6));
    EXPECT_TRUE(MarkingCategory(25).GetUsesNumberFont());
    // Clearing a font does not remove it from the category but sends it back to font 0.
    EXPECT_TRUE(ClearFontNumber(11));
    EXPECT_EQ(MarkingCategory(25).GetMusicFont().font, 0);

    BitVector used(1, false);
    MarkUsedFonts(used);
    // After the changes the text font is 7, the number font 6 and the music font 0; nothing uses 5
    // since the shift.
    EXPECT_TRUE(used.GetBit(7));
    EXPECT_TRUE(used.GetBit(6));
    EXPECT_TRUE(used.GetBit(0));
    EXPECT_FALSE(used.GetBit(5));
    // The document-wide maintenance reaches the categories.
    EXPECT_TRUE(IsFontNumberUsed(6));
}

TEST_F(MarkingCategoryTest, EightBitNamesBecomeUnicode) {
    // Just the name is stored, with no category record for 27; the conversion and LoadName both
    // work from the name alone.
    ASSERT_GT(SaveOtherString(OtherTag::MarkingCategoryName, 27, 0, "Strings"), 0);
    ConvertCategoryNames();
    ScvUString name;
    ASSERT_TRUE(MarkingCategory::LoadName(27, name));
    EXPECT_EQ(Text(name), u"Strings");
}

} // namespace
