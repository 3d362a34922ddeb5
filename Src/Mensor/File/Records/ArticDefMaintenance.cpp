/*
 * Keeps articulation definitions, the assignments that name them and the shapes and fonts they use
 * consistent when numbers change or records go. Two walks carry most of it: one over assignments,
 * whose position is an entry and an index, and one over definitions in ascending number. Small
 * callbacks do the change, and the walks load and save. Assignments refer to definitions by
 * number, so swapping or removing a definition must also renumber or delete assignments. The entry
 * bit kEntryHasArticulations has to agree with the stored assignments, since the orphan removal
 * relies on it.
 */
#include "Mensor/File/Records/ArticDefMaintenance.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/BitVector.h"

#include <vector>

namespace {

int32_t EntryOfKey(const eDetailKey& key) {
    // The casts to uint16_t stop sign extension: halves 1 and -1 give 0x0001FFFF, where a widened
    // -1 would overwrite the high half.
    return static_cast<int32_t>((uint32_t(uint16_t(key.cmper1)) << 16) | uint16_t(key.cmper2));
}

eDetailKey ArticAssignKey(int32_t entry, int16_t inci) {
    eDetailKey key(DetailTag::ArticAssign, EntryHigh(entry), EntryLow(entry), 0, inci);
    // Takes the part of a default-built key, as the start key of WalkStart has, so a resumed walk
    // runs over the same part.
    key.part = eDetailKey().part;
    return key;
}

// The walk over all assignments: each step stands on the first incident of one assignment.
bool StepArticAssign(eDetailKey& key, int32_t& entry, int& index) {
    // Odd incidents are second halves and are passed over; incident 4 gives index 2. At the end,
    // entry and index are left unchanged.
    while (NextEntryDetailInci(key, DetailTag::ArticAssign))
        if (key.inci % ArticAssign::kIncis == 0) {
            entry = EntryOfKey(key);
            index = key.inci / ArticAssign::kIncis;
            return true;
        }
    return false;
}

eDetailKey WalkStart(int32_t entry, int index) {
    // The pair 0, 0 means that the walk has not begun. Any other position starts on the second
    // incident of the current assignment: index 2 gives incident 5, so the next step reaches
    // incident 6, index 3.
    if (entry == 0 && index == 0) {
        eDetailKey start;
        start.tag = 0;
        return start;
    }
    return ArticAssignKey(entry, static_cast<int16_t>(index * ArticAssign::kIncis + 1));
}

// Rewrites the definition number of every assignment through change; true when one changed.
template <class Change> bool RenumberAssignments(Change change) {
    bool changed = false;
    int32_t entry = 0;
    int index = 0;
    while (NextArticAssign(entry, index)) {
        ArticAssign assign;
        if (!LoadArticulationAssign(assign, entry, index))
            continue;
        // Each assignment is changed once, from its stored number, so a mapping that exchanges 1
        // and 2 works in one pass.
        const int16_t to = change(assign.def);
        if (to != assign.def) {
            assign.def = to;
            // The save stands before the ||, otherwise nothing more would be saved after the first
            // change.
            changed = SaveArticulationAssign(entry, index, assign) || changed;
        }
    }
    return changed;
}

// Runs edit over every definition in ascending number and saves those it changed; true when one changed.
template <class Edit> bool EditArticDefs(Edit edit) {
    bool changed = false;
    int16_t number = 0;
    while (NextArticDefNumber(number)) {
        ArticDef def(number);
        // Saving comes first here too, so that a change already made does not skip it.
        if (edit(def))
            changed = def.Save(number) || changed;
    }
    return changed;
}

template <class Test> bool AnyArticDef(Test test) {
    int16_t number = 0;
    while (NextArticDefNumber(number))
        if (test(ArticDef(number)))
            return true;
    return false;
}

bool ReplaceValue(int16_t& field, int16_t from, int16_t to) {
    if (field != from)
        return false;
    field = to;
    return true;
}

bool ShiftValue(int16_t& field, int16_t from, int16_t delta) {
    // Values below from stay as they are. With from above 0 this includes 0, which means no shape.
    if (field < from)
        return false;
    field = static_cast<int16_t>(field + delta);
    return true;
}

// The copy of a symbol's shape for a duplicated definition: 0 when the symbol draws no shape or it is missing.
int16_t CopiedShape(const ArticDef& def, uint16_t isShape, int16_t shape) {
    if (!(def.flags2 & isShape) || shape == 0 || !Shape::Exists(static_cast<uint16_t>(shape)))
        return 0;
    return static_cast<int16_t>(Shape::Duplicate(static_cast<uint16_t>(shape), 0));
}

bool ShapesMatch(int16_t a, int16_t b) {
    // Zero matches just zero, so ShapesDiffer is called with two real, different ids.
    if ((a == 0) != (b == 0))
        return false;
    return a == b || !ShapesDiffer(static_cast<uint16_t>(a), static_cast<uint16_t>(b));
}

} // namespace

bool NextArticAssign(int32_t& entry, int& index) {
    // The key is rebuilt from entry and index at each call, so the caller may rewrite the
    // assignment between steps. After deleting it, the next one has moved into its place and would
    // be passed over; DeleteArticAssignsOfDef therefore steps its own key.
    eDetailKey key = WalkStart(entry, index);
    if (StepArticAssign(key, entry, index))
        return true;
    // Back at 0, 0, a further call begins the walk again.
    entry = 0;
    index = 0;
    return false;
}

bool PreviousArticAssign(int32_t& entry, int& index) {
    eDetailKey key;
    // The key stands on the first incident of the current assignment, so the step back leaves it:
    // from incident 4 it passes 3 and stops at 2, index 1.
    if (entry != 0)
        key = ArticAssignKey(entry, static_cast<int16_t>(index * ArticAssign::kIncis));
    else
        key.tag = 0;
    while (PreviousEntryDetailInci(key, DetailTag::ArticAssign))
        if (key.inci % ArticAssign::kIncis == 0) {
            entry = EntryOfKey(key);
            index = key.inci / ArticAssign::kIncis;
            return true;
        }
    entry = 0;
    index = 0;
    return false;
}

bool NextArticAssignOfEntry(int32_t entry, int& index) {
    // The caller handles index 0 itself and then calls this for the later ones. The -1 left at the
    // end makes further calls return false.
    if (index >= 0 && ArticAssignExists(entry, index + 1)) {
        ++index;
        return true;
    }
    index = -1;
    return false;
}

bool ArticAssignsExist(int32_t entry) {
    return EntryDetailInciExists(DetailTag::ArticAssign, entry, 0);
}

bool ArticAssignExists(int32_t entry, int index) {
    // The limit 16383 gives incident 32766, which still fits int16_t. Just the first incident is
    // looked for, while LoadArticulationAssign needs both.
    return index >= 0 && index <= INT16_MAX / ArticAssign::kIncis &&
           EntryDetailInciExists(DetailTag::ArticAssign, entry, static_cast<int16_t>(index * ArticAssign::kIncis));
}

bool DeleteArticAssigns(int32_t entry) {
    // Removes the whole list in one call; the bit kEntryHasArticulations is not changed here.
    const int n = CountEntryDetailIncis(DetailTag::ArticAssign, entry);
    return n > 0 && DeleteEntryDetailIncis(DetailTag::ArticAssign, entry, 0, static_cast<int16_t>(n));
}

bool ArticDefIsAssigned(int16_t number) {
    int32_t entry = 0;
    int index = 0;
    while (NextArticAssign(entry, index)) {
        ArticAssign assign;
        if (LoadArticulationAssign(assign, entry, index) && assign.def == number)
            return true;
    }
    return false;
}

bool DeleteArticAssignsOfDef(int16_t number) {
    bool deleted = false;
    // The walk keeps its own key because it must step back after a deletion. When index 1 goes,
    // incidents 4 and 5 become 2 and 3; the key is set to incident 1, so the next step finds the
    // moved assignment at 2.
    eDetailKey key = WalkStart(0, 0);
    int32_t entry = 0;
    int index = 0;
    while (StepArticAssign(key, entry, index)) {
        ArticAssign assign;
        if (!LoadArticulationAssign(assign, entry, index) || assign.def != number)
            continue;
        if (!DeleteArticulationAssign(entry, index))
            continue;
        deleted = true;
        // Once the last assignment has gone, the entry must no longer claim articulations. The
        // entry is saved only if the bit was set.
        if (!ArticAssignsExist(entry)) {
            ENTRYREC record;
            if (LoadEntry(entry, record) && (record.flags & kEntryHasArticulations)) {
                record.flags &= ~kEntryHasArticulations;
                SaveEntry(record);
            }
        }
        // The assignments after it moved down: the walk goes on at the same index.
        key = ArticAssignKey(entry, static_cast<int16_t>(index * ArticAssign::kIncis - 1));
    }
    return deleted;
}

bool ShiftAssignedArticDefs(int16_t from, int16_t delta) {
    if (delta == 0)
        return false;
    // The shifted numbers must not meet numbers still assigned below from: with from 5 and delta
    // -1, assignments of 5 join those of 4.
    return RenumberAssignments([&](int16_t def) { return def >= from ? static_cast<int16_t>(def + delta) : def; });
}

bool ReplaceAssignedArticDef(int16_t from, int16_t to) {
    if (from == to)
        return false;
    // If to is already assigned, the two sets merge and can't be separated afterwards.
    return RenumberAssignments([&](int16_t def) { return def == from ? to : def; });
}

bool RenumberArticAssigns(const std::function<int16_t(int16_t)>& change) {
    return RenumberAssignments(change);
}

int RemoveOrphanArticulationAssigns() {
    // Collected first and deleted after the walk, so the list does not change under the walk.
    std::vector<int32_t> orphans;
    int32_t entry = 0;
    int index = 0;
    while (NextArticAssign(entry, index)) {
        // One look per entry is enough, and it keeps an entry with three assignments from being
        // listed and counted three times.
        if (index != 0)
            continue;
        ENTRYREC record;
        if (entry == 0 || !EntryExists(entry) || !LoadEntry(entry, record) || !(record.flags & kEntryHasArticulations))
            orphans.push_back(entry);
    }
    for (int32_t orphan : orphans)
        DeleteAllEntryDetails(DetailTag::ArticAssign, orphan);
    return static_cast<int>(orphans.size());
}

int16_t DuplicateArticDef(int16_t number) {
    if (!ArticDefExists(number))
        return 0;
    const auto copy = static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ArticDef, 1, 0xFFFF, true));
    // A free number above 32767 turns negative in the cast and is refused here.
    if (copy <= 0 || !CopyArticDef(number, copy))
        return 0;
    ArticDef def(copy);
    // The copied record still names the shapes of the source. Giving it copies keeps a later edit
    // of one definition's shape from showing in the other; an id whose symbol draws no shape
    // becomes 0.
    def.mainShape = CopiedShape(def, ArticDef::kMainIsShape, def.mainShape);
    def.flipShape = CopiedShape(def, ArticDef::kAltIsShape, def.flipShape);
    def.Save(copy);
    return copy;
}

void SwapArticDefs(int16_t a, int16_t b) {
    if (a == b)
        return;
    ArticDef defA, defB;
    // Both are read before either number is overwritten. If just one is stored, it moves to the
    // other number and its old number is left empty.
    const bool hadA = defA.Load(a), hadB = defB.Load(b);
    if (hadB) {
        DeleteArticDef(a);
        defB.Save(a);
    } else {
        DeleteArticDef(a);
    }
    if (hadA) {
        DeleteArticDef(b);
        defA.Save(b);
    } else {
        DeleteArticDef(b);
    }
    // The assignments of a wait under a number that neither is nor names anything: the first free definition
    // number may be a or b itself, which would merge the two sets.
    int16_t spare = 1;
    while (spare < INT16_MAX && (spare == a || spare == b || ArticDefExists(spare) || ArticDefIsAssigned(spare)))
        ++spare;
    // Three steps, as a direct change from a to b would mix the two sets. With a 1, b 2 and spare
    // 3: 1 becomes 3, 2 becomes 1, 3 becomes 2.
    ReplaceAssignedArticDef(a, spare);
    ReplaceAssignedArticDef(b, a);
    ReplaceAssignedArticDef(spare, b);
}

void RemoveArticDef(int16_t number) {
    // Assignments naming the removed definition would otherwise name the one moved into its number.
    DeleteArticAssignsOfDef(number);
    ShiftAssignedArticDefs(static_cast<int16_t>(number + 1), -1);
    DeleteArticDef(number);
    // Ascending order makes each target number empty before the move: after removing 5, 6 goes to
    // 5, then 7 to 6.
    for (int16_t k = number; k < INT16_MAX && ArticDefExists(static_cast<int16_t>(k + 1)); ++k)
        MoveArticDef(static_cast<int16_t>(k + 1), k);
}

bool ArticDefsMatch(const ArticDef& a, const ArticDef& b) {
    const auto* wa = reinterpret_cast<const int16_t*>(&a);
    const auto* wb = reinterpret_cast<const int16_t*>(&b);
    // Words of bytes 0-32 and 38-48; the shape ids (bytes 34 and 36) compare by what they draw.
    constexpr int kMainShapeWord = 17, kAltShapeWord = 18, kLastComparedWord = 24;
    // Relies on ArticDef being 16-bit fields without gaps: words 17 and 18 are mainShape and
    // flipShape, word 24 is the last playback word. A field inserted before them would shift these
    // numbers. The reserved words 25-29 are not compared.
    for (int k = 0; k <= kLastComparedWord; ++k)
        if (k != kMainShapeWord && k != kAltShapeWord && wa[k] != wb[k])
            return false;
    return ShapesMatch(a.mainShape, b.mainShape) && ShapesMatch(a.flipShape, b.flipShape);
}

int PadArticulationDefinitions() {
    int count = 0;
    int16_t number = 0;
    // A missing fifth incident marks a short record. Loading fills the gap with zeros and saving
    // writes all five; the words already stored keep their order, as translating the older layout
    // is the work of FromOld.
    while (NextArticDefNumber(number))
        if (!OtherInciExists(OtherTag::ArticDef, static_cast<uint16_t>(number), ArticDef::kIncis - 1)) {
            ArticDef(number).Save(number);
            ++count;
        }
    return count;
}

bool ReplaceArticShape(int16_t from, int16_t to) {
    if (from == to)
        return false;
    return EditArticDefs([&](ArticDef& def) {
        // Evaluated on its own line so that both ids are replaced when both equal from.
        const bool main = ReplaceValue(def.mainShape, from, to);
        return ReplaceValue(def.flipShape, from, to) || main;
    });
}

bool ArticDefsUseShape(int16_t shape) {
    // The ids are compared without looking at flags2, so an id kept by a symbol that draws a
    // character counts as a use.
    return AnyArticDef([&](const ArticDef& def) { return def.mainShape == shape || def.flipShape == shape; });
}

bool ShiftArticShapes(int16_t from, int16_t delta) {
    if (delta == 0)
        return false;
    return EditArticDefs([&](ArticDef& def) {
        const bool main = ShiftValue(def.mainShape, from, delta);
        return ShiftValue(def.flipShape, from, delta) || main;
    });
}

bool ClearArticShape(int16_t shape) {
    return shape != 0 && ReplaceArticShape(shape, 0);
}

bool ReplaceArticFont(int16_t from, int16_t to) {
    return RenumberFonts(WalkArticDefFonts, from, to);
}

bool ArticDefsUseFont(int16_t font) {
    return FontIsUsed(WalkArticDefFonts, font);
}

void MarkArticFontsUsed(BitVector& used) {
    MarkFonts(WalkArticDefFonts, used);
}

bool ShiftArticFonts(int16_t from, int16_t delta) {
    return ShiftFonts(WalkArticDefFonts, from, delta);
}

bool ClearArticFont(int16_t font) {
    return ClearFont(WalkArticDefFonts, font);
}

bool WalkArticDefFonts(const FontVisit& visit, bool stopAtFirst) {
    bool any = false;
    int16_t number = 0;
    while (NextArticDefNumber(number)) {
        ArticDef def(number);
        // The visitor works on copies and reports a change through its second argument; without
        // that report its edit is dropped.
        MENSORFONT main = def.GetMainFont(), alt = def.GetAltFont();
        bool mainChanged = false, altChanged = false;
        const bool mainCounted = visit(main, mainChanged);
        // The visit stands before the ||, so the alternate font is visited even when the main one
        // counted.
        const bool counted = visit(alt, altChanged) || mainCounted;
        if (mainChanged || altChanged) {
            def.fontMain = main.font, def.sizeMain = main.size, def.efxMain = main.efx;
            def.fontAlt = alt.font, def.sizeAlt = alt.size, def.efxAlt = alt.efx;
            def.Save(number);
        }
        any = any || counted;
        // Stops after the whole definition, when both its fonts have been visited and any change
        // saved.
        if (counted && stopAtFirst)
            break;
    }
    return any;
}
