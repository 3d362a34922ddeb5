#pragma once
// The media engine behind MovieGraph, in a module of its own (libplatform_movie.so) loaded at the first movie: Qt
// Multimedia and the sound, network and codec libraries it brings stay out of a process that never opens one.
// The methods are MovieGraph's.
#include "Platform/Mfc/MovieGraph.h"

class MovieEngine {
public:
    using State = MovieGraph::State;
    virtual ~MovieEngine() = default;
    virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void Run() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void RunFromAnyThread() = 0;
    virtual State GetState() const = 0;
    virtual int64_t DurationMs() const = 0;
    virtual int64_t PositionMs() const = 0;
    virtual void SeekMs(int64_t ms) = 0;
    virtual int VideoWidth() const = 0;
    virtual int VideoHeight() const = 0;
    virtual void SetVolume(int32_t centibels) = 0;
    virtual bool LatestFrame(std::vector<uint32_t>& pixels, int& width, int& height) const = 0;
    virtual void SetFrameListener(std::function<void()> listener) = 0;
};

// The module's file, found beside the window core's library, and its one export, which makes an engine.
constexpr char kMovieEngineModule[] = "libplatform_movie.so";
constexpr char kMakeMovieEngineName[] = "ScvMakeMovieEngine";
using MakeMovieEngineProc = MovieEngine* (*)();
