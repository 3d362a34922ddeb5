#pragma once
// The media engine of the movie window: one movie or sound file decoded by Qt Multimedia, its latest picture kept
// for the window to paint, its position readable on any thread (the MIDI driver's clock follows it). Everything
// else runs on the user-interface thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MovieGraph {
public:
    enum class State { Stopped, Paused, Running };

    MovieGraph();
    ~MovieGraph();
    MovieGraph(const MovieGraph&) = delete;
    MovieGraph& operator=(const MovieGraph&) = delete;

    // Opens the file and waits until its length is known; false (and nothing open) for a file it cannot play.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;

    void Run();
    void Pause();
    void Stop();
    // Runs the movie from the MIDI driver's thread: the start is carried out on the user-interface thread, while
    // the state reads as running at once.
    void RunFromAnyThread();
    State GetState() const;

    int64_t DurationMs() const;
    // The movie time: the last one the decoder reported, moved on by the time since while the movie runs.
    int64_t PositionMs() const;
    void SeekMs(int64_t ms);
    // The native picture size (0 x 0 for a sound file).
    int VideoWidth() const;
    int VideoHeight() const;
    // The loudness in hundredths of a decibel (-10000 silent ... 0 full).
    void SetVolume(int32_t centibels);

    // The latest picture as 0xAARRGGBB pixels row by row from the top; false before the first one.
    bool LatestFrame(std::vector<uint32_t>& pixels, int& width, int& height) const;
    // Called on the user-interface thread when a new picture arrived.
    void SetFrameListener(std::function<void()> listener);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
