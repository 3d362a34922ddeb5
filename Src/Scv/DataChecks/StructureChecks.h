#pragma once
// The structure checks of a document: staves that no staff list holds, frame holders outside the score or its
// staves, frames that no holder names, entries that no frame reaches, and smart shapes whose entries are gone, each
// removed and counted; the counts shown on request. They work on the current document and the current part.

#include "Mensor/Graf/Dyna/MarkingMerge.h"
#include "Platform/Win32/WinTypes.h"
#include "Scv/DataChecks/FontUtilities.h"

#include <cstdint>
#include <vector>

struct StructureCheckResults {
    int16_t stavesExamined = 0;
    int16_t stavesRemoved = 0;
    int16_t frameHoldersExamined = 0;
    int16_t frameHoldersRemoved = 0;
    int16_t framesExamined = 0;
    int16_t framesRemoved = 0;
    int16_t entriesExamined = 0;
    int16_t entriesRemoved = 0;
    int16_t smartShapesExamined = 0;
    int16_t smartShapesRepaired = 0;
    FontMergeCounts fonts;
    // The duplicate markings the data check merged (not part of the structure checks' own findings).
    MarkingMergeCounts markings;

    // Nothing was removed or repaired (what was only examined does not count).
    bool IsClean() const;
};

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

// The five checks above in their order.
void RunStructurePasses(StructureCheckResults& results);

// The counts over the window (dialog 57156).
void ShowStructureCheckReport(const StructureCheckResults& results, HWND parent);
