#pragma once
// What the record database asks of drawing: fonts forgotten when a document's font list changes or after undo
// and redo, placed graphics refreshed (nothing until placed graphics exist), the measure-number region swap, and
// the current context's font (on a screen context while nothing is drawing). Drawing hands them to the database
// at start-up.

#include "Mensor/File/FontNames.h"
#include "Mensor/File/SubsystemServices.h"
#include "Mensor/Graf/Drvr/Layout/MeasNumbRegion.h"
#include "Mensor/Graf/Output/FontNames.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"
#include "Mensor/Graf/Output/WinFontList.h"

#include <cstdint>

inline void UpdateDocumentFontList(int16_t document) {
    ForgetDocumentFonts(document);
}
inline void ResetDrawingCache() {
    ForgetDocumentFonts(-1);
}
inline void RefreshPlacedGraphics() {}

// The face of a font number from the document's font-name records; a number the document does not name keeps the
// built-in name, so that a document without records still draws.
inline bool LookupDocumentFontName(int16_t font, DocumentFontFace* out) {
    FontNameRecord record;
    if (LoadFontName(record, font, out->name, sizeof out->name)) {
        out->charset = static_cast<int16_t>(EncodingToCharset(record.encoding));
        out->pitchFamily = record.pitchFamily;
        return true;
    }
    return BuiltInFontName(font, out);
}

inline void RegisterDrawingServices() {
    struct Drawing : DrawingServices {
        void UpdateDocumentFontList(int16_t document) override { ::UpdateDocumentFontList(document); }
        void ResetDrawingCache() override { ::ResetDrawingCache(); }
        void RefreshPlacedGraphics() override { ::RefreshPlacedGraphics(); }
        void SwapMeasureNumberRegion(unsigned char* record, int32_t length) override {
            MeasNumbRegion::SwapBytes(record, length);
        }
        bool GetCurrentFont(MENSORFONT& font) override {
            StDrawContext context;
            font = ::GetCurrentFont();
            return true;
        }
        void SetCurrentFont(const MENSORFONT& font) override {
            StDrawContext context;
            ::SetCurrentFont(font);
        }
        void SetCurrentFontOrDefault(const MENSORFONT& font) override {
            StDrawContext context;
            ::SetCurrentFontOrDefault(font);
        }
        void DropCachedWindowFont(int16_t) override { ForgetDocumentFonts(-1); }
    };
    static Drawing drawing;
    RegisterSubsystem<DrawingServices>(&drawing);
    SetFontNameLookup(LookupDocumentFontName);
    SetDefaultFontLookup([](int32_t kind) { return MENSORFONT::OfKind(kind); });
}
