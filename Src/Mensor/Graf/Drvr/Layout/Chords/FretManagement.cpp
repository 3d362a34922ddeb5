/*
 * Runs edits and queries over chords, group items, instruments and styles through a few walkers,
 * each given a callback that answers whether it changed or matched a record. VisitChords,
 * MapFretInstRefs and VisitFretStyles save what the callback changed; AnyChord, and the latter two
 * when told to stop at the first hit, only answer a question. A deletion first asks the user if
 * told to, then moves the later records down and renumbers the references in the same call. Fonts
 * of styles go through one walk, which is also registered at start-up.
 */
#include "Mensor/Graf/Drvr/Layout/Chords/FretManagement.h"

#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/FontVisitors.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <functional>
#include <vector>

namespace {

constexpr UINT kInUseQuestion = MB_YESNO | MB_ICONWARNING;

// True when the user declines to go on.
bool UserDeclines(UINT question) {
    // Answering No is the one result that stops a deletion. Callers look for a use first, so no
    // question appears for a record that nothing refers to.
    return AlertBox(nullptr, kInUseQuestion, question) == IDNO;
}

// Every chord of the document; the visit answers whether it changed the chord, which is then saved.
bool VisitChords(const std::function<bool(ChordAssign&)>& visit) {
    // A chord is saved back under the staff, measure and number it was loaded from, so a visit may
    // change its fields but not its place. A chord that fails to load never reaches the visit.
    bool any = false;
    int16_t staff = 0, measure = 0;
    int n = 0;
    while (NextChord(staff, measure, n)) {
        ChordAssign chord;
        if (!chord.Load(staff, measure, n) || !visit(chord))
            continue;
        chord.Save(staff, measure, n);
        any = true;
    }
    return any;
}

// Stops at the first chord that passes and saves nothing, so it can run before the user has agreed
// to a change.
bool AnyChord(const std::function<bool(const ChordAssign&)>& test) {
    int16_t staff = 0, measure = 0;
    int n = 0;
    while (NextChord(staff, measure, n)) {
        ChordAssign chord;
        if (chord.Load(staff, measure, n) && test(chord))
            return true;
    }
    return false;
}

// ---- Instruments ----

// Maps an instrument reference; returns whether it changed it.
using InstMap = std::function<bool(int16_t& instrument)>;

// The group items in the order of deletion's walk: groups 1, 2, ... up to the first without an item 0, then the
// groups of chords without a suffix.
std::vector<uint16_t> InstrumentWalkGroups() {
    std::vector<uint16_t> groups;
    for (uint16_t g = 1; g < ChordAssign::kLowercaseGroup && FretGroupItemExists(g, 0); ++g)
        groups.push_back(g);
    // The two groups of chords without a suffix are added without a test; an empty one simply
    // gives the item loop of MapFretInstRefs nothing to do.
    groups.push_back(ChordAssign::kUppercaseGroup);
    groups.push_back(ChordAssign::kLowercaseGroup);
    return groups;
}

// Every group item (with trim, switched through the instrument change that trims its diagrams), tablature staff and
// tablature staff style; stopAtFirst ends the walk at the first reference the map changes, saving nothing.
bool MapFretInstRefs(const InstMap& map, bool trim, bool stopAtFirst) {
    bool any = false;
    for (const uint16_t group : InstrumentWalkGroups())
        for (int16_t n = 0; FretGroupItemExists(group, n); ++n) {
            FretItem item;
            if (!item.Load(static_cast<int16_t>(group), n, true))
                continue;
            // The map works on a copy, so the record still holds its old instrument when
            // ChangeInstrument is called with the new one.
            int16_t instrument = item.record.fretInstID;
            if (!map(instrument))
                continue;
            if (stopAtFirst)
                return true;
            if (trim)
                item.ChangeInstrument(instrument, true);
            else
                item.record.fretInstID = instrument;
            item.Save(true);
            any = true;
        }
    for (int16_t staff = 0; StaffSpec::GetNextStaff(staff);) {
        StaffSpec spec;
        // The order of the tests matters: the map writes straight into the staff, so it must not
        // see one that is not tablature. With stopAtFirst the return comes before the save and the
        // stored staff is untouched.
        if (!spec.LoadRecord(staff) || !spec.IsTablature() || !map(spec.fretInstID))
            continue;
        if (stopAtFirst)
            return true;
        spec.Save(staff);
        any = true;
    }
    StaffStyle style;
    for (int16_t id = 0; style.LoadNext(id, 2);) {
        if (!style.Load(id) || !style.IsTablatureStyle() || !map(style.spec.fretInstID))
            continue;
        if (stopAtFirst)
            return true;
        style.Save(id);
        any = true;
    }
    return any;
}

// ---- Styles ----

// Every stored style; the visit changes its copy and answers whether it did.
bool VisitFretStyles(const std::function<bool(FretStyle&)>& visit, bool stopAtFirst) {
    // A true answer saves the style unless stopAtFirst is set, so a visit that only tests, as for
    // IsShapeUsedByFretStyles, has to be run with stopAtFirst.
    bool any = false;
    for (int16_t id = 0; NextFretStyle(id);) {
        FretStyle style(id);
        if (!visit(style))
            continue;
        any = true;
        if (stopAtFirst)
            return true;
        style.Save(false);
    }
    return any;
}

bool VisitStyleShapes(const std::function<bool(int16_t&)>& map, bool stopAtFirst) {
    return VisitFretStyles(
        [&](FretStyle& style) {
            bool changed = false;
            // The map stands left of the ||, so it still runs on the shapes after the first one
            // that changed. The other way round, a style naming one shape twice would have only
            // the first reference replaced.
            for (const auto shape : kFretStyleShapes)
                changed = map(style.*shape) || changed;
            return changed;
        },
        stopAtFirst);
}

// The fonts of the fret and finger numbers of every style, for the document's font maintenance.
bool WalkFretStyleFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    for (int16_t id = 0; NextFretStyle(id);) {
        FretStyle style(id);
        // The visit's return value goes into counted, which decides the walk's result and its
        // early stop; the flag it sets goes into changed, which decides whether the style is
        // saved. A font can thus count as a hit without causing a save.
        bool counted = false, changed = false;
        MENSORFONT fret = style.FretNumFont(), finger = style.FingNumFont();
        bool one = false;
        counted = visit(fret, one) || counted;
        changed = changed || one;
        one = false;
        counted = visit(finger, one) || counted;
        changed = changed || one;
        if (!counted)
            continue;
        any = true;
        if (changed) {
            style.SetFretNumFont(fret);
            style.SetFingNumFont(finger);
            style.Save(false);
        }
        // The stop comes after the save, so here a changed style is stored even when the walk ends
        // with it, unlike in VisitFretStyles.
        if (stopAtFirst)
            break;
    }
    return any;
}

const GlobalReset fretStyleFontWalkRegistered([] { RegisterFontWalk(OtherTag::FretStyle, WalkFretStyleFonts); },
                                              ResetRound::StartUp);

} // namespace

// ---- Group items ----

bool DeleteFretGroupItem(uint16_t group, int16_t n, bool confirm) {
    if (!FretGroupItemExists(group, n))
        return false;
    // Chords are picked by their group id and not by their suffix, so that those without a suffix
    // are found in their own groups too.
    auto usesItem = [&](const ChordAssign& chord) {
        return chord.GetFretGroupID() == group && chord.FretboardIndex() == n;
    };
    if (confirm && AnyChord(usesItem) && UserDeclines(LibraryString::FretItemInUseQuestion))
        return false;
    // With n = 2 in a group of 5, chords on 2 go to 0, those on 3 and 4 go to 2 and 3, and those
    // on 0 and 1 stay. When n is 0 its chords keep index 0 and so take the item that moves down
    // from 1.
    VisitChords([&](ChordAssign& chord) {
        if (chord.GetFretGroupID() != group || chord.FretboardIndex() < n)
            return false;
        chord.SetFretboardIndex(chord.FretboardIndex() == n ? 0 : chord.FretboardIndex() - 1);
        return true;
    });
    // Items above n are saved one place down in ascending order, so that each is read before it is
    // overwritten. This leaves the last one doubled: with n = 2 of 5 items, 3 goes to 2 and 4 to
    // 3, and slot 4 is then removed.
    const int last = CountFretGroupItems(group) - 1;
    for (int k = n; k < last; ++k) {
        FretItem item;
        item.Load(static_cast<int16_t>(group), static_cast<int16_t>(k + 1), true);
        item.SaveAs(static_cast<int16_t>(group), static_cast<int16_t>(k), true);
    }
    bool ok = DeleteOtherIncis(OtherTag::FretGroup, group, static_cast<int16_t>(last * kItemIncidents),
                               static_cast<int16_t>(kItemIncidents));
    // Each root of the vacated slot has its own second key, so the diagrams go root by root. The
    // deletion stands left of the &&, so an earlier failure does not keep the remaining roots from
    // being deleted.
    for (int r = 0; r < kFretRoots; ++r) {
        const auto cmp2 = static_cast<uint16_t>(last * kRootsPerItem + r);
        const int count = CountDetailIncis(DetailTag::FretboardDiagram, group, cmp2);
        if (count > 0)
            ok = DeleteDetailIncis(DetailTag::FretboardDiagram, group, cmp2, 0, static_cast<int16_t>(count)) && ok;
    }
    return ok;
}

void MergeFretGroups(uint16_t a, uint16_t b, bool repoint) {
    // A group merged with itself would find all its items equal and then be emptied by the
    // deletions at the end.
    if (a == b)
        return;
    const int before = CountFretGroupItems(a);
    const int itemsOfB = CountFretGroupItems(b);
    // Entry i is the item of a that stands for item i of b. If a has 3 items and b holds an equal
    // of a's item 1 followed by a new item, the result is {1, 3}, the new one being appended as
    // item 3.
    std::vector<int> target(static_cast<size_t>(itemsOfB), -1);
    for (int i = 0; i < itemsOfB; ++i) {
        FretItem item;
        item.Load(static_cast<int16_t>(b), static_cast<int16_t>(i), true);
        // Only the items a had at the start are compared, so two equal items of b that a lacks are
        // both appended.
        for (int k = 0; k < before && target[static_cast<size_t>(i)] < 0; ++k) {
            FretItem existing;
            existing.Load(static_cast<int16_t>(a), static_cast<int16_t>(k), true);
            if (existing == item)
                target[static_cast<size_t>(i)] = k;
        }
        if (target[static_cast<size_t>(i)] < 0) {
            target[static_cast<size_t>(i)] = CountFretGroupItems(a);
            item.SaveAs(static_cast<int16_t>(a), static_cast<int16_t>(target[static_cast<size_t>(i)]), true);
        }
    }
    if (repoint)
        VisitChords([&](ChordAssign& chord) {
            // The old index is looked up in target, which has entries only for the items b holds;
            // a chord with an index past them is left alone.
            const int index = chord.FretboardIndex();
            if (static_cast<uint16_t>(chord.suffix) != b || index >= itemsOfB)
                return false;
            // The ids of these two groups are not suffix ids, so a chord that joins one of them
            // gets suffix 0 instead of the group's id.
            const bool special = a == ChordAssign::kLowercaseGroup || a == ChordAssign::kUppercaseGroup;
            chord.suffix = special ? int16_t{0} : static_cast<int16_t>(a);
            chord.SetFretboardIndex(target[static_cast<size_t>(index)]);
            return true;
        });
    // Deleting from the end spares b's items from moving down. It has to follow the repointing,
    // which needs the old indexes: a chord still on b, as when repoint is false, falls back to
    // index 0 when its item goes.
    for (int i = itemsOfB - 1; i >= 0; --i)
        DeleteFretGroupItem(b, static_cast<int16_t>(i), false);
}

namespace {

// The item appended to the group, its name followed by the copy text (cut to the name's length).
void AppendCopyOfItem(FretItem& item, uint16_t group) {
    // Items are numbered from 0, so the group's count is the number of the next free one. The
    // caller's item is changed as well: it takes the longer name, and DuplicateFretGroupItem reads
    // the copy's number from it after the save.
    ScvUString name(reinterpret_cast<const WCHAR*>(item.record.name)), copy;
    LoadStringResourceToScvUString(LibraryString::CopyNameSuffix, copy);
    name += copy;
    item.SetName(name);
    item.SaveAs(static_cast<int16_t>(group), static_cast<int16_t>(CountFretGroupItems(group)), true);
}

} // namespace

bool SwapFretGroupItems(const ChordAssign& chord, int16_t a, int16_t b) {
    const uint16_t group = chord.GetFretGroupID();
    if (!FretGroupItemExists(group, a) || !FretGroupItemExists(group, b))
        return false;
    if (a == b)
        return true;
    // Both directions are handled in one pass. Two passes, first a to b and then b to a, would
    // bring the first chords back to a.
    VisitChords([&](ChordAssign& c) {
        if (c.GetFretGroupID() != group || (c.FretboardIndex() != a && c.FretboardIndex() != b))
            return false;
        c.SetFretboardIndex(c.FretboardIndex() == a ? b : a);
        return true;
    });
    // Both items are in memory before either is written; otherwise the second save would store the
    // item that had just overwritten it.
    FretItem first, second;
    first.Load(static_cast<int16_t>(group), a, true);
    second.Load(static_cast<int16_t>(group), b, true);
    first.SaveAs(static_cast<int16_t>(group), b, true);
    second.SaveAs(static_cast<int16_t>(group), a, true);
    return true;
}

int16_t DuplicateFretGroupItem(const ChordAssign& chord, int16_t n) {
    const uint16_t group = chord.GetFretGroupID();
    FretItem item;
    if (!item.Load(static_cast<int16_t>(group), n, true))
        return -1;
    AppendCopyOfItem(item, group);
    return item.item;
}

void AppendFretGroup(const ChordAssign& chord, uint16_t a) {
    const uint16_t group = chord.GetFretGroupID();
    StartEditTransaction(LibraryString::AppendFretGroupCaption);
    // Only the items a held before: appending a group to itself doubles it once.
    const int count = CountFretGroupItems(a);
    for (int n = 0; n < count; ++n) {
        FretItem item;
        if (item.Load(static_cast<int16_t>(a), static_cast<int16_t>(n), true))
            AppendCopyOfItem(item, group);
    }
    EndEditTransaction(false, true);
}

// ---- Instruments ----

namespace {

// The item x 16 + root of every diagram the group holds.
std::vector<uint16_t> StoredDiagrams(uint16_t group) {
    std::vector<uint16_t> pairs;
    eDetailKey key;
    // A diagram may span several incidents. Those with the same second key come in a row, so
    // comparing with the last entry is enough to list each once. Item 2 with root 5, for example,
    // is listed as 2 x 16 + 5 = 37.
    while (NextDetailInciOfCmper1(key, DetailTag::FretboardDiagram, group))
        if (pairs.empty() || pairs.back() != static_cast<uint16_t>(key.cmper2))
            pairs.push_back(static_cast<uint16_t>(key.cmper2));
    return pairs;
}

void CopyOrMoveGroupDiagrams(uint16_t a, uint16_t b, bool move) {
    // The deletion below would destroy the source if both were the same group.
    if (a == b)
        return;
    // The keys are gathered before anything is written, since a move takes records out of the
    // group being walked. Clearing b then also removes its diagrams at keys that a does not have,
    // which no later call would replace.
    const std::vector<uint16_t> pairs = StoredDiagrams(a);
    DeleteAllDetailsOfCmp1(DetailTag::FretboardDiagram, b);
    for (const uint16_t pair : pairs) {
        if (move)
            MoveDetailReplace(DetailTag::FretboardDiagram, a, pair, b, pair);
        else
            CopyDetailReplace(DetailTag::FretboardDiagram, a, pair, b, pair);
    }
}

} // namespace

void CopyGroupDiagrams(uint16_t a, uint16_t b) {
    CopyOrMoveGroupDiagrams(a, b, false);
}

void MoveGroupDiagrams(uint16_t a, uint16_t b) {
    CopyOrMoveGroupDiagrams(a, b, true);
}

// The map only compares; its true answer counts as a hit and the walk returns before any save.
bool IsFretInstUsed(int16_t instrument) {
    return MapFretInstRefs([&](int16_t& id) { return id == instrument; }, false, true);
}

// Replacing an id by itself counts as no change, so nothing is saved and the answer is false. Trim
// is off, so group items get the new id without going through ChangeInstrument, unlike in
// DeleteFretInst.
bool ReplaceFretInstRefs(int16_t a, int16_t b) {
    return MapFretInstRefs(
        [&](int16_t& id) {
            if (id != a || a == b)
                return false;
            id = b;
            return true;
        },
        false, false);
}

// With a = 4 and delta = 1, references to 4 become 5, those to 7 become 8 and those to 3 stay.
// Only references move; the instrument records themselves are not touched here.
bool ShiftFretInstRefs(int16_t a, int16_t delta) {
    return MapFretInstRefs(
        [&](int16_t& id) {
            if (id < a || delta == 0)
                return false;
            id = static_cast<int16_t>(id + delta);
            return true;
        },
        false, false);
}

bool ClearFretInstRefs(int16_t a) {
    return MapFretInstRefs(
        [&](int16_t& id) {
            if (id != a || a == 0)
                return false;
            id = 0;
            return true;
        },
        false, false);
}

bool DeleteFretInst(int16_t d, bool confirm) {
    if (!FretInstExists(d))
        return false;
    if (confirm && IsFretInstUsed(d) && UserDeclines(LibraryString::FretInstInUseQuestion))
        return false;
    DeleteOtherRecords(OtherTag::FretInstrument, static_cast<uint16_t>(d));
    // Taken now, because the loop below fills id d again with the instrument that followed it.
    const bool deleted = !FretInstExists(d);
    // Moves instruments down until the first unused id: after deleting 3 of 5, 4 becomes 3 and 5
    // becomes 4. Going upward, each one lands on an id that has just been vacated.
    for (int16_t f = static_cast<int16_t>(d + 1); FretInstExists(f); ++f) {
        FretInst later(f);
        later.SaveAs(static_cast<int16_t>(f - 1), false);
        DeleteOtherRecords(OtherTag::FretInstrument, static_cast<uint16_t>(f));
    }
    // Inside the caller's edit: one undo step brings both back. A later default follows its instrument down.
    if (GetDefaultFretInst() == d)
        SetDefaultFretInst(1, false);
    else if (GetDefaultFretInst() > d)
        SetDefaultFretInst(static_cast<int16_t>(GetDefaultFretInst() - 1), false);
    // Read after the default was renumbered, so it is already an id of the new numbering: with d =
    // 3 and a default of 5, users of 3 take 4, the former 5.
    const int16_t fallback = GetDefaultFretInst();
    // The records have moved by now, so ChangeInstrument, used for group items because trim is on,
    // meets the instruments under their new ids.
    MapFretInstRefs(
        [&](int16_t& id) {
            if (id < d)
                return false;
            id = id == d ? fallback : static_cast<int16_t>(id - 1);
            return true;
        },
        true, false);
    return deleted;
}

// ---- Styles ----

bool IsFretStyleUsedByChords(int16_t style) {
    return AnyChord([&](const ChordAssign& chord) { return chord.fbStyleID == style; });
}

bool ReplaceChordFretStyle(int16_t a, int16_t b) {
    return a != b && VisitChords([&](ChordAssign& chord) {
               if (chord.fbStyleID != a)
                   return false;
               chord.fbStyleID = b;
               return true;
           });
}

bool ShiftChordFretStyles(int16_t a, int16_t delta) {
    return delta != 0 && VisitChords([&](ChordAssign& chord) {
               if (chord.fbStyleID < a)
                   return false;
               chord.fbStyleID = static_cast<int16_t>(chord.fbStyleID + delta);
               return true;
           });
}

// 0 is the value a cleared chord holds, so clearing 0 would change nothing and the walk is
// skipped.
bool ClearChordFretStyle(int16_t a) {
    return a != 0 && ReplaceChordFretStyle(a, 0);
}

bool DeleteFretStyle(int16_t d, int16_t replacement, bool confirm) {
    if (!FretStyleExists(d))
        return false;
    if (confirm && IsFretStyleUsedByChords(d) && UserDeclines(LibraryString::FretStyleInUseQuestion))
        return false;
    DeleteOtherRecords(OtherTag::FretStyle, static_cast<uint16_t>(d));
    // As with instruments, the answer is taken before a later style moves into id d.
    const bool deleted = !FretStyleExists(d);
    for (int16_t i = static_cast<int16_t>(d + 1); FretStyleExists(i); ++i) {
        FretStyle later(i);
        later.SaveAs(static_cast<int16_t>(i - 1), false);
        DeleteOtherRecords(OtherTag::FretStyle, static_cast<uint16_t>(i));
    }
    // The replacement and the default follow their styles down, so that each still names the style it named.
    const auto moved = [d](int16_t style) { return style > d ? static_cast<int16_t>(style - 1) : style; };
    if (GetDefaultFretStyle() > d)
        SetDefaultFretStyle(moved(GetDefaultFretStyle()), false);
    // With d = 2 and replacement 4, chords on 2 get 3, because the replacement itself has moved
    // down; chords on 5 get 4 and those on 1 stay.
    VisitChords([&](ChordAssign& chord) {
        if (chord.fbStyleID < d)
            return false;
        chord.fbStyleID = chord.fbStyleID == d ? moved(replacement) : moved(chord.fbStyleID);
        return true;
    });
    return deleted;
}

void MergeDuplicateFretStyles(int16_t first) {
    if (first < 1)
        first = 1;
    // Going from the last style down, a deletion moves only styles that were already compared, so
    // the ids still to be visited keep their meaning.
    for (int16_t s = static_cast<int16_t>(GetFreeFretStyleID() - 1); s >= first && FretStyleExists(s); --s) {
        const FretStyle style(s);
        // The lowest equal style is kept, and being below s it keeps its number. If 4 equals 2 and
        // 3 equals 1, chords on 4 go to 2, then those on 3 go to 1, and styles 1 and 2 remain.
        for (int16_t e = 1; e < s && FretStyleExists(e); ++e)
            if (FretStyle(e).Equals(style)) {
                DeleteFretStyle(s, e, false);
                break;
            }
    }
}

bool ReplaceFretStyleShape(int16_t a, int16_t b) {
    return a != b && VisitStyleShapes(
                         [&](int16_t& shape) {
                             if (shape != a)
                                 return false;
                             shape = b;
                             return true;
                         },
                         false);
}

bool IsShapeUsedByFretStyles(int16_t a) {
    return VisitStyleShapes([&](int16_t& shape) { return shape == a; }, true);
}

// 0 is what ClearFretStyleShape leaves behind, so it is never shifted, even when a is 0 or less.
// With a = 10 and delta = 5, shape 10 becomes 15 and 9 stays.
bool ShiftFretStyleShapes(int16_t a, int16_t delta) {
    return delta != 0 && VisitStyleShapes(
                             [&](int16_t& shape) {
                                 if (shape == 0 || shape < a)
                                     return false;
                                 shape = static_cast<int16_t>(shape + delta);
                                 return true;
                             },
                             false);
}

bool ClearFretStyleShape(int16_t a) {
    return a != 0 && ReplaceFretStyleShape(a, 0);
}

// This and the six functions below pass the same walk to the shared font helpers, so a font field
// added to the styles has to be added to WalkFretStyleFonts alone to take part in all of them.
bool ReplaceFretStyleFont(int16_t a, int16_t b) {
    return RenumberFonts(WalkFretStyleFonts, a, b);
}

bool IsFontUsedByFretStyles(int16_t a) {
    return FontIsUsed(WalkFretStyleFonts, a);
}

bool MarkFretStyleFonts(BitVector& used) {
    return MarkFonts(WalkFretStyleFonts, used);
}

bool ShiftFretStyleFonts(int16_t a, int16_t delta) {
    return ShiftFonts(WalkFretStyleFonts, a, delta);
}

bool ClearFretStyleFont(int16_t a) {
    return ClearFont(WalkFretStyleFonts, a);
}

bool FindReplaceFretStyleFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                               const MENSORFONT& replaceFlags) {
    return ReplaceFonts(WalkFretStyleFonts, find, replace, findMask, replaceFlags);
}

bool FindReplaceFretStyleFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                     const MENSORFONT& replaceFlags, int num, int den) {
    return ReplaceFontsScaled(WalkFretStyleFonts, find, replace, findMask, replaceFlags, num, den);
}
