// Owner-drawn buttons and bitmaps: a button of that style has its parent draw its face at every paint, pressed or
// not, and a module's bitmap reaches a window through a memory context as its pixels stand.

#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/ImageResource.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/ResourceModule.h"

#include "WindowTestSupport.h"

namespace {

// The tests load a bitmap from a small resource table and follow its pixels into a window's
// backing image. The fixture installs that table before each test and takes it away afterwards, so
// loading by id works only in between. One test copies the bitmap by hand, from a memory context
// to a window's context, and checks the refusals along the way. The other lets a parent do the
// same copy in answer to WM_DRAWITEM and counts one drawing for each paint of its button.
constexpr WORD kFaceBitmapId = 3;
constexpr int kFaceButtonId = 11;
// These are written as BackingPixel answers them, with red in the third byte, blue in the lowest
// and no alpha bits.
constexpr DWORD kFaceRed = 0xFF0000, kFaceBlue = 0x0000FF;

// A 2 x 1 image resource: the header, then one run of a red pixel and one of a blue one (ARGB, little-endian).
constexpr unsigned char kFaceBitmap[] = {'S', 'C', 'B', '1', 2,    0,    0, 0, 1,    0, 0, 0,
                                         1,   0,   0,   0,   0xFF, 0xFF, 1, 0, 0xFF, 0, 0, 0xFF};
// Ties the array to the resource layout: a byte added or lost in the table stops the build instead
// of giving the loader a wrong length.
static_assert(sizeof kFaceBitmap == kImageResourceHeader + 2 * kImageResourceRun);
// The size comes from the array itself, and both have static storage, so the installed table stays
// valid until TearDown withdraws it.
const ScvDataResource kFaceResources[] = {{kResourceTypeBitmap, kFaceBitmapId, sizeof kFaceBitmap, 0, kFaceBitmap}};

class OwnerDrawnButtonTest : public WindowTest {
protected:
    // The base fixture is set up first and torn down last, so the resource table is installed only
    // while the window fixture is in place.
    void SetUp() override {
        WindowTest::SetUp();
        // The last count must equal the number of entries in kFaceResources, here 1.
        SetProgramResourceTables(nullptr, 0, kFaceResources, 1);
    }
    void TearDown() override {
        SetProgramResourceTables(nullptr, 0, nullptr, 0);
        WindowTest::TearDown();
    }
    // The handle belongs to the caller, who deletes it once no context has it selected.
    static HBITMAP Load() { return LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kFaceBitmapId)); }
};

// Walks the whole life of a bitmap in order: load, measure, select, copy, release the contexts,
// read the pixels, delete. The refusals are checked between the steps because each depends on what
// is selected at that moment.
TEST_F(OwnerDrawnButtonTest, ABitmapIsCopiedThroughAMemoryContextAsItsPixelsStand) {
    HWND window = MakeWindow(0, 0, 40, 40);
    HBITMAP bitmap = Load();
    ASSERT_NE(bitmap, nullptr);
    // The table holds only id 3, so id 4 finds nothing and the loader answers null.
    EXPECT_EQ(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kFaceBitmapId + 1)), nullptr) << "no such bitmap";
    BITMAP info{};
    // GetObjectW answers the number of bytes it filled in, so the full structure size is the sign
    // of success.
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);

    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GetMapMode(memory), MM_TEXT);
    EXPECT_EQ(SetMapMode(memory, MM_TEXT + 1), 0) << "only the text mapping mode";
    POINT size{info.bmWidth, info.bmHeight};
    // The point is converted in place. With the text mapping the 2 x 1 size comes out unchanged
    // and can be used directly as the extent of the copy.
    ASSERT_TRUE(DPtoLP(dc, &size, 1));
    EXPECT_EQ(size.x, 2) << "a logical unit is a pixel";
    EXPECT_EQ(SelectObject(memory, bitmap), nullptr) << "nothing was selected before";
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr) << "a window's context takes no bitmap";
    EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 1, memory, 0, 0, SRCCOPY + 1)) << "only the copy";
    // The two pixels land at (5, 7) and (6, 7), which are the places read back below; (7, 7) is
    // the first one past the block.
    ASSERT_TRUE(BitBlt(dc, 5, 7, size.x, size.y, memory, 0, 0, SRCCOPY));
    // Deleting the memory context lets go of the bitmap. That is why the same call fails here and
    // succeeds after DeleteDC.
    EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(dc)) << "a window's context is released, not deleted";
    ReleaseDC(window, dc);
    EXPECT_EQ(WindowCore::BackingPixel(window, 5, 7), kFaceRed);
    EXPECT_EQ(WindowCore::BackingPixel(window, 6, 7), kFaceBlue);
    EXPECT_NE(WindowCore::BackingPixel(window, 7, 7), kFaceBlue) << "the block ends with the bitmap";
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), 0) << "a deleted bitmap is refused";
}

TEST_F(OwnerDrawnButtonTest, TheParentDrawsTheButtonAtEachPaintAndHearsItsClick) {
    HWND parent = MakeWindow(0, 0, 100, 100);
    // For a child window the menu parameter carries the control's id, which comes back as CtlID in
    // WM_DRAWITEM and as the low word of WM_COMMAND.
    HWND button = CreateWindowExW(0, WC_BUTTON, u"Q", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 20, 20, parent,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kFaceButtonId)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    // Being static, the list can be filled by a lambda without captures, but it also outlives the
    // test body, so it is emptied before use.
    static std::vector<DRAWITEMSTRUCT> drawn;
    drawn.clear();
    handler = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_DRAWITEM)
            return false;
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The structure is copied because the pointer in lParam is good only during the message.
        // The hDC in the copy is not to be drawn on later.
        drawn.push_back(draw);
        HBITMAP bitmap = Load();
        HDC memory = CreateCompatibleDC(draw.hDC);
        SelectObject(memory, bitmap);
        BitBlt(draw.hDC, draw.rcItem.left, draw.rcItem.top, 2, 1, memory, 0, 0, SRCCOPY);
        // The context goes before the bitmap, since a bitmap that is still selected refuses
        // deletion and would be left behind at every paint.
        DeleteDC(memory);
        DeleteObject(bitmap);
        result = TRUE;
        return true;
    };
    Pump();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].CtlType, ODT_BUTTON);
    EXPECT_EQ(drawn[0].CtlID, static_cast<UINT>(kFaceButtonId));
    EXPECT_EQ(drawn[0].hwndItem, button);
    EXPECT_EQ(drawn[0].itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(drawn[0].itemState & ODS_SELECTED, 0u);
    // The rectangle is in the button's own coordinates: the button stands at (10, 10) in its
    // parent, yet its right edge is 20 and not 30.
    EXPECT_EQ(drawn[0].rcItem.right, 20);
    EXPECT_EQ(drawn[0].rcItem.bottom, 20);
    EXPECT_EQ(WindowCore::BackingPixel(button, 0, 0), kFaceRed);
    EXPECT_EQ(WindowCore::BackingPixel(button, 1, 0), kFaceBlue);

    // The point (5, 5) lies inside the 20 x 20 button, both here and at the release, which is what
    // makes the pair a click.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    ASSERT_EQ(drawn.size(), 2u) << "pressed, it is drawn again";
    EXPECT_NE(drawn[1].itemState & ODS_SELECTED, 0u);
    // Forgets what came before, so that a WM_COMMAND found below can only stem from the release.
    received.clear();
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].itemState & ODS_SELECTED, 0u);
    bool clicked = false;
    // The low word names the control and the high word the notification; both must match within
    // one message.
    for (const Received& r : Of(WM_COMMAND))
        clicked = clicked || (LOWORD(r.wParam) == kFaceButtonId && HIWORD(r.wParam) == BN_CLICKED);
    EXPECT_TRUE(clicked);

    InvalidateRect(button, nullptr, FALSE);
    Pump();
    EXPECT_EQ(drawn.size(), 4u) << "an invalidated button is drawn anew";
    // The handler is dropped before teardown, so messages sent while the windows are destroyed no
    // longer reach it.
    handler = nullptr;
}

} // namespace
