/*
 * Forwards the movie window's calls to an engine that sits in a separate module, loaded at run
 * time by the first Open. Until an engine exists the commands do nothing and the queries answer
 * Stopped, zero or false, so callers need no check of their own. Once made, the engine is reused:
 * Open closes the file before and hands it the next path. The frame listener is stored here as
 * well as in the engine, so it may be set before or after the engine is made.
 */
#include "Platform/Mfc/MovieGraph.h"

#include "Platform/Mfc/MovieEngine.h"
#include "Platform/Mfc/WinUser.h"

#include <dlfcn.h>

#include <string>

namespace {

// The engine module, loaded once at the first movie and kept; null when it cannot be loaded, and then no file
// opens.
MakeMovieEngineProc EngineMaker() {
    // Runs once, at the first call. A failed load is remembered as null too, so later calls do not
    // try again.
    static const MakeMovieEngineProc maker = []() -> MakeMovieEngineProc {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<const void*>(&EngineMaker), &info) || !info.dli_fname)
            return nullptr;
        std::string path = info.dli_fname;
        const size_t slash = path.rfind('/');
        // The module is looked for beside the binary that holds this code: "/opt/x/prog" gives
        // "/opt/x/" plus the module name. Without a slash the bare name goes to the loader's own
        // search.
        path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kMovieEngineModule;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return module ? reinterpret_cast<MakeMovieEngineProc>(dlsym(module, kMakeMovieEngineName)) : nullptr;
    }();
    return maker;
}

} // namespace

struct MovieGraph::Impl {
    std::unique_ptr<MovieEngine> engine;
    // Kept for an engine made after it was set.
    std::function<void()> listener;
};

MovieGraph::MovieGraph() : impl_(std::make_unique<Impl>()) {}

MovieGraph::~MovieGraph() = default;

bool MovieGraph::Open(const std::string& path) {
    Close();
    EnsureApplication();
    if (!impl_->engine)
        if (MakeMovieEngineProc make = EngineMaker()) {
            // A null from the maker leaves the engine empty: Open answers false, and the next Open
            // calls the maker again.
            impl_->engine.reset(make());
            if (impl_->engine && impl_->listener)
                impl_->engine->SetFrameListener(impl_->listener);
        }
    return impl_->engine && impl_->engine->Open(path);
}

void MovieGraph::Close() {
    if (impl_->engine)
        impl_->engine->Close();
}

bool MovieGraph::IsOpen() const {
    return impl_->engine && impl_->engine->IsOpen();
}

void MovieGraph::Run() {
    if (impl_->engine)
        impl_->engine->Run();
}

void MovieGraph::Pause() {
    if (impl_->engine)
        impl_->engine->Pause();
}

void MovieGraph::Stop() {
    if (impl_->engine)
        impl_->engine->Stop();
}

void MovieGraph::RunFromAnyThread() {
    if (impl_->engine)
        impl_->engine->RunFromAnyThread();
}

MovieGraph::State MovieGraph::GetState() const {
    return impl_->engine ? impl_->engine->GetState() : State::Stopped;
}

int64_t MovieGraph::DurationMs() const {
    return impl_->engine ? impl_->engine->DurationMs() : 0;
}

int64_t MovieGraph::PositionMs() const {
    return impl_->engine ? impl_->engine->PositionMs() : 0;
}

void MovieGraph::SeekMs(int64_t ms) {
    if (impl_->engine)
        impl_->engine->SeekMs(ms);
}

int MovieGraph::VideoWidth() const {
    return impl_->engine ? impl_->engine->VideoWidth() : 0;
}

int MovieGraph::VideoHeight() const {
    return impl_->engine ? impl_->engine->VideoHeight() : 0;
}

void MovieGraph::SetVolume(int32_t centibels) {
    if (impl_->engine)
        impl_->engine->SetVolume(centibels);
}

bool MovieGraph::LatestFrame(std::vector<uint32_t>& pixels, int& width, int& height) const {
    return impl_->engine && impl_->engine->LatestFrame(pixels, width, height);
}

void MovieGraph::SetFrameListener(std::function<void()> listener) {
    impl_->listener = std::move(listener);
    if (impl_->engine)
        impl_->engine->SetFrameListener(impl_->listener);
}
