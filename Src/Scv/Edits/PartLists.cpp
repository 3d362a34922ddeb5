/*
 * Brings the linked parts into line with a list of part specs and gives their measures new
 * spacing. ApplyPartSpecList drives the work: it drops the stored definitions, then makes each
 * listed part current, builds its staves, spaces it where needed and saves its definition, and
 * last clears the data of parts no longer defined. The spacing code works on whichever part is
 * current, so SetCurrentPart has to come before it. The spacing choices come from one shared
 * options object that callers change through GetPartSpacingOptions. Layout is updated after the
 * widths are set, since it depends on them.
 */
#include "Scv/Edits/PartLists.h"
#include "Scv/Edits/PartPageLayoutServices.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MultimeasureRestCreation.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float kSpacingZoom = 100;
// A part's layout after its spacing: from the first page to the last, the other parts left as they are.
constexpr LayoutUpdateRange kPartLayoutRange{kToLastPage, false, true, false};

// These are the values of the options' spacingMode and of the mode given to RespacePartMeasures.
// Any other value leaves the measure widths alone.
enum PartSpacingMode : int16_t { kCopyScoreSpacing = 0, kNoteSpacing = 1, kBeatSpacing = 2, kWidthLimits = 3 };

// What mode 0 takes over from a measure of the score.
struct ScoreMeasureSpacing {
    // Kept with the data because measures that fail to load are left out, so the place in the list
    // is not the measure number.
    int16_t measure = 0;
    LoadedBeatChart chart;
    int16_t width = 0;
    // Only the PositioningMode bits of the measure's auxflag, not the whole flag word.
    uint16_t positioning = 0;
};

// Works in two passes because reading and writing need different current parts: everything is
// gathered with the score current, then written with the part current again. Expects the receiving
// part to be current on entry.
void CopyScoreSpacing(int16_t measures) {
    const uint16_t part = GetCurrentPartId();
    std::vector<ScoreMeasureSpacing> kept;
    SetCurrentPart(SCORE_PART_ID, false);
    for (int16_t m = 1; m <= measures; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        ScoreMeasureSpacing measure;
        measure.measure = m;
        measure.chart.Load(m);
        measure.width = spec.measpace;
        measure.positioning = spec.auxflag & MeasureAuxFlag::PositioningMode;
        kept.push_back(measure);
    }
    SetCurrentPart(part, false);
    for (const ScoreMeasureSpacing& measure : kept) {
        // A score measure without a beat chart still passes on its width and positioning below;
        // only the chart is skipped.
        if (measure.chart.found) {
            SaveBeatChartHeader(measure.measure, measure.chart.header);
            for (int i = 0; i < measure.chart.columns.GetSize(); ++i)
                SaveBeatChartColumn(measure.measure, static_cast<int16_t>(i + 1), measure.chart.columns[i]);
        }
        MSPEC spec(measure.measure);
        spec.measpace = measure.width;
        // Replaces just the positioning bits, so the part's other measure flags survive.
        spec.auxflag = static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) | measure.positioning);
        spec.Save();
    }
}

// Every measure proportionally positioned without its beat chart, its width brought within the document's
// music-spacing limits.
void LimitMeasureWidths(int16_t measures) {
    // The limits are clamped before the cast so that a large document value cannot wrap to a
    // negative int16_t: 40000 becomes 32767.
    const auto least = static_cast<int16_t>(std::clamp<int32_t>(GetDocOptions().musicSpacing.minimumWidth, 0, 0x7FFF));
    const auto most = static_cast<int16_t>(std::clamp<int32_t>(GetDocOptions().musicSpacing.maximumWidth, 0, 0x7FFF));
    for (int16_t m = 1; m <= measures; ++m) {
        DeleteBeatChart(m);
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        spec.auxflag = static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) |
                                             PositioningMode::OffsetProportional);
        // With limits 200 and 600, a width of 150 becomes 200 and one of 900 becomes 600. The
        // upper limit is applied last, so it wins if the two limits cross.
        spec.measpace = std::min(std::max(spec.measpace, least), most);
        spec.Save();
    }
}

// Runs of the given number of measures (a multimeasure rest one measure when asked) made systems; a single
// measure left at the end is left to the layout.
void FitMeasuresPerSystem(int16_t measures, const PartSpacingOptions& options) {
    // One past the last measure. With 10 measures and 4 per system the systems are 1-4, 5-8 and
    // 9-10; with 9 measures the loop ends at d = 9 and measure 9 is not fitted. measuresPerSystem
    // must be at least 1, or d would never advance; ApplyPartSpacing checks this.
    const int end = measures + 1;
    for (int d = 1; d < measures;) {
        const int start = d;
        if (options.countMultimeasureRestAsOne) {
            for (int k = 0; k < options.measuresPerSystem && d < end; ++k) {
                MultimeasureRest rest;
                // A rest counts as one step however long it is: with 4 per system and a rest from
                // 3 with stopBefore 7, d goes 1, 2, 3, 7, 8 and the system holds measures 1-7.
                // Requiring stopBefore > d makes each step move forward.
                d = rest.Load(static_cast<int16_t>(d)) && rest.stopBefore > d ? rest.stopBefore : d + 1;
            }
            // A rest may reach past the last measure, so the end is cut back to the document's.
            d = std::min(d, end);
        } else {
            d = std::min(end, start + options.measuresPerSystem);
        }
        FitMeasuresIntoOneSystem(static_cast<int16_t>(start), static_cast<int16_t>(d - 1));
    }
}

} // namespace

namespace {
PartSpacingOptions partSpacingOptions;
const GlobalReset partSpacingOptionsReset([] { partSpacingOptions = PartSpacingOptions(); });
} // namespace

namespace {

// The region's measures that the document holds; false when none.
bool RegionMeasures(const ScvRegion& region, int16_t& first, int16_t& last) {
    // A region from 0 to 32767 in a document of 40 measures gives 1 to 40. In a document without
    // measures last becomes 0, below first, and the result is false.
    first = std::max<int16_t>(region.GetStartMeas(), 1);
    last = static_cast<int16_t>(std::min<int32_t>(region.GetEndMeas(), MSPEC::CountMeasures()));
    return last >= first;
}

// Calls respace(first, last) inside a drawing session. The callers in this document may already
// have one open, so EndDrawing is called only when BeginDrawing here returned true.
template <typename Respace> void SpaceRegionMeasures(const ScvRegion& region, Respace respace) {
    int16_t first = 0, last = 0;
    if (!RegionMeasures(region, first, last))
        return;
    GState& g = GetGState();
    const bool began = g.BeginDrawing(kSpacingZoom, OutputType::Screen, 0);
    respace(first, last);
    if (began)
        g.EndDrawing();
}

} // namespace

void ApplySpacingMethod1(const ScvRegion& region) {
    SpaceRegionMeasures(region, RespaceMeasures);
}

void ApplySpacingMethod2(const ScvRegion& region) {
    SpaceRegionMeasures(region, BeatSpaceMeasures);
}

void RecalcLayoutWithWaitCursor(uint32_t hint) {
    const WaitCursorScope wait;
    UpdateLayoutFromPage(GetPageDrawOptions(), 0, kPartLayoutRange);
    UpdateScoreViews(hint);
}

// Respaces the current part by the given mode, without the rest creation and system fitting of
// ApplyPartSpacing. Mode 0 copies nothing here: it only updates the layout, as does an unknown
// mode.
void RespacePartMeasures(int mode) {
    GState& g = GetGState();
    const bool began = g.BeginDrawing(kSpacingZoom, OutputType::Screen, 0);
    const auto measures = static_cast<int16_t>(MSPEC::CountMeasures());
    EnsurePagesExist();
    ScvRegion whole;
    whole.SetFullDocument(kScoreIUList, false);
    if (mode == kNoteSpacing) {
        ApplySpacingMethod1(whole);
    } else if (mode == kBeatSpacing) {
        ApplySpacingMethod2(whole);
    } else if (mode == kWidthLimits) {
        LimitMeasureWidths(measures);
    }
    if (began)
        g.EndDrawing();
    UpdateLayoutFromPage(GetPageDrawOptions(), 0, kPartLayoutRange);
}

// Hands out the shared object itself, so a change made through the reference holds for every later
// spacing run.
PartSpacingOptions& GetPartSpacingOptions() {
    return partSpacingOptions;
}

// Touches the definitions only: unlike ApplyPartSpecList it neither builds staves nor clears the
// data of parts that drop out. Entries past kMostPartSpecs are not saved.
void ReplaceAllDefinitions(const SCVLIST<SVPartSpec>& list) {
    SVPartDefinition().DeleteAll();
    for (int i = 0; i < std::min(list.GetSize(), kMostPartSpecs); ++i) {
        SVPartDefinition definition = list[i].partDef;
        definition.SavePartDefinition(list[i].partDef.partId);
    }
}

// A removed part is one in the old list that has no definition now, so this must run after the new
// definitions are saved. True means the list was worked through, even if nothing needed clearing;
// false means the progress step asked to stop, with the parts before that already cleared.
bool ClearRemovedParts(const SCVLIST<SVPartSpec>& oldList, MassEditState& progress) {
    bool cleared = false;
    for (int i = 0; i < oldList.GetSize(); ++i) {
        const uint16_t part = oldList[i].partDef.partId;
        if (SVPartDefinition::PartExists(part))
            continue;
        if (!progress.Step(StopFlag::Escape, 1, 0, 0, -1))
            return false;
        ClearPartData(part);
        cleared = true;
    }
    // With the last linked part gone, what only parts showed shows nowhere.
    if (cleared && CountParts() == 0)
        RemovePartOnlyExpressions();
    return true;
}

void ApplyPartSpacing() {
    const PartSpacingOptions& options = GetPartSpacingOptions();
    GState& g = GetGState();
    const bool began = g.BeginDrawing(kSpacingZoom, OutputType::Screen, 0);
    const auto measures = static_cast<int16_t>(MSPEC::CountMeasures());
    EnsurePagesExist();
    // Rests come first because the system fitting below may count each one as a single measure.
    // The test on measures avoids a range of 1 to 0.
    if (options.createMultimeasureRests && measures > 0)
        CreateMultimeasureRests(0, 1, measures);
    ScvRegion whole;
    whole.SetFullDocument(kScoreIUList, false);
    switch (options.spacingMode) {
    case kCopyScoreSpacing:
        CopyScoreSpacing(measures);
        break;
    case kNoteSpacing:
        ApplySpacingMethod1(whole);
        break;
    case kBeatSpacing:
        ApplySpacingMethod2(whole);
        break;
    case kWidthLimits:
        LimitMeasureWidths(measures);
        break;
    default:
        break;
    }
    if (options.fitMeasures && options.measuresPerSystem >= 1)
        FitMeasuresPerSystem(measures, options);
    if (began)
        g.EndDrawing();
    // The even spacing of systems follows this update, as it works on systems already laid out.
    UpdateLayoutFromPage(GetPageDrawOptions(), 0, kPartLayoutRange);
    if (options.spaceSystemsEvenly)
        Notify<PartPageLayoutServices>().SpaceSystemsEvenly();
}

// Expects the definition's part to be current. The flags are changed only in the definition passed
// in; the caller has to save it. False means the user stopped before the staff styles were given,
// and then both flags stay as they were.
bool ApplyStaffStylesAndSpacing(SVPartDefinition& definition, MassEditState& progress, bool applySpacing) {
    // Read before the flags are cleared below: a part neither new nor modified keeps its spacing
    // even when applySpacing is set.
    if (applySpacing && (definition.GetIsNewPart() || definition.GetPartIsModified()))
        ApplyPartSpacing();
    if (definition.GetIsNewPart()) {
        if (!progress.Step(0, 1, 0, 0, -1))
            return false;
        // Clearing NewPart afterwards makes this happen once per part. The layout is then updated
        // again, because the styles arrive after any spacing done above.
        GiveNewPartScoreStaffStyles();
        definition.record.flags &= static_cast<uint16_t>(~PartFlag::NewPart);
        UpdateLayoutFromPage(GetPageDrawOptions(), 0, kPartLayoutRange);
    }
    definition.record.flags &= static_cast<uint16_t>(~PartFlag::Modified);
    return true;
}

bool ApplyPartSpecList(const SCVLIST<SVPartSpec>& list, bool applySpacing, bool forceNewGroups) {
    SCVLIST<SVPartSpec> oldList;
    // Must be loaded before the definitions are deleted, since ClearRemovedParts compares it with
    // what is defined at the end.
    LoadPartSpecList(oldList, false);
    SVPartDefinition().DeleteAll();
    const uint16_t entered = GetCurrentPartId();
    DrawingServices& drawing = Subsystem<DrawingServices>();
    MENSORFONT font{};
    const bool hadFont = drawing.GetCurrentFont(font);
    ScvRegion region;
    region.SetFullDocument(kScoreIUList, false);
    MassEditState progress;
    progress.Begin(&region.region, list.GetSize());
    // Switched off while the parts are rebuilt and on again after the loop. A stop therefore
    // leaves the loop with break rather than returning, so that the cleanup setting and the font
    // are still restored.
    EnableStaffStyleCleanup(false);
    bool stopped = false;
    for (int i = 0; i < std::min(list.GetSize(), kMostPartSpecs) && !stopped; ++i) {
        SVPartSpec spec = list[i];
        // The order is the place in the list counted from 1, and the score's own entry uses up a
        // number: with the score at index 0, the next part gets 2.
        spec.partDef.record.order = static_cast<int16_t>(i + 1);
        const uint16_t part = spec.partDef.partId;
        if (part == SCORE_PART_ID)
            continue;
        SetCurrentPart(part, false);
        spec.BuildPartStaffList(forceNewGroups);
        // A part without plain staves skips styles and spacing and keeps its NewPart and Modified
        // flags, so a later run can still treat it as new.
        if (CountInstruments(kScoreIUList, kIUPlainStaff) > 0 &&
            !ApplyStaffStylesAndSpacing(spec.partDef, progress, applySpacing)) {
            stopped = true;
            break;
        }
        // Saved after the styles and spacing so that the cleared flags are stored. This also makes
        // the part exist again after DeleteAll.
        spec.partDef.SavePartDefinition(part);
        UpdateAllMultiStaffInstGroups();
    }
    SetCurrentPart(entered, false);
    EnableStaffStyleCleanup(true);
    SetCurrentPart(SCORE_PART_ID, false);
    const IULIST score(kScoreIUList);
    for (int i = 0; i < score.GetSize(); ++i) {
        const int16_t staff = score[i].inst;
        if (staff <= 0)
            continue;
        // The flag is recomputed for each score staff, and the record is written only if it
        // changed.
        StaffSpec spec(staff);
        const uint16_t before = spec.flag;
        spec.UpdateHasStylesFlag(staff);
        if (spec.flag != before)
            spec.Save(staff);
    }
    const bool cleared = ClearRemovedParts(oldList, progress);
    if (hadFont)
        drawing.SetCurrentFontOrDefault(font);
    progress.End(cleared && !stopped);
    return cleared && !stopped;
}

// With an empty list no definition is saved again, so every part of the old list that no longer
// exists is cleared.
bool DeleteAllParts() {
    return ApplyPartSpecList(SCVLIST<SVPartSpec>(), false, true);
}

SCV_TEST(DeleteAll, Scorvo) {
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    SVPartDefinition part;
    CHECK(part.CreateNewPart());
    ReplaceAllDefinitions(SCVLIST<SVPartSpec>());
    CHECK(!SVPartDefinition::PartExists(part.partId));
    CHECK(SVPartDefinition::PartExists(SCORE_PART_ID));
}

// Runs the function twice on one part: without the flags it must not beat-space measure 1, with
// both set it must, and must clear them. Measure 1's positioning bits are zeroed first so that the
// two outcomes can be told apart.
SCV_TEST(ApplyStaffStylesAndSpacing, Scorvo) {
    if (MSPEC::CountMeasures() == 0)
        return;
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    const uint16_t entered = GetCurrentPartId();
    // The options are a global object rather than document data, so the test puts them back
    // itself.
    const PartSpacingOptions saved = GetPartSpacingOptions();
    GetPartSpacingOptions().spacingMode = kBeatSpacing;
    SetCurrentPart(SCORE_PART_ID, false);
    IULIST staves(kScoreIUList);
    SVPartDefinition part;
    CHECK(part.CreateNewPart());
    SetCurrentPart(part.partId, false);
    staves.SaveAll(kScoreIUList, true);
    MSPEC first(1);
    first.auxflag &= static_cast<uint16_t>(~MeasureAuxFlag::PositioningMode);
    first.Save();
    SCVREGION region{};
    MassEditState progress;
    progress.Begin(&region, 1);
    part.record.flags &= static_cast<uint16_t>(~(PartFlag::NewPart | PartFlag::Modified));
    CHECK(ApplyStaffStylesAndSpacing(part, progress, true));
    CHECK((MSPEC(1).auxflag & MeasureAuxFlag::PositioningMode) != PositioningMode::OffsetBeatChart);
    part.record.flags |= PartFlag::NewPart | PartFlag::Modified;
    CHECK(ApplyStaffStylesAndSpacing(part, progress, true));
    CHECK(!part.GetIsNewPart() && !part.GetPartIsModified());
    LONGS_EQUAL(PositioningMode::OffsetBeatChart, MSPEC(1).auxflag & MeasureAuxFlag::PositioningMode);
    progress.End(true);
    GetPartSpacingOptions() = saved;
    SetCurrentPart(entered, false);
}
