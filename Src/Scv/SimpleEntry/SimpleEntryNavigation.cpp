// The Simple Entry navigation keys (10060-10067) and the selection's move to another layer.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCaretEntry.h"
#include "Scv/SimpleEntry/SimpleEntryMouse.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool CaretOption() {
    return GetSimpleEntryOptions().caret;
}

// Stands for the option being on and the caret not hidden; the other conditions tested for the
// menu's "shown" are not asked here.
bool CaretShownNow() {
    return CaretOption() && !GetSimpleEntryState().caretHidden;
}

void ShowCaretAt(int16_t staff, int16_t measure, int32_t position) {
    SimpleEntryState& caret = GetSimpleEntryState();
    // The move comes first and the hidden flag is cleared afterwards, whatever it was before.
    caret.MoveCaret(staff, measure, position);
    caret.caretHidden = false;
}

void HideCaret() {
    GetSimpleEntryState().caretHidden = true;
}

void LoadLayerFrame(TGRAF& frame, int16_t staff, int16_t measure, int layer) {
    frame.LoadFrame(staff, measure, layer);
}

void LoadNavigationFrame(TGRAF& frame, int16_t staff, int16_t measure) {
    LoadLayerFrame(frame, staff, measure, GetCurrentLayer());
}

// The valid entries of a frame in frame order.
std::vector<TENTRY*> ValidEntries(TGRAF& frame) {
    // The pointers lead into the frame, which therefore has to stay loaded while the list is in
    // use.
    std::vector<TENTRY*> entries;
    for (int i = 0; i < frame.GetEntryCount(); ++i)
        if (TENTRY* entry = frame.GetEntry(i); entry->IsValid())
            entries.push_back(entry);
    return entries;
}

bool IsFull(const TGRAF& frame, int16_t measure) {
    // Music longer than the measure counts as full too.
    return frame.GetDuration() >= MSPEC(measure).GetMeasureDuration(false);
}

// A measure the keys leave is filled with rests by the mouse input's fill, but only when its layer has music that
// stops short: nothing else is an edit, so a key that only moves marks nothing changed.
void FillMeasureLeftByKeys(int16_t staff, int16_t measure) {
    if (!GetSimpleEntryOptions().fillWithRests || staff <= 0 || measure <= 0)
        return;
    TGRAF frame;
    LoadNavigationFrame(frame, staff, measure);
    // With a start of 0 and a measure of 4096, a layer ending at 3072 is filled. One ending at 0
    // has no music and one ending at 4096 has no gap, so neither opens an edit.
    if (frame.GetDuration() <= GetMeasureStartPos(measure) || IsFull(frame, measure))
        return;
    FillLeftMeasure(measure, staff, false);
}

// The staves of the view top to bottom: the page's staff system in page view (when it keeps a list of its own),
// else the score's list.
uint16_t ViewStaffList(int16_t measure) {
    // Outside page view, or for a measure whose system has no list, the score's list is used.
    ToolHost* host = GetToolHost();
    if (host && host->CurrentViewMode() == ViewMode::Page)
        if (const int16_t system = StaffSystemSpec::FindSystemOfMeasure(measure);
            system > 0 && IUListExists(static_cast<uint16_t>(system)))
            return static_cast<uint16_t>(system);
    return kScoreIUList;
}

// The nearest staff above (up) or below the staff in the view's list that is shown in the measure; 0 when none.
int16_t NeighbourStaff(int16_t staff, int16_t measure, bool up) {
    const uint16_t list = ViewStaffList(measure);
    // A staff that is missing from the list has no neighbours in this view.
    const int slot = InstToSlot(list, staff, -1);
    if (slot <= 0)
        return 0;
    const int count = CountInstruments(list, -1);
    // Slots count from 1. From slot 3 of 5, going up tries 2 and 1, going down 4 and 5.
    for (int s = up ? slot - 1 : slot + 1; s >= 1 && s <= count; s += up ? -1 : 1) {
        const int16_t other = SlotToInst(list, s, -1);
        // Hidden staves are stepped over, and hiding is asked for this measure, so the same key
        // can reach different staves in different measures.
        if (other > 0 && !StaffSpec(other, MeasPoint{measure, 0}).IsHidden())
            return other;
    }
    return 0;
}

// The entry's note indices from the bottom up: by pitch, on tablature by string.
std::vector<int> NotesFromBottom(const TENTRY& entry, bool tablature) {
    std::vector<int> order;
    for (int n = 0; n < entry.numNotes; ++n)
        order.push_back(n);
    // Outside tablature the notes' stored order is taken as the order by pitch. On tablature they
    // are sorted by string number, and notes on the same string by their id.
    if (tablature) {
        auto key = [&entry](int n) {
            const auto id = static_cast<int16_t>(entry.notes[n].GetNoteID());
            return std::pair<int16_t, int16_t>{GetNoteString(entry.entnum, id), id};
        };
        std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
    }
    return order;
}

void SelectOnlyNote(TENTRY& entry, int note) {
    // The old selection is cleared first, because selecting a note is a separate step that does
    // not replace it here.
    ClearSimpleSelection();
    entry.SelectNote(note, true);
}

// Where the selection stands before and after a command.
struct SelectionMark {
    // All four values take part in the comparison, so choosing another note of the same entry
    // counts as a change through the mask.
    int32_t entry = 0;
    uint32_t mask = 0;
    int16_t staff = 0, measure = 0;
    static SelectionMark Now() {
        const NoteSelection& selection = GetNoteSelection();
        const PendingSimpleEntry& pending = GetPendingSimpleEntry();
        return {selection.entry, selection.mask, pending.staff, pending.measure};
    }
    bool operator==(const SelectionMark&) const = default;
};

// Carries out one navigation key; an object serves a single command. Run notes the starting place,
// hands over to WithSelection or WithoutSelection, and then does the caret move and redrawing that
// the steps asked for. The boolean results of the two branches say whether the key was handled,
// not whether anything moved.
class Navigation {
public:
    explicit Navigation(int32_t command) : command(command) {}
    bool Run();

private:
    bool WithSelection();
    bool WithoutSelection();
    bool MoveToStaff(int16_t staff, int16_t measure, int32_t position, bool up);
    bool Vertical(TENTRY& entry, bool up);
    bool Next(std::vector<TENTRY*>& entries, size_t at);
    bool Previous(std::vector<TENTRY*>& entries, size_t at);
    // The first entry of the measure takes the selection from the selected entry; false when the measure is empty.
    bool CarryToMeasure(int16_t target, const TENTRY& from, bool first);
    bool RestorePrevious();

    int32_t command;
    // The place the selection had when the key arrived. These stay unchanged during the command,
    // so they still name the measure being left after the pending place has moved.
    int16_t staff = 0, measure = 0;
    // The caret follows the selection's end after the command.
    bool moveCaret = false;
};

bool Navigation::CarryToMeasure(int16_t target, const TENTRY& from, bool first) {
    TGRAF frame;
    LoadNavigationFrame(frame, staff, target);
    std::vector<TENTRY*> entries = ValidEntries(frame);
    // Nothing has been changed yet at this point, so the caller can try another measure or show
    // the caret instead.
    if (entries.empty())
        return false;
    // The source entry is copied before the selection moves, so it is read as it stood under the
    // key.
    const TENTRY copy = from;
    CarrySelection(first ? *entries.front() : *entries.back(), copy);
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    // The pending staff and measure are set along with the selection, because the entry number
    // alone does not say where it stands.
    pending.staff = staff;
    pending.measure = target;
    BringSimpleMeasureIntoView(staff, target);
    // Both measures are drawn again: the one left, to lose its highlight, and the one reached, to
    // gain it.
    RedrawMeasureInPlace(measure);
    RedrawMeasureInPlace(target);
    HideCaret();
    moveCaret = true;
    return true;
}

bool Navigation::MoveToStaff(int16_t from, int16_t at, int32_t position, bool up) {
    const int16_t other = NeighbourStaff(from, at, up);
    // At the top or bottom staff nothing happens, yet the key counts as handled.
    if (other == 0)
        return true;
    // The measure is filled while it is still the one being left, before the selection goes to the
    // other staff.
    FillMeasureLeftByKeys(from, at);
    SelectEntryBeforePosition(at, other, position, up, true, true);
    BringSimpleMeasureIntoView(other, at);
    return true;
}

// Steps through the notes of a chord first and leaves the staff only past its last note. A rest,
// or a single selected note, goes straight to the neighbouring staff.
bool Navigation::Vertical(TENTRY& entry, bool up) {
    const bool tablature = SimpleSelectionStaffKind() == SimpleStaffKind::Tablature;
    if (entry.IsNote() && entry.numNotes > 0) {
        const std::vector<int> order = NotesFromBottom(entry, tablature);
        // From a wholly selected chord the first key picks one end: the top note going up, the
        // bottom note going down.
        if (entry.numNotes > 1 && entry.AreAllNotesSelected()) {
            SelectOnlyNote(entry, up ? order.back() : order.front());
            return true;
        }
        // The selected note nearest the move's end, and the note beyond it.
        int rank = -1;
        // Going up takes the highest selected note, going down the lowest. With ranks 0 and 2
        // selected out of four, up starts from 2 and reaches 3, while down starts from 0 and
        // leaves the chord.
        for (int r = 0; r < static_cast<int>(order.size()); ++r)
            if (entry.IsNoteSelected(order[static_cast<size_t>(r)]) && (rank < 0 || up))
                rank = r;
        // A rank of -1 means no note is selected, and the move then goes to the neighbouring
        // staff.
        const int to = rank < 0 ? -1 : rank + (up ? 1 : -1);
        if (to >= 0 && to < static_cast<int>(order.size())) {
            SelectOnlyNote(entry, order[static_cast<size_t>(to)]);
            HideCaret();
            return true;
        }
    }
    // The entry's start position is passed on, so the selection lands at about the same time on
    // the other staff.
    return MoveToStaff(staff, measure, entry.elldur, up);
}

bool Navigation::Next(std::vector<TENTRY*>& entries, size_t at) {
    TENTRY& selected = *entries[at];
    // Within the measure the selection simply passes to the following entry.
    if (at + 1 < entries.size()) {
        CarrySelection(*entries[at + 1], selected);
        HideCaret();
        moveCaret = true;
        return true;
    }
    TGRAF frame;
    LoadNavigationFrame(frame, staff, measure);
    // After the last entry of an unfinished layer, the first key shows the caret at the end of the
    // music and a second one goes on to the next measure. A full layer has no room for the caret,
    // so the search below starts at once.
    if (CaretOption() && !IsFull(frame, measure)) {
        if (GetSimpleEntryState().caretHidden) {
            ShowCaretAt(staff, measure, frame.GetDuration());
        } else if (MSPEC::MeasureExists(measure + 1)) {
            FillMeasureLeftByKeys(staff, measure);
            SelectEntryBeforePosition(static_cast<int16_t>(measure + 1), staff, 0, false, true, true);
        }
        return true;
    }
    // With the caret off, measures without music are skipped. With it on, the search ends at the
    // next measure, since an empty one takes the caret.
    for (int16_t m = static_cast<int16_t>(measure + 1); MSPEC::MeasureExists(m); ++m) {
        if (CarryToMeasure(m, selected, true))
            return true;
        if (CaretOption()) {
            ShowCaretAt(staff, m, 0);
            ClearSimpleSelectionKeepingPrevious();
            return true;
        }
    }
    // No later measure took the selection, so it stays where it is.
    return true;
}

bool Navigation::Previous(std::vector<TENTRY*>& entries, size_t at) {
    // A shown caret is only hidden, which leaves the selected entry as the current place; the next
    // key then moves on from it.
    if (CaretShownNow()) {
        HideCaret();
        BringSimpleMeasureIntoView(staff, measure);
        return false;
    }
    TENTRY& selected = *entries[at];
    if (at > 0) {
        CarrySelection(*entries[at - 1], selected);
        HideCaret();
        moveCaret = true;
        return true;
    }
    // The search goes backwards over the measures shown for this staff and ends when none is left,
    // which is reported as 0.
    for (int16_t m = PreviousShownMeasure(staff, measure); m > 0; m = PreviousShownMeasure(staff, m)) {
        TGRAF frame;
        LoadNavigationFrame(frame, staff, m);
        if (!ValidEntries(frame).empty()) {
            if (IsFull(frame, m)) {
                // A full measure is entered from its end, so its last entry takes the selection.
                CarryToMeasure(m, selected, false);
            } else {
                ShowCaretAt(staff, m, frame.GetDuration());
                ClearSimpleSelectionKeepingPrevious();
            }
            return true;
        }
        if (CaretOption()) {
            ShowCaretAt(staff, m, 0);
            ClearSimpleSelectionKeepingPrevious();
            return true;
        }
    }
    // With the caret on, the loop returns from its first measure in every case, so this point
    // means that there was no earlier one. The caret then goes to the start of measure 1.
    if (CaretOption())
        ShowCaretAt(staff, 1, 0);
    return true;
}

// Handles a key while an entry is selected. The entry is searched among the valid ones of the
// current layer, and its index there is what Next and Previous step from.
bool Navigation::WithSelection() {
    TGRAF frame;
    LoadNavigationFrame(frame, staff, measure);
    std::vector<TENTRY*> entries = ValidEntries(frame);
    const int32_t number = GetNoteSelection().entry;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [number](const TENTRY* e) { return e->entnum == number; });
    // A selection that is not in the current layer of this staff-measure cannot be moved, and the
    // key is reported as not handled.
    if (found == entries.end())
        return false;
    const auto at = static_cast<size_t>(found - entries.begin());
    TENTRY& selected = **found;
    switch (command) {
    case SimpleNavigation::AllNotes:
        // A rest or a single note has nothing more to select.
        if (!selected.IsNote() || selected.numNotes < 2)
            return false;
        selected.SelectAllNotes(true);
        return true;
    case SimpleNavigation::Escape:
        // Escape works in two stages: the first key hides a shown caret, the next one clears the
        // selection but remembers it.
        if (CaretShownNow())
            HideCaret();
        else
            ClearSimpleSelectionKeepingPrevious();
        return true;
    case SimpleNavigation::Up:
    case SimpleNavigation::Down:
        return Vertical(selected, command == SimpleNavigation::Up);
    case SimpleNavigation::Next:
        return Next(entries, at);
    case SimpleNavigation::Previous:
        return Previous(entries, at);
    case SimpleNavigation::NextMeasure:
    case SimpleNavigation::PreviousMeasure: {
        int16_t target = static_cast<int16_t>(measure + 1);
        // Going back first returns to the start of the present measure. From the third entry of
        // measure 5 the target is 5, and from its first entry 4. In measure 1 the target stays 1.
        if (command == SimpleNavigation::PreviousMeasure)
            target = selected.elldur <= GetMeasureStartPos(measure) && measure > 1 ? static_cast<int16_t>(measure - 1)
                                                                                   : measure;
        if (!MSPEC::MeasureExists(target))
            return true;
        // Moving to the first entry of the same measure does not leave it, so nothing is filled.
        if (target != measure)
            FillMeasureLeftByKeys(staff, measure);
        // An empty target has no entry to select. With the caret on, the caret goes to its start;
        // with it off, the selection stays.
        if (!CarryToMeasure(target, selected, true) && CaretOption()) {
            ShowCaretAt(staff, target, 0);
            ClearSimpleSelectionKeepingPrevious();
        }
        return true;
    }
    default:
        return false;
    }
}

bool Navigation::RestorePrevious() {
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    // A copy is taken so that the steps below cannot change the values being restored.
    const PendingSimpleEntry::Remembered previous = pending.remembered;
    if (previous.entry == 0 || previous.staff == 0 || previous.measure == 0)
        return false;
    NoteSelection& selection = GetNoteSelection();
    // The selection and its pending place are set together, as the rest of the navigation reads
    // both.
    selection.entry = previous.entry;
    selection.mask = previous.mask;
    pending.staff = previous.staff;
    pending.measure = previous.measure;
    TGRAF frame;
    LoadNavigationFrame(frame, previous.staff, previous.measure);
    // The caret position becomes the end of the entry: one starting at 1024 and lasting 512 gives
    // 1536. If the entry is not in the current layer, the old position stays.
    if (const TENTRY* entry = frame.FindEntryByNumber(previous.entry))
        selection.caretPosition = entry->elldur + entry->actdur;
    RedrawMeasureInPlace(previous.measure);
    return true;
}

bool Navigation::WithoutSelection() {
    // Without a caret there is no place to move from, so Previous is the only key with an effect:
    // it brings back the remembered selection.
    if (!CaretOption())
        return command == SimpleNavigation::Previous && RestorePrevious();
    SimpleEntryState& caret = GetSimpleEntryState();
    // The first key only makes a hidden caret visible again and moves nothing.
    if (caret.caretHidden && command != SimpleNavigation::Escape) {
        caret.caretHidden = false;
        return true;
    }
    // The place is copied out because the steps below move the caret while still needing the old
    // values.
    const int16_t t = caret.caretStaff, m = caret.caretMeasure;
    const int32_t p = caret.caretPosition;
    const bool repitch = GetSimpleEntryPalette().mode == SimpleEntryPalette::kNoteCaretMode;
    switch (command) {
    case SimpleNavigation::Escape:
        HideCaret();
        return true;
    case SimpleNavigation::Up:
    case SimpleNavigation::Down:
        return MoveToStaff(t, m, p, command == SimpleNavigation::Up);
    case SimpleNavigation::Next:
        // When no entry can be selected from here and a next measure exists, the caret goes to its
        // start and the measure left is filled if it needs it.
        if (!SelectEntryBeforePosition(m, t, p, false, false, true) && MSPEC::MeasureExists(m + 1)) {
            FillMeasureLeftByKeys(t, m);
            ShowCaretAt(t, static_cast<int16_t>(m + 1), 0);
        }
        return true;
    case SimpleNavigation::Previous: {
        TGRAF frame;
        LoadNavigationFrame(frame, t, m);
        // Going back selects an entry only when the caret stands after the measure's start and
        // there is music; otherwise the earlier measure is looked at.
        if (!ValidEntries(frame).empty() && p > GetMeasureStartPos(m)) {
            // One less than the caret's position points into the entry that ends at the caret:
            // 1024 becomes 1023.
            SelectEntryBeforePosition(m, t, p - 1, false, false, true);
            return true;
        }
        if (m == 1)
            return true;
        const int16_t before = PreviousShownMeasure(t, m);
        if (before == 0)
            return true;
        TGRAF earlier;
        LoadNavigationFrame(earlier, t, before);
        std::vector<TENTRY*> entries = ValidEntries(earlier);
        if (entries.empty()) {
            // These start at the caret's place and are handed to the search for a previous note,
            // whose result is then read back from them.
            int16_t noteMeasure = m;
            int32_t notePosition = p;
            if (repitch && FindPreviousNoteEntry(t, noteMeasure, notePosition))
                SelectEntryBeforePosition(noteMeasure, t, notePosition, false, false, true);
            else
                ShowCaretAt(t, before, 0);
        } else if (!IsFull(earlier, before)) {
            // The earlier measure has room left, so the caret goes to the end of its music instead
            // of selecting an entry.
            ShowCaretAt(t, before, earlier.GetDuration());
            ClearSimpleSelectionKeepingPrevious();
        } else {
            // The last entry is selected through its last note, whose index is one less than the
            // number of notes.
            SelectSimpleEntry(entries.back()->entnum, before, entries.back()->numNotes - 1, t, false, true);
            HideCaret();
            moveCaret = true;
            BringSimpleMeasureIntoView(t, before);
        }
        return true;
    }
    case SimpleNavigation::NextMeasure:
        if (MSPEC::MeasureExists(m + 1)) {
            FillMeasureLeftByKeys(t, m);
            ShowCaretAt(t, static_cast<int16_t>(m + 1), 0);
        }
        return true;
    case SimpleNavigation::PreviousMeasure:
        // In the note caret mode the key goes to the start of the measure holding the previous
        // note, passing over those without one. Otherwise it goes back exactly one measure.
        if (repitch) {
            int16_t noteMeasure = m;
            int32_t notePosition = p;
            if (FindPreviousNoteEntry(t, noteMeasure, notePosition))
                ShowCaretAt(t, noteMeasure, 0);
        } else if (m > 1) {
            ShowCaretAt(t, static_cast<int16_t>(m - 1), 0);
        }
        return true;
    default:
        // While the caret is used, other commands, such as selecting all notes, are taken as
        // handled without doing anything.
        return true;
    }
}

bool Navigation::Run() {
    // Taken before the command runs, since the redrawing below depends on whether the caret was
    // visible at the start.
    const bool hiddenAtStart = !CaretShownNow();
    const SelectionMark before = SelectionMark::Now();
    // A reference, so after the command it shows the new place, while staff and measure keep the
    // old one.
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    staff = pending.staff;
    measure = pending.measure;
    // All three must be set; an entry number without a staff and measure is treated as no
    // selection.
    const bool selected = GetNoteSelection().entry != 0 && staff != 0 && measure != 0;
    const bool handled = selected ? WithSelection() : WithoutSelection();

    const NoteSelection& selection = GetNoteSelection();
    SimpleEntryState& caret = GetSimpleEntryState();
    if (CaretShownNow())
        TakeSimpleStaffKind(caret.caretStaff, caret.caretMeasure, caret.caretPosition);
    else if (selection.entry != 0)
        TakeSimpleStaffKind(pending.staff, pending.measure, selection.caretPosition);
    // The caret is moved and the measure drawn only when entry, notes or place really changed. A
    // key that changed nothing there needs less.
    if (!(SelectionMark::Now() == before)) {
        // Done at the end so that the caret lands on the final selection. Steps that placed the
        // caret themselves leave moveCaret off.
        if (moveCaret && selection.entry != 0 && pending.staff != 0)
            caret.MoveCaret(pending.staff, pending.measure, selection.caretPosition);
        if (pending.measure != 0)
            RedrawMeasureInPlace(pending.measure);
    } else if (hiddenAtStart || !CaretShownNow()) {
        // Nothing changed and the caret was or is hidden, so the pitch label is drawn. The full
        // redraw below is left for a caret visible both before and after.
        DrawSimpleSelectionPitchLabel();
    } else if (pending.measure != 0) {
        RedrawMeasureInPlace(pending.measure);
    }
    if (CaretOption())
        RedrawSimpleCaret();
    return handled;
}

} // namespace

bool RunSimpleNavigation(int32_t command) {
    // The test relies on AllNotes having the lowest and PreviousMeasure the highest of the
    // navigation command numbers.
    if (command < SimpleNavigation::AllNotes || command > SimpleNavigation::PreviousMeasure)
        return false;
    return Navigation(command).Run();
}

// Finds a selection and caret place in the new layer that match those of the old one. It has to
// run after the current layer was changed, because the frames are loaded from it. Three cases
// follow from the caret's position: past the end of the new layer's music, within it, or at the
// start of the measure.
void SyncSimpleLayer(int16_t previousLayer) {
    SimpleEntryState& caret = GetSimpleEntryState();
    const bool wasShown = !caret.caretHidden;
    // The caret is hidden while it is being moved; its final visibility is set at the end.
    caret.caretHidden = true;
    const int16_t t = caret.caretStaff, m = caret.caretMeasure;
    const int32_t p = caret.caretPosition;
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    NoteSelection& selection = GetNoteSelection();
    // The entry the previous layer had selected in the caret's staff-measure.
    int32_t previousStart = -1, previousDuration = 0;
    // The old entry is looked up only when it stood on the caret's staff. Otherwise previousStart
    // stays -1, meaning that nothing is known of it.
    if (selection.entry != 0 && pending.staff == t && pending.measure != 0) {
        TGRAF old;
        LoadLayerFrame(old, t, pending.measure, previousLayer);
        if (const TENTRY* entry = old.FindEntryByNumber(selection.entry)) {
            previousStart = entry->elldur;
            previousDuration = entry->actdur;
        }
    }
    bool reset = false;
    TGRAF frame;
    LoadNavigationFrame(frame, t, m);
    std::vector<TENTRY*> entries = ValidEntries(frame);
    const int32_t start = GetMeasureStartPos(m);
    // The new layer's music ends before the caret. A shown caret keeps its place and only the
    // selection is dropped.
    if (p > start && frame.GetDuration() < p) {
        if (wasShown) {
            ResetSimpleSelection();
            reset = true;
        } else if (!entries.empty()) {
            // A hidden caret means that an entry was the current place, so the last entry of the
            // shorter layer takes over and the caret goes to its end.
            SelectSimpleEntry(entries.back()->entnum, m, entries.back()->numNotes - 1, t, false, true);
            caret.MoveCaret(t, m, entries.back()->elldur + entries.back()->actdur);
        } else {
            // In an empty layer the caret steps back by the length of the old entry, but not past
            // the start: 3072 less 1024 gives 2048.
            caret.MoveCaret(t, m, std::max(p - previousDuration, start));
            ResetSimpleSelection();
            reset = true;
        }
    } else if (p > start) {
        // The search starts from the old entry's beginning when that is known, otherwise from the
        // caret.
        const int32_t from = previousStart >= 0 ? previousStart : p;
        TENTRY* chosen = entries.empty() ? nullptr : entries.back();
        // The first entry starting at or after that position is chosen. With entries at 0 and
        // 2048, a start of 1024 leads to 2048; if none is late enough, the last entry remains
        // chosen.
        for (TENTRY* entry : entries)
            if (entry->elldur >= from) {
                chosen = entry;
                break;
            }
        if (chosen) {
            SelectSimpleEntry(chosen->entnum, m, chosen->numNotes - 1, t, false, true);
            caret.MoveCaret(t, m, chosen->elldur + chosen->actdur);
        }
    } else if (m > 1) {
        TGRAF earlier;
        // At the start of a measure the matching entry is the last one of the measure before. In
        // measure 1 there is none, so selection and caret stay as they are.
        LoadNavigationFrame(earlier, t, static_cast<int16_t>(m - 1));
        std::vector<TENTRY*> before = ValidEntries(earlier);
        if (!before.empty()) {
            SelectSimpleEntry(before.back()->entnum, static_cast<int16_t>(m - 1), before.back()->numNotes - 1, t, false,
                              true);
            caret.MoveCaret(t, static_cast<int16_t>(m - 1), before.back()->elldur + before.back()->actdur);
        } else {
            // The selection was in another measure than the caret and the earlier measure is
            // empty, so the caret takes the old entry's start as its position.
            if (pending.measure != 0 && pending.measure != m && previousStart >= 0)
                caret.MoveCaret(t, m, previousStart);
            ResetSimpleSelection();
            reset = true;
        }
    }
    // The caret comes back if it was visible before, or if the selection was dropped and the caret
    // is the only mark left.
    caret.caretHidden = !(wasShown || reset);
    RedrawSimpleCaret();
}

void ResyncSimpleSelectionAfterLayerChange(int16_t previousLayer) {
    // A negative number means that the previous layer is not known; the current layer then serves
    // for looking up the old selection.
    SyncSimpleLayer(previousLayer >= 0 ? previousLayer : GetCurrentLayer());
}
