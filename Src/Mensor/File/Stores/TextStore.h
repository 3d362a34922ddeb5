#pragma once
// The text store of a document: per text tag (2001 and up) a list of numbered UTF-8 texts kept sorted by
// number, with the operations on one number list, on one tag and on the current document. Changes are handed
// to the undo list given (none for restores), which decides whether the document is marked changed.

#include "Mensor/File/Stores/DatabaseObject.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvStringUTF8.h"

#include <cstdint>

class ScvUString;
class UndoTransactionList;

constexpr uint16_t kLastTextNumber = 0x7FFF;

// Every tag from the first text tag to this one is stored; the two-letter tags of older files fall in that range.
constexpr uint16_t kLastStoredTextTag = 34767;
inline bool IsStoredTextTag(uint16_t tag) {
    return tag >= kFirstTextTag && tag <= kLastStoredTextTag;
}
// Numbers 1 to 0x7FFF; 0 means none.
inline bool IsTextNumber(uint16_t number) {
    return number >= 1 && number <= kLastTextNumber;
}

class TextNumberRecord : public eDatabaseObject {
public:
    TextNumberRecord() = default;
    TextNumberRecord(int16_t n, const ScvStringUTF8& t) : text(t), number(n) {}

    // Records an add (isNew) or a replace with the current text, then stores the text.
    bool SetText(uint16_t tag, uint16_t number, const ScvStringUTF8& text, UndoTransactionList* undo, bool isNew);
    // Appends a lyric syllable (caret commands left out), with one space before it unless the text ends in a
    // blank or '-'. Answers the index of the first appended syllable.
    uint16_t AppendText(uint16_t tag, uint16_t number, const char* text, int length, UndoTransactionList* undo,
                        bool isNew);

    int32_t GetBytesInUse() const override { return static_cast<int32_t>(sizeof(*this)); }
    int32_t GetObjectCount() const override { return 1; }
    int32_t GetRecordCount() const override { return 1; }
    int32_t GetSlackBytes() const override { return 0; }

    ScvStringUTF8 text;
    int16_t number = 0;
};

class TextNumberList : public eDatabaseObject, public SCVLIST<TextNumberRecord> {
public:
    // Binary search on the numbers as signed 16-bit values: the index of the record, or where it would go.
    int Find(uint16_t number, bool& found) const;
    uint16_t NextFreeNumber() const;
    uint16_t GetAdjacentNumber(uint16_t number, bool forward) const;
    bool GetText(uint16_t number, ScvString& out) const;
    const char* GetTextPointer(uint16_t number) const;
    bool Exists(uint16_t number) const;
    bool TextsEqual(uint16_t a, uint16_t b) const;

    uint16_t AddNew(const ScvStringUTF8& text, uint16_t tag, UndoTransactionList* undo);
    uint16_t Duplicate(uint16_t tag, uint16_t number, UndoTransactionList* undo);
    bool SetText(uint16_t tag, uint16_t number, const ScvStringUTF8& text, UndoTransactionList* undo);
    uint16_t AppendToText(uint16_t tag, uint16_t number, const char* text, int length, UndoTransactionList* undo);
    bool Delete(uint16_t tag, uint16_t number, UndoTransactionList* undo);

    // Without undo, for restores.
    bool Replace(uint16_t number, const ScvStringUTF8& text);
    bool InsertIfAbsent(uint16_t number, const ScvStringUTF8& text);
    bool Remove(uint16_t number);

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

private:
    TextNumberRecord* Get(uint16_t number);
    const TextNumberRecord* Get(uint16_t number) const;
    uint16_t Append(const ScvStringUTF8& text, uint16_t tag, UndoTransactionList* undo);
    // The record of number, inserted empty at its place when missing; null when memory runs out.
    TextNumberRecord* GetOrInsert(uint16_t number, bool& inserted);
};

class TextTagRecord : public eDatabaseObject {
public:
    int32_t GetBytesInUse() const override { return numbers.GetBytesInUse() + static_cast<int32_t>(sizeof(*this)); }
    int32_t GetObjectCount() const override { return numbers.GetObjectCount() + 1; }
    int32_t GetRecordCount() const override { return numbers.GetRecordCount(); }
    int32_t GetSlackBytes() const override { return numbers.GetSlackBytes(); }

    TextNumberList numbers;
    int16_t tag = 0;
};

// Element i holds tag kTextTagBase + i; the list only grows (element 0 is never used).
class TextTagList : public eDatabaseObject, public SCVLIST<TextTagRecord> {
public:
    // Appends an empty record, with its own tag, for every tag up to this one; null for a tag that is not
    // stored or when memory runs out.
    TextNumberList* EnsureTag(uint16_t tag);
    // Without creating: null for a tag that is not stored or not yet in the list.
    TextNumberList* Numbers(uint16_t tag);
    const TextNumberList* Numbers(uint16_t tag) const;

    uint16_t NextFreeNumber(uint16_t tag) const;
    uint16_t GetAdjacentNumber(uint16_t tag, uint16_t number, bool forward) const;
    bool GetText(uint16_t tag, uint16_t number, ScvString& out) const;
    const char* GetTextPointer(uint16_t tag, uint16_t number) const;
    bool Exists(uint16_t tag, uint16_t number) const;
    bool TextsEqual(uint16_t tag, uint16_t a, uint16_t b) const;

    uint16_t AddNew(const ScvStringUTF8& text, uint16_t tag, UndoTransactionList* undo);
    uint16_t Duplicate(uint16_t tag, uint16_t number, UndoTransactionList* undo);
    bool SetText(uint16_t tag, uint16_t number, const ScvStringUTF8& text, UndoTransactionList* undo);
    uint16_t AppendToText(uint16_t tag, uint16_t number, const char* text, int length, UndoTransactionList* undo);
    bool Delete(uint16_t tag, uint16_t number, UndoTransactionList* undo);
    bool Replace(uint16_t tag, uint16_t number, const ScvStringUTF8& text);
    bool InsertIfAbsent(uint16_t tag, uint16_t number, const ScvStringUTF8& text);
    bool Remove(uint16_t tag, uint16_t number);

    // Splits a block of texts as the score files carry them and stores every one written with its length and
    // every other non-empty one; true when one was found. A block of a file of the UTF-8 layout that is not valid
    // UTF-8 stores nothing; so does a block in which a text's length reaches past its end (damaged tells).
    bool ImportTexts(const char* block, size_t size, UndoTransactionList* undo, uint32_t fileVersion,
                     bool* damaged = nullptr);

    bool Clear() { return SetSize(0, false); }

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;
};

// Texts of the current document. Growing: AddText, AddTextW, the SaveText family, AppendTextBytes and
// NewTextNumber (which creates no tag records); the others answer their neutral value without a
// document.

// While a document is converted and its data version lies below the tag's conversion version, the stored
// bytes are read as 8-bit text and converted to UTF-8; the answer is then whether the result is non-empty.
bool LoadText(uint16_t tag, uint16_t number, ScvString& out);
// The stored bytes as they are; a missing text leaves out unchanged.
bool LoadTextRaw(uint16_t tag, uint16_t number, ScvString& out);
// Empties out, then the text of LoadText as UTF-16.
bool LoadTextUString(uint16_t tag, uint16_t number, ScvUString& out);
// The stored NUL-terminated bytes, valid until the text changes.
const char* GetTextBytes(uint16_t tag, uint16_t number);
bool TextExists(uint16_t tag, uint16_t number);
bool TextsEqual(uint16_t tag, uint16_t number1, uint16_t number2);
uint16_t GetAdjacentTextNumber(uint16_t tag, uint16_t number, bool forward);
uint16_t NewTextNumber(uint16_t tag);
uint16_t AddText(const char* text, uint16_t tag);
uint16_t AddTextW(const ScvUString& text, uint16_t tag);
bool SaveText(uint16_t tag, uint16_t number, const char* bytes, int count);
bool SaveTextZ(uint16_t tag, uint16_t number, const char* text);
bool SaveTextW(uint16_t tag, uint16_t number, const ScvUString& text);
bool SaveTextZW(uint16_t tag, uint16_t number, const ScvUString& text);
uint16_t AppendTextBytes(uint16_t tag, uint16_t number, const char* text, int length);
uint16_t DuplicateText(uint16_t tag, uint16_t number);
bool DeleteText(uint16_t tag, uint16_t number);
// Every stored text of every tag.
int32_t CountTexts();

// The data version below which a document being converted still holds the tag's texts as 8-bit text.
uint32_t TextConversionVersion(uint16_t tag);
