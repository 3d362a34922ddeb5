/*
 * Works out the menu state of a small set of commands and runs or claims a few program commands.
 * One table ties each page-arrangement id to a display mode and a facing flag, and both the state
 * query and the command handler look ids up in it. The state is first collected in a plain
 * CommandState and only then put on the menu item. Nothing is kept between calls: document, window
 * and part are asked afresh each time.
 */
#include "Scv/Win/Shell/CommandStates.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <array>

namespace {

struct PageArrangementCommand {
    UINT id;
    int mode;
    bool facing;
};

// The ids do not follow the order of the modes, so they are matched by search. Keep the count
// equal to the rows, since a spare entry would be zeroed and match id 0.
constexpr std::array<PageArrangementCommand, 8> kPageArrangementCommands{{
    {53178, PageDisplay::OnePage, false},
    {58507, PageDisplay::OnePage, true},
    {58508, PageDisplay::Rows, false},
    {53173, PageDisplay::Rows, true},
    {53174, PageDisplay::HorizontalRow, false},
    {53175, PageDisplay::HorizontalRow, true},
    {53176, PageDisplay::VerticalColumn, false},
    {53177, PageDisplay::VerticalColumn, true},
}};

bool IsPageViewShown() {
    return GetCurrentDocumentWindow() != nullptr && GetCurrentViewMode() == ViewMode::Page;
}

bool IsSpecialStaff(int16_t staff) {
    return InstToSlot(kFirstSpecialIUList, staff, kIUSpecialStaff) > 0;
}

HWND MainWindow() {
    return AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr;
}

} // namespace

// The outputs are written only on a match; after false the caller still has its own values.
bool GetPageArrangementCommand(UINT id, int& mode, bool& facing) {
    for (const PageArrangementCommand& command : kPageArrangementCommands)
        if (command.id == id) {
            mode = command.mode;
            facing = command.facing;
            return true;
        }
    return false;
}

int CountSpecialStaffDetails(int limit) {
    int count = 0;
    eDetailKey key;
    // The limit is tested first, so no further record is fetched once it is reached.
    while (count < limit && NextDetailInci(key, DetailTag::Transcription))
        if (IsSpecialStaff(key.cmper1))
            ++count;
    return count;
}

void GetCommandState(UINT id, CommandState& state) {
    // Clears what an earlier call left, so an unknown id changes nothing on the item.
    state = {};
    int mode = 0;
    bool facing = false;
    if (GetPageArrangementCommand(id, mode, facing)) {
        state.setEnable = true;
        state.enable = IsPageViewShown();
        state.setCheck = true;
        // Both parts must agree: with Rows shown and facing on, 53173 is checked and 58508 is not.
        state.check = GetPageDisplayMode() == mode && IsFacingPages() == facing;
        return;
    }
    switch (id) {
    case kCmdSpecialStaffDetail:
        state.setEnable = true;
        // A limit of 2 is enough to tell one from several: with five records the count stops at 2
        // and the command is disabled, as it is with none.
        state.enable = CountSpecialStaffDetails(2) == 1;
        break;
    case kCmdSpecialStaffList:
        state.setEnable = true;
        state.enable = CountInstruments(kFirstSpecialIUList, kIUSpecialStaff) == 1;
        break;
    case kCmdViewAddSpecialStaff:
    case kCmdSpecialStaffToggleToo:
        state.setEnable = true;
        state.enable = GetCurrentPartId() == 0;
        // The text is chosen even when the item is disabled.
        state.textId = CountInstruments(kFirstSpecialIUList, kIUSpecialStaff) > 0
                           ? LibraryString::RemoveSpecialStaffItem
                           : LibraryString::AddSpecialStaffItem;
        break;
    default:
        break;
    }
}

void UpdateCommandUI(CCmdUI& ui, UINT id) {
    CommandState state;
    GetCommandState(id, state);
    if (state.setEnable)
        ui.Enable(state.enable);
    if (state.setCheck)
        ui.SetCheck(state.check);
    if (state.textId != 0)
        ui.SetText(CachedStringResource(static_cast<UINT>(state.textId)).c_str());
}

bool HandleProgramCommand(UINT id) {
    int mode = 0;
    bool facing = false;
    switch (id) {
    case ProgramCommand::SynthSettings:
        OpenSoftSynthDialog(MainWindow());
        return true;
    case kCmdMIDISetup: {
        // Asked once, before the set-up runs, so the tool's before and after calls stay paired.
        const bool window = GetCurrentDocumentWindow() != nullptr;
        if (window)
            SendToCurrentTool(&ScorvoTool::OnBeforeMidiChange);
        ShowMIDIDriverSetup(MainWindow(), 0);
        if (window)
            SendToCurrentTool(&ScorvoTool::OnAfterMidiChange);
        // The devices behind the channels, and so their patch names, may have changed.
        InvalidatePatchMenus();
        return true;
    }
    case ProgramCommand::EditSelection:
        return true;
    default:
        // The mode and facing found are dropped; only the match counts here.
        return GetPageArrangementCommand(id, mode, facing);
    }
}
