#pragma once
// The debug menu (its items inserted once into the menu resource 14000 that the main frame shows when the program
// option "Tavik" is on; commands 49000-49499) and the assertion reporter with its severities and hidden assertions.

#include "Platform/Win32/WinTypes.h"

class CCmdUI;

// Severities: above 0 "FATAL", 0 "Severe", -1 "Moderate", -2 "Mild", -3 "Known issue".
namespace AssertSeverity {
inline constexpr int KnownIssue = -3;
inline constexpr int Mild = -2;
inline constexpr int Moderate = -1;
inline constexpr int Severe = 0;
inline constexpr int Fatal = 1;
} // namespace AssertSeverity

// A failed assertion: while the self-checks run, its message goes to the running case; otherwise it is shown.
// Always true.
bool HandleAssert(int severity, const char* expression, const char* path, unsigned line, const char* function,
                  const char* message);
// The report box (dialog 418), unless the severity is below the minimum or the assertion is hidden.
void ShowAssert(const char* function, const char* message, const char* file, int severity, const char* expression,
                unsigned line);
// The previous minimum.
int SetMinimumAssertSeverity(int severity);
// The report's text, as the box shows it.
void FormatAssertReport(char* buffer, size_t size, int severity, const char* message, const char* expression,
                        const char* file, unsigned line, const char* function);

void BuildDebugMenu();
void DebugMenuUpdate(CCmdUI& ui);
// Whether the debug menu takes the command; its run.
bool IsDebugCommand(UINT id);
bool DebugMenuCommand(UINT id);
