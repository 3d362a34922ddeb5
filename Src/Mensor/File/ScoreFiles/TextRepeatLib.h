#pragma once
// Text-repeat definitions in clip files: the definition's incidents (its look, then its pass numbers) as packets of
// its number, the font it names by name, its enclosure and its text; stored in another document under a new number
// or folded into an equal definition there.

#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/LibraryPackets.h"

#include <cstdint>
#include <vector>

// A text-repeat assignment of a measure (cmper: the measure), its two incidents.
class TextRepeatAssignLib : public RECORDKIND<TextRepeatAssignLib> {
public:
    TextRepeatAssignLib();
};
RECORDLIB MakeTextRepeatAssignLib();
// One incident of a text-repeat definition (cmper: its number); consecutive packets of one number are its incidents.
class TextRepeatDefLib : public RECORDKIND<TextRepeatDefLib> {
public:
    TextRepeatDefLib();
};
RECORDLIB MakeTextRepeatDefLib();

struct TextRepeatGroup {
    int16_t number = 0;
    std::vector<RECORDLIB> definition;
    bool hasFont = false;
    FONTNAMELIB font;
    std::vector<OTLIB> enclosure;
    std::vector<OTLIB> text;
};

// Writes the definition of that number with its font, enclosure and text; nothing when it does not exist.
int WriteTextRepeatPackets(LIBFILE& file, uint16_t number);
// With a definition's first packet current: its incidents, its font, enclosure and text read (each of its own
// number); the packet after them is current. 0 or the error.
int ReadTextRepeatGroup(LIBFILE& file, TextRepeatGroup& group);
// The definition stored under the first free number with its font mapped, or the number of an equal definition the
// document has (nothing kept twice); 0 when nothing could be stored.
uint16_t StoreTextRepeat(const TextRepeatGroup& group);
