// The font dialogs driven by the dialog robot: a face, size and style triple back from the plain dialog, an
// undecided effect of a selection back undecided from the text-style dialog, and a face name too long for a font
// refused with a message.

#include "Scv/Text/FontDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Output/FontNames.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/FontDialog.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the real font dialogs with a robot in the user's place: the robot gets the dialog's window
// and template number, reads and sets controls, then posts OK or Cancel. The Run functions return
// only after the dialog has closed, so each test sets its robot first and checks the results
// afterwards. SetUp fills the font table that font numbers refer to and renews the recording UI
// service, whose messages show a refusal made without a dialog.
class FontDialogsTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ui = &ResetRecordingUiService();
        const char* names[] = {DefaultMusicFontName, "Times New Roman"};
        const uint16_t encodings[] = {0x2002, 0x2000};
        // The number must equal the loop index, because the tests rely on font 1 being Times New
        // Roman.
        for (int16_t font = 0; font < 2; ++font)
            ASSERT_EQ(TextFontNames::FindOrAddFontName(encodings[font], names[font], font), font);
    }
    // Each face ends in a semicolon, so a search for "Liberation Mono;" can't be satisfied by a
    // longer name that merely starts that way. If the combo box is missing or fails, the count
    // isn't positive and the result is empty.
    static std::u16string Faces(HWND dialog) {
        std::u16string all;
        const LRESULT count = SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            WCHAR face[64] = {};
            SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(face));
            all += face;
            all += u';';
        }
        return all;
    }
    RecordingUiService* ui = nullptr;
    std::vector<int> templates;
};

TEST_F(FontDialogsTest, ThePlainDialogBringsBackTheChosenFaceSizeAndStyle) {
    std::u16string faces;
    // 99 is none of the button states, so a robot that never ran can't pass for a real reading.
    UINT underline = 99;
    // The robot captures locals by reference, which holds because it runs while RunFontDialog is
    // still on the stack.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        templates.push_back(templateId);
        faces = Faces(dialog);
        underline = IsDlgButtonChecked(dialog, FontDialogItem::Underline);
        // Start index -1 makes the search cover the whole list from its top. The message matches
        // by prefix and also selects the entry found.
        SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(u"Liberation Mono"));
        SendDlgItemMessageW(dialog, FontDialogItem::Style, CB_SETCURSEL, 3, 0); // bold italic
        SetDlgItemTextW(dialog, FontDialogItem::Size, u"14");
        CheckDlgButton(dialog, FontDialogItem::Strikeout, BST_CHECKED);
        // OK is posted rather than sent, so it waits in the message queue until the robot has
        // finished filling in the controls.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    MENSORFONT font{1, 12, FontEffect::Underline};
    ASSERT_TRUE(RunFontDialog(nullptr, font, ScvUString("Sample"), true, true));
    EXPECT_EQ(templates, std::vector<int>{FontDialogTemplate::SizeAndEffects});
    EXPECT_NE(faces.find(u"Liberation Serif;"), std::u16string::npos) << "the installed faces are listed";
    EXPECT_NE(faces.find(u"Liberation Mono;"), std::u16string::npos);
    EXPECT_EQ(underline, static_cast<UINT>(BST_CHECKED)) << "the effects start from the font";
    uint16_t encoding = 0;
    char name[64] = {};
    // The dialog hands back a font number, not a name, so the number is looked up in the font
    // table to see which face it stands for.
    ASSERT_TRUE(TextFontNames::LoadFontName(font.font, encoding, name, 64));
    EXPECT_STREQ(name, "Liberation Mono");
    EXPECT_EQ(font.size, 14);
    // Bold and italic come from the chosen style entry and strikeout from the box the robot
    // checked; underline was in the starting font and stays because nobody touched its box.
    EXPECT_EQ(font.efx, FontEffect::Bold | FontEffect::Italic | FontEffect::Underline | FontEffect::Strikeout);

    WindowCore::SetDialogRobot([](HWND dialog, int) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    const MENSORFONT before = font;
    EXPECT_FALSE(RunFontDialog(nullptr, font, ScvUString(""), false, false));
    EXPECT_EQ(font.font, before.font) << "a cancelled dialog changes nothing";
}

TEST_F(FontDialogsTest, TheTextStyleDialogBringsAMixedEffectBackUndecided) {
    UINT underline = 99, strikeout = 99;
    std::u16string tracking;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        templates.push_back(templateId);
        underline = IsDlgButtonChecked(dialog, FontDialogItem::Underline);
        strikeout = IsDlgButtonChecked(dialog, FontDialogItem::Strikeout);
        WCHAR text[16] = {};
        GetDlgItemTextW(dialog, FontDialogControl::Tracking, text, 16);
        tracking = text;
        // Superscript goes in as a mixed or uniform value would, but typing in its field decides
        // it; the minus sign must survive the way back to -7.
        SetDlgItemTextW(dialog, FontDialogControl::Superscript, u"-7");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    TextStyle style;
    style.font = MENSORFONT{1, 12, FontEffect::Strikeout};
    style.tracking = 25;
    TEXT_STYLE_MASK in, fixed;
    // A set bit in this mask says the attribute is the same over the whole selection, a cleared
    // one that it differs. The bits are cleared after SetAll, which would otherwise set them
    // again. The second mask comes back with the attributes that the dialog decided.
    in.SetAll(true);
    in.ClearBit(TextStyleBit::Underline); // underline differs over the selection
    in.ClearBit(TextStyleBit::Tracking);
    ASSERT_TRUE(RunTextStyleFontDialog(nullptr, style, ScvUString("Sample"), in, fixed));
    EXPECT_EQ(templates, std::vector<int>{FontDialogTemplate::TextStyleExtra});
    EXPECT_EQ(underline, static_cast<UINT>(BST_INDETERMINATE));
    EXPECT_EQ(strikeout, static_cast<UINT>(BST_CHECKED));
    // The style does hold a tracking of 25, but its cleared bit wins: showing 25 would pass one
    // value off as that of the whole selection.
    EXPECT_EQ(tracking, u"") << "a mixed tracking shows empty";
    EXPECT_FALSE(fixed.GetBit(TextStyleBit::Underline)) << "left undecided";
    EXPECT_TRUE(fixed.GetBit(TextStyleBit::Strikeout));
    EXPECT_TRUE(style.font.efx & FontEffect::Strikeout);
    // The empty field was left alone, so tracking stays undecided and the differing values needn't
    // be overwritten.
    EXPECT_FALSE(fixed.GetBit(TextStyleBit::Tracking));
    EXPECT_TRUE(fixed.GetBit(TextStyleBit::Superscript));
    const int32_t superscript = style.superscript; // packed: no reference to it
    EXPECT_EQ(superscript, -7);
    EXPECT_TRUE(fixed.GetBit(TextStyleBit::Font));
    EXPECT_TRUE(fixed.GetBit(TextStyleBit::Size));
    EXPECT_EQ(style.font.size, 12);
}

TEST_F(FontDialogsTest, AFaceNameLongerThanAFontHoldsIsRefusedWithAMessage) {
    // The font table takes this name of 46 characters, but a LOGFONTW has room for 31 and the
    // terminator. The limit therefore shows only when the font is turned into a LOGFONTW.
    const int16_t number =
        TextFontNames::FindOrAddFontName(0x2000, "A Face Whose Name Runs Past Thirty-One Letters", 2);
    ASSERT_GT(number, 1);
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        templates.push_back(templateId);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    MENSORFONT font{number, 12, 0};
    EXPECT_FALSE(RunFontDialog(nullptr, font, ScvUString("x"), true, true));
    // The robot would have noted a template number for any dialog it met.
    EXPECT_TRUE(templates.empty()) << "no dialog opens";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, std::u16string(ScvUString::FromStringId(7050).GetText()));
    LOGFONTW log{};
    // The conversion itself also answers false for the long name, so the refusal can be seen
    // without going through a dialog.
    EXPECT_FALSE(MensorFontToLogFont(log, number, 12, 0));
    EXPECT_TRUE(MensorFontToLogFont(log, 1, 12, FontEffect::Bold));
    EXPECT_EQ(std::u16string(log.lfFaceName), u"Times New Roman");
    EXPECT_EQ(log.lfWeight, FW_BOLD);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign asks Windows to
    // match the character height rather than the cell height.
    EXPECT_EQ(log.lfHeight, -16);
}

TEST_F(FontDialogsTest, EachDialogOpensWhereItWasLastClosed) {
    std::vector<POINT> opened;
    POINT moveTo{};
    // The position is noted before the window is moved, so each entry tells where a dialog opened
    // and the move sets up the next run. moveTo is captured by reference and changes between runs.
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        RECT at{};
        GetWindowRect(dialog, &at);
        opened.push_back(POINT{at.left, at.top});
        SetWindowPos(dialog, nullptr, moveTo.x, moveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    MENSORFONT font{1, 12, 0};
    moveTo = POINT{123, 77};
    RunFontDialog(nullptr, font, ScvUString("a"), true, true);
    moveTo = POINT{300, 200};
    RunFontDialog(nullptr, font, ScvUString("a"), true, true);
    TEXT_STYLE_MASK in, fixed;
    in.SetAll(true);
    RunFontStyleDialog(nullptr, font, ScvUString("a"), in, fixed, false, true, true);
    // The first opening place isn't checked, as nothing in the test fixes it. The second must be
    // (123, 77), where the first run left the dialog; the third belongs to the other dialog, so it
    // must not be (300, 200), where the second run ended.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1].x, 123) << "a cancelled dialog keeps its place too";
    EXPECT_EQ(opened[1].y, 77);
    EXPECT_FALSE(opened[2].x == 300 && opened[2].y == 200) << "the text-style dialog keeps its own place";
}

} // namespace
