#pragma once
// The chord library every new document starts with: the common chord suffixes (their elements in the chord font,
// their playback notes), a guitar diagram for each root of every suffix that has a built-in chord type, and the
// fretboard style and instrument those diagrams use.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

struct ChordSuffix;

// Writes the library into the current document where it holds no chord suffix yet; the suffix ids it made.
int CreateDefaultChordLibrary();
// The font of suffix elements: the chord font two points smaller.
MENSORFONT DefaultSuffixFont();
// The width (MVPU) an element takes in its font: measured on the current drawing context, else estimated.
int32_t MeasureSuffixElementWidth(const ChordSuffix& element);
