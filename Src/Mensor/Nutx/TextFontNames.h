#pragma once
// The document's font-name records (Others tag 144, cmper = font number) as far as the text engine reads and
// adds them: incident 0 starts with the encoding word (bits 12-15 the platform, bits 0-11 the script or
// character set), the name follows as an Others string from incident 1 (Mensor/File/FontNames.h).

#include <cstdint>

namespace TextFontNames {

// The encoding word and name (at most size - 1 bytes) of font n; false with encoding 0 and an empty name when
// the font has no record.
bool LoadFontName(int16_t n, uint16_t& encoding, char* name, int size);
// How many records carry the name (without regard to case); the last number found goes to last.
int CountFontsNamed(const char* name, int16_t& last);
// The number of the font with that name (without regard to case) and encoding word, or a new record at the
// first free number from start up to 255 (FirstFreeFontNumber; the built-in face's own number for its name),
// added inside an undoable edit; -1 when none is free.
int16_t FindOrAddFontName(uint16_t encoding, const char* name, int16_t start);

} // namespace TextFontNames
