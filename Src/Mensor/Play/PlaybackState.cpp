/*
 * Interprets play packets against the running state of routes, channels and staves, and queues the
 * resulting MIDI events for the driver. BuildPlaybackState sizes the lists, ResetPlaybackState or
 * RestorePlaybackState fills them, and InterpretPlayPacket then updates them packet by packet,
 * with or without sending, so that the music before a start point can be run through silently.
 * Other functions refresh the held settings from their records while a run is prepared. The state,
 * the chase options and the hooks share the player's mutex; code that touches them without locking
 * relies on its caller to hold it.
 */
#include "Mensor/Play/PlaybackState.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/MidiDataValues.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/StaffNotes.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// The sign bit of an int16_t, so a negative route number such as -1 also asks AllNotesOff for
// every route.
constexpr int16_t kAllRoutesBit = static_cast<int16_t>(0x8000);
constexpr int kVelocityPercent = 100;
constexpr uint8_t kMaxKey = 127;

// Everything a run changes as it plays, guarded by PlayerMutex(). The lists are indexed by route,
// by channel or by staff index, and they are empty until BuildPlaybackState sizes them. specIndex
// gives for each staff index a kind and a place in staffSpecs or audioSpecs, so those two lists
// are shorter than staffIds when the score mixes staves, audio tracks and placeholders.
struct PLAYBACKSTATE {
    SCVLIST<OUTPUTROUTESTATE> routeStates;
    SCVLIST<OUTPUTROUTESTATE2> routeValues;
    SCVLIST<MIDICHANNELSTATE> channelStates;
    SCVLIST<STAFFSTATE> staffStates;
    // By place in the score's staff list from its first staff on (a packet's staff index): the staff, and which
    // play record it has, a staff's or an audio track's; then how many of them solo something.
    SCVLIST<short> staffIds;
    SCVLIST<PLAY_SPEC_INDEX> specIndex;
    SCVLIST<SV_PlaySpec> staffSpecs;
    SCVLIST<SV_AudioPlaySpec> audioSpecs;
    int32_t soloCount = 0;
    // (staff index, layer) -> the percussion map expressions put in force.
    std::map<std::pair<int, int>, int32_t> percussionMaps;
    // The stored settings of each channel (none: its controllers pass as the score has them) and the master's.
    std::vector<std::optional<SV_ChannelPlaySpec>> channelSpecs;
    SV_ChannelPlaySpec masterSpec;
};

// The stored form: per route {base velocity, transposition, swing}; per channel {patch, pressure, pitch wheel};
// the tempo; and, per channel that has one set, its controllers.
#pragma pack(push, 1)
struct StoredRouteValues {
    uint8_t baseVelocity;
    int8_t transposition;
    int16_t swing;
};
struct StoredChannelValues {
    ScvPatch patch;
    uint8_t pressure;
    int16_t pitchWheel;
};
#pragma pack(pop)
// The sizes are those of the stored records, and RestorePlaybackState accepts a record only at
// exactly this size. A changed field here would make it refuse the records already in documents.
static_assert(sizeof(StoredRouteValues) * kPlaybackRoutes == 512, "the stored routes are 512 bytes");
static_assert(sizeof(StoredChannelValues) * kPlaybackChannels == 896, "the stored channels are 896 bytes");
// The controllers of channel c are stored under cmper c with the same tag as the channel values,
// so the channel values take the first number after the last channel.
constexpr uint16_t kStoredRoutesCmper = 0, kStoredTempoCmper = 1, kStoredChannelsCmper = kPlaybackChannels;

PLAYBACKSTATE state;
uint8_t chaseOptions = 0;
PlayPositionCallback positionCallback = nullptr;
PlaybackTrackHook trackHook = nullptr;

// The caller holds the player's lock. masterSpec keeps its value, which does no harm because it is
// read only after a channel's own settings were found, and those are cleared here.
void ClearLists() {
    state.routeStates.SetSize(0);
    state.routeValues.SetSize(0);
    state.channelStates.SetSize(0);
    state.staffStates.SetSize(0);
    state.staffIds.SetSize(0);
    state.specIndex.SetSize(0);
    state.staffSpecs.SetSize(0);
    state.audioSpecs.SetSize(0);
    state.soloCount = 0;
    state.percussionMaps.clear();
    state.channelSpecs.clear();
}

void ResetStateValues() {
    std::lock_guard lock(PlayerMutex());
    ClearLists();
    chaseOptions = 0;
    positionCallback = nullptr;
    trackHook = nullptr;
}
const GlobalReset stateReset(ResetStateValues);

// Whether the SV_PlaySpec of the packet's staff keeps its source entry from sounding: the entry is muted,
// or others solo and it does not; a staff outside the score's list never sounds. A packet of no source entry
// (an expression not yet given its staves) is not the record's to silence.
// The staff's play record at a staff index, or null (an audio track, no record, out of the list).
const SV_PlaySpec* HeldStaffSpec(int index) {
    const PLAY_SPEC_INDEX* at = state.specIndex.GetPointer(index);
    return at && at->kind == PLAY_SPEC_INDEX::kStaff ? state.staffSpecs.GetPointer(at->index) : nullptr;
}

const SV_AudioPlaySpec* HeldAudioSpec(int index) {
    const PLAY_SPEC_INDEX* at = state.specIndex.GetPointer(index);
    return at && at->kind == PLAY_SPEC_INDEX::kAudioTrack ? state.audioSpecs.GetPointer(at->index) : nullptr;
}

// soloCount counts staves and tracks, but the solo test is made for the packet's own layer. With
// layer 1 of a staff soloed, soloCount is 1, so the staff's other layers fall silent together with
// the other staves. An audio track has one solo and one play switch, whatever the layer.
bool IsSilencedBySpec(const PLAYPACKET& p) {
    if (p.layerKey >= PlaySpecEntry::kCount)
        return false;
    if (const SV_AudioPlaySpec* track = HeldAudioSpec(p.staff))
        return !track->plays || (state.soloCount > 0 && !track->solo);
    const SV_PlaySpec* spec = HeldStaffSpec(p.staff);
    if (!spec)
        return true;
    return !spec->IsPlaying(p.layerKey) || (state.soloCount > 0 && !spec->IsSolo(p.layerKey));
}

// What the walk of the score's staff list gives the state.
struct HeldSpecs {
    SCVLIST<short> staffIds;
    SCVLIST<PLAY_SPEC_INDEX> specIndex;
    SCVLIST<SV_PlaySpec> staffSpecs;
    SCVLIST<SV_AudioPlaySpec> audioSpecs;
    int32_t soloCount = 0;
};

// Every place of the score's staff list from its first staff on: a staff its play record, an audio track its
// own, a placeholder none; each solo counts once.
HeldSpecs CollectHeldSpecs() {
    constexpr int kFirstStaffSlot = 2;
    HeldSpecs held;
    for (int slot = kFirstStaffSlot;; ++slot) {
        INSTUSED entry;
        // A staff number of 0 marks the end of the list, and it is the only way out of the loop.
        const int16_t staff = SlotToInst(kFirstSpecialIUList, slot, -1, &entry);
        if (staff == 0)
            break;
        PLAY_SPEC_INDEX index;
        if (staff == kPlaceholderStaff) {
            // A placeholder still takes a place in staffIds and specIndex, since packets address
            // staves by their place in the list. Staff, placeholder, audio track give staffIds
            // three entries, with the track at index 2 there but at index 0 in audioSpecs.
            index.index = -1;
        } else if (entry.IsSpecialStaff()) {
            SV_AudioPlaySpec track;
            track.Load(static_cast<uint16_t>(staff));
            held.soloCount += track.solo ? 1 : 0;
            index = PLAY_SPEC_INDEX{PLAY_SPEC_INDEX::kAudioTrack, held.audioSpecs.Append(track)};
        } else {
            const SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(static_cast<uint16_t>(staff), false);
            held.soloCount += spec.HasSolo() ? 1 : 0;
            index = PLAY_SPEC_INDEX{PLAY_SPEC_INDEX::kStaff, held.staffSpecs.Append(spec)};
        }
        held.staffIds.Append(staff);
        held.specIndex.Append(index);
    }
    return held;
}

bool Absolute(const PLAYPACKET& p) {
    return p.ValueMode() == PlayPacketFlag::kAbsolute;
}

// virtChannel stays 0 here. SendRouted fills it for each channel of the route; code that hands the
// event straight to ScvXmit has to set it itself when the event belongs to a channel.
MIDIPACKET Event(int32_t time, int32_t etime, uint8_t status, uint8_t dataBytes, uint8_t d0 = 0, uint8_t d1 = 0) {
    MIDIPACKET e{};
    e.time = time;
    e.etime = etime;
    e.status = status;
    e.dataBytes = dataBytes;
    e.data[0] = d0;
    e.data[1] = d1;
    return e;
}

// The event on the route's channels: all or none, so that a note is never half sent.
bool SendRouted(MIDIPACKET event, int route) {
    OUTPUTROUTESTATE* r = state.routeStates.GetPointer(route);
    // An unknown route counts as done. False is kept for events the queue did not take.
    if (!r)
        return true;
    int16_t channels[3] = {r->channel, r->channel2, r->channel3};
    const int count = 1 + (r->channel2 != -1) + (r->channel3 != -1);
    int16_t capacity = 0, held = 0;
    ScvReportMQ(PlayerQueue::kMain, &capacity, &held);
    // A queue of n entries holds n - 1 events.
    if (capacity - 1 - held < count && !GetPlayerCaptureQueue())
        return false;
    for (int16_t channel : channels) {
        if (channel == -1)
            continue;
        event.virtChannel = channel;
        if (!ScvXmit(PlayerQueue::kMain, &event))
            return false;
    }
    return true;
}

// The bank messages must come before the program change, because a MIDI device applies a bank
// selection only at the next program change. Controller 0 carries the high part of the bank and
// controller 32 the low part. The extra-program type sends the low bank byte as a program change
// of its own ahead of the real one.
bool SendPatchRouted(MIDIPACKET event, const ScvPatch& patch, int route) {
    auto controller = [&](uint8_t number, uint8_t value) {
        MIDIPACKET c = event;
        c.status = MIDI_CONTROLLER;
        c.dataBytes = 2;
        c.data[0] = number;
        c.data[1] = value;
        return SendRouted(c, route);
    };
    auto program = [&](uint8_t value) {
        MIDIPACKET c = event;
        c.status = MIDI_PATCH_CHANGE;
        c.dataBytes = 1;
        c.data[0] = value;
        return SendRouted(c, route);
    };
    const uint8_t type = patch.GetType();
    if ((type == PatchType::kBankMsbLsb || type == PatchType::kBankMsb) && !controller(0, patch.GetBankMSB()))
        return false;
    if ((type == PatchType::kBankMsbLsb || type == PatchType::kBankLsb) && !controller(32, patch.GetBankLSB()))
        return false;
    if (type == PatchType::kExtraProgram && !program(patch.GetBankLSB()))
        return false;
    return program(patch.GetProgram());
}

// Sends when sending, or at once while chasing when the chase option asks for it.
bool SendOrChase(MIDIPACKET event, int route, bool send, uint8_t option) {
    if (send)
        return SendRouted(event, route);
    if (chaseOptions & option) {
        // The event's own time lies before the start point, so a chased event is marked to go out
        // at once instead.
        event.time = kSendAtOnceTime;
        return SendRouted(event, route);
    }
    return true;
}

// There are two ways to have no settings, and callers test both: a null pointer means the channel
// is outside the list or the list is empty, an empty optional means the channel has no stored
// settings.
std::optional<SV_ChannelPlaySpec>* ChannelSpec(int channel) {
    return channel >= 0 && static_cast<size_t>(channel) < state.channelSpecs.size()
               ? &state.channelSpecs[static_cast<size_t>(channel)]
               : nullptr;
}

// An originalKey of 0 marks a slot as free, here and wherever the slots are walked.
NOTESLOT* FreeSlot(NOTESLOT* slots) {
    for (int i = 0; i < kNoteSlots; ++i)
        if (slots[i].originalKey == 0)
            return &slots[i];
    return nullptr;
}

// Key 0 is refused because it would match the first free slot.
NOTESLOT* SlotOf(NOTESLOT* slots, uint8_t originalKey) {
    for (int i = 0; i < kNoteSlots; ++i)
        if (slots[i].originalKey == originalKey && originalKey != 0)
            return &slots[i];
    return nullptr;
}

// A tempo of 0 or less keeps the current one, and the document's tempo is taken only when there is
// no usable current one. The rate is derived after that choice, and the pair of times records
// where the new rate began, in driver time and in score time. The caller holds the player's lock.
void ApplyTempo(int32_t tempo, int32_t t, int32_t e) {
    PlayerClock& clock = HeldPlayerClock();
    if (tempo > 0) {
        clock.playTempo = tempo;
        clock.playTempoExact = tempo;
    } else if (clock.playTempo <= 0) {
        SetDocumentTempo(clock);
    }
    clock.playRate = RateFromTempo(clock.playTempo);
    clock.tempoChangeDriverTime = t;
    clock.tempoChangeScoreTime = e;
}

bool SendTempo(int32_t t, int32_t e) {
    MIDIPACKET m = Event(t, e, MIDI_METAEVENT, 0, DriverStatus::kMetaTempo, 0);
    // The marker is made from the clock, not from the packet, so ApplyTempo has to run before
    // this.
    MakeTempoMarker(m, HeldPlayerClock().playTempo);
    return ScvXmit(PlayerQueue::kMain, &m);
}

// The 32-bit position and the 32-bit pass travel in two events with the same first two data bytes,
// which hold value1 with the low byte first: 300 is 0x012C and goes out as 0x2C, 0x01. The flags
// tell the two events apart. memcpy is used because data + 2 need not be aligned for a 32-bit
// value.
bool SendMeasureMarks(const PLAYPACKET& p, int32_t t, int32_t e) {
    MIDIPACKET first = Event(t, e, PP_MEASUREMARK, 0);
    first.flags = MidiPacketFlag::kMeasureMark;
    first.data[0] = static_cast<uint8_t>(p.value1);
    first.data[1] = static_cast<uint8_t>(p.value1 >> 8);
    const int32_t position = p.Long16();
    std::memcpy(&first.data[2], &position, sizeof position);
    MIDIPACKET second = first;
    second.flags = MidiPacketFlag::kAuxiliaryMark;
    const int32_t pass = p.value4;
    std::memcpy(&second.data[2], &pass, sizeof pass);
    return ScvXmit(PlayerQueue::kMain, &first) && ScvXmit(PlayerQueue::kMain, &second);
}

// Carries out a packet that needs a route. InterpretPlayPacket has already checked that the route
// exists and has a channel, so the route is indexed without a test; staff and channel can still be
// null when their numbers are outside the lists. With send false the state is updated all the
// same, which is what lets a chase arrive at the start point with the right values. False means
// that an event did not go into the queue.
bool InterpretRouted(const PLAYPACKET& p, bool send, int32_t t, int32_t e) {
    using namespace PlayPacketKind;
    OUTPUTROUTESTATE& route = state.routeStates[p.route];
    STAFFSTATE* staff = state.staffStates.GetPointer(p.staff);
    MIDICHANNELSTATE* channel = state.channelStates.GetPointer(route.channel);
    MIDIPACKET event = Event(t, e, 0, 0);
    const bool absolute = Absolute(p);
    switch (p.kind) {
    case PP_KEYVELOCITY:
        route.baseVelocity = ClampMidiDataByte(absolute ? p.value1 : route.baseVelocity + p.value1);
        return true;
    case PP_TRANSPOSE:
        // The sum is kept modulo 256 and read back as signed: -12 is 244 as an unsigned byte, and
        // 244 + 24 = 268 becomes 12.
        route.transposition =
            static_cast<int8_t>(absolute ? p.value1 : static_cast<uint8_t>(route.transposition) + p.value1);
        return true;
    case PP_CHANNEL:
        // The floor of 0 matters because a negative channel makes InterpretPlayPacket skip the
        // route's later packets, including one that would set the channel again. There is no upper
        // limit here: a channel outside the state's list leaves the channel pointer null, and the
        // controller, patch, pressure and pitch wheel cases then do nothing.
        route.channel = static_cast<int16_t>(std::max(0, absolute ? p.value1 : route.channel + p.value1));
        return true;
    case PP_RAWMIDI:
        // A first value of 255 is not sent as MIDI but sets the route's second and third channels.
        // 254 leaves a channel as it is and -1 switches it off. For example, 255, 5, 254 with a
        // count of 3 sets the second channel to 5 and leaves the third alone.
        if (p.value1 == 255) {
            if (p.count > 1 && p.value2 != 254)
                route.channel2 = p.value2;
            if (p.count > 2 && p.value3 != 254)
                route.channel3 = p.value3;
            return true;
        }
        [[fallthrough]];
    case PP_AFTERTOUCH:
        if (!send)
            return true;
        event.status = static_cast<uint8_t>(p.value1);
        event.data[0] = static_cast<uint8_t>(p.value2);
        event.data[1] = static_cast<uint8_t>(p.value3);
        // The count includes the status byte: 3 gives two data bytes, 1 gives none, and a larger
        // count is cut to two.
        event.dataBytes = static_cast<uint8_t>(std::max(0, std::min<int>(p.count, 3) - 1));
        return SendRouted(event, p.route);
    // Stops each sounding note and starts it again with the route's present transposition, channel
    // and base velocity. The stop uses the key and channel kept in the slot, because the route may
    // have moved on since the note began. A note on with velocity 0 is a note off in MIDI.
    case PP_RESOUND:
        for (NOTESLOT& slot : route.notes) {
            if (slot.originalKey == 0)
                continue;
            if (send) {
                MIDIPACKET off = Event(t, e, MIDI_KEYON, 2, slot.soundingKey, 0);
                off.virtChannel = slot.channel;
                if (!ScvXmit(PlayerQueue::kMain, &off))
                    return false;
            }
            const int key = route.transposition + slot.originalKey;
            // A key above 127 cannot be sent, so such a note is stopped and not started again.
            if (key <= kMaxKey && send) {
                MIDIPACKET on = Event(t, e, MIDI_KEYON, 2, static_cast<uint8_t>(key), route.baseVelocity);
                on.virtChannel = route.channel;
                if (!ScvXmit(PlayerQueue::kMain, &on))
                    return false;
            }
            slot.soundingKey = static_cast<uint8_t>(key);
            slot.channel = route.channel;
            slot.velocity = route.baseVelocity;
            ++route.noteEvents;
        }
        return true;
    case PP_NOTEON: {
        // The sounding key is the written key in value1 plus the packet's own offset in value3 and
        // the route's transposition: 60 + 0 + 12 sounds as 72.
        const int16_t key = static_cast<int16_t>(route.transposition + p.value3 + p.value1);
        if (key < 0 || key > kMaxKey)
            return true;
        NOTESLOT* slot = FreeSlot(route.notes);
        // The slot is looked for before anything is sent. A note without one could not be found
        // again by its note off and would sound on, so it is dropped when all slots are taken.
        if (!slot)
            return true;
        int velocity = route.baseVelocity;
        if (send) {
            // value4 is a percentage of the base velocity, with 0 meaning no scaling, and value2
            // is added afterwards. Base 80 with 50 percent and an addition of 10 gives 50.
            if (p.value4 != 0)
                velocity = static_cast<int>(
                    std::lround(static_cast<double>(p.value4) * route.baseVelocity / kVelocityPercent));
            // The lower limit is 1 because velocity 0 would turn the note on into a note off.
            velocity = std::clamp(velocity + p.value2, 1, 127);
            if (!SendRouted(Event(t, e, MIDI_KEYON, 2, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)),
                            p.route))
                return false;
        }
        // The slot is filled only after the send has succeeded, so a false return leaves no note
        // recorded that never sounded. It keeps the written key for the note off to search by and
        // the sounding key and channel to stop.
        const NOTESLOT sounding{static_cast<uint8_t>(p.value1), static_cast<uint8_t>(key), route.channel,
                                static_cast<uint8_t>(velocity)};
        *slot = sounding;
        ++route.noteEvents;
        // The staff's own slots feed StaffLevel, which notices new notes by the changes counter.
        // When they are full the note still sounds and only the level misses it.
        if (NOTESLOT* staffSlot = staff ? FreeSlot(staff->notes) : nullptr) {
            *staffSlot = sounding;
            ++staff->changes;
        }
        return true;
    }
    case PP_NOTEOFF: {
        const uint8_t original = static_cast<uint8_t>(p.value1);
        // The search goes by the written key. A note 60 that sounded as 72 is still stopped at 72
        // when the transposition has changed in between.
        NOTESLOT* slot = SlotOf(route.notes, original);
        if (!slot)
            return true;
        if (send) {
            MIDIPACKET off = Event(t, e, MIDI_KEYON, 2, slot->soundingKey, 0);
            const int16_t saved = route.channel;
            // SendRouted takes the first channel from the route, so the note's own channel is lent
            // to the route for this one send. It has to be put back before either return, or the
            // route would go on playing on the old channel.
            route.channel = slot->channel;
            const bool sent = SendRouted(off, p.route);
            route.channel = saved;
            if (!sent)
                return false;
        }
        *slot = NOTESLOT{};
        ++route.noteEvents;
        if (NOTESLOT* staffSlot = staff ? SlotOf(staff->notes, original) : nullptr) {
            *staffSlot = NOTESLOT{};
            ++staff->changes;
        }
        return true;
    }
    case PP_CONTROLLER: {
        if (p.value1 < 0 || p.value1 >= 128 || !channel)
            return true;
        const uint8_t stored = channel->controllers[p.value1];
        // A relative change to a controller that was never set starts from 0; taking the unset
        // marker as a number would give a wrong sum.
        const uint8_t value =
            ClampMidiDataByte(absolute ? p.value2 : (stored == kControllerUnset ? 0 : stored) + p.value2);
        // The score's value is kept as it was before the channel's settings scale it. StaffLevel
        // multiplies this value by the channel's volume itself, so storing the scaled one would
        // apply that volume twice.
        channel->controllers[p.value1] = value;
        uint8_t sent = value;
        // The filter is asked in a chase too, before it is known whether the event goes out. When
        // it returns false there is nothing to send and the packet counts as done.
        if (std::optional<SV_ChannelPlaySpec>* spec = ChannelSpec(route.channel);
            spec && *spec &&
            !(*spec)->FilterChannelController(static_cast<uint8_t>(p.value1), value, state.masterSpec, sent))
            return true;
        return SendOrChase(Event(t, e, MIDI_CONTROLLER, 2, static_cast<uint8_t>(p.value1), sent), p.route, send,
                           ChaseOption::kControllers);
    }
    case PP_PATCH: {
        if (!channel)
            return true;
        ScvPatch patch;
        patch.SetWords(p.value1, p.value2);
        // Only the program number can be relative; the bank bytes and the type come from the
        // packet in both cases.
        patch.SetProgram(
            ClampMidiDataByte(absolute ? patch.GetProgram() : channel->patch.GetProgram() + patch.GetProgram()));
        // The patch is kept even when it is not sent, so that SendChannelSetup can send it later.
        channel->patch = patch;
        if (!send && !(chaseOptions & ChaseOption::kPatches))
            return true;
        if (!send)
            event.time = kSendAtOnceTime;
        return SendPatchRouted(event, patch, p.route);
    }
    case PP_PRESSURE: {
        if (!channel)
            return true;
        channel->pressure = ClampMidiDataByte(absolute ? p.value1 : channel->pressure + p.value1);
        return SendOrChase(Event(t, e, MIDI_PRESSURE, 1, channel->pressure), p.route, send, ChaseOption::kPressure);
    }
    case PP_PITCHWHEEL: {
        if (!channel)
            return true;
        const int value = ClampPitchWheel(absolute ? p.value1 : channel->pitchWheel + p.value1);
        channel->pitchWheel = static_cast<int16_t>(value);
        // The 14-bit value goes out with its low seven bits first: 8192 becomes 0 and 64.
        return SendOrChase(Event(t, e, MIDI_PITCHWHEEL, 2, value & 0x7F, (value >> 7) & 0x7F), p.route, send,
                           ChaseOption::kPitchWheel);
    }
    case PP_SYSEX: {
        if (!send)
            return true;
        event.status = MIDI_SYSEX;
        // The slice position bits go along with the bytes, since one packet carries at most four
        // bytes of a message and a longer one needs several.
        event.flags = p.flags & PlayPacketFlag::kSlicePositionMask;
        event.dataBytes = std::min<uint8_t>(p.count, kPlayPacketMaxCount);
        const int16_t values[4] = {p.value1, p.value2, p.value3, p.value4};
        for (int i = 0; i < 4; ++i)
            event.data[i] = static_cast<uint8_t>(values[i]);
        return SendRouted(event, p.route);
    }
    default:
        return true;
    }
}

// The channels the routes of the state use, each once, with the first route that uses it.
template <class Visit> void ForEachUsedChannel(Visit visit) {
    bool done[kPlaybackChannels] = {};
    for (int r = 0; r < state.routeStates.GetSize(); ++r) {
        const int16_t channel = state.routeStates[r].channel;
        // The range test also protects done, which has one entry for each playback channel. Only a
        // route's first channel is looked at, so a channel used solely as a second or third one is
        // not visited.
        if (channel < 0 || channel >= kPlaybackChannels || done[channel])
            continue;
        done[channel] = true;
        visit(channel, r);
    }
}

} // namespace

MIDICHANNELSTATE::MIDICHANNELSTATE() {
    // A controller that was never set must differ from one set to 0: it counts as 127 for volume
    // in StaffLevel, and StorePlaybackState writes no record for a channel whose controllers are
    // all unset. One memset is enough because each entry is one byte.
    std::memset(controllers, kControllerUnset, sizeof controllers);
}

// Sizes the lists but gives the routes no channels; ResetPlaybackState has to follow before notes
// can play. When one list cannot be sized all of them are emptied again, so the state is either
// complete or empty. A negative staff count is taken as 0.
bool BuildPlaybackState(int staffCount) {
    std::lock_guard lock(PlayerMutex());
    ClearLists();
    if (state.routeStates.SetSize(kPlaybackRoutes) && state.routeValues.SetSize(kPlaybackRoutes) &&
        state.channelStates.SetSize(kPlaybackChannels) && state.staffStates.SetSize(std::max(0, staffCount)))
        return true;
    ClearLists();
    return false;
}

void ClearPlaybackState() {
    std::lock_guard lock(PlayerMutex());
    ClearLists();
}

// The channel, master and staff records are read before the lock is taken, so the player does not
// wait for them. channels and routePatches are indexed by route and patches by channel, and each
// may be null.
void ResetPlaybackState(const int16_t* channels, const ScvPatch* patches, const ScvPatch* routePatches) {
    std::vector<std::optional<SV_ChannelPlaySpec>> specs(kPlaybackChannels);
    for (int c = 0; c < kPlaybackChannels; ++c)
        if (SV_ChannelPlaySpec spec; spec.Load(static_cast<uint16_t>(c)))
            specs[static_cast<size_t>(c)] = spec;
    const SV_ChannelPlaySpec master = SV_ChannelPlaySpec::LoadMaster();
    HeldSpecs held = CollectHeldSpecs();
    std::lock_guard lock(PlayerMutex());
    state.staffIds = held.staffIds;
    state.specIndex = held.specIndex;
    state.staffSpecs = held.staffSpecs;
    state.audioSpecs = held.audioSpecs;
    state.soloCount = held.soloCount;
    state.channelSpecs = std::move(specs);
    state.masterSpec = master;
    const DOCOPTIONBLOCK& options = GetDocOptions();
    const uint8_t velocity = ClampMidiDataByte(options.playbackT50W5);
    const int16_t swing = options.playbackSwing;
    for (int i = 0; i < state.routeStates.GetSize(); ++i) {
        OUTPUTROUTESTATE r;
        // A route without a channel gets -1, and InterpretPlayPacket then skips the packets that
        // need a route.
        r.channel = channels ? channels[i] : -1;
        r.baseVelocity = velocity;
        r.swing = swing;
        state.routeStates[i] = r;
        // The swing is held twice: GetRouteSwing reads it from here, while StorePlaybackState
        // reads it from the route state. Code that changes one must change the other.
        state.routeValues[i] = swing;
    }
    state.percussionMaps.clear();
    for (int c = 0; c < state.channelStates.GetSize(); ++c) {
        MIDICHANNELSTATE channel;
        if (patches) {
            channel.patch = patches[c];
        } else if (routePatches && channels) {
            // When several routes share a channel, the first one with that channel decides its
            // patch. The route patches are used only when no patches by channel were given.
            for (int r = 0; r < kPlaybackRoutes; ++r)
                if (channels[r] == c) {
                    channel.patch = routePatches[r];
                    break;
                }
        }
        state.channelStates[c] = channel;
    }
    const uint32_t now = timeGetTime();
    for (int s = 0; s < state.staffStates.GetSize(); ++s) {
        STAFFSTATE staff;
        staff.levelTick = now;
        state.staffStates[s] = staff;
    }
}

bool HasStoredPlaybackState() {
    // Only the routes are looked for, because RestorePlaybackState cannot do without them but
    // accepts missing channels, controllers or tempo.
    return OtherInciExists(OtherTag::PlaybackRouteState, kStoredRoutesCmper, 0);
}

// Copies everything into local arrays under the lock and writes the records after releasing it, so
// the player is not held up by the saving. Lists that are not at full size, as before
// BuildPlaybackState, give false and leave the stored records untouched.
bool StorePlaybackState() {
    StoredRouteValues routes[kPlaybackRoutes] = {};
    StoredChannelValues channels[kPlaybackChannels] = {};
    uint8_t controllers[kPlaybackChannels][128];
    int32_t tempo = 0;
    {
        std::lock_guard lock(PlayerMutex());
        if (state.routeStates.GetSize() < kPlaybackRoutes || state.channelStates.GetSize() < kPlaybackChannels)
            return false;
        for (int r = 0; r < kPlaybackRoutes; ++r) {
            const OUTPUTROUTESTATE& route = state.routeStates[r];
            routes[r] = StoredRouteValues{route.baseVelocity, route.transposition, route.swing};
        }
        for (int c = 0; c < kPlaybackChannels; ++c) {
            const MIDICHANNELSTATE& channel = state.channelStates[c];
            channels[c] = StoredChannelValues{channel.patch, channel.pressure, channel.pitchWheel};
            std::memcpy(controllers[c], channel.controllers, sizeof controllers[c]);
        }
        tempo = HeldPlayerClock().playTempo;
    }
    bool saved =
        SaveOtherMultiInci(OtherTag::PlaybackRouteState, kStoredRoutesCmper, 0, routes, sizeof routes) > 0 &&
        SaveOtherMultiInci(OtherTag::PlaybackRouteState, kStoredTempoCmper, 0, &tempo, sizeof tempo) > 0 &&
        SaveOtherMultiInci(OtherTag::PlaybackChannelState, kStoredChannelsCmper, 0, channels, sizeof channels) > 0;
    for (uint16_t c = 0; c < kPlaybackChannels; ++c) {
        const bool any = std::any_of(std::begin(controllers[c]), std::end(controllers[c]),
                                     [](uint8_t value) { return value != kControllerUnset; });
        // The save stands before the test of saved, so one failure does not keep the remaining
        // channels from being written. A channel with no controller set has its old record
        // deleted, or the next restore would bring back values from an earlier run.
        if (any)
            saved = SaveOtherMultiInci(OtherTag::PlaybackChannelState, c, 0, controllers[c], 128) > 0 && saved;
        else
            DeleteOtherRecords(OtherTag::PlaybackChannelState, c);
    }
    return saved;
}

// Starts from a full reset, so whatever is missing from the document keeps its reset value, and a
// false return still leaves a state that can play. ResetPlaybackState takes the player's lock
// itself and therefore runs before this function takes it.
bool RestorePlaybackState(const int16_t* channels, const ScvPatch* routePatches) {
    ResetPlaybackState(channels, nullptr, routePatches);
    StoredRouteValues routes[kPlaybackRoutes];
    StoredChannelValues stored[kPlaybackChannels];
    int32_t tempo = 0;
    if (LoadOtherMultiInci(OtherTag::PlaybackRouteState, kStoredRoutesCmper, 0, routes, sizeof routes) != sizeof routes)
        return false;
    const bool haveChannels = LoadOtherMultiInci(OtherTag::PlaybackChannelState, kStoredChannelsCmper, 0, stored,
                                                 sizeof stored) == sizeof stored;
    const bool haveTempo =
        LoadOtherMultiInci(OtherTag::PlaybackRouteState, kStoredTempoCmper, 0, &tempo, sizeof tempo) == sizeof tempo;
    uint8_t controllers[128];
    std::lock_guard lock(PlayerMutex());
    for (int r = 0; r < std::min(state.routeStates.GetSize(), kPlaybackRoutes); ++r) {
        OUTPUTROUTESTATE& route = state.routeStates[r];
        // The stored numbers come from a document, so they are brought into MIDI range before they
        // are used.
        route.baseVelocity = ClampMidiDataByte(routes[r].baseVelocity);
        route.transposition = routes[r].transposition;
        route.swing = routes[r].swing;
        state.routeValues[r] = routes[r].swing;
    }
    for (int c = 0; c < std::min(state.channelStates.GetSize(), kPlaybackChannels); ++c) {
        MIDICHANNELSTATE& channel = state.channelStates[c];
        if (haveChannels) {
            // Copies: the stored fields are packed.
            const StoredChannelValues values = stored[c];
            const int16_t pitchWheel = values.pitchWheel;
            channel.patch = values.patch;
            channel.pressure = ClampMidiDataByte(values.pressure);
            channel.pitchWheel = static_cast<int16_t>(ClampPitchWheel(pitchWheel));
        }
        // The record must have all 128 bytes; otherwise the channel's controllers stay unset, as
        // the reset left them.
        if (LoadOtherMultiInci(OtherTag::PlaybackChannelState, static_cast<uint16_t>(c), 0, controllers,
                               sizeof controllers) == sizeof controllers)
            std::memcpy(channel.controllers, controllers, sizeof controllers);
    }
    // A missing tempo, or one of 0 or less, leaves the clock alone.
    if (haveTempo && tempo > 0) {
        PlayerClock& clock = HeldPlayerClock();
        clock.playTempo = tempo;
        clock.playTempoExact = tempo;
        clock.playRate = RateFromTempo(tempo);
    }
    return true;
}

void SetChaseOptions(uint8_t options) {
    std::lock_guard lock(PlayerMutex());
    chaseOptions = options;
}

void SetPlaybackTrackHook(PlaybackTrackHook hook) {
    std::lock_guard lock(PlayerMutex());
    trackHook = hook;
}

void SetPlayPositionCallback(PlayPositionCallback callback) {
    std::lock_guard lock(PlayerMutex());
    positionCallback = callback;
}

// Takes no lock, so the caller must hold the player's. True means that the packet is done with,
// whether it was played, only recorded or skipped; false means that the driver's queue did not
// take an event. Tempo, measure and callback packets are dealt with here because they need no
// route, and the others go on to InterpretRouted.
bool InterpretPlayPacket(const PLAYPACKET& p, bool send, int32_t t, int32_t e, bool) {
    using namespace PlayPacketKind;
    if (p.sourceKey == kNeverPlayedSource)
        return true;
    // A note off passes even on a silenced staff, so that a note which began before the muting
    // still ends. In a chase nothing is silenced, so the state follows the whole music.
    if (send && p.kind != PP_NOTEOFF && IsSilencedBySpec(p))
        return true;
    PlayerClock& clock = HeldPlayerClock();
    switch (p.kind) {
    case PP_TEMPOCHANGE:
    case PP_TEMPO: {
        // Under external sync the tempo comes from outside and both kinds are ignored. The switch
        // set by PP_TEMPOON and PP_TEMPOOFF holds back PP_TEMPOCHANGE alone.
        if (IsExternalSync() || (p.kind == PP_TEMPOCHANGE && !clock.tempoKindsEnabled))
            return true;
        int32_t tempo = p.Long14();
        if (p.kind == PP_TEMPOCHANGE && p.ValueMode() == PlayPacketFlag::kPerMille)
            tempo = static_cast<int32_t>(static_cast<int64_t>(tempo) * clock.playTempo / 1000);
        else if (p.ValueMode() != PlayPacketFlag::kAbsolute)
            tempo += clock.playTempo;
        ApplyTempo(tempo, t, e);
        // The hook is called after the clock has the new tempo, and in a chase as well.
        if (trackHook)
            trackHook(p, t);
        return !send || SendTempo(t, e);
    }
    case PP_TEMPOON:
    case PP_TEMPOOFF:
        clock.tempoKindsEnabled = p.kind == PP_TEMPOON;
        return true;
    case PP_MEASURE:
        if (trackHook)
            trackHook(p, t);
        return !send || SendMeasureMarks(p, t, e);
    case PP_CALLBACK:
        // A chase runs silently: no beat of the music before the start point clicks.
        if (send && positionCallback)
            positionCallback(t, p.Long16(), p.value1);
        return true;
    default:
        break;
    }
    // Holds comes first because the channel test indexes the list.
    if (!state.routeStates.Holds(p.route) || state.routeStates[p.route].channel < 0)
        return true;
    return InterpretRouted(p, send, t, e);
}

void SendChannelSetup(bool enabled) {
    if (!enabled)
        return;
    std::lock_guard lock(PlayerMutex());
    ForEachUsedChannel([](int16_t channel, int route) {
        // The status and data of this event are only placeholders; SendPatchRouted sets them for
        // each message and keeps the time.
        SendPatchRouted(Event(kSendAtOnceTime, 0, 0, 0), state.channelStates[channel].patch, route);
    });
}

// Stops the notes by their slots, each at the key and on the channel it sounds on. The slots are
// cleared whether or not the queue took the event.
void AllNotesOff(int16_t route) {
    std::lock_guard lock(PlayerMutex());
    for (int r = 0; r < state.routeStates.GetSize(); ++r) {
        if (!(route & kAllRoutesBit) && r != route)
            continue;
        OUTPUTROUTESTATE& rs = state.routeStates[r];
        for (NOTESLOT& slot : rs.notes) {
            if (slot.originalKey == 0)
                continue;
            MIDIPACKET off = Event(0, 0, MIDI_KEYOFF, 2, slot.soundingKey, 0);
            off.virtChannel = slot.channel;
            ScvXmit(PlayerQueue::kMain, &off);
            slot = NOTESLOT{};
            ++rs.noteEvents;
        }
    }
}

void RefreshPlaybackSpec(int16_t staff) {
    const int16_t index = PlaybackStaffIndex(staff);
    if (index < 0)
        return;
    // Both kinds of record are loaded, since only specIndex tells which one applies and it may be
    // read only under the lock.
    const SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(static_cast<uint16_t>(staff), false);
    SV_AudioPlaySpec track;
    track.Load(static_cast<uint16_t>(staff));
    std::lock_guard lock(PlayerMutex());
    if (!HeldPlayerClock().runPrepared)
        return;
    const PLAY_SPEC_INDEX* at = state.specIndex.GetPointer(index);
    if (!at)
        return;
    if (at->kind == PLAY_SPEC_INDEX::kAudioTrack) {
        if (SV_AudioPlaySpec* held = state.audioSpecs.GetPointer(at->index)) {
            // The count is moved by the difference between the new and the held record: a solo
            // taken away adds -1, an unchanged one adds 0. This must happen before the held record
            // is overwritten.
            state.soloCount += (track.solo ? 1 : 0) - (held->solo ? 1 : 0);
            *held = track;
        }
    } else if (SV_PlaySpec* held = state.staffSpecs.GetPointer(at->index)) {
        state.soloCount += (spec.HasSolo() ? 1 : 0) - (held->HasSolo() ? 1 : 0);
        *held = spec;
    }
}

namespace {

// The divisor for a product of three factors on that scale. With two of them at full scale the
// third comes out unchanged, so an input of 90 stays 90.
constexpr int kTwoScales = OutputRoute::kFullScale * OutputRoute::kFullScale;

// Goes straight to the given channel without SendRouted, so no route is needed. The master reverb
// functions pass -1 as the channel.
bool SendControllerNow(int16_t channel, uint8_t controller, int value) {
    MIDIPACKET e =
        Event(kSendAtOnceTime, 0, MIDI_CONTROLLER, 2, controller, static_cast<uint8_t>(std::clamp(value, 0, 127)));
    e.virtChannel = channel;
    return ScvXmit(PlayerQueue::kMain, &e);
}

// The channel's volume again: the score's last value (full scale before any) scaled by the channel's and the
// master's volume; sent only when it differs from what was sent last. The player's lock is held.
void ResendChannelVolume(int16_t channel) {
    std::optional<SV_ChannelPlaySpec>* spec = ChannelSpec(channel);
    if (!spec || !*spec)
        return;
    OutputRoute& volume = (*spec)->volume;
    const int master = IsOn(state.masterSpec.volume) ? state.masterSpec.volume.value : OutputRoute::kFullScale;
    // A negative lastInput means that no value has come from the score yet.
    const int input = IsOn(volume) && volume.lastInput >= 0 ? volume.lastInput : OutputRoute::kFullScale;
    const int own = IsOn(volume) ? volume.value : OutputRoute::kFullScale;
    const int value = std::clamp(master * input * own / kTwoScales, 0, 127);
    if (value == volume.lastOutput)
        return;
    volume.lastOutput = static_cast<int16_t>(value);
    SendControllerNow(channel, kVolumeController, value);
}

// A copy of one element of a list of the state, read under the player's lock; a default one outside the list.
template <class T> T CopyUnderLock(const SCVLIST<T>& list, int index) {
    std::lock_guard lock(PlayerMutex());
    const T* element = list.GetPointer(index);
    return element ? *element : T{};
}

} // namespace

// Replaces the channel's held settings with the stored ones and sends the named controller. It
// does nothing when no run is prepared, when the channel has no stored settings or when the state
// has no place for it.
void ApplyChannelSpecController(int16_t channel, uint8_t controller) {
    if (channel < 0 || channel >= kPlaybackChannels)
        return;
    SV_ChannelPlaySpec loaded;
    const bool stored = loaded.Load(static_cast<uint16_t>(channel));
    std::lock_guard lock(PlayerMutex());
    std::optional<SV_ChannelPlaySpec>* spec = ChannelSpec(channel);
    if (!HeldPlayerClock().runPrepared || !spec || !stored)
        return;
    if (*spec) {
        // What the channel has sent so far stays known.
        for (auto [from, to] : {std::pair{&(*spec)->volume, &loaded.volume}, std::pair{&(*spec)->pan, &loaded.pan},
                                std::pair{&(*spec)->reverb, &loaded.reverb}}) {
            // ResendChannelVolume scales lastInput and compares its result with lastOutput, so
            // both have to move into the new record before it replaces the old one.
            to->lastInput = from->lastInput;
            to->lastOutput = from->lastOutput;
        }
    }
    *spec = loaded;
    if (controller == kVolumeController) {
        // Volume has to be combined with the score's and the master's value, while pan and reverb
        // go out as they are stored, and only when they are switched on.
        ResendChannelVolume(channel);
    } else if (controller == kPanController && IsOn(loaded.pan)) {
        (*spec)->pan.lastOutput = loaded.pan.value;
        SendControllerNow(channel, kPanController, loaded.pan.value);
    } else if (controller == kReverbController && IsOn(loaded.reverb)) {
        (*spec)->reverb.lastOutput = loaded.reverb.value;
        SendControllerNow(channel, kReverbController, loaded.reverb.value);
    }
}

void SetChannelPatch(int16_t channel, const ScvPatch& patch) {
    std::lock_guard lock(PlayerMutex());
    MIDICHANNELSTATE* held = state.channelStates.GetPointer(channel);
    if (!HeldPlayerClock().runPrepared || !held)
        return;
    held->patch = patch;
    for (int r = 0; r < state.routeStates.GetSize(); ++r)
        if (state.routeStates[r].channel == channel) {
            // One route is enough, as further routes on this channel would only repeat the patch.
            // When no route uses the channel, the patch is just kept.
            SendPatchRouted(Event(kSendAtOnceTime, 0, 0, 0), patch, r);
            return;
        }
}

void ReapplyVolumes() {
    const SV_ChannelPlaySpec master = SV_ChannelPlaySpec::LoadMaster();
    std::lock_guard lock(PlayerMutex());
    if (!HeldPlayerClock().runPrepared)
        return;
    // The new master has to be in place first, because ResendChannelVolume reads it from the
    // state.
    state.masterSpec = master;
    ForEachUsedChannel([](int16_t channel, int) { ResendChannelVolume(channel); });
}

void ReapplySpecs() {
    std::vector<int16_t> channels;
    {
        std::lock_guard lock(PlayerMutex());
        if (!HeldPlayerClock().runPrepared)
            return;
        // The channel numbers are copied out so that the sending below runs with the lock
        // released.
        ForEachUsedChannel([&](int16_t channel, int) { channels.push_back(channel); });
    }
    for (int16_t channel : channels)
        SendChannelSettings(channel);
}

void SendMasterReverb(int code) {
    constexpr uint8_t kNrpnMsb = 99, kNrpnLsb = 98, kDataMsb = 6, kDataLsb = 38, kReverbLevel = 12;
    constexpr uint8_t kReverbParameter = 4;
    const SV_ChannelPlaySpec master = SV_ChannelPlaySpec::LoadMaster();
    std::lock_guard lock(PlayerMutex());
    if (!HeldPlayerClock().runPrepared)
        return;
    // The master's second place holds the reverb type, its third the level.
    if (code == 6) {
        // The order counts: controllers 99 and 98 choose a non-registered parameter, and 6 and 38
        // then carry its value. Data sent first would go to whichever parameter was chosen before.
        for (auto [controller, value] : {std::pair<uint8_t, int>{kNrpnMsb, 0},
                                         {kNrpnLsb, kReverbParameter},
                                         {kDataMsb, 0},
                                         {kDataLsb, master.pan.value}})
            SendControllerNow(-1, controller, value);
    } else if (code == 12) {
        SendControllerNow(-1, kReverbLevel, master.reverb.value);
    }
}

void ResendMasterReverb() {
    constexpr uint8_t kNrpnMsb = 99, kNrpnLsb = 98, kDataMsb = 6, kDataLsb = 38, kReverbLevel = 12;
    constexpr uint8_t kReverbParameter = 4;
    const SV_ChannelPlaySpec master = SV_ChannelPlaySpec::LoadMaster();
    // With the reverb level switched off neither the type nor the level is sent.
    if (!IsOn(master.reverb))
        return;
    std::lock_guard lock(PlayerMutex());
    if (!HeldPlayerClock().runPrepared)
        return;
    for (auto [controller, value] : {std::pair<uint8_t, int>{kNrpnMsb, 0},
                                     {kNrpnLsb, kReverbParameter},
                                     {kDataMsb, 0},
                                     {kDataLsb, master.pan.value},
                                     {kReverbLevel, master.reverb.value}})
        SendControllerNow(-1, controller, value);
}

// Gives a level for a meter from 0 to 127. After a change in the staff's notes it is the velocity
// of the loudest one held; without a change it fades by a fifth for each step of 100 ms. The call
// updates the staff's state, but the fading follows the elapsed time and not the number of calls.
// An audio track or a placeholder gives 0.
int StaffLevel(int16_t staffIndex, int16_t channel) {
    constexpr uint32_t kDecayStep = 100;
    constexpr double kDecay = 0.8;
    std::lock_guard lock(PlayerMutex());
    STAFFSTATE* staff = state.staffStates.GetPointer(staffIndex);
    const MIDICHANNELSTATE* channelState = state.channelStates.GetPointer(channel);
    if (!staff || !channelState || !HeldStaffSpec(staffIndex))
        return 0;
    const uint32_t now = timeGetTime();
    if (staff->changes == staff->seenChanges) {
        // Unsigned subtraction stays right when the millisecond counter wraps round to 0.
        const uint32_t elapsed = now - staff->levelTick;
        if (elapsed > kDecayStep && staff->level > 0) {
            // A step counts only once its 100 ms are exceeded: 100 ms gives none, 101 to 200 give
            // one, and 250 give two, which take a level of 100 to 64.
            const uint32_t steps = (elapsed - kDecayStep - 1) / kDecayStep + 1;
            const double level = staff->level * std::pow(kDecay, static_cast<double>(steps));
            // While a note is held the level stops at 1; it reaches 0 only through a change that
            // leaves no note sounding.
            staff->level = static_cast<uint8_t>(std::max(1.0, level));
            // The tick moves on by whole steps only, so after 250 ms the remaining 50 count
            // towards the next call.
            staff->levelTick += steps * kDecayStep;
        }
    } else {
        staff->levelTick = now;
        uint8_t loudest = 0;
        for (const NOTESLOT& slot : staff->notes)
            if (slot.originalKey != 0)
                loudest = std::max(loudest, slot.velocity);
        staff->level = loudest;
    }
    staff->seenChanges = staff->changes;
    const std::optional<SV_ChannelPlaySpec>* spec = ChannelSpec(channel);
    const int volume = spec && *spec ? (*spec)->volume.value : OutputRoute::kFullScale;
    const uint8_t controller = channelState->controllers[kVolumeController];
    const int seven = controller == kControllerUnset ? 127 : controller;
    // 16129 is 127 times 127. Volume 127, controller 64 and level 100 give 50.
    const int level = volume * seven * staff->level / 16129;
    // The lower limit of 1 keeps a quiet staff visible when the division would give 0.
    return volume > 0 && seven > 0 && staff->level > 0 ? std::clamp(level, 1, 127) : 0;
}

OUTPUTROUTESTATE GetRouteState(int route) {
    return CopyUnderLock(state.routeStates, route);
}

int16_t GetRouteSwing(int route) {
    return CopyUnderLock(state.routeValues, route);
}

// Writes both copies of the swing, so that GetRouteSwing and StorePlaybackState agree.
void SetRouteSwing(int route, int16_t swing) {
    std::lock_guard lock(PlayerMutex());
    if (int16_t* value = state.routeValues.GetPointer(route))
        *value = swing;
    if (OUTPUTROUTESTATE* r = state.routeStates.GetPointer(route))
        r->swing = swing;
}

int32_t GetPercMapInForce(int staff, int layer) {
    std::lock_guard lock(PlayerMutex());
    const auto it = state.percussionMaps.find({staff, layer});
    // -1 means that no expression has put a map in force for this staff and layer.
    return it != state.percussionMaps.end() ? it->second : -1;
}

void SetPercMapInForce(int staff, int layer, int32_t map) {
    std::lock_guard lock(PlayerMutex());
    // A map for all layers is written to each layer separately, so the lookup needs one key only
    // and a later map for a single layer replaces just that one.
    for (int l = 0; l < kLayerCount; ++l)
        if (layer == l || layer == kAllPlaybackLayers)
            state.percussionMaps[{staff, l}] = map;
}

MIDICHANNELSTATE GetChannelState(int channel) {
    return CopyUnderLock(state.channelStates, channel);
}

STAFFSTATE GetStaffState(int staff) {
    return CopyUnderLock(state.staffStates, staff);
}

void SetRouteChannels(int route, int16_t channel2, int16_t channel3) {
    std::lock_guard lock(PlayerMutex());
    if (OUTPUTROUTESTATE* r = state.routeStates.GetPointer(route)) {
        // -1 switches an extra channel off, since SendRouted neither counts nor sends it.
        r->channel2 = channel2;
        r->channel3 = channel3;
    }
}
