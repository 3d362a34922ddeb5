#pragma once
// Undo history of a document: steps (UndoTransaction) in an UndoTransactionList with a current position,
// one record per changed key and step, automatic steps for changes made while none is open, replay of a
// step into the document's stores, merging and deleting of steps.

#include "Mensor/File/DatabaseObject.h"
#include "Mensor/File/EntryStore.h"
#include "Mensor/File/RecordKeys.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/UndoState.h"
#include "Mensor/File/UndoStoreRecords.h"
#include "Mensor/File/UndoSummaryFlags.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>
#include <cstring>

class eDocRec;

enum UndoRecordKind : int32_t {
    kUndoNone = 0,
    kUndoCreate = 1,
    kUndoDelete = 2,
    kUndoModify = 3,
};

// Caption of the steps that the database opens by itself around a change made while none is open.
constexpr int32_t kAutomaticUndoCaption = 5707;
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
    UndoHeader(const UndoHeader& other);
    UndoHeader& operator=(const UndoHeader& other);
    virtual ~UndoHeader();

    void SetContext(const UndoContextObject* object);

    ScvUString name;
    uint32_t number = 0;
    int32_t type = 0;
    int32_t userValue = 0;
    UndoContextObject* context = nullptr;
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
        if (n != kInline || length > kInline)
            return SetWideStates(n, first, second);
        length = kInline;
        if (first)
            std::memcpy(states, first, kInline);
        else
            std::memset(states, 0, kInline);
        if (second)
            std::memcpy(states + kInline, second, kInline);
        else
            std::memset(states + kInline, 0, kInline);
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
    bool SetWideStates(int n, const void* first, const void* second);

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

struct UndoReplay;

class OtherUndoRecordList : public eDatabaseObject, public SCVLIST<OtherUndoRecord> {
public:
    void AddChange(int kind, const eOtherKey& key, uint8_t layer, int length, const void* first, const void* second);
    void AddRecord(const OtherUndoRecord& record);
    void MergeList(const OtherUndoRecordList& other);
    void Compact();
    void Undo(UndoReplay& replay) const;
    void Redo(UndoReplay& replay) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override { return GetSize() + 1; }
    int32_t GetRecordCount() const override { return GetSize(); }
    int32_t GetSlackBytes() const override;

private:
    static constexpr int kFirstRoom = 16;
    void ToLookupOrder();
    bool MakeRoom();
    bool replayOrder = false;
};

class DetailUndoRecordList : public eDatabaseObject, public SCVLIST<DetailUndoRecord> {
public:
    void AddChange(int kind, const eDetailKey& key, uint8_t layer, const void* first, const void* second);
    void AddRecord(const DetailUndoRecord& record);
    void MergeList(const DetailUndoRecordList& other);
    void Compact();
    void Undo(UndoReplay& replay) const;
    void Redo(UndoReplay& replay) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override { return GetSize() + 1; }
    int32_t GetRecordCount() const override { return GetSize(); }
    int32_t GetSlackBytes() const override;

private:
    void ToLookupOrder();
    bool replayOrder = false;
};

class EntryUndoRecordList : public eDatabaseObject, public SCVLIST<EntryUndoRecord> {
public:
    void AddChange(int kind, int32_t number, const ScvEntry* first, const ScvEntry* second);
    void AddRecord(const EntryUndoRecord& record);
    void MergeList(const EntryUndoRecordList& other);
    void Compact();
    void Undo(UndoReplay& replay) const;
    void Redo(UndoReplay& replay) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override { return GetSize() + 1; }
    int32_t GetRecordCount() const override { return GetSize(); }
    int32_t GetSlackBytes() const override;
};

class SpecialEditUndoRecordList : public eDatabaseObject, public SCVLIST<SpecialEditUndoRecord> {
public:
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

class UndoTransactionList : public eDatabaseObject, public SCVLIST<UndoTransaction> {
public:
    UndoTransactionList() = default;
    UndoTransactionList(const UndoTransactionList& other);
    UndoTransactionList& operator=(const UndoTransactionList& other);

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
    bool MakeStep();
    UndoTransaction* OpenStep();
    int32_t LowerIndex(uint32_t number) const;
    bool OpenAutomaticStep(bool& opened);
    void EndAutomaticStep();
    bool RecordFileChange(bool preset, const FileUndoRecord& record);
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
