#pragma once
// What the record database asks of drawing: fonts forgotten when a document's font list changes or after undo
// and redo, placed graphics refreshed (nothing until placed graphics exist), and the measure-number region swap.
// Drawing hands them to the database at start-up.

#include "Mensor/File/SubsystemServices.h"
#include "Mensor/Graf/Drvr/MeasNumbRegion.h"
#include "Mensor/Graf/Output/WinFontList.h"

#include <cstdint>

inline void UpdateDocumentFontList(int16_t document) {
    ForgetDocumentFonts(document);
}
inline void ResetDrawingCache() {
    ForgetDocumentFonts(-1);
}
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
