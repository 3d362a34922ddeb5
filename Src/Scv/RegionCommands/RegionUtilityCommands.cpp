/*
 * Tells whether a menu command on the current region can run, and runs it. RunRegionUtilityCommand
 * asks IsRegionUtilityCommandEnabled first, so the helpers behind it start from a region that has
 * already passed the test for their command. Most helpers open a dialog, stop without a change
 * when it is cancelled, and hand the values to the region edit code. Transposition and the
 * notation style change wrap their steps in RunMassEdit, so that several edits undo together, and
 * redraw the views only when it succeeds. The one state kept between calls is the layer dialog's
 * mode.
 */
#include "Scv/RegionCommands/RegionUtilityCommands.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/InstrumentRecord.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Clipboard/MusicClipboard.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/EditDialogs/SelectRegionDialog.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/NotationStyleNotes.h"
#include "Scv/Edits/RegionAdjustments.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionEntryOperations.h"
#include "Scv/Edits/RegionPass.h"
#include "Scv/RegionCommands/RegionEditDialogs.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <cstdint>

namespace {

// The mapping mode of the layer dialog, kept for the process: move (1) until the user chooses copy.
constexpr uint8_t kMoveMode = 1;
// MoveRegionLayers passes the address of this variable to the dialog, so a choice made there is
// the preset of the next opening.
uint8_t layerMappingMode = kMoveMode;
const GlobalReset layerMappingModeReset([] { layerMappingMode = kMoveMode; });

// The current region of an open document when it can be edited.
bool UsableDocumentRegion(SCVREGION& region) {
    // The region is read only once a document is open and something is selected; on false the
    // caller's region has not been written.
    if (GetCurrentDocumentNumber() == 0 || IsCurrentRegionEmpty())
        return false;
    region = GetCurrentRegion(false);
    return IsValidEditRegion(region);
}

// Whether a staff style occurs in the region, false as well when there is no region to edit. The
// scan gets the one bit asked for, and only that bit of its result is tested.
bool RegionHasStyle(int style) {
    SCVREGION region;
    if (!UsableDocumentRegion(region))
        return false;
    uint8_t found = 0;
    ScanRegionNotationStyles(region, RegionStyle::Bit(style), found);
    return (found & RegionStyle::Bit(style)) != 0;
}

// Transposes the notes and then the chord symbols of the region by the steps typed in the dialog.
// False when the dialog is cancelled, the region is empty or the edit does not succeed.
bool TransposeRegion() {
    // The pass keeps no copies of the original notes yet, so the dialog offers no option.
    int16_t diatonic = 0, chromatic = 0;
    if (!RunTransposeDialog(nullptr, &diatonic, &chromatic, nullptr))
        return false;
    EditFilter filter;
    // The amounts stand in the entry part of the filter, which has to be switched on beside them.
    filter.entries.entriesOn = 1;
    filter.entries.diatonicAmount = diatonic;
    filter.entries.chromaticAmount = chromatic;
    if (IsCurrentRegionEmpty())
        return false;
    // The chord symbols over the music move with it, in the same step.
    const SCVREGION region = GetCurrentRegion(false);
    // Any diatonic amount decides the caption: 2 diatonic with 1 chromatic gives the diatonic one,
    // 0 with 3 the chromatic one.
    const int32_t caption =
        diatonic != 0 ? LibraryString::TransposeDiatonicCaption : LibraryString::TransposeChromaticCaption;
    if (!RunMassEdit(caption, [&] {
            // The chord symbols are touched only after the notes were edited; a false here makes
            // the whole step fail, and the playback mark and the redraw below are skipped.
            if (!ApplyRegionEdit(region, filter))
                return false;
            TransposeChordsOfRegion(region, diatonic, chromatic);
            return true;
        }))
        return false;
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

// The dialog fills the targets and the chosen layers directly in the mapping, which then travels
// beside a filter left at its defaults.
bool MoveRegionLayers() {
    RegionLayerMapping mapping;
    if (!RunLayerMappingDialog(mapping.targets, mapping.chosen, &layerMappingMode))
        return false;
    mapping.on = true;
    // Copied after the dialog has closed, because the user may have changed the mode in it.
    mapping.mode = layerMappingMode;
    EditFilter filter;
    return RunRegionPassCommand(filter, LibraryString::MoveLayersCaption, mapping);
}

// The notation-style number of the staff code for a style of the dialog; 0 for a style it does not set.
int StaffNotationStyleOf(int32_t dialogStyle) {
    switch (dialogStyle) {
    case 1:
        return kNotationStandard;
    case 2:
        return kNotationPercussion;
    case 3:
        return kNotationTablature;
    default:
        return 0;
    }
}

// The conversion of notes between styles that the command asks: by MIDI key both ways.
constexpr int32_t kConvertByMidiKey = 0, kPercussionToMidiPitch = 0;

constexpr int16_t kTrebleClef = 0;

// The clef of a staff made standard: its instrument's when the instrument is written on a standard staff, else the
// treble clef.
int16_t StandardStaffClef(const StaffSpec& spec) {
    // The instrument's first clef counts only when the lookup succeeds, its notation is standard
    // and the clef index is valid. A percussion instrument, or a staff with a negative instrument
    // id, ends at the treble clef, 0.
    InstrumentRecord instrument;
    const int32_t id = spec.GetInstrumentId();
    if (id >= 0 && Subsystem<InstrumentServices>().GetInstrumentById(id, instrument) &&
        instrument.notation == InstrumentNotation::Standard && IsValidClefIndex(instrument.clefs[0]))
        return instrument.clefs[0];
    return kTrebleClef;
}

// The region's first staff's style in the dialog; on OK every staff of the region takes it, one undo step.
bool ChangeRegionNotationStyle() {
    SCVREGION region = GetCurrentRegion(false);
    const auto list = static_cast<uint16_t>(region.start.iuList);
    // The slot is turned into a staff number through the region's own list. Without a staff that
    // loads there is nothing to preset the dialog with, so the command ends before it opens.
    const int16_t first = SlotToInst(list, region.start.iuSlot, kIUPlainStaff);
    StaffSpec spec;
    if (first <= 0 || !spec.LoadRecord(first))
        return false;
    NotationStyleRecord record;
    // Percussion is tested before tablature, and a staff that is neither counts as standard; these
    // are the numbers that StaffNotationStyleOf takes back.
    record.style = spec.IsPercussion() ? 2 : spec.IsTablature() ? 3 : 1;
    LoadStyleDefaultDisplayFlags(record.style, record.displayFlags);
    if (!RunNotationStyleDialog(&record, nullptr))
        return false;
    const int style = StaffNotationStyleOf(record.style);
    // A style outside 1 to 3 ends here, before an undo step is begun.
    if (style == 0)
        return false;
    // The order matters: pitches are recorded while the staves still have their old styles, then
    // the staves change, then the notes are converted, and the record is cleared last.
    const bool done = RunMassEdit(LibraryString::NotationStyleCaption, [&] {
        // The notes keep the pitches they play: percussion notes become the pitches of their keys, and pitches the
        // percussion notes their keys play.
        RecordNotePitches(&region);
        bool changed = false;
        // Slots without a staff, or whose staff does not load, are passed over and the others
        // still change.
        for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            StaffSpec s;
            if (staff <= 0 || !s.LoadRecord(staff))
                continue;
            // The old flags and first clef are kept because SetNotationStyle changes the record
            // they are compared with below.
            const uint16_t before = s.flag;
            const int16_t firstClef = s.clefs[0];
            s.SetNotationStyle(style);
            // Only a staff that was not tablature before is set up; one that already was keeps its
            // present setup.
            if (style == kNotationTablature && !(before & StaffFlag::Tablature))
                s.SetupTablature(false);
            // The percussion or tablature clef would leave the pitched notes far off the staff.
            if (style == kNotationStandard &&
                ((before & StaffFlag::Percussion) || ((before & StaffFlag::Tablature) && IsTablatureClef(firstClef))))
                s.clefs[0] = static_cast<uint8_t>(StandardStaffClef(s));
            // A staff whose flags come out the same is not saved, so choosing the style it already
            // has changes nothing. The clef follow-up needs both the old and the new first clef,
            // and runs only after a successful save.
            if (s.flag != before && s.Save(staff)) {
                changed = true;
                FollowStartingClefChange(staff, firstClef, s.clefs[0]);
            }
        }
        // One saved staff is enough for the notes of the region to be converted, in a single call
        // after all staves have their new style.
        if (changed)
            ChangeNotesForNotationStyles(&region, kConvertByMidiKey, kPercussionToMidiPitch);
        // Runs even when no staff changed, since the pitches were recorded in either case.
        ClearNotePitches(&region);
        return changed;
    });
    if (done)
        UpdateScoreViews(ViewUpdateHint::Full);
    return done;
}

// True means that the dialog was confirmed; the result of the refretting itself is not looked at.
bool RefretRegion() {
    int16_t value = 0;
    if (!RunNumberOrAllDialog(nullptr, &value, false))
        return false;
    SCVREGION region = GetCurrentRegion(false);
    RefretTablatureRegion(&region, value, true);
    return true;
}

// The same object is filled by the dialog and then applies itself to the region. True means that
// the dialog was confirmed.
bool ChangeRegionArticulations() {
    ArticulationChange change;
    if (!RunArticulationChangeDialog(nullptr, change))
        return false;
    SCVREGION region = GetCurrentRegion(false);
    change.ApplyToRegion(&region);
    return true;
}

// Works as ChangeRegionArticulations does, with the expression dialog and its own change object.
bool ChangeRegionExpressions() {
    ExpressionChange change;
    if (!RunExpressionChangeDialog(nullptr, change))
        return false;
    SCVREGION region = GetCurrentRegion(false);
    change.ApplyToRegion(&region);
    return true;
}

} // namespace

// No value and false differ: no value passes a foreign command on to other handlers, while false
// claims the command but refuses it for now.
std::optional<bool> IsRegionUtilityCommandEnabled(int command) {
    SCVREGION region;
    switch (command) {
    case kCmdUtilitiesTranspose:
    case kCmdUtilitiesTransposeAlternative:
        // One pitched staff in the region is enough, even when others have another style.
        return RegionHasStyle(RegionStyle::Pitched);
    case kCmdUtilitiesRefretTablature:
        return RegionHasStyle(RegionStyle::Tablature);
    case kCmdUtilitiesAddArticulation:
    case kCmdUtilitiesResetSmartShapes:
    case kCmdUtilitiesChangeArticulations:
    case kCmdUtilitiesChangeExpressions:
    case kCmdUtilitiesTransposeChordSymbols:
    case kCmdUtilitiesChangeNotationStyle:
    case kCmdMoveCopyLayersOrCutTimeDisplay:
    case kCmdUtilitiesMoveLayersAlternative:
        return UsableDocumentRegion(region);
    case kCmdEditPasteMultiple:
    case kCmdEditPasteMultipleAlternative:
        // Needs something to paste and somewhere to paste it; the finer test of
        // UsableDocumentRegion is not made here.
        return !IsClipboardEmpty() && !IsCurrentRegionEmpty();
    case kCmdEditSelectRegion:
        // An open document is enough, because this command is the one that makes a selection.
        return GetCurrentDocumentNumber() != 0;
    default:
        return std::nullopt;
    }
}

// A disabled command returns false without opening a dialog, so a caller need not ask for the
// state first.
std::optional<bool> RunRegionUtilityCommand(int command) {
    const std::optional<bool> enabled = IsRegionUtilityCommandEnabled(command);
    if (!enabled)
        return std::nullopt;
    if (!*enabled)
        return false;
    // For Select Region this may be an empty region, which that case does not use.
    SCVREGION region = GetCurrentRegion(false);
    switch (command) {
    case kCmdUtilitiesTranspose:
    case kCmdUtilitiesTransposeAlternative:
        return TransposeRegion();
    case kCmdMoveCopyLayersOrCutTimeDisplay:
    case kCmdUtilitiesMoveLayersAlternative:
        return MoveRegionLayers();
    case kCmdUtilitiesChangeNotationStyle:
        return ChangeRegionNotationStyle();
    case kCmdUtilitiesRefretTablature:
        return RefretRegion();
    case kCmdUtilitiesAddArticulation:
        ApplyArticulationFromDialog(&region);
        return true;
    case kCmdUtilitiesChangeArticulations:
        return ChangeRegionArticulations();
    case kCmdUtilitiesChangeExpressions:
        return ChangeRegionExpressions();
    case kCmdUtilitiesResetSmartShapes:
        ResetEntrySmartShapes(&region);
        return true;
    case kCmdUtilitiesTransposeChordSymbols:
        return TransposeRegionChords(nullptr, &region);
    case kCmdEditPasteMultiple:
    case kCmdEditPasteMultipleAlternative:
        return RunMultiplePasteDialog(nullptr, false);
    case kCmdEditSelectRegion:
        return SelectRegionFromDialog();
    // Each command with an enabled state has a case above; a command added to one switch needs its
    // case in the other too.
    default:
        return std::nullopt;
    }
}
