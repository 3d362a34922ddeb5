// Fretboard group items, fretted instruments and styles deleted, merged and renumbered with every reference kept:
// chords, tablature staves and styles, the document defaults, the shapes and fonts styles name.
#include "Mensor/Graf/Drvr/Layout/Chords/FretManagement.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Platform/Win32/UserInterface.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fret_management_test {

// Group items, instruments and styles are numbered without gaps, so deleting one moves the later
// ones down and everything that names them must follow. The helpers give each record a value that
// tells it apart: a letter and a dot for items, a fret count for instruments and styles. A test
// makes records and users, runs one operation, and then checks the records and the references in
// chords, items, staves and defaults. Questions to the user go to a recording service, whose
// answers are set beforehand.
class FretManagementTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(2).Staff(1).Staff(2);
        // The service is reset for each test, so no answers or messages carry over. The pointer
        // does not own it.
        ui = &ResetRecordingUiService();
    }
    // A chord of suffix 1 at the position using item n and style.
    static void AddChord(int32_t position, int index, int16_t style = 0) {
        ChordAssign chord;
        // The suffix is also the fretboard group, so these chords use the items of group 1 made by
        // AddItem.
        chord.suffix = 1;
        chord.horzEdu = position;
        chord.SetFretboardIndex(index);
        chord.fbStyleID = style;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GE(chord.Add(1, 1), 0);
    }
    // Returns the style ids or the item indexes of the chords in staff 1, measure 1, in stored
    // order.
    static std::vector<int> ChordValues(bool styles) {
        std::vector<int> values;
        for (const ChordAssign& chord : LoadStaffMeasureChords(1, 1))
            values.push_back(styles ? chord.fbStyleID : chord.FretboardIndex());
        return values;
    }
    // An item of group 1 named and marked by its number (a dot on string 1 at fret n + 1).
    static void AddItem(int n, int16_t instrument = 1) {
        FretItem item;
        item.record.fretInstID = instrument;
        // Item 0 is "a", 1 is "b" and 2 is "c", so an item can be recognised after its number has
        // changed.
        item.SetName(std::u16string(1, static_cast<char16_t>(u'a' + n)).c_str());
        item.Diagram(0).AddCell(1, n + 1, 0, SVFretCell::kDot);
        ASSERT_TRUE(item.SaveAs(1, static_cast<int16_t>(n), true));
    }
    static void AddInstruments(int count) {
        for (int k = 1; k <= count; ++k) {
            FretInst instrument;
            instrument.SetName(("inst " + std::to_string(k)).c_str());
            // Instrument 3 gets 13 frets, which still identifies it once it has become number 2.
            instrument.SetFretCount(10 + k);
            ASSERT_TRUE(instrument.SaveAs(static_cast<int16_t>(k), false));
        }
    }
    static void AddStyles(int count) {
        for (int k = 1; k <= count; ++k) {
            FretStyle style;
            style.SetName(("style " + std::to_string(k)).c_str());
            // The style's first number is kept in this field, so it can be traced through a
            // renumbering.
            style.defNumFrets = static_cast<int16_t>(k);
            ASSERT_TRUE(style.SaveAs(static_cast<int16_t>(k), false));
        }
    }
    ScoreBuilder builder;
    RecordingUiService* ui = nullptr;
};

TEST_F(FretManagementTest, DeletingAGroupItemRepointsTheChordsAndDropsTheLastItemsDiagrams) {
    for (int n = 0; n < 3; ++n)
        AddItem(n);
    for (int n = 0; n < 3; ++n)
        AddChord(n * 256, n);
    // The chord on item 1 falls back to item 0, and the chord on item 2 follows it down to 1. The
    // chord on item 0 is unaffected.
    ASSERT_TRUE(DeleteFretGroupItem(1, 1, false));
    EXPECT_EQ(ChordValues(false), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(CountFretGroupItems(1), 2);
    // Diagrams are numbered by item times kRootsPerItem. After the move nothing may remain at the
    // place of old item 2.
    EXPECT_EQ(CountDetailIncis(DetailTag::FretboardDiagram, 1, 2 * kRootsPerItem), 0);
    FretItem moved;
    ASSERT_TRUE(moved.Load(1, 1, true));
    EXPECT_EQ(moved.record.name[0], u'c') << "item 2 moved down to 1";
    // Fret 3 on string 1 was the dot of item 2, so the diagram moved along with the name.
    EXPECT_GE(moved.Diagram(0).FindCell(1, 3, false), 0);
    EXPECT_FALSE(DeleteFretGroupItem(1, 5, false)) << "no such item";
}

TEST_F(FretManagementTest, AnItemInUseGoesOnlyWhenTheUserSaysYes) {
    AddItem(0);
    AddItem(1);
    AddChord(0, 1);
    struct Case {
        int answer;
        bool deleted;
    };
    // The refusal must come first: it leaves the item in place for the second round to delete.
    for (const Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
        SCOPED_TRACE(c.answer);
        ui->answers = {c.answer};
        ui->messages.clear();
        EXPECT_EQ(DeleteFretGroupItem(1, 1, true), c.deleted);
        // One question per deletion, whichever answer is given.
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(CountFretGroupItems(1), c.deleted ? 1 : 2);
    }
    // The chord took item 0; an item no chord uses goes without a question.
    AddItem(1);
    ui->messages.clear();
    EXPECT_TRUE(DeleteFretGroupItem(1, 1, true));
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(ChordValues(false), (std::vector<int>{0}));
}

TEST_F(FretManagementTest, MergingUsesAnEqualItemAndAppendsTheOthers) {
    for (int n = 0; n < 3; ++n)
        AddItem(n);
    // Group 2: a copy of item 2 of group 1 and a new item.
    FretItem equal;
    // Saved under group 2 with the same content, this item should be recognised as equal to item 2
    // of group 1.
    ASSERT_TRUE(equal.Load(1, 2, true));
    ASSERT_TRUE(equal.SaveAs(2, 0, true));
    FretItem other;
    // A dot in the diagram of another root and no name, so it matches none of the three items in
    // group 1.
    other.Diagram(3).AddCell(2, 2, 0, SVFretCell::kDot);
    ASSERT_TRUE(other.SaveAs(2, 1, true));
    for (int index : {0, 1}) {
        ChordAssign chord;
        chord.suffix = 2;
        chord.horzEdu = index * 512;
        chord.SetFretboardIndex(index);
        ASSERT_GE(chord.Add(1, 1), 0);
    }
    // Item 0 of group 2 maps to the equal item 2, and item 1 is appended as item 3, making 3 + 1 =
    // 4 items. The chords change both suffix and index.
    MergeFretGroups(1, 2, true);
    EXPECT_EQ(CountFretGroupItems(1), 4);
    EXPECT_EQ(CountFretGroupItems(2), 0);
    std::vector<std::pair<int, int>> chords;
    for (const ChordAssign& chord : LoadStaffMeasureChords(1, 1))
        chords.emplace_back(chord.suffix, chord.FretboardIndex());
    EXPECT_EQ(chords, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
}

TEST_F(FretManagementTest, DeletingAnInstrumentRenumbersTheLaterOnesAndTheirUsers) {
    AddInstruments(4);
    SetDefaultFretInst(1, false);
    // Item n uses instrument n + 1, so every instrument has one user before the deletion.
    for (int n = 0; n < 4; ++n)
        AddItem(n, static_cast<int16_t>(n + 1));
    StaffSpec tab;
    ASSERT_TRUE(tab.LoadRecord(2));
    tab.flag |= StaffFlag::Tablature;
    // The staff names the last instrument, so it has to follow the renumbering from 4 to 3.
    tab.fretInstID = 4;
    ASSERT_TRUE(tab.Save(2));
    ASSERT_TRUE(DeleteFretInst(2, false));
    EXPECT_FALSE(FretInstExists(4));
    EXPECT_EQ(FretInst(2).noOfFrets, 13) << "instrument 3 is 2 now";
    std::vector<int> items;
    for (int16_t n = 0; n < 4; ++n)
        items.push_back(GetItemFretInst(1, n));
    EXPECT_EQ(items, (std::vector<int>{1, 1, 2, 3})) << "2 took the default, 3 and 4 moved down";
    ASSERT_TRUE(tab.LoadRecord(2));
    EXPECT_EQ(tab.fretInstID, 3);
    // All users of 4 now name 3, so the vacated number may not count as used.
    EXPECT_FALSE(IsFretInstUsed(4));

    // A later default follows its instrument down; deleting the default makes 1 the default before its users
    // take it.
    SetDefaultFretInst(3, false);
    // Three instruments are left, with the default and the tablature staff on 3. Deleting 1 takes
    // both down to 2.
    ASSERT_TRUE(DeleteFretInst(1, false));
    EXPECT_EQ(GetDefaultFretInst(), 2);
    ASSERT_TRUE(tab.LoadRecord(2));
    EXPECT_EQ(tab.fretInstID, 2);
    // Fills numbers 1 to 3 again, overwriting the two that were left.
    AddInstruments(3);
    tab.fretInstID = 3;
    ASSERT_TRUE(tab.Save(2));
    SetDefaultFretInst(3, false);
    // Here the deleted instrument is both the default and in use. The default has to become 1
    // first, or the staff would be given the number that is being deleted.
    ASSERT_TRUE(DeleteFretInst(3, false));
    EXPECT_EQ(GetDefaultFretInst(), 1);
    ASSERT_TRUE(tab.LoadRecord(2));
    EXPECT_EQ(tab.fretInstID, 1);
}

TEST_F(FretManagementTest, AnInstrumentInUseAsksBeforeItGoes) {
    AddInstruments(2);
    AddItem(0, 2);
    ui->answers = {IDNO};
    EXPECT_FALSE(DeleteFretInst(2, true));
    EXPECT_TRUE(FretInstExists(2));
    // After a No there has been one question, and the instrument and the item's reference are
    // unchanged.
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(IsFretInstUsed(2));
    EXPECT_FALSE(IsFretInstUsed(1));
    // Moves the item from instrument 2 to 1. With no user left, the deletion below goes through
    // without a question.
    EXPECT_TRUE(ReplaceFretInstRefs(2, 1));
    EXPECT_EQ(GetItemFretInst(1, 0), 1);
    ui->messages.clear();
    EXPECT_TRUE(DeleteFretInst(2, true));
    EXPECT_TRUE(ui->messages.empty()) << "no longer in use";
}

TEST_F(FretManagementTest, DeletingAStyleRenumbersTheLaterOnesAndTheirChords) {
    AddStyles(6);
    AddItem(0);
    for (int16_t style = 1; style <= 6; ++style)
        AddChord(style * 128, 0, style);
    // The second argument is the replacement: the chord on style 2 takes 1, and styles 3 to 6
    // become 2 to 5.
    ASSERT_TRUE(DeleteFretStyle(2, 1, false));
    EXPECT_FALSE(FretStyleExists(6));
    // Three default frets mark the former style 3.
    EXPECT_EQ(FretStyle(2).defNumFrets, 3);
    EXPECT_EQ(ChordValues(true), (std::vector<int>{1, 1, 2, 3, 4, 5}));

    // A replacement and a default above the deleted style follow it down.
    SetDefaultFretStyle(4, false);
    ASSERT_TRUE(DeleteFretStyle(1, 3, false));
    // Chords on 1 take the replacement 3, which is 2 after the shift; the others drop by one. So
    // 1, 1, 2, 3, 4, 5 becomes 2, 2, 1, 2, 3, 4.
    EXPECT_EQ(ChordValues(true), (std::vector<int>{2, 2, 1, 2, 3, 4}));
    EXPECT_EQ(GetDefaultFretStyle(), 3);

    ui->answers = {IDNO};
    EXPECT_FALSE(DeleteFretStyle(3, 1, true));
    EXPECT_EQ(ui->messages.size(), 1u);
    // Two deletions have left four styles, and the refused third one keeps all of them.
    EXPECT_TRUE(FretStyleExists(4));
}

TEST_F(FretManagementTest, DuplicateStylesFoldIntoTheFirstEqualOne) {
    AddStyles(2);
    FretStyle copy(1);
    // Style 3 is now a copy of style 1, name included, while style 2 differs in name and fret
    // count.
    ASSERT_TRUE(copy.SaveAs(3, false));
    AddItem(0);
    AddChord(0, 0, 3);
    // The chord on the dropped duplicate must be moved to the equal style that stays, or it would
    // name a style that no longer exists.
    MergeDuplicateFretStyles(3);
    EXPECT_FALSE(FretStyleExists(3));
    EXPECT_EQ(ChordValues(true), (std::vector<int>{1}));
}

TEST_F(FretManagementTest, ShapeAndFontMaintenanceKeepsStylesValid) {
    AddStyles(2);
    FretStyle style(2);
    style.barreShapeID = 7;
    style.customShapeID = 9;
    style.SetFretNumFont(MENSORFONT{12, 9, 0});
    ASSERT_TRUE(style.Save(false));
    EXPECT_TRUE(IsShapeUsedByFretStyles(7));
    EXPECT_FALSE(IsShapeUsedByFretStyles(8));
    // Ids from 8 upward move by 2: 9 becomes 11, while 7 is below the limit and stays.
    EXPECT_TRUE(ShiftFretStyleShapes(8, 2));
    EXPECT_EQ(FretStyle(2).customShapeID, 11);
    EXPECT_EQ(FretStyle(2).barreShapeID, 7);
    EXPECT_FALSE(ReplaceFretStyleShape(5, 6)) << "no style names shape 5";
    EXPECT_TRUE(ReplaceFretStyleShape(7, 4));
    EXPECT_EQ(FretStyle(2).barreShapeID, 4);
    // Clearing writes 0, the value of a style without such a shape, as style 1 shows.
    EXPECT_TRUE(ClearFretStyleShape(4));
    EXPECT_EQ(FretStyle(2).barreShapeID, 0);
    EXPECT_EQ(FretStyle(1).barreShapeID, 0);

    EXPECT_TRUE(IsFontNumberUsed(12)) << "the document's font maintenance asks the styles";
    EXPECT_TRUE(ReplaceFontNumberInRecords(12, 14));
    EXPECT_EQ(FretStyle(2).fretNumFontID, 14);
}

TEST_F(FretManagementTest, TheStylesFontHooksChangeBothNumberFonts) {
    AddStyles(2);
    FretStyle style(2);
    style.SetFretNumFont(MENSORFONT{12, 9, 0});
    style.SetFingNumFont(MENSORFONT{13, 5, 0});
    ASSERT_TRUE(style.Save(false));
    // Loads style 2 again at each call, so it shows what was stored: the fret number font, then
    // the fingering font.
    const auto fonts = [] {
        return std::to_string(FretStyle(2).fretNumFontID) + "/" + std::to_string(FretStyle(2).fingNumFontID);
    };
    EXPECT_TRUE(IsFontUsedByFretStyles(13));
    EXPECT_FALSE(IsFontUsedByFretStyles(14));
    // The vector must be long enough for the font numbers in use, here up to 13.
    BitVector used(32, false);
    MarkFretStyleFonts(used);
    EXPECT_TRUE(used.GetBit(12) && used.GetBit(13));
    EXPECT_FALSE(used.GetBit(14));
    EXPECT_FALSE(ShiftFretStyleFonts(13, 0)) << "nothing to shift";
    // Fonts from 13 upward move by 2, so 13 becomes 15 and 12 stays. A shift of 0 reports no
    // change.
    EXPECT_TRUE(ShiftFretStyleFonts(13, 2));
    EXPECT_EQ(fonts(), "12/15");
    // Replacing a font by itself counts as no change.
    EXPECT_FALSE(ReplaceFretStyleFont(12, 12));
    EXPECT_TRUE(ReplaceFretStyleFont(12, 15));
    EXPECT_EQ(fonts(), "15/15");
    // Both fields hold 15 by now, so one call has to change the two of them.
    EXPECT_TRUE(FindReplaceFretStyleFonts(MENSORFONT{15, 0, 0}, MENSORFONT{16, 0, 0}, MENSORFONT{1, 0, 0},
                                          MENSORFONT{1, 0, 0}));
    EXPECT_EQ(fonts(), "16/16");
    // Font 0 is the cleared state, so clearing it finds nothing to do.
    EXPECT_FALSE(ClearFretStyleFont(0));
    EXPECT_TRUE(ClearFretStyleFont(16));
    EXPECT_EQ(fonts(), "0/0");
}

TEST_F(FretManagementTest, GroupDiagramsAreCopiedOrMovedOverTheOthersDiagrams) {
    AddItem(0);
    AddItem(1);
    FretItem other;
    // Root 5 has no diagram in group 1, so this one can vanish only if the copy removes the old
    // diagrams of group 2.
    other.Diagram(5).AddCell(2, 3, 0, SVFretCell::kOpen);
    ASSERT_TRUE(other.SaveAs(2, 0, true));
    // Returns the fret of the single cell in the item's first diagram, or -1 when the diagram is
    // missing or does not hold exactly one cell.
    const auto dot = [](uint16_t group, int item) {
        Fretboard d;
        if (!d.Load(static_cast<int16_t>(group), static_cast<int16_t>(item * kRootsPerItem)) || d.cells.GetSize() != 1)
            return -1;
        return d.cells[0].Fret();
    };
    CopyGroupDiagrams(1, 2);
    EXPECT_EQ(dot(2, 0), 1);
    EXPECT_EQ(dot(2, 1), 2);
    EXPECT_EQ(dot(1, 1), 2) << "a copy leaves the first group's diagrams";
    Fretboard gone;
    // Either outcome counts as replaced: no diagram at that number, or one without cells.
    EXPECT_TRUE(!gone.Load(2, 5) || gone.cells.GetSize() == 0) << "group 2's own diagram is replaced";
    // Unlike the copy, the move empties group 1 of diagrams while its items remain.
    MoveGroupDiagrams(1, 3);
    EXPECT_EQ(dot(3, 1), 2);
    EXPECT_EQ(dot(1, 1), -1);
    EXPECT_TRUE(FretGroupItemExists(1, 1)) << "the items stay";
}

TEST_F(FretManagementTest, SwappingTwoItemsTakesTheirChordsAlong) {
    for (int n = 0; n < 3; ++n)
        AddItem(n);
    for (int n = 0; n < 3; ++n)
        AddChord(n * 256, n);
    ChordAssign chord;
    chord.suffix = 1;
    // The chord only names the group, through its suffix. Items 0 and 2 trade places, so chords on
    // 0 go to 2 and those on 2 to 0.
    ASSERT_TRUE(SwapFretGroupItems(chord, 0, 2));
    EXPECT_EQ(ChordValues(false), (std::vector<int>{2, 1, 0})) << "each chord keeps its diagram";
    FretItem first;
    ASSERT_TRUE(first.Load(1, 0, true));
    EXPECT_EQ(first.record.name[0], u'c');
    EXPECT_GE(first.Diagram(0).FindCell(1, 3, false), 0) << "the diagrams went with the item";
    // A missing item makes the swap fail before any chord is changed.
    EXPECT_FALSE(SwapFretGroupItems(chord, 1, 3)) << "no item 3";
    EXPECT_EQ(ChordValues(false), (std::vector<int>{2, 1, 0}));
}

TEST_F(FretManagementTest, DuplicatesAndAppendedGroupsGoAtTheEndMarkedAsCopies) {
    AddItem(0);
    AddItem(1);
    ChordAssign chord;
    chord.suffix = 1;
    // The result is the index of the new item: with items 0 and 1 present the copy becomes 2. A
    // missing source gives -1.
    EXPECT_EQ(DuplicateFretGroupItem(chord, 1), 2);
    EXPECT_EQ(DuplicateFretGroupItem(chord, 5), -1) << "no item 5";
    FretItem copy;
    ASSERT_TRUE(copy.Load(1, 2, true));
    EXPECT_EQ(std::u16string(copy.record.name), u"b Copy");
    EXPECT_GE(copy.Diagram(0).FindCell(1, 2, false), 0);
    // A 47-character name keeps its length: the copy text is cut.
    FretItem longName;
    longName.SetName(std::u16string(47, u'x').c_str());
    ASSERT_TRUE(longName.SaveAs(2, 0, true));
    ChordAssign none;
    // With suffix 0 and this flag the chord stands for the lowercase group, which is where the
    // next two calls append.
    none.showPlay = ChordAssign::kLowercase;
    AppendFretGroup(none, 1);
    AppendFretGroup(none, 2);
    // Group 1 has three items after the duplication and group 2 has one, so the total is 4 and the
    // long name is at index 3.
    ASSERT_EQ(CountFretGroupItems(ChordAssign::kLowercaseGroup), 4);
    FretItem appended;
    ASSERT_TRUE(appended.Load(static_cast<int16_t>(ChordAssign::kLowercaseGroup), 3, true));
    EXPECT_EQ(std::u16string(appended.record.name), std::u16string(47, u'x'));
    // A group appended to itself takes one copy of what it held.
    AppendFretGroup(chord, 1);
    // Three items become six: the number to copy is fixed at the start, otherwise the appended
    // copies would be copied in turn.
    EXPECT_EQ(CountFretGroupItems(1), 6);
}

} // namespace fret_management_test
