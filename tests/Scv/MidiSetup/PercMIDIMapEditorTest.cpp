// The percussion MIDI map editor: a note-name document of the percussion map folder opened, its maps edited (keys
// typed or played, note types added and deleted, names given) and written back on OK or when the user agrees to
// leave a changed document; its refusals (a map without a name, a name taken, a note type listed twice) change
// nothing, Cancel writes nothing, and an unchanged map is never rewritten.
#include "Scv/MidiSetup/PercMIDIMapEditorDlg.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace pme = PercMIDIMapEditor;
using PercussionNoteType::kBassDrum, PercussionNoteType::kSnare, PercussionNoteType::kClosedHiHat;
// From this value on a type belongs to the user, and the name typed into its row is kept. It is
// written to the document as 3968.
constexpr uint16_t kFirstUserType = PercNoteType::FirstCustom;

// The pieces are joined both for the input file and for the text expected after writing, so their
// tabs and line ends must match what the editor writes.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScorvoNameDocument>\n"
                          "\t<MasterDeviceNames>\n";
const std::string kTail = "\t</MasterDeviceNames>\n</ScorvoNameDocument>\n";
// Number is the key and PercNoteType the type: the bass drum is on key 36 and the snare on 38.
// Just the first note has a name, so both forms are read and written back.
const std::string kRock = "\t\t<NoteNameList Name=\"Rock\">\n"
                          "\t\t\t<Note Number=\"36\" PercNoteType=\"2\" Name=\"Kick\" />\n"
                          "\t\t\t<Note Number=\"38\" PercNoteType=\"4\" />\n"
                          "\t\t</NoteNameList>\n";
const std::string kJazz = "\t\t<NoteNameList Name=\"Jazz\">\n"
                          "\t\t\t<Note Number=\"42\" PercNoteType=\"8\" />\n"
                          "\t\t</NoteNameList>\n";

// The text pointer is tested first because a string cannot be built from a null pointer.
std::u16string TypeName(uint16_t type) {
    ScvString name;
    GetPercNoteTypeName(name, type);
    const ScvUString wide(name);
    return wide.GetText() ? std::u16string(wide.GetText()) : std::u16string();
}

std::u16string Text(HWND dialog, int id) {
    WCHAR text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

// Status 0x99 is a note-on for channel 10, followed by two data bytes, key and velocity.
MIDIPACKET NoteOn(uint8_t key, uint8_t velocity) {
    MIDIPACKET packet{};
    packet.status = 0x99;
    packet.dataBytes = 2;
    packet.data[0] = key;
    packet.data[1] = velocity;
    return packet;
}

class PercMIDIMapEditorTest : public ScoreTest {
protected:
    // The document must be in the folder, and the folder known to the program, before the maps are
    // reloaded from it. Note names are set to 0 so that key cells show numbers such as "36".
    void SetUp() override {
        ScoreTest::SetUp();
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        ASSERT_TRUE(LoadPercNoteTypes());
        SetMidiNoteNamesShown(0);
        folder.Write("Kits.xml", kHead + kRock + kJazz + kTail);
        ASSERT_TRUE(SetProgramFolderPath(kFolderPercussionMaps, 0, folder.Path().u16string().c_str()));
        ReloadPercMIDIMaps();
    }
    // The robot, the template module, the menus and the folder paths are shared by the whole
    // process, so each is put back before the base class tears down; the folder path would
    // otherwise outlive the scratch folder.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        DestroyPercMIDIMapMenus();
        ResetProgramFolders();
        ScoreTest::TearDown();
    }
    // Runs the editor with the script, then the button; what the document holds afterwards.
    std::string Run(const std::function<void(SVPercMIDIMapEditorDlg&, HWND)>& script, int button = IDOK) {
        // The dialog object is made here so that the script can call its methods while the window
        // is open. The button is posted and so handled after the script returns, and the file is
        // read once the dialog has closed.
        SVPercMIDIMapEditorDlg dialog(nullptr);
        WindowCore::SetDialogRobot([&](HWND window, int templateId) {
            if (templateId != int(pme::kTemplate))
                return;
            script(dialog, window);
            PostMessageW(window, WM_COMMAND, button, 0);
        });
        EXPECT_NE(dialog.DoModal(), -1);
        return folder.Read("Kits.xml");
    }
    // The key column of the table, row by row.
    static std::u16string Keys(SVPercMIDIMapEditorDlg& dialog) {
        // Rows are joined with single spaces, so "35 0 38" shows both the keys and their order. A
        // cell without text counts as empty.
        std::u16string keys;
        for (int row = 0; row < dialog.Table().RowCount(); ++row) {
            ScvUString text;
            dialog.Table().GetCellScvUString(DlgTableCell{int16_t(row), pme::kColumnKey}, text);
            keys += (row ? u" " : u"") + std::u16string(text.GetText() ? text.GetText() : u"");
        }
        return keys;
    }
    static void Click(HWND dialog, int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static int SelectedRow(SVPercMIDIMapEditorDlg& dialog) {
        DlgTableCell cell{};
        dialog.Table().GetSelectedCell(cell);
        return cell.row;
    }
    // The document of the percussion map folder is item 2 of the document popup, after the built-in map.
    static constexpr int kKitsItem = 2;
    ScratchFolder folder;
};

TEST_F(PercMIDIMapEditorTest, ARowShowsItsTypeWithAUserTypesOwnNameAndItsKeysName) {
    // A built-in type ignores the row's own name and adds just the key's name in brackets. A user
    // type with a name puts that name first and moves the type's name into the brackets, before
    // the key's.
    const struct {
        uint16_t type;
        std::u16string rowName, keyName, label;
    } cases[] = {
        {kSnare, u"", u"", TypeName(kSnare)},
        {kSnare, u"Ignored", u"Rim", TypeName(kSnare) + u" (Rim)"},
        {kFirstUserType, u"", u"", TypeName(kFirstUserType)},
        {kFirstUserType, u"Cowbell", u"", u"Cowbell (" + TypeName(kFirstUserType) + u")"},
        {kFirstUserType, u"Cowbell", u"Low", u"Cowbell (" + TypeName(kFirstUserType) + u", Low)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeNoteTypeLabel(c.type, c.rowName, c.keyName), c.label) << Utf16ToUtf8(c.label);
}

TEST(PercMIDIMapEditorLabels, KeyCellsReadNamesAndNumbersOfTheKeyboardOrNone) {
    // This test has no fixture, so it chooses the note-name setting itself; another test may have
    // left a different one.
    SetMidiNoteNamesShown(0);
    EXPECT_EQ(PercMapKeyText(36), u"36");
    EXPECT_EQ(PercMapKeyText(PercNoteType::NoKey), u"-1");
    const struct {
        // -2 means the text is no key, which has to differ from NoKey because "-1" is a valid
        // entry meaning no key at all. Keys end at 127, so 128 is refused.
        std::u16string text;
        int key;
    } cases[] = {{u"36", 36}, {u"-1", PercNoteType::NoKey}, {u"C4", 60}, {u"128", -2}, {u"-5", -2}, {u"", -2}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadPercMapKeyText(c.text), c.key) << Utf16ToUtf8(c.text);
}

TEST_F(PercMIDIMapEditorTest, AMapEditedWithKeysPlayedAndTypesAddedReplacesItsListOnOk) {
    const std::string after = Run([&](SVPercMIDIMapEditorDlg& dialog, HWND window) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, pme::kMap))) << "no document yet";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, pme::kTable)));
        // The popup counts from one and the documents from zero: item 2 is document 1, as document
        // 0 is the built-in map.
        dialog.ChooseDocument(kKitsItem);
        EXPECT_EQ(dialog.CurrentDocumentIndex(), 1);
        ASSERT_EQ(dialog.WorkingMaps().size(), 3u) << "the placeholder and the document's two maps";
        // Index 0 is the placeholder for a new map, so opening a document selects its first real
        // map, Rock, at index 1.
        EXPECT_EQ(dialog.CurrentMapIndex(), 1);
        EXPECT_EQ(Text(window, pme::kMapName), u"Rock");
        EXPECT_EQ(Keys(dialog), u"36 38");

        // Played keys go into the selected row; a note-on without velocity is no key.
        dialog.HearMidiEvent(NoteOn(35, 100));
        dialog.HearMidiEvent(NoteOn(50, 0));
        EXPECT_EQ(Keys(dialog), u"35 38");

        // A type already listed is refused; a new one comes after the selected row with key 0.
        dialog.ChooseNoteType(kSnare);
        Click(window, pme::kAdd);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, LoadStringResourceText(LibraryString::PercMidiMapTypeListed));
        // The refusal also turns off the Add button; choosing a type not yet listed lets the next
        // click add it.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, pme::kAdd)));
        EXPECT_EQ(Keys(dialog), u"35 38");
        dialog.ChooseNoteType(kClosedHiHat);
        Click(window, pme::kAdd);
        EXPECT_EQ(Keys(dialog), u"35 0 38");
        // The added row becomes the selected one, so the next key played lands in it and replaces
        // its 0.
        EXPECT_EQ(SelectedRow(dialog), 1);
        dialog.HearMidiEvent(NoteOn(42, 90));
        EXPECT_EQ(Keys(dialog), u"35 42 38");

        // Deleting the last row selects the new last row.
        dialog.Table().SetItemState(-1, 0, LVIS_SELECTED);
        dialog.Table().SelectRow(2, false);
        Click(window, pme::kDelete);
        EXPECT_EQ(Keys(dialog), u"35 42");
        EXPECT_EQ(SelectedRow(dialog), 1);

        // Another map's name is refused and changes nothing; the map's own name does nothing.
        SetDlgItemTextW(window, pme::kMapName, u"Jazz");
        EXPECT_FALSE(dialog.CommitName());
        ASSERT_EQ(ui->messages.size(), 2u);
        // The message names the document in which the name is taken.
        EXPECT_NE(ui->messages[1].text.find(u"\"Kits\""), std::u16string::npos);
        // The refused name is still in the field, so the map's own name is put back before OK
        // commits the field again.
        SetDlgItemTextW(window, pme::kMapName, u"Rock");
        EXPECT_TRUE(dialog.CommitName());
        EXPECT_FALSE(dialog.IsChanged());
    });
    EXPECT_EQ(after, kHead +
                         "\t\t<NoteNameList Name=\"Rock\">\n"
                         "\t\t\t<Note Number=\"35\" PercNoteType=\"2\" Name=\"Kick\" />\n"
                         "\t\t\t<Note Number=\"42\" PercNoteType=\"8\" />\n"
                         "\t\t</NoteNameList>\n" +
                         kJazz + kTail)
        << "the unchanged map is copied as it was";
    EXPECT_EQ(ui->messages.size(), 2u) << "OK asks nothing";
    // The built-in map, Rock and Jazz make three. The bass drum's new key in Rock shows that the
    // table was read from the file just written.
    ASSERT_EQ(PercMidiMapTable().size(), 3u) << "the program's maps read again";
    EXPECT_EQ(PercMidiMapTable()[1].FindKeyOfType(kBassDrum), 35);
}

TEST_F(PercMIDIMapEditorTest, TheNewMapPlaceholderBecomesAMapWhenItIsNamed) {
    const std::string after = Run([&](SVPercMIDIMapEditorDlg& dialog, HWND window) {
        dialog.ChooseDocument(kKitsItem);
        // Item 1 of the map popup is index 0, the placeholder, so the name field is empty.
        dialog.ChooseMap(1);
        EXPECT_EQ(dialog.CurrentMapIndex(), 0);
        EXPECT_EQ(Text(window, pme::kMapName), u"");
        dialog.ChooseNoteType(kFirstUserType);
        Click(window, pme::kAdd);
        // A user type's own name is typed into its row.
        SetDlgItemTextW(window, pme::kRowName, u"Cowbell");
        EXPECT_EQ(Keys(dialog), u"0");
        // Rows without a name are refused when the dialog commits.
        EXPECT_FALSE(dialog.CommitName());
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, LoadStringResourceText(LibraryString::PercMidiMapNeedsName));
        // This name is not committed by the script; OK does it. The key played goes to the Cowbell
        // row, which is still selected.
        SetDlgItemTextW(window, pme::kMapName, u"Latin & Co");
        dialog.HearMidiEvent(NoteOn(56, 80));
    });
    // A new map is appended after the existing lists, which stay as they were, and the ampersand
    // in its name is escaped on writing.
    EXPECT_EQ(after, kHead + kRock + kJazz +
                         "\t\t<NoteNameList Name=\"Latin &amp; Co\" DisplayName=\"Latin &amp; Co\">\n"
                         "\t\t\t<Note Number=\"56\" PercNoteType=\"3968\" Name=\"Cowbell\" />\n"
                         "\t\t</NoteNameList>\n" +
                         kTail);
}

TEST_F(PercMIDIMapEditorTest, ChangesAreWrittenOnlyWhenTheUserAgrees) {
    const std::string kBefore = kHead + kRock + kJazz + kTail;
    // The buttons are chosen to isolate the answer: after No even OK writes nothing, as the
    // changes were dropped on leaving, and after Yes the file is already written when Cancel
    // closes the dialog.
    const struct {
        const char* what;
        std::vector<int> answers;
        int button;
        bool written;
        size_t questions;
    } cases[] = {
        {"Cancel writes nothing and asks nothing", {}, IDCANCEL, false, 0},
        {"leaving the document: No", {IDNO}, IDOK, false, 1},
        {"leaving the document: Yes", {IDYES}, IDCANCEL, true, 1},
    };
    for (const auto& c : cases) {
        // Each case starts from the same file and freshly read maps, whatever the case before it
        // wrote.
        folder.Write("Kits.xml", kBefore);
        ReloadPercMIDIMaps();
        ui->messages.clear();
        ui->answers = c.answers;
        const bool leave = !c.answers.empty();
        const std::string after = Run(
            [&](SVPercMIDIMapEditorDlg& dialog, HWND) {
                dialog.ChooseDocument(kKitsItem);
                dialog.HearMidiEvent(NoteOn(35, 100));
                if (leave) {
                    // Choosing the built-in map leaves the changed document, which is what raises
                    // the question. The switch goes through with either answer.
                    dialog.ChooseDocument(1);
                    EXPECT_EQ(dialog.CurrentDocumentIndex(), 0) << c.what;
                    EXPECT_EQ(dialog.WorkingMaps().size(), 1u) << c.what << ": the built-in map alone";
                }
            },
            c.button);
        EXPECT_EQ(after != kBefore, c.written) << c.what;
        EXPECT_EQ(ui->messages.size(), c.questions) << c.what;
        if (c.written) {
            EXPECT_NE(after.find("Number=\"35\" PercNoteType=\"2\""), std::string::npos) << c.what;
        }
    }
}

TEST_F(PercMIDIMapEditorTest, TheBuiltInMapIsShownButNotEdited) {
    Run([&](SVPercMIDIMapEditorDlg& dialog, HWND window) {
        dialog.ChooseDocument(1);
        EXPECT_EQ(dialog.CurrentDocumentIndex(), 0);
        EXPECT_GT(dialog.Table().RowCount(), 0);
        // The table stays enabled so that the built-in map can be looked through; the controls
        // that change a map are off.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, pme::kTable)));
        for (int id : {pme::kMap, pme::kMapName, pme::kAdd, pme::kDelete, pme::kNoteType})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, id))) << id;
        // An enabled table can still ask to edit a cell, so the request is imitated for the key of
        // the first row. No edit field may open.
        NMLVDISPINFOW info{};
        info.hdr = NMHDR{GetDlgItem(window, pme::kTable), uintptr_t(pme::kTable), LVN_BEGINLABELEDITW};
        info.item.iItem = 0;
        info.item.iSubItem = pme::kColumnKey;
        SendMessageW(window, WM_NOTIFY, pme::kTable, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(dialog.Table().ActiveEdit(), nullptr);
    });
}

TEST_F(PercMIDIMapEditorTest, ANewDocumentIsMadeOnlyInThePercussionMapFolder) {
    ScratchFolder elsewhere;
    // The file dialogs take these answers in order: the first click gets the path outside the
    // folder and the second the one inside.
    ui->AnswerFile(Utf8ToUtf16(elsewhere.File("Outside.xml")));
    ui->AnswerFile(Utf8ToUtf16(folder.File("Latin.xml")));
    Run([&](SVPercMIDIMapEditorDlg& dialog, HWND window) {
        Click(window, pme::kNewDocument);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, LoadStringResourceText(LibraryString::NameDocumentOutsideFolder));
        Click(window, pme::kNewDocument);
        // The built-in map is document 0 and Kits document 1, so the new one is 2. It has no maps
        // yet, just the placeholder.
        EXPECT_EQ(dialog.CurrentDocumentIndex(), 2) << "after Kits in the folder's order";
        EXPECT_EQ(dialog.WorkingMaps().size(), 1u) << "the placeholder alone";
    });
    // The refused path must not leave an empty file behind, whereas the accepted document is on
    // disk already, starting with its XML declaration.
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("Outside.xml")));
    EXPECT_EQ(folder.Read("Latin.xml").rfind("<?xml", 0), 0u);
}

} // namespace
