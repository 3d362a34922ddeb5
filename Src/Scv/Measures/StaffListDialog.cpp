/*
 * Runs the modal dialog that edits the repeat staff lists and converts between a stored list and a
 * table of marked rows. Loading turns the stored lists into marks, clicks change the marks, and
 * saving rebuilds the stored lists from them. One state object on the stack of RunStaffListDialog
 * is shared by the dialog callback and the three column windows. Switching, adding and deleting
 * write to the store at once, so a cancel has to put back a copy taken before the dialog opened.
 */
#include "Scv/Measures/StaffListDialog.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/ScrollBarSteps.h"
#include "Scv/Dialogs/SpinControl.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

namespace sld = StaffListDialog;

constexpr int kRepeatKind = SL_TYPE_REPEAT_PRE2K9;
// Stops the filling of the popup, so its positions still fit the 16-bit values that the spin and
// scroll code pass around.
constexpr int kMostPopupItems = 32767;
// CopyName takes names of at most 39 units; a longer one leaves the row's name blank.
constexpr int kNameLength = 40;
constexpr int kNameInset = 3;
// The table's text: the dialog face at 9 points, 12 pixels at 96 dots an inch.
constexpr char kTableFace[] = "Arial";
constexpr double kTableTextHeight = 12;
constexpr int kLineGap = 4;
constexpr COLORREF kTableText = 0x000000, kTableBack = 0xFFFFFF;
// The order must match kFixedStaves in BuildStaffListRows, which pairs the two arrays by index.
// The last entry is the separator line, whose staff is 0.
constexpr UINT kFixedRowNames[kFixedStaffListRows] = {LibraryString::StaffListTopStaff,
                                                      LibraryString::StaffListBottomStaff,
                                                      LibraryString::StaffListAllStaves, LibraryString::StaffListLine};

// Only the position is set, so the range given by InitDialog stays.
void SetBarPosition(HWND dialog, int position) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(GetDlgItem(dialog, sld::kScrollBar), SB_CTL, &info, TRUE);
}

// Only columns 1 and 2 have marks of their own. Column 0 would get the part mask, so callers deal
// with the name column before they ask.
uint16_t ColumnMask(int column) {
    return column == 1 ? StaffListMark::ScoreMask : StaffListMark::PartMask;
}

// The next mark of a column: blank, X, F, blank.
uint16_t NextMark(uint16_t marks, int column) {
    const uint16_t mask = ColumnMask(column);
    const uint16_t x = column == 1 ? StaffListMark::ScoreX : StaffListMark::PartX;
    const uint16_t f = column == 1 ? StaffListMark::ScoreF : StaffListMark::PartF;
    const uint16_t now = marks & mask;
    const uint16_t next = now == 0 ? x : now == x ? f : 0;
    // Only this column's bits are replaced: a row with ScoreX and PartF clicked in column 1
    // becomes ScoreF and PartF.
    return static_cast<uint16_t>((marks & ~mask) | next);
}

// The whole field is zeroed first, so a shorter name leaves nothing of an earlier one behind and
// is followed by zeros.
void CopyName(INST_SETTING& row, const ScvString& name) {
    std::memset(row.name, 0, sizeof row.name);
    if (name.GetLength() < kNameLength)
        std::memcpy(row.name, name.GetText(), static_cast<size_t>(name.GetLength()));
}

// What the dialog works on during one run. The rows must be built before the dialog opens, because
// Layout takes the scroll limit from their number.
struct StaffListState {
    HWND dialog = nullptr;
    // Heights and counts start at 1, so the divisions by them hold even before Layout has run.
    int16_t rowHeight = 1, visibleRows = 1, firstRow = 0, largestFirstRow = 0;
    SCVLIST<INST_SETTING> rows;
    // The number of the list being edited; 0 means that the rows belong to no stored list yet, and
    // SaveCurrent then picks a number.
    int16_t current = 0;
    DlgPopupControl popup;
    USpinControl spin;
    bool captured = false;
    // The window that held the mouse before a column took it; it gets the capture back when the
    // button is released.
    HWND previousCapture = nullptr;

    void Repaint(int id) const { InvalidateDlgItem(dialog, id, true, true); }
    void RepaintColumns() const {
        Repaint(sld::kNameColumn);
        Repaint(sld::kScoreColumn);
        Repaint(sld::kPartColumn);
    }
    void LoadCurrent();
    void SaveCurrent();
    void SwitchTo(int16_t number);
    void UpdateSpin();
    void Scroll(int code, int position);
    void Layout(HWND column);
};

// Replaces the marks but not the rows themselves, then brings the popup and the name field into
// line with current. Unsaved marks are lost, so callers save first when they want to keep them.
void StaffListState::LoadCurrent() {
    LoadStaffListIntoRows(rows, kRepeatKind, current);
    RepaintColumns();
    popup.SelectValue(current);
    const ShowStaffList list(kRepeatKind, current, true);
    SetDlgItemScvString(dialog, sld::kNameEdit, current != 0 ? list.name : ScvString());
}

void StaffListState::SaveCurrent() {
    if (current == 0) {
        // A new list takes the lowest number that has no name record: with 1, 2 and 4 in use it
        // becomes 3.
        current = 1;
        while (OtherInciExists(OtherTag::RepeatStaffListName, static_cast<uint16_t>(current), 0))
            ++current;
    } else {
        // The old records go first, so the list is written anew from the rows and not merged with
        // what was stored.
        ShowStaffList::DeleteShowStaffList(kRepeatKind, current);
    }
    ScvString name;
    GetDlgItemScvString(dialog, sld::kNameEdit, name);
    SaveStaffList(rows, kRepeatKind, current, name);
    // The name may have changed or the list may be new, so the popup is rebuilt. Filling it
    // selects a default item, hence the selection by value afterwards.
    FillStaffListPopup(popup, false);
    popup.SelectValue(current);
}

// Stores the rows under the old number before loading the new one. The number must be read from
// the popup before this call, since saving refills the popup. A number of 0 stays on the current
// list.
void StaffListState::SwitchTo(int16_t number) {
    SaveCurrent();
    if (number != 0)
        current = number;
    LoadCurrent();
    UpdateSpin();
}

void StaffListState::UpdateSpin() {
    // The spin counts popup positions from 1, not list numbers. With lists 2, 5 and 9 it runs from
    // 1 to 3. The lower bound of 1 keeps the range valid when the popup is empty.
    spin.Init(dialog, sld::kListSpin, 1, std::max(1, popup.GetCount()), std::max(1, popup.GetSelection()), this);
}

void StaffListState::Scroll(int code, int position) {
    const std::optional<int> first = ScrolledFirstRow(code, firstRow, visibleRows, position, largestFirstRow);
    if (!first || *first == firstRow)
        return;
    firstRow = static_cast<int16_t>(*first);
    // A scroll bar control does not move its own thumb, so the new position has to be set here.
    SetBarPosition(dialog, firstRow);
    RepaintColumns();
}

// The row height fills the column's height with whole rows of the table text.
void StaffListState::Layout(HWND column) {
    RECT client{};
    GetClientRect(column, &client);
    const int height = std::max(1, static_cast<int>(client.bottom - client.top));
    const int line = static_cast<int>(kTableTextHeight) + kLineGap;
    // A column 205 pixels high with lines of 16 shows 12 rows, and the spare pixels raise the row
    // height to 17. With 30 rows in the table the first row can then go up to 18.
    visibleRows = static_cast<int16_t>(std::max(1, height / line));
    rowHeight = static_cast<int16_t>(std::max(1, height / visibleRows));
    largestFirstRow = static_cast<int16_t>(std::max(0, rows.GetSize() - visibleRows));
}

int ColumnOf(int id) {
    return id == sld::kNameColumn ? 0 : id == sld::kScoreColumn ? 1 : 2;
}

// One routine paints all three columns; the window's control id tells which. Painting stops at the
// last row, and the background fill has already cleared the space below it.
void PaintColumn(HWND window, StaffListState& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    WindowCore::FillSolid(dc, client, kTableBack);
    const int column = ColumnOf(GetDlgCtrlID(window));
    for (int i = 0; i < state.visibleRows; ++i) {
        const int row = state.firstRow + i;
        if (row >= state.rows.GetSize())
            break;
        const int top = i * state.rowHeight, bottom = top + state.rowHeight;
        const int baseline = bottom - kLineGap / 2 - 1;
        // Staff 0 is the separator: two thin lines with a one-pixel gap, drawn in each column so
        // that they join up across the table.
        if (state.rows[row].staff == 0) {
            const int middle = (top + bottom) / 2;
            WindowCore::SolidLine(dc, POINT{client.left, middle - 1}, POINT{client.right, middle - 1}, 1, kTableText);
            WindowCore::SolidLine(dc, POINT{client.left, middle + 1}, POINT{client.right, middle + 1}, 1, kTableText);
            continue;
        }
        if (column == 0) {
            WindowCore::DrawText(dc, kNameInset, baseline, state.rows[row].name, kTableFace, kTableTextHeight,
                                 kTableText);
            continue;
        }
        const char* text = StaffListMarkText(state.rows, row, column);
        const SIZE size = WindowCore::MeasureText(dc, text, kTableFace, kTableTextHeight);
        WindowCore::DrawText(dc, static_cast<int>((client.right - size.cx) / 2), baseline, text, kTableFace,
                             kTableTextHeight, kTableText);
    }
    EndPaint(window, &ps);
    ValidateRect(window, nullptr);
}

void ClickColumn(HWND window, StaffListState& state, int y) {
    // The strip left over below the last whole row takes no clicks.
    if (state.rowHeight <= 0 || y / state.rowHeight >= state.visibleRows)
        return;
    // With a row height of 17 and first row 3, y 40 hits row 5. A click below the end of a short
    // table counts for its last row; an empty table gives -1 and is dropped by the next test.
    const int row = std::min(state.firstRow + y / state.rowHeight, state.rows.GetSize() - 1);
    if (row < 0 || !ClickStaffListRow(state.rows, row, ColumnOf(GetDlgCtrlID(window))))
        return;
    // All columns are repainted because a click on a name changes both marks, and one on the
    // all-staves row changes what the other rows show.
    state.RepaintColumns();
}

// Returns 1 for a message handled here and 0 for the rest.
int ColumnCallback(HWND window, UINT message, WPARAM, LPARAM lParam, void* userData) {
    auto* state = static_cast<StaffListState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_PAINT:
        PaintColumn(window, *state);
        return 1;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so fast clicking still moves the mark on by one step
    // each time.
    case WM_LBUTTONDBLCLK:
        // While the button is held a further press is swallowed, so previousCapture is not
        // overwritten by the column itself.
        if (state->captured)
            return 1;
        state->previousCapture = SetCapture(window);
        state->captured = true;
        ClickColumn(window, *state, static_cast<int16_t>(GET_Y_LPARAM(lParam)));
        return 1;
    case WM_LBUTTONUP:
        if (state->captured) {
            ReleaseCapture();
            if (state->previousCapture)
                SetCapture(state->previousCapture);
            state->captured = false;
        }
        return 1;
    default:
        return 0;
    }
}

// Columns 1 and 2 of every staff row become X (mark) or blank.
void SetColumnOfStaves(StaffListState& state, int column, bool mark) {
    const uint16_t mask = ColumnMask(column);
    const uint16_t x = column == 1 ? StaffListMark::ScoreX : StaffListMark::PartX;
    // Starts behind the fixed rows, whose marks stay as they are. Staff rows change even while the
    // all-staves row hides their marks behind dashes.
    for (int i = kFixedStaffListRows; i < state.rows.GetSize(); ++i)
        state.rows[i].marks = static_cast<uint16_t>((state.rows[i].marks & ~mask) | (mark ? x : 0));
    state.Repaint(column == 1 ? sld::kScoreColumn : sld::kPartColumn);
}

// The order matters: the columns must exist before Layout can measure one, Layout gives the scroll
// range, and the popup must be filled before the starting list is looked up in it.
void InitDialog(HWND dialog, StaffListState& state) {
    state.dialog = dialog;
    HWND column = nullptr;
    for (int id : {sld::kNameColumn, sld::kScoreColumn, sld::kPartColumn})
        column = ReplaceDlgItemWithDispWindow(&dialog, id, ColumnCallback, &state);
    // The last column created stands for all three, which share one row height and one scroll
    // position.
    if (column)
        state.Layout(column);
    // No page size is set, so the bar can reach the end of its range, which is largestFirstRow.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, state.largestFirstRow, 0, 0, 0};
    SetScrollInfo(GetDlgItem(dialog, sld::kScrollBar), SB_CTL, &info, TRUE);
    state.popup.Bind(dialog, sld::kListPopup);
    FillStaffListPopup(state.popup, false);
    // The requested list is used if the popup has it, otherwise the first list there. With no
    // lists at all the dialog starts on number 0 with blank marks.
    if (state.current != 0 && state.popup.FindValue(state.current) > 0)
        state.LoadCurrent();
    else if (state.popup.GetCount() > 0) {
        state.popup.SetSelection(1);
        state.current = static_cast<int16_t>(state.popup.GetSelectedValue());
        state.LoadCurrent();
    } else {
        state.current = 0;
        state.LoadCurrent();
    }
    state.UpdateSpin();
}

// Position, count and the next list's number are all taken from the popup before it is refilled,
// while it still contains the deleted list.
void DeleteCurrent(StaffListState& state) {
    const int position = state.popup.GetSelection();
    if (state.current != 0)
        ShowStaffList::DeleteShowStaffList(kRepeatKind, state.current);
    const int count = state.popup.GetCount();
    // The following list is chosen, or the previous one at the end: deleting position 3 of 3 leads
    // to 2. Deleting the only list gives 0, which is out of range, so current becomes 0.
    const int next = position < count ? position + 1 : position - 1;
    state.current = next >= 1 && next <= count ? static_cast<int16_t>(state.popup.GetValueAt(next)) : 0;
    FillStaffListPopup(state.popup, false);
    // The neighbour is selected by its number, so it does not matter that positions have shifted.
    state.LoadCurrent();
    state.UpdateSpin();
}

int StaffListCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<StaffListState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog, *state);
        return 1;
    case WM_NOTIFY: {
        const int answer = state->spin.HandleMessage(dialog, message, wParam, lParam, 0);
        return answer == USpinControl::kHandledNoChange ? 1 : 0;
    }
    case WM_VSCROLL: {
        const HWND from = reinterpret_cast<HWND>(lParam);
        if (from && GetDlgCtrlID(from) == sld::kScrollBar) {
            state->Scroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
            return 1;
        }
        if (from && GetDlgCtrlID(from) == sld::kListSpin && LOWORD(wParam) == SB_THUMBPOSITION) {
            // The message carries a popup position, which is checked against the item count and
            // then turned into a list number.
            const int position = static_cast<int16_t>(HIWORD(wParam));
            if (position >= 1 && position <= state->popup.GetCount())
                state->SwitchTo(static_cast<int16_t>(state->popup.GetValueAt(position)));
            return 1;
        }
        return 0;
    }
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
        // Saving also covers the case of no list yet: OK with current 0 stores the rows as a new
        // list.
        state->SaveCurrent();
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        // Nothing is restored here; the FALSE result makes RunStaffListDialog put the lists back.
        EndDialogBool(dialog, FALSE);
        return 1;
    case sld::kListPopup:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            const long chosen = state->popup.GetSelectedValue();
            state->SwitchTo(static_cast<int16_t>(chosen));
        }
        return 1;
    case sld::kNewButton:
        // With current at 0, SaveCurrent stores the marks and name on screen under a free number,
        // so the new list starts as a copy of them. The list shown before keeps what was last
        // stored for it.
        state->current = 0;
        state->SaveCurrent();
        state->LoadCurrent();
        state->UpdateSpin();
        return 1;
    case sld::kDeleteButton:
        DeleteCurrent(*state);
        return 1;
    case sld::kAllScore:
    case sld::kAllParts:
        SetColumnOfStaves(*state, LOWORD(wParam) == sld::kAllScore ? 1 : 2, true);
        return 1;
    case sld::kClearScore:
    case sld::kClearParts:
        SetColumnOfStaves(*state, LOWORD(wParam) == sld::kClearScore ? 1 : 2, false);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Starts the table again with the four fixed rows, then adds one row per staff in the order of the
// score's list, until a slot yields staff 0.
void BuildStaffListRows(SCVLIST<INST_SETTING>& rows) {
    rows.SetSize(0);
    constexpr int16_t kFixedStaves[kFixedStaffListRows] = {ShowStaffEntry::TopStaff, ShowStaffEntry::BottomStaff,
                                                           ShowStaffEntry::AllStaves, 0};
    for (int i = 0; i < kFixedStaffListRows; ++i) {
        INST_SETTING row;
        row.staff = kFixedStaves[i];
        CopyName(row, ScvString::FromStringId(kFixedRowNames[i]));
        rows.Append(row);
    }
    for (int slot = 1;; ++slot) {
        const int16_t staff = SlotToInst(kScoreIUList, slot, -1);
        if (staff == 0)
            break;
        std::u16string name = GetStaffNameText(staff, false);
        // A staff without a name of its own is shown under its default name.
        if (name.empty())
            name = GetDefaultStaffName(staff, false);
        INST_SETTING row;
        row.staff = staff;
        CopyName(row, ScvString(ScvUString(name.c_str())));
        rows.Append(row);
    }
}

// The reverse of SaveStaffList. Number 0 loads nothing, so it clears the marks of every row but
// the separator.
void LoadStaffListIntoRows(SCVLIST<INST_SETTING>& rows, int kind, int number) {
    ShowStaffList list(kind);
    if (number != 0)
        list.Load(number, false);
    const int16_t scoreTag = list.GetTag(ShowStaffList::kScoreList);
    const int16_t scoreSecond = list.GetTag(ShowStaffList::kScoreSecond);
    const int16_t partTag = list.GetTag(ShowStaffList::kPartList);
    const int16_t partSecond = list.GetTag(ShowStaffList::kPartSecond);
    auto holds = [&list](int16_t tag, int16_t staff) {
        // A tag without a list gives null, which counts as holding no staff.
        const SCVLIST<int16_t>* entries = list.ListOfTag(tag);
        for (int i = 0; entries && i < entries->GetSize(); ++i)
            if ((*entries)[i] == staff)
                return true;
        return false;
    };
    for (int i = 0; i < rows.GetSize(); ++i) {
        INST_SETTING& row = rows[i];
        if (row.staff == 0)
            continue;
        row.marks = 0;
        // The second list only refines the first: a staff in both shows F, in the first alone X.
        // One found only in the second list gets no mark.
        if (holds(scoreTag, row.staff))
            row.marks |= holds(scoreSecond, row.staff) ? StaffListMark::ScoreF : StaffListMark::ScoreX;
        if (holds(partTag, row.staff))
            row.marks |= holds(partSecond, row.staff) ? StaffListMark::PartF : StaffListMark::PartX;
    }
}

// Returns true only if a mark changed, which tells the caller whether to repaint.
bool ClickStaffListRow(SCVLIST<INST_SETTING>& rows, int row, int column) {
    if (row < 0 || row >= rows.GetSize() || rows[row].staff == 0)
        return false;
    INST_SETTING& r = rows[row];
    // The name column acts on both marks at once: any mark at all is cleared, and a blank row gets
    // X in both. It is handled before the all-staves test, which needs column 1 or 2.
    if (column == 0) {
        r.marks = r.marks != 0 ? 0 : StaffListMark::BothX;
        return true;
    }
    // The all-staves row rules its column: while it is marked the other rows keep their marks.
    if (row != kAllStavesRow && rows.GetSize() > kAllStavesRow && (rows[kAllStavesRow].marks & ColumnMask(column)))
        return false;
    r.marks = NextMark(r.marks, column);
    return true;
}

// A dash shows that the all-staves row decides this column; the row's own mark is kept beneath it
// and reappears once that row is blank again.
const char* StaffListMarkText(const SCVLIST<INST_SETTING>& rows, int row, int column) {
    if (row < 0 || row >= rows.GetSize() || rows[row].staff == 0 || column < 1 || column > 2)
        return "";
    const uint16_t mask = ColumnMask(column);
    if (row != kAllStavesRow && rows.GetSize() > kAllStavesRow && (rows[kAllStavesRow].marks & mask))
        return "-";
    const uint16_t mark = rows[row].marks & mask;
    const uint16_t x = column == 1 ? StaffListMark::ScoreX : StaffListMark::PartX;
    return mark == 0 ? "" : mark == x ? "X" : "F";
}

// Each mark becomes membership in up to two lists: X enters the first, F both. A staff with ScoreX
// and PartF lands in the score list, the part list and the second part list. Rows without marks
// are not stored.
void SaveStaffList(const SCVLIST<INST_SETTING>& rows, int kind, int number, const ScvString& name) {
    ShowStaffList list(kind);
    list.number = number;
    for (int i = 0; i < rows.GetSize(); ++i) {
        const INST_SETTING& row = rows[i];
        if (row.staff == 0)
            continue;
        if (row.marks & StaffListMark::ScoreMask)
            list.lists[ShowStaffList::kScoreList].Append(row.staff);
        if ((row.marks & StaffListMark::ScoreMask) == StaffListMark::ScoreF)
            list.lists[ShowStaffList::kScoreSecond].Append(row.staff);
        if (row.marks & StaffListMark::PartMask)
            list.lists[ShowStaffList::kPartList].Append(row.staff);
        if ((row.marks & StaffListMark::PartMask) == StaffListMark::PartF)
            list.lists[ShowStaffList::kPartSecond].Append(row.staff);
    }
    // An empty name is replaced by the numbered default, so clearing the name field brings the
    // default back.
    list.SetName(name.IsEmpty() ? DefaultStaffListName(number) : name);
    list.Save(number);
}

void DeleteStaffListsOfKind(int kind) {
    int number = 0;
    // The search goes on from the number just deleted, so it relies only on the order of numbers
    // and not on that list still existing.
    while (GetNextShowStaffListNumber(kind, number))
        ShowStaffList::DeleteShowStaffList(kind, number);
}

// Makes a list that marks just the top staff, with X for score and parts, under the default name.
// Returns its number, or 0 when no number is free.
int CreateStaffList(int kind) {
    const int number = GetFreeShowStaffListNumber(kind);
    if (number == 0)
        return 0;
    SCVLIST<INST_SETTING> rows;
    INST_SETTING all;
    all.staff = ShowStaffEntry::TopStaff;
    all.marks = StaffListMark::BothX;
    rows.Append(all);
    SaveStaffList(rows, kind, number, ScvString());
    return number;
}

// The text from the string table is itself the format, and the number is filled into it.
ScvString DefaultStaffListName(int number) {
    return ScvString::Format(ScvString::FromStringId(LibraryString::DefaultShowStaffListName).GetText(), number);
}

void FillStaffListPopup(DlgPopupControl& popup, bool withFixedItems) {
    popup.Clear();
    if (withFixedItems) {
        // Both fixed items carry the value 0, so only their positions tell them apart.
        popup.AddStringItem(LibraryString::StaffListEveryStaff, 0);
        popup.AddStringItem(LibraryString::StaffListTopStaffOnly, 0);
    }
    int number = 0;
    while (popup.GetCount() < kMostPopupItems && GetNextShowStaffListNumber(kRepeatKind, number)) {
        // Numbers without a name record are left out. SaveCurrent looks at the same record when it
        // seeks a free number.
        if (!OtherInciExists(OtherTag::RepeatStaffListName, static_cast<uint16_t>(number), 0))
            continue;
        const ShowStaffList list(kRepeatKind, number, true);
        popup.AddItem(list.name.IsEmpty() ? DefaultStaffListName(number).GetText() : list.name.GetText(), number);
    }
    // Positions count from 1: behind the two fixed items the first list is at 3, without them at
    // 1.
    popup.SetSelection(withFixedItems ? 3 : 1);
}

// Returns the number of the list that was current at OK, or the number passed in if the dialog was
// cancelled or not opened.
int16_t RunStaffListDialog(HWND parent, int16_t number) {
    StaffListState state;
    BuildStaffListRows(state.rows);
    // Only the fixed rows means that the score has no staves to list, so the dialog is not opened.
    if (state.rows.GetSize() <= kFixedStaffListRows)
        return number;
    state.current = number;
    // Inside another edit a cancelled transaction rolls nothing back: the lists as they were are put back.
    std::vector<ShowStaffList> before;
    // The copy is taken before the transaction starts and before the dialog can write anything.
    for (int n = 0; GetNextShowStaffListNumber(kRepeatKind, n);)
        before.emplace_back(kRepeatKind, n, true);
    StartEditTransaction(LibraryString::EditStaffListsCaption);
    const bool ok = RunModalDialogBool(sld::kTemplate, StaffListCallback, parent, &state, ResourceLibraryHandle);
    if (!ok) {
        // All lists are deleted before the copies are saved, otherwise those added in the dialog
        // would remain. Each copy goes back under its own number, and this happens while the
        // transaction is still open.
        DeleteStaffListsOfKind(kRepeatKind);
        for (ShowStaffList& list : before)
            list.Save(list.number);
        CancelEditTransaction();
        return number;
    }
    EndEditTransaction(true, true);
    return state.current;
}
