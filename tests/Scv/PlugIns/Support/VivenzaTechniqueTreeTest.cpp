// The "Instrument Techniques" page's own rules: list positions and codes, the text of a technique's line, and the
// operations on the tree of a set's techniques.

#include "Scv/PlugIns/VivenzaPlayback/preferences/TechniqueCodes.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/TechniqueTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using namespace vzp;

// A list position is what the user picks, a code is what a record stores. The rows are checked in
// both directions, so a table entry changed on one side alone would fail.
TEST(TechniqueCodes, PositionsAndCodesBothWays) {
    // Position and code often differ: for brass position 16 is code 17, for trumpet position 11 is
    // code 10. The class matters for the technique list, where position 11 is code 10 for a
    // trumpet and 26 for a violin; the other lists are asked with class 0.
    const struct {
        TechniqueList list;
        int16_t instrumentClass;
        int position;
        int16_t code;
    } cases[] = {
        {TechniqueList::kTechnique, InstrumentClass::kBrass, 16, 17},   // "Solo passage"
        {TechniqueList::kTechnique, InstrumentClass::kTrumpet, 11, 10}, // "Mute: Bucket"
        {TechniqueList::kTechnique, InstrumentClass::kViolin, 11, 26},  // "Tremolo (triggered)"
        {TechniqueList::kTechnique, InstrumentClass::kOrgan, 1, 2},     // "Dynamic Controller"
        {TechniqueList::kTechnique, InstrumentClass::kTimpani, 3, 3},   // a family whose codes are its positions
        {TechniqueList::kInstrument, 0, 8, 19},                         // "Winds"
        {TechniqueList::kFilter, 0, 11, 7},                             // "On SoftSynth/default Ext. Playback"
        {TechniqueList::kAction1, 0, 4, 14},                            // "Dynamic: CC#1"
        {TechniqueList::kAction2, 0, 9, 12},                            // "Add pitch (1/2 tones)"
        {TechniqueList::kAction3, 0, 6, 18},                            // "Dynamic: Velocity only"
    };
    for (const auto& c : cases) {
        // The technique rows are chosen by a table number derived from the instrument class, so
        // the class has to be translated before either lookup.
        const unsigned family = TechniqueFamilyTable(c.instrumentClass);
        EXPECT_EQ(CodeAtPosition(c.list, family, c.position), c.code) << c.position;
        EXPECT_EQ(PositionOfCode(c.list, family, c.code), c.position) << c.code;
    }
    // Positions count from 1, which leaves 0 for a list without a selection.
    EXPECT_EQ(CodeAtPosition(TechniqueList::kInstrument, 0, 0), 0) << "nothing chosen";
    const unsigned organ = TechniqueFamilyTable(InstrumentClass::kOrgan);
    // Where the organ's row has no entry, both lookups return their argument unchanged: code 5
    // gives position 5, position 4 gives code 4. Callers get a number and no error, so a result
    // does not prove that the row has such an entry.
    EXPECT_EQ(PositionOfCode(TechniqueList::kTechnique, organ, 5), 5) << "a code the row lacks is its own position";
    EXPECT_EQ(CodeAtPosition(TechniqueList::kTechnique, organ, 4), 4) << "a position beyond the row";
    // Classes can share a row; harpsichord uses the one for any instrument.
    EXPECT_EQ(TechniqueFamilyTable(InstrumentClass::kHarpsichord), TechniqueFamilyTable(InstrumentClass::kAny));
}

TEST(TechniqueCodes, ValueListsOfTheActionKinds) {
    // The entry's index is the note number, and the octave is the number divided by 12, less 2: 60
    // / 12 - 2 = 3.
    EXPECT_EQ(ValueListTexts(TechniqueTable::kNotes)[60], "C3 (60)");
    EXPECT_EQ(ValueListTexts(TechniqueTable::kNotes)[61], "C#3 (61)");
    EXPECT_EQ(ValueListTexts(TechniqueTable::kControllers)[64], "CC#64: Sustain Pedal");
    // The controller list ends at 101. An entry without a name keeps its number and colon, so
    // index and controller number stay equal.
    EXPECT_EQ(ValueListTexts(TechniqueTable::kControllers).back(), "CC#101: ");
    const std::vector<std::string> volume = ValueListTexts(TechniqueTable::kVolumeChanges);
    // The list runs from -20 to +20, which makes 41 entries, and an entry's change is its index
    // less 20. Index 20 would be 0 and reads "Default"; index 21 is "+1".
    ASSERT_EQ(volume.size(), 41u);
    EXPECT_EQ((std::vector<std::string>{volume[0], volume[20], volume[21]}),
              (std::vector<std::string>{"-20", "Default", "+1"}));
    // A refilled list starts at the kind's default: "0" for a semitone count and a channel offset, "Default" for a
    // base volume, the first entry otherwise.
    const struct {
        int16_t kind;
        // The lists are asked for by kind and by which of a technique's three actions holds it,
        // counted from 1.
        int action;
        // The first two numbers name the tables for an action's two values, with 0 where no list
        // is offered. The default is an index and not a value: entry 12 of the semitones and entry
        // 16 of the channel offsets are the ones that read "0".
        int16_t first, second, firstDefault;
        // Set in one row alone, the expression-only kind, whose first list holds the pp base
        // values.
        bool ppLabel;
    } cases[] = {
        {ActionKind::kAddPitch, 2, TechniqueTable::kSemitones, 0, 12, false},
        {ActionKind::kStaffRelativeChannel, 1, TechniqueTable::kChannelOffsets, 0, 16, false},
        {ActionKind::kBaseVolume, 1, TechniqueTable::kVolumeChanges, 0, 20, false},
        {ActionKind::kController, 1, TechniqueTable::kControllers, TechniqueTable::kControllerValues, 0, false},
        {ActionKind::kTheseNotesOnly, 2, TechniqueTable::kNotes, TechniqueTable::kNotes, 0, false},
        {ActionKind::kDynamicExpressionOnly, 3, TechniqueTable::kPpBaseValues, 0, 0, true},
        {ActionKind::kKeySwitch, 3, 0, 0, 0, false},
        {ActionKind::kStaffPatch, 1, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const ActionValueLists lists = ValueListsOf(c.kind, c.action);
        // Four results are packed into one vector so that a failure prints them side by side; the
        // flag becomes 0 or 1.
        EXPECT_EQ((std::vector<int>{lists.first, lists.second, lists.firstDefault, lists.ppBaseLabel}),
                  (std::vector<int>{c.first, c.second, c.firstDefault, c.ppLabel}))
            << c.kind << " in action " << c.action;
    }
}

// The texts of the plug-in's tables the lines show.
std::string Table(unsigned table, int16_t item) {
    // Stands in for the plug-in's text tables, keyed by table and item number. It is built on the
    // first call and holds just the entries that the lines below need.
    static const std::map<std::pair<unsigned, int16_t>, std::string> texts{{{311, 2}, "KS="},
                                                                           {{311, 3}, "CC#"},
                                                                           {{311, 12}, "Pitch"},
                                                                           {{311, 14}, "Mod"},
                                                                           {{311, 18}, "Vel"},
                                                                           {{311, 20}, "Base Vol "},
                                                                           {{311, 6}, "Staff rel. ch."},
                                                                           {{311, 9}, "Bk.0 Prg.Chg."},
                                                                           {{200, 28}, "Not: "},
                                                                           {{200, 31}, "SoftSynth, External"},
                                                                           {{200, 45}, "Default"}};
    // An item the map lacks gives an empty text, so a wrong item number shows up as a missing
    // label in the compared line.
    const auto found = texts.find({table, item});
    return found == texts.end() ? std::string{} : found->second;
}

// The item text is assembled from labels of the text tables and from the stored values, which are
// list positions for most kinds. Changing the order or start of a value list therefore changes how
// existing records read.
TEST(TechniqueCodes, ATechniquesLineShowsItsActionsAndFilter) {
    const auto action = [](int16_t kind, int16_t v1, int16_t v2 = 0) { return TechniqueAction{kind, v1, v2}; };
    // Stored positions turn into shown values: volume 35 is 35 - 20 = +15, pitch 0 is -12, channel
    // 13 is 13 - 16 = -3, and key 2 is D in octave -2. Volume 45 is past the last index 40 and key
    // -1 is before the first, so the label stands without a value. Two actions are joined by a
    // comma.
    const struct {
        TechniqueAction first, second;
        int16_t filterKind;
        const char* filterText;
        const char* actions;
        const char* filter;
    } cases[] = {
        {action(ActionKind::kBaseVolume, 20), {}, FilterKind::kNone, "", "Base Vol Default", ""},
        {action(ActionKind::kBaseVolume, 35), {}, FilterKind::kNone, "", "Base Vol +15", ""},
        {action(ActionKind::kBaseVolume, 45), {}, FilterKind::kNone, "", "Base Vol ", ""},
        {action(ActionKind::kController, 68, 127),
         {},
         FilterKind::kDeviceOrLibraryContains,
         "Bellacore",
         "CC#68=127",
         "Bellacore"},
        {action(ActionKind::kKeySwitch, 60), action(ActionKind::kAddPitch, 0), FilterKind::kSoftSynthOrDefault, "",
         "KS=C3, Pitch-12", "SoftSynth, External"},
        {action(ActionKind::kKeySwitch, 2), action(ActionKind::kDynamicVelocity, 0), FilterKind::kDeviceLacks, "BCO",
         "KS=D-2, Vel", "Not: BCO"},
        {action(ActionKind::kStaffRelativeChannel, 13), {}, FilterKind::kNone, "", "Staff rel. ch.-3", ""},
        {action(ActionKind::kBank0Program, 2, 7), {}, FilterKind::kNone, "", "Bk.0 Prg.Chg.2-7", ""},
        {action(ActionKind::kKeySwitch, -1), {}, FilterKind::kNone, "", "KS=", ""},
        // Without an action the filter is not shown.
        {{}, {}, FilterKind::kSoftSynthOrDefault, "", "", ""},
    };
    // A character is 5 units wide, so the 200 units of columns used below equal 40 characters.
    const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 5; };
    for (const auto& c : cases) {
        TechniqueRecord r = NewTechnique();
        SetTechniqueName(r, "Legato");
        // The third action keeps what NewTechnique gave it, so the expected texts come from the
        // first two.
        r.action1 = c.first;
        r.action2 = c.second;
        r.filterKind = c.filterKind;
        SetFilterText(r, c.filterText);
        // The three parts are asked for separately, without the padding that the whole line puts
        // between them.
        EXPECT_EQ(TechniqueItemText(&r, ItemPart::kActions, Table, width, 200), c.actions) << c.actions;
        EXPECT_EQ(TechniqueItemText(&r, ItemPart::kFilter, Table, width, 200), c.filter) << c.actions;
        EXPECT_EQ(TechniqueItemText(&r, ItemPart::kName, Table, width, 200), "Legato");
    }
    // The whole line: the name filled to half the columns, the actions, the filter at 17/20 of them.
    TechniqueRecord r = NewTechnique();
    SetTechniqueName(r, "Legato");
    r.action1 = action(ActionKind::kController, 68, 127);
    r.filterKind = FilterKind::kDeviceOrLibraryContains;
    SetFilterText(r, "Bellacore");
    // Half of 200 units is 20 characters: "Legato" has 6, so 14 blanks follow. The actions add 9,
    // which makes 29, and 5 more blanks reach 34 characters, or 170 units, which is 17/20 of 200.
    EXPECT_EQ(TechniqueItemText(&r, ItemPart::kLine, Table, width, 200),
              "Legato" + std::string(14, ' ') + "CC#68=127" + std::string(5, ' ') + "Bellacore");
    // A custom text looks for its texts whatever filter kind it holds.
    r.instrumentClass = InstrumentClass::kStrings;
    // The code for a custom text is looked up by instrument class, so the record's class and
    // technique have to be set to match. The controller action set earlier is still there, which
    // matters because a line without an action shows no filter.
    r.technique = CustomTextTechnique(InstrumentClass::kStrings);
    r.filterKind = FilterKind::kSoftSynth;
    SetFilterText(r, "con sord.");
    EXPECT_EQ(TechniqueItemText(&r, ItemPart::kFilter, Table, width, 200), "con sord.");
    // A folder has a name and no columns: its line is the bare name without padding, and its
    // actions part is empty.
    const TechniqueRecord folder = NewFolder("Strings");
    EXPECT_EQ(TechniqueItemText(&folder, ItemPart::kLine, Table, width, 200), "Strings");
    EXPECT_EQ(TechniqueItemText(&folder, ItemPart::kActions, Table, width, 200), "");
    // A missing record is answered with a visible text in place of a crash or a blank line.
    EXPECT_EQ(TechniqueItemText(nullptr, ItemPart::kLine, Table, width, 200), "error!");
}

// The header's titles stand over a technique's columns (its text starting textLeft into the tree); a title whose
// column would start too near the next one or past the tree's edge moves left until it fits.
TEST(TechniqueCodes, HeaderTitlesStandOverTheColumnsInsideTheTree) {
    // The pixel widths of the three title texts. The expected layouts give a title 10 more than
    // its text, so "Actions" needs 55 and "Filter" 40.
    const std::array<int, 3> titles{30, 45, 30};
    const struct {
        // The columns are measured from the start of the item text, so textLeft is added to get a
        // place in the tree: 455 / 2 + 59 = 286 for the actions and 455 x 17 / 20 + 59 = 445 for
        // the filter, both rounded down.
        int columns, textLeft, visible;
        // These are widths, not starting points, and they add up to the visible width. With 408
        // visible the filter would start at 445, past the edge, so it moves to 408 - 40 = 368 and
        // the middle column shrinks to 368 - 286 = 82. With 200 visible the filter starts at 160
        // and the actions at 160 - 55 = 105. With 60 the actions would start at 20 - 55, which is
        // held at 0.
        std::array<int, 3> widths;
    } cases[] = {
        {455, 59, 1000, {286, 159, 555}}, // wide: the item texts' own columns
        {455, 59, 408, {286, 82, 40}},    // the page's tree: "Filter" moves in from past the edge
        {250, 59, 200, {105, 55, 40}},    // narrow: "Actions" moves left to leave room for "Filter"
        {50, 0, 60, {0, 20, 40}},         // too narrow for both: nothing starts before the tree
    };
    for (const auto& c : cases)
        EXPECT_EQ(TechniqueHeaderColumns(c.columns, c.textLeft, c.visible, titles), c.widths) << c.visible;
}

// Writes the tree as a flat list in display order, with two blanks before a node that has a
// parent. Comparing such lists checks order, names and membership at once.
std::vector<std::string> Names(const TechniqueTree& tree) {
    std::vector<std::string> names;
    // A parent of 0 means root level.
    for (const TechniqueNode& node : tree.Nodes())
        names.push_back(std::string(node.parent != 0 ? "  " : "") + node.record.name);
    return names;
}

// Returns the first node of that name in tree order. Names can repeat in different folders, so
// after a move the same name may find another node; tests that need a particular one fetch its id
// beforehand.
int32_t IdOf(const TechniqueTree& tree, const std::string& name) {
    for (const TechniqueNode& node : tree.Nodes())
        if (name == node.record.name)
            return node.id;
    // 0 is also what the tests pass for "no node", so a misspelt name would look like a drop at
    // root level.
    return 0;
}

// Two folders of two techniques and a technique before them at root level.
TechniqueTree SmallTree() {
    // The stored form is a flat list in which a folder owns the techniques that follow it up to
    // the next folder. "Loose" therefore has to come before the first folder, or it would become a
    // member.
    std::vector<TechniqueBytes> records;
    const auto technique = [&records](const char* name) {
        TechniqueRecord r = NewTechnique();
        SetTechniqueName(r, name);
        records.push_back(WriteTechnique(r));
    };
    technique("Loose");
    records.push_back(WriteTechnique(NewFolder("Strings")));
    technique("Arco");
    technique("Pizz");
    records.push_back(WriteTechnique(NewFolder("Winds")));
    technique("Flutter");
    technique("Trill");
    // Reading assigns the parents from the order of the records; nothing in this function states
    // which folder a technique belongs to.
    return TechniqueTree::Read(records);
}

// Reading and storing again must give the same bytes, so opening and saving an unchanged set does
// not alter it.
TEST(TechniqueTree, BuiltInTableReadsIntoFoldersAndBack) {
    const std::vector<TechniqueBytes> builtIn = BuiltInTechniques();
    const TechniqueTree tree = TechniqueTree::Read(builtIn);
    // The 107 nodes include the 11 folders, which leaves 96 techniques.
    ASSERT_EQ(tree.Nodes().size(), 107u);
    EXPECT_EQ(std::count_if(tree.Nodes().begin(), tree.Nodes().end(), [](const TechniqueNode& n) { return n.folder; }),
              11);
    EXPECT_EQ(tree.Nodes()[1].parent, tree.Nodes()[0].id) << "\"Solo\" is a member of \"General controls\"";
    EXPECT_TRUE(tree.Stored() == builtIn);
}

TEST(TechniqueTree, NewTechniquesAndFoldersGoWhereTheSelectionIs) {
    // Four insertions build up one tree that is compared at the end, so their order matters: the
    // later technique and the later folder are the ones that receive the number 1.
    TechniqueTree tree = SmallTree();
    const int32_t pizz = IdOf(tree, "Pizz");
    // With a technique selected the new one goes directly after it, here as the last member of
    // "Strings".
    ASSERT_EQ(tree.NewTechnique({pizz}, "Untitled technique").size(), 1u);
    // With a folder selected the new technique becomes its first member. "Untitled technique" is
    // already taken in that folder, so this one gets " 1".
    ASSERT_EQ(tree.NewTechnique({IdOf(tree, "Strings")}, "Untitled technique").size(), 1u);
    // After a technique inside a folder, a new folder follows that folder's block.
    ASSERT_EQ(tree.NewFolder({IdOf(tree, "Arco")}, "Untitled folder").size(), 1u);
    // This folder lands between "Loose" and "Strings", ahead of the one made before it, whose name
    // it has to avoid.
    ASSERT_EQ(tree.NewFolder({}, "Untitled folder").size(), 1u);
    // Without a selection it comes first, after the techniques at root level.
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"Loose", "Untitled folder 1", "Strings", "  Untitled technique 1",
                                                     "  Arco", "  Pizz", "  Untitled technique", "Untitled folder",
                                                     "Winds", "  Flutter", "  Trill"}));
    // An empty result means that nothing was inserted.
    EXPECT_TRUE(tree.NewTechnique({}, "Untitled technique").empty()) << "a new technique needs a selection";
}

TEST(TechniqueTree, DuplicatesCopiesAndDeletes) {
    TechniqueTree tree = SmallTree();
    const int32_t strings = IdOf(tree, "Strings");
    // A duplicated folder brings its members along, but the result lists just the new folder's id.
    // The members keep their names, since they have no namesakes in the new folder.
    const std::vector<int32_t> first = tree.DuplicateTechniques({strings}, " - copy");
    // The duplicate goes directly after the original's block. The second copy therefore stands
    // before the first, and "Strings - copy 1" precedes "Strings - copy" in the list below.
    const std::vector<int32_t> second = tree.DuplicateTechniques({strings}, " - copy");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(std::string(tree.Find(first[0])->record.name), "Strings - copy");
    EXPECT_EQ(std::string(tree.Find(second[0])->record.name), "Strings - copy 1");
    // Folders and techniques cannot be duplicated together, since they would belong at different
    // levels; the whole request is refused, not just a part.
    EXPECT_TRUE(tree.DuplicateTechniques({strings, IdOf(tree, "Flutter")}, " - copy").empty()) << "a mixed selection";
    tree.DuplicateTechniques({IdOf(tree, "Trill")}, " - copy");
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"Loose", "Strings", "  Arco", "  Pizz", "Strings - copy 1",
                                                     "  Arco", "  Pizz", "Strings - copy", "  Arco", "  Pizz", "Winds",
                                                     "  Flutter", "  Trill", "  Trill - copy"}));
    // Deleting a folder removes its members too. The id in first[0] is still good after the later
    // insertions, so ids do not depend on a node's place.
    tree.DeleteTechniques({first[0], IdOf(tree, "Loose")});
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"Strings", "  Arco", "  Pizz", "Strings - copy 1", "  Arco",
                                                     "  Pizz", "Winds", "  Flutter", "  Trill", "  Trill - copy"}));

    // Techniques are pasted into the folder of the selected node, folders only at root level.
    TechniqueTree pasted = SmallTree();
    // Copies are taken as nodes and leave the tree unchanged. Later edits do not reach them, which
    // the last list depends on.
    const std::vector<TechniqueNode> techniques = pasted.CopyTechniques({IdOf(pasted, "Arco")});
    const std::vector<TechniqueNode> folders = pasted.CopyTechniques({IdOf(pasted, "Winds")});
    // The copied folder is three nodes: "Winds" itself, "Flutter" and "Trill".
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_TRUE(pasted.PasteTechniques({IdOf(pasted, "Arco")}, folders, " - copy").empty())
        << "no folder after a technique";
    EXPECT_TRUE(pasted.PasteTechniques({}, techniques, " - copy").empty()) << "techniques need a place";
    // "Arco" enters as the first member of "Winds" and keeps its name, because the suffix is added
    // only where a sibling already has that name.
    EXPECT_EQ(pasted.PasteTechniques({IdOf(pasted, "Winds")}, techniques, " - copy").size(), 1u);
    EXPECT_EQ(pasted.PasteTechniques({}, folders, " - copy").size(), 1u);
    // "Winds - copy" has no "Arco", since the folder was copied before "Arco" was pasted into the
    // original. Without a selection it stands before the other folders, behind "Loose".
    EXPECT_EQ(Names(pasted), (std::vector<std::string>{"Loose", "Winds - copy", "  Flutter", "  Trill", "Strings",
                                                       "  Arco", "  Pizz", "Winds", "  Arco", "  Flutter", "  Trill"}));
}

// Dragged nodes go where a paste onto the drop target would put them, named uniquely among their new siblings; a
// drop the paste would refuse, a mixed selection or a drop onto a dragged node moves nothing.
TEST(TechniqueTree, DraggedNodesMoveWhereTheyAreDropped) {
    TechniqueTree tree = SmallTree();
    // A second "Arco" in "Winds" prepares the name clash at the end. It becomes the first member
    // there, while IdOf still finds the one in "Strings", which comes earlier.
    ASSERT_EQ(tree.NewTechnique({IdOf(tree, "Winds")}, "Arco").size(), 1u);
    const std::vector<std::string> before = Names(tree);
    // The refused drops in turn: a technique to root level, a folder onto a technique, a node onto
    // itself, and a folder together with a technique. An empty target name stands for a drop onto
    // no node.
    const struct {
        std::vector<std::string> dragged;
        std::string target;
    } refused[] = {{{"Flutter"}, ""}, {{"Strings"}, "Pizz"}, {{"Flutter"}, "Flutter"}, {{"Strings", "Loose"}, "Winds"}};
    for (const auto& r : refused) {
        std::vector<int32_t> ids;
        for (const std::string& name : r.dragged)
            ids.push_back(IdOf(tree, name));
        EXPECT_TRUE(tree.MoveTechniques(ids, r.target.empty() ? 0 : IdOf(tree, r.target)).empty()) << r.dragged.front();
        // A refused move must leave the tree as it was; removing the dragged nodes before checking
        // the target would show up here.
        EXPECT_EQ(Names(tree), before) << r.dragged.front();
    }
    const int32_t pizz = IdOf(tree, "Pizz");
    // Both nodes land directly after "Flutter" in the order given, although they came from root
    // level and from another folder.
    EXPECT_EQ(tree.MoveTechniques({IdOf(tree, "Loose"), pizz}, IdOf(tree, "Flutter")).size(), 2u);
    // A folder dropped onto a folder is not nested: it follows the target's block at root level
    // and takes its remaining member along.
    EXPECT_EQ(tree.MoveTechniques({IdOf(tree, "Strings")}, IdOf(tree, "Winds")).size(), 1u);
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"Winds", "  Arco", "  Flutter", "  Loose", "  Pizz", "  Trill",
                                                     "Strings", "  Arco"}));
    // Into a folder that has its name already.
    EXPECT_EQ(tree.MoveTechniques({IdOf(tree, "Arco")}, IdOf(tree, "Strings")).size(), 1u);
    // "Winds" comes first by now, so IdOf finds the "Arco" in that folder. It becomes the first
    // member of "Strings", and the moved node is the one renamed; the resident "Arco" keeps its
    // name.
    EXPECT_EQ(Names(tree), (std::vector<std::string>{"Winds", "  Flutter", "  Loose", "  Pizz", "  Trill", "Strings",
                                                     "  Arco 1", "  Arco"}));
}

// Both the use mark and the expanded state live in the records, so they have to survive storing
// and reading.
TEST(TechniqueTree, UseMarksAndFolderMembers) {
    TechniqueTree tree = SmallTree();
    const std::vector<int32_t> both{IdOf(tree, "Arco"), IdOf(tree, "Flutter")};
    // Clears the mark on nodes of two different folders in one call. "Pizz" is checked afterwards
    // because new techniques start out marked, and a neighbour must not lose that.
    tree.SetUsed(both, false);
    for (const int32_t id : both)
        EXPECT_FALSE(tree.Find(id)->record.flags & TechniqueFlag::kUsed);
    EXPECT_TRUE(tree.Find(IdOf(tree, "Pizz"))->record.flags & TechniqueFlag::kUsed);
    // One member stands for its whole folder: the siblings come back in tree order, without the
    // folder itself.
    EXPECT_EQ(tree.SelectFolderMembers({IdOf(tree, "Pizz")}),
              (std::vector<int32_t>{IdOf(tree, "Arco"), IdOf(tree, "Pizz")}));
    // A technique at root level has no folder to widen the selection to, so it is returned alone.
    EXPECT_EQ(tree.SelectFolderMembers({IdOf(tree, "Loose")}), (std::vector<int32_t>{IdOf(tree, "Loose")}));
    // The expanded state of a folder is kept in its record.
    tree.Find(IdOf(tree, "Winds"))->expanded = true;
    // The second tree is read from the stored records, and its ids are looked up afresh because
    // ids belong to the tree that gave them.
    const TechniqueTree again = TechniqueTree::Read(tree.Stored());
    EXPECT_TRUE(again.Find(IdOf(again, "Winds"))->expanded);
    EXPECT_FALSE(again.Find(IdOf(again, "Strings"))->expanded);
}

} // namespace
