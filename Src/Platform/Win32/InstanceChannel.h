#pragma once
// The single-instance channel of the program: the first process of a user for one settings file listens on a
// Unix socket in the user's runtime folder (a folder of mode 0700); a later start connects, hands over its command
// line and ends. A message is a 32-bit length (little-endian, in bytes) followed by that many bytes of UTF-16LE
// text; the listener accepts only connections of its own user and refuses lengths above a limit. A thread of the
// listener takes each hand-off as it comes and keeps it until the program asks, so that a start made while the
// program is busy (a message box up) is answered at once.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// The user's runtime folder: $XDG_RUNTIME_DIR, else a folder of this user's (mode 0700) under the temporary folder,
// made when missing.
std::string UserRuntimeFolder();

class InstanceChannel {
public:
    // The largest command line accepted, in bytes.
    static constexpr uint32_t kLargestMessage = 1u << 20;

    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // The socket's path for a key (the settings file's path): the runtime folder ($XDG_RUNTIME_DIR, else a
    // folder of this user's under the temporary folder) and a name made from the key.
    static std::string SocketPath(std::u16string_view key);
    // Listens for the key; null with another set when a process listens there already, null alone when the
    // socket cannot be made. A socket file left by a process that ended is replaced.
    static std::unique_ptr<InstanceChannel> Listen(std::u16string_view key, bool& another);
    // Hands the command line to the process listening for the key; true when it took it.
    static bool Send(std::u16string_view key, std::u16string_view commandLine);

    // Takes the oldest hand-off that arrived without blocking: true with its text; false when none waits. Hand-offs
    // that were refused (another user, a length beyond the limit or a message cut short) never arrive.
    bool Receive(std::u16string& commandLine);

private:
    InstanceChannel() = default;
    void TakeHandOffs();
    int listener = -1;
    // Written once to end the thread.
    int stopWriter = -1;
    int stopReader = -1;
    std::string path;
    std::mutex lock;
    std::deque<std::u16string> arrived;
    std::thread taker;
};
