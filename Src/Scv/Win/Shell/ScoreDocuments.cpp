#include "Scv/Win/Shell/ScoreDocuments.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Post/PSDocument.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Scv/Printing/Printing.h"

namespace {

// Page units (MVPU) per point.
constexpr double kMvpuPerPoint = 4;
// The resolution pages are drawn at in the PDF file.
constexpr int kPrintDpi = 300;

} // namespace

void UpdateWholeLayout(int32_t captionId) {
    StartEditTransaction(captionId, false, 0, nullptr, nullptr);
    UpdateLayoutFromPage(GetPageDrawOptions(), 1, {kToLastPage, true, true, false});
    EndEditTransaction(false, true);
}

int CountScorePages() {
    return PageSpec::CountPages();
}

int CountScoreMeasures() {
    return MSPEC::CountMeasures();
}

int16_t FindPageOfScoreMeasure(int16_t measure) {
    return PageSpec::FindPageOfMeasure(measure);
}

bool GetScorePageSize(int16_t page, double& widthPoints, double& heightPoints) {
    // The paper the page prints on: a reduced page draws its music smaller on the page the document names.
    float width = 0, height = 0;
    if (!PageSpec::Exists(page) || !GetPageSizeInPoints(page, width, height))
        return false;
    widthPoints = width;
    heightPoints = height;
    return widthPoints > 0 && heightPoints > 0;
}

bool PrintScorePagesToPdf(const std::string& path) {
    // The "file" printer with paper of the first page's size.
    GdiPrinterSetup setup;
    setup.destination = std::string("file:") + path;
    setup.dpi = kPrintDpi;
    if (CountScorePages() < 1 || !GetScorePageSize(1, setup.paperWidth, setup.paperHeight))
        return false;
    std::unique_ptr<GdiDC> printer = GdiDC::CreatePrinter(setup);
    PrintSettingsRecord settings;
    settings.lastPage = static_cast<int16_t>(CountScorePages());
    return printer && PrintDocument(&settings, PrintMode::Print, printer.get()) == settings.copies &&
           printer->DeliveredPath() == path;
}
