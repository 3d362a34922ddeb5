/*
 * Runs the dialog that edits the tie contours of the document options and stores the result as one
 * edit. EditTieContour loads a TieContourRecord from TieOptions, RunTieContourDialog lets
 * TieContourData work on a copy of it, and after OK StoreTieContourRecord writes it back. One set
 * of fields serves the four contours: what is on screen belongs to shownEntry and is kept by
 * calling StoreEntry before that index moves. The three span contours share their heights, which
 * the showing, storing and writing code must treat alike.
 */
#include "Scv/DataChecks/TieContourDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/DataChecks/SlurContourDialog.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

// Unity builds join this file with others: its own names stay in a namespace of their own.
namespace TieContourParts {

namespace Item = TieContourDialog::Item;

constexpr UINT kExclamation = 0x30;
constexpr int kPercentDecimals = 2;
constexpr float kDefaultLineWidth = 1.0f;

// The entry shown last and the line width, kept from one opening to the next.
int shownEntry = 0;
float lineWidth = kDefaultLineWidth;
const GlobalReset tieContourReset([] {
    shownEntry = 0;
    lineWidth = kDefaultLineWidth;
});

bool SharesHeight(int entry) {
    return entry < TieContourRecord::kSharedHeights;
}

// The picture each point's edit shows while it has the focus.
int PictureOf(int id) {
    // The percentage and the height of one point share a picture, while each inset distance has
    // its own. The result 0 tells Command that the control is not one of these edits.
    switch (id) {
    case Item::LeftInset:
        return Item::LeftInsetPicture;
    case Item::RightInset:
        return Item::RightInsetPicture;
    case Item::LeftPercent:
    case Item::LeftHeight:
        return Item::LeftPointPicture;
    case Item::RightPercent:
    case Item::RightHeight:
        return Item::RightPointPicture;
    default:
        return 0;
    }
}

// The dialog's state. Edits go into record, and Read alone writes to *caller, after the spans have
// passed their test. The pointer must be set before Init runs, since Init copies through it.
struct TieContourData {
    TieContourRecord* caller = nullptr;
    TieContourRecord record;
    DlgPopupControl entries;
    HWND dialog = nullptr;
    bool fractions = true;
    // The heights as shown: a height is written only when the user changed it.
    int16_t shownLeftHeight = 0, shownRightHeight = 0;

    static int Unit() { return CurrentMeasurementUnit; }

    // Relies on the picture ids being consecutive, 28 to 32: one pass shows the picture asked for
    // and hides the other four.
    void ShowPicture(int picture) {
        for (int id = Item::Picture; id <= Item::RightPointPicture; ++id)
            ShowWindow(GetDlgItem(dialog, id), id == picture ? SW_SHOW : SW_HIDE);
    }
    // Takes the avoid state from the check box but the inset mode from fractions, so both must be
    // up to date before the call; ShowAll therefore calls this last.
    void Enable() {
        const bool avoid = IsDlgButtonChecked(dialog, Item::AvoidLines) == BST_CHECKED;
        SetDlgItemEnabled(dialog, Item::Clearance, avoid);
        SetDlgItemEnabled(dialog, Item::InsideStaff, avoid);
        // The insets the tie is drawn with are editable, the others not; the heights serve in both modes.
        for (int id : {Item::LeftPercent, Item::RightPercent})
            SetDlgItemEnabled(dialog, id, fractions);
        for (int id : {Item::LeftInset, Item::RightInset})
            SetDlgItemEnabled(dialog, id, !fractions);
    }
    void ShowEntry() {
        const TieContourEntry& e = record.entries[shownEntry];
        const TieContourEntry& heights = SharesHeight(shownEntry) ? record.entries[0] : e;
        SetDlgItemDouble(dialog, Item::LeftPercent, SlurInsetPercent(e.leftFraction), kPercentDecimals);
        SetDlgItemDouble(dialog, Item::RightPercent, SlurInsetPercent(e.rightFraction), kPercentDecimals);
        SetDlgItemUnits16(dialog, Item::LeftInset, e.leftInset, Unit());
        SetDlgItemUnits16(dialog, Item::RightInset, e.rightInset, Unit());
        SetDlgItemUnits16(dialog, Item::LeftHeight, heights.leftHeight, Unit());
        SetDlgItemUnits16(dialog, Item::RightHeight, heights.rightHeight, Unit());
        // Remembered so that StoreEntry can tell an edited height from an untouched one. With left
        // heights 8, 10 and 12 in the first three entries, entry 1 shows the 8 of entry 0; storing
        // that unchanged 8 must not flatten the 10 and 12.
        shownLeftHeight = heights.leftHeight;
        shownRightHeight = heights.rightHeight;
    }
    // Has to run before shownEntry changes. Both the percentages and the distances are read,
    // whichever pair is enabled, so the record keeps both whatever the mode.
    void StoreEntry() {
        TieContourEntry& e = record.entries[shownEntry];
        e.leftFraction = SlurInsetFromPercent(GetDlgItemDouble(dialog, Item::LeftPercent));
        e.rightFraction = SlurInsetFromPercent(GetDlgItemDouble(dialog, Item::RightPercent));
        e.leftInset = GetDlgItemUnits16(dialog, Item::LeftInset, Unit());
        e.rightInset = GetDlgItemUnits16(dialog, Item::RightInset, Unit());
        if (const int16_t h = GetDlgItemUnits16(dialog, Item::LeftHeight, Unit()); h != shownLeftHeight)
            WriteTieContourHeight(record, shownEntry, true, h);
        if (const int16_t h = GetDlgItemUnits16(dialog, Item::RightHeight, Unit()); h != shownRightHeight)
            WriteTieContourHeight(record, shownEntry, false, h);
        // The same entry can be stored again after Read has turned the spans down. If 8 was shown
        // and 10 stored, a return to 8 would match a stale 8 and be skipped, leaving 10 in the
        // record.
        shownLeftHeight = SharesHeight(shownEntry) ? record.entries[0].leftHeight : e.leftHeight;
        shownRightHeight = SharesHeight(shownEntry) ? record.entries[0].rightHeight : e.rightHeight;
    }
    void ShowAll() {
        entries.SelectValue(shownEntry);
        const int spans[] = {Item::ShortSpan, Item::MediumSpan, Item::LongSpan};
        for (int k = 0; k < TieContourRecord::kSharedHeights; ++k)
            SetDlgItemUnits16(dialog, spans[k], record.entries[k].span, Unit());
        ShowEntry();
        CheckDlgButton(dialog, Item::AvoidLines, record.curveStyle != 0 ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemUnits16(dialog, Item::Clearance, record.styleValue, Unit());
        CheckDlgButton(dialog, Item::InsideStaff, record.secondCheckOption ? BST_CHECKED : BST_UNCHECKED);
        // Any mode other than 1 counts as distances. This must be set before Enable, which picks
        // the editable insets by it.
        fractions = record.pointMode == 1;
        CheckRadioButton(dialog, Item::Percentages, Item::Distances, fractions ? Item::Percentages : Item::Distances);
        CheckRadioButton(dialog, Item::Interpolate, Item::MediumBetween,
                         record.radioOption ? Item::Interpolate : Item::MediumBetween);
        SetDlgItemUnits16(dialog, Item::FirstThickness, record.firstDistance, Unit());
        SetDlgItemUnits16(dialog, Item::SecondThickness, record.secondDistance, Unit());
        CheckDlgButton(dialog, Item::BreakContour, record.firstCheckOption ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemUnitsDouble(dialog, Item::LineWidth, record.thickness, Unit());
        Enable();
    }

    void Init(HWND d) {
        dialog = d;
        record = *caller;
        entries.AttachWithValues(dialog, Item::Entry, TieContourDialog::kEntryList, false);
        // List positions start at 1 but entry indexes at 0, so position 1 carries value 0 and the
        // selected value serves as an index into record.entries.
        for (int p = 1; p <= entries.GetCount(); ++p)
            entries.SetItemValue(p, p - 1);
        shownEntry = std::clamp(shownEntry, 0, TieContourRecord::kEntries - 1);
        ShowAll();
        ShowPicture(Item::Picture);
    }
    // Collects the fields into record and hands it over if the spans are in order. For the line
    // avoidance, a cleared box gives curveStyle 0, while a checked one turns 0 into 2 and leaves
    // another value, such as 1, as it was.
    bool Read(HWND) {
        StoreEntry();
        const int spans[] = {Item::ShortSpan, Item::MediumSpan, Item::LongSpan};
        for (int k = 0; k < TieContourRecord::kSharedHeights; ++k)
            record.entries[k].span = GetDlgItemUnits16(dialog, spans[k], Unit());
        // A document's own way of avoiding the lines stays while they are avoided.
        if (IsDlgButtonChecked(dialog, Item::AvoidLines) != BST_CHECKED)
            record.curveStyle = 0;
        else if (record.curveStyle == 0)
            record.curveStyle = TieContourRecord::kAvoidingStyle;
        record.styleValue = GetDlgItemUnits16(dialog, Item::Clearance, Unit());
        record.secondCheckOption = IsDlgButtonChecked(dialog, Item::InsideStaff) == BST_CHECKED ? 1 : 0;
        record.pointMode = fractions ? 1 : 0;
        record.radioOption = IsDlgButtonChecked(dialog, Item::Interpolate) == BST_CHECKED ? 1 : 0;
        record.firstDistance = GetDlgItemUnits16(dialog, Item::FirstThickness, Unit());
        record.secondDistance = GetDlgItemUnits16(dialog, Item::SecondThickness, Unit());
        record.firstCheckOption = IsDlgButtonChecked(dialog, Item::BreakContour) == BST_CHECKED ? 1 : 0;
        record.thickness = static_cast<float>(GetDlgItemUnitsDouble(dialog, Item::LineWidth, Unit()));
        if (!TieSpansAscend(record)) {
            AlertBox(dialog, kExclamation, LibraryString::TieSpanOrderMessage);
            return false;
        }
        *caller = record;
        return true;
    }
    int Command(HWND, int id, int code) {
        // When the focus moves from one of these edits to another, Windows reports the loss before
        // the gain, so the plain picture gives way to the new one and not the reverse.
        if (const int picture = PictureOf(id)) {
            if (code == EN_SETFOCUS)
                ShowPicture(picture);
            else if (code == EN_KILLFOCUS)
                ShowPicture(Item::Picture);
            return 1;
        }
        switch (id) {
        case Item::Entry:
            if (code != CBN_SELCHANGE)
                return 0;
            // The fields still hold the old entry here, so they are stored under the old index
            // before it moves and ShowEntry overwrites them.
            StoreEntry();
            shownEntry = std::clamp(static_cast<int>(entries.GetSelectedValue()), 0, TieContourRecord::kEntries - 1);
            ShowEntry();
            return 1;
        case Item::AvoidLines:
            if (code == BN_CLICKED)
                Enable();
            return 1;
        case Item::Percentages:
        case Item::Distances:
            if (code != BN_CLICKED)
                return 0;
            CheckRadioButton(dialog, Item::Percentages, Item::Distances, id);
            if (fractions != (id == Item::Percentages)) {
                fractions = id == Item::Percentages;
                Enable();
            }
            return 1;
        case Item::Interpolate:
        case Item::MediumBetween:
            if (code == BN_CLICKED)
                CheckRadioButton(dialog, Item::Interpolate, Item::MediumBetween, id);
            return 1;
        case Item::Default:
            if (code != BN_CLICKED)
                return 0;
            // Replaces the whole working record, spans and line width included, without
            // StoreEntry, so text typed before the click is dropped. *caller stays as it was until
            // Read accepts the dialog.
            record = DefaultTieContour();
            shownEntry = 0;
            ShowAll();
            return 1;
        default:
            return 0;
        }
    }
};

} // namespace TieContourParts

TieContourRecord DefaultTieContour() {
    TieContourRecord r;
    // The values run span, then fraction, inset and height for the left point, and the same three
    // for the right. 409 of 2048 parts is close to 20 percent of the span. The heights of entries
    // 0 to 2 agree, since they are shared.
    r.entries[0] = {174, 409, 18, 8, 409, 18, 8};
    r.entries[1] = {288, 409, 36, 8, 409, 36, 8};
    r.entries[2] = {576, 409, 50, 8, 409, 50, 8};
    r.entries[3] = {0, 409, 18, 8, 409, 18, 8};
    r.curveStyle = TieContourRecord::kAvoidingStyle;
    r.styleValue = 8;
    r.pointMode = 1;
    r.radioOption = 1;
    r.firstDistance = r.secondDistance = 6;
    r.firstCheckOption = 0;
    r.secondCheckOption = 1;
    r.thickness = TieContourParts::kDefaultLineWidth;
    return r;
}

void LoadTieContourRecord(TieContourRecord& r) {
    for (int k = 0; k < TieContourRecord::kEntries; ++k) {
        const TieContourDef c = TieOptions::Contour(k);
        r.entries[k] = {c.span,           c.firstFraction,  c.firstDistance, c.firstHeight,
                        c.secondFraction, c.secondDistance, c.secondHeight};
    }
    r.curveStyle = TieOptions::Word(TieOpt::AvoidLines);
    r.styleValue = TieOptions::Word(TieOpt::LineClearance);
    r.pointMode = TieOptions::Word(TieOpt::FractionInsets) == 1 ? 1 : 0;
    r.radioOption = TieOptions::Flag(TieOpt::Interpolate) ? 1 : 0;
    r.firstDistance = TieOptions::Word(TieOpt::FirstThickness);
    r.secondDistance = TieOptions::Word(TieOpt::SecondThickness);
    r.firstCheckOption = TieOptions::Flag(TieOpt::SystemBreakContour) ? 1 : 0;
    r.secondCheckOption = TieOptions::Flag(TieOpt::AvoidInsideStaff) ? 1 : 0;
    // Comes from the namespace variable and not from TieOptions, so it is the width last stored in
    // this run, or the default 1.0.
    r.thickness = TieContourParts::lineWidth;
}

void StoreTieContourRecord(const TieContourRecord& r) {
    for (int k = 0; k < TieContourRecord::kEntries; ++k) {
        const TieContourEntry& e = r.entries[k];
        TieOptions::SetContour(k, TieContourDef{e.span, e.leftFraction, e.leftHeight, e.leftInset, e.rightFraction,
                                                e.rightHeight, e.rightInset});
    }
    TieOptions::SetWord(TieOpt::AvoidLines, static_cast<int16_t>(r.curveStyle));
    TieOptions::SetWord(TieOpt::LineClearance, r.styleValue);
    TieOptions::SetWord(TieOpt::FractionInsets, static_cast<int16_t>(r.pointMode));
    TieOptions::SetWord(TieOpt::Interpolate, r.radioOption);
    TieOptions::SetWord(TieOpt::FirstThickness, r.firstDistance);
    TieOptions::SetWord(TieOpt::SecondThickness, r.secondDistance);
    TieOptions::SetWord(TieOpt::SystemBreakContour, r.firstCheckOption);
    TieOptions::SetWord(TieOpt::AvoidInsideStaff, r.secondCheckOption);
    TieContourParts::lineWidth = r.thickness;
}

void WriteTieContourHeight(TieContourRecord& record, int entry, bool left, int16_t height) {
    if (entry < 0 || entry >= TieContourRecord::kEntries)
        return;
    // A shared entry widens the write to entries 0 to 2: a left height of 10 for entry 1 goes into
    // all three, whereas entry 3 gives the range 3 to 3.
    const int first = TieContourParts::SharesHeight(entry) ? 0 : entry;
    const int last = TieContourParts::SharesHeight(entry) ? TieContourRecord::kSharedHeights - 1 : entry;
    for (int k = first; k <= last; ++k)
        (left ? record.entries[k].leftHeight : record.entries[k].rightHeight) = height;
}

// Equal neighbours pass: 174, 288, 288 is accepted, 300, 288, 576 is not. Entry 3 takes no part,
// so its span may be 0.
bool TieSpansAscend(const TieContourRecord& r) {
    return r.entries[0].span <= r.entries[1].span && r.entries[1].span <= r.entries[2].span;
}

bool RunTieContourDialog(HWND parent, TieContourRecord& record) {
    TieContourParts::TieContourData data;
    data.caller = &record;
    return RunModalDialog(TieContourDialog::kTemplate, RecordDialogCallback<TieContourParts::TieContourData>, parent,
                          &data, ResourceLibraryHandle) == IDOK;
}

bool EditTieContour(HWND parent) {
    TieContourRecord record;
    LoadTieContourRecord(record);
    // A cancelled dialog returns before the KeptEdit is made, so no edit is begun and no option is
    // written.
    if (!RunTieContourDialog(parent, record))
        return false;
    {
        // The inner block ends this object's lifetime after the options are stored and saved, and
        // before the views are updated.
        KeptEdit edit(LibraryString::TieContourCaption);
        StoreTieContourRecord(record);
        SaveDocumentOptions();
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}
