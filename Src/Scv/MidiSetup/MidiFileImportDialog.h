#pragma once
// The MIDI-file import options as one dialog: how the key and time signatures are found, how the tracks become
// staves, what the file brings besides its notes, and the value the notes are quantised to. File > Import MIDI
// File shows it before the chosen file is read; a later File > Open of a MIDI file reads with the same choices.

#include "Platform/Win32/WinTypes.h"

namespace MidiImportDialogIds {
inline constexpr int kTemplate = 17600;
// Key signatures: from the file, analysed, analysed and asked, fixed (the key of the list).
inline constexpr int kFirstKeyMode = 20;
inline constexpr int kFixedKeyMode = 23;
inline constexpr int kFixedKey = 24;
// Time signatures: from the file or fixed (beats of the unit).
inline constexpr int kTimeFromFile = 30;
inline constexpr int kFixedTime = 31;
inline constexpr int kFixedBeats = 32;
inline constexpr int kFixedBeatUnit = 33;
// Staves: one set-up per track, one per channel of each track, the track set-up dialog, or the records of a track
// set-up file (chosen with the button, its name shown beside it).
inline constexpr int kByTrack = 40;
inline constexpr int kByChannel = 41;
inline constexpr int kAskSetup = 42;
inline constexpr int kFromSetupFile = 43;
inline constexpr int kChooseSetupFile = 44;
inline constexpr int kSetupFileName = 45;
inline constexpr int kTempoChanges = 50;
inline constexpr int kContinuousData = 51;
inline constexpr int kMarkers = 52;
inline constexpr int kInstruments = 53;
inline constexpr int kInstrumentNames = 54;
inline constexpr int kPercussion = 55;
inline constexpr int kQuantization = 12;
// The lists of the fixed key, the beat unit and the quantisation value.
inline constexpr unsigned kKeyList = 17603;
inline constexpr unsigned kBeatUnitList = 17604;
inline constexpr unsigned kSmallestNoteList = 17605;
} // namespace MidiImportDialogIds

// True on OK, which stores every choice into the program's import and quantisation options. OK with the staves from
// a track set-up file but none chosen asks for the file first (and stays open when that is cancelled).
bool RunMidiFileImportDialog(HWND parent);
