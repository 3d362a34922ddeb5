/*
 * Turns a frame's notes into timed key records and, once a new graph has been notated from such a
 * list, traces its notes back to their sources. RecordNoteOrigins stores those origins on the
 * graph's notes, and ContributingEntries reads them, so it must run second.
 */
#include "Scv/Edits/FrameNoteLists.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Play/FrameNoteEvents.h"

#include <algorithm>

void AppendFrameEvents(const TGRAF& graph, const KeySigInfo& key, ScrbList& list, int32_t offset, bool ties) {
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = graph.entries[i];
        if (!e.IsValid() || !e.IsNote() || e.IsGrace())
            continue;
        NotePitchContext context;
        context.InitFromEntry(&key, e);
        for (int j = 0; j < e.NoteCount(); ++j) {
            SCRBRECORD r;
            GrafNoteEvents::FillNoteEvent(r, e, j, context, key, offset);
            if (!ties)
                r.flags &= ~(ScrbFlag::kTiedToNext | ScrbFlag::kTiedFromPrevious);
            list.Append(r);
        }
    }
}

void RecordNoteOrigins(TGRAF& graph, const ScrbList& kept, const KeySigInfo& key) {
    // Each record serves one note: two notes with the same onset and key take two different
    // records.
    std::vector<bool> used(static_cast<size_t>(kept.EndIndex()), false);
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& e = graph.entries[i];
        if (!e.IsValid() || !e.IsNote())
            continue;
        NotePitchContext context;
        context.InitFromEntry(&key, e);
        for (int j = 0; j < e.NoteCount(); ++j) {
            const int midi = std::clamp(key.NoteToMidi(e.notes[j], context, 0, e.entnum), 0, 127);
            // The first unused record with the note's onset and key wins; a note at 1024 with key
            // 60 passes over a record at 1024 with key 62. A note without a match gets no origin
            // here.
            for (int r = 0; r < kept.EndIndex(); ++r)
                if (!used[static_cast<size_t>(r)] && kept[r].attack == e.elldur && kept[r].key == midi) {
                    e.SetNoteOrigin(j, kept[r].sourceNoteId, kept[r].sourceEntry);
                    used[static_cast<size_t>(r)] = true;
                    break;
                }
        }
    }
}

std::vector<TENTRY> ContributingEntries(const TGRAF& source, const TGRAF& graph) {
    uint32_t detailBits = 0;
    uint16_t extraBits = 0;
    // Collects the flag bits of all detail kinds; the table ends at a row with both masks 0.
    for (const EntryDetailKind* row = EntryDetailKinds; row->entryMask != 0 || row->extraMask != 0; ++row) {
        detailBits |= row->entryMask;
        extraBits |= row->extraMask;
    }
    // Works on copies, so the source frame keeps its flags. Each entry stays in the result; only
    // the detail bits of those that gave no note are cleared.
    std::vector<TENTRY> entries(source.entries.GetPointer(0), source.entries.GetPointer(0) + source.GetEntryCount());
    for (TENTRY& e : entries) {
        bool contributed = false;
        for (int i = 0; i < graph.GetEntryCount() && !contributed; ++i)
            for (int j = 0; j < graph.entries[i].NoteCount() && !contributed; ++j) {
                int16_t noteId = 0;
                int32_t entry = 0;
                contributed = graph.entries[i].GetNoteOrigin(j, noteId, entry) && entry == e.entnum;
            }
        if (!contributed) {
            e.ef &= ~detailBits;
            e.xef = static_cast<uint16_t>(e.xef & ~extraBits);
        }
    }
    return entries;
}

void EndNoteList(ScrbList& list) {
    SCRBRECORD end{};
    end.attack = end.release = kNoTime;
    list.Append(end);
}
