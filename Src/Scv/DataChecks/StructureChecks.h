#pragma once
// The structure checks of a document: staves that no staff list holds, frame holders outside the score or its
// staves, frames that no holder names, entries that no frame reaches, and smart shapes whose entries are gone, each
// removed and counted; the counts shown on request. They work on the current document and the current part.

#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/Graf/Dyna/MarkingMerge.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/DataChecks/FontUtilities.h"

#include <cstdint>
#include <vector>

// What each pass of the data check examined and what it removed, repaired or merged (the report's "found").
struct DataCheckCounters {
    int16_t stavesExamined = 0;
    int16_t stavesRemoved = 0;
    int16_t frameHoldersExamined = 0;
    int16_t frameHoldersRemoved = 0;
    int16_t framesExamined = 0;
    int16_t framesRemoved = 0;
    int32_t entriesExamined = 0;
    int32_t entriesRemoved = 0;
    int16_t smartShapesExamined = 0;
    int16_t smartShapesRepaired = 0;
    FontMergeCounts fonts;
    // The duplicate markings merged: text and shape expressions and articulations.
    MarkingMergeCounts markings;
    int16_t measureMarksExamined = 0;
    int16_t measureMarksRemoved = 0;
    // A staff record of staff 0, which no staff can use, was found and removed.
    bool staffZeroRemoved = false;
    // Miscellaneous expressions hidden in the score and shown only in parts, removed when there are no parts.
    int16_t expressionsPruned = 0;

    // The smart shapes' measure marks (Others 218) of measures that do not exist go.
    void CountTag218Records();
    // Nothing was removed, repaired or merged (what was only examined does not count).
    bool AllClear() const;
    bool IsClean() const { return AllClear(); }
};
// The record the structure checks fill.
using StructureCheckResults = DataCheckCounters;

// Orders record keys by document, tag, cmper (unsigned) and incident: the difference of the first unequal pair.
int CompareRecordKeys(const eOtherKey& a, const eOtherKey& b);

// The entry numbers in ascending order, taken before a walk changes the store.
std::vector<int32_t> EntryNumbers();
// An entry deleted with everything attached to it, its neighbours joined.
void RemoveEntryWithDetails(int32_t entry);

// Staves with a staff record in no staff list (the beat staff aside) go with their music and records.
void RemoveOrphanStaves(StructureCheckResults& results);
// Frame holders outside the score's measures, or of a staff in no staff list, go with their frames and clef list.
void RemoveOrphanFrameHolders(StructureCheckResults& results);
// Frame records that no frame holder names go; their entries stay for the entry checks.
void RemoveUnusedFrames(StructureCheckResults& results);
// Entries that no frame reaches along its chain go.
void RemoveUnreachableEntries(StructureCheckResults& results);
// Smart shapes attached to entries that do not exist go.
void CheckSmartShapes(StructureCheckResults& results);

// The checks above in their order, then the measure marks.
void RunStructurePasses(StructureCheckResults& results);

// The counts over the window (dialog 57156), each in its own item.
void ShowStructureCheckReport(const StructureCheckResults& counters, HWND parent);
int DataCheckReportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
