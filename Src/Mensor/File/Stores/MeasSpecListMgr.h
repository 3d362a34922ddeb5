#pragma once
// The measure records (OtherTag::MeasureSpec) of a document: one list element per measure (element 0 holds
// no measure), each with the 26-byte record as the score has it and the five fields that each linked part
// keeps for itself. A part sees the score's record with its own five fields put in.

#include "Mensor/File/Stores/OtherRecMgr.h"

constexpr int kMeasureSpecSize = 26;
// Swaps a measure record of the other byte order in place: its thirteen fields are all words (the tag table's
// field layout of OtherTag::MeasureSpec).
void SwapMeasureSpecWords(unsigned char* record);
constexpr int kMeasSpecPartSize = 8;
// A measure is named by its record's 16-bit cmper: the list holds no measure that a cmper cannot name.
constexpr int kMostMeasureRecords = 0xFFFF;

// A part's own values of the measure record: A = bytes 0-1; flags bits 0-2 = the low three bits of the word
// at byte 8, bit 14 = bit 0x800 of the word at byte 16, bit 13 = left out of the block walks; C = bytes
// 22-23; D = bytes 24-25.
struct MeasSpecPartData {
    static constexpr uint16_t kLowBits = 0x0007;
    static constexpr uint16_t kWideBit = 0x4000;
    static constexpr uint16_t kHiddenBit = 0x2000;

    int16_t A = 600;
    uint16_t flags = 4;
    int16_t C = 0;
    int16_t D = 0;

    void FromMeasureSpec(const unsigned char* spec);
    void ApplyToMeasureSpec(unsigned char* spec) const;
    friend bool operator==(const MeasSpecPartData& a, const MeasSpecPartData& b) {
        return a.A == b.A && a.flags == b.flags && a.C == b.C && a.D == b.D;
    }
};
static_assert(sizeof(MeasSpecPartData) == kMeasSpecPartSize);

class MeasureInfo {
public:
    // The default record: all zero but the word at byte 16, which is 240.
    MeasureInfo();

    unsigned char data[kMeasureSpecSize];
    SCVLIST<MeasSpecPartData> parts;
    // Incidents received so far while the record is read from 16-byte file records.
    int16_t readCount = 0;
};

// The element at index, or a shared default element (reset on every such call) outside the list.
const MeasSpecPartData& GetMeasSpecPartData(const SCVLIST<MeasSpecPartData>& parts, int index);
const MeasureInfo& GetMeasureInfo(const SCVLIST<MeasureInfo>& measures, int index);

class MeasSpecListMgr final : public OtherRecMgr {
public:
    explicit MeasSpecListMgr(UndoTransactionList* undo) : OtherRecMgr(undo) {}

    int GetMeasureCount() const { return list.GetSize() > 0 ? list.GetSize() - 1 : 0; }
    bool HasMeasure(int m) const { return m > 0 && m <= GetMeasureCount(); }
    const MeasureInfo* GetMeasurePointer(int m) const { return HasMeasure(m) ? list.GetPointer(m) : nullptr; }
    const SCVLIST<MeasureInfo>& GetMeasureList() const { return list; }
    SCVLIST<MeasureInfo>& GetMeasureList() { return list; }
    bool SetMeasureListCount(int count) { return list.SetSize(count, false); }

    // Measure operations for the current part; the flag asks for undo steps.
    bool LoadMeasure(int m, void* out) const;
    bool StoreMeasure(int m, const void* record);
    bool SaveMeasure(int m, const void* record, bool recordUndo);
    int AppendMeasure(const void* record, bool recordUndo);
    bool InsertMeasure(int m, const void* record, bool recordUndo);
    bool DeleteMeasure(int m, bool recordUndo);
    bool CopyMeasure(int from, int to, bool recordUndo);
    // The file reader's entry: `type` is 12 for an incident of a 16-byte file record, else the block length. A
    // part the document does not define is refused (-1).
    int StoreFromFile(const eOtherKey& key, const void* data, int type, int32_t version);
    bool LoadFirstIncident(int m, void* out) const;
    bool StoreFirstIncident(int m, const void* data);

    bool HasRecords() const override { return GetMeasureCount() > 0; }
    bool NextOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const override;
    bool PreviousOtherInci(uint16_t filter, int16_t part, eOtherKey& key) const override;
    int ApplyInsertInci(const eOtherKey& key, uint8_t selector, const void* data) override;
    void ApplySaveInci(const eOtherKey& key, uint8_t selector, const void* data) override;
    bool ApplyDeleteInci(const eOtherKey& key, uint8_t selector) override;
    const unsigned char* GetInciPointer(uint16_t cmper, int16_t part, int16_t inci) const override;
    int CompareUndoSteps(const OtherUndoRecord& a, const OtherUndoRecord& b) const override;
    const char* GetName() const override { return "MSPEC Partial Shared"; }
    int GetSharing() const override { return kSharingMeasureSpec; }
    void CopyPartToDocument(int16_t source, int16_t target, int16_t tag, int16_t part) override;
    int32_t CountCmpers() const override { return list.GetSize(); }
    const OtherInciList* PlainList(uint16_t, int16_t) const override { return nullptr; }
    int NextPlainLists(uint16_t, int16_t, OtherPlainList*, int) const override { return 0; }
    int NextFileRecord(OtherRecPre2007& record, int inci) const override;
    bool NextBlock(OtherRec& block) const override;
    bool NextBlockAfter(OtherRec& block) const override;
    bool PreviousBlock(OtherRec& block) const override;
    bool LoadBlock(OtherRec& block) const override;
    void ByteSwapOtherBlock(OtherRec& block, int32_t version1, int32_t version2, uint32_t flags) const override;
    int StoreFileRecords(const OtherRecPre2007* records, int n, int32_t version, int& consumed) override;

    int32_t GetBytesInUse() const override { return 0; }
    int32_t GetObjectCount() const override { return 0; }
    int32_t GetRecordCount() const override { return list.GetSize(); }
    int32_t GetSlackBytes() const override { return 0; }

private:
    // The part view of measure m for part p.
    void PartView(int m, int p, unsigned char* out) const;
    bool Refuses() const;
    void Changed();
    // Undo steps for every difference between the measures from `first` on as they were (`before`, holding
    // the old measures first, first + 1, ...) and as they are now; with `tail` up to the end of the list.
    void RecordDifferences(int first, const SCVLIST<MeasureInfo>& before, bool tail);
    void Record(int kind, int m, int part, const void* first, const void* second);
    bool GrowTo(int m);
    bool StoreForPart(int m, int p, const unsigned char* record);
    int AppendForPart(int p, const unsigned char* record);
    bool Snapshot(int first, SCVLIST<MeasureInfo>& out) const;
    bool NextBlockFrom(OtherRec& block, bool after) const;

    SCVLIST<MeasureInfo> list;
};
