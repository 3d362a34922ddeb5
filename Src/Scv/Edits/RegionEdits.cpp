/*
 * Edits the music of a region: clears entries or their details, sets ties right, moves or copies
 * layers, copies measures, makes and resolves mirrors, and sets beam breaks. Most operations go
 * through ForEachRegionStaffMeasure, load a layer into a TGRAF, change it in memory and store it
 * with SaveRegionFrame, which asks for a tie check. Copies follow a fixed order: the entry numbers
 * are cleared, the graph is saved, the details are copied from the old entries to the new ones,
 * and the graph is saved again. No function here starts an edit transaction itself.
 */
#include "Scv/Edits/RegionEdits.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteDetailCopy.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/RegionTieCuts.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The beat-staff mode of a frame save of a region edit, and of one that clears the beat staff too.
constexpr int kSaveBeatStaffMode = 1;
constexpr int kSaveWithBeatStaff = 2;

// The detail bits of an entry (all detail kinds), without tuplets.
constexpr uint32_t kDetailBitsButTuplets = EntryFlag::AllDetails & ~EntryFlag::TupletStart;
// A bit in the flags of single notes, which ClearEntryDetailRow clears together with the entry's
// stem settings.
constexpr uint32_t kStemBeamNoteBit = 0x02000000;
// A tie reaches a note starting up to this far after the tied note's end (MDUR); across a barline, the next
// measure's notes up to this position.
constexpr int32_t kTieReach = 4;
constexpr int32_t kTieReachNextMeasure = 2;
// Taken off a note's end before the reach is added, so the window lies on both sides of the end:
// for an end at 3072 it runs from 3070 to 3074.
constexpr int32_t kTieEndSlack = 2;
// One full entry's worth of ties can cross a barline in a layer; further ones are not carried.
constexpr int kMostCarriedTies = kMaxEntryNotes;
// The layer field of an expression assignment's flags (layer + 1; 0: every layer), and the position modes that
// follow a layer.
constexpr uint16_t kExpressionLayerMask = 0x0007;
// The mode counts layers in steps of 0x10, so it must move along with the layer field: layer index
// 1 has field 2 and mode 0x0020.
constexpr uint16_t kExpressionModeMask = 0x0070;
constexpr uint16_t kExpressionModeStep = 0x0010;
constexpr uint16_t kExpressionLayerModeLast = 0x0040;

// The layers a region edit takes: those shown, or every layer.
bool TakesLayer(int layer, bool shownOnly) {
    return !shownOnly || IsLayerShown(layer, nullptr);
}

// One staff measure of a region walk with its positions.
struct StaffMeasure {
    // The bounds are positions inside this one measure; they differ from 0 and kEndOfMeasure only
    // where the region itself starts or ends.
    int16_t staff;
    int16_t measure;
    int32_t first;
    int32_t last;
};

// Calls fn for every measure of the region and every ordinary staff of its slots, measure by measure.
template <class Fn> void ForEachRegionStaffMeasure(const SCVREGION& region, Fn fn) {
    // A region that is not valid gives no calls at all, so callers need no check of their own.
    // Slots without a staff and placeholder staves are passed over.
    int16_t firstSlot = 0, lastSlot = 0;
    if (!IsValidEditRegion(region) || !ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure)
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            if (staff <= 0 || staff == kPlaceholderStaff)
                continue;
            // A region from measure 3 at 1024 to measure 5 at 2048 gives 1024 to the end, then 0
            // to the end, then 0 to 2048. Inside a single measure both limits apply at once.
            fn(StaffMeasure{staff, measure, measure == region.start.meas ? region.start.duraPos : 0,
                            measure == region.end.meas ? region.end.duraPos : kEndOfMeasure});
        }
}

// The holder may be null; callers that have already loaded or altered one pass it, so that the
// save works with that holder.
void SaveRegionFrame(TGRAF& graph, int16_t staff, int16_t measure, int layer, GFHOLD* holder,
                     int beatStaffMode = kSaveBeatStaffMode) {
    graph.SaveFrame(staff, measure, layer,
                    {.holder = holder, .tieCheck = TGRAF::kCheckTies, .beatStaffMode = beatStaffMode});
}

bool LoadRegionFrame(TGRAF& graph, int16_t staff, int16_t measure, int layer, GFHOLD* holder) {
    return graph.LoadFrame(staff, measure, layer, {.holder = holder}) != 0;
}

// The note's pitch as the tie test compares it.
int16_t TiePitch(const NoteRec& note) {
    return note.tcd;
}

// The index of the entry's note of that pitch; -1 for none.
int NoteIndexByPitch(const TENTRY& entry, int16_t pitch) {
    // A rest has no match. With two notes of the same pitch the first one is taken.
    for (int n = 0; entry.IsNote() && n < entry.numNotes && n < kMaxEntryNotes; ++n)
        if (TiePitch(entry.notes[n]) == pitch)
            return n;
    return -1;
}

} // namespace

// Guards the region edits: measures in order and inside the document, slots from 1 up and in
// order, and a last slot that names a staff. With 40 measures, a region from 38 to 41 is refused
// whole, not trimmed.
bool IsValidEditRegion(const SCVREGION& region) {
    int16_t first = 0, last = 0;
    return region.start.meas > 0 && region.end.meas >= region.start.meas && region.end.meas <= MSPEC::CountMeasures() &&
           ScvRegion(region).GetSlotRange(first, last) && first > 0 && last >= first &&
           SlotToInst(static_cast<uint16_t>(region.start.iuList), last, kIUPlainStaff) != 0;
}

// Loads and stores each layer without changing it, for the sake of what saving does, such as the
// tie check. It takes whole measures and every layer, shown or not.
void ResaveRegionFrames(const SCVREGION& region) {
    ForEachRegionStaffMeasure(region, [](const StaffMeasure& at) {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            TGRAF graph;
            if (graph.LoadLayer(at.staff, at.measure, layer))
                SaveRegionFrame(graph, at.staff, at.measure, layer, nullptr);
        }
    });
}

namespace {

// Clears one row of details from the stored entry; false when the entry does not load.
bool ClearEntryDetailRow(int32_t number, const EntryDetailKind& row) {
    // The entry is changed as a copy while record keeps the state it was loaded with;
    // SaveChangedEntry gets both. Flags and detail records must agree afterwards, so a flag shared
    // with details that stay is kept.
    ENTRYREC record;
    if (!LoadEntry(number, record))
        return false;
    TENTRY entry(record);
    const bool stems = (row.entryMask & EntryFlag::StemAlterations) != 0;
    // An entry without the row's flags has nothing to clear. A stem row goes on regardless,
    // because the stem settings and note bits it also clears are not covered by this test.
    if (!(entry.ef & row.entryMask) && !(entry.xef & row.extraMask) && !stems)
        return true;
    auto clearRow = [&] {
        entry.ef &= ~row.entryMask;
        entry.xef = static_cast<uint16_t>(entry.xef & ~row.extraMask);
    };
    bool noteDetailsDropped = false;
    if (row.entryMask & EntryFlag::NoteDetails) {
        // Note codes stay; an alteration that a linked part changed on its own is kept as a default record.
        bool dropFlag = !EntryDetailInciExists(DetailTag::NoteCode, number, 0);
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
            const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
            NOTEALTER alteration;
            if (FindNoteAlteration(alteration, number, id) < 0)
                continue;
            // The alteration is replaced by a fresh record that carries only the part flag. A
            // record therefore remains, and the entry's note detail flag has to remain with it.
            if (alteration.flag & kNoteAlterPartFlag) {
                NOTEALTER reset(id);
                reset.flag |= kNoteAlterPartFlag;
                SaveNoteAlterOfNote(reset, number, id, false);
                dropFlag = false;
            } else {
                DeleteNoteAlteration(number, id);
            }
        }
        // The flag goes only when no note code and no part alteration is left, and the same answer
        // decides below whether the note tags may be deleted in bulk.
        if (dropFlag)
            clearRow();
        noteDetailsDropped = dropFlag;
    } else if (row.entryMask == EntryFlag::DotsOrTies) {
        // Dot offsets and tie alterations share the bit: it goes with the last of them.
        const bool dots = row.tags[0] == DetailTag::DotOffset;
        // Asks only about the other kind, as this row's own records are deleted below. Clearing
        // dot offsets on an entry with an altered tie end leaves the bit set.
        const bool other = dots ? EntryDetailInciExists(DetailTag::TieAlterStart, number, 0) ||
                                      EntryDetailInciExists(DetailTag::TieAlterEnd, number, 0)
                                : EntryDetailInciExists(DetailTag::DotOffset, number, 0);
        if (!other)
            clearRow();
    } else {
        clearRow();
    }
    if (stems) {
        entry.ef &= ~EntryFlag::StemSettings;
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n)
            entry.notes[n].flags &= ~kStemBeamNoteBit;
    }
    SaveChangedEntry(entry, record);
    // The row may lie unaligned in a packed filter: its tags are read one by one.
    for (int t = 0; t < kEntryDetailKindTags; ++t) {
        const int16_t tag = row.tags[t];
        if (tag == kNoTag)
            break;
        // Deleting by tag would also remove the note codes and part records kept above; the plain
        // alterations have already gone one by one.
        if ((tag == DetailTag::NoteAlter || tag == DetailTag::NoteCode) && !noteDetailsDropped)
            continue;
        DeleteAllEntryDetails(tag, number);
    }
    return true;
}

} // namespace

// The kinds end with a row whose two masks are both 0. The graph serves only to find the entry
// numbers: the stored entries are changed directly, and the graph is not saved, since it still
// holds the old flags.
void ClearEntryDetailsByKinds(const SCVREGION& region, const EntryDetailKind* kinds) {
    if (!kinds)
        return;
    ForEachRegionStaffMeasure(region, [kinds](const StaffMeasure& at) {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            TGRAF graph;
            if (!TakesLayer(layer, true) || !graph.LoadLayer(at.staff, at.measure, layer))
                continue;
            for (int i = 0; i < graph.GetEntryCount(); ++i) {
                const TENTRY& e = graph.entries[i];
                // An entry numbered 0 is not stored and so has no details to clear.
                if (!e.IsValid() || !e.LiesIn(at.first, at.last) || e.entnum == 0)
                    continue;
                for (const EntryDetailKind* row = kinds; row->entryMask != 0 || row->extraMask != 0; ++row)
                    if (!ClearEntryDetailRow(e.entnum, *row))
                        break;
            }
        }
    });
}

// With wholeDocument the region is ignored and one spanning the full document is walked instead.
// When only the current layer is shown, only that layer is cleared.
void ClearRegionEntries(const SCVREGION& region, bool wholeDocument, bool deleteEntries, bool save) {
    const bool allLayers = !GetShowCurrentLayerOnly();
    if (wholeDocument) {
        ScvRegion whole;
        whole.SetFullDocument(0, false);
        ForEachRegionStaffMeasure(whole.region, [&](const StaffMeasure& at) {
            // The last position comes before the first in this parameter list; swapped, a range
            // would be refused as empty or reversed.
            ClearEntriesInRange(at.last, at.first, at.measure, at.staff, allLayers, deleteEntries, save);
        });
        return;
    }
    ForEachRegionStaffMeasure(region, [&](const StaffMeasure& at) {
        ClearEntriesInRange(at.last, at.first, at.measure, at.staff, allLayers, deleteEntries, save);
    });
}

// A full measure loses its frames outright. A partial range is split at both ends so that no entry
// straddles it, and the entries inside are then deleted or turned into rests.
void ClearEntriesInRange(int32_t lastPosition, int32_t firstPosition, int16_t measure, int16_t staff, bool allLayers,
                         bool deleteEntries, bool save) {
    if (!MSPEC::MeasureExists(measure) || staff <= 0 || firstPosition < 0 || lastPosition < firstPosition)
        return;
    const int32_t pickup = GetPickupValue(measure);
    // Entries are counted from the start of the shortened measure, so the range moves back by the
    // pickup value: with 3072, a range from 3072 to 4095 becomes 0 to 1023. The end marker is not
    // a position and must not be shifted.
    if (pickup > 0) {
        firstPosition = std::max(firstPosition - pickup, 0);
        if (lastPosition != kEndOfMeasure)
            lastPosition -= pickup;
    }
    const int current = GetCurrentLayer();
    auto chosen = [&](int layer) { return allLayers || layer == current; };
    // Here deleteEntries makes no difference, as the frames go in either case. The first layer of
    // the beat staff stays unless save is set.
    if (firstPosition == 0 && lastPosition == kEndOfMeasure) {
        for (int layer = 0; layer < kLayerCount; ++layer)
            if (chosen(layer) && (staff != kBeatStaff || layer != 0 || save))
                DeleteLayerFrame(staff, measure, layer);
        return;
    }
    const MSPEC spec(measure);
    const TimeSig ts = spec.GetTimeSig();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (!chosen(layer))
            continue;
        GFHOLD holder;
        TGRAF graph;
        const int16_t frame = graph.LoadFrame(staff, measure, layer, {.holder = &holder});
        // An empty layer is first filled to the measure's length less the pickup, so that there is
        // something to split; if that fails the layer is left alone.
        if (graph.GetEntryCount() == 0 && !graph.FillToDuration(ts.GetDuration() - pickup))
            continue;
        const int32_t start = graph.GetEntryCount() > 0 ? graph.entries[0].elldur : 0;
        // The last position is included in the range, so the second split falls one past it: 1024
        // to 2047 is cut at 1024 and 2048.
        graph.SplitAtPosition(firstPosition, true, false, start, false, false);
        if (lastPosition != kEndOfMeasure)
            graph.SplitAtPosition(lastPosition + 1, true, false, start, false, false);
        bool touched = false;
        for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid();) {
            TENTRY& e = graph.entries[i];
            if (!e.LiesIn(firstPosition, lastPosition)) {
                ++i;
                continue;
            }
            touched = true;
            // Grace notes go in both modes, while other entries can stay behind as rests. The
            // index does not advance after a deletion, since the next entry has moved into its
            // place.
            if (deleteEntries || e.IsGrace()) {
                graph.DeleteEntryAndRecord(i);
                continue;
            }
            if (e.IsNote()) {
                // The stored details go first, then the matching flags of the entry in the graph,
                // so that the saved rest does not claim details it no longer has. The tuplet start
                // is spared, as the rests still stand in the tuplet.
                if (e.entnum != 0)
                    DeleteEntryDetailsByMask(e.entnum, kDetailBitsButTuplets, ExtraFlag::SmartShapes);
                e.ef &= ~kDetailBitsButTuplets;
                e.xef = static_cast<uint16_t>(e.xef & ~ExtraFlag::SmartShapes);
                e.ClearRespellAllNotes();
                e.MakeRest();
            }
            ++i;
        }
        // A layer with nothing in the range is not saved, so the splits made above vanish with the
        // graph.
        if (!touched)
            continue;
        if (!deleteEntries)
            graph.RebarFrame(frame, ts, staff, measure, 0, kEndOfMeasure,
                             {.keepTupletDefs = false, .mergeVoice2NoFill = false});
        SaveRegionFrame(graph, staff, measure, layer, &holder, save ? kSaveWithBeatStaff : kSaveBeatStaffMode);
    }
}

// The mask names the bits to keep: passing the complement of TiedPrevious clears that bit alone. A
// null pointer or an entry that is not valid ends the work.
void MaskNoteFlags(TENTRY* entries, int count, uint32_t mask) {
    for (int i = 0; entries && i < count && entries[i].IsValid(); ++i)
        for (int n = 0; n < entries[i].numNotes && n < kMaxEntryNotes; ++n)
            entries[i].notes[n].flags &= mask;
}

// False means that the user stopped the step, and the caller should not go on with the edit.
bool MassEditRegionPreStep(const SCVREGION& region, MassEditState* progress) {
    return ReconcileRegionTies(region, progress);
}

// The start of a tie is the authority: every TiedPrevious mark is cleared and set again from the
// TiedNext notes. Each layer of a staff is followed through the measures in order, because ties
// over a barline are handed from one measure to the next.
bool ReconcileRegionTies(const SCVREGION& region, MassEditState* progress) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (!IsValidEditRegion(region) || !ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return true;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int layer = 0; layer < kLayerCount; ++layer)
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            if (staff <= 0 || staff == kPlaceholderStaff)
                continue;
            // Pitches tied over the barline just passed. The list starts empty for each layer and
            // staff, so music before the region hands nothing in.
            std::vector<int16_t> carried;
            for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure) {
                // Stopping leaves the measures already done saved; taking them back is up to the
                // caller.
                if (progress && !progress->Step(StopFlag::Click | StopFlag::Escape, 1, measure, staff, layer))
                    return false;
                GFHOLD holder;
                TGRAF graph;
                std::vector<int16_t> pending;
                // A layer without music breaks the chain: a tie does not jump over an empty
                // measure.
                if (!LoadRegionFrame(graph, staff, measure, layer, &holder)) {
                    carried.clear();
                    continue;
                }
                const int count = graph.GetEntryCount();
                // Must come before any mark is set, both for the carried pitches and for ties
                // inside the measure, or stale marks would survive.
                MaskNoteFlags(graph.entries.GetPointer(0), count, ~NoteFlag::TiedPrevious);
                // Each pitch marks the first entry at position 0 to 2 that contains it. The inner
                // loop stops at the first later entry, so it relies on entries standing in order
                // of position.
                for (auto pitch = carried.rbegin(); pitch != carried.rend(); ++pitch)
                    for (int i = 0; i < count && graph.entries[i].elldur <= kTieReachNextMeasure; ++i) {
                        TENTRY& e = graph.entries[i];
                        const int n = NoteIndexByPitch(e, *pitch);
                        if (n >= 0) {
                            e.notes[n].flags |= NoteFlag::TiedPrevious;
                            break;
                        }
                    }
                const int32_t measureEnd = MSPEC(measure).GetTimeSig().GetDuration();
                for (int i = 0; i < count; ++i) {
                    TENTRY& e = graph.entries[i];
                    if (!e.IsValid() || !e.IsNote())
                        continue;
                    for (int n = 0; n < e.numNotes && n < kMaxEntryNotes; ++n) {
                        if (!(e.notes[n].flags & NoteFlag::TiedNext))
                            continue;
                        int32_t end = e.elldur + e.actdur;
                        // An end of 0, as for an entry without duration at the start of the
                        // measure, stays 0 and does not turn negative.
                        if (end != 0)
                            end -= kTieEndSlack;
                        // In a measure of 4096, a note at 3072 lasting 1024 gives 4094 + 4 = 4098
                        // and is carried over the barline. The same note at 2048 gives 3074 and
                        // looks for its partner in this measure.
                        if (end + kTieReach >= measureEnd) {
                            if (static_cast<int>(pending.size()) < kMostCarriedTies)
                                pending.push_back(TiePitch(e.notes[n]));
                            continue;
                        }
                        bool found = false;
                        for (int k = i + 1; k < count && !found; ++k) {
                            TENTRY& later = graph.entries[k];
                            // The partner must start inside the window, so neither an earlier
                            // entry nor one after a gap can end the tie.
                            if (!later.IsValid() || !later.IsNote() || later.elldur < end ||
                                later.elldur > end + kTieReach)
                                continue;
                            const int m = NoteIndexByPitch(later, TiePitch(e.notes[n]));
                            if (m >= 0) {
                                later.notes[m].flags |= NoteFlag::TiedPrevious;
                                found = true;
                            }
                        }
                        // A tie with no partner inside the measure is removed. One that reaches
                        // the barline keeps its mark, since it was sent on above without a search.
                        if (!found)
                            e.notes[n].flags &= ~NoteFlag::TiedNext;
                    }
                }
                // The list is replaced, not added to, so a pitch reaches only the measure right
                // after its own; a longer tie goes on through the TiedNext mark of the note there.
                carried = pending;
                SaveRegionFrame(graph, staff, measure, layer, &holder);
            }
        }
    return true;
}

namespace {

// The expression assignments of the measure on the staff that are shown in a moved layer follow it.
void MoveLayerExpressions(int16_t staff, int16_t measure, const int16_t destination[kLayerCount],
                          const uint8_t chosen[kLayerCount]) {
    // Records are rewritten in place, so the count taken here stays right during the loop.
    const int count = CountMeasureExpressions(measure);
    for (int index = 0; index < count; ++index) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(measure, index, record) || GetExpressionStaff(record) != staff)
            continue;
        const int layer = record.GetLayer() - 1;
        // An expression for every layer has field 0, which gives -1 here, and stays as it is.
        if (layer < 0 || layer >= kLayerCount || !chosen[layer] || destination[layer] == layer)
            continue;
        const auto to = static_cast<uint16_t>(destination[layer]);
        record.flag = static_cast<uint16_t>((record.flag & ~kExpressionLayerMask) | (to + 1));
        const uint16_t mode = record.flag & kExpressionModeMask;
        // Moving from layer index 1 to 3 turns field 2 with mode 0x0020 into field 4 with mode
        // 0x0040. Modes outside 0x0010 to 0x0040 do not depend on a layer and are kept.
        if (mode >= kExpressionModeStep && mode <= kExpressionLayerModeLast)
            record.flag =
                static_cast<uint16_t>((record.flag & ~kExpressionModeMask) | ((to + 1) * kExpressionModeStep));
        SaveMeasureExpression(measure, index, record);
    }
}

// Moves or copies the layers of one staff measure; true in check mode when a layer's music would be overwritten.
bool MoveCopyStaffMeasureLayers(int16_t staff, int16_t measure, const int16_t destination[kLayerCount],
                                const uint8_t chosen[kLayerCount], bool checkOnly, bool move) {
    // Plans the result as a table of frame numbers first; a frame found in the old holder but not
    // in the table is music that would be overwritten. Check mode stops there and changes nothing.
    GFHOLD holder;
    if (!holder.Load(staff, measure))
        return false;
    std::array<int16_t, kLayerCount> old{}, table{};
    for (int k = 0; k < kLayerCount; ++k)
        old[k] = holder.GetFrame(k);
    table = old;
    // All sources are emptied before any frame is placed, because one layer's source may be
    // another's destination. From {10, 20, 0, 0}, swapping the first two gives {20, 10, 0, 0} and
    // loses nothing; moving only the first gives {0, 10, 0, 0}, and frame 20 is lost.
    if (move)
        for (int k = 0; k < kLayerCount; ++k)
            if (chosen[k])
                table[k] = 0;
    for (int k = 0; k < kLayerCount; ++k)
        if (chosen[k])
            table[destination[k]] = old[k];
    std::array<TGRAF, kLayerCount> graphs;
    // The moved music is taken into memory and detached before frames are removed, so that it no
    // longer hangs on what is deleted below.
    if (!checkOnly && move)
        for (int k = 0; k < kLayerCount; ++k)
            if (chosen[k] && old[k] != 0 && destination[k] != k && graphs[k].LoadLayer(staff, measure, k))
                graphs[k].DetachFromChain();
    for (int k = 0; k < kLayerCount; ++k) {
        if (old[k] == 0 || std::find(table.begin(), table.end(), old[k]) != table.end())
            continue;
        if (checkOnly)
            return true;
        // A mirror's frames point at entries that other measures use, so only the frame leaves the
        // holder and the entries stay.
        if (!holder.IsMirror())
            DeleteFrameEntries(old[k]);
        RemoveFrameFromHolder(staff, measure, old[k]);
        // Emptied so that the save loop below does not bring overwritten music back.
        graphs[k].SetEntryCount(0);
    }
    if (checkOnly)
        return false;
    if (move) {
        // Read again, because removing frames may have changed the stored holder. If none is left,
        // the copy loaded at the start supplies the other fields.
        GFHOLD moved;
        if (!moved.Load(staff, measure))
            moved = holder;
        for (int k = 0; k < kLayerCount; ++k)
            moved.SetFrame(k, table[k]);
        moved.Save(staff, measure);
        for (int k = 0; k < kLayerCount; ++k)
            if (chosen[k] && destination[k] != k && graphs[k].GetEntryCount() > 0)
                SaveRegionFrame(graphs[k], staff, measure, destination[k], &moved);
        MoveLayerExpressions(staff, measure, destination, chosen);
        return false;
    }
    for (int k = 0; k < kLayerCount; ++k) {
        if (!chosen[k] || destination[k] == k)
            continue;
        TGRAF source;
        if (!source.LoadLayer(staff, measure, k) || source.GetEntryCount() == 0)
            continue;
        // The copy gets its own entries, while source keeps the old numbers under which the
        // details are found.
        TGRAF copy = source;
        copy.ClearEntryNumbers();
        GFHOLD target(staff, measure);
        SaveRegionFrame(copy, staff, measure, destination[k], &target);
        // Details hang on entry numbers, which the copy has only after its first save; the second
        // save stores what copying the details changed in the graph.
        if (CopyEntryDetails(staff, measure, source.entries.GetPointer(0), source.GetEntryCount(), 0, kEndOfMeasure,
                             staff, measure, copy, EntryDetailKinds, {.copyTuplets = true, .keepAlterFlag = true}))
            SaveRegionFrame(copy, staff, measure, destination[k], &target);
    }
    return false;
}

} // namespace

// Layers are counted from 0, and destination is read only where chosen is set. A destination out
// of range refuses the whole call before anything changes.
bool MoveCopyLayers(const SCVREGION& region, const int16_t destination[kLayerCount], const uint8_t chosen[kLayerCount],
                    bool checkOnly, bool move) {
    if (!destination || !chosen)
        return false;
    for (int k = 0; k < kLayerCount; ++k)
        if (chosen[k] && (destination[k] < 0 || destination[k] >= kLayerCount))
            return false;
    bool overwrites = false;
    ForEachRegionStaffMeasure(region, [&](const StaffMeasure& at) {
        // The call stands left of the || so that it runs for every staff measure, even after one
        // has reported an overwrite.
        overwrites =
            MoveCopyStaffMeasureLayers(at.staff, at.measure, destination, chosen, checkOnly, move) || overwrites;
    });
    return overwrites;
}

namespace {

// The region of the same size as the source from the destination point; false when either lies outside the score.
bool DestinationRegion(const SCVREGION& source, const SCVMUSICPOINT& destination, SCVREGION& target) {
    // Source slots 2 to 4 and measures 5 to 8, sent to slot 1 and measure 20, give slots 1 to 3
    // and measures 20 to 23. The positions inside the measures stay those of the source.
    if (!IsValidEditRegion(source) || destination.meas <= 0)
        return false;
    target = source;
    target.start.iuList = target.end.iuList = destination.iuList;
    target.start.iuSlot = destination.iuSlot;
    target.end.iuSlot = static_cast<int16_t>(destination.iuSlot + (source.end.iuSlot - source.start.iuSlot));
    target.start.meas = destination.meas;
    target.end.meas = static_cast<int16_t>(destination.meas + (source.end.meas - source.start.meas));
    return IsValidEditRegion(target);
}

// Whether a copy of the graph has details to take along: an entry flagged for one of the kinds or with note
// details (the rows of the copy stop at the first entry that is not valid, as here).
bool HasEntryDetails(const TGRAF& graph, const EntryDetailKind* kinds) {
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        const TENTRY& e = graph.entries[i];
        if (e.ef & EntryFlag::NoteDetails)
            return true;
        for (const EntryDetailKind* row = kinds; row->entryMask != 0 || row->extraMask != 0; ++row)
            if ((e.ef & row->entryMask) || (e.xef & row->extraMask))
                return true;
    }
    return false;
}

// The destination holder shows the source's clef and its mid-measure clef changes (a list of its own).
void CopyHolderClefs(int16_t fromStaff, int16_t from, int16_t toStaff, int16_t to) {
    // Mirrors are left out on both sides: neither are their clefs taken nor are they given new
    // ones.
    GFHOLD source;
    if (!source.Load(fromStaff, from) || source.IsMirror())
        return;
    GFHOLD target;
    target.Load(toStaff, to);
    if (target.IsMirror())
        return;
    // Must come before the clef field is overwritten, as that field holds the number of the list
    // to delete.
    target.DeleteClefList();
    target.data.clef = source.data.clef;
    target.data.clefPercent = source.data.clefPercent;
    constexpr uint16_t kClefBits = HolderFlag::ClefChange | HolderFlag::ClefModeMask | HolderFlag::ClefList;
    target.data.flag = static_cast<uint16_t>((target.data.flag & ~kClefBits) | (source.data.flag & kClefBits));
    // With the list flag set the clef field is a list number, not a clef. Two holders must not
    // share one list, since deleting it for one would take it from the other.
    if (source.HasClefList()) {
        const CLEFLIST list(source.data.clef);
        const int16_t id = GetFreeClefListId();
        // Without a free number or a successful save the destination falls back to a single clef,
        // the first of the list, and the list flag is cleared so that the field is not read as a
        // list number.
        if (id == 0 || !list.Save(id)) {
            target.data.flag &= static_cast<uint16_t>(~HolderFlag::ClefList);
            target.data.clef = list.GetSize() > 0 ? list[0].clef : 0;
        } else {
            target.data.clef = id;
        }
    }
    target.SaveIfChanged(toStaff, to);
}

} // namespace

// Copies whole measures, whatever positions the region has, and replaces what the destination
// held. False only when source or destination does not fit the score; nothing has been changed
// then.
bool CopyRegionMusic(const SCVREGION& source, const SCVMUSICPOINT& destination) {
    SCVREGION target;
    if (!DestinationRegion(source, destination, target))
        return false;
    const auto fromList = static_cast<uint16_t>(source.start.iuList);
    const auto toList = static_cast<uint16_t>(destination.iuList);
    // Notes outside the destination stay tied only to music that stays. Where the source overlaps the destination
    // the cut waits until after the copy, so that the music copied keeps its own ties.
    const bool overlaps = fromList == toList && source.start.iuSlot <= target.end.iuSlot &&
                          target.start.iuSlot <= source.end.iuSlot && source.start.meas <= target.end.meas &&
                          target.start.meas <= source.end.meas;
    if (!overlaps)
        BreakTiesAtRegionEdges(target);
    int16_t current = 0, to = 0;
    while (StepMeasureForCopy(source.start.meas, source.end.meas, destination.meas, current, to))
        for (int k = 0; k <= source.end.iuSlot - source.start.iuSlot; ++k) {
            const int16_t fromStaff = SlotToInst(fromList, source.start.iuSlot + k, kIUPlainStaff);
            const int16_t toStaff = SlotToInst(toList, destination.iuSlot + k, kIUPlainStaff);
            // A staff measure copied onto itself would lose its music, because the destination
            // layer is deleted before the source is loaded.
            if (fromStaff <= 0 || toStaff <= 0 || (fromStaff == toStaff && current == to))
                continue;
            // Each holder is read once: a layer without a frame has nothing to load or remove.
            const GFHOLD sourceHolder(fromStaff, current), targetHolder(toStaff, to);
            for (int layer = 0; layer < kLayerCount; ++layer) {
                // Deleted before the source is looked at, so an empty source layer leaves the
                // destination layer empty too.
                if (targetHolder.GetFrame(layer) != 0)
                    DeleteLayerFrame(toStaff, to, layer);
                TGRAF graph;
                if (sourceHolder.GetFrame(layer) == 0 || !graph.LoadLayer(fromStaff, current, layer) ||
                    graph.GetEntryCount() == 0)
                    continue;
                // Without details nothing needs the old entry numbers, so one graph and one save
                // are enough.
                if (!HasEntryDetails(graph, EntryDetailKinds)) {
                    graph.ClearEntryNumbers();
                    SaveRegionFrame(graph, toStaff, to, layer, nullptr);
                    continue;
                }
                TGRAF copy = graph;
                copy.ClearEntryNumbers();
                SaveRegionFrame(copy, toStaff, to, layer, nullptr);
                if (CopyEntryDetails(fromStaff, current, graph.entries.GetPointer(0), graph.GetEntryCount(), 0,
                                     kEndOfMeasure, toStaff, to, copy, EntryDetailKinds,
                                     {.copyTuplets = true, .keepAlterFlag = true}))
                    SaveRegionFrame(copy, toStaff, to, layer, nullptr);
            }
            CopyHolderClefs(fromStaff, current, toStaff, to);
        }
    BreakTiesAtRegionEdges(target);
    return true;
}

bool CreateMirrorFrames(const SCVREGION& source, const SCVMUSICPOINT& destination, const int16_t* frameAttributes,
                        int layer) {
    SCVREGION target;
    if (layer < 0 || layer >= kLayerCount || !DestinationRegion(source, destination, target))
        return false;
    // The two walks run in the same order, so equal indexes pair a source measure with its
    // destination; the shorter list ends the work.
    std::vector<StaffMeasure> from, to;
    ForEachRegionStaffMeasure(source, [&](const StaffMeasure& at) { from.push_back(at); });
    ForEachRegionStaffMeasure(target, [&](const StaffMeasure& at) { to.push_back(at); });
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
        GFHOLD sourceHolder, holder;
        if (!sourceHolder.Load(from[i].staff, from[i].measure))
            continue;
        const int16_t frame = sourceHolder.GetFrame(layer);
        FRAMEREC first;
        int16_t incidents = 0;
        if (frame == 0 || !first.Load(frame, 0, &incidents))
            continue;
        const bool existing = holder.Load(to[i].staff, to[i].measure);
        // A destination with music of its own is left alone, while an existing mirror can take a
        // further layer.
        if (existing && !holder.IsMirror() && holder.CountFrames() > 0)
            continue;
        const int16_t mirror = FRAMEREC::GetFree();
        if (mirror == 0)
            return false;
        // Only the frame records are copied, not the entries they refer to, so the mirror shows
        // the same music as its source.
        for (int16_t inci = 0; inci < incidents; ++inci) {
            FRAMEREC incident;
            if (incident.Load(frame, inci))
                incident.Save(mirror, inci);
        }
        holder.SetFrame(layer, mirror);
        holder.data.flag |= HolderFlag::Mirror;
        holder.data.clef = GetClefAtPoint(to[i].staff, to[i].measure);
        holder.Save(to[i].staff, to[i].measure);
        if (frameAttributes)
            AppendOtherInci(OtherTag::FrameAttributes, static_cast<uint16_t>(mirror), frameAttributes);
    }
    return false;
}

// Gives each mirrored measure entries of its own. The mirror holder is deleted, each frame is
// loaded by its number, and the music is saved as new entries with copied details.
void UnmirrorRegion(const SCVREGION& region) {
    ForEachRegionStaffMeasure(region, [](const StaffMeasure& at) {
        GFHOLD holder;
        if (!holder.Load(at.staff, at.measure) || !holder.IsMirror())
            return;
        KeySigInfo key;
        key.LoadForMeasure(at.staff, at.measure);
        std::array<int16_t, kLayerCount> frames{};
        for (int k = 0; k < kLayerCount; ++k) {
            // The numbers are kept aside and the holder emptied, so that the saves below enter new
            // frames instead of the mirror's.
            frames[k] = holder.GetFrame(k);
            holder.SetFrame(k, 0);
        }
        GFHOLD::Delete(at.staff, at.measure);
        holder.data.flag &= ~HolderFlag::Mirror;
        for (int k = 0; k < kLayerCount; ++k) {
            TGRAF graph;
            if (frames[k] == 0 || !graph.LoadFrameNumber(at.staff, at.measure, frames[k], false, true, &key))
                continue;
            // The attributes are stored under the mirror's frame number, which is given up below,
            // so their effect must be worked into the graph first.
            GrafLayout::ApplyFrameAttributes(graph, frames[k], at.staff, at.measure, MSPEC(at.measure).GetTimeSig(),
                                             &key, false);
            DeleteDetailsMatching(DetailTag::BeamStartList, static_cast<uint16_t>(at.staff),
                                  static_cast<uint16_t>(at.measure));
            // Removes the frame records alone; the entries still belong to the music that was
            // mirrored.
            DeleteFrameRecords(frames[k]);
            // Keeps the old entry numbers, from which the details are copied once the graph has
            // new ones.
            const TGRAF source = graph;
            graph.ClearEntryNumbers();
            SaveRegionFrame(graph, at.staff, at.measure, k, &holder);
            if (CopyEntryDetails(0, 0, source.entries.GetPointer(0), source.GetEntryCount(), 0, kEndOfMeasure, at.staff,
                                 at.measure, graph, EntryDetailKinds, {.copyTuplets = true, .keepAlterFlag = true}))
                SaveRegionFrame(graph, at.staff, at.measure, k, &holder);
        }
    });
}

namespace {

// Kind 0 accepts any lyric; 1, 2 and 3 ask for verse, chorus and section, in the order of the
// tags.
bool HasChosenLyric(int32_t entry, int16_t kind) {
    const int16_t tags[] = {DetailTag::VerseLyricAssign, DetailTag::ChorusLyricAssign, DetailTag::SectionLyricAssign};
    for (int k = 0; k < 3; ++k)
        if ((kind == 0 || kind == k + 1) && CountLyricAssignments(tags[k], entry) > 0)
            return true;
    return false;
}

} // namespace

// Works on one layer and only on entries inside the region's positions. Old beam breaks are
// removed there and set again by the chosen options; with no option set, the breaks are simply
// cleared.
void RebeamRegion(const SCVREGION& region, const RebeamOptions& options, int layer) {
    if (layer < 0 || layer >= kLayerCount)
        return;
    ForEachRegionStaffMeasure(region, [&](const StaffMeasure& at) {
        GFHOLD holder;
        TGRAF graph;
        if (!LoadRegionFrame(graph, at.staff, at.measure, layer, &holder))
            return;
        const TimeSig ts = MSPEC(at.measure).GetTimeSig();
        bool changed = false;
        for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
            TENTRY& e = graph.entries[i];
            if (!e.LiesIn(at.first, at.last))
                continue;
            // Remembered before clearing, so that a break removed and set again does not count as
            // a change.
            const uint32_t ef = e.ef;
            const uint16_t xef = e.xef;
            e.ef &= ~kBeamBreak;
            e.xef = static_cast<uint16_t>(e.xef & ~kLyricBeamBreak);
            // A lyric break sets a second bit beside the plain one, which tells it apart from a
            // break made by a beat. An unstored entry has no lyrics to count.
            if (options.lyricBreaks && (e.ef & EntryFlag::Lyrics) && e.entnum != 0 &&
                HasChosenLyric(e.entnum, options.lyricKind)) {
                e.ef |= kBeamBreak;
                e.xef |= kLyricBeamBreak;
            }
            // True when the entry stands exactly where its beat starts. With beats of 1024, an
            // entry at 2048 gets a break, while one at 2560 lies in the beat from 2048 and gets
            // none.
            if (options.beats && ts.GetBeatsDuration(ts.GetBeatAtPosition(e.elldur)) == e.elldur)
                e.ef |= kBeamBreak;
            changed = changed || e.ef != ef || e.xef != xef;
        }
        // Measures whose flags end up as they were are not written again.
        if (changed)
            SaveRegionFrame(graph, at.staff, at.measure, layer, &holder);
    });
}
