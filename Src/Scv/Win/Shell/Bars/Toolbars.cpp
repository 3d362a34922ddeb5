/*
 * Builds the tool palettes and the file toolbar from lists of command ids, draws their buttons
 * from bitmap strips and keeps the user's button arrangement in the registry. Create fills a bar
 * with its default buttons, loads the images and then applies the saved arrangement; WM_DESTROY
 * writes it back. A command's place in the bar's id list, not its place on the bar, picks its
 * image. Double clicks and context menus go to a registered ToolPaletteTools object, and the main
 * palette loads and saves three palette options that all code here shares.
 */
#include "Scv/Win/Shell/Bars/Toolbars.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Registry.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/InterfaceStyle.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>

namespace {

// The image cells: 20 pixels for the plain style's bitmap B, 26 for the image strips B - 3 to B - 1.
constexpr int kPlainCell = 20;
constexpr int kImageCell = 26;
constexpr int kLargeCell = 32;
constexpr SettingID kAutoClosePalettes =
    MakeSettingID(ProgramString::SectionPalettes, ProgramString::KeyAutoClosePalettes);
constexpr SettingID kAutoCloseSimple = MakeSettingID(ProgramString::SectionPalettes, ProgramString::KeyAutoCloseSimple);
constexpr SettingID kSimpleShowRests = MakeSettingID(ProgramString::SectionPalettes, ProgramString::KeySimpleShowRests);
constexpr char16_t kMissingText[] = u"(Error!)";
// A stored arrangement longer than this is no bar's.
constexpr size_t kLongestArrangement = 256;

// Not owned, and null until SetToolPaletteTools is called; the object must outlive its
// registration.
ToolPaletteTools* tools = nullptr;
// Shared by all bars. The main palette reads them from the settings when it is created and writes
// them when it is destroyed, so a change made after that is not stored by it.
bool autoClosePalettes = false, autoCloseSimple = false, simpleShowRests = false;
const GlobalReset toolbarsReset([] {
    tools = nullptr;
    autoClosePalettes = autoCloseSimple = simpleShowRests = false;
});

// Relies on the command ids from the eraser to the 128th rest being consecutive; the entry tool
// itself is tested apart from that range.
bool IsSimpleEntryTool(UINT id) {
    return id == kCmdSimpleEntryTool || (id >= kCmdSimpleEraserTool && id <= kCmdSimple128thRestTool);
}

// Both ends are included: 33120 to 33128 gives nine ids. A first id above the last gives none.
std::vector<UINT> Range(UINT first, UINT last) {
    std::vector<UINT> ids;
    for (UINT id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

} // namespace

ToolPaletteTools* SetToolPaletteTools(ToolPaletteTools* registered) {
    ToolPaletteTools* previous = tools;
    tools = registered;
    return previous;
}

bool GetAutoClosePalettes() {
    return autoClosePalettes;
}

bool GetAutoCloseSimple() {
    return autoCloseSimple;
}

bool GetSimpleShowRests() {
    return simpleShowRests;
}

void SetAutoClosePalettes(bool on) {
    autoClosePalettes = on;
}

void SetAutoCloseSimple(bool on) {
    autoCloseSimple = on;
}

void SetSimpleShowRests(bool on) {
    simpleShowRests = on;
}

// The string holds a long text, a line break and the tip; only the part after the first break is
// copied, or the whole when there is no break. size counts the closing zero: with size 3, "Open a
// file\nOpen" gives "Op". A missing string yields the error text and still returns true.
bool GetToolbarButtonText(UINT id, WCHAR* text, int size) {
    if (!text || size <= 0)
        return false;
    std::u16string full = LoadWideString(id);
    if (full.empty())
        full = kMissingText;
    const size_t newline = full.find(u'\n');
    const std::u16string tip = newline == std::u16string::npos ? full : full.substr(newline + 1);
    const size_t n = std::min(tip.size(), static_cast<size_t>(size - 1));
    std::copy_n(tip.begin(), n, text);
    text[n] = 0;
    return true;
}

// The registry value is picked once, from the toolbar size at construction. LoadImages reads the
// style afresh later but leaves this name alone.
SVToolBar::SVToolBar(std::vector<UINT> ids, UINT titleId, UINT bitmapId, ValueNames names)
    : ids_(std::move(ids)), titleId_(titleId), bitmapId_(bitmapId) {
    ToolbarStyle style;
    GetToolbarStyle(style);
    valueName_ = StateValueNameFor(style.size, names);
}

// An unknown size gives an empty name, with which SaveState and RestoreState do nothing.
std::u16string SVToolBar::StateValueNameFor(int32_t size, const ValueNames& names) {
    switch (size) {
    case ToolbarSize::Small:
        return names.small;
    case ToolbarSize::Medium:
        return names.medium;
    case ToolbarSize::Large:
        return names.large;
    default:
        return {};
    }
}

SVToolBar::~SVToolBar() = default;

// The style argument is ignored. The order matters: the default buttons stand before RestoreState
// may replace them, LoadImages sets imageCell_ before SetSizes uses it, and OnCreated comes last
// so that overrides find the final buttons.
BOOL SVToolBar::Create(CWnd* parent, DWORD, UINT id) {
    constexpr DWORD kStyle =
        WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_RIGHT | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!CToolBar::Create(parent, kStyle, id))
        return FALSE;
    EnableDocking(CBRS_ALIGN_ANY);
    SetButtons(ids_.data(), static_cast<int>(ids_.size()));
    LoadImages();
    RestoreState();
    // A button is its image plus 7 by 6 pixels of border, so the plain cell of 20 gives 27 by 26.
    SetSizes(SIZE{imageCell_ + 7, imageCell_ + 6}, SIZE{imageCell_, imageCell_});
    SetWindowText(LoadWideString(titleId_).c_str());
    OnCreated();
    return TRUE;
}

// Works before the window exists as well; only the repaint needs one.
void SVToolBar::ReloadImages() {
    LoadImages();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Each bar owns four bitmap ids in a row. For 1603, the plain style uses 1603 itself for all
// states, and the other styles use 1600 for normal, 1601 for pressed and 1602 for disabled
// buttons. The large size takes the same strips and only widens the cell.
void SVToolBar::LoadImages() {
    ToolbarStyle style;
    GetToolbarStyle(style);
    const HINSTANCE module = AfxGetResourceHandle();
    if (style.styleFlags == ToolbarStyleFlags::Plain) {
        imageCell_ = kPlainCell;
        normal_ = LoadResourceImage(module, bitmapId_);
        hot_ = disabled_ = normal_;
        return;
    }
    imageCell_ = style.size == ToolbarSize::Large ? kLargeCell : kImageCell;
    normal_ = LoadResourceImage(module, bitmapId_ - 3);
    hot_ = LoadResourceImage(module, bitmapId_ - 2);
    disabled_ = LoadResourceImage(module, bitmapId_ - 1);
}

// Disabled wins over pressed. The cell is looked up by command in ids_, because the user may have
// moved or removed buttons: in the main palette 33017 follows 33015 as the seventeenth id, so it
// takes cell 16 wherever it stands. An id outside the list, or a strip that failed to load, draws
// nothing.
void SVToolBar::DrawButtonImage(HDC dc, int index, const RECT& imageRect, bool down, bool disabled) {
    GdiDC* strip = disabled ? disabled_.get() : down ? hot_.get() : normal_.get();
    if (!strip || index < 0)
        return;
    const auto position = std::find(ids_.begin(), ids_.end(), GetItemID(index));
    if (position == ids_.end())
        return;
    // The strips' cells are as high as the strip; a larger button shows them centred.
    const int cell = strip->Height();
    // A 26-pixel cell in a 32-pixel image area starts 3 pixels in.
    const int x = imageRect.left + (imageRect.right - imageRect.left - cell) / 2;
    const int y = imageRect.top + (imageRect.bottom - imageRect.top - cell) / 2;
    strip->PaintPartOnto(WindowCore::CairoOf(dc), x, y, static_cast<int>(position - ids_.begin()) * cell, 0, cell,
                         cell);
}

// Stores the command ids in button order as 32-bit numbers. It needs the live window to read the
// buttons from, and a registry failure leaves the earlier value as it was.
void SVToolBar::SaveState() {
    if (valueName_.empty() || !m_hWnd)
        return;
    std::vector<uint32_t> order;
    for (int i = 0; i < GetCount(); ++i)
        order.push_back(GetItemID(i));
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kToolbarsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, valueName_.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(order.data()),
                   static_cast<DWORD>(order.size() * sizeof(uint32_t)));
    RegCloseKey(key);
}

// Whatever goes wrong here, the default buttons set by Create stay in place.
void SVToolBar::RestoreState() {
    if (valueName_.empty())
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kToolbarsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    DWORD size = 0, type = 0;
    std::vector<uint32_t> order;
    // Asks for type and size first, so the buffer is made only for binary data of whole 32-bit
    // ids, at most 256 of them (1024 bytes).
    if (RegQueryValueExW(key, valueName_.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_BINARY && size % sizeof(uint32_t) == 0 && size <= kLongestArrangement * sizeof(uint32_t)) {
        order.resize(size / sizeof(uint32_t));
        // Fails when the value has grown since its size was asked, and the arrangement is then
        // dropped.
        if (RegQueryValueExW(key, valueName_.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(order.data()), &size) !=
            ERROR_SUCCESS)
            order.clear();
    }
    RegCloseKey(key);
    // Only the bar's own commands, each once, make an arrangement.
    std::vector<UINT> buttons;
    // For a bar with 33060 and 33061, a stored 33061, 5, 33061 leaves just 33061. Commands missing
    // from the stored list stay off the bar.
    for (uint32_t id : order)
        if (std::find(ids_.begin(), ids_.end(), id) != ids_.end() &&
            std::find(buttons.begin(), buttons.end(), id) == buttons.end())
            buttons.push_back(id);
    if (!buttons.empty())
        SetButtons(buttons.data(), static_cast<int>(buttons.size()));
}

// Takes client coordinates. The right and bottom edges are left out, so a point on the border of
// two touching buttons belongs to one of them only.
int SVToolBar::GetButtonIndexAt(POINT point) const {
    for (int i = 0; i < GetCount(); ++i) {
        RECT r;
        GetItemRect(i, &r);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

// The index counts the bar's full id list, not the buttons now shown, so commands the user removed
// can be asked for too.
bool SVToolBar::GetButtonInfo(int index, UINT& id, WCHAR* text, int size) const {
    if (index < 0 || index >= static_cast<int>(ids_.size()))
        return false;
    id = ids_[static_cast<size_t>(index)];
    return GetToolbarButtonText(id, text, size);
}

// The tool is selected before the double click is reported, and the bitmap id tells the receiver
// which bar it came from.
void SVToolBar::OnDoubleClick(UINT id) {
    if (!tools)
        return;
    tools->SelectTool(id);
    tools->ToolButtonDoubleClicked(bitmapId_);
}

// Uses tools without a test: OnWndMsg calls it only after finding tools registered.
void SVToolBar::OnContextMenu(UINT id, POINT screen) {
    tools->SelectTool(id);
    tools->ToolButtonContextMenu(screen);
}

BOOL SVToolBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_LBUTTONDBLCLK: {
        // Button numbers here are places on the bar, so GetItemID and not ids_ turns them into
        // commands. The message still goes on to the base class.
        const int index = GetButtonIndexAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (index >= 0)
            OnDoubleClick(GetItemID(index));
        break;
    }
    case WM_CONTEXTMENU: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(m_hWnd, &p);
        const int index = GetButtonIndexAt(p);
        const UINT id = index >= 0 ? GetItemID(index) : 0;
        // Without an active score view, or on a button that is no tool, the base class gets the
        // message.
        if (index >= 0 && tools && tools->IsTool(id) && GetActiveScoreView()) {
            RECT button;
            GetItemRect(index, &button);
            // The menu opens just under the button's left corner, not at the mouse.
            POINT below{button.left, button.bottom + 1};
            ::ClientToScreen(m_hWnd, &below);
            OnContextMenu(id, below);
            *result = 0;
            return TRUE;
        }
        break;
    }
    case WM_DESTROY:
        // Both run before the base class handles the message, while the window and its buttons can
        // still be read.
        OnDestroying();
        SaveState();
        break;
    default:
        break;
    }
    return CToolBar::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------------------
// The six bars

SVMainToolPalette::SVMainToolPalette()
    : SVToolBar({33000, 33001, 33002, 33003, 33004, 33005, 33006, 33007, 33008, 33009, 33010, 33011, 33012, 33013,
                 33014, 33015, 33017, 33018},
                LibraryString::MainToolPaletteTitle, 1603, {u"MainSmall", u"MainMedium", u"MainLarge"}) {}

void SVMainToolPalette::OnCreated() {
    autoClosePalettes = ReadSettingBool(kAutoClosePalettes, autoClosePalettes);
    autoCloseSimple = ReadSettingBool(kAutoCloseSimple, autoCloseSimple);
    simpleShowRests = ReadSettingBool(kSimpleShowRests, simpleShowRests);
}

// The SettingsSave object has to be declared first, so that it lives through the three writes and
// ends after them.
void SVMainToolPalette::OnDestroying() {
    SettingsSave save;
    WriteSettingBool(kAutoClosePalettes, autoClosePalettes);
    WriteSettingBool(kAutoCloseSimple, autoCloseSimple);
    WriteSettingBool(kSimpleShowRests, simpleShowRests);
}

// The simple entry tool has to be current before one of its palette's tools is chosen, so it is
// selected first when another kind of tool is active.
void SVSimpleEntryPalette::OnDoubleClick(UINT id) {
    if (!tools)
        return;
    if (!IsSimpleEntryTool(tools->CurrentTool()))
        tools->SelectTool(kCmdSimpleEntryTool);
    tools->ChooseSimpleEntryTool(id, true, false, true, true);
}

// Asks for the current tool before the base method selects id; asked afterwards, the answer would
// no longer tell which tool was active before the click.
void SVSimpleEntryPalette::OnContextMenu(UINT id, POINT screen) {
    tools->ChooseSimpleEntryTool(id, false, true, !IsSimpleEntryTool(tools->CurrentTool()), true);
    SVToolBar::OnContextMenu(id, screen);
}

SVSimpleToolPalette::SVSimpleToolPalette()
    : SVSimpleEntryPalette(Range(33100, 33119), LibraryString::SimpleEntryPaletteTitle, 1607,
                           {u"SimpleSmall", u"SimpleMedium", u"SimpleLarge"}) {}

SVSimpleRestsToolPalette::SVSimpleRestsToolPalette()
    : SVSimpleEntryPalette(Range(33120, 33128), LibraryString::SimpleRestsPaletteTitle, 1619,
                           {u"SimpleRestsSmall", u"SimpleRestsMedium", u"SimpleRestsLarge"}) {}

SVSmartShapesPalette::SVSmartShapesPalette()
    : SVToolBar(Range(33200, 33210), LibraryString::SmartShapesPaletteTitle, 1615,
                {u"SmartSmall", u"SmartMedium", u"SmartLarge"}) {}

SVNavigationToolPalette::SVNavigationToolPalette()
    : SVToolBar({33060, 33061}, LibraryString::NavigationPaletteTitle, 1627, {u"NavSmall", u"NavMedium", u"NavLarge"}) {
}

SVFileMenuToolbar::SVFileMenuToolbar()
    : SVToolBar({32615, 10003, 10006, 10028, 10504, 10505, 10507, 10501, 10502, 11906}, LibraryString::FileToolbarTitle,
                1703, {u"FileMenuSmall", u"FileMenuMedium", u"FileMenuLarge"}) {}

void SVFileMenuToolbar::OnCreated() {
    SetDropDownArrow(true);
    // The Open button wherever the saved arrangement put it.
    const int open = CommandToIndex(10003);
    SetButtonStyle(open, GetButtonStyle(open) | TBSTYLE_DROPDOWN);
}
