#pragma once
// Random edit sequences for the undo tests. A sequence mixes changes of every store of one document (Others and
// Details incidents of the three sharing classes in several parts, part masks, copies and moves, entries, texts,
// measure records) with edit brackets, cancels, undo and redo. The runner keeps the byte dump of every
// store at every undo position and checks that each undo and redo comes back to exactly that dump; a failing
// sequence is cut down to its shortest failing form and printed as readable steps.

#include <cstdint>
#include <string>
#include <vector>

struct EditStep {
    enum Kind : uint8_t {
        // Others incidents.
        kSaveOther,
        kSaveOthers,
        kInsertOther,
        kDeleteOthers,
        kSaveOtherMask,
        kInsertOtherMask,
        kSaveOtherString,
        kCopyOtherCmper,
        kMoveOtherCmper,
        kCopyOtherInci,
        kMoveOtherInci,
        kDeleteOtherRecords,
        // Details incidents.
        kSaveDetail,
        kInsertDetails,
        kDeleteDetails,
        kSaveDetailMask,
        kLinkDetailMask,
        kCopyDetailAppend,
        kCopyDetailReplace,
        kMoveDetailAppend,
        kMoveDetailReplace,
        kCopyDetailInci,
        kMoveDetailInci,
        kDeleteDetailsOfCmper1,
        // Entries, texts, measure records.
        kSaveEntry,
        kCreateEntry,
        kDeleteEntry,
        kSaveText,
        kAddText,
        kAppendText,
        kDuplicateText,
        kDeleteText,
        kSaveMeasure,
        kAppendMeasure,
        kInsertMeasure,
        kDeleteMeasure,
        kCopyMeasure,
        // Edits, undo and redo.
        kStartEdit,
        kEndEdit,
        kCancelEdit,
        kUndo,
        kRedo,
        kKindCount
    };

    Kind kind = kSaveOther;
    uint16_t part = 0;
    int16_t tag = 0;
    // Cmper (Others), cmper pair (Details), entry, text or measure number; `to` the destination of copies and
    // moves (for Details the second cmper of the destination pair).
    uint16_t cmper1 = 0;
    uint16_t cmper2 = 0;
    uint16_t to = 0;
    int16_t inci = 0;
    int16_t count = 0;
    // Seeds the bytes, mask or text written; 0 writes zeros (an empty text).
    int16_t value = 0;
    // End of an edit: keep the step even when it recorded nothing.
    bool keep = false;
};

using EditSequence = std::vector<EditStep>;

// The sequence of one seed.
EditSequence MakeEditSequence(uint32_t seed, int length);

struct EditRunResult {
    bool failed = false;
    // The step at which the check failed; the sequence length for the final walk back and forth.
    size_t at = 0;
    std::string message;
};

// Runs the sequence on a fresh document, then ends any open edit and undoes and redoes the whole history.
EditRunResult RunEditSequence(const EditSequence& steps);
// The shortest sequence found, by cutting runs of steps, that still fails.
EditSequence ShrinkEditSequence(EditSequence steps);
// One numbered line per step.
std::string DescribeEditSequence(const EditSequence& steps);
// Every incident, mask, entry, text and measure record of the current document, list by list.
std::string DumpDocumentStores();
void DumpDocumentStores(std::string& out);
