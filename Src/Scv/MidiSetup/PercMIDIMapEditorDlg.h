#pragma once
// The percussion MIDI map editor: the user picks a note-name document of the percussion map folder (or views the
// built-in map), picks or names a map in it, adds and removes note types, gives each its MIDI key by typing it or by
// playing it on the MIDI keyboard, names user-defined note types, makes new empty documents, and writes the changes
// back into the document. Changes live in the working maps until the user leaves the document and agrees, or OK.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Util/ScvString.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/EditableTable.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/MidiSetup/PercussionPopups.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PercMIDIMapEditor {
inline constexpr UINT kTemplate = 50495;
inline constexpr int kDocument = 50176, kMap = 50483, kMapName = 50485, kTable = 50484, kNoteType = 50486, kAdd = 50482,
                     kDelete = 50487, kRowName = 50177, kNewDocument = 50178;
inline constexpr int kColumnLabel = 0, kColumnKey = 1, kColumnRowName = 2, kColumnKeyName = 3, kColumnCount = 4;
inline constexpr int16_t kColumnWidths[kColumnCount] = {258, 38, 0, 0};
inline constexpr UINT_PTR kMidiTimer = 1;
inline constexpr UINT kMidiTimerPeriod = 33;
// The input queue of the editor's listening.
inline constexpr int16_t kMidiQueueSize = 32;
// The key cell: none, or a key of the keyboard.
inline constexpr int kNoKeyText = -1;
} // namespace PercMIDIMapEditor

// A row's label: the note type's display name, a user type's own name before it, and the name of its key.
std::u16string ComposeNoteTypeLabel(uint16_t type, const std::u16string& rowName, const std::u16string& keyName);
// The key cell's text: "-1" for none, else the key as the note-name option shows keys.
std::u16string PercMapKeyText(uint8_t key);
// The key a cell's text names (a name or a number): 255 for -1, -2 for a text that names no key of the keyboard.
int ReadPercMapKeyText(const std::u16string& text);
// Writes the working maps after the placeholder into the document: a map beyond the loaded ones (and every map
// after it) is appended, a changed one replaces its list, an unchanged one is not written. Whether every write
// succeeded.
bool SavePercMIDIMapEdits(const ScvString& path, const std::vector<PercMidiMap>& working,
                          const std::vector<PercMidiMap>& loaded);
// The program's maps read again from the percussion map folder, with the menus and the echo's maps.
void ReloadPercMIDIMaps();

// The table of the editor: only the key column is edited in place.
class SVNoteTypeTable : public SVEditableTable {
public:
    void GetInitialSize(int16_t& rows, int16_t& columns) override {
        rows = 0;
        columns = PercMIDIMapEditor::kColumnCount;
    }
    bool SetupColumns() override;
};

class SVPercMIDIMapEditorDlg : public SVScorvoDialog {
public:
    explicit SVPercMIDIMapEditorDlg(CWnd* parent);
    ~SVPercMIDIMapEditorDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The state the dialog shows, for its callers and checks.
    int16_t CurrentMapIndex() const { return currentMap_; }
    int16_t CurrentDocumentIndex() const { return currentDocument_; }
    bool IsChanged() const { return changed_; }
    const std::vector<PercMidiMap>& WorkingMaps() const { return workingMaps_; }
    SVNoteTypeTable& Table() { return table_; }

    // The choices of the popups as the user makes them: a document (1 = the built-in map), a map (1 = the first
    // item), a note type.
    void ChooseDocument(int32_t item);
    void ChooseMap(int item);
    void ChooseNoteType(uint16_t type);
    // Whether a name commit passes (the dialog's rules, with their messages).
    bool CommitName();
    void CommitTable();
    // The key the MIDI keyboard played into the selected row (a note-on of non-zero velocity).
    void HearMidiEvent(const MIDIPACKET& packet);

    DECLARE_MESSAGE_MAP()

private:
    bool IsDocumentOpen() const { return currentDocument_ > 0; }
    PercMidiMap& CurrentMap() { return workingMaps_[size_t(currentMap_)]; }
    void LoadDocument();
    void Refresh();
    void UpdateRowName();
    void RecomputeLabel(int row);
    bool LeaveDocument();
    void Save();
    void ReloadMenus();
    void InsertRow(int row, uint16_t type, uint8_t key, const std::u16string& rowName, const std::u16string& keyName);
    uint16_t RowType(int row) const;
    std::u16string CellText(int row, int column) const;
    void SetCellText(int row, int column, const std::u16string& text);
    std::u16string DocumentTitle() const;
    void StartListening();
    int SelectedRow() const;
    void SelectOnly(int row);
    void FocusNow(int id);

    void OnTimerMessage(WPARAM id, LPARAM);
    void OnDestroyMessage(WPARAM, LPARAM);
    void OnDocumentChosen();
    void OnDocumentClicked();
    void OnMapChosen();
    void OnNoteTypeChosen();
    void OnNoteTypeClicked();
    void OnAdd();
    void OnDelete();
    void OnNewDocument();
    void OnRowNameChanged();
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndSubEdit(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);

    int16_t currentMap_ = 0;
    int16_t currentDocument_ = 0;
    ScvString documentPath_;
    bool changed_ = false;
    SVPercMIDIMapMenu documentPopup_;
    DlgPopupControl mapPopup_;
    std::vector<PercMidiMap> workingMaps_;
    std::vector<PercMidiMap> loadedMaps_;
    SVPercNoteTypeMenu noteTypePopup_;
    SVNoteTypeTable table_;
    uint16_t typeToAdd_ = 0;
    bool listening_ = false;
    bool listenRefused_ = false;
    // Set while the dialog itself fills the row-name field.
    bool fillingRowName_ = false;
};

// Runs the editor over the parent window.
void RunPercMIDIMapEditor(CWnd* parent);
