// A frame graph's transposition, beside the tone-code packing of notation drawing that it uses.
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/KeySigInfo.h"

bool TGRAF::TransposeRange(int32_t from, int32_t to, int32_t interval, bool chromatic, const KeySigInfo* keyFrom,
                           const KeySigInfo* keyTo, bool down, int32_t option) {
    (void)keyFrom;
    (void)keyTo;
    (void)option;
    if (interval == 0 || chromatic)
        return false;
    const int steps = down ? -interval : interval;
    // The walk ends at the first entry that is not valid; both ends of the time range are
    // inclusive.
    for (int i = 0; i < GetEntryCount() && entries[i].IsValid(); ++i) {
        TENTRY& e = entries[i];
        if (!e.IsNote() || e.elldur < from || e.elldur > to)
            continue;
        for (int n = 0; n < e.NoteCount(); ++n) {
            int alteration = 0;
            // The tone code is split so that only the displacement moves and the alteration is
            // kept: displacement 3 with alteration 1, moved down by 2, becomes displacement 1 with
            // alteration 1.
            const int displacement = e.notes[n].DecodeToneCode(e.entnum, &alteration);
            e.notes[n].SetToneCode(displacement + steps, alteration, false, nullptr);
        }
    }
    return false;
}
