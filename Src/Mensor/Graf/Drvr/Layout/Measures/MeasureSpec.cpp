#include "Mensor/Graf/Drvr/Layout/Measures/MeasureSpec.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
// The running program registers layout with the database at start-up.
const GlobalReset layoutRegistered(RegisterLayoutServices, ResetRound::StartUp);
} // namespace
