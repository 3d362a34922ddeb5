// LV2 plug-ins of the tests' packages (the instrument of synthv1-lv2, the effects of fomp, the presets of
// mda-lv2): listed from their bundles, started and played.
#include "Platform/Media/Lv2Instruments.h"
#include "Platform/Media/ProcessThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The closing slash matters: descriptions give the bundle in this form, and the test below
// compares the strings.
const std::string kBundle = "/usr/lib/lv2/synthv1.lv2/";
const std::string kSynth = "http://synthv1.sourceforge.net/lv2";
const std::string kEffects = "/usr/lib/lv2/fomp.lv2/";
const std::string kLowPass = "http://drobilla.net/plugins/fomp/mvclpf1";

TEST(Lv2Instruments, BundleListsItsInstrumentsFromItsData) {
    const std::vector<Lv2::PluginDescription> plugins = Lv2::PluginsInBundle(kBundle);
    // ASSERT rather than EXPECT, because plugins[0] does not exist in an empty list.
    ASSERT_EQ(plugins.size(), 1u);
    EXPECT_TRUE(plugins[0].instrument);
    EXPECT_EQ(plugins[0].uri, kSynth);
    EXPECT_EQ(plugins[0].name, "synthv1");
    EXPECT_EQ(plugins[0].bundle, kBundle);
    // The bundle folder named without its slash is the same bundle.
    EXPECT_EQ(Lv2::PluginsInBundle("/usr/lib/lv2/synthv1.lv2").size(), 1u);
}

TEST(Lv2Instruments, BundleWithoutDataFilesDescribesNoPlugin) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folders.
    const auto root = std::filesystem::temp_directory_path() / ("lv2-folder-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "a.lv2");
    EXPECT_TRUE(Lv2::PluginsInBundle((root / "a.lv2").string()).empty());
    EXPECT_TRUE(Lv2::PluginsInBundle((root / "missing.lv2").string()).empty());
    std::filesystem::remove_all(root);
}

// A manifest of a plug-in whose port list nests blank nodes depth deep: the Turtle parser recurses once a level.
std::string DeeplyNestedManifest(int depth) {
    // Depth 2 gives "lv2:port [ lv2:index [ lv2:index 0 ] ] ." with as many closing brackets as
    // opening ones, so the text is valid Turtle and the depth alone is the strain.
    std::string text = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<urn:test:deep> a lv2:Plugin ; lv2:port ";
    for (int i = 0; i < depth; ++i)
        text += "[ lv2:index ";
    text += "0";
    for (int i = 0; i < depth; ++i)
        text += " ]";
    return text + " .\n";
}

// Bundles whose data files crash the parser (20,000 nested blank nodes, 280 KB), never end (a FIFO) or give a
// version past any number: each is read in a process of its own, the damaged ones are told apart, and the bundles
// after them are read as ever.
TEST(Lv2Instruments, TheScanOfBundlesSurvivesDataFilesThatCrashOrHangTheirReader) {
    const auto root = std::filesystem::temp_directory_path() / ("lv2-scan-" + std::to_string(getpid()));
    for (const char* name : {"deep.lv2", "fifo.lv2", "version.lv2"})
        std::filesystem::create_directories(root / name);
    std::ofstream(root / "deep.lv2" / "manifest.ttl") << DeeplyNestedManifest(20000);
    // Opening a FIFO for reading blocks until someone opens it for writing. Nobody does here, so
    // its reader hangs until the scan's time limit.
    ASSERT_EQ(::mkfifo((root / "fifo.lv2" / "manifest.ttl").c_str(), 0600), 0);
    std::ofstream(root / "version.lv2" / "manifest.ttl")
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "<urn:test:version> a lv2:Plugin, lv2:InstrumentPlugin ; lv2:minorVersion 2147483647 ; "
           "lv2:microVersion 2147483647 .\n";
    // The sound bundle comes last, so reading it shows that a crash and a timeout before it do no
    // harm to later results.
    const std::vector<std::string> bundles = {(root / "deep.lv2").string(), (root / "fifo.lv2").string(),
                                              (root / "version.lv2").string(), kBundle};
    const std::vector<Lv2::BundleScan> scans = Lv2::ScanBundles(bundles, 1000);
    ASSERT_EQ(scans.size(), bundles.size());
    // In the order of bundles above; the scan must return its results in that same order.
    const struct {
        Lv2::BundleOutcome outcome;
        size_t plugins;
    } expected[] = {{Lv2::BundleOutcome::Crashed, 0},
                    {Lv2::BundleOutcome::TimedOut, 0},
                    {Lv2::BundleOutcome::Read, 1},
                    {Lv2::BundleOutcome::Read, 1}};
    for (size_t i = 0; i < bundles.size(); ++i) {
        SCOPED_TRACE(bundles[i]);
        EXPECT_EQ(scans[i].bundle, bundles[i]);
        EXPECT_EQ(scans[i].outcome, expected[i].outcome);
        EXPECT_EQ(scans[i].plugins.size(), expected[i].plugins);
    }
    // The EXPECT in the loop does not stop the test, so the size is asserted again before the
    // element is used.
    ASSERT_EQ(scans[2].plugins.size(), 1u);
    EXPECT_EQ(scans[2].plugins[0].uri, "urn:test:version");
    EXPECT_EQ(scans[2].plugins[0].version, INT32_MAX) << "held to the field's range, not wrapped";
    ASSERT_EQ(scans[3].plugins.size(), 1u);
    EXPECT_EQ(scans[3].plugins[0].uri, kSynth);
    EXPECT_TRUE(scans[3].plugins[0].instrument);
    EXPECT_EQ(scans[3].plugins[0].name, "synthv1");
    std::filesystem::remove_all(root);
}

TEST(Lv2Instruments, SearchFoldersFollowTheLv2Path) {
    const char* old = std::getenv("LV2_PATH");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    // The entries cover a folder without a closing slash, which gains one, two that have it, and
    // an empty entry between two colons, which is dropped.
    setenv("LV2_PATH", "/one:/two/::/three/", 1);
    EXPECT_EQ(Lv2::SearchFolders(), (std::vector<std::string>{"/one/", "/two/", "/three/"}));
    // A variable that was not set is removed again rather than left empty, as later code could
    // tell the two apart.
    if (old)
        setenv("LV2_PATH", saved.c_str(), 1);
    else
        unsetenv("LV2_PATH");
}

// Sum of the squares, zero just for complete silence. A block of 1024 samples at 0.5 gives 256.
// Adding in double keeps small samples from being lost in a large sum.
double Energy(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return sum;
}

TEST(Lv2Instruments, InstrumentSoundsTheNotesItIsSent) {
    std::string error;
    std::unique_ptr<Lv2::Instance> synth = Lv2::Instance::Open(kBundle, kSynth, 44100, &error);
    ASSERT_TRUE(synth) << error;
    EXPECT_EQ(synth->AudioOutputs(), 2);
    std::vector<float> left(1024), right(1024);
    // Silence before a note.
    ASSERT_TRUE(synth->Render(nullptr, 0, left.data(), right.data(), 1024));
    EXPECT_EQ(Energy(left), 0.0);
    // The MIDI bytes are a note-on for the first channel, middle C (60), at velocity 100.
    const Lv2::MidiEvent on{10, 3, {0x90, 60, 100}};
    double sounded = 0;
    for (int block = 0; block < 8; ++block) {
        // Cleared before each block, so that sound left from the last block is not counted again
        // if Render writes nothing.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        // The note is sent with the first block alone and no note-off follows, so the later blocks
        // carry on a held note. The energy is summed over all eight, as an attack may start
        // quietly.
        ASSERT_TRUE(synth->Render(block == 0 ? &on : nullptr, block == 0 ? 1 : 0, left.data(), right.data(), 1024));
        sounded += Energy(left);
        for (float s : left)
            ASSERT_TRUE(std::isfinite(s));
    }
    EXPECT_GT(sounded, 1.0);
    // Blocks longer than the host's buffers are refused.
    EXPECT_FALSE(synth->Render(nullptr, 0, left.data(), right.data(), Lv2::Instance::kMaxBlock + 1));
}

TEST(Lv2Instruments, EffectsAreTheOtherPluginsWithAudioInAndOut) {
    const std::vector<Lv2::PluginDescription> plugins = Lv2::PluginsInBundle(kEffects);
    auto described = [&](const std::string& name) {
        const auto found = std::find_if(plugins.begin(), plugins.end(),
                                        [&](const Lv2::PluginDescription& p) { return p.name == name; });
        // A name not found gives a description with an empty uri. The check of uri below catches
        // that; otherwise an absent plug-in could pass as one that is simply no effect.
        return found == plugins.end() ? Lv2::PluginDescription{} : *found;
    };
    struct Case {
        const char* name;
        bool effect;
    };
    for (const Case& c : {Case{"reverb", true}, Case{"Moog Low-Pass Filter 1", true}, Case{"Saw VCO", false}}) {
        const Lv2::PluginDescription d = described(c.name);
        EXPECT_FALSE(d.uri.empty()) << c.name;
        EXPECT_EQ(d.effect, c.effect) << c.name;
        EXPECT_FALSE(d.instrument) << c.name;
    }
    EXPECT_FALSE(Lv2::PluginsInBundle(kBundle)[0].effect) << "an instrument is no effect";
}

TEST(Lv2Instruments, EffectChangesTheSoundItIsGiven) {
    std::string error;
    std::unique_ptr<Lv2::Instance> filter = Lv2::Instance::Open(kEffects, kLowPass, 44100, &error);
    ASSERT_TRUE(filter) << error;
    EXPECT_EQ(filter->AudioInputs(), 1);
    // The iterators found here and for the cut-off are used after further calls on the filter, so
    // Controls() has to return the same unchanged list each time, not a copy.
    const auto gain = std::find_if(filter->Controls().begin(), filter->Controls().end(),
                                   [](const Lv2::ControlPort& p) { return p.symbol == "in_gain"; });
    ASSERT_NE(gain, filter->Controls().end());
    // Sends eight blocks of a sine through the filter and returns the energy of the last six. The
    // first two are left out so that start-up or a changed control can settle. Process works in
    // place, so the buffers are filled anew for each block.
    auto through = [&] {
        double energy = 0;
        std::vector<float> left(1024), right(1024);
        for (int block = 0; block < 8; ++block) {
            // The phase runs on across blocks, since a jump at a border would add a click. At 0.02
            // radians a sample the tone is about 140 Hz, below the 440 Hz cut-off, so the filter
            // lets it pass.
            for (size_t f = 0; f < left.size(); ++f)
                left[f] = right[f] = 0.5f * std::sin(static_cast<float>(block * 1024 + f) * 0.02f);
            EXPECT_TRUE(filter->Process(left.data(), right.data(), 1024));
            // A mono effect's output is both sides.
            EXPECT_EQ(left, right);
            energy += block >= 2 ? Energy(left) : 0.0;
        }
        return energy;
    };
    // Measured before the gain is changed, as the reference for the comparison below.
    const double open = through();
    EXPECT_GT(open, 1.0);
    // The cut-off's bounds are fractions of the sample rate, its default a frequency.
    const auto cutoff = std::find_if(filter->Controls().begin(), filter->Controls().end(),
                                     [](const Lv2::ControlPort& p) { return p.symbol == "freq"; });
    ASSERT_NE(cutoff, filter->Controls().end());
    // Half of 44100 is 22050, and the minimum is a fraction of about 0.0000305 of the same rate.
    // The default must not be multiplied this way: 440 would become more than 19 million.
    EXPECT_FLOAT_EQ(cutoff->maximum, 22050.0f);
    EXPECT_NEAR(cutoff->minimum, 1.346f, 0.001f);
    EXPECT_FLOAT_EQ(filter->Control(cutoff->index), 440.0f);
    filter->SetControl(cutoff->index, 440.0f);
    EXPECT_FLOAT_EQ(filter->Control(cutoff->index), 440.0f) << "a value in range is kept";
    filter->SetControl(gain->index, gain->minimum);
    // Energy goes with the square of the amplitude, so a hundredth of it means less than a tenth
    // of the level.
    EXPECT_LT(through(), open / 100);
    std::vector<float> left(16), right(16);
    // The buffers hold 16 samples, so the refusal has to come before any sample is touched.
    EXPECT_FALSE(filter->Process(left.data(), right.data(), Lv2::Instance::kMaxBlock + 1));
    // A generator takes neither notes nor sound in: nothing to run it with.
    EXPECT_FALSE(Lv2::Instance::Open(kEffects, "http://drobilla.net/plugins/fomp/saw_vco", 44100, &error));
    EXPECT_NE(error.find("no MIDI or audio input"), std::string::npos) << error;
}

TEST(Lv2Instruments, PresetsOfTheBundleSetTheParametersTheyName) {
    std::string error;
    std::unique_ptr<Lv2::Instance> detune =
        Lv2::Instance::Open("/usr/lib/lv2/mda.lv2/", "http://drobilla.net/plugins/mda/Detune", 44100, &error);
    ASSERT_TRUE(detune) << error;
    std::vector<std::string> names;
    for (const Lv2::Preset& preset : detune->Presets())
        names.push_back(preset.name);
    // The order counts as well as the names, because ApplyPreset takes a position in this list: 0
    // is "Out Of Tune".
    EXPECT_EQ(names, (std::vector<std::string>{"Out Of Tune", "Stereo Detune", "Symphonic"}));
    auto value = [&](const char* symbol) {
        for (const Lv2::ControlPort& port : detune->Controls())
            if (port.symbol == symbol)
                return detune->Control(port.index);
        // Differs from the values expected below, so a symbol that no port has fails the
        // comparison.
        return -1.0f;
    };
    // The value before the preset is checked too, so that the 0.8 afterwards is known to come from
    // ApplyPreset.
    EXPECT_FLOAT_EQ(value("detune"), 0.2f);
    ASSERT_TRUE(detune->ApplyPreset(0));
    EXPECT_FLOAT_EQ(value("detune"), 0.8f);
    EXPECT_FLOAT_EQ(value("mix"), 0.7f);
    // Three presets have the positions 0 to 2, so 3 is the first one past the end. The refused
    // call must leave the parameters as they were.
    EXPECT_FALSE(detune->ApplyPreset(3));
    EXPECT_FLOAT_EQ(value("detune"), 0.8f);
    // A plug-in whose bundle describes no presets has none.
    std::unique_ptr<Lv2::Instance> filter = Lv2::Instance::Open(kEffects, kLowPass, 44100, &error);
    ASSERT_TRUE(filter) << error;
    EXPECT_TRUE(filter->Presets().empty());
    EXPECT_FALSE(filter->ApplyPreset(0));
}

TEST(Lv2Instruments, OpenNamesWhyAPluginCannotRun) {
    std::string error;
    EXPECT_FALSE(Lv2::Instance::Open(kBundle, "urn:no:such:plugin", 44100, &error));
    EXPECT_NE(error.find("no plug-in"), std::string::npos) << error;
    // Emptied so that the message of the first failure cannot satisfy the check on the second.
    error.clear();
    EXPECT_FALSE(Lv2::Instance::Open("/nonexistent/none.lv2/", kSynth, 44100, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Lv2Instruments, AnInstanceFreedAsSoonAsItStartsLeavesTheProcessRunning) {
    // The instrument starts a thread of its own with its first instance and stops it with its last.
    for (int round = 0; round < 60; ++round) {
        // The instance is a temporary that no variable keeps, so it is freed as soon as its check
        // is done and each round starts and ends with no instance from this loop. Many rounds give
        // a clash between starting and stopping a chance to show.
        std::string error;
        ASSERT_TRUE(Lv2::Instance::Open(kBundle, kSynth, 44100, &error)) << error;
    }
}

TEST(Lv2Instruments, NewThreadsAreWaitedForUntilTheyWait) {
    // A thread made and joined first: a sanitizer's runtime starts a helper thread of its own with the first one.
    std::thread([] {}).join();
    // Taken before the worker starts: threads in this list are old ones, and the wait concerns
    // those that are not in it.
    const std::vector<long> before = Lv2::ProcessThreadIds();
    ASSERT_FALSE(before.empty());
    std::atomic<bool> busyDone{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool release = false;
    std::thread worker([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        // Spins rather than sleeps, because a sleeping thread would already count as waiting.
        // busyDone is set before the thread blocks on the condition, so a correct wait cannot
        // return with it still false.
        while (std::chrono::steady_clock::now() < until) {
        }
        busyDone = true;
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return release; });
    });
    Lv2::WaitForNewThreadsToSettle(before, 5000);
    EXPECT_TRUE(busyDone) << "returned while the new thread still ran";
    // Threads of the process other than the test's may end meanwhile: only the new ones are counted.
    const auto added = [&before] {
        std::vector<long> now = Lv2::ProcessThreadIds(), extra;
        // set_difference needs both lists sorted in ascending order, so ProcessThreadIds must
        // return them that way. With {10, 11} before and {11, 15} now, the result is {15} and the
        // count 1.
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(extra));
        return extra.size();
    };
    // The worker is still there, blocked on the condition, so the wait ended because the thread
    // settled and not because it was gone.
    EXPECT_EQ(added(), 1u);
    {
        // Setting release under the mutex keeps the worker from missing the wake-up between
        // testing the condition and going to sleep. Without it, join could wait forever.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    wake.notify_one();
    worker.join();
    // Threads that are gone are not waited for.
    Lv2::WaitForNewThreadsToSettle(before, 5000);
    EXPECT_EQ(added(), 0u);
}

} // namespace
