// The edit count of the record stores: every change of entries, Others, Details and measure specs (undo and redo
// included) and every database cleared moves it on; reads and writes of what is already stored leave it.
#include "DatabaseFixture.h"

#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"

#include <functional>

namespace {

constexpr int16_t kEditsOtherTag = OtherTag::ExpressionOrder;
constexpr int16_t kEditsDetailTag = DetailTag::BeamStartList;
constexpr int32_t kEditsCaption = 4100;

class RecordStoreEditsTest : public DatabaseTest {
protected:
    // The base class sets up the database, so it goes first. The entry is loaded back after its
    // creation, so that record holds exactly what is stored and a save of it is no change.
    void SetUp() override {
        DatabaseTest::SetUp();
        PutOther(kEditsOtherTag, 3, 0, {1, 2, 3});
        PutDetail(kEditsDetailTag, 1, 2, 0, {4, 5});
        entry = CreateEntry();
        ASSERT_GT(entry, 0);
        ASSERT_TRUE(LoadEntry(entry, record));
    }
    // Only wordA differs from the loaded record. The duration must also differ from what is stored
    // at that moment, or the save changes nothing and the count stays.
    ENTRYREC Changed(int16_t duration = 99) const {
        ENTRYREC r = record;
        r.wordA = duration;
        return r;
    }
    int32_t entry = 0;
    ENTRYREC record{};
};

TEST_F(RecordStoreEditsTest, EveryKindOfChangeMovesTheCountOn) {
    struct Case {
        const char* name;
        std::function<bool()> change;
    };
    // The cases run in order on one database and build on each other. The second entry save uses
    // 98 because 99 is already stored; the raw store puts back the deleted entry so that the raw
    // erase finds one; clearing the document comes last because it removes the rest.
    const Case cases[] = {
        {"entry created", [] { return CreateEntry() > 0; }},
        {"entry saved changed", [&] { return SaveEntry(Changed()); }},
        {"entry saved or created",
         [&] {
             ENTRYREC r = Changed(98);
             return SaveOrCreateEntry(r) == entry;
         }},
        {"entry deleted", [&] { return DeleteEntry(entry); }},
        {"entry stored raw", [&] { return StoreEntryRaw(entry, ScvEntry(Changed())); }},
        {"entry erased raw", [&] { return EraseEntryRaw(entry); }},
        {"Others incident saved", [] { return SaveOtherInci(kEditsOtherTag, 3, 0, Inci12{7}.data()); }},
        {"Others incident deleted", [] { return DeleteOtherInci(kEditsOtherTag, 3, 0); }},
        {"Details incident saved", [] { return SaveDetailInci(kEditsDetailTag, 1, 2, 0, Inci10{7}.data()); }},
        {"Details incident deleted", [] { return DeleteDetailInci(kEditsDetailTag, 1, 2, 0); }},
        {"measure appended",
         [] { return GetMeasSpecListMgr()->AppendMeasure(std::array<uint8_t, kMeasureSpecSize>{}.data(), false) > 0; }},
        {"document cleared",
         [] {
             ClearDocumentDatabase();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t before = GetRecordStoreEdits();
        // A failed change stops the test, since later cases need its result.
        ASSERT_TRUE(c.change());
        EXPECT_GT(GetRecordStoreEdits(), before);
    }
}

TEST_F(RecordStoreEditsTest, ReadsAndSavesOfWhatIsStoredLeaveTheCount) {
    uint64_t before = GetRecordStoreEdits();
    ENTRYREC read;
    EXPECT_TRUE(LoadEntry(entry, read));
    EXPECT_NE(FindStoredEntry(entry), nullptr);
    EXPECT_EQ(Other(kEditsOtherTag, 3, 0)[2], 3);
    EXPECT_EQ(Detail(kEditsDetailTag, 1, 2, 0)[1], 5);
    // Writing the stored values back succeeds without counting as an edit. SaveOrCreateEntry
    // likewise answers the existing number instead of making a new entry, which would move the
    // count.
    EXPECT_TRUE(SaveEntry(record));
    ENTRYREC same = record;
    EXPECT_EQ(SaveOrCreateEntry(same), entry);
    EXPECT_EQ(GetRecordStoreEdits(), before);
}

TEST_F(RecordStoreEditsTest, UndoAndRedoMoveTheCountOn) {
    ASSERT_NE(StartEditTransaction(kEditsCaption), 0u);
    ASSERT_TRUE(SaveEntry(Changed()));
    ASSERT_TRUE(SaveOtherInci(kEditsOtherTag, 3, 0, Inci12{8}.data()));
    ASSERT_TRUE(EndEditTransaction(false, true));
    // The count is read after the transaction has closed, so any rise from here on comes from the
    // undo alone.
    uint64_t before = GetRecordStoreEdits();
    UndoStep();
    ENTRYREC read;
    ASSERT_TRUE(LoadEntry(entry, read));
    EXPECT_EQ(read.wordA, record.wordA);
    uint64_t undone = GetRecordStoreEdits();
    EXPECT_GT(undone, before);
    RedoStep();
    ASSERT_TRUE(LoadEntry(entry, read));
    EXPECT_EQ(read.wordA, 99);
    // Redo is compared with the count after the undo: neither step goes back to an earlier count,
    // even though the stored values do return.
    EXPECT_GT(GetRecordStoreEdits(), undone);
}

} // namespace
