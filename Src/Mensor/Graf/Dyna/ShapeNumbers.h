#pragma once
// Shape numbers and font references across the document: the passes over every shape (arrowhead references to
// other shapes, fonts of "sf" instructions), the shape numbers the shape-expression definitions hold, and the
// document-wide operations that renumber, test, shift, clear, swap and delete shape numbers in every record kind
// that holds them.

#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

bool RenumberArrowheadShape(int16_t from, int16_t to);
bool ShiftArrowheadShapes(int16_t from, int16_t delta);
bool IsShapeUsedAsArrowhead(int16_t n);
bool IsShapeFreeOfArrowheadUse(int16_t n);
bool RenumberShapeFont(int16_t from, int16_t to);
bool IsFontUsedInShapes(int16_t font);
bool IsFontFreeInShapes(int16_t font);
void MarkShapeFontsUsed(BitVector& used);
bool ShiftShapeFonts(int16_t from, int16_t delta);
bool ReplaceShapeFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& matchMask,
                       const MENSORFONT& setMask);
bool ScaleShapeFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& matchMask,
                     const MENSORFONT& setMask, int num, int den);

bool RenumberShapeInExprDefs(int16_t from, int16_t to);
bool IsShapeUsedByExprDefs(int16_t n);
bool ShiftShapesInExprDefs(int16_t from, int16_t delta);
bool ClearShapeInExprDefs(int16_t n);

bool ChangeShapeNumber(int16_t from, int16_t to);
bool IsShapeUsed(int16_t n);
bool ShiftShapeNumbers(int16_t from, int16_t delta);
bool ClearShapeNumber(int16_t n);
void SwapShapes(int16_t a, int16_t b);
// The characters of shape n ("dc" and "cc") re-encoded for the fonts they are drawn in (the serif text font until
// an "sf" names another), the shape saved when one changed; whether one did.
bool RemapShapeCharacters(int16_t n);
// The same for every stored shape.
void RemapAllShapeCharacters();
void DeleteShapeAndCloseGap(int16_t n);
