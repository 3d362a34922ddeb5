/*
 * Changes the notes of staff measures one layer frame at a time: the frame is loaded into a graph,
 * its entries are altered in place, and the frame is saved again. ApplyNoteChanges walks a
 * region's measures and slots for a mass edit, while ApplyKeyChange picks the staves that a new
 * key signature affects and hands them to TransposeForKeyChange. Both paths rest on the same
 * tone-code helpers, which read a note as a displacement in scale steps plus an alteration, both
 * relative to a key. The accidental flags therefore have to be worked out after the pitches have
 * moved and before the frame is saved.
 */
#include "Scv/Edits/RegionNoteChanges.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Views/ScvRegion.h"

#include <cstdlib>

namespace {

// A stem direction needs both flags: StemFixed makes it binding, and StemUp tells which way.
// StemFixed without StemUp is a stem fixed downwards.
constexpr uint32_t kStemsUp = EntryFlag::StemFixed | EntryFlag::StemUp;
// A key word above this is not a standard key.
constexpr uint16_t kLastStandardKey = 0x3FFF;
// Brings a key word down to its high byte, which TransposeForKeyChange compares to tell whether
// two keys share a format.
constexpr int kKeyFormatShift = 8;

// Clamped to 0..kMaxEntryNotes, so a bad count in an entry cannot lead a loop past that limit.
int NoteCount(const TENTRY& e) {
    return e.numNotes < 0 ? 0 : e.numNotes < kMaxEntryNotes ? e.numNotes : kMaxEntryNotes;
}

// Calls fn(note) for every note of the valid note entries.
template <class Fn> void ForEachNote(TGRAF& graph, Fn fn) {
    // The first invalid entry ends the walk; entries behind it are not visited.
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i)
        if (graph.entries[i].IsNote())
            for (int n = 0; n < NoteCount(graph.entries[i]); ++n)
                fn(graph.entries[i], graph.entries[i].notes[n]);
}

// Judged at the start of the measure. A staff whose spec cannot be loaded counts as not
// percussion.
bool IsPercussionStaffAt(int16_t staff, int16_t measure) {
    StaffSpec spec;
    return spec.Load(staff, measure, 0, kStaffSpecRecordVersion) && spec.IsPercussion();
}

// The note spelled again from its sounding pitch in the key.
void RespellFromPitch(NoteRec& note, const KeySigInfo& from, const KeySigInfo& to) {
    // The key number is the common ground of the two keys: the old key turns step and alteration
    // into it, and the new key picks the step and alteration that give the same number.
    int alteration = 0;
    const int displacement = note.DecodeToneCode(0, &alteration);
    const int pitch = from.KeyNumberOf(displacement, alteration);
    int spelled = 0;
    const int step = to.StepOfKeyNumber(pitch, &spelled);
    note.SetToneCode(step, spelled);
}

// The alteration stays as it was relative to the key, so the move is diatonic: displacement 3 with
// alteration 1 moved by -1 becomes displacement 2 with alteration 1.
void MoveNoteSteps(NoteRec& note, int steps) {
    int alteration = 0;
    const int displacement = note.DecodeToneCode(0, &alteration);
    note.SetToneCode(displacement + steps, alteration);
}

void ApplyStaffMeasureNoteChanges(int16_t staff, int16_t measure, int32_t first, int32_t last,
                                  const NoteChangeOptions& options, int layer) {
    // The key is loaded before the frame because LoadFrame takes it to reapply it to the notes.
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    const bool percussion = IsPercussionStaffAt(staff, measure);
    GFHOLD holder;
    TGRAF graph;
    if (graph.LoadFrame(staff, measure, layer,
                        {.holder = &holder, .percussion = percussion, .reapplyKey = true, .key = &key}) == 0)
        return;
    // The stem options act in this order on the same flags, so a later one wins: with both stemsUp
    // and stemsDown set, the stem ends fixed downwards.
    graph.ForEachEntryIn(first, last, [&](TENTRY& e) {
        if (options.freeStems)
            e.ef &= ~EntryFlag::StemSettings;
        if (options.stemsUp)
            e.ef |= kStemsUp;
        if (options.stemsDown) {
            e.ef &= ~EntryFlag::StemUp;
            e.ef |= EntryFlag::StemFixed;
        }
    });
    // Percussion notes are not moved by steps, nor by the interval below.
    if (options.steps != 0 && !percussion) {
        bool moved = false;
        graph.ForEachEntryIn(first, last, [&](TENTRY& e) {
            for (int n = 0; e.IsNote() && n < NoteCount(e); ++n) {
                MoveNoteSteps(e.notes[n], options.steps);
                moved = true;
            }
        });
        if (moved)
            GrafLayout::UpdateAccidentalFlags(graph, staff, measure, false, &key, true);
    }
    if (options.rebeam) {
        TimeSig ts = MSPEC(measure).GetTimeSig();
        // The caller's grouping replaces the measure's beats and beat duration. The flags are
        // cleared too, since they describe the time signature that was replaced.
        if (options.groupingBeat != 0) {
            ts.beats = options.groupingBeats;
            ts.beatDuration = static_cast<int16_t>(options.groupingBeat);
            ts.flags = 0;
        }
        RebeamFrameByTimeSig(graph, ts, first, last, true, true);
    }
    if (options.interval != 0 && !percussion) {
        // The sign belongs to the whole word and is taken off before the bytes are split. For -258
        // the absolute value is 0x0102, so the low byte gives 2 steps and the high byte an
        // alteration of 1, and both go down as -2 and -1.
        const int sign = options.interval < 0 ? -1 : 1;
        const int interval = std::abs(options.interval);
        EntryTransposition::TransposeChromatic(graph, first, last, sign * static_cast<int8_t>(interval & 0xFF),
                                               sign * static_cast<int8_t>((interval >> 8) & 0xFF), false, key,
                                               kTransposeWithoutRecord, false);
        GrafLayout::UpdateAccidentalFlags(graph, staff, measure, false, &key, true);
    }
    // With the same key on both sides the sounding pitch stays, and only the choice of step and
    // alteration is made anew.
    if (options.respell)
        RespellNotesInKey(graph, key, key);
    if (options.recomputeAccidentals)
        GrafLayout::UpdateAccidentalFlags(graph, staff, measure, false, &key, true);
    graph.SaveFrame(staff, measure, layer, {.holder = &holder, .tieCheck = TGRAF::kCheckTies, .beatStaffMode = 1});
}

} // namespace

// False also covers the cases where nothing was done: inactive options, a layer out of range, an
// invalid region or no slots.
bool ApplyNoteChanges(const SCVREGION& region, const NoteChangeOptions& options, int layer) {
    int16_t firstSlot = 0, lastSlot = 0;
    if (!options.active || layer < 0 || layer >= kLayerCount || !IsValidEditRegion(region) ||
        !ScvRegion(region).GetSlotRange(firstSlot, lastSlot))
        return false;
    bool mirrorSkipped = false;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int16_t measure = region.start.meas; measure <= region.end.meas; ++measure)
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            GFHOLD holder;
            if (staff <= 0 || staff == kPlaceholderStaff || !holder.Load(staff, measure))
                continue;
            // A mirrored measure is passed over, and the walk goes on with the next staff; the
            // caller learns of it from the result.
            if (holder.IsMirror()) {
                mirrorSkipped = true;
                continue;
            }
            ApplyStaffMeasureNoteChanges(staff, measure, measure == region.start.meas ? region.start.duraPos : 0,
                                         measure == region.end.meas ? region.end.duraPos : kEndOfMeasure, options,
                                         layer);
        }
    return mirrorSkipped;
}

void RespellNotesInKey(TGRAF& graph, const KeySigInfo& from, const KeySigInfo& to) {
    ForEachNote(graph, [&](TENTRY&, NoteRec& note) { RespellFromPitch(note, from, to); });
}

// Turns displacements counted from the key's tonal centre into ones free of it: with a centre of
// 4, displacement 1 becomes 5. A null entries pointer does nothing.
void AddKeyOffsets(TENTRY* entries, int count, const KeySigInfo& key) {
    for (int i = 0; entries && i < count && entries[i].IsValid(); ++i)
        for (int n = 0; entries[i].IsNote() && n < NoteCount(entries[i]); ++n)
            MoveNoteSteps(entries[i].notes[n], key.GetTonalCentre());
}

// The inverse of AddKeyOffsets for the same key: with a centre of 4, displacement 5 becomes 1
// again.
void SubtractKeyOffsets(TENTRY* entries, int count, const KeySigInfo& key) {
    for (int i = 0; entries && i < count && entries[i].IsValid(); ++i)
        for (int n = 0; entries[i].IsNote() && n < NoteCount(entries[i]); ++n)
            MoveNoteSteps(entries[i].notes[n], -key.GetTonalCentre());
}

// Without a key in the context the note stays as it is.
void SubtractKeyOffsetsFromNote(NoteRec& note, const NotePitchContext& context) {
    if (context.key)
        MoveNoteSteps(note, -context.key->GetTonalCentre());
}

// Works on one staff measure, layer by layer; layers without a frame are skipped.
void TransposeForKeyChange(int16_t staff, uint16_t oldKey, uint16_t newKey, int mode, int16_t measure) {
    const KeySigInfo from(oldKey), to(newKey);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        GFHOLD holder;
        TGRAF graph;
        if (graph.LoadFrame(staff, measure, layer, {.holder = &holder}) == 0)
            continue;
        const int count = graph.GetEntryCount();
        bool recompute = false;
        switch (mode) {
        // Adding the old centre and subtracting the new one keeps displacement plus centre
        // constant, and with it the staff line. From centre 0 to centre 4, displacement 4 becomes
        // 0, and 0 + 4 is the old position.
        case kKeyChangeKeepLines:
            AddKeyOffsets(graph.entries.GetPointer(0), count, from);
            SubtractKeyOffsets(graph.entries.GetPointer(0), count, to);
            break;
        case kKeyChangeTranspose:
            if (oldKey <= kLastStandardKey && newKey <= kLastStandardKey &&
                (oldKey >> kKeyFormatShift) == (newKey >> kKeyFormatShift)) {
                // Each note keeps its sounding pitch on the step moved by the change of the tonal centre.
                const int steps = from.GetTonalCentre() - to.GetTonalCentre();
                // Scales the alteration from key numbers to the new key's own unit; a stored 0
                // counts as 1 so that alterations are not wiped out.
                const int unit = to.GetAttributes().aGoToKey != 0 ? to.GetAttributes().aGoToKey : 1;
                ForEachNote(graph, [&](TENTRY&, NoteRec& note) {
                    int alteration = 0;
                    const int displacement = note.DecodeToneCode(0, &alteration);
                    const int pitch = from.KeyNumberOf(displacement, alteration);
                    const int moved = displacement + steps;
                    // The alteration takes up whatever the moved step misses: if the pitch is 60
                    // and the unaltered step gives 61, the alteration is -1 times the unit.
                    note.SetToneCode(moved, (pitch - to.KeyNumberOf(moved, 0)) * unit);
                });
                recompute = true;
                break;
            }
            // Steps cannot be carried over between keys of different formats or beyond the
            // standard range, so such a change is respelled by pitch instead.
            [[fallthrough]];
        case kKeyChangeRespell:
            RespellNotesInKey(graph, from, to);
            break;
        case kKeyChangeOctaveUp:
        case kKeyChangeOctaveDown: {
            // An octave is as many steps as the new key's scale has, or 7 when the key gives no
            // positive count.
            const int octave = to.GetScaleSteps() > 0 ? to.GetScaleSteps() : 7;
            ForEachNote(graph, [&](TENTRY&, NoteRec& note) {
                MoveNoteSteps(note, mode == kKeyChangeOctaveUp ? octave : -octave);
            });
            recompute = true;
            break;
        }
        default:
            break;
        }
        if (recompute)
            GrafLayout::UpdateAccidentalFlags(graph, staff, measure, false, &to, true);
        graph.SaveFrame(staff, measure, layer, {.holder = &holder, .beatStaffMode = 1});
    }
    // Chords are handled once for the staff measure, after its layers, and also when no layer held
    // a frame.
    HoldChordPitchesForKeyChange(staff, measure, mode, newKey, oldKey);
}

void ApplyKeyChange(int mode, int16_t measure, uint16_t oldKey, uint16_t newKey, bool allStaves, int16_t staff) {
    if (!MSPEC::MeasureExists(measure))
        return;
    const KeySigInfo from(oldKey), to(newKey);
    // Displacements count from the tonal centre, so unchanged notes already follow it. An octave
    // up is needed only when the centre falls, as from 4 to 0, and an octave down only when it
    // rises; equal centres need neither.
    if ((mode == kKeyChangeOctaveUp && to.GetTonalCentre() >= from.GetTonalCentre()) ||
        (mode == kKeyChangeOctaveDown && to.GetTonalCentre() <= from.GetTonalCentre()))
        return;
    // Decides whether a staff takes part. Its own independent key excludes it only when the change
    // runs over all staves; a staff named by the caller is taken despite it.
    auto takes = [&](int16_t s, bool ownKeyMatters) {
        StaffSpec spec;
        if (!spec.Load(s, measure, 0, kStaffSpecRecordVersion))
            return false;
        if (spec.IsPercussion() && mode != kKeyChangeNone)
            return false;
        return !ownKeyMatters || !(spec.instflag & IndependentFlag::Key);
    };
    if (!allStaves) {
        if (staff > 0 && takes(staff, false))
            TransposeForKeyChange(staff, oldKey, newKey, mode, measure);
        return;
    }
    // Slots count from 1, and the placeholder staff is left out.
    const int slots = CountInstruments(kScoreIUList, kIUPlainStaff);
    for (int slot = 1; slot <= slots; ++slot) {
        const int16_t s = SlotToInst(kScoreIUList, slot, kIUPlainStaff);
        if (s > 0 && s != kPlaceholderStaff && takes(s, true))
            TransposeForKeyChange(s, oldKey, newKey, mode, measure);
    }
}
