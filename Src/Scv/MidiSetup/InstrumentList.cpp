/*
 * Shows the score's playback routes as painted rows in a child window that takes the place of a
 * dialog item. Fill makes a row for each existing route, and BuildRow reads the route's record
 * into two texts and two menu cells. A press records its row and column and activates the cell,
 * which sends TABLECELL_NOTIFY back while Activate is still running. OnCellNotify then stores the
 * choice and sets changed_. The row is built again only after Activate returns, because building
 * it destroys the cell that was pressed.
 */
#include "Scv/MidiSetup/InstrumentList.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/MidiSetup/MenuCells.h"
#include "Scv/MidiSetup/PatchMenus.h"

#include <array>

namespace {

constexpr WCHAR kRowsClass[] = u"ScvInstrumentRows";
constexpr int kNameLength = 64;
// Each column's share of the width, in percent.
constexpr std::array<int, SVInstrumentRows::kColumnCount + 1> kColumnEdges{0, 34, 46, 76, 100};
// In the order of the Column enum, which indexes the titles and the edges alike.
constexpr std::array<UINT, SVInstrumentRows::kColumnCount> kColumnTitles{
    LibraryString::InstrumentColumnTitle, LibraryString::ChannelColumnTitle, LibraryString::ProgramColumnTitle,
    LibraryString::PercMapColumnTitle};

// Registering a name twice fails, so a class that is already there counts as success.
bool RegisterRowsClass() {
    WNDCLASSW existing{};
    if (::GetClassInfoW(nullptr, kRowsClass, &existing))
        return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    // A class brush may be a system colour given as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kRowsClass;
    return ::RegisterClassW(&wc) != 0;
}

// A choice stored in the route as one undo step; a change that fails leaves the document as it was.
template <class Change> void ChangeRoute(int16_t route, Change change) {
    StartEditTransaction(LibraryString::SetPatchCaption, false, 0, nullptr, nullptr);
    PlaybackRoute record = LoadRoute(route);
    // The change works on a copy of the record. When it returns false, SaveRoute does not run and
    // the transaction ends without being kept.
    const bool keep = change(record) && SaveRoute(route, record);
    EndEditTransaction(keep, true);
}

class SVInstrumentListDialog : public SVScorvoDialog {
public:
    SVInstrumentListDialog() : SVScorvoDialog(kInstrumentListDialog, nullptr, false) {}
    BOOL OnInitDialog() override {
        SVScorvoDialog::OnInitDialog();
        // Fill comes after Create because the cells are given m_hWnd as the table they send their
        // choice to.
        if (rows_.Create(m_hWnd))
            rows_.Fill();
        return TRUE;
    }

private:
    SVInstrumentRows rows_;
};

} // namespace

BEGIN_MESSAGE_MAP(SVInstrumentRows, CWnd)
ON_WINDOW_MESSAGE(WM_PAINT, &SVInstrumentRows::OnPaint)
ON_WINDOW_MESSAGE(WM_LBUTTONDOWN, &SVInstrumentRows::OnLButtonDown)
ON_MESSAGE(TABLECELL_NOTIFY, &SVInstrumentRows::OnCellNotify)
END_MESSAGE_MAP()

SVInstrumentRows::SVInstrumentRows() = default;
// Defined here, where the cell classes are complete; the header only declares them, and unique_ptr
// needs the whole type to delete a cell.
SVInstrumentRows::~SVInstrumentRows() = default;

bool SVInstrumentRows::Create(HWND dialog) {
    HWND placeholder = ::GetDlgItem(dialog, kInstrumentListRows);
    if (!placeholder || !RegisterRowsClass())
        return false;
    // The rows take over the item's place and its ID, so the place is read and mapped from screen
    // to dialog coordinates before the item is destroyed.
    RECT place{};
    ::GetWindowRect(placeholder, &place);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    ::DestroyWindow(placeholder);
    return CreateEx(0, kRowsClass, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, place, CWnd::FromHandlePermanent(dialog),
                    kInstrumentListRows) != FALSE;
}

// Reads everything from the stored route, so a row built again shows what was really saved, not
// what was picked.
void SVInstrumentRows::BuildRow(Row& row) {
    const PlaybackRoute record = LoadRoute(row.route);
    WCHAR name[kNameLength] = {};
    // Names are numbered from 1: route 0 has its name in record 1.
    LoadOtherWString(OtherTag::ChannelName, uint16_t(row.route + 1), 0, name, kNameLength);
    row.name = name;
    // Channels are stored from 0 and shown from 1, so 9 reads "10". A negative channel leaves the
    // text empty.
    row.channel = record.channel >= 0 ? ScvUString::Format(u"%d", record.channel + 1).GetText() : u"";
    row.patch = std::make_unique<SVTableCellMidnamPatchPopupMenu>();
    row.patch->patch = record.patch;
    // A route without a channel has no patch menu to offer; kNoPatch leaves its cell blank and
    // makes Activate return at once.
    row.patch->menuIndex = record.channel >= 0 ? record.channel : SVTableCellMidnamPatchPopupMenu::kNoPatch;
    row.patch->route = row.route;
    row.patch->Init(m_hWnd, ScvUString(), 0);
    row.map = std::make_unique<SVTableCellPercMIDIMap>();
    row.map->Init(m_hWnd, ScvUString(), row.route);
}

void SVInstrumentRows::Fill() {
    RebuildPercMapRefTable();
    rows_.clear();
    for (int route = 0; route < kRouteCount; ++route) {
        if (!RouteExists(route))
            continue;
        Row& row = rows_.emplace_back();
        // Row and route numbers differ as soon as a route is missing: with routes 0, 2 and 5, row
        // 1 is route 2. Code that stores something must use this number, not the row's index.
        row.route = int16_t(route);
        BuildRow(row);
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int16_t SVInstrumentRows::RouteAt(int row) const {
    return row >= 0 && row < RowCount() ? rows_[size_t(row)].route : int16_t(-1);
}

std::u16string SVInstrumentRows::TextAt(int row, Column column) const {
    if (row < 0 || row >= RowCount())
        return {};
    const Row& r = rows_[size_t(row)];
    // GetText may give null, which a u16string cannot be built from.
    const auto text = [](const ScvUString& t) { return t.GetText() ? std::u16string(t.GetText()) : std::u16string(); };
    switch (column) {
    case kNameColumn:
        return r.name;
    case kChannelColumn:
        return r.channel;
    case kPatchColumn:
        return text(r.patch->GetText());
    case kMapColumn:
        return text(r.map->GetText());
    default:
        return {};
    }
}

int SVInstrumentRows::RowHeight() const {
    return GetSystemMetrics(SM_CYMENU) + 2;
}

// Row -1 is the title line, whose top comes out as 0. The edges are percentages: in a window 500
// wide the channel column runs from 170 to 230. A column's right edge is computed just as the next
// one's left, so no gap or overlap arises from rounding.
RECT SVInstrumentRows::CellRect(int row, Column column) const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int top = (row + 1) * RowHeight();
    return RECT{width * kColumnEdges[size_t(column)] / 100, top, width * kColumnEdges[size_t(column) + 1] / 100,
                top + RowHeight()};
}

void SVInstrumentRows::OnPaint(WPARAM, LPARAM) {
    PAINTSTRUCT paint{};
    HDC hdc = ::BeginPaint(m_hWnd, &paint);
    CDC dc(hdc);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    dc.FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    for (int column = 0; column < kColumnCount; ++column) {
        RECT title = CellRect(-1, Column(column));
        dc.FillSolidRect(title, GetSysColor(COLOR_3DFACE));
        title.left += GetSystemMetrics(SM_CXDLGFRAME);
        const std::u16string text = CachedStringResource(kColumnTitles[size_t(column)]);
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &title, DT_SINGLELINE | DT_VCENTER);
    }
    for (int row = 0; row < RowCount(); ++row) {
        for (Column column : {kNameColumn, kChannelColumn}) {
            RECT cell = CellRect(row, column);
            cell.left += GetSystemMetrics(SM_CXDLGFRAME);
            const std::u16string text = TextAt(row, column);
            dc.DrawText(text.c_str(), static_cast<int>(text.size()), &cell, DT_SINGLELINE | DT_VCENTER);
        }
        // Drawing also tells each menu cell its click area, which it keeps from the rectangle
        // passed here.
        rows_[size_t(row)].patch->Draw(&dc, CellRect(row, kPatchColumn), 0);
        rows_[size_t(row)].map->Draw(&dc, CellRect(row, kMapColumn), 0);
    }
    ::EndPaint(m_hWnd, &paint);
}

void SVInstrumentRows::OnLButtonDown(WPARAM keys, LPARAM point) {
    // The halves of the parameter are signed; without the cast, -1 would read as 65535.
    const int x = static_cast<int16_t>(LOWORD(point));
    const int y = static_cast<int16_t>(HIWORD(point));
    // The title line takes up the first row height. With rows 20 high, y = 45 gives 45 / 20 - 1 =
    // 1, the second row, and y = 10 gives -1, the title, which is ignored.
    const int row = y / RowHeight() - 1;
    if (row < 0 || row >= RowCount())
        return;
    for (Column column : {kPatchColumn, kMapColumn}) {
        const RECT cell = CellRect(row, column);
        if (x < cell.left || x >= cell.right)
            continue;
        // Noted before Activate, since the notification carries only a code and a value and
        // OnCellNotify has to know which cell it came from.
        pressedRow_ = row;
        pressedColumn_ = column;
        SVTableCellSVMenu& pressed = column == kPatchColumn ? static_cast<SVTableCellSVMenu&>(*rows_[size_t(row)].patch)
                                                            : static_cast<SVTableCellSVMenu&>(*rows_[size_t(row)].map);
        // Cleared for each press, as OnCellNotify only sets it.
        changed_ = false;
        pressed.Activate(static_cast<UINT>(keys), x, y);
        // The cells are made again once the pressed one has returned.
        if (changed_) {
            BuildRow(rows_[size_t(row)]);
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        return;
    }
}

LRESULT SVInstrumentRows::OnCellNotify(WPARAM code, LPARAM value) {
    if (code != CELL_ITEM_CHOSEN || pressedRow_ < 0 || pressedRow_ >= RowCount())
        return 0;
    Row& row = rows_[size_t(pressedRow_)];
    // For kPatchOtherCommand the cell has already saved the route in a transaction of its own;
    // storing it here too would run a second one.
    if (pressedColumn_ == kPatchColumn && value != static_cast<LPARAM>(kPatchOtherCommand)) {
        const ScvPatch chosen = row.patch->patch;
        ChangeRoute(row.route, [&](PlaybackRoute& record) {
            record.patch = chosen;
            return true;
        });
    } else if (pressedColumn_ == kMapColumn) {
        ChangeRoute(row.route, [&](PlaybackRoute& record) {
            // The value is the map's library index, while the route keeps a reference. A negative
            // reference makes ChangeRoute drop the change.
            record.percussionMap = StorePercMapRef(static_cast<int>(value));
            return record.percussionMap >= 0;
        });
    }
    // Set even when nothing was stored, so that the row goes back to the route's values after a
    // choice that failed.
    changed_ = true;
    return 0;
}

void RunInstrumentListDialog() {
    SVInstrumentListDialog dialog;
    dialog.DoModal();
}
