/*
 * Measures and draws single characters of the music font. Widths and boxes are read in design
 * units from one face that is found once, then scaled to MVPU by point size. MusicGlyphWidth first
 * folds a symbol code to its 8-bit code and applies the current size ratio, while DrawMusicChar
 * draws through the current graphics context and takes its advance from the same measuring path.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"

#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiFonts.h"

#include <array>
#include <memory>

namespace {

// Points to MVPU.
constexpr float kMvpuPerPoint = 4.0f;

// The static pointer keeps the face alive between calls; a failed search is kept too, and
// measuring then gives 0.
const GdiFace* MusicFace() {
    static const std::shared_ptr<GdiFace> face = GdiFace::Find(DefaultMusicFontName, false, false);
    return face.get();
}

// The advances of the 8-bit codes, in design units, read from the face once: measuring asks for them per note.
int DesignAdvance(const GdiFace& face, int32_t code) {
    // The cache is indexed by code alone, so it can serve only the one face of MusicFace; code
    // must not be negative, which MusicCharAdvance sees to. -1 marks an advance not read yet.
    constexpr int32_t kCachedCodes = 256;
    static std::array<int, kCachedCodes> cached = [] {
        std::array<int, kCachedCodes> unread;
        unread.fill(-1);
        return unread;
    }();
    if (code >= kCachedCodes)
        return face.Advance(static_cast<uint32_t>(code));
    int& advance = cached[static_cast<size_t>(code)];
    if (advance < 0)
        advance = face.Advance(static_cast<uint32_t>(code));
    return advance;
}

// With 1000 units per em, a value of 500 at 24 points gives 500 * 24 * 4 / 1000 = 48 MVPU. Callers
// rule out an em of 0 first.
float DesignToMvpu(const GdiFace& face, int value, int16_t pointSize) {
    return static_cast<float>(value) * pointSize * kMvpuPerPoint / static_cast<float>(face.UnitsPerEm());
}

} // namespace

float MusicCharAdvance(int32_t code, int16_t pointSize) {
    const GdiFace* face = MusicFace();
    if (!face || code <= 0 || face->UnitsPerEm() <= 0)
        return 0;
    return DesignToMvpu(*face, DesignAdvance(*face, code), pointSize);
}

void MusicCharBox(int32_t code, int16_t pointSize, float box[4]) {
    // Zeroed before the checks, so an early return still leaves a defined box.
    box[0] = box[1] = box[2] = box[3] = 0;
    const GdiFace* face = MusicFace();
    if (!face || code <= 0 || face->UnitsPerEm() <= 0)
        return;
    int design[4] = {};
    face->GlyphBox(static_cast<uint32_t>(code), design);
    for (int i = 0; i < 4; ++i)
        box[i] = DesignToMvpu(*face, design[i], pointSize);
}

float DrawMusicChar(int32_t code, float x, float y, bool draw, int16_t pointSize) {
    EGraphicsContext* c = GetGState().current;
    if (draw && c && c->IsDrawing() && code > 0)
        DrawCharacterAt(*c, code, x, y, true, 1);
    return MusicCharAdvance(code, pointSize);
}

int32_t MusicFontCode(int32_t glyph) {
    constexpr int32_t kSymbolBase = 0xF000;
    // 0xF0A4 becomes 0xA4, while 0xF01F lies below the range and stays.
    return glyph >= kSymbolBase + 0x20 && glyph <= kSymbolBase + 0xFF ? glyph - kSymbolBase : glyph;
}

float MusicGlyphWidth(int32_t glyph) {
    return MusicCharAdvance(MusicFontCode(glyph), kMusicFont.size) * GetGState().SizeRatio();
}
