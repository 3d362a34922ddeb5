/*
 * Keeps the one set of zooms and conversion factors that turns page distances into device units,
 * and runs the drawing sessions that change it. A new zoom reaches SetScale, which has
 * SetResolution derive the factors that the converters multiply by. A session pushes the zooms and
 * output type, switches the current context along with the type, and pops them at its end. The
 * scope classes undo their changes in their destructors, so they must be nested. Sizes convert to
 * 0 until a resolution has been set.
 */
#include "GState.h"

#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {
// Not owned here. SetOutputType falls back to the screen/printer context while one of these is
// null.
EGraphicsContext* postScriptContext = nullptr;
EGraphicsContext* pdfContext = nullptr;

bool NearZero(float v) {
    return v > -FloatEpsilon && v < FloatEpsilon;
}
// The tolerance is absolute, so from 2 upwards, where neighbouring floats lie further apart than
// FloatEpsilon, this is plain equality.
bool Near(float a, float b) {
    return std::fabs(a - b) <= FloatEpsilon;
}
int32_t Round(long double v) {
    return RoundToInt(v);
}
} // namespace

GState& GetGState() {
    static GState state;
    return state;
}

// Takes effect at the next SetOutputType; the current context is not switched here, and other
// flags are ignored.
void RegisterOutputContext(uint16_t contextFlag, EGraphicsContext* context) {
    if (contextFlag == ContextFlag::PostScript)
        postScriptContext = context;
    else if (contextFlag == ContextFlag::Pdf)
        pdfContext = context;
}

// Assigns in place, so references from GetGState stay valid. The saved stack empties, the current
// context becomes null and the factors return to 0, while registered contexts stay because they
// live outside GState.
void ResetGState() {
    GetGState() = GState();
}

// Top is the maximum because page y points up. With these limits ClassifyVertical returns 0 for
// every range.
void GState::SetAllVisible() {
    visibleLeft = INT32_MIN, visibleTop = INT32_MAX, visibleRight = INT32_MAX, visibleBottom = INT32_MIN;
}

// dx and dy are device units per inch and must not be 0, since the way back divides by them. At
// 96, one MVPU is 96 / 288 = 1/3 device unit, one device unit is 3 MVPU or 192 hi-res units, and a
// sub-unit is 1/64 of a device unit.
void GState::SetResolution(double dx, double dy) {
    auto factors = [](double d, float& hiResToDevice, float& mvpuToDevice, float& mvpuToSub, float& subToMvpu,
                      float& deviceToMvpu, float& deviceToHiRes) {
        float h = static_cast<float>(d / 18432.0);
        hiResToDevice = h;
        mvpuToDevice = h * 64;
        mvpuToSub = h * 4096;
        float s = static_cast<float>(288.0 / (d * 64));
        subToMvpu = s;
        deviceToMvpu = s * 64;
        deviceToHiRes = s * 4096;
    };
    factors(dx, hiResToDeviceX, mvpuToDeviceX, mvpuToSubUnitX, subUnitToMvpuX, deviceToMvpuX, deviceToHiResX);
    factors(dy, hiResToDeviceY, mvpuToDeviceY, mvpuToSubUnitY, subUnitToMvpuY, deviceToMvpuY, deviceToHiResY);
}

void GState::SetScale(float x, float y, bool record, bool force) {
    if (!force && Near(x, xZoom) && Near(y, yZoom))
        return;
    if (record)
        AppendScaleItem(x, y, uniformZoom);
    // A negative zoom gives 288 units per inch, hence a factor of 1 per MVPU. Otherwise zoom 200
    // at 96 dpi gives 192 per inch, or 2/3 device unit per MVPU.
    double dx = x < 0 ? MvpuPerInch : static_cast<double>(x) * deviceDpiX / 100;
    double dy = y < 0 ? MvpuPerInch : static_cast<double>(y) * deviceDpiY / 100;
    SetResolution(dx, dy);
    xZoom = x;
    yZoom = y;
}

void GState::SetUniformScale(float z, bool force, bool onlyIfChanged) {
    if (NearZero(z))
        return;
    if (!onlyIfChanged || force || std::fabs(z - uniformZoom) > FloatEpsilon) {
        // Stored before SetScale, which writes uniformZoom into the scale item it records.
        uniformZoom = z;
        SetScale(z, z, true, force);
    }
}

// Zero and negative values are ignored, so the one-to-one zoom of -1 cannot become a font scaling.
void GState::SetFontScale(float p, bool force) {
    if (p <= 0)
        return;
    if (!force && p == fontScaling)
        return;
    AppendFontScalingItem(p);
    fontScaling = p;
    if (current && current->fontState.font.size != 0) {
        // Copied out first, because the reset is handed the very state that holds this font. The
        // new scaling is already stored when the font is set again.
        MENSORFONT font = current->fontState.font;
        ResetFontState(current->fontState);
        SetFontState(current->fontState, font);
    }
}

void GState::ResetScroll() {
    verticalScroll = static_cast<uint16_t>(deviceDpiY) / 4;
    horizontalScroll = static_cast<uint16_t>(deviceDpiX) / 2;
}

// Sets the type, flag and context together. The flag names the wanted kind of output even when the
// screen/printer context stands in for it.
void GState::SetOutputType(int16_t type) {
    outputType = type;
    if (type == OutputType::PostScriptFile || type == OutputType::PostScriptPrinter)
        contextFlags = ContextFlag::PostScript;
    else if (type == OutputType::Pdf)
        contextFlags = ContextFlag::Pdf;
    else
        contextFlags = ContextFlag::ScreenPrinter;
    EGraphicsContext* chosen = contextFlags == ContextFlag::PostScript ? postScriptContext
                               : contextFlags == ContextFlag::Pdf      ? pdfContext
                                                                       : nullptr;
    current = chosen ? chosen : &ScreenPrinterContext();
}

void GState::ResetContext() {
    if (current)
        current->ResetState();
}

void GState::PushState() {
    saved.Append({xZoom, yZoom, uniformZoom, fontScaling, fixedFontScaling, outputType});
}

// Does nothing on an empty stack. The zooms go back before the output type, so the font that
// SetFontScale sets again is that of the context being left.
void GState::PopState() {
    const int n = saved.GetSize();
    if (n == 0)
        return;
    SavedGState top = saved[n - 1];
    GStateSaver::ApplyZoomTo({top.xZoom, top.yZoom, top.uniformZoom, top.fontScaling, top.fixedFontScaling}, *this);
    SetOutputType(top.outputType);
    saved.SetSize(n - 1);
}

bool GState::BeginDrawing(float zoom, int16_t type, int32_t printColor) {
    // Pushed before the type changes, so the entry holds the caller's output type.
    PushState();
    int16_t previous = outputType;
    SetOutputType(type);
    bool ok;
    if (type == OutputType::Screen || type == OutputType::PostScriptFile || type == OutputType::MemoryDevice ||
        type == OutputType::Pdf) {
        ok = current->BeginOnScreen(zoom);
        // Exported pages draw in the exporter's colours; the session's end gives the screen its option back.
        if (ok && type != OutputType::Screen)
            SetColorDisplay(printColor != PrintColor::Black);
    } else {
        ok = current->BeginPrinting(zoom, printColor);
    }
    if (!ok)
        SetOutputType(previous);
    return ok;
}

// Without a target this is BeginDrawing, which does its own push; pushing before the test would
// leave two entries for one EndDrawing.
bool GState::BeginDrawingOn(GdiDC* target, float zoom, int16_t type, int32_t printColor) {
    if (!target)
        return BeginDrawing(zoom, type, printColor);
    PushState();
    int16_t previous = outputType;
    SetOutputType(type);
    bool ok = type == OutputType::Screen ? current->BeginOnDC(target, zoom)
                                         : current->BeginOnPrinterDC(target, zoom, printColor);
    if (!ok)
        SetOutputType(previous);
    return ok;
}

void GState::EndDrawing() {
    if (current) {
        // Reads the session's own output type, so PopState, which brings back the earlier one, has
        // to come last.
        if (outputType == OutputType::Screen)
            current->EndOnScreen();
        else
            current->EndPrinting();
    }
    PopState();
}

// Returns 2 for a range wholly below the visible rectangle, 1 for one wholly above and 0 for one
// that touches it. At uniform zoom 50, y 100 to 300 becomes 50 to 150, so a visible bottom of 200
// gives 2. The ends may come in either order.
int32_t GState::ClassifyVertical(int32_t y1, int32_t y2) const {
    int32_t hi = Round(static_cast<long double>(std::max(y1, y2)) * uniformZoom / 100);
    int32_t lo = Round(static_cast<long double>(std::min(y1, y2)) * uniformZoom / 100);
    if (hi < visibleBottom)
        return 2;
    if (lo > visibleTop)
        return 1;
    return 0;
}

int32_t GState::MVPUToDeviceX(int32_t v) const {
    return RoundProduct(v, mvpuToDeviceX);
}
int32_t GState::MVPUToDeviceY(int32_t v) const {
    return RoundProduct(v, mvpuToDeviceY);
}
int32_t GState::HiResToDeviceX(int32_t v) const {
    return RoundProduct(v, hiResToDeviceX);
}
int32_t GState::HiResToDeviceY(int32_t v) const {
    return RoundProduct(v, hiResToDeviceY);
}
int32_t GState::DeviceToMVPUX(int32_t v) const {
    return RoundProduct(v, deviceToMvpuX);
}
int32_t GState::DeviceToMVPUY(int32_t v) const {
    return RoundProduct(v, deviceToMvpuY);
}
int32_t GState::DeviceToHiResX(int32_t v) const {
    return RoundProduct(v, deviceToHiResX);
}
int32_t GState::DeviceToHiResY(int32_t v) const {
    return RoundProduct(v, deviceToHiResY);
}
int32_t GState::MVPUToSubUnitX(int32_t v) const {
    return RoundProduct(v, mvpuToSubUnitX);
}
int32_t GState::MVPUToSubUnitY(int32_t v) const {
    return RoundProduct(v, mvpuToSubUnitY);
}
int32_t GState::SubUnitToMVPUX(int32_t v) const {
    return RoundProduct(v, subUnitToMvpuX);
}
int32_t GState::SubUnitToMVPUY(int32_t v) const {
    return RoundProduct(v, subUnitToMvpuY);
}

RECT GState::HiResRectToDeviceSize(const RECT& r) const {
    return {HiResToDeviceX(r.left), HiResToDeviceY(r.top), HiResToDeviceX(r.right), HiResToDeviceY(r.bottom)};
}
// Edges are scaled and rounded first, then placed, with y turned over. With originY 10 and
// pageHeight 1000, a scaled top of 300 lands at device y 710.
RECT GState::HiResRectToDevice(const RECT& r) const {
    RECT d = HiResRectToDeviceSize(r);
    return {d.left + originX, originY + pageHeight - d.top, d.right + originX, originY + pageHeight - d.bottom};
}
RECT GState::DeviceRectToHiResSize(const RECT& r) const {
    return {DeviceToHiResX(r.left), DeviceToHiResY(r.top), DeviceToHiResX(r.right), DeviceToHiResY(r.bottom)};
}
// Undoes the placing before scaling, in the reverse order of HiResRectToDevice: 10 + 1000 - 710
// gives 300 again.
RECT GState::DeviceRectToHiRes(const RECT& r) const {
    RECT u{r.left - originX, originY + pageHeight - r.top, r.right - originX, originY + pageHeight - r.bottom};
    return DeviceRectToHiResSize(u);
}
RECT GState::PageRectToDeviceSize(const FRECT& r) const {
    return {Round(r.left * mvpuToDeviceX), Round(r.top * mvpuToDeviceY), Round(r.right * mvpuToDeviceX),
            Round(r.bottom * mvpuToDeviceY)};
}
RECT GState::PageRectToDevice(const FRECT& r) const {
    RECT d = PageRectToDeviceSize(r);
    return {d.left + originX, originY + pageHeight - d.top, d.right + originX, originY + pageHeight - d.bottom};
}
FRECT GState::DeviceRectToPageSize(const RECT& r) const {
    return {r.left * deviceToMvpuX, r.top * deviceToMvpuY, r.right * deviceToMvpuX, r.bottom * deviceToMvpuY};
}
FRECT GState::DeviceRectToPageRect(const RECT& r) const {
    RECT u{r.left - originX, originY + pageHeight - r.top, r.right - originX, originY + pageHeight - r.bottom};
    return DeviceRectToPageSize(u);
}
RECT GState::MVPURectToDevice(const RECT& r) const {
    return {MVPUToDeviceX(r.left) + originX, originY + pageHeight - MVPUToDeviceY(r.top),
            MVPUToDeviceX(r.right) + originX, originY + pageHeight - MVPUToDeviceY(r.bottom)};
}

// Inside a running session it begins nothing, and the destructor then leaves that session open for
// its owner.
StDrawContext::StDrawContext() {
    GState& state = GetGState();
    if (!state.current)
        state.SetOutputType(OutputType::Screen);
    if (!state.current->IsDrawing()) {
        state.BeginDrawing(0, OutputType::Screen, 0);
        began = true;
    }
}

StDrawContext::~StDrawContext() {
    if (began)
        GetGState().EndDrawing();
}

// The context member is constructed before this body, so a session is running when the device
// context is fetched. At the end the body releases it before that member ends the session.
StDrawEDC::StDrawEDC() {
    dc = CurrentContext()->GetDC();
}

StDrawEDC::~StDrawEDC() {
    if (dc)
        CurrentContext()->ReleaseDC(dc);
}

ZoomRecord GStateSaver::SaveZoom() {
    GState& s = GetGState();
    // Five floats matched by position: the order must be that of ZoomRecord's fields, as a swap
    // would still compile.
    return {s.xZoom, s.yZoom, s.uniformZoom, s.fontScaling, s.fixedFontScaling};
}

// Refuses the whole record, changing nothing, when one of its values is near zero; negative zooms
// pass.
bool GStateSaver::ApplyZoomTo(const ZoomRecord& r, GState& state) {
    if (NearZero(r.uniformZoom) || NearZero(r.xZoom) || NearZero(r.yZoom) || NearZero(r.fontScaling) ||
        NearZero(r.fixedFontScaling))
        return false;
    // The uniform zoom goes first because it may overwrite both axis zooms; SetScale then restores
    // axes that differ, such as x 50 and y 100 under a uniform 100.
    state.SetUniformScale(r.uniformZoom, false, true);
    state.SetFontScale(r.fontScaling, false);
    state.SetScale(r.xZoom, r.yZoom, true, false);
    state.fixedFontScaling = r.fixedFontScaling;
    return true;
}

// The zooms keep their values inside the scope; just the placing values become 0, after they have
// been saved.
GStateSaver::GStateSaver() : zoom(SaveZoom()) {
    GState& s = GetGState();
    pageHeight = s.pageHeight, originX = s.originX, originY = s.originY, xOffset = s.xOffset;
    s.xOffset = s.originX = s.originY = s.pageHeight = 0;
}

GStateSaver::~GStateSaver() {
    GState& s = GetGState();
    s.originX = originX, s.originY = originY, s.pageHeight = pageHeight, s.xOffset = xOffset;
    ApplyZoomTo(zoom, s);
}

// Calls BeginOnScreen directly, so nothing goes on the saved stack; the zooms are recorded before
// that call can alter them. A zoom of 0 leaves the current zoom and font scaling as they are.
SCVPAINT::SCVPAINT(float z) : zoom(GStateSaver::SaveZoom()) {
    GState& s = GetGState();
    if (!s.current)
        s.SetOutputType(OutputType::Screen);
    if (!s.current->IsDrawing())
        began = s.current->BeginOnScreen(z);
    if (!NearZero(z) && std::fabs(z - s.uniformZoom) > FloatEpsilon) {
        s.uniformZoom = z;
        s.SetScale(z, z, true, false);
    }
    s.SetFontScale(z, false);
}

SCVPAINT::~SCVPAINT() {
    if (began)
        CurrentContext()->EndOnScreen();
    GStateSaver::ApplyZoomTo(zoom, GetGState());
}
