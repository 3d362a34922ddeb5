// Mirrors and frame offsets: what a staff-measure's layer holds, a mirror's segments, options and marks stored and
// removed with it, and a frame's offset placing its music later.
#include "Mensor/Graf/Drvr/Layout/Entries/Mirrors.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Stores mirrors and frame offsets in a small score and reads them back through the classifying
// and loading functions. Only measure 1 has music; measure 3 is where a mirror of it gets
// attached, and measure 2 stays empty. A mirror takes its number from the same source as frames,
// and its segments, options and marks are all found by that number.
constexpr int16_t kStep0 = 0;
// The step sits in the displacement bits of the tone code; the bits below the shift stay zero.
constexpr int16_t kStep2 = 2 << ToneCodeBits::DisplacementShift;

class MirrorsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(3).Staff(1).Layer(
            1, 1, 0, {Note(QUARTER, {kStep0}), Note(QUARTER, {kStep2}), Note(HALF, {kStep0})});
        // Segments name entries by their stored numbers, so the layer is read back before run is
        // filled. Its first and last entries cover all three notes.
        const TGRAF source = LoadedLayer(1, 1, 0);
        run = MirrorSegment{source.entries[0].entnum, source.entries[2].entnum};
    }
    // Measure 3 mirrors measure 1 through a new mirror number.
    int16_t MakeMirror(const FrameFilterRec& options = {}) {
        // The number has no segments until they are stored below, and the holder of measure 3
        // refers to it only after AttachMirror.
        const int16_t mirror = FRAMEREC::GetFree();
        MirrorSegments segments{};
        segments[0] = run;
        // The checks are EXPECT because ASSERT macros return without a value and cannot be used in
        // a function returning int16_t.
        EXPECT_EQ(StoreMirrorSegments(mirror, segments), 1);
        EXPECT_TRUE(AttachMirror(1, 3, 0, mirror));
        EXPECT_TRUE(SaveMirrorOptions(mirror, options));
        return mirror;
    }
    MirrorSegment run;
};

TEST_F(MirrorsTest, ALayerIsEmptyAFrameAFrameWithAnOffsetOrAMirror) {
    // Starting at -1 makes the 0 for an empty layer prove that the call wrote the number.
    int16_t number = -1;
    EXPECT_EQ(ClassifyMirrorMeasure(1, 2, 0, &number), MirrorClass::Empty);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(ClassifyMirrorMeasure(1, 1, 0, &number), MirrorClass::Frame);
    const int16_t frame = number;
    EXPECT_NE(frame, 0);
    // The offset changes the class but not the frame number reported with it.
    ASSERT_TRUE(SetFrameOffset(frame, QUARTER));
    EXPECT_EQ(ClassifyMirrorMeasure(1, 1, 0, &number), MirrorClass::OffsetFrame);
    EXPECT_EQ(number, frame);
    const int16_t mirror = MakeMirror();
    EXPECT_EQ(ClassifyMirrorMeasure(1, 3, 0, &number), MirrorClass::Mirror);
    EXPECT_EQ(number, mirror);
    EXPECT_EQ(ClassifyMirrorMeasure(1, 3, 1, &number), MirrorClass::Empty) << "a mirror's holder without that layer";
    EXPECT_FALSE(AttachMirror(1, 1, 1, mirror)) << "a holder with music of its own takes no mirror";
}

TEST_F(MirrorsTest, SegmentsAreStoredOneAfterAnotherAndReadUpToTheFirstMissing) {
    const int16_t mirror = FRAMEREC::GetFree();
    MirrorSegments segments{};
    // Slots 2 and 5 are filled and the others empty; storing closes the gaps, so they come back in
    // slots 0 and 1.
    segments[2] = run;
    segments[5] = MirrorSegment{run.first, run.first};
    EXPECT_EQ(StoreMirrorSegments(mirror, segments), 2);
    const MirrorSegments loaded = LoadMirrorSegments(mirror);
    EXPECT_EQ(loaded[0].first, run.first);
    EXPECT_EQ(loaded[0].last, run.last);
    EXPECT_EQ(loaded[1].last, run.first);
    EXPECT_TRUE(loaded[2].IsEmpty());
    EXPECT_EQ(StoreMirrorSegments(mirror, MirrorSegments{}), 0);
    EXPECT_FALSE(FRAMEREC::Exists(mirror)) << "no segment left: no record";
}

TEST_F(MirrorsTest, MarksOfOneMirrorAreReplacedAndRemovedWithIt) {
    const int16_t mirror = MakeMirror();
    ReplaceMirrorMarks(1, 3, mirror, {0, HALF});
    // The neighbouring number is used only as a key for marks in the same measure, to show that
    // replacing and removing touch one mirror's marks alone.
    ReplaceMirrorMarks(1, 3, static_cast<int16_t>(mirror + 1), {QUARTER});
    // Replaces the whole list: the earlier mark at 0 is gone, not merged with the new one.
    ReplaceMirrorMarks(1, 3, mirror, {HALF});
    EXPECT_EQ(LoadMirrorMarks(1, 3, mirror), std::vector<int32_t>{HALF});
    EXPECT_EQ(LoadMirrorMarks(1, 3, static_cast<int16_t>(mirror + 1)), std::vector<int32_t>{QUARTER});
    ASSERT_TRUE(RemoveMirror(1, 3, mirror));
    EXPECT_FALSE(GFHOLD::Exists(1, 3)) << "the holder kept nothing else";
    EXPECT_FALSE(FRAMEREC::Exists(mirror));
    EXPECT_FALSE(OtherInciExists(OtherTag::FrameAttributes, static_cast<uint16_t>(mirror), 0));
    EXPECT_TRUE(LoadMirrorMarks(1, 3, mirror).empty());
    EXPECT_EQ(LoadMirrorMarks(1, 3, static_cast<int16_t>(mirror + 1)).size(), 1u);
}

TEST_F(MirrorsTest, AnOffsetPlacesTheFrameLaterUntilItIsTakenOff) {
    const int16_t frame = GFHOLD(1, 1).GetFrame(0);
    ASSERT_TRUE(SetFrameOffset(frame, QUARTER));
    EXPECT_FALSE(SetFrameOffset(frame, HALF)) << "one offset a frame";
    int32_t offset = 0;
    ASSERT_TRUE(LoadFrameOffset(frame, &offset));
    EXPECT_EQ(offset, QUARTER);
    EXPECT_EQ(LoadedLayer(1, 1, 0).entries[0].elldur, QUARTER);
    ASSERT_TRUE(ChangeFrameOffset(frame, HALF));
    // The new offset replaces the old one. The second note starts at QUARTER by itself, so HALF
    // gives HALF + QUARTER; adding to the old offset would have given WHOLE.
    EXPECT_EQ(LoadedLayer(1, 1, 0).entries[1].elldur, HALF + QUARTER);
    // Changing to zero removes the offset record, which is why the later change to QUARTER has
    // nothing to work on.
    ASSERT_TRUE(ChangeFrameOffset(frame, 0));
    EXPECT_FALSE(LoadFrameOffset(frame, nullptr));
    EXPECT_EQ(LoadedLayer(1, 1, 0).entries[0].elldur, 0);
    EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 3) << "the music stays";
    EXPECT_FALSE(ChangeFrameOffset(frame, QUARTER)) << "no offset to change";
}

} // namespace
