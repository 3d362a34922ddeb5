#include "Scv/Win/Shell/DocTemplate.h"

#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Dyna/MarkingCategoryMaintenance.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/Cursors.h"
#include "Scv/Edits/NewDocumentDefaults.h"
#include "Scv/Edits/PartPageLayoutServices.h"
#include "Scv/Movie/MovieWindow.h"
#include "Scv/OpenSave/DefaultPaths.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Printing/ScanImport.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/ScoreDocuments.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Wizards/WorksheetDialogs.h"

namespace {

// The document's bookmarks in name order, read from the document itself.
void RefreshBookmarkList(int16_t key) {
    BookmarkList* list = GetDocumentBookmarks(key);
    if (!list)
        return;
    const DocumentScope scope(key, DocumentScope::End::PreviousIfAny);
    BuildBookmarkSortList(*list);
}

} // namespace

SVScvMultiDocTemplate::SVScvMultiDocTemplate()
    : CMultiDocTemplate(ProgramString::ScoreDocumentType, RUNTIME_CLASS(CScorvoDoc), RUNTIME_CLASS(CScorvoChildFrame),
                        RUNTIME_CLASS(CScorvoView)) {}

int SVScvMultiDocTemplate::OpenWithWorker(HWND owner, LPCWSTR path, bool asTemplate, int16_t& key) {
    MENSORFILE file(path);
    int32_t kind = FileKind::Unknown;
    return OpenDocumentWorker(owner, file, key, asTemplate, 1, ReadSettingBool(Setting::ConfirmConversion, 0),
                              ReadSettingBool(Setting::OpenOlderDocsAsUntitled, 1),
                              ReadSettingBool(Setting::OpenTemplatesAsUntitled, 1), &kind, false);
}

CScorvoDoc* SVScvMultiDocTemplate::MakeShell(int16_t key, CFrameWnd*& frame) {
    auto* document = static_cast<CScorvoDoc*>(CreateNewDocument());
    if (!document) {
        CloseDocumentRecord(key);
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    // The key is set before anything else: the frame's view reads it.
    document->SetDocumentKey(key);
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete document;
        return nullptr;
    }
    return document;
}

CDocument* SVScvMultiDocTemplate::ImportInterchangeFile(MENSORFILE& file) {
    CScorvoDoc* before = GetActiveScoreDocument();
    const bool imported = ImportInterchangeScoreFile(&file);
    CScorvoDoc* made = GetActiveScoreDocument();
    if (!imported || made == before)
        return nullptr;
    // The new score's window is named after the file it came from; it has no path, so saving asks for one.
    EDOCREC record(made->GetDocumentKey());
    SetTitleFromFileName(record, file);
    record.untitledNumber = 0;
    record.StoreAt(made->GetDocumentKey());
    made->SetTitle(record.title);
    return made;
}

CScorvoDoc* SVScvMultiDocTemplate::MakeNewShell(int16_t key, CFrameWnd*& frame) {
    CScorvoDoc* document = MakeShell(key, frame);
    if (document && !document->OnNewDocument()) {
        frame->DestroyWindow();
        return nullptr;
    }
    return document;
}

CDocument* SVScvMultiDocTemplate::OpenDocumentFile(LPCWSTR path, BOOL addToRecentList, BOOL makeVisible) {
    const WaitCursorScope wait;
    if (!path) {
        WCHAR defaultPath[MAX_PATH] = {};
        const bool exists = GetDefaultFilePath(defaultPath, MAX_PATH) && MENSORFILE(defaultPath).Exists();
        return OpenDefaultDocument(defaultPath, exists, AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    }
    // An interchange file becomes a new document through its plug-in: the document it made, when it made one.
    if (MENSORFILE file(path); IsInterchangeScore(file))
        return ImportInterchangeFile(file);
    int16_t key = 0;
    lastError = OpenWithWorker(nullptr, path, false, key);
    if (key < 1)
        return nullptr;
    CFrameWnd* frame = nullptr;
    CScorvoDoc* document = MakeShell(key, frame);
    if (!document)
        return nullptr;
    if (!document->OnOpenDocument(path)) {
        frame->DestroyWindow();
        return nullptr;
    }
    EDOCREC record(key);
    document->SetPathName(path, addToRecentList);
    document->SetTitle(record.title);
    RefreshBookmarkList(key);
    // The layout is brought up to date before the window first paints. The score as it opens is where its undo
    // starts: this update is no step of the user's to take back, nor is bringing its marking categories up to date.
    {
        const UndoRecordingScope unrecorded(kUndoRecordingPaused);
        InitMarkingCategories();
        UpdateWholeLayout(LibraryString::ChangeCaption);
        // The pages of a performance read from a MIDI file are filled as an engraver fills them.
        if (record.file.fileType == FileKind::MidiFile)
            Notify<PartPageLayoutServices>().SpreadFilledPages();
    }
    // The playback model and the mixer show the staves of the score just read.
    Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(true);
    InitialUpdateFrame(frame, document, makeVisible);
    // The movie window shows the score's movie, or hides when the score has none.
    if (XFile::AnyMovieReference()) {
        if (CreateMovieWindow())
            LoadDocumentMovie();
    } else {
        ShowMovieWindow(false);
    }
    // A score read from a MIDI file holds nothing of the user's yet: closing it unedited asks nothing.
    SetDocumentDirtyValue(key, record.file.fileType == FileKind::MidiFile ? kDocumentUnchanged : record.dirty);
    if (auto* child = dynamic_cast<CScorvoChildFrame*>(frame))
        child->RecalcScrollRanges();
    if (makeVisible)
        CheckWorksheetOnOpen();
    return document;
}

CDocument* SVScvMultiDocTemplate::OpenDefaultDocument(LPCWSTR path, bool exists, HWND owner) {
    const WaitCursorScope wait;
    int16_t key = 0;
    if (exists && path && *path)
        OpenWithWorker(owner, path, true, key);
    else if ((key = NewEmptyDocument(true, true)) > 0)
        InitNewDocumentRecords();
    if (key < 1)
        return nullptr;
    // A document made from a template keeps its state while its marking categories are brought up to date.
    if (exists && path && *path) {
        const int32_t dirty = EDOCREC(key).dirty;
        const UndoRecordingScope unrecorded(kUndoRecordingPaused);
        InitMarkingCategories();
        SetDocumentDirtyValue(key, dirty);
    }
    Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(true);
    CFrameWnd* frame = nullptr;
    CScorvoDoc* document = MakeNewShell(key, frame);
    if (!document)
        return nullptr;
    EDOCREC record(key);
    document->SetTitle(record.title);
    RefreshBookmarkList(key);
    ++m_nUntitledCount;
    InitialUpdateFrame(frame, document, TRUE);
    return document;
}

CFrameWnd* SVScvMultiDocTemplate::OpenNewWindow(CScorvoDoc* document) {
    for (SVViewList views(document->GetDocumentKey()); CScorvoView* view = views.Next();)
        view->ReleaseCurrentWindow();
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (frame)
        InitialUpdateFrame(frame, document, TRUE);
    return frame;
}

CScorvoDoc* SVScvMultiDocTemplate::AttachDocumentWindow(LPCWSTR path, int16_t key) {
    const WaitCursorScope wait;
    CFrameWnd* frame = nullptr;
    CScorvoDoc* document = MakeNewShell(key, frame);
    if (!document)
        return nullptr;
    EDOCREC record(key);
    record.file.AssignPath(path);
    record.file.fileType = FileKind::Score;
    record.dirty = kDocumentUnchanged;
    std::u16string title = path ? path : u"";
    title.resize(std::min<size_t>(title.size(), MAX_PATH - 1));
    title.copy(record.title, title.size());
    record.title[title.size()] = 0;
    record.StoreAt(key);
    SetDocumentDirtyValue(key, kDocumentUnchanged);
    document->SetPathName(path, TRUE);
    RefreshBookmarkList(key);
    InitialUpdateFrame(frame, document, TRUE);
    return document;
}

SVDocList::SVDocList() {
    if (CWinApp* app = AfxGetApp())
        for (CDocTemplate* t : app->DocTemplates())
            for (CDocument* d : t->Documents())
                if (auto* score = dynamic_cast<CScorvoDoc*>(d))
                    documents_.push_back(score);
}

CScorvoDoc* SVDocList::Next() {
    return position_ < documents_.size() ? documents_[position_++] : nullptr;
}

SVViewList::SVViewList(int16_t key) {
    SVDocList documents;
    while (CScorvoDoc* document = documents.Next()) {
        if (key != 0 && document->GetDocumentKey() != key)
            continue;
        for (CView* view : document->Views()) {
            ++seen_;
            if (auto* score = dynamic_cast<CScorvoView*>(view))
                views_.push_back(score);
        }
    }
}

CScorvoView* SVViewList::Next() {
    return position_ < views_.size() ? views_[position_++] : nullptr;
}
