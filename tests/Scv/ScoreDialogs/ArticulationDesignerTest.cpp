// The articulation designer: its symbol previews show the character in its own font, made smaller when it is wider
// than three quarters of the preview, or the shape; a copy kind chosen on OK moves the assignments of the
// articulation with it.

#include "Scv/ScoreDialogs/ArticulationDesigner.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/FontNames.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace add = ArticulationDesignerDialog;

// The music font's accent, and sizes at which it fits the preview and at which it is far wider.
constexpr int32_t kAccent = 62;
constexpr int16_t kSmallSize = 24, kHugeSize = 400;
constexpr int16_t kDefinition = 1;
// How far below its entry a vertical copy reaches: the assignment's y less the copy distance.
constexpr int16_t kCopyDistance = 24, kAssignY = 70;

// The fixture runs the designer on definition 1 through a dialog robot. Tests store the definition
// with Define, act on the open dialog inside Run, and then look at the painted preview or at the
// records that OK has stored.
class ArticulationDesignerTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Define writes kMusicFontNumber into the records, so the font has to be registered under
        // exactly that number for the preview to find it.
        ASSERT_EQ(TextFontNames::FindOrAddFontName(0x2002, DefaultMusicFontName, kMusicFontNumber), kMusicFontNumber);
    }
    // Saves over definition 1, so a loop that calls this again starts without the flags an earlier
    // pass stored. Main and alternate symbol are alike.
    static void Define(int16_t size, uint16_t flags = 0) {
        ArticDef def;
        def.SetMainChar(kAccent);
        def.SetAltChar(kAccent);
        def.fontMain = def.fontAlt = kMusicFontNumber;
        def.sizeMain = def.sizeAlt = size;
        def.flags = flags;
        ASSERT_TRUE(def.Save(kDefinition));
    }
    // Makes an entry with one assignment of definition 1 at y 70 and returns its number. The
    // checks are EXPECT because a gtest ASSERT can't be used in a function that returns a value.
    static int32_t EntryWithAssignment() {
        const int32_t entry = CreateEntry();
        ENTRYREC record;
        EXPECT_TRUE(LoadEntry(entry, record));
        // The entry itself is marked as having articulations, and saved, before the assignment is
        // attached to it.
        record.flags |= kEntryHasArticulations;
        EXPECT_TRUE(SaveEntry(record));
        ArticAssign assign;
        assign.def = kDefinition;
        assign.yOffset = kAssignY;
        EXPECT_GE(AppendArticulationAssign(entry, assign), 0);
        return entry;
    }
    // Runs the designer on the definition; the script acts on it, then the button ends it.
    bool Run(int button, std::function<void(HWND)> script) {
        // The robot holds copies of the script and the button. The button is posted after the
        // script, so the dialog is still open for everything the script does. The tests see true
        // from Run after IDOK and false after IDCANCEL.
        WindowCore::SetDialogRobot([=](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, add::kTemplate);
            script(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        int16_t number = kDefinition;
        return RunArticulationDesigner(nullptr, number);
    }
    // An empty preview leaves columns at 0 and both edges at -1; width is the client width the
    // edges are measured against.
    struct Ink {
        int columns = 0, leftmost = -1, rightmost = -1, width = 0;
    };
    // The columns of a preview that hold dark pixels, as painted now.
    static Ink InkOf(HWND dialog, int id) {
        HWND preview = GetDlgItem(dialog, id);
        Ink ink;
        if (!preview)
            return ink;
        // Invalidating and then updating makes the preview paint at once; otherwise the pixels
        // read below could date from before the script's last change.
        InvalidateRect(preview, nullptr, TRUE);
        UpdateWindow(preview);
        RECT client{};
        GetClientRect(preview, &client);
        ink.width = client.right;
        for (int x = 0; x < client.right; ++x) {
            bool dark = false;
            // A pixel is dark when its low byte is under 0x80, and the first dark one settles the
            // column.
            for (int y = 0; y < client.bottom && !dark; ++y)
                dark = (WindowCore::BackingPixel(preview, x, y) & 0xFF) < 0x80;
            if (!dark)
                continue;
            ++ink.columns;
            // Columns run from left to right, so the left edge is set once while the right edge
            // moves on with each dark column.
            if (ink.leftmost < 0)
                ink.leftmost = x;
            ink.rightmost = x;
        }
        return ink;
    }
    // Setting a check mark from code doesn't stand in for the click, so the BN_CLICKED
    // notification is sent the way a button reports it, with its id and window handle.
    static void Press(HWND dialog, int id) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
};

TEST(ArticPreviewPercentTest, ACharacterWiderThanThreeQuartersIsShownSmaller) {
    struct Case {
        int32_t width, character, percent;
    };
    // Three quarters of 400 is 300: a 300 wide character stays at 100 percent, 301 gives 300 * 100
    // / 301 = 99 rounded down, and 600 gives 50. A character of width 0 and a preview of width 1
    // also give 100, not a division by zero or a size of 0.
    for (const Case c :
         {Case{400, 300, 100}, {400, 10, 100}, {400, 301, 99}, {400, 600, 50}, {400, 0, 100}, {1, 1000, 100}})
        EXPECT_EQ(ArticPreviewPercent(c.width, c.character), c.percent) << c.width << " " << c.character;
}

TEST_F(ArticulationDesignerTest, TheSymbolPreviewShowsTheCharacterCentredAndWithinItsWindow) {
    // The small size fits as it is, while the huge one passes only if the preview reduces it.
    for (int16_t size : {kSmallSize, kHugeSize}) {
        Define(size);
        Ink ink;
        EXPECT_FALSE(Run(IDCANCEL, [&](HWND dialog) { ink = InkOf(dialog, add::kMainPreview); }));
        ASSERT_GT(ink.columns, 0) << size;
        // A blank column at each side shows that the character isn't cut off at the edges.
        EXPECT_GT(ink.leftmost, 0) << size << ": the character fits the preview";
        EXPECT_LT(ink.rightmost, ink.width - 1) << size;
        // The sum of the edges is twice the middle, so it is compared with the whole width. The
        // tolerance of an eighth therefore lets the middle be off by a sixteenth: at width 160 the
        // sum may differ by 20, the middle by 10.
        EXPECT_LE(std::abs((ink.leftmost + ink.rightmost) - ink.width), ink.width / 8) << size << ": centred";
    }
}

TEST_F(ArticulationDesignerTest, ChoosingAShapeShowsTheShapeInsteadOfTheCharacter) {
    Define(kSmallSize);
    Ink character, shape;
    Run(IDCANCEL, [&](HWND dialog) {
        character = InkOf(dialog, add::kMainPreview);
        // Moves the radio mark first, so that the dialog finds the shape chosen when the click
        // arrives. Both pictures are taken in the same open dialog.
        CheckRadioButton(dialog, add::kMainShape, add::kMainChar, add::kMainShape);
        Press(dialog, add::kMainShape);
        shape = InkOf(dialog, add::kMainPreview);
    });
    EXPECT_GT(character.columns, 0);
    EXPECT_EQ(shape.columns, 0) << "shape 0 is no shape: the preview is empty";
}

TEST_F(ArticulationDesignerTest, ACopyKindChosenOnOkMovesTheAssignments) {
    struct Case {
        int copySelection;
        int16_t run, runLimit;
        uint16_t copyFlags;
    };
    // Selection 2 is the horizontal copy, which puts the distance 24 in run and leaves runLimit 0.
    // Selection 1 is the vertical one, which leaves run 0 and puts 70 - 24 = 46 in runLimit. The
    // test enters no distance, so the 24 comes from the designer's side.
    for (const Case c : {Case{2, kCopyDistance, 0, ArticDef::kHorizontalRun},
                         {1, 0, static_cast<int16_t>(kAssignY - kCopyDistance), ArticDef::kVerticalRun}}) {
        // Each pass resets the definition and makes an entry of its own, so the assignment checked
        // hasn't been touched by the other copy kind.
        Define(kSmallSize);
        const int32_t entry = EntryWithAssignment();
        ASSERT_TRUE(Run(IDOK, [&](HWND dialog) {
            CheckDlgButton(dialog, add::kCopy, BST_CHECKED);
            Press(dialog, add::kCopy);
            SetDlgComboSelection(dialog, add::kCopyCombo, c.copySelection);
        }));
        // The mask keeps other flags out of the comparison and also fails if both copy kinds are
        // set at once.
        EXPECT_EQ(ArticDef(kDefinition).flags & ArticDef::kCopyMask, c.copyFlags) << c.copySelection;
        ArticAssign assign;
        ASSERT_TRUE(LoadArticulationAssign(assign, entry, 0));
        EXPECT_EQ(assign.run, c.run) << c.copySelection;
        EXPECT_EQ(assign.runLimit, c.runLimit) << c.copySelection;
    }
}

// A new definition starts as the music font's accent and plays as one (a quarter louder) unless the user sets its
// playback otherwise; the playback "none" chosen is kept.
TEST_F(ArticulationDesignerTest, ANewDefinitionPlaysAsItsSymbolIsPlayedUnlessTheUserSaysOtherwise) {
    struct Case {
        bool chooseNone;
        uint16_t playbackFlags;
        int16_t velocity;
    };
    // Left alone, the new definition gets velocity 125 as a percentage for both notes. With "none"
    // chosen, flags and values must both be 0, so the symbol's default isn't put back on OK. The
    // mask includes the duration bit to show that it stays clear.
    for (const Case c : {Case{false, ArticDef::kChangesPlayback | ArticDef::kVelocityPercent, 125}, {true, 0, 0}}) {
        // The robot is set directly because Run is tied to the existing definition 1.
        WindowCore::SetDialogRobot([&](HWND dialog, int) {
            if (c.chooseNone)
                SetDlgComboSelection(dialog, add::kPlaybackKind, 1);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(IDOK), 0);
        });
        // Number 0 asks for a new definition; the call replaces it with the number given, which is
        // then used to load the record.
        int16_t number = 0;
        ASSERT_TRUE(RunArticulationDesigner(nullptr, number));
        const ArticDef made(number);
        EXPECT_EQ(made.MainChar(), kAccent);
        EXPECT_EQ(made.flags2 & (ArticDef::kChangesPlayback | ArticDef::kVelocityPercent | ArticDef::kDurationPercent),
                  c.playbackFlags)
            << c.chooseNone;
        EXPECT_EQ(made.placement19to24[ArticDef::kAmpTopNote], c.velocity) << c.chooseNone;
        EXPECT_EQ(made.placement19to24[ArticDef::kAmpBotNote], c.velocity) << c.chooseNone;
    }
}

TEST(ArticAdjustmentTest, TheFirstAdjustmentAwayFromItsNeutralValueIsShownFirst) {
    // Values of start, duration and amplitude (top and bottom note), the percentage bits, the adjustment shown first
    // and whether the definition changes playback at all.
    struct Case {
        int16_t values[6];
        uint16_t percents;
        int first;
        bool plays;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0, 1, false},       {{100, 100, 100, 100, 100, 100}, 0x38, 1, false},
        {{0, 0, 5, 0, 0, 0}, 0, 3, true},        {{0, 0, 0, 0, 120, 80}, 0, 4, true},
        {{100, 100, 0, 0, 0, 0}, 0x10, 1, true}, {{100, 100, 100, 100, 0, 0}, 0x10, 3, true},
    };
    for (const Case& c : cases) {
        ArticDef def;
        // The six values are three pairs in the order start, duration, amplitude, filling the
        // array from its first element.
        std::copy(std::begin(c.values), std::end(c.values), def.placement19to24);
        def.flags2 = c.percents;
        EXPECT_EQ(FirstChangedAdjustment(def), c.first) << c.percents << " " << c.values[0];
        EXPECT_EQ(!ArticPlaybackNeutral(def), c.plays)
            << c.percents << ": a mixture of percentages and values plays even when each is neutral";
    }
}

TEST_F(ArticulationDesignerTest, OkStoresThePositionChoiceAndTheOptions) {
    Define(kSmallSize);
    // Define stored flags as 0, so the bits found in flags afterwards were set by OK.
    ASSERT_TRUE(Run(IDOK, [&](HWND dialog) {
        SetDlgComboSelection(dialog, add::kAutoPosition, 2);
        for (int id : {add::kTopNote, add::kOutsideStaff, add::kHandedBack, add::kSnap})
            CheckDlgButton(dialog, id, BST_CHECKED);
    }));
    const ArticDef stored(kDefinition);
    EXPECT_EQ(stored.GetPositionChoice(), 2);
    // Checks the stored form of choice 2 as well as what GetPositionChoice reads back, so a change
    // to both sides of the encoding is noticed too.
    EXPECT_EQ(stored.flags & 0x0F, 0x0C);
    EXPECT_EQ(stored.flags & (0x0080 | 0x1000 | 0x0200), 0x0080 | 0x1000 | 0x0200);
    EXPECT_EQ(stored.flags2 & 0x0001, 0x0001);
}

TEST_F(ArticulationDesignerTest, TheDistancesDialogTakesItsFieldsOnOkOnly) {
    // The unit is a global that other tests share. The checks below are EXPECT, which carry on
    // after a failure, so the line restoring it is still reached.
    const int savedUnit = CurrentMeasurementUnit;
    // In this unit the fields show the stored numbers unconverted: 4 appears as "4", and 30 typed
    // is stored as 30.
    CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    for (int button : {IDOK, IDCANCEL}) {
        int16_t values[4] = {1, 2, 3, 4};
        int16_t* const distances[4] = {&values[0], &values[1], &values[2], &values[3]};
        std::string shown;
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, add::kOffsetsTemplate);
            // Controls 3 to 6 stand for the four distances in order, so control 6 shows the
            // fourth. It is read before the loop writes 30, 40, 50 and 60 into the fields.
            char text[16] = {};
            GetDlgItemTextA(dialog, 6, text, sizeof text);
            shown = text;
            for (int item = 3; item <= 6; ++item)
                SetDlgItemTextA(dialog, item, std::to_string(item * 10).c_str());
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        // The distances are written through the pointers on OK; after Cancel the result is false
        // and 1, 2, 3, 4 must be unchanged.
        EXPECT_EQ(EditArticDistances(nullptr, distances), button == IDOK);
        EXPECT_EQ(shown, "4");
        const std::vector<int16_t> expected =
            button == IDOK ? std::vector<int16_t>{30, 40, 50, 60} : std::vector<int16_t>{1, 2, 3, 4};
        EXPECT_EQ(std::vector<int16_t>(std::begin(values), std::end(values)), expected) << button;
    }
    CurrentMeasurementUnit = savedUnit;
}

} // namespace
