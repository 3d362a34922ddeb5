// The fretboard editor's tools on a diagram: the point finds its string and fret; the tool erases, sets a finger or a
// mark, or adds and removes a barre.
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Notation/Chords/FretboardDrawing.h"

#include <algorithm>

namespace {

constexpr uint16_t kToolMarks[] = {SVFretCell::kDot, SVFretCell::kOpen, SVFretCell::kMuted, SVFretCell::kCustom};

// Removes each barre on this fret whose span covers the string, and reports whether one went,
// which the callers use to decide on the entered flag.
bool RemoveBarresAt(Fretboard& d, int string, int fret) {
    bool removed = false;
    // Counting down keeps the indexes still to be visited valid after a removal.
    for (int i = d.barres.GetSize() - 1; i >= 0; --i) {
        const SVFretBarre& b = d.barres[i];
        // The two ends may be stored in either order: a barre stored from 5 to 2 covers string 3
        // just as one from 2 to 5 does.
        const int low = std::min(b.LowerString(), b.HigherString()), high = std::max(b.LowerString(), b.HigherString());
        if (b.barreFret == fret && string >= low && string <= high) {
            d.barres.RemoveAt(i);
            removed = true;
        }
    }
    return removed;
}

} // namespace

bool Fretboard::ApplyTool(POINT point, int tool, const FretStyle& style, const FretInst& instrument) {
    Fretboard& d = *this;
    int string = 0, fret = 0;
    if (!HitTest(point, style, instrument, string, fret))
        return false;
    const int at = d.FindCell(string, fret, true);
    if (at < 0)
        return false;
    // Taken before any clearing of the string, so that the new value can keep the half of the cell
    // (finger or marks) that the tool doesn't touch.
    const uint16_t w = d.cells[at].cellFingItems;
    const uint16_t marks = w & SVFretCell::kMarksMask;
    const int finger = w >> SVFretCell::kFingerShift;
    uint16_t next = w;
    bool changed = true;
    if (tool == FretTool::Erase) {
        changed = w != 0;
        // The removal stands to the left of the || so that it runs even when the cell itself
        // already counts as a change.
        changed = RemoveBarresAt(d, string, fret) || changed;
        next = 0;
    } else if (tool >= FretTool::FirstFinger && tool <= FretTool::LastFinger) {
        const int k = tool - 1;
        if (!GetFretMultipleMarks())
            ClearStringItems(string, 0);
        // Choosing the finger the cell already has takes it off: tool 4 gives k = 3, so a cell
        // with finger 3 keeps only its marks, and another cell gets finger 3 beside its marks.
        next = finger == k ? marks : static_cast<uint16_t>(marks | (k << SVFretCell::kFingerShift));
    } else if (tool >= FretTool::Dot && tool <= FretTool::Custom) {
        // The table follows the order of the tool numbers: Muted, 10, minus Dot, 8, gives index 2,
        // kMuted.
        const uint16_t m = kToolMarks[tool - FretTool::Dot];
        if (!GetFretMultipleMarks())
            ClearStringItems(string, 1);
        const auto fingerBits = static_cast<uint16_t>(finger << SVFretCell::kFingerShift);
        // A mark replaces the cell's earlier marks instead of joining them, and choosing the same
        // mark again removes it; the finger stays either way.
        next = marks == m ? fingerBits : static_cast<uint16_t>(fingerBits | m);
    } else {
        changed = false;
    }
    // The cell may have moved in the list when another one was cleared: find it again.
    const int again = d.FindCell(string, fret, true);
    if (again >= 0)
        d.cells[again].cellFingItems = next;
    d.RemoveEmptyCells();
    if (changed)
        d.fretFlags |= Fretboard::kEntered;
    return changed;
}

bool Fretboard::AddBarreByDrag(POINT first, POINT second, const FretStyle& style, const FretInst& instrument) {
    int stringA = 0, fretA = 0, stringB = 0, fretB = 0;
    if (!HitTest(first, style, instrument, stringA, fretA))
        return false;
    HitTest(second, style, instrument, stringB, fretB);
    if (stringB < 1 || stringB == stringA)
        return false;
    // The barre lies on the fret of the first point, and the second point supplies only a string:
    // a drag from string 5, fret 3 to string 2, fret 4 gives strings 2 to 5 on fret 3.
    AddBarre(std::min(stringA, stringB), std::max(stringA, stringB), fretA);
    fretFlags |= kEntered;
    return true;
}

bool Fretboard::DeleteBarreAt(POINT point, const FretStyle& style, const FretInst& instrument) {
    int string = 0, fret = 0;
    if (!HitTest(point, style, instrument, string, fret))
        return false;
    if (!RemoveBarresAt(*this, string, fret))
        return false;
    fretFlags |= kEntered;
    return true;
}

// The item's tools work on the diagram of the current root, and the loaded check must come before
// currentRoot is used as an index.
bool FretItem::ApplyTool(POINT point, int tool, int16_t id) {
    if (!CurrentLoaded())
        return false;
    const FretStyle& s = Style(id);
    return diagrams[currentRoot].ApplyTool(point, tool, s, instrument);
}

bool FretItem::AddBarreByDrag(POINT first, POINT second, int16_t id) {
    if (!CurrentLoaded())
        return false;
    const FretStyle& s = Style(id);
    return diagrams[currentRoot].AddBarreByDrag(first, second, s, instrument);
}

bool FretItem::DeleteBarreAt(POINT point, int16_t id) {
    if (!CurrentLoaded())
        return false;
    const FretStyle& s = Style(id);
    return diagrams[currentRoot].DeleteBarreAt(point, s, instrument);
}

bool FretItem::HitTest(POINT point, int16_t id, int& string, int& fret) {
    if (!CurrentLoaded())
        return false;
    const FretStyle& s = Style(id);
    return diagrams[currentRoot].HitTest(point, s, instrument, string, fret);
}
