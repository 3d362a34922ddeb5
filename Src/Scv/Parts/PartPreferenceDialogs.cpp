/*
 * Holds three modal dialogs and the functions that run them: the options for new parts, the
 * voicing of one staff, and the respacing of chosen parts. In each, OnInitDialog copies stored
 * values into the controls and OnOK writes them back. The options dialog reaches other dialogs
 * through links, which SetNewPartPrefsLinks has to supply beforehand. The respacing dialog makes
 * each flagged part current in turn, and RunMusicSpacingPartsDlg wraps it in an edit transaction.
 */
#include "Scv/Parts/PartPreferenceDialogs.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>
#include <string>

namespace {

// Counts from 1: 1 for note spacing, 2 for beat spacing, 3 for width limits. It outlives the
// dialog, so the next one opens with the mode last used.
int lastSpacingChoice = 1;
const GlobalReset lastSpacingChoiceReset([] { lastSpacingChoice = 1; });
// A link left null greys its buttons in the options dialog.
NewPartPrefsLinks links;

// The position in this array is the stored spacingMode, so reordering it would change the meaning
// of saved options: 0 copies the score's spacing, 3 uses width limits.
constexpr int kSpacingRadios[] = {NewPartPrefsItem::CopyScoreSpacing, NewPartPrefsItem::NoteSpacing,
                                  NewPartPrefsItem::BeatSpacing, NewPartPrefsItem::WidthLimits};
constexpr int kMostNameCharacters = 97;

// Voicing record bits.
constexpr uint16_t kModeBits = 0x0003;
constexpr uint16_t kVoicingOn = 0x0004;
// Three bits holding the choice as a number from 0 to 7, moved up by kChoiceShift: choice 2 is
// stored as 0x0010.
constexpr uint16_t kChoiceBits = 0x0038;
constexpr int kChoiceShift = 3;
// The first of kItems neighbouring bits, one for each check box from FirstNote on: 0x0040, 0x0080,
// 0x0100, 0x0200 and 0x0400.
constexpr uint16_t kFirstItemBit = 0x0040;
constexpr uint16_t kSingleNotes = 0x1000;
constexpr uint16_t kFromBottom = 0x2000;
constexpr int kItems = 5;

} // namespace

int& LastPartSpacingChoice() {
    return lastSpacingChoice;
}

void SetNewPartPrefsLinks(const NewPartPrefsLinks& given) {
    links = given;
}

BEGIN_MESSAGE_MAP(SVNewPartPrefsDlg, SVScorvoDialog)
ON_BN_CLICKED(NewPartPrefsItem::SpacingOptions, &SVNewPartPrefsDlg::OnSpacingOptions)
ON_BN_CLICKED(NewPartPrefsItem::LayoutOptions, &SVNewPartPrefsDlg::OnLayoutOptions)
ON_BN_CLICKED(NewPartPrefsItem::PartsPageFormatButton, &SVNewPartPrefsDlg::OnPartsPageFormat)
ON_BN_CLICKED(NewPartPrefsItem::FitMeasures, &SVNewPartPrefsDlg::OnFitMeasures)
ON_EN_CHANGE(NewPartPrefsItem::MeasuresPerSystem, &SVNewPartPrefsDlg::OnMeasuresChanged)
END_MESSAGE_MAP()

BOOL SVNewPartPrefsDlg::OnInitDialog() {
    using namespace NewPartPrefsItem;
    SVScorvoDialog::OnInitDialog();
    const PartSpacingOptions& options = GetPartSpacingOptions();
    // Setting the number of measures sends the same change notice as typing. While this flag is
    // set, OnMeasuresChanged ignores it; otherwise opening the dialog would tick FitMeasures.
    filling_ = true;
    options.createMultimeasureRests ? CheckItem(MultimeasureRests) : UncheckItem(MultimeasureRests);
    SetItemInt16(MeasuresPerSystem, options.measuresPerSystem);
    options.fitMeasures ? CheckItem(FitMeasures) : UncheckItem(FitMeasures);
    options.countMultimeasureRestAsOne ? CheckItem(CountRestAsOne) : UncheckItem(CountRestAsOne);
    EnableItem(CountRestAsOne, options.fitMeasures);
    // A stored mode outside 0 to 3 leaves all four buttons clear, and OnOK then stores 0.
    for (int mode = 0; mode < static_cast<int>(std::size(kSpacingRadios)); ++mode)
        mode == options.spacingMode ? CheckItem(kSpacingRadios[mode]) : UncheckItem(kSpacingRadios[mode]);
    options.spaceSystemsEvenly ? CheckItem(SpaceSystemsEvenly) : UncheckItem(SpaceSystemsEvenly);
    EnableItem(SpacingOptions, links.documentOptions != nullptr);
    EnableItem(LayoutOptions, links.documentOptions != nullptr);
    EnableItem(PartsPageFormatButton, links.partsPageFormat != nullptr);
    filling_ = false;
    return TRUE;
}

void SVNewPartPrefsDlg::OnSpacingOptions() {
    if (links.documentOptions)
        links.documentOptions(NewPartPrefsItem::kSpacingOptionsPage);
}

void SVNewPartPrefsDlg::OnLayoutOptions() {
    if (links.documentOptions)
        links.documentOptions(NewPartPrefsItem::kLayoutOptionsPage);
}

void SVNewPartPrefsDlg::OnPartsPageFormat() {
    if (links.partsPageFormat)
        links.partsPageFormat(m_hWnd);
}

void SVNewPartPrefsDlg::OnFitMeasures() {
    using namespace NewPartPrefsItem;
    // Greying leaves the tick as it is, and OnOK still stores it, so the setting comes back when
    // FitMeasures is ticked again.
    EnableItem(CountRestAsOne, IsItemChecked(FitMeasures));
}

void SVNewPartPrefsDlg::OnMeasuresChanged() {
    if (filling_)
        return;
    // Entering a number of measures implies fitting them. Ticking a box from code sends no click
    // notice, so OnFitMeasures does not run and CountRestAsOne is enabled here.
    CheckItem(NewPartPrefsItem::FitMeasures);
    EnableItem(NewPartPrefsItem::CountRestAsOne, true);
}

void SVNewPartPrefsDlg::OnOK() {
    using namespace NewPartPrefsItem;
    PartSpacingOptions& options = GetPartSpacingOptions();
    options.createMultimeasureRests = IsItemChecked(MultimeasureRests);
    options.fitMeasures = IsItemChecked(FitMeasures);
    options.countMultimeasureRestAsOne = IsItemChecked(CountRestAsOne);
    // Limited to the 16-bit range before the cast: 40000 is stored as 32767 instead of wrapping
    // round to -25536.
    options.measuresPerSystem = static_cast<int16_t>(std::clamp(GetItemInt(MeasuresPerSystem), -32768, 32767));
    // Stays 0 if no button is checked; otherwise the first checked one decides.
    options.spacingMode = 0;
    for (int mode = 0; mode < static_cast<int>(std::size(kSpacingRadios)); ++mode)
        if (IsItemChecked(kSpacingRadios[mode])) {
            options.spacingMode = static_cast<int16_t>(mode);
            break;
        }
    options.spaceSystemsEvenly = IsItemChecked(SpaceSystemsEvenly);
    SVScorvoDialog::OnOK();
}

BEGIN_MESSAGE_MAP(SVPartVoicingDlg, SVScorvoDialog)
ON_COMMAND_RANGE(PartVoicingItem::ByRule, PartVoicingItem::LastChoice, &SVPartVoicingDlg::OnChoice)
END_MESSAGE_MAP()

BOOL SVPartVoicingDlg::OnInitDialog() {
    using namespace PartVoicingItem;
    SVScorvoDialog::OnInitDialog();
    // The title names the staff and the part.
    WCHAR format[256] = {};
    // The title set in the dialog template serves as the pattern, with %s where the names go.
    GetWindowTextW(m_hWnd, format, 256);
    std::u16string title = format;
    std::u16string staff = GetStaffNameText(static_cast<int16_t>(staff_), false);
    // A staff without a name of its own is shown under its default name.
    if (staff.empty())
        staff = GetDefaultStaffName(static_cast<int16_t>(staff_), false);
    SVPartDefinition part;
    part.LoadPartDefinition(GetCurrentPartId());
    // The order matters: the staff name takes the first %s and the part name the next. If the
    // title has no %s left, a value is simply left out.
    const std::u16string values[] = {staff.substr(0, kMostNameCharacters), part.GetPartName(true, false)};
    for (const std::u16string& value : values)
        if (const size_t at = title.find(u"%s"); at != std::u16string::npos)
            title.replace(at, 2, value);
    SetWindowTextW(m_hWnd, title.c_str());
    FillComboFromResource(m_hWnd, Layer, kLayerList);
    FillComboFromResource(m_hWnd, RuleLayer, kLayerList);
    voicing_.Load(static_cast<int16_t>(staff_));
    const VoicingRecord& r = voicing_.record;
    // A negative stored index, as OnOK saves for a combo box without a selection, shows the first
    // entry.
    SendDlgItemMessageW(m_hWnd, Layer, CB_SETCURSEL, std::max<int>(r.first, 0), 0);
    SendDlgItemMessageW(m_hWnd, RuleLayer, CB_SETCURSEL, std::max<int>(r.second, 0), 0);
    // Either mode bit counts as by rule, but OnOK writes back just the lowest, so a mode of 2 or 3
    // is saved as 1.
    const bool byRule = (r.flags & kModeBits) != 0;
    byRule ? CheckItem(ByRule) : UncheckItem(ByRule);
    byRule ? UncheckItem(OneLayer) : CheckItem(OneLayer);
    // Flags of 0x0018 give 3, which checks the button FirstChoice + 3.
    const int choice = (r.flags & kChoiceBits) >> kChoiceShift;
    for (int c = 0; c <= LastChoice - FirstChoice; ++c)
        c == choice ? CheckItem(FirstChoice + c) : UncheckItem(FirstChoice + c);
    for (int i = 0; i < kItems; ++i)
        (r.flags & (kFirstItemBit << i)) ? CheckItem(FirstNote + i) : UncheckItem(FirstNote + i);
    const bool fromBottom = (r.flags & kFromBottom) != 0;
    fromBottom ? CheckItem(FromBottom) : UncheckItem(FromBottom);
    fromBottom ? UncheckItem(FromTop) : CheckItem(FromTop);
    (r.flags & kSingleNotes) ? CheckItem(SingleNotes) : UncheckItem(SingleNotes);
    UpdateEnabling();
    return TRUE;
}

// Enables in two levels: by rule turns the single layer off and the choices on, and the note boxes
// also need the last choice. Both are tested, because a greyed choice keeps its check.
void SVPartVoicingDlg::UpdateEnabling() {
    using namespace PartVoicingItem;
    const bool byRule = IsItemChecked(ByRule);
    const bool chosenNotes = IsItemChecked(LastChoice);
    EnableItem(Layer, !byRule);
    for (int id = FirstChoice; id <= LastChoice; ++id)
        EnableItem(id, byRule);
    EnableItem(RuleLayer, byRule);
    for (int id = FirstNote; id <= LastNote; ++id)
        EnableItem(id, byRule && chosenNotes);
    for (const int id : {FromTop, FromBottom, SingleNotes})
        EnableItem(id, byRule && chosenNotes);
}

void SVPartVoicingDlg::OnOK() {
    using namespace PartVoicingItem;
    VoicingRecord& r = voicing_.record;
    // Clears the bits that are only ever added below. The note bits are left out, as their loop
    // both sets and clears them; bits this dialog does not know pass through unchanged.
    uint16_t flags = static_cast<uint16_t>(r.flags & ~(kModeBits | kChoiceBits | kSingleNotes | kFromBottom));
    flags |= kVoicingOn;
    r.first = static_cast<int16_t>(SendDlgItemMessageW(m_hWnd, Layer, CB_GETCURSEL, 0, 0));
    r.second = static_cast<int16_t>(SendDlgItemMessageW(m_hWnd, RuleLayer, CB_GETCURSEL, 0, 0));
    // The lowest mode bit stands for by rule, the opposite of one layer.
    if (!IsItemChecked(OneLayer))
        flags |= 1;
    // Starts at 1 because choice 0 is stored as no bits at all, and those were cleared above.
    for (int c = 1; c <= LastChoice - FirstChoice; ++c)
        if (IsItemChecked(FirstChoice + c)) {
            flags |= static_cast<uint16_t>(c << kChoiceShift);
            break;
        }
    for (int i = 0; i < kItems; ++i) {
        const auto bit = static_cast<uint16_t>(kFirstItemBit << i);
        flags = static_cast<uint16_t>(IsItemChecked(FirstNote + i) ? flags | bit : flags & ~bit);
    }
    if (IsItemChecked(FromBottom))
        flags |= kFromBottom;
    if (IsItemChecked(SingleNotes))
        flags |= kSingleNotes;
    r.flags = flags;
    // Staff 0 stands for no staff, so nothing is saved for it.
    if (staff_ != 0)
        voicing_.Save(static_cast<int16_t>(staff_));
    RefreshVoicedPartFlag();
    SVScorvoDialog::OnOK();
}

BEGIN_MESSAGE_MAP(SVMusicSpacingPartsDlg, SVScorvoDialog)
ON_BN_CLICKED(MusicSpacingPartsItem::All, &SVMusicSpacingPartsDlg::OnAll)
ON_BN_CLICKED(MusicSpacingPartsItem::None, &SVMusicSpacingPartsDlg::OnNone)
ON_BN_CLICKED(MusicSpacingPartsItem::PartsOnly, &SVMusicSpacingPartsDlg::OnPartsOnly)
END_MESSAGE_MAP()

BOOL SVMusicSpacingPartsDlg::OnInitDialog() {
    using namespace MusicSpacingPartsItem;
    SVScorvoDialog::OnInitDialog();
    table_.Fill(this, m_hWnd, Table);
    table_.FillTable();
    const int radios[] = {NoteSpacing, BeatSpacing, WidthLimits};
    // The button at position i stands for mode i + 1, matching the numbers OnOK assigns.
    for (int i = 0; i < 3; ++i)
        lastSpacingChoice == i + 1 ? CheckItem(radios[i]) : UncheckItem(radios[i]);
    return TRUE;
}

void SVMusicSpacingPartsDlg::OnAll() {
    for (int row = 0; row < table_.RowCount(); ++row)
        table_.SetChecked(row, true);
}

void SVMusicSpacingPartsDlg::OnNone() {
    for (int row = 0; row < table_.RowCount(); ++row)
        table_.SetChecked(row, false);
}

void SVMusicSpacingPartsDlg::OnPartsOnly() {
    OnAll();
    // Row 0 is picked by its position, so this depends on the order in which the table lists its
    // rows.
    table_.SetChecked(0, false);
}

void SVMusicSpacingPartsDlg::OnOK() {
    using namespace MusicSpacingPartsItem;
    // Has to come before the loop, which finds the chosen parts by the Respace flag in their
    // stored definitions.
    table_.CommitAndStore();
    const uint16_t entered = GetCurrentPartId();
    // With no button checked the mode stays 0: no measures are respaced and the remembered choice
    // is kept.
    int mode = 0;
    if (IsItemChecked(NoteSpacing))
        mode = 1;
    else if (IsItemChecked(BeatSpacing))
        mode = 2;
    else if (IsItemChecked(WidthLimits))
        mode = 3;
    // Starts at -1, below the lowest id, so that id 0 can be reached too.
    for (int32_t part = -1; GetNextPartID(part);) {
        SVPartDefinition definition;
        // Parts whose definition cannot be loaded are passed over, like those not flagged for
        // respacing.
        if (!definition.LoadPartDefinition(static_cast<uint16_t>(part)) ||
            !(definition.record.flags & PartFlag::Respace))
            continue;
        // RespacePartMeasures is given no part and works on the current one, hence the switch
        // before it and the return to the entered part after the loop.
        SetCurrentPart(static_cast<uint16_t>(part), false);
        if (mode != 0) {
            RespacePartMeasures(mode);
            lastSpacingChoice = mode;
        }
        // Remembered for RunMusicSpacingPartsDlg, which has the layout worked out again once the
        // dialog is closed.
        if (part == entered)
            respacedCurrent_ = true;
    }
    SetCurrentPart(entered, true);
    SVScorvoDialog::OnOK();
}

bool RunNewPartPrefsDialog(CWnd* parent) {
    SVNewPartPrefsDlg dialog(parent);
    return dialog.DoModal() == IDOK;
}

bool RunPartVoicingDialog(CWnd* parent, uint16_t staff) {
    SVPartVoicingDlg dialog(parent, staff);
    return dialog.DoModal() == IDOK;
}

void RunMusicSpacingPartsDlg(HWND owner) {
    SVMusicSpacingPartsDlg dialog(CWnd::FromHandlePermanent(owner));
    // Started before the dialog opens, because OnOK changes the parts while DoModal is still
    // running.
    StartEditTransaction(LibraryString::RegionEditCaption);
    const intptr_t result = dialog.DoModal();
    if (result == 0) {
        CancelEditTransaction();
        return;
    }
    EndEditTransaction(false, true);
    // Runs after the transaction has ended, and only if the part on view when the dialog opened
    // was among those flagged; respacing other parts alone does not trigger it.
    if (dialog.RespacedCurrentPart())
        RecalcLayoutWithWaitCursor(0);
}
