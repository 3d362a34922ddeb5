// The built-in self-check of the paper-size warning: a page of another shape than the paper matches it neither while
// the print setting scales pages to the paper nor without it, and a page outside the tolerance never does. The
// print setting comes back as it was.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Scv/Printing/PaperSizeWarning.h"
#include "Scv/Printing/PrintSettings.h"

namespace {
constexpr bool kAsk = false;
} // namespace

SCV_TEST(PaperSizeWarning, Scorvo) {
    auto& fitToSheet = GetPrintSettings().fitToSheet;
    const auto saved = fitToSheet;
    fitToSheet = 1;
    CHECK(PageMatchesPaperSize(10, 5, 7, 12, 1, kAsk, nullptr) == false);
    fitToSheet = 0;
    CHECK(PageMatchesPaperSize(10, 5, 7, 12, 1, kAsk, nullptr) == false);
    CHECK(PageMatchesPaperSize(10, 5, 11, 6, 0, kAsk, nullptr) == false);
    CHECK(PageMatchesPaperSize(10, 5, 6, 11, 2, kAsk, nullptr) == false);
    fitToSheet = saved;
}
