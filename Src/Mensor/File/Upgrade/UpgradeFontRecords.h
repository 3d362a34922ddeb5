#pragma once
// Upgrade of the font list of the layouts before 3.2: the font's name moves behind its info record.

void RebuildFontInfoRecords();
// Documents that went through the 3.0 conversion with the old 71-point music font: its descriptions in the
// default-font table become 24 points, and the options that go with the size are reset.
void FixOldMusicFontSize();
// The stem connections of the layouts before 3.5 (option record 54, an incident a connection): offsets scaled by 64,
// and the width difference between the character and the music font's reference glyph folded into word 4.
void RescaleStemConnections();
// Files of builds before 2002b: every font-name record of the default character set takes the character set its
// face has here, without asking.
void RecheckFontNames();
