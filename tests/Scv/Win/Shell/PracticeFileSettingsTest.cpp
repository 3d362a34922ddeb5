// The practice-file settings a document carries: read from records built byte by byte, the texts by the layout they
// are stored in (8-bit before the UTF-8 text layout) and rewritten by the upgrade's conversion; the practice parts
// they choose.

#include "ProgramFixture.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PracticeFileServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Scv/Edits/PracticeFileSettings.h"
#include "Scv/Edits/PracticeParts.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace practice_settings_test {

using PracticeSettings::kCopyrightCmper, PracticeSettings::kHeaderCmper, PracticeSettings::kHeaderWords;
using PracticeSettings::kStavesCmper, PracticeSettings::kTitleCmper;

// Stores practice-file records straight into the document under one tag and checks what
// TKPFileSettings reads from them, what it writes back and which part ids GetPracticePartIds
// derives. The comparator tells the header, the staff list and the texts apart, so a test can
// plant or damage one record alone. The fixture supplies a new document with three staves and
// three parts. The layout of the texts depends on the upgrade driver's state, which outlives a
// settings object, so a test that changes it relies on TearDown to reset it.
constexpr int16_t kTag = OtherTag::PartSpecSettings;
constexpr uint32_t kEightBitLayout = 0x11000200;

// Pads the words with zeros to a full header, so a test names only the leading words it needs: {3}
// is a header with a staff count of 3 and zeros after it. A failed ASSERT in here leaves this
// helper only, and the calling test goes on.
void StoreHeader(std::vector<int16_t> words) {
    words.resize(kHeaderWords);
    ASSERT_EQ(SaveOtherMultiInci(kTag, kHeaderCmper, 0, words.data(), 2 * kHeaderWords), 2);
}

// The bytes go in as given, so a test can plant text of either layout. They end at the first zero
// byte because c_str() is passed without a length.
void StoreBytes(uint16_t cmper, const std::string& bytes) {
    SaveOtherString(kTag, cmper, 0, bytes.c_str());
}

// Reads the whole increments of the record and cuts at the first zero byte, which drops the
// padding of the last one. Without a record the count is 0 and the result is empty.
std::string StoredBytes(uint16_t cmper) {
    std::string bytes(static_cast<size_t>(CountOtherIncis(kTag, cmper) * kOtherInciSize), '\0');
    LoadOtherMultiInci(kTag, cmper, 0, bytes.data(), static_cast<int>(bytes.size()));
    return bytes.substr(0, bytes.find('\0'));
}

std::u16string Text(const ScvUString& text) {
    return std::u16string(text.GetText(), static_cast<size_t>(text.GetStrLength()));
}

class PracticeFileSettingsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1).Staff(2).Staff(3);
        // The header test takes the assessment flag from part 2 and still expects parts 1 and 3,
        // so the parts have to come out of this builder flagged.
        b.Parts(3);
    }
    void TearDown() override {
        // Runs even when an assertion ends a test early, so the converting state and the versions
        // set there do not reach the next test.
        ResetUpgradeDriverState();
        ProgramTest::TearDown();
    }
};

TEST_F(PracticeFileSettingsTest, WithoutTheRecordsTheSettingsAreResetAndTheScoreIsThePart) {
    TKPFileSettings settings;
    // Old values are planted first, so the checks below can tell a reset from fields that Load
    // merely left alone.
    settings.header.word3 = 7;
    settings.header.isIAFile = 1;
    settings.title = ScvUString(u"Old");
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.header.staffCount, 0);
    EXPECT_EQ(settings.header.soloStaff, -1);
    EXPECT_EQ(settings.header.isIAFile, 0);
    EXPECT_EQ(settings.header.word5, 0);
    EXPECT_EQ(settings.header.word3, 7) << "word 3 keeps its value";
    EXPECT_EQ(settings.header.multipleParts, 0);
    EXPECT_TRUE(Text(settings.title).empty());
    // With no header stored the choice falls back to the single id 0, the score.
    EXPECT_EQ(GetPracticePartIds(), std::vector<int16_t>{0});
}

TEST_F(PracticeFileSettingsTest, TheHeaderChoosesTheSoloPartOrEveryFlaggedLinkedPart) {
    SVPartDefinition second;
    ASSERT_TRUE(second.LoadPartDefinition(2));
    second.record.flags &= static_cast<uint16_t>(~PartFlag::Assess);
    ASSERT_TRUE(second.SavePartDefinition());
    // With multipleParts 0 the solo id alone decides, so part 2 is returned although its flag has
    // just been cleared. With multipleParts 1 the solo id 2 is ignored and the flagged parts 1 and
    // 3 are returned.
    const struct {
        int16_t multipleParts, soloPartId;
        std::vector<int16_t> parts;
    } cases[] = {{0, 2, {2}}, {0, 0, {0}}, {1, 2, {1, 3}}};
    for (const auto& c : cases) {
        StoreHeader({0, -1, -1, 1, 0, 1, 1, 1, 1, c.multipleParts, c.soloPartId});
        EXPECT_EQ(GetPracticePartIds(), c.parts) << c.multipleParts << " " << c.soloPartId;
    }
}

TEST_F(PracticeFileSettingsTest, AStaffListShorterThanTheCountIsDropped) {
    const int16_t staves[] = {3, 1, 2};
    ASSERT_GT(SaveOtherMultiInci(kTag, kStavesCmper, 0, staves, sizeof staves), 0);
    // Three staves are stored. A count of 2 takes the first two, while 9 would need 18 bytes where
    // 6 were saved, and -4 is no length at all; both give an empty list.
    const struct {
        int16_t count;
        std::vector<short> read;
    } cases[] = {{3, {3, 1, 2}}, {2, {3, 1}}, {9, {}}, {-4, {}}};
    for (const auto& c : cases) {
        StoreHeader({c.count});
        TKPFileSettings settings;
        EXPECT_TRUE(settings.Load());
        std::vector<short> read;
        for (int i = 0; i < settings.staves.GetSize(); ++i)
            read.push_back(settings.staves[i]);
        EXPECT_EQ(read, c.read) << c.count;
        // Load still succeeds when it drops the list, and it corrects the count in the header to
        // the staves really read, so 9 becomes 0.
        EXPECT_EQ(settings.header.staffCount, static_cast<int16_t>(c.read.size()));
    }
    // A header shorter than its eleven words: the settings are reset.
    SaveOtherMultiInci(kTag, kHeaderCmper, 0, staves, sizeof staves);
    TKPFileSettings settings;
    EXPECT_FALSE(settings.Load());
    // The staff list is still stored at this point; a header that cannot be read is enough to
    // leave it out.
    EXPECT_EQ(settings.staves.GetSize(), 0);
}

TEST_F(PracticeFileSettingsTest, SavedTextsAreUtf8CutTo4096CharactersAndEmptyOnesLeaveTheStoredText) {
    TKPFileSettings settings;
    // Nothing is stored yet, so this load fails, but it puts the fields into their reset state
    // before the test fills some of them.
    settings.Load();
    settings.title = ScvUString((u"\u00C9" + std::u16string(4999, u'a')).c_str());
    settings.composer = ScvUString(u"Composer");
    // Only the list is sized here and the header's count is not touched. The 2 read back below
    // shows that Save takes the count from the list.
    settings.staves.SetSize(2);
    settings.staves[0] = 2;
    settings.staves[1] = 3;
    EXPECT_TRUE(settings.Save());
    // The limit counts characters, not bytes: 5000 characters are cut to 4096, and these take 4097
    // bytes because the first one needs two.
    EXPECT_EQ(StoredBytes(kTitleCmper), "\xC3\x89" + std::string(4095, 'a'));

    settings.composer.Clear();
    EXPECT_TRUE(settings.Save());
    TKPFileSettings read;
    EXPECT_TRUE(read.Load());
    EXPECT_EQ(Text(read.composer), u"Composer") << "an empty text is not written";
    EXPECT_EQ(read.header.staffCount, 2);
    EXPECT_EQ(read.staves[1], 3);
    EXPECT_EQ(Text(read.title).size(), 4096u);
}

TEST_F(PracticeFileSettingsTest, TextsOfTheEightBitLayoutAreReadSoUntilTheUpgradeRewritesThem) {
    // The texts need a valid header beside them, since Load fails without one.
    StoreHeader({0, -1, -1, 1, 0, 1, 1, 1, 1, 0, 0});
    StoreBytes(kTitleCmper, "\xC9tude");
    StoreBytes(kCopyrightCmper, "\xA9 2026");
    SetConvertingDocument(true);
    // The data version selects the layout the stored bytes are read in, the target version the
    // layout they are written in. Both start as 8-bit here.
    SetDataVersion(kEightBitLayout);
    SetConversionTargetVersion(kEightBitLayout);
    TKPFileSettings settings;
    EXPECT_TRUE(settings.Load());
    EXPECT_EQ(Text(settings.title), u"\u00C9tude");
    ASSERT_TRUE(IsSubsystemRegistered<PracticeFileServices>());
    Notify<PracticeFileServices>().ConvertPracticeFileTexts();
    EXPECT_EQ(StoredBytes(kTitleCmper), "\xC9tude") << "written again in the 8-bit layout being written";

    // Only the target moves on, so the stored bytes are still read as 8-bit and now written as
    // UTF-8: C9 becomes C3 89, and A9 becomes C2 A9.
    SetConversionTargetVersion(kCurrentLayoutVersion);
    Notify<PracticeFileServices>().ConvertPracticeFileTexts();
    EXPECT_EQ(StoredBytes(kTitleCmper), "\xC3\x89tude");
    EXPECT_EQ(StoredBytes(kCopyrightCmper), "\xC2\xA9 2026");
    // The texts are UTF-8 from here on. With the old data version still set, the two bytes C3 89
    // would be read as two characters.
    ResetUpgradeDriverState();
    TKPFileSettings current;
    EXPECT_TRUE(current.Load());
    EXPECT_EQ(Text(current.title), u"\u00C9tude");
    EXPECT_EQ(Text(current.copyright), u"\u00A9 2026");
}

} // namespace practice_settings_test
