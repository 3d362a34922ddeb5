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
    enum class Step { Next, EndOfTrack, Stop };
    Step ReadEvent(OrbTrack& track);
    void Note(MidiFileProblem problem) {
        if (report.firstProblem == MidiFileProblem::None)
            report.firstProblem = problem;
    }
    Step Damage(MidiFileProblem problem) {
        Note(problem);
        return Step::Stop;
    }
    Step Truncated() {
        return Damage(reader.NumberTooLong() ? MidiFileProblem::NumberTooLong : MidiFileProblem::TruncatedEvent);
    }

    MidiChunkReader& reader;
    int32_t resolution;
    int32_t division;
    MidiReadReport& report;
    int64_t ticks = 0; // running time in file ticks
    int32_t time = 0;  // the current event's time at the target resolution
};

bool MidiTrackParser::ReadTrack(OrbTrack& track) {
    ticks = 0;
    for (;;) {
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
    uint32_t delta = reader.ReadVarLen();
    uint8_t status = reader.ReadU8();
    if (reader.Failed())
        return Truncated();
    if (status < 0x80) {
        status = runningStatus;
        reader.Skip(-1);
    }
    runningStatus = 0;
    ticks += delta;
    int64_t converted = static_cast<int64_t>(resolution) * ticks / division;
    if (converted > std::numeric_limits<int32_t>::max())
        return Damage(MidiFileProblem::TimeOutOfRange);
    time = static_cast<int32_t>(converted);

    if (status >= 0x80 && status <= 0xEF) {
        runningStatus = status;
        int32_t channel = status & 0x0F;
        int kind = status & 0xF0;
        uint8_t data1 = reader.ReadU8();
        uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : reader.ReadU8();
        if (reader.Failed())
            return Truncated();
        if ((data1 | data2) & 0x80) {
            Note(MidiFileProblem::DataByteOutOfRange);
            ++report.droppedEvents;
            return Step::Next;
        }
        OrbEvent* event = nullptr;
        switch (kind) {
        case 0x80:
            event = new NoteEvent(time, channel, data1, 0, data2);
            break;
        case 0x90:
            event = new NoteEvent(time, channel, data1, data2, 0);
            break;
        case 0xA0:
            event = new StatusEvent(kOrbPolyPressure, time, channel, data1, data2);
            break;
        case 0xB0:
            event = new ControllerEvent(time, channel, data1, data2);
            break;
        case 0xC0:
            event = new ProgramChangeEvent(time, channel, data1);
            break;
        case 0xD0:
            event = new StatusEvent(kOrbChannelPressure, time, channel, data1, kOrbNoData);
            break;
        default:
            event = new StatusEvent(kOrbPitchBend, time, channel, data1 & 0x7F, data2 & 0x7F);
            break;
        }
        track.AddEvent(event);
        return Step::Next;
    }

    if (status == 0xF0) {
        uint32_t length = reader.ReadVarLen();
        if (reader.Failed())
            return Truncated();
        if (length == 0)
            return Step::Next;
        if (length > reader.Remaining())
            return Damage(MidiFileProblem::TruncatedEvent);
        std::vector<uint8_t> data(length + 1);
        data[0] = 0xF0;
        reader.ReadBytes(data.data() + 1, length);
        track.AddEvent(new SysExEvent(time, std::move(data)));
        return Step::Next;
    }

    if (status == 0xFF) {
        uint8_t metaType = reader.ReadU8();
        uint32_t length = reader.ReadVarLen();
        if (reader.Failed())
            return Truncated();
        if (length > reader.Remaining())
            return Damage(MidiFileProblem::TruncatedEvent);
        if (metaType >= 1 && metaType <= 9) {
            if (length == 0)
                return Step::Next;
            std::string text(length, '\0');
            reader.ReadBytes(text.data(), length);
            track.AddEvent(new TextEvent(time, metaType, std::move(text)));
            return Step::Next;
        }
        if (metaType == 0x2F) {
            reader.Skip(length);
            track.AddEvent(new OrbEvent(kOrbEndOfTrack, time));
            return Step::EndOfTrack;
        }
        if (metaType == 0x51 || metaType == 0x58) {
            uint32_t needed = metaType == 0x51 ? 3 : 4;
            if (length < needed) {
                // Too short for its fields: consumed by its length and dropped.
                Note(MidiFileProblem::ShortMetaEvent);
                ++report.droppedEvents;
                reader.Skip(length);
                return Step::Next;
            }
            if (metaType == 0x51) {
                uint32_t micros = reader.ReadU24();
                float tempo = micros == 0 ? 0.0f : static_cast<float>(resolution / (micros / 1000000.0));
                track.AddEvent(new TempoEvent(time, tempo));
            } else {
                uint32_t numerator = reader.ReadU8();
                uint32_t exponent = reader.ReadU8();
                uint32_t clocks = reader.ReadU8();
                reader.ReadU8();
                uint64_t denominator = uint64_t{1} << (exponent % 32);
                if (denominator != (uint64_t{1} << 31) && clocks != 0) {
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
            reader.Skip(static_cast<int64_t>(length) - needed);
            return Step::Next;
        }
        reader.Skip(length);
        track.AddEvent(new OrbEvent(kOrbNone, time));
        return Step::Next;
    }

    // System messages other than exclusive, and a data byte with no running status in force.
    uint32_t length = reader.ReadVarLen();
    if (reader.Failed())
        return Truncated();
    if (!reader.Skip(length))
        return Damage(MidiFileProblem::TruncatedEvent);
    track.AddEvent(new OrbEvent(kOrbNone, time));
    return Step::Next;
}

} // namespace

bool ReadMidiBytes(const uint8_t* data, size_t size, OrbTrackList& tracks, int32_t resolution, uint32_t headerId,
                   uint32_t trackId, MidiReadReport* report) {
    MidiReadReport local;
    MidiReadReport& log = report ? *report : local;
    log = MidiReadReport();
    MidiChunkReader reader(data, size);

    int32_t trackCount = 0;
    int32_t division = 0;
    MidiChunkInfo header;
    if (reader.FindChunk(headerId, header) == 0) {
        if (header.size >= 6 && reader.Remaining() >= 6) {
            log.format = reader.ReadU16();
            trackCount = reader.ReadU16();
            division = reader.ReadU16();
        }
        reader.Ascend(header);
    }
    log.trackCount = trackCount;
    log.division = division;
    if (trackCount > 0 && (division == 0 || (division & 0x8000))) {
        log.firstProblem = MidiFileProblem::UnsupportedDivision;
        return false;
    }

    MidiTrackParser parser(reader, resolution, division, log);
    // Once no track chunk is left, the tracks the header still announces would stay empty: they are not built,
    // so that what a file costs follows what it holds, not what its header claims.
    MidiChunkInfo chunk;
    for (int32_t index = 0; index < trackCount && reader.FindChunk(trackId, chunk) == 0; ++index) {
        auto track = std::make_unique<OrbTrack>(index, true);
        bool damaged = chunk.Truncated(reader.Size());
        if (damaged && log.firstProblem == MidiFileProblem::None)
            log.firstProblem = MidiFileProblem::TrackPastEndOfFile;
        if (!parser.ReadTrack(*track))
            damaged = true;
        if (damaged)
            ++log.damagedTracks;
        reader.ClearFailure();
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
        int32_t got = file.Read(piece, sizeof piece);
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), piece, piece + got);
    }
    file.Close();
    return ReadMidiBytes(bytes.data(), bytes.size(), tracks, resolution, headerId, trackId, report);
}
