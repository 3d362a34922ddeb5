#pragma once
// The preset files of a document by number (the virtual-instrument set-up keeps the state of its slots in
// them), and the preset operations of the current document. Set and erase change the list without undo;
// adding, deleting and replacing with undo, adding from a file and importing are recorded.

#include "Mensor/File/Stores/FileNumberList.h"

class PresetList : public FileNumberList {
public:
    PresetList() = default;
    PresetList& operator=(const PresetList& other) {
        FileNumberList::operator=(other);
        return *this;
    }
    // A preset file starts with its uint16 preset number; the reference is added under that number with undo.
    // 0, with nothing added, when the file cannot be opened or read or holds number 0.
    uint16_t AddFromFile(const MENSORFILE& file, UndoTransactionList* undo);

protected:
    bool Record(UndoTransactionList& undo, const FileUndoRecord& record) const override;
};

// Presets of the current document. Without a document each answers 0 or false.
int CountPresets();
uint16_t GetNewPresetNumber();
bool PresetExists(uint16_t number);
bool LoadPreset(uint16_t number, MENSORFILE& out);
// As LoadPreset, then rewrites the preset's file in place and marks out as the preset's own file; false when
// the number is missing or the rewrite fails.
bool LoadPresetFile(MENSORFILE& out, uint16_t number);
bool PresetFileLoadable(uint16_t number);
// The next usable preset above number (0: the first); false at the end, with number 0.
bool LoadNextPreset(MENSORFILE& out, uint16_t& number);
void SetPreset(uint16_t number, const MENSORFILE& file);
bool DeletePreset(uint16_t number);
// Stores a copy of the file, which the document owns, under the number, replacing what the number held (recorded);
// false without a document, for number 0 or when the copy fails.
bool SavePreset(uint16_t number, const MENSORFILE& file);
// Stores a copy under a new number with undo (growing) and answers it; 0 when the numbers are used up.
uint16_t AddPreset(const MENSORFILE& file);
// Copies the source file into a new temporary file that the document owns and adds that under the preset
// number the file carries (growing); with adopt the source takes the copy's path. 0 when the copy or the add
// fails.
uint16_t ImportPresetFile(MENSORFILE& source, bool adopt);
inline uint16_t AddPresetFile(const MENSORFILE& source) {
    MENSORFILE copy = source;
    return ImportPresetFile(copy, false);
}
