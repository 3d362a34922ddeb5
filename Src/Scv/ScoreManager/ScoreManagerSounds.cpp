// The sound and device side of the Score Manager's rows: the name and device of a row's route sound, the value of
// the sound column, whether a row's sound can play, and the choice texts of the device and instance columns.
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Uuid.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/Soundmap.h"
#include "Scv/PlaybackModel/RouteHandlers.h"
#include "Scv/ScoreManager/RouteRecord.h"
#include "Scv/ScoreManager/ScoreManagerNodes.h"

#include <algorithm>
#include <cstring>

namespace {

// Works out which sound and device a row's cells show. Rows reduce their entries, staves or child
// rows to one route or a mixed answer, and DescribeRoute turns a route into a name and a code
// through its sound id, the soundmap of that sound and the plug-in on its port. IsSoundUnavailable
// keeps its verdict in the node, where GetSoundDeviceChoices sets it anew. The device usage
// registry is shared by all rows; RebuildDeviceUsageRegistry must fill it before its ports can be
// read.
constexpr int kInstancePorts = 8;

// The text pointer can be null, and building a std::u16string from null is undefined, so a missing
// text becomes an empty string.
std::u16string SoundText(LibraryString::Id id) {
    const ScvUString text = ScvUString::FromStringId(id);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

std::u16string SoundmapText(const ScvStringUTF8& name) {
    const ScvUString text(name);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

std::u16string PortNumberText(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// One registry for the whole program, made on first use; rows read it while
// RebuildDeviceUsageRegistry empties and refills it in place.
DeviceUsageRegistry& UsageRegistry() {
    static DeviceUsageRegistry registry;
    return registry;
}

// The plug-in that plays a port (0 while the port has none; no port: no route).
int32_t PortPluginCode(int port) {
    if (port < 0)
        return DeviceCode::kNoRoute;
    RouteHostServices* host = GetRouteHostServices();
    // Without host services the port's plug-in can't be asked for; kNotOwnDevice then makes
    // IsSoundUnavailable answer true for a route whose sound isn't found.
    return host ? host->SlotPluginId(static_cast<int16_t>(port)) : DeviceCode::kNotOwnDevice;
}

// The rows agree while neither code is -3; in virtual-instrument mode by name, else by code.
bool SameRouteSound(const std::u16string& name, int32_t code, const std::u16string& previousName,
                    int32_t previousCode) {
    if (code == DeviceCode::kNothing || previousCode == DeviceCode::kNothing)
        return true;
    // When codes decide, two differing names can still count as the same sound; the callers then
    // show the last name they compared.
    return IsVirtualInstrumentHostActive() ? name == previousName : code == previousCode;
}

// Keeps the soundmap the rows share and the id of the instrument's sound in it, but sets no sound,
// so a parent row that combines this cell treats it as mixed too.
SoundCell MixedSoundCell(SVSoundmap* soundmap, const SVInstrumentData* instrument) {
    SoundCell cell;
    cell.soundmap = soundmap;
    cell.text = SoundText(LibraryString::NoSoundGroup);
    if (const SVSound* sound = GetInstrumentDatabase()->GetSoundForInstrument(instrument, soundmap, false))
        cell.soundID = sound->databaseId;
    return cell;
}

} // namespace

// Tells that virtual playback is on, not that the host can serve this document. The choice lists
// and SameRouteSound go by this, the plug-in checks by IsVirtualInstrumentHostReady.
bool IsVirtualInstrumentHostActive() {
    RouteHostServices* host = GetRouteHostServices();
    return host && host->IsVirtualPlaybackOn();
}

bool IsVirtualInstrumentHostReady() {
    RouteHostServices* host = GetRouteHostServices();
    return host && host->IsReadyForDocument();
}

std::deque<RoutePluginInfo> GetVirtualInstrumentPluginList() {
    return {};
}

// True only when the route's sound id finds a sound with a soundmap, whose name is then given;
// otherwise the name is the route's own and the code its port's plug-in. With bySoundmap the code
// is a soundmap's database id instead of a plug-in code, so codes fetched with different settings
// must not be compared.
bool DescribeRoute(int16_t route, std::u16string& name, int32_t& code, bool bySoundmap) {
    const PlaybackRoute record = LoadRoute(route);
    // The division drops the channel within the port: 2 * kChannelsPerSlot + 5 gives port 2. A
    // negative channel value is caught first, as it belongs to no port.
    const int port = record.channel < 0 ? -1 : record.channel / kChannelsPerSlot;
    const int32_t portCode = PortPluginCode(port);
    UuidBytes uuid{};
    std::memcpy(uuid.data(), record.soundId, uuid.size());
    const SVSound* sound = GetInstrumentDatabase()->FindSoundByUuid(uuid);
    if (!sound || !sound->soundmap) {
        name.clear();
        LoadRouteName(route, name);
        code = portCode;
        return false;
    }
    const int32_t pluginCode = FourCharCode(sound->soundmap->pluginId);
    name = SoundmapText(sound->soundmap->name);
    code = bySoundmap ? sound->soundmap->databaseId : pluginCode;
    // Compares plug-in codes even when bySoundmap has put a database id into code. The result
    // stays true here, so a caller learns of the mismatch from kNotOwnDevice alone.
    if (!IsVirtualInstrumentHostReady() && pluginCode != portCode && pluginCode != kSoftSynthPluginCode) {
        name = SoundText(LibraryString::SoundNotOnDeviceText);
        code = DeviceCode::kNotOwnDevice;
    }
    return true;
}

bool ScoreManagerTreeNode::GetRouteName(std::u16string& name, int32_t& code, bool bySoundmap) const {
    // Set to the mixed answer first, so that the early returns below which find a disagreement
    // need set nothing.
    name = SoundText(LibraryString::NoSoundGroup);
    code = DeviceCode::kMixed;
    const int16_t route = GetKind() == Kind::Layer ? GetEntryRoute(*this, GetLayerIndex()) : GetCommonRoute(*this);
    if (route == NodeValue::kNone) {
        name = SoundText(LibraryString::NoOutputDeviceText);
        code = DeviceCode::kNoRoute;
        return false;
    }
    if (route >= 0)
        return DescribeRoute(route, name, code, bySoundmap);
    // A mixed route need not mean a mixed sound: entries on routes 3 and 5 whose sounds lie in one
    // soundmap still give one name. An entry without a route ends the search as mixed.
    std::u16string lastName;
    int32_t lastCode = DeviceCode::kNothing;
    bool result = false;
    for (int e = 0; e < PlaySpecEntry::kCount; ++e) {
        const int16_t entryRoute = GetEntryRoute(*this, e);
        if (entryRoute < 0)
            return false;
        std::u16string entryName;
        int32_t entryCode = DeviceCode::kNoRoute;
        result = DescribeRoute(entryRoute, entryName, entryCode, bySoundmap);
        if (e > 0 && !SameRouteSound(entryName, entryCode, lastName, lastCode))
            return false;
        lastName = entryName;
        lastCode = entryCode;
    }
    name = lastName;
    code = lastCode;
    return result;
}

bool ScoreManagerInstrumentNode::GetRouteName(std::u16string& name, int32_t& code, bool bySoundmap) const {
    name = SoundText(LibraryString::NoSoundGroup);
    code = DeviceCode::kMixed;
    std::u16string lastName;
    int32_t lastCode = DeviceCode::kNothing;
    bool result = false, any = false;
    const size_t count = GetStaffList().size();
    for (size_t n = 0; n < count; ++n) {
        const ScoreManagerTreeNode* staff = GetStaffNode(static_cast<int>(n));
        if (!staff)
            continue;
        std::u16string staffName;
        int32_t staffCode = DeviceCode::kNoRoute;
        result = staff->GetRouteName(staffName, staffCode, bySoundmap);
        // The flag, not n, marks the first staff compared, since missing staff nodes are skipped.
        // With no staff at all the mixed answer stands.
        if (any && !SameRouteSound(staffName, staffCode, lastName, lastCode))
            return false;
        lastName = staffName;
        lastCode = staffCode;
        any = true;
    }
    if (!any)
        return false;
    name = lastName;
    code = lastCode;
    return result;
}

SoundCell ScoreManagerTreeNode::GetFallbackSoundCell() const {
    SoundCell cell;
    std::u16string name;
    int32_t code = DeviceCode::kNoRoute;
    // Asks for the plug-in code, not the soundmap's id: a database id could also be above zero and
    // would pass the test below as a foreign plug-in.
    GetRouteName(name, code, false);
    if (code > 0 && code != kSoftSynthPluginCode)
        cell.text = SoundText(LibraryString::OtherPluginSoundText);
    return cell;
}

// Three outcomes: a route without a name gives the fallback cell with both flags false; a name
// whose sound isn't found gives a cell of text only; a found sound fills in soundmap and sound.
// Each caller decides by the flags what to do with the middle case.
SoundCell ScoreManagerTreeNode::RouteSoundCell(int16_t route, bool& named, bool& found) const {
    named = found = false;
    std::u16string name;
    if (!LoadRouteName(route, name) || name.empty())
        return GetFallbackSoundCell();
    named = true;
    SoundCell cell;
    cell.text = name;
    UuidBytes uuid{};
    std::memcpy(uuid.data(), LoadRoute(route).soundId, uuid.size());
    if (SVSound* sound = GetInstrumentDatabase()->FindSoundByUuid(uuid)) {
        found = true;
        cell.soundmap = sound->soundmap;
        cell.sound = sound;
    }
    return cell;
}

SoundCell ScoreManagerTreeNode::CombinedSoundCell() const {
    SoundCell current;
    bool different = false;
    bool first = true;
    std::u16string lastName;
    int32_t lastCode = DeviceCode::kNoRoute;
    int16_t lastRoute = NodeValue::kNothing;
    for (const ScoreManagerTreeNode* child : children) {
        if (child->GetKind() == Kind::InstrumentChange)
            continue;
        std::u16string name;
        int32_t code = DeviceCode::kNoRoute;
        const bool valid = child->GetRouteName(name, code, true);
        // Codes are soundmap ids here, so children of different soundmaps give an empty cell,
        // while different sounds of one soundmap go on to the route test.
        if (!first &&
            ((!lastName.empty() && name != lastName) || (lastCode != DeviceCode::kNoRoute && code != lastCode)))
            return SoundCell();
        lastName = name;
        lastCode = code;
        current = child->GetSoundCell();
        const int16_t route = child->GetRouteID();
        // Children on routes 3 and 5 of one soundmap pass the test above; then 5 differs from 3
        // and the row becomes a mixed cell that keeps the soundmap. Later children are not looked
        // at.
        if (!valid || !current.sound || (lastRoute != NodeValue::kNothing && route != lastRoute)) {
            different = true;
            break;
        }
        lastRoute = route;
        first = false;
    }
    if (different && current.soundmap)
        return MixedSoundCell(current.soundmap, instrument);
    return current;
}

SoundCell ScoreManagerTreeNode::GetSoundCell() const {
    return CombinedSoundCell();
}

SoundCell ScoreManagerInstrumentNode::GetSoundCell() const {
    if (IsMultiStaff())
        return CombinedSoundCell();
    return children.empty() ? SoundCell() : children.front()->GetSoundCell();
}

SoundCell ScoreManagerStaffNode::GetSoundCell() const {
    if (IsSoundUnavailable())
        return SoundCell();
    const int16_t route = GetCommonRoute(*this);
    if (route >= 0) {
        bool named = false, found = false;
        SoundCell cell = RouteSoundCell(route, named, found);
        // A named route whose sound isn't found is not shown by its name here; like a mixed route,
        // it leaves the answer to the layer rows.
        if (!named || found)
            return cell;
    }
    return CombinedSoundCell();
}

SoundCell ScoreManagerLayerNode::GetSoundCell() const {
    if (IsSoundUnavailable())
        return SoundCell();
    const int16_t route = GetEntryRoute(*this, entry);
    if (route < 0)
        return SoundCell();
    bool named = false, found = false;
    // Unlike a staff row, a layer keeps the text-only cell when the route's name has no sound
    // behind it.
    return RouteSoundCell(route, named, found);
}

SoundCell ScoreManagerInstrumentChangeNode::GetSoundCell() const {
    if (IsSoundUnavailable())
        return SoundCell();
    const int16_t route = GetCommonRoute(*this);
    if (route == NodeValue::kMixed) {
        std::u16string name;
        int32_t code = DeviceCode::kNoRoute;
        // The soundmap flag must be true: the code is used next as a database id to look up the
        // soundmap.
        GetRouteName(name, code, true);
        return MixedSoundCell(GetInstrumentDatabase()->GetSoundmap(code), instrument);
    }
    if (route < 0)
        return SoundCell();
    bool named = false, found = false;
    SoundCell cell = RouteSoundCell(route, named, found);
    return !named || found ? cell : SoundCell();
}

bool ScoreManagerTreeNode::IsSoundUnavailable() const {
    // Only a true verdict is kept; a false one is worked out again on each call. The flag stays
    // set until GetSoundDeviceChoices clears it.
    if (soundUnavailable)
        return true;
    std::u16string name;
    int32_t code = DeviceCode::kNoRoute;
    GetRouteName(name, code, false);
    soundUnavailable = code == DeviceCode::kNotOwnDevice;
    if (soundUnavailable)
        return true;
    if (IsVirtualInstrumentHostReady()) {
        // The services pointer needs no null test, because IsVirtualInstrumentHostReady has just
        // found it.
        soundUnavailable = !GetRouteHostServices()->IsPluginAvailable(code);
    } else if (code == kSoftSynthPluginCode) {
        soundUnavailable = false;
    } else {
        const std::deque<RoutePluginInfo> plugins = GetVirtualInstrumentPluginList();
        soundUnavailable = std::none_of(plugins.begin(), plugins.end(),
                                        [code](const RoutePluginInfo& plugin) { return plugin.id == code; });
    }
    return soundUnavailable;
}

std::u16string ScoreManagerTreeNode::GetDeviceChoices() const {
    return IsVirtualInstrumentHostActive() ? GetSoundDeviceChoices() : GetPortChoices();
}

bool ScoreManagerTreeNode::AppendSoundmapChoices(std::u16string& text) const {
    const std::vector<SVSoundmap*> soundmaps = GetInstrumentDatabase()->GetAvailableSoundmaps();
    for (const SVSoundmap* soundmap : soundmaps) {
        const std::u16string name = SoundmapText(soundmap->name);
        // An empty text takes the first soundmap as its shown value too.
        text += text.empty() ? name + u"\n" + name : u"\n" + name;
    }
    return !soundmaps.empty();
}

bool ScoreManagerTreeNode::IsAvailableDevice(int32_t code, const std::deque<RoutePluginInfo>& plugins) {
    return std::any_of(plugins.begin(), plugins.end(), [code](const RoutePluginInfo& p) { return p.id == code; }) ||
           code == kSoftSynthPluginCode;
}

std::u16string ScoreManagerTreeNode::GetSoundDeviceChoices() const {
    std::u16string text =
        SoundText(LibraryString::NoOutputDeviceText) + u"\n" + SoundText(LibraryString::TableCellNoChoice);
    AppendSoundmapChoices(text);
    const std::deque<RoutePluginInfo> plugins = GetVirtualInstrumentPluginList();
    if (!plugins.empty())
        text += u"\n" + SoundText(LibraryString::TableCellNoChoice);
    std::u16string current;
    int32_t code = DeviceCode::kNoRoute;
    const bool valid = GetRouteName(current, code, false);
    for (const RoutePluginInfo& plugin : plugins) {
        text += u"\n" + plugin.name;
        // Without a soundmap the name is the route's own or a general text, so the name of the
        // plug-in with the same code is shown instead.
        if (!valid && code == plugin.id)
            current = plugin.name;
    }
    // Cleared before the test, so that a row whose device has come back is not held to an earlier
    // verdict.
    soundUnavailable = false;
    if (code == DeviceCode::kNotOwnDevice || (code > 0 && !IsAvailableDevice(code, plugins))) {
        soundUnavailable = true;
        current = SoundText(LibraryString::SoundNotOnDeviceText);
    }
    return current + u"\n" + text;
}

std::deque<int16_t> ScoreManagerTreeNode::GetInstancesUsingDevice() const {
    std::u16string name;
    int32_t code = DeviceCode::kNoRoute;
    GetRouteName(name, code, false);
    std::deque<int16_t> ports;
    if (IsVirtualInstrumentHostReady()) {
        for (int16_t slot = 0; slot < kInstancePorts; ++slot) {
            const int32_t plugin = GetVirtualInstrumentSlotPlugin(slot);
            // An empty slot reports 0; without the first test it would count as an instance for a
            // row whose own code is 0.
            if (plugin != 0 && plugin == code)
                ports.push_back(slot);
        }
        return ports;
    }
    // The first match is enough, since the rebuild keeps one record for each code. The ports are
    // those of the last rebuild, not of the routes as they stand now.
    for (const DeviceUsage& usage : UsageRegistry())
        if (usage.code == code)
            return usage.ports;
    return ports;
}

std::u16string ScoreManagerTreeNode::GetInstanceChoices() const {
    const int port = GetPort();
    if (port < 0)
        return std::u16string();
    const std::u16string current = PortNumberText(port + 1);
    std::u16string text = current;
    const std::deque<int16_t> ports = GetInstancesUsingDevice();
    for (const int16_t p : ports)
        text += u"\n" + PortNumberText(p + 1);
    text += u"\n";
    // Ports count from 0 but are shown from 1: port 1 with ports 0 and 1 in use gives 2, 1, 2 and
    // the new-instance choice. If no port is listed, the row's own number is the sole choice.
    text += ports.empty() ? current : SoundText(LibraryString::NewDeviceInstanceChoice);
    return text;
}

const DeviceUsageRegistry& GetDeviceUsageRegistry() {
    return UsageRegistry();
}

void RebuildDeviceUsageRegistry() {
    DeviceUsageRegistry& registry = UsageRegistry();
    registry.clear();
    for (int16_t route = 0; route < kRouteCount; ++route) {
        if (!RouteExists(route))
            continue;
        std::u16string name;
        int32_t code = DeviceCode::kNoRoute;
        // Keyed by plug-in code, as GetInstancesUsingDevice looks it up; soundmap ids would not
        // match there.
        DescribeRoute(route, name, code, false);
        RouteRecord record;
        record.Load(route);
        const int16_t port = record.GetPort();
        const auto found =
            std::find_if(registry.begin(), registry.end(), [code](const DeviceUsage& u) { return u.code == code; });
        // Routes of one code on ports 0, 0 and 1 end as a single record with ports 0 and 1, in the
        // order the routes first use them.
        if (found == registry.end())
            registry.push_back(DeviceUsage{code, {port}});
        else if (std::find(found->ports.begin(), found->ports.end(), port) == found->ports.end())
            found->ports.push_back(port);
    }
}
