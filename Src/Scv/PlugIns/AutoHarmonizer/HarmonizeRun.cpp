// The harmonizing run behind the dialog's OK button: the selected melody and the chord symbols of the selection
// read into note/chord entries, harmonized key section by key section, tidied into voices with ranges, ties and
// spellings, and handed to the writer of the chosen destination.

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineRun.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineState.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"
#include "Scv/PlugIns/RecordCodeTable.h"
#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/Support/PdkRecords.h"

#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <fstream>
#include <new>

namespace autoharm {
namespace {

using harm::NoteChordEntry;

constexpr uint32_t kChordTag = pdk::FourCC('S', 'D', 'C', 'h');
constexpr uint32_t kSuffixElementTag = pdk::FourCC('S', 'O', 'I', 'V');
constexpr uint32_t kSuffixTonesTag = RecordCode::onIK;
// LoadChords takes the root word at byte 0, the bass word at 2, the suffix number at 4 and the
// position at 20.
constexpr int32_t kChordBytes = 30;
constexpr int32_t kSuffixElementBytes = 12;
constexpr int kSuffixTones = 16;
// A suffix tone an octave below the root, in semitones.
constexpr int16_t kOctave = 12;
constexpr uint16_t kMinorChord = 0x8000;
constexpr uint8_t kFlatElement = 0x80, kSharpElement = 0x40, kPlusElement = 0x20, kMinusElement = 0x10;
constexpr uint8_t kNumberElement = 0x08;
constexpr int kLowestKeptMidi = 9;
constexpr int kHighestKeptMidi = 127;
// Slot 0 of an entry belongs to the melody; the harmony voices use slots 1 to 15.
constexpr int kVoiceSlots = 15;
constexpr uint32_t kProgramPathKind = 12;
constexpr int kPathUnits = 260;

// A chord symbol as stored. In both words the low five bits hold the step and bits 8 to 11 a
// signed alteration; the root word's top bit marks a minor triad. Suffix 0 means that the chord
// has none.
struct ChordSymbol {
    uint16_t rootWord = 0, bassWord = 0;
    int16_t suffix = 0;
    int32_t position = 0;
};

// The selection as the run reads it.
struct RunSelection {
    int16_t list = 0, slot = 0, first = 0, last = 0;
    int32_t startPosition = 0, endPosition = 0;
    // Positions limit the selection only in its first and last measures; a measure between them is
    // taken from 0 to its end. Both ends count as inside, so an entry exactly at endPosition is
    // still read.
    int32_t From(int16_t m) const { return m == first ? startPosition : 0; }
    int32_t To(int16_t m) const { return m == last ? endPosition : INT32_MAX; }
    bool Holds(int16_t m, int32_t position) const { return position >= From(m) && position <= To(m); }
};

// Reads the low four bits as two's complement: 0x1 gives 1, 0xF gives -1 and 0x8 gives -8.
int16_t Signed4(int value) {
    value &= 0xF;
    return static_cast<int16_t>(value > 7 ? value - 16 : value);
}

// Chords are numbered from 0 within a staff and measure, and the first load that fails ends the
// list. A measure without chords gives an empty vector.
std::vector<ChordSymbol> LoadChords(int16_t staff, int16_t measure) {
    std::vector<ChordSymbol> chords;
    for (int16_t incident = 0; incident >= 0; ++incident) {
        uint8_t record[kChordBytes] = {};
        int16_t key[4] = {staff, measure, incident};
        // Set anew in each round, because the call receives its address and may change it.
        int32_t size = kChordBytes;
        if (!(pdk::SX_LoadEData(kChordTag, key, record, &size, kChordVersion) & 0xFFFF))
            break;
        ChordSymbol chord;
        std::memcpy(&chord.rootWord, record, 2);
        std::memcpy(&chord.bassWord, record + 2, 2);
        std::memcpy(&chord.suffix, record + 4, 2);
        std::memcpy(&chord.position, record + 20, 4);
        chords.push_back(chord);
    }
    return chords;
}

// Builds the suffix as plain text, element by element: the signs flagged in byte 10 come first,
// then the symbol. A flat flag on the number 9 gives "b9".
std::string SuffixText(int16_t suffix) {
    std::string text;
    if (suffix == 0)
        return text;
    for (int16_t incident = 0; incident >= 0; ++incident) {
        uint8_t element[kSuffixElementBytes] = {};
        int16_t key[4] = {suffix, incident, 0};
        int32_t size = kSuffixElementBytes;
        if (!(pdk::SX_LoadEData(kSuffixElementTag, key, element, &size, kVersion) & 0xFFFF))
            break;
        int16_t symbol;
        std::memcpy(&symbol, element, 2);
        const uint8_t flags = element[10];
        if (flags & kFlatElement)
            text += 'b';
        if (flags & kSharpElement)
            text += '#';
        if (flags & kPlusElement)
            text += '+';
        if (flags & kMinusElement)
            text += '-';
        // With the number flag the symbol is a value and is written in digits, so 13 becomes "13";
        // without it the low byte is the character itself.
        if (element[11] & kNumberElement)
            text += std::to_string(symbol);
        else
            text += static_cast<char>(symbol & 0xFF);
    }
    // ChordEntry copies the text behind a length byte into the entry's fixed array, so it may not
    // grow past this limit.
    if (text.size() > harm::kSuffixCharacters)
        text.resize(harm::kSuffixCharacters);
    return text;
}

int32_t MeasureDuration(int16_t measure) {
    return pdk::SX_GetMeasureDuration(static_cast<uint16_t>(measure), 0, kVersion);
}

bool IsMelodyEntry(const EXENTRY& entry) {
    return (entry.flags & kNoteEntryFlag) && !(entry.flags & kExcludedEntryFlag);
}

// Places an entry on a grid of equal bars counted from the start of the selection, whatever the
// real measures are. before is the length of the measures already passed; a sum of one and a half
// bars gives bar 2 and a tick of half a bar. position stays relative to the real measure.
void Place(NoteChordEntry& e, int16_t measure, int32_t before, const EXENTRY& entry) {
    e.bar = static_cast<int16_t>(1 + (before + entry.elapsed) / harm::kBarDuration);
    e.measure = measure;
    e.tick = (before + entry.elapsed) % harm::kBarDuration;
    e.position = entry.elapsed;
    e.entryNumber = entry.entryNumber;
    e.duration = entry.actualDuration;
}

// The chord takes its timing from the score entry it stands on. Its tones come from the suffix's
// own list if it has one, or else from the minor bit of the root word.
NoteChordEntry ChordEntry(const ChordSymbol& chord, int16_t measure, int32_t before, const EXENTRY& entry, int16_t slot,
                          int16_t layer) {
    NoteChordEntry e;
    Place(e, measure, before, entry);
    e.kind = harm::kpCHORD_TYPE;
    e.slot = slot;
    e.layer = layer;
    e.rootOrPitch = static_cast<int16_t>(chord.rootWord & 0x1F);
    e.rootOrPitchAlteration = Signed4(chord.rootWord >> 8);
    e.bass = static_cast<int16_t>(chord.bassWord & 0x1F);
    e.bassAlteration = Signed4(chord.bassWord >> 8);
    const std::string suffix = SuffixText(chord.suffix);
    // The suffix is kept with its length in the first byte and the characters after it.
    e.suffix[0] = static_cast<uint8_t>(suffix.size());
    std::memcpy(e.suffix + 1, suffix.data(), suffix.size());
    if (chord.suffix != 0) {
        int16_t loaded[kSuffixTones];
        // Filled beforehand so that a load that delivers nothing yields a chord without tones and
        // not stray values.
        std::fill(std::begin(loaded), std::end(loaded), harm::kEmptyPitch);
        int16_t key[4] = {chord.suffix, 0, 0};
        int32_t size = sizeof loaded;
        pdk::SX_LoadEData(kSuffixTonesTag, key, loaded, &size, kVersion);
        ChordTonesFromSuffix(loaded, e.tonesOrPitches);
    } else {
        // Semitones above the root: {0, 3, 7} for minor and {0, 4, 7} for major, with the
        // remaining places empty.
        const int16_t third = (chord.rootWord & kMinorChord) ? 3 : 4;
        const int16_t tones[] = {0, third, 7, harm::kEmptyPitch};
        std::fill(std::begin(e.tonesOrPitches), std::end(e.tonesOrPitches), harm::kEmptyPitch);
        std::copy(std::begin(tones), std::end(tones), e.tonesOrPitches);
    }
    return e;
}

// The melody entry's note entry; a chord of notes is reduced to its top note first (true when it was).
bool NoteEntry(EXENTRY& entry, int16_t measure, int32_t before, int16_t slot, int16_t layer, NoteChordEntry& e) {
    bool reduced = false;
    // This changes the score's own entry in the locked frame: the last note's pitch and flags move
    // into the first place under note id 1, and the count drops to 1. The caller must save the
    // frame when true is returned, or the reduction is lost.
    if (entry.noteCount > 1 && entry.noteCount <= kExEntryNotes) {
        EXNOTE& top = entry.notes[entry.noteCount - 1];
        EXNOTE& first = entry.notes[0];
        first.displacement = top.displacement;
        first.alteration = top.alteration;
        first.noteId = 1;
        first.flags = (top.flags & ~kNoteIdBits) | (1u << kNoteIdShift);
        entry.notes[1].flags = 0;
        entry.noteCount = 1;
        reduced = true;
    }
    Place(e, measure, before, entry);
    // A note without length, such as a grace note, gets a small duration in its place so that the
    // engine does not meet a zero.
    if (e.duration == 0)
        e.duration = harm::kZeroDurationNote;
    e.kind = harm::kpNOTE_TYPE;
    e.slot = slot;
    e.layer = layer;
    const EXNOTE& note = entry.notes[0];
    e.noteId = note.noteId;
    e.rootOrPitch = note.displacement;
    e.rootOrPitchAlteration = Signed4(note.alteration);
    // A note tied on both sides counts as a start; TidyResults links it back to the start before
    // it, so the chain is kept.
    e.tie = (note.flags & kTiedForward)        ? harm::kpSTART_TIE
            : (note.flags & kTiedFromPrevious) ? harm::kpEND_TIE
                                               : harm::kpNO_TIE;
    e.noteFlags = static_cast<int32_t>(note.flags);
    // Pair 0 holds the melody; the harmony pairs start empty and are filled by TidyResults.
    e.SetPair(0, note.displacement, e.rootOrPitchAlteration);
    for (int v = 1; v < harm::kHarmonyPairs; ++v)
        e.SetPair(v, harm::kEmptyPitch, harm::kEmptyPitch);
    return reduced;
}

// Opens a measure in the list. The key word travels in rootOrPitch, where TidyResults later reads
// the tonic and the mode for spelling.
NoteChordEntry KeyEntry(int16_t measure, int32_t before, uint16_t keyWord) {
    NoteChordEntry e;
    e.bar = static_cast<int16_t>(1 + before / harm::kBarDuration);
    e.measure = measure;
    e.kind = harm::kpKEY_TIME_SIG_TYPE;
    e.rootOrPitch = static_cast<int16_t>(keyWord);
    e.duration = MeasureDuration(measure);
    return e;
}

// A triad in the mode of the key, which DoItNow puts second in each section, so that notes before
// the first chord symbol already have a chord in front of them.
NoteChordEntry DefaultChord(int16_t measure, uint16_t keyWord) {
    NoteChordEntry e;
    e.bar = 1;
    e.measure = measure;
    e.duration = 1;
    e.kind = harm::kpCHORD_TYPE;
    const int16_t third = (keyWord & harm::kpKEY_MAJ_MIN_MASK) == harm::kpKEY_IS_MAJOR ? 4 : 3;
    std::fill(std::begin(e.tonesOrPitches), std::end(e.tonesOrPitches), harm::kEmptyPitch);
    e.tonesOrPitches[0] = 0;
    e.tonesOrPitches[1] = third;
    e.tonesOrPitches[2] = 7;
    return e;
}

// Cuts the path the host gives at its last slash; a path without one gives an empty folder.
std::string ProgramFolder() {
    char path[kPathUnits * 2] = {};
    pdk::SX_GetScorvoPath(kProgramPathKind, path, kVersion);
    path[sizeof path - 1] = 0;
    std::string folder(path);
    const size_t slash = folder.find_last_of('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// The pitch of a MIDI note as (displacement, alteration) from the tonic T, by sharps or by flats.
void Spell(int note, int tonic, int minorOffset, bool flats, int16_t& displacement, int16_t& alteration) {
    static constexpr int8_t kSharpSteps[12][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0},
                                                  {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}};
    static constexpr int8_t kFlatSteps[12][2] = {{0, 0},  {1, -1}, {1, 0},  {2, -1}, {2, 0},  {3, 0},
                                                 {4, -1}, {4, 0},  {5, -1}, {5, 0},  {6, -1}, {6, 0}};
    const int i = note - tonic;
    // Division rounds toward zero, so negative distances are handled apart to round down: note 9
    // with tonic 11 gives i = -2, octave -1 and pc 10.
    const int octave = i >= 0 ? i / 12 : -((11 - i) / 12);
    const int pc = ((i % 12) + 12) % 12;
    const auto& step = flats ? kFlatSteps[pc] : kSharpSteps[pc];
    // Displacement 0 is the tonic in the octave of note 60. With tonic 0, note 61 is (0, 1) by
    // sharps and (1, -1) by flats. In minor, 2 steps are added because the count starts from the
    // minor tonic: note 57 in A minor gives -7 + 5 + 2 = 0.
    displacement = static_cast<int16_t>(7 * (octave - 5) + step[0] + minorOffset);
    alteration = step[1];
}

} // namespace

std::string HarmonyFilePath() {
    return ProgramFolder() + "/" + harm::kHarmonyFileName;
}

// Also tells the engine which folder the file is in, so it has to run before any harmonizing. The
// file is opened only to see that it can be read.
bool CheckHarmonyFile() {
    harm::HarmonyFileFolder() = ProgramFolder();
    std::ifstream file(HarmonyFilePath(), std::ios::binary);
    return static_cast<bool>(file);
}

// Turns a suffix's stored tones into ascending semitones from the root, empty places last. Input
// and output may be the same array, because the work is done on a copy.
void ChordTonesFromSuffix(const int16_t suffixTones[16], int16_t tones[16]) {
    int16_t t[kSuffixTones];
    std::copy(suffixTones, suffixTones + kSuffixTones, t);
    int end = kSuffixTones;
    // The first 0 is both the root and the end of the stored list: {4, 7, 10, 0, 0, ...} keeps
    // four tones, which the sort turns into {0, 4, 7, 10}.
    for (int i = 0; i < kSuffixTones; ++i)
        if (t[i] == 0) {
            std::fill(t + i + 1, t + kSuffixTones, harm::kEmptyPitch);
            end = i + 1;
            break;
        }
    for (int i = 0; i < kSuffixTones; ++i)
        if (t[i] == harm::kEmptyPitch) {
            end = std::min(end, i);
            break;
        }
    bool negative = false, octaveBelow = false;
    for (int i = 0; i < end; ++i) {
        negative = negative || t[i] < 0;
        octaveBelow = octaveBelow || t[i] == -kOctave;
    }
    // One tone below the root lifts all tones but the root by an octave, which keeps their order
    // among themselves: {-5, 4, 7, 0} becomes {7, 16, 19, 0} and sorts to {0, 7, 16, 19}.
    if (negative) {
        for (int i = 0; i < end; ++i)
            if (t[i] != 0)
                t[i] = static_cast<int16_t>(t[i] + kOctave);
        // A tone at -12 has just become a second 0. One of the two is taken out, so {-12, 4, 7, 0}
        // ends as {0, 16, 19} with a single root.
        if (octaveBelow)
            for (int i = 0; i < end; ++i)
                if (t[i] == 0) {
                    std::copy(t + i + 1, t + kSuffixTones, t + i);
                    t[kSuffixTones - 1] = harm::kEmptyPitch;
                    --end;
                    break;
                }
    }
    std::sort(t, t + end);
    // A diminished triad is filled out to a diminished seventh, {0, 3, 6, 9}, which gives the
    // engine a fourth tone.
    if (end == 3 && t[0] == 0 && t[1] == 3 && t[2] == 6 && end < kSuffixTones)
        t[end++] = 9;
    std::copy(t, t + kSuffixTones, tones);
}

// Brings each chord in front of the notes of its measure that start with it or later, since chords
// read from other staves can come after the melody. Only neighbouring note and chord pairs are
// swapped, so notes keep their order, as do chords, and no entry crosses a key entry. Each swap
// moves a chord forward, so the passes come to an end.
void OrderSection(std::vector<NoteChordEntry>& entries, int32_t size) {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t k = 1; k < size; ++k) {
            NoteChordEntry& chord = entries[static_cast<size_t>(k)];
            NoteChordEntry& note = entries[static_cast<size_t>(k - 1)];
            // Notes at 0 and 1024 followed by a chord at 1024 become note, chord, note: the equal
            // position swaps, the earlier note does not.
            if (chord.kind == harm::kpCHORD_TYPE && note.kind == harm::kpNOTE_TYPE && chord.measure == note.measure &&
                note.position >= chord.position) {
                std::swap(chord, note);
                swapped = true;
            }
        }
    }
}

// Runs the engine on the section held in the shared record and appends a copy of the outcome to
// results, so the caller may clear the section afterwards. Count, voices and order must be set
// before ProcessNoteChordRecord.
void HarmonizeSection(int32_t size, std::vector<NoteChordEntry>& results) {
    harm::NoteChordRecordType& record = harm::NoteChordRecord();
    size = std::min<int32_t>(size, static_cast<int32_t>(record.entries.size()));
    record.count = size;
    if (const auto& presets = harm::HarmPresetArray())
        record.voices = harm::PresetVoices(*presets, harm::UserPrefs().SelectedPreset);
    OrderSection(record.entries, size);
    harm::ProcessNoteChordRecord();
    results.insert(results.end(), record.entries.begin(), record.entries.begin() + size);
}

// The passes depend on each other: voices are sorted and unisons dropped before ties are compared
// voice by voice, and spelling comes last, walking the key entries in order so that each note is
// spelled in its own key.
void TidyResults(std::vector<NoteChordEntry>& results, int voices, int placeMode) {
    // Voices index slots 1 to 15, so a larger number would reach past them.
    voices = std::clamp(voices, 0, kVoiceSlots);
    // Index 0 can stand for no open tie, because DoItNow puts a key entry first in the list.
    int32_t openTie = 0;
    for (size_t k = 0; k < results.size(); ++k) {
        NoteChordEntry& e = results[k];
        if (e.kind != harm::kpNOTE_TYPE)
            continue;
        if (k >= 1 && results[k - 1].kind == harm::kpCHORD_TYPE)
            e.afterChord = 1;
        // Each tied note remembers the start before it: starts at 3 and 4 and an end at 5 get the
        // links 0, 3 and 4.
        if (e.tie == harm::kpSTART_TIE) {
            e.tieLink = openTie;
            openTie = static_cast<int32_t>(k);
        } else if (e.tie == harm::kpEND_TIE) {
            e.tieLink = openTie;
            openTie = 0;
        } else {
            e.tieLink = 0;
        }
        // The melody's own note stays in slot 0 (a guitar voicing sends it among the strings).
        if (e.voiceTags[0] != harm::kMelodyVoiceTag)
            for (int s = 1; s < harm::kEntrySlots; ++s)
                if (e.midiNotes[s] && e.voiceTags[s] == harm::kMelodyVoiceTag) {
                    // Pitch, tag and spelling describe one note and have to move together.
                    std::swap(e.midiNotes[0], e.midiNotes[s]);
                    std::swap(e.voiceTags[0], e.voiceTags[s]);
                    std::swap(e.spelling[0], e.spelling[s]);
                    break;
                }
        // Pitches outside 9 to 127 are silenced before the sort, so they sink to the end with the
        // empty slots.
        for (int s = 1; s <= kVoiceSlots; ++s)
            if (e.midiNotes[s] < kLowestKeptMidi || e.midiNotes[s] > kHighestKeptMidi)
                e.midiNotes[s] = 0;
        // Highest first, empty slots last; tags and spellings move with their notes.
        int order[kVoiceSlots];
        // Slot numbers are sorted instead of notes, so that one order can be applied to all three
        // arrays: pitches 60, 0, 67 give the order 3, 1, 2. Equal pitches keep their order because
        // the sort is stable.
        for (int s = 0; s < kVoiceSlots; ++s)
            order[s] = s + 1;
        std::stable_sort(order, order + kVoiceSlots, [&e](int a, int b) { return e.midiNotes[a] > e.midiNotes[b]; });
        uint8_t notes[kVoiceSlots + 1], tags[kVoiceSlots + 1];
        int8_t spellings[kVoiceSlots + 1];
        for (int s = 0; s < kVoiceSlots; ++s) {
            notes[s] = e.midiNotes[order[s]];
            tags[s] = e.voiceTags[order[s]];
            spellings[s] = e.spelling[order[s]];
        }
        for (int s = 0; s < kVoiceSlots; ++s) {
            e.midiNotes[s + 1] = notes[s];
            e.voiceTags[s + 1] = tags[s];
            e.spelling[s + 1] = spellings[s];
        }
    }
    if (placeMode == harm::kSelectedStaff)
        for (NoteChordEntry& e : results) {
            if (e.kind != harm::kpNOTE_TYPE)
                continue;
            // On a single staff a unison between harmony voices is written once: 67, 64, 64, 60
            // becomes 67, 64, 0, 60. The later slot is emptied and the voices below keep their
            // places.
            for (int w = 2; w <= voices; ++w)
                for (int u = 1; u < w; ++u)
                    if (e.midiNotes[w] && e.midiNotes[w] == e.midiNotes[u]) {
                        e.midiNotes[w] = 0;
                        break;
                    }
        }
    // A pass of its own, because it compares notes across entries and needs the slots of both ends
    // in final order.
    for (size_t k = 0; k < results.size(); ++k) {
        NoteChordEntry& e = results[k];
        if (e.kind != harm::kpNOTE_TYPE)
            continue;
        const int32_t t = e.tieLink;
        const bool linked = t >= 1 && static_cast<size_t>(t) < results.size();
        for (int v = 1; v <= voices; ++v) {
            if (e.tie == harm::kpEND_TIE) {
                if (linked) {
                    NoteChordEntry& start = results[static_cast<size_t>(t)];
                    // A voice stays tied only when it holds its pitch; if the harmony moves under
                    // a held melody note, both ends lose the tie.
                    const bool same = e.midiNotes[v] == start.midiNotes[v];
                    e.tieCodes[v] = same ? harm::kTiedFromPrevious : harm::kTieNone;
                    start.tieCodes[v] = same ? harm::kTieForward : harm::kTieNone;
                } else {
                    e.tieCodes[v] = harm::kTieNone;
                }
            } else if (e.tie == harm::kpSTART_TIE) {
                e.tieCodes[v] = harm::kTieForward;
                // A note in the middle of a chain settles the note before it: that one was given a
                // forward tie in its own turn and loses it here if this voice has moved.
                if (linked) {
                    NoteChordEntry& start = results[static_cast<size_t>(t)];
                    start.tieCodes[v] = e.midiNotes[v] == start.midiNotes[v] ? harm::kTieForward : harm::kTieNone;
                }
            } else {
                e.tieCodes[v] = harm::kTieUnset;
            }
        }
    }
    int tonic = 0, minorOffset = 0;
    for (NoteChordEntry& e : results) {
        if (e.kind == harm::kpKEY_TIME_SIG_TYPE) {
            const uint16_t keyWord = static_cast<uint16_t>(e.rootOrPitch);
            minorOffset = (keyWord & harm::kpKEY_MAJ_MIN_MASK) == harm::kpKEY_IS_MINOR ? 2 : 0;
            // The low byte is a signed count of fifths, and each fifth is 7 semitones: 2 sharps
            // give 14 % 12 = 2, one flat gives -7 + 12 = 5. The added 12 keeps flat keys from
            // going negative.
            tonic = ((static_cast<int8_t>(keyWord & 0xFF) * 7) % 12 + 12) % 12;
            continue;
        }
        if (e.kind != harm::kpNOTE_TYPE)
            continue;
        // There can be fewer pairs than slots, so the loop stops at the last pair even if more
        // voices were asked for.
        for (int v = 1; v <= std::min(voices, harm::kHarmonyPairs - 1); ++v) {
            if (e.midiNotes[v] == 0)
                continue;
            int16_t displacement = 0, alteration = 0;
            Spell(e.midiNotes[v], tonic, minorOffset, e.spelling[v] < 0, displacement, alteration);
            e.SetPair(v, displacement, alteration);
        }
        // Two notes on the same line or space, such as a natural and its sharp, cannot share a
        // chord on one staff, so the later one is dropped. The comparison starts at pair 0 and so
        // includes the melody.
        if (placeMode == harm::kSelectedStaff)
            for (int w = 1; w <= std::min(voices, harm::kHarmonyPairs - 1); ++w)
                for (int u = 0; u < w; ++u)
                    if (!e.PairEmpty(w) && e.PairDisplacement(w) == e.PairDisplacement(u)) {
                        e.SetPair(w, harm::kEmptyPitch, harm::kEmptyPitch);
                        break;
                    }
    }
}

// On failure both lists give back their memory through the swap and false is returned, leaving the
// caller to tell the user. The exceptions reserve throws for lack of memory or an impossible size
// both derive from std::exception.
bool AllocateRunEntries(size_t capacity, std::vector<NoteChordEntry>& section, std::vector<NoteChordEntry>& results) {
    try {
        section.clear();
        results.clear();
        section.reserve(capacity + 2);
        results.reserve(capacity);
        return true;
    } catch (const std::exception&) {
        std::vector<NoteChordEntry>().swap(section);
        std::vector<NoteChordEntry>().swap(results);
        return false;
    }
}

// Checks and questions come first and can leave without touching the score. Then the entries are
// counted, read and harmonized by key section, and the tidied list goes to one writer. The caller
// has the undoable edit open and the presets alive.
void DoItNow() {
    const PlugInRegion* region = Globals().selection;
    if (!region)
        return;
    if (!CheckHarmonyFile()) {
        ShowMessage(LoadPluginString(kCannotFind) + "\"" + HarmonyFilePath() + "\"." + LoadPluginString(kSameFolder),
                    LoadPluginString(kFileMissing), MB_OK);
        return;
    }
    harm::EngineMessageBox() = [](const std::string& caption, const std::string& text) {
        ShowMessage(text, caption, MB_OK);
    };
    RunSelection sel;
    sel.list = region->start.iuList;
    sel.slot = region->start.iuSlot;
    sel.first = region->start.meas;
    sel.last = region->end.meas;
    sel.startPosition = region->start.duraPos;
    sel.endPosition = region->end.duraPos;
    const PlugInRegion& score = Globals().score;
    const int16_t melodyStaff = pdk::SX_SlotToInst(sel.slot, sel.list, kVersion);
    // The score's first staff decides the key of each measure, whichever staff the melody is on.
    const int16_t keyStaff = pdk::SX_SlotToInst(score.start.iuSlot, score.start.iuList, kVersion);
    const auto keyOf = [keyStaff](int16_t m) {
        return static_cast<uint16_t>(pdk::SX_GetKeySig(keyStaff, m, 0, nullptr, kVersion));
    };

    // The chords of the melody's staff, or when it has none in the selection those of every staff.
    bool melodyChords = false;
    // One chord inside the selection is enough, so the search stops after the measure that holds
    // it.
    for (int16_t m = sel.first; m <= sel.last && !melodyChords; ++m)
        for (const ChordSymbol& chord : LoadChords(melodyStaff, m))
            melodyChords = melodyChords || sel.Holds(m, chord.position);
    std::vector<int16_t> chordSlots;
    if (melodyChords)
        chordSlots.push_back(sel.slot);
    else
        for (int16_t s = score.start.iuSlot; s >= 1 && s <= score.end.iuSlot; ++s)
            chordSlots.push_back(s);

    // A melody entry of several notes makes the melody polyphonic.
    bool polyphonic = false;
    for (int16_t m = sel.first; m <= sel.last && !polyphonic; ++m)
        for (int16_t layer = 0; layer < kLayers && !polyphonic; ++layer) {
            EXTGF2005a* frame = pdk::SX_LoadTGF(sel.list, sel.slot, m, layer, 0, kVersion);
            if (EXENTRY* entries = FrameEntries(frame)) {
                for (int i = 0; i < frame->entryCount; ++i)
                    polyphonic = polyphonic || (IsMelodyEntry(entries[i]) && sel.Holds(m, entries[i].elapsed) &&
                                                entries[i].noteCount > 1);
                ReleaseFrameEntries(frame);
            }
            // The frame is freed whether or not it had entries; the entries must be released
            // before this.
            pdk::SX_FreeTGF(frame, kVersion);
        }
    // Asked before the reading loop, since that loop reduces chords in the score itself. Anything
    // but OK leaves the music as it was.
    if (polyphonic &&
        ShowMessage(LoadPluginString(kPolyphonic), LoadPluginString(kPolyphonicCaption), MB_OKCANCEL) != IDOK)
        return;

    // Every entry of the selection is counted before any is read, so that both lists are made once.
    int32_t count = 1, melodyNotes = 0;
    for (int16_t m = sel.first; m <= sel.last; ++m) {
        count += 1;
        // The first measure and each change of key start a section, which brings one default chord
        // with it.
        if (m == sel.first || keyOf(m) != keyOf(static_cast<int16_t>(m - 1)))
            count += 1;
        for (const int16_t s : chordSlots)
            for (const ChordSymbol& chord : LoadChords(pdk::SX_SlotToInst(s, sel.list, kVersion), m))
                count += sel.Holds(m, chord.position) ? 1 : 0;
        for (int16_t layer = 0; layer < kLayers; ++layer) {
            EXTGF2005a* frame = pdk::SX_LoadTGF(sel.list, sel.slot, m, layer, 0, kVersion);
            if (EXENTRY* entries = FrameEntries(frame)) {
                for (int i = 0; i < frame->entryCount; ++i)
                    melodyNotes += IsMelodyEntry(entries[i]) && sel.Holds(m, entries[i].elapsed) ? 1 : 0;
                ReleaseFrameEntries(frame);
            }
            pdk::SX_FreeTGF(frame, kVersion);
        }
    }
    // A melody staff without notes in the selection gives nothing to harmonize: the run says so and changes nothing.
    if (melodyNotes == 0) {
        ShowMessage(LoadPluginString(kNoMelody), LoadPluginString(kCaption), MB_OK);
        return;
    }
    count += melodyNotes;
    std::vector<NoteChordEntry> results;
    // A reference to the engine's own list: what is pushed here is what HarmonizeSection works on,
    // with no copy between.
    std::vector<NoteChordEntry>& section = harm::NoteChordRecord().entries;
    if (!AllocateRunEntries(static_cast<size_t>(count) + 1, section, results)) {
        ShowMessage(LoadPluginString(kNoMemory), LoadPluginString(kNoMemoryCaption), MB_OK);
        return;
    }
    const WaitCursorScope busy;
    bool noChord = true;
    int32_t before = 0;
    for (int16_t m = sel.first; m <= sel.last; ++m) {
        const uint16_t key = keyOf(m);
        // A new key closes the section before its own key entry is pushed. before runs on, so bars
        // are still counted from the start of the selection.
        if (m != sel.first && key != keyOf(static_cast<int16_t>(m - 1))) {
            HarmonizeSection(static_cast<int32_t>(section.size()), results);
            section.clear();
        }
        section.push_back(KeyEntry(m, before, key));
        // True only right after a section has begun, when the key entry is its sole content.
        if (section.size() == 1)
            section.push_back(DefaultChord(m, key));
        // The melody is read in this same loop, when s reaches its slot, so the chord slots have
        // to include the melody's.
        for (const int16_t s : chordSlots)
            for (int16_t layer = 0; layer < kLayers; ++layer) {
                EXTGF2005a* frame = pdk::SX_LoadTGF(sel.list, s, m, layer, 0, kVersion);
                EXENTRY* entries = FrameEntries(frame);
                if (!entries) {
                    pdk::SX_FreeTGF(frame, kVersion);
                    continue;
                }
                const std::vector<ChordSymbol> chords = LoadChords(frame->staff, m);
                bool reduced = false;
                for (int i = 0; i < frame->entryCount; ++i) {
                    EXENTRY& entry = entries[i];
                    if (!sel.Holds(m, entry.elapsed))
                        continue;
                    // Goes false once a selected entry lies in a measure whose staff has chords,
                    // even if none of them starts at that entry.
                    noChord = noChord && chords.empty();
                    // A chord is read with the entry that begins at exactly its position. It is
                    // pushed before the melody note, so a chord and a note starting together
                    // already stand in the right order.
                    for (const ChordSymbol& chord : chords)
                        if (chord.position == entry.elapsed)
                            section.push_back(ChordEntry(chord, m, before, entry, s, layer));
                    if (s == sel.slot && IsMelodyEntry(entry)) {
                        NoteChordEntry note;
                        reduced = NoteEntry(entry, m, before, s, layer, note) || reduced;
                        section.push_back(note);
                    }
                }
                ReleaseFrameEntries(frame);
                // Only a frame whose chords were reduced is written back, after its entries have
                // been unlocked and before it is freed.
                if (reduced)
                    pdk::SX_SaveTGF(frame, kVersion);
                pdk::SX_FreeTGF(frame, kVersion);
            }
        // The real length of the measure is added, so changes of metre shift the following entries
        // correctly on the grid of equal bars.
        before += MeasureDuration(m);
    }
    // The last section has no key change after it and is harmonized here.
    HarmonizeSection(static_cast<int32_t>(section.size()), results);
    section.clear();
    // The same preset and number that HarmonizeSection gave the engine; without presets there are
    // 0 voices.
    const int voices =
        harm::HarmPresetArray() ? harm::PresetVoices(*harm::HarmPresetArray(), harm::UserPrefs().SelectedPreset) : 0;
    const int mode = harm::UserPrefs().PlaceVoicesMode;
    TidyResults(results, voices, mode);
    if (mode == harm::kSelectedStaff)
        WriteToSelectedStaff(results, voices);
    else if (mode == harm::kStavesAdded)
        WriteToAddedStaves(results, voices);
    else
        WriteToExistingStaves(results, voices);
    // Told only after writing, because a selection without chords is still harmonized on the
    // default chord of each key.
    if (noChord)
        ShowMessage(LoadPluginString(kNoChords), LoadPluginString(kNoChordsCaption), MB_OK);
}

} // namespace autoharm
