#pragma once
// The instrument table of the Score Manager's Instruments page: one row per visible node of the instruments tree in
// eighteen fixed columns, drawn by the table itself, with small cell controls (the instrument chooser, the tree's
// expander, mute and solo buttons, the device list, the patch and percussion-map menus) in the cells that need one.
// Columns can be hidden, shown and resized; their widths are kept in the settings file. Clicks become begin-edit and
// end-edit notifications for the page; rows move only inside their parent node. The table never edits the document.

#include "Platform/Mfc/Menus.h"
#include "Scv/Dialogs/EditableTable.h"
#include "Scv/Dialogs/TableCells.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ScoreManagerTreeNode;
class SVTableCellMidnamPatchPopupMenu;

class SVScoreInstrumentTable : public SVEditableTable {
public:
    enum Column : int {
        kMarkerColumn,
        kChangeFlagColumn,
        kInstrumentColumn,
        kTreeColumn,
        kRecordColumn,
        kRecordChannelColumn,
        kMuteColumn,
        kSoloColumn,
        kVolumeColumn,
        kPanColumn,
        kDeviceColumn,
        kSoundColumn,
        kProgramColumn,
        kInstanceColumn,
        kChannelColumn,
        kPercussionMapColumn,
        kStartColumn,
        kDeleteColumn,
        kColumnCount
    };
    // The icon of a state code of the icon columns.
    static constexpr int kIconBase = 29;

    SVScoreInstrumentTable();
    ~SVScoreInstrumentTable() override;

    void GetInitialSize(int16_t& rows, int16_t& columns) override {
        rows = 0;
        columns = kColumnCount;
    }
    bool SetupColumns() override;
    static int DefaultColumnWidth(int column);
    // True when a setting was stored for the column.
    bool LoadColumnSetting(int column, bool relayout);
    void SaveColumnSetting(int column);
    void SaveColumnSettings();
    // True when the column's state changed.
    bool ShowColumn(int column, bool show, bool relayout);
    bool IsColumnHidden(int column) const;
    bool IsColumnLocked(int column) const;
    // The free width of the window shared among the resizable columns that are shown.
    void DistributeWidth();
    // The columns that depend on the transcription mode and on a virtual-instrument host.
    void ApplyModeColumns(bool relayout);
    void ShowDeleteColumn(bool show);
    bool AreExtraColumnsShown();

    void SetReadOnly(bool editable) { readOnly_ = !editable; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsColumnEditable(int column) const;
    bool IsValidCell(int row, int column) override;
    // Program and channel edits need a row with a playback route; otherwise the open edit is committed and refused.
    bool AcceptsRouteEdit(int row, int column);
    int16_t GetCurrentRow();
    void SetCurrentRow(int row);

    bool CanDragRow(int row);
    // Whether the source row may be dropped on the target row; the child index it would take is kept.
    bool FindDropTarget(int source, int target);
    // The source row's node moved inside its parent to the kept index (the target lowered past the source); whether
    // it is an instrument node.
    bool MoveRowNode(int source, int& target);
    bool IsClickInProgress() const { return clickInProgress_; }

    // All rows for the tree under the root, then the blank end row.
    void FillFromTree(ScoreManagerTreeNode& root);
    void Clear();
    ScoreManagerTreeNode* NodeAt(int row) const;
    std::u16string TreeLabel(const ScoreManagerTreeNode& node) const;
    SVTableCellCtrl* FindCellControl(int row, int column) const;
    // The sound cell of the row, whose patch is the one last chosen from its menu; null when it has none.
    const SVTableCellMidnamPatchPopupMenu* PatchCellAt(int row) const;
    // The cell's rectangle in the table's client coordinates.
    RECT CellRect(int row, int column);
    // The row's cells of the columns shown again from its node: the icons of the record, mute and solo columns, the
    // texts of volume and pan; the columns' strips are redrawn.
    void RefreshRowCells(int row, std::initializer_list<int> columns);

    // The row drawn by its parent's WM_DRAWITEM.
    void DrawItem(const DRAWITEMSTRUCT& item);

    DECLARE_MESSAGE_MAP()

private:
    void AddInstrumentRow(ScoreManagerTreeNode& instrument);
    void AddStaffRows(ScoreManagerTreeNode& instrument);
    void AddLayerRows(ScoreManagerTreeNode& staff);
    void AddInstrumentChangeRows(ScoreManagerTreeNode& staff);
    void AddEndRow();
    void FillNodeRow(int32_t instrumentId, ScoreManagerTreeNode& node);
    void SetValueTexts(const ScoreManagerTreeNode& node);
    void AddCellControls(int32_t instrumentId, ScoreManagerTreeNode& node);
    void AddCellControl(int row, int column, std::unique_ptr<SVTableCellCtrl> control, const std::u16string& text,
                        int value);
    int InsertRow(ScoreManagerTreeNode* node, const std::u16string& marker);
    void SetText(int row, int column, const std::u16string& text);
    void DrawCellText(CDC& dc, int row, int column, const RECT& rect, UINT state);
    // An end-edit notification sent once the message being handled is done (the page may rebuild the rows).
    void QueueEndEdit(int row, int column, const std::u16string& text);

    void OnLButtonDown(WPARAM keys, LPARAM point);
    LRESULT OnCellControlChanged(WPARAM code, LPARAM value);
    LRESULT OnQueuedEndEdits(WPARAM, LPARAM);
    void OnSize(WPARAM type, LPARAM size);

    std::map<std::pair<int, int>, std::unique_ptr<SVTableCellCtrl>> controls_;
    std::vector<int> hiddenColumns_;
    int16_t currentRow_ = -1;
    int16_t currentColumn_ = -1;
    SVTableCellCtrl* activeControl_ = nullptr;
    int16_t fillRow_ = 0;
    int32_t dropIndex_ = -1;
    bool columnsReady_ = false;
    bool clickInProgress_ = false;
    bool readOnly_ = false;
    bool sizing_ = false;
    struct QueuedEdit {
        int row;
        int column;
        std::u16string text;
    };
    std::deque<QueuedEdit> queued_;
};
