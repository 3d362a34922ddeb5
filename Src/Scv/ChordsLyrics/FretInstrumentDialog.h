#pragma once
// The fretted instruments of the document: their list in a combo box of another dialog, and the dialog that edits
// and manages them (name, string and fret counts, the open pitch of every string, the diatonic fret layout, the
// default instrument).

#include "Platform/Mfc/WinUser.h"

#include <cstdint>
#include <string>
#include <vector>

// Every stored instrument in id order (the id as each entry's value), the selected one chosen; the combo box is
// hidden while it fills.
void FillFretInstCombo(HWND dialog, int id, int16_t selected);
// The id of the combo box's chosen entry, 0 for none.
int16_t SelectedFretInst(HWND dialog, int id);

// The name of a copy: the name shortened so that the copy text (string 23025) stays whole within bytes - 1.
std::string FretCopyName(const std::string& name, int bytes);
// A new entry (value 0) at the end of a combo box, chosen: a record not yet stored.
void AddUnstoredComboEntry(HWND dialog, int id, const std::string& name);

// The first chromatic one-string instrument tuned to the key, else a new one (20 frets) named after the key; its id.
int16_t FindOrCreateSingleStringInst(int16_t key);

// The MIDI keys sounded one after another on the output of the current layer of the staff, as the fretboard dialogs
// audition them.
void SoundFretKeys(const std::vector<int>& keys, int16_t staff, int16_t measure);

// Edits the instruments, starting on instrument (the default one when it does not exist). Every switch, new
// instrument, deletion and default change is stored as it is made (each an undoable step); OK stores the last
// edits and gives the instrument the dialog ended on. True on OK.
bool RunFretInstDialog(HWND parent, int16_t& instrument);
