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
constexpr uint32_t kHeaderMagic = 0x4D546864; // "MThd"
constexpr uint32_t kTrackMagic = 0x4D54726B;  // "MTrk"
constexpr uint16_t kHighestFormat = 1;
constexpr double kTimeCodeRates[] = {24.0, 25.0, 29.97, 30.0};
constexpr uint8_t kTimeCodeRateShift = 5;
constexpr uint8_t kTimeCodeRateBits = 0x03;
constexpr uint8_t kTimeCodeHourBits = 0x1F;

bool InList(const uint8_t* list, uint8_t type) {
    if (!list)
        return false;
    for (; *list; ++list)
        if (*list == type)
            return true;
    return false;
}

} // namespace

MidiFile::MidiFile() {
    for (MidiTrackState& t : tracks)
        t = MidiTrackState{};
}

MidiFile::MidiFile(const MENSORFILE& source) : MidiFile() {
    file = source;
    file.handle = source.handle;
}

MidiFile::~MidiFile() = default;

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

bool MidiFile::SkipBytes(uint32_t count) {
    if (count > static_cast<uint32_t>(readLimit - position)) {
        position = readLimit;
        return false;
    }
    position += static_cast<int32_t>(count);
    return true;
}

bool MidiFile::ReadBigEndian(uint32_t& value, int bytes) {
    value = 0;
    for (int i = 0; i < bytes; ++i) {
        uint8_t b = 0;
        if (!ReadByte(b))
            return false;
        value = value << 8 | b;
    }
    return true;
}

bool MidiFile::ReadVarLenSlow(int32_t& value) {
    uint32_t number = 0;
    if (!ReadMidiVarLen([this](uint8_t& byte) { return ReadByte(byte); }, number))
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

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
    fileLength = length;
    readLimit = std::max(length, 0);
    position = 0;
    blockStart = blockLength = 0;
    HoldWholeFile();
    UpdateFastEnd();

    uint32_t magic = 0, headerLength = 0, format = 0, count = 0, timing = 0;
    if (!ReadBigEndian(magic, 4) || magic != kHeaderMagic) {
        ReportMensorError(fileLength == 0 ? MensorError::EmptyFile : MensorError::NotMidiFile, &file);
        return false;
    }
    if (!ReadBigEndian(headerLength, 4) || !ReadBigEndian(format, 2) || !ReadBigEndian(count, 2) ||
        !ReadBigEndian(timing, 2)) {
        ReportMensorError(MensorError::Damaged, &file);
        return false;
    }
    // Time-code timing (negative) and a division of 0 cannot be turned into score positions.
    int16_t signedDivision = static_cast<int16_t>(timing);
    if (format > kHighestFormat || signedDivision <= 0) {
        AlertBox(nullptr, MB_ICONEXCLAMATION | MB_OK, LibraryString::MidiFileRefusedAlert, file.path, int(format));
        return false;
    }
    division = signedDivision;
    trackCount = static_cast<int16_t>(std::min<uint32_t>(count, kMidiMaxTracks));
    if (count > static_cast<uint32_t>(kMidiMaxTracks))
        AlertBox(nullptr, MB_ICONEXCLAMATION | MB_OK, LibraryString::MidiImportTracksCutAlert, int(count),
                 kMidiMaxTracks);

    // Walk the chunks from the start: the header chunk and foreign chunks are passed by their lengths, which must
    // lie inside the file; a track's bytes end at its chunk end or at the end of the file.
    position = 0;
    int found = 0;
    while (found < trackCount) {
        uint32_t id = 0, size = 0;
        if (!ReadBigEndian(id, 4) || !ReadBigEndian(size, 4))
            break;
        int32_t dataStart = position;
        bool inside = size <= static_cast<uint32_t>(fileLength - dataStart);
        if (id == kTrackMagic) {
            tracks[found] = MidiTrackState{};
            tracks[found].position = dataStart;
            trackEnds[found] = inside ? dataStart + static_cast<int32_t>(size) : fileLength;
            ++found;
        }
        if (!inside)
            break;
        position = dataStart + static_cast<int32_t>(size);
    }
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
    UpdateFastEnd();
    return true;
}

bool MidiFile::HoldTrackBytes(int track, std::span<const uint8_t>& bytes) {
    bytes = {};
    if (!ValidTrack(track) || tracks[track].position < 0 || fileLength < 0)
        return false;
    const int32_t start = tracks[track].position, end = trackEnds[track];
    if (start >= end)
        return start == end;
    if (start < blockStart || end > blockStart + blockLength) {
        // The whole chunk at once, and as much of what follows as a block holds: the next tracks come from it.
        const int32_t count = std::min(std::max(end - start, kBlockSize), fileLength - start);
        try {
            if (block.size() < static_cast<size_t>(count))
                block.resize(static_cast<size_t>(count));
        } catch (const std::bad_alloc&) {
            return false;
        }
        blockStart = blockLength = 0;
        int32_t got = 0;
        if (file.Seek(start) == 0)
            file.Read(block.data(), count, &got);
        blockStart = start;
        blockLength = std::max(got, 0);
        UpdateFastEnd();
    }
    const int32_t held = std::clamp(blockStart + blockLength - start, 0, end - start);
    bytes = {block.data() + (start - blockStart), static_cast<size_t>(held)};
    return true;
}

bool MidiFile::ReadEvent(int32_t& tick, uint8_t* event, uint8_t& runningStatus, bool stopOnNotes, bool stopOnChannel,
                         bool stopOnSysex, const uint8_t* metaList, bool& endOfTrack, int32_t limit) {
    event[0] = 0;
    for (;;) {
        if (limit != 0 && tick >= limit)
            return true;
        const uint8_t status = event[0];
        if (status != 0) {
            const uint8_t kind = status >= MidiStatus::kSysex ? status : static_cast<uint8_t>(status & 0xF0);
            switch (kind) {
            case MidiStatus::kNoteOff:
            case MidiStatus::kNoteOn:
            case MidiStatus::kPolyPressure:
            case MidiStatus::kController:
            case MidiStatus::kPitchBend:
            case MidiStatus::kProgram:
            case MidiStatus::kChannelPressure: {
                const bool oneByte = kind == MidiStatus::kProgram || kind == MidiStatus::kChannelPressure;
                if (!ReadBytes(event + 1, oneByte ? 1 : 2))
                    return false;
                runningStatus = status;
                const bool note = kind == MidiStatus::kNoteOff || kind == MidiStatus::kNoteOn;
                if (note ? stopOnNotes : stopOnChannel)
                    return true;
                break;
            }
            case MidiStatus::kSysex:
            case MidiStatus::kSysexContinue: {
                int32_t length = 0;
                if (!ReadVarLen(length) || !SkipBytes(static_cast<uint32_t>(length)))
                    return false;
                if (stopOnSysex)
                    return true;
                break;
            }
            case MidiStatus::kMeta: {
                int32_t length = 0;
                if (!ReadByte(event[1]) || !ReadVarLen(length))
                    return false;
                const uint32_t stored = std::min<uint32_t>(static_cast<uint32_t>(length), kMidiMetaStoredMax);
                event[2] = static_cast<uint8_t>(stored);
                if (!ReadBytes(event + 3, stored) || !SkipBytes(static_cast<uint32_t>(length) - stored))
                    return false;
                const uint8_t type = event[1];
                if (type == MidiMeta::kEndOfTrack) {
                    endOfTrack = true;
                    return true;
                }
                if (InList(metaList, type)) {
                    MetaEventRead(type, event + 3, static_cast<int>(stored));
                    return true;
                }
                break;
            }
            default:
                break; // system common and real-time bytes carry no data here
            }
        }
        int32_t delta = 0;
        if (!ReadVarLen(delta) || delta > INT32_MAX - tick)
            return false;
        tick += delta;
        uint8_t b = 0;
        if (!ReadByte(b))
            return false;
        if (!(b & kMidiStatusBit)) {
            // A data byte without any status before it is damage, not an event.
            if (runningStatus == 0)
                return false;
            b = runningStatus;
            --position;
        }
        event[0] = b;
    }
}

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
            if (!ReadEvent(tick, event, running, true, true, false, MidiMeta::kAdvanceList, endOfTrack, target)) {
                // A truncated or damaged track ends here, so that the measures after it stop.
                state.tick = -1;
                break;
            }
            if (endOfTrack) {
                state.tick = -1;
                break;
            }
            if (tick >= target || event[0] == 0)
                break;
            state.position = position;
            state.tick = tick;
            state.runningStatus = running;
        }
    }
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

int32_t MidiFile::TicksToMdur(int32_t ticks) const {
    return Clamp32(int64_t(scale) * ticks * QUARTER / division / 8);
}

int32_t MidiFile::MdurToTicks(int32_t mdur) const {
    return Clamp32(int64_t(mdur / 32) * division * 8 / scale / 32);
}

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
        OnEvent(event, tick);
    }
}
