#pragma once
// The percussion-map section of library files: every map of the document as a percussion-map packet; loading
// stores each map with notes under a new id, unless the document has a map with the same notes already.

#include "Mensor/File/ScoreFiles/DrumMapLib.h"

class PercussionMap;

// The packet of a map, and the map a packet carries (its id not set).
DRUMMAPLIB MakeDrumMapPacket(const PercussionMap& map);
PercussionMap MapOfDrumMapPacket(const DRUMMAPLIB& packet);
// Every map of the current document, then the null packet; 0 or the first write error.
int WritePercussionMapsSection(LIBFILE& file);
// With the section's first packet current: the maps up to the null packet stored; 0 or the error.
int ReadPercussionMapsSection(LIBFILE& file);
