// The guides on the rulers of a document window: the top ruler marks and adds vertical guides, the left ruler
// horizontal ones, each at its pixels from the edge of the page the ruler shows, where the view draws the guide.

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Shell/Bars/Rulers.h"

namespace {

// A mark is a triangle this wide and half as high, pointing at its guide from the ruler's inner edge; a selected
// guide's mark is black.
constexpr int kGuideMarkHalf = 4;
constexpr COLORREF kSelectedGuideMark = 0x000000;
constexpr COLORREF kPickMark = 0x0000FF;

int GuideKindOfRuler(int orientation) {
    return orientation == RulerOrientation::Horizontal ? GuideList::Vertical : GuideList::Horizontal;
}

int16_t GuidePageOfRuler(const SVRuler& ruler) {
    return ruler.GetPage() != 0 ? ruler.GetPage()
                                : GetGridsAndGuides().GetRulerPage(GuideKindOfRuler(ruler.Orientation()));
}

// The page the ruler of the guides' kind shows (the left ruler for horizontal guides), 0 when it has none.
int16_t RulerPageOfKind(int kind) {
    const int orientation = kind == GuideList::Horizontal ? RulerOrientation::Vertical : RulerOrientation::Horizontal;
    const SVRuler* ruler = FindRuler(orientation);
    return ruler ? ruler->GetPage() : int16_t{0};
}

class RulerGuideMarks : public RulerGuides {
public:
    void Click(HWND window, POINT point, int orientation, bool ctrl) override {
        if (const SVRuler* ruler = RulerOfWindow(window))
            ClickGuideRuler(GuideKindOfRuler(orientation), GuidePageOfRuler(*ruler), ruler->PixelsFromPageEdge(point),
                            ctrl);
    }
    void DoubleClick(POINT, int orientation, bool) override {
        DoubleClickGuideRuler(GetActiveWindow(), GuideKindOfRuler(orientation));
    }
    // The point comes in the frame's client area moved back by the ruler's thickness: back to the ruler's own.
    void ContextMenu(HWND window, POINT point, int orientation) override {
        SVRuler* ruler = RulerOfWindow(window);
        CFrameWnd* frame = ruler ? ruler->GetDockingFrame() : nullptr;
        if (!frame)
            return;
        RECT own;
        ::GetClientRect(window, &own);
        const bool vertical = orientation == RulerOrientation::Vertical;
        (vertical ? point.x : point.y) += vertical ? own.right : own.bottom;
        ::ClientToScreen(frame->m_hWnd, &point);
        ::ScreenToClient(window, &point);
        ContextMenuGuideRuler(window, point, GuideKindOfRuler(orientation), GuidePageOfRuler(*ruler),
                              (vertical ? point.y : point.x) - ruler->PageEdge());
    }
    void DrawMarks(GdiDC& dc, const SVRuler& ruler) override {
        const int kind = GuideKindOfRuler(ruler.Orientation());
        const int inner = ruler.Thickness() - 1, base = inner - 2 * kGuideMarkHalf;
        const COLORREF color = GetGridsAndGuides().GetGuideColor();
        for (const GuideRulerMark& mark : GetGuideRulerMarks(kind, GuidePageOfRuler(ruler))) {
            const double at = ruler.PageEdge() + mark.pixels + 0.5;
            dc.NewPath();
            if (kind == GuideList::Vertical) {
                dc.MoveTo(at - kGuideMarkHalf, base);
                dc.LineTo(at + kGuideMarkHalf, base);
                dc.LineTo(at, inner);
            } else {
                dc.MoveTo(base, at - kGuideMarkHalf);
                dc.LineTo(base, at + kGuideMarkHalf);
                dc.LineTo(inner, at);
            }
            dc.ClosePath();
            dc.FillPath(mark.selected ? kSelectedGuideMark : color, true);
        }
        // The pick mark: a line across the ruler where its context menu was opened.
        GuideRulerPick pick;
        if (GetGuideRulerPick(pick) && pick.kind == kind) {
            GdiPen pen;
            pen.color = kPickMark;
            const double at = ruler.PageEdge() + pick.pixels + 0.5;
            dc.NewPath();
            if (kind == GuideList::Vertical) {
                dc.MoveTo(at, 0);
                dc.LineTo(at, inner + 1);
            } else {
                dc.MoveTo(0, at);
                dc.LineTo(inner + 1, at);
            }
            dc.StrokePath(pen);
        }
    }
};

void RegisterRulerGuideMarks() {
    static RulerGuideMarks marks;
    SetRulerGuides(&marks);
    SetGuideRulersRepaint(RepaintRulers);
    SetGuideRulersPage(RulerPageOfKind);
}
const GlobalReset rulerGuideMarksRegistered(RegisterRulerGuideMarks, ResetRound::StartUp);

} // namespace
