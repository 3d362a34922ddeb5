// Records of the 2012 layouts that held 8-bit text or 8-bit characters of their fonts: an older file of each data
// version opens with its names in UTF-16 and its symbols as code points, and a file from the version that wrote the
// newer form keeps them as they are.

#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace OlderFilesFixture;

// The bytes of a UTF-16 text as this platform stores it.
std::string Utf16Bytes(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
}

struct NameRow {
    const char* what;
    int16_t tag;
    int16_t first; // the incident the name starts at
    uint32_t version;
    std::string stored;
    std::u16string name;
};

class UpgradeSteps2012Test : public OlderFilesTest {};

TEST_F(UpgradeSteps2012Test, NamesOfOlderLayoutsBecomeUtf16) {
    const std::vector<NameRow> rows = {
        {"text expression", OtherTag::TextExprDef, 3, 0x11000240, "Allegro \xE0 tempo", u"Allegro \u00E0 tempo"},
        {"shape expression", OtherTag::ShapeExprDef, 3, 0x11000240, "Fermata", u"Fermata"},
        {"expression from 2012b65", OtherTag::TextExprDef, 3, 0x11000241, Utf16Bytes(u"Lento \u00E9"), u"Lento \u00E9"},
        {"marking category", OtherTag::MarkingCategoryName, 0, 0x11000241, "Dynamik \xE4", u"Dynamik \u00E4"},
        {"marking category from 2012b66", OtherTag::MarkingCategoryName, 0, 0x11000242, Utf16Bytes(u"Tempo"), u"Tempo"},
        {"percussion map from 2012b87", OtherTag::PercussionMapName, 0, 0x11000257, Utf16Bytes(u"Drum Kit \u00E9"),
         u"Drum Kit \u00E9"},
    };
    const Words12 settings = {0x0101, 2, 3, 4, 5, 6};
    for (const NameRow& row : rows) {
        Bytes others;
        for (int16_t i = 0; i < row.first; ++i)
            others += OtherRecord(row.tag, 1, settings, false, i);
        others += ByteRecords(row.tag, 1, row.stored, row.first);
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, "")), 0)
            << row.what;
        ScvUString name;
        LoadOtherScvUString(row.tag, 1, row.first, name);
        EXPECT_EQ(std::u16string(name.GetText()), row.name) << row.what;
        const std::vector<Words12> incidents = Incidents(row.tag, 1);
        ASSERT_GE(incidents.size(), static_cast<size_t>(row.first)) << row.what;
        for (int16_t i = 0; i < row.first; ++i)
            EXPECT_EQ(incidents[static_cast<size_t>(i)], settings) << row.what << " incident " << i;
    }
}

// A definition without a name keeps its record as it was.
TEST_F(UpgradeSteps2012Test, ADefinitionWithoutANameKeepsItsIncidents) {
    const Words12 settings = {0x0101, 2, 3, 4, 5, 6};
    Bytes others;
    for (int16_t i = 0; i < 3; ++i)
        others += OtherRecord(OtherTag::ShapeExprDef, 2, settings, false, i);
    others += OtherRecord(OtherTag::ShapeExprDef, 2, Words12{}, false, 3);
    ASSERT_EQ(Open(OlderScoreFile({0x11000240, 0x11000240, 0x11000240}, Container::Zlib, others, "")), 0);
    EXPECT_EQ(Incidents(OtherTag::ShapeExprDef, 2), (std::vector<Words12>{settings, settings, settings, {}}));
}

// The text engine turns each font's 8-bit codes into code points; here a stand-in marks what it converted.
struct MarkingTextEngine : TextEngineServices {
    uint32_t FontCharToUnicode(uint8_t character, int16_t font) override {
        return 0x10000u * static_cast<uint32_t>(font + 1) + character;
    }
};

struct SymbolRow {
    uint32_t version;
    bool widened;   // the tables were read from their older entries
    bool converted; // their characters became code points
};

// 2012b32 widens the insert-symbol and stem-connection tables; 2012b37 turns their characters, the notehead and
// accidental alterations' and the music characters into code points.
TEST_F(UpgradeSteps2012Test, SymbolTablesWidenAndTheirCharactersBecomeCodePoints) {
    MarkingTextEngine marking;
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&marking);
    const int16_t options = static_cast<int16_t>(kOptions);
    for (const SymbolRow row :
         {SymbolRow{0x11000210, true, true}, SymbolRow{0x11000220, false, true}, SymbolRow{0x11000225, false, false}}) {
        Bytes others;
        if (row.widened) {
            others += OtherRecord(OtherTag::OptionBlock40, options, {2, static_cast<int16_t>(0xFF41), 768, -768, 5, 6},
                                  false, 0);
            InsertSymbolEntry18 older[kInsertSymbolEntries];
            for (int i = 0; i < kInsertSymbolEntries; ++i) {
                older[i].values[1] = static_cast<int16_t>(10 * i);
                older[i].font = MENSORFONT{3, 24, 1};
                older[i].character = static_cast<uint8_t>(0xD0 + i);
                older[i].unused = 0xFF;
            }
            others += ByteRecords(OtherTag::OptionBlock78, options,
                                  std::string(reinterpret_cast<const char*>(older), sizeof older));
        } else {
            StemConnectList stems{};
            stems.entries[0] = StemConnectEntry{2, 0x41, {768, -768, 5, 6}};
            others += ByteRecords(OtherTag::OptionBlock40, options,
                                  std::string(reinterpret_cast<const char*>(&stems), sizeof stems));
            InsertSymbolEntry symbols[kInsertSymbolEntries];
            for (int i = 0; i < kInsertSymbolEntries; ++i) {
                symbols[i].values[1] = static_cast<int16_t>(10 * i);
                symbols[i].font = MENSORFONT{3, 24, 1};
                symbols[i].character = 0xD0u + static_cast<uint32_t>(i);
            }
            others += ByteRecords(OtherTag::OptionBlock78, options,
                                  std::string(reinterpret_cast<const char*>(symbols), sizeof symbols));
        }
        // The sharp's 16-bit copy in its option word.
        const MusicCharacterSlot& sharp = GetMusicCharacterSlot(symSharp);
        Words12 words{};
        words[static_cast<size_t>(sharp.word)] = 0x23;
        others += OtherRecord(sharp.tag, options, words, false, sharp.inci);
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, "")), 0)
            << std::hex << row.version;

        const uint32_t stemFont = 2, symbolFont = 3;
        StemConnectList stems;
        ASSERT_EQ(LoadStemConnectList(stems), kStemConnectBytes) << std::hex << row.version;
        EXPECT_EQ(stems.GetEntry(0).character + 0u, row.converted ? 0x10000u * (stemFont + 1) + 0x41 : 0x41u)
            << std::hex << row.version;
        EXPECT_EQ(stems.GetEntry(0).font, 2);
        EXPECT_EQ(stems.GetEntry(0).values[1], -768);
        EXPECT_EQ(stems.GetEntry(0).values[3], 6);
        EXPECT_EQ(stems.GetEntry(1).character + 0u, 0u) << "a free entry stays free";
        InsertSymbolInfoList symbols;
        ASSERT_EQ(LoadInsertSymbolInfoList(symbols.entries, kInsertSymbolEntries), kInsertSymbolBytes);
        for (int i = 0; i < kInsertSymbolEntries; ++i) {
            const uint32_t character = 0xD0u + static_cast<uint32_t>(i);
            EXPECT_EQ(symbols.entries[i].character + 0u,
                      row.converted ? 0x10000u * (symbolFont + 1) + character : character)
                << std::hex << row.version << " symbol " << i;
            EXPECT_EQ(symbols.entries[i].values[1], 10 * i);
            EXPECT_EQ(symbols.entries[i].font.size, 24);
        }
        MusicCharacters& table = GetMusicCharacters();
        table.SetDefaults();
        LoadMusicCharacters();
        if (row.converted) {
            EXPECT_GT(table[symSharp], 0xFFFF) << std::hex << row.version;
            EXPECT_EQ(table[symSharp] & 0xFFFF, 0x23);
        } else {
            EXPECT_EQ(table[symSharp], 0x23) << std::hex << row.version;
        }
    }
    RegisterSubsystem<TextEngineServices>(previous);
}

// The layout services count the note shape tables' conversion, which belongs to them.
struct CountingLayout : LayoutServices {
    void ConvertDetails1062Symbols() override { ++noteShapeConversions; }
    int noteShapeConversions = 0;
};

// 2012b37 also converts the note shape tables, and the music characters: a 16-bit option word of 0x8000 or more (the
// flags' codes) is a code point already, not a negative number.
TEST_F(UpgradeSteps2012Test, TheSymbolStepReachesTheNoteShapesAndKeepsTheFlagsCodes) {
    MarkingTextEngine marking;
    TextEngineServices* previousText = RegisterSubsystem<TextEngineServices>(&marking);
    CountingLayout layout;
    LayoutServices* previousLayout = RegisterSubsystem<LayoutServices>(&layout);
    const Bytes accidentals =
        OtherRecord(21, static_cast<int16_t>(kOptions), {0x62, 0x23, 0xDC, 0xBA, 0x2E, static_cast<int16_t>(0xF06A)});
    for (const uint32_t version : {0x11000224u, 0x11000225u}) {
        layout.noteShapeConversions = 0;
        ASSERT_EQ(Open(OlderScoreFile({version, version, version}, Container::Zlib, accidentals, "")), 0)
            << std::hex << version;
        const bool converted = version < 0x11000225;
        EXPECT_EQ(layout.noteShapeConversions, converted ? 1 : 0) << std::hex << version;
        if (!converted)
            continue;
        MusicCharacters& table = GetMusicCharacters();
        table.SetDefaults();
        LoadMusicCharacters();
        EXPECT_EQ(table[symFlgUp], 0xF06A);
        EXPECT_GT(table[symSharp], 0xFFFF);
        EXPECT_EQ(table[symSharp] & 0xFFFF, 0x23);
    }
    RegisterSubsystem<LayoutServices>(previousLayout);
    RegisterSubsystem<TextEngineServices>(previousText);
}

// 2012b37 stores a chord suffix element in two incidents with a code point (high half first); a number keeps its
// value. 2012b39 gives the font fretboard characters a code point (low half first) and a font word of their own.
TEST_F(UpgradeSteps2012Test, ChordSuffixesAndFretboardCharactersTakeCodePoints) {
    MarkingTextEngine marking;
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&marking);
    // 'm' in font 4 at 12 points, then the number 7 led by a flat sign (character, font and size as bytes).
    const std::vector<Words12> oldSuffix = {{0x006D, 5, -6, 0x0C04, 0x0101, 0}, {0x0007, 14, 0, 0x0A04, 0, 0x0840}};
    const std::vector<Words12> newSuffix = {
        {5, 0x006D, 5, -6, 4, 12}, {0x0101, 0, 0, 0, 0, 0}, {0, 7, 14, 0, 4, 10}, {0, 0x0840, 0, 0, 0, 0}};
    // 'A' in font 2 at 24 points with effects 1.
    const Words12 oldFretboard = {0x0041, 0, 0, 0x1802, 1, 0};
    const Words12 newFretboard = {0x0041, 3, 2, 24, 1, 0};
    struct Row {
        uint32_t version;
        bool suffixOld, fretboardOld;
    };
    for (const Row row : {Row{0x11000224, true, true}, Row{0x11000226, false, true}, Row{0x11000227, false, false}}) {
        const std::vector<Words12>& suffix = row.suffixOld ? oldSuffix : newSuffix;
        Bytes others;
        for (size_t i = 0; i < suffix.size(); ++i)
            others += OtherRecord(OtherTag::ChordSuffix, 3, suffix[i], false, static_cast<int16_t>(i));
        others += OtherRecord(OtherTag::Fretboard, 9, row.fretboardOld ? oldFretboard : newFretboard);
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, "")), 0)
            << std::hex << row.version;
        EXPECT_EQ(Incidents(OtherTag::ChordSuffix, 3), newSuffix) << std::hex << row.version;
        EXPECT_EQ(Incidents(OtherTag::Fretboard, 9), std::vector<Words12>{newFretboard}) << std::hex << row.version;
    }
    RegisterSubsystem<TextEngineServices>(previous);
}

// 2012b63 widens the articulation definitions from four incidents of byte-sized fields; 2012b37 turns their
// characters into code points, also those of definitions already five incidents long.
TEST_F(UpgradeSteps2012Test, ArticulationDefinitionsWidenAndTakeCodePoints) {
    MarkingTextEngine marking;
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&marking);
    const uint32_t kMain = 0x10000u * (5 + 1), kAlt = 0x10000u * (7 + 1);
    struct Row {
        uint32_t version;
        bool older;
        int32_t mainChar, altChar;
    };
    for (const Row row :
         {Row{0x11000030, true, int32_t(kMain + 0x6E), int32_t(kAlt + 0xAB)},
          Row{0x11000100, false, int32_t(kMain + 0x6E), int32_t(kAlt + 0xAB)}, Row{0x11000225, false, 0x6E, 0xAB}}) {
        Bytes others;
        if (row.older) {
            // Character, effects, font, size of each symbol as bytes; words 2-4 and 12-13 are dropped.
            const std::vector<int16_t> w = {
                0x016E, 0x0C05, 9,  9,  9,  0x0101, int16_t(0x02AB), 0x0E07, 11, 12, 13, 0x0006, 9, 9, 21, 22, 23, 24,
                25,     26,     27, 28, 29, 30};
            for (int16_t k = 0; k < 4; ++k)
                others += OtherRecord(OtherTag::ArticDef, 1,
                                      {w[6 * k], w[6 * k + 1], w[6 * k + 2], w[6 * k + 3], w[6 * k + 4], w[6 * k + 5]},
                                      false, k);
        } else {
            ArticDef def;
            def.SetMainChar(0x6E);
            def.fontMain = 5;
            def.sizeMain = 12;
            def.efxMain = 1;
            def.flags = 0x0101;
            def.SetAltChar(0xAB);
            def.fontAlt = 7;
            def.sizeAlt = 14;
            def.efxAlt = 2;
            def.xOffsetMain = 11;
            def.yOffsetMain = 12;
            def.placement11 = 13;
            def.flags2 = 6;
            def.xOffsetAlt = 21;
            def.yOffsetAlt = 22;
            def.mainShape = 23;
            def.flipShape = 24;
            for (int k = 0; k < 6; ++k)
                def.placement19to24[k] = static_cast<int16_t>(25 + k);
            for (int16_t k = 0; k < ArticDef::kIncis; ++k) {
                Words12 w{};
                std::memcpy(w.data(), reinterpret_cast<const char*>(&def) + k * kOtherInciSize, kOtherInciSize);
                others += OtherRecord(OtherTag::ArticDef, 1, w, false, k);
            }
        }
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, "")), 0)
            << std::hex << row.version;
        EXPECT_EQ(CountOtherIncis(OtherTag::ArticDef, 1), ArticDef::kIncis) << std::hex << row.version;
        ArticDef def;
        ASSERT_TRUE(def.Load(1));
        EXPECT_EQ(def.MainChar(), row.mainChar) << std::hex << row.version;
        EXPECT_EQ(def.AltChar(), row.altChar) << std::hex << row.version;
        const std::vector<int> fields = {def.fontMain,
                                         def.sizeMain,
                                         def.efxMain,
                                         def.flags,
                                         def.fontAlt,
                                         def.sizeAlt,
                                         def.efxAlt,
                                         def.xOffsetMain,
                                         def.yOffsetMain,
                                         def.placement11,
                                         def.flags2,
                                         def.xOffsetAlt,
                                         def.yOffsetAlt,
                                         def.mainShape,
                                         def.flipShape,
                                         def.placement19to24[0],
                                         def.placement19to24[5],
                                         def.reserved[0]};
        EXPECT_EQ(fields, (std::vector<int>{5, 12, 1, 0x0101, 7, 14, 2, 11, 12, 13, 6, 21, 22, 23, 24, 25, 30, 0}))
            << std::hex << row.version;
    }
    RegisterSubsystem<TextEngineServices>(previous);
}

// 2012b48 sets the sixth word of option record 71; a file without the record keeps the current default.
TEST_F(UpgradeSteps2012Test, TheSixthWordOfOptionRecord71IsSetBefore2012b48) {
    const int16_t options = static_cast<int16_t>(kOptions);
    constexpr int16_t kRecord = 71;
    for (const uint32_t version : {0x1100022Fu, 0x11000230u}) {
        ASSERT_EQ(Open(OlderScoreFile({version, version, version}, Container::Zlib,
                                      OtherRecord(kRecord, options, {1, 0, 38, 1, 0, 7}), "")),
                  0);
        const Words12 expected = {1, 0, 38, 1, 0, static_cast<int16_t>(version < 0x11000230 ? -1 : 7)};
        EXPECT_EQ(Incidents(kRecord, kOptions).at(0), expected) << std::hex << version;
    }
}

// 2012b39 widens the smart line styles from 68 to 70 bytes; a character line's character becomes a code point.
TEST_F(UpgradeSteps2012Test, LineStylesOfOlderLayoutsAreWidened) {
    MarkingTextEngine marking;
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&marking);
    SmartLineStyle68 charLine;
    charLine.lineType = kLineCharacter;
    charLine.lineTypeInfo = '~';
    charLine.fontIDLength = 2;
    charLine.fontSizeSpace = 18;
    charLine.baselineAdjustHi = -1;
    charLine.baselineAdjustLo = -88;
    charLine.tail[7] = 44;
    const Bytes others = ByteRecords(OtherTag::SmartLineStyle, 1,
                                     std::string(reinterpret_cast<const char*>(&charLine), sizeof charLine));
    ASSERT_EQ(Open(OlderScoreFile({0x11000226, 0x11000226, 0x11000226}, Container::Zlib, others, "")), 0);
    const SmartLineStyle style(1);
    EXPECT_EQ(style.lineType, kLineCharacter);
    EXPECT_EQ(style.GetCharLine().lineChar, 0x10000u * (2 + 1) + '~');
    EXPECT_EQ(style.GetCharLine().font.font, 2);
    EXPECT_EQ(style.GetCharLine().font.size, 18);
    EXPECT_EQ(style.GetCharLine().baselineShiftEms, -88);
    EXPECT_EQ(style.GetTextID(0), 44);
    RegisterSubsystem<TextEngineServices>(previous);
}

// 2012b71 stores fret group items in seventeen incidents with a UTF-16 name; a name of all 48 bytes is cut to 47.
TEST_F(UpgradeSteps2012Test, FretGroupItemsTakeTheirSeventeenIncidentForm) {
    auto oldItem = [](int16_t instrument, const std::string& name) {
        std::string bytes(60, '\0');
        std::memcpy(bytes.data(), &instrument, sizeof instrument);
        bytes.replace(12, name.size(), name);
        return bytes;
    };
    const std::string items = oldItem(2, "Guitar \xE9") + oldItem(5, std::string(48, 'x'));
    Bytes others;
    for (int16_t k = 0; k < 10; ++k) {
        Words12 w{};
        std::memcpy(w.data(), items.data() + k * kOtherInciSize, kOtherInciSize);
        others += OtherRecord(OtherTag::FretGroup, 3, w, false, k);
    }
    ASSERT_EQ(Open(OlderScoreFile({0x11000246, 0x11000246, 0x11000246}, Container::Zlib, others, "")), 0);
    ASSERT_EQ(CountOtherIncis(OtherTag::FretGroup, 3), 34);
    auto item = [](int16_t n) {
        std::vector<int16_t> words(102);
        LoadOtherMultiInci(OtherTag::FretGroup, 3, static_cast<int16_t>(17 * n), words.data(), 204);
        return words;
    };
    auto name = [](const std::vector<int16_t>& words) {
        return std::u16string(reinterpret_cast<const char16_t*>(words.data() + 6));
    };
    EXPECT_EQ(item(0)[0], 2);
    EXPECT_EQ(name(item(0)), u"Guitar \u00E9");
    EXPECT_EQ(item(1)[0], 5);
    EXPECT_EQ(name(item(1)), std::u16string(47, u'x'));
}

} // namespace
