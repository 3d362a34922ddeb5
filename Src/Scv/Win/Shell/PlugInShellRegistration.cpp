// The program's documents and windows for the plug-in host and its API (Scv/PlugIns/Host/PlugInShellServices.h).

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/PlugIns/Host/PlugInShellServices.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/SetupWizardCommand.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <cstdint>

namespace {

// Every score view of the open documents, first document first; none without the program's document template.
std::vector<CScorvoView*> OpenScoreViews() {
    // Both early exits below hand back this empty list, so the callers' loops simply run no times
    // and need no test of their own.
    std::vector<CScorvoView*> views;
    SVScorvoApp* app = GetScorvoApp();
    SVScvMultiDocTemplate* docTemplate = app ? app->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return views;
    // One document can have several views of different kinds. The cast keeps the score views and
    // drops the others, and the order is that of the documents, then of each document's own views.
    for (CDocument* document : docTemplate->Documents())
        for (CView* view : document->Views())
            if (auto* score = dynamic_cast<CScorvoView*>(view))
                views.push_back(score);
    return views;
}

// Takes a snapshot of one view for the plug-in host. A view without a frame gets a null frame
// handle, and the scroll position is filled in only when the frame is a score's child frame.
PlugInScoreWindow WindowOf(const CScorvoView& view) {
    PlugInScoreWindow window;
    window.view = view.m_hWnd;
    CFrameWnd* frame = view.GetParentFrame();
    window.frame = frame ? frame->m_hWnd : nullptr;
    // The bar's position is wider than the 16-bit field. Clamping turns 40000 into 32767, where a
    // bare cast would wrap it to -25536.
    if (const auto* child = dynamic_cast<const CScorvoChildFrame*>(frame))
        window.scroll = static_cast<int16_t>(std::clamp<int32_t>(child->Bars().vertical, INT16_MIN, INT16_MAX));
    window.document = view.GetDocumentKey();
    // Compared by address, so of several windows on the same document only the one that is current
    // is marked.
    window.current = &view == GetCurrentScoreView();
    // Without a window state the mode, zoom and page are not filled in, so a reader has to look at
    // hasState before using them.
    if (const DocWindowState* state = view.GetWindowState()) {
        window.hasState = true;
        window.viewMode = state->ViewMode();
        window.zoom = state->Zoom();
        window.page = state->view.currentPage;
    }
    return window;
}

struct PlugInShell : PlugInShellServices {
    std::vector<PlugInScoreWindow> ScoreWindows() override {
        std::vector<PlugInScoreWindow> windows;
        for (CScorvoView* view : OpenScoreViews())
            windows.push_back(WindowOf(*view));
        return windows;
    }
    // Asks for the active view, while WindowOf marks the current one, so the window returned need
    // not have its current mark set. On false the caller's structure is left untouched.
    bool ActiveScoreWindow(PlugInScoreWindow& window) override {
        CScorvoView* view = GetActiveScoreView();
        if (!view)
            return false;
        window = WindowOf(*view);
        return true;
    }
    bool CloseCurrentWindow() override {
        CScorvoView* view = GetCurrentScoreView();
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (!frame || !frame->m_hWnd)
            return false;
        // SendMessageW returns only after the frame has dealt with the close. The frame may be
        // destroyed by then and must not be used afterwards. True means that the request was
        // delivered, not that the window closed.
        SendMessageW(frame->m_hWnd, WM_CLOSE, 0, 0);
        return true;
    }
    bool ActivateWindow(HWND window) override {
        CMainFrame* main = GetMainFrame();
        for (CScorvoView* view : OpenScoreViews()) {
            // The handle has to belong to an open score view. The null test matters because a view
            // whose window does not exist would otherwise match a null handle.
            if (view->m_hWnd != window || !window)
                continue;
            CFrameWnd* frame = view->GetParentFrame();
            if (!main || !frame)
                return false;
            // The MDI client activates child frames, so it is given the handle of the view's frame
            // and not the view's own.
            SendMessageW(main->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
            return true;
        }
        return false;
    }
    void ShowPartInCurrentWindow(int16_t part) override {
        CScorvoView* view = GetCurrentScoreView();
        if (!view)
            return;
        view->SwitchPart(part, 0, 0);
        // Comes after the switch, so that the title is built for the part now shown.
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
    }
    HWND CurrentScorePane() override {
        return GetCurrentDocumentWindow() ? GetCurrentWindowItem(kScorePaneItem) : nullptr;
    }
    void ScrollToMeasure(int16_t measure, int16_t staff) override {
        if (!GetCurrentScoreView())
            return;
        // When the staff and measure already have a report, locating it is enough and neither the
        // page nor the scroll position is set here.
        if (staff > 0 && FindIMTReport(staff, measure, nullptr) >= 0) {
            LocateMeasureReport(staff, measure, LocateMode::Measure);
            return;
        }
        // The page lookup gives 0 for a measure that no page shows; the lower bound turns that
        // into page 1.
        if (GetCurrentViewMode() == ViewMode::Page)
            SetCurrentPage(std::max<int16_t>(PageSpec::FindPageOfMeasure(measure), 1), BarRedraw::Now);
        else
            ScrollViewToMeasure(measure, BarRedraw::Now);
        if (staff <= 0)
            return;
        // Tried again now that the view has moved to the measure; the options are then reloaded
        // and the views repainted at once.
        LocateMeasureReport(staff, measure, LocateMode::Measure);
        LoadDocumentOptions();
        RedrawCurrentDocument();
    }
    int CurrentViewMode() override { return GetCurrentViewMode(); }
    int16_t CurrentDocumentKey() override { return GetCurrentDocumentKey(); }
    bool SaveCurrentDocument(bool saveAs) override {
        CScorvoDoc* document = GetCurrentScoreDocument();
        if (!document)
            return false;
        // The outcome of the save is not passed on: true says only that there was a document to
        // save.
        document->Save(saveAs);
        return true;
    }
    void SetCurrentDocumentPath(const char16_t* path) override {
        if (CScorvoDoc* current = GetCurrentScoreDocument())
            current->SetPathName(path, TRUE);
    }
    void RedrawCurrentDocument() override { UpdateAllViewsOfDocument(GetCurrentScoreDocument(), UpdateHint::PaintNow); }
    // The leading :: is needed: the bare name would find this member, which takes no argument, and
    // the call would not compile.
    bool OpenDefaultFileChecked() override { return ::OpenDefaultFileChecked(false); }
    bool OpenDocumentFile(const char16_t* path) override {
        SVScorvoApp* app = GetScorvoApp();
        return app && app->OpenDocumentFile(path) != nullptr;
    }
    void OpenHelpTopic(int topic) override {
        if (SVScorvoApp* app = GetScorvoApp())
            app->OpenHelpTopic(topic);
    }
};

void RegisterPlugInShell() {
    // The registry is given the address of this object, so it is static and lives on after the
    // function returns.
    static PlugInShell shell;
    RegisterSubsystem<PlugInShellServices>(&shell);
}
const GlobalReset plugInShellRegistered(RegisterPlugInShell, ResetRound::StartUp);

} // namespace
