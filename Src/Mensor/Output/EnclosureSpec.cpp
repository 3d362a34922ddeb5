#include "Mensor/Output/EnclosureSpec.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cstdlib>

void EnclosureSpec::SetDefaults() {
    xAdd = yAdd = 0;
    xMargin = yMargin = 9;
    lineWidth = GetDocOptions().enclosureLineWidth;
    flag = static_cast<uint16_t>((flag & 0xBFF1) | kNotNarrowerThanTall | kRectangle);
}

bool EnclosureSpec::Draw(int32_t left, int32_t top, int32_t right, int32_t bottom, bool draw, RECT* box) const {
    const int shape = GetShape();
    if (shape == kNone)
        return false;
    int32_t width = 2 * xMargin, height = 2 * yMargin;
    if (!(flag & kFixedSize)) {
        width += right - left;
        height += top - bottom;
    }
    if ((flag & kNotNarrowerThanTall) && width < height)
        width = height;
    if (flag & kEqualSides)
        width = height = std::max(width, height);
    const int32_t cx = xAdd + (left + right) / 2, cy = yAdd + (top + bottom) / 2;
    EGraphicsContext* c = CurrentContext();
    if (draw && c) {
        const float line = static_cast<float>(lineWidth) / 64.0f;
        const int32_t fill = (flag & kFilled) ? 1 : 0;
        // Corners normalised: a negative size draws the same frame.
        const auto w = static_cast<float>(std::abs(width)), h = static_cast<float>(std::abs(height));
        const auto x = static_cast<float>(cx), y = static_cast<float>(cy);
        if (shape == kRectangle)
            c->RectangleWithBounds({x - w / 2, y + h / 2, x + w / 2, y - h / 2}, line, fill, 0);
        else if (shape == kEllipse)
            c->EllipseWithBounds(x, y, w, h, line, fill, 0);
        else if (shape <= kMostCorners)
            c->EllipsePolygonWithBounds(x, y, w, h, shape, line, fill, 0);
    }
    if (box)
        *box = RECT{cx - width / 2, cy + height / 2, cx + width / 2, cy - height / 2};
    return true;
}

bool EnclosureSpec::DrawAroundText(int32_t x, int32_t y, int32_t width) const {
    EGraphicsContext* c = CurrentContext();
    if (!c || GetShape() == kNone)
        return false;
    const int16_t* metrics = c->GetFontMetrics();
    return Draw(x, y + metrics[FontMetric::Ascent], x + width, y - metrics[FontMetric::Descent], true, nullptr);
}

bool EnclosureSpec::LoadForTextRepeat(int16_t definition) {
    *this = EnclosureSpec();
    return definition > 0 && LoadOtherInci(OtherTag::TextRepeatEnclosure, static_cast<uint16_t>(definition), 0, this);
}

bool EnclosureSpec::SaveForTextRepeat(int16_t definition) const {
    return definition > 0 && SaveOtherInci(OtherTag::TextRepeatEnclosure, static_cast<uint16_t>(definition), 0, this);
}
