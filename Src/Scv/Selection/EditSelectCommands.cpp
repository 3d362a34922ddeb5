// The menu commands of the region tools: the whole-measure question before a command that wants whole measures,
// then the region commands that the subsystem above registers (RegionCommandServices.h); and what the subsystems
// register for their commands.

#include "Scv/Selection/EditSelectCommands.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Selection/EditSelectTool.h"
#include "Scv/Selection/RegionCommandServices.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <iterator>

namespace {

// Both pointers start null and are handed out as they are by the getters below, so a caller has to
// test for null before calling through them.
MeasureEditFollower measureEditFollower = nullptr;
MeasureAttributesCommand measureAttributesCommand = nullptr;

// The commands that work on whole measures and ask first when the selection is part of a measure.
constexpr int kWholeMeasureCommands[] = {12106, 12108, 12122, 16519, 16521, 16522, 16528,
                                         16539, 35420, 35466, 53180, 58515, 58516};

bool IsWholeMeasureCommand(int command) {
    return std::find(std::begin(kWholeMeasureCommands), std::end(kWholeMeasureCommands), command) !=
           std::end(kWholeMeasureCommands);
}

} // namespace

// The clear has to come last: the first call makes the full document the current region, which is
// how SelectWholeDocument uses it.
bool ResetCurrentRegion() {
    SetCurrentRegionFullDocument(false);
    ClearCurrentRegion();
    return true;
}

// There is one slot, so a later registration replaces the earlier one, and registering null
// removes it.
void RegisterMeasureEditFollower(MeasureEditFollower follower) {
    measureEditFollower = follower;
}

void RegisterMeasureAttributesCommand(MeasureAttributesCommand command) {
    measureAttributesCommand = command;
}

MeasureEditFollower GetMeasureEditFollower() {
    return measureEditFollower;
}

MeasureAttributesCommand GetMeasureAttributesCommand() {
    return measureAttributesCommand;
}

// An empty optional means the region services leave the command to the base class. A contained
// false is a real answer and ends the search with the command disabled.
bool EditSelectTool::IsToolCommandEnabled(int commandId) {
    if (const std::optional<bool> enabled = Subsystem<RegionCommandServices>().IsToolCommandEnabled(commandId))
        return *enabled;
    return ScorvoTool::IsToolCommandEnabled(commandId);
}

bool EditSelectTool::IsEditCommandEnabled(int commandId) {
    if (const std::optional<bool> enabled = Subsystem<RegionCommandServices>().IsEditCommandEnabled(commandId))
        return *enabled;
    return commandId == kCmdEditSelectAll || commandId == kCmdEditSelectAllAlternative;
}

// A null record counts as command 0, which is not a whole-measure command, so it skips the
// question and the region services and goes straight to the base class.
bool EditSelectTool::OnMenuCommand(TM_MENU_DATA* record) {
    const int command = record ? record->commandId : 0;
    if (IsWholeMeasureCommand(command)) {
        ToolHost* host = GetToolHost();
        // When the user declines, true is returned: the command counts as handled and is not
        // passed on to another handler.
        const SCVREGION region = GetCurrentRegion(false);
        if (!ConfirmFullMeasures(host ? host->MainWindow() : nullptr, &region))
            return true;
    }
    // These two are answered with false here, before the services or the base class see them.
    if (command == kCmdRegionNoHandler58515 || command == kCmdRegionNoHandler58516)
        return false;
    if (record && Subsystem<RegionCommandServices>().RunMenuCommand(command))
        return true;
    return ScorvoTool::OnMenuCommand(record);
}

void UpdateLayoutFromShownPage() {
    const ScoreView* view = GetCurrentViewState();
    // Without a view state the update starts at page 1. The layout comes before the views are
    // told, so that they redraw from the new layout.
    UpdateLayoutFromPage(GetPageDrawOptions(), view ? view->currentPage : int16_t{1}, {kToLastPage, true, true, false});
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(ViewUpdateHint::Layout);
}
