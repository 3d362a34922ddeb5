// Percussion notes translated by a table: a note known by its note type or, without one, by its MIDI key becomes a
// percussion note of another type or a pitched note; the translations applied are kept once each, notes the table
// does not know stay as they were, and copies of the known ones are kept when asked.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionTranspose.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "support/Mensor/PercussionNoteTypes.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PercussionNoteType::kBassDrum, PercussionNoteType::kSnare, PercussionNoteType::kClosedHiHat;
constexpr int16_t kAcousticBassDrum = 1;
constexpr uint8_t kAnyKey = 255;
constexpr uint8_t kMiddleC = 60;

class PercussionRemapTest : public ScoreTest {
protected:
    // Measure 1: a chord of a bass drum and a snare (note types), a rest, a middle C without a type, and an E.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        StoreLayer(1, 1, 0,
                   {Note(QUARTER, {0x30, 0x70}, EntryFlag::NoteDetails), Rest(QUARTER), Note(QUARTER, {0}),
                    Note(QUARTER, {0x20})});
        const TGRAF graph = LoadedLayer(1, 1, 0);
        const uint16_t types[] = {kBassDrum, kSnare};
        for (int n = 0; n < 2; ++n) {
            NoteCodeRec code;
            code.noteType = types[n];
            ASSERT_GE(code.SaveForNote(graph.entries[0].entnum, int16_t(graph.entries[0].notes[n].GetNoteID())), 0);
        }
        key.LoadForMeasure(1, 1);
    }
    // Each note entry's notes as "type" (a note code) or "pitch" (none), with the entry's details flag.
    std::string Notes(const TGRAF& graph) const {
        std::string text;
        for (int e = 0; e < graph.GetEntryCount() && graph.entries[e].IsValid(); ++e) {
            const TENTRY& entry = graph.entries[e];
            if (!entry.IsNote())
                continue;
            text += "[";
            for (int n = 0; n < entry.NoteCount(); ++n) {
                const NoteCodeRec code(entry.entnum, int16_t(entry.notes[n].GetNoteID()));
                text += (n ? " " : "") +
                        (code.noteType
                             ? "t" + std::to_string(code.noteType)
                             : "k" + std::to_string(key.NoteToMidi(entry.notes[n], Context(entry), 0, entry.entnum)));
            }
            text += (entry.ef & EntryFlag::NoteDetails) ? "]* " : "] ";
        }
        return text;
    }
    NotePitchContext Context(const TENTRY& entry) const {
        NotePitchContext context;
        context.InitFromEntry(&key, entry);
        return context;
    }
    KeySigInfo key;
};

TEST_F(PercussionRemapTest, KnownNotesTakeTheirTargetsAndEachTranslationIsKeptOnce) {
    PercussionTransposeInfo table;
    table.AddRule(kAnyKey, kBassDrum, kAnyKey, kAcousticBassDrum);
    table.AddRule(kAnyKey, kSnare, 40, 0);
    table.AddRule(kMiddleC, 0, kAnyKey, kClosedHiHat);
    TGRAF graph = LoadedLayer(1, 1, 0);
    EXPECT_EQ(Notes(graph), "[t2 t4]* [k60] [k64] ");
    PercussionTransposeResults results;
    RemapPercussion(graph, 0, kEndOfMeasure, table, results, false, key);
    EXPECT_EQ(Notes(graph), "[t1 k40]* [t8]* [k64] ") << "the snare is a pitched note of key 40 now";
    ASSERT_EQ(results.Pairs().size(), 2u) << "a target of type 0 is not a percussion translation";
    EXPECT_EQ(results.Pairs().begin()->first, (PercussionNoteKey{kMiddleC, 0}));
    EXPECT_EQ(results.Pairs().rbegin()->second, (PercussionNoteKey{kAnyKey, kAcousticBassDrum}));

    // The same pair again is kept once.
    TGRAF again = LoadedLayer(1, 1, 0);
    PercussionTransposeInfo back;
    back.AddRule(kAnyKey, kAcousticBassDrum, kAnyKey, kAcousticBassDrum);
    RemapPercussion(again, 0, kEndOfMeasure, back, results, false, key);
    RemapPercussion(again, 0, kEndOfMeasure, back, results, false, key);
    EXPECT_EQ(results.Pairs().size(), 3u);
}

TEST_F(PercussionRemapTest, CopiesAreKeptOfKnownNotesOnly) {
    // The staff draws the hi-hat a ninth above the bottom line, through its percussion map.
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Percussion;
    ASSERT_TRUE(spec.Save(1));
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, DrumStaffRec{1, {}}));
    PercussionNoteInfo hiHat;
    hiHat.noteType = kClosedHiHat;
    hiHat.staffPosition = 9;
    PercussionMap map;
    map.AddEntry(hiHat);
    map.Save(1);
    SelectPercussionMap(StaffSpec(1));
    PercussionTransposeInfo table;
    table.AddRule(kMiddleC, 0, kAnyKey, kClosedHiHat);
    TGRAF graph = LoadedLayer(1, 1, 0);
    PercussionTransposeResults results;
    RemapPercussion(graph, 0, kEndOfMeasure, table, results, true, key);
    SetPercussionMapMode(false);
    EXPECT_EQ(Notes(graph), "[t2 t4]* [k60 t8]* [k64] ") << "the E, unknown to the table, has no copy";
    EXPECT_EQ(graph.entries[2].notes[1].GetToneCode() >> 4, 9) << "the hi-hat stands where its map draws it";
}

} // namespace
