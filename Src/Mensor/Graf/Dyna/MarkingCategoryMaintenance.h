#pragma once
// Keeping a document's marking categories complete and in step with its fonts: the built-in categories of a new
// document, the repair of opened ones, the upgrade of 8-bit names, and the categories' share of the document-wide
// font maintenance.

#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// A document without category 1 gets the seven built-in kinds; every document then has its categories repaired.
void InitMarkingCategories();
void ConvertCategoryNames();

bool ReplaceFontNumber(int16_t from, int16_t to);
bool UsesFontNumber(int16_t n);
void MarkUsedFonts(BitVector& used);
bool ShiftFontNumbers(int16_t from, int16_t delta);
bool ClearFontNumber(int16_t n);
bool ReplaceCategoryFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                          const MENSORFONT& replaceFlags);
bool ReplaceCategoryFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                const MENSORFONT& replaceFlags, int num, int den);
