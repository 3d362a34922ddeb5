/*
 * Lets the user edit shortcut tables in one modal dialog and capture a single shortcut in a second
 * one opened on top of it. The main dialog loads the tables into its own list when it opens, and
 * its handlers change that list; the stored tables are replaced in OnOK, so Cancel drops the
 * edits. Handlers that change the tables or the selection set selected_ first and then refill the
 * controls, because the refill reads it. Adding and editing both go through Define, which reopens
 * the capture dialog until the result can be stored. The category shown lives outside the dialog
 * and changes at once, even when the dialog is then cancelled.
 */
#include "Scv/Win/Prefs/KeyboardShortcutDialogs.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace KeyboardShortcuts;

namespace {

// The category popup's entries, in order.
constexpr int32_t kCategories[] = {kFirstCategory, kSecondCategory};

// The buffer starts zeroed, so a load that writes nothing gives an empty string.
std::string LibraryText(UINT id) {
    char text[kStringResourceBufferLength] = {};
    LoadStringResourceA(id, text, kStringResourceBufferLength);
    return text;
}

// A name id of 0 means the command has no name; the caller then gets an empty string.
std::string CommandName(int32_t command, int category) {
    const int32_t nameId = GetCommandNameId(command, category);
    return nameId ? LibraryText(static_cast<UINT>(nameId)) : std::string();
}

// The line of a shortcut: the command's name, padded past the name column, ": " and the key with its modifiers.
std::string ShortcutLine(const SVCommandShortcut& shortcut, int category) {
    // The loop runs while the length is 40 or less, so a name of 10 characters gets 31 blanks and
    // the colon lands at index 41. A name of 41 or more characters is not cut; its key just moves
    // to the right.
    std::string line = CommandName(shortcut.command, category);
    while (static_cast<int>(line.size()) <= kNameColumn)
        line += ' ';
    ScvString key;
    shortcut.GetText(key);
    return line + ": " + (key.GetText() ? key.GetText() : "");
}

// The command alone would not tell two keys of one command apart, so FillList compares both to
// find the line just edited.
bool SameShortcut(const SVCommandShortcut& a, const SVCommandShortcut& b) {
    return a.command == b.command && a.SameKey(b);
}

// Virtual key codes, not characters: a letter has its capital's code whether or not Shift is down.
// 0x60 to 0x6F is the numeric keypad without the separator key (0x6C), and the last two ranges are
// punctuation keys, whose characters depend on the keyboard layout.
bool TypedKey(int vk) {
    return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE ||
           (vk >= 0x60 && vk <= 0x6F && vk != 0x6C) || (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 222);
}

bool NamedKey(int vk) {
    switch (vk) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
        return true;
    default:
        // F2 to F9, F11 and F12.
        return (vk >= VK_F1 + 1 && vk <= VK_F1 + 8) || vk == VK_F1 + 10 || vk == VK_F1 + 11;
    }
}

} // namespace

// Returns a reference, so callers set the category by assigning to the result. The static lasts as
// long as the process.
int32_t& CurrentShortcutCategory() {
    static int32_t category = kFirstCategory;
    return category;
}

bool SVKeyEditCntl::CapturesKey(int virtualKey) {
    return NamedKey(virtualKey) || TypedKey(virtualKey);
}

// Setting the text makes the edit send EN_CHANGE, which brings OnKeyEditChange back here once; its
// flag ends the chain there. A key of 0 clears the text.
void SVKeyEditCntl::ShowKeyName() {
    ScvString name;
    if (key)
        AppendKeyName(name, key);
    SetDlgItemTextFromBytes(::GetParent(m_hWnd), static_cast<int>(GetDlgCtrlID(m_hWnd)),
                            name.GetText() ? name.GetText() : "");
}

LRESULT SVKeyEditCntl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Asking for the keys lets Tab and Enter be captured as shortcuts; otherwise the dialog would
    // use them to move the focus or press the default button. lParam may be null when the question
    // is about no particular key, hence the test before the message is read.
    case WM_GETDLGCODE: {
        // Every key comes here but Escape, which still cancels the dialog.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        const bool escape = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE;
        return CEdit::WindowProc(message, wParam, lParam) | (escape ? 0 : DLGC_WANTALLKEYS);
    }
    // The base class does not see the key press, so Delete or the arrows cannot edit the name
    // shown. A key that is not captured is swallowed too and leaves the earlier key in place.
    // Ctrl, Alt and Shift are taken from the check boxes, not from what is held down here.
    case WM_KEYDOWN:
        if (CapturesKey(static_cast<int>(wParam))) {
            key = static_cast<int32_t>(wParam);
            ShowKeyName();
        }
        return 0;
    // Swallowed so that the typed character is not inserted beside the key's name.
    case WM_CHAR:
    case WM_KEYUP:
        return 0;
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

// Sends the parent the same command as a click on the Delete button, so OnDelete serves both. The
// call is synchronous: the list has been refilled when it returns.
LRESULT SVListBoxKeyDown::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == static_cast<WPARAM>(VK_DELETE)) {
        ::SendMessageW(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(kDelete, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(SVShortcutDefineDialog, SVScorvoDialog)
ON_EN_CHANGE(kKeyEdit, &SVShortcutDefineDialog::OnKeyEditChange)
END_MESSAGE_MAP()

SVShortcutDefineDialog::SVShortcutDefineDialog(CWnd* parent) : SVScorvoDialog(kDefineTemplate, parent, false) {}

// The caller sets enabled, category and shortcut before DoModal, because the controls are filled
// from them here.
BOOL SVShortcutDefineDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    if (!enabled)
        return TRUE;
    keyEdit_.SubclassDlgItem(kKeyEdit, this);
    commands_.Bind(m_hWnd, kCommandPopup);
    // Commands without info are left out, so a popup position need not match the loop index. The
    // command number is therefore stored as the entry's value and looked up by it.
    for (int i = 0; i < GetCommandCount(category); ++i) {
        ShortcutCommandInfo info{};
        if (GetCommandInfo(info, i, category))
            commands_.AddItem(LibraryText(static_cast<UINT>(info.nameId)).c_str(), info.command);
    }
    // Popup positions count from 1. A new shortcut (command 0) and a command that is not in the
    // list both fall back to the first entry.
    const int position = shortcut.command ? commands_.FindValue(shortcut.command) : 0;
    commands_.SetSelection(position > 0 ? position : 1);
    if (shortcut.command) {
        // The stored key carries kKeyDownFlag; the edit works with the low 16 bits, and OnOK adds
        // the flag again.
        keyEdit_.key = shortcut.key & 0xFFFF;
        keyEdit_.ShowKeyName();
        CheckDlgButton(m_hWnd, kCtrlBox, shortcut.ctrl ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, kAltBox, shortcut.alt ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, kShiftBox, shortcut.shift ? BST_CHECKED : BST_UNCHECKED);
    }
    FocusDlgItem(m_hWnd, kCommandPopup);
    // FALSE tells Windows that the focus has been set already; TRUE would move it to the first
    // control.
    return FALSE;
}

void SVShortcutDefineDialog::OnKeyEditChange() {
    // Whatever reached the text, the key's name replaces it.
    if (showingName_ || !keyEdit_.GetSafeHwnd())
        return;
    // Text can still arrive without a key press, for instance by pasting. Writing the name back
    // raises EN_CHANGE again before ShowKeyName returns, and the flag stops that from recursing
    // without end.
    showingName_ = true;
    keyEdit_.ShowKeyName();
    showingName_ = false;
}

// Returning without calling the base class keeps the dialog open after the message. The member
// shortcut is written only once command and key are both present, and Define reads it after IDOK.
void SVShortcutDefineDialog::OnOK() {
    const long command = commands_.GetSelectedValue();
    if (commands_.GetSelection() < 1 || command == 0 || keyEdit_.key == 0) {
        AlertBox(m_hWnd, MB_OK | MB_ICONSTOP, LibraryString::ShortcutIncomplete);
        return;
    }
    shortcut.command = static_cast<int32_t>(command);
    shortcut.key = keyEdit_.key | kKeyDownFlag;
    shortcut.ctrl = IsDlgButtonChecked(m_hWnd, kCtrlBox) == BST_CHECKED;
    shortcut.alt = IsDlgButtonChecked(m_hWnd, kAltBox) == BST_CHECKED;
    shortcut.shift = IsDlgButtonChecked(m_hWnd, kShiftBox) == BST_CHECKED;
    SVScorvoDialog::OnOK();
}

// A double click on a line does the same as the Edit button, and kDelete is reached from the
// button and from the list's Delete key.
BEGIN_MESSAGE_MAP(SVKeyboardShortsDialog, SVScorvoDialog)
ON_CBN_SELCHANGE(kTableCombo, &SVKeyboardShortsDialog::OnTableChange)
ON_CONTROL(CBN_EDITCHANGE, kTableCombo, &SVKeyboardShortsDialog::OnTableRename)
ON_CBN_SELCHANGE(kCategoryPopup, &SVKeyboardShortsDialog::OnCategoryChange)
ON_CONTROL(LBN_DBLCLK, kList, &SVKeyboardShortsDialog::OnEdit)
ON_BN_CLICKED(kAdd, &SVKeyboardShortsDialog::OnAdd)
ON_BN_CLICKED(kEdit, &SVKeyboardShortsDialog::OnEdit)
ON_BN_CLICKED(kDelete, &SVKeyboardShortsDialog::OnDelete)
ON_BN_CLICKED(kNewTable, &SVKeyboardShortsDialog::OnNewTable)
ON_BN_CLICKED(kCopyTable, &SVKeyboardShortsDialog::OnCopyTable)
ON_BN_CLICKED(kDeleteTable, &SVKeyboardShortsDialog::OnDeleteTable)
ON_BN_CLICKED(kResetTable, &SVKeyboardShortsDialog::OnResetTable)
END_MESSAGE_MAP()

SVKeyboardShortsDialog::SVKeyboardShortsDialog(CWnd* parent) : SVScorvoDialog(kShortsTemplate, parent, false) {}

SVKeyboardShortsDialog::~SVKeyboardShortsDialog() {
    tables_.SetSize(0, true);
}

void SVKeyboardShortsDialog::AppendTable(const SVCommandTable& table) {
    tables_.Append(table);
}

BOOL SVKeyboardShortsDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    WaitCursorScope wait;
    // Tables are numbered from 1 without gaps, and the first number that does not load ends the
    // list. Table n thus sits at index n - 1.
    for (int n = 1;; ++n) {
        SVCommandTable table;
        bool created = false;
        if (!LoadTable(table, n, false, created))
            break;
        AppendTable(table);
    }
    // The list must hold at least one table, because Current() indexes it without a check.
    // OnDeleteTable keeps the same rule.
    if (tables_.GetSize() == 0) {
        SVCommandTable table;
        ResetToDefaultTable(table);
        table.SetName(LibraryText(LibraryString::DefaultShortcutTable).c_str());
        AppendTable(table);
    }
    // The remembered number counts from 1 and may point past the tables that loaded; the first
    // table is then shown.
    selected_ = CurrentShortcutTableNumber() - 1;
    if (selected_ < 0 || selected_ >= tables_.GetSize())
        selected_ = 0;
    tableCombo_.Bind(m_hWnd, kTableCombo);
    FillTableCombo();
    categoryPopup_.Bind(m_hWnd, kCategoryPopup);
    categoryPopup_.AddStringItem(LibraryString::ShortcutCategoryFirst, kFirstCategory);
    categoryPopup_.AddStringItem(LibraryString::ShortcutCategorySecond, kSecondCategory);
    if (std::find(std::begin(kCategories), std::end(kCategories), CurrentShortcutCategory()) == std::end(kCategories))
        CurrentShortcutCategory() = kFirstCategory;
    categoryPopup_.SelectValue(CurrentShortcutCategory());

    list_.SubclassDlgItem(kList, this);
    // A fixed-pitch font lines the keys up after the names.
    LOGFONTW font{};
    // Starts from the dialog's own font so that the size matches. The emptied face name lets
    // Windows choose a font by pitch and family.
    if (HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)))
        GetObjectW(dialogFont, static_cast<int>(sizeof(font)), &font);
    font.lfFaceName[0] = 0;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    if (HFONT fixed = CreateFontIndirectW(&font))
        SendDlgItemMessageW(m_hWnd, kList, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), FALSE);
    // Comes last because it needs the selected table, the category and the list to be in place.
    FillList();
    return TRUE;
}

// Each entry carries its table's index as value, so two tables with the same name stay distinct.
// Combo positions count from 1, hence selected_ + 1.
void SVKeyboardShortsDialog::FillTableCombo() {
    tableCombo_.Clear();
    for (int i = 0; i < tables_.GetSize(); ++i)
        tableCombo_.AddItem(tables_[i].GetName(), i);
    tableCombo_.SetSelection(selected_ + 1);
}

// Rebuilds the lines while keeping the selection by position, unless a shortcut was just stored:
// then its line is selected. After the last of five lines is deleted, the kept position 4 is
// clamped to 3. No selection (65535) becomes -1 and ends on the first line.
void SVKeyboardShortsDialog::FillList() {
    const int category = CurrentShortcutCategory();
    const uint16_t kept = GetDlgListSelection(m_hWnd, kList);
    int selection = kept == 65535 ? -1 : kept;
    SetDlgListRedraw(m_hWnd, kList, false);
    ResetDlgListContent(m_hWnd, kList);
    SVCommandTable& table = Current();
    int found = -1;
    for (int i = 0; i < table.CountShortcuts(category); ++i) {
        SVCommandShortcut s;
        table.GetShortcut(s, i, category);
        AddDlgListString(m_hWnd, kList, ShortcutLine(s, category).c_str());
        // OnEdit and OnDelete read the shortcut's index back from this value.
        SetDlgListItemData(m_hWnd, kList, static_cast<int16_t>(i), i);
        if (found < 0 && lastEdited_.command && SameShortcut(s, lastEdited_))
            found = i;
    }
    const int count = GetDlgListCount(m_hWnd, kList);
    // Cleared once found, so that later refills go by position again.
    if (found >= 0) {
        selection = found;
        lastEdited_ = SVCommandShortcut{};
    }
    // An empty list must skip the clamp, whose upper bound would be -1, below its lower bound.
    if (count > 0)
        SetDlgListSelection(m_hWnd, kList, static_cast<int16_t>(std::clamp(selection, 0, count - 1)));
    SetDlgListRedraw(m_hWnd, kList, true);
    InvalidateRect(GetDlgItem(m_hWnd, kList), nullptr, TRUE);
}

void SVKeyboardShortsDialog::OnTableChange() {
    const long index = tableCombo_.GetSelectedValue();
    if (tableCombo_.GetSelection() < 1 || index < 0 || index >= tables_.GetSize())
        return;
    selected_ = static_cast<int>(index);
    FillList();
}

// Runs as the user types in the combo's edit field. The buffer size limits the name to
// kTableNameLength characters.
void SVKeyboardShortsDialog::OnTableRename() {
    char name[kTableNameLength + 1] = {};
    GetDlgItemTextA(m_hWnd, kTableCombo, name, static_cast<int>(sizeof(name)));
    Current().SetName(name);
}

void SVKeyboardShortsDialog::OnCategoryChange() {
    const long category = categoryPopup_.GetSelectedValue();
    if (std::find(std::begin(kCategories), std::end(kCategories), category) == std::end(kCategories))
        return;
    CurrentShortcutCategory() = static_cast<int32_t>(category);
    FillList();
}

// Tests each captured shortcut against the table and loops until it is stored or the user cancels.
// shortcut is overwritten with what was captured, so after a No the dialog reopens with the user's
// last input rather than the starting values.
bool SVKeyboardShortsDialog::Define(SVCommandShortcut shortcut, const SVCommandShortcut* old) {
    const int category = CurrentShortcutCategory();
    SVCommandTable& table = Current();
    for (;;) {
        SVShortcutDefineDialog define(this);
        define.enabled = true;
        define.category = category;
        define.shortcut = shortcut;
        if (define.DoModal() != IDOK)
            return false;
        shortcut = define.shortcut;
        // Taken out before the test, or an edited shortcut that keeps its key would conflict with
        // itself.
        if (old)
            table.RemoveShortcutByKey(*old, category);
        bool available = true;
        // FindConflict gives the command that holds the key, or 0. When available is true, a Yes
        // stores the shortcut beside the other one; when it is false, the other one is removed
        // first. That removal goes by key, so it must come before the new shortcut is added.
        const int32_t other = FindConflict(table, shortcut, category, available);
        bool store = true;
        if (other == shortcut.command) {
            // The command has the key already: nothing to add.
            store = false;
        } else if (other != 0) {
            const std::string name = CommandName(other, category);
            const UINT question =
                available ? LibraryString::ShortcutUsedElsewhere : LibraryString::ShortcutUsedInCategory;
            if (AlertBoxA(m_hWnd, MB_YESNO | MB_ICONQUESTION, question, name.c_str()) != IDYES) {
                // Puts the table back as it was, so that cancelling the reopened dialog loses
                // nothing.
                if (old)
                    table.AddShortcut(*old, category);
                continue;
            }
            if (!available)
                table.RemoveShortcutByKey(shortcut, category);
        }
        if (store)
            table.AddShortcut(shortcut, category);
        // Must be set before FillList, which selects the matching line.
        lastEdited_ = shortcut;
        FillList();
        return true;
    }
}

void SVKeyboardShortsDialog::OnAdd() {
    Define(SVCommandShortcut{}, nullptr);
}

void SVKeyboardShortsDialog::OnEdit() {
    const uint16_t line = GetDlgListSelection(m_hWnd, kList);
    if (line == 65535)
        return;
    const int index = static_cast<int>(GetDlgListItemData(m_hWnd, kList, static_cast<int16_t>(line)));
    // A copy, because Define removes the table's entry while it still needs the old values.
    SVCommandShortcut old;
    if (!Current().GetShortcut(old, index, CurrentShortcutCategory()))
        return;
    Define(old, &old);
}

void SVKeyboardShortsDialog::OnDelete() {
    // Tested before the selection, so the message appears even when no line is selected.
    if (Current().CountShortcuts() < 2) {
        AlertBox(m_hWnd, MB_OK | MB_ICONSTOP, LibraryString::LastShortcutKept);
        return;
    }
    const uint16_t line = GetDlgListSelection(m_hWnd, kList);
    if (line == 65535)
        return;
    const int index = static_cast<int>(GetDlgListItemData(m_hWnd, kList, static_cast<int16_t>(line)));
    Current().RemoveShortcutAt(index, CurrentShortcutCategory());
    FillList();
}

void SVKeyboardShortsDialog::OnNewTable() {
    SVCommandTable table;
    ResetToDefaultTable(table);
    table.SetName(LibraryText(LibraryString::DefaultShortcutTable).c_str());
    AppendTable(table);
    selected_ = tables_.GetSize() - 1;
    FillTableCombo();
    FillList();
}

void SVKeyboardShortsDialog::OnCopyTable() {
    const std::string suffix = LibraryText(LibraryString::CopiedTableSuffix);
    std::string name = Current().GetName();
    // Shortens the name so that the suffix stays whole: with a limit of 20 and a suffix of 5
    // characters, 15 of the name remain. A suffix longer than the limit leaves none of the name
    // and is itself cut below.
    name.resize(std::min(name.size(),
                         static_cast<size_t>(std::max<int>(0, kTableNameLength - static_cast<int>(suffix.size())))));
    SVCommandTable copy = Current();
    copy.SetName((name + suffix).substr(0, kTableNameLength).c_str());
    AppendTable(copy);
    selected_ = tables_.GetSize() - 1;
    FillTableCombo();
    FillList();
}

void SVKeyboardShortsDialog::OnDeleteTable() {
    if (tables_.GetSize() < 2) {
        AlertBox(m_hWnd, MB_OK | MB_ICONSTOP, LibraryString::LastShortcutTableKept);
        return;
    }
    if (AlertBoxA(m_hWnd, MB_YESNO | MB_ICONQUESTION, LibraryString::DeleteShortcutTableQuestion,
                  Current().GetName()) != IDYES)
        return;
    // The next table moves into the freed index and becomes the selected one. Deleting the last of
    // three leaves index 2 out of range, so the first table is selected.
    tables_.RemoveAt(selected_);
    if (selected_ >= tables_.GetSize())
        selected_ = 0;
    FillTableCombo();
    FillList();
}

void SVKeyboardShortsDialog::OnResetTable() {
    if (AlertBoxA(m_hWnd, MB_YESNO | MB_ICONQUESTION, LibraryString::ResetShortcutTableQuestion, Current().GetName()) !=
        IDYES)
        return;
    // Copied before the reset, which may replace the name.
    const std::string name = Current().GetName();
    ResetToDefaultTable(Current());
    Current().SetName(name.c_str());
    FillList();
}

void SVKeyboardShortsDialog::OnOK() {
    {
        WaitCursorScope wait;
        // The old tables go first: if five were loaded and three remain, numbers 4 and 5 would
        // otherwise turn up again at the next opening.
        DeleteAllTables();
        for (int i = 0; i < tables_.GetSize(); ++i)
            SaveTable(tables_[i], i + 1);
        // Puts the chosen table into use at once. Its number counts from 1, as in the SaveTable
        // calls above.
        CurrentShortcutTable() = tables_[selected_];
        CurrentShortcutTableNumber() = selected_ + 1;
    }
    SVScorvoDialog::OnOK();
}

void RunKeyboardShortcutsDialog(CWnd* parent) {
    SVKeyboardShortsDialog dialog(parent);
    dialog.DoModal();
}
