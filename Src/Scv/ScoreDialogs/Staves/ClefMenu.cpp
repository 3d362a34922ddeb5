/*
 * Paints the clef menu's items and the popup button's face through one shared routine. Each image
 * is built in a memory bitmap, as background, short staff, clef and a frame if checked, and is
 * then painted onto the item's device context. A member flag, set only around the button's call,
 * chooses between the two zooms, backgrounds and margins.
 */
#include "Scv/ScoreDialogs/Staves/ClefMenu.h"

#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"

#include <algorithm>
#include <memory>

namespace {
constexpr float kMenuZoom = 65;
constexpr float kButtonZoom = 53;
constexpr int32_t kInset = 2;
// The staff's top line lies this far above the item's middle (two of its line spaces).
constexpr int32_t kStaffTopAboveMiddle = 48;
constexpr int32_t kCheckedFrameWidth = 512;
constexpr COLORREF kDisabledClef = 0x808080, kSelectedClef = 0xFFFFFF, kClef = 0;
} // namespace

void SVClefMenu::MeasureItemHook(MEASUREITEMSTRUCT* item) {
    if (!item)
        return;
    item->itemWidth = 24;
    item->itemHeight = static_cast<UINT>(GetMetric(5) + 35);
}

void SVClefMenu::DrawItemImage(SVMenuDrawItem& item) {
    // Cleared again right after the call, because menu items drawn later by the same object would
    // otherwise get the button's look.
    buttonFace_ = true;
    DrawItemHook(item);
    buttonFace_ = false;
}

void SVClefMenu::DrawItemHook(SVMenuDrawItem& record) {
    DRAWITEMSTRUCT* item = record.item;
    if (!item)
        return;
    record.rect = item->rcItem;
    // An empty item rectangle still gives a bitmap of one pixel each way.
    const LONG width = std::max<LONG>(record.rect.right - record.rect.left, 1);
    const LONG height = std::max<LONG>(record.rect.bottom - record.rect.top, 1);
    std::unique_ptr<GdiDC> memory = GdiDC::CreateBitmap(width, height);
    GState& g = GetGState();
    if (!memory || !g.BeginDrawingOn(memory.get(), buttonFace_ ? kButtonZoom : kMenuZoom, OutputType::Screen, 0))
        return;
    // The button's face ignores the selected state, in its background as well as in the clef's
    // colour.
    const bool selectedInMenu = (item->itemState & ODS_SELECTED) && !buttonFace_;
    // The background DrawItem filled the item with.
    memory->FillRect(0, 0, width, height,
                     GetSysColor(buttonFace_      ? COLOR_BTNFACE
                                 : selectedInMenu ? COLOR_HIGHLIGHT
                                                  : COLOR_MENU));
    g.PushState();
    FRECT area = g.DeviceRectToPageRect(RECT{0, 0, width, height});
    // Page coordinates grow upwards, so the top edge moves inwards by subtraction and the bottom
    // edge by addition.
    area.left += kInset, area.right -= kInset, area.top -= kInset, area.bottom += kInset;

    const COLORREF saved = GetDrawColor();
    SetDrawColor((item->itemState & ODS_DISABLED) ? kDisabledClef : selectedInMenu ? kSelectedClef : kClef);
    const auto middle = static_cast<int32_t>((area.top + area.bottom) / 2);
    // With an area from 60 down to -60 the middle is 0 and the top line lies at 48.
    const int32_t staffTop = middle + kStaffTopAboveMiddle;
    const auto left = static_cast<int32_t>(area.left), right = static_cast<int32_t>(area.right);
    if (buttonFace_)
        DrawStaffLines(left + 35, right - 125, staffTop);
    else
        DrawStaffLines(left + 5, right - 5, staffTop);
    // The clef stands an eighth of an inch in from the area's left edge in the menu and a fifth on
    // the button: 12 and 19 pixels at 96 pixels per inch.
    const int32_t offset = g.DeviceToMVPUX(memory->LogPixelsX() / (buttonFace_ ? 5 : 8));
    // Item ids start at 1 and clefs at 0, so item 1 draws clef 0.
    DrawClef(static_cast<int16_t>(item->itemID - 1), 0, 0, 0, -1, left + offset, staffTop, 100, true, nullptr, nullptr,
             0);
    if (item->itemState & ODS_CHECKED) {
        SetDrawColor(GetSysColor(COLOR_HIGHLIGHT));
        if (EGraphicsContext* c = CurrentContext())
            c->DrawIntRect(RECT{left, static_cast<LONG>(area.top), right, static_cast<LONG>(area.bottom)},
                           kCheckedFrameWidth, 0, 0);
    }
    RestoreDrawColor(saved);
    g.PopState();
    // Drawing on the bitmap ends before its pixels are painted onto the item. Each early return
    // above comes before PushState, so the push and pop stay paired.
    g.EndDrawing();
    memory->PaintOnto(WindowCore::CairoOf(item->hDC), record.rect.left, record.rect.top);
}
