#pragma once
// A fresh document that MIDI file bytes are imported into, through a file in a scratch folder; an import that
// hangs fails the test.
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/Midi/MidiFile.h"

#include "SmfBuilder.h"
#include "WallClockGuard.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The staves of the score's list, in its order.
inline std::vector<int16_t> ScoreStaves() {
    IULIST list(kScoreIUList);
    std::vector<int16_t> staves;
    for (int slot = 1; slot <= list.Count(-1); ++slot) {
        INSTUSED use;
        staves.push_back(list.GetEntry(slot, -1, &use));
    }
    return staves;
}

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
