/*
 * Lets the user choose a percussion map for each MIDI input port. The run function loads the
 * stored maps, the dialog copies them into its buttons, and only OK copies the buttons back, after
 * which the maps are written out and the echo is rebuilt from them.
 */
#include "Scv/Win/Shell/PlaybackMenu/PercussionInputMapsDialog.h"

#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Midi/PercussionInputMaps.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/MidiSetup/PercussionPopups.h"

#include <array>

namespace {

constexpr int kFirstPercPortButton = 50516;

class SVPercussionInputMapsDialog : public SVScorvoDialog {
public:
    SVPercussionInputMapsDialog() : SVScorvoDialog(kPercussionInputMapsDialog, nullptr, false) {}

    BOOL OnInitDialog() override {
        SVScorvoDialog::OnInitDialog();
        for (int port = 0; port < kPercInputPorts; ++port) {
            SVPercMIDIMapMenu& button = buttons_[size_t(port)];
            button.Bind(m_hWnd, kFirstPercPortButton + port, GetPercMIDIMapChoiceMenu());
            button.SelectMap(GetInputPercMap(port), 0);
        }
        return TRUE;
    }
    void OnOK() override {
        for (int port = 0; port < kPercInputPorts; ++port)
            SetInputPercMap(port, buttons_[size_t(port)].GetSelectedMap());
        SVScorvoDialog::OnOK();
    }

private:
    std::array<SVPercMIDIMapMenu, kPercInputPorts> buttons_;
};

} // namespace

void RunPercussionInputMapsDialog() {
    // Has to come before DoModal, because OnInitDialog takes each button's first selection from
    // GetInputPercMap.
    ReadInputPercMaps();
    SVPercussionInputMapsDialog dialog;
    if (dialog.DoModal() != IDOK)
        return;
    WriteInputPercMaps();
    RebuildEchoPercussionMaps();
}
