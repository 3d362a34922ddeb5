#pragma once
// Where the staff systems of a page lie, from the host's records: staff-system, page, measure and staff
// records, instrument-use lists and staff size percentages. Shared by the divider and coda plug-ins.

#include <cstdint>

namespace layout {

#pragma pack(push, 1)
struct ZTX_LAYOUTINFO {
    int16_t size; // kLayoutInfoSize on entry
    int32_t negatedGap;
    int32_t leftMargin;
    int32_t rightMargin;
    int32_t systemHeight;
    int32_t topOffset;
    int32_t negatedBottom;
    int32_t staffSpan;
    int16_t systemPercent;
    int16_t flagBit0;
    int16_t scaledStaves;
    int16_t perSystemLists;
    int16_t measureFlag;
    int16_t listId;
    int16_t visibleStaves;
    int16_t firstVisible;
    int16_t lastVisible;
    int16_t firstMeasure;
    int16_t lastMeasure;
    int16_t measureCount;
    uint8_t pageFields[48];
};
#pragma pack(pop)
inline constexpr int16_t kLayoutInfoSize = 102;
static_assert(sizeof(ZTX_LAYOUTINFO) == kLayoutInfoSize);

// Statuses of the queries.
enum Status : int16_t {
    kDone = 0,
    kMissingArgument = 2,
    kBadSystem = 4,
    kMissingSystem = 5,
    kBadSize = 13,
    kMissingPage = 11,
    kPageNotLaidOut = 12,
    kMissingStaff = -1,
};

// The two forms of the layout query: the divider plug-in's and the coda plug-in's (its own layouts and height).
enum class LayoutForm { Divider, Coda };

int32_t ZTX_ScorvoVersion(uint32_t version);
int16_t ZTX_GetInstrumentList(int16_t kind, int16_t n);
int16_t FindLastLinearItem(uint32_t tag, int32_t size, int16_t step);
// 1 measures, 3 staff systems, 4 pages; -1 for another kind.
int16_t ZTX_CountItems(int16_t kind);
bool ZTX_LoadStaffSystemSpec(int16_t system, void* destination, int32_t size);
bool XQGEN_ExtractedPartSelected();
int16_t XQGEN_GetCurrentUnitStyle();
int16_t XQGEN_CountNoOfScorePages();
int16_t ZTX_SystemRangeOnPage(int16_t page, int16_t* first, int16_t* last);
int16_t ZTX_GetLayoutInfo(int16_t system, ZTX_LAYOUTINFO* info, int16_t withPage,
                          LayoutForm form = LayoutForm::Divider);
int16_t ZTX_GetStaffEnduction(int16_t system, int16_t n);
// The system height of the layout query from its parts (no host involved).
int32_t SystemHeight(LayoutForm form, int16_t staveflag, int16_t staffHeight, int32_t span, int32_t t,
                     int32_t& topOffset, int32_t negatedBottom, int16_t systemPercent);

} // namespace layout
