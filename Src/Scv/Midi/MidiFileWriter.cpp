#include "Scv/Midi/MidiFileWriter.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/MidiDataValues.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Midi/ChannelDevices.h"
#include "Scv/Midi/MidiFileWriterServices.h"
#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

bool rangeOnly = false;
const GlobalReset rangeOnlyReset([] { rangeOnly = false; });

constexpr uint16_t kDivision = 1024;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSig = 0x58;
constexpr uint8_t kMetaKeySig = 0x59;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaDeviceName = 0x09;
constexpr uint8_t kMetaMarker = 0x06;
constexpr uint8_t kControllerBankMsb = 0;
constexpr uint8_t kControllerBankLsb = 32;
constexpr int32_t kWholeNote = 4096;
constexpr int32_t kLargestSignatureUnit = 1024;
constexpr uint16_t kNoKeyWritten = 0x4000;
constexpr uint8_t kKeyMajor = 0, kKeyMinor = 1;
constexpr int kMostAccidentals = 7;
constexpr double kMicrosecondsPerQuarterFactor = 1024.0 * 65536.0 * 1000.0;
constexpr int16_t kFullPercent = 100;

struct Marker {
    int16_t measure;
    std::string name;
};

// The named bookmarks of measures, in bookmark order.
std::vector<Marker> CollectBookmarkMarkers() {
    std::vector<Marker> markers;
    SCVLIST<short> numbers;
    if (!ListOtherCmpers(OtherTag::Bookmark, 1, 0xFFFF, numbers))
        return markers;
    for (int i = 0; i < numbers.GetSize(); ++i) {
        BookmarkRecord record;
        ScvString name;
        if (!LoadBookmark(static_cast<uint16_t>(numbers[i]), record) || record.kind != BookmarkKind::kMeasure ||
            record.nameText == 0 || !LoadText(TextTag::Bookmark, static_cast<uint16_t>(record.nameText), name))
            continue;
        markers.push_back({record.position, std::string(name.GetText(), name.GetLength())});
    }
    return markers;
}

// The name of a route's track: the name of the first staff that plays on it (none for an unnamed staff).
std::string TrackName(int16_t staff) {
    return staff > 0 ? Utf16ToUtf8(GetStaffNameText(staff, false)) : std::string();
}

std::vector<uint8_t> TextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One track's events, with the time of the last one so that times never go back.
class TrackWriter {
public:
    bool Event(int32_t time, const std::vector<uint8_t>& bytes) {
        if (!Delta(time))
            return false;
        events_.insert(events_.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool Meta(int32_t time, uint8_t type, const std::vector<uint8_t>& data) {
        if (data.size() > kMidiVarLenMaxValue || !Delta(time))
            return false;
        events_.push_back(kMeta);
        events_.push_back(type);
        VarLen(static_cast<uint32_t>(data.size()));
        events_.insert(events_.end(), data.begin(), data.end());
        return true;
    }
    // "MTrk", the length and the events, with the end of the track.
    bool AppendTo(std::vector<uint8_t>& out, int32_t end) {
        if (!Meta(std::max(end, last_), kMetaEndOfTrack, {}))
            return false;
        const auto length = static_cast<uint32_t>(events_.size());
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(length >> shift));
        out.insert(out.end(), events_.begin(), events_.end());
        return true;
    }

private:
    bool Delta(int32_t time) {
        const int64_t delta = std::max<int64_t>(0, static_cast<int64_t>(time) - last_);
        if (delta > kMidiVarLenMaxValue)
            return false;
        VarLen(static_cast<uint32_t>(delta));
        last_ = std::max(last_, time);
        return true;
    }
    void VarLen(uint32_t value) {
        uint8_t bytes[kMidiVarLenMaxBytes];
        events_.insert(events_.end(), bytes, bytes + WriteMidiVarLen(value, bytes));
    }

    std::vector<uint8_t> events_;
    int32_t last_ = 0;
};

// Microseconds a quarter note of a tempo in MDUR per driver tick (16.16).
std::vector<uint8_t> TempoBytes(double tempo) {
    const auto microseconds = static_cast<uint32_t>(
        std::clamp<int64_t>(std::llround(kMicrosecondsPerQuarterFactor / std::max(tempo, 1.0)), 1, 0xFFFFFF));
    return {static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
            static_cast<uint8_t>(microseconds)};
}

int DotsOf(int32_t duration) {
    int32_t power = 1;
    while (power * 2 <= duration)
        power *= 2;
    int dots = 0;
    for (int32_t rest = duration - power, part = power / 2; rest > 0 && part > 0; rest -= part, part /= 2)
        ++dots;
    return dots;
}

// numerator, denominator power, clocks per click; none for a time signature without beats.
bool TimeSigBytes(const TimeSig& ts, std::vector<uint8_t>& bytes) {
    if (ts.beats <= 0 || ts.beatDuration <= 0)
        return false;
    int32_t unit = ts.beatDuration;
    int32_t numerator = ts.beats;
    if (ts.UsesCompositeRecords() || DotsOf(ts.beatDuration) > 1) {
        const int32_t duration = ts.GetMeasureDuration();
        if (duration <= 0)
            return false;
        unit = kLargestSignatureUnit;
        while (unit > 1 && duration % unit != 0)
            unit /= 2;
        numerator = duration / unit;
    }
    const int32_t clocks = unit / 32 * 3 / 4;
    const int32_t split = (1 << (DotsOf(unit) + 1)) - 1;
    numerator *= split;
    unit /= split;
    int power = 0;
    for (int32_t value = kWholeNote; value > unit && value > 1; value /= 2)
        ++power;
    if (numerator > 255 || clocks > 255)
        return false;
    bytes = {static_cast<uint8_t>(numerator), static_cast<uint8_t>(power), static_cast<uint8_t>(clocks), 8};
    return true;
}

struct HeldNote {
    uint8_t packetKey;
    uint8_t soundingKey;
};

// What a route's packets have set so far: the values relative packets change.
struct RouteState {
    uint8_t channel = 0;
    int level = 0;
    int transposition = 0;
    uint8_t controllers[128] = {};
    int pressure = 0;
    int wheel = 0x2000;
    std::vector<HeldNote> held;
};

// The events of one track: the conductor's (tempo, time and key signatures where the measures change them) when
// asked, and those of the routes it holds.
class EventWriter {
public:
    EventWriter(bool conductor, const MidiExportOptions& options, const std::vector<Marker>& markers)
        : conductor_(conductor), options_(options), markers_(markers) {
        TempoFromBeatsPerMinute(GetDocOptions().playbackT53W3, GetDocOptions().playbackT27W1, &tempo_);
        lastTime_.beats = 0;
    }

    bool Start(const std::vector<int16_t>& routes, const std::string& name) {
        // A route's own track names the devices that play its channel.
        if (!conductor_ && options_.format == 1 && routes.size() == 1) {
            std::u16string devices;
            const int16_t channel = LoadRoute(routes.front()).channel;
            const int slot = channel / kMidiPortChannels;
            if (channel >= 0 && (options_.hostSlots >> slot & 1) != 0) {
                if (!track_.Meta(0, kMetaDeviceName, TextBytes(VirtualInstrumentDeviceName(slot))))
                    return false;
            } else if (channel >= 0 && DescribeChannelDevices(channel, devices, false, false) &&
                       !track_.Meta(0, kMetaDeviceName, TextBytes(Utf16ToUtf8(devices))))
                return false;
        }
        if (!name.empty() && !track_.Meta(0, kMetaTrackName, TextBytes(name)))
            return false;
        if (conductor_ && !track_.Meta(0, kMetaTempo, TempoBytes(tempo_)))
            return false;
        for (int16_t route : routes) {
            const PlaybackRoute record = LoadRoute(route);
            RouteState& state = states_[route];
            state.channel = static_cast<uint8_t>(std::max<int16_t>(record.channel, 0) & 0x0F);
            state.level = ClampMidiDataByte(GetDocOptions().playbackT50W5);
            if (options_.sendSetup && !Patch(state, 0, record.patch))
                return false;
            if (!ChannelSettings(state, record.channel))
                return false;
        }
        return true;
    }

    bool Add(const PLAYPACKET& p) {
        using namespace PlayPacketKind;
        if (p.kind == PP_MEASURE || p.kind == PP_TEMPO || p.kind == PP_TEMPOCHANGE)
            return !conductor_ || Conduct(p);
        const auto it = states_.find(p.route);
        return it == states_.end() || Play(it->second, p);
    }

    bool AppendTo(std::vector<uint8_t>& out, int32_t end) { return track_.AppendTo(out, end); }

private:
    bool Conduct(const PLAYPACKET& p) {
        if (p.kind != PlayPacketKind::PP_MEASURE) {
            double next = p.Long14();
            if (p.kind == PlayPacketKind::PP_TEMPOCHANGE && p.ValueMode() == PlayPacketFlag::kPerMille)
                next = std::trunc(next * tempo_ / 1000);
            else if (p.ValueMode() != PlayPacketFlag::kAbsolute)
                next += std::round(tempo_);
            if (next < 1)
                return true;
            tempo_ = next;
            return track_.Meta(p.time, kMetaTempo, TempoBytes(tempo_));
        }
        if (p.value1 < 1 || p.value1 > MSPEC::CountMeasures())
            return true;
        // A measure's markers where it starts, each time it plays.
        if (p.Long16() == 0)
            for (const Marker& marker : markers_)
                if (marker.measure == p.value1 && !track_.Meta(p.time, kMetaMarker, TextBytes(marker.name)))
                    return false;
        const MSPEC spec(p.value1);
        const TimeSig ts = spec.GetTimeSig();
        std::vector<uint8_t> bytes;
        if ((ts.beats != lastTime_.beats || ts.beatDuration != lastTime_.beatDuration || ts.flags != lastTime_.flags) &&
            TimeSigBytes(ts, bytes)) {
            if (!track_.Meta(p.time, kMetaTimeSig, bytes))
                return false;
            lastTime_ = ts;
        }
        const auto key = static_cast<uint16_t>(spec.key);
        if (key == lastKey_)
            return true;
        lastKey_ = key;
        // Keys outside the standard's (other modes, more than seven accidentals) are left out.
        const bool minor = IsMinorKeyCode(key);
        const auto count = static_cast<int8_t>(key & 0xFF);
        if (key >= kNoKeyWritten || (!minor && (key >> 8) != kKeyMajor) || std::abs(count) > kMostAccidentals)
            return true;
        return track_.Meta(p.time, kMetaKeySig, {static_cast<uint8_t>(count), uint8_t{minor ? kKeyMinor : kKeyMajor}});
    }

    bool Channel(const RouteState& state, int32_t time, uint8_t status, std::initializer_list<uint8_t> data) {
        std::vector<uint8_t> bytes{static_cast<uint8_t>(status | state.channel)};
        bytes.insert(bytes.end(), data);
        return track_.Event(time, bytes);
    }

    // The route's channel starts with the volume, pan and reverb its stored settings give (a channel without them
    // starts with none): the reverb as its send level after the effect type of controller 12.
    bool ChannelSettings(const RouteState& state, int16_t channel) {
        constexpr uint8_t kVolume = 7, kPan = 10, kEffectType = 12, kReverb = 91, kReverbEffect = 2;
        ChannelSetupControllers c;
        if (!GetChannelSetupControllers(channel, c))
            return true;
        return (!c.volumeOn || Channel(state, 0, 0xB0, {kVolume, c.volume})) &&
               (!c.panOn || Channel(state, 0, 0xB0, {kPan, c.pan})) &&
               (!c.reverbOn || (Channel(state, 0, 0xB0, {kEffectType, kReverbEffect}) &&
                                Channel(state, 0, 0xB0, {kReverb, c.reverb})));
    }

    bool Patch(const RouteState& state, int32_t time, const ScvPatch& p) {
        const uint8_t type = p.GetType();
        if ((type == PatchType::kBankMsbLsb || type == PatchType::kBankMsb) &&
            !Channel(state, time, 0xB0, {kControllerBankMsb, p.GetBankMSB()}))
            return false;
        if ((type == PatchType::kBankMsbLsb || type == PatchType::kBankLsb) &&
            !Channel(state, time, 0xB0, {kControllerBankLsb, p.GetBankLSB()}))
            return false;
        if (type == PatchType::kExtraProgram &&
            !Channel(state, time, 0xC0, {static_cast<uint8_t>(p.GetBankLSB() & 0x7F)}))
            return false;
        return Channel(state, time, 0xC0, {static_cast<uint8_t>(p.GetProgram() & 0x7F)});
    }

    bool Play(RouteState& state, const PLAYPACKET& p) {
        using namespace PlayPacketKind;
        const bool absolute = p.ValueMode() == PlayPacketFlag::kAbsolute;
        switch (p.kind) {
        case PP_KEYVELOCITY:
            state.level = ClampMidiDataByte(absolute ? p.value1 : state.level + p.value1);
            return true;
        case PP_TRANSPOSE:
            state.transposition = absolute ? p.value1 : state.transposition + p.value1;
            return true;
        case PP_NOTEON: {
            const int key = state.transposition + p.value3 + p.value1;
            if (key < 0 || key > 127)
                return true;
            const int velocity =
                std::clamp((p.value4 != 0 ? RoundHalfAway(static_cast<double>(p.value4) * state.level / kFullPercent)
                                          : state.level) +
                               p.value2,
                           1, 127);
            state.held.push_back({static_cast<uint8_t>(p.value1), static_cast<uint8_t>(key)});
            return Channel(state, p.time, 0x90, {static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
        }
        case PP_NOTEOFF: {
            const auto it = std::find_if(state.held.begin(), state.held.end(), [&](const HeldNote& n) {
                return n.packetKey == static_cast<uint8_t>(p.value1);
            });
            if (it == state.held.end())
                return true;
            const uint8_t key = it->soundingKey;
            state.held.erase(it);
            return Channel(state, p.time, 0x80, {key, 0});
        }
        case PP_CONTROLLER: {
            if (p.value1 < 0 || p.value1 > 127)
                return true;
            const uint8_t value = ClampMidiDataByte(absolute ? p.value2 : state.controllers[p.value1] + p.value2);
            state.controllers[p.value1] = value;
            return Channel(state, p.time, 0xB0, {static_cast<uint8_t>(p.value1), value});
        }
        case PP_PATCH: {
            ScvPatch next;
            next.SetWords(p.value1, p.value2);
            return Patch(state, p.time, next);
        }
        case PP_PRESSURE:
            state.pressure = ClampMidiDataByte(absolute ? p.value1 : state.pressure + p.value1);
            return Channel(state, p.time, 0xD0, {static_cast<uint8_t>(state.pressure)});
        case PP_PITCHWHEEL:
            state.wheel = ClampPitchWheel(absolute ? p.value1 : state.wheel + p.value1);
            return Channel(state, p.time, 0xE0,
                           {static_cast<uint8_t>(state.wheel & 0x7F), static_cast<uint8_t>(state.wheel >> 7)});
        default:
            return true;
        }
    }

    TrackWriter track_;
    bool conductor_;
    const MidiExportOptions& options_;
    const std::vector<Marker>& markers_;
    double tempo_ = 0;
    TimeSig lastTime_;
    uint16_t lastKey_ = kNoKeyWritten;
    std::map<int16_t, RouteState> states_;
};

// The track of a route names it in a file of several tracks.
struct TrackSpec {
    bool conductor;
    std::vector<int16_t> routes;
    std::string name;
};

bool WriteTrack(const TrackSpec& spec, const std::vector<PLAYPACKET>& packets, const MidiExportOptions& options,
                const std::vector<Marker>& markers, std::vector<uint8_t>& out, int32_t end) {
    EventWriter writer(spec.conductor, options, markers);
    if (!writer.Start(spec.routes, spec.name))
        return false;
    for (const PLAYPACKET& p : packets)
        if (!writer.Add(p))
            return false;
    return writer.AppendTo(out, end);
}

} // namespace

bool BuildStandardMidiFile(const PLAYPACKET_LIST& captured, const MidiExportOptions& options,
                           std::vector<uint8_t>& bytes) {
    std::vector<PLAYPACKET> packets(captured.GetPointer(0), captured.GetPointer(0) + captured.GetSize());
    std::stable_sort(packets.begin(), packets.end(),
                     [](const PLAYPACKET& a, const PLAYPACKET& b) { return a.time < b.time; });
    std::vector<int16_t> routes;
    std::map<int16_t, int16_t> firstStaff;
    int32_t end = 0;
    for (const PLAYPACKET& p : packets) {
        end = std::max(end, p.time);
        if (p.kind >= PlayPacketKind::PP_NOTEOFF && std::find(routes.begin(), routes.end(), p.route) == routes.end() &&
            LoadRoute(p.route).channel >= 0)
            routes.push_back(p.route);
        if (p.kind == PlayPacketKind::PP_NOTEON)
            firstStaff.emplace(p.route, p.sourceKey);
    }
    std::sort(routes.begin(), routes.end());
    const bool single = options.format == 0;
    if (routes.size() + 1 > kMaxMidiFileTracks)
        return false;
    const auto tracks = static_cast<uint16_t>(single ? 1 : routes.size() + 1);
    bytes = {'M',
             'T',
             'h',
             'd',
             0,
             0,
             0,
             6,
             0,
             static_cast<uint8_t>(single ? 0 : 1),
             static_cast<uint8_t>(tracks >> 8),
             static_cast<uint8_t>(tracks),
             static_cast<uint8_t>(kDivision >> 8),
             static_cast<uint8_t>(kDivision)};
    const std::vector<Marker> markers = options.markers ? CollectBookmarkMarkers() : std::vector<Marker>();
    if (single)
        return WriteTrack({true, routes, {}}, packets, options, markers, bytes, end);
    if (!WriteTrack({true, {}, {}}, packets, options, markers, bytes, end))
        return false;
    for (int16_t route : routes) {
        const auto staff = firstStaff.find(route);
        if (!WriteTrack({false, {route}, TrackName(staff != firstStaff.end() ? staff->second : int16_t{0})}, packets,
                        options, {}, bytes, end))
            return false;
    }
    return true;
}

bool GetMidiFileRangeFlag() {
    return rangeOnly;
}

void SetMidiFileRangeFlag(bool on) {
    rangeOnly = on;
}

MidiExportOptions MidiExportOptionsFor(int16_t mode) {
    MidiExportOptions options;
    options.markers = mode == MidiExportMode::kSave;
    return options;
}

int WriteStandardMidiFileTo(MENSORFILE& file, int16_t mode, uint8_t hostSlots) {
    MidiExportOptions options = MidiExportOptionsFor(mode);
    options.hostSlots = hostSlots;
    PLAYPACKET_LIST packets;
    // What the capture needs of the document (routes for staves that have none) is taken back afterwards.
    StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
    AssignDefaultRoutes(kFirstSpecialIUList);
    RunRequest request;
    ApplyPlaybackSettings(request);
    request.runType = RunType::kCaptureLast;
    request.capture = &packets;
    request.list = kFirstSpecialIUList;
    MusicPoint start{1, 0};
    if (rangeOnly && mode == MidiExportMode::kSave) {
        const PlaybackRange& range = GetDocOptions().playbackRange;
        start = MusicPoint{std::max<int16_t>(range.start.measure, 1), std::max(range.start.position, 0)};
        if (!range.toEnd)
            request.end = MusicPoint{range.end.measure, range.end.position};
    }
    std::vector<uint8_t> bytes;
    const OfflineRender rendered = RenderPlaybackOffline(start, 1, request);
    const bool built = rendered == OfflineRender::kDone && BuildStandardMidiFile(packets, options, bytes);
    CancelEditTransaction();
    if (rendered == OfflineRender::kCancelled)
        return MensorError::Cancelled;
    if (!built)
        return MensorError::OutputNotWritten;
    return file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

int BuildRegionMidiFile(const SCVREGION& region, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (region.IsEmpty() || region.start.meas <= 0)
        return MensorError::OutputNotWritten;
    // The region's staves in a list of their own, for the capture only: the edit step is taken back after it.
    StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
    const auto list = static_cast<uint16_t>(region.start.iuList);
    DeleteIUList(kScratchIUList);
    for (int slot = std::min(region.start.iuSlot, region.end.iuSlot);
         slot <= std::max(region.start.iuSlot, region.end.iuSlot); ++slot) {
        INSTUSED entry;
        if (SlotToInst(list, static_cast<int16_t>(slot), -1, &entry) > 0 && !entry.IsSpecialStaff())
            IULIST(kScratchIUList).AppendStaff(entry);
    }
    AssignDefaultRoutes(kScratchIUList);
    PLAYPACKET_LIST packets;
    RunRequest request;
    ApplyPlaybackSettings(request);
    request.runType = RunType::kCaptureLast;
    request.capture = &packets;
    request.list = kScratchIUList;
    request.repeats = false;
    request.end = region.end.duraPos == kEndOfMeasure ? MusicPoint{static_cast<int16_t>(region.end.meas + 1), 0}
                                                      : MusicPoint{region.end.meas, region.end.duraPos};
    const MusicPoint start{region.start.meas, region.start.duraPos == kEndOfMeasure ? 0 : region.start.duraPos};
    const OfflineRender rendered = RenderPlaybackOffline(start, 1, request);
    const bool built = rendered == OfflineRender::kDone &&
                       BuildStandardMidiFile(packets, MidiExportOptionsFor(MidiExportMode::kClipboard), bytes);
    DeleteIUList(kScratchIUList);
    CancelEditTransaction();
    if (rendered == OfflineRender::kCancelled)
        return MensorError::Cancelled;
    return built ? 0 : MensorError::OutputNotWritten;
}

int WriteStandardMidiFile(const MENSORFILE& target, int16_t mode) {
    const int status =
        WriteThroughTemporary(target, [mode](MENSORFILE& file) { return WriteStandardMidiFileTo(file, mode); });
    return status == MensorError::CannotReplace ? MensorError::RenameFailed : status;
}

// The save of a document as a Standard MIDI File reaches the writer through the database's services.
void RegisterMidiFileWriter() {
    struct Writer : MidiFileWriterServices {
        int WriteMidiFile(MENSORFILE& file) override { return WriteStandardMidiFileTo(file); }
    };
    static Writer writer;
    RegisterSubsystem<MidiFileWriterServices>(&writer);
}

namespace {
const GlobalReset writerRegistered(RegisterMidiFileWriter, ResetRound::StartUp);
} // namespace
