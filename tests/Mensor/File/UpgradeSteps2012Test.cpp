// The names that records of the 2012 layouts held in the system code page: an older file of each data version
// opens with them in UTF-16, and a file from the version that wrote UTF-16 keeps them as they are.

#include "Mensor/File/OtherMultiInci.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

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
        // A name of whole incidents has no NUL in its record.
        {"percussion map", OtherTag::PercussionMapName, 0, 0x11000256, "Drum Kit \xE9t\xE9 1",
         u"Drum Kit \u00E9t\u00E9 1"},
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

} // namespace
