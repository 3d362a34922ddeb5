#include "Scv/Strings/ProgramStrings.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
// The running program has its own string table installed.
const GlobalReset programStringsInstalled(InstallProgramStrings, ResetRound::StartUp);
} // namespace
