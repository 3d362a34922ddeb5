// The instrument list window's rows: their texts and lights, their drawing, and what a click in a cell does (the
// toggles, the choices, the in-place editor with its checks and the values it writes).

#include "Scv/ScoreManager/InstrumentListWindow.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/WideNumbers.h"
#include "Scv/Dialogs/TableCells.h"
#include "Scv/MidiSetup/MenuCells.h"
#include "Scv/MidiSetup/PatchMenus.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/Win/Mfc/DeviceTextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

namespace ListItem = InstrumentListItem;
using ListWindow = UInstrumentListWindow;

// A slot holds six entries, 0 to 5, and an entry of -1 means the whole slot. Deleting an
// instrument walks all six, and entry 5 closes a staff's group of rows.
constexpr int kRowEntries = 6;
// Only entries 0 to 3 are layers with a record channel and an arm toggle. The tests read entry <
// kRowLayers, so the whole-slot row with entry -1 passes them too.
constexpr int kRowLayers = 4;
// Icon resource ids start here: a state code is added to 29, so code 0 loads icon 29 and code 2
// loads icon 31.
constexpr int kLightBase = 29;
// The arm code that stands for no icon at all. CellIcon turns it into 0, and the cell then falls
// through to its text.
constexpr int kNoLight = 9;
constexpr int kLightSide = 11;
constexpr int kCellTextLength = 256;
// Room for a name and its terminator, so 23 characters count. The duplicate check and the rename
// both use this length less one and have to agree.
constexpr int kInstrumentNameLength = 24;
constexpr COLORREF kRowLineGrey = 0x808080;
constexpr int kWheelStep = 120;
constexpr int kWheelRows = 3;

InstrumentPlaybackModel& ListModel() {
    return GetInstrumentPlaybackModel();
}

// Serves three places that must match: the expand box in the name column, the drop button of the
// menu cells, and the hit test that decides whether a press in the name column toggles the row.
int RowArrowWidth() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

std::u16string ListText(UINT id) {
    return CachedStringResource(id);
}

std::u16string ListNumber(int value) {
    return ScvUString::Format(u"%d", value).GetText();
}

// These columns show or change something of an instrument, so drawing, pressing and editing in
// them first need a row that resolves to one. The record channel belongs to the slot and its
// layers and is therefore not among them.
bool IsInstrumentListCell(int column) {
    return column == ListWindow::kInstrumentColumn || column == ListWindow::kChannelColumn ||
           column == ListWindow::kBankColumn || column == ListWindow::kProgramColumn ||
           column == ListWindow::kProgramNameColumn || column == ListWindow::kPercussionMapColumn;
}

// Purely a matter of drawing: the columns get a combo button and the margin of a name. What a
// press does there is decided separately in OnListMouse.
bool HasDropArrow(int column) {
    return column == ListWindow::kInstrumentColumn || column == ListWindow::kProgramNameColumn ||
           column == ListWindow::kPercussionMapColumn;
}

// Reads at most limit characters. The buffer has one more for the terminator, longer text is cut
// by the call, and an empty or failed read leaves the zeros and gives an empty string.
std::u16string ReadCellText(HWND window, int limit) {
    std::u16string text(static_cast<size_t>(limit) + 1, u'\0');
    ::GetWindowTextW(window, text.data(), limit + 1);
    // Cuts at the first zero, since the buffer was sized for the longest text and would otherwise
    // carry trailing zeros into comparisons and names.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

} // namespace

// The value is in hundredths of a decibel: 602 gives "6.02" and -1250 gives "-12.5". Three
// significant digits are kept, so -1234 shows as "-12.3" and parsing the shown text again gives
// -1230.
std::u16string DecibelText(int value) {
    if (value < Decibels::kLowest)
        return u"-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value / 100.0);
    return ScvUString(text).GetText();
}

// Turns typed decibels into hundredths and leaves value untouched when it returns false. With a
// null owner the range failure is silent. The upper bound is refused, while anything under the
// lower one becomes minus infinity.
bool ParseDecibels(HWND owner, const std::u16string& text, int16_t& value) {
    // Accepts a lone minus or any text starting with "-i" in either case, which covers the "-inf"
    // that DecibelText writes. A number such as "-5" matches neither test and goes on to become
    // -500.
    if (text == u"-" || StartsWithNoCase(text, u"-i")) {
        value = Decibels::kMinusInfinity;
        return true;
    }
    // Rounded to the hundredth: 6.02 times 100 falls just below 602 in binary.
    const double hundredths = std::round(_wtof(text.c_str()) * 100.0);
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused along with values that are too high.
    if (!(hundredths <= Decibels::kMaxDecibels)) {
        if (owner)
            AlertBox(owner, MB_OK | MB_ICONEXCLAMATION, LibraryString::DecibelRangeAlert);
        return false;
    }
    // The lower bound is tested on the double, before the cast, so a very large negative number
    // never reaches the int16_t conversion.
    value = hundredths < Decibels::kLowest ? Decibels::kMinusInfinity : static_cast<int16_t>(hundredths);
    return true;
}

// Resolves a row to an instrument number. In instrument view only the first row of a group has
// one. In staff view it is the route of the slot or of the entry, and a slot may answer
// kDiffering, which callers that tell the cases apart test before they test for a negative number.
int16_t UInstrumentListWindow::RowInstrument(const RowRef& ref) const {
    if (viewMode_ == kInstrumentView)
        return ref.subRow == 0 && list_ ? list_->GetInstrumentNumber(ref.position) : int16_t{ModelValue::kNone};
    if (ref.slot < 0 || ref.audioTrack)
        return ModelValue::kNone;
    return ref.entry < 0 ? ListModel().GetSlotRoute(ref.slot) : ListModel().GetEntryRoute(ref.slot, ref.entry);
}

// Gives the index in the document's instrument list, which is not the instrument number. It is -1
// when the row has no single instrument or the list does not hold it, and callers use that as the
// test for whether the row can be edited.
int UInstrumentListWindow::RowListPosition(const RowRef& ref) const {
    if (viewMode_ == kInstrumentView)
        return ref.subRow == 0 ? ref.position : -1;
    const int16_t instrument = RowInstrument(ref);
    return instrument >= 0 && list_ ? list_->FindEntry(instrument) : -1;
}

// Returns an icon id, or 0 where the cell has none. DrawRow draws text only for 0, so the result
// also decides between the two kinds of cell.
int UInstrumentListWindow::CellIcon(int row, int column) const {
    const RowRef ref = RowAt(row);
    if (viewMode_ != kStaffView || ref.slot < 0)
        return 0;
    const bool whole = ref.entry < 0;
    switch (column) {
    case kMuteColumn: {
        if (!whole)
            return kLightBase + (ListModel().GetEntryPlays(ref.slot, ref.entry) ? 0 : 1);
        // A slot can be mixed: all entries playing gives icon 29, none gives 30, and anything
        // between gives 31. A single entry has only the first two.
        const int plays = ListModel().GetSlotPlays(ref.slot);
        return kLightBase + (plays == ModelValue::kPlaysAll ? 0 : plays == ModelValue::kPlaysNone ? 1 : 2);
    }
    case kSoloColumn:
        // The slot's solo state is already a code from the base. An entry has just a yes or no, so
        // yes is mapped to the code a fully soloed slot uses.
        return kLightBase + (whole ? ListModel().GetSlotSolo(ref.slot)
                                   : (ListModel().GetEntrySolo(ref.slot, ref.entry) ? ModelValue::kSoloAll : 0));
    case kRecordColumn: {
        const int code = whole ? ListModel().SlotArmIcon(ref.slot) : ListModel().LayerArmIcon(ref.slot, ref.entry);
        return code == kNoLight ? 0 : kLightBase + code;
    }
    default:
        return 0;
    }
}

// Builds what a cell shows, and also the text an edit of a channel or program starts with. The
// tests run from the cells that need no instrument to those that do, so each later branch can rely
// on the earlier ones having returned.
std::u16string UInstrumentListWindow::CellText(int row, int column) const {
    const RowRef ref = RowAt(row);
    // A row without a slot still has text in instrument view when it belongs to a list position,
    // as an instrument that no staff uses does.
    if (ref.slot < 0 && !(viewMode_ == kInstrumentView && ref.position >= 0))
        return {};
    if (column == kNameColumn) {
        ScvUString name;
        if (ref.slot >= 0)
            ListModel().GetSlotName(ref.slot, name);
        // The name's text pointer may be null, which a std::u16string must not be built from.
        const std::u16string staff = name.GetText() ? name.GetText() : u"";
        // Layer names are found by adding the entry to the first string id, so these ids must stay
        // consecutive and in entry order. The same holds for the InstrumentRowLayer1 series below.
        if (viewMode_ == kStaffView)
            return ref.entry < 0 ? staff : ListText(LibraryString::LayerRow1 + ref.entry);
        if (ref.slot < 0)
            return ListText(LibraryString::NoStaffText);
        return ref.entry < 0 ? staff : staff + ListText(LibraryString::InstrumentRowLayer1 + ref.entry);
    }
    if (column == kVolumeColumn || column == kPanColumn) {
        if (viewMode_ != kStaffView)
            return {};
        const bool volume = column == kVolumeColumn;
        // An audio track has no instrument, so it is answered before the route is looked at. Its
        // volume is in hundredths of a decibel, unlike the plain controller number of other rows.
        if (ref.audioTrack) {
            const int value = volume ? ListModel().GetSlotVolume(ref.slot) : ListModel().GetSlotPan(ref.slot);
            return volume ? DecibelText(value) : ListNumber(value);
        }
        // The route is checked before the value is read: a row with differing instruments or with
        // none shows a marker in place of a volume or pan.
        const int16_t instrument = RowInstrument(ref);
        if (instrument == ModelValue::kDiffering)
            return ListText(LibraryString::SeveralValuesMarker);
        if (instrument < 0)
            return ListText(LibraryString::NoValueMarker);
        const int value = ref.entry < 0
                              ? (volume ? ListModel().GetSlotVolume(ref.slot) : ListModel().GetSlotPan(ref.slot))
                              : (volume ? ListModel().GetEntryVolume(ref.slot, ref.entry)
                                        : ListModel().GetEntryPan(ref.slot, ref.entry));
        return value < 0 ? ListText(LibraryString::NoValueMarker) : ListNumber(value);
    }
    if (column == kRecordChannelColumn) {
        // Entries 4 and 5 have no record channel, nor do audio tracks, so their cells stay empty.
        if (viewMode_ != kStaffView || ref.audioTrack || ref.entry >= kRowLayers)
            return {};
        const int channel = ListModel().GetRecordChannel(ref.slot, ref.entry);
        if (channel == ModelValue::kDiffering)
            return ListText(LibraryString::SeveralValuesMarker);
        // Channels are stored from 0 and shown from 1: 0 shows as "1" and 127 as "128". A value
        // outside that range shows as dashes, which BeginCellEdit clears again before editing.
        return channel < 0 || channel > 127 ? u"--" : ListNumber(channel + 1);
    }
    if (!IsInstrumentListCell(column) || ref.audioTrack || (viewMode_ == kInstrumentView && ref.subRow != 0))
        return {};
    const int16_t instrument = RowInstrument(ref);
    const int position = RowListPosition(ref);
    if (instrument == ModelValue::kDiffering)
        return ListText(column == kInstrumentColumn ? LibraryString::DifferingSoundsText
                                                    : LibraryString::SeveralValuesMarker);
    // From here on the position must be a valid list index, because the name is fetched by it. The
    // instrument column says in words that there is no route, the others show the short marker.
    if (position < 0)
        return column == kInstrumentColumn ? ListText(LibraryString::NoRouteText)
                                           : ListText(LibraryString::NoValueMarker);
    int16_t channel = 0, kind = 0;
    ScvPatch patch;
    RowDetails(instrument, channel, kind, patch);
    switch (column) {
    case kInstrumentColumn:
        return list_->GetName(position);
    case kChannelColumn:
        return channel >= 0 ? ListNumber(channel + 1) : ListText(LibraryString::NoValueMarker);
    case kBankColumn:
        // Only tells whether the patch has a type other than 0, not which bank it selects. The
        // cell has no text editing, and a press on it opens the instrument's own dialog.
        return patch.GetType() != 0 ? u"B" : ListText(LibraryString::NoValueMarker);
    case kProgramColumn:
        return ListNumber(patch.GetProgram() + 1);
    case kProgramNameColumn:
        // A missing channel is negative, so the name lookup falls back to channel 0.
        return GetPatchName(patch, std::max<int16_t>(channel, 0));
    case kPercussionMapColumn: {
        // In staff view the map shows only for slots flagged in percussion_, the same test
        // ShowPercussionMapMenu makes before it opens its menu.
        if (viewMode_ == kStaffView && !percussion_[static_cast<size_t>(ref.slot)])
            return {};
        SVTableCellPercMIDIMap map;
        map.Init(rows_.m_hWnd, ScvUString(), instrument);
        return map.GetText().GetText() ? map.GetText().GetText() : u"";
    }
    default:
        return {};
    }
}

// The background is filled first because rows draw only their lines and contents, and the area
// under the last row would otherwise keep old pixels.
void UInstrumentListWindow::Paint(CDC& dc, const RECT& client) {
    dc.FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    const int rows = CountRows();
    // One row more than fits is drawn, so a partly visible row at the bottom is not left blank.
    // The smaller bound keeps the loop within the existing rows.
    for (int row = topRow_; row < std::min(rows, topRow_ + VisibleRows() + 1); ++row) {
        const RECT line{client.left, (row - topRow_) * RowHeight(), client.right, (row - topRow_ + 1) * RowHeight()};
        DrawRow(dc, row, line);
    }
}

void UInstrumentListWindow::DrawRow(CDC& dc, int row, const RECT& line) {
    const RowRef ref = RowAt(row);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    // The line sits one pixel left of each column, and a column of no width gets none.
    for (const auto& [left, right] : columns_)
        if (left < right)
            dc.FillSolidRect(RECT{left - 1, line.top, left, line.bottom}, kRowLineGrey);
    // A line under the last row of a staff or of an instrument's group.
    const bool lastOfGroup =
        viewMode_ == kStaffView
            ? (ref.audioTrack || (ref.entry < 0 && !expanded_[static_cast<size_t>(ref.slot)]) || ref.entry >= 5)
            : (!list_->IsExpanded(ref.position) || ref.subRow + 1 >= list_->GetRowCount(ref.position));
    if (lastOfGroup)
        dc.FillSolidRect(RECT{line.left, line.bottom - 1, line.right, line.bottom}, kRowLineGrey);
    for (int column = 0; column < kColumns; ++column) {
        RECT cell = CellRect(row, column);
        if (cell.left >= cell.right)
            continue;
        // An icon takes the whole cell: the loop goes on to the next column even if the icon could
        // not be loaded, so no text is drawn in its place.
        if (const int icon = CellIcon(row, column); icon > 0) {
            if (HICON image = LoadIconW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(icon)))) {
                dc.DrawIcon((cell.left + cell.right - kLightSide) / 2, (cell.top + cell.bottom - kLightSide) / 2,
                            image);
                DestroyIcon(image);
            }
            continue;
        }
        const std::u16string text = CellText(row, column);
        if (column == kNameColumn) {
            // These conditions mirror the ones in ToggleExpand, so a box appears exactly on the
            // rows that a press can open or close.
            const bool arrow = viewMode_ == kStaffView ? ref.entry < 0 && !ref.audioTrack
                                                       : ref.subRow == 0 && list_->GetRowCount(ref.position) > 1;
            if (arrow) {
                const bool open = viewMode_ == kStaffView ? expanded_[static_cast<size_t>(ref.slot)]
                                                          : list_->IsExpanded(ref.position);
                RECT box{cell.left + 2, cell.top + 2, cell.left + RowArrowWidth() - 2, cell.bottom - 2};
                Rectangle(dc, box.left, box.top, box.right, box.bottom);
                dc.DrawText(open ? u"-" : u"+", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            // The space of the box is kept on rows without one too, so names line up. In staff
            // view a layer row is indented 8 pixels further than its staff.
            cell.left += RowArrowWidth() + (viewMode_ == kStaffView && ref.entry >= 0 ? 13 : 5);
        }
        // An empty cell offers no menu and gets no button, and a cell no wider than the button
        // keeps its room for text. The right edge then moves in so the text cannot run under the
        // button.
        if (HasDropArrow(column) && !text.empty() && cell.right - cell.left > RowArrowWidth()) {
            RECT button{cell.right - RowArrowWidth(), cell.top + 1, cell.right - 1, cell.bottom - 1};
            DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
            cell.right -= RowArrowWidth() + 2;
        }
        const bool name = column == kNameColumn || HasDropArrow(column);
        cell.left += name ? 2 : 0;
        DrawTextInRectW(dc, text.c_str(), static_cast<int>(text.size()), cell, name ? 0 : 1, 2, name ? 1 : 0);
    }
    // In instrument view the selected row's instrument cell shows inverted.
    if (viewMode_ == kInstrumentView && row == selectedRow_)
        if (const RECT cell = CellRect(row, kInstrumentColumn); cell.left < cell.right)
            WindowCore::InvertArea(dc, cell);
}

// Handles a press in a fixed order: find the cell, select the row, drop presses the row or the
// lock does not allow, finish an open edit, then act. It returns false only for a press other than
// left, outside the channel column, once any open edit has ended.
bool UInstrumentListWindow::OnListMouse(POINT point, UINT keys, UINT message) {
    const int row = topRow_ + point.y / RowHeight();
    // Stays -1 when the press is right of or between the columns. A hidden column has equal edges
    // and so never matches.
    int column = -1;
    for (int c = 0; c < kColumns && column < 0; ++c)
        if (point.x >= columns_[static_cast<size_t>(c)].first && point.x < columns_[static_cast<size_t>(c)].second)
            column = c;
    if (row < 0 || row >= CountRows() || column < 0) {
        // The result is ignored on purpose of flow: a valid text is applied and closed, an invalid
        // one keeps its editor open, and the press does nothing else either way.
        EndCellEdit(false, true);
        return true;
    }
    // A press selects its row, as in a list box.
    const RowRef ref = RowAt(row);
    if (row != selectedRow_) {
        selectedRow_ = row;
        InvalidateRows();
        // The other windows follow the staff the row stands for.
        if (const int16_t staff = ref.slot >= 0 ? ListModel().GetSlotStaff(ref.slot) : 0; staff != 0)
            SelectInstrumentEverywhere(staff);
    }
    // Audio tracks answer only to mute, solo, record, volume and pan. The row has already been
    // selected at this point.
    if (viewMode_ == kStaffView && ref.audioTrack && column != kMuteColumn && column != kSoloColumn &&
        column != kRecordColumn && column != kVolumeColumn && column != kPanColumn)
        return true;
    // While locked, the list still lets the user expand rows, mute, solo and change program,
    // volume and pan. Routes, channels, banks, percussion maps and everything about recording stay
    // fixed.
    if (locked_ && column != kNameColumn && column != kMuteColumn && column != kSoloColumn &&
        column != kProgramColumn && column != kProgramNameColumn && column != kVolumeColumn && column != kPanColumn)
        return true;
    const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    const bool ctrl = (keys & MK_CONTROL) != 0;
    // Ctrl turns an instrument, channel or program cell from typing into opening the instrument.
    // In staff view the instrument cell is not typed at all, since it chooses from a menu.
    const bool textCell = (column == kInstrumentColumn && viewMode_ == kInstrumentView && !ctrl) ||
                          ((column == kChannelColumn || column == kProgramColumn) && !ctrl) ||
                          (column == kRecordChannelColumn && viewMode_ == kStaffView && ref.entry < kRowLayers) ||
                          ((column == kVolumeColumn || column == kPanColumn) && viewMode_ == kStaffView);
    if (left && textCell) {
        // The order matters: there is one editor and one set of edit fields, so the old edit must
        // be finished before a new one overwrites them. If the old text is refused, its editor
        // keeps the focus and no new one opens.
        if (EndCellEdit(false, true) && BeginCellEdit(row, column)) {
            ::SetFocus(editor_);
            ::SendMessageW(editor_, EM_SETSEL, 0, -1);
        }
        return true;
    }
    // Toggles and menus wait for the open edit as well, so they never act while a refused text is
    // still on screen.
    if (!EndCellEdit(false, true))
        return true;
    if (!left) {
        if (column != kChannelColumn)
            return false;
        ShowChannelMenu(row);
        return true;
    }
    // Looked up after EndCellEdit, because applying the edit may have changed the route or the
    // list.
    const int16_t instrument = RowInstrument(ref);
    switch (column) {
    case kNameColumn:
        if (point.x < columns_[kNameColumn].first + RowArrowWidth())
            ToggleExpand(row);
        return true;
    case kMuteColumn:
        if (viewMode_ == kStaffView)
            ListModel().TogglePlays(ref.slot, ref.entry);
        return true;
    case kSoloColumn:
        if (viewMode_ == kStaffView)
            ListModel().ToggleSolo(ref.slot, ref.entry);
        return true;
    case kRecordColumn:
        if (viewMode_ == kStaffView && ref.entry < kRowLayers)
            ListModel().ToggleArm(ref.slot, ref.entry);
        return true;
    default:
        break;
    }
    if (!IsInstrumentListCell(column))
        return true;
    // Both tests are needed: a route can hold an instrument number that the list has no entry for,
    // and then there is nothing to open.
    if (ctrl || column == kBankColumn) {
        if (instrument >= 0 && RowListPosition(ref) >= 0)
            EditInstrument(instrument);
    } else if (column == kInstrumentColumn) {
        DropInstrumentMenu(row);
    } else if (column == kProgramNameColumn) {
        ShowPatchMenu(row);
    } else if (column == kPercussionMapColumn) {
        ShowPercussionMapMenu(row);
    }
    return true;
}

// Changes only the fold state, never the score. Rows that show no box are ignored: layers and
// audio tracks in staff view, and sub-rows or groups of a single row in instrument view.
void UInstrumentListWindow::ToggleExpand(int row) {
    const RowRef ref = RowAt(row);
    if (viewMode_ == kStaffView) {
        if (ref.slot < 0 || ref.entry >= 0 || ref.audioTrack)
            return;
        expanded_[static_cast<size_t>(ref.slot)] = !expanded_[static_cast<size_t>(ref.slot)];
    } else {
        if (ref.subRow != 0 || list_->GetRowCount(ref.position) < 2)
            return;
        list_->SetExpanded(ref.position, !list_->IsExpanded(ref.position));
    }
    InvalidateRows();
}

// Opens an edit control over the cell and records what is being edited. It returns false, with no
// edit state changed, when the cell cannot be edited. The caller must have ended the previous edit
// and sets the focus itself.
bool UInstrumentListWindow::BeginCellEdit(int row, int column) {
    const RowRef ref = RowAt(row);
    const int16_t instrument = RowInstrument(ref);
    const int position = RowListPosition(ref);
    // The record channel is left out, so it can be typed on a staff that has no instrument. Audio
    // tracks skip the test because their volume and pan belong to the slot.
    const bool needsInstrument = IsInstrumentListCell(column) || column == kVolumeColumn || column == kPanColumn;
    if (!ref.audioTrack && needsInstrument && position < 0)
        return false;
    std::u16string text;
    int startValue = -1;
    switch (column) {
    case kInstrumentColumn:
        text = list_->GetName(position);
        break;
    case kChannelColumn:
    case kProgramColumn:
    case kRecordChannelColumn:
        text = CellText(row, column);
        // The markers mean that there is no value, so the editor starts empty and not with text
        // that would fail as a number.
        if (text == ListText(LibraryString::NoValueMarker) || text == u"--")
            text.clear();
        break;
    case kVolumeColumn:
    case kPanColumn:
        if (ref.audioTrack) {
            text = CellText(row, column);
            // The text is in decibels but the start value stays in the model's own unit, because
            // EditedSliderValue hands it out as a number.
            startValue =
                column == kVolumeColumn ? ListModel().GetSlotVolume(ref.slot) : ListModel().GetSlotPan(ref.slot);
        } else {
            // Reads the channel's value, not the slot's, since ApplySliderValue writes to the
            // channel. The edit therefore starts from the value it will replace.
            const int16_t channel = InstrumentPlaybackModel::RouteChannel(instrument);
            startValue = column == kVolumeColumn ? InstrumentPlaybackModel::GetChannelVolume(channel)
                                                 : InstrumentPlaybackModel::GetChannelPan(channel);
            text = ListNumber(startValue);
        }
        break;
    default:
        return false;
    }
    const RECT cell = CellRect(row, column);
    // A child of the row area, placed in its coordinates and one pixel short on the right and
    // bottom, so the column and row lines next to it stay visible.
    editor_ =
        ::CreateWindowExW(0, WC_EDIT, text.c_str(),
                          WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (column == kInstrumentColumn ? 0 : ES_CENTER),
                          cell.left, cell.top, cell.right - cell.left - 1, cell.bottom - cell.top - 1, rows_.m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(ListItem::kEditor)), nullptr, nullptr);
    if (!editor_)
        return false;
    ::SendMessageW(editor_, WM_SETFONT, ::SendMessageW(m_hWnd, WM_GETFONT, 0, 0), 0);
    // Set only once the window exists. The position is kept apart from the row, and validating and
    // committing use it to know which instrument the edit began on.
    editRow_ = row;
    editColumn_ = column;
    editPosition_ = position;
    editStartValue_ = startValue;
    editing_ = true;
    UpdateButtons();
    return true;
}

// Gives the value the edit started with, not what has been typed since, and -1 when no volume or
// pan is being edited.
int UInstrumentListWindow::EditedSliderValue() const {
    return editing_ && (editColumn_ == kVolumeColumn || editColumn_ == kPanColumn) ? editStartValue_ : -1;
}

// Writes a controller value for the row under edit, without checking its range. It tests editRow_
// and not editing_, because CommitCellEdit calls it when editing_ is already false but the row is
// still set.
bool UInstrumentListWindow::ApplySliderValue(int controller, int16_t value) {
    if (editRow_ < 0 ||
        (controller != kVolumeController && controller != kPanController && controller != kReverbController))
        return false;
    const RowRef ref = RowAt(editRow_);
    if (ref.audioTrack) {
        if (controller == kVolumeController)
            ListModel().SetSlotVolume(ref.slot, value);
        else if (controller == kPanController)
            ListModel().SetSlotPan(ref.slot, value);
        else
            ListModel().SetSlotReverb(ref.slot, value);
        return true;
    }
    // Other rows write to the channel their instrument plays on, so the change is the channel's
    // and not the staff's. Without an instrument or a channel nothing is written and the result is
    // false.
    const int16_t instrument = editPosition_ >= 0 ? list_->GetInstrumentNumber(editPosition_) : int16_t{-1};
    const int16_t channel = InstrumentPlaybackModel::RouteChannel(instrument);
    if (instrument < 0 || channel < 0)
        return false;
    if (controller == kVolumeController)
        ListModel().SetChannelVolume(channel, value);
    else if (controller == kPanController)
        ListModel().SetChannelPan(channel, value);
    else
        ListModel().SetChannelReverb(channel, value);
    return true;
}

// Checks the typed text for the column and shows the alert itself. Numbers come back in value as
// the model stores them. For a name value is left alone, and CommitCellEdit reads the text again.
bool UInstrumentListWindow::ValidateCellEdit(int16_t& value) {
    const std::u16string text = ReadCellText(editor_, kCellTextLength);
    const RowRef ref = RowAt(editRow_);
    const auto inRange = [&](int low, int high, UINT label) {
        // Reads leading digits and ignores the rest, so "12x" counts as 12. Empty text counts as
        // 0, which is refused for channels and programs but lies within 0 to 127.
        const int typed = _wtoi(text.c_str());
        if (typed < low || typed > high) {
            // A label of 0 selects the program's own alert in place of the general range alert.
            if (label)
                ShowRangeAlert(m_hWnd, low, high, label);
            else
                AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, LibraryString::ProgramRangeAlert);
            return false;
        }
        value = static_cast<int16_t>(typed);
        return true;
    };
    switch (editColumn_) {
    case kInstrumentColumn: {
        if (text.empty()) {
            AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, LibraryString::EmptyInstrumentNameAlert);
            return false;
        }
        // The text is cut to 23 characters before comparing, as the rename will cut it. Otherwise
        // two long names differing only after that point would pass here and end up equal. The
        // edited instrument is skipped so it may keep its name.
        for (int i = 0; i < list_->GetCount(); ++i)
            if (i != editPosition_ && EqualsNoCase(list_->GetName(i), text.substr(0, kInstrumentNameLength - 1))) {
                AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, LibraryString::InstrumentNameUsedAlert);
                return false;
            }
        return true;
    }
    case kChannelColumn:
    case kRecordChannelColumn:
        // The comma expression shifts the value only when the range test passed: typing 10 stores
        // channel 9.
        return inRange(1, 128, LibraryString::ChannelWhat) && (value = static_cast<int16_t>(value - 1), true);
    case kProgramColumn:
        return inRange(1, 128, 0) && (value = static_cast<int16_t>(value - 1), true);
    case kVolumeColumn:
        if (ref.audioTrack)
            return ParseDecibels(m_hWnd, text, value);
        return inRange(0, 127, LibraryString::ControllerWhat);
    case kPanColumn:
        return inRange(0, 127, LibraryString::ControllerWhat);
    default:
        return false;
    }
}

// Writes a value that ValidateCellEdit has accepted. The edit fields and the editor window must
// still be there, because the name is read from the window and the target comes from the fields.
void UInstrumentListWindow::CommitCellEdit(int16_t value) {
    const RowRef ref = RowAt(editRow_);
    const int16_t instrument = editPosition_ >= 0 ? list_->GetInstrumentNumber(editPosition_) : int16_t{-1};
    switch (editColumn_) {
    case kInstrumentColumn:
        list_->RenameInstrument(editPosition_, ReadCellText(editor_, kInstrumentNameLength - 1));
        InvalidateRows();
        break;
    case kChannelColumn:
        ListModel().SetRouteChannel(instrument, value);
        break;
    case kProgramColumn: {
        ScvPatch patch;
        // The whole patch is read, changed and written back, so that its other parts, such as the
        // bank, survive a change of program.
        InstrumentPlaybackModel::GetRoutePatch(instrument, patch);
        patch.SetProgram(static_cast<uint8_t>(value));
        ListModel().SetRoutePatch(instrument, patch);
        break;
    }
    case kRecordChannelColumn:
        // An unchanged channel writes nothing. On a whole staff whose layers differ the current
        // value is kDiffering, so a typed channel counts as a change and goes to all layers.
        if (value != ListModel().GetRecordChannel(ref.slot, ref.entry)) {
            if (ref.entry < 0)
                ListModel().SetAllLayersRecordChannel(ref.slot, value);
            else
                ListModel().SetEntryRecordChannel(ref.slot, ref.entry, value);
        }
        break;
    case kVolumeColumn:
    case kPanColumn:
        ApplySliderValue(editColumn_ == kVolumeColumn ? kVolumeController : kPanController, value);
        break;
    default:
        break;
    }
    InvalidateRows();
}

// Ends the open edit, if there is one. With applyText the text is checked and written, without it
// the text is dropped unchecked. A refused text keeps the editor open unless closeEvenIfInvalid is
// set. Then it closes unwritten, and the result is still false.
bool UInstrumentListWindow::EndCellEdit(bool closeEvenIfInvalid, bool applyText) {
    if (!editing_)
        return true;
    bool valid = true;
    if (editor_) {
        int16_t value = 0;
        valid = !applyText || ValidateCellEdit(value);
        if (!valid && !closeEvenIfInvalid) {
            ::SetFocus(editor_);
            ::SendMessageW(editor_, EM_SETSEL, 0, -1);
            return false;
        }
        // The edit is over before the value is written: the notices of the change rebuild the rows.
        editing_ = false;
        // Runs before the window is destroyed and the fields are reset, since committing needs
        // both. With editing_ already false, a call that comes back here from the change returns
        // at once.
        if (applyText && valid)
            CommitCellEdit(value);
        ::DestroyWindow(editor_);
        editor_ = nullptr;
    }
    editing_ = false;
    // The -1 in editRow_ is also what makes ApplySliderValue refuse later calls.
    editRow_ = editColumn_ = editPosition_ = -1;
    UpdateButtons();
    return valid;
}

// Shows the instrument choices under the cell and returns a choice counted from 1, or 0 for none.
// The selection passed in is counted the same way.
int UInstrumentListWindow::OpenInPlacePopup(const RECT& cell, int selection) {
    if (!list_)
        return 0;
    HMENU menu = CreatePopupMenu();
    const int items = DocumentInstrumentList::kFixedItems + list_->GetCount();
    for (int item = 0; item < items; ++item) {
        const std::u16string text = item == 0   ? ListText(LibraryString::NewInstrumentItem)
                                    : item == 1 ? ListText(LibraryString::NoRouteText)
                                                : list_->GetName(item - DocumentInstrumentList::kFixedItems);
        // Command ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu
        // is dismissed.
        AppendMenuW(menu, MF_STRING | (item == selection - 1 ? MF_CHECKED : 0), static_cast<UINT_PTR>(item + 1),
                    text.c_str());
    }
    POINT at{cell.left, cell.bottom};
    ::ClientToScreen(rows_.m_hWnd, &at);
    const auto chosen =
        static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, rows_.m_hWnd, nullptr));
    DestroyMenu(menu);
    return std::max(chosen, 0);
}

void UInstrumentListWindow::DropInstrumentMenu(int row) {
    const RowRef ref = RowAt(row);
    if (viewMode_ != kStaffView || ref.slot < 0 || !list_ || !list_->GetCombo())
        return;
    const int16_t instrument = RowInstrument(ref);
    const int position = RowListPosition(ref);
    // The drop-down's items, the current one checked.
    const int current = instrument == ModelValue::kDiffering ? 0
                        : instrument < 0                     ? 1
                        : position < 0                       ? 2
                                                             : position + DocumentInstrumentList::kFixedItems;
    // The index becomes a selection counted from 1. On the way back two fixed items and that
    // offset make 3: choice 5 is list position 2.
    const int chosen = OpenInPlacePopup(CellRect(row, kInstrumentColumn), current + 1);
    if (chosen <= 0)
        return;
    // The choice: 1 a new instrument, 2 none, 3 on the instruments of the list.
    int16_t assigned = ModelValue::kNone;
    if (chosen == 1) {
        // A negative result means no instrument was made, and the row keeps its route. The
        // instrument is made before the route's own edit begins.
        const int made = NewInstrument();
        if (made < 0)
            return;
        assigned = list_->GetInstrumentNumber(made);
    } else if (chosen >= 3) {
        assigned = list_->GetInstrumentNumber(chosen - 3);
    }
    {
        // The inner block ends this object's lifetime before Rebuild, so the rows are rebuilt
        // after the edit is over.
        KeptEdit edit(LibraryString::SetRouteCaption);
        if (ref.entry < 0)
            ListModel().SetSlotRoute(ref.slot, assigned);
        else
            ListModel().SetEntryRoute(ref.slot, ref.entry, assigned, true);
    }
    Rebuild();
}

// Offers the channels of the MIDI devices and sets the chosen one on the instrument itself, so
// each row routed to that instrument shows it.
void UInstrumentListWindow::ShowChannelMenu(int row) {
    const RowRef ref = RowAt(row);
    const int16_t instrument = RowInstrument(ref);
    if (instrument < 0 || RowListPosition(ref) < 0)
        return;
    const int16_t current = InstrumentPlaybackModel::RouteChannel(instrument);
    // One sub-menu a port bound to a device, its channels as "device-n"; an unbound port greyed.
    HMENU menu = CreatePopupMenu();
    for (int device = 0; device < ScvCountMIDIDevices(); ++device) {
        MIDIDEVICEINFO info{};
        ScvGetMIDIDeviceInfo(device, &info);
        const std::u16string name(info.name, std::char_traits<char16_t>::length(info.name));
        if (info.base < 0) {
            AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, name.c_str());
            continue;
        }
        HMENU channels = CreatePopupMenu();
        bool holds = false;
        for (int j = 0; j < kChannelsPerSlot; ++j) {
            // With a base of 16, the third item is channel 18, reads "name-3" and has command 19.
            // The offset of 1 keeps channel 0 apart from a dismissed menu.
            const int channel = info.base + j;
            holds = holds || channel == current;
            AppendMenuW(channels, MF_STRING | (channel == current ? MF_CHECKED : 0), static_cast<UINT_PTR>(channel + 1),
                        (name + u"-" + ListNumber(j + 1)).c_str());
        }
        // The device's entry is checked as well, so the current channel can be found without
        // opening each sub-menu.
        AppendMenuW(menu, MF_POPUP | (holds ? MF_CHECKED : 0), reinterpret_cast<UINT_PTR>(channels), name.c_str());
    }
    const RECT cell = CellRect(row, kChannelColumn);
    POINT at{cell.left, cell.top};
    ::ClientToScreen(rows_.m_hWnd, &at);
    const auto chosen =
        static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, rows_.m_hWnd, nullptr));
    // Destroys the attached channel menus too, so they need no call of their own.
    DestroyMenu(menu);
    if (chosen > 0)
        ListModel().SetRouteChannel(instrument, static_cast<int16_t>(chosen - 1));
}

// The patch cell runs its own menu and reports through TABLECELL_NOTIFY, which OnCellNotify passes
// to OnCellChosen. This method prepares the fields for that report and reads it after Activate.
void UInstrumentListWindow::ShowPatchMenu(int row) {
    const RowRef ref = RowAt(row);
    const int16_t instrument = RowInstrument(ref);
    if (instrument < 0 || RowListPosition(ref) < 0)
        return;
    SVTableCellMidnamPatchPopupMenu cell;
    InstrumentPlaybackModel::GetRoutePatch(instrument, cell.patch);
    cell.menuIndex = std::max<int16_t>(InstrumentPlaybackModel::RouteChannel(instrument), 0);
    cell.route = instrument;
    cell.Init(rows_.m_hWnd, ScvUString(), 0);
    const RECT area = CellRect(row, kProgramNameColumn);
    // Here menuRow_ is not a list row but the reported choice, and -1 means that nothing was
    // chosen.
    menuRow_ = -1;
    menuColumn_ = kProgramNameColumn;
    menuInstrument_ = instrument;
    cell.Activate(0, area.left, area.bottom);
    // The patch is taken from the cell and not from the reported value. The kPatchOtherCommand
    // choice writes nothing here.
    if (menuRow_ >= 0 && menuRow_ != static_cast<int>(kPatchOtherCommand))
        ListModel().SetRoutePatch(instrument, cell.patch);
    // Closes the gate that OnCellChosen tests, so a report arriving later is ignored.
    menuColumn_ = -1;
    Rebuild();
}

// Works as ShowPatchMenu does, except that the reported value is itself the map to store. In staff
// view it opens only for slots flagged as percussion.
void UInstrumentListWindow::ShowPercussionMapMenu(int row) {
    const RowRef ref = RowAt(row);
    const int16_t instrument = RowInstrument(ref);
    if (instrument < 0 || RowListPosition(ref) < 0 ||
        (viewMode_ == kStaffView && !percussion_[static_cast<size_t>(ref.slot)]))
        return;
    SVTableCellPercMIDIMap cell;
    cell.Init(rows_.m_hWnd, ScvUString(), instrument);
    const RECT area = CellRect(row, kPercussionMapColumn);
    menuRow_ = -1;
    menuColumn_ = kPercussionMapColumn;
    cell.Activate(0, area.left, area.bottom);
    if (menuRow_ >= 0)
        ListModel().SetRoutePercussionMap(instrument, menuRow_);
    menuColumn_ = -1;
    Rebuild();
}

// Accepts a report only while one of the cell menus is up. Raising negative values to 0 keeps -1
// free to mean that no choice was made.
void UInstrumentListWindow::OnCellChosen(int code, int value) {
    // The cell's choice, read once its menu has closed.
    if (code == CELL_ITEM_CHOSEN && menuColumn_ >= 0)
        menuRow_ = std::max(0, value);
}

// Removes an instrument and clears every entry routed to it within one edit, so no entry is left
// pointing at a number the list has dropped.
void UInstrumentListWindow::DeleteInstrument(int position) {
    if (!list_ || position < 0 || position >= list_->GetCount())
        return;
    // Taken before the removal, because afterwards the position no longer names this instrument
    // while the routes still hold its number.
    const int16_t instrument = list_->GetInstrumentNumber(position);
    {
        KeptEdit edit(LibraryString::InstrumentDefinitionCaption);
        list_->RemoveInstrument(position);
        for (int s = 0; s < slotCount_; ++s)
            for (int e = 0; e < kRowEntries; ++e)
                if (ListModel().GetEntryRoute(s, e) == instrument)
                    ListModel().SetEntryRoute(s, e, ModelValue::kNone, false);
    }
    Rebuild();
}

// The list area's messages.

BEGIN_MESSAGE_MAP(SVInstrumentRows, CWnd)
ON_WINDOW_MESSAGE(WM_PAINT, &SVInstrumentRows::OnPaint)
ON_WINDOW_MESSAGE(WM_LBUTTONDOWN, &SVInstrumentRows::OnLButtonDown)
ON_WINDOW_MESSAGE(WM_LBUTTONDBLCLK, &SVInstrumentRows::OnLButtonDown)
ON_WINDOW_MESSAGE(WM_RBUTTONDOWN, &SVInstrumentRows::OnRButtonDown)
ON_WINDOW_MESSAGE(WM_MOUSEWHEEL, &SVInstrumentRows::OnMouseWheel)
ON_MESSAGE(TABLECELL_NOTIFY, &SVInstrumentRows::OnCellNotify)
ON_MESSAGE(LVM_GETSUBITEMRECT, &SVInstrumentRows::OnGetCellRect)
END_MESSAGE_MAP()

bool SVInstrumentRows::Create(HWND dialog) {
    // Asked each time: the class goes with the window core's classes when they are reset.
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"ScvInstrumentRows";
    WNDCLASSW existing{};
    // Looks for the class first, since registering a name that already exists fails, and creating
    // a second list window would then fail with it.
    const bool registered = ::GetClassInfoW(nullptr, wc.lpszClassName, &existing) || ::RegisterClassW(&wc) != 0;
    // The dialog template holds a control that only marks the place. Its rectangle is taken over,
    // converted from screen to dialog coordinates, before it is destroyed.
    HWND placeholder = ::GetDlgItem(dialog, ListItem::kRows);
    if (!placeholder || !registered)
        return false;
    RECT place{};
    ::GetWindowRect(placeholder, &place);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    ::DestroyWindow(placeholder);
    // The new window takes the placeholder's id, so a lookup of that dialog item finds the rows.
    return CreateEx(0, u"ScvInstrumentRows", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, place,
                    CWnd::FromHandlePermanent(dialog), ListItem::kRows) != FALSE;
}

// BeginPaint and EndPaint must enclose the drawing: they mark the area as painted, without which
// WM_PAINT would keep coming. The owner draws the full client area and the clipping limits it to
// what is invalid.
void SVInstrumentRows::OnPaint(WPARAM, LPARAM) {
    PAINTSTRUCT paint{};
    HDC hdc = ::BeginPaint(m_hWnd, &paint);
    CDC dc(hdc);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    owner_.Paint(dc, client);
    ::EndPaint(m_hWnd, &paint);
}

// Also receives double clicks and passes them on as plain presses, so two quick clicks on a toggle
// switch it twice. The coordinates are read as signed, so 0xFFFF is -1 and not 65535.
void SVInstrumentRows::OnLButtonDown(WPARAM keys, LPARAM point) {
    owner_.OnListMouse(POINT{static_cast<int16_t>(LOWORD(point)), static_cast<int16_t>(HIWORD(point))},
                       static_cast<UINT>(keys), WM_LBUTTONDOWN);
}

void SVInstrumentRows::OnRButtonDown(WPARAM keys, LPARAM point) {
    owner_.OnListMouse(POINT{static_cast<int16_t>(LOWORD(point)), static_cast<int16_t>(HIWORD(point))},
                       static_cast<UINT>(keys), WM_RBUTTONDOWN);
}

// Turning away from the user is positive and scrolls up, hence the sign: a delta of -240 is two
// steps down and scrolls by 6 rows. A delta smaller than one step gives 0.
void SVInstrumentRows::OnMouseWheel(WPARAM delta, LPARAM) {
    const int turns = static_cast<int16_t>(HIWORD(delta)) / kWheelStep;
    owner_.ScrollRows(-turns * kWheelRows);
}

LRESULT SVInstrumentRows::OnCellNotify(WPARAM code, LPARAM value) {
    owner_.OnCellChosen(static_cast<int>(code), static_cast<int>(value));
    return 0;
}

LRESULT SVInstrumentRows::OnGetCellRect(WPARAM row, LPARAM rect) {
    // A cell's rectangle as a list view gives a sub-item's: the row in wParam, the column in the rectangle's top.
    auto* cell = reinterpret_cast<RECT*>(rect);
    const int r = static_cast<int>(row);
    // The column is validated before the rectangle is overwritten, as the same field carries it
    // in.
    if (!cell || r < 0 || r >= owner_.CountRows() || cell->top < 0 || cell->top >= UInstrumentListWindow::kColumns)
        return FALSE;
    *cell = owner_.CellRect(r, cell->top);
    // A hidden column has an empty rectangle and answers FALSE, although the rectangle has been
    // filled in.
    return cell->left < cell->right;
}
