// The globals of page layout back to their start-up state, for a test that starts afresh.
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Platform/Win32/GlobalResets.h"

namespace {
void ResetPageLayout() {
    SetDrawFlags(DrawFlag::Default);
    SetCurrentReportTable(nullptr);
    GetCurrentReportTable() = IMTReportTable();
}
GlobalReset pageLayoutReset(ResetPageLayout);
} // namespace
