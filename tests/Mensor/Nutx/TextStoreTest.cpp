// Texts of the database that the text engine reads: the syllables of lyrics appended to and the caret commands
// they drop, and the undo of such edits.
#include "DatabaseFixture.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoTransactions.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kTextEditCaption = 4100;

std::string StoredText(uint16_t tag, uint16_t number) {
    ScvString out("untouched");
    return LoadText(tag, number, out) ? out.GetText() : "<none>";
}

// Every text of the program's tags in the current document.
std::string StoredTexts() {
    std::string out;
    for (uint16_t tag = kFirstTextTag; tag <= kLastTextTag; ++tag)
        for (uint16_t n = GetAdjacentTextNumber(tag, 0, true); n != 0; n = GetAdjacentTextNumber(tag, n, true))
            out += std::to_string(tag) + "/" + std::to_string(n) + "=" + StoredText(tag, n) + "\n";
    return out;
}

UndoTransactionList& UndoSteps() {
    return eDocList::GetCurrentDocRec(false)->undoList;
}

class TextStoreTest : public DatabaseTest {};

TEST_F(TextStoreTest, AppendingSyllablesSpacesThemAndDropsCaretCommands) {
    struct Case {
        const char* stored;
        const char* added;
        const char* result;
        uint16_t first;
    };
    const Case cases[] = {
        {"sing", "-ing", "sing -ing", 2}, {"to-", "day", "to-day", 2},
        {"one ", "two", "one two", 2},    {"", "^font(Times,8192)la^size(12)", "la", 1},
        {"a b", "^^c", "a b ^^c", 3}, // a literal caret stays escaped in the stored caret text {"\xF0\x9D\x84\x9E",
                                      // "x", "\xF0\x9D\x84\x9E x", 2},
    };
    uint16_t n = 1;
    for (const Case& c : cases) {
        if (*c.stored) {
            ASSERT_TRUE(SaveTextZ(TextTag::Verse, n, c.stored));
        }
        EXPECT_EQ(AppendTextBytes(TextTag::Verse, n, c.added, static_cast<int>(strlen(c.added))), c.first) << c.stored;
        EXPECT_EQ(StoredText(TextTag::Verse, n), c.result);
        ++n;
    }
    // Only length bytes of the added text are taken.
    ASSERT_TRUE(SaveTextZ(TextTag::Chorus, 1, "la"));
    AppendTextBytes(TextTag::Chorus, 1, "lalala", 2);
    EXPECT_EQ(StoredText(TextTag::Chorus, 1), "la la");
}

TEST_F(TextStoreTest, UndoAndRedoOfTextEdits) {
    ASSERT_EQ(AddText("verse one", TextTag::Verse), 1);
    ASSERT_EQ(AddText("block", TextTag::Block), 1);
    ASSERT_EQ(AddText("block two", TextTag::Block), 2);
    ASSERT_TRUE(SaveTextZ(TextTag::FileInfo, 1, "title"));
    UndoSteps().Clear();
    SetDocumentDirty(kDocumentUnchanged);
    const std::string before = StoredTexts();

    ASSERT_NE(StartEditTransaction(kTextEditCaption), 0u);
    ASSERT_TRUE(SaveTextZ(TextTag::Verse, 1, "verse one, changed"));
    ASSERT_EQ(AppendTextBytes(TextTag::Verse, 1, "more", 4), 4);
    ASSERT_EQ(AddText("new verse", TextTag::Verse), 2);
    ASSERT_EQ(DuplicateText(TextTag::Block, 1), 3);
    ASSERT_TRUE(DeleteText(TextTag::Block, 2));
    ASSERT_TRUE(DeleteText(TextTag::FileInfo, 1));
    ASSERT_EQ(AppendTextBytes(TextTag::SmartShape, 4, "made", 4), 1);
    ASSERT_TRUE(EndEditTransaction(false, true));
    const std::string after = StoredTexts();
    ASSERT_NE(before, after);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
    ASSERT_EQ(UndoSteps().GetSize(), 1);
    // One record per text: the two changes of verse 1 are one.
    EXPECT_EQ(UndoSteps().GetPointer(0)->texts.GetSize(), 6);

    UndoChangeSummary::Clear();
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(StoredTexts(), before);
    EXPECT_FALSE(TextExists(TextTag::SmartShape, 4));
    EXPECT_TRUE(UndoChangeSummary::Get(kSummaryTextBlocks));
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
    ASSERT_TRUE(RedoToStep(0));
    EXPECT_EQ(StoredTexts(), after);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(StoredTexts(), before);

    // Cancelling rolls the texts back and leaves no step.
    StartEditTransaction(kTextEditCaption);
    ASSERT_TRUE(DeleteText(TextTag::Verse, 1));
    ASSERT_EQ(AddText("gone", TextTag::Section), 1);
    CancelEditTransaction();
    EXPECT_EQ(StoredTexts(), before);
}

} // namespace
