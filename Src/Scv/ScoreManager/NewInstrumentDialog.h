#pragma once
// The instrument definition dialog: the name, channel, patch and percussion map of one instrument of the document,
// for a new instrument or one the instrument list window edits.

#include "Mensor/Play/ScvPatch.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/MidiSetup/MidiPatchGroup.h"

#include <cstdint>
#include <string>

inline constexpr int kNewInstrumentDialog = 229;

// What the dialog shows and gives back: the channel 0-based, the map as its place in the percussion-map library
// (-1 for none or a map the document stores itself).
struct InstrumentBlock {
    std::u16string name;
    int16_t channel = 0;
    ScvPatch patch;
    int percussionMap = -1;
};

class SVNewInstrumentDialog : public SVScorvoDialog {
public:
    explicit SVNewInstrumentDialog(InstrumentBlock& block);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    void ShowMap();
    bool Refuse(int field, UINT labelOrAlert, int low, int high);
    InstrumentBlock& block_;
    UMidiPatchGroup group_;
};
