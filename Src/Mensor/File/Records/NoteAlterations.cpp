/*
 * Stores the alterations of accidentals and noteheads as two-incident detail records under an
 * entry number, and finds them by scanning the entry's slots for a note id. Templates hold the
 * shared scanning, stepping and font walking, and a traits type for each kind supplies the tag,
 * default font and save call. Accidentals are saved straight through the detail access functions,
 * while noteheads go through a manager that keeps a mask for linked parts. Results depend on the
 * current part and, for old notehead symbols, on the document being converted. The last section
 * translates records to and from versioned byte buffers.
 */
#include "Mensor/File/Records/NoteAlterations.h"

#include "Mensor/File/Stores/FontVisitors.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/BitVector.h"

#include <cstring>

namespace {

// One record fills two incidents, so slot n begins at incident 2n: slot 3 is incidents 6 and 7.
constexpr int16_t kSlotIncis = 2;
// The length of a whole record, and of its part mask, in 16-bit words: five words for each of the
// two incidents.
constexpr int kRecordWords = 10;
// Slots from here on have no 16-bit first incident.
constexpr int kSlotLimit = 0x4000;
// Documents older than this layout may hold other data in the high half of a notehead's symbol.
constexpr uint32_t kNoteAlterCharLayout = 0x11000216;
// The word of the flag in a notehead record, and the selector that compares only the part flag bit there.
constexpr int kNoteAlterFlagWord = 4;
constexpr int kLinkStateNoRecord = 3;

// Joins the two halves of an entry number. The casts to unsigned 16 bits keep a low half of 0x8000
// or more from spreading its sign upwards: halves 0x0001 and 0x8000 give 0x00018000.
int32_t EntryOf(const eDetailKey& key) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16) |
                                static_cast<uint16_t>(key.cmper2));
}
// What the templates need to know about accidental records. AfterRead does nothing here but must
// exist, because Find calls it for both kinds.
struct AcciTraits {
    using Record = ACCIALTER;
    static constexpr int16_t kTag = DetailTag::AcciAlter;
    static constexpr int kDefaultFontKind = 19;
    static void AfterRead(Record&) {}
    static int SaveAt(const Record& r, int32_t entry, int slot) { return SaveAcciAlterAt(r, entry, slot); }
};

struct NoteTraits {
    using Record = NOTEALTER;
    static constexpr int16_t kTag = DetailTag::NoteAlter;
    static constexpr int kDefaultFontKind = 24;
    // Clears the high half of the symbol while an old document is converted, so that leftover data
    // there is not taken for part of a code point. Find calls it on each record it reads, before
    // comparing the note id.
    static void AfterRead(Record& r) {
        if (IsConvertingDocument() && GetDataVersion() < kNoteAlterCharLayout)
            r.fontCharHigh = 0;
    }
    // Saves with allParts false, so the walks that change fonts or symbols leave the masks of the
    // other parts alone.
    static int SaveAt(const Record& r, int32_t entry, int slot) { return SaveNoteAlterAt(r, entry, slot, false); }
};

// Succeeds only when both incidents were read. The bound keeps the cast to 16 bits from
// overflowing: slot 0x3FFF starts at incident 0x7FFE, but 0x4000 would start at 0x8000, which is
// negative as int16_t.
template <class T> bool LoadAt(typename T::Record& out, int32_t entry, int slot) {
    if (slot < 0 || slot >= kSlotLimit)
        return false;
    return LoadEntryDetailIncis(T::kTag, entry, static_cast<int16_t>(kSlotIncis * slot), kSlotIncis, &out) ==
           kSlotIncis;
}

// Scans from slot 0 until a slot fails to load and returns the first slot with the note id.
// Without a match it returns -1 and leaves in out a default record that already carries the note
// id, so callers can use out either way.
template <class T> int Find(typename T::Record& out, int32_t entry, int16_t note) {
    for (int slot = 0; LoadAt<T>(out, entry, slot); ++slot) {
        T::AfterRead(out);
        if (out.noteID == note)
            return slot;
    }
    out = typename T::Record(note);
    return -1;
}

// Gives back false both when the note has no record and when the delete fails. Both incidents must
// go together, or the slots after them would no longer start on an even incident.
template <class T> bool DeleteNote(int32_t entry, int16_t note) {
    typename T::Record r;
    int slot = Find<T>(r, entry, note);
    return slot >= 0 && DeleteEntryDetailIncis(T::kTag, entry, static_cast<int16_t>(kSlotIncis * slot), kSlotIncis);
}

// Start with slot -1. With four incidents the calls give slots 0 and 1; the third finds 2 * 2 not
// below 4, puts slot back to -1 and answers false, so the same variable can begin a new walk.
template <class T> bool NextSlot(int32_t entry, int& slot) {
    ++slot;
    if (kSlotIncis * slot < CountEntryDetailIncis(T::kTag, entry))
        return true;
    slot = -1;
    return false;
}

// Steps to the neighbouring record, across entries if need be. Forward starts from the slot's
// second incident and backward from its first, so that neither step lands in the same record: from
// slot 3, forward starts at 7 and reaches 8, slot 4, while backward starts at 6 and reaches 5,
// slot 2. kInciToEnd is passed on unscaled. On failure entry and slot keep their values.
template <class T> bool StepRecord(int32_t& entry, int& slot, bool next) {
    eDetailKey key(T::kTag, EntryHigh(entry), EntryLow(entry), GetCurrentPartKey(),
                   static_cast<int16_t>(slot == kInciToEnd ? kInciToEnd : kSlotIncis * slot + (next ? 1 : 0)));
    if (!(next ? NextEntryDetailInci(key, T::kTag) : PreviousEntryDetailInci(key, T::kTag)))
        return false;
    entry = EntryOf(key);
    slot = key.inci / kSlotIncis;
    return true;
}

// Every record of the tag with its entry and slot, for the current part, for as long as visit answers true.
template <class T, class Visit> void ForEachRecord(Visit visit) {
    eDetailKey key;
    key.Clear();
    while (NextEntryDetailInci(key, T::kTag)) {
        // The walk goes incident by incident, so a record turns up twice; the odd incident is its
        // second half and is skipped.
        if (key.inci % kSlotIncis != 0)
            continue;
        int32_t entry = EntryOf(key);
        int slot = key.inci / kSlotIncis;
        typename T::Record r;
        // A record that fails to load is passed over and the walk goes on; only visit can end it
        // early.
        if (LoadAt<T>(r, entry, slot) && !visit(r, entry, slot))
            return;
    }
}

// The 8-bit symbol of every record becomes the code point it draws in its font (its own, or the default font of
// the tag's kind).
template <class T> void ConvertChars() {
    ForEachRecord<T>([](typename T::Record& r, int32_t entry, int slot) {
        const uint32_t character = r.GetFontChar();
        // Zero stays zero and is not translated.
        if (character == 0)
            return true;
        const int16_t font = (r.flag & kAlterOwnFont) ? r.fontID : MENSORFONT::OfKind(T::kDefaultFontKind).font;
        r.SetFontChar(Subsystem<TextEngineServices>().FontCharToUnicode(static_cast<uint8_t>(character), font));
        T::SaveAt(r, entry, slot);
        return true;
    });
}

// Walks every record of the tag with its own font, handing its font to visit; a record whose font visit changed is
// saved in its slot. stopAtFirst ends the walk at the first record that visit accepts.
template <class T, class Visit> bool VisitFonts(Visit visit, bool stopAtFirst = false) {
    bool any = false;
    ForEachRecord<T>([&](typename T::Record& r, int32_t entry, int slot) {
        if (!(r.flag & kAlterOwnFont))
            return true;
        MENSORFONT font = r.GetFontAtWord5();
        bool changed = false;
        // A refused font is neither counted nor saved, even if visit has set changed.
        if (!visit(font, changed))
            return true;
        any = true;
        if (changed) {
            r.SetFontAtWord5(font);
            T::SaveAt(r, entry, slot);
        }
        return !stopAtFirst;
    });
    return any;
}

// Null when the tag has no manager or one of another type, so callers must test it before use.
DetailCmperMapPartialSharedMgr* NoteAlterManager() {
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(DetailTag::NoteAlter));
}

// Every linked part shows the score's record at the slot again.
bool DropPartOverrides(DetailCmperMapPartialSharedMgr& manager, int32_t entry, int16_t inci) {
    const uint16_t none[kRecordWords] = {};
    bool ok = true;
    // Part 0 is the score, which has no mask to drop, so the loop begins at 1.
    for (int part = 1; part <= GetHighestPartId(); ++part) {
        uint16_t mask[kRecordWords] = {};
        // A part with no mask, or with one that is already all zero, needs no save and so adds
        // nothing to the undo list.
        if (manager.LoadMaskIncis(EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(part), inci, kSlotIncis, mask,
                                  nullptr) == 0 ||
            std::memcmp(mask, none, sizeof mask) == 0)
            continue;
        // The save stands before the && so that it still runs for the remaining parts after one
        // has failed; ok only remembers the failure.
        ok = manager.SaveMaskIncis(
                 eDetailKey(DetailTag::NoteAlter, EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(part), inci),
                 kSlotIncis, none, manager.GetUndoTarget()) &&
             ok;
    }
    return ok;
}

} // namespace

// The font operations further down are all built on this walk and its notehead twin; they differ
// in the visitor they pass in.
bool WalkAcciAlterFonts(const FontVisit& visit, bool stopAtFirst) {
    return VisitFonts<AcciTraits>(visit, stopAtFirst);
}
bool WalkNoteAlterFonts(const FontVisit& visit, bool stopAtFirst) {
    return VisitFonts<NoteTraits>(visit, stopAtFirst);
}

// Loads the note's record if there is one and is otherwise a default record for the note. Find
// resets through the constructor that takes the note id alone, so the two constructors do not call
// each other in a loop.
ACCIALTER::ACCIALTER(int32_t entry, int16_t note) : noteID(note) {
    FindAcciAlter(*this, entry, note);
}

// Compares with a fresh record for the same note, so the note id never counts as a change. The
// comparison is bytewise, so a field added to the record must be set by its constructor.
bool ACCIALTER::IsDefault() const {
    ACCIALTER d(noteID);
    return std::memcmp(this, &d, sizeof d) == 0;
}

NOTEALTER::NOTEALTER(int32_t entry, int16_t note) : noteID(note) {
    FindNoteAlteration(*this, entry, note);
}

bool NOTEALTER::IsDefault() const {
    NOTEALTER d(noteID);
    return std::memcmp(this, &d, sizeof d) == 0;
}

// Whether the note is unaltered in the score and in every part. It changes the current part while
// it looks, and may write to the store as well. A part without a record counts as default, because
// the search then hands back a default record.
bool NOTEALTER::IsDefaultInAllParts(int32_t entry, int16_t note) const {
    if (!IsDefault())
        return false;
    uint16_t current = GetCurrentPartId();
    // With the score current, this record is stored before the parts are read, so that they are
    // judged against the new state and not the one it replaces.
    if (current == 0)
        SaveNoteAlterOfNote(*this, entry, note, false);
    bool all = true;
    // The loop ends through its condition and not by a return, so the current part is always put
    // back below.
    for (int part = 0; part <= GetHighestPartId() && all; ++part) {
        if (part == current)
            continue;
        SetCurrentPart(static_cast<uint16_t>(part), false);
        NOTEALTER other;
        FindNoteAlteration(other, entry, note);
        all = other.IsDefault();
    }
    SetCurrentPart(current, false);
    return all;
}

int FindAcciAlter(ACCIALTER& out, int32_t entry, int16_t note) {
    return Find<AcciTraits>(out, entry, note);
}

int FindNoteAlteration(NOTEALTER& out, int32_t entry, int16_t note) {
    return Find<NoteTraits>(out, entry, note);
}

// Reads by position, whatever note the record belongs to. On failure out becomes a default record
// for note 0, so no half-read data stays in it.
bool LoadAcciAlterAt(ACCIALTER& out, int32_t entry, int slot) {
    if (LoadAt<AcciTraits>(out, entry, slot))
        return true;
    out = ACCIALTER(0);
    return false;
}

bool LoadNoteAlterAt(NOTEALTER& out, int32_t entry, int slot) {
    if (LoadAt<NoteTraits>(out, entry, slot))
        return true;
    out = NOTEALTER(0);
    return false;
}

// Returns the slot written, or a negative number on failure. An append gives back its first
// incident, which is halved: incident 6 is slot 3. A slot of -1 has all its bits set, so it
// appends too.
int SaveAcciAlterAt(const ACCIALTER& record, int32_t entry, int slot) {
    if (slot & kAppendSlot) {
        int first = AppendEntryDetailIncis(DetailTag::AcciAlter, entry, kSlotIncis, &record);
        return first < 0 ? first : first / kSlotIncis;
    }
    return SaveEntryDetailIncis(DetailTag::AcciAlter, entry, static_cast<int16_t>(kSlotIncis * slot), kSlotIncis,
                                &record)
               ? slot
               : -1;
}

// Saves a notehead record for the current part and, with allParts, makes the linked parts follow
// the score again when it is called from the score. Entry 0 is refused. The undo step object lives
// until the return, so the several writes made here fall within its lifetime.
int SaveNoteAlterAt(const NOTEALTER& record, int32_t entry, int slot, bool allParts) {
    AutomaticUndoStep oneStep;
    DetailCmperMapPartialSharedMgr* manager = NoteAlterManager();
    if (!manager || entry == 0)
        return -1;
    UndoTransactionList* undo = manager->GetUndoTarget();
    const int16_t part = GetCurrentPartKey();
    const bool inPart = part != 0;
    const uint16_t c1 = EntryHigh(entry), c2 = EntryLow(entry);
    // A slot of -1 becomes incident -2, which still has every bit but the lowest set, so the
    // append test below works on the incident as well.
    int16_t inci = static_cast<int16_t>(kSlotIncis * slot);
    if (inci & kAppendSlot) {
        if (inPart == allParts) {
            int first =
                manager->InsertIncis(eDetailKey(DetailTag::NoteAlter, c1, c2, part, -1), kSlotIncis, &record, undo);
            return first / kSlotIncis;
        }
        // A part's new note gets a default slot in the score first, so that every part holds the slot.
        NOTEALTER blank(record.noteID);
        int first = manager->InsertIncis(eDetailKey(DetailTag::NoteAlter, c1, c2, 0, -1), kSlotIncis, &blank, undo);
        if (first < 0)
            return first / kSlotIncis;
        // From here on the new note is treated like an existing one: incident and slot point at
        // the blank record, and the real values are written over it below.
        inci = static_cast<int16_t>(first);
        slot = first / kSlotIncis;
    }
    eDetailKey key(DetailTag::NoteAlter, c1, c2, part, inci);
    // A part's own save must record which bits depart from the score. The part's visible record is
    // compared with the new one, and a change of the part flag sets that bit in word 4 of the
    // mask. The old mask is loaded first so that bits set by earlier saves survive; if there is
    // none, it starts as zeros.
    if (inPart && !allParts) {
        NOTEALTER visible;
        manager->LoadIncis(c1, c2, part, inci, kSlotIncis, &visible, nullptr);
        uint16_t mask[kRecordWords] = {};
        manager->LoadMaskIncis(c1, c2, part, inci, kSlotIncis, mask, nullptr);
        if ((record.flag ^ visible.flag) & kNoteAlterPartFlag)
            mask[kNoteAlterFlagWord] |= kNoteAlterPartFlag;
        manager->SaveMaskIncis(key, kSlotIncis, mask, undo);
    } else if (!inPart && allParts) {
        // Saving from the score for all parts clears their masks, so that no part goes on showing
        // an older value of its own.
        DropPartOverrides(*manager, entry, inci);
    }
    return manager->SaveIncis(key, kSlotIncis, &record, undo) ? slot : -1;
}

// Replaces the record of the note if it has one and appends otherwise, so repeated saves do not
// pile up records for the same note.
void SaveAccidentalAlteration(const ACCIALTER& record, int32_t entry) {
    ACCIALTER found;
    int slot = FindAcciAlter(found, entry, record.noteID);
    SaveAcciAlterAt(record, entry, slot < 0 ? kAppendSlot : slot);
}

// Looks the note up in the current part first; a note not found passes -1 on, which means append.
int SaveNoteAlter(const NOTEALTER& record, int32_t entry, bool allParts) {
    NOTEALTER found;
    int slot = FindNoteAlteration(found, entry, record.noteID);
    return SaveNoteAlterAt(record, entry, slot < 0 ? -1 : slot, allParts);
}

// The record is taken by value, so giving it another note id does not touch the caller's copy.
// This lets one alteration be applied to several notes.
void SaveAcciAlterOfNote(ACCIALTER record, int32_t entry, int16_t note) {
    record.noteID = note;
    SaveAccidentalAlteration(record, entry);
}

void SaveNoteAlterOfNote(NOTEALTER record, int32_t entry, int16_t note, bool allParts) {
    record.noteID = note;
    SaveNoteAlter(record, entry, allParts);
}

bool AcciAlterExists(int32_t entry, int16_t note) {
    ACCIALTER r;
    return FindAcciAlter(r, entry, note) >= 0;
}

bool NoteAlterExists(int32_t entry, int16_t note) {
    NOTEALTER r;
    return FindNoteAlteration(r, entry, note) >= 0;
}

bool NoteAlterAtExists(int32_t entry, int slot) {
    NOTEALTER r;
    return LoadAt<NoteTraits>(r, entry, slot);
}

bool HasAcciAlters(int32_t entry) {
    return CountEntryDetailIncis(DetailTag::AcciAlter, entry) > 0;
}

bool HasNoteAlters(int32_t entry) {
    return CountEntryDetailIncis(DetailTag::NoteAlter, entry) > 0;
}

bool DeleteAcciAlter(int32_t entry, int16_t note) {
    return DeleteNote<AcciTraits>(entry, note);
}

bool DeleteNoteAlteration(int32_t entry, int16_t note) {
    return DeleteNote<NoteTraits>(entry, note);
}

// Negative slots, among them the -1 of a failed search, are refused before they can be turned into
// an incident number.
bool DeleteAcciAlterAt(int32_t entry, int slot) {
    return slot >= 0 && slot < kSlotLimit &&
           DeleteEntryDetailIncis(DetailTag::AcciAlter, entry, static_cast<int16_t>(kSlotIncis * slot), kSlotIncis);
}

bool DeleteNoteAlterAt(int32_t entry, int slot) {
    return slot >= 0 && slot < kSlotLimit &&
           DeleteEntryDetailIncis(DetailTag::NoteAlter, entry, static_cast<int16_t>(kSlotIncis * slot), kSlotIncis);
}

// Deletes from incident 0 to the end, which removes the records of all the entry's notes at once.
bool DeleteAcciAlters(int32_t entry) {
    return DeleteEntryDetailIncis(DetailTag::AcciAlter, entry, 0, kInciToEnd);
}

bool DeleteNoteAlters(int32_t entry) {
    return DeleteEntryDetailIncis(DetailTag::NoteAlter, entry, 0, kInciToEnd);
}

// Walks the slots of a single entry, starting from -1; NextAcciAlterRecord is the walk that goes
// on into other entries.
bool NextAcciAlterSlot(int32_t entry, int& slot) {
    return NextSlot<AcciTraits>(entry, slot);
}

bool NextNoteAlterSlot(int32_t entry, int& slot) {
    return NextSlot<NoteTraits>(entry, slot);
}

bool CopyAcciAltersAppend(int32_t from, int32_t to) {
    return CopyEntryDetailAppend(DetailTag::AcciAlter, from, to);
}
bool CopyAcciAltersReplace(int32_t from, int32_t to) {
    return CopyEntryDetailReplace(DetailTag::AcciAlter, from, to);
}
bool MoveAcciAltersAppend(int32_t from, int32_t to) {
    return MoveEntryDetailAppend(DetailTag::AcciAlter, from, to);
}
bool MoveAcciAltersReplace(int32_t from, int32_t to) {
    return MoveEntryDetailReplace(DetailTag::AcciAlter, from, to);
}
bool CopyNoteAltersAppend(int32_t from, int32_t to) {
    return CopyEntryDetailAppend(DetailTag::NoteAlter, from, to);
}
bool CopyNoteAltersReplace(int32_t from, int32_t to) {
    return CopyEntryDetailReplace(DetailTag::NoteAlter, from, to);
}
bool MoveNoteAltersAppend(int32_t from, int32_t to) {
    return MoveEntryDetailAppend(DetailTag::NoteAlter, from, to);
}
bool MoveNoteAltersReplace(int32_t from, int32_t to) {
    return MoveEntryDetailReplace(DetailTag::NoteAlter, from, to);
}

// Entry and slot are both input and output: pass the last position back in to go on. They stay as
// they were when there is no further record.
bool NextAcciAlterRecord(int32_t& entry, int& slot) {
    return StepRecord<AcciTraits>(entry, slot, true);
}
bool PreviousAcciAlterRecord(int32_t& entry, int& slot) {
    return StepRecord<AcciTraits>(entry, slot, false);
}
bool NextNoteAlterRecord(int32_t& entry, int& slot) {
    return StepRecord<NoteTraits>(entry, slot, true);
}
bool PreviousNoteAlterRecord(int32_t& entry, int& slot) {
    return StepRecord<NoteTraits>(entry, slot, false);
}

// kLinkStateNoRecord is the answer for an empty slot and also when the manager cannot be had.
int GetNoteAlterLinkState(int32_t entry, int slot) {
    DetailCmperMapPartialSharedMgr* manager = NoteAlterManager();
    if (!manager || !NoteAlterAtExists(entry, slot))
        return kLinkStateNoRecord;
    // Pattern and selector cover one incident and not the whole record: 10 / 2 = 5 words, so the
    // flag word, index 4, is the last of them.
    const uint16_t pattern[kRecordWords / kSlotIncis] = {};
    uint16_t selector[kRecordWords / kSlotIncis];
    std::memset(selector, 0xFF, sizeof selector);
    selector[kNoteAlterFlagWord] = static_cast<uint16_t>(~kNoteAlterPartFlag);
    return manager->GetLinkState(EntryHigh(entry), EntryLow(entry), GetCurrentPartKey(),
                                 static_cast<int16_t>(kSlotIncis * slot), pattern, selector);
}

// The font functions from here on hand the walk to the shared visitors, so they touch only records
// that carry their own font.
bool RenumberAcciAlterFonts(int16_t from, int16_t to) {
    return RenumberFonts(WalkAcciAlterFonts, from, to);
}
bool AcciAlterUsesFont(int16_t font) {
    return FontIsUsed(WalkAcciAlterFonts, font);
}
bool ShiftAcciAlterFonts(int16_t from, int16_t delta) {
    return ShiftFonts(WalkAcciAlterFonts, from, delta);
}
bool ClearAcciAlterFont(int16_t font) {
    return ClearFont(WalkAcciAlterFonts, font);
}
bool MarkAcciAlterFonts(BitVector& used) {
    return MarkFonts(WalkAcciAlterFonts, used);
}
bool ReplaceAcciAlterFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                           const MENSORFONT& replaceFlags) {
    return ReplaceFonts(WalkAcciAlterFonts, find, replace, findMask, replaceFlags);
}
bool ReplaceAcciAlterFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                 const MENSORFONT& replaceFlags, int num, int den) {
    return ReplaceFontsScaled(WalkAcciAlterFonts, find, replace, findMask, replaceFlags, num, den);
}
bool RenumberNoteAlterFonts(int16_t from, int16_t to) {
    return RenumberFonts(WalkNoteAlterFonts, from, to);
}
bool NoteAlterUsesFont(int16_t font) {
    return FontIsUsed(WalkNoteAlterFonts, font);
}
bool ShiftNoteAlterFonts(int16_t from, int16_t delta) {
    return ShiftFonts(WalkNoteAlterFonts, from, delta);
}
bool ClearNoteAlterFont(int16_t font) {
    return ClearFont(WalkNoteAlterFonts, font);
}
bool MarkNoteAlterFonts(BitVector& used) {
    return MarkFonts(WalkNoteAlterFonts, used);
}
bool ReplaceNoteAlterFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                           const MENSORFONT& replaceFlags) {
    return ReplaceFonts(WalkNoteAlterFonts, find, replace, findMask, replaceFlags);
}
bool ReplaceNoteAlterFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                 const MENSORFONT& replaceFlags, int num, int den) {
    return ReplaceFontsScaled(WalkNoteAlterFonts, find, replace, findMask, replaceFlags, num, den);
}

void ConvertAcciAlterChars() {
    ConvertChars<AcciTraits>();
}

void ConvertNoteAlterChars() {
    ConvertChars<NoteTraits>();
}

namespace {

constexpr uint16_t kEDataAppendSlot = 0x8000;

uint8_t ToFontChar(uint32_t character, int16_t font) {
    return Subsystem<TextEngineServices>().UnicodeToFontChar(character, font);
}
uint32_t FromFontChar(uint16_t code, int16_t font) {
    return Subsystem<TextEngineServices>().FontCharToUnicode(static_cast<uint8_t>(code), font);
}
int32_t EntryOf(const EDataEntryKey& key) {
    return static_cast<int32_t>(key.entry);
}
// The slot a save goes to: a key slot with bit 15 set appends.
int SaveSlotOf(const EDataEntryKey& key) {
    return (key.slot & kEDataAppendSlot) ? -1 : key.slot;
}

struct AcciEData {
    using Traits = AcciTraits;
    static uint32_t Size(uint32_t) { return kAlterEDataSize; }
    static bool Exists(const EDataEntryKey& key, uint32_t) { return HasAcciAlters(EntryOf(key)); }
    // Fills the buffer in the layout of the requested version. The first four fields stay at
    // offsets 0 to 6; the symbol takes four bytes in the newer layout and two in the older, which
    // moves the font fields and flag from 12 to 10 and onwards. Clearing first leaves zeros in
    // bytes the older layout does not fill.
    static bool Load(const EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
        ACCIALTER r;
        if (!LoadAcciAlterAt(r, EntryOf(key), key.slot))
            return false;
        EDataBuffer out(buffer, size);
        out.Clear();
        out.Put16(0, r.noteID);
        out.Put16(2, r.resizePercent);
        out.Put16(4, r.vertPos);
        out.Put16(6, r.horizPos);
        if (version >= kEDataUnicodeVersion) {
            out.Put32(8, r.GetFontChar());
            out.Put16(12, r.fontID);
            out.Put16(14, r.fontSize);
            out.Put16(16, r.efx);
            out.Put16(18, r.flag);
        } else {
            out.Put16(8, uint16_t{ToFontChar(r.GetFontChar(), r.fontID)});
            out.Put16(10, r.fontID);
            out.Put16(12, r.fontSize);
            out.Put16(14, r.efx);
            out.Put16(16, r.flag);
        }
        return true;
    }
    // A null buffer is a valid request: it stores a default record for note 0.
    static void Save(const EDataEntryKey& key, const void* buffer, uint32_t size, uint32_t version) {
        ACCIALTER r(0);
        if (buffer != nullptr) {
            EDataReader in(buffer, size);
            r.noteID = in.Get16(0);
            r.resizePercent = in.Get16(2);
            r.vertPos = in.Get16(4);
            r.horizPos = in.Get16(6);
            if (version >= kEDataUnicodeVersion) {
                r.SetFontChar(in.Get32(8));
                r.SetFontAtWord5({in.Get16(12), in.Get16(14), in.GetU16(16)});
                r.flag = in.GetU16(18);
            } else {
                // The font has to be set before the symbol, since the translation of the 8-bit
                // symbol on the next line reads r.fontID.
                r.SetFontAtWord5({in.Get16(10), in.Get16(12), in.GetU16(14)});
                r.SetFontChar(FromFontChar(in.GetU16(8), r.fontID));
                r.flag = in.GetU16(16);
            }
        }
        SaveAcciAlterAt(r, EntryOf(key), SaveSlotOf(key));
    }
};

// Notehead data comes in three layouts: the oldest, with its own size and a field taken from the
// accidental record, then an 8-bit and a code point layout that share kAlterEDataSize.
struct NoteEData {
    using Traits = NoteTraits;
    static bool Oldest(uint32_t version) { return version <= kNoteAlterEDataOldestVersion; }
    static uint32_t Size(uint32_t version) { return Oldest(version) ? kNoteAlterEDataOldestSize : kAlterEDataSize; }
    // The key's slot field is the note id here.
    static bool Exists(const EDataEntryKey& key, uint32_t version) {
        const auto note = static_cast<int16_t>(key.slot);
        return NoteAlterExists(EntryOf(key), note) || (Oldest(version) && AcciAlterExists(EntryOf(key), note));
    }
    static bool Load(const EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
        NOTEALTER r;
        // The oldest layout goes on without a notehead record, because the note's accidental alone
        // may still supply data; r is then a default record for note 0.
        const bool found = LoadNoteAlterAt(r, EntryOf(key), key.slot);
        if (!found && !Oldest(version))
            return false;
        EDataBuffer out(buffer, size);
        out.Clear();
        out.Put16(0, r.noteID);
        out.Put16(2, r.resizePercent);
        out.Put16(4, r.horizPos);
        if (Oldest(version)) {
            out.Put16(8, uint16_t{ToFontChar(r.GetFontChar(), r.fontID)});
            // The note's accidental lends its horizontal position.
            ACCIALTER accidental;
            // With a notehead record the accidental is looked up by note id. Without one there is
            // no id to search for, so the key's slot picks the accidental directly, and its note
            // id replaces the 0 written above.
            const bool hasAccidental = found ? FindAcciAlter(accidental, EntryOf(key), r.noteID) >= 0
                                             : LoadAcciAlterAt(accidental, EntryOf(key), key.slot);
            if (hasAccidental) {
                out.Put16(0, accidental.noteID);
                out.Put16(6, accidental.horizPos);
            }
            return found || hasAccidental;
        }
        if (version >= kEDataUnicodeVersion) {
            out.Put32(6, r.GetFontChar());
            out.Put16(10, r.flag);
            out.Put16(12, r.fontID);
            out.Put16(14, r.fontSize);
            out.Put16(16, r.efx);
            out.Put16(18, r.vertPos);
        } else {
            out.Put16(6, uint16_t{ToFontChar(r.GetFontChar(), r.fontID)});
            out.Put16(8, r.flag);
            out.Put16(10, r.fontID);
            out.Put16(12, r.fontSize);
            out.Put16(14, r.efx);
            out.Put16(16, r.vertPos);
        }
        return true;
    }
    static void Save(const EDataEntryKey& key, const void* buffer, uint32_t size, uint32_t version) {
        NOTEALTER r(0);
        const int16_t defaultFont = MENSORFONT::OfKind(0).font;
        if (buffer != nullptr) {
            EDataReader in(buffer, size);
            r.noteID = in.Get16(0);
            r.resizePercent = in.Get16(2);
            r.horizPos = in.Get16(4);
            // The oldest layout carries no flag, font or vertical position, so these keep their
            // defaults and the symbol is translated with the default font.
            if (Oldest(version)) {
                r.SetFontChar(FromFontChar(in.GetU16(8), defaultFont));
                const int16_t axdisp = in.Get16(6);
                ACCIALTER accidental(EntryOf(key), r.noteID);
                // An offset of 0 leaves the accidental as it is, and an unchanged one causes no
                // write: with 12 stored, 12 does nothing and 20 is saved. Only the horizontal
                // position changes, as the rest of the record was loaded first.
                if (axdisp != 0 && accidental.horizPos != axdisp) {
                    accidental.horizPos = axdisp;
                    SaveAccidentalAlteration(accidental, EntryOf(key));
                }
            } else if (version >= kEDataUnicodeVersion) {
                r.SetFontChar(in.Get32(6));
                r.flag = in.GetU16(10);
                r.SetFontAtWord5({in.Get16(12), in.Get16(14), in.GetU16(16)});
                r.vertPos = in.Get16(18);
            } else {
                // Flag and font are read before the symbol at offset 6, because they decide which
                // font translates it.
                r.flag = in.GetU16(8);
                r.SetFontAtWord5({in.Get16(10), in.Get16(12), in.GetU16(14)});
                r.vertPos = in.Get16(16);
                r.SetFontChar(FromFontChar(in.GetU16(6), (r.flag & kAlterOwnFont) ? r.fontID : defaultFont));
            }
        }
        SaveNoteAlterAt(r, EntryOf(key), SaveSlotOf(key), false);
    }
};

// A null buffer asks only whether the data exists. Otherwise the size must match the version's
// layout exactly, which keeps the fixed offsets of Load within the buffer.
template <class E> bool LoadEData(const EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
    if (buffer == nullptr)
        return E::Exists(key, version);
    return size == E::Size(version) && E::Load(key, buffer, size, version);
}

// A wrong size is turned down before anything is read or written; a null buffer skips that test
// and stores the default record.
template <class E> bool SaveEData(const EDataEntryKey& key, const void* buffer, uint32_t size, uint32_t version) {
    if (buffer != nullptr && size != E::Size(version))
        return false;
    E::Save(key, buffer, size, version);
    return true;
}

// Moves the key first and loads afterwards, so the key already names the new record even if the
// load then answers false, for instance because of a wrong size.
template <class E> bool StepEData(EDataEntryKey& key, bool next, void* buffer, uint32_t size, uint32_t version) {
    int32_t entry = EntryOf(key);
    int slot = key.slot;
    if (!StepRecord<typename E::Traits>(entry, slot, next))
        return false;
    key.entry = static_cast<uint32_t>(entry);
    key.slot = static_cast<uint16_t>(slot);
    return LoadEData<E>(key, buffer, size, version);
}

} // namespace

// The functions from here on bind the templates to one record kind; stepping forward or backward
// is just the bool handed to StepEData.
bool LoadAcciAlterEData(const EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
    return LoadEData<AcciEData>(key, buffer, size, version);
}
bool SaveAcciAlterEData(const EDataEntryKey& key, const void* buffer, uint32_t size, uint32_t version) {
    return SaveEData<AcciEData>(key, buffer, size, version);
}
bool DeleteAcciAlterEData(const EDataEntryKey& key) {
    return DeleteAcciAlterAt(EntryOf(key), key.slot);
}
bool NextAcciAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
    return StepEData<AcciEData>(key, true, buffer, size, version);
}
bool PreviousAcciAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
    return StepEData<AcciEData>(key, false, buffer, size, version);
}
bool LoadNoteAlterEData(const EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
    return LoadEData<NoteEData>(key, buffer, size, version);
}
bool SaveNoteAlterEData(const EDataEntryKey& key, const void* buffer, uint32_t size, uint32_t version) {
    return SaveEData<NoteEData>(key, buffer, size, version);
}
bool DeleteNoteAlterEData(const EDataEntryKey& key) {
    return DeleteNoteAlterAt(EntryOf(key), key.slot);
}
bool NextNoteAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
    return StepEData<NoteEData>(key, true, buffer, size, version);
}
bool PreviousNoteAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version) {
    return StepEData<NoteEData>(key, false, buffer, size, version);
}
