// The record exchange of expressions, marking categories and repeats in the layouts of each layout version: the
// size of a definition with its text, the older forms of assignments and repeats, a category saved only under its
// own number, the passes of an ending.

#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The code names the kind of record and the version passed last picks its layout, so one code can
// stand for several sizes. An ending with two passes takes 26 bytes at kPlugInHostVersion and 30
// at 0x09000000.
constexpr uint32_t kTextDefinition = MakeRecordCode('S', 'O', 'D', 'T');
constexpr uint32_t kAssignment = MakeRecordCode('S', 'O', 'D', 'Y');
constexpr uint32_t kCategory = MakeRecordCode('S', 'O', 'M', 'C');
constexpr uint32_t kEnding = MakeRecordCode('S', 'O', 'E', 'S');
// This code carries a number in its second place where the others have a letter, hence the
// different maker function.
constexpr uint32_t kBackRepeat = MakeCountedCode('O', 2, 'B', 'R');
constexpr uint32_t kTextRepeat = MakeRecordCode('S', 'O', 'R', 'U');

// Four measures and two staves give the tests room for records in measures 2 and 3 and on staff 2,
// so a mixed-up measure or staff number shows.
class ExpressionRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
    }
};

// A load without a buffer reports the needed byte count. The count starts at 0, so a call that
// finds no record leaves or sets 0. Not every record kind answers such a call.
int32_t SizeOf(uint32_t code, int16_t* key, uint32_t version) {
    int32_t count = 0;
    SX_LoadEData(code, key, nullptr, &count, version);
    return count;
}

TEST_F(ExpressionRecordsTest, ADefinitionsSizeFollowsItsTextInEachLayout) {
    const int16_t id = AddTextExpression(u"dolce");
    int16_t key[4] = {id, 0, 0, 0};
    const ScvUString text = TextExpression(id).GetText();
    const int32_t units = text.GetStrLength();
    // The text begins at byte 34 and ends with a zero. In the wide layout that is 34 + 2 * units +
    // 2 bytes, in the 8-bit one 34 + units + 1. A text of 10 units takes 56 and 45 bytes.
    EXPECT_EQ(SizeOf(kTextDefinition, key, kPlugInHostVersion), 36 + 2 * units);
    EXPECT_EQ(SizeOf(kTextDefinition, key, 0x09000000), 35 + units);

    // The 8-bit layout with room for the definition alone gets an empty text.
    std::vector<uint8_t> narrow(35, 0xEE);
    int32_t count = 35;
    ASSERT_EQ(SX_LoadEData(kTextDefinition, key, narrow.data(), &count, 0x09000000), 1);
    // Byte 34 is where the text starts. The buffer was filled with 0xEE, so a zero here was
    // written by the load.
    EXPECT_EQ(narrow[34], 0);
    TextExprDef stored;
    ASSERT_TRUE(stored.Load(id));
    EXPECT_EQ(std::memcmp(narrow.data(), &stored, 26), 0) << "the words before the older offsets";

    // A buffer shorter than the reported size is refused, never written past.
    std::vector<uint8_t> wide(static_cast<size_t>(SizeOf(kTextDefinition, key, kPlugInHostVersion)));
    // Two bytes less is one UTF-16 unit short of the full record.
    count = static_cast<int32_t>(wide.size()) - 2;
    EXPECT_EQ(SX_LoadEData(kTextDefinition, key, wide.data(), &count, kPlugInHostVersion), 0);
    key[0] = 99;
    EXPECT_EQ(SizeOf(kTextDefinition, key, kPlugInHostVersion), 0) << "a missing definition reports 0";
}

TEST_F(ExpressionRecordsTest, ADefinitionCreatedWithItsTextIsReadBackWhole) {
    // 34 bytes of definition, five units of text and a two-byte end. The vector starts zeroed and
    // the copy below brings in the ten bytes of letters, so the end mark is already there.
    std::vector<uint8_t> record(36 + 2 * 5, 0);
    TextExprDef definition;
    definition.categorySpecific = 3;
    std::memcpy(record.data(), &definition, sizeof definition);
    std::memcpy(record.data() + 34, u"forte", 10);
    // A key of -1 asks for a new definition, and the create writes the number it chose back into
    // key[0]. The calls after it depend on that number.
    int16_t key[4] = {-1, 0, 0, 0};
    ASSERT_EQ(
        SX_CreateEData(kTextDefinition, key, record.data(), static_cast<int32_t>(record.size()), kPlugInHostVersion),
        1);
    ASSERT_GT(key[0], 0);
    const TextExpression made(key[0]);
    EXPECT_EQ(made.categorySpecific, 3);
    EXPECT_NE(made.textIDKey, 0) << "a text block of its own";
    // The stored text is longer than the one passed in, so the word is searched for instead of
    // compared with the whole.
    const std::u16string text(made.GetText().GetText());
    EXPECT_NE(text.find(u"forte"), std::u16string::npos) << "after the font commands of the expression font";

    std::vector<uint8_t> read(static_cast<size_t>(SizeOf(kTextDefinition, key, kPlugInHostVersion)));
    int32_t count = static_cast<int32_t>(read.size());
    ASSERT_EQ(SX_LoadEData(kTextDefinition, key, read.data(), &count, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read.data() + 34)), text);
    EXPECT_EQ(SX_DeleteEData(kTextDefinition, key, kPlugInHostVersion), 1);
    EXPECT_FALSE(TextExprDef().Load(key[0]));
}

// A plug-in that changes a definition's words saves back what it loaded, in the wide layout and in the 8-bit
// formatted one: its text stays as it was, font commands and all.
TEST_F(ExpressionRecordsTest, ADefinitionSavedBackAsLoadedKeepsItsText) {
    const int16_t id = AddTextExpression(u"rit.");
    const std::u16string before(TextExpression(id).GetText().GetText());
    ASSERT_NE(before, u"rit.") << "the expression font's commands stand in front";
    // The loop saves over the same definition three times and compares with the text taken before
    // the first pass, so a loss in one layout also shows in the passes after it.
    for (const uint32_t version : {kPlugInHostVersion, uint32_t{0x0E000000}, uint32_t{0x09000000}}) {
        SCOPED_TRACE(version);
        int16_t key[4] = {id, 0, 0, 0};
        std::vector<uint8_t> record(static_cast<size_t>(SizeOf(kTextDefinition, key, version)));
        int32_t count = static_cast<int32_t>(record.size());
        ASSERT_EQ(SX_LoadEData(kTextDefinition, key, record.data(), &count, version), 1);
        // Byte 10 lies in the definition, ahead of the text at byte 34. The save therefore brings
        // a changed definition with an unchanged text.
        record[10] = 0;
        ASSERT_EQ(SX_SaveEData(kTextDefinition, key, record.data(), count, version), 1);
        const TextExpression saved(id);
        EXPECT_EQ(std::u16string(saved.GetText().GetText()), before);
        EXPECT_EQ(saved.flag & TextExprFlag::KindMask, 0);
    }
}

// An 8-bit text edited by a plug-in keeps the commands it was loaded with, and its other characters are converted.
TEST_F(ExpressionRecordsTest, AnEightBitTextEditedKeepsItsCommands) {
    const int16_t id = AddTextExpression(u"rit.");
    std::u16string expected(TextExpression(id).GetText().GetText());
    // Replacing just the visible word inside the stored text keeps the font commands in front of
    // it, which is the result the 8-bit save has to reach.
    expected.replace(expected.find(u"rit."), 4, u"a tempo \u00E9");
    int16_t key[4] = {id, 0, 0, 0};
    std::vector<uint8_t> record(static_cast<size_t>(SizeOf(kTextDefinition, key, 0x09000000)));
    int32_t count = static_cast<int32_t>(record.size());
    ASSERT_EQ(SX_LoadEData(kTextDefinition, key, record.data(), &count, 0x09000000), 1);
    std::string text(reinterpret_cast<const char*>(record.data() + 34));
    ASSERT_NE(text.find("rit."), std::string::npos);
    text.replace(text.find("rit."), 4, "a tempo \xE9");
    // The old text is cut off at byte 34 and the new one added with its end. The new words have 9
    // characters instead of 4, so the record grows by 5 bytes and its new size goes to the save.
    record.resize(34);
    record.insert(record.end(), text.begin(), text.end());
    record.push_back(0);
    ASSERT_EQ(SX_SaveEData(kTextDefinition, key, record.data(), static_cast<int32_t>(record.size()), 0x09000000), 1);
    EXPECT_EQ(std::u16string(TextExpression(id).GetText().GetText()), expected);
}

TEST_F(ExpressionRecordsTest, AnAssignmentIsReadInTheLayoutOfEachVersion) {
    const int16_t id = AddTextExpression(u"p");
    TextExprDef definition;
    ASSERT_TRUE(definition.Load(id));
    // The older layouts have one horizontal offset word, and the definition's alignment decides
    // which offset fills it. With measure alignment it is horzMvpuOff, the 40 expected in word 1
    // below.
    definition.measAlign = 1;
    definition.Save(id);
    MeasureExpressionSpec spec;
    spec.measure = 2;
    spec.staff = 2;
    spec.definition = id;
    spec.horzMvpuOff = 40;
    spec.vertOff = -30;
    // This function reports success with 0, while the SX_ calls report it with 1.
    ASSERT_EQ(AssignMeasureExpression(spec), 0);
    // The key is the measure, then the index of the assignment within it.
    int16_t key[4] = {2, 0, 0, 0};
    int16_t words[12] = {};
    int32_t count = sizeof words;
    ASSERT_EQ(SX_LoadEData(kAssignment, key, words, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(words[0], id);
    EXPECT_EQ(words[2], 40);
    EXPECT_EQ(words[4], 2);

    // The fill lets the checks tell a word that was written from one that was left alone. It is
    // repeated before the next load, because otherwise word 4 would still hold the staff from this
    // one.
    std::fill(std::begin(words), std::end(words), int16_t{0x55});
    ASSERT_EQ(SX_LoadEData(kAssignment, key, words, &count, 0x0D800000), 1);
    EXPECT_EQ(count, 12) << "the six words of the older layouts";
    EXPECT_EQ(words[6], 0x55) << "nothing written past them";
    EXPECT_EQ(words[1], 40) << "the offset of a measure-aligned definition";
    EXPECT_EQ(words[2], -30);
    EXPECT_EQ(words[3], 0);
    EXPECT_EQ(words[4], 2) << "the staff";
    EXPECT_TRUE(static_cast<uint16_t>(words[5]) & 0x1000);

    std::fill(std::begin(words), std::end(words), int16_t{0x55});
    ASSERT_EQ(SX_LoadEData(kAssignment, key, words, &count, 0x0C000000), 1);
    // This layout packs the staff into word 5 along with flags, so it has to be masked out. Ten
    // bits hold numbers up to 1023. The layout read before it gives the staff a word of its own,
    // word 4.
    EXPECT_EQ(words[5] & 0x3FF, 2) << "the staff in the low ten bits";
    EXPECT_EQ(words[4], 0x55) << "word 4 is not written";

    // An older plug-in's assignment is appended with its staff; staff 0 is the score's first.
    key[0] = 3;
    // An index of -1 makes a save append instead of replacing an assignment.
    key[1] = -1;
    // Clearing the word sets the staff bits to 0. Word 4 still holds 0x55, and the appended
    // assignment gets staff 1, so that word plays no part in this layout.
    words[5] = 0;
    ASSERT_EQ(SX_SaveEData(kAssignment, key, words, count, 0x0C000000), 1);
    ScoreExpression appended;
    ASSERT_TRUE(appended.Load(3, 0));
    EXPECT_EQ(appended.dynumber, id);
    EXPECT_EQ(appended.staffAssign, 1);

    // The step starts from the one assignment in measure 2 and has to cross into measure 3, where
    // the save above put the last one. The next step finds nothing and returns 0.
    key[0] = 2;
    key[1] = 0;
    ASSERT_EQ(SX_NextEData(kAssignment, key, words, sizeof words, kPlugInHostVersion), 1);
    EXPECT_EQ(key[0], 3) << "the step goes to the next measure's assignment";
    EXPECT_EQ(SX_NextEData(kAssignment, key, words, sizeof words, kPlugInHostVersion), 0);
}

TEST_F(ExpressionRecordsTest, ACategoryIsSavedOnlyUnderItsOwnNumber) {
    // Two categories are made so that a save landing under the wrong number would change the other
    // one's name.
    for (int16_t n : {25, 26}) {
        MarkingCategory made;
        made.SetCategoryType(CategoryType::ExpressiveText);
        made.SetName(ScvUString(n == 25 ? u"Moods" : u"Colours"));
        ASSERT_EQ(made.Save(n), n);
    }
    int16_t key[4] = {25, 0, 0, 0};
    // In this record the number is at byte 0, the name starts at byte 2 and the type is at byte
    // 258. That leaves at most 256 bytes, or 128 units, for the name.
    std::vector<uint8_t> record(296, 0);
    int32_t count = static_cast<int32_t>(record.size());
    ASSERT_EQ(SX_LoadEData(kCategory, key, record.data(), &count, kPlugInHostVersion), 1);
    EXPECT_EQ(count, 296);
    int16_t number;
    // Numbers are copied out of the byte buffer instead of being read through a cast pointer,
    // which avoids alignment and aliasing trouble.
    std::memcpy(&number, record.data(), 2);
    EXPECT_EQ(number, 25);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record.data() + 2)), u"Moods");
    int16_t type;
    std::memcpy(&type, record.data() + 258, 2);
    EXPECT_EQ(type, CategoryType::ExpressiveText);

    // Ten bytes are the four letters and the end mark. The mark lands on the last letter of the
    // old name, so nothing of it is left to read.
    std::memcpy(record.data() + 2, u"Loud", 10);
    key[0] = 26;
    EXPECT_EQ(SX_SaveEData(kCategory, key, record.data(), count, kPlugInHostVersion), 0) << "word 0 names 25";
    EXPECT_EQ(std::u16string(MarkingCategory(26).GetName().GetText()), u"Colours");
    key[0] = 25;
    ASSERT_EQ(SX_SaveEData(kCategory, key, record.data(), count, kPlugInHostVersion), 1);
    EXPECT_EQ(std::u16string(MarkingCategory(25).GetName().GetText()), u"Loud");
    // Creating and deleting both return 0 here, although the same key and record have just been
    // saved with success.
    EXPECT_EQ(SX_CreateEData(kCategory, key, record.data(), count, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_DeleteEData(kCategory, key, kPlugInHostVersion), 0);

    // An older plug-in reads the 8-bit name in the 104-byte layout.
    std::vector<uint8_t> older(104, 0);
    count = 104;
    ASSERT_EQ(SX_LoadEData(kCategory, key, older.data(), &count, 0x10000000), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(older.data() + 2), "Loud");
}

TEST_F(ExpressionRecordsTest, AnEndingsSizeGrowsWithItsPasses) {
    // Word 10 holds the number of passes and the pass numbers follow it: 11 fixed words and 2
    // passes make 13 words, or 26 bytes. The older layout has 13 fixed words, with the count in
    // word 12, which gives 30.
    std::vector<int16_t> record(13, 0);
    record[10] = 2;
    record[11] = 1;
    record[12] = 2;
    int16_t key[4] = {3, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kEnding, key, record.data(), 26, kPlugInHostVersion), 1);
    EXPECT_EQ(RepeatEndingStart::LoadPassNumbers(3), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(SizeOf(kEnding, key, kPlugInHostVersion), 26);
    EXPECT_EQ(SizeOf(kEnding, key, 0x09000000), 30);
    std::vector<int16_t> older(15, 0x55);
    int32_t count = 30;
    ASSERT_EQ(SX_LoadEData(kEnding, key, older.data(), &count, 0x09000000), 1);
    EXPECT_EQ(older[12], 2);
    EXPECT_EQ(older[13], 1);
    EXPECT_EQ(older[14], 2);
    count = 28;
    EXPECT_EQ(SX_LoadEData(kEnding, key, older.data(), &count, 0x09000000), 0) << "no room for the second pass";
    EXPECT_EQ(SX_DeleteEData(kEnding, key, kPlugInHostVersion), 1);
    EXPECT_FALSE(RepeatEndingStart::Exists(3));
}

TEST_F(ExpressionRecordsTest, ABackwardRepeatsOlderFlagWordCarriesItsModes) {
    // Both first-mode bits: pass condition 1, jump mode 4 and no target.
    std::vector<int16_t> older(12, 0);
    // In the older layout word 1 is actuate and word 5 the flags. The first-mode bits 0x0800 and
    // 0x0400 make up 0x0C00, while 0x2000 is a separate bit that has to survive the conversion.
    older[1] = 7;
    older[5] = static_cast<int16_t>(0x0C00 | 0x2000);
    int16_t key[4] = {2, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kBackRepeat, key, older.data(), 24, 0x09000000), 1);
    RepeatBack stored(2);
    EXPECT_EQ(stored.actuate(), 7);
    EXPECT_EQ(stored.GetPassCondition(), 1);
    EXPECT_EQ(stored.GetMode(), 4);
    EXPECT_EQ(stored.target(), -1);
    EXPECT_TRUE(stored.Flags() & 0x2000);

    // The current layout starts at actuate: actuate, target, the bracket's end, the flag word.
    std::vector<int16_t> current(8, 0);
    int32_t count = 16;
    ASSERT_EQ(SX_LoadEData(kBackRepeat, key, current.data(), &count, kPlugInHostVersion), 1);
    EXPECT_EQ(current[0], 7);
    EXPECT_EQ(current[1], -1);
    EXPECT_EQ(static_cast<uint16_t>(current[4]), stored.Flags());
    // Measure 0 lies before the first one, so the step searches from the start and finds the
    // repeat in measure 2.
    key[0] = 0;
    ASSERT_EQ(SX_NextEData(kBackRepeat, key, current.data(), 16, kPlugInHostVersion), 1);
    EXPECT_EQ(key[0], 2);
}

TEST_F(ExpressionRecordsTest, ABackwardRepeatOfTheCurrentLayoutKeepsItsCountModeAndBracket) {
    constexpr uint16_t kWhileBelowPass = 0x0800;
    // Three passes while below the count, the bracket's ends at 10/20 and 30/40, staff list 2.
    const std::vector<int16_t> words = {3, 0, 10, 20, static_cast<int16_t>(kWhileBelowPass), 2, 30, 40};
    int16_t key[4] = {3, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kBackRepeat, key, words.data(), 16, kPlugInHostVersion), 1);
    RepeatBack stored(3);
    // The stored record has one word ahead of actuate that the current layout leaves out. The
    // eight words passed in therefore land one place further on, and this first word stays 0.
    EXPECT_EQ(stored.words[0], 0) << "the reserved word";
    EXPECT_EQ(stored.actuate(), 3);
    // The bit 0x0800 alone gives pass condition 2. In the older record of the test above, the same
    // bit together with 0x0400 gives condition 1.
    EXPECT_EQ(stored.GetPassCondition(), 2);
    EXPECT_EQ(stored.pos1(), 10);
    EXPECT_EQ(stored.line1(), 20);
    EXPECT_EQ(stored.staffList(), 2);
    EXPECT_EQ(stored.pos2(), 30);
    EXPECT_EQ(stored.line2(), 40);
    std::vector<int16_t> read(8, 0);
    int32_t count = 16;
    ASSERT_EQ(SX_LoadEData(kBackRepeat, key, read.data(), &count, kPlugInHostVersion), 1);
    // Comparing all eight words shows that the load undoes the create exactly, including the flag
    // word and the staff list.
    EXPECT_EQ(read, words);
}

TEST_F(ExpressionRecordsTest, TextRepeatsAreAppendedAndStepped) {
    std::vector<int16_t> words(7, 0);
    words[0] = 12;
    words[3] = 1;
    // The first number is the measure. The -1 in the second asks for the next free index, which
    // the create writes back.
    int16_t key[4] = {2, -1, 0, 0};
    ASSERT_EQ(SX_CreateEData(kTextRepeat, key, words.data(), 14, kPlugInHostVersion), 1);
    EXPECT_EQ(key[1], 0);
    // The first create replaced the -1 with 0, so it has to be set again before the second append.
    key[1] = -1;
    ASSERT_EQ(SX_CreateEData(kTextRepeat, key, words.data(), 14, kPlugInHostVersion), 1);
    EXPECT_EQ(key[1], 1);
    EXPECT_EQ(TextRepeatAssign::Count(2), 2);
    // No repeat stands at measure 0, so the first step lands on index 0 of measure 2, the second
    // on index 1, and the third finds nothing more.
    key[0] = 0;
    key[1] = 0;
    std::vector<int16_t> read(7, 0);
    ASSERT_EQ(SX_NextEData(kTextRepeat, key, read.data(), 14, kPlugInHostVersion), 1);
    EXPECT_EQ(key[0], 2);
    EXPECT_EQ(key[1], 0);
    EXPECT_EQ(read[0], 12);
    ASSERT_EQ(SX_NextEData(kTextRepeat, key, read.data(), 14, kPlugInHostVersion), 1);
    EXPECT_EQ(key[1], 1);
    EXPECT_EQ(SX_NextEData(kTextRepeat, key, read.data(), 14, kPlugInHostVersion), 0);
}

} // namespace
