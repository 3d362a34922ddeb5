#pragma once
// Upgrades of the text blocks (Others TextBlock) and their older assignment and definition records: blocks built
// from the records of 1996, texts and blocks unshared, the blocks' text tags.

void UpgradeTextBlockAssignments();
void UnshareTextBlocks();
void RetagTextBlocks();
// The text tags that blocks held as two-letter codes become the tag numbers.
void UpgradeTextBlockTags();
