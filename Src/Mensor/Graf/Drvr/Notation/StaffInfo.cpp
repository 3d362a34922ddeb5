/*
 * Fills and searches the per-slot staff records of a system. RebuildStaffInfos makes them from the
 * staff list, and drawing a name later adds its report to the slot's record, so the rebuild has to
 * come first. Slots count from 1 while the vector counts from 0.
 */
#include "Mensor/Graf/Drvr/Notation/StaffInfo.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Util/Rounding.h"

int32_t GetEvenLineSpacing64(const StaffSpec& spec) {
    return NormalizedLineSpace(spec.lineSpace);
}

void StaffSystemInfo::RebuildStaffInfos(int16_t measure) {
    staffInfos.clear();
    // An entry whose inst is 0 ends the list; nothing behind it gets a record.
    for (int n = 1; n <= iuList.GetSize() && iuList[n - 1].inst != 0; ++n) {
        const INSTUSED& entry = iuList[n - 1];
        StaffSpec resolved =
            entry.kind == kIUPlainStaff ? StaffSpec(entry.inst, MeasPoint{measure, 0}) : StaffSpec(entry);
        SetStaffInfo(n, entry, resolved);
    }
}

void StaffSystemInfo::SetStaffInfo(int slot, const INSTUSED& entry, const StaffSpec& resolved) {
    if (slot < 1)
        return;
    if (staffInfos.size() < static_cast<size_t>(slot))
        staffInfos.resize(static_cast<size_t>(slot));
    IMTStaffInfo& info = staffInfos[static_cast<size_t>(slot - 1)];
    info.slot = static_cast<int16_t>(slot);
    info.use = entry;
    info.spec = resolved;
    info.staffPercent = spec.GetStaffPercent(entry.inst);
    info.staffY = topY + entry.separ;
    const int pct = info.staffPercent;
    // The barline offset is scaled by the staff's percentage: an offset of 24 at 50 percent adds
    // 24 * 64 * 50 / 100 = 768.
    info.upperExtent = resolved.GetTopLineY64(info.staffY, pct) + MulDivRound(resolved.topBarlineOffset * 64, pct, 100);
    info.lowerExtent =
        resolved.GetBottomLineY64(info.staffY, pct) - MulDivRound(resolved.botBarlineOffset * 64, pct, 100);
}

bool StaffSystemInfo::GetStaffInfo(int slot, IMTStaffInfo& out) const {
    if (slot < 1 || static_cast<size_t>(slot) > staffInfos.size())
        return false;
    out = staffInfos[static_cast<size_t>(slot - 1)];
    return true;
}

void StaffSystemInfo::UpdateStaffName(int slot, const StaffName_Object& report) {
    // Slot 0, the answer for a staff not found, is ignored here.
    if (slot >= 1 && static_cast<size_t>(slot) <= staffInfos.size())
        staffInfos[static_cast<size_t>(slot - 1)].name = report;
}

const StaffName_Object* StaffSystemInfo::FindStaffName(const StaffName_Object& report) const {
    for (const IMTStaffInfo& info : staffInfos)
        if (info.name == report)
            return &info.name;
    return nullptr;
}
