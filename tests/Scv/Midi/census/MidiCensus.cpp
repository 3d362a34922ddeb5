// Counts what the import makes of Standard MIDI Files, for the comparison with the yardstick editor
// (tools/compare-midi-pages): per file its staves, its entries under tuplets and each written note as its MIDI key
// and spelled name. The files are named by SCV_CENSUS_FILES (separated by ':'); one line per file on the output.
// With SCV_CENSUS_ONSETS=1 each note struck (not the tied continuations) is written onset:key:name, the onset in
// quarters from the start of the score, for an alignment with the notes of another score of the same music.
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include "Midi/MidiImportFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string Spelled(const NoteRec& note, const TENTRY& entry, const KeySigInfo& key) {
    NotePitchContext context(&key, entry.ef, 0);
    int alteration = 0;
    const int step = GetToneCodeStep(note, context, &alteration) + key.GetAttributes().harmRefer + key.GetTonalCentre();
    const int total = key.GetNoteTotalAlteration(note, context);
    std::string name(1, "CDEFGAB"[((step % 7) + 7) % 7]);
    return name + (total > 0 ? std::string(size_t(total), '#') : std::string(size_t(total < 0 ? -total : 0), 'b'));
}

class MidiCensus : public MidiImportFixture {};

TEST_F(MidiCensus, Files) {
    const char* list = std::getenv("SCV_CENSUS_FILES");
    std::stringstream paths(list ? list : "");
    const char* onsetsAsked = std::getenv("SCV_CENSUS_ONSETS");
    const bool onsets = onsetsAsked && std::string(onsetsAsked) == "1";
    ASSERT_TRUE(LoadPercNoteTypes());
    ASSERT_EQ(InitPercMidiMaps(), 0);
    for (std::string path; std::getline(paths, path, ':');) {
        std::ifstream in(path, std::ios::binary);
        const SmfBuilder::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        TearDown();
        SetUp();
        if (!Import(bytes)) {
            std::printf("census %s failed\n", path.c_str());
            continue;
        }
        int tuplets = 0;
        std::string notes;
        const std::vector<int16_t> staves = ScoreStaves();
        for (int16_t staff : staves) {
            int64_t measureStart = 0;
            for (int16_t m = 1; m <= MSPEC::CountMeasures(); measureStart += MSPEC(m).GetTimeSig().GetDuration(), ++m) {
                if (StaffSpec(staff, MeasPoint{m, 0}).IsPercussion())
                    continue;
                KeySigInfo key;
                key.LoadForMeasure(staff, m);
                for (int layer = 0; layer < kLayerCount; ++layer) {
                    const TGRAF graph = LoadedLayer(staff, m, layer);
                    for (int i = 0; i < graph.GetEntryCount(); ++i) {
                        const TENTRY& e = *graph.GetEntry(i);
                        if (!e.IsValid())
                            continue;
                        tuplets += e.HasTuplets() ? 1 : 0;
                        const NotePitchContext context(&key, e.ef, e.entnum);
                        for (int n = 0; e.IsNote() && n < e.numNotes; ++n) {
                            if (onsets && (e.notes[n].flags & NoteFlag::TiedPrevious))
                                continue;
                            char onset[32] = "";
                            if (onsets)
                                std::snprintf(onset, sizeof onset, "%.4f:", double(measureStart + e.elldur) / 1024);
                            notes += " " + std::string(onset) +
                                     std::to_string(key.NoteToMidi(e.notes[n], context, 0, e.entnum)) + ":" +
                                     Spelled(e.notes[n], e, key);
                        }
                    }
                }
            }
        }
        std::printf("census %s staves %zu tuplets %d notes%s\n", path.c_str(), staves.size(), tuplets, notes.c_str());
    }
}

} // namespace
