/*
 * Reports loud bursts as one fixed note, without any pitch analysis. AddSamples cuts each block
 * into short chunks and compares the chunk's peak with the state in clap, which outlasts the call,
 * so a burst may span several blocks.
 */
#include "audio/PitchRecWaveIn_Clap.h"

#include "audio/PitchRecController.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

namespace {
constexpr int32_t kClapNote = 69;
constexpr float kChunksPerSecond = 86.0f;
} // namespace

PitchRecWaveIn_Clap::PitchRecWaveIn_Clap(PitchRecController* ownerController) : PitchRecAnalyze(ownerController) {}

PitchRecWaveIn_Clap::~PitchRecWaveIn_Clap() {
    PitchRecAnalyze::Reset();
}

bool PitchRecWaveIn_Clap::SetInstrument(const PitchRecInstrument* instrument) {
    chunk = {};
    clap = {};
    return PitchRecAnalyze::SetInstrument(instrument);
}

void PitchRecWaveIn_Clap::AddSamples(const kvAudioBuffer& block) {
    if (!IsRunning() || block.ChannelCount() < 1 || block.frameCount <= 0 || !(block.sampleRate > 0.0f))
        return;
    // At 44100 Hz a chunk is 512 samples; the last one of a block may be shorter.
    auto length = std::max(1, static_cast<int32_t>(sampleRate / kChunksPerSecond));
    const float* samples = block.Channel(0);
    auto msAt = [&](int32_t index) {
        return block.timeStamp + static_cast<int32_t>(std::lround(index * 1000.0 / block.sampleRate));
    };
    for (int32_t s = 0; s < block.frameCount; s += length) {
        chunk = {};
        int32_t end = std::min(block.frameCount, s + length);
        for (int32_t i = s; i < end; ++i) {
            float a = std::fabs(samples[i]);
            // Samples below the threshold leave the peak at 0, which is what marks a chunk as
            // quiet below.
            if (a >= clapThreshold && a > chunk.peak) {
                chunk.peak = a;
                if (chunk.time == 0)
                    chunk.time = msAt(i);
            }
        }
        // Only the change from quiet to loud starts a note; further loud chunks send nothing. A
        // peak of 0.5 gives velocity 64, and peaks above 1 are held at 127.
        if (clap.peak == 0.0f && chunk.peak > 0.0f) {
            clap = chunk;
            if (owner)
                owner->PushMessage(chunk.time, kPitchRecNotes, kPitchRecNoteOn, kClapNote,
                                   static_cast<uint8_t>(std::min(127L, std::lround(chunk.peak * 127.0f))));
        } else if (clap.peak != 0.0f && chunk.peak == 0.0f) {
            // The first quiet chunk ends the note, timed at that chunk's start.
            clap = {};
            if (owner)
                owner->PushMessage(msAt(s), kPitchRecNotes, kPitchRecNoteOff, kClapNote, kPitchRecOffVelocity);
        }
    }
}

} // namespace kvLib
