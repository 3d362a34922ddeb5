#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordPrefetch.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"

#include <cstring>

namespace {

eDetailKey KeyOf(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    return eDetailKey(tag, c1, c2, GetCurrentPartKey(), inci);
}
void Zero(void* buffer, int n) {
    if (buffer && n > 0)
        std::memset(buffer, 0, static_cast<size_t>(n) * kDetailInciSize);
}

} // namespace

DetailRecMgr* GetDetailRecMgr(int16_t tag) {
    return eDocList::GetDetailRecMgr(tag);
}

bool LoadDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, void* buffer, int16_t* count) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr) {
        Zero(buffer, 1);
        return false;
    }
    return mgr->LoadInci(c1, c2, GetCurrentPartKey(), inci, buffer, count);
}

bool LoadDetailInciByKey(const eDetailKey& key, void* buffer, int16_t* count) {
    return LoadDetailInci(key.tag, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), key.inci,
                          buffer, count);
}

int LoadDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n, void* buffer, int16_t* total) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr) {
        Zero(buffer, n);
        return 0;
    }
    return mgr->LoadIncis(c1, c2, GetCurrentPartKey(), inci, n, buffer, total);
}

void PrefetchDetailRecord(int16_t tag, uint16_t c1, uint16_t c2) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (const unsigned char* bytes = mgr ? mgr->GetInciPointer(c1, c2, GetCurrentPartKey(), 0) : nullptr)
        __builtin_prefetch(bytes);
}

void PrefetchDetailRecordPlace(int16_t tag, uint16_t c1, uint16_t c2) {
    if (DetailRecMgr* mgr = GetDetailRecMgr(tag))
        mgr->PrefetchRecordPlace(c1, c2);
}

void LoadDetailIncisToByteList(int16_t tag, uint16_t c1, uint16_t c2, SCVLIST<unsigned char>& list) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        list.SetSize(0, false);
    else
        mgr->CopyToByteList(c1, c2, GetCurrentPartKey(), list);
}

void LoadDetailIncisToBlockList(int16_t tag, uint16_t c1, uint16_t c2, SCVLIST<DETAILBLOCK>& list) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        list.SetSize(0, false);
    else
        mgr->CopyToBlockList(c1, c2, GetCurrentPartKey(), list);
}

// Calls that change records mark themselves (AutomaticUndoStep): one such call made outside an edit is one undo
// step.

bool SaveDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const void* buffer) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->SaveInci(KeyOf(tag, c1, c2, inci), buffer, mgr->GetUndoTarget());
}

bool SaveDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n, const void* buffer) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->SaveIncis(KeyOf(tag, c1, c2, inci), n, buffer, mgr->GetUndoTarget());
}

int AppendDetailInci(int16_t tag, uint16_t c1, uint16_t c2, const void* buffer) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->InsertInci(KeyOf(tag, c1, c2, -1), buffer, mgr->GetUndoTarget()) : -1;
}

int AppendDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t n, const void* buffer) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->InsertIncis(KeyOf(tag, c1, c2, -1), n, buffer, mgr->GetUndoTarget()) : -1;
}

bool InsertDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, const void* buffer) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->InsertInci(KeyOf(tag, c1, c2, inci), buffer, mgr->GetUndoTarget()) >= 0;
}

bool InsertDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n, const void* buffer) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->InsertIncis(KeyOf(tag, c1, c2, inci), n, buffer, mgr->GetUndoTarget()) >= 0;
}

bool DeleteDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    return DeleteDetailIncis(tag, c1, c2, inci, 1);
}

bool DeleteDetailIncis(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, int16_t n) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->DeleteIncis(KeyOf(tag, c1, c2, inci), n, mgr->GetUndoTarget());
}

bool DetailInciExists(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->InciExists(c1, c2, GetCurrentPartKey(), inci);
}

int CountDetailIncis(int16_t tag, uint16_t c1, uint16_t c2) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->CountIncis(c1, c2, GetCurrentPartKey()) : 0;
}

uint16_t GetFreeDetailCmp1(int16_t tag, uint16_t start, uint16_t c2) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->GetFreeCmper1(start, c2) : start;
}

uint16_t GetFreeDetailCmp2(int16_t tag, uint16_t c1, uint16_t start) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->GetFreeCmper2(c1, start) : start;
}

bool MoveDetailAppend(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->MoveAppend(tag, c1, c2, toC1, toC2, GetCurrentPartKey(), mgr->GetUndoTarget());
}

bool MoveDetailReplace(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->MoveReplace(tag, c1, c2, toC1, toC2, GetCurrentPartKey(), mgr->GetUndoTarget());
}

bool CopyDetailAppend(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->CopyAppend(tag, c1, c2, toC1, toC2, GetCurrentPartKey(), mgr->GetUndoTarget());
}

bool CopyDetailReplace(int16_t tag, uint16_t c1, uint16_t c2, uint16_t toC1, uint16_t toC2) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->CopyReplace(tag, c1, c2, toC1, toC2, GetCurrentPartKey(), mgr->GetUndoTarget());
}

int MoveDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, uint16_t toC1, uint16_t toC2) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->MoveInci(tag, c1, c2, inci, toC1, toC2, GetCurrentPartKey(), mgr->GetUndoTarget()) : -1;
}

int CopyDetailInci(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, uint16_t toC1, uint16_t toC2) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr ? mgr->CopyInci(tag, c1, c2, inci, toC1, toC2, GetCurrentPartKey(), mgr->GetUndoTarget()) : -1;
}

// By entry number.

bool LoadEntryDetailInci(int16_t tag, int32_t entry, int16_t inci, void* buffer, int16_t* count) {
    if (entry == 0) {
        Zero(buffer, 1);
        return false;
    }
    return LoadDetailInci(tag, EntryHigh(entry), EntryLow(entry), inci, buffer, count);
}

int LoadEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n, void* buffer, int16_t* total) {
    int read = entry == 0 ? 0 : LoadDetailIncis(tag, EntryHigh(entry), EntryLow(entry), inci, n, buffer, total);
    if (read == 0)
        Zero(buffer, n);
    return read;
}

bool SaveEntryDetailInci(int16_t tag, int32_t entry, int16_t inci, const void* buffer) {
    return entry != 0 && SaveDetailInci(tag, EntryHigh(entry), EntryLow(entry), inci, buffer);
}

bool SaveEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n, const void* buffer) {
    return entry != 0 && SaveDetailIncis(tag, EntryHigh(entry), EntryLow(entry), inci, n, buffer);
}

int AppendEntryDetailInci(int16_t tag, int32_t entry, const void* buffer) {
    return entry == 0 ? -1 : AppendDetailInci(tag, EntryHigh(entry), EntryLow(entry), buffer);
}

int AppendEntryDetailIncis(int16_t tag, int32_t entry, int16_t n, const void* buffer) {
    return entry == 0 ? -1 : AppendDetailIncis(tag, EntryHigh(entry), EntryLow(entry), n, buffer);
}

bool InsertEntryDetailInci(int16_t tag, int32_t entry, int16_t inci, const void* buffer) {
    return entry != 0 && InsertDetailInci(tag, EntryHigh(entry), EntryLow(entry), inci, buffer);
}

bool InsertEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n, const void* buffer) {
    return entry != 0 && InsertDetailIncis(tag, EntryHigh(entry), EntryLow(entry), inci, n, buffer);
}

bool DeleteEntryDetailInci(int16_t tag, int32_t entry, int16_t inci) {
    return DeleteDetailInci(tag, EntryHigh(entry), EntryLow(entry), inci);
}

bool DeleteEntryDetailIncis(int16_t tag, int32_t entry, int16_t inci, int16_t n) {
    return DeleteDetailIncis(tag, EntryHigh(entry), EntryLow(entry), inci, n);
}

bool EntryDetailInciExists(int16_t tag, int32_t entry, int16_t inci) {
    return DetailInciExists(tag, EntryHigh(entry), EntryLow(entry), inci);
}

int CountEntryDetailIncis(int16_t tag, int32_t entry) {
    return CountDetailIncis(tag, EntryHigh(entry), EntryLow(entry));
}

int FindEntryDetailByValue(int16_t tag, int32_t entry, int16_t value, void* out, int16_t* count) {
    DetailRecMgr* mgr = entry != 0 ? GetDetailRecMgr(tag) : nullptr;
    int found =
        mgr ? mgr->FindInciByValue(EntryHigh(entry), EntryLow(entry), GetCurrentPartKey(), value, out, count) : -1;
    if (found < 0)
        Zero(out, 1);
    return found;
}

bool EntryDetailValueExists(int16_t tag, int32_t entry, int16_t value) {
    unsigned char scratch[kDetailInciSize];
    return FindEntryDetailByValue(tag, entry, value, scratch) >= 0;
}

int SaveEntryDetailByValue(int16_t tag, int32_t entry, int16_t value, const void* buffer) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = entry != 0 ? GetDetailRecMgr(tag) : nullptr;
    return mgr ? mgr->SaveInciByValue(KeyOf(tag, EntryHigh(entry), EntryLow(entry), 0), value, buffer,
                                      mgr->GetUndoTarget())
               : -1;
}

bool DeleteEntryDetailByValue(int16_t tag, int32_t entry, int16_t value) {
    AutomaticUndoStep oneStep;
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    return mgr && mgr->DeleteInciByValue(KeyOf(tag, EntryHigh(entry), EntryLow(entry), 0), value, mgr->GetUndoTarget());
}

bool MoveEntryDetailAppend(int16_t tag, int32_t from, int32_t to) {
    return MoveDetailAppend(tag, EntryHigh(from), EntryLow(from), EntryHigh(to), EntryLow(to));
}
bool MoveEntryDetailReplace(int16_t tag, int32_t from, int32_t to) {
    return MoveDetailReplace(tag, EntryHigh(from), EntryLow(from), EntryHigh(to), EntryLow(to));
}
bool CopyEntryDetailAppend(int16_t tag, int32_t from, int32_t to) {
    return CopyDetailAppend(tag, EntryHigh(from), EntryLow(from), EntryHigh(to), EntryLow(to));
}
bool CopyEntryDetailReplace(int16_t tag, int32_t from, int32_t to) {
    return CopyDetailReplace(tag, EntryHigh(from), EntryLow(from), EntryHigh(to), EntryLow(to));
}

// Walks.

namespace {

bool IsFresh(const eDetailKey& key) {
    return key.tag == kNoTag && key.cmper1 == 0 && key.cmper2 == 0;
}

void Start(eDetailKey& key, int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) {
    key.tag = tag;
    key.cmper1 = static_cast<int16_t>(c1);
    key.cmper2 = static_cast<int16_t>(c2);
    key.inci = inci;
}

using StepFn = bool (*)(DetailRecMgr&, eDetailKey&, uint16_t, uint16_t);

bool WalkTag(eDetailKey& key, int16_t tag, uint16_t c1, uint16_t c2, int16_t startInci, StepFn step) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return false;
    if (IsFresh(key))
        Start(key, tag, c1, c2, startInci);
    return step(*mgr, key, c1, c2);
}

bool StepNext(DetailRecMgr& m, eDetailKey& k, uint16_t c1, uint16_t c2) {
    return m.NextInci(c1, c2, GetCurrentPartKey(), k);
}
bool StepPrevious(DetailRecMgr& m, eDetailKey& k, uint16_t c1, uint16_t c2) {
    return m.PreviousInci(c1, c2, GetCurrentPartKey(), k);
}
bool StepNextEntry(DetailRecMgr& m, eDetailKey& k, uint16_t c1, uint16_t c2) {
    return m.NextEntryInci(static_cast<int32_t>((static_cast<uint32_t>(c1) << 16) | c2), GetCurrentPartKey(), k);
}
bool StepPreviousEntry(DetailRecMgr& m, eDetailKey& k, uint16_t c1, uint16_t c2) {
    return m.PreviousEntryInci(static_cast<int32_t>((static_cast<uint32_t>(c1) << 16) | c2), GetCurrentPartKey(), k);
}

void DeleteWalk(int16_t tag, uint16_t c1, uint16_t c2, StepFn step) {
    AutomaticUndoStep oneStep;
    eDetailKey key;
    key.inci = kInciToEnd;
    while (WalkTag(key, tag, c1, c2, -1, step)) {
        if (DetailRecMgr* mgr = GetDetailRecMgr(key.tag))
            mgr->DeleteIncis(
                eDetailKey(key.tag, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), key.part, 0),
                kInciToEnd, mgr->GetUndoTarget());
        key.inci = kInciToEnd;
    }
}

} // namespace

bool NextDetailInci(eDetailKey& key, int16_t tag) {
    return WalkTag(key, tag, 0, 0, -1, StepNext);
}
bool PreviousDetailInci(eDetailKey& key, int16_t tag) {
    return WalkTag(key, tag, 0, 0, -1, StepPrevious);
}
bool NextDetailInciOf(eDetailKey& key, int16_t tag, uint16_t c1, uint16_t c2) {
    return WalkTag(key, tag, c1, c2, -1, StepNext);
}
bool NextDetailInciOfCmper1(eDetailKey& key, int16_t tag, uint16_t c1) {
    return WalkTag(key, tag, c1, 0, -1, StepNext);
}
bool PreviousDetailInciOf(eDetailKey& key, int16_t tag, uint16_t c1, uint16_t c2) {
    return WalkTag(key, tag, c1, c2, -1, StepPrevious);
}
bool NextEntryDetailInciOf(eDetailKey& key, int16_t tag, int32_t entry) {
    return WalkTag(key, tag, EntryHigh(entry), EntryLow(entry), -1, StepNextEntry);
}
bool PreviousEntryDetailInciOf(eDetailKey& key, int16_t tag, int32_t entry) {
    return WalkTag(key, tag, EntryHigh(entry), EntryLow(entry), kInciToEnd, StepPreviousEntry);
}
bool NextEntryDetailInci(eDetailKey& key, int16_t tag) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return false;
    if (IsFresh(key))
        Start(key, tag, 0, 0, -1);
    return mgr->NextEntryInci(0, GetCurrentPartKey(), key);
}
bool PreviousEntryDetailInci(eDetailKey& key, int16_t tag) {
    DetailRecMgr* mgr = GetDetailRecMgr(tag);
    if (!mgr)
        return false;
    if (IsFresh(key))
        Start(key, tag, 0, 0, kInciToEnd);
    return mgr->PreviousEntryInci(0, GetCurrentPartKey(), key);
}

void DeleteAllDetailsOfTag(int16_t tag) {
    DeleteWalk(tag, 0, 0, StepNext);
}
void DeleteAllDetailsOfCmp1(int16_t tag, uint16_t c1) {
    DeleteWalk(tag, c1, 0, StepNext);
}
void DeleteDetailsMatching(int16_t tag, uint16_t c1, uint16_t c2) {
    DeleteWalk(tag, c1, c2, StepNext);
}
void DeleteAllEntryDetails(int16_t tag, int32_t entry) {
    DeleteDetailsMatching(tag, EntryHigh(entry), EntryLow(entry));
}

int16_t NextUsedDetailTag(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->detailTags.NextUsedTag(tag) : 0;
}

int16_t PreviousUsedDetailTag(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->detailTags.PreviousUsedTag(tag) : 0;
}

ScvString GetDetailTagManagerName(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return ScvString(doc ? doc->detailTags.GetManagerName(tag) : "");
}

bool NextDetailInciAllTags(eDetailKey& key) {
    if (key.tag == kNoTag)
        Start(key, NextUsedDetailTag(kNoTag), 0, 0, -1);
    while (key.tag != kNoTag) {
        DetailRecMgr* mgr = eDocList::FindDetailRecMgr(key.tag);
        if (mgr && mgr->NextInci(0, 0, GetCurrentPartKey(), key))
            return true;
        Start(key, NextUsedDetailTag(key.tag), 0, 0, -1);
    }
    return false;
}

bool PreviousDetailInciAllTags(eDetailKey& key) {
    if (key.tag == kNoTag)
        Start(key, PreviousUsedDetailTag(0x7FFF), 0xFFFF, 0xFFFF, kInciToEnd);
    while (key.tag != kNoTag) {
        DetailRecMgr* mgr = eDocList::FindDetailRecMgr(key.tag);
        if (mgr && mgr->PreviousInci(0, 0, GetCurrentPartKey(), key))
            return true;
        Start(key, PreviousUsedDetailTag(key.tag), 0xFFFF, 0xFFFF, kInciToEnd);
    }
    return false;
}
