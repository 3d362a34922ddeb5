// The playback settings of the Score Manager's rows on a score with a flute and a piano from the instrument
// database: mute and solo (a piano row of mixed staves comes back on), volume and pan brought into range, the MIDI
// channel, the program with the sound it names, the output port and the percussion map, each one undo step through the
// playback model.

#include "Scv/ScoreManager/ScoreManagerInstruments.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/PlaybackModel/RouteHandlers.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class TreeOnlyView : public ScoreManagerInstrumentsView {
public:
    bool CanUpdate() override { return updatesEnabled; }
    std::u16string GetNameText(bool) override { return std::u16string(); }
};

class ScoreManagerPlaybackTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        RegisterInstrumentServices();
        RegisterDatabaseRouteSounds();
        static const bool soundmaps = GetInstrumentDatabase()->LoadSoundmaps();
        ASSERT_TRUE(soundmaps);
        ScoreBuilder().Measures(4).Staff(1);
        ConnectMVC(controller, view);
        flute = Add("Flute");
        piano = Add("Piano");
    }
    int16_t Add(const char* name) {
        AddInstrumentRequest request;
        request.instrumentId = GetInstrumentDatabase()->FindInstrumentByName(name)->instrumentId;
        StartEditTransaction(5106);
        const int16_t staff = controller.AddInstrument(request);
        EndEditTransaction(false, true);
        view.Rebuild(0, true);
        return staff;
    }
    // The rows: 0 the score's staff, 1 the flute, 2 the piano (its two staves below it).
    ScoreManagerTreeNode* Row(int n) const { return view.Root()->children[static_cast<size_t>(n)]; }
    static bool Plays(int16_t staff) {
        return SV_PlaySpec::LoadOrDefault(static_cast<uint16_t>(staff), false).IsPlaying(0);
    }

    ScoreManagerInstrumentsController controller;
    TreeOnlyView view;
    int16_t flute = 0, piano = 0;
};

TEST_F(ScoreManagerPlaybackTest, TheRecordCellMakesAStaffOrALayerTheRecordTarget) {
    const auto target = [] {
        int16_t staff = 0;
        int layer = 0;
        InstrumentPlaybackModel::GetRecordTarget(staff, layer);
        return std::pair<int, int>(staff, layer);
    };
    ASSERT_TRUE(controller.ToggleNodeRecordTarget(Row(1)));
    EXPECT_EQ(target(), (std::pair<int, int>(flute, -1)));
    EXPECT_EQ(Row(1)->GetRecordState(), NodeValue::kRecordTarget);
    // Layer 1 of the flute: the layer records, the staff row shows that one of its layers does.
    const ScoreManagerTreeNode* staffRow = Row(1)->children.front();
    ASSERT_TRUE(controller.ToggleNodeRecordTarget(staffRow->children[0]));
    EXPECT_EQ(target(), (std::pair<int, int>(flute, 0)));
    EXPECT_EQ(staffRow->children[0]->GetRecordState(), NodeValue::kRecordTarget);
    EXPECT_EQ(staffRow->GetRecordState(), NodeValue::kRecordPartly);
    EXPECT_FALSE(controller.ToggleNodeRecordTarget(staffRow->children[4])) << "chords are never recorded into";
    // The piano: its first staff takes the target from the flute; a second press stops its recording.
    ASSERT_TRUE(controller.ToggleNodeRecordTarget(Row(2)));
    EXPECT_EQ(target(), (std::pair<int, int>(piano, -1)));
    EXPECT_EQ(Row(1)->GetRecordState(), NodeValue::kRecordNone);
    EXPECT_EQ(Row(2)->GetRecordState(), NodeValue::kRecordPartly) << "one of its two staves";
    ASSERT_TRUE(controller.ToggleNodeRecordTarget(Row(2)));
    EXPECT_EQ(target().first, 0);
    EXPECT_EQ(Row(2)->GetRecordState(), NodeValue::kRecordNone);
}

TEST_F(ScoreManagerPlaybackTest, MuteAndSoloSwitchARowAndAMixedPianoRowComesBackOn) {
    EXPECT_EQ(Row(1)->GetMuteState(), NodeValue::kMuteOff);
    ASSERT_TRUE(controller.ToggleNodeMute(Row(1)));
    EXPECT_FALSE(Plays(flute));
    EXPECT_EQ(Row(1)->GetMuteState(), NodeValue::kMuteOn);
    // One staff of the piano muted: its row is mixed, and a press unmutes both; the next mutes both.
    ASSERT_TRUE(controller.ToggleNodeMute(Row(2)->children[0]));
    EXPECT_EQ(Row(2)->GetMuteState(), NodeValue::kMuteMixed);
    ASSERT_TRUE(controller.ToggleNodeMute(Row(2)));
    EXPECT_TRUE(Plays(piano));
    EXPECT_TRUE(Plays(static_cast<int16_t>(piano + 1)));
    ASSERT_TRUE(controller.ToggleNodeMute(Row(2)));
    EXPECT_FALSE(Plays(piano));
    EXPECT_FALSE(Plays(static_cast<int16_t>(piano + 1)));
    ASSERT_TRUE(controller.ToggleNodeSolo(Row(2)));
    EXPECT_EQ(Row(2)->GetSoloState(), NodeValue::kSoloOn);
    EXPECT_EQ(Row(1)->GetSoloState(), NodeValue::kSoloOff);
    // Each press was one step.
    UndoStep();
    EXPECT_EQ(Row(2)->GetSoloState(), NodeValue::kSoloOff);
    UndoStep();
    EXPECT_TRUE(Plays(piano));
}

TEST_F(ScoreManagerPlaybackTest, VolumeAndPanAreBroughtIntoTheirRangeAndAPianoRowSetsBothStaves) {
    const struct { int typed, stored; } cases[] = {{-5, 0}, {300, 127}, {90, 90}};
    for (const auto& c : cases) {
        ASSERT_TRUE(controller.SetVolume(Row(1), c.typed));
        EXPECT_EQ(Row(1)->GetVolume(), c.stored) << c.typed;
        ASSERT_TRUE(controller.SetPan(Row(1), c.typed));
        EXPECT_EQ(Row(1)->GetPan(), c.stored) << c.typed;
    }
    ASSERT_TRUE(controller.SetVolume(Row(2), 40));
    EXPECT_EQ(Row(2)->children[0]->GetVolume(), 40);
    EXPECT_EQ(Row(2)->children[1]->GetVolume(), 40);
    EXPECT_NE(Row(1)->GetVolume(), 40) << "the flute's channel is its own";
}

TEST_F(ScoreManagerPlaybackTest, AChannelJoinsThatChannelsRouteOrANewOneAndTheProgramNamesItsSound) {
    const int16_t own = Row(1)->GetRouteID();
    ASSERT_GE(own, 0);
    EXPECT_FALSE(controller.SetChannel(Row(1), Row(1)->GetChannel(true) - 1)) << "its channel already";
    ASSERT_TRUE(controller.SetChannel(Row(1), 20));
    EXPECT_EQ(Row(1)->GetChannel(true), 16) << "the highest channel of its port";
    EXPECT_NE(Row(1)->GetRouteID(), own) << "a new route: the old one still plays its channel";
    EXPECT_EQ(Row(1)->GetSoundName(), u"Flute") << "with the flute's sound";
    ASSERT_TRUE(controller.SetProgram(Row(1), 40));
    ScvPatch patch;
    ASSERT_EQ(Row(1)->GetPatch(&patch), 0);
    EXPECT_EQ(patch.GetProgram(), 40);
    EXPECT_EQ(Row(1)->GetSoundName(), u"Violin");
    UndoStep();
    EXPECT_EQ(Row(1)->GetSoundName(), u"Flute");
    // The piano's channel: the flute joins the piano's route.
    ASSERT_TRUE(controller.SetChannel(Row(1), Row(2)->GetChannel(true) - 1));
    EXPECT_EQ(Row(1)->GetRouteID(), Row(2)->GetRouteID());
    EXPECT_EQ(Row(1)->GetSoundName(), u"Acoustic Grand Piano");
}

TEST_F(ScoreManagerPlaybackTest, ADeviceEntryRoutesTheRowToAPortOrToNothing) {
    EXPECT_EQ(Row(1)->GetPort(), 0);
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(1), 3, nullptr));
    EXPECT_EQ(Row(1)->GetPort(), 1);
    EXPECT_EQ(Row(1)->GetSoundName(), u"Flute");
    EXPECT_FALSE(controller.SetPlaybackRoute(Row(1), 3, nullptr)) << "on that port already";
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(1), 1, nullptr)) << "the separator removes the route as none does";
    EXPECT_LT(Row(1)->GetRouteID(), 0);
    EXPECT_FALSE(controller.SetChannel(Row(1), 3)) << "no route: no channel";
    EXPECT_FALSE(controller.SetProgram(Row(1), 3));
    // The piano's two staves go to the new port together.
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(2), 4, nullptr));
    EXPECT_EQ(Row(2)->GetPort(), 2);
    EXPECT_EQ(Row(2)->children[0]->GetRouteID(), Row(2)->children[1]->GetRouteID());
}

TEST_F(ScoreManagerPlaybackTest, APercussionMapIsSetOnEveryRouteOfTheRowAsOneStep) {
    InitPercMidiMaps();
    PercMidiMap& jazz = PercMidiMapTable().emplace_back();
    jazz.name = jazz.displayName = u"Jazz";
    const int jazzIndex = static_cast<int>(PercMidiMapTable().size()) - 1;
    // The piano's two staves have routes of their own.
    ASSERT_TRUE(controller.SetChannel(Row(2)->children[1], 9));
    const int16_t upper = Row(2)->children[0]->GetRouteID(), lower = Row(2)->children[1]->GetRouteID();
    ASSERT_GE(upper, 0);
    ASSERT_GE(lower, 0);
    ASSERT_NE(upper, lower);
    ASSERT_TRUE(controller.SetPercussionMap(Row(2), jazzIndex));
    EXPECT_EQ(GetPercMidiMapIndex(LoadRoute(upper).percussionMap), jazzIndex);
    EXPECT_EQ(GetPercMidiMapIndex(LoadRoute(lower).percussionMap), jazzIndex);
    EXPECT_EQ(LoadRoute(Row(1)->GetRouteID()).percussionMap, 0) << "the flute's route keeps none";
    UndoStep();
    EXPECT_EQ(LoadRoute(upper).percussionMap, 0);
    EXPECT_EQ(LoadRoute(lower).percussionMap, 0);
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(1), 1, nullptr));
    EXPECT_FALSE(controller.SetPercussionMap(Row(1), jazzIndex)) << "a row without a route has no map";
}

} // namespace
