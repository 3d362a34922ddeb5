#pragma once
// Upgrades of the audio records of the older layouts.

// Files of this platform before 2007 stored the long Others TagAU records (cmpers 0-8) in the other byte order,
// word by word: the length's two halves come back in their places and every 16-bit word of the data is swapped.
void SwapBytesOfRecords275();
