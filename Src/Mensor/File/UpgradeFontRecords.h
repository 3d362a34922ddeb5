#pragma once
// Upgrade of the font list of the layouts before 3.2: the font's name moves behind its info record.

void RebuildFontInfoRecords();
