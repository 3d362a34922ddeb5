#pragma once
// The MIDI driver as the playback tests run it: on a manual clock, with a settings folder of its own and the
// recording synthesizer slot in place of the ports. A fixture derives from it beside its test base, opens it in
// SetUp (under ASSERT_NO_FATAL_FAILURE) and closes it in TearDown.

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

class RecordingDriverHost {
protected:
    void OpenRecordingDriver() {
        SetMmClock(&clock);
        ResetMidiDriverForTesting();
        SetProgramFolderPath(kFolderData, 0, reinterpret_cast<const WCHAR*>(folder.Path().u16string().c_str()));
        recording_synth::Install();
        ASSERT_EQ(OpenMIDIDriver(false), DriverResult::kSuccess);
    }
    void CloseRecordingDriver() {
        ResetMidiDriverForTesting();
        recording_synth::Remove();
        SetMmClock(nullptr);
    }

    ScratchFolder folder;
    ManualMmClock clock{10'000'000};
};
