#include "Scv/ScoreDialogs/Staves/StemConnectionEditor.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/SpinControl.h"
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Text/FontDialogs.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

namespace Item = StemConnectionItem;

// The stored offsets: up vertical, down vertical, up horizontal, down horizontal (1/64 MVPU).
constexpr int kAY = 0, kBY = 1, kAX = 2, kBX = 3;
constexpr uint32_t kNewEntryCharacter = 0x00C0;
constexpr float kOpeningZoom = 1600;
constexpr float kLowestZoom = 1, kHighestZoom = 65535;
constexpr UINT kZoomList = 1084;
// The preview's staff: five lines a space apart around the notehead, stems three and a half spaces long.
constexpr int32_t kSpace = 24;
constexpr int32_t kStemLength = 84;
// Handles grow by a twelfth of an inch on each side (at 96 dots per inch).
constexpr int32_t kHandleHalf = 96 / 12;
// The stem options' switch that makes the stem drawing read the table.
constexpr int16_t kTableInUse = 1;
constexpr COLORREF kReferenceColor = 0x00C0C0C0, kHandleColor = 0x000000FF;

struct EditorState {
    HWND dialog = nullptr;
    HWND preview = nullptr;
    StemConnectList* table = nullptr;
    int index = 0;
    float zoom = kOpeningZoom;
    POINT pan{};
    bool updating = false;
    bool closing = false;
    USpinControl spin;
    // What the last paint placed, in the preview's client pixels.
    POINT pointA{}, pointB{};
    double pixelsPerMvpu = 1;
    // The drag in progress: 'A', 'B', the pan 'P', or none.
    char dragging = 0;
    POINT last{};
};

StemConnectEntry& Entry(EditorState& e) {
    return e.table->entries[e.index];
}

// The entry's font with the size and effects of the default music font (font 0 is the music font).
MENSORFONT EntryFont(const StemConnectEntry& entry) {
    MENSORFONT font;
    GetDefaultFont(FontKind::Music, font);
    if (entry.font != kMusicFontNumber)
        font.font = entry.font;
    return font;
}

void SetMvpuField(EditorState& e, int id, int16_t hiRes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", hiRes / static_cast<double>(kHiRes));
    SetDlgItemTextA(e.dialog, id, text);
}

int16_t MvpuField(EditorState& e, int id) {
    char text[64] = {};
    GetDlgItemTextA(e.dialog, id, text, sizeof text);
    const double value = std::strtod(text, nullptr) * kHiRes;
    return static_cast<int16_t>(std::clamp<long>(std::lround(value), INT16_MIN, INT16_MAX));
}

void ShowFontName(EditorState& e) {
    char name[130] = {};
    const MENSORFONT font = EntryFont(Entry(e));
    FontNumToName(font.font, name, sizeof name);
    SetDlgItemTextA(e.dialog, Item::FontName, name);
}

void ShowEntry(EditorState& e) {
    e.updating = true;
    const StemConnectEntry& entry = Entry(e);
    SetDlgItemInt(e.dialog, Item::Number, static_cast<UINT>(e.index + 1), FALSE);
    const std::u16string character(1, static_cast<char16_t>(entry.character & 0xFFFF));
    SetDlgItemTextW(e.dialog, Item::Character, character.c_str());
    SetMvpuField(e, Item::AY, entry.values[kAY]);
    SetMvpuField(e, Item::BY, entry.values[kBY]);
    SetMvpuField(e, Item::AX, entry.values[kAX]);
    SetMvpuField(e, Item::BX, entry.values[kBX]);
    ShowFontName(e);
    e.updating = false;
}

void Repaint(EditorState& e) {
    if (e.preview)
        InvalidateRect(e.preview, nullptr, FALSE);
}

// The fields into the entry; the preview follows.
void StoreEntry(EditorState& e) {
    StemConnectEntry& entry = Entry(e);
    WCHAR text[8] = {};
    GetDlgItemTextW(e.dialog, Item::Character, text, 8);
    if (text[0] != 0) {
        uint32_t code = static_cast<char16_t>(text[0]);
        if (code >= 0xD800 && code < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char16_t>(text[1]) - 0xDC00);
        entry.character = code;
    }
    entry.values[kAY] = MvpuField(e, Item::AY);
    entry.values[kBY] = MvpuField(e, Item::BY);
    entry.values[kAX] = MvpuField(e, Item::AX);
    entry.values[kBX] = MvpuField(e, Item::BX);
    Repaint(e);
}

void GoToEntry(EditorState& e, int number) {
    if (number < 1 || number > kStemConnectEntries || number - 1 == e.index)
        return;
    StoreEntry(e);
    e.index = number - 1;
    ShowEntry(e);
    Repaint(e);
}

void SetZoom(EditorState& e, float zoom) {
    zoom = std::clamp(zoom, kLowestZoom, kHighestZoom);
    if (std::lround(zoom) == std::lround(e.zoom))
        return;
    e.zoom = zoom;
    char text[32];
    std::snprintf(text, sizeof text, "%ld%%", std::lround(zoom));
    SetDlgItemTextA(e.dialog, Item::Zoom, text);
    Repaint(e);
}

void PaintPreview(EditorState& e, HWND window) {
    PaintPreviewWindow(window, e.zoom, [&e](const RECT& client) {
        GState& g = GetGState();
        g.SetFontScale(e.zoom, true);
        EGraphicsContext& c = *CurrentContext();
        const StemConnectEntry& entry = Entry(e);
        SetCurrentFont(EntryFont(entry));
        const float width = GetCharWidth(c, static_cast<int32_t>(entry.character), 0);
        // The notehead's reference point in the middle of the preview, moved by the pan.
        const int32_t ox = client.right / 2 - g.MVPUToDeviceX(static_cast<int32_t>(width)) / 2 + e.pan.x;
        const int32_t oy = client.bottom / 2 + e.pan.y;
        g.SetOrigin(ox, oy);
        g.SetPageHeight(0);
        e.pixelsPerMvpu = std::max(g.MVPUToDeviceX(1000) / 1000.0, 0.001);
        const float left = g.DeviceToMVPUXf(static_cast<float>(-ox)),
                    right = g.DeviceToMVPUXf(static_cast<float>(client.right - ox));
        const float top = g.DeviceToMVPUYf(static_cast<float>(oy)),
                    bottom = -g.DeviceToMVPUYf(static_cast<float>(client.bottom - oy));
        const COLORREF before = GetDrawColor();
        const bool colorBefore = GetColorDisplay();
        SetColorDisplay(true);
        c.SetSolidPenAndRealize(1, 1);
        for (int line = -2; line <= 2; ++line)
            c.Line(left, static_cast<float>(line * kSpace), right, static_cast<float>(line * kSpace));
        SetDrawColor(kReferenceColor);
        c.Line(left, 0, right, 0);
        c.Line(0, top, 0, bottom);
        SetDrawColor(before);
        DrawCharacterAt(c, static_cast<int32_t>(entry.character), 0, 0, true, 0);
        // Stems up stand at the notehead's right edge, stems down at its left edge.
        const float ax = width + entry.values[kAX] / static_cast<float>(kHiRes);
        const float ay = entry.values[kAY] / static_cast<float>(kHiRes);
        const float bx = entry.values[kBX] / static_cast<float>(kHiRes);
        const float by = entry.values[kBY] / static_cast<float>(kHiRes);
        c.Line(ax, ay, ax, ay + kStemLength);
        c.Line(bx, by, bx, by - kStemLength);
        e.pointA = POINT{ox + g.MVPUToDeviceX(static_cast<int32_t>(std::lround(ax))),
                         oy - g.MVPUToDeviceY(static_cast<int32_t>(std::lround(ay)))};
        e.pointB = POINT{ox + g.MVPUToDeviceX(static_cast<int32_t>(std::lround(bx))),
                         oy - g.MVPUToDeviceY(static_cast<int32_t>(std::lround(by)))};
        SetDrawColor(kHandleColor);
        for (const POINT& p : {e.pointA, e.pointB}) {
            const float l = g.DeviceToMVPUXf(static_cast<float>(p.x - kHandleHalf - ox));
            const float r = g.DeviceToMVPUXf(static_cast<float>(p.x + kHandleHalf - ox));
            const float t = g.DeviceToMVPUYf(static_cast<float>(oy - (p.y - kHandleHalf)));
            const float b = g.DeviceToMVPUYf(static_cast<float>(oy - (p.y + kHandleHalf)));
            c.Line(l, t, r, t);
            c.Line(r, t, r, b);
            c.Line(r, b, l, b);
            c.Line(l, b, l, t);
        }
        SetDrawColor(before);
        SetColorDisplay(colorBefore);
    });
}

bool NearPoint(POINT a, POINT b) {
    return std::abs(a.x - b.x) <= kHandleHalf && std::abs(a.y - b.y) <= kHandleHalf;
}

// A move of the mouse during a drag: a connection point takes the movement (1/64 MVPU at the zoom, y upward).
void DragTo(EditorState& e, POINT point) {
    const int32_t dx = point.x - e.last.x, dy = point.y - e.last.y;
    e.last = point;
    if (dx == 0 && dy == 0)
        return;
    if (e.dragging == 'P') {
        e.pan.x += dx;
        e.pan.y += dy;
        Repaint(e);
        return;
    }
    StemConnectEntry& entry = Entry(e);
    const int x = e.dragging == 'A' ? kAX : kBX, y = e.dragging == 'A' ? kAY : kBY;
    auto hiRes = [&e](int32_t pixels) { return static_cast<int32_t>(std::lround(pixels * kHiRes / e.pixelsPerMvpu)); };
    entry.values[x] = static_cast<int16_t>(std::clamp<int32_t>(entry.values[x] + hiRes(dx), INT16_MIN, INT16_MAX));
    entry.values[y] = static_cast<int16_t>(std::clamp<int32_t>(entry.values[y] - hiRes(dy), INT16_MIN, INT16_MAX));
    ShowEntry(e);
    Repaint(e);
}

int PreviewProc(HWND window, UINT message, WPARAM, LPARAM lParam, void* userData) {
    auto* e = static_cast<EditorState*>(userData);
    if (!e)
        return 0;
    const POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT:
        PaintPreview(*e, window);
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        e->dragging = message == WM_RBUTTONDOWN     ? 'P'
                      : NearPoint(point, e->pointA) ? 'A'
                      : NearPoint(point, e->pointB) ? 'B'
                                                    : 0;
        if (e->dragging) {
            e->last = point;
            SetCapture(window);
        }
        return 1;
    case WM_MOUSEMOVE:
        if (e->dragging)
            DragTo(*e, point);
        return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (e->dragging) {
            e->dragging = 0;
            ReleaseCapture();
        }
        return 1;
    default:
        return 0;
    }
}

float ZoomOfText(const WCHAR* text) {
    long value = 0;
    for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p)
        value = std::min<long>(value * 10 + (*p - u'0'), static_cast<long>(kHighestZoom));
    return static_cast<float>(value);
}

void InitEditor(EditorState& e, HWND dialog) {
    e.dialog = dialog;
    e.preview = ReplaceDlgItemWithDispWindow(&dialog, Item::Preview, PreviewProc, &e);
    FillComboFromResource(dialog, Item::Zoom, kZoomList);
    char text[32];
    std::snprintf(text, sizeof text, "%ld%%", std::lround(e.zoom));
    SetDlgItemTextA(dialog, Item::Zoom, text);
    const int used = e.table->Count();
    e.spin.Init(dialog, Item::NumberSpin, 1, std::max(used, e.index + 1), e.index + 1, &e);
    SetSpinPosition(dialog, Item::NumberSpin, e.index + 1);
    ShowEntry(e);
}

bool OnEditorCommand(EditorState& e, int id, int code) {
    HWND dialog = e.dialog;
    switch (id) {
    case IDOK:
        e.closing = false;
        StoreEntry(e);
        e.closing = true;
        EndDialogBool(dialog, TRUE);
        return true;
    case IDCANCEL:
        e.closing = true;
        EndDialogBool(dialog, FALSE);
        return true;
    case Item::Zoom: {
        WCHAR text[32] = {};
        if (code == CBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessageW(dialog, Item::Zoom, CB_GETCURSEL, 0, 0);
            if (index >= 0)
                SendDlgItemMessageW(dialog, Item::Zoom, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(text));
        } else if (code == CBN_KILLFOCUS) {
            GetDlgItemTextW(dialog, Item::Zoom, text, 32);
        } else {
            return false;
        }
        if (ZoomOfText(text) > 0)
            SetZoom(e, ZoomOfText(text));
        return true;
    }
    case Item::Number:
        if (code == EN_KILLFOCUS && !e.updating && !e.closing)
            GoToEntry(e, static_cast<int>(GetDlgItemInt(dialog, Item::Number, nullptr, FALSE)));
        return true;
    case Item::Character:
    case Item::AX:
    case Item::AY:
    case Item::BX:
    case Item::BY:
        if (code == EN_KILLFOCUS && !e.updating && !e.closing)
            StoreEntry(e);
        return true;
    case Item::ChooseCharacter: {
        StoreEntry(e);
        auto character = static_cast<int32_t>(Entry(e).character);
        if (RunSymbolSelectDialog(dialog, character, EntryFont(Entry(e)))) {
            Entry(e).character = static_cast<uint32_t>(character);
            ShowEntry(e);
            Repaint(e);
        }
        return true;
    }
    case Item::ChooseFont: {
        StoreEntry(e);
        MENSORFONT font = EntryFont(Entry(e));
        if (RunFontDialog(dialog, font, ScvUString(u""), false, false)) {
            Entry(e).font = font.font;
            ShowEntry(e);
            Repaint(e);
        }
        return true;
    }
    case Item::Reset:
        std::memset(Entry(e).values, 0, sizeof Entry(e).values);
        ShowEntry(e);
        Repaint(e);
        return true;
    default:
        return false;
    }
}

int EditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* e = static_cast<EditorState*>(userData);
    if (!e)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitEditor(*e, dialog);
        return 1;
    case WM_NOTIFY:
    case WM_VSCROLL: {
        const int result = e->spin.HandleMessage(dialog, message, wParam, lParam, 0);
        if (result == USpinControl::kChangeInRange && message == WM_NOTIFY) {
            const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            GoToEntry(*e, change->iPos + change->iDelta);
        } else if (result == USpinControl::kChangedByThumb) {
            GoToEntry(*e, e->spin.GetValue());
        }
        return result != USpinControl::kNotMine ? 1 : 0;
    }
    case WM_COMMAND:
        return OnEditorCommand(*e, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace

void GetDocumentStemConnections(StemConnectList& table) {
    std::memcpy(table.entries, GetDocOptions().stemConnections, kStemConnectBytes);
}

void SetDocumentStemConnections(const StemConnectList& table) {
    std::memcpy(GetDocOptions().stemConnections, table.entries, kStemConnectBytes);
}

bool RunStemConnectionEditor(HWND owner, StemConnectList& table, int& index, bool isNew) {
    EditorState state;
    StemConnectList working = table;
    state.table = &working;
    state.index = index < 0 || index >= kStemConnectEntries ? 0 : index;
    if (isNew) {
        StemConnectEntry fresh;
        fresh.character = kNewEntryCharacter;
        working.entries[state.index] = fresh;
    }
    // The stem drawing reads the table while the dialog runs.
    DOCOPTIONBLOCK& options = GetDocOptions();
    const auto usedBefore = options.GraceNoteSpacing;
    options.GraceNoteSpacing = kTableInUse;
    const bool confirmed =
        RunModalDialogBool(StemConnectionItem::kTemplate, EditorProc, owner, &state, ResourceLibraryHandle);
    options.GraceNoteSpacing = usedBefore;
    if (!confirmed)
        return false;
    table = working;
    index = state.index;
    return true;
}

namespace {

constexpr uint16_t kStemConnectionKind = 10;
constexpr int32_t kStemZoomMinimum = -2, kStemZoomMaximum = 1;
constexpr int kStemColumns = 3;
constexpr double kStemCellPoints = 24;
constexpr char kStemZoomKey[] = "SelStemConnZoom", kStemRectKey[] = "SelStemConnWinpos";

// Each change of the table is written into the document options inside the dialog's edit.
void StoreDocumentTable(const StemConnectList& table) {
    SetDocumentStemConnections(table);
    SaveDocumentOptions();
}

class StemConnectionSelectDialog : public SelectDialog {
public:
    StemConnectionSelectDialog(HWND owner, const SelectionDialogItem* item)
        : SelectDialog(owner, LibraryString::SelectStemConnectionTitle, 0, item, true) {
        multipleSelection_ = false;
    }
    void InitZoomRange() override {
        zoomMinimum_ = kStemZoomMinimum;
        zoomMaximum_ = kStemZoomMaximum;
        zoom_ = LoadZoom();
    }
    void SaveZoom(int32_t zoom) override {
        Subsystem<ApplicationServices>().WriteSettingInt(SelectItems::kSettingsSection, kStemZoomKey, zoom);
    }
    int32_t LoadZoom() override {
        return Subsystem<ApplicationServices>().ReadSettingInt(SelectItems::kSettingsSection, kStemZoomKey,
                                                               SelectDialog::kDefaultZoom);
    }
    const char* WindowRectKey() override { return kStemRectKey; }
    uint16_t GetItemKind() override { return kStemConnectionKind; }
    bool FillItems() override { return true; }
    int GetItemCount() override {
        StemConnectList table;
        GetDocumentStemConnections(table);
        return table.Count();
    }
    SelectionDialogItem GetItem(int index) override {
        return SelectionDialogItem{static_cast<uint16_t>(index >= 0 && index < GetItemCount() ? index : 0xFFFF),
                                   kStemConnectionKind};
    }
    int FindItem(const SelectionDialogItem& item) override {
        return item.number < kStemConnectEntries ? item.number : -1;
    }
    bool IsItemValid(const SelectionDialogItem& item) override { return item.number != SelectItems::kNoItem; }
    bool EditItem(SelectionDialogItem& item, bool isNew) override {
        StemConnectList table;
        GetDocumentStemConnections(table);
        int index = isNew ? table.Count() : item.number;
        if (index >= kStemConnectEntries)
            return false;
        StartLibraryItemEdit(isNew, LibraryString::SelectStemConnectionTitle);
        const bool confirmed = RunStemConnectionEditor(window_, table, index, isNew);
        if (confirmed) {
            StoreDocumentTable(table);
            item = SelectionDialogItem{static_cast<uint16_t>(index), kStemConnectionKind};
        }
        EndEditTransaction(false, true);
        return confirmed;
    }
    bool DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem& newItem) override {
        StemConnectList table;
        GetDocumentStemConnections(table);
        const int to = table.Count();
        if (to >= kStemConnectEntries || !table.CopyEntry(item.number, to))
            return false;
        StoreDocumentTable(table);
        newItem = SelectionDialogItem{static_cast<uint16_t>(to), kStemConnectionKind};
        return true;
    }
    bool SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b) override {
        StemConnectList table;
        GetDocumentStemConnections(table);
        StartEditTransaction(LibraryString::MoveLibraryItemCaption);
        const bool swapped = table.SwapEntries(a.number, b.number);
        if (swapped)
            StoreDocumentTable(table);
        currentIndex_ = FindItem(b);
        EndEditTransaction(false, true);
        return swapped;
    }
    bool DeleteItem(const SelectionDialogItem& item, bool& removed) override {
        StemConnectList table;
        GetDocumentStemConnections(table);
        removed = table.RemoveEntry(item.number);
        if (!removed)
            return false;
        StoreDocumentTable(table);
        return true;
    }
    void GetGridSize(int& rows, int& columns) override {
        columns = kStemColumns;
        const RECT client = GridClient();
        const double scale = std::pow(2.0, zoom_ / 2.0);
        const int32_t height = static_cast<int32_t>(std::lround(kStemCellPoints * scale * 96 / 72)) + labelHeight_ + 1;
        rows = std::max<int>(1, (client.bottom - client.top) / std::max(height, 1));
    }
    bool DrawItem(int, const SelectionDialogItem& item, const RECT& cell) override {
        StemConnectList table;
        GetDocumentStemConnections(table);
        const int index = item.number < kStemConnectEntries ? item.number : 0;
        const StemConnectEntry& entry = table.GetEntry(index);
        if (entry.character == 0)
            return false;
        char name[130] = {};
        FontNumToName(EntryFont(entry).font, name, sizeof name);
        if (std::shared_ptr<GdiFace> face = GdiFace::Find(name, false, false)) {
            const double size = kStemCellPoints * std::pow(2.0, zoom_ / 2.0) * 96 / 72;
            const double scale = size / face->UnitsPerEm();
            const double height = (face->Ascent() - face->Descent()) * scale;
            const double x = cell.left + labelWidth_ + 2;
            const double baseline = cell.top + (cell.bottom - cell.top + height + labelHeight_) / 2.0;
            const uint32_t glyph = face->GlyphIndex(entry.character);
            Canvas().DrawGlyphs(*face, size, &glyph, &x, 1, baseline, 0);
        }
        const int numberWidth = DrawItemNumber(index + 1, cell, true);
        DrawLabelText(name, cell.left + numberWidth + 6, cell.top + (cell.bottom - cell.top) / 4.0);
        return true;
    }
};

} // namespace

bool RunStemConnectionSelectDialog(HWND owner, int& index) {
    const SelectionDialogItem item{static_cast<uint16_t>(index >= 0 ? index : 0), kStemConnectionKind};
    StemConnectionSelectDialog dialog(owner, &item);
    if (!dialog.DoModal())
        return false;
    index = dialog.current.number;
    return true;
}
