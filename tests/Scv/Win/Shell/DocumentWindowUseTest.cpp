// The document window as a user meets it: every edit is one step that Undo takes back and Redo brings again, the
// Edit menu and the toolbar following; every menu item has a label and every menu of the bar a key of its own; Page
// Down and Page Up turn the pages; the caption names the document.

#include "ProgramFixture.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Shell/Bars/DocumentBars.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <cwctype>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

class DocumentWindowUseTest : public SongDocumentTest {
protected:
    void SetUp() override {
        SongDocumentTest::SetUp();
        view = View(document)->m_hWnd;
        ::UpdateWindow(view);
        Pump();
        bar = ::GetMenu(Main()->m_hWnd);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        WindowCore::SetKeyDown(VK_CONTROL, false);
        SongDocumentTest::TearDown();
    }
    // The item's text once its popup of the menu bar opened, as a click on the popup opens it.
    std::string ItemText(UINT id) {
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            HMENU popup = GetSubMenu(bar, i);
            if (popup && GetMenuState(popup, id, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
                ::SendMessageW(Main()->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), i);
                WCHAR text[128] = {};
                GetMenuStringW(popup, id, text, 128, MF_BYCOMMAND);
                return Narrow(CString(text));
            }
        }
        return "<no item>";
    }
    bool Grayed(UINT id) const { return GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED; }
    // The file toolbar's button after the idle update.
    bool ButtonEnabled(UINT id) {
        app->OnIdle(0);
        CToolBar& toolbar = Main()->FileToolbar();
        return !(toolbar.GetButtonStyle(toolbar.CommandToIndex(id)) & TBBS_DISABLED);
    }
    // A key pressed where the focus is (the score view, as the program keeps it), through the program's message loop
    // and the main frame's keys.
    void Key(int key, bool control = false) {
        ASSERT_EQ(::GetFocus(), view) << "the keys go to the score view";
        PressKey(::GetFocus(), key, control);
    }
    void Click(POINT at) {
        ::PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
    }
    // The Edit menu and the toolbar with nothing to undo or redo.
    void ExpectNothingToUndo() {
        EXPECT_EQ(ItemText(kCmdEditUndo), "Can't Undo");
        EXPECT_TRUE(Grayed(kCmdEditUndo));
        EXPECT_FALSE(ButtonEnabled(kCmdEditUndo));
    }
    // The Edit menu names the step to undo, the toolbar's button is on, and nothing waits to be redone.
    void ExpectUndoOf(const std::string& caption) {
        EXPECT_EQ(ItemText(kCmdEditUndo), "&Undo " + caption + "\tCtrl+Z");
        EXPECT_FALSE(Grayed(kCmdEditUndo));
        EXPECT_TRUE(ButtonEnabled(kCmdEditUndo));
    }
    void ExpectRedoOf(const std::string& caption) {
        EXPECT_EQ(ItemText(kCmdEditRedo), "&Redo " + caption + "\tCtrl+Y");
        EXPECT_FALSE(Grayed(kCmdEditRedo));
        EXPECT_TRUE(ButtonEnabled(kCmdEditRedo));
    }
    // Ctrl+Z takes the step back, Ctrl+Y brings it again; the menu and the buttons follow each time.
    void ExpectOneStep(const std::string& before, const std::string& after, const std::string& caption) {
        ASSERT_NE(after, before) << "the edit changed the entries";
        ExpectUndoOf(caption);
        EXPECT_EQ(ItemText(kCmdEditRedo), "Can't Redo");
        Key('Z', true);
        EXPECT_EQ(DumpEntryRecords(), before) << "one step back is the score before the edit";
        ExpectRedoOf(caption);
        ExpectNothingToUndo();
        Key('Y', true);
        EXPECT_EQ(DumpEntryRecords(), after) << "redone";
        ExpectUndoOf(caption);
        EXPECT_FALSE(ButtonEnabled(kCmdEditRedo));
    }

    HWND view = nullptr;
    HMENU bar = nullptr;
};

} // namespace

TEST_F(DocumentWindowUseTest, ASimpleEntryClickIsOneStepThatUndoTakesBackAndRedoBringsAgain) {
    ExpectNothingToUndo();
    Command(kCmdSimpleQuarterNoteTool);
    const std::string before = DumpEntryRecords();
    // A quarter-note click on the first note, a few lines above it: a note more in its chord.
    const ENTREPORT* entry = nullptr;
    for (const IMTREPORT& frame : GetCurrentReportTable().reports)
        for (const ENTREPORT& e : frame.entries)
            if (!entry && e.IsNoteEntry())
                entry = &e;
    ASSERT_NE(entry, nullptr);
    const RECT head = ReportRectToWindow(entry->notes[0].GetHiResRect());
    Click(POINT{(head.left + head.right) / 2, head.top - 3 * (head.bottom - head.top)});
    ExpectOneStep(before, DumpEntryRecords(), "Simple Entry");
}

TEST_F(DocumentWindowUseTest, ClearingAndDeletingTheSelectedMeasuresAndAMassEditAreOneStepEach) {
    Command(kCmdSelectionTool);
    const std::string before = DumpEntryRecords();
    EXPECT_FALSE(Grayed(kCmdEditSelectAll)) << "the selection tool selects all";
    Command(kCmdEditSelectAll);
    ASSERT_FALSE(IsCurrentRegionEmpty());
    // Back from its menu the program is active again: the main frame hands the focus on to the score view.
    ::SendMessageW(Main()->m_hWnd, WM_ACTIVATEAPP, TRUE, 0);
    Key(VK_BACK);
    ExpectOneStep(before, DumpEntryRecords(), "Clear Music");
    Key('Z', true);
    ASSERT_EQ(DumpEntryRecords(), before);

    // Every measure of every staff selected: Delete takes the measures away.
    ASSERT_FALSE(IsCurrentRegionEmpty());
    Key(VK_DELETE);
    EXPECT_TRUE(IsCurrentRegionEmpty());
    ExpectOneStep(before, DumpEntryRecords(), "Delete Measures");
    Key('Z', true);
    ASSERT_EQ(DumpEntryRecords(), before);
    Command(kCmdEditSelectAll);
    Command(kCmdMassEditClearMusic);
    ExpectOneStep(before, DumpEntryRecords(), "Clear Music");
    // Two steps back from the redone mass edit: the first was replaced, so one undo reaches the start.
    Command(kCmdEditUndo);
    EXPECT_EQ(DumpEntryRecords(), before);
    ExpectNothingToUndo();
}

TEST_F(DocumentWindowUseTest, ReassigningThePlaybackSoundsAsksFirstAndIsOneStep) {
    auto& ui = dynamic_cast<RecordingUiService&>(GetUiService());
    ui.answers = {IDNO};
    Command(kCmdDocumentReassignPlaybackSounds);
    ExpectNothingToUndo();
    ui.answers = {IDYES};
    Command(kCmdDocumentReassignPlaybackSounds);
    ExpectUndoOf("Reassign Playback Sounds");
    EXPECT_EQ(ItemText(kCmdEditRedo), "Can't Redo");
}

// Every item has a label when its menu opens, a command that nothing takes yet included; each menu of the bar has a
// mnemonic of its own, and so has each item inside its menu.
TEST_F(DocumentWindowUseTest, EveryMenuItemHasALabelAndEveryMenuItsOwnKey) {
    std::set<char16_t> keys;
    std::function<void(HMENU, const std::string&)> walk = [&](HMENU menu, const std::string& path) {
        ::SendMessageW(Main()->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        std::set<char16_t> inside;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)
                continue;
            WCHAR text[128] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            const std::string label = Narrow(CString(text));
            EXPECT_FALSE(label.empty() || label[0] == '\t')
                << path << " item " << i << " id " << GetMenuItemID(menu, i);
            if (const char16_t* amp = std::char_traits<char16_t>::find(text, 128, u'&'); amp && amp[1]) {
                EXPECT_TRUE(inside.insert(static_cast<char16_t>(std::towlower(amp[1]))).second)
                    << path << " > " << label << " shares its mnemonic";
            }
            if (HMENU sub = GetSubMenu(menu, i))
                walk(sub, path + " > " + label);
        }
    };
    for (const UINT tool : {kCmdSelectionTool, kCmdSimpleQuarterNoteTool}) {
        Command(tool);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            WCHAR text[64] = {};
            GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            const std::u16string title(text);
            const size_t amp = title.find(u'&');
            ASSERT_NE(amp, std::u16string::npos) << Narrow(CString(text)) << " has no mnemonic";
            ASSERT_LT(amp + 1, title.size());
            if (tool == kCmdSelectionTool) {
                EXPECT_TRUE(keys.insert(static_cast<char16_t>(std::towlower(title[amp + 1]))).second)
                    << Narrow(CString(text)) << " shares its mnemonic";
            }
            walk(GetSubMenu(bar, i), Narrow(CString(text)));
        }
    }
    EXPECT_EQ(ItemText(10505), "&Copy\tCtrl+C") << "greyed until the music clipboard takes it, with its label and keys";
    EXPECT_TRUE(Grayed(10505));
}

TEST_F(DocumentWindowUseTest, PageDownAndPageUpTurnThePages) {
    CScorvoChildFrame* frame = Frame(document);
    ASSERT_EQ(PageSpec::CountPages(), 2);
    EXPECT_EQ(frame->Bars().pageCount, 2);
    app->OnIdle(0);
    WCHAR count[16] = {};
    ::GetWindowTextW(::GetDlgItem(frame->PageBar().m_hWnd, kPageCountItem), count, 16);
    EXPECT_EQ(Narrow(CString(count)), "of 2") << "the page bar shows the score's page count";
    // The whole page in the window: each key turns one page.
    Command(kCmdViewZoomFitPage);
    ASSERT_EQ(GetCurrentPage(), 1);
    Key(VK_NEXT);
    EXPECT_EQ(GetCurrentPage(), 2);
    Key(VK_NEXT);
    EXPECT_EQ(GetCurrentPage(), 2) << "nothing after the last page";
    Key(VK_PRIOR);
    EXPECT_EQ(GetCurrentPage(), 1);

    // Larger than the window: the keys go down the page, then on to the next one, and back up the same way.
    ASSERT_TRUE(frame->SetZoom(400));
    frame->SetVerticalPosition(0, BarRedraw::None);
    int presses = 0;
    while (GetCurrentPage() == 1 && presses < 50) {
        Key(VK_NEXT);
        ++presses;
    }
    EXPECT_EQ(GetCurrentPage(), 2);
    EXPECT_GT(presses, 1) << "the page was gone through first";
    EXPECT_EQ(frame->Bars().vertical, 0) << "the next page from its top";
    presses = 0;
    while (GetCurrentPage() == 2 && presses < 50) {
        Key(VK_PRIOR);
        ++presses;
    }
    EXPECT_EQ(GetCurrentPage(), 1);
    EXPECT_EQ(presses, 1) << "at the top of page 2 the key goes back to page 1";
}

TEST_F(DocumentWindowUseTest, TheCaptionNamesTheDocumentAndItsWindow) {
    const std::string main = Narrow(Main()->GetWindowText());
    EXPECT_EQ(main.rfind("Scorvo", 0), 0u) << main;
    EXPECT_NE(main.find(" - [song.mus]"), std::string::npos) << main;
    EXPECT_EQ(Narrow(Frame(document)->GetWindowText()), "song.mus");
    Command(58575);
    ASSERT_EQ(document->Views().size(), 2u);
    EXPECT_NE(Narrow(Main()->GetWindowText()).find(" - [song.mus:2]"), std::string::npos)
        << Narrow(Main()->GetWindowText());
    // Closed, the caption is the program's alone.
    ASSERT_TRUE(CloseDocumentByKey(document->GetDocumentKey()));
    Pump();
    EXPECT_EQ(Narrow(Main()->GetWindowText()).find('['), std::string::npos) << Narrow(Main()->GetWindowText());
}

// A score saved before its pages were laid out gets its layout as it opens; that is no step to undo.
TEST_F(DocumentWindowUseTest, TheLayoutOfAScoreAsItOpensIsNoStepToUndo) {
    const int16_t slot = NewEmptyDocument(true, true);
    ASSERT_GT(slot, 0);
    {
        ScoreBuilder b;
        b.Measures(12).Staff(1).Staff(2);
    }
    const std::u16string path = folder.WideFile("unlaid.mus");
    MENSORFILE file(path.c_str());
    ASSERT_TRUE(SaveDocumentWorker(nullptr, slot, file, false, false, false, FileKind::Score));
    CloseDocumentRecord(slot);
    CScorvoDoc* unlaid = Open(path);
    ASSERT_NE(unlaid, nullptr);
    EXPECT_GE(PageSpec::CountPages(), 1);
    ExpectNothingToUndo();
    EXPECT_FALSE(UndoToStep(0));
}
