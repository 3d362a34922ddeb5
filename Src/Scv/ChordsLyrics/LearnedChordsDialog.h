#pragma once
// The window of the chords learned from a MIDI keyboard: one chord shown at a time, stepped through, deleted, and
// chords played on the keyboard learned into the list or found in it. OK keeps the list as the document's learned
// chords, which chords played into the chord tool then match.

#include "Mensor/Graf/Drvr/Notation/Chords/LearnedChordList.h"
#include "Platform/Win32/WinTypes.h"

// Listens for a chord played (the find dialog for the find command, the learn dialog otherwise) and puts it into
// the list as the command says, the window's items brought up to date; false when nothing changed.
bool LearnChordFromMidi(LearnedChordList& list, HWND dialog, int command);

// Runs the window over the document's learned chords read in the key; true when OK kept a changed list.
bool RunLearnedChordsDialog(HWND parent, const KeySigInfo& key);
