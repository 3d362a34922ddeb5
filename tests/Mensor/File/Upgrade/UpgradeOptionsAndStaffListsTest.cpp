// Files of the layouts of 3.x and of 1998: the fretboard font that older builds lacked, the staves that only other
// staff lists or ossias showed joining the score's list, the old measure flag of 3.5b9, the tie settings of 3.8b6
// made from older option fields, and the lyric alignment record of 1998.

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeOptionGroups.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeStaffLists.h"
#include "Mensor/Util/DefaultFonts.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradeOptionsAndStaffListsTest : public OlderFilesTest {
protected:
    int OpenOlder(uint32_t data, uint32_t build, const Bytes& others, const Bytes& details = "") {
        SetCurrentDocument(document);
        return Open(OlderScoreFile({data, build, data}, Container::Zlib, others, details));
    }
    int OpenOlder(uint32_t version, const Bytes& others, const Bytes& details = "") {
        return OpenOlder(version, version, others, details);
    }
};

// A staff-list item of the layouts of 3.3: the staff at a 32-bit position, high word first.
Words12 ListItem(int16_t staff, int32_t position) {
    IncidentWords w{{staff, 0, 0, 0, 0, 0}};
    SetOptionLong(w.w + 4, position);
    return {w.w[0], w.w[1], w.w[2], w.w[3], w.w[4], w.w[5]};
}

std::vector<int16_t> ListStaves(uint16_t list) {
    std::vector<int16_t> out;
    for (const Words12& w : Incidents(OtherTag::OldInstrumentUseList, list))
        out.push_back(w[0]);
    return out;
}

// A measure record whose word 5 (the measure's flags) holds the flags.
void AddMeasure(uint16_t measureFlags) {
    int16_t spec[kUpgradeMeasureSpecWords] = {};
    spec[5] = static_cast<int16_t>(measureFlags);
    GetMeasSpecListMgr()->AppendMeasure(spec, false);
}

} // namespace

// Builds before 3.1b14 and files of layout 3.2b7 lack the fretboard font: kind 17 takes the program's face, which
// the document's fonts gain, at 36 points.
TEST_F(UpgradeOptionsAndStaffListsTest, TheFretboardFontOfOlderBuildsIsTheProgramFace) {
    const struct {
        uint32_t data, build;
        bool set;
    } rows[] = {
        {0x03300000, 0x0301030D, true},
        {0x03300000, 0x0301030E, false},
        {0x03200207, 0x03200207, true},
        {0x03200208, 0x03200208, false},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(OpenOlder(row.data, row.build, ""), 0);
        const int16_t face = FindFontNumber("Marbelo", 0);
        MENSORFONT kind;
        ASSERT_TRUE(GetDefaultFont(FontKind::Fretboard, kind));
        if (row.set) {
            ASSERT_GE(face, 0) << std::hex << row.data << " " << row.build;
            EXPECT_EQ(kind.font, face);
            EXPECT_EQ(kind.size, 36);
            EXPECT_EQ(kind.efx, 0);
        } else {
            EXPECT_LT(face, 0) << std::hex << row.data << " " << row.build;
        }
    }
}

// List 0 holds staves 1 and 4; list 2 staves 2, 9 (no staff record) and 1; list 3 staff 9 only. Ossia 1 shows
// staff 3, ossia 2 staff 8 (no staff record): its assignments go, and the page and measure left without any lose
// their ossia flag, while those that keep one keep it.
TEST_F(UpgradeOptionsAndStaffListsTest, StavesShownOutsideTheScoreListJoinIt) {
    ScoreRecords r;
    for (int16_t staff : {1, 2, 3, 4})
        r.Other(OtherTag::StaffSpec, static_cast<uint16_t>(staff), 0, {staff, 0, 0, 0, 0, 0x0100});
    r.Other(OtherTag::OldInstrumentUseList, 0, 0, ListItem(1, -100))
        .Other(OtherTag::OldInstrumentUseList, 0, 1, ListItem(4, -420))
        .Other(OtherTag::OldInstrumentUseList, 2, 0, ListItem(2, 0))
        .Other(OtherTag::OldInstrumentUseList, 2, 1, ListItem(9, -320))
        .Other(OtherTag::OldInstrumentUseList, 2, 2, ListItem(1, -640))
        .Other(OtherTag::OldInstrumentUseList, 3, 0, ListItem(9, 0))
        .Other(OtherTag::Ossia, 1, 0, {100, 0, 0, 3, 1, 0})
        .Other(OtherTag::Ossia, 2, 0, {100, 0, 0, 8, 1, 0})
        .Other(OtherTag::PageOssiaAssign, 1, 0, {2, 0, 0, 0, 0, 0})
        .Other(OtherTag::PageOssiaAssign, 2, 0, {2, 0, 0, 0, 0, 0})
        .Other(OtherTag::PageOssiaAssign, 2, 1, {1, 0, 0, 0, 0, 0})
        .Other(OtherTag::PageSpec, 1, 0, {0, 0, 0, 0, 0, 0x0A00})
        .Other(OtherTag::PageSpec, 2, 0, {0, 0, 0, 0, 0, 0x0A00})
        .Detail(DetailTag::MeasOssiaAssign, 1, 1, 0, {2, 0, 0, 0, 0})
        .Detail(DetailTag::MeasOssiaAssign, 2, 2, 0, {2, 0, 0, 0, 0})
        .Detail(DetailTag::MeasOssiaAssign, 1, 2, 0, {1, 0, 0, 0, 0});
    ASSERT_TRUE(r.ok);
    AddMeasure(0x0201);
    AddMeasure(0x0201);

    MoveStaffListsToIULists();

    EXPECT_EQ(Incidents(OtherTag::OldInstrumentUseList, 0),
              (std::vector<Words12>{ListItem(1, -100), ListItem(4, -420), ListItem(2, -740), ListItem(3, -1060)}));
    EXPECT_EQ(ListStaves(2), (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(CountOtherIncis(OtherTag::OldInstrumentUseList, 3), 0);
    // The added staves are marked; those already in the score's list are not.
    for (int16_t staff : {1, 2, 3, 4})
        EXPECT_EQ(Incidents(OtherTag::StaffSpec, static_cast<uint16_t>(staff)).at(0)[5],
                  staff == 2 || staff == 3 ? 0x0104 : 0x0100)
            << staff;

    EXPECT_EQ(CountOtherIncis(OtherTag::PageOssiaAssign, 1), 0);
    EXPECT_EQ(Incidents(OtherTag::PageOssiaAssign, 2), (std::vector<Words12>{{1, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(Incidents(OtherTag::PageSpec, 1).at(0)[5], 0x0800);
    EXPECT_EQ(Incidents(OtherTag::PageSpec, 2).at(0)[5], 0x0A00);
    EXPECT_FALSE(DetailInciExists(DetailTag::MeasOssiaAssign, 1, 1, 0));
    EXPECT_FALSE(DetailInciExists(DetailTag::MeasOssiaAssign, 2, 2, 0));
    EXPECT_TRUE(DetailInciExists(DetailTag::MeasOssiaAssign, 1, 2, 0));
    EXPECT_EQ(MeasureWord(1, 5), 0x0001);
    EXPECT_EQ(MeasureWord(2, 5), 0x0201);
}

// An empty score list takes its first added staff at 0.
TEST_F(UpgradeOptionsAndStaffListsTest, AnEmptyScoreListStartsAtTheTop) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::StaffSpec, 5, 0, {0, 0, 0, 0, 0, 0})
                    .Other(OtherTag::StaffSpec, 6, 0, {0, 0, 0, 0, 0, 0})
                    .Other(OtherTag::OldInstrumentUseList, 1, 0, ListItem(5, -50))
                    .Other(OtherTag::OldInstrumentUseList, 1, 1, ListItem(6, -90))
                    .ok);
    MoveStaffListsToIULists();
    EXPECT_EQ(Incidents(OtherTag::OldInstrumentUseList, 0), (std::vector<Words12>{ListItem(5, 0), ListItem(6, -320)}));
}

// The upgrade moves the staves for files before 3.5b6 only; the score's list of the current layout then holds
// each staff in two incidents.
TEST_F(UpgradeOptionsAndStaffListsTest, OnlyFilesBefore3_5b6MoveTheirListsStaves) {
    const Bytes others = OtherRecord(OtherTag::StaffSpec, 1, {0, 0, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::StaffSpec, 2, {0, 0, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::OldInstrumentUseList, 0, ListItem(1, -100)) +
                         OtherRecord(OtherTag::OldInstrumentUseList, 2, ListItem(2, 0));
    for (uint32_t version : {0x03500005u, 0x03500006u}) {
        ASSERT_EQ(OpenOlder(version, others), 0);
        EXPECT_EQ(CountOtherIncis(OtherTag::InstrumentUseList, 0), version < 0x03500006 ? 4 : 2) << std::hex << version;
    }
}

// Files before 3.5b9 lose the old flag 0x4000 of the measures' first flag word.
TEST_F(UpgradeOptionsAndStaffListsTest, TheOldMeasureFlagGoesBefore3_5b9) {
    const Bytes measure = OtherRecord(OtherTag::MeasureSpec, 1, {600, 0, 4, 1024, 0x4001, 0});
    for (uint32_t version : {0x03500008u, 0x03500009u}) {
        ASSERT_EQ(OpenOlder(version, measure), 0);
        EXPECT_EQ(static_cast<uint16_t>(MeasureWord(1, 4)), version < 0x03500009 ? 0x0001 : 0x4001)
            << std::hex << version;
    }
}

// The fields come from records 36 (words 4, 5), 31 (word 4), 29 (word 5), 64 and 65 (whole) and 49 (word 5); the
// words taken are cleared, 64 and 65 deleted, and a record the file lacks is not made.
TEST_F(UpgradeOptionsAndStaffListsTest, OldOptionFieldsAreGatheredAndCleared) {
    ASSERT_TRUE(ScoreRecords()
                    .Other(OptionRecord(36), kOptions, 0, {1, 1, 1, 1, 10, 3})
                    .Other(OptionRecord(29), kOptions, 0, {2, 2, 2, 2, 2, 7})
                    .Other(OptionRecord(64), kOptions, 0, {2, 4, 6, 8, 20, 9})
                    .Other(OptionRecord(65), kOptions, 0, {1, 11, 13, 12, 0, 30})
                    .Other(OptionRecord(49), kOptions, 0, {4, 4, 4, 4, 4, 1})
                    .ok);
    const GatheredOptionFields fields = GatherOldOptionFields();
    EXPECT_EQ((std::vector<int16_t>(fields.w, fields.w + GatheredOptionFields::kWords)),
              (std::vector<int16_t>{10, 3, 0, 7, 2, 4, 6, 8, 20, 9, 1, 11, 13, 12, 0, 30, 1}));
    EXPECT_EQ(Incidents(OptionRecord(36), kOptions), (std::vector<Words12>{{1, 1, 1, 1, 0, 0}}));
    EXPECT_EQ(Incidents(OptionRecord(29), kOptions), (std::vector<Words12>{{2, 2, 2, 2, 2, 0}}));
    EXPECT_EQ(Incidents(OptionRecord(49), kOptions), (std::vector<Words12>{{4, 4, 4, 4, 4, 0}}));
    EXPECT_FALSE(OptionRecordExists(OptionRecord(31)));
    EXPECT_FALSE(OptionRecordExists(OptionRecord(64)));
    EXPECT_FALSE(OptionRecordExists(OptionRecord(65)));
}

// Opened, a file of 3.8b5 has the tie settings that its old fields give, by its inset mode: option record 49 word 5
// 1 takes the insets as fractions.
TEST_F(UpgradeOptionsAndStaffListsTest, TheTieSettingsOf3_8b6ComeFromTheOldFields) {
    const struct {
        int16_t mode;
        int16_t firstHeight, secondHeight, thickness1, thickness0, systemEnd;
        TiePlacementOffset first;
    } rows[] = {
        {1, 10, 10, 7, 7, 11, {3, 5}},
        {0, 11, 23, -11, -12, 20, {2, 9}},
    };
    for (const auto& row : rows) {
        const Bytes others = OtherRecord(OptionRecord(36), static_cast<int16_t>(kOptions), {0, 0, 0, 0, 10, 3}) +
                             OtherRecord(OptionRecord(31), static_cast<int16_t>(kOptions), {0, 0, 0, 0, 5, 0}) +
                             OtherRecord(OptionRecord(29), static_cast<int16_t>(kOptions), {0, 0, 0, 0, 32, 7}) +
                             OtherRecord(OptionRecord(64), static_cast<int16_t>(kOptions), {2, 4, 6, 8, 20, 9}) +
                             OtherRecord(OptionRecord(65), static_cast<int16_t>(kOptions), {1, 11, 13, 12, 0, 30}) +
                             OtherRecord(OptionRecord(49), static_cast<int16_t>(kOptions), {0, 0, 0, 0, 0, row.mode});
        ASSERT_EQ(OpenOlder(0x03800205, others), 0);
        SCOPED_TRACE(row.mode);
        const TieContourDef medium = TieOptions::Contour(kTieContourMedium);
        EXPECT_EQ(medium.span, 48);
        EXPECT_EQ(medium.firstHeight, row.firstHeight);
        EXPECT_EQ(medium.secondHeight, row.secondHeight);
        EXPECT_EQ(medium.firstDistance, 18);                                      // 64 word 4 - 64 word 0
        EXPECT_EQ(medium.secondDistance, -3);                                     // 64 word 2 - 64 word 5
        EXPECT_EQ(TieOptions::Contour(kTieContourSystemBreak).firstDistance, 28); // 65 word 5 - 64 word 0
        EXPECT_EQ(TieOptions::Word(TieOpt::FirstThickness), row.thickness1);
        EXPECT_EQ(TieOptions::Word(TieOpt::SecondThickness), row.thickness0);
        EXPECT_EQ(TieOptions::Word(TieOpt::SystemEndOffset), row.systemEnd);
        EXPECT_EQ(TieOptions::Word(TieOpt::FractionInsets), row.mode);
        EXPECT_EQ(TieOptions::Placement(0).x, row.first.x);
        EXPECT_EQ(TieOptions::Placement(0).y, row.first.y);
        EXPECT_EQ(Incidents(OptionRecord(36), kOptions).at(0)[4], 0);
    }
    // From 3.8b6 on the file's tie records stay.
    const int16_t settings[TieOpt::kWords] = {3, 4};
    Bytes tie;
    for (int16_t i = 0; i < 4; ++i)
        tie += OtherRecord(OptionRecord(98), static_cast<int16_t>(kOptions),
                           {settings[6 * i], settings[6 * i + 1], settings[6 * i + 2], settings[6 * i + 3],
                            settings[6 * i + 4], settings[6 * i + 5]},
                           false, i);
    ASSERT_EQ(
        OpenOlder(0x03800206, tie + OtherRecord(OptionRecord(64), static_cast<int16_t>(kOptions), {2, 4, 6, 8, 20, 9})),
        0);
    EXPECT_EQ(TieOptions::Word(TieOpt::SecondThickness), 3);
    EXPECT_EQ(TieOptions::Word(TieOpt::FirstThickness), 4);
    EXPECT_EQ(TieOptions::Contour(kTieContourMedium).span, 288);
}

// Before 4.0b7 the lyric alignment record is written anew from the reset values with its further sets off; a later
// file keeps its record.
TEST_F(UpgradeOptionsAndStaffListsTest, TheLyricAlignmentRecordIsRewrittenBefore4_0b7) {
    const Bytes record = OtherRecord(OptionRecord(101), static_cast<int16_t>(kOptions), {1, 2, 3, 4, 5, -1}) +
                         OtherRecord(OptionRecord(101), static_cast<int16_t>(kOptions), {6, 7, -1, 8, 9, -1}, false, 1);
    ASSERT_EQ(OpenOlder(0x04000206, record), 0);
    EXPECT_EQ(Incidents(OptionRecord(101), kOptions), (std::vector<Words12>{{}, {}}));
    ASSERT_EQ(OpenOlder(0x04000207, record), 0);
    EXPECT_EQ(Incidents(OptionRecord(101), kOptions),
              (std::vector<Words12>{{1, 2, 3, 4, 5, -1}, {6, 7, -1, 8, 9, -1}}));
}

// Sets 1-3 are switched by the high bit of their third word; set 0 has no switch.
TEST_F(UpgradeOptionsAndStaffListsTest, TheAlignmentSetsAreSwitchedByTheHighBitOfTheirThirdWord) {
    uint8_t* block = GetDocOptions().caretCommands;
    std::fill(block, block + 24, uint8_t{0});
    for (int set : {0, 1, 3, 4})
        SetFontCategoryFlag(set, true);
    const std::array<int16_t, 12> on = {0, 0, 0, 0, 0, static_cast<int16_t>(0x8000),
                                        0, 0, 0, 0, 0, static_cast<int16_t>(0x8000)};
    std::array<int16_t, 12> words{};
    std::memcpy(words.data(), block, sizeof words);
    EXPECT_EQ(words, on);
    SetFontCategoryFlag(3, false);
    std::memcpy(words.data(), block, sizeof words);
    EXPECT_EQ(words[11], 0);
    EXPECT_EQ(words[5], static_cast<int16_t>(0x8000));
}
