// The globals of graphics output back to their start-up state, for a test that starts afresh.
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/DrawColors.h"
#include "Mensor/Graf/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Graf/Output/FontAnnotation.h"
#include "Mensor/Graf/Output/FontNames.h"
#include "Mensor/Graf/Output/FontState.h"
#include "Mensor/Graf/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

namespace {
void ResetGraphicsOutput() {
    EGraphicsContextHardGDIplus& screen = ScreenPrinterContext();
    // Drawing may still be open, even nested, so it is ended level by level before the pen and
    // font state it uses are reset.
    while (screen.IsDrawing())
        screen.EndOnScreen();
    ResetGState();
    ResetDrawColors();
    ResetBoundsRecorders();
    ResetDisplayListRecording();
    SetDisplayListLogging(false);
    SetCurveResolution(32);
    // Without a lookup, LookupFontName answers from the built-in faces again.
    SetFontNameLookup(nullptr);
    SetDefaultFontLookup(nullptr);
    SetScreenDCProvider(nullptr);
    SetPrinterDCProvider(nullptr);
    RegisterOutputContext(ContextFlag::PostScript, nullptr);
    RegisterOutputContext(ContextFlag::Pdf, nullptr);
    screen.pen = PenStyle();
    ResetFontState(screen.fontState);
    screen.referenceGlyphWidth = 0;
    screen.paperColor = 0xFFFFFF;
    // Clearing first leaves the built-in sets as the sole content, with no duplicates after
    // repeated resets.
    GetFontAnnotations().Clear();
    GetFontAnnotations().AddBuiltInSets();
}
// Constructing this object during static initialization hands the function over, so no caller has
// to name it.
GlobalReset reset(ResetGraphicsOutput);
} // namespace
