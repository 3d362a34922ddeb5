#pragma once
// Drawing the tuplets of a frame: the number or ratio (with small note values when asked), and a bracket, a curve
// or nothing, above or below the notes, kept clear of them, limited in slope and, when asked, outside the staff.
// A tuplet placed by its first entry is drawn with that entry; one placed by the stems of its whole group (or
// fixed above or below) waits for the pass over the frame after its entries.

#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class TGRAF;
struct TupletRec;

// What tuplet drawing reads of each drawn entry of the frame (MVPU, page y upwards).
struct TupletEntryView {
    int32_t x = 0;   // the notehead's left
    int32_t top = 0; // the body's top and bottom, stems and flags included
    int32_t bottom = 0;
    int32_t highestNoteY = 0;
    int32_t lowestNoteY = 0;
    bool isNote = false;
    bool stemUp = false;
    bool hasStem = false;
    bool grace = false;
    bool drawn = false;
};

// The beam of the group a tuplet starts in, as the beam layout placed it.
struct TupletBeamLine {
    int first = 0;
    int last = 0;
    bool above = true; // the beam lies above the notes (stems up)
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t thickness = 0;
    int32_t YAt(int32_t x) const;
};

struct TupletFrameView {
    const TGRAF* frame = nullptr;
    std::vector<TupletEntryView> entries; // one per entry of the frame
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int32_t staffTop = 0;    // the top line
    int32_t staffBottom = 0; // the bottom line
    int32_t lineSpace = 24;
    int32_t noteheadWidth = 28;
    // The x of a position in the measure (MDUR); none: positions are not known.
    std::function<int32_t(int32_t)> xOfPosition;
    // Reports of the drawn tuplets go here when given.
    std::vector<Tuplet_Object>* reports = nullptr;
    // The beam each tuplet of the frame started in, kept by the entry pass for the frame pass.
    std::vector<TupletBeamLine> storedBeams;
    std::vector<uint8_t> beamStored;
};

// Whether a tuplet waits for the pass over the frame.
bool IsFramePassTuplet(const TupletDef& def);
// Draws the tuplets that start at the entry and are placed by it.
void DrawEntryTuplets(TupletFrameView& view, int entryIndex, const TupletBeamLine* beam);
// Draws the tuplets that follow the notes of their whole group.
void DrawFrameTuplets(TupletFrameView& view);
// One tuplet; false when nothing was drawn (hidden, or the record names no entries of the frame).
bool DrawTuplet(const TupletDef& def, const TupletRec& rec, const TupletFrameView& view, const TupletBeamLine* beam,
                bool framePass);
// The number's text: digits and ':' as characters, note values as their durations (negative).
std::vector<int32_t> TupletNumberText(const TupletDef& def);
// Draws (or measures) a small note of the duration at (x, y) (1/64 MVPU); its right edge.
int32_t DrawNoteValueSymbol(int32_t duration, int32_t x, int32_t y, bool stemUp, bool draw);
// Keeps the bracket within the maximum slope (tenths of a degree), moving the end away from the notes.
void LimitBracketSlope(int32_t& leftX, int32_t& leftY, int32_t& rightX, int32_t& rightY, bool above, int32_t maxTenths,
                       int32_t& leftShift, int32_t& rightShift);
