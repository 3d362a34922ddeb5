#pragma once
// The two older layouts of the measure-number region (OtherTag::MeasNumbRegion, cmper = index + 1, over
// consecutive incidents like the current record): the 94-byte layout with one settings block and the 196-byte
// layout with score and part blocks, both with 8-bit texts and characters; and their conversion to the current
// layout while a document of an older data version is upgraded.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// Data versions: the 196-byte layout from the first, the current 350-byte layout from the second.
inline constexpr uint32_t kMeasNumbRegionLayout196 = 0x0F000217;
inline constexpr uint32_t kMeasNumbRegionLayout350 = 0x1100022B;

#pragma pack(push, 2)
struct MeasNumbRegion_PreScv2010b23 {
    // flags
    static constexpr uint16_t kAlignMask = 0x0003, kBottomStaff = 0x0004, kTopStaff = 0x0008, kTimeCode = 0x0010;
    static constexpr uint16_t kStyleBits = 0x00E0, kOnRests = 0x0400, kRestRanges = 0x0800;
    static constexpr uint16_t kNotFirstMeasure = 0x1000, kEnclosed = 0x2000, kEveryN = 0x4000;
    static constexpr uint16_t kAtSystemStart = 0x8000;
    // flags2
    static constexpr uint16_t kOnlyChosenStaves = 0x0008, kHiddenInPageView = 0x0010, kHiddenInScrollView = 0x0020;
    static constexpr uint16_t kTimeCodeFormatMask = 0x0F00;
    static constexpr int kTextBytes = 24;

    MENSORFONT font;
    int16_t startMeas = 0, endMeas = 0, incidence = 0;
    int16_t startChar = 0, base = 0, offset = 0;
    int16_t xdisp = 0, ydisp = 0;
    char prefix[kTextBytes] = {};
    char suffix[kTextBytes] = {};
    int16_t enclosure[6] = {};
    uint16_t flags = 0;
    int16_t startWith = 0, region = 0;
    int16_t leftBracketChar = 0, rightBracketChar = 0;
    uint16_t flags2 = 0;

    // The record's own bytes at cmper index + 1, read as stored.
    bool Load(int index);
    // Styles 1-7 as the current region reports them.
    int GetStyle() const;
    // Format 0-4; the variant into variant.
    int GetTimeCodeFormat(bool& variant) const;
    // 0 every view, 1 page view only, 2 scroll view only.
    int GetView() const;
};
static_assert(sizeof(MeasNumbRegion_PreScv2010b23) == 94, "the oldest region layout is 94 bytes");

// The 66-byte settings block of the 196-byte layout: the current block's fields up to byte 53, then 8-bit bracket
// characters.
struct MeasNumbScorePartData_Scv2010b23 {
    MENSORFONT startFont, multipleFont, restFont;
    int16_t startEnclosure[6] = {}, multipleEnclosure[6] = {};
    int16_t startxdisp = 0, startydisp = 0, multiplexdisp = 0, multipleydisp = 0, mmrestxdisp = 0, mmrestydisp = 0;
    int16_t leftBracketChar = 0, rightBracketChar = 0;
    int16_t startWith = 0, incidence = 0;
    uint16_t flags = 0, flags2 = 0;
};
static_assert(sizeof(MeasNumbScorePartData_Scv2010b23) == 66, "a block of the 196-byte layout is 66 bytes");

struct MeasNumbRegion_Scv2010b23 {
    static constexpr int kTextBytes = 24;

    MeasNumbScorePartData_Scv2010b23 scoreData, partData;
    int16_t startMeas = 0, endMeas = 0;
    int16_t startChar = 0, base = 0, offset = 0;
    char prefix[kTextBytes] = {};
    char suffix[kTextBytes] = {};
    uint16_t flag = 0;
    int16_t region = 0;
    uint16_t flag2 = 0;

    bool Load(int index);
    void SetStyle(int style);
    void SetTimeCodeFormat(int format, bool variant);
    void SetView(int view);
    // Copies the 8-bit text when it fits with its NUL; otherwise reports the overrun and copies nothing.
    static void SetText(char (&into)[kTextBytes], const char (&from)[kTextBytes]);
};
static_assert(sizeof(MeasNumbRegion_Scv2010b23) == 196, "the 2010 region layout is 196 bytes");
#pragma pack(pop)

// 94 -> 196: one block becomes the score block, copied to the part block; parts follow the score.
MeasNumbRegion_Scv2010b23 ConvertMeasNumbRegion(const MeasNumbRegion_PreScv2010b23& old);
// 196 -> 350: characters to Unicode in their fonts, texts from the system code page to UTF-16.
MeasNumbRegion ConvertMeasNumbRegion(const MeasNumbRegion_Scv2010b23& old);
// The region at the index in the layout of the data version of the document being upgraded, converted.
bool LoadOlderMeasNumbRegion(int index, uint32_t dataVersion, MeasNumbRegion& out);
// While a document of an older data version is upgraded: every region is rewritten in the current layout.
void ConvertMeasNumbRegionsToCurrent();
