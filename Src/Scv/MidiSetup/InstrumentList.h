#pragma once
// The instrument list: one row per playback route of the score (its instruments) with the route's name, channel,
// patch and percussion MIDI map. The patch and map cells pop up their menus; a choice is stored in the route as one
// undo step and the row is built again.

#include "Platform/Mfc/AfxWin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SVTableCellMidnamPatchPopupMenu;
class SVTableCellPercMIDIMap;

inline constexpr int kInstrumentListDialog = 162;
inline constexpr UINT kInstrumentListCommand = 49061;
// The rows' window, over the dialog's placeholder item.
inline constexpr int kInstrumentListRows = 116;

class SVInstrumentRows : public CWnd {
public:
    enum Column : int { kNameColumn, kChannelColumn, kPatchColumn, kMapColumn, kColumnCount };

    SVInstrumentRows();
    ~SVInstrumentRows() override;
    bool Create(HWND dialog);
    // One row per existing route, in route order.
    void Fill();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int16_t RouteAt(int row) const;
    std::u16string TextAt(int row, Column column) const;
    // The rectangle of a cell in the window's client coordinates.
    RECT CellRect(int row, Column column) const;

    DECLARE_MESSAGE_MAP()

private:
    struct Row {
        int16_t route = -1;
        std::u16string name;
        std::u16string channel;
        std::unique_ptr<SVTableCellMidnamPatchPopupMenu> patch;
        std::unique_ptr<SVTableCellPercMIDIMap> map;
    };
    void BuildRow(Row& row);
    int RowHeight() const;
    void OnPaint(WPARAM, LPARAM);
    void OnLButtonDown(WPARAM keys, LPARAM point);
    LRESULT OnCellNotify(WPARAM code, LPARAM value);

    std::vector<Row> rows_;
    int pressedRow_ = -1;
    Column pressedColumn_ = kNameColumn;
    bool changed_ = false;
};

void RunInstrumentListDialog();
