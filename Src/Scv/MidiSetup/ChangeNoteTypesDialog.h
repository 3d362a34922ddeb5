#pragma once
// The note types of a score's percussion notes in use, each with the note type it is to become: a row for every
// note type or plain MIDI note in use, a popup of the note types for the selected row, and the caller's switch. OK
// gives the caller one pair for every row, unchanged rows included. The note types go by the names a percussion map
// definition gives them (the library's names without one, or where it gives none).

#include "Scv/Dialogs/DlgTable.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/MidiSetup/PercussionPopups.h"

#include <cstdint>
#include <map>
#include <set>

class PercMidiMap;

namespace ChangeNoteTypes {
inline constexpr UINT kTemplate = 50492;
inline constexpr int kTable = 50512, kNoteType = 50513, kOption = 50514;
// The table's columns: the shown text, the key it is (hidden), the key it becomes (hidden), the text of that key.
inline constexpr int kColumnText = 0, kColumnFrom = 1, kColumnTo = 2, kColumnToText = 3, kColumnCount = 4;
} // namespace ChangeNoteTypes

// A note type (not 0) or, with note type 0, the plain MIDI note.
#pragma pack(push, 1)
struct NoteTypeKey {
    uint8_t midiNote = 0;
    uint16_t noteType = 0;
    auto operator<=>(const NoteTypeKey&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(NoteTypeKey) == 3);
// The key as the table holds it: the note type, or minus the MIDI note; and back.
int32_t NoteTypeKeyNumber(const NoteTypeKey& key);
NoteTypeKey NoteTypeKeyOfNumber(int32_t number);

class SVTransposeTable : public UDlgTable {
public:
    void GetInitialSize(int16_t& rows, int16_t& columns) override {
        rows = 0;
        columns = ChangeNoteTypes::kColumnCount;
    }
    bool SetupColumns() override;
    // Half the list's width for the shown text, the hidden keys none, the new text as wide as its title.
    void SizeColumns();
};

class SVChangeNoteTypesDlg : public SVScorvoDialog {
public:
    SVChangeNoteTypesDlg(const std::set<NoteTypeKey>& keysInUse, const PercMidiMap* definition,
                         std::map<NoteTypeKey, NoteTypeKey>& outputMap, uint8_t& option);
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()

private:
    void AddRow(const NoteTypeKey& key);
    ScvUString KeyText(const NoteTypeKey& key) const;
    int SelectedRow() const;
    int32_t CellNumber(int row, int column) const;
    void OnRowChanged(NMHDR* header, LRESULT* result);
    void OnNoteTypeClicked();
    void OnNoteTypeChosen();
    void OnSize(WPARAM, LPARAM);

    SVTransposeTable table_;
    SVPercNoteTypeMenu noteTypes_;
    const std::set<NoteTypeKey>& keysInUse_;
    const PercMidiMap* definition_;
    std::map<NoteTypeKey, NoteTypeKey>& outputMap_;
    uint8_t& option_;
};

// The dialog without a parent; on OK the option byte is written back and the output map holds a pair for every
// key in use. True when it ended with OK.
bool RunChangeNoteTypesDialog(const std::set<NoteTypeKey>& keysInUse, const PercMidiMap* definition,
                              std::map<NoteTypeKey, NoteTypeKey>& outputMap, uint8_t& option);
