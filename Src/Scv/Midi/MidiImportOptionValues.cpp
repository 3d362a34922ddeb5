/*
 * Passes the MIDI import settings between their callers and the shared option records, converting
 * widths and check-box states on the way. Setters write straight into the record that
 * GetMidiImportOptions returns, so a change shows at the next read, even within a running import.
 * The quantising values are just read here, from GetQuantiseOptions. The track set-up file is the
 * one setting kept in this unit itself.
 */
#include "Scv/Midi/MidiImportOptionValues.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Play/Quantise.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiStaffSetup.h"

#include <algorithm>

namespace {

MENSORFILE setupFile;
const GlobalReset setupFileReset([] { setupFile = MENSORFILE{}; });

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t ToShort(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

int32_t CheckState(bool on) {
    return on ? static_cast<int32_t>(BST_CHECKED) : static_cast<int32_t>(BST_UNCHECKED);
}

} // namespace

bool GetMidiImportFlag0() {
    return GetMidiImportOptions().showSetup;
}

void SetMidiImportFlag0(bool on) {
    GetMidiImportOptions().showSetup = on;
}

bool GetMidiImportFlag1() {
    return GetMidiImportOptions().setInstruments;
}

void SetMidiImportFlag1(bool on) {
    GetMidiImportOptions().setInstruments = on;
}

// InstrumentRoute hands this to RouteForChannel, and CreateStaves gets there just when
// GetMidiImportFlag1 is true.
bool GetMidiImportFlag2() {
    return GetMidiImportOptions().namesFromInstruments;
}

void SetMidiImportFlag2(bool on) {
    GetMidiImportOptions().namesFromInstruments = on;
}

// The resolution goes out through q1 and the mode is returned. The clamp turns a mode of -1 into
// 0, not 255.
uint8_t GetMidiImportQuant(int16_t& q1) {
    const QuantiseOptions& options = GetQuantiseOptions();
    q1 = ToShort(options.resolution);
    return static_cast<uint8_t>(std::clamp<int16_t>(options.fqMode, 0, UINT8_MAX));
}

int16_t GetMidiImportQuantB() {
    return ToShort(GetQuantiseOptions().fqTemper);
}

int16_t GetMidiImportQuantC() {
    return GetQuantiseOptions().xpandMins;
}

int32_t GetMidiImportKeyChoice() {
    return GetMidiImportOptions().keyMode;
}

void SetMidiImportKeyChoice(int32_t choice) {
    GetMidiImportOptions().keyMode = ToShort(choice);
}

// The stored word is unsigned; the casts keep its bits, so 0xFF00 leaves as -256 and Import casts
// it back to 0xFF00.
int16_t GetMidiImportKey() {
    return static_cast<int16_t>(GetMidiImportOptions().fixedKey);
}

void SetMidiImportKey(int16_t keyWord) {
    GetMidiImportOptions().fixedKey = static_cast<uint16_t>(keyWord);
}

int32_t GetMidiImportTimeSigChoice() {
    return GetMidiImportOptions().timeMode;
}

void SetMidiImportTimeSigChoice(int32_t choice) {
    GetMidiImportOptions().timeMode = ToShort(choice);
}

// Leaves timeSig as the caller set it when either stored part is zero or negative.
void LoadMidiImportTimeSig(TimeSig& timeSig) {
    const MidiImportOptions& options = GetMidiImportOptions();
    if (options.fixedTimeSignature.beats <= 0 || options.fixedTimeSignature.beatDuration <= 0)
        return;
    timeSig.beats = options.fixedTimeSignature.beats;
    timeSig.beatDuration = options.fixedTimeSignature.beatDuration;
}

void SetMidiImportTimeSig(const TimeSig& timeSig) {
    MidiImportOptions& options = GetMidiImportOptions();
    options.fixedTimeSignature.beats = ToShort(timeSig.beats);
    options.fixedTimeSignature.beatDuration = ToShort(timeSig.beatDuration);
}

// Just the low byte of the argument counts: 1 gives mode 0, while 0 and 256 both give the stored
// mode.
int32_t GetMidiImportTrackMode(int32_t ignore) {
    return (ignore & 0xFF) != 0 ? 0 : GetMidiImportOptions().trackSetupMode;
}

void SetMidiImportTrackMode(int32_t mode) {
    GetMidiImportOptions().trackSetupMode = ToShort(mode);
}

// ReadImportSetupFile opens its own copy, so the stored record stays unopened; an empty path there
// means no set-up file.
const MENSORFILE& GetMidiImportSetupFile() {
    return setupFile;
}

void SetMidiImportSetupFile(const MENSORFILE& file) {
    setupFile = MENSORFILE{};
    setupFile.AssignPath(file.path);
}

int32_t GetMidiImportCheck10() {
    return CheckState(GetMidiImportOptions().importContinuousData);
}

// An indeterminate box is stored as off, and the getter then reports it as unchecked.
void SetMidiImportCheck10(int32_t state) {
    GetMidiImportOptions().importContinuousData = state == static_cast<int32_t>(BST_CHECKED);
}

int32_t GetMidiImportCheck11() {
    return CheckState(GetMidiImportOptions().importTempoChanges);
}

void SetMidiImportCheck11(int32_t state) {
    GetMidiImportOptions().importTempoChanges = state == static_cast<int32_t>(BST_CHECKED);
}

void SetMidiImportCheck11On() {
    SetMidiImportCheck11(static_cast<int32_t>(BST_CHECKED));
}
