/*
 * Lists the fretboards of one chord's group in a grid, draws each for the chord's root and key,
 * and passes moves, copies and deletions on to the group. An item's number is its position in the
 * group plus one, and that conversion runs through all the methods. Swaps and removals also update
 * the chord metatools that refer to a fretboard, so these follow the group. ChooseChordFretboard
 * loads a chord, runs the dialog on it, then stores the chosen index in the reloaded chord. The
 * window title id selects the form: choosing with an append button, or display only.
 */
#include "Scv/ScoreDialogs/Selectors/FretboardSelectDialog.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Chords/FretManagement.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Chords/FretboardDrawing.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <cstring>
#include <string>

namespace {

constexpr char kFretboardZoomKey[] = "SelFretboardZoom", kFretboardRectKey[] = "SelFretboardWinpos";
constexpr float kFretboardCellZoom = 100;
// The window title with the chord's name stays below this length.
constexpr size_t kFretboardTitleBytes = 64;

// Item numbers start at 1 and fretboard indexes at 0, so item 3 is index 2. Item 0 gives -1, which
// is no fretboard.
int16_t FretboardIndexOf(const SelectionDialogItem& item) {
    return static_cast<int16_t>(item.number - 1);
}

SelectionDialogItem FretboardItemOf(int index) {
    return SelectionDialogItem{static_cast<uint16_t>(index + 1), FretboardSelect::kKind};
}

} // namespace

// The chord and key are kept for the life of the dialog: the chord decides which group is listed,
// and both are needed again for the title and for each cell.
FretboardSelectDialog::FretboardSelectDialog(HWND owner, int32_t titleId, const SelectionDialogItem* item,
                                             bool singleSelection, const ChordAssign& chord, int16_t key)
    : GridSelectDialog(owner,
                       {titleId, FretboardSelect::kKind, FretboardSelect::kZoomMinimum, FretboardSelect::kZoomMaximum,
                        FretboardSelect::kRowsAtZoom0, FretboardSelect::kColumnsAtZoom0, kFretboardZoomKey,
                        kFretboardRectKey},
                       item, singleSelection),
      chord_(chord), key_(key) {}

unsigned FretboardSelectDialog::GetTemplateId() {
    return FretboardSelect::kTemplate;
}

// The items are numbered 1 to count without gaps, so an item's place in the list equals its
// fretboard index. SwapItems relies on this when it sets the current index.
bool FretboardSelectDialog::FillItems() {
    const int count = CountFretGroupItems(chord_.GetFretGroupID());
    for (int n = 0; n < count; ++n)
        items_.Append(FretboardItemOf(n));
    return true;
}

// Only the no-item number is refused; the group itself is not consulted here.
bool FretboardSelectDialog::IsItemValid(const SelectionDialogItem& item) {
    return item.number != SelectItems::kNoItem;
}

// The display form takes no clicks and keys: its choice never changes.
bool FretboardSelectDialog::IsIndexSelectable(int index) {
    return !IsDisplay() && SelectDialog::IsIndexSelectable(index);
}

// The base class sets the buttons from the selection first, and this method then overrides some of
// them. Called in the other order, the base could undo these settings.
void FretboardSelectDialog::UpdateButtons() {
    SelectDialog::UpdateButtons();
    // Fretboards are edited in the fretboard editor of a chord: these buttons would change nothing here.
    for (int id : {SelectItems::kCreate, SelectItems::kEdit})
        SetDlgItemEnabled(window_, id, false);
    // In the display form nothing may look chosen, so the selection is cleared. OK is then enabled
    // by hand, because it is the button that closes this form and must not depend on a selection.
    if (IsDisplay()) {
        selection_.SetAll(false);
        SetDlgItemEnabled(window_, IDOK, true);
    }
}

// A negative index from the group means that no copy was made; newItem is then left as it was.
bool FretboardSelectDialog::DuplicateItem(const SelectionDialogItem& item, SelectionDialogItem& newItem) {
    const int16_t copy = DuplicateFretGroupItem(chord_, FretboardIndexOf(item));
    if (copy < 0)
        return false;
    newItem = FretboardItemOf(copy);
    return true;
}

// Exchanges two fretboards in one transaction that also covers the metatools, so a single undo
// brings both back together. The current index moves to b's place, which is where the moved
// fretboard now stands. The transaction is closed whatever the swap returns.
bool FretboardSelectDialog::SwapItems(const SelectionDialogItem& a, const SelectionDialogItem& b) {
    StartEditTransaction(LibraryString::MoveLibraryItemCaption);
    OnItemsSwapped(a, b);
    const bool swapped = SwapFretGroupItems(chord_, FretboardIndexOf(a), FretboardIndexOf(b));
    currentIndex_ = FretboardIndexOf(b);
    EndEditTransaction(false, true);
    return swapped;
}

bool FretboardSelectDialog::DeleteItem(const SelectionDialogItem& item, bool& removed) {
    // A fretboard that chords use stays when the user says no; the others still go.
    removed = DeleteFretGroupItem(chord_.GetFretGroupID(), FretboardIndexOf(item), true);
    return true;
}

void FretboardSelectDialog::OnItemsSwapped(const SelectionDialogItem& a, const SelectionDialogItem& b) {
    METACHORD::SwapFretboard(chord_.suffix, FretboardIndexOf(a), FretboardIndexOf(b));
}

// The metatools for this fretboard are deleted by the chord's suffix and the index, before the
// base class handles the removal in the list.
void FretboardSelectDialog::OnItemRemoved(const SelectionDialogItem& item, int index) {
    METACHORD::DeleteForFretboard(chord_.suffix, FretboardIndexOf(item));
    SelectDialog::OnItemRemoved(item, index);
}

// Adapts the template to the form after the base class has set the window up: the display form
// loses its editing buttons and gets a close text on OK, and only the choosing form keeps the
// append button.
void FretboardSelectDialog::OnInitDialog(HWND window, bool selectCurrent) {
    SelectDialog::OnInitDialog(window, selectCurrent);
    if (IsDisplay()) {
        // A display of the fretboards: nothing in it is chosen or changed.
        for (int id : {SelectItems::kCreate, SelectItems::kEdit, SelectItems::kDuplicate, SelectItems::kRemove,
                       SelectItems::kMoveEarlier, SelectItems::kMoveLater})
            HideDlgItem(window, id);
        DestroyDlgItem(window, IDCANCEL);
        char close[64] = {};
        LoadStringResourceA(LibraryString::CloseFretboardsButton, close, sizeof close);
        SetDlgItemTextFromBytes(window, IDOK, close);
        InvalidateRect(grid_, nullptr, TRUE);
    }
    char name[kFretboardTitleBytes] = {};
    // The key word is carried as a signed number and turned back here without losing bits: 40000
    // is held as -25536 and becomes 40000 again.
    const KeySigInfo key(static_cast<uint16_t>(key_));
    if (chord_.ToText(name, sizeof name, false, key) && name[0]) {
        const std::string title = std::string(title_) + ": " + name;
        // A title that would be too long is not cut; the window keeps its plain title. With a
        // 20-byte title and the 2-byte separator, a name of 41 bytes still fits (63) and one of 42
        // does not (64).
        if (title.size() < kFretboardTitleBytes)
            SetWindowTextA(window, title.c_str());
    }
    if (titleId_ != FretboardSelect::kChooseTitle)
        for (int id : {FretboardSelect::kAppend, FretboardSelect::kAppendLabel})
            DestroyDlgItem(window, id);
    UpdateButtons();
}

bool FretboardSelectDialog::OnCommand(int id, int notifyCode) {
    if (id != FretboardSelect::kAppend || titleId_ != FretboardSelect::kChooseTitle)
        return SelectDialog::OnCommand(id, notifyCode);
    // Zero means that no suffix is preselected in the chooser.
    uint16_t suffix = 0;
    if (RunChordSuffixForFretboard(window_, suffix, nullptr, chord_, key_, true)) {
        AppendFretGroup(chord_, suffix);
        // Set at once, because the group has already changed: the caller must hear of it even if
        // this dialog is later cancelled.
        edited = true;
        Reload();
        LayoutAndUpdate();
    }
    // The grid is repainted after a cancelled chooser too.
    InvalidateRect(grid_, nullptr, TRUE);
    UpdateWindow(grid_);
    return true;
}

bool FretboardSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    // Works on a copy, since the index is changed for each cell and chord_ must keep the fretboard
    // it came with.
    ChordAssign chord = chord_;
    chord.SetFretboardIndex(FretboardIndexOf(item));
    FretItem fretboard;
    const KeySigInfo key(static_cast<uint16_t>(key_));
    GState& g = GetGState();
    // The load comes first, so drawing is begun only when there is something to draw, and
    // EndDrawing is reached only after a successful begin. A fretboard that does not load still
    // shows its number.
    if (fretboard.LoadForChord(chord, true, key) &&
        g.BeginDrawingOn(&Canvas(), kFretboardCellZoom, OutputType::Screen, 0)) {
        DrawFretboardFitted(fretboard.CurrentDiagram(), InsetCell(cell), fretboard.Style(chord.fbStyleID),
                            fretboard.Instrument(), false);
        g.EndDrawing();
    }
    DrawItemNumber(item.number, cell, true);
    return true;
}

bool RunFretboardSelectDialog(HWND owner, int32_t titleId, uint16_t& number, bool* edited, bool singleSelection,
                              const ChordAssign* chord, int16_t key) {
    const SelectionDialogItem item{number, FretboardSelect::kKind};
    FretboardSelectDialog dialog(owner, titleId, &item, singleSelection, chord ? *chord : ChordAssign(), key);
    return RunForNumber(dialog, number, edited);
}

// Runs the chooser for one chord of a measure. The key comes from the chord's own position in the
// measure, so a key change before the chord is respected in the drawings.
bool ChooseChordFretboard(HWND owner, int16_t staff, int16_t measure, int index) {
    ChordAssign chord;
    if (!chord.Load(staff, measure, index))
        return false;
    KeySigInfo key;
    GetKeySigForChord(key, staff, measure, chord.horzEdu);
    // The number preselects the chord's present fretboard: index 2 opens on item 3, and choosing
    // item 3 again stores index 2.
    auto number = static_cast<uint16_t>(chord.FretboardIndex() + 1);
    bool edited = false;
    const bool confirmed = RunFretboardSelectDialog(owner, FretboardSelect::kChooseTitle, number, &edited, true, &chord,
                                                    static_cast<int16_t>(key.GetKeyWord()));
    // Without a choice the chord is not saved, but the group may have been changed in the dialog,
    // so the result is then the edited flag.
    if (!confirmed || number == 0 || number == SelectItems::kNoItem)
        return edited;
    // The dialog's moves may have re-pointed the chord: its record is read again.
    if (!chord.Load(staff, measure, index))
        return edited;
    // Opened only after the last early return, so leaving without a choice adds no step here. It
    // has to live until the chord is saved.
    KeptEdit edit(LibraryString::ChooseFretboardCaption);
    chord.SetFretboardIndex(number - 1);
    chord.Save(staff, measure, index);
    return true;
}
