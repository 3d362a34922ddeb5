/*
 * Edits the attributes of a placed graphic in a modal dialog, and walks the document's graphics
 * for a listing. The dialog fills its items from a copy of the record and id; on OK the items are
 * read into a GraphicAttributeChoices, checked, and turned back into a record and id, which reach
 * the graphic only after the dialog has closed. Relinking and embedding differ: they act on the
 * graphic's own file while the dialog is still open. The page view query is state shared by the
 * whole file, and the staff popup follows the page view only once it is registered.
 */
#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PlacedGraphics.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/MeasureRangeFields.h"
#include "Scv/ScoreDialogs/Staves/StaffCombo.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

// The dialog's copy of the record and id, the graphic whose file answers the file questions, and whether the file
// was chosen again.
class GraphicAttributesDlg {
public:
    // Record and id are held by value, so Cancel has nothing to put back in them. The graphic is
    // held by pointer and must outlive the dialog.
    explicit GraphicAttributesDlg(XGraphic& edited) : graphic(&edited), record(edited.Record()), id(edited.Id()) {}
    // Which items the choices made so far leave open, with page and measure numbers kept in range.
    void UpdateEnabling(HWND dialog) const;

    XGraphic* graphic;
    GraphicRecord record;
    GraphicID id;
    // Set only after a successful Relink; switching between linked and embedded leaves it alone.
    bool fileChanged = false;
};

namespace {

// Three separate fields of the alignment word, each holding one value of the matching array below.
// The right-hand page's word has the same layout.
constexpr uint16_t kHorizontalBits = 0x0007, kVerticalBits = 0x0038, kReferenceBits = 0x00C0;
constexpr uint16_t kKeepSizeBit = 0x0100;
// Only these low four bits of displayFlags belong to the page kind; the others must survive an
// edit.
constexpr uint16_t kPageKindBits = 0x000F;
constexpr uint16_t kKindOnePage = 1, kKindRange = 2, kKindOddPages = 4, kKindEvenPages = 8;
// Positions in the page range popup, counted from 1. The order matters: code tests for kRangeItem
// or above to find the choices that take a last page. Even comes before odd here, while the kind
// bits have odd first.
constexpr int kOnePageItem = 1, kAllPagesItem = 2, kRangeItem = 3, kEvenPagesItem = 4, kOddPagesItem = 5;
// Indexed by popup item less one. The bits do not rise with the items: item 2 gives 4 and item 3
// gives 2, so a value cannot be computed by shifting.
constexpr uint16_t kHorizontalValues[] = {1, 4, 2};
constexpr uint16_t kVerticalValues[] = {8, 32, 16};
constexpr uint16_t kReferenceValues[] = {64, 128};
// The staff list of the score.
constexpr uint16_t kScoreStaffList = 0;

// Constant initialization sets this null before any dynamic initializer runs, so a registration
// object in another source file cannot have its answer overwritten at start-up.
PageViewQuery inPageView = nullptr;

// The staves the staff popup offers: those of the page view's list in page view, else the score's.
uint16_t StaffPopupList() {
    // Asked afresh on each call, so filling the popup, finding a staff's slot and reading the
    // choice agree only while the view stays the same.
    return inPageView && inPageView() ? GetScrollViewPage() : kScoreStaffList;
}
// File kind whose files cannot be embedded or linked.
constexpr int32_t kFixedEmbeddingFileType = 68;
constexpr int kPercentScale = 100;

// The caller masks the word down to one field first, since the match is exact. A field with no
// known value, such as 0, selects item 1.
template <size_t N> int ItemOfValue(const uint16_t (&values)[N], uint16_t bits) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == bits)
            return static_cast<int>(i) + 1;
    return 1;
}

// The inverse of ItemOfValue. An item out of range, as when nothing is selected, gives the first
// value, so a field written from it is never left empty.
template <size_t N> uint16_t ValueOfItem(const uint16_t (&values)[N], int item) {
    return item >= 1 && item <= static_cast<int>(N) ? values[item - 1] : values[0];
}

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t ClampedShort(long value) {
    return static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

bool Checked(HWND dialog, int item) {
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

void SetChecked(HWND dialog, int item, bool on) {
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// A natural size of 0 or less has no ratio, so it shows 100 and the division is never reached.
// Otherwise the result is rounded to a whole percentage: 150 of 200 gives 75, 100 of 300 gives 33.
int16_t PercentOf(int16_t size, int16_t natural) {
    return natural > 0 ? ClampedShort(std::lround(static_cast<double>(size) * kPercentScale / natural)) : int16_t{100};
}

// The loop has no upper limit of its own; it ends at the first slot that yields no positive staff
// number. A staff that is not in the list therefore selects slot 1.
int SlotOfStaff(int16_t staff) {
    for (int slot = 1;; ++slot) {
        const int16_t at = SlotToInst(StaffPopupList(), slot, -1);
        if (at <= 0)
            return 1;
        if (at == staff)
            return slot;
    }
}

// Run again after each relink or change of embedding, as the caption, the kind name and the linked
// box all depend on the file's present state.
void ShowFileTexts(HWND dialog, const GraphicAttributesDlg& state) {
    const XFile* file = state.graphic->File();
    if (file && file->EmbeddedNumber() != 0)
        SetDlgItemStringId(dialog, GraphicAttributesDlgId::kFileName, LibraryString::EmbeddedPictureCaption);
    else if (file)
        SetDlgItemTextW(dialog, GraphicAttributesDlgId::kFileName,
                        reinterpret_cast<const WCHAR*>(state.graphic->GetFileName().c_str()));
    else
        ClearDlgItemText(dialog, GraphicAttributesDlgId::kFileName);
    SetDlgItemTextW(dialog, GraphicAttributesDlgId::kDescription,
                    reinterpret_cast<const WCHAR*>(state.graphic->GetKindName().c_str()));
    // An embedded number of 0 means the file is linked; with no file at all the box is off.
    SetChecked(dialog, GraphicAttributesDlgId::kLinked, file && file->EmbeddedNumber() == 0);
}

// The popups are filled before anything is selected in them, and UpdateEnabling comes last because
// it reads the finished items rather than the record.
void InitGraphicAttributes(HWND dialog, GraphicAttributesDlg& state) {
    const GraphicRecord& r = state.record;
    FillComboFromResource(dialog, GraphicAttributesDlgId::kPageRange, GraphicAttributesDlgId::kPageRangeList);
    FillComboFromResource(dialog, GraphicAttributesDlgId::kHorizontal, GraphicAttributesDlgId::kHorizontalList);
    FillComboFromResource(dialog, GraphicAttributesDlgId::kRightHorizontal, GraphicAttributesDlgId::kHorizontalList);
    FillComboFromResource(dialog, GraphicAttributesDlgId::kVertical, GraphicAttributesDlgId::kVerticalList);
    FillComboFromResource(dialog, GraphicAttributesDlgId::kReference, GraphicAttributesDlgId::kReferenceList);
    ShowFileTexts(dialog, state);
    SetChecked(dialog, GraphicAttributesDlgId::kKeepSize, r.alignFlags & kKeepSizeBit);
    // Every tag other than the measure graphic's is treated as a page placement.
    const bool pageGraphic = state.id.tag != DetailTag::MeasureGraphic;
    int16_t staff = 1, measure = 1;
    if (pageGraphic) {
        SetChecked(dialog, GraphicAttributesDlgId::kPagesRadio, true);
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kHorizontal,
                             ItemOfValue(kHorizontalValues, r.alignFlags & kHorizontalBits));
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kVertical,
                             ItemOfValue(kVerticalValues, r.alignFlags & kVerticalBits));
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kReference,
                             ItemOfValue(kReferenceValues, r.alignFlags & kReferenceBits));
        // A stored start of 0 is shown as page 1. The page number is adjusted with true on its way
        // to the field and with false in AcceptGraphicAttributes on its way back; the two calls
        // must stay a pair.
        const int16_t first = AdjustPageNumberForBlankPages(r.start == 0 ? int16_t{1} : r.start, true, false);
        SetDlgItemInt(dialog, GraphicAttributesDlgId::kFirstPage, static_cast<UINT>(first), TRUE);
        // The last page stays blank for a single page, whose end merely repeats its start, and for
        // an end of 0, which means no last page. A blank field reads back as 0.
        if (r.end != 0 && (r.displayFlags & kPageKindBits) != kKindOnePage)
            SetDlgItemInt(dialog, GraphicAttributesDlgId::kLastPage,
                          static_cast<UINT>(AdjustPageNumberForBlankPages(r.end, true, false)), TRUE);
        const uint16_t kind = r.displayFlags & kPageKindBits;
        int item = kOnePageItem;
        // All pages and a range share one kind and are told apart by their limits: start 1 with
        // end 0 is all pages, while start 3 with end 0 is a range from page 3 with a blank last
        // page.
        if (kind == kKindRange)
            item = r.start <= 1 && r.end == 0 ? kAllPagesItem : kRangeItem;
        else if (kind == kKindOddPages)
            item = kOddPagesItem;
        else if (kind == kKindEvenPages)
            item = kEvenPagesItem;
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kPageRange, item);
        // The right-hand page counts as having its own position only when its word is set and
        // something differs from the main position. Otherwise the box is off and its fields show
        // the main values as a starting point.
        const bool ownRight = r.rightPgAlignFlags != 0 && (r.rightPgAlignFlags != r.alignFlags ||
                                                           r.rightPgLeft != r.left || r.rightPgBottom != r.bottom);
        SetChecked(dialog, GraphicAttributesDlgId::kRightPage, ownRight);
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kRightX, ownRight ? r.rightPgLeft : r.left,
                          MeasurementUnit::Current);
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kRightY, ownRight ? r.rightPgBottom : r.bottom,
                          MeasurementUnit::Current);
        SetDlgComboSelection(
            dialog, GraphicAttributesDlgId::kRightHorizontal,
            ItemOfValue(kHorizontalValues, (ownRight ? r.rightPgAlignFlags : r.alignFlags) & kHorizontalBits));
    } else {
        // A measure placement keeps staff and measure in the id's two keys and stores no
        // alignment. The popups still get their first items, so that changing to pages begins with
        // valid choices.
        SetChecked(dialog, GraphicAttributesDlgId::kMeasureRadio, true);
        staff = state.id.firstKey;
        measure = state.id.secondKey;
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kPageRange, kOnePageItem);
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kHorizontal, 1);
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kVertical, 1);
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kReference, 1);
        SetDlgComboSelection(dialog, GraphicAttributesDlgId::kRightHorizontal, 1);
        SetDlgItemInt(dialog, GraphicAttributesDlgId::kFirstPage, 1, TRUE);
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kRightX, r.left, MeasurementUnit::Current);
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kRightY, r.bottom, MeasurementUnit::Current);
    }
    FillStaffCombo(dialog, GraphicAttributesDlgId::kStaff, StaffPopupList(), -1,
                   static_cast<int16_t>(SlotOfStaff(staff)));
    SetDlgItemInt(dialog, GraphicAttributesDlgId::kMeasure, static_cast<UINT>(std::max<int16_t>(measure, 1)), TRUE);
    SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kX, r.left, MeasurementUnit::Current);
    SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kY, r.bottom, MeasurementUnit::Current);
    SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kWidth, r.width, MeasurementUnit::Current);
    SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kHeight, r.height, MeasurementUnit::Current);
    // Width and height are shown as stored, but ReadChoices reads only the percentages, from which
    // the size is worked out again on OK.
    SetDlgItemInt(dialog, GraphicAttributesDlgId::kWidthPercent, static_cast<UINT>(PercentOf(r.width, r.origWidth)),
                  TRUE);
    SetDlgItemInt(dialog, GraphicAttributesDlgId::kHeightPercent, static_cast<UINT>(PercentOf(r.height, r.origHeight)),
                  TRUE);
    state.UpdateEnabling(dialog);
}

// GetDlgItemInt returns an unsigned value even for signed input, so the cast to int brings back
// the sign. Blank or unreadable text gives the fallback.
long ReadInt(HWND dialog, int item, long fallback) {
    BOOL ok = FALSE;
    const auto value = static_cast<int>(GetDlgItemInt(dialog, item, &ok, TRUE));
    return ok ? value : fallback;
}

// Disabled items are read as well; the check and the conversion ignore those that do not apply.
// The fallback of 0 makes a blank first page, measure or percentage fail the check where it is
// used, while for the last page 0 is valid and means no end.
GraphicAttributeChoices ReadChoices(HWND dialog) {
    GraphicAttributeChoices c;
    c.pages = Checked(dialog, GraphicAttributesDlgId::kPagesRadio);
    c.pageRange = std::max(GetDlgComboSelection(dialog, GraphicAttributesDlgId::kPageRange), 1);
    c.firstPage = ClampedShort(ReadInt(dialog, GraphicAttributesDlgId::kFirstPage, 0));
    c.lastPage = ClampedShort(ReadInt(dialog, GraphicAttributesDlgId::kLastPage, 0));
    c.staff = GetComboStaff(dialog, GraphicAttributesDlgId::kStaff, StaffPopupList());
    c.measure = ClampedShort(ReadInt(dialog, GraphicAttributesDlgId::kMeasure, 0));
    c.horizontal = ValueOfItem(kHorizontalValues, GetDlgComboSelection(dialog, GraphicAttributesDlgId::kHorizontal));
    c.vertical = ValueOfItem(kVerticalValues, GetDlgComboSelection(dialog, GraphicAttributesDlgId::kVertical));
    c.reference = ValueOfItem(kReferenceValues, GetDlgComboSelection(dialog, GraphicAttributesDlgId::kReference));
    c.keepSize = Checked(dialog, GraphicAttributesDlgId::kKeepSize);
    c.x = ClampedShort(GetDlgItemUnits(dialog, GraphicAttributesDlgId::kX, MeasurementUnit::Current));
    c.y = ClampedShort(GetDlgItemUnits(dialog, GraphicAttributesDlgId::kY, MeasurementUnit::Current));
    c.widthPercent = ReadInt(dialog, GraphicAttributesDlgId::kWidthPercent, 0);
    c.heightPercent = ReadInt(dialog, GraphicAttributesDlgId::kHeightPercent, 0);
    c.rightPage = Checked(dialog, GraphicAttributesDlgId::kRightPage);
    c.rightHorizontal =
        ValueOfItem(kHorizontalValues, GetDlgComboSelection(dialog, GraphicAttributesDlgId::kRightHorizontal));
    c.rightX = ClampedShort(GetDlgItemUnits(dialog, GraphicAttributesDlgId::kRightX, MeasurementUnit::Current));
    c.rightY = ClampedShort(GetDlgItemUnits(dialog, GraphicAttributesDlgId::kRightY, MeasurementUnit::Current));
    return c;
}

// A new alignment that the stored word does not hold puts the position back at the anchor.
void ResetPositionForAlignment(HWND dialog, const GraphicAttributesDlg& state, int popup) {
    // Testing against the whole word works because the fields share no bits. With a stored word of
    // 73 (1, 8 and 64), horizontal item 2 gives 4, 73 & 4 is 0, and X goes to 0; item 1 leaves X
    // as it is. The right-hand popup compares with the main word while the record has no
    // right-hand word.
    const uint16_t word = state.record.alignFlags;
    if (popup == GraphicAttributesDlgId::kHorizontal &&
        (word & ValueOfItem(kHorizontalValues, GetDlgComboSelection(dialog, GraphicAttributesDlgId::kHorizontal))) == 0)
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kX, 0, MeasurementUnit::Current);
    else if (popup == GraphicAttributesDlgId::kVertical &&
             (word & ValueOfItem(kVerticalValues, GetDlgComboSelection(dialog, GraphicAttributesDlgId::kVertical))) ==
                 0)
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kY, 0, MeasurementUnit::Current);
    else if (popup == GraphicAttributesDlgId::kRightHorizontal &&
             ((state.record.rightPgAlignFlags != 0 ? state.record.rightPgAlignFlags : word) &
              ValueOfItem(kHorizontalValues, GetDlgComboSelection(dialog, GraphicAttributesDlgId::kRightHorizontal))) ==
                 0)
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kRightX, 0, MeasurementUnit::Current);
}

// Text that cannot be read counts as 0 percent, so the size shows 0 while the percentage field is
// blank.
void ShowSizeFromPercent(HWND dialog, const GraphicAttributesDlg& state, int percentItem) {
    const long percent = ReadInt(dialog, percentItem, 0);
    if (percentItem == GraphicAttributesDlgId::kWidthPercent)
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kWidth, GraphicSizeAtPercent(state.record.origWidth, percent),
                          MeasurementUnit::Current);
    else
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kHeight,
                          GraphicSizeAtPercent(state.record.origHeight, percent), MeasurementUnit::Current);
}

// The check comes before anything is written, so a refused choice leaves the copied record and id
// untouched for the next try.
bool AcceptGraphicAttributes(HWND dialog, GraphicAttributesDlg& state) {
    GraphicAttributeChoices c = ReadChoices(dialog);
    c.firstPage = AdjustPageNumberForBlankPages(c.firstPage, false, false);
    // 0 stands for no last page and is not a page number, so it must not be adjusted.
    if (c.lastPage != 0)
        c.lastPage = AdjustPageNumberForBlankPages(c.lastPage, false, false);
    // The check names the item at fault by its control id, which is passed on to report the error.
    if (const int wrong = CheckGraphicAttributeChoices(c, PageSpec::CountPages(), MSPEC::CountMeasures()); wrong != 0)
        return MeasureFieldInError(dialog, wrong);
    ApplyGraphicAttributeChoices(c, state.record, state.id);
    // The embedding follows the file.
    if (const XFile* file = state.graphic->File())
        state.record.graphicCmper = static_cast<int16_t>(file->EmbeddedNumber());
    return true;
}

int GraphicAttributesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<GraphicAttributesDlg*>(userData);
    // Messages can arrive before the state is attached; they are left unhandled.
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        InitGraphicAttributes(dialog, *state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int item = LOWORD(wParam);
    switch (item) {
    case GraphicAttributesDlgId::kPagesRadio:
    case GraphicAttributesDlgId::kMeasureRadio:
        // The old offsets belong to the placement being left, so the position starts again from 0.
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kX, 0, MeasurementUnit::Current);
        SetDlgItemUnits16(dialog, GraphicAttributesDlgId::kY, 0, MeasurementUnit::Current);
        // Must precede UpdateEnabling, which reads the pages button to decide what to open.
        CheckRadioButton(dialog, GraphicAttributesDlgId::kPagesRadio, GraphicAttributesDlgId::kMeasureRadio, item);
        state->UpdateEnabling(dialog);
        return 1;
    case GraphicAttributesDlgId::kPageRange:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            state->UpdateEnabling(dialog);
        return 1;
    case GraphicAttributesDlgId::kHorizontal:
    case GraphicAttributesDlgId::kVertical:
    case GraphicAttributesDlgId::kRightHorizontal:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            ResetPositionForAlignment(dialog, *state, item);
        return 1;
    case GraphicAttributesDlgId::kWidthPercent:
    case GraphicAttributesDlgId::kHeightPercent:
        // Sent on each change of the text, so the size follows the typing.
        if (HIWORD(wParam) == EN_CHANGE)
            ShowSizeFromPercent(dialog, *state, item);
        return 1;
    case GraphicAttributesDlgId::kKeepSize:
    case GraphicAttributesDlgId::kRightPage:
        state->UpdateEnabling(dialog);
        return 1;
    case GraphicAttributesDlgId::kUpdateFile:
        if (XFile* file = state->graphic->File(); file && file->Relink(dialog)) {
            state->fileChanged = true;
            ShowFileTexts(dialog, *state);
        }
        return 1;
    case GraphicAttributesDlgId::kLinked: {
        // The box already shows the wanted state here, so a refused change has to turn it back.
        // ShowFileTexts then sets it from the file itself, and must run before UpdateEnabling,
        // which reads the box to open the file items.
        const bool link = Checked(dialog, GraphicAttributesDlgId::kLinked);
        if (!state->graphic->SetEmbedding(false, dialog, !link))
            SetChecked(dialog, GraphicAttributesDlgId::kLinked, !link);
        ShowFileTexts(dialog, *state);
        state->UpdateEnabling(dialog);
        return 1;
    }
    case IDOK:
        if (AcceptGraphicAttributes(dialog, *state))
            EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Works from what the items show, not from the record, so it must run after the radio buttons,
// popups and check boxes are up to date. It corrects numbers only when one of those changes, not
// while a number is typed, so the check on OK is still needed.
void GraphicAttributesDlg::UpdateEnabling(HWND dialog) const {
    const bool pages = Checked(dialog, GraphicAttributesDlgId::kPagesRadio);
    const int range = GetDlgComboSelection(dialog, GraphicAttributesDlgId::kPageRange);
    EnableDlgItems(dialog,
                   {GraphicAttributesDlgId::kHorizontal, GraphicAttributesDlgId::kVertical,
                    GraphicAttributesDlgId::kReference, GraphicAttributesDlgId::kPageRange,
                    GraphicAttributesDlgId::kRightPage, GraphicAttributesDlgId::kKeepSize},
                   pages);
    EnableDlgItems(dialog, {GraphicAttributesDlgId::kFirstPage}, !(pages && range == kAllPagesItem));
    // Covers range, even and odd pages, the items from kRangeItem up.
    EnableDlgItems(dialog, {GraphicAttributesDlgId::kLastPage}, pages && range >= kRangeItem);
    EnableDlgItems(dialog, {GraphicAttributesDlgId::kMeasure, GraphicAttributesDlgId::kStaff}, !pages);
    EnableDlgItems(
        dialog,
        {GraphicAttributesDlgId::kRightHorizontal, GraphicAttributesDlgId::kRightX, GraphicAttributesDlgId::kRightY},
        pages && Checked(dialog, GraphicAttributesDlgId::kRightPage));
    const XFile* file = graphic->File();
    const bool missing = !file || file->IsMissing();
    // Changing between linked and embedded needs a file that is present and of a kind that allows
    // it.
    EnableDlgItems(dialog, {GraphicAttributesDlgId::kLinked},
                   file && file->FileType() != kFixedEmbeddingFileType && !missing);
    EnableDlgItems(
        dialog,
        {GraphicAttributesDlgId::kUpdateFile, GraphicAttributesDlgId::kFileName, GraphicAttributesDlgId::kFileLabel},
        Checked(dialog, GraphicAttributesDlgId::kLinked));
    // Tells a blank field from a real 0 after each read; a blank field is left blank instead of
    // being forced to 1.
    BOOL ok = FALSE;
    if (pages) {
        const long first =
            static_cast<long>(static_cast<int>(GetDlgItemInt(dialog, GraphicAttributesDlgId::kFirstPage, &ok, TRUE)));
        if (ok && first < 1)
            SetDlgItemInt(dialog, GraphicAttributesDlgId::kFirstPage, 1, TRUE);
        const long last =
            static_cast<long>(static_cast<int>(GetDlgItemInt(dialog, GraphicAttributesDlgId::kLastPage, &ok, TRUE)));
        // Only a range has its last page raised: first 5 with last 3 becomes 5 to 5. A blank last
        // page stays open.
        if (range == kRangeItem && ok && last < std::max<long>(first, 1))
            SetDlgItemInt(dialog, GraphicAttributesDlgId::kLastPage, static_cast<UINT>(std::max<long>(first, 1)), TRUE);
    } else {
        const long measure =
            static_cast<long>(static_cast<int>(GetDlgItemInt(dialog, GraphicAttributesDlgId::kMeasure, &ok, TRUE)));
        if (ok && measure < 1)
            SetDlgItemInt(dialog, GraphicAttributesDlgId::kMeasure, 1, TRUE);
    }
}

// The product is formed in double, so it cannot overflow an integer. 25 at 50 percent is 12.5 and
// gives 13; 20000 at 200 percent is 40000 and is held at 32767.
int16_t GraphicSizeAtPercent(int16_t natural, int32_t percent) {
    return ClampedShort(std::lround(static_cast<double>(natural) * percent / kPercentScale));
}

// Returns the first item at fault, with the percentages first because they apply to both
// placements.
int CheckGraphicAttributeChoices(const GraphicAttributeChoices& c, int pageCount, int measureCount) {
    if (c.widthPercent <= 0)
        return GraphicAttributesDlgId::kWidthPercent;
    if (c.heightPercent <= 0)
        return GraphicAttributesDlgId::kHeightPercent;
    if (c.pages) {
        // The page fields are not looked at for all pages, since the conversion replaces them with
        // 1 and 0.
        if (c.pageRange == kAllPagesItem)
            return 0;
        if (c.firstPage < 1 || c.firstPage > pageCount)
            return GraphicAttributesDlgId::kFirstPage;
        // Even and odd pages take a last page too, so they are held to the same order; 0 passes as
        // an open end.
        if (c.pageRange >= kRangeItem && c.lastPage != 0 && c.lastPage < c.firstPage)
            return GraphicAttributesDlgId::kLastPage;
        return 0;
    }
    return c.measure < 1 || c.measure > measureCount ? GraphicAttributesDlgId::kMeasure : 0;
}

// Expects choices that have passed the check. It first resets the record to a single page without
// alignment, which is the state a measure placement keeps; a page placement then fills in its own
// values. The natural size is only read, so percentages keep their base.
void ApplyGraphicAttributeChoices(const GraphicAttributeChoices& c, GraphicRecord& record, GraphicID& id) {
    record.left = c.x;
    record.bottom = c.y;
    record.displayFlags = static_cast<uint16_t>((record.displayFlags & ~kPageKindBits) | kKindOnePage);
    record.rightPgAlignFlags = 0;
    record.alignFlags = 0;
    record.width = GraphicSizeAtPercent(record.origWidth, c.widthPercent);
    record.height = GraphicSizeAtPercent(record.origHeight, c.heightPercent);
    // A measure graphic is found by staff and measure, so the page limits are cleared.
    if (!c.pages) {
        record.start = record.end = 0;
        id = GraphicID(DetailTag::MeasureGraphic, c.staff, c.measure, -1);
        return;
    }
    uint16_t kind = kKindOnePage;
    record.start = c.firstPage;
    record.end = c.lastPage;
    switch (c.pageRange) {
    case kAllPagesItem:
        kind = kKindRange;
        record.start = 1;
        record.end = 0;
        break;
    case kRangeItem:
        kind = kKindRange;
        break;
    case kEvenPagesItem:
        kind = kKindEvenPages;
        break;
    case kOddPagesItem:
        kind = kKindOddPages;
        break;
    // A single page stores itself as both limits: page 4 gives start 4 and end 4, whatever the
    // last page field held.
    default:
        record.end = record.start;
        break;
    }
    record.displayFlags = static_cast<uint16_t>((record.displayFlags & ~kPageKindBits) | kind);
    record.alignFlags =
        static_cast<uint16_t>(c.horizontal | c.vertical | c.reference | (c.keepSize ? kKeepSizeBit : 0));
    // Only the horizontal part differs on right-hand pages; vertical, reference and keep-size come
    // from the main word. A main word of 73 with right-hand value 2 gives (73 & ~7) | 2 = 74.
    // Without this choice the word stays 0, which marks the right-hand values as not in use.
    if (c.rightPage) {
        record.rightPgAlignFlags = static_cast<uint16_t>((record.alignFlags & ~kHorizontalBits) | c.rightHorizontal);
        record.rightPgLeft = c.rightX;
        record.rightPgBottom = c.rightY;
    }
    // A graphic on one page is keyed by that page, one on several pages by 0. ListDocumentGraphics
    // starts at page 0 to find the latter.
    id = GraphicID(OtherTag::PageGraphic, kind == kKindOnePage ? record.start : int16_t{0}, kNoSecondKey, -1);
}

void RegisterGraphicAttributesPageView(PageViewQuery query) {
    inPageView = query;
}

// Nothing is hidden or applied unless the dialog was accepted, and fileChanged stays false on
// Cancel. Hide and Show must bracket ApplyAttributes, so that the old area is erased while the
// graphic still has its old place.
bool EditGraphicAttributes(bool& fileChanged, HWND window, XGraphic& graphic, GraphicAttributeHandles* handles) {
    GraphicAttributesDlg state(graphic);
    fileChanged = false;
    if (!RunModalDialogBool(GraphicAttributesDlgId::kDialog, GraphicAttributesProc, window, &state,
                            ResourceLibraryHandle))
        return false;
    // The old frame goes from the screen before the graphic takes its new place and size.
    if (handles)
        handles->Hide(true);
    GraphicID newId = state.id;
    const GraphicID& old = graphic.Id();
    // The incident is left out of the comparison: the conversion always gives -1, which says
    // nothing about whether the place changed. Without a move a null id is passed, and the graphic
    // keeps the one it has.
    const bool moved = newId.tag != old.tag || newId.firstKey != old.firstKey || newId.secondKey != old.secondKey;
    graphic.ApplyAttributes(state.record, moved ? &newId : nullptr, false, nullptr, true, 0);
    if (handles)
        handles->Show(true);
    fileChanged = state.fileChanged;
    return true;
}

// When no transaction can be started the dialog is not shown. Once one is open, each way out
// closes it: ended on OK, cancelled otherwise.
bool EditGraphicAttributesFromList(HWND window, XGraphic& graphic) {
    if (StartEditTransaction(LibraryString::EditGraphicAttributesCaption) == 0)
        return false;
    bool fileChanged = false;
    const bool accepted = EditGraphicAttributes(fileChanged, window, graphic, nullptr);
    if (accepted)
        EndEditTransaction(true, true);
    else
        CancelEditTransaction();
    return accepted;
}

// The result tells whether the graphic exists, not whether it was listed. The loops of
// ListDocumentGraphics count on this: returning false for a filtered graphic would cut off the
// incidents after it.
bool AddGraphicListRow(int filter, const GraphicID& id, int16_t key, GraphicGroup& group,
                       const std::function<void(XGraphic&)>& addRow) {
    // May own the loaded graphic, which then goes when this function returns, so addRow must not
    // keep the reference.
    std::unique_ptr<XGraphic> held;
    XGraphic* graphic = group.Obtain(id, key, kNoSecondKey, held);
    if (!graphic)
        return false;
    const XFile* file = graphic->File();
    const bool missing = !file || file->IsMissing();
    // True in two cases: a missing file when missing ones are wanted, and a present file when they
    // are not.
    if (missing == (filter == GraphicListFilter::Missing))
        addRow(*graphic);
    return true;
}

// One group serves the whole walk. Each incident loop does its work in its condition and stops at
// the first id that yields no graphic.
void ListDocumentGraphics(int filter, const std::function<void(XGraphic&)>& addRow) {
    GraphicGroup group;
    auto offer = [&](const GraphicID& id, int16_t key) { return AddGraphicListRow(filter, id, key, group, addRow); };
    for (int16_t page = 0; page <= CountPagesAllParts(); ++page)
        for (int16_t n = 0; offer(GraphicID(OtherTag::PageGraphic, page, kNoSecondKey, n), page); ++n) {
        }
    const IULIST staves(kScoreIUList);
    for (int16_t measure = 1; measure <= MSPEC::CountMeasures(); ++measure)
        for (int slot = 1; slot <= staves.GetSize(); ++slot) {
            // Slots count from 1; an entry without a positive staff number is skipped and does not
            // end the measure.
            const int16_t staff = staves.GetEntry(slot, kIUPlainStaff);
            if (staff <= 0)
                continue;
            for (int16_t n = 0; offer(GraphicID(DetailTag::MeasureGraphic, staff, measure, n), 0); ++n) {
            }
        }
    // Shapes have no count to go by, so the first number without a graphic ends the listing.
    for (int16_t number = 1; offer(GraphicID(OtherTag::ShapeGraphic, number, kNoSecondKey, 0), 0); ++number) {
    }
}
