#pragma once
// Undo history of a document: steps (UndoTransaction) in an UndoTransactionList with a current position,
// one record per changed key and step, automatic steps for changes made while none is open, replay of a
// step into the document's stores, merging and deleting of steps.

#include "Mensor/File/Stores/DatabaseObject.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Undo/UndoStoreRecords.h"
#include "Mensor/File/Undo/UndoSummaryFlags.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

class eDocRec;

bool IsHiddenUndoCaption(int32_t type);
inline bool IsMergeableUndoType(int32_t type) {
    return IsHiddenUndoCaption(type);
}

// The open step: at most one in the whole program.
uint32_t GetOpenUndoTransactionNumber();
uint32_t GetOpenUndoTransactionNumberAnyDocument();
int16_t GetOpenUndoTransactionDocument();

// A caller's object kept with a step (a clone of it).
class UndoContextObject {
public:
    virtual ~UndoContextObject() = default;
    virtual UndoContextObject* Clone() const = 0;
};

class UndoHeader {
public:
    UndoHeader() = default;
    // Copies hold clones of the context object.
    UndoHeader(const UndoHeader& other);
    UndoHeader& operator=(const UndoHeader& other);
    virtual ~UndoHeader() = default;

    void SetContext(const UndoContextObject* object);
    const UndoContextObject* GetContext() const { return context.get(); }

    ScvUString name;
    uint32_t number = 0;
    int32_t type = 0;
    int32_t userValue = 0;

private:
    std::unique_ptr<UndoContextObject> context;
};

// Bytes snapshotted for a caller (a whole record of one cmper).
class UndoBuffer : public SCVLIST<unsigned char> {
public:
    UndoBuffer() = default;
    UndoBuffer(const void* bytes, int length);
};

// One changed Others incident (or measure data of OtherTag::MeasureSpec: 26 or 8 bytes). Absent states are zeros.
// The layer flag names the list of a partially shared record: 0 the value list, 1 the mask list. States of up
// to 12 bytes are held in the record itself, longer ones in a block of their own whose address takes the place
// of the inline states. A step holds one record per changed incident, so the record is kept to 36 bytes.
class OtherUndoRecord {
public:
    static constexpr int kInline = kOtherInciSize;
    static constexpr int kMaxLength = 28;

    OtherUndoRecord() = default;
    OtherUndoRecord(const eOtherKey& k, uint8_t layer, int change)
        : key(k), kind(static_cast<uint8_t>(change)), OverrideLayerFlag(layer) {}
    OtherUndoRecord(const OtherUndoRecord& other);
    OtherUndoRecord(OtherUndoRecord&& other) noexcept;
    OtherUndoRecord& operator=(const OtherUndoRecord& other);
    OtherUndoRecord& operator=(OtherUndoRecord&& other) noexcept;
    ~OtherUndoRecord();

    // Sets the state length (both states zero); false when memory runs out.
    bool SetLength(int n);
    // Sets the state length and both states (null: zeros); false when memory runs out.
    bool SetStates(int n, const void* first, const void* second) {
        if (n == kInline && length <= kInline) {
            length = kInline;
            PutState(states, first, kInline);
            PutState(states + kInline, second, kInline);
            return true;
        }
        if (!SetLength(n))
            return false;
        PutState(First(), first, n);
        PutState(Second(), second, n);
        return true;
    }
    int Length() const { return length; }
    uint8_t* First() { return length > kInline ? Wide() : states; }
    uint8_t* Second() { return length > kInline ? Wide() + length : states + kInline; }
    const uint8_t* First() const { return length > kInline ? Wide() : states; }
    const uint8_t* Second() const { return length > kInline ? Wide() + length : states + kInline; }

    eOtherKey key{0, 0, 0, 0};
    // Kinds are 0 to 3 and layer flags 0 or 1: both share one byte.
    uint8_t kind : 4 = 0;
    uint8_t OverrideLayerFlag : 4 = 0;

private:
    uint8_t* Wide() const {
        uint8_t* block;
        std::memcpy(&block, states, sizeof block);
        return block;
    }
    void SetWide(uint8_t* block) { std::memcpy(states, &block, sizeof block); }
    static void PutState(uint8_t* to, const void* from, int n) {
        if (from)
            std::memcpy(to, from, static_cast<size_t>(n));
        else
            std::memset(to, 0, static_cast<size_t>(n));
    }

    uint8_t length = 0;
    uint8_t states[2 * kInline] = {};
};
static_assert(sizeof(OtherUndoRecord) == 36);

struct DetailUndoRecord {
    int16_t first[kDetailInciWords];
    int16_t second[kDetailInciWords];
    eDetailKey key;
    int32_t kind;
    uint8_t OverrideLayerFlag;

    static int Length() { return sizeof first; }
    uint8_t* First() { return reinterpret_cast<uint8_t*>(first); }
    uint8_t* Second() { return reinterpret_cast<uint8_t*>(second); }
    const uint8_t* First() const { return reinterpret_cast<const uint8_t*>(first); }
    const uint8_t* Second() const { return reinterpret_cast<const uint8_t*>(second); }
};

struct EntryUndoRecord {
    ScvEntry first;
    ScvEntry second;
    int32_t number = 0;
    int32_t kind = 0;
};

// Kinds of special edits: the document options changed, playback data invalidated (in part or wholly), and a
// flag of the change summary.
enum SpecialEditKind : int32_t {
    kSpecialEditOptions = 1,
    kSpecialEditPlayback = 3,
    kSpecialEditPlaybackFully = 4,
    kSpecialEditSummary = 5,
};

class SpecialEditUndoRecord {
public:
    SpecialEditUndoRecord() = default;
    explicit SpecialEditUndoRecord(int32_t k) : kind(k) {}
    virtual ~SpecialEditUndoRecord() = default;
    int32_t kind = 0;
};

// Records of incident changes: two states of Length() bytes, absent as zeros.
template <typename R> struct IncidentUndoTraits {
    using Record = R;
    using State = const void*;
    static constexpr bool kReplaySorted = true;

    static bool FirstEquals(const Record& r, State state) {
        if (state)
            return std::memcmp(r.First(), state, static_cast<size_t>(r.Length())) == 0;
        return std::all_of(r.First(), r.First() + r.Length(), [](uint8_t b) { return b == 0; });
    }
    static void Assign(Record& r, bool toFirst, State state) {
        uint8_t* dst = toFirst ? r.First() : r.Second();
        if (state)
            std::memcpy(dst, state, static_cast<size_t>(r.Length()));
        else
            std::memset(dst, 0, static_cast<size_t>(r.Length()));
    }
    static State First(const Record& r) { return r.First(); }
    static State Second(const Record& r) { return r.Second(); }
};

// Others incident records: looked up by tag, cmper (unsigned), inci and part, then list selector.
int CompareOtherUndoReplay(const OtherUndoRecord& a, const OtherUndoRecord& b);
struct OtherUndoTraits : IncidentUndoTraits<OtherUndoRecord> {
    // The key as one number in lookup order (LookupKey), the key, the selector and the state length.
    struct Probe {
        uint64_t order;
        const eOtherKey* key;
        uint8_t layer;
        int length;
    };
    // The first records of a step get room for several in one block; the step is trimmed when it ends.
    static constexpr int kFirstRoom = 16;

    // tag, cmper, inci and part lie in this order as little-endian words: reversed word by word they make one
    // number, with the sign bits of tag, inci and part flipped so that unsigned order is their signed order.
    static uint64_t LookupKey(const eOtherKey& k) {
        static_assert(offsetof(eOtherKey, cmper) == offsetof(eOtherKey, tag) + 2 &&
                      offsetof(eOtherKey, inci) == offsetof(eOtherKey, tag) + 4 &&
                      offsetof(eOtherKey, part) == offsetof(eOtherKey, tag) + 6);
        uint64_t x;
        std::memcpy(&x, &k.tag, 8);
        x = __builtin_bswap64(x ^ 0x8000'8000'0000'8000u);
        return ((x >> 8) & 0x00FF'00FF'00FF'00FFu) | ((x & 0x00FF'00FF'00FF'00FFu) << 8);
    }
    static Probe ProbeFor(const eOtherKey& key, uint8_t layer, int length) {
        return {LookupKey(key), &key, layer, length};
    }
    static Probe ProbeOf(const Record& r) { return ProbeFor(r.key, r.OverrideLayerFlag, r.Length()); }
    static int Compare(const Record& r, const Probe& p) {
        uint64_t own = LookupKey(r.key);
        if (own != p.order)
            return own < p.order ? -1 : 1;
        if (r.OverrideLayerFlag != p.layer)
            return r.OverrideLayerFlag < p.layer ? -1 : 1;
        return 0;
    }
    static int CompareReplay(const Record& a, const Record& b) { return CompareOtherUndoReplay(a, b); }
    static bool Make(void* slot, const Probe& p, int kind, State first, State second) {
        auto* r = new (slot) OtherUndoRecord(*p.key, p.layer, kind);
        return r->SetStates(std::clamp(p.length, 0, OtherUndoRecord::kMaxLength), first, second);
    }
    // Most states are one whole incident.
    static void Assign(Record& r, bool toFirst, State state) {
        if (state && r.Length() == OtherUndoRecord::kInline)
            std::memcpy(toFirst ? r.First() : r.Second(), state, OtherUndoRecord::kInline);
        else
            IncidentUndoTraits::Assign(r, toFirst, state);
    }
    static void Apply(UndoReplay& replay, const Record& r, bool undo);
};

// Details incident records: looked up by tag, cmper1, cmper2 (unsigned), inci and part, then list selector.
int CompareDetailUndoReplay(const DetailUndoRecord& a, const DetailUndoRecord& b);
struct DetailUndoTraits : IncidentUndoTraits<DetailUndoRecord> {
    struct Probe {
        eDetailKey key;
        uint8_t layer;
    };
    static constexpr int kFirstRoom = 0;

    static Probe ProbeOf(const Record& r) { return {r.key, r.OverrideLayerFlag}; }
    static int Compare(const Record& r, const Probe& p) {
        auto u = [](int16_t v) { return static_cast<uint16_t>(v); };
        const eDetailKey& a = r.key;
        const eDetailKey& b = p.key;
        if (a.tag != b.tag)
            return a.tag < b.tag ? -1 : 1;
        if (u(a.cmper1) != u(b.cmper1))
            return u(a.cmper1) < u(b.cmper1) ? -1 : 1;
        if (u(a.cmper2) != u(b.cmper2))
            return u(a.cmper2) < u(b.cmper2) ? -1 : 1;
        if (a.inci != b.inci)
            return a.inci < b.inci ? -1 : 1;
        if (a.part != b.part)
            return a.part < b.part ? -1 : 1;
        if (r.OverrideLayerFlag != p.layer)
            return r.OverrideLayerFlag < p.layer ? -1 : 1;
        return 0;
    }
    static int CompareReplay(const Record& a, const Record& b) { return CompareDetailUndoReplay(a, b); }
    static bool Make(void* slot, const Probe& p, int kind, State first, State second) {
        auto* r = new (slot) DetailUndoRecord{};
        r->key = p.key;
        r->OverrideLayerFlag = p.layer;
        return TakeChange<DetailUndoTraits>(*r, kind, first, second);
    }
    static void Apply(UndoReplay& replay, const Record& r, bool undo);
};

// Entry records: looked up by entry number. An absent state is the empty entry.
struct EntryUndoTraits : NumberedValueUndoTraits<EntryUndoRecord, ScvEntry, int32_t> {
    static bool FirstEquals(const Record& r, State state) { return state ? r.first == *state : r.first.IsEmpty(); }
    // The notes of both states.
    static int32_t ExtraBytes(const Record& r) { return 6 * (r.first.count + r.second.count); }
    static void Apply(UndoReplay& replay, const Record& r, bool undo);
};

using OtherUndoRecordList = UndoRecordList<OtherUndoTraits>;
using DetailUndoRecordList = UndoRecordList<DetailUndoTraits>;
using EntryUndoRecordList = UndoRecordList<EntryUndoTraits>;

// Special edits in the order made; kinds 3, 4 and 5 are kept once per step.
class SpecialEditUndoRecordList : public eDatabaseObject {
public:
    int GetSize() const { return records.GetSize(); }
    const SpecialEditUndoRecord* GetPointer(int i) const { return records.GetPointer(i); }
    void Append(const SpecialEditUndoRecord& record);
    void MergeList(const SpecialEditUndoRecordList& other);
    void Undo(UndoReplay& replay) const;
    void Redo(UndoReplay& replay) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override { return GetSize() + 1; }
    int32_t GetRecordCount() const override { return 0; }
    int32_t GetSlackBytes() const override;

    bool hasKind3 = false;
    bool hasKind4 = false;
    bool hasKind5 = false;

private:
    UndoStorage<SpecialEditUndoRecord> records;
};

class UndoTransaction : public eDatabaseObject {
public:
    UndoHeader header;
    OtherUndoRecordList others;
    DetailUndoRecordList details;
    EntryUndoRecordList entries;
    GraphicUndoRecordList graphics;
    PresetUndoRecordList presets;
    TextUndoRecordList texts;
    SpecialEditUndoRecordList specials;

    void Undo(eDocRec& document) const;
    void Redo(eDocRec& document) const;
    void Compact();
    void MergeFrom(const UndoTransaction& other);

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;
};

// The steps of a history, oldest first: each step in a block of its own from the undo block pool, where a step
// that went leaves its block to the next one; the list holds their addresses, which stay as long as the step does.
class UndoStepList {
public:
    UndoStepList() = default;
    // Deep copies; a copy that runs out of memory holds the steps copied so far.
    UndoStepList(const UndoStepList& other) { CopyFrom(other); }
    UndoStepList& operator=(const UndoStepList& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~UndoStepList() { Clear(); }

    int GetSize() const { return steps.GetSize(); }
    UndoTransaction* GetPointer(int i) const {
        UndoTransaction* const* step = steps.GetPointer(i);
        return step ? *step : nullptr;
    }
    // A default step, or a copy of one, at the end; null when memory runs out.
    UndoTransaction* AppendNew() { return Append(nullptr); }
    UndoTransaction* AppendCopy(const UndoTransaction& step) { return Append(&step); }
    void RemoveRange(int i, int n);
    void RemoveAt(int i) { RemoveRange(i, 1); }
    void Clear() { RemoveRange(0, GetSize()); }
    int32_t CapacityBytes() const { return steps.CapacityBytes(); }

private:
    UndoTransaction* Append(const UndoTransaction* copyOf);
    void CopyFrom(const UndoStepList& other);

    UndoStorage<UndoTransaction*> steps;
};

class UndoTransactionList : public eDatabaseObject {
public:
    UndoTransactionList() = default;
    // A copy of the steps and positions; the document number is not copied.
    UndoTransactionList(const UndoTransactionList& other);
    UndoTransactionList& operator=(const UndoTransactionList& other);

    int GetSize() const { return steps.GetSize(); }
    const UndoTransaction* GetPointer(int i) const { return steps.GetPointer(i); }
    UndoTransaction* GetPointer(int i) { return steps.GetPointer(i); }
    // Appends a copy of a step; false when memory runs out.
    bool AppendStep(const UndoTransaction& step) { return steps.AppendCopy(step) != nullptr; }

    // The document number whose stores this list belongs to.
    int16_t GetDocument() const { return document; }
    void SetDocument(int16_t n) { document = n; }

    uint32_t Begin(int32_t type, int32_t userValue, const UndoContextObject* context, const WCHAR* caption);
    bool End(bool keepEvenIfEmpty, bool discardRedoTail);
    void RollBack(eDocRec& doc);
    uint32_t UndoStep(eDocRec& doc);
    uint32_t RedoStep(eDocRec& doc);
    void MergeSteps(uint32_t first, uint32_t last, int32_t type);
    bool DeleteStep(uint32_t number);
    bool DeleteSteps(uint32_t first, uint32_t last);
    uint32_t NextStepNumber(uint32_t after, bool includeHidden) const;
    uint32_t PreviousStepNumber(uint32_t before, bool includeHidden) const;
    int32_t FindStep(uint32_t number) const;
    bool IsStepEmpty(uint32_t number) const;
    uint32_t NextNumber();
    // Empties the list and sets both positions to 0.
    void Clear();
    // Deletes the document's own file copies that its graphic and preset records name: for a document being
    // cleared, whose list has already let go of the copies it held.
    void DeleteOwnedFiles() const;

    // True while recording is on and a step of another document is open: a change to a recorded tag would
    // then be refused.
    bool RefusesChanges() const {
        return UndoRecordingState == kUndoRecordingOn && UndoOpenState::number != 0 &&
               UndoOpenState::document != document;
    }

    bool RecordOtherChange(int kind, const eOtherKey& key, uint8_t layer, int32_t length, const void* first,
                           const void* second);
    bool RecordOtherChange(int kind, int16_t tag, uint16_t cmper, int16_t inci, int16_t part, uint8_t layer,
                           int32_t length, const void* first, const void* second);
    bool RecordDetailChange(int kind, const eDetailKey& key, uint8_t layer, const void* first, const void* second);
    bool RecordDetailChange(int kind, int16_t tag, uint16_t cmper1, uint16_t cmper2, int16_t inci, int16_t part,
                            uint8_t layer, const void* first, const void* second);
    bool RecordEntryChange(int kind, int32_t number, const ScvEntry* first, const ScvEntry* second);
    bool RecordTextChange(int kind, uint16_t tag, uint16_t number, const ScvStringUTF8* first,
                          const ScvStringUTF8* second);
    bool RecordGraphicChange(const GraphicUndoRecord& record);
    bool RecordPresetChange(const PresetUndoRecord& record);
    void RecordSpecialEdit(const SpecialEditUndoRecord& record);

    int32_t current = 0;
    int32_t previous = 0;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

private:
    UndoTransaction* OpenStep();
    int32_t LowerIndex(uint32_t number) const;
    bool OpenAutomaticStep(bool& opened);
    void EndAutomaticStep();
    // Adds a change to the open step, or to an automatic step when none is open; false when a step of another
    // document is open: the change is refused.
    template <typename Add> bool AddToStep(Add add) {
        bool opened;
        if (!OpenAutomaticStep(opened))
            return false;
        if (UndoTransaction* step = OpenStep())
            add(*step);
        if (opened)
            EndAutomaticStep();
        return true;
    }
    bool RecordFileChange(bool preset, const FileUndoRecord& record);

    UndoStepList steps;
    int16_t document = 0;
};

// Closes the open step of whatever document holds it, as done (kept when it recorded anything).
void CloseOpenUndoTransactionAnywhere();

// The undo preferences of the Edit options, each setter answering the value before. Until the program's settings
// keep them they hold their defaults: undo may go back past the step at which the document was saved (without
// it, the steps the saved document holds cannot be undone), and a list keeps any number of steps (a number above
// 0 is the most it keeps: ending a step beyond it removes the oldest).
bool GetUndoPastSave();
bool SetUndoPastSave(bool allow);
int GetMaxUndoLevels();
int SetMaxUndoLevels(int levels);

// Marks a call that changes records, for as long as it runs. The automatic step that its first recorded change
// opens (none is open) stays open for the rest of the call and is ended when the outermost such call returns,
// so that one call made outside an edit is one undo step however many records it changes.
class AutomaticUndoStep {
public:
    AutomaticUndoStep() { ++UndoOpenState::changeCalls; }
    ~AutomaticUndoStep() {
        if (--UndoOpenState::changeCalls == 0 && UndoOpenState::automaticNumber != 0)
            EndPendingStep();
    }
    AutomaticUndoStep(const AutomaticUndoStep&) = delete;
    AutomaticUndoStep& operator=(const AutomaticUndoStep&) = delete;

private:
    static void EndPendingStep();
};

// Change summary left by undo and redo: the flags (UndoSummaryFlags.h) set by the records replayed.
namespace UndoChangeSummary {
void Clear();
void Set(int index);
bool Get(int index);
// Sets what replaying a record of the tag (of this kind, at this cmper) sets, as the tag's table line says.
void SetForOther(int tag, uint16_t cmper, int kind);
void SetForDetail(int tag, int kind);
void SetForText(int tag, int kind);
bool AffectsInstrumentSetup();
bool AffectsPlayback(bool& full);
bool AffectsStaffsOrDetails();
} // namespace UndoChangeSummary
inline void ClearUndoChangeFlags() {
    UndoChangeSummary::Clear();
}

// Test hook: recording on, no step open, change summary clear.
void ResetUndoGlobals();
