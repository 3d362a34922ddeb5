/*
 * Finds LV2 plug-ins with lilv and runs them. ScanBundles leaves the reading to a separate
 * program, so that a bundle that crashes or hangs lilv costs only its own result: StartReader
 * launches it, ReadBundlesInto writes one answer per bundle to a pipe, and AnswerReader takes them
 * in under a time limit. Instance::Open loads one plug-in, gives its ports buffers that live in
 * Impl and activates it. Render and Process then fill the audio inputs, let Impl::Run do one
 * block, and read the outputs from those same buffers.
 */
#include "Platform/Media/Lv2Instruments.h"

#include "Platform/Media/ProcessThreads.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Lv2 {
namespace {

std::string WithSlash(std::string folder) {
    // An empty folder stays empty instead of becoming the root folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Takes ownership of the node and frees it, so pass only nodes the caller owns, not ones lilv
// lends. Null or a node that is not a string gives an empty text.
std::string NodeText(LilvNode* node) {
    std::string text = node && lilv_node_is_string(node) ? lilv_node_as_string(node) : "";
    lilv_node_free(node);
    return text;
}

// A world that knows one bundle only.
struct World {
    LilvWorld* world = lilv_world_new();
    LilvNode* bundleUri = nullptr;
    explicit World(const std::string& bundle) {
        if (!world)
            return;
        // LV2 bundle URIs end in a slash, and lilv needs it to resolve the files inside the
        // bundle. A null bundleUri tells callers that the world is unusable.
        bundleUri = lilv_new_file_uri(world, nullptr, WithSlash(bundle).c_str());
        if (bundleUri)
            lilv_world_load_bundle(world, bundleUri);
    }
    ~World() {
        // Nodes belong to their world, so this one goes before the world does.
        lilv_node_free(bundleUri);
        if (world)
            lilv_world_free(world);
    }
    // A copy would free the same world twice.
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

// A value that is absent or not an integer counts as 0, so a plug-in without version data gets
// version 0.
int32_t IntValue(LilvWorld* world, const LilvPlugin* plugin, const char* predicate) {
    LilvNode* p = lilv_new_uri(world, predicate);
    LilvNode* value = lilv_world_get(world, lilv_plugin_get_uri(plugin), p, nullptr);
    const int32_t n = value && lilv_node_is_int(value) ? lilv_node_as_int(value) : 0;
    lilv_node_free(value);
    lilv_node_free(p);
    return n;
}

// The URIDs an instance is given; the plug-in may map from its own threads.
class UridMap {
public:
    // An id is the text's position plus one, as LV2 reserves 0 for failure: the first URI gets 1,
    // the second 2. Entries are never removed or reordered, so an id keeps its meaning as long as
    // the instance lives.
    LV2_URID Map(const char* uri) {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = std::find(uris_.begin(), uris_.end(), uri);
        if (found != uris_.end())
            return static_cast<LV2_URID>(found - uris_.begin() + 1);
        uris_.emplace_back(uri);
        return static_cast<LV2_URID>(uris_.size());
    }
    const char* Unmap(LV2_URID id) {
        std::lock_guard<std::mutex> lock(mutex_);
        // 0 and ids not handed out yet give null.
        return id >= 1 && id <= uris_.size() ? uris_[id - 1].c_str() : nullptr;
    }
    // The plug-in calls through plain C function pointers; the handle is the UridMap that Impl put
    // in the feature.
    static LV2_URID MapCallback(LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->Map(uri);
    }
    static const char* UnmapCallback(LV2_URID_Unmap_Handle handle, LV2_URID id) {
        return static_cast<UridMap*>(handle)->Unmap(id);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> uris_;
};

// Bytes for each atom port, the atom's own header included.
constexpr size_t kAtomCapacity = 16384;
// The longest wait, in milliseconds, for the threads a plug-in starts while it is instantiated.
constexpr int kThreadSettleMs = 2000;

// The presets of a plug-in that the world's data describes, sorted by name; a preset without a name or values is
// left out.
std::vector<Preset> ReadPresets(LilvWorld* world, const LilvPlugin* plugin) {
    std::vector<Preset> presets;
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
    LilvNode* port = lilv_new_uri(world, LV2_CORE__port);
    LilvNode* symbol = lilv_new_uri(world, LV2_CORE__symbol);
    LilvNode* value = lilv_new_uri(world, LV2_PRESETS__value);
    LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH(nodes, i, related) {
        const LilvNode* node = lilv_nodes_get(related, i);
        // A bundle's manifest often only names its presets and points to the files that describe
        // them. Without this load the label and port values below could be absent.
        lilv_world_load_resource(world, node);
        Preset preset;
        preset.name = NodeText(lilv_world_get(world, node, label, nullptr));
        LilvNodes* ports = lilv_world_find_nodes(world, node, port, nullptr);
        LILV_FOREACH(nodes, j, ports) {
            const LilvNode* entry = lilv_nodes_get(ports, j);
            const std::string name = NodeText(lilv_world_get(world, entry, symbol, nullptr));
            LilvNode* number = lilv_world_get(world, entry, value, nullptr);
            // Whole numbers are accepted too, as Turtle data may write 1 for 1.0;
            // lilv_node_as_float converts both.
            if (!name.empty() && number && (lilv_node_is_float(number) || lilv_node_is_int(number)))
                preset.values.emplace_back(name, lilv_node_as_float(number));
            lilv_node_free(number);
        }
        lilv_nodes_free(ports);
        if (!preset.name.empty() && !preset.values.empty())
            presets.push_back(std::move(preset));
    }
    lilv_nodes_free(related);
    for (LilvNode* n : {presetClass, label, port, symbol, value})
        lilv_node_free(n);
    // ApplyPreset takes an index into this sorted order, not into the order of the plug-in's data.
    std::sort(presets.begin(), presets.end(), [](const Preset& a, const Preset& b) { return a.name < b.name; });
    return presets;
}

} // namespace

// LV2_PATH replaces the standard folders entirely. Set but empty, it gives no folder at all.
std::vector<std::string> SearchFolders() {
    std::string path;
    if (const char* env = std::getenv("LV2_PATH"))
        path = env;
    else {
        const char* home = std::getenv("HOME");
        path = (home ? std::string(home) + "/.lv2:" : std::string()) + "/usr/local/lib/lv2:/usr/lib/lv2";
#if defined(__x86_64__)
        path += ":/usr/lib/x86_64-linux-gnu/lv2";
#endif
    }
    std::vector<std::string> folders;
    size_t start = 0;
    // Empty parts are skipped: "/a::/b" gives "/a/" and "/b/". The step to end + 1 moves past the
    // separator, and past the end of the text after the last part, which ends the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find(':', start), path.size());
        if (end > start)
            folders.push_back(WithSlash(path.substr(start, end - start)));
        start = end + 1;
    }
    return folders;
}

namespace {

// Minor 2 and micro 6 give version 2006. A micro version of 1000 or more runs into the next
// minor's range.
constexpr int64_t kMinorVersionStep = 1000;

// The Windows FILETIME count, in units of 100 ns: one second after the start of 1970 gives
// 116444736010000000. Seconds before 1970 are negative, but the unsigned sum wraps round to the
// right value.
uint64_t FileTime(const timespec& t) {
    constexpr uint64_t kEpochDifference = 116444736000000000ULL; // 1601 to 1970 in 100-ns units
    return kEpochDifference + static_cast<uint64_t>(t.tv_sec) * 10000000ULL + static_cast<uint64_t>(t.tv_nsec) / 100;
}

} // namespace

// Both times are 0 when the manifest cannot be reached. The created time is st_ctim, the last
// change of the file's inode, as stat reports no time of birth.
void ManifestTimes(const std::string& bundle, uint64_t& created, uint64_t& written) {
    struct stat manifest {};
    const bool dated = stat((WithSlash(bundle) + "manifest.ttl").c_str(), &manifest) == 0;
    created = dated ? FileTime(manifest.st_ctim) : 0;
    written = dated ? FileTime(manifest.st_mtim) : 0;
}

// Loads the bundle's data into this process, which ScanBundles avoids by having the reader program
// do it. A bundle that cannot be opened gives an empty list.
std::vector<PluginDescription> PluginsInBundle(const std::string& bundle) {
    std::vector<PluginDescription> found;
    uint64_t created = 0, written = 0;
    ManifestTimes(bundle, created, written);
    World w(bundle);
    if (!w.world || !w.bundleUri)
        return found;
    LilvNode* instrumentClass = lilv_new_uri(w.world, LV2_CORE__InstrumentPlugin);
    LilvNode* typePredicate = lilv_new_uri(w.world, LILV_NS_RDF "type");
    LilvNode* audioClass = lilv_new_uri(w.world, LV2_CORE__AudioPort);
    LilvNode* inputClass = lilv_new_uri(w.world, LV2_CORE__InputPort);
    LilvNode* outputClass = lilv_new_uri(w.world, LV2_CORE__OutputPort);
    const LilvPlugins* plugins = lilv_world_get_all_plugins(w.world);
    LILV_FOREACH(plugins, i, plugins) {
        const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
        // Bundle data can mention plug-ins that live elsewhere; these are left to their own
        // bundle.
        if (!lilv_node_equals(lilv_plugin_get_bundle_uri(plugin), w.bundleUri))
            continue;
        PluginDescription d;
        // lilv lends this node, so it must not go through NodeText, which would free it.
        d.uri = lilv_node_as_uri(lilv_plugin_get_uri(plugin));
        d.name = NodeText(lilv_plugin_get_name(plugin));
        d.author = NodeText(lilv_plugin_get_author_name(plugin));
        d.bundle = WithSlash(bundle);
        LilvNodes* types = lilv_plugin_get_value(plugin, typePredicate);
        d.instrument = types && lilv_nodes_contains(types, instrumentClass);
        lilv_nodes_free(types);
        // An instrument is never an effect as well, even with audio inputs. A plug-in that is
        // neither is still listed, with both flags false.
        d.effect = !d.instrument && lilv_plugin_get_num_ports_of_class(plugin, audioClass, inputClass, nullptr) > 0 &&
                   lilv_plugin_get_num_ports_of_class(plugin, audioClass, outputClass, nullptr) > 0;
        // A version number of any size gives a version the field holds.
        const int64_t version = int64_t{IntValue(w.world, plugin, LV2_CORE__minorVersion)} * kMinorVersionStep +
                                IntValue(w.world, plugin, LV2_CORE__microVersion);
        // The sum is made in 64 bits so that it cannot overflow before the clamp: minor 3000000
        // gives 3000000000, stored as 2147483647. A negative sum becomes 0.
        d.version = static_cast<int32_t>(std::clamp<int64_t>(version, 0, INT32_MAX));
        d.createdTime = created;
        d.writtenTime = written;
        found.push_back(std::move(d));
    }
    for (LilvNode* node : {typePredicate, instrumentClass, audioClass, inputClass, outputClass})
        lilv_node_free(node);
    return found;
}

namespace {

// The answers of the reading process: for each bundle, its index, its plug-ins' count and each plug-in's fields.
// Texts and counts are bounded on both sides, so that a damaged answer is refused rather than believed.
constexpr uint32_t kMostPluginsInBundle = 4096;
constexpr uint32_t kLongestText = 65536;

void PutBytes(std::string& out, const void* bytes, size_t size) {
    out.append(static_cast<const char*>(bytes), size);
}
// Writes the value's bytes as they lie in memory. Both ends run on one machine, so byte order
// agrees, but the type must match the one AnswerReader::Get reads.
template <class T> void Put(std::string& out, T value) {
    PutBytes(out, &value, sizeof value);
}
// A length in bytes, then the text without a terminator. The cut keeps the length within what
// AnswerReader::Text accepts.
void PutText(std::string& out, const std::string& text) {
    const std::string cut = text.substr(0, kLongestText);
    Put(out, static_cast<uint32_t>(cut.size()));
    out += cut;
}

// The order and types of the fields must match AnswerReader::Answer, since nothing in the bytes
// tells one field from another. A bundle without plug-ins still gives an answer of 8 bytes: its
// index and a count of 0.
std::string BundleAnswer(uint32_t index, const std::vector<PluginDescription>& plugins) {
    std::string out;
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(plugins.size()), kMostPluginsInBundle);
    Put(out, index);
    Put(out, count);
    for (uint32_t i = 0; i < count; ++i) {
        const PluginDescription& d = plugins[i];
        for (const std::string* text : {&d.uri, &d.name, &d.author, &d.bundle})
            PutText(out, *text);
        Put(out, static_cast<uint8_t>(d.instrument));
        Put(out, static_cast<uint8_t>(d.effect));
        Put(out, d.version);
        Put(out, d.createdTime);
        Put(out, d.writtenTime);
    }
    return out;
}

// A pipe may take only part of the bytes at a time, so writing goes on from where it stopped. An
// interrupted call is repeated; any other failure ends it with false.
bool WriteAll(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// The answers of one reading process, each read by its deadline.
class AnswerReader {
public:
    // The descriptor stays the caller's to close.
    explicit AnswerReader(int fd) : fd_(fd) {}
    // One deadline covers a whole answer, however many reads it takes, and the steady clock keeps
    // it apart from changes of the system time. Call it before the first read: the initial
    // deadline has already passed.
    void StartDeadline(int ms) { deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }
    bool TimedOut() const { return timedOut_; }
    // Fills exactly size bytes or returns false; TimedOut then tells a missed deadline from a pipe
    // that ended or failed. A size of 0 succeeds without looking at the deadline.
    bool Bytes(void* out, size_t size) {
        auto* to = static_cast<char*>(out);
        while (size > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
            // The rest is cut to whole milliseconds, so less than one left counts as expired.
            if (left.count() <= 0)
                return timedOut_ = true, false;
            pollfd wait{fd_, POLLIN, 0};
            const int ready = ::poll(&wait, 1, static_cast<int>(std::min<int64_t>(left.count(), INT_MAX)));
            if (ready < 0 && errno == EINTR)
                continue;
            // Nothing to read yet: the deadline check at the top of the loop ends the wait.
            if (ready <= 0)
                continue;
            const ssize_t n = ::read(fd_, to, size);
            if (n < 0 && errno == EINTR)
                continue;
            // 0 is the end of the pipe: no writing end is open any more, as when the reader
            // program has died.
            if (n <= 0)
                return false;
            to += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    template <class T> bool Get(T& value) { return Bytes(&value, sizeof value); }
    bool Text(std::string& text) {
        uint32_t size = 0;
        // Checked before the resize, so a damaged length cannot ask for gigabytes of memory.
        if (!Get(size) || size > kLongestText)
            return false;
        text.resize(size);
        return Bytes(text.data(), size);
    }
    // A wrong index means that the two sides are out of step, so the answer is refused. On false,
    // plugins may already hold some entries, which the caller has to drop.
    bool Answer(uint32_t index, std::vector<PluginDescription>& plugins) {
        uint32_t got = 0, count = 0;
        if (!Get(got) || got != index || !Get(count) || count > kMostPluginsInBundle)
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            PluginDescription d;
            // Read as bytes and then compared with 0, because a bool filled with a byte other than
            // 0 or 1 has no defined behaviour.
            uint8_t instrument = 0, effect = 0;
            if (!Text(d.uri) || !Text(d.name) || !Text(d.author) || !Text(d.bundle) || !Get(instrument) ||
                !Get(effect) || !Get(d.version) || !Get(d.createdTime) || !Get(d.writtenTime))
                return false;
            d.instrument = instrument != 0;
            d.effect = effect != 0;
            plugins.push_back(std::move(d));
        }
        return true;
    }

private:
    int fd_;
    std::chrono::steady_clock::time_point deadline_{};
    bool timedOut_ = false;
};

} // namespace

// The writing side of the pipe. Each answer goes out before the next bundle is read, so a crash in
// a later bundle leaves the earlier answers intact. Returns 0, or 1 once an answer cannot be
// written.
int ReadBundlesInto(int fd, const std::vector<std::string>& bundles) {
    for (size_t i = 0; i < bundles.size(); ++i)
        if (!WriteAll(fd, BundleAnswer(static_cast<uint32_t>(i), PluginsInBundle(bundles[i]))))
            return 1;
    return 0;
}

// The reader program lies beside this one: for "/opt/app/main" the folder is "/opt/app". A path
// without a slash gives the current folder.
std::string ReaderProgramPath() {
    const std::string program = Utf16ToUtf8(GetProgramFilePath());
    const size_t slash = program.rfind('/');
    return (slash == std::string::npos ? std::string(".") : program.substr(0, slash)) + "/" + kReaderProgram;
}

namespace {

// A process of the reader program that reads the bundles from the first on and answers on the pipe's writing end;
// its id, or -1. Started afresh (not a copy of this threaded process, whose locks a copy could find held), with no
// signal handler or mask of the program's.
pid_t StartReader(int answerEnd, const std::vector<std::string>& bundles, size_t first) {
    const std::string program = ReaderProgramPath();
    // The arguments are the program's path, the number of the descriptor to answer on, then the
    // bundles still to be read.
    std::vector<std::string> words = {program, std::to_string(kReaderAnswerDescriptor)};
    words.insert(words.end(), bundles.begin() + static_cast<std::ptrdiff_t>(first), bundles.end());
    std::vector<char*> argv;
    // Pointers are taken only once words is complete, as adding to it could move the strings they
    // point into.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The pipe is close-on-exec, but the copy dup2 makes is not, so the new program gets the
    // writing end under this number only.
    posix_spawn_file_actions_adddup2(&actions, answerEnd, kReaderAnswerDescriptor);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags posix_spawn ignores the signal sets given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = -1;
    // posix_spawn returns an error number and leaves the id unspecified on failure, hence the
    // explicit -1.
    if (posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ) != 0)
        child = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

} // namespace

// The result has one entry for each bundle, in the order given, whatever happens to the readers.
// The time limit applies to each bundle, not to the whole scan.
std::vector<BundleScan> ScanBundles(const std::vector<std::string>& bundles, int timeLimitMs) {
    std::vector<BundleScan> scans(bundles.size());
    for (size_t i = 0; i < bundles.size(); ++i)
        scans[i].bundle = bundles[i];
    // The first bundle not yet dealt with. It grows in each round that starts a reader, so the
    // loop ends.
    size_t next = 0;
    // One process reads the bundles in turn; when it fails on one, a new one goes on from the bundle after it.
    while (next < bundles.size()) {
        int pipeEnds[2];
        // Close-on-exec keeps the writing end out of other programs started meanwhile; one that
        // held it would keep the pipe from ending when the reader dies.
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            break;
        // This process gives up its own writing end right after the start. Otherwise a dead reader
        // would show only as a timeout, never as the end of the pipe.
        const pid_t child = StartReader(pipeEnds[1], bundles, next);
        ::close(pipeEnds[1]);
        if (child < 0) {
            ::close(pipeEnds[0]);
            break;
        }
        AnswerReader reader(pipeEnds[0]);
        // The reader numbers the bundles it was given from 0.
        for (const size_t first = next; next < bundles.size(); ++next) {
            // The first bundle's time also includes the start of the reader program.
            reader.StartDeadline(timeLimitMs);
            // Say there are five bundles and number 2 fails. The first reader has answered 0 and
            // 1; the second is given bundles 3 and 4 and numbers them 0 and 1, so with first = 3
            // the expected index is again next - first.
            if (!reader.Answer(static_cast<uint32_t>(next - first), scans[next].plugins)) {
                // Drops the plug-ins read before the answer broke off.
                scans[next].plugins.clear();
                // Whatever is not a timeout counts as a crash, a malformed answer included.
                scans[next].outcome = reader.TimedOut() ? BundleOutcome::TimedOut : BundleOutcome::Crashed;
                // The failing bundle is not tried again; the next reader starts after it.
                ++next;
                break;
            }
        }
        ::kill(child, SIGKILL);
        ::close(pipeEnds[0]);
        // Collects the killed child so that no zombie stays behind. Until this succeeds its id
        // cannot pass to another process, so the kill above cannot hit a stranger even if the
        // reader had already ended.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    // Bundles no process could be started for are read by none: reported as not answering.
    for (size_t i = next; i < bundles.size(); ++i)
        scans[i].outcome = BundleOutcome::TimedOut;
    return scans;
}

// What one running plug-in uses. The features and the connected ports hold addresses inside this
// object, so it must stay where it was built; Open and Instance pass it on by unique_ptr only.
struct Instance::Impl {
    World world;
    UridMap urids;
    LV2_URID_Map map{&urids, &UridMap::MapCallback};
    LV2_URID_Unmap unmap{&urids, &UridMap::UnmapCallback};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature unmapFeature{LV2_URID__unmap, &unmap};
    // Work the plug-in schedules is done at once, its responses delivered after the block.
    LV2_Worker_Schedule schedule{this, &Impl::ScheduleWork};
    LV2_Feature scheduleFeature{LV2_WORKER__schedule, &schedule};
    // Ends with null, as LV2 expects of a feature list.
    const LV2_Feature* features[4] = {&mapFeature, &unmapFeature, &scheduleFeature, nullptr};
    // Null until Open has asked the instance for it, and for good when the plug-in has no worker.
    const LV2_Worker_Interface* worker = nullptr;
    // Copies of what the plug-in's work sent back, waiting for DeliverResponses.
    std::vector<std::vector<uint8_t>> responses;
    LilvInstance* instance = nullptr;
    // The plug-in reads and writes these floats directly, so the vector must not be resized once
    // the ports are connected.
    std::vector<float> controls;           // one value per port (control ports read theirs)
    std::vector<ControlPort> controlPorts; // the input control ports
    std::vector<Preset> presets;
    std::vector<std::vector<float>> audioBuffers;    // every audio or CV port
    std::vector<uint32_t> audioInputs, audioOutputs; // indexes into audioBuffers
    // Elements of 64 bits give the 8-byte alignment that LV2 atoms need.
    std::vector<std::vector<uint64_t>> atomBuffers;
    int midiInput = -1;           // index into atomBuffers
    std::vector<int> atomOutputs; // indexes into atomBuffers
    LV2_URID sequenceType = 0, midiType = 0, chunkType = 0;

    explicit Impl(const std::string& bundle) : world(bundle) {}
    // One block: the events to the MIDI input (when there is one), the audio inputs as they stand.
    void Run(const MidiEvent* events, size_t count, uint32_t frames);
    // The first (0) or second (1) audio output; a single output serves as both.
    const std::vector<float>& Output(size_t which) const {
        // With one output, which = 1 gives min(1, 0) = 0. Open refuses a plug-in without an audio
        // output, so size() - 1 cannot wrap round.
        return audioBuffers[audioOutputs[std::min(which, audioOutputs.size() - 1)]];
    }

    // The work runs inside the plug-in's own call, on the same thread, so slow work lengthens the
    // block. Work scheduled during instantiation is refused, as instance is not set yet.
    static LV2_Worker_Status ScheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data) {
        auto* self = static_cast<Impl*>(handle);
        if (!self->worker || !self->worker->work || !self->instance)
            return LV2_WORKER_ERR_UNKNOWN;
        return self->worker->work(lilv_instance_get_handle(self->instance), &Impl::Respond, self, size, data);
    }
    static LV2_Worker_Status Respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
        auto* self = static_cast<Impl*>(handle);
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Copied, since the plug-in's data need not last beyond this call.
        self->responses.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }
    void DeliverResponses() {
        if (!worker)
            return;
        // A response may schedule more work; each round delivers what the one before produced.
        for (int round = 0; round < 8 && !responses.empty(); ++round) {
            std::vector<std::vector<uint8_t>> pending;
            // The swap lets work_response schedule more work: new responses go into the emptied
            // list and not into the one being walked. What is left after eight rounds waits for
            // the next block.
            pending.swap(responses);
            if (worker->work_response)
                for (const std::vector<uint8_t>& r : pending)
                    worker->work_response(lilv_instance_get_handle(instance), static_cast<uint32_t>(r.size()),
                                          r.data());
        }
        // Called once a block, even if no response came.
        if (worker->end_run)
            worker->end_run(lilv_instance_get_handle(instance));
    }
    ~Impl() {
        // Runs before the members are destroyed, so the buffers, features and world are still
        // there when the plug-in shuts down. Open cannot fail between instantiation and
        // activation, so an instance found here has been activated.
        if (instance) {
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
        }
    }
};

Instance::Instance(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Instance::~Instance() = default;

// Checks the plug-in, prepares its buffers, instantiates it, connects the ports and activates it,
// in that order. On failure it returns null, with the reason in error if one was given, and the
// Impl releases what had been built.
std::unique_ptr<Instance> Instance::Open(const std::string& bundle, const std::string& uri, double rate,
                                         std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    auto impl = std::make_unique<Impl>(bundle);
    LilvWorld* world = impl->world.world;
    if (!world || !impl->world.bundleUri)
        return fail("the bundle cannot be read");
    LilvNode* uriNode = lilv_new_uri(world, uri.c_str());
    // The plug-in belongs to the world, so the world in Impl has to live on with the instance.
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uriNode);
    lilv_node_free(uriNode);
    if (!plugin)
        return fail("the bundle has no plug-in " + uri);
    // A plug-in that needs a feature this host does not give cannot run.
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    // Keeps the last unmet need found; the port loop below uses it again.
    std::string missing;
    LILV_FOREACH(nodes, i, required) {
        const char* feature = lilv_node_as_uri(lilv_nodes_get(required, i));
        if (std::strcmp(feature, LV2_URID__map) != 0 && std::strcmp(feature, LV2_URID__unmap) != 0 &&
            std::strcmp(feature, LV2_CORE__isLive) != 0 && std::strcmp(feature, LV2_WORKER__schedule) != 0)
            missing = feature;
    }
    lilv_nodes_free(required);
    if (!missing.empty())
        return fail("the plug-in needs " + missing);
    // Mapped once here, so that Run need not search the list in each block.
    impl->sequenceType = impl->urids.Map(LV2_ATOM__Sequence);
    impl->midiType = impl->urids.Map(LV2_MIDI__MidiEvent);
    impl->chunkType = impl->urids.Map(LV2_ATOM__Chunk);

    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* outputClass = lilv_new_uri(world, LV2_CORE__OutputPort);
    LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* cvClass = lilv_new_uri(world, LV2_CORE__CVPort);
    LilvNode* controlClass = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* midiEvent = lilv_new_uri(world, LV2_MIDI__MidiEvent);
    LilvNode* optionalPort = lilv_new_uri(world, LV2_CORE__connectionOptional);
    LilvNode* rateRelative = lilv_new_uri(world, LV2_CORE__sampleRate);
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    impl->controls.assign(ports, 0.0f);
    std::vector<float> mins(ports), maxs(ports), defaults(ports);
    // lilv sets a bound or default that the plug-in does not state to NaN, which the checks below
    // look for.
    lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defaults.data());
    // Ports can be connected only after instantiation, so the loop below first notes which buffer
    // each one gets. Index is the place in controls, audioBuffers or atomBuffers, according to
    // kind.
    struct Binding {
        uint32_t port;
        int kind; // 0 control, 1 audio, 2 atom
        size_t index;
    };
    std::vector<Binding> bindings;
    for (uint32_t p = 0; p < ports; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool output = lilv_port_is_a(plugin, port, outputClass);
        if (lilv_port_is_a(plugin, port, audioClass) || lilv_port_is_a(plugin, port, cvClass)) {
            // A CV port gets a buffer but joins neither list: a CV input stays at zero and a CV
            // output is not heard.
            if (lilv_port_is_a(plugin, port, audioClass))
                (output ? impl->audioOutputs : impl->audioInputs)
                    .push_back(static_cast<uint32_t>(impl->audioBuffers.size()));
            bindings.push_back({p, 1, impl->audioBuffers.size()});
            impl->audioBuffers.emplace_back(kMaxBlock, 0.0f);
        } else if (lilv_port_is_a(plugin, port, atomClass)) {
            const size_t index = impl->atomBuffers.size();
            // 16384 bytes make 2048 elements of 8 bytes.
            impl->atomBuffers.emplace_back(kAtomCapacity / sizeof(uint64_t), 0);
            // The first atom input that takes MIDI receives the events; another atom input keeps
            // its zeroed buffer.
            if (output)
                impl->atomOutputs.push_back(static_cast<int>(index));
            else if (impl->midiInput < 0 && lilv_port_supports_event(plugin, port, midiEvent))
                impl->midiInput = static_cast<int>(index);
            bindings.push_back({p, 2, index});
        } else if (lilv_port_is_a(plugin, port, controlClass)) {
            // The default if stated, else the minimum, else 0: without a default, a minimum of 20
            // gives 20.
            float value = std::isnan(defaults[p]) ? (std::isnan(mins[p]) ? 0.0f : mins[p]) : defaults[p];
            impl->controls[p] = value;
            bindings.push_back({p, 0, p});
            // Such a port's bounds are fractions of the sample rate (its default is not).
            if (lilv_port_has_property(plugin, port, rateRelative)) {
                // A maximum of 0.5 becomes 24000 at a rate of 48000. An unstated bound stays NaN
                // through the product, so the checks below still see it.
                mins[p] *= static_cast<float>(rate);
                maxs[p] *= static_cast<float>(rate);
            }
            // An output control has its place in controls too, where the plug-in writes and
            // Control reads, but it is not offered for setting.
            if (!output) {
                ControlPort control;
                control.index = p;
                control.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
                control.name = NodeText(lilv_port_get_name(plugin, port));
                // Unstated bounds give 0 to 1, widened to take in the starting value: 5 gives 0 to
                // 5, and -3 gives -3 to 1.
                control.minimum = std::isnan(mins[p]) ? std::min(0.0f, value) : mins[p];
                control.maximum = std::isnan(maxs[p]) ? std::max(1.0f, value) : maxs[p];
                // std::clamp in SetControl requires the minimum not to exceed the maximum.
                if (control.maximum < control.minimum)
                    std::swap(control.minimum, control.maximum);
                impl->controlPorts.push_back(std::move(control));
            }
        } else if (!lilv_port_has_property(plugin, port, optionalPort)) {
            missing = "a port of a kind this host does not know";
        }
    }
    for (LilvNode* node :
         {inputClass, outputClass, audioClass, cvClass, controlClass, atomClass, midiEvent, optionalPort, rateRelative})
        lilv_node_free(node);
    if (!missing.empty())
        return fail("the plug-in has " + missing);
    // Output relies on there being at least one.
    if (impl->audioOutputs.empty())
        return fail("the plug-in has no audio output");
    if (impl->midiInput < 0 && impl->audioInputs.empty())
        return fail("the plug-in has no MIDI or audio input");
    // Taken just before instantiation, so that the threads the plug-in starts can be told from
    // those already running.
    const std::vector<long> threadsBefore = ProcessThreadIds();
    impl->instance = lilv_plugin_instantiate(plugin, rate, impl->features);
    // A plug-in thread freed before it first runs may never be told to stop (the plug-in then aborts the process).
    WaitForNewThreadsToSettle(threadsBefore, kThreadSettleMs);
    if (!impl->instance)
        return fail("the plug-in did not start");
    for (const Binding& b : bindings) {
        // The plug-in keeps these addresses for its whole life. Resizing a buffer after this point
        // would leave it working on freed memory.
        void* buffer = b.kind == 0   ? static_cast<void*>(&impl->controls[b.index])
                       : b.kind == 1 ? static_cast<void*>(impl->audioBuffers[b.index].data())
                                     : static_cast<void*>(impl->atomBuffers[b.index].data());
        lilv_instance_connect_port(impl->instance, b.port, buffer);
    }
    impl->presets = ReadPresets(world, plugin);
    // Null when the plug-in has no worker; ScheduleWork then refuses and DeliverResponses does
    // nothing.
    impl->worker = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(impl->instance, LV2_WORKER__interface));
    lilv_instance_activate(impl->instance);
    return std::unique_ptr<Instance>(new Instance(std::move(impl)));
}

// CV ports are not counted, here or in AudioOutputs.
int Instance::AudioInputs() const {
    return static_cast<int>(impl_->audioInputs.size());
}

int Instance::AudioOutputs() const {
    return static_cast<int>(impl_->audioOutputs.size());
}

const std::vector<ControlPort>& Instance::Controls() const {
    return impl_->controlPorts;
}

// The index is the plug-in's port number, as in ControlPort::index, not a place in Controls(). An
// unknown one gives 0.
float Instance::Control(uint32_t index) const {
    return index < impl_->controls.size() ? impl_->controls[index] : 0.0f;
}

// Takes a port number too. An index that is not an input control, or a value that is NaN or
// infinite, changes nothing; other values are clamped to the port's range. The plug-in sees the
// new value in its next block.
void Instance::SetControl(uint32_t index, float value) {
    for (const ControlPort& port : impl_->controlPorts)
        if (port.index == index && std::isfinite(value))
            impl_->controls[index] = std::clamp(value, port.minimum, port.maximum);
}

// Needs frames between 1 and kMaxBlock, which Render and Process check: the buffers hold no more,
// and with 0 the last frame, frames - 1, would wrap round.
void Instance::Impl::Run(const MidiEvent* events, size_t count, uint32_t frames) {
    // The input sequence: each event's frame kept inside the block, in the order given.
    if (midiInput >= 0) {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(atomBuffers[static_cast<size_t>(midiInput)].data());
        sequence->atom.type = sequenceType;
        // The size counts the sequence's 8-byte body head and the events to come, not the atom's
        // own header. The buffer still holds the last block's events, so it starts again from
        // here.
        sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        sequence->body.unit = 0;
        sequence->body.pad = 0;
        for (size_t i = 0; i < count; ++i) {
            const MidiEvent& e = events[i];
            // Only messages of 1 to 3 bytes go in; longer ones, such as system exclusive, are
            // skipped.
            if (e.size == 0 || e.size > 3)
                continue;
            // A 3-byte message takes 16 bytes of event header plus 3, padded from 19 to 24, so
            // that the next event is aligned.
            const uint32_t need = static_cast<uint32_t>(lv2_atom_pad_size(sizeof(LV2_Atom_Event) + e.size));
            // With 16 bytes of headers and 24 for each event, 682 events fill the 16384 bytes
            // exactly; the rest of the block's events are dropped.
            if (sizeof(LV2_Atom) + sequence->atom.size + need > kAtomCapacity)
                break;
            auto* event =
                reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(&sequence->body) + sequence->atom.size);
            // Frame 600 in a block of 512 becomes 511. Events are not sorted here, and LV2 wants
            // them in time order, so the caller gives them by ascending frame.
            event->time.frames = std::min(e.frame, frames - 1);
            event->body.size = e.size;
            event->body.type = midiType;
            std::memcpy(event + 1, e.bytes, e.size);
            sequence->atom.size += need;
        }
    }
    for (int out : atomOutputs) {
        auto* atom = reinterpret_cast<LV2_Atom*>(atomBuffers[static_cast<size_t>(out)].data());
        // On the way in, an output atom's size tells the plug-in how much room it has, here 16376
        // bytes. The plug-in overwrites it with its result, so it is set anew for each block.
        atom->type = chunkType;
        atom->size = kAtomCapacity - sizeof(LV2_Atom);
    }
    lilv_instance_run(instance, frames);
    // Responses are due after run and before the next block.
    DeliverResponses();
}

const std::vector<Preset>& Instance::Presets() const {
    return impl_->presets;
}

// Controls the preset does not name keep their values, and symbols without an input control are
// passed over. False only for an index out of range.
bool Instance::ApplyPreset(size_t which) {
    if (which >= impl_->presets.size())
        return false;
    for (const auto& [symbol, value] : impl_->presets[which].values)
        for (const ControlPort& port : impl_->controlPorts)
            if (port.symbol == symbol)
                SetControl(port.index, value);
    return true;
}

// Adds the plug-in's sound to left and right, so several instruments can share one pair of
// buffers; the caller clears them first. On false they are untouched.
bool Instance::Render(const MidiEvent* events, size_t count, float* left, float* right, uint32_t frames) {
    if (frames == 0 || frames > kMaxBlock || !left || !right)
        return false;
    Impl& im = *impl_;
    // Instruments may have audio inputs as well; these get silence.
    for (uint32_t in : im.audioInputs)
        std::fill(im.audioBuffers[in].begin(), im.audioBuffers[in].begin() + frames, 0.0f);
    im.Run(events, count, frames);
    const std::vector<float>& first = im.Output(0);
    const std::vector<float>& second = im.Output(1);
    for (uint32_t f = 0; f < frames; ++f) {
        left[f] += first[f];
        right[f] += second[f];
    }
    return true;
}

// Replaces left and right with the processed sound, unlike Render, which adds to them. False, with
// both untouched, for a bad block size, a null buffer or a plug-in without audio inputs.
bool Instance::Process(float* left, float* right, uint32_t frames) {
    Impl& im = *impl_;
    if (frames == 0 || frames > kMaxBlock || !left || !right || im.audioInputs.empty())
        return false;
    for (size_t i = 0; i < im.audioInputs.size(); ++i) {
        float* in = im.audioBuffers[im.audioInputs[i]].data();
        // A single input gets the mean of both sides: 0.8 and 0.4 give 0.6. With more, the first
        // two take left and right and the others silence.
        if (im.audioInputs.size() == 1)
            for (uint32_t f = 0; f < frames; ++f)
                in[f] = 0.5f * (left[f] + right[f]);
        else if (i < 2)
            std::copy(i == 0 ? left : right, (i == 0 ? left : right) + frames, in);
        else
            std::fill(in, in + frames, 0.0f);
    }
    // No events, but a MIDI input still gets an empty sequence, which clears away older ones.
    im.Run(nullptr, 0, frames);
    const std::vector<float>& first = im.Output(0);
    const std::vector<float>& second = im.Output(1);
    // Both sides were copied into the plug-in's inputs before the run, so they can be overwritten
    // now. A single output goes to both.
    std::copy(first.begin(), first.begin() + frames, left);
    std::copy(second.begin(), second.begin() + frames, right);
    return true;
}

} // namespace Lv2
