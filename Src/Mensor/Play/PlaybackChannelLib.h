#pragma once
// The playback-channel section of library files: the document's routes (Others Channel) that have a name, then
// their names (Others ChannelName). Loading replaces the document's routes by the library's and points every
// staff and staff style that played through a route at the route whose name sorts first.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"

// The routes of the current document, then the null packet; 0 or the first write error.
int WritePlaybackChannelsSection(LIBFILE& file);
// With the section's first packet current: the routes up to the null packet read whole, then stored in place of
// the document's. 0 or the error (a damaged section changes nothing).
int ReadPlaybackChannelsSection(LIBFILE& file);
