/*
 * Guards the part buffers against overflow and turns their records into the bytes of a MIDI file.
 * BuildMidiFile writes the header and the tempo track, then has WritePartTrack convert each
 * enabled part's buffer into a track body, which PutTrack wraps with its length. Channels, and the
 * identity of a buffer, come from the shared generator state, so that state must still hold the
 * finished parts when the file is written. WriteMidiFile builds everything in memory before it
 * touches the disk.
 */
#include "rhythmsection/MidiFileWriter.h"

#include "rhythmsection/ErrorDialog.h"
#include "rhythmsection/RuntimeUtils.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Tutorio/MidiVarLen.h"

#include <algorithm>

namespace rhythm {

namespace {

constexpr uint8_t kMetaEvent = 0xFF;
// In the MIDI file standard, meta type 3 is the sequence or track name, so programs show this text
// as a track's title.
constexpr uint8_t kMetaText = 0x03;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr uint8_t kMetaKeySignature = 0x59;
constexpr uint32_t kMicrosecondsPerMinute = 60000000;
// The tempo track ends 384 ticks after its start.
constexpr uint32_t kTempoTrackLength = 384;
// A tempo below 4 a minute does not fit the three bytes of the tempo event.
constexpr uint16_t kSlowestTempo = 4;
constexpr int8_t kMostSharps = 7;

// MIDI files store numbers high byte first, whatever the machine's own order; bits above the
// lowest 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// Seven bits go into each byte, with the top bit set on all but the last: 384 becomes 0x83 0x00.
// Values too large for the format are held at its maximum.
void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[kMidiVarLenMaxBytes];
    const int n = WriteMidiVarLen(std::min(value, kMidiVarLenMaxValue), bytes);
    out.insert(out.end(), bytes, bytes + n);
}

// The leading zero is the delta time that must precede each event. The length counts bytes, not
// characters, which matters for text outside ASCII.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(0);
    out.push_back(kMetaEvent);
    out.push_back(kMetaText);
    PutVarLen(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// n / d rounded to the nearest, ties to even; n is never negative.
int64_t RoundDiv(int64_t n, int64_t d) {
    // 5 / 2 gives 2 and 7 / 2 gives 4: on an exact half the quotient goes up only when it is odd.
    int64_t q = n / d;
    const int64_t r2 = (n % d) * 2;
    if (r2 > d || (r2 == d && (q & 1)))
        ++q;
    return q;
}

// The chunk: "MTrk", the length of the body, the body.
void PutTrack(std::vector<uint8_t>& file, const std::vector<uint8_t>& body) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The length has to be known before the body, which is why a track is collected in its own
    // vector first.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
}

// The first match wins in the order piano, bass, drums, so parts that share a channel also share
// the earlier one's volume. A channel that matches none plays at 100, and a negative setting
// counts as 0.
int VolumeFor(uint16_t channel, const TMidiOutSettings& s) {
    const GeneratorState& g = Generator();
    int volume = 100;
    if (channel == g.PianoChannel)
        volume = s.PianoVolume;
    else if (channel == g.BassChannel)
        volume = s.BassVolume;
    else if (channel == g.DrumChannel)
        volume = s.DrumVolume;
    return std::max(volume, 0);
}

uint8_t ScaledVelocity(uint8_t velocity, int volume) {
    // Volume is a percentage: velocity 90 at volume 50 gives 45. The cap matters for volumes above
    // 100.
    return static_cast<uint8_t>(std::min(velocity * volume / 100, static_cast<int>(kMaxVelocity)));
}

uint16_t ChannelOf(const EventBuffer& buffer) {
    const GeneratorState& g = Generator();
    // Parts are recognised by address, so the buffer must be the state's own object; a copy would
    // be given the drum channel.
    if (&buffer == &g.PianoEvents)
        return g.PianoChannel;
    if (&buffer == &g.BassEvents)
        return g.BassChannel;
    return g.DrumChannel;
}

} // namespace

bool CheckCapacity(const EventBuffer& buffer, size_t position) {
    // A position exactly at the limit still passes. Each failing call shows the modal message
    // again, so a caller should stop at the first false.
    if (position <= buffer.limit)
        return true;
    ShowErrorMessage(" You have exceeded the amount of memory allocated for writing songs. ", "  ",
                     " You should save this song as a Data file. ", "");
    Generator().GenerationFailed = true;
    return false;
}

bool CheckBassCapacity(size_t position) {
    return CheckCapacity(Generator().BassEvents, position);
}

bool CheckPianoCapacity(size_t position) {
    return CheckCapacity(Generator().PianoEvents, position);
}

bool CheckDrumCapacity(size_t position) {
    return CheckCapacity(Generator().DrumEvents, position);
}

void EndPart(EventBuffer& buffer, size_t& position) {
    // Unlike a check made after writing, this one asks for room for two more records in advance.
    // When they do not fit, the position stays where it was and no marker is written.
    if (CheckCapacity(buffer, position + 2 * static_cast<size_t>(buffer.recordLength)))
        PutEndMarker(buffer, position, buffer.recordLength);
}

void WritePartTrack(const EventBuffer& buffer, const TMidiOutSettings& settings, std::vector<uint8_t>& track) {
    const uint16_t channel = ChannelOf(buffer);
    const int volume = VolumeFor(channel, settings);
    const bool bass = channel == Generator().BassChannel;
    // The variable prev is the time already accounted for by the ticks written, while last is the
    // unrounded time of the latest note record.
    int64_t prev = 0, ticks = 0, last = 0;
    size_t position = 0;
    TEventRecord record;
    while (position + kShortRecord <= buffer.bytes.size()) {
        CopyEventRecord(buffer, position, record);
        const uint8_t length = record.Length();
        // An unknown length or a record cut off by the buffer's end stops the track here, so a
        // buffer without an end marker is still read within its bounds.
        if ((length != kShortRecord && length != kLongRecord) || position + length > buffer.bytes.size())
            break;
        position += length;
        const int32_t time = record.Time();
        if (time == kEndTime)
            break;
        if (!IsNoteStatus(record.Status()))
            continue;
        // A record earlier than the time already reached is played at once, because a delta time
        // cannot be negative.
        const int64_t d = std::max<int64_t>(time - prev, 0);
        const int64_t delta = RoundDiv(d * kTicksPerQuarter, kUnitsPerQuarter);
        ticks += delta;
        // Time is converted back from the total of ticks rather than set to the record's own time.
        // Each delta then makes up for the rounding of those before it, and the error does not
        // build up over a long song.
        prev = RoundDiv(ticks * kUnitsPerQuarter, kTicksPerQuarter);
        last = time;
        PutVarLen(track, static_cast<uint32_t>(delta));
        // The low four bits of a status byte hold the channel, so the stored status must have them
        // clear.
        track.push_back(static_cast<uint8_t>(record.Status() + (channel & 0x0F)));
        uint8_t first = record.Note(0);
        // Low bass notes go up an octave. The rule looks only at the note, so a note-on and its
        // note-off are shifted alike and still match.
        if (bass && first < kLowestBassNote)
            first = static_cast<uint8_t>(first + 12);
        track.push_back(first & 0x7F);
        track.push_back(ScaledVelocity(record.Velocity(0), volume));
        // A note is sent once per record even when the voicing doubles it: 60, 64, 64 sends 60 and
        // 64. A second note-on for a sounding key would be redundant.
        uint8_t written[kLongRecordPairs] = {first};
        int count = 1;
        const int pairs = length == kLongRecord ? kLongRecordPairs : 1;
        for (int i = 1; i < pairs; ++i) {
            const uint8_t note = record.Note(i);
            if (std::find(written, written + count, note) != written + count)
                continue;
            written[count++] = note;
            // The remaining notes of a chord follow at delta zero without a status byte. MIDI
            // running status lets them reuse the one written for the first note.
            track.push_back(0);
            track.push_back(note & 0x7F);
            track.push_back(ScaledVelocity(record.Velocity(i), volume));
        }
    }
    // The track ends at the next bar line after the last note record. A record exactly on a bar
    // line gets a whole measure more, and a part without notes lasts one measure.
    const int64_t end = (last / kUnitsPerMeasure + 1) * kUnitsPerMeasure;
    PutVarLen(track, static_cast<uint32_t>(RoundDiv((end - last) * kTicksPerQuarter, kUnitsPerQuarter)));
    track.insert(track.end(), {kMetaEvent, kMetaEndOfTrack, 0});
}

std::vector<uint8_t> BuildMidiFile(const TMidiOutSettings& settings) {
    GeneratorState& g = Generator();
    struct Part {
        bool on;
        const char* name;
        const EventBuffer* buffer;
        uint16_t channel;
        uint8_t program;
    };
    const Part parts[] = {{settings.PianoOn != 0, "Piano", &g.PianoEvents, g.PianoChannel, kPianoProgram},
                          {settings.BassOn != 0, "Bass", &g.BassEvents, g.BassChannel, kBassProgram},
                          {settings.DrumsOn != 0, "Drums", &g.DrumEvents, g.DrumChannel, 0}};
    // The header must state the number of tracks before they are written, so the enabled parts are
    // counted first; the 1 is the tempo track.
    const auto tracks = 1 + std::count_if(std::begin(parts), std::end(parts), [](const Part& p) { return p.on; });

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
    // The header's length of 6 covers the three 16-bit values that follow: format, track count and
    // ticks per quarter note.
    Put32(file, 6);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(tracks));
    Put16(file, kTicksPerQuarter);

    uint16_t tempo = settings.Tempo == 0 ? kDefaultStyleTempo : std::max(settings.Tempo, kSlowestTempo);
    // A tempo of 120 gives 500000 microseconds a quarter, stored as 07 A1 20. At 4 the value is
    // 15000000, which fits three bytes; at 3 it would be 20000000, which does not.
    const uint32_t micro = static_cast<uint32_t>(RoundDiv(kMicrosecondsPerMinute, tempo));
    // Negative values mean flats: three flats are stored as the byte 0xFD.
    const int8_t sharps = static_cast<int8_t>(std::clamp<int>(settings.KeySig, -kMostSharps, kMostSharps));
    // Every event starts with a zero delta. The time signature is 4/4: its denominator is stored
    // as a power of two, so 2 means quarter notes. The 24 and 8 are MIDI clocks per metronome
    // click and 32nd notes per quarter.
    std::vector<uint8_t> body = {0,
                                 kMetaEvent,
                                 kMetaTimeSignature,
                                 4,
                                 4,
                                 2,
                                 24,
                                 8,
                                 0,
                                 kMetaEvent,
                                 kMetaTempo,
                                 3,
                                 static_cast<uint8_t>(micro >> 16),
                                 static_cast<uint8_t>(micro >> 8),
                                 static_cast<uint8_t>(micro),
                                 0,
                                 kMetaEvent,
                                 kMetaKeySignature,
                                 2,
                                 static_cast<uint8_t>(sharps),
                                 static_cast<uint8_t>(settings.KeyMode ? 1 : 0)};
    PutText(body, settings.OutputPath);
    PutVarLen(body, kTempoTrackLength);
    body.insert(body.end(), {kMetaEvent, kMetaEndOfTrack, 0});
    PutTrack(file, body);

    for (const Part& part : parts) {
        if (!part.on)
            continue;
        body.clear();
        PutText(body, part.name);
        // Parts on the drum channel get no program change. The test is on the channel, so a
        // melodic part set to that channel goes without one too.
        if (part.channel != g.DrumChannel)
            body.insert(body.end(), {0, static_cast<uint8_t>(kProgramChange + (part.channel & 0x0F)), part.program});
        WritePartTrack(*part.buffer, settings, body);
        PutTrack(file, body);
    }
    return file;
}

bool WriteMidiFile(const TMidiOutSettings& settings) {
    const std::vector<uint8_t> bytes = BuildMidiFile(settings);
    const std::u16string path = Utf8ToUtf16(settings.OutputPath + ".mid");
    return WriteWholeFile(path.c_str(), bytes.data(), bytes.size());
}

} // namespace rhythm
