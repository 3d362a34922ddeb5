/*
 * Turns notes, chord symbols and expressions into play packets. ScheduleEntryNotes and
 * ScheduleChordSymbol build note-ons and note-offs with NotePacket and pass them through Schedule,
 * which picks the playback queue or the capture list by run type. When a packet is refused they
 * store their place in the caller's NoteResume and return false, so the caller goes on by passing
 * the same record with the same input. ChordKeys fills a key array of the form ScheduleChordSymbol
 * takes. The expression functions schedule nothing: they fill in kind, flags, count and values and
 * leave time, staff and route to the caller.
 */
#include "Mensor/Play/NotePackets.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordFretboard.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/PlaybackRoute.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t kFullVelocityPercent = 100;
// Note-ons use the value slots up to value4, the velocity percentage; note-offs carry the key
// alone and pass a count of 1.
constexpr uint8_t kNoteOnValues = 4;
constexpr int kHighestRoute = kRouteCount - 1;
// Playback passes over a note with this flag: hidden entries after it play it in its place (an ornament's notes).
constexpr uint32_t kPlaybackMutedNote = 0x00400000;

PLAYPACKET NotePacket(const NoteSource& source, int32_t time, uint8_t kind, uint8_t count, int16_t key) {
    PLAYPACKET p;
    p.time = time;
    // The packet's staff is the source's staffIndex, while the source's staff goes into sourceKey;
    // the two are not interchangeable.
    p.staff = source.staffIndex;
    p.sourceKey = source.staff;
    p.layerKey = source.layerKey;
    p.route = static_cast<int16_t>(std::min<int>(source.route, kHighestRoute));
    p.kind = kind;
    p.count = count;
    p.value1 = key;
    p.flags = PlayPacketFlag::kLateDelivery;
    return p;
}

// The tone code keeps its displacement (on a percussion staff: the staff position) above bit 4.
constexpr int kToneCodeStepShift = 4;
constexpr uint8_t kHighestKey = 127;

// A percussion note plays the key its note type has in the percussion MIDI map: the type kept with the note, else
// the type the staff's percussion map places where the note stands. -1 when the map has no key for it.
int PercussionNoteKey(const NoteRec& note, int32_t entry, int32_t map) {
    // Type 0 means that no type is known. An entry number of 0 skips the stored type and goes
    // straight to the staff position, so a tone code of 50 asks for position 50 >> 4 = 3.
    uint16_t type = entry != 0 ? NoteCodeRec(entry, static_cast<int16_t>(note.GetNoteID())).noteType : 0;
    if (type == 0)
        type = GetPercussionNoteTypeAtPosition(static_cast<int16_t>(note.GetToneCode() >> kToneCodeStepShift));
    if (type == 0)
        return -1;
    const uint8_t key = GetKeyOfTypeForRef(map, type);
    return key <= kHighestKey ? key : -1;
}

bool Schedule(const PLAYPACKET& p, int16_t runType) {
    // Every run type but kPlay captures, the performance file's type 4 included.
    return SchedulePlayPacket(p, runType != RunType::kPlay);
}

// A note ends one MDUR before its end, so that the next note on its key starts after it (not in the MIDI file).
int32_t NoteEnd(int32_t end, int16_t runType) {
    return runType == kFileCaptureRunType ? end : end - 1;
}

// Chord symbols sound with the root below middle C and the alternate bass an octave lower.
constexpr int kChordRootOctave = -1;
constexpr int kChordBassOctave = -2;
constexpr int8_t kMajorTriad[] = {4, 7};
constexpr int8_t kMinorTriad[] = {3, 7};
// Suffix playback keys: six semitone offsets above the root per incident; 0 ends the incident.
constexpr int kSuffixKeysPerIncident = 6;
constexpr int16_t kChordVelocityPercent = 100;
constexpr int kPitchClasses = 12;

// The key of a chord word (degree and alteration) in the key, octaves away from the middle octave; -1 when none.
int ChordWordKey(uint16_t word, const KeySigInfo& key, int octaves) {
    NoteRec root, unused;
    ChordRootBass{word, 0}.RootBassToNotes(root, unused);
    // An octave is as many keys as the key signature has divisions, 12 if it gives none. With 12,
    // a root at 60 becomes 48 for octaves = -1 and 36 for -2. A low pitch can come out negative
    // here, which callers treat as no key.
    const int divisions = key.GetChromaticDivisions() > 0 ? key.GetChromaticDivisions() : 12;
    const int k = key.NoteToMidi(root, NotePitchContext(&key, 0u, 0), -1, 0);
    return k <= 0 ? -1 : k + octaves * divisions;
}

// Writes into the caller's array, which must hold maximum keys. Keys outside 0-127 and keys beyond
// the maximum are dropped silently; duplicates stay.
class KeyList {
public:
    KeyList(uint8_t* keys, int maximum) : keys_(keys), maximum_(maximum) {}
    void Add(int key) {
        if (count_ < maximum_ && key >= 0 && key <= kHighestKey)
            keys_[count_++] = static_cast<uint8_t>(key);
    }
    int Count() const { return count_; }

private:
    uint8_t* keys_;
    int maximum_;
    int count_ = 0;
};

// The suffix's playback keys above the base; false when the suffix has none stored.
bool AddSuffixKeys(int16_t suffix, int base, KeyList& list) {
    const auto cmper = static_cast<uint16_t>(suffix);
    // A suffix of 0 or less has no incidents, so the result is false and ChordKeys falls back to a
    // triad.
    const int incidents = suffix > 0 ? CountOtherIncis(OtherTag::ChordSuffixPlayback, cmper) : 0;
    for (int i = 0; i < incidents; ++i) {
        int16_t offsets[kSuffixKeysPerIncident] = {};
        if (!LoadOtherInci(OtherTag::ChordSuffixPlayback, cmper, static_cast<int16_t>(i), offsets))
            return i > 0;
        for (const int16_t offset : offsets) {
            // Only this incident ends here; the next one is still read. Offsets 4, 7, 10, 0 on
            // base 48 add 52, 55 and 58.
            if (offset == 0)
                break;
            list.Add(base + offset);
        }
    }
    return incidents > 0;
}

} // namespace

// A position p in the measure is scheduled at time + p - range.start: with time 10000 and a range
// starting at 512, position 1024 plays at 10512.
bool ScheduleEntryNotes(const TENTRY* entries, int count, const PLAYDELTA* deltas, const NoteSource& source,
                        int32_t time, NoteResume& resume, int16_t runType, const MeasureRange& range,
                        const KeySigInfo& key) {
    const bool resuming = resume.pending;
    int e = resuming ? resume.entry : 0;
    // Only the pending flag is cleared; entry, note and noteOnDone are still read below to find
    // the place to resume.
    resume.pending = false;
    for (; e < count && entries[e].IsValid(); ++e) {
        const TENTRY& entry = entries[e];
        if (!entry.IsNote())
            continue;
        const NotePitchContext context(&key, entry.ef, entry.entnum);
        const int32_t start = entry.elldur;
        // The cap keeps n inside the entry's own block of deltas, which is kMaxEntryNotes long.
        const int notes = std::min(entry.NoteCount(), kMaxEntryNotes);
        int n = resuming && e == resume.entry ? resume.note : 0;
        for (; n < notes; ++n) {
            const NoteRec& note = entry.notes[n];
            if (note.flags & kPlaybackMutedNote)
                continue;
            const PLAYDELTA& delta = deltas[e * kMaxEntryNotes + n];
            const int midiKey = delta.percussionMap >= 0
                                    ? PercussionNoteKey(note, entry.entnum, delta.percussionMap)
                                    : key.NoteToMidi(note, context, -1, entry.entnum) + delta.keyOffset;
            if (midiKey < 0 || midiKey > 127)
                continue;
            const auto k = static_cast<int16_t>(midiKey);
            // True just for the note whose note-off was refused last time. Its note-on is already
            // queued, so repeating it would sound the note twice.
            const bool onDone = resuming && e == resume.entry && n == resume.note && resume.noteOnDone;
            const int32_t onPosition = start + delta.startOffset;
            bool continues = false;
            if (!onDone && (note.flags & NoteFlag::TiedPrevious)) {
                // The search uses the written start without startOffset, because a note tied
                // onward leaves its note-off exactly at its written end. If none is found, this
                // note sounds anew; if one is withdrawn, the note-off scheduled below ends the
                // whole tie.
                const int32_t at = time + start - range.start;
                const auto route = static_cast<uint8_t>(source.route);
                continues = runType == RunType::kPlay
                                ? RemoveMatchingPlayPacket(at, PlayPacketKind::PP_NOTEOFF, 0, route, 1, k, 0, 0, 0) >= 0
                                : RemoveMatchingCapturedPacket(at, PlayPacketKind::PP_NOTEOFF, route, 1, k);
            }
            if (!onDone && !continues && range.ReachesBack(onPosition, time) && onPosition < range.end) {
                PLAYPACKET on =
                    NotePacket(source, time + onPosition - range.start, PlayPacketKind::PP_NOTEON, kNoteOnValues, k);
                on.value2 = delta.velocityOffset;
                on.value4 = static_cast<int16_t>(kFullVelocityPercent + delta.velocityPercentOffset);
                if (!Schedule(on, runType)) {
                    resume = NoteResume{true, e, n, false};
                    return false;
                }
            }
            // A note at 1024 lasting 1024 ends at 2047, or at 2048 in the file capture or when
            // tied onward. An explicit endOffset replaces the one-MDUR gap. A startOffset of 1010
            // moves the note-on to 2034, and the minimum length then pushes the end to 2066.
            int32_t offPosition = start + entry.actdur;
            if (!(note.flags & NoteFlag::TiedNext)) {
                offPosition += delta.endOffset;
                if (delta.endOffset == 0 && runType != kFileCaptureRunType)
                    --offPosition;
                offPosition = std::max(offPosition, onPosition + kShortestNote);
            }
            // An end exactly on range.end still counts, whereas a note-on there does not. The test
            // is independent of the note-on, so a note may get only its note-off in this range.
            if (range.ReachesBack(offPosition, time) && offPosition - 1 < range.end) {
                const PLAYPACKET off =
                    NotePacket(source, time + offPosition - range.start, PlayPacketKind::PP_NOTEOFF, 1, k);
                if (!Schedule(off, runType)) {
                    resume = NoteResume{true, e, n, true};
                    return false;
                }
            }
        }
    }
    return true;
}

int ChordKeys(const ChordAssign& chord, uint8_t* keys, int maximum, bool forceSuffix, const KeySigInfo& key) {
    constexpr uint16_t kNoChordSymbol = 0x0100;
    const int base = ChordWordKey(chord.showPlay, key, kChordRootOctave);
    // A negative base also covers a root that fell below key 0 after the octave shift; nothing is
    // added then, not even the bass.
    if ((chord.capoData & kNoChordSymbol) || base < 0)
        return 0;
    // Keys are added in order of importance to the limit: when the array fills up, the fretboard
    // keys at the end are the first to be lost.
    KeyList list(keys, maximum);
    if (chord.showPlay & ChordAssign::kPlayRoot)
        list.Add(base);
    if (chord.PlaysBass())
        list.Add(ChordWordKey(chord.altBass, key, kChordBassOctave));
    // AddSuffixKeys does its adding inside this condition, and the triad follows only if it
    // reports no stored keys. It must stay last, so that it runs only when the chord or
    // forceSuffix asks for it.
    if (((chord.showPlay & ChordAssign::kPlayChord) || forceSuffix) && !AddSuffixKeys(chord.suffix, base, list))
        for (const int8_t interval : (chord.showPlay & ChordAssign::kMinor) ? kMinorTriad : kMajorTriad)
            list.Add(base + interval);
    // Fretboards exist for keys of twelve divisions only.
    if ((chord.showPlay & ChordAssign::kPlayFretboard) && key.GetChromaticDivisions() == kPitchClasses) {
        uint8_t fretted[kMaxFretStrings];
        // The fretboard lookup takes the root as a pitch class from 0 to 11, so base 50 gives 2.
        const int n =
            ChordFretboardKeys(chord, (base % kPitchClasses + kPitchClasses) % kPitchClasses, fretted, kMaxFretStrings);
        for (int i = 0; i < n; ++i)
            list.Add(fretted[i]);
    }
    return list.Count();
}

bool ScheduleChordSymbol(const NoteSource& source, const uint8_t* keys, int count, int32_t time, int32_t start,
                         int32_t end, NoteResume& resume, int16_t runType, const MeasureRange& range) {
    // For chord symbols the resume record's entry holds the index into keys, and its note stays 0.
    int k = resume.pending ? resume.entry : 0;
    bool onDone = resume.pending && resume.noteOnDone;
    resume.pending = false;
    // From 0 to 1024 the keys end at 1023 in a play run; from 0 to 20 they are held until 32.
    const int32_t off = std::max(NoteEnd(end, runType), start + kShortestNote);
    // Resetting onDone in the step limits the skipped note-on to the key resumed at; later keys
    // get both packets.
    for (; k < count; ++k, onDone = false) {
        const auto key = static_cast<int16_t>(keys[k]);
        if (!onDone && range.Holds(start)) {
            PLAYPACKET on =
                NotePacket(source, time + start - range.start, PlayPacketKind::PP_NOTEON, kNoteOnValues, key);
            on.value4 = kChordVelocityPercent;
            if (!Schedule(on, runType)) {
                resume = NoteResume{true, k, 0, false};
                return false;
            }
        }
        if (off >= range.start && off - 1 < range.end &&
            !Schedule(NotePacket(source, time + off - range.start, PlayPacketKind::PP_NOTEOFF, 1, key), runType)) {
            resume = NoteResume{true, k, 0, true};
            return false;
        }
    }
    return true;
}

// Kind and flags are written before the type is examined, so the packet is already changed when
// the result is false and must not be scheduled then.
bool ExpressionPacketValues(const ExpressionPlayback& playback, const int16_t* playbackRecord, PLAYPACKET& packet) {
    using namespace PlayPacketKind;
    constexpr int32_t kShortestBeat = 129, kLongestBeat = 4096, kDefaultBeat = 1024;
    packet.kind = playback.type;
    packet.flags = PlayPacketFlag::kAbsolute;
    std::vector<int16_t> values;
    switch (playback.type) {
    case 0:
    case ExpressionPlayback::kSwing:
    case ExpressionPlayback::kPercussionMap:
    case PP_SYSEX:
        return false;
    case PP_TEMPO: {
        // A beat unit outside 129-4096 is ignored and the quarter note of 1024 taken. 120 such
        // beats a minute are 2.048 MDUR per driver tick, stored times 65536.
        const bool given =
            playback.secondValue && playback.auxdata1 >= kShortestBeat && playback.auxdata1 <= kLongestBeat;
        packet.SetLong14(TempoFromBeatsPerMinute(playback.value, given ? playback.auxdata1 : kDefaultBeat, nullptr));
        packet.count = 2;
        return true;
    }
    case ExpressionPlayback::kTwoValues:
    case PP_PATCH:
        values = {playback.value, playback.auxdata1};
        break;
    case PP_CONTROLLER:
        // The order is the reverse of a patch's: auxdata1 comes first and the expression's value
        // second.
        values = {playback.auxdata1, playback.value};
        break;
    case PP_RAWMIDI: {
        // A count and up to five values: a status byte and its data bytes.
        const int n = std::clamp<int>(playbackRecord ? playbackRecord[0] : 0, 0, 3);
        if (n == 0)
            return false;
        values.assign(playbackRecord + 1, playbackRecord + 1 + n);
        break;
    }
    default:
        values = {playback.value};
        break;
    }
    int16_t* slots[] = {&packet.value1, &packet.value2, &packet.value3};
    for (size_t i = 0; i < values.size(); ++i)
        *slots[i] = values[i];
    // A raw message counts its bytes; the other kinds count one more than their values.
    packet.count = static_cast<uint8_t>(values.size() + (playback.type == PP_RAWMIDI ? 0 : 1));
    return true;
}

bool SweepPacketValues(const ExpressionPlayback& playback, int32_t change, PLAYPACKET& packet) {
    using namespace PlayPacketKind;
    // Raw MIDI has to be turned away here, since the call below passes no playback record. The
    // remaining kinds without a packet are refused by ExpressionPacketValues itself.
    if (playback.type == PP_TEMPO || playback.type == PP_PATCH || playback.type == PP_RAWMIDI)
        return false;
    // The copy keeps auxdata1, so a controller step still addresses the same controller. A change
    // beyond 16 bits is held at the limit instead of wrapping: 40000 becomes 32767.
    ExpressionPlayback step = playback;
    step.value = static_cast<int16_t>(std::clamp<int32_t>(change, INT16_MIN, INT16_MAX));
    if (!ExpressionPacketValues(step, nullptr, packet))
        return false;
    // Value mode 2: relative to the state (for every kind but tempo changes).
    packet.flags = PlayPacketFlag::kPerMille;
    // A resounding step follows the notes that start with it.
    if (playback.type == PP_RESOUND)
        packet.flags |= PlayPacketFlag::kLateDelivery;
    return true;
}
