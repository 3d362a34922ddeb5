// Importing MIDI files built byte by byte into a fresh document: the staves the tracks become, the measures with
// their time and key signatures, tempo changes, and the entries written into each staff, compared as a dump with
// an expected file beside the test. Damaged files end the import without a hang.
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiFileRegistration.h"
#include "Scv/Midi/MidiImportOptionValues.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/Midi/TrackSetupFile.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"

#include "Mensor/Play/MidiLogger.h"
#include "MidiImportFixture.h"
#include "SmfBuilder.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

using Bytes = SmfBuilder::Bytes;
using Track = SmfBuilder::Track;
constexpr uint16_t kDivision = 96;
constexpr uint32_t kQuarterTicks = kDivision;

Track& TimeSignature(Track& t, uint32_t delta, uint8_t beats, uint8_t power) {
    return t.Meta(delta, MidiMeta::kTimeSignature, {beats, power, 24, 8});
}

Track& KeySignature(Track& t, uint32_t delta, int8_t sharps, uint8_t minor) {
    return t.Meta(delta, MidiMeta::kKeySignature, {static_cast<uint8_t>(sharps), minor});
}

// Notes one after another on a channel: {key, length in ticks}; key 0 is a silence.
Track& Line(Track& t, uint8_t channel, std::initializer_list<std::pair<uint8_t, uint32_t>> notes) {
    uint32_t rest = 0;
    for (auto [key, length] : notes) {
        if (key == 0) {
            rest += length;
            continue;
        }
        t.Event(rest, {static_cast<uint8_t>(0x90 | channel), key, 100});
        t.Event(length, {static_cast<uint8_t>(0x80 | channel), key, 0});
        rest = 0;
    }
    return t;
}

Track& Chord(Track& t, uint8_t channel, uint32_t delta, std::initializer_list<uint8_t> keys, uint32_t length) {
    for (uint8_t key : keys) {
        t.Event(delta, {static_cast<uint8_t>(0x90 | channel), key, 90});
        delta = 0;
    }
    for (uint8_t key : keys) {
        t.Event(length, {static_cast<uint8_t>(0x80 | channel), key, 0});
        length = 0;
    }
    return t;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Staves in score order with clef, distance, name and percussion flag; groups; measures; tempo changes; the
// entries of every staff and measure.
std::string DumpImport() {
    std::ostringstream out;
    IULIST list(kScoreIUList);
    std::vector<int16_t> staves;
    for (int slot = 1; slot <= list.Count(-1); ++slot) {
        INSTUSED use;
        const int16_t staff = list.GetEntry(slot, -1, &use);
        StaffSpec spec;
        spec.LoadRecord(staff);
        out << "staff " << staff << " separ " << use.separ << " clef " << int(spec.clefs[0]) << " percussion "
            << spec.IsPercussion() << " name \"" << Narrow(GetStaffNameText(staff, false)) << "\"\n";
        staves.push_back(staff);
    }
    for (int16_t g = 1; g < 10; ++g) {
        GroupSpec group;
        if (group.Load(g, kScoreIUList))
            out << "group " << g << " staves " << group.startInst << "-" << group.endInst << " bracket "
                << group.bracket.id << "\n";
    }
    for (int m = 1; m <= MSPEC::CountMeasures(); ++m) {
        MSPEC spec(m);
        const TimeSig ts = spec.GetTimeSig();
        out << "measure " << m << " key " << spec.key << " time " << ts.beats << "x" << ts.beatDuration << "\n";
        for (int i = 0; i < CountOtherIncis(OtherTag::TempoChange, static_cast<uint16_t>(m)); ++i) {
            int32_t tempo[3] = {};
            LoadOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(m), static_cast<int16_t>(i), tempo);
            out << "  tempo at " << tempo[0] << " value " << tempo[1] << " unit " << (tempo[2] & 0xFFFF) << "\n";
        }
        for (int16_t staff : staves)
            for (int layer = 0; layer < kLayerCount; ++layer) {
                const std::string frame = DumpFrame(LoadedLayer(staff, static_cast<int16_t>(m), layer));
                if (!frame.empty())
                    out << "  staff " << staff << (layer > 0 ? " layer " + std::to_string(layer + 1) : "") << "\n"
                        << frame;
            }
    }
    return out.str();
}

using MidiImportTest = MidiImportFixture;

struct ImportCase {
    const char* name;
    Bytes (*build)();
};

Bytes Scale() {
    Track t;
    t.Text(0, MidiMeta::kTrackName, "Flute");
    Line(t, 0, {{60, 96}, {62, 96}, {64, 96}, {65, 96}, {67, 96}, {69, 96}, {71, 96}, {72, 96}}).End();
    return SmfBuilder::File(0, kDivision, {t});
}

// A chord, a silence, a note held over the barline, an eighth-note pair and a sixteenth run.
Bytes ChordsAndTies() {
    Track t;
    Chord(t, 0, 0, {60, 64, 67}, 2 * kQuarterTicks);
    Line(t, 0,
         {{0, kQuarterTicks}, {72, 2 * kQuarterTicks}, {74, 48}, {76, 48}, {77, 24}, {79, 24}, {77, 24}, {76, 24}});
    t.End();
    return SmfBuilder::File(0, kDivision, {t});
}

// A conductor track of tempo and meta events only, and two tracks that become two staves.
Bytes TwoTracks() {
    Track conductor, melody, bass;
    conductor.Text(0, MidiMeta::kTrackName, "Conductor");
    TimeSignature(conductor, 0, 3, 2);
    KeySignature(conductor, 0, 1, 0).Tempo(0, 400000).End();
    melody.Text(0, MidiMeta::kTrackName, "Violin");
    Line(melody, 0, {{67, 96}, {66, 96}, {67, 96}, {74, 288}}).End();
    bass.Text(0, MidiMeta::kTrackName, "Cello");
    Line(bass, 1, {{43, 288}, {38, 288}}).End();
    return SmfBuilder::File(1, kDivision, {conductor, melody, bass});
}

// 4/4 with a tempo change inside the first measure, then 6/8 from the second measure with another tempo.
Bytes MeterAndTempoChanges() {
    Track t;
    TimeSignature(t, 0, 4, 2).Tempo(0, 500000).Tempo(2 * kQuarterTicks, 600000);
    Line(t, 0, {{60, 192}, {62, 192}});
    TimeSignature(t, 0, 6, 3).Tempo(0, 750000);
    Line(t, 0, {{64, 144}, {65, 48}, {67, 96}, {69, 288}}).End();
    return SmfBuilder::File(0, kDivision, {t});
}

// Channel 10 plays a drum pattern; it becomes a percussion staff.
Bytes DrumTrack() {
    Track drums, piano;
    Line(drums, 9, {{36, 96}, {38, 96}, {36, 96}, {38, 96}}).End();
    piano.Text(0, MidiMeta::kTrackName, "Piano");
    // Low and high notes together: the track is split into two staves at key 53.
    Chord(piano, 0, 0, {36, 48, 72, 79}, 4 * kQuarterTicks).End();
    return SmfBuilder::File(1, kDivision, {drums, piano});
}

// Around the barline (half a quantisation unit is 6 ticks here): a note begun 4 ticks early belongs to the next
// measure, a note released 4 ticks late ends at the barline, a note sounding well past it is tied over.
Bytes Overlaps() {
    Track t;
    Line(t, 0, {{60, 288}, {0, 92}, {62, 100}, {64, 292}, {0, 92}, {65, 388}}).End();
    return SmfBuilder::File(0, kDivision, {t});
}

// Analysed keys: C major for two measures, one measure with F sharps, C again, then G major for good.
Bytes KeyChanges() {
    Track t;
    for (auto bar : {0, 0, 1, 0, 1, 1, 1, 1}) {
        if (bar == 0)
            Line(t, 0, {{60, 96}, {64, 96}, {65, 96}, {67, 96}});
        else
            Line(t, 0, {{67, 96}, {66, 96}, {71, 96}, {62, 96}});
    }
    t.End();
    return SmfBuilder::File(0, kDivision, {t});
}

TEST_F(MidiImportTest, FilesBecomeStavesMeasuresAndEntries) {
    const ImportCase cases[] = {{"scale", Scale},
                                {"chords_and_ties", ChordsAndTies},
                                {"two_tracks", TwoTracks},
                                {"meter_and_tempo", MeterAndTempoChanges},
                                {"drum_and_piano", DrumTrack},
                                {"overlaps", Overlaps},
                                {"analysed_keys", KeyChanges}};
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (std::string(c.name) == "analysed_keys")
            GetMidiImportOptions().keyMode = MidiKeyMode::kAnalyse;
        ASSERT_TRUE(Import(c.build()));
        ExpectMatchesFile(DumpImport(), std::string("Scv/Midi/expected/import_") + c.name + ".txt");
    }
}

// The imported measures are spaced by their music (each gets its beat chart), and play without an expressive style.
TEST_F(MidiImportTest, ImportedMeasuresAreSpacedByTheirMusic) {
    ASSERT_TRUE(Import(ChordsAndTies()));
    const int measures = MSPEC::CountMeasures();
    ASSERT_GT(measures, 0);
    for (int16_t m = 1; m <= measures; ++m)
        EXPECT_TRUE(BeatChartExists(m)) << "measure " << m;
    int16_t style[18] = {};
    EXPECT_EQ(LoadOtherMultiInci(OtherTag::PlaybackStyle, 1, 0, style, sizeof style), int(sizeof style));
    EXPECT_EQ(style[6], 1) << "imported music plays without an expressive style";
}

TEST_F(MidiImportTest, AutoSetupNamesClefsAndSplitsByTrackOrChannel) {
    Track unnamed, twoChannels, cello;
    Line(unnamed, 2, {{40, 96}}).End();
    Line(twoChannels, 0, {{72, 96}});
    Line(twoChannels, 1, {{84, 96}}).End();
    // Nothing below key 48, but kept to the octave under middle C: the bass clef.
    Line(cello, 3, {{50, 96}, {53, 96}, {57, 96}, {48, 96}}).End();
    folder.Write("in.mid", [&] {
        Bytes b = SmfBuilder::File(1, kDivision, {unnamed, twoChannels, cello});
        return std::string(b.begin(), b.end());
    }());
    MENSORFILE probe(reinterpret_cast<const WCHAR*>(folder.WideFile("in.mid").c_str()));
    MidiFile file(probe);
    ASSERT_EQ(file.File().Open(0), 0);
    ASSERT_TRUE(file.ReadHeader());
    struct Expect {
        bool byChannel;
        std::vector<std::tuple<int, int, int, std::string>> records; // track, channel, clef, name
    };
    const Expect expected[] = {
        {false,
         {{0, kMidiAllChannels, kMidiBassClef, "Track 0"},
          {1, kMidiAllChannels, kMidiTrebleClef, "Track 1"},
          {2, kMidiAllChannels, kMidiBassClef, "Track 2"}}},
        {true,
         {{0, 2, kMidiBassClef, "Track 0"},
          {1, 0, kMidiTrebleClef, "Track 1-1"},
          {1, 1, kMidiTrebleClef, "Track 1-2"},
          {2, 3, kMidiBassClef, "Track 2"}}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.byChannel);
        ASSERT_TRUE(file.AutoSetup(file.TrackCount(), e.byChannel, true));
        size_t n = 0;
        for (; file.GetStaffSetup(static_cast<int>(n)); ++n) {
            ASSERT_LT(n, e.records.size());
            const MidiStaffSetup& s = *file.GetStaffSetup(static_cast<int>(n));
            const auto& [track, channel, clef, name] = e.records[n];
            EXPECT_EQ(s.tracks[0], track);
            EXPECT_EQ(s.channels[0], channel);
            EXPECT_EQ(s.staves[0].clef, clef);
            EXPECT_EQ(std::string(s.staves[0].name), name);
            EXPECT_EQ(s.staves[0].distance, -kMidiStaffDistance * int(n));
        }
        EXPECT_EQ(n, e.records.size());
    }
    file.File().Close();
}

TEST_F(MidiImportTest, StavesPlayThroughARoutePerChannelWithTheTracksFirstPatchAndItsName) {
    Track violin, viola, drums, bank;
    violin.Event(0, {0xC3, 40});
    Line(violin, 3, {{76, 96}}).End();
    Line(viola, 3, {{60, 96}}).End(); // the same channel: the same instrument
    drums.Event(0, {0xC9, 0});
    Line(drums, 9, {{38, 96}}).End();
    // A bank select before the program change: no initial patch is taken.
    bank.Event(0, {0xB5, 0, 1}).Event(0, {0xC5, 12});
    Line(bank, 5, {{67, 96}}).End();
    ASSERT_TRUE(Import(SmfBuilder::File(1, kDivision, {violin, viola, drums, bank})));
    auto routeOf = [](uint16_t staff) { return GetPlaySpecRoute(staff, false, 0); };
    ASSERT_NE(routeOf(1), kNoRoute);
    EXPECT_EQ(routeOf(1), routeOf(2));
    for (int layer = 1; layer < PlaySpecEntry::kCount; ++layer)
        EXPECT_EQ(GetPlaySpecRoute(1, false, layer), routeOf(1));
    const PlaybackRoute strings = LoadRoute(routeOf(1));
    EXPECT_EQ(strings.channel, 3);
    EXPECT_EQ(strings.patch.GetProgram(), 40);
    // The names as the instrument list and the mixer read them.
    std::u16string name;
    ASSERT_TRUE(LoadRouteName(routeOf(1), name));
    EXPECT_EQ(name, u"Violin");
    const PlaybackRoute kit = LoadRoute(routeOf(3));
    EXPECT_EQ(kit.channel, 9);
    ASSERT_TRUE(LoadRouteName(routeOf(3), name));
    EXPECT_NE(name, u"");
    EXPECT_NE(name, u"Acoustic Grand Piano") << "channel 10 is named after its drum kit";
    EXPECT_EQ(LoadRoute(routeOf(4)).channel, 5);
    EXPECT_EQ(LoadRoute(routeOf(4)).patch.GetProgram(), 0);
}

TEST_F(MidiImportTest, ADrumStaffIsDrawnThroughThePercussionMapOfTheOptionsWhenTheDocumentHasIt) {
    Track piano, drums;
    Line(piano, 0, {{60, 96}}).End();
    Line(drums, 9, {{38, 96}}).End();
    ASSERT_TRUE(SavePercussionMapName(1, ScvUString("Drum Set")));
    ASSERT_TRUE(Import(SmfBuilder::File(1, kDivision, {piano, drums})));
    EXPECT_EQ(GetDrumStaffMapId(false, 1), 0);
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 1);
    // Without that map in the document the staff keeps no reference.
    TearDown();
    SetUp();
    ASSERT_TRUE(Import(SmfBuilder::File(1, kDivision, {piano, drums})));
    EXPECT_EQ(GetDrumStaffMapId(false, 2), 0);
}

TEST_F(MidiImportTest, ControllersProgramsAndPitchWheelBecomeTheStaffsMidiData) {
    Track t;
    t.Event(0, {0xC2, 5}).Event(0, {0xB2, 7, 90});
    t.Event(0, {0x92, 60, 100}).Event(kQuarterTicks, {0x82, 60, 0});
    // The second on a channel that plays no note: left out, as the staff plays on the channel of its notes.
    t.Event(0, {0xB2, 64, 127}).Event(0, {0xB5, 64, 127});
    t.Event(2 * kQuarterTicks, {0xE2, 0, 80}).Event(kQuarterTicks, {0x92, 62, 100});
    t.Event(kQuarterTicks, {0xC2, 6}).Event(kQuarterTicks, {0x82, 62, 0}).End();
    ASSERT_TRUE(Import(SmfBuilder::File(0, kDivision, {t})));
    auto data = [](uint16_t measure) {
        std::vector<std::tuple<int32_t, int, int, int>> out;
        for (int i = 0; i < CountDetailIncis(DetailTag::MidiExpression, 1, measure); ++i) {
            MidiExprs d;
            if (LoadDetailInci(DetailTag::MidiExpression, 1, measure, int16_t(i), &d))
                out.emplace_back(d.position, d.status, d.data1, d.data2);
        }
        return out;
    };
    // The program at the start is the route's patch and the volume at the start the channel's in the mixer; the
    // program later in the piece and the other controllers stay MIDI data.
    const std::vector<std::tuple<int32_t, int, int, int>> first{{1024, 0xB0, 64, 127}, {3072, 0xE0, 0, 80}};
    EXPECT_EQ(data(1), first);
    SV_ChannelPlaySpec mixer;
    ASSERT_TRUE(mixer.Load(uint16_t(LoadRoute(GetPlaySpecRoute(1, false, 0)).channel)));
    EXPECT_EQ(mixer.volume.value, 90);
    const std::vector<std::tuple<int32_t, int, int, int>> second{{1024, 0xC0, 6, 0}};
    EXPECT_EQ(data(2), second);
}

TEST_F(MidiImportTest, APatchOfBankSelectsAndAProgramChangeIsOneItemOfTheStaffsMidiData) {
    Track t;
    // At the start a bank select before the program: the track has no initial patch, so the patch stays the
    // measure's. On beat 3 both bank selects and a program change; a controller on beat 4 stays an item of its own.
    t.Event(0, {0xB2, 0, 2}).Event(0, {0xC2, 12});
    t.Event(0, {0x92, 60, 100}).Event(kQuarterTicks, {0x82, 60, 0});
    t.Event(kQuarterTicks, {0xB2, 0, 1}).Event(0, {0xB2, 32, 3}).Event(0, {0xC2, 41});
    t.Event(kQuarterTicks, {0xB2, 7, 80}).Event(0, {0x92, 62, 100}).Event(kQuarterTicks, {0x82, 62, 0}).End();
    ASSERT_TRUE(Import(SmfBuilder::File(0, kDivision, {t})));
    std::vector<std::tuple<int32_t, int, int, int>> items;
    for (int i = 0; i < CountDetailIncis(DetailTag::MidiExpression, 1, 1); ++i) {
        MidiExprs d;
        if (LoadDetailInci(DetailTag::MidiExpression, 1, 1, int16_t(i), &d))
            items.emplace_back(d.position, d.status, d.data1, d.data2);
    }
    // A patch item: the type and program in its first word, the bank's two bytes in its second.
    const std::vector<std::tuple<int32_t, int, int, int>> expected{
        {0, 0xC0, PatchType::kBankMsb << 8 | 12, 2 << 8},
        {2048, 0xC0, PatchType::kBankMsbLsb << 8 | 41, 1 << 8 | 3},
        {3072, 0xB0, 7, 80}};
    EXPECT_EQ(items, expected);
    // Played, the item is the whole patch.
    ScvPatch patch;
    patch.SetWords(int16_t(std::get<2>(expected[1])), int16_t(std::get<3>(expected[1])));
    EXPECT_EQ(patch.GetProgram(), 41);
    EXPECT_EQ(patch.GetBankMSB(), 1);
    EXPECT_EQ(patch.GetBankLSB(), 3);
}

TEST(MidiExpressionItems, LoneMessagesAndPatchesAsTheyCome) {
    UTapMidiExpressions logger(2, 5);
    logger.SetWindow(QUARTER / 32);
    logger.Feed(MIDIMessage10(0, 0xB3, 64, 127));
    logger.Feed(MIDIMessage10(100, 0xC3, 9, 0));
    // A bank select too far from its program change: both are items of their own.
    logger.Feed(MIDIMessage10(200, 0xB3, 0, 4));
    logger.Feed(MIDIMessage10(400, 0xC3, 10, 0));
    logger.End();
    std::vector<std::tuple<int32_t, int, int, int>> items;
    for (const MidiExprs& d : logger.Items())
        items.emplace_back(int32_t{d.position}, int{d.status}, int{d.data1}, int{d.data2});
    const std::vector<std::tuple<int32_t, int, int, int>> expected{
        {0, 0xB0, 64, 127}, {100, 0xC0, 9, 0}, {200, 0xB0, 0, 4}, {400, 0xC0, 10, 0}};
    EXPECT_EQ(items, expected);
    EXPECT_EQ(logger.Staff(), 2);
    EXPECT_EQ(logger.Measure(), 5);
}

TEST_F(MidiImportTest, MarkersOfTheFirstTrackBecomeBookmarksOfTheirMeasures) {
    Track conductor, notes;
    // 4/4: a marker at the start, one in measure 2, and one in a later track, which is no bookmark.
    conductor.Text(0, 0x06, "Intro").Text(5 * kQuarterTicks, 0x06, "Caf\xE9").End(3 * kQuarterTicks);
    notes.Text(0, 0x06, "Other").Event(0, {0x90, 60, 100}).Event(8 * kQuarterTicks, {0x80, 60, 0}).End();
    ASSERT_TRUE(Import(SmfBuilder::File(1, kDivision, {conductor, notes})));
    std::vector<std::tuple<int, int, int, std::string>> bookmarks;
    for (uint16_t number = kFirstProgramBookmark; number < kFirstProgramBookmark + 4; ++number) {
        BookmarkRecord record;
        if (!LoadBookmark(number, record))
            continue;
        ScvString name;
        LoadText(TextTag::Bookmark, uint16_t(record.nameText), name);
        bookmarks.emplace_back(record.kind, record.zoom, record.position, name.GetText() ? name.GetText() : "");
    }
    const std::vector<std::tuple<int, int, int, std::string>> expected{{1, 100, 1, "Intro"},
                                                                       {1, 100, 2, "Caf\xC3\xA9"}};
    EXPECT_EQ(bookmarks, expected);

    TearDown();
    SetUp();
    GetMidiImportOptions().importMarkers = false;
    ASSERT_TRUE(Import(SmfBuilder::File(1, kDivision, {conductor, notes})));
    BookmarkRecord record;
    EXPECT_FALSE(LoadBookmark(kFirstProgramBookmark, record));
}

// A file larger than one read block is read whole: every track reads to its end.
TEST_F(MidiImportTest, AFileOfLongTracksIsReadToTheEndOfEveryTrack) {
    constexpr int kMeasures = 800;
    std::vector<Track> tracks(3);
    for (size_t t = 0; t < tracks.size(); ++t) {
        for (int m = 0; m < kMeasures; ++m)
            Line(tracks[t], uint8_t(t),
                 {{uint8_t(60 + t * 4), kQuarterTicks},
                  {uint8_t(62 + t * 4), kQuarterTicks},
                  {uint8_t(64 + t * 4), kQuarterTicks},
                  {uint8_t(65 + t * 4), kQuarterTicks}});
        tracks[t].End();
    }
    const Bytes bytes = SmfBuilder::File(1, kDivision, {tracks[0], tracks[1], tracks[2]});
    ASSERT_GT(bytes.size(), 64u * 1024u);
    ASSERT_TRUE(Import(bytes));
    EXPECT_EQ(MSPEC::CountMeasures(), kMeasures);
    for (int16_t staff = 1; staff <= 3; ++staff) {
        const TGRAF first = LoadedLayer(staff, 1, 0), last = LoadedLayer(staff, kMeasures, 0);
        ASSERT_EQ(last.GetEntryCount(), 4) << "staff " << staff;
        for (int e = 0; e < 4; ++e)
            EXPECT_EQ(last.GetEntry(e)->notes[0].tcd, first.GetEntry(e)->notes[0].tcd) << "staff " << staff;
    }
}

TEST_F(MidiImportTest, KeyAnalysisPicksTheBestScoringTonic) {
    struct Case {
        const char* name;
        std::array<int32_t, 12> counts;
        uint16_t current;
        bool first;
        int8_t sharps;
    };
    const Case cases[] = {
        {"C and G tie: the lower tonic", {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 0, true, 0},
        {"G major scale", {1, 0, 1, 0, 1, 0, 1, 3, 0, 1, 0, 1}, 0, true, 1},
        {"in the current key: kept", {1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0}, 0xFE, false, -2},
        {"F major scale", {1, 0, 1, 0, 1, 3, 0, 1, 0, 1, 1, 0}, 0, false, -1},
        {"nothing struck", {}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int8_t>(AnalyseKeyStrikes(c.counts.data(), c.current, c.first) & 0xFF), c.sharps);
    }
}

TEST_F(MidiImportTest, AtMostOneHundredTwentyEightStavesAreMade) {
    // 99 piano tracks of two staves each: the staves past the 128th are not made and get no music.
    std::vector<Track> tracks(kMidiMaxTracks);
    for (Track& t : tracks)
        Chord(t, 0, 0, {36, 79}, 4 * kQuarterTicks).End();
    ASSERT_TRUE(Import(SmfBuilder::File(1, kDivision, tracks)));
    EXPECT_EQ(IULIST(kScoreIUList).Count(-1), 128);
    EXPECT_FALSE(GFHOLD::Exists(0, 1));
    EXPECT_TRUE(GFHOLD::Exists(128, 1));
    EXPECT_FALSE(StaffSpec::Exists(129));
}

// A file of more tracks than an import reads is not cut silently: the user is told how many were left out.
TEST_F(MidiImportTest, AFileOfMoreThanNinetyNineTracksIsReported) {
    std::vector<Track> tracks(kMidiMaxTracks + 1);
    for (Track& t : tracks)
        Line(t, 0, {{60, kQuarterTicks}}).End();
    ui->messages.clear();
    ASSERT_TRUE(Import(SmfBuilder::File(1, kDivision, tracks)));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"holds 100 tracks; a score is made from its first 99"), std::u16string::npos);
    EXPECT_EQ(IULIST(kScoreIUList).Count(-1), kMidiMaxTracks);
}

TEST_F(MidiImportTest, DamagedFilesEndTheImportAndKeepTheDocument) {
    Bytes refused = Scale();
    refused[9] = 2; // format 2
    ui->messages.clear();
    EXPECT_FALSE(Import(refused));
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(IULIST(kScoreIUList).Count(-1), 0);
    EXPECT_EQ(MSPEC::CountMeasures(), 0);

    struct Case {
        const char* name;
        Bytes bytes;
        int measures;
    };
    Bytes truncated = Scale();
    truncated.resize(truncated.size() - 12);
    Track zeroMeter;
    TimeSignature(zeroMeter, 0, 0, 2);
    Line(zeroMeter, 0, {{60, 96}, {62, 96}}).End();
    Track hugeBeat;
    TimeSignature(hugeBeat, 0, 4, 40);
    Line(hugeBeat, 0, {{60, 96}}).End();
    Track noEnd;
    Line(noEnd, 0, {{60, 96}, {62, 400}});
    const Case cases[] = {
        {"truncated track", truncated, 2},
        {"numerator 0 keeps 4/4", SmfBuilder::File(0, kDivision, {zeroMeter}), 1},
        {"beat power 40 keeps 4/4", SmfBuilder::File(0, kDivision, {hugeBeat}), 1},
        {"no end of track", SmfBuilder::File(0, kDivision, {noEnd}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EXPECT_TRUE(Import(c.bytes));
        EXPECT_EQ(MSPEC::CountMeasures(), c.measures);
        EXPECT_EQ(MSPEC(1).GetTimeSig().GetDuration(), WHOLE);
    }

    // A conductor track damaged after its tempo (a delta of five bytes, a data byte with no status): the scale of
    // the next track still makes its staff and measures.
    for (const Bytes& damage : {Bytes{0x81, 0xB7, 0x8D, 0xC0, 0x00}, Bytes{0x00, 0x3C}}) {
        TearDown();
        SetUp();
        Track conductor, scale;
        conductor.Tempo(0, 500000);
        conductor.bytes.insert(conductor.bytes.end(), damage.begin(), damage.end());
        conductor.End();
        Line(scale, 0, {{60, 96}, {62, 96}, {64, 96}, {65, 96}, {67, 96}}).End();
        EXPECT_TRUE(Import(SmfBuilder::File(1, kDivision, {conductor, scale})));
        EXPECT_EQ(IULIST(kScoreIUList).Count(-1), 1);
        EXPECT_EQ(MSPEC::CountMeasures(), 2);
        EXPECT_EQ(LoadedLayer(1, 1, 0).GetEntryCount(), 4);
    }
}

// The measures end with the last notated event: a track whose end comes long after its last note adds no empty
// measures, and a note that ends at a barline needs no measure after it.
TEST_F(MidiImportTest, TheMeasuresEndWithTheLastNotatedEvent) {
    Track t;
    TimeSignature(t, 0, 4, 2);
    Line(t, 0, {{60, 3 * 4 * kQuarterTicks}}).End(100 * 4 * kQuarterTicks);
    ASSERT_TRUE(Import(SmfBuilder::File(0, kDivision, {t})));
    EXPECT_EQ(MSPEC::CountMeasures(), 3);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(ui->progressWindowsOpened, 1);
    EXPECT_EQ(ui->progressWindowsOpen, 0);
    EXPECT_EQ(ui->progressValues.back(), 100);
}

// The time a file's events leave empty makes a few measures, never thousands: a note held on, a silence after the
// last note or before a late event takes at most 16 measures in a row, and the music after a longer silence follows
// them. A track whose length claims more bytes than the file has is read as far as its bytes go.
TEST_F(MidiImportTest, TheTimeAFileLeavesEmptyMakesAtMostSixteenMeasures) {
    // 100,000 measures of 4/4.
    constexpr uint32_t kFar = 100000 * 4 * kQuarterTicks;
    Track held, lateTempo, lateNote, lateStart, lateEnd, controllers;
    held.Event(0, {0x90, 60, 100}).Event(0x0FFFFFFF, {0x80, 60, 0}).End();
    Line(lateTempo, 0, {{60, kQuarterTicks}}).Tempo(kFar, 400000).End();
    Line(lateNote, 0, {{60, kQuarterTicks}, {0, kFar - kQuarterTicks}, {62, kQuarterTicks}}).End();
    Line(lateStart, 0, {{0, kFar}, {62, kQuarterTicks}}).End();
    Line(lateEnd, 0, {{60, kQuarterTicks}}).End(kFar);
    // A controller every 8 measures keeps the held note sounding: the silence never lasts 16 measures.
    controllers.Event(0, {0x90, 60, 100});
    for (int n = 0; n < 5; ++n)
        controllers.Event(8 * 4 * kQuarterTicks, {0xB0, 7, 100});
    controllers.Event(2 * kQuarterTicks, {0x80, 60, 0}).End();
    Bytes longChunk = Scale();
    longChunk[18] = longChunk[19] = longChunk[20] = 0xFF; // the track claims 4 GB
    struct Case {
        const char* name;
        Bytes bytes;
        int measures;
        std::vector<int> withEntries; // the measures whose frames hold entries
    };
    std::vector<int> all(17), seventeen{17};
    for (int m = 0; m < 17; ++m)
        all[size_t(m)] = m + 1;
    const Case cases[] = {
        {"a note held 0x0FFFFFFF ticks", SmfBuilder::File(0, kDivision, {held}), 17, all},
        {"a tempo change far after the last note", SmfBuilder::File(0, kDivision, {lateTempo}), 18, {1}},
        {"a note far after the first", SmfBuilder::File(0, kDivision, {lateNote}), 18, {1, 18}},
        {"a first note far after the start", SmfBuilder::File(0, kDivision, {lateStart}), 17, seventeen},
        {"the end of the track far after the last note", SmfBuilder::File(0, kDivision, {lateEnd}), 1, {1}},
        {"a track longer than the file", longChunk, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(Import(c.bytes));
        EXPECT_EQ(MSPEC::CountMeasures(), c.measures);
        std::vector<int> withEntries;
        for (int m = 1; m <= MSPEC::CountMeasures(); ++m)
            if (LoadedLayer(1, static_cast<int16_t>(m), 0).GetEntryCount() > 0)
                withEntries.push_back(m);
        EXPECT_EQ(withEntries, c.withEntries);
        // A file that ends inside its track says so; the others are whole.
        if (c.bytes == longChunk) {
            ASSERT_EQ(ui->messages.size(), 1u);
            EXPECT_NE(ui->messages[0].text.find(u"is cut short: it ends inside track 1 of its 1 tracks"),
                      std::u16string::npos);
        } else {
            EXPECT_TRUE(ui->messages.empty());
        }
        EXPECT_EQ(ui->progressValues.back(), 100);
    }
    // The held note is tied on to the last measure of the silence and ends there.
    TearDown();
    SetUp();
    ASSERT_TRUE(Import(SmfBuilder::File(0, kDivision, {held})));
    EXPECT_TRUE(LoadedLayer(1, 16, 0).GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
    EXPECT_FALSE(LoadedLayer(1, 17, 0).GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
    // Events that keep the time filled keep a note held through it.
    TearDown();
    SetUp();
    ASSERT_TRUE(Import(SmfBuilder::File(0, kDivision, {controllers})));
    EXPECT_EQ(MSPEC::CountMeasures(), 41);
    EXPECT_TRUE(LoadedLayer(1, 40, 0).GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
}

// A measure of thousands of notes (one-tick notes at the finest division) is read in one pass over its events: the
// notes past the most a measure's list holds are left out, and the import ends well within the fixture's time guard.
TEST_F(MidiImportTest, AMeasureOfThousandsOfNotesIsReadInOnePass) {
    constexpr int kFinestDivision = 0x7FFF;
    constexpr int kNotes = 24000;
    Track t;
    for (int n = 0; n < kNotes; ++n) {
        const auto key = static_cast<uint8_t>(48 + n % 24);
        t.Event(1, {0x90, key, 100}).Event(1, {0x80, key, 0});
    }
    t.End();
    ASSERT_TRUE(Import(SmfBuilder::File(0, kFinestDivision, {t})));
    EXPECT_EQ(MSPEC::CountMeasures(), 1);
    EXPECT_GT(LoadedLayer(1, 1, 0).GetEntryCount(), 0);
}

// One note held for 0x0FFFFFFF ticks would once fill more measures than a score holds: the user may stop an import,
// and what was imported stays.
TEST_F(MidiImportTest, TheUserCanStopAnImportAndKeepsWhatWasImported) {
    Track t;
    t.Event(0, {0x90, 60, 100}).Event(0x0FFFFFFF, {0x80, 60, 0}).End();
    const Bytes bytes = SmfBuilder::File(0, kDivision, {t});
    EXPECT_EQ(bytes.size(), 37u);
    ui->cancelProgressAt = 0;
    ASSERT_TRUE(Import(bytes));
    EXPECT_EQ(MSPEC::CountMeasures(), 1);
    EXPECT_EQ(ui->progressWindowsOpen, 0);
    const TGRAF first = LoadedLayer(1, 1, 0);
    ASSERT_EQ(first.GetEntryCount(), 1);
    EXPECT_TRUE(first.GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
}

// With the most ticks a quarter can have, notes held for ten measures each over 200 measures reach tick positions
// whose percentage of the file is counted beyond 32 bits; the progress rises to 100 and no further.
TEST_F(MidiImportTest, TheProgressOfAFileOfFineTicksRisesTo100) {
    constexpr int kFinestDivision = 0x7FFF;
    Track t;
    for (int n = 0; n < 20; ++n)
        t.Event(0, {0x90, 60, 100}).Event(10 * 4 * kFinestDivision, {0x80, 60, 0});
    t.End();
    ASSERT_TRUE(Import(SmfBuilder::File(0, kFinestDivision, {t})));
    EXPECT_EQ(MSPEC::CountMeasures(), 200);
    ASSERT_FALSE(ui->progressValues.empty());
    EXPECT_TRUE(std::is_sorted(ui->progressValues.begin(), ui->progressValues.end()));
    EXPECT_EQ(ui->progressValues.back(), 100);
}

// An import whose first measure is the last but one that a score holds.
class ImportNearTheLastMeasure : public MidiFile {
public:
    using MidiFile::MidiFile;
    int16_t GetFirstMeasure() const override { return 32766; }
};

// A note held past the last measure a score holds ends in it, and the user is told that the rest was left out.
TEST_F(MidiImportTest, AFileLongerThanAScoreIsCutAtItsLastMeasureWithAnAlert) {
    Track t;
    t.Event(0, {0x90, 60, 100}).Event(0x0FFFFFFF, {0x80, 60, 0}).End();
    ui->messages.clear();
    ASSERT_TRUE(Import<ImportNearTheLastMeasure>(SmfBuilder::File(0, kDivision, {t})));
    EXPECT_EQ(MSPEC::CountMeasures(), 32767);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"past measure 32767,"), std::u16string::npos);
    EXPECT_EQ(ui->progressWindowsOpen, 0);
    const TGRAF held = LoadedLayer(1, 32766, 0), last = LoadedLayer(1, 32767, 0);
    ASSERT_EQ(held.GetEntryCount(), 1);
    EXPECT_TRUE(held.GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
    ASSERT_EQ(last.GetEntryCount(), 1);
    EXPECT_FALSE(last.GetEntry(0)->notes[0].flags & NoteFlag::TiedNext);
}

TEST_F(MidiImportTest, TheEngineLeavesAMidiFileToTheImporterThatTheMidiSubsystemRegisters) {
    folder.Write("in.mid", [] {
        Bytes bytes = TwoTracks();
        return std::string(bytes.begin(), bytes.end());
    }());
    MENSORFILE file(reinterpret_cast<const WCHAR*>(folder.WideFile("in.mid").c_str()));
    int32_t kind = FileKind::Unknown;
    // The engine reads score files only: it names the kind and leaves the file to the program's importer.
    ui->messages.clear();
    EXPECT_EQ(OpenScoreFile(nullptr, file, &kind, false, false, true), 0);
    EXPECT_EQ(kind, FileKind::MidiFile);
    EXPECT_EQ(IULIST(kScoreIUList).Count(-1), 0);
    EXPECT_TRUE(ui->messages.empty()) << "a MIDI open shows no alert";

    RegisterMidiFileServices();
    RegisterLayoutServices();
    EXPECT_EQ(Subsystem<MidiFileImportServices>().ImportMidiFile(file), 0);
    ExpectMatchesFile(DumpImport(), "Scv/Midi/expected/import_two_tracks.txt");
}

// The kept options as one text, the track set-up mode last.
std::string OptionsText(const MidiImportOptions& o) {
    std::ostringstream out;
    out << o.keyMode << " " << o.fixedKey << " " << o.timeMode << " " << o.fixedTimeSignature.beats << " "
        << o.fixedTimeSignature.beatDuration << " " << int(o.percussionChannel) << " " << o.percussionClef << " "
        << o.trackSetupMode;
    return out.str();
}

TEST_F(MidiImportTest, ImportOptionsNoDialogCanGiveTakeTheirBuiltInValues) {
    MidiImportOptions damaged;
    damaged.keyMode = 125;
    damaged.fixedKey = 0xF8; // eight flats
    damaged.timeMode = 155;
    damaged.fixedTimeSignature.beats = kMidiMostFixedBeats + 1;
    damaged.fixedTimeSignature.beatDuration = 1000;
    damaged.percussionChannel = kMidiChannels;
    damaged.percussionClef = kClefCount;
    damaged.trackSetupMode = 7;
    CorrectMidiImportOptions(damaged);
    MidiImportOptions defaults;
    defaults.trackSetupMode = 7;
    EXPECT_EQ(OptionsText(damaged), OptionsText(defaults)) << "the set-up mode is not kept and is left alone";

    MidiImportOptions chosen;
    chosen.keyMode = MidiKeyMode::kFixed;
    chosen.fixedKey = 0xF9; // seven flats
    chosen.timeMode = MidiTimeMode::kFixed;
    chosen.fixedTimeSignature.beats = kMidiMostFixedBeats;
    chosen.fixedTimeSignature.beatDuration = DOTTED_QUARTER;
    chosen.percussionChannel = kMidiChannels - 1;
    chosen.percussionClef = kClefCount - 1;
    const std::string before = OptionsText(chosen);
    CorrectMidiImportOptions(chosen);
    EXPECT_EQ(OptionsText(chosen), before);
    for (uint16_t key : {uint16_t{0x0107}, uint16_t{0x08}}) {
        chosen.fixedKey = key;
        CorrectMidiImportOptions(chosen);
        EXPECT_EQ(chosen.fixedKey, 0) << "key word " << key;
    }
}

} // namespace

// Track set-up mode 2 takes the staff set-up records from the track set-up file the import options chose, and the
// next import shows them in the track set-up dialog; a file that cannot be read is reported and the tracks are set up
// one staff each.
TEST_F(MidiImportTest, TrackSetupMode2TakesTheRecordsOfTheChosenTrackSetupFile) {
    {
        MidiFile setup;
        MidiStaffSetup& record = *setup.GetOrCreateStaffSetup(0);
        record.tracks[0] = 2;
        std::strcpy(record.staves[0].name, "Basso");
        record.staves[0].clef = kMidiBassClef;
        ASSERT_EQ(WriteThroughTemporary(MENSORFILE(reinterpret_cast<const WCHAR*>(folder.WideFile("bass.trs").c_str())),
                                        [&](MENSORFILE& out) { return WriteTrackSetupFile(setup, out); }),
                  0);
    }
    struct Case {
        const char* file;
        std::vector<std::string> names;
        size_t alerts;
    };
    for (const Case& c : {Case{"bass.trs", {"Basso"}, 0}, Case{"missing.trs", {"Violin", "Cello"}, 1}}) {
        SCOPED_TRACE(c.file);
        TearDown();
        SetUp();
        SetMidiImportTrackMode(kMidiSetupFileMode);
        SetMidiImportSetupFile(MENSORFILE(reinterpret_cast<const WCHAR*>(folder.WideFile(c.file).c_str())));
        ui->messages.clear();
        ASSERT_TRUE(Import(TwoTracks()));
        std::vector<std::string> names;
        for (int16_t staff : ScoreStaves())
            names.push_back(Narrow(GetStaffNameText(staff, false)));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(ui->messages.size(), c.alerts);
        EXPECT_EQ(GetMidiImportTrackMode(0), kMidiDialogSetupMode);
    }
}

// The import choices one value each: what the readers ask for is what the import options hold, and back.
TEST_F(MidiImportTest, ImportOptionValuesReadAndWriteTheImportOptions) {
    MidiImportOptions& options = GetMidiImportOptions();
    SetMidiImportFlag0(false);
    SetMidiImportFlag1(false);
    SetMidiImportFlag2(true);
    EXPECT_FALSE(options.showSetup);
    EXPECT_FALSE(options.setInstruments);
    EXPECT_TRUE(GetMidiImportFlag2());
    SetMidiImportKeyChoice(MidiKeyMode::kFixed);
    SetMidiImportKey(-3);
    EXPECT_EQ(options.keyMode, MidiKeyMode::kFixed);
    EXPECT_EQ(static_cast<int8_t>(options.fixedKey & 0xFF), -3);
    TimeSig fixed;
    fixed.beats = 2;
    fixed.beatDuration = DOTTED_QUARTER;
    SetMidiImportTimeSig(fixed);
    SetMidiImportTimeSigChoice(MidiTimeMode::kFixed);
    TimeSig loaded;
    LoadMidiImportTimeSig(loaded);
    EXPECT_EQ(loaded.beats, 2);
    EXPECT_EQ(loaded.beatDuration, DOTTED_QUARTER);
    EXPECT_EQ(GetMidiImportTimeSigChoice(), MidiTimeMode::kFixed);
    SetMidiImportTrackMode(1);
    EXPECT_EQ(GetMidiImportTrackMode(0), 1);
    EXPECT_EQ(GetMidiImportTrackMode(0x101), 0) << "a reader that asks with a low byte set sets up by track";
    SetMidiImportCheck10(BST_UNCHECKED);
    SetMidiImportCheck11On();
    EXPECT_FALSE(options.importContinuousData);
    EXPECT_TRUE(options.importTempoChanges);
    EXPECT_EQ(GetMidiImportCheck11(), static_cast<int32_t>(BST_CHECKED));
    GetQuantiseOptions().fqMode = 1;
    GetQuantiseOptions().resolution = EIGHTH;
    GetQuantiseOptions().fqTemper = 100;
    int16_t smallest = 0;
    EXPECT_EQ(GetMidiImportQuant(smallest), 1);
    EXPECT_EQ(smallest, EIGHTH);
    EXPECT_EQ(GetMidiImportQuantB(), 100);
    EXPECT_EQ(GetMidiImportQuantC(), GetQuantiseOptions().xpandMins);

    // A fixed key and meter reach the imported score.
    ASSERT_TRUE(Import(Scale()));
    EXPECT_EQ(MSPEC(1).GetTimeSig().beatDuration, DOTTED_QUARTER);
    EXPECT_EQ(static_cast<int8_t>(MSPEC(1).key & 0xFF), -3);
}
