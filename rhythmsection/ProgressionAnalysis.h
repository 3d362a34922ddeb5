#pragma once
// The progression cut into groups (four-measure cadences, two-measure pairs, single and split measures) by root
// movement and chord classes; each group's measures get the style resource types the part generators play.

#include <optional>

namespace rhythm {

// (x - y) mod 12 for two pitch classes: 7 when y lies a fifth below x.
int IntervalDown(int x, int y);
void AnalyseProgression();
bool IsFourBarCadence(int a);
// The strength (1 to 3) of the pair a, a + 1; none when it is no pair.
std::optional<int> TwoBarStrength(int a);
bool IsOneBarGroup(int a);
void MarkFourBarCadence(int a);
void MarkTwoBarGroup(int a);
void MarkOneBarGroup(int a);
void MarkSplitMeasure(int a);

// The quality classes, by their quality codes.
bool InMinorSeventh(char q);
bool InDominant(char q);
bool InPlainDominant(char q);
bool InFlatFiveDominant(char q);
bool InAugmentedDominant(char q);
bool InMajor(char q);
bool InMinor(char q);
bool InMinorMajor(char q);
bool InMinorTonic(char q);

} // namespace rhythm
