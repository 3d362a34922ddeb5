// Notes held in chromatic form (key numbers with spelling requests) turned back into tone codes of a key.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/AccidentalFlags.h"
#include "Mensor/Graf/Drvr/Layout/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/ToneCode.h"

#include <algorithm>

namespace {

// Note ids 1-12, each once, in a note entry; a rest's slots take the slot id.
void MakeNoteIdsUnique(TENTRY& entry) {
    int count = std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes);
    if (entry.IsNote()) {
        uint32_t seen = 0;
        for (int i = 0; i < count; ++i) {
            int id = entry.notes[i].GetNoteID();
            if (id > kMaxEntryNotes || (id != kNoNoteId && (seen & (1u << id))))
                entry.notes[i].SetNoteID(kNoNoteId);
            else
                seen |= 1u << id;
        }
    }
    entry.AssignNoteIds(false);
}

} // namespace

void GrafLayout::SpellChromaticNotes(TGRAF& graph, const KeySigInfo& key) {
    int n = std::max(graph.entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = graph.entries[i];
        if (!entry.IsValid())
            break;
        for (int k = 0; k < entry.numNotes && k < kMaxEntryNotes; ++k)
            SpellChromatic(entry.notes[k], key, &entry.notes[k]);
    }
    FinishRespelledEntries(graph, key);
}

void GrafLayout::FinishRespelledEntries(TGRAF& graph, const KeySigInfo&) {
    // Within one key the displacement order is the pitch order, so the notes sort by their tone codes.
    int n = std::max(graph.entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = graph.entries[i];
        entry.SortNotes();
        MakeNoteIdsUnique(entry);
        MarkAdjacentStepNotes(entry.notes, std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes), NotePitchContext());
    }
}
