#pragma once
// Control bars of the framework's frames: the toolbar (buttons that stand for commands), the status bar (the
// message pane, indicator panes, and a progress control placed in a pane), the dialog bar (a dialog template
// as a bar whose controls send their commands to the frame) and the progress control. Each bar takes its
// enabled and checked states from the frame's command route at idle time.

#include "Platform/Mfc/AfxFrame.h"

#include <vector>

// Bar styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;

// Toolbar button styles.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_DISABLED = 0x0400;
// A button with a drop-down: pressing it (or its arrow part, when the bar draws arrows) asks the frame for its menu.
constexpr UINT TBSTYLE_DROPDOWN = 0x0008;

// The notification a drop-down button sends its frame (WM_NOTIFY from the bar's id), and what the frame answers.
constexpr UINT TBN_FIRST = static_cast<UINT>(-700);
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;
constexpr LRESULT TBDDRET_DEFAULT = 0;
struct NMTOOLBAR {
    NMHDR hdr;
    // The button's command id.
    int iItem;
    // The button in the bar's client coordinates.
    RECT rcButton;
};

class CControlBar : public CWnd {
public:
    CControlBar() = default;
    // The side the bar sits on (one of the CBRS_ALIGN_ bits) and its border bits.
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD style) { m_dwDockStyle = style; }
    BOOL IsVisible() const;
    // The size the bar wants along its side: a top or bottom bar its height, a left or right one its width.
    virtual SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // Asks the command route of the frame for the state of each of the bar's commands.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
    CFrameWnd* GetDockingFrame() const;

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;

protected:
    // Creates the bar's window (a self-drawn child of the frame) with its id.
    BOOL CreateBar(CWnd* parent, DWORD style, UINT id, int thickness);
    int thickness_ = 0;
};

class CToolBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  const RECT& borders = RECT{}, UINT id = AFX_IDW_TOOLBAR);
    // The buttons by command id (ID_SEPARATOR: a gap); each shows the text before "\n" of its string resource
    // unless SetButtonText gives one.
    BOOL SetButtons(const UINT* ids, int count);
    void SetButtonText(int index, LPCWSTR text);
    int GetCount() const { return static_cast<int>(buttons_.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    void GetItemRect(int index, RECT* rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    // Buttons of one size showing images of another instead of their texts; the bar as thick as its buttons.
    void SetSizes(SIZE button, SIZE image);
    SIZE GetButtonSize() const { return buttonSize_; }
    SIZE GetImageSize() const { return imageSize_; }
    // Whether drop-down buttons show a separate arrow part: the button's face then sends its command and only the
    // arrow drops the menu.
    void SetDropDownArrow(bool draw);

    // Docked at the left or the right the buttons stand in a column, elsewhere in a row; the bar is as thick as its
    // buttons across that line.
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // The face of a button of an image bar: by default nothing (the bar shows no image of its own).
    virtual void DrawButtonImage(HDC dc, int index, const RECT& imageRect, bool down, bool disabled);

private:
    struct Button {
        UINT id;
        UINT style;
        CString text;
        RECT rect;
    };
    void Arrange();
    void Paint();
    // Whether a client point drops the menu of a drop-down button rather than pressing it.
    bool OnDropDownPart(const Button& b, POINT p) const;
    std::vector<Button> buttons_;
    int pressed_ = -1;
    bool dropDownArrows_ = false;
    bool vertical_ = false;
    int columnWidth_ = 0;
    SIZE buttonSize_{0, 0};
    SIZE imageSize_{0, 0};
};

class CStatusBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // Pane 0 is the message pane (ID_SEPARATOR); the others show their string resource while enabled.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return static_cast<int>(panes_.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    void GetItemRect(int index, RECT* rect) const;
    BOOL SetPaneText(int index, LPCWSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    // Whether an indicator pane shows its text (its command is enabled).
    BOOL IsPaneEnabled(int index) const;

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    friend class CStatusCmdUI;
    struct Pane {
        UINT id;
        CString text;
        bool enabled;
        int width;
        RECT rect;
    };
    void Arrange();
    void Paint();
    std::vector<Pane> panes_;
};

class CDialogBar : public CControlBar {
public:
    ~CDialogBar() override;
    // The dialog of the template as a bar of the frame; its controls' commands go to the frame.
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    SIZE m_sizeDefault{};

    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static intptr_t BarDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper);
    int SetPos(int position);
    int GetPos() const;
};
