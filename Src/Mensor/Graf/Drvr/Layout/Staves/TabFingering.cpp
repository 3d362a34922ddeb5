#include "Mensor/Graf/Drvr/Layout/Staves/TabFingering.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"

namespace {

bool StringReachesKey(const FretInst& instrument, int string, int midiKey) {
    const int open = string > 0 && string <= instrument.GetStringCount() ? instrument.GetOpenKey(string) : -1;
    return open >= 0 && open <= midiKey;
}

} // namespace

int StringForFret(const FretInst& instrument, int midiKey, int lowestFret) {
    int best = 0, reaching = 0;
    for (int s = 1; s <= instrument.GetStringCount(); ++s) {
        const int open = instrument.GetOpenKey(s);
        if (open < 0 || open > midiKey)
            continue;
        if (reaching == 0 || open > instrument.GetOpenKey(reaching))
            reaching = s;
        if (midiKey - open >= lowestFret && (best == 0 || open > instrument.GetOpenKey(best)))
            best = s;
    }
    return best != 0 ? best : reaching;
}

bool TabFingering(TGRAF& frame, const StaffSpec& spec, const KeySigInfo& key, int32_t from, int32_t to) {
    if (!spec.IsTablature())
        return false;
    const FretInst instrument(spec.fretInstID);
    bool stored = false;
    frame.ForEachEntryIn(from, to, [&](TENTRY& entry) {
        if (!entry.IsNote() || entry.entnum == 0)
            return;
        NotePitchContext context;
        context.InitFromEntry(&key, entry);
        for (int n = 0; n < entry.NoteCount(); ++n) {
            const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
            const int midiKey = key.NoteToMidi(entry.notes[n], context, 0, entry.entnum);
            if (StringReachesKey(instrument, GetNoteString(entry.entnum, id), midiKey))
                continue;
            const int string = StringForFret(instrument, midiKey, 0);
            if (string > 0)
                stored = SaveNoteStringAssignment(entry.entnum, id, static_cast<int16_t>(string)) || stored;
        }
    });
    return stored;
}
