#pragma once
// The brackets that mark staff groups at the left of a system, by kind: the outline of each kind, drawn filled or
// stroked, and its width.

#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Output/EGraphicsContext.h"

#include <cstdint>
#include <vector>

// One closed outline (filled) or open line (stroked) of a bracket, in page units.
struct BracketOutline {
    DPointList points;
    bool filled = true;
    float lineWidth = 0; // MVPU, stroked outlines
};

// The outlines of a bracket kind (none for an unknown kind), its path flattened, and its width.
int32_t BuildBracketOutlines(int16_t kind, int32_t top, int32_t bottom, int32_t x, const BraceSettings& settings,
                             std::vector<BracketOutline>& out);
class Shape;
// Appends the bracket's outline to the shape path as shape instructions: a start, the kind, the outline and the
// end (nothing for an unknown kind). A brace is built in float form and its points rounded when the path was in
// int form; the path's form is the same afterwards.
void BuildBracketPath(Shape& path, int16_t kind, int32_t top, int32_t bottom, int32_t x, const BraceSettings& settings);

// x + the bracket's width; drawn when asked and drawing. A brace is the music font's, unless the document's brace
// values give it a shape of their own.
int32_t DrawBracket(int16_t kind, int32_t top, int32_t bottom, int32_t x, bool draw);

// A bracket placed against a span: its kind and its shifts from the span's x, top and bottom. The layout of a
// group's bracket values and of the bracket entries of shape expressions (Details Brackets, keyed (number, 0), one
// incident per bracket).
#pragma pack(push, 1)
struct BracketEntry {
    int16_t kind = 0;
    int16_t xOffset = 0;
    int16_t topOffset = 0;
    int16_t bottomOffset = 0;

    // x after the bracket; nothing is drawn and x comes back unchanged when the shifted span lies outside the
    // visible rectangle.
    int32_t DrawGroupBracket(int32_t top, int32_t bottom, int32_t x, bool draw) const;
};
#pragma pack(pop)
static_assert(sizeof(BracketEntry) == 8);

// The largest x the brackets of the number reach (x itself when none is drawn).
int32_t DrawBracketEntries(uint16_t number, int32_t topBase, int32_t bottomBase, int32_t x, bool draw);
