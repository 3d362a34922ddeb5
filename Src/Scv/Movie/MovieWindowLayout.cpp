/*
 * Works out the movie window's numbers without touching a window: a path becomes a kind number, a
 * video box becomes control and picture rectangles, and slider positions and steps become volumes
 * and movie times. The functions are independent, and only Lay keeps results, in its own struct.
 */
#include "Scv/Movie/MovieWindowLayout.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct KindOfExtension {
    const char* extension;
    int32_t kind;
};

constexpr KindOfExtension kKinds[] = {{"WAV", 33},  {"MOV", 34},  {"WMV", 35}, {"WMA", 36},  {"AVI", 37}, {"MPG", 38},
                                      {"M4V", 39},  {"QT", 40},   {"AIF", 41}, {"MPEG", 42}, {"MP3", 43}, {"AIFC", 44},
                                      {"AIFF", 45}, {"ASF", 46},  {"WAX", 47}, {"WM", 48},   {"WMD", 49}, {"WMP", 50},
                                      {"WMX", 51},  {"WPL", 52},  {"WVX", 53}, {"M1V", 54},  {"MP2", 55}, {"MPA", 56},
                                      {"MPE", 57},  {"MPV2", 58}, {"AU", 59},  {"SND", 60},  {"M3U", 61}, {"SWF", 62}};

void Offset(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

} // namespace

int32_t MovieFileKindOfPath(std::u16string_view path) {
    const size_t slash = path.find_last_of(u'/');
    const size_t dot = path.find_last_of(u'.');
    // A dot before the last slash belongs to a folder name, so a.b/clip yields kNone.
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return MovieFileKind::kNone;
    std::string extension;
    for (char16_t c : path.substr(dot + 1)) {
        if (c > 0x7F)
            return MovieFileKind::kNone;
        extension.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    for (const KindOfExtension& k : kKinds)
        if (extension == k.extension)
            return k.kind;
    return MovieFileKind::kNone;
}

void MovieWindowLayout::Lay(int w, int h, int16_t size, bool volumeShown) {
    if (size == MoviePictureSize::kHalf) {
        w /= 2;
        h /= 2;
    } else if (size == MoviePictureSize::kDouble) {
        w *= 2;
        h *= 2;
    }
    // The area never shrinks below 250 x 5, so a 300 x 150 box at half size gives a 150 x 75
    // picture centred from x 50 to 200.
    area = SIZE{std::max(w, 250), std::max(h, 5)};
    const int left = (area.cx - w) / 2, top = (area.cy - h) / 2;
    picture = RECT{left, top, left + w, top + h};
    // Starting from captured each time keeps repeated layouts from adding up their shifts.
    working = captured;
    for (RECT& r : working)
        Offset(r, 10, area.cy);
    if (!volumeShown) {
        const int shift = captured[MovieItem::kPlay - MovieItem::kFirst].top -
                          captured[MovieItem::kOpen - MovieItem::kFirst].top + 10;
        for (RECT& r : working)
            Offset(r, 0, shift);
    }
    RECT& forward = Working(MovieItem::kStepForward);
    // Both step buttons move by dx, which puts the forward one flush with the area's right edge;
    // the slider stretches to follow.
    const int dx = area.cx - forward.right;
    Offset(forward, dx, 0);
    Offset(Working(MovieItem::kStepBack), dx, 0);
    Working(MovieItem::kPosition).right += dx;
    Working(MovieItem::kFileName).right = area.cx;
    RECT& play = Working(MovieItem::kPlay);
    const int back = play.left;
    Offset(play, -back, 0);
    Working(MovieItem::kPosition).left -= back;
}

// Slider 1 gives -4950 and 100 gives 0; 0 jumps to -10000 instead of -5000.
int32_t VolumeOfSlider(int slider) {
    return slider <= 0 ? -10000 : slider * 50 - 5000;
}

int SliderOfVolume(int32_t volume) {
    return volume <= -10000 ? 0 : volume / 50 + 100;
}

// At 4550 of 10000 the whole percentage is 45, so a step forward gives 4600 and a step back 4400.
int64_t StepPosition(int64_t current, int64_t duration, int direction) {
    int64_t percent = duration > 0 ? current * 100 / duration : 0;
    percent = std::clamp<int64_t>(percent + (direction > 0 ? 1 : -1), 0, 100);
    return duration / 100 * percent;
}
