/*
 * Changes one note of an entry in place and tells the caller whether anything changed.
 * ApplySimpleAccidental checks the index, hands the note to StepNote, and then finds it again once
 * the entry is sorted. StepNote rewrites the tone code, or passes to StepPercussionNote, which
 * leaves the pitch alone and saves another note type for the note. A refused change returns before
 * the sort. FitsMeasure stands apart and weighs durations only.
 */
#include "Scv/SimpleEntry/SimpleEntryNoteOps.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Scv/SimpleEntry/SimpleEntry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The scratch measure: its frames are never checked against a time signature.
constexpr int16_t kScratchMeasure = 0x7FFF;
// The furthest a note's alteration may go either way.
constexpr int kMostAlteration = 7;
// StepPercNoteTypeAtPosition's modes.
constexpr int kPercTypeAtPosition = 0, kPercTypeBackward = 1, kPercTypeForward = 2;

// The value shifted is signed, so a step below zero stays negative.
int NoteOpsStepOf(int16_t toneCode) {
    return toneCode >> ToneCodeBits::DisplacementShift;
}

// The alteration is stored as a size with a separate sign bit, not as a two's complement number,
// so the two parts are masked apart.
int NoteOpsAlterationOf(int16_t toneCode) {
    const int size = toneCode & ToneCodeBits::AlterationSize;
    return (toneCode & ToneCodeBits::AlterationNegative) ? -size : size;
}

// The alteration the key gives the step (a tone code's alteration counts from it).
int KeyAlterationOf(const KeySigInfo& key, int step) {
    NoteRec plain;
    plain.tcd = NoteRec::PackToneCode(step, 0);
    return key.GetNoteTotalAlteration(plain, NotePitchContext());
}

// The note is identified by its entry number and note ID, so a loose note or an entry numbered 0
// is refused.
bool StepPercussionNote(NoteRec& note, const StepNoteRequest& request) {
    if (!request.entry || request.entry->entnum == 0)
        return false;
    const auto position = static_cast<int16_t>(NoteOpsStepOf(note.tcd));
    const NoteCodeRec current(request.entry->entnum, static_cast<int16_t>(note.GetNoteID()));
    uint16_t next = 0;
    if (request.change & StepNoteChange::PercussionForward)
        next = StepPercNoteTypeAtPosition(position, current.noteType, kPercTypeForward, true);
    else if (request.change & StepNoteChange::PercussionBackward)
        next = StepPercNoteTypeAtPosition(position, current.noteType, kPercTypeBackward, true);
    // Reached when the step found no further type, and also for changes with neither direction,
    // such as Natural. The search then starts afresh from the note's position.
    if (next == 0)
        next = StepPercNoteTypeAtPosition(position, 0, kPercTypeAtPosition);
    if (next == 0 || next == current.noteType)
        return false;
    NoteCodeRec code;
    code.noteType = next;
    if (code.SaveForNote(request.entry->entnum, static_cast<int16_t>(note.GetNoteID())) < 0)
        return false;
    request.entry->ef |= EntryFlag::NoteDetails;
    return true;
}

} // namespace

bool FitsMeasure(const TGRAF& frame, int32_t added, const TimeSig& timeSig, int16_t measure, int16_t staff) {
    if (!GetSimpleEntryOptions().checkOverflow || measure == kScratchMeasure || staff == kScratchStaff)
        return true;
    // A pickup's music starts late in the measure and ends at its end.
    const int32_t pickup = GetPickupValue(measure);
    const int32_t limit = pickup > 0 ? GetMeasureStartPos(measure) + pickup : timeSig.GetDuration();
    // An empty or short frame counts as ending where the measure's music starts. With a start of
    // 3072 and a pickup of 1024 the limit is 4096, so adding 1024 to an empty frame just fits.
    const int32_t end = std::max(frame.GetDuration(), GetMeasureStartPos(measure));
    return end + added <= limit;
}

bool StepNote(NoteRec& note, const StepNoteRequest& request) {
    if (request.percussion)
        return StepPercussionNote(note, request);
    const int16_t tone = note.tcd;
    const uint32_t flags = note.flags;
    const int step = NoteOpsStepOf(tone);
    int alteration = NoteOpsAlterationOf(tone);
    if (request.change & StepNoteChange::SetAlteration) {
        int wanted = 0;
        if (request.change & StepNoteChange::Sharp)
            wanted = 1;
        else if (request.change & StepNoteChange::Flat)
            wanted = -1;
        else if (request.change & StepNoteChange::DoubleSharp)
            wanted = 2;
        else if (request.change & StepNoteChange::DoubleFlat)
            wanted = -2;
        // The stored alteration is relative to the key. Where the key gives the step +1, Flat
        // stores -1 - 1 = -2 and Natural stores -1.
        alteration = wanted - (request.key ? KeyAlterationOf(*request.key, step) : 0);
    } else {
        alteration += (request.change & StepNoteChange::HalfStepUp) ? 1 : -1;
    }
    // Tested before anything is written, so a refused note is left untouched.
    if (std::abs(alteration) > kMostAlteration)
        return false;
    note.tcd = NoteRec::PackToneCode(step, alteration);
    if (alteration != 0)
        note.flags |= NoteFlag::AccidentalShown;
    // A newly set flag alone counts as a change. Sharp on an unaltered step the key already
    // sharpens stores 0 again and gives false.
    return note.tcd != tone || note.flags != flags;
}

int ApplySimpleAccidental(TENTRY& entry, int note, uint32_t change, const KeySigInfo& key, bool percussion, bool sort) {
    if (!entry.IsNote() || note < 0 || note >= entry.numNotes)
        return -1;
    StepNoteRequest request{change, &key, &entry, note, percussion};
    if (!StepNote(entry.notes[note], request))
        return -1;
    if (!sort)
        return note;
    // The note keeps its place among the others by pitch.
    const int id = entry.notes[note].GetNoteID();
    // ID and tone code are noted before the sort, because afterwards the old index may hold a
    // different note.
    const int16_t tone = entry.notes[note].tcd;
    entry.SortNotes();
    for (int n = 0; n < entry.numNotes; ++n)
        if (entry.notes[n].tcd == tone && entry.notes[n].GetNoteID() == id)
            return n;
    return note;
}
