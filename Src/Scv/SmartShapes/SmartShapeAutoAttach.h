#pragma once
// Auto-attach: a new entry-attached shape that was placed without a drag does not keep both ends on one entry; its
// end goes to the next note of the same staff and layer, in the start's measure or the next one.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"

#include <cstdint>

class SSDRAWCONTEXT;
class SmartShapeEditState;
struct ENTREPORT;

// A visitor of the entry reports of a walk; answers whether the walk goes on.
class IterateEntryRptFunctor {
public:
    virtual ~IterateEntryRptFunctor() = default;
    virtual bool Visit(const ENTREPORT& report, int32_t measure) {
        (void)report, (void)measure;
        return true;
    }
};

// Finds the first note entry after the start entry.
class AUTO_ATTACH_DATA : public IterateEntryRptFunctor {
public:
    bool Visit(const ENTREPORT& report, int32_t measure) override;

    bool found = false;
    int32_t startEntry = 0;
    int16_t startNoteId = 0;
    int16_t startNoteIndex = 0;
    int32_t resultEntry = 0;
    int16_t resultMeasure = 0;
    int16_t resultNoteId = 0;
};

// Attaches the end of an entry-based shape to the next note after its start on the drawn system; false when the
// shape is not entry-based or no note follows.
bool AutoAttachEnd(SmartShape& shape, SSDRAWCONTEXT* context, int16_t system);
// Whether the state's new shape may stay although it was not dragged (its end found a next note).
bool CanStayWithoutDrag(SmartShapeEditState& state);
