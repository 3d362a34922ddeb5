#pragma once
// Drawing-side refreshes after undo and redo and the measure-number region swap: the least the record
// database needs until drawing is built. Drawing hands them to the database at start-up.

#include "Mensor/File/SubsystemServices.h"
#include "Mensor/Graf/Drvr/MeasNumbRegion.h"

#include <cstdint>

inline void UpdateDocumentFontList(int16_t) {}
inline void ResetDrawingCache() {}
inline void RefreshPlacedGraphics() {}

inline void RegisterDrawingServices() {
    struct Drawing : DrawingServices {
        void UpdateDocumentFontList(int16_t document) override { ::UpdateDocumentFontList(document); }
        void ResetDrawingCache() override { ::ResetDrawingCache(); }
        void RefreshPlacedGraphics() override { ::RefreshPlacedGraphics(); }
        void SwapMeasureNumberRegion(unsigned char* record, int32_t length) override {
            MeasNumbRegion::SwapBytes(record, length);
        }
    };
    static Drawing drawing;
    RegisterSubsystem<DrawingServices>(&drawing);
}
