#pragma once
// The framework classes the program's windows are written in, as thin wrappers over the window core: command
// targets with message maps, windows, dialogs, property sheets and pages, the application with its message loop
// and idle updates of commands.

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"

#include <string>
#include <vector>

// A wide string of the framework.
class CString {
public:
    CString() = default;
    CString(const WCHAR* text) : text_(text ? text : u"") {}
    CString(std::u16string text) : text_(std::move(text)) {}
    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    operator const WCHAR*() const { return text_.c_str(); }
    const std::u16string& Str() const { return text_; }
    // A writable buffer of at least length units; ReleaseBuffer takes the text up to its NUL (or length units).
    WCHAR* GetBuffer(int length);
    void ReleaseBuffer(int length = -1);
    BOOL LoadString(UINT id); // from the resource module, else the program's module
    // Inserts at index (kept to 0..length); the new length.
    int Insert(int index, const WCHAR* text) {
        const size_t at = static_cast<size_t>(index < 0 ? 0 : index > GetLength() ? GetLength() : index);
        text_.insert(at, text ? text : u"");
        return GetLength();
    }
    // Deletes count units from index, the count kept to the end of the text; the new length.
    int Delete(int index, int count = 1) {
        if (index < 0)
            index = 0;
        if (count > 0 && index < GetLength())
            text_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
        return GetLength();
    }
    CString& operator+=(const CString& other) {
        text_ += other.text_;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    bool operator==(const CString& other) const { return text_ == other.text_; }

private:
    std::u16string text_;
};

class CCmdTarget;
class CCmdUI;

// The codes of OnCmdMsg: a command (or a control's notification code), the update of its user interface, and the
// question whether any target on the route has a handler for it (nothing runs).
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_PROBE_HANDLER = -2;

// One message map entry: a message (WM_COMMAND with a notification code and an id range for commands) and the
// handler, a plain function that calls the member.
struct CMessageMapEntry {
    enum class Kind { End, Message, Command, Notify, UpdateCommandUI };
    Kind kind;
    UINT message;
    UINT code;
    UINT firstId;
    UINT lastId;
    LRESULT (*handler)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct CMessageMap {
    const CMessageMap* base;
    const CMessageMapEntry* entries;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Offers a command (and its update) to this target's message map; true when an entry took it.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra);
    static const CMessageMap* GetThisMessageMap();
    virtual const CMessageMap* GetMessageMap() const { return GetThisMessageMap(); }

protected:
    // The entry of this target's maps (newest class first) that matches; null when none.
    const CMessageMapEntry* FindEntry(CMessageMapEntry::Kind kind, UINT message, UINT code, UINT id) const;
};

#define DECLARE_MESSAGE_MAP()                                                                                          \
public:                                                                                                                \
    static const CMessageMap* GetThisMessageMap();                                                                     \
    const CMessageMap* GetMessageMap() const override {                                                                \
        return GetThisMessageMap();                                                                                    \
    }

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const CMessageMap* theClass::GetThisMessageMap() {                                                                 \
        using ThisClass [[maybe_unused]] = theClass;                                                                   \
        using TheBase = baseClass;                                                                                     \
        static const CMessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                                                              \
    { CMessageMapEntry::Kind::End, 0, 0, 0, 0, nullptr }                                                               \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const CMessageMap map{TheBase::GetThisMessageMap(), entries};                                               \
    return &map;                                                                                                       \
    }

#define ON_MESSAGE(message, member)                                                                                    \
    {CMessageMapEntry::Kind::Message, message, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {             \
         return (static_cast<ThisClass*>(t)->*(member))(w, l);                                                         \
     }},
#define ON_COMMAND(id, member)                                                                                         \
    {CMessageMapEntry::Kind::Command, WM_COMMAND, 0, id, id, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {            \
         (static_cast<ThisClass*>(t)->*(member))();                                                                    \
         return 0;                                                                                                     \
     }},
#define ON_COMMAND_RANGE(first, last, member)                                                                          \
    {CMessageMapEntry::Kind::Command, WM_COMMAND, 0, first, last, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {     \
         (static_cast<ThisClass*>(t)->*(member))(static_cast<UINT>(w));                                                \
         return 0;                                                                                                     \
     }},
#define ON_CONTROL(code, id, member)                                                                                   \
    {CMessageMapEntry::Kind::Command, WM_COMMAND, code, id, id, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {         \
         (static_cast<ThisClass*>(t)->*(member))();                                                                    \
         return 0;                                                                                                     \
     }},
#define ON_BN_CLICKED(id, member) ON_CONTROL(BN_CLICKED, id, member)
#define ON_LBN_SELCHANGE(id, member) ON_CONTROL(LBN_SELCHANGE, id, member)
#define ON_CBN_SELCHANGE(id, member) ON_CONTROL(CBN_SELCHANGE, id, member)
#define ON_EN_CHANGE(id, member) ON_CONTROL(EN_CHANGE, id, member)
#define ON_NOTIFY(code, id, member)                                                                                    \
    {CMessageMapEntry::Kind::Notify,                                                                                   \
     WM_NOTIFY,                                                                                                        \
     static_cast<UINT>(code),                                                                                          \
     id,                                                                                                               \
     id,                                                                                                               \
     [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT {                                                                  \
         LRESULT result = 0;                                                                                           \
         (static_cast<ThisClass*>(t)->*(member))(reinterpret_cast<NMHDR*>(l), &result);                                \
         return result;                                                                                                \
     }},
#define ON_UPDATE_COMMAND_UI(id, member)                                                                               \
    {CMessageMapEntry::Kind::UpdateCommandUI, 0, 0, id, id, [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT {           \
         (static_cast<ThisClass*>(t)->*(member))(reinterpret_cast<CCmdUI*>(l));                                        \
         return 0;                                                                                                     \
     }},
// A plain window message whose handler takes (wParam, lParam) and returns nothing.
#define ON_WINDOW_MESSAGE(message, member)                                                                             \
    {CMessageMapEntry::Kind::Message, message, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {             \
         (static_cast<ThisClass*>(t)->*(member))(w, l);                                                                \
         return 0;                                                                                                     \
     }},

// The update of one command's user interface (menu item or dialog item) during idle time.
class CCmdUI {
public:
    UINT m_nID = 0;
    HMENU m_pMenu = nullptr; // the menu of the item, or null
    UINT m_nIndex = 0;       // the item's position in the menu
    HWND m_pOther = nullptr; // the control, or null
    BOOL m_bEnableChanged = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetText(LPCWSTR text);
    // Offers the update to a target; false when no handler took it (the item is then left as it is).
    BOOL DoUpdate(CCmdTarget* target);
};

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The framework object of a window, or null.
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    // Takes over an existing window (a dialog's control): its messages reach WindowProc first and its own
    // procedure becomes the default handling.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Creates a window of a registered class and attaches it; its messages reach WindowProc.
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id);
    virtual BOOL DestroyWindow();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy() {}

    CWnd* GetParent() const;
    HWND GetDlgItemHandle(int id) const { return ::GetDlgItem(m_hWnd, id); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
    CString GetWindowText() const;
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
    }
    // Sends WM_IDLEUPDATECMDUI through the window's dialog items: each command id asks its target for its state.
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    DECLARE_MESSAGE_MAP()

protected:
    WNDPROC superProc_ = nullptr;
    static LRESULT FrameworkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr) : m_nIDHelp(templateId), parent_(parent) {}
    ~CDialog() override;

    virtual intptr_t DoModal();
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    void EndDialog(int result);
    // The resource module of the templates (the program's own by default).
    static void SetTemplateModule(HINSTANCE module);
    static HINSTANCE TemplateModule();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT, WPARAM, LPARAM) override { return 0; }

    UINT m_nIDHelp;

    DECLARE_MESSAGE_MAP()

protected:
    CWnd* parent_;
    bool modal_ = false;
    static intptr_t DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0) : CDialog(templateId), captionId_(captionId) {}
    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return TRUE; }
    virtual BOOL OnApply() { return TRUE; }
    CPropertySheet* GetSheet() const { return sheet_; }
    UINT CaptionId() const { return captionId_; }
    // Whether the page holds changes that no OK or Apply has written yet.
    void SetModified(BOOL modified = TRUE) { modified_ = modified != FALSE; }
    bool IsPageModified() const { return modified_; }

private:
    friend class CPropertySheet;
    CPropertySheet* sheet_ = nullptr;
    UINT captionId_;
    bool modified_ = false;
};

// A sheet of pages: a dialog window that shows one page at a time above its OK and Cancel buttons. Pages are
// made from their templates when first shown.
class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(UINT captionId = 0, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return active_; }
    CPropertyPage* GetActivePage() const { return GetPage(active_); }
    // Makes a page current: the old page may refuse to leave (OnKillActive) and the new one to come.
    BOOL SetActivePage(int index);
    virtual intptr_t DoModal();
    // A modeless sheet without OK and Cancel, hidden unless the style has WS_VISIBLE; its owner destroys it.
    BOOL Create(CWnd* parent, DWORD style);
    virtual BOOL OnInitDialog();
    void EndDialog(int result);
    // The robot of the sheet's modal loop: the template id it is told is this one.
    static constexpr int kSheetTemplateId = 0x7FFF;
    // The tab strip's id, as the framework gives it; the page choosers in it take the ids that follow.
    static constexpr int kTabControlId = 0x3020;
    static constexpr int kFirstPageChooserId = kTabControlId + 1;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

protected:
    // Makes the page's window from its template, inside the tab strip; false when the template fails.
    bool CreatePageWindow(CPropertyPage* page);
    // The sheet's window with its tab strip and pages (and OK and Cancel when asked), over its parent.
    bool BuildSheet(HWND parent, DWORD style, bool withButtons);

    std::vector<CPropertyPage*> pages_;
    int active_ = -1;
    UINT captionId_;
    CWnd* parent_;
    bool ended_ = false;
    intptr_t result_ = 0;
};

class CDocTemplate;
class CDocument;

// The menu item that the recent files replace, and the commands of the files listed (the first file's is the item's).
constexpr UINT kRecentFileCommand = 0xFE00;
constexpr UINT kListedRecentFiles = 16;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    // The application's name: the profile's key below the registry key, and the caption of its messages.
    CString m_strAppName;

    // Document templates, owned from here on; documents open through the first.
    void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<CDocTemplate*>& DocTemplates() const { return templates_; }
    virtual CDocument* OpenDocumentFile(LPCWSTR path);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    void OnFileNew();
    // The recent-file list: newest first, at most the count given when the profile settings were loaded.
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    virtual void AddToRecentFileList(LPCWSTR path);
    const std::vector<CString>& RecentFiles() const { return recentFiles_; }
    // The recent files listed in a menu in place of its recent-file item (kRecentFileCommand), each opened by its
    // command; with no recent file the item stays, greyed.
    void ListRecentFiles(HMENU menu);
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;

    // The profile: values under HKEY_CURRENT_USER "Software\KEY\APPNAME\SECTION" of the registry.
    void SetRegistryKey(LPCWSTR key) { registryKey_ = key; }
    UINT GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) const;
    CString GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr) const;
    BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) const;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return exitCode_; }
    // The message loop: idle work while the queue is empty, then one message at a time through PreTranslateMessage.
    virtual int Run();
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(long count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL IsIdleMessage(const MSG* msg);

protected:
    int exitCode_ = 0;
    MSG current_{};

private:
    std::u16string ProfileKey(LPCWSTR section) const;
    void StoreRecentFiles() const;
    std::vector<CDocTemplate*> templates_;
    std::vector<CString> recentFiles_;
    CString recentItemText_;
    UINT maxRecentFiles_ = 4;
    CString registryKey_;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The module whose strings come first (the resource library once it is loaded); the program's own module answers
// the ids it lacks.
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetResourceHandle();
