// Patch choices: the software synthesizer's MIDI name document, the patch sub-menus of a name document, the cached
// patch menus and names of the channels, the patch control group of the set-to-patch dialog, the menu cells of the
// instrument list.

#include "Scv/MidiSetup/PatchMenus.h"
#include "Scv/MidiSetup/MenuCells.h"
#include "Scv/MidiSetup/MidiPatchGroup.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/MidiSetup/SetToPatchDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Midi/MidiNameDocuments.h"
#include "Scv/Midi/SoftSynthBanks.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// RunPatchDialog compares this template number with that of the dialog being opened and leaves
// dialogs of another template alone.
constexpr int kSetToPatch = 384;

LRESULT PatchTestTableProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

// A window that keeps what cells send it.
struct NoteKeeper {
    // The list is static because the window procedure has no object to keep it in. All windows of
    // the class share it, so CellTable empties it before each use.
    static std::vector<std::pair<WPARAM, LPARAM>>& Notes() {
        static std::vector<std::pair<WPARAM, LPARAM>> notes;
        return notes;
    }
    // A cell's message is recorded in order of arrival and then still goes through the default
    // handling.
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == TABLECELL_NOTIFY)
            Notes().push_back({w, l});
        return PatchTestTableProc(h, m, w, l);
    }
};

// The result of the registration is not checked: a later test registers the same name again, and
// the class already there has the same procedure. The caller destroys the window.
HWND CellTable() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &NoteKeeper::Proc;
    wc.lpszClassName = u"ScvPatchTestTable";
    RegisterClassW(&wc);
    NoteKeeper::Notes().clear();
    return CreateWindowExW(0, u"ScvPatchTestTable", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
}

// Programs count from zero here while menus and fields show them from one, so program 5 appears as
// 6.
ScvPatch Patch(uint8_t type, uint8_t program, uint8_t msb, uint8_t lsb) {
    ScvPatch patch;
    patch.Set(type, program, msb, lsb);
    return patch;
}

// The last argument says whether item is a position or a command. The buffer starts zeroed, so an
// item without text gives an empty string; longer texts are cut at 127 characters.
std::u16string MenuText(HMENU menu, UINT item, UINT by) {
    WCHAR text[128] = {};
    GetMenuStringW(menu, item, text, 128, by);
    return text;
}

bool Checked(HMENU menu, UINT item, UINT by) {
    return (GetMenuState(menu, item, by) & MF_CHECKED) != 0;
}

// The file is read in binary mode so that its carriage returns survive, since the tests compare
// line ends exactly.
std::string FileText(const MENSORFILE& file) {
    std::ifstream in(std::filesystem::path(std::u16string(file.GetPathPointer())), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A synthesizer with a melodic bank 0 and a drum bank 128.
bool TwoBanks(int32_t bank, std::vector<std::string>& names) {
    // The first name is the bank's own and the others are its programs counted from 0. "N/A" marks
    // program 1 as absent, yet it keeps its place, so "Bright & <Loud>" is program 2.
    if (bank == 0)
        names = {"Piano Bank", "Grand", "N/A", "Bright & <Loud>"};
    else if (bank == 128)
        names = {"Drums", "Standard"};
    else
        return false;
    return true;
}

// A plain copy of a parsed bank that can be compared with == as a whole, each patch being its
// label and its four bytes.
struct BankView {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::vector<uint8_t>>> patches;
};

// The channel counts from zero, so 0 asks for channel 1 and 9 for channel 10. The parser picks the
// banks that channel sees.
std::vector<BankView> BanksFor(const std::string& document, int channel) {
    MidnamPatchNameListParser reader(channel);
    reader.Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(document.data()), document.size()));
    std::vector<BankView> banks;
    for (const MidnamPatchBank& bank : reader.banks) {
        BankView& view = banks.emplace_back();
        view.name = bank.name;
        for (const MidnamPatch& patch : bank.patches)
            view.patches.push_back(
                {patch.number + u" " + patch.name, std::vector<uint8_t>(patch.patch.bytes, patch.patch.bytes + 4)});
    }
    return banks;
}

class PatchMenusTest : public ProgramDialogTest<ScoreTest> {
protected:
    // The menu robots of these tests may hold references to locals of a finished test, so the
    // robot is removed before the base class tears down.
    void TearDown() override {
        WindowCore::SetMenuRobot(nullptr);
        ProgramDialogTest::TearDown();
    }
    // Runs the set-to-patch dialog on the words with the robot, which ends it.
    bool RunPatchDialog(int16_t& word0, int16_t& word1, const std::function<void(HWND)>& robot) {
        // The two words go in as the current patch and come out as the edited one. The robot has
        // to close the dialog itself, by a button or EndDialog, or the modal call would not
        // return.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId == kSetToPatch)
                robot(dialog);
        });
        return RunSetToPatchDialog(word0, word1, 0);
    }
};

// Setting a combo box's selection by message does not notify its parent, so the change
// notification is sent by hand; without it the dialog would not react to the choice.
void Choose(HWND dialog, int combo, int position) {
    SendMessageW(GetDlgItem(dialog, combo), CB_SETCURSEL, WPARAM(position), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), LPARAM(GetDlgItem(dialog, combo)));
}

// The field gets the focus first, as it would have when a user types. Setting an edit control's
// text notifies the dialog by itself, so nothing more is sent.
void Type(HWND dialog, int field, const char16_t* text) {
    SetFocus(GetDlgItem(dialog, field));
    SetDlgItemTextW(dialog, field, text);
}

// The click is sent and not posted, so its effect can be checked on the next line.
void Press(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

} // namespace

TEST_F(PatchMenusTest, XmlTextIsEscapedAmpersandFirst) {
    // Were the ampersand replaced last, the one in "&lt;" would be escaped a second time and come
    // out as "&amp;lt;".
    EXPECT_EQ(EscapeXmlText(u"Bass & <Lead> \"1\" 'a'"), u"Bass &amp; &lt;Lead&gt; &quot;1&quot; &apos;a&apos;");
    EXPECT_EQ(EscapeXmlText(u"&amp;"), u"&amp;amp;") << "entities already there are escaped again";
}

TEST_F(PatchMenusTest, BankNameBlocksAreSplitWithinTheirCountAndSize) {
    // The array holds 13 bytes, counting the two inner terminators and the one the literal adds at
    // its end.
    const char block[] = "Bank\0One\0Two";
    EXPECT_EQ(SplitBankNames(block, sizeof block, 3), (std::vector<std::string>{"Bank", "One", "Two"}));
    EXPECT_EQ(SplitBankNames(block, sizeof block, 2), (std::vector<std::string>{"Bank", "One"}));
    // Seven bytes end in the middle of "One". The piece without a terminator is kept as "On", and
    // reading stops there although five names were allowed.
    EXPECT_EQ(SplitBankNames(block, 7, 5), (std::vector<std::string>{"Bank", "On"})) << "a block cut short";
    EXPECT_TRUE(SplitBankNames(block, sizeof block, -1).empty());
}

TEST_F(PatchMenusTest, TheSynthesizerDocumentNamesItsBanksPlainAndWithTheirBankSelects) {
    MENSORFILE file;
    ASSERT_EQ(WriteSoftSynthMidnam(file, &TwoBanks), 0);
    EXPECT_TRUE(IsTemporaryMidnam(file));
    const std::string text = FileText(file);
    // The text is in memory by now, so the temporary file is removed before any later assertion
    // can end the test early.
    file.Delete();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE MIDINameDocument PUBLIC", 0), 0u);
    // Channel 10 gets its own name set, which is why the parser sees different plain banks for it
    // further down.
    EXPECT_NE(text.find("\r\n\t\t\t\t<ChannelNameSetAssign Channel=\"10\" NameSet=\"Name Set 2\" />\r\n"),
              std::string::npos);
    // Number is what the user reads and ProgramChange is what is sent, one less. Skipping "N/A"
    // does not renumber the patches behind it.
    EXPECT_NE(text.find("\r\n\t\t\t\t\t<Patch Number=\"3\" Name =\"Bright &amp; &lt;Loud&gt;\" ProgramChange=\"2\" />"),
              std::string::npos);
    EXPECT_EQ(text.find("N/A"), std::string::npos);
    // The closing tag has 19 characters and the line end 2, which makes the 21 compared here.
    EXPECT_EQ(text.substr(text.size() - 21), "</MIDINameDocument>\r\n");

    // Channel 1 sees the plain melodic bank and the bank-select forms; channel 10 the plain drum bank instead.
    const std::vector<uint8_t> grand{0, 0, 0, 0}, bright{2, 0, 0, 0}, brightSelect{2, 1, 0, 121}, kit{0, 1, 0, 120};
    // The four bytes are program, kind, LSB and MSB: brightSelect is program 2 of kind 1, with LSB
    // 0 and MSB 121. The plain form of the same patch has kind 0 and no bank bytes.
    const std::vector<BankView> melodic = BanksFor(text, 0);
    ASSERT_EQ(melodic.size(), 3u);
    EXPECT_EQ(melodic[0].name, u"Piano Bank");
    EXPECT_EQ(melodic[0].patches, (decltype(melodic[0].patches){{u"1 Grand", grand}, {u"3 Bright & <Loud>", bright}}));
    EXPECT_EQ(melodic[1].name, u"Piano Bank : Bank 0");
    EXPECT_EQ(melodic[1].patches[1].second, brightSelect);
    EXPECT_EQ(melodic[2].name, u"Drums : Bank 128");
    EXPECT_EQ(melodic[2].patches[0].second, kit);
    const std::vector<BankView> drums = BanksFor(text, 9);
    // There are three banks again: the plain drum bank takes the first place and the bank-select
    // forms follow as they do for channel 1.
    ASSERT_EQ(drums.size(), 3u);
    EXPECT_EQ(drums[0].name, u"Drums");
    EXPECT_EQ(drums[1].name, u"Piano Bank : Bank 0");
}

TEST_F(PatchMenusTest, EachBankOfANameDocumentBecomesASubMenuWhosePatchItemsCarryTheirPatch) {
    ScratchFolder folder;
    folder.Write("banks.midnam",
                 "<MIDINameDocument><PatchBank Name=\"A\"><PatchNameList>"
                 "<Patch Number=\"1\" Name=\"One\" ProgramChange=\"0\"/><Patch Number=\"2\" Name=\"Two\" "
                 "ProgramChange=\"1\"/><Patch Number=\"\" Name=\"\" ProgramChange=\"2\"/></PatchNameList></PatchBank>"
                 "<PatchBank Name=\"B\"><MIDICommands><ControlChange Control=\"0\" Value=\"5\"/></MIDICommands>"
                 "<PatchNameList><Patch Number=\"7\" ProgramChange=\"6\"/><Patch Name=\"Eight\" ProgramChange=\"7\"/>"
                 "</PatchNameList></PatchBank></MIDINameDocument>");
    MENSORFILE file(folder.WideFile("banks.midnam").c_str());
    SVMenu menu;
    ASSERT_TRUE(menu.Create());
    // The result counts the banks appended, not the patches.
    EXPECT_EQ(AppendMidnamPatchMenus(file, 0, menu.GetHMenu()), 2);
    ASSERT_EQ(menu.GetItemCount(), 2);
    EXPECT_EQ(MenuText(menu, 0, MF_BYPOSITION), u"A");
    const HMENU a = GetSubMenu(menu, 0), b = GetSubMenu(menu, 1);
    // Item numbers start at 100 and run on through the sub-menus: bank A takes 100 to 102, so bank
    // B begins at 103. This lets one command number identify a patch in the whole menu.
    EXPECT_EQ(GetMenuItemID(a, 0), 100u);
    EXPECT_EQ(GetMenuItemID(a, 2), 102u);
    // The label is built from whatever the document gives: number and name, one of them, or
    // question marks when both are empty.
    EXPECT_EQ(MenuText(a, 102, MF_BYCOMMAND), u"???");
    EXPECT_EQ(GetMenuItemID(b, 0), 103u);
    EXPECT_EQ(MenuText(b, 103, MF_BYCOMMAND), u"7");
    EXPECT_EQ(MenuText(b, 104, MF_BYCOMMAND), u"Eight");
    ScvPatch carried;
    int32_t count = 0;
    // The item is addressed by command, not position, and hands back the four bytes of its patch.
    GetMenuItemDataBlock(b, 104, false, 4, &count, carried.bytes);
    EXPECT_EQ(count, 4);
    // Controller 0 is the MSB of the bank select, so the bank's command with value 5 gives its
    // patches MSB 5 and the kind that sends it.
    EXPECT_TRUE(SamePatch(carried, Patch(PatchType::kBankMsb, 7, 5, 0)));
    EXPECT_EQ(FindPatchItem(menu, Patch(PatchType::kProgramOnly, 1, 0, 0)), 101u);
    // Zero can mean "not found" because patch items start at 100.
    EXPECT_EQ(FindPatchItem(menu, Patch(PatchType::kProgramOnly, 9, 0, 0)), 0u);
}

TEST_F(PatchMenusTest, AChannelWithoutADeviceOffersTheGeneralMidiPatchesAfterItsCommands) {
    SVMenu& menu = GetChannelPatchMenu(0, true);
    ASSERT_EQ(menu.GetItemCount(), 4);
    // GetItemID counts items from one, while the calls by position count from zero: item 1 is
    // position 0 and item 2 is position 1. The separator is at position 2 and the patches at
    // position 3.
    EXPECT_EQ(menu.GetItemID(1), kCmdMIDISetup);
    EXPECT_EQ(MenuText(menu, 0, MF_BYPOSITION), u"MIDI Setup...");
    EXPECT_EQ(menu.GetItemID(2), kPatchOtherCommand);
    EXPECT_TRUE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(MenuText(menu, 3, MF_BYPOSITION), u"General MIDI");
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 3)), 128);
    EXPECT_EQ(&GetChannelPatchMenu(200, true), &menu) << "channels past 127 use channel 0's menu";
    // Index 9 is channel 10, so it offers drum kits. Asked for without commands, the menu has
    // neither the two commands nor the separator.
    SVMenu& plain = GetChannelPatchMenu(9, false);
    ASSERT_EQ(plain.GetItemCount(), 1);
    EXPECT_EQ(MenuText(plain, 0, MF_BYPOSITION), u"General MIDI Drum Kits");

    EXPECT_EQ(GetPatchName(Patch(PatchType::kProgramOnly, 0, 0, 0), 0), u"1 Acoustic Grand Piano");
    // The description gives the MSB as controller 0, the LSB as controller 32 and the program
    // counted from one, so program 4 reads as "PC 5".
    EXPECT_EQ(GetPatchName(Patch(PatchType::kBankMsbLsb, 4, 1, 2), 200), u"C0 1, C32 2, PC 5")
        << "a patch no item carries is described";
    EXPECT_EQ(GetPatchName(Patch(PatchType::kProgramOnly, 40, 0, 0), 3), u"41 Violin");
}

TEST_F(PatchMenusTest, AFoundPatchIsCheckedWithItsBankEntryOnlyUntilItIsUnchecked) {
    SVMenu& menu = GetChannelPatchMenu(0, true);
    const HMENU bank = GetSubMenu(menu, 3);
    // Program 5 is item 100 + 5. The returned number has to be kept, because it is what
    // UncheckPatchItem needs to clear the marks.
    const UINT found = FindAndCheckPatchItem(menu, Patch(PatchType::kProgramOnly, 5, 0, 0));
    EXPECT_EQ(found, 105u);
    EXPECT_TRUE(Checked(bank, 105, MF_BYCOMMAND));
    // The bank's own entry opens a sub-menu and is looked up by position here. It is marked too,
    // so the user can see which bank holds the patch.
    EXPECT_TRUE(Checked(menu, 3, MF_BYPOSITION));
    UncheckPatchItem(menu, found);
    EXPECT_FALSE(Checked(bank, 105, MF_BYCOMMAND));
    EXPECT_FALSE(Checked(menu, 3, MF_BYPOSITION));
}

TEST_F(PatchMenusTest, CancellingTheSetToPatchDialogLeavesThePatchAsItWas) {
    // The high byte of the first word is the kind and the low byte the program; the second word
    // holds MSB and LSB. This is kind 1, program 5, MSB 2, LSB 3.
    int16_t word0 = 0x0105, word1 = 0x0203;
    EXPECT_FALSE(RunPatchDialog(word0, word1, [](HWND dialog) { EndDialog(dialog, IDCANCEL); }));
    EXPECT_EQ(word0, 0x0105);
    EXPECT_EQ(word1, 0x0203);
}

TEST_F(PatchMenusTest, APatchOfKindZeroComesBackWithoutBankBytes) {
    int16_t word0 = 0x0005, word1 = 0x0203;
    // Both flags start as true, the opposite of what is expected, so a robot that never ran would
    // make the test fail.
    bool msbEnabled = true, lsbEnabled = true;
    std::u16string program;
    EXPECT_TRUE(RunPatchDialog(word0, word1, [&](HWND dialog) {
        msbEnabled = IsWindowEnabled(GetDlgItem(dialog, 7));
        lsbEnabled = IsWindowEnabled(GetDlgItem(dialog, 9));
        WCHAR text[16] = {};
        GetDlgItemTextW(dialog, 11, text, 16);
        program = text;
        Press(dialog, IDOK);
    }));
    EXPECT_FALSE(msbEnabled);
    EXPECT_FALSE(lsbEnabled);
    EXPECT_EQ(program, u"6");
    EXPECT_EQ(word0, 0x0005);
    // Kind 0 sends a program change alone, so the MSB 2 and LSB 3 that came in are dropped on OK
    // even though nothing was edited.
    EXPECT_EQ(word1, 0);
}

TEST_F(PatchMenusTest, TheGeneralMidiPopupAndThePatchKindSetTheFieldsTheKindUses) {
    int16_t word0 = 0x0140, word1 = 0x0101; // kind 1, program 64, banks 1 and 1
    bool msbEnabled = true;
    std::u16string lsbLabel;
    EXPECT_TRUE(RunPatchDialog(word0, word1, [&](HWND dialog) {
        // Choosing an entry also sets the kind back to 0 and the program to 0, which turns off the
        // bank fields that kind 1 had in use.
        Choose(dialog, 12, 0); // General MIDI entry 1
        msbEnabled = IsWindowEnabled(GetDlgItem(dialog, 7));
        // With two program changes the field of the LSB takes the first program instead, so its
        // label changes with the kind.
        Choose(dialog, 5, 4); // two program changes
        WCHAR text[32] = {};
        GetDlgItemTextW(dialog, 8, text, 32);
        lsbLabel = text;
        Choose(dialog, 5, 2); // MSB and program
        SetDlgItemTextW(dialog, 7, u"5");
        // The 9 is typed into a field that kind 2 does not use, to show that OK reads just the
        // fields of the chosen kind.
        SetDlgItemTextW(dialog, 9, u"9");
        Press(dialog, IDOK);
    }));
    EXPECT_FALSE(msbEnabled) << "entry 1 is a program change alone";
    EXPECT_EQ(lsbLabel, u"First program:");
    EXPECT_EQ(word0, 0x0200) << "kind 2, program 0";
    EXPECT_EQ(word1, 0x0500) << "MSB 5, LSB not used";
}

TEST_F(PatchMenusTest, ProgramAndBankFieldsAreReadWithinTheirRanges) {
    struct Case {
        const char16_t* program;
        const char16_t* lsb;
        int16_t word0;
        int16_t word1;
    };
    // Kind 3 (LSB and program): a program outside 1-128 or none reads as 128; a bank past 127 as 127.
    for (const Case& c : {Case{u"129", u"3", 0x037F, 0x0003}, Case{u"300", u"3", 0x037F, 0x0003},
                          Case{u"", u"3", 0x037F, 0x0003}, Case{u"12", u"300", 0x030B, 0x007F}}) {
        // The patch starts at program 0, so the 127 (0x7F) expected for bad input cannot be an old
        // value left in place. Program "12" is stored as 11, which is 0x0B.
        int16_t word0 = 0x0300, word1 = 0;
        EXPECT_TRUE(RunPatchDialog(word0, word1, [&](HWND dialog) {
            SetDlgItemTextW(dialog, 11, c.program);
            SetDlgItemTextW(dialog, 9, c.lsb);
            Press(dialog, IDOK);
        }));
        EXPECT_EQ(word0, c.word0);
        EXPECT_EQ(word1, c.word1);
    }
}

TEST_F(PatchMenusTest, TypingAProgramSelectsItsGeneralMidiEntryOnlyForKindZero) {
    int16_t word0 = 0x0000, word1 = 0;
    // The entries start at -2 because -1 is what a combo box returns for no selection, and that is
    // one of the results checked.
    int plainEntry = -2, bankEntry = -2;
    EXPECT_FALSE(RunPatchDialog(word0, word1, [&](HWND dialog) {
        Type(dialog, 11, u"41");
        plainEntry = int(SendMessageW(GetDlgItem(dialog, 12), CB_GETCURSEL, 0, 0));
        // Any kind but 0 has no General MIDI entry, so the selection is cleared and typing a
        // program does not bring it back.
        Choose(dialog, 5, 1);
        Type(dialog, 11, u"42");
        bankEntry = int(SendMessageW(GetDlgItem(dialog, 12), CB_GETCURSEL, 0, 0));
        EndDialog(dialog, IDCANCEL);
    }));
    EXPECT_EQ(plainEntry, 40);
    EXPECT_EQ(bankEntry, -1);
}

TEST_F(PatchMenusTest, ThePatchButtonSetsThePatchItsMenuItemCarries) {
    int16_t word0 = 0x0000, word1 = 0;
    std::u16string shown;
    // Item 173 is program 73, which the button then shows as "74 Flute" because labels count from
    // one.
    WindowCore::SetMenuRobot([](HMENU) { return 100u + 73u; });
    EXPECT_TRUE(RunPatchDialog(word0, word1, [&](HWND dialog) {
        Press(dialog, 22);
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, 22, text, 64);
        shown = text;
        Press(dialog, IDOK);
    }));
    EXPECT_EQ(word0, 73);
    EXPECT_EQ(shown, u"74 Flute");
}

TEST_F(PatchMenusTest, APatchCellShowsItsChannelsNameAndSendsThePatchChosen) {
    HWND table = CellTable();
    SVTableCellMidnamPatchPopupMenu cell;
    cell.patch = Patch(PatchType::kProgramOnly, 5, 0, 0);
    cell.menuIndex = 200;
    // The patch and the menu index are set before Init because the text checked next is made from
    // them.
    cell.Init(table, ScvUString(), 0);
    EXPECT_EQ(std::u16string(cell.GetText().GetText()), u"6 Electric Piano 2") << "menu index 200 uses menu 0";
    SVMenu& menu = GetChannelPatchMenu(0, true);
    bool itemChecked = false, bankChecked = false;
    // The robot runs while the menu is open, the one moment when the marks of the current patch
    // can be seen; Activate removes them again before it returns.
    WindowCore::SetMenuRobot([&](HMENU shown) {
        itemChecked = shown == menu.GetHMenu() && Checked(GetSubMenu(shown, 3), 105, MF_BYCOMMAND);
        bankChecked = Checked(shown, 3, MF_BYPOSITION);
        return 100u + 19u;
    });
    EXPECT_TRUE(cell.Activate(0, 10, 10));
    EXPECT_TRUE(itemChecked);
    EXPECT_TRUE(bankChecked);
    EXPECT_FALSE(Checked(GetSubMenu(menu, 3), 105, MF_BYCOMMAND));
    EXPECT_FALSE(Checked(menu, 3, MF_BYPOSITION));
    // The newly chosen item is not marked either: the menu is shared by the cells of a channel, so
    // marks last no longer than one showing.
    EXPECT_FALSE(Checked(GetSubMenu(menu, 3), 119, MF_BYCOMMAND));
    ASSERT_EQ(NoteKeeper::Notes().size(), 1u);
    // The message carries the number of the menu item, 119, whereas the cell itself keeps the
    // program, 19.
    EXPECT_EQ(NoteKeeper::Notes()[0], (std::pair<WPARAM, LPARAM>(CELL_ITEM_CHOSEN, 119)));
    EXPECT_EQ(cell.patch.GetProgram(), 19);

    // A cell that was given no patch has no text and the value -1. The special index kNoSound
    // changes the text alone, and Init has to run again to show it.
    SVTableCellMidnamPatchPopupMenu none;
    none.Init(table, ScvUString(), 0);
    EXPECT_TRUE(none.GetText().IsEmpty());
    EXPECT_EQ(none.GetValue(), -1);
    none.menuIndex = SVTableCellMidnamPatchPopupMenu::kNoSound;
    none.Init(table, ScvUString(), 0);
    EXPECT_EQ(std::u16string(none.GetText().GetText()), u"No sound");
    DestroyWindow(table);
}

TEST_F(PatchMenusTest, AMapCellShowsTheLibraryMapOrTheDocumentsNameAndSendsTheIndexChosen) {
    InitPercMidiMaps();
    // The built-in map is at index 0, so Rock becomes index 1 and Jazz index 2.
    for (const char16_t* name : {u"Rock", u"Jazz"}) {
        PercMidiMap& map = PercMidiMapTable().emplace_back();
        map.name = map.displayName = name;
    }
    SVMenu& menu = *GetPercMIDIMapMenu();
    ASSERT_TRUE(menu.Create());
    for (UINT i = 1; i <= 3; ++i)
        menu.AppendItem(i, "Map");
    // Reference 7 is tied to index 1, Rock. Reference 9, used below, is tied to no index, so its
    // cell falls back on the name stored in the document and reports -1.
    IndexPercMidiMapRef(7, 1);
    PlaybackRoute route;
    route.channel = 9;
    route.percussionMap = 7;
    ASSERT_TRUE(SaveRoute(3, route));
    route.percussionMap = 9;
    ASSERT_TRUE(SaveRoute(6, route));
    ASSERT_GE(SaveOtherString(OtherTag::PercussionMidiMap, 9, 1, "Brushes"), 0);

    HWND table = CellTable();
    SVTableCellPercMIDIMap library, document, none;
    library.Init(table, ScvUString(), 3);
    document.Init(table, ScvUString(), 6);
    none.Init(table, ScvUString(), -1);
    EXPECT_EQ(std::u16string(library.GetText().GetText()), u"Rock");
    EXPECT_EQ(library.GetValue(), 1);
    EXPECT_EQ(std::u16string(document.GetText().GetText()), u"Brushes");
    EXPECT_EQ(document.GetValue(), -1);
    EXPECT_TRUE(none.GetText().IsEmpty());

    std::vector<bool> checks;
    // Each showing adds three marks to the list. Six in all prove that two menus were shown: the
    // first marks Rock, item 2, and the second marks none as its map is not in the library.
    WindowCore::SetMenuRobot([&](HMENU shown) {
        for (UINT i = 1; i <= 3; ++i)
            checks.push_back(Checked(shown, i, MF_BYCOMMAND));
        return 3u;
    });
    EXPECT_TRUE(library.Activate(0, 5, 5));
    EXPECT_TRUE(document.Activate(0, 5, 5));
    EXPECT_TRUE(none.Activate(0, 5, 5));
    EXPECT_EQ(checks, (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_FALSE(Checked(menu, 2, MF_BYCOMMAND));
    EXPECT_EQ(NoteKeeper::Notes(),
              (std::vector<std::pair<WPARAM, LPARAM>>{{CELL_ITEM_CHOSEN, 2}, {CELL_ITEM_CHOSEN, 2}}))
        << "choosing the third entry sends index 2; a cell without a map shows no menu";
    DestroyWindow(table);
}

TEST_F(PatchMenusTest, AMapIsStoredOnceAsAReferenceTheDocumentResolvesByName) {
    InitPercMidiMaps();
    PercMidiMap& map = PercMidiMapTable().emplace_back();
    map.name = map.displayName = u"Jazz";
    EXPECT_EQ(StorePercMapRef(0), 0) << "the default map needs no record";
    // The table holds two maps, so index 2 is past its end and gives -1, a value no reference has.
    EXPECT_EQ(StorePercMapRef(2), -1);
    const int16_t reference = StorePercMapRef(1);
    ASSERT_GT(reference, 0);
    EXPECT_EQ(StorePercMapRef(1), reference);
    EXPECT_EQ(GetPercMidiMapIndex(reference), 1);
    // Filling the table again drops the ties between references and indexes. The reference stays
    // in the document but resolves to -1 until RebuildPercMapRefTable matches its name with the
    // table.
    InitPercMidiMaps();
    PercMidiMap& again = PercMidiMapTable().emplace_back();
    again.name = again.displayName = u"Jazz";
    EXPECT_EQ(GetPercMidiMapIndex(reference), -1);
    RebuildPercMapRefTable();
    EXPECT_EQ(GetPercMidiMapIndex(reference), 1);
}
