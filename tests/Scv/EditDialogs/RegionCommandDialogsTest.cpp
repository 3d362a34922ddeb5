// The region command dialogs: the transposition interval as shown and handed back, the other-interval dialog, the
// number-or-all value, the notation-style radios and the flag choice that drops bits outside its table.
#include "Scv/EditDialogs/RegionCommandDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// A copy of a field of a packed record, which a reference must not bind to.
template <class T> T Value(T value) {
    return value;
}

class RegionCommandDialogsTest : public DialogRobotTest<ScoreTest> {
protected:
    // Each dialog, by its template, is handed to the step of that template.
    void Robot(std::map<int, std::function<void(HWND)>> steps) {
        WindowCore::SetDialogRobot([this, steps](HWND dialog, int templateId) {
            shown.push_back(templateId);
            if (auto it = steps.find(templateId); it != steps.end())
                it->second(dialog);
        });
    }
    static void Post(HWND dialog, int id, WORD code = 0) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), 0); }
    static void ChooseCombo(HWND dialog, int id, int position) {
        SetDlgComboSelection(dialog, id, position);
        Post(dialog, id, CBN_SELCHANGE);
    }
    std::vector<int> shown;
};

TEST(TranspositionIntervalTest, UnpacksAndPacksAsTheDialogShowsIt) {
    struct Case {
        uint8_t diatonic;
        int16_t interval;
        int direction, steps, alteration, octaves, entry;
    };
    const Case cases[] = {
        // A minor third down: steps -2 in the low byte, the alteration +1 in the high byte.
        {0, static_cast<int16_t>((-2 & 0xFF) | (1 << 8)), -1, 2, -1, 0, 8},
        {0, static_cast<int16_t>((-1 & 0xFF) << 8 | 7), 1, 7, -1, 0, 25},
        {0, 4, 1, 4, 0, 0, 15},
        {0, static_cast<int16_t>(2 | (2 << 8)), 1, 2, 2, 0, TransposeDialog::kOtherEntry},
        {1, 7, 1, 7, 0, 0, 0},
        {1, 14, 1, 0, 0, 2, 0},
        {1, -9, -1, 2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        TranspositionRecord r;
        r.diatonic = c.diatonic;
        r.interval = c.interval;
        UnpackTranspositionInterval(r);
        EXPECT_EQ(Value(r.direction), c.direction) << c.interval;
        EXPECT_EQ(Value(r.steps), c.steps) << c.interval;
        EXPECT_EQ(Value(r.alteration), c.alteration) << c.interval;
        EXPECT_EQ(Value(r.octaves), c.octaves) << c.interval;
        if (!c.diatonic) {
            EXPECT_EQ(ChromaticIntervalEntry(r.steps, r.alteration), c.entry) << c.interval;
        }
        EXPECT_EQ(PackTranspositionInterval(r), c.interval) << "round trip of " << c.interval;
    }
    int16_t steps = 0, alteration = 0;
    EXPECT_TRUE(ChromaticIntervalOfEntry(8, steps, alteration));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(alteration, -1);
    EXPECT_FALSE(ChromaticIntervalOfEntry(TransposeDialog::kOtherEntry, steps, alteration));
}

// A remembered minor third down opens on Down and the minor third; OK hands it back packed and remembers it.
TEST_F(RegionCommandDialogsTest, TheTranspositionDialogShowsAndRemembersTheInterval) {
    using namespace TransposeDialog;
    const auto minorThirdDown = static_cast<int16_t>((-2 & 0xFF) | (1 << 8));
    GetRememberedTransposition() = {0, minorThirdDown, 0};
    int direction = 0, entry = 0;
    bool chromaticShown = false;
    Robot({{kTemplate, [&](HWND d) {
                direction = GetCheckedRadioButton(d, kUp, kDown);
                entry = GetDlgComboSelection(d, kChromaticCombo);
                chromaticShown = IsWindowVisible(GetDlgItem(d, kChromaticCombo)) != FALSE;
                Post(d, IDOK);
            }}});
    int16_t diatonic = 99, chromatic = 0;
    EXPECT_TRUE(RunTransposeDialog(nullptr, &diatonic, &chromatic, nullptr));
    EXPECT_EQ(direction, kDown);
    EXPECT_EQ(entry, 8);
    EXPECT_TRUE(chromaticShown);
    EXPECT_EQ(diatonic, 0);
    EXPECT_EQ(chromatic, minorThirdDown);

    // Up a perfect fifth chosen, then Cancel: nothing remembered, the remembered interval still reported.
    Robot({{kTemplate, [&](HWND d) {
                CheckRadioButton(d, kUp, kDown, kUp);
                Post(d, kUp, BN_CLICKED);
                ChooseCombo(d, kChromaticCombo, 15);
                Post(d, IDCANCEL);
            }}});
    EXPECT_FALSE(RunTransposeDialog(nullptr, &diatonic, &chromatic, nullptr));
    EXPECT_EQ(chromatic, minorThirdDown);
    EXPECT_EQ(GetRememberedTransposition().interval, minorThirdDown);

    // The same with OK: up a perfect fifth.
    Robot({{kTemplate, [&](HWND d) {
                CheckRadioButton(d, kUp, kDown, kUp);
                Post(d, kUp, BN_CLICKED);
                ChooseCombo(d, kChromaticCombo, 15);
                Post(d, IDOK);
            }}});
    EXPECT_TRUE(RunTransposeDialog(nullptr, &diatonic, &chromatic, nullptr));
    EXPECT_EQ(chromatic, 4);
    EXPECT_FALSE(RunTransposeDialog(nullptr, nullptr, &chromatic, nullptr)) << "both outputs are required";
}

// Diatonic +7 is an octave with no octaves beside it; +14 is a unison two octaves up. The option shows only when
// the caller asks for it.
TEST_F(RegionCommandDialogsTest, DiatonicOctavesShowAsTheDialogCountsThem) {
    using namespace TransposeDialog;
    struct Case {
        int16_t interval;
        int entry;
    };
    for (const Case c : {Case{7, 8}, Case{14, 1}}) {
        int entry = 0;
        bool optionShown = true;
        Robot({{kTemplate, [&](HWND d) {
                    entry = GetDlgComboSelection(d, kDiatonicCombo);
                    optionShown = IsWindowVisible(GetDlgItem(d, kOption)) != FALSE;
                    Post(d, IDOK);
                }}});
        int16_t diatonic = c.interval, chromatic = 0;
        EXPECT_TRUE(RunTransposeDialogWith(nullptr, &diatonic, &chromatic, nullptr, true));
        EXPECT_EQ(entry, c.entry) << c.interval;
        EXPECT_FALSE(optionShown);
        EXPECT_EQ(diatonic, c.interval) << "OK without changes keeps the octaves";
        EXPECT_EQ(chromatic, 0);
    }
    uint8_t option = 1;
    bool optionShown = false;
    Robot({{kTemplate, [&](HWND d) {
                optionShown = IsWindowVisible(GetDlgItem(d, kOption)) != FALSE;
                SetDlgItemCheckState(d, kOption, 0);
                Post(d, IDOK);
            }}});
    int16_t diatonic = 2, chromatic = 0;
    EXPECT_TRUE(RunTransposeDialogWith(nullptr, &diatonic, &chromatic, &option, true));
    EXPECT_TRUE(optionShown);
    EXPECT_EQ(option, 0);
}

// Entry 27 opens the other-interval dialog; its OK sets the interval, which the combo then shows as 27 again.
TEST_F(RegionCommandDialogsTest, AnyOtherIntervalGoesThroughItsOwnDialog) {
    using namespace TransposeDialog;
    GetRememberedTransposition() = {0, 4, 0};
    int shownSteps = 0;
    HWND outer = nullptr;
    // The outer OK is posted once the inner dialog has its OK waiting, so that it comes after it.
    Robot({{kTemplate,
            [&](HWND d) {
                outer = d;
                ChooseCombo(d, kChromaticCombo, kOtherEntry);
            }},
           {OtherIntervalDialog::kTemplate, [&](HWND d) {
                shownSteps = GetDlgItemShort(d, OtherIntervalDialog::kSteps);
                SetDlgItemShort(d, OtherIntervalDialog::kSteps, 3);
                SetDlgItemShort(d, OtherIntervalDialog::kAlteration, 2);
                Post(d, IDOK);
                Post(outer, IDOK);
            }}});
    int16_t diatonic = 0, chromatic = 0;
    EXPECT_TRUE(RunTransposeDialog(nullptr, &diatonic, &chromatic, nullptr));
    EXPECT_EQ(shownSteps, 5) << "a fifth is interval number 5";
    EXPECT_EQ(chromatic, static_cast<int16_t>(2 | (2 << 8))) << "a doubly augmented third";

    int16_t steps = -3;
    bool alterationEnabled = true;
    Robot({{OtherIntervalDialog::kTemplate, [&](HWND d) {
                shownSteps = GetDlgItemShort(d, OtherIntervalDialog::kSteps);
                alterationEnabled = IsWindowEnabled(GetDlgItem(d, OtherIntervalDialog::kAlteration)) != FALSE;
                Post(d, IDOK);
            }}});
    EXPECT_TRUE(RunOtherIntervalDialog(nullptr, &steps, nullptr));
    EXPECT_EQ(shownSteps, -4);
    EXPECT_FALSE(alterationEnabled);
    EXPECT_EQ(steps, -3);
}

// -1 shows All with the number disabled; a number typed is remembered for the next use.
TEST_F(RegionCommandDialogsTest, TheNumberOrAllValueIsRemembered) {
    using namespace NumberOrAllDialog;
    GetRememberedNumberOrAll() = kAllValue;
    int radio = 0;
    bool editEnabled = true;
    Robot({{kTemplate, [&](HWND d) {
                radio = GetCheckedRadioButton(d, kAll, kNumber);
                editEnabled = IsWindowEnabled(GetDlgItem(d, kValue)) != FALSE;
                CheckRadioButton(d, kAll, kNumber, kNumber);
                Post(d, kNumber, BN_CLICKED);
                SetDlgItemShort(d, kValue, 3);
                Post(d, IDOK);
            }}});
    int16_t value = 0;
    EXPECT_TRUE(RunNumberOrAllDialog(nullptr, &value, false));
    EXPECT_EQ(radio, kAll);
    EXPECT_FALSE(editEnabled);
    EXPECT_EQ(value, 3);
    Robot({{kAlternativeTemplate, [&](HWND d) {
                radio = GetCheckedRadioButton(d, kAll, kNumber);
                Post(d, IDOK);
            }}});
    EXPECT_TRUE(RunNumberOrAllDialog(nullptr, &value, true));
    EXPECT_EQ(radio, kNumber);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(shown.back(), kAlternativeTemplate);
}

TEST(NotationStyleRadioTest, EveryStyleHasItsRadio) {
    using namespace NotationStyleDialog;
    const std::pair<int32_t, int> cases[] = {{1, kStandard}, {2, kPercussion}, {3, kTablature}, {4, kSlash},
                                             {5, kRhythmic}, {6, kBlank},      {0, kOther},     {9, kOther}};
    for (auto [style, radio] : cases)
        EXPECT_EQ(NotationStyleToRadio(style), radio) << style;
}

// A click on the percussion radio sets the style at once; OK takes the radio, not the check boxes.
TEST_F(RegionCommandDialogsTest, TheNotationStyleDialogTakesTheRadioOnOK) {
    using namespace NotationStyleDialog;
    NotationStyleRecord record;
    record.style = 1;
    record.popupIndex = 1;
    record.displayFlags[3] = 1;
    bool percussionOptionEnabled = true;
    Robot({{kTemplate, [&](HWND d) {
                percussionOptionEnabled = IsWindowEnabled(GetDlgItem(d, kOption20)) != FALSE;
                CheckRadioButton(d, kStandard, kOther, kRhythmic);
                Post(d, kRhythmic, BN_CLICKED);
                Post(d, IDOK);
            }}});
    EXPECT_TRUE(RunNotationStyleDialog(&record, nullptr));
    EXPECT_FALSE(percussionOptionEnabled);
    EXPECT_EQ(record.style, 5);
    EXPECT_EQ(record.popupIndex, 1);
    EXPECT_EQ(record.displayFlags[3], 1) << "a radio that acts at OK loads no defaults";

    Robot({{kTemplate, [&](HWND d) {
                CheckRadioButton(d, kStandard, kOther, kPercussion);
                Post(d, kPercussion, BN_CLICKED);
                Post(d, IDCANCEL);
            }}});
    EXPECT_FALSE(RunNotationStyleDialog(&record, nullptr));
    EXPECT_EQ(record.style, 5) << "Cancel changes nothing";
}

// 0x0013 shows boxes 6 and 7; OK without changes gives 0x0003, the bit outside the table dropped.
TEST_F(RegionCommandDialogsTest, TheFlagChoiceKeepsOnlyItsTableBits) {
    std::vector<int> checked;
    Robot({{FlagChoiceDialog::kTemplate, [&](HWND d) {
                for (int id = 5; id <= 9; ++id)
                    if (IsDlgButtonChecked(d, id) == BST_CHECKED)
                        checked.push_back(id);
                Post(d, IDOK);
            }}});
    int16_t flags = 0x0013;
    uint8_t option = 1;
    EXPECT_TRUE(RunFlagChoiceDialog(nullptr, &flags, &option));
    EXPECT_EQ(checked, (std::vector<int>{6, 7}));
    EXPECT_EQ(flags, 0x0003);
    EXPECT_EQ(option, 1);
    EXPECT_EQ(FlagChoiceBitsOf(0x7FFF), 0x002F);
}

// The region question is a Yes/No alert; the default answer (the recording service's) is Yes.
TEST_F(RegionCommandDialogsTest, TheRegionQuestionAnswersYesOrNo) {
    ui->answers = {IDNO};
    EXPECT_FALSE(AskRegionEditQuestion());
    ui->answers = {IDYES};
    EXPECT_TRUE(AskRegionEditQuestion());
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].type & 0xF, static_cast<UINT>(MB_YESNO));
}

} // namespace
