/*
 * Runs the tempo mark dialog, in which the note value and dot are owner-drawn bitmap buttons. The
 * dialog procedure passes start-up to Initialise, drawing to DrawButton and clicks to Command,
 * which keeps the buttons, ticks and enabled controls in step. The up or down state of the buttons
 * lives in a file-level array, not in the controls, so each change needs a redraw. On OK the
 * controls are gathered into the caller's record, and the dialog closes only if the choices fit
 * together.
 */
#include "Scv/PlugIns/Notation/TempoMarker/TempoMarker.h"

#include "Scv/PlugIns/Support/PdkDialogItems.h"
#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/Support/PdkTyped.h"

#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WinMessages.h"

#include <cstring>
#include <string>

namespace tempo {
namespace {

// Items of the dialog.
enum Item : int32_t {
    kOk = 1,
    kCancel = 2,
    kDot = 3,
    kMetronomeValue = 4,
    kPlaybackBox = 5,
    kHalfButton = 10,
    kQuarterButton = 11,
    kEighthButton = 12,
    kSixteenthButton = 13,
    kMeasureExpression = 15,
    kNoteExpression = 16,
    kTempoText = 1000,
    kAllStaves = 1001,
    kThisStaff = 1002,
    kStaffList = 1003,
    kStaffListCombo = 1004,
    kShowOnGroup = 1005,
    kDisplayMark = 1006,
    kDisplayText = 1007,
    kTopStaff = 1008,
    kEqualsLabel = 1009,
};
constexpr int16_t kComboSelection = 0;
constexpr int kTempoTextLimit = 80;
// Highest staff list id that is tried when the combo is filled.
constexpr int16_t kLastStaffList = 999;

// The bitmap buttons in the order their state words are kept (1 up, 0 down), the four note values first, with the
// plug-in's bitmaps of each look.
constexpr int kDotIndex = 4;
// This array, the two bitmap arrays and buttonUp share one index, so they must be changed
// together. Index 4, the dot, shows bitmap 12 when up and 11 when down.
constexpr int32_t kBeatButtons[] = {kHalfButton, kQuarterButton, kEighthButton, kSixteenthButton, kDot};
constexpr WORD kUpBitmaps[] = {4, 6, 8, 10, 12};
constexpr WORD kDownBitmaps[] = {3, 5, 7, 9, 11};
int16_t buttonUp[5] = {1, 1, 1, 1, 1};

bool Checked(HWND dialog, int32_t item) {
    return pdk::IsItemOn(dialog, item, kVersion);
}
void Check(HWND dialog, int32_t item, bool on) {
    pdk::SetItemOn(dialog, item, on, kVersion);
}
void Enable(HWND dialog, int32_t item, bool on) {
    pdk::EnableItem(dialog, item, on, kVersion);
}
// Flips the item from its present state, so callers that depend on the new state must read it
// afterwards.
void Toggle(HWND dialog, int32_t item) {
    Check(dialog, item, !Checked(dialog, item));
}

void RedrawButton(HWND dialog, int index) {
    if (HWND button = pdk::SX_GetDlgCntl(dialog, kBeatButtons[index], kVersion))
        InvalidateRect(button, nullptr, FALSE);
}

void RedrawButtons(HWND dialog) {
    for (int i = 0; i <= kDotIndex; ++i)
        RedrawButton(dialog, i);
}

// Returns -1 for a control that is not one of the bitmap buttons, which DrawButton then ignores.
int ButtonIndex(UINT item) {
    for (int i = 0; i <= kDotIndex; ++i)
        if (static_cast<UINT>(kBeatButtons[i]) == item)
            return i;
    return -1;
}

// The bitmap in its natural size with its top-left corner at (x, y), through a memory context in the target's
// mapping mode.
void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    SetMapMode(memory, GetMapMode(dc));
    SelectObject(memory, bitmap);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    // The bitmap's size is in pixels while BitBlt expects logical units, so it is converted
    // through the target context; in MM_TEXT, where they are equal, it stays the same.
    POINT size{info.bmWidth, info.bmHeight};
    DPtoLP(dc, &size, 1);
    POINT origin{0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
    // The context must go before the caller deletes the bitmap, because a bitmap still selected
    // into a context cannot be deleted.
    DeleteDC(memory);
}

void DrawButton(const DRAWITEMSTRUCT& draw) {
    const int index = ButtonIndex(draw.CtlID);
    if (index < 0)
        return;
    const WORD id = buttonUp[index] ? kUpBitmaps[index] : kDownBitmaps[index];
    // The bitmap is loaded afresh for each drawing and released after it; if loading fails, the
    // button's area is left as it is.
    if (HBITMAP bitmap = LoadBitmapW(pdk::PlugInModule(), MAKEINTRESOURCEW(id))) {
        DrawBitmapAt(draw.hDC, bitmap, draw.rcItem.left, draw.rcItem.top);
        DeleteObject(bitmap);
    }
}

// Tries each id from 1 to 999 and keeps those that load, since the ids may have gaps. Row i of the
// combo belongs to listIds[i]: with lists 1 and 4 present, the second row stands for id 4. This
// holds only while the combo keeps the order in which rows are added.
void FillStaffListCombo(HWND dialog, TempoDialogRecord& record) {
    record.listIds.clear();
    HWND combo = pdk::SX_GetDlgCntl(dialog, kStaffListCombo, kVersion);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (int16_t id = 1; id <= kLastStaffList; ++id) {
        char name[100] = {};
        int16_t key[4] = {id, 0, 0, 0};
        int32_t size = sizeof name - 1;
        if (!pdk::SX_LoadEData(pdk::kStaffListName, key, name, &size, kVersion))
            continue;
        // The name is ended at the size the host reports, 12 giving name[12] = 0; a size outside
        // the buffer ends it at the last byte instead.
        name[size >= 0 && size < static_cast<int32_t>(sizeof name) ? size : sizeof name - 1] = 0;
        const std::u16string wide = AnsiToWide(name);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        record.listIds.push_back(id);
    }
    if (!record.listIds.empty()) {
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
    } else {
        // With no lists, both the choice and its combo are disabled, so the user cannot pick a
        // list that is not there.
        Enable(dialog, kStaffListCombo, false);
        Enable(dialog, kStaffList, false);
    }
}

// The metronome value is needed for the printed mark and for playback, so it can be edited while
// either is ticked.
void UpdateMetronomeValueControls(HWND dialog) {
    const bool on = Checked(dialog, kDisplayMark) || Checked(dialog, kPlaybackBox);
    Enable(dialog, kMetronomeValue, on);
    Enable(dialog, kEqualsLabel, on);
}

// Sets up the dialog from the record. The staff lists are loaded first, because the choice of
// staves below depends on whether there are any.
void Initialise(HWND dialog, TempoDialogRecord& record) {
    FillStaffListCombo(dialog, record);
    for (int16_t& up : buttonUp)
        up = 1;
    // Exactly one note button ends up down. The shortest value wins if several flags are set, and
    // a quarter is taken if none is. The dot is separate and can go with any of them.
    if (record.flags & kSixteenth)
        buttonUp[3] = 0;
    else if (record.flags & kEighth)
        buttonUp[2] = 0;
    else if (record.flags & kQuarter)
        buttonUp[1] = 0;
    else if (record.flags & kHalf)
        buttonUp[0] = 0;
    else
        buttonUp[1] = 0;
    buttonUp[kDotIndex] = (record.flags & kDotted) ? 0 : 1;
    RedrawButtons(dialog);
    // The incoming value must be tested before it is overwritten with 1 below; it decides whether
    // the note expression choice is disabled.
    if (record.asMeasureExpression == 1)
        Enable(dialog, kNoteExpression, false);
    Check(dialog, kMeasureExpression, true);
    Check(dialog, kPlaybackBox, true);
    record.asMeasureExpression = 1;
    pdk::SX_SetDlgString(dialog, kMetronomeValue, record.metronome, kVersion);
    // First match wins: all staves, then a staff list if one exists, then this staff, with the top
    // staff as the fallback.
    int32_t show = kTopStaff;
    if (record.allStaves)
        show = kAllStaves;
    else if (record.onStaffList && !record.listIds.empty())
        show = kStaffList;
    else if (record.thisStaffOnly)
        show = kThisStaff;
    Check(dialog, show, true);
    if (show != kStaffList)
        Enable(dialog, kStaffListCombo, false);
    Enable(dialog, kTempoText, record.displayText != 0);
    Check(dialog, kDisplayText, record.displayText != 0);
    Check(dialog, kDisplayMark, record.displayMark != 0);
    UpdateMetronomeValueControls(dialog);
    pdk::SX_SetDlgFocus(dialog, kTempoText, kVersion);
}

// Makes the note buttons act as a group: the pressed one goes down and the others up. Pressing the
// one already down changes nothing, so a note value stays chosen at all times.
void PressNoteButton(HWND dialog, int index) {
    if (buttonUp[index] == 0)
        return;
    for (int i = 0; i < kDotIndex; ++i)
        buttonUp[i] = i == index ? 0 : 1;
    RedrawButtons(dialog);
}

void ChooseShowOn(HWND dialog, int32_t item) {
    // Ticks the chosen item and clears the other three in one pass, so exactly one remains; the
    // combo is usable only with the staff list choice.
    for (int32_t other : {kAllStaves, kThisStaff, kStaffList, kTopStaff})
        Check(dialog, other, other == item);
    Enable(dialog, kStaffListCombo, item == kStaffList);
}

// Copies the controls into the record and closes the dialog if the result is usable. The record is
// written before the final checks, so a refused OK has already changed it, and the next OK writes
// these choices again. The expression kind is not read here because Command keeps it up to date on
// each click.
void Ok(HWND dialog, TempoDialogRecord& record) {
    uint8_t flags = 0;
    const uint8_t kButtonFlags[] = {kHalf, kQuarter, kEighth, kSixteenth};
    for (int i = 0; i < kDotIndex; ++i)
        if (buttonUp[i] == 0)
            flags |= kButtonFlags[i];
    if (buttonUp[kDotIndex] == 0)
        flags |= kDotted;
    record.thisStaffOnly = Checked(dialog, kThisStaff);
    record.allStaves = Checked(dialog, kAllStaves);
    record.onStaffList = Checked(dialog, kStaffList);
    record.topStaff = Checked(dialog, kTopStaff);
    record.displayText = Checked(dialog, kDisplayText);
    record.displayMark = Checked(dialog, kDisplayMark);
    char text[kTempoTextLimit + 1] = {};
    pdk::SX_GetDlgString(dialog, kTempoText, text, kTempoTextLimit + 1, kVersion);
    std::strncpy(record.tempoText, text, sizeof record.tempoText - 1);
    if (record.onStaffList) {
        // The host counts rows from 1, so the second row becomes index 1. If no valid row is
        // selected, the mark falls back to all staves, and chosenList is left untouched.
        const int32_t index = pdk::SX_GetDlgItemVal(dialog, kStaffListCombo, kComboSelection, kVersion) - 1;
        if (index < 0 || index >= static_cast<int32_t>(record.listIds.size())) {
            record.onStaffList = 0;
            record.allStaves = 1;
        } else {
            record.chosenList = record.listIds[static_cast<size_t>(index)];
        }
    }
    pdk::SX_GetDlgString(dialog, kMetronomeValue, record.metronome, sizeof record.metronome, kVersion);
    if (Checked(dialog, kPlaybackBox))
        flags |= kPlayback;
    record.flags = flags;
    // A mark to print or play needs a number, so an empty value shows a message and keeps the
    // dialog open.
    if ((record.displayMark || (flags & kPlayback)) && !record.metronome[0]) {
        pdk::SX_AlertMessage(dialog, kMessageBox, kNoMetronomeValue, nullptr, kVersion);
        return;
    }
    // With no text, no mark and no playback there would be nothing to create.
    if (!record.displayText && !record.displayMark && !(flags & kPlayback)) {
        pdk::SX_AlertMessage(dialog, kMessageBox, kNothingSelected, nullptr, kVersion);
        return;
    }
    pdk::SX_EndDialog(dialog, kVersion);
}

// Handles one clicked item and returns whether it was known; the dialog procedure passes that on
// to Windows.
bool Command(HWND dialog, int32_t item, TempoDialogRecord& record) {
    switch (item) {
    case kHalfButton:
    case kQuarterButton:
    case kEighthButton:
    case kSixteenthButton:
        PressNoteButton(dialog, item - kHalfButton);
        return true;
    case kDot:
        // The dot flips by itself and leaves the note buttons alone, so only it is redrawn.
        buttonUp[kDotIndex] = buttonUp[kDotIndex] ? 0 : 1;
        RedrawButton(dialog, kDotIndex);
        return true;
    case kPlaybackBox:
    case kDisplayMark:
        Toggle(dialog, item);
        // Must follow the toggle, as it reads the new ticks.
        UpdateMetronomeValueControls(dialog);
        return true;
    case kDisplayText:
        Toggle(dialog, item);
        Enable(dialog, kTempoText, Checked(dialog, kDisplayText));
        return true;
    case kMeasureExpression:
        if (record.asMeasureExpression == 1)
            return true;
        record.asMeasureExpression = 1;
        Check(dialog, kMeasureExpression, true);
        Check(dialog, kNoteExpression, false);
        for (int32_t on : {kAllStaves, kThisStaff, kTopStaff, kShowOnGroup})
            Enable(dialog, on, true);
        // Enabled again only if lists were found, to match the state set at the start.
        Enable(dialog, kStaffList, !record.listIds.empty());
        return true;
    case kNoteExpression:
        if (record.asMeasureExpression == 0)
            return true;
        // A note expression takes no choice of staves, so those items are disabled along with the
        // combo; their ticks are kept for a return to the measure expression.
        record.asMeasureExpression = 0;
        Check(dialog, kNoteExpression, true);
        Check(dialog, kMeasureExpression, false);
        for (int32_t off : {kAllStaves, kThisStaff, kTopStaff, kStaffList, kShowOnGroup, kStaffListCombo})
            Enable(dialog, off, false);
        return true;
    case kAllStaves:
    case kThisStaff:
    case kStaffList:
    case kTopStaff:
        ChooseShowOn(dialog, item);
        return true;
    case kOk:
        Ok(dialog, record);
        return true;
    case kCancel:
        // Marks the record for the caller, since the dialog closes through the same host call
        // after OK and after cancel.
        record.cancelled = 1;
        pdk::SX_EndDialog(dialog, kVersion);
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns 0 for messages it does not handle, so that they get the default treatment, and also when
// no record was passed.
intptr_t TempoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* user) {
    auto* record = static_cast<TempoDialogRecord*>(user);
    if (!record)
        return 0;
    if (message == WM_INITDIALOG) {
        Initialise(dialog, *record);
        return 1;
    }
    // Button looks are kept outside the controls, so all five are painted again when the window or
    // the application is activated or deactivated.
    if (message == WM_ACTIVATE || message == WM_ACTIVATEAPP) {
        RedrawButtons(dialog);
        return 1;
    }
    if (message == WM_DRAWITEM) {
        if (const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
            DrawButton(*draw);
        return 1;
    }
    // BN_CLICKED is 0, so commands sent by Enter and Escape reach Command in the same way as
    // clicks.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        return Command(dialog, static_cast<int32_t>(LOWORD(wParam)), *record) ? 1 : 0;
    return 0;
}

} // namespace tempo
