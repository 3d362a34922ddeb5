// Staff-style definitions and clef definitions exchanged with plug-ins: a style created in the 144-byte layout
// (the host choosing its id) reads back with its staff part, masks, flags and 8-bit name, and is the style the
// staff's assignments name; a style in the wide layout carries its UTF-16 name and instrument identifier, and a
// caller of the older layout leaves them (and the hide mode it does not know) as stored, and the counted codes of
// older plug-ins read it in their layouts; a clef definition saved in the 18-byte layout is the document's own.

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStyle = MakeRecordCode('S', 'O', 'S', 'Y');
constexpr uint32_t kClef = MakeRecordCode('g', 'b', 'c', 'f');
constexpr uint32_t kLayout = 0x0F000200;

class StyleClefRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
    }
};

void PutWord(std::vector<uint8_t>& record, int at, uint16_t value) {
    std::memcpy(record.data() + at, &value, 2);
}

uint16_t WordOf(const std::vector<uint8_t>& record, int at) {
    uint16_t value;
    std::memcpy(&value, record.data() + at, 2);
    return value;
}

TEST_F(StyleClefRecordsTest, AStyleMadeInTheOlderLayoutReadsBack) {
    std::vector<uint8_t> style(144, 0);
    PutWord(style, 4, 0x7101);
    PutWord(style, 86, 0x1000);
    PutWord(style, 94, 1);
    std::memcpy(style.data() + 96, "Slashes", 7);
    int16_t key[4] = {-1, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kStyle, key, style.data(), 144, kLayout), 1);
    const int16_t id = key[0];
    ASSERT_GE(id, 1);
    StaffStyle stored;
    ASSERT_TRUE(stored.Load(id));
    EXPECT_EQ(stored.spec.altFlag, 0x7101);
    EXPECT_EQ(stored.mask2, 0x1000);
    char16_t name[49] = {};
    stored.GetName(name, 49);
    EXPECT_EQ(std::u16string(name), u"Slashes");

    int32_t count = 0;
    EXPECT_EQ(SX_LoadEData(kStyle, key, nullptr, &count, kLayout), 1);
    EXPECT_EQ(count, 144);
    std::vector<uint8_t> loaded(144, 0xEE);
    count = 144;
    ASSERT_EQ(SX_LoadEData(kStyle, key, loaded.data(), &count, kLayout), 1);
    EXPECT_EQ(WordOf(loaded, 4), 0x7101);
    EXPECT_EQ(WordOf(loaded, 84), 0);
    EXPECT_EQ(WordOf(loaded, 86), 0x1000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded.data() + 96)), "Slashes");

    // A second create without a chosen id takes another id; a short buffer is refused.
    int16_t second[4] = {-1, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kStyle, second, style.data(), 144, kLayout), 1);
    EXPECT_NE(second[0], id);
    count = 100;
    EXPECT_EQ(SX_LoadEData(kStyle, key, loaded.data(), &count, kLayout), 0);
    int16_t missing[4] = {500, 0, 0, 0};
    count = 144;
    EXPECT_EQ(SX_LoadEData(kStyle, missing, loaded.data(), &count, kLayout), 0);
    EXPECT_EQ(SX_DeleteEData(kStyle, second, kLayout), 1);
    EXPECT_FALSE(StaffStyle::Exists(second[0]));
}

constexpr uint32_t kWide = 0x11000000;

TEST_F(StyleClefRecordsTest, TheWideLayoutCarriesTheNameAndInstrument) {
    std::vector<uint8_t> style(292, 0);
    PutWord(style, 4, 0x7101);
    PutWord(style, 72, 0x0005);
    PutWord(style, 76, 0x1000);
    PutWord(style, 80, 1);
    const std::u16string name = u"Ch\u00f6re \u00e0 deux";
    std::memcpy(style.data() + 82, name.data(), 2 * name.size());
    for (int i = 0; i < 16; ++i)
        style[274 + i] = static_cast<uint8_t>(0xA0 + i);
    int16_t key[4] = {-1, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(kStyle, key, style.data(), 292, kWide), 1);
    StaffStyle stored;
    ASSERT_TRUE(stored.Load(key[0]));
    EXPECT_EQ(stored.spec.altFlag2, 0x0005);
    EXPECT_EQ(stored.mask2, 0x1000);
    EXPECT_EQ(stored.spec.instUuid[0], 0xA0);
    EXPECT_EQ(stored.spec.instUuid[15], 0xAF);
    char16_t storedName[49] = {};
    stored.GetName(storedName, 49);
    EXPECT_EQ(std::u16string(storedName), name);

    int32_t count = 0;
    ASSERT_EQ(SX_LoadEData(kStyle, key, nullptr, &count, kWide), 1);
    EXPECT_EQ(count, 292);
    std::vector<uint8_t> loaded(292, 0xEE);
    count = 292;
    ASSERT_EQ(SX_LoadEData(kStyle, key, loaded.data(), &count, kWide), 1);
    EXPECT_EQ(loaded, style);
    count = 200;
    EXPECT_EQ(SX_LoadEData(kStyle, key, loaded.data(), &count, kWide), 0) << "a buffer shorter than the layout";

    // Older plug-ins read it by the counted codes, the name in 8-bit text after the masks; they may not write it.
    const uint32_t counted2001 = MakeCountedCode('O', 11, 'S', 'Y'), countedOldest = MakeCountedCode('O', 8, 'S', 'Y');
    std::vector<uint8_t> old(132, 0xEE);
    count = 132;
    ASSERT_EQ(SX_LoadEData(counted2001, key, old.data(), &count, 0x0E000000), 1);
    EXPECT_EQ(WordOf(old, 4), 0x7101);
    EXPECT_EQ(WordOf(old, 74), 0x1000) << "mask2 after mask1";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(old.data() + 84)), "Ch\xf6re \xe0 deux");
    count = 96;
    ASSERT_EQ(SX_LoadEData(countedOldest, key, old.data(), &count, 0x07000000), 1);
    EXPECT_EQ(WordOf(old, 38), 0x1000);
    EXPECT_EQ(WordOf(old, 46), 1) << "the flags";
    EXPECT_EQ(SX_SaveEData(counted2001, key, old.data(), 132, 0x0E000000), 0);

    // A caller of the 2010 layout reads zeros where the staff part has no field of its layout and writes back
    // its staff part, masks and name: the instrument identifier and the hide mode stay as stored.
    stored.spec.moreFlags = static_cast<uint16_t>(stored.spec.moreFlags | StaffMoreFlag::HideModeMask);
    stored.mask2 |= StyleMask2::HideMode;
    ASSERT_TRUE(stored.Save(key[0]));
    std::vector<uint8_t> older(144, 0xEE);
    count = 144;
    ASSERT_EQ(SX_LoadEData(kStyle, key, older.data(), &count, kLayout), 1);
    EXPECT_EQ(std::vector<uint8_t>(older.begin() + 74, older.begin() + 84), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(WordOf(older, 22) & 0x0004, 0x0004) << "hide mode always as the old hidden bit";
    PutWord(older, 86, 0x1000);
    PutWord(older, 22, 0);
    std::memcpy(older.data() + 96, "Renamed\0", 8);
    ASSERT_EQ(SX_SaveEData(kStyle, key, older.data(), 144, kLayout), 1);
    ASSERT_TRUE(stored.Load(key[0]));
    EXPECT_EQ(stored.spec.instUuid[0], 0xA0);
    EXPECT_EQ(stored.mask2, 0x1000 | StyleMask2::HideMode);
    EXPECT_EQ(stored.spec.moreFlags & StaffMoreFlag::HideModeMask, StaffMoreFlag::HideModeMask);
    stored.GetName(storedName, 49);
    EXPECT_EQ(std::u16string(storedName), u"Renamed");
}

TEST_F(StyleClefRecordsTest, AClefDefinitionIsTheDocumentsOwn) {
    std::vector<uint8_t> clef(18, 0);
    int16_t key[4] = {12, 0, 0, 0};
    int32_t count = 0;
    ASSERT_EQ(SX_LoadEData(kClef, key, nullptr, &count, kLayout), 1);
    EXPECT_EQ(count, 18);
    count = 18;
    ASSERT_EQ(SX_LoadEData(kClef, key, clef.data(), &count, kLayout), 1);
    PutWord(clef, 0, static_cast<uint16_t>(-10));
    PutWord(clef, 4, static_cast<uint16_t>(-6));
    PutWord(clef, 12, 24);
    PutWord(clef, 16, static_cast<uint16_t>(WordOf(clef, 16) | 0x0002));
    ASSERT_EQ(SX_SaveEData(kClef, key, clef.data(), 18, kLayout), 1);
    const ClefDef& stored = GetDocOptions().clefDefs[12];
    EXPECT_EQ(stored.adjust, -10);
    EXPECT_EQ(stored.clefYdisp, -6);
    EXPECT_EQ(stored.font.size, 24);
    EXPECT_TRUE(stored.flag & 0x0002);
    int16_t outside[4] = {18, 0, 0, 0};
    count = 18;
    EXPECT_EQ(SX_LoadEData(kClef, outside, clef.data(), &count, kLayout), 0);
    EXPECT_EQ(SX_SaveEData(kClef, key, clef.data(), 10, kLayout), 0) << "a buffer shorter than its layout";
    int16_t make[4] = {-1, 0, 0, 0};
    EXPECT_EQ(SX_CreateEData(kClef, make, clef.data(), 18, kLayout), 0) << "the table has no create";
}

} // namespace
