/*
 * Shows what each percussion key in use turns into and lets the user pick other note types. The
 * keys become table rows whose hidden cells hold them as numbers; selecting a row sets the popup,
 * and a choice in the popup rewrites that row's target cells. While the dialog is open, the table
 * is the only place where the changes live. OnOK turns the hidden numbers back into keys and fills
 * the caller's map, so a dialog left without OK changes nothing for the caller.
 */
#include "Scv/MidiSetup/ChangeNoteTypesDialog.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiSetup/PercussionMenus.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

namespace Item = ChangeNoteTypes;
constexpr int kNoteNameLength = 16;
// The notification of a popup button whose choice was made.
constexpr int kPopupChosen = 1;

ScvUString NumberText(int32_t number) {
    const std::string digits = std::to_string(number);
    return ScvUString(digits.c_str());
}

} // namespace

// Note type 38 gives 38 and plain MIDI note 60 gives -60, so the sign tells the two apart in one
// cell. A MIDI note beside a nonzero note type is not carried over.
int32_t NoteTypeKeyNumber(const NoteTypeKey& key) {
    return key.noteType != 0 ? int32_t{key.noteType} : -int32_t{key.midiNote};
}

// Numbers beyond the fields stop at their limits: -300 gives MIDI note 255 and 70000 gives note
// type 65535. 0 gives the key with both fields 0, which is MIDI note 0.
NoteTypeKey NoteTypeKeyOfNumber(int32_t number) {
    NoteTypeKey key;
    if (number < 0)
        key.midiNote = static_cast<uint8_t>(std::min<int32_t>(-number, UINT8_MAX));
    else
        key.noteType = static_cast<uint16_t>(std::min<int32_t>(number, UINT16_MAX));
    return key;
}

bool SVTransposeTable::SetupColumns() {
    // The columns are made without title or width; SizeColumns then gives them their widths.
    for (int column = 0; column < Item::kColumnCount; ++column)
        SetColumn(column, u"", 0, 0);
    SizeColumns();
    return true;
}

void SVTransposeTable::SizeColumns() {
    RECT client{};
    GetClientRect(&client);
    const int width = std::max<int>(0, client.right - client.left);
    // A client width of 301 gives 150 here and 151 to the last column, so no pixel is left over.
    SetColumnWidth(Item::kColumnText, static_cast<int16_t>(width / 2));
    SetColumnWidth(Item::kColumnFrom, 0);
    SetColumnWidth(Item::kColumnTo, 0);
    // The last column takes the rest of the list's width.
    SetColumnWidth(Item::kColumnToText, static_cast<int16_t>(width - width / 2));
}

BEGIN_MESSAGE_MAP(SVChangeNoteTypesDlg, SVScorvoDialog)
ON_NOTIFY(LVN_ITEMCHANGED, ChangeNoteTypes::kTable, &SVChangeNoteTypesDlg::OnRowChanged)
ON_BN_CLICKED(ChangeNoteTypes::kNoteType, &SVChangeNoteTypesDlg::OnNoteTypeClicked)
ON_CONTROL(kPopupChosen, ChangeNoteTypes::kNoteType, &SVChangeNoteTypesDlg::OnNoteTypeChosen)
ON_WINDOW_MESSAGE(WM_SIZE, &SVChangeNoteTypesDlg::OnSize)
END_MESSAGE_MAP()

SVChangeNoteTypesDlg::SVChangeNoteTypesDlg(const std::set<NoteTypeKey>& keysInUse, const PercMidiMap* definition,
                                           std::map<NoteTypeKey, NoteTypeKey>& outputMap, uint8_t& option)
    : SVScorvoDialog(Item::kTemplate, nullptr, false), keysInUse_(keysInUse), definition_(definition),
      outputMap_(outputMap), option_(option) {}

// The note type's name in the definition (the library's when it has none), or the MIDI note's name with its octave.
ScvUString SVChangeNoteTypesDlg::KeyText(const NoteTypeKey& key) const {
    if (key.noteType != 0) {
        std::u16string own;
        // An empty name in the definition counts as none.
        if (definition_ && definition_->FindNoteName(key.noteType, own) && !own.empty())
            return ScvUString(own.c_str());
        ScvString name;
        GetPercNoteTypeName(name, key.noteType);
        return ScvUString(name);
    }
    WCHAR name[kNoteNameLength] = {};
    MidiNoteToText(key.midiNote, name, kNoteNameLength, 1);
    return ScvUString(name);
}

BOOL SVChangeNoteTypesDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    noteTypes_.BuildForDefinition(m_hWnd, Item::kNoteType, &GetPercNoteTypeMenu(), definition_);
    // The same state OnRowChanged sets when no row is selected, with the popup disabled until
    // there is a row to change.
    noteTypes_.SelectCommand(0);
    SetItemTextW(Item::kNoteType, CachedStringResource(LibraryString::NoPercNoteTypeChosen).c_str());
    EnableItem(Item::kNoteType, false);
    CheckDlgButton(m_hWnd, Item::kOption, option_ != 0 ? BST_CHECKED : BST_UNCHECKED);
    table_.Fill(this, m_hWnd, Item::kTable);
    table_.SetFullRowSelect();
    // The set sorts by MIDI note before note type, so keys with MIDI note 0, which include the
    // pure note types, come first and the other plain notes follow in rising order.
    for (const NoteTypeKey& key : keysInUse_)
        AddRow(key);
    return TRUE;
}

// A new row maps its key to itself: both numbers and both texts start equal, so a row left alone
// yields an identity pair in OnOK.
void SVChangeNoteTypesDlg::AddRow(const NoteTypeKey& key) {
    const int16_t row = table_.AppendRows(1);
    const ScvUString text = KeyText(key);
    const ScvUString number = NumberText(NoteTypeKeyNumber(key));
    table_.SetCellText(DlgTableCell{row, Item::kColumnText}, text);
    table_.SetCellText(DlgTableCell{row, Item::kColumnFrom}, number);
    table_.SetCellText(DlgTableCell{row, Item::kColumnTo}, number);
    table_.SetCellText(DlgTableCell{row, Item::kColumnToText}, text);
}

int SVChangeNoteTypesDlg::SelectedRow() const {
    // Row -1 stands for no selection; the callers test for a negative row.
    DlgTableCell cell{-1, 0};
    table_.GetSelectedCell(cell);
    return cell.row;
}

int32_t SVChangeNoteTypesDlg::CellNumber(int row, int column) const {
    ScvString text;
    table_.GetCellText(DlgTableCell{static_cast<int16_t>(row), static_cast<int16_t>(column)}, text);
    // Text that does not start with a number reads as 0, the key of MIDI note 0.
    return static_cast<int32_t>(std::strtol(text.GetText(), nullptr, 10));
}

void SVChangeNoteTypesDlg::OnRowChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    const int row = SelectedRow();
    if (row < 0) {
        noteTypes_.SelectCommand(0);
        SetItemTextW(Item::kNoteType, CachedStringResource(LibraryString::NoPercNoteTypeChosen).c_str());
        EnableItem(Item::kNoteType, false);
        return;
    }
    const int32_t to = CellNumber(row, Item::kColumnTo);
    // A target of 38 selects command 38; a plain note such as -60 is not a note type and selects
    // command 0.
    noteTypes_.SelectCommand(to >= 1 ? to : 0);
    EnableItem(Item::kNoteType, true);
}

void SVChangeNoteTypesDlg::OnNoteTypeClicked() {
    noteTypes_.OnClicked();
}

// The choice is a note type from 1 up, so a plain MIDI note can be replaced by a note type but not
// by another plain note.
void SVChangeNoteTypesDlg::OnNoteTypeChosen() {
    const int row = SelectedRow();
    const int32_t chosen = noteTypes_.GetSelection();
    if (row < 0 || chosen < 1)
        return;
    NoteTypeKey key;
    key.noteType = static_cast<uint16_t>(chosen);
    const auto r = static_cast<int16_t>(row);
    table_.SetCellText(DlgTableCell{r, Item::kColumnToText}, KeyText(key));
    // This is the cell OnOK reads; the text set before it is only for show.
    table_.SetCellText(DlgTableCell{r, Item::kColumnTo}, NumberText(chosen));
}

void SVChangeNoteTypesDlg::OnSize(WPARAM type, LPARAM size) {
    DefWindowProc(WM_SIZE, type, size);
    // WM_SIZE can arrive before OnInitDialog has attached the table.
    if (table_.m_hWnd)
        table_.SizeColumns();
}

void SVChangeNoteTypesDlg::OnOK() {
    option_ = IsDlgButtonChecked(m_hWnd, Item::kOption) == BST_CHECKED ? 1 : 0;
    // Pairs the caller's map already has for these keys are overwritten; its other pairs stay.
    for (int row = 0; row < table_.RowCount(); ++row)
        outputMap_[NoteTypeKeyOfNumber(CellNumber(row, Item::kColumnFrom))] =
            NoteTypeKeyOfNumber(CellNumber(row, Item::kColumnTo));
    SVScorvoDialog::OnOK();
}

bool RunChangeNoteTypesDialog(const std::set<NoteTypeKey>& keysInUse, const PercMidiMap* definition,
                              std::map<NoteTypeKey, NoteTypeKey>& outputMap, uint8_t& option) {
    // OnOK writes the option through a reference, here to a copy that is handed on only after
    // IDOK.
    uint8_t edited = option;
    SVChangeNoteTypesDlg dialog(keysInUse, definition, outputMap, edited);
    if (dialog.DoModal() != IDOK)
        return false;
    option = edited;
    return true;
}
