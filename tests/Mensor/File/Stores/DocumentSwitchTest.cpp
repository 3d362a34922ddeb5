/*
 * Checks which document and part the store calls act on, what a document keeps while another is
 * current, and what the accessors answer when none is. Tests start from the fixture's document;
 * CreateDocumentSlot adds another and makes it current, and SetCurrentDocument moves between them,
 * returning the number current before or an error code. Number 0 stands for no document. The
 * current document is shared state, so the order of the switches decides which database a
 * following Put or read reaches.
 */
#include "DatabaseFixture.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "SampleTags.h"

namespace {

constexpr int16_t kDetail = DetailTag::BeamStartList;

class DocumentSwitchTest : public DatabaseTest {};

TEST_F(DocumentSwitchTest, EachDocumentAndPartSeesItsOwnRecords) {
    PutOther(kShared, 1, 0, {1});
    PutOther(kUnshared, 1, 0, {10});
    SetCurrentPart(2, false);
    PutOther(kUnshared, 1, 0, {12});
    SetCurrentPart(0, false);

    int16_t second = CreateDocumentSlot();
    // Making the slot also switched to it, at part 0, so record 1 of the first document is out of
    // sight here.
    ASSERT_EQ(GetCurrentDocumentNumber(), second);
    EXPECT_EQ(GetCurrentPartId(), 0);
    EXPECT_FALSE(OtherInciExists(kShared, 1, 0));
    PutOther(kShared, 1, 0, {2});

    ASSERT_EQ(SetCurrentDocument(document), second);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 1);
    SetCurrentPart(2, false);
    EXPECT_EQ(Other(kUnshared, 1, 0)[0], 12);
    SetCurrentPart(1, false);
    // An unshared tag has no fallback: part 1 stored nothing, so the score's 10 does not show
    // through.
    EXPECT_FALSE(OtherInciExists(kUnshared, 1, 0));
    SetCurrentPart(0, false);
    EXPECT_EQ(Other(kUnshared, 1, 0)[0], 10);
    SetCurrentDocument(second);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
}

TEST_F(DocumentSwitchTest, LeavingADocumentKeepsItsDirtyValueAndRegion) {
    SCVREGION region;
    region.start.meas = 3;
    region.end.meas = 5;
    StoreCurrentRegion(region, 2);
    SetDocumentDirty(kDocumentChanged);
    EXPECT_EQ(GetDocumentDirtyValue(document), kDocumentChanged);
    // Switching to the document already current is allowed and reports that same number.
    EXPECT_EQ(SetCurrentDocument(document), document);
    EXPECT_EQ(SetCurrentDocument(0), document);
    EXPECT_EQ(GetCurrentDocumentNumber(), 0);
    // With none current the region reads as empty, while document still holds its region and dirty
    // value for the switch back.
    EXPECT_TRUE(GetStoredCurrentRegion().IsEmpty());
    EXPECT_EQ(GetDocumentDirtyValue(document), kDocumentChanged);
    EXPECT_EQ(SetCurrentDocument(document), 0);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
    EXPECT_EQ(GetStoredCurrentRegion().end.meas, 5);
    EXPECT_EQ(GetCurrentRegionPart(), 2);
    // A failed switch does not stay where it was: document was current before, and afterwards none
    // is.
    EXPECT_EQ(SetCurrentDocument(99), MensorError::DocumentUnreadable);
    EXPECT_EQ(GetCurrentDocumentNumber(), 0);
}

// A document scope: its document is current inside, the one before current again after, whatever way it ends.
TEST_F(DocumentSwitchTest, ADocumentScopeGivesBackTheDocumentCurrentBefore) {
    PutOther(kShared, 1, 0, {1});
    const int16_t second = CreateDocumentSlot();
    PutOther(kShared, 1, 0, {2});
    ASSERT_EQ(SetCurrentDocument(document), second);
    {
        const DocumentScope scope(second);
        EXPECT_EQ(scope.Previous(), document);
        // Entered holds what the switch returned, which on success is the same number as Previous
        // and on failure the error.
        EXPECT_EQ(scope.Entered(), document);
        EXPECT_EQ(Other(kShared, 1, 0)[0], 2);
        {
            const DocumentScope inner(document);
            EXPECT_EQ(Other(kShared, 1, 0)[0], 1);
        }
        // Scopes nest: the inner one goes back to second, which it found current, and not to
        // document, where the outer one will end.
        EXPECT_EQ(GetCurrentDocumentNumber(), second);
    }
    EXPECT_EQ(GetCurrentDocumentNumber(), document);
    EXPECT_EQ(Other(kShared, 1, 0)[0], 1);

    // A document that cannot be made current: the scope says so, and the one before comes back.
    {
        const DocumentScope scope(99);
        EXPECT_EQ(scope.Entered(), MensorError::DocumentUnreadable);
        EXPECT_EQ(GetCurrentDocumentNumber(), 0);
    }
    EXPECT_EQ(GetCurrentDocumentNumber(), document);

    // With none current before: none again, or the scope's document kept when asked.
    ASSERT_EQ(SetCurrentDocument(0), document);
    { const DocumentScope scope(second); }
    // By default the return is exact, so having had no document counts as a state to go back to.
    EXPECT_EQ(GetCurrentDocumentNumber(), 0);
    { const DocumentScope scope(second, DocumentScope::End::PreviousIfAny); }
    EXPECT_EQ(GetCurrentDocumentNumber(), second);

    // Work that makes a new slot current keeps it only when it succeeds.
    {
        // A scope without a number switches nothing itself; it remembers second, and the switch
        // made by CreateDocumentSlot is reversed at its end unless Keep is called.
        DocumentScope opening;
        EXPECT_GT(CreateDocumentSlot(), second);
    }
    EXPECT_EQ(GetCurrentDocumentNumber(), second);
    int16_t kept = 0;
    {
        DocumentScope opening;
        kept = CreateDocumentSlot();
        opening.Keep();
    }
    EXPECT_GT(kept, second);
    EXPECT_EQ(GetCurrentDocumentNumber(), kept);

    // A scope told where to go back: there, whatever was current before; nowhere when it names no document.
    {
        const DocumentScope scope(second, document);
        EXPECT_EQ(GetCurrentDocumentNumber(), second);
    }
    EXPECT_EQ(GetCurrentDocumentNumber(), document);
    { const DocumentScope scope(second, int16_t{0}); }
    EXPECT_EQ(GetCurrentDocumentNumber(), second);
}

TEST_F(DocumentSwitchTest, ClosingADocumentEmptiesItsDatabase) {
    PutOther(kShared, 1, 0, {1});
    int16_t second = CreateDocumentSlot();
    PutOther(kShared, 1, 0, {2});
    EXPECT_EQ(CountDocumentSlots(false), 3);
    EXPECT_EQ(CountDocumentSlots(true), 2);
    // Closing a document that is not current leaves the current one alone; closing the current one
    // further down leaves none current.
    CloseDocumentRecord(document);
    EXPECT_EQ(GetCurrentDocumentNumber(), second);
    EXPECT_EQ(CountDocumentSlots(true), 1);
    CloseDocumentRecord(second);
    EXPECT_EQ(GetCurrentDocumentNumber(), 0);
    // The slot stays for reuse, empty.
    EXPECT_EQ(SetCurrentDocument(document), 0);
    EXPECT_FALSE(OtherInciExists(kShared, 1, 0));
}

// A document made after a reduced score (a tall import) starts with a new document's options, the page unreduced.
TEST_F(DocumentSwitchTest, ANewDocumentStartsWithNewOptions) {
    constexpr int kPagePercent = 4;
    const int16_t unreduced = GetDocOptions().pageFormat.Word(kPagePercent);
    GetDocOptions().pageFormat.Word(kPagePercent) = 51;
    // The 51 is saved in the first document before the switch, as it is looked for again after
    // coming back.
    SaveDocumentOptions();
    const int16_t second = CreateDocumentSlot();
    EXPECT_EQ(GetDocOptions().pageFormat.Word(kPagePercent), unreduced);
    ASSERT_EQ(SetCurrentDocument(document), second);
    EXPECT_EQ(GetDocOptions().pageFormat.Word(kPagePercent), 51);
    // With both documents closed the next slot may take over one used before, and the 51 must not
    // come along with it.
    CloseDocumentRecord(document);
    CloseDocumentRecord(second);
    CreateDocumentSlot();
    EXPECT_EQ(GetDocOptions().pageFormat.Word(kPagePercent), unreduced);
}

TEST_F(DocumentSwitchTest, MissingDocumentsGiveNeutralAnswers) {
    SetCurrentDocument(0);
    int sizeBefore = eDocList::Global().GetSize();
    Inci12 v;
    // The buffers get nonzero values first, so that the zeros checked afterwards prove that a
    // failed load clears them, up to the last of the five incidents.
    v.fill(7);
    EXPECT_FALSE(LoadOtherInci(kShared, 1, 0, v.data()));
    EXPECT_EQ(v, Inci12{});
    std::vector<Inci12> five(5);
    five[4].fill(3);
    EXPECT_EQ(LoadOtherIncis(kShared, 1, 0, 5, five.data()), 0);
    EXPECT_EQ(five[4], Inci12{});
    Inci10 d;
    d.fill(7);
    EXPECT_FALSE(LoadDetailInci(kDetail, 1, 1, 0, d.data()));
    EXPECT_EQ(d, Inci10{});
    // With nothing stored the first number of the asked range is free: 10 out of 10 to 20, and 5
    // when starting at 5.
    EXPECT_EQ(GetFreeOtherCmper(kShared, 10, 20, false), 10);
    EXPECT_EQ(GetFreeDetailCmp2(kDetail, 1, 5), 5);
    EXPECT_EQ(AppendOtherInci(kShared, 1, v.data()), -1);
    EXPECT_FALSE(SaveOtherInci(kShared, 1, 0, v.data()));
    EXPECT_EQ(GetOtherTagSharing(kShared), -1);
    EXPECT_STREQ(GetOtherTagStoreName(kShared).GetText(), "");
    EXPECT_EQ(CountDocumentRecords(), 0);
    EXPECT_EQ(GetOtherRecMgr(kShared), nullptr);
    // None of the calls above may add a slot to the list as a side effect.
    EXPECT_EQ(eDocList::Global().GetSize(), sizeBefore);
}

TEST_F(DocumentSwitchTest, GrowingAccessorsCreateTheDatabaseSlots) {
    ResetDocumentList();
    EXPECT_EQ(eDocList::Global().GetSize(), 0);
    // A read on the empty list answers 0 without growing it; the first write grows it up to and
    // including the slot numbered document, hence document + 1 slots counting slot 0.
    EXPECT_EQ(CountEntries(), 0);
    EXPECT_EQ(eDocList::Global().GetSize(), 0);
    EXPECT_GT(CreateEntry(), 0);
    EXPECT_EQ(eDocList::Global().GetSize(), document + 1);
    // Slot 0 and a number past the end of the list are accepted; the calls give nothing to check
    // and pass by returning.
    ClearDocument(0);
    ClearDocument(50);
}

} // namespace
