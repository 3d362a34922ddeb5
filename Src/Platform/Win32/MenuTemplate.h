#pragma once
// Menus and accelerator tables in the plain text of the resource library, stored as resources of type RT_MENU
// and RT_ACCELERATOR:
//
//     menu ID
//         popup TEXT           a sub-menu, up to its "end"; popups nest
//             ID TEXT          a command
//             separator
//         end
//     end
//     accelerators ID
//         ID KEY               KEY: Ctrl+, Shift+ and Alt+ before a key name (A-Z, 0-9, F1-F24, PageUp, PageDown,
//     end                      Home, End, Left, Up, Right, Down, Insert, Delete, Escape, Tab, Return, Space,
//                              Backspace, Plus, Minus) or a virtual key number (0xBB)
//
// TEXT is a literal in double quotes (C escapes, UTF-8); "&" marks the mnemonic and "\t" starts the key text shown
// at the right. '#' at the start of a line starts a comment.

#include "Platform/Win32/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr WORD kResourceTypeMenu = 4;        // RT_MENU
inline constexpr WORD kResourceTypeAccelerator = 9; // RT_ACCELERATOR

struct MenuTemplateItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    UINT id = 0; // commands only
    std::u16string text;
    std::vector<MenuTemplateItem> items; // popups only
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuTemplateItem> items;
};

struct AcceleratorTemplateKey {
    bool shift = false, control = false, alt = false;
    WORD key = 0; // a virtual key
    WORD command = 0;
};

struct AcceleratorTemplate {
    int id = 0;
    std::vector<AcceleratorTemplateKey> keys;
};

// Reads every menu and accelerator table of the text. False with a message naming the line at the first fault; a
// menu never holds more than kMaxMenuItems items in all nor nests deeper than kMaxMenuDepth, a table never holds
// more than kMaxAcceleratorKeys keys, and ids are 16-bit.
inline constexpr size_t kMaxMenuItems = 4096;
inline constexpr int kMaxMenuDepth = 8;
inline constexpr size_t kMaxAcceleratorKeys = 1024;
bool ParseMenuTemplates(std::string_view text, std::vector<MenuTemplate>& menus,
                        std::vector<AcceleratorTemplate>& accelerators, std::string& error);
// What the module's resource of the type (RT_MENU or RT_ACCELERATOR) and name holds; false when there is none or
// it does not read.
bool LoadMenuTemplates(HMODULE module, LPCWSTR name, WORD type, std::vector<MenuTemplate>& menus,
                       std::vector<AcceleratorTemplate>& accelerators);
// The text of one menu or table in the same format (keys as numbers), which ParseMenuTemplates reads back.
std::string FormatMenuTemplate(const MenuTemplate& menu);
std::string FormatAcceleratorTemplate(const AcceleratorTemplate& table);
