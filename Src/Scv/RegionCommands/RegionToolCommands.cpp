// The Edit commands that the region tools share: the selected measures deleted, inserted or their music cleared,
// multimeasure rests broken or made over the selected measures, cut, copy and paste, the built-in plug-ins' region
// commands and the region passes; and the states of the region tools' menus.

#include "Scv/RegionCommands/RegionToolCommands.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MultimeasureRestCreation.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Clipboard/MusicClipboard.h"
#include "Scv/Clipboard/ScvClipboard.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionEntryOperations.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/Edits/RegionTieCuts.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/RegionCommands/RegionEditDialogs.h"
#include "Scv/RegionCommands/RegionUtilityCommands.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/MeasureCountDialog.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>

namespace {

// Without a tool host the answer is false, so the commands tied to page view are then disabled.
bool IsPageViewShown() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}

// The selected region when it can be edited; false for an empty or stale one.
bool UsableRegion(SCVREGION& region) {
    // The region is filled only after both tests pass, so callers may read it only when the result
    // is true. A filled region can still be refused by IsValidEditRegion.
    if (IsCurrentRegionEmpty() || MSPEC::CountMeasures() < 1)
        return false;
    region = GetCurrentRegion(false);
    return IsValidEditRegion(region);
}

bool RegionHasNotationStyle(int style) {
    SCVREGION region;
    if (!UsableRegion(region))
        return false;
    uint8_t found = 0;
    ScanRegionNotationStyles(region, RegionStyle::Bit(style), found);
    return (found & RegionStyle::Bit(style)) != 0;
}

// The region commands that need only a usable region.
constexpr int kUsableRegionCommands[] = {12103, 12106, 12108, 12109, 12110, 12113, 12120, 12122, 16511, 16512,
                                         16513, 16515, 16518, 16519, 16528, 16529, 16531, 16532, 16535, 16536,
                                         16537, 16538, 16539, 16545, 16546, 16547, 16549, 35421, 35423, 35441,
                                         53180, 53181, 53182, 65004, 65005, 65060, 65070, 65106};
// Commands accepted without effect, and those of them that are never enabled.
constexpr int kAcceptedCommands[] = {53196, 53197, 58565, 58566};
// 53197 is accepted below without effect but is missing from this list, so this list does not
// force it to be disabled.
constexpr int kNeverEnabledCommands[] = {53196, 58565, 58566};

template <size_t N> bool IsOneOf(const int (&list)[N], int command) {
    return std::find(std::begin(list), std::end(list), command) != std::end(list);
}

// The rest is loaded only for the yes or no; its contents are dropped.
bool MultimeasureRestStartsAt(int16_t measure) {
    MultimeasureRest rest;
    return rest.Load(measure);
}

// The rules of the commands that the region tools enable themselves; no value for any other command.
std::optional<bool> RegionCommandEnabled(int command) {
    SCVREGION region;
    // Worked out once for all cases. The region may be unfilled when this is false, so a case that
    // reads it must test usable first, as the multimeasure-rest case does.
    const bool usable = UsableRegion(region);
    if (IsOneOf(kNeverEnabledCommands, command))
        return false;
    switch (command) {
    case kCmdUtilitiesTranspose:
        // One pitched staff style found in the region is enough; the other staves may have other
        // styles.
        return usable && !IsCurrentPartVoiced() && RegionHasNotationStyle(RegionStyle::Pitched);
    case kCmdUtilitiesRefretTablature:
        return usable && RegionHasNotationStyle(RegionStyle::Tablature);
    case kCmdPercussionMap:
        return usable && !IsCurrentPartVoiced() && RegionHasNotationStyle(RegionStyle::Percussion);
    case kCmdMoveCopyLayersOrCutTimeDisplay:
        return usable && !IsCurrentPartVoiced();
    case kCmdRegionNoHandler16521:
    case kCmdRegionNoHandler16522:
        return usable && GetCurrentPartId() == SCORE_PART_ID;
    case kCmdRegionPass16550:
    case kCmdRegionPass16551:
        return usable && IsPageViewShown();
    case kCmdMeasureEditMultimeasureRest:
        return usable && MultimeasureRestStartsAt(region.start.meas);
    case kCmdMeasureEditMeasureAttributes:
        // Asks only for a selection, so this command stays enabled for a region that UsableRegion
        // would refuse.
        return !IsCurrentRegionEmpty();
    default:
        if (IsOneOf(kUsableRegionCommands, command))
            return usable;
        // No value is not the same as false: it lets RegionToolCommandEnabled go on to ask the
        // region utilities.
        return std::nullopt;
    }
}

// A command of a built-in plug-in: the kind, its menu command, the undo caption, and whether the region pass
// follows.
struct PluginRegionCommand {
    int command;
    int kind;
    int menuCommand;
    int32_t caption;
    bool pass;
};
// The kinds without a plug-in file of their own (slashes, handbells, melisma slurs, chord finder): their commands
// open and close their undo step.
namespace PluginKind = InternalPluginKind;
// Several commands may lead to one plug-in: 35386 and 65004 both run the slashes with menu command
// 0, while 35387 and 65005 run them with 1. The search stops at the first match, so a second row
// with the same command would never be reached.
constexpr PluginRegionCommand kPluginCommands[] = {
    {12110, PluginKind::Grooves, 0, LibraryString::GrooveCaption, true},
    {35402, PluginKind::Grooves, 0, LibraryString::GrooveCaption, true},
    {kCmdUtilitiesHarmonize, PluginKind::Harmonizer, 0, LibraryString::HarmonizeCaption, false},
    {kCmdUtilitiesHarmonizeAlternative, PluginKind::Harmonizer, 0, LibraryString::HarmonizeCaption, false},
    {35386, PluginKind::Slashes, 0, LibraryString::SlashesCaption, true},
    {65004, PluginKind::Slashes, 0, LibraryString::SlashesCaption, true},
    {35387, PluginKind::Slashes, 1, LibraryString::RhythmicNotationCaption, true},
    {65005, PluginKind::Slashes, 1, LibraryString::RhythmicNotationCaption, true},
    {35415, PluginKind::Dividers, 0, LibraryString::SystemDividersCaption, false},
    {35416, PluginKind::CodaSystems, 0, LibraryString::CodaSystemCaption, false},
    {35441, PluginKind::CodaSystems, 0, LibraryString::CodaSystemCaption, false},
    {65060, PluginKind::MelismaSlurs, 0, LibraryString::MelismaSlursCaption, false},
    {65061, PluginKind::MelismaSlurs, 0, LibraryString::MelismaSlursCaption, false},
    {65070, PluginKind::ChordFinder, 0, LibraryString::ChordFinderCaption, false},
    {65071, PluginKind::ChordFinder, 0, LibraryString::ChordFinderCaption, false},
    {65106, PluginKind::Handbells, 0, LibraryString::HandbellsCaption, false},
};

const PluginRegionCommand* FindPluginCommand(int command) {
    for (const PluginRegionCommand& p : kPluginCommands)
        if (p.command == command)
            return &p;
    return nullptr;
}

// The plug-in's command inside its own undo step; the harmonizer keeps the selection and lays out what it wrote.
void RunPluginRegionCommand(const PluginRegionCommand& p) {
    // A result of 0 means that no undo step was opened, so there is none to close and the plug-in
    // is not run.
    if (StartEditTransaction(p.caption) == 0)
        return;
    // Taken before the plug-in runs, because the harmonizer branch puts this selection back
    // afterwards and spaces its measures.
    const SCVREGION kept = GetCurrentRegion(false);
    InvokeInternalPlugin(p.kind, p.menuCommand, 1, nullptr);
    if (p.kind == PluginKind::Harmonizer && !IsMensorRegionEmpty(kept)) {
        SetCurrentRegion(kept, -1);
        SpaceMeasuresInAllParts(kept.start.meas, kept.end.meas, 0);
        UpdateLayoutFromShownPage();
    }
    // A step in which the plug-in changed nothing is dropped.
    EndEditTransaction(false, true);
    // The pass starts only after the plug-in's step has been closed, and it runs under a caption
    // of its own.
    if (p.pass) {
        EditFilter filter;
        RunRegionPassCommand(filter, LibraryString::RegionEditCaption);
    }
}

// The region's slots over whole measures first..last.
void SelectMeasureSpan(const SCVREGION& region, int16_t first, int16_t last) {
    // Position 0 of the first measure to kEndOfMeasure of the last makes the span whole measures,
    // while the staff list and both slots stay those of the region.
    SetCurrentRegionSlots(region.start.iuList, region.start.iuSlot, first, 0, region.end.iuSlot, last, kEndOfMeasure);
}

// The rests within the region go, its measures become the span they covered; one undo step.
bool BreakMultimeasureRestsInRegion() {
    SCVREGION region;
    if (StartEditTransaction(LibraryString::BreakMultimeasureRestCaption) == 0)
        return false;
    int16_t first = -1, last = -1;
    // The step is already open at this point, so an unusable region or one without rests must
    // cancel it. That still returns true, as the command was dealt with; false is left for a step
    // that could not be opened.
    if (!UsableRegion(region) || !DeleteMultimeasureRests(region.start.meas, region.end.meas, first, last)) {
        CancelEditTransaction();
        return true;
    }
    SelectMeasureSpan(region, first, last);
    UpdateLayoutFromShownPage();
    EndEditTransaction(true, true);
    return true;
}

// Rests made over the region's measures, its end taken to the end of every rest that starts within it.
bool CreateMultimeasureRestsInRegion() {
    SCVREGION region;
    // Tested before the step is opened, so this way out has nothing to cancel.
    if (!UsableRegion(region))
        return true;
    if (StartEditTransaction(LibraryString::CreateMultimeasureRestCaption) == 0)
        return false;
    int16_t last = region.end.meas;
    // The search starts one measure early because Next moves on from m, and a rest at the region's
    // first measure must be found. The limit grows during the loop: for measures 5 to 8, a rest at
    // 7 with stopBefore 12 raises last to 11, and a rest that starts at 10 is then taken in as
    // well.
    for (int16_t m = static_cast<int16_t>(region.start.meas - 1); MultimeasureRest::Next(m) && m <= last;) {
        MultimeasureRest rest;
        if (rest.Load(m))
            last = std::max(last, static_cast<int16_t>(rest.stopBefore - 1));
    }
    SelectMeasureSpan(region, region.start.meas, last);
    if (!CreateMultimeasureRests(GetPageDrawOptions(), region.start.meas, last)) {
        CancelEditTransaction();
        return true;
    }
    UpdateLayoutFromShownPage();
    EndEditTransaction(true, true);
    return true;
}

// The views after the region's measures changed; the Simple Entry caret keeps to a measure that exists.
void FollowMeasureEdit(const SCVREGION& region, bool deleted) {
    // The follower may be unset, hence the test. Both end measures count, so a region over
    // measures 5 to 8 reports 4.
    if (const MeasureEditFollower follower = GetMeasureEditFollower())
        follower(region.start.meas, static_cast<int16_t>(region.end.meas - region.start.meas + 1), deleted);
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
}

} // namespace

bool IsUsableRegion() {
    SCVREGION region;
    return UsableRegion(region);
}

int PluginKindOfRegionCommand(int command) {
    // Answered ahead of the table. For the rest, -1 means that the command belongs to no built-in
    // plug-in.
    if (command == kCmdSystemDividers)
        return PluginKind::Dividers;
    const PluginRegionCommand* p = FindPluginCommand(command);
    return p ? p->kind : -1;
}

namespace {
// The option is bound by address at start-up, so the variable must live as long as the binding
// does.
const GlobalReset staffStyleConflictBound(
    [] {
        BindProgramOption(OptionSlot::StaffStyleConflictMode, OptionEncoding::Int32,
                          &StaffStyleConflictStateVariable());
    },
    ResetRound::StartUp);
} // namespace

int GetStaffStyleConflictMode() {
    return GetStaffStyleConflictState();
}

void SetStaffStyleConflictMode(int mode) {
    SetStaffStyleConflictState(mode);
}

// The spacing pass (12106), the rebuild pass (12122), the passes with a filter that selects nothing, the plug-in
// commands and the commands without a handler.
bool RunRegionCommand(int command) {
    // Plug-in commands are looked up first, so an id in kPluginCommands never reaches the switch
    // below.
    if (const PluginRegionCommand* p = FindPluginCommand(command)) {
        RunPluginRegionCommand(*p);
        return true;
    }
    // Starts with nothing selected. The spacing and rebuild cases switch on just their own part,
    // and the plain passes send it as it is.
    EditFilter filter;
    switch (command) {
    case kCmdUtilitiesApplyMusicSpacing:
        filter.spacing.options = GetMusicSpacingOptions();
        filter.spacing.kind = SpacingRequestKind::SecondMethod;
        RunRegionPassCommand(filter, LibraryString::RespaceRegionCaption);
        return true;
    case kCmdUtilitiesRebuildMusic:
        filter.rebuild = 1;
        RunRegionPassCommand(filter, LibraryString::RebuildRegionCaption);
        return true;
    case kCmdRegionPass16519:
    case kCmdRegionPass16538:
    case kCmdRegionPass16539:
    case kCmdRegionPass16550:
    case kCmdRegionPass16551:
    case kCmdRegionPass35458:
    case kCmdRegionPass53181:
    case kCmdPercussionMap:
        RunRegionPassCommand(filter, LibraryString::RegionEditCaption);
        return true;
    case kCmdUtilitiesChangeArticulations:
    case kCmdRegionNoHandler16511:
    case kCmdRegionNoHandler16512:
    case kCmdRegionNoHandler16513:
    case kCmdRegionNoHandler16515:
    case kCmdRegionNoHandler16518:
    case kCmdRegionNoHandler16521:
    case kCmdRegionNoHandler16522:
    case kCmdRegionNoHandler16528:
    case kCmdRegionNoHandler16529:
    case kCmdRegionNoHandler16531:
    case kCmdRegionNoHandler16532:
    case kCmdRegionNoHandler16535:
    case kCmdRegionNoHandler16536:
    case kCmdRegionNoHandler16537:
    case kCmdRegionNoHandler16545:
    case kCmdRegionNoHandler16546:
    case kCmdRegionNoHandler16547:
    case kCmdRegionNoHandler16549:
    case kCmdRegionNoHandler53180:
    case kCmdRegionNoHandler53182:
        // True says that the command is known, not that anything was edited.
        return true;
    default:
        return IsOneOf(kAcceptedCommands, command);
    }
}

// False means only that the region was empty. An edit that did not go through still returns true,
// but then the views, playback and follower are not told of any change.
bool DeleteRegionMeasures(const SCVREGION& region) {
    if (IsMensorRegionEmpty(region))
        return false;
    if (RunMassEdit(LibraryString::DeleteMeasuresCaption, [&] { return DeleteMeasures(region); }))
        FollowMeasureEdit(region, true);
    return true;
}

bool ClearRegionMusic(const SCVREGION& region) {
    if (IsMensorRegionEmpty(region))
        return false;
    // On success the follower gets false for deleted, as the measures keep their places and only
    // their music goes.
    if (RunMassEdit(LibraryString::ClearRegionMusicCaption, [&] { return ClearMeasures(region, true, false); }))
        FollowMeasureEdit(region, false);
    return true;
}

bool InsertMeasuresAtRegion(const SCVMUSICPOINT& point) {
    // A count of 0 ends the command as handled and returns true, whereas InsertMeasuresFromDialog
    // returns false for it.
    const int16_t count = RunInsertCountDialog();
    if (count == 0)
        return true;
    // Measures count from 1, so a point with measure 0 inserts in front of the first measure.
    const int16_t before = std::max<int16_t>(point.meas, 1);
    // Notes on either side of the new measures are no longer neighbours: no tie leads across them.
    if (!RunMassEdit(LibraryString::InsertMeasuresCaption, [&] {
            // Must come before the insertion, while the number still names the measure behind the
            // seam. With 3 measures inserted before measure 5, that measure becomes 8.
            BreakTiesIntoMeasure(before);
            return InsertMeasures(count, before, true);
        }))
        return false;
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

// Adds the measures at the end of the piece: with 40 measures present, the insertion goes in front
// of number 41, one past the last. Only a count of 0 returns false; a failed edit still returns
// true.
bool InsertMeasuresFromDialog() {
    const int16_t count = RunMeasureCountDialog(nullptr);
    if (count == 0)
        return false;
    // Set up after the count dialog has closed, so the wait cursor covers only the insertion and
    // ends with the function.
    const WaitCursorScope wait;
    // The whole insertion, not the measure records alone: the new measures get the staves' own keys and times, the
    // beat staff and the layout of every part.
    const auto after = static_cast<int16_t>(MSPEC::CountMeasures() + 1);
    // String 5127 is the caption of measures added at the end, which Simple Entry's caret shares.
    if (RunMassEdit(LibraryString::AddMeasuresCaption, [&] { return InsertMeasures(count, after, true); }))
        Notify<PlaybackServices>().MarkMusicChanged(false);
    return true;
}

// Brings handles keyed by measure number into line after count measures from first on are gone.
// With first 5 and count 3, a handle on measure 4 stays, one on 6 is removed and one on 9 moves to
// 6.
void RenumberHandlesAfterDeletion(SelectionHandleList& list, int16_t first, int16_t count) {
    list.DeselectAllHandles();
    const int32_t last = first + count - 1;
    // The step sits in the branches, because removing handle i brings the next one to the same
    // index; stepping there as well would skip it. A handle of kind 0 ends the list before its
    // count does.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0;) {
        SELECTIONS& handle = list[i];
        const int32_t measure = handle.GetItemKey();
        // Handles that are not visible are passed over with their keys unchanged.
        if (!handle.visible || measure < first) {
            ++i;
        } else if (measure > last) {
            handle.SetItemKey(measure - count);
            ++i;
        } else {
            list.RemoveHandle(i);
        }
    }
}

std::optional<bool> RegionToolCommandEnabled(int commandId) {
    SCVREGION region;
    switch (commandId) {
    case kCmdEditInsertMeasures:
    case kCmdEditFillWithRests:
        return UsableRegion(region);
    case kCmdEditDeleteMeasures:
        // Stricter than the other measure commands: part of a measure, or a region without the
        // full staves, leaves the deletion disabled.
        return UsableRegion(region) && ScvRegion(region).IsFullStaffWholeMeasures();
    case kCmdEditBreakMultimeasureRest: {
        int16_t first = -1, last = -1;
        // Only whether a rest is found matters here; first and last are dropped. The region is
        // read after UsableRegion has filled it, so the order of the tests counts.
        return IsPageViewShown() && UsableRegion(region) &&
               FindMultimeasureRests(region.start.meas, region.end.meas, first, last);
    }
    case kCmdEditCreateMultimeasureRest:
        return IsPageViewShown() && UsableRegion(region);
    case kCmdEditClearSelectedMusic:
        return UsableRegion(region);
    case kCmdEditInsert:
        return UsableRegion(region) && !IsClipboardEmpty();
    default:
        // A value settles the matter even when it is false. The region utilities are asked only
        // about commands that RegionCommandEnabled does not know.
        if (const std::optional<bool> enabled = RegionCommandEnabled(commandId))
            return *enabled;
        return IsRegionUtilityCommandEnabled(commandId);
    }
}

std::optional<bool> RegionEditCommandEnabled(int commandId) {
    // Here the region utilities are asked first, the reverse of RegionToolCommandEnabled.
    if (const std::optional<bool> enabled = IsRegionUtilityCommandEnabled(commandId))
        return *enabled;
    SCVREGION region;
    switch (commandId) {
    case kCmdEditCut:
    case kCmdEditCopy:
        return UsableRegion(region);
    case kCmdEditPaste:
        // Paste also takes MIDI from another program, so it can be enabled while the music
        // clipboard is empty. Insert, in RegionToolCommandEnabled, needs music in the clipboard.
        return UsableRegion(region) && (!IsClipboardEmpty() || ScvClipboard::Get().HoldsMidiFromElsewhere());
    default:
        return std::nullopt;
    }
}

bool RunRegionToolCommand(int command) {
    switch (command) {
    case kCmdEditCut:
    case kCmdEditCopy: {
        SCVREGION region;
        // Without a usable region nothing is copied or cut, yet the command still counts as
        // handled.
        if (UsableRegion(region)) {
            // Other programs take the music as MIDI: written before a cut clears it.
            ScvClipboard::Get().CopyMidi(region);
            CopySelectionToClip(region, command == kCmdEditCut, 0, kClipboardSlot);
        }
        return true;
    }
    case kCmdEditPaste:
    case kCmdEditInsert: {
        SCVREGION region;
        // Only Paste looks at foreign MIDI; Insert goes straight to the clip slot below. When
        // PasteMidi fails, the clip is not tried in its place.
        if (UsableRegion(region) && command == kCmdEditPaste && ScvClipboard::Get().HoldsMidiFromElsewhere()) {
            // Music copied in another program arrives as a Standard MIDI File.
            if (ScvClipboard::Get().PasteMidi(region, true)) {
                Notify<PlaybackServices>().MarkMusicChanged(false);
                UpdateScoreViews(ViewUpdateHint::Full);
            }
        } else if (UsableRegion(region))
            PasteFromClipSlot(region, command == kCmdEditPaste, true, 0, kClipboardSlot);
        return true;
    }
    case kCmdEditClearSelectedMusic:
        ClearRegionMusic(GetCurrentRegion(false));
        return true;
    case kCmdEditDeleteMeasures: {
        // A copy made before the deletion, since the handles are renumbered from the old measure
        // numbers and the current region is cleared at the end.
        const SCVREGION region = GetCurrentRegion(false);
        DeleteRegionMeasures(region);
        if (SelectionHandleList* handles = GetHandleList(); handles && !IsMensorRegionEmpty(region))
            RenumberHandlesAfterDeletion(*handles, region.start.meas,
                                         static_cast<int16_t>(region.end.meas - region.start.meas + 1));
        ClearCurrentRegion();
        return true;
    }
    case kCmdEditInsertMeasures:
        // Only the start of the selection is used, so the new measures go in front of its first
        // measure, however long it is.
        return InsertMeasuresAtRegion(GetCurrentRegion(false).start);
    case kCmdEditFillWithRests:
        if (FillMeasuresWithRests(GetCurrentRegion(false), false))
            UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    case kCmdEditBreakMultimeasureRest:
        return BreakMultimeasureRestsInRegion();
    case kCmdEditCreateMultimeasureRest:
        return CreateMultimeasureRestsInRegion();
    case kCmdMeasureEditMeasureAttributes:
        // The command may not have been set; the request then counts as handled without effect.
        if (const MeasureAttributesCommand attributes = GetMeasureAttributesCommand())
            attributes();
        return true;
    case kCmdMeasureEditMultimeasureRest: {
        // The multimeasure-rest edit has no body: its undo step opens and closes empty.
        SCVREGION region;
        // Opening the step is the last test, so a step is opened only when the others have passed,
        // and one that was opened is always closed.
        if (UsableRegion(region) && MultimeasureRestStartsAt(region.start.meas) &&
            StartEditTransaction(LibraryString::EditMultimeasureRestCaption) != 0)
            EndEditTransaction(false, true);
        return true;
    }
    default:
        // It is having a value that counts, not the value: a utility that knows the command but
        // returns false has still handled it, and RunRegionCommand is then not tried.
        return RunRegionUtilityCommand(command).has_value() || RunRegionCommand(command);
    }
}

// Copies the dragged music to the drop point, with the keys choosing how. Without Alt it is pasted
// as by Paste, with Alt it is put in as by Insert, and Ctrl with Alt opens the multiple paste.
// Ctrl alone changes nothing.
void CopyRegionMusicToDrop(const SCVREGION& source, const SCVMUSICPOINT& drop, bool alt, bool ctrl) {
    if (!IsValidEditRegion(source))
        return;
    // The drag has a clip slot of its own, so what the user last cut or copied stays in
    // kClipboardSlot.
    CopySelectionToClip(source, false, 0, kDragClipSlot);
    ScvRegion target;
    target.SetFromPointAndDuration(drop, ScvRegion(source).CalcSpanDuration());
    // Gives the target as many staves as the source: slots 2 to 4 dropped on slot 6 become 6 to 8.
    // Set after the call above, which is given only a point and a duration.
    target.region.end.iuSlot = static_cast<int16_t>(drop.iuSlot + source.end.iuSlot - source.start.iuSlot);
    if (ctrl && alt) {
        // The dialog pastes into the current region, so the target has to be selected before it
        // opens. On Cancel the selection returns to the source; on OK it stays on the target.
        SetCurrentRegion(target.region, -1);
        if (!RunMultiplePasteDialog(nullptr, true))
            SetCurrentRegion(source, -1);
        return;
    }
    PasteAtRegion(target.region, !alt, true, 0, kDragClipSlot);
    // Music inserted in front of the source on its staves moves it by its own length.
    ScvRegion selected(source);
    // Within the same measure the positions decide. A drop exactly on the source's start does not
    // count as before it.
    const bool before =
        drop.meas < source.start.meas || (drop.meas == source.start.meas && drop.duraPos < source.start.duraPos);
    // All three conditions are needed: only an insertion moves music along, only on the staves it
    // went into, and only when it lies in front.
    if (alt && drop.iuSlot == source.start.iuSlot && before) {
        // The moved music starts where the source used to end: for measures 5 and 6 inserted
        // before measure 3, the source now begins at 7, the first point after its old end. If
        // there is no next point, the old start is kept.
        MeasPoint after = MeasPoint::FromMusicPoint(source.end);
        SCVMUSICPOINT start = source.start;
        if (after.Next()) {
            start.meas = after.meas;
            start.duraPos = after.pos;
        }
        selected.SetFromPointAndDuration(start, ScvRegion(source).CalcSpanDuration());
        // The end slot is put back by hand, as for the target, so that the selection covers all
        // the staves of the source.
        selected.region.end.iuSlot = source.end.iuSlot;
    }
    // Apart from the moved case this selects the source again, so after a drop the selection stays
    // with the original and not with the copy.
    SetCurrentRegion(selected.region, -1);
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
}
