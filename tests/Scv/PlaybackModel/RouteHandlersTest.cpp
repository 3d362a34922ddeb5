// Route handlers over scores built with the score builder: the census of the channels the play records use, new
// routes on free channels (channel index 9 of port 0 kept for percussion), handlers bound to one port, a route
// change that other staves follow, and the Score Manager's node operations.
#include "Scv/PlaybackModel/RouteHandlers.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMapRefs.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Scv/Instruments/Soundmap.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr int32_t kFlute = 7, kDrums = 9, kUnknown = 99;

class FakeSounds : public RouteSoundServices {
public:
    bool InstrumentExists(int32_t id) override { return id == kFlute || id == kDrums; }
    bool IsPercussionInstrument(int32_t id) override { return id == kDrums; }
    bool SoundForInstrument(int32_t id, bool, RouteSound& sound) override {
        if (!InstrumentExists(id))
            return false;
        sound.patch.Set(PatchType::kProgramOnly, id == kFlute ? 73 : 0, 0, 0);
        return true;
    }
};

// A staff of the score routed on a channel value.
void Route(uint16_t staff, int16_t route, int16_t channel) {
    PlaybackRoute record;
    record.channel = channel;
    ASSERT_TRUE(SaveRoute(route, record));
    ASSERT_TRUE(CreatePlaySpecWithRoute(staff, false, route));
}

int16_t ChannelOfStaff(uint16_t staff) {
    return LoadRoute(GetPlaySpecCommonRoute(staff, false)).channel;
}

class StaffNode : public RouteNode {
public:
    explicit StaffNode(uint16_t staff, int layer = -1) : staff_(staff), layer_(layer) {}
    Kind GetKind() const override { return Kind::Staff; }
    uint16_t Number() const override { return staff_; }
    int Layer() const override { return layer_; }
    int16_t CurrentRoute() const override { return GetPlaySpecCommonRoute(staff_, false); }
    int32_t InstrumentId() const override { return kFlute; }

private:
    uint16_t staff_;
    int layer_;
};

class GroupNode : public RouteNode {
public:
    Kind GetKind() const override { return Kind::Group; }
    std::vector<RouteNode*> Children() const override { return children; }
    int32_t InstrumentId() const override { return kFlute; }
    std::vector<RouteNode*> children;
};

class RouteHandlersTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetRouteSoundServices(&sounds);
    }
    void Build(int staves) {
        ScoreBuilder builder;
        builder.Measures(1);
        for (int s = 1; s <= staves; ++s)
            builder.Staff(s);
    }
    FakeSounds sounds;
};

} // namespace

TEST_F(RouteHandlersTest, NewStavesOfOneInstrumentGetChannelsOfTheirOwn) {
    Build(3);
    const int16_t first = AssignDefaultStaffRoute(1, false, kFlute, false);
    const int16_t second = AssignDefaultStaffRoute(2, false, kFlute, false);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(ChannelOfStaff(1), 0);
    EXPECT_EQ(ChannelOfStaff(2), 1);
    EXPECT_EQ(LoadRoute(first).patch.GetProgram(), 73);
    std::u16string name;
    ASSERT_TRUE(LoadRouteName(first, name));
    EXPECT_FALSE(name.empty());
    // A percussion instrument takes channel index 9 of port 0, again and again while its flag stays.
    EXPECT_GE(AssignDefaultStaffRoute(3, false, kDrums, false), 0);
    EXPECT_EQ(ChannelOfStaff(3), kPercussionChannel);
    // Unknown instruments and a missing database give no route.
    EXPECT_EQ(AssignDefaultStaffRoute(3, false, kUnknown, false), -1);
    SetRouteSoundServices(nullptr);
    EXPECT_EQ(AssignDefaultStaffRoute(3, false, kFlute, false), -1);
}

TEST_F(RouteHandlersTest, AnInstrumentChangeHandsBackTheStaffsRouteAndKeepsItsChannel) {
    // Staff 1 on its own route changes instrument (a new route); staff 2 plays on channel value 1 unless a case
    // routes it elsewhere; staff 3, without a route, comes last.
    struct Case {
        const char* name;
        int16_t ownChannel;
        int16_t otherChannel;
        int32_t instrument;
        int16_t expected;
        int16_t thirdExpected;
    };
    const Case cases[] = {
        {"a drum staff on channel 10 changed to a drum set", kPercussionChannel, 1, kDrums, kPercussionChannel, 0},
        {"a pitched staff changed to another pitched instrument", 3, 1, kFlute, 3, 0},
        {"a pitched staff on port 2", 21, 1, kFlute, 21, 0},
        {"a drum staff changed to a pitched instrument leaves channel 10", kPercussionChannel, 1, kFlute, 0, 2},
        {"a pitched staff changed to a drum set goes to channel 10", 3, 1, kDrums, kPercussionChannel, 0},
        {"a channel another staff plays on is not kept", 1, 1, kFlute, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(3);
        Route(1, 0, c.ownChannel);
        Route(2, 1, c.otherChannel);
        ASSERT_TRUE(CreatePlaySpecWithRoute(3, false, kRouteUnset));
        const int16_t route = AssignDefaultStaffRoute(1, false, c.instrument, false);
        ASSERT_GE(route, 0);
        EXPECT_NE(route, 0) << "the change makes a new route";
        EXPECT_EQ(ChannelOfStaff(1), c.expected);
        EXPECT_EQ(LoadRoute(route).patch.GetProgram(), c.instrument == kFlute ? 73 : 0);
        EXPECT_EQ(ChannelOfStaff(2), c.otherChannel) << "the other staff stays";
        // A further staff gets a channel of its own.
        ASSERT_GE(AssignDefaultStaffRoute(3, false, kFlute, false), 0);
        EXPECT_EQ(ChannelOfStaff(3), c.thirdExpected);
    }
}

TEST_F(RouteHandlersTest, TheCensusKeepsPercussionForLastAndIgnoresExpressionData) {
    Build(16);
    // Fifteen staves on every channel of port 0 but index 9: a plain handler may not take 9 and moves on to port 1.
    int16_t route = 0;
    for (uint16_t staff = 1; staff <= 15; ++staff, ++route)
        Route(staff, route, static_cast<int16_t>(staff <= 9 ? staff - 1 : staff));
    PlaybackRouteMIDIHandler plain(ScvPatch{}, false, -1, kFlute, false);
    ASSERT_EQ(plain.Banks().size(), 8U);
    EXPECT_EQ(plain.Banks()[0].freeChannels, 1);
    EXPECT_FALSE(plain.CanUseBank(plain.Banks()[0]));
    EXPECT_EQ(plain.FindOrCreateRoute(), 15);
    EXPECT_EQ(LoadRoute(15).channel, 16);
    PlaybackRouteMIDIHandler drums(ScvPatch{}, false, -1, kDrums, true);
    EXPECT_TRUE(drums.CanUseBank(drums.Banks()[0]));
    EXPECT_EQ(LoadRoute(drums.FindOrCreateRoute()).channel, kPercussionChannel);

    // A route that only the MIDI expression data's entry uses takes no channel.
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(16, false);
    spec.SetAllRoutes(kNoRoute);
    spec.SetRoute(PlaySpecEntry::kExpressions, 20);
    ASSERT_TRUE(spec.Save(16, false));
    PlaybackRoute expression;
    expression.channel = 40;
    ASSERT_TRUE(SaveRoute(20, expression));
    PlaybackRouteMIDIHandler census(ScvPatch{}, false, -1, kFlute, false);
    EXPECT_EQ(census.Banks()[2].freeChannels, 16);
}

TEST_F(RouteHandlersTest, AHandlerOfOnePortAndTheNamesOfSlots) {
    Build(1);
    PlaybackRouteMIDIHandler port2(ScvPatch{}, true, 2, kFlute, false);
    for (const BankSetupData& bank : port2.Banks())
        EXPECT_EQ(port2.CanUseBank(bank), bank.slot == 2) << bank.slot;
    EXPECT_EQ(LoadRoute(port2.FindOrCreateRoute()).channel, 32);
    EXPECT_EQ(port2.GetSlotDisplayName(-1), u"DEBUG ONLY MIDI route");
    EXPECT_EQ(port2.GetSlotDisplayName(7), u"Route name");
    int bank = 0;
    EXPECT_EQ(port2.AddBank(bank, 16, 3), -1) << "slot 3 has its bank";
    EXPECT_EQ(port2.AddBank(bank, 16, 8), -1);
    EXPECT_EQ(bank, -1);
}

TEST_F(RouteHandlersTest, StavesOnTheOldRouteFollowAChange) {
    Build(3);
    Route(1, 3, 0);
    Route(2, 3, 0);
    Route(3, 4, 1);
    SV_PlaySpec mixed = SV_PlaySpec::LoadOrDefault(3, false);
    mixed.SetRoute(1, 3);
    ASSERT_TRUE(mixed.Save(3, false));
    PlaybackRoute seven;
    seven.channel = 5;
    ASSERT_TRUE(SaveRoute(7, seven));
    PlaybackRouteMIDIHandler handler(ScvPatch{}, false, -1, kFlute, false);
    EXPECT_EQ(handler.SetStaffRoute(1, false, 7, 3), 7);
    EXPECT_EQ(handler.CurrentRoute(), 7);
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), 7);
    EXPECT_EQ(GetPlaySpecCommonRoute(2, false), 7);
    EXPECT_EQ(GetPlaySpecRoute(3, false, 0), 4);
    EXPECT_EQ(GetPlaySpecRoute(3, false, 1), 7);
    // Differing entries always get a new route.
    const int16_t fresh = handler.AssignStaffRoute(3, false, kNoRoute, false);
    EXPECT_GE(fresh, 0);
    EXPECT_NE(fresh, 7);
    EXPECT_EQ(GetPlaySpecCommonRoute(3, false), fresh);
}

TEST_F(RouteHandlersTest, NodeOperationsShareClearAndRunOutOfChannels) {
    Build(3);
    StaffNode one(1), two(2), three(3);
    GroupNode instrument;
    instrument.children = {&one, &two, &three};
    std::unique_ptr<PlaybackRouteHandler> handler = CreateRouteHandlerForNode(instrument, -1);
    ASSERT_NE(handler, nullptr);
    int16_t route = kNoRoute;
    AssignNodeRoute(*handler, instrument, route, true, false);
    ASSERT_GE(route, 0);
    for (uint16_t staff : {1, 2, 3})
        EXPECT_EQ(GetPlaySpecCommonRoute(staff, false), route) << staff;

    ClearNodeRoutes(*handler, instrument);
    for (uint16_t staff : {1, 2, 3})
        EXPECT_EQ(GetPlaySpecCommonRoute(staff, false), kRouteUnset) << staff;
    EXPECT_FALSE(RouteExists(route)) << "the route nothing uses is deleted";

    // Every channel of port 1 has a route that a staff uses: the warning names the port from 1, twice.
    Build(16);
    for (int16_t i = 0; i < 16; ++i)
        Route(static_cast<uint16_t>(i + 1), i, static_cast<int16_t>(16 + i));
    PlaybackRouteMIDIHandler port1(ScvPatch{}, true, 1, kFlute, false);
    StaffNode first(1);
    ui->messages.clear();
    EXPECT_EQ(AssignNodeChannel(port1, first, 1), kNoRoute);
    ASSERT_EQ(ui->messages.size(), 1U);
    EXPECT_NE(ui->messages[0].text.find(u"port 2"), std::u16string::npos);
}

// A route copied onto another channel for a staff's entries takes a percussion map reference of its own; one entry
// alone can take the route too.
TEST_F(RouteHandlersTest, ACopiedRouteHasAPercussionMapOfItsOwn) {
    Build(2);
    PercMidiMapRef map;
    map.name = u"Drum kit";
    const uint16_t reference = GetNewPercMidiMapRefNumber();
    ASSERT_TRUE(map.Save(reference));
    PlaybackRoute record;
    record.channel = 0;
    record.percussionMap = static_cast<int16_t>(reference);
    ASSERT_TRUE(SaveRoute(0, record));
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
    PlaybackRouteMIDIHandler handler(ScvPatch{}, false, -1, kFlute, false);

    int16_t route = kNoRoute;
    CopyStaffRouteForEntries(handler, route, 3, 1, false);
    ASSERT_GE(route, 1) << "a new route";
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), route);
    const PlaybackRoute copy = LoadRoute(route);
    EXPECT_EQ(copy.channel, 3);
    ASSERT_GT(copy.percussionMap, 0);
    EXPECT_NE(copy.percussionMap, record.percussionMap) << "not the first route's reference";
    PercMidiMapRef copied;
    ASSERT_TRUE(copied.Load(static_cast<uint16_t>(copy.percussionMap)));
    EXPECT_EQ(copied.name, u"Drum kit");
    EXPECT_EQ(LoadRoute(0).percussionMap, record.percussionMap) << "the first route keeps its own";

    CopyEntryRoute(handler, route, 3, 2, false, 1);
    EXPECT_EQ(GetPlaySpecRoute(2, false, 1), route);
    EXPECT_NE(GetPlaySpecRoute(2, false, 0), route) << "only the entry named";
}

namespace {

constexpr int32_t kSynthPlugin = 0x53594E31; // "SYN1"

// A host with the software synthesizer in slot 0 and another instrument in slot 2.
class FakeHost : public RouteHostServices {
public:
    bool IsVirtualPlaybackOn() override { return on; }
    int32_t SlotPluginId(int16_t slot) override {
        return slot == 0 ? kSoftSynthPluginCode : slot == 2 ? kSynthPlugin : 0;
    }
    bool SlotHasPlugin(int16_t slot) override { return slot == 0 || slot == 2; }
    std::vector<RoutePluginInfo> KnownPlugins() override {
        return {{u"Synth One", kSynthPlugin}, {u"Soft Synth", kSoftSynthPluginCode}};
    }
    bool on = true;
};

// The flute's sound is a sound of the second instrument's sound map.
class HostedSounds : public FakeSounds {
public:
    bool SoundForInstrument(int32_t id, bool soft, RouteSound& sound) override {
        if (!FakeSounds::SoundForInstrument(id, soft, sound))
            return false;
        sound.uuid[0] = 0xF1;
        sound.sampleFile = "flute.wav";
        sound.soundmapPluginId = kSynthPlugin;
        return true;
    }
};

class VirtualRouteHandlersTest : public RouteHandlersTest {
protected:
    void SetUp() override {
        RouteHandlersTest::SetUp();
        SetRouteSoundServices(&hosted);
        SetRouteHostServices(&host);
    }
    void TearDown() override {
        SetRouteHostServices(nullptr);
        RouteHandlersTest::TearDown();
    }
    HostedSounds hosted;
    FakeHost host;
};

} // namespace

TEST_F(VirtualRouteHandlersTest, WithVirtualPlaybackAnInstrumentsSoundPlaysOnItsPluginsSlot) {
    Build(2);
    std::unique_ptr<PlaybackRouteHandler> handler = CreateRouteHandlerForInstrument(kFlute, -1, false);
    ASSERT_NE(dynamic_cast<PlaybackRouteSoundHandler*>(handler.get()), nullptr);
    EXPECT_EQ(handler->GetPluginId(), kSynthPlugin);
    // The host's slots with a plug-in have banks; only slot 2's plug-in is the sound's.
    ASSERT_EQ(handler->Banks().size(), 2u);
    const int16_t route = handler->AssignStaffRoute(1, false, kNoRoute, true);
    ASSERT_GE(route, 0);
    const PlaybackRoute record = LoadRoute(route);
    EXPECT_EQ(record.channel / kChannelsPerSlot, 2);
    EXPECT_EQ(record.soundId[0], 0xF1);
    std::u16string name;
    ASSERT_TRUE(LoadRouteName(route, name));
    EXPECT_EQ(name, u"Synth One");
    EXPECT_FALSE(handler->IsRouteForeign(route));
    // Another entry of a record with the same sound is its sibling.
    EXPECT_EQ(handler->FindSiblingRoute(SV_PlaySpec::LoadOrDefault(1, false), 0), route);

    // An instrument the database has no sound for plays on the software synthesizer's slot.
    std::unique_ptr<PlaybackRouteHandler> plain = CreateRouteHandlerForInstrument(kUnknown, -1, false);
    ASSERT_NE(dynamic_cast<PlaybackRouteVirtInstPluginHandler*>(plain.get()), nullptr);
    EXPECT_EQ(plain->GetPluginId(), kSoftSynthPluginCode);
    const int16_t synthRoute = plain->AssignStaffRoute(2, false, kNoRoute, true);
    ASSERT_GE(synthRoute, 0);
    EXPECT_EQ(LoadRoute(synthRoute).channel / kChannelsPerSlot, 0);
    EXPECT_TRUE(handler->IsRouteForeign(synthRoute)) << "the sound's plug-in is not on slot 0";

    host.on = false;
    EXPECT_NE(dynamic_cast<PlaybackRouteMIDIHandler*>(CreateRouteHandlerForInstrument(kFlute, -1, false).get()),
              nullptr);
}

// Players that report their parts: slot 2 a multi-part player, slot 4 a sample player, slot 6 a plug-in that reports
// nothing.
class PartsHost : public FakeHost {
public:
    bool SlotHasPlugin(int16_t slot) override { return slot == 2 || slot == 4 || slot == 6; }
    int32_t SlotPluginId(int16_t slot) override { return slot == 0 ? 0 : 0x50000000 + slot; }
    bool QueryK2Slot(int16_t slot, int index, int32_t& resultA, int32_t& channel, std::u16string& name) override {
        const std::pair<int32_t, const char16_t*> parts[] = {
            {1, u"Strings"}, {3, u"Brass"}, {3, u"Again"}, {20, u"Far"}};
        if (slot != 2 || index >= 4)
            return false;
        resultA = 99;
        channel = parts[index].first;
        name = parts[index].second;
        return true;
    }
    bool QueryVespoSlot(int16_t slot, int index, int32_t& kind, int32_t& channel, std::u16string& name) override {
        const std::pair<int32_t, const char16_t*> outputs[] = {{9, u"Kit"}, {5, u"Unused"}, {7, u"Brief"}};
        if (slot != 4 || index >= 3)
            return false;
        kind = index == 2 ? 2 : PlaybackRouteVirtInstPluginHandler::kDetailedPlayerReply;
        channel = outputs[index].first;
        name = outputs[index].second;
        return true;
    }
};

// Each reported part takes its channel in its slot's bank under its name: a multi-part player's 1-based channels
// once each and only inside the bank; a sample player's detailed outputs that some staff plays through, taking
// channel index 9 from percussion. A plug-in that reports nothing gets a bank without the percussion channel.
TEST_F(VirtualRouteHandlersTest, PlayersThatReportTheirPartsFillTheirBanksWithThem) {
    Build(1);
    Route(1, 5, static_cast<int16_t>(4 * kChannelsPerSlot + 9));
    PartsHost parts;
    SetRouteHostServices(&parts);
    PlaybackRouteVirtInstPluginHandler handler(0x50000002, -1, false);
    handler.BuildBanks();
    std::string dump;
    for (const BankSetupData& bank : handler.Banks()) {
        dump += "slot " + std::to_string(bank.slot) + " free " + std::to_string(bank.freeChannels) +
                (bank.percussionFree ? " percussion" : "") + ":";
        for (const SlotSetupData& part : bank.slots)
            dump += " " + std::to_string(part.channel) + "=" + std::string(part.name.begin(), part.name.end());
        dump += "\n";
    }
    EXPECT_EQ(dump, "slot 2 free 14 percussion: 0=Strings 2=Brass\n"
                    "slot 4 free 15: 9=Kit\n"
                    "slot 6 free 16:\n");
    SetRouteHostServices(&host);
}

TEST_F(VirtualRouteHandlersTest, ASoundHandlerAdoptsARouteOnASlotWithoutABank) {
    Build(1);
    Route(1, 5, 3 * kChannelsPerSlot + 4);
    PlaybackRouteSoundHandler handler(RouteSound{}, -1, false);
    EXPECT_EQ(handler.BankOfSlot(3), -1);
    handler.AdoptRoute(5);
    EXPECT_GE(handler.BankOfSlot(3), 0);
    std::u16string name;
    ASSERT_TRUE(LoadRouteName(5, name));
    EXPECT_EQ(name, u"") << "a sound map without a plug-in names no plug-in";
    handler.AdoptRoute(6);
    EXPECT_FALSE(RouteExists(6)) << "a missing route stays missing";
}

namespace {

// A host that records the channels handed back to it, and a database whose sound 0xF1 lies in the map of SYN1.
class ReleasingHost : public FakeHost {
public:
    bool ReleaseSlotChannel(int16_t slot, int16_t channel, int32_t pluginId) override {
        released.push_back({slot, channel, pluginId});
        return true;
    }
    std::vector<std::array<int32_t, 3>> released;
};

class MappedSounds : public HostedSounds {
public:
    bool SoundmapPluginOfSound(const uint8_t (&uuid)[16], int32_t& pluginId) override {
        if (uuid[0] != 0xF1)
            return false;
        pluginId = kSynthPlugin;
        return true;
    }
};

} // namespace

// The purge of the routes nothing plays hands each one's channel back to the host first; a route that a staff
// plays, or whose sound no sound map holds, is not released.
TEST_F(RouteHandlersTest, TheRoutesThePurgeDeletesAreReleasedInTheHost) {
    Build(1);
    MappedSounds mapped;
    ReleasingHost host;
    SetRouteSoundServices(&mapped);
    SetRouteHostServices(&host);
    PlaybackRoute record;
    record.channel = 2 * 16 + 3;
    record.soundId[0] = 0xF1;
    ASSERT_TRUE(SaveRoute(5, record));
    record.soundId[0] = 0x22;
    ASSERT_TRUE(SaveRoute(6, record));
    Route(1, 7, 0);
    PlaybackRoute played = LoadRoute(7);
    played.soundId[0] = 0xF1;
    ASSERT_TRUE(SaveRoute(7, played));

    NotifyPlaybackChanged(false);
    ASSERT_EQ(host.released.size(), 1u);
    EXPECT_EQ(host.released[0], (std::array<int32_t, 3>{2, 3, kSynthPlugin}));
    EXPECT_FALSE(RouteExists(5));
    EXPECT_FALSE(RouteExists(6));
    EXPECT_TRUE(RouteExists(7)) << "a route a staff plays stays";
    SetRouteHostServices(nullptr);
}

// The warning names the software synthesizer for its own handler and a plug-in for any other.
TEST_F(RouteHandlersTest, TheRoutePluginMessageTellsTheSoftwareSynthesizerFromAPlugin) {
    Build(1);
    PlaybackRouteVirtInstPluginHandler synth(RoutePluginInfo{u"Soft Synth", kSoftSynthPluginCode}, -1, false);
    PlaybackRouteVirtInstPluginHandler other(RoutePluginInfo{u"Synth One", kSynthPlugin}, -1, false);
    ui->messages.clear();
    synth.ShowRoutePluginMessage();
    other.ShowRoutePluginMessage();
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_NE(ui->messages[0].text.find(u"software synthesizer"), std::u16string::npos);
    EXPECT_NE(ui->messages[1].text.find(u"plug-in"), std::u16string::npos);
}
