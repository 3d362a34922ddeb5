// The shared percussion menus (note types by group, and the maps of the note-name documents in the percussion map
// folder, which join the program's map table in menu order), and the popup buttons that choose from them.

#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/MidiSetup/PercussionPopups.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Midi/MidiNameDocuments.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// It answers nothing itself, so the owner adds no reaction of its own to what its button sends.
LRESULT PercTestParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

// The menus and the map table are shared by the whole program, so a test that depends on the table
// first puts it into a known state with RebuildPercMaps or InitPercMidiMaps.
class PercussionMenusTest : public ScoreTest {
protected:
    // A window holding a button with the id, as a dialog holds its items.
    HWND Owner(int id) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PercTestParentProc;
        wc.lpszClassName = u"ScvPercTestParent";
        // From the second call on the registration fails because the class name is already taken.
        // The result is ignored, since the class of the first call still serves CreateWindowExW.
        RegisterClassW(&wc);
        HWND owner =
            CreateWindowExW(0, u"ScvPercTestParent", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        // For a child window the menu argument carries the control id, and GetDlgItem and
        // GetDlgItemTextW find the button by it.
        CreateWindowExW(0, u"Button", u"", WS_CHILD, 0, 0, 100, 20, owner, HMENU(intptr_t(id)), nullptr, nullptr);
        return owner;
    }
    void TearDown() override {
        // The robot is global. Left in place, it would go on answering the popup menus of later
        // tests.
        WindowCore::SetMenuRobot(nullptr);
        ScoreTest::TearDown();
    }
};

// Positions count from 0 here, while SVMenu::GetItemID counts from 1: the item read with
// PercTextAt(menu, 0) has the id GetItemID(1).
std::u16string PercTextAt(HMENU menu, int position) {
    WCHAR text[128] = {};
    GetMenuStringW(menu, UINT(position), text, 128, MF_BYPOSITION);
    return text;
}

// A search by command also goes down into submenus, so an item is found wherever its document's
// folder put it. An unknown command leaves the zeroed buffer, and so an empty text.
std::u16string PercTextOf(HMENU menu, UINT command) {
    WCHAR text[128] = {};
    GetMenuStringW(menu, command, text, 128, MF_BYCOMMAND);
    return text;
}

// Gives the 0-based positions of the items that carry a column break. A first item with the flag
// counts too, so a menu laid out in columns starts with 0 and one without columns gives an empty
// list.
std::vector<int> PercColumnStarts(HMENU menu) {
    std::vector<int> starts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_MENUBREAK)
            starts.push_back(i);
    return starts;
}

std::string NameDocument(const std::vector<std::string>& lists) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScorvoNameDocument>\n";
    for (const std::string& list : lists)
        text += list;
    return text + "</ScorvoNameDocument>\n";
}

// Name and notes go into the XML as they are, without escaping, so a name must not hold a quote,
// an ampersand or an angle bracket.
std::string NameList(const std::string& name, const std::string& notes) {
    return "<NoteNameList Name=\"" + name + "\">" + notes + "</NoteNameList>\n";
}

std::string NameNote(int number, int type, const std::string& name) {
    return "<Note Number=\"" + std::to_string(number) + "\" PercNoteType=\"" + std::to_string(type) + "\" Name=\"" +
           name + "\"/>";
}

// ASSERT_TRUE needs a function that returns void, and its failure leaves this helper only, not the
// calling test.
void UsePercMapFolder(const ScratchFolder& folder) {
    const std::u16string path = folder.Path().u16string();
    ASSERT_TRUE(SetProgramFolderPath(kFolderPercussionMaps, 0, path.c_str()));
}

// The program's map table as a start-up leaves it: the built-in map, then the documents' maps.
void RebuildPercMaps() {
    // This has to come first: it leaves the built-in map at index 0, and the documents' maps are
    // numbered on from there. The map at index n has the menu command n + 1.
    InitPercMidiMaps();
    RebuildPercMIDIMapMenus();
}

TEST_F(PercussionMenusTest, ABuilderThatFilledAMenuByOtherMeansLaysItsItemsOutInColumns) {
    SVMenu menu(true, false, 3, false);
    ASSERT_TRUE(menu.Create());
    // AppendMenuW goes past the builder's own methods, so no break is set until LayoutColumns
    // runs. The seven items then stand in columns of 3, 3 and 1.
    for (UINT i = 1; i <= 7; ++i)
        AppendMenuW(menu, MF_STRING, i, u"Item");
    EXPECT_TRUE(PercColumnStarts(menu).empty());
    menu.LayoutColumns();
    EXPECT_EQ(PercColumnStarts(menu), (std::vector<int>{0, 3, 6}));
}

TEST_F(PercussionMenusTest, WithoutDocumentsEveryMapMenuHoldsTheBuiltInMapAlone) {
    RebuildPercMaps();
    for (SVMenu* menu : {GetPercMIDIMapFileMenu(), GetPercMIDIMapMenu()}) {
        ASSERT_EQ(menu->GetItemCount(), 1);
        EXPECT_EQ(menu->GetItemID(1), 1u);
        EXPECT_EQ(PercTextAt(*menu, 0), u"General MIDI");
    }
    SVMenu& choice = *GetPercMIDIMapChoiceMenu();
    ASSERT_EQ(choice.GetItemCount(), 3);
    EXPECT_EQ(int32_t(choice.GetItemID(1)), kNoPercMidiMapCommand);
    EXPECT_EQ(PercTextAt(choice, 0), u"No Map");
    // The separator takes a place in the count, so the built-in map is item 3 and still has
    // command 1, as in the other two menus.
    EXPECT_TRUE(GetMenuState(choice, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(choice.GetItemID(3), 1u);
    EXPECT_EQ(PercMidiMapTable().size(), 1u);
    // Entry 0 belongs to the built-in map, which has no document, so the list is never shorter
    // than one after a rebuild.
    EXPECT_EQ(GetPercMIDIMapDocumentTitles().GetSize(), 1);
    // The result tells whether there were menus to destroy, and a second call is harmless.
    EXPECT_TRUE(DestroyPercMIDIMapMenus());
    EXPECT_FALSE(DestroyPercMIDIMapMenus());
}

TEST_F(PercussionMenusTest, DocumentsAndTheirMapsAreNumberedInFolderOrderWithFilesBeforeSubfolders) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path() / "Kits");
    // The file in the subfolder is written first, so the expected order cannot come from the order
    // of writing.
    folder.Write("Kits/Rock.xml", NameDocument({NameList("Rock Kit", NameNote(36, 1, "Kick"))}));
    folder.Write("Band.xml", NameDocument({NameList("Band A", NameNote(38, 4, "Snare")),
                                           NameList("Band B", NameNote(42, 8, "Hat"))}));
    folder.Write("Zeta.xml", NameDocument({NameList("Zeta", NameNote(49, 15, "Crash"))}));
    // The text breaks off inside the Note element, after the list's name was complete. The list
    // therefore still becomes a map named Cut.
    folder.Write("Broken.xml", "<ScorvoNameDocument><NoteNameList Name=\"Cut\"><Note Number=\"40\" PercNoteType=\"6\"");
    UsePercMapFolder(folder);
    RebuildPercMaps();

    // Band, Broken, Zeta, then the folder Kits holding Rock.
    SVMenu& files = *GetPercMIDIMapFileMenu();
    ASSERT_EQ(files.GetItemCount(), 5);
    EXPECT_EQ(files.GetItemID(2), 2u);
    EXPECT_EQ(PercTextAt(files, 1), u"Band");
    EXPECT_EQ(PercTextAt(files, 2), u"Broken");
    EXPECT_EQ(files.GetItemID(4), 4u);
    EXPECT_EQ(PercTextAt(files, 4), u"Kits");
    HMENU kits = GetSubMenu(files, 4);
    ASSERT_NE(kits, nullptr);
    // Kits only opens a submenu and uses up no document number: Zeta has 4 and Rock, inside the
    // folder, has 5.
    EXPECT_EQ(GetMenuItemID(kits, 0), 5u);

    const std::vector<PercMidiMap>& table = PercMidiMapTable();
    // The built-in map, two from Band and one each from Broken, Zeta and Rock make six.
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[1].name, u"Band A");
    EXPECT_EQ(table[2].name, u"Band B");
    EXPECT_EQ(table[3].name, u"Cut") << "what a damaged document held before the damage";
    EXPECT_EQ(table[4].name, u"Zeta");
    EXPECT_EQ(table[5].name, u"Rock Kit");
    EXPECT_EQ(std::string(table[5].path.GetText()), folder.File("Kits/Rock.xml"));
    EXPECT_EQ(table[1].NoteTypeOfKey(38), 4);

    SVMenu& maps = *GetPercMIDIMapMenu();
    HMENU band = GetSubMenu(maps, 1);
    ASSERT_EQ(GetMenuItemCount(band), 2);
    EXPECT_EQ(GetMenuItemID(band, 0), 2u);
    EXPECT_EQ(GetMenuItemID(band, 1), 3u);
    // Band's maps have commands 2 and 3 and Cut has 4, so Zeta starts at 5. In the file menu Zeta
    // is 4, because there Band counts once; the numbers of the two menus must not be mixed.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(maps, 3), 0), 5u) << "the first map of the next document follows on";
    EXPECT_EQ(PercTextOf(maps, 6), u"Rock Kit");
    EXPECT_EQ(PercTextOf(*GetPercMIDIMapChoiceMenu(), 6), u"Rock Kit");

    const SCVLIST<ScvString> titles = GetPercMIDIMapDocumentTitles();
    const SCVLIST<ScvString> paths = GetPercMIDIMapDocumentPaths();
    ASSERT_EQ(titles.GetSize(), 5);
    // Titles and paths are indexed by the document's command less 1: Broken has command 3 and
    // stands at 2.
    EXPECT_STREQ(titles[0].GetText(), "");
    EXPECT_STREQ(titles[4].GetText(), "Rock");
    EXPECT_EQ(std::string(paths[2].GetText()), folder.File("Broken.xml"));

    // A rebuild after a document went renumbers the maps.
    std::filesystem::remove(folder.Path() / "Band.xml");
    RebuildPercMaps();
    // Band's two maps are gone, so Rock Kit falls from command 6 to 4. A map number holds only
    // until the next rebuild.
    EXPECT_EQ(PercMidiMapTable().size(), 4u);
    EXPECT_EQ(PercTextOf(*GetPercMIDIMapMenu(), 4), u"Rock Kit");
}

// The second note of type 4 is dropped, so key 40 reads as 0, no type. Key 38 serves types 4 and
// 5, both of which find it, but read back it gives 4, the type listed first.
TEST_F(PercussionMenusTest, ANoteNameListKeepsTheFirstNoteOfEachTypeAndReadsEachKeyAsItsFirstType) {
    ScratchFolder folder;
    folder.Write("Kit.xml",
                 NameDocument({"<NoteNameList Name=\"Kit\" DisplayName=\"My Kit\">" + NameNote(38, 4, "Snare") +
                               NameNote(40, 4, "Rim") + NameNote(38, 5, "Side") + "</NoteNameList>"}));
    std::vector<PercMidiMap> maps;
    LoadPercMIDIMapsFromNameDocument(ScvString(folder.File("Kit.xml").c_str()), maps);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].displayName, u"My Kit");
    EXPECT_EQ(maps[0].FindKeyOfType(4), 38);
    EXPECT_EQ(maps[0].FindKeyOfType(5), 38);
    EXPECT_EQ(maps[0].NoteTypeOfKey(38), 4);
    EXPECT_EQ(maps[0].NoteTypeOfKey(40), 0);
    // Maps are added to the vector passed in, and a document that cannot be found adds none and
    // keeps those already there.
    LoadPercMIDIMapsFromNameDocument(ScvString(folder.File("Missing.xml").c_str()), maps);
    EXPECT_EQ(maps.size(), 1u);
}

TEST_F(PercussionMenusTest, AGroupOfMoreThanSixteenNoteTypesStandsInFourColumns) {
    SCVLIST<PercGroupNode> groups;
    for (uint16_t id : {1, 2, 3}) {
        PercGroupNode node;
        node.groupId = id;
        // A group that names itself as its parent is at the top level. Groups 1 and 2 do so, while
        // group 3 belongs to group 1.
        node.parentGroup = id == 3 ? 1 : id;
        groups.Append(node);
    }
    for (uint16_t type = 1; type <= 16; ++type)
        groups[1].members.Append(type);
    // Types 21 to 37 are 17 members, one over the limit, while group 2 has exactly 16 and stays in
    // one column.
    for (uint16_t type = 21; type <= 37; ++type)
        groups[2].members.Append(type);
    groups[0].children.Append(3);
    groups[0].children.Append(99);
    BuildPercNoteTypeMenu(groups);
    SVMenu& menu = GetPercNoteTypeMenu();
    ASSERT_EQ(menu.GetItemCount(), 2) << "the top-level groups 1 and 2";
    HMENU first = GetSubMenu(menu, 0), second = GetSubMenu(menu, 1);
    ASSERT_EQ(GetMenuItemCount(first), 1) << "group 1 holds group 3; group 99 is not there";
    HMENU third = GetSubMenu(first, 0);
    EXPECT_EQ(PercColumnStarts(second), std::vector<int>{});
    EXPECT_EQ(GetMenuItemCount(third), 17);
    // Seventeen items over four columns round up to five rows, which leaves two items in the last
    // column.
    EXPECT_EQ(PercColumnStarts(third), (std::vector<int>{0, 5, 10, 15}));
    EXPECT_EQ(GetMenuItemID(third, 16), 37u);
}

TEST_F(PercussionMenusTest, TheMapButtonShowsALibraryMapNoMapOrTheDocumentsReference) {
    ScratchFolder folder;
    folder.Write("Kit.xml",
                 NameDocument({NameList("Rock", NameNote(36, 1, "Kick")), NameList("Jazz", NameNote(36, 1, "Kick"))}));
    UsePercMapFolder(folder);
    RebuildPercMaps();
    HWND dialog = Owner(50);
    HWND item = GetDlgItem(dialog, 50);
    ASSERT_NE(item, nullptr);
    auto shown = [&] {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, 50, text, 64);
        return std::u16string(text);
    };
    // This record, number 4, is what SelectMap(kPercMapReference, 4) reads its text from below.
    ASSERT_GT(SaveOtherScvString(OtherTag::PercussionMidiMap, 4, 1, ScvString("Studio Kit")), 1);
    {
        SVPercMIDIMapMenu button;
        button.Bind(dialog, 50, GetPercMIDIMapChoiceMenu());
        button.SelectMap(kPercMapNone, 0);
        EXPECT_EQ(button.GetSelectedMap(), kPercMapNone);
        EXPECT_EQ(shown(), u"No Map");
        // SelectMap takes an index into the map table, not a command: General MIDI is 0, Rock 1
        // and Jazz 2.
        button.SelectMap(2, 0);
        EXPECT_EQ(button.GetSelectedMap(), 2);
        EXPECT_EQ(shown(), u"Jazz");
        EXPECT_FALSE(button.IsTextSet());
        button.SelectMap(kPercMapReference, 4);
        EXPECT_EQ(button.GetSelectedMap(), kPercMapReference);
        EXPECT_EQ(shown(), u"Studio Kit");
        // The referenced name is not an item of the menu, so the button holds it as a text of its
        // own, unlike Jazz above.
        EXPECT_TRUE(button.IsTextSet());
        button.SelectMap(kPercMapReference, 9);
        EXPECT_EQ(shown(), u"") << "a reference with no record";

        // A click pops the menu up; choosing its item 1 selects library map 0.
        WindowCore::SetMenuRobot([](HMENU) { return UINT(1); });
        SendMessageW(item, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(button.GetSelectedMap(), 0);
        EXPECT_EQ(shown(), u"General MIDI");
        EXPECT_FALSE(GetMenuState(*GetPercMIDIMapChoiceMenu(), 1, MF_BYCOMMAND) & MF_CHECKED)
            << "a shared menu keeps no check mark";
    }
    DestroyWindow(dialog);
}

TEST_F(PercussionMenusTest, CustomNoteTypesShowTheNamesOfTheStaffsMapWhileTheButtonLives) {
    ASSERT_TRUE(LoadPercNoteTypes());
    InitPercMidiMaps();
    PercMidiMap kit;
    kit.name = kit.displayName = u"Kit";
    kit.AddNote({3970, 56, u"Cowbell 2"});
    kit.AddNote({3971, 57, u""});
    kit.AddNote({3972, 58, u"Agogo"});
    kit.keyNames[56] = u"Hi Bell";
    kit.keyNames[57] = u"Lo Bell";
    PercMidiMapTable().push_back(kit);
    // Reference 7 now leads to table index 1, the kit just added after the built-in map. The
    // button gets there from staff 3 by its play spec, route 5 and that route's percussionMap.
    IndexPercMidiMapRef(7, 1);
    PlaybackRoute route;
    route.channel = 9;
    route.percussionMap = 7;
    ASSERT_TRUE(SaveRoute(5, route));
    ASSERT_TRUE(CreatePlaySpecWithRoute(3, false, 5));

    SVMenu& menu = GetPercNoteTypeMenu();
    ASSERT_TRUE(menu.Create());
    // Subtracting 3967 makes type 3970 Custom 3 and type 3973 Custom 6.
    for (UINT type : {3970u, 3971u, 3972u, 3973u})
        menu.AppendItem(type, ScvString::Format("Custom %u", type - 3967));
    menu.AppendItem(5, "");
    HWND dialog = Owner(60);
    {
        SVPercNoteTypeMenu button;
        button.Build(dialog, 60, &menu, 3);
        // The map's note name comes first, with the old label and the key's name in brackets.
        // Without a note name the old label leads, without a key name only the label is in
        // brackets, and type 3973, absent from the kit, is unchanged.
        EXPECT_EQ(PercTextOf(menu, 3970), u"Cowbell 2 (Custom 3, Hi Bell)");
        EXPECT_EQ(PercTextOf(menu, 3971), u"Custom 4 (Lo Bell)");
        EXPECT_EQ(PercTextOf(menu, 3972), u"Agogo (Custom 5)");
        EXPECT_EQ(PercTextOf(menu, 3973), u"Custom 6");

        // An item without text shows the type's own name.
        button.SelectCommand(5);
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, 60, text, 64);
        ScvString name;
        GetPercNoteTypeName(name, 5);
        ASSERT_FALSE(name.IsEmpty());
        EXPECT_EQ(std::u16string(text), std::u16string(ScvUString(name).GetText()));
        EXPECT_TRUE(button.IsTextSet());
    }
    // The menu is shared, so the end of the button's life must bring the old labels back;
    // otherwise the next staff would show this kit's names.
    EXPECT_EQ(PercTextOf(menu, 3970), u"Custom 3");
    EXPECT_EQ(PercTextOf(menu, 3971), u"Custom 4");

    // A staff whose layers play through different maps keeps every label.
    ASSERT_TRUE(CreatePlaySpecWithRoute(4, false, 5));
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(4, false);
    // One layer now plays through route 6, whose default percussion map differs from reference 7,
    // so no single map can name the notes of staff 4.
    spec.SetRoute(2, 6);
    ASSERT_TRUE(spec.Save(4, false));
    ASSERT_TRUE(SaveRoute(6, PlaybackRoute{}));
    EXPECT_FALSE(LayersShareOnePercMap(4, nullptr));
    {
        SVPercNoteTypeMenu button;
        button.Build(dialog, 60, &menu, 4);
        EXPECT_EQ(PercTextOf(menu, 3970), u"Custom 3");
    }
    DestroyWindow(dialog);
}

} // namespace
