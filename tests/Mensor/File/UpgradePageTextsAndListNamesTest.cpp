// Files of the layouts before 3.7b5 hold a page text assignment in one incident, and files before 3.6 may hold staff
// lists without a name: opened, the assignments take two incidents each and every staff list has a name.

#include "Mensor/File/OtherMultiInci.h"
#include "Mensor/File/TextStore.h"
#include "Mensor/File/UpgradeRecordEdits.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradePageTextsAndListNamesTest : public OlderFilesTest {};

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

} // namespace

// Each old assignment becomes assignment k of its page (incidents 2k and 2k + 1) with the right-page position bit
// cleared and the new words zero; the later step that copies a block named twice then sees the second one.
TEST_F(UpgradePageTextsAndListNamesTest, PageTextAssignmentsTakeTwoIncidentsEach) {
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
TEST_F(UpgradePageTextsAndListNamesTest, PageTextAssignmentsOfTheTwoIncidentLayoutStay) {
    const Bytes others = TextBlock(1, 4) + OtherRecord(OtherTag::PageTextAssign, 1, {1, 5, 6, 1, 1, 0x0801}) +
                         OtherRecord(OtherTag::PageTextAssign, 1, {0, 0, 0, 0, 0, 0}, false, 1);
    ASSERT_EQ(
        Open(OlderScoreFile({0x03700205, 0x03700205, 0x03700205}, Container::Zlib, others, "", "^block(4)Hello^end")),
        0);
    EXPECT_EQ(Incidents(OtherTag::PageTextAssign, 1), (std::vector<Words12>{{1, 5, 6, 1, 1, 0x0801}, {}}));
}

// The four kinds of staff list share one number space: a number without a name takes the default name of its
// number; a name the file holds stays.
TEST_F(UpgradePageTextsAndListNamesTest, UnnamedStaffListsTakeTheDefaultName) {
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
TEST_F(UpgradePageTextsAndListNamesTest, StaffListsOfLaterLayoutsAreNotNamed) {
    const Bytes others = OtherRecord(OtherTag::RepeatStaffList3, 5, {1, 0, 0, 0, 0, 0});
    ASSERT_EQ(Open(OlderScoreFile({0x03600000, 0x03600000, 0x03600000}, Container::Zlib, others, "")), 0);
    EXPECT_FALSE(OtherInciExists(OtherTag::RepeatStaffListName, 5, 0));
}
