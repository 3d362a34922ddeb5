#pragma once
// The items of Simple Entry's context menu that depend on the selection: on a percussion staff one item per note type
// of the staff's percussion map, whose choice sets the selected notes to that type; and the items whose dialogs the
// program does not have, greyed.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

// Greys the key signature and expression items, and appends, after a separator, an item for each note type of the
// percussion map of the staff at the measure (its id the type less 1 from the context menu's first percussion id;
// the current note type checked); no type items on other staves or for a map without types. The count of type
// items added.
int PrepareSimpleContextMenu(HMENU popup, int16_t staff, int16_t measure, uint16_t current);
