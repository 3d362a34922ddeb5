#pragma once
// A test whose scratch folder holds a one-sine bank, "bank.sf2", and one second of A4, "song.mid", for the exports
// to render.

#include "SmfBuilder.h"
#include "SoundFontBuilder.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <string>

class BankAndSongTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        WriteSineBank(scratch);
        const SmfBuilder::Bytes midi = SmfBuilder::OneSecondOfA4();
        scratch.Write("song.mid", std::string(midi.begin(), midi.end()));
    }

    ScratchFolder scratch;
};
