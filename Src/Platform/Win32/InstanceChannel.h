#pragma once
// The single-instance channel of the program: the first process of a user for one settings file listens on a
// Unix socket in the user's runtime folder (a folder of mode 0700); a later start connects, hands over its command
// line and ends. A message is a 32-bit length (little-endian, in bytes) followed by that many bytes of UTF-16LE
// text; the listener accepts only connections of its own user and refuses lengths above a limit.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

    // Takes one waiting hand-off without blocking: true with its text; false when none waits or the one that
    // waited was refused (another user, a length beyond the limit or a message cut short).
    bool Receive(std::u16string& commandLine);
    int Descriptor() const { return listener; }

private:
    InstanceChannel() = default;
    int listener = -1;
    std::string path;
};
