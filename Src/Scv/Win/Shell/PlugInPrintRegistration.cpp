// The program's printing for the plug-in API (Scv/PlugIns/Host/Exports/PlugInPrintServices.h).

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/PlugIns/Host/Exports/PlugInPrintServices.h"
#include "Scv/Printing/PrintSettings.h"
#include "Scv/Printing/Printing.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoView.h"

namespace {

CScorvoView* FirstViewOf(int16_t document) {
    SVScorvoApp* app = GetScorvoApp();
    SVScvMultiDocTemplate* docTemplate = app ? app->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return nullptr;
    for (CDocument* each : docTemplate->Documents())
        for (CView* view : each->Views())
            if (auto* score = dynamic_cast<CScorvoView*>(view); score && score->GetDocumentKey() == document)
                return score;
    return nullptr;
}

// Prints the document's first view; -1 when it has none, 0 when the job was stopped, 1 printed.
int16_t PrintFromView(int16_t document, const PluginPrintSettings* settings) {
    CScorvoView* view = FirstViewOf(document);
    if (!view)
        return -1;
    GetCurrentTool().DeactivateTool(ToolMode::Temporary);
    PrintSettingsRecord job = GetPrintSettings();
    if (settings)
        job.LoadFromPlugin(*settings);
    PrintDocument(&job, PrintMode::Print, nullptr, view);
    GetCurrentTool().ActivateTool(ToolMode::Temporary);
    return GetPrintJob().aborted ? 0 : 1;
}

struct PlugInPrinting : PlugInPrintServices {
    int32_t StorePrintSettings(PluginPrintSettings& settings) override {
        GetPrintSettings().StoreToPlugin(settings);
        return GetPrintSettings().tileOverlap;
    }
    int16_t PrintFromView(int16_t document, const PluginPrintSettings* settings) override {
        return ::PrintFromView(document, settings);
    }
};

void RegisterPlugInPrinting() {
    static PlugInPrinting printing;
    RegisterSubsystem<PlugInPrintServices>(&printing);
}
// Registered as the program's code loads, as the calls it replaces were there from the start, and again whenever the
// globals are set up afresh.
const bool plugInPrintingLoaded = (RegisterPlugInPrinting(), true);
const GlobalReset plugInPrintingRegistered(RegisterPlugInPrinting, ResetRound::StartUp);

} // namespace
