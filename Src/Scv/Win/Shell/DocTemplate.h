#pragma once
// The document template: a file name (or a request for a new score) becomes an engine document with its
// framework document, frame and view; and the iterators over the open documents and their score views.

#include "Platform/Mfc/AfxFrame.h"

#include <cstdint>
#include <vector>

class CScorvoDoc;
class CScorvoView;
class CFrameWnd;
struct MENSORFILE;

class SVScvMultiDocTemplate : public CMultiDocTemplate {
public:
    SVScvMultiDocTemplate();

    using CDocTemplate::OpenDocumentFile;
    CDocument* OpenDocumentFile(LPCWSTR path, BOOL addToRecentList, BOOL makeVisible) override;
    // An interchange (MusicXML) file made a new score through its plug-in, its window named after the file; the
    // score it made, null when it made none.
    CDocument* ImportInterchangeFile(MENSORFILE& file);
    // One more frame on an open score.
    CFrameWnd* OpenNewWindow(CScorvoDoc* document);
    // The new-score path: the default file (when it exists) or an empty score, untitled.
    CDocument* OpenDefaultDocument(LPCWSTR path, bool exists, HWND owner);
    // A framework document and frame for a score that the engine holds under the key already.
    CScorvoDoc* AttachDocumentWindow(LPCWSTR path, int16_t key);

    // The engine error of the last open (0: none).
    int lastError = 0;

private:
    // The open worker on the path with the settings of opening; 0 or an engine error, the new document's key. The
    // caller that lays the score out right after says so (laidOutAfter): the open lays out nothing of its own.
    static int OpenWithWorker(HWND owner, LPCWSTR path, bool asTemplate, int16_t& key, bool laidOutAfter = false);
    // The framework document of the key with its frame; null when it cannot be made (the engine document of the key
    // is closed then).
    CScorvoDoc* MakeShell(int16_t key, CFrameWnd*& frame);
    // The same for a score that is new to the framework (its OnNewDocument has run).
    CScorvoDoc* MakeNewShell(int16_t key, CFrameWnd*& frame);
};

// Every open score of every template, in template order and document order. Built once; it does not follow
// later changes.
class SVDocList {
public:
    SVDocList();
    CScorvoDoc* Next();

private:
    std::vector<CScorvoDoc*> documents_;
    size_t position_ = 0;
};

// The score views of every score (key 0) or of the score of one key.
class SVViewList {
public:
    explicit SVViewList(int16_t key = 0);
    CScorvoView* Next();
    // Every view seen, score views or not.
    int CountSeen() const { return seen_; }

private:
    std::vector<CScorvoView*> views_;
    size_t position_ = 0;
    int seen_ = 0;
};
