#pragma once
// What the tuplet drawing tells the tool that edits tuplets: the geometry of each tuplet it draws with hit reports,
// and a value the tool keeps for each tuplet between drawings. The tool registers its implementation at start-up;
// while none is registered nothing is told.

#include <cstdint>

// A drawn tuplet (MVPU of the drawing, page y upward).
struct TupletDrawnGeometry {
    int32_t entry = 0; // the entry that starts the tuplet
    int16_t index = 0; // its number among the entry's tuplet definitions
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int32_t numberX = 0, numberY = 0; // the number's left end on its baseline
    int32_t numberWidth = 0, numberHeight = 0;
    int32_t leftX = 0, leftY = 0, rightX = 0, rightY = 0; // the bracket's ends
    int32_t leftHookY = 0, rightHookY = 0;                // the hooks' ends, below or above the bracket's ends
    // How the definition's vertical offsets and slope move the tuplet on the page (+1 up, -1 down), and its hooks.
    int8_t offsetSign = 1;
    int8_t hookSign = 1;
    bool above = true;
    bool numberDrawn = false;
    bool shapeDrawn = false;
    int32_t reportId = 0;  // the drawing's marker of the tuplet
    int32_t drawValue = 0; // the value the tool gave for it
};

class TupletDrawServices {
public:
    virtual ~TupletDrawServices() = default;
    virtual void OnTupletDrawn(const TupletDrawnGeometry& /*geometry*/) {}
    // The value kept for tuplet index of the entry, 0 when none.
    virtual int32_t GetTupletDrawValue(int32_t /*entry*/, int /*index*/) { return 0; }
};
