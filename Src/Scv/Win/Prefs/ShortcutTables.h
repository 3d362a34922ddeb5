#pragma once
// Keyboard shortcut tables: named sets of key bindings kept in "keymaps.txt". One table is current (program
// option slot 367); the score window looks every key-down up in its kind-0 list and the Simple Entry tool in
// its kind-2 and kind-3 lists. Menus show the bound keys after a tab.

#include "Mensor/Util/ScvList.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

class ScvString;

// A key-down as the shortcut tables store it: the virtual key or-ed with this.
inline constexpr int32_t kKeyDownFlag = 0x10000;

#pragma pack(push, 1)
struct SVCommandShortcut {
    int32_t command = 0;
    int32_t key = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;

    // Command 0; Alt as the Alt key is now.
    static SVCommandShortcut FromKeyDown(int32_t key, bool ctrl, bool shift);
    // Same key and modifiers; the command is not compared.
    bool SameKey(const SVCommandShortcut& other) const {
        return key == other.key && ctrl == other.ctrl && alt == other.alt && shift == other.shift;
    }
    bool operator==(const SVCommandShortcut& other) const { return SameKey(other); }
    // The modifier texts and the key's name.
    void GetText(ScvString& text) const;
};
#pragma pack(pop)
static_assert(sizeof(SVCommandShortcut) == 11, "a binding is packed");

// The four lists of a table: 0 the program-wide keys of the score window; 1 unused by any lookup; 2 and 3 the
// Simple Entry tool's two command sets (3 in its mode 3, 2 otherwise).
inline constexpr int kShortcutKinds = 4;
inline constexpr int kTableNameLength = 45;

class SVCommandTable {
public:
    SVCommandTable();
    SVCommandTable(const SVCommandTable& other) = default;
    SVCommandTable& operator=(const SVCommandTable& other);

    bool AddShortcut(const SVCommandShortcut& shortcut, int kind);
    bool ReplaceShortcut(const SVCommandShortcut& shortcut, int index, int kind);
    bool GetShortcut(SVCommandShortcut& shortcut, int index, int kind) const;
    bool RemoveShortcutAt(int index, int kind);
    // The first entry with the same key.
    bool RemoveShortcutByKey(const SVCommandShortcut& shortcut, int kind);
    int CountShortcuts() const;
    int CountShortcuts(int kind) const;
    // Clears the loaded flag and empties the lists; the name stays.
    void Clear();
    // Sets the name, at most 45 characters; a longer one is reported as an overrun and cut.
    void SetName(const char* name);
    const char* GetName() const { return name; }
    bool IsLoaded() const { return loaded; }
    void SetLoaded(bool value) { loaded = value; }

    // The command of the key (stored into the binding); kind 3 also takes kind-2 bindings of commands outside
    // the Simple Entry range 13001-14000.
    bool FindCommandForKey(SVCommandShortcut& shortcut, int kind) const;
    // The key and modifiers of the command (stored into the binding), with the same kind-3 rule.
    bool FindShortcutForCommand(SVCommandShortcut& shortcut, int kind) const;

private:
    friend class ShortcutTableFile;
    char name[kTableNameLength + 1];
    bool loaded = false;
    SCVLIST<SVCommandShortcut> lists[kShortcutKinds];
};

// The command that already uses the key for a binding of that kind (0 when none); available tells whether the
// binding may still be made (false when its own kind has the key).
int32_t FindConflict(const SVCommandTable& table, const SVCommandShortcut& shortcut, int kind, bool& available);

// The catalogue of commands that can be bound, per kind.
struct ShortcutCommandInfo {
    int32_t command;
    int32_t nameId;
    int32_t menuId;
    int32_t alternativeMenuId;
};
int32_t GetCommandNameId(int32_t command, int kind);
int32_t GetCommandByMenuId(int32_t menuId, int kind);
bool GetCommandInfo(ShortcutCommandInfo& info, int index, int kind);
int GetCommandCount(int kind);

// The name of a key: named keys and the keypad from the resource library, letters, digits and punctuation as
// the keyboard labels them, every other key (F1 and F10 among them) empty. Only the low 16 bits count.
void AppendKeyName(ScvString& text, int32_t key);

// The current table, made at start and kept for the whole run.
SVCommandTable& CurrentShortcutTable();
// Its number (from 1): program option slot 367.
int32_t& CurrentShortcutTableNumber();

// "keymaps.txt" in the configuration files folder.
std::u16string GetKeymapsPath();
// Table n (from 1) of the file into the table; see the shortcut file's rules. created tells that the defaults
// were used because the file had no usable table n.
bool LoadTable(SVCommandTable& table, int n, bool createDefault, bool& created);
bool SaveTable(const SVCommandTable& table, int n);
void DeleteAllTables();
void ResetToDefaultTable(SVCommandTable& table);
void BuildSecondDefaultTable(SVCommandTable& table);
// Start-up: loads the current table; when it was made from the defaults, saves it and the second table after it.
void LoadCurrentShortcutTable();

// Appends the bound keys after a tab to the menu items of the catalogue's commands (null: the main window's
// menu).
void ShowShortcutsInMenu(HMENU menu, int kind, bool alternative);
