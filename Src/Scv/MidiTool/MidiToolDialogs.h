#pragma once
// The dialogs of the MIDI tool: one per operation and data view, collecting the operation's values into a copy of
// the edit record that goes back only on OK; the number of copies of dragged data; the kind of continuous data.

#include "Scv/Edits/MidiToolFunctions.h"

#include <cstdint>
#include <string>

// The template of the operation's dialog in the view; 0 when the view offers the operation no dialog.
int32_t MidiEditDialogTemplate(int32_t view, int16_t operation);
// The operation's dialog for the record's view; false on Cancel or when there is no dialog.
bool RunMidiEditDialog(MIDIEDITSPEC& spec);
// The number typed (from 1); 0 on Cancel.
int32_t RunMidiCopyCountDialog();
// Controller (its number), program change, channel pressure or pitch wheel; false on Cancel.
bool RunContinuousKindDialog(int16_t& status, int16_t& controller);

// One note's start and stop offsets and key velocity (0-127 on OK), the note named beside them; false on Cancel.
struct SingleNoteValues {
    int16_t start = 0, stop = 0, velocity = 0;
    std::string noteName;
};
bool RunSingleNoteDialog(SingleNoteValues& values);

// The record's values as the dialog shows them and reads them back.
struct MidiEditDialogValues {
    double value1 = 0, value2 = 0, value3 = 0;
    bool check1 = false, check2 = false;
    // The second of the two radio buttons (40 / 50).
    bool second = false;
};
MidiEditDialogValues ShowMidiEditValues(const MIDIEDITSPEC& spec);
void ReadMidiEditValues(const MidiEditDialogValues& shown, MIDIEDITSPEC& spec);
