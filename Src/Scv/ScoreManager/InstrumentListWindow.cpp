/*
 * Runs one modeless dialog that shows a document's staves and the instruments they play, in a
 * staff view or an instrument view, inside the child window rows_. The free functions at the top
 * guard a single global object, which outlives hiding and closing the window. A changed playback
 * model enters through OnPlaybackModelRebuilt, which empties the state and has Rebuild refill the
 * list, the slot count, the rows per instrument and the columns. Row numbers have meaning just for
 * the current view and expansion state, so commands and selection turn them into a slot and entry
 * through RowAt. Layout goes from PlaceControls through ComputeColumns to PlaceColumnHeaders, each
 * step using the one before.
 */
#include "Scv/ScoreManager/InstrumentListWindow.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Dialogs/ScrollBarSteps.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Win/Prefs/WindowPositions.h"

#include <algorithm>
#include <optional>

namespace {

namespace WindowItem = InstrumentListItem;

// Entries held by each staff slot; an expanded staff therefore takes 1 + 6 = 7 rows in the staff
// view.
constexpr int kSlotEntries = 6;
constexpr int kIconColumnWidth = 24, kFixedColumnWidth = 56;
constexpr int kMinimumListRows = 4;
// Equal to the column count, because PlaceColumnHeaders uses a header's number as its index into
// columns_.
constexpr int kColumnHeaders = UInstrumentListWindow::kColumns;
// Columns 12-15 are laid out empty in both views.
constexpr int kFirstUnusedColumn = 12, kLastUnusedColumn = 15;

// Owned here: made by CreateInstrumentListWindow and freed by DestroyInstrumentListWindow. It is
// null before and after, so the functions below test it before use.
UInstrumentListWindow* theInstrumentListWindow = nullptr;
// WM_SIZE's kind when the window was made an icon.
constexpr WPARAM kMinimizedSize = 1;
// The first layout whose documents keep the Score Manager's column mode.
constexpr uint32_t kScoreManagerColumnModeVersion = 0x11000240;

InstrumentPlaybackModel& WindowModel() {
    return GetInstrumentPlaybackModel();
}

// Without a document the time-code box stands checked.
bool ShowsTimeCode() {
    return GetCurrentDocumentNumber() <= 0 || GetPlaybackOptionBit10();
}

} // namespace

bool CreateInstrumentListWindow() {
    // The object is kept even if its window cannot be made, so a later call tries the window again
    // on the same object.
    if (!theInstrumentListWindow)
        theInstrumentListWindow = new UInstrumentListWindow;
    return theInstrumentListWindow->CreateWindowOnce();
}

UInstrumentListWindow* GetInstrumentListWindow() {
    return theInstrumentListWindow;
}

void DestroyInstrumentListWindow() {
    delete theInstrumentListWindow;
    theInstrumentListWindow = nullptr;
}

bool ToggleInstrumentListWindow() {
    if (!CreateInstrumentListWindow())
        return false;
    theInstrumentListWindow->Show(!theInstrumentListWindow->IsVisible());
    // Asks for the visibility again instead of returning the wanted state, so the caller gets what
    // Windows reports.
    return theInstrumentListWindow->IsVisible();
}

void RefreshInstrumentListItems() {
    // A hidden window can be skipped because Show(true) rebuilds the list anyway.
    if (theInstrumentListWindow && theInstrumentListWindow->IsVisible())
        theInstrumentListWindow->InvalidateList();
}

void RebuildInstrumentList() {
    if (theInstrumentListWindow)
        theInstrumentListWindow->Rebuild();
}

void SelectInstrumentEverywhere(int16_t staff) {
    if (!theInstrumentListWindow)
        return;
    theInstrumentListWindow->SelectStaffRow(staff);
    if (ScoreManagerController* manager = GetScoreManagerController())
        manager->SelectInstrument(staff);
}

int FindInstrumentRow(int16_t instrument) {
    // Stands both for a missing window and for an instrument that is not listed; the -1 from
    // ListPositionOf never reaches the caller. A successful result is a position in the instrument
    // list, not a row of the current view.
    constexpr int kNoRow = -2;
    if (!theInstrumentListWindow)
        return kNoRow;
    const int position = theInstrumentListWindow->ListPositionOf(instrument);
    return position < 0 ? kNoRow : position;
}

bool IsInstrumentListShown() {
    return theInstrumentListWindow && theInstrumentListWindow->IsShownFlag();
}

void SetInstrumentListPlaybackLock(bool locked) {
    if (theInstrumentListWindow)
        theInstrumentListWindow->SetPlaybackLock(locked);
    // Stands outside the test above, so the Score Manager learns of the lock even when there is no
    // list window.
    SetScoreManagerPlaybackActive(locked);
}

void ShowRangeAlert(HWND owner, int low, int high, UINT labelId) {
    AlertBox(owner, MB_OK | MB_ICONEXCLAMATION, LibraryString::RangeErrorAlert,
             CachedStringResource(labelId ? labelId : LibraryString::RangeDefaultWhat).c_str(), low, high);
}

UInstrumentListWindow::UInstrumentListWindow() : rows_(*this) {
    SetPlaybackListener(PlaybackListener::InstrumentList, this);
}

UInstrumentListWindow::~UInstrumentListWindow() {
    // Unregisters before anything is torn down, so that the listener slot does not keep a pointer
    // to a dying object.
    SetPlaybackListener(PlaybackListener::InstrumentList, nullptr);
    if (m_hWnd) {
        // Clear and SaveSettings both need the window: the first ends a cell edit and empties the
        // combo items, the second reads the position. They must come before DestroyWindow.
        Clear();
        SaveSettings();
        ::DestroyWindow(m_hWnd);
    }
    list_.reset();
}

bool UInstrumentListWindow::CreateWindowOnce() {
    if (m_hWnd)
        return true;
    // OnInitDialog runs inside this call and creates rows_, which PlaceControls and Rebuild need
    // further down.
    if (!CDialog::Create(kInstrumentListDialog, nullptr) || !m_hWnd)
        return false;
    // Loads the saved wish without showing the window; shown_ and IsVisible can differ until Show
    // or ShowAndUpdate is called.
    shown_ = ReadSettingInt(Setting::InstrumentListShow, 0) != 0;
    RestoreWindowPosition(m_hWnd, Setting::InstrumentListWindowPos, false);
    PlaceControls();
    OnPlaybackModelRebuilt();
    return true;
}

BOOL UInstrumentListWindow::OnInitDialog() {
    CDialog::OnInitDialog();
    // The lower band only measures the buttons' place: shown, it would lie over them and take their clicks.
    if (HWND band = ::GetDlgItem(m_hWnd, WindowItem::kLowerBand))
        ::ShowWindow(band, SW_HIDE);
    rows_.Create(m_hWnd);
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const ListLayout layout = MeasureListLayout();
    // The width is the one the dialog has at this moment, before CreateWindowOnce restores a saved
    // position, so a stored size has no influence on the minimum. The height makes room for four
    // rows, the 3-pixel gap, the lower band and the margin.
    minimumTrack_ = SIZE{window.right - window.left,
                         layout.top + kMinimumListRows * RowHeight() + 3 + layout.bandHeight + layout.margin};
    // Set after rows_ and minimumTrack_ are ready. OnWndMsg leaves size messages that arrive
    // earlier to the dialog's default handling, since they would be answered with an unmeasured
    // layout.
    created_ = true;
    UpdateControls();
    return TRUE;
}

void UInstrumentListWindow::OnCancel() {
    // The first cancel closes an open cell edit, the next one hides the window. The dialog is not
    // destroyed, so the global object stays usable.
    if (editing_)
        EndCellEdit(true, false);
    else
        Show(false);
}

void UInstrumentListWindow::SaveSettings() const {
    if (!m_hWnd)
        return;
    SaveWindowPosition(m_hWnd, Setting::InstrumentListWindowPos);
    // Stores the wanted state and not IsVisible, so the setting follows the last call to Show.
    WriteSettingInt(Setting::InstrumentListShow, shown_ ? 1 : 0);
}

void UInstrumentListWindow::Show(bool show) {
    shown_ = show;
    if (!m_hWnd)
        return;
    // An edit must not stay open in a hidden window. On showing, the list is rebuilt first, so the
    // window does not appear with old rows.
    if (!show)
        EndCellEdit(true, true);
    else
        OnPlaybackModelRebuilt();
    ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}

bool UInstrumentListWindow::IsVisible() const {
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void UInstrumentListWindow::ShowAndUpdate(int command) {
    if (!m_hWnd)
        return;
    ::ShowWindow(m_hWnd, command);
    ::UpdateWindow(m_hWnd);
}

void UInstrumentListWindow::InvalidateList() {
    InvalidateRows();
    if (rows_.m_hWnd)
        ::UpdateWindow(rows_.m_hWnd);
}

bool UInstrumentListWindow::ColumnBounds(int column, int32_t& bounds) const {
    if (column < 0 || column >= kColumns)
        return false;
    const auto [left, right] = columns_[size_t(column)];
    // Packs the left edge into the low 16 bits and the right edge into the high 16. Edges 24 and
    // 80 give 0x00500018. The casts to uint16_t keep the sign bits of a negative left edge out of
    // the right edge's half.
    bounds = int32_t(uint32_t(uint16_t(left)) | (uint32_t(uint16_t(right)) << 16));
    return true;
}

bool UInstrumentListWindow::ColumnBoundsValid(int column, int32_t& bounds) const {
    return ColumnBounds(column, bounds) && columns_[size_t(column)].first < columns_[size_t(column)].second;
}

bool UInstrumentListWindow::ColumnRect(RECT& out, const RECT& rowRect, int column) const {
    if (column < 0 || column >= kColumns)
        return false;
    const auto [left, right] = columns_[size_t(column)];
    // Filled in even when the column has no width; the result then is false but the rectangle is
    // set. An out-of-range column leaves it untouched.
    out = RECT{left, rowRect.top, right, rowRect.bottom};
    return left < right;
}

int UInstrumentListWindow::ListPositionOf(int16_t instrument) const {
    if (!list_)
        return -1;
    for (int position = 0; position < list_->GetCount(); ++position)
        if (list_->GetInstrumentNumber(position) == instrument)
            return position;
    return -1;
}

void UInstrumentListWindow::SetPlaybackLock(bool locked) {
    locked_ = locked;
    UpdateButtons();
}

void UInstrumentListWindow::OnPlaybackModelRebuilt(bool notifyScoreManager) {
    if (!m_hWnd)
        return;
    // Clear sets slotCount_ to 0, so Rebuild sees a changed count and sizes expanded_ anew: after
    // a model change all staves come back collapsed. Calling Rebuild alone keeps expanded staves
    // open if their number is the same.
    Clear();
    // A list that cannot be built leaves the window empty; the Score Manager follows the document all the same.
    Rebuild();
    if (notifyScoreManager && GetCurrentDocumentNumber() > 0 && GetDataVersion() >= kScoreManagerColumnModeVersion) {
        ApplyScoreManagerColumnMode();
        ScoreManagerDocumentChanged(0, false);
    }
}

void UInstrumentListWindow::Clear() {
    // Comes first, because the edit refers to a row and a list that the next lines empty. topRow_
    // is left as it is; Rebuild clamps it to the new rows.
    EndCellEdit(true, true);
    if (list_)
        list_->ClearComboItems();
    expanded_.clear();
    percussion_.clear();
    slotCount_ = 0;
    selectedRow_ = -1;
    InvalidateRows();
}

bool UInstrumentListWindow::Rebuild() {
    if (!m_hWnd || !rows_.m_hWnd)
        return false;
    // An existing list is refilled in place. If that fails it is dropped, and the next Rebuild
    // starts with a new one.
    if (!list_)
        list_ = DocumentInstrumentList::Create(rows_.m_hWnd, WindowItem::kCombo);
    else if (!list_->Build(rows_.m_hWnd, WindowItem::kCombo))
        list_.reset();
    if (!list_) {
        Clear();
        return false;
    }
    RebuildPercMapRefTable();
    const int slots = GetCurrentDocumentNumber() > 0 ? WindowModel().SlotCount() : 0;
    // expanded_ and percussion_ must have exactly slotCount_ elements, since the row functions
    // index them without a check. They are reset just when the count changes, which lets expanded
    // staves survive a plain rebuild.
    if (slots != slotCount_) {
        expanded_.assign(static_cast<size_t>(slots), false);
        percussion_.assign(static_cast<size_t>(slots), false);
    }
    slotCount_ = slots;
    for (int s = 0; s < slotCount_; ++s) {
        int kind = 0;
        const int16_t staff = WindowModel().GetSlotStaff(s, &kind);
        // Recomputed for each slot on every rebuild, as a staff can change to or from percussion
        // without a change in the slot count.
        percussion_[static_cast<size_t>(s)] = kind == 0 && staff > 0 && IsPercussionStaffAt(staff, 1, 0);
    }
    // Must run before the rows are counted below: in the instrument view CountRows returns the
    // list's total, which comes from these counts.
    CountStavesPerInstrument();
    UpdateControls();
    ComputeColumns();
    // Keeps the first row on an existing one after the list has shrunk: with topRow_ 10 and 7 rows
    // left it becomes 6, and with no rows 0.
    topRow_ = std::clamp(topRow_, 0, std::max(0, CountRows() - 1));
    PlaceColumnHeaders();
    InvalidateRows();
    return true;
}

// Gives each listed instrument the number of rows it takes in the instrument view. RowToStaffLayer
// walks the slots by the same rules to find the staff behind a row, so a change here needs the
// same change there.
void UInstrumentListWindow::CountStavesPerInstrument() {
    for (int i = 0; i < list_->GetCount(); ++i)
        list_->SetRowCount(i, 0);
    for (int s = 0; s < slotCount_; ++s) {
        if (WindowModel().IsAudioTrack(s))
            continue;
        for (int e = 0; e < kSlotEntries; ++e) {
            const int at = list_->FindEntry(WindowModel().GetEntryRoute(s, e));
            if (at >= 0)
                list_->SetRowCount(at, list_->GetRowCount(at) + 1);
        }
        // A staff that plays one instrument throughout counts once.
        const int16_t common = WindowModel().GetSlotRoute(s);
        // The loop above has already counted such a staff six times, so five are taken off: 6 - 5
        // = 1. A staff without a common route, with four entries on one instrument and two on
        // another, keeps those 4 and 2 rows.
        if (const int at = common >= 0 ? list_->FindEntry(common) : -1; at >= 0)
            list_->SetRowCount(at, list_->GetRowCount(at) - (kSlotEntries - 1));
    }
}

int UInstrumentListWindow::RowHeight() const {
    return GetSystemMetrics(SM_CYMENU) + 2;
}

int UInstrumentListWindow::VisibleRows() const {
    RECT client{};
    if (rows_.m_hWnd)
        ::GetClientRect(rows_.m_hWnd, &client);
    // At least 1 even for a missing or very low window, so the scroll bar's page size is never 0.
    // A row cut off at the bottom does not count.
    return std::max(1, (client.bottom - client.top) / RowHeight());
}

int UInstrumentListWindow::CountRows() const {
    if (viewMode_ == kInstrumentView)
        return list_ ? list_->TotalRows() : 0;
    // One row per staff plus six for each expanded one: four staves with one expanded make 10
    // rows.
    int rows = slotCount_;
    for (int s = 0; s < slotCount_; ++s)
        rows += expanded_[static_cast<size_t>(s)] ? kSlotEntries : 0;
    return rows;
}

int UInstrumentListWindow::StaffViewRow(int slot) const {
    int row = slot;
    // Adds up the expansions above the slot and not its own, whose entries lie below its row. With
    // slot 0 expanded, slot 2 stands in row 2 + 6 = 8. The min keeps a slot past the end from
    // reading beyond expanded_.
    for (int s = 0; s < std::min(slot, slotCount_); ++s)
        row += expanded_[static_cast<size_t>(s)] ? kSlotEntries : 0;
    return row;
}

void UInstrumentListWindow::SelectStaffRow(int16_t staff) {
    const int slot = WindowModel().SlotOfStaff(staff);
    // The slot found is checked by turning it back into a staff, so an unknown staff changes
    // nothing. If the selected row already belongs to the slot it stays, even when it is one of
    // the entry rows.
    if (staff == 0 || WindowModel().GetSlotStaff(slot) != staff || RowAt(selectedRow_).slot == slot)
        return;
    // The search stops at the first row of the slot, which in the staff view is the staff's own
    // row and not an entry. If the view has no row for it, -1 clears the selection.
    int row = -1;
    for (int r = 0; r < CountRows() && row < 0; ++r)
        if (RowAt(r).slot == slot)
            row = r;
    selectedRow_ = row;
    InvalidateRows();
}

UInstrumentListWindow::RowRef UInstrumentListWindow::RowAt(int row) const {
    RowRef ref;
    // A row outside the view yields a default RowRef, so callers may pass -1 or an outdated row
    // and test the slot.
    if (row < 0 || row >= CountRows())
        return ref;
    if (viewMode_ == kStaffView) {
        int start = 0;
        for (int s = 0; s < slotCount_; ++s) {
            const int span = expanded_[static_cast<size_t>(s)] ? 1 + kSlotEntries : 1;
            if (row < start + span) {
                ref.slot = s;
                // The staff's own row gets entry -1 and its expanded rows 0 to 5. With slot 0
                // expanded, row 3 is slot 0, entry 2, and row 7 is slot 1, entry -1.
                ref.entry = row - start - 1;
                ref.audioTrack = WindowModel().IsAudioTrack(s);
                break;
            }
            start += span;
        }
        return ref;
    }
    // list_ cannot be null here: without a list CountRows is 0 in this view, and the range test
    // above has already returned.
    const auto [position, subRow] = list_->RowToEntry(row);
    ref.position = position;
    ref.subRow = subRow;
    RowToStaffLayer(position, subRow, ref.slot, ref.entry);
    return ref;
}

void UInstrumentListWindow::RowToStaffLayer(int position, int count, int& slot, int& entry) const {
    slot = entry = -1;
    if (!list_ || position < 0 || position >= list_->GetCount())
        return;
    // One row per staff that plays the instrument throughout, else one per entry that plays it.
    const int16_t instrument = list_->GetInstrumentNumber(position);
    // Counts the matches passed so far; the match numbered count, from 0, is the answer. If staff
    // 0 plays the instrument throughout and slot 1 plays it in entries 1 and 4, counts 0, 1 and 2
    // give (0, -1), (1, 1) and (1, 4). A count past the last match leaves both results at -1.
    int seen = 0;
    for (int s = 0; s < slotCount_; ++s) {
        if (WindowModel().IsAudioTrack(s))
            continue;
        if (WindowModel().GetSlotRoute(s) == instrument) {
            if (seen++ == count) {
                slot = s;
                return;
            }
            // Skips the entry loop, which would find the same staff six more times.
            continue;
        }
        for (int e = 0; e < kSlotEntries; ++e)
            if (WindowModel().GetEntryRoute(s, e) == instrument && seen++ == count) {
                slot = s;
                entry = e;
                return;
            }
    }
}

int UInstrumentListWindow::RowKind(int16_t instrument) const {
    if (instrument == ModelValue::kNone)
        return 2;
    if (instrument == ModelValue::kDiffering)
        return 1;
    // Codes 1 and 2 are taken by the special values, so list positions start at 3: position 4
    // gives 7.
    return 3 + std::max(0, ListPositionOf(instrument));
}

int16_t UInstrumentListWindow::RowChannel(int16_t instrument) const {
    // An instrument that is not listed has no channel to report, so a special value is returned in
    // its place; anything but the differing mark becomes kNone.
    if (ListPositionOf(instrument) < 0)
        return static_cast<int16_t>(instrument == ModelValue::kDiffering ? ModelValue::kDiffering : ModelValue::kNone);
    return InstrumentPlaybackModel::RouteChannel(instrument);
}

void UInstrumentListWindow::RowDetails(int16_t instrument, int16_t& channel, int16_t& kind, ScvPatch& patch) const {
    patch.Set(0, 0, 0, 0);
    channel = RowChannel(instrument);
    // Kind 0 marks a listed instrument with a real channel and patch. Otherwise kind repeats the
    // special value from RowChannel and the patch stays at zeros.
    kind = ListPositionOf(instrument) < 0 ? channel : int16_t{0};
    if (kind == 0)
        InstrumentPlaybackModel::GetRoutePatch(instrument, patch);
}

void UInstrumentListWindow::ComputeColumns() {
    RECT client{};
    if (rows_.m_hWnd)
        ::GetClientRect(rows_.m_hWnd, &client);
    const int width = client.right - client.left;
    // Columns missing from the order below keep equal edges. That is how a view hides a column:
    // ColumnRect returns false for it and PlaceColumnHeaders hides its header.
    columns_.fill({0, 0});
    std::vector<std::pair<int, int>> order;
    if (viewMode_ == kStaffView) {
        const bool perLayer = GetTranscriptionRecordMode() == kMultiStaffRecordMode;
        const int fixed = perLayer ? 5 : 4;
        // Four flexible columns share what the icon and fixed columns leave. At width 1000 without
        // the record channel column that is (1000 - (96 + 224)) / 4 = 170, and with it 156. A
        // window too narrow for the fixed columns gives 0 rather than a negative width.
        const int flexible = std::max(0, (width - (4 * kIconColumnWidth + fixed * kFixedColumnWidth)) / 4);
        order = {{kRecordColumn, kIconColumnWidth},
                 {kRecordChannelColumn, perLayer ? kFixedColumnWidth : 0},
                 {kNameColumn, flexible},
                 {kMuteColumn, kIconColumnWidth},
                 {kSoloColumn, kIconColumnWidth},
                 {kVolumeColumn, kFixedColumnWidth},
                 {kPanColumn, kFixedColumnWidth},
                 {kInstrumentColumn, flexible},
                 {kChannelColumn, kFixedColumnWidth},
                 {kBankColumn, kIconColumnWidth},
                 {kProgramColumn, kFixedColumnWidth},
                 {kProgramNameColumn, flexible},
                 {kPercussionMapColumn, flexible}};
    } else {
        const int flexible = std::max(0, (width - (3 * kIconColumnWidth + 4 * kFixedColumnWidth)) / 4);
        order = {{kInstrumentColumn, flexible},   {kChannelColumn, kFixedColumnWidth},
                 {kBankColumn, kIconColumnWidth}, {kProgramColumn, kFixedColumnWidth},
                 {kProgramNameColumn, flexible},  {kPercussionMapColumn, flexible},
                 {kNameColumn, flexible}};
    }
    int left = client.left;
    for (const auto& [column, span] : order) {
        columns_[static_cast<size_t>(column)] = {left, left + span};
        left += span;
    }
    // The last column ends at the right edge.
    columns_[static_cast<size_t>(order.back().first)].second = std::max(left, static_cast<int>(client.right));
}

RECT UInstrumentListWindow::CellRect(int row, int column) const {
    if (column < 0 || column >= kColumns)
        return RECT{};
    const auto [left, right] = columns_[static_cast<size_t>(column)];
    // Relative to the rows window, and negative for a row scrolled off the top. With rows 22
    // pixels high and topRow_ 3, row 5 begins at 44.
    const int top = (row - topRow_) * RowHeight();
    return RECT{left, top, right, top + RowHeight()};
}

void UInstrumentListWindow::PlaceColumnHeaders() {
    if (!m_hWnd || !rows_.m_hWnd)
        return;
    RECT list{};
    ::GetWindowRect(rows_.m_hWnd, &list);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    for (int i = 0; i < kColumnHeaders; ++i) {
        HWND header = ::GetDlgItem(m_hWnd, WindowItem::kFirstHeader + i);
        if (!header)
            continue;
        const auto [left, right] = columns_[static_cast<size_t>(i)];
        // Uses the edges from ComputeColumns, so that must have run since the last change of size
        // or view.
        const bool shown = left < right && (i < kFirstUnusedColumn || i > kLastUnusedColumn);
        RECT place{};
        ::GetWindowRect(header, &place);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        ::MoveWindow(header, list.left + left, place.top, std::max(0, right - left), place.bottom - place.top, FALSE);
        ::ShowWindow(header, shown ? SW_SHOW : SW_HIDE);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

UInstrumentListWindow::ListLayout UInstrumentListWindow::MeasureListLayout() const {
    RECT list{}, band{};
    ::GetWindowRect(rows_.m_hWnd, &list);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    if (HWND lower = ::GetDlgItem(m_hWnd, WindowItem::kLowerBand)) {
        ::GetWindowRect(lower, &band);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&band), 2);
    }
    // The list's left edge serves as the margin for the sides and the bottom. PlaceControls puts
    // the list back at that same offset, so measuring again gives the same margin. Without a lower
    // band its height counts as 0.
    return ListLayout{std::max(0, static_cast<int>(list.left)), static_cast<int>(list.top),
                      static_cast<int>(band.bottom - band.top)};
}

void UInstrumentListWindow::PlaceControls() {
    if (!m_hWnd || !rows_.m_hWnd)
        return;
    RECT client{}, band{};
    ::GetClientRect(m_hWnd, &client);
    HWND lower = ::GetDlgItem(m_hWnd, WindowItem::kLowerBand);
    if (lower) {
        ::GetWindowRect(lower, &band);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&band), 2);
    }
    const ListLayout layout = MeasureListLayout();
    const int margin = layout.margin;
    // Takes the height left between the list's top and the band, then rounds it down to whole
    // rows. For a client height of 400, top 60, band 30 and margin 8 that is 299; with 22-pixel
    // rows it becomes 286, and the window is to shrink to 387.
    int height = client.bottom - layout.top - layout.bandHeight - margin - 3;
    height = std::max(height, kMinimumListRows * RowHeight());
    height -= height % RowHeight();
    // The window's height follows the list's whole rows.
    const int snapped = layout.top + height + 3 + layout.bandHeight + margin;
    // A maximized window keeps its size. Otherwise the resize sends WM_SIZE, which enters this
    // method again; there the height already fits whole rows, so the recursion ends.
    if (snapped != client.bottom && !::IsZoomed(m_hWnd)) {
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        ::MoveWindow(m_hWnd, window.left, window.top, window.right - window.left,
                     window.bottom - window.top + snapped - client.bottom, TRUE);
        // The new size's own WM_SIZE places the controls.
        RECT moved{};
        ::GetClientRect(m_hWnd, &moved);
        // If the client height did change, the nested call has placed everything and the sizes
        // held here are out of date. If it did not, this call has to finish the work.
        if (moved.bottom != client.bottom)
            return;
    }
    // The scroll bar stands at the list's right.
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int width = std::max(0, static_cast<int>(client.right) - 2 * margin - barWidth);
    ::MoveWindow(rows_.m_hWnd, margin, layout.top, width, height, TRUE);
    if (HWND bar = ::GetDlgItem(m_hWnd, WindowItem::kScrollBar))
        ::MoveWindow(bar, margin + width, layout.top, barWidth, height, TRUE);
    // The lower band and its buttons follow the list's bottom.
    const int shift = layout.top + height + 3 - band.top;
    // Moves all controls by the same distance, the hidden band included, so the next call measures
    // from the new place and finds a shift of 0. The rows window is left out because it has just
    // been placed.
    if (lower && shift != 0)
        for (int id = WindowItem::kMuteAll; id <= WindowItem::kLowerBand; ++id)
            if (HWND control = ::GetDlgItem(m_hWnd, id); control && id != WindowItem::kRows) {
                RECT r{};
                ::GetWindowRect(control, &r);
                ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
                ::MoveWindow(control, r.left, r.top + shift, r.right - r.left, r.bottom - r.top, TRUE);
            }
    // An edit without an editor window has nothing that could be moved along with its cell, so it
    // is ended; an open editor is moved below, once the new columns are known.
    if (editing_ && !editor_)
        EndCellEdit(true, false);
    ComputeColumns();
    PlaceColumnHeaders();
    if (editor_) {
        const RECT cell = CellRect(editRow_, editColumn_);
        ::MoveWindow(editor_, cell.left, cell.top, cell.right - cell.left - 1, cell.bottom - cell.top - 1, TRUE);
    }
    InvalidateRows();
}

void UInstrumentListWindow::InvalidateRows() {
    if (rows_.m_hWnd)
        ::InvalidateRect(rows_.m_hWnd, nullptr, FALSE);
    if (HWND bar = m_hWnd ? ::GetDlgItem(m_hWnd, WindowItem::kScrollBar) : nullptr) {
        // The scroll bar is refreshed along with the rows, so code that changes topRow_ or the
        // number of rows has to end with this method. SIF_DISABLENOSCROLL greys the bar instead of
        // hiding it when all rows fit.
        SCROLLINFO info{sizeof(SCROLLINFO),
                        SIF_ALL | SIF_DISABLENOSCROLL,
                        0,
                        std::max(0, CountRows() - 1),
                        static_cast<UINT>(VisibleRows()),
                        topRow_,
                        0};
        ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
    }
}

void UInstrumentListWindow::ScrollRows(int delta) {
    // The last full page is the limit: with 20 rows and 8 visible the first row can be at most 12.
    const int top = std::clamp(topRow_ + delta, 0, std::max(0, CountRows() - VisibleRows()));
    if (top == topRow_)
        return;
    // Ended before topRow_ changes, because CellRect places the edited cell relative to it. A
    // scroll that moves nothing returns earlier and leaves the edit open.
    EndCellEdit(true, true);
    topRow_ = top;
    InvalidateRows();
}

void UInstrumentListWindow::SetViewMode(View mode) {
    // If the open edit refuses to end, the view stays as it was.
    if (mode == viewMode_ || !EndCellEdit(false, true))
        return;
    viewMode_ = mode;
    // Row numbers mean different things in the two views, so neither the scroll position nor the
    // selection can be carried over.
    topRow_ = 0;
    selectedRow_ = -1;
    UpdateControls();
    ComputeColumns();
    PlaceColumnHeaders();
    InvalidateRows();
}

void UInstrumentListWindow::UpdateButtons() {
    if (!m_hWnd)
        return;
    const bool instrumentCell = editColumn_ == kInstrumentColumn || editColumn_ == kChannelColumn ||
                                editColumn_ == kBankColumn || editColumn_ == kProgramColumn ||
                                editColumn_ == kProgramNameColumn || editColumn_ == kPercussionMapColumn;
    // The row may be out of range when nothing is edited; RowAt then returns a default reference,
    // and editing_ keeps the buttons disabled.
    const RowRef ref = RowAt(editRow_);
    ::EnableWindow(::GetDlgItem(m_hWnd, WindowItem::kEditInstrument),
                   editing_ && instrumentCell && ref.slot >= 0 && !ref.audioTrack && !locked_);
    ::EnableWindow(::GetDlgItem(m_hWnd, WindowItem::kDeleteInstrument), editing_ && viewMode_ == kInstrumentView &&
                                                                            editColumn_ == kInstrumentColumn &&
                                                                            editPosition_ >= 0 && !locked_);
    ::EnableWindow(::GetDlgItem(m_hWnd, WindowItem::kNewInstrument), !locked_);
    for (int id : {WindowItem::kMuteAll, WindowItem::kUnmuteAll, WindowItem::kSoloAll, WindowItem::kUnsoloAll})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), slotCount_ > 0);
}

void UInstrumentListWindow::UpdateControls() {
    if (!m_hWnd)
        return;
    ::CheckDlgButton(m_hWnd, WindowItem::kStaffView, viewMode_ == kStaffView ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, WindowItem::kInstrumentView, viewMode_ == kInstrumentView ? BST_CHECKED : BST_UNCHECKED);
    SetOptionChecked(ShowsTimeCode());
    // New and Delete are reached through the instrument drop-down and its cells.
    for (int id : {WindowItem::kNewInstrument, WindowItem::kDeleteInstrument})
        if (HWND button = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(button, SW_HIDE);
    UpdateButtons();
}

bool UInstrumentListWindow::IsOptionChecked() const {
    return m_hWnd && ::IsDlgButtonChecked(m_hWnd, WindowItem::kTimeCodeDisplay) == BST_CHECKED;
}

void UInstrumentListWindow::SetOptionChecked(bool checked) {
    if (m_hWnd)
        ::CheckDlgButton(m_hWnd, WindowItem::kTimeCodeDisplay, checked ? BST_CHECKED : BST_UNCHECKED);
}

BOOL UInstrumentListWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // These two commands act on the cell being edited, so its edit must still be open when they
    // arrive. Other commands in the range end it first, and are dropped if it does not end.
    const bool keepsEdit = id == WindowItem::kEditInstrument || id == WindowItem::kDeleteInstrument;
    if (id >= WindowItem::kMuteAll && id <= WindowItem::kInstrumentView && !keepsEdit && !EndCellEdit(false, true))
        return TRUE;
    switch (id) {
    case WindowItem::kMuteAll:
    case WindowItem::kUnmuteAll:
        WindowModel().SetAllPlays(id == WindowItem::kUnmuteAll);
        return TRUE;
    case WindowItem::kSoloAll:
    case WindowItem::kUnsoloAll:
        WindowModel().SetAllSolo(id == WindowItem::kSoloAll);
        return TRUE;
    case WindowItem::kEditInstrument:
        if (editing_ && !locked_) {
            // Read before the edit ends, since the edited row is what names the instrument.
            const int16_t instrument = RowInstrument(RowAt(editRow_));
            EndCellEdit(true, false);
            if (instrument >= 0)
                EditInstrument(instrument);
        }
        return TRUE;
    case WindowItem::kNewInstrument:
        if (!locked_ && NewInstrument() >= 0)
            Rebuild();
        return TRUE;
    case WindowItem::kDeleteInstrument:
        if (!locked_ && editing_ && viewMode_ == kInstrumentView && editColumn_ == kInstrumentColumn &&
            editPosition_ >= 0) {
            // Copied because ending the edit and deleting may change both members; the row number
            // is needed afterwards to open the edit again in the same place.
            const int row = editRow_, position = editPosition_;
            EndCellEdit(true, false);
            DeleteInstrument(position);
            BeginCellEdit(row, kInstrumentColumn);
        }
        return TRUE;
    case WindowItem::kTimeCodeDisplay:
        // Without a document there is no record to store it in.
        if (!locked_ && GetCurrentDocumentNumber() > 0)
            SetPlaybackOptionBit10(IsOptionChecked());
        // Sets the box from the stored state again, which undoes the click when the list is locked
        // or no document is open.
        UpdateControls();
        return TRUE;
    case WindowItem::kStaffView:
    case WindowItem::kInstrumentView:
        SetViewMode(id == WindowItem::kStaffView ? kStaffView : kInstrumentView);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL UInstrumentListWindow::PreTranslateMessage(MSG* msg) {
    // Just the editor's own key presses are handled; keys for other controls take the usual path.
    if (!editor_ || !msg || msg->hwnd != editor_ || msg->message != WM_KEYDOWN)
        return FALSE;
    if (msg->wParam == VK_RETURN) {
        EndCellEdit(false, true);
        return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
        // Returning TRUE uses up the key. Passed on, Escape would also reach the dialog as a
        // cancel, and OnCancel could hide the window once the edit is gone.
        EndCellEdit(true, false);
        return TRUE;
    }
    return FALSE;
}

BOOL UInstrumentListWindow::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A minimized window has no useful client area to lay the controls out in, so that size is
    // skipped.
    if (message == WM_SIZE && wParam != kMinimizedSize && created_) {
        PlaceControls();
        return TRUE;
    }
    if (message == WM_CLOSE) {
        // Closing hides the window, so its list and the global pointer remain valid for the next
        // Show.
        Show(false);
        return TRUE;
    }
    if (message == WM_VSCROLL && lParam && ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == WindowItem::kScrollBar) {
        if (const std::optional<int> first =
                ScrolledFirstRow(LOWORD(wParam), topRow_, VisibleRows(), static_cast<int16_t>(HIWORD(wParam)),
                                 CountRows() - VisibleRows()))
            ScrollRows(*first - topRow_);
        return TRUE;
    }
    // minimumTrack_ is measured in OnInitDialog, so earlier requests get the default limits.
    if (message == WM_GETMINMAXINFO && created_) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{minimumTrack_.cx, minimumTrack_.cy};
        if (result)
            *result = 0;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}
