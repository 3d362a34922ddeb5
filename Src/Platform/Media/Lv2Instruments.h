#pragma once
// LV2 plug-ins over lilv: the bundles of a folder, the plug-ins a bundle describes (read from its data files, no
// code loaded), and a running instance: an instrument turns MIDI events into float audio, an effect changes audio.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Lv2 {

struct PluginDescription {
    std::string uri;
    std::string name;
    std::string author;
    std::string bundle; // the bundle folder, ending in '/'
    bool instrument = false;
    bool effect = false; // not an instrument, with audio inputs and outputs
    int32_t version = 0; // minor × 1000 + micro
    // When the bundle's manifest was made and last written, in 100-ns units since 1601 (as directory listings
    // report file times), so that a changed bundle is checked again.
    uint64_t createdTime = 0, writtenTime = 0;
};

// The folders LV2 plug-ins are looked up in: LV2_PATH when set, else the standard ones.
std::vector<std::string> SearchFolders();
// The plug-ins a bundle folder describes.
std::vector<PluginDescription> PluginsInBundle(const std::string& bundle);

// When the bundle's manifest was made and last written (as PluginDescription gives them); 0 without one.
void ManifestTimes(const std::string& bundle, uint64_t& created, uint64_t& written);

// What reading a bundle's data files came to when another process read them.
enum class BundleOutcome {
    Read,
    Crashed,  // the reader ended without an answer (a crash inside the data-file parser)
    TimedOut, // no answer within the time limit (a file that never ends, such as a FIFO)
};
struct BundleScan {
    std::string bundle;
    BundleOutcome outcome = BundleOutcome::Read;
    std::vector<PluginDescription> plugins;
};
// The plug-ins of each bundle, read by a process of the reader program so that a parser that crashes or never returns
// on a damaged bundle cannot take the program with it: such a bundle is reported with its outcome and no plug-ins,
// each bundle given at most timeLimitMs. In the order of the bundles. Without the reader program beside the
// program, every bundle is reported as not answering.
std::vector<BundleScan> ScanBundles(const std::vector<std::string>& bundles, int timeLimitMs);

// The reader program, beside the program: "scorvo-lv2-reader FD BUNDLE...", which writes the answers of the
// bundles (numbered from 0) to descriptor FD and ends.
inline constexpr const char* kReaderProgram = "scorvo-lv2-reader";
inline constexpr int kReaderAnswerDescriptor = 3;
std::string ReaderProgramPath();
// The reader program's work: the answer of each bundle written to the descriptor; 0, or 1 when a write failed.
int ReadBundlesInto(int fd, const std::vector<std::string>& bundles);

// A short MIDI message at a frame of the block.
struct MidiEvent {
    uint32_t frame = 0;
    uint8_t size = 0;
    uint8_t bytes[3] = {};
};

// An input control port: a parameter of the plug-in that an editor can set.
struct ControlPort {
    uint32_t index = 0;
    std::string symbol;
    std::string name;
    float minimum = 0.0f, maximum = 1.0f;
};

// A preset of a plug-in: a name and the values it gives parameters, by port symbol.
struct Preset {
    std::string name;
    std::vector<std::pair<std::string, float>> values;
};

class Instance {
public:
    // Loads the plug-in's code and starts it; null with the reason when it cannot run here.
    static std::unique_ptr<Instance> Open(const std::string& bundle, const std::string& uri, double rate,
                                          std::string* error);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Runs one block of at most kMaxBlock frames: the events (in frame order) go to its MIDI input, its first two
    // audio outputs (one is copied to both) are added into left and right.
    bool Render(const MidiEvent* events, size_t count, float* left, float* right, uint32_t frames);
    // Runs one block of an effect: left and right go to its first two audio inputs (their mean to a single one) and
    // are replaced by its first two outputs.
    bool Process(float* left, float* right, uint32_t frames);
    int AudioInputs() const;
    int AudioOutputs() const;
    // The input control ports, in port order, and their values; a value set is kept within the port's range and
    // read by the next block.
    const std::vector<ControlPort>& Controls() const;
    float Control(uint32_t index) const;
    void SetControl(uint32_t index, float value);
    // The presets its bundle describes, by name; applying one sets the parameters it names (within their ranges).
    const std::vector<Preset>& Presets() const;
    bool ApplyPreset(size_t which);
    static constexpr uint32_t kMaxBlock = 4096;

    struct Impl;

private:
    explicit Instance(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace Lv2
