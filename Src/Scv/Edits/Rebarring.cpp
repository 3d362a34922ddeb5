/*
 * Rebars music one staff and layer at a time. The frames of the measures are joined into two
 * continuous streams, one per voice, and the streams are then cut again by the length of each
 * measure and saved as new frames. Both streams have to cover the same time, so silent stretches
 * of voice 2 are padded with marked rests that are dropped before saving. Music that runs past the
 * document's end gets added measures, and the region finally reaches the last measure written.
 */
#include "Scv/Edits/Rebarring.h"

#include "Mensor/Edit/Entr/FrameDelete.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/AddMeasures.h"
#include "Scv/Edits/ScvRegion.h"

#include <algorithm>

namespace {

constexpr int kRebarBeatStaffMode = 1;

// Appends the valid entries of the graph to the stream.
void AppendTo(TGRAF& stream, const TGRAF& graph) {
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i)
        stream.AppendEntryCopy(graph.entries[i]);
}

// Moves the entries of the voice stream that start before the duration into the piece, the one that crosses it
// split and tied; the rest of the stream starts again at 0.
void TakeMeasure(TGRAF& stream, TGRAF& piece, int32_t duration) {
    piece.SetEntryCount(0);
    // The split and the loop below work by elapsed durations, so these are computed before either.
    stream.CalcElapsedDurations(0);
    // For three entries of 2048 and a duration of 3072, the second is split into 1024 + 1024. The
    // piece takes 2048 and 1024, and the stream goes on with 1024 and 2048.
    if (stream.GetDuration() > duration)
        stream.SplitAtPosition(duration, true, false, 0, false, true);
    int k = 0;
    while (k < stream.GetEntryCount() && stream.entries[k].IsValid() && stream.entries[k].elldur < duration)
        piece.AppendEntryCopy(stream.entries[k++]);
    stream.RemoveEntries(0, k);
    stream.CalcElapsedDurations(0);
    piece.CalcElapsedDurations(0);
}

// Whether the voice stream holds more than the filler rests that keep its time.
bool HoldsMusic(const TGRAF& stream) {
    constexpr uint16_t kFiller = ExtraFlag::FillerA | ExtraFlag::FillerB;
    // Both filler bits have to be set for a rest to be passed over; an entry with just one of them
    // counts as music.
    for (int i = 0; i < stream.GetEntryCount(); ++i)
        if (stream.entries[i].IsValid() && (stream.entries[i].xef & kFiller) != kFiller)
            return true;
    return false;
}

} // namespace

int16_t RebarStaffLayer(int16_t staff, int16_t first, int16_t last, int layer, bool regroupNotes) {
    bool any = false;
    for (int16_t measure = first; measure <= last && !any; ++measure)
        any = GFHOLD(staff, measure).GetFrame(layer) != 0;
    // A layer without a frame in the range is left untouched, and no measures are added for it.
    if (!any)
        return last;
    TGRAF voice1, voice2;
    for (int16_t measure = first; measure <= last; ++measure) {
        GFHOLD holder;
        TGRAF frame;
        const int16_t number = frame.LoadFrame(staff, measure, layer, false, &holder, false, false, nullptr);
        const int32_t duration = MSPEC(measure).GetMeasureDuration(true);
        if (number == 0 || frame.GetEntryCount() == 0) {
            // A measure without entries still takes up its time; without this rest the later music
            // would move forward.
            frame.FillToDuration(duration);
        } else {
            frame.DetachFromChain();
            RemoveFrameFromHolder(staff, measure, number);
        }
        // Each voice keeps its time: voice 2 is padded with filler rests where it is silent.
        TGRAF second;
        frame.ExtractVoice2(second, 0);
        if (second.GetEntryCount() > 0) {
            second.FillGapsWithRests();
            const int32_t end = frame.GetDuration();
            // If voice 1 lasts 4096 and voice 2 ends at 2048, a rest of 2048 is added at 2048, so
            // the next measure's voice 2 starts in the right place.
            if (second.GetDuration() < end)
                second.InsertRest(second.GetEntryCount(), second.GetDuration(), end - second.GetDuration(), false);
        } else if (voice2.GetEntryCount() > 0 || frame.GetDuration() > 0) {
            second.InsertRest(0, 0, frame.GetDuration(), false);
        }
        // Entry number 0 picks out the rests just made. The marks keep HoldsMusic from counting
        // them, so padding alone never asks for another measure.
        for (int i = 0; i < second.GetEntryCount(); ++i)
            if (second.entries[i].entnum == 0)
                second.entries[i].xef |= ExtraFlag::FillerA | ExtraFlag::FillerB;
        AppendTo(voice1, frame);
        AppendTo(voice2, second);
    }
    int16_t measure = first;
    // Not bounded by last: longer music runs on into the measures that follow.
    for (; voice1.GetEntryCount() > 0 || HoldsMusic(voice2); ++measure) {
        if (measure > MSPEC::CountMeasures() && AddMeasures(1, false, 0) == 0)
            break;
        const MSPEC spec(measure);
        const int32_t duration = spec.GetMeasureDuration(true);
        // A measure without length would take nothing from the streams, so the loop would never
        // use them up.
        if (duration <= 0)
            break;
        TGRAF piece, piece2;
        TakeMeasure(voice1, piece, duration);
        TakeMeasure(voice2, piece2, duration);
        // The padding goes before the voices are merged, so it is not saved as rests of voice 2.
        piece2.RemoveFillerRests();
        piece.MergeVoice2(piece2, 0, true);
        piece.CalcElapsedDurations(0);
        piece.RebarFrame(true, 0, spec.GetTimeSig(), regroupNotes, true, true, nullptr, staff, measure, 0,
                         kEndOfMeasure, true, true);
        GFHOLD holder(staff, measure);
        piece.SaveFrame(staff, measure, layer, &holder, TGRAF::kCheckTies, false, false, kRebarBeatStaffMode);
    }
    // measure is one past the last one written. With last 4, music ending in measure 5 gives 5,
    // and music ending in measure 3 still gives 4.
    return std::max<int16_t>(last, static_cast<int16_t>(measure - 1));
}

bool RebarRegion(SCVREGION& region, uint16_t options, bool regroupNotes) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (region.start.meas <= 0 || region.start.meas > MSPEC::CountMeasures() ||
        !ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return false;
    const auto measures = static_cast<int16_t>(MSPEC::CountMeasures());
    // A region end beyond the document is held to its last measure: 32767 in a document of 40
    // measures gives 40.
    const int16_t last = options & kRebarToRegionEnd ? std::min(region.end.meas, measures) : measures;
    int16_t written = last;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int slot = firstSlot; slot <= lastSlot; ++slot) {
        const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
        if (staff <= 0 || staff == kPlaceholderStaff)
            continue;
        // Each layer is gathered up to the same last, even when an earlier one has added measures;
        // written only keeps the furthest result.
        for (int layer = 0; layer < kLayerCount; ++layer)
            written = std::max(written, RebarStaffLayer(staff, region.start.meas, last, layer, regroupNotes));
    }
    // The region now covers whole measures, from the start of its first one to the end of the last
    // one written.
    region.start.duraPos = 0;
    region.end.meas = written;
    region.end.duraPos = kEndOfMeasure;
    return true;
}
