// The driver module as a host meets it: loaded from the program's folder, its API bound by name, and its calls of
// the host's QMCB_ callbacks found by name in the host program.
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/Modules.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

// Both counters live as long as the process and SetUp does not reset them, so a second test that
// transmits would start from the counts of the first.
std::atomic<int> approvals{0};
std::atomic<int> placements{0};

} // namespace

extern "C" {
// C linkage keeps the name unmangled and default visibility keeps it in the program's symbol table
// even in a build that hides symbols. Without them a lookup by name would not find the callback.
[[gnu::visibility("default")]] void QMCB_PlacePacketsOnMIDIQueue() {
    ++placements;
}
// The answer is false, yet the test expects ScvXmit to return true, so the result of ScvXmit does
// not tell whether the host approved the packet.
[[gnu::visibility("default")]] bool QMCB_ApproveXmitToMididrvr(const MIDIPACKET*) {
    ++approvals;
    return false;
}
[[gnu::visibility("default")]] void QMCB_StartMovie(int32_t, int32_t) {}
[[gnu::visibility("default")]] int32_t QMCB_GetScvTimeMIDIForMovieSync(int32_t time) {
    return time;
}
}

namespace {

class ScvmidiModuleTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        const std::u16string path = GetKnownFolderPath(KnownFolder::Program) + u"/libscvmidi.so";
        module = LoadLibraryW(path.c_str());
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        // A failed ASSERT in SetUp skips the test body but not TearDown, so the module can still
        // be null here.
        if (module)
            FreeLibrary(module);
        CleanStateTest::TearDown();
    }
    // Nothing checks F against the exported function, so the signature written at the call must
    // match it exactly. A missing name gives null, which the caller has to test before the call.
    template <class F> F Bind(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    HMODULE module = nullptr;
    ScratchFolder folder;
};

TEST_F(ScvmidiModuleTest, TheApiIsExportedAndNothingElse) {
    for (const char* name :
         {"MIDISysInit", "MIDISysTerm", "ScvAllocMIDI", "ScvXmit", "ScvRcv", "ScvStartMIDI", "ScvStopMIDI",
          "ScvTimeMIDI", "ScvEtimeMIDI", "ScvMIDIDriverVersion", "ScvMIDIPlay", "MMETimerCallBack", "MmeMidiInCallBack",
          "ScvConfigMIDIDriver", "ScvFlushSoftSynthMIDIQueue", "ScvCountMIDIDevices", "ScvGetMIDIDeviceInfo"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(module, "QMCB_ApproveXmitToMididrvr"), nullptr); // its bindings stay inside
    EXPECT_EQ(GetProcAddress(module, "TransmitToSlots"), nullptr);
}

TEST_F(ScvmidiModuleTest, VersionAndNameOfTheModule) {
    auto version = Bind<uint32_t (*)(char*, int)>("ScvMIDIDriverVersion");
    char name[40] = {};
    EXPECT_EQ(version(name, 40), 0x10000303u);
    EXPECT_EQ(std::string(name), "Cantorel MIDI driver");
    char small[5] = {};
    // The name has 20 characters and needs 21 bytes with its terminator, so it fits in 40 and not
    // in 5. The version comes back either way.
    EXPECT_EQ(version(small, 5), 0x10000303u);
    EXPECT_EQ(small[0], 0); // does not fit: nothing copied
}

TEST_F(ScvmidiModuleTest, TheModuleCallsTheHostsCallbacksByName) {
    auto init = Bind<int16_t (*)(bool, bool, bool, bool, const char*)>("MIDISysInit");
    auto term = Bind<bool (*)()>("MIDISysTerm");
    auto start = Bind<bool (*)(bool)>("ScvStartMIDI");
    auto stop = Bind<bool (*)()>("ScvStopMIDI");
    auto sendBack = Bind<bool (*)()>("ScvSetSendBackDataON");
    auto xmit = Bind<bool (*)(int16_t, const MIDIPACKET*)>("ScvXmit");
    auto play = Bind<void (*)(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t)>("MMETimerCallBack");
    ASSERT_TRUE(init && term && start && stop && sendBack && xmit && play);
    const std::string folderText = folder.Path().string();
    ASSERT_EQ(init(false, true, true, true, folderText.c_str()), -1);
    // The first call gives -1 and the test goes on from there, so -1 is no failure. A second call
    // without MIDISysTerm in between gives 33.
    EXPECT_EQ(init(false, true, true, true, folderText.c_str()), 33);
    ASSERT_TRUE(start(false));
    sendBack();
    MIDIPACKET p{};
    // A note on for the first channel with key 60. The second data byte, the velocity, stays 0
    // from the braces.
    p.status = 0x90;
    p.dataBytes = 2;
    p.data[0] = 60;
    EXPECT_TRUE(xmit(-1, &p));
    EXPECT_EQ(approvals, 1);
    // Calling the timer's entry directly runs one tick on the test's own thread, so the count can
    // be checked at once without waiting for a clock.
    play(0, 0, 0, 0, 0);
    EXPECT_EQ(placements, 1);
    // Stopping and terminating come before TearDown unloads the module, since a callback arriving
    // after that would run into unmapped code.
    stop();
    term();
}

} // namespace
