#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"

#include "Platform/Media/Lv2Instruments.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cmath>
#include <cstring>

struct Lv2InstrumentHost::Slot {
    std::unique_ptr<Lv2::Instance> instance;
    VirtInstPluginFileInfo plugin;
    float gain = 1.0f;
    bool on = true;
    bool clipped = false;
};

namespace {

std::unique_ptr<Lv2InstrumentHost> theLv2Host;

void CopyText(char* field, size_t size, const std::string& text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

} // namespace

int32_t Lv2PluginId(const std::string& uri) {
    uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : uri) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

Lv2InstrumentHost::Lv2InstrumentHost() : slots(new Slot[kInstrumentSlotCount]) {}
Lv2InstrumentHost::~Lv2InstrumentHost() = default;

std::string Lv2InstrumentHost::GetInstrumentPluginName(int16_t slot) const {
    return IsInstrumentSlot(slot) && slots[slot].instance ? slots[slot].plugin.pluginName : std::string();
}

bool Lv2InstrumentHost::LoadInto(int16_t slot, const VirtInstPluginFileInfo& plugin) {
    std::string error;
    std::unique_ptr<Lv2::Instance> instance = Lv2::Instance::Open(plugin.parent, plugin.filename, kRate, &error);
    if (!instance)
        return false;
    slots[slot].instance = std::move(instance);
    slots[slot].plugin = plugin;
    slots[slot].clipped = false;
    SetInstrumentLoaded(slot, 1);
    return true;
}

bool Lv2InstrumentHost::LoadInstrumentPlugin(int16_t slot, const std::string& name) {
    if (!IsInstrumentSlot(slot))
        return false;
    for (const VirtInstPluginFileInfo& plugin : instrumentPlugins)
        if (plugin.pluginName == name)
            return LoadInto(slot, plugin);
    return false;
}

bool Lv2InstrumentHost::LoadInstrumentById(int16_t slot, int32_t id) {
    if (!IsInstrumentSlot(slot))
        return false;
    for (const VirtInstPluginFileInfo& plugin : instrumentPlugins)
        if (plugin.uniqueID == id)
            return LoadInto(slot, plugin);
    return false;
}

void Lv2InstrumentHost::GetInstrumentIdentity(int16_t slot, PluginIdentity& identity) const {
    identity = PluginIdentity();
    if (!IsInstrumentSlot(slot) || !slots[slot].instance)
        return;
    const VirtInstPluginFileInfo& p = slots[slot].plugin;
    identity.uniqueID = p.uniqueID;
    identity.values[0] = p.vendorVersion;
    CopyText(identity.texts[0], sizeof(identity.texts[0]), p.pluginName);
    CopyText(identity.texts[1], sizeof(identity.texts[1]), p.filename);
    CopyText(identity.texts[2], sizeof(identity.texts[2]), p.parent);
    CopyText(identity.texts[3], sizeof(identity.texts[3]), p.vendorString);
}

float Lv2InstrumentHost::GetSlotGain(int16_t slot) const {
    return IsInstrumentSlot(slot) ? slots[slot].gain : 1.0f;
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

void Lv2InstrumentHost::UnloadInstrument(int16_t slot) {
    if (!IsInstrumentSlot(slot))
        return;
    slots[slot].instance.reset();
    slots[slot].plugin.Reset();
    SetInstrumentLoaded(slot, 0);
}

void Lv2InstrumentHost::ResetSlotClip(int16_t slot) {
    if (IsInstrumentSlot(slot))
        slots[slot].clipped = false;
}

void Lv2InstrumentHost::ReleaseSetup() {
    for (int16_t slot = 0; slot < kInstrumentSlotCount; ++slot)
        UnloadInstrument(slot);
}

std::vector<std::string> Lv2InstrumentHost::DefaultPluginFolders() const {
    std::vector<std::string> folders = Lv2::SearchFolders();
    for (const std::string& folder : VirtualInstrumentHost::DefaultPluginFolders())
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    return folders;
}

void Lv2InstrumentHost::ScanFolder(const std::string& folder, std::deque<VirtInstPluginFileInfo>& candidates) const {
    for (const std::string& bundle : Lv2::BundlesInFolder(folder))
        for (const Lv2::PluginDescription& plugin : Lv2::PluginsInBundle(bundle)) {
            VirtInstPluginFileInfo info;
            info.FillFromDirectoryEntry(plugin.uri, plugin.createdTime, plugin.writtenTime, plugin.bundle);
            candidates.push_back(std::move(info));
        }
}

int Lv2InstrumentHost::ProbePlugin(const std::u16string& folder, const std::u16string& name,
                                   VirtInstProbeRecord& info) {
    const std::string bundle = Utf16ToUtf8(folder), uri = Utf16ToUtf8(name);
    const std::vector<Lv2::PluginDescription> plugins = Lv2::PluginsInBundle(bundle);
    const auto found =
        std::find_if(plugins.begin(), plugins.end(), [&](const Lv2::PluginDescription& p) { return p.uri == uri; });
    if (found == plugins.end())
        return 0;
    std::string error;
    std::unique_ptr<Lv2::Instance> instance = Lv2::Instance::Open(bundle, uri, kRate, &error);
    if (!instance)
        return 0;
    // A plug-in is usable when a note through it gives finite samples.
    constexpr uint32_t kFrames = 512;
    std::vector<float> left(kFrames), right(kFrames);
    const Lv2::MidiEvent events[2] = {{0, 3, {0x90, 60, 100}}, {kFrames / 2, 3, {0x80, 60, 0}}};
    if (!instance->Render(events, 2, left.data(), right.data(), kFrames))
        return 0;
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

bool Lv2InstrumentHost::RenderSlot(int16_t slot, const Lv2::MidiEvent* events, size_t count, float* left, float* right,
                                   uint32_t frames) {
    if (!IsInstrumentSlot(slot) || !slots[slot].instance || frames > Lv2::Instance::kMaxBlock)
        return false;
    Slot& s = slots[slot];
    std::vector<float> l(frames), r(frames);
    if (!s.instance->Render(events, count, l.data(), r.data(), frames))
        return false;
    const float gain = s.on ? s.gain : 0.0f;
    for (uint32_t f = 0; f < frames; ++f) {
        const float a = l[f] * gain, b = r[f] * gain;
        if (std::fabs(a) > 1.0f || std::fabs(b) > 1.0f)
            s.clipped = true;
        left[f] += a * masterGain;
        right[f] += b * masterGain;
        if (std::fabs(left[f]) > 1.0f || std::fabs(right[f]) > 1.0f)
            masterClipped = true;
    }
    return true;
}

Lv2InstrumentHost& CreateVirtualInstrumentHost() {
    if (!theLv2Host)
        theLv2Host = std::make_unique<Lv2InstrumentHost>();
    return *theLv2Host;
}

void DestroyVirtualInstrumentHost() {
    theLv2Host.reset();
}
