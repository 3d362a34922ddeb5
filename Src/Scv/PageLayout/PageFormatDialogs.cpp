/*
 * Runs the page format dialog over the score's or the linked parts' format and stores the result
 * as one undo step. RunPageFormatDialog copies the format into a PageFormatData, whose Init shows
 * it, whose Command keeps the fields consistent while the user edits, and whose Read stores it.
 * Write and ReadFields are exact opposites in their signs and offsets, so a change to one needs
 * the same change in the other. While the code itself writes fields, updating is set and Command
 * ignores the resulting notifications.
 */
#include "Scv/PageLayout/PageFormatDialogs.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Dialogs/PageSizes.h"
#include "Scv/PageLayout/PageLayoutEdits.h"
#include "Scv/PageLayout/PageLayoutState.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The dialog's items.
namespace Item {
constexpr int Height = 57258, Width = 57263, Portrait = 57264, Landscape = 57255, List = 57266;
constexpr int Percent = 57260;
constexpr int TopA = 57262, LeftA = 57259, BottomA = 57257, RightA = 57261;
constexpr int Facing = 28, TopB = 40, LeftB = 44, BottomB = 42, RightB = 46;
constexpr int FirstPage = 57253, FirstPageTop = 57256;
constexpr int SysTop = 57276, SysLeft = 57273, SysRight = 57275, SysBottom = 57271, Distance = 57272;
constexpr int FirstSystem = 57254, FirstSysTop = 57270, FirstSysLeft = 57269, FirstSysDistance = 57268;
constexpr int Scaling = 57274, StaffHeight = 57267, EffectiveSize = 57265, Unit = 57277;
} // namespace Item
// Lower bound for the page and system percentages as they are read: an entry of 5 is stored as 10.
constexpr int16_t kSmallestPercent = 10;
constexpr int kUnitNames = 1004;
// The staff height field shows a high-resolution distance: four times the record's value (1/16 MVPU).
constexpr int32_t kHeightToHiRes = 4;
// The staff height that counts as 100 per cent, in high-resolution units; divided by
// kHeightToHiRes it is 1536 in the record's units.
constexpr double kStandardStaffHiRes = 6144;

// The state of one run of the dialog. The format member stays as it was given until Read replaces
// it, so leaving the dialog without Read changes nothing in the document.
struct PageFormatData {
    LayoutPageFormat format;
    PageSizeList sizes;
    bool forParts = false;
    int unit = MeasurementUnit::Inches;
    bool updating = false;

    // The clamp matters because callers pass negated or offset 16-bit values computed in 32 bits:
    // -(-32768) is 32768, which a bare cast would turn back into -32768, while here it becomes
    // 32767.
    void SetDistance(HWND dialog, int id, int32_t value) {
        SetDlgItemUnits16(dialog, id, static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)), unit);
    }
    int16_t GetDistance(HWND dialog, int id) { return GetDlgItemUnits16(dialog, id, unit); }

    // Works from the two fields as they stand, not from format, so it can follow each keystroke.
    // The hundredths are cut off, not rounded: 8599 shows as "85 %".
    void ShowEffectiveSize(HWND dialog) {
        const int32_t height = GetDlgItemHiResUnits(dialog, Item::StaffHeight, unit);
        const int32_t size = EffectiveStaffSize(static_cast<int16_t>(RoundHalfAway(height / double(kHeightToHiRes))),
                                                GetDlgItemShort(dialog, Item::Scaling));
        char text[32];
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(size / 100));
        SetDlgItemTextA(dialog, Item::EffectiveSize, text);
    }
    // Sets the orientation and the list from the two sides without touching the size fields, so it
    // can run while the user types in them. A square page counts as portrait. Combo positions lie
    // one above the entry indexes of the size list, hence the + 1 here and the - 1 where Command
    // reads the list.
    void SelectSize(HWND dialog, int32_t height, int32_t width) {
        CheckRadioButton(dialog, Item::Portrait, Item::Landscape, height >= width ? Item::Portrait : Item::Landscape);
        SetDlgComboSelection(dialog, Item::List, sizes.MatchingEntry(height, width) + 1);
    }
    // The second set of margins, the first page's top and the first system's distances can be
    // edited only while their switches are checked. Disabled fields keep their text and ReadFields
    // still reads them.
    void Enable(HWND dialog) {
        const bool facing = IsDlgButtonChecked(dialog, Item::Facing) == BST_CHECKED;
        for (int id : {Item::TopB, Item::LeftB, Item::BottomB, Item::RightB})
            SetDlgItemEnabled(dialog, id, facing);
        SetDlgItemEnabled(dialog, Item::FirstPageTop, IsDlgButtonChecked(dialog, Item::FirstPage) == BST_CHECKED);
        const bool firstSystem = IsDlgButtonChecked(dialog, Item::FirstSystem) == BST_CHECKED;
        for (int id : {Item::FirstSysTop, Item::FirstSysLeft, Item::FirstSysDistance})
            SetDlgItemEnabled(dialog, id, firstSystem);
    }
    // Top and right margins and the system distances are stored with the opposite sign of what the
    // user sees: a stored margTopA of -300 shows as 300. The system's bottom also includes the
    // depth of the staff lines, which is taken off here and put back by ReadFields.
    void Write(HWND dialog, const LayoutPageFormat& f) {
        updating = true;
        SetDlgItemLong(dialog, Item::Height, f.pageHeight);
        SetDlgItemLong(dialog, Item::Width, f.pageWidth);
        SelectSize(dialog, f.pageHeight, f.pageWidth);
        SetDlgItemShort(dialog, Item::Percent, f.pagePercent);
        SetDistance(dialog, Item::TopA, -f.margTopA);
        SetDistance(dialog, Item::LeftA, f.margLeftA);
        SetDistance(dialog, Item::BottomA, f.margBottomA);
        SetDistance(dialog, Item::RightA, -f.margRightA);
        CheckDlgButton(dialog, Item::Facing, f.facingPages ? BST_CHECKED : BST_UNCHECKED);
        SetDistance(dialog, Item::TopB, -f.margTopB);
        SetDistance(dialog, Item::LeftB, f.margLeftB);
        SetDistance(dialog, Item::BottomB, f.margBottomB);
        SetDistance(dialog, Item::RightB, -f.margRightB);
        CheckDlgButton(dialog, Item::FirstPage, f.firstPageSwitch ? BST_CHECKED : BST_UNCHECKED);
        SetDistance(dialog, Item::FirstPageTop, -f.firstPageTop);
        SetDistance(dialog, Item::SysTop, -f.sysTop);
        SetDistance(dialog, Item::SysLeft, f.sysLeft);
        SetDistance(dialog, Item::SysRight, -f.sysRight);
        SetDistance(dialog, Item::SysBottom, -f.sysBottom - kStaffLinesDepth);
        SetDistance(dialog, Item::Distance, -f.sysDistance);
        CheckDlgButton(dialog, Item::FirstSystem, f.firstSystemSwitch ? BST_CHECKED : BST_UNCHECKED);
        SetDistance(dialog, Item::FirstSysTop, -f.firstSysTop);
        SetDistance(dialog, Item::FirstSysLeft, f.firstSysLeft);
        SetDistance(dialog, Item::FirstSysDistance, -f.firstSysDistance);
        SetDlgItemShort(dialog, Item::Scaling, f.sysPercent);
        SetDlgItemHiResUnits(dialog, Item::StaffHeight, f.staffHeight * kHeightToHiRes, unit);
        ShowEffectiveSize(dialog);
        Enable(dialog);
        updating = false;
    }
    // Starts from a copy of format, so members without a field in the dialog keep their values.
    // Distances are interpreted in the current unit, which must therefore still be the one the
    // fields were written in.
    LayoutPageFormat ReadFields(HWND dialog) {
        LayoutPageFormat f = format;
        f.pageHeight = GetDlgItemLong(dialog, Item::Height);
        f.pageWidth = GetDlgItemLong(dialog, Item::Width);
        f.pagePercent = std::max(GetDlgItemShort(dialog, Item::Percent), kSmallestPercent);
        f.margTopA = static_cast<int16_t>(-GetDistance(dialog, Item::TopA));
        f.margLeftA = GetDistance(dialog, Item::LeftA);
        f.margBottomA = GetDistance(dialog, Item::BottomA);
        f.margRightA = static_cast<int16_t>(-GetDistance(dialog, Item::RightA));
        f.facingPages = IsDlgButtonChecked(dialog, Item::Facing) == BST_CHECKED;
        f.margTopB = static_cast<int16_t>(-GetDistance(dialog, Item::TopB));
        f.margLeftB = GetDistance(dialog, Item::LeftB);
        f.margBottomB = GetDistance(dialog, Item::BottomB);
        f.margRightB = static_cast<int16_t>(-GetDistance(dialog, Item::RightB));
        f.firstPageSwitch = IsDlgButtonChecked(dialog, Item::FirstPage) == BST_CHECKED;
        f.firstPageTop = static_cast<int16_t>(-GetDistance(dialog, Item::FirstPageTop));
        f.sysTop = static_cast<int16_t>(-GetDistance(dialog, Item::SysTop));
        f.sysLeft = GetDistance(dialog, Item::SysLeft);
        f.sysRight = static_cast<int16_t>(-GetDistance(dialog, Item::SysRight));
        f.sysBottom = static_cast<int16_t>(-GetDistance(dialog, Item::SysBottom) - kStaffLinesDepth);
        f.sysDistance = static_cast<int16_t>(-GetDistance(dialog, Item::Distance));
        f.firstSystemSwitch = IsDlgButtonChecked(dialog, Item::FirstSystem) == BST_CHECKED;
        f.firstSysTop = static_cast<int16_t>(-GetDistance(dialog, Item::FirstSysTop));
        f.firstSysLeft = GetDistance(dialog, Item::FirstSysLeft);
        f.firstSysDistance = static_cast<int16_t>(-GetDistance(dialog, Item::FirstSysDistance));
        f.sysPercent = std::max(GetDlgItemShort(dialog, Item::Scaling), kSmallestPercent);
        // The field holds four times the record's value, so the result is divided and rounded:
        // 6144 gives 1536, and 6146 gives 1536.5, which is rounded to a whole number.
        f.staffHeight = static_cast<int16_t>(
            RoundHalfAway(GetDlgItemHiResUnits(dialog, Item::StaffHeight, unit) / double(kHeightToHiRes)));
        return f;
    }

    void Init(HWND dialog) {
        sizes.Load();
        sizes.FillPageSizePopup(dialog, Item::List);
        FillComboFromResource(dialog, Item::Unit, kUnitNames);
        SetDlgComboSelection(dialog, Item::Unit, unit);
        Write(dialog, format);
    }
    // The edit object lives until the function returns, so both the stored format and the second
    // saving of the options fall within its undo step.
    bool Read(HWND dialog) {
        SaveDocumentOptions();
        KeptEdit edit(forParts ? LibraryString::PartsPageFormatCaption : LibraryString::ScorePageFormatCaption);
        format = ReadFields(dialog);
        if (forParts)
            StorePartsPageFormat(format);
        else
            StoreScorePageFormat(format);
        SaveDocumentOptions();
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        // Without this return, each field set by Write would be answered as if the user had typed
        // it, recomputing the list and orientation from a half-written dialog.
        if (updating)
            return 1;
        switch (id) {
        case Item::Unit:
            if (code == CBN_SELCHANGE) {
                // The order matters: the fields are read in the old unit, then the unit changes,
                // then the same distances are written in the new one. Unsaved input survives the
                // switch because it travels in shown and not in format.
                const LayoutPageFormat shown = ReadFields(dialog);
                unit = std::max(GetDlgComboSelection(dialog, Item::Unit), 1);
                Write(dialog, shown);
            }
            return 1;
        case Item::List:
            if (code == CBN_SELCHANGE) {
                int32_t height = 0, width = 0;
                if (sizes.GetEntrySize(GetDlgComboSelection(dialog, Item::List) - 1, height, width)) {
                    // The chosen orientation is kept: with landscape checked, an entry of height
                    // 1000 and width 700 is entered as height 700 and width 1000.
                    const bool landscape = IsDlgButtonChecked(dialog, Item::Landscape) == BST_CHECKED;
                    updating = true;
                    SetDlgItemLong(dialog, Item::Height, landscape ? width : height);
                    SetDlgItemLong(dialog, Item::Width, landscape ? height : width);
                    updating = false;
                }
            }
            return 1;
        case Item::Portrait:
        case Item::Landscape: {
            const int32_t height = GetDlgItemLong(dialog, Item::Height), width = GetDlgItemLong(dialog, Item::Width);
            // The sides are exchanged only when they contradict the chosen orientation, so
            // clicking the checked button again or having a square page changes nothing.
            if ((id == Item::Portrait && height < width) || (id == Item::Landscape && width < height)) {
                updating = true;
                SetDlgItemLong(dialog, Item::Height, width);
                SetDlgItemLong(dialog, Item::Width, height);
                updating = false;
            }
            return 1;
        }
        case Item::Height:
        case Item::Width:
            if (code == EN_CHANGE) {
                updating = true;
                SelectSize(dialog, GetDlgItemLong(dialog, Item::Height), GetDlgItemLong(dialog, Item::Width));
                updating = false;
            }
            return 1;
        case Item::StaffHeight:
        case Item::Scaling:
            if (code == EN_CHANGE)
                ShowEffectiveSize(dialog);
            return 1;
        case Item::Facing:
        case Item::FirstPage:
        case Item::FirstSystem:
            Enable(dialog);
            return 1;
        default:
            return 0;
        }
    }
};
} // namespace

bool RunPageFormatDialog(HWND parent, bool forParts) {
    PageFormatData data;
    data.forParts = forParts;
    data.format = forParts ? GetPartsPageFormat() : GetScorePageFormat();
    // The dialog starts in the program's current unit; a unit picked in it stays in this local
    // record and ends with the dialog.
    data.unit = CurrentMeasurementUnit;
    return RunModalDialog(forParts ? PageFormatDialog::kPartsTemplate : PageFormatDialog::kScoreTemplate,
                          RecordDialogCallback<PageFormatData>, parent, &data, AfxGetResourceHandle()) == IDOK;
}

int32_t EffectiveStaffSize(int16_t staffHeight, int16_t scaling) {
    // Rounds twice, first the staff size and then its scaled value. A height of 1536 gives 1536 *
    // 4 * 10000 / 6144 = 10000, and a scaling of 85 makes that 8500, or 85 per cent.
    const int32_t size = RoundHalfAway(staffHeight * double(kHeightToHiRes) * 10000 / kStandardStaffHiRes);
    return RoundHalfAway(static_cast<double>(size) * scaling / 100);
}
