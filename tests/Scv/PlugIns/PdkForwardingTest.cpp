// The plug-in support library's forwarding calls against the program's own exports: each reaches the export of its
// name with the caller's arguments and hands back the program's answer, not the default it has without a host.

#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/Printing/PrintSettings.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Calls plug-in functions through namespace pdk and sets their results beside those of the
// program's global exports of the same name, or beside values known from the score. The fixture
// stores one frame of three entries on staff 1, spaces the document and clears the report table,
// so the metrics calls have laid-out music to measure. Metrics records and the loaded frame go
// back through the matching free calls. Print settings are compared as raw bytes, and a last test
// without the fixture covers calls that answer 0.
class PdkForwardingTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1).Staff(2);
        entries = StoreEntryRun({Note(QUARTER, {32}), Note(QUARTER, {64}), Note(HALF, {0, 64})});
        StoreFrame(1, 1, 0, entries);
        // Spacing comes after the frame is stored, because the tests below read positions and
        // durations of these entries from the layout.
        RespaceDocument();
        ClearPlugInReportTable();
    }
    std::vector<int32_t> entries;
};

TEST_F(PdkForwardingTest, MetricsOfMeasuresAndEntriesAreTheProgramsOwn) {
    EMeasureMetrics through{}, direct{};
    // Staff 2 and measure 1 are different numbers on purpose: if the two arguments were swapped on
    // the way, slot would come back as 1.
    ASSERT_EQ(pdk::SX_GetMeasureMetrics(2, 1, &through, 0, pdk::kLibraryVersion), 1);
    ASSERT_EQ(SX_GetMeasureMetrics(2, 1, &direct, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(int64_t{through.slot}, 2) << "the staff reached the program";
    EXPECT_EQ(int64_t{through.left}, int64_t{direct.left});
    EXPECT_EQ(int64_t{through.right}, int64_t{direct.right});
    EXPECT_EQ(int64_t{through.topStaffLine}, int64_t{direct.topStaffLine});
    pdk::SX_FreeMeasureMetrics(&through, pdk::kLibraryVersion);
    SX_FreeMeasureMetrics(&direct, kPlugInHostVersion);

    EEntryMetrics2009a chord{};
    EMeasureMetrics measure{};
    // The third entry is the half note with two notes, hence 2048 (twice a quarter's 1024) and
    // numNotes 2. One call fills both records, so both are freed below.
    ASSERT_EQ(pdk::SX_GetEntryMetrics2009a(1, 1, entries[2], &chord, &measure, 0, pdk::kLibraryVersion), 1);
    EXPECT_EQ(int64_t{chord.mdur}, 2048) << "the third entry of the measure";
    EXPECT_EQ(int64_t{chord.numNotes}, 2);
    EXPECT_EQ(int64_t{measure.slot}, 1);
    EEntryMetrics older{};
    ASSERT_EQ(pdk::SX_GetEntryMetrics(1, 1, entries[2], &older, nullptr, 0, pdk::kLibraryVersion), 1);
    EXPECT_EQ(int64_t{older.headRect[0]}, int64_t{chord.headRect[0]}) << "both forms tell the same entry";
    EXPECT_EQ(pdk::SX_GetEntryMetrics(1, 1, 999999, &older, nullptr, 0, pdk::kLibraryVersion), 0)
        << "an entry not in the measure";
    pdk::SX_FreeEntryMetrics(&chord, pdk::kLibraryVersion);
    pdk::SX_FreeMeasureMetrics(&measure, pdk::kLibraryVersion);

    EXTGF2005a* frame = pdk::SX_LoadTGF(0, 1, 1, 0, 0, pdk::kLibraryVersion);
    ASSERT_NE(frame, nullptr);
    // The frame calls take no array length, so the caller must provide one record for each entry
    // of the frame, here three.
    std::vector<EEntryMetrics> each(entries.size());
    std::vector<EEntryMetrics2009a> newer(entries.size());
    EMeasureMetrics framed{};
    ASSERT_EQ(pdk::SX_GetTGFEntryMetrics(frame, each.data(), &framed, 0, pdk::kLibraryVersion), 1);
    ASSERT_EQ(pdk::SX_GetTGFEntryMetrics2009a(frame, newer.data(), nullptr, 0, pdk::kLibraryVersion), 1);
    EXPECT_EQ(int64_t{each[1].mdur}, 1024);
    EXPECT_EQ(int64_t{newer[2].headRect[0]}, int64_t{older.headRect[0]}) << "the frame's third entry";
    for (EEntryMetrics2009a& record : newer)
        pdk::SX_FreeEntryMetrics(&record, pdk::kLibraryVersion);
    pdk::SX_FreeMeasureMetrics(&framed, pdk::kLibraryVersion);
    pdk::SX_FreeTGF(frame, pdk::kLibraryVersion);
}

TEST_F(PdkForwardingTest, PartsAndPrintSettingsAreTheProgramsAnswers) {
    EXPECT_STREQ(pdk::SX_GetPartName(0, pdk::kLibraryVersion), SX_GetPartName(0, kPlugInHostVersion))
        << "the score's name, not the one blank of no host";
    struct {
        // The extra numbers behind the list give the program room to write more than one part
        // number.
        PlugInPartList list;
        int16_t more[3];
    } parts{};
    ASSERT_EQ(pdk::SX_GetTKPParts(&parts.list, pdk::kLibraryVersion), 1);
    EXPECT_EQ(parts.list.count, 1);
    EXPECT_EQ(parts.list.parts[0], 0) << "the score alone";

    PluginPrintSettings through, direct;
    // The two records start from different bytes, 0xAB and 0. A byte that the forwarded call left
    // unwritten would stay 0xAB and make the comparison fail.
    std::memset(&through, 0xAB, sizeof through);
    std::memset(&direct, 0, sizeof direct);
    EXPECT_EQ(pdk::SX_GetPrintSettings(&through, pdk::kLibraryVersion), SX_GetPrintSettings(&direct, 0));
    EXPECT_EQ(std::memcmp(&through, &direct, sizeof through), 0) << "every field written as the program has it";
}

TEST(PdkForwarding, CallsThisProgramDoesNotOfferAnswerTheirDefaults) {
    EXPECT_EQ(pdk::SX_EnableBusyDetection(1, pdk::kLibraryVersion), 0);
    EXPECT_EQ(pdk::SX_MassMover(nullptr, nullptr, pdk::kLibraryVersion), 0);
}

} // namespace
