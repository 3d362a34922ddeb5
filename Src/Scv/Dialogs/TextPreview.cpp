/*
 * Paints a centred text sample in a child window whose font and text live in a heap object
 * attached to that window. The setters look the window up by dialog and item id, change the object
 * and repaint at once. Without a window or its data they do nothing, so CreateTextPreview has to
 * come first.
 */
#include "Scv/Dialogs/TextPreview.h"

#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <string>

namespace {

// Allocated in CreateTextPreview and attached to the window as its user data; the window's
// WM_DESTROY deletes it.
struct PreviewData {
    MENSORFONT font;
    std::u16string text;
};

constexpr int kInset = 5;
// Until the screen drawing context draws previews with the document's fonts, the sample shows in this face.
constexpr char kSampleFace[] = "Times New Roman";
constexpr double kDefaultPoints = 12;

PreviewData* Data(HWND window) {
    return static_cast<PreviewData*>(GetDispWindowUserData(window));
}

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    WindowCore::FillSolid(dc, r, GetSysColor(COLOR_WINDOW));
    PreviewData* d = Data(window);
    if (d && !d->text.empty()) {
        RECT area{r.left + kInset, r.top + kInset, r.right - kInset, r.bottom - kInset};
        const std::string utf8 = Utf16ToUtf8(d->text);
        // A size of zero or less falls back to 12. Only the size is taken from the stored font
        // here, not its face.
        double height = d->font.size > 0 ? d->font.size : kDefaultPoints;
        SIZE size = WindowCore::MeasureText(dc, utf8.c_str(), kSampleFace, height);
        int x = (area.left + area.right - size.cx) / 2;
        // Half the text height is added to the middle, so y is the lower edge of the centred text:
        // for an area from 5 to 45 and a height of 12, (5 + 45 + 12) / 2 is 31, 6 below the middle
        // at 25.
        int y = (area.top + area.bottom + size.cy) / 2;
        WindowCore::DrawText(dc, x, y, utf8.c_str(), kSampleFace, height, GetSysColor(COLOR_WINDOWTEXT));
    }
    EndPaint(window, &ps);
    ValidateRect(window, nullptr);
}

int PreviewCallback(HWND window, UINT message, WPARAM, LPARAM, void* userData) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        delete static_cast<PreviewData*>(userData);
        // Cleared so that a later lookup finds null instead of the deleted object.
        SetDispWindowUserData(window, nullptr);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 1;
    default:
        return 0;
    }
}

void RepaintNow(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    // Paints before returning, rather than when the message queue next runs empty.
    UpdateWindow(window);
}

} // namespace

HWND CreateTextPreview(HWND dialog, int itemId) {
    return ReplaceDlgItemWithDispWindow(&dialog, itemId, PreviewCallback, new PreviewData);
}

void SetTextPreviewFont(HWND dialog, int itemId, const MENSORFONT& font) {
    HWND window = GetDlgItem(dialog, itemId);
    if (PreviewData* d = window ? Data(window) : nullptr) {
        d->font = font;
        RepaintNow(window);
    }
}

void SetTextPreviewText(HWND dialog, int itemId, const ScvString& text) {
    HWND window = GetDlgItem(dialog, itemId);
    if (PreviewData* d = window ? Data(window) : nullptr) {
        // A null text becomes an empty one, which Paint shows as a blank background.
        d->text = AnsiToWide(text.GetText() ? text.GetText() : "");
        RepaintNow(window);
    }
}

bool GetTextPreview(HWND dialog, int itemId, MENSORFONT& font, std::u16string& text) {
    HWND window = GetDlgItem(dialog, itemId);
    PreviewData* d = window ? Data(window) : nullptr;
    if (!d)
        return false;
    font = d->font;
    text = d->text;
    return true;
}
