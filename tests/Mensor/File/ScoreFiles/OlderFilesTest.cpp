// Score files of older layouts: the 16-byte record chunks in each container and the block format open into the
// document that the same records make in the current layout, in either byte order; the upgrade driver runs its
// steps by data version and refuses the betas it cannot convert; damaged older files are refused whole, but a
// section cut short keeps what came before the cut.

#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/OlderBlockFile.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeEntryDetails.h"
#include "Mensor/File/Upgrade/UpgradeFontRecords.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeShapeRecords.h"
#include "Mensor/File/Upgrade/UpgradeStaffRecords.h"
#include "Mensor/File/Upgrade/UpgradeTimeSigs.h"
#include "Mensor/File/Upgrade/UpgradeToolRecords.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "OlderFilesFixture.h"
#include "Platform/Win32/UiService.h"
#include "support/CleanState.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/RecordingUiService.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

using namespace OlderFilesFixture;

// A layout after every option step the driver takes itself: only the records themselves change form.
constexpr Versions kPlainLayout = {0x1100021A, 0x1100021A, 0x1100021A};

TEST_F(OlderFilesTest, EveryContainerAndByteOrderOpensIntoTheSameDocument) {
    const std::string expected = Expected([](ScoreRecords& r) {
        r.Other(OtherTag::BeatChart, 7, 0, {1, 2, 3, 4, 5, 6})
            .Other(OtherTag::BeatChart, 7, 1, {7, 8, 9, 10, 11, 12})
            .Other(OtherTag::BeatChart, 7, 2, {-1, -2, -3, -4, -5, -6})
            .Other(OtherTag::BeatChart, 9, 0, {0x1234, 0, 0, 0, 0, 0x7FFF})
            .Detail(DetailTag::BeamStartList, 1, 2, 0, {1, 2, 3, 4, 5})
            .Detail(DetailTag::BeamStartList, 1, 2, 1, {6, 7, 8, 9, 10})
            .Detail(DetailTag::ChorusBaseline, 3, 4, 0, {11, 12, 5, 14, 15})
            .Text(TextTag::Block, 1, "Hello");
    });
    for (bool big : {false, true}) {
        const Bytes others = OtherRecord(OtherTag::BeatChart, 7, {1, 2, 3, 4, 5, 6}, big) +
                             OtherRecord(OtherTag::BeatChart, 7, {7, 8, 9, 10, 11, 12}, big, 1) +
                             OtherRecord(OtherTag::BeatChart, 7, {-1, -2, -3, -4, -5, -6}, big, 2) +
                             OtherRecord(OtherTag::BeatChart, 9, {0x1234, 0, 0, 0, 0, 0x7FFF}, big);
        // A tag word with its top bit names a baseline and carries word 2; 0xB005 stands for nothing.
        const Bytes details = DetailRecord(DetailTag::BeamStartList, 1, 2, {1, 2, 3, 4, 5}, big) +
                              DetailRecord(DetailTag::BeamStartList, 1, 2, {6, 7, 8, 9, 10}, big, 1) +
                              RawDetailRecord(0x9005, 3, 4, {11, 12, 13, 14, 15}, big) +
                              RawDetailRecord(0xB005, 3, 4, {1, 1, 1, 1, 1}, big);
        for (Container container : {Container::Plain, Container::Zlib, Container::Imploded}) {
            const int c = static_cast<int>(container);
            ASSERT_EQ(Open(OlderScoreFile(kPlainLayout, container, others, details, "^block(1)Hello^end", big)), 0)
                << c << big;
            EXPECT_EQ(Difference(ScoreRecords::Dump(), expected), "")
                << "container " << c << (big ? " big-endian" : "");
            EXPECT_FALSE(IsConvertingDocument());
            EXPECT_EQ(GetDataVersion(), kCurrentLayoutVersion);
            // Saved in the current layout, it reopens equal.
            EXPECT_EQ(Difference(SavedAndReopened(), expected), "") << c << big;
        }
    }
}

// While the plain records of an older file are read, the status bar tells it and shows how much has been read, one
// step each 32 records; what it showed before comes back after.
TEST_F(OlderFilesTest, ReadingThePlainRecordsOfAnOlderFileShowsItsProgress) {
    Bytes others;
    for (int16_t i = 0; i < 100; ++i)
        others += OtherRecord(OtherTag::BeatChart, 7, {i, 2, 3, 4, 5, 6}, false, i);
    auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService());
    ASSERT_NE(ui, nullptr);
    UiService::StatusBarState before;
    before.text = u"Ready";
    ui->SetStatusBar(before);
    ui->statusBars.clear();
    ASSERT_EQ(Open(OlderScoreFile(kPlainLayout, Container::Plain, others, "")), 0);
    std::vector<int32_t> steps;
    int32_t range = 0;
    for (const UiService::StatusBarState& status : ui->statusBars)
        if (status.text == CachedStringResource(LibraryString::ReadingOlderRecordsStatus)) {
            steps.push_back(status.progressPosition);
            range = status.progressRange;
        }
    ASSERT_GE(steps.size(), 5u) << "the start and a step each 32 records; an empty chunk shows nothing";
    EXPECT_EQ(range, 100 * 16);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), range) << "all of it read";
    EXPECT_EQ(GetUiService().GetStatusBar().text, u"Ready");
    EXPECT_EQ(CountOtherIncis(OtherTag::BeatChart, 7), 100);
}

TEST_F(OlderFilesTest, TheBlockFormatOpensWithItsEntriesAndStopsAtTheEndRecords) {
    const std::string expected = ExpectedOver(BlockFile("", "", ""), [](ScoreRecords& r) {
        // The beat chart of the oldest layouts gains its header incident.
        r.Other(OtherTag::BeatChart, 7, 0, {1, 2, 5, 0, 0, 0})
            .Other(OtherTag::BeatChart, 7, 1, {0, 0, 3, 4, 0, 6})
            .Detail(DetailTag::BeamStartList, 1, 2, 0, {1, 2, 3, 4, 5})
            .Text(TextTag::Block, 1, "Old");
        // The entry of the older records: previous 0, next 0, header words 3 and 4, flags with the valid bit, one
        // note of two slots (the second slot is not in use).
        ENTRYREC entry{};
        entry.number = 1;
        entry.wordA = 3;
        entry.wordB = 4;
        entry.flags = 0x80000000u;
        entry.count = 1;
        entry.notes[0] = ENTRYNOTE{{0x0010, 0, 0x8001}};
        r.ok = SaveEntry(entry) && r.ok;
    });
    for (bool big : {false, true}) {
        const Bytes others = OtherRecord(OtherTag::BeatChart, 7, {1, 2, 3, 4, 5, 6}, big) + OtherEndRecord() +
                             OtherRecord(OtherTag::BeatChart, 8, {9, 9, 9, 9, 9, 9}, big);
        const Bytes details = DetailRecord(DetailTag::BeamStartList, 1, 2, {1, 2, 3, 4, 5}, big) + DetailEndRecord() +
                              DetailRecord(DetailTag::BeamStartList, 5, 5, {1, 1, 1, 1, 1}, big);
        // Record 0 heads the chain of free records; record 1 is an entry with its two note slots.
        const Bytes entries =
            OlderEntry({0, 0, 0, 0}, 0, 0, {0, 0, 0}, big) +
            OlderEntry({0, 0, 0, 0}, 3, 4, {static_cast<int32_t>(0x80000000u), static_cast<int32_t>(0x80010010u), 0},
                       big);
        ASSERT_EQ(Open(BlockFile(others, details, entries, "^block(1)Old^end", "", 0, big)), 0) << big;
        EXPECT_EQ(Difference(ScoreRecords::Dump(), expected), "") << big;
    }
}

TEST_F(OlderFilesTest, ABlockFileWithoutOthersTakesItsByteOrderFromTheDetailsHead) {
    const std::string expected = ExpectedOver(BlockFile("", "", ""), [](ScoreRecords& r) {
        r.Detail(DetailTag::BeamStartList, 1, 2, 0, {1, 2, 3, 4, 5});
    });
    ASSERT_EQ(
        Open(BlockFile("", DetailRecord(DetailTag::BeamStartList, 1, 2, {1, 2, 3, 4, 5}, true), "", "", "", 0, true)),
        0);
    EXPECT_EQ(Difference(ScoreRecords::Dump(), expected), "");
}

// A file of the 2007 betas 35-38 (release word, bit 15 not looked at) is refused and changes nothing.
TEST_F(OlderFilesTest, TheRefusedBetasAreRefusedWithTheirMessage) {
    ASSERT_TRUE(ScoreRecords().Other(OtherTag::BeatChart, 1, 0, {1, 1, 1, 1, 1, 1}).ok);
    const std::string before = ScoreRecords::Dump();
    const Bytes records = OtherRecord(OtherTag::BeatChart, 2, {2, 2, 2, 2, 2, 2});
    const struct {
        uint32_t release;
        bool refused;
    } cases[] = {{0x0C000222, false}, {0x0C000223, true}, {0x0C000226, true}, {0x0C008223, true}, {0x0C000227, false}};
    for (const auto& c : cases) {
        ui->Clear();
        const int16_t slots = static_cast<int16_t>(CountDocumentSlots(true));
        const Versions versions{0x0C000220, 0x0C000220, c.release};
        const int status = Open(OlderScoreFile(versions, Container::Zlib, records, "", ""));
        EXPECT_EQ(status, c.refused ? MensorError::NewerVersion : 0) << std::hex << c.release;
        EXPECT_FALSE(IsConvertingDocument());
        if (c.refused) {
            EXPECT_EQ(CountDocumentSlots(true), slots);
            EXPECT_EQ(GetCurrentDocumentNumber(), document);
            EXPECT_EQ(ScoreRecords::Dump(), before);
            ASSERT_FALSE(ui->messages.empty());
            EXPECT_NE(ui->messages.front().text.find(u"2k7.b35 through 2k7.b38"), std::u16string::npos);
        } else {
            SetCurrentDocument(document);
        }
    }
    // A file newer than the program is refused as before.
    EXPECT_EQ(Open(OlderScoreFile({0x11000293, 0x11000293, 0x11000293}, Container::Zlib, records, "", "")),
              MensorError::NewerVersion);
}

TEST_F(OlderFilesTest, DamagedOlderFilesAreRefusedWholeWithTheirAlert) {
    ASSERT_TRUE(ScoreRecords().Other(OtherTag::BeatChart, 1, 0, {1, 1, 1, 1, 1, 1}).ok);
    const std::string before = ScoreRecords::Dump();
    const Bytes record = OtherRecord(OtherTag::BeatChart, 2, {2, 2, 2, 2, 2, 2});
    const Bytes detail = DetailRecord(DetailTag::BeamStartList, 1, 1, {1, 2, 3, 4, 5});
    auto withOthers = [&](uint16_t id, const Bytes& payload) {
        return ChunkFile(
            kPlainLayout,
            {{id, payload}, {ChunkId::DetailsPlain16, detail}, {ChunkId::EntriesPlain, ""}, {ChunkId::TextsPlain, ""}});
    };
    Bytes badCrc = SectionPayload(Container::Zlib, record + record);
    badCrc[0] ^= 1;
    const Bytes block = BlockFile(record, detail, "", "^block(1)Old^end");
    Bytes tooManyBlocks = block;
    tooManyBlocks[512] = 5;
    // The file ends with the first text's length, its 16 bytes and the second text's length.
    const size_t textLength = block.size() - 24;
    Bytes textTooLong = block;
    textTooLong[textLength + 1] = 0x70;
    Bytes negativeText = block;
    negativeText[textLength + 3] = static_cast<char>(0x80);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"zlib records with a wrong CRC", withOthers(ChunkId::OthersZlib16, badCrc)},
        {"an empty zlib section", withOthers(ChunkId::OthersZlib16, "")},
        {"more blocks than the file holds", tooManyBlocks},
        {"a text longer than the file", textTooLong},
        {"a negative text length", negativeText},
    };
    for (const auto& c : cases) {
        ui->Clear();
        const int16_t slots = static_cast<int16_t>(CountDocumentSlots(true));
        EXPECT_EQ(Open(c.bytes), MensorError::Damaged) << c.what;
        EXPECT_EQ(CountDocumentSlots(true), slots) << c.what;
        ASSERT_EQ(GetCurrentDocumentNumber(), document);
        EXPECT_EQ(ScoreRecords::Dump(), before) << c.what;
        EXPECT_FALSE(ui->messages.empty()) << c.what;
        EXPECT_FALSE(IsConvertingDocument());
    }
    // Cut anywhere after its first bytes, a block file is refused.
    for (size_t cut = 40; cut < block.size(); cut += 37) {
        EXPECT_EQ(Open(block.substr(0, cut)), MensorError::Damaged) << cut;
        ASSERT_EQ(GetCurrentDocumentNumber(), document);
    }
    EXPECT_EQ(ScoreRecords::Dump(), before);
}

// A record cut short at the end of a plain section, and an imploded section damaged or cut short, keep every whole
// record (and text) before the damage; the file opens and the user is told that parts were left out.
TEST_F(OlderFilesTest, OlderSectionsCutShortKeepWhatCameBefore) {
    const Bytes record = OtherRecord(OtherTag::BeatChart, 2, {2, 2, 2, 2, 2, 2});
    const Bytes second = OtherRecord(OtherTag::BeatChart, 2, {3, 3, 3, 3, 3, 3}, false, 1);
    const Bytes detail = DetailRecord(DetailTag::BeamStartList, 1, 1, {1, 2, 3, 4, 5});
    const Bytes imploded = SectionPayload(Container::Imploded, record + second);
    Bytes badDictionary = imploded;
    badDictionary[5] = 9;
    // Cut inside the second record: the first is whole.
    const Bytes cutInSecond = imploded.substr(0, 4 + 2 + (imploded.size() - 6) * 3 / 4);
    const Bytes texts = SectionPayload(Container::Imploded, "^block(1)Hello^end^block(2)World^end");
    auto file = [&](uint16_t id, const Bytes& payload, const Bytes& textPayload = "") {
        return ChunkFile(kPlainLayout,
                         {{id, payload},
                          {ChunkId::DetailsPlain16, detail},
                          {ChunkId::EntriesPlain, ""},
                          {textPayload.empty() ? ChunkId::TextsPlain : ChunkId::TextsImploded, textPayload}});
    };
    const struct {
        const char* what;
        Bytes bytes;
        int records;       // incidents of the beat chart kept
        const char* text2; // the second text, when it was whole before the cut
    } cases[] = {
        {"a plain record cut short", file(ChunkId::OthersPlain16, record + second.substr(0, 9)), 1, ""},
        {"an empty imploded section", file(ChunkId::OthersImploded16, ""), 0, ""},
        {"an imploded section of 5 bytes", file(ChunkId::OthersImploded16, imploded.substr(0, 5)), 0, ""},
        {"an imploded dictionary of 9", file(ChunkId::OthersImploded16, badDictionary), 0, ""},
        {"an imploded stream without its end code",
         file(ChunkId::OthersImploded16, imploded.substr(0, imploded.size() - 1)), 2, ""},
        {"an imploded stream cut inside a record", file(ChunkId::OthersImploded16, cutInSecond), 1, ""},
        {"imploded texts without their end code",
         file(ChunkId::OthersPlain16, record, texts.substr(0, texts.size() - 1)), 1, "World"},
        {"imploded texts cut inside the second",
         file(ChunkId::OthersPlain16, record, texts.substr(0, texts.size() - 6)), 1, ""},
    };
    for (const auto& c : cases) {
        ui->Clear();
        ASSERT_EQ(Open(c.bytes), 0) << c.what;
        int count = 0;
        while (OtherInciExists(OtherTag::BeatChart, 2, static_cast<int16_t>(count)))
            ++count;
        EXPECT_EQ(count, c.records) << c.what;
        EXPECT_TRUE(DetailInciExists(DetailTag::BeamStartList, 1, 1, 0)) << c.what;
        ScvString text;
        LoadText(TextTag::Block, 2, text);
        EXPECT_EQ(std::string(text.GetText()), c.text2) << c.what;
        EXPECT_EQ(ui->messages.size(), 1u) << c.what;
        EXPECT_FALSE(IsConvertingDocument());
    }
}

// A record without a tag is skipped with the alert of damage, once per file for the plain sections, and the file
// opens.
TEST_F(OlderFilesTest, RecordsWithoutATagAreSkippedWithOneAlert) {
    const Bytes untagged(16, '\0');
    const Bytes record = OtherRecord(OtherTag::BeatChart, 2, {2, 2, 2, 2, 2, 2});
    const Bytes file = ChunkFile(kPlainLayout, {{ChunkId::OthersPlain16, untagged + record + untagged},
                                                {ChunkId::DetailsPlain16, untagged},
                                                {ChunkId::EntriesPlain, ""},
                                                {ChunkId::TextsPlain, ""}});
    ASSERT_EQ(Open(file), 0);
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(OtherInciExists(OtherTag::BeatChart, 2, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::BeatChart, 2, 1));
}

// Option records before and after the upgrade, at the option cmper.
struct OptionRecordWords {
    int16_t record;
    Words12 words;
    int16_t inci = 0;
};
using OptionRecords = std::vector<OptionRecordWords>;
OptionRecords operator+(OptionRecords a, const OptionRecords& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The tie settings (records 98-100) of 3.8b6 made from older fields that give the contours the height h (half of
// it for the short contour), the insets as fractions or not, and leave everything else zero.
OptionRecords TieSettingsOf3_8(int16_t h, int16_t fractions = 0) {
    const int16_t s = static_cast<int16_t>(h / 2);
    return {{98, {0, 0, 0, 0, 12, 12}, 0},       {98, {12, 12, 0, 14, 0, 0}, 1},  {98, {0, 0, 2, 1, 1, 0}, 2},
            {98, {0, 8, fractions, 1, 1, 1}, 3}, {99, {0, 0, 0, 0, 0, 0}, 0},     {99, {0, 0, 8, 6, -8, 6}, 1},
            {99, {8, -6, -8, -6, 0, 6}, 2},      {99, {0, 6, 0, -6, 0, -6}, 3},   {100, {48, 512, s, 0, 512, s}, 0},
            {100, {0, 48, 512, h, 0, 512}, 1},   {100, {h, 0, 48, 512, h, 0}, 2}, {100, {512, h, 0, 0, 512, h}, 3},
            {100, {0, 512, h, 0, 0, 0}, 4}};
}

// What every file below 3.7b12 ends with when it lacks the records: the flags folded into option record 55 (0x12
// and 0xA0), the spacing of record 57 less 24, the values forced by the steps of 3.7 and 3.8 and of 2000, the tie
// settings of 3.8b6.
const OptionRecords kForcedBefore3_8 =
    OptionRecords{
        {36, {0, -24, -24, -24, 0, 0}}, {57, {0, 0, 0, -24, -24, -24}}, {30, {0, 0, 0, 0, 0, 0}},
        {55, {0, 0xB2, 0, 0, 0, 0}},    {50, {0, 0, 0, 0, 0, 0}},       {15, {0, 0, 3, 3, 0, 0}},
        {37, {0, 0, 46, 46, 0, 100}}, // forced by the step of 1998 (words 2 and 3 are option values of their own)
    } +
    TieSettingsOf3_8(0);
// The group names' positions of 3.7b10 when the file has none: 72 to the left, aligned and justified 1.
const OptionRecords kGroupNamePositions3_7 = {{93, {-72, 0, static_cast<int16_t>(0x8009), 0, 0, 0}},
                                              {94, {-72, 0, static_cast<int16_t>(0x8009), 0, 0, 0}}};
const OptionRecords kForcedBefore3_7 =
    OptionRecords{{20, {0, 0, 0, 0, 0, 0}}, {23, {0, 0, 0, 0, 183, 0}}} + kForcedBefore3_8 + kGroupNamePositions3_7;
// The options that follow the music font (not the old face: the offsets of the other faces).
constexpr int16_t kStraightFlagsRecord = 89;
const OptionRecords kMusicFontOptions = {
    {87, {0, 0, 0, 0, 0, 0}},
    {88, {1536, -1536, 1536, -1536, 1536, -1536}},
    {89, {-3981, -4013, 0, 0, 1536, -1536}},
    {90, {24, 0, 0, 0, 0, 0}},
};
// The font options of 3.5b9, rewritten whatever they held.
const OptionRecords kFontOptions3_5 = {
    {17, {0, 0, 18, 18, 0, 0}},
    {41, {0, 0, 0, 224, 128, 24}},
};

// Record 112 as the step of 2004 writes it whatever the file holds.
const OptionRecords kOption112Of2004 = {{112, {9, 8, 0, 0, 0, 40}, 0},
                                        {112, {0, 0, 40, 0, 0, 4}, 1},
                                        {112, {0, 0, 40, 0, 0, 40}, 2},
                                        {112, {9, 36, 40, 9, 36, 40}, 3}};

// The option records of a dump but the clef table, the default-font table and the text accidentals, which tests of
// their own follow through their layouts.
std::string OptionRecordsOnly(const std::string& dump) {
    std::istringstream in(dump);
    std::string out, line;
    while (std::getline(in, line)) {
        int tag = 0;
        unsigned cmper = 0;
        if (std::sscanf(line.c_str(), "O %d %u", &tag, &cmper) == 2 && cmper == kOptions && tag >= 15 && tag <= 113 &&
            tag != 109 && tag != 38 && tag != 92)
            out += line + "\n";
    }
    return out;
}

TEST_F(OlderFilesTest, EachDataVersionRunsTheStepsOfTheLayoutsAfterIt) {
    const struct {
        uint32_t version;
        OptionRecords before, after;
    } rows[] = {
        // Step by step from the latest gate down: each row also runs every step of the rows above it.
        {0x0C000243,
         {{61, {1, 2, 3, 4, 0, 0}}, {107, {1, 2, 3, 4, 5, 6}}},
         {{61, {1, 2, 3, 4, 1, 1}}, {107, {1, 2, 3, 4, 5, 1}}}},
        // Record 51's value stays for a file of this platform.
        {0x0B00020C,
         {{61, {1, 2, 3, 4, 5, 6}}, {51, {0, 0, 5, 0, 0, 0}}},
         {{61, {0, 0, 0, 0, 1, 1}}, {51, {0, 0, 5, 0, 0, 0}}}},
        {0x0A000003,
         {{34, {1, 2, 3, 4, 5, 6}}, {37, {1, 2, 3, 4, 5, 6}}},
         {{34, {1, 2, 3, 20, 5, 6}}, {37, {1, 2, 3, 4, 5, 100}}}},
        {0x0A000001, {{83, {9, 9, 9, 9, 9, 9}}}, {{83, {9, 0, 9, 9, 9, 9}}}},
        {0x09000000, {{28, {1, 2, 3, 4, 5, 6}}}, {{28, {1, 2, 3, -12, 5, 6}}}},
        // The page format of 2001 takes words 4 and 5 of record 15.
        {0x06000101, {{15, {1, 2, 0, 0, 5, 6}}}, {{15, {1, 2, 3, 3, 0, 0}}}},
        {0x05000204, {{15, {0, 0x0080, 0, 0, 0, 0}}}, {{15, {0, 1, 3, 3, 0, 0}}}},
        {0x0500000C, {{50, {1, 2, 3, 4, 5, 6}}}, {{50, {1, 0, 3, 4, 5, 6}}, {15, {0, 0, 3, 3, 0, 0}}}},
        // Five old words fold into the flag word of record 55.
        {0x05000001,
         {{23, {0, 0, 0, 0, 0, 1}}, {30, {0, 0, 0, 0, 1, 0}}, {36, {1, 0, 0, 0, 0, 1}}, {55, {0, 1, 0, 0, 0, 0}}},
         {{23, {0, 0, 0, 0, 0, 0}},
          {30, {0, 0, 0, 0, 0, 0}},
          {36, {0, 0, 0, 0, 0, 0}},
          {55, {0, 0x01FF, 0, 0, 0, 0}},
          {50, {0, 0, 0, 0, 0, 0}},
          {15, {0, 0, 3, 3, 0, 0}}}},
        // Words 4 and 5 of record 36 go to the tie settings: the contours' height 5.
        {0x03800204,
         {{36, {5, 5, 5, 5, 5, 5}}, {57, {0, 0, 0, 30, 40, 50}}},
         OptionRecords{{36, {0, -24, -24, -24, 0, 0}},
                       {57, {0, 0, 0, 6, 16, 26}},
                       {23, {0, 0, 0, 0, 0, 0}},
                       {30, {0, 0, 0, 0, 0, 0}},
                       {55, {0, 0xF2, 0, 0, 0, 0}},
                       {50, {0, 0, 0, 0, 0, 0}},
                       {15, {0, 0, 3, 3, 0, 0}},
                       {37, {0, 0, 46, 46, 0, 100}}} +
             TieSettingsOf3_8(5)},
        {0x0370020B,
         {{20, {5, 5, 5, 5, 5, 5}}, {23, {0, 0, 0, 0, 7, 0}}},
         OptionRecords{{20, {0, 5, 5, 5, 5, 5}}, {23, {0, 0, 0, 0, 183, 0}}} + kForcedBefore3_8},
        {0x03700202, {{51, {1, 2, 3, 4, 5, 6}}}, OptionRecords{{51, {1, 2, 3, 4, 5, 4}}} + kForcedBefore3_7},
        // Word 5 of record 49 goes to the tie settings: insets as fractions (written over those of the records
        // forced).
        {0x03500201,
         {{42, {1, 2, 3, 4, 5, 6}}, {49, {6, 5, 4, 3, 2, 1}}},
         OptionRecords{{42, {1, 0, 3, 4, 5, 6}}, {49, {6, 0, 4, 3, 2, 0}}} + kForcedBefore3_7 + kMusicFontOptions +
             TieSettingsOf3_8(0, 1)},
        {0x03500008,
         {{30, {1, 2, 3, 4, 9, 9}}, {26, {0, 0, 0, 0, 0, 0}}, {51, {1, 2, 3, 4, 5, 6}}},
         OptionRecords{{16, {1, 2, 3, 4, 0, 1}},
                       {26, {0, 0, 0, 0, 0, 195}},
                       {51, {1, 2, 3, 4, 4, 4}},
                       {30, {1, 2, 3, 4, 0, 9}},
                       {55, {0, 0x01B3, 0, 0, 0, 0}},
                       {20, {0, 0, 0, 0, 0, 0}},
                       {23, {0, 0, 0, 0, 183, 0}},
                       {36, {0, -24, -24, -24, 0, 0}},
                       {57, {0, 0, 0, -24, -24, -24}},
                       {50, {0, 0, 0, 0, 0, 0}},
                       {15, {0, 0, 3, 3, 0, 0}},
                       {37, {0, 0, 46, 46, 0, 100}}} +
             TieSettingsOf3_8(0) + kFontOptions3_5 + kMusicFontOptions + kGroupNamePositions3_7},
        // Spacing words twelve times larger; record 34's word 3 then follows 2005.
        {0x03300002,
         {{34, {1, 2, 3, 4, 5, 6}}, {35, {1, 2, 3, 0, 0, 0}}},
         OptionRecords{{34, {12, 2, 36, 20, 60, 72}}, {35, {1, 2, 36, 0, 0, 0}}, {16, {0, 0, 0, 0, 0, 0}}} +
             kForcedBefore3_7 + kFontOptions3_5 + kMusicFontOptions},
    };
    for (const auto& row : rows) {
        // Each case starts in the fixture\'s document and comes back to it.
        const DocumentScope scope(document);
        const std::string expected = Expected([&](ScoreRecords& r) {
            for (const auto& o : row.after)
                r.Other(o.record, kOptions, o.inci, o.words);
            if (row.version < 0x09000206)
                for (const auto& o : kOption112Of2004)
                    r.Other(o.record, kOptions, o.inci, o.words);
            // The default line styles of the layouts before 2000 and 2003 (none in these files): their numbers.
            if (row.version < 0x05000000)
                r.Other(106, kOptions, 0, {0, 1, 2, 3, 0, 0});
            else if (row.version < 0x08000101)
                r.Other(106, kOptions, 0, {0, 0, 0, 1, 0, 0});
            // The music characters of 2012 take the 16-bit codes of the straight flags as code points, not as
            // negative numbers.
            for (const auto& o : row.after)
                if (o.record == kStraightFlagsRecord && o.inci == 0) {
                    MusicCharacters& table = GetMusicCharacters();
                    LoadMusicCharacters();
                    table[symFlgStUp] = static_cast<uint16_t>(o.words[0]);
                    table[symFlgStDn] = static_cast<uint16_t>(o.words[1]);
                    SaveMusicCharacters();
                }
        });
        Bytes others;
        for (const auto& o : row.before)
            others += OtherRecord(o.record, static_cast<int16_t>(kOptions), o.words);
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, "")), 0);
        // The records of other stores that the converters of these layouts write have tests of their own.
        EXPECT_EQ(Difference(OptionRecordsOnly(ScoreRecords::Dump()), OptionRecordsOnly(expected)), "")
            << std::hex << row.version;
        EXPECT_EQ(Difference(OptionRecordsOnly(SavedAndReopened()), OptionRecordsOnly(expected)), "")
            << std::hex << row.version;
    }
}

// The Details lines of a dump: the rows below test the detail converters, whose layouts also run option steps.
std::string DetailsOnly(const std::string& dump) {
    std::istringstream in(dump);
    std::string out, line;
    while (std::getline(in, line))
        if (line.rfind("D ", 0) == 0)
            out += line + "\n";
    return out;
}

struct DetailWords {
    int16_t tag, cmper1, cmper2, inci;
    Words10 words;
};

TEST_F(OlderFilesTest, DetailRecordsOfTheOldestLayoutsReachTheirCurrentForm) {
    const struct {
        uint32_t version;
        std::vector<DetailWords> before, after;
    } rows[] = {
        // The old tuplet definition's two halves become the three incidents of the current one.
        {0x03300002,
         {{DetailTag::TupletDef, 1, 2, 0, {1, 2, 3, 4, 5}},
          {DetailTag::OldTupletDefRest, 1, 2, 0, {6, 7, 8, 9, 0x0402}}},
         // The 2005 step clears the 32-bit value at bytes 8-11.
         {{DetailTag::TupletDef, 1, 2, 0, {1, 2, 3, 4, 0}},
          {DetailTag::TupletDef, 1, 2, 1, {0, 6, 0, 8, 0x1402}},
          {DetailTag::TupletDef, 1, 2, 2, {-1, 0, -1, 0, 2}}}},
        // Chord bits flip; measure texts move to their tag of the current layout (up to 3.0b25 inclusive).
        {0x03000214,
         {{DetailTag::OldChord, 3, 4, 0, {0x00E0, 0x0020, 7, 7, 7}},
          {DetailTag::OldChord, 3, 4, 1, {0, 0, 1, 1, 1}},
          {DetailTag::StemAlter, 1, 1, 0, {1, 2, 3, 4, 5}},
          {DetailTag::OldMeasureTextAssign, 5, 6, 0, {1, 2, 3, 4, 5}}},
         // The chord codes then take their 3.6 encoding, and the chords become the entry's chords of 2000.
         {{DetailTag::EntryChord, 3, 4, 0, {0x2000, 0, 7, 7, 7}},
          {DetailTag::EntryChord, 3, 4, 1, {0, 0, 0, 0, 0}},
          {DetailTag::EntryChord, 3, 4, 2, {0x20E0, 0x0020, 1, 1, 1}},
          {DetailTag::EntryChord, 3, 4, 3, {0, 0, 0, 0, 0}},
          {DetailTag::StemAlter, 1, 1, 0, {1, 2, 3, 4, 5}},
          {DetailTag::MeasureTextAssign, 5, 6, 0, {1, 2, 3, 4, 5}}}},
        {0x03000213,
         {{DetailTag::StemAlter, 1, 1, 0, {1, 2, 3, 4, 5}}},
         {{DetailTag::StemAlter, 1, 1, 0, {1, 2, 3, 4, 0}}}},
        {0x0300021A,
         {{DetailTag::OldMeasureTextAssign, 5, 6, 0, {1, 2, 3, 4, 5}}},
         {{DetailTag::OldMeasureTextAssign, 5, 6, 0, {1, 2, 3, 4, 5}}}},
        // Before 3.0 three tags move, and the moved shape details lose their stale words and the number of a shape
        // that does not exist; the LD details (their word 4 cleared first) go with the text definitions of 3.6.
        {0x02FFFFFF,
         {{DetailTag::OldDotOffset, 1, 2, 0, {1, 1, 1, 1, 1}},
          {DetailTag::TagSL, 1, 2, 0, {2, 2, 2, 2, 2}},
          {DetailTag::OldNotePerformance, 1, 2, 0, {3, 3, 3, 3, 3}},
          {DetailTag::TagLD, 1, 2, 0, {4, 4, 4, 4, 4}}},
         {{DetailTag::DotOffset, 1, 2, 0, {1, 1, 1, 1, 1}},
          {DetailTag::Tagsl, 1, 2, 0, {0, 0, 2, 2, 0}},
          {DetailTag::NotePerformance, 1, 2, 0, {3, 3, 3, 3, 3}}}},
    };
    for (const auto& row : rows) {
        // Each case starts in the fixture\'s document and comes back to it.
        const DocumentScope scope(document);
        const std::string expected = ExpectedOver(
            OlderScoreFile({row.version, row.version, row.version}, Container::Plain, "", ""), [&](ScoreRecords& r) {
                for (const auto& d : row.after)
                    r.Detail(d.tag, static_cast<uint16_t>(d.cmper1), static_cast<uint16_t>(d.cmper2), d.inci, d.words);
            });
        Bytes details;
        for (const auto& d : row.before)
            details += DetailRecord(d.tag, d.cmper1, d.cmper2, d.words);
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Plain, "", details)), 0);
        EXPECT_EQ(DetailsOnly(ScoreRecords::Dump()), DetailsOnly(expected)) << std::hex << row.version;
    }
}

// The tool settings' table of old tuplet definitions: both halves stay as they were read, and the converted table
// is kept beside them (the second halves were once deleted and the converted table dropped).
TEST_F(OlderFilesTest, TheOldTupletTableKeepsItsHalvesAndGainsTheConvertedTable) {
    constexpr uint16_t kFirstHalves = 5, kSecondHalves = 6, kConverted = 13;
    ScoreRecords r;
    for (int16_t i = 0; i < 9; ++i) {
        r.Other(OtherTag::ToolSettings, kFirstHalves, i, {i, 2, 3, 4, 5, 77});
        r.Other(OtherTag::ToolSettings, kSecondHalves, i, {6, 7, 8, 9, 0x0402, 88});
    }
    ASSERT_TRUE(r.ok);
    const std::string before = ScoreRecords::Dump();
    ConvertTupletDefs();
    EXPECT_EQ(CountOtherIncis(OtherTag::ToolSettings, kFirstHalves), 9);
    EXPECT_EQ(CountOtherIncis(OtherTag::ToolSettings, kSecondHalves), 9);
    int16_t table[23 * 6] = {};
    ASSERT_EQ(LoadOtherIncis(OtherTag::ToolSettings, kConverted, 0, 23, table), 23);
    for (int i = 0; i < 9; ++i) {
        const int16_t expected[15] = {static_cast<int16_t>(i), 2, 3, 4, 5, 0, 6, 0, 8, 0x1402, -1, 0, -1, 0, 2};
        EXPECT_TRUE(std::equal(expected, expected + 15, table + 15 * i)) << i;
    }
    // Nothing else changed: the dump before, with the converted table added.
    DeleteOtherRecords(OtherTag::ToolSettings, kConverted);
    EXPECT_EQ(ScoreRecords::Dump(), before);
}

TEST_F(OlderFilesTest, CompositeTimeRecordsSplitIntoOneIncidentPerGroup) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::CompositeTimeUpper, 1, 0, {3, 0x0102, 2, 0x0100, 0, 0})
                    .Other(OtherTag::CompositeTimeUpper, 2, 0, {3, 0x0202, 2, 0x0303, 4, 0x0404})
                    .Other(OtherTag::CompositeTimeUpper, 2, 1, {0, 0, 0, 0, 0, 0})
                    .Other(OtherTag::CompositeTimeLower, 1, 0, {4, 1024, 2, 3, 0, 0})
                    .Other(OtherTag::CompositeTimeLower, 2, 0, {0, 9, 9, 9, 9, 9})
                    .ok);
    SplitTimeSigCompositeRecords();
    // A value with a zero byte counts as none; the groups stop at an empty one.
    EXPECT_EQ(Incidents(OtherTag::CompositeTimeUpper, 1), (std::vector<Words12>{{3, 0x0102, 1, 2, 0, 0}}));
    EXPECT_EQ(Incidents(OtherTag::CompositeTimeUpper, 2),
              (std::vector<Words12>{{3, 0x0202, 1, 2, 0x0303, 0}, {4, 0x0404, 0, 0, 0, 0}}));
    EXPECT_EQ(Incidents(OtherTag::CompositeTimeLower, 1),
              (std::vector<Words12>{{4, 1, 1024, 0, 2, 0}, {3, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(Incidents(OtherTag::CompositeTimeLower, 2), (std::vector<Words12>{{0, 1, 0, 0, 0, 0}}));
}

TEST_F(OlderFilesTest, OldMeasureRecordsShowCommonTimeAsTheOptionsSay) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OptionRecord(33), kOptions, 0, {0, 0, 1, 0, 0, 0}) // common time, not cut time
                    .Other(OtherTag::OldMeasureSpec, 1, 0, {0, 0, 4, 1024, 0x0080 | 0x0002, 0})
                    .Other(OtherTag::OldMeasureSpec, 2, 0, {0, 0, 4, 1024, 0, 0})
                    .Other(OtherTag::OldMeasureSpec, 3, 0, {0, 0, 2, 2048, 0x0002, 0})
                    .Other(OtherTag::OldMeasureSpec, 4, 0, {0, 0, 3, 1024, 0x0002, 0})
                    .ok);
    MarkCommonTimeMeasures();
    const int16_t expected[] = {0x0080, 0x0002, 0, 0};
    for (uint16_t m = 1; m <= 4; ++m)
        EXPECT_EQ(Incidents(OtherTag::OldMeasureSpec, m).at(0)[4], expected[m - 1]) << m;
}

TEST_F(OlderFilesTest, OldFontRecordsGetTheirInfoRecordAndKeepTheirName) {
    ScoreRecords r;
    r.Other(OtherTag::FontInfo, 1, 0, {1, 2, 3, 4, 5, 6});
    UndoRecordingScope bulk(kUndoRecordingBulk);
    SaveOtherString(OtherTag::FontName, 0, 0, "Vellano"); // font 0 is a font like the others
    SaveOtherString(OtherTag::FontName, 1, 0, "Times New Roman");
    SaveOtherString(OtherTag::FontName, 2, 0, "Arial");
    r.Other(OtherTag::FontName, 3, 0, {0, 0, 0, 0, 0, 0}); // no name
    ASSERT_TRUE(r.ok);
    RebuildFontInfoRecords();
    char name[64] = {};
    EXPECT_EQ(Incidents(OtherTag::FontName, 1).at(0), (Words12{1, 2, 3, 4, 5, 6}));
    LoadOtherString(OtherTag::FontName, 1, 1, name, sizeof name);
    EXPECT_STREQ(name, "Times New Roman");
    EXPECT_EQ(Incidents(OtherTag::FontName, 2).at(0), (Words12{0x2001, 0, 0, 0, 0, 0}));
    LoadOtherString(OtherTag::FontName, 2, 1, name, sizeof name);
    EXPECT_STREQ(name, "Arial");
    EXPECT_EQ(CountOtherIncis(OtherTag::FontName, 3), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::FontInfo, 1), 0);
    LoadOtherString(OtherTag::FontName, 0, 1, name, sizeof name);
    EXPECT_STREQ(name, "Vellano");
}

TEST_F(OlderFilesTest, OldRepeatRecordsSplitTheirBytesIntoTwoIncidents) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::RepeatEndingStart, 4, 0, {1, 2, 0x0304, 0x05FB, static_cast<int16_t>(0xFF01), 6})
                    .Other(OtherTag::RepeatBack, 4, 0, {1, 2, 0x0304, 0x05FB, static_cast<int16_t>(0xFF01), 6})
                    .ok);
    SplitRepeatRecords();
    // Bytes are signed, but word 2 of an ending, whose bytes are taken as they stand.
    EXPECT_EQ(Incidents(OtherTag::RepeatEndingStart, 4),
              (std::vector<Words12>{{1, 2, 3, 5, -1, 6}, {0, 0, 4, -5, 1, 0}}));
    EXPECT_EQ(Incidents(OtherTag::RepeatBack, 4),
              (std::vector<Words12>{{1, 2, 0x0304, 5, -1, 6}, {0, 0, 0, -5, 1, 0}}));
}

TEST_F(OlderFilesTest, OldToolTablesBecomeToolRecords) {
    constexpr uint16_t kOld = kOptions;
    ScoreRecords r;
    for (int16_t i = 0; i < 56; ++i)
        r.Other(OtherTag::OldToolSettings, kOld, i, {i, 1, 2, 3, 4, 5});
    r.Other(OtherTag::ToolSettings, 12, 0, {0, 18, 0, 0, 0, 0});
    ASSERT_TRUE(r.ok);
    // From 3.0b0 on the blocks were already in the tool records: only records 11 and 12 change.
    ConvertOldToolTables(0x03000200);
    EXPECT_EQ(CountOtherIncis(OtherTag::ToolSettings, 1), 0);
    EXPECT_EQ(Incidents(OtherTag::ToolSettings, 11), (std::vector<Words12>{{36, 55, 1, 1, 118, 0}}));
    EXPECT_EQ(Incidents(OtherTag::ToolSettings, 12), (std::vector<Words12>{{0, 18, 0, 18, 0, 0}}));
    EXPECT_EQ(CountOtherIncis(OtherTag::OldToolSettings, kOld), 0);

    for (int16_t i = 0; i < 56; ++i)
        ASSERT_TRUE(ScoreRecords().Other(OtherTag::OldToolSettings, kOld, i, {i, 1, 2, 3, 4, 5}).ok);
    ConvertOldToolTables(0x02000000);
    // Record 2 is the 32 bytes from old incident 2: incidents 2 and 3 and the first four words of 4.
    EXPECT_EQ(Incidents(OtherTag::ToolSettings, 2),
              (std::vector<Words12>{{2, 1, 2, 3, 4, 5}, {3, 1, 2, 3, 4, 5}, {4, 1, 2, 3, 0, 0}}));
    EXPECT_EQ(Incidents(OtherTag::ToolSettings, 10), (std::vector<Words12>{{4, 5, 5, 2, 3, 4}}));
}

TEST_F(OlderFilesTest, OldChannelTablesAndPlaybackListsGetTheirCurrentRecords) {
    ScoreRecords r;
    r.Other(OtherTag::Channel, 0, 0, {static_cast<int16_t>(0xC001), 2, 3, 4, 5, 6})
        .Other(OtherTag::Channel, 0, 1, {7, 8, 9, 10, 11, 0x4000 | 12})
        .Other(OtherTag::PlaySpec, 1, 0, {2, 3, 4, 5, 0, 0});
    ASSERT_TRUE(r.ok);
    UndoRecordingScope bulk(kUndoRecordingBulk);
    SaveOtherString(OtherTag::ChannelName, 4, 0, "Mine");
    RebuildOldChannelTable();
    for (uint16_t channel = 1; channel <= 12; ++channel)
        EXPECT_EQ(Incidents(OtherTag::Channel, channel),
                  (std::vector<Words12>{{static_cast<int16_t>(channel), 0, 0, 0, 0, 0}, {}}))
            << channel;
    EXPECT_EQ(CountOtherIncis(OtherTag::Channel, 0), 0);
    UpgradeOldPlaybackLists();
    int16_t spec[7] = {};
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::PlaySpec, 1, 0, spec, sizeof spec), static_cast<int>(sizeof spec));
    EXPECT_EQ(std::vector<int16_t>(spec, spec + 7), (std::vector<int16_t>{2, 3, 2, 2, 4, 5, 0x5055}));
    // The channels the list names get a name; a name already there stays.
    char name[64] = {};
    for (uint16_t channel : {3, 5, 6})
        EXPECT_TRUE(OtherInciExists(OtherTag::ChannelName, channel, 0)) << channel;
    LoadOtherString(OtherTag::ChannelName, 4, 0, name, sizeof name);
    EXPECT_STREQ(name, "Mine");
}

TEST_F(OlderFilesTest, ShapesWithoutListsGetARectangleOverTheirBox) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::Shape, 1, 0, {0, 0, 100, 0, 0, 200})
                    .Other(OtherTag::Shape, 2, 0, {0, 0, 100, 50, 0, 50}) // an empty box
                    .Other(OtherTag::Shape, 3, 0, {7, 8, 1, 2, 3, 4})
                    .Other(OtherTag::OldShapeInstructions, 7, 0, {0x736F, 0x0201, 0, 0, 0, 0})
                    .Other(OtherTag::OldShapeData, 8, 0, {0, 5, 0, 6, 0, 7})
                    .ok);
    MoveOldShapeLists();
    const Words12 rectangle = Incidents(OtherTag::Shape, 1).at(0);
    EXPECT_EQ(rectangle, (Words12{1, 1, 100, 0, 0, 200}));
    const auto data = Incidents(OtherTag::ShapeData, 1);
    ASSERT_EQ(data.size(), 5u);
    EXPECT_EQ(data[4], (Words12{0, 200, -1, -100, 0, 0})); // width 200, height -100 as 32-bit values
    EXPECT_EQ(Incidents(OtherTag::ShapeInstructions, 1).size(), 2u);
    EXPECT_EQ(Incidents(OtherTag::Shape, 2).at(0), (Words12{0, 0, 100, 50, 0, 50}));
    // The old lists move to the first free numbers of the current tags.
    EXPECT_EQ(Incidents(OtherTag::Shape, 3).at(0), (Words12{2, 2, 1, 2, 3, 4}));
    EXPECT_EQ(Incidents(OtherTag::ShapeInstructions, 2), (std::vector<Words12>{{0x736F, 0x0201, 0, 0, 0, 0}}));
    EXPECT_EQ(Incidents(OtherTag::ShapeData, 2), (std::vector<Words12>{{0, 5, 0, 6, 0, 7}}));
    EXPECT_EQ(CountOtherIncis(OtherTag::OldShapeInstructions, 7), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::OldShapeData, 8), 0);
}

TEST_F(OlderFilesTest, OldArticulationAndTextDefinitionsGetTheirCurrentFlags) {
    Words12 flags = {0, 0, 0x0302, 0, 0, 0x0100};
    UpgradeArticDefFlags(flags.data());
    EXPECT_EQ(flags, (Words12{0, 0, 150, 150, 0, 0x0300}));
    Words12 none = {0, 0, 0, 0, 0, 0x0F00};
    UpgradeArticDefFlags(none.data());
    EXPECT_EQ(none, (Words12{0, 0, 0, 0, 0, 0}));

    // One old incident: the second takes its first words and the size 24; a size of 100 percent stays where it
    // is, any other moves to the words of its kind.
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::ArticDef, 1, 0, {5, 6, 100, 100, 0, 0x0300})
                    .Other(OtherTag::ArticDef, 2, 0, {5, 6, 80, 90, 0, 0x0300})
                    .Other(OtherTag::OldTextDef, 1, 0, {0, 0, 0, 0, 0, 0x0040})
                    .Other(OtherTag::OldTextDef, 2, 0, {0, 0, 0, 0, 0, 0})
                    .ok);
    UpgradeArticDef33(1);
    UpgradeArticDef33(2);
    EXPECT_EQ(Incidents(OtherTag::ArticDef, 1),
              (std::vector<Words12>{{5, 6, 0, 0, 0, 0}, {5, 6, 0, 0, 24, 0}, {}, {}}));
    EXPECT_EQ(Incidents(OtherTag::ArticDef, 2),
              (std::vector<Words12>{{5, 6, 0, 0, 0, 0}, {5, 6, 0, 0, 24, 0x0048}, {}, {0, 0, 0, 0, 90, 80}}));
    UpgradeTextDefSizePercent();
    EXPECT_EQ(Incidents(OtherTag::OldTextDef, 1).at(0), (Words12{0, 0, 100, 0, 0, 0x1000}));
    EXPECT_EQ(Incidents(OtherTag::OldTextDef, 2).at(0), (Words12{0, 0, 100, 0, 0, 0x1000}));
}

TEST_F(OlderFilesTest, OldMeasureExpressionFlagsAreRewrittenAndTheHiddenOnesGo) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::MeasureExpression, 1, 0, {1, 0, 0, 0, 0, 0x4123})
                    .Other(OtherTag::MeasureExpression, 1, 1, {2, 0, 0, 0, 0, 0x2005})
                    .Other(OtherTag::MeasureExpression, 1, 2, {3, 0, 0, 0, 0, static_cast<int16_t>(0xC001)})
                    .ok);
    UpgradeMeasureExpressionFlags();
    std::vector<int16_t> flags;
    for (const Words12& w : Incidents(OtherTag::MeasureExpression, 1))
        flags.push_back(w[5]);
    EXPECT_EQ(flags, (std::vector<int16_t>{static_cast<int16_t>(0xC123), 0x3005, static_cast<int16_t>(0x8001)}));
    DeleteExpressionsFlag8000();
    EXPECT_EQ(Incidents(OtherTag::MeasureExpression, 1), (std::vector<Words12>{{2, 0, 0, 0, 0, 0x3005}}));
}

TEST_F(OlderFilesTest, SemitonesBecomeDiatonicStepsAndAnAlteration) {
    const struct {
        int16_t semitones;
        int8_t steps, alteration;
    } cases[] = {{0, 0, 0}, {14, 8, 0}, {-1, -1, -1}, {12, 7, 0}, {6, 3, 1}, {-13, -8, -1}, {10, 6, -1}};
    for (const auto& c : cases) {
        const int16_t v = ChromaticToDiatonic(c.semitones);
        EXPECT_EQ(static_cast<int8_t>(v & 0xFF), c.steps) << c.semitones;
        EXPECT_EQ(static_cast<int8_t>(v >> 8), c.alteration) << c.semitones;
    }
}

TEST_F(OlderFilesTest, OldStaffAndFrameRecordsGetTheirCurrentWords) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::StaffSpec, 1, 0, {9, 0, 0, 0, 0x3000, 0x0025})
                    .Other(OtherTag::FrameAttributes, 1, 0, {14, 0, 0, 0, static_cast<int16_t>(0x8000), 0x0001})
                    .Other(OtherTag::FrameAttributes, 2, 0, {14, 0, 0, 0, static_cast<int16_t>(0x8020), 0})
                    .Other(OtherTag::OssiaHeader, 1, 0, {0, 0, 0, 0, 0, 0x08A0})
                    .Other(OtherTag::OldHeaderFooter, 1, 0, {0, 0, 0x0102, 0, 0, 0x0F40})
                    .Other(OtherTag::TagHe, 1, 0, {1, 1, 1, 1, 1, 1})
                    .Other(OtherTag::BeatChart, 3, 0, {1, 2, 3, 4, 5, 6})
                    .Other(OtherTag::BeatChart, 3, 1, {7, 8, 9, 10, 11, 12})
                    .ok);
    RepackStaffSpecClefWord();
    EXPECT_EQ(Incidents(OtherTag::StaffSpec, 1).at(0), (Words12{0x0305, 0, 0, 0, 0, 0x0021}));
    UpgradeFrameAttributes();
    EXPECT_EQ(Incidents(OtherTag::FrameAttributes, 1).at(0), (Words12{8, 0, 0, 0, 0, 0x0002}));
    EXPECT_EQ(Incidents(OtherTag::FrameAttributes, 2).at(0), (Words12{14, 0, 0, 0, static_cast<int16_t>(0x8020), 0}));
    UpgradeOssiaHeaderFlags();
    EXPECT_EQ(Incidents(OtherTag::OssiaHeader, 1).at(0)[5], 0x0050); // 0xA0 shows as 0x50 in bits 4-7
    ConvertRecords253();
    EXPECT_EQ(Incidents(OtherTag::OldHeaderFooter, 1).at(0), (Words12{0, 0, 0x0201, 0, 0, 0x0000}));
    EXPECT_EQ(CountOtherIncis(OtherTag::TagHe, 1), 0);
    InsertBeatChartHeaders();
    EXPECT_EQ(Incidents(OtherTag::BeatChart, 3),
              (std::vector<Words12>{{1, 2, 5, 0, 0, 0}, {0, 0, 3, 4, 0, 6}, {7, 8, 9, 10, 0, 0}}));
}

TEST_F(OlderFilesTest, OldInstrumentListsHoldOneStaffPerIncident) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::OldInstrumentUseList, 0, 0, {5, 1, -320, 0, 0, 0})
                    .Other(OtherTag::OldInstrumentUseList, 0, 1, {6, 1, -640, 7, 2, -960})
                    .Other(OtherTag::OldInstrumentUseList, 2, 0, {1, 0, 0, 2, 0, 100})
                    .Other(OtherTag::OldInstrumentUseList, 2, 1, {3, 0, 200, 0, 0, 0})
                    .Other(OtherTag::OldInstrumentUseList, 65531, 0, {4, 4, 4, 4, 4, 4})
                    .ok);
    SplitIUListIncidents();
    // A list ends at its first empty half: list 0 keeps one staff.
    EXPECT_EQ(Incidents(OtherTag::OldInstrumentUseList, 0), (std::vector<Words12>{{5, 1, 0, 0, -1, -320}}));
    EXPECT_EQ(Incidents(OtherTag::OldInstrumentUseList, 2),
              (std::vector<Words12>{{1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 100}, {3, 0, 0, 0, 0, 200}}));
    RenumberSpecialIULists();
    EXPECT_EQ(CountOtherIncis(OtherTag::OldInstrumentUseList, 65531), 0);
    EXPECT_EQ(Incidents(OtherTag::OldInstrumentUseList, 65501).size(), 2u);
}

// A step that repairs what builds up to 11.2b4 wrote, whatever the layout: the default staff's record gains a flag.
TEST_F(OlderFilesTest, StepsOfFaultyBuildsRunByTheBuildThatSaved) {
    const Bytes spec = OtherRecord(OtherTag::StaffSpec, 0x7FFF, {0, 0, 0, 0, 0, 0}) +
                       OtherRecord(OtherTag::StaffSpec, 0x7FFF, {0, 0, 0, 0, 0, 0x0001}, false, 1);
    for (uint32_t build : {0x0B020203u, 0x0B020204u}) {
        // Each case starts in the fixture\'s document and comes back to it.
        const DocumentScope scope(document);
        ASSERT_EQ(Open(OlderScoreFile({0x0C000300, build, 0x0C000300}, Container::Plain, spec, "")), 0);
        EXPECT_EQ(Incidents(OtherTag::StaffSpec, 0x7FFF).at(1)[5], build < 0x0B020204 ? 0x0401 : 0x0001) << build;
    }
}

// Texts of the 8-bit layouts are stored as UTF-8, so that the upgraded document saves a file that reopens.
TEST_F(OlderFilesTest, EightBitTextsOfOlderFilesBecomeUtf8) {
    ASSERT_EQ(Open(OlderScoreFile(kPlainLayout, Container::Zlib, "", "", "^block(1)Caf\xe9 \x80^end")), 0);
    const char* text = GetTextBytes(TextTag::Block, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Caf\xc3\xa9 \xe2\x82\xac"); // windows-1252: e acute and the euro sign
    const std::string upgraded = ScoreRecords::Dump();
    EXPECT_EQ(SavedAndReopened(), upgraded);
}

} // namespace
