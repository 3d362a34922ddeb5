// The settings layer: reads by settings id with their defaults, number lists, colours and the remembered
// question.

#include "PrefsTest.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The id stands for a section and a key together: the same key name under [Other] in the first
// test is not found.
constexpr SettingID kHiddenShade = Setting::HiddenTextShade;

class SettingsTest : public PrefsTest {};

TEST_F(SettingsTest, ReadsGiveTheirDefaultWhenFileSectionOrKeyIsMissing) {
    EXPECT_EQ(ReadSettingInt(kHiddenShade, 75), 75) << "no file";
    WriteSettings("[Other]\nHiddenTextShade=10\n");
    EXPECT_EQ(ReadSettingInt(kHiddenShade, 75), 75) << "no section";
    WriteSettings("[Settings]\nOther=10\n");
    EXPECT_EQ(ReadSettingInt(kHiddenShade, 75), 75) << "no key";
    EXPECT_EQ(Text(Setting::MusicFontName), u"<missing>");
    // The call must still end the buffer when it has nothing to store, so both the returned length
    // 0 and the first character are checked.
    WCHAR buffer[8];
    EXPECT_EQ(ReadSettingString(Setting::MusicFontName, nullptr, buffer, 8), 0u) << "a null default is empty";
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(SettingsTest, FlagsAreAnyNonZeroNumber) {
    // A null stored text means the key is absent, so the default decides. A stored number wins
    // over the default: "2" is true although the default is 0. For the last row, 0x100 has the low
    // byte 0 and so reads as false.
    struct Case {
        const char* stored;
        int defaultValue;
        bool expected;
    } cases[] = {{"2", 0, true},
                 {"0", 1, false},
                 {"1", 0, true},
                 {nullptr, 1, true},
                 {nullptr, 0, false},
                 // The default is passed as its low byte.
                 {nullptr, 0x100, false}};
    for (const Case& c : cases) {
        // Writing replaces the earlier text. The rows without a key follow a stored "1", which
        // would otherwise still be read.
        WriteSettings(c.stored ? std::string("[Settings]\nNewWinMax=") + c.stored + "\n" : "");
        EXPECT_EQ(ReadSettingBool(Setting::NewWinMax, c.defaultValue), c.expected)
            << (c.stored ? c.stored : "missing") << " default " << c.defaultValue;
    }
}

TEST_F(SettingsTest, WritesAreReadBack) {
    // A negative number checks that the sign survives the trip through text.
    WriteSettingInt(kHiddenShade, -40);
    // The low byte of 0x101 is 1, so "1" is stored rather than 257.
    WriteSettingBool(Setting::NewWinMax, 0x101);
    WriteSettingString(Setting::MusicFontName, u"Cadenzo");
    EXPECT_EQ(ReadSettingInt(kHiddenShade, 0), -40);
    EXPECT_EQ(Text(Setting::NewWinMax), u"1") << "the low byte of the value";
    EXPECT_EQ(Text(Setting::MusicFontName), u"Cadenzo");
    // The raw text is searched because a read and a write that share the same section name would
    // agree with each other whatever that name was.
    EXPECT_NE(Settings().find("[Settings]"), std::string::npos);
}

TEST_F(SettingsTest, WriteIfMissingKeepsAnExistingValue) {
    WriteSettings("[Settings]\nInstSetIndex=4\n");
    // False means that nothing was written, and the next read still finds 4.
    EXPECT_FALSE(WriteSettingIfMissing(Setting::InstSetIndex, u"1"));
    EXPECT_EQ(ReadSettingInt(Setting::InstSetIndex, 0), 4);
    EXPECT_TRUE(WriteSettingIfMissing(Setting::NewWinScroll, u"0"));
    EXPECT_EQ(Text(Setting::NewWinScroll), u"0");
    // The number form takes the low 16 bits, sign-extended.
    EXPECT_TRUE(WriteSettingIntIfMissing(Setting::NewWinPerc, 0x1FFFF));
    // 0x1FFFF keeps 0xFFFF, which is -1 as a signed 16-bit number. The default of 0 could not be
    // mistaken for it.
    EXPECT_EQ(ReadSettingInt(Setting::NewWinPerc, 0), -1);
}

TEST_F(SettingsTest, NumberListsAreReadTenToAKeyBelowTheLimit) {
    std::string text = "[Program Options]\n";
    // Each key is named after the index of its first number: g0, g10 and so on up to g460. The
    // number at index i is i + 1000, so a value shows which position it was read from.
    for (int k = 0; k < 470; k += 10) {
        text += "g" + std::to_string(k) + "=";
        for (int i = 0; i < 10; ++i)
            text += std::to_string(k + i + 1000) + (i < 9 ? " " : "\n");
    }
    WriteSettings(text);
    std::vector<int32_t> values(470, -1);
    // The limit 199 falls inside the line of g190, which holds the indexes 190 to 199. Its first
    // nine numbers are stored and the tenth is not, so the limit works on single numbers and not
    // on whole keys.
    EXPECT_TRUE(ReadSettingList(values.data(), 470, ProgramString::SectionProgramOptions, u"g%d", 199));
    EXPECT_EQ(values[0], 1000);
    EXPECT_EQ(values[198], 1198);
    EXPECT_EQ(values[199], -1) << "at and above the limit the caller's values stay";
    EXPECT_EQ(values[469], -1);

    // A limit above the count stores nothing past the caller's array.
    std::vector<int32_t> small(20, -1);
    // The file still holds numbers up to index 469. With a limit of 10000 it is the count of 20
    // that ends the storing, after g10.
    EXPECT_TRUE(ReadSettingList(small.data(), 20, ProgramString::SectionProgramOptions, u"g%d", 10000));
    EXPECT_EQ(small[19], 1019);
}

TEST_F(SettingsTest, NumberListWithoutKeysChangesNothing) {
    WriteSettings("[Program Options]\nother=1\n");
    std::vector<int32_t> values(40, 7);
    // False tells the caller that no key of the list was found, and the array keeps the defaults
    // the caller put there.
    EXPECT_FALSE(ReadSettingList(values.data(), 40, ProgramString::SectionProgramOptions, u"g%d", 40));
    EXPECT_EQ(values, std::vector<int32_t>(40, 7));
}

TEST_F(SettingsTest, ShortAndDamagedListLinesStoreWhatTheyHold) {
    // A short line leaves a gap and does not pull later numbers forward: g10 still starts at index
    // 10 although g0 holds three numbers. The numbers of g20 do not fit in 32 bits and are held at
    // the nearest end of the range.
    WriteSettings("[Program Options]\ng0=1 2 3\ng10=4 x 5\ng20=99999999999 -99999999999\n");
    std::vector<int32_t> values(30, -5);
    ASSERT_TRUE(ReadSettingList(values.data(), 30, ProgramString::SectionProgramOptions, u"g%d", 30));
    EXPECT_EQ((std::vector<int32_t>(values.begin(), values.begin() + 4)), (std::vector<int32_t>{1, 2, 3, -5}));
    EXPECT_EQ(values[10], 4);
    EXPECT_EQ(values[11], -5) << "scanning stops at the first text that is no number";
    EXPECT_EQ(values[20], INT32_MAX);
    EXPECT_EQ(values[21], INT32_MIN);
}

TEST_F(SettingsTest, NumberListsRoundTripWithTenNumbersAKey) {
    std::vector<int32_t> written(25);
    // The signs alternate, so the last five numbers, from index 20 on, are 60, -63, 66, -69 and
    // 72.
    for (int i = 0; i < 25; ++i)
        written[static_cast<size_t>(i)] = i * (i % 2 ? -3 : 3);
    WriteSettingList(written.data(), 25, ProgramString::SectionChromaticSpellingTables, u"g%d");
    // 25 numbers need three keys. The third has five left and is filled up to ten with zeros.
    EXPECT_NE(Settings().find("g20=60 -63 66 -69 72 0 0 0 0 0"), std::string::npos)
        << "numbers past the count are written as 0\n"
        << Settings();
    std::vector<int32_t> read(30, 1);
    // The limit of 25 ends the read before the zeros that fill up g20.
    ASSERT_TRUE(ReadSettingList(read.data(), 30, ProgramString::SectionChromaticSpellingTables, u"g%d", 25));
    EXPECT_EQ(std::vector<int32_t>(read.begin(), read.begin() + 25), written);
}

TEST_F(SettingsTest, DocumentOpeningFlagsAndTheirSetters) {
    // Nothing has been stored yet, so these three are the defaults.
    EXPECT_TRUE(GetOpenOlderDocsAsUntitled());
    EXPECT_TRUE(GetOpenTemplatesAsUntitled());
    EXPECT_FALSE(GetConfirmConversion());
    EXPECT_TRUE(SetOpenOlderDocsAsUntitled(false)) << "answers the value replaced";
    EXPECT_FALSE(GetOpenOlderDocsAsUntitled());
    EXPECT_FALSE(SetConfirmConversion(true));
    EXPECT_TRUE(GetConfirmConversion());
    // Setting a flag to the value it already has answers that value too, here the default.
    EXPECT_TRUE(SetOpenTemplatesAsUntitled(true));
}

TEST_F(SettingsTest, ColoursReplaceOnlyWhatTheFileHolds) {
    COLORREF before[DisplayColorCount];
    GetDisplayColors(before, DisplayColorCount);
    // The key names count from 1 and the arrays from 0: c5 is display colour 4, c6 is display
    // colour 5 and cc2 is custom colour 1.
    WriteSettings("[Colors]\nc5=\nc6=255\ncc2=65280\nUseColor=0\n");
    // Turned on first, so that the false read below can come from UseColor=0 alone.
    SetColorDisplay(true);
    LoadColorSettings();
    COLORREF after[DisplayColorCount];
    GetDisplayColors(after, DisplayColorCount);
    EXPECT_EQ(after[4], before[4]) << "an empty text leaves the colour";
    EXPECT_EQ(after[5], 255u);
    EXPECT_EQ(GetCustomColors()[1], 65280u);
    EXPECT_FALSE(GetColorDisplay());

    SaveColorSettings();
    // The string ids of the colour keys follow one another, so adding 5 to the first gives the key
    // c6.
    EXPECT_EQ(ReadSettingInt(MakeSettingID(ProgramString::SectionColors, ProgramString::KeyDisplayColor1 + 5), 0), 255);
    // The file did not name the sixteenth custom colour, yet the save writes it: 16777215 is
    // 0xFFFFFF, white.
    EXPECT_EQ(Text(MakeSettingID(ProgramString::SectionColors, ProgramString::KeyCustomColor1 + 15)), u"16777215");
    EXPECT_EQ(Text(Setting::UseColor), u"0");
}

// The remembered question: the stored answer, else dialog 417.
class RememberedQuestionTest : public DialogRobotTest<SettingsTest> {
protected:
    // Counts the dialogs that opened, so a test can tell an answer from the file from one given in
    // the dialog.
    int shown = 0;
    // Sets up the reply to dialogs that open from now on. Call it before the question is asked; a
    // later call replaces the reply.
    void Answer(int command, bool dontAskAgain) {
        WindowCore::SetDialogRobot([this, command, dontAskAgain](HWND dialog, int templateId) {
            ++shown;
            EXPECT_EQ(templateId, 417);
            ScvUString text;
            GetDlgItemUString(dialog, 10, text);
            question = text.GetText();
            if (dontAskAgain)
                CheckDlgButton(dialog, 11, BST_CHECKED);
            // Posted, not sent: the command waits in the queue until the robot has returned, so
            // the dialog does not close while its items are still in use here.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
    }
    // The text of the dialog shown last.
    std::u16string question;
    static constexpr SettingID kAnswer = Setting::DontAskApp;
};

TEST_F(RememberedQuestionTest, StoredAnswersAreGivenWithoutAsking) {
    // The robot is there although no dialog is expected: one that opened would be answered and
    // counted instead of waiting for a user.
    Answer(6, false);
    // What a stored 1 means depends on the message: it gives false for the extension question and
    // true for the others.
    struct Case {
        UINT message;
        const char* stored;
        bool expected;
    } cases[] = {{LibraryString::ExtensionOwnerQuestion, "1", false},
                 {LibraryString::OpenCommandOwnerQuestion, "1", true},
                 {LibraryString::OpenCommandOwnerQuestion, "0", false},
                 {7999, "1", true}};
    for (const Case& c : cases) {
        WriteSettings(std::string("[Settings]\nDontAskApp=") + c.stored + "\n");
        EXPECT_EQ(AskRemembered(kAnswer, c.message, u"a", u"b", u"c"), c.expected) << c.message << " " << c.stored;
    }
    EXPECT_EQ(shown, 0);
}

TEST_F(RememberedQuestionTest, AnAnswerIsRememberedOnlyWhenTheBoxIsTicked) {
    // For the open command question both 6 and 7 can be stored, as 1 and 0. For the extension
    // question a ticked 7 stores 1, which reads back as false, and a ticked 6 stores nothing.
    // Command 2 gives false and stores nothing even with the tick.
    struct Case {
        UINT message;
        int command;
        bool tick;
        bool result;
        const char16_t* stored;
    } cases[] = {
        {LibraryString::OpenCommandOwnerQuestion, 6, true, true, u"1"},
        {LibraryString::OpenCommandOwnerQuestion, 7, true, false, u"0"},
        {LibraryString::OpenCommandOwnerQuestion, 6, false, true, u"<missing>"},
        {LibraryString::ExtensionOwnerQuestion, 7, true, false, u"1"},
        {LibraryString::ExtensionOwnerQuestion, 6, true, true, u"<missing>"},
        {LibraryString::OpenCommandOwnerQuestion, 2, true, false, u"<missing>"},
    };
    for (const Case& c : cases) {
        // Without this the answer stored by one row would be given to the next row and no dialog
        // would open.
        WriteSettings("");
        Answer(c.command, c.tick);
        EXPECT_EQ(AskRemembered(kAnswer, c.message, u".mus", u"Other", u"ScorvoBinary"), c.result)
            << c.message << " command " << c.command;
        EXPECT_EQ(Text(kAnswer), c.stored) << c.message << " command " << c.command;
    }
    // One dialog for each of the six rows, so no row was answered from the file.
    EXPECT_EQ(shown, 6);
    EXPECT_NE(question.find(u"Other"), std::u16string::npos) << "the message shows its arguments";
}

} // namespace
