/*
 * Runs the region commands as passes over a region, one measure at a time, with an EditFilter
 * saying which steps to take. RunRegionPassCommand wraps ApplyRegionEdit in one mass edit and
 * refreshes playback and views afterwards; ApplyKeyPreset feeds it a ready-made filter. In each
 * measure ApplyRegionEdit clears listed items, changes the entries of the shown layers, copies the
 * music to other staves if asked, and then spaces the measure and moves layers. ClearRegionItems
 * and ApplyMirrorsToRegion are passes of their own built on the same measure loop. A user stop
 * ends a pass with false.
 */
#include "Scv/Edits/RegionPass.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/Edits/EditFilter.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/NewStaves.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <optional>

namespace {

// The measure-width pass gives the measures a spacing mode of their own.
constexpr uint16_t kMeasureWidthSpacingMode = 4;
// A click or Escape ends a pass at the next measure.
constexpr int16_t kRegionStopKeys = StopFlag::Click | StopFlag::Escape;
// Frames saved by the pass bring the beat staff along.
constexpr int kPassBeatStaffMode = 1;

// The digits of the key presets that transpose: steps down and up, and an octave down and up.
struct KeyPreset {
    // The key that was pressed; ApplyKeyPreset looks the row up by it.
    int digit;
    int16_t diatonic;
    int16_t chromatic;
    uint8_t option;
};
// Digit 8, for example, moves the notes by -7 diatonic steps, an octave of a seven-step scale.
constexpr KeyPreset kKeyPresets[] = {{6, -1, 0, 0}, {7, 1, 0, 0}, {8, -7, 0, 0}, {9, 7, 0, 0}};
// These two digits respace the music instead of transposing it.
constexpr int kNoteSpacingDigit = 4, kBeatSpacingDigit = 5;

// The region narrowed to one of its measures, with its positions there.
SCVREGION RegionInMeasure(const SCVREGION& region, int16_t measure) {
    // Only the first and last measures keep the region's positions. For a region from measure 3 at
    // 1024 to measure 5 at 2048, measure 3 runs from 1024 to its end, measure 4 is whole, and
    // measure 5 runs from 0 to 2048.
    SCVREGION part = region;
    part.start.meas = part.end.meas = measure;
    part.start.duraPos = measure == region.start.meas ? region.start.duraPos : 0;
    part.end.duraPos = measure == region.end.meas ? region.end.duraPos : kEndOfMeasure;
    return part;
}

// Every ordinary staff of the region's slots.
template <class Fn> void ForEachRegionStaff(const SCVREGION& region, Fn fn) {
    int16_t firstSlot = 0, lastSlot = 0;
    // Without a slot range there are no staves, and fn is not called.
    if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
        if (staff > 0 && staff != kPlaceholderStaff)
            fn(staff);
    }
}

// A chromatic amount holds a signed step count in its low byte and a signed alteration in its high byte.
void UnpackChromatic(int16_t packed, int& steps, int& alteration) {
    // Each byte carries its own sign, unlike the interval of NoteChangeOptions, where one sign
    // holds for the whole word: 0x01FE gives -2 steps and an alteration of 1.
    steps = static_cast<int8_t>(packed & 0xFF);
    alteration = static_cast<int8_t>((packed >> 8) & 0xFF);
}

// The entry step of one layer of the working region: transposition, rebeam and percussion remapping.
void RunEntryStep(const SCVREGION& working, const EditFilterEntryPart& part, int layer) {
    // The working region spans a single measure, so its start gives the measure and its two
    // positions the window.
    const int16_t measure = working.start.meas;
    const int32_t first = working.start.duraPos, last = working.end.duraPos;
    ForEachRegionStaff(working, [&](int16_t staff) {
        TGRAF graph;
        if (graph.LoadFrame(staff, measure, layer) == 0)
            return;
        bool changed = false;
        // Percussion notes stand for instruments: a transposition leaves them.
        if ((part.diatonicAmount != 0 || part.chromaticAmount != 0) && !::IsPercussionStaffAt(staff, measure, 0)) {
            KeySigInfo key;
            key.LoadForMeasure(staff, measure);
            // A diatonic amount takes precedence: the chromatic one is not looked at when both are
            // set.
            if (part.diatonicAmount != 0) {
                EntryTransposition::TransposeDiatonic(graph, first, last, part.diatonicAmount, key,
                                                      kTransposeRecordRespellings, false);
            } else {
                int steps = 0, alteration = 0;
                UnpackChromatic(part.chromaticAmount, steps, alteration);
                EntryTransposition::TransposeChromatic(graph, first, last, steps, alteration, false, key,
                                                       kTransposeRecordRespellings, false);
            }
            // The accidentals the new pitches need are shown.
            GrafLayout::UpdateAccidentalFlags(graph, staff, measure, false, &key, true);
            changed = true;
        }
        if (part.options[kEntryOptionRebeam]) {
            // A filter time signature without beats stands for the measure's own, so one filter
            // can rebeam measures of different metres.
            const TimeSig timeSig = part.rebeamTimeSig.beats != 0 ? part.rebeamTimeSig : MSPEC(measure).GetTimeSig();
            RebeamFrameByTimeSig(graph, timeSig, first, last, false, true);
            changed = true;
        }
        // The remapped notes keep their entries: their note codes change.
        if (part.percussionMap) {
            KeySigInfo key;
            key.LoadForMeasure(staff, measure);
            RewritePercussionEntries(graph, first, last, key, *part.percussionMap);
        }
        if (changed)
            graph.SaveFrame(staff, measure, layer,
                            {.tieCheck = TGRAF::kCheckTies, .beatStaffMode = kPassBeatStaffMode});
    });
}

// The measure widths held between the request's limits, each measure spaced by its own width.
void RunMeasureWidthStep(int16_t measure, const SpacingRequest& request) {
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    // Only the bits of the positioning mode are replaced; the other flags of the measure stay.
    spec.auxflag = static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) | kMeasureWidthSpacingMode);
    // std::clamp needs its lower limit not to exceed the upper one, so reversed limits leave the
    // width alone. Between 300 and 600, a width of 900 becomes 600.
    if (request.maximumWidth >= request.minimumWidth)
        spec.measpace =
            static_cast<int16_t>(std::clamp<int32_t>(spec.measpace, request.minimumWidth, request.maximumWidth));
    spec.Save(measure);
}

// A request of another kind leaves the spacing untouched. Each call covers one measure, since the
// pass comes here measure by measure.
void RunSpacingStep(int16_t measure, const SpacingRequest& request) {
    switch (request.kind) {
    case SpacingRequestKind::FirstMethod:
        BeatSpaceMeasures(measure, measure);
        break;
    case SpacingRequestKind::SecondMethod:
        RespaceMeasures(measure, measure);
        break;
    case SpacingRequestKind::MeasureWidths:
        RunMeasureWidthStep(measure, request);
        break;
    default:
        break;
    }
}

// The option lists end with an entry of kind kMassEditOptionEnd, so a list that starts with it is
// empty.
bool AnyListed(const MassEditOption* list) {
    return list[0].kind != kMassEditOptionEnd;
}

// The whole measures of every staff, or what the filter lists of the entries in the region.
void ClearMeasureOfRegion(const SCVREGION& working, const EditFilter& filter, bool wholeStaves, bool deleteEntries) {
    // ClearMeasureAttributes is given a measure and no staff, so it runs only when the region
    // covers the full staves; otherwise it would reach staves outside the region.
    if (wholeStaves) {
        if (AnyListed(filter.measureItemList))
            ClearMeasureAttributes(filter.measureItemList, working.start.meas);
        if (AnyListed(filter.secondList))
            ClearMeasureItems(working, MassEditItemOptions{filter.secondList, false});
    }
    // Clearing the entries goes before the detail kinds: details are cleared one kind at a time
    // only when the entries themselves stay. A first row with both masks 0 means that no kind was
    // chosen.
    if (filter.entries.entriesOn)
        ClearRegionEntries(working, false, deleteEntries, true);
    else if (filter.detailRows[0].entryMask != 0 || filter.detailRows[0].extraMask != 0)
        ClearEntryDetailsByKinds(working, filter.detailRows);
}

// Called after the edit has succeeded, so that playback and the views pick up its final state.
void FollowRegionPass() {
    Notify<PlaybackServices>().MarkMusicChanged(false);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The region pass measures at full size.
constexpr float kRegionPassScale = 100;
// New staves go below the last staff of the score.
constexpr int16_t kLastListSlot = 0;

// Keeps the measures and slots and widens the positions only.
SCVREGION WholeMeasureOf(const SCVREGION& working) {
    SCVREGION whole = working;
    whole.start.duraPos = 0;
    whole.end.duraPos = kEndOfMeasure;
    return whole;
}

// Keeps the list and slot, so the point stays on its staff and moves to the start of the given
// measure.
SCVMUSICPOINT MusicPointInMeasure(const SCVMUSICPOINT& point, int16_t measure) {
    SCVMUSICPOINT at = point;
    at.meas = measure;
    at.duraPos = 0;
    return at;
}

// The staff (or first of the staves) that receives the music: new staves below the score's last one, or the staff
// the filter names in the current view's list. False when it cannot be had.
bool RouteToReceivingStaves(const EditFilter& filter, SCVMUSICPOINT& point) {
    // An existing staff is looked up in the list of the current region, and a staff that this list
    // does not hold gives no positive slot and fails. This case is tested first, so it wins over a
    // routingA that asks for new staves.
    if (filter.routingB == EditFilterRouting::IntoStaff) {
        const auto list = static_cast<uint16_t>(GetCurrentRegion(false).start.iuList);
        const int slot = InstToSlot(list, filter.slotValue, kIUPlainStaff);
        point.iuList = static_cast<int16_t>(list);
        point.iuSlot = static_cast<int16_t>(slot);
        return slot > 0;
    }
    // One staff for OneNewStaff, otherwise the number in the filter; a count of 0 or less cannot
    // receive anything.
    const int count = filter.routingA == EditFilterRouting::OneNewStaff ? 1 : filter.staffCount;
    if (count <= 0)
        return false;
    // New staves start with the first clef of a default StaffSpec, not with that of the source
    // staff.
    const uint8_t clef = StaffSpec().clefs[0];
    int16_t first = 0;
    for (int i = 0; i < count; ++i) {
        const int16_t staff =
            AddStaffForRegionEdit(clef, clef, nullptr, nullptr, nullptr, kLastListSlot, kScoreIUList, 0);
        if (staff == 0)
            return false;
        // The music starts at the first new staff; the later ones follow below it.
        if (first == 0)
            first = staff;
    }
    point.iuList = static_cast<int16_t>(kScoreIUList);
    // The slot is looked up once every staff has been added, so it is the one in the finished
    // list.
    point.iuSlot = static_cast<int16_t>(InstToSlot(kScoreIUList, first, kIUPlainStaff));
    return point.iuSlot > 0;
}

// The selection and the current layer as they were before a pass that may move them.
class PassStateKeeper {
public:
    // Saves on construction and restores in the destructor, so every way out of the pass, a stop
    // included, brings the selection and layer back.
    PassStateKeeper() : layer(GetCurrentLayer()) { SaveCurrentRegion(); }
    ~PassStateKeeper() {
        RestoreCurrentRegion();
        SetCurrentLayer(layer);
    }
    // Not copyable, since a copy would restore the same state a second time.
    PassStateKeeper(const PassStateKeeper&) = delete;
    PassStateKeeper& operator=(const PassStateKeeper&) = delete;

private:
    int16_t layer;
};

} // namespace

// The order of the steps matters: lists are built first, receiving staves are made before any
// music is copied, and each measure is finished before the next. No edit is opened here;
// RunRegionPassCommand supplies one through RunMassEdit. The filter is changed, because its kind
// lists are built in place.
bool ApplyRegionEdit(const SCVREGION& region, EditFilter& filter, const RegionLayerMapping& mapping) {
    if (!IsValidEditRegion(region))
        return false;
    // The question comes before any change, so a refusal leaves the score untouched.
    if (filter.confirm && !AskRegionEditQuestion())
        return false;
    // Both ends count: measures 3 to 5 make 3.
    const int measures = region.end.meas - region.start.meas + 1;
    // A pass over one measure without a pre-step or rebuild has no progress state, so each later
    // use tests for it first.
    std::optional<MassEditState> progress;
    if (filter.preStep || filter.rebuild) {
        progress.emplace();
        progress->Begin(&region, 0);
    } else if (measures > 1) {
        progress.emplace();
        progress->Begin(&region, measures);
    }
    // Widths are measured as at full size whatever the view's zoom.
    const SCVPAINT measuring(kRegionPassScale);
    // Fills the lists that the measure loop tests with AnyListed, so it has to come before the
    // loop.
    filter.BuildKindLists();
    bool ok = true;
    // Starts as the region's own start and is replaced by RouteToReceivingStaves; it is read only
    // when the music is routed.
    SCVMUSICPOINT receiving = region.start;
    const bool routed = filter.routingA != 0 || filter.routingB != 0;
    if (routed)
        ok = RouteToReceivingStaves(filter, receiving);
    // Stays empty for passes that need no saved selection; once filled, it restores when the
    // function returns.
    std::optional<PassStateKeeper> keeper;
    if (filter.confirm || routed || mapping.mode == 0)
        keeper.emplace();
    if (ok && filter.preStep)
        ok = MassEditRegionPreStep(region, progress ? &*progress : nullptr);
    // A filter of its own for the listed kinds, so that they do not mix with the detail kinds of
    // the caller's filter.
    EditFilter listStepFilter;
    if (filter.listStep && filter.listStepList) {
        std::copy_n(filter.listStepList, kEditFilterKindFlags, listStepFilter.detailKinds);
        listStepFilter.BuildKindLists();
    }
    // A failed routing or pre-step leaves ok false, and the loop does not start.
    for (int16_t m = region.start.meas; ok && m <= region.end.meas; ++m) {
        if (progress && !progress->Step(kRegionStopKeys, 1, m, 0, -1)) {
            ok = false;
            break;
        }
        const SCVREGION working = RegionInMeasure(region, m);
        if (AnyListed(filter.measureItemList))
            ClearMeasureAttributes(filter.measureItemList, m);
        if (AnyListed(filter.secondList))
            ClearMeasureItems(working, MassEditItemOptions{filter.secondList, false});
        // The detail list is cleared from every shown layer at once.
        if (!filter.entries.entriesOn && filter.listStep)
            ClearEntryDetailsByKinds(working, listStepFilter.detailRows);
        // Set until one shown layer has been handled, so the copy happens once per measure and not
        // once per layer. Hidden layers do not use it up.
        bool firstLayer = true;
        for (int layer = 0; ok && layer < kLayerCount; ++layer) {
            if (!IsLayerShown(layer, nullptr))
                continue;
            if (filter.entries.entriesOn)
                RunEntryStep(working, filter.entries, layer);
            // The whole measure of every layer goes at once, with the first layer treated.
            if (routed && firstLayer)
                ok = CopyRegionMusic(WholeMeasureOf(working), MusicPointInMeasure(receiving, m));
            firstLayer = false;
        }
        // Leaves before the clearing below: when the copy failed, the entries in the region are
        // still there.
        if (!ok)
            break;
        // The music is cleared only after it has been copied, which makes a confirmed, routed pass
        // a move.
        if (filter.confirm)
            ClearRegionEntries(working, false, false, true);
        // Spacing comes after the entry changes and the clearing, so it works from what the
        // measure now holds.
        RunSpacingStep(m, filter.spacing);
        // The layers move last, once the steps that address entries by their old layer are done.
        if (mapping.on)
            MoveCopyLayers(working, mapping.targets, mapping.chosen, false, mapping.mode != 0);
    }
    // The frames are saved again in one go after the last measure, and not when the pass was
    // stopped.
    if (ok && filter.rebuild)
        ResaveRegionFrames(region);
    // New staves change the set of instruments, so the playback model and mixer have to be
    // refreshed.
    if (ok && (filter.routingA == EditFilterRouting::OneNewStaff || filter.routingB == EditFilterRouting::NewStaves))
        Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(false);
    if (progress)
        progress->End(ok);
    return ok;
}

// Works on a copy of the given filter, or on the full one when none is given, so the caller's
// filter stays as it was. Unlike ApplyRegionEdit it opens its own transaction.
bool ClearRegionItems(const SCVREGION& region, const EditFilter* given, int32_t caption, bool deleteEntries) {
    if (!IsValidEditRegion(region))
        return false;
    EditFilter filter = given ? *given : GetFullEditFilter();
    filter.BuildKindLists();
    if (StartEditTransaction(caption) == 0)
        return false;
    MassEditState progress;
    progress.Begin(&region, region.end.meas - region.start.meas + 1);
    // Tested on the whole region before the loop narrows it, because a single measure cut from it
    // could look whole when the region is not.
    const bool wholeStaves = ScvRegion(region).IsFullStaffWholeMeasures();
    bool ok = true;
    for (int16_t m = region.start.meas; m <= region.end.meas; ++m) {
        if (!progress.Step(kRegionStopKeys, 1, m, 0, -1)) {
            ok = false;
            break;
        }
        ClearMeasureOfRegion(RegionInMeasure(region, m), filter, wholeStaves, deleteEntries);
    }
    // Measure records go in a second loop, after the items in every measure have been cleared, and
    // only if the user did not stop.
    if (ok && filter.clearMeasures && wholeStaves)
        for (int16_t m = region.start.meas; m <= region.end.meas; ++m)
            ClearMeasureRecords(m, false, false);
    progress.End(ok);
    // A stop takes back the measures already cleared, so the region is cleared completely or not
    // at all.
    if (!ok) {
        CancelEditTransaction();
        return false;
    }
    // The lyrics are updated before the transaction ends, so that they belong to the same undo
    // step.
    UpdateLyricsAfterEdit();
    EndEditTransaction(true, true);
    return true;
}

// With a null timeSig the filter keeps its default one, and RunEntryStep falls back on each
// measure's own time signature when that has no beats. The caller gets no refresh of the views
// from here.
bool RebeamRegion(const SCVREGION& region, const TimeSig* timeSig) {
    EditFilter filter;
    filter.entries.entriesOn = 1;
    filter.entries.options[kEntryOptionRebeam] = 1;
    if (timeSig)
        filter.entries.rebeamTimeSig = *timeSig;
    return ApplyRegionEdit(region, filter);
}

// Chooses a single detail kind and leaves the rest to ClearRegionItems. Respacing follows only if
// the user has automatic spacing on, and runs after the clearing transaction has ended.
bool ClearRegionArticulations(const SCVREGION& region) {
    EditFilter filter;
    filter.detailKinds[kKindArticulations] = 1;
    if (!ClearRegionItems(region, &filter, LibraryString::DeleteArticulationCaption, false))
        return false;
    if (AutoMusicSpacingOption())
        SpaceMeasuresInAllParts(region.start.meas, region.end.meas, 0);
    UpdateScoreViews(ViewUpdateHint::PaintNow);
    return true;
}

// The region is read once before the edit, so the pass keeps its bounds even if it moves the
// selection. The lyrics are updated inside the pass, while the playback and view refresh waits
// until the edit has succeeded.
bool RunRegionPassCommand(EditFilter& filter, int32_t caption, const RegionLayerMapping& mapping) {
    if (IsCurrentRegionEmpty())
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    const auto pass = [&] {
        if (!ApplyRegionEdit(region, filter, mapping))
            return false;
        UpdateLyricsAfterEdit(true, true, 0, true);
        return true;
    };
    if (!RunMassEdit(caption, pass))
        return false;
    FollowRegionPass();
    return true;
}

// Translates a digit into a filter and runs it as a normal region command. Digit 7, for instance,
// sets one diatonic step up and the diatonic caption.
bool ApplyKeyPreset(int digit) {
    EditFilter filter;
    int32_t caption = LibraryString::RegionEditCaption;
    if (digit == kNoteSpacingDigit || digit == kBeatSpacingDigit) {
        filter.spacing.options = GetMusicSpacingOptions();
        filter.spacing.kind =
            digit == kNoteSpacingDigit ? SpacingRequestKind::SecondMethod : SpacingRequestKind::FirstMethod;
    } else if (const auto* preset = std::find_if(std::begin(kKeyPresets), std::end(kKeyPresets),
                                                 [digit](const KeyPreset& p) { return p.digit == digit; });
               preset != std::end(kKeyPresets)) {
        // The notes of a voiced part come from the score's.
        if (IsPartEntryLocked() || (preset->diatonic == 0 && preset->chromatic == 0))
            return false;
        // Without entriesOn the pass would not call RunEntryStep, and the amounts below would have
        // no effect.
        filter.entries.entriesOn = 1;
        filter.entries.diatonicAmount = preset->diatonic;
        filter.entries.chromaticAmount = preset->chromatic;
        filter.entries.options[kEntryOptionTransposition] = preset->option;
        caption =
            preset->diatonic != 0 ? LibraryString::TransposeDiatonicCaption : LibraryString::TransposeChromaticCaption;
    }
    return RunRegionPassCommand(filter, caption);
}

// Each measure of the region mirrors the measure that lies measureOffset away on the source staff.
bool ApplyMirrorsToRegion(const MirrorSource& source) {
    if (IsCurrentRegionEmpty())
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    const auto list = static_cast<uint16_t>(region.start.iuList);
    const int sourceSlot = InstToSlot(list, source.staff, kIUPlainStaff);
    // Source measures rise with the target ones, so testing the first is enough: a region starting
    // at measure 3 takes an offset of -2, which gives 1, but not -3, which gives 0.
    if (sourceSlot <= 0 || region.start.meas + source.measureOffset < 1)
        return false;
    // Set once a shown layer has been mirrored. With every layer hidden the edit can still
    // succeed, yet the function answers false.
    bool treated = false;
    const bool done = RunMassEdit(LibraryString::MirrorRegionCaption, [&] {
        MassEditState progress;
        progress.Begin(&region, region.end.meas - region.start.meas + 1);
        bool ok = true;
        for (int16_t m = region.start.meas; m <= region.end.meas; ++m) {
            if (!progress.Step(kRegionStopKeys, 1, m, 0, -1)) {
                ok = false;
                break;
            }
            // The source is always whole measures. RegionInMeasure alone would give it the
            // region's positions when the shifted measure falls on the region's first or last one,
            // as measure 4 with an offset of 1 does in a region ending at 5.
            SCVREGION from = WholeMeasureOf(RegionInMeasure(region, static_cast<int16_t>(m + source.measureOffset)));
            // Start and end get the same slot, which narrows the source to the one staff.
            from.start.iuSlot = from.end.iuSlot = static_cast<int16_t>(sourceSlot);
            for (int layer = 0; layer < kLayerCount; ++layer) {
                if (!IsLayerShown(layer, nullptr))
                    continue;
                // The mirrors go to the start slot of the region, one shown layer at a time.
                CreateMirrorFrames(from, MusicPointInMeasure(region.start, m), nullptr, layer);
                treated = true;
            }
        }
        progress.End(ok);
        return ok;
    });
    if (done)
        FollowRegionPass();
    return done && treated;
}
