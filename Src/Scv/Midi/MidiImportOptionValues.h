#pragma once
// The MIDI-file import choices as the readers ask for them, one value each, over the import options that the program
// options keep: the set-up flags, the quantisation values of the overlap window, the key and time-signature choices,
// the track set-up mode (with the track set-up file that mode 2 reads) and the two check boxes of the paste options.

#include "Mensor/Util/MensorFile.h"

#include <cstdint>

struct TimeSig;

// The track set-up mode that takes the staff set-up records from a track set-up file; after one import with it the
// mode becomes the track set-up dialog's, which shows the records the file gave.
inline constexpr int32_t kMidiSetupFileMode = 2;

// Byte 0: the set-up is prepared (the staves and instruments of the document are made anew); byte 1: instruments
// and initial patches come from the file; byte 2: instruments are named after their General MIDI programs.
bool GetMidiImportFlag0();
void SetMidiImportFlag0(bool on);
bool GetMidiImportFlag1();
void SetMidiImportFlag1(bool on);
bool GetMidiImportFlag2();
void SetMidiImportFlag2(bool on);

// The quantisation record {grid mode, smallest value, tolerance, short notes}: the grid mode is answered and the
// smallest value (MDUR) stored in q1; the tolerance and the treatment of short notes are read on their own.
uint8_t GetMidiImportQuant(int16_t& q1);
int16_t GetMidiImportQuantB();
int16_t GetMidiImportQuantC();

// 110 from the file, 120 analysed, 130 analysed and asked, 140 the key below.
int32_t GetMidiImportKeyChoice();
void SetMidiImportKeyChoice(int32_t choice);
int16_t GetMidiImportKey();
void SetMidiImportKey(int16_t keyWord);
// 150 from the file, 160 the time signature below.
int32_t GetMidiImportTimeSigChoice();
void SetMidiImportTimeSigChoice(int32_t choice);
// Copies the fixed time signature into the caller's (nothing for one without beats).
void LoadMidiImportTimeSig(TimeSig& timeSig);
void SetMidiImportTimeSig(const TimeSig& timeSig);

// 0 by track, 1 by channel, 2 from the track set-up file, 3 and every other value the track set-up dialog. The getter
// answers 0 when the low byte of ignore is not 0 (a reader that always sets up by track).
int32_t GetMidiImportTrackMode(int32_t ignore);
void SetMidiImportTrackMode(int32_t mode);
// The track set-up file of mode 2, for the program's run.
const MENSORFILE& GetMidiImportSetupFile();
void SetMidiImportSetupFile(const MENSORFILE& file);

// The paste options' check boxes as BST_CHECKED or BST_UNCHECKED: 10 continuous data, 11 tempo changes.
int32_t GetMidiImportCheck10();
void SetMidiImportCheck10(int32_t state);
int32_t GetMidiImportCheck11();
void SetMidiImportCheck11(int32_t state);
void SetMidiImportCheck11On();
