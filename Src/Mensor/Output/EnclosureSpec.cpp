/*
 * Sizes an outline, a rectangle, an ellipse or a polygon, around a text box, draws it through the
 * current context, and keeps its settings as records found by tag and number. One flag word
 * carries both the shape and the sizing rules, and the designer's type index is only a translation
 * of some of its bits. Sizing runs in a fixed order: margins, proportions, then polygon growth.
 * The same path serves measuring and drawing, so a reported box matches the frame drawn.
 */
#include "Mensor/Output/EnclosureSpec.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The least ellipse of a regular polygon of that many corners (the first at the top) that holds a box: its size as a
// multiple of the box's, and its centre above the box's in half heights of the box. Each side lies at cos(pi/n) of
// the radius along its normal; the centre moves up or down to where the polygon is widest.
struct PolygonFit {
    double scale = 1, rise = 0;
};

// For three corners the slanted sides need 2.732 - rise and the bottom side 2 + 2 * rise; they
// meet at rise 0.244, scale 2.488. Four corners give rise 0, scale 2.
PolygonFit FitPolygonAroundBox(int corners) {
    const double pi = std::acos(-1.0), inner = std::cos(pi / corners);
    auto scaleAt = [&](double rise) {
        double scale = 1;
        for (int side = 0; side < corners; ++side) {
            const double normal = (2 * side + 1) * pi / corners;
            // Sides come in mirrored pairs and the box is symmetric, so the sign of the sine can
            // go. The sign of the cosine must stay, because moving the centre up eases the upper
            // sides and tightens the lower ones.
            const double nx = std::fabs(std::sin(normal)), ny = std::cos(normal);
            // The box's corner farthest along the normal, seen from the polygon's centre.
            scale = std::max(scale, (nx + std::fabs(ny) - ny * rise) / inner);
        }
        return scale;
    };
    double low = -1, high = 1;
    // The largest of several straight lines is convex in the rise, so dropping the worse outer
    // third never loses the minimum. Sixty steps shrink the range to under 1e-10.
    for (int step = 0; step < 60; ++step) {
        const double a = low + (high - low) / 3, b = high - (high - low) / 3;
        if (scaleAt(a) <= scaleAt(b))
            high = b;
        else
            low = a;
    }
    const double rise = (low + high) / 2;
    return {scaleAt(rise), rise};
}

} // namespace

void EnclosureSpec::SetDefaults() {
    xAdd = yAdd = 0;
    xMargin = yMargin = 9;
    lineWidth = GetDocOptions().enclosureLineWidth;
    // The mask clears only the bits 0x400E; all others keep their old value, so the result depends
    // on the flag before the call.
    flag = static_cast<uint16_t>((flag & 0xBFF1) | kNotNarrowerThanTall | kRectangle);
}

// Expects y upwards, with top above bottom. The result tells whether there is a shape, not whether
// anything was drawn.
bool EnclosureSpec::Draw(int32_t left, int32_t top, int32_t right, int32_t bottom, bool draw, RECT* box) const {
    const int shape = GetShape();
    if (shape == kNone)
        return false;
    // With a fixed size the margins alone make the frame. Otherwise a text box of 100 by 40 with
    // margins of 9 gives 118 by 58, and equal sides make that 118 by 118.
    int32_t width = 2 * xMargin, height = 2 * yMargin;
    if (!(flag & kFixedSize)) {
        width += right - left;
        height += top - bottom;
    }
    if ((flag & kNotNarrowerThanTall) && width < height)
        width = height;
    if (flag & kEqualSides)
        width = height = std::max(width, height);
    // A polygon inscribed in an ellipse of the text's size would cut its corners: the ellipse grows until every
    // side of the polygon passes outside the text's box.
    int32_t rise = 0;
    // Above the ellipse the shape code is itself the number of corners.
    if (shape > kEllipse && shape <= kMostCorners && !(flag & kFixedSize)) {
        const PolygonFit fit = FitPolygonAroundBox(shape);
        // The rise counts half heights of the box before growth, so it must be taken before the
        // height is scaled.
        rise = static_cast<int32_t>(std::lround(fit.rise * height / 2));
        width = static_cast<int32_t>(std::lround(width * fit.scale));
        height = static_cast<int32_t>(std::lround(height * fit.scale));
    }
    const int32_t cx = xAdd + (left + right) / 2, cy = yAdd + (top + bottom) / 2 + rise;
    EGraphicsContext* c = CurrentContext();
    if (draw && c) {
        // The width is stored in 64ths: 96 draws a line of 1.5.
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

// Here y is the baseline. The height comes from the font now set in the context, not from the
// characters, so that font must be selected first.
bool EnclosureSpec::DrawAroundText(int32_t x, int32_t y, int32_t width) const {
    EGraphicsContext* c = CurrentContext();
    if (!c || GetShape() == kNone)
        return false;
    const int16_t* metrics = c->GetFontMetrics();
    return Draw(x, y + metrics[FontMetric::Ascent], x + width, y - metrics[FontMetric::Descent], true, nullptr);
}

bool EnclosureSpec::LoadForTextRepeat(int16_t definition) {
    *this = EnclosureSpec();
    // The reset comes before this check, so even a refused definition clears the previous
    // settings.
    return definition > 0 && LoadOtherInci(OtherTag::TextRepeatEnclosure, static_cast<uint16_t>(definition), 0, this);
}

bool EnclosureSpec::SaveForTextRepeat(int16_t definition) const {
    // Testing the sign first keeps a negative definition from wrapping in the cast, where -1 would
    // become number 65535.
    return definition > 0 && SaveOtherInci(OtherTag::TextRepeatEnclosure, static_cast<uint16_t>(definition), 0, this);
}

namespace {

struct EnclosureTypeRow {
    int index;
    uint16_t bits;
};
// The designer's shape index and the flag bits it stands for (shape and size bits).
constexpr EnclosureTypeRow kEnclosureTypes[] = {
    {2, 0x4001}, {3, 0x4002}, {4, 0x1002}, {5, 0x4003},  {6, 0x1001},
    {7, 0x4005}, {8, 0x4006}, {9, 0x4007}, {10, 0x4008},
};
// The union of all bits used in the rows; other flag bits do not affect the type.
constexpr uint16_t kEnclosureTypeBits = 0x500F;
constexpr int kEnclosureDumpMax = 127;

} // namespace

// The match is exact: 0x4003 gives 5, but 0x5003 fits no row and is custom.
int EnclosureSpec::GetTypeIndex() const {
    const int shape = GetShape();
    if (shape == kNone)
        return kTypeNone;
    const auto bits = static_cast<uint16_t>(flag & kEnclosureTypeBits);
    for (const EnclosureTypeRow& row : kEnclosureTypes)
        if (row.bits == bits)
            return row.index;
    // A rectangle or ellipse without size bits shares the index of its 0x1000 row, so setting that
    // index back adds the bit.
    if (bits == kRectangle)
        return 6;
    if (bits == kEllipse)
        return 4;
    return kTypeCustom;
}

void EnclosureSpec::SetTypeIndex(int index) {
    flag = static_cast<uint16_t>(flag & ~(kNotNarrowerThanTall | kEqualSides));
    if (index == kTypeNone) {
        flag = static_cast<uint16_t>(flag & ~kShapeMask);
        return;
    }
    // An index without a row leaves the shape as it was, though the size bits are already cleared.
    for (const EnclosureTypeRow& row : kEnclosureTypes)
        if (row.index == index)
            flag = static_cast<uint16_t>((flag & ~kShapeMask) | row.bits);
}

std::string EnclosureSpec::Dump() const {
    char line[kEnclosureDumpMax + 1];
    std::snprintf(line, sizeof line, "xAdd(%d) yAdd(%d) xMargin(%d) yMargin(%d) lineWidth(%d) flag(%#x)", xAdd, yAdd,
                  xMargin, yMargin, lineWidth, static_cast<unsigned>(flag));
    return std::string("EnclosureSpec: ") + line;
}

bool EnclosureSpec::Load(int16_t tag, uint16_t number) {
    *this = EnclosureSpec();
    return LoadOtherInci(tag, number, 0, this);
}

bool EnclosureSpec::Save(int16_t tag, uint16_t number) const {
    return SaveOtherInci(tag, number, 0, this);
}

// Removes whatever is stored under the number, whereas loading and saving use incident 0 alone.
bool EnclosureSpec::Delete(int16_t tag, uint16_t number) {
    if (CountOtherIncis(tag, number) <= 0)
        return false;
    DeleteOtherRecords(tag, number);
    return true;
}

bool EnclosureSpec::Copy(int16_t tag, uint16_t from, uint16_t to) {
    return Exists(tag, from) && CopyOtherCmper(tag, from, to);
}

bool EnclosureSpec::Move(int16_t tag, uint16_t from, uint16_t to) {
    return Exists(tag, from) && MoveOtherCmper(tag, from, to);
}

bool EnclosureSpec::Exists(int16_t tag, uint16_t number) {
    return OtherInciExists(tag, number, 0);
}

bool EnclosureSpec::Next(int16_t tag, uint16_t& number) {
    constexpr int16_t kPastLastIncident = 0x7FFF;
    // Starting after the highest possible incident skips the rest of the current number, so the
    // search lands on a later one.
    eOtherKey key(tag, number, static_cast<int16_t>(GetCurrentPartId()), kPastLastIncident);
    // The search may end on another tag; number then stays unchanged.
    if (!NextOtherInci(key, tag) || key.tag != tag)
        return false;
    number = static_cast<uint16_t>(key.cmper);
    return true;
}
