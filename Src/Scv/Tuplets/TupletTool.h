#pragma once
// The tuplet tool: a click on an entry without a tuplet (or a second click on the same entry) makes a tuplet on it
// from the tuplet dialog (or, with a metatool key held, from that metatool); the tuplets of the entry clicked last are
// edited in the dialog (a double-click, Enter), deleted (Delete), flipped (F), reset (Backspace) and changed from
// their context menu. Each change is one undo step after which the staff-measure is rebeamed and respaced.

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/Tools/ToolMessages.h"

#include <cstdint>

// The entry whose tuplets the tool works on: its staff, measure and layer and its number.
struct TupletEntry {
    int16_t staff = 0;
    int16_t measure = 0;
    int layer = 0;
    int32_t entry = 0;
};

// The note values of the dialog's popups (1-based item, MDUR): any other value shows item 5, any other item (of
// the item's low 16 bits) is 512.
int32_t TupletUnitFromPopup(int item);
int TupletUnitToPopup(int32_t unit);

// Dialog 313 on the definition; ratioChanged tells whether a count or a value changed. On OK the document's tuplet
// metatool takes the definition. False when cancelled.
bool EditTupletDefinition(HWND parent, TupletDef& def, bool& ratioChanged);
// A tuplet of the definition on the entry as one undo step; false when the entry does not exist.
bool CreateTuplet(const TupletEntry& at, const TupletDef& def);
// The tuplet of the metatool of the key when one exists, else of the dialog (3 in the time of 2, of the entry's value).
bool CreateTupletAt(int metatoolKey, const TupletEntry& at);
bool EditTupletWithDialog(const TupletEntry& at, int index);
bool DeleteTuplet(const TupletEntry& at, int index);
// The flag changes of the context menu and the F key; false when nothing changed (placement 0 does not flip).
bool SetTupletFlags(int command, const TupletEntry& at, int index);
// The definition takes the defaults again, keeping its counts and values.
bool ResetTupletAppearance(const TupletEntry& at, int index);
bool TupletContextCommand(const TupletEntry& at, int index, int command);

// The tuplet tool's clicks, keys and menu.
bool TupletToolProc(int message, ToolParam param);
