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

int BelowOf(int key) {
    return key == 0 ? kWhiteKeys - 1 : key - 1;
}

} // namespace

void DrawKeyboardRuler(MidiGraphMarks& marks, const RECT& clip, const RECT& keys, int32_t y) {
    if (keys.right <= clip.left || keys.left >= clip.right || keys.bottom <= clip.top || keys.top >= clip.bottom)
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
