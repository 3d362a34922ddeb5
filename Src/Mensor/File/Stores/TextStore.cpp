/*
 * Keeps a document's texts in two levels: a list indexed by text tag, whose elements hold a list
 * of UTF-8 texts sorted by number. The functions at the end fetch the current document and pass
 * the call to its tag list, which picks the number list, which finds the record by binary search.
 * Edits that carry an undo list first ask whether it refuses changes, then record the change and
 * mark the document dirty. Replace, InsertIfAbsent and Remove take no undo list and do neither.
 * Number 0 stands for no text and doubles as the failure result where a number is returned.
 */
#include "Mensor/File/Stores/TextStore.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/UnicodeConversions.h"

#include <unicode/utf8.h>

namespace {

// Without an undo list nothing is refused, so callers that pass null can edit while changes are
// locked.
bool Refuses(const UndoTransactionList* undo) {
    return undo && undo->RefusesChanges();
}

// The last character of UTF-8 text, a character beyond U+FFFF (a surrogate pair in UTF-16) counting as one.
uint32_t LastCharacter(const ScvString& text) {
    // The bytes are read as unsigned, since UTF-8 lead and trail bytes lie above 0x7F and would
    // turn negative as signed char.
    const auto* p = reinterpret_cast<const unsigned char*>(text.GetText());
    int32_t i = text.GetLength();
    if (i <= 0)
        return 0;
    // Steps i back from the end to the first byte of the last character. For "aé" (61 C3 A9) i
    // goes from 3 to 1, and decoding there gives U+00E9. Stepping back needs i above 0, hence the
    // early return for empty text.
    U8_BACK_1(p, 0, i);
    uint32_t c = 0;
    DecodeUTF8(p, i, &c);
    return c;
}

} // namespace

// One record.

bool TextNumberRecord::SetText(uint16_t tag, uint16_t n, const ScvStringUTF8& fresh, UndoTransactionList* undo,
                               bool isNew) {
    // The change is recorded before the assignment, while `text` still holds the old content that
    // undo must restore. A new record has no old content, so it is recorded as a creation.
    if (undo) {
        bool recorded = isNew ? undo->RecordTextChange(kUndoCreate, tag, n, &fresh, nullptr)
                              : undo->RecordTextChange(kUndoModify, tag, n, &text, &fresh);
        // The document is marked dirty here only when the undo list took the record; without an
        // undo list the text changes and the mark is left to the caller.
        if (recorded)
            SetDocumentDirty(kDocumentChanged);
    }
    text = fresh;
    return true;
}

// Joins more text to the record and returns the number of the first added syllable, counted from
// 1. The record must already stand in the document under tag and n, because the syllable count is
// asked for by these two and not by the string.
uint16_t TextNumberRecord::AppendText(uint16_t tag, uint16_t n, const char* add, int length, UndoTransactionList* undo,
                                      bool isNew) {
    // Copied only when undo needs it, and before the separating space goes in, so that undo
    // restores the text without that space.
    ScvStringUTF8 before;
    if (undo)
        before = text;
    if (!text.IsEmpty()) {
        uint32_t last = LastCharacter(text);
        // A space separates words, but not after white space or control characters, nor after a
        // hyphen, where the syllables belong together: "la" + "la" gives "la la", "glo-" + "ri"
        // gives "glo-ri".
        if (last > 0x20 && last != '-')
            text += ' ';
    }
    TextEngineServices& engine = Subsystem<TextEngineServices>();
    // Must be counted before the new text is added: with 3 syllables stored, the added ones start
    // at 4.
    uint16_t first = static_cast<uint16_t>(engine.CountTextSyllables(tag, n) + 1);
    if (add && length > 0)
        text += ScvStringUTF8(engine.StripCaretCommands(ScvUString{ScvStringUTF8(add, length)}));
    // A text that the append created is recorded as created, so that undo removes it again.
    if (undo && (isNew ? undo->RecordTextChange(kUndoCreate, tag, n, &text, nullptr)
                       : undo->RecordTextChange(kUndoModify, tag, n, &before, &text)))
        SetDocumentDirty(kDocumentChanged);
    return first;
}

// One tag's numbers.

int TextNumberList::Find(uint16_t number, bool& found) const {
    // Returns the index of the number or, with found false, the index at which inserting it keeps
    // the list sorted. With numbers 1, 4, 9, looking for 5 tests index 1 (4, too small), then
    // index 2 (9, too large) and returns 2, the place before 9.
    found = false;
    int low = 0, high = GetSize();
    if (!GetPointer(0))
        return 0;
    // Records hold the number as signed 16 bits, so the key gets the same cast; otherwise values
    // from 0x8000 up would compare differently from their stored form.
    int key = static_cast<int16_t>(number);
    while (low < high) {
        // high is exclusive, so the middle is taken between low and high - 1 and stays a valid
        // index as long as low < high.
        int mid = (low + high - 1) / 2;
        int d = key - GetPointer(mid)->number;
        if (d == 0) {
            found = true;
            return mid;
        }
        if (d < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

TextNumberRecord* TextNumberList::Get(uint16_t number) {
    bool found;
    int i = Find(number, found);
    return found ? GetPointer(i) : nullptr;
}

const TextNumberRecord* TextNumberList::Get(uint16_t number) const {
    bool found;
    int i = Find(number, found);
    return found ? GetPointer(i) : nullptr;
}

// One past the highest number; gaps are not reused: 1, 2, 7 gives 8. Because the list is sorted,
// the last element has the highest number. 0 means that the range is used up.
uint16_t TextNumberList::NextFreeNumber() const {
    if (GetSize() == 0)
        return 1;
    int last = GetPointer(GetSize() - 1)->number;
    return last + 1 > kLastTextNumber || last + 1 <= 0 ? 0 : static_cast<uint16_t>(last + 1);
}

// The number itself need not exist. With 1, 4, 9, going forward from 5 gives 9 and backward gives
// 4; from 4 they give 9 and 1. Starting forward from 0 gives the first text, and 0 comes back past
// either end, where GetPointer has no element to return.
uint16_t TextNumberList::GetAdjacentNumber(uint16_t number, bool forward) const {
    bool found;
    int i = Find(number, found);
    const TextNumberRecord* r = forward ? GetPointer(found ? i + 1 : i) : GetPointer(i - 1);
    return r ? static_cast<uint16_t>(r->number) : 0;
}

// True also for an existing empty text; when the number is missing, out keeps its old content.
bool TextNumberList::GetText(uint16_t number, ScvString& out) const {
    const TextNumberRecord* r = Get(number);
    if (r)
        out = r->text;
    return r != nullptr;
}

// Points into the stored record and is no copy, so it must not be kept across a change or removal
// of the text.
const char* TextNumberList::GetTextPointer(uint16_t number) const {
    const TextNumberRecord* r = Get(number);
    return r ? r->text.GetText() : nullptr;
}

bool TextNumberList::Exists(uint16_t number) const {
    return Get(number) != nullptr;
}

// Number 0 equals only 0. Two numbers without a record are not equal, even when they are the same
// number.
bool TextNumberList::TextsEqual(uint16_t a, uint16_t b) const {
    if (a == 0)
        return b == 0;
    if (b == 0)
        return false;
    const TextNumberRecord* ra = Get(a);
    const TextNumberRecord* rb = Get(b);
    return ra && rb && ScvStringsEqual(ra->text, rb->text);
}

uint16_t TextNumberList::Append(const ScvStringUTF8& text, uint16_t tag, UndoTransactionList* undo) {
    uint16_t n = NextFreeNumber();
    if (n == 0 || Refuses(undo))
        return 0;
    // The new number is above the others, so adding at the end keeps the list sorted as Find
    // requires.
    if (SCVLIST<TextNumberRecord>::Append(TextNumberRecord(static_cast<int16_t>(n), text), false) < 0)
        return 0;
    if (undo) {
        undo->RecordTextChange(kUndoCreate, tag, n, &text, nullptr);
        SetDocumentDirty(kDocumentChanged);
    }
    return n;
}

uint16_t TextNumberList::AddNew(const ScvStringUTF8& text, uint16_t tag, UndoTransactionList* undo) {
    return Append(text, tag, undo);
}

uint16_t TextNumberList::Duplicate(uint16_t tag, uint16_t number, UndoTransactionList* undo) {
    const TextNumberRecord* r = Get(number);
    if (!r)
        return 0;
    // The copy is needed because appending can reallocate the list, which would leave a reference
    // to r->text dangling while the new record is built from it.
    ScvStringUTF8 copy = r->text;
    return Append(copy, tag, undo);
}

// Inserts an empty record at the sorted place when the number is missing. It neither checks the
// number nor records undo: callers test IsTextNumber first and use `inserted` to tell a creation
// from a modification.
TextNumberRecord* TextNumberList::GetOrInsert(uint16_t number, bool& inserted) {
    bool found;
    int i = Find(number, found);
    inserted = !found;
    if (found)
        return GetPointer(i);
    TextNumberRecord fresh(static_cast<int16_t>(number), ScvStringUTF8());
    return InsertAt(i, 1, &fresh, false) ? GetPointer(i) : nullptr;
}

bool TextNumberList::SetText(uint16_t tag, uint16_t number, const ScvStringUTF8& text, UndoTransactionList* undo) {
    // Tested before GetOrInsert, so that a refused edit leaves no empty record behind.
    if (!IsTextNumber(number) || Refuses(undo))
        return false;
    bool inserted;
    TextNumberRecord* r = GetOrInsert(number, inserted);
    return r && r->SetText(tag, number, text, undo, inserted);
}

uint16_t TextNumberList::AppendToText(uint16_t tag, uint16_t number, const char* text, int length,
                                      UndoTransactionList* undo) {
    if (!IsTextNumber(number) || Refuses(undo))
        return 0;
    bool inserted;
    if (!GetOrInsert(number, inserted))
        return 0;
    // The syllable count reads the stored text back, so the record is found again after it.
    return Get(number)->AppendText(tag, number, text, length, undo, inserted);
}

bool TextNumberList::Delete(uint16_t tag, uint16_t number, UndoTransactionList* undo) {
    bool found;
    int i = Find(number, found);
    if (!found || Refuses(undo))
        return false;
    // Recorded before RemoveAt, since the pointer to the old text ends with the record.
    if (undo) {
        undo->RecordTextChange(kUndoDelete, tag, number, &GetPointer(i)->text, nullptr);
        SetDocumentDirty(kDocumentChanged);
    }
    RemoveAt(i, false);
    return true;
}

bool TextNumberList::Replace(uint16_t number, const ScvStringUTF8& text) {
    TextNumberRecord* r = Get(number);
    if (r)
        r->text = text;
    return r != nullptr;
}

// Leaves an existing text untouched and returns false for it; true means that the number was added
// by this call.
bool TextNumberList::InsertIfAbsent(uint16_t number, const ScvStringUTF8& text) {
    if (!IsTextNumber(number))
        return false;
    bool inserted;
    TextNumberRecord* r = GetOrInsert(number, inserted);
    if (!r || !inserted)
        return false;
    r->text = text;
    return true;
}

bool TextNumberList::Remove(uint16_t number) {
    bool found;
    int i = Find(number, found);
    return found && RemoveAt(i, false);
}

int32_t TextNumberList::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetBytesInUse();
    return sum;
}

int32_t TextNumberList::GetObjectCount() const {
    return 1 + GetSize();
}

int32_t TextNumberList::GetRecordCount() const {
    return GetSize();
}

int32_t TextNumberList::GetSlackBytes() const {
    // capacity is in bytes, so the used part is converted to bytes before subtracting: room for 10
    // records with 6 used leaves the size of 4.
    return this->capacity - GetSize() * static_cast<int32_t>(sizeof(TextNumberRecord));
}

// Tags.

TextNumberList* TextTagList::EnsureTag(uint16_t tag) {
    if (!IsStoredTextTag(tag))
        return nullptr;
    int index = tag - kTextTagBase;
    int old = GetSize();
    // Growing also creates the tags in between, and they get their tag values too: from 2 elements
    // to index 4, elements 2, 3 and 4 are set to base + 2 to base + 4. Growth can move the
    // elements, so list pointers obtained earlier must not be used after it.
    if (index >= old) {
        if (!SetSize(index + 1, false))
            return nullptr;
        for (int i = old; i <= index; ++i)
            GetPointer(i)->tag = static_cast<int16_t>(kTextTagBase + i);
    }
    return &GetPointer(index)->numbers;
}

// Does not create: null for a tag that is not stored or that the list does not reach yet. Lookups,
// Duplicate, Delete and Remove use it so that a miss does not grow the list.
TextNumberList* TextTagList::Numbers(uint16_t tag) {
    TextTagRecord* r = IsStoredTextTag(tag) ? GetPointer(tag - kTextTagBase) : nullptr;
    return r ? &r->numbers : nullptr;
}

const TextNumberList* TextTagList::Numbers(uint16_t tag) const {
    const TextTagRecord* r = IsStoredTextTag(tag) ? GetPointer(tag - kTextTagBase) : nullptr;
    return r ? &r->numbers : nullptr;
}

uint16_t TextTagList::NextFreeNumber(uint16_t tag) const {
    if (!IsStoredTextTag(tag))
        return 0;
    const TextNumberList* list = Numbers(tag);
    // A valid tag that the list does not reach has no texts yet, so its first number is 1.
    return list ? list->NextFreeNumber() : 1;
}

uint16_t TextTagList::GetAdjacentNumber(uint16_t tag, uint16_t number, bool forward) const {
    const TextNumberList* list = Numbers(tag);
    return list ? list->GetAdjacentNumber(number, forward) : 0;
}

bool TextTagList::GetText(uint16_t tag, uint16_t number, ScvString& out) const {
    const TextNumberList* list = Numbers(tag);
    return list && list->GetText(number, out);
}

const char* TextTagList::GetTextPointer(uint16_t tag, uint16_t number) const {
    const TextNumberList* list = Numbers(tag);
    return list ? list->GetTextPointer(number) : nullptr;
}

bool TextTagList::Exists(uint16_t tag, uint16_t number) const {
    const TextNumberList* list = Numbers(tag);
    return list && list->Exists(number);
}

bool TextTagList::TextsEqual(uint16_t tag, uint16_t a, uint16_t b) const {
    const TextNumberList* list = Numbers(tag);
    return list && list->TextsEqual(a, b);
}

uint16_t TextTagList::AddNew(const ScvStringUTF8& text, uint16_t tag, UndoTransactionList* undo) {
    TextNumberList* list = EnsureTag(tag);
    return list ? list->AddNew(text, tag, undo) : 0;
}

uint16_t TextTagList::Duplicate(uint16_t tag, uint16_t number, UndoTransactionList* undo) {
    TextNumberList* list = Numbers(tag);
    return list ? list->Duplicate(tag, number, undo) : 0;
}

bool TextTagList::SetText(uint16_t tag, uint16_t number, const ScvStringUTF8& text, UndoTransactionList* undo) {
    TextNumberList* list = EnsureTag(tag);
    return list && list->SetText(tag, number, text, undo);
}

uint16_t TextTagList::AppendToText(uint16_t tag, uint16_t number, const char* text, int length,
                                   UndoTransactionList* undo) {
    TextNumberList* list = EnsureTag(tag);
    return list ? list->AppendToText(tag, number, text, length, undo) : 0;
}

bool TextTagList::Delete(uint16_t tag, uint16_t number, UndoTransactionList* undo) {
    TextNumberList* list = Numbers(tag);
    return list && list->Delete(tag, number, undo);
}

bool TextTagList::Replace(uint16_t tag, uint16_t number, const ScvStringUTF8& text) {
    TextNumberList* list = EnsureTag(tag);
    return list && list->Replace(number, text);
}

bool TextTagList::InsertIfAbsent(uint16_t tag, uint16_t number, const ScvStringUTF8& text) {
    TextNumberList* list = EnsureTag(tag);
    return list && list->InsertIfAbsent(number, text);
}

bool TextTagList::Remove(uint16_t tag, uint16_t number) {
    TextNumberList* list = Numbers(tag);
    return list && list->Remove(number);
}

int32_t TextTagList::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this));
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetBytesInUse();
    return sum;
}

int32_t TextTagList::GetObjectCount() const {
    int32_t sum = 1;
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetObjectCount();
    return sum;
}

int32_t TextTagList::GetRecordCount() const {
    int32_t sum = 0;
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetRecordCount();
    return sum;
}

int32_t TextTagList::GetSlackBytes() const {
    int32_t sum = this->capacity - GetSize() * static_cast<int32_t>(sizeof(TextTagRecord));
    for (int i = 0; i < GetSize(); ++i)
        sum += GetPointer(i)->GetSlackBytes();
    return sum;
}

// The current document.

uint32_t TextConversionVersion(uint16_t tag) {
    const TextTagRow* row = FindTextTagRow(tag);
    return row ? row->conversionVersion : kAlwaysConvertedText;
}

// Gives the text as UTF-8 whatever form it is stored in. While a document is being converted and
// its data version is below the tag's conversion version, the bytes are still in the older 8-bit
// form.
bool LoadText(uint16_t tag, uint16_t number, ScvString& out) {
    if (IsConvertingDocument() && GetDataVersion() < TextConversionVersion(tag)) {
        eDocRec* doc = eDocList::GetCurrentDocRec(false);
        ScvString bytes;
        if (doc)
            doc->texts.GetText(tag, number, bytes);
        // The bytes go in as plain ScvString, so they are widened as 8-bit text and then encoded
        // as UTF-8. In this branch an empty text counts as not loaded, whereas LoadTextRaw reports
        // whether the record exists.
        out = ScvStringUTF8(ScvUString(bytes));
        return !out.IsEmpty();
    }
    return LoadTextRaw(tag, number, out);
}

bool LoadTextRaw(uint16_t tag, uint16_t number, ScvString& out) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->texts.GetText(tag, number, out);
}

bool LoadTextUString(uint16_t tag, uint16_t number, ScvUString& out) {
    // Cleared first, so that a failed load does not leave the caller with an earlier text.
    out = ScvUString();
    ScvString bytes;
    if (!LoadText(tag, number, bytes))
        return false;
    out = ScvUString(ScvStringUTF8(bytes));
    // Bytes that are not UTF-8 convert to nothing.
    return bytes.IsEmpty() || !out.IsEmpty();
}

const char* GetTextBytes(uint16_t tag, uint16_t number) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->texts.GetTextPointer(tag, number) : nullptr;
}

bool TextExists(uint16_t tag, uint16_t number) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->texts.Exists(tag, number);
}

bool TextsEqual(uint16_t tag, uint16_t number1, uint16_t number2) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->texts.TextsEqual(tag, number1, number2);
}

uint16_t GetAdjacentTextNumber(uint16_t tag, uint16_t number, bool forward) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->texts.GetAdjacentNumber(tag, number, forward) : 0;
}

// Reserves nothing: two calls without a save in between give the same number.
uint16_t NewTextNumber(uint16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    return doc ? doc->texts.NextFreeNumber(tag) : 0;
}

uint16_t AddText(const char* text, uint16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    return doc ? doc->texts.AddNew(ScvStringUTF8(text ? text : ""), tag, &doc->undoList) : 0;
}

uint16_t AddTextW(const ScvUString& text, uint16_t tag) {
    // The text passes through AddText as a zero-terminated string, with its length found again
    // from the terminator.
    ScvStringUTF8 utf8 = ScvStringUTF8(text);
    return AddText(utf8.GetText(), tag);
}

bool SaveText(uint16_t tag, uint16_t number, const char* bytes, int count) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    return doc && doc->texts.SetText(tag, number, ScvStringUTF8(bytes ? bytes : "", count), &doc->undoList);
}

bool SaveTextZ(uint16_t tag, uint16_t number, const char* text) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    return doc && doc->texts.SetText(tag, number, ScvStringUTF8(text ? text : ""), &doc->undoList);
}

// Hands over the byte length of the UTF-8 form, not the UTF-16 length: "é" is one unit but two
// bytes. SaveTextZW passes no length and relies on the terminator.
bool SaveTextW(uint16_t tag, uint16_t number, const ScvUString& text) {
    ScvStringUTF8 utf8 = ScvStringUTF8(text);
    return SaveText(tag, number, utf8.GetText(), utf8.GetLength());
}

bool SaveTextZW(uint16_t tag, uint16_t number, const ScvUString& text) {
    ScvStringUTF8 utf8 = ScvStringUTF8(text);
    return SaveTextZ(tag, number, utf8.GetText());
}

uint16_t AppendTextBytes(uint16_t tag, uint16_t number, const char* text, int length) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    return doc ? doc->texts.AppendToText(tag, number, text, length, &doc->undoList) : 0;
}

uint16_t DuplicateText(uint16_t tag, uint16_t number) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->texts.Duplicate(tag, number, &doc->undoList) : 0;
}

bool DeleteText(uint16_t tag, uint16_t number) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->texts.Delete(tag, number, &doc->undoList);
}

int32_t CountTexts() {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->texts.GetRecordCount() : 0;
}
