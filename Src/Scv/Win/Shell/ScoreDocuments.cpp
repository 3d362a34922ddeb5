#include "Scv/Win/Shell/ScoreDocuments.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Post/PSDocument.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>

void UpdateWholeLayout(int32_t captionId) {
    StartEditTransaction(captionId);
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
    // Every page, whole and in black, through the PDF writer: the file printer's pages, in a fraction of its time.
    const int pages = CountScorePages();
    const std::u16string wide = Utf8ToUtf16(path);
    if (pages < 1 || wide.size() + 1 >= kExportPathSize)
        return false;
    ExportPageSettings settings;
    settings.InitDefaults(1);
    settings.firstPage = 1;
    settings.lastPage = static_cast<int16_t>(pages);
    settings.drawWholePages = 1;
    settings.colour = 0;
    std::copy(wide.begin(), wide.end(), settings.pattern);
    PostScriptExportOptions options;
    options.InitDefaults();
    ExportPDF exporter(settings, options);
    exporter.ShowMessages(false);
    return exporter.Export(GetGState().outputType);
}
