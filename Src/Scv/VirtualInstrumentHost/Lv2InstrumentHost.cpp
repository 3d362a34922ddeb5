/*
 * Holds LV2 plug-ins in instrument, effect and auxiliary places and mixes them into stereo blocks,
 * for live playback and for export. Plug-ins are found by ScanFolder, tested by ProbePlugin and
 * put in place by LoadInto. Live packets go from the MIDI driver's thread through TakeLivePacket
 * into a queue, which RenderLive empties on the sound device's thread. hostLock guards the host's
 * existence, liveLock the queue and the output device, renderLock the plug-in instances. Packets
 * take hostLock before liveLock, and RenderLive lets go of liveLock before it takes renderLock.
 */
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Media/AlsaPcmOutput.h"
#include "Platform/Media/Lv2Instruments.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentEditWindow.h"
#include "Scv/Win/Prefs/ScvWinFiles.h"
#include "Tutorio/MidiFileParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A plug-in the host holds and its running instance.
struct Lv2InstrumentHost::Held {
    // Null marks an empty place. The plug-in's data counts only while there is an instance, and
    // both change together under renderLock.
    std::unique_ptr<Lv2::Instance> instance;
    VirtInstPluginFileInfo plugin;
};

// The atomics can be set and read by the user interface while a block is being mixed. The two held
// plug-ins have no such protection of their own and need renderLock.
struct Lv2InstrumentHost::Slot {
    Held instrument, effect;
    std::atomic<float> gain{1.0f};
    std::atomic<bool> on{true};
    std::atomic<bool> clipped{false};
};

namespace {

// Packets read this pointer on the driver's thread, so it is replaced or cleared only under
// hostLock.
std::unique_ptr<Lv2InstrumentHost> theLv2Host;
constexpr char kLiveDevice[] = "default";
constexpr int kLiveLatencyMs = 40;
// Packets waiting for the next period; more are dropped rather than held without bound.
constexpr size_t kMaxLiveEvents = 4096;
// The driver's thread hands packets to the host while the user-interface thread may destroy it.
std::mutex hostLock;

// A plug-in whose editor is a Qt one makes an application of its own when the program has none yet, and deletes
// it with its last instance, with the events of the program's windows made meanwhile.
std::unique_ptr<Lv2::Instance> OpenInstance(const std::string& bundle, const std::string& uri, std::string& error) {
    WindowCore::EnsureApplication();
    return Lv2::Instance::Open(bundle, uri, Lv2InstrumentHost::kRate, &error);
}

// The plug-in as the bundle's data files describe it when a reader process reads them, or null: the data files are
// parsed in the program's process (when the instance is made) only once a reader survived them.
std::optional<Lv2::PluginDescription> ReadInReader(const std::string& bundle, const std::string& uri) {
    // One bundle is asked for, so the front entry is its result. A reader that crashed or ran out
    // of time looks the same to callers as a bundle without this plug-in.
    const Lv2::BundleScan scan = Lv2::ScanBundles({bundle}, Lv2InstrumentHost::kBundleReadLimitMs).front();
    for (const Lv2::PluginDescription& plugin : scan.plugins)
        if (plugin.uri == uri)
            return plugin;
    return std::nullopt;
}

// The field always ends in a zero byte: a field of 64 bytes takes at most 63 of text. Size must be
// at least 1, or size - 1 would wrap round.
void CopyText(char* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

// Each path returned ends in a slash, whether or not the folder did: "/plug" holding "synth.lv2"
// gives "/plug/synth.lv2/". ProbePlugin appends the URI straight to such a path. An empty folder
// name gives no bundles.
std::vector<std::string> Lv2BundleFolders(const std::string& folder) {
    std::vector<std::string> bundles;
    if (folder.empty())
        return bundles;
    const std::string base = folder.back() == '/' ? folder : folder + '/';
    ScvFileFinder finder(Utf8ToUtf16(base + "*.lv2"));
    for (bool found = finder.FindFirst(); found; found = finder.FindNext()) {
        const WIN32_FIND_DATAW& entry = finder.GetFindData();
        const std::string name = Utf16ToUtf8(entry.cFileName);
        // A name that is only ".lv2" names no bundle.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() > 4)
            bundles.push_back(base + name + "/");
    }
    return bundles;
}

// The id depends on the URI's bytes alone, so it is the same wherever the bundle is installed. The
// unsigned arithmetic wraps by design, and the result may be negative.
int32_t Lv2PluginId(const std::string& uri) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : uri) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

Lv2InstrumentHost::Lv2InstrumentHost() : slots(new Slot[kInstrumentSlotCount]), auxEffects(new Held[kAuxSlotCount]) {}
Lv2InstrumentHost::~Lv2InstrumentHost() {
    // The sound thread calls RenderLive on this object, so it has to end before the members go.
    StopLive();
}

Lv2InstrumentHost::Held* Lv2InstrumentHost::Place(int16_t slot, int kind) {
    return const_cast<Held*>(std::as_const(*this).Place(slot, kind));
}

// Auxiliary places are numbered apart from the instrument slots, so the kind decides which range
// is tested. A slot out of range or an unknown kind gives null, which callers must check. No lock
// is taken here: the caller holds renderLock before it looks at the contents.
const Lv2InstrumentHost::Held* Lv2InstrumentHost::Place(int16_t slot, int kind) const {
    if (kind == kPluginAux)
        return IsAuxSlot(slot) ? &auxEffects[slot] : nullptr;
    if (!IsInstrumentSlot(slot))
        return nullptr;
    return kind == kPluginInstrument ? &slots[slot].instrument : kind == kPluginEffect ? &slots[slot].effect : nullptr;
}

std::string Lv2InstrumentHost::PluginName(int16_t slot, int kind) const {
    // LoadInto and Unload may replace the contents, so the name is copied while the lock is held.
    std::lock_guard lock(renderLock);
    const Held* held = Place(slot, kind);
    return held && held->instance ? held->plugin.pluginName : std::string();
}

std::string Lv2InstrumentHost::GetInstrumentPluginName(int16_t slot) const {
    return PluginName(slot, kPluginInstrument);
}
std::string Lv2InstrumentHost::GetEffectPluginName(int16_t slot) const {
    return PluginName(slot, kPluginEffect);
}
std::string Lv2InstrumentHost::GetAuxEffectPluginName(int16_t aux) const {
    return PluginName(aux, kPluginAux);
}

// Puts a plug-in in a place in three steps: read its data again, open it, then swap it in. A
// failure in either of the first two returns false and leaves the old plug-in playing.
bool Lv2InstrumentHost::LoadInto(int16_t slot, int kind, const VirtInstPluginFileInfo& plugin) {
    Held* held = Place(slot, kind);
    if (!held)
        return false;
    // A bundle may have changed since the scan: its data files are read again by a reader first.
    if (!ReadInReader(plugin.parent, plugin.filename))
        return false;
    std::string error;
    // Opened before renderLock is taken, so that a slow plug-in doesn't hold up the sound thread.
    std::unique_ptr<Lv2::Instance> instance = OpenInstance(plugin.parent, plugin.filename, error);
    // An effect changes the sound it is given.
    if (!instance || (kind != kPluginInstrument && instance->AudioInputs() == 0))
        return false;
    {
        // The assignment destroys the previous instance, which must not happen while MixLocked is
        // rendering with it.
        std::lock_guard lock(renderLock);
        held->instance = std::move(instance);
        held->plugin = plugin;
        // An auxiliary number doesn't index the slots, so that kind is left out. For the others, a
        // clip shown for the old sound no longer applies.
        if (kind != kPluginAux)
            slots[slot].clipped = false;
    }
    if (kind == kPluginEffect)
        SetEffectLoaded(slot, 1);
    if (kind != kPluginInstrument)
        return true;
    {
        // A new instrument gives the sound device another try: while this flag is set,
        // TakeLivePacket doesn't open it.
        std::lock_guard lock(liveLock);
        liveFailed = false;
    }
    // Must precede UpdateLoadedSlots, which builds its mask from these flags.
    SetInstrumentLoaded(slot, 1);
    UpdateLoadedSlots();
    return true;
}

bool Lv2InstrumentHost::LoadMatching(int16_t slot, int kind,
                                     const std::function<bool(const VirtInstPluginFileInfo&)>& matches) {
    // Slot effects and auxiliary effects are looked up in one common list. The first match
    // decides: of two plug-ins with the same name, the earlier is loaded, and the later isn't
    // tried if that fails.
    if (kind == kPluginInstrument) {
        const auto found = std::find_if(instrumentPlugins.begin(), instrumentPlugins.end(), matches);
        return found != instrumentPlugins.end() && LoadInto(slot, kind, *found);
    }
    const auto found = std::find_if(effectPlugins.begin(), effectPlugins.end(), matches);
    return found != effectPlugins.end() && LoadInto(slot, kind, *found);
}

bool Lv2InstrumentHost::LoadNamed(int16_t slot, int kind, const std::string& name) {
    return LoadMatching(slot, kind, [&](const VirtInstPluginFileInfo& plugin) { return plugin.pluginName == name; });
}

bool Lv2InstrumentHost::LoadWithId(int16_t slot, int kind, int32_t id) {
    return LoadMatching(slot, kind, [&](const VirtInstPluginFileInfo& plugin) { return plugin.uniqueID == id; });
}

bool Lv2InstrumentHost::LoadInstrumentPlugin(int16_t slot, const std::string& name) {
    return LoadNamed(slot, kPluginInstrument, name);
}
bool Lv2InstrumentHost::LoadEffectPlugin(int16_t slot, const std::string& name) {
    return LoadNamed(slot, kPluginEffect, name);
}
bool Lv2InstrumentHost::LoadAuxEffectPlugin(int16_t aux, const std::string& name) {
    return LoadNamed(aux, kPluginAux, name);
}
bool Lv2InstrumentHost::LoadInstrumentById(int16_t slot, int32_t id) {
    return LoadWithId(slot, kPluginInstrument, id);
}
bool Lv2InstrumentHost::LoadEffectById(int16_t slot, int32_t id) {
    return LoadWithId(slot, kPluginEffect, id);
}
bool Lv2InstrumentHost::LoadAuxEffectById(int16_t aux, int32_t id) {
    return LoadWithId(aux, kPluginAux, id);
}

void Lv2InstrumentHost::IdentityOf(int16_t slot, int kind, PluginIdentity& identity) const {
    // Cleared before anything else, so an empty place gives a blank identity and not the caller's
    // old values.
    identity = PluginIdentity();
    std::lock_guard lock(renderLock);
    const Held* held = Place(slot, kind);
    if (!held || !held->instance)
        return;
    const VirtInstPluginFileInfo& p = held->plugin;
    identity.uniqueID = p.uniqueID;
    identity.values[0] = p.vendorVersion;
    CopyText(identity.texts[0], sizeof(identity.texts[0]), p.pluginName);
    // For these plug-ins the file name field holds the URI and the parent field the bundle's
    // folder, as ScanFolder fills them.
    CopyText(identity.texts[1], sizeof(identity.texts[1]), p.filename);
    CopyText(identity.texts[2], sizeof(identity.texts[2]), p.parent);
    CopyText(identity.texts[3], sizeof(identity.texts[3]), p.vendorString);
}

void Lv2InstrumentHost::GetInstrumentIdentity(int16_t slot, PluginIdentity& identity) const {
    IdentityOf(slot, kPluginInstrument, identity);
}
void Lv2InstrumentHost::GetEffectIdentity(int16_t slot, PluginIdentity& identity) const {
    IdentityOf(slot, kPluginEffect, identity);
}
void Lv2InstrumentHost::GetAuxEffectIdentity(int16_t aux, PluginIdentity& identity) const {
    IdentityOf(aux, kPluginAux, identity);
}

// A slot out of range reports a gain of 1, which leaves a signal unchanged.
float Lv2InstrumentHost::GetSlotGain(int16_t slot) const {
    return IsInstrumentSlot(slot) ? slots[slot].gain.load() : 1.0f;
}
bool Lv2InstrumentHost::GetSlotSwitch(int16_t slot) const {
    return IsInstrumentSlot(slot) && slots[slot].on;
}
bool Lv2InstrumentHost::GetAuxSwitch(int16_t aux) const {
    return IsAuxSlot(aux) && auxSwitch[aux];
}
bool Lv2InstrumentHost::IsSlotClipped(int16_t slot) const {
    return IsInstrumentSlot(slot) && slots[slot].clipped;
}

void Lv2InstrumentHost::SetSlotGain(int16_t slot, float gain) {
    if (IsInstrumentSlot(slot))
        slots[slot].gain = gain;
}
void Lv2InstrumentHost::SetSlotSwitch(int16_t slot, bool on) {
    if (IsInstrumentSlot(slot))
        slots[slot].on = on;
}
void Lv2InstrumentHost::SetAuxSwitch(int16_t aux, bool on) {
    if (IsAuxSlot(aux))
        auxSwitch[aux] = on;
}

void Lv2InstrumentHost::Unload(int16_t slot, int kind) {
    Held* held = Place(slot, kind);
    if (!held)
        return;
    {
        // The instance is destroyed under the lock, so no block can be rendering with it. The
        // slot's gain and switch are kept for the next plug-in.
        std::lock_guard lock(renderLock);
        held->instance.reset();
        held->plugin.Reset();
    }
    if (kind == kPluginEffect)
        SetEffectLoaded(slot, 0);
    if (kind != kPluginInstrument)
        return;
    // The flag is cleared first, as the mask is rebuilt from it; if this was the last instrument,
    // that also stops live sound.
    SetInstrumentLoaded(slot, 0);
    UpdateLoadedSlots();
}

void Lv2InstrumentHost::UpdateLoadedSlots() {
    // One bit for each slot: instruments in slots 0 and 2 give 1 + 4 = 5. The mask is finished in
    // a local before it is stored, so the driver's thread doesn't meet a partly built one.
    uint8_t loaded = 0;
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot)
        if (GetInstrumentLoaded(slot))
            loaded = static_cast<uint8_t>(loaded | 1u << slot);
    loadedSlots = loaded;
    // The live thread runs while some slot holds an instrument.
    if (loaded == 0)
        StopLive();
}

void Lv2InstrumentHost::ResetSlotClip(int16_t slot) {
    if (IsInstrumentSlot(slot))
        slots[slot].clipped = false;
}

void Lv2InstrumentHost::ReleaseSetup() {
    // Unloading the last instrument also closes the live output, through UpdateLoadedSlots.
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        UnloadInstrument(slot);
        UnloadEffect(slot);
    }
    for (int16_t aux = 0; aux < kAuxSlotCount; ++aux)
        UnloadAuxEffect(aux);
}

std::vector<std::string> Lv2InstrumentHost::DefaultPluginFolders() const {
    // The LV2 search folders come first, and a folder named by both sources is kept once. Paths
    // are compared as text, so "/a" and "/a/" count as two.
    std::vector<std::string> folders = Lv2::SearchFolders();
    for (const std::string& folder : VirtualInstrumentHost::DefaultPluginFolders())
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    return folders;
}

namespace {

// The one line of the ignored list that stands for a bundle whose data files could not be read.
VirtInstPluginFileInfo DamagedBundleLine(const std::string& bundle, Lv2::BundleOutcome outcome) {
    // The closing slashes go first, or the last part would be empty. "/plug/synth.lv2/" splits
    // into the name "synth.lv2" and the parent "/plug".
    std::string folder = bundle;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.find_last_of('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    VirtInstPluginFileInfo line;
    // Dated as its manifest, so that a bundle put right is read again.
    uint64_t created = 0, written = 0;
    Lv2::ManifestTimes(bundle, created, written);
    line.FillFromDirectoryEntry(name, created, written, slash == std::string::npos ? "./" : folder.substr(0, slash));
    line.pluginName = Utf16ToUtf8(LoadStringResourceText(outcome == Lv2::BundleOutcome::Crashed
                                                             ? LibraryString::Lv2BundleCrashedText
                                                             : LibraryString::Lv2BundleTimedOutText));
    return line;
}

} // namespace

void Lv2InstrumentHost::ScanFolder(const std::string& folder, std::deque<VirtInstPluginFileInfo>& candidates) const {
    VirtInstPluginManager& manager = GetPluginManager();
    // A bundle already on the ignored list as damaged, unchanged since, is not read again.
    std::vector<std::string> bundles;
    for (const std::string& bundle : Lv2BundleFolders(folder)) {
        // This line is made just to ask the ignored list. If the filter takes it out, the bundle
        // is already known as damaged; if it stays, the bundle is read.
        std::deque<VirtInstPluginFileInfo> known{DamagedBundleLine(bundle, Lv2::BundleOutcome::Crashed)};
        manager.FilterIgnored(known);
        if (!known.empty())
            bundles.push_back(bundle);
    }
    for (const Lv2::BundleScan& scan : Lv2::ScanBundles(bundles, kBundleReadLimitMs)) {
        if (scan.outcome != Lv2::BundleOutcome::Read) {
            // A damaged bundle goes straight to the ignored list and adds no candidates; the scan
            // carries on with the next one.
            manager.AddIgnored(DamagedBundleLine(scan.bundle, scan.outcome));
            continue;
        }
        for (const Lv2::PluginDescription& plugin : scan.plugins) {
            VirtInstPluginFileInfo info;
            // The URI takes the place of the file name and the bundle that of the folder, the pair
            // that ProbePlugin and LoadInto need to find the plug-in again. A bundle with three
            // plug-ins gives three candidates.
            info.FillFromDirectoryEntry(plugin.uri, plugin.createdTime, plugin.writtenTime, plugin.bundle);
            candidates.push_back(std::move(info));
        }
    }
}

// Returns 1 for a usable plug-in and 0 otherwise. The record is written only after every test has
// passed, so a failure leaves the caller's record as it was.
int Lv2InstrumentHost::ProbePlugin(const std::u16string& folder, const std::u16string& name,
                                   VirtInstProbeRecord& info) {
    const std::string bundle = Utf16ToUtf8(folder), uri = Utf16ToUtf8(name);
    // The data files are read where a parser that fails on them cannot end the program; the code is then loaded
    // under the probe's crumb.
    const std::optional<Lv2::PluginDescription> found = ReadInReader(bundle, uri);
    // A plug-in that is neither an instrument nor an effect has no place in the host.
    if (!found || (!found->instrument && !found->effect))
        return 0;
    std::string error;
    std::unique_ptr<Lv2::Instance> instance = OpenInstance(bundle, uri, error);
    if (!instance)
        return 0;
    // A plug-in is usable when a note through the instrument, or a tone through the effect, gives finite samples.
    constexpr uint32_t kFrames = 512;
    std::vector<float> left(kFrames), right(kFrames);
    // Note 60 on the first channel starts at frame 0 and is released at frame 256, so both the
    // attack and the release are tried.
    const Lv2::MidiEvent events[2] = {{0, 3, {0x90, 60, 100}}, {kFrames / 2, 3, {0x80, 60, 0}}};
    // An instrument starts from silence. An effect gets a sine of amplitude 0.5 that repeats about
    // every 100 frames, or some five times in the block.
    for (uint32_t f = 0; f < kFrames; ++f)
        left[f] = right[f] = found->instrument ? 0.0f : 0.5f * std::sin(static_cast<float>(f) * 0.0627f);
    if (!(found->instrument ? instance->Render(events, 2, left.data(), right.data(), kFrames)
                            : instance->Process(left.data(), right.data(), kFrames)))
        return 0;
    // One NaN or infinity is enough to refuse the plug-in, since in the mix it would spread to
    // every other slot's sound.
    for (uint32_t f = 0; f < kFrames; ++f)
        if (!std::isfinite(left[f]) || !std::isfinite(right[f]))
            return 0;
    info = VirtInstProbeRecord{};
    info.isSynth = found->instrument ? 1 : 0;
    CopyText(info.fullpath, sizeof(info.fullpath), bundle + uri);
    CopyText(info.filename, sizeof(info.filename), uri);
    CopyText(info.pluginName, sizeof(info.pluginName), found->name);
    CopyText(info.vendorString, sizeof(info.vendorString), found->author);
    CopyText(info.pluginProduct, sizeof(info.pluginProduct), found->name);
    info.vendorVersion = found->version;
    info.uniqueID = Lv2PluginId(uri);
    return 1;
}

bool Lv2InstrumentHost::RenderSlots(const SlotEvents (&events)[kInstrumentSlotCount], float* left, float* right,
                                    uint32_t frames) {
    std::lock_guard lock(renderLock);
    return MixLocked(0xFF, events, left, right, frames);
}

bool Lv2InstrumentHost::RenderSlot(int16_t slot, const Lv2::MidiEvent* events, size_t count, float* left, float* right,
                                   uint32_t frames) {
    if (!IsInstrumentSlot(slot))
        return false;
    // Only the entry of the slot asked for is filled. The mask keeps MixLocked from reading the
    // others or moving their instruments on in time.
    SlotEvents each[kInstrumentSlotCount];
    each[slot] = {events, count};
    std::lock_guard lock(renderLock);
    return MixLocked(static_cast<uint8_t>(1u << slot), each, left, right, frames);
}

// The caller must hold renderLock. Each slot runs instrument, effect, then gain; the sum passes
// the auxiliary effects and the master gain and is added to left and right. Since it adds, a
// caller that wants this sound alone must pass cleared buffers. False means that nothing was
// rendered and the buffers are unchanged.
bool Lv2InstrumentHost::MixLocked(uint8_t mask, const SlotEvents* events, float* left, float* right, uint32_t frames) {
    // The work buffers below have this fixed size, so longer stretches must be split by the
    // caller, as RenderLive and HostExportPart do.
    if (frames > Lv2::Instance::kMaxBlock)
        return false;
    float busLeft[Lv2::Instance::kMaxBlock] = {}, busRight[Lv2::Instance::kMaxBlock] = {};
    float l[Lv2::Instance::kMaxBlock], r[Lv2::Instance::kMaxBlock];
    bool rendered = false;
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot) {
        Slot& s = slots[slot];
        if ((mask >> slot & 1) == 0 || !s.instrument.instance)
            continue;
        // The work buffers are shared by the slots and still hold the previous slot's sound.
        std::fill(l, l + frames, 0.0f);
        std::fill(r, r + frames, 0.0f);
        if (!s.instrument.instance->Render(events[slot].events, events[slot].count, l, r, frames))
            continue;
        if (s.effect.instance)
            s.effect.instance->Process(l, r, frames);
        rendered = true;
        // A slot that is switched off is still rendered, at gain 0, so its instrument keeps up
        // with the notes and is in step when switched on again. The gain is read once, so it holds
        // for the whole block.
        const float gain = s.on ? s.gain.load() : 0.0f;
        for (uint32_t f = 0; f < frames; ++f) {
            // Clipping is judged after the gain: a sample of 0.8 at gain 1.5 gives 1.2 and sets
            // the flag. The flag then stays set through later blocks that don't clip.
            const float a = l[f] * gain, b = r[f] * gain;
            if (std::fabs(a) > 1.0f || std::fabs(b) > 1.0f)
                s.clipped = true;
            busLeft[f] += a;
            busRight[f] += b;
        }
    }
    // With no instrument heard, the auxiliary effects aren't run either, so they don't advance.
    if (!rendered)
        return false;
    // The slots' sum goes through the auxiliary effects in turn.
    for (int16_t aux = 0; aux < kAuxSlotCount; ++aux)
        if (auxSwitch[aux] && auxEffects[aux].instance)
            auxEffects[aux].instance->Process(busLeft, busRight, frames);
    const float master = masterGain;
    for (uint32_t f = 0; f < frames; ++f) {
        // The master clip test looks at the sum with whatever the buffers held before, not at the
        // host's share alone.
        left[f] += busLeft[f] * master;
        right[f] += busRight[f] * master;
        if (std::fabs(left[f]) > 1.0f || std::fabs(right[f]) > 1.0f)
            masterClipped = true;
    }
    return true;
}

void Lv2InstrumentHost::SetPlaybackOn(bool on, bool) {
    // exchange stores the new value and gives back the old, so the work is done only on a change
    // from on to off. With the flag already cleared TakeLivePacket refuses new packets, and
    // StopLive empties the queue before the instruments are silenced, so no waiting note starts
    // afterwards.
    if (playbackOn.exchange(on) && !on) {
        StopLive();
        SilenceSlots();
    }
}

// Called on the driver's thread. True means that the host has dealt with the packet, false that
// the ports should play it. A message to all channels returns false in every case, so that the
// ports get it as well.
bool Lv2InstrumentHost::TakeLivePacket(const MIDIPACKET& packet) {
    if (!playbackOn)
        return false;
    const uint8_t kind = packet.status & MidiStatus::kKindBits;
    // Only channel messages pass; system messages have no channel to route by.
    if (kind < MidiStatus::kNoteOff || kind >= MidiStatus::kSysex)
        return false;
    // Copied once, so that every test below sees the same set even if an instrument is loaded or
    // unloaded meanwhile.
    const uint8_t loaded = loadedSlots;
    if (loaded == 0)
        return false;
    // With 16 channels to a port, virtual channel 35 is slot 2 and channel 3 in it.
    const int slot = packet.virtChannel / kMidiPortChannels;
    const bool every = packet.virtChannel == kAllVirtualChannels;
    // The sign needs its own test: division rounds towards zero, so -3 / 16 would give slot 0.
    if (!every && (packet.virtChannel < 0 || slot >= kInstrumentSlotCount || (loaded >> slot & 1) == 0))
        return false;
    std::lock_guard lock(liveLock);
    // During an export the packet is dropped but claimed, or the ports would play the music live.
    if (suspended > 0)
        return !every;
    // Opened by the first packet that needs it. StartLive sets output and liveFailed, so it runs
    // under the liveLock held here.
    if (!output && !liveFailed)
        StartLive();
    // Without a sound device the ports play the channels, so that the music is still heard.
    if (!output)
        return false;
    // A dropped packet is still claimed, so that a single note doesn't jump from the instrument to
    // a port.
    if (liveEvents.size() >= kMaxLiveEvents)
        return !every;
    const auto size = static_cast<uint8_t>(1 + MidiChannelDataBytes(kind));
    auto add = [&](int16_t to, uint8_t channel) {
        liveEvents.push_back({to, {0, size, {static_cast<uint8_t>(kind | channel), packet.data[0], packet.data[1]}}});
    };
    // Each loaded slot gets the message once for every channel, with the channel put into the
    // status byte.
    if (every) {
        for (int16_t to = 0; to < kInstrumentSlotCount; ++to)
            if (loaded >> to & 1)
                for (uint8_t channel = 0; channel < kMidiPortChannels; ++channel)
                    add(to, channel);
        return false;
    }
    add(static_cast<int16_t>(slot), static_cast<uint8_t>(packet.virtChannel % kMidiPortChannels));
    return true;
}

// Runs on the sound device's thread, once for each period. It takes the waiting packets, sorts
// them by slot and mixes the period in blocks no longer than an instrument accepts.
void Lv2InstrumentHost::RenderLive(float* const* channels, int channelCount, int frames) {
    // Channels beyond the second get no sound later on, so this is what keeps them silent.
    for (int c = 0; c < channelCount; ++c)
        std::fill(channels[c], channels[c] + frames, 0.0f);
    std::vector<LiveEvent> taken;
    {
        std::lock_guard lock(liveLock);
        // Swapping empties the queue in one short step, so the driver's thread isn't kept waiting
        // while the instruments render.
        taken.swap(liveEvents);
    }
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    std::vector<Lv2::MidiEvent> events[kInstrumentSlotCount];
    for (const LiveEvent& e : taken)
        if (IsInstrumentSlot(e.slot))
            events[e.slot].push_back(e.event);
    SlotEvents first[kInstrumentSlotCount];
    // The lists are complete by now, so the pointers stay valid during the mix.
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot)
        first[slot] = {events[slot].data(), events[slot].size()};
    const SlotEvents none[kInstrumentSlotCount] = {};
    std::lock_guard lock(renderLock);
    // The packets came when due: they sound from the start of the next period.
    for (int done = 0; done < frames;) {
        // If the limit were 1024, a period of 2500 frames would go as 1024, 1024 and 452.
        const int n = std::min<int>(frames - done, Lv2::Instance::kMaxBlock);
        // The events go with the first block alone; given again, every note would be struck once
        // per block. The buffers start at zero, as MixLocked adds to them.
        MixLocked(0xFF, done == 0 ? first : none, left.data() + done, right.data() + done, static_cast<uint32_t>(n));
        done += n;
    }
    if (channelCount >= 2) {
        std::copy(left.begin(), left.end(), channels[0]);
        std::copy(right.begin(), right.end(), channels[1]);
    } else if (channelCount == 1) {
        // A mono device gets the mean of both sides: 0.8 and 0.4 give 0.6.
        for (int f = 0; f < frames; ++f)
            channels[0][f] = 0.5f * (left[f] + right[f]);
    }
}

// The caller holds liveLock, which guards the two members set here.
void Lv2InstrumentHost::StartLive() {
    // The instruments sound where the synthesizer does.
    const std::vector<std::string> names = AlsaPcmOutput::DeviceNames();
    const int32_t source = SoftSynthOutputSource();
    // A negative source, or one past the end of the list, as when a device has gone, falls back to
    // the default device.
    const std::string name =
        source >= 0 && static_cast<size_t>(source) < names.size() ? names[size_t(source)] : std::string(kLiveDevice);
    auto device = std::make_unique<AlsaPcmOutput>();
    if (!device->Open(name, static_cast<int>(kRate), 2, kLiveLatencyMs) ||
        !device->Start(
            [this](float* const* channels, int count, int frames, int64_t) { RenderLive(channels, count, frames); })) {
        // Remembered so that not every packet tries the device again. Loading an instrument or the
        // end of a suspension clears it.
        liveFailed = true;
        return;
    }
    // Set only once the device is running; a device that failed is destroyed on return and output
    // stays null.
    output = std::move(device);
}

void Lv2InstrumentHost::StopLive() {
    // The device is taken out under the lock but stopped after it: RenderLive takes liveLock too,
    // and waiting here for its last period while holding the lock would block both threads.
    // Unplayed packets are discarded.
    std::unique_ptr<AlsaPcmOutput> device;
    {
        std::lock_guard lock(liveLock);
        device = std::move(output);
        liveEvents.clear();
    }
    if (device)
        device->Stop();
}

void Lv2InstrumentHost::SuspendAudioThread() {
    AlsaPcmOutput* device = nullptr;
    {
        std::lock_guard lock(liveLock);
        // Suspensions are counted, so two exports that overlap need two resumes before live sound
        // returns. Raising the count under the lock also keeps TakeLivePacket from opening a
        // device from here on.
        ++suspended;
        device = output.get();
    }
    // Outside the lock: the thread's last period takes it.
    if (device)
        device->Stop();
}

void Lv2InstrumentHost::ResumeAudioThread() {
    std::unique_ptr<AlsaPcmOutput> stopped;
    {
        std::lock_guard lock(liveLock);
        // A resume without a suspension leaves the count at 0.
        if (suspended > 0)
            --suspended;
        if (suspended == 0) {
            // The stopped device is given up, not restarted, and a failure from before the
            // suspension is forgotten.
            stopped = std::move(output);
            liveFailed = false;
        }
    }
    // The next packet opens the device again.
    if (stopped)
        stopped->Close();
}

bool Lv2InstrumentHost::IsAudioThreadRunning() const {
    std::lock_guard lock(liveLock);
    return output && output->IsRunning();
}

std::vector<Lv2::ControlPort> Lv2InstrumentHost::SlotControls(int16_t slot, int kind) const {
    // The list is returned by value, so the caller can go through it after the lock is released.
    std::lock_guard lock(renderLock);
    const Held* held = Place(slot, kind);
    if (!held || !held->instance)
        return {};
    return held->instance->Controls();
}

float Lv2InstrumentHost::SlotControl(int16_t slot, uint32_t index, int kind) const {
    std::lock_guard lock(renderLock);
    const Held* held = Place(slot, kind);
    // An empty place gives 0, which can't be told from a control that stands at 0.
    return held && held->instance ? held->instance->Control(index) : 0.0f;
}

void Lv2InstrumentHost::SetSlotControl(int16_t slot, uint32_t index, float value, int kind) {
    std::lock_guard lock(renderLock);
    Held* held = Place(slot, kind);
    if (held && held->instance)
        held->instance->SetControl(index, value);
}

std::vector<std::string> Lv2InstrumentHost::SlotPresets(int16_t slot, int kind) const {
    std::vector<std::string> names;
    std::lock_guard lock(renderLock);
    if (const Held* held = Place(slot, kind); held && held->instance)
        for (const Lv2::Preset& preset : held->instance->Presets())
            names.push_back(preset.name);
    return names;
}

bool Lv2InstrumentHost::ApplySlotPreset(int16_t slot, int kind, size_t which) {
    std::lock_guard lock(renderLock);
    Held* held = Place(slot, kind);
    return held && held->instance && held->instance->ApplyPreset(which);
}

// Returns a new object that the caller must take over, or null for an empty place. Values are
// stored by the port's symbol, not its index, so they can be matched again by name.
PresetGlob* Lv2InstrumentHost::StateOf(int16_t slot, int kind) const {
    ControlValues values;
    {
        std::lock_guard lock(renderLock);
        const Held* held = Place(slot, kind);
        if (!held || !held->instance)
            return nullptr;
        const Lv2::Instance& instance = *held->instance;
        for (const Lv2::ControlPort& port : instance.Controls())
            values.emplace_back(port.symbol, instance.Control(port.index));
    }
    // The values are complete, so the state is written without holding up the sound thread.
    auto* state = new VirtualInstrumentPresetGlob;
    WriteControlState(values, *state);
    return state;
}

void Lv2InstrumentHost::SetStateOf(int16_t slot, int kind, const PresetGlob& state) {
    ControlValues values;
    // Read in full before the instance is touched, so a state that can't be read changes nothing.
    if (!ReadControlState(state, values))
        return;
    std::lock_guard lock(renderLock);
    Held* held = Place(slot, kind);
    if (!held || !held->instance)
        return;
    Lv2::Instance& instance = *held->instance;
    // A symbol the plug-in doesn't have is passed over, and a control the state doesn't name keeps
    // its value.
    for (const auto& [symbol, value] : values)
        for (const Lv2::ControlPort& port : instance.Controls())
            if (port.symbol == symbol)
                instance.SetControl(port.index, value);
}

bool Lv2InstrumentHost::HasEditor(int16_t slot, int kind) const {
    return !SlotControls(slot, kind).empty();
}

void Lv2InstrumentHost::ShowEditor(int16_t slot, int kind) {
    // HasEditor has released renderLock by the time it returns, so sound goes on and the editor
    // can call the host while it is open.
    if (HasEditor(slot, kind))
        RunPluginEditor(GetUiService().GetFocusWindow(), *this, slot, kind);
}

// Sends both messages on all 16 channels, 32 events in all, at frame 0 of a short block whose
// sound is thrown away. Rendering is how an instrument receives events, so a block is needed even
// though nobody hears it. The instruments are called directly and not through MixLocked, which
// leaves effects and clip flags alone.
void Lv2InstrumentHost::SilenceSlots() {
    constexpr uint8_t kAllSoundOff = 120, kAllNotesOff = 123;
    constexpr uint32_t kFrames = 64;
    std::vector<Lv2::MidiEvent> events;
    for (uint8_t channel = 0; channel < 16; ++channel)
        for (uint8_t control : {kAllNotesOff, kAllSoundOff})
            events.push_back({0, 3, {static_cast<uint8_t>(MidiStatus::kController | channel), control, 0}});
    std::vector<float> left(kFrames), right(kFrames);
    std::lock_guard lock(renderLock);
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot)
        if (slots[slot].instrument.instance)
            slots[slot].instrument.instance->Render(events.data(), events.size(), left.data(), right.data(), kFrames);
}

void Lv2InstrumentHost::ReloadSetup() {
    const int16_t document = GetCurrentDocumentNumber();
    // The set-up already loaded stays as the user has changed it since (a play command asks before every
    // performance).
    if (document <= 0 || loadedDocument == document)
        return;
    // The document left keeps what was set up for it since its set-up was loaded.
    CaptureLoadedSetup();
    // Fetched after the capture above, which must still find the old document in loadedDocument.
    VirtualInstrumentSetupRecord& record = DocumentSetup(document);
    LoadSetupIfNeeded(record);
    ApplySetupToHost(*this, record);
    // Set last, once the set-up is in place; from then on the test above skips this document.
    loadedDocument = document;
    setupStale = 0;
}

Lv2InstrumentHost& CreateVirtualInstrumentHost() {
    if (!theLv2Host) {
        // Built before the lock is taken, so the driver's thread waits only for the pointer to be
        // moved.
        auto host = std::make_unique<Lv2InstrumentHost>();
        std::lock_guard lock(hostLock);
        theLv2Host = std::move(host);
    }
    return *theLv2Host;
}

void DestroyVirtualInstrumentHost() {
    // Declared outside the locked block, so the host is destroyed after hostLock is released.
    // Packets that arrive during the teardown find no host and go to the ports.
    std::unique_ptr<Lv2InstrumentHost> host;
    {
        std::lock_guard lock(hostLock);
        host = std::move(theLv2Host);
    }
}

Lv2InstrumentHost& HostForCurrentDocument() {
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    // The first use scans for plug-ins, and it does so before the document is checked: loading a
    // set-up looks its plug-ins up in the scanned lists.
    if (host.notStarted) {
        host.RescanPlugins();
        host.notStarted = 0;
    }
    host.CheckDocument();
    host.Service();
    return host;
}

Lv2InstrumentHost* HostPlayingCurrentDocument() {
    if (GetCurrentDocumentNumber() <= 0 || !IsCurrentDocumentPlaybackOn())
        return nullptr;
    // With no host yet, the stored plug-in ids are enough to tell whether one is needed, so a
    // document without instruments is spared the plug-in scan. A host that already exists is used
    // without this test.
    if (!theLv2Host) {
        bool named = false;
        for (int16_t slot = 0; slot < kInstrumentSlotCount && !named; ++slot)
            named = StoredSlotPluginId(slot) != 0;
        if (!named)
            return nullptr;
    }
    Lv2InstrumentHost& host = HostForCurrentDocument();
    return host.IsPlaybackOn() ? &host : nullptr;
}

namespace {

// Due packets of the channels the host's instruments play go to them while a host exists.
[[maybe_unused]] const bool livePacketsRegistered = [] {
    MidiDriverHost answers;
    answers.sendToInstruments = [](const MIDIPACKET& packet) {
        // Held until the packet has been dealt with, so DestroyVirtualInstrumentHost can't take
        // the host away in the middle. TakeLivePacket takes liveLock inside it, so code that holds
        // liveLock must not ask for hostLock.
        std::lock_guard lock(hostLock);
        return theLv2Host && theLv2Host->TakeLivePacket(packet);
    };
    RegisterMidiDriverHost(answers);
    return true;
}();

} // namespace
