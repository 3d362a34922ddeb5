/*
 * Shows the tree of instruments, staves, layers and instrument changes as rows of an owner-drawn
 * list, with cell controls kept beside the list under their row and column. Filling runs down the
 * tree with fillRow_ as the shared cursor, and each row carries the address of its node, from
 * which later refreshes, drags and edits start. A click picks the active control, whose result is
 * queued and sent on as an end-of-edit once the click has been handled. Column widths and
 * visibility come from the settings and are then adjusted to the window and the playback mode.
 * Clear must run before a refill, since it resets the cursor and drops the old controls.
 */
#include "Scv/ScoreManager/ScoreInstrumentTable.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureNumberText.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/Uuid.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/IniProfile.h"
#include "Scv/Dialogs/DropDownCells.h"
#include "Scv/Dialogs/ScoreManagerCells.h"
#include "Scv/Instruments/InstrumentData.h"
#include "Scv/Instruments/Soundmap.h"
#include "Scv/MidiSetup/MenuCells.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"
#include "Scv/Win/Mfc/DeviceTextHelpers.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using Column = SVScoreInstrumentTable::Column;

// A title of 0 leaves the heading empty. Resizable columns are the ones that share spare width in
// DistributeWidth; the others keep the width they were given.
struct ColumnInfo {
    UINT title;
    int alignment;
    int width;
    bool resizable;
    bool shownByDefault;
};

// The position in the array is the column number, which also forms the key of the stored setting.
// Moving an entry would therefore attach users' saved widths to another column, and the Column
// values must keep the same order.
constexpr int kLeft = 0, kCentre = 2;
const ColumnInfo kColumns[SVScoreInstrumentTable::kColumnCount] = {
    {0, kLeft, 16, false, true},
    {0, kLeft, 0, false, false},
    {LibraryString::ScoreManagerInstrumentColumn, kLeft, 84, true, true},
    {LibraryString::ScoreManagerNameColumn, kLeft, 84, true, true},
    {LibraryString::ScoreManagerRecordColumn, kCentre, 24, false, false},
    {LibraryString::ScoreManagerRecordChannelColumn, kCentre, 0, false, false},
    {LibraryString::ScoreManagerMuteColumn, kCentre, 24, false, true},
    {LibraryString::ScoreManagerSoloColumn, kCentre, 24, false, true},
    {LibraryString::ScoreManagerVolumeColumn, kCentre, 34, false, false},
    {LibraryString::ScoreManagerPanColumn, kCentre, 34, false, false},
    {LibraryString::ScoreManagerDeviceColumn, kLeft, 84, true, true},
    {LibraryString::ScoreManagerSoundColumn, kLeft, 84, true, true},
    {LibraryString::ScoreManagerProgramColumn, kCentre, 32, false, true},
    {LibraryString::ScoreManagerInstanceColumn, kLeft, 40, false, false},
    {LibraryString::ScoreManagerChannelColumn, kCentre, 32, false, true},
    {LibraryString::ScoreManagerPercussionMapColumn, kLeft, 84, true, false},
    {LibraryString::ScoreManagerStartColumn, kCentre, 0, false, false},
    {0, kCentre, 18, false, true},
};

// The width kept free for the vertical scroll bar and the borders.
constexpr int kScrollBarRoom = 21;
constexpr int kDeleteColumnWidth = 10;
// The lower limit applied when the window is too small, so a resizable column never shrinks to
// zero and looks hidden.
constexpr int kNarrowestDraggedColumn = 5;
constexpr UINT kQueuedEndEditMessage = WM_APP + 0x51;
constexpr UINT kTextInset = 8;
constexpr int kNarrowColumn = 20;
constexpr int kSettingLength = 140;

// The null test is needed because constructing a string from a null pointer is undefined; an
// absent text becomes an empty string.
std::u16string String(UINT id) {
    const ScvUString text = ScvUString::FromStringId(id);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

// Decimal digits and the minus sign are ASCII, so widening character by character gives the right
// UTF-16 text.
std::u16string Number(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Column 3 is stored under "col3".
std::u16string ColumnKey(int column) {
    return u"col" + Number(column);
}

std::u16string SettingsSection() {
    WCHAR section[64] = {};
    LoadStringResource(ProgramString::SectionInstrumentTable, section, 64);
    return section;
}

// The texts of the value columns: empty for no value, the mixed marker for rows that differ.
std::u16string ValueText(int value, bool plusOne) {
    // The mixed marker is tested before the negative range, so it is recognised whatever its sign.
    // With plusOne, a stored 0 is shown as 1; without it, 0 is shown as 0.
    if (value == NodeValue::kMixed)
        return String(LibraryString::MixedValueText);
    if (value < 0)
        return std::u16string();
    return Number(plusOne ? value + 1 : value);
}

// An id of 0 stands for a node without an instrument, and AddCellControls relies on that meaning.
int32_t InstrumentIdOf(const ScoreManagerTreeNode& node) {
    return node.instrument ? node.instrument->instrumentId : 0;
}

// Accepts null and answers false for it, so the end row, which has no node, can be tested without
// a separate check.
bool IsKind(const ScoreManagerTreeNode* node, ScoreManagerTreeNode::Kind kind) {
    return node && node->GetKind() == kind;
}

} // namespace

BEGIN_MESSAGE_MAP(SVScoreInstrumentTable, SVEditableTable)
ON_WINDOW_MESSAGE(WM_LBUTTONDOWN, &SVScoreInstrumentTable::OnLButtonDown)
ON_WINDOW_MESSAGE(WM_SIZE, &SVScoreInstrumentTable::OnSize)
ON_MESSAGE(TABLECELL_NOTIFY, &SVScoreInstrumentTable::OnCellControlChanged)
ON_MESSAGE(kQueuedEndEditMessage, &SVScoreInstrumentTable::OnQueuedEndEdits)
END_MESSAGE_MAP()

SVScoreInstrumentTable::SVScoreInstrumentTable() = default;

// The controls are released here, while the base table still exists, rather than during the
// destruction of the members.
SVScoreInstrumentTable::~SVScoreInstrumentTable() {
    controls_.clear();
}

int SVScoreInstrumentTable::DefaultColumnWidth(int column) {
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

// The columns must all be inserted before the second loop, because loading a setting changes the
// visibility and width of a column that has to exist. Relayout is held back during the loop, so
// widths are not redistributed while some columns still await their settings.
bool SVScoreInstrumentTable::SetupColumns() {
    for (int column = 0; column < kColumnCount; ++column) {
        const ColumnInfo& info = kColumns[column];
        const std::u16string title = info.title ? String(info.title) : std::u16string();
        UDlgTable::SetColumn(column, title.c_str(), info.alignment, info.width);
    }
    bool stored = false;
    for (int column = 0; column < kColumnCount; ++column)
        stored = LoadColumnSetting(column, false);
    if (!stored)
        DistributeWidth();
    ApplyModeColumns(!stored);
    // Set last: until then OnSize leaves the widths alone, so a size message during setup cannot
    // redistribute a half-built table.
    columnsReady_ = true;
    return true;
}

// Returns whether a setting was present, not whether it could be parsed. The text is a hidden flag
// and a width: "0 84" shows the column 84 wide, and "1 0" hides it.
bool SVScoreInstrumentTable::LoadColumnSetting(int column, bool relayout) {
    WCHAR text[kSettingLength] = {};
    const std::u16string section = SettingsSection();
    GetPrivateProfileStringW(section.c_str(), ColumnKey(column).c_str(), u"", text, kSettingLength, SettingsFilePath);
    const bool present = text[0] != 0;
    // Both values start at their defaults because sscanf leaves untouched what it cannot read; the
    // text "1" alone changes the flag and keeps the default width.
    int hidden = kColumns[column].shownByDefault ? 0 : 1;
    int width = DefaultColumnWidth(column);
    if (present) {
        const std::string narrow(text, text + std::char_traits<char16_t>::length(text));
        std::sscanf(narrow.c_str(), "%d %d", &hidden, &width);
    }
    ShowColumn(column, hidden == 0, relayout);
    // A hidden column must stay at width 0, so the stored width is applied to a shown column only.
    // A width below 1 falls back to the default, as a shown column would otherwise be invisible.
    if (!IsColumnHidden(column))
        SetColumnWidth(static_cast<int16_t>(column),
                       static_cast<int16_t>(width < 1 ? DefaultColumnWidth(column) : width));
    return present;
}

// Widths are read from the list control, so without a window there is nothing to save and the
// stored setting stays as it was.
void SVScoreInstrumentTable::SaveColumnSetting(int column) {
    if (!m_hWnd)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", IsColumnHidden(column) ? 1 : 0, GetColumnWidth(column));
    const std::u16string value(text, text + std::strlen(text));
    WritePrivateProfileStringW(SettingsSection().c_str(), ColumnKey(column).c_str(), value.c_str(), SettingsFilePath);
}

void SVScoreInstrumentTable::SaveColumnSettings() {
    for (int column = 0; column < kColumnCount; ++column)
        SaveColumnSetting(column);
}

bool SVScoreInstrumentTable::IsColumnHidden(int column) const {
    return std::find(hiddenColumns_.begin(), hiddenColumns_.end(), column) != hiddenColumns_.end();
}

// A column number out of range counts as locked, and the range tests come first so that kColumns
// is never indexed outside its bounds.
bool SVScoreInstrumentTable::IsColumnLocked(int column) const {
    return column < 0 || column >= kColumnCount || !kColumns[column].resizable || IsColumnHidden(column);
}

// Returns true only when the visibility changed. Callers that change several columns pass false
// for relayout and distribute once afterwards.
bool SVScoreInstrumentTable::ShowColumn(int column, bool show, bool relayout) {
    // Hidden differing from show means the column is already in the wanted state. Leaving here
    // also keeps a column from being entered twice in hiddenColumns_.
    if (IsColumnHidden(column) != show)
        return false;
    if (show) {
        std::erase(hiddenColumns_, column);
        // The width before hiding is not remembered, so a column comes back at its default width.
        SetColumnWidth(static_cast<int16_t>(column), static_cast<int16_t>(DefaultColumnWidth(column)));
    } else {
        hiddenColumns_.push_back(column);
        SetColumnWidth(static_cast<int16_t>(column), 0);
    }
    if (relayout)
        DistributeWidth();
    return true;
}

// Shares the difference between the window width and the shown columns among the resizable ones.
// It adds to the present widths, so columns the user has made wider stay wider in proportion to
// nothing but that difference.
void SVScoreInstrumentTable::DistributeWidth() {
    if (!m_hWnd)
        return;
    int sum = 0, count = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        if (IsColumnHidden(column))
            continue;
        sum += GetColumnWidth(column);
        count += kColumns[column].resizable ? 1 : 0;
    }
    if (count == 0)
        return;
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    // The difference may be negative, which narrows the columns. With 50 spare and 4 resizable
    // columns, each gets 12 and the first also gets the remainder of 2, so no pixel is lost; with
    // -50 the shares are -12 and -2.
    const int free = window.right - window.left - sum - kScrollBarRoom;
    const int extra = free / count, remainder = free % count;
    bool first = true;
    for (int column = 0; column < kColumnCount; ++column) {
        if (IsColumnHidden(column) || !kColumns[column].resizable)
            continue;
        // Where the lower limit takes effect, the columns together can be wider than the room
        // available, and the list then has to scroll.
        const int width = std::max(kNarrowestDraggedColumn, GetColumnWidth(column) + extra + (first ? remainder : 0));
        SetColumnWidth(static_cast<int16_t>(column), static_cast<int16_t>(width));
        first = false;
    }
}

// Derives the visibility of the mode-dependent columns again on each call, so it can be repeated
// after a mode or a neighbouring column changes. With relayout false, the caller's widths stay as
// loaded.
void SVScoreInstrumentTable::ApplyModeColumns(bool relayout) {
    if (!m_hWnd)
        return;
    // The record channels show while every staff records (beside the record column), the instances while the
    // virtual-instrument host plays the sounds (beside the channels).
    const bool recordChannels = GetTranscriptionRecordMode() == kMultiStaffRecordMode && !IsColumnHidden(kRecordColumn);
    bool changed = ShowColumn(kRecordChannelColumn, recordChannels, false);
    const bool instances = IsVirtualInstrumentHostActive() && !IsColumnHidden(kChannelColumn);
    // The call stands before "|| changed" on purpose: the other way round, an earlier change would
    // short-circuit it and the instance column would not be updated.
    changed = ShowColumn(kInstanceColumn, instances, false) || changed;
    if (!IsColumnHidden(kProgramColumn) && GetColumnWidth(kProgramColumn) == 0) {
        SetColumnWidth(kProgramColumn, static_cast<int16_t>(DefaultColumnWidth(kProgramColumn)));
        changed = true;
    }
    if (relayout && changed)
        DistributeWidth();
}

// Changes the width only, leaving hiddenColumns_ alone, so showing or removing the delete column
// does not count as the user hiding it. The width comparison avoids needless repainting.
void SVScoreInstrumentTable::ShowDeleteColumn(bool show) {
    const int width = show ? kDeleteColumnWidth : 0;
    if (m_hWnd && GetColumnWidth(kDeleteColumn) != width)
        SetColumnWidth(kDeleteColumn, static_cast<int16_t>(width));
}

// Goes by the actual widths rather than the hidden list, so a column that is not listed as hidden
// but has width 0 counts as not shown.
bool SVScoreInstrumentTable::AreExtraColumnsShown() {
    return GetColumnWidth(kInstanceColumn) != 0 && GetColumnWidth(kChannelColumn) != 0;
}

// The columns from kTreeColumn to kPanColumn stay usable in a read-only table; the remaining ones
// need a writable table. OnLButtonDown applies the same range to cell controls.
bool SVScoreInstrumentTable::IsColumnEditable(int column) const {
    return (column >= kTreeColumn && column <= kPanColumn) || !readOnly_;
}

bool SVScoreInstrumentTable::IsValidCell(int row, int column) {
    // The last row is the empty end row, which has no node to edit, hence RowCount() - 1: with 5
    // rows, 0 to 3 are accepted.
    if (row < 0 || row >= RowCount() - 1 || column < 0 || column >= kColumnCount)
        return false;
    switch (column) {
    case kDeleteColumn:
    case kVolumeColumn:
    case kPanColumn:
    case kProgramColumn:
    case kChannelColumn:
        // Typed in place.
        return IsColumnEditable(column) && GetColumnWidth(column) > 0 && NodeAt(row) != nullptr;
    default:
        return false;
    }
}

// Program and channel are values of a playback route, so a row whose route id is negative has
// nowhere to store them. On refusal the active edit is committed before returning; other columns
// are accepted unseen.
bool SVScoreInstrumentTable::AcceptsRouteEdit(int row, int column) {
    if (column != kProgramColumn && column != kChannelColumn)
        return true;
    const ScoreManagerTreeNode* node = NodeAt(row);
    if (node && node->GetRouteID() >= 0)
        return true;
    CommitActiveEdit();
    return false;
}

// The row recorded by a click or by SetCurrentRow wins over the list's own selection. The result
// is -1 when neither exists.
int16_t SVScoreInstrumentTable::GetCurrentRow() {
    if (currentRow_ >= 0)
        return currentRow_;
    return static_cast<int16_t>(GetNextItem(-1, LVNI_SELECTED));
}

void SVScoreInstrumentTable::SetCurrentRow(int row) {
    currentRow_ = static_cast<int16_t>(row);
    SendMessage(LVM_SETSELECTIONMARK, 0, row);
    // The other rows are deselected one by one to leave a single selection. A row of -1 matches
    // none of them, so passing it clears the selection altogether.
    for (int r = 0; r < RowCount(); ++r)
        if (r != row && (GetItemState(r, LVIS_SELECTED) & LVIS_SELECTED))
            SetItemState(r, 0, LVIS_SELECTED);
    if (row >= 0 && row < RowCount()) {
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(row, FALSE);
    }
}

// Gives null for the end row as well as for a row out of range, so callers must test the result.
// The item data is a plain address and owns nothing: the rows have to be cleared before the tree's
// nodes are destroyed.
ScoreManagerTreeNode* SVScoreInstrumentTable::NodeAt(int row) const {
    if (!m_hWnd || row < 0 || row >= const_cast<SVScoreInstrumentTable*>(this)->RowCount())
        return nullptr;
    return reinterpret_cast<ScoreManagerTreeNode*>(const_cast<SVScoreInstrumentTable*>(this)->GetItemData(row));
}

// Layers and instrument changes belong to their staff and cannot be reordered; the end row fails
// the null test.
bool SVScoreInstrumentTable::CanDragRow(int row) {
    const ScoreManagerTreeNode* node = NodeAt(row);
    return node && !IsKind(node, ScoreManagerTreeNode::Kind::Layer) &&
           !IsKind(node, ScoreManagerTreeNode::Kind::InstrumentChange);
}

// Decides whether a dragged row may land on a target and leaves the child index in dropIndex_ for
// MoveRowNode. The index is counted with the dragged node still in place; MoveRowNode corrects it
// after the removal.
bool SVScoreInstrumentTable::FindDropTarget(int source, int target) {
    dropIndex_ = -1;
    if (source == target)
        return true;
    if (target < 0 || target >= RowCount())
        return false;
    const ScoreManagerTreeNode* to = NodeAt(target);
    const ScoreManagerTreeNode* from = NodeAt(source);
    if (IsKind(to, ScoreManagerTreeNode::Kind::InstrumentChange) || IsKind(to, ScoreManagerTreeNode::Kind::Layer) ||
        !from || !from->parent)
        return false;
    const ScoreManagerTreeNode* parent = from->parent;
    // The target is within range here, so a null node means the end row. Landing there appends,
    // which a staff may do only if its instrument is the last one; a staff of an earlier
    // instrument would otherwise leave its instrument.
    if (!to) {
        const bool lastInstrument =
            from->depth == 0 ||
            (parent->parent && parent->index + 1 == static_cast<int>(parent->parent->children.size()));
        if (!lastInstrument)
            return false;
        const bool single = IsKind(parent, ScoreManagerTreeNode::Kind::Instrument) && !parent->IsMultiStaff();
        dropIndex_ =
            static_cast<int32_t>(single && parent->parent ? parent->parent->children.size() : parent->children.size());
        return true;
    }
    // Top-level rows trade places among themselves only; dropping an instrument on a staff inside
    // another instrument is refused.
    if (from->depth == 0) {
        if (to->depth != 0)
            return false;
        dropIndex_ = to->index;
        return true;
    }
    // A staff moves only within its own instrument. The two parents are compared by index and
    // depth.
    if (IsKind(to, ScoreManagerTreeNode::Kind::Staff) && to->depth == from->depth && to->parent &&
        to->parent->index == parent->index && to->parent->depth == parent->depth) {
        dropIndex_ = to->index;
        return true;
    }
    if (to->index == parent->index + 1) {
        dropIndex_ = static_cast<int32_t>(parent->children.size());
        return true;
    }
    return false;
}

// Relies on the dropIndex_ of a FindDropTarget call that succeeded for the same rows. The result
// tells whether an instrument was moved: false is also returned after a staff has been moved, so
// it does not mean that nothing happened.
bool SVScoreInstrumentTable::MoveRowNode(int source, int& target) {
    ScoreManagerTreeNode* node = NodeAt(source);
    if (!node || !node->parent)
        return false;
    // A single-staff instrument's row stands for its instrument node.
    ScoreManagerTreeNode* parent = node->parent;
    parent->RemoveChild(node);
    // Removing a node above the target shifts what follows up by one. Dragging A onto C in A, B,
    // C, D gives index 2; with A removed it becomes 1, and A enters between B and C. Moving
    // upwards needs no correction.
    if (source < target) {
        --target;
        --dropIndex_;
    }
    parent->InsertChildAt(dropIndex_, node);
    return node->GetKind() == ScoreManagerTreeNode::Kind::Instrument;
}

// Inserts at fillRow_ without advancing it, so the texts and controls that follow still address
// this row. The code that completes the row increments the cursor exactly once.
int SVScoreInstrumentTable::InsertRow(ScoreManagerTreeNode* node, const std::u16string& marker) {
    const int row = InsertItem(fillRow_, marker.c_str());
    SetItemData(row, reinterpret_cast<DWORD_PTR>(node));
    return row;
}

void SVScoreInstrumentTable::SetText(int row, int column, const std::u16string& text) {
    SetItemText(row, column, text.c_str());
}

// GetChannel(true) is printed as it comes, with values of 0 or less left blank, while the record
// channel and program are counted from 0 and get 1 added: program 0 appears as 1. Volume and pan
// are shown unchanged.
void SVScoreInstrumentTable::SetValueTexts(const ScoreManagerTreeNode& node) {
    SetText(fillRow_, kChannelColumn, node.GetChannel(true) > 0 ? Number(node.GetChannel(true)) : std::u16string());
    SetText(fillRow_, kRecordChannelColumn, ValueText(node.GetRecordChannel(), true));
    SetText(fillRow_, kVolumeColumn, ValueText(node.GetVolume(), false));
    SetText(fillRow_, kPanColumn, ValueText(node.GetPan(), false));
    const int program = node.GetProgram();
    SetText(fillRow_, kProgramColumn, program < 0 ? std::u16string() : Number(program + 1));
}

void SVScoreInstrumentTable::FillFromTree(ScoreManagerTreeNode& root) {
    // The loop runs over a copy of the child list, so it does not depend on root.children staying
    // unchanged while the rows are built.
    const std::deque<ScoreManagerTreeNode*> instruments = root.children;
    for (ScoreManagerTreeNode* instrument : instruments) {
        if (instrument->IsMultiStaff()) {
            AddInstrumentRow(*instrument);
            // A closed multi-staff instrument contributes its own row alone. A single-staff one
            // always goes on to AddStaffRows, which makes the row that stands for both instrument
            // and staff.
            if (!instrument->expanded)
                continue;
        }
        AddStaffRows(*instrument);
    }
    AddEndRow();
}

void SVScoreInstrumentTable::AddInstrumentRow(ScoreManagerTreeNode& instrument) {
    InsertRow(&instrument, String(LibraryString::InstrumentRowMarker));
    SetText(fillRow_, kDeleteColumn, String(LibraryString::DeleteRowMarker));
    SetValueTexts(instrument);
    AddCellControls(InstrumentIdOf(instrument), instrument);
    ++fillRow_;
}

// For a multi-staff instrument each staff gets its own row. Otherwise the row carries the
// instrument node but is filled from the staff, so a later NodeAt on it returns the instrument.
void SVScoreInstrumentTable::AddStaffRows(ScoreManagerTreeNode& instrument) {
    for (ScoreManagerTreeNode* staff : instrument.children) {
        if (staff->GetKind() != ScoreManagerTreeNode::Kind::Staff)
            continue;
        bool open = false;
        if (instrument.IsMultiStaff()) {
            InsertRow(staff, std::u16string());
            FillNodeRow(0, *staff);
            open = staff->expanded;
        } else {
            InsertRow(&instrument, String(LibraryString::InstrumentRowMarker));
            // The label and the open marker are built from the staff node, so it has to take over
            // the instrument's expanded state before the row is filled.
            staff->expanded = instrument.expanded;
            FillNodeRow(InstrumentIdOf(instrument), *staff);
            open = instrument.expanded;
        }
        if (open) {
            AddLayerRows(*staff);
            AddInstrumentChangeRows(*staff);
        }
    }
}

// Completes a row that InsertRow has already created and advances fillRow_ itself; callers must
// not increment it again.
void SVScoreInstrumentTable::FillNodeRow(int32_t instrumentId, ScoreManagerTreeNode& node) {
    SetText(fillRow_, kStartColumn, GetMeasureNumberText(node.GetStartMeasure()).GetText());
    SetText(fillRow_, kDeleteColumn, String(LibraryString::DeleteRowMarker));
    SetValueTexts(node);
    AddCellControls(instrumentId, node);
    ++fillRow_;
}

// Layer rows get neither a start measure nor a delete marker, and the id of 0 passed on keeps the
// instrument cell out of them.
void SVScoreInstrumentTable::AddLayerRows(ScoreManagerTreeNode& staff) {
    for (ScoreManagerTreeNode* layer : staff.children) {
        if (layer->GetKind() != ScoreManagerTreeNode::Kind::Layer)
            continue;
        InsertRow(layer, std::u16string());
        SetValueTexts(*layer);
        AddCellControls(0, *layer);
        ++fillRow_;
    }
}

void SVScoreInstrumentTable::AddInstrumentChangeRows(ScoreManagerTreeNode& staff) {
    for (ScoreManagerTreeNode* change : staff.children) {
        if (change->GetKind() != ScoreManagerTreeNode::Kind::InstrumentChange)
            continue;
        InsertRow(change, std::u16string());
        // The flag has to be written before FillNodeRow, which moves fillRow_ on to the next row.
        SetText(fillRow_, kChangeFlagColumn, change->GetStaffStyleID() != 0 ? u"1" : u"0");
        FillNodeRow(InstrumentIdOf(*change), *change);
    }
}

// The null node is what marks the end row: it can be a drop target for appending, but is neither
// drawn nor edited.
void SVScoreInstrumentTable::AddEndRow() {
    InsertRow(nullptr, std::u16string());
    ++fillRow_;
}

// Reads fillRow_ without changing it. The kind of sound cell depends on whether the
// virtual-instrument host is active, so the rows need refilling when that changes.
void SVScoreInstrumentTable::AddCellControls(int32_t instrumentId, ScoreManagerTreeNode& node) {
    const int row = fillRow_;
    if (instrumentId != 0 || node.GetKind() != ScoreManagerTreeNode::Kind::Layer) {
        // A row that starts after measure 1, or any row while a part rather than the score is
        // current, gets the restricted instrument cell.
        const bool restricted = node.GetStartMeasure() != 1 || GetCurrentPartId() != SCORE_PART_ID;
        AddCellControl(row, kInstrumentColumn, std::make_unique<SVTableCellInstrumentFamily>(restricted), u"",
                       instrumentId);
    }
    AddCellControl(row, kTreeColumn, std::make_unique<SVTableCellTreeCtrl>(), TreeLabel(node), -1);
    // Record target, mute and solo are pressed in the row; chords and expressions are never recorded into.
    const std::pair<int, int> icons[] = {
        {kRecordColumn, node.GetRecordState()}, {kMuteColumn, node.GetMuteState()}, {kSoloColumn, node.GetSoloState()}};
    for (const auto& [column, state] : icons) {
        auto icon = std::make_unique<SVTableCellIconButton>();
        icon->SetDisabled(column == kRecordColumn && state == NodeValue::kRecordNever);
        AddCellControl(row, column, std::move(icon), u"", state + kIconBase);
    }
    AddCellControl(row, kDeviceColumn, std::make_unique<SVTableCellComboBox>(), node.GetDeviceChoices(), 0);
    if (IsVirtualInstrumentHostActive()) {
        // The host's sounds are chosen by soundmap group; each row names its device's instance.
        const SoundCell cell = node.GetSoundCell();
        const std::u16string text = cell.sound ? AnsiToWide(UuidToText(cell.sound->uuid)) : cell.text;
        AddCellControl(row, kSoundColumn, std::make_unique<SVTableCellSoundGroup>(), text,
                       cell.sound ? cell.sound->databaseId : cell.soundID);
        AddCellControl(row, kInstanceColumn, std::make_unique<SVTableCellComboBox>(), node.GetInstanceChoices(), 0);
        AddCellControl(row, kPercussionMapColumn, std::make_unique<SVTableCellPercMIDIMap>(), u"",
                       node.IsPercussion() ? node.GetRouteID() : NodeValue::kNone);
        return;
    }
    // The sound is the route's MIDI patch, chosen from the patch menu of its channel.
    auto sound = std::make_unique<SVTableCellMidnamPatchPopupMenu>();
    // Patch, menu index and route are set before the control is handed over, because
    // AddCellControl initialises it and reads its text at once. Rows with mixed ports have no
    // single patch menu, so their index is kNone.
    node.GetPatch(&sound->patch);
    sound->menuIndex =
        static_cast<int16_t>(node.GetPort() == NodeValue::kMixed ? NodeValue::kNone : node.GetChannel(false));
    sound->route = node.GetRouteID();
    AddCellControl(row, kSoundColumn, std::move(sound), u"", NodeValue::kNone);
    AddCellControl(row, kPercussionMapColumn, std::make_unique<SVTableCellPercMIDIMap>(), u"",
                   node.IsPercussion() ? node.GetRouteID() : NodeValue::kNone);
}

// Gives null while the host plays the sounds, since the column then holds a sound-group cell; a
// missing control also yields null.
const SVTableCellMidnamPatchPopupMenu* SVScoreInstrumentTable::PatchCellAt(int row) const {
    return dynamic_cast<const SVTableCellMidnamPatchPopupMenu*>(FindCellControl(row, kSoundColumn));
}

// The control decides the text to show, so it is asked after Init and the answer is copied into
// the list item. The map takes ownership, and an earlier control of the same cell is destroyed by
// the assignment.
void SVScoreInstrumentTable::AddCellControl(int row, int column, std::unique_ptr<SVTableCellCtrl> control,
                                            const std::u16string& text, int value) {
    control->Init(m_hWnd, ScvUString(text.c_str()), value);
    const ScvUString shown = control->GetText();
    SetText(row, column, shown.GetText() ? shown.GetText() : u"");
    controls_[{row, column}] = std::move(control);
}

SVTableCellCtrl* SVScoreInstrumentTable::FindCellControl(int row, int column) const {
    const auto found = controls_.find({row, column});
    return found == controls_.end() ? nullptr : found->second.get();
}

void SVScoreInstrumentTable::Clear() {
    fillRow_ = 0;
    // activeControl_ points into controls_ without owning, so it is reset before the map is
    // emptied; otherwise a late notification could reach a destroyed control.
    activeControl_ = nullptr;
    currentRow_ = currentColumn_ = -1;
    controls_.clear();
    DeleteAllItems();
}

// Writes one indent for each level above the node, then a marker if it has children or one more
// indent if not, which keeps the names aligned. A childless node at depth 1 gets two indents
// before its label.
std::u16string SVScoreInstrumentTable::TreeLabel(const ScoreManagerTreeNode& node) const {
    std::u16string label;
    const std::u16string indent = String(LibraryString::RowIndent);
    for (int level = 0; level <= node.depth; ++level) {
        if (level < node.depth)
            label += indent;
        else if (node.children.empty())
            label += indent;
        else
            label += String(node.expanded ? LibraryString::OpenRowMarker : LibraryString::ClosedRowMarker);
    }
    return label + node.label;
}

// Columns other than the icon, volume and pan ones keep their content and are merely repainted.
void SVScoreInstrumentTable::RefreshRowCells(int row, std::initializer_list<int> columns) {
    const ScoreManagerTreeNode* node = NodeAt(row);
    if (!node)
        return;
    for (const int column : columns) {
        switch (column) {
        case kRecordColumn:
        case kMuteColumn:
        case kSoloColumn:
            if (SVTableCellCtrl* icon = FindCellControl(row, column)) {
                const int state = column == kRecordColumn ? node->GetRecordState()
                                  : column == kMuteColumn ? node->GetMuteState()
                                                          : node->GetSoloState();
                // Init is given the control's present text, so only the icon state changes.
                icon->Init(m_hWnd, icon->GetText(), state + kIconBase);
            }
            break;
        case kVolumeColumn:
            SetText(row, column, ValueText(node->GetVolume(), false));
            break;
        case kPanColumn:
            SetText(row, column, ValueText(node->GetPan(), false));
            break;
        default:
            break;
        }
        // The strip covers the full height of the client area, so cells of the same column in
        // other rows are repainted as well.
        RECT strip = CellRect(row, column);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        strip.top = client.top;
        strip.bottom = client.bottom;
        ::InvalidateRect(m_hWnd, &strip, FALSE);
    }
}

RECT SVScoreInstrumentTable::CellRect(int row, int column) {
    RECT rect{};
    // LVM_GETSUBITEMRECT takes its input through the rectangle: top holds the column and left the
    // kind of rectangle, where 0 asks for the bounds.
    rect.top = column;
    SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

void SVScoreInstrumentTable::DrawCellText(CDC& dc, int row, int column, const RECT& rect, UINT state) {
    const bool selected = (state & (ODS_SELECTED | ODS_FOCUS)) != 0;
    dc.FillSolidRect(rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc.SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::u16string text = GetItemText(row, column).Str();
    RECT inner = rect;
    inner.top += static_cast<LONG>(kTextInset) / 2;
    // A narrow column shows its marker whole.
    const bool narrow = rect.right - rect.left < kNarrowColumn;
    if (!narrow) {
        inner.left += 2;
        inner.right -= 2;
    }
    DrawTextInRectW(dc, text.c_str(), static_cast<int>(text.size()), inner,
                    kColumns[column].alignment == kCentre ? 1 : 0, 0, narrow ? 0 : 1);
}

void SVScoreInstrumentTable::DrawItem(const DRAWITEMSTRUCT& item) {
    const int row = static_cast<int>(item.itemID);
    if (row >= RowCount() - 1)
        return;
    // Only the first selected row is drawn with its state; any other row is painted as unselected
    // even if the list reports otherwise.
    const UINT state = row == GetNextItem(-1, LVNI_SELECTED) ? item.itemState : 0;
    CDC dc(item.hDC);
    const int saved = dc.SaveDC();
    for (int column = 0; column < kColumnCount; ++column) {
        const RECT rect = CellRect(row, column);
        // Hidden columns have width 0 and are skipped before their control is asked to draw.
        if (rect.right <= rect.left)
            continue;
        if (SVTableCellCtrl* control = FindCellControl(row, column)) {
            if (state & ODS_SELECTED)
                dc.FillSolidRect(rect, GetSysColor(COLOR_HIGHLIGHT));
            control->Draw(&dc, rect, state);
        } else {
            DrawCellText(dc, row, column, rect, state);
        }
    }
    dc.RestoreDC(saved);
}

// Posting lets the control finish its own click or notification first. Handling the edit at once
// could refill the table and destroy the control whose code is still running.
void SVScoreInstrumentTable::QueueEndEdit(int row, int column, const std::u16string& text) {
    queued_.push_back({row, column, text});
    PostMessage(kQueuedEndEditMessage, 0, 0);
}

LRESULT SVScoreInstrumentTable::OnQueuedEndEdits(WPARAM, LPARAM) {
    // One message may empty the whole queue; the messages posted for the other entries then find
    // nothing to do. The window is tested each time because handling an edit may close it.
    while (!queued_.empty() && m_hWnd) {
        // The entry is copied and removed before it is sent, so a nested call cannot send it twice
        // and the reference into the queue is not needed afterwards.
        const QueuedEdit edit = queued_.front();
        queued_.pop_front();
        SendEndEdit(edit.row, edit.column, ScvString(WideToAnsi(edit.text).c_str()));
    }
    return 0;
}

void SVScoreInstrumentTable::OnLButtonDown(WPARAM keys, LPARAM point) {
    // A pending rebuild is carried out before the hit test, so that the row and control found
    // belong to the current document rather than to rows about to be replaced.
    if (IsScoreManagerRebuildPending())
        ScoreManagerDocumentChanged(0, true);
    SendBeginEdit(0, 0);
    LVHITTESTINFO hit{POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}, 0, -1, 0};
    SubItemHitTest(&hit);
    DefWindowProc(WM_LBUTTONDOWN, keys, point);
    {
        // The suspender lives for this block only and is gone before an in-place edit begins
        // below.
        const ScoreManagerUpdateSuspender suspender;
        SVTableCellCtrl* control = hit.iItem >= 0 ? FindCellControl(hit.iItem, hit.iSubItem) : nullptr;
        const bool usable = hit.iSubItem >= kTreeColumn && hit.iSubItem <= kPanColumn;
        if (control && control->IsEnabled() && (usable || !readOnly_)) {
            currentRow_ = static_cast<int16_t>(hit.iItem);
            currentColumn_ = static_cast<int16_t>(hit.iSubItem);
            activeControl_ = control;
            control->SetCellRect(CellRect(hit.iItem, hit.iSubItem));
            // Cleared before the control sees the click, so a value found afterwards can only come
            // from this click. Negative values are not queued as edits.
            ClearPendingCellValue();
            control->OnLButtonDown(static_cast<UINT>(keys), hit.pt.x, hit.pt.y);
            clickInProgress_ = control->IsClickConsumed();
            control->ClearClickConsumed();
            int32_t value = -1;
            if (GetPendingCellValue(value) && value >= 0) {
                ClearPendingCellValue();
                QueueEndEdit(hit.iItem, hit.iSubItem, Number(value));
            }
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        } else {
            currentRow_ = currentColumn_ = -1;
        }
        clickInProgress_ = false;
    }
    const int row = currentRow_ >= 0 ? currentRow_ : GetNextItem(-1, LVNI_SELECTED);
    // The end row must not stay selected, and no edit is started on it.
    if (row == RowCount() - 1) {
        SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    if (IsValidCell(hit.iItem, hit.iSubItem))
        SendBeginEdit(hit.iItem, hit.iSubItem);
}

// Applies to the cell of the last accepted click, as the message itself names no cell; without one
// it is ignored.
LRESULT SVScoreInstrumentTable::OnCellControlChanged(WPARAM code, LPARAM value) {
    if (currentRow_ < 0 || !activeControl_)
        return 1;
    if (!activeControl_->OnCellNotify(static_cast<int>(code), static_cast<int>(value)))
        return 1;
    const ScvUString text = activeControl_->GetText();
    SetText(currentRow_, currentColumn_, text.GetText() ? text.GetText() : u"");
    // A pressed switch and a chosen item are edits of the cell for the page.
    if (static_cast<int>(code) == CELL_BUTTON_PRESSED)
        QueueEndEdit(currentRow_, currentColumn_, u"1");
    else if (static_cast<int>(code) == CELL_ITEM_CHOSEN &&
             (currentColumn_ == kDeviceColumn || currentColumn_ == kSoundColumn ||
              currentColumn_ == kPercussionMapColumn))
        QueueEndEdit(currentRow_, currentColumn_, Number(static_cast<int>(value)));
    return 1;
}

// Changing column widths can show or hide a scroll bar and so cause another size message from
// within; sizing_ stops that recursion.
void SVScoreInstrumentTable::OnSize(WPARAM type, LPARAM size) {
    DefWindowProc(WM_SIZE, type, size);
    if (!columnsReady_ || sizing_)
        return;
    sizing_ = true;
    DistributeWidth();
    sizing_ = false;
}
