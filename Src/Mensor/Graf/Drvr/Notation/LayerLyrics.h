#pragma once
// The lyric syllables of a layer's entries, drawn after the layer: each syllable of an entry's chorus, section and
// verse assignments centred under its notehead on the baseline of its lyric line.

#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricLines.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>
#include <string>
#include <vector>

class TGRAF;
class StaffSystemLayout;
struct StaffMeasureContext;
struct LYRICBOUNDRECT;

// A drawn lyric syllable, as its hit report keeps it (bounds in 1/64 MVPU, the report id the object marker's id):
// its entry and assignment, its place (x and baseline in 1/64 MVPU, right edge in MVPU) and its word extension.
struct Lyric_Object : ReportClone<Lyric_Object, Entry_Attached_Report_Obj> {
    int GetToolID() const override { return kCmdLyricTool; }
    int32_t entry = 0;
    int16_t typeTag = 0, lyricNumber = 0;
    int16_t indexInType = 0, assignIndex = 0;
    int32_t x64 = 0, baseline64 = 0;
    float right = 0;
    bool hasExtension = false;
    float extensionStart = 0, extensionEnd = 0;
    float xPercent = 100, yPercent = 100;
};

// True when no entry of the staff's layer before entry i of the measure (back to measure 1) carries a syllable of
// the lyric type's number (any number when it is negative): the entry starts that lyric line.
bool HasEarlierSyllable(int16_t assignTag, int16_t number, int16_t staff, int16_t measure, int16_t layer,
                        int entryIndex);
// The x of a block of the width aligned on a note: 2 at its left, 3 at its right, otherwise on its centre.
float AlignLyricBlockX(int alignment, float centre, float left, float right, float width);
// The x of a syllable of the width among the entry's syllables, the widest of which is aligned on the note: the
// justification 2 puts it at the block's left, 3 at its right, otherwise in its middle; less the leading offset.
float AlignLyricX(int alignment, int justification, float centre, float left, float right, float widest, float width,
                  float leading);
// Where the hyphens between a syllable ending at start and the next one at end stand: one in the middle of the gap,
// more while the space between them would be wider than the maximum; one-sided, the gap is all after them, and a gap
// narrower than two hyphens (a system starting at the syllable the hyphen leads to) takes none. A single hyphen
// running to the system's end is always drawn at its place.
std::vector<float> LyricHyphenPositions(float start, float end, float hyphenWidth, float maxSpacing, bool toSystemEnd,
                                        bool oneSided);
// The width of one hyphen in the current context's font.
float LyricHyphenWidth();
// A word-extension line of the length from (x, y) at the document's line width; its end x.
float DrawWordExtension(int32_t length, float x, float y);
// The hyphens between start and end (page MVPU) on the baseline in the font, spaced as LyricHyphenPositions places
// them at the document's maximum spacing.
void DrawLyricHyphens(const MENSORFONT& font, bool toSystemEnd, float start, float end, float hyphenWidth,
                      float baseline, bool oneSided);
// The system's right edge (page MVPU) at the staff's size in it; 0 without a system.
int32_t GetSystemRightEdge(const StaffSystemLayout* system, int16_t staff);
// start moved by the score's, the staff's and the staff's-in-the-system baseline records of a kind that is not a
// lyric type (each counted when it exists).
int32_t GetBaselineOffset(int32_t start, int16_t system, int16_t staff, int16_t kind);
// The widest of the entry's syllables as they are aligned (MVPU, measured in the current drawing context); whether
// one of them is the first of its lyric text, whether one has a word extension.
float GetWidestLyricSyllable(int32_t entry, bool& firstSyllable, bool& extension);
// The extent of a syllable's rectangle for the lyric tool: its width, half its height above and below its middle.
struct LyricSpan {
    int32_t width = 0;
    int32_t above = 0, between = 0, below = 0;
};
void MakeLyricSpan(LyricSpan& out, const EHRECT& rect);

// The baseline of lyric number `number` of the lyric type (its assignment tag) on the staff, below the top line:
// the score's baseline record of that type and number (the default line without one), moved by the staff's and
// the staff's in the system (0: none).
int32_t GetLyricBaselineOffset(int16_t assignTag, int16_t system, int16_t staff, int16_t number);

// The page y of that lyric line on the staff (top line at staffTop) in the system as its syllables are drawn there:
// the lines of a kind go down together until the first keeps clear of the lowest music of the system.
int32_t GetLyricLineInSystem(int16_t assignTag, const StaffSystemLayout* system, int16_t staff, int16_t number,
                             int32_t staffTop);

// Whether x lies in the drawn part [start, end) of a measure split across systems: the part that starts the measure
// also takes what lies left of it, the part that reaches its stored width what lies at or beyond it.
bool IsXInMeasurePart(int32_t x, int32_t start, int32_t end, int32_t storedWidth);

// The syllables of the shown entries of the layer that carry lyrics (an entry's own size scales its syllables);
// with partial, only entries whose x lies in the drawn part [rangeStart, rangeEnd) of the measure. Each syllable
// is drawn between a lyric object marker and an end marker.
void DrawLayerLyrics(const TGRAF& layer, const StaffMeasureContext& ctx, bool partial, int32_t rangeStart,
                     int32_t rangeEnd, int32_t storedWidth);

// The syllables of the layer's shown entries measured where they would be drawn, for spacing: each one's rectangle
// in 1/64 MVPU from its entry's x, movable when neither its alignment nor its justification is the entry's own.
void MeasureLayerLyrics(const TGRAF& layer, const StaffMeasureContext& ctx, std::vector<LYRICBOUNDRECT>& out);
// The entry's syllables in the order they are drawn (chorus, section, then verse assignments): each one's lyric
// type (its assignment tag), lyric number and text without the hyphen or separator after it.
struct EntrySyllable {
    int16_t assignTag = 0;
    int16_t number = 0;
    std::u16string text;
};
std::vector<EntrySyllable> EntrySyllables(int32_t entry);

// Moves the syllable's stored assignment by the MVPU; false when nothing was written.
bool ShiftStoredLyricSyllable(const LYRICBOUNDRECT& r, int32_t by);
