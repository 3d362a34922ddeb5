/*
 * Answers lookups by scanning the current report table's systems afresh on each call, so an index
 * or record holds only while that table stays unchanged.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

DrawnSystemInfo MakeDrawnSystemInfo(const StaffSystemLayout& layout) {
    DrawnSystemInfo info;
    info.system = layout.system;
    info.firstMeasure = layout.firstMeasure;
    info.lastMeasure = layout.lastMeasure;
    info.left = layout.leftX;
    info.top = layout.topY;
    info.right = layout.rightX;
    info.bottom = layout.bottomY;
    return info;
}

int16_t GetDrawnSystemNumber(int i) {
    const std::vector<StaffSystemInfo>& systems = GetCurrentReportTable().systems;
    int distinct = 0;
    for (size_t k = 0; k < systems.size(); ++k) {
        bool seen = false;
        // Entries repeating an earlier system number are skipped: systems 4, 4, 7 give 4 for i =
        // 0, 7 for i = 1 and 0 for i = 2.
        for (size_t j = 0; j < k && !seen; ++j)
            seen = systems[j].system == systems[k].system;
        if (seen)
            continue;
        if (distinct++ == i)
            return systems[k].system;
    }
    return 0;
}

bool GetDrawnSystemInfo(int16_t system, DrawnSystemInfo& out) {
    out = DrawnSystemInfo{};
    // Where several entries share the number, the first one in table order supplies the record.
    for (const StaffSystemInfo& drawn : GetCurrentReportTable().systems)
        if (drawn.system == system) {
            out = MakeDrawnSystemInfo(drawn);
            return true;
        }
    return false;
}
