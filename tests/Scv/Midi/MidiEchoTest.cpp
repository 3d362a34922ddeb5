// Key names and texts, and the echo: output channels by mode and percussion keys translated between maps, with the
// tables rebuilt while the driver's threads read them.
#include "Scv/Midi/MidiEcho.h"
#include "Scv/Midi/MidiNoteNames.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using MidiNamesTest = CleanStateTest;

std::u16string Name(int16_t key, int16_t asName = 1) {
    WCHAR buffer[16];
    // An asName of 0 gives the key number as digits, as with key 60 below; the default of 1 gives
    // a note name.
    MidiNoteToText(key, buffer, 16, asName);
    return buffer;
}

TEST_F(MidiNamesTest, KeysAsTextsWithTheMiddleCOctave) {
    EXPECT_EQ(Name(127), u"G9");
    EXPECT_EQ(Name(0), u"C-1");
    EXPECT_EQ(Name(70), u"Bb4");
    EXPECT_EQ(Name(60, 0), u"60");
    // An offset of 12 moves the names up one octave, so key 0 changes from C-1 to C0.
    SetMiddleCOctaveOffset(12);
    EXPECT_EQ(Name(0), u"C0");
    // 7 is not a whole octave: the offset reads 0 afterwards, so the earlier 12 is not kept
    // either.
    SetMiddleCOctaveOffset(7);
    EXPECT_EQ(GetMiddleCOctaveOffset(), 0);
    WCHAR none[1] = {u'x'};
    EXPECT_EQ(MidiNoteToText(60, none, 0, 1), 0);
}

TEST_F(MidiNamesTest, TextsBackToKeys) {
    struct Case {
        const char16_t* text;
        uint16_t key;
    };
    // The octave number belongs to the letter, before the accidental: Cb4 is 60 - 1 = 59 and B#3
    // is 59 + 1 = 60. Only a lower-case b counts as a flat, so DB3 loses its octave and reads as
    // D0, 12 + 2 = 14.
    for (Case c : {Case{u"C4", 60}, Case{u"C-1", 0}, Case{u"Cb4", 59}, Case{u"B#3", 60}, Case{u"  d#3", 51},
                   Case{u"db3", 49}, Case{u"DB3", 14}, Case{u"60", 60}, Case{u"x", 0}})
        EXPECT_EQ(TextToMidiNote(c.text), c.key)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST_F(MidiNamesTest, GeneralMidiNameIds) {
    EXPECT_EQ(GMProgramNameId(0), 8000u);
    EXPECT_EQ(GMProgramNameId(128), 0u);
    struct Case {
        int program;
        UINT id;
    };
    // The pairs 8 and 9, and 25 and 26, lie on either side of a change of id; 63 still has a name
    // and 64 has none.
    for (Case c :
         {Case{0, 8200}, Case{8, 8200}, Case{9, 8201}, Case{25, 8203}, Case{26, 8204}, Case{63, 8208}, Case{64, 0}})
        EXPECT_EQ(GMDrumKitNameId(c.program), c.id) << c.program;
}

// Map 1 (input): key 36 is type 5; map 2 (output): type 5 sounds on key 35.
class TwoMaps : public EchoPercussionSource {
public:
    int32_t OutputMap(int v) override { return v == 9 ? 2 : kNoPercussionMap; }
    int32_t InputMapOfPort(int) override { return 1; }
    // Type 0 means the key has no note type.
    int32_t NoteTypeOfKey(int32_t map, int key) override { return map == 1 && key == 36 ? 5 : 0; }
    uint8_t KeyOfNoteType(int32_t map, int32_t type) override { return map == 2 && type == 5 ? 35 : kNoOutputKey; }
};

MIDIPACKET Packet(uint8_t status, int16_t channel, uint8_t key) {
    MIDIPACKET p{};
    p.status = status;
    p.virtChannel = channel;
    p.dataBytes = 2;
    p.data[0] = key;
    p.data[1] = 90;
    return p;
}

using MidiEchoTest = CleanStateTest;

TEST_F(MidiEchoTest, ChannelsByModeAndSystemMessagesUntouched) {
    SetMidiEchoMode(EchoMode::kFixedChannel);
    SetMidiFixedEchoChannel(5);
    MIDIPACKET p = Packet(0xB0, 17, 7);
    QMCB_GetEchoPacket(&p);
    EXPECT_EQ(p.virtChannel, 5);
    // 0xF8 is the timing clock, which carries no channel, so even the fixed mode must leave 17 in
    // place.
    MIDIPACKET system = Packet(0xF8, 17, 0);
    QMCB_GetEchoPacket(&system);
    EXPECT_EQ(system.virtChannel, 17);
    SetMidiEchoMode(EchoMode::kTable);
    SetEchoTableChannel(3, 40);
    EXPECT_EQ(GetEchoChannel(3), 40);
    EXPECT_EQ(GetEchoChannel(200), 0);
    SetMidiEchoMode(EchoMode::kSameChannel);
    EXPECT_EQ(GetEchoChannel(77), 77);
}

TEST_F(MidiEchoTest, PercussionKeysAreTranslatedBetweenMaps) {
    TwoMaps maps;
    // Every input follows the drum staff on channel 9 (echo off meanwhile: the driver is not asked).
    SetMidiEchoMode(EchoMode::kOff);
    SetFollowEchoChannel(-1, 9);
    SetMidiEchoMode(EchoMode::kFollowStaff);
    BuildEchoPercussionMaps(&maps);
    MIDIPACKET on = Packet(0x90, 0, 36);
    QMCB_GetEchoPacket(&on);
    EXPECT_EQ(on.virtChannel, 9);
    // Key 36 is type 5 on input map 1, and type 5 is key 35 on output map 2, the map of channel 9.
    EXPECT_EQ(on.data[0], 35);
    MIDIPACKET other = Packet(0x80, 0, 40); // no note type: the key stays
    QMCB_GetEchoPacket(&other);
    EXPECT_EQ(other.data[0], 40);
}

TEST_F(MidiEchoTest, TablesRebuiltWhileTheDriverThreadsEcho) {
    SetMidiEchoMode(EchoMode::kOff);
    SetFollowEchoChannel(-1, 9);
    SetMidiEchoMode(EchoMode::kFollowStaff);
    TwoMaps maps;
    BuildEchoPercussionMaps(&maps);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // The thread uses stop, wrong and nothing else of the test's locals, by reference, so it must
    // be joined before they go out of scope.
    std::thread midiIn([&] {
        while (!stop) {
            MIDIPACKET p = Packet(0x90, 0, 36);
            QMCB_GetEchoPacket(&p);
            // Every rebuild uses the same maps, so 35 on channel 9 is the right answer at any
            // moment; a table seen half built would show up here.
            wrong += p.data[0] != 35 || p.virtChannel != 9;
        }
    });
    for (int i = 0; i < 300; ++i)
        BuildEchoPercussionMaps(&maps);
    // The flag must be set before the join, since the thread's loop ends on nothing else.
    stop = true;
    midiIn.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
