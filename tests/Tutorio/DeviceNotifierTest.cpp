// The device-change notifier over a source of the test's own: made by the first registration, gone with the last,
// and every event handed to each registration in order.

#include "Tutorio/DeviceNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvLib {
namespace {

// Takes the place of the platform's device watch. Start keeps the sink and context it is given,
// Fire passes an event to them within the call, and Stop clears the sink, so an event fired after
// the last removal goes nowhere. The counters show how often the notifier began and ended the
// watch.
class FakeSource : public DeviceChangeSource {
public:
    bool Start(DeviceChangeSink s, void* c) override {
        sink = s;
        context = c;
        ++starts;
        return true;
    }
    void Stop() override {
        sink = nullptr;
        ++stops;
    }
    void Fire(int32_t code, const char* node) {
        if (sink)
            sink(code, node, context);
    }
    DeviceChangeSink sink = nullptr;
    void* context = nullptr;
    int starts = 0;
    int stops = 0;
};

struct Heard {
    std::vector<std::string> calls;
};

// Reads the event's data as text, so it must not be registered when an event is fired with a null
// node; Second leaves the data alone and can take one.
void First(void* user, const DeviceEvent& event) {
    static_cast<Heard*>(user)->calls.push_back("first " + std::to_string(event.code) + " " +
                                               static_cast<const char*>(event.data));
}
void Second(void* user, const DeviceEvent& event) {
    static_cast<Heard*>(user)->calls.push_back("second " + std::to_string(event.code));
}

class DeviceNotifierTest : public ::testing::Test {
protected:
    // The source is set before a test registers anything and withdrawn before the fixture destroys
    // it. Each test removes its own listeners, since the fixture does not.
    void SetUp() override { SetDeviceChangeSource(&source); }
    void TearDown() override { SetDeviceChangeSource(nullptr); }
    FakeSource source;
};

TEST_F(DeviceNotifierTest, EachPairRegistersOnceAndHearsEveryEventInOrder) {
    Heard one, two;
    EXPECT_FALSE(RemoveDeviceListener(&First, &one));
    ASSERT_TRUE(AddDeviceListener(&First, &one));
    // A registration is identified by function and user pointer together: this repeat is refused,
    // while Second with the same user and First with another user both count as new.
    EXPECT_FALSE(AddDeviceListener(&First, &one));
    ASSERT_TRUE(AddDeviceListener(&Second, &one));
    ASSERT_TRUE(AddDeviceListener(&First, &two));
    EXPECT_EQ(source.starts, 1);
    source.Fire(kDeviceArrived, "pcmC1D0c");
    source.Fire(kDeviceRemoved, "pcmC1D0c");
    // For each event the listeners run in the order they were added, so First and Second alternate
    // here instead of being grouped by function.
    EXPECT_EQ(one.calls, (std::vector<std::string>{"first 1 pcmC1D0c", "second 1", "first 2 pcmC1D0c", "second 2"}));
    EXPECT_EQ(two.calls, (std::vector<std::string>{"first 1 pcmC1D0c", "first 2 pcmC1D0c"}));
    EXPECT_TRUE(RemoveDeviceListener(&First, &one));
    EXPECT_FALSE(RemoveDeviceListener(&First, &one));
    EXPECT_TRUE(RemoveDeviceListener(&Second, &one));
    // One of the three registrations is left, so the watch must still be running.
    EXPECT_EQ(source.stops, 0);
    EXPECT_TRUE(RemoveDeviceListener(&First, &two));
    EXPECT_EQ(source.stops, 1);
}

TEST_F(DeviceNotifierTest, TheLastRemovalEndsTheWatchAndTheNextRegistrationStartsAnother) {
    Heard heard;
    ASSERT_TRUE(AddDeviceListener(&Second, &heard));
    ASSERT_TRUE(RemoveDeviceListener(&Second, &heard));
    EXPECT_EQ(source.stops, 1);
    source.Fire(kDeviceArrived, "pcmC0D0c");
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_FALSE(RemoveDeviceListener(&Second, &heard));
    ASSERT_TRUE(AddDeviceListener(&Second, &heard));
    EXPECT_EQ(source.starts, 2);
    source.Fire(kDevicesChanged, nullptr);
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"second 0"}));
    EXPECT_TRUE(RemoveDeviceListener(&Second, &heard));
}

} // namespace
} // namespace kvLib
