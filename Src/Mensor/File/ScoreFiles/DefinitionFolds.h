#pragma once
// A definition that a paste or a library load has just stored under a new number, folded into an equal one the
// document already has, so that pasting the same music again brings no copies. The definition's own number in the
// source is preferred: music pasted back into the document it came from keeps its definitions.

#include <cstdint>

// One kind of definition: its existing numbers in increasing order, its equality and the deletion of a copy.
struct DefinitionFoldKind {
    int16_t tag;
    // Text expression definitions fold into their source number also when it lies above the new one.
    bool anySource;
    // The next existing number after `number` (0 starts); false at the end.
    bool (*next)(uint16_t& number);
    bool (*equal)(uint16_t a, uint16_t b);
    void (*erase)(uint16_t number);
};

// The definition `number` just stored from source number `source`: when the document's definition `source` is
// another, lower one (any other, with anySource) and equal, `number` is deleted and becomes `source`; else the
// first equal definition other than `source` takes its place. True when `number` was replaced.
bool FoldDuplicateDefinition(const DefinitionFoldKind& kind, uint16_t source, uint16_t& number);

// The members of each kind.
bool FoldTextExprDef(uint16_t source, uint16_t& number);
bool FoldShapeExprDef(uint16_t source, uint16_t& number);
bool FoldArticulationDef(uint16_t source, uint16_t& number);
bool FoldShape(uint16_t source, uint16_t& number);
bool FoldTextRepeatDef(uint16_t source, uint16_t& number);
// The numbers of an Others tag's records in increasing order, for kinds stored one cmper each.
bool NextOtherDefinitionNumber(int16_t tag, uint16_t& number);
