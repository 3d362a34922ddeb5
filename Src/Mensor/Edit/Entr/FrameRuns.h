#pragma once
// The entry run of a layer's frame in a measure, as its holder and frame record name it. What was read is kept
// while the records stay as they were (their edit count, the current document and part): loading and saving frame
// after frame, as a pass over a score does, each holder and frame record is read once rather than once more for
// each neighbour that a save looks up.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"

#include <cstdint>

// A layer of a staff and measure at one moment of the records: their edit count, the current document and part.
// While the records stay as they were, what was read there still holds.
struct FramePlace {
    uint64_t edits = 0; // 0: no moment
    int16_t document = 0;
    uint16_t part = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int layer = -1;

    static FramePlace Now(int16_t staff, int16_t measure, int layer) {
        return {GetRecordStoreEdits(), GetCurrentDocumentNumber(), GetCurrentPartId(), staff, measure, layer};
    }
    // Whether this is the layer's place now.
    bool IsNow(int16_t atStaff, int16_t atMeasure, int atLayer) const {
        return edits == GetRecordStoreEdits() && document == GetCurrentDocumentNumber() && part == GetCurrentPartId() &&
               staff == atStaff && measure == atMeasure && layer == atLayer;
    }
};

// The holder of (staff, measure) is not a mirror and names frame for the layer, and that frame record is one run
// from first to last and nothing else; known from an earlier read, without reading the records. False when that
// is not so, or not known.
bool FindKnownOnlyRun(int16_t staff, int16_t measure, int layer, int16_t* frame, int32_t* first, int32_t* last);
// What a load just read: the holder is not a mirror and names frame for the layer, whose record is the one run.
void NoteOnlyRun(int16_t staff, int16_t measure, int layer, int16_t frame, int32_t first, int32_t last);
