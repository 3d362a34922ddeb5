#pragma once
// Upgrades of the document-option records and of the document-wide settings records that the layouts of 1998 to
// 2007 changed: fixed values written, fields moved between records, records widened.

#include <cstdint>

void WidenToolIdTable();
void SpreadOption42();
void UpgradeOptionList109();
void UpgradeOptionList109Entries16And17();
void MoveOption73Field();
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
void ExtendOption108();
void MarkRecords162WithDetails();
void WriteViewStateRecord();
void ClearOptionFlag2007();

// A tool command id of the layouts before 2002 as the later layouts number it.
int32_t RenumberedToolId(int32_t id);
