// The music-characters preference record of plug-ins: its two layouts give the document's music characters (the
// older one as codes of their fonts) with the options beside them; a save makes them the program's and the
// document's, and a buffer shorter than the caller's layout is refused.

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Drives the record through the plug-in entry points and compares raw bytes at fixed offsets with
// the program's characters and options. The tests load a full record, patch single fields in that
// buffer and save it back whole, so unpatched fields return with the values just loaded. The
// program's music characters and document options are shared state: a save changes them at once,
// so a test that needs an earlier value reads it before saving.
constexpr uint32_t kPrefsCode = MakeRecordCode('p', 'f', 'm', 'c');
constexpr uint32_t kCurrentLayout = 0x11000000, kOlderLayout = 0x0F000200;
// Offsets of the record: symDot is its 50th character; the options follow the characters.
constexpr int kPrefsDotIndex = 49;
// Both layouts end in the same 60-byte options block, 320 - 260 and 164 - 104. The space before it
// holds 65 four-byte characters in the current layout and 52 two-byte codes in the older one.
constexpr int kCurrentStemLift = 260, kOlderStemLift = 104;
// The stem lift is a 32-bit value, so the first 16-bit option sits 4 bytes after it. The
// straight-flags word at 58 is the last of the 60 bytes.
constexpr int kDrop8thRest = 4, kTwoMeasNumLift = 56, kStraightFlags = 58; // from the stem lift

class MusicCharacterPrefsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        SaveDocumentOptions();
    }
    // Fills the buffer with 0xEE first, so a field the load left alone does not pass for a zero.
    // The check inside is not fatal: after a failed load the caller still gets a buffer of the
    // asked size, and its own comparisons fail.
    static std::vector<uint8_t> Load(uint32_t version, int32_t size) {
        std::vector<uint8_t> record(static_cast<size_t>(size), 0xEE);
        int16_t key[4] = {};
        int32_t count = size;
        EXPECT_EQ(SX_LoadEData(kPrefsCode, key, record.data(), &count, version), 1);
        return record;
    }
    // The vector's length is the size reported to the host, so a vector one byte short is all it
    // takes to try a refused save.
    static bool Save(std::vector<uint8_t>& record, uint32_t version) {
        int16_t key[4] = {};
        return SX_SaveEData(kPrefsCode, key, record.data(), static_cast<int32_t>(record.size()), version) != 0;
    }
};

// Copies bytes rather than casting the pointer, which keeps the read valid at any alignment. The
// offset is in bytes and is not checked against the record's size.
template <class T> T PrefAt(const std::vector<uint8_t>& record, int offset) {
    T value;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}
// Callers name T explicitly because it sets how many bytes are written. A plain -33 would deduce
// int and write four bytes, spilling over the next 16-bit option.
template <class T> void PrefPut(std::vector<uint8_t>& record, int offset, T value) {
    std::memcpy(record.data() + offset, &value, sizeof value);
}

TEST_F(MusicCharacterPrefsTest, EachLayoutHasItsSizeAndAShorterBufferIsRefused) {
    const struct {
        uint32_t version;
        int32_t size;
    } layouts[] = {{kCurrentLayout, 320}, {kOlderLayout, 164}};
    for (const auto& layout : layouts) {
        int16_t key[4] = {};
        int32_t count = 0;
        // With no buffer the call only reports the size through count, which starts at 0 so that
        // the value seen must come from the call.
        EXPECT_EQ(SX_LoadEData(kPrefsCode, key, nullptr, &count, layout.version), 1);
        EXPECT_EQ(count, layout.size) << std::hex << layout.version;
        std::vector<uint8_t> shorter(static_cast<size_t>(layout.size - 1), 0xEE);
        count = layout.size - 1;
        EXPECT_EQ(SX_LoadEData(kPrefsCode, key, shorter.data(), &count, layout.version), 0);
        EXPECT_EQ(shorter.back(), 0xEE) << "nothing written";
        EXPECT_FALSE(Save(shorter, layout.version));
        // The refused load may have touched count, but create and next are given a buffer that is
        // too short either way.
        EXPECT_EQ(SX_CreateEData(kPrefsCode, key, shorter.data(), count, layout.version), 0);
        EXPECT_EQ(SX_NextEData(kPrefsCode, key, shorter.data(), count, layout.version), 0);
    }
}

TEST_F(MusicCharacterPrefsTest, TheCurrentLayoutGivesAndTakesTheCharactersAndOptions) {
    std::vector<uint8_t> record = Load(kCurrentLayout, 320);
    EXPECT_EQ(PrefAt<int32_t>(record, 0), GetMusicCharacters()[symQuartHead]);
    // Characters are four bytes wide here, so index 49 is read at byte 196.
    EXPECT_EQ(PrefAt<int32_t>(record, 4 * kPrefsDotIndex), GetMusicCharacters()[symDot]);
    EXPECT_EQ(PrefAt<int32_t>(record, kCurrentStemLift), GetDocOptions().defStemLift);
    EXPECT_EQ(PrefAt<int16_t>(record, kCurrentStemLift + kDrop8thRest), GetDocOptions().drop8thRest);
    EXPECT_EQ(PrefAt<int16_t>(record, kCurrentStemLift + kTwoMeasNumLift), GetDocOptions().twoMeasNumLift);

    PrefPut<int32_t>(record, 4 * kPrefsDotIndex, 0xE1E7);
    PrefPut<int32_t>(record, kCurrentStemLift, 300);
    PrefPut<int16_t>(record, kCurrentStemLift + kDrop8thRest, -33);
    PrefPut<int16_t>(record, kCurrentStemLift + kStraightFlags, 1);
    ASSERT_TRUE(Save(record, kCurrentLayout));
    EXPECT_EQ(GetMusicCharacters()[symDot], 0xE1E7);
    EXPECT_EQ(GetDocOptions().defStemLift, 300);
    EXPECT_EQ(GetDocOptions().drop8thRest, -33);
    EXPECT_TRUE(GetDocOptions().straightFlags);
    // The document's records hold them: the options' record words, and the characters as the document reads them.
    int16_t words[kOtherInciWords] = {};
    // The option words are read from the document's records, which shows that the save went
    // further than the options in memory.
    ASSERT_TRUE(LoadOptionIncident(OtherTag::OptionBlock44, 0, words));
    EXPECT_EQ(words[0], -33);
    ASSERT_TRUE(LoadOptionIncident(OtherTag::OptionBlock65, 0, words));
    // The 32-bit stem lift is kept as two words, high word first: 300 gives 0 and 300.
    EXPECT_EQ(words[0], 0) << "the stem lift's high word";
    EXPECT_EQ(words[1], 300);
    // Both resets come before the second load, so that the dot it returns is not just the value
    // the save left in memory.
    ResetMusicCharacters(GetMusicCharacters());
    ResetDocumentOptions();
    const std::vector<uint8_t> again = Load(kCurrentLayout, 320);
    EXPECT_EQ(PrefAt<int32_t>(again, 4 * kPrefsDotIndex), 0xE1E7) << "read from the document's records";
    // Compared with the options as they stand after the reset, so this checks that record and
    // options agree, not that the lift is still 300.
    EXPECT_EQ(PrefAt<int32_t>(again, kCurrentStemLift), GetDocOptions().defStemLift);
}

TEST_F(MusicCharacterPrefsTest, TheOlderLayoutCarriesFontCodesOfTheFirstCharacters) {
    // Works on a copy: the conversion to font codes must leave the program's own characters alone,
    // since they are compared as characters further down.
    MusicCharacters codes = GetMusicCharacters();
    codes.ToFontCodes();
    std::vector<uint8_t> record = Load(kOlderLayout, 164);
    EXPECT_EQ(PrefAt<int16_t>(record, 0), codes[symQuartHead]);
    // Codes are two bytes wide in this layout, so the same index 49 is read at byte 98.
    EXPECT_EQ(PrefAt<int16_t>(record, 2 * kPrefsDotIndex), codes[symDot]);
    EXPECT_EQ(PrefAt<int32_t>(record, kOlderStemLift), GetDocOptions().defStemLift);
    EXPECT_EQ(PrefAt<int16_t>(record, kOlderStemLift + kStraightFlags), GetDocOptions().straightFlags ? 1 : 0);

    // The half head (the second character) given the quarter head's font code: both are characters of one font.
    const int32_t trill = GetMusicCharacters()[symTrillChar];
    // Both characters are read before the save, because the save replaces the program's set and
    // they are the expected values after it.
    const int32_t quarter = GetMusicCharacters()[symQuartHead];
    // Byte 2 is the second two-byte code. Copying the first code over it gives the save a code
    // whose character is already known.
    PrefPut<int16_t>(record, 2, PrefAt<int16_t>(record, 0));
    PrefPut<int16_t>(record, kOlderStemLift + kDrop8thRest, 12);
    ASSERT_TRUE(Save(record, kOlderLayout));
    EXPECT_EQ(GetMusicCharacters()[symHalfHead], quarter) << "the font code back as its character";
    EXPECT_EQ(GetMusicCharacters()[symTrillChar], trill) << "a character the layout does not carry stays";
    EXPECT_EQ(GetDocOptions().drop8thRest, 12);
}

} // namespace
