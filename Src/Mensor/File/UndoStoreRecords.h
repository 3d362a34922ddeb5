#pragma once
// Undo records of the stores kept outside incidents: texts by text tag and number, and the numbered file
// references of placed graphics and presets. A step holds one record per key, kept in key order, which is
// also the order of replay.

#include "Mensor/File/DatabaseObject.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvStringUTF8.h"

#include <cstdint>

class eDocRec;

// An absent state is the empty text.
struct TextUndoRecord {
    ScvStringUTF8 first;
    ScvStringUTF8 second;
    uint16_t tag = 0;
    uint16_t number = 0;
    int32_t kind = 0;
};

// An absent state is a default file context.
struct FileUndoRecord {
    uint16_t number = 0;
    int32_t kind = 0;
    MENSORFILE first;
    MENSORFILE second;
};
using GraphicUndoRecord = FileUndoRecord;
using PresetUndoRecord = FileUndoRecord;

// Two references name the same file when their file types and their path texts are equal.
bool GraphicFilesEqual(const MENSORFILE& a, const MENSORFILE& b);
bool PresetFilesEqual(const MENSORFILE& a, const MENSORFILE& b);

class TextUndoRecordList : public eDatabaseObject, public SCVLIST<TextUndoRecord> {
public:
    void AddChange(int kind, uint16_t tag, uint16_t number, const ScvStringUTF8* first, const ScvStringUTF8* second);
    void AddRecord(const TextUndoRecord& record);
    void MergeList(const TextUndoRecordList& other);
    void Compact();
    // Restores into the document without recording; counter counts the records replayed.
    void Undo(eDocRec& doc, int32_t& counter) const;
    void Redo(eDocRec& doc, int32_t& counter) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override { return GetSize() + 1; }
    int32_t GetRecordCount() const override { return GetSize(); }
    int32_t GetSlackBytes() const override;
};

class FileUndoRecordList : public eDatabaseObject, public SCVLIST<FileUndoRecord> {
public:
    void AddRecord(const FileUndoRecord& record);
    void MergeList(const FileUndoRecordList& other);
    void Compact();

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override { return GetSize() + 1; }
    int32_t GetRecordCount() const override { return GetSize(); }
    int32_t GetSlackBytes() const override;
};

class GraphicUndoRecordList : public FileUndoRecordList {
public:
    void Undo(eDocRec& doc, int32_t& counter) const;
    void Redo(eDocRec& doc, int32_t& counter) const;
};

class PresetUndoRecordList : public FileUndoRecordList {
public:
    void Undo(eDocRec& doc, int32_t& counter) const;
    void Redo(eDocRec& doc, int32_t& counter) const;
};
