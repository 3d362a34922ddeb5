// The measure order of a performance through its repeats: scores built with the score builder get forward and
// backward repeats, endings with pass numbers and text repeats (segno, coda, D.S., To Coda); a capture run records
// one measure marker per measure played, read back as "measure/pass" in the order they were generated.
#include "Mensor/Play/RepeatPlayOrder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace repeat_play_order {

// Flag-word values of the repeat items.
constexpr uint16_t kAbsoluteTarget = 1 << 4;
constexpr uint16_t kRelativeTarget = 2 << 4;
constexpr uint16_t kTextRepeatTarget = 3 << 4;
constexpr uint16_t kStopTarget = 4 << 4;
constexpr uint16_t kInactive = 5 << 4;
constexpr uint16_t kOnPass = 1 << 10;
constexpr uint16_t kBelowPass = 2 << 10;
constexpr uint16_t kResetAfterJump = 0x0004;

void SetMeasureFlags(int16_t measure, uint16_t meflag) {
    MSPEC spec(measure);
    spec.meflag |= meflag;
    ASSERT_TRUE(spec.Save());
}

void Forward(int16_t measure) {
    SetMeasureFlags(measure, MeasureFlag::ForwardRepeat);
}

// A backward repeat at the end of the measure: its flag word, pass number and target.
void Backward(int16_t measure, uint16_t flags, int16_t pass = 0, int16_t target = 0) {
    RepeatBack back;
    back.words[RepeatBack::kFlagWord] = static_cast<int16_t>(flags);
    back.actuate() = pass;
    back.target() = target;
    ASSERT_TRUE(back.Save(static_cast<uint16_t>(measure)));
    SetMeasureFlags(measure, MeasureFlag::BackwardRepeat);
}

void Ending(int16_t measure, std::initializer_list<int16_t> passes, int16_t nextEnding = 0, uint16_t flags = 0) {
    RepeatEndingStart ending;
    ending.words[RepeatEndingStart::kFlagWord] = static_cast<int16_t>(flags);
    ending.nextEnd() = nextEnding;
    ASSERT_TRUE(ending.Save(static_cast<uint16_t>(measure)));
    ASSERT_TRUE(RepeatEndingStart::SavePassNumbers(static_cast<uint16_t>(measure), passes));
    SetMeasureFlags(measure, MeasureRepeatFlag::Ending);
}

// Text repeat `definition` at the measure (the definition is made when missing).
void TextRepeat(int16_t measure, int16_t definition, uint16_t flags, int16_t target = 0, int16_t pass = 0) {
    if (!TextRepeatDef::Exists(definition)) {
        ASSERT_TRUE(TextRepeatDef().Save(definition));
    }
    TextRepeatAssign assign;
    assign.repnum() = definition;
    assign.target() = target;
    assign.actuate() = pass;
    assign.SetFlags(flags);
    ASSERT_GE(assign.Append(static_cast<uint16_t>(measure)), 0);
    SetMeasureFlags(measure, MeasureRepeatFlag::TextRepeats);
}

constexpr int16_t kSegno = 1, kCoda = 2, kDalSegno = 3, kToCoda = 4, kDaCapo = 5;

// The measure markers of a capture run from measure 1 (the end marker left out), as "measure/pass".
std::string CapturedOrder(const RunRequest& base = {}) {
    PLAYPACKET_LIST captured;
    RunRequest request = base;
    request.runType = RunType::kCaptureFirst;
    request.capture = &captured;
    if (!RunPlayback(MusicPoint{1, 0}, 1, request))
        return "run failed";
    std::vector<std::string> markers;
    for (int i = 0; i < captured.GetSize(); ++i)
        if (captured[i].kind == PlayPacketKind::PP_MEASURE)
            markers.push_back(std::to_string(captured[i].value1) + "/" + std::to_string(captured[i].value4));
    std::string text;
    for (size_t i = 0; i + 1 < markers.size(); ++i)
        text += (i ? " " : "") + markers[i];
    return text;
}

// The order NextMeasure walks from measure 1, at most 40 measures; "!" marks a walk the pass maximum finished.
std::string WalkedOrder() {
    RebuildRepeatOrder(1);
    std::string text = "1";
    bool finished = false;
    int16_t m = 1;
    for (int steps = 0; steps < 40 && !finished && (m = NextMeasure(m, &finished)) != 0; ++steps)
        text += " " + std::to_string(m);
    return finished ? text + " !" : text;
}

class RepeatPlayOrderTest : public ScoreTest {
protected:
    // A fresh document of whole notes.
    void Build(int16_t measures) {
        TearDown();
        SetUp();
        ScoreBuilder builder;
        builder.Measures(measures).Staff(1);
        for (int16_t m = 1; m <= measures; ++m)
            builder.Layer(1, m, 0, {Note(WHOLE)});
    }
};

} // namespace repeat_play_order

using namespace repeat_play_order;

TEST_F(RepeatPlayOrderTest, FirstAndSecondEndingsThenDalSegnoAlCoda) {
    Build(10);
    Ending(3, {1}, 4);
    Backward(3, kBelowPass, 2);
    Ending(4, {2});
    TextRepeat(5, kSegno, kInactive);
    TextRepeat(6, kToCoda, kTextRepeatTarget | kOnPass, kCoda, 2);
    TextRepeat(8, kDalSegno, kTextRepeatTarget | kOnPass, kSegno, 1);
    TextRepeat(9, kCoda, kInactive);
    EXPECT_EQ(CapturedOrder(), "1/1 2/1 3/1 1/2 2/2 4/1 5/1 6/1 7/1 8/1 5/2 6/2 9/1 10/1");
    // The passes each measure plays in that order: the first ending once, the measures the jumps skip once.
    for (const auto& [measure, passes] : {std::pair{1, 2}, {3, 1}, {4, 1}, {6, 2}, {7, 1}, {10, 1}, {11, 1}})
        EXPECT_EQ(CountMeasurePasses(static_cast<int16_t>(measure)), passes) << measure;

    // The document's playback settings with their repeats switched off.
    PlaybackSettings settings;
    settings.flags &= static_cast<uint16_t>(~PlaybackSettingFlag::kRepeats);
    ASSERT_TRUE(SavePlaybackSettings(settings));
    RunRequest straight;
    ApplyPlaybackSettings(straight);
    EXPECT_EQ(CapturedOrder(straight), "1/1 2/1 3/1 4/1 5/1 6/1 7/1 8/1 9/1 10/1");
}

TEST_F(RepeatPlayOrderTest, WalksThroughRepeatItems) {
    struct Case {
        const char* name;
        int16_t measures;
        std::function<void()> repeats;
        RepeatPassOptions options;
        const char* order;
    } cases[] = {
        {"a section with a forward repeat plays twice",
         5,
         [] {
             Forward(2);
             Backward(3, kBelowPass, 2);
         },
         {},
         "1 2 3 2 3 4 5"},
        {"jumping every time ends at the pass maximum", 4, [] { Backward(2, 0, 0, 1); }, {true, 3}, "1 2 1 2 1 2 3 !"},
        {"a flag without its item does not jump",
         3,
         [] { SetMeasureFlags(2, MeasureFlag::BackwardRepeat); },
         {},
         "1 2 3"},
        {"a stop-kind repeat ends the piece", 4, [] { Backward(2, kStopTarget); }, {}, "1 2"},
        {"a relative target counts from the repeat",
         5,
         [] { Backward(4, kBelowPass | kRelativeTarget, 2, -2); },
         {},
         "1 2 3 4 2 3 4 5"},
        {"endings without counting play in order",
         5,
         [] {
             Ending(3, {1}, 4);
             Backward(3, kBelowPass, 2);
             Ending(4, {2});
         },
         {false, 0},
         "1 2 3 4 5"},
        {"a third pass follows the next-ending chain",
         6,
         [] {
             Ending(2, {1}, 3);
             Backward(2, kBelowPass, 3);
             Ending(3, {2}, 4);
             Backward(3, kBelowPass, 3, 1);
             Ending(4, {3});
         },
         {},
         "1 2 1 3 1 4 5 6"},
        // Without reset the D.C. back to measure 1 passes the repeat on; with it the section repeats again.
        {"a D.C. after a repeat without reset",
         4,
         [] {
             Backward(2, kBelowPass, 2);
             TextRepeat(3, kDaCapo, kOnPass, 1, 1);
         },
         {},
         "1 2 1 2 3 1 2 3 4"},
        {"a D.C. after a repeat with reset",
         4,
         [] {
             Backward(2, kBelowPass | kResetAfterJump, 2);
             TextRepeat(3, kDaCapo, kOnPass, 1, 1);
         },
         {},
         "1 2 1 2 3 1 2 1 2 3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.measures);
        c.repeats();
        SetRepeatPassOptions(c.options);
        EXPECT_EQ(WalkedOrder(), c.order);
    }
}

// A backward repeat left at its defaults jumps every time; without a pass maximum the piece still ends.
TEST_F(RepeatPlayOrderTest, ARepeatThatAlwaysJumpsEndsAfterTheMostPlaysOfAMeasure) {
    Build(3);
    Backward(2, 0, 0, 1);
    SetRepeatPassOptions({true, 0});
    RebuildRepeatOrder(1);
    int plays = 0;
    bool finished = false;
    for (int16_t m = 1; (m = NextMeasure(m, &finished)) != 0;)
        plays += m == 2;
    EXPECT_TRUE(finished);
    EXPECT_EQ(plays, kMostPlaysOfAMeasure);
    SetRepeatPassOptions({});
}

TEST_F(RepeatPlayOrderTest, AMeasurePastTheLastOneEndsThePiece) {
    Build(3);
    Backward(2, kBelowPass | kAbsoluteTarget, 2, 5);
    RebuildRepeatOrder(1);
    EXPECT_EQ(NextMeasure(2), 0);
    EXPECT_EQ(NextMeasure(1), 2);
    EXPECT_EQ(NextMeasure(2), 3) << "passed on";
    EXPECT_EQ(NextMeasure(3), 0);
}

TEST_F(RepeatPlayOrderTest, PlaybackSettingsKeepTheirDefaultsAndSyncMode) {
    PlaybackSettings settings;
    EXPECT_FALSE(LoadPlaybackSettings(settings)) << "no record yet";
    EXPECT_EQ(settings.flags, 0x0CB3);
    EXPECT_EQ(settings.GetSyncMode(), 1);
    settings.movieStart = 1500;
    settings.movieScoreTime = -20;
    settings.startMode = RunStartMode::kRestore;
    for (int16_t mode : {3, 5, 4}) {
        settings.SetSyncMode(mode);
        ASSERT_TRUE(SavePlaybackSettings(settings));
        PlaybackSettings loaded;
        ASSERT_TRUE(LoadPlaybackSettings(loaded));
        EXPECT_EQ(loaded.GetSyncMode(), mode == 5 ? 1 : mode);
        EXPECT_EQ(loaded.movieStart, 1500);
        EXPECT_EQ(loaded.movieScoreTime, -20);
        EXPECT_EQ(loaded.startMode, RunStartMode::kRestore);
        EXPECT_EQ(loaded.flags & ~PlaybackSettingFlag::kSyncModeMask, 0x0CB3);
    }
    // The performance flags go off together and come back together, also from a mixed state.
    settings.SetSyncMode(1);
    ASSERT_TRUE(SavePlaybackSettings(settings));
    for (uint16_t expected : {0x0C10, 0x0CB3}) {
        ASSERT_TRUE(TogglePlaybackFlagGroup());
        ASSERT_TRUE(LoadPlaybackSettings(settings));
        EXPECT_EQ(settings.flags, expected);
    }
    settings.flags = 0x0C11;
    TogglePerformanceFlags(settings);
    EXPECT_EQ(settings.flags, 0x0CB3);
}

TEST_F(RepeatPlayOrderTest, TheChannelSetUpFlagGoesOnAndOffAloneOverTheDefaults) {
    EXPECT_TRUE(GetMidiPlaybackOptionFlag()) << "a missing record holds the defaults, flag 0x10 on";
    SetMidiPlaybackOptionFlag(false);
    PlaybackSettings settings;
    ASSERT_TRUE(LoadPlaybackSettings(settings)) << "the record is written";
    EXPECT_EQ(settings.flags, 0x0CA3);
    EXPECT_EQ(settings.movieStart, 0) << "the second incident is written back zeroed";
    EXPECT_FALSE(GetMidiPlaybackOptionFlag());
    SetMidiPlaybackOptionFlag(true);
    ASSERT_TRUE(LoadPlaybackSettings(settings));
    EXPECT_EQ(settings.flags, 0x0CB3);
}
