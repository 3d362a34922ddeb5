/*
 * Runs the articulation list dialog seeded with the first definition's number, and folds an empty
 * document, Cancel and the no-item choice into 0.
 */
#include "Scv/Edits/ArticulationChooser.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Scv/ScoreDialogs/LibrarySelectDialogs.h"

int16_t ChooseArticulation(HWND owner) {
    int16_t first = 0;
    if (!NextArticDefNumber(first))
        return 0;
    uint16_t chosen = static_cast<uint16_t>(first);
    if (!RunArticSelectDialog(owner, chosen, nullptr, true) || chosen == SelectItems::kNoItem)
        return 0;
    return static_cast<int16_t>(chosen);
}
