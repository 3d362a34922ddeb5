#pragma once
// The stem-connection table of the document (where stems attach to up to 128 notehead characters of any font):
// the select dialog that lists it, and the editor of one entry, with its number, character and font, the two
// connection points (A for stems up, B for stems down) and a zoomable preview of the notehead in which the points
// are dragged. The stem options of the document options open the select dialog.

#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace StemConnectionItem {
inline constexpr WORD kTemplate = 374;
inline constexpr int Preview = 5, Zoom = 9, Number = 11, NumberSpin = 12, ChooseCharacter = 13, Character = 14;
inline constexpr int ChooseFont = 15, FontName = 17, AX = 22, AY = 23, BX = 25, BY = 26, Reset = 27;
} // namespace StemConnectionItem

// The editor on entry index of the table (a working copy); true on OK, the table then holding the edited entries.
// A new entry starts with character 192 and no offsets.
bool RunStemConnectionEditor(HWND owner, StemConnectList& table, int& index, bool isNew);
// The select dialog of the current document's table: entries created, edited, duplicated, moved and removed, each
// one undo step; index in and out (the chosen entry); true on OK.
bool RunStemConnectionSelectDialog(HWND owner, int& index);

// The current document's table and back.
void GetDocumentStemConnections(StemConnectList& table);
void SetDocumentStemConnections(const StemConnectList& table);
