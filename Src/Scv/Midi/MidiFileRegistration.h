#pragma once
// The MIDI-file import that the program's open chooses for Standard MIDI Files, and the percussion layouts that the
// engine's upgrade of older documents makes. The MIDI subsystem registers them at start-up.

#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/PercussionLayoutUpgrade.h"

#include "Scv/Midi/MidiFileImportServices.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/MidiFileServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/MensorFile.h"

inline void RegisterMidiFileServices() {
    struct MidiFiles : MidiFileServices {
        void ConvertOldPercussionMaps() override { UpgradeOldPercussionLayouts(); }
    };
    struct MidiImport : MidiFileImportServices {
        int ImportMidiFile(const MENSORFILE& file) override {
            // The new score takes the fonts a new document takes.
            LoadDefaultFontsFromSettings();
            MidiFile midi(file);
            if (midi.File().Open(0) != 0)
                return MensorError::CannotRead;
            const bool imported = midi.Import();
            midi.File().Close();
            if (!imported)
                return MensorError::CannotRead;
            FinishImportedScore();
            return 0;
        }
    };
    static MidiFiles midiFiles;
    static MidiImport midiImport;
    RegisterSubsystem<MidiFileServices>(&midiFiles);
    RegisterSubsystem<MidiFileImportServices>(&midiImport);
}
