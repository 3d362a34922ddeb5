/*
 * Keeps the repeat elements of measures: it creates, places, edits, resets, aligns and deletes
 * them. An element lives in two places that must agree, flag bits in the measure's MSPEC and a
 * record stored under the measure number; a forward repeat is the flag alone. Region commands take
 * their measures from the current region, handle commands walk the shared handle list up to the
 * first entry of kind 0. Placing runs from a click or region through PlaceRepeatElement to one
 * helper per element, which opens the edit by way of RememberRepeatElement and must end it itself.
 * FollowRepeatEdit comes after a successful change, once the edit has ended.
 */
#include "Scv/Measures/RepeatElements.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Measures/RepeatDialogs.h"
#include "Scv/Measures/RepeatHandles.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The repeat flags of a measure (its meflag): forward repeat, backward repeat, ending (or the backward repeat's
// bracket), text repeats.
constexpr uint16_t kForward = MeasureFlag::ForwardRepeat;
constexpr uint16_t kBackward = MeasureFlag::BackwardRepeat;
// One bit with two meanings: an ending starts here, or the backward repeat here has a bracket.
// Only RepeatEndingStart::Exists tells them apart, so code that clears the bit for one element
// must first check that the other doesn't need it.
constexpr uint16_t kEnding = MeasureRepeatFlag::Ending;
constexpr uint16_t kText = MeasureRepeatFlag::TextRepeats;

// Jump modes (bits 4-6) and pass conditions (bits 10-11) the commands write.
constexpr int kAutomaticTarget = 0;
constexpr int kMeasureTarget = 1;
constexpr int kRelativeTarget = 2;
constexpr int kStopTarget = 4;
constexpr int kNoNextEnding = 5;
constexpr int kAlwaysJump = 0;
constexpr int kJumpOnPass = 1;
constexpr int kJumpWhileBelow = 2;
constexpr int16_t kDefaultPassCount = 2;
// New endings: the text's offsets, and a text repeat placed without a point stands this far above the staff.
constexpr int16_t kEndingTextOffset = 24;
constexpr int16_t kTextRepeatDefaultHeight = 72;

// A measure that can't be loaded counts as not having the flag, so callers may pass numbers
// outside the score.
bool HasFlag(int16_t measure, uint16_t flag) {
    MSPEC spec;
    return spec.Load(measure) && (spec.meflag & flag) != 0;
}

// The measure's flags changed and saved; whether the record was stored.
bool ChangeMeasureFlags(int16_t measure, uint16_t set, uint16_t clear) {
    // The backward bit is masked out of the plain bit arithmetic and goes through
    // SetBackwardRepeat instead. For example, set = kBackward | kEnding calls
    // SetBackwardRepeat(true) and then ORs in kEnding alone. If a bit is in both masks, set wins
    // for the backward repeat and clear wins for the others.
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    if ((set | clear) & kBackward)
        spec.SetBackwardRepeat((set & kBackward) != 0);
    spec.meflag = static_cast<uint16_t>((spec.meflag | (set & ~kBackward)) & ~(clear & ~kBackward));
    return spec.Save(measure);
}

// The region's first and last measure, both included. On false the outputs may already have been
// written, so they must not be used.
bool RegionSpan(int16_t& first, int16_t& last) {
    if (IsCurrentRegionEmpty())
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    first = region.start.meas;
    last = region.end.meas;
    return first > 0 && last >= first;
}

// Gives a record the document's show-on setting. The staff list comes from
// GetDefaultRepeatStaffList, which is 0 under top staff only, so a record never gets both the
// top-staff flag and a list from here.
template <typename Record> void ApplyShowOnDefault(Record& record) {
    record.SetTopStaffOnly(GetDocOptions().repeatTopStaffOnly);
    record.SetStaffList(GetDefaultRepeatStaffList());
}

// Builds the record in memory only; the caller saves it and sets the measure's backward flag.
// Target 0 goes with the automatic mode, in which no measure is named.
RepeatBack NewBackRepeat(int passCondition) {
    RepeatBack back;
    back.actuate() = kDefaultPassCount;
    back.target() = 0;
    back.SetPassCondition(passCondition);
    back.SetMode(kAutomaticTarget);
    ApplyShowOnDefault(back);
    return back;
}

RepeatEndingStart NewEnding() {
    RepeatEndingStart ending;
    ending.textPos() = kEndingTextOffset;
    ending.textLine() = kEndingTextOffset;
    ApplyShowOnDefault(ending);
    return ending;
}

// Stores the three parts of an ending in turn and stops at the first failure. Parts already stored
// are not taken back here, so this belongs inside an open edit whose end receives the result.
bool SaveNewEnding(int16_t measure, RepeatEndingStart& ending, const std::vector<int16_t>& passes,
                   const ScvUString& text) {
    const auto m = static_cast<uint16_t>(measure);
    return ending.Save(m) && RepeatEndingStart::SavePassNumbers(m, passes) &&
           RepeatEndingStart::SaveEndingText(m, text);
}

// A region command in its own edit: the work, then the views redrawn and the music marked changed.
template <typename Work> bool RunRegionEdit(int32_t caption, Work&& work) {
    // The region is checked before anything is touched, so an empty one opens no edit. The handles
    // are erased before the work, while the elements they were drawn for still exist, and rebuilt
    // whether or not it succeeds. The work's result decides both how the edit ends and whether the
    // views follow.
    int16_t first = 0, last = 0;
    if (!RegionSpan(first, last))
        return false;
    EraseRepeatHandles();
    StartEditTransaction(caption);
    const bool changed = work(first, last);
    EndEditTransaction(changed, true);
    if (changed)
        FollowRepeatEdit();
    RebuildRepeatHandles(true);
    return changed;
}

// Sets the bracket back to its default place and tells whether it had been moved, so that callers
// save only records that differ.
bool ResetBack(RepeatBack& back) {
    const bool changed = back.pos1() != 0 || back.line1() != 0 || back.pos2() != 0 || back.line2() != 0;
    back.pos1() = back.line1() = back.pos2() = back.line2() = 0;
    return changed;
}

// The text's defaults are 24 and not 0, the same offsets NewEnding writes; a fresh ending
// therefore counts as unmoved. The two must change together.
bool ResetEnding(RepeatEndingStart& e) {
    const bool changed = e.textPos() != kEndingTextOffset || e.pos() != 0 || e.line() != 0 || e.endLine() != 0 ||
                         e.textLine() != kEndingTextOffset || e.pos2() != 0 || e.line2() != 0;
    e.textPos() = e.textLine() = kEndingTextOffset;
    e.pos() = e.line() = e.endLine() = e.pos2() = e.line2() = 0;
    return changed;
}

HWND RepeatElementsView() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

} // namespace

// The top-staff option overrides the stored list: with it on the result is 0, whatever
// repeatStaffList holds.
int16_t GetDefaultRepeatStaffList() {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    return o.repeatTopStaffOnly ? int16_t{0} : o.repeatStaffList;
}

void FollowRepeatEdit() {
    Notify<PlaybackServices>().MarkMusicChanged(false);
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(ViewUpdateHint::Full);
    else
        UpdateScoreViews(ViewUpdateHint::Full);
}

// Only the region's first measure is used, and no record is saved.
bool CreateForwardRepeat() {
    return RunRegionEdit(LibraryString::CreateForwardRepeatCaption,
                         [](int16_t first, int16_t) { return ChangeMeasureFlags(first, kForward, 0); });
}

bool CreateBackwardRepeat() {
    // The repeat closes the region, so flag and record both go to the last measure. Both are
    // needed: EditBackRepeatItem refuses a measure that lacks either one.
    return RunRegionEdit(LibraryString::CreateBackwardRepeatCaption, [](int16_t, int16_t last) {
        RepeatBack back = NewBackRepeat(kJumpWhileBelow);
        return ChangeMeasureFlags(last, kBackward, 0) && back.Save(static_cast<uint16_t>(last));
    });
}

bool CreateSimpleRepeat() {
    return RunRegionEdit(LibraryString::CreateSimpleRepeatCaption, [](int16_t first, int16_t last) {
        // Repeats inside the region go first, in the same edit, so one undo brings them back. The
        // result is ignored because false also means there was nothing to clear, which is no
        // failure.
        ClearRegionRepeats();
        RepeatBack back = NewBackRepeat(kJumpWhileBelow);
        return ChangeMeasureFlags(first, kForward, 0) && ChangeMeasureFlags(last, kBackward, 0) &&
               back.Save(static_cast<uint16_t>(last));
    });
}

// The ending for pass 2, with no text and no next ending to go to. It opens no edit, so the caller
// must have one open, as CreateEndingPair does.
bool CreateSecondEnding(int16_t measure) {
    RepeatEndingStart second = NewEnding();
    second.nextEnd() = 0;
    second.SetMode(kNoNextEnding);
    return ChangeMeasureFlags(measure, kEnding, 0) && SaveNewEnding(measure, second, {2}, ScvUString());
}

bool CreateEndingPair() {
    // With the region at measures 5-6 of 20, measure 5 gets the ending for pass 1 with next ending
    // 7, measure 6 the backward repeat with its bracket, and measure 7 the ending for pass 2. The
    // jump back has no pass condition here; the passes stand in the endings' lists.
    return RunRegionEdit(LibraryString::CreateEndingPairCaption, [](int16_t first, int16_t last) {
        ClearRegionRepeats();
        const int count = MSPEC::CountMeasures();
        RepeatEndingStart ending = NewEnding();
        // When the region reaches the last measure there is no room for a second ending: the first
        // one gets -1 as next ending and the stop mode, and the CreateSecondEnding call below is
        // left out.
        if (last < count) {
            ending.nextEnd() = static_cast<int16_t>(last + 1);
        } else {
            ending.nextEnd() = -1;
            ending.SetMode(kStopTarget);
        }
        bool done = ChangeMeasureFlags(first, kEnding, 0) && SaveNewEnding(first, ending, {1}, ScvUString());
        RepeatBack back = NewBackRepeat(kAlwaysJump);
        done = done && ChangeMeasureFlags(last, kBackward | kEnding, 0) && back.Save(static_cast<uint16_t>(last));
        if (done && last < count)
            done = CreateSecondEnding(static_cast<int16_t>(last + 1));
        return done;
    });
}

// Clears flags and records alike for each measure of the current region, not of a range given by
// the caller. It opens no edit, so commands that call it do so within theirs. True means that at
// least one measure had a repeat flag.
bool ClearRegionRepeats() {
    int16_t first = 0, last = 0;
    if (!RegionSpan(first, last))
        return false;
    EraseRepeatHandles();
    bool any = false;
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        // Read before the flags are cleared below. Records are deleted even where no flag was set,
        // but such leftovers don't count towards the result.
        any = any || (spec.meflag & (kForward | kBackward | kEnding | kText)) != 0;
        spec.SetBackwardRepeat(false);
        spec.meflag &= static_cast<uint16_t>(~(kForward | kEnding | kText));
        RepeatBack::Delete(static_cast<uint16_t>(m));
        RepeatEndingStart::Delete(static_cast<uint16_t>(m));
        spec.Save(m);
        // All text repeats of the measure are deleted at once, so none has to be moved down as in
        // DeleteSelectedRepeats.
        DeleteOtherIncis(OtherTag::TextRepeatAssign, static_cast<uint16_t>(m), 0, 0x7FFF);
    }
    RebuildRepeatHandles(true);
    return any;
}

// Resets positions only; flags, targets, passes and per-staff records stay. It opens no edit and
// redraws nothing, leaving both to the caller.
bool ResetRegionRepeats() {
    int16_t first = 0, last = 0;
    if (!RegionSpan(first, last))
        return false;
    bool changed = false;
    for (int16_t m = first; m <= last; ++m) {
        const auto measure = static_cast<uint16_t>(m);
        if (RepeatBack back; back.Load(measure) && ResetBack(back))
            changed = back.Save(measure) || changed;
        if (RepeatEndingStart ending; ending.Load(measure) && ResetEnding(ending))
            changed = ending.Save(measure) || changed;
    }
    return changed;
}

bool AlignRegionRepeats() {
    return RunRegionEdit(LibraryString::AlignRepeatsCaption, [](int16_t first, int16_t last) {
        // The first ending or backward repeat found gives pos, line and line2; the first ending
        // gives the text offsets and endLine, which a backward repeat doesn't have. If measure 3
        // holds a backward repeat and measures 5 and 7 endings, the ending in 5 takes the position
        // of 3 but keeps its own text offsets, and the ending in 7 takes the position of 3 and the
        // text offsets of 5. Within one measure the ending comes before the backward repeat.
        bool haveReference = false, haveText = false, changed = false;
        int16_t pos = 0, line = 0, line2 = 0, textPos = 0, textLine = 0, endLine = 0;
        for (int16_t m = first; m <= last; ++m) {
            const auto measure = static_cast<uint16_t>(m);
            if (RepeatEndingStart e; e.Load(measure)) {
                if (!haveReference) {
                    pos = e.pos(), line = e.line(), line2 = e.line2();
                    haveReference = true;
                } else {
                    // The copy is compared word by word below, so an ending already in line is not
                    // saved and doesn't make the command count as a change.
                    const RepeatEndingStart before = e;
                    e.pos() = pos, e.line() = line, e.line2() = line2;
                    if (haveText)
                        e.textPos() = textPos, e.textLine() = textLine, e.endLine() = endLine;
                    if (std::equal(std::begin(e.words), std::end(e.words), std::begin(before.words)) == false)
                        changed = e.Save(measure) || changed;
                }
                if (!haveText) {
                    textPos = e.textPos(), textLine = e.textLine(), endLine = e.endLine();
                    haveText = true;
                }
            }
            if (RepeatBack b; b.Load(measure)) {
                if (!haveReference) {
                    pos = b.pos1(), line = b.line1(), line2 = b.line2();
                    haveReference = true;
                } else if (b.pos1() != pos || b.line1() != line || b.line2() != line2) {
                    b.pos1() = pos, b.line1() = line, b.line2() = line2;
                    changed = b.Save(measure) || changed;
                }
            }
        }
        return changed;
    });
}

// Gives the region's backward repeats and endings the document's present show-on setting. Text
// repeats are left as they are, and records that already match are not saved. The caller provides
// the edit.
bool ApplyRepeatStaffDefault() {
    int16_t first = 0, last = 0;
    if (!RegionSpan(first, last))
        return false;
    bool changed = false;
    for (int16_t m = first; m <= last; ++m) {
        const auto measure = static_cast<uint16_t>(m);
        if (RepeatBack back; back.Load(measure)) {
            const RepeatBack before = back;
            ApplyShowOnDefault(back);
            if (!std::equal(std::begin(back.words), std::end(back.words), std::begin(before.words)))
                changed = back.Save(measure) || changed;
        }
        if (RepeatEndingStart ending; ending.Load(measure)) {
            const RepeatEndingStart before = ending;
            ApplyShowOnDefault(ending);
            if (!std::equal(std::begin(ending.words), std::end(ending.words), std::begin(before.words)))
                changed = ending.Save(measure) || changed;
        }
    }
    return changed;
}

// Stops at the first measure with any repeat flag. firstHasEnding, which may be null, describes
// that measure alone and is also true for the bracket of a backward repeat, as both use the same
// bit.
bool RegionHasRepeats(bool* firstHasEnding) {
    int16_t first = 0, last = 0;
    if (firstHasEnding)
        *firstHasEnding = false;
    if (!RegionSpan(first, last))
        return false;
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec;
        if (spec.Load(m) && (spec.meflag & (kForward | kBackward | kEnding | kText))) {
            if (firstHasEnding)
                *firstHasEnding = (spec.meflag & kEnding) != 0;
            return true;
        }
    }
    return false;
}

bool DeleteSelectedRepeats() {
    SelectionHandleList* list = GetHandleList();
    if (!list || list->CountHandles(0, true) == 0)
        return false;
    EraseRepeatHandles();
    std::vector<int32_t> ids;
    CollectRepeatReportIds(ids, true);
    bool changed = false;
    StartEditTransaction(LibraryString::DeleteRepeatsCaption);
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& handle = (*list)[i];
        if (!handle.visible || !handle.selected)
            continue;
        // The MSPEC is loaded anew for each handle so that it holds what earlier handles in the
        // same measure changed. With a backward repeat and an ending both selected in one measure,
        // the first one deleted leaves the shared ending bit because the other still exists, and
        // the second one clears it.
        const int16_t measure = RepeatHandleMeasure(handle);
        const auto m = static_cast<uint16_t>(measure);
        MSPEC spec;
        if (!spec.Load(measure))
            continue;
        switch (handle.kind) {
        case RepeatHandleKind::Forward:
            spec.meflag &= static_cast<uint16_t>(~kForward);
            break;
        case RepeatHandleKind::Backward:
            spec.SetBackwardRepeat(false);
            if (!RepeatEndingStart::Exists(m))
                spec.meflag &= static_cast<uint16_t>(~kEnding);
            RepeatBack::Delete(m);
            break;
        case RepeatHandleKind::Ending:
            if (!RepeatBack::Exists(m))
                spec.meflag &= static_cast<uint16_t>(~kEnding);
            RepeatEndingStart::Delete(m);
            break;
        case RepeatHandleKind::TextRepeat: {
            const int16_t index = RepeatHandleIndex(handle);
            TextRepeatAssign::Delete(m, index);
            // The numbers of a measure's text repeats run from 0 without gaps, so if number 0 is
            // gone after the delete, none is left and the flag can go.
            if (!OtherInciExists(OtherTag::TextRepeatAssign, m, 0))
                spec.meflag &= static_cast<uint16_t>(~kText);
            // The later text repeats of the measure move down one place.
            for (int j = 0; j < list->GetCount() && (*list)[j].kind != 0; ++j) {
                // The numbers kept in the handles must follow the records, or later turns of the
                // outer loop would delete the wrong one. With 0, 1 and 2 in the measure and 1
                // deleted, handles for 1 are deselected and those for 2 now say 1. This runs over
                // the whole list, as handles before the current one must match too.
                SELECTIONS& other = (*list)[j];
                if (other.kind == RepeatHandleKind::TextRepeat && RepeatHandleMeasure(other) == measure) {
                    if (RepeatHandleIndex(other) == index)
                        other.selected = false;
                    else if (RepeatHandleIndex(other) > index)
                        --other.keys[RepeatHandleKey::Index];
                }
            }
            break;
        }
        default:
            continue;
        }
        // Every handle of the same element is done with this one.
        for (int j = i + 1; j < list->GetCount() && (*list)[j].kind != 0; ++j) {
            SELECTIONS& other = (*list)[j];
            // Text repeats are left out because a measure can hold several of them; matching by
            // measure alone would deselect ones still to be deleted. Their own handles were dealt
            // with by number above.
            if (other.kind == handle.kind && other.kind != RepeatHandleKind::TextRepeat &&
                RepeatHandleMeasure(other) == measure)
                other.selected = false;
        }
        spec.Save(measure);
        changed = true;
    }
    EndEditTransaction(changed, true);
    if (changed)
        FollowRepeatEdit();
    RebuildRepeatHandles(true);
    return changed;
}

// Resets one element's own offsets and drops its per-staff records; loading the record numbered 0
// is the test for whether there are any. Returns false for forward and text repeats and for an
// element without a record. The caller provides the edit.
bool ResetRepeatHandleElement(const SELECTIONS& handle, bool keepLinks) {
    const auto m = static_cast<uint16_t>(RepeatHandleMeasure(handle));
    bool changed = false;
    if (handle.kind == RepeatHandleKind::Backward) {
        RepeatBack back;
        if (!back.Load(m))
            return false;
        if (ResetBack(back))
            changed = back.Save(m, keepLinks);
        if (SEPARATES_RepeatBack line; line.Load(m, 0)) {
            RepeatBack::DeleteStaffRecords(m);
            changed = true;
        }
    } else if (handle.kind == RepeatHandleKind::Ending) {
        RepeatEndingStart ending;
        if (!ending.Load(m))
            return false;
        if (ResetEnding(ending))
            changed = ending.Save(m, keepLinks);
        SEPARATES_RepeatEndingLine line;
        SEPARATES_RepeatEndingText text;
        if (line.Load(m, 0) || text.Load(m, 0)) {
            RepeatEndingStart::DeleteStaffRecords(m);
            changed = true;
        }
    }
    return changed;
}

// An element can have several selected handles: the first resets it, and the others then find
// everything at its default and change nothing.
bool ResetSelectedRepeats() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    bool changed = false;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if ((*list)[i].visible && (*list)[i].selected)
            changed = ResetRepeatHandleElement((*list)[i], false) || changed;
    return changed;
}

bool IsRepeatItemIndividual(const SELECTIONS& handle) {
    return handle.keys[RepeatHandleKey::Individual] != 0;
}

// Reads the stored record on each call, and answers false when it can't be loaded or when the
// handle is of a kind without one.
bool IsRepeatItemHiddenOnStaff(const SELECTIONS& handle) {
    const auto m = static_cast<uint16_t>(RepeatHandleMeasure(handle));
    const int16_t staff = RepeatHandleStaff(handle);
    switch (handle.kind) {
    case RepeatHandleKind::Backward: {
        RepeatBack back;
        return back.Load(m) && back.IsHiddenOnStaff(staff, m);
    }
    case RepeatHandleKind::Ending: {
        RepeatEndingStart ending;
        return ending.Load(m) && ending.IsHiddenOnStaff(staff, m);
    }
    case RepeatHandleKind::TextRepeat: {
        TextRepeatAssign assign;
        return assign.Load(m, RepeatHandleIndex(handle)) && assign.IsHiddenOnStaff(staff, m);
    }
    default:
        return false;
    }
}

bool SetRepeatIndividualPositions(bool on) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    StartEditTransaction(LibraryString::RepeatIndividualCaption);
    bool changed = false;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& handle = (*list)[i];
        if (!handle.visible || !handle.selected)
            continue;
        const int16_t measure = RepeatHandleMeasure(handle);
        const auto m = static_cast<uint16_t>(measure);
        if (handle.kind == RepeatHandleKind::Backward) {
            // Elements already in the wanted state are skipped, so switching on what is on makes
            // no change to undo.
            if (RepeatBack back; back.Load(m) && back.IsIndividuallyPositioned() != on) {
                back.SetIndividualPositioning(on, m);
                changed = back.Save(m) || changed;
            }
        } else if (handle.kind == RepeatHandleKind::Ending) {
            if (RepeatEndingStart ending; ending.Load(m) && ending.IsIndividuallyPositioned() != on) {
                ending.SetIndividualPositioning(on, m);
                changed = ending.Save(m) || changed;
            }
        } else if (handle.kind == RepeatHandleKind::TextRepeat) {
            // No skipping ahead here: the next handle in the same measure may belong to another
            // text repeat, told apart only by its number. A second handle of the same one finds
            // the state already set and does nothing.
            const int16_t index = RepeatHandleIndex(handle);
            if (TextRepeatAssign assign; assign.Load(m, index) && assign.IsIndividuallyPositioned() != on) {
                assign.SetIndividualPositioning(on, m);
                changed = assign.Save(m, index) || changed;
            }
            continue;
        } else {
            continue;
        }
        // The element's other handles in the measure are switched with it.
        while (i + 1 < list->GetCount() && (*list)[i + 1].kind == handle.kind &&
               RepeatHandleMeasure((*list)[i + 1]) == measure)
            ++i;
    }
    EndEditTransaction(changed, true);
    RebuildRepeatHandles(true);
    if (changed)
        FollowRepeatEdit();
    return changed;
}

// The edit is open while the dialog runs, so Cancel must pass through EndEditTransaction too, with
// false. The bracket controls appear when the measure has the ending bit. Redrawing is left to
// EditRepeatItem.
bool EditBackRepeatItem(int16_t measure) {
    const auto m = static_cast<uint16_t>(measure);
    RepeatBack back;
    if (!HasFlag(measure, kBackward) || !back.Load(m))
        return false;
    StartEditTransaction(LibraryString::EditRepeatCaption);
    const bool ok = RunBackRepeatDialog(back, measure, HasFlag(measure, kEnding));
    const bool saved = ok && back.Save(m);
    EndEditTransaction(saved, true);
    return saved;
}

// The ending bit alone may be just a bracket, so the record must load as well. The edit is opened
// only after OK, and record, passes and text are then saved together.
bool EditEndingItem(int16_t measure) {
    const auto m = static_cast<uint16_t>(measure);
    EndingDialogData data;
    if (!HasFlag(measure, kEnding) || !data.record.Load(m))
        return false;
    RepeatEndingStart::LoadEndingText(m, data.text);
    data.passes = RepeatEndingStart::LoadPassNumbers(m);
    data.first = data.last = measure;
    if (!RunEndingDialog(data, RepeatElementsView()))
        return false;
    StartEditTransaction(LibraryString::EditRepeatCaption);
    const bool saved = data.record.Save(m) && RepeatEndingStart::SavePassNumbers(m, data.passes) &&
                       RepeatEndingStart::SaveEndingText(m, data.text);
    EndEditTransaction(saved, true);
    return saved;
}

bool EditTextRepeatItem(int16_t index, int16_t measure) {
    const auto m = static_cast<uint16_t>(measure);
    TextRepeatAssignDialogData data;
    TextRepeatDef def;
    if (!HasFlag(measure, kText) || !data.record.Load(m, index) || !def.Load(data.record.repnum()))
        return false;
    data.measure = measure;
    // These passes belong to the definition, not to this placing of it. Saving them below
    // therefore changes them for every text repeat that uses the definition's passes, and is done
    // only when this one does.
    data.passes = TextRepeatDef::LoadPassNumbers(data.record.repnum());
    const bool wasIndividual = data.record.IsIndividuallyPositioned();
    if (!RunTextRepeatAssignDialog(data))
        return false;
    StartEditTransaction(LibraryString::EditRepeatCaption);
    if (data.record.IsIndividuallyPositioned() != wasIndividual)
        data.record.SetIndividualPositioning(data.record.IsIndividuallyPositioned(), m);
    bool saved = data.record.Save(m, index);
    if (saved && (data.record.Flags() & TextRepeatAssign::kUsesDefinitionPasses))
        saved = TextRepeatDef::SavePassNumbers(data.record.repnum(), data.passes);
    EndEditTransaction(saved, true);
    return saved;
}

// Selects just this handle, then opens the dialog that fits its kind. A forward repeat has nothing
// to edit and returns false. The edit functions called here don't refresh the views; that happens
// below.
bool EditRepeatItem(SELECTIONS& handle) {
    if (SelectionHandleList* list = GetHandleList()) {
        list->DeselectAllHandles();
        handle.selected = true;
    }
    ShowRepeatHandles();
    bool changed = false;
    switch (handle.kind) {
    case RepeatHandleKind::Backward:
        changed = EditBackRepeatItem(RepeatHandleMeasure(handle));
        break;
    case RepeatHandleKind::Ending:
        changed = EditEndingItem(RepeatHandleMeasure(handle));
        break;
    case RepeatHandleKind::TextRepeat:
        changed = EditTextRepeatItem(RepeatHandleIndex(handle), RepeatHandleMeasure(handle));
        break;
    default:
        break;
    }
    if (changed)
        FollowRepeatEdit();
    return changed;
}

// Opens the edit and leaves it open: each caller must reach EndEditTransaction on every path after
// this call. The element is stored inside that edit, together with the element being placed.
void RememberRepeatElement(int16_t element) {
    StartEditTransaction(LibraryString::PlaceRepeatCaption);
    METAREPEAT last;
    last.element = element;
    last.Save(kLastItemMetatool);
}

int16_t GetRememberedRepeatElement() {
    METAREPEAT last;
    return last.Load(kLastItemMetatool) ? last.element : RepeatElement::Forward;
}

// The search includes the measure itself, so a one-measure repeat finds its own forward repeat.
// Without any, the repeat goes back to measure 1.
int16_t FindForwardRepeatBefore(int16_t measure) {
    for (int16_t m = measure; m >= 1; --m)
        if (HasFlag(m, kForward))
            return m;
    return 1;
}

// Gives the measure after the closing backward repeat, or 0 if another section begins first;
// callers subtract 1 to get the closing measure. With a backward repeat in 8, starting from 3
// gives 9, but a forward repeat in 6 makes it 0. A forward repeat in the starting measure doesn't
// count, and the result may lie one past the last measure.
int16_t FindMeasureAfterBackRepeat(int16_t measure) {
    const int count = MSPEC::CountMeasures();
    for (int m = measure; m <= count; ++m) {
        if (m != measure && HasFlag(static_cast<int16_t>(m), kForward))
            return 0;
        if (HasFlag(static_cast<int16_t>(m), kBackward))
            return static_cast<int16_t>(m + 1);
    }
    return 0;
}

// Counts endings back to the forward repeat that opens the section, both end measures included.
// With a forward repeat in 1 and endings in 4 and 6, starting from 8 gives 2, and PlaceEnding then
// proposes pass 3. Brackets of backward repeats aren't counted, as they have no ending record.
int16_t CountEndingsBefore(int16_t measure) {
    int16_t count = 0;
    for (int16_t m = measure; m >= 1; --m) {
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        if ((spec.meflag & kEnding) && RepeatEndingStart::Exists(static_cast<uint16_t>(m)))
            ++count;
        if (spec.meflag & kForward)
            break;
    }
    return count;
}

namespace {

bool PlaceEnding(int16_t first, int16_t last, bool clearFirst) {
    if (HasFlag(first, kEnding) && RepeatEndingStart::Exists(static_cast<uint16_t>(first)) && !clearFirst)
        return false;
    EndingDialogData data;
    // The backward repeat is offered, and ticked beforehand, only where no ending exists yet in
    // the first measure.
    const bool offerBack = !RepeatEndingStart::Exists(static_cast<uint16_t>(first));
    data.record = NewEnding();
    data.record.SetMode(kAutomaticTarget);
    data.passes = {static_cast<int16_t>(CountEndingsBefore(first) + 1)};
    data.first = first;
    data.last = last;
    data.rangeAndOption = offerBack;
    data.backRepeat = offerBack;
    if (!RunEndingDialog(data, RepeatElementsView()))
        return false;
    RememberRepeatElement(RepeatElement::Ending);
    // Clearing waits until the dialog has ended with OK, so Cancel leaves the region as it was,
    // and it comes after the edit is opened so that undo restores the old repeats. It must also
    // come before the new flags and record are written, or it would remove them.
    if (clearFirst)
        ClearRegionRepeats();
    data.record.textLine() = kEndingTextOffset;
    bool done = ChangeMeasureFlags(first, kEnding, 0) && SaveNewEnding(first, data.record, data.passes, data.text);
    if (done && data.backRepeat) {
        // A backward repeat already in the last measure keeps its flags and its record; only what
        // is missing is added. A new one takes the show-on setting and individual positioning from
        // the ending, so that both brackets appear on the same staves.
        if (!HasFlag(last, kBackward))
            done = ChangeMeasureFlags(last, kEnding | kBackward, 0);
        if (done && !RepeatBack::Exists(static_cast<uint16_t>(last))) {
            RepeatBack back;
            back.target() = FindForwardRepeatBefore(last);
            back.actuate() = kDefaultPassCount;
            back.SetPassCondition(kJumpWhileBelow);
            back.SetTopStaffOnly(data.record.IsTopStaffOnly());
            back.SetStaffList(data.record.GetStaffList());
            if (data.record.IsIndividuallyPositioned())
                back.SetIndividualPositioning(true, static_cast<uint16_t>(last));
            done = back.Save(static_cast<uint16_t>(last));
        }
    }
    EndEditTransaction(done, true);
    return done;
}

bool PlaceBackRepeat(int16_t last, bool withBracket) {
    const auto m = static_cast<uint16_t>(last);
    // With a backward repeat already here, only its bracket changes, and no dialog opens. Placing
    // it with a bracket sets the ending bit. Placing it without one clears the bit, but is refused
    // when there is no bracket or when an ending starts in this measure and needs the bit.
    if (HasFlag(last, kBackward)) {
        if (withBracket) {
            RememberRepeatElement(RepeatElement::BackwardWithBracket);
            const bool done = ChangeMeasureFlags(last, kEnding, 0);
            EndEditTransaction(done, true);
            return done;
        }
        if (!HasFlag(last, kEnding) || RepeatEndingStart::Exists(m))
            return false;
        RememberRepeatElement(RepeatElement::Backward);
        const bool done = ChangeMeasureFlags(last, 0, kEnding);
        EndEditTransaction(done, true);
        return done;
    }
    RepeatBack back;
    back.target() = FindForwardRepeatBefore(last);
    back.actuate() = kDefaultPassCount;
    back.SetPassCondition(kJumpWhileBelow);
    ApplyShowOnDefault(back);
    // The edit is opened before the dialog, so Cancel runs on to EndEditTransaction with false
    // instead of returning early. Neither flag nor record is written in that case.
    RememberRepeatElement(withBracket ? RepeatElement::BackwardWithBracket : RepeatElement::Backward);
    bool done = RunBackRepeatDialog(back, last, withBracket);
    done = done && ChangeMeasureFlags(last, static_cast<uint16_t>(kBackward | (withBracket ? kEnding : 0)), 0) &&
           back.Save(m);
    EndEditTransaction(done, true);
    return done;
}

bool PlaceForwardRepeat(int16_t first) {
    if (HasFlag(first, kForward))
        return false;
    RememberRepeatElement(RepeatElement::Forward);
    bool done = ChangeMeasureFlags(first, kForward, 0);
    // The backward repeat that closes the section now jumps to the new forward repeat.
    if (const int16_t after = FindMeasureAfterBackRepeat(first); done && after != 0) {
        const auto closing = static_cast<uint16_t>(after - 1);
        // A relative target is the distance from the closing measure, others the measure itself:
        // with the forward repeat in 5 and the backward one in 8, that is -3 or 5. A backward
        // repeat in stop mode keeps its target.
        if (RepeatBack back; back.Load(closing) && back.GetMode() != kStopTarget) {
            back.target() = back.GetMode() == kRelativeTarget ? static_cast<int16_t>(first - closing) : first;
            done = back.Save(closing);
        }
    }
    EndEditTransaction(done, true);
    return done;
}

// A text repeat at the frame's measure: at the click, or 72 above the staff at the anchor without one.
bool PlaceTextRepeat(int16_t definition, int32_t reportIndex, const POINT* click) {
    const IMTREPORT* frame = GetIMTReportAt(reportIndex);
    if (!frame)
        return false;
    // The measure comes from the frame, not from the region or click range passed to
    // PlaceRepeatElement, so without a frame nothing can be placed.
    const int16_t measure = frame->measure;
    TextRepeatAssign assign;
    assign.repnum() = definition;
    assign.SetFlags(static_cast<uint16_t>(kMeasureTarget << TextRepeatAssign::kModeShift));
    if (GetDocOptions().repeatTopStaffOnly)
        assign.SetFlags(assign.Flags() | SEPARATE_USER::kTopStaffOnly);
    assign.words[6] = GetDefaultRepeatStaffList();
    TextRepeatDef def;
    if (def.Load(definition)) {
        if (click) {
            const EPOINT p = WindowPointToReportUnits(*click);
            const int32_t left = frame->left, right = frame->left + frame->width;
            const int justification = def.GetJustification();
            // Justification picks the frame edge the offset counts from: 1 the right, 2 the
            // middle, otherwise the left. With left 100 and width 200 the anchors are 300, 200 and
            // 100.
            const int32_t anchor = justification == 1 ? right : justification == 2 ? (left + right) / 2 : left;
            const float scale = frame->hScale > 0 ? frame->hScale : 100.f;
            assign.vertPos() = static_cast<int16_t>(p.y - frame->topLine);
            // The distance is divided by the frame's horizontal scale so that the stored offset is
            // independent of it: 30 units right of the anchor at 50 percent are stored as 60. A
            // scale of 0 or less was replaced by 100 above, which avoids dividing by zero.
            assign.horzPos() = static_cast<int16_t>(std::lround((p.x - anchor) * 100.0 / scale));
        } else {
            assign.horzPos() = 0;
            assign.vertPos() = kTextRepeatDefaultHeight;
        }
    }
    assign.actuate() = 0;
    // The two condition bits are cleared before the new value goes in, since ORing alone could mix
    // it with an older one. The mode and top-staff bits set above are kept.
    assign.SetFlags(static_cast<uint16_t>((assign.Flags() & ~0x0C00) | (kJumpWhileBelow << 10)));
    RememberRepeatElement(definition);
    const bool done = ChangeMeasureFlags(measure, kText, 0) && assign.Append(static_cast<uint16_t>(measure)) >= 0;
    EndEditTransaction(done, true);
    return done;
}

} // namespace

// Note the order of the parameters, last before first. Positive elements are definitions of text
// repeats; an element that matches nothing, such as 0, places nothing. clearFirst matters for
// endings only, while reportIndex and click matter for text repeats only.
bool PlaceRepeatElement(int16_t last, int16_t first, int16_t element, int32_t reportIndex, const POINT* click,
                        bool clearFirst) {
    bool placed = false;
    if (element == RepeatElement::Ending)
        placed = PlaceEnding(first, last, clearFirst);
    else if (element == RepeatElement::BackwardWithBracket || element == RepeatElement::Backward)
        placed = PlaceBackRepeat(last, element == RepeatElement::BackwardWithBracket);
    else if (element == RepeatElement::Forward)
        placed = PlaceForwardRepeat(first);
    else if (element > 0)
        placed = PlaceTextRepeat(element, reportIndex, click);
    if (placed)
        FollowRepeatEdit();
    return placed;
}

bool PlaceRepeatAtClick(int32_t reportIndex, int16_t first, int16_t last, POINT click, int16_t metatoolKey) {
    // A metatool held while clicking places its element without the dialog, when that element can still be placed.
    METAREPEAT meta;
    int16_t element = 0;
    // A stored metatool may name a text repeat whose definition has since been deleted; that case,
    // like an empty metatool, falls through to the dialog.
    if (metatoolKey != 0 && meta.Load(metatoolKey) &&
        ((meta.element <= RepeatElement::Forward && meta.element >= RepeatElement::Ending) ||
         (meta.element > 0 && TextRepeatDef::Exists(meta.element))))
        element = meta.element;
    else
        element = ChooseRepeatElement(RepeatElement::Forward);
    return element != 0 && PlaceRepeatElement(last, first, element, reportIndex, &click, false);
}

bool PlaceRepeatOnRegion() {
    int16_t first = 0, last = 0;
    if (!RegionSpan(first, last))
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, -1);
    // The frame is the one in the region's last measure on its starting staff, so a text repeat
    // goes to the end of the region. With no click it stands at the default height on its anchor.
    const int32_t report = FindIMTReport(staff, last, nullptr);
    const int16_t element = ChooseRepeatElement(RepeatElement::Forward);
    return element != 0 && PlaceRepeatElement(last, first, element, report, nullptr, false);
}

bool PlaceEndingOnRegion() {
    int16_t first = 0, last = 0;
    if (!RegionSpan(first, last))
        return false;
    // Endings don't use a frame, hence -1. The range passed is the current region itself, the same
    // one ClearRegionRepeats will clear.
    return PlaceRepeatElement(last, first, RepeatElement::Ending, -1, nullptr, true);
}
