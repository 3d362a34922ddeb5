#pragma once
// The rulers of a document window in page view: a horizontal one along the top and a vertical one along the left,
// their zero at the top-left corner of the page under the scroll position. Each chooses a spacing of numbered
// ticks from its unit's table at the window's zoom, subdivides it, and draws ticks and numbers with a small digit
// font; clicks go to the guides. The plain "ScvRuler" window class, whose windows draw nothing, lives here too.

#include "Platform/Mfc/AfxBars.h"

#include <array>
#include <cstdint>
#include <memory>

class GdiDC;

namespace RulerOrientation {
inline constexpr int Horizontal = 0;
inline constexpr int Vertical = 1;
} // namespace RulerOrientation

// The numbered ticks of a ruler and their subdivision.
struct RulerScale {
    // Pixels between numbered ticks; 0: nothing to draw.
    double spacing = 0;
    // The value added from one numbered tick to the next.
    int32_t labelStep = 0;
    // Ticks in a numbered interval (at most 32), their spacing and their lengths (the first the numbered one).
    int tickCount = 1;
    double minorSpacing = 0;
    std::array<uint8_t, 32> tickLengths{};
};

// The scale of a unit (1-7; others count as 1) at a zoom on a screen of dpi pixels an inch, for a ruler of the
// thickness.
RulerScale ComputeRulerScale(int unit, double zoomPercent, int dpi, int thickness);

class SVRuler;

// What the guides do with clicks on the rulers (page view only); none is there until the guides register.
class RulerGuides {
public:
    virtual ~RulerGuides() = default;
    virtual void Click(HWND ruler, POINT point, int orientation, bool ctrl) = 0;
    virtual void DoubleClick(POINT point, int orientation, bool ctrl) = 0;
    virtual void ContextMenu(HWND ruler, POINT point, int orientation) = 0;
    // The guides' marks, drawn over the ticks of the ruler's painting.
    virtual void DrawMarks(GdiDC& dc, const SVRuler& ruler) = 0;
};
// Registers the guides (null: none); the guides before.
RulerGuides* SetRulerGuides(RulerGuides* guides);

class SVRuler : public CDialogBar {
public:
    SVRuler(int orientation, bool negate);
    ~SVRuler() override;

    // The bar of the frame: template 193 along the top (id 90) or 202 along the left (id 100).
    bool CreateBar(CFrameWnd* parent);
    // Value 0 lies at the pixel (+ 2); the page under it; the zoom and unit are taken again.
    void SetZero(int zeroPixel, int16_t page, bool repaint);
    int GetZero() const { return zero_; }
    int16_t GetPage() const { return page_; }
    int Orientation() const { return orientation_; }
    // Where the page's edge lies along the ruler (its zero stands a little past it), and the pixels from there to
    // a click point as the ruler hands it on (moved back along the ruler).
    int PageEdge() const;
    int PixelsFromPageEdge(POINT handedOn) const;
    const RulerScale& Scale() const { return scale_; }
    int Thickness() const;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Paint();
    void DrawNumber(void* cairo, int32_t value, int position) const;
    void ComputeScale();
    POINT BackAlong(LPARAM lParam) const;

    int orientation_;
    bool negate_;
    int zero_ = 0;
    int16_t page_ = 0;
    int unit_ = 1;
    double zoom_ = 100;
    RulerScale scale_;
    std::unique_ptr<GdiDC> digits_;
};

// The frame's ruler of the window, null for another window.
SVRuler* RulerOfWindow(HWND window);
// The ruler of the orientation in the active document window (the last made when none is active), null when none.
SVRuler* FindRuler(int orientation);
// Every ruler painted again.
void RepaintRulers();

// "ScvRuler" (string 2016): windows that show the arrow, paint nothing and take clicks without doing anything.
bool RegisterRulerClass(HINSTANCE instance);
void UnregisterRulerClass(HINSTANCE instance);
// Windows of that class keep what they show; RepaintRuler draws one again at once.
void SetRulerUnit(HWND ruler, int unit, bool repaint);
void SetRulerZoom(HWND ruler, int zoom, bool repaint);
void SetRulerZero(HWND ruler, int zero, bool repaint);
void RepaintRuler(HWND ruler);
