#include "Scv/Win/Shell/ScoreDocuments.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Output/GState.h"
#include "Platform/Gdi/GdiPrinter.h"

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
    PageSpec spec;
    if (!spec.Load(page))
        return false;
    RECT rect{};
    spec.GetPageRect(rect);
    widthPoints = rect.right / kMvpuPerPoint;
    heightPoints = rect.top / kMvpuPerPoint;
    return widthPoints > 0 && heightPoints > 0;
}

bool PrintScorePagesToPdf(const std::string& path, const std::string& title) {
    const int pages = CountScorePages();
    double width = 0, height = 0;
    if (pages < 1 || !GetScorePageSize(1, width, height))
        return false;
    std::unique_ptr<GdiPrintJob> job = GdiPrintJob::Start("file:" + path, title, width, height, kPrintDpi);
    if (!job)
        return false;
    GdiDC* dc = job->DC();
    GState& g = GetGState();
    bool ok = true;
    for (int16_t page = 1; page <= pages && ok; ++page) {
        if (page > 1) {
            GetScorePageSize(page, width, height);
            dc->SetPageSize(width, height);
        }
        ok = g.BeginDrawingOn(dc, 100, OutputType::Printer, PrintColor::Black);
        if (!ok)
            break;
        GetCurrentReportTable().DrawPage(page, GetPageDrawOptions(), nullptr, true, 0, nullptr, true);
        g.EndDrawing();
        if (page < pages)
            dc->ShowPage();
    }
    return job->End() && ok;
}
