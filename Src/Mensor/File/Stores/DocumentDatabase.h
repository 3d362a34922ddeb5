#pragma once
// The record database of every open document (eDocRec) in one global list indexed by document number,
// and the rule by which every accessor finds the database of the current document.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/GraphicList.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Stores/TagLists.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/UndoTransactions.h"

#include <memory>
#include <new>

class DocUndoInfo;

// Owning pointer of one database; never shared. Default construction makes a new empty database (none
// when memory runs out: the slot then holds no database).
template <typename T> class ScvSmartPtr {
public:
    ScvSmartPtr() = default;
    explicit ScvSmartPtr(T* p) : object(p) {}
    T* Get() const { return object.get(); }
    T* operator->() const { return object.get(); }

private:
    std::unique_ptr<T> object;
};

template <typename T> class ScvStrictSmartPtr : public ScvSmartPtr<T> {
public:
    ScvStrictSmartPtr() : ScvSmartPtr<T>(new (std::nothrow) T) {}
};

class eDocRec : public eDatabaseObject {
public:
    eDocRec() = default;
    // The undo history's own file copies go with the document.
    ~eDocRec() override { undoList.DeleteOwnedFiles(); }
    eDocRec(const eDocRec&) = delete;
    eDocRec& operator=(const eDocRec&) = delete;

    OtherTagList otherTags;
    DetailTagList detailTags;
    EntryRecordList entries;
    TextTagList texts;
    GraphicList graphics;
    PresetList presets;
    UndoTransactionList undoList;

    // Graphics and presets by number. With undo the change is recorded in this document's undo list; the undo
    // replay stores without.
    bool AddGraphic(uint16_t number, const MENSORFILE& file, bool withUndo);
    bool DeleteGraphic(uint16_t number, bool withUndo);
    bool ReplaceGraphic(uint16_t number, const MENSORFILE& file, bool withUndo);
    bool AddPreset(uint16_t number, const MENSORFILE& file, bool withUndo);
    bool DeletePreset(uint16_t number, bool withUndo);
    bool ReplacePreset(uint16_t number, const MENSORFILE& file, bool withUndo);

    virtual int GetOtherStorageClass(int16_t tag) const;
    virtual int GetDetailStorageClass(int16_t tag) const;
    DetailRecMgr* GetDetailManager(int16_t tag) const { return detailTags.GetManager(tag); }
    const char* GetDetailManagerName(int16_t tag) const { return detailTags.GetManagerName(tag); }
    int32_t CountDetailRecords() const { return detailTags.GetRecordCount(); }
    void Clear();

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;
};

class eDocList : public eDatabaseObject, public SCVLIST<ScvStrictSmartPtr<eDocRec>> {
public:
    static eDocList& Global();

    // The current document's database. Growing: the list first grows to hold the current number.
    static eDocRec* GetCurrentDocRec(bool growing);
    static eDocRec* GetCurrentDocRecSlow(bool growing);
    // Database n without growing; null when missing.
    static eDocRec* GetDocRec(int16_t n);
    bool Grow(int16_t n);

    static OtherRecMgr* GetOtherRecMgr(int16_t tag);
    static OtherRecClassicMgr* GetOtherRecClassicMgr(int16_t tag);
    static MeasSpecListMgr* GetMeasSpecListMgr();
    static DetailRecMgr* GetDetailRecMgr(int16_t tag);
    static DetailRecMgr* FindDetailRecMgr(int16_t tag);
    // Walks of the score-file writers over every Details tag of the current document (DetailTransfer.cpp).
    static int NextDetailFileRecord(DetailRecPre2007& record, int index);
    static bool NextDetailRecord(DetailRec& record);
    static bool NextDetailRecordAfter(DetailRec& record);
    static bool PreviousDetailRecord(DetailRec& record);

    // Undo steps of the current document.
    static uint32_t BeginUndoTransaction(int32_t type, int32_t userValue, const UndoContextObject* context,
                                         const WCHAR* caption);
    static bool EndUndoTransaction(bool keepEvenIfEmpty, bool discardRedoTail);
    static void UndoCurrentStep();
    // True when undo may not go back past the step at which the current document was saved and stands there.
    static bool UndoStopsAtSave();
    static void RedoCurrentStep();
    static uint32_t NextStepNumber(uint32_t after, bool includeHidden);
    static uint32_t PreviousStepNumber(uint32_t before, bool includeHidden);
    static void MergeSteps(uint32_t first, uint32_t last, int32_t type);
    static bool IsStepEmpty(uint32_t number);
    static bool GetStepInfo(uint32_t number, DocUndoInfo& out);
    static bool DeleteStep(int16_t document, uint32_t number);
    static bool DeleteSteps(int16_t document, uint32_t first, uint32_t last);
    static bool ClearAllUndoLists();
    static void RecordSpecialEdit(int32_t kind);

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;
};

namespace DocListState {
inline eDocList list;
} // namespace DocListState

inline eDocList& eDocList::Global() {
    return DocListState::list;
}

inline eDocRec* eDocList::GetCurrentDocRec(bool growing) {
    int16_t n = GetCurrentDocumentNumber();
    eDocList& list = Global();
    if (n > 0 && n < list.GetSize())
        return list.GetPointer(n)->Get();
    return GetCurrentDocRecSlow(growing);
}

inline OtherRecClassicMgr* eDocList::GetOtherRecClassicMgr(int16_t tag) {
    if (GetCurrentDocumentNumber() <= 0)
        return nullptr;
    eDocRec* doc = GetCurrentDocRec(true);
    OtherTagRecord* r = doc ? doc->otherTags.GetOrCreate(tag, &doc->undoList) : nullptr;
    return r ? r->Classic() : nullptr;
}

inline DetailRecMgr* eDocList::GetDetailRecMgr(int16_t tag) {
    if (GetCurrentDocumentNumber() <= 0)
        return nullptr;
    eDocRec* doc = GetCurrentDocRec(true);
    return doc ? doc->detailTags.GetOrCreateManager(tag, &doc->undoList) : nullptr;
}

void ClearDocRec(eDocRec& doc);
void ClearDocument(int16_t n);
void ClearDocumentDatabase();
int32_t CountDocumentRecords();
int32_t GetDocumentListBytesInUse();
int32_t GetDocumentListObjectCount();
int32_t GetDocumentListSlackBytes();
void ResetDocumentList();
// The part of a document copy that replaces the target's texts, graphics, presets and entries by copies of the
// source's (nothing when both are one database). The target's graphic and preset files are deleted and it
// gets copies of the source's files of its own.
void CopyDocumentStores(const eDocRec& from, eDocRec& to);
int32_t CountDetailRecordsOfDocument();
int GetDocumentDetailStorageClass(int16_t tag);
