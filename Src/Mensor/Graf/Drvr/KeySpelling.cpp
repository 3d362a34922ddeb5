// Notes held in chromatic form (key numbers with spelling requests) turned back into tone codes of a key.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/AccidentalFlags.h"
#include "Mensor/Graf/Drvr/KeySigInfo.h"
#include "Mensor/Graf/Drvr/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/ToneCode.h"

#include <algorithm>

namespace {

using namespace ChromaticNoteFlag;
constexpr uint32_t kRequestBits = ShowAccidental | NeighbourAbove | SpellToNeighbour;
constexpr uint32_t kCarriedBits = 0xFFFF0000;
using ToneCodeBits::DisplacementShift;
constexpr int16_t kAlterationNegative = ToneCodeBits::AlterationNegative;
constexpr int16_t kAlterationSize = ToneCodeBits::AlterationSize;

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

NoteRec* NoteRec::SpellChromatic(const KeySigInfo& key, NoteRec* result) const {
    uint32_t out = flags & kCarriedBits;
    if (out & ShowAccidental)
        out |= NoteFlag::AccidentalShown;
    out &= ~kRequestBits;

    bool mode = SetPercussionMapMode(false);
    int moved = 0;
    int diatonic = key.DiatonicFromChromatic(*this, &moved);
    SetPercussionMapMode(mode);
    const KeySigAttrib& attributes = key.GetAttributes();
    auto displacement = static_cast<int16_t>(diatonic - attributes.harmRefer - key.GetTonalCentre());
    auto tone = static_cast<int16_t>(static_cast<uint16_t>(displacement) << DisplacementShift);
    // The alteration counts the divisions the request moved the note to its neighbouring step (always at least
    // one); a damaged key without scale steps moves it nowhere and gives none.
    constexpr int kAboveToNegative = 19; // flag bit 22 to tone-code bit 3
    int bits = static_cast<int>((flags >> kAboveToNegative) & kAlterationNegative) |
               ((moved * attributes.aGoToKey) & kAlterationSize);
    tone = static_cast<int16_t>(tone | (moved > 0 ? bits : 0));
    result->tcd = tone;
    result->flags = out;
    return result;
}

void TGRAF::SpellChromaticNotes(const KeySigInfo& key) {
    int n = std::max(entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = entries[i];
        if (!entry.IsValid())
            break;
        for (int k = 0; k < entry.numNotes && k < kMaxEntryNotes; ++k)
            entry.notes[k].SpellChromatic(key, &entry.notes[k]);
    }
    FinishRespelledEntries(key);
}

void TGRAF::FinishRespelledEntries(const KeySigInfo&) {
    // Within one key the displacement order is the pitch order, so the notes sort by their tone codes.
    int n = std::max(entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = entries[i];
        entry.SortNotes();
        MakeNoteIdsUnique(entry);
        MarkAdjacentStepNotes(entry.notes, std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes), NotePitchContext());
    }
}
