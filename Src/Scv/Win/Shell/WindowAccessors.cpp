/*
 * Gives the rest of the program free functions for the current document window, its view, scroll
 * bars and zoom, and for the main frame's progress and status text. Most calls start from one
 * stored frame handle, turn it into a frame or view object and fall back to a neutral value when
 * there is none. The "current" functions use that stored handle, whereas the "active" ones ask the
 * main frame which child is in front, so the two can differ. Setters that return a number give the
 * previous value, which lets a caller restore it.
 */
#include "Scv/Win/Shell/WindowAccessors.h"

#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace {

// The frame's handle, not owned here. It may outlive its window, so readers go through
// GetCurrentDocumentWindow or a handle lookup.
HWND currentDocumentWindow = nullptr;
const GlobalReset currentWindowReset([] { currentDocumentWindow = nullptr; });

// The status bar's text: 255 characters and the terminator.
constexpr int kStatusTextLength = 256;
// Without a main frame the progress is reported as these.
constexpr int32_t kNoFrameRange = 100;
// Together with the range above this makes GetProgressPercent answer 10 when there is no main
// frame.
constexpr int32_t kNoFramePosition = 10;
constexpr int16_t kFullZoom = 100;

CScorvoChildFrame* CurrentFrame() {
    // FromHandlePermanent finds only windows that already have an object and creates no temporary
    // one, so a null, destroyed or foreign handle ends as null here.
    return dynamic_cast<CScorvoChildFrame*>(CWnd::FromHandlePermanent(currentDocumentWindow));
}

// Null text brings back the idle message. Otherwise the text travels as a pointer in lParam with
// id 0; SendMessage returns only after the message is handled, so callers may pass a local buffer.
void SendStatusText(const WCHAR* text) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd)
        return;
    if (!text)
        ::SendMessageW(main->m_hWnd, WM_SETMESSAGESTRING, kIdleMessageId, 0);
    else
        ::SendMessageW(main->m_hWnd, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

// A text cut to the status bar's 255 characters.
void SendPlainStatusText(std::u16string text) {
    if (text.size() > kStatusTextLength - 1)
        text.resize(kStatusTextLength - 1);
    SendStatusText(text.c_str());
}

void SendFormatted(const WCHAR* format, va_list args) {
    WCHAR buffer[kStatusTextLength] = {};
    // A text that does not fit is cut at 255 characters.
    _vsnwprintf_s(buffer, kStatusTextLength, _TRUNCATE, format, args);
    SendStatusText(buffer);
}

} // namespace

void SetCurrentDocumentWindow(HWND frame) {
    currentDocumentWindow = frame;
}

HWND GetCurrentDocumentWindow() {
    // A handle whose window has been destroyed is reported as null.
    return currentDocumentWindow && ::IsWindow(currentDocumentWindow) ? currentDocumentWindow : nullptr;
}

CMainFrame* GetMainFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

CScorvoView* GetScoreViewOfWindow(HWND window) {
    auto* frame = dynamic_cast<CScorvoChildFrame*>(CWnd::FromHandlePermanent(window));
    return frame ? frame->GetScoreView() : nullptr;
}

CScorvoView* GetCurrentScoreView() {
    return GetScoreViewOfWindow(GetCurrentDocumentWindow());
}

CFrameWnd* GetActiveChildFrame() {
    CMainFrame* main = GetMainFrame();
    if (!main)
        return nullptr;
    // MFC's GetActiveFrame returns the main frame itself when no child is active, which must not
    // pass for a document window.
    CFrameWnd* frame = main->GetActiveFrame();
    return frame != main ? frame : nullptr;
}

CScorvoView* GetActiveScoreView() {
    CFrameWnd* frame = GetActiveChildFrame();
    return frame ? dynamic_cast<CScorvoView*>(frame->GetActiveView()) : nullptr;
}

CScorvoDoc* GetActiveScoreDocument() {
    CScorvoView* view = GetActiveScoreView();
    return view ? view->GetDocument() : nullptr;
}

CScorvoDoc* GetCurrentScoreDocument() {
    CScorvoView* view = GetCurrentScoreView();
    return view ? view->GetDocument() : nullptr;
}

int16_t GetCurrentDocumentKey() {
    CScorvoDoc* document = GetCurrentScoreDocument();
    return document ? document->GetDocumentKey() : 0;
}

CScorvoDoc* FindDocumentByKey(int16_t key) {
    SVDocList documents;
    while (CScorvoDoc* document = documents.Next())
        if (document->GetDocumentKey() == key)
            return document;
    return nullptr;
}

// The answer is true even when no document has the key: there is nothing left to close.
bool CloseDocumentByKey(int16_t key) {
    if (CScorvoDoc* document = FindDocumentByKey(key))
        document->CloseDocument(false, false);
    return true;
}

// Item 0 means the window itself and the score pane means the frame's active view, or the frame
// window while it has no view. Other ids are looked up as child controls, which gives null when
// the control does not exist.
HWND GetWindowItem(HWND window, int itemId) {
    if (!window)
        return nullptr;
    if (itemId == 0)
        return window;
    if (itemId == kScorePaneItem) {
        auto* frame = dynamic_cast<CScorvoChildFrame*>(CWnd::FromHandlePermanent(window));
        if (!frame)
            return nullptr;
        CView* view = frame->GetActiveView();
        return view ? view->m_hWnd : window;
    }
    return ::IsWindow(window) ? ::GetDlgItem(window, itemId) : window;
}

HWND GetCurrentWindowItem(int itemId) {
    return GetWindowItem(GetCurrentDocumentWindow(), itemId);
}

// Takes a document frame or a score view, and null stands for the current window. The frame is
// tried first, then the handle as a view.
DocWindowState* GetDocWindowState(HWND window) {
    if (!window)
        window = GetCurrentDocumentWindow();
    if (CScorvoView* view = GetScoreViewOfWindow(window))
        return view->GetWindowState();
    auto* view = dynamic_cast<CScorvoView*>(CWnd::FromHandlePermanent(window));
    return view ? view->GetWindowState() : nullptr;
}

int GetWindowViewMode(HWND window) {
    // Null is caught here because GetDocWindowState would take it for the current window; this
    // function answers page view instead.
    DocWindowState* state = window ? GetDocWindowState(window) : nullptr;
    return state ? state->ViewMode() : ViewMode::Page;
}

int GetCurrentViewMode() {
    DocWindowState* state = GetDocWindowState(nullptr);
    return state ? state->ViewMode() : ViewMode::Page;
}

int16_t GetCurrentZoom() {
    DocWindowState* state = GetDocWindowState(nullptr);
    return state ? state->Zoom() : kFullZoom;
}

// Changes only the zoom kept in the window state and returns the one before, or 100 without a
// window. SetCurrentZoomOfFrame goes through the frame instead.
int16_t SetCurrentZoom(int16_t zoom) {
    DocWindowState* state = GetDocWindowState(nullptr);
    if (!state)
        return kFullZoom;
    const int16_t previous = state->Zoom();
    // The third view has a lower limit, and a smaller zoom is raised to it without notice to the
    // caller.
    if (state->ViewMode() == ViewMode::Third && zoom <= kSmallestThirdViewZoom)
        zoom = kSmallestThirdViewZoom;
    state->SetZoom(zoom);
    return previous;
}

// Pairs with ResumePaintingAllViews, which passes the same value 2 to each view; a view opened in
// between gets only the resume.
void SuspendPaintingAllViews() {
    SVViewList views;
    while (CScorvoView* view = views.Next())
        view->SuspendPainting(2);
}

void ResumePaintingAllViews() {
    SVViewList views;
    while (CScorvoView* view = views.Next())
        view->ResumePainting(2);
}

int16_t GetCurrentMeasure() {
    CScorvoChildFrame* frame = CurrentFrame();
    return frame ? frame->Bars().measure : 0;
}

// Returns the measure shown before, or 0 without a document frame, in which case nothing is set.
// The page and scroll setters below work the same way.
int16_t SetCurrentMeasure(int16_t measure, int redraw) {
    CScorvoChildFrame* frame = CurrentFrame();
    if (!frame)
        return 0;
    const int16_t previous = frame->Bars().measure;
    frame->SetMeasure(measure, redraw);
    return previous;
}

int16_t ScrollViewToMeasure(int16_t measure, int redraw) {
    return SetCurrentMeasure(measure, redraw);
}

void UpdateAllViewsOfDocument(CScorvoDoc* document, LPARAM hint) {
    if (document)
        document->UpdateAllViews(nullptr, hint);
}

int16_t GetCurrentPage() {
    CScorvoChildFrame* frame = CurrentFrame();
    return frame ? frame->Bars().page : 0;
}

int16_t SetCurrentPage(int16_t page, int redraw) {
    CScorvoChildFrame* frame = CurrentFrame();
    if (!frame)
        return 0;
    const int16_t previous = frame->Bars().page;
    frame->SetPage(page, redraw);
    return previous;
}

int32_t GetCurrentVerticalScroll() {
    CScorvoChildFrame* frame = CurrentFrame();
    return frame ? frame->Bars().vertical : 0;
}

int32_t SetCurrentVerticalScroll(int32_t position, int redraw) {
    CScorvoChildFrame* frame = CurrentFrame();
    if (!frame)
        return 0;
    const int32_t previous = frame->Bars().vertical;
    frame->SetVerticalPosition(position, redraw);
    return previous;
}

int32_t GetCurrentHorizontalScroll() {
    CScorvoChildFrame* frame = CurrentFrame();
    return frame ? frame->Bars().horizontal : 0;
}

int32_t SetCurrentHorizontalScroll(int32_t position, int redraw) {
    CScorvoChildFrame* frame = CurrentFrame();
    if (!frame)
        return 0;
    const int32_t previous = frame->Bars().horizontal;
    frame->SetHorizontalPosition(position, redraw);
    return previous;
}

// False means either that there is no current frame or that the frame itself said no; the callers
// cannot tell these apart.
bool RecalcCurrentScrollRanges() {
    CScorvoChildFrame* frame = CurrentFrame();
    return frame && frame->RecalcScrollRanges();
}

bool SetCurrentViewMode(int mode, bool redraw) {
    CScorvoChildFrame* frame = CurrentFrame();
    return frame && frame->SetViewMode(mode, redraw, 0);
}

bool SetCurrentZoomOfFrame(int16_t zoom) {
    CScorvoChildFrame* frame = CurrentFrame();
    return frame && frame->SetZoom(zoom);
}

void SetProgressRange(int32_t range) {
    if (CMainFrame* main = GetMainFrame())
        main->SetProgressRange(range);
}

void SetProgressPos(int32_t position) {
    if (CMainFrame* main = GetMainFrame())
        main->SetProgressPos(position);
}

int32_t GetProgressPos() {
    CMainFrame* main = GetMainFrame();
    return main ? main->GetProgressPos() : kNoFramePosition;
}

int32_t GetProgressPercent() {
    CMainFrame* main = GetMainFrame();
    const int32_t range = main ? main->GetProgressRange() : kNoFrameRange;
    const int32_t position = GetProgressPos();
    // Avoids dividing by zero: with no range the raw position is the answer.
    if (range == 0)
        return position;
    // Rounded to the nearest whole number, so position 1 of 3 gives 33 and 2 of 3 gives 67. The
    // factor 100.0 makes the division floating-point.
    return static_cast<int32_t>(std::lround(position * 100.0 / range));
}

std::u16string GetStatusText() {
    CMainFrame* main = GetMainFrame();
    return main ? main->GetStatusText().Str() : std::u16string();
}

// Copies range, position and text into the caller's structure, so that a nested task can use the
// progress bar and RestoreProgressState can put the outer task's display back.
void SaveProgressState(ProgressState& state) {
    CMainFrame* main = GetMainFrame();
    state.range = main ? main->GetProgressRange() : kNoFrameRange;
    state.position = GetProgressPos();
    const std::u16string text = GetStatusText();
    // Leaves room for the terminator, which basic_string::copy does not write; the line after the
    // copy adds it.
    const size_t n = std::min<size_t>(text.size(), kStatusTextLength - 1);
    text.copy(state.text, n);
    state.text[n] = 0;
}

void RestoreProgressState(const ProgressState& state) {
    // The range goes first, so that the position is set against the range it belongs to.
    SetProgressRange(state.range);
    SetProgressPos(state.position);
    // Sent as plain text, not as a format, so a percent sign in the saved message comes back
    // unchanged.
    SendPlainStatusText(state.text);
}

// With a string id, the resource is the format and the arguments must match its placeholders. With
// id 0, the first argument must be a narrow char string, which is shown as it is.
void ShowStatusMessage(UINT stringId, ...) {
    va_list args;
    va_start(args, stringId);
    if (stringId == 0) {
        // The text itself: a percent sign in it is a percent sign.
        const char* text = va_arg(args, const char*);
        // The argument list must be ended on this path too, before the early return.
        va_end(args);
        ShowStatusText(text);
        return;
    }
    const std::u16string& format = CachedStringResource(stringId);
    SendFormatted(format.c_str(), args);
    va_end(args);
}

// Null returns the status bar to its idle message, while an empty string is sent as an empty text.
void ShowStatusText(const char* text) {
    if (!text) {
        SendStatusText(nullptr);
        return;
    }
    SendPlainStatusText(AnsiToWide(text));
}

// The text is a format, so text from elsewhere belongs in an argument behind "%s", where its
// percent signs are not interpreted.
void ShowStatusMessageW(const WCHAR* format, ...) {
    if (!format) {
        SendStatusText(nullptr);
        return;
    }
    va_list args;
    va_start(args, format);
    SendFormatted(format, args);
    va_end(args);
}

// Accepts a document frame or a score view, like GetDocWindowState, but null is not replaced by
// the current window.
HCURSOR GetWindowCursor(HWND window) {
    if (CScorvoView* view = GetScoreViewOfWindow(window))
        return view->GetViewCursor();
    if (auto* view = dynamic_cast<CScorvoView*>(CWnd::FromHandlePermanent(window)))
        return view->GetViewCursor();
    return nullptr;
}

HCURSOR SetWindowCursor(HWND window, HCURSOR cursor) {
    CScorvoView* view = GetScoreViewOfWindow(window);
    if (!view)
        view = dynamic_cast<CScorvoView*>(CWnd::FromHandlePermanent(window));
    // A window without a score view has no place to keep a cursor, so the system cursor is changed
    // at once. For a view the cursor is stored in it, and either way the previous one is returned.
    if (!view)
        return ::SetCursor(cursor);
    const HCURSOR previous = view->GetViewCursor();
    view->SetViewCursor(cursor);
    return previous;
}
