#pragma once
// Others records by tag, cmper and incident for the current document and part.

#include "Mensor/File/Stores/OtherRecMgr.h"
#include "Mensor/Util/ScvString.h"

#include <cstring>

OtherRecMgr* GetOtherRecMgr(int16_t tag);
OtherRecClassicMgr* GetOtherRecClassicMgr(int16_t tag);
MeasSpecListMgr* GetMeasSpecListMgr();

bool LoadOtherInci(int16_t tag, uint16_t cmper, int16_t inci, void* buffer, int16_t* count = nullptr);
bool LoadOtherInciByKey(const eOtherKey& key, void* buffer, int16_t* count = nullptr);
int LoadOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n, void* buffer, int16_t* total = nullptr);
void LoadOtherIncisToList(int16_t tag, uint16_t cmper, SCVLIST<OTHERINCI>& list);
void SnapshotOtherCmper(int16_t tag, uint16_t cmper, UndoBuffer& buffer);
int AppendOtherInci(int16_t tag, uint16_t cmper, const void* buffer);
int AppendOtherIncis(int16_t tag, uint16_t cmper, int16_t n, const void* buffer);
bool InsertOtherInci(int16_t tag, uint16_t cmper, int16_t inci, const void* buffer);
bool InsertOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n, const void* buffer);
// False when the write is refused (a step of another document is open) or there is no document.
bool SaveOtherInci(int16_t tag, uint16_t cmper, int16_t inci, const void* buffer);
bool SaveOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n, const void* buffer);
bool DeleteOtherInci(int16_t tag, uint16_t cmper, int16_t inci);
bool DeleteOtherIncis(int16_t tag, uint16_t cmper, int16_t inci, int16_t n);
bool OtherInciExists(int16_t tag, uint16_t cmper, int16_t inci);
int CountOtherIncis(int16_t tag, uint16_t cmper);
int CountOtherCmpers(int16_t tag, uint16_t cmper, bool consecutive);
bool GetLastOtherCmper(int16_t tag, int16_t& out);
bool ListOtherCmpers(int16_t tag, uint16_t from, uint16_t to, SCVLIST<short>& list);
uint16_t GetFreeOtherCmper(int16_t tag, uint16_t from, uint16_t to, bool gap);
bool CopyOtherCmper(int16_t tag, uint16_t from, uint16_t to);
bool MoveOtherCmper(int16_t tag, uint16_t from, uint16_t to);
int CopyOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to);
int MoveOtherInci(int16_t tag, uint16_t cmper, int16_t inci, uint16_t to);
void DeleteAllOthersOfTag(int16_t tag);
void DeleteOtherRecords(int16_t tag, uint16_t cmper);

int16_t GetNextOtherTagWithRecords(int16_t tag);
int16_t GetPreviousOtherTagWithRecords(int16_t tag);
ScvString GetOtherTagStoreName(int16_t tag);
int GetOtherTagSharing(int16_t tag);
int32_t CountOtherRecordsOfDocument();

// Key walks (a key with tag and cmper 0 starts the walk).
bool NextOtherInci(eOtherKey& key, int16_t tag);
bool PreviousOtherInci(eOtherKey& key, int16_t tag);
bool NextOtherInciOf(eOtherKey& key, int16_t tag, uint16_t cmper);
bool PreviousOtherInciOf(eOtherKey& key, int16_t tag, uint16_t cmper);
// The next cmper above cmper that holds a record of the tag, into cmper; false when there is none.
bool NextOtherCmper(int16_t tag, int16_t& cmper);
bool NextOtherInciAllTags(eOtherKey& key);
bool PreviousOtherInciAllTags(eOtherKey& key);

// A walk over one tag: key.cmper and key.inci tell where it stands.
class OtherTagCursor {
public:
    OtherTagCursor(int16_t tag, int16_t inci);
    // Before the tag's first incident: the first Next stands on it, incident 0 of cmper 0 included.
    explicit OtherTagCursor(int16_t tag) : OtherTagCursor(tag, -1) {}
    bool Next() {
        if (Valid() && key.inci != kInciToEnd && key.inci + 1 < listCount) {
            ++key.inci;
            return true;
        }
        return Step();
    }
    // The incident the cursor stands on, as LoadOtherInciByKey reads it.
    bool Load(void* out) const {
        if (Valid() && key.inci >= 0 && key.inci < listCount) {
            std::memcpy(out, list->Bytes() + key.inci * OtherInciList::kSize, OtherInciList::kSize);
            return true;
        }
        return LoadOtherInciByKey(key, out);
    }

    eOtherKey key;
    int16_t part;
    OtherRecMgr* manager;

private:
    // Lists found ahead in one pass of the map, and how far ahead their bytes are fetched.
    static constexpr int kAhead = 32;
    static constexpr int kFetchAhead = 8;

    bool Step();
    void Enter(const OtherInciList* entered);
    void Fetch(int at) const;

    // The list the cursor walks and the lists of the cmpers after it, while its manager records no write.
    const OtherInciList* list = nullptr;
    int listCount = 0;
    int16_t listCmper = 0;
    uint32_t stamp = 0;
    int aheadAt = 0;
    int aheadCount = 0;
    OtherPlainList ahead[kAhead];
    bool Valid() const { return list && manager->Changes() == stamp && key.cmper == listCmper; }
};
