/*
 * Redistributes the music of a region's staves over its measures so that each layer fits the time
 * signatures in force. RebarRegion settles how far to go, then takes staff by staff and layer by
 * layer; RebarStaffLayer lifts each old frame into a RebarStream and PourEntries writes full
 * measures back out behind it. Music left at the end gets inserted measures, which lengthen the
 * range for the layers that follow. Smart shapes and beat objects are collected before or during
 * the pouring and settled only when it is over. The remaining functions pad measures with filler
 * rests, strip them again or measure the free room.
 */
#include "Scv/MeasureEdits/Rebarring.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/MeasureEdits/RebarBeatObjects.h"
#include "Scv/MeasureEdits/RebarSmartShapes.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>

namespace {

constexpr int16_t kStopFlags = StopFlag::Click | StopFlag::Escape;
constexpr int kRebarBeatStaffMode = 1;
constexpr uint16_t kBarlineKindMask = 0x00F0;
constexpr uint16_t kPlainBarlineKind = 0x0010;
// Both bits together mark a rest the stream added itself; the tests below compare with the full
// mask, so a rest with only one of them counts as music.
constexpr uint16_t kVoiceFillers = ExtraFlag::FillerA | ExtraFlag::FillerB;
constexpr int32_t kWholeRest = WHOLE;

// The music of one staff layer on its way from the old measures to the new: voice 1, and voice 2 with filler rests
// that keep its time beside voice 1.
struct RebarStream {
    // Voice 2 is padded to run as long as voice 1, so cutting both at the same position keeps them
    // in step. The stream's duration is therefore read from voice 1 alone.
    TGRAF voice1, voice2;

    int32_t Duration() const { return voice1.GetDuration(); }

    // Fillers in voice 2 don't count, otherwise the pouring loops would go on for rests that
    // nobody wrote.
    bool HoldsEntries() const {
        if (voice1.GetEntryCount() > 0)
            return true;
        for (int i = 0; i < voice2.GetEntryCount(); ++i)
            if (voice2.entries[i].IsValid() && (voice2.entries[i].xef & kVoiceFillers) != kVoiceFillers)
                return true;
        return false;
    }

    void Append(TGRAF& frame) {
        TGRAF second;
        frame.ExtractVoice2(second, 0);
        const int32_t end = frame.GetDuration();
        // Gaps inside voice 2 are filled first, then its tail. With a frame of 4096 whose voice 2
        // stops at 1024, a rest of 3072 is added at 1024. A frame without voice 2 gets one rest
        // for its whole length, so that voice 2 of the next frame still starts at the right time.
        if (second.GetEntryCount() > 0) {
            second.FillGapsWithRests();
            if (second.GetDuration() < end)
                second.InsertRest(second.GetEntryCount(), second.GetDuration(), end - second.GetDuration(), false);
        } else if (voice2.GetEntryCount() > 0 || end > 0) {
            second.InsertRest(0, 0, end, false);
        }
        // Entries without an entry number, such as the rests just inserted, are marked as fillers;
        // written notes and rests have a number and stay unmarked.
        for (int i = 0; i < second.GetEntryCount(); ++i)
            if (second.entries[i].entnum == 0)
                second.entries[i].xef |= kVoiceFillers;
        AppendValid(voice1, frame);
        AppendValid(voice2, second);
        voice1.CalcElapsedDurations(0);
        voice2.CalcElapsedDurations(0);
    }

    // The leading rest of voice 1 when it is a whole rest alone beside a silent voice 2.
    bool StartsWithWholeRest() const {
        return voice1.GetEntryCount() > 0 && voice1.entries[0].IsValid() && voice1.entries[0].IsRest() &&
               voice1.entries[0].dura == kWholeRest && !voice1.entries[0].IsVoice2Launch();
    }

    // The entries of the first duration MDUR into the piece, the one that crosses it split and tied.
    void Take(int32_t duration, TGRAF& piece) {
        // Both voices are cut at the same position. The fillers have done their work once voice 2
        // is cut, and are removed before it is merged back.
        TGRAF second;
        TakeVoice(voice1, piece, duration);
        TakeVoice(voice2, second, duration);
        second.RemoveFillerRests();
        piece.MergeVoice2(second, 0, true);
        piece.CalcElapsedDurations(0);
    }

    // The whole rest alone makes the measure, kept a whole rest whatever the measure's length.
    void TakeWholeRest(int32_t duration, TGRAF& piece) {
        piece.SetEntryCount(0);
        TENTRY rest = voice1.entries[0];
        // Only the actual duration changes: in a measure of 3072 the rest lasts 3072 but is still
        // written as a whole rest.
        rest.actdur = duration;
        piece.AppendEntryCopy(rest);
        piece.CalcElapsedDurations(0);
        voice1.RemoveEntries(0, 1);
        voice1.CalcElapsedDurations(0);
        TGRAF dropped;
        TakeVoice(voice2, dropped, duration);
    }

    void RemoveFillerRests(uint16_t mask) {
        voice1.RemoveFillerRests(mask);
        voice1.CalcElapsedDurations(0);
        // Voice 2 keeps no time beyond what voice 1 still holds.
        if (voice2.GetDuration() > voice1.GetDuration() && !HoldsVoice2MusicAfter(voice1.GetDuration())) {
            TGRAF kept;
            TakeVoice(voice2, kept, voice1.GetDuration());
            voice2 = kept;
        }
    }

private:
    static void AppendValid(TGRAF& stream, const TGRAF& graph) {
        for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i)
            stream.AppendEntryCopy(graph.entries[i]);
    }

    bool HoldsVoice2MusicAfter(int32_t position) const {
        for (int i = 0; i < voice2.GetEntryCount(); ++i) {
            const TENTRY& e = voice2.entries[i];
            // An entry that starts before the position but sounds beyond it counts too. The test
            // relies on elapsed durations being up to date.
            if (e.IsValid() && e.elldur + e.actdur > position && (e.xef & kVoiceFillers) != kVoiceFillers)
                return true;
        }
        return false;
    }

    static void TakeVoice(TGRAF& stream, TGRAF& piece, int32_t duration) {
        piece.SetEntryCount(0);
        // Elapsed durations are refreshed first, because both the split and the loop below go by
        // them.
        stream.CalcElapsedDurations(0);
        if (stream.GetDuration() > duration)
            stream.SplitAtPosition(duration, true, false, 0, false, true);
        int k = 0;
        // The test is strict, so an entry starting exactly at the cut stays in the stream. With a
        // cut at 3072, an entry of 1024 starting at 2560 has been split into two of 512; the first
        // is taken, the second starts at 3072 and waits for the next measure.
        while (k < stream.GetEntryCount() && stream.entries[k].IsValid() && stream.entries[k].elldur < duration)
            piece.AppendEntryCopy(stream.entries[k++]);
        stream.RemoveEntries(0, k);
        // What remains counts from zero again, so the next cut can be given as a plain measure
        // length.
        stream.CalcElapsedDurations(0);
        piece.CalcElapsedDurations(0);
    }
};

// The length of the staff's measure as its time signature gives it.
int32_t StaffMeasureDuration(int16_t staff, int16_t measure) {
    // Pickup values are not looked at here; callers that honour them ask GetPickupValue first.
    return GetStaffTimeSig(staff, measure).GetMeasureDuration();
}

int16_t ClefAtStart(int16_t staff, int16_t measure) {
    return GetClefAtPoint(staff, measure, 0, nullptr, -1, nullptr, nullptr);
}

// Whether the layer has a frame in any measure first .. last.
bool AnyLayerFrame(int16_t staff, int16_t first, int16_t last, int16_t layer) {
    for (int16_t m = first; m <= last; ++m)
        if (GFHOLD(staff, m).GetFrame(layer) != 0)
            return true;
    return false;
}

uint16_t StaffLayerMask(int16_t staff, int16_t first, int16_t last) {
    // A layer used in just one measure of the range is in the mask, and is then handled through
    // the whole range.
    uint16_t mask = 0;
    for (int16_t m = first; m <= last; ++m)
        mask |= GetFrameLayerMask(staff, m, 0);
    return mask;
}

// Pours the stream into the layer's frames from measure u on, a measure at a time, while a whole measure's worth
// is left (pourShort: while anything is left), no further than measure last; the next measure to write.
int16_t PourEntries(int16_t u, TGRAF& target, int16_t staff, int16_t last, int16_t layer, RebarStream& stream,
                    bool pourShort, bool respell, bool keepClefs, bool regroupRests, bool regroupNotes, int32_t minimum,
                    bool wholeRests) {
    target.SetEntryCount(0);
    if (!stream.HoldsEntries() || !MSPEC::MeasureExists(u))
        return u;
    int32_t r = stream.Duration();
    // Only the first measure of a call can take its length from a pickup value or be raised by the
    // minimum; those after it use their time signature alone.
    int32_t o = GetPickupValue(u);
    if (o == 0)
        o = StaffMeasureDuration(staff, u);
    o = std::max(o, minimum);
    // With 5120 in the stream and measures of 3072, one measure is written and 2048 stays behind
    // until more music is appended, unless short measures are allowed. The limit `last` keeps the
    // pouring from overwriting a measure whose old music has not been lifted yet.
    while (stream.HoldsEntries() && u <= last && (pourShort || r >= o)) {
        const TimeSig time = GetStaffTimeSig(staff, u);
        // Needed only for measures shorter than a whole rest, where an ordinary cut would split
        // the rest and carry part of it into the next measure.
        const bool wholeRest = wholeRests && o < kWholeRest && stream.StartsWithWholeRest();
        if (wholeRest) {
            // The measure holds the whole rest alone, as it was written.
            stream.TakeWholeRest(o, target);
        } else {
            // A measure of nothing but rests comes out of the layout empty: it shows one measure rest.
            stream.Take(o, target);
            target.RebarFrame(0, time, staff, u, 0, kEndOfMeasure,
                              {.combineNotes = regroupNotes, .combineRests = regroupRests});
        }
        // A layer that pours nothing into the measure leaves its clefs to the layers that do.
        if (keepClefs && (layer == 0 || target.GetEntryCount() > 0))
            SaveEntryClefs(staff, target, u);
        // Logged while the entries of this measure are at hand; a shape with both ends seen is
        // moved at once.
        LogSmartShapeAnchors(target, u);
        if (respell)
            GrafLayout::UpdateAccidentalFlags(target, staff, u, false, nullptr, true);
        // The holder is read after SaveEntryClefs has stored the clefs, so the frame is saved with
        // the holder as it now stands.
        GFHOLD holder(staff, u);
        target.SaveFrame(staff, u, layer,
                         {.holder = &holder, .tieCheck = TGRAF::kCheckTies, .beatStaffMode = kRebarBeatStaffMode});
        r = stream.Duration();
        ++u;
        if (!MSPEC::MeasureExists(u))
            break;
        o = StaffMeasureDuration(staff, u);
    }
    return u;
}

TimeSigRebarOptions rebarOptions;
const GlobalReset rebarOptionsReset([] { rebarOptions = TimeSigRebarOptions{}; });

} // namespace

// Hands out the shared settings themselves, so a change made through the reference holds for later
// callers until the global reset restores the defaults.
TimeSigRebarOptions& GetTimeSigRebarOptions() {
    return rebarOptions;
}

int32_t GetMeasureDurationOverride(const MeasureDurationList* overrides, int16_t measure, int16_t staff) {
    // An item for this very staff wins over one for staff 0, which stands for all staves, wherever
    // they are in the list; hence two passes. Then come the pickup value and the time signature. A
    // null list goes straight to these two.
    if (overrides) {
        for (int i = 0; i < overrides->GetSize(); ++i)
            if ((*overrides)[i].GetMeasure() == measure && (*overrides)[i].GetStaff() == staff)
                return (*overrides)[i].duration;
        for (int i = 0; i < overrides->GetSize(); ++i)
            if ((*overrides)[i].GetMeasure() == measure && (*overrides)[i].GetStaff() == 0)
                return (*overrides)[i].duration;
    }
    if (const int32_t pickup = GetPickupValue(measure); pickup != 0)
        return pickup;
    return StaffMeasureDuration(staff, measure);
}

void ExtendRebarRegion(SCVREGION& region, uint16_t options) {
    region.start.duraPos = 0;
    region.end.duraPos = kEndOfMeasure;
    const auto count = static_cast<int16_t>(MSPEC::CountMeasures());
    int16_t end = options & RebarOption::ToRegionEnd ? std::min(region.end.meas, count) : count;
    const int16_t first = region.start.meas;
    // The first measure sets the time signature and key that later measures are compared with.
    const TimeSig time = MSPEC(first).GetTimeSig();
    const uint16_t key = GetKeyInEffect(1, first, false);
    int16_t firstSlot = 0, lastSlot = 0;
    ScvRegion(region).GetSlotRange(firstSlot, lastSlot);
    auto anyHolder = [&](int16_t m) {
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, kIUPlainStaff);
            if (staff > 0 && GFHOLD::Exists(staff, m))
                return true;
        }
        return false;
    };
    for (int16_t i = first; i < end; ++i) {
        MSPEC spec;
        if (!spec.Load(i)) {
            end = static_cast<int16_t>(i - 1);
            break;
        }
        // A barline stop keeps measure i, since the barline closes it: a special barline on
        // measure 8 ends the region at 8. A forward repeat on measure 9 has the same effect.
        if (options & RebarOption::StopAtBarline) {
            MSPEC next;
            if ((spec.meflag & kBarlineKindMask) != kPlainBarlineKind || (spec.meflag & MeasureFlag::BackwardRepeat) ||
                (next.Load(i + 1) && (next.meflag & MeasureFlag::ForwardRepeat))) {
                end = i;
                break;
            }
        }
        // These stops leave measure i out, as the change is already in force there: a new time
        // signature in measure 9 ends the region at 8.
        if (((options & RebarOption::StopAtTimeChange) && spec.GetTimeSig() != time) ||
            ((options & RebarOption::StopAtKeyChange) && GetKeyInEffect(1, i, false) != key) ||
            ((options & (RebarOption::StopAtEmpty | RebarOption::StopAtEmptyAlso)) && !anyHolder(i))) {
            end = static_cast<int16_t>(i - 1);
            break;
        }
    }
    // A stop at the very first measure gives first - 1; the region still keeps that one measure.
    region.end.meas = std::max(end, first);
}

void AssignEntryClefs(int count, const GFHOLD& holder, TGRAF& entries) {
    const int n = std::min<int>(count, entries.GetEntryCount());
    int valid = 0;
    while (valid < n && entries.entries[valid].IsValid())
        ++valid;
    // Without a valid entry there is no last position to read.
    if (valid == 0)
        return;
    const int32_t last = entries.entries[valid - 1].elldur;
    if (holder.HasClefList()) {
        CLEFLIST list(holder.data.clef);
        // Each clef is laid from its position through to the last entry, and the next one
        // overwrites the tail, so the list must be in time order. With clefs at 0 and 2048 and the
        // last entry at 3072, the first covers everything and the second then replaces 2048 to
        // 3072.
        list.SortAndClean(false);
        for (int k = 0; k < list.GetSize(); ++k)
            entries.SetClefInRange(list[k].clef, std::max<int32_t>(0, list[k].clefMdur), last);
    } else {
        entries.SetClefInRange(holder.data.clef, entries.entries[0].elldur, last);
    }
}

void SaveEntryClefs(int16_t staff, TGRAF& entries, int16_t measure) {
    GFHOLD holder;
    holder.Load(staff, measure);
    // Only the points where the clef differs from the entry before are kept: clefs 0, 0, 3, 3 at
    // 0, 1024, 2048 and 3072 give two changes, 0 at 0 and 3 at 2048.
    std::vector<std::pair<int16_t, int32_t>> changes;
    for (int i = 0; i < entries.GetEntryCount() && entries.entries[i].IsValid(); ++i) {
        const TENTRY& e = entries.entries[i];
        if (changes.empty() || changes.back().first != e.layout.clef)
            changes.emplace_back(e.layout.clef, e.elldur);
    }
    if (changes.size() <= 1) {
        // Without entries the measure goes on in the clef that ended the one before it.
        const int16_t clef = !changes.empty() ? changes.front().first
                             : measure > 1    ? GetClefAtPoint(staff, static_cast<int16_t>(measure - 1), kEndOfMeasure,
                                                               nullptr, -1, nullptr, nullptr)
                                              : ClefAtStart(staff, measure);
        // The holder's clef field is the list's number while a list is in use, so the list is
        // deleted before the field is overwritten with a plain clef.
        if (holder.HasClefList())
            holder.DeleteClefList();
        holder.data.clef = clef;
        holder.Save(staff, measure);
        return;
    }
    CLEFLIST old;
    int16_t id = 0;
    if (holder.HasClefList()) {
        id = holder.data.clef;
        old.Load(id);
    } else {
        // Zero means no list number is free; the function then returns and the stored holder stays
        // as it was.
        id = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ClefList, 1, 0x7FFF, true));
        if (id == 0)
            return;
        holder.data.flag |= HolderFlag::ClefList;
    }
    CLEFLIST list;
    for (size_t k = 0; k < changes.size(); ++k) {
        CLEFENUM item;
        // Changes are matched to the old list by index, so the other fields of an old item live on
        // with a new clef and position. Items beyond the old list get the default percentage.
        if (static_cast<int>(k) < old.GetSize()) {
            item = old[static_cast<int>(k)];
        } else {
            item.percent = GetClefChangePercent();
        }
        item.clef = changes[k].first;
        item.clefMdur = static_cast<int16_t>(changes[k].second);
        list.Append(item);
    }
    // The old records go first, so that a shorter list leaves none of them behind.
    DeleteOtherIncis(OtherTag::ClefList, static_cast<uint16_t>(id), 0, 0x7FFF);
    list.Save(id);
    holder.data.clef = id;
    holder.Save(staff, measure);
}

// Works like a queue: measure i is lifted into the stream, then the stream is poured into measures
// from u up to i. The writing position can lag behind the reading position but never overtakes it.
// The result is the last measure of the range, larger than `last` if measures were inserted; a
// layer without frames returns `last` untouched.
int16_t RebarStaffLayer(const SCVREGION& region, int16_t staff, int16_t first, int16_t last, int16_t layer,
                        const RebarSwitches& sw) {
    if (!AnyLayerFrame(staff, first, last, layer))
        return last;
    RebarStream stream;
    TGRAF frame;
    int16_t u = first;
    bool splitFrame = false;
    for (int16_t i = first; i <= last; ++i) {
        GFHOLD holder;
        frame.SetEntryCount(0);
        const int16_t number = frame.LoadFrame(staff, i, layer, {.holder = &holder});
        int32_t offset = 0;
        if (number != 0) {
            FRAMEREC record;
            if (record.Load(number, 0) && record.IsStart()) {
                // Once set, this stays on for the rest of the layer: pouring no longer waits for a
                // full measure's worth.
                splitFrame = true;
                offset = record.first;
            }
            // Clefs are copied onto the entries before the frame leaves its holder, so they travel
            // with the music to whatever measure it lands in.
            if (sw.keepClefs)
                AssignEntryClefs(frame.GetEntryCount(), holder, frame);
            frame.DetachFromChain();
            RemoveFrameFromHolder(staff, i, number);
        }
        const int32_t d = frame.GetDuration() - offset;
        const bool loneWhole = frame.GetEntryCount() == 1 && frame.entries[0].dura == kWholeRest;
        // Empty measures outside the caller's own region are padded to keep their time. Inside it
        // they are padded only on request; otherwise the music closes up. With region 3..5, equal
        // measures and measure 4 empty, the music of 5 is poured into 4.
        if (d <= 0 && (sw.fillEmptyInRegion || i < region.start.meas || i > region.end.meas)) {
            frame.SetEntryCount(0);
            frame.PadWithFillerRests(GetMeasureDurationOverride(sw.overrides, i, staff), ClefAtStart(staff, i),
                                     FillerMark::Padding, -1);
        }
        stream.Append(frame);
        frame.SetEntryCount(0);
        // When measure lengths are to be kept, an overfull source raises the length of the first
        // measure poured: 4096 of music under a signature of 3072 asks for 4096. The first measure
        // of the range and a frame with a single whole-length entry are exempt.
        const int32_t minimum = sw.keepMeasureLengths && !loneWhole && i != first ? d : 0;
        u = PourEntries(u, frame, staff, i, layer, stream, splitFrame, sw.respellAccidentals, sw.keepClefs,
                        sw.regroupRests, sw.regroupNotes, minimum, sw.wholeRests);
    }
    // Padding still waiting in the stream is dropped before the spill is handled, or it alone
    // could cause a measure to be inserted.
    stream.RemoveFillerRests(FillerMark::Padding);
    while (stream.HoldsEntries()) {
        // What spills over goes into measures of its own, in front of the music that follows. Their layout is the
        // caller's, once every staff is poured: laid out now, the staves still to come would be measured overfull.
        if (u > last) {
            if (!InsertMeasures(1, u, false))
                break;
            last = u;
        }
        const int16_t next = PourEntries(u, frame, staff, u, layer, stream, true, sw.respellAccidentals, sw.keepClefs,
                                         true, true, 0, sw.wholeRests);
        // No progress means the measure could not be written; leaving here prevents an endless
        // loop.
        if (next == u)
            break;
        u = next;
    }
    // The last measure written may have come out short and is topped up with rests.
    FillLastMeasure(staff, static_cast<int16_t>(u - 1), true, layer);
    return std::max(last, static_cast<int16_t>(u - 1));
}

bool RebarRegion(SCVREGION& region, uint16_t options, bool rebeamAfter, bool fillEmptyInRegion, bool regroupRests,
                 bool regroupNotes, bool respellAccidentals, bool keepClefs, const MeasureDurationList* overrides,
                 bool keepMeasureLengths, bool wholeRests, bool keepBeatObjects, bool split) {
    RebarSwitches sw;
    sw.rebeamAfter = rebeamAfter;
    sw.fillEmptyInRegion = fillEmptyInRegion;
    sw.regroupRests = regroupRests;
    sw.regroupNotes = regroupNotes;
    sw.respellAccidentals = respellAccidentals;
    sw.keepClefs = keepClefs;
    sw.overrides = overrides;
    sw.keepMeasureLengths = keepMeasureLengths;
    sw.wholeRests = wholeRests;
    sw.keepBeatObjects = keepBeatObjects;
    sw.split = split;
    return RebarRegion(region, options, sw);
}

bool RebarRegion(SCVREGION& region, uint16_t options, const RebarSwitches& sw) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (region.start.meas <= 0 || region.start.meas > MSPEC::CountMeasures() ||
        !ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return false;
    const bool several = lastSlot > firstSlot;
    MassEditState report;
    if (several)
        report.Begin(&region, lastSlot - firstSlot + 1);
    // The work goes on in a copy, since the caller's own bounds are still needed to tell which
    // empty measures lie inside the region.
    SCVREGION s = region;
    ExtendRebarRegion(s, options);
    BeatObjectList beats;
    // Positions must be read while the old measure lengths and records still stand, so this comes
    // before any pouring.
    if (sw.keepBeatObjects)
        GatherBeatObjects(beats, s);
    // One batch spans all staves, so a shape whose ends lie on different staves or layers can
    // still have both seen before the log is replayed.
    BeginRebarBatch();
    bool finished = true;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = firstSlot; slot <= lastSlot && finished; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff() || staff == kPlaceholderStaff)
            continue;
        if (several && !report.Step(kStopFlags, 1, s.start.meas, 0, -1)) {
            finished = false;
            break;
        }
        const uint16_t mask = StaffLayerMask(staff, s.start.meas, s.end.meas);
        if (!(mask & kLayerMaskAll))
            continue;
        // Declining the question ends the whole command, not just this staff.
        if ((mask & kLayerMaskMirror) && !AskRegionEditQuestion()) {
            finished = false;
            break;
        }
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            if (!IsLayerInMask(layer, mask) || (GetShowCurrentLayerOnly() && layer != GetCurrentLayer()))
                continue;
            // The end may grow when this layer spills into inserted measures; the layers and
            // staves after it then run through the longer range.
            s.end.meas = RebarStaffLayer(region, staff, s.start.meas, s.end.meas, layer, sw);
            if (sw.rebeamAfter) {
                ScvRegion staffPart(s);
                // Narrowed to this one slot, so only the layer just poured is rebeamed and other
                // staves are left alone.
                staffPart.region.start.iuSlot = staffPart.region.end.iuSlot = static_cast<int16_t>(slot);
                RebeamRegion(staffPart.region, RebeamOptions{}, layer);
            }
        }
    }
    EndRebarBatch();
    // Uses the end as it has grown, and runs even after a stop, because the staves done until then
    // keep their new barring.
    if (sw.keepBeatObjects)
        PlaceBeatObjects(beats, s);
    if (several)
        report.End(finished);
    region = s;
    return finished;
}

bool FillLastMeasure(int16_t staff, int16_t measure, bool onlyWhenNotEmpty, int16_t layer) {
    if (layer < 0)
        layer = GetCurrentLayer();
    if (!MSPEC::MeasureExists(measure))
        return false;
    GFHOLD holder;
    TGRAF frame;
    const int16_t number = frame.LoadFrame(staff, measure, layer, {.holder = &holder});
    // With the flag set, a frame that exists but holds no entries is refused as well. A layer
    // without any frame is turned down below in either case.
    if (onlyWhenNotEmpty && (number == 0 || frame.GetEntryCount() == 0))
        return false;
    const int32_t length = StaffMeasureDuration(staff, measure);
    if (number == 0 || frame.GetDuration() >= length)
        return false;
    if (StartEditTransaction(LibraryString::FillWithRestsCaption) == 0)
        return false;
    // Pads up to the full length: a frame of 3072 in a measure of 4096 gains 1024 of rests.
    frame.PadWithFillerRests(length, 0, FillerMark::Padding, -1);
    frame.RebarFrame(0, GetStaffTimeSig(staff, measure), staff, measure, 0, kEndOfMeasure);
    frame.SaveFrame(staff, measure, layer,
                    {.holder = &holder, .tieCheck = TGRAF::kCheckTies, .beatStaffMode = kRebarBeatStaffMode});
    EndEditTransaction(true, false);
    return true;
}

int32_t RegionLayerRoom(const SCVREGION& region, int16_t layer) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return 0;
    const int16_t measure = region.start.meas;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    const int32_t pickup = GetPickupValue(measure);
    bool any = false;
    int32_t room = 0;
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
        if (staff <= 0 || staff == kPlaceholderStaff)
            continue;
        TGRAF frame;
        frame.LoadFrame(staff, measure, layer, {});
        const int32_t left = (pickup > 0 ? pickup : StaffMeasureDuration(staff, measure)) - frame.GetDuration();
        // The tightest staff decides: 1024 free on one and 512 on another gives 512. An overfull
        // staff makes the result negative. The first staff sets the value outright, as a starting
        // 0 would win against every positive amount.
        room = any ? std::min(room, left) : left;
        any = true;
    }
    return room;
}

bool FillMeasuresWithRests(const SCVREGION& region, bool alsoEmptyLayers) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return false;
    MassEditState report;
    report.Begin(&region, region.end.meas - region.start.meas + 1);
    if (StartEditTransaction(LibraryString::FillWithRestsCaption) == 0) {
        report.End(false);
        return false;
    }
    const bool currentOnly = GetShowCurrentLayerOnly() && !alsoEmptyLayers;
    const uint16_t list = static_cast<uint16_t>(region.start.iuList);
    bool filled = false;
    // One flag for each slot, set once a frame has been found there and kept for all measures
    // still to come in the backward walk.
    std::vector<bool> hasMusic(static_cast<size_t>(lastSlot - firstSlot + 1), false);
    // Running from the end lets empty layers be filled only up to where the music stops. In region
    // 1..8 with music last in layer index 2 of measure 6, measures 8 and 7 stay empty, as do
    // layers 0 and 1 of measure 6; the empty layers after it and those of earlier measures are
    // filled.
    for (int16_t m = region.end.meas; m >= region.start.meas; --m) {
        if (!report.Step(kStopFlags, 1, m, 0, -1)) {
            // A stop cancels the transaction as a whole, including the measures already filled.
            CancelEditTransaction();
            report.End(false);
            return false;
        }
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            if (staff <= 0 || staff == kPlaceholderStaff || !MSPEC::MeasureExists(m))
                continue;
            const int32_t length = StaffMeasureDuration(staff, m);
            auto music = hasMusic.begin() + (slot - firstSlot);
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                if (currentOnly && layer != GetCurrentLayer())
                    continue;
                GFHOLD holder;
                TGRAF frame;
                const int16_t number =
                    frame.LoadFrame(staff, m, layer, {.loadMirrors = alsoEmptyLayers, .holder = &holder});
                if (number != 0)
                    *music = true;
                else if (!alsoEmptyLayers || !*music)
                    continue;
                if (frame.GetDuration() >= length)
                    continue;
                // No frame was found for this layer, so the holder is read here explicitly for the
                // save below.
                if (number == 0)
                    holder.Load(staff, m);
                frame.PadWithFillerRests(length, 0, alsoEmptyLayers ? FillerMark::EmptyLayer : FillerMark::Padding, -1);
                frame.RebarFrame(0, GetStaffTimeSig(staff, m), staff, m, 0, kEndOfMeasure);
                frame.SaveFrame(
                    staff, m, layer,
                    {.holder = &holder, .tieCheck = TGRAF::kCheckTies, .beatStaffMode = kRebarBeatStaffMode});
                filled = true;
            }
        }
    }
    // If nothing was written, the transaction is cancelled instead of being closed as an edit.
    if (filled)
        EndEditTransaction(true, true);
    else
        CancelEditTransaction();
    report.End(true);
    return filled;
}

bool RemoveRegionFillerRests(const SCVREGION& region, uint16_t mask) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (!ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return false;
    const uint16_t list = static_cast<uint16_t>(region.start.iuList);
    // Set for each frame loaded and saved again, whether or not a filler rest was found in it.
    bool saved = false;
    for (int16_t m = region.start.meas; m <= region.end.meas && MSPEC::MeasureExists(m); ++m)
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            if (staff <= 0 || staff == kPlaceholderStaff)
                continue;
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                GFHOLD holder;
                TGRAF frame;
                if (frame.LoadFrame(staff, m, layer, {.holder = &holder}) == 0)
                    continue;
                // The mask chooses which kinds of filler go; the frame is saved without a new
                // layout.
                frame.RemoveFillerRests(mask);
                frame.SaveFrame(
                    staff, m, layer,
                    {.holder = &holder, .tieCheck = TGRAF::kCheckTies, .beatStaffMode = kRebarBeatStaffMode});
                saved = true;
            }
        }
    return saved;
}
