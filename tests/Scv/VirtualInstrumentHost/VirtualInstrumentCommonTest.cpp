// Four-character plug-in ids, route values of host slots, the plug-in records a scan keeps and the gain scale of
// the set-up's sliders.
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentSetup.h"

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/TestResult.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The first character lands in the highest byte: 'F' 0x46, 'o' 0x6F, 'u' 0x75 and 'r' 0x72 give
// 0x466F7572. Text of another length is refused with -1, not cut or padded, so "MoreThanFour" does
// not become "More".
TEST(VirtualInstrumentCommon, FourCharCodesPackFourBytesFirstHighest) {
    struct Case {
        const char* text;
        int32_t code;
    };
    for (const Case& c : {Case{"Four", 0x466F7572}, Case{"TKSS", kSoftSynthPluginId}, Case{"MoreThanFour", -1},
                          Case{"", -1}, Case{"abc", -1}})
        EXPECT_EQ(FourCharCode(c.text), c.code) << c.text;
}

TEST(VirtualInstrumentCommon, SamplePlayerCodes) {
    for (const char* yes : {"VQ2K", "VQ2k", "VQSI", "VQSi", "VQZa", "VQZ1"})
        EXPECT_TRUE(IsVespoPlayerCode(FourCharCode(yes))) << yes;
    // "VQ2A", "VQ2Z" and "VQSX" share three letters with accepted codes, so a test of the prefix
    // alone would let them through. "TKSS" is refused here although IsKnownSamplePlayerCode
    // accepts it.
    for (const char* no : {"VQ2A", "VQ2Z", "TKSS", "VQSX"})
        EXPECT_FALSE(IsVespoPlayerCode(FourCharCode(no))) << no;
}

// The program's own self-checks of the codes, run as its self-check run runs them.
TEST(VirtualInstrumentCommon, TheBuiltInSelfChecksOfTheCodesPass) {
    TestResult result{kvLib::CharString()};
    int found = 0;
    // The leading :: is needed: a gtest body is a member of a class derived from testing::Test, so
    // a plain Test would name that class and not the registry's.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext()) {
        const std::string name = test->GetName().GetText();
        if (name != "MakeFourCharCodeTest" && name != "IsVespoPlayerCodeTest")
            continue;
        ++found;
        test->Run(result);
    }
    // Without this count the test would pass with no failures even if neither self-check were
    // registered.
    EXPECT_EQ(found, 2);
    EXPECT_EQ(result.GetFailureCount(), 0);
}

// The low four bits hold the channel and the bits above them the slot, so 0x35 is slot 3, channel
// 5. The value -1 stands for no route and comes back as -1 from both readers instead of being
// masked to 15.
TEST(VirtualInstrumentCommon, RouteValuesAddressSlotAndChannel) {
    EXPECT_EQ(RouteSlot(-1), -1);
    EXPECT_EQ(RouteChannel(-1), -1);
    EXPECT_EQ(RouteSlot(0x0035), 3);
    EXPECT_EQ(RouteChannel(0x0035), 5);
    // The channel is the first argument and the slot the second; swapped, the same numbers would
    // address slot 5, channel 3.
    EXPECT_EQ(MakeRouteValue(5, 3), 0x35);
    EXPECT_FALSE(IsInstrumentSlot(8));
    EXPECT_FALSE(IsInstrumentSlot(-1));
    EXPECT_TRUE(IsAuxSlot(2));
    EXPECT_FALSE(IsAuxSlot(3));
}

TEST(VirtualInstrumentCommon, FileRecordsFromBundleEntries) {
    VirtInstPluginFileInfo a, b;
    a.FillFromDirectoryEntry("urn:x", 0x0000000500000006ULL, 0x0000000700000008ULL, "/lv2/x.lv2");
    b.FillFromDirectoryEntry("urn:x", 0x0000000500000006ULL, 0x0000000700000008ULL, "/lv2/x.lv2/");
    EXPECT_EQ(a.parent, "/lv2/x.lv2/");
    EXPECT_EQ(a.fullpath, "/lv2/x.lv2/urn:x");
    EXPECT_EQ(a.highCreationTime, 5u);
    EXPECT_EQ(a.lowCreationTime, 6u);
    EXPECT_EQ(a.highWriteTime, 7u);
    EXPECT_EQ(a.lowWriteTime, 8u);
    // One folder was given without its closing slash and the other with it; both are stored with
    // one, so the records compare equal.
    EXPECT_TRUE(a.SameFile(b));
    // A changed bundle is another file; the same path still matches by path.
    b.FillFromDirectoryEntry("urn:x", 0x0000000500000006ULL, 9, "/lv2/x.lv2");
    // Only the write time differs, 9 against 0x0000000700000008, and that is enough.
    EXPECT_FALSE(a.SameFile(b));
    EXPECT_TRUE(a.SameFullPath(b));
    // No folder, no entry.
    b.FillFromDirectoryEntry("urn:x", 1, 2, "");
    // The record was filled before, so the call has to clear the old path and times, not merely
    // return early.
    EXPECT_TRUE(b.fullpath.empty());
    EXPECT_EQ(b.lowWriteTime, 0u);
}

TEST(VirtualInstrumentCommon, ProbeInformationRoundTrip) {
    VirtInstPluginFileInfo info;
    VirtInstProbeRecord record{};
    EXPECT_FALSE(info.GetProbeInfo(record));
    record.isSynth = 1;
    std::strcpy(record.pluginName, "synth");
    std::strcpy(record.vendorString, "maker");
    std::strcpy(record.pluginProduct, "product");
    record.vendorVersion = 12;
    record.uniqueID = FourCharCode("Four");
    info.SetProbeInfo(record);
    EXPECT_EQ(info.validInternalInfo, 1);
    VirtInstProbeRecord back{};
    ASSERT_TRUE(info.GetProbeInfo(back));
    EXPECT_STREQ(back.pluginName, "synth");
    EXPECT_STREQ(back.pluginProduct, "product");
    const int32_t id = back.uniqueID;
    EXPECT_EQ(id, 0x466F7572);
    // A name too long for its field is not copied.
    info.pluginName = std::string(300, 'n');
    VirtInstProbeRecord cut{};
    ASSERT_TRUE(info.GetProbeInfo(cut));
    // The oversized name costs only its own field: the call still succeeds and the vendor is still
    // copied.
    EXPECT_STREQ(cut.pluginName, "");
    EXPECT_STREQ(cut.vendorString, "maker");
}

TEST(VirtualInstrumentSetup, GainScaleOfTheSliders) {
    struct Case {
        float gain;
        int position;
    };
    // The cases fit a curve in two parts: up to unity the position is 80 times the square root of
    // the gain, rounded (0.5 gives 56.57, so 57), and above it 20 steps cover the gain from 1 to 2
    // evenly (1.5 gives 90). Gains outside 0 to 2 stop at the ends.
    for (const Case& c : {Case{1.0f, 80}, Case{2.0f, 100}, Case{0.5f, 57}, Case{0.25f, 40}, Case{1.5f, 90},
                          Case{0.0f, 0}, Case{-1.0f, 0}, Case{3.0f, 100}})
        EXPECT_EQ(PositionForGain(c.gain), c.position) << c.gain;
    EXPECT_FLOAT_EQ(GainForPosition(-5), 0.0f);
    EXPECT_FLOAT_EQ(GainForPosition(150), 2.0f);
    EXPECT_FLOAT_EQ(GainForPosition(80), 1.0f);
    // The dialog shows the integer part of the gain in percent.
    for (const auto& [position, percent] : {std::pair{80, 100}, std::pair{100, 200}, std::pair{40, 25}})
        EXPECT_EQ(static_cast<int>(GainForPosition(position) * 100), percent) << position;
}

TEST(VirtualInstrumentSetup, StateGlobsCopyTheirBytes) {
    const uint8_t bytes[3] = {1, 2, 3};
    VirtualInstrumentPresetGlob glob(bytes, 3);
    ASSERT_TRUE(glob.HasData());
    PresetGlob copy(glob);
    // Each glob holds its own bytes, so emptying one leaves the other usable.
    EXPECT_NE(copy.data, glob.data);
    EXPECT_EQ(copy.size, 3);
    EXPECT_EQ(copy.data[2], 3);
    PresetGlob& same = copy;
    // Assigning a glob to itself must keep its bytes; freeing the old ones before copying would
    // lose them.
    copy = same;
    EXPECT_TRUE(copy.HasData());
    // Setting zero bytes reports false but still drops what the glob held.
    EXPECT_FALSE(copy.Set(bytes, 0));
    EXPECT_FALSE(copy.HasData());
    EXPECT_FALSE(copy.Allocate(-1));
}

} // namespace

// Sample players by id: the Vespo family and the program's own synthesizer; draws of noise stay in their ranges.
TEST(VirtualInstrumentCommon, SamplePlayersAndNoise) {
    int index = -1;
    EXPECT_TRUE(IsKnownSamplePlayerCode(FourCharCode("VQZx"), index));
    EXPECT_TRUE(IsKnownSamplePlayerCode(kSoftSynthPluginId, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(IsKnownSamplePlayerCode(FourCharCode("ABCD"), index));
    // A miss leaves the index one past the last entry, so it may be used only after a true result.
    EXPECT_EQ(index, 1) << "the table's length";
    std::srand(7);
    int8_t bytes[64] = {};
    RandomBytes(bytes, 64);
    // A null buffer is skipped even with a length given; getting past this line is the check.
    RandomBytes(nullptr, 64);
    bool varied = false;
    for (int i = 0; i < 1000; ++i) {
        const int r = RandomInt16();
        EXPECT_GE(r, -32768);
        EXPECT_LE(r, 32767);
        // The limits are given in reverse order, and both ends count as inside the range.
        const int16_t between = RandomBetween(40, -10);
        EXPECT_GE(between, -10);
        EXPECT_LE(between, 40);
        // One byte unlike the first is enough; a buffer left at its zeros would never set the
        // flag.
        varied = varied || bytes[i % 64] != bytes[0];
    }
    EXPECT_TRUE(varied);
}
