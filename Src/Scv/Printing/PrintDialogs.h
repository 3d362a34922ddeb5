#pragma once
// The print dialog (the printer among the CUPS printers and the "file" printer, copies, the page range or a page
// list, all, odd or even pages, the order, pages a sheet, tiling, fitting and the marks) and the page set-up dialog
// (the printer, its paper and the orientation), both over the program's printer settings.

#include "Platform/Gdi/GdiDevice.h"
#include "Scv/Printing/PrintSettings.h"

#include <memory>

// The template ids of the resource library.
inline constexpr int kPrintDialogTemplate = 353;
inline constexpr int kPageSetupTemplate = 1546;

// The paper sizes the page set-up dialog offers, in points (portrait).
struct PaperSize {
    const char* name;
    double width, height;
};
inline constexpr PaperSize kPaperSizes[] = {{"Letter", 612, 792},    {"Legal", 612, 1008},   {"Tabloid", 792, 1224},
                                            {"A3", 841.89, 1190.55}, {"A4", 595.28, 841.89}, {"A5", 419.53, 595.28}};

// Runs the print dialog over the settings; with OK the settings take the dialog's values, the chosen printer becomes
// the program's printer and its device context is handed over. A "file" printer without a file asks for one. False
// when the user cancels (the settings and the printer stay as they were).
bool RunPrintScoreDialog(PrintSettingsRecord& settings, std::unique_ptr<GdiDC>& printer);
// Runs the page set-up dialog; with OK the chosen printer, paper and orientation become the program's printer
// settings. False when the user cancels.
bool PageSetupDialog();
