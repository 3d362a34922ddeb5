/*
 * Runs a modal font dialog from the caller's template and writes the user's choice back into the
 * caller's CHOOSEFONTW. ChooseFontW() hands the request to FontDialogProc, which stores it by
 * window handle at WM_INITDIALOG, fills the boxes and looks it up for later messages. Changes in
 * the boxes rebuild the sample font, and only OK copies the boxes into the request. The list of
 * faces stays empty unless a face source was set before the dialog opens.
 */
#include "Platform/Mfc/FontDialog.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowFonts.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// A style's list index is the sum of these: 0 neither, 1 italic, 2 bold, 3 both. The order of
// kFontDialogStyles has to match.
constexpr int kBoldStyle = 2, kItalicStyle = 1;

struct FontDialogState {
    WindowCore::FontFaceSource faces;
    // The requests belong to the callers of ChooseFontW() and are borrowed while the modal dialog
    // runs.
    std::unordered_map<HWND, CHOOSEFONTW*> open;
    std::unordered_map<HWND, HFONT> sampleFonts;
};

FontDialogState& F() {
    static FontDialogState state;
    return state;
}

void ResetFontDialogs() {
    F().faces = nullptr;
    F().open.clear();
    F().sampleFonts.clear();
}

const GlobalReset kFontDialogReset(ResetFontDialogs);

std::u16string ItemText(HWND dialog, int id) {
    WCHAR buffer[256] = {};
    GetDlgItemTextW(dialog, id, buffer, 256);
    return buffer;
}

// The selected entry's text of a list box, empty without a selection.
std::u16string Selected(HWND dialog, int id) {
    const LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR)
        return {};
    WCHAR buffer[256] = {};
    const LRESULT length = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
    // The buffer holds 255 characters and a terminator; a longer entry counts as no selection, so
    // that CB_GETLBTEXT cannot overrun it.
    if (length < 0 || length >= 256)
        return {};
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// What the boxes say now: the face, the style (-1 none) and the size in points (0 none).
struct Choice {
    std::u16string face;
    int style = -1;
    int points = 0;
};

Choice Current(HWND dialog) {
    Choice c;
    c.face = Selected(dialog, FontDialogItem::Face);
    c.style = static_cast<int>(SendDlgItemMessageW(dialog, FontDialogItem::Style, CB_GETCURSEL, 0, 0));
    const std::u16string size = ItemText(dialog, FontDialogItem::Size);
    // The size is read as text because it may be typed and not picked. Only one to four digits
    // count: "11" gives 11, while "10.5" or "12345" leaves 0, and std::stoi never sees input it
    // would throw on.
    if (!size.empty() && std::all_of(size.begin(), size.end(), [](char16_t u) { return u >= u'0' && u <= u'9'; }) &&
        size.size() < 5)
        c.points = std::stoi(std::string(size.begin(), size.end()));
    return c;
}

// The sample shows the chosen face, style and size as they are.
void UpdateSample(HWND dialog) {
    const Choice c = Current(dialog);
    LOGFONTW font{};
    // A negative height asks for character height without internal leading. Points become pixels
    // at 96 per inch, truncated: 12 gives -16 and 10 gives -13. With no valid size the sample uses
    // 12 points.
    font.lfHeight = -(c.points > 0 ? c.points : 12) * 96 / 72;
    font.lfWeight = c.style >= kBoldStyle ? FW_BOLD : FW_NORMAL;
    font.lfItalic = c.style == kItalicStyle || c.style == kBoldStyle + kItalicStyle;
    std::copy_n(c.face.c_str(), std::min<size_t>(c.face.size(), LF_FACESIZE - 1), font.lfFaceName);
    HFONT made = CreateFontIndirectW(&font);
    SendDlgItemMessageW(dialog, FontDialogItem::Sample, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    HFONT& kept = F().sampleFonts[dialog];
    // The old font is deleted only after the control has received the new one, so the sample never
    // draws with a deleted handle.
    if (kept)
        DeleteObject(kept);
    kept = made;
}

void Fill(HWND dialog, const CHOOSEFONTW& choose) {
    const LOGFONTW& font = *choose.lpLogFont;
    if (F().faces)
        for (const std::u16string& face : F().faces())
            SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
    // The CF_NO...SEL flags mark parts the request leaves open. Such a box starts without a
    // selection, and Accept() clears the flag once the box holds a value.
    if (!(choose.Flags & CF_NOFACESEL))
        SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(font.lfFaceName));
    for (const char16_t* style : kFontDialogStyles)
        SendDlgItemMessageW(dialog, FontDialogItem::Style, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    // Any weight above FW_NORMAL shows as bold, so weight 600 with italic selects 2 + 1 = 3; OK
    // then writes it back as FW_BOLD.
    if (!(choose.Flags & CF_NOSTYLESEL))
        SendDlgItemMessageW(dialog, FontDialogItem::Style, CB_SETCURSEL,
                            (font.lfWeight > FW_NORMAL ? kBoldStyle : 0) + (font.lfItalic ? kItalicStyle : 0), 0);
    for (int size : kSizes) {
        const std::string digits = std::to_string(size);
        const std::u16string text(digits.begin(), digits.end());
        SendDlgItemMessageW(dialog, FontDialogItem::Size, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (!(choose.Flags & CF_NOSIZESEL) && choose.iPointSize > 0) {
        // iPointSize counts tenths of a point; the division drops the fraction, so 105 shows as
        // 10.
        const std::string points = std::to_string(choose.iPointSize / 10);
        SetDlgItemTextW(dialog, FontDialogItem::Size, std::u16string(points.begin(), points.end()).c_str());
    }
    if (choose.Flags & CF_EFFECTS) {
        CheckDlgButton(dialog, FontDialogItem::Underline, font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, FontDialogItem::Strikeout, font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdateSample(dialog);
}

// OK: what the boxes say goes back into the request.
void Accept(HWND dialog, CHOOSEFONTW& choose) {
    LOGFONTW& font = *choose.lpLogFont;
    const Choice c = Current(dialog);
    // A box without a usable value leaves its part of the request and its flag untouched.
    if (!c.face.empty()) {
        // copy_n writes no terminator, so the array is cleared first and at most LF_FACESIZE - 1
        // characters are copied.
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), 0);
        std::copy_n(c.face.c_str(), std::min<size_t>(c.face.size(), LF_FACESIZE - 1), font.lfFaceName);
        choose.Flags &= ~CF_NOFACESEL;
    }
    if (c.style >= 0) {
        font.lfWeight = c.style >= kBoldStyle ? FW_BOLD : FW_NORMAL;
        font.lfItalic = c.style == kItalicStyle || c.style == kBoldStyle + kItalicStyle;
        choose.Flags &= ~CF_NOSTYLESEL;
    }
    if (c.points > 0) {
        choose.iPointSize = c.points * 10;
        font.lfHeight = -c.points * 96 / 72;
        choose.Flags &= ~CF_NOSIZESEL;
    }
    if (choose.Flags & CF_EFFECTS) {
        font.lfUnderline = IsDlgButtonChecked(dialog, FontDialogItem::Underline) == BST_CHECKED;
        font.lfStrikeOut = IsDlgButtonChecked(dialog, FontDialogItem::Strikeout) == BST_CHECKED;
    }
}

intptr_t FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* choose = reinterpret_cast<CHOOSEFONTW*>(lParam);
        F().open[dialog] = choose;
        Fill(dialog, *choose);
        // The hook runs after Fill(), so it sees the filled boxes and can change them; its result
        // is ignored here.
        if ((choose->Flags & CF_ENABLEHOOK) && choose->lpfnHook)
            choose->lpfnHook(dialog, message, wParam, lParam);
        return TRUE;
    }
    auto found = F().open.find(dialog);
    // Messages that arrive before WM_INITDIALOG has stored the request, or after WM_DESTROY has
    // removed it, get default handling.
    if (found == F().open.end())
        return FALSE;
    CHOOSEFONTW& choose = *found->second;
    // From here on the hook goes first, and a nonzero result keeps the message from the code
    // below, OK and Cancel included.
    if ((choose.Flags & CF_ENABLEHOOK) && choose.lpfnHook && choose.lpfnHook(dialog, message, wParam, lParam))
        return TRUE;
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            Accept(dialog, choose);
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL || id == IDABORT) {
            EndDialog(dialog, IDCANCEL);
        } else if (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_EDITCHANGE) {
            UpdateSample(dialog);
        }
        return TRUE;
    }
    if (message == WM_DESTROY) {
        if (HFONT font = F().sampleFonts[dialog])
            DeleteObject(font);
        F().sampleFonts.erase(dialog);
        F().open.erase(dialog);
    }
    return FALSE;
}

} // namespace

BOOL ChooseFontW(CHOOSEFONTW* choose) {
    // Fill() and Accept() use lpLogFont unchecked, so it is required here. There is no built-in
    // layout: a request without CF_ENABLETEMPLATE is refused.
    if (!choose || !choose->lpLogFont || !(choose->Flags & CF_ENABLETEMPLATE))
        return FALSE;
    const intptr_t result = DialogBoxParamW(choose->hInstance, choose->lpTemplateName, choose->hwndOwner,
                                            FontDialogProc, reinterpret_cast<LPARAM>(choose));
    // Cancelling and any other result than IDOK both give FALSE.
    return result == IDOK;
}

namespace WindowCore {
void SetFontFaceSource(FontFaceSource source) {
    F().faces = std::move(source);
}
} // namespace WindowCore
