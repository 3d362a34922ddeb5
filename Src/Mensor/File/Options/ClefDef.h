#pragma once
// A clef definition (which character or shape draws a clef and where the clef puts middle C), the document's
// table of eighteen of them and its built-in variants.

#include "Mensor/Util/MensorFont.h"

struct MENSORFILE;

#include <cstdint>

inline constexpr int kClefCount = 18;

// Twenty bytes in memory and in the document (ten 16-bit words, the character two of them, low half first). The
// character is not 4-byte aligned: read it by value.
// The eighteen-byte form of plug-ins and older documents: the character in sixteen bits.
#pragma pack(push, 2)
struct ClefDefShort {
    int16_t adjust = 0;
    uint16_t clefChar = 0;
    int16_t clefYdisp = 0;
    int16_t baseAdjust = 0;
    int16_t shapeID = 0;
    MENSORFONT font;
    uint16_t flag = 0;
};

struct ClefDef {
    static constexpr uint16_t kDrawnFromShape = 0x0001;
    // Drawn from a character of its own font.
    static constexpr uint16_t kOwnFont = 0x0002;

    int16_t adjust = 0; // middle C in steps from the top line
    uint32_t clefChar = 0;
    int16_t clefYdisp = 0;
    int16_t baseAdjust = 0; // 1/64 MVPU
    int16_t shapeID = 0;
    MENSORFONT font;
    uint16_t flag = 0;

    // Ten 16-bit values in field order (the character low half first) through a library file; the first error.
    int Read(MENSORFILE& file);
    int Write(MENSORFILE& file) const;
    // Each 16-bit value of the other byte order reversed (the character as its two halves).
    void SwapBytes();
    // The character widened (upper half 0), or its lower half.
    static ClefDef FromShortForm(const ClefDefShort& shortForm);
    ClefDefShort ToShortForm() const;
    static bool ShortFormEquals(const ClefDefShort& a, const ClefDefShort& b);

    // Row index (0-17) of the current document's table to and from a plug-in's buffer in the layout of its
    // version: eight bytes up to 0x05000005 (an 8-bit character, the fine adjustment in units of 12 MVPU), the
    // record itself above 0x10FFFFFF, the eighteen-byte form with an 8-bit character between. False for another
    // index or no buffer.
    static bool LoadForPlugin(int index, void* out, uint32_t pluginVersion);
    static bool SaveFromPlugin(int index, const void* in, uint32_t pluginVersion);
};
#pragma pack(pop)
static_assert(sizeof(ClefDefShort) == 18, "the short form of a clef definition is eighteen bytes");
static_assert(sizeof(ClefDef) == 20, "a clef definition is stored as twenty bytes");

bool IsValidClefIndex(int32_t clef);
// Rows 16 and 17: the tablature clefs.
bool IsTablatureClef(int32_t clef);
// The factory row; an index outside 0-17 gives the treble clef's row.
const ClefDef& GetFactoryClefDef(int32_t clef);
// The factory row (in full or short form) with the tablature clefs' shape found or built in the current document;
// whether it now differs from the factory row.
bool GetFactoryClefDefFull(int32_t clef, ClefDef& out);
bool GetFactoryClefDef(int32_t clef, ClefDefShort& out);
// The shape of the letters of a tablature clef (rows 16 and 17) in the current document: an identical stored
// shape, or else the new one stored; 0 for another row or when the shape could not be stored.
int16_t BuildTabClefShape(int32_t clef);
// A tablature clef row of the current document drawn from a shape but without one (a document made without it)
// gets its letters' shape; whether the row changed.
bool GiveTabClefItsShape(int32_t clef);
// The row of the current document's table (what clefs draw with and where they put middle C); an index outside
// 0-17 gives the document's treble clef row.
const ClefDef& GetClefDef(int32_t clef);

// The built-in table for a music font: music fonts whose face name begins with "Sonata" (in any letter case) sit
// on other baselines; every other font takes the factory rows.
const ClefDef* BuiltInClefDefs(const char* musicFace);
// The font start-up: the document options' clef-definition table becomes the built-in table of the music font,
// which every new document takes from then on.
void CopyFontDependentOptionTable(const char* musicFace);
// The built-in table of the music font chosen at start-up (the standard one before any choice).
const ClefDef* StartUpClefDefs();

// The document's stored table (Others OptionBlock95, cmper kOptionBlockCmper) for the file upgraders: n records
// of twenty bytes, or of the older eighteen- and eight-byte layouts; the records read (0 without the record).
namespace ClefDefs {
int Load(ClefDef* buffer, int n);
bool Save(const ClefDef* buffer, int n);
int LoadShort(ClefDefShort* buffer, int n);
bool SaveShort(const ClefDefShort* buffer, int n);
int LoadTiny(void* buffer, int n);
bool Exists();
bool Delete();
// Shape references of the current document's definitions.
bool ReplaceShape(int16_t oldShape, int16_t newShape);
bool UsesShape(int16_t shape);
bool ShiftShapes(int16_t from, int16_t delta);
// The definitions drawn from the shape fall back to their characters.
bool RemoveShape(int16_t shape);
} // namespace ClefDefs

// A stored table of the eighteen-byte layout becomes the twenty-byte one (characters widened unconverted).
bool UpgradeClefDefsFromBytes();
// The stored table's characters, 8-bit codes of their fonts, become Unicode.
bool UpgradeClefDefsToUnicode();
