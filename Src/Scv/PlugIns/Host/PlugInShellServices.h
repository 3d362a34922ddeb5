#pragma once
// What the plug-in host and its API ask of the program's documents and their windows, which the shell registers at
// start-up (Mensor/File/Stores/SubsystemRegistry.h): the score views of the open documents, the current and the
// active one, a document window activated or closed, the current document saved, renamed or redrawn, a document
// made or opened, a help topic. Without it there is no window: nothing is done and every answer is empty.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Views/PageView.h"

#include <cstdint>
#include <vector>

// A score view of an open document, as the host's window calls report it.
struct PlugInScoreWindow {
    HWND view = nullptr;
    // Its document window.
    HWND frame = nullptr;
    int16_t document = 0;
    bool current = false;
    // The document window's view state, when it has one.
    bool hasState = false;
    int viewMode = ViewMode::Page;
    int16_t zoom = 0;
    int16_t page = 0;
    // The position of the document window's vertical scroll bar.
    int16_t scroll = 0;
};

class PlugInShellServices {
public:
    virtual ~PlugInShellServices() = default;
    // Every score view of the open documents, first document first.
    virtual std::vector<PlugInScoreWindow> ScoreWindows() { return {}; }
    // The active score view; false without one.
    virtual bool ActiveScoreWindow(PlugInScoreWindow& /*window*/) { return false; }
    // The document window of the current score view asked to close; false without one.
    virtual bool CloseCurrentWindow() { return false; }
    // The document window of the score view made the main frame's active one; false when the view is none of the
    // open ones or there is no main frame.
    virtual bool ActivateWindow(HWND /*view*/) { return false; }
    // The current document window shows the linked part (the score for 0 or a part that does not exist) from its
    // first measure; nothing without a window.
    virtual void ShowPartInCurrentWindow(int16_t /*part*/) {}
    // The score pane of the current document window; null without one.
    virtual HWND CurrentScorePane() { return nullptr; }
    // The current document window moved to the measure (to its page in page view). With a staff the staff-measure
    // is brought into view as well: only scrolled to when it is drawn already, else located on the page that holds
    // it and the document drawn again. Nothing without a window.
    virtual void ScrollToMeasure(int16_t /*measure*/, int16_t /*staff*/) {}
    // The view mode of the current document window (page view without one).
    virtual int CurrentViewMode() { return ViewMode::Page; }
    // The document of the current score view: its key (0 without one), saved (Save As with saveAs; false without
    // one), given the path of its file, its views drawn again at once.
    virtual int16_t CurrentDocumentKey() { return 0; }
    virtual bool SaveCurrentDocument(bool /*saveAs*/) { return false; }
    virtual void SetCurrentDocumentPath(const char16_t* /*path*/) {}
    virtual void RedrawCurrentDocument() {}
    // File > New > Default Document without a report of a missing default file; whether a document was made.
    virtual bool OpenDefaultFileChecked() { return false; }
    // The file opened in a document window as File > Open opens it; whether a document was opened.
    virtual bool OpenDocumentFile(const char16_t* /*path*/) { return false; }
    virtual void OpenHelpTopic(int /*topic*/) {}
};
