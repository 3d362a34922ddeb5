// The lyric window: the current lyric's text in an editable pane beside the score, its number, and the buttons of
// the lyric tool's modes. The pane is the styled text editor, so the font, size and style commands style its
// selection. Typing in the pane is written back into the document a second after it stops; the assignments then
// follow the edited syllables as the lyric settings ask.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricTextEdits.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/ChordsLyrics/LyricSwitches.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/EditTextDialogs.h"
#include "Scv/Text/EditTextScroller.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/WindowPositions.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {

namespace LyricWindowItem {
inline constexpr WORD kTemplate = 50187;
inline constexpr int kText = 5, kScrollBar = 6, kKind = 7, kNumber = 10, kNumberSpin = 11;
inline constexpr int kFirstModeButton = 15, kLastModeButton = 20;
inline constexpr UINT kFirstKindName = 4175;
} // namespace LyricWindowItem

constexpr UINT_PTR kWriteBackTimer = 1;
constexpr UINT kTickMilliseconds = 200;
constexpr int64_t kWriteBackDelay = 1000;
constexpr int kHighestWindowLyricNumber = 4095;
constexpr int kClickAssignmentMode = 0, kTypingMode = 1;
// The text kind of lyrics: the pane shows them in the display kind of their tag.
constexpr int kLyricTextKind = 6;
// The kind list's entries from 1: verse, chorus, section.
constexpr int16_t kKindTags[] = {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign,
                                 DetailTag::SectionLyricAssign};

// The mode buttons from 15 on, and the command each sends.
constexpr int kModeButtonCommands[] = {kCmdLyricsTypeIntoScore,      kCmdLyricsClickAssignment,
                                       kCmdLyricsEditWordExtensions, kCmdLyricsAdjustSyllables,
                                       kCmdLyricsShiftLyrics,        kCmdLyricsCloneLyrics};
constexpr int kModeOfButton[] = {1, 0, 4, 3, 5, 2};
constexpr UINT kModeButtonTips[] = {LibraryString::LyricTypingModeTip,    LibraryString::LyricClickModeTip,
                                    LibraryString::LyricExtensionModeTip, LibraryString::LyricAdjustModeTip,
                                    LibraryString::LyricShiftModeTip,     LibraryString::LyricCloneModeTip};

struct ULyricWindow {
    HWND window = nullptr;
    HWND tooltips = nullptr;
    // The placement as last saved; the saved one is applied at the first showing in a run.
    RECT savedPlacement{};
    bool placementApplied = false;
    std::unique_ptr<EDIT_TEXT_SCROLLER> pane;
    // The stored text the pane shows, and its plain text as last seen in the document.
    std::u16string loaded;
    std::u16string remembered;
    size_t rememberedCount = 0;
    // The millisecond clock at the last change not yet written back; 0 when none waits. The change belongs to the
    // document that was current when it was made.
    int64_t changedAt = 0;
    int16_t changedDocument = 0;
    // The document's last undo step before the first change not yet written back: the editor's own steps and the
    // write-back become one.
    uint32_t stepBeforeChange = 0;
    // The change waiting is a style command's.
    bool styled = false;
};
ULyricWindow lyricWindow;
// A reset saves no placement: the window goes with the state already cleared.
const GlobalReset lyricWindowReset([] {
    const HWND window = lyricWindow.window, tooltips = lyricWindow.tooltips;
    // The display window keeps a pointer to the editor until it goes.
    std::unique_ptr<EDIT_TEXT_SCROLLER> pane = std::move(lyricWindow.pane);
    lyricWindow = ULyricWindow{};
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

EDIT_TEXT_BLOCK_SESSION* PaneBlock() {
    return lyricWindow.window && lyricWindow.pane ? lyricWindow.pane->GetBlock() : nullptr;
}

std::u16string PaneText(bool encoded) {
    EDIT_TEXT_BLOCK_SESSION* block = PaneBlock();
    if (!block)
        return {};
    ScvUString text;
    if (encoded)
        block->GetEncodedTextU(text, false);
    else
        block->GetPlainTextU(text, false);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

std::u16string StoredLyric() {
    return LoadLyricCaretText(CurrentLyricTextTag(), CurrentLyricNumber(), nullptr);
}

// In click assignment the pane shows the syllable the next click places.
void SelectClickedSyllable() {
    if (GetLyricToolState().mode == kClickAssignmentMode)
        SelectCurrentSyllable(false, -1);
}

void LoadPane() {
    ULyricWindow& w = lyricWindow;
    if (!w.window || !w.pane || !DocumentShown())
        return;
    const auto textTag = static_cast<uint16_t>(CurrentLyricTextTag());
    w.pane->LoadTaggedText(static_cast<uint16_t>(CurrentLyricNumber()), textTag, kLyricTextKind,
                           DefaultFontForTextKind(static_cast<int16_t>(textTag)), false);
    SetDlgItemShort(w.window, LyricWindowItem::kNumber, CurrentLyricNumber());
    SendDlgItemMessageW(w.window, LyricWindowItem::kNumberSpin, UDM_SETPOS32, 0, CurrentLyricNumber());
    const int16_t tag = CurrentLyricTag();
    SetDlgComboSelection(
        w.window, LyricWindowItem::kKind,
        static_cast<int>(std::find(std::begin(kKindTags), std::end(kKindTags), tag) - std::begin(kKindTags)) + 1);
    w.loaded = StoredLyric();
    SetPendingTextChange(false);
    RememberLyricText(false);
    SelectClickedSyllable();
}

void MakeModeButtonTips(HWND dialog) {
    ULyricWindow& w = lyricWindow;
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
    ULyricWindow& w = lyricWindow;
    RECT now{};
    if (!w.window || !GetWindowRect(w.window, &now))
        return;
    const RECT& saved = w.savedPlacement;
    if (now.left == saved.left && now.top == saved.top && now.right == saved.right && now.bottom == saved.bottom)
        return;
    SaveWindowPosition(w.window, Setting::LyricWindowPos);
    w.savedPlacement = now;
}

// A change in the pane postpones the write-back; the first one keeps the undo step it follows.
void MarkPaneChanged(uint32_t stepBefore) {
    ULyricWindow& w = lyricWindow;
    if (w.changedAt == 0)
        w.stepBeforeChange = stepBefore;
    SetPendingTextChange(true);
}

// The document is open still.
bool IsOpenDocument(int16_t document) {
    EDOCREC record;
    return document > 0 && GetDocumentRecord(record, document) && record.inUse != 0;
}

// The pane's text written into the current document's current lyric.
void WritePaneBack() {
    ULyricWindow& w = lyricWindow;
    const bool styled = std::exchange(w.styled, false);
    const std::u16string caret = PaneText(true);
    if (caret == w.loaded)
        return;
    const int16_t tag = CurrentLyricTag(), number = CurrentLyricNumber();
    {
        KeptEdit edit(LibraryString::ChangeCaption);
        SaveTextW(static_cast<uint16_t>(CurrentLyricTextTag()), static_cast<uint16_t>(number),
                  ScvUString(caret.c_str(), static_cast<int>(caret.size())));
        const bool assigned = HasAnyLyricAssignment(tag);
        RememberLyricText(assigned);
        if (assigned)
            UpdateLyricsAfterEdit();
    }
    // A style command keeps its own caption; typing is one "Change".
    JoinStepsSince(w.stepBeforeChange, styled ? 0 : static_cast<int32_t>(LibraryString::ChangeCaption));
    w.loaded = StoredLyric();
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The pane's display: the editor's own procedure, its changes marked for the write-back, and its text and selection
// answered as an edit control answers them.
int PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    EDIT_TEXT_BLOCK_SESSION* block = PaneBlock();
    switch (message) {
    case WM_GETTEXT: {
        const std::u16string text = PaneText(false);
        const size_t room = static_cast<size_t>(wParam);
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!buffer || room == 0)
            return 0;
        const size_t n = std::min(text.size(), room - 1);
        std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
        buffer[n] = 0;
        return static_cast<int>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<int>(PaneText(false).size());
    case EM_GETSEL:
        if (auto* first = reinterpret_cast<DWORD*>(wParam))
            *first = block ? static_cast<DWORD>(block->SelectionStart()) : 0;
        if (auto* last = reinterpret_cast<DWORD*>(lParam))
            *last = block ? static_cast<DWORD>(block->SelectionEnd()) : 0;
        return 0;
    case WM_CHAR:
    case WM_KEYDOWN:
        break;
    default:
        return EditTextWindowProc(window, message, wParam, lParam, data);
    }
    const uint32_t step = GetLastUndoStepNumber();
    const std::u16string before = PaneText(true);
    const int result = EditTextWindowProc(window, message, wParam, lParam, data);
    if (PaneText(true) != before)
        MarkPaneChanged(step);
    return result;
}

// The Edit menu's commands that the pane takes while it has the focus.
bool IsLyricWindowEditCommand(int command) {
    return command == kCmdEditCut || command == kCmdEditCopy || command == kCmdEditPaste ||
           command == kCmdEditSelectAll;
}

// The kind list or the number chose another lyric: the pane and the baseline window show it.
void ChangeWindowLyric(int16_t tag, int16_t number) {
    CommitLyricWindowText(true);
    number = static_cast<int16_t>(std::clamp<int>(number, 1, kHighestWindowLyricNumber));
    if (tag != CurrentLyricTag() || number != CurrentLyricNumber())
        SetCurrentLyric(number, tag);
    LoadPane();
    FollowCurrentLyricBaseline();
}

int LyricWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*) {
    using namespace LyricWindowItem;
    switch (message) {
    case WM_INITDIALOG:
        lyricWindow.window = dialog;
        lyricWindow.pane = std::make_unique<EDIT_TEXT_SCROLLER>();
        lyricWindow.pane->Attach(dialog, kText, 0,
                                 ReplaceDlgItemWithDispWindow(&dialog, kText, PaneProc, lyricWindow.pane.get()),
                                 GetDlgItem(dialog, kScrollBar), true, EditTextDialog::kMenuModeLyrics);
        MakeModeButtonTips(dialog);
        FillComboFromStringTable(dialog, kKind, kFirstKindName);
        SendDlgItemMessageW(dialog, kNumberSpin, UDM_SETRANGE32, 1, kHighestWindowLyricNumber);
        SetTimer(dialog, kWriteBackTimer, kTickMilliseconds, nullptr);
        LoadPane();
        UpdateLyricModeButtons();
        return 1;
    case WM_TIMER:
        LyricWindowTick();
        return 1;
    case WM_DESTROY:
        KillTimer(dialog, kWriteBackTimer);
        SavePlacement();
        // The editor outlives its display window, which may still be told of the focus it loses.
        if (lyricWindow.pane)
            lyricWindow.pane->Close();
        if (lyricWindow.tooltips)
            DestroyWindow(lyricWindow.tooltips);
        lyricWindow.tooltips = nullptr;
        lyricWindow.window = nullptr;
        return 0;
    case WM_VSCROLL:
        if (IsSpinThumbPosition(dialog, kNumberSpin, wParam, lParam)) {
            ChangeWindowLyric(CurrentLyricTag(), static_cast<int16_t>(HIWORD(wParam)));
            return 1;
        }
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kScrollBar) && lyricWindow.pane) {
            lyricWindow.pane->VScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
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
    if (id == kKind && code == CBN_SELCHANGE) {
        const int entry = GetDlgComboSelection(dialog, kKind);
        if (entry >= 1 && entry <= static_cast<int>(std::size(kKindTags))) {
            ChangeWindowLyric(kKindTags[entry - 1], CurrentLyricNumber());
            SetFocus(GetDlgItem(dialog, kText));
        }
        return 1;
    }
    if (id == kNumber && code == EN_KILLFOCUS) {
        ChangeWindowLyric(CurrentLyricTag(), GetDlgItemShort(dialog, kNumber));
        return 1;
    }
    if (id >= kFirstModeButton && id <= kLastModeButton && code == BN_CLICKED) {
        CommitLyricWindowText(true);
        if (ToolHost* host = GetToolHost())
            SendMessageW(host->MainWindow(), WM_COMMAND, kModeButtonCommands[id - kFirstModeButton], 0);
        UpdateLyricModeButtons();
        return 1;
    }
    // Closed, the window leaves click assignment, which takes its syllables from it, for typing.
    if (id == IDCANCEL) {
        ShowLyricWindow({.show = false});
        return 1;
    }
    return id == IDOK;
}

} // namespace

bool CreateLyricWindow() {
    ULyricWindow& w = lyricWindow;
    if (w.window)
        return true;
    ToolHost* host = GetToolHost();
    const HWND made = CreateModelessDialog(host ? host->MainWindow() : nullptr, LyricWindowItem::kTemplate,
                                           LyricWindowProc, nullptr, ResourceLibraryHandle);
    if (!made)
        return false;
    w.window = made;
    return true;
}

void DestroyLyricWindow() {
    ULyricWindow& w = lyricWindow;
    if (!w.window)
        return;
    CommitLyricWindowText(true);
    SavePlacement();
    // The display window keeps a pointer to the editor until it goes.
    std::unique_ptr<EDIT_TEXT_SCROLLER> pane = std::move(w.pane);
    DestroyWindow(w.window);
    w = ULyricWindow{};
}

void ShowLyricWindow(LyricWindowShowing how) {
    ULyricWindow& w = lyricWindow;
    if (!how.show) {
        if (!w.window)
            return;
        HideLyricWindow();
        LyricToolState& tool = GetLyricToolState();
        if (tool.mode == kClickAssignmentMode && !how.keepMode) {
            tool.mode = kTypingMode;
            UpdateLyricModeButtons();
        }
        return;
    }
    if (!w.window) {
        if (!CreateLyricWindow())
            return;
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
    UpdateLyricModeButtons();
}

void ShowLyricWindowForTool(bool show) {
    if (show && !LyricUnitTestsRunning() && GetCurrentToolID() == kCmdLyricTool)
        ShowLyricWindow();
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
    if (IsLyricWindowShown() && !IsTextChangePending())
        LoadPane();
    UpdateLyricModeButtons();
}

void UpdateLyricModeButtons() {
    if (!lyricWindow.window)
        return;
    const int mode = GetLyricToolState().mode;
    for (int i = 0; i < static_cast<int>(std::size(kModeOfButton)); ++i)
        CheckDlgButton(lyricWindow.window, LyricWindowItem::kFirstModeButton + i,
                       kModeOfButton[i] == mode ? BST_CHECKED : BST_UNCHECKED);
}

void RememberLyricText(bool adjust) {
    ULyricWindow& w = lyricWindow;
    if (!w.window)
        return;
    // The pane holds the current lyric's text as the document has it: loaded from it or just written into it.
    const std::u16string text = PaneText(false);
    const bool smart = GetDocOptions().smartWordExtensions;
    const size_t count = CutLyricSyllables(text, smart, false).size();
    const bool onDelete = GetShiftLyricsOnDelete(), onInsert = GetShiftLyricsOnInsert();
    if (adjust && count != w.rememberedCount && (!onDelete || !onInsert))
        AdjustAssignmentsToTextEdit(CurrentLyricTag(), CurrentLyricNumber(), w.remembered, text, onDelete, onInsert,
                                    smart);
    w.remembered = text;
    w.rememberedCount = count;
}

void SelectCurrentSyllable(bool caretOnly, int32_t position) {
    EDIT_TEXT_BLOCK_SESSION* block = PaneBlock();
    if (!block)
        return;
    int32_t first = position, last = position;
    if (position == -1) {
        CurrentSyllableRange(PaneText(false).c_str(), CurrentSyllable(), first, last);
        if (caretOnly)
            last = first;
    }
    block->SetSelection(first, last, true, false);
    const auto at = block->PositionOfIndex(first, false);
    lyricWindow.pane->EnsureVisible(block->LineAtPoint(POINT{at.point.x, (at.lineTop + at.lineBottom) / 2}));
}

void LyricWindowTick() {
    ULyricWindow& w = lyricWindow;
    if (!w.window || !DocumentShown())
        return;
    if (IsTextChangePending()) {
        CommitLyricWindowText(false);
        return;
    }
    SavePlacement();
    // The text changed in the document (typed into the score, undone): the pane follows it.
    if (StoredLyric() != w.loaded)
        LoadPane();
}

void CommitLyricWindowText(bool force) {
    ULyricWindow& w = lyricWindow;
    if (!w.window || !w.pane || w.changedAt == 0 || !DocumentShown())
        return;
    if (!force && MillisecondClock() - w.changedAt <= kWriteBackDelay)
        return;
    const int16_t typedIn = w.changedDocument, shown = GetCurrentDocumentNumber();
    SetPendingTextChange(false);
    if (typedIn == shown || typedIn == 0) {
        WritePaneBack();
        return;
    }
    // Typed while another score was current: the text is that score's lyric, written back there (or dropped with
    // the score closed), and the pane shows the current score's lyric at the next tick.
    if (!IsOpenDocument(typedIn)) {
        w.styled = false;
        return;
    }
    const DocumentScope scope(typedIn);
    WritePaneBack();
}

void SetPendingTextChange(bool pending) {
    ULyricWindow& w = lyricWindow;
    w.changedAt = pending ? std::max<int64_t>(MillisecondClock(), 1) : 0;
    w.changedDocument = pending ? GetCurrentDocumentNumber() : int16_t{0};
}

bool IsTextChangePending() {
    return lyricWindow.changedAt != 0;
}

int64_t LastTextChangeTime() {
    return lyricWindow.changedAt;
}

bool IsLyricWindowActive() {
    const HWND focus = GetFocus();
    return IsLyricWindowShown() && focus && (focus == lyricWindow.window || IsChild(lyricWindow.window, focus));
}

EDIT_TEXT_BLOCK_SESSION* LyricWindowEditSession() {
    return IsLyricWindowShown() && DocumentShown() ? PaneBlock() : nullptr;
}

bool LyricWindowTextCommand(int command) {
    ULyricWindow& w = lyricWindow;
    if (IsTypingLyrics() || !IsLyricWindowActive() || !DocumentShown() || !PaneBlock() ||
        !IsLyricWindowEditCommand(command))
        return false;
    // A cut or a paste is written back as typing is: a second later, one step with the typing around it.
    const uint32_t step = GetLastUndoStepNumber();
    const std::u16string before = PaneText(true);
    w.pane->Command(static_cast<UINT>(command));
    if (PaneText(true) != before)
        MarkPaneChanged(step);
    return true;
}

bool LyricWindowTextCommandEnabled(int command, bool& enabled) {
    if (IsTypingLyrics() || !IsLyricWindowActive() || !DocumentShown() || !PaneBlock() ||
        !IsLyricWindowEditCommand(command))
        return false;
    enabled = lyricWindow.pane->IsCommandEnabled(static_cast<UINT>(command), false, false);
    return true;
}

bool LyricTextStyleCommand(int command) {
    EndTyping();
    ULyricWindow& w = lyricWindow;
    if (!IsLyricWindowShown() || !DocumentShown() || !PaneBlock()) {
        ToolHost* host = GetToolHost();
        return DoTextMenuCommand(static_cast<UINT>(command), nullptr, LyricFontSlot(CurrentLyricTag()),
                                 host ? host->MainWindow() : nullptr);
    }
    // The editor styles its selection; the text is written back at once, one undo step with the typing before it.
    const uint32_t step = GetLastUndoStepNumber();
    const std::u16string before = PaneText(true);
    if (!w.pane->Command(static_cast<UINT>(command)))
        return false;
    if (PaneText(true) != before) {
        MarkPaneChanged(step);
        w.styled = true;
        CommitLyricWindowText(true);
    }
    return true;
}

bool LyricTextStyleItemState(int command, bool& enabled, int& checked) {
    EDIT_TEXT_BLOCK_SESSION* block = LyricWindowEditSession();
    TEXT_STYLE_MASK valid;
    TextStyle style;
    GetCurrentTextStyle(block, valid, style, LyricFontSlot(CurrentLyricTag()));
    TextMenuItemState state;
    if (!GetTextStyleMenuItemState(static_cast<UINT>(command), style, state))
        return false;
    enabled = true;
    checked = state.checked;
    return true;
}
