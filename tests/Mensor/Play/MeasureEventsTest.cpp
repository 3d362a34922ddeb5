// The events of a measure besides its notes: chord symbols and expressions. Scores built with the score builder
// are rendered by capture runs; the packets they generate are dumped one a line and compared with the expected
// dumps kept beside this test.
#include "Mensor/Play/MeasureEvents.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/ExpressionSweep.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/NotePackets.h"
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
#include <sstream>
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

// The definition's measure positioning (horizontal mode and its offset) and marking category.
void Positioning(int16_t id, int16_t mode, int16_t xAdjust, int16_t category = 0) {
    const int16_t positioning[6] = {mode, 0, xAdjust, 1, 0, 0};
    const int16_t categoryWords[6] = {2, static_cast<int16_t>(category), 3, 0, 0, 0};
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprDef, static_cast<uint16_t>(id), 1, positioning));
    ASSERT_TRUE(SaveOtherInci(OtherTag::TextExprDef, static_cast<uint16_t>(id), 2, categoryWords));
}

// The lines of the packets of the kind, in order.
std::string PacketsOfKind(const std::string& packets, int kind) {
    const std::string tag = " k" + std::to_string(kind) + " ";
    std::string lines;
    for (size_t at = 0; at < packets.size();) {
        const size_t end = packets.find('\n', at);
        const std::string line = packets.substr(at, end - at + 1);
        if (line.find(tag) != std::string::npos)
            lines += line;
        at = end == std::string::npos ? packets.size() : end + 1;
    }
    return lines;
}

constexpr uint16_t kSecondValue = 0x1000;
constexpr uint16_t kExecutableShape = 0x2000;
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

TEST_F(MeasureEventsTest, TheDocumentsSwingSwingsEveryRouteFromTheStart) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    builder.Layer(1, 1, 0, {Note(EIGHTH, {kC4}), Note(EIGHTH, {kD4}), Note(HALF + QUARTER, {kE4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    GetDocOptions().playbackSwing = 1024;

    // The second eighth starts round(1024 / 6) late.
    const std::string notes = PacketsOfKind(CapturedPackets(), PlayPacketKind::PP_NOTEON);
    EXPECT_NE(notes.find("   683 k144"), std::string::npos) << notes;
    GetDocOptions().playbackSwing = 0;
    const std::string straight = PacketsOfKind(CapturedPackets(), PlayPacketKind::PP_NOTEON);
    EXPECT_NE(straight.find("   512 k144"), std::string::npos) << straight;
}

// A hairpin's notes take the levels between its ends: a crescendo over measure 1 from "p" (49) to the "f" (88) of
// measure 2 raises its quarters by a quarter of the difference each; a diminuendo over measure 3 with no dynamic at
// its end falls by one step of the dynamics (13) over its length.
TEST_F(MeasureEventsTest, AHairpinSpansTheDifferenceOfItsEnds) {
    ScoreBuilder builder;
    builder.Measures(4).Staff(1);
    for (int16_t m = 1; m <= 4; ++m)
        builder.Layer(1, m, 0,
                      {Note(QUARTER, {kC4}), Note(QUARTER, {kD4}), Note(QUARTER, {kE4}), Note(QUARTER, {kF4})});
    AssignDefaultRoutes(kFirstSpecialIUList);
    TextDefinition(1, kKeyVelocity, 49);
    TextDefinition(2, kKeyVelocity, 88);
    Place(1, 1, 1, 0, kOffsetPlaced);
    Place(2, 2, 1, 0, kOffsetPlaced);
    const auto hairpin = [](int16_t type, int16_t measure) {
        SmartShape shape;
        shape.InitForType(type, 0);
        shape.startTerm.staff = shape.endTerm.staff = 1;
        shape.startTerm.measure = shape.endTerm.measure = measure;
        shape.startTerm.entryOrPos = 0;
        shape.endTerm.entryOrPos = 4 * QUARTER;
        ASSERT_NE(shape.CreateNew(), 0);
    };
    hairpin(SmartShapeType::Crescendo, 1);
    hairpin(SmartShapeType::Decrescendo, 3);
    // The velocity offsets of the note-ons (value 2), measure by measure.
    std::vector<int> offsets;
    std::istringstream lines(PacketsOfKind(CapturedPackets(), PlayPacketKind::PP_NOTEON));
    for (std::string line; std::getline(lines, line);) {
        int time = 0, kind = 0, st = 0, src = 0, layer = 0, route = 0, count = 0, key = 0, offset = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d k%d st%d src%d L%d r%d c%d %d %d", &time, &kind, &st, &src, &layer,
                              &route, &count, &key, &offset),
                  9)
            << line;
        offsets.push_back(offset);
    }
    const std::vector<int> expected = {0, 10, 20, 29, 0, 0, 0, 0, 0, -3, -7, -10, 0, 0, 0, 0};
    EXPECT_EQ(offsets, expected);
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

// A shape of one object: lines from its start through the points, each relative to the one before.
void SaveLineShape(uint16_t number, std::initializer_list<std::pair<int32_t, int32_t>> steps, int32_t scale = 1000) {
    Shape shape;
    shape.AddObjectStart(0, 0, 0, 0, 0, 0, scale, scale, 0, 0, 0);
    shape.AppendInts(ShapeOp::RelMove, {0, 0});
    for (const auto& [dx, dy] : steps)
        shape.AppendInts(ShapeOp::RelLine, {dx, dy});
    shape.AppendOp(ShapeOp::Stroke);
    shape.AddEnd();
    ASSERT_EQ(shape.Save(number), number);
}

TEST_F(MeasureEventsTest, AnExecutableShapeSweepsItsValueAlongItsPathOrItsSamples) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1).Staff(2);
    AssignDefaultRoutes(kFirstSpecialIUList);
    // A peak four staff spaces wide and two high: at 1:1 it rises by 48 over a half note and falls back, one step a
    // staff space (an eighth).
    SaveLineShape(5, {{48, 48}, {48, -48}});
    EXECSHAPEREC peak;
    peak.shapeID = 5;
    ASSERT_TRUE(SaveExecShapeRec(peak, 1));
    // Samples 10, 30, 20 a step, two runs; the time scale 2:1 and two samples a staff space: a step an eighth.
    EXECSHAPEREC samples;
    samples.timeScale = 0x0201;
    samples.sampleRate = 2;
    samples.repeatCount = 2;
    samples.flag = EXECSHAPEREC::kHasSampleList;
    ASSERT_TRUE(SaveExecShapeRec(samples, 2));
    const EXECLIST list{{10, 30, 20, 0, 0, 0}};
    ASSERT_TRUE(SaveOtherInci(OtherTag::SampleList, 2, 0, &list));
    // The same samples once, each step sent even when unchanged.
    EXECSHAPEREC once = samples;
    once.flag |= kSweepRunsOnce | kSweepSendsUnchanged;
    ASSERT_TRUE(SaveExecShapeRec(once, 3));
    const EXECLIST flat{{10, 10, 0, 0, 0, 0}};
    ASSERT_TRUE(SaveOtherInci(OtherTag::SampleList, 3, 0, &flat));
    TextDefinition(1, kController, 1, 11, 0, kExecutableShape);
    TextDefinition(2, kKeyVelocity, 2, 0, 0, kExecutableShape);
    TextDefinition(3, kKeyVelocity, 3, 0, 0, kExecutableShape);
    // A tempo has no level to sweep, and a missing executable shape plays nothing.
    TextDefinition(4, kTempo, 1, 0, 0, kExecutableShape);
    TextDefinition(5, kController, 9, 7, 0, kExecutableShape);
    Place(1, 1, 1, 1024, kOffsetPlaced);
    Place(1, 2, 2);
    Place(2, 3, 2);
    Place(2, 4, 1);
    Place(2, 5, 1);

    ExpectDumpBeside(__FILE__, CapturedPackets(), "ExpressionSweeps.txt");
}

TEST(ExpressionSweepTest, ScalesRunsAndTheDefaultsOfUnsetFields) {
    // Half a staff space wide at 50 % and a staff space high: one step, a sixteenth long at 1:1.
    const std::vector<ShapeSegment> path = {{0, 0, 12, 24}};
    EXECSHAPEREC record;
    record.repeatCount = 3;
    record.flag = kSweepRunsOnce;
    const ExpressionSweep once = MakeExpressionSweep(record, path, {});
    ASSERT_EQ(once.steps.size(), 2u);
    EXPECT_EQ(std::make_tuple(once.steps[1].time, once.steps[1].level), std::make_tuple(256, 24));
    // Levels at 3:2 and times at 1:2, three runs, each a step after the last.
    record.flag = 0;
    record.levelScale = 0x0302;
    record.timeScale = 0x0102;
    const ExpressionSweep three = MakeExpressionSweep(record, path, {});
    ASSERT_EQ(three.steps.size(), 6u);
    EXPECT_EQ(std::make_tuple(three.steps[1].time, three.steps[1].level), std::make_tuple(128, 36));
    EXPECT_EQ(std::make_tuple(three.steps[2].time, three.steps[2].level), std::make_tuple(384, 0));
    // Nothing to sample: no steps.
    EXPECT_TRUE(MakeExpressionSweep(record, {}, {}).steps.empty());
    const EXECSHAPEREC defaults = WithSweepDefaults(EXECSHAPEREC{});
    EXPECT_EQ(std::make_tuple(defaults.timeScale, defaults.levelScale, defaults.sampleRate),
              std::make_tuple(int16_t{257}, int16_t{257}, int16_t{1}));
}

TEST_F(MeasureEventsTest, PlacesInTheLaidOutMeasureAndHiddenCategoriesDecideWhereExpressionsSound) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1).Staff(2);
    AssignDefaultRoutes(kFirstSpecialIUList);
    // Measure 1 is laid out in a system, 1000 MVPU wide.
    MSPEC wide(1);
    wide.measpace = 1000;
    ASSERT_TRUE(wide.Save());
    StaffSystemSpec system;
    system.mestart = 1;
    system.mend = 2;
    ASSERT_TRUE(system.Save(1));
    // Key velocities 10-13, placed in the layout: at the barline centre; at the left edge moved by the
    // definition's 100 and the assignment's 100; note-aligned (its stored position); placed at an offset moved
    // by the assignment's horizontal offset.
    for (int16_t d = 10; d <= 15; ++d)
        TextDefinition(d, kKeyVelocity, d);
    Positioning(10, 4, 0);
    Positioning(11, 0, 100);
    Positioning(12, 3, 0);
    Positioning(13, 7, 0);
    const auto place = [](int16_t definition, int16_t staff, int32_t position, uint16_t flag, int16_t x,
                          int16_t measure = 1) {
        Place(measure, definition, staff, position, flag);
        ScoreExpressionRecord record;
        const int n = CountMeasureExpressions(measure) - 1;
        ASSERT_TRUE(LoadMeasureExpression(measure, n, record));
        record.horzMvpuOff = x;
        ASSERT_TRUE(SaveMeasureExpression(measure, n, record));
    };
    place(10, 1, 0, kLayoutPlaced, 0);
    place(11, 1, 0, kLayoutPlaced, 100);
    place(12, 1, 1024, kLayoutPlaced, 0);
    place(13, 1, 1024, kOffsetPlaced, 200);
    // Measure 2 is not laid out: the stored positions hold.
    place(13, 1, 1024, kOffsetPlaced, 200, 2);
    place(10, 1, 512, kLayoutPlaced, 0, 2);
    // Staff 2 shows slashes in layer 1 that hide the markings of that layer: an expression of layer 1 (and one of
    // every layer) is silent there, one of layer 2 sounds.
    StaffSpec slashes(2);
    AltNotationSettings settings = GetAltNotation(slashes);
    settings.style = AltNotationKind::Slash;
    settings.layer = 0;
    settings.hideMarkings = true;
    settings.hideOtherMarkings = false;
    SetAltNotation(slashes, settings);
    ASSERT_TRUE(slashes.Save(2));
    SetRouteOfEntry(2, 1, 7);
    place(14, 2, 0, 1, 0, 2);
    place(14, 2, 0, 0, 0, 2);
    place(15, 2, 0, 2, 0, 2);

    ExpectDumpBeside(__FILE__, PacketsOfKind(CapturedPackets(), kKeyVelocity), "ExpressionPlaces.txt");
}

// One cell or barre pair of a fretboard diagram per incident: {location or fret, marks or strings}.
void SaveDiagram(uint16_t group, uint16_t c2, int16_t firstFret, std::vector<std::pair<uint16_t, uint16_t>> cells,
                 std::vector<std::pair<uint16_t, uint16_t>> barres) {
    const int16_t header[5] = {4, firstFret, 0, static_cast<int16_t>(cells.size()),
                               static_cast<int16_t>(barres.size())};
    ASSERT_TRUE(SaveDetailInci(DetailTag::FretboardDiagram, group, c2, 0, header));
    int16_t incident = 1;
    for (const auto* pairs : {&cells, &barres})
        for (size_t k = 0; k < pairs->size(); k += 2, ++incident) {
            int16_t words[5] = {};
            for (size_t j = 0; j < 2 && k + j < pairs->size(); ++j) {
                words[j * 2] = static_cast<int16_t>((*pairs)[k + j].first);
                words[j * 2 + 1] = static_cast<int16_t>((*pairs)[k + j].second);
            }
            ASSERT_TRUE(SaveDetailInci(DetailTag::FretboardDiagram, group, c2, incident, words));
        }
}

uint16_t Cell(int string, int fret) {
    return static_cast<uint16_t>(string << 11 | fret);
}

TEST_F(MeasureEventsTest, AChordPlaysTheKeysOfItsFretboardDiagramOnTheItemsInstrument) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    KeySigInfo key;
    key.LoadForMeasure(1, 1);
    constexpr uint16_t kUppercase = 0xFFFE, kDot = 1, kOpen = 2, kMuted = 4;
    // C (root index 3) of item 0: the open chord x32010 on the six-string default instrument.
    SaveDiagram(kUppercase, 3, 1,
                {{Cell(6, 0), kMuted},
                 {Cell(5, 3), kDot},
                 {Cell(4, 2), kDot},
                 {Cell(3, 0), kOpen},
                 {Cell(2, 1), kDot},
                 {Cell(1, 0), kOpen}},
                {});
    // F (root index 8) of item 1: a barre across all six strings at the first fret, with three dots.
    SaveDiagram(kUppercase, 1 * 16 + 8, 1, {{Cell(5, 3), kDot}, {Cell(4, 3), kDot}, {Cell(3, 2), kDot}},
                {{0, 6 << 8 | 1}});
    struct Case {
        uint16_t degree;
        uint16_t item;
        uint16_t capo;
        uint16_t plays;
        std::vector<int> keys;
    } cases[] = {
        {0, 0, 0, ChordAssign::kPlayFretboard, {48, 52, 55, 60, 64}},
        {3, 1, 0, ChordAssign::kPlayFretboard, {41, 48, 53, 57, 60, 65}},
        // With the root and the triad, the diagram's keys follow theirs.
        {0, 0, 0, ChordAssign::kPlayFretboard | ChordAssign::kPlayRoot, {48, 48, 52, 55, 60, 64}},
        // A capo on fret 2 over a D chord shows the C diagram and sounds it two frets higher.
        {1, 0, 0x40 | 2, ChordAssign::kPlayFretboard, {50, 54, 57, 62, 66}},
        // No diagram for G: nothing.
        {4, 0, 0, ChordAssign::kPlayFretboard, {}},
    };
    for (const Case& c : cases) {
        ChordAssign chord = Chord(c.degree, 0, c.plays);
        chord.fbData = c.item;
        chord.capoData = c.capo;
        uint8_t keys[64];
        const int count = ChordKeys(chord, keys, 64, false, key);
        EXPECT_EQ(std::vector<int>(keys, keys + count), c.keys) << c.degree;
    }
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
