#pragma once
// The run of the built-in self-checks: a fresh document opened, every registered case run against it inside an
// edit that is cancelled afterwards, the results written to "UnitTestResults.txt" in the program's data folder, and
// the document closed without a question. Started from the debug menu and, when asked, at start-up.

#include <string>

// The debug option that runs the self-checks at start-up.
inline constexpr char kRunUnitTestsAtLaunchOption[] = "DebugOpts.RunUnitTestsAtLaunch";

// One complete run: the number of failed cases, -1 when its document could not be opened (nothing ran).
int RunUnitTests();
// The fresh document of a run, opened from the program's default document file (the new document of the program
// when there is none), drawn at once at 100 per cent; false when it could not be opened.
bool PrepareUnitTestDocument();
// The results file's path.
std::string UnitTestResultsPath();
// The start's run: the debug option "DebugOpts.RunUnitTestsAtLaunch" (the command line's choice as its default)
// decides; whether it ran, and whether every case passed.
bool RunUnitTestsAtLaunch(bool& passed);
