/*
 * Checks the store that keeps a document's texts by tag and number, from plain saving and loading
 * to wide strings, old 8-bit data and undo. Changes go in through free functions that work on the
 * current document; Texts and Steps reach into the same document's record to show the tag records
 * and undo steps that those calls left. One test runs once for each text tag of the program, the
 * others use chosen tags. Undo is tested by closing steps, then looking at their records or
 * undoing them.
 */
#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"

#include <cstring>
#include <functional>

namespace {

// A failed load gives a marker of its own instead of an empty string, so a missing text and a
// stored empty one can be told apart.
std::string Text(uint16_t tag, uint16_t number) {
    ScvString out("untouched");
    return LoadText(tag, number, out) ? out.GetText() : "<none>";
}

// Every text of the program's tags in the current document.
std::string TextDump() {
    // Starting from number 0 and following the next number until 0 comes back visits the texts of
    // a tag in rising order.
    std::string out;
    for (uint16_t tag = kFirstTextTag; tag <= kLastTextTag; ++tag)
        for (uint16_t n = GetAdjacentTextNumber(tag, 0, true); n != 0; n = GetAdjacentTextNumber(tag, n, true))
            out += std::to_string(tag) + "/" + std::to_string(n) + "=" + Text(tag, n) + "\n";
    return out;
}

TextTagList& Texts() {
    // Looked up anew on each call, so it follows SetCurrentDocument; a document must be current,
    // as the pointer is used without a test.
    return eDocList::GetCurrentDocRec(false)->texts;
}
UndoTransactionList& Steps() {
    return eDocList::GetCurrentDocRec(false)->undoList;
}

class TextStoreTest : public DatabaseTest {};

class EveryTextTag : public DatabaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryTextTag, StoresLoadsDuplicatesDeletesAndNumbersItsTexts) {
    const auto tag = static_cast<uint16_t>(GetParam());
    EXPECT_EQ(NewTextNumber(tag), 1);
    EXPECT_EQ(AddText("one", tag), 1);
    EXPECT_EQ(AddText("two", tag), 2);
    // A save may pick its number and leave 3 and 4 free; adding goes on from the highest, so the
    // next texts get 6 and 7.
    EXPECT_TRUE(SaveTextZ(tag, 5, "five"));
    EXPECT_EQ(AddText("six", tag), 6);
    EXPECT_EQ(DuplicateText(tag, 2), 7);
    EXPECT_TRUE(TextsEqual(tag, 2, 7));
    EXPECT_EQ(Text(tag, 5), "five");
    EXPECT_EQ(Text(tag, 3), "<none>");
    EXPECT_STREQ(GetTextBytes(tag, 6), "six");

    // Deleting the last text frees its number again; a gap below stays.
    EXPECT_TRUE(DeleteText(tag, 7));
    EXPECT_FALSE(DeleteText(tag, 7));
    EXPECT_TRUE(DeleteText(tag, 2));
    // The highest number left is 6, so 7 is given again although 2 is free.
    EXPECT_EQ(AddText("seven", tag), 7);
    EXPECT_EQ(GetAdjacentTextNumber(tag, 0, true), 1);
    EXPECT_EQ(GetAdjacentTextNumber(tag, 1, true), 5);
    EXPECT_EQ(GetAdjacentTextNumber(tag, 5, false), 1);
    EXPECT_EQ(GetAdjacentTextNumber(tag, 1, false), 0);
    EXPECT_EQ(GetAdjacentTextNumber(tag, 7, true), 0);
    EXPECT_EQ(CountTexts(), 4);

    // Texts of one tag are not seen under another.
    const uint16_t other = tag == kLastTextTag ? kFirstTextTag : static_cast<uint16_t>(tag + 1);
    EXPECT_FALSE(TextExists(other, 1));
    EXPECT_EQ(NewTextNumber(other), 1);
}

// The end of Range is exclusive, hence the + 1 that takes in the last tag.
INSTANTIATE_TEST_SUITE_P(ProgramTextTags, EveryTextTag, ::testing::Range<int>(kFirstTextTag, kLastTextTag + 1));

TEST_F(TextStoreTest, TagRecordsAreMadeOnlyByTheGrowingOperations) {
    EXPECT_EQ(NewTextNumber(TextTag::Section), 1);
    EXPECT_EQ(Texts().GetSize(), 0);
    EXPECT_FALSE(DeleteText(TextTag::Section, 1));
    EXPECT_EQ(DuplicateText(TextTag::Section, 1), 0);
    // Neither asking for a number nor a failed delete or duplicate makes a tag record.
    EXPECT_EQ(Texts().GetSize(), 0);

    EXPECT_EQ(AddText("la", TextTag::Section), 1);
    // Storing under one tag makes records for the tags before it too, so that a tag's place in the
    // list is its distance from kTextTagBase.
    ASSERT_EQ(Texts().GetSize(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Texts().GetPointer(i)->tag, kTextTagBase + i);

    // Tags outside the store are refused and create nothing.
    for (uint16_t tag : std::initializer_list<uint16_t>{kNoTag, kTextTagBase, kLastStoredTextTag + 1, 0xFFFF}) {
        EXPECT_EQ(AddText("x", tag), 0) << tag;
        EXPECT_FALSE(SaveTextZ(tag, 1, "x")) << tag;
        EXPECT_EQ(NewTextNumber(tag), 0) << tag;
    }
    EXPECT_EQ(Texts().GetSize(), 4);
    // The far end of the range is a tag like any other.
    EXPECT_TRUE(SaveTextZ(kLastStoredTextTag, 3, "far"));
    EXPECT_EQ(Text(kLastStoredTextTag, 3), "far");
}

TEST_F(TextStoreTest, NumbersStopAtTheLastNumberEvenWithGapsBelow) {
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 0x7FFF, "last"));
    // A new number is the highest plus one; past 0x7FFF the answer is 0, without a search for the
    // free numbers below.
    EXPECT_EQ(NewTextNumber(TextTag::Block), 0);
    EXPECT_EQ(AddText("more", TextTag::Block), 0);
    EXPECT_EQ(DuplicateText(TextTag::Block, 0x7FFF), 0);
    EXPECT_EQ(CountTexts(), 1);
    // Numbers outside 1..0x7FFF are never stored.
    EXPECT_FALSE(SaveTextZ(TextTag::Block, 0, "none"));
    EXPECT_FALSE(SaveTextZ(TextTag::Block, 0x8000, "beyond"));
    EXPECT_EQ(CountTexts(), 1);
}

TEST_F(TextStoreTest, ComparingNumbersZeroAndMissingTexts) {
    ASSERT_EQ(AddText("a", TextTag::Verse), 1);
    ASSERT_EQ(AddText("a", TextTag::Verse), 2);
    ASSERT_EQ(AddText("ab", TextTag::Verse), 3);
    struct Case {
        uint16_t a, b;
        bool equal;
    };
    // Two zeros count as equal, and zero differs from a stored text. A missing text equals
    // nothing, not even itself, and sharing a beginning, as a and ab do, is not enough.
    for (Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 2, true}, Case{1, 3, false},
                   Case{1, 9, false}, Case{9, 9, false}})
        EXPECT_EQ(TextsEqual(TextTag::Verse, c.a, c.b), c.equal) << c.a << "," << c.b;
}

// Lengths around the 768-byte passes of multi-incident strings, with a three-byte character placed across
// each boundary.
TEST_F(TextStoreTest, LongTextsAreKeptWhole) {
    for (int length : {0, 1, 767, 768, 769, 1535, 1536, 1537, 2304, 5000}) {
        std::string text;
        // A pass of 768 bytes ends at index 767. A three-byte character put in at 766 takes 766,
        // 767 and 768, so it lies across the boundary; it is used only if all three bytes fit in
        // the length, as for 769 but not for 768.
        while (static_cast<int>(text.size()) < length)
            text += text.size() % 768 == 766 && static_cast<int>(text.size()) + 3 <= length ? "\xE2\x82\xAC" : "x";
        SCOPED_TRACE(length);
        ASSERT_TRUE(SaveText(TextTag::Block, 1, text.data(), length));
        ScvString out;
        ASSERT_TRUE(LoadTextRaw(TextTag::Block, 1, out));
        EXPECT_EQ(std::string(out.GetText()), text);
        uint16_t copy = DuplicateText(TextTag::Block, 1);
        ASSERT_NE(copy, 0);
        EXPECT_TRUE(TextsEqual(TextTag::Block, 1, copy));
        // Going to UTF-16 and back to UTF-8 must give the same bytes, which would fail if a
        // character were cut at a pass.
        ScvUString wide;
        EXPECT_TRUE(LoadTextUString(TextTag::Block, copy, wide));
        EXPECT_EQ(std::string(ScvStringUTF8(wide).GetText()), text);
        ASSERT_TRUE(DeleteText(TextTag::Block, copy));
    }
    // Undo gives back the long text that an edit replaced.
    std::string longText(3000, 'q');
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 1, longText.c_str()));
    StartEditTransaction(kCaption);
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 1, "short"));
    ASSERT_TRUE(EndEditTransaction(false, true));
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(Text(TextTag::Block, 1), longText);
}

TEST_F(TextStoreTest, WideTextsAreStoredAsUtf8) {
    // The last character lies above 0xFFFF: it takes two UTF-16 units and must become one
    // four-byte UTF-8 sequence, not two of three bytes.
    const WCHAR wide[] = u"Gr\u00FC\u00DFe \u266F \U0001D11E";
    uint16_t n = AddTextW(ScvUString(wide), TextTag::FileInfo);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(Text(TextTag::FileInfo, 1), "Gr\xC3\xBC\xC3\x9F"
                                          "e \xE2\x99\xAF \xF0\x9D\x84\x9E");
    EXPECT_TRUE(SaveTextW(TextTag::FileInfo, 2, ScvUString(wide)));
    EXPECT_TRUE(SaveTextZW(TextTag::FileInfo, 3, ScvUString()));
    EXPECT_TRUE(TextsEqual(TextTag::FileInfo, 1, 2));
    EXPECT_TRUE(TextExists(TextTag::FileInfo, 3));
    EXPECT_EQ(Text(TextTag::FileInfo, 3), "");
    ScvUString back;
    ASSERT_TRUE(LoadTextUString(TextTag::FileInfo, 2, back));
    EXPECT_EQ(std::u16string(back.GetText()), std::u16string(wide));
    // SaveText takes a byte count; a NUL inside ends the text.
    EXPECT_TRUE(SaveText(TextTag::FileInfo, 4, "abc\0def", 7));
    EXPECT_EQ(Text(TextTag::FileInfo, 4), "abc");
}

TEST_F(TextStoreTest, DocumentsBeingConvertedReadOldTextsAs8BitText) {
    // The byte E9 alone is not valid UTF-8; read as 8-bit text it is an accented e, which UTF-8
    // writes as C3 A9.
    ASSERT_TRUE(SaveTextZ(TextTag::Bookmark, 1, "caf\xE9"));
    ASSERT_TRUE(SaveTextZ(TextTag::Verse, 1, "caf\xE9"));
    ASSERT_TRUE(SaveTextZ(TextTag::Repeat, 1, "caf\xE9"));
    UpgradeDriverState::converting = true;
    struct Case {
        uint16_t tag;
        uint32_t version;
        bool converted;
    };
    // Whether a text is converted depends on the tag as well as the version: for Bookmark
    // 0x1100003E still is and 0x1100003F is not, for Verse the change comes between 0x1100021A and
    // 0x1100021B.
    for (Case c : {Case{TextTag::Bookmark, 0x1100003E, true}, Case{TextTag::Bookmark, 0x1100003F, false},
                   Case{TextTag::Verse, 0x1100021A, true}, Case{TextTag::Verse, 0x1100021B, false},
                   Case{TextTag::Repeat, 0x11000292, true}}) {
        UpgradeDriverState::dataVersion = c.version;
        EXPECT_EQ(Text(c.tag, 1), c.converted ? "caf\xC3\xA9" : "caf\xE9") << c.tag << " " << c.version;
    }
    // The conversion path answers whether the result is non-empty: a missing text reads as empty.
    ScvString out("kept");
    EXPECT_FALSE(LoadText(TextTag::Repeat, 9, out));
    EXPECT_STREQ(out.GetText(), "");
    // The flag is shared state and must be cleared again; the stored bytes then read as they were
    // saved, since conversion worked on the loaded copy.
    UpgradeDriverState::converting = false;
    EXPECT_EQ(Text(TextTag::Bookmark, 1), "caf\xE9");
}

TEST_F(TextStoreTest, NoDocumentGivesNeutralAnswersAndCreatesNothing) {
    SetCurrentDocument(0);
    ScvString out("kept");
    EXPECT_FALSE(LoadTextRaw(TextTag::Verse, 1, out));
    // Without a document the output is left alone, unlike the conversion path, which empties it.
    EXPECT_STREQ(out.GetText(), "kept");
    EXPECT_EQ(GetTextBytes(TextTag::Verse, 1), nullptr);
    EXPECT_FALSE(TextExists(TextTag::Verse, 1));
    EXPECT_EQ(GetAdjacentTextNumber(TextTag::Verse, 0, true), 0);
    EXPECT_EQ(AddText("x", TextTag::Verse), 0);
    EXPECT_EQ(NewTextNumber(TextTag::Verse), 0);
    EXPECT_EQ(DuplicateText(TextTag::Verse, 1), 0);
    EXPECT_FALSE(DeleteText(TextTag::Verse, 1));
    EXPECT_EQ(CountTexts(), 0);
}

TEST_F(TextStoreTest, ChangesThatCancelOutLeaveNoStep) {
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 1, "kept"));
    Steps().Clear();
    SetDocumentDirty(kDocumentUnchanged);
    // Each row is one step whose changes come back to where they started.
    const std::vector<std::function<void()>> edits = {
        [] {
            AddText("x", TextTag::Block);
            DeleteText(TextTag::Block, 2);
        },
        [] {
            SaveTextZ(TextTag::Block, 1, "other");
            SaveTextZ(TextTag::Block, 1, "kept");
        },
        [] {
            DeleteText(TextTag::Block, 1);
            SaveTextZ(TextTag::Block, 1, "kept");
        },
        [] { SaveTextZ(TextTag::Block, 1, "kept"); },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        StartEditTransaction(kCaption);
        edits[i]();
        // The answer is false because the closed step has nothing left to record and is not kept.
        EXPECT_FALSE(EndEditTransaction(false, true)) << i;
    }
    EXPECT_EQ(Steps().GetSize(), 0);
    EXPECT_EQ(Text(TextTag::Block, 1), "kept");

    // Deleting and storing another text leaves one change from the old text to the new.
    StartEditTransaction(kCaption);
    DeleteText(TextTag::Block, 1);
    SaveTextZ(TextTag::Block, 1, "new");
    ASSERT_TRUE(EndEditTransaction(false, true));
    // The delete and the save fold into one record: kind modify, with the old text first and the
    // new one second.
    const TextUndoRecord& r = *Steps().GetPointer(0)->texts.GetPointer(0);
    EXPECT_EQ(r.kind, kUndoModify);
    EXPECT_STREQ(r.first.GetText(), "kept");
    EXPECT_STREQ(r.second.GetText(), "new");
}

TEST_F(TextStoreTest, AChangeOutsideABracketIsAHiddenStepOfItsOwn) {
    SetDocumentDirty(kDocumentUnchanged);
    ASSERT_EQ(AddText("alone", TextTag::Expression), 1);
    ASSERT_EQ(Steps().GetSize(), 1);
    EXPECT_EQ(Steps().GetPointer(0)->header.type, LibraryString::ChangeCaption);
    EXPECT_EQ(GetDocumentDirty(), kDocumentChanged);
    // Storing the same text again changes nothing and marks nothing.
    SetDocumentDirty(kDocumentUnchanged);
    ASSERT_TRUE(SaveTextZ(TextTag::Expression, 1, "alone"));
    EXPECT_EQ(Steps().GetSize(), 1);
    EXPECT_EQ(GetDocumentDirty(), kDocumentUnchanged);
}

TEST_F(TextStoreTest, MergedStepsCombineTheirTextRecords) {
    StartEditTransaction(kCaption);
    ASSERT_EQ(AddText("x", TextTag::Chorus), 1);
    EndEditTransaction(false, true);
    StartEditTransaction(kCaption);
    ASSERT_TRUE(SaveTextZ(TextTag::Chorus, 1, "y"));
    EndEditTransaction(false, true);
    StartEditTransaction(kCaption);
    ASSERT_TRUE(SaveTextZ(TextTag::Section, 1, "z"));
    EndEditTransaction(false, true);
    ASSERT_EQ(Steps().GetSize(), 3);
    MergeUndoSteps(1, 3, 0);
    ASSERT_EQ(Steps().GetSize(), 1);
    const TextUndoRecordList& texts = Steps().GetPointer(0)->texts;
    // Creating x and then changing it to y becomes a single create holding y; the other tag's text
    // keeps its own record, so three records become two.
    ASSERT_EQ(texts.GetSize(), 2);
    EXPECT_EQ(texts.GetPointer(0)->kind, kUndoCreate);
    EXPECT_STREQ(texts.GetPointer(0)->first.GetText(), "y");
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(TextDump(), "");
}

TEST_F(TextStoreTest, AnotherDocumentsOpenStepRefusesTextChanges) {
    ASSERT_EQ(AddText("mine", TextTag::Block), 1);
    int16_t second = CreateDocumentSlot();
    // The new slot is now current, so the step opens in the second document and stays open while
    // the first one is made current.
    StartEditTransaction(kCaption);
    SetCurrentDocument(document);
    EXPECT_EQ(AddText("refused", TextTag::Block), 0);
    EXPECT_FALSE(SaveTextZ(TextTag::Block, 1, "refused"));
    EXPECT_FALSE(DeleteText(TextTag::Block, 1));
    EXPECT_EQ(TextDump(), std::to_string(TextTag::Block) + "/1=mine\n");
    SetCurrentDocument(second);
    EndEditTransaction(false, true);
}

TEST_F(TextStoreTest, ClearingTheDocumentEmptiesTheStoreAndCopiesAreDeep) {
    ASSERT_EQ(AddText("a", TextTag::Verse), 1);
    ASSERT_EQ(AddText("b", TextTag::Repeat), 1);
    EXPECT_EQ(CountDocumentRecords(), 2);
    TextTagList copy;
    // Assigned while the store is still full; the copy must own its texts, or clearing the
    // document would take them away too.
    copy = Texts();
    ClearDocumentDatabase();
    EXPECT_EQ(Texts().GetSize(), 0);
    EXPECT_EQ(CountDocumentRecords(), 0);
    ScvString out;
    ASSERT_TRUE(copy.GetText(TextTag::Repeat, 1, out));
    EXPECT_STREQ(out.GetText(), "b");
    EXPECT_EQ(copy.GetRecordCount(), 2);
}

} // namespace
