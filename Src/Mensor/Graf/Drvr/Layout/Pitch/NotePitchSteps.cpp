/*
 * Moves a note by splitting its tone code into step and alteration, shifting the step and packing
 * both again, with helpers that turn steps into semitones and wrap a value into a range.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePitchSteps.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"

namespace {

constexpr int kScaleSteps = 7;
constexpr int kOctaveSemitones = 12;
constexpr int kMajorScaleSemitones[kScaleSteps] = {0, 2, 4, 5, 7, 9, 11};

} // namespace

int StepsToSemitones(int steps) {
    return kOctaveSemitones * (steps / kScaleSteps) + kMajorScaleSemitones[steps % kScaleSteps];
}

int WrapIntoRange(int value, PitchRange range) {
    if (range.length <= 0)
        return value;
    // A remainder rather than a loop of additions: the value may lie any number of lengths away.
    int offset = (value - range.start) % range.length;
    // The remainder keeps the sign of the dividend: -3 with start 0 and length 7 is still -3 here
    // and becomes 4.
    if (offset < 0)
        offset += range.length;
    return range.start + offset;
}

bool PacksThroughPercussionMap(const NoteRec& note) {
    return GetPercussionMapMode() && note.GetNoteID() != kSlotWithoutId && GetCurrentPercussionEntryCount() > 0;
}

void MoveNoteBySteps(NoteRec& note, int steps, const NotePitchContext& context) {
    if (steps == 0)
        return;
    int alteration = 0;
    const int step = GetToneCodeStep(note, context, &alteration);
    note.SetToneCode(step + steps, alteration, PacksThroughPercussionMap(note), nullptr);
}

void TransposeNote(NoteRec& note, int steps, int chromatic, const KeySigInfo& key, const NotePitchContext& context) {
    if (steps == 0 && chromatic == 0)
        return;
    // The scale table cannot take a negative index, so a downward interval is converted as
    // positive and negated: steps -2 with chromatic -1 give -4 - 1 = -5.
    const int semitones = (steps < 0 ? -StepsToSemitones(-steps) : StepsToSemitones(steps)) + chromatic;
    const int pitch = key.NoteToMidi(note, context, 0, 0);
    int alteration = 0;
    const int step = GetToneCodeStep(note, context, &alteration);
    const int moved = key.KeyNumberOf(step + steps, alteration);
    // The alteration absorbs what the shifted step misses: 60 raised by 4 semitones, with moved at
    // 63, adds 1.
    note.SetToneCode(step + steps, alteration + pitch + semitones - moved, PacksThroughPercussionMap(note), nullptr);
}
