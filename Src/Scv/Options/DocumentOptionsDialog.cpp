/*
 * Runs the Document Options sheet and offers it to the rest of the program as a registered
 * service. The constructor gathers the pages and swaps in the sheet's own measurement unit, and
 * the destructor swaps it back. OnInitDialog adds the controls below the list and picks the
 * starting row, after which OnCommand routes their clicks. Changing units, loading a library and
 * applying all close the active page, do their work and activate the page again, so that its
 * controls show the new state. The last row and unit live in a file-level memory between runs.
 */
#include "Scv/Options/DocumentOptionsDialog.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/EditDialogs/LibraryCommands.h"
#include "Scv/Edits/DocumentOptionsServices.h"
#include "Scv/Options/DocumentOptionPages.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>

namespace {

namespace Sheet = DocumentOptionsSheet;

constexpr int kUnitNames = 1004;
constexpr uint32_t kApplyHint = 8;
// The library warnings' turn-off box.
constexpr int kWarningOffBox = 5;
constexpr SettingID kLoadLibWarning =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDOShowLoadLibMessage);
constexpr SettingID kSaveLibWarning =
    MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyDOShowSaveLibMessage);

// Outlives each sheet. While a sheet is open, sheetUnit holds the program's unit, waiting to be
// given back, and not the sheet's.
struct SheetMemory {
    int rememberedRow = 0;
    // The unit the sheet uses; 0 until the sheet has been closed once.
    int sheetUnit = 0;
};
SheetMemory memory;
const GlobalReset memoryReset([] { memory = SheetMemory{}; });

// userData is non-null for the load warning alone, and only then does the turn-off box count. The
// box is honoured on Cancel as well as on OK.
int LibraryWarningCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL))
        return 0;
    if (userData && IsDlgButtonChecked(dialog, kWarningOffBox) == BST_CHECKED)
        SetLoadLibWarningOn(false);
    EndDialogWithResult(dialog, LOWORD(wParam));
    return 1;
}

// The controls the sheet adds below its list: the rectangle starts on the OK button's line at the list's left.
HWND AddControl(HWND sheet, const char16_t* kind, int id, UINT textId, DWORD style, const RECT& r) {
    WCHAR text[128] = {};
    if (textId != 0)
        LoadStringResource(textId, text, 128);
    // For a child window the menu argument carries the control id, widened to pointer size before
    // the cast.
    HWND control =
        CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        sheet, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(sheet, WM_GETFONT, 0, 0)))
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return control;
}

} // namespace

// With nothing stored the default of 1 keeps the warning on.
bool IsLoadLibWarningOn() {
    return ReadSettingBool(kLoadLibWarning, 1);
}

void SetLoadLibWarningOn(bool on) {
    WriteSettingBool(kLoadLibWarning, on ? 1 : 0);
}

bool IsSaveLibWarningOn() {
    return ReadSettingBool(kSaveLibWarning, 1);
}

void SetSaveLibWarningOn(bool on) {
    WriteSettingBool(kSaveLibWarning, on ? 1 : 0);
}

SVDocumentOptionsDlg::SVDocumentOptionsDlg(UINT requestedPage) : SVScvListPropertySheet(requestedPage) {
    pages = MakeDocumentOptionPages();
    for (const RegisteredOptionPage& extra : RegisteredDocumentOptionPages()) {
        std::unique_ptr<SVScvOptionPropertyPage> page = extra.factory();
        if (!page)
            continue;
        // An extra page goes right after the page it names, or at the end if that page is absent.
        // Of two extras naming the same page, the one registered later comes first.
        auto at = std::find_if(pages.begin(), pages.end(),
                               [&](const auto& p) { return p->templateId == extra.afterTemplateId; });
        pages.insert(at == pages.end() ? at : at + 1, std::move(page));
    }
    // The sheet gets plain pointers while the vector keeps ownership. All insertions are done by
    // now, so an index in pages is also the order of adding, which OnInitDialog relies on when it
    // uses one as a list row.
    for (auto& page : pages)
        AddPage(page.get());
    sorted = false;
    // A swap: with the program in unit 2 and 3 remembered, the sheet runs in 3 and the memory
    // holds 2. On the first run the memory is 0 and the program's unit stays.
    const int current = CurrentMeasurementUnit;
    if (memory.sheetUnit != 0)
        CurrentMeasurementUnit = memory.sheetUnit;
    memory.sheetUnit = current;
}

// The other half of the swap: if the user moved on to unit 4, the program gets its 2 back and 4 is
// remembered for the next sheet.
SVDocumentOptionsDlg::~SVDocumentOptionsDlg() {
    const int used = CurrentMeasurementUnit;
    CurrentMeasurementUnit = memory.sheetUnit;
    memory.sheetUnit = used;
}

// Null when no page is active or the active one is of another class, so callers test the result.
SVScvOptionPropertyPage* SVDocumentOptionsDlg::ActiveOptionPage() {
    return dynamic_cast<SVScvOptionPropertyPage*>(GetActivePage());
}

BOOL SVDocumentOptionsDlg::OnInitDialog() {
    const auto requested = static_cast<UINT>(initialPageId);
    SVScvListPropertySheet::OnInitDialog();
    // An id that no page has leaves the row of the last run in place.
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (pages[static_cast<size_t>(i)]->templateId == requested)
            memory.rememberedRow = i;
    // The remembered row may come from a sheet that had more pages.
    if (memory.rememberedRow < 0 || memory.rememberedRow >= GetPageCount())
        memory.rememberedRow = 0;
    CreateExtraControls();
    WCHAR prefix[128] = {};
    LoadStringResource(Sheet::kCaptionPrefix, prefix, 128);
    titlePrefix = prefix;
    ::SendMessageW(pageList, LB_SETCURSEL, static_cast<WPARAM>(memory.rememberedRow), 0);
    // Setting the selection by message sends no notification, so the page switch is called
    // directly.
    SVScvListPropertySheet::OnListSelect();
    FillComboFromResource(m_hWnd, Sheet::kUnitsCombo, kUnitNames);
    SetDlgComboSelection(m_hWnd, Sheet::kUnitsCombo, CurrentMeasurementUnit);
    return TRUE;
}

// Lays the controls out from left to right on the OK button's line. With OK 75 wide and the list
// at 0, width is 65: Help spans 0-65, Load 70-180, Save 185-295, the units label 315-350 and the
// combo 355-455.
void SVDocumentOptionsDlg::CreateExtraControls() {
    RECT list{}, ok{};
    ::GetWindowRect(pageList, &list);
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDOK), &ok);
    ScreenRectToClient(m_hWnd, list);
    ScreenRectToClient(m_hWnd, ok);
    const int width = ok.right - ok.left - 10, top = ok.top, bottom = ok.bottom;
    RECT r{list.left, top, list.left + width, bottom};
    AddControl(m_hWnd, WC_BUTTON, Sheet::kHelp, Sheet::kHelpText, WS_TABSTOP, r);
    r.left = r.right + 5, r.right = r.left + width + 45;
    AddControl(m_hWnd, WC_BUTTON, kCmdFileLoadLibrary, Sheet::kLoadText, WS_TABSTOP, r);
    r.left = r.right + 5, r.right = r.left + width + 45;
    AddControl(m_hWnd, WC_BUTTON, kCmdFileSaveLibrary, Sheet::kSaveText, WS_TABSTOP, r);
    r.left = r.right + 20, r.right = r.left + 35;
    AddControl(m_hWnd, WC_STATIC, -1, Sheet::kUnitsText, 0, RECT{r.left, r.top + 4, r.right, r.bottom + 4});
    // A combo box's height includes its dropped list, hence the extra 200.
    AddControl(m_hWnd, WC_COMBOBOX, Sheet::kUnitsCombo, 0, CBS_DROPDOWNLIST | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
               RECT{r.right + 5, r.top + 1, r.right + 105, r.bottom + 200});
    // The framework's Apply Now, left of OK.
    AddControl(m_hWnd, WC_BUTTON, Sheet::kApply, LibraryString::ApplyNowButton, WS_TABSTOP,
               RECT{ok.left - (ok.right - ok.left) - 5, ok.top, ok.left - 5, ok.bottom});
}

void SVDocumentOptionsDlg::OnListSelect() {
    SVScvListPropertySheet::OnListSelect();
    memory.rememberedRow = currentListPosition;
}

// The page reads its controls in the old unit before the switch and shows them in the new one
// after it. Switching first would take a typed number as if it were already in the new unit.
void SVDocumentOptionsDlg::OnUnitsChange() {
    SVScvOptionPropertyPage* page = ActiveOptionPage();
    if (page)
        page->OnKillActive();
    CurrentMeasurementUnit = std::max(GetDlgComboSelection(m_hWnd, Sheet::kUnitsCombo), 1);
    if (page)
        page->OnSetActive();
}

void SVDocumentOptionsDlg::OnLoadLibrary() {
    if (IsLoadLibWarningOn()) {
        const int answer = RunModalDialog(Sheet::kLoadWarning, LibraryWarningCallback, m_hWnd,
                                          reinterpret_cast<void*>(1), AfxGetResourceHandle());
        if (answer != IDOK && answer != IDYES)
            return;
    }
    if (!LoadLibraryCommand(m_hWnd))
        return;
    // The active page takes in its controls before the reread, so the loaded options replace those
    // values and not the other way round.
    SVScvOptionPropertyPage* active = ActiveOptionPage();
    if (active)
        active->OnKillActive();
    if (FontOptionsBlock* settings = GetMusicFontSettings())
        settings->FromGlobals();
    for (auto& page : pages)
        page->ReadOptions();
    if (active)
        active->OnSetActive();
}

void SVDocumentOptionsDlg::OnSaveLibrary() {
    // Nothing here writes the pages back, so the user is asked first when some page has changes
    // that are not yet applied.
    const bool anyChanged = std::any_of(pages.begin(), pages.end(), [](const auto& p) { return p->IsChanged(); });
    if (anyChanged) {
        const int answer =
            RunModalDialog(Sheet::kSaveWarning, LibraryWarningCallback, m_hWnd, nullptr, AfxGetResourceHandle());
        if (answer != IDOK && answer != IDYES)
            return;
    }
    SaveLibraryFile(m_hWnd, kDocumentOptionsLibraryPreset);
}

void SVDocumentOptionsDlg::OnApplyNow() {
    // Closing the active page brings its typed values into its working copy before OnApply runs on
    // the pages.
    SVScvOptionPropertyPage* active = ActiveOptionPage();
    if (active)
        active->OnKillActive();
    for (auto& page : pages)
        page->OnApply();
    if (active)
        active->OnSetActive();
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK))
        SetFocus(ok);
    UpdateScoreViews(kApplyHint);
}

BOOL SVDocumentOptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case Sheet::kUnitsCombo:
        if (code == CBN_SELCHANGE)
            OnUnitsChange();
        return TRUE;
    case kCmdFileLoadLibrary:
        OnLoadLibrary();
        return TRUE;
    case kCmdFileSaveLibrary:
        OnSaveLibrary();
        return TRUE;
    case Sheet::kApply:
        OnApplyNow();
        return TRUE;
    case Sheet::kHelp:
        OnHelp();
        return TRUE;
    default:
        return SVScvListPropertySheet::OnCommand(wParam, lParam);
    }
}

bool RunDocumentOptions(UINT requestedPage) {
    SVDocumentOptionsDlg sheet(requestedPage);
    const bool ok = sheet.DoModal() == IDOK;
    if (ok)
        UpdateScoreViews(ViewUpdateHint::Full);
    return ok;
}

namespace {

struct DocumentOptionsAnswers : DocumentOptionsServices {
    bool RunSheet(UINT requestedPage) override { return RunDocumentOptions(requestedPage); }
};

void RegisterDocumentOptionsServices() {
    // Static, because the registry is given its address and uses it after this function returns.
    static DocumentOptionsAnswers answers;
    RegisterSubsystem<DocumentOptionsServices>(&answers);
}
const GlobalReset documentOptionsServicesRegistered(RegisterDocumentOptionsServices, ResetRound::StartUp);

} // namespace
