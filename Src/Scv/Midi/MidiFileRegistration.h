#pragma once
// The MIDI-file import that the engine's open runs for Standard MIDI Files, and the percussion layouts that its
// upgrade of older documents makes. The MIDI subsystem hands them to the database at start-up.

#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/PercussionLayoutUpgrade.h"

#include "Mensor/File/Stores/DataCheckServices.h"
#include "Mensor/File/Stores/MidiFileServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/MensorFile.h"

inline void RegisterMidiFileServices() {
    struct MidiFiles : MidiFileServices {
        bool ImportMidiFile(const MENSORFILE& file) override {
            MidiFile midi(file);
            // The engine's open cleans the imported score up, which spaces every measure, when the checks are in.
            midi.spacedAfter = IsSubsystemRegistered<DataCheckServices>();
            if (midi.File().Open(0) != 0)
                return false;
            const bool imported = midi.Import();
            midi.File().Close();
            return imported;
        }
        void ConvertOldPercussionMaps() override { UpgradeOldPercussionLayouts(); }
    };
    static MidiFiles midiFiles;
    RegisterSubsystem<MidiFileServices>(&midiFiles);
}
