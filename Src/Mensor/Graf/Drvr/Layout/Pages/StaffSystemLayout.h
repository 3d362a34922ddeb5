#pragma once
// The layout half of one staff system: which system and measures it holds, where it stands on its page, its staff
// list and the staff records of its slots, and the place of each measure in it. Notation drawing draws it
// (StaffSystemInfo); entry layout reads it for notes written on another staff of the system.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <cstdint>
#include <vector>

namespace MeasureReportFlag {
inline constexpr uint16_t PreSplit = 0x0001;
inline constexpr uint16_t PostSplit = 0x0002;
inline constexpr uint16_t ContinuesSplit = 0x0004;
inline constexpr uint16_t FirstOfSystem = 0x0100;
inline constexpr uint16_t LastOfSystem = 0x0200;
inline constexpr uint16_t EndsSystem = 0x0400;
inline constexpr uint16_t Drawn = 0x0800;
} // namespace MeasureReportFlag

namespace SystemFlagMore {
inline constexpr int16_t Split = 0x0004;
inline constexpr int16_t KeepEndSpace = 0x0010;
inline constexpr int16_t AbbreviatedNames = 0x2000;
} // namespace SystemFlagMore

// A measure split across the end of one system and the start of the next (Others FrozenSplit, cmper = system).
#pragma pack(push, 1)
struct FrozenSplit {
    int16_t preSplitMeas = 0, preSplitWidth = 0, postSplitMeas = 0, postSplitStart = 0, postSplitWidth = 0;
    int16_t unused = 0;
    bool Load(int16_t system);
    bool Save(int16_t system) const;
    static void Delete(int16_t system);
};
#pragma pack(pop)
static_assert(sizeof(FrozenSplit) == 12);

struct MeasureReport {
    int16_t measure = 0;
    int32_t x = 0;
    int32_t width = 0;
    uint16_t flags = 0;
    // The room of the repeat barlines before and after the measure's place (MVPU).
    int32_t repeatFront = 0, repeatBack = 0;
};

// The part of a measure split across systems that one system shows, in the measure's stored width (start
// inclusive, end exclusive).
struct MeasurePart {
    bool partial = false;
    int32_t partStart = 0, partEnd = 0;
};

class StaffSystemLayout {
public:
    // How far into the measure (stored width) the system reaches when it ends inside it; 0 when it does not.
    int32_t SplitReached(int16_t measure) const;
    const MeasureReport* FindMeasureReport(int16_t measure) const;
    // A plain staff that its staff record does not hide.
    bool IsStaffShown(int slot) const;
    int CountShownStaves() const;
    // The staff records of the system's slots at the point; a special staff's slot holds the default record.
    StaffSpecList SpecsAt(const MeasPoint& point) const;
    // The staves' top and bottom (page y) among the shown slots.
    int32_t StaffTop(int slot) const { return topY + iuList[slot].separ; }

    int16_t system = 0;
    int16_t laidOutSystem = 0;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    int32_t topY = 0, leftX = 0, rightX = 0, bottomY = 0;
    float uniformScale = 100;
    FrozenSplit split;
    StaffSystemSpec spec;
    IULIST iuList;
    StaffSpecList staffSpecs;
    std::vector<MeasureReport> measures;
    // The scroll view's one endless system: measures keep their widths and stop at the right x.
    bool scrollView = false;
    // The system is the first of its page (set by the layout and the drawing of the system).
    bool firstOnPage = true;
};
