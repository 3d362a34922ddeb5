// Measures with composite time signatures own their composite-meter records: deleting a measure deletes them,
// copying a measure gives the copy records of its own, and undo brings back what was there.
#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace measure_composite_meters_test {

constexpr int32_t kCompositeCaption = 4100;
// Presets that store a new composite numerator: 2+3 and 3+2 eighths.
constexpr int kTwoThreeEighths = 8;
constexpr int kThreeTwoEighths = 9;

// Each test starts from three measures in which only measure 2 is composite, in its actual and in
// its displayed time signature. Measures 1 and 3 stay plain, so a copy can run in either direction
// between the two kinds.
class MeasureCompositeMetersTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(3).Staff(1);
        // The scope ends with SetUp, so the steps a test makes are recorded outside it. Undoing to
        // step 0 therefore returns to this prepared score and not to an empty one.
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MSPEC composite(2);
        // The two signatures use different presets, so expected output would change if the actual
        // and the displayed meter were mixed up.
        composite.SetTimeSig(TimeSig(kTwoThreeEighths));
        composite.SetDisplayTimeSig(TimeSig(kThreeTwoEighths));
        ASSERT_TRUE(composite.Save());
    }

    // The measures' time signatures and every composite-meter record of the score.
    static std::string Meters() {
        std::ostringstream out;
        for (int m = 1; m <= MSPEC::CountMeasures(); ++m) {
            const MSPEC spec(m);
            const TimeSig time = spec.GetTimeSig(), shown = spec.GetDisplayTimeSig();
            out << "measure " << m << ": time " << time.beats << "/" << time.beatDuration << " flags " << time.flags
                << ", shown " << shown.beats << "/" << shown.beatDuration << " flags " << shown.flags << "\n";
        }
        // The records are taken from the dump of the whole score, not by following the measures'
        // numbers. A record that no measure refers to any more still appears, which is how a leak
        // shows in the expected files.
        std::istringstream all(ScoreBuilder::Dump());
        char upper[16], lower[16];
        // The space after the number ends the tag: without it the prefix for a tag 12 would also
        // match lines of tag 120.
        std::snprintf(upper, sizeof upper, "O %d ", OtherTag::CompositeTimeUpper);
        std::snprintf(lower, sizeof lower, "O %d ", OtherTag::CompositeTimeLower);
        for (std::string line; std::getline(all, line);)
            if (line.rfind(upper, 0) == 0 || line.rfind(lower, 0) == 0)
                out << line << "\n";
        return out.str();
    }

    // The edit as one undoable step; the score's records after it.
    template <class Edit> static std::string InStep(Edit edit) {
        // A function that returns a value cannot use the ASSERT macros, so a failed start is
        // reported and the edit still runs.
        EXPECT_NE(StartEditTransaction(kCompositeCaption), 0u);
        edit();
        EXPECT_TRUE(EndEditTransaction(true, true));
        return ScoreBuilder::Dump();
    }

    // For a composite signature, beats is the number its records are stored under; for a plain one
    // it is a real count. The check comes first because a plain 4 would otherwise be looked up as
    // record 4.
    static int UpperRecords(int measure) {
        const TimeSig time = MSPEC(measure).GetTimeSig();
        return time.UsesCompositeRecords() ? CountOtherIncis(OtherTag::CompositeTimeUpper, uint16_t(time.beats)) : 0;
    }
};

TEST_F(MeasureCompositeMetersTest, DeletingAMeasureDeletesItsMetersAndUndoBringsThemBack) {
    const std::string before = ScoreBuilder::Dump();
    const std::string meters = Meters();
    // Both dumps are full ones, so the undo and redo check below covers every record in the dump
    // and not just the meters.
    const std::string after = InStep([] { DeleteMeasureSpec(2); });
    ExpectMatchesFile(meters + "--- measure 2 deleted\n" + Meters(),
                      "Mensor/Graf/Drvr/Layout/expected/composite/DeleteMeasure.txt");

    ExpectUndoneToStartAndRedone(before, after);
}

TEST_F(MeasureCompositeMetersTest, EveryCopyOfAMeasureOwnsItsMeters) {
    const std::string before = ScoreBuilder::Dump();
    // Read before the first edit, this is the number the copy step will get. Undoing to it later
    // takes back the deletion and the copy together.
    const auto firstStep = static_cast<uint32_t>(GetUndoPosition() + 1);
    // Measures 4 and 5 are appended as copies of measure 2.
    InStep([] { CopyMeasureSpec(2, 5); });
    const std::string copied = Meters();
    ExpectMatchesFile(copied, "Mensor/Graf/Drvr/Layout/expected/composite/CopyBeyondTheEnd.txt");
    // Different numbers show separate records here. Equality of content is tested with Equals
    // further down, which is true although the numbers differ.
    EXPECT_NE(MSPEC(4).beats, MSPEC(2).beats);
    EXPECT_NE(MSPEC(5).beats, MSPEC(4).beats);

    // Deleting one copy leaves the others whole.
    InStep([] { DeleteMeasureSpec(5); });
    // Had the copies shared records, deleting measure 5 would have brought these counts to 0.
    EXPECT_GT(UpperRecords(2), 0);
    EXPECT_GT(UpperRecords(4), 0);
    EXPECT_TRUE(MSPEC(4).GetTimeSig().Equals(MSPEC(2).GetTimeSig()));

    // Both steps undone.
    ASSERT_TRUE(UndoToStep(firstStep));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(MeasureCompositeMetersTest, TheStoreCopyReleasesTheTargetsMetersAndCopiesTheSources) {
    struct Case {
        const char* name;
        int from, to;
    } cases[] = {
        {"a plain measure over the composite one", 1, 2},
        {"the composite measure over a plain one", 2, 3},
        {"the composite measure beyond the end", 2, 5},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh score and undo history, as UndoToStep(0) relies on its copy
        // being the only step. The extra pair balances with the SetUp and TearDown that the
        // framework runs around the test body.
        TearDown();
        SetUp();
        const std::string before = ScoreBuilder::Dump();
        const std::string meters = Meters();
        InStep([&] { EXPECT_TRUE(GetMeasSpecListMgr()->CopyMeasure(c.from, c.to, true)); });
        ExpectMatchesFile(meters + "--- " + c.name + "\n" + Meters(),
                          std::string("Mensor/Graf/Drvr/Layout/expected/composite/StoreCopy") + std::to_string(c.from) +
                              "to" + std::to_string(c.to) + ".txt");
        ASSERT_TRUE(UndoToStep(0)) << c.name;
        EXPECT_EQ(ScoreBuilder::Dump(), before) << c.name;
    }
}

TEST_F(MeasureCompositeMetersTest, CopyingTheTimeSignatureAloneGivesOwnRecords) {
    MSPEC target(3);
    target.CopyTimeSigFrom(MSPEC(2));
    target.CopyDisplayTimeSigFrom(MSPEC(2));
    ASSERT_TRUE(target.Save());
    EXPECT_NE(MSPEC(3).beats, MSPEC(2).beats);
    EXPECT_NE(MSPEC(3).dispBeats, MSPEC(2).dispBeats);
    EXPECT_TRUE(MSPEC(3).GetTimeSig().Equals(MSPEC(2).GetTimeSig()));
    EXPECT_GT(UpperRecords(3), 0);

    // Taking a plain time signature back frees the copies.
    const auto own = uint16_t(MSPEC(3).beats), ownShown = uint16_t(MSPEC(3).dispBeats);
    target.CopyTimeSigFrom(MSPEC(1));
    target.CopyDisplayTimeSigFrom(MSPEC(1));
    // No Save comes between the copy and these counts, so the copy functions themselves free the
    // records.
    EXPECT_EQ(CountOtherIncis(OtherTag::CompositeTimeUpper, own), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::CompositeTimeUpper, ownShown), 0);
    // The target object is asked, not a newly loaded MSPEC(3), because the plain signature has not
    // been saved.
    EXPECT_FALSE(target.GetTimeSig().UsesCompositeRecords());
    EXPECT_GT(UpperRecords(2), 0);
}

} // namespace measure_composite_meters_test
