#pragma once
// The chromatic spelling of a pitch step in a key: the spelling table's choice (ChromaticSpellingTable.h) by the
// key's mode and the step's distance above its tonic, and the per-pitch overrides.

#include "Mensor/File/Options/ChromaticSpellingTable.h"

class KeySigInfo;

// The choice for a pitch step (a chromatic division above the key's chromatic origin); 0 past the table's twelve
// columns.
int SpellChromaticPitch(int pitchStep, const KeySigInfo& key);

// The overrides answer and keep values only while they are active; switching them on or off clears every value.
int GetSpellingOverride(int pitchStep, const KeySigInfo& key);
void SetSpellingOverride(int value, int pitchStep, const KeySigInfo& key);
bool GetSpellingOverridesActive();
void SetSpellingOverridesActive(bool on);

// Key words 0 .. 0x3FFF.
bool IsStandardKeyWord(int keyWord);
// The table row of the key: 0 major, 1 minor, 2 any other key.
int ChromaticSpellingRow(const KeySigInfo& key);
// The pitch step's distance above the key's tonic, within one octave of the key's divisions.
int ChromaticPitchClass(int pitchStep, const KeySigInfo& key);
