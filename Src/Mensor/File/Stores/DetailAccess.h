#pragma once
// Details records by tag, cmper pair (or entry number) and incident for the current document and part.

#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/Util/ScvString.h"

DetailRecMgr* GetDetailRecMgr(int16_t tag);

bool LoadDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, void* buffer, int16_t* count = nullptr);
bool LoadDetailInciByKey(const eDetailKey& key, void* buffer, int16_t* count = nullptr);
int LoadDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n, void* buffer,
                    int16_t* total = nullptr);
void LoadDetailIncisToByteList(int16_t tag, uint16_t c1, uint16_t c2, SCVLIST<unsigned char>& list);
void LoadDetailIncisToBlockList(int16_t tag, uint16_t c1, uint16_t c2, SCVLIST<DETAILBLOCK>& list);
// False when the write is refused (a step of another document is open) or there is no document.
bool SaveDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const void* buffer);
bool SaveDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n, const void* buffer);
int AppendDetailInci(int16_t tag, uint16_t c1, uint16_t c2, const void* buffer);
int AppendDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t n, const void* buffer);
bool InsertDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const void* buffer);
bool InsertDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n, const void* buffer);
bool DeleteDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci);
bool DeleteDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n);
bool DetailInciExists(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci);
int CountDetailIncis(int16_t tag, uint16_t c1, uint16_t c2);
uint16_t GetFreeDetailCmp1(int16_t tag, uint16_t start, uint16_t c2);
uint16_t GetFreeDetailCmp2(int16_t tag, uint16_t c1, uint16_t start);
bool MoveDetailAppend(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2);
bool MoveDetailReplace(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2);
bool CopyDetailAppend(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2);
bool CopyDetailReplace(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2);
int MoveDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, uint16_t toC1, uint16_t toC2);
int CopyDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, uint16_t toC1, uint16_t toC2);

// Details attached to an entry: the entry number's high half is cmper1, its low half cmper2.
bool LoadEntryDetailInci(int16_t tag, int32_t entry, int16_t inci, void* buffer, int16_t* count = nullptr);
int LoadEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n, void* buffer, int16_t* total = nullptr);
bool SaveEntryDetailInci(int16_t tag, int32_t entry, int16_t inci, const void* buffer);
bool SaveEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n, const void* buffer);
int AppendEntryDetailInci(int16_t tag, int32_t entry, const void* buffer);
int AppendEntryDetailIncis(int16_t tag, int32_t entry, int16_t n, const void* buffer);
bool InsertEntryDetailInci(int16_t tag, int32_t entry, int16_t inci, const void* buffer);
bool InsertEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n, const void* buffer);
bool DeleteEntryDetailInci(int16_t tag, int32_t entry, int16_t inci);
bool DeleteEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n);
bool EntryDetailInciExists(int16_t tag, int32_t entry, int16_t inci);
int CountEntryDetailIncis(int16_t tag, int32_t entry);
int FindEntryDetailByValue(int16_t tag, int32_t entry, int16_t value, void* out, int16_t* count = nullptr);
// The incident whose first word is the value, under the name the notation code gives it.
inline int FindEntryDetailInci(int16_t tag, int32_t entry, int16_t value, void* out, int16_t* count = nullptr) {
    return FindEntryDetailByValue(tag, entry, value, out, count);
}
bool EntryDetailValueExists(int16_t tag, int32_t entry, int16_t value);
int SaveEntryDetailByValue(int16_t tag, int32_t entry, int16_t value, const void* buffer);
bool DeleteEntryDetailByValue(int16_t tag, int32_t entry, int16_t value);
bool MoveEntryDetailAppend(int16_t tag, int32_t fromEntry, int32_t toEntry);
bool MoveEntryDetailReplace(int16_t tag, int32_t fromEntry, int32_t toEntry);
bool CopyEntryDetailAppend(int16_t tag, int32_t fromEntry, int32_t toEntry);
bool CopyEntryDetailReplace(int16_t tag, int32_t fromEntry, int32_t toEntry);

void DeleteAllDetailsOfTag(int16_t tag);
void DeleteAllDetailsOfCmp1(int16_t tag, uint16_t c1);
void DeleteDetailsMatching(int16_t tag, uint16_t c1, uint16_t c2);
void DeleteAllEntryDetails(int16_t tag, int32_t entry);

int16_t NextUsedDetailTag(int16_t tag);
int16_t PreviousUsedDetailTag(int16_t tag);
ScvString GetDetailTagManagerName(int16_t tag);

// Key walks over one tag (a key whose tag, cmper1 and cmper2 are 0 starts the walk).
bool NextDetailInci(eDetailKey& key, int16_t tag);
bool PreviousDetailInci(eDetailKey& key, int16_t tag);
bool NextDetailInciOf(eDetailKey& key, int16_t tag, uint16_t c1, uint16_t c2);
bool NextDetailInciOfCmper1(eDetailKey& key, int16_t tag, uint16_t c1);
bool PreviousDetailInciOf(eDetailKey& key, int16_t tag, uint16_t c1, uint16_t c2);
bool NextEntryDetailInciOf(eDetailKey& key, int16_t tag, int32_t entry);
bool PreviousEntryDetailInciOf(eDetailKey& key, int16_t tag, int32_t entry);
bool NextEntryDetailInci(eDetailKey& key, int16_t tag);
bool PreviousEntryDetailInci(eDetailKey& key, int16_t tag);
bool NextDetailInciAllTags(eDetailKey& key);
bool PreviousDetailInciAllTags(eDetailKey& key);
