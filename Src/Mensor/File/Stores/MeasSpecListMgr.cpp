/*
 * Holds the measure records of a document in a list indexed by measure number, where place 0 is no
 * measure. Each record has one set of shared bytes plus a list of part entries, and a part's view
 * is the shared record with five fields replaced from its entry. Edits that record undo copy the
 * old state, change the list, then compare both states to write the undo steps; the Apply methods
 * put such steps back without recording. File reading and the block walks use the same list, with
 * part 0 meaning the score.
 */
#include "Mensor/File/Stores/MeasSpecListMgr.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Util/RecordWords.h"

#include <algorithm>
#include <cstring>

namespace {

// The position is a byte offset, not a word index. Copying through memcpy allows any alignment;
// the value is in the machine's byte order.
uint16_t Word(const unsigned char* p, int at) {
    uint16_t v;
    std::memcpy(&v, p + at, 2);
    return v;
}
void SetWord(unsigned char* p, int at, uint16_t v) {
    std::memcpy(p + at, &v, 2);
}
void Swap16(unsigned char* p) {
    SetWord(p, 0, __builtin_bswap16(Word(p, 0)));
}

// The bit of the word at byte 16 that a part can set for itself; in a part entry it is kept among
// the flags as kWideBit.
constexpr uint16_t kWideBitOfWord16 = 0x0800;
// Versions up to this one stored only the first incident of every measure.
constexpr uint32_t kLastOneIncidentVersion = 0x5000004;

} // namespace

// Flags are assigned whole, so bits of the entry outside kLowBits and kWideBit are lost.
void MeasSpecPartData::FromMeasureSpec(const unsigned char* spec) {
    A = static_cast<int16_t>(Word(spec, 0));
    flags = static_cast<uint16_t>((Word(spec, 8) & kLowBits) | ((Word(spec, 16) & kWideBitOfWord16) ? kWideBit : 0));
    C = static_cast<int16_t>(Word(spec, 22));
    D = static_cast<int16_t>(Word(spec, 24));
}

// Words 8 and 16 are shared between part and score: just the part's bits are replaced. With
// kWideBit clear, a word 16 of 0x08F0 becomes 0x00F0 and its other bits stay.
void MeasSpecPartData::ApplyToMeasureSpec(unsigned char* spec) const {
    SetWord(spec, 0, static_cast<uint16_t>(A));
    SetWord(spec, 8, static_cast<uint16_t>((Word(spec, 8) & ~kLowBits) | (flags & kLowBits)));
    SetWord(spec, 16,
            static_cast<uint16_t>((Word(spec, 16) & ~kWideBitOfWord16) | ((flags & kWideBit) ? kWideBitOfWord16 : 0)));
    SetWord(spec, 22, static_cast<uint16_t>(C));
    SetWord(spec, 24, static_cast<uint16_t>(D));
}

MeasureInfo::MeasureInfo() {
    std::memset(data, 0, sizeof data);
    SetWord(data, 16, 240);
}

// An index without an entry gives default part data, not the score's values. The fallback is one
// static object, reset on each such call, so two missing entries yield the same reference.
const MeasSpecPartData& GetMeasSpecPartData(const SCVLIST<MeasSpecPartData>& parts, int index) {
    if (const MeasSpecPartData* p = parts.GetPointer(index))
        return *p;
    static MeasSpecPartData fallback;
    fallback = MeasSpecPartData();
    return fallback;
}

const MeasureInfo& GetMeasureInfo(const SCVLIST<MeasureInfo>& measures, int index) {
    if (const MeasureInfo* m = measures.GetPointer(index))
        return *m;
    static MeasureInfo fallback;
    fallback = MeasureInfo();
    return fallback;
}

// Reads and writes.

void MeasSpecListMgr::PartView(int m, int p, unsigned char* out) const {
    const MeasureInfo& info = *list.GetPointer(m);
    std::memcpy(out, info.data, kMeasureSpecSize);
    if (p > 0)
        GetMeasSpecPartData(info.parts, p).ApplyToMeasureSpec(out);
}

bool MeasSpecListMgr::LoadMeasure(int m, void* out) const {
    if (!HasMeasure(m)) {
        std::memset(out, 0, kMeasureSpecSize);
        return false;
    }
    PartView(m, GetCurrentPartId(), static_cast<unsigned char*>(out));
    return true;
}

// Without an undo target nothing can refuse the change.
bool MeasSpecListMgr::Refuses() const {
    return undoTarget && UndoRefusesChanges(undoTarget, false);
}

void MeasSpecListMgr::Changed() {
    Touch();
    SetDocumentDirty(kDocumentChanged);
}

// Measure m sits at index m, so the list needs m + 1 places. A list that is long enough already is
// left alone and counts as success.
bool MeasSpecListMgr::GrowTo(int m) {
    return list.GetSize() > m || list.SetSize(m + 1, false);
}

// Part p writes the shared bytes for everyone and its five fields into its own entry; the score's own five
// fields stay.
bool MeasSpecListMgr::StoreForPart(int m, int p, const unsigned char* record) {
    MeasureInfo& info = *list.GetPointer(m);
    if (p <= 0) {
        std::memcpy(info.data, record, kMeasureSpecSize);
    } else {
        if (info.parts.GetSize() <= p && !info.parts.SetSize(p + 1, false))
            return false;
        // The score's five fields must be saved before the copy overwrites them. If the score has
        // A = 400 and part 2 stores a record with A = 500, the shared record ends with 400 and
        // entry 2 with 500.
        MeasSpecPartData kept;
        kept.FromMeasureSpec(info.data);
        std::memcpy(info.data, record, kMeasureSpecSize);
        kept.ApplyToMeasureSpec(info.data);
        info.parts.GetPointer(p)->FromMeasureSpec(record);
    }
    Changed();
    return true;
}

bool MeasSpecListMgr::StoreMeasure(int m, const void* record) {
    return HasMeasure(m) && StoreForPart(m, GetCurrentPartId(), static_cast<const unsigned char*>(record));
}

// The new measure b takes the record; for a part, entries 1 ... p - 1 get the default part data and entry p
// the record's five fields.
int MeasSpecListMgr::AppendForPart(int p, const unsigned char* record) {
    // An empty list starts at 1, leaving place 0 unused. The shared record takes all of the given
    // bytes, so a measure appended from a part also gives the score that part's five fields.
    int b = list.GetSize() > 0 ? list.GetSize() : 1;
    if (b > kMostMeasureRecords || !list.SetSize(b + 1, false))
        return -1;
    MeasureInfo& info = *list.GetPointer(b);
    std::memcpy(info.data, record, kMeasureSpecSize);
    if (p > 0 && info.parts.SetSize(p + 1, false))
        info.parts.GetPointer(p)->FromMeasureSpec(record);
    Changed();
    return b;
}

// Copies the measures from first to the last one. When first lies past the end the copy is empty,
// which still counts as success.
bool MeasSpecListMgr::Snapshot(int first, SCVLIST<MeasureInfo>& out) const {
    out.SetSize(0, false);
    int n = GetMeasureCount() - first + 1;
    return n <= 0 || out.AppendN(n, list.GetPointer(first)) >= 0;
}

// The length follows the part: a whole measure record for part 0, one part entry otherwise. The
// pointers passed must match that.
void MeasSpecListMgr::Record(int kind, int m, int part, const void* first, const void* second) {
    if (!undoTarget || UndoRecordingState != kUndoRecordingOn)
        return;
    undoTarget->RecordOtherChange(
        kind, eOtherKey(OtherTag::MeasureSpec, static_cast<uint16_t>(m), static_cast<int16_t>(part), 0), 0,
        part == 0 ? kMeasureSpecSize : kMeasSpecPartSize, first, second);
}

// Every change is recorded from what really changed, so that undo and redo put back exactly what the edit
// left: records and part entries that both states hold as changed, the others as added or removed.
void MeasSpecListMgr::RecordDifferences(int first, const SCVLIST<MeasureInfo>& before, bool tail) {
    int last = first + before.GetSize() - 1;
    if (tail)
        last = std::max(last, GetMeasureCount());
    for (int m = first; m <= last; ++m) {
        const MeasureInfo* was = before.GetPointer(m - first);
        const MeasureInfo* now = m <= GetMeasureCount() ? list.GetPointer(m) : nullptr;
        if (was && now) {
            if (std::memcmp(was->data, now->data, kMeasureSpecSize) != 0)
                Record(kUndoModify, m, 0, was->data, now->data);
        } else if (now) {
            Record(kUndoCreate, m, 0, now->data, nullptr);
        } else if (was) {
            Record(kUndoDelete, m, 0, was->data, nullptr);
        }
        int wasCount = was ? was->parts.GetSize() : 0;
        int nowCount = now ? now->parts.GetSize() : 0;
        // Entry 0 is skipped because the score's five fields are part of the measure record
        // compared above.
        for (int q = 1; q < std::max(wasCount, nowCount); ++q) {
            const MeasSpecPartData* a = q < wasCount ? was->parts.GetPointer(q) : nullptr;
            const MeasSpecPartData* b = q < nowCount ? now->parts.GetPointer(q) : nullptr;
            if (a && b) {
                if (!(*a == *b))
                    Record(kUndoModify, m, q, a, b);
            } else if (b) {
                Record(kUndoCreate, m, q, b, nullptr);
            } else {
                Record(kUndoDelete, m, q, a, nullptr);
            }
        }
    }
}

// New part entries get the default part data (not the score's five fields), so that parts that did not write
// the measure go on showing what they showed.
bool MeasSpecListMgr::SaveMeasure(int m, const void* record, bool recordUndo) {
    AutomaticUndoStep oneStep;
    if (!HasMeasure(m) || (recordUndo && Refuses()))
        return false;
    // The old state is copied before anything is written, so a failed copy leaves the measure as
    // it was.
    SCVLIST<MeasureInfo> before;
    if (recordUndo && before.AppendN(1, list.GetPointer(m)) < 0)
        return false;
    if (!StoreForPart(m, GetCurrentPartId(), static_cast<const unsigned char*>(record)))
        return false;
    if (recordUndo)
        RecordDifferences(m, before, false);
    return true;
}

int MeasSpecListMgr::AppendMeasure(const void* record, bool recordUndo) {
    AutomaticUndoStep oneStep;
    if (recordUndo && Refuses())
        return -1;
    int b = AppendForPart(GetCurrentPartId(), static_cast<const unsigned char*>(record));
    if (b > 0 && recordUndo)
        RecordDifferences(b, SCVLIST<MeasureInfo>(), true);
    return b;
}

// Past the end, the list is filled up to m and each added measure gets the record: with 4
// measures, inserting at 7 makes 5, 6 and 7 alike. Inside the list, the measures from m on move up
// by one. Without a record the new measures hold the default one.
bool MeasSpecListMgr::InsertMeasure(int m, const void* record, bool recordUndo) {
    AutomaticUndoStep oneStep;
    if (m < 1 || (recordUndo && Refuses()))
        return false;
    int p = GetCurrentPartId();
    const MeasureInfo blank;
    const unsigned char* r = record ? static_cast<const unsigned char*>(record) : blank.data;
    if (m > GetMeasureCount()) {
        // Default records carry no part data.
        while (GetMeasureCount() < m) {
            int b = AppendForPart(record ? p : 0, r);
            if (b < 0)
                return false;
            if (recordUndo)
                RecordDifferences(b, SCVLIST<MeasureInfo>(), true);
        }
        return true;
    }
    if (GetMeasureCount() >= kMostMeasureRecords)
        return false;
    SCVLIST<MeasureInfo> before;
    if (recordUndo && !Snapshot(m, before))
        return false;
    // The new measure holds the default record until a given record is stored in it.
    if (!list.InsertAt(m, 1, nullptr, false))
        return false;
    // From a part, the record's five fields go to the part's entry and the score keeps those of
    // the default record.
    if (record)
        StoreForPart(m, p, r);
    Changed();
    if (recordUndo)
        RecordDifferences(m, before, true);
    return true;
}

bool MeasSpecListMgr::DeleteMeasure(int m, bool recordUndo) {
    AutomaticUndoStep oneStep;
    if (!HasMeasure(m) || (recordUndo && Refuses()))
        return false;
    SCVLIST<MeasureInfo> before;
    // Removal renumbers the later measures, so the copy has to reach from m to the end, not just
    // hold the removed one.
    if (recordUndo && !Snapshot(m, before))
        return false;
    list.RemoveAt(m, false);
    Changed();
    if (recordUndo)
        RecordDifferences(m, before, true);
    return true;
}

// Copies the measure as the current part sees it. A target past the end is reached by appending
// copies: from measure 1 to 5 in a score of 3, both 4 and 5 become copies. Copying a measure onto
// itself is refused.
bool MeasSpecListMgr::CopyMeasure(int from, int to, bool recordUndo) {
    AutomaticUndoStep oneStep;
    if (from <= 0 || to <= 0 || from == to || from > GetMeasureCount() || (recordUndo && Refuses()))
        return false;
    unsigned char record[kMeasureSpecSize];
    PartView(from, GetCurrentPartId(), record);
    LayoutServices& layout = Subsystem<LayoutServices>();
    // Must be asked before the loop, after which the target exists in either case.
    const bool existed = to <= GetMeasureCount();
    // Every appended copy names composite-meter records of its own, so deleting one leaves the others whole.
    unsigned char copy[kMeasureSpecSize];
    while (GetMeasureCount() < to) {
        std::memcpy(copy, record, sizeof copy);
        layout.DuplicateCompositeMeters(copy);
        if (AppendMeasure(copy, recordUndo) < 0)
            return false;
    }
    // An existing target gives up its composite meters before its record is overwritten, since
    // afterwards their ids would be gone. A target just appended already holds the last copy;
    // taking that copy as the record keeps its own meter ids, where the source's ids would
    // otherwise be stored over them.
    if (existed) {
        layout.ReleaseCompositeMeters(list.GetPointer(to)->data);
        layout.DuplicateCompositeMeters(record);
    } else {
        std::memcpy(record, copy, sizeof copy);
    }
    return SaveMeasure(to, record, recordUndo);
}

// Here type is the byte length of the data, and it decides how the data is read. The result is -1
// for a refused record, the running number of a further incident, and 0 for other stored data.
int MeasSpecListMgr::StoreFromFile(const eOtherKey& key, const void* data, int type, int32_t version) {
    int m = UnsignedWord(key.cmper);
    if (m == 0 || !data || type <= 0)
        return -1;
    // Measures are numbered without gaps and a file lists them in order: a record names a measure read already or
    // the next one, so that the list grows with the records a file holds, never with the number one of them names.
    if (m > GetMeasureCount() + 1)
        return -1;
    dataVersion = version;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (static_cast<uint32_t>(version) <= kLastOneIncidentVersion) {
        if (!GrowTo(m))
            return -1;
        // Bytes beyond the first incident keep what the list held, for a new measure the default
        // record.
        std::memcpy(list.GetPointer(m)->data, bytes, static_cast<size_t>(std::min(type, kOtherInciSize)));
        Changed();
        return 0;
    }
    // Incidents are told apart by arrival: the first creates the measure with count 0, the second
    // fills bytes 12-23 and the third bytes 24-25. Later ones are ignored, and the count stops at
    // 0x7fff so that it cannot overflow.
    if (type == kOtherInciSize) {
        if (HasMeasure(m)) {
            MeasureInfo& info = *list.GetPointer(m);
            if (info.readCount < 0x7fff)
                ++info.readCount;
            if (info.readCount == 1)
                std::memcpy(info.data + kOtherInciSize, bytes, kOtherInciSize);
            else if (info.readCount == 2)
                std::memcpy(info.data + 2 * kOtherInciSize, bytes, kMeasureSpecSize - 2 * kOtherInciSize);
            Changed();
            return info.readCount;
        }
        if (!GrowTo(m))
            return -1;
        MeasureInfo& info = *list.GetPointer(m);
        info.readCount = 0;
        std::memcpy(info.data, bytes, kOtherInciSize);
        Changed();
        return 0;
    }
    int p = key.part;
    if (p == 0) {
        // The measures of a file are rebuilt in order.
        MeasureInfo record;
        std::memcpy(record.data, bytes, static_cast<size_t>(std::min(type, kMeasureSpecSize)));
        return AppendForPart(0, record.data) > 0 ? 0 : -1;
    }
    if (!IsDefinedPart(static_cast<int16_t>(p)) || !HasMeasure(m) || (type != 4 && type != kMeasSpecPartSize))
        return -1;
    MeasureInfo& info = *list.GetPointer(m);
    int old = info.parts.GetSize();
    if (old <= p) {
        if (!info.parts.SetSize(p + 1, false))
            return -1;
        // New places up to p start with the score's five fields. If part 3 is the first one read,
        // places 0 to 3 are filled, and then entry 3 takes its own data.
        for (int q = old; q <= p; ++q)
            info.parts.GetPointer(q)->FromMeasureSpec(info.data);
    }
    MeasSpecPartData& entry = *info.parts.GetPointer(p);
    if (type == 4) {
        MeasSpecPartData read;
        std::memcpy(&read.A, bytes, 2);
        std::memcpy(&read.flags, bytes + 2, 2);
        // The short form brings A and flags alone. Flag bits outside this mask stay as the entry
        // had them, while C and D become 0.
        constexpr uint16_t kKept = MeasSpecPartData::kLowBits | MeasSpecPartData::kWideBit;
        entry.A = read.A;
        entry.flags = static_cast<uint16_t>((entry.flags & ~kKept) | (read.flags & kKept));
        entry.C = entry.D = 0;
    } else {
        // The bytes go straight over the object, so the fields of the entry must keep the order
        // and size of the stored form.
        std::memcpy(static_cast<void*>(&entry), bytes, kMeasSpecPartSize);
    }
    Changed();
    return 0;
}

// Gives the score's bytes 0-11 whatever part is current, which includes the score's own A and low
// flag bits.
bool MeasSpecListMgr::LoadFirstIncident(int m, void* out) const {
    if (!HasMeasure(m)) {
        std::memset(out, 0, kOtherInciSize);
        return false;
    }
    std::memcpy(out, list.GetPointer(m)->data, kOtherInciSize);
    return true;
}

bool MeasSpecListMgr::StoreFirstIncident(int m, const void* data) {
    if (!HasMeasure(m))
        return false;
    unsigned char* at = list.GetPointer(m)->data;
    // Storing equal bytes does not mark the document as changed.
    if (std::memcmp(at, data, kOtherInciSize) != 0) {
        std::memcpy(at, data, kOtherInciSize);
        Changed();
    }
    return true;
}

// Slots of the Others manager interface.

bool MeasSpecListMgr::NextOtherInci(uint16_t filter, int16_t, eOtherKey& key) const {
    // The walk treats each measure as one incident, and a nonzero filter stops it at that measure:
    // with filter 5, key 4 moves to 5, and from 5 the next call fails. Comparators are compared
    // unsigned, as measures above 32767 are negative in the key.
    int m = GetMeasureCount();
    if (UnsignedWord(key.cmper) >= m || (filter != 0 && UnsignedWord(key.cmper) + 1 != filter))
        return false;
    key.cmper = static_cast<int16_t>(UnsignedWord(key.cmper) + 1);
    key.inci = 0;
    return true;
}

bool MeasSpecListMgr::PreviousOtherInci(uint16_t filter, int16_t, eOtherKey& key) const {
    if (UnsignedWord(key.cmper) < 2 || (filter != 0 && UnsignedWord(key.cmper) != filter + 1))
        return false;
    key.cmper = static_cast<int16_t>(UnsignedWord(key.cmper) - 1);
    key.inci = 0;
    return true;
}

// Puts back a created or deleted item from raw bytes, for the part named in the key and not the
// current one. Growing the list here lets a part entry arrive before its measure's record, which
// then leaves the entry alone.
int MeasSpecListMgr::ApplyInsertInci(const eOtherKey& key, uint8_t, const void* data) {
    int m = UnsignedWord(key.cmper);
    if (m == 0 || !data || !GrowTo(m))
        return -1;
    MeasureInfo& info = *list.GetPointer(m);
    if (key.part <= 0) {
        std::memcpy(info.data, data, kMeasureSpecSize);
    } else {
        if (info.parts.GetSize() <= key.part && !info.parts.SetSize(key.part + 1, false))
            return -1;
        std::memcpy(static_cast<void*>(info.parts.GetPointer(key.part)), data, kMeasSpecPartSize);
    }
    Changed();
    return 0;
}

void MeasSpecListMgr::ApplySaveInci(const eOtherKey& key, uint8_t, const void* data) {
    int m = UnsignedWord(key.cmper);
    if (!HasMeasure(m) || !data)
        return;
    MeasureInfo& info = *list.GetPointer(m);
    // Replaces what exists already; an entry the part list does not reach is not created, and the
    // document stays unmarked.
    if (key.part <= 0)
        std::memcpy(info.data, data, kMeasureSpecSize);
    else if (MeasSpecPartData* entry = info.parts.GetPointer(key.part))
        std::memcpy(static_cast<void*>(entry), data, kMeasSpecPartSize);
    else
        return;
    Changed();
}

bool MeasSpecListMgr::ApplyDeleteInci(const eOtherKey& key, uint8_t) {
    int m = UnsignedWord(key.cmper);
    if (!HasMeasure(m))
        return false;
    if (key.part <= 0) {
        // Cuts the list before m, so measures after m go as well. This fits the recorded steps,
        // where additions and removals lie at the end: undoing the creation of measure 6 leaves 1
        // to 5. Part entries are cut the same way.
        list.SetSize(m, false);
    } else {
        SCVLIST<MeasSpecPartData>& parts = list.GetPointer(m)->parts;
        if (parts.GetSize() <= key.part)
            return false;
        parts.SetSize(key.part, false);
    }
    Changed();
    return true;
}

// Points at the score's record inside the list, without any part's fields applied; do not hold it
// across a change to the list.
const unsigned char* MeasSpecListMgr::GetInciPointer(uint16_t cmper, int16_t, int16_t) const {
    return HasMeasure(cmper) ? list.GetPointer(cmper)->data : nullptr;
}

// Sorts by measure, read unsigned, then by part, so that the score's step comes before those of
// the parts.
int MeasSpecListMgr::CompareUndoSteps(const OtherUndoRecord& a, const OtherUndoRecord& b) const {
    if (UnsignedWord(a.key.cmper) != UnsignedWord(b.key.cmper))
        return UnsignedWord(a.key.cmper) < UnsignedWord(b.key.cmper) ? -1 : 1;
    if (a.key.part != b.key.part)
        return a.key.part < b.key.part ? -1 : 1;
    return 0;
}

// Writes the measures as the part shows them into the target document as its score records, after
// any measures it already has.
void MeasSpecListMgr::CopyPartToDocument(int16_t, int16_t target, int16_t, int16_t part) {
    const uint16_t savedPart = GetCurrentPartId();
    {
        const DocumentScope scope(target);
        SetCurrentPart(0, false);
        MeasSpecListMgr* copy = eDocList::GetMeasSpecListMgr();
        // Appending to the list being read would move the loop's end along with each pass.
        if (copy && copy != this) {
            unsigned char record[kMeasureSpecSize];
            for (int m = 1; m <= GetMeasureCount(); ++m) {
                PartView(m, part, record);
                copy->AppendForPart(0, record);
            }
        }
    }
    // The part comes back once its document is current again.
    SetCurrentPart(savedPart, false);
}

// File form: three incidents per measure, the third holding bytes 24-25 and ten zeros.

int MeasSpecListMgr::NextFileRecord(OtherRecPre2007& record, int inci) const {
    // Steps through incidents 0, 1 and 2 of a measure and then to the next one: after measure 4,
    // incident 2 comes measure 5, incident 0. Part entries do not appear in this form.
    int m = UnsignedWord(record.cmper) == 0 ? 1 : UnsignedWord(record.cmper);
    int next = inci > 1 ? 0 : std::max(inci, -1) + 1;
    if (inci > 1)
        ++m;
    if (m > GetMeasureCount())
        return -1;
    record.cmper = static_cast<int16_t>(m);
    const unsigned char* data = list.GetPointer(m)->data;
    unsigned char bytes[kOtherInciSize] = {};
    std::memcpy(bytes, data + kOtherInciSize * next, next < 2 ? kOtherInciSize : kMeasureSpecSize - 2 * kOtherInciSize);
    std::memcpy(record.inci, bytes, kOtherInciSize);
    return next;
}

// Forward walk: the record of each measure (part 0), then its part entries that are not hidden.
bool MeasSpecListMgr::NextBlockFrom(OtherRec& block, bool after) const {
    eOtherKey saved = block.key;
    int m = UnsignedWord(block.key.cmper);
    int part = block.key.part;
    if (m == 0) {
        m = 1;
        part = -1;
    }
    for (; m <= GetMeasureCount(); ++m, part = -1) {
        const MeasureInfo& info = *list.GetPointer(m);
        block.key.cmper = static_cast<int16_t>(m);
        if (part < 0) {
            block.key.part = 0;
            if (after)
                block.key.inci = 0;
            return block.SetBlock(info.data, nullptr, kMeasureSpecSize);
        }
        for (int q = std::max(part + 1, 1); q < info.parts.GetSize(); ++q) {
            const MeasSpecPartData& entry = *info.parts.GetPointer(q);
            // Places below a defined part's are filled for parts the document does not define: no record of theirs.
            if ((entry.flags & MeasSpecPartData::kHiddenBit) || !IsDefinedPart(static_cast<int16_t>(q)))
                continue;
            block.key.part = static_cast<int16_t>(q);
            if (after)
                block.key.inci = 0;
            return block.SetBlock(&entry, nullptr, kMeasSpecPartSize);
        }
        if (after)
            block.key.inci = -1;
    }
    if (after)
        block.key = saved;
    else
        block.key.part = -1;
    return false;
}

bool MeasSpecListMgr::NextBlock(OtherRec& block) const {
    return NextBlockFrom(block, false);
}

bool MeasSpecListMgr::NextBlockAfter(OtherRec& block) const {
    return NextBlockFrom(block, true);
}

// The reverse of the forward walk: part entries from the highest down, then the measure's record.
// From 2/0 it goes to the last visible entry of measure 1. When nothing precedes, the key is
// restored.
bool MeasSpecListMgr::PreviousBlock(OtherRec& block) const {
    eOtherKey saved = block.key;
    int m = UnsignedWord(block.key.cmper);
    int part = block.key.part;
    if (m > GetMeasureCount()) {
        m = GetMeasureCount();
        // Used as a part number here, so that the search starts at the highest entry of the
        // measure.
        part = kInciToEnd;
    }
    for (; m >= 1; --m, part = kInciToEnd) {
        const MeasureInfo& info = *list.GetPointer(m);
        block.key.cmper = static_cast<int16_t>(m);
        block.key.inci = 0;
        for (int q = std::min(part - 1, info.parts.GetSize() - 1); q >= 1; --q) {
            const MeasSpecPartData& entry = *info.parts.GetPointer(q);
            // Places below a defined part's are filled for parts the document does not define: no record of theirs.
            if ((entry.flags & MeasSpecPartData::kHiddenBit) || !IsDefinedPart(static_cast<int16_t>(q)))
                continue;
            block.key.part = static_cast<int16_t>(q);
            return block.SetBlock(&entry, nullptr, kMeasSpecPartSize);
        }
        if (part > 0) {
            block.key.part = 0;
            return block.SetBlock(info.data, nullptr, kMeasureSpecSize);
        }
    }
    block.key = saved;
    return false;
}

bool MeasSpecListMgr::LoadBlock(OtherRec& block) const {
    int m = UnsignedWord(block.key.cmper);
    if (!HasMeasure(m) || block.key.part < 0)
        return false;
    const MeasureInfo& info = *list.GetPointer(m);
    if (block.key.part == 0)
        return block.SetBlock(info.data, nullptr, kMeasureSpecSize);
    const MeasSpecPartData* entry = info.parts.GetPointer(block.key.part);
    if (!entry)
        return false;
    // A hidden entry empties the block as well as failing; a missing entry leaves the block's data
    // alone.
    if (entry->flags & MeasSpecPartData::kHiddenBit) {
        block.SetBlock(nullptr, nullptr, 0);
        return false;
    }
    return block.SetBlock(entry, nullptr, kMeasSpecPartSize);
}

// Works in place on the 26 bytes as 13 words, so a second call restores the first order.
void SwapMeasureSpecWords(unsigned char* record) {
    for (int at = 0; at < kMeasureSpecSize; at += 2)
        Swap16(record + at);
}

void MeasSpecListMgr::ByteSwapOtherBlock(OtherRec& block, int32_t, int32_t, uint32_t) const {
    auto swap = [](int16_t& v) { v = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v))); };
    swap(block.key.tag);
    swap(block.key.cmper);
    swap(block.key.part);
    unsigned char* data = block.Values();
    if (!data)
        return;
    // The block's length tells which layout it holds; data of any other length is left unswapped.
    if (block.Length() == kMeasureSpecSize) {
        SwapMeasureSpecWords(data);
    } else if (block.Length() == kMeasSpecPartSize) {
        SwapFourInt16(data);
    } else if (block.Length() == 4) {
        // Part data of old files: A and flags only.
        Swap16(data);
        Swap16(data + 2);
        // The mask is in the machine's order, so it can be applied only after the swap.
        uint16_t flags = Word(data, 2) & (MeasSpecPartData::kLowBits | MeasSpecPartData::kWideBit);
        SetWord(data, 2, flags);
    }
}

// Takes the leading records that share the first one's tag. Refused records count as consumed but
// not as stored: five of one tag with one refused give consumed 5 and result 4. A measure's
// incidents must come in order, because the incident number is not passed on.
int MeasSpecListMgr::StoreFileRecords(const OtherRecPre2007* records, int n, int32_t version, int& consumed) {
    int stored = 0;
    for (consumed = 0; consumed < n && records[consumed].tag == records[0].tag; ++consumed)
        if (StoreFromFile(eOtherKey(records[consumed].tag, UnsignedWord(records[consumed].cmper), 0, 0),
                          records[consumed].inci, kOtherInciSize, version) >= 0)
            ++stored;
    return stored;
}
