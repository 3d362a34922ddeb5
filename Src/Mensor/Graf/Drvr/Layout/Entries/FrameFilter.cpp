/*
 * Thins a loaded frame to the notes on its keep list and moves its beam starts to positions stored
 * for the staff-measure. ApplyFrameFilter makes one pass over the entries, asking IsKept about
 * each note and turning an entry that loses them all into a rest of the kind the filter's flags
 * choose. In the same pass NextBeamStart feeds it one pending position at a time through a cursor
 * the loop keeps, so the positions must be stored in ascending order to land on the right entries.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/FrameFilter.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"

#include <cstring>

namespace {

#pragma pack(push, 1)
// A kept note: the entry's number and the note's id.
struct KeptNote {
    int32_t entry = 0;
    int16_t noteId = 0, unused[2] = {};
};
// A beam start of a frame in the measure's list.
struct PackedBeamStart {
    int16_t frame;
    int32_t position;
    int16_t unused[2];
};
#pragma pack(pop)
// Incidents are read straight into these structs, so the packing matters: 2 + 4 + 4 bytes give 10,
// while natural alignment of the 32-bit position would make PackedBeamStart 12.
static_assert(sizeof(KeptNote) == 10 && sizeof(PackedBeamStart) == 10, "one incident each");

constexpr int16_t kNoteKeepList = DetailTag::TagHH;
// Display bits a plain rest loses.
constexpr uint16_t kPlainRestDisplayBits = 0x0019;

bool IsKept(int16_t frame, int16_t list, int32_t entry, int noteId) {
    // Both the entry number and the note id must match. A list without incidents keeps nothing, so
    // a filter naming one empties every note entry.
    const int count = CountDetailIncis(kNoteKeepList, static_cast<uint16_t>(frame), static_cast<uint16_t>(list));
    KeptNote kept;
    for (int16_t i = 0; i < count; ++i)
        if (LoadDetailInci(kNoteKeepList, static_cast<uint16_t>(frame), static_cast<uint16_t>(list), i, &kept) &&
            kept.entry == entry && kept.noteId == noteId)
            return true;
    return false;
}

// The next beam start of the frame in the measure's list from incident at on; false when none is left.
bool NextBeamStart(int16_t staff, int16_t measure, int16_t frame, int16_t& at, int32_t& position) {
    const int count =
        CountDetailIncis(DetailTag::BeamStartList, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure));
    PackedBeamStart start{};
    for (; at < count; ++at)
        if (LoadDetailInci(DetailTag::BeamStartList, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), at,
                           &start) &&
            start.frame == frame) {
            position = start.position;
            // The cursor moves past the hit before returning; otherwise the next call would find
            // the same start again.
            ++at;
            return true;
        }
    return false;
}

} // namespace

bool FrameFilterRec::Load(int16_t frame) {
    // Numbers below 1 are turned away before the cast, which would make -1 the record number
    // 65535.
    return frame > 0 && LoadOtherInci(OtherTag::FrameAttributes, static_cast<uint16_t>(frame), 0, this);
}

void ApplyFrameFilter(TGRAF& frame, int16_t staff, int16_t measure, int16_t frameNumber, const FrameFilterRec& filter,
                      const TimeSig& timeSig) {
    (void)timeSig;
    // Both bits of the mask are needed: 0x00C0 takes the beams from the list, while 0x0080 alone
    // leaves the beam flags untouched here.
    const bool fromList = (filter.flag & FrameFilterRec::kBeamSourceMask) == FrameFilterRec::kBeamsFromList;
    int16_t next = 0;
    int32_t pending = 0;
    bool hasPending = fromList && NextBeamStart(staff, measure, frameNumber, next, pending);
    for (int i = 0; i < frame.GetEntryCount() && frame.GetEntry(i)->IsValid(); ++i) {
        TENTRY& e = *frame.GetEntry(i);
        if (filter.keepList != 0 && e.IsNote()) {
            // Counting down keeps the indexes still to be visited valid while notes are deleted.
            for (int n = e.NoteCount() - 1; n >= 0; --n)
                if (!IsKept(frameNumber, filter.keepList, e.entnum, e.notes[n].GetNoteID()))
                    e.DeleteNote(n, false, false);
            if (e.NoteCount() == 0) {
                // Taken before MakeRest so that it describes the entry as it was loaded.
                const bool linked = (e.ef & EntryFlag::Voice2) != 0;
                e.MakeRest();
                // Plain rests win over the replacement note. With flag 0x0600, an emptied entry
                // with Voice2 becomes a plain rest and one without it gets the replacement tone.
                if ((filter.flag & FrameFilterRec::kPlainRests) ||
                    ((filter.flag & FrameFilterRec::kLinkedBecomePlainRests) && linked)) {
                    e.display &= static_cast<uint16_t>(~kPlainRestDisplayBits);
                } else if (filter.flag & FrameFilterRec::kOneNote) {
                    // The rest stands where the replacement note says.
                    e.ef &= ~EntryFlag::FloatingRest;
                    e.ReserveNotes(1);
                    e.notes[0].tcd = filter.replacementTone;
                    e.notes[0].SetNoteID(kSlotWithoutId);
                } else {
                    e.ef |= EntryFlag::FloatingRest;
                }
            }
        }
        if (fromList && !e.IsGrace()) {
            // Old starts are cleared even when no position is left, so the list alone decides.
            // Grace notes keep their flags and never use up a position.
            e.ef &= ~(EntryDrawBits::BeamStart | EntryFlag::Details1061);
            // A position between entries goes to the next one, and each entry takes at most one.
            // With entries at 512, 1024 and 1536 and positions 1000 and 1010, the starts fall on
            // 1024 and 1536.
            if (hasPending && e.elldur >= pending) {
                e.ef |= EntryDrawBits::BeamStart;
                hasPending = NextBeamStart(staff, measure, frameNumber, next, pending);
            }
        }
    }
}
