// The guides on the rulers of a document window: the top ruler marks and adds vertical guides, the left ruler
// horizontal ones, each at its pixels from the edge of the page the ruler shows, where the view draws the guide.

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Shell/Rulers.h"

namespace {

// A mark is a triangle this wide and half as high, pointing at its guide from the ruler's inner edge; a selected
// guide's mark is black.
constexpr int kGuideMarkHalf = 4;
constexpr COLORREF kSelectedGuideMark = 0x000000;

int GuideKindOfRuler(int orientation) {
    return orientation == RulerOrientation::Horizontal ? GuideList::Vertical : GuideList::Horizontal;
}

int16_t GuidePageOfRuler(const SVRuler& ruler) {
    if (ruler.GetPage() != 0)
        return ruler.GetPage();
    const ScoreView* view = GetCurrentViewState();
    return view ? view->currentPage : int16_t{1};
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
    void ContextMenu(HWND, POINT, int) override {}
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
    }
};

void RegisterRulerGuideMarks() {
    static RulerGuideMarks marks;
    SetRulerGuides(&marks);
    SetGuideRulersRepaint(RepaintRulers);
}
const GlobalReset rulerGuideMarksRegistered(RegisterRulerGuideMarks, ResetRound::StartUp);

} // namespace
