/*
 * Loads a recorded performance into one shared set of tables and feeds its packets to the player's
 * queue until they run out or the user aborts. PlayRecordedPerformance runs the whole sequence:
 * open, read, start, loop, stop, close. The cursor in perfTables marks the next packet to queue,
 * and perfStartTime is subtracted from packet times, so both must be reset together before a
 * replay. Packets that are skipped are still interpreted silently, which keeps the playback state
 * correct at the point where sound begins. Since the state is shared by the whole module, it holds
 * one performance at a time.
 */
#include "Mensor/Play/PerformancePlayback.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/ViewFollowing.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/DebugOutput.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kChannelValueChunk = 6;
constexpr uint16_t kPatchChunk = 7;
constexpr uint16_t kPacketChunk = 8;
constexpr int32_t kChannelValueRecord = 4;
constexpr int32_t kPatchRecord = 8;
constexpr int32_t kPacketRecord = static_cast<int32_t>(sizeof(PLAYPACKET));
// The two byte tables of an old file take 2 * 64 = 128 bytes, so its packets begin at offset 128.
constexpr int32_t kOldPacketsOffset = 2 * kOldPerformanceTableEntries;
constexpr uint8_t kHighBit = 0x80;

PerformanceTables perfTables;
// Borrowed from the caller and never deleted here; it lets ClosePerformance close the file that
// OpenPerformanceAt opened.
MENSORFILE* perfOpenFile = nullptr;
// Set once PrepareRun has succeeded in ReadPerformanceTables, and cleared by EndRun, so that a run
// is ended once even when several exit paths call EndRun.
bool perfRunBegun = false;
int32_t perfResolution = kPerformanceResolution;
// The score time at which the start measure's packets begin: the packets sound that much earlier.
int32_t perfStartTime = 0;

const GlobalReset performanceReset([] {
    perfTables = PerformanceTables{};
    perfOpenFile = nullptr;
    perfRunBegun = false;
    perfResolution = kPerformanceResolution;
    perfStartTime = 0;
});

void EndRun() {
    if (!perfRunBegun)
        return;
    EndPlayerRun();
    ClearPlaybackState();
    perfRunBegun = false;
}

int16_t Swapped(int16_t v, bool swap) {
    // The unsigned casts keep a negative value's sign bits out of the right shift: 0x1234 becomes
    // 0x3412, and 0x80FF becomes 0xFF80.
    return swap ? static_cast<int16_t>((static_cast<uint16_t>(v) >> 8) | (static_cast<uint16_t>(v) << 8)) : v;
}

int32_t Swapped(int32_t v, bool swap) {
    if (!swap)
        return v;
    const auto u = static_cast<uint32_t>(v);
    // Moves each byte to its mirrored place: 0x12345678 becomes 0x78563412.
    return static_cast<int32_t>((u >> 24) | ((u >> 8) & 0xFF00) | ((u << 8) & 0xFF0000) | (u << 24));
}

// The records of one chunk, read in slices of at most 256 bytes; a partial record at the end is skipped.
template <typename Take> int ReadChunkRecords(MENSORFILE& file, int32_t length, int32_t record, Take take) {
    // A negative length counts as zero records, and the division drops a partial last record: 50
    // bytes of 24-byte packets give 2 records and leave 2 bytes unread.
    const int32_t count = std::max(length, int32_t{0}) / record;
    // Only whole records go into a slice, so none straddles two reads: 256 / 24 gives 10 packets,
    // or 240 bytes at a time. The record size must not exceed the slice buffer.
    const int32_t perSlice = std::max(kPerformanceSliceBytes / record, int32_t{1});
    uint8_t slice[kPerformanceSliceBytes];
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min(perSlice, count - done);
        // On a read error the records of earlier slices have already been handed to take; those of
        // the failing slice have not.
        if (const int status = file.Read(slice, n * record); status != 0)
            return status;
        for (int32_t i = 0; i < n; ++i)
            take(slice + i * record);
        done += n;
    }
    return 0;
}

PLAYPACKET PacketFrom(const uint8_t* bytes, bool swap) {
    PLAYPACKET p;
    // The bytes are copied rather than cast because the slice buffer has no alignment guarantee;
    // this relies on PLAYPACKET being packed to exactly the 24 bytes in the file.
    std::memcpy(&p, bytes, sizeof p);
    if (swap) {
        // Every field wider than a byte is swapped; kind and count are single bytes and need
        // nothing.
        p.time = Swapped(p.time, true);
        p.staff = Swapped(p.staff, true);
        p.sourceKey = Swapped(p.sourceKey, true);
        p.layerKey = static_cast<uint16_t>(Swapped(static_cast<int16_t>(p.layerKey), true));
        p.route = Swapped(p.route, true);
        p.value1 = Swapped(p.value1, true);
        p.value2 = Swapped(p.value2, true);
        p.value3 = Swapped(p.value3, true);
        p.value4 = Swapped(p.value4, true);
        p.flags = static_cast<uint16_t>(Swapped(static_cast<int16_t>(p.flags), true));
    }
    return p;
}

void TakePackets(const uint8_t* bytes, bool swap) {
    // Packets past the limit are dropped silently here; the callers log the warning once from the
    // payload size, before reading.
    if (perfTables.packets.size() >= static_cast<size_t>(kMaxPerformancePackets))
        return;
    // The count comes from the file, so it is capped at 4, the number of value fields a packet
    // has.
    PLAYPACKET p = PacketFrom(bytes, swap);
    if (p.count > kPlayPacketMaxCount)
        p.count = kPlayPacketMaxCount;
    // The end marker must keep its exact value, because the cursor loops compare against it;
    // scaling would turn it into an ordinary time. Other times of an old file are converted to
    // 1000 ticks per second: at 4661, a time of 9322 becomes 2000. The product is formed in 64
    // bits since a time above 2147483 would overflow 32 bits when multiplied by 1000.
    if (p.time != kPlayPacketEndTime && perfResolution != kPerformanceResolution)
        p.time =
            static_cast<int32_t>(static_cast<int64_t>(std::max(p.time, 0)) * kPerformanceResolution / perfResolution);
    perfTables.packets.push_back(p);
}

int ReadChunks(MENSORFILE& file) {
    const bool swap = file.byteSwap != 0;
    for (;;) {
        uint16_t tag = 0;
        int32_t length = 0;
        int32_t head = 0;
        // The position is taken before the tag because chunk lengths count from the chunk's head.
        // Running out of data here is a normal end, not an error, so whatever was read so far is
        // kept.
        if (file.Tell(head) != 0 || file.ReadUInt16(tag) != 0 || tag == kEndOfChunksId || file.ReadInt32(length) != 0)
            return 0;
        // A chunk whose length cannot hold its head ends the walk: what came before it plays.
        if (length < static_cast<int32_t>(sizeof(CHUNKHEADER))) {
            DebugPrintf("warning: performance file: a chunk length below its head ends the chunks");
            return 0;
        }
        int32_t fileLength = 0;
        if (file.GetLength(fileLength) != 0)
            return 0;
        // A chunk cut short by the end of the file gives the records it still holds, and the walk ends with it.
        const bool cut = length > fileLength - head;
        if (cut)
            DebugPrintf("warning: performance file: the last chunk is cut short by the end of the file");
        // The length includes the chunk's own head, which has been read by now, so it is
        // subtracted to leave just the records.
        const int32_t payload = (cut ? fileLength - head : length) - static_cast<int32_t>(sizeof(CHUNKHEADER));
        int status = 0;
        if (tag == kChannelValueChunk) {
            status = ReadChunkRecords(file, payload, kChannelValueRecord, [&](const uint8_t* r) {
                int16_t w[2];
                std::memcpy(w, r, sizeof w);
                // Read as unsigned, a negative index becomes a large one, so the single comparison
                // below rejects both ends; a record with a bad index is skipped and the rest are
                // still read.
                const auto index = static_cast<uint16_t>(Swapped(w[0], swap));
                if (index < kPerformanceTableEntries)
                    perfTables.channels[index] = Swapped(w[1], swap);
            });
        } else if (tag == kPatchChunk) {
            status = ReadChunkRecords(file, payload, kPatchRecord, [&](const uint8_t* r) {
                int16_t w[4];
                std::memcpy(w, r, sizeof w);
                const auto index = static_cast<uint16_t>(Swapped(w[0], swap));
                if (index < kPerformanceTableEntries)
                    perfTables.patches[index].SetWords(Swapped(w[1], swap), Swapped(w[2], swap));
            });
        } else if (tag == kPacketChunk) {
            if (payload / kPacketRecord > kMaxPerformancePackets)
                DebugPrintf("warning: performance file: more packets than can play; the rest is left out");
            status = ReadChunkRecords(file, payload, kPacketRecord, [&](const uint8_t* r) { TakePackets(r, swap); });
        }
        // A chunk with an unknown tag leaves status at 0 and is passed over by the seek below.
        if (status != 0 || cut)
            return status;
        // Seeking from the head, not from the current position, also steps over a partial record
        // that ReadChunkRecords left unread.
        if (file.Seek(head + length) != 0)
            return 0;
    }
}

int ReadOldTables(MENSORFILE& file) {
    uint8_t channels[kOldPerformanceTableEntries], programs[kOldPerformanceTableEntries];
    if (file.Seek(0) != 0 || file.Read(channels, sizeof channels) != 0 || file.Read(programs, sizeof programs) != 0)
        return MensorError::UnknownKind;
    for (int i = 0; i < kOldPerformanceTableEntries; ++i) {
        // An old file is accepted on these values alone: a channel byte of 64 or more, or a
        // program byte with its high bit set, rejects it. Entries before the bad one have already
        // been stored by then.
        if (channels[i] >= kOldPerformanceTableEntries || (programs[i] & kHighBit) != 0)
            return MensorError::UnknownKind;
        perfTables.channels[i] = channels[i];
        perfTables.patches[i].Set(0, programs[i], 0, 0);
    }
    // The resolution must be known before any packet is read, as TakePackets scales each time
    // while storing it. The question comes after the table check, so a rejected file does not
    // prompt the user.
    perfResolution =
        AlertBox(nullptr, MB_YESNO | MB_ICONQUESTION, LibraryString::PerformanceResolutionQuestion) == IDYES
            ? kPerformanceResolution
            : kOldPerformanceResolution;
    int32_t length = 0;
    if (file.GetLength(length) != 0)
        return MensorError::UnknownKind;
    // ReadTablesOf has made sure the length is at least 128, and reading both tables has left the
    // file at that offset. A file of 608 bytes leaves 480, which is 20 packets.
    const int32_t payload = length - kOldPacketsOffset;
    if (payload / kPacketRecord > kMaxPerformancePackets)
        DebugPrintf("warning: performance file: more packets than can play; the rest is left out");
    return ReadChunkRecords(file, payload, kPacketRecord, [](const uint8_t* r) { TakePackets(r, false); });
}

int ReadTablesOf(MENSORFILE& file) {
    // Tables left from an earlier performance are cleared first, because a file need not supply
    // every entry; channels it does not name stay at -1.
    std::fill(std::begin(perfTables.channels), std::end(perfTables.channels), int16_t{-1});
    std::fill(std::begin(perfTables.patches), std::end(perfTables.patches), ScvPatch{});
    perfTables.packets.clear();
    perfTables.cursor = 0;
    SCOREFILEHEADER header;
    // The type text decides for the chunked form; a failed header read or another text falls
    // through to the old layout, which ReadOldTables then reads again from offset 0.
    if (header.Read(file) == 0 && std::strncmp(header.fields.typeText, GetFileKindText(FileKind::PlaybackList),
                                               sizeof header.fields.typeText) == 0) {
        perfTables.kind = PerformanceKind::kChunked;
        perfResolution = kPerformanceResolution;
        return ReadChunks(file);
    }
    int32_t length = 0;
    if (file.GetLength(length) == 0 && length >= kOldPacketsOffset) {
        file.byteSwap = 0;
        perfTables.kind = PerformanceKind::kOldTables;
        return ReadOldTables(file);
    }
    return MensorError::UnknownKind;
}

bool SendNow(uint8_t status) {
    MIDIPACKET e{};
    e.time = kSendAtOnceTime;
    e.virtChannel = kAllVirtualChannels;
    e.status = status;
    return ScvXmit(kSendNow, &e);
}

bool ExternalSync() {
    const int16_t mode = GetMIDISyncMode();
    // Depends on the external modes being numbered without a break from kExternalClock to kTap.
    return mode >= MidiSync::kExternalClock && mode <= MidiSync::kTap;
}

// Plays silently through the packets before the start measure's marker (the patches and controllers the music
// set before it stay), and starts the cursor at the first packet of the marker's time.
void SkipToMeasure(int16_t measure) {
    const auto& packets = perfTables.packets;
    size_t marker = 0;
    while (marker < packets.size() &&
           !(packets[marker].kind == PlayPacketKind::PP_MEASURE && packets[marker].value1 == measure))
        ++marker;
    // Without a marker for the measure nothing changes, and playback begins where the cursor
    // already stands.
    if (marker == packets.size())
        return;
    const int32_t at = packets[marker].time;
    size_t first = marker;
    // Packets recorded at the marker's own time but placed ahead of it belong to the measure, so
    // the start backs up over them and they sound instead of being played silently.
    while (first > 0 && packets[first - 1].time == at)
        --first;
    for (size_t i = 0; i < first; ++i)
        InterpretPlayPacket(packets[i], false, 0, packets[i].time, false);
    perfTables.cursor = first;
    // With a marker at 5000, a packet at 5600 will be queued for 600.
    perfStartTime = at;
}

// Queues the packets from the cursor until the queue takes no more; true once the end has been queued.
bool FillFromCursor() {
    while (perfTables.cursor < perfTables.packets.size()) {
        // A copy is shifted, not the stored packet, because a restart from MIDI input plays the
        // same packets again with another start time.
        PLAYPACKET p = perfTables.packets[perfTables.cursor];
        // The cursor stays on the end marker, so later calls report the end again.
        if (p.time == kPlayPacketEndTime)
            return true;
        p.time -= perfStartTime;
        // The cursor moves only after the queue has accepted the packet; a refused one is offered
        // again at the next call.
        if (!SchedulePlayPacket(p, false))
            return false;
        ++perfTables.cursor;
    }
    return true;
}

void SilentlyToDriverTime() {
    const int32_t now = ScvGetMIDITimer();
    while (perfTables.cursor < perfTables.packets.size() &&
           perfTables.packets[perfTables.cursor].time != kPlayPacketEndTime &&
           perfTables.packets[perfTables.cursor].time - perfStartTime <= now) {
        InterpretPlayPacket(perfTables.packets[perfTables.cursor], false, 0, perfTables.packets[perfTables.cursor].time,
                            false);
        ++perfTables.cursor;
    }
}

// Step 2c of the loop: MIDI Start and Song Position restart the file at the driver's time, Stop kills the output.
void AnswerMidiIn(bool useTables, bool playerOption, uint8_t setup) {
    MIDIPACKET in{};
    // Input is drained even without external sync, and then simply dropped.
    while (ScvRcv(&in, false)) {
        if (!ExternalSync())
            continue;
        if (in.status == DriverStatus::kSongPosition || in.status == DriverStatus::kStart) {
            // The restart moves the cursor to the driver's time, so the queue is refilled at once
            // instead of waiting for the loop's next pass.
            PlayPerformanceTo(useTables, playerOption, setup);
            FillFromCursor();
            RestartViewFollowing(ScvGetMIDITimer());
        } else if (in.status == DriverStatus::kStop) {
            ScvKillMIDI(false);
        }
    }
}

} // namespace

const PerformanceTables& GetPerformanceTables() {
    return perfTables;
}

int GetPerformanceResolution() {
    return perfResolution;
}

bool ResetPerformanceTables(bool useTables, bool playerOption) {
    (void)playerOption;
    int16_t channels[kRouteCount];
    ScvPatch routePatches[kRouteCount];
    LoadRouteTables(channels, routePatches);
    // Without the file's perfTables the performance plays through the document's routes as they are now.
    if (useTables)
        ResetPlaybackState(perfTables.channels, perfTables.patches);
    else
        ResetPlaybackState(channels, nullptr, routePatches);
    perfTables.cursor = 0;
    // Any shift from SkipToMeasure is undone, so packet times count from the beginning of the file
    // again; a skip to a measure must therefore follow this call.
    perfStartTime = 0;
    return !perfTables.packets.empty();
}

int ReadPerformanceTables(MENSORFILE& file, bool useTables, bool playerOption, bool keepRunTempo) {
    if (!PrepareRun(RunType::kPerformanceFile, false, true, 0, 0))
        return MensorError::PerformanceNotReady;
    perfRunBegun = true;
    SetTempoForRun(RunType::kPerformanceFile, keepRunTempo, false, 0, 0);
    int status = ReadTablesOf(file);
    if (status == 0 && !ResetPerformanceTables(useTables, playerOption))
        status = MensorError::PerformanceNotReady;
    // A failure undoes the prepared run here, but the file is left open for the caller to close.
    if (status != 0)
        EndRun();
    return status;
}

bool StartPerformanceOutput(MusicPoint start, uint8_t setup) {
    // Old files are not searched for measure markers and start from their first packet, whatever
    // start measure is asked for.
    if (perfTables.kind == PerformanceKind::kChunked)
        SkipToMeasure(start.measure);
    StartViewFollowing(start, 1, 0);
    if (!ScvStartMIDI(true))
        return false;
    SendChannelSetup(setup != 0);
    // Under external sync the tempo comes from outside, so no tempo marker of our own is sent.
    if (!ExternalSync()) {
        MIDIPACKET e{};
        e.time = kSendAtOnceTime;
        e.virtChannel = kAllVirtualChannels;
        MakeTempoMarker(e, GetPlayerClock().playTempo);
        ScvXmit(PlayerQueue::kMain, &e);
    }
    if (IsMidiSyncOutput())
        SendNow(DriverStatus::kStart);
    return true;
}

void RunPerformanceLoop(bool useTables, bool playerOption, uint8_t setup) {
    bool clockStarted = false;
    while (!CheckPlaybackAbort()) {
        // The queue is filled before the player first advances, so the opening packets are already
        // waiting when its clock starts.
        const bool allQueued = FillFromCursor();
        // Under external sync the player runs too: the driver's clock then stands until the MIDI clock moves it.
        if (!clockStarted) {
            AdvancePlayer(false, false, 0);
            clockStarted = true;
        }
        // The end needs both the player's queue and the driver's output to be empty, or the last
        // notes would be cut off. Under external sync this never ends the loop, because a later
        // Start may replay the file; only an abort does.
        if (allQueued && !ExternalSync() && PlayQueueCount() == 0 && ScvXmitEmpty(false))
            break;
        AnswerMidiIn(useTables, playerOption, setup);
        PlaybackWaitStep();
    }
}

void StopPerformanceOutput(bool kill) {
    ScvKillMIDI(kill);
    // The MIDI Stop message has to go out while the driver still runs, hence before ScvStopMIDI.
    if (IsMidiSyncOutput())
        SendNow(DriverStatus::kStop);
    ScvXmitEmpty(true);
    ScvStopMIDI();
    ScvZeroQueue(PlayerQueue::kMain);
    EndRun();
    StopViewFollowing();
}

bool PlayRecordedPerformance(MENSORFILE& file, MusicPoint start, int16_t syncMode, uint16_t flags, bool deleteAfter,
                             uint8_t setup, bool keepRunTempo, bool killArgument) {
    PerformancePlayback play;
    play.file = &file;
    play.startMeasure = start.measure;
    play.startPosition = start.position;
    play.deleteAfter = deleteAfter;
    play.setupArgument = setup;
    play.keepRunTempo = keepRunTempo;
    play.useTables = (flags & PerformanceFlag::kUseFileTables) != 0;
    play.playerOption = (flags & PerformanceFlag::kPlayerOption) != 0;
    play.syncMode = syncMode;
    play.flag13 = (flags & PerformanceFlag::kSyncStartFilter) != 0;
    play.flag12 = (flags & PerformanceFlag::kSyncClockFilter) != 0;
    ClearPlaybackAbort();
    AllocatePlayerQueues();
    // Saved before the requested mode is set, and put back on success and failure alike.
    play.savedSyncMode = GetMIDISyncMode();
    SetMIDISyncMode(static_cast<int16_t>(play.syncMode));
    play.error = file.Open(0);
    if (play.error == 0) {
        play.opened = true;
        perfOpenFile = &file;
        play.error = ReadPerformanceTables(file, play.useTables, play.playerOption, play.keepRunTempo);
        if (play.error == 0)
            play.started = StartPerformanceOutput(start, setup);
        if (play.error == 0 && !play.started)
            play.error = MensorError::PerformanceNotReady;
    }
    if (play.started)
        RunPerformanceLoop(play.useTables, play.playerOption, setup);
    // A run that never started output has only the player to release. EndRun does nothing if
    // ReadPerformanceTables has already ended the run after its own failure.
    if (play.started)
        StopPerformanceOutput(killArgument);
    else
        EndRun();
    if (play.opened) {
        file.Close();
        perfOpenFile = nullptr;
    }
    SetMIDISyncMode(static_cast<int16_t>(play.savedSyncMode));
    // The deletion waits until the file is closed and depends only on its having been opened, so
    // it also happens when the contents were rejected.
    if (play.deleteAfter && play.opened) {
        file.Delete();
        file.ClearPath();
    }
    if (play.error != 0)
        ReportMensorError(play.error, &file);
    FreePlayerQueues();
    return true;
}

void ReplayPerformanceFromMidiIn(bool useTables, bool playerOption, uint8_t setup) {
    AnswerMidiIn(useTables, playerOption, setup);
}

// Prepares a performance without starting output and leaves the run and the file open for
// ClosePerformance. When start is below end, the packets up to and including end are interpreted
// silently; otherwise the cursor stays at the first packet.
bool OpenPerformanceAt(MENSORFILE& file, int32_t start, int32_t end, uint16_t flags, bool playerOption) {
    const int16_t saved = GetMIDISyncMode();
    SetMIDISyncMode(MidiSync::kInternal);
    int status = file.Open(0);
    if (status == 0) {
        perfOpenFile = &file;
        status = ReadPerformanceTables(file, (flags & PerformanceFlag::kUseFileTables) != 0, playerOption, false);
    }
    if (status == 0 && start < end) {
        while (perfTables.cursor < perfTables.packets.size() &&
               perfTables.packets[perfTables.cursor].time != kPlayPacketEndTime &&
               perfTables.packets[perfTables.cursor].time <= end) {
            InterpretPlayPacket(perfTables.packets[perfTables.cursor], false, 0,
                                perfTables.packets[perfTables.cursor].time, false);
            ++perfTables.cursor;
        }
    }
    SetMIDISyncMode(saved);
    if (status != 0)
        ReportMensorError(status, &file);
    return status == 0;
}

void PlayPerformanceTo(bool useTables, bool playerOption, uint8_t setup) {
    ScvKillMIDI(false);
    ScvXmitEmpty(true);
    // The player starts afresh (its queue emptied, its clock at the start); the file's packets up to the driver's
    // time then run silently, so that what follows sounds with the patches and controllers in force there.
    if (!PrepareRun(RunType::kPerformanceFile, true, true, 0, 0))
        return;
    // The playback state must be reset before the silent replay, which rebuilds it from the first
    // packet.
    ResetPerformanceTables(useTables, playerOption);
    SendChannelSetup(setup != 0);
    SilentlyToDriverTime();
    AdvancePlayer(false, false, 0);
}

void SkipPerformanceToMeasure(int16_t measure) {
    if (perfTables.kind == PerformanceKind::kChunked)
        SkipToMeasure(measure);
}

void ClosePerformance() {
    // A second call has no effect, as both the run flag and the file pointer are cleared by the
    // first.
    EndRun();
    if (perfOpenFile) {
        perfOpenFile->Close();
        perfOpenFile = nullptr;
    }
}

void HaltPerformanceClock() {
    // Leaves perfRunBegun set, so a later ClosePerformance still clears the playback state.
    EndPlayerRun();
    AllNotesOff(static_cast<int16_t>(0x8000));
}
