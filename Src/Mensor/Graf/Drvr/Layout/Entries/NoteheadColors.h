#pragma once
// Coloured noteheads: one colour per pitch class (C = 0), kept with the document options as a 74-byte block (an
// on/off word, then twelve red, twelve green and twelve blue components, each stored as byte x 256), and the
// passes in which a coloured notehead is drawn, each a little smaller, the last in the pitch-class colour.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class NoteheadColorTable {
public:
    static constexpr int kColors = 12;
    static constexpr int kBlockBytes = 2 + 3 * kColors * 2;

    NoteheadColorTable() { SetDefaults(); }
    void SetDefaults();
    // The table from (into) the stored block of the document options.
    void LoadBlock(const uint8_t (&block)[kBlockBytes]);
    void SaveBlock(uint8_t (&block)[kBlockBytes]) const;

    bool IsOn() const { return on != 0; }
    void SetOn(bool value) { on = value ? 1 : 0; }
    // The colour (0x00BBGGRR) of a pitch class 0-11; the current drawing colour for any other index.
    COLORREF GetColor(int index) const;
    COLORREF GetPitchClassColor(int n) const;
    void SetColor(int index, uint8_t r, uint8_t g, uint8_t b);
    // Overwrites the first min(n, 12) colours with the defaults; whether any changed.
    static bool ResetColors(COLORREF* colors, int n);

private:
    int16_t on = 1;
    COLORREF colors[kColors] = {};
};

// The global table of the current document, as its option block holds it.
NoteheadColorTable& GetNoteheadColorTable();
// Writes the global table into the document's option block, saved with the other option records.
void SaveNoteheadColorTable();

// The passes of a notehead: one when it is not coloured, two for the filled notehead, five for any other.
int NoteheadColorPassCount(bool coloured, int32_t glyph);
// The glyph size of a pass in percent.
int NoteheadColorPassScale(int pass, int32_t glyph);

// A colour given to one note of an entry (by its note id) or to the whole entry, kept as an entry detail of
// 16-bit words: the note index, then red, green, blue and alpha channels (a byte x 65535 / 255).
inline constexpr int16_t kWholeEntryColor = 31;
void AddEntryColor(int32_t entry, int16_t noteIndex, COLORREF color);
// The colour of the note (or, for a note id of kWholeEntryColor, of the entry); false when it has none.
bool FindEntryColor(int32_t entry, int noteId, COLORREF& color);
