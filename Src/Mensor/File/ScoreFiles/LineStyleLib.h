#pragma once
// A smart-shape line style travelling with copied music: its record, then the texts it shows, the font of a
// character line and the shapes drawn at its ends. Stored into a document with new numbers for the texts and
// shapes; a style equal to one the document has already is not kept twice.

#include "Mensor/File/ScoreFiles/ClipPackets.h"
#include "Mensor/File/ScoreFiles/ShapeGroupLib.h"

#include <cstdint>
#include <vector>

class SmartLineStyle;

// The line style's record (cmper: its number), 70 bytes.
class SSLINESTYLELIB : public RECORDKIND<SSLINESTYLELIB> {
public:
    SSLINESTYLELIB();
};
RECORDLIB MakeLineStyleLib();

struct LineStyleGroup {
    RECORDLIB record = MakeLineStyleLib();
    std::vector<LYRCLIP> texts;
    bool hasFont = false;
    FONTNAMELIB font;
    std::vector<ShapeGroup> endShapes;
};

// Each text of the style that exists, as one packet in its own number. 0 or the first write error.
int CopyLineStyleTexts(LIBFILE& file, const SmartLineStyle& style);
// The packets of line style n; nothing for a style that does not exist. 0 or the first write error.
int WriteLineStylePackets(LIBFILE& file, uint16_t number);
// With a line style's record current: it and its group read; the packet after them is current. 0 or the error.
int ReadLineStyleGroup(LIBFILE& file, LineStyleGroup& group);
// The text of the style's slot (0 to 4; another index is slot 0) stored under a new text number, which the slot takes;
// the number, 0 when it could not be stored.
uint16_t PasteLineStyleText(SmartLineStyle& style, int index, const LYRCLIP& text);
// The style stored with its texts, font and end shapes, or the number of an equal style the document has. 0 when
// nothing could be stored.
uint16_t StoreLineStyleGroup(const LineStyleGroup& group);
