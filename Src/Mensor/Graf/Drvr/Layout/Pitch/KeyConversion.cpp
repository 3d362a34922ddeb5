// Pitch conversion in a key: steps and alterations to key numbers and back.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <cstdlib>

namespace {

// A division carries a wanted degree when its step bit is set and its letter bits equal that
// degree; both are compared at once.
constexpr uint32_t kStepMatch = KeyMapWord::Step | KeyMapWord::Letter;
constexpr uint32_t kPlayedNeighbour = 0x800000;
constexpr uint32_t kPlayedNeighbourAbove = 0x400000;
constexpr int kDiatonicOctave = 7;

// The octave correction of a step word: B sharp (bit 30) sounds in the octave above its division's.
int OctaveShift(uint32_t word) {
    // The shift is added when going from step to key number and subtracted on the way back. Degree
    // 6 at division 0 with shift 1 gives 72 for middle C 60, not 60.
    if (word & KeyMapWord::OctaveBelow)
        return 1;
    if (word & KeyMapWord::OctaveAbove)
        return -1;
    return 0;
}

} // namespace

int KeySigInfo::DegreeOf(int s) const {
    int steps = scaleSteps > 0 ? scaleSteps : 7;
    // Floor division keeps negative steps in range: with seven steps, -1 gives 6.
    return s - FloorDiv(s, steps) * steps;
}

int KeySigInfo::KeyNumberOfStep(int s) const {
    int steps = scaleSteps > 0 ? scaleSteps : 7;
    int octave = FloorDiv(s, steps);
    int degree = s - octave * steps;
    // Stays at this value if no division carries the degree, which gives the first key of the next
    // octave.
    int i = divisions;
    int shift = 0;
    for (int d = 0; stepMap && d < divisions; ++d) {
        uint32_t word = static_cast<uint32_t>(stepMap[d]);
        if ((word & kStepMatch) == (KeyMapWord::Step | static_cast<uint32_t>(degree))) {
            i = d;
            shift = OctaveShift(word);
            break;
        }
    }
    // In C major with middle C at 60, step 8 is octave 1, degree 1, division 2: 2 + 60 + 12 = 74.
    return i + attributes.middleCKey + divisions * (octave + shift);
}

int KeySigInfo::KeyNumberOf(int d, int a) const {
    int k = KeyNumberOfStep(attributes.harmRefer + tonalCentre + d);
    // The alteration is counted in units of aGoToKey per key and the division drops any remainder:
    // 3 units at 2 per key move one key. A zero unit counts as 1.
    if (a != 0)
        k += a / (attributes.aGoToKey != 0 ? attributes.aGoToKey : 1);
    return k;
}

int KeySigInfo::StepOfKeyNumber(int k, int* alteration) const {
    if (alteration)
        *alteration = 0;
    int j = 0, octave = 0;
    if (divisions > 0) {
        int offset = k - attributes.middleCKey;
        octave = FloorDiv(offset, divisions);
        j = offset - octave * divisions;
    }
    if (!stepMap || divisions <= 0)
        return -tonalCentre;
    uint32_t word = static_cast<uint32_t>(stepMap[j]);
    int distance = 0;
    if (!(word & KeyMapWord::Step)) {
        // A division emptied by a raised step looks upward for that step; any other empty one
        // looks downward.
        int direction = (word & KeyMapWord::VacatedByRaised) ? 1 : -1;
        int at = j;
        for (int n = 1; n < divisions; ++n) {
            at += direction;
            if (at >= divisions) {
                // Crossing the edge of the map changes the octave as well, or the step would come
                // out a whole octave off.
                at = 0;
                ++octave;
            } else if (at < 0) {
                at = divisions - 1;
                --octave;
            }
            if (static_cast<uint32_t>(stepMap[at]) & KeyMapWord::Step) {
                distance = n * direction;
                word = static_cast<uint32_t>(stepMap[at]);
                break;
            }
        }
        if (!(word & KeyMapWord::Step))
            return -tonalCentre;
    }
    // The alteration leads from the step found back to the key. In C major, key 61 finds step 0
    // one division below, so the alteration is 1; in G major, F natural finds F sharp above and
    // gets -1.
    if (alteration)
        *alteration = -distance;
    octave -= OctaveShift(word);
    return static_cast<int>(word & KeyMapWord::Letter) + octave * scaleSteps - tonalCentre;
}

int KeySigInfo::GetKeyAlterationOnStep(int degree) const {
    // Accidentals are numbered from 1, and the first entry on the degree decides.
    for (int i = 1; i <= accidentalCount; ++i)
        if (const KeyAcciEntry* e = GetAccidental(i); e && e->step == degree)
            return e->alteration;
    return 0;
}

int KeySigInfo::GetDivisionOfDisplacement(int d) const {
    int degree = DegreeOf(attributes.harmRefer + tonalCentre + d);
    for (int i = 0; stepMap && i < divisions; ++i)
        if ((static_cast<uint32_t>(stepMap[i]) & kStepMatch) == (KeyMapWord::Step | static_cast<uint32_t>(degree)))
            return i;
    // No division of the map carries the degree; the result has no octave in it either way.
    return -1;
}

int KeySigInfo::GetNoteTotalAlteration(const NoteRec& note, const NotePitchContext& context) const {
    int a = 0;
    int d = GetToneCodeStep(note, context, &a);
    // Adds the signature's alteration to the note's own: F natural in G major is 1 + -1 = 0.
    return GetKeyAlterationOnStep(DegreeOf(attributes.harmRefer + tonalCentre + d)) + a;
}

int KeySigInfo::NoteToMidi(const NoteRec& note, const NotePitchContext& context, int percussionMap, int32_t) const {
    // The mode is switched off only while the step is decoded, and the earlier value must be put
    // back before returning because other code reads it.
    bool mode = SetPercussionMapMode(false);
    int a = 0;
    int d = GetToneCodeStep(note, context, &a);
    SetPercussionMapMode(mode);
    // Percussion MIDI maps give no key until they are kept; the pitch of the note stands.
    (void)percussionMap;
    return KeyNumberOf(d, a);
}

void KeySigInfo::NotesToMidi(const NoteRec* notes, int count, const NotePitchContext& context, int* keyNumbers,
                             int percussionMap, int32_t entry) const {
    // The whole array is zeroed first because the second loop stops at the first absent note,
    // leaving 0 for the rest.
    for (int i = 0; i < count; ++i)
        keyNumbers[i] = 0;
    for (int i = 0; i < count && notes[i].IsPresent(); ++i)
        keyNumbers[i] = NoteToMidi(notes[i], context, percussionMap, entry);
}

int KeySigInfo::StepOfPlayedNote(int k, uint32_t flags) const {
    if (!stepMap || divisions <= 0)
        return 0;
    int offset = k - attributes.middleCKey;
    int octave = FloorDiv(offset, divisions);
    int j = offset - octave * divisions;
    if (flags & kPlayedNeighbour) {
        int direction = (flags & kPlayedNeighbourAbove) ? 1 : -1;
        // At most one round of the map, so a map without any step still ends the loop.
        for (int n = 0; n < divisions && !(static_cast<uint32_t>(stepMap[j]) & KeyMapWord::Step); ++n) {
            j += direction;
            if (j >= divisions) {
                j = 0;
                ++octave;
            } else if (j < 0) {
                j = divisions - 1;
                --octave;
            }
        }
    }
    uint32_t word = static_cast<uint32_t>(stepMap[j]);
    // A key off the scale without a neighbour request gives 0, the same value as step 0.
    if (!(word & KeyMapWord::Step))
        return 0;
    return static_cast<int>(word & KeyMapWord::Letter) + kDiatonicOctave * (octave - OctaveShift(word));
}
