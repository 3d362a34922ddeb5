/*
 * Turns the key, chord and note entries of the note/chord record into engine input, harmonizes the
 * melody and puts the voices back into the same entries. Entries are taken in list order: a key
 * sets how later steps become pitches, a chord fills the grids onward from its beat, and a note
 * becomes a melody event that carries its entry index. The pass over the melody hands that index
 * on to the harmony events, which is how a voice finds its entry again. The stages share the
 * engine globals, so set-up must come first and teardown last, after the voices are written back.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineRun.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyTables.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/NoteChordRecord.h"

#include <algorithm>

namespace harm {
namespace {

constexpr int kRecognizedTones = 12;
// Higher types are not compared tone by tone; 128 and 184 come out only as fallbacks.
constexpr int kLastRecognizedType = 127;
constexpr int kMaxKeySharps = 8;

// A melody note waiting for its release; an endTick of 0 marks the slot as free.
struct PendingOff {
    int32_t endTick = 0;
    uint8_t status = 0;
    uint8_t note = 0;
};

// The low byte is a signed count: 0xFD reads as -3, three flats, and 0x02 as two sharps.
int SignedKeySharps(int16_t keyWord) {
    return static_cast<int8_t>(keyWord & 0xFF);
}

// Adding 140, a multiple of 7, keeps steps below the tonic in range: step -1 gives 139 % 7 = 6,
// the last scale degree.
int StepPitchClassOffset(int step) {
    return MajorScale[((step + 140) % 7 + 7) % 7];
}

// Numbers 1 to 12 follow the pitch classes. A black-key root written with a sharp gets a number of
// its own from 13 to 17, so that spelling can tell it from the flat one: pitch class 1 gives 13
// with alteration 1, but 2 with alteration -1.
int RootKeyNumber(int pitchClass, int alteration) {
    if (WhiteKey[pitchClass] || alteration <= 0)
        return pitchClass + 1;
    switch (pitchClass) {
    case 1:
        return 13;
    case 3:
        return 14;
    case 6:
        return 15;
    case 8:
        return 16;
    default:
        return 17;
    }
}

// Lays a chord into the grids from its beat to two measures past the last bar, so it holds until a
// later chord overwrites it; chords must therefore come in time order. With RCBarCount 8, a chord
// at bar 3, tick 2048 covers beats 3 and 4 of bar 3 and all of bars 4 to 10.
void FillChord(const NoteChordEntry& entry) {
    EngineGlobals& e = Engine();
    const int m = entry.bar;
    const int b = entry.tick / 1024 + 1;
    // In minor, step 0 becomes -2 and so lands on index 5 of the major scale table, its sixth
    // degree.
    const int step = e.minor ? entry.rootOrPitch - 2 : entry.rootOrPitch;
    const int alteration = entry.rootOrPitchAlteration;
    // The root leaves out the key's own offset. The key number further down includes it, because
    // the spelling step measures real MIDI pitches against it.
    const int root = ((StepPitchClassOffset(step) + alteration + 120) % 12 + 12) % 12;
    const int chordType = RecognizeChordType(entry.tonesOrPitches, kEntrySlots);
    const int absolute =
        (step + 140) / 7 * 12 + StepPitchClassOffset(step) + alteration + ModNoteOfKeyNum[e.SongKeyNum] - 180;
    const int keyNumber = RootKeyNumber(((absolute % 12) + 12) % 12, alteration);
    if (m > e.RCBarCount + 2 || m < 0)
        return;
    ChordGrids& g = *e.grids;
    for (int measure = m; measure <= e.RCBarCount + 2 && measure < kGridMeasures; ++measure)
        for (int beat = measure == m ? std::max(b, 1) : 1; beat <= StyleBeats; ++beat) {
            const auto index = static_cast<size_t>(GridIndex(measure, beat));
            g.RCRoot[index] = static_cast<uint8_t>(root);
            g.OriginalChordRootNum[index] = static_cast<uint8_t>(keyNumber);
            g.RCChord[index] = g.RCActualChord[index] = static_cast<uint8_t>(chordType);
            g.RCSlash[index] = 0;
        }
}

// In major, step 0 gives 60 plus the key's offset, and seven steps make an octave. Entries count
// 1024 ticks to the beat and the timeline 120, so bar 2, tick 512 falls at 480 + 960 + 60 = 1500.
// The entry index travels in the event's flags.
void AppendMelodyNote(const NoteChordEntry& entry, int index) {
    EngineGlobals& e = Engine();
    const int step = e.minor ? entry.rootOrPitch - 2 : entry.rootOrPitch;
    const int pitch = (step + 140) / 7 * 12 - 240 + StepPitchClassOffset(step) + entry.rootOrPitchAlteration +
                      ModNoteOfKeyNum[e.SongKeyNum] + 60;
    const int32_t time = (entry.bar - 1) * kMeasureTicks + kFirstMeasureTick + RoundHalfEven(entry.tick * 120.0 / 1024);
    const int duration = RoundHalfEven(entry.duration * 120.0 / 1024);
    BigEvent event{};
    MakeEv(event, time, kMelodyStatus, static_cast<uint8_t>(pitch & 0xFF), kMelodyVelocity, 0,
           static_cast<uint16_t>(std::clamp(duration, 0, 0xFFFF)), static_cast<uint16_t>(index));
    AppendEvent(Track(kMelodyTrack), event);
}

// The key of a key entry: the major key of its signature, or the last minor key with that signature.
void TakeKey(int16_t keyWord) {
    EngineGlobals& e = Engine();
    const int sharps = std::clamp(SignedKeySharps(keyWord), -kMaxKeySharps, kMaxKeySharps);
    e.SongKeyNum = MajorKeyOfSignature(sharps);
    if ((static_cast<uint16_t>(keyWord) & kpKEY_MAJ_MIN_MASK) == kpKEY_IS_MINOR) {
        e.minor = true;
        // If no minor key has this signature, the major key set above stays.
        for (int k = kFirstMinorKey; k <= kLastKeyNumber; ++k)
            if (KeySigOfKeyNum[k] == sharps)
                e.SongKeyNum = k;
    } else {
        e.minor = false;
    }
}

// The state of one walk over the melody. currentEntry is the entry index of the last note voiced;
// outputCount is the next write position and, at the end, gives the track its length.
struct Pass {
    PendingOff pending[kPendingNoteOffs];
    TOutPutNotes notes;
    int outputCount = 0;
    int currentEntry = 0;
};

// Ends notes by sending them through the voicing step again with velocity 0. A note that ends
// exactly at t is already due.
void SendDueNoteOffs(Pass& pass, int32_t t, const THarmony& harmony, uint8_t harmonyNumber, bool second) {
    if (t < 1)
        return;
    for (PendingOff& off : pass.pending)
        if (off.endTick != 0 && t >= off.endTick) {
            const BigEvent none{};
            HarmonizeNoteOn(off.note, 0, 0, second ? 1 : 0, false, none, none, none, harmony, harmonyNumber,
                            &pass.notes, false);
            off = PendingOff{};
        }
}

// Writes the notes gathered in pass.notes; when there are none, nothing is written, not even the
// melody. An event outside first to end - 1 goes out as plain melody instead, except at beat
// ticks, where the caller has already checked the range by time.
void EmitNotes(Pass& pass, int i, int first, int end, const BigEvent& melody, bool beatMode) {
    if (pass.notes.count == 0)
        return;
    TEventTrack& harmonyTrack = Track(kHarmonyTrack);
    if (!beatMode && end > 0 && (i < first || i >= end)) {
        PutEvent(harmonyTrack, melody, pass.outputCount++);
        return;
    }
    for (int n = 0; n < pass.notes.count; ++n) {
        const SlotNote& note = pass.notes.notes[n];
        if (!note.status || !note.note || !note.velocity)
            continue;
        BigEvent event{};
        MakeEv(event, pass.notes.time, note.status, note.note, note.velocity, note.tag, melody.duration,
               static_cast<uint16_t>(pass.currentEntry));
        PutEvent(harmonyTrack, event, pass.outputCount++);
    }
}

bool IsNoteOnStatus(uint8_t status) {
    return status >= 0x90 && status <= 0x9F;
}

} // namespace

// Tick 960, after the two lead-in measures, is the start of measure 1: 960 / 120 = 8, and 8 / 4 -
// 1 = 1. gBeat is set even when the answer is 0.
int TickToMeasure(int32_t tick) {
    EngineGlobals& e = Engine();
    const int beatIndex = tick / kTicksPerBeat;
    e.gBeat = beatIndex % StyleBeats + 1;
    if (tick < (e.Shared ? e.Shared->defaultBeats : StyleBeats) * 240)
        return 0;
    return beatIndex / StyleBeats - 1;
}

// Folds the tones to pitch classes, so 14 counts as 2, and returns the lowest-numbered type whose
// classes 1 to 11 all match. The root's class is not compared, and tones outside 0 to 127 are
// skipped.
int RecognizeChordType(const int16_t* tones, int count) {
    bool marked[12] = {};
    for (int i = 0; i < std::min(count, kRecognizedTones); ++i) {
        if (i > 0 && tones[i] == 0)
            break;
        if (tones[i] >= 0 && tones[i] < 128)
            marked[tones[i] % 12] = true;
    }
    // The fallback when no type matches. Later tests win, so a major third outranks a minor third,
    // and that outranks a fourth: tones 0, 3, 4, 10 pass through 19 and end at 64.
    int type = 1;
    if (marked[5])
        type = marked[10] ? 128 : 184;
    if (marked[3])
        type = marked[10] ? 19 : 8;
    if (marked[4])
        type = marked[10] ? 64 : 1;
    for (int t = 1; t <= kLastRecognizedType; ++t) {
        const std::array<bool, 12> classes = ChordTypePitchClasses(t);
        bool agrees = true;
        for (int pc = 1; pc < 12 && agrees; ++pc)
            agrees = classes[static_cast<size_t>(pc)] == marked[pc];
        if (agrees)
            return t;
    }
    return type;
}

// The re-voicing of a beat runs only with the settings block's re-voicing switch, which this plug-in never sets.
void FixTheHarmony(TOutPutNotes*, bool) {}

// Rebuilds the harmony track from one melody track. It is cleared before the early returns, so an
// empty melody or harmony number 0 leaves it empty. With end above 0, harmony is put out only for
// events first to end - 1; with end 0, for the whole track.
void HarmonizeTrack(int track, int first, int end) {
    EngineGlobals& e = Engine();
    ClearTrack(Track(kHarmonyTrack));
    TEventTrack& melody = Track(track);
    if (melody.count == 0)
        return;
    const bool second = track == kSecondMelodyTrack;
    const uint8_t harmonyNumber = e.TTWI->harmony[second ? 1 : 0];
    if (harmonyNumber == 0)
        return;
    const THarmony& harmony = e.Shared->harmonyCopy[second ? 1 : 0];
    auto pass = std::make_unique<Pass>();
    // The beat ticks have no event index, so the index range is also kept as a range of ticks; an
    // end at or past the last event leaves it open.
    int32_t rangeStart = 0, rangeEnd = kEndOfRange;
    if (end > 0) {
        if (first < melody.count)
            rangeStart = EvStamp(track, first);
        if (end < melody.count)
            rangeEnd = EvStamp(track, end);
    }
    // The next beat tick to visit: 2, 122, 242 and so on. A first note at 960 takes the loop
    // through 2 to 842 and leaves t at 962.
    int32_t t = 2;
    for (int i = 0; i < melody.count; ++i) {
        BigEvent ev{};
        GetEvent(melody, i, ev);
        // The beat ticks up to the event: the note-offs due then, and the re-voicing of the beat.
        for (const bool behind = t < ev.time; behind && t <= ev.time; t += kTicksPerBeat) {
            pass->notes = TOutPutNotes{};
            pass->notes.time = t;
            pass->notes.measure = static_cast<int16_t>(TickToMeasure(t));
            SendDueNoteOffs(*pass, t, harmony, harmonyNumber, second);
            FixTheHarmony(&pass->notes, second);
            if (rangeStart <= t && t < rangeEnd)
                EmitNotes(*pass, i, first, end, ev, true);
        }
        // Events other than note-ons pass through with no duration, under the entry index of the
        // last note voiced.
        if (!IsNoteOnStatus(ev.status)) {
            BigEvent copy = ev;
            copy.duration = 0;
            copy.flags = static_cast<uint16_t>(pass->currentEntry);
            PutEvent(Track(kHarmonyTrack), copy, pass->outputCount++);
            continue;
        }
        pass->notes = TOutPutNotes{};
        pass->notes.time = ev.time;
        pass->notes.measure = static_cast<int16_t>(TickToMeasure(ev.time));
        BigEvent previous{}, following{}, previousNote{}, nextNote{};
        if (i > 0)
            GetEvent(melody, i - 1, previous);
        if (i + 1 < melody.count)
            GetEvent(melody, i + 1, following);
        // Only the event directly after the note counts as its bend, and it must start before the
        // note ends.
        const bool pitchBend =
            following.status >= 0xE0 && following.status <= 0xEF && following.time < ev.time + ev.duration;
        // The nearest notes on both sides are searched for past other events; at the first and
        // last note the missing one stays blank.
        for (int j = i - 1; j >= 0; --j) {
            BigEvent candidate{};
            GetEvent(melody, j, candidate);
            if (IsMIDINote(candidate)) {
                previousNote = candidate;
                break;
            }
        }
        for (int j = i + 1; j < melody.count; ++j) {
            BigEvent candidate{};
            GetEvent(melody, j, candidate);
            if (IsMIDINote(candidate)) {
                nextNote = candidate;
                break;
            }
        }
        // Releases go first, so a note that ends where this one starts is no longer pending when
        // the new one is voiced.
        SendDueNoteOffs(*pass, ev.time, harmony, harmonyNumber, second);
        HarmonizeNoteOn(ev.data1, ev.data2, ev.duration, second ? 1 : 0, false, ev, nextNote, previousNote, harmony,
                        harmonyNumber, &pass->notes, pitchBend);
        // The release is booked in the first free slot: a note at 960 lasting 120 comes due at
        // 1080.
        for (PendingOff& off : pass->pending)
            if (off.endTick == 0) {
                off = {ev.time + ev.duration, ev.status, ev.data1};
                break;
            }
        // Set before EmitNotes so the new voices carry this note's index; anything written at the
        // beat ticks above carries the previous note's.
        pass->currentEntry = ev.flags;
        EmitNotes(*pass, i, first, end, ev, false);
    }
    TEventTrack& harmonyTrack = Track(kHarmonyTrack);
    // The length comes from the running write position, limited to what the track's blocks can
    // hold.
    harmonyTrack.count = static_cast<uint16_t>(std::min<int>(pass->outputCount, kTrackBlocks * kBlockEvents));
    harmonyTrack.composing = 0;
}

// Answers 1 for a sharp, -1 for a flat and 0 for no preference: a white key, a beat without a
// chord or an index outside the record. The interval above the chord root picks the rule, and the
// song's signature or the root's own signature settles most cases.
int16_t MIDINoteFlatOrSharp(int16_t note, int16_t entryIndex) {
    EngineGlobals& e = Engine();
    const NoteChordRecordType& record = NoteChordRecord();
    if (entryIndex < 0 || entryIndex >= static_cast<int>(record.entries.size()))
        return 0;
    const NoteChordEntry& entry = record.entries[static_cast<size_t>(entryIndex)];
    const int measure = entry.bar;
    const int beat = std::min(entry.tick / 1024 + 1, StyleBeats);
    const int index = GridIndex(measure, beat);
    if (index < 0 || index >= kGridSlots)
        return 0;
    const int c = e.grids->RCChord[static_cast<size_t>(index)];
    const int k = e.grids->OriginalChordRootNum[static_cast<size_t>(index)] % kKeyNumbers;
    const int pc = ((note % 12) + 12) % 12;
    // The grids start at 0 and recognized types at 1, so 0 means that no chord has reached this
    // beat.
    if (c == 0 || WhiteKey[pc])
        return 0;
    // A root key with an empty signature counts as flat.
    const int rootPreference = KeySigOfKeyNum[k] > 0 ? 1 : -1;
    const int i = ((note + 12 - ModNoteOfKeyNum[k]) % 12 + 12) % 12;
    const int s = KeySigOfKeyNum[e.SongKeyNum % kKeyNumbers];
    int songResult = 0;
    bool songDecides = false;
    if (!e.TTWI->songNeverDecidesSpelling) {
        // The signature claims a pitch class only when it has enough accidentals: one with
        // SharpOrder 3 needs three sharps or more.
        if (s > 0 && s >= SharpOrder[pc]) {
            songResult = 1;
            songDecides = true;
        } else if (s < 0 && -s >= FlatOrder[pc]) {
            songResult = -1;
            songDecides = true;
        }
    }
    const auto& codes = TensionMap()[static_cast<size_t>(c)];
    switch (i) {
    // Root, major third and fifth follow the chord root, even against the song's key.
    case 0:
    case 4:
    case 7:
        return static_cast<int16_t>(rootPreference);
    case 1:
    case 3:
    case 10:
        return static_cast<int16_t>(songDecides ? songResult : -1);
    case 2:
    case 5:
    case 9:
        return static_cast<int16_t>(songDecides ? songResult : rootPreference);
    case 11:
        return static_cast<int16_t>(songDecides ? songResult : 1);
    // Six semitones can be a lowered fifth or a raised eleventh, so the chord's own tensions are
    // asked before the song.
    case 6:
        if (codes[kFifth] == kFlat)
            return -1;
        if (codes[kEleventh] == kSharp)
            return 1;
        return static_cast<int16_t>(songDecides ? songResult : 1);
    // Eight semitones are a sharp when the chord has a raised fifth; otherwise the song decides,
    // then flat.
    default: // 8
        if (codes[kFifth] == kSharp)
            return 1;
        return static_cast<int16_t>(songDecides ? songResult : -1);
    }
}

// Expects the record to be filled already. The chord grids must be complete before the write-back,
// because spelling looks up the chord under each note.
void AddTheHarmonytoTheStructure() {
    HPInit();
    EngineGlobals& e = Engine();
    // Set here and not in HPInit, so that a further HPInit before teardown keeps the settings and
    // the work block.
    e.HPInittedAlready = true;
    // Without presets the number stays 0, and the pass then writes no harmony.
    int harmony = 0;
    if (const auto& presets = HarmPresetArray())
        harmony =
            (*presets)[static_cast<size_t>(std::clamp(UserPrefs().SelectedPreset, 0, kPresets - 1))].harmony & 0xFF;
    // Replaces the harmony HPInit chose. The copy must be renewed with it, since the pass reads
    // the number from the settings but the voicing data from the copy.
    e.TTWI->harmony[0] = static_cast<uint8_t>(harmony);
    CopyHarmony(e.Shared->harmonyCopy[0], harmony);
    ClearTrack(Track(kMelodyTrack));
    NoteChordRecordType& record = NoteChordRecord();
    const int n = std::min<int>(record.count, static_cast<int>(record.entries.size()));
    e.SongKeyNum = 1;
    e.minor = false;
    e.RCBarCount = 0;
    // The last bar is needed before the main loop, because FillChord uses it as its limit.
    for (int i = 0; i < n; ++i)
        e.RCBarCount = std::max<int>(e.RCBarCount, record.entries[static_cast<size_t>(i)].bar);
    for (int i = 0; i < n; ++i) {
        const NoteChordEntry& entry = record.entries[static_cast<size_t>(i)];
        if (entry.kind == kpKEY_TIME_SIG_TYPE)
            TakeKey(entry.rootOrPitch);
        else if (entry.kind == kpCHORD_TYPE)
            FillChord(entry);
        else if (entry.kind == kpNOTE_TYPE)
            AppendMelodyNote(entry, i);
    }
    CommitTrack(Track(kMelodyTrack));
    HarmonizeTrack(kMelodyTrack, 0, Track(kMelodyTrack).count);
    TEventTrack& harmonyTrack = Track(kHarmonyTrack);
    for (int i = 0; i < harmonyTrack.count; ++i) {
        BigEvent event{};
        GetEvent(harmonyTrack, i, event);
        if (!IsMIDINote(event) || event.flags >= record.entries.size())
            continue;
        NoteChordEntry& entry = record.entries[event.flags];
        // HPInit has zeroed the slots, so 0 marks the first free one; voices beyond kEntrySlots
        // are dropped.
        for (int place = 0; place < kEntrySlots; ++place)
            if (entry.midiNotes[place] == 0) {
                entry.midiNotes[place] = event.data1;
                entry.voiceTags[place] = event.tag;
                entry.spelling[place] =
                    static_cast<int8_t>(MIDINoteFlatOrSharp(event.data1, static_cast<int16_t>(event.flags)));
                break;
            }
    }
}

// Teardown leaves the note/chord record alone, so the voices can still be read from it afterwards.
bool ProcessNoteChordRecord() {
    AddTheHarmonytoTheStructure();
    FreeUpTrackMemoryAndOtherPointersAtEndOfProgram();
    return true;
}

// An end of 0 runs the pass without a range limit.
void Tester() {
    HPInit();
    HPGetVariablesFromScorvo();
    HarmonizeTrack(kMelodyTrack, 0, 0);
}

} // namespace harm
