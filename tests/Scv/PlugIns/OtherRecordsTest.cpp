// The record exchange of text blocks, page texts, bookmarks, channels, key attributes, smart shapes, tuplets,
// performance data and MIDI expressions in the layouts of each layout version.

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Creates, loads, saves, steps and deletes records of many kinds through the plug-in entry points,
// in newer and older layouts, and checks the outcome against the document's stores. Records are
// handled as byte vectors addressed by 16-bit words, so a test shows exactly which word crosses
// and which is dropped or zeroed. In a key this value asks the host to choose the number, which
// create then writes back into the same key word. Later calls rely on that updated key, so the
// calls within a test cannot be reordered freely.
constexpr int16_t kChoose = -1;
constexpr uint32_t kTextBlock = MakeRecordCode('S', 'O', 'T', 'X');
constexpr uint32_t kPageText = MakeCountedCode('O', 2, 'p', 'T');
constexpr uint32_t kBookmark = MakeRecordCode('S', 'O', 'B', 'K');
constexpr uint32_t kChannel = MakeRecordCode('o', 't', 'O', 'C');
constexpr uint32_t kKeyAttributes = MakeRecordCode('o', 't', 'K', 'A');
constexpr uint32_t kFlatOctaves = MakeRecordCode('d', 't', 'C', 'n');
constexpr uint32_t kShape = MakeRecordCode('o', 't', 'S', 'x');
constexpr uint32_t kTuplet = MakeCountedCode('E', 3, 'T', 'P');
constexpr uint32_t kPerformance = MakeRecordCode('e', 'd', 'a', 'c');
constexpr uint32_t kMidiExpression = MakeRecordCode('d', 't', 'M', 'E');

// SetUp stores two quarter notes and keeps their entry numbers. The tuplet and performance tests
// build their keys from those numbers.
class OtherRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        entries = StoreEntryRun({Note(QUARTER), Note(QUARTER)});
        StoreFrame(1, 1, 0, entries);
    }
    std::vector<int32_t> entries;
};

// The index counts 16-bit words, not bytes: word 12 is bytes 24 and 25. The copy avoids reading a
// byte buffer through a pointer of another type, and the caller must keep the index inside the
// vector.
int16_t WordAt(const std::vector<uint8_t>& bytes, int i) {
    int16_t value;
    std::memcpy(&value, bytes.data() + 2 * i, 2);
    return value;
}
void SetWordAt(std::vector<uint8_t>& bytes, int i, int16_t value) {
    std::memcpy(bytes.data() + 2 * i, &value, 2);
}
// Passes no buffer, so only the size is asked for. The call's result is dropped: if the load sets
// no count, the 0 returned fails the caller's comparison.
int32_t ReportedSize(uint32_t code, int16_t* key, uint32_t version) {
    int32_t count = 0;
    SX_LoadEData(code, key, nullptr, &count, version);
    return count;
}

TEST_F(OtherRecordsTest, ATextBlockCarriesItsTextTagFromTheNewerLayoutsOn) {
    // The newer layout is 13 words, with the width in word 1 and the text tag in the last word.
    std::vector<uint8_t> record(26, 0);
    SetWordAt(record, 1, 720);
    SetWordAt(record, 12, MakeOldTag('x', 'p'));
    // The host picks the block's number and writes it to key[0], which the rest of the test uses.
    int16_t key[4] = {kChoose, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kTextBlock, key, record.data(), 26, kPlugInHostVersion), 1);
    const int16_t id = key[0];
    ASSERT_GT(id, 0);
    TextBlockDef stored;
    ASSERT_TRUE(stored.Load(static_cast<uint16_t>(id)));
    EXPECT_EQ(stored.width, 720);
    // The two-character tag is translated when stored: 'x','p' arrives as 2006.
    EXPECT_EQ(stored.GetTextTag(), 2006);

    EXPECT_EQ(ReportedSize(kTextBlock, key, kPlugInHostVersion), 26);
    EXPECT_EQ(ReportedSize(kTextBlock, key, 0x08000000), 48);
    std::vector<uint8_t> older(48, 0xEE);
    int32_t count = 48;
    ASSERT_EQ(SX_LoadEData(kTextBlock, key, older.data(), &count, 0x08000000), 1);
    EXPECT_EQ(WordAt(older, 1), 720);
    // Bytes 24 to 47 must come back as zeros, not as the 0xEE filling. The place where the newer
    // layout has its tag thus tells an older plug-in nothing.
    EXPECT_EQ(std::vector<uint8_t>(older.begin() + 24, older.end()), std::vector<uint8_t>(24, 0));

    // An older plug-in's block is a block text; an unknown tag is refused.
    ASSERT_EQ(SX_SaveEData(kTextBlock, key, older.data(), 48, 0x08000000), 1);
    // Loaded again from the document: the save without a tag has turned the stored 2006 into 2004.
    ASSERT_TRUE(stored.Load(static_cast<uint16_t>(id)));
    EXPECT_EQ(stored.GetTextTag(), 2004);
    SetWordAt(record, 12, MakeOldTag('z', 'z'));
    EXPECT_EQ(SX_SaveEData(kTextBlock, key, record.data(), 26, kPlugInHostVersion), 0);
    // A refused save must leave the stored block alone, so it is read again after the failure.
    ASSERT_TRUE(stored.Load(static_cast<uint16_t>(id)));
    EXPECT_EQ(stored.GetTextTag(), 2004);
    EXPECT_EQ(SX_SaveEData(kTextBlock, key, record.data(), 25, kPlugInHostVersion), 0) << "too short a buffer";
}

TEST_F(OtherRecordsTest, APageTextsRightPagePositionIsItsOwnOnlyWithItsFlag) {
    // The words used here are 0, then the first position in 1 and 2, the flags in 5 and the right
    // page's position in 6 and 7.
    std::vector<uint8_t> record(24, 0);
    SetWordAt(record, 0, 3);
    SetWordAt(record, 1, 100);
    SetWordAt(record, 2, -200);
    SetWordAt(record, 6, 7);
    // For page texts key[0] is given and the choice is asked for in key[1], which comes back as 0
    // for the first text.
    int16_t key[4] = {1, kChoose, 0, 0};
    ASSERT_EQ(SX_CreateEData(kPageText, key, record.data(), 24, kPlugInHostVersion), 1);
    EXPECT_EQ(key[1], 0);
    std::vector<uint8_t> loaded(24, 0xEE);
    int32_t count = 24;
    ASSERT_EQ(SX_LoadEData(kPageText, key, loaded.data(), &count, kPlugInHostVersion), 1);
    EXPECT_EQ(WordAt(loaded, 0), 3);
    // Word 6 was sent as 7, yet 100 comes back: without the flag the load gives words 1 and 2
    // again as the right page's position.
    EXPECT_EQ(WordAt(loaded, 6), 100) << "without the flag the right page shows the first position";
    EXPECT_EQ(WordAt(loaded, 7), -200);

    // With the flag set, the same record returns its own words 6 and 7, which are 7 and 0.
    SetWordAt(record, 5, static_cast<int16_t>(PageTextFlag::RightPagePosition));
    ASSERT_EQ(SX_SaveEData(kPageText, key, record.data(), 24, kPlugInHostVersion), 1);
    ASSERT_EQ(SX_LoadEData(kPageText, key, loaded.data(), &count, kPlugInHostVersion), 1);
    EXPECT_EQ(WordAt(loaded, 6), 7);
    EXPECT_EQ(WordAt(loaded, 7), 0);

    // Names an existing text, which create refuses. The delete after it uses the same key and
    // succeeds.
    key[1] = 0;
    EXPECT_EQ(SX_CreateEData(kPageText, key, record.data(), 24, kPlugInHostVersion), 0) << "create needs k1 -1";
    EXPECT_EQ(SX_DeleteEData(kPageText, key, kPlugInHostVersion), 1);
    EXPECT_FALSE(PageTextAssignExists(1, 0));
}

TEST_F(OtherRecordsTest, BookmarksCrossInTheFormOfTheCallersVersionAndStepOverTheStoredNumbers) {
    // A new plug-in's 24 bytes: kind 1 (a measure), zoom 150, measure 3.
    std::vector<uint8_t> record(kBookmarkPluginBytes, 0);
    SetWordAt(record, 0, 1);
    SetWordAt(record, 1, 150);
    SetWordAt(record, 6, 3);
    int16_t key[4] = {kChoose, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kBookmark, key, record.data(), kBookmarkPluginBytes, kPlugInHostVersion), 1);
    // Key words are signed, so 0x8000 is held as -32768. The cast brings back the bookmark number,
    // and comparing the key word itself as a number would go wrong.
    const auto first = static_cast<uint16_t>(key[0]);
    EXPECT_EQ(first, 0x8000) << "the program's bookmark numbers start at 0x8000";
    BookmarkRecord stored;
    ASSERT_TRUE(LoadBookmark(first, stored));
    EXPECT_EQ(stored.zoom, 150);
    EXPECT_EQ(stored.position, 3);

    // An older plug-in's 72 bytes: the name first, then the fields.
    std::vector<uint8_t> older(kOldBookmarkPluginBytes, 0);
    // Five bytes take the terminating zero along with the four letters.
    std::memcpy(older.data(), "Coda", 5);
    // The name fills the first 48 bytes, so the fields start at word 24. The position, word 6 in
    // the newer form, is therefore word 30 here: 24 + 6.
    SetWordAt(older, 24, 1);
    SetWordAt(older, 30, 9);
    // The first create left its own number in the key, so the request to choose is put back before
    // the second one.
    key[0] = kChoose;
    ASSERT_EQ(SX_CreateEData(kBookmark, key, older.data(), kOldBookmarkPluginBytes, 0x10000000), 1);
    const auto second = static_cast<uint16_t>(key[0]);
    EXPECT_EQ(second, 0x8001);
    std::vector<uint8_t> back(kOldBookmarkPluginBytes, 0xEE);
    int32_t count = kOldBookmarkPluginBytes;
    ASSERT_EQ(SX_LoadEData(kBookmark, key, back.data(), &count, 0x10000000), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(back.data()), "Coda");
    EXPECT_EQ(WordAt(back, 30), 9);
    EXPECT_EQ(count, kOldBookmarkPluginBytes) << "the count is never written";

    // A count of another size is refused; without a buffer the load answers whether the bookmark exists.
    count = 30;
    EXPECT_EQ(SX_LoadEData(kBookmark, key, back.data(), &count, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_SaveEData(kBookmark, key, record.data(), 30, kPlugInHostVersion), 0);
    // The count still holds the refused 30, but without a buffer it does not matter.
    EXPECT_EQ(SX_LoadEData(kBookmark, key, nullptr, &count, kPlugInHostVersion), 1);

    // The steps go over the stored numbers in order, with the record loaded.
    int16_t step[4] = {static_cast<int16_t>(first), 0, 0, 0};
    std::vector<uint8_t> next(kBookmarkPluginBytes, 0);
    ASSERT_EQ(SX_NextEData(kBookmark, step, next.data(), kBookmarkPluginBytes, kPlugInHostVersion), 1);
    EXPECT_EQ(static_cast<uint16_t>(step[0]), second);
    // This bookmark was written in the older form and is read here in the newer one, so its
    // position 9 moves from word 30 to word 6.
    EXPECT_EQ(WordAt(next, 6), 9);
    // There is no bookmark after the second. The failed step must leave a usable key, because the
    // step back below starts from it.
    EXPECT_EQ(SX_NextEData(kBookmark, step, next.data(), kBookmarkPluginBytes, kPlugInHostVersion), 0);
    ASSERT_EQ(SX_PreviousEData(kBookmark, step, next.data(), kBookmarkPluginBytes, kPlugInHostVersion), 1);
    EXPECT_EQ(static_cast<uint16_t>(step[0]), first);

    // Delete answers whether the bookmark was there.
    EXPECT_EQ(SX_DeleteEData(kBookmark, key, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_DeleteEData(kBookmark, key, kPlugInHostVersion), 0);
    EXPECT_FALSE(LoadBookmark(second, stored));
}

TEST_F(OtherRecordsTest, AChannelShowsTwelveBytesAndOlderPluginsWriteItsFirstWordOnly) {
    // Twelve words make two stored incidents of six words each. A plug-in sees 12 bytes, which is
    // one incident.
    int16_t stored[12] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(SaveOtherIncis(OtherTag::Channel, 4, 0, 2, stored));
    int16_t key[4] = {4, 0, 0, 0};
    EXPECT_EQ(ReportedSize(kChannel, key, kPlugInHostVersion), 12);
    std::vector<uint8_t> record(12, 0xEE);
    int32_t count = 12;
    ASSERT_EQ(SX_LoadEData(kChannel, key, record.data(), &count, kPlugInHostVersion), 1);
    // Only the first four words are shown. Words 4 and 5 come back as 0 although 9 and 10 are
    // stored there.
    EXPECT_EQ((std::vector<int16_t>{WordAt(record, 0), WordAt(record, 3), WordAt(record, 4), WordAt(record, 5)}),
              (std::vector<int16_t>{5, 8, 0, 0}));

    // The two top bits are set in each word to show what each version does with them: word 0
    // becomes 0xC000 | 20, which is 0xC014.
    for (int i = 0; i < 4; ++i)
        SetWordAt(record, i, static_cast<int16_t>(0xC000 | (20 + i)));
    ASSERT_EQ(SX_SaveEData(kChannel, key, record.data(), 12, 0x0A000000), 1);
    int16_t after[12] = {};
    ASSERT_EQ(LoadOtherIncis(OtherTag::Channel, 4, 0, 2, after), 2);
    // The older save changes word 0 alone and drops its two top bits, so 0xC014 is stored as 20.
    // The words from 6 on stay as they were.
    EXPECT_EQ((std::vector<int16_t>(after, after + 5)), (std::vector<int16_t>{20, 6, 7, 8, 9}));
    // From this version on, words 0 to 2 are stored as given, top bits included. Word 3 still
    // keeps its stored 8, although the caller sent another value.
    ASSERT_EQ(SX_SaveEData(kChannel, key, record.data(), 12, 0x0B000000), 1);
    ASSERT_EQ(LoadOtherIncis(OtherTag::Channel, 4, 0, 2, after), 2);
    EXPECT_EQ((std::vector<int16_t>(after, after + 4)),
              (std::vector<int16_t>{WordAt(record, 0), WordAt(record, 1), WordAt(record, 2), 8}));
    EXPECT_EQ(after[11], 16) << "the stored words past the caller's are kept";

    key[0] = kChoose;
    ASSERT_EQ(SX_CreateEData(kChannel, key, record.data(), 12, kPlugInHostVersion), 1);
    EXPECT_GT(key[0], 0);
    EXPECT_NE(key[0], 4);
    // A made channel record is a route (it has its empty name), and a deleted one is none.
    std::u16string name = u"unread";
    // Routes are counted from 0 and channel records from 1, hence the - 1.
    EXPECT_TRUE(LoadRouteName(key[0] - 1, name));
    EXPECT_EQ(name, u"");
    EXPECT_EQ(SX_DeleteEData(kChannel, key, kPlugInHostVersion), 1);
    EXPECT_FALSE(OtherInciExists(OtherTag::Channel, static_cast<uint16_t>(key[0]), 0));
    EXPECT_FALSE(RouteExists(key[0] - 1));
}

TEST_F(OtherRecordsTest, OlderPluginsLeaveTheKeyAttributesOctaveFlagToTheTables) {
    constexpr uint16_t kFormat = 0x4001;
    // The record is made from default attributes, in which the octave flag is clear. Any flag seen
    // later was set by the host and not by the caller.
    KeySigAttrib attributes;
    std::vector<uint8_t> record(12, 0);
    std::memcpy(record.data(), &attributes, 12);
    int16_t key[4] = {static_cast<int16_t>(kFormat), 0, 0, 0};
    ASSERT_EQ(SX_SaveEData(kKeyAttributes, key, record.data(), 12, kPlugInHostVersion), 1);

    // A table saved by an older plug-in sets the flag; deleting it clears the flag again.
    std::vector<uint8_t> table(10, 1);
    // The third key word asks for the table's number and comes back as 0. The delete and the later
    // create reuse this key.
    int16_t tableKey[4] = {static_cast<int16_t>(kFormat), 3, kChoose, 0};
    ASSERT_EQ(SX_CreateEData(kFlatOctaves, tableKey, table.data(), 10, 0x0A000000), 1);
    EXPECT_EQ(tableKey[2], 0);
    EXPECT_EQ(LoadKeySigAttrib(kFormat).flags & KeySigAttrib::kClefOctaveTables, KeySigAttrib::kClefOctaveTables);
    ASSERT_EQ(SX_DeleteEData(kFlatOctaves, tableKey, 0x0A000000), 1);
    // That was the only table, so its deletion by an older plug-in has to clear the flag too.
    EXPECT_EQ(LoadKeySigAttrib(kFormat).flags & KeySigAttrib::kClefOctaveTables, 0);

    // An older attribute save takes the flag from the tables whatever the caller says; a newer one as given.
    ASSERT_EQ(SX_CreateEData(kFlatOctaves, tableKey, table.data(), 10, kPlugInHostVersion), 1);
    // A newer plug-in is expected to manage the flag itself, so creating a table in its version
    // does not set it.
    EXPECT_EQ(LoadKeySigAttrib(kFormat).flags & KeySigAttrib::kClefOctaveTables, 0);
    // The record says the flag is clear, but a table exists, so the older save stores it as set.
    // The newer save of the same bytes then clears it.
    ASSERT_EQ(SX_SaveEData(kKeyAttributes, key, record.data(), 12, 0x0A000000), 1);
    EXPECT_EQ(LoadKeySigAttrib(kFormat).flags & KeySigAttrib::kClefOctaveTables, KeySigAttrib::kClefOctaveTables);
    ASSERT_EQ(SX_SaveEData(kKeyAttributes, key, record.data(), 12, kPlugInHostVersion), 1);
    EXPECT_EQ(LoadKeySigAttrib(kFormat).flags & KeySigAttrib::kClefOctaveTables, 0);

    key[1] = 1;
    EXPECT_EQ(SX_SaveEData(kKeyAttributes, key, record.data(), 12, kPlugInHostVersion), 0) << "k1 must be 0";
    key[1] = 0;
    // The host does not choose a number for key attributes, so a create with -1 is refused even
    // with k1 at 0.
    key[0] = kChoose;
    EXPECT_EQ(SX_CreateEData(kKeyAttributes, key, record.data(), 12, kPlugInHostVersion), 0);
}

TEST_F(OtherRecordsTest, ASmartShapesLyricEndsCrossAsTwoCharacterTags) {
    SmartShape shape;
    shape.shapeType = 1;
    shape.startLyricTag = DetailTag::VerseLyricAssign;
    shape.endLyricTag = 0;
    // Saved straight to the document under number 5, past the plug-in interface. The create below
    // is then given the next number, 6.
    ASSERT_TRUE(shape.Save(5));
    int16_t key[4] = {5, 0, 0, 0};
    EXPECT_EQ(ReportedSize(kShape, key, kPlugInHostVersion), 92);
    std::vector<uint8_t> record(92, 0xEE);
    int32_t count = 92;
    ASSERT_EQ(SX_LoadEData(kShape, key, record.data(), &count, kPlugInHostVersion), 1);
    // The lyric tags are the last two of the record's 46 words. They cross in the old
    // two-character form, and 0 stays 0 for an end without a lyric.
    EXPECT_EQ(WordAt(record, 44), NewDetailTagToOld(DetailTag::VerseLyricAssign));
    EXPECT_EQ(WordAt(record, 45), 0);

    key[0] = kChoose;
    ASSERT_EQ(SX_CreateEData(kShape, key, record.data(), 92, kPlugInHostVersion), 1);
    EXPECT_EQ(key[0], 6);
    SmartShape copy;
    ASSERT_TRUE(copy.Load(6));
    // The create turned the old tag back into the document's own, so the round trip loses nothing.
    EXPECT_EQ(copy.startLyricTag, DetailTag::VerseLyricAssign);
    EXPECT_EQ(copy.shapeType, 1);

    key[1] = 1;
    EXPECT_EQ(SX_LoadEData(kShape, key, record.data(), &count, kPlugInHostVersion), 0) << "k1 must be 0";
    // Key 0 lies before the first shape, so the walk starts from there and stops when next returns
    // 0.
    key[0] = 0;
    key[1] = 0;
    std::vector<int16_t> visited;
    // Without a buffer the step moves only the key, which is enough to list the numbers.
    while (SX_NextEData(kShape, key, nullptr, 0, kPlugInHostVersion))
        visited.push_back(key[0]);
    EXPECT_EQ(visited, (std::vector<int16_t>{5, 6}));
    key[0] = 5;
    EXPECT_EQ(SX_DeleteEData(kShape, key, kPlugInHostVersion), 1);
    EXPECT_FALSE(SmartShape().Load(5));
}

TEST_F(OtherRecordsTest, ATupletsFourthWordIsNotAnOlderPluginsOwn) {
    // The key is built as bytes because its first four hold a 32-bit entry number that spans two
    // key words. The 16-bit index follows at byte 4.
    uint8_t key[8] = {};
    std::memcpy(key, &entries[0], 4);
    // Captures the key by reference, so each call reads the index as the latest create left it.
    auto index = [&key] {
        int16_t value;
        std::memcpy(&value, key + 4, 2);
        return value;
    };
    std::vector<uint8_t> record(30, 0xEE);
    int32_t count = 30;
    // The load fails because the entry has no tuplet yet, but it still overwrites the 0xEE filling
    // with default values.
    EXPECT_EQ(SX_LoadEData(kTuplet, key, record.data(), &count, kPlugInHostVersion), 0);
    EXPECT_EQ(std::memcmp(record.data(), &static_cast<const TupletDef&>(TupletDef()), 30), 0)
        << "a missing tuplet fills the defaults";

    TupletDef tuplet;
    tuplet.tupNum = 3;
    tuplet.tupSymDur = 512;
    tuplet.refNum = 2;
    tuplet.refDur = 512;
    tuplet.tuplFlag = TupletDef::kHidden;
    std::memcpy(record.data(), &tuplet, 30);
    // This version is below the one from which the flags cross. The hidden flag in the record is
    // dropped and 0 is stored.
    ASSERT_EQ(SX_CreateEData(kTuplet, reinterpret_cast<int16_t*>(key), record.data(), 30, 0x09000000), 1);
    EXPECT_EQ(index(), 0);
    TupletDef stored;
    ASSERT_TRUE(stored.Load(entries[0], 0));
    EXPECT_EQ(stored.tupNum, 3);
    EXPECT_EQ(stored.tuplFlag, 0) << "an older plug-in writes no flags";

    // The flag is set directly in the document, so the two loads below differ only in the version
    // passed.
    stored.tuplFlag = TupletDef::kHidden;
    ASSERT_TRUE(stored.Save(entries[0], 0));
    // The older version sees 0 in word 4 although the flag is stored. The next version tried,
    // 0x0A000000, sees the flag itself.
    ASSERT_EQ(SX_LoadEData(kTuplet, reinterpret_cast<int16_t*>(key), record.data(), &count, 0x09000000), 1);
    EXPECT_EQ(WordAt(record, 4), 0);
    ASSERT_EQ(SX_LoadEData(kTuplet, reinterpret_cast<int16_t*>(key), record.data(), &count, 0x0A000000), 1);
    EXPECT_EQ(WordAt(record, 4), static_cast<int16_t>(TupletDef::kHidden));

    // Entry number 0 names no entry, so a tuplet cannot be created on it.
    int32_t none = 0;
    std::memcpy(key, &none, 4);
    EXPECT_EQ(SX_CreateEData(kTuplet, reinterpret_cast<int16_t*>(key), record.data(), 30, kPlugInHostVersion), 0);
}

TEST_F(OtherRecordsTest, PerformanceDataIsAppendedWithTheTopBitOfTheIncident) {
    uint8_t key[8] = {};
    std::memcpy(key, &entries[1], 4);
    // The cast is needed because 0x8000 does not fit a signed 16-bit word as a positive value.
    // Only its bit pattern matters to the host.
    const int16_t append = static_cast<int16_t>(0x8000);
    std::memcpy(key + 4, &append, 2);
    int16_t words[5] = {1, 2, 3, 4, 5};
    // Points into the same bytes as key, so the copies into key below change what the next call
    // receives.
    auto* k = reinterpret_cast<int16_t*>(key);
    ASSERT_EQ(SX_CreateEData(kPerformance, k, words, 10, kPlugInHostVersion), 1);
    // The first create replaced the append request with the incident it used, so the request is
    // written again before the second one.
    std::memcpy(key + 4, &append, 2);
    words[4] = 6;
    ASSERT_EQ(SX_CreateEData(kPerformance, k, words, 10, kPlugInHostVersion), 1);
    int16_t inci;
    std::memcpy(&inci, key + 4, 2);
    EXPECT_EQ(inci, 1);
    int16_t loaded[5] = {};
    int32_t count = 10;
    // The key now names incident 1, the one just appended, and its last word is 6 rather than 5.
    ASSERT_EQ(SX_LoadEData(kPerformance, k, loaded, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(loaded[4], 6);

    // The step walks the entry's incidents and then leaves it.
    std::memset(key, 0, sizeof key);
    std::vector<std::pair<int32_t, int16_t>> visited;
    while (SX_NextEData(kPerformance, k, nullptr, 0, kPlugInHostVersion)) {
        int32_t number;
        std::memcpy(&number, key, 4);
        std::memcpy(&inci, key + 4, 2);
        visited.emplace_back(number, inci);
    }
    // Only the second note has performance data, so both stops carry its number, first with
    // incident 0 and then with 1.
    EXPECT_EQ(visited, (std::vector<std::pair<int32_t, int16_t>>{{entries[1], 0}, {entries[1], 1}}));
}

TEST_F(OtherRecordsTest, MidiExpressionsAreKeptInTimeOrder) {
    // The fields take 10 bytes, and the struct is padded to 12 because of its 32-bit time. Only
    // the first 10 bytes are copied to or from a record.
    struct Event {
        int32_t time;
        uint8_t status, data1;
        int16_t word3, word4;
    };
    static_assert(sizeof(Event) == 12);
    // The value goes into word4, where it marks which create an event came from. The checks at the
    // end use it to tell a replaced event from a kept one.
    auto create = [](int32_t time, uint8_t status, int16_t controller, int16_t value, int16_t inci) {
        int16_t key[4] = {1, 2, inci, 0};
        uint8_t bytes[10];
        Event event{time, status, 0, controller, value};
        std::memcpy(bytes, &event, 10);
        return SX_CreateEData(kMidiExpression, key, bytes, 10, kPlugInHostVersion);
    };
    ASSERT_EQ(create(100, 0xB0, 7, 1, -1), 1);
    ASSERT_EQ(create(300, 0xB0, 7, 2, -1), 1);
    // Asked for at incident 0, yet it lands between 100 and 300: the time decides the place, not
    // the incident given.
    ASSERT_EQ(create(200, 0xB0, 7, 3, 0), 1) << "placed between";
    // Time, status and controller all match the second event, so its value 2 becomes 4 and the
    // number of events stays at three.
    ASSERT_EQ(create(300, 0xB0, 7, 4, 0), 1) << "the same event replaced";
    ASSERT_EQ(create(300, 0xB0, 10, 5, 0), 1) << "another controller at the same time is its own";
    std::vector<std::pair<int32_t, int16_t>> events;
    // The count is read from the document, so an event added where one should have been replaced
    // would show up in the list.
    for (int16_t inci = 0; inci < CountDetailIncis(DetailTag::MidiExpression, 1, 2); ++inci) {
        uint8_t bytes[10];
        ASSERT_TRUE(LoadDetailInci(DetailTag::MidiExpression, 1, 2, inci, bytes));
        Event event{};
        std::memcpy(&event, bytes, 10);
        events.emplace_back(event.time, event.word4);
    }
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, int16_t>>{{100, 1}, {200, 3}, {300, 4}, {300, 5}}));
    // Here the first key word cannot be left to the host, and a create with -1 in it is refused.
    int16_t key[4] = {kChoose, 2, 0, 0};
    uint8_t bytes[10] = {};
    EXPECT_EQ(SX_CreateEData(kMidiExpression, key, bytes, 10, kPlugInHostVersion), 0);
}

} // namespace
