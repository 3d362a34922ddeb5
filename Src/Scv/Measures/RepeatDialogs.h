#pragma once
// The dialogs of the repeat elements: the backward repeat (259), the ending (262), the choice of an element to place
// (261) with the definitions of text repeats (260) and their enclosures, and the text repeat placed at a measure
// (265). Each works on the caller's copy of the record, which the caller saves when the dialog ends with OK.

#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Output/EnclosureSpec.h"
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

// The element to place: a text-repeat definition number or a code of RepeatElement; 0 for Cancel. Its buttons
// create, edit, duplicate, delete and reorder text-repeat definitions (each change one undoable edit of its own).
int16_t ChooseRepeatElement(int16_t current);

// A text-repeat definition with its text and enclosure, edited in the definition dialog.
struct TextRepeatDefDialogData {
    TextRepeatDef record;
    ScvUString text;
    EnclosureSpec enclosure;
    int16_t number = 0;
};
bool RunTextRepeatDefDialog(TextRepeatDefDialogData& data, HWND parent);
// Loads the definition (a new one: right after the highest number) and saves it, text and enclosure included.
TextRepeatDefDialogData LoadTextRepeatDefinition(int16_t number);
bool SaveTextRepeatDefinition(const TextRepeatDefDialogData& data);
// The enclosure of the definition designed in the enclosure dialog on a scratch copy of the definition, starting
// from the shape (an EnclosureSpec shape; kNone: as the enclosure is); the shape afterwards and whether the
// definition is enclosed. Cancel leaves shape and enclosure as they were.
bool EditTextRepeatEnclosure(const ScvUString& text, int& shape, EnclosureSpec& enclosure, HWND dialog,
                             TextRepeatDefDialogData& data);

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
