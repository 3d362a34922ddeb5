/*
 * Plays single sounds outside a performance: notes go onto the driver's main queue with a time in
 * driver ticks, each note-on paired with a note-off one immediate-note length later. One global
 * instance is made on demand by GetMidiPlayer, which also starts it; Start allocates the queue and
 * starts the driver, and Stop undoes both before the instance is deleted. The play methods do
 * nothing until both have succeeded. Patches take another way, the send-now queue, and need no
 * instance.
 */
#include "Mensor/Play/MensorMidiPlayer.h"

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Platform/Win32/GlobalResets.h"

#include <memory>
#include <new>

namespace {

constexpr int16_t kImmediateQueueEntries = 64;
constexpr int32_t kDefaultImmediateNoteLength = 500;
constexpr int16_t kNoImmediateChannel = -1;
constexpr uint8_t kNoteDataBytes = 2;

std::unique_ptr<MensorMidiPlayer> playerInstance;
bool playerRestarting = false;
int32_t immediateNoteLength = kDefaultImmediateNoteLength;

// A player dropped with the program's state first gives back the driver it started.
void DropMidiPlayer() {
    if (playerInstance)
        playerInstance->Stop();
    playerInstance.reset();
    playerRestarting = false;
    immediateNoteLength = kDefaultImmediateNoteLength;
}
const GlobalReset midiPlayerReset(DropMidiPlayer);

// The time is an absolute driver tick, so a note-off can be queued together with its note-on and
// wait there for its turn.
void SendImmediateKey(int16_t channel, uint8_t status, uint8_t key, uint8_t velocity, int32_t time) {
    MIDIPACKET packet{};
    packet.time = time;
    packet.virtChannel = channel;
    packet.status = status;
    packet.dataBytes = kNoteDataBytes;
    packet.data[0] = key;
    packet.data[1] = velocity;
    ScvXmit(PlayerQueue::kMain, &packet);
}

} // namespace

void MensorMidiPlayer::Start() {
    // Both flags follow the allocation but serve different ends: ready gates playing,
    // queueAllocated tells Stop whether there is a queue to give back.
    ready = queueAllocated = ScvAllocMIDI(PlayerQueue::kMain, kImmediateQueueEntries);
    if (!started)
        started = ScvStartMIDI(true);
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    if (settings.Has(PlaybackSettingFlag::kChannelSetup))
        SendInitialPatches();
}

bool SendPatchNow(int16_t channel, const ScvPatch& patch, uint16_t leadFlags) {
    constexpr uint8_t kBankMsb = 0, kBankLsb = 32, kProgramChange = 0xC0;
    auto send = [&](uint8_t status, uint8_t d0, uint8_t d1, uint8_t count) {
        MIDIPACKET packet{};
        packet.flags = static_cast<int16_t>(leadFlags);
        packet.virtChannel = channel;
        packet.status = status;
        packet.dataBytes = count;
        packet.data[0] = d0;
        packet.data[1] = d1;
        return ScvXmit(kSendNow, &packet);
    };
    const uint8_t type = patch.GetType();
    bool sent = true;
    // A bank select takes effect with the program change that follows it, so the banks go first
    // and the program last.
    if (type == PatchType::kBankMsbLsb || type == PatchType::kBankMsb)
        sent &= send(DriverStatus::kController, kBankMsb, patch.GetBankMSB(), 2);
    if (type == PatchType::kBankMsbLsb || type == PatchType::kBankLsb)
        sent &= send(DriverStatus::kController, kBankLsb, patch.GetBankLSB(), 2);
    // This type keeps its first program number in the bank LSB field: LSB 5 with program 12 sends
    // program 5, then program 12.
    if (type == PatchType::kExtraProgram)
        sent &= send(kProgramChange, patch.GetBankLSB(), 0, 1);
    // The call stands before the && so that the program change goes out even when an earlier
    // message was refused; the answer is still false then.
    return send(kProgramChange, patch.GetProgram(), 0, 1) && sent;
}

void SendInitialPatches() {
    int16_t channels[kRouteCount];
    ScvPatch patches[kRouteCount];
    LoadRouteTables(channels, patches);
    bool done[kVirtualChannelCount] = {};
    for (int route = 0; route < kRouteCount; ++route) {
        const int16_t channel = channels[route];
        // Routes may share a channel, and the lowest one wins: with routes 0 and 3 both on channel
        // 2, only route 0's patch is sent. The range test also keeps the index into done valid.
        if (channel < 0 || channel >= kVirtualChannelCount || done[channel])
            continue;
        done[channel] = true;
        SendPatchNow(channel, patches[route]);
    }
}

void MensorMidiPlayer::Stop() {
    // Cleared first, so that IsPlaying is already false while the driver and the queue are given
    // back.
    ready = false;
    ScvKillMIDI(false);
    if (started)
        ScvStopMIDI();
    started = false;
    if (queueAllocated)
        ScvZeroQueue(PlayerQueue::kMain);
    queueAllocated = false;
}

void MensorMidiPlayer::PlayNote(int16_t channel, uint8_t key, uint8_t velocity) {
    if (!IsPlaying() || channel == kNoImmediateChannel)
        return;
    const int32_t now = ScvTimeMIDI(false);
    SendImmediateKey(channel, DriverStatus::kNoteOn, key, velocity, now);
    SendImmediateKey(channel, DriverStatus::kNoteOff, key, 0, now + immediateNoteLength);
}

void MensorMidiPlayer::PlayChord(int16_t channel, int count, const MidiKeyVelocity* pairs) {
    if (!IsPlaying() || channel == kNoImmediateChannel)
        return;
    SendChannelSettings(channel);
    // One reading of the clock for the whole chord makes its notes start and end together; n notes
    // take 2n packets on the queue.
    const int32_t now = ScvTimeMIDI(false);
    for (int i = 0; i < count; ++i)
        SendImmediateKey(channel, DriverStatus::kNoteOn, pairs[i].key, pairs[i].velocity, now);
    for (int i = 0; i < count; ++i)
        SendImmediateKey(channel, DriverStatus::kNoteOff, pairs[i].key, 0, now + immediateNoteLength);
}

void MensorMidiPlayer::PlaySequence(int16_t channel, int count, const MidiKeyVelocity* pairs) {
    if (!IsPlaying() || channel == kNoImmediateChannel)
        return;
    const int32_t now = ScvTimeMIDI(false);
    for (int i = 0; i < count; ++i) {
        // With a length of 500, pair 2 sounds from now + 1000 to now + 1500. The note-off of one
        // pair falls on the same tick as the note-on of the next.
        SendImmediateKey(channel, DriverStatus::kNoteOn, pairs[i].key, pairs[i].velocity,
                         now + i * immediateNoteLength);
        SendImmediateKey(channel, DriverStatus::kNoteOff, pairs[i].key, 0, now + (i + 1) * immediateNoteLength);
    }
}

bool MensorMidiPlayerIsInitialized() {
    return playerInstance != nullptr;
}

MensorMidiPlayer* GetMidiPlayer() {
    if (playerInstance)
        return playerInstance.get();
    // Null only when memory runs out. An instance whose Start failed is returned as well, and its
    // play methods then do nothing.
    playerInstance.reset(new (std::nothrow) MensorMidiPlayer());
    if (playerInstance)
        playerInstance->Start();
    return playerInstance.get();
}

void DestroyMidiPlayer() {
    if (!playerInstance)
        return;
    // The class has no destructor of its own, so deleting the instance without this call would
    // leave the driver started and the queue allocated.
    playerInstance->Stop();
    playerInstance.reset();
}

MensorMidiPlayer* RestartMidiPlayer() {
    if (playerRestarting)
        return nullptr;
    // Turns away a restart asked for while this one is still destroying or starting the player.
    playerRestarting = true;
    DestroyMidiPlayer();
    MensorMidiPlayer* made = GetMidiPlayer();
    playerRestarting = false;
    return made;
}

int32_t GetImmediateNoteLength() {
    return immediateNoteLength;
}

void SetImmediateNoteLength(int32_t ticks) {
    immediateNoteLength = ticks;
}
