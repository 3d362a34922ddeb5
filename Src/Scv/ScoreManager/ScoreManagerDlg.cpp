/*
 * Runs the score manager window, a property sheet with a file information page and an instruments
 * page. User input arrives through the message maps; the handlers pass the selected tree node or
 * the page's fields to the page's controller, and the controller's results come back through calls
 * such as Rebuild, ShowSelectionDetails and Display. Flags carry the shared state: initialised_
 * holds off work until the controls exist, while filling_ and displaying_ stop the code's own
 * updates from being taken for user edits. Edits on the instruments page mostly run inside a
 * scoped ScoreManagerUpdateSuspender, and rows are reselected afterwards because indexes may have
 * moved. The sheet hides itself on close and stores its position, page and shown flag in the
 * settings.
 */
#include "Scv/ScoreManager/ScoreManagerDlg.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/CodePages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/InstrumentPopup.h"
#include "Scv/MidiSetup/MenuCells.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreDialogs/DocumentContentCount.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// The current sheet, not owned here. The constructor of SVScoreManagerDlg sets it and the
// destructor clears it, so it is null whenever no sheet exists.
SVScoreManagerDlg* window = nullptr;

// Index of the last page, fixed by the order of the AddPage calls in the sheet's constructor.
// SetActivePage clamps to it, so another page after this one needs a new upper bound there.
constexpr int kInstrumentsPage = 1;
constexpr int kMostNameCharacters = 255;
constexpr int kMostFileInfoCharacters = 4096;
constexpr int kCodeCharacters = 3;
// Subtracted from the row count to give the last row that stands for a node. With 6 rows, 6 - 2 =
// 4 is that row, and row 5 is the trailing one, which the row searches leave out as well.
constexpr int kBlankRows = 2;

// Makes room for the reported length plus the terminator, then cuts the string at the first null
// character, because the reported length may be larger than the text copied. A missing or empty
// control gives a one-character buffer and so an empty string.
std::u16string ItemText(HWND dialog, int id) {
    const int length = ::GetWindowTextLengthW(::GetDlgItem(dialog, id));
    std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
    GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

// Gives the zero-based index, or CB_ERR (-1) when nothing is selected. Callers that add 1
// therefore pass 0 for an empty selection.
int ComboSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

// The cast holds only for label edit notifications, whose NMHDR is the first member of an
// NMLVDISPINFOW. A cancelled edit carries a null text pointer, which becomes an empty string here.
std::u16string NotifiedText(const NMHDR* header) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    return info->item.pszText ? std::u16string(info->item.pszText) : std::u16string();
}

// Climbs the parent links, starting with the node itself, so an instrument returns itself and a
// staff or a change below it returns the instrument above. Null in, or no instrument on the way
// up, gives null.
const ScoreManagerTreeNode* InstrumentOf(const ScoreManagerTreeNode* node) {
    while (node && node->GetKind() != ScoreManagerTreeNode::Kind::Instrument)
        node = node->parent;
    return node;
}

} // namespace

SVScoreManagerDlg* GetScoreManagerWindow() {
    return window;
}

// Two controls send LVN_ENDLABELEDITW and are told apart by id: the cell editor's goes to
// OnEndSubEdit, the table's own to OnEndLabelEdit. The mouse messages matter only during a drag,
// when the page holds the capture.
BEGIN_MESSAGE_MAP(SVScoreInstrumentsPage, SVScvPropertyPage)
ON_BN_CLICKED(ScoreManagerIds::kAddInstrument, &SVScoreInstrumentsPage::OnAddInstrument)
ON_BN_CLICKED(ScoreManagerIds::kColumnMenu, &SVScoreInstrumentsPage::OnColumnMenu)
ON_BN_CLICKED(ScoreManagerIds::kApplyFullName, &SVScoreInstrumentsPage::OnApplyFullName)
ON_BN_CLICKED(ScoreManagerIds::kApplyAbbreviatedName, &SVScoreInstrumentsPage::OnApplyAbbreviatedName)
ON_BN_CLICKED(ScoreManagerIds::kNumbered, &SVScoreInstrumentsPage::OnNumberedClicked)
ON_CONTROL(EN_KILLFOCUS, ScoreManagerIds::kFullName, &SVScoreInstrumentsPage::OnFullNameDone)
ON_CONTROL(EN_KILLFOCUS, ScoreManagerIds::kAbbreviatedName, &SVScoreInstrumentsPage::OnAbbreviatedNameDone)
ON_CBN_SELCHANGE(ScoreManagerIds::kTransposition, &SVScoreInstrumentsPage::OnTranspositionChanged)
ON_BN_CLICKED(ScoreManagerIds::kClef, &SVScoreInstrumentsPage::OnClefClicked)
ON_CBN_SELCHANGE(ScoreManagerIds::kClef, &SVScoreInstrumentsPage::OnClefChanged)
ON_CBN_SELCHANGE(ScoreManagerIds::kNumberingStyle, &SVScoreInstrumentsPage::OnNumberingStyleChanged)
ON_CBN_SELCHANGE(ScoreManagerIds::kScoreOrder, &SVScoreInstrumentsPage::OnScoreOrderChanged)
ON_NOTIFY(LVN_ITEMCHANGED, ScoreManagerIds::kTable, &SVScoreInstrumentsPage::OnSelectionChanged)
ON_NOTIFY(LVN_BEGINLABELEDITW, ScoreManagerIds::kTable, &SVScoreInstrumentsPage::OnBeginLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITW, ScoreManagerIds::kTable, &SVScoreInstrumentsPage::OnEndLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITW, SVSubEdit::kControlId, &SVScoreInstrumentsPage::OnEndSubEdit)
ON_NOTIFY(LVN_BEGINDRAG, ScoreManagerIds::kTable, &SVScoreInstrumentsPage::OnBeginDrag)
ON_MESSAGE(WM_DRAWITEM, &SVScoreInstrumentsPage::OnDrawItem)
ON_MESSAGE(WM_MEASUREITEM, &SVScoreInstrumentsPage::OnMeasureItem)
ON_MESSAGE(WM_MOUSEMOVE, &SVScoreInstrumentsPage::OnMouseMove)
ON_MESSAGE(WM_LBUTTONUP, &SVScoreInstrumentsPage::OnLButtonUp)
END_MESSAGE_MAP()

SVScoreInstrumentsPage::SVScoreInstrumentsPage()
    : SVScvPropertyPage(ScoreManagerIds::kInstrumentsTemplate, LibraryString::ScoreManagerInstrumentsPage) {}

// The sheet destroys the windows before its page members go, so the table may have no window by
// now. Clearing it is then skipped.
SVScoreInstrumentsPage::~SVScoreInstrumentsPage() {
    if (initialised_ && table_.m_hWnd)
        table_.Clear();
}

BOOL SVScoreInstrumentsPage::OnInitDialog() {
    SVScvPropertyPage::OnInitDialog();
    table_.Fill(this, m_hWnd, ScoreManagerIds::kTable);
    table_.SetFullRowSelect();
    FillComboFromResource(m_hWnd, ScoreManagerIds::kTransposition, ScoreManagerIds::kTranspositionList);
    // The button's clicks reach the page, which pops the menu up.
    clefPopup_.AttachBlankMenu(m_hWnd, ScoreManagerIds::kClef, &clefMenu_, true);
    FillComboFromResource(m_hWnd, ScoreManagerIds::kNumberingStyle, ScoreManagerIds::kNumberingList);
    FillComboFromResource(m_hWnd, ScoreManagerIds::kNotationKind, ScoreManagerIds::kNotationKindList);
    // Must be set before Rebuild below, which otherwise returns early and leaves the buttons and
    // selection controls without their state. It must also follow the filling of the combo boxes,
    // since other methods take it to mean that the controls are ready.
    initialised_ = true;
    if (controller)
        controller->InitView();
    Rebuild(0, true);
    return TRUE;
}

// The base class rebuilds the rows while filling_ is up, so the item changes this causes do not
// reach currentNode one by one. The selection is then evaluated once, at the end, against the
// finished table.
bool SVScoreInstrumentsPage::Rebuild(int mode, bool keep) {
    filling_ = true;
    const bool rebuilt = ScoreManagerInstrumentsView::Rebuild(mode, keep);
    filling_ = false;
    if (!rebuilt || !initialised_)
        return rebuilt;
    // The score and a part show different controls in the same place of the workflow: the score
    // order list for the score, the box for the part's own staff styles for a part.
    const bool score = GetCurrentPartId() == SCORE_PART_ID;
    EnableItem(ScoreManagerIds::kAddInstrument, score && !(controller && GetScoreManagerController() &&
                                                           GetScoreManagerController()->IsPlaybackActive()));
    for (const int id : {ScoreManagerIds::kScoreOrder, ScoreManagerIds::kScoreOrderLabel})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), score ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, ScoreManagerIds::kOwnStaffStyles), score ? SW_HIDE : SW_SHOW);
    ::CheckDlgButton(m_hWnd, ScoreManagerIds::kOwnStaffStyles,
                     IsCurrentPartStaffStylesUnlinked() ? BST_CHECKED : BST_UNCHECKED);
    // Called directly, without a notification, which is why OnSelectionChanged accepts null for
    // both arguments.
    OnSelectionChanged(nullptr, nullptr);
    return true;
}

// Looks the entry up by its item data, since the position in the list need not equal the order's
// value. Without a match the selection stays as it is. CB_SETCURSEL sends no CBN_SELCHANGE, so
// this does not run OnScoreOrderChanged.
void SVScoreInstrumentsPage::SelectScoreOrderEntry() {
    if (!initialised_)
        return;
    const int choice = ScoreManagerInstrumentsController::GetScoreOrderChoice();
    const int count = static_cast<int>(SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kScoreOrder, CB_GETCOUNT, 0, 0));
    for (int entry = 0; entry < count; ++entry)
        if (static_cast<int>(SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kScoreOrder, CB_GETITEMDATA, entry, 0)) ==
            choice) {
            SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kScoreOrder, CB_SETCURSEL, entry, 0);
            return;
        }
}

// CB_ADDSTRING returns the index where the entry landed, and the value is attached to exactly that
// entry. A negative result means the entry was not added, and then there is nothing to attach to.
// SelectScoreOrderEntry and OnScoreOrderChanged rely on this value.
void SVScoreInstrumentsPage::AddScoreOrderEntry(const std::u16string& text, int value) {
    const auto entry = SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kScoreOrder, CB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(text.c_str()));
    if (entry >= 0)
        SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kScoreOrder, CB_SETITEMDATA, static_cast<WPARAM>(entry), value);
}

void SVScoreInstrumentsPage::ClearTable() {
    if (!initialised_)
        return;
    // Removing rows can change the selection; the flag makes OnSelectionChanged ignore that, so
    // currentNode is not updated from a half-emptied table.
    filling_ = true;
    table_.Clear();
    filling_ = false;
}

// Compares node addresses, so it finds this very node and not one with the same content. The
// trailing row is left out; -1 means the node has no row at present.
int SVScoreInstrumentsPage::FindRowOfNode(const ScoreManagerTreeNode* node) {
    for (int row = 0; row < table_.RowCount() - 1; ++row)
        if (table_.NodeAt(row) == node)
            return row;
    return -1;
}

// The first matching row from the top wins. An instrument row that holds staves 3 and 4 answers
// for staff 4 as well, even when staff 4 has a row of its own further down. Rows of instrument
// changes are passed over, so a change does not stand for the staff. Returns -1 when nothing
// matches.
int SVScoreInstrumentsPage::FindRowOfStaff(int16_t staff) {
    for (int row = 0; row < table_.RowCount() - 1; ++row) {
        const ScoreManagerTreeNode* node = table_.NodeAt(row);
        if (!node || node->GetKind() == ScoreManagerTreeNode::Kind::InstrumentChange)
            continue;
        if (node->GetStaffID(true) == staff)
            return row;
        const std::deque<int16_t> staves = node->GetStaffList();
        if (node->GetKind() == ScoreManagerTreeNode::Kind::Instrument && staves.size() > 1 &&
            std::find(staves.begin(), staves.end(), staff) != staves.end())
            return row;
    }
    return -1;
}

// Goes from the staff's row up to its instrument and then two levels down, so one staff brings in
// the rows of the whole instrument: the instrument, its children and their children. Nodes without
// a row at the moment are left out, and an unknown staff gives an empty list.
std::vector<int> SVScoreInstrumentsPage::CollectRowsOfStaff(int16_t staff) {
    std::vector<int> rows;
    const int row = FindRowOfStaff(staff);
    const ScoreManagerTreeNode* instrument = row < 0 ? nullptr : InstrumentOf(table_.NodeAt(row));
    if (!instrument)
        return rows;
    const auto add = [&](const ScoreManagerTreeNode* node) {
        if (const int found = FindRowOfNode(node); found >= 0)
            rows.push_back(found);
    };
    add(instrument);
    for (const ScoreManagerTreeNode* child : instrument->children) {
        add(child);
        for (const ScoreManagerTreeNode* below : child->children)
            add(below);
    }
    return rows;
}

// The flag is read back from the cell's text. An empty or non-numeric cell counts as 0, that is,
// as no change row.
bool SVScoreInstrumentsPage::IsStaffStyleChangeRow(int row) {
    return std::atoi(WideToAnsi(table_.GetItemText(row, SVScoreInstrumentTable::kChangeFlagColumn).Str()).c_str()) != 0;
}

// Returns a staff ID, not a row index. Walking upwards, it passes over change rows and rows whose
// start cell is not 1, and takes the first one left. OnEndLabelEdit hands the result to the
// controller when the instrument of a change is edited. 0 means that no such row, or no node on
// it, was found.
int16_t SVScoreInstrumentsPage::FindPrecedingInstrumentRow(int row) {
    for (int above = row - 1; above >= 0; --above) {
        if (IsStaffStyleChangeRow(above))
            continue;
        if (std::atoi(WideToAnsi(table_.GetItemText(above, SVScoreInstrumentTable::kStartColumn).Str()).c_str()) != 1)
            continue;
        const ScoreManagerTreeNode* node = table_.NodeAt(above);
        return node ? static_cast<int16_t>(node->GetStaffID(true)) : int16_t{0};
    }
    return 0;
}

// Translates a playback slot to its staff and refreshes the given columns in each row of that
// staff's instrument. Staff 0 means that the slot has no staff, so nothing is redrawn.
void SVScoreInstrumentsPage::RefreshSlotRows(int slot, std::initializer_list<int> columns) {
    if (!initialised_)
        return;
    const int16_t staff = GetInstrumentPlaybackModel().GetSlotStaff(slot);
    if (staff == 0)
        return;
    for (const int row : CollectRowsOfStaff(staff))
        table_.RefreshRowCells(row, columns);
}

void SVScoreInstrumentsPage::SelectInstrument(int staff) {
    const int row = FindRowOfStaff(static_cast<int16_t>(staff));
    if (row >= 0)
        table_.SetCurrentRow(row);
}

void SVScoreInstrumentsPage::UpdateEnabling() {
    if (!initialised_)
        return;
    const bool playing = GetScoreManagerController() && GetScoreManagerController()->IsPlaybackActive();
    for (const int id :
         {ScoreManagerIds::kScoreOrder, ScoreManagerIds::kApplyFullName, ScoreManagerIds::kApplyAbbreviatedName,
          ScoreManagerIds::kNumbered, ScoreManagerIds::kNumberingStyle, ScoreManagerIds::kTransposition,
          ScoreManagerIds::kClef, ScoreManagerIds::kScoreOrderLabel, ScoreManagerIds::kColumnMenu})
        EnableItem(id, !playing);
    // Adding is possible only while the score is the current part, so this button has a second
    // condition, the same one Rebuild and UpdateSelectionControls go by for score-only controls.
    EnableItem(ScoreManagerIds::kAddInstrument, !playing && GetCurrentPartId() == SCORE_PART_ID);
    table_.SetReadOnly(!playing);
}

// Cuts the name to 255 UTF-16 units. A shorter or empty name passes unchanged, since substr from
// position 0 accepts any length.
std::u16string SVScoreInstrumentsPage::GetNameText(bool full) {
    return ItemText(m_hWnd, full ? ScoreManagerIds::kFullName : ScoreManagerIds::kAbbreviatedName)
        .substr(0, kMostNameCharacters);
}

void SVScoreInstrumentsPage::UpdateSelectionControls(bool hasSelection, bool) {
    const bool playing = GetScoreManagerController() && GetScoreManagerController()->IsPlaybackActive();
    const bool score = GetCurrentPartId() == SCORE_PART_ID;
    for (const int id : {ScoreManagerIds::kScoreOrder, ScoreManagerIds::kScoreOrderLabel})
        EnableItem(id, score && !playing);
    for (const int id :
         {ScoreManagerIds::kFullName, ScoreManagerIds::kAbbreviatedName, ScoreManagerIds::kApplyFullName,
          ScoreManagerIds::kApplyAbbreviatedName, ScoreManagerIds::kFullNameLabel,
          ScoreManagerIds::kAbbreviatedNameLabel, ScoreManagerIds::kTransposition, ScoreManagerIds::kClef})
        EnableItem(id, hasSelection && !playing);
    // An instrument change row has names, a transposition and a clef of its own to edit, but no
    // numbering, so the numbering controls need one more test than the others.
    const bool numbering = hasSelection && !playing && currentNode &&
                           currentNode->GetKind() != ScoreManagerTreeNode::Kind::InstrumentChange;
    EnableItem(ScoreManagerIds::kNumbered, numbering);
    EnableItem(ScoreManagerIds::kNumberingStyle, numbering && ::IsDlgButtonChecked(m_hWnd, ScoreManagerIds::kNumbered));
    // Without a selection the old names would still stand in the fields, so they are emptied;
    // index -1 removes the choice from the notation combo box. The flag keeps these updates from
    // being treated as edits.
    if (!hasSelection) {
        filling_ = true;
        SetDlgItemTextW(m_hWnd, ScoreManagerIds::kFullName, u"");
        SetDlgItemTextW(m_hWnd, ScoreManagerIds::kAbbreviatedName, u"");
        SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kNotationKind, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        filling_ = false;
    }
}

void SVScoreInstrumentsPage::ShowSelectionDetails(const InstrumentDetails& details) {
    filling_ = true;
    // This has to run before the fields are filled below, because UpdateSelectionControls(false,
    // false) disables the controls and empties both names. The names and the numbering controls
    // are then enabled again, while transposition and clef stay disabled.
    if (details.namesOnly) {
        UpdateSelectionControls(false, false);
        for (const int id :
             {ScoreManagerIds::kFullName, ScoreManagerIds::kAbbreviatedName, ScoreManagerIds::kApplyFullName,
              ScoreManagerIds::kApplyAbbreviatedName, ScoreManagerIds::kFullNameLabel,
              ScoreManagerIds::kAbbreviatedNameLabel, ScoreManagerIds::kNumbered, ScoreManagerIds::kNumberingStyle})
            EnableItem(id, true);
    }
    // The details count from 1 and the combo box from 0, so kind 1 selects index 0. A value of 0
    // becomes -1, which shows no choice. The transposition below follows the same rule, and
    // OnTranspositionChanged adds the 1 back.
    SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kNotationKind, CB_SETCURSEL, details.notationKind - 1, 0);
    SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kTransposition, CB_SETCURSEL, details.transpositionEntry - 1, 0);
    // The clef button is drawn by clefPopup_ in OnDrawItem, so the repaint requested next makes it
    // show the newly selected clef.
    clefPopup_.SelectCommand(details.clef);
    ::InvalidateRect(::GetDlgItem(m_hWnd, ScoreManagerIds::kClef), nullptr, FALSE);
    ::CheckDlgButton(m_hWnd, ScoreManagerIds::kNumbered, details.optionB ? BST_CHECKED : BST_UNCHECKED);
    // Unlike the two combo boxes above, this value is the index itself; OnNumberingStyleChanged
    // sends the index back without an offset.
    SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kNumberingStyle, CB_SETCURSEL, details.optionValue, 0);
    SetDlgItemTextW(m_hWnd, ScoreManagerIds::kFullName, details.fullName.c_str());
    SetDlgItemTextW(m_hWnd, ScoreManagerIds::kAbbreviatedName, details.abbreviatedName.c_str());
    filling_ = false;
    // Reads the check box back from its window, so it has to follow both the check and the
    // enabling done above. The style can be chosen only if the box is ticked and is itself
    // enabled.
    EnableItem(ScoreManagerIds::kNumberingStyle,
               ::IsDlgButtonChecked(m_hWnd, ScoreManagerIds::kNumbered) &&
                   ::IsWindowEnabled(::GetDlgItem(m_hWnd, ScoreManagerIds::kNumbered)));
}

// Brings any index into the range of node rows before selecting. With 6 rows, -1 becomes 0 and 9
// becomes 4. With only the trailing row the limit is 1 - 2 = -1, so -1 is what SetCurrentRow
// receives.
void SVScoreInstrumentsPage::SelectRow(int row) {
    if (!initialised_)
        return;
    if (row < 0 && table_.RowCount() > 0)
        row = 0;
    row = std::min(row, table_.RowCount() - kBlankRows);
    table_.SetCurrentRow(row);
}

// Leaves the caller's value alone while the table does not exist yet, so the caller must set it
// beforehand.
void SVScoreInstrumentsPage::GetTopRow(int& row) {
    if (initialised_)
        row = static_cast<int>(table_.SendMessage(LVM_GETTOPINDEX, 0, 0));
}

// Asks for the row six places further down, so the wanted row comes into view with some of its
// neighbours. For row 5 of 20 that is row 11; for row 15 the sum 21 passes the end and no
// scrolling is requested.
void SVScoreInstrumentsPage::EnsureRowVisible(int row) {
    constexpr int kRowsBelow = 6;
    if (initialised_ && row + kRowsBelow < table_.RowCount())
        table_.EnsureVisible(row + kRowsBelow, FALSE);
}

// Keeps currentNode in step with the table and then lets the base class refresh the details. The
// other handlers of this page act on currentNode, so they depend on this having run.
void SVScoreInstrumentsPage::OnSelectionChanged(NMHDR*, LRESULT* result) {
    if (result)
        *result = 0;
    if (filling_ || !initialised_)
        return;
    const int row = table_.GetCurrentRow();
    // An index outside the table clears the selection. A valid row without a node changes nothing,
    // so currentNode keeps its last value there.
    if (row < 0 || row >= table_.RowCount()) {
        currentNode = nullptr;
    } else if (ScoreManagerTreeNode* node = table_.NodeAt(row)) {
        // The row of a single-staff instrument stands for its staff.
        if (node->GetKind() == ScoreManagerTreeNode::Kind::Instrument && !node->IsMultiStaff() &&
            !node->children.empty())
            node = node->children.front();
        currentNode = node;
    }
    ScoreManagerInstrumentsView::OnSelectionChanged(false);
}

// Names the selected instrument by the first staff in its list, which can still be looked up after
// rows have been reordered or rebuilt. 0 stands for no selection or an instrument without staves.
int16_t SVScoreInstrumentsPage::SelectedInstrumentStaff() {
    const ScoreManagerTreeNode* node = InstrumentOf(currentNode);
    const std::deque<int16_t> staves = node ? node->GetStaffList() : std::deque<int16_t>();
    return staves.empty() ? 0 : staves.front();
}

// Counterpart of SelectedInstrumentStaff: finds the row again by the first staff of its list. If
// no row starts with that staff, the selection is left alone.
void SVScoreInstrumentsPage::SelectRowOfInstrumentStaff(int16_t staff) {
    for (int row = 0; row < table_.RowCount() - 1; ++row) {
        const ScoreManagerTreeNode* node = table_.NodeAt(row);
        const std::deque<int16_t> staves = node ? node->GetStaffList() : std::deque<int16_t>();
        if (!staves.empty() && staves.front() == staff) {
            SelectRow(row);
            return;
        }
    }
}

void SVScoreInstrumentsPage::OnAddInstrument() {
    if (!controller)
        return;
    RECT button{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, ScoreManagerIds::kAddInstrument), &button);
    // Opens at the lower left corner of the button. The rectangle comes from GetWindowRect, so the
    // point is in screen coordinates.
    SVInstrumentPopup popup(this, POINT{button.left, button.bottom}, 0, false);
    if (popup.DoModal() != IDOK)
        return;
    AddInstrumentRequest request;
    request.instrumentId = popup.chosenInstrument;
    // Started only after the popup was confirmed, so cancelling it opens no transaction. From here
    // on each way out must close it: CancelEditTransaction when nothing was added,
    // EndEditTransaction otherwise.
    StartEditTransaction(LibraryString::AddInstrumentCaption);
    const int choice = ScoreManagerInstrumentsController::GetScoreOrderChoice();
    const bool hadSelection = currentNode != nullptr;
    int16_t remembered = 0;
    // A choice of -1 means that no score order is applied afterwards, so the place comes from the
    // selection: behind the selected instrument. Its first staff is remembered now, because the
    // rows may differ once the instrument has been added.
    if (choice == -1 && currentNode) {
        request.insertAfter = InstrumentOf(currentNode);
        remembered = SelectedInstrumentStaff();
    }
    int16_t added = 0;
    {
        // The inner block ends the suspender's life before the rows are searched below.
        const ScoreManagerUpdateSuspender suspender;
        added = controller->AddInstrument(request);
    }
    if (added == 0) {
        CancelEditTransaction();
        return;
    }
    if (choice != -1) {
        controller->ApplyCurrentScoreOrder(true);
        // After sorting, the new instrument can be anywhere, so it is found by its instrument ID.
        // The search runs upwards from the last node row; when the same instrument occurs twice,
        // the lower one is selected.
        for (int row = table_.RowCount() - 2; row >= 0; --row) {
            const ScoreManagerTreeNode* node = table_.NodeAt(row);
            if (node && node->instrument && node->instrument->instrumentId == request.instrumentId) {
                SelectRow(row);
                break;
            }
        }
    } else if (!hadSelection) {
        SelectRow(table_.RowCount() - kBlankRows);
    } else {
        // The new instrument was requested right behind the remembered one, so the row after it is
        // selected: if the remembered staff is found in row 3, row 4 is chosen.
        for (int row = 0; row < table_.RowCount() - 1; ++row) {
            const ScoreManagerTreeNode* node = table_.NodeAt(row);
            const std::deque<int16_t> staves = node ? node->GetStaffList() : std::deque<int16_t>();
            if (!staves.empty() && staves.front() == remembered) {
                SelectRow(row + 1);
                break;
            }
        }
    }
    EndEditTransaction(false, true);
}

void SVScoreInstrumentsPage::OnColumnMenu() {
    using Column = SVScoreInstrumentTable::Column;
    const bool host = IsVirtualInstrumentHostActive();
    const std::pair<UINT, Column> items[] = {{kCmdColumnsName, Column::kTreeColumn},
                                             {kCmdColumnsRecord, Column::kRecordColumn},
                                             {kCmdColumnsMuteAndSolo, Column::kMuteColumn},
                                             {kCmdColumnsVolumeAndPan, Column::kVolumeColumn},
                                             {kCmdColumnsProgram, Column::kProgramColumn},
                                             {kCmdColumnsChannel, Column::kChannelColumn},
                                             {kCmdColumnsPercussionMap, Column::kPercussionMapColumn}};
    RECT button{};
    ::GetWindowRect(::GetDlgItem(m_hWnd, ScoreManagerIds::kColumnMenu), &button);
    // The corner is turned into client coordinates of the page, the window that is passed along
    // with it.
    POINT corner{button.left, button.bottom};
    ::ScreenToClient(m_hWnd, &corner);
    const int32_t chosen = TrackContextSubmenu(m_hWnd, corner, ScoreManagerIds::kColumnMenuIndex, 0, [&](HMENU menu) {
        for (const auto& [item, column] : items)
            CheckMenuItem(menu, item, MF_BYCOMMAND | (table_.IsColumnHidden(column) ? MF_UNCHECKED : MF_CHECKED));
        // With the host's sounds the program column has no meaning, and the channel item brings the instance too.
        const std::u16string channel =
            ScvUString::FromStringId(host ? LibraryString::InstanceAndChannelColumns : LibraryString::ChannelColumn)
                .GetText();
        ModifyMenuW(menu, kCmdColumnsChannel, MF_BYCOMMAND | MF_STRING, kCmdColumnsChannel, channel.c_str());
        // ModifyMenuW replaces the item's state along with its text, which drops the mark set in
        // the loop above. The mark is therefore set a second time.
        CheckMenuItem(menu, kCmdColumnsChannel,
                      MF_BYCOMMAND | (table_.IsColumnHidden(Column::kChannelColumn) ? MF_UNCHECKED : MF_CHECKED));
        if (host)
            DeleteMenu(menu, kCmdColumnsProgram, MF_BYCOMMAND);
    });
    // Each item shows or hides its columns together, decided by the first of them; only the last lays them out.
    const auto toggle = [this](int deciding, std::initializer_list<int> columns) {
        // The deciding column alone gives the new state for the whole group. If mute is hidden but
        // solo is visible, both end up visible, so columns that have drifted apart come together
        // again.
        const bool show = table_.IsColumnHidden(deciding);
        // Counts down to find the last column. With two columns, --left gives 1 and then 0, so
        // only the second call passes true.
        int left = static_cast<int>(columns.size());
        for (const int column : columns)
            table_.ShowColumn(column, show, --left == 0);
    };
    switch (chosen) {
    case kCmdColumnsName:
        toggle(Column::kTreeColumn, {Column::kTreeColumn});
        break;
    case kCmdColumnsRecord:
        // Recording every staff gives each row its record channel.
        if (GetTranscriptionRecordMode() == kMultiStaffRecordMode)
            toggle(Column::kRecordColumn, {Column::kRecordColumn, Column::kRecordChannelColumn});
        else
            toggle(Column::kRecordColumn, {Column::kRecordColumn});
        break;
    case kCmdColumnsMuteAndSolo:
        toggle(Column::kMuteColumn, {Column::kMuteColumn, Column::kSoloColumn});
        break;
    case kCmdColumnsVolumeAndPan:
        toggle(Column::kVolumeColumn, {Column::kVolumeColumn, Column::kPanColumn});
        break;
    case kCmdColumnsProgram:
        toggle(Column::kProgramColumn, {Column::kProgramColumn});
        break;
    case kCmdColumnsChannel:
        // With the host active, the instance and channel columns go together and the channel
        // column decides, which matches the menu item's combined text and its check mark.
        if (host)
            toggle(Column::kChannelColumn, {Column::kInstanceColumn, Column::kChannelColumn});
        else
            toggle(Column::kChannelColumn, {Column::kChannelColumn});
        break;
    case kCmdColumnsPercussionMap:
        toggle(Column::kPercussionMapColumn, {Column::kPercussionMapColumn});
        break;
    // Covers a menu closed without a choice; returning here saves the repaint.
    default:
        return;
    }
    ::InvalidateRect(table_.m_hWnd, nullptr, FALSE);
}

// Passes the node and which of the two names is meant, true for the full one, but not the text
// itself. A click on this button first takes the focus from the name field, so OnFullNameDone has
// usually run just before.
void SVScoreInstrumentsPage::OnApplyFullName() {
    if (controller && !filling_) {
        const ScoreManagerUpdateSuspender suspender;
        controller->SetStaffNameFromView(currentNode, true);
    }
}

void SVScoreInstrumentsPage::OnApplyAbbreviatedName() {
    if (controller && !filling_) {
        const ScoreManagerUpdateSuspender suspender;
        controller->SetStaffNameFromView(currentNode, false);
    }
}

// Runs each time the field loses the focus, whether or not the text was changed, and is also
// called from OnBeginLabelEdit. It differs from the button's handler in the argument given to the
// suspender.
void SVScoreInstrumentsPage::OnFullNameDone() {
    if (controller && !filling_) {
        const ScoreManagerUpdateSuspender suspender(false);
        controller->SetStaffNameFromView(currentNode, true);
    }
}

void SVScoreInstrumentsPage::OnAbbreviatedNameDone() {
    if (controller && !filling_) {
        const ScoreManagerUpdateSuspender suspender(false);
        controller->SetStaffNameFromView(currentNode, false);
    }
}

void SVScoreInstrumentsPage::OnTranspositionChanged() {
    if (controller && !filling_) {
        const ScoreManagerUpdateSuspender suspender;
        // The controller counts transpositions from 1, the combo box from 0: index 2 is sent as 3.
        // This mirrors the subtraction in ShowSelectionDetails.
        controller->SetStaffTransposition(currentNode, ComboSelection(m_hWnd, ScoreManagerIds::kTransposition) + 1);
    }
}

void SVScoreInstrumentsPage::OnClefChanged() {
    if (controller && !filling_) {
        const ScoreManagerUpdateSuspender suspender;
        // The clef control is a button with a popup menu, so the choice is taken from clefPopup_
        // and not asked of the control as a combo box index.
        controller->SetStaffClef(currentNode, clefPopup_.GetSelection() - 1);
    }
}

void SVScoreInstrumentsPage::OnNumberedClicked() {
    if (controller && !filling_ && currentNode) {
        const ScoreManagerUpdateSuspender suspender;
        controller->ApplyGroupOption(currentNode,
                                     ::IsDlgButtonChecked(m_hWnd, ScoreManagerIds::kNumbered) == BST_CHECKED);
    }
    // Follows the check box directly, so the style list becomes available as soon as the box is
    // ticked, even if no controller call was made.
    EnableItem(ScoreManagerIds::kNumberingStyle,
               ::IsDlgButtonChecked(m_hWnd, ScoreManagerIds::kNumbered) == BST_CHECKED);
}

void SVScoreInstrumentsPage::OnNumberingStyleChanged() {
    if (controller && !filling_ && currentNode) {
        const ScoreManagerUpdateSuspender suspender;
        controller->SetNumberingStyle(currentNode, ComboSelection(m_hWnd, ScoreManagerIds::kNumberingStyle));
    }
}

void SVScoreInstrumentsPage::OnScoreOrderChanged() {
    if (!controller || filling_)
        return;
    // Taken before the order changes, because the change can move every row. The staff number then
    // leads back to the same instrument.
    const int16_t staff = SelectedInstrumentStaff();
    const int entry = ComboSelection(m_hWnd, ScoreManagerIds::kScoreOrder);
    // The order's value is in the entry's item data, where AddScoreOrderEntry put it; the index
    // only says which entry was chosen.
    const int choice =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kScoreOrder, CB_GETITEMDATA, entry, 0));
    if (!controller->SetScoreOrder(choice, true))
        return;
    if (staff != 0)
        SelectRowOfInstrumentStaff(staff);
}

// Answers TRUE at the start, on every path, so the list view does not open its own label editor.
// Editing goes through the table's BeginEdit instead.
void SVScoreInstrumentsPage::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
    *result = TRUE;
    if (dragging_ || !controller)
        return;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    const int row = info->item.iItem, column = info->item.iSubItem;
    // For the first cell, a name field that still has the focus is applied here, ahead of its own
    // EN_KILLFOCUS.
    if (row == 0 && column == 0) {
        const HWND focus = ::GetFocus();
        if (focus == ::GetDlgItem(m_hWnd, ScoreManagerIds::kFullName))
            OnFullNameDone();
        else if (focus == ::GetDlgItem(m_hWnd, ScoreManagerIds::kAbbreviatedName))
            OnAbbreviatedNameDone();
    }
    if (!table_.IsValidCell(row, column))
        return;
    // This column works as a button: a click deletes the node and opens no editor. Afterwards the
    // row that moved up is selected. If deleting row 4 of 6 leaves 5 rows, min(4, 3) gives row 3;
    // with only the trailing row left, the max keeps the index at 0.
    if (column == SVScoreInstrumentTable::kDeleteColumn) {
        ScoreManagerTreeNode* node = table_.NodeAt(row);
        if (node && controller->DeleteNode(node))
            table_.SetCurrentRow(std::max(0, std::min(row, table_.RowCount() - kBlankRows)));
        return;
    }
    table_.BeginEdit(row, column, ScvString(WideToAnsi(NotifiedText(header)).c_str()), true);
}

// Hands the finished text of the cell editor to the table. No controller call is made here; values
// are applied in OnEndLabelEdit.
void SVScoreInstrumentsPage::OnEndSubEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    const std::u16string text = NotifiedText(header);
    table_.EndEdit(info->item.iItem, info->item.iSubItem, ScvString(WideToAnsi(text).c_str()), false);
}

// Applies a finished cell value. Negative rows, cells that accept no such edit and rows without a
// node are turned away first, so the code below can rely on a node and a controller.
void SVScoreInstrumentsPage::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    const int row = info->item.iItem, column = info->item.iSubItem;
    if (row < 0 || !controller || !table_.AcceptsRouteEdit(row, column))
        return;
    ScoreManagerTreeNode* node = table_.NodeAt(row);
    if (!node)
        return;
    const std::u16string text = NotifiedText(header);
    // Used for the instrument column alone, where the text carries a number. OnPlaybackCellEdited
    // parses the text again, more strictly.
    const int value = std::atoi(WideToAnsi(text).c_str());
    switch (column) {
    case SVScoreInstrumentTable::kInstrumentColumn: {
        bool changed = false;
        {
            const ScoreManagerUpdateSuspender suspender;
            // A change row is edited through its staff style, together with the staff found above
            // it and its start cell, while any other row gets the instrument itself. In the first
            // case changed stays false, so AfterInstrumentChanged is not called for it.
            if (const auto* change = dynamic_cast<const ScoreManagerInstrumentChangeNode*>(node))
                controller->SetInstrumentChangeInstrument(
                    change->GetStaffStyleID(), value, FindPrecedingInstrumentRow(row),
                    static_cast<int16_t>(std::atoi(
                        WideToAnsi(table_.GetItemText(row, SVScoreInstrumentTable::kStartColumn).Str()).c_str())));
            else
                changed = controller->SetInstrument(node, value);
        }
        // Done outside the block above, so the suspender has already been destroyed when the
        // follow-up runs.
        if (changed)
            controller->AfterInstrumentChanged();
        break;
    }
    case SVScoreInstrumentTable::kTreeColumn:
        if (!node->children.empty()) {
            // Folds or unfolds the node and rebuilds the rows. The row is looked up again by node,
            // since its old index may no longer be right. Nodes without children ignore the click.
            node->expanded = !node->expanded;
            RefreshTable();
            SelectRow(FindRowOfNode(node));
        }
        break;
    default:
        OnPlaybackCellEdited(row, column, *node, text);
        break;
    }
}

void SVScoreInstrumentsPage::OnPlaybackCellEdited(int row, int column, ScoreManagerTreeNode& node,
                                                  const std::u16string& text) {
    using Table = SVScoreInstrumentTable;
    // A typed value must be a number; the cell shows its old value again otherwise.
    const std::string typed = WideToAnsi(text);
    char* end = nullptr;
    const long number = std::strtol(typed.c_str(), &end, 10);
    // strtol leaves end at the first character it could not use. "12" ends at the terminator and
    // is accepted, "12a" stops at the a and is refused, and an empty text is ruled out separately
    // because it would also end at the terminator.
    const bool numeric = !typed.empty() && end && *end == '\0';
    bool changed = false;
    {
        const ScoreManagerUpdateSuspender suspender;
        switch (column) {
        case Table::kRecordColumn:
            // The record, mute and solo cells are switches, so the text plays no part; the
            // controller flips the state of the node.
            changed = controller->ToggleNodeRecordTarget(&node);
            break;
        case Table::kMuteColumn:
            changed = controller->ToggleNodeMute(&node);
            break;
        case Table::kSoloColumn:
            changed = controller->ToggleNodeSolo(&node);
            break;
        case Table::kVolumeColumn:
            // The test for a number comes first, so a text that is not one does not reach the
            // controller. changed then stays false and the table is refreshed below.
            changed = numeric && controller->SetVolume(&node, static_cast<int>(number));
            break;
        case Table::kPanColumn:
            changed = numeric && controller->SetPan(&node, static_cast<int>(number));
            break;
        case Table::kDeviceColumn:
            changed = numeric && controller->SetPlaybackRoute(&node, static_cast<int>(number), m_hWnd);
            break;
        case Table::kInstanceColumn: {
            // The list names the ports the row's device already uses, then a new instance.
            const std::deque<int16_t> ports = node.GetInstancesUsingDevice();
            const auto count = static_cast<long>(ports.size());
            // The typed number is a position in the list, not a port. With ports 2 and 5, position
            // 0 means port 2, position 1 means port 5, and position 2 asks for a new instance.
            // Anything else keeps the node's present port. With an empty list, 0 does not ask for
            // a new instance.
            int port = node.GetPort();
            if (numeric && number >= 0 && number < count)
                port = ports[static_cast<size_t>(number)];
            else if (numeric && number == count && count > 0)
                port = ScoreManagerInstrumentsController::kNewDeviceInstance;
            changed = controller->SetPlaybackDevice(&node, port, m_hWnd);
            break;
        }
        case Table::kProgramColumn:
            // Programs are shown from 1 and passed on from 0, so typing 1 sends 0. The channel
            // column below works the same way.
            changed = numeric && controller->SetProgram(&node, static_cast<int>(number) - 1);
            break;
        case Table::kChannelColumn:
            changed = numeric && controller->SetChannel(&node, static_cast<int>(number) - 1);
            break;
        case Table::kSoundColumn:
            // The cell has two meanings. With the host active, the number is a key for the
            // instrument database; otherwise the patch is taken from the row's own menu cell and
            // the text is not used. A row without such a cell counts as unchanged.
            if (IsVirtualInstrumentHostActive())
                changed = numeric && controller->SetSound(
                                         &node, GetInstrumentDatabase()->GetSound(static_cast<int32_t>(number)), 0);
            else if (const SVTableCellMidnamPatchPopupMenu* cell = table_.PatchCellAt(row))
                changed = controller->SetMidiPatch(&node, cell->patch);
            break;
        case Table::kPercussionMapColumn:
            changed = numeric && controller->SetPercussionMap(&node, static_cast<int>(number));
            break;
        default:
            return;
        }
    }
    // Nothing was accepted, so the rows are rebuilt to replace the typed text with the value that
    // still holds.
    if (!changed)
        RefreshTable();
    SelectRow(std::min(row, table_.RowCount() - kBlankRows));
}

// Starts a drag, except during playback or while the table is still handling a click. The capture
// brings later mouse moves and the button release to this page even when the pointer leaves the
// table.
void SVScoreInstrumentsPage::OnBeginDrag(NMHDR* header, LRESULT* result) {
    *result = 0;
    const bool playing = GetScoreManagerController() && GetScoreManagerController()->IsPlaybackActive();
    if (table_.IsClickInProgress() || playing)
        return;
    dragSource_ = reinterpret_cast<const NMLISTVIEW*>(header)->iItem;
    // No target yet, so the first row the pointer reaches counts as new and is checked in
    // OnMouseMove.
    dragTarget_ = -1;
    dragging_ = true;
    dropAllowed_ = false;
    if (table_.CanDragRow(dragSource_))
        ::SetCapture(m_hWnd);
    else
        dragging_ = false;
}

LRESULT SVScoreInstrumentsPage::OnMouseMove(WPARAM, LPARAM point) {
    if (!dragging_)
        return 0;
    // During a capture the pointer may be left of or above the page, which gives negative
    // coordinates; these macros keep the sign. The point is relative to the page and is converted
    // to the table's coordinates through the screen.
    POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    ::ClientToScreen(m_hWnd, &p);
    ::ScreenToClient(table_.m_hWnd, &p);
    LVHITTESTINFO hit{p, 0, -1, 0};
    table_.SubItemHitTest(&hit);
    int row = hit.iItem;
    RECT client{};
    table_.GetClientRect(&client);
    // A point inside the table that hits no row, such as the empty area under the list, counts as
    // the trailing row, so a row can be dragged to the very end.
    if (row < 0 && p.y >= 0 && p.y < client.bottom)
        row = table_.RowCount() - 1;
    // Outside the table the last target stays in force. The same row is not checked again, so
    // FindDropTarget runs once for each change of row.
    if (row < 0 || row == dragTarget_)
        return 0;
    dropAllowed_ = table_.FindDropTarget(dragSource_, row);
    dragTarget_ = row;
    return 0;
}

LRESULT SVScoreInstrumentsPage::OnLButtonUp(WPARAM, LPARAM point) {
    if (!dragging_)
        return 0;
    // Takes in the release point as a last move, in case the pointer reached another row since the
    // previous one.
    OnMouseMove(0, point);
    ::ReleaseCapture();
    // Source, target and permission are copied or worked out first, because EndDrag resets the
    // members.
    const int source = dragSource_;
    int target = dragTarget_;
    // Dropping in front of a row puts the source before it, so two targets mean no move: for
    // source 3, target 3 is the row itself and target 4 is the place it already has.
    const bool allowed = dropAllowed_ && target >= 0 && target != source && target != source + 1;
    EndDrag();
    if (!allowed || !controller) {
        RefreshTable();
        SelectRow(source);
        return 0;
    }
    // The tree takes the move first; the document follows it.
    table_.FindDropTarget(source, target);
    ScoreManagerTreeNode* moving = table_.NodeAt(source);
    // Says whether an instrument was moved; the controller needs this together with the target
    // node to repeat the move in the document.
    const bool instrumentMoved = table_.MoveRowNode(source, target);
    const ScoreManagerTreeNode* targetNode = table_.NodeAt(target);
    {
        const ScoreManagerUpdateSuspender suspender;
        controller->MoveNodes(instrumentMoved, targetNode);
    }
    (void)moving;
    // A drop on the trailing row selects the last node row instead: with 6 rows, target 5 becomes
    // 4.
    const int row = std::min(target, table_.RowCount() - kBlankRows);
    table_.SetCurrentRow(row);
    return 0;
}

// Resets the drag state only. Releasing the capture is left to the caller, as OnLButtonUp does.
void SVScoreInstrumentsPage::EndDrag() {
    dragging_ = false;
    dragSource_ = -1;
    dragTarget_ = -1;
    dropAllowed_ = false;
}

// Menu items are sorted out first because for them the control id has no meaning; the table and
// the clef button are then told apart by id.
LRESULT SVScoreInstrumentsPage::OnDrawItem(WPARAM, LPARAM item) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(item);
    // The items of the popped-up clef menu, which names itself.
    if (draw && draw->CtlType == ODT_MENU)
        CMenu::RouteOwnerDrawn(WM_DRAWITEM, item);
    else if (draw && draw->CtlID == static_cast<UINT>(ScoreManagerIds::kTable) && table_.m_hWnd)
        table_.DrawItem(*draw);
    else if (draw && draw->CtlID == static_cast<UINT>(ScoreManagerIds::kClef))
        clefPopup_.DrawItem(*draw);
    return TRUE;
}

LRESULT SVScoreInstrumentsPage::OnMeasureItem(WPARAM, LPARAM item) {
    // A measured item names only its command: the clef menu's are measured here, not by another menu's of that id.
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(item);
    // GetMenuState returns -1 for a command that the menu does not contain, which is how items of
    // other menus are recognised and passed on to RouteOwnerDrawn.
    if (measure && measure->CtlType == ODT_MENU && clefMenu_.GetHMenu() &&
        clefMenu_.GetMenuState(measure->itemID, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        clefMenu_.MeasureItem(measure);
        return TRUE;
    }
    return CMenu::RouteOwnerDrawn(WM_MEASUREITEM, item);
}

// All fields share one handler, because the page is read as a whole in ReadInto and it does not
// matter which field was left.
BEGIN_MESSAGE_MAP(SVScoreFileInfoPage, SVScvPropertyPage)
ON_CONTROL(EN_KILLFOCUS, 9, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 27, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 10, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 29, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 31, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 11, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 50166, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 50171, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 50165, &SVScoreFileInfoPage::OnFieldDone)
ON_CONTROL(EN_KILLFOCUS, 50169, &SVScoreFileInfoPage::OnFieldDone)
ON_BN_CLICKED(ScoreManagerIds::kCountContents, &SVScoreFileInfoPage::OnCountContents)
END_MESSAGE_MAP()

SVScoreFileInfoPage::SVScoreFileInfoPage()
    : SVScvPropertyPage(ScoreManagerIds::kFileInfoTemplate, LibraryString::ScoreManagerFileInfoPage) {}

BOOL SVScoreFileInfoPage::OnInitDialog() {
    SVScvPropertyPage::OnInitDialog();
    // Must come before LoadView, because Display ignores every call until this is set.
    initialised_ = true;
    if (controller)
        controller->LoadView();
    // Stops one short of the end, so the last text field keeps its default limit. EM_LIMITTEXT
    // restricts typing, not text set by the program, so longer texts already loaded are not cut.
    for (int i = 0; i < ScoreFileInfo::kTexts - 1; ++i)
        SendDlgItemMessageW(m_hWnd, ScoreManagerIds::kFileInfoFields[i], EM_LIMITTEXT, kMostFileInfoCharacters, 0);
    for (const int id : {ScoreManagerIds::kCreatedCode, ScoreManagerIds::kSavedCode})
        SendDlgItemMessageW(m_hWnd, id, EM_LIMITTEXT, kCodeCharacters, 0);
    return TRUE;
}

// Fills the page from the given record. The flag is up meanwhile, so a field losing the focus
// cannot send a half-filled page back through OnFieldDone.
void SVScoreFileInfoPage::Display(const ScoreFileInfo& info) {
    if (!initialised_)
        return;
    displaying_ = true;
    for (int i = 0; i < ScoreFileInfo::kTexts; ++i)
        SetDlgItemTextW(m_hWnd, ScoreManagerIds::kFileInfoFields[i], info.texts[i].c_str());
    SetDlgItemTextW(m_hWnd, ScoreManagerIds::kScoreName, info.scoreName.c_str());
    // Holds pointers into info, so no string is copied. These six texts are narrow strings and are
    // converted before they are shown, unlike the wide ones above.
    const std::pair<int, const std::string*> codes[] = {
        {ScoreManagerIds::kCreatedCode, &info.createdCode}, {ScoreManagerIds::kCreatedDate, &info.createdDate},
        {ScoreManagerIds::kCreatedWith, &info.createdWith}, {ScoreManagerIds::kSavedCode, &info.savedCode},
        {ScoreManagerIds::kSavedDate, &info.savedDate},     {ScoreManagerIds::kSavedWith, &info.savedWith}};
    for (const auto& [id, text] : codes)
        SetDlgItemTextW(m_hWnd, id, AnsiToWide(text->c_str()).c_str());
    displaying_ = false;
}

// Reads back what can be edited. The created and saved dates and the "with" texts are left alone,
// so the record passed in must already hold them if they are to survive.
void SVScoreFileInfoPage::ReadInto(ScoreFileInfo& info) {
    for (int i = 0; i < ScoreFileInfo::kTexts; ++i)
        info.texts[i] = ItemText(m_hWnd, ScoreManagerIds::kFileInfoFields[i]);
    info.scoreName = ItemText(m_hWnd, ScoreManagerIds::kScoreName);
    info.createdCode = WideToAnsi(ItemText(m_hWnd, ScoreManagerIds::kCreatedCode));
    info.savedCode = WideToAnsi(ItemText(m_hWnd, ScoreManagerIds::kSavedCode));
}

void SVScoreFileInfoPage::UpdateEnabling() {
    if (!initialised_ || !GetScoreManagerController())
        return;
    const bool playing = GetScoreManagerController()->IsPlaybackActive();
    for (const int id : ScoreManagerIds::kFileInfoFields)
        EnableItem(id, !playing);
    for (const int id : {ScoreManagerIds::kScoreName, ScoreManagerIds::kCreatedCode, ScoreManagerIds::kSavedCode,
                         ScoreManagerIds::kCountContents})
        EnableItem(id, !playing);
}

// Applies the whole page when a field loses the focus, unless the page is just being filled by
// Display.
void SVScoreFileInfoPage::OnFieldDone() {
    if (controller && initialised_ && !displaying_)
        controller->Apply();
}

void SVScoreFileInfoPage::OnCountContents() {
    CountDocumentContents(m_hWnd);
}

BEGIN_MESSAGE_MAP(SVScoreManagerDlg, SVScvPropertySheet)
ON_MESSAGE(WM_CLOSE, &SVScoreManagerDlg::OnClose)
ON_COMMAND(IDCANCEL, &SVScoreManagerDlg::OnEscape)
ON_MESSAGE(WM_SIZING, &SVWinPropertySheet::OnSizing)
ON_MESSAGE(WM_SIZE, &SVWinPropertySheet::OnSize)
END_MESSAGE_MAP()

SVScoreManagerDlg::SVScoreManagerDlg() : SVScvPropertySheet(LibraryString::ScoreManagerCaption, nullptr, 0) {
    // The order sets the page numbers: 0 for file information, 1 for instruments. kInstrumentsPage
    // and the page number kept in the settings depend on it.
    AddPage(&fileInfo_);
    AddPage(&instruments_);
    window = this;
}

SVScoreManagerDlg::~SVScoreManagerDlg() {
    // Must come first, since the position and the active page are read from the window, and
    // SaveSettings does nothing without one.
    SaveSettings();
    // The pages' windows go with the sheet's, before the page objects.
    if (m_hWnd)
        ::DestroyWindow(Detach());
    // Clears the pointer only if it still refers to this sheet, so a sheet created later stays
    // registered.
    if (window == this)
        window = nullptr;
}

// Creates the sheet without running it modally. The size it gets at creation becomes the smallest
// size, measured before anything else can change the window. On failure the settings are not
// touched.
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
    // The setting holds four numbers: left, top, right and bottom. A missing text, fewer than four
    // numbers or an empty rectangle leaves the window where it is. Only the position is used, not
    // the size, and negative values are raised to 0: "-50 40 550 440" moves the window to 0, 40.
    if (ReadSettingString(Setting::ScoreManagerWindowPos, u"", text, 64) > 0 &&
        std::sscanf(ScvStringUTF8(ScvUString(text)).GetText(), "%ld %ld %ld %ld", &left, &top, &right, &bottom) == 4 &&
        right > left && bottom > top)
        ::SetWindowPos(m_hWnd, nullptr, static_cast<int>(std::max(0L, left)), static_cast<int>(std::max(0L, top)), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    // Restores the flag only; the window is not shown here.
    if (controller)
        controller->shown = ReadSettingInt(Setting::ScoreManagerShow, 0) != 0;
    SetActivePage(ReadSettingInt(Setting::ScoreManagerActivePage, 0));
}

void SVScoreManagerDlg::SaveSettings() {
    if (!m_hWnd)
        return;
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    // Large enough for four 32-bit values: at most 11 characters each with the sign, 3 spaces and
    // the terminator make 48.
    char text[64];
    std::snprintf(text, sizeof text, "%ld %ld %ld %ld", static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    WriteSettingString(Setting::ScoreManagerWindowPos, ScvUString(text).GetText());
    // Stores the controller's flag, not the window's visibility. Show does not change that flag,
    // so whoever shows or hides the window has to keep it up to date, as OnClose does.
    WriteSettingInt(Setting::ScoreManagerShow, controller && controller->shown ? 1 : 0);
    WriteSettingInt(Setting::ScoreManagerActivePage, GetActivePage());
}

void SVScoreManagerDlg::Show(bool show) {
    if (m_hWnd)
        ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}

void SVScoreManagerDlg::TakeKeyboard() {
    if (!m_hWnd)
        return;
    ::SetActiveWindow(m_hWnd);
    ::SetFocus(m_hWnd);
}

bool SVScoreManagerDlg::IsVisible() {
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void SVScoreManagerDlg::SetActivePage(int index) {
    // Limits the index to the pages that exist, so a stored value of 7 opens page 1 and -1 opens
    // page 0.
    CPropertySheet::SetActivePage(std::clamp(index, 0, kInstrumentsPage));
}

int SVScoreManagerDlg::GetActivePage() {
    return GetActiveIndex();
}

// Hides the sheet and returns without passing the message on, so the window lives on with its
// contents and can be shown again. The flag has to be cleared before SaveSettings, which stores
// it.
LRESULT SVScoreManagerDlg::OnClose(WPARAM, LPARAM) {
    Show(false);
    if (controller)
        controller->shown = false;
    // Kept at once: the next start shows it only when the user opens it again, however this run ends.
    SaveSettings();
    return 0;
}

void SVScoreManagerDlg::OnEscape() {
    OnClose(0, 0);
}

// Catches Escape while the focus is on the sheet or any control inside it, and closes the sheet. A
// control that answers WM_GETDLGCODE with DLGC_WANTALLKEYS keeps the key for itself, as a cell
// editor might to cancel its edit. Returning TRUE stops further handling of the message.
BOOL SVScoreManagerDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && m_hWnd &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
        !(::SendMessageW(msg->hwnd, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(msg)) & DLGC_WANTALLKEYS)) {
        OnEscape();
        return TRUE;
    }
    return SVScvPropertySheet::PreTranslateMessage(msg);
}
