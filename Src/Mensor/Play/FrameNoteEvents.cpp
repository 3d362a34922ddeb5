/*
 * Converts the notes of a laid-out frame into a time-sorted event list closed by an end marker.
 * Both public collectors pick a start index and share one loop, which works out a pitch context
 * per entry and fills one event per note. The list is not grown: its size must be set beforehand,
 * and an entry that does not fit whole is left out.
 */
#include "Mensor/Play/FrameNoteEvents.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"

#include <algorithm>

namespace {

constexpr int kLowestEventKey = 0, kHighestEventKey = 127;

int NoteEventsStartIndex(const ScrbList& events, bool append) {
    // Appending starts at the list's end index; when that equals the size, there is no room and
    // nothing is collected.
    return append ? std::min(events.EndIndex(), events.GetSize()) : 0;
}

} // namespace

void GrafNoteEvents::FillNoteEvent(SCRBRECORD& event, const TENTRY& entry, int note, const NotePitchContext& context,
                                   const KeySigInfo& key, int32_t timeOffset) {
    const NoteRec& rec = entry.notes[note];
    event.Clear();
    // Performed times start out equal to the notated ones.
    event.performedAttack = event.attack = timeOffset + entry.elldur;
    event.performedRelease = event.release = event.attack + entry.actdur;
    // Clamped before narrowing to a byte, so a pitch of 130 is stored as 127 rather than as some
    // other value.
    const int midi = std::clamp(key.NoteToMidi(rec, context, 0, entry.entnum), kLowestEventKey, kHighestEventKey);
    event.key = static_cast<uint8_t>(midi);
    event.notationKey = static_cast<int16_t>(midi);
    event.flags = ScrbFlag::kInUse;
    if (rec.flags & NoteFlag::TiedNext)
        event.flags |= ScrbFlag::kTiedToNext;
    if (rec.flags & NoteFlag::TiedPrevious)
        event.flags |= ScrbFlag::kTiedFromPrevious;
    event.sourceEntry = entry.entnum;
    event.sourceNoteId = static_cast<int16_t>(rec.GetNoteID());
    event.velocity = kFrameNoteVelocity;
}

int GrafNoteEvents::CollectNoteEvents(const TGRAF& frame, ScrbList& events, int from, bool withPerformance,
                                      int32_t timeOffset, const KeySigInfo& key) {
    const int last = events.GetSize() - 1;
    // When the start lies past the last slot, the list is returned without a new end marker or a
    // sort.
    int at = std::max(from, 0);
    if (at > last)
        return at;
    const bool stringChannels = withPerformance && GetStringChannelsEnabled();
    for (int i = 0; i < frame.GetEntryCount() && frame.entries[i].IsValid(); ++i) {
        const TENTRY& e = frame.entries[i];
        // One slot stays free for the end marker. With 10 slots and at = 7, a two-note chord fits
        // (9 is not above 9) but a three-note chord is skipped whole; a smaller entry after it may
        // still go in.
        if (!e.IsNote() || at + e.NoteCount() > last)
            continue;
        NotePitchContext context;
        context.InitFromEntry(&key, e);
        for (int n = e.NoteCount() - 1; n >= 0; --n) {
            SCRBRECORD& event = events[at++];
            // Must come before the string lookup, which uses the note id filled in here; a note
            // without a string keeps the channel the cleared event has.
            FillNoteEvent(event, e, n, context, key, timeOffset);
            if (stringChannels)
                if (const int16_t string = GetNoteString(e.entnum, event.sourceNoteId); string != 0)
                    event.channel = GetStringChannel(string);
        }
    }
    // The end marker carries no time and key 255, above the 127 that a note can reach. The
    // returned index is this slot's, so it also tells where the new notes stopped.
    events[at].Clear();
    events[at].SetMarker(kNoTime);
    events[at].key = UINT8_MAX;
    events.SortByTime(from);
    return at;
}

int GrafNoteEvents::CollectNoteEventsAt(const TGRAF& frame, ScrbList& events, bool append, const KeySigInfo& key) {
    return CollectNoteEvents(frame, events, NoteEventsStartIndex(events, append), false, 0, key);
}

int GrafNoteEvents::CollectNoteEventsWithPerformance(const TGRAF& frame, ScrbList& events, bool append,
                                                     int32_t timeOffset, const KeySigInfo& key) {
    return CollectNoteEvents(frame, events, NoteEventsStartIndex(events, append), true, timeOffset, key);
}
