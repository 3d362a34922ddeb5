/*
 * Binds keys to numbered commands and keeps the bindings in numbered, named tables in a keymaps
 * file. A fixed catalogue gives each command of a kind its name and menu items, while a table
 * holds one list of bindings per kind. LoadCurrentShortcutTable fills the shared current table
 * from the file or, when that fails, builds two built-in tables and saves both. Key presses are
 * then looked up in the table by kind, with kind 3 falling back on kind 2's list, and
 * ShowShortcutsInMenu writes the bound keys into the menu texts.
 */
#include "Scv/Win/Prefs/ShortcutTables.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/NumberScan.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Tutorio/kvINIFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

using kvLib::CharString;
using kvLib::kvINIFile;

namespace {

constexpr char kKeymapsFile[] = "keymaps.txt";
constexpr char kNamesSection[] = "ShortcutTableNames";
constexpr char kTableNameKey[] = "Table Name %d";
constexpr char kTableSectionPrefix[] = "ShortcutTable:";
// A binding is stored wholly in the key of its line in the file; the value is filler that
// LoadTable does not read.
constexpr char kBindingValue[] = "DUMMY";
// The numbers of a stored binding, in order: kind, command, key, then Ctrl, Alt and Shift as 0 or
// 1. SaveTable and LoadTable must agree on this order.
constexpr int kBindingNumbers = 6;
constexpr int kKeyNameLength = 32;
constexpr int kMenuTextLength = 128;

// The Simple Entry tool's own commands: kind 3 does not take kind-2 bindings of these.
constexpr int32_t kFirstSimpleCommand = 13001;
constexpr int32_t kLastSimpleCommand = 14000;
bool IsSimpleEntryCommand(int32_t command) {
    return command >= kFirstSimpleCommand && command <= kLastSimpleCommand;
}

// Guards each use of a kind as an index into the table's lists or the catalogues.
bool ValidKind(int kind) {
    return kind >= 0 && kind < kShortcutKinds;
}

// ---- the catalogue

// The Simple menu item of a Simple Entry command on standard and percussion staves and on tablature staves (0:
// none), and its item of the Simple Entry context menu (0: none).
struct SimpleCommandItems {
    int32_t command, standardItem, tablatureItem, contextItem;
};
// A command found neither here nor in the runs below, such as 10002, has no menu item, and its row
// keeps 0. No command stands in both tables; if one did, the run would win, as it is applied last.
constexpr SimpleCommandItems kSimpleCommandItems[] = {
    {10001, 27098, 27098, 0},     {10003, 27099, 27099, 0},     {10005, 27100, 27100, 0},
    {10007, 27101, 27101, 0},     {10009, 27102, 27102, 0},     {10011, 27103, 27103, 0},
    {10013, 27104, 27104, 0},     {10015, 27105, 27105, 0},     {10017, 27106, 27106, 0},
    {10019, 27107, 27107, 0},     {10021, 27078, 27078, 0},     {10023, 27079, 27079, 0},
    {10025, 27090, 27090, 0},     {10026, 27109, 27109, 0},     {10028, 27091, 27091, 0},
    {10029, 27092, 27092, 0},     {10030, 27093, 27093, 0},     {10031, 27108, 27108, 0},
    {10033, 27082, 27082, 15202}, {10044, 27083, 27083, 15200}, {10047, 27069, 27069, 0},
    {10048, 27070, 27070, 0},     {10051, 27084, 27084, 0},     {10052, 27085, 27085, 0},
    {10053, 27086, 27086, 15198}, {10054, 27087, 27087, 0},     {10055, 27088, 27088, 0},
    {10056, 27089, 27089, 0},     {10057, 27111, 27111, 0},     {10058, 27112, 27112, 0},
    {10059, 27061, 27174, 0},     {10060, 27121, 27121, 0},     {10061, 27115, 27115, 0},
    {10062, 27116, 27116, 0},     {10063, 27117, 27117, 0},     {10064, 27118, 27118, 0},
    {10065, 27119, 27119, 0},     {10066, 27120, 27120, 0},     {10067, 27122, 27122, 0},
    {10078, 27095, 27095, 15204}, {10079, 27096, 27096, 0},     {10080, 27097, 27097, 15205},
    {10081, 27035, 27182, 0},     {10082, 27036, 27183, 0},     {10085, 27198, 27198, 0},
    {10089, 27094, 27094, 0},     {10092, 27192, 27192, 0},     {10093, 27196, 27196, 0},
    {13001, 27073, 0, 0},         {13003, 27074, 0, 0},         {13005, 27075, 0, 0},
    {13007, 27076, 0, 0},         {13008, 27077, 0, 0},         {13009, 27080, 0, 0},
    {13010, 27081, 0, 0},         {13050, 27113, 0, 0},         {13051, 27114, 0, 0},
    {13052, 27071, 0, 0},         {13053, 27072, 0, 0},         {13056, 27197, 0, 0},
};
// Runs of commands whose items follow one another: the pitch letters at the caret and added, the intervals, and
// on tablature the frets, the caret's strings, the frets at the caret and the notes added on a string.
struct SimpleCommandItemRun {
    // A first item of 0 means that the run has no items on those staves.
    int32_t firstCommand, lastCommand, firstStandardItem, firstTablatureItem;
};
constexpr SimpleCommandItemRun kSimpleCommandItemRuns[] = {
    {13011, 13017, 27037, 0}, {13018, 13024, 27062, 0}, {13060, 13076, 27044, 0}, {14001, 14025, 0, 27149},
    {14041, 14064, 0, 27123}, {14070, 14074, 0, 27184}, {14100, 14106, 0, 27175},
};

// The menu items of a command in the kind's table (kinds 0 and 1 as kind 2).
ShortcutCommandInfo SimpleEntryCommandRow(int32_t command, int32_t nameId, int kind) {
    ShortcutCommandInfo row{command, nameId, 0, 0};
    const bool tablature = kind == 3;
    for (const SimpleCommandItems& items : kSimpleCommandItems)
        if (items.command == command) {
            row.menuId = tablature ? items.tablatureItem : items.standardItem;
            row.alternativeMenuId = items.contextItem;
        }
    for (const SimpleCommandItemRun& run : kSimpleCommandItemRuns)
        if (command >= run.firstCommand && command <= run.lastCommand) {
            const int32_t first = tablature ? run.firstTablatureItem : run.firstStandardItem;
            // The zero must be tested before the offset is added: 14003 on tablature gives 27149 +
            // 2 = 27151, but 13012 there would otherwise give 0 + 1 and pass for a real item 1.
            row.menuId = first == 0 ? 0 : first + command - run.firstCommand;
        }
    return row;
}

// Each command has one name, whatever the kind: the names of the 10000s from 8600 (8632-8637 unused), of the
// 13000s from 8800 and of the 14000s from 9400.
int32_t NameIdOf(int32_t command) {
    if (command < 10033)
        return 8600 + command - 10001;
    // The offset restarts here, which makes the gap in the names: 10032 gives 8631, and 10033
    // gives 8638. The command is not checked, so the result means something just for commands in
    // the catalogue.
    if (command < 13000)
        return 8638 + command - 10033;
    if (command < 14000)
        return 8800 + command - 13001;
    return 9400 + command - 14001;
}

using CommandRanges = std::vector<std::pair<int32_t, int32_t>>;

// Both ends of a range are included. The order of the ranges becomes the order of the rows, which
// GetCommandInfo exposes by index and FillList follows when it hands out keys.
std::vector<ShortcutCommandInfo> MakeCatalogue(const CommandRanges& ranges, int kind) {
    std::vector<ShortcutCommandInfo> rows;
    for (const auto& [first, last] : ranges)
        for (int32_t command = first; command <= last; ++command)
            rows.push_back(SimpleEntryCommandRow(command, NameIdOf(command), kind));
    return rows;
}

// The commands of every staff (durations and their picks, dot, half steps, ties, tuplets, grace notes, delete, note
// and rest, moving the selection, stems and beams, entering at the caret, navigation, rests, the dialogs, the caret
// steps, articulations and expressions, repitch and tie directions), then the kind's own.
CommandRanges CommonCommandsAnd(const CommandRanges& own) {
    // These ranges hold 75 commands. Kind 2 adds 24 + 7 + 17 = 48 for its 123, and kind 3 adds 25
    // + 24 + 25 + 24 = 98 for its 173.
    CommandRanges ranges = {{10001, 10021}, {10023, 10023}, {10025, 10034}, {10044, 10045}, {10047, 10048},
                            {10051, 10067}, {10069, 10082}, {10085, 10087}, {10089, 10093}};
    ranges.insert(ranges.end(), own.begin(), own.end());
    return ranges;
}

const std::vector<ShortcutCommandInfo>& Catalogue(int kind) {
    // Kinds 0 and 1 hold one command each; kind 2 123 (48 of them Simple Entry's own: accidentals, pitch letters,
    // octave steps and intervals), kind 3 173 (the frets and strings of tablature in their place).
    static const std::vector<ShortcutCommandInfo> catalogues[kShortcutKinds] = {
        MakeCatalogue({{10001, 10001}}, 0),
        MakeCatalogue({{10001, 10001}}, 1),
        MakeCatalogue(CommonCommandsAnd({{13001, 13024}, {13050, 13056}, {13060, 13076}}), 2),
        MakeCatalogue(CommonCommandsAnd({{14001, 14025}, {14041, 14064}, {14070, 14094}, {14100, 14123}}), 3),
    };
    // A kind out of range gets kind 0's list, so the reference is valid for any argument. A caller
    // that must refuse such a kind has to test it itself, as GetCommandInfo and GetCommandCount
    // do.
    return catalogues[ValidKind(kind) ? kind : 0];
}

// ---- the built-in tables

constexpr int32_t Down(int32_t virtualKey) {
    // The tables store keys with this flag set, so a key written as a plain virtual key code has
    // to pass through here before it is added or compared.
    return virtualKey | kKeyDownFlag;
}
constexpr int32_t kDigit1 = 0x31, kLetterA = 0x41;

bool HasKey(const SVCommandTable& table, int kind, const SVCommandShortcut& key) {
    SVCommandShortcut entry;
    // GetShortcut returns false past the last binding, which ends the loop; an unknown kind
    // therefore has no keys.
    for (int i = 0; table.GetShortcut(entry, i, kind); ++i)
        if (entry.SameKey(key))
            return true;
    return false;
}

// Fills a list to its size from the given rows, then binds the catalogue's next unbound commands to keys not
// yet used in the list: letters, digits and function keys with one modifier set after another.
void FillList(SVCommandTable& table, int kind, const std::vector<SVCommandShortcut>& rows, int size) {
    for (const SVCommandShortcut& row : rows)
        table.AddShortcut(row, kind);
    // Each set is Ctrl, Alt, Shift, so Shift alone comes first and all three together last. No set
    // is without a modifier, so plain keys are bound through the given rows alone. Seven sets with
    // 26 letters, 9 digits and 8 function keys offer 301 combinations, more than either list
    // needs.
    const bool modifierSets[][3] = {{false, false, true}, {true, false, false}, {true, false, true},
                                    {false, true, false}, {false, true, true},  {true, true, false},
                                    {true, true, true}};
    constexpr int32_t kF2 = 0x71, kF9 = 0x78;
    std::vector<int32_t> keys;
    for (int k = 0; k < 26; ++k)
        keys.push_back(Down(kLetterA + k));
    for (int k = 0; k < 9; ++k)
        keys.push_back(Down(kDigit1 + k));
    for (int32_t k = kF2; k <= kF9; ++k)
        keys.push_back(Down(k));
    const std::vector<ShortcutCommandInfo>& catalogue = Catalogue(kind);
    size_t next = 0;
    for (const auto& mods : modifierSets)
        for (int32_t key : keys) {
            // Tested before each key, so the list stops at exactly the wanted size.
            if (table.CountShortcuts(kind) >= size)
                return;
            SVCommandShortcut s{0, key, mods[0], mods[1], mods[2]};
            if (HasKey(table, kind, s))
                continue;
            // The position is kept from key to key and moves only forward, since a command once
            // bound stays bound while the list is filled. For kind 3 the search also sees kind 2's
            // list, so a shared command bound there is passed over here.
            for (; next < catalogue.size(); ++next) {
                SVCommandShortcut bound{catalogue[next].command, 0, false, false, false};
                if (!table.FindShortcutForCommand(bound, kind))
                    break;
            }
            // When no unbound command is left, the remaining keys go to the catalogue's last
            // command, so that the list still reaches its size.
            s.command = catalogue[next < catalogue.size() ? next++ : catalogue.size() - 1].command;
            table.AddShortcut(s, kind);
        }
}

// The sizes to which BuildSecondDefaultTable fills the lists of kinds 2 and 3, its fixed rows
// included.
constexpr int kSecondKind2 = 121, kSecondKind3 = 154;

// The keys of the built-in table: keypad keys, and the main keyboard's punctuation by its key caps.
constexpr int32_t kDefaultKeypad0 = 0x60, kDefaultKeypadMultiply = 0x6A, kDefaultKeypadAdd = 0x6B,
                  kDefaultKeypadSubtract = 0x6D, kDefaultKeypadDecimal = 0x6E, kDefaultKeypadDivide = 0x6F,
                  kDefaultEquals = 0xBB, kDefaultMinus = 0xBD, kDefaultPeriod = 0xBE, kDefaultSlash = 0xBF,
                  kDefaultGrave = 0xC0, kDefaultBackslash = 0xDC, kDefaultBackspace = 0x08, kDefaultTab = 0x09,
                  kDefaultEnter = 0x0D, kDefaultLeft = 0x25, kDefaultUp = 0x26, kDefaultRight = 0x27,
                  kDefaultDown = 0x28, kDefaultDelete = 0x2E, kDefaultDigit0 = 0x30;

// A binding of the built-in table; modifiers as written: C Ctrl, A Alt, S Shift.
struct DefaultBinding {
    int32_t command;
    int32_t key;
    const char* modifiers;
};

SVCommandShortcut MakeDefaultShortcut(const DefaultBinding& b) {
    // Each letter is searched for on its own, so their order does not matter, and an empty string
    // means no modifier.
    const std::string mods = b.modifiers;
    return {b.command, Down(b.key), mods.find('C') != std::string::npos, mods.find('A') != std::string::npos,
            mods.find('S') != std::string::npos};
}

// The bindings of the built-in table: 160 of kind 2 (standard and percussion staves), 162 of kind 3 (tablature).
std::vector<SVCommandShortcut> DefaultSimpleEntryBindings(int kind) {
    // The order of the rows matters: when a command has several keys, FindShortcutForCommand
    // returns the first, and that one appears in the menu. 10058 is listed with Shift+Enter before
    // Alt+Enter and Tab, so the menu shows Shift+Enter.
    std::vector<DefaultBinding> rows;
    const bool tablature = kind == 3;
    auto both = [&rows](std::initializer_list<DefaultBinding> list) { rows.insert(rows.end(), list); };
    // The durations from the double whole down to the 64th: picks and changes, eight keys each way.
    for (int digit = 8; digit >= 1; --digit) {
        // Picks are the even commands and changes the odd ones just below: digit 8 gives 10002 and
        // 10001, digit 5 gives 10008 and 10007, digit 1 gives 10016 and 10015.
        const int32_t pick = 10002 + 2 * (8 - digit), change = pick - 1;
        const int32_t keypad = kDefaultKeypad0 + digit, main = kDefaultDigit0 + digit;
        // On tablature the digits, plain and with Alt, are taken by the fret and string commands
        // bound further down, so the durations need Ctrl+Alt there.
        if (tablature) {
            both({{pick, keypad, "CA"}, {pick, main, "CAS"}, {change, main, "CA"}});
        } else {
            both({{pick, keypad, ""}, {pick, main, "CAS"}, {change, main, "A"}, {change, keypad, "A"}});
        }
    }
    if (tablature) {
        both({{10017, kDefaultGrave, "CA"}});
    } else {
        both({{10018, kDefaultDigit0, "CAS"},
              {10017, kDefaultGrave, "A"},
              {10017, kDefaultDigit0, "A"},
              {10017, kDefaultKeypad0, "A"}});
        // The rests run down the keypad with Ctrl, from 10069 on 8 to 10077 on 0. Tablature has no
        // such rows because Ctrl with a keypad digit is a fret there.
        for (int32_t rest = 10069; rest <= 10077; ++rest)
            both({{rest, kDefaultKeypad0 + 8 - (rest - 10069), "C"}});
    }
    both({{10019, kDefaultPeriod, ""},
          {10019, kDefaultKeypadDecimal, ""},
          {10020, kDefaultPeriod, "S"},
          {10020, kDefaultKeypadDecimal, "C"},
          {10021, kDefaultKeypadAdd, ""},
          {10023, kDefaultKeypadSubtract, ""}});
    // On the other staves plain = and - belong to 13001 and 13003, so these two extra keys exist
    // on tablature alone.
    if (tablature)
        both({{10021, kDefaultEquals, ""}, {10023, kDefaultMinus, ""}});
    both({{10025, 'T', ""},
          {10025, kDefaultKeypadDivide, ""},
          {10026, 'T', "S"},
          {10026, kDefaultKeypadDivide, "C"},
          {10027, 'T', "CS"},
          {10027, kDefaultKeypadDivide, "A"}});
    if (tablature)
        both({{10028, kDefaultDigit0, "A"},
              {10028, kDefaultDigit0 + 9, "CA"},
              {10028, kDefaultKeypad0 + 9, "CA"},
              {10029, kDefaultDigit0, "S"},
              {10030, kDefaultDigit0, ""},
              {10030, kDefaultKeypad0, "CA"}});
    else
        both({{10028, kDefaultDigit0 + 9, ""},
              {10028, kDefaultKeypad0 + 9, ""},
              {10029, kDefaultDigit0 + 9, "A"},
              {10029, kDefaultKeypad0 + 9, "A"},
              {10030, kDefaultDigit0 + 9, "C"},
              {10030, kDefaultKeypad0 + 9, "C"}});
    both({{10031, 'G', "A"},
          {10032, 'G', "C"},
          {10033, kDefaultDelete, ""},
          {10033, kDefaultBackspace, "S"},
          {10034, kDefaultDelete, "A"},
          {10034, kDefaultBackspace, "A"},
          {10044, 'R', ""},
          {10045, 'R', "A"},
          {10047, kDefaultUp, "A"},
          {10048, kDefaultDown, "A"},
          {10081, kDefaultUp, ""},
          {10082, kDefaultDown, ""}});
    // Plain H is fret 7 on tablature, so 10053 moves to Ctrl+H. Commands without a row for kind 3,
    // such as 10051 on the slash, are still reached there, because FindCommandForKey goes on to
    // kind 2's list.
    if (tablature)
        both({{10053, 'H', "C"}});
    else
        both({{13052, kDefaultUp, "AS"},
              {13053, kDefaultDown, "AS"},
              {13050, kDefaultUp, "S"},
              {13051, kDefaultDown, "S"},
              {10051, kDefaultSlash, ""},
              {10052, kDefaultSlash, "S"},
              {10056, kDefaultSlash, "A"},
              {10053, 'H', ""},
              {10054, 'L', ""},
              {10055, 'L', "S"}});
    both({{10057, kDefaultEnter, ""},
          {10058, kDefaultEnter, "S"},
          {10058, kDefaultEnter, "A"},
          {10058, kDefaultTab, ""},
          {10059, kDefaultEnter, "C"}});
    // Left out on tablature, where plain 0 is already 10030 on the main keyboard and fret 0 on the
    // keypad.
    if (!tablature)
        both({{10058, kDefaultDigit0, ""}, {10058, kDefaultKeypad0, ""}});
    both({{10060, 'A', "C"},
          {10061, kDefaultBackspace, ""},
          {10062, kDefaultUp, "C"},
          {10063, kDefaultDown, "C"},
          {10064, kDefaultRight, ""},
          {10065, kDefaultLeft, ""},
          {10066, kDefaultRight, "C"},
          {10067, kDefaultLeft, "C"},
          {10078, 'C', "A"},
          {10078, 'C', "AS"},
          {10079, 'T', "A"},
          {10079, 'T', "AS"},
          {10080, 'K', "A"},
          {10080, 'K', "AS"},
          {10085, kDefaultKeypadMultiply, ""},
          {10085, 'A', "A"},
          {10085, 'A', "AS"},
          {10086, kDefaultKeypadMultiply, "C"},
          {10086, 'A', "CAS"},
          {10087, 'X', ""},
          {10087, 'X', "A"},
          {10089, kDefaultGrave, "S"},
          {10089, 'R', "C"},
          {10092, 'F', "C"},
          {10093, 'F', "CS"}});
    if (tablature) {
        for (int fret = 0; fret <= 9; ++fret)
            both({{14001 + fret, kDefaultKeypad0 + fret, "A"}, {14001 + fret, kDefaultDigit0 + fret, "CS"}});
        // Strings count from 1, hence the bases one below the first command: string 1 gives 14041
        // with the plain digit and 14100 with Alt.
        for (int string = 1; string <= 9; ++string)
            both({{14040 + string, kDefaultDigit0 + string, ""}, {14099 + string, kDefaultDigit0 + string, "A"}});
        // Ctrl adds ten to the fret: keypad 3 is 14073, and Ctrl with keypad 3 is 14083, fret 13.
        // The letters below reach frets 10 to 15 through the same commands, so L and Ctrl with
        // keypad 0 both give 14080.
        for (int fret = 0; fret <= 9; ++fret)
            both({{14070 + fret, kDefaultKeypad0 + fret, ""}, {14080 + fret, kDefaultKeypad0 + fret, "C"}});
        // Frets by letter: A to I are 0 to 8, K to Q 9 to 15 (no J).
        for (int fret = 0; fret <= 15; ++fret)
            both({{14070 + fret, fret <= 8 ? 'A' + fret : 'K' + fret - 9, ""}});
    } else {
        both({{13001, kDefaultEquals, ""},
              {13003, kDefaultMinus, ""},
              {13005, 'N', ""},
              {13007, kDefaultEquals, "S"},
              {13008, kDefaultMinus, "S"},
              {13002, kDefaultEquals, "A"},
              {13004, kDefaultMinus, "A"},
              {13006, 'N', "A"},
              {13009, kDefaultMinus, "CS"},
              {13010, 'P', ""},
              {13056, kDefaultBackslash, ""},
              {13056, 'E', "A"},
              {13068, kDefaultDigit0 + 9, "CS"}});
        // The order of the letters must match the commands: C is 13011 and B 13017, and with Shift
        // they are 13018 and 13024.
        static constexpr char kLetters[] = "CDEFGAB";
        for (int i = 0; i < 7; ++i)
            both({{13011 + i, kLetters[i], ""}, {13018 + i, kLetters[i], "S"}});
        // Plain digits 1 to 8 give 13060 to 13067, and Shift with 2 to 9 gives 13069 to 13076. The
        // one between, 13068, has its own row above.
        for (int step = 1; step <= 8; ++step)
            both({{13059 + step, kDefaultDigit0 + step, ""}, {13068 + step, kDefaultDigit0 + step + 1, "S"}});
    }
    std::vector<SVCommandShortcut> bindings;
    for (const DefaultBinding& row : rows)
        bindings.push_back(MakeDefaultShortcut(row));
    return bindings;
}

std::string ProgramText(UINT id) {
    // Zeroed first, so the text is empty if loading writes nothing.
    char text[kStringResourceBufferLength] = {};
    LoadStringResourceA(id, text, kStringResourceBufferLength);
    return text;
}

std::string TableNameKey(int n) {
    // The 12 spare bytes hold the longest int, 11 characters with its sign, in place of the two of
    // %d.
    char key[sizeof kTableNameKey + 12];
    std::snprintf(key, sizeof key, kTableNameKey, n);
    return key;
}

// The file is made, with its folder, when it is missing.
std::unique_ptr<kvINIFile> OpenKeymaps() {
    const std::u16string wide = GetKeymapsPath();
    // The folder has to exist before the file object is made on the path.
    CreateFolderWithParents(wide.substr(0, PathFolderLength(wide.c_str())).c_str());
    const std::string path = WideToAnsi(wide);
    return std::make_unique<kvINIFile>(CharString(path.c_str()));
}

// Names are compared without regard to ASCII case. The result points into the sections of ini, so
// it must not be used after ini is gone; null means no such section.
const kvLib::INISection* FindSection(const kvINIFile& ini, const std::string& name) {
    for (const kvLib::INISection& section : ini.GetSections())
        if (EqualsNoCaseAscii(section.name.GetText(), name))
            return &section;
    return nullptr;
}

// Owned here and made by the first call of CurrentShortcutTable.
SVCommandTable* currentTable = nullptr;
// Tables are numbered from 1 in the file.
int32_t currentTableNumber = 1;

// References handed out earlier by CurrentShortcutTable are invalid after this. The pointer is set
// to null so that the next call makes an empty table, which is then loaded anew.
void ResetShortcutTables() {
    delete currentTable;
    currentTable = nullptr;
    currentTableNumber = 1;
}
const GlobalReset shortcutTablesReset(ResetShortcutTables);
void BindShortcutTableOption() {
    // The option is given the variable's address, so a number changed through
    // CurrentShortcutTableNumber is changed for the option as well.
    BindProgramOption(OptionSlot::ShortcutTable, OptionEncoding::Int32, &currentTableNumber);
}
const GlobalReset shortcutOptionBound(BindShortcutTableOption, ResetRound::StartUp);

} // namespace

// ---- bindings

SVCommandShortcut SVCommandShortcut::FromKeyDown(int32_t key, bool ctrl, bool shift) {
    // Ctrl and Shift come from the caller, while Alt is read here; the high bit of GetKeyState is
    // set while the key is down. The command stays 0 until FindCommandForKey fills it in.
    return {0, key, ctrl, (GetKeyState(VK_MENU) & 0x8000) != 0, shift};
}

// The modifiers are written in a fixed order, Ctrl, Alt, Shift, and the key comes last.
void SVCommandShortcut::GetText(ScvString& text) const {
    text = "";
    if (ctrl)
        text += ProgramText(LibraryString::CtrlModifier).c_str();
    if (alt)
        text += ProgramText(LibraryString::AltModifier).c_str();
    if (shift)
        text += ProgramText(LibraryString::ShiftModifier).c_str();
    AppendKeyName(text, key);
}

void AppendKeyName(ScvString& text, int32_t key) {
    struct Named {
        int virtualKey;
        UINT name;
    };
    static constexpr Named kNamed[] = {
        {0x08, LibraryString::KeyBackspace},   {0x09, LibraryString::KeyTab},
        {0x0D, LibraryString::KeyEnter},       {0x20, LibraryString::KeySpace},
        {0x21, LibraryString::KeyPageUp},      {0x22, LibraryString::KeyPageDown},
        {0x23, LibraryString::KeyEnd},         {0x24, LibraryString::KeyHome},
        {0x25, LibraryString::KeyLeft},        {0x26, LibraryString::KeyUp},
        {0x27, LibraryString::KeyRight},       {0x28, LibraryString::KeyDown},
        {0x2D, LibraryString::KeyInsert},      {0x2E, LibraryString::KeyDelete},
        {0x6A, LibraryString::KeyNumMultiply}, {0x6B, LibraryString::KeyNumAdd},
        {0x6D, LibraryString::KeyNumSubtract}, {0x6E, LibraryString::KeyNumDecimal},
        {0x6F, LibraryString::KeyNumDivide},   {0x7A, LibraryString::KeyF11},
        {0x7B, LibraryString::KeyF12},
    };
    constexpr int kKeypad0 = 0x60, kKeypad9 = 0x69, kF2 = 0x71, kF9 = 0x78;
    // The upper bits hold flags such as the one Down adds, so only the low 16 bits are compared
    // with virtual key codes.
    const int vk = key & 0xFFFF;
    UINT name = 0;
    // The names of the keypad digits, and of F2 to F9, must have consecutive string ids: key 0x63
    // takes the id three above KeyNum0.
    if (vk >= kKeypad0 && vk <= kKeypad9)
        name = LibraryString::KeyNum0 + static_cast<UINT>(vk - kKeypad0);
    else if (vk >= kF2 && vk <= kF9)
        name = LibraryString::KeyF2 + static_cast<UINT>(vk - kF2);
    for (const Named& n : kNamed)
        if (n.virtualKey == vk)
            name = n.name;
    if (name) {
        char loaded[kKeyNameLength] = {};
        LoadStringResourceA(name, loaded, kKeyNameLength);
        text += loaded;
        return;
    }
    // Letters, digits and punctuation are named by their key caps (a US keyboard's).
    static constexpr struct {
        int virtualKey;
        char cap;
    } kPunctuation[] = {{0xBA, ';'}, {0xBB, '='}, {0xBC, ','},  {0xBD, '-'}, {0xBE, '.'}, {0xBF, '/'},
                        {0xC0, '`'}, {0xDB, '['}, {0xDC, '\\'}, {0xDD, ']'}, {0xDE, '\''}};
    // For digits and capital letters the virtual key code equals the ASCII code, so it can be
    // appended as a character.
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) {
        text += static_cast<char>(vk);
        return;
    }
    // A key with no name and no cap adds nothing, which leaves just the modifiers in the text.
    for (const auto& p : kPunctuation)
        if (p.virtualKey == vk)
            text += p.cap;
}

// ---- the table

SVCommandTable::SVCommandTable() {
    std::memset(name, 0, sizeof name);
}

SVCommandTable& SVCommandTable::operator=(const SVCommandTable& other) {
    if (this == &other)
        return *this;
    std::memcpy(name, other.name, sizeof name);
    // The copy takes over the loaded state too, so LoadTable will not read the file again for a
    // copy of a loaded table.
    loaded = other.loaded;
    for (int k = 0; k < kShortcutKinds; ++k)
        lists[k] = other.lists[k];
    return *this;
}

// Does not look for an earlier binding of the same key. Where two share a key, FindCommandForKey
// returns the one added first; callers that want a key to be unique ask FindConflict beforehand.
bool SVCommandTable::AddShortcut(const SVCommandShortcut& shortcut, int kind) {
    // A list that cannot grow leaves the binding out.
    return ValidKind(kind) && lists[kind].Append(shortcut) >= 0;
}

bool SVCommandTable::ReplaceShortcut(const SVCommandShortcut& shortcut, int index, int kind) {
    if (!ValidKind(kind) || !lists[kind].Holds(index))
        return false;
    lists[kind][index] = shortcut;
    return true;
}

bool SVCommandTable::GetShortcut(SVCommandShortcut& shortcut, int index, int kind) const {
    return ValidKind(kind) && lists[kind].GetCopy(index, &shortcut);
}

bool SVCommandTable::RemoveShortcutAt(int index, int kind) {
    return ValidKind(kind) && lists[kind].Holds(index) && lists[kind].RemoveAt(index);
}

// Removes the first match alone; a later binding of the same key stays and takes effect from then
// on.
bool SVCommandTable::RemoveShortcutByKey(const SVCommandShortcut& shortcut, int kind) {
    if (!ValidKind(kind))
        return false;
    for (int i = 0; i < lists[kind].GetSize(); ++i)
        if (lists[kind][i].SameKey(shortcut))
            return RemoveShortcutAt(i, kind);
    return false;
}

int SVCommandTable::CountShortcuts() const {
    int count = 0;
    for (const auto& list : lists)
        count += list.GetSize();
    return count;
}

int SVCommandTable::CountShortcuts(int kind) const {
    return ValidKind(kind) ? lists[kind].GetSize() : 0;
}

// Empties the lists and marks the table as not loaded, so that LoadTable will read it again. The
// name is kept.
void SVCommandTable::Clear() {
    loaded = false;
    for (auto& list : lists)
        list.SetSize(0);
}

void SVCommandTable::SetName(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length > kTableNameLength)
        ReportBufferOverrun(static_cast<intptr_t>(length));
    // The keymaps file reads a value without the blanks around it: a name is held as it will read back, also when
    // the cut leaves a blank at its end.
    CharString kept(text ? text : "", static_cast<int32_t>(std::min<size_t>(length, kTableNameLength)));
    kept.Trim();
    // The whole array is cleared first, so nothing of a longer earlier name remains behind the new
    // one.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, kept.GetText(), static_cast<size_t>(kept.GetLength()));
}

// The shortcut carries the key in and the command out; when nothing is found it is left as it was.
bool SVCommandTable::FindCommandForKey(SVCommandShortcut& shortcut, int kind) const {
    if (!ValidKind(kind))
        return false;
    for (int i = 0; i < lists[kind].GetSize(); ++i)
        if (lists[kind][i].SameKey(shortcut)) {
            shortcut.command = lists[kind][i].command;
            return true;
        }
    if (kind != 3)
        return false;
    // Kind 2 serves as a fallback for tablature, except for commands 13001 to 14000. With the
    // built-in table the slash gives 10051 on tablature, while plain N, bound to 13005 in kind 2,
    // gives fret 12 from kind 3's own list.
    for (int i = 0; i < lists[2].GetSize(); ++i)
        if (lists[2][i].SameKey(shortcut) && !IsSimpleEntryCommand(lists[2][i].command)) {
            shortcut.command = lists[2][i].command;
            return true;
        }
    return false;
}

// The reverse search: the command goes in, and the first binding that has it comes out with its
// key and modifiers. It follows the same fallback as FindCommandForKey, so a menu on tablature
// also shows keys inherited from kind 2.
bool SVCommandTable::FindShortcutForCommand(SVCommandShortcut& shortcut, int kind) const {
    if (!ValidKind(kind))
        return false;
    auto search = [&](int k) {
        for (int i = 0; i < lists[k].GetSize(); ++i)
            if (lists[k][i].command == shortcut.command) {
                const int32_t command = shortcut.command;
                shortcut = lists[k][i];
                shortcut.command = command;
                return true;
            }
        return false;
    };
    if (search(kind))
        return true;
    return kind == 3 && !IsSimpleEntryCommand(shortcut.command) && search(2);
}

// Returns the command that already uses the key, or 0. Only a binding in the kind's own list makes
// the key unavailable; one found in another list is returned for information while available stays
// true.
int32_t FindConflict(const SVCommandTable& table, const SVCommandShortcut& shortcut, int kind, bool& available) {
    available = true;
    int32_t command = 0;
    int order[kShortcutKinds];
    int n = 0;
    if (kind == 0 || kind == 1)
        order[n++] = 1;
    if (kind == 0 || kind == 2)
        order[n++] = 2;
    if (kind == 0 || kind == 3)
        order[n++] = 3;
    // Kind 0's list is searched last for each kind. For kind 0 itself the order is 1, 2, 3, 0, so
    // all lists are searched, and a later match replaces the command of an earlier one.
    order[n++] = 0;
    for (int i = 0; i < n; ++i) {
        const int k = order[i];
        for (int j = 0; j < table.CountShortcuts(k); ++j) {
            SVCommandShortcut entry;
            table.GetShortcut(entry, j, k);
            if (!entry.SameKey(shortcut))
                continue;
            command = entry.command;
            if (k == kind) {
                available = false;
                return command;
            }
        }
    }
    return command;
}

int32_t GetCommandNameId(int32_t command, int kind) {
    for (const ShortcutCommandInfo& row : Catalogue(kind))
        if (row.command == command)
            return row.nameId;
    return 0;
}

int32_t GetCommandByMenuId(int32_t menuId, int kind) {
    // Many rows have no item and hold 0, so without the second test a menu id of 0 would match the
    // first of them.
    for (const ShortcutCommandInfo& row : Catalogue(kind))
        if (row.menuId == menuId && menuId != 0)
            return row.command;
    return 0;
}

bool GetCommandInfo(ShortcutCommandInfo& info, int index, int kind) {
    const auto& rows = Catalogue(kind);
    // The kind is tested as well as the index, since Catalogue answers an unknown kind with kind
    // 0's row.
    if (!ValidKind(kind) || index < 0 || index >= static_cast<int>(rows.size()))
        return false;
    info = rows[static_cast<size_t>(index)];
    return true;
}

int GetCommandCount(int kind) {
    return ValidKind(kind) ? static_cast<int>(Catalogue(kind).size()) : 0;
}

SVCommandTable& CurrentShortcutTable() {
    if (!currentTable)
        currentTable = new SVCommandTable;
    return *currentTable;
}

int32_t& CurrentShortcutTableNumber() {
    return currentTableNumber;
}

// ---- the file

std::u16string GetKeymapsPath() {
    const std::u16string folder =
        ProgramFolders.configFiles[0] ? std::u16string(ProgramFolders.configFiles) : GetUserDataKindFolder(20);
    return JoinPath(folder, AnsiToWide(kKeymapsFile));
}

// A table already loaded is left alone and counts as success; Clear must come first to read it
// again. On true, created tells whether the content came from the file or is the built-in table,
// which the caller then has to save.
bool LoadTable(SVCommandTable& table, int n, bool createDefault, bool& created) {
    created = false;
    if (table.IsLoaded())
        return true;
    std::unique_ptr<kvINIFile> ini = OpenKeymaps();
    const CharString name =
        ini->GetString(CharString(kNamesSection), CharString(TableNameKey(n).c_str()), CharString(""));
    bool ok = false;
    // An empty name means that the file has no table of this number. A name whose section is
    // missing loads as a table without bindings.
    if (name.GetLength() > 0) {
        table.Clear();
        ok = true;
        if (const kvLib::INISection* section = FindSection(*ini, kTableSectionPrefix + std::string(name.GetText()))) {
            for (const kvLib::TKeyValuePair& pair : section->pairs) {
                int32_t v[kBindingNumbers];
                // A line with fewer than six numbers makes the whole table fail, and the bindings
                // read so far are dropped by the reset or the clear below. A kind out of range, in
                // contrast, skips just that line.
                if (ScanDecimalNumbers(pair.key.GetText(), v, kBindingNumbers) < kBindingNumbers) {
                    ok = false;
                    break;
                }
                if (!ValidKind(static_cast<int>(v[0])) || v[0] != static_cast<int>(v[0]))
                    continue;
                const int kind = static_cast<int>(v[0]);
                const SVCommandShortcut binding{static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]), v[3] != 0,
                                                v[4] != 0, v[5] != 0};
                // A binding written twice is one binding: the file holds each as one key.
                bool known = false;
                for (int i = 0; i < table.CountShortcuts(kind) && !known; ++i) {
                    SVCommandShortcut held;
                    known = table.GetShortcut(held, i, kind) && held.command == binding.command && held == binding;
                }
                if (!known)
                    table.AddShortcut(binding, kind);
            }
        }
    }
    if (ok) {
        table.SetName(name.GetText());
        table.SetLoaded(true);
        return true;
    }
    if (createDefault) {
        ResetToDefaultTable(table);
        table.SetName(ProgramText(LibraryString::DefaultShortcutTable).c_str());
        created = true;
        return true;
    }
    table.Clear();
    return false;
}

bool SaveTable(const SVCommandTable& table, int n) {
    std::unique_ptr<kvINIFile> ini = OpenKeymaps();
    ini->SetString(CharString(kNamesSection), CharString(TableNameKey(n).c_str()), CharString(table.GetName()));
    const CharString section((kTableSectionPrefix + std::string(table.GetName())).c_str());
    // The old section goes first; otherwise bindings removed from the table would remain in the
    // file beside the new ones.
    ini->DeleteSection(section);
    for (int kind = 0; kind < kShortcutKinds; ++kind)
        for (int i = 0; i < table.CountShortcuts(kind); ++i) {
            SVCommandShortcut s;
            table.GetShortcut(s, i, kind);
            char key[96];
            // Six numbers of at most 11 characters, five blanks and the terminator need 72 bytes,
            // so the buffer has room to spare.
            std::snprintf(key, sizeof key, "%ld %ld %ld %ld %ld %ld", long{kind}, long{s.command}, long{s.key},
                          long{s.ctrl}, long{s.alt}, long{s.shift});
            ini->SetString(section, CharString(key), CharString(kBindingValue));
        }
    return ini->Save();
}

void DeleteAllTables() {
    std::unique_ptr<kvINIFile> ini = OpenKeymaps();
    // Stops at the first number without a name, so tables have to be numbered without gaps to be
    // found.
    for (int n = 1;; ++n) {
        const CharString name =
            ini->GetString(CharString(kNamesSection), CharString(TableNameKey(n).c_str()), CharString(""));
        if (name.GetLength() == 0)
            break;
        ini->DeleteSection(CharString((kTableSectionPrefix + std::string(name.GetText())).c_str()));
    }
    // The names go last, because the loop reads them to find the sections.
    ini->DeleteSection(CharString(kNamesSection));
    ini->Save();
}

// Fills kinds 2 and 3 with 160 and 162 bindings and leaves kinds 0 and 1 empty. The name is not
// touched, so LoadTable sets it afterwards.
void ResetToDefaultTable(SVCommandTable& table) {
    table.Clear();
    for (int kind : {2, 3})
        for (const SVCommandShortcut& binding : DefaultSimpleEntryBindings(kind))
            table.AddShortcut(binding, kind);
    table.SetLoaded(true);
}

void BuildSecondDefaultTable(SVCommandTable& table) {
    table.Clear();
    table.SetName(ProgramText(LibraryString::KeypadEntryShortcutTable).c_str());
    const std::vector<SVCommandShortcut> kind2 = {{10021, Down(0xBB), false, false, false},
                                                  {10023, Down(0xBD), false, false, false},
                                                  {13005, Down(0x4E), false, false, false},
                                                  {13009, Down(0xBD), true, false, true}};
    std::vector<SVCommandShortcut> kind3;
    // Alt with 1 to 9 gives 14100 to 14108, as in the built-in table.
    for (int digit = 1; digit <= 9; ++digit)
        kind3.push_back({14099 + digit, Down(kDigit1 + digit - 1), false, true, false});
    // Kind 2 must be filled first, because the fill of kind 3 passes over shared commands already
    // bound in kind 2. Kind 2 gets 4 fixed rows and 117 more, which covers all 75 shared commands,
    // so kind 3 hands its keys to tablature commands.
    FillList(table, 2, kind2, kSecondKind2);
    FillList(table, 3, kind3, kSecondKind3);
    table.SetLoaded(true);
}

void LoadCurrentShortcutTable() {
    int32_t& n = CurrentShortcutTableNumber();
    // The number is a reference to the option's variable, so raising a 0 or a negative number to 1
    // also corrects the option.
    n = std::max(n, 1);
    bool created = false;
    SVCommandTable& table = CurrentShortcutTable();
    LoadTable(table, n, true, created);
    if (!created)
        return;
    // Reached when table n could not be read. The built-in table is stored as n and the second one
    // as n + 1, so with number 1 the file then holds tables 1 and 2. The second is not made
    // current.
    SaveTable(table, n);
    SVCommandTable second;
    BuildSecondDefaultTable(second);
    SaveTable(second, n + 1);
}

void ShowShortcutsInMenu(HMENU menu, int kind, bool alternative) {
    if (!ValidKind(kind))
        return;
    if (!menu)
        menu = GetMenu(GetUiService().MainWindow());
    if (!menu)
        return;
    const SVCommandTable& table = CurrentShortcutTable();
    auto show = [&](int menuId, int32_t command, int lookupKind) {
        if (menuId == 0)
            return;
        WCHAR text[kMenuTextLength] = {};
        // GetMenuStringW returns 0 both for an item without text and for a missing one;
        // GetMenuState returns -1 for a missing one. Both are asked, so that an item with empty
        // text is still updated.
        if (GetMenuStringW(menu, static_cast<UINT>(menuId), text, kMenuTextLength, MF_BYCOMMAND) <= 0 &&
            GetMenuState(menu, static_cast<UINT>(menuId), MF_BYCOMMAND) == static_cast<UINT>(-1))
            return;
        std::u16string item(text);
        const size_t tab = item.find(u'\t');
        // What follows the tab is an earlier key text. Cutting it off lets the function run again
        // after a change of table or kind without adding one key behind another.
        item = (tab == std::u16string::npos ? item : item.substr(0, tab)) + u"\t";
        SVCommandShortcut s{command, 0, false, false, false};
        // A command without a binding keeps the bare tab, which removes a key shown before.
        if (table.FindShortcutForCommand(s, lookupKind)) {
            ScvString keys;
            s.GetText(keys);
            item += AnsiToWide(keys.GetText());
        }
        ModifyMenuW(menu, static_cast<UINT>(menuId), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(menuId),
                    item.c_str());
    };
    const int other = kind == 2 ? 3 : kind == 3 ? 2 : -1;
    // The other kind's items are written first and the kind's own after them, because the two
    // share many items and the last text stays. With the built-in table, item 27093 for 10030 on
    // tablature first gets Ctrl+9 and then 0. The context menu items are the same for both kinds,
    // so the alternative menu needs one pass.
    if (!alternative && other >= 0)
        for (const ShortcutCommandInfo& row : Catalogue(other))
            show(row.menuId, row.command, other);
    for (const ShortcutCommandInfo& row : Catalogue(kind))
        show(alternative ? row.alternativeMenuId : row.menuId, row.command, kind);
}
