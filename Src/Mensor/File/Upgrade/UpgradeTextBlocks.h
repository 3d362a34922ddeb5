#pragma once
// Upgrades of the text blocks (Others TextBlock) and their older assignment and definition records: blocks built
// from the records of 1996, texts and blocks unshared, the blocks' text tags; and of the texts and lyric
// assignments: the 8-bit texts in their styled form, the lyric assignments under their 2011 tags, the lyric
// punctuation of option record 71.

#include <cstdint>

void UpgradeTextBlockAssignments();
void UnshareTextBlocks();
void RetagTextBlocks();
// A copy of the block and of its text under the next free numbers; the new block number.
uint16_t CopyTextBlock(uint16_t number);
// The block with its text.
void DeleteTextBlock(uint16_t number);
// The two blocks hold the same values and texts of the same bytes (their text numbers apart).
bool TextBlocksEqual(uint16_t a, uint16_t b);
// The text tags that blocks held as two-letter codes become the tag numbers.
void UpgradeTextBlockTags();
// The texts of the block, lyric, smart-shape and expression tags pass through the styled form from their tags'
// default fonts.
void ConvertAllTextsToStyledText();
// The lyric assignments of the older tags move to the newer ones, each linked part's own version with them.
void CopyLyricAssignmentsToParts();
// The lyric punctuation of option record 71 (incident 1 on) passed through the system code page.
void UpgradeOptionText71();
// 2012: the block texts that still break their lines with line feeds are written again without them (a line ends at
// its carriage return).
void ConvertTextBlockTexts2012();
