#include "Mensor/File/Stores/DatabaseClassMgr.h"

#include "Mensor/File/Stores/RecordTags.h"

const FIELDLAYOUT* NoteDetailsMgr::GetFieldLayout(int16_t, int32_t, int32_t) const {
    return DefaultDetailFieldLayout();
}

NoteAlterMgr::NoteAlterMgr() : NoteDetailsMgr(DetailTag::NoteAlter) {}

NoteCodeMgr::NoteCodeMgr() : NoteDetailsMgr(DetailTag::NoteCode) {}

const DatabaseClassMgr& GetDatabaseClassMgr(int16_t tag) {
    static const NoteAlterMgr noteAlter;
    static const NoteCodeMgr noteCode;
    static const NullDatabaseClassMgr none;
    if (tag == DetailTag::NoteAlter)
        return noteAlter;
    if (tag == DetailTag::NoteCode)
        return noteCode;
    return none;
}
