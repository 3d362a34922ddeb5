/*
 * Gives the notes of a tablature staff their strings in two passes over each entry. The first
 * deletes assignments the instrument cannot play, the second stores a chosen string for every note
 * left without one, provided a choice was found.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/TabFingering.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"

#include <vector>

namespace {

bool StringReachesKey(const FretInst& instrument, int string, int midiKey) {
    // A string number outside the instrument counts as unreachable. Only the lower limit is
    // tested: an open key of 40 reaches 43 but not 38.
    const int open = string > 0 && string <= instrument.GetStringCount() ? instrument.GetOpenKey(string) : -1;
    return open >= 0 && open <= midiKey;
}

} // namespace

bool TabFingering(TGRAF& frame, const StaffSpec& spec, const KeySigInfo& key, int32_t from, int32_t to) {
    if (!spec.IsTablature())
        return false;
    FretInst instrument(spec.fretInstID);
    bool stored = false;
    frame.ForEachEntryIn(from, to, [&](TENTRY& entry) {
        if (!entry.IsNote() || entry.entnum == 0)
            return;
        NotePitchContext context;
        context.InitFromEntry(&key, entry);
        // A string that does not reach its note is chosen afresh.
        for (int n = 0; n < entry.NoteCount(); ++n) {
            const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
            const int string = GetNoteString(entry.entnum, id);
            if (string != 0 &&
                !StringReachesKey(instrument, string, key.NoteToMidi(entry.notes[n], context, 0, entry.entnum)))
                DeleteNoteStringAssignment(entry.entnum, id);
        }
        // Runs after the deletions, so that unplayable strings are no longer on record. Choices
        // are matched to notes by index.
        const std::vector<TabStringChoice> choice = instrument.AssignTabStrings(entry, key, 0, false, 0);
        for (size_t n = 0; n < choice.size(); ++n) {
            const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
            // The save stands before the || so that it still runs once stored is true.
            if (choice[n].string > 0 && !HasNoteStringAssignment(entry.entnum, id))
                stored = SaveNoteStringAssignment(entry.entnum, id, choice[n].string) || stored;
        }
    });
    return stored;
}
