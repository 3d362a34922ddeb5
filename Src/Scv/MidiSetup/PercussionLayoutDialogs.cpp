/*
 * Runs the dialogs in which percussion layouts are chosen, designed and stored. The selection
 * dialog lists the layouts and opens the designer, which edits a working copy of the notes in a
 * DesignerState shared by its dialog procedure, helper functions and preview window. CommitCurrent
 * carries the controls into the current note, while RefreshList and ShowCurrent carry the notes
 * back to the controls, so a handler that moves to another note commits first. On OK the notes are
 * checked, note codes of types no longer held are deleted if the user agrees, and only then is the
 * layout stored.
 */
#include "Scv/MidiSetup/PercussionLayoutDialogs.h"
#include "Scv/ScoreDialogs/Staves/StaffAttributesDialog.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Dyna/LibraryItems.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxFrame.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/MidiSetup/PercussionPopups.h"
#include "Scv/MidiSetup/PercussionPreview.h"
#include "Scv/ScoreDialogs/Selectors/LibraryItemRemoval.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace pld = PercussionLayoutDesigner;

constexpr uint16_t kLayoutKind = LibraryItemKind::PercussionMaps;
// Indexed like PercussionNoteInfo::noteheads: 0 closed, 1 half, 2 whole, 3 double whole. AddNote
// fills the noteheads in the same order, so a change of order here must be made there and in
// kSymbolButtons too.
constexpr int kNoteheadItems[4] = {pld::kClosed, pld::kHalf, pld::kWhole, pld::kDoubleWhole};
// The place of a button in this array is the notehead index that DesignerProc hands to
// ChooseNotehead.
constexpr int kSymbolButtons[4] = {pld::kChooseClosed, pld::kChooseHalf, pld::kChooseWhole, pld::kChooseDoubleWhole};
// The preview's staff space in pixels (24 MVPU on the screen), and its first column of staff lines alone.
constexpr double kPreviewSpace = 8;
constexpr int kPreviewLead = 12;
// Counts the terminating null, so a field is read up to 255 UTF-16 units.
constexpr int kTextBufferLength = 256;
// The buttons of the selection dialog that percussion layouts do not offer: a list of names does not zoom.
constexpr int kHiddenButtons[] = {SelectItems::kZoomIn, SelectItems::kZoomOut};
constexpr int kLabelLeft = 4;
constexpr int kRowsMinimum = 1;
// A row of the list: a line of the 9-point label font.
constexpr int kRowHeight = 18;

// GetText is tested for null because building a std::u16string from a null pointer is undefined; a
// type without text gives an empty name.
std::u16string NoteTypeName(uint16_t type) {
    ScvString name;
    GetPercNoteTypeName(name, type);
    const ScvUString wide(name);
    return wide.GetText() ? std::u16string(wide.GetText()) : std::u16string();
}

// A notehead as its edit shows it: the one character.
std::u16string NoteheadText(uint32_t code) {
    std::u16string text;
    if (code == 0)
        return text;
    // Characters above U+FFFF need a surrogate pair in UTF-16. For 0x1D158 the remainder is
    // 0xD158: its upper bits 0x34 give 0xD834 and its lower ten bits 0x158 give 0xDD58.
    if (code >= 0x10000) {
        code -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (code >> 10));
        text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        text += static_cast<char16_t>(code);
    }
    return text;
}

// The inverse of NoteheadText: 0xD834 0xDD58 becomes 0x1D158 again. Only the first character
// counts, anything typed after it is ignored, and an empty field means no notehead (0).
uint32_t NoteheadOf(const std::u16string& text) {
    if (text.empty())
        return 0;
    const char16_t first = text[0];
    if (first >= 0xD800 && first < 0xDC00 && text.size() > 1 && text[1] >= 0xDC00 && text[1] < 0xE000)
        return 0x10000 + ((static_cast<uint32_t>(first) - 0xD800) << 10) + (text[1] - 0xDC00);
    return first;
}

std::u16string LayoutItemText(HWND dialog, int id) {
    WCHAR buffer[kTextBufferLength] = {};
    // The count returned leaves out the terminating null, so it is the length of the string.
    const int n = GetDlgItemTextW(dialog, id, buffer, kTextBufferLength);
    return std::u16string(buffer, static_cast<size_t>(std::max(0, n)));
}

// The staff measures drawn with the layout: every staff of the score's list at every measure whose staff record in
// effect is a percussion staff naming it.
template <typename Visit> void ForEachLayoutStaffMeasure(int16_t layoutId, Visit visit) {
    const int measures = MSPEC::CountMeasures();
    // Slots count from 1 until SlotToInst returns 0. Negative and placeholder staves are passed
    // over without ending the walk, since real staves may follow them.
    for (int slot = 1;; ++slot) {
        const int16_t staff = SlotToInst(kScoreIUList, slot, kIUPlainStaff);
        if (staff == 0)
            break;
        if (staff < 0 || staff == kPlaceholderStaff)
            continue;
        for (int16_t measure = 1; measure <= measures; ++measure) {
            // Loaded anew for each measure, because the staff record in effect can change along
            // the staff. The drum staff record is looked up only once the load has succeeded and
            // the staff is known to be a percussion staff.
            StaffSpec spec;
            if (spec.Load(staff, measure, 0, kStaffSpecRecordVersion) && spec.IsPercussion() &&
                LoadDrumStaffRecOf(spec.drumStaff).mapId == layoutId)
                visit(staff, measure);
        }
    }
}

// The designer's working data, alive on the stack of RunPercussionLayoutDesigner while the modal
// dialog runs. Edits stay in notes until FinishDesigner saves them, so Cancel has no layout to
// restore.
struct DesignerState {
    // Points to the local id in RunPercussionLayoutDesigner; InitDesigner replaces a 0 there with
    // a free number.
    int16_t* layoutId = nullptr;
    int16_t staff = -1;
    std::vector<PercussionNoteInfo> notes;
    // Index into notes and also the row in the list box; -1 when there is no note.
    int current = -1;
    // Set by Cancel so that CommitCurrent ignores field notifications that arrive while the dialog
    // closes.
    bool closing = false;
    SVPercNoteTypeMenu noteType;
    HWND preview = nullptr;
};

// The current note on a staff, once with each of its noteheads: short, half, whole and double-whole durations.
void PaintPreview(HWND window, const DesignerState& state) {
    // BeginPaint and EndPaint must pair even when no bitmap could be made: they validate the
    // window, and without that Windows would go on sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // Kept at 1 or more so that a collapsed window does not ask for a bitmap of no size.
    const int width = std::max<int>(1, client.right), height = std::max<int>(1, client.bottom);
    // Everything is drawn into a bitmap and copied over at the end, so the half-drawn staff does
    // not flicker on the screen.
    if (std::unique_ptr<GdiDC> bitmap = GdiDC::CreateBitmap(width, height)) {
        bitmap->FillRect(0, 0, width, height, GetSysColor(COLOR_WINDOW));
        const bool has = state.current >= 0 && state.current < static_cast<int>(state.notes.size());
        const PercussionNoteInfo note = has ? state.notes[static_cast<size_t>(state.current)] : PercussionNoteInfo{};
        const GdiFace* face = PercussionNoteheadFace();
        DrawPercussionStaffPreview(*bitmap, RECT{0, 0, kPreviewLead, height}, kPreviewSpace, 0, 0, face, false, false);
        const int column = (width - kPreviewLead) / 4;
        for (int i = 0; i < 4; ++i) {
            // The last cell runs to the right edge and takes what the division leaves over. At a
            // width of 203 the column is 191 / 4 = 47, the cells start at 12, 59, 106 and 153, and
            // the last is 50 wide.
            const RECT cell{kPreviewLead + i * column, 0, i == 3 ? width : kPreviewLead + (i + 1) * column, height};
            DrawPercussionStaffPreview(*bitmap, cell, kPreviewSpace, note.staffPosition, note.noteheads[i], face, false,
                                       has && note.noteheads[i] != 0);
        }
        bitmap->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    }
    EndPaint(window, &paint);
}

int PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    const auto* state = static_cast<const DesignerState*>(data);
    if (message != WM_PAINT || !state)
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    PaintPreview(window, *state);
    return 0;
}

void RepaintPreview(const DesignerState& state) {
    // The background need not be erased, as PaintPreview fills the whole client area itself.
    if (state.preview)
        InvalidateRect(state.preview, nullptr, FALSE);
}

// A row names the note type and its staff position; the noteheads show in the preview, in the music font.
std::u16string RowText(const PercussionNoteInfo& note) {
    const std::u16string name =
        note.noteType == 0 ? LoadStringResourceText(LibraryString::NoPercNoteTypeChosen) : NoteTypeName(note.noteType);
    // Digits and the minus sign are ASCII, so widening them char by char is enough; a position of
    // -3 gives the name followed by "(-3)".
    const std::string position = std::to_string(note.staffPosition);
    return name + u"  (" + std::u16string(position.begin(), position.end()) + u")";
}

// Rebuilds every row from the notes. The rows are added in the order of the notes and their
// indexes are used as note indexes, so the list box must not sort.
void RefreshList(HWND dialog, DesignerState& state) {
    SendDlgItemMessageW(dialog, pld::kNotes, LB_RESETCONTENT, 0, 0);
    for (const PercussionNoteInfo& note : state.notes) {
        const std::u16string row = RowText(note);
        SendDlgItemMessageW(dialog, pld::kNotes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    // A list that has notes always has a current one. With no notes, current stays -1, which
    // clears the selection in LB_SETCURSEL.
    if (state.current < 0 && !state.notes.empty())
        state.current = 0;
    SendDlgItemMessageW(dialog, pld::kNotes, LB_SETCURSEL, static_cast<WPARAM>(state.current), 0);
}

// Overwrites the controls with the current note, so typed values not yet committed are lost.
// Without a current note the fields show a default note and are disabled.
void ShowCurrent(HWND dialog, DesignerState& state) {
    const int count = static_cast<int>(state.notes.size());
    if (state.current >= count)
        return;
    const PercussionNoteInfo note =
        state.current >= 0 ? state.notes[static_cast<size_t>(state.current)] : PercussionNoteInfo{};
    state.noteType.SelectCommand(note.noteType);
    SetDlgItemInt(dialog, pld::kPosition, static_cast<UINT>(note.staffPosition), TRUE);
    for (int i = 0; i < 4; ++i)
        SetDlgItemTextW(dialog, kNoteheadItems[i], NoteheadText(note.noteheads[i]).c_str());
    const bool has = state.current >= 0;
    for (int id :
         {pld::kNoteType, pld::kPosition, pld::kClosed, pld::kHalf, pld::kWhole, pld::kDoubleWhole, pld::kDelete,
          pld::kChooseClosed, pld::kChooseHalf, pld::kChooseWhole, pld::kChooseDoubleWhole, pld::kPreview})
        SetDlgItemEnabled(dialog, id, has);
    RepaintPreview(state);
    // Up and Down depend on the position too. Of three notes, the first enables only Down, the
    // last only Up, and a single note neither.
    SetDlgItemEnabled(dialog, pld::kUp, has && state.current > 0);
    SetDlgItemEnabled(dialog, pld::kDown, has && state.current < count - 1);
}

// The controls become the current note.
void CommitCurrent(HWND dialog, DesignerState& state) {
    // Besides a closing dialog, this turns away an empty list, where the controls show no real
    // note.
    if (state.closing || state.current < 0 || state.current >= static_cast<int>(state.notes.size()))
        return;
    PercussionNoteInfo& note = state.notes[static_cast<size_t>(state.current)];
    const int32_t type = state.noteType.GetSelection();
    // A negative selection is stored as 0, the value that RowText and the check on OK treat as no
    // type chosen.
    note.noteType = static_cast<uint16_t>(std::max(0, type));
    BOOL ok = FALSE;
    // Read as signed, since positions may be negative, then limited to the 16 bits of the field:
    // 40000 becomes 32767. Text that is not a number reads as 0.
    note.staffPosition = static_cast<int16_t>(std::clamp<int32_t>(
        static_cast<int32_t>(GetDlgItemInt(dialog, pld::kPosition, &ok, TRUE)), INT16_MIN, INT16_MAX));
    for (int i = 0; i < 4; ++i)
        note.noteheads[i] = NoteheadOf(LayoutItemText(dialog, kNoteheadItems[i]));
    note.spare = 0;
    const int keep = state.current;
    // The row holds the type's name and the position, both of which may just have changed, so the
    // rows are built again.
    RefreshList(dialog, state);
    state.current = keep;
    SendDlgItemMessageW(dialog, pld::kNotes, LB_SETCURSEL, static_cast<WPARAM>(keep), 0);
    RepaintPreview(state);
}

// A notehead chosen from the music font's characters goes into its field and the note.
void ChooseNotehead(HWND dialog, DesignerState& state, int index) {
    // The first commit takes in what was typed, so the symbol dialog opens on the character now in
    // the field. The second, after the field is set, puts the chosen character into the note and
    // the preview.
    CommitCurrent(dialog, state);
    if (state.current < 0 || state.current >= static_cast<int>(state.notes.size()))
        return;
    auto character = static_cast<int32_t>(state.notes[static_cast<size_t>(state.current)].noteheads[index]);
    if (!RunSymbolSelectDialog(dialog, character, kMusicFont))
        return;
    SetDlgItemTextW(dialog, kNoteheadItems[index], NoteheadText(static_cast<uint32_t>(character)).c_str());
    CommitCurrent(dialog, state);
}

void InitDesigner(HWND dialog, DesignerState& state) {
    // The menu and the preview window have to exist before ShowCurrent, at the end, selects a type
    // and repaints.
    state.noteType.Build(dialog, pld::kNoteType, &GetPercNoteTypeMenu(), state.staff);
    HWND window = dialog;
    state.preview = ReplaceDlgItemWithDispWindow(&window, pld::kPreview, PreviewProc, &state);
    state.notes.clear();
    if (*state.layoutId != 0) {
        PercussionNoteInfo note;
        // Entries are numbered from 0 without a known count; the first one that fails to load ends
        // the list.
        for (int i = 0; LoadPercussionEntry(*state.layoutId, i, note); ++i)
            state.notes.push_back(note);
    }
    ScvUString name;
    if (*state.layoutId != 0) {
        LoadPercussionMapName(*state.layoutId, name);
    } else {
        *state.layoutId = GetFreePercussionMapNumber();
        // A new layout gets its number at once because the proposed name contains it: number 3
        // gives the default name followed by " 3".
        const std::string number = " " + std::to_string(*state.layoutId);
        name = ScvUString((LoadStringResourceText(LibraryString::DefaultPercLayoutName) +
                           std::u16string(number.begin(), number.end()))
                              .c_str());
    }
    // The limit holds for typing only, not for text set by the program, so SavePercussionLayout
    // cuts the name once more.
    SendDlgItemMessageW(dialog, pld::kName, EM_LIMITTEXT, pld::kNameLength, 0);
    SetDlgItemUString(dialog, pld::kName, name);
    RefreshList(dialog, state);
    ShowCurrent(dialog, state);
}

void AddNote(HWND dialog, DesignerState& state) {
    const MusicCharacters& m = GetMusicCharacters();
    PercussionNoteInfo note;
    // The heads come from the document's music characters, with the quarter head as the closed
    // one.
    note.noteheads[0] = static_cast<uint32_t>(m[symQuartHead]);
    note.noteheads[1] = static_cast<uint32_t>(m[symHalfHead]);
    note.noteheads[2] = static_cast<uint32_t>(m[symWholeHead]);
    note.noteheads[3] = static_cast<uint32_t>(m[symDwholeHead]);
    // The note goes in right after the current one: with current at 2 it becomes index 3, and in
    // an empty list index 0.
    const int at = state.current < 0 ? 0 : state.current + 1;
    state.notes.insert(state.notes.begin() + at, note);
    state.current = at;
    RefreshList(dialog, state);
    ShowCurrent(dialog, state);
}

// Swaps the current note with its neighbour and keeps it current. A move past either end does
// nothing. The caller commits first, since ShowCurrent rewrites the fields.
void MoveNote(HWND dialog, DesignerState& state, int by) {
    const int to = state.current + by;
    if (state.current < 0 || to < 0 || to >= static_cast<int>(state.notes.size()))
        return;
    std::swap(state.notes[static_cast<size_t>(state.current)], state.notes[static_cast<size_t>(to)]);
    state.current = to;
    RefreshList(dialog, state);
    ShowCurrent(dialog, state);
}

// The checks of OK; true when the layout was saved.
bool FinishDesigner(HWND dialog, DesignerState& state) {
    // Pressing Enter triggers OK without taking the focus from the field being edited, so its text
    // has not been committed by EN_KILLFOCUS yet.
    CommitCurrent(dialog, state);
    int at = -1;
    switch (CheckPercussionLayoutNotes(state.notes, at)) {
    case PercussionLayoutFault::kNoNotes:
        AfxMessageBox(LibraryString::PercLayoutHasNoNotes, MB_OK | MB_ICONINFORMATION);
        return false;
    case PercussionLayoutFault::kUntyped:
        // The note without a type is made current before the message, so the user returns to the
        // right one.
        state.current = at;
        RefreshList(dialog, state);
        ShowCurrent(dialog, state);
        AfxMessageBox(LibraryString::PercLayoutNoteHasNoType, MB_OK | MB_ICONINFORMATION);
        return false;
    case PercussionLayoutFault::kDuplicate: {
        const std::u16string text = LoadStringResourceText(LibraryString::PercLayoutTypeUsedTwice) + u" " +
                                    NoteTypeName(state.notes[static_cast<size_t>(at)].noteType);
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    case PercussionLayoutFault::kNone:
        break;
    }
    // This first pass only collects the types. The codes are deleted in a second pass after Yes,
    // so answering No leaves the music untouched and the designer open.
    const std::vector<uint16_t> lost = PercussionNoteTypesOutside(*state.layoutId, state.notes, false);
    if (!lost.empty()) {
        std::u16string names;
        for (uint16_t type : lost)
            names += (names.empty() ? u"" : u", ") + NoteTypeName(type);
        const std::u16string question =
            LoadStringResourceText(LibraryString::PercLayoutRemovesNoteTypes) + u" " + names;
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        PercussionNoteTypesOutside(*state.layoutId, state.notes, true);
    }
    ScvUString name;
    GetDlgItemUString(dialog, pld::kName, name, pld::kNameLength);
    SavePercussionLayout(*state.layoutId, name, state.notes);
    return true;
}

// Returns 1 for messages dealt with here and 0 for the rest. The state arrives as the pointer
// given to RunModalDialogBool.
int DesignerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<DesignerState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        InitDesigner(dialog, *state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case pld::kAdd:
        // The new note becomes current and fills the fields, so the note being left has to be
        // stored first.
        CommitCurrent(dialog, *state);
        AddNote(dialog, *state);
        return 1;
    case pld::kDelete:
        if (state->current >= 0 && state->current < static_cast<int>(state->notes.size())) {
            state->notes.erase(state->notes.begin() + state->current);
            // The following note moves into the gap and becomes current; after the last row, the
            // one before it does. Deleting index 2 of three gives min(2, 1) = 1, and deleting the
            // only note gives -1.
            state->current = std::min(state->current, static_cast<int>(state->notes.size()) - 1);
            RefreshList(dialog, *state);
            ShowCurrent(dialog, *state);
        }
        return 1;
    case pld::kUp:
    case pld::kDown:
        CommitCurrent(dialog, *state);
        MoveNote(dialog, *state, id == pld::kUp ? -1 : 1);
        return 1;
    case pld::kNotes:
        if (code == LBN_SELCHANGE) {
            // The row chosen is read before the note left is written back into its row.
            const auto selected = static_cast<int>(SendDlgItemMessageW(dialog, pld::kNotes, LB_GETCURSEL, 0, 0));
            CommitCurrent(dialog, *state);
            if (selected >= 0 && selected < static_cast<int>(state->notes.size()))
                state->current = selected;
            // Writing the note left back rebuilt the rows: the row chosen is selected again.
            SendDlgItemMessageW(dialog, pld::kNotes, LB_SETCURSEL, static_cast<WPARAM>(state->current), 0);
            ShowCurrent(dialog, *state);
        }
        return 1;
    case pld::kNoteType:
        if (code == 1)
            CommitCurrent(dialog, *state);
        return 0;
    case pld::kChooseClosed:
    case pld::kChooseHalf:
    case pld::kChooseWhole:
    case pld::kChooseDoubleWhole:
        // The case labels are exactly the four entries of kSymbolButtons, so the search always
        // finds one; kChooseWhole gives index 2.
        if (code == BN_CLICKED)
            ChooseNotehead(dialog, *state,
                           static_cast<int>(std::find(std::begin(kSymbolButtons), std::end(kSymbolButtons), id) -
                                            std::begin(kSymbolButtons)));
        return 1;
    case pld::kPosition:
    case pld::kClosed:
    case pld::kHalf:
    case pld::kWhole:
    case pld::kDoubleWhole:
        // Fields are committed on leaving them rather than on each keystroke, as a commit rebuilds
        // the whole list.
        if (code == EN_KILLFOCUS)
            CommitCurrent(dialog, *state);
        return 0;
    case IDOK:
        if (FinishDesigner(dialog, *state))
            EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        // Has to be set before the dialog ends, as a field losing the focus on the way out would
        // otherwise still be committed.
        state->closing = true;
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

DrumLibSelectDialog::DrumLibSelectDialog(HWND owner, const SelectionDialogItem* item, int16_t staff)
    : SelectDialog(owner, LibraryString::SelectPercLayoutTitle, 0, item, true), staff_(staff) {}

// Equal limits leave no room to zoom. The buttons can be hidden only once the window exists.
void DrumLibSelectDialog::InitZoomRange() {
    zoomMinimum_ = zoomMaximum_ = zoom_ = 0;
    for (int id : kHiddenButtons)
        if (window_)
            HideDlgItem(window_, id);
}

uint16_t DrumLibSelectDialog::GetItemKind() {
    return kLayoutKind;
}

// Wraps the designer in one edit transaction, which is ended on cancel as well so that each start
// has its end. The item takes the layout's number only after a save; for a new layout, id starts
// at 0 and comes back as the number given to it.
bool DrumLibSelectDialog::EditItem(SelectionDialogItem& item, bool isNew) {
    StartLibraryItemEdit(isNew, LibraryString::SelectPercLayoutTitle);
    int16_t id = isNew ? int16_t{0} : static_cast<int16_t>(item.number);
    const bool saved = RunPercussionLayoutDesigner(window_, id, staff_);
    if (saved)
        item.number = static_cast<uint16_t>(id);
    EndEditTransaction(false, true);
    return saved;
}

bool DrumLibSelectDialog::DrawItem(int, const SelectionDialogItem& item, const RECT& cell) {
    ScvUString name;
    // A layout whose name cannot be loaded is reported as not drawn.
    if (!LoadPercussionMapName(static_cast<int16_t>(item.number), name))
        return false;
    const ScvString text(name);
    DrawLabelText(text.GetText() ? text.GetText() : "", cell.left + kLabelLeft, cell.top);
    return true;
}

void DrumLibSelectDialog::GetGridSize(int& rows, int& columns) {
    const RECT client = GridClient();
    // Only whole rows count: a height of 200 gives 200 / 18 = 11. A height under 18 would give 0,
    // hence the minimum.
    rows = std::max(kRowsMinimum, static_cast<int>(client.bottom / kRowHeight));
    columns = 1;
}

bool RunDrumLibSelectDialog(HWND owner, uint16_t& number, bool* edited, int16_t staff) {
    const SelectionDialogItem item{number, kLayoutKind};
    DrumLibSelectDialog dialog(owner, &item, staff);
    const bool confirmed = dialog.DoModal();
    // Reported after Cancel too, because layouts may have been edited in the dialog before it was
    // dismissed; number changes on OK only.
    if (edited)
        *edited = dialog.edited;
    if (confirmed)
        number = dialog.current.number;
    return confirmed;
}

namespace {

// A layout in use that the user removes may hand its staves to another, chosen here.
const GlobalReset layoutChooserRegistered(
    [] {
        // No single staff is involved when a layout is removed, so the chooser passes -1.
        RegisterLibraryItemChooser(LibraryItemKind::PercussionMaps, [](HWND owner, uint16_t& number) {
            return RunDrumLibSelectDialog(owner, number, nullptr, -1);
        });
    },
    ResetRound::StartUp);

} // namespace

uint16_t ChooseStaffPercussionLayout(HWND parent, int16_t number, bool staffStyle) {
    const auto old = static_cast<uint16_t>(GetDrumStaffMapId(staffStyle, number));
    uint16_t chosen = old;
    // Cancel returns before any transaction is opened. A staff style passes -1, since its number
    // is not that of a staff.
    if (!RunDrumLibSelectDialog(parent, chosen, nullptr, staffStyle ? int16_t{-1} : number))
        return old;
    StartEditTransaction(LibraryString::ChoosePercLayoutCaption);
    // The record is loaded whole and only its mapId replaced, so its other settings are stored
    // back as they were.
    DrumStaffRec record = LoadDrumStaffRec(staffStyle, number);
    record.mapId = static_cast<int16_t>(chosen);
    SaveDrumStaffRec(staffStyle, number, record);
    // Comes before the views are updated, so that they are not redrawn with the map of the
    // previous layout.
    InvalidateCurrentPercussionMap();
    EndEditTransaction(false, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    return chosen;
}

bool RunPercussionLayoutDesigner(HWND owner, int16_t& layoutId, int16_t staff) {
    DesignerState state;
    // The dialog works on a copy of the id: a new layout gets a free number during set-up, and on
    // Cancel the caller must still see its own value.
    int16_t id = layoutId;
    state.layoutId = &id;
    state.staff = staff;
    if (!RunModalDialogBool(pld::kTemplate, DesignerProc, owner, &state, ResourceLibraryHandle))
        return false;
    layoutId = id;
    return true;
}

// Missing types are looked for before duplicates, so two untyped notes count as untyped and not as
// a type used twice. Types 5, 0, 5 give kUntyped with at = 1, and types 5, 7, 5 give kDuplicate
// with at = 2. Without a faulty note, at stays -1.
PercussionLayoutFault CheckPercussionLayoutNotes(const std::vector<PercussionNoteInfo>& notes, int& at) {
    at = -1;
    if (notes.empty())
        return PercussionLayoutFault::kNoNotes;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].noteType == 0) {
            at = static_cast<int>(i);
            return PercussionLayoutFault::kUntyped;
        }
    for (size_t i = 0; i < notes.size(); ++i)
        for (size_t j = i + 1; j < notes.size(); ++j)
            if (notes[i].noteType == notes[j].noteType) {
                at = static_cast<int>(j);
                return PercussionLayoutFault::kDuplicate;
            }
    return PercussionLayoutFault::kNone;
}

std::vector<uint16_t> PercussionNoteTypesOutside(int16_t layoutId, const std::vector<PercussionNoteInfo>& notes,
                                                 bool remove) {
    std::vector<uint16_t> found;
    // 0 stands for a layout not yet numbered, which no music can be drawn with.
    if (layoutId == 0)
        return found;
    const auto held = [&](uint16_t type) {
        return std::any_of(notes.begin(), notes.end(), [&](const PercussionNoteInfo& n) { return n.noteType == type; });
    };
    ForEachPart([&](uint16_t) {
        ForEachLayoutStaffMeasure(layoutId, [&](int16_t staff, int16_t measure) {
            for (int layer = 0; layer < kLayerCount; ++layer) {
                GFHOLD holder;
                TGRAF graph;
                // A layer without entries in this measure has nothing to look at.
                if (graph.LoadFrame(staff, measure, layer, {.holder = &holder, .percussion = true}) == 0)
                    continue;
                for (int e = 0; e < graph.GetEntryCount(); ++e) {
                    const TENTRY& entry = *graph.GetEntry(e);
                    if (!entry.IsValid() || !entry.IsNote())
                        continue;
                    // The bound keeps the index inside the entry's fixed notes array.
                    for (int n = 0; n < std::min(entry.NoteCount(), kMaxEntryNotes); ++n) {
                        const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
                        NoteCodeRec code;
                        // A note without a stored code, or with a type the layout still holds, is
                        // left alone.
                        if (code.LoadForNote(entry.entnum, id) < 0 || held(code.noteType))
                            continue;
                        if (std::find(found.begin(), found.end(), code.noteType) == found.end())
                            found.push_back(code.noteType);
                        // Stands outside the test for new types: a type met on ten notes is listed
                        // once, but all ten codes have to go.
                        if (remove)
                            DeleteNoteCodeOfNote(entry.entnum, id);
                    }
                }
            }
        });
        return true;
    });
    return found;
}

void SavePercussionLayout(int16_t layoutId, const ScvUString& name, const std::vector<PercussionNoteInfo>& notes) {
    ScvUString kept = name;
    // A name of 60 units is cut to its first 48; a shorter one is stored as it is.
    if (kept.GetStrLength() > pld::kNameLength)
        kept = ScvUString(std::u16string(kept.GetText(), pld::kNameLength).c_str());
    SavePercussionMapName(layoutId, kept);
    // The notes are appended one by one, so the old entries must go first or they would remain
    // ahead of the new ones.
    DeletePercussionEntries(layoutId);
    // Taken by value, so clearing spare does not touch the caller's notes.
    for (PercussionNoteInfo note : notes) {
        note.spare = 0;
        AppendPercussionEntry(layoutId, note);
    }
    InvalidateCurrentPercussionMap();
}

// The staff attributes dialog's button opens the layouts of a percussion staff.
const StaffPercussionLayoutRegistration staffPercussionLayouts(&ChooseStaffPercussionLayout);
