// The sound and device side of the Score Manager's rows on a score with a flute and a piano: the device column's
// choices, the name and device of a route's sound, which sounds cannot play, the sound cell, the ports each device
// uses and the instance choices, moving a row to another instance, and the sound chooser of the sound column.

#include "Scv/ScoreManager/RouteRecord.h"
#include "Scv/ScoreManager/ScoreManagerInstruments.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Uuid.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Dialogs/ScoreManagerCells.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/InstrumentPopup.h"
#include "Scv/Instruments/SoundPopup.h"
#include "Scv/Instruments/Soundmap.h"
#include "Scv/PlaybackModel/RouteHandlers.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// SetPlaybackRoute takes an entry of the device list, not a port. Entry 0 takes the route away and
// the ports begin at entry 2, so kFirstPortEntry + 3 chooses port 3, which the column labels "4.".
constexpr int kFirstPortEntry = 2;
// These identities are written into the soundmap file that LoadSynthSoundmap makes and are parsed
// back by SynthSound, so both ends have to use the same constants.
const char* const kSynthFlute = "aaaaaaaa-0000-0000-0000-000000000001";
const char* const kSynthOboe = "aaaaaaaa-0000-0000-0000-000000000002";
const char* const kSynthViolin = "aaaaaaaa-0000-0000-0000-000000000003";

std::u16string ChoiceText(LibraryString::Id id) {
    return ScvUString::FromStringId(id).GetText();
}

// Starts with one empty item, so an empty text gives one empty item and not an empty list, and a
// trailing newline gives an empty last item. For example "2\n2\nNew" gives the three items "2",
// "2" and "New".
std::vector<std::u16string> ChoiceItems(const std::u16string& text) {
    std::vector<std::u16string> items(1);
    for (const char16_t c : text)
        if (c == u'\n')
            items.emplace_back();
        else
            items.back() += c;
    return items;
}

// Null comes back both for text that is no UUID and for an identity the database lacks. GiveSound
// treats null as "unknown sound", so a mistyped constant would silently turn a playable case into
// an unavailable one.
SVSound* SynthSound(const char* uuidText) {
    UuidBytes uuid{};
    return ParseUuid(uuidText, uuid) ? GetInstrumentDatabase()->FindSoundByUuid(uuid) : nullptr;
}

class SoundsTreeView : public ScoreManagerInstrumentsView {
public:
    // Answers from the update flag alone, with no window to ask, so the row tree can be built and
    // rebuilt in a test that shows no page.
    bool CanUpdate() override { return updatesEnabled; }
    std::u16string GetNameText(bool) override { return std::u16string(); }
};

// A host that manages the sounds but serves no document.
class SoundManagingHost : public RouteHostServices {
public:
    // This answer is what moves the device column from MIDI ports to sound devices. The slots and
    // the plug-in list stay empty, so the devices offered come from the soundmaps and the soft
    // synth alone.
    bool IsVirtualPlaybackOn() override { return true; }
    int32_t SlotPluginId(int16_t) override { return 0; }
    bool SlotHasPlugin(int16_t) override { return false; }
    std::vector<RoutePluginInfo> KnownPlugins() override { return {}; }
};

class ScoreManagerSoundsTest : public ProgramDialogTest<ScoreTest> {
protected:
    // The order matters: the services and the soundmap come before the first instrument, because
    // adding one looks up its sound, and the controller is connected to the view before Add, which
    // inserts through the one and rebuilds the other.
    void SetUp() override {
        ProgramDialogTest<ScoreTest>::SetUp();
        RegisterInstrumentServices();
        RegisterDatabaseRouteSounds();
        RegisterInstrumentCellServices();
        // Loaded once per process and shared by the tests of this fixture, since the database
        // outlives each of them. A failed load is remembered too, so every later test of the
        // fixture stops at the assertion below.
        static const bool soundmaps = LoadSynthSoundmap();
        ASSERT_TRUE(soundmaps);
        ScoreBuilder().Measures(4).Staff(1);
        ConnectMVC(controller, view);
        flute = Add("Flute");
        piano = Add("Piano");
    }
    void TearDown() override {
        // The hosts are local variables of the test bodies and are gone by now, so the registered
        // pointer is dropped before the base class takes the score down.
        SetRouteHostServices(nullptr);
        ProgramDialogTest<ScoreTest>::TearDown();
    }
    // A soft-synth soundmap of two groups beside the General MIDI one.
    static bool LoadSynthSoundmap() {
        ScratchFolder folder;
        // The ids f, o and v only link the groups to the sounds inside this file. The chooser
        // tests count on the layout: Winds holds the flute at index 0 and the oboe at index 1, and
        // Strings holds the violin alone.
        folder.Write("Synth.soundmap", std::string("<Soundmap><Description><Name>Synth</Name><PluginID>TKSS</PluginID>"
                                                   "</Description><Sound id=\"f\" uuid=\"") +
                                           kSynthFlute + "\"><Name>Synth Flute</Name></Sound><Sound id=\"o\" uuid=\"" +
                                           kSynthOboe + "\"><Name>Synth Oboe</Name></Sound><Sound id=\"v\" uuid=\"" +
                                           kSynthViolin +
                                           "\"><Name>Synth Violin</Name></Sound><SoundGroup><Name>Winds</Name>"
                                           "<Sound ref=\"f\"/><Sound ref=\"o\"/></SoundGroup><SoundGroup><Name>"
                                           "Strings</Name><Sound ref=\"v\"/></SoundGroup></Soundmap>");
        return GetInstrumentDatabase()->LoadSoundmaps(folder.Path().string());
    }
    // The name must exist in the database, because the result of the lookup is used without a
    // check. The edit runs in a transaction of its own, and the rows are rebuilt afterwards, since
    // the tree does not yet hold the new staves.
    int16_t Add(const char* name) {
        AddInstrumentRequest request;
        request.instrumentId = GetInstrumentDatabase()->FindInstrumentByName(name)->instrumentId;
        StartEditTransaction(5106);
        const int16_t staff = controller.AddInstrument(request);
        EndEditTransaction(false, true);
        view.Rebuild(0, true);
        return staff;
    }
    // The rows (rebuilt, so that no node remembers an answer): 0 the score's staff, 1 the flute, 2 the piano.
    ScoreManagerTreeNode* Row(int n) {
        // Each call replaces the tree, so a node kept from an earlier call must not be used after
        // the next one. A test that needs one node over several steps keeps the pointer and avoids
        // Row and GiveSound in between.
        view.Rebuild(0, true);
        return view.Root()->children[static_cast<size_t>(n)];
    }
    // The route of the row (of each staff of the piano) takes a sound (null: an identity the database does not
    // know) and the sound's name.
    void GiveSound(int row, const SVSound* sound) {
        const ScoreManagerTreeNode* node = Row(row);
        // The piano's own row stands for several staves, so the sound goes to the route of each
        // staff node below it. The flute's row answers for its single staff directly.
        if (node->IsMultiStaff()) {
            for (const ScoreManagerTreeNode* staff : node->children)
                GiveRouteSound(staff->GetRouteID(), sound);
            return;
        }
        GiveRouteSound(node->GetRouteID(), sound);
    }
    static void GiveRouteSound(int16_t route, const SVSound* sound) {
        // A fatal assertion leaves only this helper, not the test that called it. A row without a
        // route therefore reports a failure here and the caller goes on with the sound unchanged.
        ASSERT_GE(route, 0);
        PlaybackRoute record = LoadRoute(route);
        // The filler 0x5a makes an identity that is not empty and yet names no sound in the
        // database, which is a different case from a route with no sound at all. For a real sound
        // the bytes are then overwritten completely.
        std::memset(record.soundId, sound ? 0 : 0x5a, sizeof record.soundId);
        if (sound)
            std::memcpy(record.soundId, sound->uuid.data(), sizeof record.soundId);
        ASSERT_TRUE(SaveRoute(route, record));
        // The name is stored beside the identity because it is what DescribeRoute falls back on
        // when the identity is unknown: the route then reads as "Own name".
        ASSERT_TRUE(SaveRouteName(route, sound ? std::u16string(ScvUString(sound->name).GetText()) : u"Own name"));
    }

    ScoreManagerInstrumentsController controller;
    SoundsTreeView view;
    int16_t flute = 0, piano = 0;
};

} // namespace

TEST_F(ScoreManagerSoundsTest, TheDeviceColumnOffersNoPortTheSeparatorAndTheEightPortsWithTheRowsPortFirst) {
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(1), kFirstPortEntry + 3, nullptr));
    const std::vector<std::u16string> items = ChoiceItems(Row(1)->GetDeviceChoices());
    // Eleven is the shown text, the two fixed entries and the eight ports. Port p therefore stands
    // at items[3 + p] with the label p + 1: port 3 is items[6] and begins with "4. ".
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[1], ChoiceText(LibraryString::NoOutputDeviceText));
    EXPECT_EQ(items[2], ChoiceText(LibraryString::TableCellNoChoice));
    EXPECT_EQ(items[0], items[3 + 3]) << "the fourth port's label is shown";
    EXPECT_EQ(items[6].substr(0, 3), u"4. ");
    EXPECT_EQ(Row(1)->GetDeviceChoices(), Row(1)->GetPortChoices()) << "MIDI mode without a host";
    // The piano's staves on two ports: the rows differ.
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(2)->children[1], kFirstPortEntry + 5, nullptr));
    EXPECT_EQ(ChoiceItems(Row(2)->GetDeviceChoices())[0], ChoiceText(LibraryString::NoSoundGroup));
}

TEST_F(ScoreManagerSoundsTest, ARouteSoundPlaysOnlyWhenTheSoftSynthPlaysIt) {
    // The first General MIDI sound serves as one that the database knows but that belongs to
    // another device than the soft synth.
    const SVSoundmap* generalMidi = GetInstrumentDatabase()->FindDefaultSoundmap(false);
    ASSERT_NE(generalMidi, nullptr);
    ASSERT_FALSE(generalMidi->sounds.empty());
    struct Case {
        const char* what;
        const SVSound* sound;
        bool described;
        std::u16string name;
        int32_t code;
        bool unavailable;
        std::u16string cellText;
    };
    // Being described and being playable are separate answers. The General MIDI sound is found, so
    // DescribeRoute returns true, yet its code is kNotOwnDevice and the row is unavailable; the
    // unknown identity fails both and keeps the route's own name.
    const Case cases[] = {
        {"soft synth", SynthSound(kSynthFlute), true, u"Synth", kSoftSynthPluginCode, false, u"Synth Flute"},
        {"another device", generalMidi->sounds.front(), true, ChoiceText(LibraryString::SoundNotOnDeviceText),
         DeviceCode::kNotOwnDevice, true, u""},
        {"unknown sound", nullptr, false, u"Own name", DeviceCode::kNotOwnDevice, true, u""},
    };
    for (const Case& c : cases) {
        GiveSound(1, c.sound);
        std::u16string name;
        // A start value that no case expects, so a DescribeRoute that returned without writing the
        // code would be noticed.
        int32_t code = 99;
        EXPECT_EQ(DescribeRoute(Row(1)->GetRouteID(), name, code, false), c.described) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(Row(1)->IsSoundUnavailable(), c.unavailable) << c.what;
        const SoundCell cell = Row(1)->GetSoundCell();
        EXPECT_EQ(cell.text, c.cellText) << c.what;
        // For an unavailable sound the cell gives no sound pointer and no text, even when the
        // database knows the identity, as with the General MIDI case.
        EXPECT_EQ(cell.sound, c.unavailable ? nullptr : c.sound) << c.what;
    }
    // By soundmap the code is the soundmap's id.
    GiveSound(1, SynthSound(kSynthFlute));
    std::u16string name;
    int32_t code = 0;
    // The last argument selects what the code means: false gives the device's plug-in code as in
    // the cases above, true gives the database id of the soundmap.
    ASSERT_TRUE(Row(1)->GetRouteName(name, code, true));
    EXPECT_EQ(code, SynthSound(kSynthFlute)->soundmap->databaseId);
}

TEST_F(ScoreManagerSoundsTest, AnUnavailableSoundStaysUnavailableForTheNodeAndARowWithoutRouteSaysSo) {
    GiveSound(1, nullptr);
    ScoreManagerTreeNode* row = Row(1);
    ASSERT_TRUE(row->IsSoundUnavailable());
    // Writes to the route directly, because GiveSound would rebuild the rows and with them replace
    // the node whose memory is being tested.
    GiveRouteSound(row->GetRouteID(), SynthSound(kSynthFlute));
    EXPECT_TRUE(row->IsSoundUnavailable()) << "the same node remembers";
    EXPECT_FALSE(Row(1)->IsSoundUnavailable()) << "a new node asks again";
    // Entry 0 leaves the staff without a route. GetRouteName then returns false but still fills
    // both results, the text for no output device and kNoRoute, so a caller can show them without
    // a special case.
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(1), 0, nullptr));
    std::u16string name;
    int32_t code = 0;
    EXPECT_FALSE(Row(1)->GetRouteName(name, code, false));
    EXPECT_EQ(name, ChoiceText(LibraryString::NoOutputDeviceText));
    EXPECT_EQ(code, DeviceCode::kNoRoute);
    EXPECT_EQ(Row(1)->GetInstanceChoices(), u"") << "no port";
}

TEST_F(ScoreManagerSoundsTest, ThePianoRowCombinesItsStavesSoundsAndShowsTheMixedTextWhenTheyDiffer) {
    GiveSound(2, SynthSound(kSynthOboe));
    const SoundCell same = Row(2)->GetSoundCell();
    EXPECT_EQ(same.sound, SynthSound(kSynthOboe));
    EXPECT_EQ(same.text, u"Synth Oboe");
    // The second staff on another route of the same device: the soundmap stays, the sound is mixed.
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(2)->children[1], kFirstPortEntry + 2, nullptr));
    // Both staves now play the Synth Oboe, and still the combined cell gives up its sound. What
    // makes the row mixed is the different route; the soundmap survives because both routes share
    // it.
    GiveRouteSound(Row(2)->children[1]->GetRouteID(), SynthSound(kSynthOboe));
    const SoundCell mixed = Row(2)->GetSoundCell();
    EXPECT_EQ(mixed.sound, nullptr);
    EXPECT_EQ(mixed.soundmap, SynthSound(kSynthOboe)->soundmap);
    EXPECT_EQ(mixed.text, ChoiceText(LibraryString::NoSoundGroup));
}

TEST_F(ScoreManagerSoundsTest, TheRegistryListsEachDevicesPortsOnceAndTheInstanceChoicesOfferThem) {
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(1), kFirstPortEntry + 1, nullptr));
    GiveSound(1, SynthSound(kSynthFlute));
    RebuildDeviceUsageRegistry();
    // The reference stays good over the rebuilds below, but the entries are made anew, so the
    // iterator found here is not used after the next rebuild and each later check searches again.
    const DeviceUsageRegistry& registry = GetDeviceUsageRegistry();
    const auto synth = std::find_if(registry.begin(), registry.end(),
                                    [](const DeviceUsage& u) { return u.code == kSoftSynthPluginCode; });
    ASSERT_NE(synth, registry.end());
    EXPECT_EQ(synth->ports, (std::deque<int16_t>{1}));
    // Ports are counted from 0 in the registry and from 1 in the choices: port 1 appears as "2",
    // first as the shown text and then as the one choice, followed by the entry for a new
    // instance.
    EXPECT_EQ(Row(1)->GetInstanceChoices(), u"2\n2\n" + ChoiceText(LibraryString::NewDeviceInstanceChoice));
    // A second route of the same device on the same port adds no port; one on another port does.
    GiveSound(2, SynthSound(kSynthOboe));
    for (ScoreManagerTreeNode* staff : Row(2)->children) {
        PlaybackRoute record = LoadRoute(staff->GetRouteID());
        // A route's port is its channel divided by the channels per slot, so this channel lies on
        // port 1 like the flute's. Only the port counts for the registry, not the place within it.
        record.channel = static_cast<int16_t>(kChannelsPerSlot + 5);
        ASSERT_TRUE(SaveRoute(staff->GetRouteID(), record));
    }
    RebuildDeviceUsageRegistry();
    EXPECT_EQ(std::count_if(registry.begin(), registry.end(),
                            [](const DeviceUsage& u) { return u.code == kSoftSynthPluginCode; }),
              1);
    EXPECT_EQ(std::find_if(registry.begin(), registry.end(),
                           [](const DeviceUsage& u) { return u.code == kSoftSynthPluginCode; })
                  ->ports,
              (std::deque<int16_t>{1}));
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(2), kFirstPortEntry + 6, nullptr));
    // Given again after the move to port 6, because the registry files a route under the device of
    // its sound. The soft synth then has the ports 1 and 6, shown as "2" and "7".
    GiveSound(2, SynthSound(kSynthOboe));
    RebuildDeviceUsageRegistry();
    EXPECT_EQ(Row(1)->GetInstanceChoices(), u"2\n2\n7\n" + ChoiceText(LibraryString::NewDeviceInstanceChoice));
}

TEST_F(ScoreManagerSoundsTest, AnInstanceWithoutRegistryEntryOffersItsOwnPortTwice) {
    // The registry is made with each refresh, here while no route plays a soft-synth sound; the flute's route then
    // takes one.
    ASSERT_TRUE(controller.SetPlaybackRoute(Row(1), kFirstPortEntry + 1, nullptr));
    const ScoreManagerTreeNode* row = Row(1);
    GiveRouteSound(row->GetRouteID(), SynthSound(kSynthFlute));
    // With no registry entry for the device there is only the row's own port to offer, once as
    // shown text and once as choice, and the entry for a new instance is missing.
    EXPECT_EQ(row->GetInstanceChoices(), u"2\n2");
}

TEST_F(ScoreManagerSoundsTest, TheInstanceColumnMovesAPlayableRowToAnotherPortOrANewOne) {
    GiveSound(1, SynthSound(kSynthFlute));
    GiveSound(2, nullptr);
    RebuildDeviceUsageRegistry();
    EXPECT_FALSE(controller.SetPlaybackDevice(Row(2), 4, nullptr)) << "the piano's sound cannot play";
    EXPECT_NE(Row(2)->GetPort(), 4);
    // Unlike SetPlaybackRoute, this call takes the port itself and no list entry, so 4 is port 4
    // without an offset.
    ASSERT_TRUE(controller.SetPlaybackDevice(Row(1), 4, nullptr));
    EXPECT_EQ(Row(1)->GetPort(), 4);
    // A new instance takes the first port that no device uses.
    RebuildDeviceUsageRegistry();
    // The registry is rebuilt first so that the search sees the flute on port 4. Port 0 is in use,
    // so the first port without a device is 1.
    ASSERT_TRUE(controller.SetPlaybackDevice(Row(1), ScoreManagerInstrumentsController::kNewDeviceInstance, nullptr));
    EXPECT_EQ(Row(1)->GetPort(), 1);
}

TEST_F(ScoreManagerSoundsTest, WithAHostThatManagesSoundsTheDeviceColumnOffersSoundDevices) {
    SoundManagingHost host;
    SetRouteHostServices(&host);
    GiveSound(1, SynthSound(kSynthFlute));
    // With a managing host the shown text is the name of the sound's soundmap instead of a port
    // label. The host knows no plug-ins, so only the two fixed entries follow.
    EXPECT_EQ(Row(1)->GetDeviceChoices(), u"Synth\n" + ChoiceText(LibraryString::NoOutputDeviceText) + u"\n" +
                                              ChoiceText(LibraryString::TableCellNoChoice));
    GiveSound(1, GetInstrumentDatabase()->FindDefaultSoundmap(false)->sounds.front());
    // One node is kept for both checks, since the flag is read from the same node whose choices
    // were asked for.
    ScoreManagerTreeNode* row = Row(1);
    EXPECT_EQ(ChoiceItems(row->GetSoundDeviceChoices())[0], ChoiceText(LibraryString::SoundNotOnDeviceText));
    EXPECT_TRUE(row->soundUnavailable);
    // The soft synth counts as available even with an empty plug-in list, while any other code has
    // to appear in the list it is given.
    EXPECT_TRUE(ScoreManagerTreeNode::IsAvailableDevice(kSoftSynthPluginCode, {}));
    EXPECT_FALSE(ScoreManagerTreeNode::IsAvailableDevice(0x41424344, {}));
    EXPECT_TRUE(ScoreManagerTreeNode::IsAvailableDevice(0x41424344, {RoutePluginInfo{u"ABCD", 0x41424344}}));
}

// A route's record: its port, its sound's identity and the name the database gives that sound; a route that does not
// exist reads as unassigned.
TEST_F(ScoreManagerSoundsTest, ARouteRecordGivesItsPortAndTheDatabasesNameOfItsSound) {
    const SVSound* oboe = SynthSound(kSynthOboe);
    ASSERT_NE(oboe, nullptr);
    GiveSound(1, oboe);
    const int16_t route = Row(1)->GetRouteID();
    PlaybackRoute stored = LoadRoute(route);
    // The remainder 3 must not disturb the division: two full slots plus 3 is port 2.
    stored.channel = 2 * kChannelsPerSlot + 3;
    ASSERT_TRUE(SaveRoute(route, stored));
    RouteRecord record;
    record.Load(route);
    EXPECT_EQ(record.GetPort(), 2);
    EXPECT_EQ(std::u16string(record.GetSoundName().GetText()), u"Synth Oboe");
    uint8_t uuid[16] = {};
    record.GetSoundUUID(uuid);
    EXPECT_EQ(std::memcmp(uuid, oboe->uuid.data(), sizeof uuid), 0);
    EXPECT_EQ(Row(1)->GetSoundName(), u"Synth Oboe");
    GiveSound(1, nullptr);
    record.Load(route);
    const ScvUString unknown = record.GetSoundName();
    EXPECT_TRUE(!unknown.GetText() || !*unknown.GetText()) << "an identity the database does not know";
    // kRouteCount is one past the last route number. The record still holds the previous route at
    // this point, so Load has to reset it and not just leave it when nothing is found: port and
    // channel both read -1.
    record.Load(kRouteCount);
    EXPECT_EQ(record.GetPort(), -1);
    EXPECT_EQ(record.record.channel, -1);
}

namespace {

// A host whose second instrument slot holds the plug-in ABCD, the one plug-in it has.
class OnePluginHost : public SoundManagingHost {
public:
    // Slot 1 alone answers with the code and every other slot with 0, which is also the answer
    // when no host is registered.
    int32_t SlotPluginId(int16_t slot) override { return slot == 1 ? kCode : 0; }
    std::vector<RoutePluginInfo> KnownPlugins() override { return {RoutePluginInfo{u"ABCD", kCode}}; }
    static constexpr int32_t kCode = 0x41424344;
};

} // namespace

TEST_F(ScoreManagerSoundsTest, TheHostNamesItsSlotsPluginsAndWhichPluginsItHas) {
    EXPECT_EQ(GetVirtualInstrumentSlotPlugin(1), 0) << "no host";
    OnePluginHost host;
    SetRouteHostServices(&host);
    EXPECT_EQ(GetVirtualInstrumentSlotPlugin(1), OnePluginHost::kCode);
    EXPECT_EQ(GetVirtualInstrumentSlotPlugin(0), 0);
    // Neither host overrides IsPluginAvailable, so the base class answers from KnownPlugins. The
    // soft synth is not in that list and is refused here, although IsAvailableDevice accepts it
    // without a list.
    EXPECT_TRUE(host.IsPluginAvailable(OnePluginHost::kCode));
    EXPECT_FALSE(host.IsPluginAvailable(kSoftSynthPluginCode));
}

namespace {

// Runs the sound chooser for the sound id; the robot acts on the open popup.
int RunSoundPopup(SVSoundPopup& popup, const std::function<void(SVSoundPopup&)>& act) {
    // The robot runs inside DoModal, so the action has to end the popup itself or DoModal would
    // not return. It is taken away afterwards because it refers to this call's arguments.
    WindowCore::SetDialogRobot([&](HWND, int) { act(popup); });
    const int result = static_cast<int>(popup.DoModal());
    WindowCore::SetDialogRobot(nullptr);
    return result;
}

int ListCount(const SVSoundPopup& popup, int control) {
    return static_cast<int>(SendDlgItemMessageW(popup.m_hWnd, control, LB_GETCOUNT, 0, 0));
}

int ListChoice(const SVSoundPopup& popup, int control) {
    const uint16_t selection = GetDlgListSelection(popup.m_hWnd, control);
    // The selection comes back as an unsigned 16-bit value, in which a list box's "none" of -1
    // reads 65535. It is turned back into -1 so that the tests can tell it from an index.
    return selection == 65535 ? -1 : selection;
}

} // namespace

TEST_F(ScoreManagerSoundsTest, TheSoundChooserStartsAtTheCellsSoundAndChoosesFromAGroup) {
    const SVSound* oboe = SynthSound(kSynthOboe);
    ASSERT_NE(oboe, nullptr);
    SVSoundPopup popup(nullptr, POINT{40, 30}, oboe->databaseId);
    // The selections start at -2, which ListChoice cannot return, so a robot that never ran is not
    // mistaken for a list without a choice.
    int groups = 0, sounds = 0, groupSelection = -2, soundSelection = -2, afterGroupChange = -2, otherSelection = -2;
    RECT placed{};
    EXPECT_EQ(RunSoundPopup(popup,
                            [&](SVSoundPopup& p) {
                                // Measured while the popup is open, because its window no longer
                                // exists once DoModal has returned.
                                GetWindowRect(p.m_hWnd, &placed);
                                groups = ListCount(p, SoundPopupIds::kGroups);
                                sounds = ListCount(p, SoundPopupIds::kSounds);
                                groupSelection = ListChoice(p, SoundPopupIds::kGroups);
                                soundSelection = ListChoice(p, SoundPopupIds::kSounds);
                                // Another group that does not hold the sound: its sounds, none chosen; OK keeps the
                                // sound.
                                SetDlgListSelection(p.m_hWnd, SoundPopupIds::kGroups, 1);
                                // Setting a list box's selection from code sends no LBN_SELCHANGE,
                                // so the handler that refills the sounds is called by hand.
                                p.OnGroupChanged();
                                afterGroupChange = ListCount(p, SoundPopupIds::kSounds);
                                otherSelection = ListChoice(p, SoundPopupIds::kSounds);
                                p.OnOK();
                            }),
              IDOK);
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(sounds, 2);
    // The popup finds its start from the sound's id alone: the oboe is the second sound of the
    // first group, hence group 0 and sound 1. The Strings group then shows its single violin.
    EXPECT_EQ(groupSelection, 0);
    EXPECT_EQ(soundSelection, 1);
    EXPECT_EQ(afterGroupChange, 1);
    EXPECT_EQ(otherSelection, -1);
    EXPECT_EQ(popup.sound, oboe);
    EXPECT_EQ(std::u16string(popup.GetSoundName().GetText()), u"Synth Oboe");
    // A double click on a sound chooses it.
    SVSoundPopup second(nullptr, POINT{0, 0}, oboe->databaseId);
    EXPECT_EQ(RunSoundPopup(second,
                            [](SVSoundPopup& p) {
                                SetDlgListSelection(p.m_hWnd, SoundPopupIds::kSounds, 0);
                                // The message carries the control id and the notification code in
                                // the form a real list box sends them, so the popup's own command
                                // handling is tested, and it closes with IDOK.
                                SendMessageW(p.m_hWnd, WM_COMMAND, MAKEWPARAM(SoundPopupIds::kSounds, LBN_DBLCLK),
                                             reinterpret_cast<LPARAM>(GetDlgItem(p.m_hWnd, SoundPopupIds::kSounds)));
                            }),
              IDOK);
    EXPECT_EQ(second.sound, SynthSound(kSynthFlute));
}

TEST_F(ScoreManagerSoundsTest, AnUnknownSoundGivesEmptyListsAndAClickOutsideCancels) {
    SVSoundPopup popup(nullptr, POINT{100, 100}, -12345);
    int groups = -1, sounds = -1;
    // Both flags start at the opposite of what is expected, so the checks below fail if the robot
    // is not run.
    bool taken = false, insideTaken = true;
    EXPECT_EQ(RunSoundPopup(popup,
                            [&](SVSoundPopup& p) {
                                groups = ListCount(p, SoundPopupIds::kGroups);
                                sounds = ListCount(p, SoundPopupIds::kSounds);
                                RECT client{};
                                GetClientRect(p.m_hWnd, &client);
                                // The hook is asked with screen coordinates, so the client point
                                // is converted first. The inside click has to be tried first too,
                                // since the outside one ends the popup.
                                POINT inside{client.left + 5, client.top + 5};
                                ClientToScreen(p.m_hWnd, &inside);
                                insideTaken = WindowCore::MouseHookTakes(WM_LBUTTONDOWN, inside);
                                // The title bar lies outside the client area.
                                POINT title{client.left + 5, -2};
                                ClientToScreen(p.m_hWnd, &title);
                                // No button is pressed in this robot: the click the hook takes is
                                // what cancels the popup and gives IDCANCEL.
                                taken = WindowCore::MouseHookTakes(WM_LBUTTONDOWN, title);
                            }),
              IDCANCEL);
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(sounds, 0);
    EXPECT_FALSE(insideTaken);
    EXPECT_TRUE(taken);
    EXPECT_EQ(popup.sound, nullptr);
}

TEST_F(ScoreManagerSoundsTest, TheSoundCellsChooserReportsTheChosenSound) {
    const SVSound* flute = SynthSound(kSynthFlute);
    // The popup object is created inside ChooseSound and cannot be reached from here, so this
    // robot works through the window handle alone.
    WindowCore::SetDialogRobot([](HWND window, int) {
        SetDlgListSelection(window, SoundPopupIds::kSounds, 1);
        // Posted rather than sent, so the popup handles OK from its own message loop after the
        // robot has returned. Index 1 is the oboe, while the chooser was opened on the flute.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    SoundRecord chosen;
    EXPECT_TRUE(GetScoreManagerCellServices().ChooseSound(nullptr, POINT{0, 0}, flute->databaseId, chosen));
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(chosen.id, SynthSound(kSynthOboe)->databaseId);
    EXPECT_EQ(chosen.nameUtf8, "Synth Oboe");
}
