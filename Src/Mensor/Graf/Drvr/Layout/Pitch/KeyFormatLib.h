#pragma once
// Key formats other than major and minor in clip and library files: a format's Others records, its tables of the
// accidentals' octaves by clef and the font of its symbols by name. The key-format section of library files holds
// every such format of the document; loading adds each under a free id of its kind, or takes an equal format the
// document has.

#include "Mensor/File/ScoreFiles/ClipContents.h"

#include <cstdint>

// The records of format id with the font of its symbols; 0 or the first write error.
int WriteKeyFormat(LIBFILE& file, uint16_t id);
// The format stored under a free id of its kind (below 0x40, the high byte of a key word with a count, or a whole
// key word from 0x4000 on), or the id of an equal format the document has; 0 when no id is free.
uint16_t MergeKeyFormat(const ClipKeyFormat& format, bool wholeWord);
// Every format of the current document other than major and minor, then the null packet; 0 or the first error.
int WriteKeyFormatsSection(LIBFILE& file);
// With the section's first packet current: the formats up to the null packet merged; 0 or the error.
int ReadKeyFormatsSection(LIBFILE& file);
