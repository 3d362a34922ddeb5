/*
 * Keeps the program-wide spelling table and twelve per-pitch overrides behind an on/off switch.
 * The two are stored apart, and neither lookup consults the other. Reads outside the range answer
 * 0 and override writes outside it are dropped, while the GlobalReset callback returns all three
 * variables to their starting values.
 */
#include "Mensor/File/Options/ChromaticSpellingTable.h"

#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <array>

namespace {

// Major keys write the black keys from the step above but the tritone from the step below; minor keys take only
// the step above the tonic from the step above.
constexpr std::array<uint8_t, kChromaticSpellingTableSize> kInitialSpellingTable = {
    0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, //
    0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

std::array<uint8_t, kChromaticSpellingTableSize> spellingTable = kInitialSpellingTable;
bool overridesActive = false;
std::array<int, kChromaticSpellingColumns> spellingOverrides{};
const GlobalReset spellingTableReset([] {
    spellingTable = kInitialSpellingTable;
    overridesActive = false;
    spellingOverrides.fill(0);
});

bool IsSpellingColumn(int column) {
    return column >= 0 && column < kChromaticSpellingColumns;
}

} // namespace

int GetChromaticSpellingMethod() {
    return kChromaticSpellingMethod;
}

void SetChromaticSpellingMethod(int) {}

int CopyChromaticSpellingTable(uint8_t* out) {
    // The caller's buffer must hold all 36 bytes, as no length is passed.
    std::copy(spellingTable.begin(), spellingTable.end(), out);
    return kChromaticSpellingTableSize;
}

void SetChromaticSpellingTable(const uint8_t* in, int length) {
    // The clamp keeps the copy inside the table: a length of 50 copies 36 bytes, and a negative
    // one copies nothing.
    std::copy(in, in + std::clamp(length, 0, kChromaticSpellingTableSize), spellingTable.begin());
}

uint8_t GetChromaticSpellingChoice(int row, int column) {
    if (row < 0 || row >= kChromaticSpellingRows || !IsSpellingColumn(column))
        return ChromaticSpellingChoice::kFromStepBelow;
    // Rows lie one after another, so row 1, column 1 is index 13, which starts as 1.
    return spellingTable[static_cast<size_t>(row * kChromaticSpellingColumns + column)];
}

bool GetSpellingOverridesActive() {
    return overridesActive;
}

void SetSpellingOverridesActive(bool on) {
    // Setting the state it already has must leave the values alone; only a real switch clears
    // them.
    if (on == overridesActive)
        return;
    overridesActive = on;
    spellingOverrides.fill(0);
}

int GetSpellingOverrideAt(int column) {
    return overridesActive && IsSpellingColumn(column) ? spellingOverrides[static_cast<size_t>(column)] : 0;
}

void SetSpellingOverrideAt(int value, int column) {
    if (overridesActive && IsSpellingColumn(column))
        spellingOverrides[static_cast<size_t>(column)] = value;
}
