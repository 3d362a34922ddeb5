// The document-wide font references: the walkers reach every registered record kind that holds a font (note
// alterations, smart line styles, staff records, staff styles, key attributes, measure number regions and text
// repeats here) and leave records without a font of their own alone.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/BitVector.h"

#include <cstring>
#include <string>

namespace {

// The entry that carries both note alterations. The small ids below may coincide, as staff 1 and
// style 1 do, because they number different record kinds.
constexpr int32_t kEntry = 0x00010002;
constexpr int16_t kOwnStaff = 1;
constexpr int16_t kPlainStaff = 2;
constexpr int16_t kTabStaff = 3;
constexpr int16_t kFontStyle = 1;
constexpr int16_t kClefStyle = 2;
constexpr uint16_t kCharLineStyle = 4;

// Since each kind owns a different font number, a wrong answer for one number points to the walk
// of one kind. Tests that add further records use fonts from 12 upward to stay clear of these.
class FontReferencesTest : public ScoreTest {
protected:
    // One font per kind: accidental 5, notehead 6, character line 7, own staff 8, tablature 9, style 10; the
    // plain staff and the clef style hold font 11 without using it.
    void SetUp() override {
        // This override hides the base set-up, which therefore has to be called by hand before any
        // record is saved.
        ScoreTest::SetUp();
        ScoreBuilder().Staff(kOwnStaff).Staff(kPlainStaff).Staff(kTabStaff);
        ACCIALTER acci(1);
        acci.fontID = 5;
        acci.flag = kAlterOwnFont;
        SaveAccidentalAlteration(acci, kEntry);
        NOTEALTER head(1);
        head.fontID = 6;
        head.fontSize = 20;
        head.flag = kAlterOwnFont;
        SaveNoteAlter(head, kEntry, false);
        SmartLineStyle line;
        line.SetCharLine({'~', {7, 24, 0}, 0});
        ASSERT_GT(SaveLineStyle(line, kCharLineStyle), 0);
        SaveStaff(kOwnStaff, StaffFlag::OwnFont, {8, 24, 1});
        SaveStaff(kPlainStaff, 0, {11, 24, 0});
        // The tablature flag alone makes the stored font count; OwnFont is not needed.
        SaveStaff(kTabStaff, StaffFlag::Tablature, {9, 10, 0});
        SaveStyle(kFontStyle, StyleMask1::OwnFont, {10, 12, 2});
        // The mask names only the clef, so the font in the style's staff record is not in force
        // and must be neither reported nor changed.
        SaveStyle(kClefStyle, StyleMask1::Clef, {11, 12, 0});
    }
    // gtest's fatal assertions need a function that returns void and leave only that function: a
    // failed save is reported, but SetUp runs on.
    static void SaveStaff(int16_t staff, uint16_t flag, const MENSORFONT& font) {
        StaffSpec spec(staff);
        // The flag is added to those the staff already has instead of replacing them.
        spec.flag = static_cast<uint16_t>(spec.flag | flag);
        spec.SetStoredFont(font);
        ASSERT_TRUE(spec.Save(staff));
    }
    static void SaveStyle(int16_t id, uint16_t mask, const MENSORFONT& font) {
        StaffStyle style;
        style.mask1 = mask;
        style.spec.SetStoredFont(font);
        ASSERT_TRUE(style.Save(id));
    }
    // The fonts of every kind in the order above, the plain staff's and the clef style's last.
    static std::string Fonts() {
        // Each record is read from the store again, so a change made only in memory would not
        // appear. An entry reads number/size/effects; for example 8/24/1 is font 8 at size 24 with
        // effects 1.
        std::string out;
        auto add = [&](const MENSORFONT& f) {
            out += std::to_string(f.font) + "/" + std::to_string(f.size) + "/" + std::to_string(f.efx) + " ";
        };
        add(ACCIALTER(kEntry, 1).GetFontAtWord5());
        add(NOTEALTER(kEntry, 1).GetFontAtWord5());
        add(SmartLineStyle(kCharLineStyle).GetCharLine().font);
        add(StaffSpec(kOwnStaff).StoredFont());
        add(StaffSpec(kTabStaff).StoredFont());
        add(StaffStyle(kFontStyle).spec.StoredFont());
        add(StaffSpec(kPlainStaff).StoredFont());
        add(StaffStyle(kClefStyle).spec.StoredFont());
        return out;
    }
};

TEST_F(FontReferencesTest, EveryKindAnswersWhetherAFontIsUsed) {
    for (int16_t font = 5; font <= 10; ++font)
        EXPECT_TRUE(IsFontNumberUsed(font)) << font;
    // Font 11 is the telling one: two records store it, but neither has the flag or mask that puts
    // it to use.
    for (int16_t font : {0, 4, 11, 12})
        EXPECT_FALSE(IsFontNumberUsed(font)) << font;
}

TEST_F(FontReferencesTest, MarkingSetsTheBitOfEveryUsedFont) {
    BitVector used(0, false);
    EXPECT_TRUE(MarkFontsInRecords(used));
    // Both directions are checked: 5 to 10 must be set, and the rest, 11 among them, must stay
    // clear.
    for (int font = 0; font <= 12; ++font)
        EXPECT_EQ(used.GetBit(font), font >= 5 && font <= 10) << font;
}

// The cases build on each other, each starting from the fonts the one before left behind, so their
// order matters.
TEST_F(FontReferencesTest, RenumberShiftAndClearChangeOnlyTheFontNumbers) {
    const std::string before = Fonts();
    EXPECT_EQ(before, "5/0/0 6/20/0 7/24/0 8/24/1 9/10/0 10/12/2 11/24/0 11/12/0 ");
    struct Case {
        // The lambdas capture nothing and so convert to plain function pointers. A null after
        // means that the fonts stay as they were.
        const char* what;
        bool (*change)();
        bool changed;
        const char* after;
    };
    // The shift moves fonts numbered 7 or higher: 7, 9, 10 and 30 become 9, 11, 12 and 32, while 5
    // and 6 stay. The unused 11 of the plain staff and the clef style stays too, although the
    // tablature staff now really uses 11. Clearing sets a font to 0, so clearing 0 itself changes
    // nothing and returns false.
    const Case cases[] = {
        {"renumber 8 to 30", [] { return ReplaceFontNumberInRecords(8, 30); }, true,
         "5/0/0 6/20/0 7/24/0 30/24/1 9/10/0 10/12/2 11/24/0 11/12/0 "},
        {"renumber an unused font", [] { return ReplaceFontNumberInRecords(11, 31); }, false, nullptr},
        {"shift from 7 by 2", [] { return ShiftFontNumbersEverywhere(7, 2); }, true,
         "5/0/0 6/20/0 9/24/0 32/24/1 11/10/0 12/12/2 11/24/0 11/12/0 "},
        {"shift by 0", [] { return ShiftFontNumbersEverywhere(0, 0); }, false, nullptr},
        {"clear 12", [] { return ClearFontNumberEverywhere(12); }, true,
         "5/0/0 6/20/0 9/24/0 32/24/1 11/10/0 0/12/2 11/24/0 11/12/0 "},
        {"clear the music font", [] { return ClearFontNumberEverywhere(0); }, false, nullptr},
        {"clear 5", [] { return ClearFontNumberEverywhere(5); }, true,
         "0/0/0 6/20/0 9/24/0 32/24/1 11/10/0 0/12/2 11/24/0 11/12/0 "},
    };
    std::string expected = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.change(), c.changed);
        // Without a new string the previous expectation stays in force, which shows that a call
        // returning false left the stored records alone.
        if (c.after)
            expected = c.after;
        EXPECT_EQ(Fonts(), expected);
    }
}

// Font 12 goes to 15 by the shift, to 4 by the renumbering and to 0 by the clearing. The second
// format holds font 0 throughout and must not be touched by any of these steps.
TEST_F(FontReferencesTest, KeyFormatsHoldTheirSymbolFont) {
    constexpr uint16_t kCustomFormat = 0x4001;
    constexpr uint16_t kCountFormat = 2;
    KeySigAttrib custom;
    custom.aFontSym = 12;
    custom.harmRefer = 3;
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, kCustomFormat, 0, &custom));
    KeySigAttrib plain; // the music font
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, kCountFormat, 0, &plain));
    // Both formats are loaded anew at each call, so the string shows what was stored.
    auto symbolFonts = [&] {
        return std::to_string(LoadKeySigAttrib(kCustomFormat).aFontSym) + " " +
               std::to_string(LoadKeySigAttrib(kCountFormat).aFontSym);
    };
    EXPECT_TRUE(IsFontNumberUsed(12));
    BitVector used(0, false);
    MarkFontsInRecords(used);
    EXPECT_TRUE(used.GetBit(12));
    EXPECT_TRUE(ShiftFontNumbersEverywhere(12, 3));
    EXPECT_EQ(symbolFonts(), "15 0");
    EXPECT_TRUE(ReplaceFontNumberInRecords(15, 4));
    EXPECT_EQ(symbolFonts(), "4 0");
    EXPECT_TRUE(ClearFontNumberEverywhere(4));
    EXPECT_EQ(symbolFonts(), "0 0");
    EXPECT_EQ(LoadKeySigAttrib(kCustomFormat).harmRefer, 3) << "only the font changes";
    // No fixture record holds font 12, so the answer turns false once the key format has given it
    // up.
    EXPECT_FALSE(IsFontNumberUsed(12));
}

TEST_F(FontReferencesTest, MeasureNumberRegionsAndTextRepeatsHoldTheirFonts) {
    MeasNumbRegion region;
    region.InitDefault();
    region.startMeas = 1;
    region.endMeas = 5;
    // The same data is stored twice, first as the score's block and then as the part's with
    // another startFont. Font 13 is therefore in both blocks, and 14 only in the part's.
    MeasNumbScorePartData data = region.GetData();
    data.startFont = {12, 10, 0};
    data.multipleFont = {13, 10, 0};
    region.SetData(data, true);
    data.startFont = {14, 10, 0};
    region.SetData(data, false);
    ASSERT_TRUE(region.Save(0));
    TextRepeatDef repeat;
    repeat.font = 15;
    repeat.size = 14;
    ASSERT_TRUE(repeat.Save(1));
    for (int16_t font : {12, 13, 14, 15})
        EXPECT_TRUE(IsFontNumberUsed(font)) << font;
    // The threshold is inclusive: 13, 14 and 15 become 23, 24 and 25, while 12 lies below it and
    // stays.
    EXPECT_TRUE(ShiftFontNumbersEverywhere(13, 10));
    ASSERT_TRUE(region.Load(0));
    MeasNumbScorePartData score, part;
    // Both blocks are copied out of the region, so that the part's fonts are checked along with
    // the score's.
    std::memcpy(&score, region.scoreData, sizeof score);
    std::memcpy(&part, region.partData, sizeof part);
    EXPECT_EQ(score.startFont.font, 12);
    EXPECT_EQ(score.multipleFont.font, 23);
    EXPECT_EQ(part.startFont.font, 24);
    EXPECT_EQ(TextRepeatDef(1).font, 25);
    EXPECT_EQ(TextRepeatDef(1).size, 14) << "only the number changes";
}

// Taking the walk away hides staff records from the search and from renumbering alike: font 8 is
// reported as unused and stays stored. The other kinds go on answering, as font 10 of the staff
// style shows.
TEST_F(FontReferencesTest, AKindWithoutAWalkHoldsNoFonts) {
    EXPECT_TRUE(RegisterFontWalk(OtherTag::StaffSpec, nullptr));
    EXPECT_FALSE(IsFontNumberUsed(8));
    EXPECT_FALSE(ReplaceFontNumberInRecords(8, 30));
    EXPECT_EQ(StaffSpec(kOwnStaff).StoredFont().font, 8);
    EXPECT_TRUE(IsFontNumberUsed(10));
    // Only the fourteen kinds take a walk.
    EXPECT_FALSE(RegisterFontWalk(OtherTag::FontName, nullptr));
}

// The answer has the opposite sense of IsFontNumberUsed: true means that no shape uses the font.
// With no test registered it is true, and afterwards the registered function decides.
TEST_F(FontReferencesTest, ShapesAnswerThroughTheirOwnTest) {
    EXPECT_TRUE(ShapesFontUnused(5));
    RegisterShapeFontTest([](int16_t font) { return font != 5; });
    EXPECT_FALSE(ShapesFontUnused(5));
    EXPECT_TRUE(ShapesFontUnused(6));
}

} // namespace
