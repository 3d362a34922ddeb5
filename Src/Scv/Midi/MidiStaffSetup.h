#pragma once
// How the tracks or channels of a MIDI file become staves (one record per group of one to eight staves), the
// options of a MIDI file import, and the track sweeps that the automatic set-up and the staff creation read.

#include "Mensor/Util/Durations.h"
#include "Scv/Midi/MidiFile.h"

#include <cstddef>
#include <cstdint>

inline constexpr int kMidiSetupStaves = 8;
inline constexpr int kMidiCarriedNotes = 8;
inline constexpr int kMidiStaffNameSize = 96;
inline constexpr uint8_t kMidiNoTrack = 255;
inline constexpr uint8_t kMidiAllChannels = 255;
inline constexpr int kMidiChannels = 16;
inline constexpr int kMidiOctaves = 11;
inline constexpr int kMidiKeys = 128;
// Key range pairs of a record (split modes 1 and 4).
inline constexpr int kMidiRangePairs = 4;
// Staves of one record stand this far apart (MVPU).
inline constexpr int16_t kMidiStaffDistance = 240;
// Clef indexes the set-up gives.
inline constexpr int16_t kMidiTrebleClef = 0;
inline constexpr int16_t kMidiBassClef = 3;
inline constexpr int16_t kMidiAltoClef = 1;
inline constexpr int16_t kMidiTenorClef = 2;

namespace MidiSplitMode {
inline constexpr int16_t kOneStaff = 0;
inline constexpr int16_t kKeyRanges = 1;
inline constexpr int16_t kVoices = 2;
inline constexpr int16_t kTwoHands = 3;
inline constexpr int16_t kTrackRanges = 4;
// A keyboard part written in two tracks: the notes of track slot n go to staff n.
inline constexpr int16_t kStaffPerTrack = 5;
} // namespace MidiSplitMode

#pragma pack(push, 1)
struct MidiSetupStaff {
    char name[kMidiStaffNameSize];
    int16_t staff;
    int16_t transposition;
    int16_t interval;
    int16_t clef;
    int16_t distance; // from the top of the system, MVPU (0 or negative)
};

struct MidiStaffSetup {
    uint8_t tracks[kMidiSetupTracks];
    uint8_t channels[kMidiSetupTracks];
    MidiCarriedNote held[kMidiSetupTracks][kMidiCarriedNotes];
    MidiCarriedNote early[kMidiSetupTracks][kMidiCarriedNotes];
    int16_t splitMode;
    int16_t staffCount;
    uint8_t ranges[8]; // modes 1 and 4: {high, low} key pairs; mode 3: three int16 hand values
    MidiSetupStaff staves[kMidiSetupStaves];
    uint8_t percussion[kMidiSetupStaves];
    int16_t percussionMaps[kMidiSetupStaves];
    int16_t firstChannels[kMidiSetupStaves];

    MidiStaffSetup() { Reset(); }
    void Reset();
    int16_t HandValue(int index) const;
    void SetHandValue(int index, int16_t value);
};
#pragma pack(pop)
static_assert(sizeof(MidiSetupStaff) == 106);
// A track set-up file stores the first 1188 bytes of a record.
static_assert(offsetof(MidiStaffSetup, percussion) == 1188);

namespace MidiKeyMode {
inline constexpr int16_t kFromFile = 110;
inline constexpr int16_t kAnalyse = 120;
inline constexpr int16_t kAnalyseAndAsk = 130;
inline constexpr int16_t kFixed = 140;
// Every mode, in the order of the import dialog's buttons.
inline constexpr int16_t kAll[] = {kFromFile, kAnalyse, kAnalyseAndAsk, kFixed};
} // namespace MidiKeyMode

namespace MidiTimeMode {
inline constexpr int16_t kFromFile = 150;
inline constexpr int16_t kFixed = 160;
} // namespace MidiTimeMode

// What the import dialog can give a fixed key and time signature: a major key from seven flats to seven sharps in the
// key word's low byte, at most 99 beats of one of four units.
inline constexpr int kMidiFlattestFixedKey = -7;
inline constexpr int kMidiSharpestFixedKey = 7;
inline constexpr int16_t kMidiMostFixedBeats = 99;
inline constexpr int16_t kMidiFixedBeatUnits[] = {HALF, QUARTER, EIGHTH, DOTTED_QUARTER};

// Track set-up modes from this one on show the track set-up dialog (0 sets up by track, 1 by channel).
inline constexpr int16_t kMidiDialogSetupMode = 3;

struct MidiImportOptions {
    int16_t keyMode = MidiKeyMode::kFromFile;
    uint16_t fixedKey = 0;
    int16_t timeMode = MidiTimeMode::kFromFile;
    // The time signature of every measure in time mode 160: its beats and the beat's duration (EDU), 0 unset.
    struct FixedTimeSignature {
        int16_t beats = 0;
        int16_t beatDuration = 0;
    } fixedTimeSignature;
    bool showSetup = true;
    bool setInstruments = true;
    bool namesFromInstruments = true;
    bool importTempoChanges = true;
    bool importContinuousData = true;
    bool importMarkers = true;
    int16_t trackSetupMode = 0;
    bool percussionDetection = true;
    uint8_t percussionChannel = 9;
    int16_t percussionClef = 4;
    int16_t percussionMap = 1;
};
MidiImportOptions& GetMidiImportOptions();
// Every option that holds a value the import dialog cannot give (read from a damaged settings file) takes its
// built-in value; the track set-up mode, which is not kept, is left alone.
void CorrectMidiImportOptions(MidiImportOptions& options);
// The lyric-import switch: while on, a new document made from a MIDI file takes its lyric events as verse texts. Off
// when the program starts (MIDI > Import MIDI Lyrics turns it on).
bool& MidiLyricImport();

// Per channel the notes a track strikes and their keys, the octaves of its notes, its first program and its last
// track name.
class MidiTrackAutoSetupSweeper : public MidiTrackSweeper {
public:
    explicit MidiTrackAutoSetupSweeper(bool byChannel);
    void OnEvent(const uint8_t* event, int32_t tick) override;

    bool byChannel;
    // Channels that strike notes: a track without notes (a conductor track) makes no staff, and a drum track is
    // known by the channel of its notes, not by a controller sent before them.
    bool noteChannels[kMidiChannels] = {};
    int64_t keySums[kMidiChannels] = {};
    int32_t noteCounts[kMidiChannels] = {};
    int32_t noteCount = 0;
    // The lowest and highest keys struck per channel (128 and -1 without notes).
    int16_t lowestKeys[kMidiChannels];
    int16_t highestKeys[kMidiChannels];
    // The average key struck on the channel, or on every channel; 0 without notes.
    int AverageKey(uint8_t channel) const;
    // The lowest and highest keys on the channel, or on every channel; false without notes.
    bool KeyRange(uint8_t channel, int& lowest, int& highest) const;
    int16_t program = -1;    // the first program change, -1 for none
    int programChannel = -1; // the channel of that program change
    // The first program change of each channel, -1 for none.
    int16_t channelPrograms[kMidiChannels];
    // Octave flags per channel when splitting by channel, else in row 0.
    bool octaves[kMidiChannels][kMidiOctaves] = {};
    char name[kMidiStaffNameSize + 1] = {};
    bool hasName = false;
};

// Messages counted per channel and kind (note-on, note-off, poly pressure, controller, program, channel
// pressure, pitch wheel).
class MidiTrackChannelSweeper : public MidiTrackSweeper {
public:
    static constexpr int kKinds = 7;
    MidiTrackChannelSweeper();
    void OnEvent(const uint8_t* event, int32_t tick) override;
    int32_t counts[kMidiChannels][kKinds] = {};
};

// Struck notes per pitch class into the caller's twelve counters.
class MidiTrackKeyStrikesSweeper : public MidiTrackSweeper {
public:
    MidiTrackKeyStrikesSweeper(int32_t* counts, int32_t end);
    void OnEvent(const uint8_t* event, int32_t tick) override;
    int32_t* counts;
};

// The key word (sharps positive) that the strikes of the twelve pitch classes suggest; the current key is kept
// when every struck class lies in its scale (except in the first measure).
uint16_t AnalyseKeyStrikes(const int32_t* counts, uint16_t currentKey, bool firstMeasure);
