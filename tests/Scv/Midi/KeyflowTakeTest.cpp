// A real-time take: taps and a click as the beat, notes placed on the beat grid, measures handed to the writer as
// the beats pass their bar lines, ties over bar lines, the split between two staves, the input channel, the final
// pass, the event patterns, and a measure written into a score.
#include "Scv/Midi/KeyflowTake.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Scv/Midi/MidiInputFilter.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kController = 0xB0;
constexpr int kTapMs = 500; // a beat a half second apart: 120 beats per minute
// Beat-grid positions come from integer arithmetic on milliseconds: a few EDU off the exact beat.
constexpr int32_t kSlack = 4;

struct Played {
    int32_t time;
    uint8_t status, data1, data2;
    int16_t channel = 0;
};

struct Written {
    int32_t attack, release;
    int key;
    uint32_t flags;
    int layer = kTakeLayer;
};

class KeyflowTakeTest : public ::testing::Test {
protected:
    void Begin(KeyflowOptions options, int source, int16_t secondStaff = 0, int16_t countIn = 0,
               std::vector<INPUTMAP_INFO> inputMap = {}) {
        KeyflowTake::Score score;
        score.sendClick = [this](int32_t time, int32_t nextTime) {
            if (clickRoom == 0)
                return false;
            --clickRoom;
            clicks.push_back({time, nextTime});
            return true;
        };
        score.measureDuration = [this](int16_t) { return measureLength; };
        score.writeContinuousData = [this](int16_t staff, int16_t measure, const std::vector<MIDIPACKET>& data) {
            for (const MIDIPACKET& p : data)
                continuous[{staff, measure}].push_back({p.time, p.status, p.data[0], p.data[1]});
        };
        score.writeTempos = [this](int16_t measure, const std::vector<MIDIPACKET>& list) {
            std::vector<std::pair<int32_t, int32_t>>& out = tempos[measure];
            for (const MIDIPACKET& p : list) {
                const int32_t time = p.time;
                out.push_back({time, TapTempoMicroseconds(p)});
            }
        };
        score.writeMeasure = [this](int16_t staff, int layer, int16_t measure, ScrbList& notes, int32_t) {
            std::vector<Written>& out = written[{staff, measure}];
            for (int i = 0; i < notes.EndIndex(); ++i)
                out.push_back({notes[i].attack, notes[i].release, notes[i].notationKey, notes[i].flags, layer});
            // As the notation of one voice does to a held note that the next chord cuts before the bar line.
            for (int i = 0; cutTiesOfKey != 0 && i < notes.EndIndex(); ++i)
                if (notes[i].key == cutTiesOfKey)
                    notes[i].flags &= ~ScrbFlag::kTiedToNext;
            // As the notation tells the running take of a note it cut.
            if (removedKey != 0)
                RemoveHeldNote(removedKey, 0);
        };
        take.Begin(options, source, 1, secondStaff, 1, score, countIn, std::move(inputMap));
    }
    void Play(const std::vector<Played>& events, bool final = true) {
        for (const Played& p : events) {
            MIDIPACKET packet{};
            packet.time = p.time;
            packet.status = p.status;
            packet.data[0] = p.data1;
            packet.data[1] = p.data2;
            packet.virtChannel = p.channel;
            take.Receive(packet);
        }
        take.Process(final);
    }
    static std::vector<Played> Taps(int count) {
        std::vector<Played> taps;
        for (int i = 0; i < count; ++i)
            taps.push_back({i * kTapMs, kController, 64, 127});
        return taps;
    }
    static KeyflowOptions TapOptions() {
        KeyflowOptions options;
        SetKeyflowBeatSource(options, BeatSourceKind::kTap, false);
        return options;
    }
    // The events in time order, as the input queue delivers them.
    static std::vector<Played> Merge(std::vector<Played> a, const std::vector<Played>& b) {
        a.insert(a.end(), b.begin(), b.end());
        std::stable_sort(a.begin(), a.end(), [](const Played& x, const Played& y) { return x.time < y.time; });
        return a;
    }
    const std::vector<Written>& At(int16_t staff, int16_t measure) { return written[{staff, measure}]; }

    // Played along: the playback's beats, each of the beat's length, from the driver time on.
    void Beats(int32_t from, int count, int32_t interval, int32_t length) {
        for (int i = 0; i < count; ++i)
            take.OnPlaybackBeat(from + i * interval, length);
    }

    KeyflowTake take;
    int32_t measureLength = WHOLE;
    std::vector<std::pair<int32_t, int32_t>> clicks;
    int clickRoom = 1000;
    uint8_t cutTiesOfKey = 0;
    uint8_t removedKey = 0;
    std::map<std::pair<int16_t, int16_t>, std::vector<Written>> written;
    std::map<std::pair<int16_t, int16_t>, std::vector<Played>> continuous;
    std::map<int16_t, std::vector<std::pair<int32_t, int32_t>>> tempos;
};

// The driver's tap clock marks the first tap in the input queue; at every later tap it puts there the tempo of the
// beat the tap ended, dated where that beat began (TapTempoPacket).
MIDIPACKET FirstTapMark() {
    MIDIPACKET p{};
    p.status = DriverStatus::kMeta;
    p.data[0] = DriverStatus::kMetaMovie;
    return p;
}

void ExpectNear(int32_t expected, int32_t actual, const char* what) {
    EXPECT_LE(std::abs(expected - actual), kSlack) << what << ": expected about " << expected << ", got " << actual;
}

TEST_F(KeyflowTakeTest, TappedBeatsPlaceNotesOnTheGrid) {
    Begin(TapOptions(), BeatSourceKind::kTap);
    // Quarters C5 D5 E5 F5, each let go after 0.8 of a beat; the taps run on into measure 2.
    std::vector<Played> notes;
    const uint8_t keys[] = {72, 74, 76, 77};
    for (int i = 0; i < 4; ++i) {
        notes.push_back({i * kTapMs + 10, kNoteOn, keys[i], 90});
        notes.push_back({i * kTapMs + 410, kNoteOff, keys[i], 0});
    }
    Play(Merge(Taps(6), notes));
    const std::vector<Written>& m1 = At(1, 1);
    ASSERT_EQ(m1.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m1[static_cast<size_t>(i)].key, keys[i]);
        // 10 ms late of a 500 ms beat is 20 EDU; 410 ms is 0.82 of a beat. The first beat's window opens at the
        // tap itself, so that a note just after it starts on it.
        ExpectNear(i == 0 ? 0 : i * QUARTER + 20, m1[static_cast<size_t>(i)].attack, "attack");
        ExpectNear(i * QUARTER + 840, m1[static_cast<size_t>(i)].release, "release");
    }
    EXPECT_TRUE(At(1, 2).empty());
}

TEST_F(KeyflowTakeTest, NoteJustBeforeABeatBelongsToIt) {
    Begin(TapOptions(), BeatSourceKind::kTap);
    // 20 ms before beat 2 (less than half a sixteenth of 125 ms): measured from beat 2, slightly early.
    Play(Merge(Taps(6), {{kTapMs - 20, kNoteOn, 60, 80}, {kTapMs + 200, kNoteOff, 60, 0}}));
    ASSERT_EQ(At(1, 1).size(), 1u);
    ExpectNear(QUARTER - 41, At(1, 1)[0].attack, "attack");
}

TEST_F(KeyflowTakeTest, NotesHeldOverABarLine) {
    struct Case {
        const char* what;
        bool tie;
        std::vector<Played> notes;
        int32_t tiedRelease;
    };
    // F5 struck on beat 4 and let go 0.8 beat into measure 2, then G5 on beat 2 of measure 2; in the second case G5
    // comes on the bar line itself while F5 is still down.
    const Case cases[] = {
        {"released after the bar line",
         true,
         {{1500, kNoteOn, 77, 90}, {2400, kNoteOff, 77, 0}, {2500, kNoteOn, 79, 90}, {2900, kNoteOff, 79, 0}},
         768},
        {"held at the next measure's first note",
         true,
         {{1500, kNoteOn, 77, 90}, {2000, kNoteOn, 79, 90}, {2400, kNoteOff, 77, 0}, {2400, kNoteOff, 79, 0}},
         818},
        {"without ties",
         false,
         {{1500, kNoteOn, 77, 90}, {2400, kNoteOff, 77, 0}, {2500, kNoteOn, 79, 90}, {2900, kNoteOff, 79, 0}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        written.clear();
        KeyflowOptions options = TapOptions();
        options.TieOverBarlines = c.tie;
        Begin(options, BeatSourceKind::kTap);
        Play(Merge(Taps(10), c.notes));
        ASSERT_EQ(At(1, 1).size(), 1u);
        const Written& first = At(1, 1)[0];
        EXPECT_EQ(first.key, 77);
        EXPECT_EQ(first.release, WHOLE);
        EXPECT_EQ((first.flags & ScrbFlag::kTiedToNext) != 0, c.tie);
        const std::vector<Written>& m2 = At(1, 2);
        const auto tied = std::find_if(m2.begin(), m2.end(), [](const Written& w) { return w.key == 77; });
        ASSERT_EQ(tied != m2.end(), c.tie);
        if (c.tie) {
            EXPECT_EQ(tied->attack, 0);
            EXPECT_NE(tied->flags & ScrbFlag::kTiedFromPrevious, 0u);
            // A note let go after the bar line is carried on by the subdivisions it passed; one still held there
            // goes on until it is let go.
            ExpectNear(c.tiedRelease, tied->release, "tied release");
        }
        EXPECT_EQ(std::count_if(m2.begin(), m2.end(), [](const Written& w) { return w.key == 79; }), 1);
    }
}

TEST_F(KeyflowTakeTest, SplitTakeSendsLowKeysToTheSecondStaff) {
    KeyflowOptions options = TapOptions();
    options.staffMode = KeyflowStaffMode::kSplit;
    options.SplitPoint = 60;
    Begin(options, BeatSourceKind::kTap, 2);
    Play(Merge(Taps(6), {{0, kNoteOn, 48, 90},
                         {0, kNoteOn, 60, 90},
                         {0, kNoteOn, 72, 90},
                         {400, kNoteOff, 48, 0},
                         {400, kNoteOff, 60, 0},
                         {400, kNoteOff, 72, 0}}));
    ASSERT_EQ(At(1, 1).size(), 2u);
    EXPECT_EQ(At(1, 1)[0].key + At(1, 1)[1].key, 60 + 72);
    ASSERT_EQ(At(2, 1).size(), 1u);
    EXPECT_EQ(At(2, 1)[0].key, 48);
}

// D4 lies nearer the lower hand's G3 than the upper hand's C5: it goes down, though it lies above the split key;
// the C5 a beat later stays up.
TEST_F(KeyflowTakeTest, SplitByHandsFollowsTheHandsNotTheSplitKey) {
    KeyflowOptions options = TapOptions();
    options.staffMode = KeyflowStaffMode::kSplitByHands;
    options.hands.upperHandPosition = 72;
    options.hands.lowerHandPosition = 55;
    Begin(options, BeatSourceKind::kTap, 2);
    Play(
        Merge(Taps(6), {{0, kNoteOn, 62, 90}, {400, kNoteOff, 62, 0}, {500, kNoteOn, 72, 90}, {900, kNoteOff, 72, 0}}));
    ASSERT_EQ(At(1, 1).size(), 1u);
    EXPECT_EQ(At(1, 1)[0].key, 72);
    ASSERT_EQ(At(2, 1).size(), 1u);
    EXPECT_EQ(At(2, 1)[0].key, 62);
}

// Hand values the settings file holds off the keyboard or outside 5-23 semitones start the hand model at its
// defaults.
TEST_F(KeyflowTakeTest, SplitByHandsStartsFromSoundHands) {
    KeyflowOptions options = TapOptions();
    options.staffMode = KeyflowStaffMode::kSplitByHands;
    options.hands.upperHandPosition = 300;
    options.hands.lowerHandPosition = -4;
    options.hands.maxHandSpan = 0;
    Begin(options, BeatSourceKind::kTap, 2);
    const SplitOptions defaults;
    EXPECT_EQ(GetSplitOptions().upperHandPosition, defaults.upperHandPosition);
    EXPECT_EQ(GetSplitOptions().lowerHandPosition, defaults.lowerHandPosition);
    EXPECT_EQ(GetSplitOptions().maxHandSpan, defaults.maxHandSpan);
    const std::pair<int32_t, int16_t> spans[] = {{30, 13}, {-7, 7}, {5, 5}, {23, 23}, {INT32_MIN, 13}};
    for (const auto& [span, valid] : spans)
        EXPECT_EQ(ValidHandSpan(span), valid) << span;
}

// The input filter leaves what it names out of the take; the pedal still taps the beats.
TEST_F(KeyflowTakeTest, TheInputFilterLeavesItsKindsOut) {
    struct Case {
        MidiInputFilter filter;
        size_t notes;
        std::vector<int> controllers;
    };
    MidiInputFilter notes, all, listed, programs;
    notes.SetNotes(true);
    all.controllerMode = MidiInputFilter::kAllControllers;
    listed.controllerMode = MidiInputFilter::kListedControllers;
    listed.SetController(0, 74);
    programs.programChanges = 1;
    const Case cases[] = {{notes, 0, {1, 74}}, {all, 1, {}}, {listed, 1, {1}}, {programs, 1, {1, 74}}};
    ContinuousDataFilter& recorded = GetContinuousDataFilter();
    for (const Case& c : cases) {
        recorded.Clear();
        recorded.SetEnabled(true);
        recorded.SetTypeOn(0xB0, true);
        recorded.SetAllControllers(true);
        GetMidiInputFilter() = c.filter;
        written.clear();
        continuous.clear();
        Begin(TapOptions(), BeatSourceKind::kTap);
        Play(Merge(
            Taps(6),
            {{0, kNoteOn, 60, 90}, {100, kController, 1, 20}, {200, kController, 74, 30}, {400, kNoteOff, 60, 0}}));
        EXPECT_EQ(At(1, 1).size(), c.notes);
        std::vector<int> heard;
        for (const Played& p : continuous[std::make_pair(int16_t{1}, int16_t{1})])
            heard.push_back(p.data1);
        EXPECT_EQ(heard, c.controllers);
    }
    recorded.Clear();
    GetMidiInputFilter().Clear();
}

TEST_F(KeyflowTakeTest, OnlyTheChosenInputChannelIsRecorded) {
    KeyflowOptions options = TapOptions();
    options.KeyflowInputChannel = 3;
    Begin(options, BeatSourceKind::kTap);
    Play(Merge(
        Taps(6),
        {{0, kNoteOn, 60, 90, 0}, {0, kNoteOn, 64, 90, 2}, {400, kNoteOff, 60, 0, 0}, {400, kNoteOff, 64, 0, 2}}));
    ASSERT_EQ(At(1, 1).size(), 1u);
    EXPECT_EQ(At(1, 1)[0].key, 64);
}

TEST_F(KeyflowTakeTest, OneStaffPerInputChannel) {
    KeyflowOptions options = TapOptions();
    options.staffMode = KeyflowStaffMode::kPerChannel;
    ContinuousDataFilter& filter = GetContinuousDataFilter();
    filter.Clear();
    filter.SetEnabled(true);
    filter.SetTypeOn(0xE0, true);
    // Out of channel order: staff 3 (layer 2) shares channel 2 with staff 2; staff 1 records channel 0.
    Begin(options, BeatSourceKind::kTap, 0, 0, {{3, 0, 1, 2}, {1, 0, 0, 0}, {2, 0, 0, 2}});
    Play(Merge(Taps(6), {{0, kNoteOn, 60, 90, 0},
                         {0, kNoteOn, 64, 90, 2},
                         {0, kNoteOn, 67, 90, 5},
                         {kTapMs, 0xE0, 0, 80, 2},
                         {kTapMs, 0xE0, 0, 20, 5},
                         {400, kNoteOff, 60, 0, 0},
                         {400, kNoteOff, 64, 0, 2},
                         {400, kNoteOff, 67, 0, 5}}));
    filter.Clear();
    struct Expected {
        int16_t staff;
        int key, layer;
    };
    for (const Expected& e : {Expected{1, 60, 0}, Expected{2, 64, 0}, Expected{3, 64, 1}}) {
        ASSERT_EQ(At(e.staff, 1).size(), 1u) << "staff " << e.staff;
        EXPECT_EQ(At(e.staff, 1)[0].key, e.key) << "staff " << e.staff;
        EXPECT_EQ(At(e.staff, 1)[0].layer, e.layer) << "staff " << e.staff;
    }
    // A channel no staff records is not written anywhere.
    for (const auto& [where, notes] : written)
        for (const Written& w : notes)
            EXPECT_NE(w.key, 67) << "staff " << where.first;
    const auto wheel = [this](int16_t staff) { return continuous[std::make_pair(staff, int16_t{1})]; };
    EXPECT_TRUE(wheel(1).empty());
    ASSERT_EQ(wheel(2).size(), 1u);
    EXPECT_EQ(wheel(2)[0].data2, 80);
    ASSERT_EQ(wheel(3).size(), 1u);
}

TEST(KeyflowInputMap, NextEntrySharesChannel) {
    const std::vector<INPUTMAP_INFO> map{{1, 0, 0, 0}, {2, 0, 0, 2}, {3, 0, 1, 2}};
    EXPECT_FALSE(NextEntrySharesChannel(map, 0, 0));
    EXPECT_TRUE(NextEntrySharesChannel(map, 1, 2));
    // The last entry has none after it.
    EXPECT_FALSE(NextEntrySharesChannel(map, 2, 2));
    EXPECT_FALSE(NextEntrySharesChannel(map, -1, 0));
}

TEST(KeyflowInputMap, SortsByChannelOnlyWhenOutOfOrder) {
    std::vector<INPUTMAP_INFO> sorted{{1, 0, 0, 0}, {2, 0, 0, 3}, {3, 0, 1, 3}};
    EXPECT_FALSE(SortInputMap(sorted));
    EXPECT_EQ(sorted[1].staff, 2);
    std::vector<INPUTMAP_INFO> unsorted{{1, 0, 0, 9}, {2, 0, 0, 3}, {3, 0, 1, 0}};
    EXPECT_TRUE(SortInputMap(unsorted));
    EXPECT_EQ(unsorted[0].staff, 3);
    EXPECT_EQ(unsorted[2].staff, 1);
}

TEST_F(KeyflowTakeTest, ExternalClockStartsWithMidiStartAndCountsInEdu) {
    KeyflowOptions options;
    SetKeyflowBeatSource(options, BeatSourceKind::kExternalSync, false);
    Begin(options, BeatSourceKind::kExternalSync);
    // On the other device's clock the driver's time is EDU. A note before MIDI Start is not recorded; after it,
    // C4 on beat 1 and a half D4 from beat 2.
    Play({{0, kNoteOn, 55, 90}, {10, kNoteOff, 55, 0}}, false);
    EXPECT_FALSE(take.BeatStarted());
    Play({{2 * QUARTER, 0xFA, 0, 0},
          {2 * QUARTER, kNoteOn, 60, 90},
          {2 * QUARTER + 900, kNoteOff, 60, 0},
          {3 * QUARTER, kNoteOn, 62, 90},
          {3 * QUARTER + 1900, kNoteOff, 62, 0}},
         false);
    EXPECT_TRUE(take.BeatStarted());
    // The beats come as the clock reaches them: none is foreseen, and the notes wait for them.
    EXPECT_EQ(take.WaitingBeats(), 1);
    EXPECT_TRUE(written.empty());
    take.ScheduleBeats(2 * QUARTER + WHOLE + QUARTER);
    take.Process(true);
    const std::vector<Written>& m1 = At(1, 1);
    ASSERT_EQ(m1.size(), 2u);
    EXPECT_EQ(m1[0].key, 60);
    ExpectNear(0, m1[0].attack, "attack of C4");
    ExpectNear(900, m1[0].release, "release of C4");
    EXPECT_EQ(m1[1].key, 62);
    ExpectNear(QUARTER, m1[1].attack, "attack of D4");
    ExpectNear(QUARTER + 1900, m1[1].release, "release of D4");
}

TEST_F(KeyflowTakeTest, TempoTriggerChangesTheBeatFromTheNextTap) {
    KeyflowOptions options = TapOptions();
    // Key 40 pressed: a tap is an eighth, its grid thirty-seconds.
    options.triggers[1] = {{kNoteOn, 40, 127}, EIGHTH, THIRTYSECOND};
    const std::vector<Played> trigger = {{700, kNoteOn, 40, 90}};
    std::vector<Played> notes;
    for (int tap = 2; tap <= 4; ++tap) {
        notes.push_back({tap * kTapMs, kNoteOn, static_cast<uint8_t>(60 + tap), 90});
        notes.push_back({tap * kTapMs + 100, kNoteOff, static_cast<uint8_t>(60 + tap), 0});
    }
    struct Case {
        const char* what;
        bool on;
        int32_t attacks[3];
        bool applied;
    };
    const Case cases[] = {
        // The tap after the trigger still is a quarter; from it on, each tap an eighth.
        {"triggers on", true, {2 * QUARTER, 2 * QUARTER + EIGHTH, 3 * QUARTER}, true},
        // Off, the trigger key is played as a note.
        {"triggers off", false, {2 * QUARTER, 3 * QUARTER, 4 * QUARTER}, false},
    };
    for (const Case& c : cases) {
        written.clear();
        options.triggersOn = c.on;
        measureLength = 2 * WHOLE;
        Begin(options, BeatSourceKind::kTap);
        Play(Merge(Merge(Taps(10), trigger), notes));
        const std::vector<Written>& m1 = At(1, 1);
        std::vector<Written> played;
        for (const Written& w : m1)
            if (w.key != 40)
                played.push_back(w);
        ASSERT_EQ(played.size(), 3u) << c.what;
        for (size_t i = 0; i < 3; ++i)
            ExpectNear(c.attacks[i], played[i].attack, c.what);
        EXPECT_EQ(m1.size() == 3u, c.on) << c.what << ": the trigger is never a note while it is on";
        EXPECT_EQ(take.TriggerApplied(), c.applied) << c.what;
        EXPECT_EQ(take.BeatDuration(), c.on ? EIGHTH : QUARTER) << c.what;
    }
}

TEST_F(KeyflowTakeTest, FinalPassWritesTheUnfinishedMeasure) {
    Begin(TapOptions(), BeatSourceKind::kTap);
    const std::vector<Played> played = Merge(Taps(3), {{0, kNoteOn, 60, 90}, {400, kNoteOff, 60, 0}});
    // A pass that is not the last leaves the measure open (Esc with Ctrl ends the take so).
    Play(played, false);
    EXPECT_TRUE(written.empty());
    take.Process(true);
    ASSERT_EQ(At(1, 1).size(), 1u);
    EXPECT_EQ(take.CurrentMeasure(), 1);
}

TEST_F(KeyflowTakeTest, NothingBeforeTheFirstTap) {
    Begin(TapOptions(), BeatSourceKind::kTap);
    // Notes before the first tap are not recorded: the beat has not started.
    std::vector<Played> played = {{0, kNoteOn, 55, 90}, {100, kNoteOff, 55, 0}};
    for (Played tap : Taps(6)) {
        tap.time += 1000;
        played.push_back(tap);
    }
    played.push_back({1000, kNoteOn, 60, 90});
    played.push_back({1400, kNoteOff, 60, 0});
    Play(Merge({}, played));
    ASSERT_EQ(At(1, 1).size(), 1u);
    EXPECT_EQ(At(1, 1)[0].key, 60);
}

TEST_F(KeyflowTakeTest, ClickSourceStartsAtOnceAndKeepsItsTempo) {
    KeyflowOptions options;
    SetKeyflowBeatSource(options, BeatSourceKind::kClick, false);
    options.KeyflowTempo = 120;
    Begin(options, BeatSourceKind::kClick);
    // The take's own empty event (at driver time 7000) starts the beat; the clock then runs past the notes.
    clickRoom = 2;
    Play({{7000, 0, 0, 0}}, false);
    // The beats a second ahead come at once; their clicks as the queue has room, the rest on later passes.
    ASSERT_EQ(clicks.size(), 2u);
    clickRoom = 1000;
    take.ScheduleBeats(7000 + 3000);
    ASSERT_EQ(clicks.size(), 9u);
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_EQ(clicks[i].first, 7000 + 500 * static_cast<int32_t>(i));
        EXPECT_EQ(clicks[i].second, clicks[i].first + 500);
    }
    for (Played p : std::vector<Played>{
             {1000, kNoteOn, 67, 90}, {1250, kNoteOff, 67, 0}, {2600, kNoteOn, 69, 90}, {2700, kNoteOff, 69, 0}}) {
        p.time += 7000;
        Play({p}, false);
    }
    take.Process(true);
    ASSERT_EQ(At(1, 1).size(), 1u);
    ExpectNear(HALF, At(1, 1)[0].attack, "attack on beat 3");
    ExpectNear(HALF + EIGHTH, At(1, 1)[0].release, "release half a beat later");
    ASSERT_EQ(At(1, 2).size(), 1u);
    // 2600 ms is beat 5.2: measure 2, 0.2 of a beat after its second beat.
    ExpectNear(QUARTER + QUARTER / 5, At(1, 2)[0].attack, "beat 2.2 of measure 2");
}

TEST_F(KeyflowTakeTest, ClickSourceCountsOffFirst) {
    KeyflowOptions options;
    SetKeyflowBeatSource(options, BeatSourceKind::kClick, false);
    options.KeyflowTempo = 120;
    Begin(options, BeatSourceKind::kClick, 0, 1);
    Play({{0, 0, 0, 0}}, false);
    take.ScheduleBeats(5000);
    // A measure of 4/4 at 120 counts off for two seconds: a note during it is dropped, one 30 ms early (less than
    // half a sixteenth) starts the first measure, and the next beat is beat 2.
    Play({{1000, kNoteOn, 60, 90},
          {1200, kNoteOff, 60, 0},
          {1970, kNoteOn, 62, 90},
          {2400, kNoteOff, 62, 0},
          {2500, kNoteOn, 64, 90},
          {2900, kNoteOff, 64, 0}});
    // Every beat of the count-off is clicked.
    EXPECT_EQ(clicks.front().first, 0);
    ASSERT_EQ(At(1, 1).size(), 2u);
    EXPECT_EQ(At(1, 1)[0].key, 62);
    EXPECT_EQ(At(1, 1)[0].attack, 0);
    EXPECT_EQ(At(1, 1)[1].key, 64);
    ExpectNear(QUARTER, At(1, 1)[1].attack, "beat 2");
}

TEST_F(KeyflowTakeTest, PlayedAlongTheMeasuresFollowThePlayback) {
    KeyflowOptions options;
    SetKeyflowBeatSource(options, BeatSourceKind::kClick, true);
    Begin(options, BeatSourceKind::kClick);
    ASSERT_TRUE(take.PlaysAlong());
    EXPECT_EQ(take.LookaheadMeasure(), 1);
    EXPECT_EQ(take.LookaheadPass(), 1);
    // Before the music starts nothing is recorded, and the take makes no beats of its own.
    Play({{100, kNoteOn, 60, 90}, {200, kNoteOff, 60, 0}}, false);
    take.ScheduleBeats(5000);
    EXPECT_EQ(take.WaitingBeats(), 0);
    // The playback plays measure 1, then 2, then 1 again (a repeat): three measures of quarter beats at 500 ms.
    take.QueuePass({2, 0, 1});
    take.QueuePass({1, 0, 2});
    // The look-ahead has queued measure 1 again, in its second pass.
    EXPECT_EQ(take.LookaheadMeasure(), 1);
    EXPECT_EQ(take.LookaheadPass(), 2);
    Beats(1000, 13, kTapMs, QUARTER);
    EXPECT_TRUE(clicks.empty());
    Play({{1010, kNoteOn, 67, 90},
          {1400, kNoteOff, 67, 0},
          {3000, kNoteOn, 69, 90},
          {3400, kNoteOff, 69, 0},
          {5500, kNoteOn, 71, 90},
          {5900, kNoteOff, 71, 0}});
    ASSERT_EQ(At(1, 1).size(), 2u);
    EXPECT_EQ(At(1, 1)[0].key, 67);
    // The first beat's window opens at the beat itself.
    EXPECT_EQ(At(1, 1)[0].attack, 0);
    // The third measure played is measure 1 in its second pass.
    EXPECT_EQ(At(1, 1)[1].key, 71);
    ExpectNear(QUARTER, At(1, 1)[1].attack, "beat 2 of the repeat");
    ASSERT_EQ(At(1, 2).size(), 1u);
    ExpectNear(0, At(1, 2)[0].attack, "measure 2's downbeat");
    EXPECT_EQ(take.CurrentMeasure(), 1);
}

TEST_F(KeyflowTakeTest, PlayedAlongTheBeatsKeepTheirLength) {
    // A 6/8 measure of two dotted-quarter beats (600 ms each), and 4/4 in quarters; the note comes on the last beat.
    const struct {
        int32_t length, measure;
        int beats;
    } cases[] = {{QUARTER + EIGHTH, 2 * (QUARTER + EIGHTH), 2}, {QUARTER, WHOLE, 4}};
    for (const auto& c : cases) {
        written.clear();
        measureLength = c.measure;
        KeyflowOptions options;
        SetKeyflowBeatSource(options, BeatSourceKind::kClick, true);
        Begin(options, BeatSourceKind::kClick);
        Beats(0, c.beats + 1, 600, c.length);
        Play({{(c.beats - 1) * 600, kNoteOn, 72, 90}, {(c.beats - 1) * 600 + 300, kNoteOff, 72, 0}});
        ASSERT_EQ(At(1, 1).size(), 1u) << c.length;
        ExpectNear((c.beats - 1) * c.length, At(1, 1)[0].attack, "the last beat");
        ExpectNear((c.beats - 1) * c.length + c.length / 2, At(1, 1)[0].release, "half a beat later");
    }
}

TEST_F(KeyflowTakeTest, PlayedAlongTheCountOffIsNotRecorded) {
    KeyflowOptions options;
    SetKeyflowBeatSource(options, BeatSourceKind::kClick, true);
    Begin(options, BeatSourceKind::kClick, 0, 1);
    // A measure of count-off beats, then the first measure: a note in the count-off is dropped, one 40 ms before
    // the first recorded beat (less than half a sixteenth of 500 ms) starts it.
    Beats(0, 9, kTapMs, QUARTER);
    Play({{900, kNoteOn, 60, 90}, {1100, kNoteOff, 60, 0}, {1960, kNoteOn, 62, 90}, {2400, kNoteOff, 62, 0}});
    ASSERT_EQ(At(1, 1).size(), 1u);
    EXPECT_EQ(At(1, 1)[0].key, 62);
    EXPECT_EQ(At(1, 1)[0].attack, 0);
}

TEST_F(KeyflowTakeTest, ContinuousDataIsRecordedButNeverTheTaps) {
    ContinuousDataFilter& filter = GetContinuousDataFilter();
    filter.Clear();
    filter.SetEnabled(true);
    filter.SetTypeOn(0xB0, true);
    filter.SetAllControllers(true);
    Begin(TapOptions(), BeatSourceKind::kTap);
    // The pedal taps (64) and their releases stay out; the modulation wheel (1) on beat 2 of each measure goes in.
    std::vector<Played> played = {{kTapMs, kController, 1, 40}, {5 * kTapMs, kController, 1, 90}};
    for (int i = 0; i < 10; ++i)
        played.push_back({i * kTapMs + 100, kController, 64, 0});
    Play(Merge(Taps(10), played));
    filter.Clear();
    const std::vector<Played>& m1 = continuous[std::make_pair(int16_t{1}, int16_t{1})];
    const std::vector<Played>& m2 = continuous[std::make_pair(int16_t{1}, int16_t{2})];
    ASSERT_EQ(m1.size(), 1u);
    EXPECT_EQ(m1[0].data1, 1);
    EXPECT_EQ(m1[0].data2, 40);
    ExpectNear(QUARTER, m1[0].time, "beat 2");
    ASSERT_EQ(m2.size(), 1u);
    ExpectNear(QUARTER, m2[0].time, "beat 2 of measure 2");
}

TEST_F(KeyflowTakeTest, TempoRecordingTurnsTheTapsIntoTempoChanges) {
    KeyflowOptions options;
    SetKeyflowBeatSource(options, BeatSourceKind::kTempoRecording, true);
    // The notes are recorded from the first input channel only.
    options.KeyflowInputChannel = 1;
    Begin(options, BeatSourceKind::kTempoRecording);
    ASSERT_TRUE(take.RecordsTempo());
    EXPECT_FALSE(take.PlaysAlong());
    // The first tap's mark starts the beat at the clock's 0 and is not recorded.
    EXPECT_FALSE(take.Receive(FirstTapMark()));
    EXPECT_TRUE(take.BeatStarted());
    // The clock counts EDU: an E5 on beat 1 and a G5 on beat 2 of measure 2. Four quarters at 120 a minute, then
    // one at 80, on another channel than the notes' (a tempo is kept whatever the channel).
    Play({{0, kNoteOn, 76, 90}, {600, kNoteOff, 76, 0}}, false);
    for (int beat = 0; beat < 5; ++beat) {
        MIDIPACKET tempo = TapTempoPacket(beat * QUARTER, beat < 4 ? 500000 : 750000);
        tempo.virtChannel = 3;
        EXPECT_TRUE(take.Receive(tempo));
    }
    // The clock has passed measure 2 into measure 3, where a C5 is played but no tap came.
    take.ScheduleBeats(2 * WHOLE + QUARTER);
    Play({{WHOLE + QUARTER, kNoteOn, 79, 90},
          {WHOLE + QUARTER + 400, kNoteOff, 79, 0},
          {2 * WHOLE + 100, kNoteOn, 72, 90},
          {2 * WHOLE + 400, kNoteOff, 72, 0}},
         false);
    take.Process(true);
    using Tempos = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(tempos[1], (Tempos{{0, 500000}, {QUARTER, 500000}, {HALF, 500000}, {HALF + QUARTER, 500000}}));
    EXPECT_EQ(tempos[2], (Tempos{{0, 750000}}));
    // Measure 3 gives up the tempo changes it had, for none.
    ASSERT_EQ(tempos.count(3), 1u);
    EXPECT_TRUE(tempos[3].empty());
    ASSERT_EQ(At(1, 1).size(), 1u);
    EXPECT_EQ(At(1, 1)[0].key, 76);
    EXPECT_EQ(At(1, 1)[0].attack, 0);
    ASSERT_EQ(At(1, 2).size(), 1u);
    EXPECT_EQ(At(1, 2)[0].key, 79);
    ExpectNear(QUARTER, At(1, 2)[0].attack, "beat 2 of measure 2");
}

// A tempo event of a MIDI file and a tapped beat store the same tempo change: 120 quarters a minute are 1024 EDU in
// 500 ms.
TEST(KeyflowTempo, MicrosecondsBecomeTheTempoOfAChange) {
    EXPECT_EQ(TempoChangeFromMicroseconds(500000), TempoFromBeatsPerMinute(120, QUARTER, nullptr));
    EXPECT_EQ(TempoChangeFromMicroseconds(750000), TempoFromBeatsPerMinute(80, QUARTER, nullptr));
    EXPECT_EQ(TempoChangeFromMicroseconds(0), 0);
}

TEST(KeyflowFilter, Covers) {
    struct Case {
        const char* what;
        int16_t flags;
        std::vector<int> listed;
        uint8_t kind, data1;
        bool covered;
    };
    constexpr int16_t on = ContinuousDataFilter::kEnableBit, cc = ContinuousDataFilter::kControllerBit,
                      all = ContinuousDataFilter::kAllControllersBit, patch = ContinuousDataFilter::kPatchBit;
    const Case cases[] = {
        {"off", cc | all, {}, 0xB0, 7, false},
        {"all controllers", on | cc | all, {}, 0xB0, 7, true},
        {"all controllers leave bank select", on | cc | all, {}, 0xB0, 0, false},
        {"bank select with program changes", on | patch, {}, 0xB0, 32, true},
        {"bank select listed", on | cc, {0}, 0xB0, 0, true},
        {"a listed controller", on | cc, {64, 11}, 0xB0, 11, true},
        {"an unlisted controller", on | cc, {64, 11}, 0xB0, 10, false},
        {"program change", on | patch, {}, 0xC0, 5, true},
        {"pressure off", on | cc | all, {}, 0xD0, 0, false},
        {"pitch wheel", on | ContinuousDataFilter::kPitchWheelBit, {}, 0xE0, 0, true},
    };
    for (const Case& c : cases) {
        ContinuousDataFilter filter;
        filter.flags = c.flags;
        for (size_t i = 0; i < c.listed.size(); ++i)
            filter.SetController(static_cast<int>(i), c.listed[i]);
        EXPECT_EQ(filter.Covers(c.kind, c.data1), c.covered) << c.what;
    }
}

TEST(KeyflowFilter, CompactKeepsEachNumberOnceAtTheFront) {
    ContinuousDataFilter filter;
    filter.SetController(1, 11);
    filter.SetController(2, 11);
    filter.SetController(3, 200);
    filter.SetController(0, 255);
    filter.SetController(3, 7);
    filter.CompactControllers();
    EXPECT_EQ(filter.GetController(0), 11);
    EXPECT_EQ(filter.GetController(1), 7);
    EXPECT_EQ(filter.GetController(2), ContinuousDataFilter::kEmpty);
    EXPECT_EQ(filter.GetController(4), ContinuousDataFilter::kEmpty);
    EXPECT_EQ(filter.CountControllers(), 2);
}

TEST(KeyflowFilter, ListeningTakesWhatIsPlayed) {
    // Events heard one after the other (status, data 1); what the filter holds after them.
    struct Case {
        std::vector<std::pair<uint8_t, uint8_t>> heard;
        uint16_t kinds; // the type bits turned on
        bool all;
        std::vector<int> listed;
    };
    const uint16_t controllers = ContinuousDataFilter::kControllerBit;
    const Case cases[] = {
        // Notes are no continuous data; a modulation wheel moved twice is listed once.
        {{{0x90, 60}, {0xB1, 1}, {0xB1, 1}}, controllers, false, {1}},
        {{{0xE0, 0}, {0xD3, 40}, {0xC0, 5}},
         ContinuousDataFilter::kPitchWheelBit | ContinuousDataFilter::kPressureBit | ContinuousDataFilter::kPatchBit,
         true,
         {}},
        // A fifth controller is one more than the slots hold: every controller.
        {{{0xB0, 1}, {0xB0, 7}, {0xB0, 10}, {0xB0, 11}, {0xB0, 64}}, controllers, true, {1, 7, 10, 11}},
        // Nothing heard: every controller.
        {{}, 0, true, {}},
    };
    for (const Case& c : cases) {
        ContinuousDataFilter filter;
        filter.Clear();
        filter.SetEnabled(true);
        for (const auto& [status, data1] : c.heard) {
            MIDIPACKET event{};
            event.status = status;
            event.data[0] = data1;
            event.data[1] = 64;
            filter.Hear(event);
        }
        filter.EndHearing();
        const uint16_t types = ContinuousDataFilter::kPressureBit | ContinuousDataFilter::kPitchWheelBit |
                               ContinuousDataFilter::kPatchBit | ContinuousDataFilter::kControllerBit;
        EXPECT_EQ(filter.flags & types, c.kinds) << c.heard.size();
        EXPECT_EQ(filter.AllControllers(), c.all) << c.heard.size();
        EXPECT_TRUE(filter.IsEnabled());
        ASSERT_EQ(filter.CountControllers(), static_cast<int>(c.listed.size()));
        for (size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(filter.GetController(static_cast<int>(i)), c.listed[i]);
    }
}

TEST(KeyflowPatterns, MatchEventPattern) {
    struct Case {
        TapEventPattern pattern;
        uint8_t status, data1, data2;
        bool exact, matches;
    };
    const Case cases[] = {
        // The sustain pedal counts only fully down.
        {{0xB0, 64, 127}, 0xB0, 64, 127, true, true},
        {{0xB0, 64, 127}, 0xB0, 64, 100, true, false},
        {{0xB0, 64, 127}, 0xB0, 65, 127, true, false},
        // Another controller counts with any value but 0.
        {{0xB0, 67, 127}, 0xB0, 67, 30, true, true},
        // An on flag of 0 asks for a release.
        {{0x90, 60, 0}, 0x90, 60, 0, true, true},
        {{0x90, 60, 0}, 0x90, 60, 64, true, false},
        // A program change, whatever its second byte.
        {{0xC0, 5, 1}, 0xC0, 5, 0, true, true},
        // Loosely: the status, and data 1 for controllers and program changes only.
        {{0x90, 60, 1}, 0x90, 61, 0, false, true},
        {{0xB0, 64, 127}, 0xB0, 65, 0, false, false},
    };
    for (const Case& c : cases) {
        MIDIPACKET event{};
        event.status = c.status;
        event.data[0] = c.data1;
        event.data[1] = c.data2;
        EXPECT_EQ(MatchEventPattern(c.pattern, event, c.exact), c.matches)
            << int(c.status) << " " << int(c.data1) << " " << int(c.data2) << (c.exact ? " exact" : " loose");
    }
}

TEST(KeyflowPatterns, BeatSourceKinds) {
    KeyflowOptions options;
    EXPECT_EQ(GetKeyflowBeatSource(options), BeatSourceKind::kClick);
    for (int kind : {BeatSourceKind::kTap, BeatSourceKind::kClick, BeatSourceKind::kExternalSync,
                     BeatSourceKind::kTempoRecording}) {
        SetKeyflowBeatSource(options, kind, true);
        EXPECT_EQ(GetKeyflowBeatSource(options), kind);
    }
}

class KeyflowWriteTest : public ScoreTest {};

TEST_F(KeyflowWriteTest, MeasureIsQuantisedAndReplacesTheLayer) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0, {Note(WHOLE, {0})});
    // Four notes played a little off the beats and short.
    ScrbList notes;
    notes.SetSize(kTakeNoteSlots);
    const int32_t starts[] = {12, QUARTER - 30, HALF + 25, HALF + QUARTER + 8};
    for (int i = 0; i < 4; ++i) {
        SCRBRECORD& r = notes[i];
        r.Clear();
        r.attack = r.performedAttack = starts[i];
        r.release = r.performedRelease = starts[i] + 800;
        r.key = r.notationKey = static_cast<int16_t>(72 + 2 * i);
        r.velocity = 90;
        r.flags = ScrbFlag::kInUse;
    }
    notes[4].Clear();
    notes[4].attack = notes[4].release = kNoTime;
    InitQuantiseMaps();
    FQ_BEATS* map = BeatMap();
    for (int i = 0; i < 4; ++i)
        map[i] = {i * QUARTER, QUARTER, 0, 0, 0};
    map[4] = {WHOLE, kNoTime, 0, 0, 0};
    map[5] = {kNoTime, kNoTime, 0, 0, 0};
    WriteTakeMeasure(1, 1, 0, notes, WHOLE);
    ResetQuantiseMaps();
    const TGRAF frame = LoadedLayer(1, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame.GetEntry(i)->elldur, i * QUARTER);
        EXPECT_EQ(frame.GetEntry(i)->dura, QUARTER);
        EXPECT_EQ(frame.GetEntry(i)->numNotes, 1);
    }
}

} // namespace

// A take holds the beat map and grid of the quantisation from its start to its end (when the quantisation places
// notes on beats), and its buffers start empty: no note sounds, nothing waits.
TEST_F(KeyflowTakeTest, TheBuffersOfATakeAreTakenAtItsStartAndFreedAtItsEnd) {
    for (int16_t mode : {int16_t{0}, int16_t{2}}) {
        SCOPED_TRACE(mode);
        GetQuantiseOptions().fqMode = mode;
        ResetQuantiseMaps();
        Begin(TapOptions(), BeatSourceKind::kTap);
        EXPECT_EQ(BeatMapInUse(), mode != 0);
        EXPECT_EQ(take.WaitingEvents(), 0);
        EXPECT_EQ(take.WaitingBeats(), 0);
        Play(Taps(2), false);
        EXPECT_GT(take.WaitingBeats(), 0);
        take.FreeTakeBuffers();
        EXPECT_FALSE(BeatMapInUse());
        // A new start empties what the last take left.
        ASSERT_TRUE(take.AllocTakeBuffers());
        EXPECT_EQ(take.WaitingBeats(), 0);
        take.FreeTakeBuffers();
    }
    GetQuantiseOptions() = QuantiseOptions{};
}

// A held note whose notation the measure's writer cut before the bar line does not go on into the next measure; the
// other held notes do.
TEST_F(KeyflowTakeTest, AHeldNoteCutBeforeTheBarLineDoesNotGoOn) {
    KeyflowOptions options = TapOptions();
    options.TieOverBarlines = true;
    cutTiesOfKey = 77;
    Begin(options, BeatSourceKind::kTap);
    Play(Merge(Taps(10),
               {{1500, kNoteOn, 77, 90}, {1500, kNoteOn, 60, 90}, {2400, kNoteOff, 77, 0}, {2400, kNoteOff, 60, 0}}));
    const std::vector<Written>& m2 = At(1, 2);
    EXPECT_EQ(std::count_if(m2.begin(), m2.end(), [](const Written& w) { return w.key == 77; }), 0);
    ASSERT_EQ(std::count_if(m2.begin(), m2.end(), [](const Written& w) { return w.key == 60; }), 1);
    EXPECT_EQ(take.ReleaseHeldNote(60, 0), 0) << "nothing is held once the take moved on";
}

TEST_F(KeyflowTakeTest, ANoteTheNotationCutIsGivenUpByTheRunningTake) {
    KeyflowOptions options = TapOptions();
    options.TieOverBarlines = true;
    removedKey = 77;
    Begin(options, BeatSourceKind::kTap);
    Play(Merge(Taps(10),
               {{1500, kNoteOn, 77, 90}, {1500, kNoteOn, 60, 90}, {2400, kNoteOff, 77, 0}, {2400, kNoteOff, 60, 0}}));
    const std::vector<Written>& m2 = At(1, 2);
    EXPECT_EQ(std::count_if(m2.begin(), m2.end(), [](const Written& w) { return w.key == 77; }), 0);
    EXPECT_EQ(std::count_if(m2.begin(), m2.end(), [](const Written& w) { return w.key == 60; }), 1)
        << "the other held note goes on tied";
    take.FreeTakeBuffers();
    EXPECT_EQ(RemoveHeldNote(60, 0), 0) << "no take carries notes once it has ended";
}

TEST_F(KeyflowTakeTest, TheLiveDisplayShowsTheNotesOfTheMeasureBeingRecorded) {
    Begin(TapOptions(), BeatSourceKind::kTap);
    // Measure 1 written; in measure 2 a C5 on its first beat and an E5 (channel 2) on its second are played.
    Play(Merge(Taps(7), {{10, kNoteOn, 67, 90},
                         {400, kNoteOff, 67, 0},
                         {4 * kTapMs + 10, kNoteOn, 72, 90},
                         {5 * kTapMs + 10, kNoteOn, 76, 90, 2}}),
         false);
    ASSERT_EQ(take.CurrentMeasure(), 2);
    const std::vector<KeyflowTake::LiveNote> live = take.LiveNotes();
    ASSERT_EQ(live.size(), 2u) << "the G of the measure written is no longer shown";
    EXPECT_EQ(live[0].key, 72);
    ExpectNear(20, live[0].position, "first beat");
    EXPECT_EQ(live[1].key, 76);
    EXPECT_EQ(live[1].channel, 2);
    ExpectNear(QUARTER + 20, live[1].position, "second beat");
    take.FreeTakeBuffers();
    EXPECT_TRUE(take.LiveNotes().empty());
}

// The option that shows a take's recording window reads back as one byte, any non-zero value as 1.
TEST(KeyflowTimingWindowTest, TheShownOptionIsOneByteOfTheTakesOptions) {
    const bool before = GetKeyflowOptions().ShowRecordingWindow;
    for (const auto& [written, read] : {std::pair<uint8_t, uint8_t>{1, 1}, {0, 0}, {7, 1}}) {
        SetTimingWindowShown(written);
        EXPECT_EQ(GetTimingWindowShown(), read) << int{written};
        EXPECT_EQ(GetKeyflowOptions().ShowRecordingWindow, read != 0);
    }
    GetKeyflowOptions().ShowRecordingWindow = before;
}

TEST(KeyflowMarkers, DropMarkersRemovesOnlyTheRecordsOfNoLengthAndNoKey) {
    ScrbList list;
    list.SetSize(8);
    for (int i = 0; i < 8; ++i)
        list[i].Clear();
    const auto note = [](int32_t attack, int32_t release, int16_t key) {
        SCRBRECORD r{};
        r.attack = attack;
        r.release = release;
        r.key = static_cast<uint8_t>(key);
        r.notationKey = key;
        r.flags = ScrbFlag::kInUse;
        return r;
    };
    list[0] = note(0, QUARTER, 60);
    list[1].SetMarker(QUARTER);
    // A grace note keeps its key: it is no marker.
    list[2] = note(HALF, HALF, 62);
    list[3].SetMarker(HALF + QUARTER);
    list[4].attack = list[4].release = kNoTime;
    ScrbList copy;
    CopyScrbList(list, copy);
    ASSERT_EQ(copy.GetSize(), 8);
    EXPECT_EQ(copy.EndIndex(), 4);
    DropMarkers(copy);
    ASSERT_EQ(copy.EndIndex(), 2);
    EXPECT_EQ(int{copy[0].notationKey}, 60);
    EXPECT_EQ(int{copy[1].notationKey}, 62);
    // The source keeps its markers.
    EXPECT_EQ(list.EndIndex(), 4);
}

TEST_F(KeyflowTakeTest, TapsAfterANoteAreMarkedAndNeverWritten) {
    Begin(TapOptions(), BeatSourceKind::kTap);
    // A half note on beat 1, the taps of beats 2-4 pass while no note is played, then a quarter on beat 4.
    Play(Merge(Taps(6),
               {{10, kNoteOn, 60, 90}, {900, kNoteOff, 60, 0}, {1510, kNoteOn, 64, 90}, {1900, kNoteOff, 64, 0}}));
    const std::vector<Written>& m1 = At(1, 1);
    ASSERT_EQ(m1.size(), 2u);
    EXPECT_EQ(m1[0].key, 60);
    EXPECT_EQ(m1[1].key, 64);
    for (const Written& w : m1)
        EXPECT_NE(w.attack, w.release);
}

TEST_F(KeyflowTakeTest, PlayedAlongTheCountOffIsCountedInBeatsAndMeasures) {
    KeyflowOptions options;
    SetKeyflowBeatSource(options, BeatSourceKind::kClick, true);
    // Two count-off measures of 4/4 in quarters: eight beats.
    Begin(options, BeatSourceKind::kClick, 0, 2);
    EXPECT_EQ(take.CountInMeasuresOfTake(), 2);
    EXPECT_EQ(take.CountInPassesLeft(), 2);
    EXPECT_EQ(take.CountInBeatsToCome(), 8);
    EXPECT_EQ(take.PlaybackBeatsSeen(), 0);
    Beats(0, 3, kTapMs, QUARTER);
    EXPECT_EQ(take.PlaybackBeatsSeen(), 3);
    EXPECT_EQ(take.CountInBeatsToCome(), 5);
    EXPECT_EQ(take.CountInPassesLeft(), 2);
    Beats(3 * kTapMs, 2, kTapMs, QUARTER);
    EXPECT_EQ(take.CountInPassesLeft(), 1);
    Beats(5 * kTapMs, 4, kTapMs, QUARTER);
    EXPECT_EQ(take.CountInBeatsToCome(), -1);
    EXPECT_EQ(take.CountInPassesLeft(), -1);
    // Without a count-off there are no passes to count.
    Begin(options, BeatSourceKind::kClick);
    EXPECT_EQ(take.CountInMeasuresOfTake(), 0);
    EXPECT_EQ(take.CountInPassesLeft(), -1);
}
