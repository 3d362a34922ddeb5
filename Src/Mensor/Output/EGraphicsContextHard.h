/*
 * Splits drawing into two layers. The overridden primitives are the calls that layout code makes
 * in page units; the virtual functions listed as device operations do the actual output, and
 * nearly all are pure, so a concrete context has to supply them. Measuring goes through the same
 * operations, with a draw flag or a BoundsRecorder deciding what happens besides the advance.
 * DeviceTextRun carries the start, angle and options of a text run across that boundary.
 */
#pragma once
// The recording context: every primitive drawn through it is first recorded as an item of the current display
// list, then handed to one of its device operations, which the screen/printer context implements. Playing a
// display list back calls the device operations directly.

#include "Mensor/Output/EGraphicsContext.h"

class BoundsRecorder;

// The icons that the screen shows beside a staff system in the page layout: a page break, a system break and a
// frozen system; drawn this many device pixels square.
namespace LayoutIcon {
// The three numbers must stay consecutive, with PageBreak lowest and FrozenSystem highest:
// DeviceIcon accepts exactly this range and draws the padlock for whatever its switch does not
// name, so a new icon needs both a wider range check and its own case.
inline constexpr int32_t PageBreak = 17;
inline constexpr int32_t SystemBreak = 18;
inline constexpr int32_t FrozenSystem = 19;
// The outlines are laid out on a 16-unit grid and scaled by Pixels / 16, so 32 here would draw
// them twice as large.
inline constexpr int32_t Pixels = 16;
} // namespace LayoutIcon

// The run arguments of the device text operations.
struct DeviceTextRun {
    // Where the baseline starts, in page units; the GDI+ context rounds it to a whole device pixel
    // before it places glyphs.
    float x = 0, y = 0;
    // Borrowed, so it has to outlive the call; null stands for level text.
    const Angle* angle = nullptr;
    // Holds outputs as well as options: widthOut and fitIndex, when set, are written by the device
    // text operations.
    TextRunArgs run;
};

class EGraphicsContextHard : public EGraphicsContext {
public:
    ~EGraphicsContextHard() override;

    EGraphicsContext* GetHardContext() override { return this; }
    void EllipsePolygon(float cx, float cy, float width, float height, int32_t count, float lineWidth, int32_t fill,
                        int32_t shade) override;
    bool Polygon(DPointList& points, int32_t fill, int32_t shade, int32_t winding, int32_t reportBounds) override;
    void Ellipse(float cx, float cy, float width, float height, float lineWidth, int32_t fill, int32_t shade) override;
    void Rectangle(const FRECT& rect, float lineWidth, int32_t fill, int32_t shade) override;
    bool PolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade, DRECT* box) override;
    int32_t FlattenBezier(const FBezier& curve, DPointList& points) override;
    bool Polyline(DPointList& points) override;
    void Slur(const FSlur& slur) override;
    void Beam(float x1, float y1, float x2, float y2, float thickness, float stemWidth, int32_t leftMode,
              int32_t rightMode) override;
    void Line(float x1, float y1, float x2, float y2) override;
    void VerticalLine(float x, float y1, float y2, int32_t alignment) override;
    void VerticalLineAlt(float x, float y1, float y2, int32_t alignment) override;
    float DrawChar(int32_t character, float x, float y, bool draw, int32_t alignment, float offset,
                   int32_t wide) override;
    float CharWidth(int32_t character, int32_t wide) override;
    FPOINT DrawCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw, int32_t wide) override;
    float DrawText8(const unsigned char* text, int32_t length, float x, float y, const Angle* angle,
                    const TextRunArgs& run) override;
    float DrawScvString(const ScvString& text, float x, float y, const Angle* angle, const TextRunArgs& run) override;
    float DrawTextW(const char16_t* text, int32_t length, float x, float y, const Angle* angle,
                    const TextRunArgs& run) override;
    float DrawScvUString(const ScvUString& text, float x, float y, const Angle* angle, const TextRunArgs& run) override;
    FPOINT DrawText8Advance(const unsigned char* text, int32_t length, FPOINT start, const Angle* angle,
                            const TextRunArgs& run) override;
    FPOINT DrawScvStringAdvance(const ScvString& text, FPOINT start, const Angle* angle,
                                const TextRunArgs& run) override;
    FPOINT DrawTextWAdvance(const char16_t* text, int32_t length, FPOINT start, const Angle* angle,
                            const TextRunArgs& run) override;
    FPOINT DrawScvUStringAdvance(const ScvUString& text, FPOINT start, const Angle* angle,
                                 const TextRunArgs& run) override;
    void SetColor(const COLORREF* color) override;

    // Device operations.
    virtual GdiDC* GetMeasureDC() = 0;
    virtual GdiDC* GetPrinterMeasureDC() = 0;
    virtual int32_t StartDoc() = 0;
    virtual int32_t EndDoc() = 0;
    virtual int32_t StartPage() = 0;
    virtual int32_t EndPage() = 0;
    // Takes x and y in device units counted from the page's origin, y upwards, and returns x moved
    // on by the character's rounded advance, or x itself for character 0.
    virtual int32_t MeasureText(int32_t character, int32_t x, int32_t y, bool draw, bool wide) = 0;
    virtual void DeviceSetColor(const COLORREF* color) = 0;
    virtual bool DrawPaper(const RECT& device, const RECT& paper);
    virtual bool DrawIcon(int32_t x, int32_t y, int32_t number);
    // The point (cx, cy) is the centre. With fill 0 just the outline is drawn; shade is the
    // percentage by which FadedColor moves the fill towards the window colour.
    virtual void DeviceEllipse(float cx, float cy, float width, float height, uint8_t fill, int16_t shade) = 0;
    virtual void DeviceRectangle(const FRECT& rect, uint8_t fill, int16_t shade) = 0;
    // Returns true if the polygon's own bounds were added to the recorders, which takes a nonzero
    // reportBounds and something painted.
    virtual bool DevicePolygon(const DPointList& points, int32_t fill, int32_t shade, int32_t winding,
                               int32_t reportBounds) = 0;
    // The two points run along the beam's upper edge, and the thickness is added below it. Mode 2
    // at an end lengthens the beam there by the stem width.
    virtual void DeviceBeam(float x1, float y1, float x2, float y2, int32_t leftMode, int32_t rightMode,
                            float thickness, float stemWidth) = 0;
    // The kind matters for vertical lines alone, where 2, 3 and 4 move the line sideways from x.
    virtual void DeviceLine(float x1, float y1, float x2, float y2, int32_t kind) = 0;
    virtual bool DevicePolyline(const DPointList& points, bool reportBounds) = 0;
    // The fill takes effect for a closed curve alone; box may be null, otherwise it receives the
    // painted extent in page units.
    virtual bool DevicePolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade, DRECT* box) = 0;
    virtual void DeviceSlur(const FSlur& slur) = 0;
    virtual void DeviceCurveTo(const DPOINT points[4]) = 0;
    virtual void DeviceBezier(const DPOINT points[4]) = 0;
    // Both text operations return the x after the run, or the start x when nothing could be
    // measured.
    virtual float DeviceTextW(const char16_t* text, int32_t length, const DeviceTextRun& run,
                              BoundsRecorder* recorder) = 0;
    virtual float DeviceText8(const unsigned char* text, int32_t length, const DeviceTextRun& run,
                              BoundsRecorder* recorder) = 0;
    virtual float DeviceChar(int32_t character, float x, float y, float offset, int32_t alignment, bool draw,
                             bool wide) = 0;
    virtual FPOINT DeviceCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw, bool wide) = 0;
    // Clips nest on the device, so each rectangle set here needs one DeviceRestoreClip.
    virtual void DeviceClipRect(const RECT& rect) = 0;
    virtual void DeviceRestoreClip() = 0;
    virtual COLORREF FadedColor(int16_t percent) = 0;
    virtual bool DeviceDrawPaper(const RECT& device, const RECT& paper) = 0;
    virtual bool DeviceIcon(int32_t x, int32_t y, int32_t number) = 0;
};

// The number of segments FlattenBezier aims at for one curve (a document option, 32 by default).
void SetCurveResolution(int16_t resolution);
int16_t GetCurveResolution();
bool IsZeroRect(const FRECT& rect);
