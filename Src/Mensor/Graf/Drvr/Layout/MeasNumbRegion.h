#pragma once
// Measure-number regions (OtherTag::MeasNumbRegion): the record, one cmper per region (cmper = list index + 1, the
// 350 bytes over consecutive incidents), and the lists through which the regions are read and written back as a
// whole. The database swaps the records of the other byte order (File/OtherBlocks.cpp).

#include "Mensor/Util/ScvList.h"

#include <cstdint>

#pragma pack(push, 2)
class MeasNumbRegion {
public:
    static constexpr int kDataSize = 70;
    static constexpr int kTextLength = 48;
    // The region's flag: a time-code region, which lookups pass over unless asked for.
    static constexpr uint16_t kTimeCodeFlag = 0x0010;
    // Region numbers run from 1 to this.
    static constexpr int16_t kLastRegionNumber = 32766;

    uint8_t scoreData[kDataSize] = {};
    uint8_t partData[kDataSize] = {};
    int16_t startMeas = 0; // first measure of the region; 0 marks an empty slot
    int16_t endMeas = 0;   // first measure after the region; 0 marks an empty slot
    uint16_t startCharLo = 0, startCharHi = 0;
    int16_t base = 0;
    int16_t offset = 0;
    char16_t prefix[kTextLength] = {};
    char16_t suffix[kTextLength] = {};
    uint16_t flag = 0;
    int16_t region = 0; // the region number; 0 until numbered
    uint16_t flag2 = 0;

    // Region index of the document (cmper index + 1); false when it is not stored.
    bool Load(int index);
    bool Save(int index) const;
    bool IsPresent() const { return startMeas != 0 && endMeas != 0; }
    bool Covers(int16_t measure) const { return startMeas <= measure && measure < endMeas; }
};
#pragma pack(pop)
static_assert(sizeof(MeasNumbRegion) == 350, "a measure-number region is stored as 350 bytes");

// The regions that cover a measure (0: every measure), time-code regions only when asked, in stored order. The list
// counts up to its first slot that is not present.
class MeasNumbRegionList {
public:
    MeasNumbRegionList() = default;
    MeasNumbRegionList(int16_t measure, bool includeTimeCode) { MeasNumbRegionList::Load(measure, includeTimeCode); }
    virtual ~MeasNumbRegionList() = default;
    // Numbers the regions that have none, writing the regions back when one got a number; the count kept.
    virtual int16_t Load(int16_t measure, bool includeTimeCode);
    int16_t Count() const { return static_cast<int16_t>(regions.GetSize()); }
    bool GetRegion(int index, MeasNumbRegion& out) const;
    bool SetRegion(int index, const MeasNumbRegion& region);
    // The index of the appended copy; -1 when the list cannot grow.
    int16_t AppendRegion(const MeasNumbRegion& region);

protected:
    // Gives every present region without a number the smallest free one; whether any got one.
    bool Number();
    // Slots before the first that is not present.
    int PresentCount() const;

    SCVLIST<MeasNumbRegion> regions;
};

// The form in which the regions are edited and written back as the document's whole region set.
class MeasNumbRegionListEditor : public MeasNumbRegionList {
public:
    MeasNumbRegionListEditor(int16_t measure, bool includeTimeCode) : MeasNumbRegionList(measure, includeTimeCode) {}
    // Every stored region is replaced by the present regions of the list, as cmpers 1, 2, ... in list order.
    void Save();
};
