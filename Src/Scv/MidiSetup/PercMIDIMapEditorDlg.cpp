/*
 * Edits maps from percussion note types to MIDI keys and writes the changed ones back to a
 * note-name document. LoadDocument fills the working maps and keeps a loaded copy, Refresh shows
 * the current map in the table, and the cells then hold the edits until CommitTable reads them
 * back. CommitName must run before CommitTable, because it may create the map that receives the
 * rows. In an open document working index 0 is an unnamed placeholder, so loaded map n is working
 * map n + 1, while popup items count from 1.
 */
#include "Scv/MidiSetup/PercMIDIMapEditorDlg.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMapRefs.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiNameDocuments.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/Midi/NameDocumentWriter.h"
#include "Scv/Midi/PercussionInputMaps.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/MidiSetup/PercussionMenus.h"

#include <algorithm>
#include <cctype>

namespace {

namespace pme = PercMIDIMapEditor;

constexpr int kKeyTextLength = 16;
constexpr uint8_t kNoteOnStatus = 0x90;
constexpr uint8_t kStatusKindMask = 0xF0;
// Doubles as a mask: 127 has all seven low bits set, so HearMidiEvent uses it to keep a received
// data byte within the key range.
constexpr int kHighestKey = 127;
// Has to stay distinct from the keys 0 to 127, from PercNoteType::NoKey and from the -1 that
// stands for no key in a text, so that an unreadable text is not taken for a deliberate "none".
constexpr int kUnreadKey = -2;

// A null text pointer becomes an empty string, since building a std::u16string from null is
// undefined.
std::u16string Wide(const ScvUString& text) {
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

std::u16string NoteTypeDisplayName(uint16_t type) {
    ScvString name;
    GetPercNoteTypeName(name, type);
    return Wide(ScvUString(name));
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// bytes of non-ASCII UTF-8 text would give where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Utf8Of(const ScvString& text) {
    return text.GetText() ? std::string(text.GetText()) : std::string();
}

// The name of the list a working map replaces in its document: the name it was read with.
bool NotesEqual(const PercMidiMap& a, const PercMidiMap& b) {
    // Notes are compared position by position, so the same notes in another row order count as a
    // change.
    if (a.Notes().size() != b.Notes().size())
        return false;
    for (size_t i = 0; i < a.Notes().size(); ++i) {
        const PercMidiNote &x = a.Notes()[i], &y = b.Notes()[i];
        if (x.noteType != y.noteType || x.key != y.key || x.name != y.name)
            return false;
    }
    return true;
}

} // namespace

std::u16string ComposeNoteTypeLabel(uint16_t type, const std::u16string& rowName, const std::u16string& keyName) {
    ScvString label;
    ComposePercNoteTypeLabel(type, ScvString(ScvUString(NoteTypeDisplayName(type).c_str())),
                             ScvString(ScvUString(rowName.c_str())), ScvString(ScvUString(keyName.c_str())), label);
    return Wide(ScvUString(label));
}

std::u16string PercMapKeyText(uint8_t key) {
    // NoKey and anything else above 127 share the text "-1", which ReadPercMapKeyText turns back
    // into NoKey. The two functions must stay inverse, because between Refresh and CommitTable a
    // row's key exists only as this text.
    if (key > kHighestKey)
        return u"-1";
    WCHAR buffer[kKeyTextLength] = {};
    MidiNoteToText(key, buffer, kKeyTextLength, GetMidiNoteNamesShown());
    return std::u16string(buffer);
}

int ReadPercMapKeyText(const std::u16string& text) {
    // Blank text is caught before parsing, so an emptied cell counts as unreadable and not as
    // whatever key the parser would make of it.
    if (text.find_first_not_of(u" \t") == std::u16string::npos)
        return kUnreadKey;
    const int key = int16_t(TextToMidiNote(text.c_str()));
    if (key == pme::kNoKeyText)
        return PercNoteType::NoKey;
    // A parsed 127 is returned as it is, while 128 or -5 gives kUnreadKey.
    return key >= 0 && key <= kHighestKey ? key : kUnreadKey;
}

bool SavePercMIDIMapEdits(const ScvString& path, const std::vector<PercMidiMap>& working,
                          const std::vector<PercMidiMap>& loaded) {
    MENSORFILE document(Utf8ToUtf16(Utf8Of(path)).c_str());
    bool ok = true, appending = false;
    // Starts at 1 to pass over the placeholder. With two loaded maps, working maps 1 and 2 are
    // compared with loaded maps 0 and 1, and working map 3 is appended.
    for (size_t i = 1; i < working.size(); ++i) {
        appending = appending || i - 1 >= loaded.size();
        if (!appending && working[i] == loaded[i - 1])
            continue;
        // The list is looked up by the name it was loaded with, because CommitName may have given
        // the working map a new display name. An appended map has no earlier list, hence the empty
        // name.
        const std::u16string listName = appending ? std::u16string() : loaded[i - 1].name;
        // The write stands before "&& ok" so that one failed map does not keep the later ones from
        // being written; the result still reports the failure.
        ok = SaveMapToNameDocument(document, appending, listName, working[i]) && ok;
    }
    return ok;
}

void ReloadPercMIDIMaps() {
    // The maps are read first, so that the menus, the index and the echo's maps are rebuilt from
    // the new set.
    InitPercMidiMaps();
    RebuildPercMIDIMapMenus();
    RebuildPercMidiMapIndex();
    RebuildEchoPercussionMaps();
}

bool SVNoteTypeTable::SetupColumns() {
    SetFullRowSelect();
    // The hidden columns keep the row's own name and its key's name.
    const UINT titles[pme::kColumnCount] = {LibraryString::PercMidiMapNoteTypeColumn,
                                            LibraryString::PercMidiMapKeyColumn, 0, 0};
    // A title id of 0 marks a hidden column, which gets a blank title and, from kColumnWidths, a
    // width of 0. Its cells still store text that CommitTable and RecomputeLabel read.
    for (int16_t column = 0; column < pme::kColumnCount; ++column) {
        if (titles[column] != 0)
            SetColumn(column, titles[column], 0, pme::kColumnWidths[column]);
        else
            SetColumn(column, " ", 0, pme::kColumnWidths[column]);
    }
    SetEditableColumn(pme::kColumnKey);
    return true;
}

BEGIN_MESSAGE_MAP(SVPercMIDIMapEditorDlg, SVScorvoDialog)
ON_WINDOW_MESSAGE(WM_TIMER, &SVPercMIDIMapEditorDlg::OnTimerMessage)
ON_WINDOW_MESSAGE(WM_DESTROY, &SVPercMIDIMapEditorDlg::OnDestroyMessage)
ON_BN_CLICKED(PercMIDIMapEditor::kAdd, &SVPercMIDIMapEditorDlg::OnAdd)
ON_BN_CLICKED(PercMIDIMapEditor::kDelete, &SVPercMIDIMapEditorDlg::OnDelete)
ON_BN_CLICKED(PercMIDIMapEditor::kNewDocument, &SVPercMIDIMapEditorDlg::OnNewDocument)
ON_BN_CLICKED(PercMIDIMapEditor::kDocument, &SVPercMIDIMapEditorDlg::OnDocumentClicked)
ON_BN_CLICKED(PercMIDIMapEditor::kNoteType, &SVPercMIDIMapEditorDlg::OnNoteTypeClicked)
ON_CONTROL(1, PercMIDIMapEditor::kDocument, &SVPercMIDIMapEditorDlg::OnDocumentChosen)
ON_CONTROL(1, PercMIDIMapEditor::kMap, &SVPercMIDIMapEditorDlg::OnMapChosen)
ON_CONTROL(1, PercMIDIMapEditor::kNoteType, &SVPercMIDIMapEditorDlg::OnNoteTypeChosen)
ON_EN_CHANGE(PercMIDIMapEditor::kRowName, &SVPercMIDIMapEditorDlg::OnRowNameChanged)
ON_NOTIFY(LVN_BEGINLABELEDITW, PercMIDIMapEditor::kTable, &SVPercMIDIMapEditorDlg::OnBeginLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITW, PercMIDIMapEditor::kTable, &SVPercMIDIMapEditorDlg::OnEndLabelEdit)
ON_NOTIFY(LVN_ENDLABELEDITW, SVSubEdit::kControlId, &SVPercMIDIMapEditorDlg::OnEndSubEdit)
ON_NOTIFY(LVN_ITEMCHANGED, PercMIDIMapEditor::kTable, &SVPercMIDIMapEditorDlg::OnItemChanged)
END_MESSAGE_MAP()

SVPercMIDIMapEditorDlg::SVPercMIDIMapEditorDlg(CWnd* parent) : SVScorvoDialog(pme::kTemplate, parent, true) {}

SVPercMIDIMapEditorDlg::~SVPercMIDIMapEditorDlg() = default;

BOOL SVPercMIDIMapEditorDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    // Nothing is loaded yet, so these controls stay off until Refresh enables them for an open
    // document. Other methods rely on this and take an enabled map-name field as the sign that a
    // document's map is being edited.
    for (int id : {pme::kMap, pme::kMapName, pme::kNoteType, pme::kDelete, pme::kAdd, pme::kRowName})
        EnableItem(id, false);
    SetItemTextW(pme::kRowName, u"");
    table_.Fill(this, m_hWnd, pme::kTable);
    EnableItem(pme::kTable, false);
    // The popups report their choices with notification 1: their clicks come here first.
    documentPopup_.Bind(m_hWnd, pme::kDocument, GetPercMIDIMapFileMenu(), true);
    mapPopup_.Bind(m_hWnd, pme::kMap);
    noteTypePopup_.Bind(m_hWnd, pme::kNoteType, &GetPercNoteTypeMenu(), true);
    SetItemTextW(pme::kMapName, u"");
    ::SetTimer(m_hWnd, pme::kMidiTimer, pme::kMidiTimerPeriod, nullptr);
    return TRUE;
}

void SVPercMIDIMapEditorDlg::OnTimerMessage(WPARAM id, LPARAM) {
    // Packets are taken only while a document is open, and at most one per tick, which at 33 ms is
    // about 30 a second.
    if (id != pme::kMidiTimer || !IsDocumentOpen())
        return;
    MIDIPACKET packet{};
    if (ScvRcv(&packet, false))
        HearMidiEvent(packet);
}

void SVPercMIDIMapEditorDlg::HearMidiEvent(const MIDIPACKET& packet) {
    // The mask drops the channel, so a note-on from any channel counts: 0x99 & 0xF0 is 0x90. A
    // note-on with velocity 0 is MIDI's other form of note-off and must not set a key.
    if ((packet.status & kStatusKindMask) != kNoteOnStatus || packet.data[1] == 0)
        return;
    const int row = SelectedRow();
    if (row >= 0)
        SetCellText(row, pme::kColumnKey, PercMapKeyText(uint8_t(packet.data[0] & kHighestKey)));
}

void SVPercMIDIMapEditorDlg::OnDestroyMessage(WPARAM, LPARAM) {
    ::KillTimer(m_hWnd, pme::kMidiTimer);
    // Stops only what StartListening really started; a refused input leaves listening_ false.
    if (listening_)
        StopMidiListening(true);
    listening_ = false;
}

// At once, not when the queue comes to it: a later edit of a key cell keeps the keyboard.
void SVPercMIDIMapEditorDlg::FocusNow(int id) {
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetItem(id)), TRUE);
}

// The table keeps one row selected.
void SVPercMIDIMapEditorDlg::SelectOnly(int row) {
    // Index -1 addresses every row of a list view, so the old selection is cleared before the new
    // row is selected.
    table_.SetItemState(-1, 0, LVIS_SELECTED);
    table_.SelectRow(row, false);
}

int SVPercMIDIMapEditorDlg::SelectedRow() const {
    DlgTableCell cell{};
    table_.GetSelectedCell(cell);
    return cell.row;
}

std::u16string SVPercMIDIMapEditorDlg::CellText(int row, int column) const {
    ScvUString text;
    table_.GetCellScvUString(DlgTableCell{int16_t(row), int16_t(column)}, text);
    return Wide(text);
}

void SVPercMIDIMapEditorDlg::SetCellText(int row, int column, const std::u16string& text) {
    table_.SetCellScvUString(DlgTableCell{int16_t(row), int16_t(column)}, ScvUString(text.c_str()), false, false, 0);
}

uint16_t SVPercMIDIMapEditorDlg::RowType(int row) const {
    uint32_t data = 0;
    int size = 0;
    // The note type travels as the row data that InsertRow attached to the label cell, so it does
    // not depend on the label's text.
    table_.GetRowData(DlgTableCell{int16_t(row), 0}, data, size);
    return uint16_t(data);
}

void SVPercMIDIMapEditorDlg::InsertRow(int row, uint16_t type, uint8_t key, const std::u16string& rowName,
                                       const std::u16string& keyName) {
    // The label cell goes first because this call brings in the row and its type; the SetCellText
    // calls after it only fill cells of that row.
    table_.SetCellScvUString(DlgTableCell{int16_t(row), pme::kColumnLabel},
                             ScvUString(ComposeNoteTypeLabel(type, rowName, keyName).c_str()), true, true,
                             LPARAM(type));
    SetCellText(row, pme::kColumnKey, PercMapKeyText(key));
    SetCellText(row, pme::kColumnRowName, rowName);
    SetCellText(row, pme::kColumnKeyName, keyName);
}

// Builds the label from the stored cells, so a caller must write the row name or key name before
// calling this.
void SVPercMIDIMapEditorDlg::RecomputeLabel(int row) {
    SetCellText(
        row, pme::kColumnLabel,
        ComposeNoteTypeLabel(RowType(row), CellText(row, pme::kColumnRowName), CellText(row, pme::kColumnKeyName)));
}

std::u16string SVPercMIDIMapEditorDlg::DocumentTitle() const {
    const SCVLIST<ScvString> titles = GetPercMIDIMapDocumentTitles();
    return currentDocument_ >= 0 && currentDocument_ < titles.GetSize() ? Utf8ToUtf16(Utf8Of(titles[currentDocument_]))
                                                                        : std::u16string();
}

// Listening goes on until the window is destroyed, even if the user returns to the built-in map;
// there OnTimerMessage simply takes no packets.
void SVPercMIDIMapEditorDlg::StartListening() {
    // An input that cannot be started is told once, not at every choice.
    if (!listening_ && !listenRefused_) {
        listening_ = StartMidiListening(pme::kMidiQueueSize, true);
        listenRefused_ = !listening_;
    }
}

void SVPercMIDIMapEditorDlg::ChooseDocument(int32_t item) {
    // When the user cancels or the name is refused, the popups may already show the new choice, so
    // both are set back to the current document and map.
    if (!LeaveDocument()) {
        documentPopup_.SelectCommand(currentDocument_ + 1);
        mapPopup_.SetSelection(currentMap_ + 1);
        return;
    }
    documentPopup_.SelectCommand(item);
    currentDocument_ = int16_t(item - 1);
    // After a "No" to saving, the flag is still set. It is cleared here because LoadDocument is
    // about to discard the edits it stood for.
    changed_ = false;
    const SCVLIST<ScvString> paths = GetPercMIDIMapDocumentPaths();
    documentPath_ = currentDocument_ >= 0 && currentDocument_ < paths.GetSize() ? paths[currentDocument_] : "";
    LoadDocument();
}

void SVPercMIDIMapEditorDlg::LoadDocument() {
    mapPopup_.RemoveAll();
    workingMaps_.clear();
    currentMap_ = 0;
    if (currentDocument_ <= 0) {
        const std::vector<PercMidiMap>& table = PercMidiMapTable();
        if (!table.empty())
            workingMaps_.push_back(table.front());
        else
            workingMaps_.emplace_back();
    } else {
        LoadPercMIDIMapsFromNameDocument(documentPath_, workingMaps_);
    }
    // The copy is taken before the placeholder is inserted, which is where the offset of one
    // between loaded and working maps comes from.
    loadedMaps_ = workingMaps_;
    // A document's first item stands for the map that has no name yet.
    if (IsDocumentOpen())
        mapPopup_.AddString(LibraryString::NewPercMidiMapItem);
    for (const PercMidiMap& map : workingMaps_)
        mapPopup_.AddText(ScvUString(map.displayName.c_str()));
    if (IsDocumentOpen()) {
        // Tested before the insertion, while the vector holds only real maps: a document with maps
        // opens on its first one, at index 1 after the insertion, and an empty document opens on
        // the placeholder.
        if (!workingMaps_.empty())
            currentMap_ = 1;
        workingMaps_.insert(workingMaps_.begin(), PercMidiMap());
        StartListening();
    }
    mapPopup_.SetSelection(currentMap_ + 1);
    Refresh();
}

void SVPercMIDIMapEditorDlg::Refresh() {
    const bool open = IsDocumentOpen();
    if (workingMaps_.empty())
        return;
    // The placeholder has no name to show, so the focus goes to the name field for the user to
    // type one.
    if (open && currentMap_ == 0) {
        SetItemTextW(pme::kMapName, u"");
        FocusNow(pme::kMapName);
    } else {
        SetItemTextW(pme::kMapName, CurrentMap().displayName.c_str());
        FocusNow(IDOK);
    }
    // An editor still open on a cell is closed before its row disappears. Callers that want to
    // keep the rows must have run CommitTable already, since they are deleted next.
    table_.CommitActiveEdit();
    table_.DeleteAllRows();
    const PercMidiMap& map = CurrentMap();
    for (size_t i = 0; i < map.Notes().size(); ++i) {
        const PercMidiNote& note = map.Notes()[i];
        // keyNames is indexed by key, so the range test keeps NoKey from reading outside the keys.
        InsertRow(int(i), uint16_t(note.noteType), note.key, note.name,
                  note.key <= kHighestKey ? map.keyNames[note.key] : std::u16string());
    }
    if (table_.RowCount() > 0)
        SelectOnly(0);
    for (int id : {pme::kMap, pme::kMapName, pme::kNoteType, pme::kDelete})
        EnableItem(id, open);
    if (table_.RowCount() == 0)
        EnableItem(pme::kDelete, false);
    EnableItem(pme::kAdd, open && typeToAdd_ != 0);
    UpdateRowName();
    EnableItem(pme::kTable, true);
}

void SVPercMIDIMapEditorDlg::UpdateRowName() {
    const int row = SelectedRow();
    fillingRowName_ = true;
    // Only a custom note type carries a row name of its own. When a row of another type is
    // selected, the field is emptied and disabled.
    if (IsDocumentOpen() && table_.RowCount() > 0 && row >= 0 && IsCustomPercNoteType(RowType(row))) {
        SetItemTextW(pme::kRowName, CellText(row, pme::kColumnRowName).c_str());
        EnableItem(pme::kRowName, true);
    } else {
        SetItemTextW(pme::kRowName, u"");
        EnableItem(pme::kRowName, IsDocumentOpen() && table_.RowCount() > 0 && row < 0);
    }
    fillingRowName_ = false;
}

bool SVPercMIDIMapEditorDlg::CommitName() {
    if (!::IsWindowEnabled(GetItem(pme::kMapName)) || workingMaps_.empty())
        return true;
    WCHAR buffer[256] = {};
    GetItemTextW(pme::kMapName, buffer, 256);
    const std::u16string name(buffer);
    // A map without a name is accepted only while the table has no rows, which lets the user leave
    // an untouched placeholder; with rows present the name is demanded.
    if (name.empty()) {
        if (table_.RowCount() == 0)
            return true;
        AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::PercMidiMapNeedsName);
        return false;
    }
    // This test must precede the search for duplicates, which also visits the current map and
    // would report its own name as taken.
    if (name == CurrentMap().displayName)
        return true;
    for (const PercMidiMap& map : workingMaps_)
        if (map.displayName == name) {
            AlertBoxA(m_hWnd, MB_ICONINFORMATION, LibraryString::PercMidiMapNameTaken,
                      Utf16ToUtf8(DocumentTitle()).c_str());
            return false;
        }
    // Naming the placeholder creates a new map at the end and leaves the placeholder free for the
    // next one. With two loaded maps the vector grows from 3 to 4 entries, currentMap_ becomes 3
    // and the popup selects item 4.
    if (currentMap_ == 0) {
        PercMidiMap& map = workingMaps_.emplace_back();
        map.name = name;
        currentMap_ = int16_t(workingMaps_.size() - 1);
        mapPopup_.AddText(ScvUString(name.c_str()));
        mapPopup_.SetSelection(currentMap_ + 1);
    }
    // CurrentMap() is looked up afresh, as currentMap_ may just have moved to the new map. For an
    // existing map only the display name changes; its name stays the key for replacing the list.
    CurrentMap().displayName = name;
    changed_ = true;
    return true;
}

void SVPercMIDIMapEditorDlg::CommitTable() {
    if (workingMaps_.empty())
        return;
    // Brings a key that is still being typed into its cell before the cells are read.
    table_.CommitActiveEdit();
    PercMidiMap& map = CurrentMap();
    // Must be a copy and not a reference, because the map's notes are cleared and rebuilt from the
    // rows before the comparison.
    const PercMidiMap before = map;
    map.ClearNotes();
    for (int row = 0; row < table_.RowCount(); ++row) {
        // An unreadable text is stored as NoKey, since a negative value would wrap in the uint8_t.
        const int key = ReadPercMapKeyText(CellText(row, pme::kColumnKey));
        map.AddNote(
            {int16_t(RowType(row)), uint8_t(key < 0 ? PercNoteType::NoKey : key), CellText(row, pme::kColumnRowName)});
    }
    if (!NotesEqual(before, map))
        changed_ = true;
}

bool SVPercMIDIMapEditorDlg::LeaveDocument() {
    // The built-in map is shown with this field disabled, so viewing it commits nothing.
    if (::IsWindowEnabled(GetItem(pme::kMapName))) {
        if (!CommitName())
            return false;
        CommitTable();
    }
    if (!changed_)
        return true;
    const int answer = AlertBoxA(m_hWnd, MB_YESNOCANCEL | MB_ICONQUESTION, LibraryString::SaveChangesQuestion,
                                 Utf16ToUtf8(DocumentTitle()).c_str());
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        Save();
        ReloadMenus();
    }
    return true;
}

void SVPercMIDIMapEditorDlg::Save() {
    if (IsDocumentOpen())
        SavePercMIDIMapEdits(documentPath_, workingMaps_, loadedMaps_);
    changed_ = false;
}

void SVPercMIDIMapEditorDlg::ReloadMenus() {
    // The popup lets go of its menu before the menus are rebuilt, then is bound to the new one and
    // given its selection again.
    documentPopup_.ForgetMenu();
    ReloadPercMIDIMaps();
    documentPopup_.Bind(m_hWnd, pme::kDocument, GetPercMIDIMapFileMenu(), true);
    documentPopup_.SelectCommand(currentDocument_ + 1);
}

void SVPercMIDIMapEditorDlg::OnDocumentClicked() {
    documentPopup_.OnClicked();
}

void SVPercMIDIMapEditorDlg::OnDocumentChosen() {
    ChooseDocument(documentPopup_.GetSelection());
}

void SVPercMIDIMapEditorDlg::ChooseMap(int item) {
    if (::IsWindowEnabled(GetItem(pme::kMapName))) {
        // CommitName may append a map here, but it does so at the end, so the item number the user
        // chose still means the same map.
        if (!CommitName()) {
            mapPopup_.SetSelection(currentMap_ + 1);
            return;
        }
        CommitTable();
    }
    StartListening();
    if (item < 1 || item > int(workingMaps_.size()))
        return;
    currentMap_ = int16_t(item - 1);
    mapPopup_.SetSelection(item);
    Refresh();
}

void SVPercMIDIMapEditorDlg::OnMapChosen() {
    ChooseMap(mapPopup_.GetSelection());
}

void SVPercMIDIMapEditorDlg::ChooseNoteType(uint16_t type) {
    typeToAdd_ = type;
    noteTypePopup_.SelectCommand(type);
    EnableItem(pme::kAdd, IsDocumentOpen() && type != 0);
}

void SVPercMIDIMapEditorDlg::OnNoteTypeClicked() {
    noteTypePopup_.OnClicked();
}

void SVPercMIDIMapEditorDlg::OnNoteTypeChosen() {
    ChooseNoteType(uint16_t(noteTypePopup_.GetSelection()));
}

void SVPercMIDIMapEditorDlg::OnAdd() {
    EnableItem(pme::kAdd, false);
    if (typeToAdd_ == 0)
        return;
    // A note type may have only one row in a map, and this holds for custom types as well.
    for (int row = 0; row < table_.RowCount(); ++row)
        if (RowType(row) == typeToAdd_) {
            AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::PercMidiMapTypeListed);
            return;
        }
    const int selected = SelectedRow();
    // The new row goes below the selected one, or to the top when none is selected. It starts with
    // key 0, and its key cell is opened for editing at once.
    const int row = selected < 0 ? 0 : selected + 1;
    InsertRow(row, typeToAdd_, 0, u"", u"");
    SelectOnly(row);
    ::SetFocus(table_.m_hWnd);
    EnableItem(pme::kDelete, true);
    UpdateRowName();
    table_.BeginEdit(row, pme::kColumnKey, ScvString(Utf16ToUtf8(CellText(row, pme::kColumnKey)).c_str()), true);
}

void SVPercMIDIMapEditorDlg::OnDelete() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The open editor is closed first, so that it does not outlive the row it belongs to.
    table_.CommitActiveEdit();
    table_.DeleteRow(row);
    const int count = table_.RowCount();
    // The selection stays at the same index, where the next row has moved up, or falls back to the
    // last row: deleting row 4 of rows 0 to 4 selects row 3.
    if (count > 0)
        SelectOnly(std::min(row, count - 1));
    else
        EnableItem(pme::kDelete, false);
    EnableItem(pme::kAdd, IsDocumentOpen() && typeToAdd_ != 0);
    UpdateRowName();
}

void SVPercMIDIMapEditorDlg::OnRowNameChanged() {
    // Text set by UpdateRowName also raises this notification and is not typing. Real typing goes
    // to the cell at once, and CommitTable later finds the difference and sets changed_.
    if (fillingRowName_)
        return;
    const int row = SelectedRow();
    if (row < 0 || !IsCustomPercNoteType(RowType(row)))
        return;
    WCHAR buffer[256] = {};
    GetItemTextW(pme::kRowName, buffer, 256);
    SetCellText(row, pme::kColumnRowName, buffer);
    RecomputeLabel(row);
}

void SVPercMIDIMapEditorDlg::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
    // The list view's own label editing never runs: the table's editor takes the key cell.
    *result = TRUE;
    if (!IsDocumentOpen())
        return;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    const int row = info->item.iItem;
    if (row < 0 || row >= table_.RowCount())
        return;
    table_.BeginEdit(row, pme::kColumnKey, ScvString(Utf16ToUtf8(CellText(row, pme::kColumnKey)).c_str()), true);
}

void SVPercMIDIMapEditorDlg::OnEndLabelEdit(NMHDR*, LRESULT* result) {
    *result = 0;
}

void SVPercMIDIMapEditorDlg::OnEndSubEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
    const int row = info->item.iItem;
    if (row < 0 || row >= table_.RowCount())
        return;
    const std::u16string before = CellText(row, pme::kColumnKey);
    // A null text means the edit was cancelled and is treated like an unreadable one. Typing "-1"
    // gives NoKey, which is shown as "-1" again.
    const int key = info->item.pszText ? ReadPercMapKeyText(info->item.pszText) : kUnreadKey;
    // A text that names no key leaves the cell as it was.
    const std::u16string text = key == kUnreadKey ? before : PercMapKeyText(uint8_t(key));
    table_.EndEdit(row, pme::kColumnKey, ScvString(Utf16ToUtf8(text).c_str()), true);
    SetCellText(row, pme::kColumnKey, text);
    const int stored = ReadPercMapKeyText(text);
    // The key name follows the key that the cell now holds, and is empty for no key. The label is
    // rebuilt afterwards because it contains this name.
    SetCellText(row, pme::kColumnKeyName,
                stored >= 0 && stored <= kHighestKey && !workingMaps_.empty() ? CurrentMap().keyNames[size_t(stored)]
                                                                              : std::u16string());
    RecomputeLabel(row);
}

void SVPercMIDIMapEditorDlg::OnItemChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    UpdateRowName();
}

void SVPercMIDIMapEditorDlg::OnNewDocument() {
    if (!LeaveDocument())
        return;
    const std::u16string folder = GetProgramFolderPath(kFolderPercussionMaps);
    MENSORFILE file((folder + u"/" + LoadStringResourceText(LibraryString::NewNameDocumentFileName)).c_str());
    if (!ChooseFileToSave(m_hWnd, file, DialogKind::SavePercussionMap, 1))
        return;
    const std::string chosen = Utf16ToUtf8(file.GetPathPointer());
    const std::string folderPath = Utf16ToUtf8(folder) + "/";
    // The trailing slash in folderPath makes this a test for the folder itself: a file in "Maps2"
    // does not pass for "Maps". An empty folder is refused separately, as its prefix would be just
    // "/".
    if (folder.empty() || Lower(chosen).rfind(Lower(folderPath), 0) != 0) {
        AlertBox(m_hWnd, MB_ICONINFORMATION, LibraryString::NameDocumentOutsideFolder);
        return;
    }
    CreateNameDocument(ScvString(chosen.c_str()));
    ReloadMenus();
    const SCVLIST<ScvString> paths = GetPercMIDIMapDocumentPaths();
    // The document's index is known only after the menus and paths are read again, so it is found
    // by path, ignoring case. If it is not listed, the current document stays.
    for (int i = 0; i < paths.GetSize(); ++i)
        if (Lower(Utf8Of(paths[i])) == Lower(chosen)) {
            currentDocument_ = int16_t(i);
            documentPath_ = paths[i];
            documentPopup_.SelectCommand(i + 1);
            LoadDocument();
            break;
        }
}

void SVPercMIDIMapEditorDlg::OnOK() {
    if (::IsWindowEnabled(GetItem(pme::kMapName))) {
        // A refused name keeps the dialog open with the rows untouched.
        if (!CommitName())
            return;
        CommitTable();
    }
    if (changed_) {
        Save();
        ReloadMenus();
    }
    table_.DeleteAllRows();
    ReloadPercMIDIMaps();
    SVScorvoDialog::OnOK();
}

void SVPercMIDIMapEditorDlg::OnCancel() {
    // Drops the working maps without a question. Changes already saved when leaving a document,
    // and new documents already created, remain on disk.
    table_.DeleteAllRows();
    SVScorvoDialog::OnCancel();
}

void RunPercMIDIMapEditor(CWnd* parent) {
    SVPercMIDIMapEditorDlg dialog(parent);
    dialog.DoModal();
}
