/*
 * Builds pop-up menus from command ids and composes the picture that a button's face shows for the
 * chosen item, and also provides child windows that act as image buttons. A choice made in
 * TrackAtButton goes through the virtual OnSelect, which redraws the face and, in the tempo menu,
 * also records the id. The tempo button reads that id from its menu at each paint and turns it
 * into a cell of its image strip. The image buttons take over the place and id of a dialog's
 * button and report clicks to the parent as that button would.
 */
#include "Scv/Win/Shell/Bars/BitmapMenus.h"

#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <string>

namespace {

// Menu item texts are measured in the dialogs' face, 4 pixels after the picture.
constexpr char kItemFace[] = "Arial";
constexpr double kItemTextHeight = 12;
constexpr int kTextGap = 8;
// A disabled face greys its picture: black becomes silver, silver white; its background is white.
const ImageColourMap kGreyed{{0x000000, 0xC0C0C0}, {0xC0C0C0, 0xFFFFFF}};
constexpr COLORREF kDisabledBackground = 0xFFFFFF;
constexpr char16_t kImageButtonClass[] = u"ScvImageButton";

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

} // namespace

// The extra picture and updateFace_ must be set before OnSelect runs, as it reads both. During
// construction the call reaches this class's OnSelect, not an override, which is why SVTempoMenu
// sets its tempoId_ itself.
SVBitmapMenu::SVBitmapMenu(HWND owner, int buttonId, UINT initialId, std::vector<UINT> items, UINT extraPicture)
    : owner_(owner), buttonId_(buttonId), extraPicture_(extraPicture), updateFace_(true) {
    if (initialId != 0)
        OnSelect(initialId, true);
    LoadOwnerDrawnMenu(std::move(items));
}

// updateFace_ stays false here, so OnSelect does nothing and CurrentId stays 0.
SVBitmapMenu::SVBitmapMenu(HWND owner, int buttonId, std::vector<UINT> items) : owner_(owner), buttonId_(buttonId) {
    LoadOwnerDrawnMenu(std::move(items));
}

SVBitmapMenu::~SVBitmapMenu() {
    if (menu_)
        DestroyMenu(menu_);
}

// Loading again destroys the former menu, so a handle taken earlier from Handle() is no longer
// valid. An empty list still leaves an empty menu behind.
bool SVBitmapMenu::LoadOwnerDrawnMenu(std::vector<UINT> items) {
    if (menu_)
        DestroyMenu(menu_);
    menu_ = CreatePopupMenu();
    for (UINT id : items) {
        // The pop-ups of the platform draw their items' texts themselves; the picture shows on the button's face.
        const std::u16string text = LoadWideString(id);
        AppendMenuW(menu_, MF_STRING, id, text.c_str());
    }
    return !items.empty();
}

UINT SVBitmapMenu::TrackAtButton() {
    HWND button = GetDlgItem(owner_, buttonId_);
    RECT r{};
    GetWindowRect(button, &r);
    // TPM_RETURNCMD hands the choice back as the result instead of sending the owner a WM_COMMAND,
    // so callers must act on the returned id.
    const auto chosen =
        static_cast<UINT>(TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, 0, owner_, nullptr));
    if (chosen != 0) {
        OnSelect(chosen, true);
    } else {
        // The click that closed the menu does not open it again.
        MSG msg;
        PeekMessageW(&msg, button, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOYIELD | PM_REMOVE);
    }
    return chosen;
}

// The face and the current id change together, and only once the new face is complete; if the
// item's picture cannot be loaded, the old ones stay. A missing extra picture merely takes no
// width. An extra of 20 by 16 before a picture of 30 by 24 gives a face of 50 by 24, with the
// extra drawn 4 pixels down.
void SVBitmapMenu::OnSelect(UINT id, bool enabled) {
    if (id == 0 || !updateFace_)
        return;
    const HINSTANCE module = AfxGetResourceHandle();
    const ImageColourMap map = enabled ? ImageColourMap{} : kGreyed;
    std::unique_ptr<GdiDC> picture = LoadResourceImage(module, id, map);
    if (!picture)
        return;
    std::unique_ptr<GdiDC> extra = extraPicture_ ? LoadResourceImage(module, extraPicture_, map) : nullptr;
    const int extraWidth = extra ? extra->Width() : 0;
    const int height = std::max(picture->Height(), extra ? extra->Height() : 0);
    auto face = GdiDC::CreateBitmap(extraWidth + picture->Width(), height);
    if (!face)
        return;
    face->FillRect(0, 0, face->Width(), height, enabled ? GetSysColor(COLOR_BTNFACE) : kDisabledBackground);
    if (extra)
        extra->PaintOnto(face->CairoContext(), 0, (height - extra->Height()) / 2);
    picture->PaintOnto(face->CairoContext(), extraWidth, (height - picture->Height()) / 2);
    face_ = std::move(face);
    currentId_ = id;
    if (HWND button = GetDlgItem(owner_, buttonId_))
        InvalidateRect(button, nullptr, FALSE);
}

// The caller sets itemID beforehand. A 20 by 16 picture with a 40 by 12 text gives 68 by 16.
void SVBitmapMenu::MeasureItem(MEASUREITEMSTRUCT& item) const {
    SIZE picture{0, 0};
    GetResourceImageSize(AfxGetResourceHandle(), item.itemID, picture);
    SIZE text{0, 0};
    if (HDC dc = GetDC(owner_)) {
        text = WindowCore::MeasureText(dc, Narrow(LoadWideString(item.itemID)).c_str(), kItemFace, kItemTextHeight);
        ReleaseDC(owner_, dc);
    }
    item.itemWidth = static_cast<UINT>(text.cx + picture.cx + kTextGap);
    item.itemHeight = static_cast<UINT>(std::max(text.cy, picture.cy));
}

SVTempoMenu::SVTempoMenu(HWND owner, int buttonId, UINT initialId)
    : SVBitmapMenu(owner, buttonId, initialId,
                   {29101, 29102, 29103, 29104, 29105, 29106, 29107, 29108, kCmdNoteValuesDottedSixteenth},
                   kExtraPicture),
      tempoId_(initialId) {}

void SVTempoMenu::OnSelect(UINT id, bool enabled) {
    // An id of 0 means the menu was closed without a choice, so the last tempo id is kept. The id
    // is recorded even if its picture then fails to load.
    if (id != 0)
        tempoId_ = id;
    SVBitmapMenu::OnSelect(id, enabled);
}

int TempoCellIndex(UINT id) {
    // The range is tested before subtracting because the ids are unsigned and a smaller one would
    // wrap around. Id 29104 gives cell 3.
    return id > kCmdNoteValuesWhole && id <= kCmdNoteValuesDottedSixteenth ? static_cast<int>(id - kCmdNoteValuesWhole)
                                                                           : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Image buttons

bool RegisterImageButtonClass() {
    WNDCLASSW existing{};
    // Registering the same class name twice fails, so a class that already exists counts as
    // success and the function can be called for every button.
    if (GetClassInfoW(nullptr, kImageButtonClass, &existing))
        return true;
    WNDCLASSW wc{};
    // With CS_DBLCLKS the second of two quick presses arrives as WM_LBUTTONDBLCLK, which
    // WindowProc treats as another press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kImageButtonClass;
    return RegisterClassW(&wc) != 0;
}

SVPlaybackControlButton::~SVPlaybackControlButton() = default;

bool SVPlaybackControlButton::ReplaceDialogButton(HWND dialog, int id) {
    RECT place;
    HWND placeholder = GetDlgItemRect(dialog, id, place);
    if (!placeholder || !RegisterImageButtonClass())
        return false;
    // The style and place must be read before the old button is destroyed. Only its visible and
    // disabled states carry over. The class is registered earlier still, so a failure there leaves
    // the dialog's button in place.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(placeholder, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED);
    ::DestroyWindow(placeholder);
    return CreateEx(0, kImageButtonClass, u"", WS_CHILD | style, place, CWnd::FromHandlePermanent(dialog),
                    static_cast<UINT>(id)) != FALSE;
}

void SVPlaybackControlButton::SetStrips(std::shared_ptr<GdiDC> normal, std::shared_ptr<GdiDC> pressed,
                                        std::shared_ptr<GdiDC> disabled, int offset, int width) {
    normal_ = std::move(normal);
    pressed_ = std::move(pressed);
    disabled_ = std::move(disabled);
    cellOffset_ = offset;
    cellWidth_ = width;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Needs both the window and the normal strip, so it belongs after ReplaceDialogButton and
// SetStrips; before that it does nothing.
void SVPlaybackControlButton::SizeToContent() {
    if (m_hWnd && normal_)
        SetWindowPos(nullptr, 0, 0, cellWidth_, normal_->Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SVPlaybackControlButton::Paint(HDC dc, const RECT& client) {
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    // Disabled takes precedence over pressed. A strip that was not supplied leaves just the plain
    // background.
    GdiDC* strip = !::IsWindowEnabled(m_hWnd) ? disabled_.get() : down_ ? pressed_.get() : normal_.get();
    if (strip)
        strip->PaintPartOnto(WindowCore::CairoOf(dc), 0, 0, cellOffset_, 0, cellWidth_, strip->Height());
}

void SVTempoMenuButton::Paint(HDC dc, const RECT& client) {
    // The offset is worked out anew at each paint, replacing the one given to SetStrips. With
    // cells 20 wide, id 29104 starts at 60; without a menu the first cell shows.
    cellOffset_ = TempoCellIndex(menu_ ? menu_->TempoId() : 0) * cellWidth_;
    SVPlaybackControlButton::Paint(dc, client);
}

LRESULT SVPlaybackControlButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT client;
        GetClientRect(&client);
        Paint(dc, client);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    // The choice of strip depends on the enabled state, so a change needs a repaint.
    case WM_ENABLE:
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!::IsWindowEnabled(m_hWnd))
            return 0;
        // The capture brings the button-up here even when the pointer has left the button, so
        // down_ cannot stay set after a release outside.
        down_ = true;
        ::SetCapture(m_hWnd);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        // A release whose press began elsewhere is no click.
        if (!down_)
            return 0;
        down_ = false;
        ::ReleaseCapture();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        RECT client;
        GetClientRect(&client);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Releasing outside the button cancels the click; under capture the coordinates can be
        // negative, hence the tests against 0. The parent handles the command before SendMessageW
        // returns, so the pressed state and the capture are given up beforehand.
        if (p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom)
            ::SendMessageW(::GetAncestor(m_hWnd, GA_PARENT), WM_COMMAND,
                           MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(m_hWnd)), BN_CLICKED),
                           reinterpret_cast<LPARAM>(m_hWnd));
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
