#pragma once
// Repairs of records that some builds left inconsistent: name references to text blocks that are gone, tempo
// changes out of the order of their positions.

// Staff records and staff groups name no text block that does not exist: such a name becomes none.
void CheckNameTextBlocks();
// In each measure the tempo changes follow each other by position; a change whose position lies before that of
// the change before it goes. The count of changes removed.
int RemoveMisorderedTempoChanges();
