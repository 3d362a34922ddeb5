// Measure 1 of staff 1 filled by Simple Entry's add-entry step for the self-checks (Scv/Selection/SelfCheckDrivers.h).

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Selection/SelfCheckDrivers.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCaretEntry.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

namespace {

constexpr int32_t kFillWholeNote = 4096;
constexpr int16_t kFillStaff = 1, kFillMeasure = 1;
constexpr int kFillLayer = 0;

// Fills the measure by inserting one entry at a time at the end of the frame. A duration of 1024
// gives 4096 / 1024 = 4 passes; zero or a negative duration gives none, which also keeps the
// division from failing.
void FillSelfCheckMeasure(int32_t duration) {
    SelectToolByID(kCmdSimpleEntryTool);
    // A copy by value, taken before the rest tool is picked, so the assignment after the loop can
    // put the palette back.
    const SimpleEntryPalette kept = GetSimpleEntryPalette();
    SelectSimpleTool(kCmdSimpleEighthRestTool, false, false, false, true);
    const int count = duration > 0 ? kFillWholeNote / duration : 0;
    for (int i = 0; i < count; ++i) {
        GFHOLD holder;
        TGRAF frame;
        // Loaded anew on each pass, so GetEntryCount is the index just past what the earlier
        // passes saved.
        frame.LoadFrame(kFillStaff, kFillMeasure, kFillLayer, {.holder = &holder});
        if (!InsertSimpleEntry(kFillStaff, kFillMeasure, frame, frame.GetEntryCount(), duration, false, false, false,
                               false, false, false, false))
            break;
        frame.SaveFrame(kFillStaff, kFillMeasure, kFillLayer, {.holder = &holder, .tieCheck = TGRAF::kCheckTies});
    }
    GetSimpleEntryPalette() = kept;
    UpdateScoreViews(ViewUpdateHint::Layout);
}

const MeasureFillRegistration selfCheckMeasureFill(&FillSelfCheckMeasure);

} // namespace
