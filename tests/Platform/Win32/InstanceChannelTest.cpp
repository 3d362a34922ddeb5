// The single-instance channel: one listener per key, hand-offs of any length up to the limit in 32-bit lengths,
// damaged and oversized messages refused, a socket left behind by a process that ended replaced.

#include "Platform/Win32/InstanceChannel.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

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
