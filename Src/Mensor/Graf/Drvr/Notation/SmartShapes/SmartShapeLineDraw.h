#pragma once
// The drawing half of SmartShape for lines and brackets with hooks, hairpins, octave lines and trills: each drawer
// draws one piece of a shape from the piece's resolved points and fills the piece's hit points, which become the
// edit handles when the smart-shape tool has armed the handle hook of the shape's kind.
//
// Every drawer takes (shape, a, b, points, segment kind, scale, draw, handles, e): a (the system), b (the centre
// number) and e (the display key) are handed on to the handle hook; points are the piece's start, end and control
// values (page MVPU, y up; hairpins read their opening from the second control value); scale is the pair
// {horizontal, vertical} of zoom percentages the piece is drawn at; with draw false nothing is painted and only the
// hit points are made. The drawing colour, pen, font and zoom are put back afterwards.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class SmartShape;
struct SmartShapeSegmentPoints;

// Plain and dashed lines, brackets with hooks and lyric extension lines.
void DrawLine(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
              const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e);
// Crescendo and decrescendo hairpins; a piece that continues from or on another system keeps its narrow end open.
void DrawHairpin(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
                 const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e);
// The octave text (in parentheses on a continuing piece) and its dashed line with the end hook.
void DrawOctaveLine(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points,
                    int segmentKind, const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e);
// The trill sign (on the first piece of a trill) and the wavy line to the end.
void DrawTrill(const SmartShape& shape, int32_t a, int32_t b, const SmartShapeSegmentPoints& points, int segmentKind,
               const float scale[2], bool draw, SCVLIST<EPOINT>& handles, int32_t e);

// The hooks of a line type: the direction of its start and end hook (+1 up, -1 down, 0 none) and whether it is
// dashed; a shape without a valid type is a solid line without hooks.
struct SmartLineForm {
    bool dashed = false;
    int8_t startHook = 0;
    int8_t endHook = 0;
};
SmartLineForm GetSmartLineForm(const SmartShape& shape);
