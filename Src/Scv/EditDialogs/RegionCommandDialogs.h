#pragma once
// The modal dialogs through which the region commands ask for their settings: a transposition interval (with the
// other-interval dialog), a number-or-all value, a staff's notation style, a choice of flags, and the region
// question; and what a multiple paste is asked to repeat. Several remember their last settings for the process.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace TransposeDialog {
inline constexpr WORD kTemplate = 218;
inline constexpr int kUp = 6, kDown = 7, kDiatonic = 8, kChromatic = 9, kDiatonicCombo = 11, kChromaticCombo = 12,
                     kOption = 16;
// Combo entries of the chromatic intervals: 1-26 the table below, 27 any other interval.
inline constexpr int kOtherEntry = 27;
inline constexpr UINT kChromaticList = 1028, kDiatonicList = 1029;
} // namespace TransposeDialog

namespace OtherIntervalDialog {
inline constexpr WORD kTemplate = 57340;
inline constexpr int kSteps = 6, kAlterationLabel = 7, kAlteration = 8;
} // namespace OtherIntervalDialog

namespace NumberOrAllDialog {
inline constexpr WORD kTemplate = 1003, kAlternativeTemplate = 50437;
inline constexpr int kAll = 4, kNumber = 5, kValue = 6;
inline constexpr int16_t kAllValue = -1;
} // namespace NumberOrAllDialog

namespace NotationStyleDialog {
inline constexpr WORD kTemplate = 104;
inline constexpr int kStandard = 5, kPercussion = 6, kBlank = 7, kTablature = 8, kSlash = 9, kRhythmic = 10,
                     kOther = 11, kPopup = 19, kOption20 = 20, kOption21 = 21, kCheck31 = 31;
inline constexpr UINT kPopupList = 4043;
inline constexpr int kDisplayFlagCount = 11;
} // namespace NotationStyleDialog

namespace FlagChoiceDialog {
inline constexpr WORD kTemplate = 251;
inline constexpr int kOption = 10;
} // namespace FlagChoiceDialog

// What the transposition dialog shows and hands back.
struct TranspositionRecord {
    uint8_t diatonic = 0;
    int16_t interval = 0;
    int16_t steps = 0;
    int16_t alteration = 0;
    int16_t direction = 1;
    uint8_t option = 0;
    uint8_t optionShown = 0;
    int16_t octaves = 0;
};

// The process-wide settings the transposition dialog starts from.
struct RememberedTransposition {
    uint8_t diatonic = 0;
    int16_t interval = 0;
    uint8_t option = 0;
};
RememberedTransposition& GetRememberedTransposition();

// The chromatic table entry (1-26) of a step count within the octave and an alteration; 27 for any other.
int ChromaticIntervalEntry(int steps, int alteration);
// The steps and alteration of a table entry 1-26; false for any other entry.
bool ChromaticIntervalOfEntry(int entry, int16_t& steps, int16_t& alteration);
// The record's direction, steps, alteration and octaves from its mode and packed interval.
void UnpackTranspositionInterval(TranspositionRecord& record);
// The packed interval from direction, octaves, steps and alteration (chromatic: alteration in the high byte).
int16_t PackTranspositionInterval(const TranspositionRecord& record);

// Dialog 218 over the remembered settings; both outputs are required (false without them). On OK the settings
// are remembered. Either way the remembered interval goes to the output of its mode and 0 to the other.
bool RunTransposeDialog(HWND parent, int16_t* diatonic, int16_t* chromatic, uint8_t* option);
// The same after remembering the caller's mode, interval and option.
bool RunTransposeDialogWith(HWND parent, int16_t* diatonic, int16_t* chromatic, uint8_t* option, bool diatonicMode);
// Dialog 57340: steps within the octave shown 1-based, and the alteration (the edit disabled without one).
bool RunOtherIntervalDialog(HWND parent, int16_t* steps, int16_t* alteration);

// The record of the multiple paste dialog (1572): {choice A, choice B, count A, count B}, {0, 0, 1, 1} at first.
struct MultiplePasteRecord {
    uint8_t choiceA = 0;
    uint8_t choiceB = 0;
    int16_t countA = 1;
    int16_t countB = 1;
};

// Dialog 1003 (50437 with alternative); -1 stands for all. The value is remembered for the process.
bool RunNumberOrAllDialog(HWND parent, int16_t* value, bool alternative);
int16_t& GetRememberedNumberOrAll();

// The 19-byte notation-style record of a staff.
#pragma pack(push, 1)
struct NotationStyleRecord {
    int32_t style = 0;
    int16_t popupIndex = 0;
    uint8_t option20 = 0;
    uint8_t option21 = 0;
    uint8_t displayFlags[NotationStyleDialog::kDisplayFlagCount] = {};
};
#pragma pack(pop)
static_assert(sizeof(NotationStyleRecord) == 19);
// Dialog 104 on a copy of the record; the record is written back on OK.
bool RunNotationStyleDialog(NotationStyleRecord* record, HWND parent);
// The radio of dialog 104 that shows a style.
int NotationStyleToRadio(int32_t style);
// The display flags a style starts with when the dialog switches to it.
void LoadStyleDefaultDisplayFlags(int32_t style, uint8_t flags[NotationStyleDialog::kDisplayFlagCount]);

// Question 7003 (Yes/No): true for Yes.
bool AskRegionEditQuestion();

// Dialog 251: the flag word's table bits as check boxes and the option; both written back on OK only.
bool RunFlagChoiceDialog(HWND parent, int16_t* flags, uint8_t* option);
// The flag bits of dialog 251's check boxes.
int16_t FlagChoiceBitsOf(int16_t flags);
