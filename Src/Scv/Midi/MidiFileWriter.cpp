/*
 * Turns a spool of captured play packets into the bytes of a Standard MIDI File, either one track
 * holding every route or a conductor track followed by one track per route. An export captures the
 * packets inside an edit step that is cancelled afterwards, sorts them by time, and then writes
 * the header and the tracks into the job's byte buffer. Each track is built by running the whole
 * spool through a fresh event writer, which keeps only the packets of its own routes and turns
 * relative values into absolute ones. The header must come before the tracks, because it builds
 * the track list that they index and starts the byte buffer anew. Status travels up as 0 or an
 * engine error, and a packet that has nothing to write counts as success.
 */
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
#include "Mensor/Graf/Dyna/RehearsalMarks.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Nutx/PlainTexts.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/FileEvents.h"
#include "Mensor/Play/MidiDataValues.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Play/TimeCode.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Midi/ChannelDevices.h"
#include "Scv/Midi/MidiFileWriterServices.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Tutorio/MidiVarLen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// Only a save without a region looks at this flag; it then exports the document's playback range
// in place of the whole piece.
bool rangeOnly = false;
const GlobalReset rangeOnlyReset([] { rangeOnly = false; });

// Ticks per quarter note in the header. A whole note is 4096 units here, so a quarter is 1024 and
// packet times go into the file as ticks without scaling.
constexpr uint16_t kDivision = 1024;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSig = 0x58;
constexpr uint8_t kMetaKeySig = 0x59;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTrackName = 0x03;
constexpr uint8_t kMetaDeviceName = 0x09;
constexpr uint8_t kMetaMarker = 0x06;
constexpr uint8_t kMetaLyric = 0x05;
constexpr int16_t kRehearsalMarkerCode = 14;
// One byte from each of the packet's three words value2 to value4.
constexpr int kLyricBytes = 3;
// A syllable's text is cut here, whatever its packets say.
constexpr size_t kLongestLyric = 255;
constexpr uint8_t kMetaSmpteOffset = 0x54;
// The frame-rate codes of a time-code offset, from the rate types of the playback settings: 24, 25, 29.97 drop-frame
// and 30 keep their numbers, 29.94003 (type 5) is written as 29.97 drop-frame and every other rate as 30.
constexpr int32_t kSmpteRate24 = 0, kSmpteRate2997Drop = 2, kSmpteRate30 = 3, kRate2994 = 5;
constexpr int kSmpteRateShift = 5;
constexpr uint8_t kSmpteHoursMask = 0x1F;
constexpr uint8_t kControllerBankMsb = 0;
constexpr uint8_t kControllerBankLsb = 32;
constexpr int32_t kWholeNote = 4096;
// A quarter note: signatures rebuilt from a measure's length get no larger unit than this.
constexpr int32_t kLargestSignatureUnit = 1024;
// Serves twice: as the start value of the last key, so that even C major (0) counts as a change at
// the first measure, and as the bound from which key codes are not written.
constexpr uint16_t kNoKeyWritten = 0x4000;
constexpr uint8_t kKeyMajor = 0, kKeyMinor = 1;
constexpr int kMostAccidentals = 7;
// Divided by the tempo this gives microseconds per quarter: 120 beats a minute is 2.048 units per
// millisecond, or 134217.728 in 16.16, and 67108864000 / 134217.728 = 500000.
constexpr double kMicrosecondsPerQuarterFactor = 1024.0 * 65536.0 * 1000.0;
constexpr int16_t kFullPercent = 100;
constexpr uint8_t kSysExStatus = 0xF0;
// In a raw packet this value is no message to send, so it never reaches the file.
constexpr uint8_t kNoRawStatus = 0xFF;
constexpr uint8_t kFirstStatus = 0x80;
constexpr uint8_t kChannelKindMask = 0xF0;
constexpr int kMostRawBytes = 3;

// The marker of each playback marker code: a fixed text, or a prefix before the expression's text.
struct ExpressionMarker {
    int16_t code;
    const char* text;
    bool withExpressionText;
};
// Codes without an entry, such as 11 to 13, give no marker. Code 20 has an empty prefix, so its
// marker is the expression's text alone.
constexpr ExpressionMarker kExpressionMarkers[] = {
    {1, "IA=0", false},   {2, "IA=20", false},  {3, "IA=50", false},   {4, "IA=80", false},   {5, "IA=100", false},
    {6, "PS,N", false},   {7, "PS,S", false},   {8, "PS,F", false},    {9, "PE", false},      {10, "TR", false},
    {14, "RM/", true},    {15, "RP", true},     {16, "RP", true},      {17, "E", true},       {18, "DS", true},
    {19, "DC", true},     {20, "", true},       {21, "BS", false},     {22, "BL", false},     {23, "BE", false},
    {24, "MR", false},    {25, "IA=10", false}, {26, "IA=30", false},  {27, "IA=40", false},  {28, "IA=60", false},
    {29, "IA=70", false}, {30, "IA=90", false}, {35, "SWAS=1", false}, {36, "SWAS=0", false},
};

// The name of a bookmark that marks a measure; false for one without a name.
bool LoadMarkerName(int16_t bookmark, std::string& text) {
    BookmarkRecord record;
    ScvString name;
    // The tests run in this order because the name's number is only known once the record is
    // loaded; 0 means that the bookmark has no text.
    if (!LoadBookmark(static_cast<uint16_t>(bookmark), record) || record.nameText == 0 ||
        !LoadText(TextTag::Bookmark, static_cast<uint16_t>(record.nameText), name))
        return false;
    text.assign(name.GetText(), name.GetLength());
    return true;
}

// The name of a route's track: the name of the first staff that plays on it (none for an unnamed staff).
std::string TrackName(int16_t staff) {
    // Staff 0 is what the caller passes when a route plays no note; the empty name then leaves out
    // the track-name event.
    return staff > 0 ? Utf16ToUtf8(GetStaffNameText(staff, false)) : std::string();
}

// Copies the bytes without a terminator, since a meta event carries its length in front.
std::vector<uint8_t> TextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One track's events, with the time of the last one so that times never go back.
class TrackWriter {
public:
    // Takes an absolute time and a complete message with its status byte; running status is not
    // used. On failure nothing has been appended.
    bool Event(int32_t time, const std::vector<uint8_t>& bytes) {
        if (!Delta(time))
            return false;
        events_.insert(events_.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool WriteMetaText(int32_t time, uint8_t type, const std::vector<uint8_t>& data) {
        // The size is tested before Delta writes, so a refused text does not leave a delta time
        // without an event behind it.
        if (data.size() > kMidiVarLenMaxValue || !Delta(time))
            return false;
        events_.push_back(kMeta);
        events_.push_back(type);
        WriteVarLen(static_cast<uint32_t>(data.size()));
        events_.insert(events_.end(), data.begin(), data.end());
        return true;
    }
    // Uses the later of the asked end and the last event, so the closing event cannot fall before
    // music already written.
    bool WriteEndOfTrack(int32_t end) { return WriteMetaText(std::max(end, last_), kMetaEndOfTrack, {}); }
    const std::vector<uint8_t>& Events() const { return events_; }

private:
    // Writes the distance from the last event and moves the clock forward only. With the clock at
    // 2048, an event for 1024 gets delta 0 and the clock stays at 2048, so later events keep their
    // places. The subtraction is done in 64 bits so that it cannot overflow.
    bool Delta(int32_t time) {
        const int64_t delta = std::max<int64_t>(0, static_cast<int64_t>(time) - last_);
        if (delta > kMidiVarLenMaxValue)
            return false;
        WriteVarLen(static_cast<uint32_t>(delta));
        last_ = std::max(last_, time);
        return true;
    }
    // Seven bits go into each byte, high part first, with the top bit set on every byte but the
    // last: 1024 becomes 88 00 in hexadecimal.
    void WriteVarLen(uint32_t value) {
        uint8_t bytes[kMidiVarLenMaxBytes];
        events_.insert(events_.end(), bytes, bytes + WriteMidiVarLen(value, bytes));
    }

    std::vector<uint8_t> events_;
    // Absolute time in ticks of the latest event written, the base of the next delta.
    int32_t last_ = 0;
};

// Microseconds a quarter note of a tempo in MDUR per driver tick (16.16).
std::vector<uint8_t> TempoBytes(double tempo) {
    // A tempo change keeps hundredths of a beat a minute in a value that rounds them: a value within half a unit of
    // a hundredth stands for that hundredth, so that a file's 500,000 microseconds a quarter come back as 500,000.
    constexpr double kHundredthsPerTempoUnit = 6000000.0 / (1024.0 * 65536.0);
    // Microseconds in a minute times 100, so that dividing by hundredths of a beat gives
    // microseconds per quarter: 6000000000 / 12000 = 500000.
    constexpr double kMicrosecondHundredths = 6000000000.0;
    constexpr double kSnap = kHundredthsPerTempoUnit / 2;
    // For 120 beats a minute a stored tempo of 134218 gives about 12000.024, which is within the
    // snap of about 0.045 and becomes 12000, hence 500000. The plain quotient would give 499999.
    // The lower bound of 1 keeps the division away from zero.
    const double hundredths = std::max(tempo, 1.0) * kHundredthsPerTempoUnit;
    const double exact = std::round(hundredths);
    const double micros = std::abs(hundredths - exact) < kSnap && exact > 0
                              ? kMicrosecondHundredths / exact
                              : kMicrosecondsPerQuarterFactor / std::max(tempo, 1.0);
    // The event has three bytes for the value, so very slow tempos stop at 16777215. Rounding
    // gives a 64-bit number first, because the quotient at tempo 1 is about 67 billion and would
    // not fit in 32 bits.
    const auto microseconds = static_cast<uint32_t>(std::clamp<int64_t>(std::llround(micros), 1, 0xFFFFFF));
    return {static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
            static_cast<uint8_t>(microseconds)};
}

// Takes the largest power of two in the duration, then counts the halves, quarters and so on
// needed to cover the rest: 1024 gives 0, 1536 gives 1 and 1792 gives 2.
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
    // Composite signatures and beats with more than one dot have no direct form in the file, so
    // the measure's whole length is expressed in the largest power-of-two unit that divides it. A
    // measure of 3584 is not a multiple of 1024 but is of 512, which gives 7/8.
    if (ts.UsesCompositeRecords() || DotsOf(ts.beatDuration) > 1) {
        const int32_t duration = ts.GetMeasureDuration();
        if (duration <= 0)
            return false;
        // The loop ends at 1 at the latest, which divides every duration.
        unit = kLargestSignatureUnit;
        while (unit > 1 && duration % unit != 0)
            unit /= 2;
        numerator = duration / unit;
    }
    // MIDI clocks run at 24 per quarter: 1024 / 32 * 3 / 4 = 24, and a dotted quarter of 1536
    // gives 36. This has to come before the unit is split, so that the click stays on the dotted
    // beat.
    const int32_t clocks = unit / 32 * 3 / 4;
    // A dotted beat becomes three undotted ones, and an undotted beat stays as it is (split 1).
    // Two beats of 1536 turn into 6 beats of 512, so 6/8 is written with 36 clocks per click.
    const int32_t split = (1 << (DotsOf(unit) + 1)) - 1;
    numerator *= split;
    unit /= split;
    int power = 0;
    // The denominator is stored as a power of two, found by halving the whole note: 4096 reaches
    // 512 in three steps, so an eighth gives 3.
    for (int32_t value = kWholeNote; value > unit && value > 1; value /= 2)
        ++power;
    // Each value has one byte in the event; a signature that does not fit is left out rather than
    // cut.
    if (numerator > 255 || clocks > 255)
        return false;
    // The closing 8 is the number of notated thirty-second notes in a MIDI quarter note.
    bytes = {static_cast<uint8_t>(numerator), static_cast<uint8_t>(power), static_cast<uint8_t>(clocks), 8};
    return true;
}

// Pairs the key that the packets name with the key that was really written. A note-off must
// release the latter even if the transposition has changed while the note was held.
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
    // The centre of the 14-bit range, which means no bend; relative wheel packets count from here.
    int wheel = 0x2000;
    // The same packet key may stand here more than once; a note-off releases the oldest entry.
    std::vector<HeldNote> held;
    // The bytes of a syllable whose further packets are still to come.
    std::string lyric;
};

// The events of one track: the conductor's (tempo, time and key signatures where the measures change them) when
// asked, and those of the routes it holds.
class EventWriter {
public:
    // Options and markers are kept as references, so both must outlive the writer. Start has to be
    // called before Add, which ignores packets of routes that Start has not set up.
    EventWriter(bool conductor, const MidiExportOptions& options, const SCVLIST<MarkerInfo>& markers)
        : conductor_(conductor), options_(options), markers_(markers) {
        // The document's own tempo is what the first relative tempo packet counts from.
        TempoFromBeatsPerMinute(GetDocOptions().playbackT53W3, GetDocOptions().playbackT27W1, &tempo_);
        // A time signature with 0 beats is never written, so the first measure with a usable one
        // always differs from this and gets its event.
        lastTime_.beats = 0;
    }

    bool Start(const std::vector<int16_t>& routes, const std::string& name) {
        // A route's own track names the devices that play its channel.
        if (!conductor_ && options_.format == 1 && routes.size() == 1) {
            std::u16string devices;
            const int16_t channel = LoadRoute(routes.front()).channel;
            const int slot = channel / kMidiPortChannels;
            // The channel test stands before the shift so that a route without a channel never
            // reaches it. Slot 1 with hostSlots 2 finds its bit set and is named after the virtual
            // instrument; other slots get the description of the channel's devices.
            if (channel >= 0 && (options_.hostSlots >> slot & 1) != 0) {
                if (!track_.WriteMetaText(0, kMetaDeviceName, TextBytes(VirtualInstrumentDeviceName(slot))))
                    return false;
            } else if (channel >= 0 && DescribeChannelDevices(channel, devices, false, false) &&
                       !track_.WriteMetaText(0, kMetaDeviceName, TextBytes(Utf16ToUtf8(devices))))
                return false;
        }
        // The names and the time-code offset are written at time 0 ahead of the channel set-up, so
        // they stand first in the track.
        if (!name.empty() && !WriteTrackNameMeta(name))
            return false;
        if (conductor_ && options_.timeCodeOffset && !WriteSmpteOffsetMeta())
            return false;
        // The score's tempo starts the file unless a tempo change of the music's own stands at its start: one
        // tempo at tick 0.
        startTempoPending_ = conductor_;
        // The conductor of a format 1 file comes with no routes, so its state map stays empty and
        // Add drops the notes.
        for (int16_t route : routes) {
            const PlaybackRoute record = LoadRoute(route);
            RouteState& state = states_[route];
            // A route without a channel (negative) plays on 0, and higher ones fold into the 16
            // that a status byte can hold: channel 17 becomes 1.
            state.channel = static_cast<uint8_t>(std::max<int16_t>(record.channel, 0) & 0x0F);
            // The key velocity that note packets refer to until a PP_KEYVELOCITY packet changes
            // it.
            state.level = ClampMidiDataByte(GetDocOptions().playbackT50W5);
            if (options_.sendSetup && !WritePatchChange(state, 0, record.patch))
                return false;
            if (!ChannelSettings(state, record.channel))
                return false;
        }
        return true;
    }

    // Receives the packets of the whole spool in time order. False means that writing failed and
    // the export must stop; packets that belong to another track or have nothing to write return
    // true.
    bool Add(const PLAYPACKET& p) {
        using namespace PlayPacketKind;
        // The first packet after time 0 settles that no tempo change stood at the start. The
        // score's tempo must go out now, before a later event moves the track's clock past 0.
        if (p.time > 0 && !WritePendingStartTempo())
            return false;
        if (p.kind == PP_MEASURE || p.kind == PP_TEMPO || p.kind == PP_TEMPOCHANGE)
            return !conductor_ || Conduct(p);
        if (p.kind == PP_EXPRESSIONMARKER)
            return !conductor_ || WriteExpressionMarker(p);
        const auto it = states_.find(p.route);
        return it == states_.end() || WritePlayPacketEvent(it->second, p);
    }

    // A spool that is empty or holds only packets at time 0 never triggers the pending tempo in
    // Add, so it is written here at the latest.
    bool WriteEndOfTrack(int32_t end) { return WritePendingStartTempo() && track_.WriteEndOfTrack(end); }
    const std::vector<uint8_t>& Events() const { return track_.Events(); }

private:
    bool WriteExpressionMarker(const PLAYPACKET& p) {
        TextExpression expression;
        std::string text;
        // An expression that cannot be loaded loses its marker but does not stop the export.
        if (!expression.LoadRecords(p.value1))
            return true;
        // The marker code the playback pass gave the packet, else the definition's own.
        const int16_t code = p.value3 != 0 ? p.value3 : expression.GetPlayback().value;
        if (!BuildExpressionMarkerText(expression, code, p.value2, text))
            return true;
        return WriteMarkerMeta(p.time, text);
    }

    bool Conduct(const PLAYPACKET& p) {
        return p.kind == PlayPacketKind::PP_MEASURE ? WriteMeasureSignatures(p) : WriteTempoChange(p);
    }

    // A tempo packet: the new rate, absolute, added or per mille of the rate in effect; below 1 it is not taken.
    bool WriteTempoChange(const PLAYPACKET& p) {
        // Only PP_TEMPOCHANGE knows per mille: 500 on a rate of 134217.728 gives 67108 after
        // truncation. Any other mode that is not absolute adds to the rounded rate, so -1000 gives
        // 133218.
        double next = p.Long14();
        if (p.kind == PlayPacketKind::PP_TEMPOCHANGE && p.ValueMode() == PlayPacketFlag::kPerMille)
            next = std::trunc(next * tempo_ / 1000);
        else if (p.ValueMode() != PlayPacketFlag::kAbsolute)
            next += std::round(tempo_);
        // The old rate stays in effect, and later relative changes count from it.
        if (next < 1)
            return true;
        tempo_ = next;
        // A change at the very start replaces the score's tempo, which would otherwise be written
        // as a second event at time 0.
        if (p.time <= 0)
            startTempoPending_ = false;
        return WriteTempoMeta(p.time);
    }

    // Writes the score's tempo at most once. Add calls it ahead of any packet after time 0, and
    // the end of the track calls it as well.
    bool WritePendingStartTempo() {
        if (!startTempoPending_)
            return true;
        startTempoPending_ = false;
        return WriteTempoMeta(0);
    }

    // Where a measure starts as it plays: its markers, and its time and key signatures where they change.
    bool WriteMeasureSignatures(const PLAYPACKET& p) {
        // A packet that names a measure the document does not have writes nothing.
        if (p.value1 < 1 || p.value1 > MSPEC::CountMeasures())
            return true;
        // A measure's markers where it starts, each time it plays.
        if (p.Long16() == 0 && !WriteBookmarkMarkers(p.value1, p.time))
            return false;
        const MSPEC spec(p.value1);
        const TimeSig ts = spec.GetTimeSig();
        std::vector<uint8_t> bytes;
        // The comparison is with the last signature written, not with the previous measure of the
        // score, so a jump back in a repeat writes the earlier signature again. One that
        // TimeSigBytes refuses is not remembered.
        if ((ts.beats != lastTime_.beats || ts.beatDuration != lastTime_.beatDuration || ts.flags != lastTime_.flags) &&
            TimeSigBytes(ts, bytes)) {
            if (!WriteTimeSigMeta(p.time, bytes))
                return false;
            lastTime_ = ts;
        }
        const auto key = static_cast<uint16_t>(spec.key);
        if (key == lastKey_)
            return true;
        // Remembered even if the key is then left out. After a key that cannot be written, a
        // return to the earlier one counts as a change and is written again.
        lastKey_ = key;
        // Keys outside the standard's (other modes, more than seven accidentals) are left out.
        const bool minor = IsMinorKeyCode(key);
        // The low byte is a signed count of accidentals, sharps above zero and flats below: 0xFD
        // reads as -3, three flats. The bits above it hold the mode, where 0 is major.
        const auto count = static_cast<int8_t>(key & 0xFF);
        if (key >= kNoKeyWritten || (!minor && (key >> 8) != kKeyMajor) || std::abs(count) > kMostAccidentals)
            return true;
        return WriteKeySigMeta(p.time, count, minor);
    }

    // The document's time-code start at time 0: the frame-rate code (24, 25, 29.97 drop-frame or 30 frames a second)
    // in the top bits of the hours, then minutes, seconds, frames and no sub-frames.
    bool WriteSmpteOffsetMeta() {
        PlaybackSettings settings;
        LoadPlaybackSettings(settings);
        const int32_t rate = settings.RateType();
        // A negative start counts as 0.
        const TimeCode time = TimeCode::FromMilliseconds(std::max(settings.timeCodeStart, 0), rate);
        const int32_t code = rate >= kSmpteRate24 && rate <= kSmpteRate30 ? rate
                             : rate == kRate2994                          ? kSmpteRate2997Drop
                                                                          : kSmpteRate30;
        // The rate code shares a byte with the hours: code 2 at hour 1 gives 2 << 5 | 1, or 41 in
        // hexadecimal. The mask keeps the hours out of the rate's bits.
        return track_.WriteMetaText(0, kMetaSmpteOffset,
                                    {static_cast<uint8_t>(code << kSmpteRateShift | (time.hours & kSmpteHoursMask)),
                                     time.minutes, time.seconds, time.frames, 0});
    }
    bool WriteTempoMeta(int32_t time) { return track_.WriteMetaText(time, kMetaTempo, TempoBytes(tempo_)); }
    bool WriteTimeSigMeta(int32_t time, const std::vector<uint8_t>& bytes) {
        return track_.WriteMetaText(time, kMetaTimeSig, bytes);
    }
    bool WriteKeySigMeta(int32_t time, int8_t sharps, bool minor) {
        // The cast keeps the two's complement form that the event uses for flats, so -3 is stored
        // as FD.
        return track_.WriteMetaText(time, kMetaKeySig,
                                    {static_cast<uint8_t>(sharps), uint8_t{minor ? kKeyMinor : kKeyMajor}});
    }
    bool WriteTrackNameMeta(const std::string& name) {
        return track_.WriteMetaText(0, kMetaTrackName, TextBytes(name));
    }
    bool WriteLyricMeta(int32_t time, const std::string& syllable) {
        return track_.WriteMetaText(time, kMetaLyric, TextBytes(syllable));
    }
    bool WriteMarkerMeta(int32_t time, const std::string& name) {
        return track_.WriteMetaText(time, kMetaMarker, TextBytes(name));
    }

    // The status must come with its low four bits clear, because the route's channel is put there.
    // Data bytes go out as given, so callers bring them into 0 to 127 first.
    bool WriteChannelMessage(const RouteState& state, int32_t time, uint8_t status,
                             std::initializer_list<uint8_t> data) {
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
        // A controller that is switched off counts as done and the chain goes on; a failed write
        // ends it. The settings are looked up by the full channel number, while the messages carry
        // the folded one from the route's state.
        return (!c.volumeOn || WriteChannelMessage(state, 0, 0xB0, {kVolume, c.volume})) &&
               (!c.panOn || WriteChannelMessage(state, 0, 0xB0, {kPan, c.pan})) &&
               (!c.reverbOn || (WriteChannelMessage(state, 0, 0xB0, {kEffectType, kReverbEffect}) &&
                                WriteChannelMessage(state, 0, 0xB0, {kReverb, c.reverb})));
    }

    // Bank messages come before the program change, since a receiver applies a bank selection at
    // the next program change. The patch type decides which of them are sent, and the program
    // itself closes the sequence in every case.
    bool WritePatchChange(const RouteState& state, int32_t time, const ScvPatch& p) {
        const uint8_t type = p.GetType();
        if ((type == PatchType::kBankMsbLsb || type == PatchType::kBankMsb) &&
            !WriteChannelMessage(state, time, 0xB0, {kControllerBankMsb, p.GetBankMSB()}))
            return false;
        if ((type == PatchType::kBankMsbLsb || type == PatchType::kBankLsb) &&
            !WriteChannelMessage(state, time, 0xB0, {kControllerBankLsb, p.GetBankLSB()}))
            return false;
        // This type sends two program changes in a row, the first taken from the patch's low bank
        // byte.
        if (type == PatchType::kExtraProgram &&
            !WriteChannelMessage(state, time, 0xC0, {static_cast<uint8_t>(p.GetBankLSB() & 0x7F)}))
            return false;
        return WriteChannelMessage(state, time, 0xC0, {static_cast<uint8_t>(p.GetProgram() & 0x7F)});
    }

    bool WritePlayPacketEvent(RouteState& state, const PLAYPACKET& p) {
        using namespace PlayPacketKind;
        // Anything that is not absolute is added to the value in the route's state, and the result
        // is stored there for the next relative packet.
        const bool absolute = p.ValueMode() == PlayPacketFlag::kAbsolute;
        switch (p.kind) {
        case PP_KEYVELOCITY:
            // Velocity and transposition packets write nothing; they act on the notes that follow.
            state.level = ClampMidiDataByte(absolute ? p.value1 : state.level + p.value1);
            return true;
        case PP_TRANSPOSE:
            state.transposition = absolute ? p.value1 : state.transposition + p.value1;
            return true;
        case PP_NOTEON: {
            // A note that falls outside the MIDI keys is neither written nor held, so its note-off
            // finds no entry and is dropped as well.
            const int key = state.transposition + p.value3 + p.value1;
            if (key < 0 || key > 127)
                return true;
            // A non-zero value4 is a percentage of the route's level, and value2 is then added:
            // level 64 at 150 percent is 96, plus 5 makes 101. The floor is 1 because a note-on
            // with velocity 0 means note-off.
            const int velocity =
                std::clamp((p.value4 != 0 ? RoundHalfAway(static_cast<double>(p.value4) * state.level / kFullPercent)
                                          : state.level) +
                               p.value2,
                           1, 127);
            state.held.push_back({static_cast<uint8_t>(p.value1), static_cast<uint8_t>(key)});
            return WriteChannelMessage(state, p.time, 0x90,
                                       {static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
        }
        case PP_NOTEOFF: {
            const auto it = std::find_if(state.held.begin(), state.held.end(), [&](const HeldNote& n) {
                return n.packetKey == static_cast<uint8_t>(p.value1);
            });
            // Without a matching note there is nothing to release, for instance when its key was
            // out of range.
            if (it == state.held.end())
                return true;
            // Copied before the erase, which invalidates the iterator.
            const uint8_t key = it->soundingKey;
            state.held.erase(it);
            return WriteChannelMessage(state, p.time, 0x80, {key, 0});
        }
        case PP_CONTROLLER: {
            // The number indexes the route's table of 128 controllers, so it has to be checked
            // before any use.
            if (p.value1 < 0 || p.value1 > 127)
                return true;
            const uint8_t value = ClampMidiDataByte(absolute ? p.value2 : state.controllers[p.value1] + p.value2);
            state.controllers[p.value1] = value;
            return WriteChannelMessage(state, p.time, 0xB0, {static_cast<uint8_t>(p.value1), value});
        }
        case PP_PATCH: {
            ScvPatch next;
            next.SetWords(p.value1, p.value2);
            return WritePatchChange(state, p.time, next);
        }
        case PP_PRESSURE:
            state.pressure = ClampMidiDataByte(absolute ? p.value1 : state.pressure + p.value1);
            return WriteChannelMessage(state, p.time, 0xD0, {static_cast<uint8_t>(state.pressure)});
        case PP_PITCHWHEEL:
            state.wheel = ClampPitchWheel(absolute ? p.value1 : state.wheel + p.value1);
            // The 14-bit value goes out low seven bits first: the centre 0x2000 becomes 00 40.
            return WriteChannelMessage(
                state, p.time, 0xE0,
                {static_cast<uint8_t>(state.wheel & 0x7F), static_cast<uint8_t>(state.wheel >> 7)});
        case PP_RAWMIDI:
            return WriteRawEvent(state, p);
        case PP_SYSEX:
            return WriteSysExEvent(p);
        case PP_LYRIC: {
            // A syllable longer than a packet's three bytes comes in packets that say it continues.
            int taken = 0;
            // Each word carries one character in its low byte, and a zero byte is filler that is
            // skipped.
            for (int16_t word : {p.value2, p.value3, p.value4})
                if (const auto byte = static_cast<char>(word & 0xFF); byte != 0 && taken++ < kLyricBytes)
                    state.lyric.push_back(byte);
            // A continued syllable waits for its next packet. Once 255 bytes or more have gathered
            // they are written regardless, and the packets that follow begin a new lyric event.
            if (p.value1 == kLyricContinues && state.lyric.size() < kLongestLyric)
                return true;
            const std::string syllable = std::move(state.lyric);
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // syllable collects in it.
            state.lyric.clear();
            return WriteLyricMeta(p.time, syllable);
        }
        // Other packet kinds have no event in the file and are passed over.
        default:
            return true;
        }
    }

    TrackWriter track_;
    bool conductor_;
    // A measure's markers, in list order, at the time given.
    bool WriteBookmarkMarkers(int16_t measure, int32_t time) {
        // A bookmark without a name is passed over. A measure may have several markers, all
        // written at the same time.
        for (int i = 0; i < markers_.GetSize(); ++i) {
            std::string name;
            if (markers_[i].measure == measure && LoadMarkerName(markers_[i].bookmark, name) &&
                !WriteMarkerMeta(time, name))
                return false;
        }
        return true;
    }

    // A raw message of up to three bytes (its count holds the status byte): a channel message goes out on the route's
    // channel, as playback sends it. Status 255 only changes the route's further channels and writes nothing.
    bool WriteRawEvent(const RouteState& state, const PLAYPACKET& p) {
        const auto status = static_cast<uint8_t>(p.value1 & 0xFF);
        // A first byte below 128 is no status byte, so such a packet cannot start a message.
        if (status == kNoRawStatus || status < kFirstStatus)
            return true;
        const int length = std::clamp<int>(p.count, 1, kMostRawBytes);
        // The channel in the packet is replaced by the route's: 0x95 on channel 2 goes out as
        // 0x92. Statuses from 0xF0 up carry no channel and stay as they are.
        const uint8_t all[kMostRawBytes] = {
            status < kSysExStatus ? static_cast<uint8_t>((status & kChannelKindMask) | state.channel) : status,
            static_cast<uint8_t>(p.value2 & 0x7F), static_cast<uint8_t>(p.value3 & 0x7F)};
        return track_.Event(p.time, std::vector<uint8_t>(all, all + length));
    }

    // A system-exclusive message in slices: the first (or only) slice starts the bytes and their time, the last (or
    // only) one writes the message.
    bool WriteSysExEvent(const PLAYPACKET& p) {
        const uint16_t slice = p.flags & PlayPacketFlag::kSlicePositionMask;
        if (slice == PlayPacketFlag::kSliceSingle || slice == PlayPacketFlag::kSliceFirst) {
            sysex_.SetSize(0);
            sysexTime_ = p.time;
        }
        // A negative time means that no message is open, so a middle or last slice without its
        // first one is dropped.
        if (sysexTime_ < 0)
            return true;
        const int16_t words[kPlayPacketMaxCount] = {p.value1, p.value2, p.value3, p.value4};
        // Each word gives one byte, and a count of 0 is read as 1.
        const int count = std::clamp<int>(p.count, 1, kPlayPacketMaxCount);
        for (int i = 0; i < count; ++i)
            sysex_.Append(static_cast<uint8_t>(words[i] & 0xFF));
        if (slice != PlayPacketFlag::kSliceSingle && slice != PlayPacketFlag::kSliceLast)
            return true;
        // The message's length counts the bytes after its status byte.
        const int first = sysex_.GetSize() > 0 && sysex_[0] == kSysExStatus ? 1 : 0;
        // In the file the length stands between the status and the remaining bytes: F0 43 F7 is
        // written as F0 02 43 F7. Packets that leave out the F0 get it added, and their length
        // counts every byte.
        const auto length = static_cast<uint32_t>(sysex_.GetSize() - first);
        std::vector<uint8_t> bytes{kSysExStatus};
        uint8_t varLen[kMidiVarLenMaxBytes];
        bytes.insert(bytes.end(), varLen, varLen + WriteMidiVarLen(length, varLen));
        for (int i = first; i < sysex_.GetSize(); ++i)
            bytes.push_back(sysex_[i]);
        // Saved first because the reset below marks the message as closed with -1. The event takes
        // the time of the first slice, not of the last.
        const int32_t time = sysexTime_;
        sysex_.SetSize(0);
        sysexTime_ = -1;
        // A message too long for a variable-length number is left out and the export goes on.
        return length > kMidiVarLenMaxValue || track_.Event(time, bytes);
    }

    const MidiExportOptions& options_;
    const SCVLIST<MarkerInfo>& markers_;
    MIDIBYTE_LIST sysex_;
    // -1 while no system-exclusive message is open, otherwise the time of its first slice.
    int32_t sysexTime_ = -1;
    double tempo_ = 0;
    bool startTempoPending_ = false;
    // The last time signature written to the file, not the last one met.
    TimeSig lastTime_;
    uint16_t lastKey_ = kNoKeyWritten;
    // Keyed by route number, with an entry for each route this track writes. A packet whose route
    // is missing here belongs to another track.
    std::map<int16_t, RouteState> states_;
};

// "MTrk", four bytes for the length, the track's texts and set-up, its events and the end of the track; then the
// length written into its place.
int WriteMidiTrack(std::vector<uint8_t>& file, EventWriter& writer, const std::vector<int16_t>& routes,
                   const std::string& name, const std::vector<PLAYPACKET>& spool, int32_t end) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // An offset rather than a pointer, because the buffer may move as it grows. If a later step
    // fails, the bytes added so far stay in the file and the caller has to cut them off.
    const size_t lengthAt = file.size();
    file.insert(file.end(), 4, 0);
    if (!writer.Start(routes, name))
        return MensorError::OutputNotWritten;
    for (const PLAYPACKET& p : spool)
        if (!writer.Add(p))
            return MensorError::OutputNotWritten;
    // The end is the time of the spool's last packet, which every track receives, so short tracks
    // last as long as the longest.
    if (!writer.WriteEndOfTrack(end))
        return MensorError::OutputNotWritten;
    file.insert(file.end(), writer.Events().begin(), writer.Events().end());
    return PatchTrackLength(file, lengthAt) ? 0 : MensorError::OutputNotWritten;
}

} // namespace

// Writes the number of bytes behind the four-byte field, high byte first, so 300 becomes 00 00 01
// 2C. The track has to be the last thing in the buffer, since everything after the field is
// counted.
bool PatchTrackLength(std::vector<uint8_t>& file, size_t position) {
    // The first test guards the subtractions after it, which are unsigned and would wrap round for
    // a position beyond the end.
    if (position > file.size() || file.size() - position < 4 || file.size() - position - 4 > UINT32_MAX)
        return false;
    const auto length = static_cast<uint32_t>(file.size() - position - 4);
    for (int i = 0; i < 4; ++i)
        file[position + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    return true;
}

// False means that the code has no marker. The measure matters only for rehearsal marks, whose
// text depends on their place in the sequence.
bool BuildExpressionMarkerText(const TextExpression& expression, int16_t code, int16_t measure, std::string& text) {
    const auto* marker = std::find_if(std::begin(kExpressionMarkers), std::end(kExpressionMarkers),
                                      [&](const ExpressionMarker& m) { return m.code == code; });
    if (marker == std::end(kExpressionMarkers))
        return false;
    text = marker->text;
    if (!marker->withExpressionText)
        return true;
    // A rehearsal mark with a numbering style has no fixed text: its sequence number is counted up
    // to this measure and shown in that style behind "RM/". Style 0, or any other code, uses the
    // expression's stored text.
    const int16_t style = expression.IsRehearsalMark() ? expression.GetRehearsalMarkStyle() : int16_t{0};
    const ScvUString shown = code == kRehearsalMarkerCode && style != 0
                                 ? RehearsalMarkText(style, CountRehearsalSequence(style, measure, expression.ownId))
                                 : LoadPlainText(TextTag::Expression, static_cast<uint16_t>(expression.textIDKey));
    // An expression without text gives the prefix alone.
    if (shown.GetText())
        text += Utf16ToUtf8(std::u16string_view(shown.GetText(), static_cast<size_t>(shown.GetStrLength())));
    return true;
}

// Returns a negative number, 0 or a positive one, as a sort needs. The differences of comparisons
// give -1, 0 or 1 and cannot overflow.
int CompareMidiTracks(const TrackListElement& a, const TrackListElement& b) {
    // A match track comes first; the others by play channel.
    if (a.kind == MidiTrackKind::kMatch || b.kind == MidiTrackKind::kMatch)
        return (b.kind == MidiTrackKind::kMatch) - (a.kind == MidiTrackKind::kMatch);
    // In the list built below the id is the route number, so the tracks stand in route order.
    return (a.id > b.id) - (a.id < b.id);
}

int BuildMidiTrackList(SCVLIST<TrackListElement>& list, const std::vector<PLAYPACKET>& spool) {
    list.SetSize(0);
    std::vector<TrackListElement> found;
    // The kinds are tested by number from PP_NOTEOFF upwards, so where a new packet kind is placed
    // decides whether it gives its route a track.
    for (const PLAYPACKET& p : spool) {
        // Each route that plays notes, channel data or raw messages, and that reaches a channel, has a track.
        const bool plays = p.kind >= PlayPacketKind::PP_NOTEOFF || p.kind == PlayPacketKind::PP_RAWMIDI;
        if (!plays || LoadRoute(p.route).channel < 0)
            continue;
        const TrackListElement element{p.route, MidiTrackKind::kPlain};
        if (std::find(found.begin(), found.end(), element) == found.end())
            found.push_back(element);
    }
    // Sorted before it is copied into the list, so that the order of the tracks does not depend on
    // which route happens to play first.
    std::sort(found.begin(), found.end(),
              [](const TrackListElement& a, const TrackListElement& b) { return CompareMidiTracks(a, b) < 0; });
    for (const TrackListElement& element : found)
        if (list.Append(element) < 0)
            return MensorError::OutOfGlobalMemory;
    return 0;
}

void CollectBookmarkMarkers(SCVLIST<MarkerInfo>& markers) {
    FreeBookmarkMarkers(markers);
    SCVLIST<short> numbers;
    if (!ListOtherCmpers(OtherTag::Bookmark, 1, 0xFFFF, numbers))
        return;
    for (int i = 0; i < numbers.GetSize(); ++i) {
        BookmarkRecord record;
        // Only bookmarks on a measure become markers; in those the position is the measure number
        // that WriteBookmarkMarkers compares with.
        if (LoadBookmark(static_cast<uint16_t>(numbers[i]), record) && record.kind == BookmarkKind::kMeasure)
            markers.Append(MarkerInfo{record.position, numbers[i]});
    }
}

void FreeBookmarkMarkers(SCVLIST<MarkerInfo>& markers) {
    markers.SetSize(0);
}

// In format 1 this also fills the job's track list. Format 0 leaves that list alone, and its
// single track gathers the routes itself.
int WriteMidiHeader(MidiWriteJob& job) {
    const bool single = job.format == 0;
    if (!single) {
        if (const int status = BuildMidiTrackList(job.tracks, job.spool); status != 0)
            return status;
        // The extra one is the conductor track. The limit is tested before the count is narrowed
        // to the header's 16 bits.
        if (job.tracks.GetSize() + 1 > kMaxMidiFileTracks)
            return MensorError::OutputNotWritten;
    }
    const auto tracks = static_cast<uint16_t>(single ? 1 : job.tracks.GetSize() + 1);
    // The chunk's length of 6 is followed by format, track count and division, each in two bytes
    // with the high one first; 1024 is written as 04 00.
    const uint8_t header[] = {'M',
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
    // Replaces whatever the buffer held.
    job.bytes.assign(std::begin(header), std::end(header));
    return 0;
}

// Track 0 is the conductor and track n takes entry n - 1 of the job's list. The writer refers to
// the local options, which live until the track is done.
int WriteMidiTrackFromSpool(int track, MidiWriteJob& job) {
    MidiExportOptions options;
    options.format = job.format;
    options.markers = job.markers;
    options.sendSetup = job.sendSetup;
    options.hostSlots = job.hostSlots;
    options.timeCodeOffset = job.timeCodeOffset;
    // Track 0 is the conductor: in a file of one track it holds every route as well.
    const bool conductor = track == 0;
    std::vector<int16_t> routes;
    if (conductor && job.format == 0) {
        SCVLIST<TrackListElement> all;
        if (const int status = BuildMidiTrackList(all, job.spool); status != 0)
            return status;
        for (int i = 0; i < all.GetSize(); ++i)
            routes.push_back(all[i].id);
    } else if (!conductor) {
        if (track > job.tracks.GetSize())
            return MensorError::OutputNotWritten;
        routes.push_back(job.tracks[track - 1].id);
    }
    // A route's track is named after the first staff whose notes it plays.
    std::string name;
    if (!conductor) {
        // The spool is sorted, so this is the route's earliest note. The conductor keeps an empty
        // name, also when it holds all the routes.
        const auto first = std::find_if(job.spool.begin(), job.spool.end(), [&](const PLAYPACKET& p) {
            return p.kind == PlayPacketKind::PP_NOTEON && p.route == routes.front();
        });
        name = TrackName(first != job.spool.end() ? first->sourceKey : int16_t{0});
    }
    // Only the conductor writes markers. The empty list is static because the writer keeps a
    // reference to the list it is given.
    static const SCVLIST<MarkerInfo> noMarkers;
    EventWriter writer(conductor, options, conductor ? job.markerList : noMarkers);
    // A failed track leaves nothing of itself in the file.
    const size_t before = job.bytes.size();
    const int status = WriteMidiTrack(job.bytes, writer, routes, name, job.spool, job.end);
    if (status != 0)
        job.bytes.resize(before);
    return status;
}

// Stops at the first track that fails. Without showProgress no window is opened and the export
// cannot be cancelled here.
int MidiWriteProgressProc(MidiWriteJob& job) {
    // One track after the other: the conductor, then the list's.
    const int tracks = job.format == 0 ? 1 : job.tracks.GetSize() + 1;
    UiService& ui = GetUiService();
    // The output of a save is a temporary file beside the one it replaces: the window names the kind of file only.
    const HWND progress = job.showProgress
                              ? ui.OpenProgressWindow(nullptr, CachedStringResource(LibraryString::FilterMidiFiles),
                                                      CachedStringResource(LibraryString::MidiExportProgress))
                              : nullptr;
    int status = 0;
    for (job.track = 0; status == 0 && job.track < tracks; ++job.track) {
        // Cancel is honoured between tracks.
        if (job.showProgress && !ui.SetProgress(progress, job.track * 100 / tracks))
            status = MensorError::Cancelled;
        else
            status = WriteMidiTrackFromSpool(job.track, job);
    }
    if (status == 0 && job.showProgress)
        ui.SetProgress(progress, 100);
    // Closed after an error or a cancel too.
    if (job.showProgress)
        ui.CloseProgressWindow(progress);
    return status;
}

// Uses up the job: the spool is sorted in place and the marker and track lists are emptied at the
// end, after a failure as well. The finished bytes stay in the job.
int WriteMidiFileFromSpool(MidiWriteJob& job) {
    // The sort must be stable: packets at the same time keep the order in which they were
    // captured, so a patch or controller change still comes before the note it is meant for.
    std::stable_sort(job.spool.begin(), job.spool.end(),
                     [](const PLAYPACKET& a, const PLAYPACKET& b) { return a.time < b.time; });
    // Stays 0 for an empty spool, which still gives a valid end for the tracks.
    job.end = 0;
    for (const PLAYPACKET& p : job.spool)
        job.end = std::max(job.end, p.time);
    if (job.markers)
        CollectBookmarkMarkers(job.markerList);
    int status = WriteMidiHeader(job);
    if (status == 0)
        status = MidiWriteProgressProc(job);
    // A job without an output is complete at this point, and its caller takes the bytes from the
    // job.
    if (status == 0 && job.output)
        status = job.output->Write(job.bytes.data(), static_cast<int32_t>(job.bytes.size()));
    FreeBookmarkMarkers(job.markerList);
    job.tracks.SetSize(0);
    return status;
}

// Works on packets that are already captured and touches no output file. On failure bytes may hold
// an unfinished file, so the result has to be checked.
bool BuildStandardMidiFile(const PLAYPACKET_LIST& captured, const MidiExportOptions& options,
                           std::vector<uint8_t>& bytes) {
    MidiWriteJob job;
    job.spool.assign(captured.GetPointer(0), captured.GetPointer(0) + captured.GetSize());
    job.format = options.format;
    job.markers = options.markers;
    job.sendSetup = options.sendSetup;
    job.hostSlots = options.hostSlots;
    const int status = WriteMidiFileFromSpool(job);
    bytes = std::move(job.bytes);
    return status == 0;
}

bool GetMidiFileRangeFlag() {
    return rangeOnly;
}

void SetMidiFileRangeFlag(bool on) {
    rangeOnly = on;
}

int32_t GetMidiFileFormatOption() {
    // Any stored value other than 0 reads as format 1.
    return GetProgramOptionSlot(OptionSlot::MidiFileFormat) == 0 ? 0 : 1;
}

void SetMidiFileFormatOption(int32_t format) {
    SetProgramOptionSlot(OptionSlot::MidiFileFormat, format == 0 ? 0 : 1);
}

uint8_t GetMidiFileMarkersOption() {
    return static_cast<uint8_t>(GetProgramOptionSlot(OptionSlot::MidiFileMarkers));
}

void SetMidiFileMarkersOption(uint8_t on) {
    SetProgramOptionSlot(OptionSlot::MidiFileMarkers, on);
}

uint8_t GetMidiFileOption260() {
    return static_cast<uint8_t>(GetProgramOptionSlot(OptionSlot::MidiFileOption260));
}

void SetMidiFileOption260(uint8_t value) {
    SetProgramOptionSlot(OptionSlot::MidiFileOption260, value);
}

// Internal exports do not follow the user's settings: they take format 1 without markers. The
// options not set here keep their defaults.
bool GetMidiFileExportOptions(MidiExportOptions& options, bool internal) {
    options = MidiExportOptions();
    options.format = internal ? 1 : GetMidiFileFormatOption();
    options.markers = !internal && GetMidiFileMarkersOption() != 0;
    return true;
}

MidiExportOptions MidiExportOptionsFor(int16_t mode) {
    // Every mode other than a save counts as internal.
    MidiExportOptions options;
    GetMidiFileExportOptions(options, mode != MidiExportMode::kSave);
    return options;
}

namespace {

// The region's staves in a list of their own, for the capture only (the edit step is taken back after it).
void BuildRegionStaffList(const SCVREGION& region) {
    const auto list = static_cast<uint16_t>(region.start.iuList);
    // Entries left from an earlier use would otherwise mix with the region's staves, since the
    // loop only appends.
    DeleteIUList(kScratchIUList);
    // The region may have been dragged upwards, so its start slot can be the larger one.
    for (int slot = std::min(region.start.iuSlot, region.end.iuSlot);
         slot <= std::max(region.start.iuSlot, region.end.iuSlot); ++slot) {
        INSTUSED entry;
        // Slots without an entry and special staves are left out.
        if (SlotToInst(list, static_cast<int16_t>(slot), -1, &entry) > 0 && !entry.IsSpecialStaff())
            IULIST(kScratchIUList).AppendStaff(entry);
    }
}

// The range of the export, the document's play packets captured into the job's spool as playback generates them,
// and the file written from the spool. What the capture needs of the document (routes for staves that have none, the
// region's staff list) is taken back afterwards.
int RunMidiExport(MidiWriteJob& job, const SCVREGION* region) {
    // The edit step opens before the first change to the document, and no path returns before it
    // is cancelled. An early return added in between would leave the scratch list and the default
    // routes behind.
    const MidiExportOptions options = MidiExportOptionsFor(job.mode);
    job.showProgress = true;
    job.format = options.format;
    job.markers = options.markers;
    job.sendSetup = options.sendSetup;
    StartEditTransaction(LibraryString::ChangeCaption, EditRecording::Forced);
    const uint16_t list = region ? kScratchIUList : kFirstSpecialIUList;
    if (region)
        BuildRegionStaffList(*region);
    // Comes after the region's list is built, because routes are given to the staves of that list.
    AssignDefaultRoutes(list);
    PLAYPACKET_LIST packets;
    RunRequest request;
    ApplyPlaybackSettings(request);
    // With this run type and a packet list, the run collects its packets in the list, from which
    // the spool is filled below.
    request.runType = RunType::kCaptureLast;
    request.capture = &packets;
    request.list = list;
    MusicPoint start{1, 0};
    if (region) {
        // A region is played straight through once, as it stands in the score.
        request.repeats = false;
        start = MusicPoint{region->start.meas, region->start.duraPos == kEndOfMeasure ? 0 : region->start.duraPos};
        // An end at the close of measure 4 becomes measure 5, position 0.
        request.end = region->end.duraPos == kEndOfMeasure ? MusicPoint{static_cast<int16_t>(region->end.meas + 1), 0}
                                                           : MusicPoint{region->end.meas, region->end.duraPos};
    } else if (rangeOnly && job.mode == MidiExportMode::kSave) {
        const PlaybackRange& range = GetDocOptions().playbackRange;
        // Brings an unset or negative start to the first measure and position 0.
        start = MusicPoint{std::max<int16_t>(range.start.measure, 1), std::max(range.start.position, 0)};
        // A range that runs to the end leaves the request's own end in place.
        if (!range.toEnd)
            request.end = MusicPoint{range.end.measure, range.end.position};
    }
    job.startMeasure = start.measure;
    // A save of the whole piece (or of a range from its very start) carries the document's time-code start.
    job.timeCodeOffset = job.mode == MidiExportMode::kSave && start.measure == 1 && start.position == 0;
    job.endMeasure = request.end.measure;
    const OfflineRender rendered = RenderPlaybackOffline(start, 1, request);
    // Stands for the cancelled render, the one outcome that neither branch below changes.
    int status = MensorError::Cancelled;
    if (rendered == OfflineRender::kDone) {
        job.spool.assign(packets.GetPointer(0), packets.GetPointer(0) + packets.GetSize());
        status = WriteMidiFileFromSpool(job);
    } else if (rendered != OfflineRender::kCancelled) {
        status = MensorError::OutputNotWritten;
    }
    if (region)
        DeleteIUList(kScratchIUList);
    // Takes back the default routes and the list changes, whether or not the export succeeded.
    CancelEditTransaction();
    return status;
}

} // namespace

int ExportMidiFile(MENSORFILE& file, int16_t mode, const SCVREGION* region, int32_t match, uint8_t hostSlots) {
    // A null region is allowed and means the whole piece or the playback range; a region that is
    // empty or starts before measure 1 is refused before anything is captured.
    if (region && (region->IsEmpty() || region->start.meas <= 0))
        return MensorError::OutputNotWritten;
    MidiWriteJob job;
    job.output = &file;
    job.mode = mode;
    job.match = match;
    job.hostSlots = hostSlots;
    return RunMidiExport(job, region);
}

int WriteStandardMidiFileTo(MENSORFILE& file, int16_t mode, uint8_t hostSlots) {
    return ExportMidiFile(file, mode, nullptr, 0, hostSlots);
}

int BuildRegionMidiFile(const SCVREGION& region, std::vector<uint8_t>& bytes) {
    // Cleared first, so that a failure leaves the caller with no bytes.
    bytes.clear();
    if (region.IsEmpty() || region.start.meas <= 0)
        return MensorError::OutputNotWritten;
    MidiWriteJob job;
    job.mode = MidiExportMode::kClipboard;
    // The job has no output here, so the finished file stays in its buffer and is moved out on
    // success.
    const int status = RunMidiExport(job, &region);
    if (status == 0)
        bytes = std::move(job.bytes);
    return status;
}

int WriteStandardMidiFile(const MENSORFILE& target, int16_t mode) {
    const int status =
        WriteThroughTemporary(target, [mode](MENSORFILE& file) { return WriteStandardMidiFileTo(file, mode); });
    // A target that cannot be replaced is reported to callers as a failed rename; other results
    // pass through.
    return status == MensorError::CannotReplace ? MensorError::RenameFailed : status;
}

// The save of a document as a Standard MIDI File reaches the writer through the database's services.
void RegisterMidiFileWriter() {
    struct Writer : MidiFileWriterServices {
        int WriteMidiFile(MENSORFILE& file) override { return WriteStandardMidiFileTo(file); }
    };
    // Static because its address is handed to the registry and has to stay valid after this
    // function returns.
    static Writer writer;
    RegisterSubsystem<MidiFileWriterServices>(&writer);
}

namespace {
// Constructing this object hands the registration over to the start-up round; no other code in
// this file calls it.
const GlobalReset writerRegistered(RegisterMidiFileWriter, ResetRound::StartUp);
} // namespace
