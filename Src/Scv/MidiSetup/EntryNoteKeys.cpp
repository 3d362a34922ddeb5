/*
 * Gives the MIDI key of one note, from the percussion map when that has a key for the note's type
 * and otherwise from the note's pitch.
 */
#include "Scv/MidiSetup/EntryNoteKeys.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <algorithm>

namespace {

constexpr int kTopEntryKey = 127;

} // namespace

uint8_t EntryNoteKey(const TENTRY& entry, int n, const KeySigInfo& key, int32_t percussionMap) {
    const NoteRec& note = entry.notes[n];
    // An entry numbered 0 goes by pitch alone, as the note code is looked up by entry number.
    if (percussionMap >= 0 && entry.entnum != 0) {
        const NoteCodeRec code(entry.entnum, static_cast<int16_t>(note.GetNoteID()));
        if (code.noteType != 0) {
            const uint8_t mapped = GetKeyOfTypeForRef(percussionMap, code.noteType);
            if (mapped != PercNoteType::NoKey)
                return mapped;
        }
    }
    const int midi = key.NoteToMidi(note, NotePitchContext(&key, entry.ef, entry.entnum), 0, entry.entnum);
    // Unclamped, a pitch of 260 would wrap to key 4 in the cast; here it gives 127.
    return static_cast<uint8_t>(std::clamp(midi, 0, kTopEntryKey));
}
