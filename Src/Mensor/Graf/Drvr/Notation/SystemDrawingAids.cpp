/*
 * Draws the aids that the screen adds around a staff system, and the line of a special staff. The
 * distance options and the icon option are file-level state that lasts between calls.
 * DrawLayoutIcons tests its own option, but DrawStaffDistance does not, so the test with
 * ShowsStaffDistances is left to its callers. The aids go to the current graphics context; when
 * nothing is being drawn the context helper gives null and they are skipped.
 */
#include "Mensor/Graf/Drvr/Notation/SystemDrawingAids.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHard.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/GlobalResets.h"

#include <cmath>
#include <string>

namespace {

bool showDistances[2] = {false, false};
bool showIcons = true;
// The lambda repeats the initialisers above, so a changed default has to be changed in both
// places.
const GlobalReset resetAids([] {
    showDistances[0] = showDistances[1] = false;
    showIcons = true;
});

constexpr char kDistanceFace[] = "Times New Roman";
constexpr int16_t kDistanceSize = 12;
constexpr uint16_t kDistanceStyle = 2;
constexpr int32_t kDistanceDx = 15, kDistanceDy = 50;
constexpr int kDistanceDecimals = 2;
// Between the icon and the system, and between two icons one above the other (MVPU).
constexpr int32_t kIconGap = 5;
constexpr int32_t kIconSpacing = 10;

EGraphicsContext* AidsContext() {
    return IsDrawingNow() ? CurrentContext() : nullptr;
}

} // namespace

// Right and centred text needs its width before it can be placed, so a first pass measures without
// drawing and a second draws from the computed left edge. With x = 100 and a width of 30, the text
// starts at 70 for Right and at 85 for Centre. The result is counted from that edge, not from x.
int32_t DrawStringAt(EGraphicsContext& context, const ScvString& text, int32_t x, int32_t y, uint32_t alignment) {
    float width = 0;
    if (alignment != TextAlign::Left) {
        TextRunArgs measure;
        measure.draw = false;
        measure.widthOut = &width;
        context.DrawScvStringAdvance(text, FPOINT{float(x), float(y)}, nullptr, measure);
    }
    const float left = alignment == TextAlign::Right    ? float(x) - width
                       : alignment == TextAlign::Centre ? float(x) - width / 2
                                                        : float(x);
    const FPOINT end = context.DrawScvStringAdvance(text, FPOINT{left, float(y)}, nullptr, TextRunArgs{});
    return RoundToInt(end.x - left);
}

bool GetShowStaffDistances(int option) {
    return option >= 0 && option < 2 && showDistances[option];
}

void SetShowStaffDistances(int option, bool on) {
    if (option >= 0 && option < 2)
        showDistances[option] = on;
}

bool ShowsStaffDistances() {
    return showDistances[0] && showDistances[1];
}

void DrawStaffDistance(int32_t distance, int32_t x, int32_t y) {
    EGraphicsContext* c = AidsContext();
    if (!c)
        return;
    const int16_t times = LookupFontNumber(kDistanceFace);
    // The face needs both a font number and an installed font; otherwise the serif font is used,
    // or the system font when the serif number is negative.
    const bool installed = times >= 0 && Subsystem<ApplicationServices>().IsFontInstalled(kDistanceFace, 0);
    const int16_t fallback =
        ProgramFonts().SerifFontNumber >= 0 ? ProgramFonts().SerifFontNumber : ProgramFonts().SystemFontNumber;
    const MENSORFONT savedFont = GetCurrentFont();
    SetCurrentFont(MENSORFONT{installed ? times : fallback, kDistanceSize, kDistanceStyle});
    COLORREF previous = 0;
    c->GetColor(&previous);
    if (GetColorDisplay()) {
        const COLORREF highlight = GetHighlightColor();
        c->SetColor(&highlight);
    }
    const std::string text = Subsystem<ApplicationServices>().FormatDistance(distance, kDistanceDecimals);
    DrawStringAt(*c, ScvString(text.c_str()), x + kDistanceDx, y + kDistanceDy, TextAlign::Left);
    if (GetColorDisplay())
        c->SetColor(&previous);
    SetCurrentFontOrDefault(savedFont);
}

bool GetShowLayoutIcons() {
    return showIcons;
}

void SetShowLayoutIcons(bool show) {
    showIcons = show;
}

void DrawLayoutIcons(int16_t firstMeasure, const MSPEC& firstSpec, int32_t leftX, int32_t rightX, int32_t topY) {
    EGraphicsContext* c = AidsContext();
    if (!c || !showIcons || !IsScreenOutput())
        return;
    EGraphicsContextHard* device = dynamic_cast<EGraphicsContextHard*>(c->GetHardContext());
    if (!device)
        return;
    // The icon's size is fixed in pixels, so its size in MVPU follows the current scale; a size of
    // 40 puts x at leftX - 45.
    const auto iconSize = static_cast<int32_t>(std::lround(GetGState().DeviceToMVPUYf(LayoutIcon::Pixels)));
    const int32_t x = leftX - iconSize - kIconGap;
    int32_t y = topY;
    // y moves down only when DrawIcon returns true; otherwise the system break icon takes the top
    // place.
    if ((firstSpec.newflag & MeasureNewFlag::NewPage) && device->DrawIcon(x, y, LayoutIcon::PageBreak))
        y -= iconSize + kIconSpacing;
    if (firstSpec.meflag & MeasureFlag::NewSystem)
        device->DrawIcon(x, y, LayoutIcon::SystemBreak);
    if (OtherInciExists(OtherTag::FrozenMeasures, static_cast<uint16_t>(firstMeasure), 0))
        device->DrawIcon(rightX, topY, LayoutIcon::FrozenSystem);
}

// Without a context the line is left out, but the playback items are still requested.
void DrawSpecialStaff(int16_t staff, int32_t y, int32_t left, int32_t right) {
    if (EGraphicsContext* c = AidsContext()) {
        const PenStyle saved = c->pen;
        c->SetSolidPenAndRealize(1, kStaffLinePen);
        c->Line(float(left), float(y), float(right), float(y));
        c->pen = saved;
    }
    Subsystem<PlaybackServices>().DrawSpecialStaffTrackItems(staff, left, right, y);
}
