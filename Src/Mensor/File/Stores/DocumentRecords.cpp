/*
 * Keeps one record per document number in a list and switches which document is current. Numbers
 * run from 1: slot 0 belongs to no document, and 0 stands for "no document". While a document is
 * current its dirty value lives in the shared cache and its selection region with the region code,
 * so its slot is out of date until LeaveCurrentDocument writes both back. Switching therefore
 * leaves the old document first and loads the new one after. Closing blanks a slot but keeps it in
 * the list, so the numbers of the other documents stay valid.
 */
#include "Mensor/File/Stores/DocumentRecords.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/MensorErrors.h"

#include <cstring>

namespace {

SCVLIST<EDOCREC> records;
// Size the list gets at its next reset; ShutDownDocumentRecordList stores the size reached by
// then.
int32_t slotsOnReset = 1;
int32_t& dirtyCache = CurrentDocumentState::dirty;
int16_t& currentDocument = CurrentDocumentState::document;
uint16_t& currentPart = CurrentDocumentState::part;

// Null for 0, negative numbers and numbers past the end, so callers need no range check of their
// own.
EDOCREC* Slot(int16_t n) {
    return n >= 1 && n < records.GetSize() ? records.GetPointer(n) : nullptr;
}

// Leaves the bookmarks out: writing a record back through StoreAt keeps those of the slot, and a
// reset has to empty them separately.
void CopyFields(EDOCREC& to, const EDOCREC& from) {
    to.dirty = from.dirty;
    to.file = from.file;
    to.inUse = from.inUse;
    to.undoPosition = from.undoPosition;
    to.savedStep = from.savedStep;
    to.marker = from.marker;
    to.region = from.region;
    to.regionPart = from.regionPart;
    to.untitledNumber = from.untitledNumber;
    std::memcpy(to.title, from.title, sizeof to.title);
}

} // namespace

EDOCREC::EDOCREC(int16_t n) {
    GetDocumentRecord(*this, n);
}

void EDOCREC::StoreAt(int16_t n) const {
    EDOCREC* slot = Slot(n);
    if (!slot)
        return;
    CopyFields(*slot, *this);
    // The cache stands for the slot while the document is current. Without this line the older
    // cached value would overwrite the stored one when the document is left.
    if (n == currentDocument)
        dirtyCache = dirty;
}

bool GetDocumentRecord(EDOCREC& out, int16_t n) {
    const EDOCREC* slot = Slot(n);
    if (!slot) {
        // A missing slot gives a record of default values, so out does not keep what it held
        // before.
        CopyFields(out, EDOCREC());
        return false;
    }
    CopyFields(out, *slot);
    if (n == currentDocument)
        out.dirty = dirtyCache;
    return true;
}

void ResetDocumentRecordList() {
    records.SetSize(0, false);
    records.SetSize(slotsOnReset, false);
}

void ShutDownDocumentRecordList() {
    // With documents 1 to 5 the size is 6, and the next reset makes six slots again.
    slotsOnReset = records.GetSize();
    records.SetSize(0, false);
}

int16_t AddDocumentRecord() {
    // An empty list first gets slot 0, so that the first document becomes number 1.
    if (records.GetSize() == 0 && !records.SetSize(1, false))
        return 0;
    int n = records.GetSize();
    // Document numbers are int16_t: 0x7FFF is the last one that can be given out.
    if (n > 0x7FFF || !records.SetSize(n + 1, false))
        return 0;
    records.GetPointer(n)->inUse = 1;
    // A new document starts in the score. The part is set before the view settings are loaded,
    // since it is the part they are loaded for.
    currentPart = 0;
    LoadPartViewSettings();
    return static_cast<int16_t>(n);
}

int16_t LeaveCurrentDocument() {
    int16_t left = currentDocument;
    if (left > 0) {
        EDOCREC* slot = Slot(left);
        // The record is looked up before anything changes, so at -1 the document is still current.
        if (!slot)
            return -1;
        slot->dirty = dirtyCache;
        slot->region = GetStoredCurrentRegion();
        slot->regionPart = GetCurrentRegionPart();
        // Options are saved while the document is still current, and only for one that has a
        // title.
        if (slot->title[0] != 0)
            SaveDocumentOptions();
    }
    currentDocument = 0;
    dirtyCache = kDocumentUnchanged;
    ClearStoredCurrentRegion();
    return left;
}

int16_t CreateDocumentSlot() {
    int16_t previous = currentDocument;
    int16_t r = LeaveCurrentDocument();
    if (r < 0)
        return r;
    int16_t n = AddDocumentRecord();
    if (n == 0) {
        // Without a new slot the document left above becomes current again, and the caller gets 0.
        SetCurrentDocument(previous);
        return 0;
    }
    currentDocument = n;
    // The new document holds no records yet: its options are a new document's, not those of the one left.
    LoadDocumentOptions();
    return n;
}

int16_t SetCurrentDocument(int16_t n) {
    if (n == currentDocument)
        return n;
    int16_t r = LeaveCurrentDocument();
    if (r < 0)
        return r;
    if (n != 0) {
        EDOCREC* slot = Slot(n);
        // The old document has already been left here, so after this error no document is current.
        if (!slot)
            return MensorError::DocumentUnreadable;
        // The dirty value and the number are in place before the region and the options are
        // loaded, because the loading works on the current document.
        dirtyCache = slot->dirty;
        currentDocument = n;
        StoreCurrentRegion(slot->region, slot->regionPart);
        LoadDocumentOptions();
        Notify<PlaybackServices>().ResetInstrumentPlaybackModel();
    }
    // Runs for n = 0 too: playback data of the document just left must not stay in use.
    Notify<PlaybackServices>().InvalidatePlaybackData(true, false);
    return r;
}

void SetCurrentPart(uint16_t part, bool) {
    currentPart = part;
    LoadPartViewSettings();
}

bool ResetDocumentRecord(int16_t n) {
    EDOCREC* slot = Slot(n);
    if (!slot)
        return false;
    CopyFields(*slot, EDOCREC());
    slot->bookmarks.Empty();
    return true;
}

int CloseDocumentRecord(int16_t n) {
    EDOCREC* slot = Slot(n);
    if (!slot)
        return 0;
    slot->bookmarks.Empty();
    // The number is switched directly, not through SetCurrentDocument, so closing neither saves
    // nor loads options. ClearDocument works with n as the current document; afterwards the former
    // one is current again, or none when n itself was.
    int16_t saved = currentDocument;
    currentDocument = n;
    ClearDocument(n);
    ResetDocumentRecord(n);
    currentDocument = saved == n ? 0 : saved;
    if (saved == n)
        dirtyCache = kDocumentUnchanged;
    Notify<DrawingServices>().UpdateDocumentFontList(n);
    return 0;
}

void SetDocumentDirtyValue(int16_t n, int32_t value) {
    // The test for n > 0 keeps a call without a document from writing to the cache: 0 equals
    // currentDocument then, but has no slot either.
    if (n == currentDocument && n > 0) {
        dirtyCache = value;
        return;
    }
    if (EDOCREC* slot = Slot(n))
        slot->dirty = value;
}

int32_t GetDocumentDirtyValue(int16_t n) {
    if (n == currentDocument && n > 0)
        return dirtyCache;
    const EDOCREC* slot = Slot(n);
    return slot ? slot->dirty : kDocumentUnchanged;
}

int32_t GetUndoPosition() {
    return GetUndoPositionOf(currentDocument);
}
void SetUndoPosition(int32_t position) {
    SetUndoPositionOf(currentDocument, position);
}

int32_t GetUndoPositionOf(int16_t n) {
    const EDOCREC* slot = Slot(n);
    return slot ? slot->undoPosition : 0;
}

void SetUndoPositionOf(int16_t n, int32_t position) {
    if (EDOCREC* slot = Slot(n))
        slot->undoPosition = position;
}

int32_t GetSavedStepNumber() {
    const EDOCREC* slot = Slot(currentDocument);
    return slot ? slot->savedStep : 0;
}

void SetSavedStepNumber(int32_t step) {
    if (EDOCREC* slot = Slot(currentDocument))
        slot->savedStep = step;
}

bool IsDocumentMarked() {
    const EDOCREC* slot = Slot(currentDocument);
    return slot && slot->marker != 0;
}

void MarkDocument() {
    if (EDOCREC* slot = Slot(currentDocument))
        slot->marker = 1;
}

int CountDocumentSlots(bool openOnly) {
    if (!openOnly)
        return records.GetSize();
    int n = 0;
    // Slot 0 is counted only in the total, not among the open documents, as its inUse stays 0.
    for (int i = 0; i < records.GetSize(); ++i)
        n += records.GetPointer(i)->inUse ? 1 : 0;
    return n;
}

int16_t GetNextOpenDocument(int16_t n) {
    if (n < 0 || n >= records.GetSize())
        return 0;
    // Starting with 0 and passing each result back in visits the open documents in rising order; 0
    // ends the walk.
    for (int i = n + 1; i < records.GetSize(); ++i)
        if (records.GetPointer(i)->inUse)
            return static_cast<int16_t>(i);
    return 0;
}

BookmarkList* GetDocumentBookmarks(int16_t n) {
    EDOCREC* slot = Slot(n);
    return slot ? &slot->bookmarks : nullptr;
}

// Paths compare exactly: file names are case-sensitive here.
int16_t FindDocumentByPath(const MENSORFILE& file) {
    for (int i = 1; i < records.GetSize(); ++i) {
        const EDOCREC* slot = records.GetPointer(i);
        if (slot->inUse && std::memcmp(slot->file.path, file.path, sizeof file.path) == 0)
            return static_cast<int16_t>(i);
    }
    return 0;
}

int16_t FindDocumentSlotByState(uint8_t inUse) {
    // State 0 finds the lowest closed slot; a result of 0 means that no slot has the state.
    for (int i = 1; i < records.GetSize(); ++i)
        if (records.GetPointer(i)->inUse == inUse)
            return static_cast<int16_t>(i);
    return 0;
}

int CountModifiedDocuments() {
    int n = 0;
    // Asks GetDocumentDirtyValue instead of reading the slot, whose value is out of date for the
    // current document.
    for (int i = 1; i < records.GetSize(); ++i)
        if (records.GetPointer(i)->inUse && GetDocumentDirtyValue(static_cast<int16_t>(i)) != kDocumentUnchanged)
            ++n;
    return n;
}

int CountOtherUnmodifiedDocuments(bool) {
    int n = 0;
    for (int i = 1; i < records.GetSize(); ++i)
        if (i != currentDocument && records.GetPointer(i)->inUse &&
            GetDocumentDirtyValue(static_cast<int16_t>(i)) == kDocumentUnchanged)
            ++n;
    return n;
}

int GetHighestPartId() {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    const OtherTagRecord* r = doc ? doc->otherTags.Find(OtherTag::PartDefinition) : nullptr;
    int16_t last = 0;
    if (!r || !r->Classic() || !r->Classic()->GetLastOtherCmper(last))
        return 0;
    // The cmper is signed but part ids are not: a stored -1 is part 65535.
    return static_cast<uint16_t>(last);
}

bool PartDefinitionExists(uint16_t part) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    const OtherTagRecord* r = doc ? doc->otherTags.Find(OtherTag::PartDefinition) : nullptr;
    return r && r->Classic() && r->Classic()->CountOtherIncis(part, 0) > 0;
}

bool IsDefinedPart(int16_t part) {
    // Negative ids are refused before the cast, which would turn -1 into 65535.
    return part == 0 || (part > 0 && PartDefinitionExists(static_cast<uint16_t>(part)));
}

void ResetDocumentRecordGlobals() {
    currentDocument = 0;
    currentPart = 0;
    dirtyCache = kDocumentUnchanged;
    slotsOnReset = 1;
    records.SetSize(0, false);
    records.SetSize(1, false);
}
