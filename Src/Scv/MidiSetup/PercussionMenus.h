#pragma once
// The shared percussion menus: the note-type menu (one sub-menu per group of the note-type table), and three menus
// of the percussion MIDI maps of the note-name documents in the percussion map folder (documents, maps, and maps
// after a "no map" choice). A rebuild reloads the program's map table in the same pass, so that the command of a map
// item is its 1-based place in that table; the documents' titles and UTF-8 paths are kept in menu order.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/ScoreDialogs/WinMenu.h"

// The command of the map choice menu's "no map" item.
inline constexpr int32_t kNoPercMidiMapCommand = -2;

SVMenu& GetPercNoteTypeMenu();
// Fills the note-type menu anew from the group tree: the top-level groups in list order, each with its child groups
// and then its note types.
void BuildPercNoteTypeMenu(const SCVLIST<PercGroupNode>& groups);

// Each is created empty on first request.
SVMenu* GetPercMIDIMapFileMenu();
SVMenu* GetPercMIDIMapMenu();
SVMenu* GetPercMIDIMapChoiceMenu();
// Deletes the three map menus and empties the document lists; whether any menu existed.
bool DestroyPercMIDIMapMenus();
// Rebuilds the three map menus from the percussion map folder; the program's map table, which the caller has set
// to the built-in map alone, gains the maps of every document in menu order. The result of the destruction.
bool RebuildPercMIDIMapMenus();

SCVLIST<ScvString> GetPercMIDIMapDocumentTitles();
SCVLIST<ScvString> GetPercMIDIMapDocumentPaths();
