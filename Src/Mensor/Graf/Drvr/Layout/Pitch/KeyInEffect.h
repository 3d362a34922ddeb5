#pragma once
// The key word in effect for a staff and measure: the measure's key, a staff's own key, a staff that ignores keys
// or shows none, and the key a transposing staff shows when the score is displayed transposed.

#include <cstdint>

class MSPEC;
class StaffSpec;

// Bits of the staff record read for keys.
namespace KeyStaffFlag {
inline constexpr uint16_t IgnoresKeys = 0x2000; // first flag word
inline constexpr uint16_t ShowsNoKey = 0x0001;  // second flag word
} // namespace KeyStaffFlag

// The transposition word of a staff record.
namespace TranspositionWord {
inline constexpr uint16_t Chromatic = 0x2000;
inline constexpr uint16_t KeepKey = 0x4000;
inline constexpr uint16_t AddedMask = 0x003F;
inline constexpr int IntervalShift = 6;
inline constexpr uint16_t IntervalMask = 0x003F;
inline constexpr uint16_t ChromaticAlterationMask = 0x00FF;
inline constexpr int ChromaticIntervalShift = 8;
inline constexpr uint16_t ChromaticIntervalMask = 0x000F;
} // namespace TranspositionWord

uint16_t GetKeyInEffect(int16_t staff, int16_t measure, bool transpose, int* interval = nullptr,
                        const MSPEC* measureSpec = nullptr, const StaffSpec* staffSpec = nullptr,
                        int* chromatic = nullptr);
// The key signature in effect at the measure: on the staff (transposed with the flag, its interval through out), or
// with staff 0 the measure's own key (out 0). 0 for a measure that does not exist.
uint16_t GetKeySigAt(int16_t staff, int16_t measure, bool flag, int16_t* out);
uint16_t GetStaffKey(const StaffSpec& spec, int16_t measure, const MSPEC* measureSpec, int16_t staff, bool transpose,
                     int* interval, int* chromatic);
// The chromatic interval that GetStaffKey gives (steps * 256 + the alteration's byte) in the form the frame's
// transposition takes: the steps in the low byte, the alteration in the high byte.
int16_t ChromaticTranspositionWord(int interval);
// The count raised by added accidentals (a value of 32 or more counts as value - 64); with simplify the shorter of
// the count and its enharmonic fold, a tie keeping the count.
uint16_t TransposeKeyWord(uint16_t formatId, int count, int added, bool simplify);
uint16_t TransposeKeyWord(uint16_t keyWord, int added, bool simplify);

// Keeps the staff's own signature records of the measures in step with its staff record: deleted where the record has
// no independent keys or times, else filled from the measure where they hold nothing yet.
void SyncIndependentSignatures(int16_t staff, int16_t firstMeasure, int16_t lastMeasure);

// Whether transposing staves show transposed pitches: the option variable of the document's view setting, which
// SetDisplayTransposed also writes to its record.
bool IsDisplayTransposed();
void SetDisplayTransposed(bool on);
bool GetKeepOctaveWhenSimplifying();
void SetKeepOctaveWhenSimplifying(bool on);
