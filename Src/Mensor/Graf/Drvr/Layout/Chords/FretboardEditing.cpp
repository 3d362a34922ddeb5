// Fretboard diagrams edited in memory: the per-string reading, the notes a diagram sounds, one string cleared, a
// diagram trimmed to an instrument or transposed, and the roots of a group item filled from the entered ones.
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kSemitonesPerOctave = 12;

bool IsFingered(const SVFretCell& cell) {
    return cell.Finger() != 0;
}

void SetCellLocation(SVFretCell& cell, int string, int fret) {
    cell.cellLocation = static_cast<uint16_t>((string << SVFretCell::kStringShift) | (fret & SVFretCell::kFretMask));
}

} // namespace

// Several cells may name one string, so each cell refines the reading: muted is final, a dot or
// fingered cell replaces a lower value, and an open mark counts only while the string is still
// empty.
FretStringReading Fretboard::ResolveStrings(int n) const {
    const Fretboard& d = *this;
    FretStringReading r;
    r.strings.assign(static_cast<size_t>(std::max(n, 0)), kFretStringEmpty);
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < d.cells.GetSize(); ++i) {
        const SVFretCell& cell = d.cells[i];
        const int f = cell.Fret();
        // Each cell inside the grid widens the used range, whatever its marks and even when its
        // string lies beyond n, because this test comes before the string check.
        if (f >= 1 && f <= d.numFrets) {
            lowest = std::min(lowest, f);
            highest = std::max(highest, f);
        }
        const int string = cell.String();
        if (string < 1 || string > n)
            continue;
        int16_t& v = r.strings[static_cast<size_t>(string - 1)];
        if (v == kFretStringMuted)
            continue;
        const uint16_t marks = cell.Marks();
        if (marks & SVFretCell::kMuted) {
            if (v == 0 || v == kFretStringOpen)
                --r.openCount;
            v = kFretStringMuted;
        } else if ((marks & SVFretCell::kDot) || (IsFingered(cell) && f <= d.numFrets)) {
            if (v < f) {
                if (v == 0 || v == kFretStringOpen)
                    --r.openCount;
                v = static_cast<int16_t>(f);
            }
        } else if ((marks & SVFretCell::kOpen) && v == kFretStringEmpty) {
            v = kFretStringOpen;
            ++r.openCount;
        }
    }
    // With no cell inside the grid both margins are the whole grid. Otherwise, with 4 frets and
    // cells on frets 2 and 3, below is 4 - 3 = 1 and above is 2 - 1 = 1.
    if (highest == INT_MIN) {
        r.below = r.above = d.numFrets;
    } else {
        r.below = d.numFrets - highest;
        r.above = lowest - 1;
    }
    return r;
}

int Fretboard::GetMidiNotes(int16_t* notes, int capacity, FretInst& instrument, int capoFret) const {
    const int n = instrument.GetStringCount();
    const FretStringReading r = ResolveStrings(n);
    // Grid rows count from 1 at fretNum, so row 2 of a diagram starting at fret 5 is fret 2 + 4 =
    // 6. Open strings take the capo fret but not this offset.
    const int offset = StartsAtNut() ? 0 : fretNum - 1;
    int count = 0;
    for (int string = n; string >= 1 && count < capacity; --string) {
        const int16_t v = r.strings[static_cast<size_t>(string - 1)];
        if (v == kFretStringEmpty || v == kFretStringMuted)
            continue;
        const int open = instrument.StringPitch(string);
        notes[count++] =
            static_cast<int16_t>(v == kFretStringOpen ? open + instrument.FretToSemitones(capoFret)
                                                      : open + instrument.FretToSemitones(v + offset + capoFret));
    }
    return count;
}

// Only the first cell at each fret is changed; a duplicate at the same place keeps its items. A
// cell left without items stays in the array until RemoveEmptyCells.
void Fretboard::ClearStringItems(int string, int mode) {
    Fretboard& d = *this;
    // The row after the last grid fret is visited too, since cells may lie just outside the grid.
    for (int fret = 0; fret <= d.numFrets + 1; ++fret)
        for (int i = 0; i < d.cells.GetSize(); ++i) {
            SVFretCell& cell = d.cells[i];
            if (cell.String() != string || cell.Fret() != fret)
                continue;
            cell.cellFingItems =
                mode == 0 ? cell.Marks() : static_cast<uint16_t>(cell.cellFingItems & ~SVFretCell::kMarksMask);
            break;
        }
}

void Fretboard::Trim(int stringCount, int lastFret) {
    Fretboard& d = *this;
    const int offset = d.StartsAtNut() ? 0 : d.fretNum - 1;
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int i = d.cells.GetSize() - 1; i >= 0; --i) {
        const SVFretCell& cell = d.cells[i];
        // A cell outside the grid counts as fret 0, so only its string can remove it.
        const int fret = cell.Fret() > d.numFrets ? 0 : cell.Fret();
        const int absolute = fret == 0 ? 0 : fret + offset;
        if (cell.String() > stringCount || absolute > lastFret)
            d.cells.RemoveAt(i);
    }
    for (int i = d.barres.GetSize() - 1; i >= 0; --i) {
        const SVFretBarre& b = d.barres[i];
        // Barre frets count from 0 while cell frets count from 1, hence >= here: barre fret 2 with
        // offset 4 lies on fret 7 and goes when the last fret is 6.
        if (b.HigherString() > stringCount || b.barreFret + offset >= lastFret)
            d.barres.RemoveAt(i);
    }
}

// Two moves are combined: shift moves cells and barres inside the grid, and g moves the fret the
// grid starts at. Clearing the entered flag marks the result as generated. On false, the flag and
// possibly some cells have already changed, so callers work on a copy.
bool Fretboard::Transpose(int s, const FretInst& instrument) {
    Fretboard& d = *this;
    d.fretFlags = static_cast<uint16_t>(d.fretFlags & ~Fretboard::kEntered);
    const int n = instrument.GetStringCount();
    // Read before anything moves, because the barre added at the end needs to know which strings
    // were open.
    const FretStringReading r = ResolveStrings(n);
    const int O = r.openCount, B = r.below, A = r.above, N = instrument.noOfFrets;
    int shift = 0, g = s;
    bool movePosition = true;
    if (s >= 1) {
        if (!(N >= d.numFrets + s - B))
            return false;
        if (!d.StartsAtNut()) {
            shift = 0;
        } else if (B >= s) {
            // At the nut with enough free rows, the shape slides down the grid and the position
            // stays.
            shift = s;
            movePosition = false;
        } else if (O >= 1 && B >= 1) {
            // Open strings need a row of their own once the diagram leaves the nut. For s = 3 and
            // B = 1 the shape moves one row and fretNum becomes 1 + 2 = 3, so a former open string
            // sits in row 1, at fret 3.
            shift = 1;
            g = s - 1;
        } else if (O >= 1) {
            return false;
        } else {
            // Without open strings the shape moves up to the first row and the position makes up
            // for it: s = 3 and A = 1 give shift -1 and fretNum 5, so row 2 becomes row 1 at fret
            // 5.
            shift = -A;
            g = s + A;
        }
    } else if (s == 0 || O >= 1) {
        // Open strings cannot go lower, so any downward move with one fails.
        return false;
    } else if (!d.StartsAtNut()) {
        const int p = d.fretNum;
        // The grid would start before the nut, so the shape must move up for the rest. With
        // fretNum 3 and s = -5, shift is -2 and g becomes 0 below, which makes shift -3 at the
        // nut: row 4, fret 6, ends in row 1.
        if (s + p < 0) {
            if (A < -(s + p))
                return false;
            shift = s + p;
            g = -p;
        } else {
            shift = 0;
        }
    } else {
        // A + 1 is the lowest used fret, which may go down to 0 and become open but no further.
        if (A + 1 < -s)
            return false;
        shift = s;
        g = 0;
    }
    if (movePosition && g != 0) {
        g += d.StartsAtNut() ? 1 : d.fretNum;
        // Positions from 12 up wrap down an octave, unless the diagram already started at fret 12
        // or higher: 10 + 5 gives 3.
        if (d.StartsAtNut() || d.fretNum < kSemitonesPerOctave)
            g %= kSemitonesPerOctave;
        // No grid starts at fret 0. Starting at 1 with everything one row higher keeps the same
        // frets.
        if (g == 0) {
            --shift;
            g = 1;
        }
        d.fretNum = static_cast<int16_t>(g);
        d.fretFlags =
            static_cast<uint16_t>(g == 1 ? d.fretFlags & ~Fretboard::kAboveNut : d.fretFlags | Fretboard::kAboveNut);
    }
    if (shift != 0) {
        for (int i = 0; i < d.cells.GetSize(); ++i) {
            SVFretCell& cell = d.cells[i];
            const int f = cell.Fret();
            // An open string that moves up becomes a dotted cell in row shift and keeps its
            // finger.
            if (f == 0 && (cell.Marks() & SVFretCell::kOpen) && shift > 0) {
                SetCellLocation(cell, cell.String(), shift);
                cell.cellFingItems =
                    static_cast<uint16_t>((cell.Finger() << SVFretCell::kFingerShift) | SVFretCell::kDot);
            } else if (f >= 1 && f <= d.numFrets) {
                const int to = f + shift;
                if (to > d.numFrets)
                    return false;
                SetCellLocation(cell, cell.String(), std::max(to, 0));
                // A fretted cell pushed to the nut is now an open string, so its finger goes.
                if (to <= 0 && ((cell.Marks() & SVFretCell::kDot) || cell.Finger() != 0))
                    cell.cellFingItems = SVFretCell::kOpen;
            }
        }
        for (int i = d.barres.GetSize() - 1; i >= 0; --i) {
            SVFretBarre& b = d.barres[i];
            const int to = b.barreFret + shift;
            // The strings under this barre have become open, so nothing is left to hold down.
            if (to < 0) {
                d.barres.RemoveAt(i);
                continue;
            }
            if (to >= d.numFrets)
                return false;
            b.barreFret = static_cast<int16_t>(to);
        }
    }
    // The former open strings now share row shift, so two or more get one barre across them. For
    // strings 2 and 4 and shift 2, the barre spans 2 to 4 at barre fret 1, which is row 2.
    if (shift > 0) {
        int low = INT_MAX, high = INT_MIN;
        for (int string = 1; string <= n; ++string) {
            const int16_t v = r.strings[static_cast<size_t>(string - 1)];
            if (v == kFretStringOpen || v == 0) {
                low = std::min(low, string);
                high = std::max(high, string);
            }
        }
        if (low != INT_MAX && low != high)
            d.AddBarre(low, high, shift - 1);
    }
    return true;
}

void FretItem::FillMissingRoots() {
    FretItem& item = *this;
    for (int r = 0; r < kFretRoots; ++r)
        item.Diagram(r);
    for (int r = 0; r < kFretRoots; ++r) {
        if (item.Diagram(r).fretFlags & Fretboard::kEntered)
            continue;
        // Distances grow from 1, so the nearest entered root that can be transposed wins; at equal
        // distance the higher root is tried first. A root no source fits stays as it was.
        for (int k = 1; k < kFretRoots; ++k) {
            bool done = false;
            for (const int direction : {1, -1}) {
                // Adding kFretRoots corrects the negative remainder: root 0, direction -1 and k =
                // 1 give the last root, which is then transposed up by 1.
                const int source = ((r + direction * k) % kFretRoots + kFretRoots) % kFretRoots;
                if (!(item.Diagram(source).fretFlags & Fretboard::kEntered))
                    continue;
                // Transpose may fail halfway, so it works on a copy. It also clears the entered
                // flag, so a filled root never serves as the source of another.
                Fretboard copy = item.Diagram(source);
                if (copy.Transpose(-direction * k, item.Instrument())) {
                    Fretboard& target = item.Diagram(r);
                    // Assignment resets the keys of the target, which would leave it without a
                    // place to be saved.
                    const int16_t group = target.keyGroup, cmp2 = target.keyCmp2;
                    target = copy;
                    target.keyGroup = group, target.keyCmp2 = cmp2;
                    done = true;
                    break;
                }
            }
            if (done)
                break;
        }
    }
}

// Generated roots return to the nut, whereas ClearCurrentRoot keeps the position.
void FretItem::ClearGeneratedRoots() {
    FretItem& item = *this;
    for (int r = 0; r < kFretRoots; ++r) {
        Fretboard& d = item.Diagram(r);
        if (d.fretFlags & Fretboard::kEntered)
            continue;
        d.cells.SetSize(0);
        d.barres.SetSize(0);
        d.fretNum = 1;
        d.fretFlags = static_cast<uint16_t>(d.fretFlags & ~(Fretboard::kEntered | Fretboard::kAboveNut));
    }
}

void FretItem::ClearCurrentRoot() {
    Fretboard& d = CurrentDiagram();
    d.cells.SetSize(0);
    d.barres.SetSize(0);
    d.fretFlags = static_cast<uint16_t>(d.fretFlags & ~Fretboard::kEntered);
}

void FretItem::ChangeInstrument(int16_t instrumentID, bool trim) {
    FretInst target(instrumentID);
    // Diagram loads each root on demand, so roots not yet read are trimmed as well. Without trim,
    // cells on strings the new instrument lacks remain and are skipped when strings are read.
    if (trim)
        for (int r = 0; r < kFretRoots; ++r)
            Diagram(r).Trim(target.GetStringCount(), target.noOfFrets);
    record.fretInstID = instrumentID;
    instrument = target;
}

int FretItem::GetMidiNotes(int16_t* notes, int capacity, int capoFret) {
    // Diagram clamps its argument, so an invalid current root would otherwise sound the first or
    // last one.
    if (currentRoot < 0 || currentRoot >= kFretRoots)
        return 0;
    return Diagram(currentRoot).GetMidiNotes(notes, capacity, instrument, capoFret);
}
