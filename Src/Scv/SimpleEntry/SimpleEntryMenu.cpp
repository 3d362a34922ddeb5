/*
 * Decides how the items of the Simple menu look and carries them out when chosen.
 * GetSimpleMenuItemState works out enabling and check marks for both the item-by-item update of an
 * opening menu and the pass over a whole menu bar. It reads the shared selection, caret and option
 * state afresh, so no change has to be announced here. A chosen item flips an option, loads a
 * shortcut set, runs the options dialog, or is translated through the shortcut lists of the
 * current staff kind and sent to the current tool. A pressed key is looked up by the same staff
 * kind.
 */
#include "Scv/SimpleEntry/SimpleEntryMenu.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/SimpleEntry/SimpleMidiInput.h"
#include "Scv/SimpleEntry/SimpleOptionsDialog.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Win/Prefs/ShortcutTables.h"

#include <string>

namespace {

// The last id counts as an item. IsSimpleMenuCommand and the loop in SimpleEntryUpdateMenus both
// stop here, so an item with a higher id is neither recognised nor updated, apart from the options
// command, which both treat separately.
constexpr int32_t kLastSimpleMenuItem = 27999;
// The feedback device's messages around a change of the MIDI input.
constexpr int kBeforeMidiChange = 23, kAfterMidiChange = 22;
constexpr int kStandardShortcuts = 2, kTablatureShortcuts = 3;
// The length includes the closing zero, so at most 127 characters of an item's text are read.
constexpr int kSimpleMenuTextLength = 128;

// What enables a command item: S the selection has notes, A a selection exists, P a previous selection exists, K the
// caret is used, V the caret is shown, T the current staff is a tablature staff.
enum class SimpleItemRule {
    // Letters in a name are joined by "and" unless "Or" stands between them: AKVNotT needs a
    // selection, a shown caret and a staff that is not tablature, while AOrKV needs only a
    // selection or a shown caret.
    KVNotT,
    KNotT,
    SNotT,
    S,
    AKVNotT,
    ANotT,
    A,
    Always,
    AOrKV,
    KV,
    AOrPOrKV,
    KT,
    AT,
    SKVT,
    KVT
};
struct SimpleItemRange {
    // Both ends belong to the range; a single item such as 27192 has the same id twice.
    int32_t first, last;
    SimpleItemRule rule;
};
// The ranges do not overlap, so their order is free and the first match is the only one. An id
// between them, such as 27110, has no rule here.
constexpr SimpleItemRange kSimpleItemRules[] = {
    {27035, 27036, SimpleItemRule::KVNotT}, {27037, 27043, SimpleItemRule::KNotT},
    {27044, 27060, SimpleItemRule::SNotT},  {27073, 27077, SimpleItemRule::SNotT},
    {27080, 27081, SimpleItemRule::SNotT},  {27078, 27079, SimpleItemRule::S},
    {27084, 27090, SimpleItemRule::S},      {27192, 27192, SimpleItemRule::S},
    {27196, 27196, SimpleItemRule::S},      {27061, 27061, SimpleItemRule::AKVNotT},
    {27062, 27068, SimpleItemRule::ANotT},  {27071, 27072, SimpleItemRule::ANotT},
    {27197, 27197, SimpleItemRule::ANotT},  {27069, 27070, SimpleItemRule::A},
    {27082, 27083, SimpleItemRule::A},      {27091, 27093, SimpleItemRule::A},
    {27098, 27109, SimpleItemRule::A},      {27121, 27121, SimpleItemRule::A},
    {27198, 27198, SimpleItemRule::A},      {27094, 27094, SimpleItemRule::Always},
    {27095, 27097, SimpleItemRule::AOrKV},  {27116, 27120, SimpleItemRule::AOrKV},
    {27122, 27122, SimpleItemRule::AOrKV},  {27111, 27112, SimpleItemRule::KV},
    {27113, 27114, SimpleItemRule::KVNotT}, {27115, 27115, SimpleItemRule::AOrPOrKV},
    {27123, 27148, SimpleItemRule::KT},     {27149, 27173, SimpleItemRule::AT},
    {27175, 27181, SimpleItemRule::AT},     {27174, 27174, SimpleItemRule::SKVT},
    {27182, 27188, SimpleItemRule::KVT},
};

struct SimpleMenuFacts {
    bool notes = false, selection = false, previous = false, caret = false, caretShown = false, tablature = false;
};

SimpleMenuFacts CurrentSimpleMenuFacts() {
    SimpleMenuFacts facts;
    const NoteSelection& selection = GetNoteSelection();
    const SimpleEntryState& state = GetSimpleEntryState();
    // Entry number 0 stands for no selection.
    facts.selection = selection.entry != 0;
    // An entry selected as a whole (mask kWholeEntry) counts as a selection but not as selected
    // notes, so rule A holds for it while rule S does not.
    facts.notes = facts.selection && selection.mask != 0 && selection.mask != NoteSelection::kWholeEntry;
    facts.previous = GetPendingSimpleEntry().remembered.entry != 0;
    facts.caret = GetSimpleEntryOptions().caret;
    // A single failing condition is enough to count the caret as not shown, for example a
    // hideCount of 1 while all the flags are favourable.
    facts.caretShown = facts.caret && state.active && state.hideCount == 0 && state.caretEnabled && !state.caretHidden;
    facts.tablature = SimpleShortcutKind() == kTablatureShortcuts;
    return facts;
}

// Combines the facts as the rule's name spells them. The rules with K but no V look at the caret
// option alone, so KNotT still holds while the caret is hidden, whereas KVNotT does not.
bool RuleHolds(SimpleItemRule rule, const SimpleMenuFacts& f) {
    const bool kv = f.caret && f.caretShown;
    switch (rule) {
    case SimpleItemRule::KVNotT:
        return kv && !f.tablature;
    case SimpleItemRule::KNotT:
        return f.caret && !f.tablature;
    case SimpleItemRule::SNotT:
        return f.notes && !f.tablature;
    case SimpleItemRule::S:
        return f.notes;
    case SimpleItemRule::AKVNotT:
        return f.selection && kv && !f.tablature;
    case SimpleItemRule::ANotT:
        return f.selection && !f.tablature;
    case SimpleItemRule::A:
        return f.selection;
    case SimpleItemRule::Always:
        return true;
    case SimpleItemRule::AOrKV:
        return f.selection || kv;
    case SimpleItemRule::KV:
        return kv;
    case SimpleItemRule::AOrPOrKV:
        return f.selection || f.previous || kv;
    case SimpleItemRule::KT:
        return f.caret && f.tablature;
    case SimpleItemRule::AT:
        return f.selection && f.tablature;
    case SimpleItemRule::SKVT:
        return f.notes && kv && f.tablature;
    case SimpleItemRule::KVT:
        return kv && f.tablature;
    }
    // Reached only by a value outside the enumeration; such an item counts as disabled.
    return false;
}

// The option byte a switch of the menu toggles; null for the other items.
bool* SimpleMenuOption(int32_t item) {
    // The returned pointer leads into the shared options, so a write through it takes effect at
    // once. The state query only reads through it; SimpleEntryMenuCommand flips the value.
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    switch (item) {
    case kCmdSimpleCheckMeasureCapacity:
        return &options.checkOverflow;
    case kCmdSimplePlayEnteredNotes:
        return &options.playEnteredNotes;
    case kCmdSimpleFillMeasuresWithRests:
        return &options.fillWithRests;
    case kCmdSimpleClickKeepsTheSelection:
        return &options.clickKeepsSelection;
    case kCmdSimpleUseTheMIDIKeyboard:
        return &options.midiInput;
    case kCmdSimpleCaretFollowsTheMusic:
        return &options.caretFollow;
    case kCmdSimpleFillGapsWithRests:
        return &options.fillGaps;
    case kCmdSimpleUseTheCaret:
        return &options.caret;
    default:
        return nullptr;
    }
}

// The command of a menu item on the current staff's kind; an item of the other kind's table names its command too.
int32_t SimpleMenuItemCommand(int32_t item, int& kind) {
    // The kind is also a result: it tells the caller which list named the command, and the key has
    // to be looked up in that same list.
    kind = SimpleShortcutKind();
    if (const int32_t command = GetCommandByMenuId(item, kind))
        return command;
    // The current staff's list does not name the item, so the other list is tried. On a standard
    // staff, kind goes from 2 to 3; if that list fails too, the result is 0.
    kind = kind == kTablatureShortcuts ? kStandardShortcuts : kTablatureShortcuts;
    return GetCommandByMenuId(item, kind);
}

// The caret taken off (erased, marked inactive) or put back (active, shown and drawn) after option 27195 changed;
// the selection stays as it is.
void ApplyCaretOption() {
    SimpleEntryState& state = GetSimpleEntryState();
    if (GetSimpleEntryOptions().caret) {
        state.caretEnabled = true;
        state.caretHidden = false;
        // The caret is checked against the music only while a document is current.
        if (GetCurrentDocumentNumber() > 0)
            state.ValidateCaret();
    } else {
        // Only the enabling flag is cleared. caretHidden keeps its value and is reset when the
        // option is turned on again.
        state.caretEnabled = false;
    }
    RepaintActiveScoreView();
}

// The MIDI input stopped with the feedback device told around it.
void StopSimpleMidiInput() {
    OnEntryToolPlayerMessage(kBeforeMidiChange, 0);
    GetSimpleMidiInput().Stop();
    OnEntryToolPlayerMessage(kAfterMidiChange, 0);
}

// The shortcut set n (from 1) becomes the current one and is kept as the set in use; false when it cannot be loaded.
bool SwitchShortcutSet(int n) {
    // The set is loaded into a local table first, so a failed load leaves both the current table
    // and its number untouched.
    SVCommandTable table;
    bool created = false;
    if (!LoadTable(table, n, false, created))
        return false;
    CurrentShortcutTable() = table;
    CurrentShortcutTableNumber() = n;
    return true;
}

// The item's text with the key of its command after a tab (nothing after the tab when none is bound).
std::u16string SimpleMenuItemText(const std::u16string& shown, int32_t item) {
    const size_t tab = shown.find(u'\t');
    // A key already shown is cut off before the new one is added, otherwise every opening of the
    // menu would append another. "Tie", tab, "T" becomes "Tie" here.
    std::u16string text = (tab == std::u16string::npos ? shown : shown.substr(0, tab));
    int kind = kStandardShortcuts;
    SVCommandShortcut shortcut{SimpleMenuItemCommand(item, kind), 0, false, false, false};
    // An item without a command in either list keeps its bare text and gets no tab.
    if (shortcut.command == 0)
        return text;
    text += u"\t";
    // The table fills in the key for the command given in the record; without a binding the text
    // ends with the tab.
    if (CurrentShortcutTable().FindShortcutForCommand(shortcut, kind)) {
        ScvString keys;
        shortcut.GetText(keys);
        text += AnsiToWide(keys.GetText());
    }
    return text;
}

} // namespace

int SimpleShortcutKind() {
    if (GetCurrentDocumentNumber() <= 0)
        return kStandardShortcuts;
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const SimpleEntryState& state = GetSimpleEntryState();
    // A pending staff and measure take precedence over the caret's place, and both must be set.
    // With staff 3 and measure 0 the caret's staff and measure are used.
    const bool selected = pending.staff != 0 && pending.measure != 0;
    const int16_t staff = selected ? pending.staff : state.caretStaff;
    const int16_t measure = selected ? pending.measure : state.caretMeasure;
    // A staff that does not exist is treated as a standard one.
    if (!StaffSpec::Exists(staff))
        return kStandardShortcuts;
    // Tablature is asked for at the start of that measure, so the answer belongs to the staff as
    // it stands there.
    return StaffSpec(staff, MeasPoint{measure, 0}).IsTablature() ? kTablatureShortcuts : kStandardShortcuts;
}

bool IsSimpleMenuCommand(int32_t command) {
    // The options command is compared on its own because the id range need not contain it.
    return command == kCmdSimpleSimpleEntryOptions || (command >= kCmdSimpleMenu && command <= kLastSimpleMenuItem);
}

bool GetSimpleMenuItemState(int32_t command, SimpleMenuItemState& state) {
    // The result is reset first, so an id that is not an item leaves it disabled and without a
    // check mark.
    state = SimpleMenuItemState{};
    if (command == kCmdSimpleSimpleEntryOptions) {
        state.enabled = true;
        return true;
    }
    if (command == kCmdSimpleShortcutSet1 || command == kCmdSimpleShortcutSet2) {
        state.enabled = true;
        // The two set items act as a pair: with set 2 current, item 1 gets 0 and item 2 gets 1.
        // With any other number current, both are unchecked.
        state.checked = CurrentShortcutTableNumber() == (command == kCmdSimpleShortcutSet1 ? 1 : 2) ? 1 : 0;
        return true;
    }
    if (const bool* option = SimpleMenuOption(command)) {
        state.checked = *option ? 1 : 0;
        // Keeping the selection after a click has no effect while the caret is used, since
        // SimpleMouseDown then never clears it, so this item is grayed.
        state.enabled = command != kCmdSimpleClickKeepsTheSelection || !GetSimpleEntryOptions().caret;
        return true;
    }
    for (const SimpleItemRange& range : kSimpleItemRules)
        if (command >= range.first && command <= range.last) {
            // Without a selection an item whose command chooses a tool of the palette (a duration, an accidental,
            // the tie, the eraser) does so from its menu as from its key.
            const SimpleMenuFacts facts = CurrentSimpleMenuFacts();
            // The kind is needed only as a place for the lookup's second result; its value is not
            // used afterwards.
            int kind = kStandardShortcuts;
            state.enabled = RuleHolds(range.rule, facts) ||
                            (!facts.selection && SimpleCommandToTool(SimpleMenuItemCommand(command, kind)) != 0);
            return true;
        }
    return false;
}

bool UpdateSimpleMenuItem(CCmdUI& ui) {
    SimpleMenuItemState state;
    if (!GetSimpleMenuItemState(static_cast<int32_t>(ui.m_nID), state))
        return false;
    ui.Enable(state.enabled ? TRUE : FALSE);
    // A value of -1 means the item has no check mark, so it is left alone.
    if (state.checked >= 0)
        ui.SetCheck(state.checked);
    // Only a real menu item has a text to bring up to date; the same update can be asked for a
    // control without a menu.
    if (ui.m_pMenu) {
        WCHAR shown[kSimpleMenuTextLength] = {};
        GetMenuStringW(ui.m_pMenu, ui.m_nIndex, shown, kSimpleMenuTextLength, MF_BYPOSITION);
        const std::u16string text = SimpleMenuItemText(shown, static_cast<int32_t>(ui.m_nID));
        // The text is written back only when the key shown has changed.
        if (text != shown)
            ui.SetText(text.c_str());
    }
    return true;
}

void SimpleEntryUpdateMenus(HWND mainWindow) {
    HMENU menu = mainWindow ? GetMenu(mainWindow) : nullptr;
    if (!menu)
        return;
    // The loop runs one step past the last id, and that extra step stands for the options command:
    // 28000 is replaced by kCmdSimpleSimpleEntryOptions on the next line.
    for (int32_t item = kCmdSimpleMenu; item <= kLastSimpleMenuItem + 1; ++item) {
        const int32_t command = item > kLastSimpleMenuItem ? kCmdSimpleSimpleEntryOptions : item;
        SimpleMenuItemState state;
        // GetMenuState returns -1 for an id the menu does not hold, so gaps in the id range are
        // skipped before any state is worked out.
        if (GetMenuState(menu, static_cast<UINT>(command), MF_BYCOMMAND) == static_cast<UINT>(-1) ||
            !GetSimpleMenuItemState(command, state))
            continue;
        EnableMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED));
        if (state.checked >= 0)
            CheckMenuItem(menu, static_cast<UINT>(command), MF_BYCOMMAND | (state.checked ? MF_CHECKED : MF_UNCHECKED));
    }
    ShowShortcutsInMenu(menu, SimpleShortcutKind(), false);
}

bool SimpleEntryMenuCommand(int32_t command) {
    SimpleEntryOptions& options = GetSimpleEntryOptions();
    // This switch is handled before the general one below, which would flip the option without
    // starting or stopping the input.
    if (command == kCmdSimpleUseTheMIDIKeyboard) {
        options.midiInput = !options.midiInput;
        if (options.midiInput) {
            RouteSimpleMidiThru();
            GetSimpleMidiInput().Start();
        } else
            StopSimpleMidiInput();
        return true;
    }
    if (bool* option = SimpleMenuOption(command)) {
        *option = !*option;
        if (command == kCmdSimpleUseTheCaret)
            ApplyCaretOption();
        return true;
    }
    if (command == kCmdSimpleShortcutSet1 || command == kCmdSimpleShortcutSet2) {
        // A set that cannot be loaded leaves the present one in use, and the command still counts
        // as handled.
        SwitchShortcutSet(command == kCmdSimpleShortcutSet1 ? 1 : 2);
        return true;
    }
    if (command == kCmdSimpleSimpleEntryOptions) {
        // The input is stopped for the time the dialog is open and restarted afterwards from the
        // option as it then stands, whether the dialog was confirmed or not.
        StopSimpleMidiInput();
        // The old value is kept because options refers to the shared settings, which may have
        // changed once the dialog returns.
        const bool caret = options.caret;
        if (RunSimpleOptionsDialog() && options.caret != caret)
            ApplyCaretOption();
        OnEntryToolPlayerMessage(kBeforeMidiChange, 0);
        if (options.midiInput)
            GetSimpleMidiInput().Start();
        OnEntryToolPlayerMessage(kAfterMidiChange, 0);
        return true;
    }
    int kind = SimpleShortcutKind();
    // Only the list of the current staff kind is asked, so a command named solely by the other
    // list is reported as not handled.
    int32_t simpleCommand = GetCommandByMenuId(command, kind);
    if (simpleCommand == 0)
        return false;
    // The command goes to the tool's command runner, as a key of the command does.
    return SendToCurrentTool(&ScorvoTool::Message16, &simpleCommand);
}

int32_t LookupSimpleShortcut(const TM_KEYDOWN_DATA& key) {
    // The record goes in with command 0 and the key's modifiers; a successful search fills in the
    // command.
    SVCommandShortcut shortcut{0, key.key, key.ctrl, key.alt, key.shift};
    return CurrentShortcutTable().FindCommandForKey(shortcut, SimpleShortcutKind()) ? shortcut.command : 0;
}

namespace {
// The tool manager brings the Simple menu's items up to date here as the menu opens.
const ToolMenuUpdaterRegistration simpleMenuUpdater(kCmdSimpleEntryTool, {&IsSimpleMenuCommand, &UpdateSimpleMenuItem});
} // namespace
