/*
 * Passes bodies that return and bodies that throw through GuardExport and checks what comes out. A
 * returned value passes through untouched and writes nothing; an exception of whatever type stops
 * at the guard, which answers the given failure value and writes one line, the export's name and
 * the reason, to the debug output.
 */
#include "Platform/Win32/ExportGuard.h"
#include "support/CleanState.h"

#include <new>
#include <stdexcept>

namespace {

class ExportGuardTest : public CleanStateTest {};

TEST_F(ExportGuardTest, ABodyThatReturnsAnswersItsOwnValue) {
    EXPECT_EQ(GuardExport("Export", -1, [] { return 7; }), 7);
    int value = 3;
    // The failure value is a bare nullptr, so it has to convert to the pointer type the body
    // returns.
    EXPECT_EQ(GuardExport("Export", nullptr, [&]() -> int* { return &value; }), &value);
    EXPECT_TRUE(ui->debugOutput.empty());
}

TEST_F(ExportGuardTest, ABodyThatThrowsAnswersTheFailureValueAndTellsTheDebugOutput) {
    struct Case {
        void (*body)();
        const char16_t* output;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, u"Export: std::bad_alloc\n"},
        {[] { throw std::runtime_error("broken"); }, u"Export: broken\n"},
        {[] { throw 42; }, u"Export: unknown exception\n"},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that the count of two below is that of this row's two calls.
        ui->debugOutput.clear();
        EXPECT_EQ(GuardExport("Export", -1,
                              [&] {
                                  c.body();
                                  // Not reached when the body throws, so an answer of 1 would mean
                                  // that the exception was lost.
                                  return 1;
                              }),
                  -1);
        EXPECT_EQ(GuardExport("Export", nullptr,
                              [&]() -> const char* {
                                  c.body();
                                  return "never";
                              }),
                  nullptr);
        ASSERT_EQ(ui->debugOutput.size(), 2u);
        EXPECT_EQ(ui->debugOutput[0], c.output);
    }
}

} // namespace
