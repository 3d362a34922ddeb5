// Keyboard shortcut tables: the file's lines, the defaults, lookups, conflicts and key names.

#include "PrefsTest.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/ShortcutTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

// The keymaps file writes keys in decimal: this one is 65640 there, and kLetterN is 65614.
constexpr int32_t kKeypad8 = 0x10068;
constexpr int32_t kLetterN = 0x1004E;

class ShortcutTablesTest : public PrefsTest {
protected:
    // An override replaces the base set-up, so it has to be called here by hand. The folders are
    // set up after it and before a test asks for the keymaps path.
    void SetUp() override {
        PrefsTest::SetUp();
        InitUserDataFolders();
    }
    // A file stream does not create folders, so the parent is made first. The stream is a
    // temporary and closes at the end of its statement, which puts the text on disk before the
    // test loads it. Binary mode keeps the line ends as given.
    void WriteKeymaps(const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(Keymaps()).parent_path());
        std::ofstream(Keymaps(), std::ios::binary) << text;
    }
    // A file that is missing or cannot be opened gives an empty string, so a search for a text in
    // it simply finds nothing.
    std::string ReadKeymaps() const {
        std::ifstream in(Keymaps(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Keymaps() {
        std::string path;
        PathToUtf8(GetKeymapsPath().c_str(), path);
        return path;
    }
    // The command comes last here, although it is first in the struct, because lookups by key
    // leave it 0 and have it filled in by the call.
    static SVCommandShortcut Key(int32_t key, bool ctrl = false, bool alt = false, bool shift = false,
                                 int32_t command = 0) {
        return {command, key, ctrl, alt, shift};
    }
};

TEST_F(ShortcutTablesTest, ABindingLineOfSixNumbersLoads) {
    // The six numbers are kind, command, key, Ctrl, Alt and Shift. The first line therefore binds
    // key 65640 (0x10068) without modifiers to command 10002 in kind 2, and the last binds 65 with
    // Ctrl and Shift to 10005 in kind 0.
    WriteKeymaps("[ShortcutTableNames]\nTable Name 1=Mine\n\n[ShortcutTable:Mine]\n2 10002 65640 0 0 0=DUMMY\n"
                 "7 10003 65641 0 0 0=DUMMY\n0 10005 65 1 0 1=DUMMY\n");
    SVCommandTable table;
    // Starts as true so that the false below must have been set by the call.
    bool created = true;
    ASSERT_TRUE(LoadTable(table, 1, true, created));
    EXPECT_FALSE(created);
    EXPECT_STREQ(table.GetName(), "Mine");
    EXPECT_EQ(table.CountShortcuts(), 2) << "the line of kind 7 is left out";
    // The shortcut is both question and answer: the key and modifiers go in, and a successful
    // lookup writes the command into the same object.
    SVCommandShortcut s = Key(kKeypad8);
    ASSERT_TRUE(table.FindCommandForKey(s, 2));
    EXPECT_EQ(s.command, 10002);
    SVCommandShortcut ctrlShiftA = Key(65, true, false, true);
    ASSERT_TRUE(table.FindCommandForKey(ctrlShiftA, 0));
    EXPECT_EQ(ctrlShiftA.command, 10005);

    // A table that is loaded is not read again.
    WriteKeymaps("");
    // The file is empty now and defaults are not allowed, so success can come from the loaded
    // table alone.
    EXPECT_TRUE(LoadTable(table, 1, false, created));
    EXPECT_EQ(table.CountShortcuts(), 2);
}

TEST_F(ShortcutTablesTest, AShortLineMakesTheDefaultsReplaceTheWholeTable) {
    // The second binding has five numbers, one modifier short. The first is complete, but it is
    // given up with the rest: the table even takes the name Default instead of Mine.
    WriteKeymaps("[ShortcutTableNames]\nTable Name 1=Mine\n\n[ShortcutTable:Mine]\n2 10002 65640 0 0 0=DUMMY\n"
                 "2 10004 65639 0 0=DUMMY\n");
    SVCommandTable table;
    bool created = false;
    ASSERT_TRUE(LoadTable(table, 1, true, created));
    EXPECT_TRUE(created);
    EXPECT_STREQ(table.GetName(), "Default");
    EXPECT_EQ(table.CountShortcuts(2), 160);
    EXPECT_EQ(table.CountShortcuts(3), 162);

    SVCommandTable without;
    // With the third argument false no defaults step in. The load fails and leaves the table empty
    // and not loaded, without the one good binding.
    EXPECT_FALSE(LoadTable(without, 1, false, created));
    EXPECT_FALSE(created);
    EXPECT_FALSE(without.IsLoaded());
    EXPECT_EQ(without.CountShortcuts(), 0);
    // Number 2 has no name line, which is enough for the load to fail.
    EXPECT_FALSE(LoadTable(without, 2, false, created)) << "no such table";
}

TEST_F(ShortcutTablesTest, TheBuiltInTablesHoldTheirBindingsOncePerKey) {
    SVCommandTable first, second;
    ResetToDefaultTable(first);
    BuildSecondDefaultTable(second);
    EXPECT_EQ(second.CountShortcuts(2), 121);
    EXPECT_EQ(second.CountShortcuts(3), 154);
    EXPECT_STREQ(second.GetName(), "Keypad Entry");
    for (const SVCommandTable* table : {&first, &second})
        for (int kind = 0; kind < kShortcutKinds; ++kind)
            for (int i = 0; i < table->CountShortcuts(kind); ++i) {
                SVCommandShortcut s;
                // The indexes run over the original table, which stays whole while each pass
                // changes its own copy.
                ASSERT_TRUE(table->GetShortcut(s, i, kind));
                bool available = true;
                SVCommandTable rest = *table;
                // The entry is taken out of the copy first, or it would be found as a conflict
                // with itself.
                rest.RemoveShortcutAt(i, kind);
                // The returned command is not checked, because a key bound in another kind may be
                // reported and still be free for this one. The flag is what tells a double binding
                // within reach of this kind.
                FindConflict(rest, s, kind, available);
                EXPECT_TRUE(available) << "kind " << kind << " entry " << i << " binds a key twice";
            }
    SVCommandShortcut keypad8 = Key(kKeypad8);
    ASSERT_TRUE(first.FindCommandForKey(keypad8, 2));
    EXPECT_EQ(keypad8.command, 10002);
    SVCommandShortcut keypad1CtrlAlt = Key(0x10061, true, true);
    ASSERT_TRUE(first.FindCommandForKey(keypad1CtrlAlt, 3));
    EXPECT_EQ(keypad1CtrlAlt.command, 10016);
}

// Both bindings are made in kind 2 and looked up in kind 3. Command 10002 is passed on and 13005
// is held back, so a caller working in kind 3 cannot reach it by its key.
TEST_F(ShortcutTablesTest, KindThreeTakesKindTwoBindingsOfOtherCommands) {
    SVCommandTable table;
    table.AddShortcut(Key(kLetterN, false, false, false, 13005), 2);
    table.AddShortcut(Key(kKeypad8, false, false, false, 10002), 2);
    SVCommandShortcut n = Key(kLetterN);
    EXPECT_FALSE(table.FindCommandForKey(n, 3)) << "a Simple Entry command of kind 2";
    SVCommandShortcut keypad = Key(kKeypad8);
    ASSERT_TRUE(table.FindCommandForKey(keypad, 3));
    EXPECT_EQ(keypad.command, 10002);

    // The lookup the other way round: the command goes in and the key is filled in. It has to hold
    // back the same commands, or a key would be shown for a command that it does not start.
    SVCommandShortcut byCommand = Key(0, false, false, false, 10002);
    ASSERT_TRUE(table.FindShortcutForCommand(byCommand, 3));
    EXPECT_EQ(byCommand.key, kKeypad8);
    SVCommandShortcut simple = Key(0, false, false, false, 13005);
    EXPECT_FALSE(table.FindShortcutForCommand(simple, 3));
}

TEST_F(ShortcutTablesTest, ConflictsAreFoundInTheKindsThatShareKeys) {
    SVCommandTable table;
    table.AddShortcut(Key(kLetterN, true, false, false, 500), 0);
    // Starts as false, so the true expected next must come from the call.
    bool available = false;
    // The result and the flag are separate answers: 500 names the command that has the key, while
    // the flag says whether the key may be bound all the same.
    EXPECT_EQ(FindConflict(table, Key(kLetterN, true), 2, available), 500);
    EXPECT_TRUE(available) << "a kind-0 key may still be bound in kind 2";
    table.AddShortcut(Key(kLetterN, true, false, false, 600), 2);
    // Both kinds now hold the key, and the binding of the kind asked about is reported ahead of
    // the one in kind 0.
    EXPECT_EQ(FindConflict(table, Key(kLetterN, true), 2, available), 600);
    EXPECT_FALSE(available);
    // The flag was false after the last call and must be set to true again when there is no
    // conflict.
    EXPECT_EQ(FindConflict(table, Key(kLetterN), 2, available), 0) << "other modifiers are another key";
    EXPECT_TRUE(available);
}

TEST_F(ShortcutTablesTest, TablesAreSavedAndReadBack) {
    SVCommandTable table;
    table.SetName("Mine");
    table.AddShortcut(Key(kLetterN, true, true, false, 10007), 2);
    table.AddShortcut(Key(0x70, false, false, true, 10009), 0);
    ASSERT_TRUE(SaveTable(table, 1));
    const std::string text = ReadKeymaps();
    EXPECT_NE(text.find("Table Name 1=Mine"), std::string::npos) << text;
    EXPECT_NE(text.find("[ShortcutTable:Mine]"), std::string::npos) << text;
    // The key is written in decimal, 0x1004E as 65614, followed by Ctrl and Alt as 1 and Shift as
    // 0.
    EXPECT_NE(text.find("2 10007 65614 1 1 0=DUMMY"), std::string::npos) << text;

    // A fresh table is needed, since one that is already loaded would not be read from the file.
    SVCommandTable read;
    bool created = false;
    ASSERT_TRUE(LoadTable(read, 1, false, created));
    EXPECT_EQ(read.CountShortcuts(), 2);
    SVCommandShortcut s = Key(0x70, false, false, true);
    ASSERT_TRUE(read.FindCommandForKey(s, 0));
    EXPECT_EQ(s.command, 10009);

    DeleteAllTables();
    // The name stands both in the list of names and in the section header, so finding it nowhere
    // shows that both are gone.
    EXPECT_EQ(ReadKeymaps().find("Mine"), std::string::npos);
}

// A name too long for the table is reported and cut; nothing closes the program.
TEST_F(ShortcutTablesTest, ALongTableNameIsReportedAndCut) {
    const std::string longName(80, 'n');
    WriteKeymaps("[ShortcutTableNames]\nTable Name 1=" + longName + "\n");
    SVCommandTable table;
    bool created = false;
    // The file has no section for this table and defaults are not allowed, yet the load succeeds:
    // the name line alone makes the table exist.
    ASSERT_TRUE(LoadTable(table, 1, false, created));
    EXPECT_EQ(std::string(table.GetName()), std::string(kTableNameLength, 'n'));
    // One message, so the cut is reported once and not again for each use of the name.
    EXPECT_EQ(ui->messages.size(), 1u);
}

// A name is held as the file gives it back: the blanks a cut or a typed name leave around it are dropped, and a
// table saved, loaded and saved again writes the same file.
TEST_F(ShortcutTablesTest, ATableNameReadsBackAsItWasSaved) {
    // The blank is the 45th character. The name ends as the 44 letters, with neither the blank nor
    // the words after it.
    const std::string cutAtBlank = std::string(44, 'n') + " and more";
    for (const std::string& given : {cutAtBlank, std::string("  Mine\t ")}) {
        // Empties the file, so that the table of the first round is not there in the second.
        WriteKeymaps("");
        SVCommandTable table;
        table.SetName(given.c_str());
        table.AddShortcut(Key(kLetterN, true, false, false, 10007), 2);
        ASSERT_TRUE(SaveTable(table, 1));
        const std::string saved = ReadKeymaps();
        SVCommandTable read;
        bool created = false;
        ASSERT_TRUE(LoadTable(read, 1, false, created));
        // Compared with the name the table holds and not with the one given, since SetName has
        // already cut and trimmed it.
        EXPECT_EQ(std::string(read.GetName()), std::string(table.GetName()));
        EXPECT_EQ(read.CountShortcuts(2), 1);
        ASSERT_TRUE(SaveTable(read, 1));
        // The whole text is compared, so a change in order, spacing or number form would show as
        // well as a lost binding.
        EXPECT_EQ(ReadKeymaps(), saved);
    }
    // No file is involved here: the name is trimmed when it is set, not when it is saved or
    // loaded.
    SVCommandTable blanks;
    blanks.SetName(cutAtBlank.c_str());
    EXPECT_EQ(std::string(blanks.GetName()), std::string(44, 'n'));
}

// A binding the file names twice (the same numbers, written alike or not) loads once, as a save writes it back.
TEST_F(ShortcutTablesTest, ABindingWrittenTwiceLoadsOnce) {
    // The section header is in small letters and is still matched. Of the four lines the first
    // three hold the same numbers, since 02 reads as 2, and count as one. The fourth binds the
    // same key to command 10008 and is kept, so a repeat means the same command as well as the
    // same key.
    WriteKeymaps("[ShortcutTableNames]\nTable Name 1=Mine\n\n[shortcuttable:Mine]\n"
                 "2 10007 78 1 0 0=1\n2 10007 78 1 0 0=1\n02 10007 78 1 0 0=1\n2 10008 78 1 0 0=1\n");
    SVCommandTable table;
    bool created = false;
    ASSERT_TRUE(LoadTable(table, 1, false, created));
    EXPECT_EQ(table.CountShortcuts(2), 2);
    ASSERT_TRUE(SaveTable(table, 1));
    SVCommandTable again;
    // Read into a new table to show that the save wrote two bindings and not four.
    ASSERT_TRUE(LoadTable(again, 1, false, created));
    EXPECT_EQ(again.CountShortcuts(2), 2);
}

TEST_F(ShortcutTablesTest, StartUpMakesAndSavesBothBuiltInTables) {
    // No table 3 is stored, so the start builds the first table under this number and the second
    // under the next one, 4.
    CurrentShortcutTableNumber() = 3;
    LoadCurrentShortcutTable();
    EXPECT_EQ(CurrentShortcutTable().CountShortcuts(2), 160);
    const std::string text = ReadKeymaps();
    EXPECT_NE(text.find("Table Name 3=Default"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("Table Name 4=Keypad Entry"), std::string::npos);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::ShortcutTable), 3) << "the number is program option 367";
}

TEST_F(ShortcutTablesTest, KeyNames) {
    // Modifiers are named in the order Ctrl, Alt, Shift, whichever are set. A key without a name
    // gives an empty text.
    struct Case {
        SVCommandShortcut key;
        const char* text;
    } cases[] = {{Key(0x10070), ""},
                 {Key(0x79), ""},
                 {Key(0x71), "F2"},
                 {Key(0x68, true), "Ctrl+Num 8"},
                 {Key(0x41, true, true, true), "Ctrl+Alt+Shift+A"},
                 {Key(0xBD), "-"},
                 {Key(0x2E), "Delete"},
                 {Key(0x10020, false, false, true), "Shift+Space"}};
    for (const Case& c : cases) {
        // Starts with a text so that the rows expecting an empty result show that the old text is
        // cleared and not left behind.
        ScvString text("old");
        c.key.GetText(text);
        EXPECT_STREQ(text.GetText(), c.text) << std::hex << c.key.key;
    }
}

TEST_F(ShortcutTablesTest, TheCatalogueHasItsSizesAndRows) {
    EXPECT_EQ(GetCommandCount(0), 1);
    EXPECT_EQ(GetCommandCount(1), 1);
    EXPECT_EQ(GetCommandCount(2), 123);
    EXPECT_EQ(GetCommandCount(3), 173);
    ShortcutCommandInfo info;
    // The arguments are the index within the kind and then the kind. With 123 commands in kind 2
    // the valid indexes are 0 to 122, which is why -1 and 123 are refused below.
    ASSERT_TRUE(GetCommandInfo(info, 0, 2));
    EXPECT_EQ(info.command, 10001);
    EXPECT_EQ(info.menuId, 27098);
    EXPECT_EQ(GetCommandNameId(10033, 2), 8638);
    // 15202 belongs to the same command as 27082, 10033, but as its second menu item. This lookup
    // does not search those, and 0 means not found.
    EXPECT_EQ(GetCommandByMenuId(15202, 2), 0) << "the alternative id is not the menu id";
    EXPECT_EQ(GetCommandByMenuId(27082, 2), 10033);
    EXPECT_FALSE(GetCommandInfo(info, -1, 2));
    EXPECT_FALSE(GetCommandInfo(info, 123, 2));
    EXPECT_EQ(GetCommandNameId(99999, 3), 0);
}

} // namespace

namespace {

TEST_F(ShortcutTablesTest, MenusShowTheBoundKeysAfterATab) {
    // A reference to the table the program is using. The menu call takes no table, so the bindings
    // must be added to this one.
    SVCommandTable& table = CurrentShortcutTable();
    // Command 10001 has menu id 27098, and 10033 has 27082 with 15202 as its alternative.
    table.AddShortcut(Key(kLetterN, true, false, false, 10001), 2);
    table.AddShortcut(Key(0x10061, false, false, false, 10033), 3);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 27098, u"First\tOld keys");
    AppendMenuW(menu, MF_STRING, 27082, u"Second");
    AppendMenuW(menu, MF_STRING, 15202, u"Alternative");
    // Reads the whole item text, tab included, so the checks cover the label and the key together.
    auto text = [menu](UINT id) {
        WCHAR buffer[128] = {};
        GetMenuStringW(menu, id, buffer, 128, MF_BYCOMMAND);
        return std::u16string(buffer);
    };
    ShowShortcutsInMenu(menu, 2, false);
    // What stood after the tab is replaced and the label before it stays, so the menu can be
    // filled in again and again.
    EXPECT_EQ(text(27098), u"First\tCtrl+N");
    EXPECT_EQ(text(27082), u"Second\t") << "the kind's own catalogue comes last: kind 2 has no key for it";
    ShowShortcutsInMenu(menu, 3, false);
    // The same menu is updated in place: the binding of kind 3 now fills the text that kind 2 left
    // empty after the tab.
    EXPECT_EQ(text(27082), u"Second\tNum 1");
    ShowShortcutsInMenu(menu, 3, true);
    EXPECT_EQ(text(15202), u"Alternative\tNum 1") << "the alternative menu item";
    // The key bound in kind 2 is still shown when the menu is filled in for kind 3.
    EXPECT_EQ(text(27098), u"First\tCtrl+N");
    // The menu belongs to no window, so nothing else would free it.
    DestroyMenu(menu);
}

} // namespace

namespace {

// The items of a menu with their keys, the path of each from the menu down ("Duration > Quarter Note").
void CollectMenuKeys(HMENU menu, const std::string& prefix, std::map<std::string, std::string>& keys, int first = 0) {
    // The caller may start past the first item. Submenus are walked from their own item 0, because
    // the recursive call leaves out the argument.
    for (int i = first; i < GetMenuItemCount(menu); ++i) {
        WCHAR text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        std::string shown = Utf16ToUtf8(std::u16string_view(text)), key;
        // The text before the tab is the name and the text after it the key. An item without a tab
        // is kept with an empty key.
        if (const size_t tab = shown.find('\t'); tab != std::string::npos) {
            key = shown.substr(tab + 1);
            shown.erase(tab);
        }
        // The ampersand marks the access letter and is not part of the name: "&Quarter" becomes
        // "Quarter".
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        // Separators have no text and would otherwise all land under the same bare prefix.
        if (shown.empty())
            continue;
        // An item that opens a submenu gets no entry of its own; its name becomes part of the path
        // of the items below it.
        if (HMENU sub = GetSubMenu(menu, i))
            CollectMenuKeys(sub, prefix + shown + " > ", keys);
        else
            keys[prefix + shown] = key;
    }
}

// The help page of the menus names the keys of the Simple menu as the menu shows them on a standard staff with the
// built-in first shortcut set (the menu's own texts carry no keys: the shortcut tables write them in).
TEST_F(ShortcutTablesTest, TheMenusHelpPageNamesTheSimpleMenusKeys) {
    // The menu is loaded from this library, so its handle has to be there first.
    ASSERT_EQ(LoadResourceLibrary(), 0);
    ResetToDefaultTable(CurrentShortcutTable());
    HMENU menu = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(kCmdSimpleMenu));
    ASSERT_NE(menu, nullptr);
    ShowShortcutsInMenu(menu, 2, false);
    std::map<std::string, std::string> shown;
    // Its first item is the menu's caption.
    CollectMenuKeys(menu, "", shown, 1);
    DestroyMenu(menu);
    // The final loop runs over what was collected and would pass without checking anything if that
    // were empty.
    ASSERT_GT(shown.size(), 100u);
    const char* fixtures = std::getenv("SCV_TEST_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    const std::string path = std::string(fixtures) + "/../../docs/help/menus.txt";
    std::ifstream page(path);
    ASSERT_TRUE(page) << "docs/help/menus.txt";
    // Drops the dots at the end of a name. It is applied to the menu and to the page, so "Name..."
    // in one matches "Name" in the other.
    const auto plain = [](std::string name) {
        while (!name.empty() && name.back() == '.')
            name.pop_back();
        return name;
    };
    std::map<std::string, std::string> written, menuKeys;
    for (const auto& [name, keys] : shown)
        menuKeys[plain(name)] = keys;
    // SCV_UPDATE_EXPECTED=1 writes the keys the menu shows into the page's rows.
    const bool update = std::getenv("SCV_UPDATE_EXPECTED") != nullptr;
    std::string rewritten;
    bool inSimple = false;
    // The line is added to the copy in the loop's step, which also runs after a continue. Lines
    // that are not rows are therefore carried over unchanged, and a row is added after its keys
    // were replaced.
    for (std::string line; std::getline(page, line); rewritten += line + "\n") {
        // Any heading of this level switches the flag, so rows count until the next section
        // starts.
        if (line.rfind("## ", 0) == 0)
            inSimple = line == "## The Simple menu";
        // | name | `keys` | what it does |
        if (!inSimple || line.rfind("| ", 0) != 0 || line.rfind("| command |", 0) == 0)
            continue;
        const size_t nameEnd = line.find(" | ", 2);
        // The search starts right after the name's separator. An empty cell, written as "| name |
        // | text |", is met at once and gives empty keys.
        const size_t keysEnd = line.find(" |", nameEnd + 3);
        ASSERT_NE(keysEnd, std::string::npos) << line;
        const std::string name = plain(line.substr(2, nameEnd - 2));
        std::string keys = line.substr(nameEnd + 3, keysEnd - nameEnd - 3);
        // Takes off one back quote at each end. The length check keeps a lone one, and a cell of
        // three gives the back quote key itself.
        if (keys.size() >= 2 && keys.front() == '`' && keys.back() == '`')
            keys = keys.substr(1, keys.size() - 2);
        // Rows the menu does not know keep their text.
        if (update && menuKeys.count(name)) {
            keys = menuKeys[name];
            // The row is put together from the part up to the keys, the new keys and the rest from
            // keysEnd on, so the description is untouched. Back quotes are left out when there is
            // no key, which reads back as an empty cell.
            line = line.substr(0, nameEnd + 3) + (keys.empty() ? "" : "`" + keys + "`") + line.substr(keysEnd);
        }
        written[name] = keys;
    }
    // The page is closed before the same path is opened for writing, which empties the file.
    page.close();
    if (update)
        std::ofstream(path, std::ios::binary) << rewritten;
    // The check goes from the menu to the page: every item needs a row, but a row without a menu
    // item is not reported.
    for (const auto& [name, keys] : menuKeys) {
        // Asked before the map is indexed, because indexing a missing name would add it with empty
        // keys. A missing row ends the test, while keys that differ are listed one after another.
        ASSERT_TRUE(written.count(name)) << "the page has no row " << name;
        EXPECT_EQ(written[name], keys) << name;
    }
}

} // namespace
