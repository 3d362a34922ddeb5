/*
 * Converts whole-number page coordinates to the float MVPU that the current context draws in, and
 * converts advances back to 1/64 MVPU. Without a current context the drawing calls do nothing and
 * the measuring ones return 0. The remaining functions set the shared font and scale.
 */
#include "Mensor/Output/HiResDrawing.h"

#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"

#include <cmath>
#include <cstring>

namespace {
// The scale of ResetDrawingScale: a negative zoom is one device unit per MVPU; fonts keep their own size.
constexpr float kOneToOneZoom = -1;
constexpr float kOwnFontScaling = 100;

int32_t RoundedHiRes(float mvpu) {
    return static_cast<int32_t>(std::lround(mvpu * HiResPerMvpu));
}
} // namespace

void DrawLineMvpu(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (EGraphicsContext* c = CurrentContext())
        c->Line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

void DrawLineHiRes(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // A float, so that the division keeps fractions: 96 / 64 is 1.5, where integers would give 1.
    constexpr float unit = HiResPerMvpu;
    if (EGraphicsContext* c = CurrentContext())
        c->Line(x1 / unit, y1 / unit, x2 / unit, y2 / unit);
}

int32_t DrawCharHiRes(int32_t character, int32_t x, int32_t y, int32_t extra) {
    constexpr float unit = HiResPerMvpu;
    EGraphicsContext* c = CurrentContext();
    const float from = x / unit;
    // DrawCharacterAt returns the x where the character ends, so the start is taken off: from 10
    // to 14.25 is 4.25 MVPU, or 272.
    return c ? RoundedHiRes(DrawCharacterAt(*c, character, from, y / unit, true, extra) - from) : 0;
}

int32_t GetCharWidthHiRes(int32_t character) {
    EGraphicsContext* c = CurrentContext();
    return c ? RoundedHiRes(GetCharWidth(*c, character, 0)) : 0;
}

void SetFontFromParts(int16_t font, int16_t size, uint16_t style) {
    MENSORFONT parts;
    parts.font = font;
    parts.size = size;
    parts.efx = style;
    SetCurrentFont(parts);
}

// Zero changes neither value; a negative zoom changes the uniform zoom alone.
void SetZoomAndFontScale(float zoom, bool force) {
    GState& g = GetGState();
    g.SetUniformScale(zoom, force, true);
    g.SetFontScale(zoom, force);
}

void ResetDrawingScale() {
    GState& g = GetGState();
    g.SetUniformScale(kOneToOneZoom, false, true);
    g.SetFontScale(kOwnFontScaling, false);
    g.SetOrigin(0, 0);
    g.SetPageHeight(0);
}

void CopyPenRecord(PenStyle& to, const PenStyle& from) {
    // 16 + 14 + 2 = 32 bytes; a field that changes the record's size stops the build here.
    static_assert(sizeof(PenStyle) == 4 * sizeof(int32_t) + 7 * sizeof(int16_t) + 2, "four words and seven halves");
    std::memcpy(&to, &from, sizeof(PenStyle));
}
