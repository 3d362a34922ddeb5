// The Beams page's pictures: a measure of eighths beamed as the five boxes say, drawn with the music font.

#include "Scv/Options/BeamSample.h"

#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/ExpectedDump.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 300, kHeight = 100;

class BeamSampleTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        dc = GdiDC::CreateBitmap(kWidth, kHeight);
        ASSERT_TRUE(dc);
        ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
    }
    void TearDown() override {
        if (CurrentContext() && CurrentContext()->IsDrawing())
            GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    static std::string Drawn(int picture) {
        DISPLIST list;
        list.BeginRecording(100);
        DrawBeamSample(RECT{0, 0, kWidth, kHeight}, picture, 100);
        list.EndRecording();
        return list.Dump("beam sample");
    }
    std::unique_ptr<GdiDC> dc;
};

// Each box changes the picture, but where the music gives it nothing to do: the rest joins a group of four eighths
// only when four eighths are beamed together, and shows it only when the beam runs over it; a rest takes a
// half-stem only under a beam.
TEST_F(BeamSampleTest, EachBoxChangesThePictureWhereItHasMusicToChange) {
    using namespace BeamSampleBit;
    for (int picture = 0; picture < kBeamSamples; ++picture) {
        SCOPED_TRACE(picture);
        const std::string drawn = Drawn(picture);
        for (int bit :
             {ExtendOverRests, FourEighthsInCommonTime, RestsInFourEighths, PrimaryBeamInSpace, HalfStemsOnRests}) {
            if (picture & bit)
                continue;
            const bool idle =
                (bit == RestsInFourEighths && (!(picture & FourEighthsInCommonTime) || !(picture & ExtendOverRests))) ||
                (bit == HalfStemsOnRests && !(picture & ExtendOverRests));
            if (idle)
                EXPECT_EQ(Drawn(picture | bit), drawn) << "box " << bit << " has nothing to change";
            else
                EXPECT_NE(Drawn(picture | bit), drawn) << "box " << bit;
        }
    }
}

TEST_F(BeamSampleTest, NoBoxAndEveryBoxDrawAsExpected) {
    ExpectDumpBeside(__FILE__, Drawn(0) + Drawn(kBeamSamples - 1), "BeamSamples.txt");
}

} // namespace
