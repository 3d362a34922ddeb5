// The events of a measure besides its notes: chord symbols and expressions. Scores built with the score builder
// are rendered by capture runs; the packets they generate are dumped one a line and compared with the expected
// dumps kept beside this test.
#include "Mensor/Play/MeasureEvents.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/ArticDef.h"
#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/DocumentOptions.h"
#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/RepeatRecords.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackDelta.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/StaffNotes.h"
#include "support/ExpectedDump.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace measure_events {

constexpr int16_t kC4 = 0, kD4 = 0x10, kE4 = 0x20, kF4 = 0x30, kG4 = 0x40;

// The packets of a capture run over the whole score, one a line: time, kind, staff index, source staff, layer
// key, route, count, the four values and the flags (hexadecimal).
std::string CapturedPackets() {
    PLAYPACKET_LIST captured;
    RunRequest request;
    request.runType = RunType::kCaptureFirst;
    request.capture = &captured;
    if (!RunPlayback(MusicPoint{1, 0}, 1, request))
        return "run failed";
    std::string text;
    for (int i = 0; i < captured.GetSize(); ++i) {
        const PLAYPACKET& p = captured[i];
        char line[128];
        std::snprintf(line, sizeof line, "%6d k%-3d st%d src%d L%d r%d c%d %d %d %d %d f%04x\n", p.time, p.kind,
                      p.staff, p.sourceKey, p.layerKey, p.route, p.count, p.value1, p.value2, p.value3, p.value4,
                      p.flags);
        text += line;
    }
    return text;
}

void SetRouteOfEntry(uint16_t staff, int entry, int16_t route) {
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(staff, false);
    spec.SetRoute(entry, route);
    ASSERT_TRUE(spec.Save(staff, false));
}

void SetMeasureBits(int16_t measure, uint16_t meflag, uint16_t newflag) {
    MSPEC spec(measure);
    spec.meflag |= meflag;
    spec.newflag |= newflag;
    ASSERT_TRUE(spec.Save());
}

// A chord symbol of the degree (and alteration, bits 8-11) of the key at the position.
ChordAssign Chord(uint16_t degree, int32_t position,
                  uint16_t plays = ChordAssign::kPlayRoot | ChordAssign::kPlayChord) {
    ChordAssign chord;
    chord.showPlay = static_cast<uint16_t>(
        (chord.showPlay & ~(ChordAssign::kPlayRoot | ChordAssign::kPlayChord | ChordAssign::kPlayFretboard | 0x0F1F)) |
        degree | plays);
    chord.horzEdu = position;
    return chord;
}

void PutChords(int16_t staff, int16_t measure, const std::vector<ChordAssign>& chords) {
    for (size_t n = 0; n < chords.size(); ++n)
        ASSERT_TRUE(SaveDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staff),
                                    static_cast<uint16_t>(measure), static_cast<int16_t>(n * ChordAssign::kIncis),
                                    ChordAssign::kIncis, &chords[n]));
    SetMeasureBits(measure, 0, MeasureNewFlag::HasChords);
}

// A text expression definition: its playback type and values, and flag bits above the type.
void TextDefinition(int16_t id, uint8_t type, int16_t value, int16_t aux = 0, int16_t pass = 0, uint16_t flags = 0) {
    const int16_t words[6] = {0, 0, value, aux, pass, static_cast<int16_t>(type | flags)};
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprDef, static_cast<uint16_t>(id), 0, words));
}

// The definition placed on the staff of the measure at the position (with the flag word's placement bits).
void Place(int16_t measure, int16_t definition, int16_t staff, int32_t position = 0, uint16_t flag = 0) {
    ScoreExpressionRecord record;
    record.dynumber = definition;
    record.staffAssign = staff;
    record.flag = flag;
    record.horzMdurOffLo = static_cast<uint16_t>(position & 0xFFFF);
    record.horzMdurOffHi = static_cast<int16_t>(position >> 16);
    ASSERT_GE(AppendMeasureExpression(measure, record), 0);
    SetMeasureBits(measure, MeasureFlag::HasExpressions, 0);
}

constexpr uint16_t kSecondValue = 0x1000;
constexpr uint16_t kOffsetPlaced = ScoreExpressionRecord::kOffsetPosition;
constexpr uint16_t kLayoutPlaced = ScoreExpressionRecord::kLayoutPosition;
constexpr uint8_t kKeyVelocity = PlayPacketKind::PP_KEYVELOCITY, kController = PlayPacketKind::PP_CONTROLLER,
                  kTempo = PlayPacketKind::PP_TEMPO, kRawMidi = PlayPacketKind::PP_RAWMIDI,
                  kSwing = ExpressionPlayback::kSwing;

using MeasureEventsTest = ScoreTest;

TEST_F(MeasureEventsTest, ChordSymbolsSoundOnTheChordsRouteUntilTheNextChord) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1).Staff(2);
    builder.Layer(1, 1, 0, {Rest(WHOLE)});
    AssignDefaultRoutes(kFirstSpecialIUList);
    SetRouteOfEntry(1, PlaySpecEntry::kChords, 5);
    // C (root and triad) at beat 1; G minor over an alternate bass E from beat 3 to the measure's end.
    ChordAssign minor = Chord(4, 2048);
    minor.showPlay |= ChordAssign::kMinor;
    minor.altBass = 2 | ChordAssign::kPlayBass | ChordAssign::kShowBass;
    PutChords(1, 1, {Chord(0, 0), minor});
    // Measure 2: a chord that plays nothing, then F with the playback keys of suffix 3 (a seventh chord) from beat 2;
    // a chord on staff 2, whose chords route is the staff's own.
    const int16_t seventh[6] = {4, 7, 10, 0, 0, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::ChordSuffixPlayback, 3, 0, seventh));
    ChordAssign f = Chord(3, 1024);
    f.suffix = 3;
    PutChords(1, 2, {Chord(0, 0, 0), f});
    PutChords(2, 2, {Chord(1, 3072, ChordAssign::kPlayRoot)});

    ExpectDumpBeside(__FILE__, CapturedPackets(), "ChordSymbols.txt");

    // With the document's chord playback off, only the measure markers are left.
    GetDocOptions().chordT55I2W0 = false;
    const std::string silent = CapturedPackets();
    EXPECT_EQ(silent.find(" k144 "), std::string::npos) << silent;
}

TEST_F(MeasureEventsTest, ExpressionsPlayOnTheRoutesOfTheirStavesAtTheirPlaces) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1).Staff(2);
    AssignDefaultRoutes(kFirstSpecialIUList);
    TextDefinition(1, kKeyVelocity, 100);
    TextDefinition(2, kController, 90, 7);
    // 120 dotted quarters a minute.
    TextDefinition(3, kTempo, 120, DOTTED_QUARTER, 0, kSecondValue);
    TextDefinition(4, kRawMidi, 0);
    const int16_t raw[6] = {3, 0xB0, 64, 127, 0, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprPlayback, 4, 0, raw));
    // A definition without playback, and one that names raw MIDI but has no playback record: neither plays.
    TextDefinition(5, 0, 55);
    TextDefinition(6, kRawMidi, 0);
    Place(1, 1, 1);
    Place(1, 2, 2, 1024, kOffsetPlaced);
    Place(1, 5, 1, 0);
    // Placed in the laid out measure: one MDUR before its place. Without a placement flag: the measure's start.
    Place(2, 3, 1, 0, kLayoutPlaced);
    Place(2, 1, 2, 3072);
    // On layer 2's route of staff 1 (the flag's play-source entry 2).
    Place(2, 4, 1, 2048, kOffsetPlaced | (2 << ScoreExpressionRecord::kTargetEntryShift));
    Place(2, 6, 1, 0);
    SetRouteOfEntry(1, 1, 9);

    ExpectDumpBeside(__FILE__, CapturedPackets(), "Expressions.txt");
}

TEST_F(MeasureEventsTest, AnExpressionForOnePassPlaysOnlyWhenItsMeasurePlaysThatTime) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    MSPEC first(1);
    first.meflag |= MeasureFlag::BackwardRepeat;
    ASSERT_TRUE(first.Save());
    RepeatBack back;
    back.words[RepeatBack::kFlagWord] = static_cast<int16_t>(2 << RepeatBack::kPassConditionShift);
    back.actuate() = 2;
    ASSERT_TRUE(back.Save(1));
    AssignDefaultRoutes(kFirstSpecialIUList);
    TextDefinition(1, kKeyVelocity, 30, 0, 2);
    TextDefinition(2, kKeyVelocity, 90);
    Place(1, 1, 1);
    Place(1, 2, 1);

    // Measure 1 plays at 0 and again at 4096: the loud marking both times, the soft one only the second time.
    const std::string packets = CapturedPackets();
    EXPECT_NE(packets.find("     0 k2   st0 src1 L5 r0 c2 90 "), std::string::npos) << packets;
    EXPECT_NE(packets.find("  4096 k2   st0 src1 L5 r0 c2 30 "), std::string::npos) << packets;
    EXPECT_EQ(packets.find("     0 k2   st0 src1 L5 r0 c2 30 "), std::string::npos) << packets;
}

TEST_F(MeasureEventsTest, SwingDelaysTheOffBeatHalvesOfBeatsFromItsExpressionOn) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    // Four eighths, then a sixteenth on beat 3 and one after it (too short to swing), a rest and a quarter; measure 2
    // swings too, with the value carried from measure 1.
    builder.Layer(1, 1, 0,
                  {Note(EIGHTH, {kC4}), Note(EIGHTH, {kD4}), Note(EIGHTH, {kE4}), Note(EIGHTH, {kF4}),
                   Note(SIXTEENTH, {kG4}), Note(SIXTEENTH, {kG4}), Rest(EIGHTH), Note(QUARTER, {kC4})});
    builder.Layer(1, 2, 0, {Note(EIGHTH, {kC4}), Note(EIGHTH, {kD4}), Note(HALF + QUARTER, {kE4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    // From beat 2 on.
    TextDefinition(1, kSwing, 1024);
    Place(1, 1, 1, 1024, kOffsetPlaced);

    ExpectDumpBeside(__FILE__, CapturedPackets(), "Swing.txt");
}

TEST_F(MeasureEventsTest, ArticulationsChangeTheStartLengthAndVelocityOfTheirNotes) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    const std::vector<int32_t> run =
        StoreEntryRun({Note(QUARTER, {kC4}, EntryFlag::Articulations), Note(QUARTER, {kD4}, EntryFlag::Articulations),
                       Note(HALF, {kC4, kE4, kG4}, EntryFlag::Articulations)});
    StoreFrame(1, 1, 0, run);
    AssignDefaultRoutes(kFirstSpecialIUList);
    // A staccato sounds half its length; an accent 20 louder; a roll starts the chord's notes one after another
    // from the bottom note, the top note a quarter late; the last definition does not change playback.
    struct Definition {
        uint16_t flags;
        int index;
        int16_t top, bottom;
    } definitions[] = {
        {PlaybackDelta::kEnabled | PlaybackDelta::kEndPercent, ArticDef::kDurTopNote, 50, 50},
        {PlaybackDelta::kEnabled, ArticDef::kAmpTopNote, 20, 20},
        {PlaybackDelta::kEnabled, ArticDef::kStartTopNote, 1024, 0},
        {0, ArticDef::kAmpTopNote, 60, 60},
    };
    for (int16_t d = 1; d <= 4; ++d) {
        const Definition& definition = definitions[d - 1];
        ArticDef articulation;
        articulation.flags2 = definition.flags;
        articulation.placement19to24[definition.index] = definition.top;
        articulation.placement19to24[definition.index + 1] = definition.bottom;
        ASSERT_TRUE(articulation.Save(d));
    }
    for (auto [entry, definition] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}, std::pair{2, 4}}) {
        ArticAssign assign;
        assign.def = static_cast<int16_t>(definition);
        ASSERT_GE(AppendArticulationAssign(run[static_cast<size_t>(entry)], assign), 0);
    }

    ExpectDumpBeside(__FILE__, CapturedPackets(), "Articulations.txt");
}

TEST(PlaybackDeltaTest, PercentagesAndGraduatedValues) {
    PLAYDELTA notes[3];
    PlaybackDelta none;
    none.velocity[0] = none.velocity[1] = 50;
    ApplyPlaybackDelta(none, notes, 0, 3, 1024);
    EXPECT_EQ(notes[0].velocityOffset, 0) << "not enabled";
    // A hundred percent leaves the notes as they are.
    PlaybackDelta same;
    same.flags = PlaybackDelta::kEnabled | PlaybackDelta::kVelocityPercent | PlaybackDelta::kEndPercent |
                 PlaybackDelta::kStartPercent;
    same.start[0] = same.start[1] = same.end[0] = same.end[1] = same.velocity[0] = same.velocity[1] = 100;
    ApplyPlaybackDelta(same, notes, 0, 3, 1024);
    EXPECT_EQ(std::make_tuple(notes[2].startOffset, notes[2].endOffset, notes[2].velocityPercentOffset),
              std::make_tuple(0, 0, 0));
    // Graduated over three notes: step 33, the last note gets the last value.
    PlaybackDelta rising;
    rising.flags = PlaybackDelta::kEnabled | PlaybackDelta::kVelocityPercent;
    rising.velocity[0] = 50;
    rising.velocity[1] = 150;
    rising.start[1] = 100;
    ApplyPlaybackDelta(rising, notes, 0, 3, 1024);
    EXPECT_EQ(std::make_tuple(notes[0].startOffset, notes[1].startOffset, notes[2].startOffset),
              std::make_tuple(34, 67, 100));
    EXPECT_EQ(
        std::make_tuple(notes[0].velocityPercentOffset, notes[1].velocityPercentOffset, notes[2].velocityPercentOffset),
        std::make_tuple(-16, 17, 50));
    // Three quarters of the length from the start moved by a quarter of the note: the end moves back.
    PLAYDELTA moved;
    moved.startOffset = 256;
    PlaybackDelta shorter;
    shorter.flags = PlaybackDelta::kEnabled | PlaybackDelta::kEndPercent;
    shorter.end[0] = shorter.end[1] = 75;
    ApplyPlaybackDelta(shorter, &moved, 0, 1, 1024);
    EXPECT_EQ(moved.endOffset, 256 + 576 - 1024);
}

TEST(SwingBeatClassTest, BeatsAndOffBeatSubdivisions) {
    TimeSig common;
    TimeSig sixEight;
    sixEight.Set(2, DOTTED_QUARTER, false, false);
    struct Case {
        const TimeSig& sig;
        int32_t position;
        int beatClass;
        int32_t subdivision;
    } cases[] = {
        {common, 0, 8, 0},       {common, 1024, 16, 0}, {common, 512, 32, 512},   {common, 1536, 32, 512},
        {common, 256, 0, 0},     {common, 4096, 16, 0}, {sixEight, 512, 32, 512}, {sixEight, 1024, 32, 1024},
        {sixEight, 1536, 16, 0}, {sixEight, 256, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t subdivision = 0;
        EXPECT_EQ(SwingBeatClass(c.sig, c.position, subdivision), c.beatClass) << c.position;
        EXPECT_EQ(subdivision, c.subdivision) << c.position;
    }
}

} // namespace measure_events
