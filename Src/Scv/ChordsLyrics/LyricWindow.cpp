// The lyric window: the current lyric's text in an editable pane beside the score, its number, and the buttons of
// the lyric tool's modes. Typing in the pane is written back into the document a second after it stops; the
// assignments then follow the edited syllables as the lyric settings ask.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricTextEdits.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/ChordsLyrics/LyricSwitches.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/WindowPositions.h"

#include <algorithm>

namespace {

namespace LyricWindowItem {
inline constexpr WORD kTemplate = 50187;
inline constexpr int kText = 5, kKind = 7, kNumber = 10, kNumberSpin = 11;
inline constexpr int kFirstModeButton = 15, kLastModeButton = 20;
inline constexpr UINT kFirstKindName = 4175;
} // namespace LyricWindowItem

constexpr UINT_PTR kWriteBackTimer = 1;
constexpr UINT kTickMilliseconds = 200;
constexpr DWORD kWriteBackDelay = 1000;
constexpr int kHighestWindowLyricNumber = 4095;
constexpr int kClickAssignmentMode = 0;

// The mode buttons from 15 on, and the command each sends.
constexpr int kModeButtonCommands[] = {LyricCommand::TypeIntoScore,  LyricCommand::ClickAssignment,
                                       LyricCommand::WordExtensions, LyricCommand::AdjustSyllables,
                                       LyricCommand::ShiftLyrics,    LyricCommand::CloneLyrics};
constexpr int kModeOfButton[] = {1, 0, 4, 3, 5, 2};
constexpr UINT kModeButtonTips[] = {LibraryString::LyricTypingModeTip,    LibraryString::LyricClickModeTip,
                                    LibraryString::LyricExtensionModeTip, LibraryString::LyricAdjustModeTip,
                                    LibraryString::LyricShiftModeTip,     LibraryString::LyricCloneModeTip};

struct LyricWindowState {
    HWND window = nullptr;
    HWND tooltips = nullptr;
    // The placement as last saved; the saved one is applied at the first showing in a run.
    RECT savedPlacement{};
    bool placementApplied = false;
    // The style commands that open the stored text, kept when the pane's text is written back.
    std::u16string prefix;
    // The plain text as last seen in the document.
    std::u16string remembered;
    DWORD changedAt = 0;
    bool loading = false;
};
LyricWindowState lyricWindow;
// A reset saves no placement: the window goes with the state already cleared.
const GlobalReset lyricWindowReset([] {
    const HWND window = lyricWindow.window, tooltips = lyricWindow.tooltips;
    lyricWindow = LyricWindowState{};
    if (tooltips)
        DestroyWindow(tooltips);
    if (window)
        DestroyWindow(window);
});

// The pane reads and writes the document of the active score view; without one it waits.
bool DocumentShown() {
    ToolHost* host = GetToolHost();
    return host && host->ActiveScoreView();
}

std::u16string PaneText() {
    ScvUString text;
    GetDlgItemUString(lyricWindow.window, LyricWindowItem::kText, text);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// The stored caret text of the current lyric split into its opening style commands and its plain text; false when
// style commands stand inside the text too (the pane would lose them, so it only shows the text).
bool SplitStoredLyric(std::u16string& prefix, std::u16string& plain) {
    const std::u16string caret = LoadLyricCaretText(CurrentLyricTextTag(), CurrentLyricNumber(), nullptr);
    const WCHAR* text = caret.c_str();
    const WCHAR* at = text;
    TextStyle style;
    while (*at == u'^' && at[1] != u'^') {
        const WCHAR* next = ApplyNextCommand(at, &style);
        if (next == at)
            break;
        at = next;
    }
    prefix.assign(text, static_cast<size_t>(at - text));
    STRIPPED_TEXT_STREAM stripped;
    stripped.SetTextW(at);
    ScvUString out;
    stripped.GetTextU(out);
    plain = out.GetText() ? std::u16string(out.GetText()) : std::u16string();
    return plain == std::u16string(at);
}

// In click assignment the pane shows the syllable the next click places.
void SelectClickedSyllable() {
    if (GetLyricToolState().mode == kClickAssignmentMode)
        SelectCurrentSyllable(false, -1);
}

void LoadPane() {
    LyricWindowState& w = lyricWindow;
    if (!w.window || !DocumentShown())
        return;
    std::u16string plain;
    const bool editable = SplitStoredLyric(w.prefix, plain);
    w.loading = true;
    SetDlgItemUString(w.window, LyricWindowItem::kText, ScvUString(plain.c_str(), static_cast<int>(plain.size())));
    SendDlgItemMessageW(w.window, LyricWindowItem::kText, EM_SETREADONLY, editable ? FALSE : TRUE, 0);
    SetDlgItemShort(w.window, LyricWindowItem::kNumber, CurrentLyricNumber());
    SendDlgItemMessageW(w.window, LyricWindowItem::kNumberSpin, UDM_SETPOS32, 0, CurrentLyricNumber());
    SetDlgComboSelection(w.window, LyricWindowItem::kKind, 1);
    w.loading = false;
    w.remembered = plain;
    w.changedAt = 0;
    SelectClickedSyllable();
}

void MakeModeButtonTips(HWND dialog) {
    LyricWindowState& w = lyricWindow;
    w.tooltips = CreateWindowExW(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                 dialog, nullptr, nullptr, nullptr);
    if (!w.tooltips)
        return;
    for (int i = 0; i <= LyricWindowItem::kLastModeButton - LyricWindowItem::kFirstModeButton; ++i) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<uintptr_t>(GetDlgItem(dialog, LyricWindowItem::kFirstModeButton + i));
        tool.hinst = ResourceLibraryHandle;
        // A resource id in place of the text, as the tooltip control takes it.
        tool.lpszText = const_cast<LPWSTR>(MAKEINTRESOURCEW(kModeButtonTips[i]));
        SendMessageW(w.tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// The placement is written when it differs from what was written last, not at every tick.
void SavePlacement() {
    LyricWindowState& w = lyricWindow;
    RECT now{};
    if (!w.window || !GetWindowRect(w.window, &now))
        return;
    const RECT& saved = w.savedPlacement;
    if (now.left == saved.left && now.top == saved.top && now.right == saved.right && now.bottom == saved.bottom)
        return;
    SaveWindowPosition(w.window, Setting::LyricWindowPos);
    w.savedPlacement = now;
}

void UpdateModeButtons() {
    if (!lyricWindow.window)
        return;
    const int mode = GetLyricToolState().mode;
    for (int i = 0; i < 6; ++i)
        CheckDlgButton(lyricWindow.window, LyricWindowItem::kFirstModeButton + i,
                       kModeOfButton[i] == mode ? BST_CHECKED : BST_UNCHECKED);
}

// A caret in the typed text is written doubled, as the caret text spells it.
std::u16string AsCaretText(const std::u16string& plain) {
    std::u16string out;
    for (const char16_t c : plain) {
        out += c;
        if (c == u'^')
            out += u'^';
    }
    return out;
}

// The style the current lyric's whole text opens with, while the window shows it for editing.
bool PaneStyle(TextStyle& style, std::u16string& plain) {
    if (!IsLyricWindowShown() || !DocumentShown())
        return false;
    std::u16string prefix;
    if (!SplitStoredLyric(prefix, plain) || prefix.empty())
        return false;
    style = TextStyle();
    for (const WCHAR* at = prefix.c_str(); *at;) {
        const WCHAR* next = ApplyNextCommand(at, &style);
        if (next == at)
            break;
        at = next;
    }
    return true;
}

void ChangeWindowLyricNumber(int16_t number) {
    CommitLyricWindowText(true);
    number = static_cast<int16_t>(std::clamp<int>(number, 1, kHighestWindowLyricNumber));
    if (number != CurrentLyricNumber())
        SetCurrentLyricNumber(number);
    LoadPane();
}

int LyricWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*) {
    using namespace LyricWindowItem;
    switch (message) {
    case WM_INITDIALOG:
        lyricWindow.window = dialog;
        MakeModeButtonTips(dialog);
        FillComboFromStringTable(dialog, kKind, kFirstKindName);
        DisableDlgItem(dialog, kKind);
        SendDlgItemMessageW(dialog, kNumberSpin, UDM_SETRANGE32, 1, kHighestWindowLyricNumber);
        SetTimer(dialog, kWriteBackTimer, kTickMilliseconds, nullptr);
        LoadPane();
        UpdateModeButtons();
        return 1;
    case WM_TIMER:
        LyricWindowTick();
        return 1;
    case WM_DESTROY:
        KillTimer(dialog, kWriteBackTimer);
        SavePlacement();
        if (lyricWindow.tooltips)
            DestroyWindow(lyricWindow.tooltips);
        lyricWindow.tooltips = nullptr;
        lyricWindow.window = nullptr;
        return 0;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kNumberSpin) && LOWORD(wParam) == SB_THUMBPOSITION) {
            ChangeWindowLyricNumber(static_cast<int16_t>(HIWORD(wParam)));
            return 1;
        }
        return 0;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == kText && code == EN_CHANGE) {
        if (!lyricWindow.loading)
            lyricWindow.changedAt = std::max<DWORD>(GetTickCount(), 1);
        return 1;
    }
    if (id == kNumber && code == EN_KILLFOCUS) {
        ChangeWindowLyricNumber(GetDlgItemShort(dialog, kNumber));
        return 1;
    }
    if (id >= kFirstModeButton && id <= kLastModeButton && code == BN_CLICKED) {
        CommitLyricWindowText(true);
        if (ToolHost* host = GetToolHost())
            SendMessageW(host->MainWindow(), WM_COMMAND, kModeButtonCommands[id - kFirstModeButton], 0);
        UpdateModeButtons();
        return 1;
    }
    if (id == IDCANCEL) {
        HideLyricWindow();
        return 1;
    }
    return id == IDOK;
}

} // namespace

void ShowLyricWindow() {
    LyricWindowState& w = lyricWindow;
    if (!w.window) {
        ToolHost* host = GetToolHost();
        const HWND made = CreateModelessDialog(host ? host->MainWindow() : nullptr, LyricWindowItem::kTemplate,
                                               LyricWindowProc, nullptr, ResourceLibraryHandle);
        if (!made)
            return;
        w.window = made;
    } else {
        LoadPane();
        // Shown again it comes in front of the score, where a click on the page had left it behind.
        if (IsWindowVisible(w.window))
            ShowWindow(w.window, SW_HIDE);
    }
    if (!w.placementApplied) {
        w.placementApplied = true;
        RestoreWindowPosition(w.window, Setting::LyricWindowPos, false);
        GetWindowRect(w.window, &w.savedPlacement);
    }
    ShowWindow(w.window, SW_SHOW);
    // The dialog's own move of the focus would select the whole text: in click assignment the pane takes the focus
    // and keeps its syllable selected.
    if (GetLyricToolState().mode == kClickAssignmentMode)
        SetFocus(GetDlgItem(w.window, LyricWindowItem::kText));
    else
        FocusDlgItem(w.window, LyricWindowItem::kText);
    SelectClickedSyllable();
    UpdateModeButtons();
}

void HideLyricWindow() {
    if (!lyricWindow.window)
        return;
    CommitLyricWindowText(true);
    SavePlacement();
    ShowWindow(lyricWindow.window, SW_HIDE);
}

bool IsLyricWindowShown() {
    return lyricWindow.window && IsWindowVisible(lyricWindow.window);
}

void RefreshLyricWindow() {
    if (IsLyricWindowShown() && lyricWindow.changedAt == 0)
        LoadPane();
    UpdateModeButtons();
}

void SelectCurrentSyllable(bool caretOnly, int32_t position) {
    const HWND pane = lyricWindow.window ? GetDlgItem(lyricWindow.window, LyricWindowItem::kText) : nullptr;
    if (!pane)
        return;
    int32_t first = position, last = position;
    if (position == -1) {
        CurrentSyllableRange(PaneText().c_str(), CurrentSyllable(), first, last);
        if (caretOnly)
            last = first;
    }
    SendMessageW(pane, EM_SETSEL, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
    SendMessageW(pane, EM_SCROLLCARET, 0, 0);
}

void LyricWindowTick() {
    LyricWindowState& w = lyricWindow;
    if (!w.window || !DocumentShown())
        return;
    if (w.changedAt != 0) {
        CommitLyricWindowText(false);
        return;
    }
    SavePlacement();
    // The text changed in the document (typed into the score, undone): the pane follows it.
    std::u16string prefix, plain;
    SplitStoredLyric(prefix, plain);
    if (plain != w.remembered || prefix != w.prefix)
        LoadPane();
}

void CommitLyricWindowText(bool force) {
    LyricWindowState& w = lyricWindow;
    if (!w.window || w.changedAt == 0 || !DocumentShown())
        return;
    if (!force && GetTickCount() - w.changedAt <= kWriteBackDelay)
        return;
    w.changedAt = 0;
    const std::u16string plain = PaneText();
    if (plain == w.remembered)
        return;
    const int16_t tag = CurrentLyricTag(), number = CurrentLyricNumber();
    const std::u16string caret = (w.prefix.empty() ? DefaultLyricFontCommands(tag) : w.prefix) + AsCaretText(plain);
    StartEditTransaction(LibraryString::ChangeCaption, false, 0, nullptr, nullptr);
    SaveTextW(static_cast<uint16_t>(CurrentLyricTextTag()), static_cast<uint16_t>(number),
              ScvUString(caret.c_str(), static_cast<int>(caret.size())));
    if (HasAnyLyricAssignment(tag)) {
        AdjustAssignmentsToTextEdit(tag, number, w.remembered, plain, GetShiftLyricsOnDelete(),
                                    GetShiftLyricsOnInsert(), GetDocOptions().smartWordExtensions);
        UpdateLyricsAfterEdit(true, true, 0, false);
    }
    EndEditTransaction(true, true);
    w.remembered = plain;
    if (w.prefix.empty())
        SplitStoredLyric(w.prefix, w.remembered);
    UpdateScoreViews(ViewUpdateHint::Full);
}

bool LyricTextStyleCommand(int command) {
    EndTyping(0, true, false);
    CommitLyricWindowText(true);
    ToolHost* host = GetToolHost();
    const HWND owner = lyricWindow.window && IsLyricWindowShown() ? lyricWindow.window
                       : host                                     ? host->MainWindow()
                                                                  : nullptr;
    TextStyle style;
    std::u16string plain;
    if (!PaneStyle(style, plain))
        return TextMenuCommand(owner, static_cast<UINT>(command), nullptr, LyricFontSlot(CurrentLyricTag()));
    bool changed = false;
    int32_t caption = 0;
    if (!TextStyleCommand(owner, static_cast<UINT>(command), style, changed, caption))
        return false;
    if (!changed)
        return true;
    const std::u16string caret = LyricStyleCommands(style) + AsCaretText(plain);
    StartEditTransaction(caption, false, 0, nullptr, nullptr);
    SaveTextW(static_cast<uint16_t>(CurrentLyricTextTag()), static_cast<uint16_t>(CurrentLyricNumber()),
              ScvUString(caret.c_str(), static_cast<int>(caret.size())));
    EndEditTransaction(true, true);
    LoadPane();
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

bool LyricTextStyleItemState(int command, bool& enabled, int& checked) {
    TextStyle style;
    std::u16string plain;
    if (!PaneStyle(style, plain)) {
        TEXT_STYLE_MASK valid;
        GetCurrentTextStyle(nullptr, valid, style, LyricFontSlot(CurrentLyricTag()));
    }
    TextMenuItemState state;
    if (!GetTextStyleMenuItemState(static_cast<UINT>(command), style, state))
        return false;
    enabled = true;
    checked = state.checked;
    return true;
}
