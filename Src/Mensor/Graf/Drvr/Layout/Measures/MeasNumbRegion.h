#pragma once
// Measure-number regions (OtherTag::MeasNumbRegion): the record, one cmper per region (cmper = list index + 1, the
// 350 bytes over consecutive incidents), and the lists through which the regions are read and written back as a
// whole. The database swaps the records of the other byte order (File/OtherBlocks.cpp).

#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

#pragma pack(push, 2)
// One settings block of a region (70 bytes): fonts, enclosures, offsets (MVPU), the every-n rule and display bits.
struct MeasNumbScorePartData {
    // flags
    static constexpr uint16_t kStartAlignMask = 0x0003, kMultipleAlignMask = 0x000C, kRestAlignMask = 0x0030;
    static constexpr uint16_t kAtSystemStart = 0x0040, kEveryN = 0x0080, kNotFirstMeasure = 0x0100;
    static constexpr uint16_t kRestRanges = 0x0200, kOnRests = 0x0400, kStartEnclosed = 0x0800;
    static constexpr uint16_t kMultipleEnclosed = 0x1000, kTopStaff = 0x2000, kBottomStaff = 0x4000;
    static constexpr uint16_t kOnlyChosenStaves = 0x8000;
    // flags2
    static constexpr uint16_t kBreaksRests = 0x0001;

    MENSORFONT startFont, multipleFont, restFont;
    int16_t startEnclosure[6] = {}, multipleEnclosure[6] = {};
    int16_t startxdisp = 0, startydisp = 0, multiplexdisp = 0, multipleydisp = 0, mmrestxdisp = 0, mmrestydisp = 0;
    uint16_t leftMMBracketCharLo = 0, leftMMBracketCharHi = 0, rightMMBracketCharLo = 0, rightMMBracketCharHi = 0;
    int16_t startWith = 0, incidence = 0;
    uint16_t flags = 0, flags2 = 0;
};
static_assert(sizeof(MeasNumbScorePartData) == 70, "a settings block of a region is 70 bytes");

// A position record of a settings block: its enclosure, six words.
struct MeasNumbPosition {
    int16_t words[6] = {};
};
static_assert(sizeof(MeasNumbPosition) == 12, "a position record of a region is 12 bytes");

// The font in words 3-5 or 6-8 of a record laid out as a settings block (words 0-2 hold the first font).
MENSORFONT GetFontWords3to5(const int16_t* words);
MENSORFONT GetFontWords6to8(const int16_t* words);

class MeasNumbRegion {
public:
    static constexpr int kDataSize = 70;
    static constexpr int kTextLength = 48;
    // The region's flag: a linked part follows the score block; a time-code region, which lookups pass over
    // unless asked for; the numeric style counts from 1.
    static constexpr uint16_t kPartUsesScoreData = 0x0002;
    static constexpr uint16_t kTimeCodeFlag = 0x0010;
    static constexpr uint16_t kRepeatedSymbols = 0x0020;
    static constexpr uint16_t kLetterSequence = 0x0040;
    static constexpr uint16_t kCountsFromOne = 0x0080;
    // flag2: not shown in the page view, in the scroll view.
    static constexpr uint16_t kHiddenInPageView = 0x0010;
    static constexpr uint16_t kHiddenInScrollView = 0x0020;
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

    // Region index of the document (cmper index + 1), converted from the older layout of a document being
    // upgraded; false when it is not stored.
    bool Load(int index);
    bool Save(int index) const;
    bool IsPresent() const { return startMeas != 0 && endMeas != 0; }
    // The settings of a new region: numbers from 1 over every measure, fonts of the measure-number kind, numbers
    // 44 above the staff.
    void InitDefault();
    // The score block, or in a linked part that does not follow the score the part block.
    MeasNumbScorePartData GetData() const;
    void SetData(const MeasNumbScorePartData& data, bool score);
    // The number the region shows for the measure: prefix, the count of counted measures before it in the region
    // (plus the offset, from 1 in the numeric style) in the region's symbols, suffix; the plain measure number for
    // base 0; nothing for a measure not counted. The symbols are digits of the base from the first character,
    // one symbol repeated (a ... z, aa, bb), or a letter sequence (a ... z, aa, ab).
    ScvUString GetNumberText(int16_t measure) const;
    bool Covers(int16_t measure) const { return startMeas <= measure && measure < endMeas; }
    // The measure's place in the region from 0: the measures before it from the region's start that are counted.
    int GetPosition(int16_t measure) const;
    // The fonts of the block in use by kind: 1 the number at a system's start, 2 the numbers of every n measures,
    // 3 the range of a multimeasure rest; an empty font for any other kind.
    MENSORFONT GetFont(int kind) const;
    // The second 12-byte position record (the enclosure of the numbers of every n measures) of the block in use.
    MeasNumbPosition GetSecondPosition() const;
    // Whether the region's numbers show in the view mode: not in page view (0) when hidden there, not in scroll
    // view (1) nor the third view (3) when hidden there.
    bool IsShownInView(int viewMode) const;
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
    // False outside the list.
    bool RemoveRegion(int index);

protected:
    // Whether numbering a region writes the list back; drawing only reads.
    bool writeBack = true;
    // Gives every present region without a number the smallest free one; whether any got one.
    bool Number();
    // Slots before the first that is not present.
    int PresentCount() const;

    SCVLIST<MeasNumbRegion> regions;
};

// The regions of a measure as the drawing reads them: numbered in the list only, nothing written back outside an
// edit.
class MeasNumbRegionReader : public MeasNumbRegionList {
public:
    explicit MeasNumbRegionReader(int16_t measure) {
        writeBack = false;
        Load(measure, false);
    }
};

// The form in which the regions are edited and written back as the document's whole region set.
class MeasNumbRegionListEditor : public MeasNumbRegionList {
public:
    // Empty, to be filled by appending.
    MeasNumbRegionListEditor() = default;
    MeasNumbRegionListEditor(int16_t measure, bool includeTimeCode) : MeasNumbRegionList(measure, includeTimeCode) {}
    // Every stored region is replaced by the present regions of the list, as cmpers 1, 2, ... in list order.
    void Save();
};
