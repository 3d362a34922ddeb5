// The globals of graphics output back to their start-up state, for a test that starts afresh.
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

namespace {
void ResetGraphicsOutput() {
    // The loop asks IsDrawing again after each EndOnScreen, so several open begins are all closed
    // before the state that drawing relies on is reset.
    EGraphicsContextHardGDIplus& screen = ScreenPrinterContext();
    while (screen.IsDrawing())
        screen.EndOnScreen();
    ResetGState();
    ResetDrawColors();
    ResetBoundsRecorders();
    ResetDisplayListRecording();
    SetDisplayListLogging(false);
    SetCurveResolution(32);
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
    // Clearing comes first, so sets added by an earlier test disappear and the built-in ones are
    // not added on top of themselves.
    GetFontAnnotations().Clear();
    GetFontAnnotations().AddBuiltInSets();
}
// Constructing this object during static initialisation hands the function to GlobalReset, so
// nothing here calls it directly.
GlobalReset reset(ResetGraphicsOutput);
} // namespace
