/*
 * Edits one stored EnclosureSpec through a modal dialog and keeps the fields, the record and a
 * painted preview in step. A field edit goes from Command to Take, which rebuilds the record from
 * the fields; a handle drag goes from ButtonDown through TrackMouseDrag to Drag, which reloads the
 * record, changes it and refills the fields it touched. A changed record is saved before the
 * repaint, because the sample is drawn from what is stored. RunEnclosureDialog holds the copy from
 * before the dialog, which undoes these early writes on Cancel.
 */
#include "Scv/Measures/EnclosureDialog.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr WORD kEnclosureTemplate = 144;
constexpr int kEnclShapeList = 1052, kEnclMarginList = 1057;
// Command tests ids 11 to 16 as one range of editable fields, so a new item that is not such a
// field must not take a number in between.
constexpr int kEnclPreview = 10, kEnclFixedSize = 11, kEnclLineWidth = 12, kEnclHeight = 13, kEnclWidth = 14,
              kEnclShiftX = 15, kEnclShiftY = 16, kEnclSecondClose = 17, kEnclFilled = 18, kEnclMargins = 19,
              kEnclKeptItem = 20, kEnclShape = 108;
// Entries of the margin popup.
constexpr int kEnclFreeMargins = 1, kEnclNotNarrower = 2, kEnclEqualMargins = 3;
// The preview draws at 100 per cent; its handles carry this item tag.
constexpr float kEnclPreviewZoom = 100;
constexpr int16_t kEnclHandleTag = 0x5F5F;

// The signed reading comes back as a UINT, so the cast restores the sign: the text -12 arrives as
// 0xFFFFFFF4 and becomes -12. A field that is empty or holds no number counts as 0.
int EnclosureItemValue(HWND dialog, int id) {
    BOOL ok = FALSE;
    return static_cast<int>(static_cast<int32_t>(GetDlgItemInt(dialog, id, &ok, TRUE)));
}

// Values are held at the 16-bit limits instead of wrapping: 40000 becomes 32767, where a plain
// cast would give -25536.
int16_t EnclosureClamp16(int value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// The preview window and the drag tracker both hold the address of this object, so it must stay in
// place until the modal dialog has returned. The tag, item, spec and sample are set before the
// dialog runs, the preview window by Init, and the scale by the first paint.
struct EnclosureDialogState {
    int16_t tag = 0;
    uint16_t item = 0;
    EnclosureSpec spec;
    DlgPopupControl shapes, margins;
    // Set while the fields are filled (by the dialog or a drag), so that their change notices do not write the
    // record back.
    bool filling = false;
    bool closedBy17 = false;
    bool offer17 = false;
    // The preview: the sample drawer, the sample's centre (MVPU, y upward, from the preview's corner), where the
    // preview's corner lies (device pixels, moved by a pan), MVPU per device pixel at its zoom, its own handles,
    // the handle a drag holds.
    ENCLCALLBACK* sample = nullptr;
    HWND preview = nullptr;
    // The centre is computed at the first paint only; a pan moves origin and leaves the centre as
    // it is.
    bool centred = false;
    int32_t centreX = 0, centreY = 0;
    POINT origin{};
    float mvpuPerPixel = 0;
    SelectionHandleList handles;
    int16_t dragged = EnclosureHandle::None;
    bool notDragging = true;

    // UpdateWindow paints at once instead of waiting for the message queue, so each step of a drag
    // is seen while the button is still held.
    void Repaint() const {
        if (preview) {
            InvalidateRect(preview, nullptr, TRUE);
            UpdateWindow(preview);
        }
    }
    // Must run while the preview's origin and page height are set in the graphics state, since it
    // turns page units into device pixels through them. The right and bottom handles stay at least
    // half a handle from the centre: with the centre at 100, the right edge at 102 and handles 8
    // wide, the width handle goes to 104.
    void PlaceHandles(const RECT& drawn, const GState& g) {
        const auto deviceX = [&](int32_t x) { return static_cast<int32_t>(std::lround(g.PlaceX(x))); };
        const auto deviceY = [&](int32_t y) { return static_cast<int32_t>(std::lround(g.PlaceY(y))); };
        const int32_t cx = deviceX((drawn.left + drawn.right) / 2), cy = deviceY((drawn.top + drawn.bottom) / 2);
        const POINT at[3] = {{cx, cy},
                             {std::max(deviceX(drawn.right), cx + GetHandleSizeX() / 2), cy},
                             {cx, std::max(deviceY(drawn.bottom), cy + GetHandleSizeY() / 2)}};
        handles.ClearHandles();
        for (int16_t kind = EnclosureHandle::Shift; kind <= EnclosureHandle::Height; ++kind) {
            const int index = handles.AddHandle(kind, 0, kEnclHandleTag, 0, 0);
            if (index < 0)
                continue;
            SELECTIONS& handle = handles[index];
            handle.x = at[kind - 1].x;
            handle.y = at[kind - 1].y;
            // During a drag the handles stay in the list but are not shown, so they do not cover
            // the enclosure being changed.
            handle.style = notDragging ? HandleStyle::Square : HandleStyle::Invisible;
        }
    }
    void Paint(HWND window) {
        bool any = false;
        PaintPreviewWindow(
            window, kEnclPreviewZoom,
            [&](const RECT& client) {
                GState& g = GetGState();
                // The graphics state is shared, so the origin and page height changed for the
                // preview are put back before the drawing callback ends.
                const int32_t savedX = g.originX, savedY = g.originY, savedHeight = g.pageHeight;
                g.SetPageHeight(0);
                mvpuPerPixel = g.DeviceToMVPUXf(1);
                if (!centred) {
                    // The client centre, y upward from the corner.
                    centreX = static_cast<int32_t>(std::lround(g.DeviceToMVPUXf(static_cast<float>(client.right) / 2)));
                    // Device y grows downward and page y upward, so a centre below the preview's
                    // top corner has a negative y.
                    centreY =
                        -static_cast<int32_t>(std::lround(g.DeviceToMVPUYf(static_cast<float>(client.bottom) / 2)));
                    centred = true;
                }
                g.SetOrigin(origin.x, origin.y);
                RECT drawn{};
                // Without a sample drawer, or when it draws nothing, the handle list is emptied;
                // otherwise a click could still hit handles left from an earlier paint.
                any = sample && sample->DrawSample(centreX, centreY, drawn);
                if (any)
                    PlaceHandles(drawn, g);
                else
                    handles.ClearHandles();
                g.SetOrigin(savedX, savedY);
                g.SetPageHeight(savedHeight);
            },
            [&](GdiDC& bitmap) {
                if (!any)
                    return;
                // DrawHandles is given no list and works on the current one, so the preview's own
                // list is made current for the call and the previous one restored.
                SelectionHandleList* previous = GetHandleList();
                SetHandleList(&handles);
                DrawHandles(bitmap, POINT{0, 0});
                SetHandleList(previous);
            });
    }
    // One move of a drag by device pixels: a pan, or the held handle's change written to the record at once.
    bool Drag(HWND dialog, int32_t dx, int32_t dy) {
        // With no handle held the move is a pan: only the origin changes, and the record is
        // neither read nor written.
        if (dragged == EnclosureHandle::None) {
            if (dx == 0 && dy == 0)
                return false;
            origin.x += dx;
            origin.y += dy;
            Repaint();
            return true;
        }
        if (dragged == EnclosureHandle::Width)
            dy = 0;
        if (dragged == EnclosureHandle::Height)
            dx = 0;
        if (dx == 0 && dy == 0)
            return false;
        // Each step starts from the stored record, so its distance is added to what the steps
        // before it saved.
        LoadOtherInci(tag, item, 0, &spec);
        // At 2.5 page units per pixel, a move of 4 pixels right and 4 down gives mx = 10 and my =
        // -10.
        const auto mx = static_cast<int32_t>(std::lround(static_cast<float>(dx) * mvpuPerPixel));
        const auto my = -static_cast<int32_t>(std::lround(static_cast<float>(dy) * mvpuPerPixel));
        const bool notNarrower = (spec.flag & EnclosureSpec::kNotNarrowerThanTall) != 0;
        const bool equal = (spec.flag & EnclosureSpec::kEqualSides) != 0;
        filling = true;
        if (dragged == EnclosureHandle::Shift) {
            spec.xAdd = EnclosureClamp16(spec.xAdd + mx);
            spec.yAdd = EnclosureClamp16(spec.yAdd + my);
            SetDlgItemInt(dialog, kEnclShiftX, static_cast<UINT>(spec.xAdd), TRUE);
            SetDlgItemInt(dialog, kEnclShiftY, static_cast<UINT>(spec.yAdd), TRUE);
        } else {
            if (dragged == EnclosureHandle::Width) {
                // Under the not-narrower rule the width starts from the larger margin and may not
                // fall below the height. With margins 30 and 40, mx = 5 gives 45, while mx = -5
                // gives 35, which is raised to 40.
                int x = (notNarrower ? std::max(spec.xMargin, spec.yMargin) : spec.xMargin) + mx;
                if (notNarrower)
                    x = std::max<int>(x, spec.yMargin);
                // Nothing would change, so the step ends without a save. The filling flag has to
                // be cleared here too, or later edits in the fields would be ignored.
                if (x == spec.xMargin) {
                    filling = false;
                    return false;
                }
                spec.xMargin = EnclosureClamp16(x);
                if (equal)
                    spec.yMargin = spec.xMargin;
            } else {
                // The handle sits on the lower edge: the enclosure grows as it is dragged away from the centre.
                spec.yMargin = EnclosureClamp16(spec.yMargin - my);
                // A taller enclosure pushes the width along: with margins 30 and 40, my = -10
                // makes the height margin 50 and then the width margin 50.
                if (notNarrower)
                    spec.xMargin = std::max(spec.xMargin, spec.yMargin);
                if (equal)
                    spec.xMargin = spec.yMargin;
            }
            // The fields show full sizes, the record holds half of them: a margin of 12 is shown
            // as 24, and Take halves it again. A typed 25 is stored as 12.
            SetDlgItemInt(dialog, kEnclWidth, static_cast<UINT>(spec.xMargin * 2), TRUE);
            SetDlgItemInt(dialog, kEnclHeight, static_cast<UINT>(spec.yMargin * 2), TRUE);
        }
        SaveOtherInci(tag, item, 0, &spec);
        filling = false;
        Repaint();
        return true;
    }
    // The held handle is chosen once, at the press, and stays chosen for the whole drag. The
    // repaint before tracking hides the handles, the one after it shows them at their new places.
    void ButtonDown(HWND window, POINT point) {
        SelectionHandleList* previous = GetHandleList();
        SetHandleList(&handles);
        const SELECTIONS* hit = handles.FindHandleAtPoint(point, POINT{0, 0}, true);
        dragged = hit ? hit->keyHigh : EnclosureHandle::None;
        SetHandleList(previous);
        notDragging = false;
        Repaint();
        TrackMouseDrag(window, point, EnclosureDragStep, this, TrackAxis::Free);
        notDragging = true;
        dragged = EnclosureHandle::None;
        Repaint();
    }
    static bool EnclosureDragStep(HWND window, POINT&, POINT, int32_t dx, int32_t dy, int32_t, int32_t, int32_t,
                                  int32_t, const RECT&, void* userData, int16_t) {
        auto* state = static_cast<EnclosureDialogState*>(userData);
        return state && state->Drag(GetParent(window), dx, dy);
    }

    void Fill(HWND dialog) {
        filling = true;
        shapes.SetSelection(spec.GetShape() + 1);
        // Equal sides wins if both margin bits are set; Take writes at most one of them back.
        margins.SetSelection((spec.flag & EnclosureSpec::kEqualSides)            ? kEnclEqualMargins
                             : (spec.flag & EnclosureSpec::kNotNarrowerThanTall) ? kEnclNotNarrower
                                                                                 : kEnclFreeMargins);
        SetDlgItemInt(dialog, kEnclLineWidth, static_cast<UINT>(spec.lineWidth), TRUE);
        SetDlgItemInt(dialog, kEnclShiftX, static_cast<UINT>(spec.xAdd), TRUE);
        SetDlgItemInt(dialog, kEnclShiftY, static_cast<UINT>(spec.yAdd), TRUE);
        SetDlgItemInt(dialog, kEnclWidth, static_cast<UINT>(spec.xMargin * 2), TRUE);
        SetDlgItemInt(dialog, kEnclHeight, static_cast<UINT>(spec.yMargin * 2), TRUE);
        CheckDlgButton(dialog, kEnclFixedSize, (spec.flag & EnclosureSpec::kFixedSize) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kEnclFilled, (spec.flag & EnclosureSpec::kFilled) ? BST_CHECKED : BST_UNCHECKED);
        filling = false;
    }
    void Init(HWND dialog) {
        // The preview item is replaced by a window that calls PreviewCallback with this state.
        preview = ReplaceDlgItemWithDispWindow(&dialog, kEnclPreview, PreviewCallback, this);
        ShowWindow(GetDlgItem(dialog, kEnclSecondClose), offer17 ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(dialog, kEnclKeptItem), SW_HIDE);
        shapes.Attach(dialog, kEnclShape, kEnclShapeList);
        margins.Attach(dialog, kEnclMargins, kEnclMarginList);
        // The defaults go only into the copy in memory and from there into the fields; Init itself
        // does not write the record.
        if (spec.GetShape() == EnclosureSpec::kNone)
            spec.SetDefaults();
        Fill(dialog);
    }
    // The fields into the record, written at once.
    void Take(HWND dialog) {
        spec.xAdd = EnclosureClamp16(EnclosureItemValue(dialog, kEnclShiftX));
        spec.yAdd = EnclosureClamp16(EnclosureItemValue(dialog, kEnclShiftY));
        spec.xMargin = EnclosureClamp16(EnclosureItemValue(dialog, kEnclWidth) / 2);
        spec.yMargin = EnclosureClamp16(EnclosureItemValue(dialog, kEnclHeight) / 2);
        spec.lineWidth = EnclosureClamp16(std::max(EnclosureItemValue(dialog, kEnclLineWidth), 0));
        // Only the bits this dialog edits are cleared, so other bits of the flag word survive.
        uint16_t flag = static_cast<uint16_t>(
            spec.flag & ~(EnclosureSpec::kShapeMask | EnclosureSpec::kFixedSize | EnclosureSpec::kFilled |
                          EnclosureSpec::kNotNarrowerThanTall | EnclosureSpec::kEqualSides));
        // Popup entries count from 1 and shapes from 0, so entry 3 is shape 2; a selection of 0 is
        // held at shape 0.
        flag |= static_cast<uint16_t>(std::clamp(shapes.GetSelection() - 1, 0, EnclosureSpec::kMostCorners));
        if (IsDlgButtonChecked(dialog, kEnclFixedSize) == BST_CHECKED)
            flag |= EnclosureSpec::kFixedSize;
        if (IsDlgButtonChecked(dialog, kEnclFilled) == BST_CHECKED)
            flag |= EnclosureSpec::kFilled;
        const int margin = margins.GetSelection();
        if (margin == kEnclNotNarrower)
            flag |= EnclosureSpec::kNotNarrowerThanTall;
        else if (margin == kEnclEqualMargins)
            flag |= EnclosureSpec::kEqualSides;
        spec.flag = flag;
        SaveOtherInci(tag, item, 0, &spec);
        Repaint();
    }
    bool Read(HWND dialog) {
        Take(dialog);
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        // The result 17 is neither IDCANCEL nor below 1, so RunEnclosureDialog keeps the record.
        // No Take is needed, as the edits were saved when they were made.
        if (id == kEnclSecondClose) {
            closedBy17 = true;
            EndDialogWithResult(dialog, kEnclSecondClose);
            return 1;
        }
        const bool edit = (id >= kEnclFixedSize && id <= kEnclShiftY && (code == EN_CHANGE || code == BN_CLICKED)) ||
                          (id == kEnclFilled && code == BN_CLICKED) ||
                          ((id == kEnclMargins || id == kEnclShape) && code == CBN_SELCHANGE);
        // A change notice that comes while the fields are being filled is reported as handled but
        // not taken, since some fields may still hold old values.
        if (edit && !filling)
            Take(dialog);
        return edit ? 1 : 0;
    }
    static int PreviewCallback(HWND window, UINT message, WPARAM, LPARAM lParam, void* userData) {
        auto* state = static_cast<EnclosureDialogState*>(userData);
        if (!state)
            return 0;
        switch (message) {
        case WM_PAINT:
            state->Paint(window);
            return 1;
        case WM_LBUTTONDOWN:
            state->ButtonDown(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace

bool RunEnclosureDialog(HWND owner, int16_t tag, uint16_t item, ENCLCALLBACK* sample, bool* closedBy17) {
    EnclosureSpec kept;
    const bool existed = LoadOtherInci(tag, item, 0, &kept);
    EnclosureDialogState dialog;
    dialog.tag = tag;
    dialog.item = item;
    dialog.spec = existed ? kept : EnclosureSpec{};
    dialog.offer17 = closedBy17 != nullptr;
    dialog.sample = sample;
    const int result = RunModalDialog(kEnclosureTemplate, RecordDialogCallback<EnclosureDialogState>, owner, &dialog,
                                      ResourceLibraryHandle);
    // Set before the cancel test, so the caller gets an answer on either way out.
    if (closedBy17)
        *closedBy17 = dialog.closedBy17;
    // A dialog that could not run is treated like Cancel. A record that did not exist before is
    // deleted, not saved as an empty one.
    if (result == IDCANCEL || result <= 0) {
        // The record as it was before the dialog's changes.
        if (existed)
            SaveOtherInci(tag, item, 0, &kept);
        else
            DeleteOtherInci(tag, item, 0);
        return false;
    }
    return true;
}
