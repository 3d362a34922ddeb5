/*
 * Runs two debugging dialogs on the instrument database: one pages through the records, the other
 * tries out the instrument popup. In the first, the dialog passes clicks and typed text to its
 * controller, which looks the instrument up and hands it back through the view for display. The
 * controller remembers the instrument shown, from which it steps on, and the dialog's updating_
 * flag keeps text it sets itself from being taken for typing. The two must be connected before the
 * dialog runs, since the controller fills the list while the dialog initializes.
 */
#include "Scv/Debug/InstrumentDebugDialogs.h"

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/Uuid.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/Instruments/InstrumentData.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/InstrumentPopup.h"

namespace {

namespace Ids {
inline constexpr UINT kDataTemplate = 6014, kPopupTemplate = 6015;
// Previous has the value of the standard IDCANCEL, so its click arrives in OnCancel, and so does
// the Esc key.
inline constexpr int kPrevious = 2, kNext = 3, kUuid = 4, kStaffStyle = 5, kDefaultUuid = 7, kNumberStyle = 8;
inline constexpr int kNotationStyle = 9, kBracket = 10, kClef1 = 11, kClef2 = 12, kClef3 = 13, kSpare = 14;
inline constexpr int kFullName = 15, kAbbreviatedName = 16, kChooser = 17, kTransposition = 18;
inline constexpr int kUuidTextLength = 64;
} // namespace Ids

constexpr int32_t kFirstInstrumentId = 1;

ScvUString Utf8Text(const ScvStringUTF8& text) {
    return ScvUString(text);
}

ScvUString UuidText(const UuidBytes& uuid) {
    return ScvUString(ScvStringUTF8(UuidToText(uuid).c_str()));
}

} // namespace

// The chooser is filled before the first instrument is shown, because showing one selects it there
// by its id. Ids without an instrument are passed over.
void InstrumentDataDebugController::OnInitDialog() {
    InstrumentDatabase* database = GetInstrumentDatabase();
    if (!database || !view)
        return;
    for (const int32_t id : database->GetAllInstrumentIds())
        if (SVInstrumentData* instrument = database->GetInstrument(id))
            view->AddInstrument(Utf8Text(instrument->instrumentName).GetText(), id);
    if (SVInstrumentData* first = database->GetInstrument(kFirstInstrumentId))
        Show(first);
}

// Steps by id, not by place in the list: from 12 with direction 1 it asks for 13. If there is no
// such instrument the display stays, so a gap in the ids ends the stepping.
void InstrumentDataDebugController::Step(int direction) {
    if (!current_)
        return;
    if (SVInstrumentData* next = GetInstrumentDatabase()->GetInstrument(current_->instrumentId + direction))
        Show(next);
}

void InstrumentDataDebugController::SelectById(int32_t instrumentId) {
    if (SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(instrumentId))
        Show(instrument);
}

// Called at every change of the text. A half-typed UUID finds nothing and leaves the display
// alone, so the typing is not disturbed.
void InstrumentDataDebugController::FindByUuidText(const std::u16string& text) {
    const ScvStringUTF8 utf8{ScvUString(text.c_str())};
    if (SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(utf8))
        Show(instrument);
}

// Every way of choosing ends here, so current_ and the display stay together. The callers pass
// only instruments that were found.
void InstrumentDataDebugController::Show(SVInstrumentData* instrument) {
    current_ = instrument;
    if (view)
        view->ShowInstrument(instrument);
}

// Previous needs no entry in this map, since its id already leads to OnCancel.
BEGIN_MESSAGE_MAP(SVInstrumentDataDebugDialog, SVScorvoDialog)
ON_BN_CLICKED(Ids::kNext, &SVInstrumentDataDebugDialog::OnNext)
ON_EN_CHANGE(Ids::kUuid, &SVInstrumentDataDebugDialog::OnUuidChanged)
ON_CBN_SELCHANGE(Ids::kChooser, &SVInstrumentDataDebugDialog::OnNameChosen)
ON_CONTROL(1, Ids::kSpare, &SVInstrumentDataDebugDialog::OnNothing)
END_MESSAGE_MAP()

SVInstrumentDataDebugDialog::SVInstrumentDataDebugDialog() : SVScorvoDialog(Ids::kDataTemplate, nullptr, true) {}

BOOL SVInstrumentDataDebugDialog::OnInitDialog() {
    const BOOL result = SVScorvoDialog::OnInitDialog();
    // The chooser has to be bound to its control before the controller starts, because that call
    // adds the items.
    chooser_.Bind(m_hWnd, Ids::kChooser);
    if (controller)
        controller->OnInitDialog();
    return result;
}

void SVInstrumentDataDebugDialog::AddInstrument(const std::u16string& name, int32_t instrumentId) {
    chooser_.AddItem(ScvUString(name.c_str()), instrumentId);
}

void SVInstrumentDataDebugDialog::ShowInstrument(SVInstrumentData* instrument) {
    if (!instrument)
        return;
    // Setting the UUID text sends a change notice at once, while this method is still running.
    // Without the flag, OnUuidChanged would look the text up and show the instrument again from
    // within.
    updating_ = true;
    chooser_.SelectValue(instrument->instrumentId);
    SetItemScvUString(Ids::kUuid, UuidText(instrument->instrumentUuid));
    SetItemScvUString(Ids::kDefaultUuid, UuidText(instrument->defaultInstrumentUuid));
    SetItemScvUString(Ids::kStaffStyle, Utf8Text(instrument->staffStyle));
    SetItemScvUString(Ids::kNumberStyle, Utf8Text(instrument->numberStyle));
    SetItemScvUString(Ids::kNotationStyle, Utf8Text(instrument->notationStyle));
    SetItemScvUString(Ids::kBracket, Utf8Text(instrument->bracket));
    SetItemScvUString(Ids::kClef1, Utf8Text(instrument->clef1));
    SetItemScvUString(Ids::kClef2, Utf8Text(instrument->clef2));
    SetItemScvUString(Ids::kClef3, Utf8Text(instrument->clef3));
    SetItemScvUString(Ids::kFullName, Utf8Text(instrument->GetFullName()));
    SetItemScvUString(Ids::kAbbreviatedName, Utf8Text(instrument->GetAbbreviatedName()));
    SetItemInt(Ids::kTransposition, instrument->transposition);
    updating_ = false;
}

// The controller hears of it while the dialog and its controls still exist; the base class call
// comes last.
void SVInstrumentDataDebugDialog::OnOK() {
    if (controller)
        controller->OnOK();
    SVScorvoDialog::OnOK();
}

// Doesn't call the base class, so neither the Previous button nor Esc closes the dialog.
void SVInstrumentDataDebugDialog::OnCancel() {
    if (controller)
        controller->Previous();
}

void SVInstrumentDataDebugDialog::OnNext() {
    if (controller)
        controller->Next();
}

void SVInstrumentDataDebugDialog::OnUuidChanged() {
    if (updating_ || !controller)
        return;
    ScvUString text;
    // The limit of 64 leaves ample room for the 36 characters of a UUID with hyphens.
    GetItemScvUString(Ids::kUuid, text, Ids::kUuidTextLength);
    controller->FindByUuidText(text.GetText());
}

void SVInstrumentDataDebugDialog::OnNameChosen() {
    // The value of a chooser item is the instrument id that AddInstrument gave it, so two
    // instruments of the same name stay distinct.
    if (controller)
        controller->SelectById(static_cast<int32_t>(chooser_.GetSelectedValue()));
}

void ShowInstrumentDataDebugDialog() {
    SVInstrumentDataDebugDialog dialog;
    InstrumentDataDebugController controller;
    // Must come before Run, as OnInitDialog already uses the controller, and through it the view.
    ConnectMVC(controller, static_cast<InstrumentDataDebugView&>(dialog));
    dialog.Run();
}

BEGIN_MESSAGE_MAP(CTestInstrumentPopupDlg, CDialog)
ON_BN_CLICKED(CTestInstrumentPopupDlg::kAny, &CTestInstrumentPopupDlg::OnAnyInstrument)
ON_BN_CLICKED(CTestInstrumentPopupDlg::kSameStaves, &CTestInstrumentPopupDlg::OnSameStaves)
END_MESSAGE_MAP()

CTestInstrumentPopupDlg::CTestInstrumentPopupDlg() : CDialog(Ids::kPopupTemplate, nullptr) {}

// Opens the popup at the mouse pointer with the remembered instrument as its starting value. A
// negative result means that nothing was chosen.
void CTestInstrumentPopupDlg::Choose(int button, int32_t& remembered, bool sameClefCount) {
    POINT at{0, 0};
    GetCursorPos(&at);
    SVInstrumentPopup popup(this, at, remembered, sameClefCount);
    popup.DoModal();
    if (popup.chosenInstrument < 0)
        return;
    // The remembered id and the button text change together; an id that the database doesn't know
    // changes neither.
    if (SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(popup.chosenInstrument)) {
        remembered = popup.chosenInstrument;
        SetDlgItemTextW(m_hWnd, button, Utf8Text(instrument->instrumentName).GetText());
    }
}
