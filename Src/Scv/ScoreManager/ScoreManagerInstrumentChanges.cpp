#include "Scv/ScoreManager/ScoreManagerConstants.h"
#include "Scv/ScoreManager/ScoreManagerInstruments.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Views/ScoreViews.h"

#include <deque>

namespace {

// The staves of the staff's instrument: all of its keyboard or multi-staff record, or the staff alone.
std::deque<int16_t> InstrumentStaves(int16_t staff) {
    MultiStaffInstGroup instrument;
    const uint16_t number = FindMultiStaffInstGroupOfStaff(staff);
    if (number == 0 || !instrument.Load(number) || instrument.CountStaves() == 0)
        return {staff};
    std::deque<int16_t> staves;
    for (int i = 0; i < instrument.CountStaves(); ++i)
        if (const int16_t s = instrument.GetStaff(i); s != 0)
            staves.push_back(s);
    return staves;
}

// The instrument style in effect in the measure before the change (0: the staff's own instrument).
int16_t StyleBefore(int16_t staff, int16_t measure) {
    MeasPointRange range;
    int16_t style = 0;
    GetInstrumentSegment(range, staff, static_cast<int16_t>(measure - 1), style);
    return style;
}

// The staff groups of a multi-staff instrument over the change's measures: those inside it go, those that reach
// into it from before it run on to its end (to the end of the piece when it reaches the last measure).
void FitInstrumentGroups(const MultiStaffInstGroup& instrument, int16_t first, int16_t last) {
    SCVLIST<short> inside, crossing;
    instrument.FindGroupsForMeasures(first, last, inside, false, false);
    for (int i = 0; i < inside.GetSize(); ++i)
        DeleteStaffGroup(inside[i]);
    instrument.FindGroupsForMeasures(first, last, crossing, true, false);
    const int16_t end = last >= MSPEC::CountMeasures() ? kGroupWholePieceEnd : last;
    for (int i = 0; i < crossing.GetSize(); ++i) {
        GroupSpec group;
        if (group.Load(crossing[i], kScoreIUList) && group.startMeas < first && group.endMeas < end) {
            group.endMeas = end;
            group.Save(crossing[i], kScoreIUList);
        }
    }
}

void FitGroupsInParts(int16_t staff, int16_t first, int16_t last) {
    const uint16_t number = FindMultiStaffInstGroupOfStaff(staff);
    MultiStaffInstGroup instrument;
    if (number == 0 || !instrument.Load(number) || instrument.CountStaves() < 2)
        return;
    SVPartDefinition current;
    const uint16_t part = GetCurrentPartId();
    if (part != SCORE_PART_ID && current.LoadPartDefinition(part) && current.GetStaffStylesUnlinked()) {
        FitInstrumentGroups(instrument, first, last);
        return;
    }
    ForEachPart([&](uint16_t id) {
        SVPartDefinition definition;
        if (id == SCORE_PART_ID || !definition.LoadPartDefinition(id) || !definition.GetStaffStylesUnlinked())
            FitInstrumentGroups(instrument, first, last);
        return true;
    });
}

} // namespace

bool ScoreManagerInstrumentsController::DeleteInstrumentChange(int16_t style, int16_t staff, int16_t startMeasure) {
    if (staff == 0 || startMeasure <= 1)
        return false;
    MeasPointRange range;
    int16_t found = 0;
    GetInstrumentSegment(range, staff, startMeasure, found);
    // Only a change that is there: a style that starts in the measure, or a return to the staff's own instrument.
    if (found != style || range.start.meas != startMeasure || (style == 0 && StyleBefore(staff, startMeasure) == 0))
        return false;
    const int16_t last = range.end.meas;
    {
        const ScoreManagerUpdateSuspender suspender(false);
        StartEditTransaction(LibraryString::DeleteInstrumentChangeCaption);
        for (const int16_t s : InstrumentStaves(staff)) {
            const int16_t before = StyleBefore(s, startMeasure);
            MeasPointRange own;
            int16_t ownStyle = 0;
            GetInstrumentSegment(own, s, startMeasure, ownStyle);
            if (ownStyle == 0) {
                // The instrument before the return goes on over the measures the staff had its own instrument.
                if (before != 0)
                    ApplyStaffStyleInParts(before, s, {{startMeasure, 0}, {own.end.meas, kEndOfMeasure}}, false);
            } else if (own.start.meas == startMeasure) {
                ReplaceStaffStyleInAssignments(ownStyle, before, s, startMeasure);
                if (!IsStaffStyleUsed(ownStyle, 0, 0))
                    StaffStyle::Delete(ownStyle);
            }
        }
        FitGroupsInParts(staff, startMeasure, last);
        UpdateLayoutFromPage(GetPageDrawOptions(), 0, LayoutUpdateRange());
        UpdateScoreViews(ScoreManagerValue::kRedrawHint);
        EndEditTransaction(false, true);
    }
    GetInstrumentPlaybackModel().Rebuild(true);
    if (view)
        view->Rebuild(0, true);
    return true;
}
