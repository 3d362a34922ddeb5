/*
 * Runs the modal dialog that defines one instrument, and the two list window operations that open
 * it, for a new instrument and for an existing one. Both operations fill a local block, let the
 * dialog edit it, and touch the instrument list or the playback model only after DoModal returns
 * IDOK. The dialog converts between the 1-based channel on screen and the 0-based one in the
 * block, and leaves kind, bank and program to its patch group. A new instrument must enter the
 * list first, because its percussion map is set by the number the list gives it.
 */
#include "Scv/ScoreManager/NewInstrumentDialog.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WinUser.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/ScoreDialogs/WinMenu.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"

#include <algorithm>

namespace {

namespace DefinitionItem {
inline constexpr int kName = 6, kChannel = 8, kKindLabel = 9, kKind = 10, kMsbLabel = 11, kLsbLabel = 12,
                     kProgramLabel = 13, kMsb = 14, kLsb = 15, kProgram = 16, kGeneralMidi = 17, kGeneralMidiLabel = 18,
                     kPatches = 24, kPercussionMap = 27;
} // namespace DefinitionItem

// The first two are counts, so the fields accept 1 to 128; the bank limit is itself a valid value,
// so banks run from 0 to 127.
constexpr int kDefinitionChannels = 128, kDefinitionPrograms = 128, kDefinitionHighestBank = 127;

} // namespace

// The block is the caller's and must outlive the dialog. Name, channel and patch reach it only on
// an accepted OK, but a percussion map is stored as soon as it is picked, so a caller must ignore
// the block after a cancel.
SVNewInstrumentDialog::SVNewInstrumentDialog(InstrumentBlock& block)
    : SVScorvoDialog(kNewInstrumentDialog, nullptr, true), block_(block) {}

BOOL SVNewInstrumentDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    SetItemTextWDirect(DefinitionItem::kName, block_.name.c_str());
    SetItemInt(DefinitionItem::kChannel, block_.channel + 1);
    group_.Init(m_hWnd,
                {DefinitionItem::kKind, DefinitionItem::kKindLabel, DefinitionItem::kMsb, DefinitionItem::kMsbLabel,
                 DefinitionItem::kLsb, DefinitionItem::kLsbLabel, DefinitionItem::kProgram,
                 DefinitionItem::kProgramLabel, DefinitionItem::kGeneralMidi, DefinitionItem::kGeneralMidiLabel, 0,
                 DefinitionItem::kPatches},
                block_.channel, true);
    group_.SetPatch(block_.patch);
    group_.EnableGroup();
    ShowMap();
    return TRUE;
}

void SVNewInstrumentDialog::ShowMap() {
    std::u16string name;
    // A negative map number means none is set; that case and a map whose name cannot be fetched
    // both show the general "none" text.
    if (block_.percussionMap < 0 || !GetPercMidiMapName(block_.percussionMap, name))
        name = CachedStringResource(LibraryString::NoRouteText);
    SetItemTextWDirect(DefinitionItem::kPercussionMap, name.c_str());
}

BOOL SVNewInstrumentDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == DefinitionItem::kPercussionMap && code == BN_CLICKED) {
        SVMenu* maps = GetPercMIDIMapMenu();
        if (maps && maps->GetHMenu()) {
            RECT button{};
            ::GetWindowRect(GetItem(DefinitionItem::kPercussionMap), &button);
            const auto chosen = static_cast<int>(TrackPopupMenu(maps->GetHMenu(), TPM_RETURNCMD | TPM_NONOTIFY,
                                                                button.left, button.bottom, 0, m_hWnd, nullptr));
            // Menu commands are the map number plus one, since TrackPopupMenu returns 0 when the
            // menu is dismissed. Command 3 stores map 2, and a dismissal keeps the previous map.
            if (chosen > 0) {
                block_.percussionMap = chosen - 1;
                ShowMap();
            }
        }
        return TRUE;
    }
    // The patch group takes the button's click as notification 1, as the popups' selection changes.
    const bool forwarded =
        ((id == DefinitionItem::kKind || id == DefinitionItem::kGeneralMidi) && code == CBN_SELCHANGE) ||
        (id == DefinitionItem::kPatches && code == BN_CLICKED) || (id == DefinitionItem::kProgram && code == EN_CHANGE);
    // A notification the group answers with 0 still goes on to the base class.
    if (forwarded && group_.OnCommand(id, id == DefinitionItem::kPatches ? 1 : code) != 0)
        return TRUE;
    return SVScorvoDialog::OnCommand(wParam, lParam);
}

// The limits select the alert: with low below high the label is put into a range message, while 0,
// 0 shows it as a complete message of its own. The offending field then gets the focus with its
// text selected, ready to be overtyped.
bool SVNewInstrumentDialog::Refuse(int field, UINT labelOrAlert, int low, int high) {
    if (low < high)
        ShowRangeAlert(m_hWnd, low, high, labelOrAlert);
    else
        AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, labelOrAlert);
    FocusItem(field);
    ::SendMessageW(GetItem(field), EM_SETSEL, 0, -1);
    return false;
}

// Each failed check returns before the base OnOK, which keeps the dialog open. The block is
// written only after the last check, so a refusal leaves its name, channel and patch as they were.
void SVNewInstrumentDialog::OnOK() {
    const int channel = GetItemInt(DefinitionItem::kChannel);
    if (channel < 1 || channel > kDefinitionChannels) {
        Refuse(DefinitionItem::kChannel, LibraryString::ChannelWhat, 1, kDefinitionChannels);
        return;
    }
    const int program = GetItemInt(DefinitionItem::kProgram);
    if (program < 1 || program > kDefinitionPrograms) {
        Refuse(DefinitionItem::kProgram, LibraryString::ProgramRangeAlert, 0, 0);
        return;
    }
    WCHAR name[kRouteCount] = {};
    GetItemTextW(DefinitionItem::kName, name, kRouteCount);
    if (!name[0]) {
        Refuse(DefinitionItem::kName, LibraryString::EmptyInstrumentNameAlert, 0, 0);
        return;
    }
    for (int field : {DefinitionItem::kMsb, DefinitionItem::kLsb}) {
        const int bank = GetItemInt(field);
        // A disabled bank field is not checked, so whatever it contains cannot block OK.
        if (::IsWindowEnabled(GetItem(field)) && (bank < 0 || bank > kDefinitionHighestBank)) {
            Refuse(field, LibraryString::BankWhat, 0, kDefinitionHighestBank);
            return;
        }
    }
    block_.name = name;
    // Channel 10 on screen is stored as 9.
    block_.channel = static_cast<int16_t>(channel - 1);
    group_.GetPatch(block_.patch);
    SVScorvoDialog::OnOK();
}

int UInstrumentListWindow::NewInstrument() {
    if (!list_)
        return -1;
    InstrumentBlock block;
    // With three instruments in the list the suggested name ends in 4. It is only a suggestion:
    // the list can still refuse it as already used.
    block.name = CachedStringResource(LibraryString::InstrumentName) +
                 ScvUString::Format(u"%d", list_->GetCount() + 1).GetText();
    SVNewInstrumentDialog dialog(block);
    if (dialog.DoModal() != IDOK)
        return -1;
    const int position = list_->AddNewInstrument(block.name, block.channel, block.patch);
    // Negative results are error codes, not positions; the caller gets -1 for all of them, as for
    // a cancel.
    if (position < 0) {
        AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION,
                 position == DocumentInstrumentList::kNameUsed ? LibraryString::InstrumentNameUsedAlert
                                                               : LibraryString::NoMoreInstrumentsAlert);
        return -1;
    }
    // The map chosen is kept with the new instrument too.
    if (block.percussionMap >= 0)
        GetInstrumentPlaybackModel().SetRoutePercussionMap(list_->GetInstrumentNumber(position), block.percussionMap);
    InvalidateRows();
    return position;
}

bool UInstrumentListWindow::EditInstrument(int16_t instrument) {
    if (!list_)
        return false;
    const int position = list_->FindEntry(instrument);
    InstrumentBlock block;
    block.name = position >= 0 ? list_->GetName(position) : CachedStringResource(LibraryString::NoRouteText);
    if (position >= 0) {
        // A route without a channel reports a negative number; raising it to 0 makes the dialog
        // open with channel 1, a value its own check accepts.
        block.channel = std::max<int16_t>(InstrumentPlaybackModel::RouteChannel(instrument), 0);
        InstrumentPlaybackModel::GetRoutePatch(instrument, block.patch);
        int16_t reference = 0;
        block.percussionMap = InstrumentPlaybackModel::GetRoutePercussionMap(instrument, reference);
    }
    SVNewInstrumentDialog dialog(block);
    if (dialog.DoModal() != IDOK)
        return false;
    // An instrument outside the list has nothing to write to, so the result only tells that OK was
    // pressed.
    if (position < 0)
        return true;
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    model.SetRoutePatch(instrument, block.patch);
    model.SetRouteChannel(instrument, block.channel);
    if (block.percussionMap >= 0)
        model.SetRoutePercussionMap(instrument, block.percussionMap);
    if (block.name != list_->GetName(position))
        list_->RenameInstrument(position, block.name);
    Rebuild();
    return true;
}
