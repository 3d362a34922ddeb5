// Performed MIDI files, built byte by byte with the small timing errors of a player, imported into a fresh document
// and read back as a musician reads the score: the staves the tracks become, and per measure and staff each entry
// as (onset, sounding length, written value, MIDI keys, ties, tuplet), compared with an expected table beside the
// test. Every note of a file is written: the notes struck in the file equal the notes begun in the score.
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiStaffSetup.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Platform/Win32/UserInterface.h"

#include "MidiImportFixture.h"
#include "MidiPieces.h"
#include "SmfBuilder.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace {

using Bytes = SmfBuilder::Bytes;
using Track = SmfBuilder::Track;
using midi_pieces::kQ;

using midi_pieces::KeySignature;
using midi_pieces::Performance;
using midi_pieces::Tempo;
using midi_pieces::TimeSignature;

struct Fixture {
    Bytes bytes;
    int struck = 0;
};

Fixture Make(const std::vector<Performance*>& tracks) {
    Fixture f;
    std::vector<Track> built;
    for (const Performance* p : tracks) {
        built.push_back(p->Build());
        f.struck += p->struck;
    }
    f.bytes = SmfBuilder::File(1, kQ, built);
    return f;
}

// A conductor track of tempo and meter only, then one piano track with both hands on one channel, in F major as
// the piano track (not the conductor track) says; the left hand's chords reach up to key 57.
Fixture PianoTwoHands() {
    Performance conductor, piano(11);
    conductor.Name("Conductor").Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x51, Tempo(600000));
    conductor.Message(0, {0xB0, 7, 100});
    piano.Name("Piano").Meta(0, 0x59, KeySignature(-1)).Message(0, {0xC0, 0});
    const uint8_t melody[] = {77, 76, 74, 72, 70, 69, 67, 65, 69, 72, 77, 81, 79, 77, 76, 77};
    for (int i = 0; i < 16; ++i) // quarter notes played short
        piano.Note(0, i * kQ, kQ * 4 / 5, melody[i], 10);
    const std::initializer_list<uint8_t> chords[] = {{53, 57}, {48, 55}, {50, 53}, {53, 57}};
    for (int m = 0; m < 4; ++m) {
        piano.Note(0, m * 4 * kQ, 2 * kQ - 20, m % 2 ? 36 : 41, 10);
        piano.Chord(0, m * 4 * kQ + 2 * kQ, 2 * kQ - 30, chords[m], 8);
    }
    return Make({&conductor, &piano});
}

// Eighth-note triplets, a 32nd-note run, a dotted eighth and sixteenth, a syncopation, a note across the barline,
// a glissando of sixteen 64th notes and quarter-note triplets, all played as a person plays them.
Fixture RhythmsAndRuns() {
    Performance flute(5);
    flute.Name("Flute").Meta(0, 0x58, TimeSignature(4, 2));
    for (int i = 0; i < 12; ++i)
        flute.Note(0, i * kQ / 3, kQ / 3 - 20, static_cast<uint8_t>(72 + (i % 3) * 2), 6);
    const uint32_t m2 = 4 * kQ;
    for (int i = 0; i < 8; ++i)
        flute.Note(0, m2 + i * kQ / 8, kQ / 8 - 8, static_cast<uint8_t>(72 + i), 3);
    flute.Note(0, m2 + kQ, kQ * 3 / 4 - 20, 79, 6).Note(0, m2 + kQ * 7 / 4, kQ / 4 - 10, 77, 6);
    flute.Note(0, m2 + 2 * kQ, kQ / 2 - 20, 76, 6).Note(0, m2 + 5 * kQ / 2, kQ - 30, 74, 6);
    flute.Note(0, m2 + 7 * kQ / 2, 3 * kQ, 72, 6); // syncopated, tied over the barline
    const uint32_t m3 = 8 * kQ;
    for (int i = 0; i < 16; ++i)
        flute.Note(0, m3 + 3 * kQ / 2 + i * kQ / 16, kQ / 16, static_cast<uint8_t>(60 + i), 2);
    flute.Note(0, m3 + 5 * kQ / 2, 3 * kQ / 2 - 30, 77, 6);
    const uint32_t m4 = 12 * kQ;
    for (int i = 0; i < 3; ++i) // quarter-note triplets over two beats
        flute.Note(0, m4 + i * 2 * kQ / 3, 2 * kQ / 3 - 20, static_cast<uint8_t>(79 - 2 * i), 6);
    flute.Note(0, m4 + 2 * kQ, 2 * kQ - 30, 72, 6);
    return Make({&flute});
}

// A drum track whose first message is a controller on channel 1 while its notes are on channel 10, and a bass.
Fixture DrumsAndBass() {
    Performance drums(3), bass(4);
    drums.Name("Drums").Message(0, {0xB0, 7, 100});
    for (int i = 0; i < 8; ++i)
        drums.Note(9, i * kQ, 60, i % 2 ? 38 : 36, 5).Note(9, i * kQ, 60, 42, 5);
    bass.Name("Bass").Message(0, {0xC1, 33});
    for (int i = 0; i < 4; ++i)
        bass.Note(1, i * 2 * kQ, 2 * kQ - 40, static_cast<uint8_t>(i % 2 ? 43 : 36), 8);
    return Make({&drums, &bass});
}

// A piano part written as two tracks, the key in the right hand's track.
Fixture TwoTrackPiano() {
    Performance conductor, right(8), left(9);
    conductor.Meta(0, 0x58, TimeSignature(3, 2));
    right.Name("Piano RH").Meta(0, 0x59, KeySignature(2)).Message(0, {0xC0, 0});
    left.Name("Piano LH").Message(0, {0xC1, 0});
    for (int m = 0; m < 3; ++m) {
        right.Note(0, m * 3 * kQ, 2 * kQ - 30, static_cast<uint8_t>(74 + 2 * m), 8);
        right.Note(0, m * 3 * kQ + 2 * kQ, kQ - 30, static_cast<uint8_t>(78 + m), 8);
        left.Note(1, m * 3 * kQ, 3 * kQ - 30, static_cast<uint8_t>(50 - 2 * m), 8);
        left.Chord(1, m * 3 * kQ + kQ, 2 * kQ - 40, {57, 62}, 8);
    }
    return Make({&conductor, &right, &left});
}

// A nine-note chord held across the barline, a measure of silence, and a last note.
Fixture HeldChordAndSilence() {
    Performance organ;
    organ.Name("Organ").Meta(0, 0x58, TimeSignature(4, 2));
    organ.Chord(0, 2 * kQ, 4 * kQ, {48, 52, 55, 60, 64, 67, 72, 76, 79});
    organ.Note(0, 12 * kQ, kQ, 72);
    return Make({&organ});
}

// 3/4 then 6/8, a tempo change, and a key change from G major to E minor in the melody's track.
Fixture MeterTempoAndKeyChanges() {
    Performance conductor, violin(6);
    conductor.Meta(0, 0x58, TimeSignature(3, 2)).Meta(0, 0x51, Tempo(500000));
    conductor.Meta(6 * kQ, 0x58, TimeSignature(6, 3)).Meta(6 * kQ, 0x51, Tempo(400000));
    violin.Name("Violin").Meta(0, 0x59, KeySignature(1)).Meta(6 * kQ, 0x59, KeySignature(1, 1));
    // 3/4: dotted quarter, eighth, quarter; then a half and a quarter.
    violin.Note(0, 0, 3 * kQ / 2 - 20, 67, 6).Note(0, 3 * kQ / 2, kQ / 2 - 20, 69, 6).Note(0, 2 * kQ, kQ - 20, 71, 6);
    violin.Note(0, 3 * kQ, 2 * kQ - 20, 72, 6).Note(0, 5 * kQ, kQ - 20, 74, 6);
    // 6/8: six eighths, then a dotted quarter and three eighths.
    for (int i = 0; i < 6; ++i)
        violin.Note(0, 6 * kQ + i * kQ / 2, kQ / 2 - 20, static_cast<uint8_t>(64 + (i % 3) * 3), 6);
    violin.Note(0, 9 * kQ, 3 * kQ / 2 - 20, 71, 6);
    for (int i = 0; i < 3; ++i)
        violin.Note(0, 21 * kQ / 2 + i * kQ / 2, kQ / 2 - 20, static_cast<uint8_t>(69 - 2 * i), 6);
    return Make({&conductor, &violin});
}

// Tracks in different keys: the measure takes the first track's key, the other staff shows its own.
Fixture KeysPerStaff() {
    Performance violin(12), clarinet(13);
    violin.Name("Violin").Meta(0, 0x58, TimeSignature(4, 2)).Meta(0, 0x59, KeySignature(0));
    clarinet.Name("Clarinet").Meta(0, 0x59, KeySignature(2));
    for (int i = 0; i < 8; ++i) {
        violin.Note(0, i * kQ, kQ - 30, static_cast<uint8_t>(72 - (i % 4) * 2), 6);
        clarinet.Note(1, i * kQ, kQ - 30, static_cast<uint8_t>(62 + (i % 4) * 2), 6);
    }
    return Make({&violin, &clarinet});
}

std::string AsciiText(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The notes begun in the score: every note of every entry except those tied from an earlier piece.
int NotesBegun() {
    int begun = 0;
    for (int16_t staff : ScoreStaves())
        for (int m = 1; m <= MSPEC::CountMeasures(); ++m)
            for (int layer = 0; layer < kLayerCount; ++layer) {
                const TGRAF graph = LoadedLayer(staff, static_cast<int16_t>(m), layer);
                for (int i = 0; i < graph.GetEntryCount(); ++i) {
                    const TENTRY& e = *graph.GetEntry(i);
                    if (!e.IsValid() || !e.IsNote())
                        continue;
                    for (int n = 0; n < e.numNotes; ++n)
                        begun += (e.notes[n].flags & NoteFlag::TiedPrevious) == 0;
                }
            }
    return begun;
}

// Staves, groups and measures, then one row per entry: measure, staff, onset, sounding length, written value, its
// voice, MIDI keys (r for a rest), ties ("-" from the previous piece, "~" into the next) and the tuplet it starts.
std::string DumpTable() {
    std::ostringstream out;
    const std::vector<int16_t> staves = ScoreStaves();
    for (int16_t staff : staves) {
        StaffSpec spec;
        spec.LoadRecord(staff);
        out << "staff " << staff << " clef " << int(spec.clefs[0]) << (spec.IsPercussion() ? " percussion" : "")
            << " \"" << AsciiText(GetStaffNameText(staff, false)) << "\"\n";
    }
    for (int16_t g = 1; g < 10; ++g) {
        GroupSpec group;
        if (group.Load(g, kScoreIUList))
            out << "group " << group.startInst << "-" << group.endInst << " bracket " << group.bracket.id << "\n";
    }
    for (int m = 1; m <= MSPEC::CountMeasures(); ++m) {
        MSPEC spec(m);
        const TimeSig ts = spec.GetTimeSig();
        out << "measure " << m << " key " << spec.key << " time " << ts.beats << "x" << ts.beatDuration;
        for (int i = 0; i < CountOtherIncis(OtherTag::TempoChange, static_cast<uint16_t>(m)); ++i) {
            int32_t tempo[3] = {};
            LoadOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(m), static_cast<int16_t>(i), tempo);
            out << " tempo " << tempo[1] << "@" << tempo[0];
        }
        out << "\n";
        for (int16_t staff : staves) {
            if (GetStaffKey(staff, static_cast<int16_t>(m)) != spec.key)
                out << "  staff " << staff << " key " << GetStaffKey(staff, static_cast<int16_t>(m)) << "\n";
            const KeySigInfo key(static_cast<uint16_t>(GetStaffKey(staff, static_cast<int16_t>(m))));
            for (int layer = 0; layer < kLayerCount; ++layer) {
                const TGRAF graph = LoadedLayer(staff, static_cast<int16_t>(m), layer);
                for (int i = 0; i < graph.GetEntryCount(); ++i) {
                    const TENTRY& e = *graph.GetEntry(i);
                    if (!e.IsValid())
                        continue;
                    out << "  " << m << " " << staff << (layer > 0 ? "/" + std::to_string(layer + 1) : "") << " "
                        << e.elldur << " " << e.actdur << " " << e.dura << (e.IsGrace() ? " grace" : "")
                        << (e.IsVoice2Launch() ? " opens-voice2" : "") << (e.IsVoice2() ? " voice2" : "");
                    if (!e.IsNote())
                        out << " r";
                    const NotePitchContext context(&key, e.ef, e.entnum);
                    for (int n = 0; n < e.numNotes && e.IsNote(); ++n)
                        out << " " << (e.notes[n].flags & NoteFlag::TiedPrevious ? "-" : "")
                            << key.NoteToMidi(e.notes[n], context, 0, e.entnum)
                            << (e.notes[n].flags & NoteFlag::TiedNext ? "~" : "");
                    if (e.HasTuplets() && e.entnum != 0) {
                        const TupletDef def(e.entnum, 0);
                        out << " tuplet " << def.tupNum << ":" << def.refNum << "x" << def.tupSymDur;
                    }
                    out << "\n";
                }
            }
        }
    }
    return out.str();
}

using MidiImportNotationTest = MidiImportFixture;

TEST_F(MidiImportNotationTest, PerformedFilesReadAsAMusicianWritesThem) {
    const struct {
        const char* name;
        Fixture (*build)();
    } cases[] = {{"piano_two_hands", PianoTwoHands},  {"rhythms_and_runs", RhythmsAndRuns},
                 {"drums_and_bass", DrumsAndBass},    {"two_track_piano", TwoTrackPiano},
                 {"held_chord", HeldChordAndSilence}, {"meter_tempo_key", MeterTempoAndKeyChanges},
                 {"keys_per_staff", KeysPerStaff}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Fixture fixture = c.build();
        ASSERT_TRUE(Import(fixture.bytes));
        EXPECT_EQ(NotesBegun(), fixture.struck) << "every note of the file is written once";
        ExpectMatchesFile(DumpTable(), std::string("Scv/Midi/expected/performed_") + c.name + ".txt");
    }
}

} // namespace
