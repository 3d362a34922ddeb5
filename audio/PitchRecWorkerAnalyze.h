#pragma once
// What the analyzers that run on a worker thread of their own over the outside analysis library share: the
// binding, the worker and its loop flag, the wake-up on every queued block, and the monotonic note stream
// (a note chosen at its onset, later pitch changes sent as pitch bend).

#include "Tutorio/kvThread.h"
#include "audio/PitchRecAnalyze.h"
#include "audio/SvpLibrary.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {

class PitchRecWorkerAnalyze : public PitchRecAnalyze {
public:
    bool IsBusy() const override;
    // Queues the block while running and wakes the worker.
    void AddSamples(const kvAudioBuffer& block) override;
    bool WaitUntil(int32_t timeMs) override;
    bool SetPriority(int32_t level) override;

    int32_t currentNote = 255;

protected:
    // The flag of the library's drain call.
    static constexpr int32_t kFinishFlag = 1;

    explicit PitchRecWorkerAnalyze(PitchRecController* owner);
    PitchRecWorkerAnalyze(PitchRecController* owner, const std::vector<std::string>& libraryNames);

    // Runs the base start and the worker on Run; false (and stopped) when no thread starts.
    bool StartWorker();
    // Priority back to normal, the base stop, the loop flag cleared and the worker waited for.
    bool StopWorker();
    // Ends the worker without touching the running state (before parameters change).
    void HaltWorker();
    // One wait of the worker loop: up to 100 ms for a queued block, then Poll. False once the loop should end.
    bool NextPass();

    void Post(int32_t time, uint8_t status, int32_t data1, int32_t data2);
    // A voiced frame: volume and bend, and a note-on when no note sounds.
    void PostPitch(int32_t time, int32_t cents, int32_t velocity);
    // The sounding note's note-off, if one sounds.
    void EndNote(int32_t time);

    SvpLibrary library;
    kvThread worker;
    std::atomic<bool> keepRunning{false};

private:
    static int32_t WorkerBody(void* self);
};

// round(amplitude × 64) limited to 127.
int32_t VelocityOf(float amplitude);

} // namespace kvLib
