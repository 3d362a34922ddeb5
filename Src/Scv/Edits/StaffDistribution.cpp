/*
 * Spreads one layer of a region over several destination staves, measure by measure.
 * DistributeMeasureToStaves chooses between two paths: a lone staff without voice 2 keeps its
 * entries and has its chords divided, while other frames are gathered in a note list, grouped by
 * onset and notated afresh. Both paths divide through ComputeStaffShare in fill order, where index
 * 0 is the top staff for direction 0 and the bottom one otherwise. The choices come from one
 * shared settings object, to be filled in through GetStaffDistributionSettings beforehand. Source
 * entries that were written over are deleted last, after the destinations have copied their
 * details.
 */
#include "Scv/Edits/StaffDistribution.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteDetailCopy.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/FrameTupletGrid.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/FrameNoteLists.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionNoteChanges.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <vector>

namespace {

StaffDistributionSettings settings;
const GlobalReset settingsReset([] { settings = StaffDistributionSettings{}; });

enum ExtraNoteMode : int32_t { kExtraToTop = 0, kExtraToBottom = 1, kExtraByTable = 2, kExtraNowhere = 3 };

// Holder flags a distributed staff's clef replaces: a clef change, a mirror and a clef list.
constexpr uint16_t kClefHolderFlags = HolderFlag::ClefChange | HolderFlag::Mirror | HolderFlag::ClefList;
constexpr uint16_t kExpressionLayerBits = 0x0007;
constexpr int kDistributionSaveMode = 3;
// Notes struck together beyond this count start a new group.
constexpr int kMostNotesPerGroup = 12;
// The quantiser's mode of beats that each get their own steps.
constexpr int16_t kDistributionBeatMode = 2;

// The destination that receives each extra note, by fill order; -1 for a note left out.
int ExtraNoteStaff(int extra, int16_t staffCount, int32_t mode, int32_t direction, const int16_t* table) {
    const int top = direction == 0 ? 0 : staffCount - 1;
    const int bottom = direction == 0 ? staffCount - 1 : 0;
    switch (mode) {
    case kExtraToTop:
        return top;
    case kExtraToBottom:
        return bottom;
    case kExtraByTable: {
        const int number = extra < kMostDistributionStaves ? table[extra] : 0;
        // Table numbers count from 1 at the top staff. On 3 staves, number 1 gives index 0 with
        // direction 0 and index 2 otherwise, which is the top slot both times; a number outside
        // 1-3 leaves the note out.
        if (number < 1 || number > staffCount)
            return -1;
        return direction == 0 ? number - 1 : staffCount - number;
    }
    default:
        return -1;
    }
}

} // namespace

StaffDistributionSettings& GetStaffDistributionSettings() {
    return settings;
}

int16_t ComputeStaffShare(int16_t staffCount, int16_t noteCount, int16_t k, bool oneNotePerStaff, int32_t mode,
                          int32_t direction, const int16_t* extraNoteStaves, int16_t* count) {
    if (staffCount <= 0 || k < 0 || k >= staffCount) {
        if (count)
            *count = 0;
        return 0;
    }
    int16_t e = static_cast<int16_t>(noteCount / staffCount);
    // The cap turns the surplus into extra notes: 7 notes on 3 staves make a share of 1 with 4
    // extras, instead of 2 with 1.
    if (oneNotePerStaff && e > 1)
        e = 1;
    int16_t r = static_cast<int16_t>(noteCount - staffCount * e);
    auto share = [&](int16_t staff) -> int16_t {
        // Fewer notes than staves go one each to the first staves in fill order, whatever the
        // mode: 2 notes on 3 staves give 1, 1, 0.
        if (e == 0)
            return staff < noteCount ? 1 : 0;
        int16_t t = e;
        for (int extra = 0; extra < r; ++extra)
            if (ExtraNoteStaff(extra, staffCount, mode, direction, extraNoteStaves) == staff)
                ++t;
        return t;
    };
    if (e == 0)
        r = 0;
    // The first index is the sum of the shares before k. For 8 notes on 3 staves with direction 0
    // and the extras to the top, the shares are 4, 2, 2 and the first indexes 0, 4, 6. With the
    // extras nowhere the shares are 2, 2, 2, and notes 6 and 7 belong to no staff.
    int16_t first = 0;
    if (mode >= kExtraToTop && mode <= kExtraNowhere)
        for (int16_t before = 0; before < k; ++before)
            first = static_cast<int16_t>(first + share(before));
    if (count)
        *count = share(k);
    return first;
}

int16_t GetDistributionClef(int k) {
    if (settings.setClefs && k >= 0 && k < kMostDistributionStaves)
        return settings.clefs[k];
    return GetDocOptions().defaultClef;
}

namespace {

// The destination slot of fill index k.
int DestinationSlot(const SCVMUSICPOINT& destination, int16_t n, int16_t k) {
    return destination.iuSlot + (settings.direction == 0 ? k : n - 1 - k);
}

void SetDistributionClef(GFHOLD& holder, int16_t k) {
    // Works on the caller's holder, which is handed to SaveFrame or saved by itself afterwards.
    holder.DeleteClefList();
    holder.data.flag &= ~kClefHolderFlags;
    holder.data.clef = GetDistributionClef(k);
}

// The per-entry path: every chord of the source frame keeps each destination's share of its notes.
void DistributeEntries(int16_t staff, int16_t w, int16_t v, int layer, bool firstLayer, const TGRAF& source,
                       const SCVMUSICPOINT& destination, int16_t n) {
    KeySigInfo sourceKey;
    sourceKey.LoadForMeasure(staff, w);
    const auto list = static_cast<uint16_t>(destination.iuList);
    bool sourceReplaced = false;
    for (int16_t k = 0; k < n; ++k) {
        const int16_t target = SlotToInst(list, DestinationSlot(destination, n, k), kIUPlainStaff);
        if (target <= 0 || target == kPlaceholderStaff)
            continue;
        TGRAF share = source;
        // The copy drops the source's entry numbers, since the source entries are still needed for
        // their details and are deleted by number at the end.
        share.ClearEntryNumbers();
        for (int i = 0; i < share.GetEntryCount() && share.entries[i].IsValid(); ++i) {
            TENTRY& e = share.entries[i];
            if (!e.IsNote())
                continue;
            const TENTRY original = e;
            int16_t t = 0;
            const int16_t s =
                ComputeStaffShare(n, original.numNotes, k, settings.oneNotePerStaff != 0, settings.extraNoteMode,
                                  settings.direction, settings.extraNoteStaves, &t);
            if (t == 0) {
                // A chord with no note for this staff becomes a rest instead of being removed, so
                // the entries after it keep their places.
                e.MakeRest();
                e.ef |= EntryFlag::FloatingRest;
                continue;
            }
            e.ReserveNotes(t);
            // The notes are in pitch order from the lowest: the top fill takes them from the highest down.
            for (int16_t j = 0; j < t; ++j) {
                // For a chord of 5 on 2 staves with the extra to the top and direction 0, index 0
                // takes notes 4, 3, 2 and index 1 takes 1, 0. They are read from original because
                // e is being overwritten.
                const int from = settings.direction == 0 ? original.numNotes - 1 - (s + j) : s + j;
                e.CopyNoteFrom(j, original, from);
            }
            e.SortNotes();
        }
        KeySigInfo targetKey;
        targetKey.LoadForMeasure(target, v);
        if (!targetKey.Equals(sourceKey))
            RespellNotesInKey(share, sourceKey, targetKey);
        // The source's own frame goes once its details were copied; another destination's goes now.
        if (target != staff || v != w)
            DeleteLayerFrame(target, v, layer);
        GFHOLD holder(target, v);
        if (settings.setClefs)
            SetDistributionClef(holder, k);
        GrafLayout::UpdateAccidentalFlags(share, target, v, false, &targetKey, true);
        share.SaveFrame(target, v, layer, {.holder = &holder, .tieCheck = kDistributionSaveMode, .beatStaffMode = 1});
        // The details are copied onto a frame already saved, which is saved again only when the
        // call reports a copy.
        if (CopyEntryDetails(staff, w, source.entries.GetPointer(0), source.GetEntryCount(), 0, kEndOfMeasure, target,
                             v, share, EntryDetailKinds, {.copyTuplets = true, .keepAlterFlag = true}))
            share.SaveFrame(target, v, layer, {.tieCheck = kDistributionSaveMode, .beatStaffMode = 1});
        if (target == staff) {
            // A staff that is its own destination in the same measure has had its frame written
            // over, but the old entries remain until the loop is done, as later destinations copy
            // their details.
            sourceReplaced = sourceReplaced || v == w;
            continue;
        }
        // Expressions of the source staff alone in this layer follow the first other destination staff.
        for (int index = 0; index < CountMeasureExpressions(v); ++index) {
            ScoreExpressionRecord record;
            if (!LoadMeasureExpression(v, index, record) || record.staffAssign != staff || record.staffGroup != 0)
                continue;
            const int bits = record.flag & kExpressionLayerBits;
            // The low bits give the layer counted from 1, or 0 for none in particular; an
            // expression of the latter kind moves only in the call marked as the first layer. Once
            // moved, it no longer names the source staff, so later destinations pass it over.
            if (bits == layer + 1 || (bits == 0 && firstLayer)) {
                record.staffAssign = target;
                SaveMeasureExpression(v, index, record);
            }
        }
    }
    if (sourceReplaced)
        for (int i = 0; i < source.GetEntryCount(); ++i)
            if (const int32_t number = source.entries[i].entnum; number != 0) {
                DeleteEntryDetails(number);
                DeleteEntry(number);
            }
}

bool HasVoice2Entry(const TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (graph.entries[i].IsValid() && graph.entries[i].IsVoice2())
            return true;
    return false;
}

// A source frame of the note-list path, kept until every destination has taken the details of its entries.
struct SourceFrame {
    int16_t staff = 0;
    TGRAF graph;
    bool replaced = false;
};

// The note-list path: the notes of every staff of the region, grouped by onset, written anew into each
// destination staff by the transcription's notation, with the details of the notes they came from; with the tuplet
// grid, the notes of the sources' tuplets are written under tuplets again.
void DistributeNoteList(ScrbList& notes, std::vector<SourceFrame>& sources, int16_t w, int16_t v, int layer,
                        const SCVMUSICPOINT& destination, int16_t n, bool tuplets) {
    // AssignNotesToStaves groups only neighbouring notes of equal attack, so the list has to be in
    // order of time first.
    notes.SortByTime(0);
    AssignNotesToStaves(notes, n, settings.oneNotePerStaff != 0, settings.extraNoteMode, settings.direction,
                        settings.extraNoteStaves);
    const auto list = static_cast<uint16_t>(destination.iuList);
    ScrbList spare;
    for (int16_t k = 0; k < n; ++k) {
        const int16_t target = SlotToInst(list, DestinationSlot(destination, n, k), kIUPlainStaff);
        if (target <= 0 || target == kPlaceholderStaff)
            continue;
        // From here notes holds only the notes numbered k + 1, and spare the others, which become
        // the list of the next pass. A destination skipped above leaves its notes in the list,
        // where no later number matches them.
        KeepNotesOfStaff(notes, spare, static_cast<int16_t>(k + 1));
        StaffTimeSig timeSig;
        timeSig.SetForStaff(target, v);
        KeySigInfo key;
        key.LoadForMeasure(target, v);
        GFHOLD holder(target, v);
        if (settings.setClefs)
            SetDistributionClef(holder, k);
        TGRAF graph;
        // Notate gets a copy, as notes is read again afterwards to trace where the written notes
        // came from.
        ScrbList kept = notes;
        kept.Notate(holder.data.clef, graph, true, timeSig.GetDuration(), timeSig, key);
        RecordNoteOrigins(graph, notes, key);
        if (tuplets && WriteTuplets(graph))
            graph.CalcElapsedDurations(0);
        // A source frame written over leaves its entries until every destination has copied their details.
        auto source = std::find_if(sources.begin(), sources.end(), [&](const SourceFrame& f) {
            return f.staff == target && v == w && !holder.IsMirror();
        });
        if (source != sources.end()) {
            source->replaced = RemoveFrameFromHolder(target, v, holder.GetFrame(layer)) || source->replaced;
        } else {
            DeleteLayerFrame(target, v, layer);
        }
        if (graph.GetEntryCount() > 0) {
            GrafLayout::UpdateAccidentalFlags(graph, target, v, false, &key, true);
            graph.SaveFrame(target, v, layer,
                            {.holder = &holder, .tieCheck = kDistributionSaveMode, .beatStaffMode = 1});
            bool copied = false;
            for (const SourceFrame& from : sources) {
                const std::vector<TENTRY> entries = ContributingEntries(from.graph, graph);
                // Notes of several sources can meet in one destination, so each source is asked.
                // The call stands left of the || so that an earlier success does not skip it.
                copied = CopyEntryDetails(from.staff, w, entries.data(), static_cast<int16_t>(entries.size()), 0,
                                          kEndOfMeasure, target, v, graph, EntryDetailKinds,
                                          {.merge = true, .keepAlterFlag = true}) ||
                         copied;
            }
            if (copied)
                graph.SaveFrame(target, v, layer,
                                {.holder = settings.setClefs ? &holder : nullptr,
                                 .tieCheck = kDistributionSaveMode,
                                 .beatStaffMode = 1});
        } else if (settings.setClefs) {
            // Without notes there is no frame to save the holder with, so the clef is saved
            // through the holder alone.
            holder.Save(target, v);
        }
        notes = spare;
    }
    for (const SourceFrame& from : sources)
        if (from.replaced)
            for (int i = 0; i < from.graph.GetEntryCount(); ++i)
                if (const int32_t number = from.graph.entries[i].entnum; number != 0) {
                    DeleteEntryDetails(number);
                    DeleteEntry(number);
                }
}

} // namespace

void AssignNotesToStaves(ScrbList& list, int16_t n, bool oneNotePerStaff, int32_t mode, int32_t direction,
                         const int16_t* extraNoteStaves) {
    const int count = list.EndIndex();
    for (int i = 0; i < count;) {
        int end = i;
        // A group ends at a new onset or after 12 notes; a 13th note of the same onset starts a
        // group of its own. The 0 set here stays on notes that no staff receives.
        while (end < count && list[end].attack == list[i].attack && end - i < kMostNotesPerGroup)
            list[end++].voiceNumber = 0;
        SCRBRECORD* first = list.GetPointer(i);
        // Only notes within one group change places, so the list stays in order of time.
        std::stable_sort(first, first + (end - i),
                         [](const SCRBRECORD& a, const SCRBRECORD& b) { return a.notationKey < b.notationKey; });
        const auto size = static_cast<int16_t>(end - i);
        for (int16_t k = 0; k < n; ++k) {
            int16_t t = 0;
            const int16_t s = ComputeStaffShare(n, size, k, oneNotePerStaff, mode, direction, extraNoteStaves, &t);
            for (int16_t j = 0; j < t; ++j) {
                // With keys 60, 64, 67, 72 on 2 staves, direction 0 gives 72 and 67 to the first
                // staff and 64 and 60 to the second; direction 1 gives 60 and 64 to the first.
                const int at = direction == 1 ? s + j : size - 1 - s - j;
                if (at < 0 || at >= size)
                    break;
                first[at].voiceNumber = static_cast<int16_t>(k + 1);
            }
        }
        i = end;
    }
}

void KeepNotesOfStaff(ScrbList& list, ScrbList& spare, int16_t staffNumber) {
    // spare must not be the same list as list, as it is emptied before list is read. Both parts
    // keep the order of the notes.
    spare.SetSize(0);
    ScrbList kept;
    const int count = list.EndIndex();
    for (int i = 0; i < count; ++i)
        (list[i].voiceNumber == staffNumber ? kept : spare).Append(list[i]);
    EndNoteList(kept);
    EndNoteList(spare);
    list = kept;
}

bool DistributeMeasureToStaves(const SCVREGION& region, const SCVMUSICPOINT& destination, int layer, bool firstLayer) {
    // The destination needs as many measures as the region: measures 5 to 8 sent to measure 10
    // require a measure 13. These checks come before anything is changed.
    if (layer < 0 || layer >= kLayerCount || !IsValidEditRegion(region) || destination.meas <= 0 ||
        destination.meas + (region.end.meas - region.start.meas) > MSPEC::CountMeasures())
        return false;
    const auto regionList = static_cast<uint16_t>(region.start.iuList);
    const int16_t n = std::clamp<int16_t>(settings.staffCount, 0, kMostDistributionStaves);
    const bool single = region.start.iuSlot == region.end.iuSlot;
    // The tuplet grid is read while beats are analysed.
    QuantiseOptions& quantise = GetQuantiseOptions();
    // The mode is shared with other users of the quantiser: a 0 is replaced for this run and the
    // old value put back at the end, so a return added in between would have to restore it too.
    const int16_t beatMode = quantise.fqMode;
    quantise.fqMode = beatMode != 0 ? beatMode : kDistributionBeatMode;
    ResetTranscriptionState();
    for (int16_t w = region.start.meas; w <= region.end.meas; ++w) {
        const auto v = static_cast<int16_t>(destination.meas + (w - region.start.meas));
        const int16_t firstStaff = SlotToInst(regionList, region.start.iuSlot, kIUPlainStaff);
        // The sources enter the list under one key, that of the region's first slot, or of staff 1
        // when the slot gives no staff. Each destination's own key comes in when its notes are
        // written.
        KeySigInfo referenceKey;
        referenceKey.LoadForMeasure(firstStaff > 0 ? firstStaff : 1, w);
        ScrbList notes;
        std::vector<SourceFrame> sources;
        bool tuplets = false;
        for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
            INSTUSED entry;
            const int16_t staff = SlotToInst(regionList, slot, -1, &entry);
            if (staff <= 0 || entry.IsSpecialStaff())
                continue;
            TGRAF source;
            if (!source.LoadLayer(staff, w, layer) || source.GetEntryCount() == 0)
                continue;
            // Decided for each measure by itself, so a lone staff can take the list path where it
            // has voice 2 and the chord path in the next measure. Several staves need the list, as
            // their notes are merged by onset.
            if (single && !HasVoice2Entry(source)) {
                DistributeEntries(staff, w, v, layer, firstLayer, source, destination, n);
                continue;
            }
            StaffTimeSig timeSig;
            timeSig.SetForStaff(staff, w);
            tuplets = CheckFrameTuplets(source, tuplets, timeSig.GetDuration());
            AppendFrameEvents(source, referenceKey, notes);
            sources.push_back({staff, source, false});
        }
        if (notes.GetSize() > 0) {
            EndNoteList(notes);
            DistributeNoteList(notes, sources, w, v, layer, destination, n, tuplets);
        }
    }
    ResetTranscriptionState();
    quantise.fqMode = beatMode;
    return true;
}
