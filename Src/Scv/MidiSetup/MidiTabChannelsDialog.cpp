/*
 * Edits which channel each string of a MIDI guitar is read from, and whether strings are read by
 * channel at all. The edits hold the channels while the dialog runs, and nothing is stored before
 * OnOK. Focus drives the rest: the edit that gains it becomes the current string, which names the
 * Listen button and receives the channel of the note played. Channels are shown from 1 and stored
 * from 0.
 */
#include "Scv/MidiSetup/MidiTabChannelsDialog.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"

#include <algorithm>
#include <cstdio>

namespace {

namespace Ids = MidiTabChannels;

constexpr int kLowestShownChannel = 1, kHighestShownChannel = 128;
constexpr int kListenTextLength = 64;

} // namespace

SVMidiTabChannelsDlg::SVMidiTabChannelsDlg(CWnd* parent) : SVScorvoDialog(Ids::kTemplate, parent, false) {}

// Searches by trying each string because the ids are not one run: strings 1 and 2 have 57234 and
// 57235, the next two ids belong to the Listen button and the check box, and strings 3 to 24 have
// 57263 to 57284.
int SVMidiTabChannelsDlg::StringOfEdit(int id) {
    for (int string = 1; string <= Ids::kStringCount; ++string)
        if (Ids::StringEdit(string) == id)
            return string;
    return 0;
}

BOOL SVMidiTabChannelsDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    stringChannels = GetStringChannelsEnabled();
    // Set before the two calls below, which read it for the button's label and for the edit that
    // gets the focus.
    currentString = 1;
    CheckDlgButton(m_hWnd, Ids::kStringChannelsOn, stringChannels ? BST_CHECKED : BST_UNCHECKED);
    for (int string = 1; string <= Ids::kStringCount; ++string)
        SetDlgItemInt(m_hWnd, Ids::StringEdit(string), GetStringChannel(string) + 1u, FALSE);
    ShowCurrentString();
    UpdateEnabling();
    return TRUE;
}

void SVMidiTabChannelsDlg::UpdateEnabling() {
    for (int string = 1; string <= Ids::kStringCount; ++string)
        EnableItem(Ids::StringEdit(string), stringChannels);
    EnableItem(Ids::kListen, stringChannels);
    if (stringChannels)
        ::SetFocus(::GetDlgItem(m_hWnd, Ids::StringEdit(currentString)));
}

void SVMidiTabChannelsDlg::ShowCurrentString() {
    char format[kListenTextLength] = {};
    LoadStringResourceA(LibraryString::ListenToStringLabel, format, kListenTextLength);
    char label[kListenTextLength] = {};
    std::snprintf(label, sizeof label, format, static_cast<int>(currentString));
    SetDlgItemTextA(m_hWnd, Ids::kListen, label);
}

// Runs when an edit loses the focus: 0 becomes 1 and 200 becomes 128.
void SVMidiTabChannelsDlg::ClampChannel(int string) {
    const int id = Ids::StringEdit(string);
    const int typed = GetItemUInt16(id);
    const int kept = std::clamp(typed, kLowestShownChannel, kHighestShownChannel);
    if (kept != typed)
        SetDlgItemInt(m_hWnd, id, static_cast<UINT>(kept), FALSE);
}

BOOL SVMidiTabChannelsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == Ids::kStringChannelsOn && code == BN_CLICKED) {
        stringChannels = IsDlgButtonChecked(m_hWnd, Ids::kStringChannelsOn) == BST_CHECKED;
        UpdateEnabling();
        return TRUE;
    }
    if (id == Ids::kListen && code == BN_CLICKED) {
        // The item that takes the source is the current string's edit; the other items are 0 and
        // the pointers null, so the note and its velocity are not reported.
        ListenForNote(m_hWnd, Ids::StringEdit(currentString), 0, nullptr, nullptr, 0, nullptr);
        return TRUE;
    }
    if (const int string = StringOfEdit(id); string != 0) {
        if (code == EN_SETFOCUS) {
            currentString = static_cast<int16_t>(string);
            ShowCurrentString();
        } else if (code == EN_KILLFOCUS) {
            ClampChannel(string);
        }
        return TRUE;
    }
    return SVScorvoDialog::OnCommand(wParam, lParam);
}

void SVMidiTabChannelsDlg::OnOK() {
    SetStringChannelsEnabled(stringChannels);
    // With the switch off only the switch is stored, and the strings keep the channels they had.
    if (stringChannels)
        for (int string = 1; string <= Ids::kStringCount; ++string) {
            const int shown = GetItemUInt16(Ids::StringEdit(string));
            // Clamped again because pressing Enter closes the dialog without taking the focus from
            // the edit, so ClampChannel may not have run. A shown 1 is stored as 0, 0 also as 0,
            // and 200 as 127.
            SetStringChannel(string, static_cast<uint8_t>(std::clamp(shown - 1, 0, kHighestShownChannel - 1)));
        }
    SVScorvoDialog::OnOK();
}

void RunMidiTabChannelsDialog(CWnd* owner) {
    SVMidiTabChannelsDlg dialog(owner);
    dialog.DoModal();
}
