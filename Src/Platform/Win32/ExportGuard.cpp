#include "Platform/Win32/ExportGuard.h"

#include "Platform/Win32/UserInterface.h"

#include <string>

void ReportEscapedException(const char* exportName, const char* what) noexcept {
    // The report may itself run out of memory; the export's answer does not depend on it.
    try {
        OutputDebugStringA((std::string(exportName) + ": " + what + "\n").c_str());
    } catch (...) {
    }
}
