#pragma once
// Expression definitions (Others TextExprDef and ShapeExprDef, 34 bytes from incident 0; a text definition's name
// from incident 3) copied, merged and their users re-pointed, as the upgrades of the note expressions need them:
// the records as records, the expression subsystem's own behaviour in its least form.

#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>

// The note expression (Details NoteExpression, keyed by entry number, one incident each): definition, horizontal
// offset, vertical offset, alignment word, flag word.
constexpr int kNoteExprDefinitionWord = 0;
constexpr int kNoteExprOffsetWord = 1;
constexpr int kNoteExprFlagWord = 4;
// Flag word: a text definition's (clear: a shape definition's).
constexpr uint16_t kNoteExprText = 0x8000;
// The definition words of the flags and the playback value; a definition whose flags have this bit executes the
// shape its value names.
constexpr int kExprDefFlagWord = 5;
constexpr int kExprDefValueWord = 2;
constexpr uint16_t kExprDefExecutesShape = 0x2000;
// The definition words of the note group's alignment and the category word.
constexpr int kExprDefNoteAlignWord = 14;

// The first number after the highest definition of the tag; 0 when none is left.
uint16_t NextFreeExprDef(int16_t tag);
// The numbers a pasted or loaded text or shape expression definition is stored under.
inline uint16_t FirstFreeTextExprNumber() {
    return NextFreeExprDef(OtherTag::TextExprDef);
}
inline uint16_t FirstFreeShapeExprNumber() {
    return NextFreeExprDef(OtherTag::ShapeExprDef);
}
// A copy of the definition under target (0: the next free number) with its playback record; a text definition also
// with its enclosure, its text block and text, and its executable shape. The copy's number; 0 when the definition
// does not exist or no number is free.
uint16_t CopyTextExprDef(uint16_t number, uint16_t target);
uint16_t CopyShapeExprDef(uint16_t number, uint16_t target);
// Definitions from `first` on that equal an earlier one of them are deleted and their note expressions take the
// earlier one (the upgrades make such definitions for note expressions only).
void MergeDuplicateTextExprDefs(uint16_t first);
void MergeDuplicateShapeExprDefs(uint16_t first);
// Two text definitions say the same: their records apart from the text block and executable shape they name, and
// what those hold (text blocks, executable shapes, playback records and enclosures).
bool TextExprDefsEqual(uint16_t a, uint16_t b);
// Two shape definitions say the same: their records apart from the executable shape they name, and what it holds.
bool ShapeExprDefsEqual(uint16_t a, uint16_t b);
// The first other text definition equal to the definition (its records, its text block and text, its executable
// shape and playback); 0 when there is none.
uint16_t FindEqualTextExprDef(uint16_t number);
// The first other shape definition equal to the definition (its records, the shape it names and its playback); 0
// when there is none.
uint16_t FindEqualShapeExprDef(uint16_t number);
// The definition deleted with its text block and text, its executable shape, playback and enclosure records.
void DeleteTextExprDefinition(uint16_t number);
// The shape definition deleted with its playback record (its shape stays).
void DeleteShapeExprDefinition(uint16_t number);
// Every text (shape) note expression of the score naming `from` names `to`.
void RepointNoteTextExpressions(uint16_t from, uint16_t to);
void RepointNoteShapeExpressions(uint16_t from, uint16_t to);
// Whether a measure assignment of that kind names the definition.
bool IsTextExprDefUsedByMeasure(uint16_t number);
bool IsShapeExprDefUsedByMeasure(uint16_t number);
// The category number (low 14 bits of word 13) of the definition; its flags stay.
void SetExprDefCategory(int16_t tag, uint16_t number, int16_t category);
int16_t GetExprDefCategory(int16_t tag, uint16_t number);
// The name of a text definition, from incident 3 on, as 8-bit text.
void SetTextExprDefName(uint16_t number, const char* name);
