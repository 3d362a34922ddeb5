#pragma once
// The one concrete context for the screen and for printers: everything drawn through it is recorded (the
// recording context) and then drawn on the top device state's device context with cairo.

#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/EGraphicsContextHard.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GdiImage;
class GdiPdfPage;

struct ScvGDIPlusState {
    GdiDC* dc = nullptr;          // the device context drawn on
    std::unique_ptr<GdiDC> owned; // a device context this state made and deletes
    ContextFontState savedFont;
    float savedUniformZoom = 0;
    float savedFontScaling = 0;
    int16_t savedOutputType = 0;
    bool savedColorDisplay = true;
    bool printer = false;
};

// Where "the screen" is when no window is shown: a device context that the program's window layer registers, or
// a small bitmap of the screen's resolution.
using ScreenDCProvider = GdiDC* (*)();
void SetScreenDCProvider(ScreenDCProvider provider);
// The default printer: a device context that the printing layer registers (null: none).
using PrinterDCProvider = std::unique_ptr<GdiDC> (*)();
void SetPrinterDCProvider(PrinterDCProvider provider);

class EGraphicsContextHardGDIplus : public EGraphicsContextHard {
public:
    EGraphicsContextHardGDIplus() = default;
    ~EGraphicsContextHardGDIplus() override;

    int32_t ResetState() override;
    void OnReset() override {}
    bool IsHardPenRealized(const PenStyle&) override { return true; }
    bool RealizeHardPen(const PenStyle&) override { return true; }
    void ReservedHook() override {}
    bool BeginOnDC(GdiDC* dc, float zoom) override;
    bool BeginOnScreen(float zoom) override;
    void EndOnScreen() override;
    bool BeginOnPrinterDC(GdiDC* dc, float zoom, int32_t colorDisplay) override;
    bool BeginPrinting(float zoom, int32_t colorDisplay) override;
    void EndPrinting() override;
    GdiDC* GetDC() override;
    void ReleaseDC(GdiDC*) override {}
    bool IsDrawing() override;
    void CurveTo(const FBezier& curve) override;
    void Bezier(const FBezier& curve) override;
    COLORREF GetColor(COLORREF* out) override;
    void ClipRect(const RECT& rect) override;
    void RestoreClip() override;

    GdiDC* GetMeasureDC() override { return GetDC(); }
    GdiDC* GetPrinterMeasureDC() override { return nullptr; }
    int32_t StartDoc() override { return IsDrawing() ? 1 : 0; }
    int32_t EndDoc() override { return IsDrawing() ? 1 : 0; }
    int32_t StartPage() override { return IsDrawing() ? 1 : 0; }
    int32_t EndPage() override;
    int32_t MeasureText(int32_t character, int32_t x, int32_t y, bool draw, bool wide) override;
    void DeviceSetColor(const COLORREF* color) override;
    void DeviceEllipse(float cx, float cy, float width, float height, uint8_t fill, int16_t shade) override;
    void DeviceRectangle(const FRECT& rect, uint8_t fill, int16_t shade) override;
    bool DevicePolygon(const DPointList& points, int32_t fill, int32_t shade, int32_t winding,
                       int32_t reportBounds) override;
    void DeviceBeam(float x1, float y1, float x2, float y2, int32_t leftMode, int32_t rightMode, float thickness,
                    float stemWidth) override;
    void DeviceLine(float x1, float y1, float x2, float y2, int32_t kind) override;
    bool DevicePolyline(const DPointList& points, bool reportBounds) override;
    bool DevicePolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade, DRECT* box) override;
    void DeviceSlur(const FSlur& slur) override;
    void DeviceCurveTo(const DPOINT points[4]) override;
    void DeviceBezier(const DPOINT points[4]) override;
    float DeviceTextW(const char16_t* text, int32_t length, const DeviceTextRun& run,
                      BoundsRecorder* recorder) override;
    float DeviceText8(const unsigned char* text, int32_t length, const DeviceTextRun& run,
                      BoundsRecorder* recorder) override;
    float DeviceChar(int32_t character, float x, float y, float offset, int32_t alignment, bool draw,
                     bool wide) override;
    FPOINT DeviceCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw, bool wide) override;
    void DeviceClipRect(const RECT& rect) override;
    void DeviceRestoreClip() override;
    COLORREF FadedColor(int16_t percent) override;
    bool DeviceDrawPaper(const RECT& device, const RECT& paper) override;
    // The layout icons of the screen (page break, system break, frozen system), our own pictures of
    // kLayoutIconPixels square with their top-left corner at the page point; false on other devices and numbers.
    bool DeviceIcon(int32_t x, int32_t y, int32_t number) override;

    // Pictures of placed graphics stretched into the rectangle whose lower-left corner is (x, y), MVPU; false
    // without a device.
    bool DrawImage(const GdiImage& image, int32_t x, int32_t y, int32_t width, int32_t height);
    bool DrawPDFPage(const GdiPdfPage& page, int32_t x, int32_t y, int32_t width, int32_t height);

    bool SetupScreenDC(GdiDC* dc, std::unique_ptr<GdiDC> owned, float zoom);
    bool SetupPrinterDC(GdiDC* dc, std::unique_ptr<GdiDC> owned, float zoom, int32_t colorDisplay);
    void SetDeviceResolution(GdiDC* dc);
    bool GlyphExists(uint32_t codePoint);
    // Paper colour of DeviceDrawPaper.
    COLORREF paperColor = 0xFFFFFF;

    int32_t horizontalResolution = 96;
    int32_t verticalResolution = 96;

private:
    // The working arrays of a text run, kept from run to run so that drawing text allocates nothing once they have
    // grown to the longest run.
    struct TextRunBuffers {
        std::u16string text;
        std::vector<uint32_t> measure, codes, spaces, glyphs;
        std::vector<unsigned char> low;
        std::vector<int32_t> design;
        std::vector<double> xs;
    };
    // The context's buffers, or fresh ones for a run begun while they are in use.
    class TextRunScratch {
    public:
        explicit TextRunScratch(EGraphicsContextHardGDIplus& context)
            : shared(context.textBuffersInUse ? nullptr : &context) {
            if (shared)
                shared->textBuffersInUse = true;
        }
        ~TextRunScratch() {
            if (shared)
                shared->textBuffersInUse = false;
        }
        TextRunScratch(const TextRunScratch&) = delete;
        TextRunScratch& operator=(const TextRunScratch&) = delete;
        TextRunBuffers& Get() { return shared ? shared->textBuffers : own; }

    private:
        EGraphicsContextHardGDIplus* shared;
        TextRunBuffers own;
    };

    // The start of a text run: the width and fit index reset, the font selected, the letter and word spacing in
    // design units; false when the run draws nothing.
    bool BeginDeviceText(int32_t length, const DeviceTextRun& run, int32_t& letter, int32_t& word);

    // The underline of a run of the current font from left to right (device units) at the baseline.
    void DrawUnderlineAt(double left, double right, double baseline);
    ScvGDIPlusState* Top();
    bool PushDeviceState(GdiDC* dc, std::unique_ptr<GdiDC> owned, bool printer);
    std::unique_ptr<GdiDC> PopDeviceState();
    float RenderCharAt(int32_t character, double deviceX, double deviceY, const Angle* angle, bool draw, bool wide);
    float RunText(const uint32_t* codes, const int32_t* advances, int32_t count, const DeviceTextRun& run,
                  BoundsRecorder* recorder, const unsigned char* annotationCodes, TextRunBuffers& buffers);
    std::vector<std::unique_ptr<ScvGDIPlusState>> states;
    TextRunBuffers textBuffers;
    bool textBuffersInUse = false;
};

EGraphicsContextHardGDIplus& ScreenPrinterContext();
