#pragma once
// Upgrades of the frame holders (Details FrameHolder, staff x measure) and their mid-measure clef lists, and of
// single fields of the staff, staff-style, staff-system and page records and the special instrument-use lists.

#include <cstdint>

// Words of a frame holder of the 2004 and current layouts: two Details incidents.
constexpr int kFrameHolderWords = 7;

void UpgradeFrameHoldersPre98b5();
// Frames of the older holders marked 0x0040, in documents whose entries carry smart-shape links: their attributes'
// marking bit toggles between two words.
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
