#pragma once
// A fresh document that MIDI file bytes are imported into, through a file in a scratch folder; an import that
// hangs fails the test.
#include "Scv/Midi/MidiFile.h"

#include "SmfBuilder.h"
#include "WallClockGuard.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

class MidiImportFixture : public ScoreTest {
protected:
    template <class File = MidiFile> bool Import(const SmfBuilder::Bytes& bytes) {
        folder.Write("in.mid", std::string(bytes.begin(), bytes.end()));
        MENSORFILE probe(reinterpret_cast<const WCHAR*>(folder.WideFile("in.mid").c_str()));
        File file(probe);
        EXPECT_EQ(file.File().Open(0), 0);
        const bool ok = file.Import();
        file.File().Close();
        return ok;
    }

    ScratchFolder folder;
    WallClockGuard guard{std::chrono::seconds(60)};
};
