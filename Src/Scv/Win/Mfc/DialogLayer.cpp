/*
 * Runs the program's dialogs through one shared dialog procedure that passes the messages on to a
 * callback for each dialog. RunModalDialog and CreateModelessDialog push a DialogRecord before
 * they create the window; SharedDialogProc binds it to the window on the first message, adds
 * anchoring, centring, help and chained OK and Cancel around the callback, and unlinks it on
 * WM_DESTROY. The same record stack serves the message pumps and the F1 hook. The rest of the
 * program is reached through the UI service and the optional functions in DialogLayerServices. The
 * file also has the display windows that replace a placeholder control and dialogs that expand and
 * shrink.
 */
#include "Scv/Win/Mfc/DialogLayer.h"

#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UiService.h"

#include <algorithm>
#include <cstdlib>

// Counts the modal states now open; RunModalDialog and the EnterModalState and LeaveModalState
// pair change it. The message filter hook offers keys to a dialog's accelerator table only while
// it is above 0.
int16_t ModalDepth = 0;
// When not 0, these two take the place of the dialog's own id as the F1 help topic, the page id
// before the override.
uint32_t LastActivePageId = 0;
int HelpOverrideId = 0;
// While set, F1 in a dialog is swallowed without opening help.
bool ToolbarCustomizing = false;
bool HelpFromDialog = false;

namespace {

// The newest record is the head. Modeless records are allocated and belong to this list; a modal
// record is a local variable of RunModalDialog and must never be deleted here.
DialogRecord* dialogStack = nullptr;
HHOOK messageHook = nullptr;

constexpr WCHAR kCouldNotCreate[] = u"could not create dialog box";

// Carries the two values from ReplaceDlgItemWithDispWindow to the new window's WM_CREATE.
struct DispCreateData {
    DialogCallback callback;
    void* userData;
};

void ResetLayer() {
    while (dialogStack) {
        DialogRecord* r = dialogStack;
        // The link is read before the record may be deleted.
        dialogStack = r->next;
        if (r->modeless)
            delete r;
    }
    ModalDepth = 0;
    LastActivePageId = 0;
    HelpOverrideId = 0;
    ToolbarCustomizing = false;
    HelpFromDialog = false;
    messageHook = nullptr;
    GetDialogLayerServices() = DialogLayerServices();
}

const GlobalReset kDialogLayerReset(ResetLayer);

void Push(DialogRecord* record) {
    record->next = dialogStack;
    dialogStack = record;
}

void Unlink(DialogRecord* record) {
    // Walking the links instead of the records lets the head be removed in the same way as the
    // others.
    for (DialogRecord** p = &dialogStack; *p; p = &(*p)->next)
        if (*p == record) {
            *p = record->next;
            break;
        }
    // A modeless record is gone after this call, together with its items; callers must not touch
    // it again.
    if (record->modeless)
        delete record;
}

// With a null window this finds a record that is not bound yet, which is why FindDialogUserData
// and SetDlgItemAnchor test the window as well.
DialogRecord* FindRecord(HWND window) {
    for (DialogRecord* r = dialogStack; r; r = r->next)
        if (r->window == window)
            return r;
    return nullptr;
}

// The record of a message's window; a dialog's first message binds the unbound record nearest the bottom.
DialogRecord* Bind(HWND window) {
    if (DialogRecord* r = FindRecord(window))
        return r;
    // Later matches overwrite earlier ones and the head is the newest, so the oldest unbound
    // record is taken. Null means that the window belongs to no record, and SharedDialogProc then
    // answers 0.
    DialogRecord* unbound = nullptr;
    for (DialogRecord* r = dialogStack; r; r = r->next)
        if (!r->window)
            unbound = r;
    if (unbound)
        unbound->window = window;
    return unbound;
}

int Call(DialogRecord* r, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return r->callback(window, message, wParam, lParam, r->userData);
}

bool IsUncentred(int templateId) {
    return std::find(std::begin(kUncentredTemplates), std::end(kUncentredTemplates), templateId) !=
           std::end(kUncentredTemplates);
}

// The owner windows are disabled while the message box is open, and just those that this call
// disabled are enabled again.
void ShowCouldNotCreate(HWND owner, const std::u16string& text) {
    std::u16string caption = LoadWideString(ProgramString::ProgramName);
    unsigned disabled = DisableOwnerWindows(owner, kOwnerWindows);
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONEXCLAMATION);
    RestoreOwnerWindows(disabled);
}

// A window with both WS_CHILD and WS_POPUP does not count as a child, so the climb in the hook
// stops at it.
bool IsChildStyle(HWND window) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    return (style & WS_CHILD) && !(style & WS_POPUP);
}

} // namespace

void CentreOverAncestor(HWND dialog) {
    RECT a, d;
    GetWindowRect(GetTopLevelAncestor(dialog), &a);
    GetWindowRect(dialog, &d);
    int width = d.right - d.left, height = d.bottom - d.top;
    int x = (a.left + a.right - width) / 2;
    int y = (a.top + a.bottom - height) / 2;
    // Keeps the title bar from ending up above the top of the primary screen.
    y = std::max(y, 0);
    // Rounds x to the nearest multiple of 8 and stops at 0 on the left. Over an ancestor from 100
    // to 900, a dialog 301 wide gets 349, then 353 / 8 = 44, and so 352.
    x = x + 4 < 0 ? 0 : ((x + 4) / 8) * 8;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

std::u16string LoadWideString(UINT id) {
    return LoadStringResourceText(id);
}

DialogLayerServices& GetDialogLayerServices() {
    // Created on first use, so it is ready even for callers that run during static initialisation.
    // The functions in it may be unset and are tested before each call.
    static DialogLayerServices services;
    return services;
}

// The first call for a control measures its distances to the window's outer edges; later calls
// only add anchor bits. The first call must therefore come while the layout is still the original
// one. In a window from 100 to 500, a control from 120 to 200 gets left 20 and right 300.
void AddAnchor(DlgItemMap& map, int controlId, uint16_t flags, HWND window) {
    auto it = map.find(controlId);
    if (it != map.end()) {
        it->second.anchors |= flags & 15;
        return;
    }
    DlgItem item;
    item.id = controlId;
    item.anchors = flags & 15;
    HWND control = GetDlgItem(window, controlId);
    if (control) {
        RECT c, w;
        GetWindowRect(control, &c);
        GetWindowRect(window, &w);
        item.left = static_cast<int16_t>(std::abs(c.left - w.left));
        item.top = static_cast<int16_t>(std::abs(c.top - w.top));
        item.right = static_cast<int16_t>(std::abs(w.right - c.right));
        item.bottom = static_cast<int16_t>(std::abs(w.bottom - c.bottom));
    } else {
        item.left = item.top = item.right = item.bottom = kNoDistance;
    }
    map.emplace(controlId, item);
}

// Moves and stretches the controls after a resize. An anchor on one side moves the control with
// that edge and keeps its size; anchors on both opposite sides stretch it; controls without
// anchors are left alone.
void ApplyAnchors(DlgItemMap& map, HWND window) {
    RECT dirty{0, 0, 0, 0};
    bool any = false;
    RECT f;
    GetWindowRect(window, &f);
    for (auto& [id, item] : map) {
        if (id <= 0 || item.anchors == 0)
            continue;
        HWND control = GetDlgItem(window, id);
        if (!control)
            continue;
        RECT r;
        GetWindowRect(control, &r);
        RECT n = r;
        if (item.anchors & kAnchorLeft) {
            n.left = f.left + item.left;
            if (!(item.anchors & kAnchorRight))
                n.right = r.right + (n.left - r.left);
        }
        if (item.anchors & kAnchorTop) {
            n.top = f.top + item.top;
            if (!(item.anchors & kAnchorBottom))
                n.bottom = r.bottom + (n.top - r.top);
        }
        // With the control from 120 to 200 and a right distance of 300, a window now reaching to
        // 600 gives a right edge of 300. Anchored right only, the left edge becomes 300 - 80 =
        // 220; anchored on both sides, it stays at 120.
        if (item.anchors & kAnchorRight) {
            n.right = f.right - item.right;
            if (!(item.anchors & kAnchorLeft))
                n.left = n.right - (r.right - r.left);
        }
        if (item.anchors & kAnchorBottom) {
            n.bottom = f.bottom - item.bottom;
            if (!(item.anchors & kAnchorTop))
                n.top = n.bottom - (r.bottom - r.top);
        }
        // An unmoved control is skipped and adds nothing to the area to repaint.
        if (n.left == r.left && n.top == r.top && n.right == r.right && n.bottom == r.bottom)
            continue;
        // The old and the new place together, with 4 pixels around them, so that what the control
        // uncovers is repainted as well.
        RECT u{std::min(r.left, n.left) - 4, std::min(r.top, n.top) - 4, std::max(r.right, n.right) + 4,
               std::max(r.bottom, n.bottom) + 4};
        dirty = any ? RECT{std::min(dirty.left, u.left), std::min(dirty.top, u.top), std::max(dirty.right, u.right),
                           std::max(dirty.bottom, u.bottom)}
                    : u;
        any = true;
        POINT topLeft{n.left, n.top};
        // SetWindowPos places a child in its parent's client coordinates, while all the arithmetic
        // above is in screen coordinates.
        ScreenToClient(window, &topLeft);
        SetWindowPos(control, nullptr, topLeft.x, topLeft.y, n.right - n.left, n.bottom - n.top,
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    if (any) {
        POINT a{dirty.left, dirty.top}, b{dirty.right, dirty.bottom};
        ScreenToClient(window, &a);
        ScreenToClient(window, &b);
        RECT client{a.x, a.y, b.x, b.y};
        // The moves were made without redrawing, so this one invalidation of the joined area
        // brings the dialog up to date, without erasing the background.
        InvalidateRect(window, &client, FALSE);
    }
}

intptr_t SharedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogRecord* r = Bind(dialog);
    if (!r)
        return 0;
    switch (message) {
    case WM_DESTROY: {
        // The callback comes first, because Unlink deletes a modeless record and with it the user
        // data pointer the callback needs.
        int result = Call(r, dialog, message, wParam, lParam);
        Unlink(r);
        return result;
    }
    case WM_SIZE: {
        int result = Call(r, dialog, message, wParam, lParam);
        // The callback may have destroyed the dialog and thereby the record, so it is looked up
        // again before use.
        if ((r = FindRecord(dialog)) != nullptr && r->items)
            ApplyAnchors(*r->items, dialog);
        return result;
    }
    case WM_INITDIALOG: {
        if (!r->items)
            r->items = std::make_unique<DlgItemMap>();
        // Measures every child with a positive id before the callback runs. Anchors that the
        // callback sets then refer to the template's layout, even if it has moved or resized
        // something by then.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (int id = GetDlgCtrlID(c); id > 0)
                AddAnchor(*r->items, id, 0, dialog);
        // Copied because the record may be gone after the callback.
        int templateId = r->templateId;
        int result = Call(r, dialog, message, wParam, lParam);
        if (!IsWindow(dialog))
            return result;
        if (!IsUncentred(templateId))
            CentreOverAncestor(dialog);
        // Keeps the template id with the window as its help topic; the help command below and the
        // F1 hook read it from there.
        SetWindowLongPtrW(dialog, DWLP_USER, templateId);
        return result;
    }
    case WM_COMMAND: {
        WORD id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        // Parent and help topic are fetched before the callback, which may end the dialog.
        HWND parent = GetParent(dialog);
        LONG_PTR help = GetWindowLongPtrW(dialog, DWLP_USER);
        // The chain commands reach the callback as plain OK and Cancel, so it needs no case of its
        // own for them.
        WORD passed = id == kChainOKCommand ? IDOK : id == kChainCancelCommand ? IDCANCEL : id;
        int result = Call(r, dialog, message, MAKEWPARAM(passed, code), lParam);
        bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
        // OK or Cancel with Ctrl held goes on to the parent as a chain command. If the parent is a
        // dialog of this layer too, its callback gets OK or Cancel in turn and the command travels
        // further up, so a nest of dialogs can be closed by one click. It is posted, so this
        // dialog finishes its own handling first.
        if ((id == IDOK && ctrl) || id == kChainOKCommand)
            PostMessageW(parent, WM_COMMAND, MAKEWPARAM(kChainOKCommand, code), 0);
        else if ((id == IDCANCEL && ctrl) || id == kChainCancelCommand)
            PostMessageW(parent, WM_COMMAND, MAKEWPARAM(kChainCancelCommand, code), 0);
        else if (id == kHelpCommand && GetDialogLayerServices().openHelpTopic)
            GetDialogLayerServices().openHelpTopic(static_cast<int>(help));
        return result;
    }
    case WM_MOUSEWHEEL: {
        int result = Call(r, dialog, message, wParam, lParam);
        // A wheel message that the callback did not handle is offered again as a scroll by one
        // line, whatever the size of the delta: 120 and 240 both give a single SB_LINEUP.
        if (result == 0 && (r = FindRecord(dialog)) != nullptr)
            result = Call(r, dialog, WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(wParam) <= 0 ? SB_LINEDOWN : SB_LINEUP,
                          reinterpret_cast<LPARAM>(dialog));
        return result;
    }
    default:
        return Call(r, dialog, message, wParam, lParam);
    }
}

// Returns the value given to EndDialog, or 0 when the dialog could not be created. It does not
// return before the dialog has closed.
int RunModalDialog(WORD templateId, DialogCallback callback, HWND parent, void* userData, HINSTANCE module) {
    DialogRecord record;
    record.items = std::make_unique<DlgItemMap>();
    if (!parent)
        parent = GetUiService().MainWindow();
    record.callback = callback ? callback : DefaultDialogCallback;
    record.userData = userData;
    record.templateId = static_cast<int16_t>(templateId);
    // Has to precede DialogBoxParamW, which sends the first messages before it returns; without a
    // record on the stack they would go unanswered.
    Push(&record);
    DialogLayerServices& services = GetDialogLayerServices();
    // Remembers whether the service hid the caret, so that it is shown again only in that case.
    bool caretHidden = services.simpleEntryCaret && services.simpleEntryCaret(false);
    unsigned disabled = DisableOwnerWindows(parent, kOwnerWindows);
    ++ModalDepth;
    intptr_t result = DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), IsWindow(parent) ? parent : nullptr,
                                      SharedDialogProc, reinterpret_cast<LPARAM>(userData));
    // DialogBoxParamW gives -1 on failure, so a callback should not end its dialog with -1: it
    // would be taken for one.
    if (result == -1) {
        // The modal state is undone before the message box, which disables the owner windows for
        // itself. Clearing disabled keeps the common end from enabling them twice, and the depth
        // is raised again because that end lowers it.
        --ModalDepth;
        RestoreOwnerWindows(disabled);
        ShowCouldNotCreate(parent, kCouldNotCreate);
        disabled = 0;
        ++ModalDepth;
        result = 0;
    }
    // A dialog that was never made (or whose record outlived it) leaves the stack now.
    for (DialogRecord* r = dialogStack; r; r = r->next)
        if (r == &record) {
            // Normally WM_DESTROY has already done this. The record must not stay linked, since it
            // ceases to exist when this function returns.
            Unlink(&record);
            break;
        }
    --ModalDepth;
    RestoreOwnerWindows(disabled);
    if (caretHidden && services.simpleEntryCaret)
        services.simpleEntryCaret(true);
    // Sets the main window's message line back to its idle prompt.
    if (HWND main = GetUiService().MainWindow(); main && IsWindow(main))
        SendMessageW(main, WM_SETMESSAGESTRING, kIdlePromptId, 0);
    return static_cast<int>(result);
}

bool RunModalDialogBool(WORD templateId, DialogCallback callback, HWND parent, void* userData, HINSTANCE module) {
    return RunModalDialog(templateId, callback, parent, userData, module) != 0;
}

// Returns at once with the window, or null after reporting the failure. The record is released
// when the dialog gets WM_DESTROY.
HWND CreateModelessDialog(HWND parent, WORD templateId, DialogCallback callback, void* userData, HINSTANCE module) {
    auto* record = new DialogRecord;
    record->items = std::make_unique<DlgItemMap>();
    record->modeless = 1;
    record->callback = callback ? callback : DefaultDialogCallback;
    record->userData = userData;
    record->templateId = static_cast<int16_t>(templateId);
    Push(record);
    if (!parent)
        parent = GetUiService().MainWindow();
    HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(templateId), IsWindow(parent) ? parent : nullptr,
                                     SharedDialogProc, reinterpret_cast<LPARAM>(userData));
    if (!dialog) {
        // A creation that failed late may already have sent WM_DESTROY and deleted the record. The
        // pointer is therefore only compared with those in the list and used when it is still
        // there.
        for (DialogRecord* r = dialogStack; r; r = r->next)
            if (r == record) {
                Unlink(record);
                break;
            }
        ShowCouldNotCreate(parent, kCouldNotCreate);
        return nullptr;
    }
    return dialog;
}

void EndDialogBool(HWND dialog, int value) {
    // Only the low byte counts: 1 stays 1, but 256 becomes 0.
    EndDialog(dialog, value & 0xFF);
}

void EndDialogWithResult(HWND dialog, int value) {
    EndDialog(dialog, value);
}

void CloseModelessWindow(HWND window) {
    if (!window)
        return;
    // The focus goes to the parent before the window that may hold it disappears.
    SetFocus(GetParent(window));
    DestroyWindow(window);
}

// Used when a dialog has no callback: every command but help ends it with the command's id as the
// result, so OK gives IDOK.
int DefaultDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message == WM_COMMAND) {
        if (LOWORD(wParam) != kHelpCommand)
            EndDialog(dialog, LOWORD(wParam));
        return 1;
    }
    return 0;
}

// Only notes the id of the latest command and leaves the dialog open; the caller looks at the
// value and closes it. userData is null or an int that must outlive the dialog.
int CommandCatcherCallback(HWND, UINT message, WPARAM wParam, LPARAM, void* userData) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message == WM_COMMAND) {
        if (userData)
            *static_cast<int*>(userData) = LOWORD(wParam);
        return 1;
    }
    return 0;
}

// Null stands both for an unknown window and for a dialog that was given no user data.
void* FindDialogUserData(HWND window) {
    DialogRecord* r = FindRecord(window);
    return r && window ? r->userData : nullptr;
}

// IsDialogMessageW has already processed the message when it returns true, so the caller must not
// dispatch it again.
bool IsModelessDialogMessage(MSG* msg) {
    for (DialogRecord* r = dialogStack; r; r = r->next)
        if (r->window && r->modeless && IsDialogMessageW(r->window, msg))
            return true;
    return false;
}

bool OfferMessageToCurrentTool(MSG* msg) {
    DialogLayerServices& services = GetDialogLayerServices();
    if (services.toolPreTranslate && services.toolPreTranslate(msg))
        return true;
    // Passes on where the mouse is now, in the view's client coordinates, not where it was when
    // the message was queued. The message itself is not used up by this and goes on to normal
    // handling.
    if (services.activeScoreView && services.playbackHoverCheck)
        if (HWND view = services.activeScoreView()) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(view, &p);
            services.playbackHoverCheck(p);
        }
    return false;
}

// Empties the queue without waiting and always returns 0. Each message is offered to the current
// tool, then to the modeless dialogs, then to the MDI accelerators, and is dispatched only when
// none of them took it.
int PumpPendingMessages() {
    MSG msg;
    DialogLayerServices& services = GetDialogLayerServices();
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (OfferMessageToCurrentTool(&msg))
            continue;
        bool taken = false;
        for (DialogRecord* r = dialogStack; r && !taken; r = r->next) {
            if (r->window && r->modeless && IsDialogMessageW(r->window, &msg))
                taken = true;
            if (r->next == r)
                break; // a record that links to itself ends the walk
        }
        if (taken)
            continue;
        if (services.translateMdiSysAccel && services.translateMdiSysAccel(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// Tells whether a left click is waiting for the document frame; otherwise it works off the queued
// messages and returns false. It does not wait, so to go on looking it has to be called again.
bool PumpUntilLeftClick() {
    DialogLayerServices& services = GetDialogLayerServices();
    MSG msg;
    if (HWND frame = services.activeDocumentFrame ? services.activeDocumentFrame() : nullptr)
        if (PeekMessageW(&msg, frame, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE))
            return true;
    HWND main = GetUiService().MainWindow();
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Messages to the main window itself skip the tool, dialog and accelerator steps.
        if (main && msg.hwnd == main) {
            DispatchMessageW(&msg);
            continue;
        }
        if (OfferMessageToCurrentTool(&msg) || IsModelessDialogMessage(&msg))
            continue;
        if (services.translateMdiSysAccel && services.translateMdiSysAccel(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return false;
}

void SetDlgItemAnchor(HWND dialog, int controlId, uint16_t bits) {
    DialogRecord* r = FindRecord(dialog);
    if (!r || !dialog)
        return;
    if (!r->items)
        r->items = std::make_unique<DlgItemMap>();
    // A control that was present at WM_INITDIALOG is already measured, so this only adds its bits.
    // One created later is measured here, at the dialog's present size.
    AddAnchor(*r->items, controlId, bits & 15, dialog);
}

// The limit applies to what the user types; text set by the program is not cut. Controls that are
// neither edit nor combo box are left alone.
void LimitDlgItemText(HWND dialog, int controlId, int maxCharacters) {
    HWND item = GetDlgItem(dialog, controlId);
    WCHAR name[16];
    if (!item || !GetClassNameW(item, name, 16))
        return;
    if (EqualsNoCaseAscii(name, u"edit"))
        SendMessageW(item, EM_LIMITTEXT, static_cast<WPARAM>(maxCharacters), 0);
    else if (EqualsNoCaseAscii(name, u"combobox"))
        SendMessageW(item, CB_LIMITTEXT, static_cast<WPARAM>(maxCharacters), 0);
}

// Puts a display window with the same id in the place of a control, usually reached later through
// GetDlgItem. Without the placeholder it is 1 by 1 pixel in the top left corner. Returns null when
// creation fails.
HWND ReplaceDlgItemWithDispWindow(HWND* dialog, int controlId, DialogCallback callback, void* userData) {
    if (!dialog)
        return nullptr;
    RECT rect{0, 0, 1, 1};
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (HWND placeholder = GetDlgItem(*dialog, controlId)) {
        GetWindowRect(placeholder, &rect);
        POINT a{rect.left, rect.top}, b{rect.right, rect.bottom};
        ScreenToClient(*dialog, &a);
        ScreenToClient(*dialog, &b);
        rect = RECT{a.x, a.y, b.x, b.y};
        DWORD old = static_cast<DWORD>(GetWindowLongW(placeholder, GWL_STYLE));
        DestroyWindow(placeholder);
        DWORD low = old & 0xF;
        // The low four bits are the static control's type. SS_BLACKFRAME (7) and types with bit 8
        // set, such as SS_GRAYFRAME (8), give a border; a plain SS_LEFT (0) does not.
        if (low == SS_BLACKFRAME || (low & 8))
            style |= WS_BORDER;
    }
    // May be a local variable because WM_CREATE is handled before CreateWindowExW returns.
    DispCreateData data{callback, userData};
    std::u16string className = LoadWideString(ProgramString::DisplayWindowClass);
    // The class is registered on first use: no display window is made before a dialog asks for one.
    WNDCLASSW existing{};
    if (!GetClassInfoW(GetModuleHandleW(nullptr), className.c_str(), &existing))
        RegisterDispWindowClass(GetModuleHandleW(nullptr));
    return CreateWindowExW(0, className.c_str(), u"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, *dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(controlId)),
                           GetModuleHandleW(nullptr), &data);
}

void* GetDispWindowUserData(HWND window) {
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, kDispUserDataWord));
}

void SetDispWindowUserData(HWND window, void* userData) {
    SetWindowLongPtrW(window, kDispUserDataWord, reinterpret_cast<LONG_PTR>(userData));
}

// With a callback set, its result is the final answer and DefWindowProcW is not called; the
// callback has to deal with every message it gets, painting included.
LRESULT DispWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE && lParam) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Both values are stored before the callback is fetched below, so the callback gets
        // WM_CREATE too. Messages that come earlier find no callback and take the default path.
        if (auto* data = static_cast<DispCreateData*>(cs->lpCreateParams)) {
            SetWindowLongPtrW(window, kDispCallbackWord, reinterpret_cast<LONG_PTR>(data->callback));
            SetWindowLongPtrW(window, kDispUserDataWord, reinterpret_cast<LONG_PTR>(data->userData));
        }
    }
    auto callback = reinterpret_cast<DialogCallback>(GetWindowLongPtrW(window, kDispCallbackWord));
    if (!callback) {
        if (message == WM_SETCURSOR) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    int result = callback(window, message, wParam, lParam, GetDispWindowUserData(window));
    if (message == WM_SETCURSOR && result == 0)
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return result;
}

bool RegisterDispWindowClass(HINSTANCE instance) {
    std::u16string name = LoadWideString(ProgramString::DisplayWindowClass);
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DispWindowProc;
    // Room in each window for the callback and the user data. The system fills it with zeros, so a
    // new window starts without a callback.
    wc.cbWndExtra = 16;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name.c_str();
    return RegisterClassW(&wc) != 0;
}

void UnregisterDispWindowClass(HINSTANCE instance) {
    UnregisterClassW(LoadWideString(ProgramString::DisplayWindowClass).c_str(), instance);
}

// Returns those windows of the set that were disabled here, to be handed to RestoreOwnerWindows.
// If the service changed 3 and the set is 1, then 2 is enabled again at once and 1 is returned.
unsigned DisableOwnerWindows(HWND spare, unsigned set) {
    // The service disables the two owner windows but the one to spare and says which ones changed.
    unsigned changed = GetUiService().DisableMainWindows(spare);
    unsigned unwanted = changed & ~set;
    if (unwanted)
        GetUiService().EnableMainWindows(unwanted);
    return changed & set;
}

void RestoreOwnerWindows(unsigned set) {
    if (set)
        GetUiService().EnableMainWindows(set);
}

// For an owned popup GetParent gives the owner, so the climb passes through owned dialogs up to
// the main window. A window without a parent is returned itself.
HWND GetTopLevelAncestor(HWND window) {
    HWND last = window;
    for (HWND w = GetParent(window); w; w = GetParent(w))
        last = w;
    return last;
}

// Covers the calling thread only; a second call while the hook is installed does nothing.
void InstallMessageFilterHook() {
    if (!messageHook)
        messageHook =
            SetWindowsHookExW(WH_MSGFILTER, MessageFilterHookProc, GetModuleHandleW(nullptr), GetCurrentThreadId());
}

void RemoveMessageFilterHook() {
    if (messageHook)
        UnhookWindowsHookEx(messageHook);
    messageHook = nullptr;
}

// Every call needs its LeaveModalState, or the hook goes on treating keys as if a modal dialog
// were open.
void EnterModalState() {
    ++ModalDepth;
}

void LeaveModalState() {
    --ModalDepth;
}

// Sees the messages of dialog boxes and menus before they are handled; a result other than 0 means
// the message is used up. Only key presses matter here: F1 asks for help, other keys may be a
// modal dialog's accelerators.
LRESULT MessageFilterHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code < 0)
        return CallNextHookEx(messageHook, code, wParam, lParam);
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (!msg || (code != MSGF_DIALOGBOX && code != MSGF_MENU) || msg->message != WM_KEYDOWN)
        return 0;
    HWND main = GetUiService().MainWindow();
    if (msg->wParam == static_cast<WPARAM>(VK_F1)) {
        if (code == MSGF_MENU) {
            PostMessageW(main, kHelpRequestMessage, 2, 0);
            return 1;
        }
        HWND ancestor = msg->hwnd;
        // Climbs from the focused control to the dialog itself, which holds the help topic in
        // DWLP_USER.
        while (ancestor && IsChildStyle(ancestor))
            ancestor = GetParent(ancestor);
        LPARAM help = LastActivePageId ? static_cast<LPARAM>(LastActivePageId)
                      : HelpOverrideId ? HelpOverrideId
                      : ancestor       ? GetWindowLongPtrW(ancestor, DWLP_USER)
                                       : 0;
        // Without a topic F1 is still used up.
        if (help == 0 || ToolbarCustomizing)
            return 1;
        bool unbound = false;
        for (DialogRecord* r = dialogStack; r; r = r->next)
            unbound = unbound || (r->modeless && !r->window);
        WPARAM where = (!ancestor && ModalDepth == 0 && !unbound) ? 4096 : 0;
        HelpFromDialog = true;
        PostMessageW(main, kHelpRequestMessage, where, help);
        return 1;
    }
    if (code != MSGF_DIALOGBOX || ModalDepth == 0)
        return 0;
    // Other keys of a modal dialog go through the accelerator table that the dialog gives for message 32000.
    HWND target = msg->hwnd && IsChildStyle(msg->hwnd) ? GetParent(msg->hwnd) : msg->hwnd;
    // The same message number has two uses: posted to the main window it asks for help, sent to a
    // dialog it asks for its accelerator table. A null answer leaves the key to the dialog.
    auto table = reinterpret_cast<HACCEL>(SendMessageW(target, kHelpRequestMessage, 0, 0));
    return table ? TranslateAcceleratorW(target, table, msg) : 0;
}

// Sizes the dialog so that its client area ends at the top left corner of a marker control, then
// enables or disables the children by whether they lie inside it.
void SetDialogExpanded(HWND dialog, bool expanded, bool moveFocus) {
    using namespace ExpandedDialog;
    RECT corner{};
    GetWindowRect(GetDlgItem(dialog, expanded ? kLargeMarker : kSmallMarker), &corner);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&corner), 2);
    RECT window{}, client{};
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    const bool grows = corner.left > client.right || corner.top > client.bottom;
    // The difference between window and client size is the frame. With a window 420 wide, a client
    // area of 400 and the marker at 600, the new width is 600 + 420 - 400 = 620.
    SetWindowPos(dialog, nullptr, 0, 0, corner.left + (window.right - window.left) - client.right,
                 corner.top + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT item{};
        GetWindowRect(child, &item);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&item), 2);
        const bool inside = item.right <= corner.left && item.bottom <= corner.top;
        // A child beyond the edge cannot be seen but could still be reached with Tab, so it is
        // disabled. The focus is moved on first, with a sent message, so that it has left before
        // the child is disabled.
        if (!inside) {
            if (moveFocus && GetFocus() == child)
                SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
            EnableWindow(child, FALSE);
        } else if (grows && IsWindowVisible(child)) {
            EnableWindow(child, TRUE);
        }
    }
}

bool ToggleDialogExpansion(HWND dialog, int command, bool moveFocus) {
    using namespace ExpandedDialog;
    const bool large = command == kExpandButton;
    HWND pressed = GetDlgItem(dialog, large ? kExpandButton : kShrinkButton);
    HWND other = GetDlgItem(dialog, large ? kShrinkButton : kExpandButton);
    // Read before the button is hidden, while the focus is still where the user left it.
    const bool pressedHadFocus = pressed && GetFocus() == pressed;
    ShowWindow(pressed, SW_HIDE);
    // Comes before the resizing because SetDialogExpanded enables only visible children.
    ShowWindow(other, SW_SHOW);
    SetDialogExpanded(dialog, large, moveFocus);
    // The pressed button cannot be reached while hidden; the one shown in its place can.
    EnableWindow(pressed, FALSE);
    EnableWindow(other, TRUE);
    // The button that took the place of the pressed one takes its focus.
    if (moveFocus && pressedHadFocus && other)
        SetFocus(other);
    return large;
}
