/*
 * Sets and clears the beam break bit of a frame's entries, in two passes. The first goes over the
 * non-grace entries within the given positions, clears their old breaks and sets one wherever an
 * entry starts on a beat. The second, for single-voice common time with the option on, lets
 * JoinFourEighths take away a break that the first pass set, so the order matters.
 */
#include "FrameRebeam.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

void RebeamFrameByTimeSig(TGRAF& graph, const TimeSig& timeSig, int32_t firstPosition, int32_t lastPosition,
                          bool dropSecondaryBreaks, bool keepLyricBreaks) {
    bool voice2 = false;
    int32_t previous = -1;
    int beat = 0;
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        TENTRY& e = graph.entries[i];
        // Noted before the filter, so a voice 2 entry outside the positions still rules out the
        // second pass.
        voice2 = voice2 || e.IsVoice2();
        if (e.IsGrace() || !e.LiesIn(firstPosition, lastPosition))
            continue;
        if (dropSecondaryBreaks && (e.ef & EntryFlag::Details1061)) {
            if (e.entnum != 0)
                DeleteAllEntryDetails(DetailTag::TagsB, e.entnum);
            e.ef &= ~EntryFlag::Details1061;
        }
        if (!keepLyricBreaks || !(e.xef & kLyricBeamBreak)) {
            e.ef &= ~kBeamBreak;
            e.xef = static_cast<uint16_t>(e.xef & ~kLyricBeamBreak);
        }
        // Beat positions start again where the positions go back (voice 2).
        if (e.elldur < previous)
            beat = 0;
        previous = e.elldur;
        // The beat index only moves forward within a voice. With beats at 0 and 1024, an entry at
        // 512 moves it to the second beat and gets no break; an entry at 1024 matches and gets
        // one.
        while (beat < timeSig.CountBeats() && timeSig.GetBeatsDuration(beat) < e.elldur)
            ++beat;
        if (beat < timeSig.CountBeats() && timeSig.GetBeatsDuration(beat) == e.elldur)
            e.ef |= kBeamBreak;
    }
    if (voice2 || timeSig.UsesCompositeRecords() || timeSig.beats != 4 || timeSig.beatDuration != QUARTER ||
        !(GetDocOptions().beamFlags & kBeamFourEighths))
        return;
    // Grace notes take no part: the four eighths are the first four real entries and those from half the measure.
    const int count = graph.GetEntryCount();
    TENTRY* entries = graph.entries.GetPointer(0);
    bool first = true;
    for (int i = 0; i < count && entries[i].IsValid(); ++i) {
        if (entries[i].IsGrace())
            continue;
        if (first || entries[i].elldur == HALF)
            JoinFourEighths(i, count, entries);
        if (!first && entries[i].elldur >= HALF)
            break;
        first = false;
    }
}

void JoinFourEighths(int first, int count, TENTRY* entries) {
    if (!entries || first < 0)
        return;
    TENTRY* e[4] = {};
    // Only real entries advance k; a frame that ends before the fourth is left unchanged.
    for (int i = first, k = 0; k < 4; ++i) {
        if (i >= count || !entries[i].IsValid())
            return;
        if (!entries[i].IsGrace())
            e[k++] = entries + i;
    }
    for (const TENTRY* entry : e)
        if (entry->actdur != EIGHTH)
            return;
    if (e[2]->xef & kLyricBeamBreak)
        return;
    const int16_t options = GetDocOptions().beamFlags;
    const bool restsJoin = (options & kBeamRestsJoin) != 0;
    if (!restsJoin && !e[0]->IsNote())
        return;
    if (!(options & kBeamFromFirstNote) && (!e[1]->IsNote() || !e[2]->IsNote()))
        return;
    if (!restsJoin && !e[3]->IsNote())
        return;
    // With four eighths from a beat, the third falls on the next quarter, so its break alone
    // splits the group. The first entry's break stays and separates the group from what comes
    // before.
    e[2]->ef &= ~kBeamBreak;
}
