/*
 * Picks drawing colours by category, hands changes to the graphics context, and turns pen settings
 * into device widths and dashes. One shared ColorState holds the table and flags, so what was set
 * earlier decides what GetDisplayColor returns and what SetDisplayColor sends on through
 * SetDrawColor. Both lighten by the hidden shade, which is read from the settings when first
 * needed and then cached. The pen metrics instead take scale, resolution and output type from the
 * graphics state and the screen/printer context.
 */
#include "DrawColors.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cmath>

namespace {
// Indexed by category. Entries 0-3 double as the layer colours when layer colouring is on, and
// entry 24 is the alternate colour, so reordering the table changes those too.
constexpr COLORREF defaultTable[DisplayColorCount] = {
    RGBColor(0, 0, 0),       RGBColor(171, 31, 55), RGBColor(52, 112, 92), RGBColor(46, 85, 139),
    RGBColor(0, 0, 0),       RGBColor(255, 0, 0),   RGBColor(52, 112, 92), RGBColor(0, 0, 0),
    RGBColor(171, 31, 55),   RGBColor(0, 0, 0),     RGBColor(46, 85, 139), RGBColor(0, 0, 0),
    RGBColor(171, 31, 55),   RGBColor(0, 0, 0),     RGBColor(52, 112, 92), RGBColor(52, 112, 92),
    RGBColor(0, 0, 0),       RGBColor(46, 85, 139), RGBColor(192, 0, 192), RGBColor(161, 197, 77),
    RGBColor(214, 214, 214), RGBColor(192, 0, 192), RGBColor(46, 85, 139), RGBColor(46, 85, 139),
    RGBColor(214, 162, 39),  RGBColor(0, 0, 255)};
constexpr int32_t LayerColorCategory = 6;
constexpr float inverse255 = 1.0f / 255.0f;

// Gathered in one struct so that ResetDrawColors can restore everything by one assignment. That
// also clears hiddenShadeLoaded, so the next use of the shade reads the settings again.
struct ColorState {
    COLORREF drawColor = BlackColor;
    COLORREF table[DisplayColorCount];
    bool colorDisplay = true;
    bool useAlternate = false;
    bool layerColors = false;
    int16_t hiddenShade = DefaultHiddenTextShade;
    bool hiddenShadeLoaded = false;
    int16_t layer = 0;
    ColorState() { std::copy(std::begin(defaultTable), std::end(defaultTable), table); }
};
ColorState colors;

bool IsScreen() {
    return GetGState().outputType & OutputType::Screen;
}
} // namespace

void ResetDrawColors() {
    colors = ColorState();
}

COLORREF GetDrawColor() {
    return colors.drawColor;
}

void SetDrawColor(COLORREF color) {
    // An unchanged colour is not sent to the context, so drawColor has to keep matching what the
    // context was last given.
    if (color == colors.drawColor)
        return;
    if (EGraphicsContext* context = CurrentContext())
        context->SetColor(&color);
    colors.drawColor = color;
}

// The screen/printer context stores the colour it sets itself.
void StoreDrawColor(COLORREF color) {
    // Assigned directly, since going through SetDrawColor would call SetColor on the current
    // context again.
    colors.drawColor = color;
}

COLORREF GetDisplayColor(int32_t category, bool lighten, bool useAlternate, int16_t layer) {
    // The unsigned cast rejects negative layers in the same test: -1 becomes 65535, which is above
    // 3.
    if (colors.layerColors && category == LayerColorCategory && static_cast<uint16_t>(layer) <= 3)
        category = layer;
    COLORREF c = colors.colorDisplay && category != NoColorCategory && category >= 0 && category < DisplayColorCount
                     ? colors.table[category]
                     : GetWindowTextColor();
    // Comes after the table lookup so that the alternate colour wins on screen even when colour
    // display is off.
    if (IsScreen() && colors.useAlternate && useAlternate)
        c = colors.table[AlternateColorCategory];
    return lighten ? LightenColor(c, GetHiddenTextShade()) : c;
}

COLORREF GetDisplayColorAlways(int32_t category, bool lighten, bool useAlternate, int16_t layer) {
    bool saved = colors.colorDisplay;
    // GetDisplayColor reads the shared flag, so it is switched on just for this call and then put
    // back.
    colors.colorDisplay = true;
    COLORREF c = GetDisplayColor(category, lighten, useAlternate, layer);
    colors.colorDisplay = saved;
    return c;
}

void SetDisplayColor(int32_t category, bool lighten, bool useAlternate, int16_t layer) {
    // Keeps the category as asked for, because the layer step below may replace category with a
    // table index.
    int32_t given = category;
    if (!colors.colorDisplay) {
        // With colour display off and no alternate colour in use, the table is not consulted: the
        // current colour stays, or is lightened from what it is now.
        if (!colors.useAlternate) {
            if (lighten)
                SetDrawColor(LightenColor(colors.drawColor, GetHiddenTextShade()));
            return;
        }
        category = given = NoColorCategory;
    }
    if (colors.layerColors) {
        // These categories follow the layer set by SetCurrentDrawingLayer, while category 6
        // follows the layer argument. An out-of-range current layer ends as black in the lookup
        // below.
        if (category == 4 || category == 9 || category == 22)
            category = colors.layer;
        else if (category == LayerColorCategory && static_cast<uint16_t>(layer) <= 3)
            category = layer;
    }
    COLORREF c;
    if (IsScreen() && colors.useAlternate && useAlternate)
        c = colors.table[AlternateColorCategory];
    else if (given == NoColorCategory)
        c = BlackColor;
    else
        c = category >= 0 && category < DisplayColorCount ? colors.table[category] : BlackColor;
    if (lighten)
        c = LightenColor(c, GetHiddenTextShade());
    SetDrawColor(c);
}

void SetColorDisplay(bool on) {
    colors.colorDisplay = on;
}

bool GetColorDisplay() {
    return colors.colorDisplay;
}

void SetDisplayColors(const COLORREF* table, int32_t count) {
    // The count is limited to the table size, and a negative one copies nothing. A shorter table
    // leaves the remaining entries as they were.
    std::copy(table, table + std::clamp(count, 0, DisplayColorCount), colors.table);
}

void GetDisplayColors(COLORREF* table, int32_t count) {
    std::copy(colors.table, colors.table + std::clamp(count, 0, DisplayColorCount), table);
}

void SetDisplayColorEntry(int32_t index, COLORREF color) {
    if (index >= 0 && index < DisplayColorCount)
        colors.table[index] = color;
}

bool GetLayerColorsFlag() {
    return colors.layerColors;
}
void SetLayerColorsFlag(bool on) {
    colors.layerColors = on;
}
void SetUseAlternateColor(bool on) {
    colors.useAlternate = on;
}
void SetCurrentDrawingLayer(int16_t layer) {
    colors.layer = layer;
}
int16_t GetCurrentDrawingLayer() {
    return colors.layer;
}

COLORREF LightenColor(COLORREF c, int16_t p) {
    if (p <= 0)
        return c;
    if (p >= 100)
        return WhiteColor;
    // Moves each channel p percent of its way to 255, rounding down: 171 at 75 gives 171 + 84 * 75
    // / 100 = 234, and 0 gives 191.
    auto channel = [p](int v) { return v + (255 - v) * p / 100; };
    return RGBColor(channel(RedOf(c)), channel(GreenOf(c)), channel(BlueOf(c)));
}

COLORREF BlendColor(int16_t p, COLORREF a, COLORREF b) {
    int q = std::clamp<int>(p, 0, 100);
    // The difference may be negative, so this also darkens: from 200 to 100 at 25 percent gives
    // 200 - 25 = 175. 0 yields a and 100 yields b.
    auto channel = [q](int from, int to) { return from + q * (to - from) / 100; };
    return RGBColor(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)), channel(BlueOf(a), BlueOf(b)));
}

COLORREF FadeTowardWhite(int16_t percent) {
    COLORREF current;
    // Starts from the colour the screen/printer context reports, not from colors.drawColor.
    ScreenPrinterContext().GetColor(&current);
    return BlendColor(percent, current, WhiteColor);
}

// Returns whichever of black and white lies farther from k in RGB space, black on a tie. Pure red
// is 1 from black and about 1.41 from white, so it gets white.
COLORREF ContrastColor(COLORREF k) {
    float r = RedOf(k) * inverse255, g = GreenOf(k) * inverse255, b = BlueOf(k) * inverse255;
    float toBlack = std::sqrt(r * r + g * g + b * b);
    float toWhite = std::sqrt((1 - r) * (1 - r) + (1 - g) * (1 - g) + (1 - b) * (1 - b));
    return toWhite > toBlack ? WhiteColor : BlackColor;
}

COLORREF GetHighlightColor() {
    return RGBColor(0, 120, 215);
}
COLORREF GetWindowTextColor() {
    return BlackColor;
}
COLORREF GetWindowColor() {
    return WhiteColor;
}

COLORREF GetKindColor(int32_t kind) {
    switch (kind) {
    case 0:
    case 1:
    case 5:
        return GetHighlightColor();
    case 2:
    case 6:
        return LightGrayColor;
    case 4:
    case 8:
        return WhiteColor;
    default:
        return BlackColor;
    }
}

namespace {
constexpr char kHiddenShadeSection[] = "Settings";
constexpr char kHiddenShadeKey[] = "HiddenTextShade";

int16_t LimitShade(int32_t shade) {
    return static_cast<int16_t>(std::clamp<int32_t>(shade, 0, 100));
}

void LoadHiddenShade() {
    if (colors.hiddenShadeLoaded)
        return;
    // Set before the read, so a nested call would return at once instead of reading again.
    colors.hiddenShadeLoaded = true;
    const int32_t stored =
        Notify<ApplicationServices>().ReadSettingInt(kHiddenShadeSection, kHiddenShadeKey, DefaultHiddenTextShade);
    // Limited to the int16_t range before the cast, so that 70000 becomes 32767 rather than
    // wrapping to 4464. Limiting to 0-100 is left to LimitShade.
    colors.hiddenShade = static_cast<int16_t>(std::clamp<int32_t>(stored, INT16_MIN, INT16_MAX));
}
} // namespace

int16_t GetHiddenShade() {
    LoadHiddenShade();
    return colors.hiddenShade;
}

int16_t GetHiddenShadeClamped() {
    LoadHiddenShade();
    // Written back, so a later GetHiddenShade or SaveHiddenShade also sees the limited value.
    colors.hiddenShade = LimitShade(colors.hiddenShade);
    return colors.hiddenShade;
}

void SetHiddenShade(int16_t shade) {
    // Loading must come first: otherwise the load inside SaveHiddenShade would overwrite the new
    // shade with the stored one before writing.
    LoadHiddenShade();
    colors.hiddenShade = LimitShade(shade);
    SaveHiddenShade();
}

void SaveHiddenShade() {
    LoadHiddenShade();
    Notify<ApplicationServices>().WriteSettingInt(kHiddenShadeSection, kHiddenShadeKey, colors.hiddenShade);
}

int16_t GetHiddenTextShade() {
    return GetHiddenShadeClamped();
}

void SetHiddenTextShade(int16_t shade) {
    // Marks the shade as loaded so that the first read does not replace it from the settings.
    colors.hiddenShadeLoaded = true;
    colors.hiddenShade = shade;
}

void PenStyle::SetAttributes(const int16_t values[6]) {
    std::copy(values, values + 6, attributes);
}

// Falls back to a default pen when there is no current context.
void PenStyle::InitFromContext() {
    *this = PenStyle();
    if (EGraphicsContext* context = CurrentContext())
        *this = context->pen;
}

void PenStyle::ClearGray() {
    if (gray > 0) {
        COLORREF c;
        ScreenPrinterContext().GetColor(&c);
        ScreenPrinterContext().SetColor(&c);
        gray = 0;
    }
}

void RestorePen(const PenStyle& pen) {
    if (EGraphicsContext* context = CurrentContext())
        context->pen = pen;
}

// Converts the pen's width and dashes to device units. Scale is a percentage: width 48 at 600 dpi
// and 100 percent gives 48 * 60000 / 28800 = 100.
void PenDeviceMetrics(const PenStyle& pen, float* width, float* dash1, float* dash2) {
    GState& s = GetGState();
    float scale = pen.style == PenScaling::FontScaling ? s.fontScaling
                  : pen.style == PenScaling::Zoom      ? s.uniformZoom
                                                       : 100;
    float dpi = static_cast<float>(ScreenPrinterContext().horizontalResolution);
    // A negative width is already in device units and only loses its sign, so -3 gives 3 at every
    // zoom.
    float w = pen.width > 0 ? pen.width * (dpi * scale) / 28800 : pen.width < 0 ? -pen.width : 0;
    float d1 = pen.dash1, d2 = pen.dash2;
    bool postScript = s.contextFlags == ContextFlag::PostScript;
    if (pen.IsSolid()) {
        d1 = 0;
    } else {
        // PostScript dashes use 100 percent whatever the pen's scaling, although the width above
        // is still scaled.
        float t = postScript ? 100 : scale;
        d1 *= dpi * t / 28800;
        d2 *= dpi * t / 28800;
    }
    // Keeps thin lines at least one unit wide outside PostScript and PDF: width 2 at 72 dpi would
    // be 0.5. A zero width stays zero.
    if (pen.width != 0 && w < 1 && !(s.outputType & OutputType::PostScriptBit) && s.contextFlags != ContextFlag::Pdf)
        w = 1;
    // Tests the pen's own dash2, not the scaled one, so a dash length that is zero or scales down
    // to nothing becomes 1.
    if (std::fabs(pen.dash2) >= FloatEpsilon && pen.dash2 != -1) {
        if (std::fabs(d1) < FloatEpsilon)
            d1 = 1;
        if (std::fabs(d2) < FloatEpsilon)
            d2 = 1;
    }
    *width = w;
    *dash1 = d1;
    *dash2 = d2;
}
