/*
 * Gives windows, dialogs and controls their shared vocabulary: message numbers, styles,
 * notification codes, the structs that messages point to, and helpers that pack two 16-bit halves
 * into one parameter and take them out again. Requests go down to a control as a message with
 * wParam and lParam; news comes back to its parent, either as a code in the high word of
 * WM_COMMAND's wParam or as a struct beginning with NMHDR behind WM_NOTIFY's lParam. Numbers from
 * WM_USER up to WM_APP belong to the window class that receives them, so the same value means
 * different things to different controls.
 */
#pragma once
// Window message numbers and the messages and notifications of the common controls, as the system's code
// sends and handles them.

#include "Platform/Win32/WinTypes.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
// A button went down in the window: the answer goes up its parents (MA_ACTIVATE from a top-level window).
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr LRESULT MA_ACTIVATE = 1;
// A hit-test code, as found in the low word of WM_SETCURSOR's lParam; it says that the mouse is
// over the client area.
constexpr WORD HTCLIENT = 1;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
// Lower bound for range tests on keyboard messages; it equals WM_KEYDOWN, so the two cannot both
// be case labels of one switch.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// The SYS forms replace the plain key messages while Alt is held, and for F10, so a handler of
// WM_KEYDOWN alone does not see those keys.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
// wParam holds the id in its low word and the notification code in its high word, which is why the
// BN_, EN_, CBN_ and LBN_ codes are WORDs; lParam is the control's handle, or 0 for a menu.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
// The low word of wParam is an SB_ code, the high word a position for the two thumb codes. That
// leaves 16 bits for the position; larger ranges need SBM_GETSCROLLINFO.
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// Lower bound for range tests on mouse messages, equal to WM_MOUSEMOVE.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// Goes to the window with the focus, and its lParam is in screen coordinates, unlike that of the
// other mouse messages here.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020A;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
// The framework's own messages.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_KICKIDLE = 0x036A;
// TB_ENABLEBUTTON, PBM_SETRANGE, TBM_GETRANGEMIN and DM_SETDEFID are all WM_USER + 1: such a
// message makes sense only when sent to a window of the right class.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// One notch of the wheel. Finer wheels report less at a time, so a handler should add the amounts
// up instead of dividing each one.
constexpr int WHEEL_DELTA = 120;
// The cast to SHORT restores the sign: a high word of 0xFF88 is one notch towards the user, -120,
// not 65416.
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM w) {
    return static_cast<SHORT>(HIWORD(w));
}
// Passing through int32_t makes bit 31 the sign, so two halves of 0xFFFF give an LPARAM of -1 on
// 64-bit builds too.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<int32_t>(MAKELONG(lo, hi)));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(MAKELONG(lo, hi));
}
// Coordinates can be negative, for instance on a monitor left of the primary one or while the
// mouse is captured. LOWORD alone would turn -10 into 65526.
constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l)));
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l)));
}

// Sizing edges (WM_SIZING).
constexpr WPARAM WMSZ_LEFT = 1;
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
// Corners are sums of their edges: top 3 plus left 1 is 4, bottom 6 plus right 2 is 8. The values
// are not bits, so compare them whole.
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// Buttons.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
// Returns the check state together with the BST_PUSHED and BST_FOCUS bits, so mask it with 3
// before comparing with BST_CHECKED.
constexpr UINT BM_GETSTATE = 0x00F2;
// Sets the pressed look, not the check mark; that is BM_SETCHECK.
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
// Being 0, it looks like a menu command in WM_COMMAND's high word; a nonzero lParam tells the
// button's click apart.
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD BN_SETFOCUS = 6;
constexpr WORD BN_KILLFOCUS = 7;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;
constexpr UINT BST_PUSHED = 4;
constexpr UINT BST_FOCUS = 8;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
// The AUTO kinds change their own check mark when clicked; the plain kinds leave that to the
// parent.
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
// An owner-drawn button: its parent draws it (WM_DRAWITEM, control type ODT_BUTTON).
constexpr UINT ODT_BUTTON = 4;
// The kinds above are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of BS_CHECKBOX
// (2). Test with (style & BS_TYPEMASK) == kind.
constexpr DWORD BS_TYPEMASK = 0xF;
// Without this style a button does not report BN_SETFOCUS and BN_KILLFOCUS.
constexpr DWORD BS_NOTIFY = 0x4000;

// Edits.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SCROLLCARET = 0x00B7;
// Start in wParam, end in lParam; 0 and -1 select the whole text.
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
// The editing commands of an edit control: the selection cut, copied, replaced by the clipboard's text, removed.
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
// Limits what the user can type or paste, not what WM_SETTEXT puts in.
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
// Sent before the changed text is drawn, whereas EN_CHANGE follows the drawing.
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
// Without it, Enter in a multiline edit of a dialog presses the default button instead of starting
// a new line.
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Statics.
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_GRAYFRAME = 0x08;
constexpr DWORD SS_WHITEFRAME = 0x09;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
// As with buttons, the kinds below the mask are whole numbers: SS_BLACKFRAME (7) contains the bits
// of SS_CENTER, SS_RIGHT and SS_BLACKRECT.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;

// Combo boxes.
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
// With CBS_SORT the new item may land anywhere, so use the returned index; CB_INSERTSTRING puts it
// where told, without sorting.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
// Takes no buffer size: ask CB_GETLBTEXTLEN first and allow one unit more for the terminator.
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
// Matches the beginning of an item, CB_FINDSTRINGEXACT the whole of it. The search starts after
// the index in wParam and wraps round, so -1 starts at the top.
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
// An index of -1 clears the selection. The parent gets no CBN_SELCHANGE for a change made this
// way.
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
// Also the answer of CB_GETCURSEL when no item is selected, so check it before using the result as
// an index.
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// Has the bits of both CBS_SIMPLE and CBS_DROPDOWN: mask the style with 3 and compare, as a
// single-bit test would mistake one kind for another.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;

// List boxes.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
// For lists with multiple selection; LB_SETCURSEL serves those with a single one.
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
// List box codes differ from the combo box ones: 4 is LBN_SETFOCUS here but CBN_KILLFOCUS there,
// so the sender's kind must be known.
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;
// Without it the list does not tell its parent about selection changes and double-clicks.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;

// Scroll bars and scroll codes.
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
// Sent when the thumb is let go, SB_THUMBTRACK while it is being dragged; SB_ENDSCROLL closes the
// action.
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_ENDSCROLL = 8;
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
constexpr DWORD SBS_LEFTALIGN = 0x2;
constexpr DWORD SBS_RIGHTALIGN = 0x4;
// The scroll bar control itself (the bar argument of SetScrollInfo).
constexpr int SB_CTL = 2;
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
// 0x17, the four bits that name fields. SIF_DISABLENOSCROLL stays out because it asks for
// behaviour: grey the bar out instead of removing it when there is nothing to scroll.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// A scroll bar's range with the size of the page it shows: the position goes from nMin to nMax - nPage + 1.
struct SCROLLINFO {
    // To be set to sizeof(SCROLLINFO) before the struct is passed.
    UINT cbSize;
    // Names the SIF_ fields that count; the others are neither applied nor filled in.
    UINT fMask;
    int nMin;
    int nMax;
    // With nMin 0, nMax 99 and a page of 10 the last position is 90, which shows 90 to 99. A page
    // of 0 lets the position reach nMax.
    UINT nPage;
    int nPos;
    int nTrackPos;
};

// Up-down controls.
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
// Takes the lower limit in wParam and the upper in lParam, each in full, whereas UDM_SETRANGE
// squeezes both into the 16-bit halves of lParam.
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
// Notification codes are negative numbers held in an unsigned field: -722 becomes 0xFFFFFD2E. The
// cast lets them be compared with NMHDR::code directly.
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
constexpr DWORD UDS_HORZ = 0x0040;
// Stands first in every notification struct here, so a WM_NOTIFY handler can read lParam as
// NMHDR*, look at code, and only then cast to the larger type.
struct NMHDR {
    HWND hwndFrom;
    uintptr_t idFrom;
    UINT code;
};
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    // The proposed step, not the new position; the parent may alter it, or answer nonzero to
    // refuse the change.
    int iDelta;
};

// Toolbars: a row of buttons (each an image of the toolbar's image list and a command id) and separators; a click
// on an enabled button sends WM_COMMAND with its id to the parent. With TBSTYLE_TOOLTIPS the parent is asked for a
// button's tip (TTN_GETDISPINFOA, idFrom the command id) when the mouse comes onto it.
constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
// Turns a command id into a position. TB_ENABLEBUTTON wants the id, TB_GETBUTTON the position, so
// mixing them up reaches the wrong button.
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
// Tells the toolbar sizeof(TBBUTTON); to be sent before buttons are added.
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
constexpr UINT TB_ADDBUTTONSW = WM_USER + 68;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
struct TBBUTTON {
    int iBitmap; // a separator's width
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    // Fills the two bytes before it up to eight, so that dwData starts at offset 16, aligned for a
    // 64-bit value.
    BYTE bReserved[6];
    uintptr_t dwData;
    intptr_t iString;
};
constexpr UINT TTN_GETDISPINFOA = static_cast<UINT>(-520);
// The answer keeps its text for the tool.
constexpr UINT TTF_DI_SETITEM = 0x8000;
// Counts the terminator, so a text copied into szText may have 79 characters.
constexpr int kToolTipRequestChars = 80;
struct NMTTDISPINFOA {
    NMHDR hdr;
    // Either points to a text that must outlive the handler, or the text is copied into szText.
    // The A form of the notification is why both are char.
    char* lpszText;
    char szText[kToolTipRequestChars];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};

// Tab controls: a row of tabs, one of them current; a click on another tells the parent before (TCN_SELCHANGING,
// refused when it answers TRUE) and after the change (TCN_SELCHANGE). TCM_SETCURSEL tells no one.
constexpr UINT TCM_GETITEMCOUNT = 0x1304;
constexpr UINT TCM_DELETEALLITEMS = 0x1309;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;
constexpr UINT TCM_INSERTITEMW = 0x133E;
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
constexpr UINT TCIF_TEXT = 0x0001;
struct TCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

// Tooltips: a tool is a window (TTF_IDISHWND) that shows its text while the mouse rests on it.
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_GETTEXTW = WM_USER + 56;
// uId then holds the tool's window handle instead of a number, and rect is not used.
constexpr UINT TTF_IDISHWND = 0x0001;
// The tooltip watches the tool's mouse messages itself, so the owner need not relay them.
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
struct TOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    uintptr_t uId;
    RECT rect;
    HINSTANCE hinst;
    LPWSTR lpszText;
    LPARAM lParam;
};

// List views (report mode). The list answers the header messages itself: LVM_GETHEADER gives its own handle.
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
// To walk the selected rows, start at -1 with LVNI_SELECTED and pass each result back in until the
// answer is -1.
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
// Changes just the bits set in LVITEMW::stateMask; a row index of -1 applies to all rows.
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
// The LVS_EX_ styles travel by this message and are not part of the window style. Their values
// overlap with the LVS_ ones: 0x0004 is LVS_SINGLESEL there and LVS_EX_CHECKBOXES here.
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_GETCOLUMNORDERARRAY = LVM_FIRST + 59;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
constexpr UINT LVM_SETCOLUMNW = LVM_FIRST + 96;
constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr UINT HDM_INSERTITEMW = HDM_FIRST + 10;
constexpr UINT HDM_GETITEMW = HDM_FIRST + 11;
constexpr UINT HDM_GETORDERARRAY = HDM_FIRST + 17;
// Header controls: a row of column titles, each as wide as its item says.
constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_STRING = 0x4000;
constexpr DWORD HDS_FULLDRAG = 0x0080;
constexpr DWORD HDS_NOSIZING = 0x0800;
struct HDITEMW {
    UINT mask;
    int cxy;
    LPWSTR pszText;
    void* hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
// A click and a double-click on a row of a list view.
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
// Comes for rows that lose a state as well as for those that gain one; compare uOldState and
// uNewState under LVIS_SELECTED to find real selection changes.
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_BEGINLABELEDITW = static_cast<UINT>(-175);
constexpr UINT LVN_ENDLABELEDITW = static_cast<UINT>(-176);
// A left button pressed on a row and moved with the button held.
constexpr UINT LVN_BEGINDRAG = static_cast<UINT>(-109);
// An owner-drawn report list: the parent draws each row (WM_DRAWITEM, control type ODT_LISTVIEW).
constexpr UINT LVM_GETITEMPOSITION = LVM_FIRST + 16;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT ODT_LISTVIEW = 102;
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
// Bits 12 to 15 hold an image number, not flags: read it as (state & LVIS_STATEIMAGEMASK) >> 12.
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
// The LVIR_ code goes into the RECT's left field before LVM_GETITEMRECT, which overwrites it with
// the answer.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_LABEL = 2;
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// The state image of a row's check mark: 1 unchecked, 2 checked.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) {
    // A checked row, image 2, becomes 0x2000. Numbers above 15 would spill beyond the mask.
    return index << 12;
}
struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    // Size of the pszText buffer when a text is read; it has no meaning when one is set.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
};
// The caller fills in pt; the control answers in the other fields, with iItem -1 when no row was
// hit.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};

// Tree views. An item handle names one item for the control's lifetime; the three special values place an item
// under the root, first or last.
struct TreeItemTag;
using HTREEITEM = TreeItemTag*;
// Values near the top of the address space that no real item has as its address. They are const
// rather than constexpr because a constant expression may not contain reinterpret_cast.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
// The row of the item whose handle the RECT holds on entry (wParam TRUE: its text only); FALSE when not shown.
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
// wParam is a TVGN_ relation and lParam the item to start from; a null result means that there is
// no such item.
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
// The relation decides the effect: TVGN_CARET moves the selection, TVGN_DROPHILITE just marks a
// drop target.
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
constexpr WPARAM TVSIL_NORMAL = 0;
constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
constexpr UINT TVM_INSERTITEMW = TV_FIRST + 50;
constexpr UINT TVM_GETITEMW = TV_FIRST + 62;
constexpr UINT TVM_SETITEMW = TV_FIRST + 63;
constexpr UINT TVN_SELCHANGEDW = static_cast<UINT>(-451);
// A key pressed in the tree, told before the tree moves its selection by it.
constexpr UINT TVN_KEYDOWN = static_cast<UINT>(-412);
// An item pressed and moved: a drag may begin (itemNew the item, ptDrag the press point).
constexpr UINT TVN_BEGINDRAGW = static_cast<UINT>(-456);
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
// Three bits in one (0x40, 0x04, 0x02), each for a part of the item, so test the hit flags with &
// and not with ==.
constexpr UINT TVHT_ONITEM = 0x0046;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;
struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    // Nonzero shows the expand button even before any child is inserted, which allows children to
    // be added on first opening.
    int cChildren;
    LPARAM lParam;
};
struct TVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMW item;
};
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
struct NMTVKEYDOWN {
    NMHDR hdr;
    // One of the VK_ codes.
    WORD wVKey;
    UINT flags;
};

// Progress bars.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETPOS = WM_USER + 8;

// Trackbars.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr DWORD TBS_VERT = 0x0002;

// Dialogs.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Stands in the high word of DM_GETDEFID's answer when the low word holds a default button's id;
// check it first, since a window that ignores the message answers 0.
constexpr WORD DC_HASDEFID = 0x534B;

// The window class names of the system controls.
inline constexpr WCHAR WC_BUTTON[] = u"Button";
inline constexpr WCHAR WC_EDIT[] = u"Edit";
inline constexpr WCHAR WC_STATIC[] = u"Static";
inline constexpr WCHAR WC_COMBOBOX[] = u"ComboBox";
inline constexpr WCHAR WC_LISTBOX[] = u"ListBox";
inline constexpr WCHAR WC_SCROLLBAR[] = u"ScrollBar";
inline constexpr WCHAR UPDOWN_CLASS[] = u"msctls_updown32";
inline constexpr WCHAR PROGRESS_CLASS[] = u"msctls_progress32";
inline constexpr WCHAR TRACKBAR_CLASS[] = u"msctls_trackbar32";
inline constexpr WCHAR WC_LISTVIEW[] = u"SysListView32";
inline constexpr WCHAR WC_TREEVIEW[] = u"SysTreeView32";
inline constexpr WCHAR WC_TABCONTROL[] = u"SysTabControl32";
inline constexpr WCHAR WC_HEADER[] = u"SysHeader32";
inline constexpr WCHAR TOOLBARCLASSNAME[] = u"ToolbarWindow32";
inline constexpr WCHAR TOOLTIPS_CLASS[] = u"tooltips_class32";
// The class name that Windows gives its own dialog boxes.
inline constexpr WCHAR WC_DIALOG[] = u"#32770";
