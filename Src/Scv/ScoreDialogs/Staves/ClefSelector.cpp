/*
 * Puts windows that paint a clef on a short staff in place of dialog items, either as eight
 * selectable buttons or as a single picture that takes no clicks. Both kinds share one paint
 * routine and one item record, which is the window's user data and so must outlive the window; a
 * record without an owner is a picture. A press on a button moves the check, updates the
 * selector's choice and posts the button's id to the dialog. Painting uses the definition copied
 * into the record, so edited definitions can be shown before they reach the document.
 */
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/FontTypes.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// One setting for all selectors, not one for each; paint reads it afresh, so buttons already on
// screen follow it at their next repaint.
bool clefKeyLabelsShown = false;
const GlobalReset clefKeyLabelsReset([] { clefKeyLabelsShown = false; });

// The clef each button shows.
constexpr int16_t kClefButtonClefs[ClefSelector::kButtonCount] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr float kClefButtonZoom = 100;
// The staff's top line lies this far above the button's middle (two of its line spaces), the clef this far from the
// left edge (MVPU).
constexpr int32_t kClefButtonStaffTop = 48;
constexpr int32_t kClefButtonClefLeft = 12;
constexpr COLORREF kClefButtonDarkInk = 0x000000, kClefButtonLightInk = 0xFFFFFF, kClefButtonDisabledInk = 0x808080;
constexpr COLORREF kClefButtonDisabledFill = 0xC0C0C0;
// The metatool key label: pixels high, and its distance from the button's right and bottom edges.
constexpr double kClefKeyLabelHeight = 14;
constexpr int kClefKeyLabelInset = 3;
constexpr char kClefKeyLabelFallbackFace[] = "Arial";

// The sum of squares is left without a root, as it is only compared with another such sum. Black
// against white gives 3 * 255 * 255 = 195075.
int ClefButtonColourDistance(COLORREF a, COLORREF b) {
    const int dr = int(a & 0xFF) - int(b & 0xFF), dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF),
              db = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// Averages each colour byte on its own, rounding down, so no carry runs into the next channel.
// Black and 0xC0C0C0 give 0x606060.
COLORREF ClefButtonHalfway(COLORREF a, COLORREF b) {
    auto mix = [&](int shift) { return ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift; };
    return static_cast<COLORREF>(mix(0) | mix(8) | mix(16));
}

// A button shows the clef of its index; a picture (no owner) any clef of the document, by its number.
int16_t ClefOfItem(const ClefSelector::ButtonItem& item) {
    // A picture's index may lie beyond the eight buttons, so it must not be used to look into the
    // button table.
    return item.owner ? kClefButtonClefs[item.index] : item.index;
}

void PaintClefButton(HWND window, const ClefSelector::ButtonItem& item) {
    const bool enabled = IsWindowEnabled(window) != FALSE;
    COLORREF fill = GetSysColor(COLOR_BTNFACE), ink = enabled ? kClefButtonDarkInk : kClefButtonDisabledInk;
    if (item.checked) {
        fill = enabled ? GetSysColor(COLOR_HIGHLIGHT) : kClefButtonDisabledFill;
        // Takes whichever of black and white lies further from the fill, as the highlight colour
        // depends on the system's settings. On the disabled fill 0xC0C0C0 black is at 110592 and
        // white at 11907, so black wins and is then softened to 0x606060.
        ink = ClefButtonColourDistance(kClefButtonDarkInk, fill) > ClefButtonColourDistance(kClefButtonLightInk, fill)
                  ? kClefButtonDarkInk
                  : kClefButtonLightInk;
        if (!enabled && ink == kClefButtonDarkInk)
            ink = ClefButtonHalfway(ink, fill);
    }
    // The first callback draws staff and clef in page units through the graphics state; the second
    // adds the key label straight onto the bitmap, in pixels of the client area.
    PaintPreviewWindow(
        window, kClefButtonZoom, fill,
        [&](const RECT& client) {
            GState& g = GetGState();
            g.PushState();
            const FRECT area = g.DeviceRectToPageRect(client);
            const COLORREF saved = GetDrawColor();
            SetDrawColor(ink);
            const auto middle = static_cast<int32_t>((area.top + area.bottom) / 2);
            const int32_t staffTop = middle + kClefButtonStaffTop;
            DrawStaffLines(static_cast<int32_t>(area.left), static_cast<int32_t>(area.right), staffTop);
            DrawClef(ClefOfItem(item), 0, 0, 0, -1, static_cast<int32_t>(area.left) + kClefButtonClefLeft, staffTop,
                     100, true, nullptr, &item.definition, 0);
            RestoreDrawColor(saved);
            g.PopState();
        },
        [&](GdiDC& bitmap) {
            if (!ClefKeyLabelsShown() || !item.owner)
                return;
            RECT client{};
            GetClientRect(window, &client);
            DrawClefKeyLabel(bitmap, client, ClefOfItem(item), ink);
        });
}

HWND ClefButtonWindow(HWND dialog, int16_t clef, int baseId) {
    const int button = FindClefButton(clef);
    return button < 0 ? nullptr : GetDlgItem(dialog, baseId + button);
}

int ClefButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* item = static_cast<ClefSelector::ButtonItem*>(userData);
    if (!item || !item->owner)
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    ClefSelector& selector = *item->owner;
    HWND dialog = GetParent(window);
    switch (message) {
    case WM_PAINT:
        PaintClefButton(window, *item);
        return 0;
    // Changes this button alone: neither the selector's choice nor the other buttons are touched,
    // so whoever sends it must uncheck the former button. An unchanged state causes no repaint.
    case BM_SETCHECK: {
        const uint8_t checked = wParam == BST_CHECKED ? 1 : 0;
        if (checked != item->checked) {
            item->checked = checked;
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetCapture(window);
        // The former button is found through selectedClef, so it must be unchecked before the new
        // clef is assigned. A press on the button already selected unchecks it and checks it
        // again.
        if (HWND previous = ClefButtonWindow(dialog, selector.selectedClef, selector.baseId))
            SendMessageW(previous, BM_SETCHECK, BST_UNCHECKED, 0);
        selector.selectedClef = kClefButtonClefs[item->index];
        SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
        // Posted, not sent, so the dialog handles the command after this press has been dealt with
        // and the check has moved. The command goes out on the press, without waiting for the
        // release.
        PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(selector.baseId + item->index), 0);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    case WM_LBUTTONDBLCLK:
        // The first press of the double-click has already selected the clef and posted its
        // command, so only OK remains to be posted, behind that command in the queue.
        if (selector.doubleClickMeansOK) {
            if (GetCapture() == window)
                ReleaseCapture();
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        return 0;
    default:
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    }
}

int ClefPictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* item = static_cast<ClefSelector::ButtonItem*>(userData);
    if (message == WM_PAINT && item) {
        PaintClefButton(window, *item);
        return 0;
    }
    return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
}

} // namespace

namespace {
void ShowClefInPicture(HWND picture, ClefSelector::ButtonItem& item, int16_t clef) {
    // Clamped before it serves as an index into the document's clefs: -1 shows clef 0, and too
    // high a number shows the last one. The item is updated even when there is no window to
    // repaint.
    item.index = std::clamp<int16_t>(clef, 0, kClefCount - 1);
    item.definition = GetDocOptions().clefDefs[item.index];
    if (picture) {
        InvalidateRect(picture, nullptr, FALSE);
        UpdateWindow(picture);
    }
}

// Takes the window's user data to be a ButtonItem, so the item id must be one that was given to
// SetupClefDisplay.
ClefSelector::ButtonItem* PictureItem(HWND dialog, int itemId, HWND& picture) {
    picture = dialog ? GetDlgItem(dialog, itemId) : nullptr;
    return picture ? static_cast<ClefSelector::ButtonItem*>(GetDispWindowUserData(picture)) : nullptr;
}
} // namespace

// The item should have no owner, since with one the paint routine would treat its index as a
// button number.
HWND SetupClefDisplay(HWND dialog, int itemId, ClefSelector::ButtonItem& item, int16_t clef) {
    HWND picture = ReplaceDlgItemWithDispWindow(&dialog, itemId, ClefPictureProc, &item);
    ShowClefInPicture(picture, item, clef);
    return picture;
}

void SetClefDisplay(HWND dialog, int itemId, int16_t clef) {
    HWND picture = nullptr;
    if (ClefSelector::ButtonItem* item = PictureItem(dialog, itemId, picture))
        ShowClefInPicture(picture, *item, clef);
}

uint16_t GetClefDisplay(HWND dialog, int itemId) {
    HWND picture = nullptr;
    const ClefSelector::ButtonItem* item = PictureItem(dialog, itemId, picture);
    // The index is kept at 0 or above by the clamp, so a shown clef cannot be mistaken for the
    // 0xFFFF that means no picture.
    return item ? static_cast<uint16_t>(item->index) : kNoClefDisplay;
}

ClefSelector::ClefSelector() {
    const DOCOPTIONBLOCK& options = GetDocOptions();
    for (int i = 0; i < kButtonCount; ++i) {
        // Each item points back to this very object, which is why the class cannot be copied.
        items[i].owner = this;
        items[i].index = static_cast<int16_t>(i);
        items[i].definition = options.clefDefs[kClefButtonClefs[i]];
    }
}

void ClefSelector::Attach(HWND dialog, int base, bool doubleClickOK) {
    baseId = base;
    doubleClickMeansOK = doubleClickOK;
    // Read once, so selectedClef must be set before this call. A clef that no button shows gives
    // -1 here, and then every button starts unchecked.
    const int selected = FindClefButton(selectedClef);
    for (int i = 0; i < kButtonCount; ++i) {
        items[i].checked = i == selected ? 1 : 0;
        ReplaceDlgItemWithDispWindow(&dialog, base + i, ClefButtonProc, &items[i]);
    }
}

void ClefSelector::CheckSelected(HWND dialog, int base) const {
    const int button = FindClefButton(selectedClef);
    if (button >= 0)
        SendDlgItemMessageW(dialog, base + button, BM_SETCHECK, BST_CHECKED, 0);
}

bool SetClefKeyLabelsShown(bool shown) {
    const bool before = clefKeyLabelsShown;
    clefKeyLabelsShown = shown;
    return before;
}

bool ClefKeyLabelsShown() {
    return clefKeyLabelsShown;
}

std::string ClefKeyLabel(int16_t clef) {
    // Only a key that fits one ASCII character makes a label: the key '1' gives "(1)", while no
    // key or one above 0x7F gives an empty string.
    const int16_t key = METACLEF::Find(clef, 0, true);
    if (key <= 0 || key > 0x7F)
        return {};
    return std::string("(") + static_cast<char>(key) + ")";
}

std::shared_ptr<GdiFace> CreateClefKeyLabelFont() {
    char face[LF_FACESIZE] = {};
    Subsystem<ApplicationServices>().ReadSettingString(kClefKeyLabelSection, kClefKeyLabelFaceKey,
                                                       kClefKeyLabelFallbackFace, face, sizeof face);
    std::shared_ptr<GdiFace> font = GdiFace::Find(face, false, false);
    return font ? font : GdiFace::Find(kClefKeyLabelFallbackFace, false, false);
}

void DeleteClefKeyLabelFont(std::shared_ptr<GdiFace>& font) {
    font.reset();
}

bool DrawClefKeyLabel(GdiDC& bitmap, const RECT& client, int16_t clef, COLORREF ink) {
    const std::string label = ClefKeyLabel(clef);
    std::shared_ptr<GdiFace> font = label.empty() ? nullptr : CreateClefKeyLabelFont();
    if (!font)
        return false;
    // Without a bitmap this call serves only to get the text's width, from which the label is set
    // flush right. In a client area 60 wide, a label 20 wide starts at 60 - 3 - 20 = 37.
    const double width = DrawFaceText(nullptr, *font, kClefKeyLabelHeight, label, 0, 0, ink);
    DrawFaceText(&bitmap, *font, kClefKeyLabelHeight, label, client.right - kClefKeyLabelInset - width,
                 client.bottom - kClefKeyLabelInset, ink);
    DeleteClefKeyLabelFont(font);
    return true;
}

// Clef 3 returns 3 with four entries examined; clef 9 returns -1 with eight.
int FindClefButton(int16_t clef, int* examined) {
    int n = 0;
    for (int i = 0; i < ClefSelector::kButtonCount; ++i) {
        ++n;
        if (kClefButtonClefs[i] == clef) {
            if (examined)
                *examined = n;
            return i;
        }
    }
    if (examined)
        *examined = n;
    return -1;
}
