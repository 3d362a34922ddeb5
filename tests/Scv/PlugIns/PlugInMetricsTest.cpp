// The layout metrics of plug-ins: a staff's measure and its entries as their page was drawn off-screen into the
// host's report table, the older forms, the entries of a loaded frame, and the arrays given back.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Scv/PlugIns/Host/PlugInArrays.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInRecords.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Asks the host for the metrics of a small laid-out score, by staff, measure and entry number or
// through a loaded frame, and checks how the records relate more than exact positions. SetUp
// stores the music, spaces it and then clears the report table, so no rows of an earlier document
// can answer a query. The newer entry records hold handles to arrays of attachments, which are
// locked for reading and given back with SX_FreeEntryMetrics.
class PlugInMetricsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1).Staff(2);
        // The entries begin at 0, 1024 and 1024 + 1024 = 2048, the values expected in mdur. The
        // last one is the two-note chord.
        entries = StoreEntryRun({Note(QUARTER, {32}), Note(QUARTER, {64}), Note(HALF, {0, 64})});
        StoreFrame(1, 1, 0, entries);
        b.Layer(2, 1, 0, {Note(WHOLE)});
        // The tie flag is on the first half alone; the second note gets its attachment only as the
        // far end of that tie.
        tied = StoreEntryRun({WithNoteFlags(Note(HALF), NoteFlag::TiedNext), Note(HALF)});
        StoreFrame(2, 2, 0, tied);
        RespaceDocument();
        ClearPlugInReportTable();
    }
    std::vector<int32_t> entries;
    std::vector<int32_t> tied;
};

// The attachments of a note of a newer entry record.
std::vector<PlugInAttachment> NoteAttachments(const EEntryMetrics2009a& record, int note) {
    // A copy, so the result stays valid after the array is unlocked, refilled or freed. A handle
    // that cannot be locked gives an empty vector.
    std::vector<PlugInAttachment> out;
    const uint32_t handle = record.noteReports[note].attach;
    const int32_t count = record.noteReports[note].attachCount;
    if (const auto* items = LockPlugInArray<const PlugInAttachment>(handle)) {
        out.assign(items, items + count);
        UnlockPlugInArray(handle);
    }
    return out;
}

TEST_F(PlugInMetricsTest, AMeasureIsReportedWhereItsFrameWasDrawn) {
    EMeasureMetrics top{}, below{};
    ASSERT_EQ(SX_GetMeasureMetrics(1, 1, &top, 0, kPlugInHostVersion), 1);
    ASSERT_EQ(SX_GetMeasureMetrics(2, 1, &below, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(int64_t{top.ssys}, 1);
    EXPECT_EQ(int64_t{top.slot}, 1);
    EXPECT_EQ(int64_t{below.slot}, 2);
    EXPECT_EQ(int64_t{top.percent}, 10000) << "the staff's size times 100";
    EXPECT_GT(int64_t{top.right}, int64_t{top.left});
    EXPECT_GT(int64_t{top.meWidth}, 0);
    EXPECT_NE(int64_t{top.topStaffLine}, int64_t{below.topStaffLine});
    EXPECT_EQ(int64_t{top.attach}, 0);
    EXPECT_EQ(int64_t{top.attachCount}, 0);

    EMeasureMetrics untouched{};
    // The score has two measures. For measure 9 the call answers 1 yet writes nothing, so the
    // answer alone does not tell a caller whether the record was filled; a mark set beforehand
    // does.
    untouched.ssys = 77;
    EXPECT_EQ(SX_GetMeasureMetrics(1, 9, &untouched, 0, kPlugInHostVersion), 1) << "not laid out: true";
    EXPECT_EQ(int64_t{untouched.ssys}, 77);
    EXPECT_EQ(SX_GetMeasureMetrics(1, 1, nullptr, 0, kPlugInHostVersion), 0);
}

TEST_F(PlugInMetricsTest, AnEntryCarriesItsPlaceItsHeadsAndItsNotes) {
    EEntryMetrics first{}, chord{};
    EMeasureMetrics measure{};
    // A mark behind the end of the older form: it would be lost if this call wrote the measure
    // record in its full newer length.
    measure.leftEdge = 12345;
    ASSERT_EQ(SX_GetEntryMetrics(1, 1, entries[0], &first, &measure, 1, kPlugInHostVersion), 1);
    ASSERT_EQ(SX_GetEntryMetrics(1, 1, entries[2], &chord, nullptr, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(int64_t{measure.leftEdge}, 12345) << "the older measure form ends before the left edge";
    EXPECT_EQ(int64_t{measure.ssys}, 1);
    EXPECT_EQ(int64_t{first.mdur}, 0);
    EXPECT_EQ(int64_t{chord.mdur}, 2048);
    EXPECT_EQ(int64_t{chord.numNotes}, 2);
    EXPECT_EQ(int64_t{chord.symDur}, HALF);
    // Index 0 is the left edge and 2 the right one, 1 the top and 3 the bottom. Vertical values
    // grow upwards, so the top is the larger number.
    EXPECT_GT(int64_t{chord.headRect[0]}, int64_t{first.headRect[2]}) << "the chord stands right of the first note";
    EXPECT_GT(int64_t{chord.headRect[1]}, int64_t{chord.headRect[3]}) << "top above bottom";
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(int64_t{chord.noteReports[i].noteWidth}, 0);
        EXPECT_NE(int64_t{chord.noteReports[i].noteID}, 0);
    }
    EXPECT_EQ(int64_t{chord.noteReports[2].noteWidth}, 0) << "only the entry's notes";

    // Entry number 0 fills the measure alone; an entry that is not there fails.
    EEntryMetrics none{};
    EMeasureMetrics again{};
    // The answer is 0 although the measure record is filled, so a caller that passes entry 0 must
    // not take 0 to mean that nothing was written.
    EXPECT_EQ(SX_GetEntryMetrics(1, 1, 0, &none, &again, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(int64_t{again.ssys}, 1);
    EXPECT_EQ(SX_GetEntryMetrics(1, 1, 999999, &none, nullptr, 0, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_GetEntryMetrics(1, 9, entries[0], &none, nullptr, 0, kPlugInHostVersion), 0);
}

TEST_F(PlugInMetricsTest, TheEntriesOfALoadedFrameAndTheNewerRecords) {
    EXTGF2005a* frame = SX_LoadTGF(0, 1, 1, 0, 0, kPlugInHostVersion);
    ASSERT_NE(frame, nullptr);
    // Fatal on purpose: the metrics calls get no array length, so the three records prepared below
    // must match the frame's entries.
    ASSERT_EQ(int64_t{frame->entryCount}, 3);
    std::vector<EEntryMetrics2009a> records(3);
    // Filling a record gives back the arrays it already names, so it must start as zeros; stray
    // bytes could pass for a handle.
    std::memset(records.data(), 0, records.size() * sizeof(EEntryMetrics2009a));
    EMeasureMetrics measure{};
    ASSERT_EQ(SX_GetTGFEntryMetrics2009a(frame, records.data(), &measure, 1, kPlugInHostVersion), 1);
    EXPECT_EQ(int64_t{records[1].mdur}, 1024);
    EXPECT_EQ(int64_t{records[2].mdur}, 2048);
    EXPECT_EQ(int64_t{records[2].attachCount}, 0);
    EXPECT_EQ(int64_t{measure.ssys}, 1);
    std::vector<EEntryMetrics> older(3);
    ASSERT_EQ(SX_GetTGFEntryMetrics(frame, older.data(), nullptr, 0, kPlugInHostVersion), 1);
    EXPECT_EQ(int64_t{older[2].numNotes}, 2);
    for (EEntryMetrics2009a& record : records)
        SX_FreeEntryMetrics(&record, kPlugInHostVersion);
    SX_FreeMeasureMetrics(&measure, kPlugInHostVersion);
    EXPECT_EQ(int64_t{measure.attach}, 0);
    SX_FreeTGF(frame, kPlugInHostVersion);
    // The pointer is passed again after the frame was freed, and the host has to know it as no
    // longer loaded.
    EXPECT_EQ(SX_GetTGFEntryMetrics(frame, older.data(), nullptr, 0, kPlugInHostVersion), 0) << "a freed frame";
}

TEST_F(PlugInMetricsTest, ATieIsAttachedToTheNotesItJoins) {
    EEntryMetrics2009a start{}, end{};
    ASSERT_EQ(SX_GetEntryMetrics2009a(2, 2, tied[0], &start, nullptr, 1, kPlugInHostVersion), 1);
    ASSERT_EQ(SX_GetEntryMetrics2009a(2, 2, tied[1], &end, nullptr, 0, kPlugInHostVersion), 1);
    // Copied out before the refill below, which gives this array back.
    const std::vector<PlugInAttachment> out = NoteAttachments(start, 0);
    const std::vector<PlugInAttachment> in = NoteAttachments(end, 0);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(int64_t{out[0].flags}, 0);
    EXPECT_EQ(int64_t{in[0].flags}, 2);
    EXPECT_EQ(int64_t{out[0].tagValue}, 0x45035473) << "the tie names its start's alteration record";
    EXPECT_LT(int64_t{out[0].x}, int64_t{in[0].x});
    // Filling the record again gives back its earlier arrays; freeing empties it.
    const uint32_t first = start.noteReports[0].attach;
    ASSERT_EQ(SX_GetEntryMetrics2009a(2, 2, tied[0], &start, nullptr, 0, kPlugInHostVersion), 1);
    // The old handle should count no items any more. The host may hand out the same number again,
    // though, and then it names the new array with its one attachment.
    EXPECT_EQ(PlugInArrayCount(first), first == start.noteReports[0].attach ? 1 : 0);
    SX_FreeEntryMetrics(&start, kPlugInHostVersion);
    // The second record was filled once and still owns its arrays, so it needs a release of its
    // own.
    SX_FreeEntryMetrics(&end, kPlugInHostVersion);
    EXPECT_EQ(int64_t{start.noteReports[0].attach}, 0);
    EXPECT_EQ(int64_t{start.noteReports[0].attachCount}, 0);
}

} // namespace
