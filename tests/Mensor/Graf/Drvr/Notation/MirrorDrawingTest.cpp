// A mirrored measure is drawn from the music its segment names, changed by the mirror's options; the music it names
// stays as it is.
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Graf/Drvr/Layout/Entries/Mirrors.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Notation/LayerGrafs.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int16_t kStep0 = 0;
constexpr int16_t kStep2 = 2 << ToneCodeBits::DisplacementShift;

class MirrorDrawingTest : public ScoreTest {};

// The steps of the first note of each entry the drawing loads for the staff-measure.
std::vector<int16_t> DrawnSteps(int16_t measure) {
    LAYERGRAFS layers;
    StaffMeasureContext ctx;
    ctx.staff = 1;
    ctx.measure = measure;
    ctx.clef = 0; // the treble clef
    ctx.musicWidth = 600;
    std::vector<int16_t> steps;
    if (!layers.LoadLayer(ctx))
        return steps;
    for (int16_t i = 0; i < layers.Current().GetEntryCount() && layers.Current().entries[i].IsValid(); ++i) {
        layers.CalcNoteheadExtents(i, ctx);
        steps.push_back(layers.Graphics(i).heads[0].step);
    }
    return steps;
}

TEST_F(MirrorDrawingTest, AMirrorIsDrawnFromTheMusicItNamesChangedByItsOptions) {
    ScoreBuilder().Measures(3).Staff(1).Layer(1, 1, 0,
                                              {Note(QUARTER, {kStep0}), Note(QUARTER, {kStep2}), Note(HALF, {kStep0})});
    const TGRAF music = LoadedLayer(1, 1, 0);
    const std::vector<int16_t> source = DrawnSteps(1);
    ASSERT_EQ(source.size(), 3u);
    FrameFilterRec up;
    up.interval = 1;
    up.flag = FrameFilterRec::kTranspose;
    const int16_t mirror = FRAMEREC::GetFree();
    MirrorSegments segments{};
    segments[0] = MirrorSegment{music.entries[0].entnum, music.entries[2].entnum};
    ASSERT_EQ(StoreMirrorSegments(mirror, segments), 1);
    ASSERT_TRUE(AttachMirror(1, 3, 0, mirror));
    ASSERT_TRUE(SaveMirrorOptions(mirror, up));
    const std::vector<int16_t> mirrored = DrawnSteps(3);
    ASSERT_EQ(mirrored.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(mirrored[i], source[i] + 1) << "a step higher, " << i;
    EXPECT_EQ(DrawnSteps(1), source) << "the source stays as it is";
}

} // namespace
