#pragma once
// The select-region dialog: a region shown as its start and end staff, measure and position, positions in MDUR
// within the measure or as beat numbers of the staff's time signature; the staff-choice dialog; the staff combo
// boxes and the conversions between MDUR positions and beats that both use.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace SelectRegionDialog {
inline constexpr WORD kTemplate = 57370;
inline constexpr int kStartStaff = 6, kStartMeasure = 8, kStartPositionCheck = 9, kStartUnit = 10, kStartPosition = 11,
                     kEndStaff = 15, kEndMeasure = 17, kEndPositionCheck = 18, kEndUnit = 19, kEndPosition = 20;
inline constexpr UINT kUnitList = 1012;
// Unit combo entries.
inline constexpr int kBeatsEntry = 1, kMdurEntry = 2;
} // namespace SelectRegionDialog

namespace ChooseStaffDialog {
inline constexpr WORD kTemplate = 50201;
inline constexpr int kStaff = 4;
} // namespace ChooseStaffDialog

struct SelectRegionRecord {
    uint16_t startList = 0;
    int16_t startSlot = 0;
    int16_t startMeasure = 0;
    int32_t startPosition = 0;
    uint8_t startInBeats = 0;
    uint16_t endList = 0;
    int16_t endSlot = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
    uint8_t endInBeats = 0;
    uint8_t positionsAllowed = 0;
};

// On OK the region takes the chosen points; false with the region unchanged on Cancel.
bool RunSelectRegionDialog(SCVREGION* region, bool wholeMeasuresOnly);
SelectRegionRecord RegionToSelectRegionRecord(const SCVREGION& region);
void SelectRegionRecordToRegion(const SelectRegionRecord& record, SCVREGION& region);

// filter -1: every staff; 0 ordinary staves; 1 special staves.
bool RunChooseStaffDialog(HWND parent, uint16_t list, int32_t filter, int16_t* staff);

int16_t CountBeatsAtPoint(const SCVMUSICPOINT& point);
int32_t BeatToMeasurePosition(int16_t beat, uint16_t list, int16_t slot, int16_t measure);
int16_t MeasurePositionToBeat(uint16_t list, int16_t slot, bool* exact, int32_t position, int16_t measure);
void NormaliseEndPosition(SCVMUSICPOINT& point);
// Edit > Select Region: the dialog over the current region; on OK the chosen region becomes current.
bool SelectRegionFromDialog();
