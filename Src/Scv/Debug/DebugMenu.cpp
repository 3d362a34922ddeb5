/*
 * Builds the debug menu from a table, answers its commands and tick marks, and reports failed
 * assertions. The menu and the assertion dialog share the reporter state: a severity threshold set
 * in one shows in the other and decides which later assertions are reported. An assertion enters
 * through HandleAssert, which either gives its message to the running unit tests or passes it to
 * ShowAssert for filtering and display. The frame reaches the menu code through DebugMenuAnswers,
 * registered as a subsystem. The menu must hold its end marker item before it is filled, since the
 * table's lines go in front of it.
 */
#include "Scv/Debug/DebugMenu.h"

#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawingDebugFlags.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/DebugOutput.h"
#include "Mensor/Util/IniEntries.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/UiTextHelpers.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Clipboard.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Debug/DebugBrowsers.h"
#include "Scv/Debug/DebugDumps.h"
#include "Scv/Debug/InstrumentDebugDialogs.h"
#include "Scv/Debug/SelfCheckRun.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/MidiTool/MidiWindow.h"
#include "Scv/MidiTool/MidiWindowItems.h"
#include "Scv/StaffTool/StaffToolUtil.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/ShellExtensions.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

// The menu's commands.
namespace Debug {
// Both ends belong to the range that IsDebugCommand tests.
inline constexpr UINT First = 49000, Last = 49499;
} // namespace Debug

// The commands the menu builds without their subsystem's switch being there: they stay greyed.
constexpr UINT kWithoutOwner[] = {49004};

// One line of the menu table. A line that names a sub-menu must come after the line that opens it,
// because FillDebugMenu looks the sub-menu up among those already created and drops the line when
// it finds none.
struct MenuLine {
    UINT id; // 0: a separator
    const char* text;
    UINT submenu; // the sub-menu the item goes into, 0 for the menu itself
};
constexpr MenuLine kMenuLines[] = {
    {49036, "Run Unit Tests...", 0},
    {49039, "Run Unit Tests On Launch (Sticky)", 0},
    {0, nullptr, 0},
    {49005, "Debugger", 0},
    {kCmdDebugAssertsMenu, "Asserts", 0},
    {49011, "Show All Asserts", kCmdDebugAssertsMenu},
    {49012, "Show Only Mild Or Worse", kCmdDebugAssertsMenu},
    {49013, "Show Only Moderate Or Worse", kCmdDebugAssertsMenu},
    {49014, "Show Only Severe Or Worse", kCmdDebugAssertsMenu},
    {49015, "Show Only Fatal", kCmdDebugAssertsMenu},
    {49016, "Show None", kCmdDebugAssertsMenu},
    {0, nullptr, kCmdDebugAssertsMenu},
    {49017, "Go Straight to Debugger (No Message Box)", kCmdDebugAssertsMenu},
    {49018, "Restore Hidden Asserts", kCmdDebugAssertsMenu},
    {0, nullptr, 0},
    {49061, "Classic Instrument List", 0},
    {49001, "Others Database...", 0},
    {49002, "Details Database...", 0},
    {49004, "Shape Database... (Mac only)", 0},
    {49003, "Entry Links...", 0},
    {49008, "Beat Chart...", 0},
    {49063, "Raw Frame Editor...", 0},
    {49057, "Instrument Data...", 0},
    {49058, "Instrument Popup", 0},
    {0, nullptr, 0},
    {49031, "Dump Measure Durations", 0},
    {49030, "Dump Clipfile Log", 0},
    {49038, "Log Displist to Console", 0},
    {49035, "Dump Displist Log to Console", 0},
    {49055, "List Mensor Fonts in Console", 0},
    {49056, "List Document Fonts in Console", 0},
    {0, nullptr, 0},
    {49053, "Show Hidden Staves with Music", 0},
    {49000, "Show Bounding Rects", 0},
    {49007, "Redraw Clipping", 0},
    {49032, "Show Data As Text In MIDI Window", 0},
    {49023, "Retain Vivenza Playback Edits", 0},
    {49062, "Show Style Bars for Instrument Changes", 0},
    {49019, "Keep Undo Log File", 0},
    {kCmdDebugPdfMenu, "PDF", 0},
    {49060, "Place PDF 'C:\\sample.pdf", kCmdDebugPdfMenu},
    {0, nullptr, 0},
    {49020, "Debug &1", 0},
    {49021, "Debug &2", 0},
    {49022, "Debug &3", 0},
    {0, nullptr, 0},
    {kCmdDebugServersMenu, "Servers", 0},
    {49050, "Use Production Server", kCmdDebugServersMenu},
    {49051, "Use Staging Server", kCmdDebugServersMenu},
    {49052, "Use QA Server", kCmdDebugServersMenu},
    {0, nullptr, 0},
    {49006, "Database Performance Report...", 0},
    {49054, "Set Live Drag Threshold", 0},
    {kCmdDebugPerformanceMenu, "Performance", 0},
    {49025, "Draw This Page 20X", kCmdDebugPerformanceMenu},
    {49026, "Draw 20 Consecutive Pages", kCmdDebugPerformanceMenu},
    {49027, "Copy First Measure 20X", kCmdDebugPerformanceMenu},
    {49028, "Insert One Measure 20X", kCmdDebugPerformanceMenu},
    {49029, "Crash Scorvo", kCmdDebugPerformanceMenu},
};

// State shared by the assertion report and the menu. Hidden assertions are keyed by line and file
// name, showing is true while a report is being handled, and built records that the menu has been
// filled. The server choice is an offset from the first server command.
struct ReporterState {
    int minimumSeverity = AssertSeverity::Mild;
    bool straightToDebugger = false;
    bool showing = false;
    std::set<std::pair<unsigned, std::string>> hidden;
    int serverChoice = 0;
    bool built = false;
};
ReporterState reporter;
// A reset puts the whole state back to its initial values, including built, so the menu can be
// filled again and hidden assertions are reported again.
const GlobalReset reporterReset([] { reporter = ReporterState(); });

const char* SeverityName(int severity) {
    // Tested ahead of the switch so that every positive number counts as fatal, not just one
    // constant.
    if (severity > 0)
        return "FATAL";
    switch (severity) {
    case AssertSeverity::Severe:
        return "Severe";
    case AssertSeverity::Moderate:
        return "Moderate";
    case AssertSeverity::Mild:
        return "Mild";
    default:
        return "Known issue";
    }
}

// The entry of the severity popup for a minimum severity (from 1), and back.
int SeverityEntry(int severity) {
    // Severities -3 to 1 become entries 1 to 5, and a number outside that range becomes entry 6.
    // For example, -1 gives 3.
    return severity >= -3 && severity <= 1 ? severity + 4 : 6;
}
int EntrySeverity(int entry) {
    // Entry 6 gives 2, one above the highest severity that has an entry of its own;
    // SeverityEntry(2) leads back to 6.
    return entry - 4;
}

// The report dialog (418): the minimum severity in popup 8, the text in 102, the debugger check box 103 and the
// hide check box 104; OK continues, 101 breaks into the debugger, Cancel ends the program.
constexpr WORD kReportDialog = 418;
constexpr int kSeverityItem = 8, kReportTextItem = 102, kDebuggerItem = 103, kHideItem = 104, kBreakCommand = 101;
constexpr UINT kSeverityList = 1111;

// Carries one report into the dialog and the hide choice back out. It lives on ShowAssert's stack
// for the length of the modal call, which also keeps the popup control alive while the dialog uses
// it.
struct Report {
    int severity = 0;
    char text[400] = {};
    bool hide = false;
    DlgPopupControl severities;
};

// Returns 1 for a message it has dealt with and 0 for the rest. Until the report pointer is there,
// messages are left alone.
int ReportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* report = static_cast<Report*>(data);
    if (!report)
        return 0;
    if (message == WM_INITDIALOG) {
        report->severities.Attach(dialog, kSeverityItem, static_cast<int>(kSeverityList));
        report->severities.SetSelection(SeverityEntry(reporter.minimumSeverity));
        SetDlgItemTextA(dialog, kReportTextItem, report->text);
        // A severity above 0 cannot be continued: with OK greyed, the break command and Cancel
        // remain, and ShowAssert ends the program after either.
        if (report->severity > 0)
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int command = LOWORD(wParam);
    if (command == kCmdEditCopy) {
        // What the copy should hold is not settled: an empty text.
        if (OpenClipboard(dialog)) {
            EmptyClipboard();
            // One zeroed byte is an empty string with its terminator. Once SetClipboardData
            // accepts the handle the system owns it, so it is not freed here.
            if (HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1))
                SetClipboardData(CF_TEXT, text);
            CloseClipboard();
        }
        return 1;
    }
    // Other commands, such as notifications from the controls, must not close the dialog.
    if (command != IDOK && command != IDCANCEL && command != kBreakCommand)
        return 0;
    // The controls are read before the dialog ends, while they still exist. OK, break and Cancel
    // all store the choices, and a popup without a selection leaves the threshold as it was.
    if (const int entry = report->severities.GetSelection(); entry > 0)
        reporter.minimumSeverity = EntrySeverity(entry);
    reporter.straightToDebugger = IsDlgButtonChecked(dialog, kDebuggerItem) != 0;
    report->hide = IsDlgButtonChecked(dialog, kHideItem) != 0;
    EndDialogWithResult(dialog, command);
    return 1;
}

// Breaking into a debugger: a debugger that is attached stops at the line written; without one the program goes on.
void BreakIntoDebugger() {
    DebugPrintf("break into the debugger\n");
}

} // namespace

void FormatAssertReport(char* buffer, size_t size, int severity, const char* message, const char* expression,
                        const char* file, unsigned line, const char* function) {
    std::snprintf(buffer, size, "ASSERT (%s): %s\r\nExpression \"%s\" failed in file %s, line %u, function %s()",
                  SeverityName(severity), message ? message : "", expression ? expression : "(unknown)",
                  file ? file : "(unknown)", line, function ? function : "(unknown)");
}

// Filters the assertion by severity, then by the hidden list, then by whether a report is already
// open. What remains goes either straight to BreakIntoDebugger or to the dialog.
void ShowAssert(const char* function, const char* message, const char* file, int severity, const char* expression,
                unsigned line) {
    // With entry 6 chosen the minimum is 2, so an assertion of severity 1 stops here as well.
    if (severity < reporter.minimumSeverity)
        return;
    // HandleAssert has already taken the folder off, so two files of the same name in different
    // folders share a key when the line agrees.
    const auto key = std::make_pair(line, std::string(file ? file : ""));
    if (reporter.hidden.count(key))
        return;
    // The modal dialog keeps dispatching messages, and code run from there can assert again. Such
    // an assertion beeps and is dropped; without this test dialogs would open on top of each
    // other.
    if (reporter.showing) {
        AlertBeep();
        return;
    }
    reporter.showing = true;
    Report report;
    report.severity = severity;
    FormatAssertReport(report.text, sizeof report.text, severity, message, expression, file, line, function);
    // This way opens no dialog, so neither the hidden list nor the program exit in the other
    // branch applies.
    if (reporter.straightToDebugger) {
        BreakIntoDebugger();
    } else {
        CWnd* main = AfxGetMainWnd();
        const int answer = RunModalDialog(kReportDialog, ReportDialogProc, main ? main->m_hWnd : nullptr, &report,
                                          AfxGetResourceHandle());
        if (answer == IDCANCEL)
            FatalAppExitW(0, u"Terminating application");
        if (answer == kBreakCommand)
            BreakIntoDebugger();
        // An answer of 0 or less does not come from a button, so the hide choice is ignored then.
        if (answer > 0 && report.hide)
            reporter.hidden.insert(key);
        // Reached for a fatal report after the break command, since OK is greyed and Cancel has
        // already ended the program.
        if (severity > 0)
            FatalAppExitW(0, u"Terminating application");
    }
    reporter.showing = false;
}

bool HandleAssert(int severity, const char* expression, const char* path, unsigned line, const char* function,
                  const char* message) {
    // Keeps what follows the last slash: "/src/a/b.cpp" becomes "b.cpp". A path without a slash is
    // used whole, and a null path stays null for ShowAssert to handle.
    const char* file = path ? std::strrchr(path, '/') : nullptr;
    file = file ? file + 1 : path;
    // During unit tests the message goes to the test runner and no dialog interrupts the run. An
    // assertion without a message still goes the normal way.
    if (AreUnitTestsRunning() && message) {
        SetUnitTestAssertText(message);
        return true;
    }
    ShowAssert(function, message, file, severity, expression, line);
    return true;
}

// Returns the old threshold so that a caller can lower or raise it for a while and then put it
// back.
int SetMinimumAssertSeverity(int severity) {
    const int previous = reporter.minimumSeverity;
    reporter.minimumSeverity = severity;
    return previous;
}

namespace {

// The popup of the main window's menu that holds the item, null when none does.
HMENU PopupHolding(HMENU menu, UINT id) {
    // Looks through each popup's own items before going deeper into it. Items that lie directly in
    // the menu passed in are not tested, and a null menu ends the loop at once.
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            for (int k = 0; k < GetMenuItemCount(sub); ++k)
                if (GetMenuItemID(sub, k) == id)
                    return sub;
            if (HMENU deeper = PopupHolding(sub, id))
                return deeper;
        }
    }
    return nullptr;
}

// Fills the menu once. The built flag belongs to the program and not to a menu, so after one menu
// has been filled a call with another does nothing. A null menu leaves the flag unset and a later
// call can still succeed.
void FillDebugMenu(HMENU menu) {
    if (reporter.built || !menu)
        return;
    int position = 0;
    // Finds the end marker, and each insertion then pushes it down: with the marker at 2 the first
    // line goes in at 2 and the next at 3. Without a marker the position is the item count and the
    // lines go at the end.
    while (position < GetMenuItemCount(menu) && GetMenuItemID(menu, position) != kCmdDebugEndOfDebugCommands)
        ++position;
    std::vector<std::pair<UINT, HMENU>> submenus;
    auto submenuOf = [&](UINT id) -> HMENU {
        for (auto& [key, sub] : submenus)
            if (key == id)
                return sub;
        return nullptr;
    };
    for (const MenuLine& line : kMenuLines) {
        // A new sub-menu needs its id here as well as in the table; otherwise its line becomes a
        // plain item and the lines meant for it find no target.
        const bool opensSubmenu = line.id == kCmdDebugAssertsMenu || line.id == kCmdDebugPdfMenu ||
                                  line.id == kCmdDebugServersMenu || line.id == kCmdDebugPerformanceMenu;
        HMENU target = line.submenu ? submenuOf(line.submenu) : menu;
        // Widens character by character, which is right for plain ASCII, so the table's texts must
        // stay within it.
        const std::u16string text = line.text ? std::u16string(line.text, line.text + std::strlen(line.text)) : u"";
        if (opensSubmenu) {
            HMENU sub = CreatePopupMenu();
            submenus.emplace_back(line.id, sub);
            InsertMenuW(menu, static_cast<UINT>(position++), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                        text.c_str());
        } else if (target == menu) {
            InsertMenuW(menu, static_cast<UINT>(position++), MF_BYPOSITION | (line.id ? MF_STRING : MF_SEPARATOR),
                        line.id, text.c_str());
        } else if (target) {
            // Appending keeps the table's order inside the sub-menu and does not advance the
            // position in the main menu.
            AppendMenuW(target, line.id ? MF_STRING : MF_SEPARATOR, line.id, text.c_str());
        }
    }
    reporter.built = true;
}

bool Checks(UINT id) {
    if (id == kCmdDebugRunAtLaunch)
        return GetRunUnitTestsAtLaunch();
    // Ticks the one command that matches the threshold: a minimum of -3 is entry 1 and ticks the
    // first id, -1 is entry 3 and ticks the third. The six ids must stay consecutive and in popup
    // order.
    if (id >= kCmdDebugShowAllAsserts && id <= kCmdDebugShowNoAsserts)
        return id == kCmdDebugShowAllAsserts + static_cast<UINT>(SeverityEntry(reporter.minimumSeverity) - 1);
    if (id == kCmdDebugStraightToDebugger)
        return reporter.straightToDebugger;
    if (id == kCmdDebugUndoLog)
        return GetUndoLogFlag();
    if (id == kCmdDebugLogDisplayList)
        return IsDisplayListLogging();
    if (id == kCmdDebugBoundingRects)
        return ShowBoundingRects();
    if (id == kCmdDebugRedrawClipping)
        return RedrawClipping();
    if (id == kCmdDebugStyleBars)
        return ShowStyleBars();
    if (id == kCmdDebugMidiDataAsText)
        return ShowMidiDataAsText();
    // The server ids must be consecutive too: offset 0 is the production server, 1 staging and 2
    // QA.
    if (id >= kCmdDebugProductionServer && id <= kCmdDebugQaServer)
        return static_cast<int>(id - kCmdDebugProductionServer) == reporter.serverChoice;
    return false;
}

bool IsOwnerless(UINT id) {
    for (UINT ownerless : kWithoutOwner)
        if (id == ownerless)
            return true;
    return false;
}

} // namespace

// Does nothing while there is no main window or no popup with the end marker; built then stays
// false and the next call tries again.
void BuildDebugMenu() {
    CWnd* main = AfxGetMainWnd();
    FillDebugMenu(PopupHolding(main ? GetMenu(main->m_hWnd) : nullptr, kCmdDebugEndOfDebugCommands));
}

bool IsDebugCommand(UINT id) {
    // The instrument list's command is the MIDI menu's as well: the frame answers it.
    return id >= Debug::First && id <= Debug::Last && id != kCmdMIDIInstrumentList;
}

void DebugMenuUpdate(CCmdUI& ui) {
    // Lets the first update fill the menu when DebugMenuInserted has not done so. Later updates
    // repeat the search for the popup but leave its items alone.
    BuildDebugMenu();
    const UINT id = ui.m_nID;
    const bool enabled = !IsOwnerless(id) && id != kCmdDebugEndOfDebugCommands && id != kCmdDebugInsertMeasure20;
    ui.Enable(enabled ? TRUE : FALSE);
    ui.SetCheck(Checks(id) ? 1 : 0);
}

// Carries out one command and returns true when it is one handled here. The threshold and server
// ranges are settled before the switch because their value is computed from the id.
bool DebugMenuCommand(UINT id) {
    if (id >= kCmdDebugShowAllAsserts && id <= kCmdDebugShowNoAsserts) {
        // The reverse of the tick rule in Checks: the first id gives entry 1 and severity -3, the
        // fourth gives 0, and the sixth gives 2, which is above every severity with its own entry.
        reporter.minimumSeverity = EntrySeverity(static_cast<int>(id - kCmdDebugShowAllAsserts) + 1);
        return true;
    }
    if (id >= kCmdDebugProductionServer && id <= kCmdDebugQaServer) {
        reporter.serverChoice = static_cast<int>(id - kCmdDebugProductionServer);
        return true;
    }
    switch (id) {
    case kCmdDebugRunUnitTests:
        RunUnitTests();
        return true;
    case kCmdDebugRunAtLaunch: {
        // Flips the stored option, with the running value as its default, then sets both to the
        // result so that they agree from here on.
        const bool run = !ReadDebugOptionBool(ScvString(kRunUnitTestsAtLaunchOption), GetRunUnitTestsAtLaunch());
        SetRunUnitTestsAtLaunch(run);
        WriteDebugOptionBool(ScvString(kRunUnitTestsAtLaunchOption), run);
        return true;
    }
    case kCmdDebugStraightToDebugger:
        reporter.straightToDebugger = !reporter.straightToDebugger;
        return true;
    case kCmdDebugRestoreHiddenAsserts:
        reporter.hidden.clear();
        return true;
    case kCmdDebugUndoLog:
        SetUndoLogFlag(!GetUndoLogFlag());
        return true;
    case kCmdDebugLogDisplayList:
        SetDisplayListLogging(!IsDisplayListLogging());
        return true;
    case kCmdDebugDumpDisplayList:
        DumpCurrentDisplayList();
        return true;
    case kCmdDebugMeasureDurations:
        DumpMeasureDurations();
        return true;
    case kCmdDebugOthersDatabase:
    case kCmdDebugDetailsDatabase:
        ShowRecordBrowser(id == kCmdDebugDetailsDatabase);
        return true;
    case kCmdDebugEntryLinks:
        ShowEntryLinks();
        return true;
    case kCmdDebugBeatChart:
        ShowBeatChart();
        return true;
    case kCmdDebugFrameEditor:
        ShowFrameEditor();
        return true;
    case kCmdDebugCharacterSets:
        DumpCharacterSets();
        return true;
    case kCmdDebugPlugInRecords:
        CheckPlugInRecordSaveAndLoad();
        return true;
    case kCmdDebugInsertDeleteTiming:
        TimeInsertAndDelete();
        return true;
    case kCmdDebugEngineFonts:
        ListEngineFonts();
        return true;
    case kCmdDebugDocumentFonts:
        ListDocumentFonts();
        return true;
    case kCmdDebugDatabaseReport:
        ShowDatabaseReport();
        return true;
    case kCmdDebugDrawPage20:
    case kCmdDebugDraw20Pages:
    case kCmdDebugCopyMeasure20:
        RunDrawingTiming(id == kCmdDebugDrawPage20    ? DrawingTiming::ThisPage
                         : id == kCmdDebugDraw20Pages ? DrawingTiming::ConsecutivePages
                                                      : DrawingTiming::CopyFirstMeasure);
        return true;
    case kCmdDebugCrash:
        // The crash path: a fatal assertion, whose report ends the program.
        HandleAssert(AssertSeverity::Fatal, "Crash Scorvo", __FILE__, __LINE__, __func__, "Crash requested");
        return true;
    case kCmdDebugInstrumentData:
        ShowInstrumentDataDebugDialog();
        return true;
    case kCmdDebugInstrumentPopup: {
        CTestInstrumentPopupDlg dialog;
        dialog.DoModal();
        return true;
    }
    case kCmdDebugBoundingRects:
        SetShowBoundingRects(!ShowBoundingRects());
        // The rectangles are part of the drawn score, so the views are updated for the change to
        // appear at once.
        UpdateScoreViews(0);
        return true;
    case kCmdDebugRedrawClipping:
        SetRedrawClipping(!RedrawClipping());
        return true;
    case kCmdDebugStyleBars:
        SetShowStyleBars(!ShowStyleBars());
        return true;
    case kCmdDebugMidiDataAsText:
        SetShowMidiDataAsText(!ShowMidiDataAsText());
        // Repaints the graph pane, whose contents depend on the flag just changed.
        InvalidateMIDIPane(MidiPaneId::kGraph, true);
        return true;
    case kCmdDebugLiveDragThreshold:
        ShowLiveDragThreshold();
        return true;
    case kCmdDebugPlacePdf:
        PlaceSamplePdf();
        return true;
    case kCmdDebugDebugger:
    case kCmdDebugRetainPlaybackEdits:
    case kCmdDebugClipfileLog:
        return true;
    // Ids without a case give false, even inside the debug range, so the caller can tell that
    // nothing was done.
    default:
        return false;
    }
}

namespace {

// Forwards the service interface to the functions above. The leading :: matters: without it the
// first three methods would call themselves without end. DebugMenuInserted fills the menu it is
// given directly, without the search through the main window's menu.
class DebugMenuAnswers : public DebugMenuServices {
public:
    bool IsDebugCommand(UINT id) override { return ::IsDebugCommand(id); }
    bool DebugMenuCommand(UINT id) override { return ::DebugMenuCommand(id); }
    void DebugMenuUpdate(CCmdUI& ui) override { ::DebugMenuUpdate(ui); }
    void DebugMenuInserted(HMENU menu) override { FillDebugMenu(menu); }
    bool RunSelfChecksAtLaunch(bool& passed) override { return RunUnitTestsAtLaunch(passed); }
};

// The object is static because the registry is given its address, which must stay valid after this
// function returns.
void RegisterDebugMenu() {
    static DebugMenuAnswers answers;
    RegisterSubsystem<DebugMenuServices>(&answers);
}
const GlobalReset debugMenuRegistered(RegisterDebugMenu, ResetRound::StartUp);

} // namespace
