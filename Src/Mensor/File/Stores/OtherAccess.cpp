/*
 * Reads, edits and walks the tagged records of the current document as its current part sees them.
 * The record functions look up the tag's manager, add the current part key and, for edits, the
 * manager's undo target, then leave the work to that manager; where there is no manager they
 * return an empty or failing result. Key walks keep their whole position in the caller's key, so
 * the same key has to be passed back for the next step. The cursor at the end walks one tag faster
 * by holding on to record lists and fetching later ones in advance.
 */
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordPrefetch.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"

#include <cstring>

namespace {

// The record functions below run once per incident: the manager lookup is kept in line.
[[gnu::always_inline]] inline OtherRecClassicMgr* Classic(int16_t tag) {
    return eDocList::GetOtherRecClassicMgr(tag);
}

// The part is read at the moment of the call, so a key built here fits only the part that is
// current then. The append functions pass -1 as inci, which the manager's insert takes as the
// place after the last incident.
eOtherKey KeyOf(int16_t tag, uint16_t cmper, int16_t inci) {
    return eOtherKey(tag, cmper, GetCurrentPartKey(), inci);
}

} // namespace

OtherRecMgr* GetOtherRecMgr(int16_t tag) {
    return eDocList::GetOtherRecMgr(tag);
}
OtherRecClassicMgr* GetOtherRecClassicMgr(int16_t tag) {
    return Classic(tag);
}
MeasSpecListMgr* GetMeasSpecListMgr() {
    return eDocList::GetMeasSpecListMgr();
}

bool LoadOtherInci(int16_t tag, uint16_t cmper, int16_t inci, void* buffer, int16_t* count) {
    OtherRecClassicMgr* mgr = Classic(tag);
    if (!mgr) {
        // The buffer is cleared so that a caller that ignores the result still reads zeros.
        // `count` is not written on this path.
        std::memset(buffer, 0, kOtherInciSize);
        return false;
    }
    return mgr->LoadOtherInci(cmper, GetCurrentPartKey(), inci, buffer, count);
}

void PrefetchOtherRecord(int16_t tag, uint16_t cmper) {
    OtherRecClassicMgr* mgr = Classic(tag);
    if (const unsigned char* bytes = mgr ? mgr->GetInciPointer(cmper, GetCurrentPartKey(), 0) : nullptr)
        __builtin_prefetch(bytes);
}

// The cmpers are signed here, and values of 0 or below are passed over: cmper 40000 arrives as
// -25536 and is not fetched ahead. That costs only time, since a prefetch changes no data.
void PrefetchOtherRecords(int16_t tag, const int16_t* cmpers, int n) {
    OtherRecClassicMgr* mgr = Classic(tag);
    if (!mgr)
        return;
    int16_t part = GetCurrentPartKey();
    for (int i = 0; i < n; ++i)
        if (const unsigned char* bytes =
                cmpers[i] > 0 ? mgr->GetInciPointer(static_cast<uint16_t>(cmpers[i]), part, 0) : nullptr)
            __builtin_prefetch(bytes);
}

// Unlike PrefetchOtherRecords, this filters nothing: zero and negative cmpers reach the manager
// too.
void PrefetchOtherRecordPlaces(int16_t tag, const int16_t* cmpers, int n) {
    if (OtherRecClassicMgr* mgr = Classic(tag))
        mgr->PrefetchRecordPlaces(cmpers, n);
}

// Only tag, cmper and inci of the key count. Its part is ignored, and the current part is read
// instead.
bool LoadOtherInciByKey(const eOtherKey& key, void* buffer, int16_t* count) {
    return LoadOtherInci(key.tag, static_cast<uint16_t>(key.cmper), key.inci, buffer, count);
}

int LoadOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n, void* buffer, int16_t* total) {
    OtherRecClassicMgr* mgr = Classic(tag);
    if (!mgr) {
        // A negative n must not get to the memset: converted to size_t, -1 would become a huge
        // length. `total` is not written on this path.
        if (n > 0)
            std::memset(buffer, 0, static_cast<size_t>(n) * kOtherInciSize);
        return 0;
    }
    return mgr->LoadOtherIncis(cmper, GetCurrentPartKey(), inci, n, buffer, total);
}

// Without a manager the list is emptied, so nothing from an earlier load stays in it.
void LoadOtherIncisToList(int16_t tag, uint16_t cmper, SCVLIST<OTHERINCI>& list) {
    OtherRecClassicMgr* mgr = Classic(tag);
    if (!mgr)
        list.SetSize(0, false);
    else
        mgr->LoadOtherIncisToList(cmper, GetCurrentPartKey(), list);
}

void SnapshotOtherCmper(int16_t tag, uint16_t cmper, UndoBuffer& buffer) {
    OtherRecClassicMgr* mgr = Classic(tag);
    if (!mgr)
        buffer.SetSize(0, false);
    else
        mgr->SnapshotOtherCmper(cmper, GetCurrentPartKey(), buffer);
}

// Calls that change records mark themselves (AutomaticUndoStep): one such call made outside an edit is one undo
// step.

int AppendOtherInci(int16_t tag, uint16_t cmper, const void* buffer) {
    // The object has to be a named local: it lives until the function returns and so spans the
    // manager's change, while an unnamed temporary would end before the change began.
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr ? mgr->InsertOtherInci(KeyOf(tag, cmper, -1), buffer, mgr->GetUndoTarget()) : -1;
}

int AppendOtherIncis(int16_t tag, uint16_t cmper, int16_t n, const void* buffer) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr ? mgr->InsertOtherIncis(KeyOf(tag, cmper, -1), n, buffer, mgr->GetUndoTarget()) : -1;
}

bool InsertOtherInci(int16_t tag, uint16_t cmper, int16_t inci, const void* buffer) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    // The manager answers with an incident number, and 0 is a success, so the test is for >= 0 and
    // not for a nonzero value.
    return mgr && mgr->InsertOtherInci(KeyOf(tag, cmper, inci), buffer, mgr->GetUndoTarget()) >= 0;
}

bool InsertOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n, const void* buffer) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->InsertOtherIncis(KeyOf(tag, cmper, inci), n, buffer, mgr->GetUndoTarget()) >= 0;
}

bool SaveOtherInci(int16_t tag, uint16_t cmper, int16_t inci, const void* buffer) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->SaveOtherInci(KeyOf(tag, cmper, inci), buffer, mgr->GetUndoTarget());
}

bool SaveOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n, const void* buffer) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->SaveOtherIncis(KeyOf(tag, cmper, inci), n, buffer, mgr->GetUndoTarget());
}

bool DeleteOtherInci(int16_t tag, uint16_t cmper, int16_t inci) {
    // The undo step is opened by DeleteOtherIncis, so none is needed here.
    return DeleteOtherIncis(tag, cmper, inci, 1);
}

bool DeleteOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->DeleteOtherIncis(KeyOf(tag, cmper, inci), n, mgr->GetUndoTarget());
}

bool OtherInciExists(int16_t tag, uint16_t cmper, int16_t inci) {
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->OtherInciExists(cmper, GetCurrentPartKey(), inci);
}

int CountOtherIncis(int16_t tag, uint16_t cmper) {
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr ? mgr->CountOtherIncis(cmper, GetCurrentPartKey()) : 0;
}

int CountOtherCmpers(int16_t tag, uint16_t cmper, bool consecutive) {
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr ? mgr->CountOtherCmpers(cmper, consecutive) : 0;
}

bool GetLastOtherCmper(int16_t tag, int16_t& out) {
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->GetLastOtherCmper(out);
}

bool ListOtherCmpers(int16_t tag, uint16_t from, uint16_t to, SCVLIST<short>& list) {
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->ListOtherCmpers(from, to, list);
}

// Without a manager the answer is `from` itself, not an error value.
uint16_t GetFreeOtherCmper(int16_t tag, uint16_t from, uint16_t to, bool gap) {
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr ? mgr->GetFreeOtherCmper(from, to, gap) : from;
}

bool CopyOtherCmper(int16_t tag, uint16_t from, uint16_t to) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->CopyOtherCmper(tag, from, to, GetCurrentPartKey(), mgr->GetUndoTarget());
}

bool MoveOtherCmper(int16_t tag, uint16_t from, uint16_t to) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr && mgr->MoveOtherCmper(tag, from, to, GetCurrentPartKey(), mgr->GetUndoTarget());
}

int CopyOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr ? mgr->CopyOtherInci(tag, cmper, inci, to, GetCurrentPartKey(), mgr->GetUndoTarget()) : -1;
}

int MoveOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to) {
    AutomaticUndoStep oneStep;
    OtherRecClassicMgr* mgr = Classic(tag);
    return mgr ? mgr->MoveOtherInci(tag, cmper, inci, to, GetCurrentPartKey(), mgr->GetUndoTarget()) : -1;
}

void DeleteAllOthersOfTag(int16_t tag) {
    // As a cmper filter, 0 lets every cmper of the tag through.
    DeleteOtherRecords(tag, 0);
}

void DeleteOtherRecords(int16_t tag, uint16_t cmper) {
    // Opened outside the loop, so the deletes of all cmpers together make one undo step.
    AutomaticUndoStep oneStep;
    eOtherKey key(0, 0, GetCurrentPartKey(), kInciToEnd);
    while (NextOtherInciOf(key, tag, cmper)) {
        // The walk finds one incident of a cmper, and the delete then takes that cmper's incidents
        // from 0 to the end in one call.
        if (OtherRecClassicMgr* mgr = Classic(key.tag))
            mgr->DeleteOtherIncis(eOtherKey(key.tag, static_cast<uint16_t>(key.cmper), key.part, 0), kInciToEnd,
                                  mgr->GetUndoTarget());
        // Puts the key behind the last incident of this cmper, so the next step goes on to a later
        // cmper, even if the delete removed nothing.
        key.inci = kInciToEnd;
    }
}

// Tags with records.

int16_t GetNextOtherTagWithRecords(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->otherTags.NextUsedTag(tag) : 0;
}

int16_t GetPreviousOtherTagWithRecords(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->otherTags.PreviousUsedTag(tag) : 0;
}

ScvString GetOtherTagStoreName(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return ScvString(doc ? doc->otherTags.GetManagerName(tag) : "");
}

int GetOtherTagSharing(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->GetOtherStorageClass(tag) : -1;
}

int32_t CountOtherRecordsOfDocument() {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->otherTags.GetRecordCount() : 0;
}

// Key walks.

namespace {

// The key is both position and result. One with no tag and cmper 0 starts a new walk; any other
// key continues from where it stands, so a used key must be reset before it can start over. Filter
// 0 accepts all cmpers.
bool Walk(eOtherKey& key, int16_t tag, uint16_t cmper, bool forward) {
    OtherRecMgr* mgr = eDocList::GetOtherRecMgr(tag);
    if (!mgr)
        return false;
    if (key.tag == kNoTag && key.cmper == 0) {
        key.tag = tag;
        key.cmper = static_cast<int16_t>(cmper);
        // A step moves off the given incident before it looks, so a forward walk starts at -1 to
        // land on incident 0, and a backward walk starts past the last one.
        key.inci = forward ? -1 : kInciToEnd;
    }
    return forward ? mgr->NextOtherInci(cmper, GetCurrentPartKey(), key)
                   : mgr->PreviousOtherInci(cmper, GetCurrentPartKey(), key);
}

} // namespace

bool NextOtherInci(eOtherKey& key, int16_t tag) {
    return Walk(key, tag, 0, true);
}
bool PreviousOtherInci(eOtherKey& key, int16_t tag) {
    return Walk(key, tag, 0, false);
}
bool NextOtherInciOf(eOtherKey& key, int16_t tag, uint16_t cmper) {
    return Walk(key, tag, cmper, true);
}
bool PreviousOtherInciOf(eOtherKey& key, int16_t tag, uint16_t cmper) {
    return Walk(key, tag, cmper, false);
}

bool NextOtherInciAllTags(eOtherKey& key) {
    if (key.tag == kNoTag) {
        key.tag = GetNextOtherTagWithRecords(kNoTag);
        key.cmper = 0;
        key.inci = -1;
    }
    while (key.tag != kNoTag) {
        OtherRecMgr* mgr = eDocList::GetOtherRecMgr(key.tag);
        if (mgr && mgr->NextOtherInci(0, GetCurrentPartKey(), key))
            return true;
        // The search for the next tag starts from key.tag, so this relies on a failed manager step
        // leaving the tag in place.
        key.tag = GetNextOtherTagWithRecords(key.tag);
        key.cmper = 0;
        key.inci = -1;
    }
    return false;
}

bool PreviousOtherInciAllTags(eOtherKey& key) {
    if (key.tag == kNoTag) {
        key.tag = GetPreviousOtherTagWithRecords(0x7FFF);
        // The highest cmper: the signed field holds it as -1, and the cast back to uint16_t gives
        // 65535 again.
        key.cmper = static_cast<int16_t>(0xFFFF);
        key.inci = kInciToEnd;
    }
    while (key.tag != kNoTag) {
        OtherRecMgr* mgr = eDocList::GetOtherRecMgr(key.tag);
        if (mgr && mgr->PreviousOtherInci(0, GetCurrentPartKey(), key))
            return true;
        key.tag = GetPreviousOtherTagWithRecords(key.tag);
        key.cmper = static_cast<int16_t>(0xFFFF);
        key.inci = kInciToEnd;
    }
    return false;
}

// Part and manager are taken once, so a later change of the current part does not affect a running
// cursor. The manager must outlive the cursor.
OtherTagCursor::OtherTagCursor(int16_t tag, int16_t inci)
    : key(tag, 0, GetCurrentPartKey(), inci), part(GetCurrentPartKey()), manager(eDocList::GetOtherRecMgr(tag)) {}

// Makes the list of key.cmper the current one. A manager without plain lists gives null, which
// counts as 0 incidents. The lists found ahead are dropped because they followed the earlier
// position, and the manager's change count is noted along with the new list.
void OtherTagCursor::Enter(const OtherInciList* entered) {
    list = entered;
    listCount = list ? list->CountIncis() : 0;
    listCmper = key.cmper;
    stamp = manager->Changes();
    aheadAt = aheadCount = 0;
}

// Starts fetching the bytes of a list ahead, so that they are at hand when the walk reaches it.
void OtherTagCursor::Fetch(int at) const {
    // Callers may ask for a place beyond the lists found, so they need no range check of their
    // own.
    if (at >= aheadCount)
        return;
    const unsigned char* bytes = ahead[at].list->Bytes();
    int size = ahead[at].list->GetSize();
    // Touches one address per 64 bytes and at most the first 256 bytes: a list of 100 bytes gets
    // two fetches, at 0 and 64, and a long one gets four.
    for (int offset = 0; offset < size && offset < 256; offset += 64)
        __builtin_prefetch(bytes + offset);
}

// Moves to the next cmper with records. The quick way takes a list from the batch found ahead; the
// manager's own walk serves the first step, an empty batch and a cursor that is no longer valid.
bool OtherTagCursor::Step() {
    if (!manager)
        return false;
    if (Valid()) {
        // The rest of this cmper is done: the next cmper's list comes from the lists found ahead.
        if (aheadAt == aheadCount) {
            // The batch continues after the list entered last. A count of 0, as from a manager
            // without plain lists, leads to the manager's walk below.
            aheadCount = manager->NextPlainLists(static_cast<uint16_t>(listCmper), part, ahead, kAhead);
            aheadAt = 0;
            for (int i = 0; i < kFetchAhead; ++i)
                Fetch(i);
        }
        if (aheadAt < aheadCount) {
            const OtherPlainList& next = ahead[aheadAt];
            // The refill has already begun the first kFetchAhead lists, so taking list 0 fetches
            // list kFetchAhead, taking list 1 the one after it, and so on: each list is fetched
            // once, kFetchAhead steps before its use.
            Fetch(aheadAt + kFetchAhead);
            ++aheadAt;
            list = next.list;
            listCount = list->CountIncis();
            key.cmper = static_cast<int16_t>(next.cmper);
            listCmper = key.cmper;
            key.inci = 0;
            return true;
        }
    }
    if (!manager->NextOtherInci(0, part, key)) {
        list = nullptr;
        return false;
    }
    // The manager's walk has set key.cmper, and the list must be looked up for that new cmper, so
    // this can only follow a successful step.
    Enter(manager->PlainList(static_cast<uint16_t>(key.cmper), part));
    return true;
}

// Starting at the highest incident number skips what is left of the given cmper. With records at
// cmpers 1, 4 and 9, a call with 4 gives 9; a call with 9 returns false and leaves `cmper` at 9.
bool NextOtherCmper(int16_t tag, int16_t& cmper) {
    eOtherKey key;
    key.tag = tag;
    key.cmper = cmper;
    key.inci = 0x7FFF;
    while (NextOtherInci(key, tag) && key.tag == tag)
        if (key.cmper > cmper) {
            cmper = key.cmper;
            return true;
        }
    return false;
}
