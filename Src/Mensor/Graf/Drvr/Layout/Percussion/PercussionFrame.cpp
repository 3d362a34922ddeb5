/*
 * Gives a frame's percussion notes the tone codes that the current percussion map implies; callers
 * select that map beforehand, since only the current one is searched.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionFrame.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"

bool EvaluatePercussionFrame(TGRAF& frame, int32_t from, int32_t to) {
    bool changed = false;
    frame.ForEachEntryIn(from, to, [&](TENTRY& entry) {
        // Note codes are looked up by entry number, so an entry numbered 0 has none to find.
        if (!entry.IsNote() || entry.entnum == 0)
            return;
        for (int n = 0; n < entry.NoteCount(); ++n) {
            NoteRec& note = entry.notes[n];
            const uint16_t type = NoteCodeRec(entry.entnum, static_cast<int16_t>(note.GetNoteID())).noteType;
            int index = 0;
            if (type == 0 || !FindCurrentPercEntryIndex(type, index))
                continue;
            const int16_t before = note.tcd;
            note.SetToneCodeFromNoteType(type);
            changed = changed || note.tcd != before;
        }
    });
    return changed;
}
