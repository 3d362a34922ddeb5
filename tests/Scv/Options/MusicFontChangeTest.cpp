// The music font chosen anew: a face the program knows as a music font is taken with the options of its family;
// any other face is taken after a notice; Cancel in the font dialog changes nothing.

#include "Scv/Options/MusicFontChange.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/FontDialog.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace music_font_change_test {

// Runs the real font change with its dialogs answered by a robot, then judges it by the dialogs
// noted in shown and by the font the defaults name afterwards.
class MusicFontChangeTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(1).Staff(1);
        // The library has to be loaded before its handle is passed on as the module that dialog
        // templates come from.
        ASSERT_EQ(LoadResourceLibrary(), 0);
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        // The robot holds a pointer to this fixture, so it is taken away before the fixture goes.
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        ScoreTest::TearDown();
    }
    // The font dialog answered with the face (null: cancelled); every dialog shown is noted.
    void Answer(const char16_t* face) {
        WindowCore::SetDialogRobot([this, face](HWND dialog, int templateId) {
            shown.push_back(templateId);
            if (templateId == SymbolFontWarningDlg::kTemplate || !face) {
                // The notice gets OK when a face is wanted. With a null face whatever dialog comes
                // up gets Cancel, and no face is selected.
                PostMessageW(dialog, WM_COMMAND, face ? IDOK : IDCANCEL, 0);
                return;
            }
            // The start index -1 makes the combo box search its list from the first entry.
            SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(face));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    }
    // The default font holds a number, not a name, so the name is looked up in the font records. A
    // failed lookup gives an empty string.
    static std::string MusicFace() {
        FontNameRecord record;
        char name[kFontNameBufferSize] = {};
        MENSORFONT music;
        GetDefaultFont(FontKind::Music, music);
        return LoadFontName(record, music.font, name, sizeof name) ? std::string(name) : std::string();
    }
    bool Warned() const {
        return std::find(shown.begin(), shown.end(), SymbolFontWarningDlg::kTemplate) != shown.end();
    }
    ScoreBuilder builder;
    std::vector<int> shown;
};

TEST_F(MusicFontChangeTest, AFaceThatIsNoMusicFontIsTakenAfterANotice) {
    EXPECT_FALSE(IsMusicFontName("Liberation Mono"));
    Answer(u"Liberation Mono");
    EXPECT_TRUE(ChangeMusicFont(nullptr));
    EXPECT_TRUE(Warned());
    EXPECT_EQ(MusicFace(), "Liberation Mono");
}

TEST_F(MusicFontChangeTest, AKnownMusicFontTakesTheOptionsOfItsFamilyWithoutANotice) {
    FontOptionsBlock before;
    before.FromGlobals();
    // The characters are zeroed and the music font is pointed at a text face, so the values found
    // afterwards must come from the change itself.
    std::fill(std::begin(before.characters), std::end(before.characters), 0);
    before.fonts[FontKind::Music] = MENSORFONT{7, 24, 0};
    ASSERT_TRUE(CreateFontName(7, "Liberation Mono"));
    // Until this call the edits exist only in the local block; the program's own font options
    // still hold the old values.
    before.ToGlobals();
    EXPECT_TRUE(IsMusicFontName("cadenzo")) << "the family's name in any letter case";
    Answer(u"Cadenzo");
    EXPECT_TRUE(ChangeMusicFont(nullptr));
    EXPECT_FALSE(Warned());
    EXPECT_EQ(MusicFace(), "Cadenzo");
    FontOptionsBlock after;
    after.FromGlobals();
    // The expected block starts as a copy of the result. Applying the family's defaults to it
    // again must alter nothing, which shows that they were already in place.
    FontOptionsBlock expected = after;
    ApplyMusicFontDefaults(expected, "Cadenzo");
    EXPECT_TRUE(FontOptionsBlock::Equal(after, expected));
    EXPECT_NE(after.characters[0], 0) << "the characters of the family";
}

TEST_F(MusicFontChangeTest, CancelInTheFontDialogChangesNothing) {
    // The face is read before the dialog runs, because the test compares with whatever font is the
    // default at that moment.
    const std::string face = MusicFace();
    Answer(nullptr);
    EXPECT_FALSE(ChangeMusicFont(nullptr));
    EXPECT_FALSE(Warned());
    EXPECT_EQ(MusicFace(), face);
}

} // namespace music_font_change_test
