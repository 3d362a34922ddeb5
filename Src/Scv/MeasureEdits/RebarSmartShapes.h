#pragma once
// Smart shapes that hang on entries follow their entries into the measures a rebar pours them into: while a rebar
// runs, each entry with shapes that lands in a measure is logged; a shape is moved once both its ends were seen,
// or at the end of the outermost rebar with the one end seen.

#include <cstdint>

class TGRAF;

// One shape of the log: each anchor an entry number and the measure it landed in (all zero: not seen yet).
#pragma pack(push, 1)
struct SSREBARLOGELEM {
    struct Anchor {
        int32_t entry = 0;
        int16_t measure = 0;
    };
    int16_t shape = 0;
    Anchor anchors[2];
};
#pragma pack(pop)
static_assert(sizeof(SSREBARLOGELEM) == 14);

// Logs the shapes of the frame's entries as landed in the measure; only while a rebar batch is open.
void LogSmartShapeAnchors(const TGRAF& frame, int16_t measure);
// The shape's ends take the measures of the anchors that name their entries, and its measure marks follow.
void ReattachSmartShape(const SSREBARLOGELEM& element);
// Every shape still in the log is reattached with the anchor it has; the log is emptied.
void ReplaySmartShapeLog();
// The same, but only when no rebar is running.
void ReplaySmartShapeLogWhenIdle();
// Rebars nest: the log is replayed when the outermost one ends.
void BeginRebarBatch();
void EndRebarBatch();
// How many rebars are running.
int16_t GetRebarBatchDepth();
