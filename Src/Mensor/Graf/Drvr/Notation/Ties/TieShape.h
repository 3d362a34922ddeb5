#pragma once
// The shape of a tie: its arc from the end points and a contour (the alteration's or the tie options' by span),
// kept clear of staff lines, broken in two where it crosses a measure's clef, key and time signature area, and
// drawn as a filled arc.

#include "Mensor/Graf/Drvr/Notation/Ties/TieList.h"

#include <vector>

struct TieAlter;

// The tie instruction of a shape path: the first control point from the start, the second from the first, the
// end from the second (dy measured from the line through the ends), and the two thicknesses.
struct TiePath {
    int32_t c1dx = 0, c1dy = 0, c2dx = 0, c2dy = 0, enddx = 0, enddy = 0;
    int32_t firstThickness = 0, secondThickness = 0;
};

// Path kinds: 1 and 2 draw with a fixed thickness, 3 with the tie options' thicknesses.
inline constexpr int kTiePathFixed = 1;
inline constexpr int kTiePathOptions = 3;

void BuildTieGeometry(int32_t startY, int32_t endX, TieGeometry& geometry, TieContour& contour, int32_t startX,
                      int32_t endY, bool over, const TieAlter* alteration, bool isContinuation);
// The contour of the tie between the geometry's start and endX: (inset distance, height) per end.
void GetTieContour(const TieAlter* alteration, TieContour& local, TieContour& contour, const TieGeometry& geometry,
                   int32_t endX, bool over, bool isContinuation, int32_t& inset1, int32_t& height1, int32_t& inset2,
                   int32_t& height2);
// From the options' contour table: (fraction, height, distance) of each end, heights negated under.
void GetTieContourFromOptions(const TieGeometry& geometry, int32_t endX, bool over, bool isContinuation,
                              TieContour& result);
void AvoidStaffLines(TieGeometry& geometry, int32_t staffReference, const TieAlter* alteration, int16_t staff,
                     int16_t measure);
bool GetTieBreakGap(const TieAlter* alteration, RECT& gap, const TIEINFO& item, const TieList& list);
// Whether the tie's arc crosses the gap.
bool TieMeetsGap(const TieGeometry& geometry, const RECT& gap);
// A tie broken by a gap: a whole tie from its start to the gap's left edge and one from the gap's right edge to its
// end, each with the contour of its own span and its ends on the line through the tie's ends.
std::vector<TieGeometry> SplitTieAtGap(const TieGeometry& geometry, const RECT& gap, bool over);
TiePath BuildTiePath(const TieGeometry& geometry, int pathKind);
// Draws (or with draw off only measures) the tie; the bounds drawn (1/64 MVPU).
RECT DrawTieGeometry(const TieGeometry& geometry, bool straight, int pathKind, bool draw = true);
