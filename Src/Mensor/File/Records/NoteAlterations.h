#pragma once
// Per-note changes of an entry: the accidental drawn beside a note (ACCIALTER, DetailTag::AcciAlter) and its
// notehead (NOTEALTER, DetailTag::NoteAlter). An entry keeps one 20-byte slot per altered note, slot s being
// incidents 2s and 2s + 1, found by the note's id. The notehead records are partially shared with linked parts.

#include "Mensor/File/Stores/FontVisitors.h"
#include "Mensor/File/Transport/EDataBuffer.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

class BitVector;

inline constexpr int16_t kDefaultResizePercent = 100;
// Flag bits of both records.
inline constexpr uint16_t kAlterOwnFont = 0x0001; // the record's font, else the default font of its kind
// The notehead flag bit that a linked part changes on its own.
inline constexpr uint16_t kNoteAlterPartFlag = 0x0004;
// A slot with bit 15 set appends.
inline constexpr int16_t kAppendSlot = static_cast<int16_t>(0x8000);

struct ACCIALTER {
    int16_t noteID = 0;
    int16_t resizePercent = kDefaultResizePercent;
    int16_t vertPos = 0;
    int16_t horizPos = 0;
    uint16_t fontCharLow = 0;
    int16_t fontID = 0;
    int16_t fontSize = 0;
    uint16_t efx = 0;
    uint16_t flag = 0;
    uint16_t fontCharHigh = 0;

    ACCIALTER() = default;
    explicit ACCIALTER(int16_t note) : noteID(note) {}
    // The default record of the note, then the entry's record of it when there is one.
    ACCIALTER(int32_t entry, int16_t note);
    bool IsDefault() const;
    MENSORFONT GetFontAtWord5() const { return {fontID, fontSize, efx}; }
    void SetFontAtWord5(const MENSORFONT& f) {
        fontID = f.font;
        fontSize = f.size;
        efx = f.efx;
    }
    uint32_t GetFontChar() const { return (static_cast<uint32_t>(fontCharHigh) << 16) | fontCharLow; }
    void SetFontChar(uint32_t c) {
        fontCharLow = static_cast<uint16_t>(c);
        fontCharHigh = static_cast<uint16_t>(c >> 16);
    }
};
static_assert(sizeof(ACCIALTER) == 20, "an accidental change is two incidents");

struct NOTEALTER {
    int16_t noteID = 0;
    int16_t resizePercent = kDefaultResizePercent;
    int16_t horizPos = 0;
    uint16_t fontCharLow = 0;
    uint16_t flag = 0;
    int16_t fontID = 0;
    int16_t fontSize = 0;
    uint16_t efx = 0;
    int16_t vertPos = 0;
    uint16_t fontCharHigh = 0;

    NOTEALTER() = default;
    explicit NOTEALTER(int16_t note) : noteID(note) {}
    NOTEALTER(int32_t entry, int16_t note);
    bool IsDefault() const;
    // Whether the record is default and so is the note's record in every other part; in the score the record is
    // saved first.
    bool IsDefaultInAllParts(int32_t entry, int16_t note) const;
    MENSORFONT GetFontAtWord5() const { return {fontID, fontSize, efx}; }
    void SetFontAtWord5(const MENSORFONT& f) {
        fontID = f.font;
        fontSize = f.size;
        efx = f.efx;
    }
    uint32_t GetFontChar() const { return (static_cast<uint32_t>(fontCharHigh) << 16) | fontCharLow; }
    void SetFontChar(uint32_t c) {
        fontCharLow = static_cast<uint16_t>(c);
        fontCharHigh = static_cast<uint16_t>(c >> 16);
    }
};
static_assert(sizeof(NOTEALTER) == 20, "a notehead change is two incidents");

// The slot of the note, with its record in out; -1 with the default record of the note when there is none.
int FindAcciAlter(ACCIALTER& out, int32_t entry, int16_t note);
int FindNoteAlteration(NOTEALTER& out, int32_t entry, int16_t note);
// A miss gives the default record with note id 0.
bool LoadAcciAlterAt(ACCIALTER& out, int32_t entry, int slot);
bool LoadNoteAlterAt(NOTEALTER& out, int32_t entry, int slot);
// The slot written (an appended one's new slot), or a negative answer of the store.
int SaveAcciAlterAt(const ACCIALTER& record, int32_t entry, int slot);
// In a linked part without allParts only the part flag bit becomes the part's own; in the score with allParts the
// slot's part overrides are dropped, so that every part shows the score's record.
int SaveNoteAlterAt(const NOTEALTER& record, int32_t entry, int slot, bool allParts);
void SaveAccidentalAlteration(const ACCIALTER& record, int32_t entry);
int SaveNoteAlter(const NOTEALTER& record, int32_t entry, bool allParts);
void SaveAcciAlterOfNote(ACCIALTER record, int32_t entry, int16_t note);
void SaveNoteAlterOfNote(NOTEALTER record, int32_t entry, int16_t note, bool allParts);
bool AcciAlterExists(int32_t entry, int16_t note);
bool NoteAlterExists(int32_t entry, int16_t note);
bool NoteAlterAtExists(int32_t entry, int slot);
bool HasAcciAlters(int32_t entry);
bool HasNoteAlters(int32_t entry);
bool DeleteAcciAlter(int32_t entry, int16_t note);
bool DeleteNoteAlteration(int32_t entry, int16_t note);
bool DeleteAcciAlterAt(int32_t entry, int slot);
bool DeleteNoteAlterAt(int32_t entry, int slot);
bool DeleteAcciAlters(int32_t entry);
bool DeleteNoteAlters(int32_t entry);
// slot += 1 while the entry has that slot; else slot = -1 and false. A walk starts from -1.
bool NextAcciAlterSlot(int32_t entry, int& slot);
bool NextNoteAlterSlot(int32_t entry, int& slot);
bool CopyAcciAltersAppend(int32_t from, int32_t to);
bool CopyAcciAltersReplace(int32_t from, int32_t to);
bool MoveAcciAltersAppend(int32_t from, int32_t to);
bool MoveAcciAltersReplace(int32_t from, int32_t to);
bool CopyNoteAltersAppend(int32_t from, int32_t to);
bool CopyNoteAltersReplace(int32_t from, int32_t to);
bool MoveNoteAltersAppend(int32_t from, int32_t to);
bool MoveNoteAltersReplace(int32_t from, int32_t to);
// The next (previous) record of the tag in (entry, slot) order for the current part; previous from slot 0x7FFF
// starts at the end of the entry.
bool NextAcciAlterRecord(int32_t& entry, int& slot);
bool PreviousAcciAlterRecord(int32_t& entry, int& slot);
bool NextNoteAlterRecord(int32_t& entry, int& slot);
bool PreviousNoteAlterRecord(int32_t& entry, int& slot);
// The link state of the slot's first incident in the current part for the part flag bit; 3 without a record.
int GetNoteAlterLinkState(int32_t entry, int slot);

// Font maintenance: over every record with its own font (flag bit 0) of the current part.
bool WalkAcciAlterFonts(const FontVisit& visit, bool stopAtFirst);
bool WalkNoteAlterFonts(const FontVisit& visit, bool stopAtFirst);
bool RenumberAcciAlterFonts(int16_t from, int16_t to);
bool AcciAlterUsesFont(int16_t font);
bool ShiftAcciAlterFonts(int16_t from, int16_t delta);
bool ClearAcciAlterFont(int16_t font);
bool MarkAcciAlterFonts(BitVector& used);
bool ReplaceAcciAlterFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                           const MENSORFONT& replaceFlags);
bool ReplaceAcciAlterFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                 const MENSORFONT& replaceFlags, int num, int den);
bool RenumberNoteAlterFonts(int16_t from, int16_t to);
bool NoteAlterUsesFont(int16_t font);
bool ShiftNoteAlterFonts(int16_t from, int16_t delta);
bool ClearNoteAlterFont(int16_t font);
bool MarkNoteAlterFonts(BitVector& used);
bool ReplaceNoteAlterFonts(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                           const MENSORFONT& replaceFlags);
bool ReplaceNoteAlterFontsScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                 const MENSORFONT& replaceFlags, int num, int den);

// Document conversion: the 8-bit symbol of every record (its low byte) becomes the code point that it draws in the
// record's own font, or in the default font of its kind (19 accidentals, 24 noteheads).
void ConvertAcciAlterChars();
void ConvertNoteAlterChars();

// Plug-in buffers keyed by {entry, slot}: 20 bytes; a notehead buffer of a layout up to kNoteAlterEDataOldestVersion
// is 10 bytes and also carries the horizontal position of the note's accidental. Layouts before
// kEDataUnicodeVersion hold the symbol as an 8-bit code. A buffer of another size answers false and nothing is read
// or written. A null buffer loads as whether the entry has a record (a notehead: for the note whose id is the key's
// slot) and saves the default record. Saving to a slot with bit 15 set appends.
inline constexpr uint32_t kAlterEDataSize = 20;
inline constexpr uint32_t kNoteAlterEDataOldestSize = 10;
inline constexpr uint32_t kNoteAlterEDataOldestVersion = 0x05000005;
bool LoadAcciAlterEData(const EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version);
bool SaveAcciAlterEData(const EDataEntryKey& key, const void* buffer, uint32_t size, uint32_t version);
bool DeleteAcciAlterEData(const EDataEntryKey& key);
bool NextAcciAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version);
bool PreviousAcciAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version);
bool LoadNoteAlterEData(const EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version);
bool SaveNoteAlterEData(const EDataEntryKey& key, const void* buffer, uint32_t size, uint32_t version);
bool DeleteNoteAlterEData(const EDataEntryKey& key);
bool NextNoteAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version);
bool PreviousNoteAlterEData(EDataEntryKey& key, void* buffer, uint32_t size, uint32_t version);
