/*
 * Checks what the Sonarel exports share: the call log, the names of results and parameters, the
 * clock and the registry that turns handles into objects. The log tests set the debug level
 * through its export and compare the lines that a captured call writes to stderr. The registry
 * tests follow one path: registering yields a handle, a lookup under the same family yields a
 * lease, and unregistering gives the object back once no lease is held. Some of the later tests
 * run that path from several threads, first on the registry itself and then through the pitch
 * recognition exports.
 */
#include "Tutorio/SoundIn.h"
#include "audio/Sonarel.h"
#include "audio/SonarelHandles.h"
#include "audio/SonarelLog.h"

#include "support/CleanState.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class SonarelFrameTest : public CleanStateTest {
protected:
    // The log lines that a call writes, without the leading time of event lines.
    template <class Call> std::vector<std::string> LogOf(Call call) {
        // Everything written to stderr during the call is taken, so calls whose lines do not
        // matter belong outside the lambda.
        testing::internal::CaptureStderr();
        call();
        std::string text = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            size_t tab = line.find('\t');
            // A leading time ends at the first tab and is cut off with it. Argument lines start
            // with a tab, so position 0 leaves them whole: "\t\tvalue = 442" keeps both tabs.
            if (tab != std::string::npos && tab > 0)
                line = line.substr(tab + 1);
            // Blank lines are kept too: a logged call closes with one, hence the "" at the end of
            // the expected lists.
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

// The macro wants exactly one failure with the given text. The inner comparison must therefore
// hold, or it would add a second failure: the check fires and the fallback name is still returned.
TEST_F(SonarelFrameTest, ResultNamesAreIndexedByCodePlusEleven) {
    EXPECT_STREQ(SonarelResultName(SONAREL_SUCCESS), "SONAREL_SUCCESS");
    EXPECT_STREQ(SonarelResultName(SONAREL_CANCEL), "SONAREL_CANCEL");
    EXPECT_STREQ(SonarelResultName(SONAREL_CANNOT_READ_MIDIFILE), "SONAREL_CANNOT_READ_MIDIFILE");
    EXPECT_STREQ(SonarelResultName(SONAREL_COMPRESSION_ERROR), "SONAREL_COMPRESSION_ERROR");
    // A code of no result of the library is a fault of the library, reported and named "SONAREL_UNKNOWN".
    EXPECT_NONFATAL_FAILURE(EXPECT_STREQ(SonarelResultName(2), "SONAREL_UNKNOWN"), "Check failed: name != nullptr");
    // -11 + 11 gives 0, the lowest index, and this code must be reported just as 2 is, which gives
    // 13.
    EXPECT_NONFATAL_FAILURE(EXPECT_STREQ(SonarelResultName(-11), "SONAREL_UNKNOWN"), "Check failed");
    EXPECT_STREQ(PRecParameterName(SONAREL_PREC_MICBUSY), "SONAREL_PREC_MICBUSY");
    EXPECT_STREQ(SoftSynthParameterName(SONAREL_SOFTSYNTH_SOURCENAME), "SONAREL_SOFTSYNTH_SOURCENAME");
    // Unlike result names, an unknown parameter id is no fault of the library: the answer is a
    // plain null, and the log can then print the number instead.
    EXPECT_EQ(PRecParameterName(21), nullptr);
    EXPECT_EQ(SoftSynthParameterName(-1), nullptr);
}

TEST_F(SonarelFrameTest, AtTheDefaultLevelOnlyFailuresAreLogged) {
    EXPECT_EQ(LogOf([] { EXPECT_EQ(SONAREL_FreePitchRec(nullptr), SONAREL_INVALID_PARAMETER); }),
              (Lines{"returned SONAREL_INVALID_PARAMETER", ""}));
    // A successful call leaves no line at the default level. The new level is stored as given,
    // which the next check reads back.
    EXPECT_EQ(LogOf([] { EXPECT_EQ(SONAREL_SetDebugLevel(7), SONAREL_SUCCESS); }), Lines{});
    EXPECT_EQ(SonarelDebugLevel(), 7);
}

TEST_F(SonarelFrameTest, AtLevelThreeHeaderArgumentsAndResultAreLogged) {
    SONAREL_SetDebugLevel(3);
    // The null handle makes the call fail, yet its arguments are logged all the same. The handle
    // is not among them.
    auto lines = LogOf([] { SONAREL_SetPRecParameter(nullptr, SONAREL_PREC_AFREQUENCY, 442); });
    EXPECT_EQ(lines, (Lines{"--SONAREL_SetPRecParameter--", "\t\tparam = SONAREL_PREC_AFREQUENCY", "\t\tvalue = 442",
                            "returned SONAREL_INVALID_PARAMETER", ""}));
    // An id outside the name table shows its number.
    lines = LogOf([] { SONAREL_GetPRecParameter(nullptr, 99, nullptr); });
    EXPECT_EQ(lines.at(1), "\t\tparam = 99");
}

TEST_F(SonarelFrameTest, LevelZeroSilencesEvenFailures) {
    SONAREL_SetDebugLevel(0);
    EXPECT_EQ(LogOf([] { SONAREL_FreeAEC(nullptr); }), Lines{});
    SONAREL_SetDebugLevel(-5);
    // Both calls run inside the capture, so neither the init nor the free may write a line at a
    // negative level, whatever they answer.
    EXPECT_EQ(LogOf([] { SONAREL_FreeAEC(SONAREL_InitAEC(3)); }), Lines{});
}

// The level is left at its default here, so a failed init is logged like a failed call, with its
// own text in place of a result name and without the header.
TEST_F(SonarelFrameTest, InitOfAnUnavailableEngineReportsFailureAndReturnsNull) {
    auto lines = LogOf([] { EXPECT_EQ(SONAREL_InitPitchRecCustom(44100, nullptr), nullptr); });
    EXPECT_EQ(lines, (Lines{"Initialize failed", ""}));
}

TEST_F(SonarelFrameTest, PitchRecognitionInitAndFreeAreLogged) {
    SONAREL_SetDebugLevel(3);
    SONAREL_HANDLE handle = nullptr;
    // The handle leaves the lambda by reference, and the engine is freed outside the capture, so
    // the list holds the lines of the init alone.
    auto lines = LogOf([&] { handle = SONAREL_InitPitchRec(44100); });
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(lines, (Lines{"--SONAREL_InitPitchRec--", "\t\tsampleRate = 44100", "Initialize successful", ""}));
    EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
}

TEST_F(SonarelFrameTest, TimeIsTheLibraryClock) {
    // Reading the same clock before and after brackets the export's value without any tolerance
    // for slow machines.
    int64_t before = kvLib::GetMilliseconds();
    int64_t now = SONAREL_GetSystemTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, kvLib::GetMilliseconds());
}

// Only the addresses of these count: the tests compare the pointers that the registry hands back
// and do not read the values.
int objectA = 1, objectB = 2;

TEST_F(SonarelFrameTest, HandlesAreFoundOnlyWhileLiveAndUnderTheirFamily) {
    SonarelHandle a = RegisterSonarelObject(SonarelFamily::SoftSynth, &objectA);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, static_cast<void*>(&objectA)); // never the address
    // The lease is a temporary that ends with the statement. Were it kept in a variable, the
    // unregistering further down would wait for it on this same thread and never return.
    EXPECT_EQ(FindSonarelObject(SonarelFamily::SoftSynth, a).Get(), &objectA);
    EXPECT_EQ(FindSonarelObject(SonarelFamily::PitchRec, a).Get(), nullptr);
    EXPECT_EQ(FindSonarelObject(SonarelFamily::SoftSynth, nullptr).Get(), nullptr);
    EXPECT_EQ(FindSonarelObject(SonarelFamily::SoftSynth, &objectA).Get(), nullptr);
    EXPECT_EQ(FindSonarelObject(SonarelFamily::SoftSynth, reinterpret_cast<void*>(uintptr_t{0xFFFFFFFF00000001})).Get(),
              nullptr);

    // The object comes back to the caller that removed it, and a second attempt gets null, so just
    // one caller can go on to take it apart.
    EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::SoftSynth, a), &objectA);
    EXPECT_EQ(FindSonarelObject(SonarelFamily::SoftSynth, a).Get(), nullptr);
    EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::SoftSynth, a), nullptr);

    // The slot is reused with a new generation: the stale handle stays refused.
    SonarelHandle b = RegisterSonarelObject(SonarelFamily::SoftSynth, &objectB);
    EXPECT_NE(b, a);
    EXPECT_EQ(FindSonarelObject(SonarelFamily::SoftSynth, a).Get(), nullptr);
    EXPECT_EQ(FindSonarelObject(SonarelFamily::SoftSynth, b).Get(), &objectB);
    EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::SoftSynth, b), &objectB);

    // Devices can be asked for and removed by the address of the object, without the handle.
    // Having been registered under another family earlier does not count.
    EXPECT_FALSE(IsRegisteredSonarelDevice(&objectA));
    ASSERT_NE(RegisterSonarelObject(SonarelFamily::OutputDevice, &objectA), nullptr);
    EXPECT_TRUE(IsRegisteredSonarelDevice(&objectA));
    EXPECT_TRUE(UnregisterSonarelDevice(&objectA));
    EXPECT_FALSE(UnregisterSonarelDevice(&objectA));
}

// Lookups on several threads while the object is unregistered and then taken apart: no thread ever holds the
// object once unregistering has returned, and unregistering waits for the leases still held.
TEST_F(SonarelFrameTest, AnObjectIsNeverTakenApartUnderALease) {
    // The flag stands for the engine's lifetime. The memory itself stays valid for the whole
    // round, so a use that comes too late is counted instead of being undefined behaviour.
    struct Engine {
        std::atomic<bool> alive{true};
    };
    // A wrong order shows only under some timings, so the race is run repeatedly, each time with a
    // fresh engine and handle.
    for (int round = 0; round < 20; ++round) {
        Engine engine;
        SonarelHandle handle = RegisterSonarelObject(SonarelFamily::PitchRec, &engine);
        ASSERT_NE(handle, nullptr);
        std::atomic<bool> stop{false};
        std::atomic<int> found{0}, usedAfterFree{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < 4; ++t)
            callers.emplace_back([&] {
                while (!stop) {
                    // The lease lasts for one pass of the loop and is given up before the next
                    // lookup, which lets the unregistering finish while the callers keep asking.
                    auto lease = FindSonarel<Engine>(SonarelFamily::PitchRec, handle);
                    if (!lease)
                        continue;
                    ++found;
                    // Reading many times stretches the time the lease is held, so that the
                    // unregistering is likely to meet one.
                    for (int i = 0; i < 50; ++i)
                        if (!lease->alive.load())
                            ++usedAfterFree;
                }
            });
        // Waits until lookups have succeeded 100 times over all callers; otherwise the handle
        // could be gone before any thread had held the object.
        while (found < 100)
            std::this_thread::yield();
        EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::PitchRec, handle), &engine);
        // Stands for the destruction. It comes after unregistering has returned, when no lease may
        // be left to see the change.
        engine.alive = false;
        EXPECT_FALSE(FindSonarel<Engine>(SonarelFamily::PitchRec, handle));
        // The callers are stopped only now, so they also look up the dead handle for a while. They
        // must be joined before the engine leaves scope.
        stop = true;
        for (std::thread& caller : callers)
            caller.join();
        EXPECT_EQ(usedAfterFree.load(), 0) << "round " << round;
    }
}

TEST_F(SonarelFrameTest, UnregisteringWaitsForTheLeaseStillHeld) {
    int engine = 0;
    SonarelHandle handle = RegisterSonarelObject(SonarelFamily::EchoCanceller, &engine);
    // Held through a pointer so that the test can end the lease at a moment of its choosing, by
    // the reset below.
    auto lease = std::make_unique<SonarelLease<int>>(FindSonarel<int>(SonarelFamily::EchoCanceller, handle));
    ASSERT_TRUE(*lease);
    std::atomic<bool> returned{false};
    std::thread freeing([&] {
        EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::EchoCanceller, handle), &engine);
        returned = true;
    });
    // The handle is refused at once; the object stays ours until the lease goes.
    while (FindSonarel<int>(SonarelFamily::EchoCanceller, handle))
        std::this_thread::yield();
    // Gives an unregistering that did not wait the time to set the flag. One that does wait passes
    // however long the sleep takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned);
    EXPECT_EQ(lease->Get(), &engine);
    lease.reset();
    freeing.join();
    EXPECT_TRUE(returned);
    // A second unregistering finds nothing; the slot serves the next object.
    EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::EchoCanceller, handle), nullptr);
    SonarelHandle next = RegisterSonarelObject(SonarelFamily::EchoCanceller, &engine);
    EXPECT_EQ(FindSonarel<int>(SonarelFamily::EchoCanceller, next).Get(), &engine);
    EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::EchoCanceller, next), &engine);
}

// The exports on other threads while the engine is freed: each call either finds the live engine or is
// refused as an unknown handle; none runs on a freed one (the sanitizers would report it).
TEST_F(SonarelFrameTest, ExportsCalledWhileTheEngineIsFreedAreServedOrRefused) {
    for (int round = 0; round < 10; ++round) {
        // Declared before the engine is made and destroyed at the end of the round, so the device
        // outlives the engine that uses it.
        kvLib::SoundIn device;
        SONAREL_HANDLE handle = SONAREL_InitPitchRecCustom(44100, &device);
        ASSERT_NE(handle, nullptr);
        std::atomic<bool> stop{false};
        std::atomic<int> served{0}, unexpected{0};
        std::vector<std::thread> pollers;
        for (int t = 0; t < 3; ++t)
            pollers.emplace_back([&, t] {
                while (!stop) {
                    uint32_t word = 0;
                    intptr_t value = 0;
                    int32_t result = t == 0 ? SONAREL_GetPRecMessage(handle, nullptr, &word)
                                            : SONAREL_GetPRecParameter(handle, SONAREL_PREC_BUSY, &value);
                    // Both codes mean that a live engine answered. A refusal for the handle is
                    // expected once the engine is freed and counts as neither served nor
                    // unexpected.
                    if (result == SONAREL_CANCEL || result == SONAREL_SUCCESS)
                        ++served;
                    else if (result != SONAREL_INVALID_PARAMETER)
                        ++unexpected;
                }
            });
        while (served < 30)
            std::this_thread::yield();
        EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
        // Set after the free has returned, so the pollers go on calling with the stale handle
        // until then.
        stop = true;
        for (std::thread& poller : pollers)
            poller.join();
        EXPECT_EQ(unexpected.load(), 0);
    }
}

// Every export that takes an engine handle refuses a null one, a made-up one and a live handle of another family.
TEST_F(SonarelFrameTest, ExportsRefuseNullUnknownAndForeignHandles) {
    SonarelHandle foreign = RegisterSonarelObject(SonarelFamily::SoftSynth, &objectA);
    SonarelHandle madeUp = reinterpret_cast<SonarelHandle>(uintptr_t{0x0000000700000003});
    // The last one is the address of a real object that was never registered: it must be refused
    // as a handle as well.
    for (SonarelHandle handle : {SonarelHandle{nullptr}, madeUp, foreign, SonarelHandle(&objectB)}) {
        intptr_t value = 0;
        int32_t count = 0;
        SONAREL_BLOCK block = nullptr;
        uint32_t message = 0;
        float level = 0;
        EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 1), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_GetPRecParameter(handle, SONAREL_PREC_ENABLE, &value), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_GetPRecSources(handle, &count, &block), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_GetPRecMessage(handle, nullptr, &message), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_FreeAEC(handle), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_SetAECParameter(handle, -1, 4096.0f), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_GetAECParameter(handle, -1, &level), SONAREL_INVALID_PARAMETER);
        EXPECT_EQ(SONAREL_PerformAEC(handle, "a.wav", "b.wav"), SONAREL_INVALID_PARAMETER);
        // A refused call leaves the caller's output alone.
        EXPECT_EQ(block, nullptr);
    }
    // Getting the object back shows that the refused frees above did not remove the entry of the
    // other family.
    EXPECT_EQ(UnregisterSonarelObject(SonarelFamily::SoftSynth, foreign), &objectA);
}

} // namespace
