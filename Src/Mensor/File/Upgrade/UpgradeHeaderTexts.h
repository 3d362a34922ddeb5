#pragma once
// Upgrades of the layouts before 3.6: the header and footer texts (OldHeaderFooter with OldHeaderFooterText) and the
// staff names (OldStaffFullName, OldStaffAbbrvName with their name positions) become texts of the block tag with
// the older text-block records (OldTextBlockAssign, OldTextDef, PageTextAssign) that a later step turns into text
// blocks; the shapes that frames grouped (ShapeGroup) are merged into one.

#include <cstdint>

void ConvertTextBlocksAndMergeShapes();
void ConvertHeaderFooterTexts();
void ConvertStaffNamesToTextBlocks();
// The staff's name of the text tag as a new text block positioned from its name-position record (or the default
// record): the block's number, 0 when the staff has no such name.
uint16_t ConvertNameToTextBlock(int16_t nameTag, const int16_t* defaults, uint16_t staff, int16_t positionTag,
                                int16_t height, int16_t percent);
