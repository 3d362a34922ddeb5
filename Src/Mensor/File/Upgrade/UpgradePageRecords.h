#pragma once
// Upgrades of the page and system records of the older layouts: page specs built from the records of 1996 (Others
// PageSpec with OldPageMargins and OldPagePercent), system resize records of 1997 (OldSystemResize to SystemResize)
// and the page ossia assignments of 2007 with 16-bit values.

void ConvertPageSpecs();
void ConvertSystemResizeRecords();
void ConvertPageOssiaAssignments();
