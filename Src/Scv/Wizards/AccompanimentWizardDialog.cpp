/*
 * Runs the wizard as a property sheet whose pages pass their results on through the stored
 * TKPFileSettings. The type page fixes the file type and has the sheet rebuild the pages behind
 * it. The parts or solo page then records who plays the solo, and the accompaniment page uses that
 * record to leave solo staves out of its table. List controls send the same notices for changes
 * made by code as for the user's, so both table pages screen them with a flag. The
 * file-information page comes last and stores the texts.
 */
#include "Scv/Wizards/AccompanimentWizardDialog.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/PracticeParts.h"
#include "Scv/Wizards/AccompSplashDialog.h"

namespace TKPIds = TKPWizardIds;

namespace {

constexpr uint16_t kTKPPartList = 0;
constexpr int kTKPAnyKind = -1;
constexpr int kTKPCheckColumn = 0;

// The -1 is the answer with which OnWizardNext keeps the sheet on its page; 0 lets it move on.
int KeepTKPPage(HWND page, int message) {
    AlertBox(page, MB_ICONINFORMATION, static_cast<UINT>(message));
    return -1;
}

// The Manage Parts dialog, as its menu command opens it; the table or popup is filled again afterwards.
void RunManagePartsFromWizard() {
    // SendMessage returns only after the command has been handled, so the caller can read the
    // changed parts straight afterwards. Without a main window nothing happens.
    if (CWnd* main = AfxGetMainWnd())
        ::SendMessageW(main->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdDocumentManageParts, 0), 0);
}

bool IsTKPSelectionChange(WPARAM wParam, int id) {
    return LOWORD(wParam) == id && HIWORD(wParam) == CBN_SELCHANGE;
}

bool IsTKPClick(WPARAM wParam, int id) {
    return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED;
}

// A list row's check changed (its state image), as the user's click or space bar changes it.
bool TKPCheckChanged(const NMHDR* header, int& row, bool& checked) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // A negative item means the notice is not about one row. The exclusive-or leaves the
    // state-image bits that differ, so a mere change of selection or focus is not taken for a
    // check.
    if (!change || change->iItem < 0 || !(change->uChanged & LVIF_STATE) ||
        ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0)
        return false;
    row = change->iItem;
    // The state image's index sits in bits 12 to 15, where 1 is the unchecked box and 2 the
    // checked one: 0x2000 shifted right by 12 is 2.
    checked = ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
    return true;
}

// True for the row that loses the selection as well as the one that gains it, so one click can
// bring two such notices.
bool TKPSelectionChanged(const NMHDR* header) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    return change && (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0;
}

// The first line of a file-information text.
ScvUString FirstFileInfoLine(CaretToken token) {
    ScvUString text;
    GetFileInfoStringU(text, token);
    std::u16string line = text.GetText();
    // Without a line break find_first_of gives npos and the whole text stays; "Suite\r\nNo. 2"
    // becomes "Suite".
    line = line.substr(0, line.find_first_of(u"\r\n"));
    return ScvUString(line.c_str());
}

// The first staff of list 0 in the part.
int16_t FirstStaffOfTKPPart(uint16_t part) {
    // Slot 1 is looked up in the current part, so the asked part is made current for the lookup
    // and the entered one put back.
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(part, false);
    const int16_t staff = SlotToInst(kTKPPartList, 1, kTKPAnyKind);
    SetCurrentPart(entered, false);
    return staff;
}

} // namespace

TKPWizardType::TKPWizardType(TKPWizardDialog& wizard) : SVWizardPage(TKPIds::kTypeTemplate), wizard_(wizard) {}

BOOL TKPWizardType::OnSetActive() {
    TKPFileSettings settings;
    settings.Load();
    // Assessment wins if both flags are set, and neither flag means accompaniment only.
    const int type = settings.header.isAssessmentFile ? TKPFileType::kAssessment
                     : settings.header.isIAFile       ? TKPFileType::kIntelligentAccompaniment
                                                      : TKPFileType::kAccompanimentOnly;
    SetItemCheck(TKPIds::kAssessment, type == TKPFileType::kAssessment);
    SetItemCheck(TKPIds::kIntelligentAccompaniment, type == TKPFileType::kIntelligentAccompaniment);
    SetItemCheck(TKPIds::kAccompanimentOnly, type == TKPFileType::kAccompanimentOnly);
    SetItemCheck(TKPIds::kIAOption, settings.header.iaOption != 0);
    UpdateEnabling();
    return SVWizardPage::OnSetActive();
}

// Assessment is also the answer when no button is checked.
int TKPWizardType::ChosenType() {
    if (IsItemChecked(TKPIds::kIntelligentAccompaniment))
        return TKPFileType::kIntelligentAccompaniment;
    if (IsItemChecked(TKPIds::kAccompanimentOnly))
        return TKPFileType::kAccompanimentOnly;
    return TKPFileType::kAssessment;
}

void TKPWizardType::UpdateEnabling() {
    EnableItem(TKPIds::kIAOption, ChosenType() == TKPFileType::kIntelligentAccompaniment);
}

BOOL TKPWizardType::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (IsTKPClick(wParam, TKPIds::kAssessment) || IsTKPClick(wParam, TKPIds::kIntelligentAccompaniment) ||
        IsTKPClick(wParam, TKPIds::kAccompanimentOnly)) {
        // The option belongs to intelligent accompaniment alone, so a click on a type button
        // renews its enabling.
        UpdateEnabling();
        return TRUE;
    }
    return SVWizardPage::OnCommand(wParam, lParam);
}

LRESULT TKPWizardType::OnWizardNext() {
    const int type = ChosenType();
    TKPFileSettings settings;
    // Loaded first so that fields this page does not set, such as the texts, survive the save.
    settings.Load();
    settings.header.isAssessmentFile = type == TKPFileType::kAssessment ? 1 : 0;
    settings.header.isIAFile = type == TKPFileType::kIntelligentAccompaniment ? 1 : 0;
    settings.header.iaOption = IsItemChecked(TKPIds::kIAOption) ? 1 : 0;
    // The multiple-parts flag and solo name of an earlier run would mislead the later pages, so
    // they are cleared; the parts or solo page sets them again where the sequence has one.
    settings.header.multipleParts = 0;
    settings.soloName.Clear();
    // A score that is itself the solo has no accompaniment staves to keep.
    if (wizard_.eligibility.singleSoloScore || wizard_.eligibility.singleStaffScore)
        settings.staves.SetSize(0);
    settings.Save();
    wizard_.fileType = type;
    // The pages behind this one are exchanged before 0 is returned, so Next lands on the first
    // page of the new sequence.
    wizard_.SetPageSequence(TKPWizardPageSequence(type, wizard_.eligibility));
    return 0;
}

BEGIN_MESSAGE_MAP(TKPWizardParts, SVWizardPage)
ON_NOTIFY(LVN_ITEMCHANGED, TKPIds::kPartsTable, &TKPWizardParts::OnTableChanged)
END_MESSAGE_MAP()

TKPWizardParts::TKPWizardParts(TKPWizardDialog& wizard)
    : SVWizardPage(TKPIds::kPartsTemplate), instruments(SoloInstrumentKey::kAssess), wizard_(wizard) {
    instruments.SetSkipRule(true);
}

BOOL TKPWizardParts::OnInitDialog() {
    SVWizardPage::OnInitDialog();
    // Binding the table to its control can raise change notices; the flag makes OnTableChanged
    // ignore them.
    filling_ = true;
    table.Fill(this, m_hWnd, TKPIds::kPartsTable);
    filling_ = false;
    Refill();
    // This comes after Refill because the popup starts with the instrument of the table's selected
    // row.
    return instruments.Fill(m_hWnd, TKPIds::kPartInstrument, static_cast<int16_t>(table.GetSelectedAssessIndex()))
               ? TRUE
               : FALSE;
}

// The table reads and writes an instrument only for its selected row. Refill therefore selects
// each part row in turn to set its instrument name, then puts the selection back.
void TKPWizardParts::Refill() {
    filling_ = true;
    table.FillTable();
    // Each part row shows the name of the instrument it is assessed as.
    DlgTableCell selected{};
    // Remembered here because the loop below moves the selection.
    table.GetSelectedCell(selected);
    for (int row = table.FirstPartRow(); row < table.RowCount(); ++row) {
        table.SelectRow(row, false);
        const int id = table.GetSelectedAssessIndex();
        // A negative index stands for no instrument and clears the text.
        table.SetSelectedExtraText(id < 0 ? std::u16string() : instruments.GetInstrumentName(static_cast<int16_t>(id)));
    }
    // A selection above the part rows, on the "all" row for instance, moves to the first part row
    // so that the instrument popup has a part to act on.
    if (table.RowCount() > table.FirstPartRow())
        table.SelectRow(selected.row >= table.FirstPartRow() ? selected.row : table.FirstPartRow(), false);
    table.UpdateAllRow(kTKPCheckColumn);
    filling_ = false;
    UpdateVisibility();
}

// With no part rows, the table, its label and the popup give way to the kNoParts item.
void TKPWizardParts::UpdateVisibility() {
    const bool rows = table.RowCount() > table.FirstPartRow();
    ShowItem(TKPIds::kPartsLabel, rows);
    ShowItem(TKPIds::kPartsTable, rows);
    ShowItem(TKPIds::kPartInstrument, rows);
    ShowItem(TKPIds::kNoParts, !rows);
}

// The table is read again at each activation, since the parts may have changed while another page
// was showing.
BOOL TKPWizardParts::OnSetActive() {
    Refill();
    instruments.SelectInstrument(static_cast<int16_t>(table.GetSelectedAssessIndex()));
    return SVWizardPage::OnSetActive();
}

BOOL TKPWizardParts::OnKillActive() {
    table.StoreTable();
    return SVWizardPage::OnKillActive();
}

void TKPWizardParts::OnTableChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    // Refill moves the selection row by row; without this test each step would run the code below
    // and reselect the popup's instrument.
    if (filling_)
        return;
    int row = 0;
    bool checked = false;
    if (TKPCheckChanged(header, row, checked)) {
        // Toggling the "all" row changes other rows' checks, and their notices would come back
        // into this method while it is still at work.
        filling_ = true;
        table.OnCheckToggled(row, kTKPCheckColumn);
        filling_ = false;
        return;
    }
    if (!TKPSelectionChanged(header))
        return;
    DlgTableCell selected{};
    table.GetSelectedCell(selected);
    // The same rule as in Refill: while there are part rows, the selection does not rest above
    // them.
    if (selected.row < table.FirstPartRow() && table.RowCount() > table.FirstPartRow()) {
        filling_ = true;
        table.SelectRow(table.FirstPartRow(), false);
        filling_ = false;
    }
    instruments.SelectInstrument(static_cast<int16_t>(table.GetSelectedAssessIndex()));
}

BOOL TKPWizardParts::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (IsTKPSelectionChange(wParam, TKPIds::kPartInstrument)) {
        // The popup's choice goes to the selected row, both as the index to assess by and as the
        // name shown; the repaint makes the new name visible.
        const TKPSoloInstPopup::Instrument chosen = instruments.GetSelectedInstrument();
        table.SetSelectedAssessIndex(chosen.id);
        table.SetSelectedExtraText(chosen.name);
        ::InvalidateRect(::GetDlgItem(m_hWnd, TKPIds::kPartsTable), nullptr, TRUE);
        return TRUE;
    }
    if (IsTKPClick(wParam, TKPIds::kPartsManageParts)) {
        // Stored before the Manage Parts dialog opens, because Refill reads the table again and
        // would drop edits not yet stored.
        table.StoreTable();
        RunManagePartsFromWizard();
        Refill();
        return TRUE;
    }
    return SVWizardPage::OnCommand(wParam, lParam);
}

LRESULT TKPWizardParts::OnWizardNext() {
    // TakeAssessmentParts reads the part definitions and not the controls, so the table has to be
    // stored first.
    table.StoreTable();
    TKPFileSettings settings;
    const int message = TakeAssessmentParts(settings, [this](int16_t id) { return instruments.GetInstrumentName(id); });
    return message == TKPWizardMessage::kNone ? 0 : KeepTKPPage(m_hWnd, message);
}

TKPWizardSolo::TKPWizardSolo(TKPWizardDialog& wizard)
    : SVWizardPage(TKPIds::kSoloTemplate), instruments(SoloInstrumentKey::kIA), wizard_(wizard) {}

// A part that cannot be loaded counts as having no instrument.
int16_t TKPWizardSolo::PartInstrument(int part) const {
    SVPartDefinition definition;
    return definition.LoadPartDefinition(static_cast<uint16_t>(part)) ? definition.record.practiceInstrument
                                                                      : PracticeInstrument::kNone;
}

BOOL TKPWizardSolo::OnSetActive() {
    const bool assessment = wizard_.fileType == TKPFileType::kAssessment;
    // An assessment comes to this page only when the score is itself the solo, so there is no part
    // to choose. For intelligent accompaniment the same holds for a single-staff score; otherwise
    // the user must choose a part.
    if (assessment) {
        mustChoosePart = false;
        instruments.SetKey(SoloInstrumentKey::kAssess);
        instruments.SetSkipRule(true);
        parts.assessmentMode = true;
        parts.scoreOnlyMode = true;
    } else {
        instruments.SetKey(SoloInstrumentKey::kIA);
        parts.assessmentMode = false;
        mustChoosePart = !wizard_.eligibility.singleStaffScore;
        parts.scoreOnlyMode = !mustChoosePart;
    }
    ShowItem(TKPIds::kManageParts, mustChoosePart);
    SetItemStringId(TKPIds::kSoloPartLabel, mustChoosePart ? TKPIds::kChoosePartLabel : TKPIds::kScoreIsSoloLabel);
    TKPFileSettings settings;
    settings.Load();
    // The popup needs its entries and selection before GetSelectedPartID is asked below.
    parts.Fill(m_hWnd, TKPIds::kSoloPart, settings.header.soloPartId);
    int16_t instrument = PracticeInstrument::kNone;
    // When the score is the solo, the instrument comes from the stored settings, or is detected
    // when none is stored. Otherwise the chosen part's definition supplies it.
    if (parts.scoreOnlyMode) {
        instrument = settings.header.soloInstrumentId;
        if (instrument == PracticeInstrument::kNone)
            instrument = DetectPracticeInstrument();
    } else {
        instrument = PartInstrument(parts.GetSelectedPartID());
    }
    instruments.Fill(m_hWnd, TKPIds::kSoloInstrument, instrument);
    UpdateVisibility();
    return SVWizardPage::OnSetActive();
}

void TKPWizardSolo::UpdateVisibility() {
    const bool entries = parts.GetCount() > 0;
    ShowItem(TKPIds::kSoloPartLabel, entries);
    ShowItem(TKPIds::kSoloPart, entries);
    ShowItem(TKPIds::kNoSoloPart, !entries);
}

BOOL TKPWizardSolo::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (IsTKPSelectionChange(wParam, TKPIds::kSoloPart)) {
        // Each part carries its own instrument, so choosing another part changes the instrument
        // popup too.
        if (!parts.scoreOnlyMode)
            instruments.SelectInstrument(PartInstrument(parts.GetSelectedPartID()));
        return TRUE;
    }
    if (IsTKPSelectionChange(wParam, TKPIds::kSoloInstrument)) {
        SVPartDefinition definition;
        // With parts to choose from, the instrument is written to the part's definition at once,
        // so it is found again when the user returns to that part. When the score is the solo, the
        // choice waits for OnKillActive.
        if (!parts.scoreOnlyMode && definition.LoadPartDefinition(static_cast<uint16_t>(parts.GetSelectedPartID()))) {
            definition.record.practiceInstrument = instruments.GetSelectedInstrument().id;
            definition.SavePartDefinition();
        }
        return TRUE;
    }
    if (IsTKPClick(wParam, TKPIds::kManageParts)) {
        // The chosen part is noted before the dialog opens and handed to Fill, which rebuilds the
        // popup's entries.
        const int part = parts.GetSelectedPartID();
        RunManagePartsFromWizard();
        parts.Fill(m_hWnd, TKPIds::kSoloPart, part);
        instruments.SelectInstrument(PartInstrument(parts.GetSelectedPartID()));
        UpdateVisibility();
        return TRUE;
    }
    return SVWizardPage::OnCommand(wParam, lParam);
}

BOOL TKPWizardSolo::OnKillActive() {
    const TKPSoloInstPopup::Instrument chosen = instruments.GetSelectedInstrument();
    TKPFileSettings settings;
    settings.Load();
    settings.soloName = ScvUString(TKPSoloInstPopup::SoloName(chosen).c_str());
    settings.header.soloInstrumentId = chosen.id;
    settings.header.multipleParts = 0;
    settings.header.soloPartId = static_cast<int16_t>(parts.GetSelectedPartID());
    // The part id must be set first, as the staff is looked up from it. For intelligent
    // accompaniment, this staff is the one the accompaniment page leaves out.
    settings.header.soloStaff = FirstStaffOfTKPPart(static_cast<uint16_t>(settings.header.soloPartId));
    settings.Save();
    return SVWizardPage::OnKillActive();
}

LRESULT TKPWizardSolo::OnWizardNext() {
    if (instruments.GetSelectedInstrument().id != PracticeInstrument::kNone)
        return 0;
    // The message depends on whether a part has to be chosen as well as an instrument.
    return KeepTKPPage(m_hWnd, mustChoosePart ? TKPWizardMessage::kChooseSoloPartInstrument
                                              : TKPWizardMessage::kChooseSoloInstrument);
}

BEGIN_MESSAGE_MAP(TKPWizardAccomp, SVWizardPage)
ON_NOTIFY(LVN_ITEMCHANGED, TKPIds::kAccompTable, &TKPWizardAccomp::OnTableChanged)
END_MESSAGE_MAP()

TKPWizardAccomp::TKPWizardAccomp(TKPWizardDialog& wizard) : SVWizardPage(TKPIds::kAccompTemplate), wizard_(wizard) {}

BOOL TKPWizardAccomp::OnInitDialog() {
    SVWizardPage::OnInitDialog();
    // This is the base class's Fill, which binds the table to its list control; the rows come from
    // the other Fill in OnSetActive.
    table.Fill(this, m_hWnd, TKPIds::kAccompTable);
    return TRUE;
}

BOOL TKPWizardAccomp::OnSetActive() {
    // The score stays the current part for as long as this page is active, because the table's
    // groups and slots are read from it. OnKillActive puts the entered part back.
    enteredPart_ = GetCurrentPartId();
    SetCurrentPart(SCORE_PART_ID, false);
    settings_.Load();
    SCVLIST<short> soloStaves;
    // Intelligent accompaniment leaves out the one solo staff. An assessment of one part leaves
    // out all its plain staves, so a part with two loses both. With several parts nothing is left
    // out, and the table offers every plain staff.
    if (wizard_.fileType == TKPFileType::kIntelligentAccompaniment) {
        soloStaves.Append(settings_.header.soloStaff);
    } else if (wizard_.fileType == TKPFileType::kAssessment && !settings_.header.multipleParts) {
        SetCurrentPart(static_cast<uint16_t>(settings_.header.soloPartId), false);
        for (int slot = 1;; ++slot) {
            INSTUSED entry;
            const int16_t staff = SlotToInst(kTKPPartList, slot, kTKPAnyKind, &entry);
            if (staff == 0)
                break;
            if (!entry.IsSpecialStaff())
                soloStaves.Append(staff);
        }
        // The score must be current again before the table is filled, or the rows would cover the
        // solo part only.
        SetCurrentPart(SCORE_PART_ID, false);
    }
    table.Fill(settings_, soloStaves);
    ShowItem(TKPIds::kAssessmentNote, wizard_.fileType == TKPFileType::kAssessment);
    return SVWizardPage::OnSetActive();
}

void TKPWizardAccomp::OnTableChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    int row = 0;
    bool checked = false;
    // Besides the table's own writes, a notice whose check already agrees with the row is dropped.
    // ToggleCheck flips the row without looking at the new state, so a repeated notice would undo
    // the user's click.
    if (table.Showing() || !TKPCheckChanged(header, row, checked) || row >= static_cast<int>(table.rows.size()) ||
        table.rows[static_cast<size_t>(row)].checked == checked)
        return;
    table.ToggleCheck(row);
}

BOOL TKPWizardAccomp::OnKillActive() {
    // Commit comes before the part is changed back, since a group row is turned into staves
    // through the current part's slots.
    table.Commit(settings_);
    SetCurrentPart(enteredPart_, false);
    return SVWizardPage::OnKillActive();
}

LRESULT TKPWizardAccomp::OnWizardNext() {
    // Commit saves the settings, so the copy loaded next holds the checks as they stand now.
    table.Commit(settings_);
    TKPFileSettings stored;
    stored.Load();
    // An accompaniment-only file needs a staff to play.
    if (stored.header.isIAFile || stored.header.isAssessmentFile || stored.staves.GetSize() > 0)
        return 0;
    return KeepTKPPage(m_hWnd, TKPWizardMessage::kNoAccompanimentStaff);
}

TKPWizardFileInfo::TKPWizardFileInfo() : WizardFileInfoPage(TKPIds::kFileInfoTemplate) {}

BOOL TKPWizardFileInfo::OnInitDialog() {
    TKPFileSettings settings;
    settings.Load();
    // Each entry ties a stored text to the page's field and to the document text that stands in
    // for it. A stored title is shown as it is; an empty one is replaced by the first line of the
    // document's title.
    const struct {
        const ScvUString& stored;
        std::u16string& field;
        CaretToken token;
    } texts[] = {{settings.title, title, tti_title},
                 {settings.composer, composer, tti_composer},
                 {settings.copyright, copyright, tti_copyright}};
    for (const auto& text : texts)
        text.field = text.stored.IsEmpty() ? FirstFileInfoLine(text.token).GetText() : text.stored.GetText();
    // The base class comes last here, after the fields have their texts; OnKillActive calls it
    // first and reads the fields afterwards.
    return WizardFileInfoPage::OnInitDialog();
}

BOOL TKPWizardFileInfo::OnKillActive() {
    WizardFileInfoPage::OnKillActive();
    TKPFileSettings settings;
    settings.Load();
    settings.title = ScvUString(title.c_str());
    settings.composer = ScvUString(composer.c_str());
    settings.copyright = ScvUString(copyright.c_str());
    settings.Save();
    return TRUE;
}

// The pages are members of the sheet, so the pointers given to AddPage stay good while it lives.
// Eligibility is worked out once, and the pages read it through their reference to the sheet.
TKPWizardDialog::TKPWizardDialog(CWnd* parent)
    : SVWizardSheet(TKPIds::kCaption, parent), eligibility(ComputeTKPWizardEligibility()), typePage(*this),
      partsPage(*this), soloPage(*this), accompPage(*this) {
    // Every page is in the sheet when it is built, so that the sheet takes the largest page's size.
    AddPage(&typePage);
    AddPage(&partsPage);
    AddPage(&soloPage);
    AddPage(&accompPage);
    AddPage(&fileInfoPage);
}

BOOL TKPWizardDialog::OnInitDialog() {
    SVWizardSheet::OnInitDialog();
    // Cuts the full set down to the type page and the file-information page, so the type page is
    // not the last in the sheet. Its Next puts the real sequence in place.
    SetPageSequence({TKPWizardPage::FileInfo});
    return TRUE;
}

CPropertyPage* TKPWizardDialog::PageOf(TKPWizardPage page) {
    switch (page) {
    case TKPWizardPage::Type:
        return &typePage;
    case TKPWizardPage::Parts:
        return &partsPage;
    case TKPWizardPage::Solo:
        return &soloPage;
    case TKPWizardPage::Accomp:
        return &accompPage;
    case TKPWizardPage::FileInfo:
        // Leaves the switch for the shared return below, which also answers for a value outside
        // the enumeration.
        break;
    }
    return &fileInfoPage;
}

void TKPWizardDialog::SetPageSequence(const std::vector<TKPWizardPage>& pages) {
    // Pages are removed from the end, so five pages go in the order 4, 3, 2, 1. Page 0, the type
    // page, stays because it is the active one when its Next calls this. The removed pages remain
    // members and can be added again.
    while (GetPageCount() > 1)
        RemovePage(GetPageCount() - 1);
    for (TKPWizardPage page : pages)
        AddPage(PageOf(page));
    // The buttons depend on the page's place and the number of pages, so they are set again after
    // the change; before the sheet has a window there are none to set.
    if (m_hWnd)
        SetWizardButtons(SVWizardPage::ButtonsOfPlace(GetActiveIndex(), GetPageCount()));
}

bool CanRunAccompanimentFileWizard() {
    return GetCurrentDocumentNumber() > 0;
}

bool RunAccompanimentFileWizard(CWnd* parent) {
    if (!CanRunAccompanimentFileWizard())
        return false;
    // The note about accompaniment files comes first until the user turns it off; Cancel there goes no further.
    if (ShouldShowAccompSplash()) {
        TutorioAccompSplashDialog splash(parent);
        // The note's OK handler has stored the check box by now, so the choice holds even if the
        // wizard is then cancelled.
        if (splash.DoModal() != IDOK)
            return false;
    }
    TKPWizardDialog wizard(parent);
    // Any way out of the wizard other than Finish gives false.
    return wizard.DoModal() == WizardButton::kFinish;
}
