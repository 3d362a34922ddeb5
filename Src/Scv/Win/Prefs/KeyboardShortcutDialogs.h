#pragma once
// The editor of the keyboard shortcut tables: the keyboard-shortcut dialog lists the tables and the shortcuts of one
// table and category (adding, editing and deleting shortcuts; new, copied, deleted and reset tables; OK writes every
// table back to the shortcut file), and the shortcut-define dialog captures one key with modifiers for one command.

#include "Mensor/Util/ScvList.h"
#include "Platform/Mfc/AfxControls.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Win/Prefs/ShortcutTables.h"

#include <cstdint>

namespace KeyboardShortcuts {
inline constexpr UINT kShortsTemplate = 5070;
inline constexpr UINT kDefineTemplate = 5072;
// Items of the keyboard-shortcut dialog.
inline constexpr int kTableCombo = 57215, kCategoryPopup = 1051, kList = 1050, kAdd = 1052, kEdit = 1053,
                     kDelete = 1054, kNewTable = 1056, kCopyTable = 1057, kDeleteTable = 1058, kResetTable = 1059;
// Items of the shortcut-define dialog.
inline constexpr int kCommandPopup = 1001, kKeyEdit = 1002, kCtrlBox = 1004, kAltBox = 1005, kShiftBox = 1006;
// The two categories the dialog edits: the Simple Entry tool's command sets.
inline constexpr int32_t kFirstCategory = 2, kSecondCategory = 3;
// A command's name is padded until the line is longer than this before the key.
inline constexpr int kNameColumn = 40;
} // namespace KeyboardShortcuts

// The category shown, kept from one opening to the next.
int32_t& CurrentShortcutCategory();

// An edit that captures one key: named keys at once, typed keys with their names in place of their characters; the
// keys that mean nothing as shortcuts (F1, F10, Escape, the modifiers alone) are ignored.
class SVKeyEditCntl : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Shows the captured key's name (nothing when none).
    void ShowKeyName();
    static bool CapturesKey(int virtualKey);

    int32_t key = 0;
};

// A list box whose Delete key asks its dialog to delete the selected line.
class SVListBoxKeyDown : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SVShortcutDefineDialog : public SVScorvoDialog {
public:
    explicit SVShortcutDefineDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKeyEditChange();

    bool enabled = false;
    int32_t category = KeyboardShortcuts::kFirstCategory;
    SVCommandShortcut shortcut{};

    DECLARE_MESSAGE_MAP()

private:
    SVKeyEditCntl keyEdit_;
    DlgPopupControl commands_;
    bool showingName_ = false;
};

class SVKeyboardShortsDialog : public SVScorvoDialog {
public:
    explicit SVKeyboardShortsDialog(CWnd* parent);
    ~SVKeyboardShortsDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnTableChange();
    void OnTableRename();
    void OnCategoryChange();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnNewTable();
    void OnCopyTable();
    void OnDeleteTable();
    void OnResetTable();
    void FillList();

    SCVLIST<SVCommandTable>& Tables() { return tables_; }
    int SelectedTable() const { return selected_; }

    DECLARE_MESSAGE_MAP()

private:
    SVCommandTable& Current() { return tables_[selected_]; }
    void FillTableCombo();
    // Runs the define dialog until the shortcut can be stored (true) or the user cancels it (false). old: the
    // shortcut being edited, taken out of the list while the new one is tested and put back at the end on No.
    bool Define(SVCommandShortcut shortcut, const SVCommandShortcut* old);
    void AppendTable(const SVCommandTable& table);

    SCVLIST<SVCommandTable> tables_;
    int selected_ = 0;
    DlgPopupControl categoryPopup_;
    DlgPopupControl tableCombo_;
    SVCommandShortcut lastEdited_{};
    SVListBoxKeyDown list_;
};

// The command: runs the keyboard-shortcut dialog over the shortcut file.
void RunKeyboardShortcutsDialog(CWnd* parent);
