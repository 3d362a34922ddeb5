// The text preview: it replaces its placeholder, keeps its font and text and repaints at once.

#include "Scv/Dialogs/TextPreview.h"

#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include "DialogTestSupport.h"

using TextPreviewTest = DialogFrameworkTest;

TEST_F(TextPreviewTest, AnEmptyPreviewShowsOnlyTheBackgroundAndTextAppearsAtOnce) {
    ASSERT_TRUE(RegisterDispWindowClass(GetModuleHandleW(nullptr)));
    // A preview shows in a dialog on the screen: only what is shown is painted.
    ShowWindow(dialog, SW_SHOW);
    MoveWindow(GetDlgItem(dialog, kList), 0, 0, 120, 40, FALSE);
    HWND preview = CreateTextPreview(dialog, kList);
    ASSERT_TRUE(preview);
    EXPECT_EQ(GetDlgItem(dialog, kList), preview);
    UpdateWindow(preview);
    auto inked = [&] {
        int dark = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                dark += WindowCore::BackingPixel(preview, x, y) != 0xFFFFFFu;
        return dark;
    };
    EXPECT_EQ(inked(), 0) << "an empty text paints only the background";
    SetTextPreviewText(dialog, kList, ScvString("Allegro"));
    EXPECT_GT(inked(), 0) << "painted at once, without waiting for a paint message";
    MENSORFONT font{3, 24, 0};
    SetTextPreviewFont(dialog, kList, font);
    MENSORFONT stored;
    std::u16string text;
    ASSERT_TRUE(GetTextPreview(dialog, kList, stored, text));
    EXPECT_EQ(stored.size, 24);
    EXPECT_EQ(text, u"Allegro");
    EXPECT_FALSE(GetTextPreview(dialog, kEdit, stored, text)) << "not a preview";
    DestroyWindow(dialog);
}
