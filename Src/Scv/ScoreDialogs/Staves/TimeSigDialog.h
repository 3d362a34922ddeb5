#pragma once
// The time signature dialog: the number of beats and the beat unit chosen on two scroll bars with a preview, the
// common-time and cut-time abbreviation, and, when the caller passes a measure range, the measures it applies to.
// The caller applies the result.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct TimeSig;

namespace TimeSigDialogId {
inline constexpr WORD kDialog = 299;
// The caption string that picks the dialog's second template.
inline constexpr int kAlternateCaption = 7813;
inline constexpr WORD kAlternateDialog = 50447;
inline constexpr int kCaption = 3, kPreview = 5, kBeatsBar = 9, kUnitBar = 11;
inline constexpr int kThrough = 12, kThroughFirst = 13, kThroughLast = 15;
inline constexpr int kToEnd = 16, kToEndFirst = 17;
inline constexpr int kToNextChange = 19, kToNextChangeFirst = 20;
inline constexpr int kAbbreviate = 29;
} // namespace TimeSigDialogId

// Runs the dialog on the time signature (the displayed one when given) and the range; on OK both signatures and the
// range take the dialog's values. The composite records the dialog makes land in an edit of caption 5129.
bool RunTimeSignatureDialog(HWND owner, int captionId, TimeSig* timeSig, TimeSig* displayed, SCVREGION* range);
// Whether the dialog has run in this process.
bool HasTimeSigDialogRun();

// Scroll codes: 0 and 2 one less, 1 and 3 one more, 4 and 5 take the position. Whether the value changed.
bool StepBeats(TimeSig& ts, int code, int position);
bool StepBeatUnit(int code, TimeSig& ts, int position);
// The unit of a scroll position 1-11 (odd plain, even dotted) and the position of a unit.
int32_t BeatUnitOfPosition(int position);
int BeatUnitPosition(int32_t unit);
// The abbreviation bit as the document's common-time and cut-time options give it; whether it can be shown; whether
// the bit differs from the option of its meter.
void AutoAbbreviate(TimeSig& ts);
bool CanAbbreviate(const TimeSig& ts);
bool AbbreviationDiffersFromOption(const TimeSig& ts);
// The range runs from its first measure to the measure before the next change of time signature (or of its
// displayed form), or to the last measure.
void ExtendToNextTimeSigChange(SCVREGION& range);
