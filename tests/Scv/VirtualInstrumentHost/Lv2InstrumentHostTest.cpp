// The virtual-instrument host over LV2 instruments: without a host every question has its neutral answer; with
// one, a scan of an LV2 folder checks its plug-ins once, offers the usable instruments by name, loads them into
// slots and plays them through the slots' gains and switches; its plug-in folders are kept in the MIDI settings.
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Media/AlsaPcmOutput.h"
#include "Platform/Media/Lv2Instruments.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Edits/ScoreManagerServices.h"
#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentHost.h"
#include "Scv/Win/Prefs/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

const std::string kSynthBundle = "/usr/lib/lv2/synthv1.lv2";
const std::string kSynthUri = "http://synthv1.sourceforge.net/lv2";
const std::string kEffectsBundle = "/usr/lib/lv2/fomp.lv2";
const std::string kLowPass = "Moog Low-Pass Filter 1";

// A host on an LV2 path of the test's own, its lists and settings in a folder of the test's own.
class Lv2Host : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            std::filesystem::temp_directory_path() / ("lv2-host-" + std::to_string(std::random_device{}()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "lv2");
        std::filesystem::create_directories(root / "data");
        const char* path = std::getenv("LV2_PATH");
        savedPath = path ? path : "";
        hadPath = path != nullptr;
        setenv("LV2_PATH", (root / "lv2").c_str(), 1);
        saved = std::filesystem::current_path();
        // The MIDI settings file is found in the current folder.
        std::filesystem::current_path(root);
        savedUserData.assign(ProgramFolders.userData, ProgramFolders.userData + MAX_PATH);
        const std::u16string data = Utf8ToUtf16((root / "data").string());
        std::copy(data.begin(), data.end(), ProgramFolders.userData);
        ProgramFolders.userData[data.size()] = 0;
    }
    void TearDown() override {
        DestroyVirtualInstrumentHost();
        DestroyPluginManager();
        std::copy(savedUserData.begin(), savedUserData.end(), ProgramFolders.userData);
        std::filesystem::current_path(saved);
        if (hadPath)
            setenv("LV2_PATH", savedPath.c_str(), 1);
        else
            unsetenv("LV2_PATH");
        std::filesystem::remove_all(root);
    }
    void InstallSynth() const { std::filesystem::create_directory_symlink(kSynthBundle, root / "lv2" / "synthv1.lv2"); }
    void InstallEffects() const {
        std::filesystem::create_directory_symlink(kEffectsBundle, root / "lv2" / "fomp.lv2");
    }
    void InstallPresetPlugins() const {
        std::filesystem::create_directory_symlink("/usr/lib/lv2/mda.lv2", root / "lv2" / "mda.lv2");
    }
    std::string ListText(const char* name) const {
        std::ifstream in(PluginFolderPath(false) + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path root, saved;
    std::string savedPath;
    bool hadPath = false;
    std::vector<WCHAR> savedUserData;
};

// Counts the checks the scan asks for.
class CountingHost : public Lv2InstrumentHost {
public:
    int ProbePlugin(const std::u16string& folder, const std::u16string& name, VirtInstProbeRecord& info) override {
        ++probes;
        return Lv2InstrumentHost::ProbePlugin(folder, name, info);
    }
    int probes = 0;
};

TEST_F(Lv2Host, WithoutAHostEveryAnswerIsNeutral) {
    ASSERT_EQ(GetVirtualInstrumentHost(), nullptr);
    EXPECT_EQ(GetPlaybackSystemId(), 5);
    EXPECT_FALSE(IsVirtualPlaybackOn());
    std::string name = "left over";
    EXPECT_FALSE(SlotPluginName(0, name));
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(CanEditRoute(0x10));
    EXPECT_EQ(SlotPluginId(0), 0);
    EXPECT_FALSE(HostLoadInstrumentById(0, 1));
    EXPECT_FALSE(IsHostReadyForCurrentDocument());
    SetSlotInstrumentChanged(0, 1);
    DocumentClosing(1);
    const AudioThreadContextSuspend guard;
}

TEST_F(Lv2Host, NoInstrumentInstalledOffersNothing) {
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    EXPECT_EQ(GetVirtualInstrumentHost(), &host);
    host.RescanPlugins();
    EXPECT_TRUE(host.GetInstrumentPlugins().empty());
    EXPECT_TRUE(InstrumentPluginNames().empty());
    EXPECT_FALSE(host.LoadInstrumentPlugin(0, "synthv1"));
}

// The Score Manager shows the play state again only when the user's own switch changed the playback system.
TEST_F(Lv2Host, ASwitchOfThePlaybackSystemTheUserMadeResetsTheScoreManagersPlayState) {
    struct Counting : ScoreManagerServices {
        int resets = 0;
        void ResetPlayState() override { ++resets; }
    };
    Counting counting;
    ScoreManagerServices* before = RegisterSubsystem<ScoreManagerServices>(&counting);
    CreateVirtualInstrumentHost();
    struct Case {
        bool on, interactive;
        int resets;
    } cases[] = {{true, true, 1}, {true, true, 0}, {false, false, 0}, {true, false, 0}, {false, true, 1}};
    for (const Case& c : cases) {
        counting.resets = 0;
        SetPlaybackSystem(c.on, c.interactive);
        EXPECT_EQ(IsVirtualPlaybackOn(), c.on);
        EXPECT_EQ(counting.resets, c.resets) << c.on << " interactive " << c.interactive;
    }
    RegisterSubsystem<ScoreManagerServices>(before);
}

TEST_F(Lv2Host, ScanChecksEachPluginOnceAndOffersTheInstruments) {
    InstallSynth();
    auto host = std::make_unique<CountingHost>();
    host->RescanPlugins();
    EXPECT_EQ(host->probes, 1);
    ASSERT_EQ(host->GetInstrumentPlugins().size(), 1u);
    const VirtInstPluginFileInfo& synth = host->GetInstrumentPlugins().front();
    EXPECT_EQ(synth.pluginName, "synthv1");
    EXPECT_EQ(synth.filename, kSynthUri);
    EXPECT_EQ(synth.uniqueID, Lv2PluginId(kSynthUri));
    EXPECT_EQ(InstrumentPluginNames(), std::vector<std::string>{"synthv1"});
    EXPECT_NE(ListText(kPluginValidatedFile).find("pluginName=synthv1"), std::string::npos);
    EXPECT_EQ(ListText(kPluginCrumbFile).find("synthv1"), std::string::npos);
    // Known and unchanged: not checked again, still offered.
    host->RescanPlugins();
    EXPECT_EQ(host->probes, 1);
    EXPECT_EQ(host->GetInstrumentPlugins().size(), 1u);
    // A validated plug-in whose bundle went away is no longer offered.
    std::filesystem::remove(root / "lv2" / "synthv1.lv2");
    host->RescanPlugins();
    EXPECT_TRUE(host->GetInstrumentPlugins().empty());
    EXPECT_NE(ListText(kPluginValidatedFile).find("pluginName=synthv1"), std::string::npos);
}

TEST_F(Lv2Host, BrokenPluginGoesToTheIgnoredList) {
    const std::filesystem::path bundle = root / "lv2" / "broken.lv2";
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle / "manifest.ttl")
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "<urn:test:broken> a lv2:Plugin, lv2:InstrumentPlugin ; lv2:binary <missing.so> .\n";
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    host.RescanPlugins();
    EXPECT_TRUE(host.GetInstrumentPlugins().empty());
    VirtInstPluginFileInfo ignored;
    ASSERT_TRUE(GetPluginManager().GetIgnored(0, ignored));
    EXPECT_EQ(ignored.filename, "urn:test:broken");
    EXPECT_EQ(ignored.crashAssociated, 0);
}

// A bundle whose manifest crashes the data-file parser: the scan goes on, the bundle is one line of the ignored list
// that says so, and a later scan neither reads it again nor lists it twice.
TEST_F(Lv2Host, ABundleThatCrashesItsReaderIsOneLineOfTheIgnoredList) {
    // The line's text is the program's own.
    ASSERT_EQ(LoadResourceLibrary(), 0);
    InstallSynth();
    const std::filesystem::path bundle = root / "lv2" / "deep.lv2";
    std::filesystem::create_directories(bundle);
    std::string manifest = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<urn:test:deep> a lv2:Plugin ; lv2:port ";
    for (int i = 0; i < 20000; ++i)
        manifest += "[ lv2:index ";
    manifest += "0" + std::string(20000 * 2, ' ');
    for (size_t i = manifest.size() - 20000 * 2; i < manifest.size(); i += 2)
        manifest[i + 1] = ']';
    std::ofstream(bundle / "manifest.ttl") << manifest << " .\n";
    auto host = std::make_unique<CountingHost>();
    for (int scan = 0; scan < 2; ++scan) {
        SCOPED_TRACE(scan);
        host->RescanPlugins();
        EXPECT_EQ(InstrumentPluginNames(), std::vector<std::string>{"synthv1"});
        ASSERT_EQ(GetPluginManager().IgnoredCount(), 1);
        VirtInstPluginFileInfo ignored;
        ASSERT_TRUE(GetPluginManager().GetIgnored(0, ignored));
        EXPECT_EQ(ignored.filename, "deep.lv2");
        EXPECT_EQ(ignored.pluginName, "A damaged LV2 bundle: its data files stopped the reader");
    }
    EXPECT_EQ(host->probes, 1) << "the synthesizer alone was checked";
}

// An instrument found by the scan whose bundle was damaged afterwards (its manifest now a file that never ends, which
// a parser would wait on for ever) is read again by a reader process before the program parses it: the instrument
// is not made once the reader's time is up, and the program goes on.
TEST_F(Lv2Host, ABundleDamagedAfterTheScanIsNotParsedByTheProgram) {
    const std::filesystem::path bundle = root / "lv2" / "synthv1.lv2";
    std::filesystem::create_directories(bundle);
    for (const auto& entry : std::filesystem::directory_iterator(kSynthBundle))
        std::filesystem::create_symlink(entry.path(), bundle / entry.path().filename());
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    host.RescanPlugins();
    ASSERT_EQ(InstrumentPluginNames(), std::vector<std::string>{"synthv1"});
    std::filesystem::remove(bundle / "manifest.ttl");
    // A named pipe, made by the system's command: a file a reader waits on until a writer comes.
    ASSERT_EQ(std::system(("mkfifo '" + (bundle / "manifest.ttl").string() + "'").c_str()), 0);
    EXPECT_FALSE(host.LoadInstrumentPlugin(2, "synthv1"));
    EXPECT_EQ(host.GetInstrumentLoaded(2), 0);
}

double Energy(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return sum;
}

TEST_F(Lv2Host, SlotsPlayTheirInstrumentThroughGainAndSwitch) {
    InstallSynth();
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    host.RescanPlugins();
    EXPECT_FALSE(host.LoadInstrumentPlugin(8, "synthv1"));
    EXPECT_FALSE(host.LoadInstrumentPlugin(0, "no such instrument"));
    ASSERT_TRUE(host.LoadInstrumentPlugin(2, "synthv1"));
    EXPECT_EQ(host.GetInstrumentLoaded(2), 1);
    std::string name;
    EXPECT_TRUE(SlotPluginName(2, name));
    EXPECT_EQ(name, "synthv1");
    EXPECT_EQ(SlotPluginId(2), Lv2PluginId(kSynthUri));
    PluginIdentity identity;
    host.GetInstrumentIdentity(2, identity);
    EXPECT_STREQ(identity.texts[0], "synthv1");
    EXPECT_FALSE(host.IsSoftSynthSlot(2));

    auto play = [&](float gain, bool on) {
        host.SetSlotGain(2, gain);
        host.SetSlotSwitch(2, on);
        std::vector<float> left(1024), right(1024);
        const Lv2::MidiEvent on_[1] = {{0, 3, {0x90, 60, 110}}};
        double energy = 0;
        for (int block = 0; block < 6; ++block) {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            EXPECT_TRUE(
                host.RenderSlot(2, block == 0 ? on_ : nullptr, block == 0 ? 1 : 0, left.data(), right.data(), 1024));
            energy += Energy(left) + Energy(right);
        }
        // Let the note end before the next case.
        const Lv2::MidiEvent off[1] = {{0, 3, {0x80, 60, 0}}};
        for (int block = 0; block < 40; ++block)
            host.RenderSlot(2, block == 0 ? off : nullptr, block == 0 ? 1 : 0, left.data(), right.data(), 1024);
        return energy;
    };
    const double unity = play(1.0f, true);
    EXPECT_GT(unity, 0.01);
    EXPECT_EQ(play(1.0f, false), 0.0);
    EXPECT_NEAR(play(0.5f, true), unity / 4, unity / 10);
    // An empty slot renders nothing.
    std::vector<float> left(16), right(16);
    EXPECT_FALSE(host.RenderSlot(3, nullptr, 0, left.data(), right.data(), 16));
    host.UnloadInstrument(2);
    EXPECT_FALSE(SlotPluginName(2, name));
    EXPECT_TRUE(host.LoadInstrumentById(5, Lv2PluginId(kSynthUri)));
    EXPECT_FALSE(host.LoadInstrumentById(6, 1234));
}

TEST_F(Lv2Host, TheScanFindsTheBundleFoldersOfAFolder) {
    const std::filesystem::path folder = root / "lv2";
    std::filesystem::create_directories(folder / "b.lv2");
    std::filesystem::create_directories(folder / "A.LV2");
    std::filesystem::create_directories(folder / "other");
    std::ofstream(folder / "c.lv2") << "a file, not a bundle";
    EXPECT_EQ(Lv2BundleFolders(folder.string()),
              (std::vector<std::string>{folder.string() + "/A.LV2/", folder.string() + "/b.lv2/"}));
    EXPECT_EQ(Lv2BundleFolders(folder.string() + "/"), Lv2BundleFolders(folder.string()));
    EXPECT_TRUE(Lv2BundleFolders("").empty());
    EXPECT_TRUE(Lv2BundleFolders((root / "missing").string()).empty());
}

TEST_F(Lv2Host, PluginFoldersAreKeptInTheMidiSettings) {
    {
        Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
        EXPECT_TRUE(host.AddPluginFolder(u"/opt/one"));
        const auto written = std::filesystem::last_write_time(root / "SCVMIDI.INI");
        EXPECT_FALSE(host.AddPluginFolder(u"/opt/one"));
        EXPECT_EQ(std::filesystem::last_write_time(root / "SCVMIDI.INI"), written);
        EXPECT_TRUE(host.AddPluginFolder(u"/opt/two"));
        EXPECT_FALSE(host.RemovePluginFolder(2));
        EXPECT_FALSE(host.RemovePluginFolder(-1));
        EXPECT_TRUE(host.RemovePluginFolder(0));
        DestroyVirtualInstrumentHost();
    }
    Lv2InstrumentHost& again = CreateVirtualInstrumentHost();
    EXPECT_EQ(again.GetPluginFolders(), std::list<std::u16string>{u"/opt/two"});
    EXPECT_TRUE(again.HasPluginFolder(u"/opt/two"));
    EXPECT_FALSE(again.HasPluginFolder(u"/opt/TWO"));
}

} // namespace

// During playback the driver hands each due packet to the host: a slot holding an instrument plays its channels
// live on the synthesizer's sound output, and the ports get nothing of them; other packets stay the ports'.
TEST_F(Lv2Host, DuePacketsOfAnInstrumentsSlotArePlayedLive) {
    const std::vector<std::string> outputs = AlsaPcmOutput::DeviceNames();
    const auto null = std::find(outputs.begin(), outputs.end(), "null");
    if (null == outputs.end())
        GTEST_SKIP() << "ALSA offers no \"null\" output here";
    ApplySoftSynthSettings(nullptr, static_cast<int32_t>(null - outputs.begin()), u"");
    InstallSynth();
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    host.RescanPlugins();
    ASSERT_TRUE(host.LoadInstrumentPlugin(1, "synthv1"));
    // A gain far past unity lights the clip indicator as soon as the note is heard.
    host.SetSlotGain(1, 1000.0f);
    auto packet = [](int16_t channel, uint8_t status, uint8_t data1, uint8_t data2) {
        MIDIPACKET p{};
        p.virtChannel = channel;
        p.status = status;
        p.dataBytes = 2;
        p.data[0] = data1;
        p.data[1] = data2;
        return p;
    };
    EXPECT_FALSE(host.TakeLivePacket(packet(17, 0x90, 60, 110))) << "playback goes through the MIDI ports";
    EXPECT_FALSE(host.IsAudioThreadRunning());
    host.SetPlaybackOn(true, false);
    EXPECT_FALSE(host.TakeLivePacket(packet(2, 0x90, 60, 100))) << "slot 0 holds no instrument";
    EXPECT_FALSE(host.TakeLivePacket(packet(17, DriverStatus::kMeta, DriverStatus::kMetaTempo, 0)));
    EXPECT_FALSE(host.IsAudioThreadRunning());
    EXPECT_TRUE(host.TakeLivePacket(packet(17, 0x90, 60, 110)));
    EXPECT_TRUE(host.IsAudioThreadRunning());
    for (int wait = 0; wait < 200 && !host.IsSlotClipped(1); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(host.IsSlotClipped(1)) << "the note sounded through the slot";
    // A message for every channel reaches the instruments and the ports.
    EXPECT_FALSE(host.TakeLivePacket(packet(kAllVirtualChannels, 0xB0, 123, 0)));

    // The export plays the instruments itself: the live sound waits, and comes back with the next packet.
    host.SuspendAudioThread();
    EXPECT_FALSE(host.IsAudioThreadRunning());
    EXPECT_TRUE(host.TakeLivePacket(packet(17, 0x80, 60, 0)));
    EXPECT_FALSE(host.IsAudioThreadRunning());
    host.ResumeAudioThread();
    EXPECT_TRUE(host.TakeLivePacket(packet(17, 0x80, 60, 0)));
    EXPECT_TRUE(host.IsAudioThreadRunning());
    // Switched to the MIDI ports, the live sound stops and the notes go to the ports.
    host.SetPlaybackOn(false, true);
    EXPECT_FALSE(host.IsAudioThreadRunning());
    EXPECT_FALSE(host.TakeLivePacket(packet(17, 0x90, 60, 110)));
    host.SetPlaybackOn(true, true);
    host.UnloadInstrument(1);
    EXPECT_FALSE(host.IsAudioThreadRunning()) << "no instrument, no live sound";
    EXPECT_FALSE(host.TakeLivePacket(packet(17, 0x90, 60, 110)));
}

// The editor's parameters are the instrument's input control ports: set within their ranges and heard at once.
namespace {

// A note of slot 0 played and let ring out; the energy of its held part.
double SlotZeroNote(Lv2InstrumentHost& host) {
    std::vector<float> left(1024), right(1024);
    const Lv2::MidiEvent on[1] = {{0, 3, {0x90, 60, 110}}}, off[1] = {{0, 3, {0x80, 60, 0}}};
    double sum = 0;
    for (int block = 0; block < 8; ++block) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        host.RenderSlot(0, block == 0 ? on : nullptr, block == 0 ? 1 : 0, left.data(), right.data(), 1024);
        sum += block >= 4 ? Energy(left) + Energy(right) : 0.0;
    }
    for (int block = 0; block < 40; ++block)
        host.RenderSlot(0, block == 0 ? off : nullptr, block == 0 ? 1 : 0, left.data(), right.data(), 1024);
    return sum;
}

uint32_t ControlIndex(const std::vector<Lv2::ControlPort>& controls, const std::string& symbol) {
    const auto found =
        std::find_if(controls.begin(), controls.end(), [&](const Lv2::ControlPort& p) { return p.symbol == symbol; });
    EXPECT_NE(found, controls.end()) << symbol;
    return found == controls.end() ? 0 : found->index;
}

} // namespace

TEST_F(Lv2Host, AnInstrumentsParametersAreItsEditorsAndAreHeard) {
    InstallSynth();
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    host.RescanPlugins();
    EXPECT_FALSE(host.HasEditor(0, 0)) << "an empty slot has no editor";
    ASSERT_TRUE(host.LoadInstrumentPlugin(0, "synthv1"));
    EXPECT_TRUE(host.HasEditor(0, 0));
    EXPECT_FALSE(host.HasEditor(0, 1)) << "the slot has no effect";
    const std::vector<Lv2::ControlPort> controls = host.SlotControls(0);
    const auto volume = std::find_if(controls.begin(), controls.end(),
                                     [](const Lv2::ControlPort& p) { return p.symbol == "OUT1_VOLUME"; });
    ASSERT_NE(volume, controls.end());
    EXPECT_LT(volume->minimum, volume->maximum);
    const float initial = host.SlotControl(0, volume->index);
    struct Case {
        float set, expected;
    };
    for (const Case& c : {Case{volume->maximum + 5, volume->maximum}, Case{volume->minimum - 5, volume->minimum},
                          Case{std::nanf(""), volume->minimum}, Case{initial, initial}}) {
        host.SetSlotControl(0, volume->index, c.set);
        EXPECT_FLOAT_EQ(host.SlotControl(0, volume->index), c.expected) << c.set;
    }
    const double loud = SlotZeroNote(host);
    // The instrument's two layers at their least output volume.
    const auto second = std::find_if(controls.begin(), controls.end(),
                                     [](const Lv2::ControlPort& p) { return p.symbol == "OUT2_VOLUME"; });
    ASSERT_NE(second, controls.end());
    host.SetSlotControl(0, volume->index, volume->minimum);
    host.SetSlotControl(0, second->index, second->minimum);
    EXPECT_LT(SlotZeroNote(host), loud / 10);
    host.UnloadInstrument(0);
    EXPECT_TRUE(host.SlotControls(0).empty());
}

TEST_F(Lv2Host, EffectsPlayBehindTheInstrumentAndOverTheSlotsSum) {
    InstallSynth();
    InstallEffects();
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    host.RescanPlugins();
    EXPECT_EQ(InstrumentPluginNames(), std::vector<std::string>{"synthv1"});
    const std::vector<std::string>& effects = EffectPluginNames();
    for (const char* name : {"reverb", kLowPass.c_str(), "Triple chorus"})
        EXPECT_NE(std::find(effects.begin(), effects.end(), name), effects.end()) << name;
    EXPECT_EQ(std::find(effects.begin(), effects.end(), "Saw VCO"), effects.end()) << "a generator is no effect";
    EXPECT_FALSE(host.LoadEffectPlugin(0, "synthv1"));
    ASSERT_TRUE(host.LoadInstrumentPlugin(0, "synthv1"));
    const double dry = SlotZeroNote(host);
    ASSERT_GT(dry, 0.01);

    // The slot's effect: its input gain at the least leaves the slot nearly silent.
    ASSERT_TRUE(host.LoadEffectPlugin(0, kLowPass));
    EXPECT_EQ(host.GetEffectPluginName(0), kLowPass);
    EXPECT_EQ(host.GetEffectLoaded(0), 1);
    EXPECT_TRUE(host.HasEditor(0, kPluginEffect));
    const std::vector<Lv2::ControlPort> controls = host.SlotControls(0, kPluginEffect);
    const uint32_t gain = ControlIndex(controls, "in_gain");
    host.SetSlotControl(0, gain, -60.0f, kPluginEffect);
    EXPECT_LT(SlotZeroNote(host), dry / 100);
    const std::unique_ptr<PresetGlob> state(host.GetEffectState(0));
    ASSERT_TRUE(state);
    ControlValues values;
    ASSERT_TRUE(ReadControlState(*state, values));
    EXPECT_NE(std::find(values.begin(), values.end(), std::pair<std::string, float>("in_gain", -60.0f)), values.end());
    host.UnloadEffect(0);
    EXPECT_EQ(host.GetEffectLoaded(0), 0);
    EXPECT_NEAR(SlotZeroNote(host), dry, dry / 4);

    // An auxiliary effect acts on the slots' sum while it is switched on.
    ASSERT_TRUE(host.LoadAuxEffectPlugin(1, kLowPass));
    host.SetSlotControl(1, gain, -60.0f, kPluginAux);
    EXPECT_NEAR(SlotZeroNote(host), dry, dry / 4) << "switched off";
    host.SetAuxSwitch(1, true);
    EXPECT_LT(SlotZeroNote(host), dry / 100);
    EXPECT_TRUE(host.AuxHasEditor(1));
    EXPECT_FALSE(host.AuxHasEditor(0));
    PluginIdentity identity;
    host.GetAuxEffectIdentity(1, identity);
    EXPECT_STREQ(identity.texts[0], kLowPass.c_str());
    // A stored effect state comes back into a new instance.
    ASSERT_TRUE(host.LoadEffectById(2, identity.uniqueID));
    host.SetEffectState(2, *state);
    EXPECT_FLOAT_EQ(host.SlotControl(2, gain, kPluginEffect), -60.0f);
    EXPECT_FALSE(host.LoadAuxEffectById(2, 1234));
    EXPECT_TRUE(host.SlotPresets(2, kPluginEffect).empty()) << "the filter's bundle describes no presets";
    EXPECT_FALSE(host.LoadAuxEffectPlugin(3, kLowPass)) << "three auxiliary slots";
    host.ReleaseSetup();
    EXPECT_TRUE(host.GetAuxEffectPluginName(1).empty());
    EXPECT_TRUE(host.GetEffectPluginName(2).empty());
}

TEST_F(Lv2Host, APresetSetsThePluginsParametersForTheSetUp) {
    InstallSynth();
    InstallPresetPlugins();
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    host.RescanPlugins();
    ASSERT_TRUE(host.LoadInstrumentPlugin(0, "synthv1"));
    ASSERT_TRUE(host.LoadAuxEffectPlugin(0, "MDA Detune"));
    EXPECT_EQ(host.SlotPresets(0, kPluginAux), (std::vector<std::string>{"Out Of Tune", "Stereo Detune", "Symphonic"}));
    EXPECT_TRUE(host.SlotPresets(0, kPluginEffect).empty()) << "an empty place has none";
    const uint32_t detune = ControlIndex(host.SlotControls(0, kPluginAux), "detune");
    ASSERT_TRUE(host.ApplySlotPreset(0, kPluginAux, 0));
    EXPECT_FLOAT_EQ(host.SlotControl(0, detune, kPluginAux), 0.8f);
    EXPECT_FALSE(host.ApplySlotPreset(0, kPluginAux, 5));
    EXPECT_FALSE(host.ApplySlotPreset(1, kPluginAux, 0));
    // The preset's values are the state the set-up keeps.
    const std::unique_ptr<PresetGlob> state(host.GetAuxEffectState(0));
    ASSERT_TRUE(state);
    ControlValues values;
    ASSERT_TRUE(ReadControlState(*state, values));
    EXPECT_NE(std::find(values.begin(), values.end(), std::pair<std::string, float>("detune", 0.8f)), values.end());
}
