// The built-in self-checks of the PostScript context's realised pen: a pen stays realised until one of its fields,
// the scale it follows or the colour changes, and each kind of line realises the context's pen. Each case writes a
// PostScript file in the temporary folder and removes it; the drawing state and the colour option come back as they
// were.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/PenStyle.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Platform/Win32/Files.h"

#include <string>

namespace {

// PostScript output into a file of the temporary folder while it lives.
class PostScriptScratch {
public:
    PostScriptScratch() : colours(GetColorDisplay()), outputType(GetGState().outputType) {
        WCHAR folder[MAX_PATH] = {};
        if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, u"scv", 0, file) == 0)
            return;
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        if (!g.BeginDrawing(100, OutputType::PostScriptFile, 0))
            return;
        began = true;
        EGraphicsContextPostScript& c = PostScriptContext();
        c.ResetState();
        c.OutputFile().SetPath(file);
        if (c.OpenOutputFile(2) == 0)
            context = &c;
    }
    ~PostScriptScratch() {
        if (context)
            context->CloseOutput(true);
        if (began)
            GetGState().EndDrawing();
        if (file[0])
            DeleteFileW(file);
        GetGState().SetOutputType(outputType);
        SetColorDisplay(colours);
    }
    PostScriptScratch(const PostScriptScratch&) = delete;
    PostScriptScratch& operator=(const PostScriptScratch&) = delete;

    EGraphicsContextPostScript* context = nullptr;

private:
    WCHAR file[MAX_PATH] = {};
    bool colours;
    int16_t outputType;
    bool began = false;
};

// Runs a case's checks on the PostScript context writing to a scratch file; the checks are the calling case's (its
// result and name).
template <typename Checks> void OnPostScriptScratch(TestResult& result_, const TestString& name, Checks checks) {
    PostScriptScratch scratch;
    CHECK(scratch.context != nullptr);
    if (scratch.context)
        checks(*scratch.context);
}

} // namespace

SCV_TEST(EPSPENRealized, Scorvo) {
    OnPostScriptScratch(result_, name, [&](EGraphicsContextPostScript& c) {
        const PenStyle pen = DefaultPen();
        c.RealizeHardPen(pen);
        CHECK(c.IsHardPenRealized(pen));
        // Each field changed alone.
        for (void (*change)(PenStyle&) : {+[](PenStyle& p) { p.width += 1; }, +[](PenStyle& p) { p.dash1 += 1; },
                                          +[](PenStyle& p) { p.dash2 += 1; }, +[](PenStyle& p) { p.gray += 1; },
                                          +[](PenStyle& p) { p.style = PenScaling::FontScaling; }}) {
            PenStyle other = pen;
            change(other);
            CHECK(!c.IsHardPenRealized(other));
        }
    });
}

// A zoom-scaled pen follows the uniform zoom, a font-scaled pen the font scaling.
SCV_TEST(PSPenRealizationScaling, Scorvo) {
    OnPostScriptScratch(result_, name, [&](EGraphicsContextPostScript& c) {
        GState& g = GetGState();
        PenStyle pen = DefaultPen();
        pen.style = PenScaling::Zoom;
        c.RealizeHardPen(pen);
        g.uniformZoom += 1;
        CHECK(!c.IsHardPenRealized(pen));
        g.uniformZoom -= 1;
        CHECK(c.IsHardPenRealized(pen));
        pen.style = PenScaling::FontScaling;
        c.RealizeHardPen(pen);
        g.fontScaling += 1;
        CHECK(!c.IsHardPenRealized(pen));
        g.fontScaling -= 1;
        CHECK(c.IsHardPenRealized(pen));
    });
}

// With colours on the pen is realised in one colour; with colours off in any.
SCV_TEST(EPSPenRealizationColor, Scorvo) {
    OnPostScriptScratch(result_, name, [&](EGraphicsContextPostScript& c) {
        const PenStyle pen = DefaultPen();
        SetColorDisplay(true);
        const COLORREF red = RGBColor(255, 0, 0), blue = RGBColor(0, 0, 255);
        c.SetColor(&red);
        c.RealizeHardPen(pen);
        CHECK(c.IsHardPenRealized(pen));
        c.SetColor(&red);
        CHECK(c.IsHardPenRealized(pen));
        c.SetColor(&blue);
        CHECK(!c.IsHardPenRealized(pen));
        SetColorDisplay(false);
        CHECK(c.IsHardPenRealized(pen));
    });
}

// A pen stored wider without being realised is realised by the next line, stem line and vertical line; the checks
// are the calling case's (its result and name).
template <typename Draw> void CheckLineRealizesPen(TestResult& result_, const TestString& name, Draw draw) {
    OnPostScriptScratch(result_, name, [&](EGraphicsContextPostScript& c) {
        c.RealizeHardPen(c.pen);
        c.pen.width += 1;
        CHECK(!c.IsHardPenRealized(c.pen));
        draw(c);
        CHECK(c.IsHardPenRealized(c.pen));
    });
}

SCV_TEST(PSLineLinePenRealized, Scorvo) {
    CheckLineRealizesPen(result_, name, [](EGraphicsContextPostScript& c) { c.Line(0, 0, 10, 10); });
}

SCV_TEST(PSLineToLinePenRealized, Scorvo) {
    CheckLineRealizesPen(result_, name,
                         [](EGraphicsContextPostScript& c) { c.VerticalLineAlt(0, 0, 10, PSLineKind::ShiftLeft); });
}

SCV_TEST(PSVertLinePenRealized, Scorvo) {
    CheckLineRealizesPen(result_, name,
                         [](EGraphicsContextPostScript& c) { c.VerticalLine(0, 0, 10, PSLineKind::Plain); });
}
