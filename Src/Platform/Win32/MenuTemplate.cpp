/*
 * Turns menus and accelerator tables into a line-based text and back. A block opens with "menu ID"
 * or "accelerators ID" and closes with "end"; popups inside a menu close with an "end" of their
 * own. ParseMenuTemplates walks the lines as a small state machine, with a stack of open item
 * lists for the nesting, and hands keys, ids and quoted texts to the Read helpers. The Format
 * functions write the same grammar, and LoadMenuTemplates feeds the parser from a module's
 * resource.
 */
#include "Platform/Win32/MenuTemplate.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/TemplateText.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/VirtualKeys.h"

#include <charconv>
#include <cstdio>

namespace {

struct NamedKey {
    std::string_view name;
    int key;
};

// Names for keys that a single letter or digit cannot give. Plus and Minus are spelled out, and
// "+" itself serves to join modifiers.
constexpr NamedKey kKeys[] = {
    {"PageUp", VK_PRIOR},    {"PageDown", VK_NEXT}, {"Home", VK_HOME},      {"End", VK_END},
    {"Left", VK_LEFT},       {"Up", VK_UP},         {"Right", VK_RIGHT},    {"Down", VK_DOWN},
    {"Insert", VK_INSERT},   {"Delete", VK_DELETE}, {"Escape", VK_ESCAPE},  {"Tab", VK_TAB},
    {"Return", VK_RETURN},   {"Space", VK_SPACE},   {"Backspace", VK_BACK}, {"Plus", VK_OEM_PLUS},
    {"Minus", VK_OEM_MINUS},
};
constexpr int kFunctionKeys = 24;

bool ReadKeyName(std::string_view name, WORD& key) {
    for (const NamedKey& k : kKeys)
        if (k.name == name) {
            key = static_cast<WORD>(k.key);
            return true;
        }
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        // The virtual key codes of A to Z and 0 to 9 equal their ASCII codes. Lower case letters
        // are not accepted.
        key = static_cast<WORD>(name[0]);
        return true;
    }
    int number = 0;
    // A lone "F" was taken as the letter above; here a number from 1 to 24 must fill the rest of
    // the word. "F12" gives VK_F1 + 11, while "F25" and "F1x" are refused.
    if (name.size() > 1 && name[0] == 'F') {
        auto [p, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
        if (ec == std::errc() && p == name.data() + name.size() && number >= 1 && number <= kFunctionKeys) {
            key = static_cast<WORD>(VK_F1 + number - 1);
            return true;
        }
        return false;
    }
    // The form that FormatAcceleratorTemplate writes, such as 0x41 for A. It reaches keys that
    // have no name here, from 1 to 0xFF.
    if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        auto [p, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), number, 16);
        if (ec == std::errc() && p == name.data() + name.size() && number > 0 && number <= 0xFF) {
            key = static_cast<WORD>(number);
            return true;
        }
    }
    return false;
}

bool ReadKey(std::string_view word, AcceleratorTemplateKey& out) {
    struct Modifier {
        std::string_view prefix;
        bool AcceleratorTemplateKey::*flag;
    };
    static constexpr Modifier kModifiers[] = {{"Ctrl+", &AcceleratorTemplateKey::control},
                                              {"Shift+", &AcceleratorTemplateKey::shift},
                                              {"Alt+", &AcceleratorTemplateKey::alt}};
    // Passes repeat until one removes nothing, so modifiers may stand in any order.
    // "Shift+Ctrl+F5" loses Shift+ in the first pass and Ctrl+ in the second, and the third leaves
    // "F5".
    for (bool found = true; found;) {
        found = false;
        for (const Modifier& m : kModifiers)
            if (word.size() > m.prefix.size() && word.substr(0, m.prefix.size()) == m.prefix) {
                out.*(m.flag) = true;
                word.remove_prefix(m.prefix.size());
                found = true;
            }
    }
    return ReadKeyName(word, out.key);
}

bool ReadId(const std::string& word, int& id) {
    // The range keeps the later casts of a command id to WORD from losing bits, and leaves 0 out.
    return ReadTemplateInt(word, id) && id > 0 && id <= 0xFFFF;
}

bool ReadLiteral(const std::string& word, std::u16string& text) {
    if (word.empty() || word[0] != '"')
        return false;
    // All that follows the opening quote is the text. The quote marks a literal, so an unquoted
    // word is refused here.
    text = Utf8ToUtf16(std::string_view(word).substr(1));
    return true;
}

void FormatItems(std::string& out, const std::vector<MenuTemplateItem>& items, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 4, ' ');
    for (const MenuTemplateItem& item : items) {
        switch (item.kind) {
        case MenuTemplateItem::Kind::Separator:
            out += indent + "separator\n";
            break;
        case MenuTemplateItem::Kind::Command:
            out += indent + std::to_string(item.id) + " ";
            AppendTemplateLiteral(out, item.text);
            out += "\n";
            break;
        case MenuTemplateItem::Kind::Popup:
            out += indent + "popup ";
            AppendTemplateLiteral(out, item.text);
            out += "\n";
            // The popup's items go one level deeper, and its "end" returns to the popup's own
            // indent, which is for readers only: the parser pairs each "end" with the innermost
            // open popup.
            FormatItems(out, item.items, depth + 1);
            out += indent + "end\n";
            break;
        }
    }
}

} // namespace

std::string FormatMenuTemplate(const MenuTemplate& menu) {
    std::string out = "menu " + std::to_string(menu.id) + "\n";
    FormatItems(out, menu.items, 1);
    return out + "end\n";
}

std::string FormatAcceleratorTemplate(const AcceleratorTemplate& table) {
    std::string out = "accelerators " + std::to_string(table.id) + "\n";
    for (const AcceleratorTemplateKey& k : table.keys) {
        char key[48];
        // The key is written as a number, never by name, so one form serves all keys: Ctrl with
        // 0x41 gives "Ctrl+0x41". The longest result, all three modifiers and four digits, takes
        // 21 characters.
        std::snprintf(key, sizeof key, "%s%s%s0x%02X", k.control ? "Ctrl+" : "", k.shift ? "Shift+" : "",
                      k.alt ? "Alt+" : "", static_cast<unsigned>(k.key));
        out += "    " + std::to_string(k.command) + " " + key + "\n";
    }
    return out + "end\n";
}

// Appends to both lists without clearing them. A block is added when its "end" is read, so after a
// failure the blocks closed before the fault are still there.
bool ParseMenuTemplates(std::string_view text, std::vector<MenuTemplate>& menus,
                        std::vector<AcceleratorTemplate>& accelerators, std::string& error) {
    enum class In { Nothing, Menu, Accelerators } in = In::Nothing;
    MenuTemplate menu;
    AcceleratorTemplate table;
    // The item lists being filled: the menu's own, then each open popup's.
    std::vector<std::vector<MenuTemplateItem>*> open;
    size_t itemCount = 0;
    TemplateLines lines(text);
    TemplateLineReader reader({});
    std::string word, fault;
    auto fail = [&](const std::string& what) {
        error = lines.Fault(what);
        return false;
    };
    while (lines.Next(word, reader, error)) {
        std::string words[2];
        if (in == In::Nothing) {
            int id = 0;
            if ((word != "menu" && word != "accelerators") || !ReadTemplateFields(reader, words, 1, fault) ||
                !ReadId(words[0], id))
                return fail(fault.empty() ? "expected: menu ID or accelerators ID" : fault);
            if (word == "menu") {
                menu = MenuTemplate{id, {}};
                // Points into the local menu, whose address stays the same from block to block.
                // This also drops the entry left by the previous menu.
                open = {&menu.items};
                itemCount = 0;
                in = In::Menu;
            } else {
                table = AcceleratorTemplate{id, {}};
                in = In::Accelerators;
            }
            continue;
        }
        // Tested before the items, so "end" closes either kind of block and does not count as an
        // item.
        if (word == "end") {
            if (!ReadTemplateFields(reader, words, 0, fault))
                return fail(fault);
            if (in == In::Accelerators) {
                accelerators.push_back(std::move(table));
                in = In::Nothing;
            } else if (open.size() > 1) {
                // Above one entry the innermost list is a popup's; the last entry is the menu's
                // own, and its "end" completes the menu.
                open.pop_back();
            } else {
                menus.push_back(std::move(menu));
                in = In::Nothing;
            }
            continue;
        }
        if (in == In::Accelerators) {
            AcceleratorTemplateKey key;
            int command = 0;
            if (!ReadTemplateFields(reader, words, 1, fault))
                return fail(fault);
            if (!ReadId(word, command))
                return fail("bad command id " + word);
            if (!ReadKey(words[0], key))
                return fail("unknown key " + words[0]);
            if (table.keys.size() >= kMaxAcceleratorKeys)
                return fail("too many keys");
            key.command = static_cast<WORD>(command);
            table.keys.push_back(key);
            continue;
        }
        // Counts separators, commands and popups of the whole menu at all depths, not for each
        // list.
        if (++itemCount > kMaxMenuItems)
            return fail("too many items");
        MenuTemplateItem item;
        if (word == "separator") {
            if (!ReadTemplateFields(reader, words, 0, fault))
                return fail(fault);
            item.kind = MenuTemplateItem::Kind::Separator;
            open.back()->push_back(std::move(item));
        } else if (word == "popup") {
            if (!ReadTemplateFields(reader, words, 1, fault) || !ReadLiteral(words[0], item.text))
                return fail(fault.empty() ? "expected: popup TEXT" : fault);
            // At the top level open holds one list, so its size is the depth this popup would
            // have. A depth equal to the limit still passes.
            if (static_cast<int>(open.size()) > kMaxMenuDepth)
                return fail("popups nested too deep");
            item.kind = MenuTemplateItem::Kind::Popup;
            open.back()->push_back(std::move(item));
            // The pointer leads into an element of the parent's vector, which would move if that
            // vector grew. It stays valid because items go only to the innermost list, and the
            // parent gets none until this popup's "end" removes the pointer.
            open.push_back(&open.back()->back().items);
        } else {
            int id = 0;
            if (!ReadTemplateFields(reader, words, 1, fault) || !ReadId(word, id) || !ReadLiteral(words[0], item.text))
                return fail(fault.empty() ? "expected: ID TEXT" : fault);
            item.id = static_cast<UINT>(id);
            open.back()->push_back(std::move(item));
        }
    }
    // Next ends the loop at a fault as well as at the end of the text; the error text tells the
    // two apart.
    if (!error.empty())
        return false;
    if (in != In::Nothing) {
        error = in == In::Menu ? "menu without end" : "accelerators without end";
        return false;
    }
    return true;
}

bool LoadMenuTemplates(HMODULE module, LPCWSTR name, WORD type, std::vector<MenuTemplate>& menus,
                       std::vector<AcceleratorTemplate>& accelerators) {
    HRSRC resource = FindResourceW(module, name, MAKEINTRESOURCEW(type));
    const auto* bytes = resource ? static_cast<const char*>(LockResource(LoadResource(module, resource))) : nullptr;
    std::string error;
    // The length comes from the resource itself, so the text needs no terminator. A resource that
    // is not found gives false like a faulty one, and the parser's message is dropped.
    return bytes &&
           ParseMenuTemplates(std::string_view(bytes, SizeofResource(module, resource)), menus, accelerators, error);
}
