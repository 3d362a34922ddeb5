/*
 * Plays a movie file through Qt Multimedia and answers for its state, position, size and newest
 * picture. Opening builds a player, sink and sound output and pumps Qt events until the file is
 * loaded or given up; closing undoes this and also precedes each opening. The position is not
 * asked of the player: it is computed from the last reported position and the time since. Decoded
 * pictures go from the sink into one stored image, which is copied out on request. One lock guards
 * the player's lifetime against a start from another thread, a second guards the picture.
 */
#include "Platform/Mfc/MovieEngine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace {

// Qt's own decoder library (FFmpeg) plays every kind the window offers with the codecs Debian ships.
void ChooseDecoder() {
    // The static makes this run once. It has to come before the first player is made, because Qt
    // Multimedia reads the variable when it loads its backend. A value already set in the
    // environment wins.
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    (void)chosen;
}

// The longest wait for a file's length: a file that takes longer is not one the window can play.
constexpr int kLongestOpenMs = 5000;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Impl {
    using State = MovieEngine::State;
    std::unique_ptr<QMediaPlayer> player;
    std::unique_ptr<QVideoSink> sink;
    std::unique_ptr<QAudioOutput> audio;
    // The clock: position is where the movie was, in milliseconds, at the moment stamp. Both are
    // atomic because the driver's thread reads and starts it without the frame lock.
    std::atomic<int64_t> position{0}, stamp{0}, duration{0};
    std::atomic<State> state{State::Stopped};
    // Read by the driver's thread, which must not look at the player itself.
    std::atomic<bool> open{false};
    int width = 0, height = 0;
    // Held while the player is made or let go, and by the driver thread's start.
    std::mutex playerLock;
    mutable std::mutex frameLock;
    QImage frame;
    // Called after each new picture is stored. Close leaves it in place, so it carries over to the
    // next file opened.
    std::function<void()> listener;

    void Report(int64_t ms) {
        position = ms;
        stamp = NowMs();
    }
};

} // namespace

class QtMovieEngine final : public MovieEngine {
public:
    QtMovieEngine() : impl_(std::make_unique<Impl>()) {}
    ~QtMovieEngine() override { Close(); }
    bool Open(const std::string& path) override;
    void Close() override;
    bool IsOpen() const override;
    void Run() override;
    void Pause() override;
    void Stop() override;
    void RunFromAnyThread() override;
    State GetState() const override;
    int64_t DurationMs() const override;
    int64_t PositionMs() const override;
    void SeekMs(int64_t ms) override;
    int VideoWidth() const override;
    int VideoHeight() const override;
    void SetVolume(int32_t centibels) override;
    bool LatestFrame(std::vector<uint32_t>& pixels, int& width, int& height) const override;
    void SetFrameListener(std::function<void()> listener) override;

private:
    std::unique_ptr<Impl> impl_;
};

bool QtMovieEngine::Open(const std::string& path) {
    Close();
    ChooseDecoder();
    Impl& m = *impl_;
    {
        std::lock_guard lock(m.playerLock);
        m.player = std::make_unique<QMediaPlayer>();
        m.open = true;
    }
    m.sink = std::make_unique<QVideoSink>();
    m.player->setVideoSink(m.sink.get());
    if (!QMediaDevices::defaultAudioOutput().isNull()) {
        m.audio = std::make_unique<QAudioOutput>();
        m.player->setAudioOutput(m.audio.get());
    }
    // Only a running movie's clock comes from the decoder: held, the movie is where the last seek or pause put it,
    // whatever reports of earlier seeks are still on their way.
    QObject::connect(m.player.get(), &QMediaPlayer::positionChanged, m.player.get(), [&m](qint64 ms) {
        if (m.state == State::Running)
            m.Report(ms);
    });
    QObject::connect(m.player.get(), &QMediaPlayer::playbackStateChanged, m.player.get(),
                     [&m](QMediaPlayer::PlaybackState s) {
                         // Covers the end of the file, which no method here announces. Playing and
                         // paused are set by the methods themselves, so the pause that ends Open
                         // leaves the state Stopped.
                         if (s == QMediaPlayer::StoppedState)
                             m.state = State::Stopped;
                     });
    QObject::connect(m.sink.get(), &QVideoSink::videoFrameChanged, m.player.get(), [&m](const QVideoFrame& f) {
        // ARGB32 gives one 32-bit word per pixel, the layout LatestFrame copies out. A picture
        // that cannot be converted leaves the previous one standing.
        QImage image = f.toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            return;
        {
            // Held for the swap alone: the listener may call LatestFrame, which takes this same
            // non-recursive lock.
            std::lock_guard lock(m.frameLock);
            m.frame = std::move(image);
        }
        if (m.listener)
            m.listener();
    });
    m.player->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    QElapsedTimer waited;
    waited.start();
    auto status = m.player->mediaStatus();
    while ((status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::NoMedia) &&
           m.player->error() == QMediaPlayer::NoError && waited.elapsed() < kLongestOpenMs) {
        // Loading reports its progress through events, so they must run here. User input is left
        // in the queue, so that no click or key acts on a half-opened movie.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        status = m.player->mediaStatus();
    }
    // A wait that ran out still has LoadingMedia here and so fails like a broken file.
    if (status != QMediaPlayer::LoadedMedia || m.player->error() != QMediaPlayer::NoError) {
        Close();
        return false;
    }
    m.duration = m.player->duration();
    const QSize size = m.player->metaData().value(QMediaMetaData::Resolution).toSize();
    // Missing resolution metadata yields a size of -1 by -1, which becomes 0 by 0, the same as a
    // file without video.
    m.width = m.player->hasVideo() ? std::max(0, size.width()) : 0;
    m.height = m.player->hasVideo() ? std::max(0, size.height()) : 0;
    m.Report(0);
    m.state = State::Stopped;
    // Held at its start, the decoder shows the first picture, and each picture a seek reaches.
    m.player->pause();
    return true;
}

void QtMovieEngine::Close() {
    Impl& m = *impl_;
    if (m.player) {
        m.player->stop();
        // The handlers refer to the Impl, so they are cut off before the player and sink are taken
        // down.
        QObject::disconnect(m.player.get(), nullptr, nullptr, nullptr);
        QObject::disconnect(m.sink.get(), nullptr, nullptr, nullptr);
    }
    {
        std::lock_guard lock(m.playerLock);
        m.open = false;
        // The player goes before the sink and sound output, to which it holds plain pointers.
        m.player.reset();
    }
    m.sink.reset();
    m.audio.reset();
    m.duration = 0;
    m.width = m.height = 0;
    m.state = State::Stopped;
    m.Report(0);
    std::lock_guard lock(m.frameLock);
    m.frame = QImage();
}

bool QtMovieEngine::IsOpen() const {
    return impl_->open;
}

void QtMovieEngine::Run() {
    Impl& m = *impl_;
    if (!m.player)
        return;
    // The stamp must be renewed before the state turns Running, or PositionMs would count the
    // whole time the movie was held as played.
    m.Report(m.player->position());
    m.state = State::Running;
    m.player->play();
}

void QtMovieEngine::Pause() {
    Impl& m = *impl_;
    if (!m.player)
        return;
    // Read while the state is still Running, so the time since the last report is included: 1000
    // reported 250 ms ago is stored as 1250.
    m.Report(PositionMs());
    m.state = State::Paused;
    m.player->pause();
}

void QtMovieEngine::Stop() {
    Impl& m = *impl_;
    if (!m.player)
        return;
    m.player->stop();
    m.state = State::Stopped;
    m.Report(0);
}

void QtMovieEngine::RunFromAnyThread() {
    Impl& m = *impl_;
    // Keeps Close from deleting the player between the test and the queued call. The play itself
    // happens later, on the player's own thread; the clock starts now from the stored position.
    std::lock_guard lock(m.playerLock);
    if (!m.player)
        return;
    m.stamp = NowMs();
    m.state = State::Running;
    QMetaObject::invokeMethod(m.player.get(), "play", Qt::QueuedConnection);
}

MovieEngine::State QtMovieEngine::GetState() const {
    return impl_->state;
}

int64_t QtMovieEngine::DurationMs() const {
    return impl_->duration;
}

int64_t QtMovieEngine::PositionMs() const {
    const Impl& m = *impl_;
    int64_t ms = m.position;
    if (m.state == State::Running)
        ms += NowMs() - m.stamp;
    // With position 1200 stamped 300 ms ago the result is 1500, or 1400 if the movie lasts only
    // that long.
    return std::clamp<int64_t>(ms, 0, std::max<int64_t>(0, m.duration));
}

void QtMovieEngine::SeekMs(int64_t ms) {
    Impl& m = *impl_;
    if (!m.player)
        return;
    ms = std::clamp<int64_t>(ms, 0, std::max<int64_t>(0, m.duration));
    m.player->setPosition(ms);
    // Restarts the clock at the target, so a running movie counts on from there and a held one
    // stays there.
    m.Report(ms);
}

int QtMovieEngine::VideoWidth() const {
    return impl_->width;
}

int QtMovieEngine::VideoHeight() const {
    return impl_->height;
}

void QtMovieEngine::SetVolume(int32_t centibels) {
    // The scale is logarithmic: 0 is full volume, -2000 is a tenth, and -10000 or less is silence.
    // Without a sound output the call does nothing.
    if (impl_->audio)
        impl_->audio->setVolume(centibels <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, centibels / 2000.0)));
}

bool QtMovieEngine::LatestFrame(std::vector<uint32_t>& pixels, int& width, int& height) const {
    std::lock_guard lock(impl_->frameLock);
    const QImage& f = impl_->frame;
    if (f.isNull())
        return false;
    width = f.width();
    height = f.height();
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(f.constScanLine(y));
        // Rows are packed without gaps: in a picture 640 wide, row 2 starts at element 1280.
        std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    }
    return true;
}

void QtMovieEngine::SetFrameListener(std::function<void()> listener) {
    impl_->listener = std::move(listener);
}

extern "C" __attribute__((visibility("default"))) MovieEngine* ScvMakeMovieEngine() {
    try {
        // The caller owns the engine. Exceptions end here as a null result and do not cross the
        // module's C entry point.
        return new QtMovieEngine();
    } catch (...) {
        return nullptr;
    }
}
