#pragma once
// What the record database asks of drawing: fonts forgotten when a document's font list changes or after undo
// and redo, placed graphics refreshed (nothing until placed graphics exist), and the current context's font (on a
// screen context while nothing is drawing). Drawing hands them to the database at start-up.

#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Notation/Ties/FixTies.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Post/PSDocument.h"

#include <algorithm>
#include <cstdint>

inline void UpdateDocumentFontList(int16_t document) {
    ForgetDocumentFonts(document);
}
inline void ResetDrawingCache() {
    ForgetDocumentFonts(-1);
}
// The placed graphics of the current document are made again from their records.
void RefreshPlacedGraphics();

// The pages as PostScript output asks for them: the page rectangle of each page's record, and the page
// driver.
void RegisterPageOutputServices();

inline void RegisterDrawingServices() {
    struct Drawing : DrawingServices {
        void UpdateDocumentFontList(int16_t document) override { ::UpdateDocumentFontList(document); }
        void ResetDrawingCache() override { ::ResetDrawingCache(); }
        void RefreshPlacedGraphics() override { ::RefreshPlacedGraphics(); }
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
        void ApplyGatheredOptionFieldsToMusic(const int16_t* oldTieWords, int16_t insetMode) override {
            OldTieSettings old;
            std::copy(oldTieWords, oldTieWords + std::size(old.words), old.words);
            ConvertOldTieAlterations(old, insetMode);
        }
        float GetReferenceGlyphWidth() override {
            StDrawContext context;
            return ::GetReferenceGlyphWidth(*CurrentContext());
        }
        float GetCharWidth(int32_t character) override {
            StDrawContext context;
            return ::GetCharWidth(*CurrentContext(), character, 1);
        }
        int16_t FontMetricsAtScale(const MENSORFONT& font, int16_t percent, int16_t* out) override {
            StDrawContext context;
            GState& state = GetGState();
            const float scale = state.fontScaling;
            const MENSORFONT saved = ::GetCurrentFont();
            state.SetFontScale(percent, false);
            ::SetCurrentFont(font);
            const int16_t* metrics = CurrentContext()->GetFontMetrics();
            const int16_t ascent = metrics[FontMetric::Ascent];
            if (out)
                *out = static_cast<int16_t>(metrics[FontMetric::Descent] - ascent);
            ::SetCurrentFontOrDefault(saved);
            state.SetFontScale(scale, false);
            return ascent;
        }
    };
    static Drawing drawing;
    RegisterSubsystem<DrawingServices>(&drawing);
    RegisterPageOutputServices();
}
