#pragma once
// The instrument list window: a modeless tool window that shows how every staff and audio track of the current
// document plays back, in two views of the same settings. The staff view has one row per slot of the playback
// model (a staff's row opens into its layers, chords and expressions); the instrument view has one group of rows
// per instrument of the document (a playback route), a row for every staff or staff entry that plays it. Cells
// toggle mute, solo and the recording target, open the instrument, program and percussion-map choices, and edit the
// channel, program, name, volume and pan in place; every change goes through the playback model or the document's
// instrument list as an undoable edit, and the window repaints when the model reports a change.

#include "Mensor/Play/ScvPatch.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Instruments/DocumentInstrumentList.h"
#include "Scv/PlaybackModel/PlaySpecHandlerListener.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kInstrumentListDialog = 162;

namespace InstrumentListItem {
inline constexpr int kMuteAll = 101, kUnmuteAll = 102, kSoloAll = 103, kUnsoloAll = 104, kEditInstrument = 105,
                     kNewInstrument = 106, kDeleteInstrument = 107, kStaffView = 108, kInstrumentView = 109,
                     kTimeCodeDisplay = 110, kRows = 116, kLowerBand = 117, kFirstHeader = 118, kCombo = 130,
                     kEditor = 131, kScrollBar = 135;
} // namespace InstrumentListItem

// Audio-track volumes: hundredths of a decibel, kMinusInfinity for silence, at most kMaxDecibels.
namespace Decibels {
inline constexpr int16_t kMinusInfinity = INT16_MIN;
inline constexpr int kLowest = -14400;
inline constexpr int kMaxDecibels = 602;
} // namespace Decibels

// The text of a decibel value ("-inf" below the lowest), and a typed text read back; false (with its alert shown
// when owner is given) for a value above 6.02 dB.
std::u16string DecibelText(int value);
bool ParseDecibels(HWND owner, const std::u16string& text, int16_t& value);
// "<what> must be a number from <low> to <high>." with the label string (the general one for 0).
void ShowRangeAlert(HWND owner, int low, int high, UINT labelId);

class CDC;
class UInstrumentListWindow;

// The list area: rows drawn by the window, clicks handed to it.
class SVInstrumentRows : public CWnd {
public:
    explicit SVInstrumentRows(UInstrumentListWindow& owner) : owner_(owner) {}
    bool Create(HWND dialog);
    DECLARE_MESSAGE_MAP()

private:
    void OnPaint(WPARAM, LPARAM);
    void OnLButtonDown(WPARAM keys, LPARAM point);
    void OnRButtonDown(WPARAM keys, LPARAM point);
    void OnMouseWheel(WPARAM delta, LPARAM);
    LRESULT OnCellNotify(WPARAM code, LPARAM value);
    LRESULT OnGetCellRect(WPARAM row, LPARAM rect);
    UInstrumentListWindow& owner_;
};

class UInstrumentListWindow : public CDialog, public SV_PlaySpecHandlerListener {
public:
    static constexpr int kColumns = 17;
    enum View : int16_t { kStaffView = 0, kInstrumentView = 1 };
    enum Column : int {
        kNameColumn = 0,
        kMuteColumn = 1,
        kSoloColumn = 2,
        kInstrumentColumn = 3,
        kChannelColumn = 4,
        kBankColumn = 5,
        kProgramColumn = 6,
        kRecordChannelColumn = 7,
        kRecordColumn = 8,
        kProgramNameColumn = 9,
        kVolumeColumn = 10,
        kPanColumn = 11,
        kPercussionMapColumn = 16
    };
    // A row of the list: in the staff view a slot and its entry (-1: the slot's own row); in the instrument view an
    // instrument-list position and the row inside its group, with the slot and entry the row stands for.
    struct RowRef {
        int slot = -1;
        int entry = -1;
        int position = -1;
        int subRow = 0;
        bool audioTrack = false;
    };

    UInstrumentListWindow();
    ~UInstrumentListWindow() override;

    bool CreateWindowOnce();
    BOOL OnInitDialog() override;
    // Enter ends the cell edit; Escape drops it, or hides the window when none is open.
    void OnOK() override { EndCellEdit(false, true); }
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Enter in a cell's editor writes the value, Escape drops it.
    BOOL PreTranslateMessage(MSG* msg) override;

    void Show(bool show);
    bool IsVisible() const;
    HWND GetListWindowHandle() const { return m_hWnd; }
    // The window exists and is visible.
    bool IsShown() const { return IsVisible(); }
    void ShowAndUpdate(int command);
    // The list area drawn again at once.
    void InvalidateList();
    // The row and column of the cell being edited; -1 when none is.
    int EditedRow() const { return editing_ ? editRow_ : -1; }
    int EditedColumn() const { return editing_ ? editColumn_ : -1; }
    // While the volume or pan cell of a row is typed in: the value it had when its edit opened; else -1.
    int EditedSliderValue() const;
    // The value sent to the playback model for the edited row as controller 7 (volume), 10 (pan) or 91 (reverb);
    // any other controller, or no edit open, is ignored. Whether it was sent.
    bool ApplySliderValue(int controller, int16_t value);
    // The option check box of the window (the time-code display).
    bool IsOptionChecked() const;
    void SetOptionChecked(bool checked);
    // The instrument choice dropped open at the cell with item selection - 1 checked; the item chosen (1-based), 0
    // when the choice was dropped.
    int OpenInPlacePopup(const RECT& cell, int selection);
    // The name column (-1) and the four layer columns of a staff's rows.
    static bool IsLayerColumn(int column) { return column >= -1 && column <= 3; }
    // The column's bounds in the list as {int16 left, int16 right}; Valid answers whether left < right.
    bool ColumnBounds(int column, int32_t& bounds) const;
    bool ColumnBoundsValid(int column, int32_t& bounds) const;
    // The column's part of a row's rectangle; false for a column that has no width.
    bool ColumnRect(RECT& out, const RECT& rowRect, int column) const;
    // The position of the instrument in the window's list; -1 when it has none.
    int ListPositionOf(int16_t instrument) const;
    // The staff row `count` of the instrument at list position `position` stands for: its slot, and the slot's
    // entry (layers 1-4, chords, expressions), -1 when the whole staff plays the instrument; both -1 when there is
    // no such row.
    void RowToStaffLayer(int position, int count, int& slot, int& entry) const;
    // Of an instrument row (-1 no instrument, -2 differing ones): 2 for -1, 1 for -2, else 3 + its list position,
    // 3 when it is not in the list.
    int RowKind(int16_t instrument) const;
    // The instrument's channel (0-15) from the playback model; -2 for the differing row and -1 for the others
    // outside the list.
    int16_t RowChannel(int16_t instrument) const;
    // Channel, kind (0 in the list, else as RowChannel) and program of an instrument row.
    void RowDetails(int16_t instrument, int16_t& channel, int16_t& kind, ScvPatch& patch) const;
    bool IsShownFlag() const { return shown_; }
    void SetPlaybackLock(bool locked);
    // The rows built anew; with notifyScoreManager (a document of a layout that has column modes) the Score Manager
    // takes its columns and rows from the document as well.
    void OnPlaybackModelRebuilt(bool notifyScoreManager = false);
    bool Rebuild();
    void Clear();
    void SetViewMode(View mode);
    View GetViewMode() const { return viewMode_; }
    void SaveSettings() const;

    // The rows as they stand (for the robot and the tests).
    int CountRows() const;
    RowRef RowAt(int row) const;
    std::u16string CellText(int row, int column) const;
    // The icon a state cell shows (29 blank, 30-37 the lights), 0 for none.
    int CellIcon(int row, int column) const;
    RECT CellRect(int row, int column) const;
    DocumentInstrumentList* List() const { return list_.get(); }
    HWND Editor() const { return editor_; }
    HWND RowsWindow() const { return rows_.m_hWnd; }
    int SelectedRow() const { return selectedRow_; }
    // The first row that stands for the staff selected, unless the selected row is one of the staff's already; a
    // staff the list does not show leaves the selection as it is.
    void SelectStaffRow(int16_t staff);

    // The cell input (mouse on the rows, the editor's end).
    bool OnListMouse(POINT point, UINT keys, UINT message);
    bool BeginCellEdit(int row, int column);
    bool EndCellEdit(bool closeEvenIfInvalid, bool applyText);
    void OnCellChosen(int code, int value);
    void Paint(CDC& dc, const RECT& client);
    void ScrollRows(int delta);

    // The instrument dialog (new: the list position of the new instrument or -1; edit: whether OK was pressed).
    int NewInstrument();
    bool EditInstrument(int16_t instrument);
    void DeleteInstrument(int position);

    // The playback model's notices.
    void OnRouteAssigned(int, int) override { Rebuild(); }
    void OnRouteChanged(int, int) override { Rebuild(); }
    void OnPatchChanged(int, int) override { InvalidateRows(); }
    void OnControllerChanged(int, int, int) override { InvalidateRows(); }
    void OnPlaysChanged(int, int) override { InvalidateRows(); }
    void OnSoloChanged(int, int) override { InvalidateRows(); }
    void OnRecordStateChanged(int, int) override { InvalidateRows(); }
    void OnRecordChannelChanged(int, int) override { InvalidateRows(); }
    // The record-channel column shows only while the staves record one per input channel.
    void OnAllRecordStatesChanged() override {
        ComputeColumns();
        PlaceColumnHeaders();
        InvalidateRows();
    }
    void OnAllPlaysChanged() override { InvalidateRows(); }
    void OnAllSoloChanged() override { InvalidateRows(); }
    void OnPanChanged(int, int) override { InvalidateRows(); }
    void OnChannelsChanged() override { OnPlaybackModelRebuilt(); }
    void OnSlotListsRebuilt(bool refreshList) override { OnPlaybackModelRebuilt(refreshList); }
    void OnPatchesChanged() override { InvalidateRows(); }
    void OnPercussionMapsChanged() override { InvalidateRows(); }
    void OnPercussionMapChanged(int, int) override { InvalidateRows(); }

private:
    friend class SVInstrumentRows;
    // The rows are drawn again and the scroll bar follows their count and the first one shown.
    void InvalidateRows();
    // Every list entry's staff count: one per route entry that plays it, a staff playing it throughout once.
    void CountStavesPerInstrument();
    void ComputeColumns();
    // Where the list box starts, its margin and the lower band's height, as the template placed them.
    struct ListLayout {
        int margin = 0, top = 0, bandHeight = 0;
    };
    ListLayout MeasureListLayout() const;
    void PlaceControls();
    void PlaceColumnHeaders();
    void UpdateControls();
    void UpdateButtons();
    int RowHeight() const;
    int VisibleRows() const;
    int16_t RowInstrument(const RowRef& ref) const;
    int RowListPosition(const RowRef& ref) const;
    int StaffViewRow(int slot) const;
    void ToggleExpand(int row);
    void ShowChannelMenu(int row);
    void ShowPatchMenu(int row);
    void ShowPercussionMapMenu(int row);
    void DropInstrumentMenu(int row);
    bool ValidateCellEdit(int16_t& value);
    void CommitCellEdit(int16_t value);
    void DrawRow(CDC& dc, int row, const RECT& line);

    SVInstrumentRows rows_;
    std::unique_ptr<DocumentInstrumentList> list_;
    std::vector<bool> expanded_, percussion_;
    std::array<std::pair<int, int>, kColumns> columns_{};
    View viewMode_ = kStaffView;
    int slotCount_ = 0;
    int topRow_ = 0;
    // The row the last press selected (-1 none).
    int selectedRow_ = -1;
    bool shown_ = false;
    bool locked_ = false;
    bool created_ = false;
    // The smallest size the user may give the window: its first width, and a list of the fewest rows.
    SIZE minimumTrack_{};
    // The cell being edited.
    HWND editor_ = nullptr;
    bool editing_ = false;
    int editRow_ = -1, editColumn_ = -1, editPosition_ = -1;
    int editStartValue_ = -1;
    // The cell whose choice (patch, map) is open.
    int menuRow_ = -1, menuColumn_ = -1;
    int16_t menuInstrument_ = -1;
};

// The one window of the program (null before start-up made it and after exit).
bool CreateInstrumentListWindow();
UInstrumentListWindow* GetInstrumentListWindow();
void DestroyInstrumentListWindow();
// MIDI > Instrument List: shows the window when it is hidden, else hides it; whether it is shown now.
bool ToggleInstrumentListWindow();
// Each does nothing without the window: the list area drawn again while it is visible; its rows built again.
void RefreshInstrumentListItems();
void RebuildInstrumentList();
// The staff selected in the window and in the Score Manager's instrument table while that is open (the mixer keeps
// no selection); nothing without the window.
void SelectInstrumentEverywhere(int16_t staff);
// The row of the instrument in the window's list; -2 without the window or without such a row.
int FindInstrumentRow(int16_t instrument);
bool IsInstrumentListShown();
// Playback start (true) and stop (false): locks or unlocks the window's instrument edits, then tells the Score
// Manager, each when it exists.
void SetInstrumentListPlaybackLock(bool locked);
// Holds the lock while the score plays.
class InstrumentListPlaybackLock {
public:
    InstrumentListPlaybackLock() { SetInstrumentListPlaybackLock(true); }
    ~InstrumentListPlaybackLock() { SetInstrumentListPlaybackLock(false); }
    InstrumentListPlaybackLock(const InstrumentListPlaybackLock&) = delete;
    InstrumentListPlaybackLock& operator=(const InstrumentListPlaybackLock&) = delete;
};
