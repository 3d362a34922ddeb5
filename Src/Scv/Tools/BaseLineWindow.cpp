// The baseline window: its records through the baseline accessors, its place from the staff-measure report it
// serves (at that report's own vertical scale), its handles painted into its client area, and a drag that writes
// the dragged level at every move inside one edit step.

#include "Scv/Tools/BaseLineWindow.h"

#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxFrame.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

// Each of these objects holds at most one window at a time, because Open closes whatever the
// object had before. Their type, verse number, offsets and drag state are separate, so one kind of
// baseline can be shown without disturbing another.
BaseLineWindow ExprAboveBaseLineWindow;
BaseLineWindow ExprBelowBaseLineWindow;
BaseLineWindow ChordBaseLineWindow;
BaseLineWindow LyricBaseLineWindow;

namespace {

constexpr int kBaselineWindowChildId = 200;
// Handles are a sixth of an inch high on a screen of this many dots per inch.
constexpr int32_t kBaselineScreenDpi = 96;
// A handle's index doubles as the level it edits: handle 0 is the score-wide offset and handle 1
// the offset of this staff in this system. BeginDrag, Drag and StatusText rely on that match, so
// adding a handle means adding a level with the same number.
constexpr int kBaselineHandleCount = 2;
// Sub-menu 78 of the context-menu resource and its two commands.
constexpr int kBaselineContextMenu = 78;
// The link states of the level-0 record (GetBaselineLinkState).
constexpr int kBaselinePartsOwn = 0, kBaselineMixed = 1, kBaselineLinked = 2;
constexpr int16_t kFirstLyricNumber = 1;

const GlobalReset baselineWindowsReset([] {
    // The windows are gone with the window system's reset: forget them.
    for (BaseLineWindow* w :
         {&ExprAboveBaseLineWindow, &ExprBelowBaseLineWindow, &ChordBaseLineWindow, &LyricBaseLineWindow})
        w->Forget();
});

BaseLineWindow* BaselineWindowObject(HWND window) {
    return reinterpret_cast<BaseLineWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The object pointer is stored after CreateWindowExW has returned and is zeroed before Close
// destroys the window. Messages sent during creation or by that destruction therefore find no
// owner and take the default handling, never reaching a half-set object.
LRESULT BaselineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (BaseLineWindow* owner = BaselineWindowObject(window))
        return owner->OnMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

int32_t BaselineDragCaption(int16_t type) {
    switch (type) {
    case BaselineType::Chord:
        return LibraryString::DragChordBaselineCaption;
    case BaselineType::ExpressionAbove:
        return LibraryString::DragExpressionAboveBaselineCaption;
    case BaselineType::ExpressionBelow:
        return LibraryString::DragExpressionBelowBaselineCaption;
    case BaselineType::Fretboard:
        return LibraryString::DragFretboardBaselineCaption;
    default:
        return LibraryString::DragLyricBaselineCaption;
    }
}

// A distance in the current unit, without the unit's name.
std::string BaselineUnitText(int32_t mvpu) {
    ScvString value;
    MvpuDoubleToUserUnitString(CurrentMeasurementUnit, value, mvpu, 5, false);
    return value.GetText() ? value.GetText() : "";
}

std::string BaselineStringText(UINT id) {
    char text[kStringResourceBufferLength] = {};
    LoadStringResourceA(id, text, sizeof text);
    return text;
}

} // namespace

BaseLineWindow::~BaseLineWindow() {
    // At exit the score view has taken its children with it; a window still known is closed.
    if (hwnd)
        Close();
}

// Open calls this each time, so an already registered class counts as success. Registering the
// same name twice would fail.
bool RegisterBaseLineWindowClass() {
    static std::u16string name;
    name = LoadWideString(ProgramString::BaselineWindowClass);
    WNDCLASSW existing{};
    if (GetClassInfoW(nullptr, name.c_str(), &existing))
        return true;
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BaselineWindowProc;
    wc.cbWndExtra = sizeof(BaseLineWindow*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = name.c_str();
    return RegisterClassW(&wc) != 0;
}

// A report with specialStaff set does not stand for a single staff, so a neighbour in the same
// system and measure is looked up instead. A report on slot 3 leads to slot 4, while one whose
// staff is 0x7FFF leads to slot 2 whatever its own slot is.
int32_t ResolveStaffReport(int32_t reportIndex) {
    IMTRACKER report;
    if (reportIndex < 0 || !GetIMTReport(reportIndex, &report))
        return -1;
    if (report.specialStaff == 0)
        return reportIndex;
    constexpr uint16_t kAnyStaff = 0x7FFF;
    const auto slot = static_cast<int16_t>(report.staff == kAnyStaff ? 2 : report.slot + 1);
    return FindIMTReportExact(report.system, slot, report.measure, nullptr);
}

// Copies the keys and staff lines out of the report, because a later redraw may give the same
// staff-measure another index. On failure no member has been touched, so the window keeps its
// former place. A scale that is zero or negative becomes 100 percent, which keeps PixelsToMvpu
// from dividing by it.
bool BaseLineWindow::LoadReport(int32_t index) {
    IMTRACKER report;
    if (index < 0 || !GetIMTReport(index, &report))
        return false;
    reportIndex = index;
    system = report.system;
    staff = static_cast<int16_t>(report.staff);
    measure = report.measure;
    page = report.page;
    staffTopLine = report.topLine;
    staffBottomLine = report.bottomLine;
    scale = report.vScale > 0 ? report.vScale : 100.0f;
    return true;
}

bool BaseLineWindow::Open(HWND parentWindow, int32_t index, int16_t kind, int16_t number, int32_t defaultValue,
                          int32_t extraValue) {
    Close();
    if (index < 0 || !parentWindow || !LoadReport(index))
        return false;
    // These members have to be set before ComputeWindowRect runs: it reads the stored offsets by
    // type and verse number, falls back on defaultOffset, and sizes the window from the handles.
    type = kind;
    isLyric = IsLyricBaselineType(kind);
    lyricNumber = number;
    defaultOffset = defaultValue;
    extraOffset = extraValue;
    // Setting the lowest bit makes the height odd, so that a handle has a middle row for the
    // baseline: 96 / 6 = 16 becomes 17, with 8 pixels on either side. The width is then 17 / 2 =
    // 8.
    handleHeight = (kBaselineScreenDpi / 6) | 1;
    handleWidth = handleHeight / 2;
    activeHandle = hoverHandle = -1;
    parent = parentWindow;
    windowRect = ComputeWindowRect();
    RegisterBaseLineWindowClass();
    const std::u16string name = LoadWideString(ProgramString::BaselineWindowClass);
    hwnd = CreateWindowExW(0, name.c_str(), u"", WS_CHILD | WS_BORDER, windowRect.left, windowRect.top,
                           windowRect.right - windowRect.left, windowRect.bottom - windowRect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kBaselineWindowChildId)), nullptr, this);
    if (!hwnd) {
        windowRect = RECT{};
        return false;
    }
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(hwnd, SW_SHOW);
    Repaint();
    return true;
}

void BaseLineWindow::Forget() {
    hwnd = parent = previousCapture = nullptr;
    captured = false;
    activeHandle = hoverHandle = reportIndex = -1;
    windowRect = RECT{};
}

// A running drag is ended while hwnd is still valid, since EndDrag must erase the line, close the
// edit step and give back the mouse capture. Then hwnd and the window's object pointer are cleared
// before DestroyWindow, so that WM_DESTROY does not come back into this object.
bool BaseLineWindow::Close() {
    if (!hwnd)
        return false;
    HWND window = hwnd;
    if (activeHandle >= 0)
        EndDrag();
    hwnd = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    windowRect = RECT{};
    return true;
}

// Callers force the move when the index is unchanged but the offsets or the layout are not, as
// after a drag step or a redraw. If the index has no report, the window stays where it is. For a
// closed window the members are still updated, without anything being shown.
void BaseLineWindow::MoveToReport(int32_t index, bool force) {
    if (!force && index == reportIndex)
        return;
    if (!LoadReport(index))
        return;
    windowRect = ComputeWindowRect();
    if (!hwnd)
        return;
    MoveWindow(hwnd, windowRect.left, windowRect.top, windowRect.right - windowRect.left,
               windowRect.bottom - windowRect.top, TRUE);
    Repaint();
}

bool BaseLineWindow::FollowRedraw() {
    if (!hwnd)
        return false;
    // The search goes by the remembered keys, as the old index may now belong to another
    // staff-measure. The move is forced because even an equal index can have new staff lines or a
    // new scale.
    const int32_t index = FindIMTReportByKeys(system, staff, measure, nullptr);
    if (index < 0) {
        Close();
        return false;
    }
    MoveToReport(index, true);
    return true;
}

// The two comparison keys select the record: (0, 0) for the score, (system, staff) for one staff
// in one system, and (0, staff) for the staff throughout. Lyric kinds are also told apart by verse
// number. Offsets are read from the records at each call, so a change made elsewhere shows at the
// next use; the extra offset lives in this object alone.
int32_t BaseLineWindow::GetLevelOffset(int level) const {
    BaselineRecord record;
    const int16_t kind = type;
    auto read = [&](int16_t cmp1, int16_t cmp2, int32_t missing) {
        const bool found = isLyric ? FindLyricBaseline(record, kind, cmp1, cmp2, lyricNumber) >= 0
                                   : LoadBaseline(record, kind, cmp1, cmp2);
        return found ? record.offset : missing;
    };
    switch (level) {
    case BaselineLevel::Score:
        return read(0, 0, defaultOffset);
    case BaselineLevel::System:
        return system > 0 ? read(system, staff, 0) : 0;
    case BaselineLevel::Staff:
        return read(0, staff, 0);
    case BaselineLevel::Extra:
        return extraOffset;
    default:
        return 0;
    }
}

// The keys match those in GetLevelOffset, so a value written here is read back there. A missing
// score record starts from defaultOffset: with a default of -50 and a delta of 10, a new record of
// -40 is saved. With typeOverride another kind's record is changed, but the default and verse
// number are still this window's own. The extra level ignores the override and saves no record.
void BaseLineWindow::AddToLevelOffset(int level, int32_t delta, int16_t typeOverride) {
    const int16_t kind = typeOverride != 0 ? typeOverride : type;
    const bool lyric = IsLyricBaselineType(kind);
    int16_t cmp1 = 0, cmp2 = 0;
    int32_t missing = 0;
    switch (level) {
    case BaselineLevel::Score:
        missing = defaultOffset;
        break;
    case BaselineLevel::System:
        if (system <= 0)
            return;
        cmp1 = system, cmp2 = staff;
        break;
    case BaselineLevel::Staff:
        cmp2 = staff;
        break;
    case BaselineLevel::Extra:
        extraOffset += delta;
        return;
    default:
        return;
    }
    BaselineRecord record;
    const bool found =
        lyric ? FindLyricBaseline(record, kind, cmp1, cmp2, lyricNumber) >= 0 : LoadBaseline(record, kind, cmp1, cmp2);
    record.offset = (found ? record.offset : missing) + delta;
    if (lyric)
        SaveLyricBaseline(record, kind, cmp1, cmp2, lyricNumber, false);
    else
        SaveBaseline(record, kind, cmp1, cmp2, false);
}

// The levels add up, so what counts is the height of each handle, not each level's own value. With
// offsets 24 and -60 the handles stand at 24 and -36, giving a highest of 24 and a lowest of -36.
// Including 0 keeps the reference line itself within the range.
int32_t BaseLineWindow::GetHighestOffset() const {
    const int32_t level0 = GetLevelOffset(0);
    return std::max({0, level0, level0 + GetLevelOffset(1)});
}

int32_t BaseLineWindow::GetLowestOffset() const {
    const int32_t level0 = GetLevelOffset(0);
    return std::min({0, level0, level0 + GetLevelOffset(1)});
}

// Page y grows upwards and view y downwards, hence the subtraction from the bottom of the drawn
// page. With an origin of 0, a page height of 1000, 4 units per pixel and a scale of 50, page y
// 800 lies 800 * 0.5 / 4 = 100 pixels up, at view y 900.
int32_t BaseLineWindow::ViewYOfPageY(int32_t pageY) const {
    const IMTReportTable& t = GetCurrentReportTable();
    if (t.unitsPerDeviceY == 0)
        return 0;
    return t.drawOriginY + t.drawPageHeight -
           static_cast<int32_t>(std::lround(pageY * static_cast<double>(scale) / 100.0 / t.unitsPerDeviceY));
}

// The inverse of MvpuToPixels, for distances and not positions: at 4 units per pixel and a scale
// of 50, 10 pixels are 10 * 4 * 100 / 50 = 80 MVPU. The sign is kept, so the caller decides which
// direction is up.
int32_t BaseLineWindow::PixelsToMvpu(int32_t pixels) const {
    const IMTReportTable& t = GetCurrentReportTable();
    return scale > 0
               ? static_cast<int32_t>(std::lround(pixels * static_cast<double>(t.unitsPerDeviceY) * 100.0 / scale))
               : 0;
}

int32_t BaseLineWindow::MvpuToPixels(int32_t mvpu) const {
    const IMTReportTable& t = GetCurrentReportTable();
    return t.unitsPerDeviceY != 0
               ? static_cast<int32_t>(std::lround(mvpu * static_cast<double>(scale) / 100.0 / t.unitsPerDeviceY))
               : 0;
}

int32_t BaseLineWindow::GetTotalBaselinePageY() const {
    // The lyric lines stand on their records from the staff's top line, moved by the staff-wide record too.
    return ReferencePageY() + (isLyric ? GetLevelOffset(BaselineLevel::Staff) : 0) + GetTotalOffset();
}

int32_t BaseLineWindow::GetTotalBaselineY() const {
    return ViewYOfPageY(GetTotalBaselinePageY());
}

// Leaves room for two staff heights on each side of the reference line, or more when a handle lies
// further out, plus half a handle so that the outermost one is not cut off. With a centre of 300,
// a staff 20 pixels high, small offsets and a handle height of 17, the top is 300 - 40 - 8 - 1 =
// 251 and the bottom 300 + 40 + 8 + 2 = 350.
RECT BaseLineWindow::ComputeWindowRect() {
    const int32_t width = 2 * handleWidth + 8;
    const int32_t staffHeight = std::abs(ViewYOfPageY(staffBottomLine) - ViewYOfPageY(staffTopLine));
    const int32_t above = std::max(2 * staffHeight, MvpuToPixels(GetHighestOffset()));
    const int32_t below = std::max(2 * staffHeight, MvpuToPixels(-GetLowestOffset()));
    const int32_t centre = ViewYOfPageY(ReferencePageY() + (isLyric ? GetLevelOffset(BaselineLevel::Staff) : 0));
    int32_t left = 0;
    ToolHost* host = GetToolHost();
    const IMTReportTable& t = GetCurrentReportTable();
    // In page view the window stands just left of the page, but not past the view's edge: with a
    // width of 24, a page starting at 100 puts it at 76 and a page starting at 10 puts it at 0.
    if (host && host->CurrentViewMode() == ViewMode::Page && t.pageDeviceRect.right > t.pageDeviceRect.left)
        left = std::max<int32_t>(0, t.pageDeviceRect.left - width);
    return RECT{left, centre - above - handleHeight / 2 - 1, left + width, centre + below + handleHeight / 2 + 2};
}

// A handle stands at the sum of its own level and those before it, so handle 1 marks the total
// baseline and moves along when handle 0 is dragged. Subtracting windowRect.top turns the view
// coordinate into a client one, so windowRect has to be up to date before handles are painted or
// hit.
POINT BaseLineWindow::HandleCentre(int index) const {
    int32_t sum = 0;
    for (int level = 0; level <= index && level < kBaselineHandleCount; ++level)
        sum += GetLevelOffset(level);
    const int32_t base = ReferencePageY() + (isLyric ? GetLevelOffset(BaselineLevel::Staff) : 0);
    return POINT{index * (handleWidth + 1) + 1 + handleWidth / 2, ViewYOfPageY(base + sum) - windowRect.top};
}

// Each handle owns a column one pixel wider than itself: at width 8, x from 0 to 8 is handle 0, 9
// to 17 is handle 1, and beyond that there is none. Negative x is turned away first because
// integer division would round -3 / 9 to 0 and hit handle 0.
int BaseLineWindow::HandleAt(POINT client) const {
    if (client.x < 0 || handleWidth <= 0)
        return -1;
    const int index = client.x / (handleWidth + 1);
    if (index >= kBaselineHandleCount)
        return -1;
    return std::abs(client.y - HandleCentre(index).y) <= handleHeight / 2 ? index : -1;
}

void BaseLineWindow::SetHoverHandle(int32_t index) {
    // Mouse moves arrive far more often than the handle under the mouse changes; without this test
    // each of them would repaint the window.
    if (index == hoverHandle)
        return;
    hoverHandle = index;
    if (hwnd)
        Repaint();
}

void BaseLineWindow::Repaint() {
    if (!hwnd)
        return;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

void BaseLineWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    WindowCore::FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    for (int i = 0; i < kBaselineHandleCount; ++i) {
        const POINT c = HandleCentre(i);
        const int32_t left = i * (handleWidth + 1) + 1;
        // The bottom and right edges are exclusive, so the extra 1 gives the full odd height: a
        // centre at 50 and a height of 17 cover rows 42 to 58.
        const RECT r{left, c.y - handleHeight / 2, left + handleWidth, c.y + handleHeight / 2 + 1};
        // The handle under the mouse is highlighted; the dragged one and those right of it (which move with it)
        // are filled; the others are outlined.
        const bool hovered = i == hoverHandle;
        const bool moving = activeHandle >= 0 && i >= activeHandle;
        if (hovered)
            WindowCore::FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        else if (moving)
            WindowCore::FillSolid(dc, r, text);
        WindowCore::SolidLine(dc, POINT{r.left, r.top}, POINT{r.right - 1, r.top}, 1, text);
        WindowCore::SolidLine(dc, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1}, 1, text);
        WindowCore::SolidLine(dc, POINT{r.right - 1, r.bottom - 1}, POINT{r.left, r.bottom - 1}, 1, text);
        WindowCore::SolidLine(dc, POINT{r.left, r.bottom - 1}, POINT{r.left, r.top}, 1, text);
        // The baseline's own height across the handle.
        WindowCore::SolidLine(dc, POINT{r.left, c.y}, POINT{r.right - 1, c.y}, 1,
                              moving && !hovered ? GetSysColor(COLOR_WINDOW) : text);
    }
    EndPaint(hwnd, &paint);
}

// Calls must come in pairs with the same total and an unchanged layout, one to show the line and
// one to remove it. A change of offset in between would leave the old line on the screen, which is
// why the callers erase before they write the record.
void BaseLineWindow::DrawDragLine(int32_t total) {
    if (!parent)
        return;
    const int32_t base = ReferencePageY() + (isLyric ? GetLevelOffset(BaselineLevel::Staff) : 0);
    const int32_t y = ViewYOfPageY(base + total);
    RECT client{};
    GetClientRect(parent, &client);
    int32_t right = client.right;
    ToolHost* host = GetToolHost();
    const IMTReportTable& t = GetCurrentReportTable();
    if (host && host->CurrentViewMode() == ViewMode::Page && t.pageDeviceRect.right > t.pageDeviceRect.left)
        right = t.pageDeviceRect.right;
    HDC dc = GetXorDC(parent);
    if (!dc)
        return;
    // Every other pixel inverted: drawn again at the same height, the line is gone.
    for (int32_t x = 0; x < right; x += 2)
        WindowCore::InvertArea(dc, RECT{x, y, x + 1, y + 1});
    ReleaseXorDC(dc, parent);
}

std::string BaseLineWindow::StatusText() const {
    std::string text;
    for (int level : {BaselineLevel::Score, BaselineLevel::System}) {
        const bool active = level == activeHandle;
        text += active ? "(" : "";
        text += BaselineStringText(static_cast<UINT>(BaselineLevelCaption(level))) + ": " +
                BaselineUnitText(GetLevelOffset(level));
        text += active ? "), " : ", ";
    }
    return text + BaselineStringText(LibraryString::BaselineTotalCaption) + BaselineUnitText(GetTotalOffset());
}

void BaseLineWindow::ShowBaselineStatus() {
    ToolHost* host = GetToolHost();
    HWND frame = host ? host->MainWindow() : nullptr;
    if (!frame)
        return;
    const std::u16string wide = Utf8ToUtf16(StatusText());
    // With a zero wParam the frame takes the text from lParam. SendMessageW returns after the
    // message has been handled, so the local string lives long enough.
    SendMessageW(frame, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Sets up what Drag and EndDrag depend on: the first line on the screen for them to erase, the
// mouse capture, and the open edit step that EndDrag closes. The hover mark is dropped because
// Paint prefers the highlight to the fill that shows a moving handle.
void BaseLineWindow::BeginDrag(int handle, POINT client) {
    activeHandle = handle;
    lastX = client.x;
    lastY = client.y + windowRect.top; // in the view: the window moves while the baseline does
    previousCapture = SetCapture(hwnd);
    captured = true;
    DrawDragLine(GetTotalOffset());
    hoverHandle = -1;
    Repaint();
    ShowBaselineStatus();
    StartEditTransaction(BaselineDragCaption(type));
    dragChanged = false;
    SendToCurrentTool(&ScorvoTool::OnBaselineDragStart);
}

void BaseLineWindow::Drag(POINT client) {
    const int32_t viewY = client.y + windowRect.top;
    // Moving up makes y smaller, so the old position minus the new one gives a positive offset:
    // from 200 to 195 is 5 pixels up. When the distance converts to 0, lastY is left alone and
    // short moves add up until they count.
    const int32_t delta = PixelsToMvpu(lastY - viewY);
    if (delta == 0)
        return;
    const int32_t before = GetTotalOffset();
    DrawDragLine(before);
    AddToLevelOffset(activeHandle, delta);
    dragChanged = true;
    const RECT now = ComputeWindowRect();
    // The window grows or shrinks once an offset passes the two staff heights it reserves. The
    // index is the same, so the move has to be forced, and the handles are then placed against the
    // new top edge.
    if (now.top != windowRect.top || now.bottom != windowRect.bottom || now.left != windowRect.left)
        MoveToReport(reportIndex, true);
    DrawDragLine(GetTotalOffset());
    Repaint();
    lastX = client.x;
    lastY = viewY;
    ShowBaselineStatus();
}

// Undoes BeginDrag step by step, starting with the line, which must be erased while the total is
// still the one it was drawn with. The edit step is closed even when nothing moved, with
// dragChanged telling whether a record was written. The score views are updated last, after the
// step is closed and the capture given back.
void BaseLineWindow::EndDrag() {
    DrawDragLine(GetTotalOffset());
    activeHandle = -1;
    hoverHandle = -1;
    EndEditTransaction(dragChanged, true);
    if (ToolHost* host = GetToolHost())
        if (HWND frame = host->MainWindow())
            SendMessageW(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    if (captured) {
        captured = false;
        // The capture may have passed to another window during the drag, so it is released only if
        // this window still holds it.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (previousCapture)
            SetCapture(previousCapture);
        previousCapture = nullptr;
    }
    SendToCurrentTool(&ScorvoTool::OnBaselineDragEnd);
    if (hwnd)
        Repaint();
    if (dragChanged)
        UpdateScoreViews(ViewUpdateHint::Full);
}

// The menu belongs to the score-wide record, so a click elsewhere than on handle 0 does nothing.
// For lyrics the record has to be found first; when there is none, incident is negative and both
// commands are greyed.
void BaseLineWindow::ContextMenu(POINT client) {
    if (client.x / (handleWidth + 1) != 0 || HandleAt(client) != 0)
        return;
    int16_t incident = 0;
    int state = kBaselineLinked;
    if (isLyric) {
        BaselineRecord record;
        incident = FindLyricBaseline(record, type, 0, 0, lyricNumber);
        if (incident >= 0)
            state = GetBaselineLinkState(type, 0, 0, incident);
    } else {
        state = GetBaselineLinkState(type, 0, 0, 0);
    }
    // In a linked part a linked record may be unlinked, a part's own one linked again.
    const bool inPart = GetCurrentPartId() != 0 && incident >= 0;
    // A mixed state allows both directions, while a fully linked record can only be unlinked and a
    // part's own one only relinked. Outside a part neither is offered.
    const bool canUnlink = inPart && (state == kBaselineLinked || state == kBaselineMixed);
    const bool canRelink = inPart && (state == kBaselinePartsOwn || state == kBaselineMixed);
    const int32_t command = TrackContextSubmenu(hwnd, client, kBaselineContextMenu, kNoMenuCommand, [&](HMENU menu) {
        EnableMenuItem(menu, kCmdScopeThisOnly, MF_BYCOMMAND | (canUnlink ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(menu, kCmdScopeAll, MF_BYCOMMAND | (canRelink ? MF_ENABLED : MF_GRAYED));
    });
    // Leaving the menu without a choice ends here, before an edit step has been opened.
    if (command != kCmdScopeThisOnly && command != kCmdScopeAll)
        return;
    const bool relink = command == kCmdScopeAll;
    StartEditTransaction(relink ? LibraryString::RelinkBaselineCaption : LibraryString::UnlinkBaselineCaption);
    const bool changed = incident >= 0 && SetBaselineLinked(type, 0, incident, relink);
    EndEditTransaction(changed, true);
    // Linking can change which offset applies, so the window is placed again on its own report.
    MoveToReport(reportIndex, true);
    UpdateScoreViews(ViewUpdateHint::Full);
}

LRESULT BaseLineWindow::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The coordinates are read as signed values, because during a captured drag the mouse may be
    // above or left of the window. They have a meaning for the mouse messages alone.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    case WM_MOUSEMOVE:
        if (activeHandle >= 0)
            Drag(point);
        else
            SetHoverHandle(HandleAt(point));
        return 0;
    case WM_LBUTTONDOWN:
    // The window class asks for double clicks, so the second of two quick presses arrives as this
    // message. Handling it like a single press lets a drag begin there too.
    case WM_LBUTTONDBLCLK: {
        lastX = point.x;
        lastY = point.y + windowRect.top;
        const int handle = HandleAt(point);
        if (handle >= 0 && activeHandle < 0)
            BeginDrag(handle, point);
        return 0;
    }
    case WM_LBUTTONUP:
        if (activeHandle >= 0)
            EndDrag();
        return 0;
    case WM_RBUTTONUP:
        ContextMenu(point);
        return 0;
    // Comes here when the window is destroyed other than through Close, for example together with
    // its parent view. Clearing hwnd keeps later calls from using a dead handle.
    case WM_DESTROY:
        if (window == hwnd) {
            hwnd = nullptr;
            windowRect = RECT{};
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool ShowLyricBaselineWindow(int32_t reportIndex) {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    if (!view)
        return false;
    int32_t index = reportIndex;
    if (index < 0)
        index = GetCurrentIMTReport(nullptr);
    if (index < 0 && CountIMTReports() > 0)
        index = 0;
    index = ResolveStaffReport(index);
    if (index < 0)
        return false;
    // An open window is only moved, so it keeps the kind and verse it was opened with, and it is
    // left alone if it already shows this report.
    if (LyricBaseLineWindow.IsOpen()) {
        LyricBaseLineWindow.MoveToReport(index, false);
        return true;
    }
    // Without a record the handle stands where the first verse line is drawn.
    return LyricBaseLineWindow.Open(view, index, BaselineType::Verse, kFirstLyricNumber, kDefaultLyricBaseline, 0);
}

void HideLyricBaselineWindow() {
    LyricBaseLineWindow.Close();
}
