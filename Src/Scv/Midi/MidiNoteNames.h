#pragma once
// MIDI keys as texts (a number, or a name with its octave) and back, and the General MIDI names' string ids.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

int MidiNoteToText(int16_t key, WCHAR* buffer, int size, int16_t asName);
uint16_t TextToMidiNote(const WCHAR* text);
// Only 0, 12 and -12 are kept; any other value becomes 0.
void SetMiddleCOctaveOffset(int16_t offset);
int16_t GetMiddleCOctaveOffset();
// The octave-numbering offset of MIDI note names (the program option): 0 names key 60 C4, 12 names it C5.
int16_t MidiOctaveOffset();
// 0 or 1; values above 1 become 0.
void SetMidiNoteNamesShown(int16_t shown);
int16_t GetMidiNoteNamesShown();

// The string ids of the General MIDI program and drum-kit names; 0 for a number without a name.
inline constexpr UINT kGMProgramNameBase = 8000;
UINT GMProgramNameId(int program);
UINT GMDrumKitNameId(int program);
// The names as texts (the caller's text is left unchanged for a program without a name).
void GetGMProgramName(int program, WCHAR* text, int size);
void GetGMDrumKitName(int program, WCHAR* text, int size);
// The name of the catalogue's instrument that the program (0-127) plays, or on the percussion channel its kit; the
// General MIDI name when the catalogue has none.
void GetProgramInstrumentName(int program, bool percussion, WCHAR* text, int size);
// The catalogue's name alone; false (the text unchanged) when the catalogue has none.
bool CatalogueInstrumentName(int program, bool percussion, WCHAR* text, int size);
