/*
 * Runs a wizard page whose working data sits in the list box itself: an entry's item data is its
 * instrument id, and a negative id counts as a blank staff. OnSetActive rebuilds the controls from
 * chosenIds through Setup, and OnKillActive writes list and score order back, so the members are
 * stale while the page is being edited. In between, OnCommand passes control notices to handlers
 * that change the list through InsertEntry, with InsertInstrument picking the slot from
 * scoreOrder. The last order that caused a resort is kept in a file-level variable, from which
 * later pages start.
 */
#include "Scv/Wizards/ChooseInstrumentsPage.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Wizards/Ensembles.h"

#include <algorithm>

namespace Items = ChooseInstruments;

namespace {

// Shared by all pages of the run: the constructor and LoadEnsemble read it, and OnScoreOrderChosen
// writes it.
int32_t lastScoreOrder = 0;
const GlobalReset lastScoreOrderReset([] { lastScoreOrder = 0; });

// Buffer sizes in characters, not bytes; kOrderNameLength serves a wide buffer in Setup and a
// narrow one in LoadEnsemble.
constexpr int kEntryTextLength = 1000;
constexpr int kOrderNameLength = 255;

// The staves an instrument takes; a blank staff none, an id the database lacks one.
int StavesOf(int32_t id) {
    if (id < 0)
        return 0;
    const SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(id);
    // An instrument whose clef count is 0 still takes one staff, so it cannot slip past the staff
    // limit for free.
    return instrument ? std::max(1, instrument->GetClefCount()) : 1;
}

// The ensemble's staves as instrument ids: by identifier an unknown one is the database's generic instrument; by
// name an unknown one is left out.
std::vector<int32_t> ReadEnsembleInstruments(const kvLib::kvINIFile& file, const std::string& ensemble) {
    std::vector<int32_t> ids;
    InstrumentDatabase* database = GetInstrumentDatabase();
    // With no loaded database the result is empty; LoadEnsemble then shows an empty list and skips
    // the ensemble's own score order.
    if (!database || !database->IsLoaded())
        return ids;
    for (const EnsembleItem& item : ReadEnsembleItems(file, ensemble)) {
        if (item.blank) {
            // Blank staves keep their place in the sequence, since LoadEnsemble positions them by
            // the instrument read before them.
            ids.push_back(kBlankStaffId);
            continue;
        }
        const ScvString text(item.text.c_str());
        if (const SVInstrumentData* instrument =
                item.byIdentifier ? database->FindInstrumentByUuid(text) : database->FindInstrumentByName(text))
            ids.push_back(instrument->instrumentId);
    }
    return ids;
}

// The index is the position in GetAllScoreOrders, the same number Setup stores as item data in the
// combo box. An index outside the list, kManualOrder (-1) included, gives null, which
// InsertInstrument treats as no order.
const ScoreOrder* OrderAt(int32_t index) {
    const std::vector<ScoreOrder*> orders = GetInstrumentDatabase()->GetAllScoreOrders();
    return index >= 0 && index < static_cast<int32_t>(orders.size()) ? orders[static_cast<size_t>(index)] : nullptr;
}

} // namespace

// Returned by reference, so a caller can set the remembered order as well as read it.
int32_t& WizardChooseInstrumentsPage::LastScoreOrder() {
    return lastScoreOrder;
}

WizardChooseInstrumentsPage::WizardChooseInstrumentsPage(UINT templateId, kvLib::kvINIFile* ensembles)
    : SVWizardPage(templateId), scoreOrder(lastScoreOrder), ensembles_(ensembles) {
    // No instrument is the current one: the first family is shown.
    catalogue_.currentInstrument = -1;
}

BOOL WizardChooseInstrumentsPage::OnInitDialog() {
    SVWizardPage::OnInitDialog();
    // The page window is initialised before its first OnSetActive, so the filters are loaded by
    // the time Setup fills the families.
    catalogue_.LoadFilters(m_hWnd, Items::kFamilies);
    initialised = true;
    return TRUE;
}

BOOL WizardChooseInstrumentsPage::OnSetActive() {
    Setup();
    return SVWizardPage::OnSetActive();
}

int WizardChooseInstrumentsPage::CountEntries() const {
    return static_cast<int>(GetDlgListCount(m_hWnd, Items::kChosen));
}

int32_t WizardChooseInstrumentsPage::GetEntryId(int index) const {
    return static_cast<int32_t>(GetDlgListItemData(m_hWnd, Items::kChosen, static_cast<int16_t>(index)));
}

int WizardChooseInstrumentsPage::CountInstruments() const {
    int count = 0;
    for (int i = 0; i < CountEntries(); ++i)
        count += GetEntryId(i) >= 0 ? 1 : 0;
    return count;
}

// Indices come out ascending, and callers rely on it: front() is the topmost selected staff,
// back() the lowest. LB_GETSEL answers a negative value on error, hence the test for greater than
// 0.
std::vector<int> WizardChooseInstrumentsPage::SelectedEntries() const {
    std::vector<int> selected;
    for (int i = 0; i < CountEntries(); ++i)
        if (::SendDlgItemMessageW(m_hWnd, Items::kChosen, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            selected.push_back(i);
    return selected;
}

// LB_SETSEL works on multiple-selection list boxes only and sends no LBN_SELCHANGE, so callers run
// UpdateButtons themselves. An index of -1 would address the whole list, which is why an
// "appended" result must be turned into a real index first.
void WizardChooseInstrumentsPage::SelectEntry(int index, bool select) {
    ::SendDlgItemMessageW(m_hWnd, Items::kChosen, LB_SETSEL, select ? TRUE : FALSE, static_cast<LPARAM>(index));
}

void WizardChooseInstrumentsPage::InsertEntry(int position, int32_t id) {
    ScvUString text;
    if (id >= 0) {
        // An id the database lacks is still inserted, with empty text, so the entry and its id are
        // not lost.
        if (const SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(id))
            text = MakeListItemText(instrument->instrumentName);
    } else {
        WCHAR blank[kEntryTextLength] = {};
        LoadStringResource(LibraryString::WizardBlankStaffEntry, blank, kEntryTextLength);
        text = ScvUString(blank);
    }
    // A negative position or one past the end appends: with 3 entries, -1 and 7 both become 3.
    const int16_t at = static_cast<int16_t>(position < 0 || position > CountEntries() ? CountEntries() : position);
    InsertDlgListString(m_hWnd, Items::kChosen, at, text);
    // The id must be attached to the same index as the text, because the other methods recognise
    // an entry by its item data alone.
    SetDlgListItemData(m_hWnd, Items::kChosen, at, id);
}

int WizardChooseInstrumentsPage::InsertInstrument(int32_t id, int position) {
    // The position argument counts only when no score order applies; otherwise the rank decides.
    const ScoreOrder* order = scoreOrder == Items::kManualOrder ? nullptr : OrderAt(scoreOrder);
    if (!order) {
        InsertEntry(position, id);
        UpdateButtons();
        return position < 0 ? -1 : position;
    }
    const int rank = order->GetInstrumentPosition(id);
    for (int i = 0; i < CountEntries(); ++i) {
        const int32_t other = GetEntryId(i);
        // Strictly greater, so equal ranks stay in the order they were added. With ranks 2, 5, 5,
        // 9 in the list, a new 5 goes in at index 3, before the 9. Blank staves have no rank and
        // are passed over.
        if (other >= 0 && order->GetInstrumentPosition(other) > rank) {
            InsertEntry(i, id);
            return i;
        }
    }
    InsertEntry(-1, id);
    return -1;
}

void WizardChooseInstrumentsPage::AddBlankStaff() {
    const std::vector<int> selected = SelectedEntries();
    if (selected.empty())
        return;
    // The old selection is cleared first, while its indices still hold; the insertion shifts the
    // entries below it. The new blank staff is then the sole selection.
    for (int i : selected)
        SelectEntry(i, false);
    InsertEntry(selected.front(), kBlankStaffId);
    SelectEntry(selected.front(), true);
    UpdateButtons();
}

void WizardChooseInstrumentsPage::UpdateButtons() {
    const std::vector<int> selected = SelectedEntries();
    const int count = CountEntries();
    EnableItem(Items::kRemove, !selected.empty());
    // A blank staff second to last would end the list as it moves down.
    const bool downOk = !selected.empty() && selected.back() < count - 1 &&
                        !(selected.back() == count - 2 && GetEntryId(selected.back()) < 0);
    EnableItem(Items::kDown, downOk);
    EnableItem(Items::kUp, !selected.empty() && selected.front() > 0);
}

void WizardChooseInstrumentsPage::Setup() {
    ResetDlgListContent(m_hWnd, Items::kChosen);
    // InsertEntry rather than InsertInstrument: the saved sequence is shown as it was, with
    // hand-made moves and blank staves intact.
    for (const int32_t id : chosenIds)
        InsertEntry(-1, id);
    ::SendDlgItemMessageW(m_hWnd, Items::kScoreOrder, CB_RESETCONTENT, 0, 0);
    WCHAR none[kOrderNameLength] = {};
    LoadStringResource(LibraryString::NoScoreOrderEntry, none, kOrderNameLength);
    // The manual entry comes first, so the order with index n stands at the 1-based combo entry n
    // + 2.
    AddComboEntry(m_hWnd, Items::kScoreOrder, none, static_cast<LPARAM>(Items::kManualOrder));
    int index = 0, selected = 1;
    for (const ScoreOrder* order : GetInstrumentDatabase()->GetAllScoreOrders()) {
        AddComboEntry(m_hWnd, Items::kScoreOrder, ScvUString(order->name), index);
        // The index is already incremented when selected is set: for scoreOrder 0 it is 1, giving
        // entry 2, just below the manual entry. If nothing matches, entry 1 stays selected.
        if (index++ == scoreOrder)
            selected = index + 1;
    }
    SetDlgComboSelection(m_hWnd, Items::kScoreOrder, selected);
    catalogue_.FillFamilies(m_hWnd, Items::kFamilies, 0);
    SetDlgListSelection(m_hWnd, Items::kFamilies, 0);
    FillInstruments();
    UpdateButtons();
}

void WizardChooseInstrumentsPage::FillInstruments() {
    const uint16_t family = GetDlgListSelection(m_hWnd, Items::kFamilies);
    // 0xFFFF is the 16-bit form of "no selection"; the instrument list is then left as it is.
    if (family == 0xFFFF)
        return;
    catalogue_.FillInstruments(m_hWnd, Items::kInstruments, 0, family);
    // Nothing is selected after a change of family, so Add stays disabled until the user picks an
    // instrument.
    DeselectAllDlgList(m_hWnd, Items::kInstruments);
    EnableItem(Items::kAdd, GetDlgListSelCount(m_hWnd, Items::kInstruments) > 0);
}

void WizardChooseInstrumentsPage::LoadEnsemble() {
    ResetDlgListContent(m_hWnd, Items::kChosen);
    const std::vector<int32_t> ids =
        ensembles_ ? ReadEnsembleInstruments(*ensembles_, ensembleName) : std::vector<int32_t>();
    // The remembered order is the fallback when the ensemble names none or names one the combo box
    // does not list.
    scoreOrder = lastScoreOrder;
    if (!ids.empty() && ensembles_) {
        const std::string wanted = GetEnsembleValue(*ensembles_, ensembleName, EnsembleKey::kScoreOrder);
        for (int entry = 1; !wanted.empty() && entry <= GetComboCount(m_hWnd, Items::kScoreOrder); ++entry) {
            char text[kOrderNameLength] = {};
            GetDlgComboEntryText(m_hWnd, Items::kScoreOrder, entry, text, kOrderNameLength);
            if (wanted == text) {
                // Helper entries count from 1 and CB_GETITEMDATA from 0, hence entry - 1. The item
                // data, not the combo position, is the score order.
                scoreOrder = static_cast<int32_t>(::SendDlgItemMessageW(m_hWnd, Items::kScoreOrder, CB_GETITEMDATA,
                                                                        static_cast<WPARAM>(entry - 1), 0));
                break;
            }
        }
    }
    // The order has to be settled before the loop below, because InsertInstrument reads scoreOrder
    // to place each instrument.
    for (int entry = 1; entry <= GetComboCount(m_hWnd, Items::kScoreOrder); ++entry)
        if (::SendDlgItemMessageW(m_hWnd, Items::kScoreOrder, CB_GETITEMDATA, static_cast<WPARAM>(entry - 1), 0) ==
            scoreOrder)
            SetDlgComboSelection(m_hWnd, Items::kScoreOrder, entry);
    // -1 means append: a blank staff that follows an appended instrument is appended too.
    int remembered = -1;
    for (const int32_t id : ids) {
        if (id >= 0)
            remembered = InsertInstrument(id, -1);
        else
            InsertEntry(remembered, kBlankStaffId);
    }
    UpdateButtons();
}

// True means too many, so callers stop on true. Exactly 8 staves pass; six one-staff instruments
// and a two-staff one make 8, and one more instrument brings the message. Blank staves add nothing
// to the sum.
bool WizardChooseInstrumentsPage::CheckStaffLimit(bool withSelection) {
    int staves = 0;
    for (int i = 0; i < CountEntries(); ++i)
        staves += StavesOf(GetEntryId(i));
    if (withSelection)
        for (int i = 0; i < static_cast<int>(GetDlgListCount(m_hWnd, Items::kInstruments)); ++i)
            if (::SendDlgItemMessageW(m_hWnd, Items::kInstruments, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                staves += StavesOf(catalogue_.GetInstrumentAt(i));
    if (staves <= Items::kMostStaves)
        return false;
    AlertBox(m_hWnd, MB_ICONWARNING, LibraryString::WizardStaffLimitAlert, Items::kMostStaves);
    return true;
}

void WizardChooseInstrumentsPage::OnAdd() {
    // Checked before anything is inserted, so a refused Add leaves the list and its selection
    // untouched.
    if (CheckStaffLimit(true))
        return;
    DeselectAllDlgList(m_hWnd, Items::kChosen);
    int first = -1;
    for (int i = 0; i < static_cast<int>(GetDlgListCount(m_hWnd, Items::kInstruments)); ++i) {
        if (::SendDlgItemMessageW(m_hWnd, Items::kInstruments, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
            continue;
        // An appended instrument reports -1, which is turned into the last index so it can be
        // selected.
        int at = InsertInstrument(catalogue_.GetInstrumentAt(i), -1);
        if (at < 0)
            at = CountEntries() - 1;
        SelectEntry(at, true);
        if (first < 0)
            first = at;
    }
    if (first >= 0)
        SetDlgListTopIndex(m_hWnd, Items::kChosen, static_cast<int16_t>(first));
    UpdateButtons();
}

void WizardChooseInstrumentsPage::OnRemove() {
    const std::vector<int> selected = SelectedEntries();
    // Deleted from the bottom up, so the indices still to be deleted stay valid.
    for (auto i = selected.rbegin(); i != selected.rend(); ++i)
        DeleteDlgListString(m_hWnd, Items::kChosen, static_cast<int16_t>(*i));
    // The list never ends with a blank staff.
    while (CountEntries() > 0 && GetEntryId(CountEntries() - 1) < 0)
        DeleteDlgListString(m_hWnd, Items::kChosen, static_cast<int16_t>(CountEntries() - 1));
    // After a single removal the entry that moved into the gap is selected, which lets the user
    // press Remove repeatedly. Removing index 3 of 4 selects index 2, the new last entry.
    if (selected.size() == 1 && CountEntries() > 0)
        SelectEntry(std::min(selected.front(), CountEntries() - 1), true);
    UpdateButtons();
}

void WizardChooseInstrumentsPage::OnMove(bool up) {
    const std::vector<int> selected = SelectedEntries();
    // The selection moves as a whole or not at all: one staff already at the edge stops the
    // others.
    if (selected.empty() || (up && selected.front() == 0) || (!up && selected.back() >= CountEntries() - 1))
        return;
    std::vector<int> moved;
    const auto move = [&](int i) {
        const int32_t id = GetEntryId(i);
        DeleteDlgListString(m_hWnd, Items::kChosen, static_cast<int16_t>(i));
        // The entry is already out of the list here, so i + 1 puts it one place below its old
        // neighbour. With 4 entries, moving index 2 down inserts at 3, the end of the remaining
        // three.
        InsertEntry(up ? i - 1 : i + 1, id);
        moved.push_back(up ? i - 1 : i + 1);
    };
    // The staff nearest the target edge goes first, so selected neighbours don't overtake each
    // other. For 1 and 2 moving up, 1 goes to 0 and then 2 to 1; in the opposite order the second
    // step would pick up an entry already moved.
    if (up)
        std::for_each(selected.begin(), selected.end(), move);
    else
        std::for_each(selected.rbegin(), selected.rend(), move);
    for (int i : moved)
        SelectEntry(i, true);
    // Moved by hand, the list keeps no score order.
    scoreOrder = Items::kManualOrder;
    SetDlgComboSelection(m_hWnd, Items::kScoreOrder, 1);
    UpdateButtons();
}

void WizardChooseInstrumentsPage::Resort() {
    std::vector<int32_t> saved;
    // The ids are copied out first, since the list box is their only up-to-date store and is
    // emptied next.
    for (int i = 0; i < CountEntries(); ++i)
        saved.push_back(GetEntryId(i));
    ResetDlgListContent(m_hWnd, Items::kChosen);
    size_t blanks = 0;
    for (const int32_t id : saved) {
        if (id < 0) {
            ++blanks;
            continue;
        }
        int at = InsertInstrument(id, -1);
        if (at < 0)
            at = CountEntries() - 1;
        // Each blank goes in at the instrument's index and pushes it down. Flute, blank, violin
        // with the violin ranked first: the violin lands at 0, then the blank at 0, giving blank,
        // violin, flute.
        for (; blanks > 0; --blanks)
            InsertEntry(at, kBlankStaffId);
    }
    UpdateButtons();
}

void WizardChooseInstrumentsPage::OnScoreOrderChosen() {
    const int entry = GetDlgComboSelection(m_hWnd, Items::kScoreOrder);
    if (entry < 1)
        return;
    const auto chosen = static_cast<int32_t>(
        ::SendDlgItemMessageW(m_hWnd, Items::kScoreOrder, CB_GETITEMDATA, static_cast<WPARAM>(entry - 1), 0));
    // Picking the current order again, or the manual one, leaves the list as it stands.
    const bool resort = chosen != scoreOrder && chosen != Items::kManualOrder;
    // Set before Resort, whose insertions take their ranks from scoreOrder.
    scoreOrder = chosen;
    if (resort) {
        Resort();
        // The manual choice doesn't get here, so it is not remembered for later pages.
        lastScoreOrder = chosen;
    }
}

BOOL WizardChooseInstrumentsPage::OnKillActive() {
    // Rebuilt from scratch, so leaving the page several times doesn't pile up ids. Setup shows
    // this list again on return.
    chosenIds.clear();
    for (int i = 0; i < CountEntries(); ++i)
        chosenIds.push_back(GetEntryId(i));
    const int entry = GetDlgComboSelection(m_hWnd, Items::kScoreOrder);
    if (entry >= 1)
        scoreOrder = static_cast<int32_t>(
            ::SendDlgItemMessageW(m_hWnd, Items::kScoreOrder, CB_GETITEMDATA, static_cast<WPARAM>(entry - 1), 0));
    return SVWizardPage::OnKillActive();
}

LRESULT WizardChooseInstrumentsPage::OnWizardNext() {
    // Blank staves don't count: a list of nothing else is refused too. Returning -1 keeps the
    // wizard on this page.
    if (CountInstruments() == 0) {
        AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::WizardNoInstrumentAlert);
        return -1;
    }
    return CheckStaffLimit(false) ? -1 : SVWizardPage::OnWizardNext();
}

BOOL WizardChooseInstrumentsPage::OnWizardFinish() {
    // Called directly so that chosenIds and scoreOrder hold the final list before the base class
    // finishes the wizard.
    OnKillActive();
    return SVWizardPage::OnWizardFinish();
}

BOOL WizardChooseInstrumentsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case Items::kFamilies:
        if (code == LBN_SELCHANGE)
            FillInstruments();
        return TRUE;
    case Items::kInstruments:
        // Add follows the selection in the catalogue list, while UpdateButtons looks after the
        // buttons that depend on the chosen list.
        if (code == LBN_SELCHANGE)
            EnableItem(Items::kAdd, GetDlgListSelCount(m_hWnd, Items::kInstruments) > 0);
        else if (code == LBN_DBLCLK)
            OnAdd();
        return TRUE;
    case Items::kChosen:
        // Clicks change the selection without passing through the editing methods, so Remove, Up
        // and Down are refreshed here.
        if (code == LBN_SELCHANGE)
            UpdateButtons();
        else if (code == LBN_DBLCLK)
            OnRemove();
        return TRUE;
    case Items::kAdd:
        OnAdd();
        return TRUE;
    case Items::kRemove:
        OnRemove();
        return TRUE;
    case Items::kUp:
    case Items::kDown:
        OnMove(id == Items::kUp);
        return TRUE;
    case Items::kScoreOrder:
        if (code == CBN_SELCHANGE)
            OnScoreOrderChosen();
        return TRUE;
    default:
        return SVWizardPage::OnCommand(wParam, lParam);
    }
}
