// The single-instance channel: one listener per key, hand-offs of any length up to the limit in 32-bit lengths,
// damaged and oversized messages refused, a socket left behind by a process that ended replaced.

#include "Platform/Win32/InstanceChannel.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Hands the text over from a thread of its own while the listener takes it.
bool HandOver(InstanceChannel& channel, const std::u16string& key, const std::u16string& text,
              std::u16string& received) {
    bool sent = false;
    std::thread sender([&] { sent = InstanceChannel::Send(key, text); });
    bool taken = false;
    for (int i = 0; i < 300 && !taken; ++i) {
        taken = channel.Receive(received);
        if (!taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sender.join();
    return sent && taken;
}

class InstanceChannelTest : public ::testing::Test {
protected:
    ScratchFolder runtime;
    ScopedEnvironment environment{"XDG_RUNTIME_DIR", runtime.Path().string().c_str()};
    const std::u16string key = u"/home/someone/.config/scorvo/scorvo.INI";
};

} // namespace

TEST_F(InstanceChannelTest, TheFirstProcessListensAndALaterOneHandsOver) {
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    bool another = true;
    std::unique_ptr<InstanceChannel> first = InstanceChannel::Listen(key, another);
    ASSERT_TRUE(first);
    EXPECT_FALSE(another);
    EXPECT_EQ(InstanceChannel::SocketPath(key).rfind(runtime.Path().string(), 0), 0u);
    EXPECT_EQ(std::filesystem::status(InstanceChannel::SocketPath(key)).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    EXPECT_FALSE(InstanceChannel::Listen(key, another));
    EXPECT_TRUE(another) << "a second process finds the first";
    EXPECT_TRUE(InstanceChannel::Listen(u"/another/settings.INI", another)) << "another settings file, another channel";

    std::u16string received;
    EXPECT_FALSE(first->Receive(received)) << "nothing waits";
    // Lengths beyond 16 bits: 70,000 units are 140,000 bytes.
    const std::u16string texts[] = {u"", u"-n \"/music/Two Words.mus\"", std::u16string(70000, u'x')};
    for (const std::u16string& text : texts) {
        ASSERT_TRUE(HandOver(*first, key, text, received)) << text.size();
        EXPECT_EQ(received, text);
    }
}

TEST_F(InstanceChannelTest, ALengthBeyondTheLimitIsRefusedBeforeAnythingIsSent) {
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    bool another = false;
    std::unique_ptr<InstanceChannel> first = InstanceChannel::Listen(key, another);
    ASSERT_TRUE(first);
    std::u16string received;
    EXPECT_FALSE(HandOver(*first, key, std::u16string(InstanceChannel::kLargestMessage / 2 + 1, u'x'), received));
    EXPECT_TRUE(received.empty());
}

TEST_F(InstanceChannelTest, ASocketLeftBehindIsReplacedAndAnOpenFolderRefused) {
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    bool another = false;
    // A process that ended without removing its socket left the name taken; nobody listens there.
    runtime.Write(std::filesystem::path(InstanceChannel::SocketPath(key)).filename().string(), "left behind");
    std::unique_ptr<InstanceChannel> next = InstanceChannel::Listen(key, another);
    EXPECT_TRUE(next);
    EXPECT_FALSE(another);
    next.reset();

    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
    EXPECT_FALSE(InstanceChannel::Listen(key, another)) << "a runtime folder others may enter is refused";
    EXPECT_FALSE(another);
}

// A start made while the program does not ask (a message box up) is answered at once; its hand-offs wait, in order.
TEST_F(InstanceChannelTest, HandOffsAreTakenWhileTheProgramIsBusyAndWaitInOrder) {
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    bool another = false;
    std::unique_ptr<InstanceChannel> first = InstanceChannel::Listen(key, another);
    ASSERT_TRUE(first);
    EXPECT_TRUE(InstanceChannel::Send(key, u"one.mus"));
    EXPECT_TRUE(InstanceChannel::Send(key, u"two.mus"));
    std::u16string received;
    ASSERT_TRUE(first->Receive(received));
    EXPECT_EQ(received, u"one.mus");
    ASSERT_TRUE(first->Receive(received));
    EXPECT_EQ(received, u"two.mus");
    EXPECT_FALSE(first->Receive(received));
    first.reset();
    EXPECT_FALSE(InstanceChannel::Send(key, u"three.mus")) << "a channel closed takes nothing";
}

namespace {

// Connects to the listener of the key as a client would.
int ConnectTo(const std::u16string& key) {
    const std::string path = InstanceChannel::SocketPath(key);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Without a runtime folder of the session's, the folder under the temporary folder is this user's: one planted there
// as a link to a folder elsewhere (even one of this user's, closed to others) is refused by the listener and by a
// sender, and no socket is made in its target.
TEST_F(InstanceChannelTest, ALinkPlantedAsTheRuntimeFolderIsRefused) {
    ScratchFolder temporary, target;
    std::filesystem::permissions(target.Path(), std::filesystem::perms::owner_all);
    ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnvironment temp{"TMPDIR", temporary.Path().string().c_str()};
    const std::filesystem::path planted = temporary.Path() / ("scorvo-" + std::to_string(getuid()));
    std::filesystem::create_directory_symlink(target.Path(), planted);
    bool another = true;
    EXPECT_FALSE(InstanceChannel::Listen(key, another));
    EXPECT_FALSE(another);
    EXPECT_TRUE(std::filesystem::is_empty(target.Path())) << "nothing is made in the link's target";
    EXPECT_FALSE(InstanceChannel::Send(key, u"score.mus"));

    // The folder made by the program itself serves.
    std::filesystem::remove(planted);
    std::unique_ptr<InstanceChannel> first = InstanceChannel::Listen(key, another);
    ASSERT_TRUE(first);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(planted)));
    std::u16string received;
    EXPECT_TRUE(HandOver(*first, key, u"score.mus", received));
}

// A peer that connects and then sends its message a byte at a time, or nothing, is dropped when the hand-off's time
// is up; the listener then takes the next start's hand-off.
TEST_F(InstanceChannelTest, APeerThatSendsTooSlowlyDoesNotHoldTheListener) {
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    bool another = false;
    std::unique_ptr<InstanceChannel> first = InstanceChannel::Listen(key, another);
    ASSERT_TRUE(first);
    const int slow = ConnectTo(key);
    ASSERT_GE(slow, 0);
    std::atomic<bool> stop{false};
    std::thread drip([&] {
        const uint8_t header[4] = {2, 0, 0, 0};
        for (uint8_t byte : header) {
            if (stop || send(slow, &byte, 1, MSG_NOSIGNAL) != 1)
                break;
            for (int i = 0; i < 90 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    std::u16string received;
    EXPECT_TRUE(HandOver(*first, key, u"next.mus", received));
    EXPECT_EQ(received, u"next.mus");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    stop = true;
    drip.join();
    close(slow);
}

// A listener of another user in the folder is not this program's: a sender hands it nothing, and a start finds no
// other instance there. (Needs the right to take another user's identity: run as root.)
TEST_F(InstanceChannelTest, AListenerOfAnotherUserIsHandedNothing) {
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    const std::string path = InstanceChannel::SocketPath(key);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The credentials a client sees are those of the process that called listen: a child that became nobody.
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 8) != 0)
            _exit(1);
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(InstanceChannel::Send(key, u"score.mus"));
    bool another = true;
    EXPECT_FALSE(InstanceChannel::Listen(key, another));
    EXPECT_FALSE(another);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fd);
    close(ready[0]);
    close(ready[1]);
}
