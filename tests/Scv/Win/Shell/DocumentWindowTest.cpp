// Document windows: a score opens into one document with one window whose score view paints page 1 through the
// page view; pages, view modes and zoom belong to each window; a second window shares the score; saving to a new
// path and reopening gives the same records.

#include "ProgramFixture.h"

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Options/DocumentOptionsDialog.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/ScoreDocuments.h"
#include "support/EarlyReleaseFile.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr UINT kPageDown = 4, kPageUp = 3;
constexpr DWORD kWhite = 0xFFFFFF;

bool Dark(DWORD pixel) {
    return (pixel & 0xFF) < 100 && ((pixel >> 8) & 0xFF) < 100 && ((pixel >> 16) & 0xFF) < 100;
}

// The rows of a column of the view's backing image where dark runs start.
std::vector<int> DarkRows(HWND view, int x) {
    RECT client;
    GetClientRect(view, &client);
    std::vector<int> rows;
    bool previous = false;
    for (int y = 0; y < client.bottom; ++y) {
        const bool dark = Dark(WindowCore::BackingPixel(view, x, y));
        if (dark && !previous)
            rows.push_back(y);
        previous = dark;
    }
    return rows;
}

// The first five rows in a column a staff's distance apart: the top line of a staff, or -1.
int FindStaff(const std::vector<int>& rows, int spacing) {
    for (size_t i = 0; i + 4 < rows.size(); ++i) {
        bool staff = true;
        for (size_t k = 1; k < 5 && staff; ++k)
            staff = std::abs(rows[i + k] - rows[i + k - 1] - spacing) <= 1;
        if (staff)
            return rows[i];
    }
    return -1;
}

} // namespace

class DocumentWindowTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        path = WriteTwoPageScore("song.mus");
        document = Open(path);
        ASSERT_NE(document, nullptr);
    }
    // Paints the view now.
    static void Paint(CScorvoView* view) {
        ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(view->m_hWnd);
    }
    std::u16string path;
    CScorvoDoc* document = nullptr;
};

TEST_F(DocumentWindowTest, AScoreOpensIntoOneWindowShowingPageOne) {
    EXPECT_EQ(document->Views().size(), 1u);
    SVViewList views;
    EXPECT_EQ(views.Next(), View(document));
    EXPECT_EQ(views.Next(), nullptr);
    EXPECT_EQ(Narrow(document->GetTitle()), "song.mus");
    CScorvoChildFrame* frame = Frame(document);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Main()->MDIGetActive(), frame);
    EXPECT_EQ(GetCurrentDocumentWindow(), frame->m_hWnd);
    EXPECT_EQ(GetCurrentScoreView(), View(document));
    EXPECT_EQ(GetCurrentDocumentKey(), document->GetDocumentKey());
    EXPECT_EQ(GetWindowItem(frame->m_hWnd, kScorePaneItem), View(document)->m_hWnd);
    EXPECT_EQ(GetWindowItem(Main()->m_hWnd, kScorePaneItem), nullptr) << "not a document window";
    EXPECT_EQ(::GetDlgCtrlID(View(document)->m_hWnd), static_cast<int>(kScorePaneId));
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Page);
    EXPECT_EQ(GetCurrentPage(), 1);
    EXPECT_EQ(frame->Bars().pageCount, 2);
    EXPECT_EQ(frame->Bars().measureLast, 8);
    EXPECT_EQ(GetDocumentDirtyValue(document->GetDocumentKey()), kDocumentUnchanged)
        << "the layout of opening is no change";
}

TEST_F(DocumentWindowTest, PageOneIsDrawnWhereTheLayoutPutsIt) {
    CScorvoView* view = View(document);
    Paint(view);
    ExpectMatchesFile(GetCurrentReportTable().displayList.Dump("page 1"), "Scv/Win/Shell/expected/page1.txt");
    // Staff lines eight pixels apart at 100 per cent (a space is 24 of the 288 page units of an inch, the window
    // has 96 pixels an inch) and twice that at 200, with a notehead among them.
    RECT client;
    GetClientRect(view->m_hWnd, &client);
    int staffTop = -1, column = -1;
    for (int x = 60; x < client.right && staffTop < 0; x += 3) {
        staffTop = FindStaff(DarkRows(view->m_hWnd, x), 8);
        column = x;
    }
    ASSERT_GE(staffTop, 0) << "no staff found";
    EXPECT_EQ(WindowCore::BackingPixel(view->m_hWnd, column, staffTop - 6), kWhite) << "paper above the staff";
    // A notehead: a dark run across a row inside the staff, wider than a line is thick.
    bool notehead = false;
    for (int y = staffTop; y < staffTop + 33 && !notehead; ++y) {
        int run = 0;
        for (int x = 60; x < client.right && !notehead; ++x) {
            run = Dark(WindowCore::BackingPixel(view->m_hWnd, x, y)) ? run + 1 : 0;
            notehead = run >= 6 && run <= 14 && !Dark(WindowCore::BackingPixel(view->m_hWnd, x, y - 5));
        }
    }
    EXPECT_TRUE(notehead);

    Command(kCmdViewZoom200Pct);
    Paint(view);
    int zoomedTop = -1;
    for (int x = 60; x < client.right && zoomedTop < 0; x += 3)
        zoomedTop = FindStaff(DarkRows(view->m_hWnd, x), 16);
    EXPECT_GE(zoomedTop, 0) << "no staff at twice the size";
}

TEST_F(DocumentWindowTest, ThePageStandsOnTheDeskSoThatItsEdgeShows) {
    CScorvoView* view = View(document);
    Paint(view);
    RECT page{}, client{};
    ASSERT_TRUE(GetPageDeviceRectInView(view->GetWindowState()->view, 1, page));
    // From the page arrangement to the window.
    const POINT origin = Frame(document)->GetDrawOrigin();
    page = RECT{page.left + origin.x, page.top + origin.y, page.right + origin.x, page.bottom + origin.y};
    ::GetClientRect(view->m_hWnd, &client);
    ASSERT_GT(client.right, page.right + 20) << "room beside the page";
    // A row through the page's top margin: paper on the page, the background texture beside and below it.
    const int y = page.top + 20;
    EXPECT_EQ(WindowCore::BackingPixel(view->m_hWnd, page.left + 20, y), kWhite);
    EXPECT_EQ(WindowCore::BackingPixel(view->m_hWnd, page.right - 20, y), kWhite);
    for (int x : {static_cast<int>(page.right) + 10, static_cast<int>(client.right) - 5}) {
        SCOPED_TRACE(x);
        const DWORD desk = WindowCore::BackingPixel(view->m_hWnd, x, y);
        EXPECT_NE(desk, kWhite);
        EXPECT_FALSE(Dark(desk));
    }
    if (client.bottom > page.bottom + 10) {
        EXPECT_NE(WindowCore::BackingPixel(view->m_hWnd, page.left + 20, page.bottom + 5), kWhite);
    }
    // Drawn again from the display list, the desk stays.
    Paint(view);
    EXPECT_NE(WindowCore::BackingPixel(view->m_hWnd, page.right + 10, y), kWhite);
}

TEST_F(DocumentWindowTest, ThePageViewDrawsThePageAQuarterInchInFromTheCorner) {
    CScorvoView* view = View(document);
    // A quarter inch of the window's 96 pixels an inch, at 100 per cent and, zoomed, at 200.
    for (const auto& [zoomCommand, inset] : {std::pair<UINT, int>{0, 24}, {kCmdViewZoom200Pct, 48}}) {
        SCOPED_TRACE(inset);
        if (zoomCommand != 0)
            Command(zoomCommand);
        Paint(view);
        const HWND window = view->m_hWnd;
        // The desk (neither paper nor ink) up to the page's edge line at the inset: across the top margin, then
        // down the left one.
        const int inside = inset + 20;
        auto onDesk = [&](int x, int y) {
            const DWORD pixel = WindowCore::BackingPixel(window, x, y);
            return pixel != kWhite && !Dark(pixel);
        };
        int left = 0, top = 0;
        while (left < inside && onDesk(left, inside))
            ++left;
        while (top < inside && onDesk(inside, top))
            ++top;
        EXPECT_EQ(left, inset);
        EXPECT_EQ(top, inset);
        EXPECT_EQ(WindowCore::BackingPixel(window, inset + 3, inside), kWhite) << "paper inside the edge";
    }
}

TEST_F(DocumentWindowTest, ADocumentsFirstWindowOpensMaximisedOrRestoredAsTheSettingSays) {
    BOOL maximized = FALSE;
    EXPECT_EQ(Main()->MDIGetActive(&maximized), Frame(document));
    EXPECT_TRUE(maximized) << "the setting is on by default";
    WriteSettingBool(Setting::NewWinMax, 0);
    CScorvoDoc* other = Open(WriteTwoPageScore("other.mus"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Main()->MDIGetActive(&maximized), Frame(other));
    EXPECT_FALSE(maximized);
    EXPECT_TRUE(::IsWindowVisible(Frame(document)->m_hWnd)) << "the first window stands behind it";

    // A second window of a document takes the frames as they are shown.
    WriteSettingBool(Setting::NewWinMax, 1);
    Command(kCmdWindowNewWindow);
    ASSERT_EQ(other->Views().size(), 2u);
    EXPECT_EQ(Main()->MDIGetActive(&maximized), Frame(other, 1));
    EXPECT_FALSE(maximized);
    CScorvoDoc* third = Open(WriteTwoPageScore("third.mus"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Main()->MDIGetActive(&maximized), Frame(third));
    EXPECT_TRUE(maximized);
}

// A file that a release of 2000 created: File > Open asks to check it (dialog 1545) and reports (5049). While those
// dialogs are up another document becomes current for a moment (as for a paint of its window); the opened document
// keeps its own options through the check: its quarter pickup and its playback tempo 120.
TEST_F(DocumentWindowTest, TheCheckOfAnEarlyFileKeepsItsPickupAndTempo) {
    constexpr int kQuestion = 1545, kReport = 5049, kYes = 6;
    const int16_t previous = GetCurrentDocumentNumber();
    const int16_t slot = NewEmptyDocument(true, true);
    ASSERT_GT(slot, 0);
    SetUpPageLayoutDocument();
    {
        ScoreBuilder b;
        b.Measures(2, 3).Staff(1).Pickup(QUARTER);
        b.Layer(1, 1, 0, {Note(QUARTER, {0})});
    }
    GetDocOptions().playbackT53W3 = 120;
    SaveDocumentOptions();
    const std::u16string path = folder.WideFile("early.mus");
    MENSORFILE file(path.c_str());
    ASSERT_TRUE(SaveDocumentWorker(nullptr, slot, file, false, false, false, FileKind::Score));
    CloseDocumentRecord(slot);
    SetCurrentDocument(previous);
    ASSERT_TRUE(MarkRelease2000(std::filesystem::path(path), kCreatedRelease));
    std::vector<int> dialogs;
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        if (id != kQuestion && id != kReport)
            return;
        dialogs.push_back(id);
        const int16_t opening = GetCurrentDocumentNumber();
        SetCurrentDocument(document->GetDocumentKey());
        SetCurrentDocument(opening);
        PostMessageW(dialog, WM_COMMAND, id == kQuestion ? kYes : IDOK, 0);
    });
    CScorvoDoc* early = Open(path);
    WindowCore::SetDialogRobot(nullptr);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(dialogs, (std::vector<int>{kQuestion, kReport}));
    EXPECT_EQ(GetCurrentDocumentKey(), early->GetDocumentKey());
    EXPECT_EQ(GetDocOptions().pickupValue, QUARTER);
    EXPECT_EQ(GetDocOptions().playbackT53W3, 120);
}

TEST_F(DocumentWindowTest, PagesViewModesAndZoomBelongToEachWindow) {
    CScorvoChildFrame* first = Frame(document);
    Command(kCmdWindowNewWindow);
    ASSERT_EQ(document->Views().size(), 2u);
    CScorvoChildFrame* second = Frame(document, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Main()->MDIGetActive(), second);
    EXPECT_EQ(GetCurrentDocumentWindow(), second->m_hWnd);

    Command(kCmdViewZoomIn);
    Command(kPageDown);
    EXPECT_EQ(GetCurrentZoom(), 125);
    Main()->MDIActivate(first);
    Pump();
    EXPECT_EQ(GetCurrentDocumentWindow(), first->m_hWnd);
    EXPECT_EQ(GetCurrentZoom(), 100);
    EXPECT_EQ(GetCurrentPage(), 1);
    Command(kCmdViewScrollView);
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Scroll);
    Main()->MDIActivate(second);
    Pump();
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Page);
    EXPECT_EQ(GetCurrentZoom(), 125);
    EXPECT_EQ(second->GetWindowState()->view.currentPage, second->Bars().page);
    Main()->MDIActivate(first);
    Pump();
    Command(kCmdViewPageView);
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Page);

    // Both windows show the one score; closing one keeps it.
    EXPECT_EQ(View(document, 1)->GetDocumentKey(), View(document, 0)->GetDocumentKey());
    ::SendMessageW(second->m_hWnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(document->Views().size(), 1u);
}

TEST_F(DocumentWindowTest, TheZoomPresetsTheZoomDialogAndThePageWidthSetTheZoom) {
    CScorvoChildFrame* frame = Frame(document);
    SetZoomPreset(2, 150);
    Command(kCmdViewZoomPreset2);
    EXPECT_EQ(GetCurrentZoom(), 150);
    Command(kCmdViewZoomPreset3);
    EXPECT_EQ(GetCurrentZoom(), 75);
    Command(kCmdViewZoomPreset1);
    EXPECT_EQ(GetCurrentZoom(), 100);
    SetZoomPreset(2, 200);

    // The zoom dialog shows the zoom and takes the typed one; Cancel keeps it.
    std::u16string shown;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 5029);
        WCHAR text[16] = {};
        GetDlgItemTextW(dialog, 10, text, 16);
        shown = text;
        SetDlgItemTextW(dialog, 10, u"140");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(kCmdViewZoomOther);
    EXPECT_EQ(shown, u"100");
    EXPECT_EQ(GetCurrentZoom(), 140);
    WindowCore::SetDialogRobot([](HWND dialog, int) {
        SetDlgItemTextW(dialog, 10, u"300");
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kCmdViewZoomOther);
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(GetCurrentZoom(), 140);

    // The page width fills the window's width at a zoom of its own, from the page's left edge.
    frame->SetHorizontalPosition(200, BarRedraw::None);
    Command(kCmdViewZoomFitWidth);
    EXPECT_NE(GetCurrentZoom(), 140);
    EXPECT_EQ(GetCurrentHorizontalScroll(), 0);
    const int16_t fitted = GetCurrentZoom();
    Command(kCmdViewZoom200Pct);
    Command(kCmdViewZoomFitWidth);
    EXPECT_EQ(GetCurrentZoom(), fitted) << "the same width whatever the zoom before";
}

TEST_F(DocumentWindowTest, PageDownAndUpStepThroughThePagesThatFit) {
    CScorvoChildFrame* frame = Frame(document);
    // At a zoom where a page fits the window, page down goes to the next page and stops at the last.
    EXPECT_TRUE(frame->SetZoom(25));
    EXPECT_EQ(GetCurrentPage(), 1);
    Command(kPageDown);
    EXPECT_EQ(GetCurrentPage(), 2);
    Command(kPageDown);
    EXPECT_EQ(GetCurrentPage(), 2);
    Command(kPageUp);
    EXPECT_EQ(GetCurrentPage(), 1);
    // Larger, page down scrolls first.
    EXPECT_TRUE(frame->SetZoom(400));
    Command(kPageDown);
    EXPECT_EQ(GetCurrentPage(), 1);
    EXPECT_GT(GetCurrentVerticalScroll(), 0);
}

TEST_F(DocumentWindowTest, ZoomStepsClampsAndTheRememberedZoom) {
    const struct {
        int16_t zoom;
        bool larger;
        int16_t next;
    } steps[] = {{100, true, 125}, {100, false, 75},  {10, false, 10}, {1000, true, 1000},
                 {110, true, 125}, {110, false, 100}, {25, false, 10}, {900, true, 1000}};
    for (const auto& s : steps)
        EXPECT_EQ(CScorvoView::NextZoomStep(s.zoom, s.larger), s.next) << s.zoom << (s.larger ? " in" : " out");

    CScorvoChildFrame* frame = Frame(document);
    EXPECT_FALSE(frame->SetZoom(-1)) << "nothing remembered yet";
    EXPECT_FALSE(frame->SetZoom(100)) << "no change";
    EXPECT_TRUE(frame->SetZoom(5));
    EXPECT_EQ(GetCurrentZoom(), 10);
    EXPECT_TRUE(frame->SetZoom(2000));
    EXPECT_EQ(GetCurrentZoom(), 1000);
    Command(kCmdViewZoomPreviousZoom);
    EXPECT_EQ(GetCurrentZoom(), 10) << "back to the zoom before the last change";
    Command(kCmdViewZoomPreviousZoom);
    EXPECT_EQ(GetCurrentZoom(), 1000);
    Command(kCmdViewZoomOut);
    EXPECT_EQ(GetCurrentZoom(), 900);
    // The vertical position keeps its place in the music, half away from zero.
    frame->SetZoom(100);
    frame->SetVerticalPosition(301, BarRedraw::None);
    frame->SetZoom(200);
    EXPECT_EQ(GetCurrentVerticalScroll(), 602);
}

TEST_F(DocumentWindowTest, SavingToANewPathAndReopeningGivesTheSameRecords) {
    SetCurrentDocument(document->GetDocumentKey());
    const std::string before = ScoreBuilder::Dump();
    ui->AnswerFile(folder.WideFile("copy.mus"));
    ASSERT_TRUE(document->Save(true));
    EXPECT_EQ(Narrow(document->GetTitle()), "copy.mus");
    EXPECT_EQ(Narrow(document->GetPathName()), folder.File("copy.mus"));
    CScorvoDoc* reopened = Open(folder.WideFile("copy.mus"));
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened, document);
    SetCurrentDocument(reopened->GetDocumentKey());
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(DocumentWindowTest, ANewWindowsViewModeSettingOutsideItsValuesGivesPageView) {
    WriteSettingInt(Setting::NewWinScroll, 2);
    CScorvoDoc* another = Open(path);
    ASSERT_NE(another, nullptr) << "the window is made";
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Page);
    WriteSettingInt(Setting::NewWinScroll, 1);
    CScorvoDoc* scrolled = Open(path);
    ASSERT_NE(scrolled, nullptr);
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Scroll);
}

// The score printed to a PDF is black: the tuplet that the screen shows in its display colour prints black too.
TEST_F(DocumentWindowTest, APrintedScoreIsBlack) {
    SetCurrentDocument(document->GetDocumentKey());
    TGRAF graph = LoadedLayer(1, 1, 0);
    TENTRY& first = *graph.GetEntry(0);
    first.ef |= EntryFlag::TupletStart;
    graph.SaveFrame(1, 1, 0, nullptr, 0, false, false, 0);
    TupletDef triplet;
    triplet.tupNum = 3, triplet.tupSymDur = QUARTER, triplet.refNum = 2, triplet.refDur = QUARTER;
    ASSERT_GE(triplet.Append(first.entnum), 0);

    const std::string pdf = folder.File("song.pdf"), rendered = folder.File("song-page");
    ASSERT_TRUE(PrintScorePagesToPdf(pdf));
    ASSERT_EQ(std::system(("pdftoppm -r 72 -f 1 -l 1 -singlefile " + pdf + " " + rendered).c_str()), 0);
    std::ifstream in(rendered + ".ppm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    int ink = 0, coloured = 0;
    for (int i = 0; i < width * height && in; ++i) {
        const int r = in.get(), g = in.get(), b = in.get();
        ink += std::max({r, g, b}) < 128;
        coloured += std::max({r, g, b}) - std::min({r, g, b}) > 40;
    }
    EXPECT_GT(ink, 100) << "the page is drawn";
    EXPECT_EQ(coloured, 0);
}

// A print that cannot write its file says so to its caller, which reports it, and shows nothing itself.
TEST_F(DocumentWindowTest, APrintThatCannotWriteItsFileFailsWithoutAMessage) {
    SetCurrentDocument(document->GetDocumentKey());
    const size_t shown = ui->messages.size();
    const std::string pdf = folder.File("missing-folder/song.pdf");
    EXPECT_FALSE(PrintScorePagesToPdf(pdf));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(ui->messages.size(), shown);
}
