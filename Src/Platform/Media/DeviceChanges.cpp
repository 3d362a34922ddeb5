/*
 * Watches the sound device folder and calls a sink, on a thread of its own, when a PCM or control
 * node appears or goes. Start opens an inotify watch and an eventfd and starts the thread; Stop
 * signals the eventfd, joins the thread and closes both. Another source can be installed in place
 * of this one.
 */
#include "Platform/Media/DeviceChanges.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr const char* kSoundDevices = "/dev/snd";
// The nodes of sound devices: PCM streams and their cards' control nodes.
constexpr const char* kNodePrefixes[] = {"pcmC", "controlC"};

// A prefix match: "pcmC0D0p" counts, "timer" does not.
bool IsSoundNode(const char* name) {
    for (const char* prefix : kNodePrefixes)
        if (std::strncmp(name, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

class SoundDeviceFolder : public DeviceChangeSource {
public:
    ~SoundDeviceFolder() override { Stop(); }

    bool Start(DeviceChangeSink sink, void* context) override {
        Stop();
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (watch < 0 || wake < 0 || inotify_add_watch(watch, kSoundDevices, IN_CREATE | IN_DELETE) < 0) {
            Close();
            return false;
        }
        // The sink runs on this thread, so it must not call Stop, which would join the thread from
        // itself.
        thread = std::thread([this, sink, context] { Run(sink, context); });
        return true;
    }

    void Stop() override {
        if (thread.joinable()) {
            // The thread polls without a timeout, so only this write ends its wait; an eventfd
            // takes exactly eight bytes.
            const uint64_t one = 1;
            (void)!write(wake, &one, sizeof one);
            thread.join();
        }
        Close();
    }

private:
    void Close() {
        if (watch >= 0)
            close(watch);
        if (wake >= 0)
            close(wake);
        watch = wake = -1;
    }

    void Run(DeviceChangeSink sink, void* context) {
        // Aligned because the records are read in place.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd waits[2] = {{watch, POLLIN, 0}, {wake, POLLIN, 0}};
            if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN))
                return;
            const ssize_t length = read(watch, buffer, sizeof buffer);
            if (length <= 0)
                continue;
            // Each record is a header and its name; a record that does not fit what was read ends the batch.
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The length includes the name's zero padding: a 16-byte header with a length of
                // 16 puts the next record 32 bytes on.
                const ssize_t size = ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
                if (size > length - at)
                    break;
                const std::string name = event->len ? std::string(event->name, strnlen(event->name, event->len)) : "";
                // A record without a name, such as a queue overflow, matches no prefix.
                if (IsSoundNode(name.c_str()))
                    sink((event->mask & IN_CREATE) ? kDeviceArrived : kDeviceRemoved, name.c_str(), context);
                at += size;
            }
        }
    }

    int watch = -1;
    int wake = -1;
    std::thread thread;
};

std::mutex sourceLock;
SoundDeviceFolder soundDevices;
DeviceChangeSource* installedSource = nullptr;

} // namespace

DeviceChangeSource* SetDeviceChangeSource(DeviceChangeSource* source) {
    std::lock_guard<std::mutex> hold(sourceLock);
    DeviceChangeSource* previous = installedSource;
    // The caller keeps ownership; nullptr brings the built-in source back.
    installedSource = source;
    return previous;
}

DeviceChangeSource& GetDeviceChangeSource() {
    std::lock_guard<std::mutex> hold(sourceLock);
    // The reference is used after the lock is released, so an installed source has to outlive its
    // users.
    return installedSource ? *installedSource : soundDevices;
}
