#pragma once
// The document's copy of the default-font table and the start-up set-up of the default fonts and of the
// program's font numbers from the settings.

#include "Mensor/Util/DefaultFonts.h"

#include <cstdint>
#include <string>

// The table lives at the option cmper of OtherTag::OptionBlock24, six bytes per font kind.
inline constexpr uint16_t kDefaultFontsCmper = 0xFFFE;

// The default-font kind of the percussion noteheads.
inline constexpr int kPercussionFontKind = 28;

// Writes the current table back as the document's record (270 bytes).
bool SaveDefaultFontTable();
bool SaveDefaultFontsFrom(const MENSORFONT* table, int count);
// Reads the stored table into the current one (or the given one), then upgrades what an older document lacks;
// false, the table untouched, when the document has none.
bool LoadDefaultFontTable();
bool LoadDefaultFontsInto(MENSORFONT* table, int count);

// Sets the program's font numbers from the settings, creating font-name records as needed; the number of
// records added.
int ResetDefaultFontNumbers();
// At start-up: the music font of the settings with its option table, then the default fonts below.
void InitDefaultFontsFromSettings();
// The default music and text fonts of the settings in the default-font table (a new document takes them): the
// music font for the music kinds, the serif face for the texts (tuplet numbers at 10 points, bold and italic).
void LoadDefaultFontsFromSettings();
// The font start-up gives the text kinds (staff and group names among them): the serif face at 12 points, plain;
// the first text font number while start-up has not found the serif face.
MENSORFONT StartUpTextFont();
// After a document is opened: when the face of its default music font is neither installed nor the program's own
// music font, the user is asked whether to replace it by the music font of the settings; true when the font-name
// record was rewritten (the caller then stores the document options again).
bool CheckMusicFont();
// After another document became current: the numbers of the system, serif, sans-serif and fretboard faces of the
// settings looked up again in its font list (built-in faces it has no record for count); -1 for a face it lacks.
// Nothing is added to the document.
void RefreshFontData();

// The fretboard font kind takes the program's own fretboard face (added to the document's fonts when missing) at
// its default size; nothing when no font number is free.
void StoreProgramFretboardFont();

// The percussion and text companions of a music font, by its name: "BopfacePerc" and "BopfaceText" at half the
// size, "Brodisto Perc" and "Brodisto Text", or the program's percussion face with the serif face one size smaller;
// each found in the document's font list or added to it. The result is the last number found (the text font).
int16_t PercussionFontForMusicFont(int16_t font, int16_t& percussion, int16_t& text, int16_t size, int16_t& textSize);
int16_t PercussionFontForMusicFontName(const std::string& music, int16_t& percussion, int16_t& text, int16_t size,
                                       int16_t& textSize);
