/*
 * Turns the bytes of a MIDI file into tracks of events timed at the caller's resolution.
 * ReadMidiFile loads the file and hands it to ReadMidiBytes, which reads the header chunk and then
 * enters the track chunks one after another. A single MidiTrackParser serves them all and shares
 * the MidiChunkReader, so its reads are bounded by the chunk entered at the time. Damage ends only
 * the track it is found in: the events read before it are kept, and the report tells what
 * happened.
 */
#include "audio/MidiFileReader.h"

#include "Tutorio/kvFile.h"
#include "audio/MidiChunkReader.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

class MidiTrackParser {
public:
    MidiTrackParser(MidiChunkReader& chunkReader, int32_t targetResolution, int32_t fileDivision, MidiReadReport& log)
        : reader(chunkReader), resolution(targetResolution), division(fileDivision), report(log) {}

    // Reads events into the track until its end-of-track event or a damage; false on damage.
    bool ReadTrack(OrbTrack& track);

    // Running status persists across the tracks of one file; each file starts without one.
    uint8_t runningStatus = 0;

private:
    // EndOfTrack is the one clean way out of a track; Stop means that its remaining bytes are
    // given up.
    enum class Step { Next, EndOfTrack, Stop };
    Step ReadEvent(OrbTrack& track);
    // Noting a problem does not stop the reading: dropped events call this and go on, while Damage
    // also ends the track.
    void Note(MidiFileProblem problem) {
        if (report.firstProblem == MidiFileProblem::None)
            report.firstProblem = problem;
    }
    Step Damage(MidiFileProblem problem) {
        Note(problem);
        return Step::Stop;
    }
    static MidiFileProblem Problem(MidiParse read) {
        return read == MidiParse::NumberTooLong ? MidiFileProblem::NumberTooLong : MidiFileProblem::TruncatedEvent;
    }

    // The reader and the report are held by reference, so both must outlive the parser.
    MidiChunkReader& reader;
    int32_t resolution;
    int32_t division;
    MidiReadReport& report;
    int64_t ticks = 0; // running time in file ticks
    int32_t time = 0;  // the current event's time at the target resolution
};

bool MidiTrackParser::ReadTrack(OrbTrack& track) {
    // Each track counts its time from zero.
    ticks = 0;
    for (;;) {
        // The chunk ran out between two events; those already added stay in the track.
        if (reader.AtLimit()) {
            Note(MidiFileProblem::MissingEndOfTrack);
            return false;
        }
        Step step = ReadEvent(track);
        if (step == Step::EndOfTrack)
            return true;
        if (step == Step::Stop)
            return false;
    }
}

MidiTrackParser::Step MidiTrackParser::ReadEvent(OrbTrack& track) {
    MidiEventStart start;
    const MidiParse opened = ReadMidiEventStart(reader, runningStatus, start);
    if (opened != MidiParse::Ok && opened != MidiParse::NoStatus)
        return Damage(Problem(opened));
    uint8_t status = start.status;
    // The data byte was already consumed in the search for a status, so one step back lets it be
    // read again below as the first byte of the length.
    if (opened == MidiParse::NoStatus)
        reader.Skip(-1);
    // Any event but a channel message ends the running status here.
    runningStatus = 0;
    ticks += start.delta;
    // The running total is converted, not each delta, so rounding losses do not add up. With
    // resolution 480 and division 960, two deltas of 1 would each become 0, but their total of 2
    // gives 1. ReadMidiBytes refuses a division without ticks per quarter before any track is
    // parsed.
    int64_t converted = static_cast<int64_t>(resolution) * ticks / division;
    if (converted > std::numeric_limits<int32_t>::max())
        return Damage(MidiFileProblem::TimeOutOfRange);
    time = static_cast<int32_t>(converted);

    // A data byte with no running status in force is read as the length of bytes to pass, as are the system
    // statuses that the file format gives no length.
    MidiEventBody body;
    if (status != 0) {
        // The opening above has used the old running status and it has since been cleared, so only
        // this call can put one in force for the next event.
        if (const MidiParse read = ReadMidiEventBody(reader, start, runningStatus, body); read != MidiParse::Ok)
            return Damage(Problem(read));
    }

    if (IsMidiChannelStatus(status)) {
        int32_t channel = status & MidiStatus::kChannelBits;
        const uint8_t kind = status & MidiStatus::kKindBits;
        const uint8_t data1 = body.data[0], data2 = body.data[1];
        // OR keeps a bit set in either byte, so one test covers both: 0x3C | 0x90 is 0xBC, with
        // bit 7 set. The body is already consumed and the time advanced, so reading goes on with
        // the next event.
        if ((data1 | data2) & kMidiStatusBit) {
            Note(MidiFileProblem::DataByteOutOfRange);
            ++report.droppedEvents;
            return Step::Next;
        }
        OrbEvent* event = nullptr;
        switch (kind) {
        // Both note messages become a NoteEvent, with the note-on velocity as fourth argument and
        // the note-off velocity as fifth, the other being 0. A note-on with velocity 0 thus gives
        // the same arguments as a note-off with velocity 0.
        case MidiStatus::kNoteOff:
            event = new NoteEvent(time, channel, data1, 0, data2);
            break;
        case MidiStatus::kNoteOn:
            event = new NoteEvent(time, channel, data1, data2, 0);
            break;
        case MidiStatus::kPolyPressure:
            event = new StatusEvent(kOrbPolyPressure, time, channel, data1, data2);
            break;
        case MidiStatus::kController:
            event = new ControllerEvent(time, channel, data1, data2);
            break;
        case MidiStatus::kProgram:
            event = new ProgramChangeEvent(time, channel, data1);
            break;
        case MidiStatus::kChannelPressure:
            event = new StatusEvent(kOrbChannelPressure, time, channel, data1, kOrbNoData);
            break;
        // Of the channel message kinds only pitch bend is left; its two 7-bit halves are passed on
        // uncombined.
        default:
            event = new StatusEvent(kOrbPitchBend, time, channel, data1, data2);
            break;
        }
        track.AddEvent(event);
        return Step::Next;
    }

    if (status == MidiStatus::kSysex) {
        const uint32_t length = body.length;
        if (length == 0)
            return Step::Next;
        // The length does not count the status byte, which is put back in front: a length of 5
        // gives a vector of 6 bytes.
        std::vector<uint8_t> data(length + 1);
        data[0] = MidiStatus::kSysex;
        reader.ReadBytes(data.data() + 1, length);
        track.AddEvent(new SysExEvent(time, std::move(data)));
        return Step::Next;
    }

    if (status == MidiStatus::kMeta) {
        const uint8_t metaType = body.metaType;
        const uint32_t length = body.length;
        // One range check takes all the text-like types; the type is passed on so that they can
        // still be told apart. Empty texts leave no event.
        if (metaType >= MidiMeta::kText && metaType <= MidiMeta::kDeviceName) {
            if (length == 0)
                return Step::Next;
            std::string text(length, '\0');
            reader.ReadBytes(text.data(), length);
            track.AddEvent(new TextEvent(time, metaType, std::move(text)));
            return Step::Next;
        }
        if (metaType == MidiMeta::kEndOfTrack) {
            // The end event is also added to the track, so the track keeps the time at which it
            // ends.
            reader.Skip(length);
            track.AddEvent(new OrbEvent(kOrbEndOfTrack, time));
            return Step::EndOfTrack;
        }
        if (metaType == MidiMeta::kTempo || metaType == MidiMeta::kTimeSignature) {
            uint32_t needed = metaType == MidiMeta::kTempo ? 3 : 4;
            if (length < needed) {
                // Too short for its fields: consumed by its length and dropped.
                Note(MidiFileProblem::ShortMetaEvent);
                ++report.droppedEvents;
                reader.Skip(length);
                return Step::Next;
            }
            if (metaType == MidiMeta::kTempo) {
                uint32_t micros = reader.ReadU24();
                // The file gives microseconds per quarter note, and the result is ticks per
                // second: 480 / (500000 / 1000000.0) is 960. Zero microseconds gives 0 instead of
                // a division by zero.
                const double exact = micros == 0 ? 0.0 : resolution / (micros / 1000000.0);
                track.AddEvent(new TempoEvent(time, static_cast<float>(exact), exact));
            } else {
                uint32_t numerator = reader.ReadU8();
                uint32_t exponent = reader.ReadU8();
                uint32_t clocks = reader.ReadU8();
                // Not used, but read so that all four bytes counted in needed are consumed.
                reader.ReadU8();
                uint64_t denominator = uint64_t{1} << (exponent % 32);
                // A clocks value of 0 would divide by zero in beats, so such an event is kept only
                // as a kOrbNone event with its time.
                if (denominator != (uint64_t{1} << 31) && clocks != 0) {
                    // Example at resolution 480 for 6/8 with 36 clocks per beat: the measure is
                    // 480 * 6 * 4 / 8 = 1440 ticks, it has 6 * 96 / (8 * 36) = 2 beats, and a beat
                    // is 480 * 36 / 24 = 720 ticks.
                    auto length4 = static_cast<int64_t>(resolution) * numerator * 4 / static_cast<int64_t>(denominator);
                    double beats = numerator * 96.0 / (static_cast<double>(denominator) * clocks);
                    auto beatLength = static_cast<int64_t>(resolution) * clocks / 24;
                    track.AddEvent(new MeasureEvent(time, static_cast<int32_t>(length4),
                                                    static_cast<int32_t>(std::lround(beats)),
                                                    static_cast<int32_t>(beatLength)));
                } else {
                    track.AddEvent(new OrbEvent(kOrbNone, time));
                }
            }
            // An event may be longer than its known fields; passing the surplus puts the reader at
            // the next event. A tempo of length 5 skips 2 bytes.
            reader.Skip(static_cast<int64_t>(length) - needed);
            return Step::Next;
        }
        reader.Skip(length);
        track.AddEvent(new OrbEvent(kOrbNone, time));
        return Step::Next;
    }

    // An escape (0xF7) has read its length; the rest read it here.
    uint32_t length = body.length;
    if (status != MidiStatus::kSysexContinue) {
        if (const MidiParse read = ReadMidiNumber(reader, length); read != MidiParse::Ok)
            return Damage(Problem(read));
    }
    // A length that reaches past the chunk ends the track, and no event is added for it.
    if (!reader.Skip(length))
        return Damage(MidiFileProblem::TruncatedEvent);
    track.AddEvent(new OrbEvent(kOrbNone, time));
    return Step::Next;
}

} // namespace

// Appends to tracks without clearing it. The result is false only for an unsupported division;
// damaged tracks are added too and the result stays true, so damage shows only in the report.
bool ReadMidiBytes(const uint8_t* data, size_t size, OrbTrackList& tracks, int32_t resolution, uint32_t headerId,
                   uint32_t trackId, MidiReadReport* report) {
    MidiReadReport local;
    // With no report wanted, a local one takes its place, so the code below needs no null checks.
    MidiReadReport& log = report ? *report : local;
    log = MidiReadReport();
    MidiChunkReader reader(data, size);

    int32_t trackCount = 0;
    int32_t division = 0;
    MidiChunkInfo header;
    if (reader.FindChunk(headerId, header) == 0) {
        MidiHeaderFields fields;
        // Both the claimed size and the bytes really left must hold the fields. Otherwise, as when
        // no header is found, the track count stays 0 and no track is read.
        if (header.size >= kMidiHeaderFieldsSize && reader.Remaining() >= kMidiHeaderFieldsSize &&
            ReadMidiHeaderFields(reader, fields)) {
            log.format = fields.format;
            trackCount = fields.trackCount;
            division = fields.division;
        }
        reader.Ascend(header);
    }
    log.trackCount = trackCount;
    log.division = division;
    // With no tracks announced the division is never used, so it is not checked.
    if (trackCount > 0 && MidiTicksPerQuarter(static_cast<uint16_t>(division)) == 0) {
        log.firstProblem = MidiFileProblem::UnsupportedDivision;
        return false;
    }

    MidiTrackParser parser(reader, resolution, division, log);
    // Once no track chunk is left, the tracks the header still announces would stay empty: they are not built,
    // so that what a file costs follows what it holds, not what its header claims.
    MidiChunkInfo chunk;
    // The index is tested first, so no further chunk is entered after the last announced track.
    // Chunks with other ids are passed over without being counted.
    for (int32_t index = 0; index < trackCount && reader.FindChunk(trackId, chunk) == 0; ++index) {
        auto track = std::make_unique<OrbTrack>(index, true);
        // A cut track is still read as far as its bytes go. The cut is noted before parsing, so
        // that a missing end of track that follows from it is not reported as the first problem.
        bool damaged = chunk.Truncated(reader.Size());
        if (damaged && log.firstProblem == MidiFileProblem::None)
            log.firstProblem = MidiFileProblem::TrackPastEndOfFile;
        if (!parser.ReadTrack(*track))
            damaged = true;
        if (damaged)
            ++log.damagedTracks;
        reader.ClearFailure();
        // Moves to the chunk's claimed end wherever the parser stopped, so a damaged track does
        // not shift the start of the next one.
        reader.Ascend(chunk);
        tracks.push_back(std::move(track));
    }
    return true;
}

bool ReadMidiFile(kvLib::kvFile& file, OrbTrackList& tracks, int32_t resolution, uint32_t headerId, uint32_t trackId,
                  MidiReadReport* report) {
    if (!file.OpenRead(1)) {
        if (report) {
            *report = MidiReadReport();
            report->firstProblem = MidiFileProblem::CannotOpen;
        }
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t piece[65536];
    for (;;) {
        // A count of zero or less ends the loop, and what was read until then is parsed. An empty
        // file gives no header, hence no tracks and a true result.
        int32_t got = file.Read(piece, sizeof piece);
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), piece, piece + got);
    }
    file.Close();
    return ReadMidiBytes(bytes.data(), bytes.size(), tracks, resolution, headerId, trackId, report);
}
