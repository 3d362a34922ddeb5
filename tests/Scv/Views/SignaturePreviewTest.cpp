// The sample staff of clef, key and time signature: centred in its rectangle, parts drawn only with their
// signatures, and the graphics state left as it was.

#include "Scv/Views/SignaturePreview.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 240, kHeight = 120;

class SignaturePreviewTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        dc = GdiDC::CreateBitmap(kWidth, kHeight);
        ASSERT_TRUE(dc);
        ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
        GetGState().SetOrigin(7, 9);
        GetGState().SetPageHeight(500);
    }
    void TearDown() override {
        if (CurrentContext() && CurrentContext()->IsDrawing())
            GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    // How many pixels of each row are dark, and of the columns left of x.
    int DarkInRow(int y, int fromX = 0, int toX = kWidth) {
        int n = 0;
        for (int x = fromX; x < toX; ++x)
            n += (dc->GetPixel(x, y) & 0xFF) < 0x80;
        return n;
    }
    std::vector<int> FullRows() {
        std::vector<int> rows;
        for (int y = 0; y < kHeight; ++y)
            if (DarkInRow(y) > kWidth * 9 / 10)
                rows.push_back(y);
        return rows;
    }
    std::unique_ptr<GdiDC> dc;
};

TEST_F(SignaturePreviewTest, TheLinesAloneCrossTheWholeRectangleCentredAndTheStateComesBack) {
    const GState before = GetGState();
    DrawSignaturePreview(RECT{0, 0, kWidth, kHeight}, PreviewPart::StaffLines | PreviewPart::KeySignature, 0, nullptr,
                         nullptr, 150);
    const GState& after = GetGState();
    EXPECT_EQ(after.uniformZoom, before.uniformZoom);
    EXPECT_EQ(after.fontScaling, before.fontScaling);
    EXPECT_EQ(after.originX, 7);
    EXPECT_EQ(after.originY, 9);
    EXPECT_EQ(after.pageHeight, 500);
    std::vector<int> rows = FullRows();
    ASSERT_FALSE(rows.empty());
    // Five lines (each one or two pixels thick), evenly spaced, centred vertically.
    std::vector<int> lines;
    for (int y : rows)
        if (lines.empty() || y > lines.back() + 2)
            lines.push_back(y);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(lines.front() + lines.back(), kHeight, 4);
    EXPECT_EQ(DarkInRow(lines[0] + 4), 0) << "no key signature without a key";
}

TEST_F(SignaturePreviewTest, ClefKeyAndTimeStandLeftToRightOnTheLines) {
    KeySigInfo key(3); // three sharps
    TimeSig time;
    time.Set(3, 1024, false, false);
    DrawSignaturePreview(RECT{0, 0, kWidth, kHeight},
                         PreviewPart::Clef | PreviewPart::KeySignature | PreviewPart::StaffLines |
                             PreviewPart::TimeSignature,
                         0, &key, &time, 0);
    int marks = 0; // dark pixels between the lines
    for (int y = 0; y < kHeight; ++y)
        if (DarkInRow(y) <= kWidth * 9 / 10)
            marks += DarkInRow(y, 0, kWidth / 2);
    EXPECT_GT(marks, 200) << "clef, three sharps and 3/4 in the left half";
    EXPECT_EQ(FullRows().empty(), false);
}

// One measure of the meter follows the signature: a note for each beat, whose stems rise above the staff, one
// stem for each beat (dotted beats as well) and none for whole notes.
TEST_F(SignaturePreviewTest, TheMeasureAfterTheSignatureHoldsANoteForEachBeat) {
    struct Case {
        int16_t beats, unit;
        int stems;
    };
    for (const Case& c : {Case{3, 1024, 3}, Case{4, 1024, 4}, Case{2, 2048, 2}, Case{2, 1536, 2}, Case{1, 4096, 0}}) {
        dc->FillRect(0, 0, kWidth, kHeight, 0xFFFFFF);
        TimeSig time;
        time.Set(c.beats, c.unit, false, false);
        DrawSignaturePreview(RECT{0, 0, kWidth, kHeight},
                             PreviewPart::StaffLines | PreviewPart::TimeSignature | PreviewPart::MeasureNotes, 0,
                             nullptr, &time, 100);
        const int top = FullRows().front();
        // Columns with a mark just above the top line (the signature stays between the lines), grouped into stems.
        int stems = 0;
        bool inStem = false;
        for (int x = 0; x < kWidth; ++x) {
            const bool dark = (dc->GetPixel(x, top - 3) & 0xFF) < 0x80;
            stems += dark && !inStem;
            inStem = dark;
        }
        EXPECT_EQ(stems, c.stems) << c.beats << " beats of " << c.unit;
    }
}

} // namespace
