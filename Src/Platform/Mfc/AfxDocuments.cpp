/*
 * Ties documents to their views, frames and templates, and keeps the application's recent files
 * and profile values. A template creates a document, then a frame around it, then loads or empties
 * the document and shows the frame. Closing runs the other way: destroying frames takes the views
 * out of the document, and the last view to leave closes the document, which may delete itself.
 * Documents and views, and templates and documents, point at each other, so each side clears the
 * other's pointer when it goes. The recent list and the profile are stored in the registry under
 * the current user.
 */
#include "Platform/Mfc/AfxFrame.h"

#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <string>

namespace {

// Positions count from 1; null is the end.
POSITION ToPosition(size_t index) {
    return reinterpret_cast<POSITION>(index + 1);
}

size_t FromPosition(POSITION position) {
    return reinterpret_cast<size_t>(position) - 1;
}

// Returns the item at position and moves position on. In a list of three, position 3 gives the
// item at index 2 and then becomes null. A position is an index in disguise, so removing an item
// during a walk makes the walk skip one.
template <class T> T* NextOf(const std::vector<T*>& list, POSITION& position) {
    size_t index = FromPosition(position);
    T* item = index < list.size() ? list[index] : nullptr;
    position = index + 1 < list.size() ? ToPosition(index + 1) : nullptr;
    return item;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Documents

CDocument::~CDocument() {
    // The views may outlive the document, so their pointers are cleared rather than left to a dead
    // object.
    for (CView* view : views_)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

// A frame holding several views of the document is told once per view.
void CDocument::SetTitle(LPCWSTR title) {
    m_strTitle = title;
    for (CView* view : views_)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCWSTR path, BOOL addToRecentList) {
    m_strPathName = path;
    const std::u16string full = m_strPathName.Str();
    // The title is the part after the last '/': "docs/a.txt" gives "a.txt", and a name without one
    // is taken whole.
    SetTitle(full.substr(full.find_last_of(u'/') == std::u16string::npos ? 0 : full.find_last_of(u'/') + 1).c_str());
    if (addToRecentList)
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
}

// The document does not own the view; it notes it and sets the way back. Frame numbers are not
// renewed here, but in CreateNewFrame and RemoveView.
void CDocument::AddView(CView* view) {
    views_.push_back(view);
    view->m_pDocument = this;
}

// The document may be deleted inside this call, through OnCloseDocument, so a caller must not use
// it afterwards unless it knows that m_bAutoDelete is off or other views remain.
void CDocument::RemoveView(CView* view) {
    std::erase(views_, view);
    view->m_pDocument = nullptr;
    // The last view gone closes a document that is not closing already.
    if (views_.empty() && m_bAutoDelete && !closing_)
        OnCloseDocument();
    else if (!closing_)
        UpdateFrameCounts();
}

// Numbers the frames showing this document, in the order of their views. Two frames get 1 and 2;
// when one closes, the other goes back to 0, which stands for no number.
void CDocument::UpdateFrameCounts() {
    std::vector<CFrameWnd*> frames;
    for (CView* view : views_)
        if (CFrameWnd* frame = view->GetParentFrame();
            frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    const bool counted = frames.size() > 1;
    int number = 0;
    for (CFrameWnd* frame : frames) {
        const int mine = counted ? ++number : 0;
        // A frame whose number stays the same is spared a title update.
        if (frame->m_nWindow == mine)
            continue;
        frame->m_nWindow = mine;
        frame->OnUpdateFrameTitle(TRUE);
    }
}

POSITION CDocument::GetFirstViewPosition() const {
    return views_.empty() ? nullptr : ToPosition(0);
}

CView* CDocument::GetNextView(POSITION& position) const {
    return NextOf(views_, position);
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CCmdTarget* hintObject) {
    // Walks a copy, so a view that joins or leaves the document during an update does not upset
    // the loop. A null sender reaches all the views.
    const std::vector<CView*> views = views_;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

// Drops the contents without asking about changes; whoever reuses a document has to call
// SaveModified first.
BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The base reads nothing from the path; it leaves an empty, unmodified document for a derived
// class to fill.
BOOL CDocument::OnOpenDocument(LPCWSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCWSTR) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Views leaving during the close come back through RemoveView; the flag keeps them from
    // starting a second close, and with it a second delete.
    if (closing_)
        return;
    closing_ = true;
    // Read before the teardown, so that a change made while the windows go has no effect on this
    // close.
    const BOOL autoDelete = m_bAutoDelete;
    // Destroying a frame destroys its views; the views leave this list as they go.
    while (!views_.empty()) {
        // Each pass gets rid of the front view by the widest means there is: its frame's window,
        // its own window, or mere removal from the list. The check after that guarantees progress,
        // as it takes out a view that is still in front. It compares addresses alone, since the
        // view may be gone by then.
        CView* view = views_.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        else if (view->m_hWnd)
            view->DestroyWindow();
        else
            RemoveView(view);
        // A view that stayed (its window is not its own) leaves the list here.
        if (!views_.empty() && views_.front() == view)
            std::erase(views_, view);
    }
    DeleteContents();
    // A document that does not delete itself can be used and closed again, so the flag must be
    // reset.
    closing_ = false;
    if (autoDelete)
        delete this;
}

// TRUE lets the close go on. The base has no question to ask; a derived class returns FALSE to
// stop it.
BOOL CDocument::SaveModified() {
    return TRUE;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    // Only the last frame of a document asks.
    for (CView* view : views_)
        if (view->GetParentFrame() != frame)
            return TRUE;
    // Reached when all the views sit in this frame, or when there are none.
    return SaveModified();
}

// A command goes to the document's own handlers first and then to its template.
BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra) {
    if (CCmdTarget::OnCmdMsg(id, code, extra))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra);
}

// ---------------------------------------------------------------------------------------------------------------
// Document templates

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
    // Documents can outlive the template. Without this their destructors would call RemoveDocument
    // on a deleted object.
    for (CDocument* document : std::vector<CDocument*>(documents_))
        document->m_pDocTemplate = nullptr;
}

void CDocTemplate::AddDocument(CDocument* document) {
    documents_.push_back(document);
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    std::erase(documents_, document);
    // Clears the pointer just when it still names this template, so a document that has moved to
    // another keeps its link.
    if (document->m_pDocTemplate == this)
        document->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const {
    return documents_.empty() ? nullptr : ToPosition(0);
}

CDocument* CDocTemplate::GetNextDoc(POSITION& position) const {
    return NextOf(documents_, position);
}

CDocument* CDocTemplate::CreateNewDocument() {
    // A missing class and an object of another kind both end up as null here, which the callers
    // treat as failure.
    auto* document = dynamic_cast<CDocument*>(m_pDocClass ? m_pDocClass->CreateObject() : nullptr);
    if (document)
        AddDocument(document);
    return document;
}

// Returns null on failure, with the frame already disposed of; the document is left to the caller.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr);
    if (!frame)
        return nullptr;
    if (!frame->LoadFrame(m_nIDResource, WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame whose window was made deletes itself with it; one that never got a window goes here.
        if (!frame->m_hWnd)
            delete frame;
        else
            frame->DestroyWindow();
        return nullptr;
    }
    // Counting goes by the frames of the document's views, so it has to wait until the frame has
    // been loaded.
    if (document)
        document->UpdateFrameCounts();
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
    frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    title.LoadString(m_nIDResource);
    std::u16string name = title.Str();
    // Keeps the first line of the resource string; without a line break the whole string is the
    // name.
    name = name.substr(0, name.find(u'\n'));
    if (name.empty())
        name = u"Untitled";
    // The counter rises before use: with 2 titles given out and no resource text, the next is
    // "Untitled3". It is not lowered when a document closes.
    name += Utf8ToUtf16(std::to_string(++m_nUntitledCount));
    document->SetTitle(name.c_str());
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Closing takes documents off documents_, so the loop runs over a copy. The lookup then skips
    // one that vanished while another was closing, whose pointer must not be followed.
    for (CDocument* document : std::vector<CDocument*>(documents_))
        if (std::find(documents_.begin(), documents_.end(), document) != documents_.end())
            document->OnCloseDocument();
}

BOOL CDocTemplate::SaveAllModified() {
    for (CDocument* document : std::vector<CDocument*>(documents_))
        if (!document->SaveModified())
            return FALSE;
    return TRUE;
}

// Makes a new document and frame on each call, even for a path that is already open. A null path
// starts an empty document. The result is null on failure, and by then the frame is gone.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCWSTR path, BOOL addToRecentList, BOOL makeVisible) {
    CDocument* document = CreateNewDocument();
    if (!document) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    const BOOL autoDelete = document->m_bAutoDelete;
    // Self-deletion is off while the frame is made. If that fails, its views leave the document,
    // and the last one would otherwise delete it before the delete below does.
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete document;
        return nullptr;
    }
    if (!path) {
        // The default title comes first, so OnNewDocument can replace it.
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(path)) {
            // Destroying the frame removes its views, and the last one closes the document, which
            // deletes itself while m_bAutoDelete is set. It must not be touched after this.
            frame->DestroyWindow();
            return nullptr;
        }
        // The path is taken over after a successful open, so a file that failed to load enters
        // neither the title nor the recent list.
        document->SetPathName(path, addToRecentList);
    }
    // Comes last, so the views get their first update with the contents in place.
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

// ---------------------------------------------------------------------------------------------------------------
// The application's documents and profile

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    // Order matters: the template added first serves both OnFileNew and OpenDocumentFile.
    templates_.push_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR path) {
    return templates_.empty() ? nullptr : templates_.front()->OpenDocumentFile(path, TRUE, TRUE);
}

BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* t : templates_)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* t : templates_)
        t->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew() {
    if (!templates_.empty())
        templates_.front()->OpenDocumentFile(nullptr, TRUE, TRUE);
}

// Has to run before files are remembered: AddToRecentFileList does nothing while the maximum is 0.
// Empty entries are skipped, so stored values under File1 and File3 become the first two of the
// list.
void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
    maxRecentFiles_ = maxRecentFiles;
    recentFiles_.clear();
    for (UINT i = 1; i <= maxRecentFiles_; ++i) {
        const std::u16string key = u"File" + Utf8ToUtf16(std::to_string(static_cast<int>(i)));
        CString path = GetProfileStringW(u"Recent File List", key.c_str());
        if (!path.IsEmpty())
            recentFiles_.push_back(path);
    }
}

void CWinApp::AddToRecentFileList(LPCWSTR path) {
    if (!path || !*path || maxRecentFiles_ == 0)
        return;
    // A path named relative to the start folder (the command line's) is kept whole, to open from anywhere later.
    CString entry(path);
    WCHAR folder[MAX_PATH] = {};
    // A path counts as whole when it starts with a separator or has a colon in second place.
    // Reading path[1] is in bounds because the path is not empty. If the current folder cannot be
    // read, the path is kept as given.
    if (!IsPathSeparator(path[0]) && path[1] != u':' && GetCurrentDirectoryW(MAX_PATH, folder) > 0)
        entry = JoinPath(folder, path);
    // Erasing before inserting moves a known file to the front instead of listing it twice.
    std::erase(recentFiles_, entry);
    recentFiles_.insert(recentFiles_.begin(), entry);
    if (recentFiles_.size() > maxRecentFiles_)
        recentFiles_.resize(maxRecentFiles_);
    StoreRecentFiles();
}

void CWinApp::StoreRecentFiles() const {
    // Writes all the slots up to the maximum, blank ones included, so that entries of a formerly
    // longer list do not come back at the next load.
    for (size_t i = 0; i < maxRecentFiles_; ++i) {
        const std::u16string key = u"File" + Utf8ToUtf16(std::to_string(static_cast<int>(i + 1)));
        WriteProfileStringW(u"Recent File List", key.c_str(), i < recentFiles_.size() ? recentFiles_[i] : CString());
    }
}

namespace {

bool IsRecentFileCommand(UINT id) {
    return id >= kRecentFileCommand && id < kRecentFileCommand + kListedRecentFiles;
}

} // namespace

// Can be called again on the same menu: it takes out the items of the last call, or the menu's
// placeholder, and puts the current list in their place. A menu with no such item is left alone.
void CWinApp::ListRecentFiles(HMENU menu) {
    int at = -1;
    // Runs backwards, so a deletion does not shift the items still to be visited, and at ends as
    // the lowest index removed.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
        if (IsRecentFileCommand(GetMenuItemID(menu, i))) {
            // The text is taken once, from the placeholder, before file names replace it; it is
            // what an empty list shows, greyed.
            if (recentItemText_.IsEmpty()) {
                WCHAR text[MAX_PATH] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, MAX_PATH, MF_BYPOSITION);
                recentItemText_ = text;
            }
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            at = i;
        }
    if (at < 0)
        return;
    if (recentFiles_.empty()) {
        InsertMenuW(menu, static_cast<UINT>(at), MF_BYPOSITION | MF_STRING | MF_GRAYED, kRecentFileCommand,
                    recentItemText_);
        return;
    }
    for (size_t i = 0; i < recentFiles_.size() && i < kListedRecentFiles; ++i) {
        // For the first entry "C:/docs/a.txt" the item reads "&1 a.txt", so the digit is its
        // access key.
        const std::u16string text =
            u"&" + Utf8ToUtf16(std::to_string(static_cast<int>(i + 1))) + u" " + FindPathFileName(recentFiles_[i]);
        // The command id carries the index, which OnCmdMsg gets back by subtracting
        // kRecentFileCommand.
        InsertMenuW(menu, static_cast<UINT>(at) + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                    kRecentFileCommand + static_cast<UINT>(i), text.c_str());
    }
}

BOOL CWinApp::OnCmdMsg(UINT id, int code, void* extra) {
    if (!IsRecentFileCommand(id))
        return CCmdTarget::OnCmdMsg(id, code, extra);
    const size_t n = id - kRecentFileCommand;
    const bool listed = n < recentFiles_.size();
    if (code == CN_UPDATE_COMMAND_UI) {
        if (extra)
            static_cast<CCmdUI*>(extra)->Enable(listed);
        // An update for an id in this range counts as handled even without a file behind it, so
        // the item is greyed rather than passed on.
        return TRUE;
    }
    if (code != CN_COMMAND || !listed)
        return listed;
    // A file that no longer opens leaves the list; the open has said why.
    const CString path = recentFiles_[n];
    // The path is a copy because a successful open moves the entry to the front, after which n
    // would name another file.
    if (!OpenDocumentFile(path)) {
        std::erase(recentFiles_, path);
        StoreRecentFiles();
    }
    return TRUE;
}

namespace {

// The profile's key of a section opened to read it; null where the registry has none.
HKEY OpenSectionKey(const std::u16string& path) {
    HKEY key = nullptr;
    // The caller closes the key it gets.
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
}

// Stores a value under the profile's key of a section, made where missing.
BOOL SetSectionValue(const std::u16string& path, LPCWSTR entry, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // Opens the key if it exists and otherwise creates it, along with missing parents.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG status = RegSetValueExW(key, entry, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace

// With registry key "Maker", application "App" and section "View" the result is
// "Software\Maker\App\View". A null section leaves the path ending in a backslash.
std::u16string CWinApp::ProfileKey(LPCWSTR section) const {
    std::u16string key = u"Software\\";
    key += registryKey_.Str();
    key += u"\\";
    key += m_strAppName.Str();
    key += u"\\";
    key += section ? section : u"";
    return key;
}

UINT CWinApp::GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) const {
    // Without a registry key set the application has no profile, and the default is returned
    // without touching the registry.
    HKEY key = registryKey_.IsEmpty() ? nullptr : OpenSectionKey(ProfileKey(section));
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD value = 0, type = 0, size = sizeof value;
    const LONG status = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A value of another type, or one too large for the four bytes, gives the default. A stored -1
    // comes back as 0xFFFFFFFF, which is -1 again once cast to int.
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) const {
    if (registryKey_.IsEmpty())
        return FALSE;
    const auto stored = static_cast<DWORD>(value);
    return SetSectionValue(ProfileKey(section), entry, REG_DWORD, &stored, sizeof stored);
}

CString CWinApp::GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) const {
    const CString fallback(defaultValue);
    HKEY key = registryKey_.IsEmpty() ? nullptr : OpenSectionKey(ProfileKey(section));
    if (!key)
        return fallback;
    DWORD type = 0, size = 0;
    // The first query passes no buffer and just learns type and size in bytes; anything but a
    // plain string gives the default.
    if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
        RegCloseKey(key);
        return fallback;
    }
    // The registry does not promise a terminator, so one unit is added. "abc" stored with its null
    // takes 8 bytes, which makes 4 + 1 = 5 units.
    std::u16string text(size / sizeof(WCHAR) + 1, u'\0');
    size = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    const LONG status = RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return fallback;
    // Cuts at the first null, so those 5 units become 3.
    text.resize(std::u16string_view(text.c_str()).size());
    return CString(text);
}

BOOL CWinApp::WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const {
    if (registryKey_.IsEmpty())
        return FALSE;
    const std::u16string text = value ? value : u"";
    // The size is in bytes and includes the terminator: 8 for "abc". A null value is stored as an
    // empty string.
    return SetSectionValue(ProfileKey(section), entry, REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

int AfxMessageBox(LPCWSTR text, UINT type) {
    CWinApp* app = AfxGetApp();
    // The main window owns the box and is disabled while it is open; before there is one, the box
    // has no owner.
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    return MessageBoxW(owner, text, app ? static_cast<LPCWSTR>(app->m_strAppName) : u"", type);
}

int AfxMessageBox(UINT stringId, UINT type) {
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(static_cast<LPCWSTR>(text), type);
}
