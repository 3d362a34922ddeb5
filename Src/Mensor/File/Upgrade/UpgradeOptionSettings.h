#pragma once
// Upgrades of the document-option records and of the document-wide settings records that the layouts of 1998 to
// 2007 changed: fixed values written, fields moved between records, records widened.

#include <cstdint>

void WidenToolIdTable();
void SpreadOption42();
void UpgradeOptionList109();
void UpgradeOptionList109Entries16And17();
void MoveOption73Field();
// The multimeasure-rest options of six words become the record of new rests.
void ConvertMultimeasureRestOptions();
void SetLayerAttributeBits3000();
void SetOptions65And67();
void RenumberToolIds();
void ClearLayerAttributeBit4000();
void AddOption55Incident2();
void AddOption67Incident1();
void CopyOption67Incident();
void ExtendOption40();
void ResetOption112();
void SetOptions2004a();
void SetOptions2004b();
// The word-extension block (option record 69) takes the lyric offsets of option records 44 and 43.
void UpgradeSmartShapeOptions();
// The expressive-playback record (Others PlaybackStyle, cmper 1) of 2004: zeros but its style key.
void ResetPlaybackStyleRecord();
void ExtendOption108();
void MarkRecords162WithDetails();
void WriteViewStateRecord();
// The time-signature settings of linked parts take the score's values.
void CopyOptionValues2007();
// Every key-format record (Others KeyFormat) read and written back.
void ResaveRecords160();
void ClearOptionFlag2007();

// The program preference of the open options that chooses the expressive-playback style of an older document's
// playback record: off, none.
bool& OpenOptionsPlaybackStyleFlag();

// A tool command id of the layouts before 2002 as the later layouts number it.
int32_t RenumberedToolId(int32_t id);
