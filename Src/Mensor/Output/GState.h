#pragma once
// The one graphics state: zooms, the factors that turn page distances (MVPU, page y up) into device units and
// back, the origin and page height that place a page on the device, the visible rectangle, the output type with
// the context that serves it, the bounds-only pass and the stack of saved states of every begun drawing.

#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class EGraphicsContext;
class GdiDC;
struct FRECT;

namespace OutputType {
inline constexpr int16_t Screen = 1;
inline constexpr int16_t Printer = 4;
inline constexpr int16_t PostScriptFile = 8;
inline constexpr int16_t PostScriptPrinter = 12;
inline constexpr int16_t MemoryDevice = 16;
inline constexpr int16_t Pdf = 32;
inline constexpr int16_t ReportPass = 64;
inline constexpr int16_t PrinterBit = 4; // the printer types
inline constexpr int16_t PostScriptBit = 8;
} // namespace OutputType

// Whether printed and exported output draws in the display colours (the print job's or the exporter's choice) or in
// black; the screen shows them as the colour-display option says.
namespace PrintColor {
inline constexpr int32_t Black = 0;
inline constexpr int32_t DisplayColors = 1;
} // namespace PrintColor

namespace ContextFlag {
inline constexpr uint16_t ScreenPrinter = 0x1000;
inline constexpr uint16_t PostScript = 0x2000;
inline constexpr uint16_t Pdf = 0x4000;
} // namespace ContextFlag

inline constexpr float FloatEpsilon = 1.1920929e-7f;
inline constexpr int32_t MvpuPerInch = 288;
inline constexpr int32_t HiResPerMvpu = 64;

struct SavedGState {
    float xZoom, yZoom, uniformZoom, fontScaling, fixedFontScaling;
    int16_t outputType;
};

// A value: a copy holds its own stack of saved states.
class GState {
public:
    void SetScale(float x, float y, bool record, bool force);
    void SetUniformScale(float zoom, bool force, bool onlyIfChanged);
    void SetFontScale(float percent, bool force);
    void SetResolution(double dx, double dy);
    void SetOrigin(int32_t x, int32_t y) { originX = x, originY = y; }
    void SetOriginX(int32_t x) { originX = x; }
    void SetOriginY(int32_t y) { originY = y; }
    void SetPageHeight(int32_t h) { pageHeight = h; }
    void ResetScroll();
    void SetOutputType(int16_t type);
    void ResetContext();
    void PushState();
    void PopState();
    // A drawing session of the output type; output other than the screen draws in the colours printColor asks for.
    bool BeginDrawing(float zoom, int16_t type, int32_t printColor);
    bool BeginDrawingOn(GdiDC* target, float zoom, int16_t type, int32_t printColor);
    void EndDrawing();
    int32_t ClassifyVertical(int32_t y1, int32_t y2) const;
    // The size of what is drawn against the drawing's scale: the font scaling over the uniform zoom. A reduced
    // system or staff scales both, so its glyphs keep their widths in its own units; a grace note's smaller font
    // does not.
    float SizeRatio() const { return fontScaling / (uniformZoom != 0 ? uniformZoom : 100); }

    float MVPUToDeviceXf(float v) const { return v * mvpuToDeviceX; }
    float MVPUToDeviceYf(float v) const { return v * mvpuToDeviceY; }
    float DeviceToMVPUXf(float v) const { return v * deviceToMvpuX; }
    float DeviceToMVPUYf(float v) const { return v * deviceToMvpuY; }
    long double MVPUToDeviceXd(double v) const { return static_cast<long double>(v) * mvpuToDeviceX; }
    long double MVPUToDeviceYd(double v) const { return static_cast<long double>(v) * mvpuToDeviceY; }
    long double DeviceToMVPUXd(double v) const { return static_cast<long double>(v) * deviceToMvpuX; }
    long double DeviceToMVPUYd(double v) const { return static_cast<long double>(v) * deviceToMvpuY; }
    int32_t MVPUToDeviceX(int32_t v) const;
    int32_t MVPUToDeviceY(int32_t v) const;
    int32_t HiResToDeviceX(int32_t v) const;
    int32_t HiResToDeviceY(int32_t v) const;
    int32_t DeviceToMVPUX(int32_t v) const;
    int32_t DeviceToMVPUY(int32_t v) const;
    int32_t DeviceToHiResX(int32_t v) const;
    int32_t DeviceToHiResY(int32_t v) const;
    int32_t MVPUToSubUnitX(int32_t v) const;
    int32_t MVPUToSubUnitY(int32_t v) const;
    int32_t SubUnitToMVPUX(int32_t v) const;
    int32_t SubUnitToMVPUY(int32_t v) const;

    // Page x and y in MVPU to device x and y (placed).
    double PlaceX(double x) const { return originX + x * static_cast<double>(mvpuToDeviceX); }
    double PlaceY(double y) const { return originY + pageHeight - y * static_cast<double>(mvpuToDeviceY); }

    RECT HiResRectToDevice(const RECT& r) const;
    RECT DeviceRectToHiRes(const RECT& r) const;
    RECT HiResRectToDeviceSize(const RECT& r) const;
    RECT DeviceRectToHiResSize(const RECT& r) const;
    RECT PageRectToDevice(const FRECT& r) const;
    FRECT DeviceRectToPageRect(const RECT& r) const;
    RECT PageRectToDeviceSize(const FRECT& r) const;
    FRECT DeviceRectToPageSize(const RECT& r) const;
    RECT MVPURectToDevice(const RECT& r) const;

    uint16_t contextFlags = 0;
    int16_t outputType = 0;
    int16_t passthroughDepth = 0;
    bool passthroughOpen = false;
    // Printing goes through the PostScript context to a printer that takes PostScript.
    bool postScriptPrinting = true;
    bool boundsOnly = false;
    int32_t originX = 0, originY = 0;
    int32_t pageHeight = 0;
    int32_t xOffset = 0;
    int32_t verticalScroll = 0, horizontalScroll = 0;
    int32_t visibleLeft = INT32_MIN, visibleTop = INT32_MAX, visibleRight = INT32_MAX, visibleBottom = INT32_MIN;
    float viewZoom = 100;
    float uniformZoom = 100;
    float xZoom = 100, yZoom = 100;
    float fontScaling = 100;
    float fixedFontScaling = 100;
    float hiResToDeviceX = 0, hiResToDeviceY = 0;
    float mvpuToDeviceX = 0, mvpuToDeviceY = 0;
    float mvpuToSubUnitX = 0, mvpuToSubUnitY = 0;
    float subUnitToMvpuX = 0, subUnitToMvpuY = 0;
    float deviceToMvpuX = 0, deviceToMvpuY = 0;
    float deviceToHiResX = 0, deviceToHiResY = 0;
    EGraphicsContext* current = nullptr;
    SCVLIST<SavedGState> saved;
    // Device units per inch of the screen/printer context, which SetScale scales by the zoom.
    int32_t deviceDpiX = 96, deviceDpiY = 96;

    void SetAllVisible();
};

GState& GetGState();
inline EGraphicsContext* CurrentContext() {
    return GetGState().current;
}
// The PostScript and PDF contexts register themselves here; until they exist, their output types draw through the
// screen/printer context.
void RegisterOutputContext(uint16_t contextFlag, EGraphicsContext* context);
// Puts the global state back as at start.
void ResetGState();

// Begins drawing on the screen when nothing is being drawn, and ends what it began.
class StDrawContext {
public:
    StDrawContext();
    ~StDrawContext();
    StDrawContext(const StDrawContext&) = delete;
    StDrawContext& operator=(const StDrawContext&) = delete;

private:
    bool began = false;
};

class StDrawEDC {
public:
    StDrawEDC();
    ~StDrawEDC();
    StDrawEDC(const StDrawEDC&) = delete;
    StDrawEDC& operator=(const StDrawEDC&) = delete;
    GdiDC* GetHDC() const { return dc; }

private:
    StDrawContext context;
    GdiDC* dc = nullptr;
};

struct ZoomRecord {
    float xZoom, yZoom, uniformZoom, fontScaling, fixedFontScaling;
};

// Saves origin, page height, x offset and zooms, and zeroes the placing values; restores everything at the end.
class GStateSaver {
public:
    GStateSaver();
    ~GStateSaver();
    GStateSaver(const GStateSaver&) = delete;
    GStateSaver& operator=(const GStateSaver&) = delete;
    static ZoomRecord SaveZoom();
    static bool ApplyZoomTo(const ZoomRecord& record, GState& state);
    static bool RestoreZoom(const ZoomRecord& record) { return ApplyZoomTo(record, GetGState()); }

private:
    ZoomRecord zoom;
    int32_t pageHeight, originX, originY, xOffset;
};

// A paint scope at a zoom: begins on the screen when nothing is drawn, sets the zoom, and restores the zooms.
class SCVPAINT {
public:
    explicit SCVPAINT(float zoom = 100);
    ~SCVPAINT();
    SCVPAINT(const SCVPAINT&) = delete;
    SCVPAINT& operator=(const SCVPAINT&) = delete;

private:
    ZoomRecord zoom;
    bool began = false;
};
