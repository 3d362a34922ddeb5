#pragma once
// Taking entries out of their chain, deleting the details attached to an entry, the entries of a frame and a
// layer's frame, and removing a frame from its holder with the records of the frame number.

#include "Mensor/Edit/Entr/TGraf.h"

// Takes the record out of its chain (its predecessor and successor are joined and saved); true when it had a link.
// The record itself is not saved.
bool UnlinkEntryRecord(ENTRYREC& record);
// Loads the entry, unlinks it and saves it when it had links.
void UnlinkEntry(int32_t entry);
// Cuts first..last out of its chain, joining the run's outer neighbours.
void DetachEntryRun(int32_t first, int32_t last);
// Every detail attached to the entry (of lyric entry info only incident 0).
void DeleteEntryDetails(int32_t entry);
// The details of the kinds whose masks meet the flag words.
void DeleteEntryDetailsByMask(int32_t entry, uint32_t entryFlags, uint16_t extraFlags);
void DeleteFrameEntries(int16_t frame);
// False when the staff and measure have no frame holder; a mirror's entries are left in place.
bool DeleteLayerFrame(int16_t staff, int16_t measure, int layer);

// The frame record, its attributes and its detail records.
void DeleteFrameRecords(int16_t frame);
// Clears the holder's slots naming the frame (deleting the holder when none keeps a frame), then deletes the
// frame's records.
bool RemoveFrameFromHolder(int16_t staff, int16_t measure, int16_t frame);
bool DeleteFrameHolder(int16_t staff, int16_t measure, GFHOLD& holder);

bool EntryRecordsEqual(const ENTRYREC& a, const ENTRYREC& b);
// The target keeps its stem-up, hidden and floating-rest bits, takes the other bits of the source (the top four
// as a union) and its entry number.
void ResetEntryFlags(TENTRY& target, const TENTRY& source);
