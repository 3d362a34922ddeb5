/*
 * Window rectangles travel through settings as text: saving prints the edges, while restoring
 * scans them, fills in missing edges from the window's current size and fits the result to the
 * desktop before the window moves. Dialog locations take a separate path through the application's
 * profile and bring back only a corner, not a size. The music folder helpers work on the shared
 * CurrentMusicFolder buffer and compare paths with the program's root folder, ignoring case.
 */
#include "Scv/Win/Prefs/WindowPositions.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/NumberScan.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr DWORD kPositionLength = 64;
constexpr int kPositionNumbers = 4;

constexpr SettingID kNewWindowViewMode = Setting::NewWinScroll;
constexpr int kPageView = 0;
constexpr int kScrollView = 1;
constexpr int kThirdView = 3;

// Null counts as an empty text, so callers may pass an unset path. Folding goes one code unit at a
// time and keeps the length.
std::u16string Upper(const WCHAR* text) {
    std::u16string upper(text ? text : u"");
    for (char16_t& c : upper)
        c = CharUpperChar(c);
    return upper;
}

} // namespace

void SaveWindowPosition(HWND window, SettingID id) {
    RECT r{};
    if (!GetWindowRect(window, &r))
        return;
    WCHAR text[kPositionLength];
    // Four 32-bit numbers of at most 11 characters and three spaces make 47 characters, so the
    // text fits the buffer uncut.
    _snwprintf_s(text, kPositionLength, _TRUNCATE, u"%d %d %d %d", r.left, r.top, r.right, r.bottom);
    WriteSettingString(id, text);
}

RECT PlaceOnDesktop(RECT r, const RECT& desktop, bool allowOversize) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    // Sizes in 64 bits: a stored rectangle may span more than 32 bits allow.
    const int64_t width = int64_t{r.right} - r.left;
    const int64_t height = int64_t{r.bottom} - r.top;
    // A start at or past the far edge is pulled back by the full size; the near edge is tested
    // second so that it wins when the size exceeds the desktop. On a desktop from 0 to 1920,
    // 2000..2400 becomes 1520..1920, and 2000..5000 first gets -1080, then 0. A start of 1800
    // stays where it is, even if the window reaches beyond 1920.
    auto place = [](int64_t start, int64_t size, LONG low, LONG high) {
        if (start >= high)
            start = high - size;
        if (start < low)
            start = low;
        return start;
    };
    const int64_t left = place(r.left, width, desktop.left, desktop.right);
    const int64_t top = place(r.top, height, desktop.top, desktop.bottom);
    int64_t right = left + width;
    int64_t bottom = top + height;
    // A window is never left wholly or partly out of sight above or left of the desktop; one larger than the
    // desktop keeps its size only when oversize is allowed.
    if (!allowOversize) {
        right = std::min<int64_t>(right, desktop.right);
        bottom = std::min<int64_t>(bottom, desktop.bottom);
    }
    // Left and top already fit a LONG, being the old start, the near edge or a value between the
    // edges. Right and bottom are sums that can pass 32 bits when oversize is allowed, hence their
    // clamp.
    return RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                static_cast<LONG>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)),
                static_cast<LONG>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX))};
}

bool ReadWindowPosition(SettingID id, const RECT& current, const RECT& desktop, bool allowOversize, RECT& placed) {
    WCHAR text[kPositionLength];
    ReadSettingString(id, u"", text, kPositionLength);
    int32_t n[kPositionNumbers] = {};
    const int count = ScanDecimalNumbers(text, n, kPositionNumbers);
    if (count < 2)
        return false;
    // With "100 50" stored and a current window of 800 by 600, the rectangle is 100, 50, 900, 650.
    RECT r{n[0], n[1], count > 2 && n[2] ? n[2] : n[0] + (current.right - current.left),
           count > 3 && n[3] ? n[3] : n[1] + (current.bottom - current.top)};
    placed = PlaceOnDesktop(r, desktop, allowOversize);
    return true;
}

void RestoreWindowPosition(HWND window, SettingID id, bool allowOversize) {
    RECT current{}, desktop{}, placed{};
    GetWindowRect(window, &current);
    GetWindowRect(GetDesktopWindow(), &desktop);
    if (!ReadWindowPosition(id, current, desktop, allowOversize, placed))
        return;
    MoveWindow(window, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, FALSE);
}

int GetDefaultViewMode() {
    const int mode = ReadSettingInt(kNewWindowViewMode, kPageView);
    // A mode the document window does not know would make every new window fail to open.
    return mode == kScrollView || mode == kThirdView ? mode : kPageView;
}

// The return value tells only whether the folder fits the caller's buffer.
bool GetMusicFolder(WCHAR* buffer, DWORD size) {
    WCHAR folder[MAX_PATH] = {};
    if (CurrentMusicFolder[0])
        SafeWideStrCopy(folder, MAX_PATH, CurrentMusicFolder);
    else
        ReadSettingString(Setting::LastMusicDir, u"", folder, MAX_PATH);
    return SafeWideStrCopy(buffer, size, folder);
}

bool IsInsideRootFolder(const WCHAR* path) {
    const std::u16string root = Upper(ProgramFolders.root);
    // An empty root must be ruled out first, because find locates an empty text in every path.
    return !root.empty() && Upper(path).find(root) != std::u16string::npos;
}

bool RedirectRootFolderPath(WCHAR* path, DWORD size) {
    if (!path || !IsInsideRootFolder(path))
        return false;
    // The new path is completed in a string of its own before the buffer that supplied the file
    // name is overwritten.
    const std::u16string moved = JoinPath(CurrentMusicFolder, FindPathFileName(path));
    return SafeWideStrCopy(path, size, moved.c_str());
}

// The keep flag matters only inside the root folder: with it, neither the setting nor the current
// folder changes here. UpdateMusicFolderSetting runs in every case.
void RememberMusicFolder(bool keep) {
    if (!IsInsideRootFolder(CurrentMusicFolder))
        WriteSettingString(Setting::LastMusicDir, CurrentMusicFolder);
    else if (!keep)
        ReadSettingString(Setting::LastMusicDir, u"", CurrentMusicFolder, MAX_PATH);
    UpdateMusicFolderSetting();
}

void StoreDialogLocation(HWND dialog, const char16_t* key) {
    CWinApp* app = AfxGetApp();
    RECT r{};
    if (!app || !dialog || !GetWindowRect(dialog, &r))
        return;
    char16_t text[32];
    char buffer[32];
    // Top comes first here, unlike the window rectangles, and RestoreDialogLocation scans in the
    // same order. Two numbers, the comma and the terminator need at most 24 characters.
    std::snprintf(buffer, sizeof buffer, "%d,%d", static_cast<int>(r.top), static_cast<int>(r.left));
    int i = 0;
    for (; buffer[i]; ++i)
        text[i] = static_cast<char16_t>(buffer[i]);
    text[i] = 0;
    app->WriteProfileStringW(u"Dialog Location", key, text);
}

void RestoreDialogLocation(HWND dialog, const char16_t* key) {
    CWinApp* app = AfxGetApp();
    if (!app || !dialog)
        return;
    const std::u16string text = app->GetProfileStringW(u"Dialog Location", key, u"").Str();
    int top = 0, left = 0;
    std::string narrow(text.begin(), text.end());
    // Both numbers must be read, otherwise the dialog stays where it is.
    if (std::sscanf(narrow.c_str(), "%d,%d", &top, &left) != 2)
        return;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
