#pragma once
// Frames read as note lists and written anew: the notes of a frame's entries as sounding keys with their onsets and
// ends, the notes of a graph notated from such a list remembering the entry and note each came from, and the
// source entries whose details go along.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Play/Quantise.h"

#include <vector>

class KeySigInfo;

// The notes of the frame's valid note entries (grace notes apart) appended to the list as sounding keys in the
// key, each with its onset and end in the measure moved by the offset; with ties, a note's ties to the next and
// from the previous entry go into its flags.
void AppendFrameEvents(const TGRAF& graph, const KeySigInfo& key, ScrbList& list, int32_t offset = 0,
                       bool ties = false);
// Ends the list with its end record.
void EndNoteList(ScrbList& list);
// Each written note that starts a note of the list remembers the entry and note it came from, so that its details
// follow it.
void RecordNoteOrigins(TGRAF& graph, const ScrbList& kept, const KeySigInfo& key);
// The source's entries with the details of those that gave the graph no note left out: an entry's own details
// (articulations, lyrics, stems) go only where its notes went.
std::vector<TENTRY> ContributingEntries(const TGRAF& source, const TGRAF& graph);
