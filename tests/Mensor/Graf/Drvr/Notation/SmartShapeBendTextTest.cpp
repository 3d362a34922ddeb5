// The bend amount at the end of a bend curve: which texts in which fonts, and where, for each amount and option.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeBendText.h"
#include "Mensor/Util/DefaultFonts.h"

#include <string>

namespace {

class SmartShapeBendTextTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        BeginBitmap(72);
        // Three faces apart, so that the dump tells which font draws which text.
        SetDefaultFont(BendTextFontKind::FullStep, 1, 10, 0);
        SetDefaultFont(BendTextFontKind::Number, 2, 12, 0);
        SetDefaultFont(BendTextFontKind::Fraction, 1, 8, 0);
    }
    // Every text is drawn at the same point, so two dumps under the same name differ only through
    // the amount, the visibility or the document options in force.
    static std::string DrawAndDump(const char* name, int32_t amount, bool visible) {
        DISPLIST recorded;
        recorded.BeginRecording(100);
        DrawBendText(amount, EPOINT{300, 500}, visible);
        recorded.EndRecording();
        return recorded.Dump(name);
    }
};

TEST_F(SmartShapeBendTextTest, EachAmountWritesItsTextInItsFont) {
    struct Case {
        const char* name;
        int32_t amount;
        bool fullStepText;
        bool visible;
    };
    // Amounts count half steps, so 3 is one and a half steps and 4 is two; 0 stands for the
    // quarter step. The whole step appears twice because the option decides between word and
    // number.
    const Case cases[] = {
        {"QuarterStep", 0, true, true},        {"HalfStep", 1, true, true},    {"WholeStepAsWord", 2, true, true},
        {"WholeStepAsNumber", 2, false, true}, {"OneAndAHalf", 3, true, true}, {"TwoSteps", 4, true, true},
        {"NegativeAmount", -1, true, true},    {"NotVisible", 1, true, false},
    };
    std::string dump;
    for (const Case& c : cases) {
        // The option is read when the text is drawn, so it has to be set before each case.
        GetDocOptions().bendFullStepText = c.fullStepText;
        dump += DrawAndDump(c.name, c.amount, c.visible);
    }
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/SmartShapeBendText.txt");
}

TEST_F(SmartShapeBendTextTest, TheDocumentOptionOffWritesNothing) {
    const std::string off = DrawAndDump("Off", 3, true);
    GetDocOptions().showBendText = false;
    // A negative amount serves as the picture of nothing written. Matching it shows that the
    // option suppresses the text, and the comparison with the earlier dump shows that amount 3 did
    // write something before. All dumps share one name so that the title cannot make them differ.
    EXPECT_EQ(DrawAndDump("Off", 3, true), DrawAndDump("Off", -1, true));
    EXPECT_NE(off, DrawAndDump("Off", 3, true));
}

} // namespace
