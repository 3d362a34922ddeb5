/*
 * Writes the amount of a bend near a point as a fraction, a text from the string resources, or a
 * number with or without a half. DrawBendText picks the form; the helpers measure and draw with
 * the current font, so the font has to be selected before the width is taken. The font that was
 * current on entry is put back at the end.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeBendText.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"

#include <cmath>
#include <string>

namespace {

constexpr int32_t kBendTextLift = 8;
constexpr int32_t kQuarterStep = 0;
constexpr int32_t kHalfStep = 1;
constexpr int32_t kWholeStep = 2;
constexpr const char* kQuarterText = "1/4";
constexpr const char* kHalfText = "1/2";

float BendTextWidth(EGraphicsContext& c, const std::u16string& text) {
    float width = 0;
    for (char16_t ch : text)
        width += c.CharWidth(ch, 0);
    return width;
}

void DrawBendTextRun(EGraphicsContext& c, const std::u16string& text, float x, float y) {
    for (char16_t ch : text)
        x = DrawCharacterAt(c, ch, x, y, true, 0);
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A single text centred on x.
void DrawCentredBendText(EGraphicsContext& c, int kind, const std::u16string& text, int32_t x, int32_t y) {
    SetCurrentFontByKind(kind);
    const float half = BendTextWidth(c, text) / 2;
    // The half width is rounded to whole units before it is subtracted: a text 15 wide at x 100
    // starts at 92.
    DrawBendTextRun(c, text, static_cast<float>(x - static_cast<int32_t>(std::lround(half))), static_cast<float>(y));
}

} // namespace

void DrawBendText(int32_t amount, const EPOINT& point, bool visible) {
    if (!visible || !GetDocOptions().showBendText || amount < 0)
        return;
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    const MENSORFONT saved = GetCurrentFont();
    const int32_t y = point.y + kBendTextLift;
    if (amount == kQuarterStep || amount == kHalfStep) {
        DrawCentredBendText(*c, BendTextFontKind::Fraction, Widen(amount == kQuarterStep ? kQuarterText : kHalfText),
                            point.x, y);
    } else if (amount == kWholeStep && GetDocOptions().bendFullStepText) {
        char text[kStringResourceBufferLength] = {};
        LoadStringResourceA(LibraryString::BendFullStepText, text, kStringResourceBufferLength);
        DrawCentredBendText(*c, BendTextFontKind::FullStep, Widen(text), point.x, y);
    } else {
        // The amount counts halves here: 3 reads as 1 and 1/2, 4 as 2. An amount of 2 also arrives
        // here, as 1, when bendFullStepText is off.
        const std::u16string number = Widen(std::to_string(amount / 2));
        if (amount % 2 == 0) {
            DrawCentredBendText(*c, BendTextFontKind::Number, number, point.x, y);
        } else {
            SetCurrentFontByKind(BendTextFontKind::Number);
            const float width = BendTextWidth(*c, number);
            // The number stops half its width short of the point, where the fraction starts: a
            // width of 10 at x 100 puts it from 85 to 95.
            DrawBendTextRun(*c, number, static_cast<float>(point.x) - 1.5f * width, static_cast<float>(y));
            SetCurrentFontByKind(BendTextFontKind::Fraction);
            DrawBendTextRun(*c, Widen(kHalfText), static_cast<float>(point.x), static_cast<float>(y));
        }
    }
    SetCurrentFont(saved);
}
