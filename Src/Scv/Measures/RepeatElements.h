#pragma once
// The repeat elements as the repeat tool creates, changes and deletes them: the repeat flags of a measure with the
// backward-repeat, ending and text-repeat records they stand for, and the commands over the current region, over
// the selected repeat handles and at a click. Every command runs inside one undoable edit.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"

#include <cstdint>

// The kinds of repeat handles (the record tags of their elements; 92 has no record).
namespace RepeatHandleKind {
inline constexpr int16_t Forward = 92;
inline constexpr int16_t Backward = 203;
inline constexpr int16_t Ending = 204;
inline constexpr int16_t TextRepeat = 244;
} // namespace RepeatHandleKind

// The words of SELECTIONS::keys that a repeat handle uses; the first key (the measure, or the definition of a text
// repeat) is keyLow and the sub-handle is subKey.
namespace RepeatHandleKey {
inline constexpr int Index = 0;
inline constexpr int Individual = 1;
inline constexpr int Staff = 2;
inline constexpr int Measure = 3;
} // namespace RepeatHandleKey
// The report id of a handle's drawn item is kept where the handle list collects them.
inline constexpr int kRepeatHandleReportValue = 6;

// Elements chosen in the selection dialog or kept by a metatool: a positive value is a text-repeat definition.
namespace RepeatElement {
inline constexpr int16_t Forward = -2;
inline constexpr int16_t Backward = -3;
inline constexpr int16_t BackwardWithBracket = -4;
inline constexpr int16_t Ending = -5;
} // namespace RepeatElement

inline int16_t RepeatHandleMeasure(const SELECTIONS& h) {
    return h.keys[RepeatHandleKey::Measure];
}
inline int16_t RepeatHandleStaff(const SELECTIONS& h) {
    return h.keys[RepeatHandleKey::Staff];
}
inline int16_t RepeatHandleIndex(const SELECTIONS& h) {
    return h.keys[RepeatHandleKey::Index];
}

// The show-on default of new elements: 0 while the top-staff-only default is on, else the staff list.
int16_t GetDefaultRepeatStaffList();

// Region commands: nothing while the current region is empty. The first five open and close their own edit; the
// next three run inside the caller's edit and answer whether something changed.
bool CreateForwardRepeat();
bool CreateBackwardRepeat();
bool CreateSimpleRepeat();
bool CreateEndingPair();
bool AlignRegionRepeats();
bool ClearRegionRepeats();
bool ResetRegionRepeats();
bool ApplyRepeatStaffDefault();
// Whether a measure of the region carries a repeat flag; the ending flag of the first such measure.
bool RegionHasRepeats(bool* firstHasEnding);

// Commands on the selected handles of the current handle list.
bool DeleteSelectedRepeats();
bool ResetSelectedRepeats();
bool SetRepeatIndividualPositions(bool on);
bool IsRepeatItemIndividual(const SELECTIONS& handle);
bool IsRepeatItemHiddenOnStaff(const SELECTIONS& handle);
// The reset of ResetSelectedRepeats for the element of one backward-repeat or ending handle; keepLinks keeps a
// linked part's fields linked.
bool ResetRepeatHandleElement(const SELECTIONS& handle, bool keepLinks);

// The editor of the element a handle stands for (double-click); whether something changed.
bool EditRepeatItem(SELECTIONS& handle);
bool EditBackRepeatItem(int16_t measure);
bool EditEndingItem(int16_t measure);
bool EditTextRepeatItem(int16_t index, int16_t measure);

// Places an element on the measures first..last (a text repeat at the staff-measure report's measure, at the
// click's client point when given); with clearFirst the region's elements go first.
bool PlaceRepeatElement(int16_t last, int16_t first, int16_t element, int32_t reportIndex, const POINT* click,
                        bool clearFirst);
// A metatool key held while clicking places the element of its repeat metatool without the dialog.
bool PlaceRepeatAtClick(int32_t reportIndex, int16_t first, int16_t last, POINT click, int16_t metatoolKey);
bool PlaceRepeatOnRegion();
bool PlaceEndingOnRegion();
// Opens the placing edit (which the caller closes) and keeps the element as the minus key's repeat metatool, which
// GetRememberedRepeatElement reads (a forward repeat when there is none).
void RememberRepeatElement(int16_t element);
int16_t GetRememberedRepeatElement();

// The nearest measure from n down with a forward repeat (1 when none); the measure after the first backward repeat
// from n on (0 when a forward repeat after n comes first or there is none); the endings back to the section start.
int16_t FindForwardRepeatBefore(int16_t measure);
int16_t FindMeasureAfterBackRepeat(int16_t measure);
int16_t CountEndingsBefore(int16_t measure);
bool CreateSecondEnding(int16_t measure);

// The views redrawn and the music marked changed after a repeat edit.
void FollowRepeatEdit();
