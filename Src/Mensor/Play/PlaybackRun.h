#pragma once
// A playback run: prepares the player and the driver, walks the measures in repeat play order from the start point
// to the end point generating each measure's packets a little ahead of the music, waits until everything has
// sounded or the performance is stopped, and tears down.

#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackSettings.h"

#include <cstdint>
#include <optional>

struct MENSORFILE;

// A point of the music: a measure and a position in it (MDUR); kEndOfMeasure is the measure's end and measure
// kPastLastMeasure lies after the last measure.
struct MusicPoint {
    int16_t measure = 1;
    int32_t position = 0;
};
inline constexpr int16_t kPastLastMeasure = 0x7FFF;

// A count-off before the music: whole measures of beats in the start measure's time signature, and with
// fromMidMeasure the beats of the start measure before a start inside it.
struct CountOffRecord {
    // Nonzero: the run clicks on every beat, not only during the count-off.
    uint8_t clickOption = 0;
    bool always = false;
    int16_t measures = 0;
    bool fromMidMeasure = false;
    bool beatCallback = true;
    bool ActiveAt(int32_t startPosition) const {
        return always || measures >= 1 || (fromMidMeasure && measures == 0 && startPosition >= 1);
    }
};
// The count-off of a run that plays (or records), from the click settings.
CountOffRecord CountOffFromClickSettings(bool playing);

// What a run is asked to do besides its start point and pass.
struct RunRequest {
    // Measure 0 or kPastLastMeasure: to the end of the score.
    MusicPoint end{0, 0};
    int16_t endPass = 0;
    uint16_t list = 65400;
    int16_t runType = 0;
    // Whether tempo changes are obeyed, and whether the staves' MIDI data plays.
    bool tempoChanges = true;
    bool midiData = true;
    // Whether the notes' recorded start and stop times, and their recorded key velocities, play.
    bool recordedTimes = true;
    bool recordedVelocities = true;
    // Whether the patches of the routes are sent before the music.
    bool channelSetup = true;
    // Whether the performance follows the repeats; without them the measures play in their order.
    bool repeats = true;
    // How a live run that starts inside the score sets up its channels (RunStartMode).
    int16_t startMode = RunStartMode::kChase;
    // Live runs only.
    std::optional<CountOffRecord> countOff;
    // Capture runs (types 1-3) generate every packet into this list, with no driver and no waiting; the list ends
    // with a measure marker at the end point.
    PLAYPACKET_LIST* capture = nullptr;
    // An offline capture run that completes writes the captured packets to this file as a performance file.
    const MENSORFILE* playListFile = nullptr;
    // Nonzero: the run plays at this tempo (MDUR per driver tick x 65536) in place of the document's.
    int32_t fixedTempo = 0;
};

// What the current document's playback settings ask of a run: repeats, tempo changes, MIDI data, channel set-up
// and the start mode.
void ApplyPlaybackSettings(RunRequest& request);

// True when the whole range was generated (and, live, has sounded).
bool RunPlayback(MusicPoint start, int16_t pass, const RunRequest& request);
// A capture run (types 1-3) that renders the range into the request's capture list measure by measure, naming each
// measure in the status bar under the wait cursor; a click in the score view (RenderStopHooks) cancels it.
enum class OfflineRender { kDone, kCancelled, kFailed };
OfflineRender RenderPlaybackOffline(MusicPoint start, int16_t pass, const RunRequest& request);
// Whether a run is preparing, generating or waiting.
bool IsPlaybackRunActive();
// The score time (MDUR on the player's main queue) at which the run's music starts: after its count-off, whose
// measures carry markers of the start measure before it.
int32_t PlaybackMusicStartTime();

// A live run that its caller drives without waiting (a real-time take playing along with the score): each step
// generates measures until the music is far enough ahead of the player, and the beats of every measure (the
// request's count-off asks for them) wait in a queue as the player reaches them. Past the last measure the music
// goes on in the measures the hook appends (none: the run ends there).
struct PlaybackBeat {
    int32_t driverTime = 0;
    // MDUR; the beat's number in its measure (1 the downbeat).
    int32_t length = 0;
    int16_t beat = 0;
};
using AppendMeasureHook = bool (*)(int16_t measure);
bool BeginSteppedPlayback(MusicPoint start, int16_t pass, const RunRequest& request, AppendMeasureHook append);
// Generates while the music is less than ahead (MDUR) past what the player has placed; each measure past the
// count-off tells next the point and pass that follow it in play order. False once the run has ended or failed.
bool StepPlayback(int32_t ahead, void (*next)(void* context, MusicPoint point, int16_t pass), void* context);
// The oldest beat the player has reached; false when none waits.
bool TakePlaybackBeat(PlaybackBeat& beat);
// Stops the music at once.
void EndSteppedPlayback();

// Silent walks that only time the music, from measure 1 in pass 1: the real times (ms of performance) at which
// the walk reaches the start point and then the end point (an end past the last measure is the piece's end).
// Every measure marker and tempo change goes to the interpreter's track hook on the way. False when the start
// measure does not exist or a run is active; true with both times 0 when the walk to the start point failed.
bool WalkSilently(MusicPoint start, int16_t startPass, MusicPoint end, int16_t endPass, int32_t* startMs,
                  int32_t* endMs);
// The player's rate and tempo (16.16) in effect at the point; false when it cannot be reached.
bool TempoAtPoint(MusicPoint point, int16_t pass, int32_t* rate, int32_t* tempo);
