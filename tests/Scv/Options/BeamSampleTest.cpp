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

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

// The beams are drawn in ink: with the primary beam in a space, the row between the top two lines runs dark across
// the beamed notes.
TEST_F(BeamSampleTest, TheBeamsShowInInk) {
    dc->FillRect(0, 0, kWidth, kHeight, 0xFFFFFF);
    DrawBeamSample(RECT{0, 0, kWidth, kHeight}, kBeamSamples - 1, 100);
    const auto dark = [&](int x, int y) { return (dc->GetPixel(x, y) & 0xFF) < 0x80; };
    std::vector<int> lines;
    for (int y = 0; y < kHeight; ++y) {
        int n = 0;
        for (int x = 0; x < kWidth; ++x)
            n += dark(x, y);
        if (n > kWidth * 9 / 10 && (lines.empty() || y > lines.back() + 2))
            lines.push_back(y);
    }
    ASSERT_EQ(lines.size(), 5u);
    const int between = (lines[0] + lines[1] + 1) / 2;
    int longest = 0;
    for (int x = 0, run = 0; x < kWidth; ++x) {
        run = dark(x, between) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GT(longest, kWidth / 4) << "four beamed eighths";
}

TEST_F(BeamSampleTest, NoBoxAndEveryBoxDrawAsExpected) {
    ExpectDumpBeside(__FILE__, Drawn(0) + Drawn(kBeamSamples - 1), "BeamSamples.txt");
}

} // namespace
