#include "Platform/Win32/InstanceChannel.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a whole hand-off may take to arrive once connected, and a sender to wait for its answer: a peer that
// sends slowly or nothing holds the listener no longer.
constexpr int kReadTimeoutMs = 2000;
// A sender's wait for its answer also covers the connections queued before its own.
constexpr int kAnswerTimeoutMs = 3 * kReadTimeoutMs;
constexpr uint8_t kAccepted = 1;

class OwnedSocket {
public:
    explicit OwnedSocket(int fd = -1) : fd(fd) {}
    ~OwnedSocket() {
        if (fd >= 0)
            close(fd);
    }
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;
    int Get() const { return fd; }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }

private:
    int fd;
};

} // namespace

std::string UserRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return runtime;
    const char* temp = std::getenv("TMPDIR");
    std::string folder = std::string(temp && *temp ? temp : "/tmp") + "/scorvo-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

namespace {

// The folder is this user's own folder, closed to others, and not a link to one elsewhere: a folder that is not
// refuses the channel.
bool FolderIsPrivate(const std::string& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 0077) == 0;
}

std::string SocketFolder(const std::string& socketPath) {
    return socketPath.substr(0, socketPath.rfind('/'));
}

// The other end of a connection runs as this user.
bool PeerIsThisUser(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == getuid();
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Moves all size bytes through the step (one send or receive of what remains), retrying when interrupted; false when
// the peer went, time ran out or the step failed.
template <class Byte, class Step> bool TransferAll(Byte* p, size_t size, Step step) {
    while (size > 0) {
        const ssize_t n = step(p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    return TransferAll(static_cast<const uint8_t*>(data), size,
                       [fd](const uint8_t* p, size_t left) { return send(fd, p, left, MSG_NOSIGNAL); });
}

using Clock = std::chrono::steady_clock;

// Reads all size bytes by the deadline.
bool ReadAll(int fd, void* data, size_t size, Clock::time_point deadline) {
    return TransferAll(static_cast<uint8_t*>(data), size, [fd, deadline](uint8_t* p, size_t left) -> ssize_t {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd waiting{fd, POLLIN, 0};
        if (wait <= 0 || poll(&waiting, 1, static_cast<int>(wait)) <= 0)
            return 0;
        return recv(fd, p, left, 0);
    });
}

Clock::time_point Deadline(int ms = kReadTimeoutMs) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

uint64_t Fnv1a(std::u16string_view text) {
    uint64_t hash = 1469598103934665603ull;
    for (char16_t c : text)
        for (int shift : {0, 8}) {
            hash ^= static_cast<uint8_t>(c >> shift);
            hash *= 1099511628211ull;
        }
    return hash;
}

} // namespace

InstanceChannel::~InstanceChannel() {
    // Closing the stop pipe's writing end wakes the listener thread: its reading end hangs up.
    if (stopWriter >= 0)
        close(stopWriter);
    if (taker.joinable())
        taker.join();
    if (stopReader >= 0)
        close(stopReader);
    if (listener >= 0) {
        close(listener);
        unlink(path.c_str());
    }
}

std::string InstanceChannel::SocketPath(std::u16string_view key) {
    char name[40];
    std::snprintf(name, sizeof name, "/scorvo-%016llx.sock", static_cast<unsigned long long>(Fnv1a(key)));
    return UserRuntimeFolder() + name;
}

std::unique_ptr<InstanceChannel> InstanceChannel::Listen(std::u16string_view key, bool& another) {
    another = false;
    const std::string socketPath = SocketPath(key);
    const std::string folder = SocketFolder(socketPath);
    sockaddr_un address{};
    if (!FolderIsPrivate(folder) || !FillAddress(socketPath, address))
        return nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        OwnedSocket fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (fd.Get() < 0)
            return nullptr;
        if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // The folder is checked again once the socket is made: a folder swapped for a link meanwhile refuses.
            if (!FolderIsPrivate(folder)) {
                unlink(socketPath.c_str());
                return nullptr;
            }
            chmod(socketPath.c_str(), 0600);
            if (listen(fd.Get(), 8) != 0) {
                unlink(socketPath.c_str());
                return nullptr;
            }
            int stop[2];
            if (pipe2(stop, O_CLOEXEC) != 0) {
                unlink(socketPath.c_str());
                return nullptr;
            }
            std::unique_ptr<InstanceChannel> channel(new InstanceChannel);
            channel->listener = fd.Release();
            channel->path = socketPath;
            channel->stopReader = stop[0];
            channel->stopWriter = stop[1];
            channel->taker = std::thread(&InstanceChannel::TakeHandOffs, channel.get());
            return channel;
        }
        if (errno != EADDRINUSE)
            return nullptr;
        // Someone listens, or a process that ended left its socket behind.
        OwnedSocket probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (probe.Get() >= 0 && connect(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // Only a listener of this user's is another start of the program; anything else makes no channel.
            another = PeerIsThisUser(probe.Get());
            return nullptr;
        }
        unlink(socketPath.c_str());
    }
    return nullptr;
}

bool InstanceChannel::Send(std::u16string_view key, std::u16string_view commandLine) {
    const std::string socketPath = SocketPath(key);
    sockaddr_un address{};
    // A command line (file names) goes only to this user's own listener in this user's own folder.
    if (!FolderIsPrivate(SocketFolder(socketPath)) || !FillAddress(socketPath, address))
        return false;
    OwnedSocket fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0 || connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsThisUser(fd.Get()))
        return false;
    const uint64_t bytes = commandLine.size() * 2;
    if (bytes > kLargestMessage)
        return false;
    const auto length = static_cast<uint32_t>(bytes);
    const uint8_t header[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    std::string body;
    body.reserve(length);
    for (char16_t c : commandLine) {
        body += static_cast<char>(c & 0xFF);
        body += static_cast<char>(c >> 8);
    }
    uint8_t answer = 0;
    return WriteAll(fd.Get(), header, sizeof header) && WriteAll(fd.Get(), body.data(), body.size()) &&
           ReadAll(fd.Get(), &answer, 1, Deadline(kAnswerTimeoutMs)) && answer == kAccepted;
}

bool InstanceChannel::Receive(std::u16string& commandLine) {
    commandLine.clear();
    std::lock_guard hold(lock);
    if (arrived.empty())
        return false;
    commandLine = std::move(arrived.front());
    arrived.pop_front();
    return true;
}

namespace {

// Reads one hand-off from a connection: true with its text; false for a connection of another
// user, a length beyond the limit or a message cut short or not whole by the deadline.
bool ReadHandOff(int connection, std::u16string& commandLine) {
    const int flags = fcntl(connection, F_GETFL);
    fcntl(connection, F_SETFL, flags & ~O_NONBLOCK);
    if (!PeerIsThisUser(connection))
        return false;
    const Clock::time_point deadline = Deadline();
    uint8_t header[4];
    if (!ReadAll(connection, header, sizeof header, deadline))
        return false;
    const uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | static_cast<uint32_t>(header[3]) << 24;
    if (length > InstanceChannel::kLargestMessage || length % 2 != 0)
        return false;
    std::string body(length, '\0');
    if (length > 0 && !ReadAll(connection, body.data(), length, deadline))
        return false;
    commandLine.resize(length / 2);
    for (size_t i = 0; i < commandLine.size(); ++i)
        commandLine[i] =
            static_cast<char16_t>(static_cast<uint8_t>(body[2 * i]) | static_cast<uint8_t>(body[2 * i + 1]) << 8);
    return true;
}

} // namespace

void InstanceChannel::TakeHandOffs() {
    for (;;) {
        pollfd waiting[2] = {{listener, POLLIN, 0}, {stopReader, POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (waiting[1].revents != 0)
            return;
        OwnedSocket connection(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
        std::u16string commandLine;
        if (connection.Get() >= 0 && ReadHandOff(connection.Get(), commandLine)) {
            {
                std::lock_guard hold(lock);
                arrived.push_back(std::move(commandLine));
            }
            // The sender learns it was taken once the program will find it.
            WriteAll(connection.Get(), &kAccepted, 1);
        }
    }
}
