#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonizeNote.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarMelody.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyTables.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/PartWriting.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace harm {
namespace {

constexpr int kNoNextGap = 900;
constexpr int kLongestGap = 10000;
constexpr int kQuickNoteLength = 110;
constexpr int kAnticipationSwing = 71;
constexpr int kAnticipationStraight = 51;
constexpr int kHighestVoiceWithTarget = 4;
constexpr int kLastVoice = 6;
constexpr int kGuitarVelocityDrop = 20;
constexpr int kGuitarFirstStatus = 0x9A; // channels 11-16, one a string
constexpr int kNoteOnStatus = 0x90;

// What one call shares with the note writer of the guitar path.
struct CallFrame {
    int velocity = 0;
    int voiceCount = 0;
    bool listGiven = false;
    int melodyStatus = kNoteOnStatus;
} call;

int LimitGap(int gap) {
    if (gap < 0)
        return kNoNextGap;
    return std::min(gap, kLongestGap);
}

uint8_t GridAt(const std::array<uint8_t, kGridSlots>& grid, int measure, int beat) {
    const int index = GridIndex(measure, beat);
    return index >= 0 && index < kGridSlots ? grid[static_cast<size_t>(index)] : 0;
}

int BeatsOf(const EngineWork& work, int measure) {
    const int beats = measure >= 0 && measure < kGridMeasures ? work.beats[static_cast<size_t>(measure)] : 0;
    return beats > 0 ? beats : work.defaultBeats;
}

void ReleaseNote(int note, int second) {
    EngineWork& work = *Engine().Shared;
    bool first = true;
    for (SlotNote& place : work.held[second][note]) {
        if (!place.status && !place.note)
            continue;
        if (first) {
            work.noteOnCount[second] = std::max(0, work.noteOnCount[second] - 1);
            first = false;
        }
        uint8_t& sounding = work.sounding[second][place.status & 0x0F][place.note & 0x7F];
        sounding = sounding > 1 ? static_cast<uint8_t>(sounding - 1) : 0;
        place = SlotNote{};
    }
}

bool HoldsNotes(int note, int second) {
    for (const SlotNote& place : Engine().Shared->held[second][note])
        if (place.status || place.note)
            return true;
    return false;
}

struct PassingInputs {
    int hold = 0;
    int nextGap = 0, nextGapMs = 0, previousGapMs = 0;
    bool quick = false, chordChange = false;
    int interval = 0, chordType = 0;
    uint8_t strength = 0;
};

bool IsPassingTone(const PassingInputs& in) {
    if (in.hold > 220 && in.nextGapMs < 220)
        return true;
    if (in.hold == 0 && !in.quick)
        return false;
    if (in.hold > 0) {
        if (MillisecondsToTicks(in.hold) > in.nextGap)
            return true;
        if (in.previousGapMs < 130 && in.hold > 130)
            return true;
        if (!in.chordChange && in.nextGap < 100 && Random(100) >= in.nextGap)
            return true;
        if (in.chordChange)
            return false;
    }
    if (in.interval == 0)
        return false;
    if (ChordTypeHasInterval(in.chordType, in.interval))
        return false;
    return PassingPref[in.interval] <= in.strength / 8;
}

void SoundVoice(const THarmony& harmony, int v, int target, int note, int interval, int velocity, int second) {
    if (call.voiceCount == 0 || !harmony.VoiceOn(v))
        return;
    const EngineGlobals& e = Engine();
    int channel = second ? SongPlayAlongChannel : Track(kMelodyTrack).channel;
    if (const uint8_t voiceChannel = harmony.Byte(HarmonyField::VoiceChannel + v)) {
        const int index = voiceChannel + 2 * second - 1;
        channel = index >= 0 && index < kChannelMapEntries ? e.Shared->channelMap[index] : 0;
    }
    const int status = channel == 0 ? kNoteOnStatus : 0x8F + channel;
    int pitch = note;
    if (v >= 1 && v <= kHighestVoiceWithTarget)
        pitch = note - ((interval - target + 24) % 12 + 12) % 12;
    pitch += 12 * harmony.Word(HarmonyField::HarmonyOctave);
    if (harmony.Byte(HarmonyField::RangeLow + v) <= note && note <= harmony.Byte(HarmonyField::RangeHigh + v))
        pitch += 12 * harmony.VoiceOctave(v);
    if (v >= 1 && v <= kHighestVoiceWithTarget && pitch < harmony.Byte(HarmonyField::LowestNote))
        return;
    const int voiceVelocity =
        velocity + harmony.VoiceVelocity(v) + harmony.Word(HarmonyField::HarmonyVelocity) + e.TTWI->velocityOffset;
    StoreOutputNote(status, pitch, voiceVelocity, kMelodyVoiceTag + v);
    if (const int16_t doubling = harmony.Doubling(v))
        StoreOutputNote(status, pitch + 12 * doubling, voiceVelocity, kDoublingTag + v);
}

// Semitones from the melody down to the voice of a target (0: the melody's own pitch class).
int DistanceBelow(int interval, int target) {
    return ((interval - target) % 12 + 12) % 12;
}

// Close position has no minor second between neighbouring voices: a voice a semitone under the melody or under
// another voice of its octave moves to the nearest place that clashes with nothing: a chord tone, else the added
// ninth or sixth, else a doubling of another voice. Voices an octave apart (a drop) are left as they are.
void AvoidSemitoneClashes(const THarmony& harmony, int chordType, int interval,
                          std::array<int, kHighestVoiceWithTarget + 1>& targets) {
    constexpr int kAddedNinth = 2, kAddedSixth = 9;
    std::array<int, kHighestVoiceWithTarget + 1> order{};
    int voices = 0;
    for (int v = 1; v <= kHighestVoiceWithTarget; ++v)
        if (harmony.VoiceOn(v))
            order[static_cast<size_t>(voices++)] = v;
    const auto distance = [&](int v) { return DistanceBelow(interval, targets[static_cast<size_t>(v)]); };
    std::sort(order.begin(), order.begin() + voices, [&](int a, int b) { return distance(a) < distance(b); });
    const auto pitchClass = [&](int d) { return ((interval - d) % 12 + 12) % 12; };
    const auto chordTone = [&](int d) { return pitchClass(d) == 0 || ChordTypeHasInterval(chordType, pitchClass(d)); };
    const auto addedTone = [&](int d) { return pitchClass(d) == kAddedNinth || pitchClass(d) == kAddedSixth; };
    for (int i = 0; i < voices; ++i) {
        const int v = order[static_cast<size_t>(i)];
        const int octave = harmony.VoiceOctave(v);
        // Whether a distance is sounding in its octave: the melody's or another voice's.
        const auto taken = [&](int d) {
            if (octave == harmony.VoiceOctave(0) && (d == 0 || d == 12))
                return true;
            for (int j = 0; j < voices; ++j) {
                const int u = order[static_cast<size_t>(j)];
                if (u != v && harmony.VoiceOctave(u) == octave && distance(u) == d)
                    return true;
            }
            return false;
        };
        const int d = distance(v);
        if (!taken(d - 1) && !taken(d + 1))
            continue;
        const auto clear = [&](int at) { return !taken(at - 1) && !taken(at + 1); };
        for (int pass = 0; pass < 3; ++pass) {
            int found = -1;
            for (int step = 1; step < 12 && found < 0; ++step)
                for (const int at : {d + step, d - step}) {
                    if (found >= 0 || at < 1 || at > 11 || !clear(at))
                        continue;
                    const bool fits = pass == 0   ? chordTone(at) && !taken(at)
                                      : pass == 1 ? addedTone(at) && !taken(at)
                                                  : chordTone(at);
                    if (fits)
                        found = at;
                }
            if (found >= 0) {
                targets[static_cast<size_t>(v)] = pitchClass(found);
                break;
            }
        }
    }
}

void Emit(int note, int second, int chordType, int root, TOutPutNotes* notes) {
    EngineWork& work = *Engine().Shared;
    ++work.noteOnCount[second];
    work.lastChordType[second] = static_cast<uint8_t>(chordType);
    work.lastRoot[second] = static_cast<uint8_t>(root);
    for (const SlotNote& slot : work.output) {
        if (slot.status < 1 || slot.status > 159)
            continue;
        if (notes && notes->count < kListedNotes)
            notes->notes[notes->count++] = slot;
        uint8_t& sounding = work.sounding[second][slot.status & 0x0F][slot.note & 0x7F];
        if (sounding < 0xFF)
            ++sounding;
        for (SlotNote& place : work.held[second][note])
            if (!place.status && !place.note) {
                place = slot;
                break;
            }
    }
}

} // namespace

int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

int TicksToMilliseconds(int ticks) {
    return RoundHalfEven(ticks * 500.0 / SongNewTempo);
}

int MillisecondsToTicks(int ms) {
    return RoundHalfEven(ms * static_cast<double>(SongNewTempo) / 500.0);
}

bool StoreOutputNote(int status, int pitch, int velocity, int tag) {
    for (SlotNote& slot : Engine().Shared->output)
        if (!slot.status && !slot.note && !slot.velocity && !slot.tag) {
            slot.status = static_cast<uint8_t>(status >= 0x90 && status <= 0xFF ? status : 0);
            slot.note = static_cast<uint8_t>(pitch >= 0 && pitch <= 127 ? pitch : 0);
            slot.velocity = static_cast<uint8_t>(std::clamp(velocity, 0, 127));
            slot.tag = static_cast<uint8_t>(tag);
            return true;
        }
    return false;
}

void SendGuitarNote(int pitch, int string, int fret, bool melodyString) {
    if (fret == kNotPlayed || call.voiceCount == 0)
        return;
    const int status = call.listGiven ? kGuitarFirstStatus + string : call.melodyStatus;
    int velocity = call.velocity;
    if (!melodyString && velocity > kGuitarVelocityDrop)
        velocity -= kGuitarVelocityDrop;
    StoreOutputNote(status, pitch, velocity, melodyString ? kMelodyVoiceTag : kMelodyVoiceTag + 1);
}

void HarmonizeNoteOn(int note, int velocity, int duration, uint8_t secondTrack, bool testMode, const BigEvent& current,
                     const BigEvent& next, const BigEvent& previous, const THarmony& harmony, uint8_t,
                     TOutPutNotes* notes, bool pitchBend) {
    EngineGlobals& e = Engine();
    EngineWork& work = *e.Shared;
    const int second = secondTrack ? 1 : 0;
    const int guitarMode = harmony.Byte(HarmonyField::GuitarMode);
    int hold = testMode ? 0 : harmony.Word(HarmonyField::HoldValue);
    if (guitarMode == 2)
        hold = GuitaristStyle(e.TTWI->guitarist).changeLength;
    if (note < kLowestMelodyNote || note > 127)
        return;
    if (velocity == 0) {
        ReleaseNote(note, second);
        return;
    }
    if (HoldsNotes(note, second))
        ReleaseNote(note, second);

    int nextGap = LimitGap(next.time - current.time);
    if (!IsMIDINote(next))
        nextGap = 0;
    if (next.status == 0)
        nextGap = kNoNextGap;
    const int previousGap = LimitGap(current.time - previous.time);
    const int nextGapMs = TicksToMilliseconds(nextGap), previousGapMs = TicksToMilliseconds(previousGap);

    const int32_t time = notes ? notes->time : current.time;
    int measure = notes ? notes->measure : 0;
    const int beats = BeatsOf(work, measure);
    const int tickInMeasure = ((time % (beats * kTicksPerBeat)) + beats * kTicksPerBeat) % (beats * kTicksPerBeat);
    int beat = tickInMeasure / kTicksPerBeat + 1;
    if (beat > beats)
        beat = 1;
    measure += SongChorusEnd;
    if (measure <= 0)
        measure = 1;
    if (measure >= kLastPassMeasure) {
        measure = kLastPassMeasure;
        beat = 1;
    }
    const bool quick = next.time != 0 && duration < kQuickNoteLength && next.time - current.time > 10 &&
                       next.time - current.time < 100 && current.status < 0xA0 && next.data1 % 12 != note % 12;

    // The chord at the note, then at the beat it anticipates.
    const int position = tickInMeasure % kTicksPerBeat;
    const bool held = duration < 150 - position && next.time - current.time > 10 &&
                      next.time < current.time + 170 - position && current.status < 0xA0;
    if (!held && position >= (F4StyleIsStraight ? kAnticipationStraight : kAnticipationSwing)) {
        if (++beat > beats) {
            beat = 1;
            ++measure;
        }
    }
    measure = std::clamp(measure, 1, kMeasureLimit);
    if (measure >= kLastPassMeasure) {
        measure = kLastPassMeasure;
        beat = 1;
    }
    const int chordType = GridAt(e.grids->RCActualChord, measure, beat);
    const int root = GridAt(e.grids->RCRoot, measure, beat);

    bool chordChange = false;
    if (position <= 50 || position >= 110 || nextGap >= 90) {
        chordChange = chordType != work.rememberedChord[second] || root != work.rememberedRoot[second];
        work.rememberedChord[second] = static_cast<uint8_t>(chordType);
        work.rememberedRoot[second] = static_cast<uint8_t>(root);
    }

    // Voicing.
    std::fill(std::begin(work.output), std::end(work.output), SlotNote{});
    call.velocity = velocity;
    call.voiceCount = HarmonyVoiceCount(harmony);
    call.listGiven = notes != nullptr;
    call.melodyStatus = Track(kMelodyTrack).channel ? 0x8F + Track(kMelodyTrack).channel : kNoteOnStatus;
    if (call.voiceCount > 0) {
        int chordClass = HChordType()[static_cast<size_t>(chordType)];
        if (guitarMode != 0 && chordClass == kGuitarAlteredClass)
            chordClass = kGuitarLydianClass;
        const int interval =
            ((note % 12 - root % 12 - ModNoteOfKeyNum[e.SongKeyNum % kKeyNumbers] + 36 - SongConcertAdjust) % 12 + 12) %
            12;
        TheHNote record{};
        if (call.voiceCount > 1)
            record = LookUpVoicing(call.voiceCount, chordClass, interval);
        int variant = kBasic;
        if (record.Presence(kAlternate)) {
            const uint8_t chance = harmony.Byte(HarmonyField::AlternateChance);
            const uint8_t choice = AlternateChoice[interval];
            if (chance != 0 && choice == 1)
                variant = kAlternate;
            else if (choice == 2 && chance < 100)
                variant = kBasic;
            else if (Random(100) < chance)
                variant = kAlternate;
        }
        bool passing = false;
        if (guitarMode == 0) {
            PassingInputs in;
            in.hold = hold;
            in.nextGap = nextGap;
            in.nextGapMs = nextGapMs;
            in.previousGapMs = previousGapMs;
            in.quick = quick;
            in.chordChange = chordChange;
            in.interval = interval;
            in.chordType = chordType;
            in.strength = harmony.Byte(HarmonyField::PassingStrength);
            passing = IsPassingTone(in);
            if (passing && record.Presence(kPassing) && !testMode)
                variant = variant == kBasic ? kPassing : kPassingAlternate;
        }
        if (guitarMode == 1 || guitarMode == 2) {
            GuitarNoteInputs in;
            in.note = note;
            in.interval = interval;
            in.chordClass = chordClass;
            in.guitarMode = guitarMode;
            in.effectiveChordType = chordType;
            in.current = current;
            in.next = next;
            in.previous = previous;
            in.ticksToNext = nextGap;
            in.ticksSincePrevious = previousGap;
            in.msToNext = nextGapMs;
            in.msSincePrevious = previousGapMs;
            in.pitchBend = pitchBend;
            in.chordChange = chordChange;
            in.beat = beat;
            in.beatsInMeasure = beats;
            VoiceGuitarChordMelody(in);
        } else {
            SoundVoice(harmony, 0, 0, note, interval, velocity, second);
            if (!((passing && hold > 0) || pitchBend)) {
                std::array<int, kHighestVoiceWithTarget + 1> targets{};
                for (int v = 1; v <= kHighestVoiceWithTarget; ++v)
                    targets[static_cast<size_t>(v)] = record.Target(variant, v);
                AvoidSemitoneClashes(harmony, chordType, interval, targets);
                for (int v = 1; v <= kHighestVoiceWithTarget; ++v)
                    SoundVoice(harmony, v, targets[static_cast<size_t>(v)], note, interval, velocity, second);
                for (int v = kHighestVoiceWithTarget + 1; v <= kLastVoice; ++v)
                    SoundVoice(harmony, v, 0, note, interval, velocity, second);
                if (KeepsPartWriting(harmony))
                    LeadVoices(work.output, kMelodyVoiceTag, work.lastVoicing[second]);
            }
        }
    }
    Emit(note, second, chordType, root, notes);
}

} // namespace harm
