#include "Mensor/Graf/Drvr/Notation/DrawingNotify.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
// The running program registers drawing with the database at start-up.
const GlobalReset drawingRegistered(RegisterDrawingServices, ResetRound::StartUp);
} // namespace
