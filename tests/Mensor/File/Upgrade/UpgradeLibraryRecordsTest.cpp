// The records of a library of an older layout, converted one by one as they are read: each rule of a layout writes
// the words it names and no other, and the rules of the later layouts follow those of the earlier ones.
#include "DatabaseFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeLibraryRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Feeds the library record converter from a table of cases, each with a layout version, the
// records to pass in order and the words expected back. The converter also draws on the document
// options and on records seen earlier in the same run, so the options are set first and each case
// starts with a reset. Records are changed in place, then compared word by word.
class UpgradeLibraryRecordsTest : public DatabaseTest {};

// One record of the library as read, and as it is stored (its cmper too where the rule changes it).
struct LibraryRecordStep {
    int16_t tag;
    // Can decide whether a rule applies: at 3.2b6 a ToolSettings record loses words 1 and 2 under
    // cmper 11 but keeps them under 10.
    uint16_t cmper;
    Inci12 read;
    Inci12 stored;
    // Left empty where the cmper must come back as read; the learned chord sets it, going from
    // 0xFFFF to 0x0F1F.
    std::optional<uint16_t> storedCmper = std::nullopt;
};

TEST_F(UpgradeLibraryRecordsTest, EachRuleWritesTheWordsItNames) {
    // The words that the layouts before 3.0 take from the option variables.
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.tabGraceNoteSizePercent = 70;
    // Wider than 16 bits so that the word order shows: record 29 takes 0x0001 in word 0 and 0x2345
    // in word 1.
    o.hyphenMaxSpacing = 0x00012345;
    o.dotSpaceAfterFlag = 9;
    // The three lifts reach record 57 less 24: 3, 4 and 5 become -21, -20 and -19 in words 3 to 5.
    o.halfSlashStemLift = 3;
    o.quartSlashStemLift = 4;
    o.quartSlashLift = 5;
    // Old enough for later rules to apply as well: record 36 has word 0 cleared, then shows the
    // -24 lifts of the 3.8b4 case and the final 1 of the 4.0 case.
    constexpr uint32_t kBefore3_0 = 0x02000000;
    const Inci12 words = {1, 2, 3, 4, 5, 6};
    const struct {
        const char* what;
        uint32_t version;
        // Order matters: record 65 with 5 in word 1 makes the following record 73 store -5 in word
        // 5, while record 73 alone stores 6.
        std::vector<LibraryRecordStep> steps;
    } cases[] = {
        {"beams and stems before 3.0, in twelfths", kBefore3_0, {{34, 0, words, {12, 2, 36, 0, 60, 72}}}},
        {"stems before 3.0", kBefore3_0, {{35, 0, words, {9, 2, 36, 4, 5, 6}}}},
        {"slash lifts before 3.0", kBefore3_0, {{36, 0, words, {0, -24, -24, -24, 5, 1}}}},
        {"staves before 3.0", kBefore3_0, {{28, 0, words, {1, 2, 70, 0, 5, 6}}}},
        {"hyphens before 3.0", kBefore3_0, {{29, 0, words, {0x0001, 0x2345, 3, 4, 5, 6}}}},
        {"smart word extensions before 3.0, the word the clef records lose",
         kBefore3_0,
         {{48, 0, {1, 2, 3, 4, 5, 0}, {1, 2, 3, 4, 0, 12}}}},
        {"beam flags before 3.0", kBefore3_0, {{55, 0, words, {1, 2, 3, 4, 5, 1}}}},
        {"slash stem lifts before 3.0", kBefore3_0, {{57, 0, words, {1, 2, 3, -21, -20, -19}}}},
        {"ledger lines after the smart-shape pair of 3.2b6",
         0x03200206,
         {{65, 0, {0, 5, 0, 0, 0, 0}, {0, 5, 0, 0, 0, 0}}, {73, 0, {224, 6, 6, 0, 12, 0}, {224, 6, 6, 8, 12, -5}}}},
        {"ledger lines of 3.2b6 alone", 0x03200206, {{73, 0, {224, 6, 6, 7, 0, 0}, {224, 6, 6, 7, 8, 6}}}},
        {"tool values of 3.2b6",
         0x03200206,
         {{OtherTag::ToolSettings, 11, {36, 55, 1, 1, 118, 0}, {36, 0, 0, 1, 118, 0}},
          {OtherTag::ToolSettings, 10, {36, 55, 1, 1, 118, 0}, {36, 55, 1, 1, 118, 0}}}},
        {"slur breaks of 3.2b6", 0x03200206, {{67, 0, words, {0, 0, 8, 0, 0, 0}}}},
        {"display of 3.2b8", 0x03200208, {{50, 0, words, {1, 2, 4, 4, 5, 6}}}},
        {"stems of 3.3b2", 0x03300002, {{35, 0, words, {1, 2, 36, 4, 5, 6}}}},
        {"key signatures of 3.5b8", 0x03500008, {{26, 0, words, {1, 2, 3, 4, 5, 195}}}},
        {"a learned chord of 3.6: its chord codes and its key",
         0x03600107,
         {{DetailTag::LearnedChord, 0xFFFF, {-1, -1, -1, 3, 4, 5}, {0x0F5F, 0x2FFF, 0x0FFF, 3, 4, 5}, 0x0F1F}}},
        {"accidental lifts of 3.7b2", 0x03700202, {{51, 0, {0, 0, 0, 7, 0, 0}, {0, 0, 0, 7, 0, 7}}}},
        {"the whole rest of 3.8b1", 0x03800201, {{23, 0, words, {1, 2, 3, 4, 183, 6}}}},
        {"slash lifts of 3.8b4", 0x03800204, {{36, 0, words, {1, -24, -24, -24, 5, 1}}}},
        {"beams and tuplets of 4.0",
         0x04000209,
         {{36, 0, words, {1, 2, 3, 4, 5, 1}}, {37, 0, words, {1, 2, 3, 4, 5, 0}}}},
        {"the newest layout", kLastUpgradedLibraryRecordLayout, {{36, 0, words, words}, {37, 0, words, words}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The null record starts a new run, so a record 65 from one case cannot affect record 73
        // in the next.
        UpgradeOldLibraryRecord(0, nullptr);
        for (const LibraryRecordStep& step : c.steps) {
            OldLibraryRecord record{step.tag, step.cmper, {}};
            std::copy(step.read.begin(), step.read.end(), record.w);
            // True is expected even when no word changes, as with the newest layout.
            ASSERT_TRUE(UpgradeOldLibraryRecord(c.version, &record)) << step.tag;
            Inci12 stored{};
            std::copy(std::begin(record.w), std::end(record.w), stored.begin());
            EXPECT_EQ(stored, step.stored) << step.tag;
            EXPECT_EQ(record.cmper, step.storedCmper.value_or(step.cmper)) << step.tag;
        }
    }
}

} // namespace
