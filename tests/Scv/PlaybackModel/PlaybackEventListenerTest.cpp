// The playback event listener: each forwarder reaches its operation of the registered listener, and nothing
// happens without one.
#include "Scv/PlaybackModel/PlaybackEventListener.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each operation appends its own word, so the string shows both which operations ran and in what
// order. The answer 3 differs from the 0 given without a listener.
class RecordingListener : public PlaybackEventListener {
public:
    int16_t CheckDocument() override {
        heard += "check ";
        return 3;
    }
    void Service() override { heard += "service "; }
    void ReloadSetup() override { heard += "reload "; }
    void OnPlaybackPrepared() override { heard += "prepared "; }
    void OnPlaybackEnded() override { heard += "ended "; }
    std::string heard;
};

// The order of the calls here must match the words in the expected string below.
void CallEveryForwarder() {
    PlaybackListenerCheckDocument();
    PlaybackListenerService();
    PlaybackListenerReloadSetup();
    PlaybackListenerPrepared();
    PlaybackListenerEnded();
}

TEST(PlaybackEventListenerTest, TheForwardersReachTheRegisteredListenerOnly) {
    // The registration is global to the program, so the earlier listener is kept and put back at
    // the end.
    PlaybackEventListener* const kept = GetPlaybackEventListener();
    SetPlaybackEventListener(nullptr);
    EXPECT_EQ(PlaybackListenerCheckDocument(), 0) << "no listener answers 0";
    CallEveryForwarder();

    RecordingListener listener;
    SetPlaybackEventListener(&listener);
    EXPECT_EQ(GetPlaybackEventListener(), &listener);
    EXPECT_EQ(PlaybackListenerCheckDocument(), 3) << "the listener's answer is passed back";
    // The single check call above has already added a word.
    listener.heard.clear();
    CallEveryForwarder();
    EXPECT_EQ(listener.heard, "check service reload prepared ended ");

    // The listener is a local object and has to be unregistered before it goes out of scope.
    SetPlaybackEventListener(nullptr);
    CallEveryForwarder();
    EXPECT_EQ(listener.heard, "check service reload prepared ended ") << "an unregistered listener hears nothing";
    SetPlaybackEventListener(kept);
}

} // namespace
