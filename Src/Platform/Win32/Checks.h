#pragma once
// States that cannot happen. SCV_CHECK(condition) answers whether the condition holds; when it does not, the
// failure goes to the debug output ("Check failed: <condition> at <file>:<line>") and to the installed
// handler, so that the caller goes on with its spare answer as before:
//     if (!SCV_CHECK(index < count))
//         return 0;
// The test build installs a handler that fails the running test.

using CheckFailureHandler = void (*)(const char* condition, const char* file, int line);

// Installs the handler (null: none); returns the one installed before.
CheckFailureHandler SetCheckFailureHandler(CheckFailureHandler handler);

// Reports a failed check; always false.
bool ReportFailedCheck(const char* condition, const char* file, int line);

#define SCV_CHECK(condition)                                                                                           \
    (__builtin_expect(static_cast<bool>(condition), 1) || ReportFailedCheck(#condition, __FILE__, __LINE__))
