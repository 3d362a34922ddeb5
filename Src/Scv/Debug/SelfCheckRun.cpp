/*
 * Opens a score document, runs the registered test cases against it and puts the program back
 * afterwards. RunUnitTestsAtLaunch decides whether to call RunUnitTests, which relies on
 * PrepareUnitTestDocument for the document and on CancelledEditFrame to wrap the cases in an edit
 * that is undone. The order matters: the running flag goes up before the document is opened and
 * comes down after it is closed.
 */
#include "Scv/Debug/SelfCheckRun.h"

#include "CppUnitLiteFramework/TestResult.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/IniEntries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/OpenSave/DefaultPaths.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

namespace {

constexpr char16_t kResultsFileName[] = u"UnitTestResults.txt";
constexpr int16_t kRunZoom = 100;

void RedrawNow() {
    if (CScorvoDoc* document = GetCurrentScoreDocument())
        document->UpdateAllViews(nullptr, UpdateHint::PaintNow | UpdateHint::CurrentWindowOnly);
}

// Each case inside an edit that is cancelled afterwards, the score the current part again.
class CancelledEditFrame : public TestCaseFrame {
public:
    void BeforeCase() override {
        // The drawn pages' reports are there for the cases that look at them.
        if (FindIMTReport(1, 1, nullptr) < 0)
            RedrawNow();
        // Started after the redraw, so the transaction is open when the case begins; AfterCase
        // cancels it.
        StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
    }
    void AfterCase() override {
        CancelEditTransaction();
        SetCurrentPart(0, false);
    }
};

// A directory of that name does not count as a file.
bool FileExists(const WCHAR* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::string UnitTestResultsPath() {
    std::string path;
    const WCHAR* folder = GetProgramFolderPath(kFolderData);
    // Without a data folder the path is the bare file name, which resolves against the current
    // directory.
    PathToUtf8(JoinPath(folder ? folder : u"", kResultsFileName).c_str(), path);
    return path;
}

bool PrepareUnitTestDocument() {
    if (GetCurrentDocumentWindow())
        GetCurrentTool().DeactivateTool(ToolMode::Normal);
    // Conversion questions are off while the document opens, so that no prompt halts the run; the
    // previous setting is kept and restored below, also when opening fails.
    const bool confirm = SetConfirmConversion(false);
    SVScorvoApp* app = GetScorvoApp();
    SVScvMultiDocTemplate* docTemplate = app ? app->GetDocTemplate() : nullptr;
    CDocument* document = nullptr;
    if (docTemplate) {
        CWnd* main = AfxGetMainWnd();
        WCHAR path[MAX_PATH] = {};
        // If no default path is found, path stays empty and exists is false; the template is still
        // asked for a document.
        const bool exists = GetDefaultFilePath(path, MAX_PATH) && FileExists(path);
        document = docTemplate->OpenDefaultDocument(path, exists, main ? main->m_hWnd : nullptr);
    }
    RedrawNow();
    SetConfirmConversion(confirm);
    SetCurrentZoomOfFrame(kRunZoom);
    return document != nullptr;
}

int RunUnitTests() {
    SetUnitTestsRunning(true);
    const bool prepared = PrepareUnitTestDocument();
    int failures = -1;
    if (prepared) {
        // Read once the document is open, and selected again after the cases, which may change the
        // tool.
        const int tool = GetCurrentToolID();
        // The results file goes into this folder, so it is created before the TestResult receives
        // the path.
        if (const WCHAR* folder = GetProgramFolderPath(kFolderData); folder && folder[0])
            CreateFolderWithParents(folder);
        {
            // The inner block ends the lifetime of result and frame before the tool is restored
            // and the document closed.
            TestResult result(kvLib::CharString(UnitTestResultsPath().c_str()));
            CancelledEditFrame frame;
            RunRegisteredTests(result, &frame);
            failures = result.GetFailureCount();
        }
        SelectToolByID(tool);
        if (CScorvoDoc* document = GetCurrentScoreDocument())
            document->CloseDocument(true, true);
    }
    SetUnitTestsRunning(false);
    return failures;
}

bool RunUnitTestsAtLaunch(bool& passed) {
    // The stored setting serves as the default of the debug option, and the outcome is written
    // back to it.
    const bool run = ReadDebugOptionBool(ScvString(kRunUnitTestsAtLaunchOption), GetRunUnitTestsAtLaunch());
    SetRunUnitTestsAtLaunch(run);
    if (!run)
        return false;
    // A run without a document gives -1 and so counts as not passed. When no run is wanted, passed
    // is left untouched.
    passed = RunUnitTests() == 0;
    return true;
}
