#pragma once
// Repairs of records that some builds left inconsistent: name references to text blocks that are gone, tempo
// changes out of the order of their positions.

// Staff records and staff groups name no text block that does not exist: such a name becomes none.
void CheckNameTextBlocks();
// In each measure the tempo changes follow each other by strictly increasing position: at the first change that
// does not lie after the one before it (or at -1 or less, when it is the first), it and every later change of the
// measure go. The count of changes removed.
int RemoveMisorderedTempoChanges();
