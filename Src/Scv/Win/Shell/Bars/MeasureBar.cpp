#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Nutx/MeasureNumberTexts.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Win/Shell/Bars/BarSupport.h"
#include "Scv/Win/Shell/Bars/DocumentBars.h"
#include "Scv/Win/Shell/ScorvoView.h"

#include <algorithm>
#include <string>

namespace {

// The scroll bar's positions are measures: the right end is the largest one it can hold.
constexpr int16_t kLastScrollMeasure = 32767;

std::u16string FieldText(HWND field) {
    WCHAR text[64] = {};
    ::GetWindowTextW(field, text, 64);
    return text;
}

} // namespace

LRESULT SVMeasureEditCntl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = dynamic_cast<SVMeasureDialogBar*>(GetParent());
    if (message == WM_CHAR) {
        const bool display = GetUseDisplayNumbers();
        const bool digit = wParam >= '0' && wParam <= '9';
        if (wParam != VK_BACK && !(display ? wParam >= ' ' : digit))
            return 0;
    } else if (message == WM_KEYDOWN && bar) {
        switch (wParam) {
        case VK_TAB:
        case VK_RETURN:
            ::SendMessageW(bar->m_hWnd, kGoToTypedMeasureMessage, 0, 0);
            BarSupport::FocusMainWindow();
            return 0;
        case VK_END:
        case VK_HOME:
        case VK_UP:
        case VK_DOWN:
        case VK_ADD:
        case VK_SUBTRACT: {
            // Only the field changes: the view moves with Tab, Enter or the scroll bar.
            const int n = bar->ReadMeasureField();
            const int last = MSPEC::CountMeasures();
            int next = wParam == VK_END                        ? last
                       : wParam == VK_HOME                     ? 1
                       : (wParam == VK_UP || wParam == VK_ADD) ? n + 1
                                                               : n - 1;
            next = std::max(std::min(next, last), 1);
            bar->WriteMeasureField(static_cast<int16_t>(next));
            return 0;
        }
        default:
            break;
        }
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

BOOL SVMeasureDialogBar::Create(CWnd* parent, UINT templateId, DWORD style, UINT id) {
    if (!CDialogBar::Create(parent, templateId, style, id))
        return FALSE;
    SubclassBottomBarItems(*this, edit_, layers_, scroll_);
    return TRUE;
}

void SVMeasureDialogBar::SetMeasureRange(int16_t first, int16_t last) {
    scroll_.SetScrollRange(first, last, TRUE);
}

void SVMeasureDialogBar::GetMeasureRange(int16_t& first, int16_t& last) const {
    int low = 0, high = 0;
    scroll_.GetScrollRange(&low, &high);
    first = static_cast<int16_t>(low);
    last = static_cast<int16_t>(high);
}

int16_t SVMeasureDialogBar::GetMeasure() const {
    return static_cast<int16_t>(scroll_.GetScrollPos());
}

bool SVMeasureDialogBar::SetMeasure(int16_t measure) {
    int16_t first = 0, last = 0;
    GetMeasureRange(first, last);
    measure = std::clamp(measure, first, std::max(first, last));
    WriteMeasureField(measure);
    return scroll_.SetScrollPos(measure, TRUE) != measure;
}

void SVMeasureDialogBar::FocusMeasureEdit() {
    ::SetFocus(edit_.m_hWnd);
    edit_.SetSel(0, -1);
}

int16_t SVMeasureDialogBar::ReadMeasureField() const {
    return MeasureFromTextIfAsked(FieldText(edit_.m_hWnd), GetUseDisplayNumbers());
}

void SVMeasureDialogBar::WriteMeasureField(int16_t measure) {
    std::u16string text;
    MeasureNumberString(text, measure, GetUseDisplayNumbers());
    ::SetWindowTextW(edit_.m_hWnd, text.c_str());
    ::InvalidateRect(edit_.m_hWnd, nullptr, TRUE);
    ::UpdateWindow(edit_.m_hWnd);
}

void SVMeasureDialogBar::Moved(int how) {
    BarSupport::TellToolViewScrolled(how);
    BarSupport::ShowMoved(*this, BarSupport::kScrolledHint);
}

void SVMeasureDialogBar::GoToTypedMeasure() {
    if (SetMeasure(ReadMeasureField()))
        Moved(0);
}

void SVMeasureDialogBar::PageBy(int direction) {
    const int16_t step = BarSupport::MeasuresOnScreen();
    if (SetMeasure(static_cast<int16_t>(GetMeasure() + direction * step)))
        Moved(1);
    // The scroll bar may have kept the measure inside its range: the field shows where it stands.
    if (SetMeasure(GetMeasure()))
        Moved(1);
}

void SVMeasureDialogBar::PageForward() {
    PageBy(1);
}

void SVMeasureDialogBar::PageBack() {
    PageBy(-1);
}

void SVMeasureDialogBar::OnHorizontalScroll(WORD code) {
    const int p = GetMeasure();
    int next = p;
    switch (code) {
    case SB_LINEUP:
        next = p - 1;
        break;
    case SB_LINEDOWN:
        next = p + 1;
        break;
    case SB_PAGEUP:
        next = p - BarSupport::MeasuresOnScreen();
        break;
    case SB_PAGEDOWN:
        next = p + BarSupport::MeasuresOnScreen();
        break;
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        scroll_.GetScrollInfo(&info, SIF_TRACKPOS);
        next = info.nTrackPos;
        break;
    }
    case SB_THUMBTRACK: {
        // Dragging only shows the measure; the view moves when the thumb is let go.
        SCROLLINFO info{};
        scroll_.GetScrollInfo(&info, SIF_TRACKPOS);
        WriteMeasureField(static_cast<int16_t>(info.nTrackPos));
        return;
    }
    case SB_TOP:
        next = 1;
        break;
    case SB_BOTTOM:
        next = kLastScrollMeasure;
        break;
    default:
        return;
    }
    if (SetMeasure(static_cast<int16_t>(std::clamp(next, 1, int{kLastScrollMeasure}))))
        Moved(1);
}

BOOL SVMeasureDialogBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_SIZE:
        BarSupport::StretchScrollBar(*this, scroll_);
        *result = 0;
        return TRUE;
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == scroll_.m_hWnd)
            OnHorizontalScroll(LOWORD(wParam));
        *result = 0;
        return TRUE;
    case kGoToTypedMeasureMessage:
        GoToTypedMeasure();
        *result = 0;
        return TRUE;
    case WM_COMMAND:
        if (BarSupport::IsClickOf(wParam, kCmdViewLayer1, kLayerCount))
            layers_[LOWORD(wParam) - kCmdViewLayer1].OnClicked();
        break;
    default:
        break;
    }
    return CDialogBar::OnWndMsg(message, wParam, lParam, result);
}
