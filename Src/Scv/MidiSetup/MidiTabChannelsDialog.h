#pragma once
// MIDI > Tablature Channels: whether a MIDI guitar that sends each string on a channel of its own is read string by
// string, and the channel of each of its 24 strings, shown from 1; a Listen button takes the channel of the next
// note played for the current string. OK puts them in force at once; Cancel changes nothing.

#include "Scv/Dialogs/ScorvoDialog.h"

#include <cstdint>

namespace MidiTabChannels {
inline constexpr UINT kTemplate = 57346;
inline constexpr int kStringChannelsOn = 57237, kListen = 57236;
inline constexpr int kStringCount = 24;
// The edits of strings 1 and 2, then those of strings 3-24 (the ids beside the button and the box are theirs).
inline constexpr int kFirstStringEdit = 57234, kThirdStringEdit = 57263;
// The edit of string 1-24.
constexpr int StringEdit(int string) {
    return string <= 2 ? kFirstStringEdit + string - 1 : kThirdStringEdit + string - 3;
}
} // namespace MidiTabChannels

class SVMidiTabChannelsDlg : public SVScorvoDialog {
public:
    explicit SVMidiTabChannelsDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    int16_t CurrentString() const { return currentString; }

private:
    void UpdateEnabling();
    void ShowCurrentString();
    // The typed channel kept within 1-128; the edit is written only when that changes it.
    void ClampChannel(int string);
    // The string of an edit; 0 for another item.
    static int StringOfEdit(int id);

    bool stringChannels = false;
    int16_t currentString = 1;
};

// The dialog over the owner, modally.
void RunMidiTabChannelsDialog(CWnd* owner);
