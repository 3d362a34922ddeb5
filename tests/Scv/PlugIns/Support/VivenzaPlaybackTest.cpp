// The expressive-playback engine's own rules, outside a host: keyword matching, the style presets, preference
// sets in their byte orders, the tempo-word ramp, hairpin levels, the continuous-event list, the score's own tempo
// records, the instruments told from the staves, the pitch-bend shapes and the records the saving pass writes.

#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/CustomStyleDialog.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/PreferencesDialog.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/AccompanimentFigures.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Cadences.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Glissandi.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Keywords.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Markings.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/MetricAccent.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PedalPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PhraseDynamics.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PitchBends.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Progress.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/RegionPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SavePerformance.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ScoreItems.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanLevels.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/StaffSections.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TechniqueQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TimingPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/DeviceDetection.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/ImportSets.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace {

using namespace vzp;

// The dictionary rows the cases use, at their places (rows 2, 3, 5, 9, 21, 24, 27-29, 35, 37).
std::vector<std::string> Dictionary() {
    // The matcher counts rows from 1 while this vector counts from 0, so the row a case names sits
    // one place lower here: row 2 is rows[1] and row 37 is rows[36]. The entries not assigned
    // below stay empty strings but must exist, because they hold the later rows at their places.
    std::vector<std::string> rows(47);
    // A row lists its alternatives between colons, in lower case and without blanks or dots. The
    // text being matched has to be reduced to the same form first, which is why "Sul pont." can
    // hit "sulpont" and "(G. P.)" can hit "gp".
    rows[1] = "rall:rallentando:calando:rit:ri:ritar:ritenuto";
    rows[2] = "cresc:crescendo:enaugmentant";
    rows[4] = "grandpause:gp:pausalunga";
    rows[8] = "u:U";
    rows[20] = "nonarp:nonarpeggio:nonarpeggiato";
    rows[34] = "bartok:snap";
    rows[23] = "atempo:tempo:ontime";
    rows[26] = "pocoapoco:peuapeu:nachundnach";
    rows[27] = "molto:moltissimo:moltiss";
    rows[28] = "unpoco:poco:pochissimo";
    rows[36] = "ponticello:sulpont:sulponticello";
    return rows;
}

// Runs single texts against single rows and checks two results: whether the row was hit, and what
// the call left in the text. The second matters because a hit can rewrite its argument: "molto
// rit." comes back as "molto" and "un poco rall." as "poco", so the word that qualifies the tempo
// word is still there for the caller.
TEST(Keywords, RowsHitUnderTheirFlags) {
    const std::vector<std::string> dictionary = Dictionary();
    const struct {
        // The text as a score would carry it, with its capitals, dots and font commands. The flags
        // of the case decide how it is searched, so the same row can be tried in different ways.
        const char* text;
        int16_t row;
        uint32_t flags;
        bool hit;
        // What the string holds after the call. It is checked for misses as well, since a text
        // that did not match has to come back unchanged, as "sul ponticello (molto)" does.
        const char* after;
    } cases[] = {
        {"poco a poco cresc.", 3, 0x17C000, true, "poco a poco cresc."},
        {"molto rit.", 2, 0x17C000, true, "molto"},
        {"un poco rall.", 2, 0x17C000, true, "poco"},
        {"Sul pont.", 37, 0x3C000, true, "Sul pont."},
        {"sul ponticello (molto)", 37, 0x3C000, false, "sul ponticello (molto)"},
        {"^fontTxt(Times,0)rit.", 2, MatchFlag::kExpressionWord, true, "^fontTxt(Times,0)rit."},
        {"^\xa5\x01\x01\x01\x0arit.", 2, MatchFlag::kExpressionWord, true, "^\xa5\x01\x01\x01\x0arit."},
        {"a tempo", 24, MatchFlag::kExpressionWord, true, "a tempo"},
        {"Andante", 2, MatchFlag::kExpressionWord, false, "Andante"},
        {"(G. P.)", 5, 0x3C000, true, "(G. P.)"},
        {"U", 9, 0x1003C000, true, "U"},
        {"Up", 9, 0x1003C000, false, "Up"},
        {"non arp.", 21, 0x3C000, true, "non arp."},
        {"Snap pizz.", 35, 0x20030000, true, "Snap pizz."},
        {"snapped", 35, 0x20030000, false, "snapped"},
    };
    for (const auto& c : cases) {
        // A new string for each case: the call takes it by reference and may shorten it, so a
        // shared one would carry the result of one case into the next.
        DynString text(c.text);
        // The match has to come before the check of the text below, which looks at what this call
        // left behind.
        EXPECT_EQ(MatchKeywordRow(text, c.row, c.flags, dictionary), c.hit) << c.text;
        EXPECT_EQ(text.Text(), c.after) << c.text;
    }
}

// Checks the two reductions that make texts comparable: one for keywords, which keeps the blanks
// between words, and one for instrument names, which removes them.
TEST(Keywords, TextsNormalised) {
    // The literal is split after \xdf because a hexadecimal escape takes in every hexadecimal
    // digit that follows it; an "e" in the same literal would become part of the escape. The bytes
    // are single-byte accented letters: \xe9 turns into a plain e, and \xdf into two letters, so
    // the text grows by one.
    DynString accented("D\xe9tach\xe9 BEAUCOUP Stra\xdf"
                       "e");
    accented.NormalizeKeywordText();
    EXPECT_EQ(accented.Text(), "detache beaucoup strasse");
    const struct {
        const char* name;
        const char* compact;
    } names[] = {{"Horn in F II", "horninf2"}, {"Clarinet in B^flat() 1", "clarinetinbb1"}, {"Cresc...", "cresc"}};
    // The name form goes further than the keyword form: blanks and dots vanish and a Roman numeral
    // at the end becomes a digit. "Horn in F II" becomes "horninf2", and the flat sign written as
    // a caret command in "B^flat()" shrinks to a plain b, giving "clarinetinbb1".
    for (const auto& n : names) {
        DynString name(n.name);
        name.NormalizeInstrumentName();
        EXPECT_EQ(name.Text(), n.compact) << n.name;
    }
}

// Checks the preset table, the place of a style in the dialog's list, and which fields count when
// two records are compared.
TEST(Settings, PresetsAndStylePositions) {
    EXPECT_EQ(StylePreset(18).interpretFlags, 0x80fc);
    EXPECT_EQ(StylePreset(7).style, 18) << "row 7 carries the standard style";
    EXPECT_EQ(StylePreset(7).reserved[6], 15);
    // Looking up a code that has no row has to return a usable record, so callers need not test
    // the code first.
    EXPECT_EQ(StylePreset(0).style, 18) << "a code without a row reads as the default";
    EXPECT_EQ(StylePosition(5, 0), 11);
    EXPECT_EQ(StylePosition(7, 0), 1);
    EXPECT_EQ(StylePosition(-1, 4), 3);
    // Works on a copy of row 6. Changing its style and a reserved word must leave it equal to the
    // row, while a change of mood must not. This is what lets settings read back from the dialog
    // be recognised as a preset although their style field says something else.
    VzpSettings rock = StylePreset(6);
    rock.style = 9;
    rock.reserved[3] = 7;
    EXPECT_TRUE(PresetEquals(StylePreset(6), rock)) << "style and reserved words are not compared";
    rock.mood = 0;
    EXPECT_FALSE(PresetEquals(StylePreset(6), rock));
}

// The custom style dialog's controls as a user leaves them: each control's value by id.
struct StyleControls {
    // Control id to value. It stands in for the dialog window, so the reading and writing of the
    // controls can be tested without one.
    std::map<int32_t, int> values;
    // Takes the pairs that the dialog would put into its controls for these settings; a test then
    // changes single values the way a user would.
    explicit StyleControls(const VzpSettings& settings) {
        for (const auto& [id, value] : StyleControlValues(settings))
            values[id] = value;
    }
    // The record comes in by value, so the caller's settings stay as they were. Fields that no
    // control governs keep what the record brought with it.
    VzpSettings ReadInto(VzpSettings record) const {
        // An id without an entry reads as 0, like a cleared or empty control. count and at are
        // used because operator[] would insert an entry and so cannot be called in a const method.
        ReadStyleValues([this](int32_t id) { return values.count(id) ? values.at(id) : 0; }, record);
        return record;
    }
};

// Sends each preset through the whole dialog path: choose it, fill the controls, read them back,
// commit. If a control stored a value with less precision than the preset holds, the record read
// back would no longer equal its preset and the commit would turn the user's unchanged choice into
// a custom style.
TEST(CustomStyle, EveryPresetRoundTripsThroughTheControlsAndMatchesItself) {
    for (int position = 1; position <= kLastPresetPosition; ++position) {
        VzpSettings settings;
        // The call returns the position it settled on and fills the settings. ASSERT stops the
        // test here, because the checks below would compare an unfilled record.
        ASSERT_EQ(ChooseStylePosition(position, settings), position);
        // The list order differs from the style codes; position 12, for example, is code 17. The
        // order table is therefore needed to go from a place in the list to the code.
        const int16_t code = StyleOrder()[static_cast<size_t>(position)];
        EXPECT_TRUE(PresetEquals(StylePreset(code), settings)) << position;
        VzpSettings read = StyleControls(settings).ReadInto(settings);
        EXPECT_TRUE(PresetEquals(StylePreset(code), read)) << "position " << position;
        // Committing compares the record with the presets and writes the code of the one it equals
        // into the style. The next test shows the other outcome, where nothing equals it and the
        // style becomes custom.
        CommitCustomStyle(read);
        EXPECT_EQ(read.style, code) << "position " << position;
    }
}

// Starts from a preset, changes two controls and expects the commit to give up the preset's code.
// It then goes through the swing list, which stores something other than its position.
TEST(CustomStyle, ChangedControlsMakeTheCustomStyle) {
    VzpSettings settings;
    ChooseStylePosition(12, settings);
    ASSERT_EQ(settings.style, 17) << "Pop";
    StyleControls controls(settings);
    // Both values are changed in the map rather than in the settings, so the test also proves that
    // reading the controls overrides what the record held before.
    controls.values[StyleItem::kRubato] = 55;
    controls.values[1043] = 0; // hairpins and dynamics cleared
    VzpSettings read = controls.ReadInto(settings);
    EXPECT_EQ(read.rubato, 55);
    EXPECT_EQ(read.interpretFlags & Interpret::kHairpinsAndDynamics, 0);
    CommitCustomStyle(read);
    EXPECT_EQ(read.style, Style::kCustom);

    // Position and stored swing. From position 3 on the value climbs by 256 a step: 768, 1024,
    // 1280, 1536. Position 2 stores -1, and so does 0, which stands for no selection.
    const struct {
        int swingPosition;
        int16_t swing;
    } swings[] = {{1, 0}, {2, -1}, {3, 768}, {4, 1024}, {5, 1280}, {6, 1536}, {0, -1}};
    for (const auto& c : swings) {
        // The map keeps the changes made above; only the swing is compared here, so they do not
        // disturb the loop.
        controls.values[StyleItem::kSwingList] = c.swingPosition;
        EXPECT_EQ(controls.ReadInto(settings).swing, c.swing) << c.swingPosition;
        // The way back is tested for real positions only. Position 0 stores -1, and -1 leads back
        // to position 2, so that case cannot return to where it began.
        if (c.swingPosition >= 1) {
            EXPECT_EQ(SwingPosition(c.swing), c.swingPosition);
        }
    }
    EXPECT_EQ(SwingPosition(333), 2) << "another swing is the score's current one";
}

// Covers the pair of buttons for dotted notes, which share one option bit, and what the list does
// when its custom entry is picked.
TEST(CustomStyle, DottedChoiceAndTheCustomEntry) {
    VzpSettings settings = StylePreset(18);
    StyleControls controls(settings);
    EXPECT_EQ(controls.values[StyleItem::kShorter], 1) << "bit 5 clear: shorter";
    // The map does not enforce that one radio button clears the other, as a real dialog does, so
    // both values have to be set by hand to describe a valid state.
    controls.values[StyleItem::kLonger] = 1;
    controls.values[StyleItem::kShorter] = 0;
    EXPECT_NE(controls.ReadInto(settings).optionFlags & (1 << 5), 0);

    // The custom entry chosen while a preset is in force returns the list to that preset.
    VzpSettings pop;
    ChooseStylePosition(12, pop);
    EXPECT_EQ(ChooseStylePosition(kCustomStylePosition, pop), 12);
    EXPECT_EQ(pop.style, 17);
    // With the style itself custom there is no preset to return to, so the same choice now stays
    // on the custom entry instead of going back to 12.
    pop.style = Style::kCustom;
    EXPECT_EQ(ChooseStylePosition(kCustomStylePosition, pop), kCustomStylePosition);
}

// Builds the two-set list that the storage and deletion tests share. The sets hold different
// numbers of techniques, so a reader that takes a wrong count from the first set loses its place
// before the second.
PreferenceSetList TwoSets() {
    PreferenceSetList list = DefaultSetList(0x11000000);
    PreferenceSet second = list.sets[0];
    second.name = "Jazz set";
    second.block.baseValue = 64;
    // The default set brings 107 techniques; the cut to two leaves a short tail whose bytes can be
    // set and checked one by one.
    second.techniques.resize(2);
    // Byte 0 belongs to the part of a technique stored as 16-bit words, byte 30 to the text behind
    // it. A change of byte order has to turn the first part and leave the second alone; one marked
    // byte in each shows whether it does.
    second.techniques[1][0] = 100;
    second.techniques[1][30] = 'F';
    list.sets.push_back(second);
    // Not the default of the first set, so that a stored index that was lost or not turned round
    // shows up as a wrong number.
    list.currentIndex = 1;
    return list;
}

// Feeds raw window messages to an event and checks the class, kind and target it derives. For
// WM_COMMAND the low word of wParam is the control's id and the high word the notification code,
// so MAKEWPARAM(1057, 0) is a click on control 1057.
TEST(DialogLayer, MessagesBecomeEvents) {
    const struct {
        UINT message;
        WPARAM wParam;
        uint32_t eventClass;
        int32_t kind;
        // The expected control id; 0 where the message names no control or, for a notice, where no
        // sender window is passed.
        int32_t target;
    } cases[] = {
        {WM_INITDIALOG, 0, EventClass::wind, EventKind::kCreated, 0},
        {WM_DESTROY, 0, EventClass::wind, EventKind::kDestroyed, 0},
        {WM_COMMAND, MAKEWPARAM(1057, 0), EventClass::cntl, EventKind::kHit, 1057},
        // A notice names its control by the sender's window (none here), a click by its id.
        {WM_COMMAND, MAKEWPARAM(1057, 1), EventClass::cntl, EventKind::kHit, 0},
        {WM_COMMAND, MAKEWPARAM(1304, 0x300), EventClass::cntl, EventKind::kHit, 0},
        {WM_COMMAND, MAKEWPARAM(1057, 2), EventClass::cntl, EventKind::kOther, 0},
        {WM_CLEAR, 1, EventClass::cmds, EventKind::kHit, 1},
        {WM_PAINT, 0, EventClass::kNone, 0, 0},
    };
    for (const auto& c : cases) {
        Uevent event;
        // Fill reports false in each of these cases, also when it recognised the message, so the
        // result cannot be used to tell whether an event was made. The class does that: it is
        // kNone for WM_PAINT.
        EXPECT_FALSE(event.Fill(nullptr, c.message, c.wParam, 0)) << c.message;
        EXPECT_EQ(event.eventClass, c.eventClass) << c.message;
        EXPECT_EQ(event.kind, c.kind) << c.message;
        EXPECT_EQ(event.TargetControlId(), c.target) << c.message;
    }
    // WM_CLEAR is the one message in the table that carries an editing command, so its command
    // code is checked separately.
    Uevent clear;
    clear.Fill(nullptr, WM_CLEAR, 1, 0);
    EXPECT_EQ(clear.command, EventCommand::clea);
    EXPECT_EQ(WindowFromHandle(nullptr), nullptr);
}

TEST(DialogLayer, TreeNoticesBecomeEvents) {
    // A tree's new selection and a double click on it are item notices (the old and the new item; the items as the
    // last notice left them); its Delete and Space keys are commands, other keys nothing.
    NMTREEVIEWW selection{};
    // The members are the sender's window, its control id and the notice code. The window is null
    // here, so the id 1231 has to come from the numbers in the message.
    selection.hdr = NMHDR{nullptr, 1231, TVN_SELCHANGEDW};
    selection.itemOld.lParam = 4;
    selection.itemNew.lParam = 9;
    Uevent hit;
    hit.Fill(nullptr, WM_NOTIFY, 1231, reinterpret_cast<LPARAM>(&selection));
    // Compared as vectors so that a failure prints class and kind together.
    EXPECT_EQ((std::vector<uint32_t>{hit.eventClass, static_cast<uint32_t>(hit.kind)}),
              (std::vector<uint32_t>{EventClass::cntl, static_cast<uint32_t>(EventKind::kHit)}));
    EXPECT_EQ(hit.TargetControlId(), 1231);
    // Flattens the notice behind the event's data pointer to kind, message, item and second item.
    // An event without data gives an empty vector, so a comparison fails cleanly instead of
    // reading through a null pointer.
    const auto notice = [](const Uevent& event) {
        const auto* n = static_cast<const UbrowserNotice*>(event.data);
        return n ? std::vector<int32_t>{n->kind, n->message, n->item, n->secondItem} : std::vector<int32_t>{};
    };
    EXPECT_EQ(notice(hit),
              (std::vector<int32_t>{BrowserNoticeKind::kItemMessage, BrowserMessage::kSelectionChanged, 4, 9}));
    // A double-click notice has no room for items. The expected 4 and 9 can only be those
    // remembered from the selection notice above, so the two notices must be sent in this order.
    NMHDR doubleClick{nullptr, 1231, NM_DBLCLK};
    Uevent twice;
    twice.Fill(nullptr, WM_NOTIFY, 1231, reinterpret_cast<LPARAM>(&doubleClick));
    EXPECT_EQ(twice.eventClass, EventClass::cntl);
    EXPECT_EQ(notice(twice),
              (std::vector<int32_t>{BrowserNoticeKind::kItemMessage, BrowserMessage::kDoubleClicked, 4, 9}));
    // The keys of the clipboard, undo and redo count with Ctrl alone; Space alone or with Shift.
    const struct {
        WORD key;
        std::vector<int> held;
        uint32_t eventClass, command;
    } cases[] = {{VK_DELETE, {}, EventClass::cmds, EventCommand::clea},
                 {VK_SPACE, {}, EventClass::cmds, EventCommand::spce},
                 {VK_SPACE, {VK_SHIFT}, EventClass::cmds, EventCommand::spce},
                 {VK_SPACE, {VK_CONTROL}, EventClass::kNone, 0},
                 {'C', {}, EventClass::kNone, 0},
                 {'C', {VK_CONTROL}, EventClass::cmds, EventCommand::copy},
                 {'C', {VK_CONTROL, VK_SHIFT}, EventClass::kNone, 0},
                 {'A', {}, EventClass::kNone, 0},
                 {'A', {VK_CONTROL}, EventClass::cmds, EventCommand::sall},
                 {'V', {VK_CONTROL, VK_MENU}, EventClass::kNone, 0},
                 {'Z', {VK_CONTROL}, EventClass::cmds, EventCommand::undo},
                 {'Y', {VK_CONTROL}, EventClass::cmds, EventCommand::redo}};
    for (const auto& c : cases) {
        // The modifiers are pressed in the simulated keyboard state before the notice is handled
        // and released right after it. A key left down would change the result of each row that
        // follows.
        for (const int key : c.held)
            WindowCore::SetKeyDown(key, true);
        // The notice carries the key alone; the modifiers are not part of it, so Fill has to ask
        // the keyboard state for them.
        NMTVKEYDOWN key{{nullptr, 1231, TVN_KEYDOWN}, c.key, 0};
        Uevent event;
        event.Fill(nullptr, WM_NOTIFY, 1231, reinterpret_cast<LPARAM>(&key));
        for (const int held : c.held)
            WindowCore::SetKeyDown(held, false);
        EXPECT_EQ((std::vector<uint32_t>{event.eventClass, event.command}),
                  (std::vector<uint32_t>{c.eventClass, c.command}))
            << c.key << " with " << c.held.size() << " keys held";
    }
}

// A data browser's clicks with Ctrl and Shift widen its selection beyond the caret item, a plain click narrows it
// again; a drag of its items is refused when they are mixed and otherwise ends in a drop notice naming the target.
TEST(DialogLayer, DataBrowserSelectsSeveralAndDrops) {
    // Works with real windows: the click rules and the drag use screen positions and the tree's
    // own hit testing, which need a visible tree with a size.
    HWND holder =
        CreateWindowExW(0, u"Static", u"", WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(holder);
    HWND tree = CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, holder,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(1231)), nullptr, nullptr);
    ASSERT_TRUE(tree);
    // Items 1-4 at root level, item 5 under item 4.
    std::vector<HTREEITEM> items;
    // The ids run from 1 to 5 and are kept in lParam, so an item's id is its index here plus one.
    // When id 5 is inserted the vector already holds four handles, and items[3], the item with id
    // 4, becomes its parent.
    for (int32_t id = 1; id <= 5; ++id) {
        TVINSERTSTRUCTW in{};
        in.hParent = id == 5 ? items[3] : TVI_ROOT;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_PARAM;
        in.item.lParam = id;
        items.push_back(
            reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in))));
    }
    // The row height comes from the control, as it depends on the font. Half a row is added below,
    // so that the point falls in the middle of a line and not on the border between two.
    const int row = static_cast<int>(SendMessageW(tree, TVM_GETITEMHEIGHT, 0, 0));
    const auto screenPointOf = [&](int index) {
        POINT at{40, row * index + row / 2};
        ClientToScreen(tree, &at);
        return at;
    };
    // Lists the marked ids in the order of the tree, not in the order of the clicks: after clicks
    // on 1, 3 and 2 it gives 1, 2, 3.
    const auto selected = [&] {
        std::vector<int32_t> ids;
        for (const UselectedItem& item : CollectSelectedTreeItems(tree))
            ids.push_back(item.id);
        return ids;
    };
    Uwindow window;
    window.SetHandle(holder);
    // Both behaviours are opted into here: widening the selection with keys, and refusing a drag
    // of mixed items.
    window.AttachBrowser(1231, BrowserFlag::kMultipleSelection | BrowserFlag::kUniformDrag);
    // A click as the tree takes it: the click rules, then the clicked item the caret.
    const auto click = [&](int index, int key) {
        if (key)
            WindowCore::SetKeyDown(key, true);
        // The rules run before the caret moves. They need the old caret, because a click with Ctrl
        // keeps it marked and a click with Shift marks the range from it; moving the caret first
        // would lose that starting point.
        const bool changed = window.BrowserClick(tree, screenPointOf(index));
        if (key)
            WindowCore::SetKeyDown(key, false);
        // The test moves the caret itself, since no real mouse message reaches the tree. The
        // notice handling of the real control is left out in this way.
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[static_cast<size_t>(index)]));
        return changed;
    };
    // Sets the starting state: item 1 alone is the caret. The result is not checked, as nothing
    // was selected before it.
    click(0, 0);
    EXPECT_TRUE(click(2, VK_CONTROL));
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(click(1, VK_SHIFT));
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(click(0, VK_CONTROL)) << "a marked item clicked with Ctrl stays selected as the caret";
    // The plain click on row 1 reports a change because it drops the two other marks; item 2
    // remains.
    EXPECT_TRUE(click(1, 0));
    EXPECT_EQ(selected(), (std::vector<int32_t>{2}));

    // Items 2 and 3 dragged onto item 1: the drop names the target and the dragged item.
    click(2, VK_CONTROL);
    NMTREEVIEWW begun{};
    begun.hdr = NMHDR{tree, 1231, TVN_BEGINDRAGW};
    begun.itemNew.lParam = 3;
    // The begin notice names the item under the mouse, here id 3. Both selected items are leaves,
    // so the selection is uniform and the drag is accepted.
    ASSERT_TRUE(window.BeginBrowserDrag(begun));
    EXPECT_TRUE(window.Flags() & WindowFlag::kDragging);
    POINT over = screenPointOf(0);
    // Tracking and dropping take points in the coordinates of the window that holds the tree,
    // while the click rules took screen points, so the point has to be converted once more.
    ScreenToClient(holder, &over);
    EXPECT_TRUE(window.TrackBrowserDrag(over));
    // While the drag is under way the target is shown as the tree's drop highlight. Its id proves
    // that the point was resolved to the first row.
    EXPECT_EQ(TreeItemId(tree, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0))),
              1);
    UbrowserNotice drop;
    // The notice carries the target as its first item and the dragged one as its second. The flag
    // check after it makes sure that the drop also ends the dragging state, as otherwise the next
    // mouse move would go on tracking.
    EXPECT_TRUE(window.DropBrowserDrag(over, drop));
    EXPECT_EQ((std::vector<int32_t>{drop.kind, drop.item, drop.secondItem}),
              (std::vector<int32_t>{BrowserNoticeKind::kDrop, 1, 3}));
    EXPECT_FALSE(window.Flags() & WindowFlag::kDragging);
    EXPECT_FALSE(window.TrackBrowserDrag(over)) << "no drag after the drop";

    // A folder (an item with a child) with a leaf is a mixed selection: its drag is refused.
    click(3, VK_CONTROL);
    begun.itemNew.lParam = 4;
    EXPECT_FALSE(window.BeginBrowserDrag(begun));
    EXPECT_FALSE(window.Flags() & WindowFlag::kDragging);
    // Destroying the holder takes the tree with it, as child windows are destroyed with their
    // parent.
    DestroyWindow(holder);
}

// The key filter acts on the keys of a dialog that leaves them to the layer, once for each message: Esc ends a drag
// (and is passed on without one), Delete in a tree and Enter go to the dialog, Ctrl+A selects an edit's text.
TEST(DialogLayer, KeyFilterTakesTheKeysOfADialogOnce) {
    HWND dialog =
        CreateWindowExW(0, u"Static", u"", WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND tree = CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, dialog,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(1231)), nullptr, nullptr);
    HWND edit = CreateWindowExW(0, WC_EDIT, u"flute", WS_CHILD | WS_VISIBLE, 220, 10, 100, 20, dialog,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(1233)), nullptr, nullptr);
    // A second top-level window that is never registered with the layer. Its tree has the right
    // window class but no known owner, which shows that the filter looks at the owner and not at
    // the class alone.
    HWND elsewhere =
        CreateWindowExW(0, u"Static", u"", WS_VISIBLE, 600, 100, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND stranger =
        CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, elsewhere, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dialog && tree && edit && stranger);
    TVINSERTSTRUCTW in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_PARAM;
    in.item.lParam = 1;
    // One item is enough: it is there so that a drag of id 1 can begin below.
    SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in));
    Uwindow window;
    window.SetHandle(dialog);
    // The filter receives nothing but a window handle in the message. It finds the object that
    // owns the dialog through this registration, so it has to be made before the first key.
    RegisterWindow(dialog, &window);
    window.AttachBrowser(1231, 0);
    NMTREEVIEWW begun{};
    begun.hdr = NMHDR{tree, 1231, TVN_BEGINDRAGW};
    begun.itemNew.lParam = 1;
    // The drag has to be running before the first Esc, because that key is taken only while there
    // is a drag to end.
    ASSERT_TRUE(window.BeginBrowserDrag(begun));
    DWORD time = 1;
    // Sends one message through the hook function. The message is static so that a call with
    // `again` delivers the very same one a second time; otherwise the time stamp goes up by one,
    // which makes two presses of the same key different messages.
    const auto filter = [&time](HWND to, UINT message, WPARAM key, bool again = false) {
        static MSG m{};
        if (!again)
            m = MSG{to, message, key, 0, ++time, {0, 0}, 0};
        // The hook returns 1 when it has taken the message and 0 when the dialog should see it as
        // usual.
        return KeyFilterProc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&m));
    };
    EXPECT_EQ(filter(tree, WM_KEYDOWN, VK_ESCAPE), 1);
    EXPECT_FALSE(window.Flags() & WindowFlag::kDragging) << "Esc ended the drag";
    // A message can pass through the hook more than once. The drag is already over at this point,
    // so an answer worked out anew would be 0; the filter must give the repeated message the
    // answer it gave the first time.
    EXPECT_EQ(filter(tree, WM_KEYDOWN, VK_ESCAPE, true), 1) << "the same message is taken again";
    EXPECT_EQ(filter(tree, WM_KEYDOWN, VK_ESCAPE), 0) << "without a drag Esc is passed on";
    EXPECT_EQ(filter(tree, WM_KEYDOWN, VK_DELETE), 1);
    EXPECT_EQ(filter(edit, WM_KEYDOWN, VK_DELETE), 0) << "Delete counts in a tree only";
    EXPECT_EQ(filter(edit, WM_KEYDOWN, VK_RETURN), 1);
    EXPECT_EQ(filter(stranger, WM_KEYDOWN, VK_DELETE), 0) << "a tree of a window the layer does not know";
    // Empties the selection first, so that a full selection afterwards can only come from Ctrl+A.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    WindowCore::SetKeyDown(VK_CONTROL, true);
    // Ctrl+A acts when the A is released, not when it is pressed, and it reads the state of Ctrl
    // at that moment, so Ctrl has to be down during this call.
    EXPECT_EQ(filter(edit, WM_KEYUP, 'A'), 1);
    WindowCore::SetKeyDown(VK_CONTROL, false);
    // Both ends start at 9, outside the five letters of "flute", so a query that wrote nothing
    // would be noticed.
    DWORD start = 9, end = 9;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ((std::vector<DWORD>{start, end}), (std::vector<DWORD>{0, 5}));
    EXPECT_EQ(filter(edit, WM_KEYUP, 'A'), 0) << "without Ctrl";
    // The window object lives on the stack of this test. Its entry has to go before the function
    // returns, or a later message for the same handle would reach an object that no longer exists.
    UnregisterWindow(dialog);
    DestroyWindow(elsewhere);
    DestroyWindow(dialog);
}

// The owner of a browser in the cases below: it inserts the items it is asked for (item 3 under item 1) and keeps
// the requests as (control, parameter, item).
std::vector<std::array<int32_t, 3>> browserRequests;

// Returns 1 for a request it has dealt with and 0 for other events. An event's data is taken as a
// browser notice only after the class and the pointer have been checked.
int InsertRequestedItem(Uevent* event) {
    const auto* notice = static_cast<const UbrowserNotice*>(event->data);
    if (event->eventClass != EventClass::cntl || !notice || notice->kind != BrowserNoticeKind::kItemRequest)
        return 0;
    browserRequests.push_back({event->TargetControlId(), notice->parameter, notice->item});
    // The request was recorded above even if nothing is inserted. Item 0 is no item, and an id
    // already in the tree must not appear a second time; both count as answered.
    if (notice->item == 0 || FindTreeItem(notice->browser, notice->item))
        return 1;
    TVINSERTSTRUCTW in{};
    // Item 3 hangs under item 1, which therefore has to be in the tree before item 3 is asked for.
    // The test adds them in that order.
    in.hParent = notice->item == 3 ? FindTreeItem(notice->browser, 1) : TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_PARAM;
    in.item.lParam = notice->item;
    SendMessageW(notice->browser, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in));
    return 1;
}

// A browser's items come from its owner, asked by item id; marks and removals go by id too. Its header bar stands
// just above it when the control registered before it is a header's place.
TEST(DialogLayer, BrowserItemsByIdAndTheHeaderBar) {
    HWND holder =
        CreateWindowExW(0, u"Static", u"", WS_VISIBLE, 100, 100, 500, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(holder);
    const auto makeTree = [holder](int32_t id, int y) {
        return CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE, 10, y, 240, 150, holder,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    };
    HWND tree = makeTree(1231, 40), plain = makeTree(1232, 220);
    ASSERT_TRUE(tree && plain);
    Uwindow window;
    window.SetHandle(holder);
    window.SetHandler(InsertRequestedItem);
    // Registered just before the first browser, so 1230 is the place of that browser's header. The
    // second browser follows the first one and finds a browser in front of it, so its request for
    // a header below comes to nothing.
    window.AddPlaceholder(1230, ControlKindCode::head);
    window.AttachBrowser(1231, 0);
    window.AttachBrowser(1232, 0);
    const std::vector<BrowserColumn> columns{{"Name", 180}, {"Actions", 100}, {"Filter", 300}};
    window.AttachHeader(1231, columns,
                        HeaderOption::kMultipleSelection | HeaderOption::kUniformDrag | BrowserImage::kPageImage);
    window.AttachHeader(1232, columns, 0);
    std::vector<int> children;
    // Child windows come in stacking order, which depends on how they were created. Sorting makes
    // the comparison depend on the ids alone.
    for (HWND child = GetWindow(holder, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(GetDlgCtrlID(child));
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, (std::vector<int>{1230, 1231, 1232}))
        << "one bar: before the second browser stands a browser, not a header's place";
    HWND frame = GetDlgItem(holder, 1230);
    // The bar consists of a frame with the reserved id 1230 and the header control inside it,
    // whose id is 10000 higher: 1230 + 10000 = 11230.
    HWND header = GetDlgItem(frame, 11230);
    ASSERT_TRUE(header);
    std::vector<std::pair<std::u16string, int>> shown;
    // Reads the columns back from the control itself. The buffer has to be set for each item, as
    // the control copies the text into the memory that the structure points to.
    for (int c = 0; c < SendMessageW(header, HDM_GETITEMCOUNT, 0, 0); ++c) {
        WCHAR text[32] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = text;
        item.cchTextMax = 32;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
        shown.emplace_back(text, item.cxy);
    }
    // The last column was asked for with 300 and is made 1000 wide. Together with the extra width
    // checked below, this keeps the bar filled to its right edge.
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::u16string, int>>{{u"Name", 180}, {u"Actions", 100}, {u"Filter", 1000}}));
    RECT frameAt{}, treeAt{}, headerAt{};
    GetWindowRect(frame, &frameAt);
    GetWindowRect(tree, &treeAt);
    GetWindowRect(header, &headerAt);
    // The frame sits directly on the tree: the same left and right edges, 20 pixels high, its
    // bottom at the tree's top.
    EXPECT_EQ((std::vector<LONG>{frameAt.left, frameAt.top, frameAt.right, frameAt.bottom}),
              (std::vector<LONG>{treeAt.left, treeAt.top - 20, treeAt.right, treeAt.top}));
    // The header control is 2000 pixels wider than the tree and is clipped by its frame, so it can
    // be moved sideways without uncovering an empty end.
    EXPECT_EQ(headerAt.right - headerAt.left, treeAt.right - treeAt.left + 2000);

    const auto ids = [](HWND browser) {
        // Walks the items in display order, going into children before siblings. Item 3 under item
        // 1 therefore comes before item 2, although it was inserted last.
        std::vector<int32_t> walked;
        for (HTREEITEM item = NextTreeItem(browser, TVI_ROOT, true); item; item = NextTreeItem(browser, item, true))
            walked.push_back(TreeItemId(browser, item));
        return walked;
    };
    browserRequests.clear();
    // The 7 is a free parameter that the window hands on to the owner unchanged. Item 0 stands in
    // the middle of the list to show that it is skipped without ending the sequence.
    for (const int32_t item : {1, 2, 0, 3})
        window.AddBrowserItem(1231, 7, item);
    window.AddBrowserItem(999, 7, 4);
    EXPECT_EQ(browserRequests, (std::vector<std::array<int32_t, 3>>{{1231, 7, 1}, {1231, 7, 2}, {1231, 7, 3}}))
        << "item 0 and an id that is no browser ask nothing";
    EXPECT_EQ(ids(tree), (std::vector<int32_t>{1, 3, 2}));
    window.UpdateBrowserItem(1231, 8, 0);
    EXPECT_EQ(browserRequests.back(), (std::array<int32_t, 3>{1231, 8, 0})) << "an update asks without the id check";

    // Item 9 is in neither call's tree: marking and, further down, removing an unknown id must do
    // nothing, so the lists still hold exactly what the known ids gave.
    window.MarkBrowserItem(1231, 2, true);
    window.MarkBrowserItem(1231, 9, true);
    std::vector<int32_t> marked;
    for (const UselectedItem& item : CollectSelectedTreeItems(tree))
        marked.push_back(item.id);
    EXPECT_EQ(marked, (std::vector<int32_t>{2}));
    window.RemoveBrowserItem(1231, 1);
    window.RemoveBrowserItem(1231, 9);
    EXPECT_EQ(ids(tree), (std::vector<int32_t>{2})) << "an item goes with its children";
    // Item 2 has no children, so there is nothing to open and the call reports false.
    EXPECT_FALSE(window.OpenBrowserContainer(1231, 2));
    window.ClearBrowser(1231);
    EXPECT_EQ(ids(tree), (std::vector<int32_t>{}));
    DestroyWindow(holder);
}

// Escape stops a run when it is down at a step or was pressed since the step before; a press before the run does
// not count.
TEST(Progress, EscapeBetweenStepsStopsTheRun) {
    // A full press between two steps. The key is up again when the next step looks, so the step
    // can only learn of it from a remembered press, not from the current state.
    const auto press = [] {
        WindowCore::SetKeyDown(VK_ESCAPE, true);
        WindowCore::SetKeyDown(VK_ESCAPE, false);
    };
    // Clears what an earlier test may have left, as the remembered press outlives a run.
    ForgetEscapePress();
    EXPECT_TRUE(StepProgress(1));
    press();
    // Asking also uses the press up: the next call returns true again. A caller that asks twice in
    // a single step would lose the stop.
    EXPECT_FALSE(StepProgress(1)) << "pressed and let go between two steps";
    EXPECT_TRUE(StepProgress(1)) << "one press stops once";
    WindowCore::SetKeyDown(VK_ESCAPE, true);
    // A key that is still down stops each step anew, unlike the single press above.
    EXPECT_FALSE(StepProgress(1));
    EXPECT_FALSE(StepProgress(1)) << "held down";
    WindowCore::SetKeyDown(VK_ESCAPE, false);
    // The press is made before the call that forgets it, so the run that starts afterwards must
    // not be stopped by it.
    press();
    ForgetEscapePress();
    EXPECT_TRUE(StepProgress(1));
}

// Checks small text helpers by tables: numbers at the end of a name, endings, byte escapes,
// fitting to a width, folders and table rows.
TEST(DynString, TrailingNumbersEndsEscapesWidthsAndFolders) {
    // A trailing number counts only after a blank and with a name before that. "Flute 12" gives
    // 12, but "Flute12", "12" and " 12" give 0, and so does a run of ten digits. 0 therefore means
    // that there is no number, and the text stays whole.
    const struct {
        const char* text;
        int32_t number;
        const char* cut;
    } numbers[] = {
        {"Flute 12", 12, "Flute"}, {"Flute12", 0, "Flute12"},         {"12", 0, "12"},
        {" 12", 0, " 12"},         {"Set - copy 2", 2, "Set - copy"}, {"Oboe 1234567890", 0, "Oboe 1234567890"},
        {"Oboe ", 0, "Oboe "}};
    for (const auto& c : numbers) {
        // Two copies of the text: asking with false must leave it alone, asking with true cuts the
        // number together with the blank before it, so "Flute 12" becomes "Flute".
        DynString kept(c.text), cut(c.text);
        EXPECT_EQ(kept.TrailingNumber(false), c.number) << c.text;
        EXPECT_EQ(kept.Text(), c.text);
        EXPECT_EQ(cut.TrailingNumber(true), c.number) << c.text;
        EXPECT_EQ(cut.Text(), c.cut);
    }
    // An empty tail ends any text, a tail longer than the text ends none, and capitals count, so
    // "Set - Copy" does not end with " - copy".
    const struct {
        const char *text, *tail;
        bool ends;
    } ends[] = {{"Set - copy", " - copy", true},
                {"Set", "", true},
                {"copy", " - copy", false},
                {"Set - Copy", " - copy", false}};
    for (const auto& c : ends)
        EXPECT_EQ(DynString(c.text).EndsWith(DynString(c.tail)), c.ends) << c.text << " / " << c.tail;
    // Only the codes 1 to 255 are decoded; <0> and <256> stay as written, and leading zeros do no
    // harm. In "<6<65>" the second bracket breaks off the first number and does not open a new
    // escape, so the text stays whole, while in "<6x<65>" the x breaks it off and the escape after
    // it is decoded.
    const struct {
        const char *text, *decoded;
    } escapes[] = {{"<65>", "A"},
                   {"bouch<233>", "bouch\xE9"},
                   {"<0>", "<0>"},
                   {"<256>", "<256>"},
                   {"<>", "<>"},
                   {"<6x<65>", "<6xA"},
                   {"<6<65>", "<6<65>"},
                   {"a<66>c<67>", "aBcC"},
                   {"<00065>", "A"},
                   {"tail<12", "tail<12"},
                   {"<", "<"}};
    for (const auto& c : escapes) {
        DynString text(c.text);
        text.DecodeByteEscapes();
        EXPECT_EQ(text.Text(), c.decoded) << c.text;
    }
    // The document's name as the preferences show it (width 25), and the widths' edges.
    const struct {
        // The result is one byte shorter than the width given: a width of 10 yields 9 bytes,
        // filled with blanks. At least one blank is kept behind a text that fits, so "abcdefgh"
        // fits while the nine letters of "abcdefghi" are already cut to six and three dots.
        const char* text;
        int32_t width;
        const char* fitted;
    } fits[] = {{"a.mus", 25, "a.mus                   "},
                {"a very long document name.mus", 25, "a very long document ..."},
                {"abcdefghi", 10, "abcdef..."},
                {"abc", 10, "abc      "},
                {"abcdefgh", 10, "abcdefgh "},
                {"", 4, "   "}};
    for (const auto& c : fits)
        EXPECT_EQ(DynString(c.text).FitWidth(c.width).Text(), c.fitted) << c.text;
    // n is the number of folders to keep in front of the file name, and the result is the number
    // of separators met on the way back. Slash, backslash and colon all separate. Asking for more
    // folders than there are leaves the path as it is: "usr/lib" with 3 passes one separator.
    const struct {
        const char* path;
        int32_t n, passed;
        const char* kept;
    } folders[] = {{"/usr/lib/scorvo", 0, 1, "scorvo"},
                   {"/usr/lib/scorvo", 1, 2, "lib/scorvo"},
                   {"a\\b:c", 0, 1, "c"},
                   {"a\\b:c", 1, 2, "b:c"},
                   {"scorvo", 0, 0, "scorvo"},
                   {"usr/lib", 3, 1, "usr/lib"}};
    for (const auto& c : folders) {
        DynString path(c.path);
        EXPECT_EQ(path.StripFolders(c.n), c.passed) << c.path << " " << c.n;
        EXPECT_EQ(path.Text(), c.kept);
    }
    // A table's items are decoded one by one: an escaped bar stays inside its item.
    EXPECT_EQ(SplitTable("a|b<124>c||<68>"), (std::vector<std::string>{"a", "b|c", "", "D"}));
}

// The kind of a button comes from the type bits of its style alone. The row with WS_TABSTOP checks
// that the general window bits are masked off first.
TEST(DialogLayer, ButtonKindsByStyle) {
    const struct {
        uint32_t style;
        uint32_t kind;
    } cases[] = {{BS_PUSHBUTTON, ControlKindCode::push},      {BS_DEFPUSHBUTTON, ControlKindCode::push},
                 {BS_AUTOCHECKBOX, ControlKindCode::cbox},    {BS_AUTO3STATE, ControlKindCode::cbox},
                 {BS_AUTORADIOBUTTON, ControlKindCode::rdio}, {BS_RADIOBUTTON, ControlKindCode::rdio},
                 {BS_GROUPBOX, ControlKindCode::grpb},        {BS_AUTOCHECKBOX | WS_TABSTOP, ControlKindCode::cbox}};
    for (const auto& c : cases)
        EXPECT_EQ(ButtonKindOfStyle(c.style), c.kind) << c.style;
    // The three helpers accept a null window: no kind, the value 0, and false for a value that
    // could not be set.
    EXPECT_EQ(ControlKind(nullptr), 0u);
    EXPECT_EQ(GetControlValue(nullptr), 0);
    EXPECT_FALSE(SetControlValue(nullptr, 3));
}

// Each rule turns a typed number into the stored whole number and brings it into range. Speeds are
// stored in hundredths between 400 and 3000, so 2.5 becomes 250 and is raised to 400, while 45
// becomes 4500 and is lowered to 3000.
TEST(PreferencesDialog, TypedValuesAreLimitedAsStored) {
    const struct {
        PageRule rule;
        // Typed values can be fractions or negative. For speeds and fermatas the sign is dropped,
        // so -12 is stored as 1200 and -20 as 2000, limited to 1000; for the anticipation a
        // negative value becomes 0.
        double typed;
        int32_t stored;
    } cases[] = {
        {PageRule::kSpeed, 2.5, 400},     {PageRule::kSpeed, -12, 1200},        {PageRule::kSpeed, 45, 3000},
        {PageRule::kSpeed, 13, 1300},     {PageRule::kAnticipation, 1000, 750}, {PageRule::kAnticipation, 12.6, 13},
        {PageRule::kAnticipation, -3, 0}, {PageRule::kBaseValue, 200, 127},     {PageRule::kBaseValue, 79.5, 80},
        {PageRule::kFermata, 1.6, 160},   {PageRule::kFermata, -20, 1000},      {PageRule::kChoiceFromZero, 13, 12},
        {PageRule::kChoice, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredPageValue(c.rule, c.typed), c.stored) << c.typed;
    // The way back for display: 1300 hundredths appear as 13, and a choice counted from zero is
    // shown one higher than it is stored.
    EXPECT_EQ(ShownPageValue(PageRule::kSpeed, 1300), 13);
    EXPECT_EQ(ShownPageValue(PageRule::kChoiceFromZero, 12), 13);
}

// Fills the pages from a block and reads them into another, with a map in place of the windows.
// Fields shown in another unit or from another starting number must come back exactly.
TEST(PreferencesDialog, PagesRoundTripTheBlock) {
    PreferenceBlock block;
    block.tempoMode = DataMode::kNoEffect;
    block.pitchBendRange = 2;
    block.baseInstrumentVolume = 60;
    block.trillMinSpeed = 850;
    block.playbackOptions = 0x7BFC;
    std::map<int32_t, double> shown;
    // The pages hand out each control's id and value through this callback, so the map afterwards
    // holds the complete state of the pages.
    FillPageControls(block, [&shown](int32_t id, double value) { shown[id] = value; });
    EXPECT_EQ(shown[1117], DataMode::kNoEffect);
    EXPECT_EQ(shown[1171], 3) << "the range list starts at None";
    // 850 hundredths are shown as 8.5. The value has to travel as a double; a whole number would
    // lose the half on the way back.
    EXPECT_EQ(shown[1213], 8.5);
    PreferenceBlock read;
    // The options start at 0 so that the bits found after reading can only have come from the
    // controls and not from the defaults of a new block.
    read.playbackOptions = 0;
    ReadPageControls([&shown](int32_t id) { return shown.count(id) ? shown.at(id) : 0; }, read);
    // Compares the blocks byte by byte. Fields without a control have the same default in both
    // blocks, so a difference means that a page changed or lost something.
    EXPECT_EQ(std::memcmp(&read, &block, sizeof block), 0);

    // One check box is cleared and the block read again over the earlier result. Its bit has to go
    // while the other bits stay, so reading must be able to clear options as well as set them.
    shown[1167] = 0; // ritardando before a fermata cleared
    ReadPageControls([&shown](int32_t id) { return shown.count(id) ? shown.at(id) : 0; }, read);
    EXPECT_EQ(read.playbackOptions, 0x7BFC & ~PlaybackOption::kRitardandoBeforeFermata);
}

// Finds names for new sets and follows the current index through copies and a deletion. A suffix
// is added once only: "Set - copy" is not lengthened again but numbered, and a number already at
// the end is counted on, so "Set - copy 2" leads to "Set - copy 3".
TEST(PreferenceSets, UniqueNamesDuplicatesAndDeletion) {
    // The entry at the index to skip is the name's own (-1: none).
    const struct {
        const char* name;
        std::vector<const char*> others;
        // Null means that no suffix is wanted, and a number alone makes the name unique. In that
        // case "Jazz 2" stays as it is when only "Jazz" and "Jazz 1" are taken.
        const char* suffix;
        // A name being edited is itself in the list and must not clash with itself. Skipping entry
        // 1 leaves "Jazz" alone beside "Pop", but an equal name at entry 0 still forces "Jazz 1".
        int32_t skip;
        const char* unique;
    } cases[] = {
        {"Default Prefs", {"Default Prefs"}, nullptr, -1, "Default Prefs 1"},
        {"Flute", {"Flute", "Flute 1"}, nullptr, -1, "Flute 2"},
        {"Set", {"Set"}, " - copy", -1, "Set - copy"},
        {"Set", {"Set", "Set - copy"}, " - copy", -1, "Set - copy 1"},
        {"Set - copy", {"Set - copy", "Set - copy 1"}, " - copy", -1, "Set - copy 2"},
        {"Standard", {"Standard", "Standard - copy", "Standard - copy 1"}, " - copy", -1, "Standard - copy 2"},
        {"Set - copy 2", {"Set - copy 2"}, " - copy", -1, "Set - copy 3"},
        {"Jazz 2", {"Jazz", "Jazz 1"}, nullptr, -1, "Jazz 2"},
        {"Jazz", {"Pop", "Jazz"}, nullptr, 1, "Jazz"},
        {"Jazz", {"Jazz", "Jazz"}, nullptr, 1, "Jazz 1"},
    };
    for (const auto& c : cases) {
        DynStringArray others;
        for (const char* other : c.others)
            others.items.emplace_back(other);
        DynString name(c.name);
        const DynString suffix(c.suffix ? c.suffix : "");
        others.MakeUniqueName(name, c.suffix ? &suffix : nullptr, c.skip);
        EXPECT_EQ(name.Text(), c.unique) << c.name;
    }

    PreferenceSetList list = TwoSets();
    list.currentIndex = 0;
    // A copy goes in directly after its source and the new index is returned. The second copy
    // therefore also lands at 1 and pushes the first one to 2, which is why " - copy 1" stands
    // before " - copy" in the checks below.
    EXPECT_EQ(DuplicateSet(list, 0, " - copy"), 1);
    EXPECT_EQ(DuplicateSet(list, 0, " - copy"), 1);
    ASSERT_EQ(list.sets.size(), 4u);
    EXPECT_EQ(list.sets[1].name, "Default Prefs - copy 1");
    EXPECT_EQ(list.sets[2].name, "Default Prefs - copy");
    EXPECT_EQ(list.sets[3].name, "Jazz set");
    // The current set is the last one. After its removal the index has to step back to 2, or it
    // would point behind the end of the list.
    list.currentIndex = 3;
    EXPECT_TRUE(DeleteCurrentSet(list));
    EXPECT_EQ(list.currentIndex, 2);
    PreferenceSetList one = DefaultSetList(0x11000000);
    EXPECT_FALSE(DeleteCurrentSet(one)) << "the last set stays";
}

// The stored list turned into the byte-reversed form a big-endian machine wrote.
std::vector<uint8_t> Reversed(std::vector<uint8_t> bytes) {
    auto swap16 = [&](size_t at) { std::swap(bytes[at], bytes[at + 1]); };
    auto swap32 = [&](size_t at) {
        std::swap(bytes[at], bytes[at + 3]);
        std::swap(bytes[at + 1], bytes[at + 2]);
    };
    // The header: two 32-bit numbers followed by three 16-bit ones. These swaps have to match the
    // field widths exactly, as a wrong width would mix neighbouring fields.
    swap32(0), swap32(4), swap16(8), swap16(10), swap16(12);
    size_t at = kListHeaderBytes;
    while (at < bytes.size()) {
        int16_t count;
        // The number of techniques is read before the swaps below turn it round, as it lies in the
        // range of words they change. It is copied with memcpy because the position need not be
        // aligned for a 16-bit read.
        std::memcpy(&count, bytes.data() + at + 72, 2);
        swap32(at), swap32(at + 6), swap16(at + 4);
        // The 16-bit words of the fixed part run up to the technique count at byte 72. What lies
        // behind it up to the end of the fixed part is not touched.
        for (size_t w = 10; w <= 72; w += 2)
            swap16(at + w);
        // In a technique the first 30 bytes are fifteen 16-bit words; the rest is text, which is
        // the same in both byte orders.
        for (int16_t t = 0; t < count; ++t)
            for (size_t w = 0; w < 30; w += 2)
                swap16(at + kSetFixedBytes + static_cast<size_t>(t) * kTechniqueBytes + w);
        // Sets have no fixed size: the next one begins after as many techniques as this one holds.
        // The count kept from before the swap is what makes this step right.
        at += kSetFixedBytes + static_cast<size_t>(count) * kTechniqueBytes;
    }
    return bytes;
}

// The reader gets no hint about the byte order and has to recognise it from the bytes. Both forms
// must give the same list, and writing it back must give the native bytes again, so a foreign list
// is converted by being saved once.
TEST(PreferenceSets, ListsReadInEveryByteOrderAndRefuseShortBytes) {
    const PreferenceSetList list = TwoSets();
    const std::vector<uint8_t> native = SerializeSetList(list);
    const size_t techniques = list.sets[0].techniques.size() + list.sets[1].techniques.size();
    // The expected size is worked out from the parts, so an extra or lost byte in the layout is
    // caught before the contents are looked at.
    ASSERT_EQ(native.size(), size_t(kListHeaderBytes + 2 * kSetFixedBytes) + techniques * kTechniqueBytes);
    for (const std::vector<uint8_t>& bytes : {native, Reversed(native)}) {
        PreferenceSetList read;
        ASSERT_TRUE(ParseSetList(read, bytes.data(), bytes.size()));
        ASSERT_EQ(read.sets.size(), 2u);
        EXPECT_EQ(read.currentIndex, 1);
        EXPECT_EQ(read.sets[1].name, "Jazz set");
        EXPECT_EQ(read.sets[1].block.baseValue, 64);
        EXPECT_EQ(read.sets[1].techniques[1][0], 100);
        EXPECT_EQ(read.sets[1].techniques[1][30], 'F');
        EXPECT_EQ(SerializeSetList(read), native) << "written back in native order";
    }
    PreferenceSetList untouched = list;
    // Three ways of being too short: nothing at all, a cut inside the header, and one byte off the
    // end of the last technique. The last one fails only if the lengths are checked right through
    // to the end.
    for (size_t cut : {size_t(0), size_t(13), native.size() - 1}) {
        EXPECT_FALSE(ParseSetList(untouched, native.data(), cut)) << cut;
        EXPECT_EQ(untouched.sets.size(), 2u) << "a refused file leaves the list as it was";
    }
    std::vector<uint8_t> wrong = native;
    // One changed bit in the first number makes it valid in neither byte order, so the whole list
    // is refused.
    wrong[0] ^= 1;
    EXPECT_FALSE(ParseSetList(untouched, wrong.data(), wrong.size()));
}

// Versions below the current one are raised to 8 and their volume is limited to 75. Version 7 is a
// case of its own: its volume is limited too, 120 to 75, but the number stays 7 and the result is
// false. A lower volume such as 60 is kept.
TEST(PreferenceSets, UpgradeRaisesOlderFormats) {
    const struct {
        int16_t version, volume;
        bool raised;
        int16_t versionAfter, volumeAfter;
    } cases[] = {{4, 90, true, 8, 75}, {8, 90, false, 8, 90}, {7, 120, false, 7, 75}, {5, 60, true, 8, 60}};
    for (const auto& c : cases) {
        PreferenceSet set;
        set.block.formatVersion = c.version;
        set.block.baseInstrumentVolume = c.volume;
        EXPECT_EQ(UpgradePreferenceSet(set), c.raised) << c.version;
        EXPECT_EQ(set.block.formatVersion, c.versionAfter);
        EXPECT_EQ(set.block.baseInstrumentVolume, c.volumeAfter);
    }
}

// A model of one slot and `measures` measures of 4/4 with four quarters each.
void FillQuarters(PerformanceScore& score, int16_t measures) {
    score.ResetScore(1);
    // The region and the range have to cover the measures before cells and notes are stored. The
    // members after the first are first and last slot, then first and last measure.
    score.region = RunRegion{0, 1, 1, 1, measures};
    score.SetRange(measures, 1, 1);
    for (int16_t m = 1; m <= measures; ++m) {
        MeasureCell cell;
        cell.slot = 1;
        cell.measure = m;
        cell.measureDuration = 4 * kQuarter;
        // The cell is written before its notes exist. The number that the next note will get is
        // the present count, and four notes follow, hence the + 3.
        cell.layers[0].firstNote = score.NoteCount();
        cell.layers[0].lastNote = score.NoteCount() + 3;
        score.StoreCell(cell);
        for (int beat = 0; beat < 4; ++beat) {
            PerfNote note;
            note.slot = 1;
            note.measure = m;
            note.position = beat * kQuarter;
            note.duration = kQuarter;
            note.entryFlags = EntryBit::kValid | EntryBit::kNote;
            // The entry flags say that there is a valid note, this flag that it is heard. Rests
            // elsewhere in these tests lack both the note bit and this one.
            note.noteFlags = NoteFlag::kSounds;
            score.AppendNote(note);
        }
    }
}

// Follows one tempo word through the passes: as an item, as ramp events in the tempo list, and as
// tempos looked up by place.
TEST(TempoMap, RitardandoWithoutTargetRampsToTheEnd) {
    PerformanceScore score;
    FillQuarters(score, 4);
    score.prefSet.block.playbackOptions |= PlaybackOption::kExactTiming;
    // Without a dictionary the word is not recognised and gets the code 0. The test confirms that
    // and then sets the code by hand, so the ramp is tested apart from the keyword matching.
    ScoreItem rit = ClassifyExpressionWord("rit.");
    ASSERT_EQ(rit.code, 0) << "no dictionary outside the plug-in";
    rit.code = ItemCode::kRitardando;
    rit.slot = 1;
    rit.measure = 3;
    InsertScoreItem(score, rit);
    // The words have to be turned into tempo events before the index is built over them; the
    // lookups by measure below depend on that index.
    ApplyTempoWords(score);
    BuildTempoIndex(score);
    // (120 - 90) x 7 / 17 + 130 = 142: the tempo falls to 120 x 100 / 142 = 84 over measures 3-4 (8128 MDUR, so
    // 9 steps of 903 after the first), then the score's tempo comes back at the end of measure 4.
    ASSERT_EQ(score.tempoEvents.size(), 11u);
    EXPECT_EQ(TempoAt(score, 3, 0, false), 120);
    EXPECT_EQ(score.tempoEvents[1].position, 903);
    EXPECT_EQ(score.tempoEvents[9].value, 84);
    EXPECT_EQ(score.tempoEvents[9].measure, 4);
    EXPECT_EQ(score.tempoEvents[10].value, 120);
    EXPECT_EQ(score.tempoEvents[10].flags & TempoFlag::kRestore, TempoFlag::kRestore);
    // The steps of the ramp must fall strictly, so no event repeats the tempo before it. Event 10
    // is left out because it restores the score's tempo and goes up.
    for (size_t i = 1; i < 10; ++i)
        EXPECT_LT(score.tempoEvents[i].value, score.tempoEvents[i - 1].value) << i;
    EXPECT_EQ(TempoAt(score, 1, 0, false), 120) << "before the ramp the first tempo holds";
}

// A hairpin of slot 1 from (measure, position) to (end measure, end position).
void AddHairpin(PerformanceScore& score, uint32_t kind, int16_t measure, int32_t position, int16_t endMeasure,
                int32_t endPosition) {
    Marking hairpin;
    hairpin.slot = 1;
    hairpin.measure = measure;
    hairpin.position = position;
    hairpin.endMeasure = endMeasure;
    hairpin.endPosition = endPosition;
    hairpin.flags = MarkingFlag::kSpan | kind;
    InsertMarkingRecord(score, hairpin);
}

// The levels are 49 and 88, so the hairpin has 39 to spread over four quarters. At the quarters
// that makes 0, 9.75, 19.5 and 29.25, cut to 0, 9, 19 and 29. These are shifts against the mark in
// force; from measure 3 the new mark carries the level itself and the shift is 0 again.
TEST(Markings, HairpinRisesToItsGoal) {
    PerformanceScore score;
    FillQuarters(score, 4);
    AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
    AddMarking(score, 3, 1, 0, 88, MarkingFlag::kDynamic);
    AddHairpin(score, MarkingFlag::kCrescendo, 2, 0, 2, 4 * kQuarter);
    EXPECT_EQ(MarkingLevelAt(score, 1, 1, 0), 49);
    // The lookup gives the level of the last mark and takes no notice of a hairpin running there,
    // so in the middle of the crescendo it is still 49.
    EXPECT_EQ(MarkingLevelAt(score, 2, 1, 3 * kQuarter), 49);
    EXPECT_EQ(MarkingLevelAt(score, 3, 1, 0), 88);
    EXPECT_EQ(MarkingLevelAt(score, 1, 2, 0), -1) << "another slot has no mark";
    ApplyStaffDynamics(score, 1);
    const int16_t expected[] = {0, 0, 0, 0, 0, 9, 19, 29, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 1; i < score.NoteCount(); ++i)
        EXPECT_EQ(score.GetNote(i).velocityShift, expected[i - 1]) << i;
}

// A hairpin drawn close to a note is taken to begin with it, but it starts 192 after the attack,
// so the attack keeps the old level. Drawn 100 before the second beat at 1024, it starts at 1216;
// drawn 300 after it, it stays where it is.
TEST(Markings, AHairpinDrawnAtANoteStartsAfterItsAttack) {
    // Quarters in measure 1, nothing in measure 2 (the driver's placeholder layers).
    PerformanceScore score;
    FillQuarters(score, 2);
    // Measure 2 still has notes in the model; the placeholder flag on its layers is what tells the
    // search to treat the measure as empty, so the drawn position 100 comes back as it is.
    for (LayerRange& range : score.CellAt(1, 2).layers)
        range.layerFlags = kPlaceholderLayer;
    const struct {
        int16_t measure;
        int32_t drawn, start;
    } cases[] = {
        {1, kQuarter - 100, kQuarter + 192}, // 100 before the second beat
        {1, 0, 192},
        {1, kQuarter + 300, kQuarter + 300}, // between two notes, near neither
        {2, 100, 100},                       // on an empty measure
    };
    for (const auto& c : cases)
        EXPECT_EQ(HairpinStart(score, 1, 0, c.measure, c.drawn), c.start) << c.measure << " " << c.drawn;
    EXPECT_EQ(HairpinPartner(score, 1, -100), 0) << "a staff outside a keyboard";
}

// The span has no end of its own, so it takes the next dynamic mark as its end and goal. The rise
// of 39 is spread over eight quarters, 4.875 for each: 4.875 is cut to 4, 9.75 to 9, and so on up
// to 34.
TEST(Markings, AnOpenHairpinRunsToTheNextDynamic) {
    // A "cresc." text at measure 2 between "p" at measure 1 and "f" at measure 4: measures 2 and 3 rise to "f".
    PerformanceScore score;
    FillQuarters(score, 4);
    AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
    AddMarking(score, 4, 1, 0, 88, MarkingFlag::kDynamic);
    // Both ends are passed as 0 and the open flag says that they have to be looked for.
    AddMarkingOnce(score, 1, 2, 0, 0, 0, MarkingFlag::kCrescendo | MarkingFlag::kOpen);
    ApplyStaffDynamics(score, 1);
    const int16_t expected[] = {0, 0, 0, 0, 0, 4, 9, 14, 19, 24, 29, 34, 0, 0, 0, 0};
    for (int32_t i = 1; i < score.NoteCount(); ++i)
        EXPECT_EQ(score.GetNote(i).velocityShift, expected[i - 1]) << i;
}

// Here the span ends two quarters before its goal mark. The rise of 39 takes two quarters, so the
// second note has 19 and the third 39, and the fourth one, behind the span, must stay at 39 and
// not drop back to the old mark.
TEST(Markings, AHairpinEndingBeforeItsDynamicArrivesThereAndHolds) {
    // "p" at measure 1, a crescendo over the first half of measure 2, "f" at measure 3: the notes rise to "f" by
    // the hairpin's end and hold it until the mark takes over.
    PerformanceScore score;
    FillQuarters(score, 4);
    AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
    AddMarking(score, 3, 1, 0, 88, MarkingFlag::kDynamic);
    AddHairpin(score, MarkingFlag::kCrescendo, 2, 0, 2, 2 * kQuarter);
    ApplyStaffDynamics(score, 1);
    const int16_t expected[] = {0, 0, 0, 0, 0, 19, 39, 39, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 1; i < score.NoteCount(); ++i) {
        EXPECT_EQ(score.GetNote(i).velocityShift, expected[i - 1]) << i;
        // The flag marks the notes that lie under the span, the one exactly at its end included:
        // notes 5, 6 and 7. Note 8 keeps the level reached but is not marked.
        EXPECT_EQ((score.GetNote(i).noteFlags & NoteFlag::kUnderSpan) != 0, i >= 5 && i <= 7) << i;
    }
}

// Calls the velocity step directly with each field of the span set by hand. A note's shift is the
// level reached at its place, plus the bonus, minus the level of the mark in force. With 60 to 40
// over two quarters and a bonus of 15, the second note gets 50 + 15 - 60 = 5.
TEST(SpanLevels, ASpansVelocityRunsFromItsStartLevelToItsEndAndHoldsToItsEffectEnd) {
    // Quarters in four measures (notes 5-8 in measure 2); each span starts at measure 2.
    const struct {
        int32_t end;
        // The level is what the shift is measured against. With 55 at both ends and a level of 49
        // the notes get 6 throughout; with no level the start level takes its place, so a ramp
        // from 49 begins at 0.
        int16_t startLevel, endLevel, level, bonus, effectMeasure;
        // The effect end decides how long the final level is held. A note exactly there is no
        // longer changed: with the effect ending at the third quarter, that note stays at 0
        // although the span ends at the same place.
        int32_t effectPosition;
        std::array<int16_t, 8> shifts; // notes 5-12
        const char* what;
    } cases[] = {
        {3 * kQuarter, 49, 88, 49, 0, 3, 0, {0, 13, 26, 39, 0, 0, 0, 0}, "a crescendo up to its effect end"},
        {3 * kQuarter, 49, 88, 49, 0, 4, 0, {0, 13, 26, 39, 39, 39, 39, 39}, "held after its end"},
        {2 * kQuarter, 60, 40, 60, 15, 2, 2 * kQuarter, {15, 5, 0, 0, 0, 0, 0, 0}, "a bonus, effect at its end"},
        {3 * kQuarter, 55, 55, 49, 0, 2, 4 * kQuarter, {6, 6, 6, 6, 0, 0, 0, 0}, "from its own start level"},
        {3 * kQuarter, 49, 88, 0, 0, 0, 0, {0, 13, 26, 39, 0, 0, 0, 0}, "no level, no effect end"},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillQuarters(score, 4);
        Marking x;
        x.slot = 1;
        x.measure = x.endMeasure = 2;
        x.endPosition = c.end;
        // The span starts at position 0 and ends in the same measure, so its length equals its end
        // position.
        x.span = c.end;
        // The direction flag has to agree with the two levels. Equal levels, as in the fourth
        // case, are entered as a crescendo.
        x.flags = MarkingFlag::kSpan | (c.endLevel < c.startLevel ? MarkingFlag::kDiminuendo : MarkingFlag::kCrescendo);
        x.startLevel = c.startLevel;
        x.endLevel = c.endLevel;
        x.level = c.level;
        x.velocityBonus = c.bonus;
        x.effectEndMeasure = c.effectMeasure;
        x.effectEndPosition = c.effectPosition;
        ApplySpanVelocity(score, x);
        // Notes 5 to 12 are compared with the table and the notes outside with 0, so a span that
        // reached too far would be noticed on either side.
        for (int32_t i = 1; i < score.NoteCount(); ++i)
            EXPECT_EQ(score.GetNote(i).velocityShift, i >= 5 && i <= 12 ? c.shifts[static_cast<size_t>(i - 5)] : 0)
                << c.what << ": note " << i;
    }
}

// A meter becomes a list of pairs, a count and a length. 6/8 comes in as six times 512 and gives
// two groups of 1536; 5/4 gives a group of 3072 and one of 2048; 7/8 gives 1024, 1024 and 1536,
// which add up to 7 x 512 = 3584.
TEST(NoteLoaders, BeatGroupsOfPlainMeters) {
    const struct {
        int16_t beats, duration;
        std::vector<int16_t> groups;
    } cases[] = {{4, 1024, {4, 1024}},
                 {6, 512, {2, 1536}},
                 {12, 512, {4, 1536}},
                 {3, 512, {1, 1536}},
                 {6, 1024, {2, 3072}},
                 {2, 2048, {2, 2048}},
                 {5, 1024, {1, 3072, 1, 2048}},
                 {10, 512, {1, 3072, 1, 2048}},
                 {7, 512, {1, 1024, 1, 1024, 1, 1536}},
                 {11, 512, {1, 2560, 1, 2560, 1, 512}},
                 {9, 512, {3, 1536}},
                 {9, 1024, {3, 3072}},
                 {12, 1024, {4, 3072}},
                 {8, 1024, {4, 2048}},
                 {6, 2048, {3, 4096}}};
    for (const auto& c : cases) {
        // Left without initial values on purpose of the check below: the closing 0 must come from
        // the function itself. Twelve numbers are the room that the callee can count on.
        int16_t groups[12];
        PlainBeatGroups(c.beats, c.duration, groups);
        std::vector<int16_t> got(groups, groups + c.groups.size());
        EXPECT_EQ(got, c.groups) << c.beats << "/" << c.duration;
        // A list that filled all twelve places would have no closing 0 to read, and looking for
        // one would go beyond the array.
        if (c.groups.size() < 12) {
            EXPECT_EQ(groups[c.groups.size()], 0) << c.beats << "/" << c.duration << ": the list ends";
        }
    }
}

// Checks the values written out at the end: the host's form of a tempo and the MIDI messages made
// from continuous events. The status bytes have the channel in their low four bits, which is 0
// here.
TEST(SavePerformance, RecordValues) {
    EXPECT_EQ(HostTempoValue(120, 512), 67108);
    PerformanceScore score;
    FillQuarters(score, 1);
    const struct {
        int16_t kind;
        int32_t value;
        int16_t status, data1, data2;
    } cases[] = {{4, 9000, 0xE0, 127, 127}, {4, -9000, 0xE0, 0, 0}, {3, 100, 0xB0, 11, 100},
                 {7, 127, 0xB0, 64, 127},   {5, 40, 0xD0, 40, 0},   {15, 30, 0xB0, 1, 30}};
    // A pitch bend goes out as two 7-bit halves and is limited first: 9000 becomes the highest
    // value, 127 and 127, and -9000 the lowest, 0 and 0. Channel pressure has one data byte, so
    // the second is 0. The other rows are controller messages, with the controller's number first
    // and its value after it.
    for (const auto& c : cases) {
        PerfEvent event;
        event.kind = c.kind;
        event.value = c.value;
        event.slot = 1;
        MidiMessage message;
        ASSERT_TRUE(ContinuousMessage(score, event, message)) << c.kind;
        EXPECT_EQ(message.status, c.status) << c.kind;
        EXPECT_EQ(message.data1, c.data1) << c.kind;
        EXPECT_EQ(message.data2, c.data2) << c.kind;
    }
    PerfEvent dropped;
    // A kind that has no MIDI message returns false, so the caller must not write anything for it.
    dropped.kind = 16;
    MidiMessage message;
    EXPECT_FALSE(ContinuousMessage(score, dropped, message));
    // The same kind that gave a message above is now held back by the set's mode, so the refusal
    // comes from the setting and not from the event.
    score.prefSet.block.continuousDataMode = DataMode::kNoEffect;
    dropped.kind = 3;
    EXPECT_FALSE(ContinuousMessage(score, dropped, message)) << "volume with no effect on continuous data";
}

// Eight calls leave six events. One is merged with an event of the same kind at the same place,
// and one is refused because of its starting point. The order of the list is by measure and
// position, with events at one place staying in the order they came.
TEST(ContinuousEvents, InsertOrdersMergesAndClamps) {
    PerformanceScore score;
    FillQuarters(score, 2);
    // Builds one event; the flags default to none, so the single call that passes some stands out.
    const auto event = [](int16_t slot, int16_t measure, int32_t position, int16_t kind, int32_t value,
                          uint32_t flags = 0) {
        PerfEvent e;
        e.slot = slot;
        e.measure = measure;
        e.position = position;
        e.kind = kind;
        e.value = value;
        e.flags = flags;
        return e;
    };
    InsertContinuousEvent(score, event(1, 2, 512, ContinuousKind::kVolume, 90), 0);
    // The same place and kind as the call before: the new value replaces the old one and is
    // limited from 200 to 127. The modulation after it shares the place but not the kind, so it
    // gets an event of its own.
    InsertContinuousEvent(score, event(1, 2, 512, ContinuousKind::kVolume, 200), 0);
    InsertContinuousEvent(score, event(1, 2, 512, ContinuousKind::kModulation, 5), 0);
    // Position 3 in the region's first measure is moved to 10, which leaves room at the very
    // start. The next call carries a flag and keeps its 3, so it comes before this one in the list
    // although it was added later.
    InsertContinuousEvent(score, event(1, 1, 3, ContinuousKind::kVolume, 40), 0);
    InsertContinuousEvent(score, event(1, 1, 3, ContinuousKind::kModulation, 7, 0x04), 0);
    // Technique events are not merged. Both stay, in the order in which they were added.
    InsertContinuousEvent(score, event(1, 2, 0, ContinuousKind::kTechnique, 1), 0);
    InsertContinuousEvent(score, event(1, 2, 0, ContinuousKind::kTechnique, 2), 0);
    EXPECT_EQ(InsertContinuousEvent(score, event(1, 2, 0, ContinuousKind::kVolume, 1), 99), 0) << "start past the end";
    const struct {
        int16_t measure;
        int32_t position;
        int16_t kind;
        int32_t value;
    } expected[] = {{1, 3, ContinuousKind::kModulation, 7}, {1, 10, ContinuousKind::kVolume, 40},
                    {2, 0, ContinuousKind::kTechnique, 1},  {2, 0, ContinuousKind::kTechnique, 2},
                    {2, 512, ContinuousKind::kVolume, 127}, {2, 512, ContinuousKind::kModulation, 5}};
    ASSERT_EQ(ContinuousEventCount(score), 6);
    for (int32_t k = 0; k < 6; ++k) {
        const PerfEvent& e = *ContinuousEventInOrder(score, k);
        EXPECT_EQ(e.measure, expected[k].measure) << k;
        EXPECT_EQ(e.position, expected[k].position) << k;
        EXPECT_EQ(e.kind, expected[k].kind) << k;
        EXPECT_EQ(e.value, expected[k].value) << k;
    }
    // Asking for a place behind the last event gives null, so a loop must stop at the count or
    // test the pointer.
    EXPECT_EQ(ContinuousEventInOrder(score, 6), nullptr);
    EXPECT_EQ(LastContinuousValue(score, 1, 2, 600, ContinuousKind::kVolume), 127);
    EXPECT_EQ(LastContinuousValue(score, 1, 1, 600, ContinuousKind::kModulation), -1) << "the first is not examined";
    EXPECT_EQ(LastContinuousValue(score, 2, 2, 600, ContinuousKind::kVolume), -1);
}

// Turns the host's records back into beats per minute. An absolute value is converted directly:
// 67108 gives 120, the same pair as in the saving test. A relative one scales the tempo in force:
// 500 of 1000 at 192 gives 96, and 1500 of 1000 gives 288.
TEST(TempoMap, HostTempoRecordsBecomeEngineTempos) {
    PerformanceScore score;
    FillQuarters(score, 2);
    // The tempo that the relative records are measured against. It has to be in the list before
    // the conversions are made.
    AddTempoChange(score, 1, 0, 192, TempoFlag::kOutranks, 0);
    const struct {
        TempoRecord record;
        int16_t measure;
        int32_t tempo;
    } cases[] = {
        {{0, 67108, 1000, 0}, 1, 120},
        {{0, 107374, 1000, 0}, 2, 192},
        {{0, 500, 1000, TempoForm::kRelative}, 2, 96},
        {{0, 1500, 1000, TempoForm::kRelative | TempoForm::kByRun}, 2, 288},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostTempoToEngine(score, c.record, c.measure), c.tempo) << c.record.value;
}

// Tells a staff's instrument from its name first and from clef, transposition and flags where the
// name is silent or could mean two things. "Alto" is one instrument with clef 1 and another with a
// transposition of -9, the same family as "Alto Saxophone".
TEST(Instruments, StavesToldByNameClefAndTransposition) {
    // The dictionary rows the cases use, in their order.
    DynStringArray names;
    // Each line starts with the kind of the entry, then the code, then the words that lead to it.
    // The order of the lines matters: "violoncello" contains words of both the Vclo and the Vlin
    // line, and the line that comes first is taken.
    for (const char* row : {"sNam:Solo:solo:soli", "iNam:Flte:flute:flaut", "iNam:Clar:clarinet:klarinet",
                            "iNam:Saxo:sax:saxo", "iNam:Horn:horn:horns:cor", "iNam:Vclo:cello:violoncell:celli",
                            "iNam:Vlin:violin:violon:geige", "iNam:Perc:percussion:perc:drum",
                            "iNam:Pian:piano:pianoforte:klavier", "iNam:Alto:alto:alto", "iNam:Bass:bass:bas"})
        names.items.emplace_back(row);
    EXPECT_EQ(names.LookupCode(DynString("trumpet"), KeyCode("iNam")), 0u);
    // The word is in the table, but on a line of another kind, so a lookup for instruments must
    // not return its code.
    EXPECT_EQ(names.LookupCode(DynString("solo"), KeyCode("iNam")), 0u) << "another kind's line is never used";
    EXPECT_EQ(names.LookupCode(DynString("violoncello"), KeyCode("iNam")), KeyCode("Vclo")) << "the first line wins";
    const struct {
        const char* name;
        int16_t clef, transposition;
        uint16_t flag;
        // The number of slots in the score: the same name "Piano" gives one family in a score of
        // two slots and another in a score of nine.
        int16_t slots;
        uint32_t family, flags;
    } cases[] = {
        {"Flute", 0, 0, 0, 1, 0x703, 0},
        {"Clarinet in B^flat()", 0, -2, 0, 1, 0x706, 0},
        {"Alto Saxophone", 0, -9, 0, 1, 0x70A, 0},
        {"Horn in F", 0, -7, 0, 1, 0xB15, 0},
        {"Alto", 1, 0, 0, 1, 0x115C, 0},
        {"Alto", 0, -9, 0, 1, 0x70A, 0},
        {"Solo Violin", 0, 0, 0, 1, 0x115B, StaffRole::kSolo},
        {"Drums", 0, 0, 0x2000, 1, 0x803C, 0},
        {"Bass", 0, 0, 0x200, 1, 0x201F, 0},
        {"Bass", 0, 0, 0, 1, 0x2014A, 0},
        {"Piano", 0, 0, 0, 2, 0x4064, StaffRole::kKeyboardMember},
        {"Piano", 0, 0, 0, 9, 0x4050, StaffRole::kKeyboardMember},
        {"", 1, 0, 0, 1, 0x115C, 0},
        {"", 4, 0, 0, 1, 0x803C, 0},
        {"", 0, -14, 0, 1, 0x10000, 0},
        {"", 0, -2, 0, 1, 0xD00, 0},
        {"", 0, 7, 0, 1, 0x201F, 0},
        {"Staff", 0, 0, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // A new record for each case, so a clef or flag of one staff cannot influence the next.
        StaffFacts facts;
        facts.name = c.name;
        facts.clef = c.clef;
        facts.transposition = c.transposition;
        facts.flag = c.flag;
        const UniversalInstrumentProperty r = IdentifyInstrument(facts, names, c.slots);
        EXPECT_EQ(r.familyWord, c.family) << c.name << " clef " << c.clef;
        EXPECT_EQ(r.staffFlags, c.flags) << c.name;
    }
    // Two packings share one 16-bit word. With bit 0x2000 set the low byte holds the signed
    // number, 0xF9 being -7. Without it the number sits in six bits from bit 6 on, again signed:
    // 62 in that field is -2, and 7 stays 7.
    EXPECT_EQ(DecodeTransposition(static_cast<int16_t>(0x2000 | 0xF9)), -7);
    EXPECT_EQ(DecodeTransposition(static_cast<int16_t>((-2 & 0x3F) << 6)), -2);
    EXPECT_EQ(DecodeTransposition(7 << 6), 7);
}

// Follows the volume that each staff starts with: one event at the region's beginning. The
// relative case shows the order of the steps: the solo rise comes first, 95 + 15 = 110, and then
// the mark's -20, giving 90.
TEST(RegionPasses, StartVolumesFollowRolesAndLevels) {
    // The base volume 75 % of 127 is 95; a solo staff plays 15 above it; a volume value or a relative level of
    // the marking list in force at the start replaces it.
    const struct {
        bool detectSolo;
        uint32_t markingFlags;
        int16_t markingLevel;
        int32_t expected;
    } cases[] = {
        {false, 0, 0, 95},
        {true, 0, 0, 110},
        {false, MarkingFlag::kVolume, 60, 60},
        {true, MarkingFlag::kVolume | MarkingFlag::kRelative, -20, 90},
        {false, MarkingFlag::kDynamic, 30, 95},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillQuarters(score, 2);
        // Replaces the option flags altogether, so no other option plays a part in the result.
        score.settings.optionFlags = c.detectSolo ? Option::kDetectSolo : 0;
        // The first case has no mark at all. Adding one with empty flags would put a record into
        // the list and test something else.
        if (c.markingFlags != 0)
            AddMarking(score, 1, 1, 0, c.markingLevel, c.markingFlags);
        SetSectionFlagsAndStartVolumes(score);
        ASSERT_EQ(ContinuousEventCount(score), 1);
        const PerfEvent& e = *ContinuousEventInOrder(score, 0);
        EXPECT_EQ(e.kind, ContinuousKind::kVolume);
        // Other events at the start of the region are moved on to position 10; this one has to
        // come before them, or notes and curves at the very start would use a volume that had not
        // been sent.
        EXPECT_EQ(e.position, 0) << "the start event keeps the region's very start";
        EXPECT_EQ(e.value, c.expected) << c.detectSolo << " " << c.markingFlags;
    }
}

// A technique record of the class and technique kind with its first action and filter.
TechniqueRecord Technique(int16_t instrumentClass, int16_t kind, TechniqueAction action1 = {},
                          int16_t filterKind = FilterKind::kNone, const char* filter = "") {
    TechniqueRecord r = NewTechnique();
    r.instrumentClass = instrumentClass;
    r.technique = kind;
    r.action1 = action1;
    r.filterKind = filterKind;
    SetFilterText(r, filter);
    return r;
}

// An instrument known by its family word alone; the names of device, library and patch stay empty.
UniversalInstrumentProperty Instrument(uint32_t family) {
    UniversalInstrumentProperty i;
    i.familyWord = family;
    return i;
}

// Works on its own copy, so a case can switch off a technique inside an initialiser list.
TechniqueRecord Unused(TechniqueRecord r) {
    SetUsed(r, false);
    return r;
}

// Family words as the recognition of staves gives them: 0x115B is the violin and 0x4050 the piano
// of a larger score in the cases above.
constexpr uint32_t kViolinFamily = 0x115B, kTrumpetFamily = 0xB16, kPianoFamily = 0x4050, kVoiceFamily = 0x20146;

// Pins the table that a new set is given, since stored references to techniques go by index: a row
// added or moved in the middle would shift those behind it.
TEST(Techniques, BuiltInTableOfANewSet) {
    const PreferenceSet set = DefaultSetList(0x11000000).sets.front();
    ASSERT_EQ(set.techniques.size(), 107u);
    std::vector<std::string> folders, unused;
    // The records are stored as raw bytes and have to be decoded before a field can be read.
    // Folders are sorted out first, so the list of unused techniques names real techniques only.
    for (const TechniqueBytes& bytes : set.techniques) {
        const TechniqueRecord r = ReadTechnique(bytes);
        if (IsFolder(r))
            folders.push_back(r.name);
        else if (!IsUsed(r))
            unused.push_back(r.name);
    }
    EXPECT_EQ(folders,
              (std::vector<std::string>{"General controls", "Bellacore: Strings", "Bellacore: Amarelli Violin",
                                        "Bellacore: Corvanti Cello", "Bellacore: Winds", "Bellacore: Harp",
                                        "Bellacore: Percussion", "Bellacore: Jazz, Big Band & Marching Band",
                                        "Bellacore: GM instruments", "Drumline Samples", "SoftSynth (General MIDI)"}));
    EXPECT_EQ(unused, (std::vector<std::string>{"Down bow (section, BCO)", "1/2 tone trill", "Whole tone trill"}));
    // Rows as the lists show them: class, technique kind, actions by kind and stored value, filter.
    const struct {
        // The index counts the folders as well, since they are rows of the same list.
        size_t index;
        const char* name;
        int16_t instrumentClass, kind, a1, a1v1, a1v2, a2, a2v1, a2v2, a3, a3v, filterKind;
        const char* filter;
    } rows[] = {
        {1, "Solo", 3, 8, 20, 35, 0, 1, 0, 0, 1, 0, 1, ""},
        {2, "Tutti (default)", 3, 9, 20, 20, 0, 1, 0, 0, 1, 0, 1, ""},
        {3, "Legato", 3, 2, 3, 68, 127, 1, 0, 0, 1, 0, 9, "Bellacore"},
        {9, "Trem. (solo, BCO)", 4, 26, 2, 7, 0, 14, 0, 0, 1, 0, 13, "#lib#BCO #patch#Solo KS"},
        {26, "Harmonics", 5, 23, 2, 47, 0, 12, 0, 0, 17, 0, 11, "Amarelli"},
        {53, "Bass Drum Rolls", 22, 2, 19, 37, 0, 13, 35, 36, 14, 1, 11, "Basic Orch, Bass Drum"},
        {102, "Strings: Arco (GM)", 4, 1, 7, 0, 0, 1, 0, 0, 1, 0, 7, ""},
        {103, "Strings: Pizz. (GM)", 4, 10, 8, 45, 0, 1, 0, 0, 1, 0, 7, ""},
        {106, "Trp: Mute (GM)", 14, 7, 8, 59, 0, 1, 0, 0, 1, 0, 7, ""},
    };
    // Spot checks from different parts of the table. The three actions are compared as one row of
    // eight numbers, so a shift by one field shows at once in the output.
    for (const auto& row : rows) {
        const TechniqueRecord r = ReadTechnique(set.techniques[row.index]);
        EXPECT_STREQ(r.name, row.name) << row.index;
        EXPECT_EQ(r.instrumentClass, row.instrumentClass) << row.name;
        EXPECT_EQ(r.technique, row.kind) << row.name;
        EXPECT_EQ((std::vector<int>{r.action1.kind, r.action1.value1, r.action1.value2, r.action2.kind,
                                    r.action2.value1, r.action2.value2, r.action3Kind, r.action3Value}),
                  (std::vector<int>{row.a1, row.a1v1, row.a1v2, row.a2, row.a2v1, row.a2v2, row.a3, row.a3v}))
            << row.name;
        EXPECT_EQ(r.filterKind, row.filterKind) << row.name;
        EXPECT_STREQ(r.filterText, row.filter) << row.name;
    }
}

// Covers three derived values of a record, its code, how narrow its class is and whether it is
// found by text, and then which of two techniques wins.
TEST(Techniques, CodesSpecificityAndPrecedence) {
    const struct {
        int16_t instrumentClass, kind, code, specificity;
        bool customText;
    } cases[] = {
        {5, 10, 106, 30, false}, {14, 16, 0, 30, false},  {14, 17, 50, 30, false}, {2, 1, 0, 0, true},
        {25, 4, 1000, 25, true}, {11, 8, 1000, 30, true}, {3, 8, 50, 10, false},   {19, 10, 50, 20, false},
        {30, 1, 1000, 30, true}, {40, 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The technique is built fresh because asking for its code also writes to it: the result
        // is kept in the record, as the check after it shows.
        TechniqueRecord r = Technique(c.instrumentClass, c.kind);
        EXPECT_EQ(TechniqueCode(r), c.code) << c.instrumentClass << "/" << c.kind;
        EXPECT_EQ(r.cachedCode, c.code) << "the code is cached";
        EXPECT_EQ(ClassSpecificity(r), c.specificity) << c.instrumentClass;
        EXPECT_EQ(IsCustomTextTechnique(r), c.customText) << c.instrumentClass << "/" << c.kind;
    }
    // A stored code is believed without being worked out again. After a change of class or kind
    // the caller therefore has to ask with true, or the old number, here 300 in place of 106, goes
    // on being used.
    TechniqueRecord cached = Technique(5, 10);
    cached.cachedCode = 300;
    EXPECT_EQ(TechniqueCode(cached), 300) << "a cached code stands";
    EXPECT_EQ(TechniqueCode(cached, true), 106) << "until it is recomputed";

    // Precedence by hundreds group, with its exceptions.
    const struct {
        int16_t classA, kindA, classB, kindB;
        bool overrides;
    } pairs[] = {
        {5, 10, 5, 1, false},   // pizzicato over standard: both group 1
        {5, 17, 5, 1, false},   // ponticello never over standard
        {14, 11, 14, 1, false}, // 600 never overrides
        {5, 25, 5, 10, false},  // custom text not over pizzicato
        {5, 25, 5, 1, true},    // custom text over standard
        {17, 2, 17, 1, false},  // harp harmonics not over standard
        {5, 1, 3, 8, false},    // nothing over a solo passage
    };
    for (const auto& p : pairs) {
        // The question is put one way only, whether the first overrides the second, so the order
        // of the two arguments matters.
        TechniqueRecord a = Technique(p.classA, p.kindA), b = Technique(p.classB, p.kindB);
        EXPECT_EQ(OverridesTechnique(a, b), p.overrides) << TechniqueCode(a) << " over " << TechniqueCode(b);
    }
}

// Tests the single questions that the choice of a technique is made of: does it suit the
// instrument and the key, how does it play dynamics, and what do its actions change.
TEST(Techniques, FitsInstrumentsAndKeysAndTellsActions) {
    EXPECT_TRUE(FitsInstrument(Technique(3, 1), Instrument(kViolinFamily), 0)) << "strings sustain";
    EXPECT_FALSE(FitsInstrument(Technique(3, 1), Instrument(kPianoFamily), 0));
    EXPECT_TRUE(FitsInstrument(Technique(4, 1), Instrument(kViolinFamily), 0));
    EXPECT_FALSE(FitsInstrument(Technique(5, 1), Instrument(0x115C), 0)) << "a violin record is not a viola's";
    EXPECT_TRUE(FitsInstrument(Technique(2, 1), Instrument(kTrumpetFamily), 0));
    EXPECT_FALSE(FitsInstrument(Technique(2, 1), Instrument(kPianoFamily), 0)) << "no family bit the class asks";
    // The first action limits the technique to the keys 60 to 62, both included: 62 fits and 64
    // does not. A key of 0 means that no particular note is asked about, and the limit is then not
    // applied.
    TechniqueRecord notes = Technique(3, 1, {ActionKind::kTheseNotesOnly, 60, 62});
    EXPECT_FALSE(FitsInstrument(notes, Instrument(kViolinFamily), 64));
    EXPECT_TRUE(FitsInstrument(notes, Instrument(kViolinFamily), 62));
    EXPECT_TRUE(FitsInstrument(notes, Instrument(kViolinFamily), 0));

    // Starts at -1, so a value that was never written can be told from a real 0.
    int16_t value = -1;
    EXPECT_EQ(DynamicApproachOf(Technique(3, 1, {ActionKind::kDynamicModulation, 5, 0}), &value), 3);
    EXPECT_EQ(value, 5);
    TechniqueRecord third = Technique(3, 1);
    // The third action has a kind but takes no value in this role, so the value comes back as 0
    // and replaces the 5 left by the call before.
    third.action3Kind = ActionKind::kDynamicVelocity;
    EXPECT_EQ(DynamicApproachOf(third, &value), 5);
    EXPECT_EQ(value, 0);
    // The pointer may be left out when only the approach is wanted; 0 means that the technique
    // sets none.
    EXPECT_EQ(DynamicApproachOf(Technique(3, 1)), 0);
    EXPECT_TRUE(HasValuedController(Technique(3, 2, {ActionKind::kController, 68, 127})));
    // The same controller with the value 0 does not count as a valued one, so switching a
    // controller off is told apart from switching it on.
    EXPECT_FALSE(HasValuedController(Technique(3, 2, {ActionKind::kController, 68, 0})));
    EXPECT_TRUE(ControllerWithDynamics(Technique(3, 2, {ActionKind::kController, 68, 127})));
    EXPECT_TRUE(ChangesChannel(Technique(3, 1, {ActionKind::kStaffRelativeChannel, 17, 0})));
    EXPECT_TRUE(IsSectionTechnique(Technique(3, 8)));
    EXPECT_FALSE(IsSectionTechnique(Technique(3, 1)));

    PreferenceSet set;
    set.techniques = {WriteTechnique(Technique(5, 23, {ActionKind::kAddPitch, 0, 0})),
                      WriteTechnique(Technique(22, 2, {ActionKind::kAbsolutePitch, 37, 0}))};
    // The added pitch is stored with an offset: a stored 0 means -12, an octave down. An absolute
    // pitch gives the distance from the note's own key, 37 - 35 = 2. An index behind the last
    // technique gives 0, so such a note keeps its pitch.
    EXPECT_EQ(PitchOffsetOf(set, 0, 60), -12);
    EXPECT_EQ(PitchOffsetOf(set, 1, 35), 2);
    EXPECT_EQ(PitchOffsetOf(set, 2, 35), 0);
    EXPECT_EQ(TechniqueCodeAt(set, 0), 127);
    EXPECT_EQ(TechniqueCodeAt(set, -1), 0);
}

// Chooses the rule for one technique code out of several candidates. The cell describes the
// output; each case replaces the list of techniques and expects the index of the winner, or -1 if
// nothing suits.
TEST(Techniques, RulesChosenByOutputFilterAndSpecificity) {
    PerformanceScore score;
    FillQuarters(score, 1);
    MeasureCell cell = score.GetCell(1, 1);
    cell.instrument = Instrument(kViolinFamily);
    // The cell counts channels from 0 and the filter texts count from 1. Without that step "3-5"
    // would be compared with 3 and the last channel of a range would be lost.
    cell.instrument.channel = 3; // channel 4 as the filters count
    cell.instrument.deviceName = "Studio Port";
    cell.instrument.libraryName = "Orch";
    cell.instrument.patchName = "Violins";
    score.StoreCell(cell);
    const int16_t kind109 = 3; // staccato in the strings' list
    const struct {
        std::vector<TechniqueRecord> records;
        int16_t expected;
        const char* why;
    } cases[] = {
        {{Technique(4, kind109, {}, FilterKind::kDeviceContains, "studio"), Technique(5, kind109)},
         1,
         "the narrower class wins"},
        {{Technique(5, kind109), Technique(5, kind109, {}, FilterKind::kDeviceContains, "port")},
         1,
         "a matching filter wins at equal class"},
        {{Unused(Technique(5, kind109))}, -1, "a technique switched off"},
        {{Technique(5, kind109, {}, FilterKind::kChannelIs, "1, 3-5")}, 0, "channel 4 lies in 3-5"},
        {{Technique(5, kind109, {}, FilterKind::kChannelIs, "5-3")}, 0, "reversed bounds"},
        {{Technique(5, kind109, {}, FilterKind::kChannelIs, "7")}, -1, "only channel 7"},
        {{Technique(5, kind109, {}, FilterKind::kMultiple, "#lib#Orch #!pat#Solo")}, 0, "not a solo patch"},
        {{Technique(5, kind109, {}, FilterKind::kMultiple, "#lib#Orch #pat#Solo")}, -1, "no solo patch"},
        {{Technique(5, kind109, {}, FilterKind::kPatchContains, "cello, violin")}, 0, "the second item"},
        {{Technique(5, kind109, {}, FilterKind::kDeviceLacks, "port")}, -1, "the device names it"},
    };
    for (const auto& c : cases) {
        // The old list has to go before the new one is written, as the expected numbers are
        // positions in this case's list.
        score.prefSet.techniques.clear();
        for (const TechniqueRecord& r : c.records)
            score.prefSet.techniques.push_back(WriteTechnique(r));
        EXPECT_EQ(SelectTechniqueRule(score, 109, 1, 0), c.expected) << c.why;
    }
    // Codes from 1000 on name a technique directly: 1003 - 1000 = 3. No filter or class is looked
    // at, so the number comes back whatever the list holds. The code 0 names nothing and gives -1.
    EXPECT_EQ(SelectTechniqueRule(score, 1003, 1, 0), 3) << "a direct reference";
    EXPECT_EQ(SelectTechniqueRule(score, 0, 1, 0), -1);
}

// Techniques found by a text keep their words in the filter text. They have to be refreshed before
// a search, which lowers the case, turns semicolons into commas and stores the code; the search
// then compares against this prepared form.
TEST(Techniques, TextTechniquesFoundByTheirNormalisedFilter) {
    PreferenceSet set;
    TechniqueRecord text = Technique(4, 25, {}, FilterKind::kDeviceContains, "Senza Vib;Molto Vibrato");
    set.techniques = {WriteTechnique(Technique(4, 1)), WriteTechnique(text)};
    RefreshTechniques(set);
    const TechniqueRecord refreshed = ReadTechnique(set.techniques[1]);
    EXPECT_STREQ(refreshed.filterText, "senza vib,molto vibrato");
    EXPECT_EQ(refreshed.cachedCode, 1000);
    // The technique's words may be a part of a longer text, and capitals do not count. The null
    // pointer leaves the instrument out of the question; the last check passes one and loses the
    // hit.
    EXPECT_EQ(FindTextTechnique(set, "MOLTO VIBRATO sempre", nullptr), 1);
    EXPECT_EQ(FindTextTechnique(set, "ordinario", nullptr), -1);
    const UniversalInstrumentProperty trumpet = Instrument(kTrumpetFamily);
    EXPECT_EQ(FindTextTechnique(set, "molto vibrato", &trumpet), -1) << "a strings technique";
}

// Records of the oldest format used other numbers for their actions, so the upgrade has to
// translate kinds and values and not merely raise the version. The action 9 with the value 3
// becomes a staff-relative channel with the value 5.
TEST(Techniques, OlderRecordsUpgraded) {
    PreferenceSet set;
    set.block.formatVersion = 1;
    TechniqueRecord first = Technique(3, 1, {9, 3, 0}, FilterKind::kDeviceContains, "Orch");
    first.action2.kind = 7;
    first.action3Kind = 2;
    // The second record holds a value that its action does not use, 40, which becomes 0, and a
    // library name of the older form, which is shortened to the present one.
    TechniqueRecord clamped =
        Technique(3, 1, {ActionKind::kDynamicExpressionOnly, 40, 0}, FilterKind::kPatchContains, "Basic Orch Perc");
    set.techniques = {WriteTechnique(first), WriteTechnique(clamped)};
    // The upgrade works on the stored bytes of the set, so the techniques have to be read again
    // afterwards; the records built above still have their old contents.
    ASSERT_TRUE(UpgradePreferenceSet(set));
    const TechniqueRecord a = ReadTechnique(set.techniques[0]);
    EXPECT_EQ(a.action1.kind, ActionKind::kStaffRelativeChannel);
    EXPECT_EQ(a.action1.value1, 5);
    EXPECT_EQ(a.action2.kind, ActionKind::kDynamicVelocity);
    EXPECT_EQ(a.action3Kind, ActionKind::kDynamicModulation);
    EXPECT_EQ(a.filterKind, FilterKind::kDeviceOrLibraryContains);
    EXPECT_STREQ(a.filterText, "Orch");
    const TechniqueRecord b = ReadTechnique(set.techniques[1]);
    EXPECT_EQ(b.action1.value1, 0);
    EXPECT_STREQ(b.filterText, "Basic Orch");

    // A folder of the old form is read as a folder.
    PreferenceSet old;
    TechniqueRecord folder = NewFolder("Old");
    folder.instrumentClass = InstrumentClass::kOldFolder;
    old.techniques = {WriteTechnique(folder)};
    const std::vector<uint8_t> bytes = SerializePreferenceSet(old);
    PreferenceSet read;
    // Parsing returns the number of bytes used. It has to be the full length, as a list of sets is
    // read by going on from there.
    ASSERT_EQ(ParsePreferenceSet(read, bytes.data(), bytes.size()), bytes.size());
    EXPECT_TRUE(IsFolder(ReadTechnique(read.techniques[0])));
}

// The change is stored 20 higher than it is meant, so that a fall can be stored as well: 95 + 35 -
// 20 = 110, 95 + 30 - 20 = 105 and 95 + 10 - 20 = 85. A set without such a technique uses +15, and
// so does a piano, which a technique for sustaining instruments does not suit.
TEST(Markings, SoloStavesRiseByTheSoloTechniquesBaseVolume) {
    // The set's solo-passage technique for sustaining instruments gives a solo staff its rise (+15 built in).
    const struct {
        uint32_t family;
        int16_t storedChange;
        bool withTechnique;
        int16_t expected;
    } cases[] = {
        {kVoiceFamily, 35, true, 110}, {kVoiceFamily, 30, true, 105}, {kVoiceFamily, 10, true, 85},
        {kVoiceFamily, 0, false, 110}, {kPianoFamily, 30, true, 110},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillQuarters(score, 1);
        MeasureCell cell = score.GetCell(1, 1);
        cell.instrument = Instrument(c.family);
        cell.instrument.staffFlags = StaffRole::kSolo;
        score.StoreCell(cell);
        // One case goes without the technique, to show the built-in rise. The empty list is then
        // what is tested.
        if (c.withTechnique)
            score.prefSet.techniques = {WriteTechnique(Technique(3, 8, {ActionKind::kBaseVolume, c.storedChange, 0}))};
        EXPECT_EQ(StartLevel(score, 1), c.expected) << c.family << " " << c.storedChange;
    }
    PerformanceScore section;
    FillQuarters(section, 1);
    MeasureCell cell = section.GetCell(1, 1);
    cell.instrument = Instrument(kVoiceFamily);
    cell.instrument.staffFlags = StaffRole::kSection;
    section.StoreCell(cell);
    // Takes the complete built-in set, whose solo rise is 15. A section staff gets half of it in
    // whole numbers, 15 / 2 = 7.
    section.prefSet = DefaultSetList(0x11000000).sets.front();
    EXPECT_EQ(StartLevel(section, 1), 95 + 7) << "a section staff rises by half";
}

// One slot of 4/4 measures, each a text of quarters: 'n' a note, 't' a note tied into the next, 'r' a rest, 'g' a
// grace note before the next quarter.
void FillMeasures(PerformanceScore& score, const std::vector<std::string>& measures) {
    const auto count = static_cast<int16_t>(measures.size());
    score.ResetScore(1);
    score.region = RunRegion{0, 1, 1, 1, count};
    score.SetRange(count, 1, 1);
    for (int16_t m = 1; m <= count; ++m) {
        MeasureCell cell;
        cell.slot = 1;
        cell.measure = m;
        cell.measureDuration = 4 * kQuarter;
        cell.layers[0].firstNote = score.NoteCount();
        int32_t position = 0;
        for (char kind : measures[static_cast<size_t>(m - 1)]) {
            PerfNote note;
            note.slot = 1;
            note.measure = m;
            note.position = position;
            // A grace note has no length, so the note that follows it stands at the same position.
            note.duration = kind == 'g' ? 0 : kQuarter;
            note.entryFlags =
                EntryBit::kValid | (kind == 'r' ? 0 : EntryBit::kNote) | (kind == 'g' ? EntryBit::kGrace : 0);
            note.noteFlags = kind == 'r' ? 0 : NoteFlag::kSounds;
            if (kind == 't')
                note.noteFlags |= NoteFlag::kTiedForward;
            score.AppendNote(note);
            position += note.duration;
        }
        // Taken after the notes have been added, so the range fits any number of entries. An empty
        // text would leave the last number one below the first, which is how an empty range looks.
        cell.layers[0].lastNote = score.NoteCount() - 1;
        score.StoreCell(cell);
    }
}

// Gives the places of the volume events and checks kind and value on the way. EXPECT is used
// because ASSERT returns without a value and so cannot stand in a function that returns one.
std::vector<std::pair<int16_t, int32_t>> VolumeEvents(const PerformanceScore& score) {
    std::vector<std::pair<int16_t, int32_t>> points;
    for (int32_t k = 0; k < ContinuousEventCount(score); ++k) {
        const PerfEvent& e = *ContinuousEventInOrder(score, k);
        EXPECT_EQ(e.kind, ContinuousKind::kVolume);
        EXPECT_EQ(e.value, 95) << "the base volume in force at both edges";
        points.emplace_back(e.measure, e.position);
    }
    return points;
}

// Looks first at the limits of single phrases and then at the volume events that the whole pass
// sets at them. A phrase begins and ends where the staff falls silent, so a volume change there is
// not heard as a jump in a sounding note.
TEST(PhraseDynamics, PhrasesCutAtRestsAndMarkedAtTheirEdges) {
    using Points = std::vector<std::pair<int16_t, int32_t>>;
    // Two phrases around a whole measure's rest: the first ends at it (its tail half the rest's first 512 MDUR),
    // the second starts after it (its lead-in 23 MDUR before the start, in the measure of the rest).
    PerformanceScore score;
    FillMeasures(score, {"nnnn", "nnnn", "rrrr", "nnnn"});
    Marking ph;
    ph.slot = 1;
    ph.measure = 1;
    // The marking is both question and answer: it holds the place to search from and is filled
    // with the limits found. For the next question measure and position have to be set again, as
    // is done below.
    PhraseSpan(score, ph);
    EXPECT_TRUE(ph.flags & MarkingFlag::kPhraseHasNotes);
    EXPECT_EQ((std::vector<int32_t>{ph.measure, ph.position, ph.endMeasure, ph.endPosition, ph.leadIn, ph.tail}),
              (std::vector<int32_t>{1, 0, 2, 4 * kQuarter, 0, 255}));
    EXPECT_EQ(ph.span, 8 * kQuarter) << "the rest does not sound";
    ph.measure = 3;
    ph.position = 0;
    PhraseSpan(score, ph);
    EXPECT_EQ((std::vector<int32_t>{ph.measure, ph.position, ph.endMeasure, ph.endPosition, ph.leadIn, ph.tail}),
              (std::vector<int32_t>{4, 0, 4, 4 * kQuarter, 23, 0}));
    // Behind the last measure there is nothing left. The missing flag is what ends a loop over the
    // phrases of a staff.
    ph.measure = 5;
    PhraseSpan(score, ph);
    EXPECT_FALSE(ph.flags & MarkingFlag::kPhraseHasNotes) << "no notes are left";

    ApplyStaffDynamics(score, 1);
    // The first event stands at 10, as the region's first measure keeps its start free. The second
    // comes 255 into the rest, the length of the tail; the third just ahead of the next phrase, a
    // little before its lead-in of 23 begins; the last at the end of the music.
    EXPECT_EQ(VolumeEvents(score), (Points{{1, 10}, {3, 255}, {3, 4 * kQuarter - 24}, {4, 4 * kQuarter}}));

    // A quarter rest inside a measure does not cut the phrase; a note the passes mark does.
    PerformanceScore inner;
    FillMeasures(inner, {"nnrn", "nnnn"});
    ApplyStaffDynamics(inner, 1);
    EXPECT_EQ(VolumeEvents(inner), (Points{{1, 10}, {2, 4 * kQuarter}}));
    PerformanceScore marked;
    FillMeasures(marked, {"nnnn", "nnnn"});
    // Marks note 3 as one that the following note continues or that a pass has set apart. The cut
    // comes at its end, 3 x 1024 = 3072: one event just before that place and one on it.
    marked.NoteAt(3).passFlags |= 0x80000000;
    ApplyStaffDynamics(marked, 1);
    EXPECT_EQ(VolumeEvents(marked), (Points{{1, 10}, {1, 3 * kQuarter - 1}, {1, 3 * kQuarter}, {2, 4 * kQuarter}}));

    // A hairpin that reaches past the rest keeps the phrase going; its notes rise in key velocity.
    PerformanceScore held;
    FillMeasures(held, {"nnnn", "nnnn", "rrrr", "nnnn"});
    // The hairpin runs from measure 2 across the silent measure into measure 4. A cut at the rest
    // would break its rise in two, so the phrase goes on and there are events at the outer edges
    // only.
    AddHairpin(held, MarkingFlag::kCrescendo, 2, 0, 4, 2 * kQuarter);
    ApplyStaffDynamics(held, 1);
    EXPECT_EQ(VolumeEvents(held), (Points{{1, 10}, {4, 4 * kQuarter}}));
    EXPECT_GT(held.GetNote(held.GetCell(1, 4).layers[0].firstNote + 1).velocityShift, 0);
}

// Checks that each curve starts and ends at the given values and has the right shape in between.
// At half the way a straight line and the cubic curve stand half-way between the values, while the
// quadratic one has reached a quarter: 0 + 100 x 1/4 = 25.
TEST(ContinuousEvents, RampsFollowTheirCurves) {
    // A measure at 120 a minute takes two seconds: about forty steps, from the start value to the end value.
    const struct {
        uint32_t flags;
        int32_t from, to;
        int32_t middle;
    } cases[] = {{0, 40, 100, 70},
                 {RampFlag::kCubic, 40, 100, 70},
                 {RampFlag::kQuadratic, 0, 100, 25},
                 {RampFlag::kReturnToZero, 20, 60, 40}};
    for (const auto& c : cases) {
        PerformanceScore score;
        FillQuarters(score, 3);
        // The ramp runs from the start of measure 2 to the start of measure 3; the positions not
        // set here are 0.
        PerfEvent r;
        r.kind = ContinuousKind::kExpression;
        r.slot = 1;
        r.measure = 2;
        r.endMeasure = 3;
        r.value = c.from;
        r.endValue = c.to;
        r.flags = c.flags;
        ContinuousRamp(score, r);
        const int32_t n = ContinuousEventCount(score);
        ASSERT_GT(n, 20) << c.flags;
        const PerfEvent& first = *ContinuousEventInOrder(score, 0);
        EXPECT_EQ((std::vector<int32_t>{first.measure, first.position, first.value}),
                  (std::vector<int32_t>{2, 0, c.from}));
        int32_t previous = c.from, middle = -1;
        for (int32_t k = 1; k < n; ++k) {
            const PerfEvent& e = *ContinuousEventInOrder(score, k);
            EXPECT_EQ(e.kind, ContinuousKind::kExpression);
            const bool last = k == n - 1;
            // With this flag one more event follows the ramp and sets 0. It has to be left out of
            // the checks for a rising curve, and `previous` then still holds the true end of the
            // ramp.
            if (last && (c.flags & RampFlag::kReturnToZero)) {
                EXPECT_EQ(e.value, 0) << "the extra step returns to 0";
                continue;
            }
            EXPECT_GT(e.value, previous) << c.flags << " at " << k;
            previous = e.value;
            // Takes the first event at or behind the middle of the ramp. The steps need not fall
            // exactly on it, which is why the comparison below allows a difference of 3.
            if (middle < 0 && (e.measure > 2 || e.position >= 2 * kQuarter))
                middle = e.value;
        }
        EXPECT_NEAR(middle, c.middle, 3) << c.flags;
        EXPECT_EQ(previous, c.to) << c.flags;
    }
    PerformanceScore flat;
    FillQuarters(flat, 2);
    PerfEvent same;
    same.kind = ContinuousKind::kVolume;
    same.measure = same.endMeasure = 1;
    same.endPosition = kQuarter;
    same.value = same.endValue = 64;
    // Equal values would only repeat what is already in force, so nothing is written, not even an
    // event at the start.
    ContinuousRamp(flat, same);
    EXPECT_EQ(ContinuousEventCount(flat), 0) << "no ramp between equal values";
}

// The pitch-bend events of slot 1 in order: (measure, position, value).
std::vector<std::array<int32_t, 3>> Bends(const PerformanceScore& score) {
    std::vector<std::array<int32_t, 3>> out;
    for (int32_t k = 0; k < ContinuousEventCount(score); ++k) {
        const PerfEvent& e = *ContinuousEventInOrder(score, k);
        if (e.kind == ContinuousKind::kPitchBend)
            out.push_back({e.measure, e.position, e.value});
    }
    return out;
}

// Quarters of key 60 over three measures, a bend range of 12 (682 a semitone).
void FillBendable(PerformanceScore& score) {
    FillQuarters(score, 3);
    score.prefSet.block.pitchBendRange = 12;
    for (int32_t i = 1; i < score.NoteCount(); ++i)
        score.NoteAt(i).midiKey = 60;
}

// Points before or behind a measure are carried over into its neighbour: -20 in measure 2 is 4096
// - 20 = 4076 in measure 1. Before the first measure there is nowhere to go, so -5 stays, and a
// point far behind the last measure is moved on by one measure only: 9216 - 4096 = 5120.
TEST(ContinuousEvents, PointsMovedOutOfTheirMeasure) {
    PerformanceScore score;
    FillQuarters(score, 3);
    const struct {
        int16_t measure;
        int32_t position;
        ScorePoint at;
    } cases[] = {{2, -20, {1, 4 * kQuarter - 20}},
                 {2, 4 * kQuarter + 4, {3, 4}},
                 {2, 100, {2, 100}},
                 {1, -5, {1, -5}},
                 {3, 9 * kQuarter, {4, 5 * kQuarter}}};
    for (const auto& c : cases) {
        const ScorePoint at = NormalisedPoint(score, c.measure, c.position);
        EXPECT_EQ((std::vector<int32_t>{at.measure, at.position}), (std::vector<int32_t>{c.at.measure, c.at.position}))
            << c.measure << " " << c.position;
    }
}

// Each shape is drawn on the same quarter and judged by four numbers: its first value, its widest
// point, and the place and value of its last event. The last value is 0 in each case, because a
// bend left standing would put the following notes out of tune.
TEST(PitchBends, ArticulationShapesOnAQuarter) {
    // Note 6: measure 2's second beat, a quarter at 120 a minute.
    constexpr int32_t kAt = kQuarter;
    const struct {
        uint32_t shape;
        // The depth that the score asks for; 0 leaves it to the shape. A scoop then starts 2.1
        // semitones away, 2.1 x 682 = 1432, while a given 2 makes it 1364.
        int semitones;
        // The widest value keeps its sign, so a fall and a rise of the same size are told apart. A
        // last position of -1 means that the place is not checked.
        int32_t first, extreme, lastPosition, lastValue;
        const char* what;
    } cases[] = {
        {BendShape::kFromBelow, 0, -1432, -1432, kAt + 341, 0, "a scoop from 2.1 semitones below"},
        {BendShape::kFromBelow, 2, -1364, -1364, kAt + 341, 0, "from two semitones below"},
        {BendShape::kFromAbove, 0, 1432, 1432, kAt + 341, 0, "from above"},
        {BendShape::kSmear, 0, 0, 341, -1, 0, "a smear up half a semitone and back"},
        {BendShape::kDip, 0, 0, -682, kAt + 2 * kQuarter / 3, 0, "a dip a semitone down and back"},
        // A quarter falls from its 213th MDUR to 128 before its end, then the bend goes back 64 before its end.
        {BendShape::kFallOff, 0, 0, -3137, kAt + kQuarter - 64, 0, "a fall of 4.6 semitones"},
        {BendShape::kDoit, 0, 0, 7843, kAt + kQuarter - 64, 0, "a doit up 11.5 semitones"},
        {BendShape::kRiseAtEnd, 0, 0, 3137, kAt + kQuarter - 64, 0, "a rise of 4.6 semitones at the end"},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillBendable(score);
        // Note 6 is used because it has a note before and after it in the same measure, so the
        // shape is limited by its own length and not by a bar line.
        ArticulationBend(score, 6, c.shape, c.semitones);
        const auto bends = Bends(score);
        ASSERT_GE(bends.size(), 8u) << c.what;
        EXPECT_EQ(bends.front()[2], c.first) << c.what;
        int32_t extreme = 0;
        // Each bend has to lie in the note's own measure and not before the note; otherwise it
        // would bend the note before it.
        for (const auto& b : bends) {
            EXPECT_EQ(b[0], 2) << c.what;
            EXPECT_GE(b[1], kAt) << c.what;
            // Compares sizes without the sign but keeps the signed value. With equal sizes the
            // first one found stays.
            if (std::abs(b[2]) > std::abs(extreme))
                extreme = b[2];
        }
        EXPECT_EQ(extreme, c.extreme) << c.what;
        if (c.lastPosition >= 0) {
            EXPECT_EQ(bends.back()[1], c.lastPosition) << c.what;
        }
        EXPECT_EQ(bends.back()[2], c.lastValue) << c.what;
    }
}

// A fall does more than bend: it shortens its note by 128 and adds a fade under it, so that the
// note is gone before the bend jumps back to 0. The note must let go before the return, or the
// return would be heard.
TEST(PitchBends, FallsLetGoEarlyFadeAndWaitForTheRest) {
    PerformanceScore score;
    FillBendable(score);
    ArticulationBend(score, 6, BendShape::kFallOff, 0);
    EXPECT_EQ(score.GetNote(6).stopShift, -128);
    const auto fade = std::find_if(score.markings.begin(), score.markings.end(),
                                   [](const Marking& m) { return (m.flags & MarkingFlag::kDiminuendo) != 0; });
    ASSERT_NE(fade, score.markings.end()) << "the fall fades under a dynamic mark";
    // The fade begins with the falling part, 213 into the quarter, and ends where the note now
    // stops: 2 x 1024 - 128 = 1920.
    EXPECT_EQ((std::vector<int32_t>{fade->measure, fade->position, fade->endMeasure, fade->endPosition}),
              (std::vector<int32_t>{2, kQuarter + 213, 2, 2 * kQuarter - 128}));
    EXPECT_TRUE(fade->flags & MarkingFlag::kSpan);

    // Before a rest of a quarter the bend goes back two thirds into the rest.
    PerformanceScore rest;
    FillBendable(rest);
    // Taking away the note bit turns note 7 into a rest that still keeps its place in the layer.
    rest.NoteAt(7).entryFlags = EntryBit::kValid;
    EXPECT_EQ(RestAfter(rest, 6), kQuarter);
    EXPECT_EQ(RestAfter(rest, 5), 0);
    EXPECT_EQ(RestAfter(rest, rest.NoteCount() - 1), kNoRestEnd) << "the last note";
    ArticulationBend(rest, 6, BendShape::kDoit, 0);
    // The rest leaves time for the sound to die away, so the return waits until two thirds of it
    // have passed: 2048 + 682 = 2730.
    EXPECT_EQ(Bends(rest).back(), (std::array<int32_t, 3>{2, 2 * kQuarter + 2 * kQuarter / 3, 0}));

    // A timpani's fall is as deep as its key lies above the lowest, and starts a third into the note.
    PerformanceScore timpani;
    FillBendable(timpani);
    // The family is set on the slot's first cell, from which the passes take the instrument of the
    // staff.
    timpani.CellAt(1, 1).instrument.familyWord = Family::kTimpani;
    timpani.NoteAt(6).midiKey = 40;
    ArticulationBend(timpani, 6, BendShape::kFallOff, 0);
    const auto bends = Bends(timpani);
    // The fall starts a third into the note, 1024 + 341 = 1365, where an ordinary fall begins at
    // 213.
    EXPECT_EQ(bends.front()[1], kQuarter + kQuarter / 3);
    EXPECT_EQ(std::min_element(bends.begin(), bends.end(), [](auto& a, auto& b) { return a[2] < b[2]; })->at(2), -3267)
        << "5 x 682 x 11.5 / 12";
}

// Distinguishes two kinds of diminuendo in the same list. One that belongs to a single note must
// not lower the level in force, as several in a row would otherwise make the staff softer and
// softer; one written by the composer must.
TEST(PitchBends, ANotesOwnFadeLeavesTheNotesAfterIt) {
    // Quarters at "p" on a staff played in key velocity: a note's own fade (of a fall, or of an accent falling back)
    // shapes only that note, however many there are; a written diminuendo without a goal holds its level after it.
    const auto fall = [](PerformanceScore& score, int32_t n) { ArticulationBend(score, n, BendShape::kFallOff, 0); };
    const auto accent = [](PerformanceScore& score, int32_t n) {
        const PerfNote& note = score.GetNote(n);
        // The flag for an accent falling back is what makes this diminuendo the note's own. The
        // written one below covers the same stretch without the flag and gets the other result.
        AddMarkingOnce(score, 1, note.measure, note.position, note.measure, note.position + kQuarter / 2,
                       MarkingFlag::kDiminuendo | MarkingFlag::kAccentFallback);
    };
    const auto written = [](PerformanceScore& score, int32_t n) {
        const PerfNote& note = score.GetNote(n);
        AddHairpin(score, MarkingFlag::kDiminuendo, note.measure, note.position, note.measure,
                   note.position + kQuarter / 2);
    };
    const struct {
        // A plain function pointer. The lambdas above capture nothing, so the plus sign in front
        // of them in the table turns them into one.
        void (*shape)(PerformanceScore&, int32_t);
        std::vector<int32_t> notes;
        int16_t after;
        const char* what;
    } cases[] = {
        {+fall, {6}, 0, "one fall"},
        {+fall, {5, 6, 7}, 0, "three falls in a row"},
        {+accent, {6}, 0, "an accent's fall back"},
        {+written, {6}, -25, "a written diminuendo (one step below \"p\")"},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillBendable(score);
        AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
        for (const int32_t n : c.notes)
            c.shape(score, n);
        ApplyStaffDynamics(score, 1);
        // Looks at the notes behind the last shaped one, as the level they have shows what the
        // fade left in force. The notes before the first are checked too, because a fade must not
        // work backwards.
        for (int32_t i = c.notes.back() + 1; i < score.NoteCount(); ++i)
            EXPECT_EQ(score.GetNote(i).velocityShift, c.after) << c.what << ": note " << i;
        for (int32_t i = 1; i < c.notes.front(); ++i)
            EXPECT_EQ(score.GetNote(i).velocityShift, 0) << c.what << ": note " << i;
    }
}

// Covers the ways in which one note can slide into another: the target starts early and is bent, a
// held note bends itself, or one note passes through a middle one. Which way is taken depends on
// ties and on the middle note given.
TEST(PitchBends, GlissandoBendBetweenNotes) {
    const auto keyed = [](PerformanceScore& score) {
        FillBendable(score);
        // The first measure becomes C4, E4, G4, C5, so the distances are 4, 3 and 5 semitones and
        // a wrong pair of notes shows up as a wrong depth.
        const int16_t keys[] = {60, 64, 67, 72};
        for (int32_t i = 1; i <= 4; ++i)
            score.NoteAt(i).midiKey = keys[i - 1];
    };
    // E4 to G4: the G4 starts with the E4, bent down three semitones, and bends up to its pitch by the G4's beat.
    PerformanceScore score;
    keyed(score);
    EXPECT_EQ(GlissandoBend(score, 2, 3, 0, 0), 2);
    auto bends = Bends(score);
    ASSERT_GE(bends.size(), 8u);
    // The bend begins with the E4 at 1024, three semitones down: 3 x 682 = 2046. It is back at 0
    // on the G4's beat at 2048.
    EXPECT_EQ(bends.front(), (std::array<int32_t, 3>{1, kQuarter, -2046}));
    EXPECT_EQ(bends.back(), (std::array<int32_t, 3>{1, 2 * kQuarter, 0}));
    // The G4 is moved back by a full quarter and so sounds in place of the E4, which is marked as
    // bent. The C4 has to stop half a quarter early, since the bend works on the whole channel and
    // would pull a sounding note along.
    EXPECT_EQ(score.GetNote(3).startShift, -kQuarter);
    EXPECT_EQ(score.GetNote(1).stopShift, -kQuarter / 2) << "the note before lets go early";
    EXPECT_TRUE(score.GetNote(2).noteFlags & kBentNote);

    PerformanceScore narrow;
    keyed(narrow);
    // The last argument limits the distance. If the slide does not fit, nothing at all is written,
    // neither a bend nor a shifted note.
    EXPECT_EQ(GlissandoBend(narrow, 2, 3, 0, 2), 0) << "three semitones in a range of two";
    EXPECT_TRUE(Bends(narrow).empty());
    // Notes 4 and 5 lie on both sides of a bar line, which this way of sliding does not cross.
    EXPECT_FALSE(GlissandoBendFits(narrow, 4, 5, 0)) << "into the next measure";

    // Held over from a tie: the note itself bends, up to the target and back, and lets go a little early.
    PerformanceScore tied;
    keyed(tied);
    // A note tied from before is already sounding and cannot be replaced by a target that starts
    // early. It is bent up by 2046 itself and returns to 0, and stops 256 early, so the return is
    // not heard; the target keeps its start.
    tied.NoteAt(2).noteFlags |= NoteFlag::kTiedBack;
    EXPECT_EQ(GlissandoBend(tied, 2, 3, 0, 0), 0);
    bends = Bends(tied);
    EXPECT_EQ(bends.front()[2], 0);
    EXPECT_EQ(std::max_element(bends.begin(), bends.end(), [](auto& a, auto& b) { return a[2] < b[2]; })->at(2), 2046);
    EXPECT_EQ(bends.back()[2], 0);
    EXPECT_EQ(tied.GetNote(2).stopShift, -256);
    EXPECT_EQ(tied.GetNote(3).startShift, 0);

    // Through a middle note: C4 bends to E4 by the E4's beat and on to G4 by the G4's, held over both.
    PerformanceScore through;
    keyed(through);
    EXPECT_EQ(GlissandoBend(through, 1, 3, 2, 0), 0);
    bends = Bends(through);
    // The first note has to sound up to the target's beat. It is lengthened by the two quarters
    // that follow, less the usual 256: 2048 - 256 = 1792.
    EXPECT_EQ(through.GetNote(1).stopShift, 2 * kQuarter - 256);
    // Finds the bend at an exact position, or -1 if there is none there. A bend that merely passes
    // near the middle note's beat would therefore fail the check.
    const auto at = [&](int32_t position) {
        for (const auto& b : bends)
            if (b[1] == position)
                return b[2];
        return -1;
    };
    // The middle note must be in tune on its own beat: four semitones, 4 x 682 = 2728, and at the
    // end seven, 4774.
    EXPECT_EQ(at(kQuarter), 4 * 682);
    EXPECT_EQ(bends.back(), (std::array<int32_t, 3>{1, 2 * kQuarter, 7 * 682}));
    EXPECT_TRUE(through.GetNote(2).noteFlags & kBentNote);
}

TEST(PitchBends, NoteCurvesAndShakes) {
    // A guitar's curve along a quarter: forty steps, back to 0 one MDUR after the last.
    PerformanceScore score;
    FillBendable(score);
    // The result is the place of the closing event in the list, so that a caller can go on from
    // there.
    const int32_t closing = NoteCurve(score, 6, CurveType::kAlongNote);
    auto bends = Bends(score);
    ASSERT_GE(bends.size(), 20u);
    EXPECT_EQ(bends.front(), (std::array<int32_t, 3>{2, kQuarter, 0}));
    EXPECT_EQ(ContinuousEventInOrder(score, closing)->value, 0);
    // The closing event sets the bend back to 0. It stands one unit behind the last step of the
    // curve, so the two can never fall together and be merged.
    EXPECT_EQ(ContinuousEventInOrder(score, closing)->position, bends[bends.size() - 2][1] + 1);
    int32_t widest = 0;
    for (const auto& b : bends) {
        // The curve has to stay inside its note, which ends at 2 x 1024.
        EXPECT_LT(b[1], 2 * kQuarter);
        widest = std::max(widest, std::abs(b[2]));
    }
    EXPECT_GT(widest, 50);
    EXPECT_LT(widest, 682) << "less than a semitone";

    PerformanceScore shortNote;
    FillBendable(shortNote);
    // Sixteen units leave no room for the steps of a curve, so the result is 0 and no events are
    // written.
    shortNote.NoteAt(6).duration = 16;
    EXPECT_EQ(NoteCurve(shortNote, 6, CurveType::kAlongNote), 0);
    EXPECT_TRUE(Bends(shortNote).empty()) << "too short for a curve";

    // A wind's shake over a half note: up a minor third (3 x 682) and back, again and again, ending at 0.
    PerformanceScore shake;
    FillBendable(shake);
    // Sets the mark for a shake; the line tests further down set the same bit from an extension
    // line. The note is made twice as long to give room for several cycles.
    shake.NoteAt(6).noteFlags |= 0x1000000;
    shake.NoteAt(6).duration = 2 * kQuarter;
    NoteCurve(shake, 6, CurveType::kShake);
    bends = Bends(shake);
    // Counts how often the curve touches its highest and its lowest value exactly. Adding a
    // comparison adds 1 when it is true.
    int32_t tops = 0, floors = 0;
    for (const auto& b : bends) {
        EXPECT_GE(b[2], 0);
        EXPECT_LE(b[2], 2046);
        tops += b[2] == 2046;
        floors += b[2] == 0;
    }
    EXPECT_GE(tops, 4) << "a top in every cycle";
    EXPECT_GE(floors, 4);
    EXPECT_EQ(bends.back()[2], 0);
    EXPECT_TRUE(shake.GetNote(6).noteFlags & NoteFlag::kGenerated) << "the shaken note leaves the neighbour searches";
}

// Two conversions: from a written level to the value sent to the output, and from one level to the
// next louder or softer one.
TEST(SpanLevels, CurvesAndSteps) {
    Marking ph;
    ph.mode = Approach::kModulation;
    ph.endLevel = 16;
    // The arguments are the level, the loudest level of the phrase and the staff's base volume,
    // then the phrase for its approach. With the modulation approach the curve covers the whole
    // range from 0 to 127; a level of 0 means that there is none and gives the middle, 64.
    EXPECT_EQ(LevelCurve(127, 127, 95, ph), 127);
    EXPECT_EQ(LevelCurve(9, 127, 95, ph), 0);
    EXPECT_EQ(LevelCurve(0, 127, 95, ph), 64) << "no level";
    ph.mode = Approach::kVolume;
    // With the volume approach the loudest mark of a phrase gets the base volume and softer ones
    // lie below it. The curve is not a straight proportion: that would give 95 x 49 / 88 = 52 for
    // the level 49, and 51 is expected.
    EXPECT_EQ(LevelCurve(88, 88, 95, ph), 95) << "the loudest mark plays at the base volume";
    EXPECT_EQ(LevelCurve(49, 88, 95, ph), 51);
    PerformanceScore score;
    FillQuarters(score, 1);
    // The emphasis sets how wide a step is for the two halves of a swell; it is fixed here so that
    // the result does not depend on the default.
    score.prefSet.block.hairpinPairEmphasis = 40;
    EXPECT_EQ(StepLevel(score, 64, 0), 63) << "no step: one lower";
    const uint32_t pair = MarkingFlag::kPair | MarkingFlag::kCrescendo;
    EXPECT_GT(StepLevel(score, 64, pair), 64);
    // The step is stopped at 126, so a level at the very top comes out one lower and not above the
    // range.
    EXPECT_EQ(StepLevel(score, 127, pair), 126);
    EXPECT_LT(StepLevel(score, 64, MarkingFlag::kDiminuendo), 64);
    EXPECT_GT(StepLevel(score, 64, MarkingFlag::kStepLarger), 64);
}

// Makes the staff one whose sounds can change while they last. The passes then draw dynamics as
// controller curves and no longer through the key velocity alone. The family is set on the first
// cell only, which holds the slot's instrument.
void MakeSustaining(PerformanceScore& score) {
    score.CellAt(1, 1).instrument.familyWord = Family::kSustaining;
}

// The events of one kind as measure, position and value, in score order. Tests that look at more
// than one controller call it once for each.
std::vector<std::vector<int32_t>> EventsOfKind(const PerformanceScore& score, int16_t kind) {
    std::vector<std::vector<int32_t>> events;
    for (int32_t k = 0; k < ContinuousEventCount(score); ++k) {
        const PerfEvent& e = *ContinuousEventInOrder(score, k);
        if (e.kind == kind)
            events.push_back({e.measure, e.position, e.value});
    }
    return events;
}

TEST(SpanLevels, SustainedHairpinBecomesAVolumeCurve) {
    // "p", a crescendo over measure 2, "f" at measure 3, on a sustaining staff: the volume rises from the level
    // of "p" to the staff's base volume at "f" in small steps; key velocity is shaped, not ramped.
    PerformanceScore score;
    FillMeasures(score, {"nnnn", "nnnn", "nnnn", "nnnn"});
    MakeSustaining(score);
    AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
    AddMarking(score, 3, 1, 0, 88, MarkingFlag::kDynamic);
    // Added last but found as markings[1] below, because the list is kept in the order of the
    // score.
    AddHairpin(score, MarkingFlag::kCrescendo, 2, 0, 2, 4 * kQuarter);
    ApplyStaffDynamics(score, 1);
    const auto volume = EventsOfKind(score, ContinuousKind::kVolume);
    ASSERT_GT(volume.size(), 30u);
    EXPECT_EQ(volume[0], (std::vector<int32_t>{1, 10, 51})) << "the phrase opens at the level of p";
    EXPECT_EQ(volume[1], (std::vector<int32_t>{2, 0, 51})) << "the ramp starts with the hairpin";
    int32_t previous = 51;
    for (size_t k = 2; k < volume.size(); ++k) {
        // Equal values are allowed next to each other, but none may fall, since a drop inside a
        // crescendo would be heard. The value at the start of measure 3 must be the full base
        // volume, as the new mark takes over there.
        EXPECT_GE(volume[k][2], previous) << k;
        previous = volume[k][2];
        if (volume[k][0] == 3 && volume[k][1] == 0) {
            EXPECT_EQ(volume[k][2], 95) << "f plays at the base volume";
        }
    }
    EXPECT_EQ(previous, 95);
    // The hairpin remembers that its curve has been drawn, and the levels it was drawn between.
    // The flag keeps it from being played a second time through the key velocity.
    EXPECT_TRUE(score.markings[1].flags & MarkingFlag::kCurveMade);
    EXPECT_EQ((std::vector<int32_t>{score.markings[1].startLevel, score.markings[1].endLevel}),
              (std::vector<int32_t>{49, 88}));
    // Velocity under "p" rises a little to keep the attack, under "f" it stays.
    for (int32_t i = 1; i < score.NoteCount(); ++i) {
        // The volume already carries the soft level in measures 1 and 2. If the velocity were low
        // as well, the softness would count twice, so it is raised by 34 there; under the loud
        // mark nothing has to be made up for.
        const PerfNote& note = score.GetNote(i);
        EXPECT_EQ(note.velocityShift, note.measure < 3 ? 34 : 0) << i;
    }

    // Without a mark before the phrase no curve is drawn: the hairpin plays in key velocity, the edges get the
    // volume in force.
    PerformanceScore unmarked;
    FillMeasures(unmarked, {"nnnn", "nnnn"});
    // Without a mark in front there is no level to start a curve from, even though the staff could
    // play one, so the notes themselves have to rise.
    MakeSustaining(unmarked);
    AddHairpin(unmarked, MarkingFlag::kCrescendo, 1, 0, 1, 4 * kQuarter);
    ApplyStaffDynamics(unmarked, 1);
    EXPECT_EQ(EventsOfKind(unmarked, ContinuousKind::kVolume),
              (std::vector<std::vector<int32_t>>{{1, 10, 95}, {2, 4 * kQuarter, 95}}));
    EXPECT_GT(unmarked.GetNote(4).velocityShift, 0);
}

TEST(SpanLevels, LongSoundsSwellWithAutomaticExpression) {
    // Two whole notes after "p": each gets a swell (a crescendo and a diminuendo, a pair) drawn as a volume curve.
    for (const bool automatic : {false, true}) {
        // The same music with and without the option. The run without it shows that swells come
        // from the option alone.
        PerformanceScore score;
        FillMeasures(score, {"n", "n"});
        MakeSustaining(score);
        for (int32_t i = 1; i < score.NoteCount(); ++i)
            score.NoteAt(i).duration = 4 * kQuarter;
        if (automatic)
            score.settings.optionFlags |= Option::kAutomaticExpression;
        AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
        ApplyStaffDynamics(score, 1);
        int32_t swells = 0;
        // A swell consists of two marks, a rise and a fall, so two notes give four. The automatic
        // flag keeps written hairpins out of the count.
        for (const Marking& m : score.markings)
            if ((m.flags & MarkingFlag::kAutomatic) && (m.flags & MarkingFlag::kPair))
                ++swells;
        EXPECT_EQ(swells, automatic ? 4 : 0);
        const auto volume = EventsOfKind(score, ContinuousKind::kVolume);
        int32_t loudest = 0, peakAt = -1, lastInFirst = 0;
        for (const auto& e : volume)
            if (e[0] == 1) {
                // Remembers the first place where the loudest value is reached, and the last value
                // of the measure, which shows whether the swell has died away again.
                if (e[2] > loudest) {
                    loudest = e[2];
                    peakAt = e[1];
                }
                lastInFirst = e[2];
            }
        if (!automatic) {
            EXPECT_EQ(volume.front()[2], 95) << "no swell: the phrase opens at the volume in force";
            continue;
        }
        // p is the phrase's loudest mark (the base volume 95); the swell that opens the phrase after silence starts
        // 12 levels under it (a fifth and a third of the emphasis 24), at 69, and grows from there.
        EXPECT_EQ(volume.front(), (std::vector<int32_t>{1, 10, 69}));
        std::vector<int16_t> starts;
        for (const Marking& m : score.markings)
            if ((m.flags & MarkingFlag::kAutomatic) && (m.flags & MarkingFlag::kCrescendo))
                starts.push_back(m.startLevel);
        // The first swell starts 12 under the mark, 49 - 12 = 37, with 24 / 5 = 4 and 24 / 3 = 8
        // making the 12. The second note follows without a gap and begins at 49 itself.
        EXPECT_EQ(starts, (std::vector<int16_t>{37, 49})) << "the second note follows a sound: it swells from p";
        EXPECT_GT(loudest, 105);
        // The peak has to lie a little before the middle of the note: between 1638 and 2252 of its
        // 4096 units.
        EXPECT_GT(peakAt, 4 * kQuarter * 40 / 100);
        EXPECT_LT(peakAt, 4 * kQuarter * 55 / 100);
        EXPECT_LE(lastInFirst, 96) << "the swell dies back by the end of the note";
    }
}

TEST(SpanLevels, ASwellOnASoundHeldFromBeforeStartsAtItsLevel) {
    // The opening whole note's swell starts under "p" when the note is struck there; when the note sounds from
    // earlier (a slide that starts on the note before it), a dip would be heard in the sound: it starts at "p".
    for (const int16_t shift : {0, -20, -kQuarter}) {
        PerformanceScore score;
        FillMeasures(score, {"n", "n"});
        MakeSustaining(score);
        for (int32_t i = 1; i < score.NoteCount(); ++i)
            score.NoteAt(i).duration = 4 * kQuarter;
        // Moves the start of the first note to before its written place, as a slide would. A shift
        // of 20 is no more than loose timing and keeps the low start; a shift of a full quarter
        // means that the sound is already there.
        score.NoteAt(1).startShift = shift;
        score.settings.optionFlags |= Option::kAutomaticExpression;
        AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
        ApplyStaffDynamics(score, 1);
        const Marking* opening = nullptr;
        // Takes the first automatic crescendo, which belongs to the opening note. The pointer goes
        // into the marking list and is used only while the list stays unchanged.
        for (const Marking& m : score.markings)
            if (!opening && (m.flags & MarkingFlag::kAutomatic) && (m.flags & MarkingFlag::kCrescendo))
                opening = &m;
        ASSERT_NE(opening, nullptr) << shift;
        EXPECT_EQ(opening->startLevel, shift <= -256 ? 49 : 37) << shift;
    }
}

// The phrase over the whole of a FillQuarters score, in the expression-only approach.
Marking WholeStaffPhrase(int16_t measures) {
    Marking ph;
    ph.slot = 1;
    ph.measure = 1;
    ph.endMeasure = measures;
    ph.endPosition = 4 * kQuarter;
    ph.mode = Approach::kExpressionOnly;
    return ph;
}

TEST(SpanLevels, AnAccentStartsAboveTheLevelInForceAndFallsBackToIt) {
    // "mf" (64), an accent's swell on measure 1's second quarter (level 80): it starts a quarter of the level in
    // force above its own level and falls back to the level in force. A written diminuendo right after it (to "p"
    // at measure 2) joins the accent's fall, which then runs to 128 before the diminuendo's end and down to "p".
    for (const bool joined : {false, true}) {
        PerformanceScore score;
        FillQuarters(score, 3);
        AddMarking(score, 1, 1, 0, 64, MarkingFlag::kDynamic);
        // The call returns the index of the record, which is needed because the accent's own level
        // is set afterwards. The index stays valid below, as the later marks go in behind it.
        const int32_t accent = AddMarkingOnce(score, 1, 1, kQuarter, 1, kQuarter + 600,
                                              MarkingFlag::kDiminuendo | MarkingFlag::kAccentFallback);
        score.markings[static_cast<size_t>(accent)].level = 80;
        if (joined) {
            // Drawn from 1724, just behind the accent's end at 1624, up to the start of measure 2.
            // That it is so close is why the two are joined.
            AddHairpin(score, MarkingFlag::kDiminuendo, 1, kQuarter + 700, 2, 0);
            AddMarking(score, 2, 1, 0, 49, MarkingFlag::kDynamic);
        }
        Marking ph = WholeStaffPhrase(3);
        ResolveSpanLevels(score, ph);
        const Marking& a = score.markings[static_cast<size_t>(accent)];
        // A quarter of the level in force is added to the accent's own level: 64 / 4 + 80 = 96.
        EXPECT_EQ(a.startLevel, 64 / 4 + 80) << joined;
        EXPECT_EQ(a.level, a.startLevel) << joined;
        EXPECT_EQ(a.endLevel, joined ? 49 : 64) << joined;
        // Joined, the fall runs to 128 before the bar line, 4096 - 128 = 3968. Measured from its
        // start at 1024 that is 2944, the same as 3 x 1024 - 128. Alone it keeps the 600 it was
        // given.
        EXPECT_EQ((std::vector<int32_t>{a.endMeasure, a.endPosition, a.span}),
                  joined ? (std::vector<int32_t>{1, 4 * kQuarter - 128, 3 * kQuarter - 128})
                         : (std::vector<int32_t>{1, kQuarter + 600, 600}))
            << joined;
        EXPECT_EQ((std::vector<int32_t>{a.effectEndMeasure, a.effectEndPosition}),
                  (std::vector<int32_t>{a.endMeasure, a.endPosition}))
            << "the fall is the accented note's own";
        if (joined) {
            // The diminuendo stands directly behind the accent in the list. Its span flag is taken
            // away and the record stays, so the indices of the other marks do not move.
            EXPECT_FALSE(score.markings[static_cast<size_t>(accent) + 1].flags & MarkingFlag::kSpan)
                << "the diminuendo is the accent's now";
        }
    }
}

TEST(SpanLevels, ALevelDiminuendoAfterAMarkedSpanFallsFromAboveToItsLevel) {
    // "mf", a diminuendo over measure 1's first quarter down to "48" (a mark at measure 3), and a second one from
    // the middle of measure 2 that would stay at 48: it falls one step, and when the span before it carries a mark
    // it is raised by that step so as to end at its old start level; either way it starts at the note there.
    for (const bool marked : {false, true}) {
        PerformanceScore score;
        FillQuarters(score, 3);
        AddMarking(score, 1, 1, 0, 64, MarkingFlag::kDynamic);
        // The flag for a dynamic mark on the first diminuendo is the only difference between the
        // two runs, and it decides in which direction the second one is changed.
        AddHairpin(score, MarkingFlag::kDiminuendo | (marked ? MarkingFlag::kDynamic : 0), 1, 0, 1, kQuarter);
        AddHairpin(score, MarkingFlag::kDiminuendo, 2, kQuarter / 2, 2, 3 * kQuarter);
        AddMarking(score, 3, 1, 0, 48, MarkingFlag::kDynamic);
        Marking ph = WholeStaffPhrase(3);
        ResolveSpanLevels(score, ph);
        const Marking& first = score.markings[1];
        const Marking& second = score.markings[2];
        // Both runs have to reach 48 here first. The checks of the second hairpin mean nothing if
        // the first one ended elsewhere, hence the ASSERT.
        ASSERT_EQ(first.endLevel, 48) << marked;
        EXPECT_LT(second.endLevel, second.startLevel) << marked;
        // Raised by its step, it ends where it would have started.
        EXPECT_EQ(marked ? second.endLevel : second.startLevel, 48) << marked;
        if (marked) {
            EXPECT_GT(second.startLevel, 48);
        }
        // Drawn at 512, inside the first quarter of measure 2, it is moved back to the start of
        // that note. From there it runs 4096 - 16 = 4080, up to shortly before the mark in measure
        // 3.
        EXPECT_EQ(second.position, 0) << marked << ": from the note sounding there";
        EXPECT_EQ(second.span, 4 * kQuarter - 16) << marked << ": to just before the mark";
    }
}

TEST(SpanLevels, SoloStringLibrariesGetAVibratoThroughLongNotes) {
    // A long whole note: the vibrato waits a third of a second, rises to its peak and fades to nothing by the
    // note's end, with channel pressure growing under it; only the solo-string libraries
    // get it, and only when the set asks.
    const struct {
        const char* library;
        bool option;
        bool vibrato;
    } cases[] = {
        {"corvantisolocello", true, true},
        {"theamarelliviolin", true, true},
        {"corvantisolocello", false, false},
        {"orchestralstrings", true, false},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillMeasures(score, {"n", "n"});
        MakeSustaining(score);
        for (int32_t i = 1; i < score.NoteCount(); ++i)
            score.NoteAt(i).duration = 4 * kQuarter;
        // The library name alone decides whether the staff takes part, so it is set on the slot's
        // first cell, and the four cases differ only in it and in the option.
        score.CellAt(1, 1).instrument.libraryName = c.library;
        uint16_t& options = score.prefSet.block.playbackOptions;
        // The option is set or cleared explicitly. Leaving it alone would make two of the cases
        // depend on the default of a new set.
        options = static_cast<uint16_t>(c.option ? options | PlaybackOption::kAutomaticVibrato
                                                 : options & ~PlaybackOption::kAutomaticVibrato);
        AddMarking(score, 1, 1, 0, 49, MarkingFlag::kDynamic);
        ApplyStaffDynamics(score, 1);
        const auto modulation = EventsOfKind(score, ContinuousKind::kModulation);
        const auto pressure = EventsOfKind(score, ContinuousKind::kPressure);
        // Neither controller may appear at all: an output that does not know this use of them
        // would play a vibrato or a swell that nobody asked for.
        if (!c.vibrato) {
            EXPECT_TRUE(modulation.empty()) << c.library << " " << c.option;
            EXPECT_TRUE(pressure.empty()) << c.library << " " << c.option;
            continue;
        }
        ASSERT_FALSE(modulation.empty()) << c.library;
        EXPECT_EQ(modulation.front()[0], 1);
        EXPECT_LE(modulation.front()[1], 10) << "at the note, as early as the region's first measure allows";
        const int32_t plain = modulation.front()[2];
        EXPECT_LT(plain, 15) << "a long note starts plain";
        int32_t peak = 0, peakAt = 0, firstRise = -1, endOfFirst = -1;
        // Goes through the events once and keeps the highest value with its place, the first rise
        // above the plain start, and the value at the start of the second note.
        for (const auto& e : modulation)
            if (e[0] == 1) {
                if (e[2] > peak) {
                    peak = e[2];
                    peakAt = e[1];
                }
                if (firstRise < 0 && e[2] > plain)
                    firstRise = e[1];
            } else if (e[0] == 2 && e[1] == 0) {
                endOfFirst = e[2];
            }
        EXPECT_GE(peak, 115);
        EXPECT_LE(peak, 127);
        // The note lasts well over 85 hundredths of a second: the vibrato waits the longest, 35 hundredths.
        const int32_t wait = 35 * kTempoUnit * TempoAt(score, 1, 0, false) / 6000;
        // The rise may not begin before the wait is over, but the first event that differs can
        // come a little later, as the curve starts almost flat. 256 is the room allowed for that.
        EXPECT_GE(firstRise, wait);
        EXPECT_LT(firstRise, wait + 256) << "the cubic rise starts slowly";
        EXPECT_GT(peakAt, firstRise);
        // The peak must be reached in the first half of the note, so that the second half is left
        // for the fade.
        EXPECT_LT(peakAt, 4 * kQuarter / 2);
        EXPECT_LE(endOfFirst, 15) << "faded out at the note's end, where the next one starts plain";
        int32_t pressureTop = 0;
        for (const auto& e : pressure)
            pressureTop = std::max(pressureTop, e[2]);
        EXPECT_EQ(pressureTop, 50);
    }
}

// The case with the library shows that it outweighs the device: the same device gets the range
// when no library is named.
TEST(PitchBendRange, GoesOnlyToOutputsThatTakeIt) {
    // Four controller events (the range's parameter number, then its value) per staff, except for staves played by
    // the bellacore library or a sampler, which keep their own ranges.
    const struct {
        const char* device;
        const char* library;
        int32_t events;
    } cases[] = {
        {"softsynth", "", 4}, {"externalusbmidiout", "", 4}, {"softsynth", "scorvobellacore", 0},
        {"sampler3", "", 0},  {"samplerplayer2", "", 0},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillQuarters(score, 1);
        score.CellAt(1, 1).instrument.deviceName = c.device;
        score.CellAt(1, 1).instrument.libraryName = c.library;
        // No note is needed for this pass; the first cell of the slot, with the names of device
        // and library, decides.
        SendPitchBendRange(score);
        EXPECT_EQ(ContinuousEventCount(score), c.events) << c.device << " " << c.library;
    }
}

TEST(RegionPasses, TheLevelAtTheRegionsEndIsSentAgainAfterIt) {
    // A run that stops at measure 2 of 4 sends each staff's level after its end, unless the score's own data sets
    // the level there; a run to the document's end sends nothing.
    const struct {
        int16_t documentEnd;
        uint32_t cellFlags;
        bool sent;
    } cases[] = {
        {4, 0, true},
        {4, CellFlag::kUserLevels, false},
        {4, CellFlag::kLevelKept, false},
        {2, 0, false},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        // Three measures in the model while the region ends with the second, so there is a place
        // behind the region for the event to go.
        FillQuarters(score, 3);
        score.region.endMeasure = 2;
        // The document starts as a copy of the shortened region and then gets its own end. With
        // both ends equal there is no music behind the run, and nothing has to be restored.
        score.document = score.region;
        score.document.endMeasure = c.documentEnd;
        // The level is set inside the region at measure 2. It has to be sent again at the start of
        // measure 3, because the run may have changed the volume after it.
        AddMarking(score, 2, 1, 0, 60, MarkingFlag::kVolume);
        // The flags stand on the cell behind the region. Either of them says that the level there
        // is taken care of, so a second event would overwrite the score's own data.
        score.MarkCell(3, 1, c.cellFlags);
        RestoreLevelsAfterRegion(score);
        const auto volume = EventsOfKind(score, ContinuousKind::kVolume);
        if (!c.sent) {
            EXPECT_TRUE(volume.empty()) << c.documentEnd << " " << c.cellFlags;
            continue;
        }
        EXPECT_EQ(volume, (std::vector<std::vector<int32_t>>{{3, 0, 60}}));
    }
}

// The two hairpins meet in the middle of measure 2. They must be recognised as one swell, so that
// the peak is played once and the fall starts from the height that the rise has reached.
TEST(SpanLevels, CrescendoMeetingADiminuendoMakesAPair) {
    PerformanceScore score;
    FillMeasures(score, {"nnnn", "nnnn", "nnnn"});
    MakeSustaining(score);
    // With this approach the dynamics move to the expression controller and the volume stays
    // still, so exactly one volume event is expected at the end.
    score.prefSet.block.dynamicApproach = Approach::kExpressionOnly;
    AddMarking(score, 1, 1, 0, 62, MarkingFlag::kDynamic);
    AddHairpin(score, MarkingFlag::kCrescendo, 2, 0, 2, 2 * kQuarter);
    AddHairpin(score, MarkingFlag::kDiminuendo, 2, 2 * kQuarter, 3, 0);
    ApplyStaffDynamics(score, 1);
    const Marking& a = score.markings[1];
    const Marking& b = score.markings[2];
    EXPECT_TRUE((a.flags & MarkingFlag::kPair) && (b.flags & MarkingFlag::kPair));
    // The rise is cut 16 units short, 2048 - 16 = 2032. Its last step thus comes before the first
    // one of the fall, and the two curves cannot write to the same place.
    EXPECT_EQ(a.endPosition, 2 * kQuarter - 16) << "the crescendo stops just before the diminuendo";
    EXPECT_GT(a.endLevel, a.startLevel);
    EXPECT_LT(b.endLevel, b.startLevel);
    const auto expression = EventsOfKind(score, ContinuousKind::kExpression);
    ASSERT_FALSE(expression.empty());
    // The curve has its highest value near the join at 2048. A tolerance of 64 is allowed because
    // the steps of the curve do not have to fall on it.
    const auto peak = std::max_element(expression.begin(), expression.end(),
                                       [](const auto& x, const auto& y) { return x[2] < y[2]; });
    EXPECT_EQ((*peak)[0], 2) << "the swell peaks in measure 2";
    EXPECT_NEAR((*peak)[1], 2 * kQuarter, 64);
    EXPECT_LT(expression.back()[2], (*peak)[2]);
    EXPECT_EQ(EventsOfKind(score, ContinuousKind::kVolume).size(), 1u) << "the base volume before the phrase";
}

// Words and lines are turned into pedal presses and releases. A new pedal word while the pedal is
// down first lifts it, 256 before the word, so that the old harmony does not run into the new one;
// a release comes 200 before its sign.
TEST(PedalPasses, WordsAndLinesBecomeSustainPedalEvents) {
    PerformanceScore score;
    FillQuarters(score, 4);
    // The end is left at 0 for words and signs, which stand at one point; a line gives both ends.
    const auto item = [&](int16_t code, int16_t measure, int32_t position, int16_t endMeasure = 0,
                          int32_t endPosition = 0) {
        ScoreItem i;
        i.code = code;
        i.slot = 1;
        i.measure = measure;
        i.position = position;
        i.endMeasure = endMeasure;
        i.endPosition = endPosition;
        InsertScoreItem(score, i);
    };
    item(ItemCode::kPedalWord, 1, 0);
    item(ItemCode::kPedalWord, 1, 2 * kQuarter);
    item(ItemCode::kPedalRelease, 2, kQuarter);
    item(ItemCode::kPedalLine, 3, 512, 4, kQuarter);
    // The first run is made without the option and must write nothing. If it did write events, the
    // second run would add to them and the list below would be too long.
    PedalMarkingsPass(score);
    EXPECT_TRUE(EventsOfKind(score, ContinuousKind::kSustainPedal).empty()) << "pedal markings not interpreted";
    score.settings.interpretFlags |= Interpret::kPedalMarkings;
    PedalMarkingsPass(score);
    EXPECT_EQ(EventsOfKind(score, ContinuousKind::kSustainPedal),
              (std::vector<std::vector<int32_t>>{{1, 128, kPedalDown},
                                                 {1, 2 * kQuarter - 256, kPedalUp},
                                                 {1, 2 * kQuarter, kPedalDown},
                                                 {2, kQuarter - 200, kPedalUp},
                                                 {3, 512, kPedalDown},
                                                 {4, kQuarter - 200, kPedalUp}}));
    // Each cell counts the pedal marks in its measure: two words in the first, one mark in each of
    // the others. The automatic pedal uses this count to leave measures with written marks alone.
    const int16_t counted[] = {2, 1, 1, 1};
    for (int16_t m = 1; m <= 4; ++m)
        EXPECT_EQ(score.GetCell(1, m).counter, counted[m - 1]) << m;
}

// Gives the measures of the first slot their beat groups. The plain quarters have none, and the
// accent rules need them to know where the beats fall. The measure's length is changed to match
// the meter, but the notes stay as they are.
void SetMeter(PerformanceScore& score, int16_t beats, int16_t beatDuration) {
    for (int16_t m = score.region.startMeasure; m <= score.region.endMeasure; ++m) {
        MeasureCell& cell = score.CellAt(score.region.startSlot, m);
        PlainBeatGroups(beats, beatDuration, cell.beatGroups);
        cell.measureDuration = beats * beatDuration;
    }
}

// The curve says how far a point in the measure is pushed by the feel of the meter. It depends on
// the distance to the beats and grows with the setting: 105 at a feel of 60 becomes 52 at 30, half
// of it with the fraction dropped.
TEST(MetricAccent, CurveRisesAtTheBeats) {
    PerformanceScore score;
    FillQuarters(score, 2);
    SetMeter(score, 4, 1024);
    score.settings.rhythmicFeel = 60;
    EXPECT_EQ(AccentCurve(score, 1, 0), 10) << "just at the beat, on the way up";
    EXPECT_EQ(AccentCurve(score, 1, 64), 105) << "just after the beat";
    EXPECT_EQ(AccentCurve(score, 1, 960), 60) << "shortly before the next beat";
    // A negative position reaches back over the bar line: -960 from measure 2 is 4096 - 960 = 3136
    // in measure 1, and both ways of naming the place must give the same value.
    EXPECT_EQ(AccentCurve(score, 2, -960), AccentCurve(score, 1, 4 * kQuarter - 960)) << "into the previous measure";
    score.settings.rhythmicFeel = 30;
    EXPECT_EQ(AccentCurve(score, 1, 64), 52);
    // The push changes start and stop times, so it must vanish when the set leaves those alone,
    // whatever the feel is.
    score.prefSet.block.startStopMode = DataMode::kNoEffect;
    EXPECT_EQ(AccentCurve(score, 1, 64), 0) << "start and stop times left alone";
    PerformanceScore waltz;
    FillQuarters(waltz, 1);
    SetMeter(waltz, 3, 1024);
    waltz.settings.rhythmicFeel = 60;
    EXPECT_EQ(AccentCurve(waltz, 1, 64), 105);
    // The option changes the shape of the curve in three-beat measures only; the same place just
    // behind the first beat goes from 105 to -85.
    waltz.settings.optionFlags |= 1 << 12;
    EXPECT_EQ(AccentCurve(waltz, 1, 64), -85) << "the waltz feel leans on the second beat";
}

// The downbeat gets the most, 12, the other beats less, and a note between the beats nothing. With
// the option in the fourth case the downbeat is given no more than an ordinary beat, 4. A lower
// accent setting makes the third beat weaker in proportion.
TEST(MetricAccent, StrongBeatsLouderAndNotesOnTheCurve) {
    const struct {
        int16_t beats, beatDuration;
        int32_t position;
        int16_t accents;
        uint16_t options;
        int16_t shift;
    } cases[] = {
        {4, 1024, 0, 60, 0, 12}, {4, 1024, 2 * kQuarter, 30, 0, 4}, {4, 1024, kQuarter, 60, 0, 4},
        {4, 1024, 0, 60, 1, 4},  {2, 2048, 2048, 60, 0, 8},         {4, 1024, 512, 60, 0, 0},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillQuarters(score, 1);
        SetMeter(score, c.beats, c.beatDuration);
        score.settings.rhythmicAccents = c.accents;
        score.settings.optionFlags = c.options;
        PerfNote& note = score.NoteAt(1);
        // The first note is moved to the place under test. It keeps its number and cell, so the
        // meter set above still applies to it.
        note.position = c.position;
        note.duration = 512;
        ApplyMetricAccent(score, 1, MetricMode::kVelocity, score.SlotInstrument(1));
        EXPECT_EQ(score.GetNote(1).velocityShift, c.shift) << c.beats << "/" << c.beatDuration << " at " << c.position;
        EXPECT_EQ(score.GetNote(1).startShift, 0) << "velocity mode leaves the timing";
    }
    PerformanceScore timed;
    FillQuarters(timed, 1);
    SetMeter(timed, 4, 1024);
    timed.settings.rhythmicFeel = 60;
    timed.settings.rhythmicAccents = 60;
    // Gives each note another key. The rule for a note that the same key continues would otherwise
    // apply to all of them and change their ends.
    for (int32_t i = 1; i < timed.NoteCount(); ++i)
        timed.NoteAt(i).midiKey = static_cast<int16_t>(60 + i);
    ApplyMetricAccent(timed, 2, 0, timed.SlotInstrument(1));
    EXPECT_EQ(
        (std::vector<int32_t>{timed.GetNote(2).startShift, timed.GetNote(2).stopShift, timed.GetNote(2).velocityShift}),
        (std::vector<int32_t>{0, 0, 0}))
        << "mode 0 changes nothing";
    ApplyMetricAccent(timed, 2, MetricMode::kTiming, timed.SlotInstrument(1));
    // The start takes the curve at the note's own place, 1024, and the stop takes it at the place
    // where the note ends, 2048, less one unit, so the note is over when the next one begins.
    EXPECT_EQ(timed.GetNote(2).startShift, AccentCurve(timed, 1, kQuarter));
    EXPECT_EQ(timed.GetNote(2).stopShift, AccentCurve(timed, 1, 2 * kQuarter) - 1);
    // Now the next note has the same key. The end must not run past the new attack, which would
    // cut it off.
    timed.NoteAt(3).midiKey = timed.GetNote(2).midiKey;
    ApplyMetricAccent(timed, 2, MetricMode::kTiming, timed.SlotInstrument(1));
    EXPECT_EQ(timed.GetNote(2).stopShift, AccentCurve(timed, 1, 2 * kQuarter) - 2)
        << "a note the same key continues keeps its end on the beat";
    // The same bit of the pass flags cuts a phrase in the test of the phrase dynamics, so a mark
    // set here has an effect on the volume pass later.
    EXPECT_TRUE(timed.GetNote(3).passFlags & 0x80000000u) << "the continuation is marked";
}

// Corrections that depend on how an instrument reacts to a key: an organ does not react at all, so
// its shift of 25 becomes 0, and a harpsichord hardly, so 20 becomes 6. A low piano key is played
// 6 softer, but only with the option set.
TEST(NoteShaping, InstrumentRulesOnKeyVelocity) {
    const struct {
        uint32_t family;
        int16_t key;
        uint16_t options;
        int16_t before, after;
    } cases[] = {
        {Family::kOrgan | Family::kSustaining | 'T', 60, 0, 25, 0},
        {Family::kHarpsichord | 'R', 60, 0, 20, 6},
        {Family::kKeyboard | 'P', 24, 1 << 10, 0, -6},
        {Family::kKeyboard | 'P', 48, 1 << 10, 0, 0},
        {Family::kKeyboard | 'P', 24, 0, 0, 0},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillQuarters(score, 1);
        SetMeter(score, 4, 1024);
        score.CellAt(1, 1).instrument.familyWord = c.family;
        score.settings.optionFlags = c.options;
        PerfNote& note = score.NoteAt(2);
        // The key and the earlier shift are put in before the pass, which works on what other
        // passes have already written to the note.
        note.midiKey = c.key;
        note.velocityShift = c.before;
        ShapeNotes(score);
        EXPECT_EQ(score.GetNote(2).velocityShift, c.after) << std::hex << c.family << std::dec << " key " << c.key;
    }
}

TEST(NoteShaping, SampleLibrariesShapeTheirAttacks) {
    // A sustaining staff at the level 40 (a volume mark), the second quarter shaped with and without the set's
    // option for its library: a grace note on the bellacore library comes 30 louder; an unslurred quarter on a
    // solo-string library takes the velocity of its level (12 for 40) in place of 40; other outputs and the
    // options for the other library change nothing.
    const struct {
        const char* device;
        const char* library;
        uint16_t option;
        bool grace;
        int32_t change;
    } cases[] = {
        {"externalbellacore", "", PlaybackOption::kOptimizeAttacks, true, 30},
        {"externalbellacore", "", PlaybackOption::kOptimizeAttacks, false, 0},
        {"softsynth", "corvantisolocello", PlaybackOption::kOptimizeSoloStrings, false, 12 - 40},
        {"softsynth", "corvantisolocello", PlaybackOption::kOptimizeAttacks, false, 0},
        {"softsynth", "", PlaybackOption::kOptimizeSoloStrings, false, 0},
    };
    for (const auto& c : cases) {
        // One result without the option and one with it, indexed by the bool itself. The
        // comparison uses the difference, so what the other shaping rules add in both runs cancels
        // out.
        int32_t shaped[2] = {};
        for (const bool on : {false, true}) {
            PerformanceScore score;
            FillQuarters(score, 1);
            SetMeter(score, 4, 1024);
            UniversalInstrumentProperty& instrument = score.CellAt(1, 1).instrument;
            instrument.familyWord = Family::kSustaining;
            instrument.deviceName = c.device;
            instrument.libraryName = c.library;
            AddMarking(score, 1, 1, 0, 40, MarkingFlag::kVolume);
            uint16_t& options = score.prefSet.block.playbackOptions;
            // Both options are cleared before the one under test is set. The defaults of the set
            // can therefore not switch on the other library's rule.
            options = static_cast<uint16_t>(
                (options & ~(PlaybackOption::kOptimizeAttacks | PlaybackOption::kOptimizeSoloStrings)) |
                (on ? c.option : 0));
            if (c.grace) {
                score.NoteAt(2).entryFlags |= EntryBit::kGrace;
                // A grace note has no length of its own; the bit alone would leave a note that is
                // both a quarter and a grace note.
                score.NoteAt(2).duration = 0;
            }
            ShapeNotes(score);
            shaped[on] = score.GetNote(2).velocityShift;
        }
        EXPECT_EQ(shaped[1] - shaped[0], c.change) << c.device << " " << c.library << " " << c.option;
    }
}

// Staves of 4/4 measures, each slot's notes given as (duration, key) in order (key 0: a rest), layer 0.
void FillStaves(PerformanceScore& score, int16_t measures,
                const std::vector<std::vector<std::pair<int32_t, int16_t>>>& staves) {
    const auto slots = static_cast<int16_t>(staves.size());
    score.ResetScore(1);
    score.region = RunRegion{0, 1, slots, 1, measures};
    score.SetRange(measures, slots, 1);
    // Notes are stored staff by staff, so the first number of the second staff comes after the
    // last of the first. Tests get a note's number from its cell and not by counting beats.
    for (int16_t slot = 1; slot <= slots; ++slot) {
        size_t next = 0;
        for (int16_t m = 1; m <= measures; ++m) {
            MeasureCell cell;
            cell.slot = slot;
            cell.measure = m;
            cell.measureDuration = 4 * kQuarter;
            PlainBeatGroups(4, 1024, cell.beatGroups);
            cell.layers[0].firstNote = score.NoteCount();
            // When a staff's list is used up the remaining measures get no notes, and their range
            // ends one before it begins.
            for (int32_t position = 0; position < 4 * kQuarter && next < staves[slot - 1].size(); ++next) {
                const auto [duration, key] = staves[slot - 1][next];
                PerfNote note;
                note.slot = slot;
                note.measure = m;
                note.position = position;
                note.duration = duration;
                note.midiKey = key;
                // The key 0 marks a rest here, so a real note cannot have that key in these tests.
                note.entryFlags = EntryBit::kValid | (key != 0 ? EntryBit::kNote : 0);
                note.noteFlags = key != 0 ? NoteFlag::kSounds : 0;
                score.AppendNote(note);
                position += duration;
            }
            cell.layers[0].lastNote = score.NoteCount() - 1;
            score.StoreCell(cell);
        }
    }
}

// The pass belongs to the lower staff of a piano but has to listen to both, as a clash in the
// upper staff alone is enough for a change of pedal.
TEST(PedalPasses, ThePianoPedalChangesWithTheHarmony) {
    using Notes = std::vector<std::pair<int32_t, int16_t>>;
    // A piano's two staves: one harmony in measure 1; in measure 2 the upper staff's G4 rises to G#4 at the half
    // (a semitone against it): the pedal changes there. Measure 3 has a pedal mark: left alone.
    PerformanceScore score;
    FillStaves(score, 3,
               {Notes{{4096, 67}, {2048, 67}, {2048, 68}, {4096, 67}}, Notes{{4096, 48}, {4096, 48}, {4096, 48}}});
    // The roles tie the two slots together: the first staff of the instrument and the last. A lone
    // staff without such a role, as in the last case, is passed over even if it is a piano.
    score.CellAt(1, 1).instrument.staffFlags = StaffRole::kKeyboardFirst;
    score.CellAt(2, 1).instrument.familyWord = Family::kKeyboard | 'P';
    score.CellAt(2, 1).instrument.staffFlags = StaffRole::kKeyboardLast;
    // Stands for a written pedal mark in measure 3, in the same count that the pass for the
    // written marks keeps.
    score.CellAt(2, 3).counter = 1;
    int32_t end = 0;
    // Asks how far one pedal can reach from a given place and returns the end through the last
    // argument. Asked again from that end, it finds the next stretch, which is how a measure is
    // divided up.
    EXPECT_TRUE(PedalReach(score, 2, 2, 0, end));
    EXPECT_EQ(end, 2048) << "up to the clash";
    EXPECT_TRUE(PedalReach(score, 2, 2, 2048, end));
    EXPECT_EQ(end, 4096) << "the new harmony holds to the bar line";
    // Each stretch is played 150 inside its limits at both ends: from 0 to 2048 the pedal goes
    // down at 150 and up at 1898, and the next stretch begins at 2198. The gap of 300 lets the old
    // harmony stop.
    AutoPedalPass(score);
    EXPECT_EQ(EventsOfKind(score, ContinuousKind::kSustainPedal),
              (std::vector<std::vector<int32_t>>{{1, 150, kPedalDown},
                                                 {1, 3946, kPedalUp},
                                                 {2, 150, kPedalDown},
                                                 {2, 1898, kPedalUp},
                                                 {2, 2198, kPedalDown},
                                                 {2, 3946, kPedalUp}}));
    PerformanceScore lone;
    FillStaves(lone, 1, {Notes{{4096, 48}}});
    lone.CellAt(1, 1).instrument.familyWord = Family::kKeyboard | 'P';
    AutoPedalPass(lone);
    EXPECT_TRUE(EventsOfKind(lone, ContinuousKind::kSustainPedal).empty()) << "a staff that is no piano's lower staff";
}

// A dotted eighth and a sixteenth in one staff against a triplet in the other. The sixteenth
// stands at 768 and the last note of the triplet at 341 + 342 = 683, so the two are close but not
// together, and the pass marks the sixteenth to be aligned.
TEST(TimingPasses, SixteenthAgainstATripletAndTheTempoAtARepeat) {
    using Notes = std::vector<std::pair<int32_t, int16_t>>;
    const struct {
        Notes triplet;
        uint16_t options;
        // The expected bits depend on the option for dotted notes: bit 5 clear gives one, set
        // gives the other. A triplet divided differently, or one with a rest in the middle, gets
        // neither.
        uint32_t flag;
    } cases[] = {{{{341, 72}, {342, 74}, {341, 76}}, 0, 0x200},
                 {{{341, 72}, {342, 74}, {341, 76}}, 1 << 5, 0x100},
                 {{{342, 72}, {341, 74}, {341, 76}}, 0, 0},
                 {{{341, 72}, {342, 0}, {341, 76}}, 0, 0}};
    for (const auto& c : cases) {
        PerformanceScore score;
        Notes upper = c.triplet;
        // Fills up the measure, so that the upper staff has the full length that the lower one
        // has.
        upper.push_back({3072, 79});
        FillStaves(score, 1, {upper, Notes{{768, 48}, {256, 55}, {3072, 52}}});
        score.settings.optionFlags = c.options;
        TripletAlignmentPass(score);
        // The sixteenth is the second note of the lower staff; its number is taken from the cell
        // because the upper staff's notes come first.
        const int32_t sixteenth = score.GetCell(2, 1).layers[0].firstNote + 1;
        EXPECT_EQ(score.GetNote(sixteenth).noteFlags & 0x300, c.flag) << c.triplet[0].first << " " << c.options;
    }
    PerformanceScore repeated;
    FillQuarters(repeated, 3);
    // The start of a repeat has to state its tempo again: on the way back the playback would
    // otherwise go on with the tempo reached at the end of the repeat.
    repeated.CellAt(1, 2).repeatMark = -1;
    RepeatStartTempoPass(repeated);
    ASSERT_EQ(repeated.tempoEvents.size(), 1u);
    EXPECT_EQ((std::vector<int32_t>{repeated.tempoEvents[0].measure, repeated.tempoEvents[0].position,
                                    repeated.tempoEvents[0].value}),
              (std::vector<int32_t>{2, 0, 120}));
}

// Checks the search for a layer's notes across empty measures. The result is 0 when nothing is
// found, which cannot be a note, as the numbers begin at 1.
TEST(PerformanceScore, LayerRangesFoundFromAMeasureOn) {
    // Four measures of quarters; the first layer's range is empty in measures 2 and 3: walking on from measure 2
    // finds the range of measure 4; past the region's end nothing is found.
    PerformanceScore score;
    FillQuarters(score, 4);
    const int32_t fourth = score.GetCell(1, 4).layers[0].firstNote;
    // An empty range is put in place of the real one. The notes themselves are still in the list,
    // so the search can only go by the ranges.
    score.SetLayerRange(2, 1, 0, LayerRange{});
    score.SetLayerRange(3, 1, 0, LayerRange{});
    EXPECT_EQ(score.FirstNoteFrom(1, 2, 0), fourth);
    EXPECT_EQ(score.LastNoteFrom(1, 2, 0), fourth + 3);
    EXPECT_EQ(score.FirstNoteFrom(1, 1, 0), score.GetCell(1, 1).layers[0].firstNote);
    EXPECT_EQ(score.FirstNoteFrom(1, 2, 1), 0) << "a layer without notes";
    EXPECT_EQ(score.FirstNoteFrom(1, 5, 0), 0);
    // Both values are written to the cell of slot 1 and read back through lookups by measure; the
    // value for slot 0 comes from the row that serves as reference for the whole score.
    score.CellAt(1, 3).repeatMark = -1;
    score.CellAt(1, 3).keySignature = 2;
    EXPECT_EQ(score.RepeatMark(3), -1);
    EXPECT_EQ(score.MeasureValue(3, 0), 2) << "slot 0 reads the reference row";
    EXPECT_EQ(score.MeasureValue(3, 1), 2);
}

// The search covers the stretch between two marks, with the starting point included. It is used to
// decide whether a sound can be carried from one mark to the next.
TEST(NoteQueries, TheFirstRestBetweenTwoMarkings) {
    // Quarters with a rest on the third beat of measure 2: looked for from a point of measure 1 up to a marking at
    // measure 2's last beat, the rest is found; from after it, or up to a marking before it, none.
    PerformanceScore score;
    FillMeasures(score, {"nnnn", "nnrn"});
    // Three entries into measure 2: its first number is 5, so the rest is 7.
    const int32_t rest = score.GetCell(1, 2).layers[0].firstNote + 2;
    const auto marking = [](int16_t measure, int32_t position) {
        Marking m;
        m.slot = 1;
        m.measure = measure;
        m.position = position;
        return m;
    };
    EXPECT_EQ(FirstRestInSpan(score, marking(1, 2 * kQuarter), marking(2, 3 * kQuarter)), rest);
    EXPECT_EQ(FirstRestInSpan(score, marking(2, 2 * kQuarter), marking(2, 3 * kQuarter)), rest) << "at the point";
    EXPECT_EQ(FirstRestInSpan(score, marking(2, 3 * kQuarter), marking(2, 4 * kQuarter)), 0);
    EXPECT_EQ(FirstRestInSpan(score, marking(1, 0), marking(2, kQuarter)), 0);
}

// Counts the grace notes that follow one another from a given one, itself included: 3 from the
// first and 2 from the second. With the last argument true the whole run has to be on one key, and
// a single different note makes the result 0.
TEST(NoteQueries, GraceRunsFromANote) {
    // Three single grace notes before a quarter, the last a step higher.
    PerformanceScore score;
    FillQuarters(score, 1);
    const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
    for (int32_t k = first; k < first + 3; ++k)
        score.NoteAt(k).entryFlags |= EntryBit::kGrace;
    for (int32_t k = first; k < first + 4; ++k)
        score.NoteAt(k).midiKey = k == first + 2 ? 62 : 60;
    EXPECT_EQ(GraceRunLength(score, first, false), 3);
    EXPECT_EQ(GraceRunLength(score, first, true), 0) << "the third differs in key";
    EXPECT_EQ(GraceRunLength(score, first + 1, false), 2);
    EXPECT_EQ(GraceRunLength(score, first + 3, false), 0) << "not a grace note";
}

// Looks for accompaniment patterns in a staff: even notes that repeat a figure or a key. A found
// figure is entered in a list, and its notes are marked.
TEST(AccompanimentFigures, BrokenChordsAndRepeatedNotes) {
    using Notes = std::vector<std::pair<int32_t, int16_t>>;
    // Repeats a short pattern n times, so that the length of a figure can be seen in the table.
    const auto times = [](int n, Notes pattern) {
        Notes notes;
        for (int i = 0; i < n; ++i)
            notes.insert(notes.end(), pattern.begin(), pattern.end());
        return notes;
    };
    Notes changed = times(8, {{512, 60}});
    // One of eight equal notes is changed, in the middle. Neither half is then long enough to
    // count as a figure alone.
    changed[4].second = 64;
    const struct {
        const char* what;
        int16_t measures;
        Notes notes;
        bool figure;
    } cases[] = {
        {"a broken chord in eighths over two measures", 2, times(4, {{512, 48}, {512, 55}, {512, 64}, {512, 55}}),
         true},
        {"eight repeated eighths", 1, times(8, {{512, 60}}), true},
        {"the fifth on another key", 1, changed, false},
        {"leaping half notes", 2, times(2, {{2048, 48}, {2048, 60}}), false},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillStaves(score, c.measures, {c.notes});
        AccompanimentFigurePass(score);
        // The list holds one entry even when nothing has been found, so a single figure makes it
        // two. The same holds for the dotted case below, where two figures make three.
        EXPECT_EQ(score.figures.size(), c.figure ? 2u : 1u) << c.what;
        for (int32_t i = 1; i < score.NoteCount(); ++i)
            EXPECT_EQ((score.GetNote(i).noteFlags & kAccompanimentNote) != 0, c.figure) << c.what << " note " << i;
    }
    // A dotted note breaks a run: each side is tested alone.
    Notes broken = times(2, {{512, 48}, {512, 55}, {512, 64}, {512, 55}});
    broken.push_back({1536, 60});
    Notes after = times(2, {{512, 48}, {512, 55}, {512, 64}, {512, 55}});
    broken.insert(broken.end(), after.begin(), after.end());
    PerformanceScore score;
    FillStaves(score, 4, {broken});
    AccompanimentFigurePass(score);
    EXPECT_EQ(score.figures.size(), 3u) << "two figures around the dotted note";
    // Note 9 is the dotted one, behind the eight eighths. It must stay unmarked although there is
    // a figure on each side of it.
    EXPECT_FALSE(score.GetNote(9).noteFlags & kAccompanimentNote);
}

// The kind of the step is told from the distance between the two bass keys: 48 - 43 = 5 up or 55 -
// 48 = 7 down for one kind, 7 up or 5 down for the other. A distance of 2 is no cadence.
TEST(Cadences, BassStepsIntoAMeasureSlowDownBeforeIt) {
    using Notes = std::vector<std::pair<int32_t, int16_t>>;
    // Whole notes over a bass on E2; into measure 8 the bass steps a fourth up or a fifth down (authentic: the tempo
    // comes back 256 into the measure), a fifth up or a fourth down (plagal: at its start), or a second (nothing).
    const struct {
        int16_t from, to;
        int32_t cadences;
        int32_t restoreAt;
    } cases[] = {{43, 48, 1, 256}, {55, 48, 1, 256}, {48, 55, 1, 0}, {53, 48, 1, 0}, {48, 50, 0, -1}};
    for (const auto& c : cases) {
        Notes bass(10, {4096, 40}), melody(10, {4096, 72});
        // Index 6 is measure 7 and index 7 is measure 8, as each measure holds one whole note. The
        // other measures stay on key 40.
        bass[6].second = c.from;
        bass[7].second = c.to;
        PerformanceScore score;
        // The order matters: the bass is looked for in the lowest staff, so it has to be the last
        // one.
        FillStaves(score, 10, {melody, bass});
        // The slowing down is scaled by the rubato setting, so a value is given here that makes it
        // visible.
        score.settings.rubato = 10;
        const int32_t found = CadencePass(score);
        EXPECT_EQ(found, c.cadences) << c.from << " -> " << c.to;
        if (c.cadences == 0) {
            EXPECT_TRUE(score.tempoEvents.empty());
            continue;
        }
        ASSERT_GE(score.tempoEvents.size(), 3u);
        EXPECT_EQ((std::vector<int32_t>{score.tempoEvents.front().measure, score.tempoEvents.front().position}),
                  (std::vector<int32_t>{7, 2048}))
            << "the ramp starts half-way through the measure before";
        const PerfEvent& restore = score.tempoEvents.back();
        EXPECT_EQ((std::vector<int32_t>{restore.measure, restore.position, restore.value}),
                  (std::vector<int32_t>{8, c.restoreAt, 120}));
        // The last event is left out, because it brings back the old tempo. Between the others
        // equal tempos are allowed, as a small change can vanish when it is cut to a whole number.
        for (size_t k = 1; k + 1 < score.tempoEvents.size(); ++k)
            EXPECT_LE(score.tempoEvents[k].value, score.tempoEvents[k - 1].value) << k;
    }
    // The cadence is in the fifth staff and would be found in a score of up to four.
    PerformanceScore five;
    std::vector<Notes> staves(5, Notes(10, {4096, 40}));
    staves[4][6].second = 43;
    staves[4][7].second = 48;
    FillStaves(five, 10, staves);
    EXPECT_EQ(CadencePass(five), 0) << "more than four staves: no cadences";
    PerformanceScore tune;
    // The step in measure 7 would have the right distance, but the staff is high and alone, so it
    // is taken as a melody.
    Notes line(10, {4096, 72});
    line[6].second = 67;
    FillStaves(tune, 10, {line});
    EXPECT_EQ(CadencePass(tune), 0) << "a lone staff's tune has no bass";
}

// Small questions about the neighbours of a note, asked on two measures: a tied note, a note and
// two rests, then a grace note before three quarters.
TEST(NoteQueries, TiesRestsGracesAndLayers) {
    PerformanceScore score;
    FillMeasures(score, {"tnrr", "gnnn"});
    const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
    EXPECT_TRUE(ChordTiedForward(score, first));
    EXPECT_FALSE(ChordTiedForward(score, first + 1));
    // The number is passed by reference and moved along by the call. It starts on the first of two
    // rests and is left on the second, so the caller can go on behind them; from a note it does
    // not move.
    int32_t p = first + 2;
    EXPECT_EQ(PrecedingRestTime(score, p), 2 * kQuarter);
    EXPECT_EQ(p, first + 3) << "left on the last rest summed";
    p = first;
    EXPECT_EQ(PrecedingRestTime(score, p), 0) << "a note has no rests before it";
    const int32_t second = score.GetCell(1, 2).layers[0].firstNote;
    EXPECT_EQ(GraceCountBefore(score, second + 1), 1);
    EXPECT_EQ(GraceCountBefore(score, second + 2), 0);
    EXPECT_EQ(EarliestLayer(score, 1, 2), 0);
    EXPECT_EQ(NextLayerOverhang(score, first), 0) << "no second layer";

    // A second layer whose frame holds no entries keeps nothing sounding; a whole note in it keeps sounding for
    // the three quarters after the first note.
    PerfNote held;
    held.slot = 1;
    held.measure = 1;
    held.layer = 1;
    held.duration = held.notatedDuration = 4 * kQuarter;
    MeasureCell cell = score.GetCell(1, 1);
    // The range is made from the present count, which is the number that the note appended below
    // will get. Its first and last number are the same, as the layer holds one entry.
    cell.layers[1] = LayerRange{score.NoteCount(), score.NoteCount(), 0};
    score.StoreCell(cell);
    score.AppendNote(held);
    // The entry has a length but neither an entry number nor flags, so it stands for an empty
    // frame and must not count as a sound.
    EXPECT_EQ(NextLayerOverhang(score, first), 0) << "an empty frame's stand-in";
    PerfNote& whole = score.NoteAt(cell.layers[1].firstNote);
    // With a number and the note bits the same entry becomes a real note. It lasts 4096 and the
    // first note 1024, so 3072 remain.
    whole.entryNumber = 99;
    whole.entryFlags = EntryBit::kValid | EntryBit::kNote;
    EXPECT_EQ(NextLayerOverhang(score, first), 3 * kQuarter);
}

// The first note gets the start bit and the legato bit, the notes between them the legato bit, and
// the last one the end bit alone, as it is the first that may let go.
TEST(NoteQueries, ASlurHoldsTheNotesUnderItAndEndsAtItsLastNote) {
    using namespace NoteFlag;
    const uint32_t kSlurFlags = kSlurStart | kLegatoMiddle | kSlurEnd;
    const struct {
        bool ownDataShortens;
        uint32_t flags[4];
        const char* why;
    } cases[] = {
        {false, {kSlurStart | kLegatoMiddle, kLegatoMiddle, kSlurEnd, 0}, "from the first quarter to the third"},
        {true, {kSlurStart | kLegatoMiddle, kLegatoMiddle, 0, 0}, "a note the user's data shortens: no slur end"},
    };
    for (const auto& c : cases) {
        PerformanceScore score;
        FillMeasures(score, {"nnnn"});
        const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
        // Set before the slur is marked. The user's own shortening of a note under the slur takes
        // the end bit from the last note, while the notes before it stay marked.
        if (c.ownDataShortens)
            score.NoteAt(first + 1).passFlags |= PassFlag::kShortenedByOwnData;
        MarkSlur(score, first, first + 2);
        // The fourth quarter lies behind the slur and is checked as well, to show that nothing is
        // marked past the end.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(score.GetNote(first + k).noteFlags & kSlurFlags, c.flags[k]) << c.why << ", note " << k;
    }
}

// Whether a trill goes on or starts anew depends on the pitch of the line's first note. The third
// note differs and is trilled afresh; the fourth has the first pitch again and counts as a
// continuation, even with the other note in between.
TEST(SpanList, ATrillLineTrillsItsFirstNoteAndContinuesOverTheSamePitch) {
    constexpr uint32_t kTrill = 0x800000, kContinued = 0x22000000;
    constexpr int16_t kNewPitch = 4095, kC4 = 60, kD4 = 62;
    PerformanceScore score;
    FillMeasures(score, {"nnnn"});
    const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
    const int16_t keys[] = {kC4, kC4, kD4, kC4};
    for (int k = 0; k < 4; ++k)
        score.NoteAt(first + k).midiKey = keys[k];
    ScoreItem line;
    // A line with this code is treated as a trill line in both tests of lines. It covers the full
    // measure here, so all four quarters lie under it.
    line.code = 14;
    line.slot = 1;
    line.measure = line.endMeasure = 1;
    line.endPosition = 4 * kQuarter;
    ApplyLineToNotes(score, line, false);
    const struct {
        uint32_t flags;
        bool newPitch;
        const char* why;
    } cases[] = {{kTrill, false, "the line's first note trills"},
                 {kTrill | kContinued, false, "the same pitch continues the trill"},
                 {kTrill, true, "another pitch trills anew"},
                 {kTrill | kContinued, false, "the first note's pitch again continues it"}};
    for (int k = 0; k < 4; ++k) {
        const PerfNote& n = score.GetNote(first + k);
        EXPECT_EQ(n.noteFlags & (kTrill | kContinued), cases[k].flags) << cases[k].why;
        EXPECT_EQ(HasMarkCode(n, kNewPitch), cases[k].newPitch) << cases[k].why;
    }
}

// A custom trill line trills its notes as a trill line does and writes its accidental on each, as the ornament
// pass reads a written accidental; a long extension line shakes them.
TEST(SpanList, ACustomTrillLineWritesItsAccidentalOnItsNotes) {
    constexpr uint32_t kTrill = 0x800000, kShake = 0x1000000;
    const struct {
        int16_t code;
        uint32_t noteFlag, accidental;
    } cases[] = {{ItemCode::kTrillLine, kTrill, 0},
                 {ItemCode::kNaturalTrillLine, kTrill, 0x80},
                 {ItemCode::kSharpTrillLine, kTrill, 0x20},
                 {ItemCode::kFlatTrillLine, kTrill, 0x40},
                 {ItemCode::kDoubleSharpTrillLine, kTrill, 0x800},
                 {ItemCode::kDoubleFlatTrillLine, kTrill, 0x2000},
                 {14, kTrill, 0},
                 {17, kShake, 0}};
    for (const auto& c : cases) {
        PerformanceScore score;
        FillMeasures(score, {"nnnn"});
        const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
        ScoreItem line;
        line.code = c.code;
        line.slot = 1;
        line.measure = line.endMeasure = 1;
        line.endPosition = 2 * kQuarter;
        ApplyLineToNotes(score, line, false);
        // The line ends at 2048, so the quarters at 0 and 1024 lie under it. The one that begins
        // exactly at its end does not, which the check after the loop confirms.
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(score.GetNote(first + k).noteFlags & (kTrill | kShake), c.noteFlag) << c.code << ", note " << k;
            // The accidental is compared as the complete pass flags, so a line without one must
            // leave them at 0.
            EXPECT_EQ(score.GetNote(first + k).passFlags, c.accidental) << c.code << ", note " << k;
        }
        EXPECT_EQ(score.GetNote(first + 2).passFlags, 0u) << c.code << ": the note at the line's end";
    }
}

// The notes under a line's span, from its start up to its end and across measures, take its pass flags; a rest
// and the notes outside do not.
TEST(SpanList, PassFlagsUnderASpanFromItsStartToItsEnd) {
    constexpr uint32_t kBits = 0x400004;
    PerformanceScore score;
    FillMeasures(score, {"nnnn", "nrnn"});
    ScoreItem span;
    span.slot = 1;
    span.measure = 1;
    span.position = kQuarter;
    span.endMeasure = 2;
    span.endPosition = 3 * kQuarter;
    OrPassFlagsUnderSpan(score, span, kBits);
    const uint32_t expected[] = {0, kBits, kBits, kBits, kBits, 0, kBits, 0};
    for (int32_t k = 1; k < score.NoteCount(); ++k)
        EXPECT_EQ(score.GetNote(k).passFlags, expected[k - 1]) << "note " << k;
}

// Finds the place of the note that a text most likely belongs to. Texts near the start of a
// measure tend to stand a little to the right, so points in the first quarter are moved back: 900
// x 4 / 5 = 720, which is 304 from the second note and 720 from the first.
TEST(NoteQueries, NearestEntryPosition) {
    PerformanceScore score;
    FillMeasures(score, {"nnnn", "rrrr", "rnrn"});
    const struct {
        int16_t measure;
        int32_t position, nearest;
        const char* why;
    } cases[] = {
        {1, 100, 0, "just after the first note"},
        {1, 900, kQuarter, "a point of the first quarter is taken a fifth earlier: 720 lies nearer the second note"},
        {1, 1500, kQuarter, "later points are taken as they stand"},
        {1, 1600, 2 * kQuarter, "nearer the third note"},
        {2, 300, 300, "a measure of rests: the point itself"},
        {3, 100, kQuarter, "rests are passed over"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestEntryPosition(score, 1, c.measure, c.position), c.nearest) << c.why;
}

// The first half looks for the note that a fermata text holds, the second for the silent measure
// that a grand pause needs. A point half-way, 1536, goes to the earlier note, and one before the
// bar line to the first note of its own measure.
TEST(NoteQueries, FermataAndGrandPauseTextsFindTheirNoteAndTheirSilence) {
    PerformanceScore score;
    FillMeasures(score, {"nnnn", "rrrr", "nnnn"});
    const struct {
        int16_t measure;
        int32_t position, held;
        const char* why;
    } cases[] = {
        {1, 3100, 4, "the last beat"},
        {1, 1536, 2, "half way between two notes: the first"},
        {2, 100, 5, "the entry of the layer, a rest here (the fermata pass holds notes only)"},
        {3, -50, 9, "before the measure's start: its first note"},
    };
    for (const auto& c : cases) {
        // The flags of the case before are removed, since the call sets a flag and does not clear
        // those on other notes.
        for (int32_t k = 1; k < score.NoteCount(); ++k)
            score.NoteAt(k).noteFlags &= ~NoteFlag::kFermata;
        MarkNearestNote(score, 1, c.measure, c.position);
        // All flagged notes are collected, not just the expected one, so a flag on a second note
        // would be noticed too.
        std::vector<int32_t> held;
        for (int32_t k = 1; k < score.NoteCount(); ++k)
            if (score.GetNote(k).noteFlags & NoteFlag::kFermata)
                held.push_back(k);
        EXPECT_EQ(held, std::vector<int32_t>{c.held}) << c.why;
    }
    EXPECT_TRUE(score.SilentMeasure(2)) << "a grand pause is read over a measure of rests";
    EXPECT_FALSE(score.SilentMeasure(3));
}

// A turn is written with characters of a music font, several of which stand for the same sign. The
// accidental before the sign belongs to the upper note; the one behind it is for the lower note
// and adds no flag here.
TEST(ScoreItems, TurnTextsMarkTheTurnAndTheAccidentalOfItsUpperNote) {
    using namespace PassFlag;
    const struct {
        const char* text;
        uint32_t flags;
        const char* why;
    } cases[] = {
        {"T", kTurn, "the turn sign alone"},
        {"#T", kTurn | kSharpAbove, "a sharp before the sign"},
        {"b g", kTurn | kFlatAbove, "blanks are passed over"},
        {"\xBA"
         "d",
         kTurn | kDoubleFlatAbove, "the double flat of the music font"},
        {"]dn", kTurn | kDoubleSharpAbove, "an accidental on each side: the one before is the upper note's"},
        {"Tn", kTurn, "an accidental after the sign belongs to the note below"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TurnPassFlags(c.text), c.flags) << c.why;
    // No dictionary is loaded here: the glyph rule alone tells a turn.
    EXPECT_EQ(ClassifyExpressionWord("nT").code, ItemCode::kTurn);
    // The accidentals around the sign are checked as well: a character that is none of them means
    // that the text is an ordinary word which happens to contain the letter.
    EXPECT_EQ(ClassifyExpressionWord("Tx").code, 0) << "x is no accidental";
}

// Two questions about a grace note: whether it leads into an ordinary note, and whether it belongs
// to a figure of short notes that is played in another way.
TEST(NoteQueries, GraceNotesBeforePlainNotesAndFigures) {
    PerformanceScore score;
    FillMeasures(score, {"gnnn", "ggnn", "gnrr"});
    const int32_t first = score.GetCell(1, 1).layers[0].firstNote, second = score.GetCell(1, 2).layers[0].firstNote,
                  third = score.GetCell(1, 3).layers[0].firstNote;
    EXPECT_TRUE(NextEntryPlain(score, first)) << "a single grace note before a quarter";
    EXPECT_FALSE(NextEntryPlain(score, second)) << "a grace note before another";
    EXPECT_FALSE(NextEntryPlain(score, second + 1)) << "a grace note after another";
    EXPECT_TRUE(NextEntryPlain(score, third));
    // The same bit that the trill lines set. A note with an ornament is no longer plain, so the
    // answer for the grace note before it changes.
    score.NoteAt(third + 1).noteFlags |= 0x800000;
    EXPECT_FALSE(NextEntryPlain(score, third)) << "the next note carries a trill mark";
    // The last note has no successor, so the answer is false and no note behind the list is read.
    EXPECT_FALSE(NextEntryPlain(score, score.NoteCount() - 1)) << "no next entry";

    // A grace figure: an eighth and two sixteenths after the grace note, or the entry's figure flag.
    EXPECT_FALSE(IsGraceFigure(score, first)) << "three quarters after it";
    PerformanceScore figure;
    FillMeasures(figure, {"gnnnn"});
    const int32_t g = figure.GetCell(1, 1).layers[0].firstNote;
    // One eighth and two sixteenths, 512 + 256 + 256 = 1024, written over the quarters behind the
    // grace note. Only the lengths count for the figure; the positions are left as they were.
    const int32_t lengths[] = {512, 256, 256};
    for (int k = 0; k < 3; ++k)
        figure.NoteAt(g + 1 + k).duration = lengths[k];
    EXPECT_TRUE(IsGraceFigure(figure, g));
    // The document's option switches off the recognition by lengths. The flag on the entry itself
    // is asked before it, so it still gives true when the option is set.
    figure.hostPrefFlags = 1;
    EXPECT_FALSE(IsGraceFigure(figure, g)) << "the document's own grace option";
    figure.NoteAt(g).entryFlags2 = 0x100;
    EXPECT_TRUE(IsGraceFigure(figure, g)) << "the entry's figure flag decides first";
}

// Names come from several places, a program file, a settings file, a sampler's number, and are
// brought to one form, so that later rules can compare them as plain lower-case text.
TEST(DeviceDetection, HostsPortsAndDeviceNames) {
    const struct {
        const char* file;
        int kind;
    } hosts[] = {{"Scorvo Jotter Plus.exe", 9},
                 {"briskodemo.exe", 4},
                 {"viewerqcore.dll", 12},
                 {"notation.exe", 0},
                 {"scorvo", 1}};
    for (const auto& h : hosts)
        EXPECT_EQ(HostKind(h.file), h.kind) << h.file;

    // Ports by their first channels (1-based), the built-in synthesizer and outside ports by name.
    ScratchFolder folder;
    folder.Write("SCVMIDI.INI", "[MMEDRVR]\nOutName1=Tutorio SoftSynth 1\nOutBase1=1\nOutName2=USB MIDI-Out\n"
                                "OutBase2=17\n");
    const std::u16string file = folder.WideFile("SCVMIDI.INI");
    // The channel asked for counts from 0 and the bases in the file from 1. Channel 0 belongs to
    // the port with base 1 and channel 16 to the one with base 17. A channel that no port covers,
    // or a file that is not there, gives the built-in synthesizer.
    EXPECT_EQ(PortDeviceName(file, 0), "softsynth");
    EXPECT_EQ(PortDeviceName(file, 16), "externalusbmidiout") << "channel 17 is port 2's first";
    EXPECT_EQ(PortDeviceName(file, 40), "softsynth") << "no port serves it";
    EXPECT_EQ(PortDeviceName(folder.WideFile("missing.ini"), 0), "softsynth");

    EXPECT_EQ(CanonicalDeviceName("bellacoreorvantis"), "bcobellacoreorvantis");
    EXPECT_EQ(CanonicalDeviceName("myscorvobcodevice"), "scorvobellacore");
    EXPECT_EQ(CanonicalDeviceName("external"), "external");
    // The multi-part sampler's libraries by number.
    EXPECT_EQ(SamplerLibraryName(799), "bcobellacoreorvantis");
    EXPECT_EQ(SamplerLibraryName(904), "zetalib");
    EXPECT_EQ(SamplerLibraryName(800), "") << "a number the table does not hold";
    // Without virtual instruments no player is asked and every channel has its device.
    std::string library = "x", patch = "y";
    EXPECT_FALSE(VirtualInstrumentsPresent());
    EXPECT_FALSE(HostReportsInstrumentSlots()) << "the pitch-bend pass's name of the same question";
    EXPECT_FALSE(VirtualInstrumentLibrary(17, library, patch, true));
    EXPECT_EQ(library + patch, "");
    EXPECT_TRUE(ChannelHasDevice(17));
    // Blanks, colons, dots and hyphens go and capitals are lowered, but the semicolon becomes a
    // comma and not nothing: it separates two filter items, which must stay two.
    DynString squeezed("Bellacore Orvantis: 2.0;A-B");
    squeezed.SqueezePunctuation();
    EXPECT_EQ(squeezed.Text(), "bellacoreorvantis20,ab");

    uint8_t spec[kPlaySpecBytes] = {};
    // Four entries of eight bytes, at 16, 24, 32 and 40. In each one the first two bytes are the
    // route and the last two the flags; memcpy is used because the buffer is plain bytes.
    for (size_t at = 16; at < 48; at += 8) {
        const int16_t route = -1, flags = 3;
        std::memcpy(spec + at, &route, 2);
        std::memcpy(spec + at + 6, &flags, 2);
    }
    EXPECT_TRUE(PlaySpecRoutesNoLayer(spec)) << "flags set but no route";
    // One entry with a route is enough to change the answer. It is the second, so looking at the
    // first entry alone would not do.
    const int16_t route = 2;
    std::memcpy(spec + 24, &route, 2);
    EXPECT_FALSE(PlaySpecRoutesNoLayer(spec));

    UniversalInstrumentProperty i;
    // The rules below look at the names separately. The device name says that this is an outside
    // port; the library is named only afterwards, and that turns the answer for the library.
    i.deviceName = "externalusbmidiout";
    EXPECT_FALSE(UsesBellacoreLibrary(i));
    EXPECT_FALSE(i.IsSoftSynth());
    i.libraryName = "scorvobellacore";
    EXPECT_TRUE(UsesBellacoreLibrary(i));
    i.patchName = "corvanticello";
    EXPECT_FALSE(PlaysSoloStringLibrary(i)) << "the library tells, not the patch";
    i.libraryName = "corvantisolocello";
    EXPECT_TRUE(PlaysSoloStringLibrary(i));
    i.libraryName = "theamarelliviolin";
    EXPECT_TRUE(PlaysSoloStringLibrary(i));

    // The solo-string patches are told by the patch name, whatever the library.
    const struct {
        const char* patch;
        bool solo;
    } patches[] = {
        {"thebrevantiviolin", true}, {"tessandocello", true}, {"mytessando", true},
        {"brevanti", false},         {"tessand", false},      {"", false},
        {"TESSANDO", false},
    };
    // The library is still the one set last above and would count as a solo-string library. The
    // answers of false therefore show that this question goes by the patch name alone, with its
    // full word and in lower case.
    for (const auto& c : patches) {
        i.patchName = c.patch;
        EXPECT_EQ(i.IsSoloStringPatch(), c.solo) << c.patch;
    }
}

// Which (slot, measure) cells have music, for the shared-channel cases.
std::vector<std::pair<int16_t, int16_t>> playingCells;
bool CellPlays(int16_t slot, int16_t measure) {
    return std::find(playingCells.begin(), playingCells.end(), std::make_pair(slot, measure)) != playingCells.end();
}

// Two staves on one channel are a problem only if their notes sound at the same time, since they
// would then get each other's volume and program. The staves of one piano want the same sound, so
// they are let off.
TEST(StaffSections, SharedChannelsConflictOnlyWhereTheStavesPlayTogether) {
    using Cells = std::vector<std::pair<int16_t, int16_t>>;
    const struct {
        std::vector<int16_t> channels;
        std::vector<uint32_t> families;
        Cells cells;
        bool conflict;
        const char* why;
    } cases[] = {
        {{3, 3}, {kVoiceFamily, kVoiceFamily}, {{1, 1}, {2, 2}}, false, "never in one measure"},
        {{3, 3}, {kVoiceFamily, kVoiceFamily}, {{1, 1}, {2, 2}, {1, 3}, {2, 3}}, true, "measure 3 together"},
        {{3, 4}, {kVoiceFamily, kVoiceFamily}, {{1, 1}, {2, 1}}, false, "channels apart"},
        {{0, 0}, {kVoiceFamily, kVoiceFamily}, {{1, 1}, {2, 1}}, false, "channels unknown"},
        {{5, 5}, {kPianoFamily, kVoiceFamily}, {{1, 1}, {2, 1}}, false, "a piano's staves may share one"},
        {{5, 2, 5}, {kViolinFamily, kPianoFamily, kPianoFamily}, {{1, 4}, {3, 4}}, true, "slots 1 and 3"},
    };
    for (const auto& c : cases) {
        // Has to be set before the call, because the check asks for the cells while it runs.
        playingCells = c.cells;
        // Channels and families are given by slot, with the first entry for slot 1; the range of
        // measures is 1 to 4. In the last case slots 1 and 3 share channel 5, so neighbouring
        // slots are not the only ones compared.
        EXPECT_EQ(SharedChannelConflict(c.channels, c.families, 1, 4, CellPlays), c.conflict) << c.why;
    }
}

// Importing compares the contents of the sets and not their names. A set that the list already has
// under another name is left out, so importing the same file again does not fill the list with
// copies.
TEST(PreferenceSets, ImportAddsOnlyTheSetsTheListLacks) {
    PreferenceSetList own = DefaultSetList(0x11000000);
    // A file with the same default set under another name and a set of its own.
    PreferenceSetList file = DefaultSetList(0x11000000);
    file.sets[0].name = "My defaults";
    PreferenceSet loud = file.sets[0];
    loud.name = "Loud";
    loud.block.baseValue = 64;
    loud.block.baseInstrumentVolume = 90;
    // An old format together with a volume of 90. Both are changed on import, to the current
    // format and to 75, by the same upgrade that is tested further up.
    loud.block.formatVersion = 4;
    file.sets.push_back(loud);
    const std::vector<uint8_t> bytes = SerializeSetList(file);
    // The result is the number of sets added. 0 would mean that there was nothing new, and -1, as
    // below, that the file could not be read.
    ASSERT_EQ(ImportSetList(own, bytes.data(), bytes.size(), " (imported)"), 1) << "names do not count";
    ASSERT_EQ(own.sets.size(), 2u);
    EXPECT_EQ(own.sets[1].name, "Loud (imported)");
    EXPECT_EQ(own.sets[1].block.formatVersion, kCurrentSetFormat) << "raised to the current format";
    EXPECT_EQ(own.sets[1].block.baseInstrumentVolume, 75);
    EXPECT_EQ(ImportSetList(own, bytes.data(), bytes.size() - 1, " (imported)"), -1);
    EXPECT_EQ(own.sets.size(), 2u) << "a damaged file adds nothing";

    // A score's set: appended once, no longer marked as attached; a changed technique makes another set.
    PreferenceSet attached = own.sets[0];
    attached.name = "From the score";
    // The mark says that the set came with a score. It has to be gone from the set in the user's
    // own list, or it would go on being treated as belonging to that score.
    attached.block.setFlags |= SetFlag::kAttached;
    TechniqueRecord solo = ReadTechnique(attached.techniques[1]);
    // One stored number is changed from 35 to 30. The block stays the same, so only a comparison
    // that includes the techniques can tell the two sets apart.
    solo.action1.value1 = 30;
    attached.techniques[1] = WriteTechnique(solo);
    const std::vector<uint8_t> piece = SerializePreferenceSet(attached);
    EXPECT_FALSE(SetsEqual(attached, own.sets[0]));
    ASSERT_TRUE(ImportAttachedSet(own, piece, " (imported)"));
    ASSERT_EQ(own.sets.size(), 3u);
    EXPECT_EQ(own.sets[2].name, "From the score (imported)");
    EXPECT_FALSE(own.sets[2].block.setFlags & SetFlag::kAttached);
    // The result is still true, as the set is in the list afterwards, even though nothing was
    // added. Success and growth of the list are two different things here.
    EXPECT_TRUE(ImportAttachedSet(own, SerializePreferenceSet(own.sets[2]), " (imported)"));
    EXPECT_EQ(own.sets.size(), 3u) << "an equal set is not added again";
    EXPECT_FALSE(ImportAttachedSet(own, {}, " (imported)")) << "no set attached";
}

} // namespace

// One function counts, replaces and finds, depending on its flags. Without the flag for all it
// changes nothing and returns the number of matches; with it, the number of replacements.
TEST(DynString, SearchesCountReplaceAndFindPositions) {
    const struct {
        const char *text, *pattern, *replacement;
        uint32_t flags;
        // With the position flag the result is the place of the match's last byte, counted from 0:
        // "b" in "abc" gives 1, and "bc" gives 2. In the other cases it is a count.
        int32_t result;
        const char* after;
    } cases[] = {
        {"ccresc", "cresc", "", 0, 1, "ccresc"},
        {"sss", "ss", "s", SearchFlag::kAll, 1, "ss"},
        {"clarinet iv", "iv", "", SearchFlag::kWholeWords, 1, "clarinet iv"},
        {"vivace", "iv", "", SearchFlag::kWholeWords, 0, "vivace"},
        {"abc", "b", "", SearchFlag::kFirst | SearchFlag::kPosition, 1, "abc"},
        {"abc", "bc", "", SearchFlag::kFirst | SearchFlag::kPosition, 2, "abc"},
        {"a-b-c", "-", " ", SearchFlag::kAll | SearchFlag::kFirst, 1, "a b-c"},
        {"Cresc cresc", "cresc", "dim", SearchFlag::kAll | SearchFlag::kExact, 1, "Cresc dim"},
        {"ab", "", "x", SearchFlag::kAll, 0, "ab"},
        {"a", "ab", "x", SearchFlag::kAll, 0, "a"},
    };
    for (const auto& c : cases) {
        // The text is searched in place, so each row needs its own. Replacing does not look at its
        // own output again: "sss" with "ss" turned into "s" gives "ss" after one replacement and
        // stops there.
        DynString text(c.text);
        EXPECT_EQ(text.Search(c.pattern, c.replacement, c.flags), c.result) << c.text << " / " << c.pattern;
        EXPECT_EQ(text.Text(), c.after) << c.text << " / " << c.pattern;
    }
    EXPECT_EQ(DynString("a b a").Count("A", 0), 2) << "case aside, nothing replaced";
}

// Checks the helpers for patterns, fields, tags, ranges and parts of strings, mostly at their
// limits, as these decide what callers may pass without testing first.
TEST(DynString, WildcardsFieldsTagsAndParts) {
    // The star may stand at the beginning or the end and also on either side: a text "head*"
    // matches the pattern "Header". Without a star the lengths have to be equal, and capitals do
    // not count.
    const struct {
        const char *text, *pattern;
        bool match;
    } wild[] = {{"TAIL", "*tail", true},   {"the tail", "*tail", true}, {"Header", "head*", true},
                {"abcd", "abc", false},    {"", "abc", false},          {"ABC", "abc", true},
                {"head*", "Header", true}, {"ta", "*tail", false}};
    for (const auto& c : wild)
        EXPECT_EQ(DynString(c.text).WildMatch(DynString(c.pattern)), c.match) << c.text << " / " << c.pattern;
    // A text does not start with itself: something has to follow the beginning. An empty beginning
    // is refused as well, although an empty tail is accepted for endings.
    EXPECT_FALSE(DynString("abc").StartsWith("abc"));
    EXPECT_TRUE(DynString("abcd").StartsWith("abc"));
    EXPECT_FALSE(DynString("abcd").StartsWith(""));

    EXPECT_EQ(DynString("a::b").Field(2, ':').Text(), "");
    // An empty field is contained in any text, but a field that does not exist is contained in
    // none. A caller has to know the difference, as both read as empty text when the field is
    // fetched.
    EXPECT_TRUE(DynString("anything").ContainsField(DynString("a::b"), 2)) << "an empty field that exists";
    EXPECT_FALSE(DynString("a").ContainsField(DynString("a:b"), 4)) << "field 4 of two";
    EXPECT_TRUE(DynString("solo flute").ContainsField(DynString("x:flute:y"), 2));
    EXPECT_EQ(DynString("a:b:c").Field(3, ':').Text(), "c");
    EXPECT_EQ(DynString("a:b").Field(0, ':').Text(), "");
    // Fields count from 1. Separators at the very beginning and end do not open further fields
    // here, so this text has two.
    EXPECT_EQ(DynString(":a:b:").CountFields(':'), 2);
    EXPECT_EQ(DynString("").CountFields(':'), 0);
    EXPECT_EQ(DynString("#name#Flute#").TagValue("name").Text(), "Flute");
    EXPECT_EQ(DynString("x#name#Oboe").TagValue("name").Text(), "Oboe") << "no closing sign: to the end";
    EXPECT_EQ(DynString("#name").TagValue("name").Text(), "");
    EXPECT_EQ(DynString("#other#Flute#").TagValue("name").Text(), "");

    const struct {
        const char* text;
        // The limits come back in rising order, whichever way they were written. A single number
        // is both limits, and an empty text gives -1 for both.
        int32_t low, high;
    } ranges[] = {{"3-5", 3, 5}, {"5-3", 3, 5}, {"4", 4, 4}, {"", -1, -1}};
    for (const auto& c : ranges) {
        DynString text(c.text);
        int32_t low = 0, high = 0;
        text.ParseRange(low, high);
        EXPECT_EQ(low, c.low) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
    }
    // The number is looked for inside the text, so words around it do no harm.
    EXPECT_FLOAT_EQ(DynString("tempo -1.5 bpm").ToFloat(), 1.5F) << "the sign before the number is skipped";
    EXPECT_FLOAT_EQ(DynString("none").ToFloat(), 0.0F);

    DynString folder, file;
    // The folder comes back without the slash at its end, and the file keeps its capitals. The
    // extension, by contrast, is returned in lower case, so that it can be compared directly.
    EXPECT_EQ(DynString("/usr/lib/a.SF2").SplitPath(folder, file), 1);
    EXPECT_EQ(folder.Text(), "/usr/lib");
    EXPECT_EQ(file.Text(), "a.SF2");
    EXPECT_EQ(DynString("a.SF2").Extension().Text(), "sf2");
    EXPECT_EQ(DynString("archive.tar.gz").Extension().Text(), "gz");
    EXPECT_EQ(DynString(".sf2").Extension().Text(), "") << "a dot at the first byte";
    EXPECT_EQ(DynString("name.longext").Extension().Text(), "") << "no dot among the last five bytes";
    EXPECT_EQ(DynString("file").FolderPart().Text(), "");

    // First and last place, both included and counted from 0. A last place behind the end is
    // brought back to it, a negative one gives the single character at the first place, and one
    // before the first gives nothing.
    EXPECT_EQ(DynString("abcdef").Sub(1, 3).Text(), "bcd");
    EXPECT_EQ(DynString("abcdef").Sub(2, -1).Text(), "c");
    EXPECT_EQ(DynString("abcdef").Sub(4, 99).Text(), "ef");
    EXPECT_EQ(DynString("abcdef").Sub(3, 1).Text(), "");
    EXPECT_EQ(DynString::Mid(DynString("abc"), 1).Text(), "bc");
    EXPECT_EQ(DynString::Mid(DynString("abc"), 3).Text(), "");
    EXPECT_EQ(DynString::Left(DynString("abc"), 2).Text(), "ab");
    // Asking for more characters than there are gives an empty string here and not the whole text,
    // unlike the call with 99 above.
    EXPECT_EQ(DynString::Left(DynString("abc"), 4).Text(), "");
    DynString spliced("abcdef");
    // Puts the new text at place 2 and removes one character there, so the c makes way for XY.
    // Place 7 is the length of the new text and is refused, so nothing can be added at the end in
    // this way.
    EXPECT_TRUE(spliced.Splice("XY", 2, 1));
    EXPECT_EQ(spliced.Text(), "abXYdef");
    EXPECT_FALSE(spliced.Splice("Z", 7, 0));
    EXPECT_EQ(spliced.Text(), "abXYdef");
    DynString filters("Scores");
    // File dialogs expect a name and a pattern with a zero byte between them. The string has to
    // carry that byte as ordinary content: 6 + 1 + 5 = 12.
    filters.AppendNul();
    filters.Append("*.mus");
    EXPECT_EQ(filters.Length(), 12) << "the zero byte counts";
    filters.TrimAtNul();
    EXPECT_EQ(filters.Text(), "Scores");
    EXPECT_FALSE(filters.AppendIfNotEmpty(DynString()));

    // The octave is the key divided by 12, less 2: 60 / 12 - 2 = 3. Key 0 is therefore C-2, and
    // the highest, 127, lies seven semitones above the C of octave 8.
    const struct {
        int16_t note;
        const char* name;
    } notes[] = {{60, "C3"}, {61, "C#3"}, {64, "E3"},  {65, "F3"}, {69, "A3"},
                 {71, "B3"}, {0, "C-2"},  {127, "G8"}, {59, "B2"}};
    for (const auto& c : notes) {
        DynString name;
        name.SetNoteName(c.note);
        EXPECT_EQ(name.Text(), c.name) << c.note;
    }
    DynString number;
    number.SetInt16(-123);
    EXPECT_EQ(number.Text(), "-123");
    number.SetFloat(0.5F);
    EXPECT_EQ(number.Text(), "0.5");
}

// Several reductions for different purposes. They are kept apart because each one throws away
// something that another one still needs, such as blanks, signs or comments.
TEST(DynString, NormalisationsForMatching) {
    const struct {
        const char* text;
        // Decides what happens to a part behind two slashes: with true it is cut off, with false
        // only the slashes turn into blanks, so "flute // solo" keeps both words with four blanks
        // between them.
        bool cut;
        const char* normalised;
    } matched[] = {
        {"Cresc...", false, "cresc"},
        {"dim\x85", false, "dim"},
        {"-5 #$? a*", false, "-5 #$? a*"},
        {"1,5", false, "1.5"},
        {"a.b", false, "a b"},
        {"flute // solo", true, "flute "},
        {"flute // solo", false, "flute    solo"},
        {"zur\xFC"
         "ckhaltend",
         false, "zuruckhaltend"},
        {"Stra\xDF"
         "enmusik",
         false, "strassenmusik"},
        {"a\tb", false, "a  "},
    };
    for (const auto& c : matched) {
        DynString text(c.text);
        text.NormalizeForMatch(c.cut);
        EXPECT_EQ(text.Text(), c.normalised) << c.text;
    }
    // A Japanese text keeps its bytes and its case; its ideographic space becomes two blanks.
    DynString japanese("\x83\x74\x83\x8B\x81\x40\x83\x67"
                       "A");
    ASSERT_TRUE(japanese.IsJapanese());
    japanese.NormalizeForMatch(false);
    EXPECT_EQ(japanese.Text(), "\x83\x74\x83\x8B  \x83\x67"
                               "A");
    EXPECT_FALSE(DynString("").IsJapanese());
    EXPECT_FALSE(DynString("flute").IsJapanese());

    // Split for the same reason as above: the "c" behind \xFC would be read as a further
    // hexadecimal digit.
    DynString keyword("zur\xFC"
                      "ckhaltend");
    keyword.NormalizeKeywordText();
    EXPECT_EQ(keyword.Text(), "zuruckhaltend");

    // A command goes together with its arguments in brackets. Two carets stand for one real caret,
    // and a caret before a word that is no known command stays in the text.
    const struct {
        const char *text, *decoded;
    } cleaned[] = {{"^font(Times)rit.", "rit."},
                   {"^^b", "^b"},
                   {"^sharp", "^sharp"},
                   {"^fo", "^fo"},
                   {"^pe", ""},
                   {"a^tr(x)b", "ab"}};
    for (const auto& c : cleaned) {
        DynString text(c.text);
        text.StripCaretCommands();
        EXPECT_EQ(text.Text(), c.decoded) << c.text;
    }
    DynString flats("B^flat()\r\n Clarinet");
    // Besides the flat sign the line break is removed too, so a name written on two lines in the
    // score becomes a single line.
    flats.NormalizeFlatSigns();
    EXPECT_EQ(flats.Text(), "Bb Clarinet");
    DynString compact("Solo. Flute\r\nII // x");
    compact.CompactForMatch();
    EXPECT_EQ(compact.Text(), "solofluteii") << "line break, dots and blanks gone, the comment cut";

    DynString spaces("   flute");
    spaces.TrimLeadingSpaces();
    EXPECT_EQ(spaces.Text(), "flute");
    const struct {
        const char *text, *stripped;
    } comments[] = {{"a/*x*/b", "ab"}, {"a/*x", "a"}, {"a/*/b", "a"}, {"/*1*/a/*2*/", "a"}};
    for (const auto& c : comments) {
        DynString text(c.text);
        text.StripComments();
        EXPECT_EQ(text.Text(), c.stripped) << c.text;
    }
    // Three dots alone are no ellipsis at the end of something, as there has to be a word in
    // front. The single byte \x85 counts like three dots.
    EXPECT_TRUE(DynString("rit...").EndsWithEllipsis());
    EXPECT_FALSE(DynString("...").EndsWithEllipsis());
    EXPECT_TRUE(DynString("rit\x85").EndsWithEllipsis());
    DynString lines("a\r\nb\rc");
    // The pairs are replaced first and the single returns afterwards. The other way round each
    // pair would become two line feeds and put an empty line into the text.
    lines.CrLfToLf();
    EXPECT_EQ(lines.Text(), "a\nb\rc");
    lines.CrToLf();
    EXPECT_EQ(lines.Text(), "a\nb\nc");
    DynString unit("a\x1F"
                   "b");
    unit.MapUnitSeparator();
    EXPECT_EQ(unit.Text(), "a\x8D"
                           "b");
}
