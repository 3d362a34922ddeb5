#pragma once
// Frozen systems: ranges of measures that the layout update keeps together on one staff system (FreezeMeasures
// records of the current part), written, shortened and split here; the layout update itself removes them when asked.

#include <cstdint>
#include <vector>

// The mode of every range written by Fit Music and the measure moves.
inline constexpr int16_t kFrozenRangeMode = 1;

// The range that starts at the measure: the measure after its last one and its mode; false when none starts there.
bool LoadFrozenRange(int16_t first, int16_t& after, int16_t& mode);
// Writes the range first .. after - 1 (replacing one that starts there).
bool SaveFrozenRange(int16_t first, int16_t after, int16_t mode);
// Freezes measures first..last into one system. The range stops before a measure that starts a new page; with
// clearBreaks the measures after the first lose their new-system mark; with unfreezeFirst the ranges that start in
// the range are removed and the one running into it is cut at first.
void FreezeMeasureRange(int16_t first, int16_t last, int16_t mode, bool unfreezeFirst, bool clearBreaks);
// Every range that starts before the measure and runs past it ends before the measure.
void TruncateFrozenAt(int16_t measure);
// The first measure of the system holding first and the last measure of the system holding last (0 for a measure
// without a system).
void SystemSpanOfMeasures(int16_t first, int16_t last, int16_t& spanStart, int16_t& spanEnd);
// The first measures of the frozen ranges that start in from..to, in increasing order.
std::vector<int16_t> FrozenRangeStarts(int16_t from, int16_t to);
// Releases the range of the first system that crushes a measure (draws it at under four fifths of the width it was
// spaced to) and the ranges after it, so that the next layout fits those systems to their widths and that one takes
// fewer measures: the number released.
int ReleaseSqueezedFrozenRanges();
