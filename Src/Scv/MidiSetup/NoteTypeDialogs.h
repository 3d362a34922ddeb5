#pragma once
// The conversion of a percussion map of the score from one percussion MIDI map definition to another: the notes of
// the map's staves are rewritten so that each keeps its instrument sound. Every conversion made while the dialog is
// open is one undoable edit.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ConvertNoteTypes {
inline constexpr WORD kTemplate = 50493;
namespace Item {
inline constexpr int Maps = 50476, DefinitionName = 50474, Definition = 50478, Apply = 50473, NoMaps = 50481;
inline constexpr int MapLabel = 50475, DefinitionLabel = 50477, ChooseLabel = 50479;
} // namespace Item
} // namespace ConvertNoteTypes

// The map's current definition: the index in the program's table of percussion MIDI maps of the definition its
// record names; -1 when the record names none that is loaded.
int32_t CurrentNoteTypeDefinition(int16_t mapId);
// Converts the notes of the map from one definition to the other and makes the target the map's definition; false
// when nothing was done (the map has no note types, or the definitions are equal).
bool ConvertNoteTypesOfMap(int16_t mapId, int32_t from, int32_t to);

void RunConvertNoteTypesDialog();

// The text of the dialog's name item (10), at most 48 characters, becomes the percussion map's name; false when
// the name could not be stored.
inline constexpr int kPercussionMapNameItem = 10;
inline constexpr int kPercussionMapNameChars = 48;
bool RenamePercussionMap(HWND dialog, int16_t mapId);
