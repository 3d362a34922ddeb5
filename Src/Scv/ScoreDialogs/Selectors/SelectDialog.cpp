/*
 * Runs a modal dialog that shows a library's items in a zoomable, scrolling grid and lets the user
 * choose, create, edit, duplicate, move or remove them. The modal run sends dialog messages
 * through SelectDialogProc and grid messages through GridProc, and both reach the same
 * SelectDialog by the data pointer. The chosen item is held as current, its position as
 * currentIndex_, and the selection as one bit per entry of items_; code that changes one has to
 * keep the others in step. After a change to the list or the zoom, LayoutAndUpdate derives the
 * grid, the scroll range and the buttons again. Subclasses supply the cells, the editor and the
 * settings keys through overrides.
 */
#include "Scv/ScoreDialogs/Selectors/SelectDialog.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Selectors/LibraryItemRemoval.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Shared by all select dialogs: a layout and button update runs only when no other is running.
bool layoutGuard = false;
constexpr float kFullScale = 100;

// The pixels of a size in points on the screen.
double PointsToPixels(double points) {
    // At 96 pixels and 72 points to the inch, 9 points become 12 pixels.
    return points * 96.0 / 72.0;
}

// The window procedure of the grid that OnInitDialog puts in place of the template's control. It
// keeps no state of its own: size, paint and mouse messages go straight to the dialog object.
int GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* dialog = static_cast<SelectDialog*>(data);
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_SIZE:
        if (dialog)
            dialog->LayoutAndUpdate();
        return 0;
    case WM_ERASEBKGND:
        // Erasing is reported as done because PaintGrid covers the whole client area from a
        // bitmap; a separate erase would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dialog)
            dialog->PaintGrid(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_GETDLGCODE:
        // Without this the dialog manager would take the arrow keys to move the focus between
        // controls, and OnKeyDown would not get them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (dialog)
            SendMessageW(dialog->Window(), WM_KEYDOWN, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (dialog)
            dialog->OnGridClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0,
                                (wParam & MK_CONTROL) != 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (dialog)
            dialog->OnGridDoubleClick(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    default:
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    }
}

// A rectangle stored as "left top right bottom"; false unless all four are there and it has a size.
bool ReadStoredRect(const char* key, RECT& rect) {
    char text[64] = {};
    Subsystem<ApplicationServices>().ReadSettingString(SelectItems::kSettingsSection, key, "", text, sizeof text);
    long left = 0, top = 0, right = 0, bottom = 0;
    // right and bottom must lie strictly beyond left and top, so "10 20 10 300" is refused for
    // having no width. rect is written only on success, and a missing setting reads as the empty
    // default, which gives no numbers.
    if (std::sscanf(text, "%ld %ld %ld %ld", &left, &top, &right, &bottom) != 4 || right <= left || bottom <= top)
        return false;
    rect = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
    return true;
}

// The buttons stay with the bottom edge (those of the items on the left, OK, Cancel and the zoom on the right), the
// grid stretches both ways and its scroll bar follows the right edge.
void AnchorControls(HWND window) {
    constexpr uint16_t kBottomLeft = kAnchorLeft | kAnchorBottom, kBottomRight = kAnchorRight | kAnchorBottom;
    for (int id : {IDOK, IDCANCEL, SelectItems::kZoomIn, SelectItems::kZoomOut})
        SetDlgItemAnchor(window, id, kBottomRight);
    for (int id : {SelectItems::kCreate, SelectItems::kEdit, SelectItems::kDuplicate, SelectItems::kRemove,
                   SelectItems::kMoveEarlier, SelectItems::kMoveLater})
        SetDlgItemAnchor(window, id, kBottomLeft);
    // Anchored to all four edges, the grid changes size with the dialog; the WM_SIZE it then gets
    // makes GridProc lay the cells out again.
    SetDlgItemAnchor(window, SelectItems::kGrid, kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);
    SetDlgItemAnchor(window, SelectItems::kScrollBar, kAnchorTop | kAnchorRight | kAnchorBottom);
}

// The drawing state's zooms as a message found them, given back when it has been handled: what the cells draw at
// their own zooms never reaches the score's drawing.
class ZoomsKept {
public:
    ZoomsKept() : zooms_(GStateSaver::SaveZoom()) {}
    ~ZoomsKept() { GStateSaver::RestoreZoom(zooms_); }
    ZoomsKept(const ZoomsKept&) = delete;
    ZoomsKept& operator=(const ZoomsKept&) = delete;

private:
    ZoomRecord zooms_;
};

int SelectDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* dialog = static_cast<SelectDialog*>(data);
    if (!dialog)
        return 0;
    // Built before any handler runs and destroyed after the last one, so every return path below
    // restores the zooms, including paints that a handler forces with UpdateWindow.
    const ZoomsKept kept;
    // A subclass sees each message first; a nonzero answer ends the handling here, so it also
    // replaces the default treatment below.
    if (const intptr_t handled = dialog->OnMessage(message, wParam, lParam))
        return static_cast<int>(handled);
    switch (message) {
    case WM_INITDIALOG:
        dialog->OnInitDialog(window, true);
        return 1;
    case WM_COMMAND:
        // A command given with Shift held does nothing.
        if (GetKeyState(VK_SHIFT) < 0)
            return 1;
        return dialog->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    case WM_KEYDOWN:
        return dialog->OnKeyDown(wParam, lParam) ? 1 : 0;
    case WM_VSCROLL:
        // The high word holds a thumb position only for the two thumb codes; Scroll ignores it for
        // the others.
        dialog->Scroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 1;
    case WM_MOVE:
    case WM_SIZE:
        // Moves and sizes during the set-up also arrive here, but SaveWindowRect writes nothing
        // until initialised_ is set.
        dialog->SaveWindowRect();
        return message == WM_MOVE ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace

namespace {

// "Create Shape", "Edit Expression": the verb and the kind of item the select dialog's title names.
ScvUString LibraryItemCaption(bool isNew, int32_t titleId) {
    constexpr int kLength = 64;
    char verb[kLength] = {}, title[kLength] = {};
    LoadStringResourceA(isNew ? LibraryString::CreateLibraryItemCaption : LibraryString::EditLibraryItemCaption, verb,
                        kLength);
    LoadStringResourceA(static_cast<UINT>(titleId), title, kLength);
    std::string kind = title;
    constexpr std::string_view kSelectPrefix = "Select ", kSelectionSuffix = " Selection";
    // Only one of the two forms is stripped: "Select Shape" gives "Shape" and "Expression
    // Selection" gives "Expression". A title with neither is used whole.
    if (kind.starts_with(kSelectPrefix))
        kind.erase(0, kSelectPrefix.size());
    else if (kind.ends_with(kSelectionSuffix))
        kind.erase(kind.size() - kSelectionSuffix.size());
    // An empty kind leaves the verb alone, without a trailing space.
    const std::string caption = kind.empty() ? std::string(verb) : std::string(verb) + " " + kind;
    return ScvUString(caption.c_str());
}

} // namespace

uint32_t StartLibraryItemEdit(bool isNew, int32_t titleId) {
    const ScvUString caption = LibraryItemCaption(isNew, titleId);
    return StartEditTransaction(caption.GetText());
}

// Merges the undo steps made after the step before, then looks up the resulting step and gives it
// the same caption StartLibraryItemEdit would use. With no document or no later step there is
// nothing to name and it returns.
void JoinLibraryItemSteps(uint32_t before, bool isNew, int32_t titleId) {
    JoinStepsSince(before, 0);
    eDocRec* document = eDocList::GetCurrentDocRec(false);
    const uint32_t joined = FindUndoStepAfter(before, true);
    const int32_t index = document && joined ? document->undoList.FindStep(joined) : -1;
    if (index < 0)
        return;
    UndoHeader& header = document->undoList.GetPointer(index)->header;
    header.type = 0;
    header.name = LibraryItemCaption(isNew, titleId);
}

// window_ holds the owner until OnInitDialog replaces it with the dialog's own window; DoModal
// relies on this when it passes window_ as the owner. A null item leaves current at its default.
SelectDialog::SelectDialog(HWND owner, int32_t titleId, int32_t typeFilter, const SelectionDialogItem* item,
                           bool singleSelection)
    : window_(owner), titleId_(titleId), typeFilter_(typeFilter), selection_(0, false),
      singleSelection_(singleSelection) {
    if (item)
        current = *item;
    LoadStringResourceA(static_cast<UINT>(titleId), title_, sizeof(title_));
}

SelectDialog::~SelectDialog() {
    items_.SetSize(0, true);
}

bool SelectDialog::DoModal() {
    // Fixed-size texts in the cells are drawn at their own size for the whole run.
    GState& g = GetGState();
    const float fixed = g.fixedFontScaling;
    g.fixedFontScaling = kFullScale;
    const bool confirmed =
        RunModalDialogBool(static_cast<WORD>(GetTemplateId()), SelectDialogProc, window_, this, ResourceLibraryHandle);
    // The earlier scale comes back as a whole number, after the dialog has closed and its last
    // cell has been painted.
    g.fixedFontScaling = std::round(fixed);
    return confirmed;
}

// A hook for subclasses, called just before the dialog ends; the argument is true for Cancel.
void SelectDialog::OnDialogEnd(bool) {}

// A hook that runs first in OnInitDialog, because the stored zoom is clamped to the range it sets.
// If minimum and maximum are equal, LayoutGrid hides the zoom buttons.
void SelectDialog::InitZoomRange() {}

// The zoom is stored before the layout because GetGridSize works from it. The call made by
// OnInitDialog comes before initialised_ is set, so there it saves the value, clamped if a range
// is set, and leaves the layout for later.
void SelectDialog::SetZoom(int32_t zoom) {
    zoom_ = zoom;
    SaveZoom(zoom);
    LayoutAndUpdate();
    if (grid_) {
        InvalidateRect(grid_, nullptr, TRUE);
        UpdateWindow(grid_);
    }
}

void SelectDialog::SaveZoom(int32_t) {}

int32_t SelectDialog::LoadZoom() {
    return kDefaultZoom;
}

// Finds the face for the item numbers and labels: the configured one, else Arial. If neither is
// found labelFace_ stays null, and the drawing methods below then draw nothing and return 0.
void SelectDialog::CreateLabelFont() {
    char face[33] = {};
    Subsystem<ApplicationServices>().ReadSettingString(SelectItems::kSettingsSection, "SansSerifFont", "Arial", face,
                                                       sizeof(face));
    labelFace_ = GdiFace::Find(face, false, false);
    if (!labelFace_)
        labelFace_ = GdiFace::Find("Arial", false, false);
    if (!labelFace_)
        return;
    const double scale = static_cast<double>(kSelectLabelHeight) / labelFace_->UnitsPerEm();
    // Ascent and descent are in font units, so they are scaled to the label height and rounded.
    // With 2048 units per em, an ascent of 1854, a descent of 434 and a height of 12, the sum is
    // 13.4 and gives 13.
    labelHeight_ = static_cast<int16_t>((labelFace_->Ascent() + labelFace_->Descent()) * scale + 0.5);
    // With a null canvas DrawFaceText only measures; three digits serve as the label width.
    labelWidth_ = static_cast<int16_t>(DrawFaceText(nullptr, *labelFace_, kSelectLabelHeight, "999", 0, 0, 0) + 0.5);
}

// Sets the dialog up in a fixed order: the zoom range before the zoom, the template's size before
// a stored size replaces it, the grid window before anything that anchors or measures it, and the
// items before the first layout.
void SelectDialog::OnInitDialog(HWND window, bool selectCurrent) {
    window_ = window;
    InitZoomRange();
    RECT rect{};
    GetWindowRect(window, &rect);
    // Taken while the window still has the template's size; RestoreWindowRect uses it as the lower
    // limit.
    minimumSize_ = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    scrollBar_ = GetDlgItem(window, SelectItems::kScrollBar);
    CreateLabelFont();
    HWND dialog = window;
    grid_ = ReplaceDlgItemWithDispWindow(&dialog, SelectItems::kGrid, GridProc, this);
    selection_.Resize(0, false);
    // The flag only ever switches multiple selection off; false leaves the value the class already
    // has.
    if (singleSelection_)
        multipleSelection_ = false;
    Reload();
    AnchorControls(window);
    RestoreWindowRect();
    // A stored zoom outside the class's range is brought into it.
    if (selectCurrent)
        SetZoom(zoomMinimum_ < zoomMaximum_ ? std::clamp(LoadZoom(), zoomMinimum_, zoomMaximum_) : LoadZoom());
    SetWindowTextA(window, title_);
    FocusDlgItem(window, SelectItems::kGrid);
    // From here on moves are saved and layouts run. Set earlier, the messages caused by
    // RestoreWindowRect would lay out a dialog that is only half set up.
    initialised_ = true;
    LayoutAndUpdate();
}

const char* SelectDialog::WindowRectKey() {
    return nullptr;
}

// A null key means the dialog does not remember its place. The text has the order ReadStoredRect
// expects.
void SelectDialog::SaveWindowRect() {
    const char* key = WindowRectKey();
    if (!key || !initialised_ || !window_)
        return;
    RECT rect{};
    GetWindowRect(window_, &rect);
    char text[64];
    std::snprintf(text, sizeof text, "%ld %ld %ld %ld", static_cast<long>(rect.left), static_cast<long>(rect.top),
                  static_cast<long>(rect.right), static_cast<long>(rect.bottom));
    Subsystem<ApplicationServices>().WriteSettingString(SelectItems::kSettingsSection, key, text);
}

void SelectDialog::RestoreWindowRect() {
    const char* key = WindowRectKey();
    RECT stored{};
    if (key && ReadStoredRect(key, stored)) {
        // Never smaller than the template, and kept on the screen.
        const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // The size is cut to the screen first and raised to the template's size second, so the
        // template wins on a screen smaller than it.
        const LONG width = std::max<LONG>(std::min<LONG>(stored.right - stored.left, screenWidth), minimumSize_.cx);
        const LONG height = std::max<LONG>(std::min<LONG>(stored.bottom - stored.top, screenHeight), minimumSize_.cy);
        // On a screen 1920 wide, a stored left of 1800 with a width of 800 is moved to 1120. The
        // inner maximum keeps the upper limit from falling below 0, which std::clamp requires.
        const LONG left = std::clamp<LONG>(stored.left, 0, std::max<LONG>(screenWidth - width, 0));
        const LONG top = std::clamp<LONG>(stored.top, 0, std::max<LONG>(screenHeight - height, 0));
        MoveWindow(window_, left, top, width, height, FALSE);
        return;
    }
    CentreOverAncestor(window_);
}

RECT SelectDialog::GridClient() const {
    RECT client{};
    if (grid_)
        GetClientRect(grid_, &client);
    return client;
}

// Needs no bounds check of its own: GetItem answers an index outside the list with the kNoItem
// placeholder. Callers may therefore pass computed targets such as -8.
bool SelectDialog::IsIndexSelectable(int index) {
    const SelectionDialogItem item = GetItem(index);
    return item.number != SelectItems::kNoItem && IsItemValid(item);
}

// Turns a point into an item index and, only when that item can be selected, stores it in
// currentIndex_. Callers that need the old index must read it beforehand. It changes neither
// current nor the selection bits.
bool SelectDialog::HitTest(POINT point) {
    const RECT client = GridClient();
    if (point.x < client.left || point.y < client.top || cellWidth_ <= 0 || cellHeight_ <= 0)
        return false;
    const int column = (point.x - client.left) / cellWidth_;
    const int row = (point.y - client.top) / cellHeight_;
    // The cell width is rounded down, which can leave a strip at the right: 405 pixels in 8
    // columns give cells of 50 and 5 spare pixels. Without this test a click there would count as
    // the first cell of the next row.
    if (column >= columns_)
        return false;
    // With 8 columns, scrolled by 2 rows, a click in visible row 2 and column 2 is item (2 + 2) *
    // 8 + 2 = 34.
    const int index = (row + scrollPosition_) * columns_ + column;
    if (!IsIndexSelectable(index))
        return false;
    currentIndex_ = index;
    return true;
}

bool SelectDialog::IsItemValid(const SelectionDialogItem& item) {
    return item.number != SelectItems::kNoItem && OtherInciExists(item.kind, item.number, 0);
}

// Lists every item of the dialog's kind. The numbers arrive as signed shorts and are cast back to
// unsigned, so those above 32767 keep their value. False means there are none, and Reload then
// leaves the list empty.
bool SelectDialog::FillItems() {
    SCVLIST<short> cmpers;
    ListOtherCmpers(static_cast<int16_t>(GetItemKind()), 0, 0xFFFF, cmpers);
    for (int i = 0; i < cmpers.GetSize(); ++i)
        items_.Append(SelectionDialogItem{static_cast<uint16_t>(cmpers[i]), GetItemKind()});
    return cmpers.GetSize() > 0;
}

void SelectDialog::AddItem(const SelectionDialogItem& item) {
    InsertItem(item, SelectionDialogItem{SelectItems::kNoItem, GetItemKind()});
}

// Inserts by number, which relies on the list already being in ascending order; an equal number
// goes in before the existing one. The second item is ignored here. selection_ must have one bit
// per item on entry.
void SelectDialog::InsertItem(const SelectionDialogItem& item, const SelectionDialogItem&) {
    int at = items_.GetSize();
    while (at > 0 && items_[at - 1].number >= item.number)
        --at;
    items_.InsertAt(at, 1, &item);
    selection_.AppendBit(false);
    // The bits after the new item move with their items.
    for (int i = items_.GetSize() - 1; i > at; --i)
        if (selection_.GetBit(i - 1))
            selection_.SetBit(i, false, false);
        else
            selection_.ClearBit(i);
    // The new item starts unselected. With items 1, 2, 5 and 5 selected, inserting 3 at index 2
    // moves the set bit from 2 to 3 and clears bit 2.
    selection_.ClearBit(at);
}

SelectionDialogItem SelectDialog::GetItem(int index) {
    if (index < 0 || index >= items_.GetSize())
        return SelectionDialogItem{SelectItems::kNoItem, GetItemKind()};
    return items_[index];
}

int SelectDialog::FindItem(const SelectionDialogItem& item) {
    for (int i = 0; i < items_.GetSize(); ++i)
        if (items_[i] == item)
            return i;
    return -1;
}

// With stopAtTwo the result is 0, 1 or 2, where 2 stands for two or more; that is all the buttons
// need to know.
int SelectDialog::CountSelected(bool stopAtTwo) const {
    int count = 0;
    for (int i = 0; i < itemCount_; ++i)
        if (selection_.GetBit(i) && ++count >= 2 && stopAtTwo)
            break;
    return count;
}

bool SelectDialog::IsSelected(int index) const {
    return index >= 0 && index < itemCount_ && selection_.GetBit(index);
}

void SelectDialog::UpdateButtons() {
    const int selected = CountSelected(true);
    UpdateSelectionButtons(selected);
    for (int id : {SelectItems::kDuplicate, SelectItems::kRemove})
        if (HWND button = GetDlgItem(window_, id))
            EnableWindow(button, selected > 0);
}

// Edit and OK need exactly one selected item. The move buttons go off when the item at that end is
// selected, the same condition on which MoveSelected refuses to move.
void SelectDialog::UpdateSelectionButtons(int selected) {
    if (HWND edit = GetDlgItem(window_, SelectItems::kEdit))
        EnableWindow(edit, selected == 1);
    if (HWND ok = GetDlgItem(window_, IDOK))
        EnableWindow(ok, selected == 1);
    if (HWND earlier = GetDlgItem(window_, SelectItems::kMoveEarlier))
        EnableWindow(earlier, selected > 0 && !IsSelected(0));
    if (HWND later = GetDlgItem(window_, SelectItems::kMoveLater))
        EnableWindow(later, selected > 0 && !IsSelected(itemCount_ - 1));
}

// Without an editor the answer is false, which OnCommand takes as no change: current and the list
// stay as they were.
bool SelectDialog::EditItem(SelectionDialogItem&, bool) {
    return false;
}

// newItem is written only on success; DuplicateSelected skips a source for which this returns
// false.
bool SelectDialog::DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem& newItem) {
    int16_t copy = 0;
    if (!DuplicateLibraryItem(static_cast<int16_t>(GetItemKind()), static_cast<int16_t>(item.number), copy))
        return false;
    newItem = SelectionDialogItem{static_cast<uint16_t>(copy), item.kind};
    return true;
}

// The hook runs before the library swap and inside the same transaction, so what it changes
// belongs to the same edit. The list of numbers does not change; the moved item is now found under
// b's number, so currentIndex_ goes there.
bool SelectDialog::SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b) {
    StartEditTransaction(LibraryString::MoveLibraryItemCaption);
    OnItemsSwapped(a, b);
    const bool swapped = SwapLibraryItems(static_cast<int16_t>(GetItemKind()), static_cast<int16_t>(a.number),
                                          static_cast<int16_t>(b.number));
    currentIndex_ = FindItem(b);
    EndEditTransaction(false, true);
    return swapped;
}

// The two results differ: false stops the whole removal, while true with removed false means the
// user kept this item and the others go on.
bool SelectDialog::DeleteItem(const SelectionDialogItem& item, bool& removed) {
    removed = false;
    const auto kind = static_cast<int16_t>(GetItemKind());
    const auto number = static_cast<int16_t>(item.number);
    if (!IsLibraryItemKind(kind))
        return false;
    // Asked before the removal, since afterwards the item may no longer be there to ask about.
    const bool used = IsLibraryItemUsed(kind, number);
    // The kind is the context: the in-use dialog offers the kind's own selection for a replacement.
    RemoveRequest request{number, kind, &removeAnswer_};
    if (!RemoveLibraryItem(window_, kind, request))
        return false;
    // An item in use that the user chose to keep stays where it is.
    removed = !(used && removeAnswer_ == RemoveAnswer::SkipUsed);
    return true;
}

void SelectDialog::OnItemsSwapped(const SelectionDialogItem&, const SelectionDialogItem&) {}

// Reports a removal as a chain of swaps that carries the item past all later ones: removing index
// 1 of 1, 2, 3, 4 reports (2, 3) and then (3, 4). items_ must still hold the removed item, so this
// runs before Reload. An index of -1 reports nothing.
void SelectDialog::OnItemRemoved(const SelectionDialogItem&, int index) {
    for (int i = index + 1; i >= 1 && i < items_.GetSize(); ++i)
        OnItemsSwapped(items_[i - 1], items_[i]);
}

std::vector<SelectionDialogItem> SelectDialog::SelectedItems() const {
    std::vector<SelectionDialogItem> selected;
    for (int i = 0; i < itemCount_ && i < items_.GetSize(); ++i)
        if (selection_.GetBit(i))
            selected.push_back(items_[i]);
    return selected;
}

// Copies each selected item and moves the selection from the sources to the copies. A source that
// cannot be copied stays selected.
void SelectDialog::DuplicateSelected() {
    const std::vector<SelectionDialogItem> sources = SelectedItems();
    StartEditTransaction(LibraryString::DuplicateLibraryItemCaption);
    std::vector<SelectionDialogItem> copies;
    // The copies take free numbers anywhere in the list: the sources are kept as items, not positions.
    for (auto source = sources.rbegin(); source != sources.rend(); ++source) {
        SelectionDialogItem copy;
        if (!DuplicateItem(*source, copy))
            continue;
        const int at = FindItem(*source);
        if (at >= 0)
            selection_.ClearBit(at);
        // The sources are taken from the last to the first, so current ends as the copy of the
        // earliest one that could be copied, and the layout scrolls to it.
        current = copy;
        InsertItem(copy, *source);
        itemCount_ = GetItemCount();
        copies.push_back(copy);
    }
    // Positions are looked up only now, when all the copies are in the list and no further
    // insertion can shift them.
    for (const SelectionDialogItem& copy : copies)
        if (const int at = FindItem(copy); at >= 0)
            selection_.SetBit(at, false, false);
    EndEditTransaction(false, true);
    LayoutAndUpdate();
}

// Moves every selected item one place by swapping it with its neighbour. Nothing happens if one of
// them is already at the end in that direction, so a group never closes up against the edge.
void SelectDialog::MoveSelected(bool towardsStart) {
    const int count = itemCount_;
    if (count < 2 || IsSelected(towardsStart ? 0 : count - 1))
        return;
    StartEditTransaction(LibraryString::MoveLibraryItemCaption);
    // The selection is copied first because the loop rebuilds it at the new positions; reading the
    // live bits would move an item twice.
    std::vector<bool> moving(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        moving[static_cast<size_t>(i)] = selection_.GetBit(i);
    selection_.SetAll(false);
    const int step = towardsStart ? -1 : 1;
    int first = -1, last = -1;
    for (int k = 0; k < count - 1; ++k) {
        // The item nearest the target end goes first, so a block stays together. Moving B and C of
        // A B C D towards the start gives B A C D and then B C A D.
        const int i = towardsStart ? k + 1 : count - 2 - k;
        if (!moving[static_cast<size_t>(i)])
            continue;
        SwapItems(GetItem(i), GetItem(i + step));
        currentIndex_ = i + step;
        selection_.SetBit(i + step, false, false);
        first = first < 0 ? i + step : std::min(first, i + step);
        last = std::max(last, i + step);
    }
    current = GetItem(currentIndex_);
    // EnsureVisible answers false both when the row is already in view and when it cannot scroll,
    // so the other end of the moved group is tried next.
    if (first >= 0 && !EnsureVisible(towardsStart ? first : last))
        EnsureVisible(towardsStart ? last : first);
    EndEditTransaction(false, true);
}

void SelectDialog::RemoveSelected() {
    const std::vector<SelectionDialogItem> doomed = SelectedItems();
    if (doomed.empty())
        return;
    StartEditTransaction(LibraryString::RemoveLibraryItemCaption);
    // The answer is shared by all items of one run through the pointer DeleteItem passes on; it is
    // reset here so that an earlier run does not decide for this one.
    removeAnswer_ = RemoveAnswer::Ask;
    // Removal goes from the last item to the first. items_ is left alone until Reload, so FindItem
    // still finds each position for the hook.
    for (auto item = doomed.rbegin(); item != doomed.rend(); ++item) {
        bool removed = false;
        if (!DeleteItem(*item, removed)) {
            // One failure cancels the transaction for the whole selection. The list has not been
            // reloaded, so it still shows the items from before.
            CancelEditTransaction();
            return;
        }
        if (removed)
            OnItemRemoved(*item, FindItem(*item));
    }
    EndEditTransaction(false, true);
    const int at = currentIndex_;
    Reload();
    // The item now at the old position becomes current: after removing index 9 of 10 items, index
    // 8 is taken. An empty list gives the placeholder. LayoutAndUpdate then selects it, as Reload
    // cleared all bits.
    current = GetItem(std::clamp(at, 0, std::max(GetItemCount() - 1, 0)));
    LayoutAndUpdate();
}

intptr_t SelectDialog::OnMessage(UINT, WPARAM, LPARAM) {
    return 0;
}

bool SelectDialog::OnCommand(int id, int) {
    switch (id) {
    case IDOK:
    case IDCANCEL:
        OnDialogEnd(id == IDCANCEL);
        EndDialogBool(window_, id == IDOK);
        return true;
    case SelectItems::kCreate:
    case SelectItems::kEdit: {
        // The editor works on a copy, so current changes only if EditItem confirms. A new item
        // starts with number 0, and the editor fills in the real one.
        SelectionDialogItem item = id == SelectItems::kCreate ? SelectionDialogItem{0, current.kind} : current;
        if (EditItem(item, id == SelectItems::kCreate)) {
            current = item;
            if (id == SelectItems::kCreate) {
                // Cleared so that the new item alone is selected: the layout below finds it
                // through current and sets its bit. edited is set for Edit only, not for Create.
                selection_.SetAll(false);
                AddItem(item);
            } else
                edited = true;
        }
        LayoutAndUpdate();
        InvalidateRect(grid_, nullptr, TRUE);
        UpdateWindow(grid_);
        FocusDlgItem(window_, SelectItems::kGrid);
        return true;
    }
    case SelectItems::kDuplicate:
    case SelectItems::kRemove:
    case SelectItems::kMoveEarlier:
    case SelectItems::kMoveLater: {
        const WaitCursorScope wait;
        if (id == SelectItems::kDuplicate)
            DuplicateSelected();
        else if (id == SelectItems::kRemove)
            RemoveSelected();
        else {
            MoveSelected(id == SelectItems::kMoveEarlier);
            // The qualified call runs this class's version even where a subclass overrides
            // UpdateButtons.
            SelectDialog::UpdateButtons();
        }
        InvalidateRect(grid_, nullptr, TRUE);
        UpdateWindow(grid_);
        FocusDlgItem(window_, SelectItems::kGrid);
        return true;
    }
    case SelectItems::kZoomIn:
    case SelectItems::kZoomOut:
        // The zoom comes from the stored setting; the buttons only step it within the range.
        SetZoom(std::clamp(zoom_ + (id == SelectItems::kZoomIn ? 1 : -1), zoomMinimum_, zoomMaximum_));
        return true;
    default:
        return false;
    }
}

// Works out a target index and leaves its check to SelectIndex, which ignores one that is out of
// range or invalid. The keys listed count as handled even when the selection does not move.
bool SelectDialog::OnKeyDown(WPARAM key, LPARAM) {
    const int i = currentIndex_, w = columns_, r = rows_;
    int target = -1;
    switch (key) {
    case VK_PRIOR:
        // A page is one row less than the grid shows, so one row stays in view: with 6 rows of 8
        // the step is 40. From index 50 it reaches 10; from 30 the target -10 does not exist, so
        // it goes to 0.
        target = IsIndexSelectable(i - w * (r - 1)) ? i - w * (r - 1) : 0;
        break;
    case VK_NEXT:
        target = IsIndexSelectable(i + w * (r - 1)) ? i + w * (r - 1) : itemCount_ - 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = itemCount_ - 1;
        break;
    case VK_LEFT:
        // Left and Right stop at the ends of a row instead of wrapping: with 8 columns, Left on
        // index 16 stays there.
        target = i % w == 0 ? i : i - 1;
        break;
    case VK_RIGHT:
        target = i % w == w - 1 ? i : i + 1;
        break;
    case VK_UP:
        target = i - w;
        break;
    case VK_DOWN:
        target = i + w;
        break;
    default:
        return false;
    }
    if (i >= 0)
        SelectIndex(target);
    return true;
}

unsigned SelectDialog::GetTemplateId() {
    return SelectItems::kTemplate;
}

int SelectDialog::IndexOfCurrent() {
    return FindItem(current);
}

// The default grid at zoom 0 is 6 rows by 8 columns; each step adds one of each, so a higher zoom
// shows more and smaller cells.
void SelectDialog::GetGridSize(int& rows, int& columns) {
    rows = zoom_ + 6;
    columns = zoom_ + 8;
}

int SelectDialog::GetItemCount() {
    return items_.GetSize();
}

void SelectDialog::Reload() {
    items_.SetSize(0, true);
    const bool filled = FillItems();
    // Shrinking to nothing first drops all old bits; resizing directly would leave them set at
    // positions that may now hold other items.
    selection_.Resize(0, false);
    selection_.Resize(std::max(GetItemCount(), 0), false);
    if (!filled)
        items_.SetSize(0, true);
}

// Derives all grid state from current, the item list and the zoom. current is looked up again by
// value, so it is still found after the list has changed; if it is gone, the first item takes its
// place.
void SelectDialog::LayoutGrid() {
    int rows = 1, columns = 1;
    GetGridSize(rows, columns);
    // A zoom outside what the grid can show still leaves one cell.
    rows_ = static_cast<int16_t>(std::clamp(rows, 1, 1000));
    columns_ = static_cast<int16_t>(std::clamp(columns, 1, 1000));
    itemCount_ = GetItemCount();
    selection_.Resize(std::max(itemCount_, 0), false);
    currentIndex_ = std::clamp(IndexOfCurrent(), 0, std::max(itemCount_ - 1, 0));
    if (itemCount_ > 0)
        selection_.SetBit(currentIndex_, false, false);
    const RECT client = GridClient();
    // At least one pixel, so HitTest does not divide by zero while the grid has no size.
    cellWidth_ = std::max<int32_t>(1, (client.right - client.left) / columns_);
    cellHeight_ = std::max<int32_t>(1, (client.bottom - client.top) / rows_);
    const int64_t cells = static_cast<int64_t>(rows_) * columns_;
    // The rows needed, rounded up, less the rows shown: 100 items in 6 rows of 8 need 13 rows, so
    // the last scroll position is 7.
    maximumScroll_ = itemCount_ <= cells ? 0 : static_cast<int32_t>((itemCount_ + columns_ - 1) / columns_ - rows_);
    // Puts the row of the current item at the bottom when it lies beyond the first page: index 60
    // is in row 7, which gives position 2 and shows rows 2 to 7.
    scrollPosition_ = currentIndex_ < cells ? 0 : currentIndex_ / columns_ - rows_ + 1;
    scrollPosition_ = std::clamp(scrollPosition_, 0, maximumScroll_);
    if (scrollBar_) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // No page size is set, so the thumb can reach nMax itself, and the range is exactly the
        // set of valid scroll positions.
        info.fMask = SIF_RANGE | SIF_POS;
        info.nMin = 0;
        info.nMax = maximumScroll_;
        info.nPos = scrollPosition_;
        SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
        EnableWindow(scrollBar_, maximumScroll_ >= 1);
    }
    current = GetItem(currentIndex_);
    const bool zoomable = zoomMinimum_ != zoomMaximum_;
    for (int id : {SelectItems::kZoomIn, SelectItems::kZoomOut})
        if (HWND button = GetDlgItem(window_, id))
            ShowWindow(button, zoomable ? SW_SHOW : SW_HIDE);
    if (HWND in = GetDlgItem(window_, SelectItems::kZoomIn))
        EnableWindow(in, zoom_ < zoomMaximum_);
    if (HWND out = GetDlgItem(window_, SelectItems::kZoomOut))
        EnableWindow(out, zoomMinimum_ < zoom_);
}

// The one entry to the layout. Messages sent while it runs, such as a WM_SIZE for the grid, come
// back here and are dropped by the guard.
void SelectDialog::LayoutAndUpdate() {
    if (!initialised_ || layoutGuard)
        return;
    layoutGuard = true;
    LayoutGrid();
    UpdateButtons();
    layoutGuard = false;
}

// With draw false nothing is painted and the text is only measured, so a cell can find the room
// its number takes. The text starts 2 pixels inside the cell.
int SelectDialog::DrawItemNumber(long number, const RECT& cell, bool draw) {
    if (!labelFace_)
        return 0;
    char text[24];
    std::snprintf(text, sizeof(text), "%ld", number);
    const double size = PointsToPixels(kItemNumberPoints);
    // DrawFaceText places text by its baseline, so the scaled ascent is added to the top of the
    // cell.
    const double baseline = cell.top + labelFace_->Ascent() * size / labelFace_->UnitsPerEm();
    return static_cast<int>(DrawFaceText(draw ? canvas_ : nullptr, *labelFace_, size, text, cell.left + 2, baseline,
                                         SelectItems::kNumberColour) +
                            0.5);
}

// Works only while PaintGrid runs, since canvas_ is null at other times.
int SelectDialog::DrawLabelText(const std::string& text, double x, double top) {
    if (!labelFace_ || !canvas_)
        return 0;
    const double size = PointsToPixels(kItemNumberPoints);
    const double baseline = top + labelFace_->Ascent() * size / labelFace_->UnitsPerEm();
    return static_cast<int>(DrawFaceText(canvas_, *labelFace_, size, text, x, baseline, SelectItems::kNumberColour) +
                            0.5);
}

// Draws the visible cells into a bitmap and copies it to the window in one go. canvas_ points to
// that bitmap only during this call, so DrawItem must not keep it.
void SelectDialog::PaintGrid(HDC dc) {
    const RECT client = GridClient();
    const int width = std::max<int>(1, client.right), height = std::max<int>(1, client.bottom);
    std::unique_ptr<GdiDC> bitmap = GdiDC::CreateBitmap(width, height);
    if (!bitmap)
        return;
    canvas_ = bitmap.get();
    bitmap->FillRect(0, 0, width, height, GetSysColor(COLOR_WINDOW));
    std::vector<RECT> counted;
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            const RECT cell{client.left + column * cellWidth_, row * cellHeight_ + client.top,
                            client.left + column * cellWidth_ + cellWidth_,
                            row * cellHeight_ + cellHeight_ + client.top};
            const int index = column + columns_ * (row + scrollPosition_);
            const SelectionDialogItem item = GetItem(index);
            // A kNoItem number normally marks a cell past the end of the list. For kCharacterKind
            // it does not, so those cells are drawn as well.
            if (item.kind != SelectItems::kCharacterKind && item.number == SelectItems::kNoItem)
                continue;
            // The clip keeps a large drawing from spilling into its neighbours; it is undone
            // before the result is tested, so leaving the loop never leaves it set.
            bitmap->ClipRect(cell.left, cell.top, cell.right, cell.bottom);
            const bool drawn = DrawItem(index, item, cell);
            bitmap->RestoreClip();
            // A false answer ends this row only; the rows below are still tried.
            if (!drawn)
                break;
            // Inverted after the drawing so that the item's own colours are reversed, leaving out
            // the pixels where the separator lines run.
            if (IsSelected(index))
                bitmap->InvertRect(cell.left + (column > 0 ? 1 : 0), cell.top, cell.right, cell.bottom - 1);
            counted.push_back(cell);
        }
    const GdiPen pen{SelectItems::kSeparatorColour, 1};
    bitmap->NewPath();
    for (const RECT& cell : counted) {
        // The half pixel centres the one-pixel line on a pixel column; on a whole coordinate it
        // would be spread over two.
        bitmap->MoveTo(cell.right - 0.5, cell.top);
        bitmap->LineTo(cell.right - 0.5, cell.bottom);
        bitmap->MoveTo(cell.left, cell.bottom - 0.5);
        bitmap->LineTo(cell.right, cell.bottom - 0.5);
    }
    bitmap->StrokePath(pen);
    canvas_ = nullptr;
    bitmap->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    UpdateCaption();
}

// Scrolls by the smallest amount that shows the item's row and answers true only if it scrolled.
// With 6 rows at position 2, rows 2 to 7 are visible; row 9 needs 9 + 1 - 2 - 6 = 2 more.
bool SelectDialog::EnsureVisible(int index) {
    if (columns_ <= 0)
        return false;
    const int row = index / columns_;
    int amount = 0;
    if (row < scrollPosition_)
        amount = row - scrollPosition_;
    else if (row <= scrollPosition_ + rows_ - 1)
        return false;
    else
        amount = row + 1 - scrollPosition_ - rows_;
    const int position = scrollPosition_ + amount;
    if (maximumScroll_ <= 0 || position < 0 || position > maximumScroll_)
        return false;
    ScrollBy(amount);
    return true;
}

// Keeps the position, the scroll bar and the grid in step. It only marks the grid for repainting;
// callers that want it at once follow with UpdateWindow.
void SelectDialog::ScrollBy(int rows) {
    scrollPosition_ = std::clamp(scrollPosition_ + rows, 0, std::max(maximumScroll_, 0));
    if (scrollBar_)
        SendMessageW(scrollBar_, SBM_SETPOS, static_cast<WPARAM>(scrollPosition_), TRUE);
    if (grid_)
        InvalidateRect(grid_, nullptr, TRUE);
}

void SelectDialog::Scroll(int code, int trackPosition) {
    const int p = scrollPosition_, m = maximumScroll_;
    int target = p;
    switch (code) {
    case SB_LINEUP:
        target = p - 1;
        break;
    case SB_LINEDOWN:
        target = p + 1;
        break;
    case SB_PAGEUP:
        target = p - rows_;
        break;
    case SB_PAGEDOWN:
        target = p + rows_;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = m;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        target = trackPosition;
        break;
    default:
        return;
    }
    target = std::clamp(target, 0, std::max(m, 0));
    // Stops when everything fits or the position stays the same, which saves a repaint for each
    // thumb message that does not reach a new row.
    if (m <= 0 || target == p)
        return;
    ScrollBy(target - p);
    UpdateWindow(grid_);
}

// Makes one item the whole selection. current, currentIndex_ and the bit are set together because
// later layouts and key moves each start from a different one of them.
void SelectDialog::SelectIndex(int index) {
    if (!IsIndexSelectable(index))
        return;
    EnsureVisible(index);
    current = GetItem(index);
    selection_.SetAll(false);
    selection_.SetBit(index, false, false);
    currentIndex_ = index;
    UpdateButtons();
    InvalidateRect(grid_, nullptr, TRUE);
    UpdateWindow(grid_);
}

void SelectDialog::OnGridClick(POINT point, bool shift, bool ctrl) {
    FocusDlgItem(window_, SelectItems::kGrid);
    // Read before HitTest, which overwrites currentIndex_ with the clicked item; the range for
    // Shift starts here.
    const int anchor = currentIndex_;
    if (!HitTest(point))
        return;
    const int hit = currentIndex_;
    if (multipleSelection_ && shift && anchor >= 0) {
        for (int i = std::min(anchor, hit); i <= std::max(anchor, hit); ++i)
            if (IsIndexSelectable(i))
                selection_.SetBit(i, false, false);
        // The start of the range stays current, so a further Shift click extends from the same
        // item. Ranges only add: 3 to 7 followed by a Shift click on 5 leaves 3 to 7 selected.
        currentIndex_ = anchor;
    } else if (multipleSelection_ && ctrl) {
        if (selection_.GetBit(hit))
            selection_.ClearBit(hit);
        else {
            current = GetItem(hit);
            selection_.SetBit(hit, false, false);
        }
    } else {
        current = GetItem(hit);
        selection_.SetAll(false);
        selection_.SetBit(hit, false, false);
    }
    UpdateButtons();
    InvalidateRect(grid_, nullptr, TRUE);
    UpdateWindow(grid_);
}

void SelectDialog::OnGridDoubleClick(POINT point) {
    // Posted rather than sent, so the dialog ends after the grid has finished with this message.
    // The first click of the pair has already selected the item, and OK goes through the normal
    // command path.
    if (HitTest(point))
        PostMessageW(window_, WM_COMMAND, IDOK, 0);
}
