/*
 * Gives a plug-in two kinds of editor: a modal dialog with a parameter list, slider and presets
 * over Lv2InstrumentHost, and a window in which the plug-in draws its own editor through Dispatch
 * calls. The dialog writes each change straight to the host and reads the value back for display.
 * The window side runs from ShowEditorWindow through OpenEditorWindow to SetEditorTitle, which has
 * the plug-in open its editor in the new window. EditorWindowProc receives bare window handles, so
 * a shared registry maps them back to their editor objects. An editor has to leave that registry
 * before its window or object goes.
 */
#include "Scv/VirtualInstrumentHost/VirtualInstrumentEditWindow.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The template and control ids have to match the dialog resource that RunPluginEditor opens
// through ResourceLibraryHandle.
constexpr int kEditorTemplate = 60022;
constexpr int kEditorParameters = 100;
constexpr int kEditorSlider = 101;
constexpr int kEditorValueText = 102;
constexpr int kEditorPresets = 103;

// Lives on RunPluginEditor's stack for as long as the modal dialog runs. A list row is an index
// into controls, while the host is addressed by the port's own index, so the two must not be
// mixed. The host is borrowed, not owned.
struct EditorState {
    Lv2InstrumentHost* host = nullptr;
    int16_t slot = 0;
    int kind = 0;
    std::vector<Lv2::ControlPort> controls;
};

// Four significant digits: 0.123456 gives "0.1235" and 1234.56 gives "1235".
std::string ParameterValueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

// A port without a name shows its symbol instead: symbol "cutoff" at 0.5 gives "cutoff: 0.5". The
// value is asked from the host each time, not taken from the stored port.
std::string ParameterLine(const EditorState& state, size_t row) {
    const Lv2::ControlPort& port = state.controls[row];
    return (port.name.empty() ? port.symbol : port.name) + ": " +
           ParameterValueText(state.host->SlotControl(state.slot, port.index, state.kind));
}

// A selection outside the controls becomes -1, so callers need only test for a negative row before
// indexing.
int SelectedParameter(HWND dialog, const EditorState& state) {
    const uint16_t row = GetDlgListSelection(dialog, kEditorParameters);
    return row < state.controls.size() ? row : -1;
}

// The slider and the value text of the chosen parameter.
void ShowChosenParameter(HWND dialog, const EditorState& state) {
    const int row = SelectedParameter(dialog, state);
    EnableWindow(GetDlgItem(dialog, kEditorSlider), row >= 0);
    if (row < 0) {
        SetDlgItemTextW(dialog, kEditorValueText, u"");
        return;
    }
    const Lv2::ControlPort& port = state.controls[static_cast<size_t>(row)];
    const float value = state.host->SlotControl(state.slot, port.index, state.kind);
    const float span = port.maximum - port.minimum;
    // Maps the value to its share of the port's range: 0.5 in a range of 0 to 2 stands at a
    // quarter of the slider's steps. A port whose maximum is not above its minimum would divide by
    // zero or run backwards, so it stays at 0.
    const int position =
        span > 0 ? static_cast<int>(std::lround((value - port.minimum) / span * kEditorSliderSteps)) : 0;
    // The host's value may lie outside the port's stated range, hence the clamp.
    SendDlgItemMessageW(dialog, kEditorSlider, TBM_SETPOS, TRUE, std::clamp(position, 0, kEditorSliderSteps));
    SetDlgItemTextW(dialog, kEditorValueText, Utf8ToUtf16(ParameterValueText(value)).c_str());
}

// Emptying the list loses its selection, so the caller passes the row to choose again; -1 leaves
// none chosen.
void FillParameterList(HWND dialog, const EditorState& state, int selected) {
    HWND list = GetDlgItem(dialog, kEditorParameters);
    ResetDlgListContent(dialog, kEditorParameters);
    for (size_t row = 0; row < state.controls.size(); ++row)
        InsertListString(list, static_cast<int16_t>(row), ParameterLine(state, row).c_str());
    if (selected >= 0)
        SetDlgListSelection(dialog, kEditorParameters, static_cast<int16_t>(selected));
}

// The inverse of ShowChosenParameter's mapping: a slider at half its steps in a range of 0 to 2
// gives 1.
void EditorSliderMoved(HWND dialog, const EditorState& state) {
    const int row = SelectedParameter(dialog, state);
    if (row < 0)
        return;
    const Lv2::ControlPort& port = state.controls[static_cast<size_t>(row)];
    const auto position = static_cast<int>(SendDlgItemMessageW(dialog, kEditorSlider, TBM_GETPOS, 0, 0));
    const float value =
        port.minimum + (port.maximum - port.minimum) * static_cast<float>(position) / kEditorSliderSteps;
    state.host->SetSlotControl(state.slot, port.index, value, state.kind);
    HWND list = GetDlgItem(dialog, kEditorParameters);
    // The row's text is replaced by deleting and inserting it at the same place. The deletion
    // drops the selection, which is set again below so that the next slider move still finds its
    // parameter.
    DeleteListItems(list, static_cast<int16_t>(row), 1);
    InsertListString(list, static_cast<int16_t>(row), ParameterLine(state, static_cast<size_t>(row)).c_str());
    SetDlgListSelection(dialog, kEditorParameters, static_cast<int16_t>(row));
    // Shows what the host now reports, which need not be exactly the value sent.
    SetDlgItemTextW(
        dialog, kEditorValueText,
        Utf8ToUtf16(ParameterValueText(state.host->SlotControl(state.slot, port.index, state.kind))).c_str());
}

// The plug-in's presets to choose from; greyed when it has none.
void FillPresets(HWND dialog, const EditorState& state) {
    // PresetChosen hands the combo box's index to the host as the preset number, so the entries
    // must stay in the order SlotPresets returns.
    const std::vector<std::string> names = state.host->SlotPresets(state.slot, state.kind);
    for (const std::string& name : names)
        AddComboEntry(dialog, kEditorPresets, Utf8ToUtf16(name).c_str());
    EnableWindow(GetDlgItem(dialog, kEditorPresets), !names.empty());
}

// A preset sets the parameters it names: the list and the chosen parameter show the new values.
void PresetChosen(HWND dialog, const EditorState& state) {
    const LRESULT chosen = SendDlgItemMessageW(dialog, kEditorPresets, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL is negative when nothing is chosen. A preset the host does not apply leaves the
    // display as it was.
    if (chosen < 0 || !state.host->ApplySlotPreset(state.slot, state.kind, static_cast<size_t>(chosen)))
        return;
    // Read before the list is rebuilt, since the rebuild forgets the selection.
    const int row = SelectedParameter(dialog, state);
    FillParameterList(dialog, state, row);
    ShowChosenParameter(dialog, state);
}

int EditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<EditorState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, Utf8ToUtf16(state->host->PluginName(state->slot, state->kind)).c_str());
        FillPresets(dialog, *state);
        // The range has to be set before ShowChosenParameter sets the position, because a trackbar
        // limits positions to its current range.
        SendDlgItemMessageW(dialog, kEditorSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kEditorSliderSteps));
        FillParameterList(dialog, *state, state->controls.empty() ? -1 : 0);
        ShowChosenParameter(dialog, *state);
        return 1;
    case WM_HSCROLL:
        EditorSliderMoved(dialog, *state);
        return 1;
    case WM_COMMAND:
        // OK and Cancel end the dialog alike: changes have already gone to the host, and Cancel
        // does not take them back.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialogBool(dialog, true);
            return 1;
        }
        if (LOWORD(wParam) == kEditorParameters && HIWORD(wParam) == LBN_SELCHANGE) {
            ShowChosenParameter(dialog, *state);
            return 1;
        }
        if (LOWORD(wParam) == kEditorPresets && HIWORD(wParam) == CBN_SELCHANGE) {
            PresetChosen(dialog, *state);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

void RunPluginEditor(HWND owner, Lv2InstrumentHost& host, int16_t slot, int kind) {
    EditorState state;
    state.host = &host;
    state.slot = slot;
    state.kind = kind;
    // The ports are listed once, before the dialog opens; a plug-in without controls gets no
    // dialog at all.
    state.controls = host.SlotControls(slot, kind);
    if (state.controls.empty())
        return;
    RunModalDialogBool(kEditorTemplate, EditorProc, owner, &state, ResourceLibraryHandle);
}

namespace {

constexpr size_t kEditorTextSize = 256;
constexpr int kProgramNameLength = 255;

// Each window has a class of its own: the window object unregisters it when the window goes.
int nextEditorClass = 0;

// Reads at most 255 bytes, so a plug-in that fills its buffer without a terminating zero does not
// cause a read past the end.
std::u16string TextOf(const char* bytes) {
    return Utf8ToUtf16(std::string(bytes, strnlen(bytes, kEditorTextSize - 1)));
}

} // namespace

VirtualInstrumentEditWindow::~VirtualInstrumentEditWindow() {
    // Unregistered first, so that a message arriving while window_ is torn down no longer leads to
    // this half-destroyed object. The plug-in is sent no Close here.
    if (HWND window = Window())
        EditorWindows().Remove(window);
    window_.reset();
}

bool VirtualInstrumentEditWindow::IsEditorVisible() const {
    return Window() && IsWindowVisible(Window());
}

// The plug-in's rectangle covers only its drawing area, so both frame edges and both borders are
// added. With a frame of 3 and a border of 1, a width of 400 becomes 400 + 6 + 2 = 408.
SIZE VirtualInstrumentEditWindow::ComputeEditorWindowSize(const EditorRect& rect, bool withMenu) const {
    SIZE size;
    size.cx = rect.right - rect.left + 2 * GetSystemMetrics(SM_CXDLGFRAME) + 2 * GetSystemMetrics(SM_CXBORDER);
    size.cy = rect.bottom - rect.top + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 2 * GetSystemMetrics(SM_CYBORDER) +
              (withMenu ? GetSystemMetrics(SM_CYMENU) : 0);
    return size;
}

bool VirtualInstrumentEditWindow::OpenEditorWindow(HWND parent, bool withMenu) {
    if (!plugin_)
        return false;
    EditorRect* rect = nullptr;
    if (!plugin_->Dispatch(EditorOpcode::GetRect, 0, 0, &rect, 0.0f) || !rect)
        return false;
    // The rectangle belongs to the plug-in, so it is copied before further Dispatch calls can
    // change it.
    const EditorRect editorRect = *rect;
    char name[32];
    std::snprintf(name, sizeof name, "VSTGUIWND-%d", nextEditorClass++);
    // The class record below keeps a bare pointer to this text, so it is held in a member rather
    // than in a local. The first window's class is "VSTGUIWND-0", and the number advances even if
    // creation then fails.
    className_ = Utf8ToUtf16(name);
    window_ = std::make_unique<MTWnd_VST>(0, nullptr, u"VST_PluginWnd");
    WNDCLASSW& record = MTWnd_VST::WindowClass();
    record.style = kEditorClassStyle;
    record.lpfnWndProc = EditorWindowProc;
    record.lpszClassName = className_.c_str();
    record.hInstance = nullptr;
    window_->m_windowStyle = kEditorWindowStyle;
    if (!window_->CreateWnd(parent)) {
        window_.reset();
        return false;
    }
    // Registered only once the handle exists, so EditorWindowProc handles the messages sent during
    // creation without an editor.
    EditorWindows().Add(Window(), this);
    withMenu_ = withMenu;
    if (withMenu) {
        HMENU bar = CreateMenu();
        HMENU presets = CreatePopupMenu();
        for (int32_t i = 0; i < plugin_->ProgramCount(); ++i) {
            // Zeroed for each program, so a plug-in that writes nothing gives an empty entry, not
            // the previous name.
            char program[kEditorTextSize] = {};
            plugin_->Dispatch(EditorOpcode::GetProgramNameIndexed, i, 0, program, 0.0f);
            const std::u16string text = TextOf(program).substr(0, kProgramNameLength);
            // The item's id is the program's index, which OnEditorCommand passes on as it is:
            // choosing the item with id 3 sets program 3.
            if (!InsertMenuW(presets, static_cast<UINT>(i + 1), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(i),
                             text.c_str()))
                OutputDebugStringA("InsertMenuItem() - failure\n");
        }
        SetMenu(Window(), bar);
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(presets), u"Presets");
        DrawMenuBar(Window());
    }
    const SIZE size = ComputeEditorWindowSize(editorRect, withMenu);
    if (!SetWindowPos(Window(), nullptr, 0, 0, size.cx, size.cy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE))
        OutputDebugStringA("SetWindowPos() - failure\n");
    return true;
}

// Besides titling the window it sends the plug-in's Open, so it belongs after OpenEditorWindow and
// once per window. It returns Open's result. With a null title the window reads "product -
// program".
intptr_t VirtualInstrumentEditWindow::SetEditorTitle(const char16_t* title) {
    if (!plugin_ || !Window())
        return 0;
    const intptr_t opened = plugin_->Dispatch(EditorOpcode::Open, 0, 0, Window(), 0.0f);
    if (title) {
        SetWindowTextW(Window(), title);
        return opened;
    }
    char product[kEditorTextSize] = {}, program[kEditorTextSize] = {};
    plugin_->Dispatch(EditorOpcode::GetProductString, 0, 0, product, 0.0f);
    plugin_->Dispatch(EditorOpcode::GetProgramName, 0, 0, program, 0.0f);
    SetWindowTextW(Window(), (TextOf(product) + u" - " + TextOf(program)).c_str());
    return opened;
}

// Only a newly created window goes through SetEditorTitle; an existing one is just shown, so the
// plug-in is not opened twice. The result tells whether a window exists, not whether it is
// visible.
bool VirtualInstrumentEditWindow::ShowEditorWindow(bool show, HWND parent, const char16_t* title, bool withMenu) {
    if (show) {
        if (window_)
            window_->Show();
        else if (OpenEditorWindow(parent, withMenu))
            SetEditorTitle(title);
        else
            return false;
    }
    // EditorWindowProc starts the idle timer on this message. The new window was shown without
    // being activated, so WM_ACTIVATE cannot be relied on for that.
    if (Window())
        PostMessageW(Window(), WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    return Window() != nullptr;
}

bool VirtualInstrumentEditWindow::ShowEditorWindowForMainWindow(bool show, bool withMenu) {
    // The title passed on is never null, so SetEditorTitle's "product - program" form is not used
    // on this path.
    WCHAR title[kEditorTextSize] = {};
    LoadStringResource(LibraryString::PluginEditorTitle, title, static_cast<int>(kEditorTextSize));
    CWnd* main = AfxGetMainWnd();
    return ShowEditorWindow(show, main ? main->m_hWnd : nullptr, title, withMenu);
}

void VirtualInstrumentEditWindow::OnEditorCommand(UINT id) {
    if (!plugin_ || !Window())
        return;
    // Every id but the resize command is taken as a program index.
    if (id != kEditorResizeCommand) {
        plugin_->Dispatch(EditorOpcode::SetProgram, 0, static_cast<intptr_t>(id), nullptr, 0.0f);
        InvalidateRect(Window(), nullptr, TRUE);
        UpdateWindow(Window());
        return;
    }
    EditorRect* rect = nullptr;
    if (!plugin_->Dispatch(EditorOpcode::GetRect, 0, 0, &rect, 0.0f) || !rect)
        return;
    const SIZE wanted = ComputeEditorWindowSize(*rect, withMenu_);
    RECT current{};
    GetWindowRect(Window(), &current);
    const LONG width = current.right - current.left, height = current.bottom - current.top;
    // A larger editor keeps the window as it is; a smaller one takes it in.
    if (wanted.cx >= width && wanted.cy >= height)
        return;
    // Each direction is limited on its own: a wanted 300 by 500 in a window of 400 by 400 gives
    // 300 by 400.
    SetWindowPos(Window(), nullptr, 0, 0, std::min<LONG>(wanted.cx, width), std::min<LONG>(wanted.cy, height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void VirtualInstrumentEditWindow::Idle() {
    if (plugin_)
        plugin_->Dispatch(EditorOpcode::Idle, 0, 0, nullptr, 0.0f);
}

void VirtualInstrumentEditWindow::StartIdleTimer() {
    // Starting again with the same timer id replaces the running timer, so showing and then
    // activating the window still leaves one.
    if (Window())
        SetTimer(Window(), kEditorIdleTimer, kEditorIdleMilliseconds, nullptr);
}

void VirtualInstrumentEditWindow::StopIdleTimer() {
    if (Window())
        KillTimer(Window(), kEditorIdleTimer);
}

// The order matters: idle calls stop first, the plug-in closes its editor while the window still
// exists, and the window is unregistered before it is destroyed.
void VirtualInstrumentEditWindow::CloseEditor() {
    StopIdleTimer();
    // The plug-in with this id is not sent Close; its window is still unregistered and destroyed
    // below.
    if (plugin_ && plugin_->UniqueId() != kSelfClosingEditorId)
        plugin_->Dispatch(EditorOpcode::Close, 0, 0, nullptr, 0.0f);
    if (HWND window = Window())
        EditorWindows().Remove(window);
    if (window_) {
        // The window may be going already (its own destroy message brought the close).
        std::unique_ptr<MTWnd_VST> going = std::move(window_);
        // window_ is already empty here, so a close that comes back through the window's destroy
        // message finds nothing left to destroy.
        going->DestroyWnd();
    }
}

void VirtualInstrumentEditWindow::CloseEditorIfOpen() {
    if (Window())
        CloseEditor();
}

// The editor is closed while plugin_ is still set, because CloseEditor sends Close through it.
void VirtualInstrumentEditWindow::CloseAndDetachEditor() {
    CloseEditorIfOpen();
    plugin_ = nullptr;
}

// Drops the window without sending the plug-in Close, unlike CloseEditor.
void VirtualInstrumentEditWindow::DestroyEditorWindow() {
    StopIdleTimer();
    if (HWND window = Window())
        EditorWindows().Remove(window);
    window_.reset();
}

void VirtualInstrumentEditWindow::SetPluginPath(const std::u16string& path) {
    path_ = path;
    // Cuts at the last separator of either kind: "C:\Vst\Piano.dll" gives folder "C:\Vst" and file
    // "Piano.dll". Without a separator the folder is empty and the whole path is the file name.
    const size_t cut = path.find_last_of(u"\\/");
    folder_ = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
    fileName_ = cut == std::u16string::npos ? path : path.substr(cut + 1);
}

LRESULT EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr WPARAM kInactive = 0;
    VirtualInstrumentEditWindow* editor = nullptr;
    // False during creation, after unregistering, and when the registry is locked at that moment;
    // the cases below then skip the editor's part.
    const bool found = EditorWindows().Find(window, editor) && editor;
    switch (message) {
    case WM_NCCREATE:
        // Zero here would make Windows abandon the window's creation.
        return 1;
    case WM_CREATE:
    case WM_SIZE:
        return 0;
    case WM_DESTROY:
        if (found)
            editor->CloseEditor();
        if (CWnd* main = AfxGetMainWnd())
            SetActiveWindow(main->m_hWnd);
        return 0;
    case WM_ACTIVATE:
        if (found) {
            // The low word says whether the window is losing activation; the high word holds the
            // minimized state and is left out of the test.
            if (LOWORD(wParam) == kInactive)
                editor->StopIdleTimer();
            else
                editor->StartIdleTimer();
        }
        return 0;
    case WM_SHOWWINDOW:
        if (found)
            editor->StartIdleTimer();
        return 0;
    case WM_COMMAND:
        if (found)
            editor->OnEditorCommand(static_cast<UINT>(wParam));
        return 0;
    case WM_TIMER:
        // Other timers fall through to the default procedure.
        if (wParam == kEditorIdleTimer && found && editor->Window()) {
            editor->Idle();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// None of the registry's methods waits for the lock: a busy registry gives false, just as a failed
// lookup does. A handle already present keeps its first editor and also gives false. The editors
// are not owned.
bool EditorWindowRegistry::Add(HWND window, VirtualInstrumentEditWindow* editor) {
    std::unique_lock guard(lock_, std::try_to_lock);
    return guard.owns_lock() && editors_.emplace(window, editor).second;
}

// On false the caller's pointer is left untouched, so it should be set to null beforehand.
bool EditorWindowRegistry::Find(HWND window, VirtualInstrumentEditWindow*& editor) {
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    const auto found = editors_.find(window);
    if (found == editors_.end())
        return false;
    editor = found->second;
    return true;
}

bool EditorWindowRegistry::Remove(HWND window) {
    std::unique_lock guard(lock_, std::try_to_lock);
    return guard.owns_lock() && editors_.erase(window) > 0;
}

EditorWindowRegistry& EditorWindows() {
    // Created on the first call and shared by every editor window from then on.
    static EditorWindowRegistry registry;
    return registry;
}

VSTGUIHandlers::VSTGUIHandlers() : VSTAUSetupGlue(GetVirtualInstrumentHost()) {}
