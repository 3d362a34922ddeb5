#pragma once
// The document's table of stem connections: for up to 128 notehead glyphs, where an upward and a downward stem meet
// the glyph (1/64 MVPU at full size). Kept in the document options as 14-byte entries; the first entry with no
// glyph ends the table.

#include <cstdint>

struct StemConnection {
    int16_t font = 0;        // 0: the document's default music font
    int32_t glyph = 0;       // 0: an empty entry
    int16_t offsets[4] = {}; // up vertical, down vertical, up horizontal, down horizontal
};

class StemConnectList {
public:
    static constexpr int kEntries = 128;
    static constexpr int kEntryBytes = 14;

    // Entry i of the current document's table; false past the table.
    static bool GetItem(int i, StemConnection& out);
    static bool SetItem(int i, const StemConnection& in);
    // The offsets of a glyph in a font, searched from entry 0 up to the first empty entry; false (offsets zero)
    // when no entry matches. Font 0 and the default music font's number match each other.
    static bool Find(int32_t glyph, int16_t font, int16_t out[4]);
};
