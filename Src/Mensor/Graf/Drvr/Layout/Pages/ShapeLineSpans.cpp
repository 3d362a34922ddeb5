/*
 * Turns the points where a horizontal line crosses a shape's outline into the stretches that lie
 * inside it, and offers this to the frame shape service through an object registered at start-up.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/ShapeLineSpans.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Nutx/FrameShapeServices.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

namespace {} // namespace

int GetShapeLineSpans(Shape& shape, int32_t y, int32_t margin64, TEXT_SPAN_LIST& spans) {
    if (shape.GetInstructionCount() <= 0)
        return 0;
    const HiResRect& box = shape.boundingBox;
    if (box.left > box.right || box.bottom > box.top)
        return 0;
    // The box is in the finer 1/64 units and y is not, so the edges are scaled down before the
    // comparison.
    if (y > MulDivRound(box.top, 1, kHiRes) || y < MulDivRound(box.bottom, 1, kHiRes))
        return 0;
    SCVLIST<int32_t> crossings;
    const int count = shape.FindLineCrossings(crossings, y);
    const int32_t margin = MulDivRound(margin64, 1, kHiRes);
    int added = 0;
    // Entering and leaving crossings two by two; a crossing equal to the one before it (a vertex on the line) is
    // passed over.
    int32_t entering = 0;
    bool inside = false;
    for (int i = 0; i < count; ++i) {
        // Crossings at 100, 100 and 300 with a margin of 10 give one span, 110 to 290; without the
        // skip, 100 would pair with itself and 300 would stay unpaired.
        if (i > 0 && crossings[i] == crossings[i - 1])
            continue;
        if (!inside) {
            entering = crossings[i];
            inside = true;
            continue;
        }
        inside = false;
        const TEXTISECT span{entering + margin, crossings[i] - margin};
        // A stretch no wider than both margins together is dropped.
        if (span.right > span.left && spans.Append(span) >= 0)
            ++added;
    }
    return added;
}

namespace {

void RegisterFrameShapeSpans() {
    struct Spans : FrameShapeServices {
        int GetShapeLineSpans(Shape& shape, int32_t y, int32_t inset64, TEXT_SPAN_LIST& spans) override {
            return ::GetShapeLineSpans(shape, y, inset64, spans);
        }
    };
    static Spans spans;
    RegisterSubsystem<FrameShapeServices>(&spans);
}

const GlobalReset frameShapeSpansRegistered(RegisterFrameShapeSpans, ResetRound::StartUp);

} // namespace
