// The document's instruments as the instrument list window lists them: sorted by name without letter case, the
// default name of an unnamed one, the groups' rows, moves and renames, and a full document.

#include "Scv/Instruments/DocumentInstrumentList.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Platform/Mfc/WinUser.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Instruments are saved straight into the document, a list is created over them, and the tests
// compare the list's order with what the document holds after each change. An instrument has a
// fixed number and a position in the sorted list, and the two are easily confused: most edits take
// or answer a position, while the stored routes and names go by number. The instruments have to be
// defined before the list is created, because it is filled from the document at that point. Undo
// is checked by reading the document again.
class DocumentInstrumentListTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        // The window is never shown; it only serves as the parent that the list's drop-down needs.
        owner = CreateWindowExW(0, WC_STATIC, u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        // Goes before the base class takes the document down. The lists are local to the tests and
        // are already gone by now.
        DestroyWindow(owner);
        ScoreTest::TearDown();
    }
    // Saves the route and the name separately, past any list. The channel equals the number, so
    // routes can be told apart. It returns void because the ASSERT macros leave the function
    // without a value.
    static void Define(int16_t instrument, const std::u16string& name) {
        PlaybackRoute route;
        route.channel = instrument;
        ASSERT_TRUE(SaveRoute(instrument, route));
        ASSERT_TRUE(SaveRouteName(instrument, name));
    }
    static std::vector<std::u16string> Names(const DocumentInstrumentList& list) {
        std::vector<std::u16string> names;
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(list.GetName(i));
        return names;
    }
    static std::vector<int> Numbers(const DocumentInstrumentList& list) {
        std::vector<int> numbers;
        for (int i = 0; i < list.GetCount(); ++i)
            numbers.push_back(list.GetInstrumentNumber(i));
        return numbers;
    }
    // The drop-down's window.
    HWND owner = nullptr;
};

TEST_F(DocumentInstrumentListTest, TheInstrumentsAreListedByNameWithoutLetterCaseUnderTheTwoFixedItems) {
    Define(0, u"beta");
    Define(1, u"Alpha");
    Define(2, u"gamma");
    // The empty name is listed under a default made from the number plus one, so number 4 becomes
    // Instrument 5. Number 3 is left undefined and must not be listed.
    Define(4, u"");
    auto list = DocumentInstrumentList::Create(owner, 130);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma", u"Instrument 5"}));
    EXPECT_EQ(Numbers(*list), (std::vector<int>{1, 0, 2, 4}));
    // Four instruments and the two fixed items. Positions in the list do not count the fixed ones,
    // so number 2 is found at 2.
    EXPECT_EQ(SendMessageW(list->GetCombo(), CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(list->FindEntry(2), 2);
    EXPECT_EQ(list->FindEntry(3), -1);
    // A name that differs in letter case only is taken.
    EXPECT_EQ(list->AddInstrument(7, u"ALPHA", 7, ScvPatch{}), DocumentInstrumentList::kNameUsed);
    EXPECT_FALSE(RouteExists(7));
    // The answer is the position, not the number 7. Compared by character code, Delta would come
    // before beta; without letter case it goes between beta and gamma.
    EXPECT_EQ(list->AddInstrument(7, u"Delta", 7, ScvPatch{}), 2);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Alpha", u"beta", u"Delta", u"gamma", u"Instrument 5"}));
    std::u16string stored;
    ASSERT_TRUE(LoadRouteName(7, stored));
    EXPECT_EQ(stored, u"Delta");
    EXPECT_EQ(LoadRoute(7).channel, 7);
}

TEST_F(DocumentInstrumentListTest, OpenGroupsAddTheirRowsAndRowsFindTheirEntries) {
    for (int16_t i = 0; i < 3; ++i)
        Define(i, std::u16string(1, static_cast<char16_t>(u'a' + i)));
    auto list = DocumentInstrumentList::Create(owner, 130);
    ASSERT_NE(list, nullptr);
    list->SetExpanded(1, true);
    // The row count includes the group's own first row: 1 + 4 + 1 makes 6 rows in all, and the
    // entry after the open group starts at row 5.
    list->SetRowCount(1, 4);
    EXPECT_EQ(list->TotalRows(), 6);
    EXPECT_EQ(list->FirstRowOf(2), 5);
    // Each row maps to an entry and the row within it: row 4 is the fourth row of entry 1, hence
    // 3. Row 6 is past the end and gives entry -1.
    const std::vector<std::pair<int, std::pair<int, int>>> cases = {{0, {0, 0}}, {1, {1, 0}}, {2, {1, 1}},
                                                                    {4, {1, 3}}, {5, {2, 0}}, {6, {-1, 0}}};
    for (const auto& [row, expected] : cases)
        EXPECT_EQ(list->RowToEntry(row), expected) << "row " << row;
    // A move past the end lands on the last place; the open flags stay with the places.
    EXPECT_EQ(list->MoveEntry(0, 3), 2);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"b", u"c", u"a"}));
    // The number travels with its instrument, so the moved entry still leads to the right route.
    EXPECT_EQ(list->GetInstrumentNumber(2), 0);
}

TEST_F(DocumentInstrumentListTest, ARenameMovesTheEntryToItsNewPlaceAsOneUndoStep) {
    Define(0, u"Alto");
    Define(1, u"Bass");
    Define(2, u"Cello");
    auto list = DocumentInstrumentList::Create(owner, 130);
    ASSERT_NE(list, nullptr);
    // The entry is given by position and the answer is its new position after sorting, so a
    // position kept from before the rename is no longer valid.
    EXPECT_EQ(list->RenameInstrument(0, u"Zither"), 2);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Bass", u"Cello", u"Zither"}));
    std::u16string stored;
    ASSERT_TRUE(LoadRouteName(0, stored));
    EXPECT_EQ(stored, u"Zither");
    // Going back to step 0 restores the old name but leaves what Define saved in place.
    ASSERT_TRUE(UndoToStep(0));
    ASSERT_TRUE(LoadRouteName(0, stored));
    EXPECT_EQ(stored, u"Alto");
    // The position is looked up from the number, as the rename has moved the entries. Removing the
    // entry deletes its route from the document too.
    list->RemoveInstrument(list->FindEntry(1));
    EXPECT_FALSE(RouteExists(1));
    EXPECT_EQ(list->GetCount(), 2);
}

TEST_F(DocumentInstrumentListTest, ADocumentWithAllItsInstrumentsTakesNoNewOne) {
    // Every number gets a route but no name; a route alone is enough to be listed.
    for (int16_t i = 0; i < kRouteCount; ++i) {
        PlaybackRoute route;
        route.channel = i;
        ASSERT_TRUE(SaveRoute(i, route));
    }
    auto list = DocumentInstrumentList::Create(owner, 130);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), kRouteCount);
    // The new name is not in use, so the refusal comes from the lack of a free number and is told
    // apart from kNameUsed.
    EXPECT_EQ(list->AddNewInstrument(u"One more", 0, ScvPatch{}), DocumentInstrumentList::kFailed);
    EXPECT_EQ(list->GetCount(), kRouteCount);
}

} // namespace

TEST_F(DocumentInstrumentListTest, ADefaultInstrumentTakesTheWantedOrFirstFreeNumberAndThePatchPortOnePlays) {
    PlaybackRoute onPortOne;
    onPortOne.channel = 3;
    onPortOne.patch.bytes[0] = 41;
    ASSERT_TRUE(SaveInstrumentRecord(2, onPortOne));
    ASSERT_TRUE(SaveInstrumentName(2, u"Viola"));
    EXPECT_EQ(GetSlotInstrumentPatch(0).bytes[0], 41);
    EXPECT_EQ(GetSlotInstrumentPatch(1).bytes[0], 0) << "nothing plays on port 2";
    auto list = DocumentInstrumentList::Create(owner, 130);
    ASSERT_NE(list, nullptr);
    struct Case {
        int16_t wanted, number;
    };
    // Free and wanted; taken (the first free one instead); out of range (likewise).
    for (const Case c : {Case{5, 5}, Case{2, 0}, Case{200, 1}}) {
        const int position = list->AddDefaultInstrument(c.wanted);
        ASSERT_GE(position, 0) << c.wanted;
        EXPECT_EQ(list->GetInstrumentNumber(position), c.number) << c.wanted;
        const InstrumentDefinition made(c.number);
        EXPECT_EQ(made.name, DefaultInstrumentName(c.number));
        // Only the patch comes from the instrument on port 1; its channel 3 is not carried over.
        EXPECT_EQ(made.record.channel, 0);
        EXPECT_EQ(made.record.patch.bytes[0], 41);
    }
    EXPECT_EQ(FirstFreeInstrumentNumber(), 3);
    // A number not defined reads as an empty definition without a channel.
    const InstrumentDefinition none(9);
    EXPECT_TRUE(none.name.empty());
    EXPECT_EQ(none.record.channel, -1);
}

TEST_F(DocumentInstrumentListTest, TheFirstInstrumentIsNumberZeroOnChannelOneAsOneUndoStep) {
    // No list or window is needed for this. With no other instrument to take a patch from, the
    // patch stays 0.
    ASSERT_TRUE(DocumentInstrumentList::CreateFirstInstrument());
    const InstrumentDefinition first(0);
    EXPECT_EQ(first.name, DefaultInstrumentName(0));
    EXPECT_EQ(first.record.channel, 0);
    EXPECT_EQ(first.record.patch.bytes[0], 0);
    UndoStep();
    EXPECT_FALSE(RouteExists(0));
}

TEST_F(DocumentInstrumentListTest, AnInstrumentsChannelAndPatchChangeWithoutItsPercussionMap) {
    PlaybackRoute drums;
    drums.channel = 9;
    drums.percussionMap = 3;
    ASSERT_TRUE(SaveInstrumentRecord(6, drums));
    ScvPatch patch;
    patch.bytes[0] = 12;
    // The call has no argument for the percussion map, so the stored value has to be carried over;
    // saving a fresh route would lose the 3.
    ASSERT_TRUE(SetInstrumentDefinition(6, 2, patch));
    const PlaybackRoute changed = LoadInstrumentRecord(6);
    EXPECT_EQ(changed.channel, 2);
    EXPECT_EQ(changed.patch.bytes[0], 12);
    EXPECT_EQ(changed.percussionMap, 3);
    EXPECT_FALSE(SetInstrumentDefinition(128, 0, patch)) << "numbers are 0 to 127";
}
