/*
 * Keeps one highlighted entry and its note mask for the whole program, so setting another entry
 * drops the former highlight. Entry number 0 highlights nothing; mask 5 (binary 101) marks notes 0
 * and 2.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HighlightedNote.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

int32_t highlightedEntry = 0;
uint16_t highlightedMask = 0;
const GlobalReset highlightReset([] { highlightedEntry = 0, highlightedMask = 0; });

} // namespace

void SetHighlightedNotes(int32_t entry, uint16_t noteMask) {
    highlightedEntry = entry;
    highlightedMask = noteMask;
}

bool IsNoteHighlighted(const TENTRY& entry, int n) {
    return highlightedEntry != 0 && entry.entnum == highlightedEntry && n >= 0 && n < entry.NoteCount() &&
           (highlightedMask >> n & 1) != 0;
}
