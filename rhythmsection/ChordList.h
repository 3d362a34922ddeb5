#pragma once
// The chord text of each measure read into its analysis record: one or two chords, the pitch class of each root
// and a one-letter quality code for each suffix.

#include <string>
#include <string_view>

namespace rhythm {

struct ChordSuffix {
    const char* suffix;
    char code;
};

// The vocabulary: every suffix the generator reads and its quality code.
extern const ChordSuffix ChordSuffixTable[28];

void ParseChordList();
void ParseMeasureChords(std::string_view first, std::string_view second, int measure);
int RootPitchClass(std::string_view root);
char ChordQualityCode(std::string_view suffix);
// Whether a measure of the song (intro, choruses, ending) has a chord that could not be read.
bool HasChordErrors();
std::string TrimLeading(std::string_view text);
std::string CutAtSpace(std::string_view text);
std::string UpcaseFirst(std::string_view text);
// A chord split into its root (the letter, with a following b or #) and its suffix.
void SplitChord(std::string_view chord, std::string& root, std::string& suffix);

} // namespace rhythm
