/*
 * Deletes staves together with their music, from a measure's frames up through a staff's records
 * and list slots to the emptying of the whole document. Staff, measure, system and page numbers
 * are gathered before anything is deleted, so the walks run over unchanged records.
 * RemoveStaffWithMusic touches the lists after DeleteStaffRecords has succeeded, so a refused
 * staff keeps its slots.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffRemoval.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <vector>

void DeleteFrameHolderWithFrames(int16_t staff, int16_t measure) {
    for (int layer = 0; layer < kLayerCount; ++layer)
        DeleteLayerFrame(staff, measure, layer);
    GFHOLD holder;
    // A holder that cannot be loaded is deleted by its key instead, with no contents to go by.
    if (holder.Load(staff, measure))
        DeleteFrameHolder(staff, measure, holder);
    else
        GFHOLD::Delete(staff, measure);
}

bool DeleteStaffRecords(int16_t staff) {
    if (staff < 1 || staff == kBeatStaff)
        return false;
    // Collected first: deleting a holder changes the walk.
    std::vector<int16_t> measures;
    for (int16_t measure = 0; GFHOLD::FindNextInStaff(staff, measure);)
        measures.push_back(measure);
    for (int16_t measure : measures)
        DeleteFrameHolderWithFrames(staff, measure);
    return StaffSpec::DeleteWithAttachments(staff);
}

bool RemoveStaffWithMusic(int16_t staff) {
    if (!DeleteStaffRecords(staff))
        return false;
    for (int32_t list = -1; GetNextListId(list);) {
        const auto id = static_cast<uint16_t>(list);
        // The search starts afresh after each removal because the slots below shift and a list may
        // name the staff twice. A refused removal must end the loop, or the same slot would be
        // found again without end.
        for (int slot = InstToSlot(id, staff, -1); slot > 0; slot = InstToSlot(id, staff, -1))
            if (!RemoveIUSlot(id, slot, true))
                break;
    }
    return true;
}

void ClearStaves() {
    // Collected first: each removal changes the walk.
    std::vector<int16_t> staves;
    for (int16_t staff = 0; StaffSpec::GetNextStaff(staff) && staff != kBeatStaff;)
        staves.push_back(staff);
    for (int16_t staff : staves)
        RemoveStaffWithMusic(staff);
    DeleteAllStaffGroups();
    std::vector<int16_t> systems;
    for (int16_t system = 0; StaffSystemSpec::StepNext(system) && system > 0;)
        systems.push_back(system);
    for (int16_t system : systems)
        StaffSystemSpec::Delete(system);
    std::vector<int16_t> pages;
    for (int16_t page = 0; PageSpec::StepNext(page);)
        pages.push_back(page);
    for (int16_t page : pages)
        PageSpec::Delete(page);
}
