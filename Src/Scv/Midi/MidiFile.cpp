/*
 * Reads a MIDI file through one shared cursor: position is the next byte, readLimit the end of
 * what may be read, and block a window of the file that is refilled when the cursor leaves it.
 * ReadHeader must come first, since it sets the file length and the saved state of the tracks that
 * the other methods start from. A scan enters a track, which narrows readLimit to its chunk, and
 * then calls ReadEvent until a stop. AdvanceTracks writes the place reached back to the track
 * states, while MidiTrackSweeper works on copies and leaves them alone.
 */
#include "MidiFile.h"

#include "Mensor/Util/LibraryStringIds.h"
#include "MidiStaffSetup.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kBlockSize = 64 * 1024;
// A file up to this size is held whole: the import reads its tracks in turn, measure by measure, and a block read
// at each change of track would copy more bytes, the longer the tracks, than the measure holds.
constexpr int32_t kWholeFileLimit = 64 * 1024 * 1024;
constexpr uint16_t kHighestFormat = 1;
constexpr double kTimeCodeRates[] = {24.0, 25.0, 29.97, 30.0};
constexpr uint8_t kTimeCodeRateShift = 5;
// Two bits give 0 to 3, so the rate code always falls inside the four rates above.
constexpr uint8_t kTimeCodeRateBits = 0x03;
constexpr uint8_t kTimeCodeHourBits = 0x1F;

bool InList(const uint8_t* list, uint8_t type) {
    if (!list)
        return false;
    // The address decides here, not the contents: the every-type list holds only the ending 0, so
    // walking it would match nothing.
    if (list == MidiMeta::kEveryTypeList)
        return true;
    for (; *list; ++list)
        if (*list == type)
            return true;
    return false;
}

} // namespace

// Lets the parser's functions move the file's own cursor, so that parsing and the direct reads and
// skips of ReadEvent continue from one another.
struct MidiFile::ByteSource {
    MidiFile& file;
    bool Next(uint8_t& byte) { return file.ReadByte(byte); }
    uint64_t Remaining() const {
        return file.position < file.readLimit ? static_cast<uint64_t>(file.readLimit - file.position) : 0;
    }
};

MidiFile::MidiFile() {
    for (MidiTrackState& t : tracks)
        t = MidiTrackState{};
}

MidiFile::MidiFile(const MENSORFILE& source) : MidiFile() {
    file = source;
    file.handle = source.handle;
}

MidiFile::~MidiFile() = default;

// Loads the block from position on. A short read still counts as success, and blockLength then
// covers only the bytes that came; the rest is fetched by a later call.
bool MidiFile::Fill() {
    if (fileLength < 0 || position < 0 || position >= fileLength)
        return false;
    if (block.empty())
        block.resize(kBlockSize);
    int32_t count = std::min(kBlockSize, fileLength - position);
    if (file.Seek(position) != 0)
        return false;
    int32_t got = 0;
    file.Read(block.data(), count, &got);
    if (got <= 0)
        return false;
    blockStart = position;
    blockLength = got;
    UpdateFastEnd();
    return true;
}

void MidiFile::HoldWholeFile() {
    // A file of up to one block needs nothing here, because the first Fill takes it in. When
    // memory runs out, blockLength stays 0 and reading goes on block by block.
    if (fileLength <= kBlockSize || fileLength > kWholeFileLimit)
        return;
    try {
        block.resize(static_cast<size_t>(fileLength));
    } catch (const std::bad_alloc&) {
        return;
    }
    int32_t got = 0;
    if (file.Seek(0) == 0)
        file.Read(block.data(), fileLength, &got);
    blockLength = std::max(got, 0);
}

bool MidiFile::ReadByteSlow(uint8_t& value) {
    UpdateFastEnd();
    if (position >= readLimit)
        return false;
    // A successful Fill brings at least one byte, so the index into the block below is valid.
    if (position < blockStart || position >= blockStart + blockLength) {
        if (!Fill())
            return false;
    }
    UpdateFastEnd();
    value = block[static_cast<size_t>(position - blockStart)];
    ++position;
    return true;
}

bool MidiFile::ReadBytesSlow(uint8_t* out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadByte(out[i]))
            return false;
    return true;
}

// Moves the cursor without reading. A count past the limit parks it at the limit, so that the next
// read fails instead of taking bytes of another chunk.
bool MidiFile::SkipBytes(uint32_t count) {
    if (count > static_cast<uint32_t>(readLimit - position)) {
        position = readLimit;
        return false;
    }
    position += static_cast<int32_t>(count);
    return true;
}

// The sum is formed in 64 bits so that a large relative offset cannot wrap. The end of the file
// itself is a valid target; a refused one leaves position as it was. The block is not touched,
// since the next read finds out whether it still fits.
int32_t MidiFile::Seek(int32_t offset, int mode) {
    int64_t target = position;
    if (mode == kMidiSeekSet)
        target = offset;
    else if (mode == kMidiSeekCurrent)
        target = int64_t(position) + offset;
    if (target < 0 || fileLength < 0 || target > fileLength)
        return -1;
    position = static_cast<int32_t>(target);
    return position;
}

bool MidiFile::ReadHeader() {
    int32_t length = 0;
    if (file.GetLength(length) != 0)
        length = -1;
    // A length of -1 makes Fill and Seek refuse, so an unreadable length ends at the failed header
    // check below.
    fileLength = length;
    readLimit = std::max(length, 0);
    position = 0;
    blockStart = blockLength = 0;
    HoldWholeFile();
    UpdateFastEnd();

    ByteSource source{*this};
    uint32_t magic = 0, headerLength = 0;
    MidiHeaderFields fields;
    if (!ReadMidiBigEndian(source, 4, magic) || magic != kMidiHeaderChunkId) {
        ReportMensorError(fileLength == 0 ? MensorError::EmptyFile : MensorError::NotMidiFile, &file);
        return false;
    }
    // The header's length is not looked at: its fields are read where they stand.
    if (!ReadMidiBigEndian(source, 4, headerLength) || !ReadMidiHeaderFields(source, fields)) {
        ReportMensorError(MensorError::Damaged, &file);
        return false;
    }
    // Time-code timing and a division of 0 cannot be turned into score positions.
    const int32_t ticksPerQuarter = MidiTicksPerQuarter(fields.division);
    if (fields.format > kHighestFormat || ticksPerQuarter == 0) {
        AlertBox(nullptr, MB_ICONEXCLAMATION | MB_OK, LibraryString::MidiFileRefusedAlert, file.path,
                 int(fields.format));
        return false;
    }
    division = static_cast<int16_t>(ticksPerQuarter);
    const uint32_t count = fields.trackCount;
    trackCount = static_cast<int16_t>(std::min<uint32_t>(count, kMidiMaxTracks));
    if (count > static_cast<uint32_t>(kMidiMaxTracks))
        AlertBox(nullptr, MB_ICONEXCLAMATION | MB_OK, LibraryString::MidiImportTracksCutAlert, int(count),
                 kMidiMaxTracks);

    // Walk the chunks from the start: the header chunk and foreign chunks are passed by their lengths, which must
    // lie inside the file; a track's bytes end at its chunk end or at the end of the file.
    position = 0;
    int found = 0;
    lastTrackCut = false;
    while (found < trackCount) {
        MidiChunkHeader chunk;
        if (!ReadMidiChunkHeader(source, static_cast<uint64_t>(position), static_cast<uint64_t>(fileLength), chunk))
            break;
        if (chunk.id == kMidiTrackChunkId) {
            tracks[found] = MidiTrackState{};
            tracks[found].position = static_cast<int32_t>(chunk.dataStart);
            trackEnds[found] = static_cast<int32_t>(chunk.end);
            ++found;
            // A cut track is still kept, with its end as the parser gave it; the walk then stops,
            // as no chunk can follow it.
            lastTrackCut = !chunk.inside;
        }
        if (!chunk.inside)
            break;
        position = static_cast<int32_t>(chunk.end);
    }
    tracksFound = static_cast<int16_t>(found);
    // With 5 tracks announced and 3 found, slots 3 and 4 stay within trackCount; their tick of -1
    // makes them count as ended.
    for (int t = found; t < kMidiMaxTracks; ++t) {
        tracks[t] = MidiTrackState{};
        tracks[t].position = -1;
        tracks[t].tick = -1;
        trackEnds[t] = 0;
    }
    position = 0;
    return true;
}

bool MidiFile::EnterTrack(int track) {
    if (!ValidTrack(track) || tracks[track].tick < 0 || tracks[track].position < 0)
        return false;
    readLimit = std::max(fileLength, 0);
    UpdateFastEnd();
    if (Seek(tracks[track].position, kMidiSeekSet) < 0)
        return false;
    readLimit = trackEnds[track];
    // Without this the fast path of ReadByte would keep the old limit and could run on into the
    // next chunk.
    UpdateFastEnd();
    return true;
}

// Leaves position and readLimit alone, but may replace the block. The span points into the block,
// so a later refill invalidates it. A track already at its end gives true and an empty span.
bool MidiFile::HoldTrackBytes(int track, std::span<const uint8_t>& bytes) {
    bytes = {};
    if (!ValidTrack(track) || tracks[track].position < 0 || fileLength < 0)
        return false;
    const int32_t start = tracks[track].position, end = trackEnds[track];
    if (start >= end)
        return start == end;
    // A track of 2000 bytes still loads 65536, or what is left of the file when that is less.
    if (start < blockStart || end > blockStart + blockLength) {
        // The whole chunk at once, and as much of what follows as a block holds: the next tracks come from it.
        const int32_t count = std::min(std::max(end - start, kBlockSize), fileLength - start);
        try {
            if (block.size() < static_cast<size_t>(count))
                block.resize(static_cast<size_t>(count));
        } catch (const std::bad_alloc&) {
            return false;
        }
        // The window is emptied only after the resize succeeded: when memory runs out, the old
        // block and its bounds still belong together.
        blockStart = blockLength = 0;
        int32_t got = 0;
        if (file.Seek(start) == 0)
            file.Read(block.data(), count, &got);
        blockStart = start;
        blockLength = std::max(got, 0);
        UpdateFastEnd();
    }
    // After a short read this is less than the rest of the chunk, down to 0.
    const int32_t held = std::clamp(blockStart + blockLength - start, 0, end - start);
    bytes = {block.data() + (start - blockStart), static_cast<size_t>(held)};
    return true;
}

// Each turn of the loop finishes the event begun in the turn before, then reads the next delta and
// status. The limit is tested between the two: with limit 480, tick 400 and a delta of 100 it
// returns true at tick 500 with the event's body unread. Callers must therefore compare tick with
// their limit, and resume from a saved position rather than from the cursor. A limit of 0 means
// none.
bool MidiFile::ReadEvent(int32_t& tick, uint8_t* event, uint8_t& runningStatus, bool stopOnNotes, bool stopOnChannel,
                         bool stopOnSysex, const uint8_t* metaList, bool& endOfTrack, int32_t limit) {
    ByteSource source{*this};
    MidiEventStart start;
    event[0] = 0;
    for (;;) {
        if (limit != 0 && tick >= limit)
            return true;
        const uint8_t status = event[0];
        if (status != 0) {
            MidiEventBody body;
            if (ReadMidiEventBody(source, start, runningStatus, body) != MidiParse::Ok)
                return false;
            if (IsMidiChannelStatus(status)) {
                std::copy_n(body.data, MidiChannelDataBytes(status), event + 1);
                const uint8_t kind = status & MidiStatus::kKindBits;
                const bool note = kind == MidiStatus::kNoteOff || kind == MidiStatus::kNoteOn;
                if (note ? stopOnNotes : stopOnChannel)
                    return true;
            } else if (status == MidiStatus::kSysex || status == MidiStatus::kSysexContinue) {
                if (!SkipBytes(body.length))
                    return false;
                if (stopOnSysex)
                    return true;
            } else if (status == MidiStatus::kMeta) {
                event[1] = body.metaType;
                // Of 300 data bytes 253 are stored and 47 skipped, so the cursor still lands on
                // the next event.
                const uint32_t stored = std::min<uint32_t>(body.length, kMidiMetaStoredMax);
                event[2] = static_cast<uint8_t>(stored);
                if (!ReadBytes(event + 3, stored) || !SkipBytes(body.length - stored))
                    return false;
                const uint8_t type = event[1];
                // Ends the scan whether or not the list names this type.
                if (type == MidiMeta::kEndOfTrack) {
                    endOfTrack = true;
                    return true;
                }
                if (InList(metaList, type)) {
                    MetaEventRead(type, event + 3, static_cast<int>(stored));
                    return true;
                }
            }
            // System common and real-time bytes carry no data here.
        }
        // A data byte without any status before it is damage, not an event.
        if (ReadMidiEventStart(source, runningStatus, start) != MidiParse::Ok ||
            start.delta > static_cast<uint32_t>(INT32_MAX - tick))
            return false;
        tick += static_cast<int32_t>(start.delta);
        event[0] = start.status;
    }
}

// Bytes 0x61, 0, 2, 15 give rate code 3 (30 frames) and hour 1: 3600000 + 2000 + 500 = 3602500 ms.
// Fewer than four bytes leave the earlier values.
void MidiFile::TakeTimeCodeOffset(const uint8_t* data, int count) {
    if (count < 4)
        return;
    const int rateCode = (data[0] >> kTimeCodeRateShift) & kTimeCodeRateBits;
    const int32_t hours = data[0] & kTimeCodeHourBits;
    const double frames = data[3] * 1000.0 / kTimeCodeRates[rateCode];
    timeCodeStart = hours * 3600000 + data[1] * 60000 + data[2] * 1000 + static_cast<int32_t>(std::lround(frames));
    timeCodeRate = rateCode;
}

void MidiFile::AdvanceTracks(int32_t target) {
    uint8_t event[kMidiEventBufferSize];
    for (int t = 0; t < trackCount; ++t) {
        MidiTrackState& state = tracks[t];
        // What passes has 0 <= tick < target, so the target handed to ReadEvent is never 0, which
        // would mean no limit.
        if (state.tick < 0 || state.tick >= target)
            continue;
        if (!EnterTrack(t)) {
            state.tick = -1;
            continue;
        }
        int32_t tick = state.tick;
        uint8_t running = state.runningStatus;
        for (;;) {
            bool endOfTrack = false;
            if (!ReadEvent(tick, event, running, true, true, true, MidiMeta::kEveryTypeList, endOfTrack, target)) {
                // A truncated or damaged track ends here, so that the measures after it stop.
                state.tick = -1;
                break;
            }
            if (endOfTrack) {
                state.tick = -1;
                break;
            }
            // The delta of this event is already consumed, but the state is not saved: the next
            // advance reads it again from the last saved tick.
            if (tick >= target || event[0] == 0)
                break;
            // Position, tick and running status belong together; a scan resumed with only some of
            // them would misread the following events.
            state.position = position;
            state.tick = tick;
            state.runningStatus = running;
        }
    }
    // Gives the whole file back to later reads, which would otherwise stay bound to the last
    // track's chunk.
    readLimit = std::max(fileLength, 0);
    UpdateFastEnd();
}

bool MidiFile::AllTracksEnded() const {
    for (int t = 0; t < trackCount; ++t)
        if (tracks[t].tick >= 0)
            return false;
    return true;
}

namespace {
// The products of long files pass the 32-bit range; they are formed wide and held at its ends.
int32_t Clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
} // namespace

// Multiplies before dividing, to keep the fraction: at scale 8 and division 480, 240 ticks give
// QUARTER / 2. Both divisors are nonzero, as ReadHeader refuses a division of 0.
int32_t MidiFile::TicksToMdur(int32_t ticks) const {
    return Clamp32(int64_t(scale) * ticks * QUARTER / division / 8);
}

// Drops what is below 32 MDUR first, so it is no exact inverse: at scale 8 and division 480, 1024
// gives 480 ticks, but 1023 counts as 31 * 32 and gives 465.
int32_t MidiFile::MdurToTicks(int32_t mdur) const {
    return Clamp32(int64_t(mdur / 32) * division * 8 / scale / 32);
}

// An end tick of 0 returns here at once and so never reaches ReadEvent as "no limit". The read
// limit stays on the track afterwards.
bool MidiTrackSweeper::Sweep(MidiFile& file, int track) {
    int32_t tick = file.TrackTick(track);
    if (tick < 0 || tick >= endTick)
        return true;
    uint8_t running = file.TrackRunningStatus(track);
    if (!file.EnterTrack(track))
        return false;
    uint8_t event[kMidiEventBufferSize];
    for (;;) {
        bool endOfTrack = false;
        if (!file.ReadEvent(tick, event, running, stopOnNotes, stopOnChannel, stopOnSysex, metaList, endOfTrack,
                            endTick))
            return false;
        if (endOfTrack || event[0] == 0 || tick >= endTick)
            return true;
        // The buffer is reused for the next event, so OnEvent must copy what it keeps. It must not
        // move the file's cursor either, because the scan goes on from there.
        OnEvent(event, tick);
    }
}
