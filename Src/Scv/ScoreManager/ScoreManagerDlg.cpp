#include "Scv/ScoreManager/ScoreManagerDlg.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/InstrumentPopup.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace ScoreManagerIds;

SVScoreManagerDlg* window = nullptr;

constexpr int kColumnWidths[SVScoreInstrumentsPage::kColumnCount] = {110, 110, 60, 120, 130, 60};
const UINT kColumnTitles[SVScoreInstrumentsPage::kColumnCount] = {
    LibraryString::ScoreManagerInstrumentColumn, LibraryString::ScoreManagerNameColumn,
    LibraryString::ScoreManagerClefColumn,       LibraryString::ScoreManagerTranspositionColumn,
    LibraryString::ScoreManagerSoundColumn,      LibraryString::ScoreManagerChannelColumn};
constexpr int kInstrumentsPage = 1;
constexpr int kMostNameCharacters = 255;

std::u16string ItemText(HWND dialog, int id) {
    WCHAR text[kMostNameCharacters + 1] = {};
    GetDlgItemTextW(dialog, id, text, kMostNameCharacters + 1);
    return text;
}

int ComboSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

} // namespace

SVScoreManagerDlg* GetScoreManagerWindow() {
    return window;
}

BEGIN_MESSAGE_MAP(SVScoreInstrumentsPage, SVScvPropertyPage)
ON_BN_CLICKED(ScoreManagerIds::kAddInstrument, &SVScoreInstrumentsPage::OnAddInstrument)
ON_BN_CLICKED(ScoreManagerIds::kApplyFullName, &SVScoreInstrumentsPage::OnApplyFullName)
ON_BN_CLICKED(ScoreManagerIds::kApplyAbbreviatedName, &SVScoreInstrumentsPage::OnApplyAbbreviatedName)
ON_CONTROL(EN_KILLFOCUS, ScoreManagerIds::kFullName, &SVScoreInstrumentsPage::OnApplyFullName)
ON_CONTROL(EN_KILLFOCUS, ScoreManagerIds::kAbbreviatedName, &SVScoreInstrumentsPage::OnApplyAbbreviatedName)
ON_CBN_SELCHANGE(ScoreManagerIds::kTransposition, &SVScoreInstrumentsPage::OnTranspositionChanged)
ON_CBN_SELCHANGE(ScoreManagerIds::kClef, &SVScoreInstrumentsPage::OnClefChanged)
ON_CBN_SELCHANGE(ScoreManagerIds::kScoreOrder, &SVScoreInstrumentsPage::OnScoreOrderChanged)
ON_NOTIFY(LVN_ITEMCHANGED, ScoreManagerIds::kTable, &SVScoreInstrumentsPage::OnSelectionChanged)
END_MESSAGE_MAP()

SVScoreInstrumentsPage::SVScoreInstrumentsPage()
    : SVScvPropertyPage(kInstrumentsTemplate, LibraryString::ScoreManagerInstrumentsPage) {}

SVScoreInstrumentsPage::~SVScoreInstrumentsPage() = default;

BOOL SVScoreInstrumentsPage::OnInitDialog() {
    SVScvPropertyPage::OnInitDialog();
    table_ = std::make_unique<CListCtrl>();
    table_->SubclassDlgItem(kTable, this);
    table_->SetExtendedStyle(table_->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int column = 0; column < kColumnCount; ++column) {
        const ScvUString title = ScvUString::FromStringId(kColumnTitles[column]);
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT | LVCF_WIDTH;
        info.cx = kColumnWidths[column];
        info.pszText = const_cast<LPWSTR>(title.GetText());
        table_->InsertColumn(column, &info);
    }
    FillComboFromResource(m_hWnd, kTransposition, kTranspositionList);
    FillComboFromResource(m_hWnd, kClef, kClefList);
    AddComboEntry(m_hWnd, kScoreOrder, ScvUString::FromStringId(LibraryString::NoScoreOrderEntry).GetText());
    for (const ScoreOrder* order : GetInstrumentDatabase()->GetAllScoreOrders())
        AddComboEntry(m_hWnd, kScoreOrder, ScvUString(order->name).GetText());
    SendDlgItemMessageW(m_hWnd, kScoreOrder, CB_SETCURSEL, 0, 0);
    initialised_ = true;
    if (controller)
        controller->InitView();
    return TRUE;
}

void SVScoreInstrumentsPage::Rebuild() {
    if (!initialised_ || !ScoreManagerUpdateSuspender::UpdatesEnabled())
        return;
    const int selected = table_->GetNextItem(-1, LVNI_SELECTED);
    filling_ = true;
    table_->DeleteAllItems();
    root_ = BuildScoreManagerTree();
    rows_ = ScoreManagerRows(*root_);
    for (int row = 0; row < RowCount(); ++row) {
        const ScoreManagerTreeNode& node = *rows_[static_cast<size_t>(row)];
        const std::u16string texts[kColumnCount] = {node.InstrumentText(),    node.NameText(),  node.ClefText(),
                                                    node.TranspositionText(), node.SoundText(), node.ChannelText()};
        table_->InsertItem(row, texts[kInstrumentColumn].c_str());
        for (int column = 1; column < kColumnCount; ++column)
            table_->SetItemText(row, column, texts[column].c_str());
    }
    filling_ = false;
    SelectRow(selected < RowCount() ? selected : RowCount() - 1);
}

void SVScoreInstrumentsPage::SelectRow(int row) {
    if (row >= 0 && row < RowCount()) {
        table_->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        table_->EnsureVisible(row, FALSE);
    }
    ShowSelectionDetails();
}

ScoreManagerTreeNode* SVScoreInstrumentsPage::CurrentNode() const {
    if (!table_ || !table_->m_hWnd)
        return nullptr;
    const int row = table_->GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 && row < RowCount() ? rows_[static_cast<size_t>(row)] : nullptr;
}

void SVScoreInstrumentsPage::ShowSelectionDetails() {
    const ScoreManagerTreeNode* node = CurrentNode();
    const int16_t staff = node ? node->GetStaffID() : 0;
    for (int id : {kFullName, kAbbreviatedName, kApplyFullName, kApplyAbbreviatedName, kTransposition, kClef})
        EnableItem(id, staff != 0);
    if (staff == 0) {
        SetDlgItemTextW(m_hWnd, kFullName, u"");
        SetDlgItemTextW(m_hWnd, kAbbreviatedName, u"");
        return;
    }
    const StaffSpec spec(staff);
    SetDlgItemTextW(m_hWnd, kFullName, GetStaffNameText(staff, false).c_str());
    SetDlgItemTextW(m_hWnd, kAbbreviatedName, GetStaffNameText(staff, true).c_str());
    SendDlgItemMessageW(m_hWnd, kTransposition, CB_SETCURSEL, TranspositionListIndex(spec.transposition) - 1, 0);
    SendDlgItemMessageW(m_hWnd, kClef, CB_SETCURSEL, spec.clefs[0], 0);
}

std::u16string SVScoreInstrumentsPage::GetNameText(bool full) {
    return ItemText(m_hWnd, full ? kFullName : kAbbreviatedName);
}

void SVScoreInstrumentsPage::OnSelectionChanged(NMHDR*, LRESULT* result) {
    if (!filling_)
        ShowSelectionDetails();
    *result = 0;
}

void SVScoreInstrumentsPage::OnAddInstrument() {
    if (!controller)
        return;
    RECT button{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, kAddInstrument), &button);
    SVInstrumentPopup popup(this, POINT{button.left, button.bottom}, 0, false);
    if (popup.DoModal() != IDOK)
        return;
    AddInstrumentRequest request;
    request.instrumentId = popup.chosenInstrument;
    // The new instrument goes below the selected one.
    const ScoreManagerTreeNode* node = CurrentNode();
    while (node && node->parent && node->parent->parent)
        node = node->parent;
    request.insertAfter = node;
    StartEditTransaction(LibraryString::AddInstrumentCaption, false, 0, nullptr, nullptr);
    int16_t added = 0;
    {
        const ScoreManagerUpdateSuspender suspender(false);
        added = controller->AddInstrument(request);
    }
    if (added == 0) {
        CancelEditTransaction();
        return;
    }
    EndEditTransaction(false, true);
    Rebuild();
    for (int row = 0; row < RowCount(); ++row)
        if (rows_[static_cast<size_t>(row)]->GetStaffID() == added) {
            table_->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            SelectRow(row);
            break;
        }
}

void SVScoreInstrumentsPage::OnApplyFullName() {
    if (controller && !filling_)
        controller->SetStaffNameFromView(CurrentNode(), true);
}

void SVScoreInstrumentsPage::OnApplyAbbreviatedName() {
    if (controller && !filling_)
        controller->SetStaffNameFromView(CurrentNode(), false);
}

void SVScoreInstrumentsPage::OnTranspositionChanged() {
    if (controller && !filling_)
        controller->SetStaffTransposition(CurrentNode(), ComboSelection(m_hWnd, kTransposition) + 1);
}

void SVScoreInstrumentsPage::OnScoreOrderChanged() {
    const int choice = ComboSelection(m_hWnd, kScoreOrder);
    if (controller && !filling_ && choice > 0)
        controller->ApplyScoreOrder(choice - 1);
}

void SVScoreInstrumentsPage::OnClefChanged() {
    if (controller && !filling_)
        controller->SetStaffClef(CurrentNode(), ComboSelection(m_hWnd, kClef));
}

BEGIN_MESSAGE_MAP(SVScoreFileInfoPage, SVScvPropertyPage)
ON_CONTROL(EN_KILLFOCUS, 9, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 27, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 10, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 29, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 31, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 11, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 50166, &SVScoreFileInfoPage::OnFieldDone)
END_MESSAGE_MAP()

SVScoreFileInfoPage::SVScoreFileInfoPage()
    : SVScvPropertyPage(kFileInfoTemplate, LibraryString::ScoreManagerFileInfoPage) {}

BOOL SVScoreFileInfoPage::OnInitDialog() {
    SVScvPropertyPage::OnInitDialog();
    initialised_ = true;
    LoadFromDocument();
    return TRUE;
}

void SVScoreFileInfoPage::Display(const std::u16string (&texts)[kTexts]) {
    if (!initialised_)
        return;
    displaying_ = true;
    for (int i = 0; i < kTexts; ++i)
        SetDlgItemTextW(m_hWnd, kFileInfoFields[i], texts[i].c_str());
    displaying_ = false;
}

void SVScoreFileInfoPage::ReadInto(std::u16string (&texts)[kTexts]) {
    for (int i = 0; i < kTexts; ++i)
        texts[i] = ItemText(m_hWnd, kFileInfoFields[i]);
}

void SVScoreFileInfoPage::OnFieldDone() {
    if (controller && initialised_ && !displaying_)
        controller->Apply();
}

BEGIN_MESSAGE_MAP(SVScoreManagerDlg, SVScvPropertySheet)
ON_MESSAGE(WM_CLOSE, &SVScoreManagerDlg::OnClose)
ON_MESSAGE(WM_SIZING, &SVWinPropertySheet::OnSizing)
ON_MESSAGE(WM_SIZE, &SVWinPropertySheet::OnSize)
END_MESSAGE_MAP()

SVScoreManagerDlg::SVScoreManagerDlg() : SVScvPropertySheet(LibraryString::ScoreManagerCaption, nullptr, 0) {
    AddPage(&fileInfo_);
    AddPage(&instruments_);
    window = this;
}

SVScoreManagerDlg::~SVScoreManagerDlg() {
    SaveSettings();
    // The pages' windows go with the sheet's, before the page objects.
    if (m_hWnd)
        ::DestroyWindow(Detach());
    if (window == this)
        window = nullptr;
}

bool SVScoreManagerDlg::Create() {
    if (!CPropertySheet::Create(AfxGetMainWnd(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME))
        return false;
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    minWidth = rect.right - rect.left;
    minHeight = rect.bottom - rect.top;
    RestoreSettings();
    return true;
}

void SVScoreManagerDlg::RestoreSettings() {
    WCHAR text[64] = {};
    long left = 0, top = 0, right = 0, bottom = 0;
    if (ReadSettingString(Setting::ScoreManagerWindowPos, u"", text, 64) > 0 &&
        std::sscanf(ScvStringUTF8(ScvUString(text)).GetText(), "%ld %ld %ld %ld", &left, &top, &right, &bottom) == 4 &&
        right > left && bottom > top)
        ::SetWindowPos(m_hWnd, nullptr, static_cast<int>(std::max(0L, left)), static_cast<int>(std::max(0L, top)), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    if (controller)
        controller->shown = ReadSettingInt(Setting::ScoreManagerShow, 0) != 0;
    SetActivePage(ReadSettingInt(Setting::ScoreManagerActivePage, 0));
}

void SVScoreManagerDlg::SaveSettings() {
    if (!m_hWnd)
        return;
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    char text[64];
    std::snprintf(text, sizeof text, "%ld %ld %ld %ld", static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    WriteSettingString(Setting::ScoreManagerWindowPos, ScvUString(text).GetText());
    WriteSettingInt(Setting::ScoreManagerShow, controller && controller->shown ? 1 : 0);
    WriteSettingInt(Setting::ScoreManagerActivePage, GetActivePage());
}

void SVScoreManagerDlg::Show(bool show) {
    if (m_hWnd)
        ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}

bool SVScoreManagerDlg::IsVisible() {
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void SVScoreManagerDlg::SetActivePage(int index) {
    CPropertySheet::SetActivePage(std::clamp(index, 0, kInstrumentsPage));
}

int SVScoreManagerDlg::GetActivePage() {
    return GetActiveIndex();
}

LRESULT SVScoreManagerDlg::OnClose(WPARAM, LPARAM) {
    Show(false);
    if (controller)
        controller->shown = false;
    return 0;
}
