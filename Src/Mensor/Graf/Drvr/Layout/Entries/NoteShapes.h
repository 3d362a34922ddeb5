#pragma once
// Note shapes: a table of 101 rows of notehead characters (breve, whole, half, quarter and shorter), one row per
// scale position, that replaces a staff's noteheads. Stored as Details ShapeNotes (document and staves) or
// ShapeNotesStyle (staff styles) under an owner: cmper2 0-3 one duration class each, cmper2 4 the table's flag.

#include "Mensor/Util/ScvList.h"

#include <cstdint>

struct NoteShapes {
    uint32_t breve = 0, whole = 0, half = 0, quarter = 0;

    // The field for a duration value: DWHOLE breve, WHOLE whole, HALF half, anything else quarter.
    uint32_t Get(int32_t duration) const;
    void Set(int32_t duration, uint32_t character);
    void SwapBytes();
};
static_assert(sizeof(NoteShapes) == 16);

class NoteShapesList : public SCVLIST<NoteShapes> {
public:
    static constexpr int kRows = 101;
    static constexpr int kClasses = 4;
    static constexpr uint16_t kFlagCmper = 4;

    // Rows that the table does not store hold the document's defaults, or 0 without defaults.
    bool Load(int16_t tag, uint16_t owner, bool defaults = true);
    // The older form: one 16-bit character per row.
    bool LoadOld(int16_t tag, uint16_t owner);
    bool Save(int16_t tag, uint16_t owner) const;
    void LoadClass(int16_t tag, uint16_t owner, int cls) { ReadClass(tag, owner, cls, false); }
    void LoadClassOld(int16_t tag, uint16_t owner, int cls) { ReadClass(tag, owner, cls, true); }
    void SaveClass(int16_t tag, uint16_t owner, int cls) const;

    // A row's character; the document default when the row is outside the table or holds 0.
    uint32_t GetBreve(int row) const { return Field(row, 0); }
    uint32_t GetWhole(int row) const { return Field(row, 1); }
    uint32_t GetHalf(int row) const { return Field(row, 2); }
    uint32_t GetQuarter(int row) const { return Field(row, 3); }
    void SetBreve(int row, uint32_t c) { SetField(row, 0, c); }
    void SetWhole(int row, uint32_t c) { SetField(row, 1, c); }
    void SetHalf(int row, uint32_t c) { SetField(row, 2, c); }
    void SetQuarter(int row, uint32_t c) { SetField(row, 3, c); }
    // The row; outside the rows a shared row cleared on each such call.
    NoteShapes& At(int row);
    // Same rows; the flag is not compared.
    bool Equals(const NoteShapesList& other) const;

    bool flag = false;

private:
    void Reset(bool defaults = true);
    void ReadClass(int16_t tag, uint16_t owner, int cls, bool old);
    uint32_t Field(int row, int cls) const;
    void SetField(int row, int cls, uint32_t c);
};

void DeleteNoteShapes(int16_t tag, uint16_t owner);
// Upgrade: every table of staves and staff styles read in its older form (16-bit characters) and written in the
// current one.
void ConvertDetails1062And1063();
// Upgrade: the characters of every table, 8-bit codes of the notehead font (font kind 24), become code points.
void ConvertDetails1062Symbols();
// The document's default notehead character of a duration class (0 breve … 3 quarter).
uint32_t DefaultNoteShape(int cls);
