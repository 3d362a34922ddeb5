// The interface style: the toolbar style the display calls for, and the background and paper textures kept in the
// registry, turned into images, saved when the main frame closes and painted tiled, stretched or as a colour.

#include "ProgramFixture.h"

#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Win32/Registry.h"
#include "Scv/Win/Prefs/InterfaceStyle.h"

#include <gtest/gtest.h>

#include <cstring>

// Size 1 with flags 9 needs more than 256 colours and a display larger than 640 x 480. The cases
// sit on the limits: 257 colours at 641 x 481 pass, 256 colours fail even at 1920 x 1080, and a
// height of 480 fails although the width is 641. 0xFFFFFFFF counts as a very large number of
// colours, not as -1.
TEST(ToolbarStyle, TheDisplayChoosesTheButtonsSizeAndLook) {
    const struct {
        uint32_t colours;
        int width, height;
        int32_t size, flags;
    } cases[] = {{0xFFFFFFFF, 1024, 768, 1, 9},
                 {0xFFFFFFFF, 640, 480, 0, 6},
                 {256, 1920, 1080, 0, 6},
                 {257, 641, 481, 1, 9},
                 {65536, 641, 480, 0, 6}};
    for (const auto& c : cases) {
        const ToolbarStyle style = ComputeDefaultToolbarStyle(c.colours, c.width, c.height);
        EXPECT_EQ(style.size, c.size) << c.colours << " colours, " << c.width << " x " << c.height;
        EXPECT_EQ(style.styleFlags, c.flags);
    }
}

// Starts the program for each test, because the settings are reached through its global accessors
// and are kept in the registry.
class InterfaceStyleTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
    }
    // Clears the whole buffer first, so no tail of a longer name survives, and copies at most one
    // character less than it holds, which keeps the terminating zero. This changes the record
    // alone; the image follows when the settings are applied.
    static void SetFile(TextureSetting& setting, const std::u16string& file) {
        std::memset(setting.stored.file, 0, sizeof setting.stored.file);
        file.copy(setting.stored.file, std::size(setting.stored.file) - 1);
    }
};

TEST_F(InterfaceStyleTest, WithoutARecordTheBuiltInTexturesAreTiled) {
    ToolbarStyle style;
    GetToolbarStyle(style);
    EXPECT_EQ(style.size, ToolbarSize::Medium) << "the program's screens show every colour";
    TextureSetting& background = GetBackgroundSettings();
    EXPECT_EQ(int{background.stored.useTexture}, 1);
    EXPECT_EQ(int{background.stored.tile}, 1);
    EXPECT_EQ(char16_t{background.stored.file[0]}, 0);
    EXPECT_EQ(uint32_t{background.stored.colour}, 0x00FFFFFFu);
    ASSERT_NE(background.Image(), nullptr) << "the built-in texture";
    EXPECT_EQ(background.Image()->Width(), 32);
    ASSERT_NE(GetPaperSettings().Image(), nullptr);

    // Tiled from the area's corner: the texture repeats every 32 pixels.
    auto canvas = GdiDC::CreateBitmap(100, 70);
    PaintTexture(background, *canvas, RECT{0, 0, 100, 70});
    // The points lie 32 pixels apart both ways, 3 + 32 = 35 and 5 + 32 = 37, so they show the same
    // spot of the texture. The check that follows rules out that both are merely the record's
    // white colour.
    EXPECT_EQ(canvas->GetPixel(3, 5), canvas->GetPixel(35, 37));
    EXPECT_NE(canvas->GetPixel(3, 5), 0xFFFFFFu);
    background.stored.useTexture = 0;
    background.stored.colour = 0x00112233;
    PaintTexture(background, *canvas, RECT{10, 10, 20, 20});
    EXPECT_EQ(canvas->GetPixel(15, 15), 0x00112233u) << "the plain colour";
    // Both points lie outside the painted square from 10 to 20, so they must still hold the tiles
    // of the first painting.
    EXPECT_EQ(canvas->GetPixel(5, 5), canvas->GetPixel(37, 37)) << "only the area is painted";
}

TEST_F(InterfaceStyleTest, ASavedRecordIsReadBackAsStoredAndTheMainFrameSavesBoth) {
    TextureSetting& paper = GetPaperSettings();
    paper.stored.tile = 0;
    paper.stored.colour = 0x00804020;
    SetFile(paper, u"");
    SavePaperSettings();
    // The value in memory is made to differ from the saved one; otherwise the load could do
    // nothing and the test would still pass.
    paper.stored.tile = 1;
    LoadPaperSettings();
    EXPECT_EQ(int{GetPaperSettings().stored.tile}, 0) << "read back from the registry";
    EXPECT_EQ(uint32_t{GetPaperSettings().stored.colour}, 0x00804020u);

    // The close of the main frame writes both values.
    GetBackgroundSettings().stored.colour = 0x00010203;
    // The new background colour exists in memory alone until this call. The value is then read
    // straight from the registry, since the accessor would return the colour even if nothing had
    // been written.
    Main()->CloseMainFrame(true);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kInterfaceStyleKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    TextureRecord stored;
    // On entry this is the room in the buffer and on return the number of bytes stored, so the
    // check below fixes the length of the record in the registry.
    DWORD size = sizeof stored;
    ASSERT_EQ(RegQueryValueExW(key, u"BackgroundSettings", nullptr, nullptr, reinterpret_cast<BYTE*>(&stored), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 526u);
    EXPECT_EQ(uint32_t{stored.colour}, 0x00010203u);
    RegCloseKey(key);
}

TEST_F(InterfaceStyleTest, ATextureFileIsLoadedAndOneThatCannotBeReadIsForgottenWithAMessage) {
    // The size of 5 x 7 differs from the built-in texture's width of 32, so the width tells which
    // of the two was loaded.
    auto picture = GdiDC::CreateBitmap(5, 7);
    picture->FillRect(0, 0, 5, 7, 0x000000FF);
    const std::string png = folder.File("red.png");
    ASSERT_TRUE(picture->WritePng(png));
    TextureSetting& background = GetBackgroundSettings();
    SetFile(background, folder.WideFile("red.png"));
    ApplyTextureSettings(background);
    ASSERT_NE(background.Image(), nullptr);
    EXPECT_EQ(background.Image()->Width(), 5);
    EXPECT_EQ(background.Image()->GetPixel(2, 2), 0x000000FFu);
    EXPECT_TRUE(ui->messages.empty());

    // Stretched over the area when not tiled.
    background.stored.tile = 0;
    auto canvas = GdiDC::CreateBitmap(50, 50);
    PaintTexture(background, *canvas, RECT{0, 0, 50, 50});
    EXPECT_EQ(canvas->GetPixel(25, 25), 0x000000FFu);

    // A failed load gives one message and empties the file name in the record. Applying the
    // settings again then finds no name and takes the built-in texture, without a second attempt
    // at the missing file.
    SetFile(background, folder.WideFile("missing.png"));
    ApplyTextureSettings(background);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"missing.png"), std::u16string::npos);
    EXPECT_EQ(char16_t{background.stored.file[0]}, 0) << "the file is forgotten";
    ApplyTextureSettings(background);
    ASSERT_NE(background.Image(), nullptr);
    EXPECT_EQ(background.Image()->Width(), 32) << "the built-in texture the next time";
}

TEST_F(InterfaceStyleTest, SettingsCompareTheirFileNamesWithoutLetterCase) {
    TextureSetting a, b;
    SetFile(a, u"/Textures/Wood.PNG");
    SetFile(b, u"/textures/wood.png");
    EXPECT_TRUE(a == b);
    // The rest of the record still counts: with equal names, a different tile flag is enough to
    // make two settings unequal.
    b.stored.tile = 0;
    EXPECT_FALSE(a == b);
}
