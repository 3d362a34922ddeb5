// The playback settings of the Instruments page's rows: mute, solo, volume, pan, the output port, the MIDI channel
// and the program. A row stands for its staff (a layer row for one entry of it, an instrument-change row for the
// staff style that changes the instrument, an instrument of several staves for all of them); staves go through the
// instrument playback model, so that the mixer and a running performance follow, staff styles through their own
// play records.

#include "Scv/ScoreManager/ScoreManagerInstruments.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

using RowKind = ScoreManagerTreeNode::Kind;

constexpr int kRowVolumeController = 7, kRowPanController = 10;
constexpr int kHighestRowValue = 127, kHighestRowChannel = 15;
constexpr int kRowPorts = 8;
// The device column's entries: none, a separator, then the ports.
constexpr int kFirstPortChoice = 2;

// What a row's playback change reaches: a staff or a staff style, all its entries (-1) or one.
struct PlaybackTarget {
    int16_t number = 0;
    bool style = false;
    int entry = -1;
};

std::vector<PlaybackTarget> TargetsOf(const ScoreManagerTreeNode& node) {
    switch (node.GetKind()) {
    case RowKind::InstrumentChange:
        if (node.GetStaffStyleID() > 0)
            return {PlaybackTarget{node.GetStaffStyleID(), true, -1}};
        return {PlaybackTarget{node.GetStaffID(true), false, -1}};
    case RowKind::Layer:
        return {PlaybackTarget{node.GetStaffID(true), false, node.GetLayerIndex()}};
    case RowKind::Staff:
        return {PlaybackTarget{node.GetStaffID(false), false, -1}};
    case RowKind::Instrument: {
        std::vector<PlaybackTarget> out;
        for (const int16_t staff : node.GetStaffList())
            out.push_back(PlaybackTarget{staff, false, -1});
        return out;
    }
    default:
        return {};
    }
}

// The model of the current document as the staves stand now; the model's slot of a staff, -1 for none.
InstrumentPlaybackModel& CurrentModel() {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    model.Rebuild(false);
    return model;
}

int SlotOf(const InstrumentPlaybackModel& model, int16_t staff) {
    const int slot = model.SlotOfStaff(staff);
    return staff != 0 && model.GetSlotStaff(slot) == staff ? slot : -1;
}

// One undo step for a change of several records; a change that wrote nothing leaves no step.
class PlaybackEdit {
public:
    explicit PlaybackEdit(int32_t caption) { StartEditTransaction(caption); }
    ~PlaybackEdit() { EndEditTransaction(false, true); }
    PlaybackEdit(const PlaybackEdit&) = delete;
    PlaybackEdit& operator=(const PlaybackEdit&) = delete;
};

// The flag (mute or solo) of the target's entries set; a staff style's record directly.
void SetTargetFlag(InstrumentPlaybackModel& model, const PlaybackTarget& target, bool solo, bool on) {
    if (target.style) {
        SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(static_cast<uint16_t>(target.number), true);
        for (int i = 0; i < PlaySpecEntry::kCount; ++i)
            if (target.entry < 0 || target.entry == i)
                solo ? spec.SetSolo(i, on) : spec.SetPlaying(i, !on);
        spec.Save(static_cast<uint16_t>(target.number), true);
        return;
    }
    const int slot = SlotOf(model, target.number);
    if (slot < 0)
        return;
    solo ? model.SetSolo(slot, target.entry, on) : model.SetPlays(slot, target.entry, !on);
}

// The target's entries routed to the route (kRouteUnset: none).
void RouteTarget(InstrumentPlaybackModel& model, const PlaybackTarget& target, int16_t route) {
    if (target.style) {
        for (int i = 0; i < PlaySpecEntry::kCount; ++i)
            if (target.entry < 0 || target.entry == i)
                SetPlaySpecRoute(static_cast<uint16_t>(target.number), true, i, route);
        return;
    }
    const int slot = SlotOf(model, target.number);
    if (slot < 0)
        return;
    if (target.entry < 0)
        model.SetSlotRoute(slot, route);
    else
        model.SetEntryRoute(slot, target.entry, route, true);
}

// The routes the targets play through now.
std::set<int16_t> RoutesOf(const std::vector<PlaybackTarget>& targets) {
    std::set<int16_t> routes;
    for (const PlaybackTarget& target : targets)
        for (int i = 0; i < PlaySpecEntry::kCount; ++i)
            if (target.entry < 0 || target.entry == i)
                if (const int16_t route = GetPlaySpecRoute(static_cast<uint16_t>(target.number), target.style, i);
                    route >= 0 && RouteExists(route))
                    routes.insert(route);
    return routes;
}

// A new route like the model route (its patch, map, sound and name) on the channel value.
int16_t NewRouteLike(int16_t model, int16_t channel, const SVInstrumentData* instrument) {
    const int16_t route = FirstFreeRoute();
    if (route == kNoRoute)
        return kNoRoute;
    PlaybackRoute record = model >= 0 ? LoadRoute(model) : PlaybackRoute{};
    std::u16string name;
    if (model >= 0) {
        LoadRouteName(model, name);
    } else if (instrument) {
        if (const SVSound* sound = GetInstrumentDatabase()->GetSoundForInstrument(instrument, nullptr, false)) {
            record.patch = sound->patch;
            std::memcpy(record.soundId, sound->uuid.data(), sizeof record.soundId);
            const ScvUString text(sound->name);
            name = text.GetText() ? text.GetText() : u"";
        }
    }
    record.channel = channel;
    if (!SaveRoute(route, record))
        return kNoRoute;
    SaveRouteName(route, name);
    return route;
}

void RefreshRows(ScoreManagerInstrumentsView* view) {
    if (view)
        view->RefreshTable();
}

// Every route of the row changed in one playback edit, then the rows shown again; false when the row has none.
template <class Change>
bool ChangeRowRoutes(const ScoreManagerTreeNode* node, int32_t caption, ScoreManagerInstrumentsView* view,
                     Change change) {
    if (!node)
        return false;
    const std::set<int16_t> routes = RoutesOf(TargetsOf(*node));
    if (routes.empty())
        return false;
    InstrumentPlaybackModel& model = CurrentModel();
    {
        const PlaybackEdit edit(caption);
        for (const int16_t route : routes)
            change(model, route);
    }
    RefreshRows(view);
    return true;
}

} // namespace

bool ScoreManagerInstrumentsController::ToggleNodeFlag(const ScoreManagerTreeNode* node, bool solo) {
    if (!node)
        return false;
    const std::vector<PlaybackTarget> targets = TargetsOf(*node);
    if (targets.empty())
        return false;
    // A mixed state, like an off one, switches every staff of the row the same way.
    const bool on = solo ? node->GetSoloState() == NodeValue::kSoloOff : node->GetMuteState() == NodeValue::kMuteOff;
    InstrumentPlaybackModel& model = CurrentModel();
    {
        const PlaybackEdit edit(solo ? LibraryString::SetSoloCaption : LibraryString::SetMuteCaption);
        for (const PlaybackTarget& target : targets)
            SetTargetFlag(model, target, solo, on);
    }
    RefreshRows(view);
    return true;
}

bool ScoreManagerInstrumentsController::ToggleNodeRecordTarget(const ScoreManagerTreeNode* node) {
    if (!node)
        return false;
    InstrumentPlaybackModel& model = CurrentModel();
    const std::deque<int16_t> staves = node->GetStaffList();
    if (node->GetKind() == RowKind::Instrument && staves.size() > 1) {
        const bool recording = node->GetRecordState() != NodeValue::kRecordNone;
        if (!recording && GetTranscriptionRecordMode() != kMultiStaffRecordMode) {
            const auto* instrument = static_cast<const ScoreManagerInstrumentNode*>(node);
            return ToggleNodeRecordTarget(instrument->GetStaffNode(0));
        }
        for (const int16_t staff : staves)
            if (const int slot = SlotOf(model, staff); slot >= 0)
                model.SetSlotArmedState(slot, !recording);
        RefreshRows(view);
        return true;
    }
    if (node->GetKind() == RowKind::Layer && node->GetRecordState() == NodeValue::kRecordNever)
        return false;
    const int slot = SlotOf(model, node->GetStaffID(true));
    if (slot < 0)
        return false;
    model.ToggleArm(slot, node->GetKind() == RowKind::Layer ? node->GetLayerIndex() : -1);
    RefreshRows(view);
    return true;
}

bool ScoreManagerInstrumentsController::SetNodeController(const ScoreManagerTreeNode* node, int value, int controller) {
    if (!node)
        return false;
    const std::vector<PlaybackTarget> targets = TargetsOf(*node);
    if (targets.empty())
        return false;
    const auto clamped = static_cast<int16_t>(std::clamp(value, 0, kHighestRowValue));
    InstrumentPlaybackModel& model = CurrentModel();
    {
        const PlaybackEdit edit(controller == kRowVolumeController ? LibraryString::SetVolumeCaption
                                                                   : LibraryString::SetPanCaption);
        for (const PlaybackTarget& target : targets)
            model.SetStaffChannelControl(target.number, target.style, target.entry, clamped, controller);
    }
    RefreshRows(view);
    return true;
}

bool ScoreManagerInstrumentsController::SetVolume(const ScoreManagerTreeNode* node, int value) {
    return SetNodeController(node, value, kRowVolumeController);
}

bool ScoreManagerInstrumentsController::SetPan(const ScoreManagerTreeNode* node, int value) {
    return SetNodeController(node, value, kRowPanController);
}

bool ScoreManagerInstrumentsController::SetChannel(const ScoreManagerTreeNode* node, int channel) {
    if (!node)
        return false;
    const int16_t route = node->GetRouteID();
    if (route < 0)
        return false;
    const int port = std::max(0, node->GetPort());
    const auto value = static_cast<int16_t>(port * kChannelsPerSlot + std::clamp(channel, 0, kHighestRowChannel));
    if (LoadRoute(route).channel == value)
        return false;
    InstrumentPlaybackModel& model = CurrentModel();
    {
        const PlaybackEdit edit(LibraryString::SetRouteChannelCaption);
        // The row joins the route that plays on that channel, or a new one like its own.
        int16_t target = FindRouteByChannelValue(value);
        if (target == kNoRoute)
            target = NewRouteLike(route, value, node->instrument);
        if (target == kNoRoute)
            return false;
        for (const PlaybackTarget& each : TargetsOf(*node))
            RouteTarget(model, each, target);
    }
    RefreshRows(view);
    return true;
}

bool ScoreManagerInstrumentsController::SetProgram(const ScoreManagerTreeNode* node, int program) {
    if (!node || node->GetRouteID() == NodeValue::kNone)
        return false;
    const std::set<int16_t> routes = RoutesOf(TargetsOf(*node));
    if (routes.empty())
        return false;
    ScvPatch patch = LoadRoute(*routes.begin()).patch;
    patch.SetProgram(static_cast<uint8_t>(std::clamp(program, 0, kHighestRowValue)));
    return SetMidiPatch(node, patch);
}

bool ScoreManagerInstrumentsController::SetMidiPatch(const ScoreManagerTreeNode* node, const ScvPatch& patch) {
    return ChangeRowRoutes(
        node, LibraryString::SetRoutePatchCaption, view, [&patch](InstrumentPlaybackModel& model, int16_t route) {
            // The sound the route names follows its patch: the General MIDI sound of that program.
            PlaybackRoute record = LoadRoute(route);
            std::memset(record.soundId, 0, sizeof record.soundId);
            if (const SVSoundmap* generalMidi = GetInstrumentDatabase()->FindDefaultSoundmap(false)) {
                const UuidBytes uuid = generalMidi->FindSoundUuidByProgram(patch);
                std::memcpy(record.soundId, uuid.data(), sizeof record.soundId);
            }
            SaveRoute(route, record);
            model.SetRoutePatch(route, patch);
        });
}

bool ScoreManagerInstrumentsController::SetSound(const ScoreManagerTreeNode* node, const SVSound* sound, int) {
    if (!sound)
        return false;
    return ChangeRowRoutes(node, LibraryString::SetRoutePatchCaption, view,
                           [sound](InstrumentPlaybackModel& model, int16_t route) {
                               // The route names the chosen sound and plays its patch.
                               PlaybackRoute record = LoadRoute(route);
                               std::memcpy(record.soundId, sound->uuid.data(), sizeof record.soundId);
                               SaveRoute(route, record);
                               model.SetRoutePatch(route, sound->patch);
                           });
}

bool ScoreManagerInstrumentsController::SetPlaybackDevice(const ScoreManagerTreeNode* node, int port, HWND owner) {
    if (!node || node->IsSoundUnavailable())
        return false;
    if (node->GetRouteID() == NodeValue::kNone)
        return SetPlaybackRoute(node, kFirstPortChoice + std::max(port, 0), owner);
    if (port == kNewDeviceInstance) {
        const DeviceUsageRegistry& registry = GetDeviceUsageRegistry();
        port = NodeValue::kNone;
        for (int candidate = 0; candidate < kRowPorts && port < 0; ++candidate)
            if (std::none_of(registry.begin(), registry.end(), [candidate](const DeviceUsage& usage) {
                    return std::find(usage.ports.begin(), usage.ports.end(), candidate) != usage.ports.end();
                }))
                port = candidate;
        if (port < 0) {
            AlertBox(owner, MB_ICONINFORMATION, LibraryString::NoNewDeviceInstanceWarning);
            return false;
        }
    }
    if (port < 0 || port >= kRowPorts)
        return false;
    return SetPlaybackRoute(node, kFirstPortChoice + port, owner);
}

bool ScoreManagerInstrumentsController::SetPercussionMap(const ScoreManagerTreeNode* node, int map) {
    return ChangeRowRoutes(
        node, LibraryString::SetPercussionMapCaption, view,
        [map](InstrumentPlaybackModel& model, int16_t route) { model.SetRoutePercussionMap(route, map); });
}

bool ScoreManagerInstrumentsController::SetPlaybackRoute(const ScoreManagerTreeNode* node, int entry, HWND owner) {
    if (!node || entry < 0 || entry >= kFirstPortChoice + kRowPorts)
        return false;
    const std::vector<PlaybackTarget> targets = TargetsOf(*node);
    if (targets.empty())
        return false;
    InstrumentPlaybackModel& model = CurrentModel();
    if (entry < kFirstPortChoice) {
        const PlaybackEdit edit(LibraryString::SetPlaybackDeviceCaption);
        for (const PlaybackTarget& target : targets)
            RouteTarget(model, target, kRouteUnset);
        RefreshRows(view);
        return true;
    }
    const int port = entry - kFirstPortChoice;
    const int16_t route = node->GetRouteID();
    if (route >= 0 && node->GetPort() == port)
        return false;
    // Percussion plays on the port's percussion channel; any other row takes a free channel around it.
    const int16_t channel = node->IsPercussion() ? static_cast<int16_t>(port * kChannelsPerSlot + kPercussionChannel)
                                                 : FirstFreeChannel(port, true);
    if (channel < 0) {
        AlertBox(owner, MB_ICONINFORMATION, LibraryString::NoFreeChannelWarning, port + 1, port + 1);
        return false;
    }
    {
        const PlaybackEdit edit(LibraryString::SetPlaybackDeviceCaption);
        int16_t target = node->IsPercussion() ? FindRouteByChannelValue(channel) : kNoRoute;
        if (target == kNoRoute) {
            // The new route keeps the row's sound; a row without one takes its instrument's.
            const std::set<int16_t> current = RoutesOf(targets);
            target = NewRouteLike(current.empty() ? kRouteUnset : *current.begin(), channel, node->instrument);
        }
        if (target == kNoRoute)
            return false;
        for (const PlaybackTarget& each : targets)
            RouteTarget(model, each, target);
    }
    RefreshRows(view);
    return true;
}
