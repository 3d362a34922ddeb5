#include "Mensor/Nutx/TextEngineRegistration.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
// The running program registers the text engine with the database at start-up.
const GlobalReset textEngineRegistered(RegisterTextEngineServices, ResetRound::StartUp);
} // namespace
