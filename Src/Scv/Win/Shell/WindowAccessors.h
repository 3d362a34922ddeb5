#pragma once
// How the rest of the program reaches the windows: the current document window with its score view, document and
// view state; the view mode, zoom, page, measure and scroll positions of the current window; the status bar's
// message line and progress bar; cursors. Without a current document window every accessor answers null, 0 or the
// default it names and changes nothing.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>

class CScorvoView;
class CScorvoDoc;
class CScorvoChildFrame;
class CMainFrame;
class CFrameWnd;
struct DocWindowState;

// The window item of a document window that is its score pane.
inline constexpr int kScorePaneItem = 50;

void SetCurrentDocumentWindow(HWND frame);
HWND GetCurrentDocumentWindow();

CScorvoView* GetScoreViewOfWindow(HWND window);
CScorvoView* GetCurrentScoreView();
CScorvoView* GetActiveScoreView();
CFrameWnd* GetActiveChildFrame();
CScorvoDoc* GetActiveScoreDocument();
CScorvoDoc* GetCurrentScoreDocument();
int16_t GetCurrentDocumentKey();
CScorvoDoc* FindDocumentByKey(int16_t key);
bool CloseDocumentByKey(int16_t key);
HWND GetWindowItem(HWND window, int itemId);
HWND GetCurrentWindowItem(int itemId);
DocWindowState* GetDocWindowState(HWND window);
CMainFrame* GetMainFrame();

int GetWindowViewMode(HWND window);
int GetCurrentViewMode();
int16_t GetCurrentZoom();
// Stores the zoom for the current window's part selector (at least 64 in the third view); the previous zoom, 100
// without a window.
int16_t SetCurrentZoom(int16_t zoom);
void SuspendPaintingAllViews();
void ResumePaintingAllViews();

int16_t GetCurrentMeasure();
int16_t SetCurrentMeasure(int16_t measure, int redraw);
// The scroll view of the current window moved so that the measure is its first; the measure shown before, 0 without
// a window.
int16_t ScrollViewToMeasure(int16_t measure, int redraw);
// Every view of the document asked to update with the hint; nothing without a document.
void UpdateAllViewsOfDocument(CScorvoDoc* document, LPARAM hint);
int16_t GetCurrentPage();
int16_t SetCurrentPage(int16_t page, int redraw);
int32_t GetCurrentVerticalScroll();
int32_t SetCurrentVerticalScroll(int32_t position, int redraw);
int32_t GetCurrentHorizontalScroll();
int32_t SetCurrentHorizontalScroll(int32_t position, int redraw);
bool RecalcCurrentScrollRanges();
bool SetCurrentViewMode(int mode, bool redraw);
bool SetCurrentZoomOfFrame(int16_t zoom);

// The status bar: progress range and position, its text, and their save and restore around nested work.
void SetProgressRange(int32_t range);
void SetProgressPos(int32_t position);
int32_t GetProgressPos();
int32_t GetProgressPercent();
std::u16string GetStatusText();
struct ProgressState {
    int32_t range = 0;
    int32_t position = 0;
    WCHAR text[256] = {};
};
void SaveProgressState(ProgressState& state);
void RestoreProgressState(const ProgressState& state);

// Status-bar messages: at most 255 characters. With id 0 the first argument is the text itself, never a format;
// a null text brings the idle message back.
void ShowStatusMessage(UINT stringId, ...);
void ShowStatusText(const char* text);
void ShowStatusMessageW(const WCHAR* format, ...);

HCURSOR GetWindowCursor(HWND window);
HCURSOR SetWindowCursor(HWND window, HCURSOR cursor);
