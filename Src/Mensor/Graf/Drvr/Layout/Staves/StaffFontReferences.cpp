// The fonts the staff records and staff styles hold, walked for the document-wide font maintenance: a staff's
// font counts when the staff uses its own font (always for tablature), a style's when it sets the font.

#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

constexpr int kEveryStyle = 2;

// Hands a record's font to the visit; stores it back when the visit changed it. Whether the visit counted.
bool VisitStoredFont(StaffSpecData& data, const FontVisit& visit, bool& changed) {
    MENSORFONT font = data.StoredFont();
    changed = false;
    const bool counted = visit(font, changed);
    if (changed)
        data.SetStoredFont(font);
    return counted;
}

bool WalkStaffFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    int16_t staff = 0;
    while (StaffSpec::GetNextStaff(staff)) {
        StaffSpec spec;
        if (!spec.LoadRecord(staff) || !((spec.flag & StaffFlag::OwnFont) || spec.IsTablature()))
            continue;
        bool changed = false;
        if (!VisitStoredFont(spec, visit, changed))
            continue;
        any = true;
        if (changed)
            spec.Save(staff);
        if (stopAtFirst)
            break;
    }
    return any;
}

bool WalkStaffStyleFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    int16_t id = 0;
    StaffStyle step;
    while (step.LoadNext(id, kEveryStyle)) {
        StaffStyle style;
        if (!style.Load(id) || !(style.mask1 & StyleMask1::OwnFont))
            continue;
        bool changed = false;
        if (!VisitStoredFont(style.spec, visit, changed))
            continue;
        any = true;
        if (changed)
            style.Save(id);
        if (stopAtFirst)
            break;
    }
    return any;
}

void RegisterStaffFontWalks() {
    RegisterFontWalk(OtherTag::StaffSpec, WalkStaffFonts);
    RegisterFontWalk(OtherTag::StaffStyle, WalkStaffStyleFonts);
}
const GlobalReset staffFontWalksRegistered(RegisterStaffFontWalks, ResetRound::StartUp);

} // namespace
