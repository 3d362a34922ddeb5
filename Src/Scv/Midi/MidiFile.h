#pragma once
// The reading side of Standard MIDI Files: the header and an index of the tracks, then scans of one track at a
// time between two ticks, re-reading the open file measure by measure (formats 0 and 1, ticks per quarter).
//
// The file is outside input. Every read of a track is bounded by its chunk (cut at the end of the file), a
// variable-length number has at most four bytes, chunk and meta lengths are unsigned and checked against the file
// size, and a track that runs out of bytes, holds a data byte without a status or passes the 32-bit tick range
// ends there: it never stalls an import.

#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/SplitStaves.h"
#include "Mensor/Util/MensorFile.h"
#include "Tutorio/MidiFileParser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct MidiStaffSetup;
class ScrbList;
struct TimeSig;

inline constexpr int kMidiMaxTracks = 99;
// The last measure a score holds.
inline constexpr int16_t kMidiLastMeasure = 32767;
// Track slots of a staff set-up record.
inline constexpr int kMidiSetupTracks = 4;
inline constexpr int kMidiStaffSetupCount = 128;
inline constexpr int16_t kMidiDefaultTrackCount = 4;
inline constexpr int16_t kMidiDefaultDivision = 24;
inline constexpr int16_t kMidiDefaultScale = 8;
inline constexpr int32_t kMidiDefaultTempo = 500000;
// Meta events keep at most this many data bytes in the event buffer: status, type, stored length, data.
inline constexpr int kMidiMetaStoredMax = 253;
inline constexpr int kMidiEventBufferSize = 3 + kMidiMetaStoredMax;

namespace MidiMeta {
// The meta types that stop a scan, as lists ended by 0 (type 0, the sequence number, never stops one).
inline constexpr uint8_t kAdvanceList[] = {
    kText,   kEndOfTrack, kTempo, kTimeCodeOffset, kTimeSignature, kKeySignature, kSequencerSpecific, kLyric,
    kMarker, kTrackName,  0};
// The list of a scan that stops at every meta event, whatever its type: the advance saves its place after each event
// it passes, so that the next measure never reads them again.
inline constexpr uint8_t kEveryTypeList[] = {0};
inline constexpr uint8_t kTempoList[] = {kTempo, 0};
inline constexpr uint8_t kTimeSignatureList[] = {kTimeSignature, 0};
inline constexpr uint8_t kKeySignatureList[] = {kKeySignature, 0};
inline constexpr uint8_t kMarkerList[] = {kMarker, 0};
inline constexpr uint8_t kLyricList[] = {kLyric, 0};
inline constexpr uint8_t kTrackNameList[] = {kTrackName, 0};
} // namespace MidiMeta

// A syllable of the measure's lyric events: its tick and track, and its number in the track's verse (0 when it
// joined the syllable before it); a note of the track at that tick takes it once (the track then becomes -1).
struct LYRICINFO {
    int32_t tick;
    int16_t track;
    int16_t syllable;
};
static_assert(sizeof(LYRICINFO) == 8);

// A note carried from one measure into the next: {key, channel, velocity, released flag}.
#pragma pack(push, 1)
struct MidiCarriedNote {
    uint8_t key;
    uint8_t channel;
    uint8_t velocity;
    int16_t released;
};
#pragma pack(pop)
static_assert(sizeof(MidiCarriedNote) == 5);

struct MidiTrackState {
    int32_t position = 0; // just after the last event consumed; -1 for a track not found
    int32_t tick = 0;     // of the last event consumed; -1 once the track has ended or was not found
    uint8_t runningStatus = 0;
    uint8_t hasInitialPatch = 0;
    uint8_t initialPatch[4] = {};
};

// Seek modes of MidiFile::Seek.
inline constexpr int kMidiSeekSet = 0;
inline constexpr int kMidiSeekCurrent = 1;

class MidiFile {
public:
    MidiFile();
    explicit MidiFile(const MENSORFILE& source);
    MidiFile(const MidiFile&) = delete;
    MidiFile& operator=(const MidiFile&) = delete;

    // Gives the staves of the staff set-up records their distances: 0, then 240 MVPU lower for each next staff.
    virtual void ResetStaffSpacing();
    virtual ~MidiFile();
    // The whole import into the current document; false when the header is refused or an import runs.
    virtual bool Import();
    virtual int16_t GetFirstMeasure() const { return 1; }
    // The last measure that takes music: a held note ends there.
    virtual int16_t GetLastMeasure() const { return kMidiLastMeasure; }
    // Creates the staves of the document from the staff set-up records.
    virtual void CreateStaves();
    // The playback route of a record's staves: the one on the first channel its tracks use, or a new one there with
    // the first track's initial patch.
    int16_t InstrumentRoute(const MidiStaffSetup& setup);
    // The initial patch of each of the record's tracks, into its track state: a program change that comes first at
    // tick 0 on the record's channel (a bank select before it leaves the track without one).
    void ReadInitialPatches(const MidiStaffSetup& setup);
    // The new document's start: the default score without its staves, else a blank one.
    void StartFromDefaultDocument();
    virtual bool AcceptsStaffRecord(int) const { return true; }
    virtual bool IsNewDocument() const { return true; }

    // Staff set-up records 0-127, created on demand; null for a missing one or an index outside.
    MidiStaffSetup* GetStaffSetup(int n) const;
    MidiStaffSetup* GetOrCreateStaffSetup(int n);
    void DeleteStaffSetup(int n);
    void ResetStaffSetups();
    // Fills the staff set-up records from the tracks: a record per track (or per used channel of each track).
    bool AutoSetup(int trackCount, bool byChannel, bool allowTwoStaffSplit);
    // The records of the track set-up file that the import options chose (track set-up mode 2); false, after the
    // error's alert for a file that cannot be read, when it gave no record with a track.
    bool ReadImportSetupFile();
    // The measure loop: time and key signatures, tempo changes and the notes of every record, measure by measure.
    bool ImportMeasures(uint16_t keyWord, const TimeSig& timeSig);
    void RespellAtBarlines(int16_t first, int16_t last);

    MENSORFILE& File() { return file; }
    // The caller spaces every imported measure after the import (the clean-up of a score read from a MIDI file): the
    // measure loop leaves them unspaced.
    bool spacedAfter = false;

    // Reads the header and indexes the tracks; on a refused file shows alert 7028 and answers false.
    bool ReadHeader();
    // Reads events of the track at the current position (bounded by that track's bytes) until a stop
    // condition holds; false on a read or seek failure or a damaged event. metaList: types ended by 0, or null.
    bool ReadEvent(int32_t& tick, uint8_t* event, uint8_t& runningStatus, bool stopOnNotes, bool stopOnChannel,
                   bool stopOnSysex, const uint8_t* metaList, bool& endOfTrack, int32_t limit);
    // Mode 0 absolute, 1 relative, others stay; the new position, or -1 (outside the file).
    int32_t Seek(int32_t offset, int mode);
    int32_t GetPosition() const { return position; }
    // Moves every track to just after its last event before tick, whatever its kind. A track that cannot be read
    // further ends.
    void AdvanceTracks(int32_t tick);
    // Positions a scan on a track: its saved position, its bytes as the read limit. False for a track that ended.
    bool EnterTrack(int track);
    // The bytes of a track's chunk from its saved position on, held in memory until the next read of the file;
    // fewer when the file cannot be read to the chunk's end. False for a track that was not found.
    bool HoldTrackBytes(int track, std::span<const uint8_t>& bytes);
    // A meta event of a scan's list was read: a time-code offset in a new document gives the start time.
    void MetaEventRead(uint8_t type, const uint8_t* data, int count) {
        if (type == MidiMeta::kTimeCodeOffset && IsNewDocument())
            TakeTimeCodeOffset(data, count);
    }

    int16_t TrackCount() const { return trackCount; }
    int16_t Division() const { return division; }
    int16_t Scale() const { return scale; }
    // A scale of 0 or less (a damaged time signature) keeps the default: the conversions divide by it.
    void SetScale(int16_t value) { scale = value > 0 ? value : kMidiDefaultScale; }
    int32_t Tempo() const { return tempo; }
    int32_t TrackPosition(int track) const { return ValidTrack(track) ? tracks[track].position : 0; }
    int32_t TrackTick(int track) const { return ValidTrack(track) ? tracks[track].tick : 0; }
    uint8_t TrackRunningStatus(int track) const { return ValidTrack(track) ? tracks[track].runningStatus : 0; }
    bool AllTracksEnded() const;
    // The bytes of a track's chunk from its saved position on (0 for a track that was not found).
    int32_t TrackBytesLeft(int track) const {
        return ValidTrack(track) && tracks[track].position >= 0 ? trackEnds[track] - tracks[track].position : 0;
    }
    // The time-code offset met by an advance in a new document, in milliseconds, and its rate code.
    int32_t TimeCodeStart() const { return timeCodeStart; }
    int TimeCodeRate() const { return timeCodeRate; }

    // Tick distance after the measure start to MDUR, and MDUR to ticks, in exactly the file's integer order.
    int32_t TicksToMdur(int32_t ticks) const;
    int32_t MdurToTicks(int32_t mdur) const;

protected:
    // The time-code offset event (hours with the rate in bits 5-6, minutes, seconds, frames).
    virtual void TakeTimeCodeOffset(const uint8_t* data, int count);
    // The staves of the records get their distances from the first on, 240 MVPU lower each.
    void SpaceStavesFrom(int16_t first);
    // Staff s of the record as a new staff of the first free number (its clef, transposition and name; percussion as
    // the record says; played on the route unless kNoRoute), appended to the score's staff list at its distance;
    // the staff, 0 when no number is free.
    int16_t CreateImportedStaff(MidiStaffSetup& setup, int s, int16_t route);
    // The staff drawn as percussion from the map (a new score gets the General MIDI kit's map under that id).
    void MakePercussionStaff(int16_t staff, int16_t map);
    // A record's staves from first to last joined by a group: a brace for a keyboard part, else a plain bracket.
    void GroupImportedStaves(const MidiStaffSetup& setup, int16_t first, int16_t last);

private:
    // The measure loop's steps (MidiMeasureImport.cpp).
    int32_t MeasureTicks(const TimeSig& timeSig) const;
    bool FindTimeSignature(TimeSig& timeSig);
    // The key of the measure into keyWord; the analysing modes count the strikes up to lookAheadEnd, and the mode
    // that asks shows the key question of a new key. False when the user cancels the question.
    bool FindKey(uint16_t& keyWord, int32_t lookAheadEnd, bool firstMeasure, int measure);
    // The key of a record's staves in the measure: the measure's, or the key its track gives when that differs,
    // which the staves then show as their own.
    uint16_t StaffSetupKey(const MidiStaffSetup& setup, int16_t measure, uint16_t measureKey);
    void ImportTempos(int16_t measure);
    // Swung eighths (the off-beat at two thirds of the quarter in most beats of the file) are found once; the
    // beats that hold nothing but a downbeat and such an off-beat are read as straight eighths.
    void FindSwing();
    int32_t Straightened(int32_t tick) const;
    // The score's playback tempo from microseconds per quarter.
    void TakeStartingTempo(int32_t micros);
    // The clef of the measure of a record whose instrument reads the tenor clef: tenor while its notes lie high,
    // back to the staff's clef when they go low.
    int16_t PassageClef(int n, int16_t clef, const ScrbList& list);
    // The markers of track 0 in the measure become bookmarks of it.
    void ImportMarkers(int16_t measure);
    // The controllers, program changes, pressure and pitch wheel of the record's tracks in the measure, stored as
    // MIDI data of its first staff.
    void ImportContinuousData(const MidiStaffSetup& setup, int16_t measure);
    // The lyric events of the record's tracks in the measure, appended to the verse of each track's number (track 0
    // to verse 1) and listed for the notes; a track already read in this measure is not read again.
    void ImportLyrics(const MidiStaffSetup& setup, std::vector<bool>& tracksRead);
    // The syllable of the track at the tick as a note's attached detail (taken once); false when there is none.
    bool TakeSyllable(int track, int32_t tick, ScrbAttachedDetail& detail);
    // A tempo change record of the measure (one at the same position is replaced).
    void SaveTempoChange(int16_t measure, int32_t position, int32_t value);
    // The notes of the measure of record n; those still sounding at its end are tied on, except in the last
    // measure a score holds (final), where they end.
    void CollectNotes(int n, MidiStaffSetup& setup, ScrbList& list, int32_t measureLength, int32_t overlap, bool final);
    // The notes of record n's measure quantised and written into its staves.
    void TranscribeStaffSetup(int n, MidiStaffSetup& setup, ScrbList& list, int16_t measure, int32_t measureLength,
                              const TimeSig& timeSig, uint16_t keyWord);

    bool ValidTrack(int track) const { return track >= 0 && track < kMidiMaxTracks; }
    // The byte at the position when the block holds it and the scan may read it; else the slow path.
    bool ReadByte(uint8_t& value) {
        if (position >= blockStart && position < fastEnd) {
            value = block[static_cast<size_t>(position++ - blockStart)];
            return true;
        }
        return ReadByteSlow(value);
    }
    bool ReadByteSlow(uint8_t& value);
    // The scan's bytes as a source of the file format's parser.
    struct ByteSource;
    // Bytes the block holds within the read limit are taken at once; else byte by byte.
    bool ReadBytes(uint8_t* out, uint32_t count) {
        if (position >= blockStart && position <= fastEnd && count <= static_cast<uint32_t>(fastEnd - position)) {
            const uint8_t* from = block.data() + (position - blockStart);
            for (uint32_t i = 0; i < count; ++i)
                out[i] = from[i];
            position += static_cast<int32_t>(count);
            return true;
        }
        return ReadBytesSlow(out, count);
    }
    bool ReadBytesSlow(uint8_t* out, uint32_t count);
    void UpdateFastEnd() { fastEnd = std::min(readLimit, blockStart + blockLength); }
    bool SkipBytes(uint32_t count);
    bool Fill();
    // Reads a file of moderate size into the block at once.
    void HoldWholeFile();

    MENSORFILE file;
    int16_t trackCount = kMidiDefaultTrackCount;
    // What the header read of a file that ends too soon: the tracks its chunks hold (the last perhaps only in
    // part), and whether that last track's chunk runs past the file's end.
    int16_t tracksFound = 0;
    bool lastTrackCut = false;
    int16_t division = kMidiDefaultDivision;
    int16_t scale = kMidiDefaultScale;
    int32_t tempo = kMidiDefaultTempo;
    int32_t measureStart = 0;
    int32_t measureEnd = 0;
    MidiTrackState tracks[kMidiMaxTracks];
    int32_t trackEnds[kMidiMaxTracks] = {};
    // Per track the channels its notes play on (bit n: channel n), found by the staff set-up.
    uint16_t noteChannels[kMidiMaxTracks] = {};
    // The quarters (from the file's start) whose swung off-beat is read as a straight eighth; empty without swing.
    std::vector<bool> swungBeats;
    // Per staff set-up record of the automatic set-up: its instrument reads its high passages in the tenor clef
    // (cello, bassoon, trombone); and whether the measure written last was in it.
    std::vector<bool> tenorReaders;
    std::vector<bool> inTenor;
    int32_t timeCodeStart = 0;
    int timeCodeRate = 0;
    std::unique_ptr<MidiStaffSetup> staffSetups[kMidiStaffSetupCount];
    // Carried notes past the eight that a record's lists hold (a record's held and early notes, per track slot).
    struct CarriedOverflow {
        std::vector<MidiCarriedNote> held[kMidiSetupTracks];
        std::vector<MidiCarriedNote> early[kMidiSetupTracks];
        // The syllables of early notes, which are sung in the next measure: {key, channel, syllable}.
        struct EarlySyllable {
            uint8_t key;
            uint8_t channel;
            ScrbAttachedDetail syllable;
        };
        std::vector<EarlySyllable> earlySyllables[kMidiSetupTracks];
    };
    std::vector<CarriedOverflow> carried;
    // The lines the two hands of a record split between two staves played last, through all its measures.
    std::vector<HandLines> handLines;
    uint16_t analysedKey = 0;
    // The measure's syllables, and the syllables each verse holds so far (by verse number).
    std::vector<LYRICINFO> lyricList;
    std::vector<int32_t> verseSyllables;
    // The key word each track's key signatures last gave (from the file); kNoTrackKey before its first.
    static constexpr int32_t kNoTrackKey = -1;
    std::vector<int32_t> trackKeys;
    bool keyPending = false;

    // The file's bytes are read in blocks; position is the reader's offset, readLimit the end of the bytes a
    // scan may read (the track's chunk, or the file).
    std::vector<uint8_t> block;
    int32_t blockStart = 0;
    int32_t blockLength = 0;
    int32_t position = 0;
    int32_t fileLength = -1;
    int32_t readLimit = 0;
    int32_t fastEnd = 0; // the end of what the block holds within the read limit
};

// A lyric event's bytes as a syllable of verse text (UTF-8 caret text): each byte the character of its value, a line
// feed a carriage return, 0x92 an apostrophe and 0x91 nothing; an empty syllable is a no-break space and a space, and
// one of more than one character that does not end in a space gets a hyphen. False for more than 127 bytes.
bool MidiLyricSyllable(std::string_view bytes, std::string& text);

// The track set-up dialog that the import shows in the set-up modes that ask for it (the program registers it): true
// when the user confirmed the file's staff set-up records.
using TrackSetupDialogRunner = bool (*)(MidiFile& file, int trackCount);
void SetTrackSetupDialogRunner(TrackSetupDialogRunner runner);
// The program's default score file read into the new document that a MIDI file becomes (the program registers it):
// false leaves the document empty with a new document's options.
using DefaultDocumentLoader = bool (*)();
void SetDefaultDocumentLoader(DefaultDocumentLoader loader);
// The question of the key mode that asks: whether the analysed key (which the user may change) is taken for the
// measure, the first measure asking differently from a later one; false ends the import.
using KeyQuestionRunner = bool (*)(uint16_t& keyWord, int measure, bool firstMeasure);
void SetKeyQuestionRunner(KeyQuestionRunner runner);

// Reads one track from its saved state up to an end tick (INT_MAX: none) without changing that state, and hands
// every stopping event before the end tick to OnEvent; the end-of-track event ends the sweep.
class MidiTrackSweeper {
public:
    virtual ~MidiTrackSweeper() = default;
    virtual void OnEvent(const uint8_t* event, int32_t tick) = 0;
    // True when the track ended or the end tick was reached; false on a damaged or truncated track.
    bool Sweep(MidiFile& file, int track);

    bool stopOnNotes = false;
    bool stopOnChannel = false;
    bool stopOnSysex = false;
    const uint8_t* metaList = nullptr;
    int32_t endTick = INT_MAX;
};
