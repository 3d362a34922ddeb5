/*
 * Turns channel messages into sample-based voices and renders them into audio blocks.
 * SelectProgram ties a channel to a preset in a bank slot; NoteOn walks that preset's zones, frees
 * polyphony through MakeRoom and starts the voices in a free note slot with a copy of the
 * channel's controls. Most controller methods change both the channel, for later notes, and the
 * slots already sounding. RenderBlock updates, filters and mixes the voices, adds reverb and frees
 * slots whose voices have ended. A killed slot therefore stays in use until a render pass, while a
 * stopped one is free at once.
 */
#include "audio/SynthEngine.h"

#include "Tutorio/kvFile.h"
#include "audio/DenormalGuard.h"

#include <algorithm>

namespace {

// Only the first count entries of keys are valid. The struck key is in the list too, and NoteOn
// skips it.
struct Group {
    int count;
    int keys[3];
};

// Keys that silence each other: 42 yields 42, 44 and 46, so striking 42 cuts 44 and 46. A key
// outside the groups yields a count of 0 and cuts nothing.
Group StandardGroup(int key) {
    switch (key) {
    case 29:
    case 30:
        return {2, {29, 30}};
    case 42:
    case 44:
    case 46:
        return {3, {42, 44, 46}};
    case 71:
    case 72:
        return {2, {71, 72}};
    case 73:
    case 74:
        return {2, {73, 74}};
    case 78:
    case 79:
        return {2, {78, 79}};
    case 80:
    case 81:
        return {2, {80, 81}};
    case 86:
    case 87:
        return {2, {86, 87}};
    default:
        return {0, {}};
    }
}

// The keys a drum key cuts off, by drum kit (program).
Group DrumGroup(int kit, int key) {
    switch (kit) {
    case 0:
    case 8:
    case 16:
    case 24:
    case 25:
    case 32:
    case 40:
        return StandardGroup(key);
    case 5:
        if (key >= 44 && key <= 46)
            return {3, {44, 45, 46}};
        return StandardGroup(key);
    case 48:
        if (key >= 27 && key <= 29)
            return {3, {27, 28, 29}};
        // StandardGroup has groups for these keys, so they must be caught before the call below:
        // in this kit 42, 44 and 46 do not cut each other.
        if (key == 30 || key == 42 || key == 44 || key == 46)
            return {0, {}};
        return StandardGroup(key);
    case 56:
        if (key == 41 || key == 42)
            return {2, {41, 42}};
        return {0, {}};
    case 4:
        // These cuts work one way: 37 silences 36, but 36 falls to the default and silences
        // nothing. Both 60 and 61 cut 59 and leave each other sounding.
        switch (key) {
        case 37:
            return {2, {36, 37}};
        case 41:
            return {2, {40, 41}};
        case 45:
            return {2, {44, 45}};
        case 55:
            return {3, {53, 54, 55}};
        case 58:
            return {3, {56, 57, 58}};
        case 60:
            return {2, {59, 60}};
        case 61:
            return {2, {59, 61}};
        case 68:
            return {2, {67, 68}};
        case 69:
            return {2, {67, 69}};
        default:
            return {0, {}};
        }
    default:
        return {0, {}};
    }
}

} // namespace

// The buses hold a tenth of a second plus 8 frames, 4418 at 44100 Hz. RenderBlock splits longer
// requests to fit, so this size does not limit the caller's block.
SynthEngine::SynthEngine(float rate)
    : sampleRate(rate), busCapacity(std::max(int(rate * 0.1f) + 8, 8)), slots(kNoteSlots), reverb(3, rate) {
    for (auto& b : banks)
        b = std::make_unique<SoundFontBank>();
    for (auto* bus : {&left, &right, &reverbBus, &spare})
        bus->assign(size_t(busCapacity), 0.0f);
    // One stretch of busCapacity samples for each filter lane; lane k starts at k * busCapacity.
    scratch.assign(size_t(busCapacity) * kFilterLanes, 0.0f);
    // Room for every voice of every slot, so push_back does not allocate while rendering.
    renderOrder.reserve(size_t(kNoteSlots) * kVoicesPerNote);
    reverb.mix = 0.05f;
    reverb.Clear();
}

SynthEngine::~SynthEngine() {
    for (auto& b : banks)
        b->Reset();
}

// Wraps the channel number itself, so callers pass it raw. Free slots are skipped, which keeps
// stale slot data out of the callbacks.
template <class F> void SynthEngine::ForChannelSlots(int channel, F f) {
    channel = Wrap(channel);
    for (NoteSlot& s : slots)
        if (s.active && s.channel == channel)
            f(s);
}

// ---- bank slots

bool SynthEngine::LoadBankSlot(int slot, kvLib::kvFile& file) {
    if (slot < 0 || slot >= kBankSlots)
        return false;
    std::string path = file.GetPath().GetText();
    // The same path counts as loaded already and the file is not read again; to pick up a changed
    // file, unload the slot first.
    if (!banks[size_t(slot)]->path.empty() && banks[size_t(slot)]->path == path)
        return true;
    // Has to finish before renderLock is taken below, since it locks the same non-recursive mutex.
    // It also empties the slot early, so a file that fails to open leaves no bank there.
    UnloadBankSlot(slot);
    if (!file.OpenRead())
        return false;
    // Read into a bank of its own, then swapped in: rendering never sees a bank half read.
    auto bank = std::make_unique<SoundFontBank>();
    bool ok = bank->Load(file);
    file.Close();
    if (ok)
        bank->path = path;
    // bank was declared before this lock, so the lock is released first and the old bank is freed
    // outside it.
    std::lock_guard<std::mutex> hold(renderLock);
    std::swap(banks[size_t(slot)], bank);
    return ok;
}

bool SynthEngine::LoadBankSlot(int slot, const std::string& path) {
    kvLib::kvFile file(path.c_str());
    return LoadBankSlot(slot, file);
}

bool SynthEngine::UnloadBankSlot(int slot) {
    if (slot < 0 || slot >= kBankSlots)
        return false;
    std::lock_guard<std::mutex> hold(renderLock);
    bool selected =
        std::any_of(channels.begin(), channels.end(), [&](const SynthChannel& c) { return c.bankSlot == slot; });
    // This silences all channels, not just those that selected the slot. StopAll takes no lock
    // itself, so it can be called while renderLock is held.
    if (selected)
        StopAll();
    // Voices of other channels may still read this bank's samples (a slot no channel selects any
    // longer, or ROM samples taken from slot 0): they stop too, before the data goes.
    const SoundFontBank& bank = *banks[size_t(slot)];
    const int16_t* first = bank.SampleData();
    const int16_t* last = first + bank.SampleCount();
    for (NoteSlot& s : slots) {
        if (!s.active)
            continue;
        for (int i = 0; i < s.voiceCount; ++i) {
            const int16_t* d = s.voices[i].Params().data;
            if (first && d >= first && d < last)
                s.voices[i].Stop();
        }
    }
    banks[size_t(slot)]->Reset();
    return true;
}

bool SynthEngine::GetBankName(int slot, std::string& name) const {
    if (slot < 0 || slot >= kBankSlots || banks[size_t(slot)]->info.bankName.empty())
        return false;
    name = banks[size_t(slot)]->info.bankName;
    return true;
}

bool SynthEngine::GetPresetName(int slot, int bankNumber, int presetNumber, std::string& name) const {
    return slot >= 0 && slot < kBankSlots && banks[size_t(slot)]->GetPresetName(bankNumber, presetNumber, name);
}

bool SynthEngine::GetZoneName(int slot, int bankNumber, int presetNumber, int key, std::string& name) const {
    return slot >= 0 && slot < kBankSlots && banks[size_t(slot)]->GetZoneName(bankNumber, presetNumber, key, name);
}

bool SynthEngine::SelectProgram(int channel, int program, int slot, int bankNumber) {
    SynthChannel& ch = channels[size_t(Wrap(channel))];
    // 255 asks for the default: slot 0 here, and below bank 128 for channels 9, 25 and so on, bank
    // 0 for the others.
    if (slot == 255)
        slot = 0;
    if (bankNumber == 255)
        bankNumber = Wrap(channel) % 16 == 9 ? 128 : 0;
    auto find = [&](int s, int b, int p) { return s >= 0 && s < kBankSlots ? banks[size_t(s)]->FindPreset(b, p) : -1; };
    int found = find(slot, bankNumber, program);
    if (found < 0) {
        // A missing drum kit falls back to kit 0 in the same slot, with no try in slot 0. Any
        // other missing preset is looked up again in slot 0 under the same bank and program.
        if (bankNumber == 128 && program != 0) {
            program = 0;
            found = find(slot, bankNumber, program);
        } else if (slot == 0) {
            return false;
        } else {
            slot = 0;
            found = find(slot, bankNumber, program);
        }
    }
    if (found < 0)
        return false;
    // The channel is written only after a preset was found, so a failed call leaves the earlier
    // selection playing. The values stored are those after the fallback, and DrumGroup later sees
    // the kit really in use.
    ch.presetIndex = found;
    ch.bankSlot = slot;
    ch.bankNumber = bankNumber;
    ch.program = program;
    return true;
}

// ---- notes

bool SynthEngine::FillVoiceData(VoiceParams& v, int slot) const {
    // Voices marked as ROM samples read from the bank in slot 0, whichever slot the channel uses.
    const SoundFontBank& bank = *banks[size_t(v.romSample ? 0 : slot)];
    v.data = bank.SampleData();
    v.dataSize = bank.SampleCount();
    // Sample headers and offsets come from the file: a voice whose sample does not lie inside the
    // sample data, or whose rate is not positive, does not sound.
    return v.data && v.start >= 0 && v.start < v.end && v.end <= int64_t(v.dataSize) && v.sampleRate > 0.0f;
}

void SynthEngine::NoteOn(int channel, int key, int velocity) {
    channel = Wrap(channel);
    SynthChannel& ch = channels[size_t(channel)];
    if (ch.presetIndex < 0)
        return;
    VoiceParams params[kVoicesPerNote];
    int found = banks[size_t(ch.bankSlot)]->WalkZones(ch.presetIndex, key, velocity, params, kVoicesPerNote);
    int count = 0;
    // Packs the playable voices to the front in place; count never passes i, so no unread entry is
    // overwritten. With zones 0, 1, 2 and a bad 1, entry 2 moves to index 1 and count is 2.
    for (int i = 0; i < found; ++i)
        if (FillVoiceData(params[i], ch.bankSlot))
            params[count++] = params[i];
    if (count == 0)
        return;
    if (drumGroups && ch.bankNumber == 128) {
        Group g = DrumGroup(ch.program, key);
        for (int i = 0; i < g.count; ++i)
            if (g.keys[i] != key)
                Kill(channel, g.keys[i]);
    }
    // Runs after the drum cuts, so voices killed there no longer count against the limit. Killed
    // slots are still active here and cannot be reused yet; if no slot is free, the loop below
    // starts nothing.
    MakeRoom(count);
    for (NoteSlot& s : slots) {
        if (s.active)
            continue;
        s.ctl = ch.ctl;
        s.channel = channel;
        s.key = key;
        s.noteOffReceived = s.held = s.killed = s.releasable = s.released = false;
        s.voiceCount = count;
        // The lowest loudness, kept until the first render measures the note; until then MakeRoom
        // sorts it among the quietest.
        s.loudness = -960;
        for (int i = 0; i < count; ++i)
            s.voices[i].Start(params[i], s.ctl, sampleRate);
        s.active = true;
        // A note struck while the pedal is down is held from the start, so its note-off waits for
        // SetSustain.
        s.held = ch.sustain;
        return;
    }
}

// Callers test released first, so the voices get one NoteOff even when several events ask for it.
void SynthEngine::ReleaseSlot(NoteSlot& s) {
    for (int i = 0; i < s.voiceCount; ++i)
        s.voices[i].NoteOff();
    s.released = true;
}

// Applies to every slot with this key, since a repeated key can occupy several. For a held slot
// only noteOffReceived is set, and SetSustain does the release later.
void SynthEngine::NoteOff(int channel, int key, int) {
    ForChannelSlots(channel, [&](NoteSlot& s) {
        if (s.key != key)
            return;
        s.noteOffReceived = true;
        if (!s.held && !s.released)
            ReleaseSlot(s);
    });
}

// Setting all three flags takes the slot out of further releases, and killed takes it out of the
// voice count. The slot stays active until RenderPiece finds its voices ended.
void SynthEngine::KillSlot(NoteSlot& s) {
    s.killed = s.released = s.releasable = true;
    for (int i = 0; i < s.voiceCount; ++i)
        s.voices[i].Kill();
}

// 255 is a wildcard for either argument: channel 255 with key 60 kills key 60 on all channels, and
// 255 for both kills every note.
void SynthEngine::Kill(int channel, int key) {
    int ch = channel == 255 ? -1 : Wrap(channel);
    for (NoteSlot& s : slots)
        if (s.active && (ch < 0 || s.channel == ch) && (key == 255 || s.key == key))
            KillSlot(s);
}

// Overrides the pedal for the notes sounding now. The channel's own settings, its sustain state
// included, stay as they are for later notes.
void SynthEngine::AllNotesOff(int channel) {
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.held = false;
        s.ctl.volume = s.ctl.pan = s.ctl.expression = s.ctl.modulation = s.ctl.pressure = s.ctl.bend = 0;
        s.noteOffReceived = true;
        if (!s.released)
            ReleaseSlot(s);
    });
}

// Frees the slot at once, without waiting for a render pass; key and channel become -1.
void SynthEngine::StopSlot(NoteSlot& s) {
    for (int i = 0; i < s.voiceCount; ++i)
        s.voices[i].Stop();
    s.active = false;
    s.released = true;
    s.channel = s.key = -1;
    s.voiceCount = 0;
}

void SynthEngine::StopAll() {
    for (NoteSlot& s : slots)
        if (s.active)
            StopSlot(s);
}

// ---- controllers

void SynthEngine::SetVolume(int channel, int value) {
    // The value goes to three places: the channel for later notes, the slot's copy, and the
    // running voices. The setters that follow use the same pattern.
    channels[size_t(Wrap(channel))].ctl.volume = value;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.volume = value;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetVolume(value);
    });
}

void SynthEngine::SetPan(int channel, int value) {
    // General MIDI pan: 0 hard left, 64 the centre, 127 hard right, in the bank's unit (tenths of a percent).
    const int clamped = std::clamp(value, 0, 127);
    // The two halves have different lengths, so each gets its own divisor and both ends reach 500:
    // 0 gives -500, 32 gives -250, 64 gives 0 and 127 gives 500.
    int pan = clamped <= 64 ? (clamped - 64) * 500 / 64 : (clamped - 64) * 500 / 63;
    channels[size_t(Wrap(channel))].ctl.pan = pan;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.pan = pan;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetPan(pan);
    });
}

void SynthEngine::SetExpression(int channel, int value) {
    channels[size_t(Wrap(channel))].ctl.expression = value;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.expression = value;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetExpression(value);
    });
}

void SynthEngine::SetModulation(int channel, int value) {
    // Integer scaling, rounded down: 64 gives 9 and 127 gives 17.
    int depth = value * 18 / 128;
    channels[size_t(Wrap(channel))].ctl.modulation = depth;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.modulation = depth;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetModulation(depth);
    });
}

void SynthEngine::SetPressure(int channel, int value) {
    int depth = value * 18 / 128;
    channels[size_t(Wrap(channel))].ctl.pressure = depth;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.pressure = depth;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetPressure(depth);
    });
}

void SynthEngine::SetPitchBend(int channel, int bend) {
    channels[size_t(Wrap(channel))].ctl.bend = bend;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.bend = bend;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetBend(bend);
    });
}

void SynthEngine::SetSustain(int channel, int value) {
    bool down = value > 64;
    channels[size_t(Wrap(channel))].sustain = down;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        if (down) {
            s.held = true;
            return;
        }
        // Lifting the pedal releases only notes whose note-off has already come; keys still
        // pressed go on sounding.
        s.held = false;
        if (s.noteOffReceived && !s.released)
            ReleaseSlot(s);
    });
}

void SynthEngine::SetReverbSend(int channel, int value) {
    // Maps 0 to 127 onto 0 to 1000, rounded down: 64 gives 503.
    int send = value * 1000 / 127;
    channels[size_t(Wrap(channel))].ctl.reverbSend = send;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.reverbSend = send;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetReverbSend(send);
    });
}

void SynthEngine::SetChorusSend(int channel, int value) {
    int send = value * 1000 / 127;
    channels[size_t(Wrap(channel))].ctl.chorusSend = send;
    ForChannelSlots(channel, [&](NoteSlot& s) {
        s.ctl.chorusSend = send;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].SetChorusSend(send);
    });
}

// Goes through the setters so that sounding notes follow. Lifting the pedal here can release held
// notes. Tuning, bend range and the two sends are left alone.
void SynthEngine::ResetControllers(int channel) {
    SetModulation(channel, 0);
    SetExpression(channel, 127);
    SetSustain(channel, 0);
    SetPressure(channel, 0);
    SetPitchBend(channel, 0);
    SetVolume(channel, 127);
    SetPan(channel, 64);
}

void SynthEngine::SetTuning(int channel, int cents) {
    // Only the channel changes, so notes already sounding keep the tuning they were started with.
    channels[size_t(Wrap(channel))].ctl.tuning = cents;
}

void SynthEngine::SetBendRange(int channel, int cents) {
    channels[size_t(Wrap(channel))].ctl.bendRange = cents;
}

void SynthEngine::SetAllTuning(int cents) {
    for (SynthChannel& c : channels)
        c.ctl.tuning = cents;
}

// Setting 0 is the mix in steps of 0.02, so 5 gives 0.1; setting 1 reconfigures the reverb. Other
// numbers are ignored.
void SynthEngine::ReverbSetting(int which, int value) {
    if (which == 0)
        reverb.mix = float(value) * 0.02f;
    else if (which == 1)
        reverb.Configure(value, sampleRate);
}

void SynthEngine::ChorusSetting(int which, float value) {
    if (which >= 0 && which < 4)
        chorus[which] = value;
}

// ---- polyphony

int SynthEngine::ActiveVoices() const {
    // Killed notes are on their way out (next zero crossing) and no longer count against the limit.
    int n = 0;
    for (const NoteSlot& s : slots)
        if (s.active && !s.killed)
            for (int i = 0; i < s.voiceCount; ++i)
                n += s.voices[i].IsActive() ? 1 : 0;
    return n;
}

void SynthEngine::MakeRoom(int needed) {
    // With 62 voices sounding, 4 needed and a polyphony of 64, 2 voices have to go.
    int excess = ActiveVoices() + needed - polyphony;
    if (excess <= 0)
        return;
    int order[kNoteSlots];
    int n = 0;
    for (int i = 0; i < kNoteSlots; ++i)
        if (slots[size_t(i)].active && !slots[size_t(i)].killed)
            order[n++] = i;
    // Quietest notes first; equal loudness keeps slot order.
    std::stable_sort(order, order + n,
                     [&](int a, int b) { return slots[size_t(a)].loudness < slots[size_t(b)].loudness; });
    for (int pass = 1; pass <= 4; ++pass) {
        for (int k = 0; k < n; ++k) {
            NoteSlot& s = slots[size_t(order[k])];
            if (s.killed)
                continue;
            // Each pass widens the choice: released notes, then notes only the pedal holds, then
            // notes past their attack, and at last any note. Within a pass the quietest goes
            // first.
            bool take =
                pass >= 4 || s.released || (pass >= 2 && s.held && s.noteOffReceived) || (pass >= 3 && s.releasable);
            if (!take)
                continue;
            int voices = 0;
            for (int i = 0; i < s.voiceCount; ++i)
                voices += s.voices[i].IsActive() ? 1 : 0;
            KillSlot(s);
            // Whole notes are killed, so more voices than needed may go: an excess of 2 met by a
            // three-voice note ends at -1.
            excess -= voices;
            if (excess <= 0)
                return;
        }
    }
}

// ---- rendering

void SynthEngine::RenderBlock(kvLib::kvAudioBuffer& block, int offset, int count) {
    DenormalGuard flushSubnormals;
    if (offset < 0 || block.ChannelCount() < 1)
        return;
    count = std::min(count, block.Capacity() - offset);
    while (count > 0) {
        // At 44100 Hz a request for 10000 frames becomes pieces of 4418, 4418 and 1164.
        int n = std::min(count, busCapacity);
        RenderPiece(block, offset, n);
        offset += n;
        count -= n;
    }
}

void SynthEngine::RenderPiece(kvLib::kvAudioBuffer& block, int offset, int count) {
    std::fill_n(left.begin(), count, 0.0f);
    std::fill_n(right.begin(), count, 0.0f);
    std::fill_n(reverbBus.begin(), count, 0.0f);
    double seconds = double(count) / double(sampleRate);
    // Control values of every sounding voice first; each voice's only depend on itself.
    renderOrder.clear();
    for (size_t n = 0; n < slots.size(); ++n) {
        NoteSlot& s = slots[n];
        // One bit for each voice that takes part in this piece. The cast keeps eight bits, so a
        // note may have at most eight voices.
        renderedVoices[n] = 0;
        if (!s.active)
            continue;
        for (int i = 0; i < s.voiceCount; ++i)
            s.voices[i].UpdateBlock(seconds);
        for (int i = 0; i < s.voiceCount; ++i) {
            if (s.voices[i].IsActive()) {
                renderedVoices[n] |= uint8_t(1u << i);
                renderOrder.push_back(&s.voices[i]);
            }
        }
    }
    // Then the voices in slot order, a few at a time so that their filters run side by side; they are
    // mixed into the buses in the same order as one by one.
    for (size_t first = 0; first < renderOrder.size(); first += kFilterLanes) {
        // The last group may be smaller: 10 voices in lanes of 4 would run as 4, 4 and 2.
        int lanes = int(std::min<size_t>(kFilterLanes, renderOrder.size() - first));
        kvLib::ButterworthFilter* filters[kFilterLanes];
        float* buffers[kFilterLanes];
        for (int k = 0; k < lanes; ++k) {
            SynthVoice& v = *renderOrder[first + size_t(k)];
            buffers[k] = scratch.data() + size_t(k) * size_t(busCapacity);
            filters[k] = &v.FilterStage();
            v.RenderSamples(buffers[k], count);
        }
        kvLib::ButterworthFilter::ProcessBuffers(filters, buffers, lanes, count);
        for (int k = 0; k < lanes; ++k)
            renderOrder[first + size_t(k)]->MixFiltered(buffers[k], count, left.data(), right.data(), reverbBus.data());
    }
    for (size_t n = 0; n < slots.size(); ++n) {
        NoteSlot& s = slots[n];
        if (!s.active)
            continue;
        // Looks again at the voices just rendered, since some may have ended during this piece.
        bool any = false;
        bool pastAttack = true;
        int32_t loudest = -960;
        for (int i = 0; i < s.voiceCount; ++i) {
            if (!(renderedVoices[n] & (1u << i)))
                continue;
            const SynthVoice& v = s.voices[i];
            any = any || v.IsActive();
            // The amp value is negated, so a larger one counts as quieter and the maximum is the
            // note's loudest voice.
            loudest = std::max(loudest, -v.Amp().current);
            int st = v.VolumeEnvelope().GetStage();
            // Relies on the order of the envelope's stages: those before StHold count as attack.
            // One voice still there keeps the whole note from becoming releasable.
            if (st < kvLib::SF_Envelope::StHold)
                pastAttack = false;
        }
        // The place where killed and faded notes free their slot for NoteOn.
        if (!any) {
            s.active = false;
            s.released = true;
            s.channel = s.key = -1;
            s.voiceCount = 0;
            continue;
        }
        s.loudness = loudest;
        if (pastAttack)
            s.releasable = true;
    }
    // Runs even with no active slot, so the reverb tail goes on after the last note.
    reverb.ProcessMonoBlock({count, left.data(), right.data(), reverbBus.data()});
    const float gain = VoiceAmp::GainOf(kOutputAttenuation);
    // Overwrites the block's samples instead of adding to them.
    std::transform(left.begin(), left.begin() + count, block.Channel(0) + offset, [gain](float v) { return v * gain; });
    if (block.ChannelCount() > 1)
        std::transform(right.begin(), right.begin() + count, block.Channel(1) + offset,
                       [gain](float v) { return v * gain; });
}
