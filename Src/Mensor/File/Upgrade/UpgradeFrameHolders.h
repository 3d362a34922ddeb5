#pragma once
// Upgrades of the frame holders (Details FrameHolder, staff x measure) and their mid-measure clef lists, and of
// single fields of the staff, staff-style, staff-system and page records and the special instrument-use lists.

#include <cstdint>

// Words of a frame holder of the 2004 and current layouts: two Details incidents.
constexpr int kFrameHolderWords = 7;

void UpgradeFrameHoldersPre98b5();
// In documents whose entries carry smart-shape links, the frames of the older holders marked 0x0040 get their
// attributes marked (word 5 bit 0x8000, word 3 0x7FFF, word 4 -1), or lose bit 0x8000 of word 3 when word 5 has it.
void MarkFrameAttributesPre98b5();
// Holders too short for the 14 bytes of the 2004 layout are deleted.
void DeleteShortFrameHolders();
void UpgradeGroupedStaffFlags();
void UpgradeMidMeasureClefs();
void UpgradeFrameHoldersPre2K4v14();
void UpgradeStaffSystemFlags();
void UpgradeStaffSpecFlag1000();
void ResaveSecondaryInstrumentUseLists();
void ClearPageFlagBit0();
void UpgradeStaffSpecFlag4();
void UpgradeStaffNotationKinds();
// The notation word of every staff and staff style in the packing of 2010.
void UpgradeStaffSpecFields2010();
// A notice when the file has chord symbols of entries and a staff with the transposition flag 0x2000.
void CheckStaffFlag2000();
