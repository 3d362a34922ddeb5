/*
 * Folds equal definitions into the lowest-numbered one of their kind and closes the gaps this
 * leaves in the numbering. One algorithm, MergeDuplicates, does the work for four kinds of
 * marking, and a MarkingKind table of callbacks supplies the storage access for each. It first
 * decides all pairs in memory, settling metatools on the way, then removes the duplicates, moves
 * the kept definitions down and finally renumbers the usages. That order matters, since a move
 * needs its target number vacated and the usages need the finished number table. A callback
 * registered at start-up lets library loads run the same merge on the definitions they have just
 * added.
 */
#include "Mensor/Graf/Dyna/MarkingMerge.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/StaffExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The highest positive int16_t, so each number of a run fits the signed parameters of the
// callbacks.
constexpr uint16_t kLastDefinition = 0x7FFF;

// Old number to new number; numbers outside the merged run (0, or past a gap) stay.
using NumberMap = std::function<int16_t(int16_t)>;

// What the merge does with one kind's definitions, their usages and their metatools.
struct MarkingKind {
    // The record tag under which MergeDuplicates looks for the first free number, which ends the
    // run.
    int16_t tag;
    // Asked of both sides of a pair: a definition that answers false is neither merged nor merged
    // into, but it still belongs to the run and moves down when numbers before it fall free.
    bool (*takesPart)(int16_t n);
    // Called with the lower number first and only after both have passed takesPart.
    bool (*equal)(int16_t a, int16_t b);
    // A duplicate's own records go; what they held for its usages goes to the kept definition.
    void (*remove)(int16_t n, int16_t keeper);
    // Called in ascending order with to below from, when the number to has already been vacated.
    void (*move)(int16_t from, int16_t to);
    // Every usage renumbered, the metatools that hold a definition too.
    void (*renumberUsages)(const NumberMap& map);
    // The metatool (not the last-used one) that holds the definition; 0 when none does.
    int16_t (*findMetatool)(int16_t n);
    // The number given here is still the old one of the kept definition; renumberUsages maps it
    // later with the rest.
    void (*retargetMetatool)(int16_t metatool, int16_t n);
    void (*deleteMetatool)(int16_t metatool);
};

bool AnyMarking(int16_t) {
    return true;
}

// Expression metatools of one kind of expression.
template <int16_t Kind> int16_t FindExpressionMetatool(int16_t n) {
    return METADYNAM::Find(n, Kind, 0, true);
}

// Loads before it saves, so the metatool's other fields survive; a metatool that does not load is
// left alone.
void RetargetExpressionMetatool(int16_t metatool, int16_t n) {
    METADYNAM meta;
    if (meta.Load(metatool)) {
        meta.expression = n;
        meta.Save(metatool);
    }
}

void DeleteExpressionMetatool(int16_t metatool) {
    METADYNAM::Delete(metatool);
}

// Kinds are compared only as zero or nonzero, so any nonzero meta.kind matches a nonzero Kind. A
// metatool is saved only when its number really changes.
template <int16_t Kind> void RenumberExpressionMetatools(const NumberMap& map) {
    int16_t n = 0;
    while (METADYNAM::NextNumber(n)) {
        METADYNAM meta;
        const bool sameKind = meta.Load(n) && (meta.kind != 0) == (Kind != 0);
        if (sameKind && map(meta.expression) != meta.expression) {
            meta.expression = map(meta.expression);
            meta.Save(n);
        }
    }
}

// Measure assignments and note expressions of text (or shape) definitions.
void RenumberExpressionUsages(bool text, const NumberMap& map) {
    // Starts before the first assignment and lets GetNext supply each following measure and index.
    // Saving changes no key, so the walk is not disturbed.
    int16_t measure = 0;
    int n = 0;
    while (ScoreExpression::GetNext(measure, n)) {
        ScoreExpression assignment;
        if (assignment.Load(measure, n) && assignment.IsShape() != text &&
            map(assignment.dynumber) != assignment.dynumber) {
            assignment.SetDefinitionId(map(assignment.dynumber));
            // The true argument takes the save down the score's path even while a linked part is
            // current, so the new number is not stored as that part's own variation.
            assignment.Save(measure, n, true);
        }
    }
    // The same walk over the expressions attached to notes, keyed by entry instead of measure.
    int32_t entry = 0;
    int i = 0;
    while (StaffExpression::GetNext(entry, i)) {
        StaffExpression note;
        if (note.Load(entry, i) && note.IsText() == text && map(note.dynumber) != note.dynumber) {
            note.SetDefinitionId(map(note.dynumber));
            note.Save(entry, i, true);
        }
    }
}

// The keeper's number is ignored on removal: nothing of a text duplicate is carried over to the
// definition that stays.
const MarkingKind kTextExpressions{
    OtherTag::TextExprDef,
    AnyMarking,
    [](int16_t a, int16_t b) { return TextExprDefsEqual(static_cast<uint16_t>(a), static_cast<uint16_t>(b)); },
    [](int16_t n, int16_t) { TextExpression::DeleteById(n); },
    [](int16_t from, int16_t to) { TextExpression::MoveRecords(from, to); },
    [](const NumberMap& map) {
        RenumberExpressionUsages(true, map);
        RenumberExpressionMetatools<METADYNAM::kTextExpression>(map);
    },
    FindExpressionMetatool<METADYNAM::kTextExpression>,
    RetargetExpressionMetatool,
    DeleteExpressionMetatool,
};

// Definitions without the OfferedInSelection flag keep out of the comparison, yet their numbers
// close up like the others, so their usages are renumbered too.
const MarkingKind kShapeExpressions{
    OtherTag::ShapeExprDef,
    [](int16_t n) { return (ShapeExprDef(n).flag & ShapeExprFlag::OfferedInSelection) != 0; },
    [](int16_t a, int16_t b) { return ShapeExpression(a) == ShapeExpression(b); },
    // The shape stays: other definitions may draw it.
    [](int16_t n, int16_t) { ShapeExpression::Delete(n); },
    [](int16_t from, int16_t to) { ShapeExprDef::MoveWithPlayback(from, to); },
    [](const NumberMap& map) {
        RenumberExpressionUsages(false, map);
        RenumberExpressionMetatools<METADYNAM::kShapeExpression>(map);
    },
    FindExpressionMetatool<METADYNAM::kShapeExpression>,
    RetargetExpressionMetatool,
    DeleteExpressionMetatool,
};

// Unlike the expression metatools, these need no test of kind before the number is mapped.
void RenumberArticMetatools(const NumberMap& map) {
    int16_t n = 0;
    while (METAARTIC::NextNumber(n)) {
        METAARTIC meta;
        if (meta.Load(n) && map(meta.articulation) != meta.articulation) {
            meta.articulation = map(meta.articulation);
            meta.Save(n);
        }
    }
}

const MarkingKind kArticulations{
    OtherTag::ArticDef,
    AnyMarking,
    [](int16_t a, int16_t b) { return ArticDefsMatch(ArticDef(a), ArticDef(b)); },
    [](int16_t n, int16_t) { DeleteArticDef(n); },
    [](int16_t from, int16_t to) { MoveArticDef(from, to); },
    [](const NumberMap& map) {
        RenumberArticAssigns(map);
        RenumberArticMetatools(map);
    },
    [](int16_t n) { return METAARTIC::Find(n, 0, true); },
    [](int16_t metatool, int16_t n) {
        METAARTIC meta;
        if (meta.Load(metatool)) {
            meta.articulation = n;
            meta.Save(metatool);
        }
    },
    [](int16_t metatool) { METAARTIC::Delete(metatool); },
};

// The text repeats' renumbering takes their metatools along.
const MarkingKind kTextRepeats{
    OtherTag::TextRepeatDef,
    AnyMarking,
    TextRepeatDefinitionsEqual,
    RemoveMergedTextRepeatDefinition,
    MoveTextRepeatDefinition,
    [](const NumberMap& map) { RenumberTextRepeatReferences(map); },
    [](int16_t n) { return METAREPEAT::Find(n, 0, true); },
    [](int16_t metatool, int16_t n) {
        METAREPEAT meta;
        if (meta.Load(metatool)) {
            meta.element = n;
            meta.Save(metatool);
        }
    },
    [](int16_t metatool) { METAREPEAT::Delete(metatool); },
};

// What is known of one definition while pairs are being decided; the index in the list is its old
// number.
struct Candidate {
    // Equal to the definition's own number while it is kept. A duplicate points straight at a kept
    // definition, never at another duplicate, because j runs upwards and only unmerged definitions
    // serve as j.
    int16_t representative = 0;
    // The metatool the definition holds, updated as metatools pass between pairs; 0 for none.
    int16_t metatool = 0;
};

// With definitions 1 to 5 where 3 equals 1 and 5 equals 2, the representatives become 1, 2, 1, 4,
// 2 and the new numbers 1, 2, 1, 3, 2. Then 3 and 5 are removed, 4 moves to 3, and usages of 5
// turn into usages of 2.
void MergeDuplicates(const MarkingKind& kind, MarkingMergeCount& count, int16_t firstCandidate,
                     bool keepMetatoolConflicts) {
    // The run of definitions 1, 2, ... up to the first missing number; those after a gap are left alone.
    const uint16_t firstFree = GetFreeOtherCmper(kind.tag, 1, kLastDefinition, true);
    // A result of 0 means that no number is free, so the run takes the whole range. If 1 is free,
    // last is 0 and none of the loops below runs.
    const int16_t last = firstFree == 0 ? static_cast<int16_t>(kLastDefinition) : static_cast<int16_t>(firstFree - 1);
    count = MarkingMergeCount{last, 0};
    // Numbers as int: the run may end at the last number there is.
    std::vector<Candidate> list(static_cast<size_t>(last) + 1);
    // Each definition starts as its own representative. Index 0 stays unused so that numbers index
    // the list directly.
    for (int n = 1; n <= last; ++n)
        list[n] = {static_cast<int16_t>(n), kind.findMetatool(static_cast<int16_t>(n))};

    // Ascending order makes the oldest of several equal definitions the one that stays.
    for (int j = 1; j <= last; ++j) {
        if (list[j].representative != j || !kind.takesPart(static_cast<int16_t>(j)))
            continue;
        // Starts at the later of firstCandidate and j + 1. With firstCandidate 8, j = 3 is
        // compared from 8 on and j = 9 from 10 on, so new definitions are also merged with each
        // other.
        for (int k = std::max<int>(firstCandidate, j + 1); k <= last; ++k) {
            Candidate& dup = list[k];
            if (dup.representative != k || !kind.takesPart(static_cast<int16_t>(k)) ||
                !kind.equal(static_cast<int16_t>(j), static_cast<int16_t>(k)))
                continue;
            Candidate& kept = list[j];
            // The kept metatool may itself come from an earlier duplicate. If 1 has none, 4 passes
            // it metatool 7 and 6 holds metatool 9, then 6 is in conflict with 1.
            if (kept.metatool != 0 && dup.metatool != 0 && kept.metatool != dup.metatool) {
                if (keepMetatoolConflicts)
                    continue;
                // Both definitions have a metatool, and the older definition's wins.
                kind.deleteMetatool(dup.metatool);
            } else if (dup.metatool != 0) {
                kept.metatool = dup.metatool;
                kind.retargetMetatool(kept.metatool, static_cast<int16_t>(j));
            }
            dup.metatool = 0;
            dup.representative = static_cast<int16_t>(j);
            ++count.merged;
        }
    }
    // Without a merge the run has no gap to close, so no record or usage is touched.
    if (count.merged == 0)
        return;

    // The kept definitions close up in their order; a duplicate takes its representative's new number.
    std::vector<int16_t> renumbered(list.size(), 0);
    // A representative is always lower than its duplicates, so its new number is already set when
    // a duplicate looks it up.
    int16_t next = 1;
    for (int n = 1; n <= last; ++n)
        renumbered[n] = list[n].representative == n ? next++ : renumbered[list[n].representative];
    // All removals come before the first move: the representative's old number passed here is
    // still valid, and the vacated numbers become free as targets.
    for (int n = 1; n <= last; ++n)
        if (list[n].representative != n)
            kind.remove(static_cast<int16_t>(n), list[n].representative);
    // Going upwards, each target is lower than n and was either removed above or moved down
    // earlier in this loop, so no kept definition is overwritten.
    for (int n = 1; n <= last; ++n)
        if (list[n].representative == n && renumbered[n] != n)
            kind.move(static_cast<int16_t>(n), renumbered[n]);
    // One pass with the complete table maps each usage once; mapping step by step could take a
    // number that has already been changed for an old one.
    kind.renumberUsages([&renumbered, last](int16_t n) { return n >= 1 && n <= last ? renumbered[n] : n; });
}

// A library section's definitions merged into the document's.
void MergeLibrarySection(int16_t libraryKind, uint16_t firstNew) {
    // Required by the merge functions; the totals are not passed on to the library load.
    MarkingMergeCount count;
    const auto first = static_cast<int16_t>(firstNew);
    switch (libraryKind) {
    case LibraryKind::TextExpressions:
        // Passing false means that a metatool conflict does not keep a pair apart: the added
        // definition goes, together with its metatool.
        MergeDuplicateTextExpressions(count, first, false);
        break;
    case LibraryKind::ShapeExpressions:
        MergeDuplicateShapeExpressions(count, first, false);
        break;
    case LibraryKind::Articulations:
        MergeDuplicateArticulations(count, first, false);
        break;
    case LibraryKind::TextRepeats:
        MergeDuplicateTextRepeats(count, first, false);
        break;
    default:
        break;
    }
}

// Constructing this object hands the merger to the library code through a start-up reset; nothing
// else refers to it.
const GlobalReset librarySectionMerge([] { SetLibraryDuplicateMerger(MergeLibrarySection); }, ResetRound::StartUp);

} // namespace

void MergeDuplicateTextExpressions(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts) {
    MergeDuplicates(kTextExpressions, count, firstCandidate, keepMetatoolConflicts);
}

void MergeDuplicateShapeExpressions(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts) {
    MergeDuplicates(kShapeExpressions, count, firstCandidate, keepMetatoolConflicts);
}

void MergeDuplicateArticulations(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts) {
    MergeDuplicates(kArticulations, count, firstCandidate, keepMetatoolConflicts);
}

void MergeDuplicateTextRepeats(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts) {
    MergeDuplicates(kTextRepeats, count, firstCandidate, keepMetatoolConflicts);
}

// Text repeats are not part of this run, and the counts of a kind that is not chosen stay as the
// caller passed them.
void MergeDuplicateMarkings(MarkingMergeCounts& counts, bool keepMetatoolConflicts, bool textExpressions,
                            bool shapeExpressions, bool articulations) {
    if (textExpressions)
        MergeDuplicateTextExpressions(counts.textExpressions, 1, keepMetatoolConflicts);
    if (shapeExpressions)
        MergeDuplicateShapeExpressions(counts.shapeExpressions, 1, keepMetatoolConflicts);
    if (articulations)
        MergeDuplicateArticulations(counts.articulations, 1, keepMetatoolConflicts);
}
