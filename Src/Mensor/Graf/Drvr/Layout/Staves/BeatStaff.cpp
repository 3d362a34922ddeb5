/*
 * Rewrites a range of measures on the internal beat staff so that each frame holds one note per
 * beat of that measure's time signature. Existing entries are reused: the frame is first grown or
 * trimmed to the beat count, then each entry gets its durations, position, flags and a single note
 * on the middle line. The clef at the beat and the key in effect decide how that note is stored,
 * so a change of metre, clef or key leaves the stored notes stale until the range is rebuilt.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/BeatStaff.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <utility>

namespace {

// The beat staff's notes: valid note entries.
constexpr uint32_t kBeatEntryFlags = EntryFlag::Valid | EntryFlag::Note;
constexpr uint32_t kBeatNoteClearedFlag = 0x00400000;
constexpr uint16_t kBeatEntryClearedExtra = 0x0400;
// The middle line of a five-line staff, in steps below its top line.
constexpr int kMiddleLineSteps = 4;

} // namespace

void RebuildBeatStaff(int16_t first, int16_t last) {
    const int count = MSPEC::CountMeasures();
    if (count <= 0)
        return;
    if (!StaffSpec::Exists(kBeatStaff))
        StaffSpec::SaveBeatStaff(false);
    if (first > last)
        std::swap(first, last);
    // Clamping follows the swap, so a reversed or overlong range still works; with 10 measures, 12
    // to 8 becomes 8 to 10.
    first = static_cast<int16_t>(std::clamp<int>(first, 1, count));
    last = static_cast<int16_t>(std::clamp<int>(last, 1, count));
    for (int16_t m = first; m <= last; ++m) {
        if (!GFHOLD::Exists(kBeatStaff, m)) {
            GFHOLD empty;
            empty.Clear();
            empty.Save(kBeatStaff, m);
        }
        GFHOLD holder;
        TGRAF frame;
        frame.LoadFrame(kBeatStaff, m, 0, {.holder = &holder});
        const TimeSig ts = MSPEC(m).GetTimeSig();
        const int beats = ts.CountBeats();
        if (frame.GetEntryCount() < beats) {
            // Stops the whole rebuild; measures saved earlier in the loop keep their new beats.
            if (frame.AppendEntries(beats - frame.GetEntryCount()) == TGRAF::kCannotGrow)
                break;
        } else {
            // Deleting at index beats trims from the tail: with 4 beats and 6 entries, entry 4
            // goes twice and entries 0 to 3 stay.
            while (frame.GetEntryCount() > beats)
                frame.DeleteEntry(beats, true, true, false);
        }
        // The previous mode is kept and put back after the save, so the caller's setting survives
        // each measure.
        const bool percussion = SetPercussionMapMode(false);
        const KeySigInfo key(GetKeyInEffect(kBeatStaff, m, false));
        for (int j = 0; j < beats; ++j) {
            TENTRY& e = frame.entries[j];
            e.ef = kBeatEntryFlags;
            e.dura = static_cast<int16_t>(ts.GetBeatDuration(j));
            e.actdur = ts.GetBeatDuration(j);
            e.elldur = ts.GetBeatsDuration(j);
            e.xef = static_cast<uint16_t>(e.xef & ~kBeatEntryClearedExtra);
            // Reads the position just stored in elldur, so this must follow that assignment.
            const int16_t clef = GetClefAtPoint(kBeatStaff, m, e.elldur, nullptr, -1, nullptr, nullptr);
            // The note is counted from the clef's reference first and from the tonic when stored:
            // an adjust of -10 gives 6, and a tonal centre of 2 then leaves 4.
            const int fromMiddleC = -kMiddleLineSteps - GetClefDef(clef).adjust;
            e.ReserveNotes(1);
            e.numNotes = 1;
            e.notes[0].SetToneCode(fromMiddleC - key.GetTonalCentre(), 0);
            e.notes[0].flags = (e.notes[0].flags | NoteFlag::Present) & ~kBeatNoteClearedFlag;
        }
        frame.SaveFrame(kBeatStaff, m, 0, {.holder = &holder});
        SetPercussionMapMode(percussion);
    }
}
