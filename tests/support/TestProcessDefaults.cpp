// Every test program carries the settings that tools/build gives it, so that a case run by plain ctest or by hand
// behaves the same: the sanitizers' options and leak suppressions, the locale, Qt's offscreen platform and the
// fixtures' folder. Options in the environment still override these.

#include "LsanSuppressions.h"
#include "TestFixturesFolder.h"

#include <cstdlib>

extern "C" {
const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1";
}
const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1";
}
const char* __lsan_default_suppressions() {
    return SCV_LSAN_SUPPRESSIONS;
}
}

namespace {
// Before any static object of the program reads them.
[[maybe_unused]] const bool environmentSet = [] {
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SCV_TEST_FIXTURES", SCV_TEST_FIXTURES_FOLDER, 0);
    return true;
}();
} // namespace
