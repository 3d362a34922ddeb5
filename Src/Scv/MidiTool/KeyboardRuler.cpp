#include "Scv/MidiTool/KeyboardRuler.h"

#include <algorithm>

namespace {

constexpr int kWhiteKeys = 7;
// Bit i set: white key i of the octave (C D E F G A B) is 4 pixels high, else 3.
constexpr unsigned kTallKeys = 0b0110010;
// A black key lies above C, D, F, G and A.
constexpr unsigned kBlackAbove = 0b0111011;
constexpr COLORREF kBlack = 0;

int32_t KeyHeight(int key) {
    return (kTallKeys >> key) & 1U ? 4 : 3;
}

// The separator at y between white key `below` and the one above it; the right edge rises from y to edgeTo.
void Separator(MidiGraphMarks& marks, const RECT& keys, int32_t y, int32_t edgeTo, int below) {
    marks.push_back({MidiGraphMark::Line, keys.left, y, keys.right, y, kBlack, -1, {}});
    marks.push_back({MidiGraphMark::Line, keys.right, y, keys.right, edgeTo, kBlack, -1, {}});
    if ((kBlackAbove >> below) & 1U)
        marks.push_back({MidiGraphMark::Line,
                         keys.left,
                         y - 1,
                         keys.left + (keys.right - keys.left) * 2 / 3,
                         y - 1,
                         kBlack,
                         -1,
                         {}});
}

// The keyboard icon's size and the cut of its frame's corners.
constexpr int32_t kSymbolWidth = 14, kSymbolHeight = 10, kSymbolCorner = 2, kSymbolInset = 2;
constexpr int32_t kWaitForEver = 0x7FFFFFFF;

bool Outside(const RECT& clip, const RECT& r) {
    return r.right <= clip.left || r.left >= clip.right || r.bottom <= clip.top || r.top >= clip.bottom;
}

int BelowOf(int key) {
    return key == 0 ? kWhiteKeys - 1 : key - 1;
}

} // namespace

void DrawKeyboardRuler(MidiGraphMarks& marks, const RECT& clip, const RECT& keys, int32_t y) {
    if (Outside(clip, keys))
        return;
    // Upward from middle C: the lower edge of each key.
    int32_t at = y;
    for (int i = 0; at > keys.top; ++i) {
        const int key = i % kWhiteKeys;
        const int32_t top = at - KeyHeight(key);
        if (at <= keys.bottom)
            Separator(marks, keys, at, std::max<int32_t>(top, keys.top), BelowOf(key));
        at = top;
    }
    // Downward from middle C: B, A, G ... each lower edge.
    at = y;
    for (int i = 0; at < keys.bottom; ++i) {
        const int key = kWhiteKeys - 1 - i % kWhiteKeys;
        const int32_t bottom = at + KeyHeight(key);
        if (bottom <= keys.bottom && bottom > keys.top)
            Separator(marks, keys, bottom, std::max<int32_t>(at, keys.top), BelowOf(key));
        at = bottom;
    }
}

void DrawKeyboardSymbol(MidiGraphMarks& marks, const RECT& clip, const RECT& rect) {
    if (Outside(clip, rect))
        return;
    const int32_t l = (rect.left + rect.right - kSymbolWidth) / 2, t = (rect.top + rect.bottom - kSymbolHeight) / 2;
    const int32_t r = l + kSymbolWidth, b = t + kSymbolHeight, c = kSymbolCorner;
    const POINT outline[] = {{l, t + c}, {l + c, t}, {r - c, t}, {r, t + c},
                             {r, b - c}, {r - c, b}, {l + c, b}, {l, b - c}};
    constexpr size_t kPoints = sizeof outline / sizeof outline[0];
    for (size_t i = 0; i < kPoints; ++i) {
        const POINT& from = outline[i];
        const POINT& to = outline[(i + 1) % kPoints];
        marks.push_back({MidiGraphMark::Line, from.x, from.y, to.x, to.y, kBlack, -1, {}});
    }
    const int32_t bl = l + kSymbolInset, bt = t + kSymbolInset, br = r - kSymbolInset, bb = b - kSymbolInset;
    marks.push_back({MidiGraphMark::Line, bl, bt, br, bt, kBlack, -1, {}});
    marks.push_back({MidiGraphMark::Line, br, bt, br, bb, kBlack, -1, {}});
    marks.push_back({MidiGraphMark::Line, br, bb, bl, bb, kBlack, -1, {}});
    marks.push_back({MidiGraphMark::Line, bl, bb, bl, bt, kBlack, -1, {}});
}

void DrawRubberLine(MidiGraphMarks& marks, int32_t step, const RECT& rect) {
    const int32_t x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    marks.push_back({MidiGraphMark::Dotted, x, y, x + step / 4, y, kBlack, -1, {}});
}

int32_t RemainingTime(int32_t end, int32_t now) {
    if (now >= end)
        return 0;
    return end == kWaitForEver ? end : end - now;
}
