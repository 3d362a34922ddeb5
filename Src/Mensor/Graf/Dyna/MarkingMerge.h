#pragma once
// Duplicate markings merged: text expressions, shape expressions, articulations and text repeats that equal an
// older definition of their kind give way to it. Their usages (assignments, note expressions, text repeats and
// metatools) take the older definition's number, the duplicates disappear and the definitions after them close up.
// The library loads run it on the definitions a section added, the data check on all of them.

#include <cstdint>

// One kind's run: the last definition number before it (the end of the unbroken numbering from 1) and how many
// duplicates went.
struct MarkingMergeCount {
    int16_t lastBefore = 0;
    int16_t merged = 0;
};

struct MarkingMergeCounts {
    MarkingMergeCount textExpressions;
    MarkingMergeCount shapeExpressions;
    MarkingMergeCount articulations;
    MarkingMergeCount textRepeats;
};

// Each definition k from firstCandidate on that equals an older definition j (j < k, within the unbroken numbering
// from 1) is merged into j. When both have a metatool and they differ, keepMetatoolConflicts keeps the pair apart;
// otherwise k's metatool goes. A metatool only k has passes to j. Shape expressions take part only when offered in
// the selection dialog (flag 0x800).
void MergeDuplicateTextExpressions(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts);
void MergeDuplicateShapeExpressions(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts);
void MergeDuplicateArticulations(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts);
void MergeDuplicateTextRepeats(MarkingMergeCount& count, int16_t firstCandidate, bool keepMetatoolConflicts);

// The data check's merge: the chosen kinds, every definition a candidate.
void MergeDuplicateMarkings(MarkingMergeCounts& counts, bool keepMetatoolConflicts, bool textExpressions,
                            bool shapeExpressions, bool articulations);
