#pragma once
// The document and frame classes of the framework as thin wrappers over the window core: frame windows that lay
// out their control bars around a view (or, for the MDI main frame, around the client area that holds the
// document frames), views, documents and their templates, and the command route: a command goes from the main
// frame to its active child frame, that frame's active view, the view's document, the frames themselves and last
// the application. Menu items and toolbar buttons learn their state from the same route (CCmdUI).

#include "Platform/Mfc/AfxWin.h"

#include <string>
#include <vector>

struct HACCEL__;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;
class CControlBar;

// Ids of the framework.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_OVR = 0xE704;
constexpr UINT ID_SEPARATOR = 0;

// Frame styles.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// Messages of the framework.
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_INITIALUPDATE = 0x0364;

// A class that the framework makes by its description (the document template's document, frame and view).
struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(theClass)                                                                                    \
public:                                                                                                                \
    static const CRuntimeClass class##theClass;                                                                        \
    static CCmdTarget* CreateObject() {                                                                                \
        return new theClass;                                                                                           \
    }
#define IMPLEMENT_DYNCREATE(theClass)                                                                                  \
    const CRuntimeClass theClass::class##theClass { #theClass, &theClass::CreateObject };
#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

// What a frame is made with: the document it shows, the view class to make in it, and the frame that was
// current before.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// A position in a list of the framework (documents of a template, views of a document): null at the end.
struct __POSITION;
using POSITION = __POSITION*;

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Registers the frame class when needed and creates the window with the title of the string resource, then
    // the view of the context.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                CCreateContext* context = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);

    // Control bars around the pane: top and bottom bars span the frame, left and right ones what remains; the
    // pane (the view, or the MDI client) fills the rest.
    virtual void RecalcLayout(BOOL notify = TRUE);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;
    // Docking: a bar docks at the side that its dock bar id (or its alignment) names.
    void EnableDocking(DWORD dockStyle) { dockStyle_ = dockStyle; }
    DWORD DockingStyle() const { return dockStyle_; }
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
    // Bar visibility and sides kept in the application profile under a section (the framework's bar state).
    void SaveBarState(LPCWSTR section) const;
    void LoadBarState(LPCWSTR section);

    virtual CView* GetActiveView() const { return activeView_; }
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame that the active document shows in: the MDI main frame's active child, else this frame.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    CFrameWnd* GetParentFrame() const;
    // Makes the view of the context, as a child with the id.
    virtual CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    // Sends every view of the frame its initial update and shows the frame.
    virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void UpdateFrameTitleForDocument(LPCWSTR documentName);
    virtual void ActivateFrame(int command = -1);

    // The status-bar text of a command id: the string resource up to its first "\n".
    virtual void GetMessageString(UINT id, CString& message) const;
    void SetMessageText(LPCWSTR text);
    void SetMessageText(UINT id);
    // The status prompt of the menu item the pointer is on; the idle message again when the menu closed (flags
    // 0xFFFF).
    void OnMenuSelect(UINT id, UINT flags, HMENU menu);
    // The idle-message id or the command id that the message pane shows.
    UINT MessageId() const { return messageId_; }

    // Updates the items of a menu through the command route (the framework's WM_INITMENUPOPUP handling).
    void UpdateMenuItems(HMENU menu);

    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

    // Items without a handler are grayed by the menu update (and toolbar buttons disabled) while set.
    BOOL m_bAutoMenuEnable = TRUE;
    HACCEL__* m_hAccelTable = nullptr;
    // The number of this frame among the frames of its document (":2" in the title), 0 when it is the only one.
    int m_nWindow = 0;
    CString m_strTitle;

    DECLARE_MESSAGE_MAP()

protected:
    virtual int OnCreate(CREATESTRUCTW* cs);
    virtual void OnClose();
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnSetFocus(HWND previous);
    // Sends the idle update to the bars of this frame.
    virtual void OnIdleUpdateCmdUI();
    // The client area that the bars leave; the rectangle the pane gets.
    RECT LayoutBars(const RECT& client, BOOL notify);
    // The part of the client that the bars and the pane share (all of it, but for a restored document frame's
    // caption and border).
    virtual RECT ContentArea() const;
    // The window that fills what the bars leave.
    virtual HWND PaneWindow() const;
    CCreateContext* creating_ = nullptr;
    CView* activeView_ = nullptr;
    DWORD dockStyle_ = 0;
    UINT messageId_ = AFX_IDS_IDLEMESSAGE;
    bool inRecalc_ = false;
};

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd() = default;
    // The client area's window, which holds the document frames.
    HWND m_hWndMDIClient = nullptr;

    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDINext();
    void MDIPrev();
    // A command of the window menu: when a popup that holds it opens, the document frames follow in it, numbered, the
    // active one checked, and choosing one activates it. 0: no menu lists them.
    UINT m_nWindowMenuCommand = 0;
    CFrameWnd* GetActiveFrame() override;
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    // Before the frame's own keys, those of the client: Ctrl+F6 or Ctrl+Tab the next document frame (with Shift the
    // one before), Ctrl+F4 closes the active one.
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // The document frames in the client, first made first.
    std::vector<CMDIChildWnd*> Children() const;
    // Puts the document frames in place: maximised, the active one fills the client and hides the others; restored,
    // each stands at its own place, the active one in front.
    void ArrangeFrames();

protected:
    int OnCreate(CREATESTRUCTW* cs) override;
    void OnIdleUpdateCmdUI() override;
    HWND PaneWindow() const override { return m_hWndMDIClient; }
    // The focus goes on to the active document frame, and so to its view.
    void OnSetFocus(HWND previous) override;
    // A text set on the frame is its own part of the caption; the document frame shown in the client adds its
    // title in brackets, as a maximised document window does.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CMDIChildWnd;
    void ChildGone(CMDIChildWnd* child);
    // The window menu's list of document frames made again, when the menu holds the window-menu command.
    void ListFrames(HMENU menu);
    // Activates the next document frame (direction 1) or the one before (-1), round the list; with none active, the
    // first or the last.
    void MDIStep(int direction);
    // The caption made again from the frame's own text and the active document frame's title.
    void RefreshCaption();
    CMDIChildWnd* active_ = nullptr;
    std::u16string ownText_;
    bool maximized_ = true;
    // Numbers the document frames as they are made: the client's z-order follows activation, the lists do not.
    unsigned madeFrames_ = 0;
};

class CMDIChildWnd : public CFrameWnd {
public:
    CMDIChildWnd() = default;
    // Creates the frame in the client area of the main frame (parent null: the application's main window).
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const { return mdiFrame_; }
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    // Shows the document frames at their own places, this one in front; a frame placed for the first time steps down
    // and right from the client's corner by its number, as a cascade.
    void MDIRestore();
    void ActivateFrame(int command = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Activation as a document frame: the active view becomes (or stops being) the active one.
    virtual void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    // Restored, a document frame draws a caption with its title and a border: the caption drags the frame, the
    // border and its corners size it (never below the smallest size), a double click on the caption maximises it.
    bool IsRestored() const;
    static constexpr int kCaptionHeight = 20, kBorder = 4, kSmallestWidth = 120, kSmallestHeight = 80;

    DECLARE_MESSAGE_MAP()

protected:
    void OnDestroy() override;
    RECT ContentArea() const override;

private:
    friend class CMDIFrameWnd;
    // What a press at the client point takes hold of: the caption (move) or the edges it lies on (size), as bits.
    unsigned HitFrame(POINT point) const;
    void PaintCaption();
    // The frame placed anew while its caption or border is held, by the pointer's distance from the press.
    void TrackFrame();
    POINT PointerInClient() const;
    CMDIFrameWnd* mdiFrame_ = nullptr;
    RECT restored_{};
    bool placed_ = false;
    unsigned madeNumber_ = 0;
    unsigned held_ = 0;
    POINT pressed_{};
    RECT pressedPlace_{};
};

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    // Creates the view's window as a child of the frame (a self-drawn window of the framework's view class).
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CCreateContext* context);

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    // Default: the whole view is drawn again.
    virtual void OnUpdate(CView* sender, LPARAM hint, CCmdTarget* hintObject);
    virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
    virtual void OnDraw(HDC dc) = 0;

    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;

protected:
    virtual int OnCreate(CREATESTRUCTW* cs);
    virtual void OnPaint();
    friend class CDocument;
};

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCWSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCWSTR path, BOOL addToRecentList = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    BOOL IsModified() const { return modified_; }
    void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified != FALSE; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    // Numbers the document's frames from 1 in their titles once there are two or more; a single frame has none.
    void UpdateFrameCounts();
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& position) const;
    const std::vector<CView*>& Views() const { return views_; }
    // Every view but the sender gets OnUpdate with the hint.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CCmdTarget* hintObject = nullptr);

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCWSTR path);
    virtual BOOL OnSaveDocument(LPCWSTR path);
    // Destroys the document's frames and, with auto-delete, the document itself.
    virtual void OnCloseDocument();
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void DeleteContents() {}

    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    BOOL m_bAutoDelete = TRUE;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;

private:
    std::vector<CView*> views_;
    bool modified_ = false;
    bool closing_ = false;
};

class CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    int m_nUntitledCount = 0;

    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);
    POSITION GetFirstDocPosition() const;
    CDocument* GetNextDoc(POSITION& position) const;
    const std::vector<CDocument*>& Documents() const { return documents_; }

    virtual CDocument* CreateNewDocument();
    // A frame of the frame class for the document, with a view of the view class; null when it cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    virtual CDocument* OpenDocumentFile(LPCWSTR path, BOOL addToRecentList, BOOL makeVisible) = 0;
    CDocument* OpenDocumentFile(LPCWSTR path, BOOL makeVisible = TRUE) {
        return OpenDocumentFile(path, TRUE, makeVisible);
    }
    virtual void CloseAllDocuments(BOOL endSession);
    virtual BOOL SaveAllModified();
    virtual void SetDefaultTitle(CDocument* document);

protected:
    std::vector<CDocument*> documents_;
};

class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    using CDocTemplate::OpenDocumentFile;
    // A new document (path null) or one opened from the path, in a new frame.
    CDocument* OpenDocumentFile(LPCWSTR path, BOOL addToRecentList, BOOL makeVisible) override;
};

// The framework's message box: the string resource as text, the application's name as caption.
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK);
// The string id of the framework's "failed to create the document" message.
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
