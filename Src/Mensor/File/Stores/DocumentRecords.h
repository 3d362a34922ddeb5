#pragma once
// The program-side record of each open document (EDOCREC): dirty value, file, undo position and saved step,
// title, saved selection region, bookmarks; the switches of the current document and current part.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// One bookmark of a document.
struct BookmarkSortInfo {
    int16_t number = 0;
    ScvUString name;
};

// A document's bookmarks with the handle of their menu (none until a menu is built).
class BookmarkList : public SCVLIST<BookmarkSortInfo> {
public:
    BookmarkList() = default;
    BookmarkList(const BookmarkList& other) : SCVLIST<BookmarkSortInfo>(other) {}
    BookmarkList& operator=(const BookmarkList& other) {
        SCVLIST<BookmarkSortInfo>::operator=(other);
        return *this;
    }
    void Empty() {
        menu = nullptr;
        SetSize(0, false);
    }
    void* menu = nullptr;
};

class EDOCREC {
public:
    EDOCREC() = default;
    explicit EDOCREC(int16_t n);

    // Writes the fields from the dirty value to the title into slot n.
    void StoreAt(int16_t n) const;

    int32_t dirty = 0;
    MENSORFILE file;
    uint8_t inUse = 0;
    int32_t undoPosition = 0;
    int32_t savedStep = 0;
    uint8_t marker = 0;
    SCVREGION region;
    int16_t regionPart = 0;
    int16_t untitledNumber = 0;
    WCHAR title[MAX_PATH] = {};
    BookmarkList bookmarks;
};

void ResetDocumentRecordList();
void ShutDownDocumentRecordList();
int16_t AddDocumentRecord();
int16_t CreateDocumentSlot();
int16_t LeaveCurrentDocument();
// The document current before, n when n already is current, MensorError::DocumentUnreadable when record n
// cannot be read, -1 when the outgoing record cannot be read.
int16_t SetCurrentDocument(int16_t n);
void SetCurrentPart(uint16_t part, bool updateView);
bool GetDocumentRecord(EDOCREC& out, int16_t n);
bool ResetDocumentRecord(int16_t n);
int CloseDocumentRecord(int16_t n);
void SetDocumentDirtyValue(int16_t n, int32_t value);
int32_t GetDocumentDirtyValue(int16_t n);
int32_t GetUndoPosition();
void SetUndoPosition(int32_t position);
int32_t GetUndoPositionOf(int16_t n);
void SetUndoPositionOf(int16_t n, int32_t position);
int32_t GetSavedStepNumber();
void SetSavedStepNumber(int32_t step);
bool IsDocumentMarked();
void MarkDocument();
int CountDocumentSlots(bool openOnly);
int16_t GetNextOpenDocument(int16_t n);
BookmarkList* GetDocumentBookmarks(int16_t n);
int16_t FindDocumentByPath(const MENSORFILE& file);
int16_t FindDocumentSlotByState(uint8_t inUse);
int CountModifiedDocuments();
int CountOtherUnmodifiedDocuments(bool notify);

// Highest part id of the current document: the largest cmper of the part definitions
// (OtherTag::PartDefinition).
int GetHighestPartId();
bool PartDefinitionExists(uint16_t part);
// Whether records of the part may be stored: the score, or a linked part that the current document defines. A
// part id read from a file is checked before any storage grows for it: the per-part lists are dense.
bool IsDefinedPart(int16_t part);

// Test hook: no current document, score current, the record list back to one default slot.
void ResetDocumentRecordGlobals();
