#pragma once
// The data checks of a document: the web of records that name each other by number (entries chained by entry
// number, frames naming their first and last entry, frame holders naming the frames of four layers, details
// hanging on entry numbers, staves and groups naming text blocks, tempo changes in order of position) walked,
// references that point nowhere or twice repaired, what cannot be repaired removed, every repair counted and, when
// asked, reported. The checks work on the current document, in the score.

#include "Mensor/Graf/Dyna/MarkingMerge.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class SVPartSpec;
struct SCVREGION;

// One layer (0-3) of one staff in one measure.
struct InstMeasLayer {
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
};
// A layer whose frame a check dropped, deleted or corrected.
struct FixedFrameInfo : InstMeasLayer {
    int32_t value = -1;
};
// By measure, then staff, then layer.
bool CompareFixedFrames(const FixedFrameInfo& a, const FixedFrameInfo& b);

// The counts of a file maintenance check.
struct DataCheckResults {
    std::u16string owner; // the name of the document's file
    int32_t orphanDetails = 0;
    int32_t noteDetails1007 = 0;
    int32_t noteAlterations = 0;
    int32_t noteCodes = 0;
    int32_t performanceData = 0;
    int32_t noteDetails1069 = 0;
    int32_t noteDetails1070 = 0;
    int32_t noteDetails1071 = 0;
    int32_t noteDetails1036 = 0;
    int32_t entriesRemoved = 0;
    int32_t entryLinksRepaired = 0;
    int32_t framesRepaired = 0;
    int32_t frameHoldersSaved = 0;
    std::vector<FixedFrameInfo> fixedFrames;
    int32_t expressionAssignmentsRemoved = 0;
    int32_t staffListsRepaired = 0;
    int32_t clefListsSeparated = 0;
    int32_t fontRecordsCreated = 0;

    int32_t NoteDetailCount() const;
    bool AnythingFound() const;
    // Whether the check only removed records (and repaired no link, frame, holder, staff list or clef list).
    bool OnlyRecordsRemoved() const;

    // Entries without the valid flag removed, links to entries that do not exist cut, every entry put in exactly
    // one chain with symmetric links. visited holds a bit for each entry number and gets the bits of every
    // entry that remains.
    void CheckEntryChains(std::vector<bool>& visited);
};

// The frames of every frame holder checked against the entry chains: a frame claims its entries (a mirror frame's
// in mirrorFree, any other's in visited, so that an entry belongs to one ordinary frame); frames that name nothing
// are deleted, frames that run into another's entries or off their chain are shortened; the entries no frame
// claims are removed.
void CheckFrames(std::vector<bool>& mirrorFree, DataCheckResults& results, std::vector<bool>& visited);
// The details attached to entries that do not exist are removed, and those attached to a note the entry does not
// hold.
void RemoveOrphanEntryDetails(DataCheckResults& results);

// The smart-shape anchors of an entry go, with the shapes they name that no existing entry anchors; how many
// shapes went.
int DeleteEntrySmartShapes(int32_t entry);

// Frame holders that share a mid-measure clef list with an earlier one each get a copy of their own (ask: the user
// is asked first; fix: the copies are made); count receives how many. False when nothing is left shared.
bool SeparateSharedClefLists(bool ask, bool fix, int& count);
// The chosen kinds of duplicate definitions merged into the first of their kind; keepMetatoolConflicts keeps
// duplicates whose metatools differ apart.
struct DuplicateKinds {
    bool textExpressions = false;
    bool shapeExpressions = false;
    bool articulations = false;
};
void MergeDuplicateDefinitions(MarkingMergeCounts& counts, bool keepMetatoolConflicts, const DuplicateKinds& kinds);

// Expression assignments of the measures that name no definition are deleted; how many.
int RemoveEmptyExpressionAssignments();
// Without linked parts, the miscellaneous expressions of the measures that are hidden in the score and shown only
// in parts are deleted; how many.
int PruneExpressionAssignments();
// Staff lists whose first slot names no staff are deleted; a staff system whose list it was gets the list of the
// system before it (or of the scroll view) again. The number of lists deleted.
int RepairEmptyStaffLists();

// The file maintenance check; true when it found nothing. With showReport its report opens when it found
// something, with reportAlways also when it found nothing.
bool RunFileMaintenanceCheck(const std::u16string& owner, bool reportAlways, bool showReport);
// The maintenance check, then (removeEmptyTexts) the text blocks without text removed; the check's result.
bool CheckFileAfterOpen(const std::u16string& owner, bool reportAlways, bool showReport, bool removeEmptyTexts);
// The maintenance check of the current document as one undoable edit (interactive), the views redrawn when it
// found something; its result.
bool RunUndoableFileMaintenance(bool interactive);

// The options of RunDataCheck (each non-zero: yes).
struct DataCheckOptions {
    uint8_t reportOnlyWhenFound = 0;
    uint8_t interactive = 0;
    uint8_t structureChecks = 0;
    uint8_t mergeFirstArgument = 0;
    uint8_t mergeTextExpressions = 0;
    uint8_t mergeShapeExpressions = 0;
    uint8_t mergeArticulations = 0;
    uint8_t fileMaintenance = 0;
    uint8_t tempoCheck = 0;
};
// The checks the options ask for, in the score: the structure checks and the font-record merge, the merge of
// duplicate markings (mergeFirstArgument keeps duplicates whose metatools differ apart), the tempo check, the file
// maintenance check (its own undoable edit when interactive); reports only when interactive.
void RunDataCheck(const DataCheckOptions& options, HWND parent);
// The structure checks and the details of missing entries, in the score; nothing is reported.
void RunStructureDataCheck(bool mergeFonts);
// The clean-up of a score made by an import (perMeasure: every measure's records, music spacing and frames brought
// up to date first) or opened by the setup wizard: the linked parts that named the old staves go, the measure
// expressions follow their categories' staff lists, every staff system shows the score's staves again, the
// extra staff lists and the show-staff lists of repeat items go; then the structure checks, the font-record merge,
// the merge of duplicate text expressions, shape expressions and articulations, and the file maintenance check,
// without reports.
void CleanUpImportedScore(bool perMeasure);

// The measure updates of the import clean-up.
enum class MeasureRecordUpdate { Keep, RefreshContentFlags };
// The measure's content flags (it holds expressions, smart-shape marks, chord symbols) set by what it holds.
void RefreshMeasureRecords(int16_t measure, MeasureRecordUpdate update);
enum class RegionMeasureUpdate { Keep, Respace };
// The region's measures respaced by note spacing.
void UpdateRegionMeasures(const SCVREGION& region, RegionMeasureUpdate update);
enum class MeasureStaffUpdate { Keep, ResaveFrames };
// Every frame of the region's staves loaded and saved again, so that what loading settles is kept.
void UpdateMeasureStaffData(const SCVREGION& region, MeasureStaffUpdate update);
// Which staff lists RefreshRegionStaffLists brings in step: bit 1 text expressions, bit 2 shape expressions.
inline constexpr int kTextExpressionStaffLists = 1;
inline constexpr int kShapeExpressionStaffLists = 2;
inline constexpr int kAllRegionStaffLists = kTextExpressionStaffLists | kShapeExpressionStaffLists;
// The expression assignments of the region's measures follow their categories' staff lists: a copy on each listed
// staff, none on a staff the lists leave out, hidden in the score or the parts as the lists say.
void RefreshRegionStaffLists(const SCVREGION& region, int lists);
// The document's linked parts made to match the list (an empty list removes them all, with their data).
void ApplyPartSpecs(const SCVLIST<SVPartSpec>& specs);

// Whether to check a file that an early release created: the setting's remembered answer, else the question
// (dialog 1545) with its "remember" box; 0 check it, 1 leave it.
int AskScv2K1DataCheck(const std::u16string& fileName);

// In each measure the tempo changes stand in strictly increasing order of position: from the first change that
// is not later than the one before it, it and the rest of the measure go. How many went.
int DoTempoDataCheck();

// removeEmpty: text blocks without text go with the references to them; otherwise references to text blocks that
// do not exist become none.
void CheckTextBlocks(bool removeEmpty, bool includeExpressions);
void RemoveEmptyTextBlocks(bool includeExpressions);
void ClearMissingTextBlockRefs(bool includeExpressions);
// The characters of a text block's text; 0 for block 0.
int CountTextBlockCharacters(int16_t block);

// The report of a maintenance check over the window (dialog 5049).
void ShowDataCheckReport(HWND parent, const DataCheckResults& results);
// The report's text: the counts in their order, then the layers whose frames were fixed.
std::u16string DataCheckReportText(DataCheckResults& results);
