// Notes held in chromatic form (key numbers with spelling requests) turned back into tone codes of a key.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/AccidentalFlags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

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

// A key outside the scale is spelled from a neighbouring scale step: a step the signature lowers is raised back
// (B in F major), a step it raises is lowered back (C in D major); otherwise flat keys write flats and the others
// sharps.
void RequestSpellings(TGRAF& graph, const KeySigInfo& key) {
    const int divisions = key.GetChromaticDivisions();
    if (divisions <= 0)
        return;
    constexpr bool kAltered[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    int count = 0;
    SplitKeyWordChecked(key.GetKeyWord(), &count);
    const uint32_t below = ChromaticNoteFlag::SpellToNeighbour;
    const uint32_t above = ChromaticNoteFlag::SpellToNeighbour | ChromaticNoteFlag::NeighbourAbove;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& entry = *graph.GetEntry(i);
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
            const int offset = entry.notes[n].tcd - key.GetAttributes().middleCKey;
            const int d = (offset % divisions + divisions) % divisions;
            if (key.IsScaleStep(d))
                continue;
            uint32_t request = count < 0 ? above : below;
            if (divisions == 12) {
                const int pc = (entry.notes[n].tcd % 12 + 12) % 12;
                if (kAltered[(pc + 11) % 12])
                    request = below;
                else if (kAltered[(pc + 1) % 12])
                    request = above;
            }
            entry.notes[n].flags |= request;
        }
    }
}

} // namespace

void GrafLayout::AssignPitchesFromMidiKeys(TGRAF& graph, const KeySigInfo& key) {
    RequestSpellings(graph, key);
    SpellChromaticNotes(graph, key);
}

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
