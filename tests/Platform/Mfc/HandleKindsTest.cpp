// The window core's handles of every kind: no two are equal, and each kind's functions refuse another kind's
// handle, and a freed handle of their own, as they refuse a made-up value.

#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/ImageResource.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/ResourceModule.h"

#include "WindowTestSupport.h"

#include <functional>
#include <set>

namespace {

// Makes one live handle of each of eight kinds and offers every one of them to a probe of every
// kind, expecting acceptance only where probe and handle match. The handles are then freed and
// offered to their own probes again, which must now refuse them. The order of freeing matters,
// since some probes draw on the device context or translate a key for the window. A second test
// puts the same question to tree items, which belong to one tree control rather than to the whole
// core. The fixture takes back the resource table that the icon is loaded from.
constexpr WORD kIconId = 300;
constexpr WORD kCommand = 100;
// Differs from 0, which the newer hook returns, so the hook probe can tell a passed-on answer from
// any zero result.
constexpr LRESULT kFromOlderHook = 7;

// A one-pixel image resource: the header, then one run of one opaque black pixel.
constexpr unsigned char kIcon[] = {'S', 'C', 'B', '1', 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF};
// The array's 18 bytes must be exactly one header and one run; if either size changes, the build
// stops here.
static_assert(sizeof kIcon == kImageResourceHeader + kImageResourceRun);
const ScvDataResource kResources[] = {{kResourceTypeBitmap, kIconId, sizeof kIcon, 0, kIcon}};

class HandleKindsTest : public WindowTest {
protected:
    // Runs even when a failed ASSERT leaves a test early, so the icon table does not stay
    // registered for the next test.
    void TearDown() override {
        SetProgramResourceTables(nullptr, 0, nullptr, 0);
        WindowTest::TearDown();
    }
};

TEST_F(HandleKindsTest, NoTwoKindsShareAHandleAndEachRefusesTheOthers) {
    SetProgramResourceTables(nullptr, 0, kResources, 1);
    HWND window = MakeWindow(0, 0, 50, 50);
    HDC dc = GetDC(window);
    HMENU menu = CreatePopupMenu();
    LOGFONTW description{};
    description.lfHeight = -12;
    HFONT font = CreateFontIndirectW(&description);
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconId));
    const ACCEL key{FVIRTKEY, VK_F6, kCommand};
    HACCEL table = CreateAcceleratorTableW(&key, 1);
    // Only a hook with an older one behind it answers what that one answers through CallNextHookEx.
    HHOOK older = SetWindowsHookExW(
        WH_MSGFILTER, [](int, WPARAM, LPARAM) { return kFromOlderHook; }, nullptr, GetCurrentThreadId());
    HHOOK hook = SetWindowsHookExW(
        WH_MSGFILTER, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, GetCurrentThreadId());
    HIMAGELIST images = ImageList_Create(1, 1, ILC_COLOR32, 1, 1);
    // The first image gets index 0. The list then holds exactly one image, which is the count the
    // image list probe looks for.
    ASSERT_EQ(ImageList_AddIcon(images, icon), 0);

    // The order must match that of kinds below, because one index pairs a handle with its probe.
    // The older hook is left out: with none behind it, it could not pass on the 7 the hook probe
    // expects.
    const std::vector<void*> handles = {window, dc, menu, font, icon, table, hook, images};
    // A set drops duplicates, so two kinds sharing a value would leave fewer than the nine
    // expected: eight handles and the older hook.
    std::set<void*> distinct(handles.begin(), handles.end());
    distinct.insert(older);
    EXPECT_EQ(distinct.size(), handles.size() + 1);
    EXPECT_FALSE(distinct.contains(nullptr));

    // The press carries the same virtual key as the accelerator, which asks for no modifier keys,
    // so only the table decides whether it is translated.
    MSG press{window, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}, 0};
    // The probes turn each function's own sign of success into a bool. Those that capture by
    // reference use dc, window and press, so these must outlive the array.
    struct Kind {
        const char* name;
        std::function<bool(void*)> takes;
    };
    const Kind kinds[] = {
        {"window", [](void* h) { return IsWindow(static_cast<HWND>(h)) != FALSE; }},
        {"device context", [](void* h) { return WindowFromDC(static_cast<HDC>(h)) != nullptr; }},
        {"menu", [](void* h) { return IsMenu(static_cast<HMENU>(h)) != FALSE; }},
        {"font",
         [](void* h) {
             LOGFONTW out{};
             return GetObjectW(h, sizeof out, &out) != 0;
         }},
        {"icon", [&](void* h) { return DrawIcon(dc, 0, 0, static_cast<HICON>(h)) != FALSE; }},
        {"accelerator table",
         [&](void* h) { return TranslateAcceleratorW(window, static_cast<HACCEL>(h), &press) != 0; }},
        {"hook", [](void* h) { return CallNextHookEx(static_cast<HHOOK>(h), 0, 0, 0) == kFromOlderHook; }},
        {"image list", [](void* h) { return ImageList_GetImageCount(static_cast<HIMAGELIST>(h)) == 1; }},
    };
    // An ASSERT, as the loops below index both lists with the same numbers and would run past the
    // end of the shorter one.
    ASSERT_EQ(std::size(kinds), handles.size());
    // Tries all 64 pairs; for example the menu probe, k = 2, must accept handles[2] and refuse the
    // other seven.
    for (size_t k = 0; k < std::size(kinds); ++k)
        for (size_t h = 0; h < handles.size(); ++h)
            EXPECT_EQ(kinds[k].takes(handles[h]), k == h) << kinds[k].name << " given the handle of " << kinds[h].name;

    // Freed handles are refused by their own kind and never given again; the window and its context go last, as
    // the icon and the accelerator table are tried on them.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DestroyIcon(icon));
    // The list keeps its own copy of the icon: one opaque black pixel.
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(WindowCore::ImageListPixels(images, 0, width, height, pixels));
    EXPECT_EQ((std::vector<int>{width, height}), (std::vector<int>{1, 1}));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF000000u}));
    // Index 1 is just past the only image.
    EXPECT_FALSE(WindowCore::ImageListPixels(images, 1, width, height, pixels));
    EXPECT_EQ(ImageList_AddIcon(images, icon), -1) << "a freed icon";
    EXPECT_TRUE(ImageList_Destroy(images));
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_TRUE(UnhookWindowsHookEx(older));
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // Starts at 2 because the window (0) and its device context (1) are still live here and are
    // checked after their own release.
    for (size_t k = 2; k < std::size(kinds); ++k)
        EXPECT_FALSE(kinds[k].takes(handles[k])) << "a freed " << kinds[k].name;
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(kinds[0].takes(window));
    EXPECT_FALSE(kinds[1].takes(dc));
    // Same description as the freed font, so a core that handed old values out again would be
    // likely to do it here; distinct still holds all nine earlier values.
    HFONT next = CreateFontIndirectW(&description);
    EXPECT_FALSE(distinct.contains(next));
    DeleteObject(next);
}

// Tree items: a tree takes only its own live items, never another tree's, and no item is a window.
TEST_F(HandleKindsTest, ATreeTakesOnlyItsOwnLiveItems) {
    HWND parent = MakeWindow(0, 0, 300, 200);
    auto makeTree = [&] {
        return CreateWindowExW(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr, nullptr,
                               nullptr);
    };
    HWND first = makeTree(), second = makeTree();
    ASSERT_TRUE(first && second);
    // Answers the new item, or null if the tree refuses the parent.
    auto insert = [](HWND tree, HTREEITEM under) {
        TVINSERTSTRUCTW in{};
        in.hParent = under;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT;
        in.item.pszText = const_cast<LPWSTR>(u"item");
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    };
    // Asks for the item's parameter only, so no text buffer is needed and the result depends on
    // the item handle alone.
    auto takes = [](HWND tree, HTREEITEM item) {
        TVITEMW asked{};
        asked.mask = TVIF_PARAM;
        asked.hItem = item;
        return SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&asked)) != FALSE;
    };
    // The variables are initialised from left to right, so top already exists when child is
    // inserted under it.
    HTREEITEM top = insert(first, TVI_ROOT), child = insert(first, top), other = insert(second, TVI_ROOT);
    ASSERT_TRUE(top && child && other);
    EXPECT_TRUE(takes(first, top) && takes(first, child) && takes(second, other));
    EXPECT_FALSE(takes(first, other));
    EXPECT_FALSE(takes(second, top));
    EXPECT_EQ(insert(second, top), nullptr) << "a parent from another tree";
    EXPECT_FALSE(takes(first, reinterpret_cast<HTREEITEM>(first)));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(top)));

    // Only the parent is deleted by name; the child must go with it.
    EXPECT_TRUE(SendMessageW(first, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(top)));
    EXPECT_FALSE(takes(first, top));
    EXPECT_FALSE(takes(first, child)) << "deleted with its parent";
    HTREEITEM again = insert(first, TVI_ROOT);
    EXPECT_NE(again, top);
    EXPECT_NE(again, child);
    // Just the item inserted last is left, so the deleted parent and child are both out of the
    // count.
    EXPECT_EQ(SendMessageW(first, TVM_GETCOUNT, 0, 0), 1);
}

} // namespace
