#pragma once
// The measure attributes dialog: the barlines at both ends, two measure flags and the extra space before and after
// the music of one measure or of a range of measures. With one measure the spin steps from measure to measure,
// storing what the controls show into the measure that is left. Everything the dialog stores is one undo step, and
// Cancel takes all of it back.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

// The dialog's template and controls.
namespace MeasureAttributesItem {
inline constexpr WORD kTemplate = 225;
inline constexpr int First = 5, Spin = 6, ToLabel = 7, Last = 8, Step = 51;
inline constexpr int FirstRight = 10, CustomRight = 17, FirstLeft = 20, CustomLeft = 27;
inline constexpr int KeepWidth = 28, HideNumber = 42, EndsRest = 43, CloseBarline = 45, EndsSection = 46;
inline constexpr int FrontSpace = 58, BackSpace = 59, UseFrontSpace = 60, UseBackSpace = 61;
} // namespace MeasureAttributesItem

// What the controls hold that the dialog stores. The barline choices are button ids (0: none, for measures that
// differ); the flags are CheckState values (indeterminate leaves each measure's own bit).
struct MeasureAttributesControls {
    int rightChoice = 0, leftChoice = 0;
    int16_t customRight = 0, customLeft = 0;
    int endsRest = 0, endsSection = 0, closeBarline = 0;
    int16_t frontSpace = 0, backSpace = 0;
    bool useFrontSpace = false, useBackSpace = false;
};

// Barline kinds (the high nibble of the measure's flag bytes) and their buttons.
int RightBarlineButtonOfKind(int kind);
int LeftBarlineButtonOfKind(int kind);
int RightBarlineKindOfButton(int button);
int LeftBarlineKindOfButton(int button);
// The right barlines that also end a multimeasure rest and close the section: double, final and thick.
bool IsFlagSettingBarlineButton(int button);

// The controls from measures first..last: the first measure sets them, every further one merges (a differing flag
// becomes indeterminate, a differing barline leaves no choice); the extra spaces are the last measure's. Stops at
// the first missing measure; false when first is missing.
bool LoadMeasureAttributes(int16_t first, int16_t last, MeasureAttributesControls& controls);
// Stores the controls into measures first..last (stopping at the first missing one); rests that span a changed
// barline are made again. Whether a measure changed.
bool StoreMeasureAttributes(int16_t first, int16_t last, const MeasureAttributesControls& controls);
// A click on right barline button: the chosen one again is kept with one measure and cleared for a range; another
// one becomes the choice and sets or clears the three flags with it.
void ChooseRightBarline(MeasureAttributesControls& controls, int button, bool singleMeasure);

// Runs the dialog over first..last inside one edit; true when confirmed (the edit kept), false when cancelled (the
// edit rolled back).
bool EditMeasureAttributesDialog(HWND parent, int16_t first, int16_t last);
