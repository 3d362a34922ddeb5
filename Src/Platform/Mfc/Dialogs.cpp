// Dialogs from templates, the modal dialog loop, the dialog manager's keyboard navigation and the item
// functions.

#include "Platform/Mfc/Dialogs.h"

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowUiService.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/DialogTemplate.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UserInterface.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace WindowCore {
namespace {

// Builds dialogs from template resources, runs them modally and gives them keyboard navigation and
// access to their items by id. Creation makes the window and its controls hidden, sends
// WM_INITDIALOG, sets the first focus and only then shows the dialog. The modal loop passes each
// message through the filter hook and IsDialogMessageW until EndDialog has marked the window's
// record, and it destroys the window itself afterwards. The robot kept here is a process-wide
// callback that can answer a dialog in place of a user; it is called once the dialog is set up,
// before the loop starts.
DialogRobot& Robot() {
    static DialogRobot robot;
    return robot;
}

// Scales by base / per in whole pixels, multiplying first so that the fraction is lost only at the
// end: 7 units at base 6 per 4 give 42 / 4 = 10.
int Dlu(int value, int base, int per) {
    return value * base / per;
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. The
// size is converted apart from the position, so equal sizes stay equal wherever the item stands: x
// = 3, cx = 3 at base width 6 gives left 4 and right 4 + 4 = 8, not the 9 that converting 6 would
// give.
RECT DluRect(const DialogTemplateItem& item, SIZE units) {
    const int x = Dlu(item.x, units.cx, 4), y = Dlu(item.y, units.cy, 8);
    return RECT{x, y, x + Dlu(item.cx, units.cx, 4), y + Dlu(item.cy, units.cy, 8)};
}

bool ReadTemplate(HINSTANCE module, LPCWSTR name, DialogTemplate& out) {
    HRSRC resource = FindResourceW(module, name, MAKEINTRESOURCEW(kResourceTypeDialog));
    if (!resource)
        return false;
    HGLOBAL data = LoadResource(module, resource);
    auto* bytes = static_cast<const char*>(LockResource(data));
    DWORD size = SizeofResource(module, resource);
    if (!bytes)
        return false;
    std::vector<DialogTemplate> dialogs;
    std::string error;
    // The resource must hold exactly one dialog. On every failure path the output is left
    // untouched.
    if (!ParseDialogTemplates(std::string_view(bytes, size), dialogs, error) || dialogs.size() != 1)
        return false;
    out = std::move(dialogs.front());
    return true;
}

// A non-zero string id takes precedence over the template's own text and is looked up in the
// module's string table. The buffer limits such text to 1023 characters.
std::u16string ItemText(HINSTANCE module, const DialogTemplateItem& item) {
    if (!item.textStringId)
        return item.text;
    WCHAR buffer[1024];
    int n = LoadStringW(module, item.textStringId, buffer, 1024);
    return std::u16string(buffer, static_cast<size_t>(n));
}

// The dialog manager looks at the control's own styles: a dialog not shown yet can be navigated.
bool Navigable(HWND window) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsRadio(HWND control) {
    return (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// The first focus: the first tab stop, and for an unchecked radio button the checked one of its group.
HWND FirstFocus(HWND dialog) {
    // The search starts from no control, so it yields the first tab stop in z-order, or null when
    // there is none.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (!first || !IsRadio(first) || SendMessageW(first, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return first;
    for (HWND other : DialogGroup(first))
        if (IsRadio(other) && Navigable(other) && SendMessageW(other, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return other;
    return first;
}

HWND CreateFromTemplate(HINSTANCE module, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param) {
    RegisterSystemClasses();
    POINT origin{0, 0};
    // The template's position is offset by the corner of the parent's root window; without a
    // parent it counts from 0, 0.
    if (HWND root = parent ? GetAncestor(parent, GA_ROOT) : nullptr) {
        RECT r;
        GetWindowRect(root, &r);
        origin = POINT{r.left, r.top};
    }
    const DialogTemplateItem& d = t.dialog;
    // Dialog units are measured in the font the dialog's items draw in: the dialog face.
    const HFONT font = GetDefaultFontObject();
    const SIZE units = FontBaseUnits(font);
    // WS_VISIBLE is held back so that the controls are created and WM_INITDIALOG runs before
    // anything shows; the template's own flag is looked at again at the end. A dialog that is not
    // a child becomes a popup.
    DWORD style = (d.style & ~WS_VISIBLE) | ((d.style & WS_CHILD) ? 0 : WS_POPUP);
    std::u16string caption = ItemText(module, d);
    const RECT place = DluRect(d, units);
    HWND dialog = CreateWindowExW(0, WC_DIALOG, caption.c_str(), style, origin.x + place.left, origin.y + place.top,
                                  place.right - place.left, place.bottom - place.top, parent, nullptr, module, nullptr);
    if (!dialog)
        return nullptr;
    // Both are set before any message reaches the dialog procedure, which may call MapDialogRect
    // or DialogTemplateId as early as WM_INITDIALOG.
    Find(dialog)->templateId = d.id;
    Find(dialog)->baseUnits = units;
    // The procedure is attached only after the window exists, so messages sent during creation
    // find none and get the default handling in DefDlgProcW.
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const DialogTemplateItem& c : t.controls) {
        std::u16string text = ItemText(module, c);
        const RECT r = DluRect(c, units);
        HWND control = CreateWindowExW(0, c.className.c_str(), text.c_str(), c.style | WS_CHILD, r.left, r.top,
                                       r.right - r.left, r.bottom - r.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), module, nullptr);
        if (!control) {
            // One control that can't be created fails the whole dialog; destroying it takes the
            // controls made so far with it.
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    LRESULT focus =
        SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(GetNextDlgTabItem(dialog, nullptr, FALSE)), param);
    // The procedure may have destroyed its own dialog while initializing.
    if (!IsWindow(dialog))
        return nullptr;
    // WM_INITDIALOG may have checked radio buttons and changed the tab stops: the first focus is found after it.
    if (focus && !IsChild(dialog, GetFocus()))
        if (HWND first = FirstFocus(dialog))
            SetFocus(first);
    if (d.style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOW);
    if (Robot() && IsWindow(dialog))
        Robot()(dialog, d.id);
    // The robot may have destroyed the dialog, so the handle is checked once more before it goes
    // to the caller.
    return IsWindow(dialog) ? dialog : nullptr;
}

// The children of a dialog from the group of a control: from the nearest WS_GROUP item at or before it up to
// the item before the next WS_GROUP item.
std::vector<HWND> Group(HWND dialog, HWND control) {
    // Group borders run in z-order. With A and D carrying WS_GROUP among A B C D E, the group of C
    // is A B C and that of D is D E. Without an earlier WS_GROUP the group starts at the first
    // child. A control that is not a direct child of the dialog gives an empty list.
    std::vector<HWND> all;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        all.push_back(c);
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end())
        return {};
    auto start = it;
    while (start != all.begin() && !(GetWindowLongW(*start, GWL_STYLE) & WS_GROUP))
        --start;
    auto end = it + 1;
    while (end != all.end() && !(GetWindowLongW(*end, GWL_STYLE) & WS_GROUP))
        ++end;
    return std::vector<HWND>(start, end);
}

// Focus moved by a key: the control shows its focus mark, and an edit's text is selected whole.
void FocusByKey(HWND control) {
    SetFocus(control);
    // Looked up again after SetFocus, since focus handlers may have destroyed the control.
    if (Window* w = Find(control))
        ShowKeyboardFocus(*w);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
}

// The character after the '&' that marks a text's mnemonic ("&&" is a plain '&'), upper-cased; 0 without one.
WCHAR MnemonicOf(const std::u16string& text) {
    // Stops one short of the end, so a trailing '&' marks nothing. In "A && &B" the first '&' is
    // followed by another, both are skipped, and the result is 'B'.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return CharUpperChar(text[i + 1]);
            ++i;
        }
    return 0;
}

std::u16string WindowText(HWND window) {
    // Room for the terminator is added for the call, then the string is cut to the count really
    // copied.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The control whose text (or whose label's text) underlines the character: from the control after the focus
// on, in z-order. A label hands the focus to the next control that takes it; a button is pressed (a check box or
// radio button takes the focus too). False when no control has the mnemonic.
bool RunMnemonic(HWND dialog, WCHAR character) {
    const WCHAR wanted = CharUpperChar(character);
    std::vector<HWND> all;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        all.push_back(c);
    HWND focus = GetFocus();
    // Focus may sit deep inside a composite control; climbing to the dialog's direct child gives a
    // position in the list.
    while (focus && GetParent(focus) != dialog)
        focus = GetParent(focus);
    const size_t n = all.size();
    const size_t start = static_cast<size_t>(std::find(all.begin(), all.end(), focus) - all.begin());
    // Counting from 1 to n puts the focused control itself last, so pressing the same mnemonic
    // again moves on among controls that share it.
    for (size_t k = 1; k <= n; ++k) {
        const size_t index = (start + k) % n;
        HWND c = all[index];
        const LRESULT code = SendMessageW(c, WM_GETDLGCODE, 0, 0);
        const bool label = code & DLGC_STATIC;
        // SS_NOPREFIX is tested only on real static controls, because the same style bit means
        // something else in other classes.
        if (!Navigable(c) || (label && KindOf(c) == Kind::Static && (GetWindowLongW(c, GWL_STYLE) & SS_NOPREFIX)) ||
            MnemonicOf(WindowText(c)) != wanted)
            continue;
        if (label) {
            // Walks on from the label, wrapping round, to the first navigable control that isn't a
            // label. If there is none, the focus stays and the mnemonic still counts as found.
            for (size_t j = 1; j < n; ++j) {
                HWND next = all[(index + j) % n];
                if (Navigable(next) && !(SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
                    FocusByKey(next);
                    break;
                }
            }
        } else if (code & DLGC_BUTTON) {
            // Push buttons report one of these two codes; a button with neither is a check box,
            // radio button or the like and takes the focus before the click.
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                FocusByKey(c);
            SendMessageW(c, BM_CLICK, 0, 0);
        } else {
            FocusByKey(c);
        }
        return true;
    }
    return false;
}

// Sends the command even when no such button exists, with a null handle, so Escape reaches a
// dialog that has no cancel button. A disabled button only beeps and sends nothing.
void ClickDefault(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

} // namespace

// Replaces the robot for the whole process; an empty one removes it.
void SetDialogRobot(DialogRobot robot) {
    Robot() = std::move(robot);
}

bool HasDialogRobot() {
    return static_cast<bool>(Robot());
}

// Tells the modal loop to cancel instead of waiting for input that can't come. It holds only when
// the queue is empty and there is either a robot, which has had its turn, or no display. With a
// display and no robot it is false, and the loop waits for the user.
bool EndIdleModalDialog(int templateId) {
    MSG msg;
    // PM_NOREMOVE leaves the message in the queue for the loop's GetMessageW.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return false;
    if (!Robot()) {
        if (WindowUiService::HasDisplay())
            return false;
        std::fprintf(stderr, "scorvo: dialog %d cannot be answered without a display: cancelled\n", templateId);
        std::fflush(stderr);
    }
    return true;
}

void RunDialogRobot(HWND dialog, int templateId) {
    if (Robot() && IsWindow(dialog))
        Robot()(dialog, templateId);
}

SIZE DialogBaseUnits() {
    return FontBaseUnits(nullptr);
}

int DialogTemplateId(HWND dialog) {
    Window* w = Find(dialog);
    return w ? w->templateId : 0;
}

std::vector<HWND> DialogGroup(HWND control) {
    return Group(GetParent(control), control);
}

// Adds nothing of its own: DefDlgProcW is what calls the procedure stored in DWLP_DLGPROC.
LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcW(window, message, wParam, lParam);
}

} // namespace WindowCore

using namespace WindowCore;

// The dialog procedure goes first and its return value says whether it handled the message; the
// actual result is then read from DWLP_MSGRESULT. The defaults below run only for what it left
// alone.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
    intptr_t handled = proc ? proc(dialog, message, wParam, lParam) : 0;
    // For these two messages the procedure's return value is itself the answer: the focus choice
    // or the brush.
    if (message == WM_INITDIALOG || message == WM_CTLCOLORSTATIC)
        return handled;
    if (handled)
        return IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_MSGRESULT) : 0;
    // The procedure may have destroyed the dialog even while reporting the message as unhandled.
    if (!IsWindow(dialog))
        return 0;
    switch (message) {
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing counts as pressing Cancel, so a disabled cancel button blocks it, while a dialog
        // without one still gets the command. It is posted, so it is handled after the present
        // message.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // With lParam set, wParam is the control's handle; otherwise it is a direction, zero for
        // the next tab stop and non-zero for the previous.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsWindow(target))
            FocusByKey(target);
        return 0;
    }
    case DM_GETDEFID: {
        Window* w = Find(dialog);
        // An id set by DM_SETDEFID wins over the button styles. With neither, the result is 0,
        // whose high word lacks DC_HASDEFID.
        if (w->defaultId)
            return MAKELONG(static_cast<WORD>(w->defaultId), DC_HASDEFID);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (KindOf(c) == Kind::Button && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELONG(static_cast<WORD>(GetDlgCtrlID(c)), DC_HASDEFID);
        return 0;
    }
    case DM_SETDEFID: {
        Window* w = Find(dialog);
        w->defaultId = static_cast<int>(wParam);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (KindOf(c) != Kind::Button)
                continue;
            DWORD type = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
            // Only plain and default push buttons are restyled; a check box or radio button would
            // lose its type. All but the chosen one go back to plain, which leaves a single
            // default look for each id.
            if (type == BS_DEFPUSHBUTTON || type == BS_PUSHBUTTON)
                SendMessageW(c, BM_SETSTYLE,
                             GetDlgCtrlID(c) == static_cast<int>(wParam) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
        return TRUE;
    }
    case WM_GETDLGCODE:
        return 0;
    default:
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    DialogTemplate t;
    if (!ReadTemplate(module, templateName, t))
        return nullptr;
    return CreateFromTemplate(module, t, parent, proc, param);
}

// Returns -1 when the template can't be read, the same value as for a dialog that could not be
// created.
intptr_t DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    DialogTemplate t;
    if (!ReadTemplate(module, templateName, t))
        return -1;
    return DialogBoxIndirectParamW(module, t, parent, proc, param);
}

intptr_t DialogBoxIndirectParamW(HINSTANCE module, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc,
                                 LPARAM param) {
    DialogTemplate t = dialogTemplate;
    // The loop needs a dialog the user can see, so the flag is forced on in a copy and the
    // caller's template stays as it was.
    t.dialog.style |= WS_VISIBLE;
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    // Only an owner found enabled is disabled and later enabled again; one that was already
    // disabled, as by an outer modal dialog, stays so.
    bool reenable = owner && IsWindowEnabled(owner);
    // The window that had the focus gets it back, so that keys typed after the dialog reach it.
    HWND previousFocus = GetFocus();
    // The robot may end the dialog before the loop starts: the owner is disabled first, as for any modal dialog.
    if (reenable)
        EnableWindow(owner, FALSE);
    HWND dialog = CreateFromTemplate(module, t, parent, proc, param);
    intptr_t result = -1;
    if (dialog) {
        // The record is read after the loop, when the window may be gone, so it is held here for
        // the rest of this block.
        WindowPtr hold = Hold(dialog);
        MSG msg;
        // A robot or WM_INITDIALOG may already have ended the dialog; then the body never runs and
        // the stored result is used.
        while (IsWindow(dialog) && !hold->dialogEnded) {
            // Must come before GetMessageW, which would block on an empty queue.
            if (EndIdleModalDialog(hold->templateId)) {
                EndDialog(dialog, IDCANCEL);
                break;
            }
            if (!GetMessageW(&msg, nullptr, 0, 0)) {
                // The quit message is put back so that the outer message loop sees it too; this
                // dialog then ends as cancelled.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (CallMsgFilterW(&msg, MSGF_DIALOGBOX))
                continue;
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // A dialog destroyed without EndDialog counts as cancelled; -1 is kept for one that never
        // came into being.
        result = hold->dialogEnded ? hold->dialogResult : IDCANCEL;
    }
    // The owner is enabled before the dialog is destroyed, so that it can take the activation;
    // otherwise another window might come to the front.
    if (reenable && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    if (previousFocus && IsWindow(previousFocus) && IsWindowEnabled(previousFocus))
        SetFocus(previousFocus);
    return result;
}

// Only records the result and hides the window. The modal loop sees the flag, leaves and destroys
// it, so the procedure that called this can still use its handle. A dialog without that loop stays
// in existence, hidden.
BOOL EndDialog(HWND dialog, intptr_t result) {
    Window* w = Find(dialog);
    if (!w)
        return FALSE;
    w->dialogEnded = true;
    w->dialogResult = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// TRUE means that the message was consumed or already dispatched here, so the caller must not
// dispatch it again. FALSE is for messages of windows outside the dialog.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR;
    if (key || msg->message == WM_SYSCHAR) {
        // The control that receives the key is asked what it wants; its answer decides between
        // navigation and plain dispatch.
        LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        int vk = static_cast<int>(msg->wParam);
        // Alt with a character, or a character the focused control does not take, is a mnemonic.
        bool mnemonic = msg->message == WM_SYSCHAR ||
                        (msg->message == WM_CHAR && vk > ' ' && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)));
        if (mnemonic && RunMnemonic(dialog, static_cast<WCHAR>(vk)))
            return TRUE;
        if (key && !(code & DLGC_WANTALLKEYS)) {
            if (msg->message == WM_CHAR) {
                // These characters belong to keys that the dialog acts on as WM_KEYDOWN, so they
                // are dropped before the control sees them.
                if (vk == '\t' || vk == '\r' || vk == 0x1B)
                    return TRUE;
            } else if (vk == VK_TAB && !(code & DLGC_WANTTAB)) {
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
                    FocusByKey(next);
                return TRUE;
            } else if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) && !(code & DLGC_WANTARROWS)) {
                HWND next = GetNextDlgGroupItem(dialog, GetFocus(), vk == VK_LEFT || vk == VK_UP);
                if (next) {
                    FocusByKey(next);
                    LRESULT nextCode = SendMessageW(next, WM_GETDLGCODE, 0, 0);
                    // An arrow key also checks the radio button it lands on, but only an automatic
                    // one; others just get the focus.
                    if ((nextCode & DLGC_RADIOBUTTON) &&
                        (GetWindowLongW(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                        SendMessageW(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            } else if (vk == VK_RETURN) {
                HWND focus = GetFocus();
                LRESULT focusCode = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
                int id = IDOK;
                // A focused push button wins over the default button, then comes the dialog's
                // default id, then IDOK.
                if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                    id = GetDlgCtrlID(focus);
                else if (LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0); HIWORD(def) == DC_HASDEFID)
                    id = LOWORD(def);
                ClickDefault(dialog, id);
                return TRUE;
            } else if (vk == VK_ESCAPE) {
                ClickDefault(dialog, IDCANCEL);
                return TRUE;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

// Converts with the units the dialog was created with, so results line up with its controls. An
// unknown window, or one whose units were never set, uses the general base units. The rectangle is
// changed in place.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect)
        return FALSE;
    const Window* w = Find(dialog);
    const SIZE units = w && w->baseUnits.cx ? w->baseUnits : DialogBaseUnits();
    rect->left = Dlu(rect->left, units.cx, 4);
    rect->right = Dlu(rect->right, units.cx, 4);
    rect->top = Dlu(rect->top, units.cy, 8);
    rect->bottom = Dlu(rect->bottom, units.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    const SIZE units = DialogBaseUnits();
    // Width goes into the low word and height into the high word.
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}

// Searches direct children only. Where several share an id, the first in the child list is
// returned.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = Find(dialog);
    if (!w)
        return nullptr;
    for (HWND child : w->children)
        if (Window* c = Find(child); c && static_cast<int>(c->id) == id)
            return child;
    return nullptr;
}

// For a window that isn't a child the result is 0, so a top-level window never reports an id.
int GetDlgCtrlID(HWND window) {
    Window* w = Find(window);
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    return SetWindowTextW(GetDlgItem(dialog, id), text);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing item still leaves an empty, terminated string, which GetDlgItemInt relies on
        // when it reads its buffer.
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, buffer, size));
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

// Zero is returned both for the text "0" and for any failure; only the translated flag tells them
// apart. It is cleared first and set once all checks have passed.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated)
        *translated = FALSE;
    char buffer[64];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    std::string_view text(buffer);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // The minus is taken off here and the digits are parsed as a magnitude. For an unsigned read
    // it stays in the text and makes the parse fail.
    bool negative = isSigned && !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty())
        return 0;
    uint64_t value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must reach the end of the text: "12x" stops at 'x' and is refused.
    if (ec != std::errc() || p != text.data() + text.size())
        return 0;
    // The negative side reaches one further, as 0x80000000 is the magnitude of the smallest 32-bit
    // integer. The 64-bit value lets larger input be seen and refused instead of wrapping.
    if (isSigned ? value > (negative ? 0x80000000ull : 0x7FFFFFFFull) : value > 0xFFFFFFFFull)
        return 0;
    if (translated)
        *translated = TRUE;
    // "-5" has the magnitude 5 and comes back as 0xFFFFFFFB, which the caller casts to int.
    return negative ? static_cast<UINT>(-static_cast<int64_t>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

// Touches every child whose id lies from first to last, both included, whatever its group. If the
// id to check is outside that range, the whole range ends up unchecked.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!IsWindow(dialog))
        return FALSE;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        if (id >= first && id <= last)
            SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

// Without a tab stop the given control comes back, which may be null. A control that is null or no
// direct child gives the first stop, or the last when going backwards.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && Navigable(c))
            stops.push_back(c);
    if (stops.empty())
        return control;
    std::vector<HWND> all;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        all.push_back(c);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return previous ? stops.back() : stops.front();
    size_t index = static_cast<size_t>(at - all.begin());
    size_t n = all.size();
    for (size_t k = 1; k <= n; ++k) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with n =
        // 4, index 0 and k = 1, going back gives 3. At k = n the control itself is tried.
        HWND c = all[previous ? (index + n - k) % n : (index + k) % n];
        if ((GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && Navigable(c))
            return c;
    }
    return control;
}

// Moves within the control's WS_GROUP range and wraps at its ends, so arrow keys never leave the
// group. Tab stops play no part here, only visibility and the disabled style. Null means that the
// control is not a direct child of the dialog.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> group = Group(dialog, control);
    if (group.empty())
        return nullptr;
    auto at = std::find(group.begin(), group.end(), control);
    size_t index = static_cast<size_t>(at - group.begin());
    size_t n = group.size();
    for (size_t k = 1; k <= n; ++k) {
        HWND c = group[previous ? (index + n - k) % n : (index + k) % n];
        if (Navigable(c))
            return c;
    }
    return control;
}
