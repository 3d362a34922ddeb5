// Files of the layouts before 3.7b5 hold a page text assignment in one incident, files before 3.6 may hold staff
// lists without a name, and files before 3.6b2 hold their staff groups as older groups that the instrument-use list
// items name: opened, the assignments take two incidents each, every staff list has a name and the groups become
// staff-group records and bracket details; the beat charts of early 3.0 files gain their header.

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeGroupRecords.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradeEarlyLayoutStepsTest : public OlderFilesTest {};

// A text block of the layouts of 3.7 naming the block text of the number.
Bytes TextBlock(uint16_t number, int16_t text) {
    const std::vector<int16_t> w = {text, 0, 0, 0, 0, 0, 0, 0x0208, 0, 0, 0, 0, TextTag::Block, 0, 0, 0, 0, 0};
    Bytes out;
    for (int i = 0; i < 3; ++i)
        out += OtherRecord(OtherTag::TextBlock, static_cast<int16_t>(number),
                           {w[6 * i], w[6 * i + 1], w[6 * i + 2], w[6 * i + 3], w[6 * i + 4], w[6 * i + 5]}, false,
                           static_cast<int16_t>(i));
    return out;
}

// An 8-bit name in the incidents of an Others record, NUL-padded.
Bytes NameRecords(int16_t tag, int16_t cmper, const std::string& name) {
    std::string bytes = name + std::string(1, '\0');
    bytes.resize((bytes.size() + kOtherInciSize - 1) / kOtherInciSize * kOtherInciSize, '\0');
    Bytes out;
    for (size_t at = 0; at < bytes.size(); at += kOtherInciSize) {
        Words12 w{};
        std::memcpy(w.data(), bytes.data() + at, kOtherInciSize);
        out += OtherRecord(tag, cmper, w, false, static_cast<int16_t>(at / kOtherInciSize));
    }
    return out;
}

std::string StaffListName(uint16_t number) {
    ScvString name;
    if (LoadOtherScvString(OtherTag::RepeatStaffListName, number, 0, name) <= 0 || !name.GetText())
        return "";
    return name.GetText();
}

using GroupWords = std::array<int16_t, 20>;

GroupWords Group(uint16_t list, uint16_t number) {
    GroupWords w{};
    EXPECT_EQ(LoadDetailIncis(DetailTag::StaffGroup, list, number, 0, 4, w.data()), 4) << list << " " << number;
    return w;
}

std::vector<Words10> Brackets(uint16_t number) {
    std::vector<Words10> out;
    for (int16_t i = 0; i < CountDetailIncis(DetailTag::Brackets, number, 0); ++i) {
        Words10 w{};
        LoadDetailInci(DetailTag::Brackets, number, 0, i, w.data());
        out.push_back(w);
    }
    return out;
}

} // namespace

// Each old assignment becomes assignment k of its page (incidents 2k and 2k + 1) with the right-page position bit
// cleared and the new words zero; the later step that copies a block named twice then sees the second one.
TEST_F(UpgradeEarlyLayoutStepsTest, PageTextAssignmentsTakeTwoIncidentsEach) {
    const Bytes others = TextBlock(1, 4) + OtherRecord(OtherTag::PageTextAssign, 1, {1, 5, 6, 1, 1, 0x0801}) +
                         OtherRecord(OtherTag::PageTextAssign, 1, {1, 7, 8, 1, 1, 0x0002}, false, 1) +
                         OtherRecord(OtherTag::PageTextAssign, 3, {0, -9, 10, 3, 0, 0x0880});
    ASSERT_EQ(
        Open(OlderScoreFile({0x03700204, 0x03700204, 0x03700204}, Container::Zlib, others, "", "^block(4)Hello^end")),
        0);
    const std::vector<Words12> page1 = Incidents(OtherTag::PageTextAssign, 1);
    ASSERT_EQ(page1.size(), 4u);
    EXPECT_EQ(page1[0], (Words12{1, 5, 6, 1, 1, 0x0001}));
    EXPECT_EQ(page1[1], Words12{});
    // The second assignment named block 1 too: it now names a copy.
    EXPECT_NE(page1[2][0], 1);
    EXPECT_NE(page1[2][0], 0);
    EXPECT_EQ((Words12{0, page1[2][1], page1[2][2], page1[2][3], page1[2][4], page1[2][5]}),
              (Words12{0, 7, 8, 1, 1, 0x0002}));
    EXPECT_EQ(page1[3], Words12{});
    EXPECT_EQ(Incidents(OtherTag::PageTextAssign, 3), (std::vector<Words12>{{0, -9, 10, 3, 0, 0x0080}, {}}));
}

// Files of 3.6 and later keep their assignments as they are.
TEST_F(UpgradeEarlyLayoutStepsTest, PageTextAssignmentsOfTheTwoIncidentLayoutStay) {
    const Bytes others = TextBlock(1, 4) + OtherRecord(OtherTag::PageTextAssign, 1, {1, 5, 6, 1, 1, 0x0801}) +
                         OtherRecord(OtherTag::PageTextAssign, 1, {0, 0, 0, 0, 0, 0}, false, 1);
    ASSERT_EQ(
        Open(OlderScoreFile({0x03700205, 0x03700205, 0x03700205}, Container::Zlib, others, "", "^block(4)Hello^end")),
        0);
    EXPECT_EQ(Incidents(OtherTag::PageTextAssign, 1), (std::vector<Words12>{{1, 5, 6, 1, 1, 0x0801}, {}}));
}

// The four kinds of staff list share one number space: a number without a name takes the default name of its
// number; a name the file holds stays.
TEST_F(UpgradeEarlyLayoutStepsTest, UnnamedStaffListsTakeTheDefaultName) {
    const Bytes others = OtherRecord(OtherTag::RepeatStaffList1, 2, {1, 2, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::RepeatStaffList2, 2, {3, 0, 0, 0, 0, 0}) +
                         NameRecords(OtherTag::RepeatStaffListName, 2, "Strings") +
                         OtherRecord(OtherTag::RepeatStaffList3, 5, {1, 0, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::RepeatStaffList4, 12, {4, 0, 0, 0, 0, 0});
    ASSERT_EQ(Open(OlderScoreFile({0x03500303, 0x03500303, 0x03500303}, Container::Zlib, others, "")), 0);
    EXPECT_EQ(StaffListName(2), "Strings");
    EXPECT_EQ(StaffListName(5), "Staff List 5");
    EXPECT_EQ(StaffListName(12), "Staff List 12");
    EXPECT_FALSE(OtherInciExists(OtherTag::RepeatStaffListName, 3, 0));
}

// From 3.6 on a list without a name keeps none (the list's default name is given when it is loaded).
TEST_F(UpgradeEarlyLayoutStepsTest, StaffListsOfLaterLayoutsAreNotNamed) {
    const Bytes others = OtherRecord(OtherTag::RepeatStaffList3, 5, {1, 0, 0, 0, 0, 0});
    ASSERT_EQ(Open(OlderScoreFile({0x03600000, 0x03600000, 0x03600000}, Container::Zlib, others, "")), 0);
    EXPECT_FALSE(OtherInciExists(OtherTag::RepeatStaffListName, 5, 0));
}

// List 0: staves 1 and 2 in group 3 (two brackets), staff 3 in no group, staff 4 in group 7 (no brackets); list 2:
// staff 5 in group 3 again. A shape definition and an ossia header naming group 3 get bracket details of their own;
// one naming a group that does not exist loses the flag.
TEST_F(UpgradeEarlyLayoutStepsTest, OlderGroupsBecomeGroupRecordsAndBracketDetails) {
    ScoreRecords r;
    r.Other(OtherTag::OldInstrumentUseList, 0, 0, {1, 3})
        .Other(OtherTag::OldInstrumentUseList, 0, 1, {2, 3})
        .Other(OtherTag::OldInstrumentUseList, 0, 2, {3, 0})
        .Other(OtherTag::OldInstrumentUseList, 0, 3, {4, 7})
        .Other(OtherTag::OldInstrumentUseList, 2, 0, {5, 3})
        .Other(OtherTag::OldStaffGroup, 3, 0, {6, -12, 1, 2, 99, 99})
        .Other(OtherTag::OldStaffGroup, 3, 1, {3, -24, 0, 0, 99, 99})
        .Other(OtherTag::TagGP, 3, 0, {1})
        .Other(OtherTag::ShapeExprDef, 4, 0, {3, 0, 0, 0, 0, 0x0201})
        .Other(OtherTag::ShapeExprDef, 5, 0, {9, 0, 0, 0, 0, 0x0201})
        .Other(OtherTag::ShapeExprDef, 6, 0, {3, 0, 0, 0, 0, 0x0001})
        .Other(OtherTag::OssiaHeader, 1, 0, {0, 0, 0, 0, 3, 0})
        .Detail(DetailTag::StaffGroup, 0, 9, 0, {1, 1});
    ASSERT_TRUE(r.ok);

    ConvertOldGroupRecords();

    EXPECT_EQ(Group(0, 1), (GroupWords{1, 2, 0, 0, 0, 6, -12, 1, 2, 19, 0, 0, 0, 0, 0, 0, 1, 0x7FFF}));
    EXPECT_EQ(Group(0, 2), (GroupWords{1, 2, 0, 0, 0, 3, -24, 0, 0, 19, 0, 0, 0, 0, 0, 0, 1, 0x7FFF}));
    EXPECT_EQ(Group(0, 3), (GroupWords{4, 4, 0, 0, 0, 0, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 1, 0x7FFF}));
    EXPECT_EQ(Group(2, 1), (GroupWords{5, 5, 0, 0, 0, 6, -12, 1, 2, 19, 0, 0, 0, 0, 0, 0, 1, 0x7FFF}));
    EXPECT_EQ(Group(2, 2)[5], 3);
    EXPECT_FALSE(DetailInciExists(DetailTag::StaffGroup, 0, 9, 0));
    EXPECT_FALSE(DetailInciExists(DetailTag::StaffGroup, 0, 4, 0));
    for (uint16_t list : {0, 2})
        for (const Words12& item : Incidents(OtherTag::OldInstrumentUseList, list))
            EXPECT_EQ(item[1], 0);
    const std::vector<Words10> brackets = {{6, -12, 1, 2, 0}, {3, -24, 0, 0, 0}};
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 4).at(0), (Words12{1, 0, 0, 0, 0, 0x0201}));
    EXPECT_EQ(Brackets(1), brackets);
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 5).at(0), (Words12{0, 0, 0, 0, 0, 0x0001}));
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 6).at(0), (Words12{3, 0, 0, 0, 0, 0x0001}));
    EXPECT_EQ(Incidents(OtherTag::OssiaHeader, 1).at(0)[4], 2);
    EXPECT_EQ(Brackets(2), brackets);
    EXPECT_EQ(CountOtherIncis(OtherTag::OldStaffGroup, 3), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::TagGP, 3), 0);
}

// Opened, a file of 3.6b1 has its groups as staff-group records of the score's list.
TEST_F(UpgradeEarlyLayoutStepsTest, OlderGroupsOfAnOpenedFileBecomeGroupRecords) {
    const Bytes others = OtherRecord(OtherTag::OldInstrumentUseList, 0, {1, 3, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::OldInstrumentUseList, 0, {2, 3, 0, 0, 0, 0}, false, 1) +
                         OtherRecord(OtherTag::OldStaffGroup, 3, {6, -12, 1, 2, 0, 0});
    ASSERT_EQ(Open(OlderScoreFile({0x03600001, 0x03600001, 0x03600001}, Container::Zlib, others, "")), 0);
    const GroupWords group = Group(0, 1);
    EXPECT_EQ((std::array<int16_t, 6>{group[0], group[1], group[5], group[6], group[7], group[8]}),
              (std::array<int16_t, 6>{1, 2, 6, -12, 1, 2}));
    EXPECT_EQ(CountOtherIncis(OtherTag::OldStaffGroup, 3), 0);
}

// The beat charts of files of 3.0 before its build 0x210 gain their header incident as the older layouts' do.
TEST_F(UpgradeEarlyLayoutStepsTest, BeatChartsOfEarly3_0FilesGainTheirHeader) {
    const Bytes others = OtherRecord(OtherTag::BeatChart, 7, {1, 2, 3, 4, 5, 6}) +
                         OtherRecord(OtherTag::BeatChart, 7, {7, 8, 9, 10, 11, 12}, false, 1);
    for (uint32_t version : {0x03000000u, 0x0300020Fu}) {
        ASSERT_EQ(Open(OlderScoreFile({version, version, version}, Container::Zlib, others, "")), 0) << version;
        EXPECT_EQ(Incidents(OtherTag::BeatChart, 7),
                  (std::vector<Words12>{{1, 2, 5, 0, 0, 0}, {0, 0, 3, 4, 0, 6}, {7, 8, 9, 10, 0, 0}}))
            << std::hex << version;
    }
    ASSERT_EQ(Open(OlderScoreFile({0x03000210, 0x03000210, 0x03000210}, Container::Zlib, others, "")), 0);
    EXPECT_EQ(Incidents(OtherTag::BeatChart, 7), (std::vector<Words12>{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}));
}
