#pragma once
// The dialogs of the repeat elements: the backward repeat (259), the ending (262), the choice of an element to place
// (261) and the text repeat placed at a measure (263). Each works on the caller's copy of the record, which the
// caller saves when the dialog ends with OK.

#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>
#include <vector>

// Endings and text repeats keep this many passes at most.
inline constexpr size_t kMostRepeatPasses = 256;

// The backward repeat at the measure; the bracket's staff-list controls only with bracketControls.
bool RunBackRepeatDialog(RepeatBack& record, int16_t measure, bool bracketControls);

struct EndingDialogData {
    RepeatEndingStart record;
    ScvUString text;
    std::vector<int16_t> passes;
    int16_t first = 0, last = 0;
    // Placing an ending over a range: the title names it and the back-repeat option is offered.
    bool rangeAndOption = false;
    bool backRepeat = false;
};
bool RunEndingDialog(EndingDialogData& data, HWND parent);

// The element to place: a text-repeat definition number or a code of RepeatElement; 0 for Cancel.
int16_t ChooseRepeatElement(int16_t current);

struct TextRepeatAssignDialogData {
    TextRepeatAssign record;
    int16_t measure = 0;
    std::vector<int16_t> passes;
};
bool RunTextRepeatAssignDialog(TextRepeatAssignDialogData& data);

// Passes as text, runs of three or more written first-last ("1-3, 5"), and back; the parse keeps at most `most`
// passes, each a number from 1 or a range a-b, and ignores what is neither.
std::string FormatShortList(const std::vector<int16_t>& values);
std::vector<int16_t> ParseShortList(const std::string& text, size_t most);
