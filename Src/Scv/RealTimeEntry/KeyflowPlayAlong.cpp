#include "Scv/RealTimeEntry/KeyflowPlayAlong.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/Midi/KeyflowTake.h"

#include <algorithm>
#include <vector>

namespace {

// The music is generated this many measures ahead of what sounds: more while the view follows the take, which
// moves the pages on and so needs the music further ahead.
constexpr int32_t kMeasuresAhead = 4, kMeasuresAheadFollowing = 6;

struct SavedPlaySpec {
    int16_t staff;
    SV_PlaySpec spec;
};
std::vector<SavedPlaySpec> savedSpecs;
bool playing = false;
const GlobalReset playAlongReset([] {
    savedSpecs.clear();
    playing = false;
});

// The layer being recorded (and the staff's MIDI data when the take records it) stays silent: only what the
// player plays now is heard, not what the measure held before. Each staff's record is kept once, before the first
// of its layers is silenced.
void MuteForTake(int16_t staff, int layer) {
    if (staff <= 0)
        return;
    const auto number = static_cast<uint16_t>(staff);
    SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(number, false);
    if (std::none_of(savedSpecs.begin(), savedSpecs.end(),
                     [staff](const SavedPlaySpec& s) { return s.staff == staff; }))
        savedSpecs.push_back({staff, spec});
    spec.SetPlaying(layer, false);
    spec.SetSolo(layer, false);
    if (GetContinuousDataFilter().IsEnabled()) {
        spec.SetPlaying(PlaySpecEntry::kExpressions, false);
        spec.SetSolo(PlaySpecEntry::kExpressions, false);
    }
    spec.Save(number, false);
}

// Every staff and layer the take records is silenced for it, the records as they were kept to be restored.
void SavePlaySpecsForTake(const std::vector<INPUTMAP_INFO>& recorded) {
    savedSpecs.clear();
    for (const INPUTMAP_INFO& entry : recorded)
        MuteForTake(entry.staff, entry.layer);
}

void RestorePlaySpecs() {
    for (const SavedPlaySpec& saved : savedSpecs)
        saved.spec.Save(static_cast<uint16_t>(saved.staff), false);
    savedSpecs.clear();
}

bool AppendMeasureForTake(int16_t measure) {
    AppendMeasuresUpTo(measure);
    return MSPEC::MeasureExists(measure);
}

// Each measure the look-ahead queues after the count-off is the next one the take records.
void QueueNextPlaybackMeasure(void* context, MusicPoint point, int16_t pass) {
    static_cast<KeyflowTake*>(context)->QueuePass(MeasPointAndPass(point.measure, point.position, pass));
}

// The music generated up to the look-ahead's depth past what sounds, in measures of the one being recorded.
void FillPlaybackLookahead(KeyflowTake& take) {
    const int32_t length =
        MSPEC(static_cast<int16_t>(std::max<int>(take.CurrentMeasure(), 1))).GetTimeSig().GetMeasureDuration();
    const int32_t depth = GetKeyflowOptions().FollowTake ? kMeasuresAheadFollowing : kMeasuresAhead;
    StepPlayback(depth * std::max<int32_t>(length, 1), QueueNextPlaybackMeasure, &take);
}

} // namespace

bool StartTakePlayback(KeyflowTake& take, const KeyflowOptions& options, int16_t measure,
                       const std::vector<INPUTMAP_INFO>& recorded) {
    EndTakePlayback();
    SavePlaySpecsForTake(recorded);
    AssignDefaultRoutes(kFirstSpecialIUList);
    RunRequest request;
    ApplyPlaybackSettings(request);
    request.list = kFirstSpecialIUList;
    // The beats of every measure reach the take; the count-off and the click follow the recording settings. On the
    // tap clock the taps are the beats: no count-off, no click, and the taps set the tempo.
    CountOffRecord countOff = CountOffFromClickSettings(false);
    countOff.always = true;
    request.countOff = take.RecordsTempo() ? CountOffRecord{} : countOff;
    // The take's own tempo holds for the whole take.
    if (options.UseKeyflowTempo && !take.RecordsTempo()) {
        request.fixedTempo = TempoFromBeatsPerMinute(std::max<int16_t>(options.KeyflowTempo, 1),
                                                     std::max<int16_t>(options.TapBeatDuration, 1), nullptr);
        request.tempoChanges = false;
    }
    if (!BeginSteppedPlayback(MusicPoint{measure, 0}, 1, request, AppendMeasureForTake)) {
        RestorePlaySpecs();
        return false;
    }
    playing = true;
    FollowTakePlayback(take);
    return true;
}

void FollowTakePlayback(KeyflowTake& take) {
    if (!playing)
        return;
    FillPlaybackLookahead(take);
    PlaybackBeat beat;
    while (TakePlaybackBeat(beat))
        take.OnPlaybackBeat(beat.driverTime, beat.length);
}

void EndTakePlayback() {
    if (playing)
        EndSteppedPlayback();
    playing = false;
    RestorePlaySpecs();
}
