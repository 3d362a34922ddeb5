#pragma once
// The real-time transcription tool, which this folder installs in the tool table at start-up.

#include "Scv/Tools/ScorvoTool.h"

#include <cstdint>

struct SCVREGION;

// Real-time transcription (KeyflowTool.cpp): a click on a staff-measure starts a take there, which the recording
// window runs until Esc or a click; the menu sets the beat source, the staves recorded and the ties over bar lines.
// Its messages go to its procedure, KeyflowToolProc.
class TapscribeTool : public ScorvoTool {
public:
    // Standby: no take starts, clicks do nothing and the menu's items but standby and the ties are greyed.
    static bool KeyflowStandby;
    bool IsToolCommandEnabled(int commandId) override;
    int MenuCheck(int commandId) const override;
    // MIDI > Record: a take on the first staff of the selection (as it stood before the tool became current) from
    // the measure (the playback controls' start); false, after a message when no staff is selected, when no take
    // started.
    bool StartFromControls(int16_t measure, const SCVREGION& selection);
};
