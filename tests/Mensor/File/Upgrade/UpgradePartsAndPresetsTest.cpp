// Files of 2009 and 2010 upgraded on open: the part settings and the linked parts' definitions take the fields of
// 2009b11.

#include "Mensor/File/Stores/PracticeFileServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradePartsAndPresetsTest : public OlderFilesTest {
protected:
    // An older file of the version holding the Others records.
    static Bytes FileOf(uint32_t version, const Bytes& others) {
        return OlderScoreFile({version, version, version}, Container::Zlib, others, "");
    }
    // Words as the consecutive incidents of one record.
    static Bytes Record(int16_t tag, int16_t cmper, const std::vector<int16_t>& words) {
        Bytes out;
        for (size_t at = 0; at < words.size(); at += 6) {
            Words12 w{};
            for (size_t k = 0; k < 6 && at + k < words.size(); ++k)
                w[k] = words[at + k];
            out += OtherRecord(tag, cmper, w, false, static_cast<int16_t>(at / 6));
        }
        return out;
    }
};

// The settings' header fields and three of its strings are reset; the linked parts' flag word and the word after
// it take the values of 2009b11, the score's definition stays. From 2009b11 on nothing changes.
TEST_F(UpgradePartsAndPresetsTest, PartSettingsAndDefinitionsTakeTheFieldsOf2009) {
    const Bytes others = Record(OtherTag::PartSpecSettings, 1, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) +
                         Record(OtherTag::PartSpecSettings, 2, {11, 12, 13}) +
                         Record(OtherTag::PartSpecSettings, 3, {0x654B, 0x7065}) + // "Keep"
                         Record(OtherTag::PartSpecSettings, 4, {0x7244, 0x706F}) + // "Drop"
                         Record(OtherTag::PartDefinition, 0, {0, 0, 1, 0x0103, -1, 0}) +
                         Record(OtherTag::PartDefinition, 1, {5, 1, 1, 0x0122, 7, 2});
    const struct {
        uint32_t version;
        std::vector<Words12> header, ids, part;
        bool emptied;
    } cases[] = {
        {0x0E00020A,
         {{3, 1, 2, 3, 0, 5}, {1, 7, 1, 0, 0, 0}},
         {{11, 12, 13, 0, 0, 0}},
         {{5, 1, 1, 0x0100, -1, 2}},
         true},
        {0x0E00020B,
         {{3, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 0}},
         {{11, 12, 13, 0, 0, 0}},
         {{5, 1, 1, 0x0122, 7, 2}},
         false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Open(FileOf(c.version, others)), 0) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartSpecSettings, 1), c.header) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartSpecSettings, 2), c.ids) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartDefinition, 1), c.part) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartDefinition, 0), (std::vector<Words12>{{0, 0, 1, 0x0103, -1, 0}}));
        char text[16] = {};
        LoadOtherString(OtherTag::PartSpecSettings, 3, 0, text, sizeof text);
        EXPECT_STREQ(text, "Keep");
        LoadOtherString(OtherTag::PartSpecSettings, 4, 0, text, sizeof text);
        EXPECT_STREQ(text, c.emptied ? "" : "Drop") << std::hex << c.version;
    }
}

} // namespace

// The settings' texts are handed over once the records are written in the current layout, and only by files whose
// texts are 8-bit (up to 0x1100021A).
TEST_F(UpgradePartsAndPresetsTest, ThePracticeTextsOfEightBitFilesAreHandedOverForTheirConversion) {
    struct Converter : PracticeFileServices {
        void ConvertPracticeFileTexts() override { targets.push_back(GetConversionTargetVersion()); }
        std::vector<uint32_t> targets;
    } converter;
    RegisterSubsystem<PracticeFileServices>(&converter);
    const Bytes others = Record(OtherTag::PartSpecSettings, 1, {0, -1, -1, 1, 0, 1, 1, 1, 1, 0, 0});
    ASSERT_EQ(Open(FileOf(0x1100021A, others)), 0);
    ASSERT_EQ(Open(FileOf(0x1100021B, others)), 0);
    SubsystemRegistry::Forget<PracticeFileServices>();
    EXPECT_EQ(converter.targets, std::vector<uint32_t>{kCurrentLayoutVersion});
}
