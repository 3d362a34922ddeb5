/*
 * Runs the modal dialogs that edit an ossia's music, header and bounds, and the position of an
 * ossia assigned to a measure or a page. Each Run function copies the caller's records, gives the
 * dialog pointers to the copies, and copies them back when the dialog ends with OK. The main
 * dialog fills its controls on WM_INITDIALOG and reads them on OK, while the meter and the start
 * line go into the working record as they are chosen. Two results survive Cancel: the attachment
 * choice and an edited bracket list, which is saved at once.
 */
#include "Scv/Ossia/OssiaDialog.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/ScoreDialogs/MeasureNumberFields.h"
#include "Scv/ScoreDialogs/Selectors/ElementListDialog.h"
#include "Scv/ScoreDialogs/Staves/ClefSelector.h"
#include "Scv/ScoreDialogs/Staves/StaffCombo.h"
#include "Scv/ScoreDialogs/Staves/TimeSigDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kOssiaPageViewMode = 0;
constexpr UINT kNumberFieldLimit = 65535;
constexpr int kOssiaTimeSigCaption = 0;

struct StartLineButton {
    int button;
    uint16_t bits;
};
// The bits form one value in bits 4 to 7 and are not separate flags: 0x30 is a choice of its own,
// not 0x10 with 0x20. Both conversion functions search this table, so a new start line needs just
// a row here.
constexpr StartLineButton kStartLineButtons[] = {{23, 0x10}, {24, 0x20}, {27, 0x30}, {26, 0x40},
                                                 {25, 0x50}, {29, 0x60}, {28, 0x00}};

// What the dialog works on.
struct OssiaDialogRecord {
    // This and the next two pointers lead to the working copies in RunOssiaDialog, which live as
    // long as the modal dialog runs.
    OssiaMusic* music = nullptr;
    OssiaHeader* header = nullptr;
    OssiaBounds* bounds = nullptr;
    int16_t pendingKey = 0;
    // Holds the current choice. On OK the bits come from here, and the buttons themselves are not
    // read.
    int startLineButton = OssiaDialogId::kNoStartLine;
    bool measureAttached = true;
    // The measure and the page are there to be shown, and OK does not read them back.
    int16_t measure = 0;
    int16_t page = 0;
    bool allowSwitching = false;
    // The definition the clef picture draws.
    ClefSelector::ButtonItem clefPicture;
};

void Check(HWND dialog, int item, bool on) {
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// A button in the indeterminate state counts as not checked.
bool Checked(HWND dialog, int item) {
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// An empty or unreadable field gives 0, because GetDlgItemInt returns 0 when it cannot convert the
// text. Larger numbers stop at the 16-bit limit, so 70000 reads as 65535 and does not wrap to
// 4464.
uint16_t ReadNumberField(HWND dialog, int item) {
    return static_cast<uint16_t>(std::min<UINT>(GetDlgItemInt(dialog, item, nullptr, FALSE), kNumberFieldLimit));
}

void ShowAttachChoice(HWND dialog, OssiaDialogRecord& r) {
    using namespace OssiaDialogId;
    const bool pageView = Subsystem<ApplicationServices>().GetCurrentViewMode() == kOssiaPageViewMode;
    // Outside page view the measure choice is forced in the controls while r.measureAttached keeps
    // its value. The record follows the controls when the dialog is closed by OK or Cancel.
    if (!pageView) {
        Check(dialog, kMeasureAttached, true);
        Check(dialog, kPageAttached, false);
        DisableDlgItem(dialog, kPageAttached);
        DisableDlgItem(dialog, kPage);
    } else {
        Check(dialog, kMeasureAttached, r.measureAttached);
        Check(dialog, kPageAttached, !r.measureAttached);
        // Without permission to switch, the choice not in force is disabled together with its
        // number field.
        if (!r.allowSwitching) {
            DisableDlgItem(dialog, r.measureAttached ? kPageAttached : kMeasureAttached);
            DisableDlgItem(dialog, r.measureAttached ? kPage : kMeasure);
        }
    }
    SetDlgItemMeasure(dialog, kMeasure, r.measure);
    // The field is unsigned, so a page of -1 would otherwise appear as 4294967295. It shows as 0.
    SetDlgItemInt(dialog, kPage, static_cast<UINT>(std::max<int16_t>(r.page, 0)), FALSE);
}

void OpenOssiaDialog(HWND dialog, OssiaDialogRecord& r) {
    using namespace OssiaDialogId;
    ShowAttachChoice(dialog, r);
    const OssiaMusic& music = *r.music;
    SetupClefDisplay(dialog, kClef, r.clefPicture, r.header->clef);
    // InstToSlot can give a negative slot, which is raised to 0 before it goes to the popup.
    FillStaffCombo(dialog, kStaffPopup, kScoreIUList, 0,
                   static_cast<int16_t>(std::max(InstToSlot(kScoreIUList, music.qinst, -1), 0)));
    SetDlgItemMeasure(dialog, kSourceMeasure, music.qmeasure);
    // The cast shows the stored 16 bits as unsigned, matching ReadNumberField: 40000 is stored as
    // -25536 and appears as 40000 again.
    SetDlgItemInt(dialog, kList, static_cast<uint16_t>(r.header->group), FALSE);
    SetDlgItemInt(dialog, kPercent, static_cast<uint16_t>(music.percent), FALSE);
    SetDlgItemUnits(dialog, kTopAdd, r.bounds->topAdd, MeasurementUnit::Current);
    SetDlgItemUnits(dialog, kLeftAdd, r.bounds->leftAdd, MeasurementUnit::Current);
    SetDlgItemUnits16(dialog, kRightAdd, r.bounds->rightAdd, MeasurementUnit::Current);
    SetDlgItemUnits16(dialog, kCenterPull, r.bounds->centerPull, MeasurementUnit::Current);
    // The flag bits mean hidden and the boxes mean shown, so a box is checked when its bit is
    // clear.
    for (const OssiaHideBox& box : kOssiaHideBoxes)
        Check(dialog, box.item, !(music.flag & box.bit));
    r.startLineButton = OssiaStartLineButton(GetOssiaHeaderBits4to7(*r.header));
    for (const StartLineButton& b : kStartLineButtons)
        Check(dialog, b.button, b.button == r.startLineButton);
    r.pendingKey = r.header->key;
}

// Reads the controls into the working copies. It refuses nothing: where a control gives no usable
// staff or clef, the earlier value stays.
void AcceptOssiaDialog(HWND dialog, OssiaDialogRecord& r) {
    using namespace OssiaDialogId;
    r.measureAttached = Checked(dialog, kMeasureAttached);
    OssiaMusic& music = *r.music;
    if (const int16_t staff = GetComboStaff(dialog, kStaffPopup, kScoreIUList); staff > 0)
        music.qinst = staff;
    music.qmeasure = GetDlgItemMeasure(dialog, kSourceMeasure);
    r.header->group = static_cast<int16_t>(ReadNumberField(dialog, kList));
    music.percent = static_cast<int16_t>(ReadNumberField(dialog, kPercent));
    r.bounds->topAdd = GetDlgItemUnits(dialog, kTopAdd, MeasurementUnit::Current);
    r.bounds->leftAdd = GetDlgItemUnits(dialog, kLeftAdd, MeasurementUnit::Current);
    r.bounds->rightAdd = GetDlgItemUnits16(dialog, kRightAdd, MeasurementUnit::Current);
    r.bounds->centerPull = GetDlgItemUnits16(dialog, kCenterPull, MeasurementUnit::Current);
    // The hide bits are cleared together and then set for the unchecked boxes, which leaves the
    // other bits of the flag as they were.
    music.flag = static_cast<uint16_t>(music.flag & ~kOssiaHideBits);
    for (const OssiaHideBox& box : kOssiaHideBoxes)
        if (!Checked(dialog, box.item))
            music.flag |= box.bit;
    SetOssiaHeaderBits4to7(*r.header, OssiaStartLineBits(r.startLineButton));
    if (const uint16_t clef = GetClefDisplay(dialog, kClef); clef != kNoClefDisplay)
        r.header->clef = static_cast<int16_t>(clef);
    r.header->key = r.pendingKey;
}

// The time signature dialog on the header's meter; a composite flag it sets is kept, one it clears stays set.
void EditOssiaTimeSig(HWND dialog, OssiaDialogRecord& r) {
    // The header here is the working copy, so cancelling the main dialog also drops a meter
    // accepted in this one.
    OssiaHeader& h = *r.header;
    TimeSig time;
    time.beats = h.beats;
    time.beatDuration = h.divBeat;
    // The two TimeSig names differ by one letter: kCompositeBeats goes with CompositeTime,
    // kCompositeBeat with AbbreviatedTime. The code after the dialog uses the same pairs.
    time.flags = static_cast<uint16_t>(((h.flag & OssiaHeaderFlag::CompositeTime) ? TimeSig::kCompositeBeats : 0) |
                                       ((h.flag & OssiaHeaderFlag::AbbreviatedTime) ? TimeSig::kCompositeBeat : 0));
    if (!RunTimeSignatureDialog(dialog, kOssiaTimeSigCaption, &time, nullptr, nullptr))
        return;
    h.beats = time.beats;
    h.divBeat = static_cast<int16_t>(time.beatDuration);
    if (time.flags & TimeSig::kCompositeBeats)
        h.flag |= OssiaHeaderFlag::CompositeTime;
    if (time.flags & TimeSig::kCompositeBeat)
        h.flag |= OssiaHeaderFlag::AbbreviatedTime;
}

// The bracket list of the number in the list field edited, and stored at once: a list that does not exist is a new
// one, under the first free number, which the field then shows.
void EditOssiaBracketList(HWND dialog) {
    using namespace OssiaDialogId;
    // Zeroed, because a kind of 0 marks an unused place and ends the list when it is saved.
    ElementItem items[kBracketListCapacity] = {};
    uint16_t list = ReadNumberField(dialog, kList);
    if (list != 0 && CountDetailIncis(DetailTag::Brackets, list, 0) == 0)
        list = 0;
    // For a new list nothing is loaded, and the editor opens on the empty items.
    for (int16_t i = 0; list != 0 && i < kBracketListCapacity; ++i)
        LoadDetailInci(DetailTag::Brackets, list, 0, i, &items[i]);
    // The editor receives a bare array without a length, so its own capacity has to equal the size
    // of this one.
    static_assert(kBracketListCapacity == kEntryListCapacity);
    if (!RunEntryListDialog(dialog, items))
        return;
    // The number is picked after the editor was accepted, so cancelling creates no list.
    if (list == 0)
        list = GetFreeDetailCmp1(DetailTag::Brackets, 1, 0);
    // The list's elements are replaced: one deleted in the editor does not stay behind.
    DeleteDetailsMatching(DetailTag::Brackets, list, 0);
    // Saving stops at the first item without a kind, so the items have to stand together at the
    // front of the array.
    for (int16_t i = 0; i < kBracketListCapacity && items[i].kind != 0; ++i)
        SaveDetailInci(DetailTag::Brackets, list, 0, i, &items[i]);
    // The header takes the number from this field on OK. If the main dialog is cancelled, the list
    // stays saved while the header keeps its old number.
    SetDlgItemInt(dialog, kList, list, FALSE);
}

int OssiaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* r = static_cast<OssiaDialogRecord*>(userData);
    // Messages that arrive without a record are left unhandled, since everything below works on
    // it.
    if (!r)
        return 0;
    if (message == WM_INITDIALOG) {
        OpenOssiaDialog(dialog, *r);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    // The low word is the control's id. The notification code in the high word is not looked at,
    // so any notification from the controls listed runs their case.
    const int command = LOWORD(wParam);
    switch (command) {
    case IDOK:
        AcceptOssiaDialog(dialog, *r);
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        // The attachment choice is reported even on Cancel, and RunOssiaDialog passes it on in
        // both cases.
        r->measureAttached = Checked(dialog, OssiaDialogId::kMeasureAttached);
        EndDialogBool(dialog, FALSE);
        return 1;
    case OssiaDialogId::kTimeSig:
        EditOssiaTimeSig(dialog, *r);
        return 1;
    case OssiaDialogId::kClefButton:
        SetClefDisplay(dialog, OssiaDialogId::kClef,
                       static_cast<int16_t>(GetClefDisplay(dialog, OssiaDialogId::kClef)));
        return 1;
    case OssiaDialogId::kListButton:
        EditOssiaBracketList(dialog);
        return 1;
    default:
        if (command >= OssiaDialogId::kFirstStartLine && command <= OssiaDialogId::kLastStartLine) {
            // The buttons are kept exclusive here by unchecking the previous one. Pressing the
            // current button again must not uncheck it, hence the test.
            if (command != r->startLineButton)
                Check(dialog, r->startLineButton, false);
            r->startLineButton = command;
            return 1;
        }
        return 0;
    }
}

// Points at the fields of a working copy. A null width means a dialog without a width field, as
// for a measure's ossia, and one dialog procedure can so serve both kinds.
struct PositionRecord {
    int16_t* top = nullptr;
    int16_t* left = nullptr;
    int16_t* width = nullptr;
};

int OssiaPositionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace OssiaDialogId;
    auto* r = static_cast<PositionRecord*>(userData);
    if (!r)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemUnits16(dialog, kPositionTop, *r->top, MeasurementUnit::Current);
        SetDlgItemUnits16(dialog, kPositionLeft, *r->left, MeasurementUnit::Current);
        if (r->width)
            SetDlgItemUnits16(dialog, kPositionWidth, *r->width, MeasurementUnit::Current);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    // The values go into the caller's working copy, which is dropped unless the dialog ends with
    // OK.
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        *r->top = GetDlgItemUnits16(dialog, kPositionTop, MeasurementUnit::Current);
        *r->left = GetDlgItemUnits16(dialog, kPositionLeft, MeasurementUnit::Current);
        if (r->width)
            *r->width = GetDlgItemUnits16(dialog, kPositionWidth, MeasurementUnit::Current);
    });
}

} // namespace

// Takes the bits in their place, so 0x30 gives button 27. Bits that are not in the table give
// kNoStartLine.
int OssiaStartLineButton(uint16_t bits) {
    for (const StartLineButton& b : kStartLineButtons)
        if (b.bits == bits)
            return b.button;
    return OssiaDialogId::kNoStartLine;
}

// The reverse lookup. A button outside the table gives 0, the same bits as button 28.
uint16_t OssiaStartLineBits(int button) {
    for (const StartLineButton& b : kStartLineButtons)
        if (b.button == button)
            return b.bits;
    return 0;
}

bool RunOssiaDialog(HWND owner, OssiaMusic& music, OssiaHeader& header, OssiaBounds& bounds, int16_t page,
                    int16_t measure, bool allowSwitching, bool& measureAttached) {
    OssiaMusic m = music;
    OssiaHeader h = header;
    OssiaBounds b = bounds;
    // Also holds the clef picture the dialog draws from, so it has to last until the modal call
    // returns.
    OssiaDialogRecord r;
    r.music = &m;
    r.header = &h;
    r.bounds = &b;
    r.measureAttached = measureAttached;
    r.measure = measure;
    r.page = page;
    r.allowSwitching = allowSwitching;
    const bool ok = RunModalDialogBool(OssiaDialogId::kDialog, OssiaDialogProc, owner, &r, ResourceLibraryHandle);
    // Copied before the result is tested, so the caller gets the attachment choice after Cancel as
    // well.
    measureAttached = r.measureAttached;
    if (ok) {
        music = m;
        header = h;
        bounds = b;
    }
    return ok;
}

bool RunMeasureOssiaPositionDialog(HWND owner, MeasOssiaAssign& assign) {
    MeasOssiaAssign a = assign;
    // The null width tells the dialog procedure to leave that field alone.
    PositionRecord r{&a.topadd, &a.leftadd, nullptr};
    if (!RunModalDialogBool(OssiaDialogId::kMeasurePositionDialog, OssiaPositionDialogProc, owner, &r,
                            ResourceLibraryHandle))
        return false;
    assign = a;
    return true;
}

bool RunPageOssiaPositionDialog(HWND owner, PageOssiaAssign& assign) {
    PageOssiaAssign a = assign;
    // The page form adds the width, so all three pointers are set and all three fields are read
    // back.
    PositionRecord r{&a.topadd, &a.leftadd, &a.mwidth};
    if (!RunModalDialogBool(OssiaDialogId::kPagePositionDialog, OssiaPositionDialogProc, owner, &r,
                            ResourceLibraryHandle))
        return false;
    assign = a;
    return true;
}
