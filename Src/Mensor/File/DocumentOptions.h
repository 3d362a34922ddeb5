#pragma once
// Copying the document options between the option records and the program's option variables: the least
// the record database needs until the options are built (there are no option variables yet).

#include <cstdint>

void SaveDocumentOptions();
void LoadDocumentOptions();
void LoadPartViewSettings();

// The option values the text engine reads, with their defaults until the option records are built.
struct DOCOPTIONBLOCK {
    bool lyricUnderscores = true; // an underscore separates lyric syllables as a hyphen does
    int16_t dateFormat = 0;       // 0 to 2
    bool timeFlag = false;        // the time insert's default flag
    int16_t decimals = 0;         // decimals of fractional numbers
    // What new text blocks take.
    int16_t textBlockLineSpacing = 100;
    bool textBlockPercentSpacing = true;
    bool textBlockWordWrap = true;
    bool textBlockJustifyOption = true;
    uint16_t textBlockJustification = 0; // 0 to 7
    // A plain 4/4 is shown as common time, a plain 2/2 as cut time (the normalisation of time signatures).
    bool abbreviateCommonTime = true;
    bool abbreviateCutTime = true;
};
DOCOPTIONBLOCK& GetDocOptions();
