/*
 * Checks that the current document and part decide which records a call sees, and that switching
 * away and back loses nothing. The tests save different values under the same keys in two
 * documents, then switch between them and read again. They also cover closing documents, calls
 * made while no document is current, and which calls enlarge the document list.
 */
#include "DatabaseFixture.h"

#include "Mensor/Edit/Entr/ScvRegion.h"

namespace {

class DocumentSwitchTest : public DatabaseTest {};

TEST_F(DocumentSwitchTest, EachDocumentAndPartSeesItsOwnRecords) {
    PutOther(300, 1, 0, {1});
    PutOther(122, 1, 0, {10});
    SetCurrentPart(2, false);
    PutOther(122, 1, 0, {12});
    SetCurrentPart(0, false);

    // Creating a document makes it current and selects the score, so the record saved under the
    // same key in the first document is not visible.
    int16_t second = CreateDocumentSlot();
    ASSERT_EQ(GetCurrentDocumentNumber(), second);
    EXPECT_EQ(GetCurrentPartId(), 0);
    EXPECT_FALSE(OtherInciExists(300, 1, 0));
    PutOther(300, 1, 0, {2});

    // SetCurrentDocument returns the number that was current before the switch, here the second
    // document.
    ASSERT_EQ(SetCurrentDocument(document), second);
    EXPECT_EQ(Other(300, 1, 0)[0], 1);
    SetCurrentPart(2, false);
    EXPECT_EQ(Other(122, 1, 0)[0], 12);
    // Part 1 saved no record for tag 122, and it does not fall back to the score's value 10.
    SetCurrentPart(1, false);
    EXPECT_FALSE(OtherInciExists(122, 1, 0));
    SetCurrentPart(0, false);
    EXPECT_EQ(Other(122, 1, 0)[0], 10);
    SetCurrentDocument(second);
    EXPECT_EQ(Other(300, 1, 0)[0], 2);
}

TEST_F(DocumentSwitchTest, LeavingADocumentKeepsItsDirtyValueAndRegion) {
    SCVREGION region;
    region.startMeas = 3;
    region.endMeas = 5;
    SetCurrentRegion(region, 2);
    SetDocumentDirty(2);
    EXPECT_EQ(GetDocumentDirtyValue(document), 2);
    // Choosing the document that is already current returns its own number.
    EXPECT_EQ(SetCurrentDocument(document), document);
    EXPECT_EQ(SetCurrentDocument(0), document);
    EXPECT_EQ(GetCurrentDocumentNumber(), 0);
    EXPECT_TRUE(IsCurrentRegionEmpty());
    EXPECT_EQ(GetDocumentDirtyValue(document), 2);
    EXPECT_EQ(SetCurrentDocument(document), 0);
    EXPECT_EQ(GetDocumentDirty(), 2);
    EXPECT_EQ(GetCurrentRegion().endMeas, 5);
    EXPECT_EQ(GetCurrentRegionPart(), 2);
    // A number without a slot gives -101 and leaves no document current, rather than keeping the
    // previous one.
    EXPECT_EQ(SetCurrentDocument(99), -101);
    EXPECT_EQ(GetCurrentDocumentNumber(), 0);
}

TEST_F(DocumentSwitchTest, ClosingADocumentEmptiesItsDatabase) {
    PutOther(300, 1, 0, {1});
    int16_t second = CreateDocumentSlot();
    PutOther(300, 1, 0, {2});
    // Passing false counts three slots while two documents are open; passing true counts the open
    // ones, which drops to one after the first close.
    EXPECT_EQ(CountDocumentSlots(false), 3);
    EXPECT_EQ(CountDocumentSlots(true), 2);
    // Closing a document that is not current leaves the current one alone; closing the current one
    // below leaves none.
    CloseDocumentRecord(document);
    EXPECT_EQ(GetCurrentDocumentNumber(), second);
    EXPECT_EQ(CountDocumentSlots(true), 1);
    CloseDocumentRecord(second);
    EXPECT_EQ(GetCurrentDocumentNumber(), 0);
    // The slot stays for reuse, empty.
    EXPECT_EQ(SetCurrentDocument(document), 0);
    EXPECT_FALSE(OtherInciExists(300, 1, 0));
}

TEST_F(DocumentSwitchTest, MissingDocumentsGiveNeutralAnswers) {
    SetCurrentDocument(0);
    int sizeBefore = eDocList::Global().GetSize();
    Inci12 v;
    // The buffers start with nonzero values so that the checks show a failed load clears them, up
    // to the last element of a range.
    v.fill(7);
    EXPECT_FALSE(LoadOtherInci(300, 1, 0, v.data()));
    EXPECT_EQ(v, Inci12{});
    std::vector<Inci12> five(5);
    five[4].fill(3);
    EXPECT_EQ(LoadOtherIncis(300, 1, 0, 5, five.data()), 0);
    EXPECT_EQ(five[4], Inci12{});
    Inci10 d;
    d.fill(7);
    EXPECT_FALSE(LoadDetailInci(1020, 1, 1, 0, d.data()));
    EXPECT_EQ(d, Inci10{});
    // With no records to look at, the search for a free number answers with the low end of its
    // range.
    EXPECT_EQ(GetFreeOtherCmper(300, 10, 20, false), 10);
    EXPECT_EQ(GetFreeDetailCmp2(1020, 1, 5), 5);
    EXPECT_EQ(AppendOtherInci(300, 1, v.data()), -1);
    EXPECT_FALSE(SaveOtherInci(300, 1, 0, v.data()));
    EXPECT_EQ(GetOtherTagSharing(300), -1);
    EXPECT_STREQ(GetOtherTagStoreName(300).GetText(), "");
    EXPECT_EQ(CountDocumentRecords(), 0);
    EXPECT_EQ(GetOtherRecMgr(300), nullptr);
    EXPECT_EQ(eDocList::Global().GetSize(), sizeBefore);
}

TEST_F(DocumentSwitchTest, GrowingAccessorsCreateTheDatabaseSlots) {
    ResetDocumentList();
    EXPECT_EQ(eDocList::Global().GetSize(), 0);
    // Counting only reads and must not enlarge the empty list. CreateEntry writes, so it enlarges
    // the list to reach the current number; slots start at 0, hence document + 1.
    EXPECT_EQ(CountEntries(), 0);
    EXPECT_EQ(eDocList::Global().GetSize(), 0);
    EXPECT_GT(CreateEntry(), 0);
    EXPECT_EQ(eDocList::Global().GetSize(), document + 1);
    // Clearing slot 0 or a number beyond the list has to return quietly.
    ClearDocument(0);
    ClearDocument(50);
}

} // namespace
