// The metrics that the upgrade of older header texts and staff names asks of drawing: a font's ascent at a font
// scale, and its descent less the ascent, the drawing state left as it was.
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"

namespace {

// Drawing on a device, as the upgrade draws on the screen.
class FontMetricsAtScaleTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
    }
};

} // namespace

TEST_F(FontMetricsAtScaleTest, TheAscentFollowsTheScaleAndTheStateComesBack) {
    DrawingServices& drawing = Subsystem<DrawingServices>();
    const MENSORFONT font{1, 24, 0};
    int16_t rest100 = 0, rest200 = 0;
    const float scale = GetGState().fontScaling;
    const int16_t ascent100 = drawing.FontMetricsAtScale(font, 100, &rest100);
    const int16_t ascent200 = drawing.FontMetricsAtScale(font, 200, &rest200);
    EXPECT_GT(ascent100, 0);
    EXPECT_NEAR(ascent200, 2 * ascent100, 2);
    EXPECT_LT(rest100, 0) << "the descent lies below the ascent";
    EXPECT_NEAR(rest200, 2 * rest100, 2);
    EXPECT_EQ(GetGState().fontScaling, scale);
    EXPECT_EQ(drawing.FontMetricsAtScale(font, 100, nullptr), ascent100);
}
