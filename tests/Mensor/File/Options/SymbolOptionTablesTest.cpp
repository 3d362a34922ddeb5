// The stem-connection and insert-symbol tables: defaults, entry operations, stored records and the widening of
// the older 8-bit layouts.

#include "DatabaseFixture.h"

#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"

namespace {

constexpr int16_t kStemTag = OtherTag::OptionBlock40;
constexpr int16_t kInsertTag = OtherTag::OptionBlock78;

class SymbolOptionTablesTest : public DatabaseTest {};

StemConnectEntry Stem(uint32_t character, int16_t first = 0) {
    return StemConnectEntry{1, character, {first, 2, 3, 4}};
}

TEST_F(SymbolOptionTablesTest, DefaultTables) {
    StemConnectList stems;
    stems.entries[5] = Stem(9);
    stems.SetDefaults();
    EXPECT_EQ(stems.Count(), 1);
    EXPECT_EQ(stems.GetEntry(0).character + 0u, 0xC0u);
    EXPECT_EQ(stems.GetEntry(0).values[0], 768);
    EXPECT_EQ(stems.GetEntry(0).values[1], -768);
    EXPECT_EQ(stems.GetEntry(5).character + 0u, 0u);

    InsertSymbolInfoList symbols;
    symbols.SetDefaults();
    const uint32_t characters[] = {35, 98, 110, 220, 186};
    const int16_t second[] = {35, 50, 0, 40, 60};
    const int16_t fifth[] = {34, 19, 34, 34, 19};
    for (int i = 0; i < kInsertSymbolEntries; ++i) {
        EXPECT_EQ(symbols.entries[i].character + 0u, characters[i]) << i;
        EXPECT_EQ(symbols.entries[i].values[1], second[i]) << i;
        EXPECT_EQ(symbols.entries[i].values[4], fifth[i]) << i;
        EXPECT_EQ(symbols.entries[i].font.font, 0);
        EXPECT_EQ(symbols.entries[i].font.size, 100);
        EXPECT_EQ(symbols.entries[i].font.efx, 0);
    }
}

TEST_F(SymbolOptionTablesTest, EntryOperationsKeepTheEntriesInUseFirstAndRefuseIndexesOutOfRange) {
    StemConnectList stems;
    stems.SetDefaults();
    stems.SetEntry(1, Stem(0xC1, 11));
    stems.SetEntry(2, Stem(0xC2, 22));
    ASSERT_EQ(stems.Count(), 3);
    EXPECT_TRUE(stems.RemoveEntry(0));
    EXPECT_EQ(stems.Count(), 2);
    EXPECT_EQ(stems.GetEntry(0).character + 0u, 0xC1u);
    EXPECT_EQ(stems.GetEntry(1).character + 0u, 0xC2u);
    EXPECT_EQ(stems.GetEntry(127).character + 0u, 0u);
    EXPECT_TRUE(stems.SwapEntries(0, 1));
    EXPECT_EQ(stems.GetEntry(0).values[0], 22);
    EXPECT_TRUE(stems.CopyEntry(0, 127));
    EXPECT_EQ(stems.GetEntry(127).character + 0u, 0xC2u);
    struct Refusal {
        bool result;
        const char* what;
    } refusals[] = {
        {stems.RemoveEntry(128), "remove 128"},    {stems.RemoveEntry(-1), "remove -1"},
        {stems.SetEntry(128, Stem(1)), "set 128"}, {stems.SwapEntries(0, 128), "swap"},
        {stems.CopyEntry(128, 0), "copy"},
    };
    for (const Refusal& r : refusals)
        EXPECT_FALSE(r.result) << r.what;
    EXPECT_EQ(stems.GetEntry(0).values[0], 22);
}

TEST_F(SymbolOptionTablesTest, TheStemTableIsStoredIn150IncidentsAndAMissingRecordLeavesTheTable) {
    StemConnectList stems, read;
    stems.SetDefaults();
    stems.SetEntry(127, Stem(0x12345678, 5));
    read.SetDefaults();
    EXPECT_EQ(LoadStemConnectList(read), 0);
    EXPECT_FALSE(StemConnectListExists());
    EXPECT_EQ(read.GetEntry(0).character + 0u, 0xC0u);

    for (int16_t i = 0; i < 160; ++i)
        PutOther(kStemTag, kOptionBlockCmper, i, {-1, -1, -1, -1, -1, -1});
    SaveStemConnectList(stems);
    EXPECT_EQ(CountOtherIncis(kStemTag, kOptionBlockCmper), 150);
    // The last holds the final four bytes of entry 127 (its last two values) and eight zero bytes.
    EXPECT_EQ(Other(kStemTag, kOptionBlockCmper, 149), (Inci12{3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(LoadStemConnectList(read), kStemConnectBytes);
    EXPECT_EQ(read.GetEntry(127).character + 0u, 0x12345678u);
    EXPECT_EQ(std::memcmp(&read, &stems, sizeof read), 0);
    DeleteStemConnectList();
    EXPECT_FALSE(StemConnectListExists());
}

TEST_F(SymbolOptionTablesTest, TheInsertSymbolTableRoundTrips) {
    InsertSymbolInfoList symbols, read;
    symbols.SetDefaults();
    symbols.entries[4].character = 0x1D12B;
    SaveInsertSymbolInfoList(symbols.entries, kInsertSymbolEntries);
    EXPECT_TRUE(InsertSymbolInfoListExists());
    EXPECT_EQ(CountOtherIncis(kInsertTag, kOptionBlockCmper), 9);
    EXPECT_EQ(LoadInsertSymbolInfoList(read.entries, kInsertSymbolEntries), kInsertSymbolBytes);
    EXPECT_EQ(std::memcmp(&read, &symbols, sizeof read), 0);
    DeleteInsertSymbolInfoList();
    EXPECT_FALSE(InsertSymbolInfoListExists());
}

TEST_F(SymbolOptionTablesTest, OlderTablesAreWidenedToCodePoints) {
    for (int16_t i = 0; i < kStemConnectEntries; ++i) {
        StemConnectEntry12 older{static_cast<int16_t>(i % 3),
                                 static_cast<uint8_t>(i == 0 ? 0xC0 : i),
                                 0xFF,
                                 {i, static_cast<int16_t>(-i), 7, 8}};
        ASSERT_TRUE(SaveOtherInci(kStemTag, kOptionBlockCmper, i, &older));
    }
    ConvertStemConnectList12();
    StemConnectList stems;
    ASSERT_EQ(LoadStemConnectList(stems), kStemConnectBytes);
    EXPECT_EQ(stems.GetEntry(0).character + 0u, 0xC0u);
    EXPECT_EQ(stems.GetEntry(100).character + 0u, 100u);
    EXPECT_EQ(stems.GetEntry(100).font, 1);
    EXPECT_EQ(stems.GetEntry(100).values[1], -100);
    EXPECT_EQ(stems.GetEntry(100).values[3], 8);

    InsertSymbolEntry18 older[kInsertSymbolEntries];
    for (int i = 0; i < kInsertSymbolEntries; ++i) {
        older[i].values[1] = static_cast<int16_t>(10 * i);
        older[i].font = MENSORFONT{3, 24, 1};
        older[i].character = static_cast<uint8_t>(0xD0 + i);
        older[i].unused = 0xFF;
    }
    SaveInsertSymbolInfoList18(older, kInsertSymbolEntries);
    ConvertInsertSymbolInfoList18();
    InsertSymbolInfoList symbols;
    ASSERT_EQ(LoadInsertSymbolInfoList(symbols.entries, kInsertSymbolEntries), kInsertSymbolBytes);
    for (int i = 0; i < kInsertSymbolEntries; ++i) {
        EXPECT_EQ(symbols.entries[i].character + 0u, 0xD0u + i);
        EXPECT_EQ(symbols.entries[i].values[1], 10 * i);
        EXPECT_EQ(symbols.entries[i].font.font, 3);
        EXPECT_EQ(symbols.entries[i].font.size, 24);
        EXPECT_EQ(symbols.entries[i].font.efx, 1);
    }
}

// Converting a document that never stored the tables writes no all-zero table over the defaults.
TEST_F(SymbolOptionTablesTest, ConvertingADocumentWithoutTheRecordsKeepsTheDefaults) {
    ConvertStemConnectList12();
    ConvertInsertSymbolInfoList18();
    ConvertStemConnectChars();
    ConvertInsertSymbolChars();
    EXPECT_FALSE(StemConnectListExists());
    EXPECT_FALSE(InsertSymbolInfoListExists());
    InsertSymbolInfoList symbols;
    symbols.SetDefaults();
    EXPECT_EQ(LoadInsertSymbolInfoList(symbols.entries, kInsertSymbolEntries), 0);
    EXPECT_EQ(symbols.entries[0].character + 0u, 35u);
    StemConnectList stems;
    stems.SetDefaults();
    EXPECT_EQ(LoadStemConnectList(stems), 0);
    EXPECT_EQ(stems.Count(), 1);
}

// The text engine turns each font's 8-bit codes into code points; here a stand-in marks what it converted.
TEST_F(SymbolOptionTablesTest, CharactersOfTheirFontsBecomeCodePoints) {
    struct Marking : TextEngineServices {
        uint32_t FontCharToUnicode(uint8_t character, int16_t font) override {
            return 0x10000u * (font + 1) + character;
        }
    } marking;
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&marking);
    StemConnectList stems;
    stems.SetDefaults();
    stems.SetEntry(1, StemConnectEntry{2, 0x41, {}});
    SaveStemConnectList(stems);
    InsertSymbolInfoList symbols;
    symbols.SetDefaults();
    symbols.entries[1].font.font = 3;
    SaveInsertSymbolInfoList(symbols.entries, kInsertSymbolEntries);
    ConvertStemConnectChars();
    ConvertInsertSymbolChars();
    RegisterSubsystem<TextEngineServices>(previous);
    ASSERT_EQ(LoadStemConnectList(stems), kStemConnectBytes);
    EXPECT_EQ(stems.GetEntry(0).character + 0u, 0x100C0u);
    EXPECT_EQ(stems.GetEntry(1).character + 0u, 0x30041u);
    EXPECT_EQ(stems.GetEntry(2).character + 0u, 0u); // free entries stay free
    ASSERT_EQ(LoadInsertSymbolInfoList(symbols.entries, kInsertSymbolEntries), kInsertSymbolBytes);
    EXPECT_EQ(symbols.entries[0].character + 0u, 0x10000u + 35);
    EXPECT_EQ(symbols.entries[1].character + 0u, 0x40000u + 98);
}

} // namespace
