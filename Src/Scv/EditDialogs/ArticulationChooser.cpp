#include "Scv/EditDialogs/ArticulationChooser.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

// A document without definitions still gets the dialog: its Create makes the first one.
int16_t ChooseArticulation(HWND owner) {
    int16_t first = 0;
    if (!NextArticDefNumber(first))
        first = 0;
    uint16_t chosen = static_cast<uint16_t>(first);
    if (!RunArticSelectDialog(owner, chosen, nullptr, true) || chosen == SelectItems::kNoItem)
        return 0;
    return static_cast<int16_t>(chosen);
}
