// The measure loop of a MIDI file import: per measure the time signature, the key, tempo changes, and the notes of
// every staff set-up record quantised and written into its staves.
#include "MidiFile.h"
#include "MidiStaffSetup.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/GeneralMidiPercussion.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Nutx/SyllableScan.h"
#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/ExpressivePlaybackRecord.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/MidiDataValues.h"
#include "Mensor/Play/MidiLogger.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Mensor/Play/SplitStaves.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Midi/MidiImportOptionValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The expressive-playback record (cmper 1, 36 bytes) and its style word (int16 at byte 12); style 1 is none.
constexpr uint16_t kPlaybackStyleCmper = 1;
constexpr int kPlaybackStyleBytes = 36, kPlaybackStyleWord = 6;
constexpr int16_t kNoExpressivePlayback = 1;
// The bank selects of a patch, and how far (EDU) its messages may lie apart: a 128th.
constexpr uint8_t kBankMsb = 0, kBankLsb = 32;
constexpr int32_t kPatchWindow = QUARTER / 32;

// Room for a dense measure of many notes: a note that finds no room would be lost.
constexpr int kScrbSlots = 512;
// The end marker and one spare slot stay free.
constexpr int kMostCollectedNotes = kScrbSlots - 2;
constexpr int kMostBeats = kBeatMapSize - 2;
constexpr int kTranscribedLayer = 0;
constexpr int kDrumFeetLayer = 1;
constexpr int16_t kLastMeasure = kMidiLastMeasure;
constexpr int kLargestBeatPower = 12;
constexpr int32_t kTempoUnit = 1000;
constexpr uint8_t kMinorMode = 1;
constexpr int kKeyLookAheadMeasures = 2;
// A file's time that its events leave empty makes at most this many measures in a row: a note held on ends in the
// last of them, and the music after a longer silence follows them. The measures stay proportional to the events.
constexpr int kMostSilentMeasures = 16;

// Meta sweeps of track 0 that keep the first event before the measure end.
class FirstMetaSweeper : public MidiTrackSweeper {
public:
    FirstMetaSweeper(const uint8_t* list, int32_t end) {
        metaList = list;
        endTick = end;
    }
    void OnEvent(const uint8_t* event, int32_t) override {
        if (!found) {
            found = true;
            std::memcpy(data, event + 3, event[2] < sizeof data ? event[2] : sizeof data);
            length = event[2];
        }
    }
    bool found = false;
    uint8_t data[4] = {};
    int length = 0;
};

class TempoSweeper : public MidiTrackSweeper {
public:
    explicit TempoSweeper(int32_t end) {
        metaList = MidiMeta::kTempoList;
        endTick = end;
    }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        if (event[2] >= 3)
            tempos.push_back({tick, event[3] << 16 | event[4] << 8 | event[5]});
    }
    struct Tempo {
        int32_t tick;
        int32_t micros;
    };
    std::vector<Tempo> tempos;
};

class MarkerSweeper : public MidiTrackSweeper {
public:
    explicit MarkerSweeper(int32_t end) {
        metaList = MidiMeta::kMarkerList;
        endTick = end;
    }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        markers.push_back({tick, std::string(reinterpret_cast<const char*>(event + 3), event[2])});
    }
    struct Marker {
        int32_t tick;
        std::string text; // at most the bytes a meta event keeps, in the system code page
    };
    std::vector<Marker> markers;
};

// The lyric events of a track before an end tick.
class LyricSweeper : public MidiTrackSweeper {
public:
    explicit LyricSweeper(int32_t end) {
        metaList = MidiMeta::kLyricList;
        endTick = end;
    }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        syllables.push_back({tick, std::string(reinterpret_cast<const char*>(event + 3), event[2])});
    }
    struct Syllable {
        int32_t tick;
        std::string text;
    };
    std::vector<Syllable> syllables;
};

// The events that the import makes notation of: notes, the other channel messages (as MIDI expressions), tempo,
// time and key signatures and markers; the end of the track and the events read over are not among them.
class NotatedEndSweeper : public MidiTrackSweeper {
public:
    NotatedEndSweeper() {
        stopOnNotes = true;
        stopOnChannel = true;
        metaList = kNotatedMeta;
    }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        const uint8_t kind = event[0] & 0xF0;
        // A note that ends at a tick needs the music before it; any other event needs the measure it falls in.
        if (kind == MidiStatus::kNoteOff || (kind == MidiStatus::kNoteOn && event[2] == 0)) {
            lastRelease = std::max(lastRelease, tick);
        } else {
            lastEvent = std::max(lastEvent, tick);
            starts.push_back(tick);
        }
    }
    // The first tick at or after the given one where an event other than a release falls; INT32_MAX for none.
    // The starts are sorted once every track was swept.
    int32_t NextStart(int32_t tick) const {
        const auto at = std::lower_bound(starts.begin(), starts.end(), tick);
        return at == starts.end() ? INT32_MAX : *at;
    }
    int32_t lastRelease = -1;
    int32_t lastEvent = -1;
    std::vector<int32_t> starts;

private:
    static constexpr uint8_t kNotatedMeta[] = {MidiMeta::kTempo, MidiMeta::kTimeSignature, MidiMeta::kKeySignature,
                                               MidiMeta::kMarker, 0};
};

class NoteSweeper : public MidiTrackSweeper {
public:
    explicit NoteSweeper(int32_t end) {
        stopOnNotes = true;
        endTick = end;
    }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        notes.push_back({tick, {event[0], event[1], event[2]}});
    }
    struct Note {
        int32_t tick;
        uint8_t bytes[3];
    };
    std::vector<Note> notes;
};

// The ticks of every note struck.
class AttackSweeper : public MidiTrackSweeper {
public:
    AttackSweeper() { stopOnNotes = true; }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        if ((event[0] & 0xF0) == MidiStatus::kNoteOn && event[2] != 0)
            ticks.push_back(tick);
    }
    std::vector<int32_t> ticks;
};

// Controllers, program changes, pressure and pitch wheel of a channel (255: any) before the end tick.
class ContinuousDataSweeper : public MidiTrackSweeper {
public:
    // With all channels, those of the mask (bit n: channel n).
    ContinuousDataSweeper(uint8_t channel, int32_t end, uint16_t mask) : channel(channel), mask(mask) {
        stopOnChannel = true;
        endTick = end;
    }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        const uint8_t kind = event[0] & 0xF0;
        if (kind < MidiStatus::kPolyPressure || kind >= MidiStatus::kSysex ||
            (channel != kMidiAllChannels && (event[0] & 0x0F) != channel) || !(mask >> (event[0] & 0x0F) & 1))
            return;
        const bool oneByte = kind == MidiStatus::kProgram || kind == MidiStatus::kChannelPressure;
        data.push_back({tick, kind, event[1], oneByte ? uint8_t(0) : event[2]});
    }
    struct Datum {
        int32_t tick;
        uint8_t status, data1, data2;
    };
    uint8_t channel;
    uint16_t mask;
    std::vector<Datum> data;
};

void ClearList(ScrbList& list, int slots) {
    list.SetSize(slots);
    for (int i = 0; i < slots; ++i)
        list[i].Clear();
    list[0].attack = list[0].release = kNoTime;
}

// Inserted before the notes of the same start; false when the list is full.
bool InsertNote(ScrbList& list, int32_t start, int32_t end, uint8_t key, uint8_t slot, uint8_t channel,
                uint8_t velocity, uint32_t flags, const ScrbAttachedDetail* detail = nullptr) {
    const int count = list.EndIndex();
    if (count >= kMostCollectedNotes)
        return false;
    int at = 0;
    while (at < count && list[at].attack < start)
        ++at;
    SCRBRECORD* records = list.GetPointer(0);
    std::memmove(records + at + 1, records + at, size_t(count + 1 - at) * sizeof(SCRBRECORD));
    SCRBRECORD& r = records[at];
    r.Clear();
    r.performedAttack = r.attack = start;
    r.performedRelease = r.release = end;
    r.key = key;
    r.notationKey = key;
    r.sourceSlot = slot;
    r.channel = channel;
    r.velocity = velocity;
    r.flags = ScrbFlag::kInUse | flags;
    if (detail)
        r.SetAttachedDetail(*detail);
    return true;
}

bool InRange(uint8_t key, uint8_t high, uint8_t low) {
    return high >= low ? key >= low && key <= high : key < high || key > low;
}

} // namespace

int32_t MidiFile::MeasureTicks(const TimeSig& ts) const {
    // At least one tick, so that every measure moves the read on.
    return std::max(1, MdurToTicks(ts.GetDuration()));
}

bool MidiFile::FindTimeSignature(TimeSig& ts) {
    FirstMetaSweeper sweep(MidiMeta::kTimeSignatureList, measureEnd);
    constexpr int kTimeSignatureBytes = 4;
    if (!sweep.Sweep(*this, 0) || !sweep.found || sweep.length < kTimeSignatureBytes)
        return false;
    int beats = sweep.data[0];
    const int power = sweep.data[1];
    // A numerator of 0 or a beat shorter than the smallest value would make a measure without length.
    if (beats == 0 || power > kLargestBeatPower)
        return false;
    int32_t beat = WHOLE >> power;
    if (beats == 6 || beats == 9 || beats == 12 || (beats == 3 && beat < QUARTER)) {
        beat *= 3;
        beats /= 3;
    }
    ts.beats = static_cast<int16_t>(beats);
    ts.beatDuration = static_cast<int16_t>(beat);
    ts.flags = 0;
    if (sweep.data[3] != 0)
        SetScale(sweep.data[3]);
    return true;
}

namespace {
KeyQuestionRunner keyQuestion = nullptr;
} // namespace

void SetKeyQuestionRunner(KeyQuestionRunner runner) {
    keyQuestion = runner;
}

bool MidiFile::FindKey(uint16_t& keyWord, int32_t lookAheadEnd, bool firstMeasure, int measure) {
    const MidiImportOptions& options = GetMidiImportOptions();
    if (options.keyMode == MidiKeyMode::kFromFile) {
        // Format 1 files often give the key in the instrument tracks, not in the first one: the first track that
        // holds a key signature before the measure end gives the measure's key; each track keeps its own.
        trackKeys.resize(size_t(trackCount), kNoTrackKey);
        int32_t found = kNoTrackKey;
        for (int t = 0; t < trackCount; ++t) {
            FirstMetaSweeper sweep(MidiMeta::kKeySignatureList, measureEnd);
            if (sweep.Sweep(*this, t) && sweep.found && sweep.length >= 2) {
                trackKeys[size_t(t)] = (sweep.data[1] == kMinorMode ? kMinorMode : 0) << 8 | sweep.data[0];
                found = found == kNoTrackKey ? trackKeys[size_t(t)] : found;
            }
        }
        if (found != kNoTrackKey)
            keyWord = static_cast<uint16_t>(found);
        return true;
    }
    if (options.keyMode != MidiKeyMode::kAnalyse && options.keyMode != MidiKeyMode::kAnalyseAndAsk)
        return true;
    int32_t counts[12] = {};
    for (int t = 0; t < trackCount; ++t) {
        MidiTrackKeyStrikesSweeper sweep(counts, lookAheadEnd);
        sweep.Sweep(*this, t);
    }
    const uint16_t result = AnalyseKeyStrikes(counts, keyWord, firstMeasure);
    if (firstMeasure) {
        analysedKey = result;
    } else {
        // A key changes only when two measures in a row suggest the same new one.
        if (result == keyWord) {
            keyPending = false;
            return true;
        }
        if (!keyPending || result != analysedKey) {
            analysedKey = result;
            keyPending = true;
            return true;
        }
        keyPending = false;
    }
    uint16_t taken = result;
    if (options.keyMode == MidiKeyMode::kAnalyseAndAsk && keyQuestion && !keyQuestion(taken, measure, firstMeasure))
        return false;
    keyWord = taken;
    return true;
}

uint16_t MidiFile::StaffSetupKey(const MidiStaffSetup& setup, int16_t measure, uint16_t measureKey) {
    const size_t track = setup.tracks[0];
    if (!IsNewDocument() || track >= trackKeys.size() || trackKeys[track] == kNoTrackKey ||
        static_cast<uint16_t>(trackKeys[track]) == measureKey || setup.percussion[0])
        return measureKey;
    // The record's track is in another key than the measure: its staves show their own.
    const auto key = static_cast<uint16_t>(trackKeys[track]);
    for (int s = 0; s < setup.staffCount && s < kMidiSetupStaves; ++s) {
        const int16_t staff = setup.staves[s].staff;
        if (staff <= 0)
            continue;
        StaffSpec spec;
        if (spec.LoadRecord(staff) && !(spec.instflag & IndependentFlag::Key)) {
            spec.instflag |= IndependentFlag::Key;
            spec.Save(staff);
        }
        FLOATS floats;
        floats.Load(staff, measure);
        floats.key = static_cast<int16_t>(key);
        floats.flag |= FloatsFlag::OwnKey;
        floats.Save(staff, measure);
    }
    return key;
}

void MidiFile::ImportTempos(int16_t measure) {
    int32_t lastPlaced = INT32_MIN;
    for (int t = 0; t < trackCount; ++t) {
        TempoSweeper sweep(measureEnd);
        sweep.Sweep(*this, t);
        for (const TempoSweeper::Tempo& event : sweep.tempos) {
            if (event.tick < measureStart || event.micros <= 0)
                continue;
            const int32_t position = TicksToMdur(event.tick - measureStart);
            if (position < lastPlaced)
                continue;
            lastPlaced = position;
            SaveTempoChange(measure, position, TempoChangeFromMicroseconds(event.micros));
            tempo = event.micros;
            // The file's own tempo at its start is the score's tempo, shown by the playback controls and written
            // by an export as its one tempo at the start.
            if (IsNewDocument() && measure == GetFirstMeasure() && position == 0)
                TakeStartingTempo(event.micros);
        }
    }
}

namespace {

// Where an attack lies in its quarter: on the beat, at the swung off-beat (two thirds), or elsewhere.
enum class BeatPlace { Down, Swung, Other };

BeatPlace PlaceInBeat(int32_t tick, int32_t quarter) {
    // A twenty-fourth of a quarter either way: a player's unevenness, not another rhythm.
    const int32_t tolerance = std::max(1, quarter / 24);
    const int32_t phase = tick % quarter;
    if (phase <= tolerance || quarter - phase <= tolerance)
        return BeatPlace::Down;
    return std::abs(phase - 2 * quarter / 3) <= tolerance ? BeatPlace::Swung : BeatPlace::Other;
}

} // namespace

void MidiFile::FindSwing() {
    swungBeats.clear();
    const int32_t quarter = division;
    if (quarter < 3)
        return;
    std::vector<int32_t> attacks;
    for (int t = 0; t < trackCount; ++t) {
        AttackSweeper sweep;
        sweep.Sweep(*this, t);
        attacks.insert(attacks.end(), sweep.ticks.begin(), sweep.ticks.end());
    }
    // A beat is swung when it holds a swung off-beat and nothing but the beat besides, in every track: a beat of
    // three triplet eighths, or one of straight eighths, keeps its rhythm on every staff.
    enum : uint8_t { kNone = 0, kSwung = 1, kOther = 2 };
    // Hours of music: an attack of a damaged file far past them is not looked at.
    constexpr size_t kMostSwingBeats = size_t(1) << 20;
    std::vector<uint8_t> beats;
    int swung = 0, other = 0;
    for (int32_t tick : attacks) {
        const size_t beat = size_t(tick / quarter);
        if (beat >= kMostSwingBeats)
            continue;
        if (beats.size() <= beat)
            beats.resize(beat + 1, kNone);
        // An attack just before the next beat belongs to it.
        const BeatPlace place = PlaceInBeat(tick, quarter);
        if (place == BeatPlace::Swung)
            beats[beat] |= kSwung;
        else if (place == BeatPlace::Other)
            beats[beat] |= kOther;
    }
    for (uint8_t beat : beats) {
        swung += beat == kSwung;
        other += (beat & kOther) != 0;
    }
    // A swung performance: most beats that hold an off-beat hold it at two thirds.
    constexpr int kFewestSwungBeats = 4;
    if (swung < kFewestSwungBeats || swung < 2 * other)
        return;
    swungBeats.resize(beats.size());
    for (size_t b = 0; b < beats.size(); ++b)
        swungBeats[b] = beats[b] == kSwung;
}

int32_t MidiFile::Straightened(int32_t tick) const {
    const int32_t quarter = division;
    if (swungBeats.empty() || tick < 0 || quarter < 3)
        return tick;
    const size_t beat = size_t(tick / quarter);
    if (beat >= swungBeats.size() || !swungBeats[beat])
        return tick;
    // The first two thirds of the quarter become its first half, the last third its second half.
    const int64_t start = int64_t(beat) * quarter, phase = tick - start, off = 2 * quarter / 3;
    const int64_t straight = phase <= off ? phase * (quarter / 2) / off
                                          : quarter / 2 + (phase - off) * (quarter - quarter / 2) / (quarter - off);
    return static_cast<int32_t>(start + straight);
}

void MidiFile::TakeStartingTempo(int32_t micros) {
    constexpr double kMicrosPerMinute = 60000000.0;
    constexpr int32_t kQuarter = 1024;
    constexpr int kSlowest = 1, kFastest = 999;
    DOCOPTIONBLOCK& options = GetDocOptions();
    const int32_t unit = options.playbackT27W1 > 0 ? options.playbackT27W1 : kQuarter;
    const long beats = std::lround(kMicrosPerMinute / micros * kQuarter / unit);
    options.playbackT53W3 = static_cast<int16_t>(std::clamp<long>(beats, kSlowest, kFastest));
    options.playbackT27W1 = static_cast<int16_t>(unit);
    SaveDocumentOptions();
}

void MidiFile::ImportMarkers(int16_t measure) {
    constexpr int16_t kBookmarkZoom = 100;
    MarkerSweeper sweep(measureEnd);
    sweep.Sweep(*this, 0);
    for (const MarkerSweeper::Marker& marker : sweep.markers) {
        if (marker.tick < measureStart)
            continue;
        std::u16string name;
        MultiByteToWideText(GetACP(), 0, marker.text, name);
        BookmarkRecord record;
        record.kind = BookmarkKind::kMeasure;
        record.zoom = kBookmarkZoom;
        record.position = measure;
        CreateBookmark(record, name);
    }
}

bool MidiLyricSyllable(std::string_view bytes, std::string& text) {
    constexpr size_t kMostLyricBytes = 127;
    constexpr uint8_t kRightQuote = 0x92;
    constexpr uint8_t kLeftQuote = 0x91;
    if (bytes.size() > kMostLyricBytes)
        return false;
    std::u16string syllable;
    for (char byte : bytes) {
        const auto c = static_cast<uint8_t>(byte);
        if (c == kLeftQuote)
            continue;
        syllable += c == '\n' ? u'\r' : c == kRightQuote ? u'\'' : static_cast<char16_t>(c);
    }
    // An empty syllable holds its note's place in the verse; one of several letters that ends no word is hyphenated.
    if (syllable.empty())
        syllable = u"\u00A0 ";
    else if (syllable.size() > 1 && syllable.back() != u' ')
        syllable += u'-';
    text.clear();
    for (char16_t c : syllable) {
        // The verse is caret text: a caret of the file is a literal one.
        if (c == u'^')
            text += '^';
        char bytesOut[4];
        text.append(bytesOut, PutUtf8(c, bytesOut));
    }
    return true;
}

void MidiFile::ImportLyrics(const MidiStaffSetup& setup, std::vector<bool>& tracksRead) {
    for (int slot = 0; slot < kMidiSetupTracks && setup.tracks[slot] != kMidiNoTrack; ++slot) {
        const int track = setup.tracks[slot];
        // Records that share a track (one per channel) take its lyrics once.
        if (track >= static_cast<int>(tracksRead.size()) || tracksRead[size_t(track)])
            continue;
        tracksRead[size_t(track)] = true;
        LyricSweeper sweep(measureEnd);
        sweep.Sweep(*this, track);
        const auto verse = static_cast<uint16_t>(track == 0 ? 1 : track);
        if (verseSyllables.size() <= verse)
            verseSyllables.resize(size_t(verse) + 1, -1);
        int32_t& syllables = verseSyllables[verse];
        if (syllables < 0)
            syllables = CountSyllables(TextTag::Verse, static_cast<int16_t>(verse));
        for (const LyricSweeper::Syllable& syllable : sweep.syllables) {
            std::string text;
            if (syllable.tick < measureStart)
                continue;
            if (!MidiLyricSyllable(syllable.text, text)) {
                ReportBufferOverrun(static_cast<intptr_t>(syllable.text.size()));
                continue;
            }
            AppendTextBytes(TextTag::Verse, verse, text.data(), static_cast<int>(text.size()));
            // A syllable of separators only (a line break) names no syllable of its own.
            const int32_t before = syllables;
            syllables = CountSyllables(TextTag::Verse, static_cast<int16_t>(verse));
            const auto number = static_cast<int16_t>(syllables > before ? before + 1 : 0);
            lyricList.push_back({syllable.tick, static_cast<int16_t>(track), number});
        }
    }
}

bool MidiFile::TakeSyllable(int track, int32_t tick, ScrbAttachedDetail& detail) {
    for (LYRICINFO& info : lyricList) {
        if (info.track != track || info.tick != tick)
            continue;
        info.track = -1;
        if (info.syllable <= 0)
            return false;
        detail = {1, DetailTag::VerseLyricAssign, static_cast<int16_t>(track == 0 ? 1 : track), info.syllable};
        return true;
    }
    return false;
}

void MidiFile::SaveTempoChange(int16_t measure, int32_t position, int32_t value) {
    int16_t words[kOtherInciSize / 2] = {};
    std::memcpy(words, &position, sizeof position);
    std::memcpy(words + 2, &value, sizeof value);
    words[4] = static_cast<int16_t>(kTempoUnit);
    const int count = CountOtherIncis(OtherTag::TempoChange, static_cast<uint16_t>(measure));
    for (int i = 0; i < count; ++i) {
        int32_t stored[kOtherInciSize / 4] = {};
        if (LoadOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(measure), static_cast<int16_t>(i), stored) &&
            stored[0] == position) {
            SaveOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(measure), static_cast<int16_t>(i), words);
            return;
        }
    }
    AppendOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(measure), words);
}

namespace {

// A volume or pan that the file sets at its very start is where the staff's channel starts in the mixer, so that the
// mixer, not a controller of the score, sets it. False when the staff has no channel of its own to take it.
bool TakeStartingMixerValue(int16_t staff, uint8_t controller, uint8_t value) {
    if (controller != kVolumeController && controller != kPanController)
        return false;
    constexpr int kFirstLayerEntry = 0;
    const int16_t route = GetPlaySpecRoute(uint16_t(staff), false, kFirstLayerEntry);
    if (route < 0 || !RouteExists(route))
        return false;
    const int16_t channel = LoadRoute(route).channel;
    if (channel < 0)
        return false;
    SV_ChannelPlaySpec spec;
    spec.Load(uint16_t(channel));
    const int16_t at = ClampMidiDataByte(value);
    if (controller == kVolumeController)
        spec.volume.Init(at, true, false);
    else
        spec.pan.Init(at, true, true);
    return spec.Save(uint16_t(channel));
}

} // namespace

void MidiFile::ImportContinuousData(const MidiStaffSetup& setup, int16_t measure) {
    const int16_t staff = setup.staves[0].staff;
    if (staff <= 0)
        return;
    const bool instruments = GetMidiImportOptions().setInstruments;
    // Bank selects and the program change that follows them within a 128th become one patch item.
    USavedMidiExpressions expressions(staff, measure);
    expressions.SetWindow(kPatchWindow);
    for (int slot = 0; slot < kMidiSetupTracks && setup.tracks[slot] != kMidiNoTrack; ++slot) {
        // A track that sets up channels its notes never play on (a sequencer's spare channels) brings only the
        // data of the channels its notes play on: the staff plays them all on its own channel.
        const int track = setup.tracks[slot];
        const uint16_t played = ValidTrack(track) && noteChannels[track] != 0 ? noteChannels[track] : 0xFFFF;
        ContinuousDataSweeper sweep(setup.channels[slot], measureEnd, played);
        sweep.Sweep(*this, setup.tracks[slot]);
        // A bank select at the file's start leaves the track without an initial patch (ReadInitialPatches): its
        // program change is then kept as an item of the measure.
        bool bankAtStart = false;
        for (const ContinuousDataSweeper::Datum& d : sweep.data) {
            if (d.tick < measureStart)
                continue;
            const int32_t position = TicksToMdur(d.tick - measureStart);
            const bool bank = d.status == MidiStatus::kController && (d.data1 == kBankMsb || d.data1 == kBankLsb);
            bankAtStart = bankAtStart || (d.tick == 0 && bank);
            // The staff's route carries the patch it starts with.
            if (instruments && d.status == MidiStatus::kProgram && d.tick == 0 && !bankAtStart)
                continue;
            if (instruments && d.tick == 0 && d.status == MidiStatus::kController &&
                TakeStartingMixerValue(staff, d.data1, d.data2))
                continue;
            expressions.Feed(MIDIMessage10(position, d.status, d.data1, d.data2));
        }
        expressions.End();
    }
}

void MidiFile::CollectNotes(int n, MidiStaffSetup& setup, ScrbList& list, int32_t measureLength, int32_t overlap,
                            bool final) {
    ClearList(list, kScrbSlots);
    if (carried.size() <= size_t(n))
        carried.resize(size_t(n) + 1);
    CarriedOverflow& more = carried[size_t(n)];
    const int64_t lateEnd = int64_t(measureEnd) + overlap;
    const int64_t earlyStart = int64_t(measureEnd) - overlap;
    for (int slot = 0; slot < kMidiSetupTracks && setup.tracks[slot] != kMidiNoTrack; ++slot) {
        const uint8_t slotId = static_cast<uint8_t>(slot);
        // The record keeps eight carried notes of each kind; the others wait in the overflow lists.
        std::vector<MidiCarriedNote> held, early;
        for (const MidiCarriedNote& note : setup.held[slot])
            if (note.key != 0)
                held.push_back(note);
        for (const MidiCarriedNote& note : setup.early[slot])
            if (note.key != 0)
                early.push_back(note);
        held.insert(held.end(), more.held[slot].begin(), more.held[slot].end());
        early.insert(early.end(), more.early[slot].begin(), more.early[slot].end());
        for (const MidiCarriedNote& note : held)
            InsertNote(list, 0, kNoTime, note.key, slotId, note.channel, note.velocity, ScrbFlag::kTiedFromPrevious);
        std::vector<CarriedOverflow::EarlySyllable> sung;
        sung.swap(more.earlySyllables[slot]);
        for (const MidiCarriedNote& note : early) {
            const ScrbAttachedDetail* syllable = nullptr;
            for (auto s = sung.begin(); s != sung.end() && !syllable; ++s)
                if (s->key == note.key && s->channel == note.channel) {
                    syllable = &s->syllable;
                    s->key = 0;
                }
            InsertNote(list, 0, note.released ? 0 : kNoTime, note.key, slotId, note.channel, note.velocity, 0,
                       syllable);
        }
        held.clear();
        early.clear();

        NoteSweeper sweep(static_cast<int32_t>(std::min<int64_t>(lateEnd + 1, INT32_MAX)));
        sweep.Sweep(*this, setup.tracks[slot]);
        const uint8_t channelFilter = setup.channels[slot];
        for (const NoteSweeper::Note& note : sweep.notes) {
            const uint8_t status = note.bytes[0], key = note.bytes[1], velocity = note.bytes[2];
            const uint8_t channel = status & 0x0F;
            if (note.tick < measureStart || (channelFilter != kMidiAllChannels && channel != channelFilter))
                continue;
            if (setup.splitMode == MidiSplitMode::kTrackRanges &&
                !InRange(key, setup.ranges[2 * slot], setup.ranges[2 * slot + 1]))
                continue;
            const int32_t position = TicksToMdur(std::max(Straightened(note.tick), measureStart) - measureStart);
            const bool off = (status & 0xF0) == MidiStatus::kNoteOff || velocity == 0;
            if (off) {
                bool closed = false;
                for (int i = 0, end = list.EndIndex(); i < end && !closed; ++i) {
                    SCRBRECORD& r = list[i];
                    if (r.release == kNoTime && r.sourceSlot == slotId && r.channel == channel && r.key == key &&
                        r.attack <= position) {
                        r.release = r.performedRelease = std::min(position, measureLength);
                        closed = true;
                    }
                }
                for (size_t e = 0; e < early.size() && !closed; ++e)
                    if (early[e].channel == channel && early[e].key == key)
                        early[e].released = 1;
            } else if (note.tick < earlyStart) {
                ScrbAttachedDetail syllable{};
                const bool sung = TakeSyllable(setup.tracks[slot], note.tick, syllable);
                InsertNote(list, position, kNoTime, key, slotId, channel, velocity, 0, sung ? &syllable : nullptr);
            } else if (note.tick < measureEnd) {
                early.push_back({key, channel, velocity, 0});
                ScrbAttachedDetail syllable{};
                if (TakeSyllable(setup.tracks[slot], note.tick, syllable))
                    more.earlySyllables[slot].push_back({key, channel, syllable});
            }
        }
        for (int i = 0, end = list.EndIndex(); i < end; ++i) {
            SCRBRECORD& r = list[i];
            if (r.sourceSlot != slotId || r.release != kNoTime)
                continue;
            r.release = r.performedRelease = measureLength;
            if (final)
                continue;
            held.push_back({r.key, r.channel, r.velocity, 0});
            r.flags |= ScrbFlag::kTiedToNext;
        }
        auto keep = [](const std::vector<MidiCarriedNote>& notes, MidiCarriedNote* fixed,
                       std::vector<MidiCarriedNote>& overflow) {
            std::memset(static_cast<void*>(fixed), 0, kMidiCarriedNotes * sizeof(MidiCarriedNote));
            const size_t inRecord = std::min<size_t>(notes.size(), kMidiCarriedNotes);
            std::copy(notes.begin(), notes.begin() + static_cast<ptrdiff_t>(inRecord), fixed);
            overflow.assign(notes.begin() + static_cast<ptrdiff_t>(inRecord), notes.end());
        };
        keep(held, setup.held[slot], more.held[slot]);
        keep(early, setup.early[slot], more.early[slot]);
    }
}

namespace {

// The beat map and grid of the quantisation, kept around one hand-over.
struct SavedQuantiseMaps {
    SavedQuantiseMaps() {
        std::memcpy(beats, BeatMap(), sizeof beats);
        std::memcpy(chops, ChopGrid(), sizeof chops);
        beatsInUse = BeatMapInUse();
        chopsInUse = ChopGridInUse();
        measure = BeatMapMeasure();
        if (!beatsInUse)
            InitQuantiseMaps();
    }
    ~SavedQuantiseMaps() {
        std::memcpy(BeatMap(), beats, sizeof beats);
        std::memcpy(ChopGrid(), chops, sizeof chops);
        ChopGridInUse() = chopsInUse;
        BeatMapMeasure() = measure;
        if (!beatsInUse)
            ResetQuantiseMaps();
    }
    FQ_BEATS beats[kBeatMapSize];
    FQ_CHOP chops[kChopSize];
    bool beatsInUse, chopsInUse;
    int16_t measure;
};

// Equal beats of the time signature up to the measure length, a closing beat and the end marker; false for a
// measure of more beats than the map holds.
bool BuildBeatMap(int16_t measure, int32_t measureLength, int32_t beatLength) {
    FQ_BEATS* map = BeatMap();
    int b = 0;
    for (int32_t start = 0; start < measureLength; start += beatLength, ++b) {
        if (b >= kMostBeats)
            return false;
        map[b] = {start, beatLength, 0, 0, 0};
    }
    map[b] = {b * beatLength, INT_MAX, 0, 0, 0};
    map[b + 1].start = kNoTime;
    BeatMapMeasure() = measure;
    return true;
}

// Chords a player struck a little apart are one chord before their beats are analysed.
void QuantiseMeasure(ScrbList& list, int16_t measure, int32_t measureLength, const TimeSig& ts) {
    GatherChordAttacks(list, GetQuantiseOptions().resolution / 2);
    QuantiseEvents(list, measure, measureLength, {ts.beats, ts.beatDuration});
}

// Stems as the notes choose them, or fixed up or down for every entry.
enum class Stems { kFree, kUp, kDown };

// The quantised notes of the list written into the staff's layer.
void WriteQuantisedStaff(ScrbList& list, const MidiSetupStaff& staff, int16_t measure, int32_t measureLength,
                         const TimeSig& ts, const KeySigInfo& key, int layer = kTranscribedLayer,
                         Stems stems = Stems::kFree) {
    // A staff past the most an import makes was never created.
    if (staff.staff <= 0)
        return;
    TGRAF graph;
    ScrbEntryDetails syllables;
    ScrbNotePerformances performances;
    list.Notate(staff.clef, graph, true, measureLength, ts, key, &syllables, &performances);
    // A drum layer's rests stand clear of the other layer: the hands' above, the feet's below.
    const int16_t restPosition = stems == Stems::kUp ? kDrumHandsRestPosition : kDrumFeetRestPosition;
    for (int i = 0; stems != Stems::kFree && i < graph.GetEntryCount(); ++i) {
        TENTRY& entry = *graph.GetEntry(i);
        if (entry.IsNote()) {
            entry.FixStem(stems == Stems::kUp);
            continue;
        }
        entry.ef &= ~EntryFlag::FloatingRest;
        entry.numNotes = 1;
        entry.notes[0] = NoteRec{};
        entry.notes[0].flags = NoteFlag::Present;
        entry.notes[0].SetNoteID(1);
        entry.notes[0].SetToneCode(restPosition, 0);
    }
    list.WriteFrame(graph, staff.staff, measure, layer, staff.clef, &syllables, &performances);
}

void WriteStaff(ScrbList& list, const MidiSetupStaff& staff, int16_t measure, int32_t measureLength, const TimeSig& ts,
                const KeySigInfo& key, bool drumKit = false) {
    if (staff.staff <= 0)
        return;
    if (!drumKit) {
        QuantiseMeasure(list, measure, measureLength, ts);
        WriteQuantisedStaff(list, staff, measure, measureLength, ts, key);
        return;
    }
    // Drum notation writes the hands in the upper layer, stems up, and the feet in the lower one, stems down; each
    // line's notes last up to its own next stroke.
    ScrbList feet;
    MoveDrumFeet(list, feet);
    QuantiseMeasure(list, measure, measureLength, ts);
    WriteQuantisedStaff(list, staff, measure, measureLength, ts, key, kTranscribedLayer, Stems::kUp);
    QuantiseMeasure(feet, measure, measureLength, ts);
    WriteQuantisedStaff(feet, staff, measure, measureLength, ts, key, kDrumFeetLayer, Stems::kDown);
}

} // namespace

void MidiFile::TranscribeStaffSetup(int n, MidiStaffSetup& setup, ScrbList& list, int16_t measure,
                                    int32_t measureLength, const TimeSig& ts, uint16_t keyWord) {
    SavedQuantiseMaps saved;
    // Beats of a half note or longer are analysed by their quarters: a triplet of eighths is a tuplet over its
    // quarter, not a sextuplet over the half.
    constexpr int32_t kQuarterBeat = 1024;
    const int32_t analysed =
        ts.beatDuration > kQuarterBeat && ts.beatDuration % kQuarterBeat == 0 ? kQuarterBeat : ts.beatDuration;
    if (GetQuantiseOptions().fqMode != 0 && !BuildBeatMap(measure, measureLength, analysed))
        return;
    const KeySigInfo key(setup.percussion[0] ? 0 : keyWord);
    switch (setup.splitMode) {
    case MidiSplitMode::kKeyRanges:
    case MidiSplitMode::kStaffPerTrack: {
        ScrbList full;
        full.SetSize(list.GetSize());
        std::memcpy(full.GetPointer(0), list.GetPointer(0), size_t(list.GetSize()) * sizeof(SCRBRECORD));
        const bool byTrack = setup.splitMode == MidiSplitMode::kStaffPerTrack;
        for (int s = 0; s < setup.staffCount && s < kMidiRangePairs; ++s) {
            ClearList(list, kScrbSlots);
            int n = 0;
            for (int i = 0, end = full.EndIndex(); i < end; ++i)
                if (byTrack ? full[i].sourceSlot == s
                            : InRange(full[i].key, setup.ranges[2 * s], setup.ranges[2 * s + 1]))
                    list[n++] = full[i];
            list[n].attack = list[n].release = kNoTime;
            WriteStaff(list, setup.staves[s], measure, measureLength, ts, key);
        }
        break;
    }
    case MidiSplitMode::kTwoHands: {
        ScrbList lower;
        ClearList(lower, kScrbSlots);
        SplitOptions& hands = GetSplitOptions();
        hands.upperHandPosition = setup.HandValue(0);
        hands.lowerHandPosition = setup.HandValue(1);
        hands.maxHandSpan = setup.HandValue(2);
        // Each hand's line is followed from measure to measure: a hand's notes go to its staff however near they
        // come to the other hand.
        if (handLines.size() <= size_t(n))
            handLines.resize(size_t(n) + 1);
        HandLines& lines = handLines[size_t(n)];
        SplitByHandLines(list, lower, lines);
        WriteStaff(list, setup.staves[0], measure, measureLength, ts, key);
        if (setup.staffCount > 1)
            WriteStaff(lower, setup.staves[1], measure, measureLength, ts, key);
        auto average = [](const std::vector<int16_t>& line, int16_t none) {
            int sum = 0;
            for (int16_t k : line)
                sum += k;
            return line.empty() ? none : static_cast<int16_t>(sum / int(line.size()));
        };
        setup.SetHandValue(0, average(lines.upper, hands.upperHandPosition));
        setup.SetHandValue(1, average(lines.lower, hands.lowerHandPosition));
        break;
    }
    case MidiSplitMode::kVoices: {
        // The whole performance is quantised once; each voice is written into its staff.
        QuantiseMeasure(list, measure, measureLength, ts);
        const int staves = std::clamp<int>(setup.staffCount, 1, kMidiSetupStaves);
        AssignVoices(list, setup.ranges, staves);
        ScrbList others;
        for (int v = 1; v <= staves; ++v) {
            MoveOtherVoices(list, others, v);
            WriteQuantisedStaff(list, setup.staves[v - 1], measure, measureLength, ts, key);
            std::swap(list, others);
        }
        break;
    }
    default: {
        MidiSetupStaff staff = setup.staves[0];
        staff.clef = PassageClef(n, staff.clef, list);
        // The import's own General MIDI kit of a new score is written in two layers.
        WriteStaff(list, staff, measure, measureLength, ts, key, setup.percussion[0] && IsNewDocument());
        break;
    }
    }
}

int16_t MidiFile::PassageClef(int n, int16_t clef, const ScrbList& list) {
    if (!IsNewDocument() || n < 0 || size_t(n) >= tenorReaders.size() || !tenorReaders[size_t(n)])
        return clef;
    int lowest = kMidiKeys, highest = -1;
    for (int i = 0, end = list.EndIndex(); i < end; ++i)
        if (list[i].key != 0) {
            lowest = std::min<int>(lowest, list[i].key);
            highest = std::max<int>(highest, list[i].key);
        }
    // A measure of notes from G below middle C up past D above it reads in the tenor clef; one that reaches down
    // to the E below that in the bass clef; any other keeps the clef before it.
    constexpr int kTenorLowest = 55, kTenorReach = 62, kBassReach = 52;
    if (highest >= 0 && lowest >= kTenorLowest && highest > kTenorReach)
        inTenor[size_t(n)] = true;
    else if (highest >= 0 && lowest <= kBassReach)
        inTenor[size_t(n)] = false;
    return inTenor[size_t(n)] ? kMidiTenorClef : clef;
}

// Each measure was spelled on its own: a line that resolves across a barline is spelled again as it moves there.
void MidiFile::RespellAtBarlines(int16_t first, int16_t last) {
    for (int j = 0; j < kMidiStaffSetupCount && AcceptsStaffRecord(j); ++j) {
        const MidiStaffSetup* setup = GetStaffSetup(j);
        if (!setup || setup->tracks[0] == kMidiNoTrack)
            break;
        for (int s = 0; s < setup->staffCount && s < kMidiSetupStaves; ++s) {
            const int16_t staff = setup->staves[s].staff;
            if (staff <= 0 || setup->percussion[s])
                continue;
            for (int16_t m = first; m < last; ++m) {
                const auto next = static_cast<int16_t>(m + 1);
                TGRAF earlier, later;
                GFHOLD earlierHolder, laterHolder;
                if (!earlier.LoadFrame(staff, m, kTranscribedLayer, {.holder = &earlierHolder}) ||
                    !later.LoadFrame(staff, next, kTranscribedLayer, {.holder = &laterHolder}))
                    continue;
                KeySigInfo earlierKey, laterKey;
                earlierKey.LoadForMeasure(staff, m);
                laterKey.LoadForMeasure(staff, next);
                const int changed = GrafLayout::RespellAcrossBarline(earlier, earlierKey, later, laterKey);
                if (changed & GrafLayout::kEarlierRespelled)
                    earlier.SaveFrame(staff, m, kTranscribedLayer, {.holder = &earlierHolder});
                if (changed & GrafLayout::kLaterRespelled)
                    later.SaveFrame(staff, next, kTranscribedLayer, {.holder = &laterHolder});
            }
        }
    }
}

bool MidiFile::ImportMeasures(uint16_t keyWord, const TimeSig& startTimeSig) {
    const MidiImportOptions& options = GetMidiImportOptions();
    CreateStaves();
    // The measures end with the last event that is notated; the end of a track far after it adds none.
    NotatedEndSweeper notated;
    for (int t = 0; t < trackCount; ++t)
        notated.Sweep(*this, t);
    std::sort(notated.starts.begin(), notated.starts.end());
    int silentMeasures = 0;
    auto notatedAfter = [&](int32_t start) { return start < notated.lastRelease || start <= notated.lastEvent; };
    const int64_t notatedEnd = std::max(notated.lastRelease, notated.lastEvent);
    UiService& ui = GetUiService();
    const HWND progress = ui.OpenProgressWindow(nullptr, FindFileName(file.path),
                                                CachedStringResource(LibraryString::MidiImportProgress));
    // Counted past the last measure a score holds, to find that the file goes on after it.
    int measure = GetFirstMeasure();
    measureStart = 0;
    SetScale(kMidiDefaultScale);
    int16_t smallest = 0;
    const uint8_t gridMode = GetMidiImportQuant(smallest);
    const int32_t unit = gridMode != 0 ? GetMidiImportQuantB() : smallest;
    const int32_t overlap = division * (unit / 32) / 64;
    if (options.importTempoChanges) {
        SaveTempoChange(measure, 0, TempoChangeFromMicroseconds(kMidiDefaultTempo));
    }
    TimeSig ts = startTimeSig;
    ScrbList list;
    bool firstMeasure = true;
    FindSwing();
    analysedKey = keyWord;
    verseSyllables.clear();
    keyPending = false;
    trackKeys.clear();
    handLines.clear();
    int16_t lastWritten = 0;
    while (!AllTracksEnded() && measure > 0 && (firstMeasure || notatedAfter(measureStart))) {
        // A score ends at its last measure: a note held past it is cut there, and the user is told.
        if (measure > kLastMeasure) {
            AlertBox(nullptr, MB_ICONEXCLAMATION | MB_OK, LibraryString::MidiImportCutAlert, int{kLastMeasure});
            break;
        }
        // An import into a score fills only the measures it already has, up to its last one.
        if (measure > GetLastMeasure() || (!IsNewDocument() && measure > MSPEC::CountMeasures()))
            break;
        const auto number = static_cast<int16_t>(measure);
        if (measureStart > INT32_MAX - MeasureTicks(ts))
            break;
        measureEnd = measureStart + MeasureTicks(ts);
        if (IsNewDocument() && options.timeMode == MidiTimeMode::kFromFile && FindTimeSignature(ts)) {
            if (measureStart > INT32_MAX - MeasureTicks(ts))
                break;
            measureEnd = measureStart + MeasureTicks(ts);
        }
        const int32_t ticks = MeasureTicks(ts);
        const int32_t lookAhead = measureEnd <= INT32_MAX - kKeyLookAheadMeasures * ticks
                                      ? measureEnd + kKeyLookAheadMeasures * ticks
                                      : INT32_MAX;
        // A key question that the user cancels ends the import before the measure is written.
        if (IsNewDocument() && !FindKey(keyWord, lookAhead, firstMeasure, measure))
            break;
        if (options.importTempoChanges)
            ImportTempos(number);
        if (options.importMarkers)
            ImportMarkers(number);
        if (IsNewDocument()) {
            while (MSPEC::CountMeasures() < measure) {
                MSPEC added;
                added.ResetToDefaults();
                if (!added.Append())
                    return true;
            }
            MSPEC spec(measure);
            spec.key = static_cast<int16_t>(keyWord);
            spec.SetTimeSig(ts);
            spec.SetDisplayTimeSig(ts);
            spec.Save(measure);
            // A change of key is marked by a double barline before it.
            if (MSPEC previous(measure - 1); measure > 1 && previous.number != 0 && previous.key != spec.key) {
                previous.meflag = static_cast<uint16_t>((previous.meflag & ~BarlineStyle::Mask) | BarlineStyle::Double);
                previous.Save(measure - 1);
            }
        }
        // Where nothing starts for more measures than a silence may take, this measure is the last before it.
        silentMeasures = notated.NextStart(measureStart) < measureEnd ? 0 : silentMeasures + 1;
        const int32_t nextStart = notated.NextStart(measureEnd);
        const bool beforeSilence =
            silentMeasures >= kMostSilentMeasures && int64_t{nextStart} - measureEnd >= int64_t{ticks};
        const int32_t measureLength = ts.GetDuration();
        std::vector<bool> lyricTracksRead(kMidiMaxTracks, false);
        lyricList.clear();
        for (int j = 0; j < kMidiStaffSetupCount && AcceptsStaffRecord(j); ++j) {
            MidiStaffSetup* setup = GetStaffSetup(j);
            if (!setup || setup->tracks[0] == kMidiNoTrack)
                break;
            if (options.importContinuousData)
                ImportContinuousData(*setup, number);
            if (IsNewDocument() && MidiLyricImport())
                ImportLyrics(*setup, lyricTracksRead);
            const bool last = number == kLastMeasure || number == GetLastMeasure() ||
                              (!IsNewDocument() && number == MSPEC::CountMeasures());
            CollectNotes(j, *setup, list, measureLength, overlap, last || beforeSilence);
            TranscribeStaffSetup(j, *setup, list, number, measureLength, ts, StaffSetupKey(*setup, number, keyWord));
        }
        lastWritten = number;
        measureStart = measureEnd;
        if (beforeSilence) {
            // Nothing starts after the silence: the music has ended. Else it goes on in the measure of its next event.
            if (nextStart == INT32_MAX) {
                ui.SetProgress(progress, 100);
                break;
            }
            measureStart += (nextStart - measureEnd) / ticks * ticks;
            silentMeasures = 0;
        }
        AdvanceTracks(measureStart);
        ++measure;
        firstMeasure = false;
        // What was imported stays when the user stops.
        const int percent =
            notatedEnd > 0 ? static_cast<int>(std::min<int64_t>(100, int64_t{measureStart} * 100 / notatedEnd)) : 100;
        if (!ui.SetProgress(progress, percent))
            break;
    }
    ui.CloseProgressWindow(progress);
    lyricList.clear();
    // A new score ends where its music ends: the measures of the default score that the music did not reach go.
    if (IsNewDocument() && lastWritten > 0)
        for (int m = MSPEC::CountMeasures(); m > lastWritten; --m)
            DeleteMeasureSpec(m);
    RespellAtBarlines(static_cast<int16_t>(GetFirstMeasure()),
                      static_cast<int16_t>(std::min(measure, int{kLastMeasure})));
    // The imported measures are spaced by their music, as automatic music spacing spaces edited ones.
    if (!spacedAfter)
        RespaceMeasuresInAllParts(1, static_cast<int16_t>(MSPEC::CountMeasures()), 0);
    // An imported score plays as written: the style word of the expressive-playback record says none is in use. Music
    // imported into a score keeps the score's own playback style.
    if (IsNewDocument()) {
        int16_t style[kPlaybackStyleBytes / 2] = {};
        LoadOtherMultiInci(OtherTag::PlaybackStyle, kPlaybackStyleCmper, 0, style, kPlaybackStyleBytes);
        // A swung performance plays swung again: the score is marked swing.
        style[kPlaybackStyleWord] = swungBeats.empty() ? kNoExpressivePlayback : PlaybackStyle::kSwing;
        SaveOtherMultiInci(OtherTag::PlaybackStyle, kPlaybackStyleCmper, 0, style, kPlaybackStyleBytes);
    }
    return true;
}
