// The converters that the upgrade driver runs for the layouts of 1997 to 2009: each table row is an older file of
// one data version, written record by record; it opens, upgrades and equals the document that the same music makes
// in the current layout (over what that version's empty file upgrades to), and saved and reopened it stays equal.

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Records/Bookmarks.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDetailLayouts.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeFontRecords.h"
#include "Mensor/File/Upgrade/UpgradeGroupRecords.h"
#include "Mensor/File/Upgrade/UpgradeMeasureItems.h"
#include "Mensor/File/Upgrade/UpgradeOldShapes.h"
#include "Mensor/File/Upgrade/UpgradeOptionSettings.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/File/Upgrade/UpgradeRepeats.h"
#include "Mensor/File/Upgrade/UpgradeTextBlocks.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/LocaleValues.h"
#include "Mensor/Util/StringResources.h"
#include "OlderFilesFixture.h"
#include "Platform/Win32/LocaleInfo.h"
#include "Platform/Win32/UiService.h"
#include "support/ExpectedDump.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using namespace OlderFilesFixture;

// One incident of an Others record (c2 unused) or of a Details record (five words).
struct Rec {
    bool detail;
    int16_t tag;
    uint16_t c1, c2;
    int16_t inci;
    std::vector<int16_t> words;
};
Rec O(int16_t tag, uint16_t cmper, int16_t inci, std::vector<int16_t> words) {
    words.resize(kOtherInciWords);
    return {false, tag, cmper, 0, inci, words};
}
Rec D(int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, std::vector<int16_t> words) {
    words.resize(kDetailInciWords);
    return {true, tag, c1, c2, inci, words};
}
// The incidents of a record of several incidents, from its words.
std::vector<Rec> Os(int16_t tag, uint16_t cmper, std::vector<int16_t> words) {
    std::vector<Rec> out;
    for (size_t i = 0; i < words.size(); i += kOtherInciWords)
        out.push_back(O(tag, cmper, static_cast<int16_t>(i / kOtherInciWords),
                        std::vector<int16_t>(words.begin() + static_cast<long>(i),
                                             words.begin() + static_cast<long>(std::min(words.size(), i + 6)))));
    return out;
}
std::vector<Rec> Ds(int16_t tag, uint16_t c1, uint16_t c2, std::vector<int16_t> words) {
    std::vector<Rec> out;
    for (size_t i = 0; i < words.size(); i += kDetailInciWords)
        out.push_back(D(tag, c1, c2, static_cast<int16_t>(i / kDetailInciWords),
                        std::vector<int16_t>(words.begin() + static_cast<long>(i),
                                             words.begin() + static_cast<long>(std::min(words.size(), i + 5)))));
    return out;
}
std::vector<int16_t> Cat(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<Rec> operator+(std::vector<Rec> a, const std::vector<Rec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Row {
    const char* what;
    uint32_t version;
    std::vector<Rec> before, after;
};

class UpgradeConvertersTest : public OlderFilesTest {
protected:
    Bytes FileOf(uint32_t version, const std::vector<Rec>& records) {
        Bytes others, details;
        for (const Rec& r : records) {
            if (r.detail) {
                Words10 w{};
                std::copy(r.words.begin(), r.words.end(), w.begin());
                details +=
                    DetailRecord(r.tag, static_cast<int16_t>(r.c1), static_cast<int16_t>(r.c2), w, false, r.inci);
            } else {
                Words12 w{};
                std::copy(r.words.begin(), r.words.end(), w.begin());
                others += OtherRecord(r.tag, static_cast<int16_t>(r.c1), w, false, r.inci);
            }
        }
        return OlderScoreFile({version, version, version}, Container::Zlib, others, details);
    }
    void Check(const Row& row) {
        SetCurrentDocument(document);
        const std::string expected = ExpectedOver(FileOf(row.version, {}), [&](ScoreRecords& r) {
            for (const Rec& x : row.after) {
                if (x.detail) {
                    Words10 w{};
                    std::copy(x.words.begin(), x.words.end(), w.begin());
                    r.Detail(x.tag, x.c1, x.c2, x.inci, w);
                } else {
                    Words12 w{};
                    std::copy(x.words.begin(), x.words.end(), w.begin());
                    r.Other(x.tag, x.c1, x.inci, w);
                }
            }
        });
        ASSERT_EQ(Open(FileOf(row.version, row.before)), 0) << row.what;
        EXPECT_EQ(Difference(ScoreRecords::Dump(), expected), "") << row.what;
        EXPECT_EQ(Difference(SavedAndReopened(), expected), "") << row.what;
    }
};

// The expression definition words 6-16 after every upgrade: alignment defaults, the category 7, the older category
// word 7 kept in word 15.
const std::vector<int16_t> kDefTail = {3, 0, 0, 1, 0, 0, 2, 7, 3, 7, 0};
std::vector<int16_t> Def(std::vector<int16_t> first6) {
    first6.insert(first6.end(), kDefTail.begin(), kDefTail.end());
    return first6;
}

TEST_F(UpgradeConvertersTest, ExpressionRecordsReachTheirCurrentForm) {
    const Row rows[] = {
        // 3.6b2: the flag words are rewritten, then their low ten bits move to word 4 (2012); an assignment without
        // a definition goes (2002).
        {"assignment flags",
         0x03600102,
         {O(OtherTag::MeasureExpression, 1, 0, {1, 2, 3, 4, 0, 0x0100}),
          O(OtherTag::MeasureExpression, 1, 1, {0, 2, 3, 4, 0, 0x0100}),
          O(OtherTag::MeasureExpression, 1, 2, {2, 0, 0, 0, 0, 0x1301}),
          O(OtherTag::MeasureExpression, 2, 0, {3, 0, 0, 0, 0, 0x00FF}),
          O(OtherTag::MeasureExpression, 2, 1, {4, 0, 0, 0, 0, 0x0455})},
         {O(OtherTag::MeasureExpression, 1, 0, {1, 2, 3, 4, 0, 0x0400}),
          O(OtherTag::MeasureExpression, 1, 1, {2, 0, 0, 0, 0x0001, 0x1400}),
          O(OtherTag::MeasureExpression, 2, 0, {3, 0, 0, 0, 0, 0}),
          O(OtherTag::MeasureExpression, 2, 1, {4, 0, 0, 0, 0x0055, 0})}},
        {"split assignment flags",
         0x0D000002,
         {O(OtherTag::MeasureExpression, 3, 0, {7, 1, 2, 3, 0, static_cast<int16_t>(0x8C17)})},
         {O(OtherTag::MeasureExpression, 3, 0, {7, 1, 2, 3, 0x0017, static_cast<int16_t>(0x8C00)})}},
        // 2004: the shape definition grows to its 34 bytes; word 1 goes, bits 14-15 of the flags stay for shapes.
        {"shape definitions",
         0x09000102,
         {O(OtherTag::ShapeExprDef, 4, 0, {9, 99, 1, 2, 3, static_cast<int16_t>(0xC010)})},
         Os(OtherTag::ShapeExprDef, 4, Def({9, 0, 1, 2, 3, static_cast<int16_t>(0xC010)}))},
        // The category word of a current definition becomes 7; the old one is kept in word 15, the playback word
        // 16 is cleared (2004b); a definition that note expressions made keeps its category in word 15. The word
        // after the definition stays, and the name after it becomes UTF-16 (2012).
        {"definition categories", 0x09000215,
         Os(OtherTag::TextExprDef, 2, {5, 0, 1, 2, 3, 0, 3, 0, 0, 1, 0, 0, 2, 12, 3, 0, 44, 77}) +
             std::vector<Rec>{O(OtherTag::TextExprDef, 2, 3, {'N' | 'a' << 8, 'm' | 'e' << 8})} +
             Os(OtherTag::ShapeExprDef, 3, {6, 0, 1, 2, 3, 0, 3, 0, 0, 1, 0, 0, 2, 6969, 3, 0, 55}),
         Os(OtherTag::TextExprDef, 2, {5, 0, 1, 2, 3, 0, 3, 0, 0, 1, 0, 0, 2, 7, 3, 12, 0, 77}) +
             std::vector<Rec>{O(OtherTag::TextExprDef, 2, 3, {'N', 'a', 'm', 'e'})} +
             Os(OtherTag::ShapeExprDef, 3, {6, 0, 1, 2, 3, 0, 3, 0, 0, 1, 0, 0, 2, 7, 3, 0, 0})},
    };
    for (const Row& row : rows)
        Check(row);
}

TEST_F(UpgradeConvertersTest, AssignmentFlagWordsAndBracketedTextsFollowTheirRules) {
    const struct {
        uint16_t before, after;
    } flags[] = {{0x0100, 0x0400}, {0x1301, 0x1401}, {0x00FF, 0x0000}, {0x0455, 0x0055}};
    for (const auto& f : flags)
        EXPECT_EQ(UpgradeAssignmentFlagWord(f.before), f.after) << std::hex << f.before;
    EXPECT_EQ(BracketExpressionText("a<b"), "<a\\<b>");
    EXPECT_EQ(BracketExpressionText(std::string(96, 'x')), "<" + std::string(94, 'x') + ">");
    // A backslash cut before the closing bracket would escape it: it becomes a space.
    EXPECT_EQ(BracketExpressionText(std::string(93, 'x') + "<<"), "<" + std::string(93, 'x') + " >");
}

// A flagged text of 2001 is bracketed whole, then (2004) becomes a text of its own with the hidden runs and the
// playback insert; the definition grows to 34 bytes. Without the text engine the commands are empty.
TEST_F(UpgradeConvertersTest, OlderTextExpressionsBecomeTextsAndDefinitions) {
    Bytes others =
        OtherRecord(OtherTag::TextExprDef, 1, {0x0C01, 0, 5, 6, 7, 0x0200}) +
        OtherRecord(OtherTag::TextExprDef, 1, {'a' | '<' << 8, 'b' | '#' << 8, '^', 0, 0, 0}, false, 1) +
        OtherRecord(OtherTag::TextExprDef, 2, {0x0C01, 0, 1, 1, 1, 0x4807}) +
        OtherRecord(OtherTag::TextExprDef, 2, {'a' | ' ' << 8, '#' | '#' << 8, ' ' | 'b' << 8, 0, 0, 0}, false, 1);
    ASSERT_EQ(Open(OlderScoreFile({0x07000102, 0x07000102, 0x07000102}, Container::Zlib, others, "")), 0);
    ScvString text;
    int16_t w[kExprDefWords];
    ASSERT_EQ(LoadOtherWords(OtherTag::TextExprDef, 1, w, kExprDefWords), kExprDefWords);
    // "<a\<b#^>": the escaped bracket keeps its backslash inside the run, the '#' becomes the value insert, the caret
    // is doubled.
    EXPECT_EQ(std::vector<int16_t>(w + 1, w + kExprDefWords),
              (std::vector<int16_t>{0, 5, 6, 7, 0x0200, 3, 0, 0, 1, 0, 0, 2, 7, 3, 7, 0}));
    ASSERT_TRUE(LoadText(TextTag::Expression, 1, text));
    EXPECT_STREQ(text.GetText(), "a\\<b^value()^^");
    // Definition 2 names an enclosure it lacks: the flag goes; "##" is one '#'; the control insert has no lone '#'.
    LoadOtherWords(OtherTag::TextExprDef, 2, w, kExprDefWords);
    EXPECT_EQ(w[5], 0x0007);
    ASSERT_TRUE(LoadText(TextTag::Expression, 2, text));
    EXPECT_STREQ(text.GetText(), "a # b");
}

TEST_F(UpgradeConvertersTest, RepeatRecordsReachTheirCurrentForm) {
    const Row rows[] = {
        // 2000: the position mode from the older bits, then (2005) the mode field is re-derived for the parts.
        {"backward repeats of 2000",
         0x05000103,
         {O(OtherTag::RepeatBack, 3, 0, {0, 0, 5, 0, 0, 0x0100}), O(OtherTag::RepeatBack, 3, 1, {9, 0, 0, 0, 0, 0}),
          O(OtherTag::RepeatBack, 4, 0, {0, 0, -1, 0, 0, 0}), O(OtherTag::RepeatBack, 4, 1, {0, 0, 0, 0, 0, 0})},
         // 0x0020, then field 0 and mode 1; the stale word of incident 1 goes.
         {O(OtherTag::RepeatBack, 3, 0, {0, 0, 5, 0, 0, 0x0010}), O(OtherTag::RepeatBack, 3, 1, {}),
          O(OtherTag::RepeatBack, 4, 0, {0, 0, 0, 0, 0, 0x0010}), O(OtherTag::RepeatBack, 4, 1, {})}},
        {"repeats for parts",
         0x0A000108,
         {O(OtherTag::RepeatBack, 3, 0, {0, 0, 7, 0, 0, 0x0C40}), O(OtherTag::RepeatBack, 3, 1, {9, 1, 0, 0, 0, 0}),
          O(OtherTag::RepeatEndingStart, 3, 0, {5, 7, 0, 0, 0, 0x140A}),
          O(OtherTag::TextRepeatAssign, 4, 0, {1, 2, 3, 4, 5, 0x0200})},
         // Field 3: the position is unset and the mode 4; bit 6 shows in bit 2.
         {O(OtherTag::RepeatBack, 3, 0, {0, 0, -1, 0, 0, 0x0444}), O(OtherTag::RepeatBack, 3, 1, {0, 1, 0, 0, 0, 0}),
          O(OtherTag::RepeatEndingStart, 3, 0, {0, 7, 0, 0, 0, 0x0420}),
          O(OtherTag::TextRepeatAssign, 4, 0, {1, 2, 3, 4, 5, 0x0030})}},
        {"text-repeat definitions",
         0x0A000002,
         {O(OtherTag::TextRepeatDef, 2, 0, {11, 12, 13, 14, 15, 16}),
          O(OtherTag::TextRepeatAssign, 4, 0, {0, 0, 0, 2, 0, 0x1000}),
          O(OtherTag::TextRepeatAssign, 4, 1, {0, 0, 0, 3, 0, 0x1000})},
         // The definition keeps neither offset: its assignments hold them now.
         {O(OtherTag::TextRepeatDef, 2, 0, {0, 0, 13, 14, 15, 16}),
          O(OtherTag::TextRepeatAssign, 4, 0, {11, 0, 0, 2, 12, 0x0020}),
          O(OtherTag::TextRepeatAssign, 4, 1, {0, 0, 0, 3, 0, 0x0020})}},
        {"per-staff positions",
         0x0C00020A,
         {O(OtherTag::SeparatesDynamic, 1, 0, {1, 2, 3, 4, 5, 6}),
          O(OtherTag::SeparatesTextRepeat, 1, 0, {1, 2, 3, 4, 5, 6}),
          O(OtherTag::SeparatesRepeatBack, 1, 0, {1, 2, 3, 4, 5, 6}),
          O(OtherTag::SeparatesEndingLine, 1, 0, {1, 2, 3, 4, 5, 6}),
          O(OtherTag::SeparatesEndingText, 1, 0, {1, 2, 3, 4, 5, 6})},
         {O(OtherTag::SeparatesDynamic, 1, 0, {1, 2, 3, 4, 5, 0}),
          O(OtherTag::SeparatesTextRepeat, 1, 0, {1, 2, 3, 4, 5, 0}),
          O(OtherTag::SeparatesRepeatBack, 1, 0, {1, 0, 3, 4, 5, 6}),
          O(OtherTag::SeparatesEndingLine, 1, 0, {1, 0, 3, 4, 5, 6}),
          O(OtherTag::SeparatesEndingText, 1, 0, {1, 0, 3, 4, 5, 6})}},
    };
    for (const Row& row : rows)
        Check(row);
}

// A definition's default position goes to the older assignments that show it and no other; the definition's words
// lose it, and saving them is left to the caller.
TEST_F(UpgradeConvertersTest, ADefinitionsPositionMovesIntoItsOlderAssignments) {
    const int16_t shown[6] = {0, 1, 0, 7, 0, 0x0040};
    const int16_t other[6] = {3, 1, 0, 8, 4, 0};
    ASSERT_GE(AppendOtherInci(OtherTag::TextRepeatAssign, 2, shown), 0);
    ASSERT_GE(AppendOtherInci(OtherTag::TextRepeatAssign, 2, other), 0);
    ASSERT_GE(AppendOtherInci(OtherTag::TextRepeatAssign, 5, shown), 0);
    const int16_t stored[6] = {-24, 36, 13, 14, 15, 16};
    ASSERT_GE(AppendOtherInci(OtherTag::TextRepeatDef, 7, stored), 0);

    int16_t definition[6] = {-24, 36, 13, 14, 15, 16};
    ApplyDefinitionPosition(definition, 7);
    EXPECT_EQ(std::vector<int16_t>(definition, definition + 6), (std::vector<int16_t>{0, 0, 13, 14, 15, 16}));
    const struct {
        uint16_t measure;
        int16_t incident;
        std::vector<int16_t> words;
    } expected[] = {
        {2, 0, {-24, 1, 0, 7, 36, 0x0040}},
        {2, 1, {3, 1, 0, 8, 4, 0}},
        {5, 0, {-24, 1, 0, 7, 36, 0x0040}},
    };
    for (const auto& e : expected) {
        int16_t words[6] = {};
        ASSERT_TRUE(LoadOtherInci(OtherTag::TextRepeatAssign, e.measure, e.incident, words));
        EXPECT_EQ(std::vector<int16_t>(words, words + 6), e.words) << e.measure << "/" << e.incident;
    }
    int16_t kept[6] = {};
    ASSERT_TRUE(LoadOtherInci(OtherTag::TextRepeatDef, 7, 0, kept));
    EXPECT_EQ(kept[0], -24) << "the definition itself is saved by the caller";
}

TEST_F(UpgradeConvertersTest, FrameHoldersAndStaffRecordsReachTheirCurrentForm) {
    // The first seven incidents of a staff style: its notation word (byte 4) and the flag word at byte 74.
    auto Style = [](int16_t notation, int16_t flags74) {
        std::vector<int16_t> words(7 * kOtherInciWords, 0);
        words[2] = notation;
        words[37] = flags74;
        return words;
    };
    const Row rows[] = {
        // 1998: layers 2-4 come from the older layer records, which go; then the current order with the document's
        // clef percent (75 without the option).
        {"frame holders of 1998",
         0x04000204,
         {D(DetailTag::FrameHolder, 1, 2, 0, {12, 3, 0, 7, 0x0220}), D(DetailTag::OldLayerList, 7, 1, 0, {13}),
          D(DetailTag::OldLayerList, 7, 3, 0, {15})},
         Ds(DetailTag::FrameHolder, 1, 2, {3, 0, 75, 12, 13, 0, 15, 0, 0, 0})},
        // 1999: a holder too short for the 2004 layout goes; the other one reaches the current order.
        {"short frame holders", 0x04000300,
         std::vector<Rec>{D(DetailTag::FrameHolder, 1, 2, 0, {3, 0, 12, 0, 0})} +
             Ds(DetailTag::FrameHolder, 1, 3, {2, 0, 12, 0, 0, 0, 80, 0, 0, 0}),
         Ds(DetailTag::FrameHolder, 1, 3, {2, 0, 80, 12, 0, 0, 0, 0, 0, 0})},
        // 2003: two holders share clef list 5: the second gets a copy of its own.
        {"shared clef lists", 0x08000204,
         Ds(DetailTag::FrameHolder, 1, 1, {5, 0x0400, 12, 0, 0, 0, 80, 0, 0, 0}) +
             Ds(DetailTag::FrameHolder, 2, 1, {5, 0x0400, 14, 0, 0, 0, 0, 0, 0, 0}) +
             std::vector<Rec>{O(OtherTag::ClefList, 5, 0, {1, 2, 3, 0, 0, 0}), O(OtherTag::ClefList, 5, 1, {4})},
         Ds(DetailTag::FrameHolder, 1, 1, {5, 0x0400, 80, 12, 0, 0, 0, 0, 0, 0}) +
             Ds(DetailTag::FrameHolder, 2, 1, {1, 0x0400, 75, 14, 0, 0, 0, 0, 0, 0}) +
             std::vector<Rec>{O(OtherTag::ClefList, 5, 0, {1, 2, 3, 0, 0, 0}), O(OtherTag::ClefList, 5, 1, {4}),
                              O(OtherTag::ClefList, 1, 0, {1, 2, 3, 0, 0, 0}), O(OtherTag::ClefList, 1, 1, {4})}},
        {"staff systems of 2002", 0x07000202, Os(OtherTag::StaffSystemSpec, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         Os(OtherTag::StaffSystemSpec, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1536})},
        // 2005: the staff shows its style record in 0x1000; 2007 clears 0x4; 2009 marks tablature as strict.
        {"staff flags",
         0x0B000009,
         {O(OtherTag::StaffSpec, 1, 0, {0, 0, 3, 0, 0, 0x0004}), O(OtherTag::StaffStyleAssign, 1, 0, {1}),
          O(OtherTag::StaffSpec, 2, 0, {0, 0, 1, 0, 0, 0x1000})},
         {O(OtherTag::StaffSpec, 1, 0, {0, 0, 0x0103, 0, 0, 0x1000}), O(OtherTag::StaffStyleAssign, 1, 0, {1}),
          O(OtherTag::StaffSpec, 2, 0, {0, 0, 1, 0, 0, 0})}},
        // 2010 packs the notation word anew: the two flags of bits 13 and 14 that the older packing did not have are
        // clear; files of 2010 keep them.
        {"notation words of 2009",
         0x0E00020B,
         {O(OtherTag::StaffSpec, 1, 0, {0, 0, static_cast<int16_t>(0xE715)}),
          O(OtherTag::StaffSpec, 2, 0, {0, 0, 0x1F02}), O(OtherTag::StaffStyle, 1, 0, {0, 0, 0x6003})},
         {O(OtherTag::StaffSpec, 1, 0, {0, 0, static_cast<int16_t>(0x8715)}),
          O(OtherTag::StaffSpec, 2, 0, {0, 0, 0x1F02}), O(OtherTag::StaffStyle, 1, 0, {0, 0, 0x0003})}},
        // 2009b11 marks the kinds 3 and 4 of staves, and of styles whose kind 3 has the flag 0x1000 at byte 74.
        {"notation kinds of 2009", 0x0E00020A,
         std::vector<Rec>{O(OtherTag::StaffSpec, 1, 0, {0, 0, 0x0014}), O(OtherTag::StaffSpec, 2, 0, {0, 0, 0x0002})} +
             Os(OtherTag::StaffStyle, 1, Style(0x0003, 0x1000)) + Os(OtherTag::StaffStyle, 2, Style(0x0003, 0)) +
             Os(OtherTag::StaffStyle, 3, Style(0x0004, 0)),
         std::vector<Rec>{O(OtherTag::StaffSpec, 1, 0, {0, 0, 0x0114}), O(OtherTag::StaffSpec, 2, 0, {0, 0, 0x0002})} +
             Os(OtherTag::StaffStyle, 1, Style(0x0103, 0x1000)) + Os(OtherTag::StaffStyle, 2, Style(0x0003, 0)) +
             Os(OtherTag::StaffStyle, 3, Style(0x0104, 0))},
        {"notation words of 2010",
         0x0F000001,
         {O(OtherTag::StaffSpec, 1, 0, {0, 0, static_cast<int16_t>(0xE715)})},
         {O(OtherTag::StaffSpec, 1, 0, {0, 0, static_cast<int16_t>(0xE715)})}},
        // Builds before 2000b2a9: a group whose staves all show the grouped-staff fields gets its flags; a group
        // with a staff that does not keeps them.
        {"grouped staves",
         0x05010208,
         {O(OtherTag::InstrumentUseList, 0, 0, {1}), O(OtherTag::InstrumentUseList, 0, 1, {}),
          O(OtherTag::InstrumentUseList, 0, 2, {2}), O(OtherTag::InstrumentUseList, 0, 3, {}),
          O(OtherTag::InstrumentUseList, 0, 4, {3}), O(OtherTag::InstrumentUseList, 0, 5, {}),
          D(DetailTag::StaffGroup, 0, 1, 0, {1, 2}), D(DetailTag::StaffGroup, 0, 2, 0, {2, 3}),
          O(OtherTag::StaffSpec, 1, 0, {0, 0, 0, 0, 0, static_cast<int16_t>(0x8240)}),
          O(OtherTag::StaffSpec, 1, 1, {0, 0, 1, 0, 0, 0x0041}),
          O(OtherTag::StaffSpec, 2, 0, {0, 0, 0, 0, 0, static_cast<int16_t>(0x8240)}),
          O(OtherTag::StaffSpec, 2, 1, {0, 0, 1, 0, 0, 0x0040}),
          O(OtherTag::StaffSpec, 3, 0, {0, 0, 0, 0, 0, static_cast<int16_t>(0x8240)}),
          O(OtherTag::StaffSpec, 3, 1, {0, 0, 2, 0, 0, 0x0040})},
         {O(OtherTag::InstrumentUseList, 0, 0, {1}), O(OtherTag::InstrumentUseList, 0, 1, {}),
          O(OtherTag::InstrumentUseList, 0, 2, {2}), O(OtherTag::InstrumentUseList, 0, 3, {}),
          O(OtherTag::InstrumentUseList, 0, 4, {3}), O(OtherTag::InstrumentUseList, 0, 5, {}),
          D(DetailTag::StaffGroup, 0, 1, 0, {1, 2}), D(DetailTag::StaffGroup, 0, 2, 0, {2, 3}),
          O(OtherTag::StaffSpec, 1, 0, {0, 0, 0, 0, 0, static_cast<int16_t>(0x8240)}),
          O(OtherTag::StaffSpec, 1, 1, {0, 0, 1, 0, 0, 0x0001}),
          O(OtherTag::StaffSpec, 2, 0, {0, 0, 0, 0, 0, static_cast<int16_t>(0x8240)}),
          O(OtherTag::StaffSpec, 2, 1, {0, 0, 1, 0, 0, 0x0000}),
          O(OtherTag::StaffSpec, 3, 0, {0, 0, 0, 0, 0, static_cast<int16_t>(0x8240)}),
          O(OtherTag::StaffSpec, 3, 1, {0, 0, 2, 0, 0, 0x0040})}},
        // 3.5: in a document whose entries carry smart-shape links the frames of the holders marked 0x0040 (the
        // holder's own and those of its layer list) are marked in their attributes, or lose the mark of word 3; a
        // frame without attributes gets none.
        {"frame attributes of 3.5",
         0x03500000,
         {D(DetailTag::FrameHolder, 1, 2, 0, {12, 3, 0, 7, 0x0240}), D(DetailTag::OldLayerList, 7, 1, 0, {13}),
          D(DetailTag::OldLayerList, 7, 2, 0, {16}), D(DetailTag::SmartShapeEntryMark, 0, 5, 0, {1}),
          O(OtherTag::FrameAttributes, 12, 0, {1, 2, 3, static_cast<int16_t>(0x8001), 5, static_cast<int16_t>(0x8002)}),
          O(OtherTag::FrameAttributes, 13, 0, {1, 2, 3, 4, 5, 6}), O(OtherTag::FrameAttributes, 14, 0, {1})},
         {D(DetailTag::FrameHolder, 1, 2, 0, {3, 0x0040, 75, 12, 13}), D(DetailTag::FrameHolder, 1, 2, 1, {16}),
          D(DetailTag::SmartShapeEntryMark, 0, 5, 0, {1}),
          O(OtherTag::FrameAttributes, 12, 0, {1, 2, 3, 1, 5, static_cast<int16_t>(0x8002)}),
          O(OtherTag::FrameAttributes, 13, 0, {1, 2, 3, 0x7FFF, -1, static_cast<int16_t>(0x8006)}),
          O(OtherTag::FrameAttributes, 14, 0, {1})}},
        {"frame attributes of 3.5 without smart-shape links",
         0x03500000,
         {D(DetailTag::FrameHolder, 1, 2, 0, {13, 3, 0, 0, 0x0040}), O(OtherTag::FrameAttributes, 13, 0, {1})},
         {D(DetailTag::FrameHolder, 1, 2, 0, {3, 0x0040, 75, 13}), D(DetailTag::FrameHolder, 1, 2, 1, {}),
          O(OtherTag::FrameAttributes, 13, 0, {1})}},
        {"pages of 2007",
         0x0C000125,
         {O(OtherTag::PageSpec, 0, 0, {0, 0, 0, 0, 0, 3}), O(OtherTag::PageSpec, 1, 0, {0, 0, 0, 0, 0, 3})},
         {O(OtherTag::PageSpec, 0, 0, {0, 0, 0, 0, 0, 3}), O(OtherTag::PageSpec, 1, 0, {0, 0, 0, 0, 0, 2})}},
        // The special lists: slot 2 of list 65403 stands 736 below the top (as a 32-bit value, low word first).
        {"special staff lists",
         0x0B00020C,
         {O(OtherTag::InstrumentUseList, 65403, 0, {0x7FFF}), O(OtherTag::InstrumentUseList, 65403, 1, {}),
          O(OtherTag::InstrumentUseList, 65403, 2, {-1}), O(OtherTag::InstrumentUseList, 65403, 3, {}),
          O(OtherTag::InstrumentUseList, 65403, 4, {-2}), O(OtherTag::InstrumentUseList, 65403, 5, {})},
         {O(OtherTag::InstrumentUseList, 65403, 0, {0x7FFF}), O(OtherTag::InstrumentUseList, 65403, 1, {}),
          O(OtherTag::InstrumentUseList, 65403, 2, {-1, 0, 0, 0, -316, -1}),
          O(OtherTag::InstrumentUseList, 65403, 3, {}),
          O(OtherTag::InstrumentUseList, 65403, 4, {-2, 0, 0, 0, -736, -1}),
          O(OtherTag::InstrumentUseList, 65403, 5, {})}},
    };
    for (const Row& row : rows)
        Check(row);
}

TEST_F(UpgradeConvertersTest, MeasureItemsAndDetailRecordsReachTheirCurrentForm) {
    const Row rows[] = {
        {"multimeasure rests",
         0x06000106,
         {O(OtherTag::MultimeasureRest, 3, 0, {1, 2, 3, 4, 5, 6})},
         {O(OtherTag::MultimeasureRest, 3, 0, {1, 2, 3, 4, 5, 6}), O(OtherTag::MultimeasureRest, 3, 1, {48})}},
        {"tuplets of 2005", 0x0A000109,
         Ds(DetailTag::TupletDef, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x4001, 11, 12, 13, 14, 15}),
         Ds(DetailTag::TupletDef, 1, 2, {1, 2, 3, 4, 0, 0, 7, 8, 9, 0x0001, 11, 12, 13, 14, 15})},
        {"playback settings",
         0x0B000007,
         {O(OtherTag::PlaybackSettings, 0, 0, {1, 2, 3, 4, 5, 6})},
         {O(OtherTag::PlaybackSettings, 0, 0, {1, 2, 0, 4, 5, 6}), O(OtherTag::PlaybackSettings, 0, 1, {})}},
        {"measure-number regions", 0x0C000214,
         Os(OtherTag::MeasNumbRegion, 1, Cat(std::vector<int16_t>(41, 1), {0x0011, 2})),
         Os(OtherTag::MeasNumbRegion, 1, Cat(std::vector<int16_t>(41, 1), {0x0001, 2}))},
        // 3.5b2: the older bits 0 and 1 of the tool flag word become 0x8000 and 0x0005; the other bits go.
        {"tool flags of 3.5",
         0x03500201,
         {O(OtherTag::ToolSettings, 10, 0, {7, 8, 0x00F3, 9})},
         {O(OtherTag::ToolSettings, 10, 0, {7, 8, static_cast<int16_t>(0x8005), 9})}},
        {"tool flags of 3.5 without bit 0",
         0x03500201,
         {O(OtherTag::ToolSettings, 10, 0, {7, 8, 0x0002})},
         {O(OtherTag::ToolSettings, 10, 0, {7, 8, 0x0005})}},
        // 2006: text blocks that name their text tag by its two-letter code get the tag's number.
        {"text block tags of 2006", 0x0B000105,
         Os(OtherTag::TextBlock, 3, {1, 0, 0, 0, 0, 0, 0, 0x208, 0, 0, 0, 0, 0x7665}) +
             Os(OtherTag::TextBlock, 4, {2, 0, 0, 0, 0, 0, 0, 0x208, 0, 0, 0, 0, 0x7870}) +
             Os(OtherTag::TextBlock, 5, {3, 0, 0, 0, 0, 0, 0, 0x208, 0, 0, 0, 0, 2004}),
         Os(OtherTag::TextBlock, 3, {1, 0, 0, 0, 0, 0, 0, 0x208, 0, 0, 0, 0, 2001}) +
             Os(OtherTag::TextBlock, 4, {2, 0, 0, 0, 0, 0, 0, 0x208, 0, 0, 0, 0, 2006}) +
             Os(OtherTag::TextBlock, 5, {3, 0, 0, 0, 0, 0, 0, 0x208, 0, 0, 0, 0, 2004})},
        // 2000: a staff's own key and time get their second incident; word 3 is cleared.
        {"independent key and time of 2000",
         0x05000004,
         {D(DetailTag::IndependentTimeSig, 3, 4, 0, {1, 2, 3, 4, 5})},
         Ds(DetailTag::IndependentTimeSig, 3, 4, {1, 2, 3, 0, 5, 0, 0, 0, 0, 0})},
        // 2001: the older per-note records split into notehead and accidental records (a size of 0 reads 100, the
        // character is the low byte); records left at their defaults are not written.
        {"note changes of 2001",
         0x06000101,
         {D(DetailTag::TagCN, 0, 5, 0, {3, 0, 7, 9, 0x1234}), D(DetailTag::TagCN, 0, 5, 1, {4, 0, 0, 0, 0x0100}),
          D(DetailTag::TagCN, 0, 6, 0, {2, 50, 0, 0, 0})},
         Ds(DetailTag::NoteAlter, 0, 5, {3, 100, 7, 0x34, 0, 0, 0, 0, 0, 0}) +
             Ds(DetailTag::AcciAlter, 0, 5, {3, 100, 9, 0, 0, 0, 0, 0, 0, 0}) +
             Ds(DetailTag::NoteAlter, 0, 6, {2, 50, 0, 0, 0, 0, 0, 0, 0, 0})},
        // 2000: the beam details get their second incident; 2002 scales its positive word by 64.
        {"beam details of 2000",
         0x05000000,
         {D(DetailTag::PrimaryBeamAlterUp, 1, 2, 0, {1, 2, 3, 4, 5})},
         Ds(DetailTag::PrimaryBeamAlterUp, 1, 2, {1, 2, 3, 4, 5, 0, -1, 0, 0, 0})},
        {"beam values of 2002", 0x07000107,
         Ds(DetailTag::SecondaryBeamAlterDown, 1, 2, {1, 2, 3, 4, 5, 0, 3, 0, 0, 0}) +
             Ds(DetailTag::SecondaryBeamAlterDown, 1, 3, {1, 2, 3, 4, 5, 0, -1, 0, 0, 0}),
         Ds(DetailTag::SecondaryBeamAlterDown, 1, 2, {1, 2, 3, 4, 5, 0, 192, 0, 0, 0}) +
             Ds(DetailTag::SecondaryBeamAlterDown, 1, 3, {1, 2, 3, 4, 5, 0, -1, 0, 0, 0})},
        // 2007: articulation assignments get their second incident; one without an articulation goes.
        {"articulation assignments",
         0x0C00011F,
         {D(DetailTag::ArticAssign, 1, 2, 0, {5, 1, 2, 3, 4}), D(DetailTag::ArticAssign, 1, 3, 0, {0, 1, 2, 3, 4})},
         Ds(DetailTag::ArticAssign, 1, 2, {5, 1, 2, 3, 4, 0, 0, 0, 0, 0})},
        // 2007: the baselines of systems move to their own tags; those of the whole document (cmper1 0) stay.
        {"system baselines",
         0x0C00020E,
         {D(DetailTag::TagGL, 2, 0, 0, {1, 2, 3, 4, 5}), D(DetailTag::TagGL, 0, 5, 0, {6}),
          D(DetailTag::VerseBaseline, 3, 1, 0, {7}), D(DetailTag::VerseBaseline, 3, 1, 1, {8})},
         {D(DetailTag::TagGl, 2, 0, 0, {1, 2, 3, 4, 5}), D(DetailTag::TagGL, 0, 5, 0, {6}),
          D(DetailTag::SystemVerseBaseline, 3, 1, 0, {7}), D(DetailTag::SystemVerseBaseline, 3, 1, 1, {8})}},
    };
    for (const Row& row : rows)
        Check(row);
}

TEST_F(UpgradeConvertersTest, OptionAndSettingRecordsReachTheirCurrentForm) {
    const Row rows[] = {
        // 3.7b2: the group flags move to word 10, then (3.7b10) word 10 is re-packed and word 9 derived from it.
        {"staff groups", 0x03700202,
         Ds(DetailTag::StaffGroup, 0, 1, Cat(std::vector<int16_t>(9, 0), {0x001A, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0})),
         Ds(DetailTag::StaffGroup, 0, 1, Cat(std::vector<int16_t>(9, 0), {0, 0x1440, 0, 0, 0, 0, 0, 0, 0, 0, 0}))},
        // 3.8b7: the tool ids of the palette become 32-bit values, then (2002) take their new numbers.
        {"tool ids",
         0x03800206,
         {O(OtherTag::ToolSettings, 9, 0, {0x0102, 0x0304})},
         // The bytes of the older table, low byte first, each a 32-bit value.
         Os(OtherTag::ToolSettings, 9, Cat({2, 0, 1, 0, 4, 0, 3, 0}, std::vector<int16_t>(16, 0)))},
        {"tool ids of 2002", 0x07000203,
         Os(OtherTag::ToolSettings, 9,
            Cat({static_cast<int16_t>(33016 - 65536), 0, static_cast<int16_t>(33062 - 65536), 0,
                 static_cast<int16_t>(33114 - 65536), 0, 7, 0},
                std::vector<int16_t>(16, 0))),
         Os(OtherTag::ToolSettings, 9,
            Cat({0, 0, static_cast<int16_t>(33000 - 65536), 0, static_cast<int16_t>(33114 - 65536), 0, 7, 0},
                std::vector<int16_t>(16, 0)))},
        {"layer attributes",
         0x07000105,
         {O(OtherTag::LayerAttributes, 0, 0, {0, 0, 0, 0, 0, 0x4001}),
          O(OtherTag::LayerAttributes, 3, 0, {0, 0, 0, 0, 0, 0})},
         {O(OtherTag::LayerAttributes, 0, 0, {0, 0, 0, 0, 0, 0x3001}),
          O(OtherTag::LayerAttributes, 3, 0, {0, 0, 0, 0, 0, 0x3000})}},
        // 2003b2: the 150 bytes of option record 40 gain their twelve words.
        {"option record 40", 0x08000201, Os(40, kOptions, std::vector<int16_t>(75, 5)),
         Os(40, kOptions, Cat(std::vector<int16_t>(75, 5), {1, 0, 8, 1, 0, 8, 3, 0, -8, 3, 0, -8}))},
        // 3.5: the six words of the multimeasure-rest options become the 24-byte record over its defaults.
        {"multimeasure-rest options of 3.5",
         0x03500009,
         {O(39, kOptions, 0, {5, 1, 1, 1, 7, 8})},
         Os(39, kOptions, {5, 0, 7, 8, 2, 9, 48, 0, 0, 0, 0, 0})},
        {"option record 67",
         0x08000001,
         {O(67, kOptions, 0, {1, 2, 3, 4, 5, 6})},
         {O(67, kOptions, 0, {1, 2, 3, 4, 5, 6}), O(67, kOptions, 1, {5, 0, 1, 1500, 0, 0})}},
        // 2004b6: the word-extension block takes the lyric offsets of records 44 and 43, then its fixed words.
        {"word-extension block", 0x09000205,
         std::vector<Rec>{O(43, kOptions, 0, {0, 0, 0, 0, 0, 3}), O(44, kOptions, 0, {0, 0, 0, 0, 0, 7})} +
             Os(69, kOptions, std::vector<int16_t>(27, 1)),
         std::vector<Rec>{O(43, kOptions, 0, {0, 0, 0, 0, 0, 3}), O(44, kOptions, 0, {0, 0, 0, 0, 0, 7})} +
             Os(69, kOptions,
                Cat(Cat({1, 7, 3}, std::vector<int16_t>(12, 1)), {19, -8, 0, 16, 45, 0, 16, 0, 0, 17, 0, 0}))},
        // 2007b46: the time-signature settings of parts take the score's, a stored plus sign of 0 as it reads.
        {"time-signature settings of parts",
         0x0C00022D,
         {O(32, kOptions, 0, {1, 2, 3, 4, 5, 6}), O(33, kOptions, 0, {0, 0, 0, 0, 99, 67}),
          O(81, kOptions, 0, {7, 8, 0, 0, 0, 0})},
         {O(32, kOptions, 0, {1, 2, 3, 4, 5, 6}), O(32, kOptions, 1, {6, 7, 8, 4, 5, 43}),
          O(32, kOptions, 2, {99, 67, 0, 0, 0, 0}), O(33, kOptions, 0, {0, 0, 0, 0, 99, 67}),
          O(81, kOptions, 0, {7, 8, 0, 0, 0, 0})}},
        // 3.0b16: the tablature grace size takes its current value.
        {"option record 28 of 3.0",
         0x03000210,
         {O(28, kOptions, 0, {0, 3168, 3, 4, 5, 6})},
         {O(28, kOptions, 0, {0, 3168, 85, -12, 5, 6})}},
        // 3.2b6: the ledger lines' lengths take 8 where they were 0, and word 5 the slur limit of record 65, which
        // 2001 moves into record 64 (the tie settings take record 65 too).
        {"option record 73 of 3.2",
         0x03200206,
         {O(65, kOptions, 0, {0, 5, 0, 0, 0, 0}), O(73, kOptions, 0, {224, 6, 6, 0, 12, 0})},
         {O(64, kOptions, 0, {0, -5, 0, -5, 2, 9}), O(73, kOptions, 0, {224, 6, 6, 8, 12, 0}),
          O(98, kOptions, 0, {0, -5, 0, 0, 12, 12})}},
        {"key signatures with octave details",
         0x0B000009,
         {O(OtherTag::KeySigAttrib, 2, 0, {0, 0, 0, 0, 0, 3}), O(OtherTag::KeySigAttrib, 5, 0, {0, 0, 0, 0, 0, 2}),
          D(DetailTag::KeyClefOctavesSharp, 5, 0, 0, {1})},
         {O(OtherTag::KeySigAttrib, 2, 0, {0, 0, 0, 0, 0, 2}), O(OtherTag::KeySigAttrib, 5, 0, {0, 0, 0, 0, 0, 3}),
          D(DetailTag::KeyClefOctavesSharp, 5, 0, 0, {1})}},
    };
    for (const Row& row : rows)
        Check(row);
}

// Blocks of 3.6 are built from the older assignment and definition records, which go; 2004 gives every block
// the block tag. Without the text engine a new block starts from zeros.
TEST_F(UpgradeConvertersTest, TextBlocksAreBuiltFromTheOlderAssignmentRecords) {
    const Row row = {"text blocks of 3.6",
                     0x03600106,
                     {O(OtherTag::OldTextBlockAssign, 3, 0, {7, 2, 10, 20, 0, 1}),
                      O(OtherTag::OldTextDef, 2, 0, {1, 0, 3, 4, 5, 0x0A01}),
                      D(DetailTag::TagLD, 1, 1, 0, {1, 2, 3, 4, 5})},
                     Os(OtherTag::TextBlock, 3, {7, 10, 20, 1, 3, 4, 5, 0x0A09, 0, 0, 0, 0, TextTag::Block})};
    Check(row);
}

// 3.7b10: a text that two blocks name is copied for the later one; a block that a later page or measure text
// names again is copied with its text for it.
TEST_F(UpgradeConvertersTest, SharedTextsAndBlocksAreCopied) {
    auto block = [](uint16_t number, int16_t text) {
        Bytes out;
        const std::vector<int16_t> w = {text, 0, 0, 0, 0, 0, 0, 0x0208, 0, 0, 0, 0, TextTag::Block, 0, 0, 0, 0, 0};
        for (int i = 0; i < 3; ++i)
            out += OtherRecord(OtherTag::TextBlock, static_cast<int16_t>(number),
                               {w[6 * i], w[6 * i + 1], w[6 * i + 2], w[6 * i + 3], w[6 * i + 4], w[6 * i + 5]}, false,
                               static_cast<int16_t>(i));
        return out;
    };
    const Bytes others = block(1, 4) + block(2, 4) + OtherRecord(OtherTag::PageTextAssign, 1, {1, 5, 5, 1, 0, 0}) +
                         OtherRecord(OtherTag::PageTextAssign, 1, {0, 0, 0, 0, 0, 0}, false, 1);
    const Bytes details = DetailRecord(DetailTag::MeasureTextAssign, 1, 1, {1, 0, 0, 0, 0});
    ASSERT_EQ(Open(OlderScoreFile({0x03700209, 0x03700209, 0x03700209}, Container::Zlib, others, details,
                                  "^block(4)Hello^end")),
              0);
    auto textOf = [](uint16_t number) {
        int16_t w[13];
        LoadOtherWords(OtherTag::TextBlock, number, w, 13);
        ScvString text;
        LoadText(TextTag::Block, static_cast<uint16_t>(w[0]), text);
        return std::make_pair(w[0], std::string(text.GetText()));
    };
    EXPECT_EQ(textOf(1), std::make_pair(int16_t{4}, std::string("Hello")));
    EXPECT_EQ(textOf(2), std::make_pair(int16_t{5}, std::string("Hello")));
    int16_t measureText[kDetailInciWords] = {};
    ASSERT_TRUE(LoadDetailInci(DetailTag::MeasureTextAssign, 1, 1, 0, measureText));
    EXPECT_EQ(measureText[0], 3);
    EXPECT_EQ(textOf(3), std::make_pair(int16_t{6}, std::string("Hello")));
    EXPECT_EQ(Incidents(OtherTag::PageTextAssign, 1).at(0)[0], 1);
}

// 3.8b4: the tie alterations of an entry grow to three incidents with the value of the older record of their note.
TEST_F(UpgradeConvertersTest, TieAlterationsTakeTheValueOfTheirOlderRecord) {
    const Row row = {"tie alterations",
                     0x03800103,
                     {D(DetailTag::TieAlterEnd, 0, 5, 0, {2, 11, 12, 13, 14}),
                      D(DetailTag::TieAlterStart, 0, 5, 0, {3, 1, 1, 1, 1}), D(DetailTag::Tagte, 0, 5, 0, {1, 50}),
                      D(DetailTag::Tagte, 0, 5, 1, {2, 60})},
                     Ds(DetailTag::TieAlterEnd, 0, 5, {2, 11, 12, 0, 14, 0, 60, 60, 0, 0, 0, 13, 0, 13, 0}) +
                         Ds(DetailTag::TieAlterStart, 0, 5, {3, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0})};
    Check(row);
}

// The font kinds that 3.5 to 3.7 added take the fonts of the kinds they grew out of.
TEST_F(UpgradeConvertersTest, NewFontKindsTakeTheFontsOfOlderKinds) {
    // A table of 45 kinds, each font numbered after its kind.
    Bytes table;
    for (int16_t kind = 0; kind < 45; kind += 2)
        table += OtherRecord(38, static_cast<int16_t>(kOptions), {kind, 10, 0, static_cast<int16_t>(kind + 1), 10, 0},
                             false, static_cast<int16_t>(kind / 2));
    ASSERT_EQ(Open(OlderScoreFile({0x03500205, 0x03500205, 0x03500205}, Container::Zlib, table, "")), 0);
    auto fontOf = [](int kind) {
        MENSORFONT font;
        EXPECT_TRUE(GetDefaultFont(kind, font)) << kind;
        return font.font;
    };
    const struct {
        int kind, from;
    } rows[] = {{18, 0}, {26, 0}, {27, 0},  {44, 0},  {28, 13}, {29, 0},  {34, 0},
                {38, 0}, {14, 4}, {33, 31}, {39, 31}, {13, 13}, {31, 31}, {40, 40}};
    for (const auto& r : rows)
        EXPECT_EQ(fontOf(r.kind), r.from) << r.kind;
    // Kind 30 takes the chord symbols' font (kind 4) at 10 points.
    MENSORFONT chord;
    ASSERT_TRUE(GetDefaultFont(30, chord));
    EXPECT_EQ(chord.font, 4);
    EXPECT_EQ(chord.size, 10);
    EXPECT_EQ(chord.efx, 0);
}

// 3.5b9: the staff records lose two display bits in every incident.
TEST_F(UpgradeConvertersTest, StaffFlagsOfOlderLayoutsAreCleared) {
    const Row row = {"staff flags of 3.5", 0x03500008,
                     Os(OtherTag::StaffSpec, 1, {0, 0, 0, 0, 0, 0x00C3, 0, 0, 0, 0, 0, 0x0040}),
                     Os(OtherTag::StaffSpec, 1, {0, 0, 0, 0, 0, 0x0003, 0, 0, 0, 0, 0, 0})};
    Check(row);
}

// 2011: the chord flag of a measure record follows the chord assignments of its staves; a measure that agrees is not
// rewritten.
TEST_F(UpgradeConvertersTest, TheMeasuresChordFlagFollowsItsChordAssignments) {
    ScoreRecords r;
    r.Measure(0)
        .Measure(0)
        .Measure(0)
        .Detail(DetailTag::ChordAssign, 0, 1, 0, {1})
        .Detail(DetailTag::ChordAssign, 2, 3, 0, {1}); // kept by staff and measure
    ASSERT_TRUE(r.ok);
    const int16_t before[] = {0x00F0, 0x00F8, 0x00F8}, after[] = {0x00F8, 0x00F0, 0x00F8};
    for (int m = 1; m <= 3; ++m) {
        int16_t w[kUpgradeMeasureSpecWords];
        ASSERT_TRUE(LoadMeasureSpecForUpgrade(m, w));
        w[8] = before[m - 1];
        ASSERT_TRUE(SaveMeasureSpecForUpgrade(m, w));
    }
    SyncMeasureChordFlags();
    for (int m = 1; m <= 3; ++m) {
        int16_t w[kUpgradeMeasureSpecWords];
        ASSERT_TRUE(LoadMeasureSpecForUpgrade(m, w));
        EXPECT_EQ(w[8], after[m - 1]) << m;
    }
}

// 2011b2: the older smart-shape links of an entry become the newer ones in their order; the entry is marked.
TEST_F(UpgradeConvertersTest, OlderSmartShapeLinksOfAnEntryBecomeTheNewerOnes) {
    ENTRYREC e{};
    e.number = 1;
    e.flags = 0x80000000u;
    ASSERT_TRUE(SaveEntry(e));
    ASSERT_TRUE(ScoreRecords()
                    .Detail(DetailTag::OldSmartShapeEntryMark, 0, 1, 0, {4, 1, 2, 3, 4})
                    .Detail(DetailTag::OldSmartShapeEntryMark, 0, 1, 1, {6, 1, 2, 3, 4})
                    .Detail(DetailTag::OldSmartShapeEntryMark, 0, 2, 0, {7, 1, 2, 3, 4})
                    .ok);
    ConvertEntrySmartShapeLinks(1);
    ConvertEntrySmartShapeLinks(2); // no such entry: its links go without a trace
    int16_t w[kDetailInciWords];
    ASSERT_TRUE(LoadDetailInci(DetailTag::SmartShapeEntryMark, 0, 1, 0, w));
    EXPECT_EQ(std::vector<int16_t>(w, w + 5), (std::vector<int16_t>{4, 0, 0, 0, 0}));
    ASSERT_TRUE(LoadDetailInci(DetailTag::SmartShapeEntryMark, 0, 1, 1, w));
    EXPECT_EQ(w[0], 6);
    EXPECT_EQ(CountDetailIncis(DetailTag::OldSmartShapeEntryMark, 0, 1), 0);
    EXPECT_EQ(CountDetailIncis(DetailTag::OldSmartShapeEntryMark, 0, 2), 0);
    EXPECT_EQ(CountDetailIncis(DetailTag::SmartShapeEntryMark, 0, 2), 0);
    ENTRYREC after{};
    ASSERT_TRUE(LoadEntry(1, after));
    EXPECT_EQ(after.wordC, 0x0020);
}

// 2007: the view record from the option records (a record of the view's own: read directly).
TEST_F(UpgradeConvertersTest, TheViewRecordIsWrittenFromTheOptionRecords) {
    for (const bool hidden : {false, true}) {
        SetCurrentDocument(document);
        // Word 4 of record 37 marks a scrolling view.
        Bytes others = OtherRecord(37, static_cast<int16_t>(kOptions), {0, 0, 0, 0, -8, 0});
        if (hidden)
            others += OtherRecord(26, static_cast<int16_t>(kOptions), {0, 0, 0, 0, 0, 195});
        ASSERT_EQ(Open(OlderScoreFile({0x0C000217, 0x0C000217, 0x0C000217}, Container::Zlib, others, "")), 0);
        EXPECT_EQ(Incidents(OtherTag::ViewRecord, kOptions).at(0),
                  (Words12{static_cast<int16_t>(hidden ? 0 : 1), 0, -136, -8, 0, 0}));
    }
}

// The clef table of 2001 from the older records 42-49 and the older table's eight-byte entries (a short table
// leaves the defaults after it); 2003 adds the tablature clefs drawn from shapes of their letters; 2012 widens the
// characters.
TEST_F(UpgradeConvertersTest, TheClefTableIsBuiltFromTheOlderRecords) {
    const Bytes others = OtherRecord(42, static_cast<int16_t>(kOptions), {1, 99, 2, 3, 1, 99}) +
                         OtherRecord(109, static_cast<int16_t>(kOptions), {4, 5, 6, 2, 7, 8}) +
                         OtherRecord(109, static_cast<int16_t>(kOptions), {9, 1, 1, 1, 1, 1}, false, 1);
    const Bytes details = DetailRecord(DetailTag::KeyClefOctavesFlat, 0, 9, {1, 0, 0, 0, 0}) +
                          DetailRecord(DetailTag::KeyClefOctavesFlat, 0, 16, {2, 0, 0, 0, 0});
    ASSERT_EQ(Open(OlderScoreFile({0x06000009, 0x06000009, 0x06000009}, Container::Zlib, others, details)), 0);
    ClefDef table[kClefCount];
    ASSERT_EQ(ClefDefs::Load(table, kClefCount), kClefCount);
    const struct {
        int clef;
        int16_t adjust;
        uint32_t character;
        int16_t ydisp, baseAdjust;
    } rows[] = {{0, 1, 2, 3, 768}, {3, 2, 63, -2, 0},  {8, 4, 5, 6, 1536},
                {9, 7, 8, 9, 768}, {10, 1, 1, 1, 768}, {15, -10, 0, -6, 0}};
    for (const auto& r : rows) {
        const ClefDef& def = table[r.clef];
        EXPECT_EQ(def.adjust, r.adjust) << r.clef;
        EXPECT_EQ(uint32_t{def.clefChar}, r.character) << r.clef;
        EXPECT_EQ(def.clefYdisp, r.ydisp) << r.clef;
        EXPECT_EQ(def.baseAdjust, r.baseAdjust) << r.clef;
    }
    for (int clef : {16, 17}) {
        EXPECT_EQ(table[clef].adjust, -10);
        EXPECT_EQ(table[clef].flag, 5);
        EXPECT_NE(table[clef].shapeID, 0) << clef;
        EXPECT_TRUE(OtherInciExists(OtherTag::Shape, static_cast<uint16_t>(table[clef].shapeID), 0)) << clef;
    }
    EXPECT_NE(table[16].shapeID, table[17].shapeID);
    EXPECT_FALSE(DetailInciExists(DetailTag::KeyClefOctavesFlat, 0, 9, 0));
    EXPECT_TRUE(DetailInciExists(DetailTag::KeyClefOctavesFlat, 0, 16, 0));
}

TEST_F(UpgradeConvertersTest, GroupWordsAndToolIdsFollowTheirTables) {
    int16_t w9 = 0x00F6, w10 = 0;
    UpgradeGroupFlagWords(w9, w10);
    EXPECT_EQ(w9, 0);
    EXPECT_EQ(w10, 0x00F0);
    w9 = 0x001A;
    UpgradeGroupFlagWords(w9, w10);
    EXPECT_EQ(w9, 0);
    EXPECT_EQ(w10, 0x1110);
    // Values above 3 leave the two bits of word 9 alone.
    w9 = 0x000F;
    w10 = 0x000C;
    UpgradeGroupFieldWords(w9, w10);
    EXPECT_EQ(w10, 0x0006);
    EXPECT_EQ(w9, 0x0003);
    EXPECT_EQ(RenumberedToolId(33016), 0);
    EXPECT_EQ(RenumberedToolId(33114), 33114);
    EXPECT_EQ(RenumberedToolId(33116), 33111);
    EXPECT_EQ(RenumberedToolId(12), 12);
}

// Entries of the older builds and layouts: note and entry flags that changed meaning.
TEST_F(UpgradeConvertersTest, EntryAndNoteFlagsLoseTheBitsOfTheirOlderMeanings) {
    auto note = [](uint32_t flags) {
        return ENTRYNOTE{{0x0010, static_cast<uint16_t>(flags & 0xFFFF), static_cast<uint16_t>(flags >> 16)}};
    };
    ENTRYREC e{};
    e.number = 1;
    e.flags = 0x80000000u | 0x0A008000u;
    e.wordC = 0x0800;
    e.count = 3;
    e.notes[0] = note(0x80000000u | 0x00600080u);
    e.notes[1] = note(0x80000000u | 0x00800000u);
    e.notes[2] = note(0x80000000u | 0x00800002u);
    ASSERT_TRUE(SaveEntry(e));
    ASSERT_TRUE(ScoreRecords().Detail(DetailTag::SmartShapeEntryMark, 0, 1, 0, {4, 0, 0, 0, 0}).ok);
    UpgradeEntryNoteFlags();
    ClearEntryNoteFlag80();
    ClearEntryFlag800000();
    SetEntrySmartShapeLinkFlag();
    ENTRYREC after{};
    ASSERT_TRUE(LoadEntry(1, after));
    EXPECT_EQ(after.flags, 0x80008000u);
    EXPECT_EQ(after.wordC, 0x0420); // 0x400 from entry flag 0x8000, 0x800 gone, the smart-shape mark
    EXPECT_EQ(after.notes[0].words[1], 0);
    EXPECT_EQ(after.notes[0].words[2], 0x8000);
    EXPECT_EQ(after.notes[1].words[2], 0x8000);
    EXPECT_EQ(after.notes[2].words[2], 0x8080); // backed by note flag 0x2
}

// 2007: the dot offset of a flagged note of an entry with both entry flags loses its word 2; others stay, and a
// note without a dot offset gets none.
TEST_F(UpgradeConvertersTest, DotOffsetsOfFlaggedNotesAreReset) {
    const auto note = [](uint32_t flags) {
        return ENTRYNOTE{{0x0010, static_cast<uint16_t>(flags & 0xFFFF), static_cast<uint16_t>(flags >> 16)}};
    };
    const struct {
        int32_t number;
        uint32_t flags;
        int16_t word2Of2, word2Of3;
    } cases[] = {{1, 0x80001040u, 0, 6}, {2, 0x80000040u, 6, 6}, {3, 0x80001000u, 6, 6}};
    for (const auto& c : cases) {
        ENTRYREC e{};
        e.number = c.number;
        e.flags = c.flags;
        e.count = 3;
        e.notes[0] = note(0x90000000u | (2u << 16));
        e.notes[1] = note(0x80000000u | (3u << 16));
        e.notes[2] = note(0x90000000u | (4u << 16));
        ASSERT_TRUE(SaveEntry(e));
        ASSERT_TRUE(ScoreRecords()
                        .Detail(DetailTag::DotOffset, 0, static_cast<uint16_t>(c.number), 0, {3, 5, 6, 7, 8})
                        .Detail(DetailTag::DotOffset, 0, static_cast<uint16_t>(c.number), 1, {2, 5, 6, 7, 8})
                        .ok);
    }
    UpgradeNoteDetail1037();
    for (const auto& c : cases) {
        int16_t w[kDetailInciWords];
        ASSERT_EQ(FindEntryDetailByValue(DetailTag::DotOffset, c.number, 2, w), 1) << c.number;
        EXPECT_EQ(std::vector<int16_t>(w, w + 5), (std::vector<int16_t>{2, 5, c.word2Of2, 7, 8})) << c.number;
        ASSERT_EQ(FindEntryDetailByValue(DetailTag::DotOffset, c.number, 3, w), 0) << c.number;
        EXPECT_EQ(w[2], c.word2Of3) << c.number;
        EXPECT_EQ(CountEntryDetailIncis(DetailTag::DotOffset, c.number), 2) << c.number;
    }
}

// While the steps run the status bar shows their progress over its range of 280 and the conversion's text; what it
// showed before comes back after them. The layout's upgrade, the last step, sees the bar.
TEST_F(UpgradeConvertersTest, TheStatusBarShowsTheProgressOfTheSteps) {
    struct Watcher : LayoutServices {
        void UpgradeLayoutRecords() override { seen = GetUiService().GetStatusBar(); }
        UiService::StatusBarState seen;
    } watcher;
    LayoutServices* previous = RegisterSubsystem<LayoutServices>(&watcher);
    UiService::StatusBarState before;
    before.text = u"Ready";
    GetUiService().SetStatusBar(before);
    const int status = Open(OlderScoreFile({0x03500000, 0x03500000, 0x03500000}, Container::Zlib, "", ""));
    RegisterSubsystem<LayoutServices>(previous);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(watcher.seen.progressRange, 280);
    EXPECT_GT(watcher.seen.progressPosition, 10);
    EXPECT_LT(watcher.seen.progressPosition, 280);
    EXPECT_EQ(watcher.seen.text, CachedStringResource(LibraryString::UpgradeStartedStatus));
    EXPECT_FALSE(watcher.seen.idle);
    const UiService::StatusBarState after = GetUiService().GetStatusBar();
    EXPECT_EQ(after.text, u"Ready");
    EXPECT_EQ(after.progressRange, 0);
    EXPECT_TRUE(after.idle);
}

// Files before 2010 lose two header flags; the document keeps its header so.
TEST_F(UpgradeConvertersTest, HeaderFlagsOfOlderFilesAreCleared) {
    const struct {
        uint32_t version;
        uint8_t flags;
    } cases[] = {{0x0F000000, 0x00}, {0x0F000001, 0x18}};
    for (const auto& c : cases) {
        Bytes file = OlderScoreFile({c.version, c.version, c.version}, Container::Zlib, "", "");
        constexpr size_t kFlagsOffset = 98;
        file[kFlagsOffset] = static_cast<char>(file[kFlagsOffset] | 0x18);
        ASSERT_EQ(Open(file), 0) << std::hex << c.version;
        SCOREFILEHEADER header;
        header.LoadFromDocument();
        EXPECT_EQ(header.fields.flags[0] & 0x18, c.flags) << std::hex << c.version;
    }
}

// Widening a Details tag rewrites each record in place; the records it leaves are those that reading every record,
// deleting the tag and appending each new record leave, byte for byte: records of several incidents, records and
// incidents dropped, a record of the key 0, shared and partially shared tags, a record with lists in a part.
TEST_F(UpgradeConvertersTest, WideningInPlaceLeavesTheRecordsOfADeleteAndAppend) {
    // Word 0 zero drops the incident, odd grows it to three incidents, even to two.
    const WidenBuild build = [](const eDetailKey& key, const int16_t* old, ::DetailWords& record) {
        if (old[0] == 0 || (key.cmper1 == 0 && key.cmper2 == 0 && old[0] == 9))
            return;
        record.insert(record.end(), {old[0], old[1], old[2], old[3], old[4], key.inci, -1, 0, 0, 0});
        if (old[0] & 1)
            record.insert(record.end(), {0, old[1], 0, old[1], 0});
    };
    const auto reference = [&](int16_t tag) {
        struct Old {
            eDetailKey key;
            int16_t words[kDetailInciWords];
        };
        std::vector<Old> old;
        ForEachDetailIncident(tag, [&](const eDetailKey& key, const int16_t* words) {
            Old o{key, {}};
            std::memcpy(o.words, words, sizeof o.words);
            old.push_back(o);
            return false;
        });
        DeleteAllDetailsOfTag(tag);
        for (const Old& o : old) {
            ::DetailWords record;
            build(o.key, o.words, record);
            if (!record.empty())
                AppendDetailIncis(tag, static_cast<uint16_t>(o.key.cmper1), static_cast<uint16_t>(o.key.cmper2),
                                  static_cast<int16_t>(record.size() / kDetailInciWords), record.data());
        }
    };
    const auto records = [](int16_t tag, bool parts) {
        ScoreRecords r;
        r.Detail(tag, 0, 0, 0, {9, 1, 1, 1, 1})
            .Detail(tag, 0, 7, 0, {2, 1, 2, 3, 4})
            .Detail(tag, 0, 7, 1, {0, 5, 5, 5, 5})
            .Detail(tag, 0, 7, 2, {3, 6, 7, 8, 9})
            .Detail(tag, 1, 2, 0, {0, 1, 1, 1, 1})
            .Detail(tag, 1, 3, 0, {5, 1, 2, 3, 4})
            .Detail(tag, 1, 3, 1, {4, 4, 4, 4, 4})
            .Detail(tag, 2, 1, 0, {0, 0, 0, 0, 1})
            .Detail(tag, 2, 1, 1, {0, 0, 0, 0, 2})
            .Detail(tag, 0xFFFF, 0xFFFF, 0, {6, 6, 6, 6, 6});
        if (parts)
            r.Part(1).Detail(tag, 1, 3, 0, {7, 7, 7, 7, 7}).DetailMask(tag, 1, 3, 0, {-1, 0, 0, 0, 0});
        EXPECT_TRUE(r.ok);
    };
    const struct {
        const char* what;
        int16_t tag;
        bool parts;
    } cases[] = {{"shared", DetailTag::PrimaryBeamAlterUp, false},
                 {"partially shared", DetailTag::ArticAssign, false},
                 {"partially shared with a part's lists", DetailTag::ArticAssign, true}};
    for (const auto& c : cases) {
        ASSERT_GT(CreateDocumentSlot(), 0);
        records(c.tag, c.parts);
        reference(c.tag);
        const std::string expected = ScoreRecords::Dump();
        ASSERT_GT(CreateDocumentSlot(), 0);
        records(c.tag, c.parts);
        WidenDetailRecords(c.tag, build);
        EXPECT_EQ(Difference(ScoreRecords::Dump(), expected), "") << c.what;
        // Three incidents and two from (1, 3); nothing left of (2, 1) and (0, 0).
        EXPECT_EQ(CountDetailIncis(c.tag, 1, 3), 5) << c.what;
        EXPECT_EQ(CountDetailIncis(c.tag, 2, 1), 0) << c.what;
        EXPECT_EQ(CountDetailIncis(c.tag, 0, 0), 0) << c.what;
    }
}

// The entry converters change each entry in place in one walk of the store; what they leave is what loading,
// changing and saving each entry by number leaves, byte for byte: entries without notes, with the notes kept in the
// entry and with more, in several leaves of the store, changed, unchanged and given back unchanged, the playback
// flag changed.
TEST_F(UpgradeConvertersTest, ChangingEntriesInPlaceLeavesTheRecordsOfALoadAndSave) {
    const auto change = [](int32_t number, auto& e) {
        switch (number % 4) {
        case 0:
            return false;
        case 1:
            e.flags ^= kEntryPlaybackFlag;
            return true;
        case 2:
            for (int i = 0; i < e.count; ++i)
                e.notes[i].words[1] = static_cast<uint16_t>(e.notes[i].words[1] ^ 0x0101);
            e.wordC = 7;
            return true;
        default:
            return true;
        }
    };
    const auto entries = [] {
        ASSERT_GT(CreateDocumentSlot(), 0);
        const int16_t counts[] = {0, 1, 4, 5, 12, 2, 7, 3};
        ScoreRecords r;
        for (int32_t n = 1, i = 0; n < 400; n += 1 + (i % 5) * 13, ++i)
            r.Entry(n, counts[i % 8], n - 1, n + 1);
        ASSERT_TRUE(r.ok);
    };
    entries();
    for (int32_t n = GetNextEntryNumber(0); n != 0; n = GetNextEntryNumber(n)) {
        ENTRYREC e;
        if (LoadEntry(n, e) && change(n, e)) {
            ASSERT_TRUE(SaveEntry(e));
        }
    }
    const std::string expected = ScoreRecords::Dump();
    entries();
    ChangeEachEntry(change);
    EXPECT_EQ(Difference(ScoreRecords::Dump(), expected), "");
}

// The older entry records of the block format become the entries they have always become (the dump kept beside the
// test): chains of note records, unused notes, more notes than an entry holds, heads that are not valid, links to
// missing and to already taken records, a number stored twice, records out of order, the discard chain of record 0.
TEST_F(UpgradeConvertersTest, OlderEntryRecordsBecomeTheEntriesTheyAlwaysBecame) {
    uint32_t seed = 20011;
    const auto random = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) % n);
    };
    const auto note = [&] {
        const uint32_t used = random(6) != 0 ? 0x8000u : 0u;
        return static_cast<int32_t>(((used | static_cast<uint32_t>(random(4))) << 16) |
                                    static_cast<uint32_t>(random(16) << 4 | random(16)));
    };
    struct Legacy {
        int32_t number;
        int32_t w[8];
    };
    std::vector<Legacy> records = {
        {0, {60, 3, 0, 0, 0, 0, 0, 0}}, {3, {0, 5, 1, 0, 0, 0, 0, 0}}, {5, {0, 900, 1, 0, 0, 0, 0, 0}}};
    for (int32_t number = 10, e = 0; e < 120; ++e) {
        const int32_t head = number++;
        const int more = random(8);
        const uint32_t flags = random(5) != 0 ? 0x80000000u | static_cast<uint32_t>(random(0x20000)) : 0x10000u;
        int32_t link = more ? head + 1 : 0;
        if (random(12) == 0)
            link = random(2) ? 9999 : head;
        records.push_back(
            {head, {head - 1, head + 1, 0, link, random(0x40000), static_cast<int32_t>(flags), note(), note()}});
        for (int k = 1; k <= more; ++k, ++number)
            records.push_back({number, {0, 0, 1, k < more ? number + 1 : 0, 0, 0, note(), note()}});
        if (random(6) == 0)
            number += random(70);
    }
    Legacy twice = records[40];
    twice.w[6] = note();
    twice.w[5] = static_cast<int32_t>(0x80000000u);
    records.push_back(twice);
    for (size_t i = 4; i + 1 < records.size(); i += 9)
        std::swap(records[i], records[i + 1]);
    ASSERT_GT(CreateDocumentSlot(), 0);
    for (const Legacy& r : records)
        StoreOlderEntry(r.number, r.w);
    ConvertLegacyEntries();
    ExpectDumpBeside(__FILE__, ScoreRecords::Dump(), "OlderEntryRecords.txt");
}

// Measures 1..n with the flag word 5 given, for the shapes of the oldest layouts.
void OldShapeMeasures(int n, int16_t flags) {
    ScoreRecords r;
    for (int m = 1; m <= n; ++m)
        r.Measure(0);
    ASSERT_TRUE(r.ok);
    for (int m = 1; m <= n; ++m) {
        int16_t w[kUpgradeMeasureSpecWords];
        ASSERT_TRUE(LoadMeasureSpecForUpgrade(m, w));
        w[5] = flags;
        w[4] = 0;
        ASSERT_TRUE(SaveMeasureSpecForUpgrade(m, w));
    }
}
constexpr int16_t kLink = static_cast<int16_t>(0x8000);
constexpr int16_t kOldStart = static_cast<int16_t>(0xC000);

// 3.0 to 3.2: an X shape from measure 2 to 4 becomes a smart shape: its terms from the start and end links and the
// offset records, a centre record for measure 3 from the continuation link and its position details, a mark in
// each measure; the older links, records and details go, and a measure left without items loses its link flag.
// A shape whose end lies before its start makes nothing and loses its records too.
TEST_F(UpgradeConvertersTest, OlderMeasureShapesBecomeSmartShapes) {
    OldShapeMeasures(5, 0x4010);
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::TageX, 1, 0, {2, 0, 0, 0, 10, 0})
                    .Other(OtherTag::TagsX, 1, 0, {4, 1, 0, 0, 20, 0x0600})
                    .Other(OtherTag::TagoX, 1, 0, {1, 2, 3, 4, 5, 6})
                    .Other(OtherTag::TagaX, 1, 0, {7, 8, 9, 10, 11, 12})
                    .Other(OtherTag::TagcX, 1, 0, {1})
                    .Other(OtherTag::MeasureExpression, 2, 0, {1, 100, -5, 0, 0, kLink | 3})
                    .Other(OtherTag::MeasureExpression, 3, 0, {9, 0, 0, 0, 0, 0})
                    .Other(OtherTag::MeasureExpression, 3, 1, {1, 2, 7, 0, 0, kLink | 0x2000 | 3})
                    .Other(OtherTag::MeasureExpression, 4, 0, {1, 200, -6, 0, 0, kLink | 0x4000 | 3})
                    .Detail(DetailTag::TagbX, 1, 2, 0, {1, 2, 3, 4})
                    .Detail(DetailTag::TagdX, 1, 2, 0, {5, 6, 0, 30})
                    .Other(OtherTag::TageX, 2, 0, {4})
                    .Other(OtherTag::TagsX, 2, 0, {3})
                    .Other(OtherTag::MeasureExpression, 5, 0, {2, 0, 0, 0, 0, kLink})
                    .ok);
    ConvertOldMeasureShapes();
    int16_t shape[46] = {};
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::SmartShape, 1, 0, shape, sizeof shape), static_cast<int>(sizeof shape));
    const std::vector<int16_t> expected = {
        1, static_cast<int16_t>(0x8600), 0,
        // the start term: staff, measure, position, adjustment, position record, second adjustment
        3, 2, 100, 0, 1, -5, 0x4000, 306, 44, -178, 44, 0x4000, 2, 3, 0x4000,
        // the end term
        3, 4, 200, 0, 4, -6, 0x4000, 334, 34, -178, 34, 0x4000, 5, 6, 0x4000,
        // the shape's own position record
        277, 44, -178, 44, 0x4000, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<int16_t>(shape, shape + 46), expected);
    EXPECT_FALSE(OtherInciExists(OtherTag::SmartShape, 2, 0));
    int16_t center[15] = {};
    ASSERT_EQ(LoadDetailIncis(DetailTag::SmartShapeCenter, 1, 1, 0, 3, center), 3);
    EXPECT_EQ(std::vector<int16_t>(center, center + 11),
              (std::vector<int16_t>{1, 9, 0x4000, 3, 11, 0x4000, 249, 54, -178, 54, 0x4000}));
    for (int m = 2; m <= 4; ++m) {
        EXPECT_EQ(Incidents(OtherTag::SmartShapeMeasMark, static_cast<uint16_t>(m)),
                  (std::vector<Words12>{{1, static_cast<int16_t>(m == 3 ? 1 : 0), 0, 0, 0, 0}}))
            << m;
        EXPECT_EQ(MeasureWord(m, 4), 0x2000) << m;
    }
    EXPECT_EQ(Incidents(OtherTag::MeasureExpression, 3), (std::vector<Words12>{{9, 0, 0, 0, 0, 0}}));
    for (int m : {2, 4})
        EXPECT_EQ(CountOtherIncis(OtherTag::MeasureExpression, static_cast<uint16_t>(m)), 0) << m;
    EXPECT_EQ(MeasureWord(2, 5), 0x0010);
    EXPECT_EQ(MeasureWord(3, 5), 0x4010);
    EXPECT_EQ(MeasureWord(5, 4), 0);
    for (int16_t tag : {OtherTag::TagsX, OtherTag::TageX, OtherTag::TagcX, OtherTag::TagoX, OtherTag::TagaX})
        EXPECT_TRUE(OtherCmpersOf(tag).empty()) << tag;
    EXPECT_EQ(CountDetailIncis(DetailTag::TagbX, 1, 2) + CountDetailIncis(DetailTag::TagdX, 1, 2), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::MeasureExpression, 5), 1); // shape 2 had no end link there
}

// Before 3.0: links that name a missing record or another measure go; a shape keeps one start and one end link
// that agree on the staff, or loses every link and its records. Items that are not links stay.
TEST_F(UpgradeConvertersTest, OldShapeLinksAreCleaned) {
    OldShapeMeasures(3, 0x0010);
    ASSERT_TRUE(ScoreRecords()
                    .Other(OtherTag::TageX, 1, 0, {1})
                    .Other(OtherTag::TagsX, 1, 0, {3})
                    .Other(OtherTag::MeasureExpression, 1, 0, {1, 0, 0, 0, 0, kOldStart | 5})
                    .Other(OtherTag::MeasureExpression, 1, 1, {1, 0, 0, 0, 0, kOldStart | 2})
                    .Other(OtherTag::MeasureExpression, 1, 2, {2, 0, 0, 0, 0, kOldStart | 4})
                    .Other(OtherTag::MeasureExpression, 2, 0, {1, 0, 0, 0, 0, 0x4000 | 2})
                    .Other(OtherTag::MeasureExpression, 2, 1, {2, 0, 0, 0, 0, 0x4000 | 6})
                    .Other(OtherTag::MeasureExpression, 3, 0, {1, 0, 0, 0, 0, 0x4000 | 2})
                    .Other(OtherTag::MeasureExpression, 3, 1, {7, 0, 0, 0, 0, 0})
                    .Other(OtherTag::MeasureExpression, 3, 2, {9, 0, 0, 0, 0, kOldStart | 2})
                    .Other(OtherTag::TageX, 2, 0, {1})
                    .Other(OtherTag::TagsX, 2, 0, {2})
                    .Other(OtherTag::TagoX, 2, 0, {1})
                    .ok);
    CleanOldShapeLinks();
    EXPECT_EQ(Incidents(OtherTag::MeasureExpression, 1), (std::vector<Words12>{{1, 0, 0, 0, 0, kOldStart | 2}}));
    EXPECT_EQ(CountOtherIncis(OtherTag::MeasureExpression, 2), 0);
    EXPECT_EQ(Incidents(OtherTag::MeasureExpression, 3),
              (std::vector<Words12>{{1, 0, 0, 0, 0, 0x4000 | 2}, {7, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(MeasureWord(1, 5), 0x0010);
    EXPECT_EQ(MeasureWord(2, 5), 0);
    EXPECT_TRUE(OtherInciExists(OtherTag::TagsX, 1, 0) && OtherInciExists(OtherTag::TageX, 1, 0));
    for (int16_t tag : {OtherTag::TagsX, OtherTag::TageX, OtherTag::TagoX})
        EXPECT_FALSE(OtherInciExists(tag, 2, 0)) << tag;
}

// The position records of the older shapes by the class of their kind, rounded half away from zero.
TEST_F(UpgradeConvertersTest, OlderPositionRecordsFollowTheClassOfTheKind) {
    const struct {
        int16_t a, k, b, c;
        std::vector<int16_t> record;
    } cases[] = {{20, 1, 9, 10, {306, 44, -178, 44, 0x4000}},
                 {20, 0, 9, 10, {306, -44, -178, -44, 0x4000}},
                 {20, 8, -24, -24, {-171, -44, -171, -44, 0x4000}},
                 {5, 2, 9, 10, {0, 34, 0, 0, 0x4000}},
                 {5, 5, 9, 10, {0, 0, 0, 0, 0}},
                 {5, 12, 9, 10, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        int16_t record[5] = {1, 1, 1, 1, 1};
        ComputeOldPositionRecord(c.a, c.k, c.b, c.c, record);
        EXPECT_EQ(std::vector<int16_t>(record, record + 5), c.record) << c.k;
    }
}

// The steps reach the shapes of an older file: 3.1 makes a smart shape of an X shape from measure 2 to 3.
TEST_F(UpgradeConvertersTest, TheUpgradeMakesSmartShapesOfTheOlderShapes) {
    const std::vector<int16_t> shape = {1,      static_cast<int16_t>(0x8600),
                                        0,      3,
                                        2,      100,
                                        0,      0,
                                        -5,     0x4000,
                                        171,    44,
                                        -171,   44,
                                        0x4000, 0,
                                        0,      0x4000,
                                        3,      3,
                                        200,    0,
                                        0,      -6,
                                        0x4000, 171,
                                        34,     -171,
                                        34,     0x4000,
                                        0,      0,
                                        0x4000, 171,
                                        44,     -171,
                                        44,     0x4000,
                                        0,      0,
                                        0,      0,
                                        0,      0,
                                        0,      0};
    const Row row = {"older shapes of 3.1",
                     0x03100000,
                     {O(OtherTag::TageX, 1, 0, {2, 0, 0, 0, 10, 0}), O(OtherTag::TagsX, 1, 0, {3, 1, 0, 0, 20, 0x0600}),
                      O(OtherTag::MeasureExpression, 2, 0, {1, 100, -5, 0, 0, kLink | 3}),
                      O(OtherTag::MeasureExpression, 3, 0, {1, 200, -6, 0, 0, kLink | 0x4000 | 3})},
                     Os(OtherTag::SmartShape, 1, shape) + std::vector<Rec>{O(OtherTag::SmartShapeMeasMark, 2, 0, {1}),
                                                                           O(OtherTag::SmartShapeMeasMark, 3, 0, {1})}};
    Check(row);
}

// A smart shape of the type and flags with its lyric fields: start and end numbers, start and end tags.
using LyricWords = std::array<int16_t, 4>;
void SaveLyricShape(uint16_t id, int16_t type, uint32_t flags, LyricWords lyric) {
    unsigned char bytes[92] = {};
    std::memcpy(bytes, &type, 2);
    std::memcpy(bytes + 2, &flags, 4);
    std::memcpy(bytes + 84, lyric.data(), 8);
    ASSERT_GE(SaveOtherMultiInci(OtherTag::SmartShape, id, 0, bytes, sizeof bytes), 0);
}
LyricWords LyricOf(uint16_t id) {
    unsigned char bytes[92] = {};
    LyricWords lyric{};
    EXPECT_EQ(LoadOtherMultiInci(OtherTag::SmartShape, id, 0, bytes, sizeof bytes), 92);
    std::memcpy(lyric.data(), bytes + 84, 8);
    return lyric;
}

// The lyric fields of smart shapes through 2006 and 2011: older two-character tags become Details tags, references
// to no lyric assignment are cleared (all four fields of a shape not on lyrics), and 2011 takes its own tags.
TEST_F(UpgradeConvertersTest, LyricFieldsOfSmartShapesFollowTheirLayouts) {
    const int16_t verse = DetailTag::OldVerseLyricAssign, chorus = DetailTag::OldChorusLyricAssign,
                  section = DetailTag::OldSectionLyricAssign;
    SaveLyricShape(1, 38, 0x8000, {1, 2, MakeOldTag('v', 'e'), MakeOldTag('c', 'h')});
    SaveLyricShape(2, 5, 0x8000, {1, 2, MakeOldTag('v', 'e'), 0});
    RemapLyricShapeTags();
    EXPECT_EQ(LyricOf(1), (LyricWords{1, 2, verse, chorus}));
    EXPECT_EQ(LyricOf(2), (LyricWords{1, 2, MakeOldTag('v', 'e'), 0}));

    const struct {
        int16_t type;
        uint32_t flags;
        LyricWords before, after;
    } cases[] = {
        {38, 0x8000, {3, 4, section, verse}, {3, 4, section, verse}},
        {39, 0x8000, {3, 0, 0, verse}, {0, 0, 0, 0}},
        {38, 0x8000, {0, -1, verse, chorus}, {0, -1, 0, 0}},
        {38, 0x8000, {5, -2, 1234, 1234}, {0, -2, 0, 0}},
        {38, 0x8000, {5, 6, verse, 1234}, {5, 0, verse, 0}},
        {38, 0, {5, 6, verse, chorus}, {0, 0, 0, 0}},
        {12, 0x8000, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (uint16_t id = 1; id <= std::size(cases); ++id) {
        const auto& c = cases[id - 1];
        SaveLyricShape(id, c.type, c.flags, c.before);
    }
    ClearInvalidLyricShapeRefs();
    for (uint16_t id = 1; id <= std::size(cases); ++id)
        EXPECT_EQ(LyricOf(id), cases[id - 1].after) << id;

    SaveLyricShape(1, 39, 0x8000, {3, 4, section, chorus});
    SaveLyricShape(2, 38, 0x8000, {3, 4, 0, verse});
    SaveLyricShape(3, 38, 0, {3, 4, verse, verse});
    ResetSmartShapeFields2011();
    EXPECT_EQ(LyricOf(1), (LyricWords{3, 4, DetailTag::SectionLyricAssign, DetailTag::ChorusLyricAssign}));
    EXPECT_EQ(LyricOf(2), (LyricWords{3, 4, 0, DetailTag::VerseLyricAssign}));
    EXPECT_EQ(LyricOf(3), (LyricWords{3, 4, verse, verse}));
    EXPECT_EQ(LyricTagToAssignmentTag(0), DetailTag::SectionLyricAssign);
    EXPECT_EQ(LyricTagToAssignmentTag(chorus), DetailTag::ChorusLyricAssign);
}

// 2000 and 2004: the lyric numbers and tags of shapes not on lyrics are cleared; lyric shapes keep theirs.
TEST_F(UpgradeConvertersTest, ShapesNotOnLyricsLoseWhatTheirLyricFieldsHeld) {
    const int16_t verse = DetailTag::VerseLyricAssign;
    for (void (*step)() : {UpgradeSmartShapes2000, UpgradeSmartShapes2004}) {
        SaveLyricShape(1, 39, 0x8000, {3, 4, verse, verse});
        SaveLyricShape(2, 0, 0x8000, {3, 4, verse, verse});
        SaveLyricShape(3, 38, 0, {1, 0, 5, 0});
        step();
        EXPECT_EQ(LyricOf(1), (LyricWords{3, 4, verse, verse}));
        EXPECT_EQ(LyricOf(2), (LyricWords{0, 0, 0, 0}));
        EXPECT_EQ(LyricOf(3), (LyricWords{0, 0, 0, 0})) << "an untyped shape is not on lyrics";
    }
}

// 2011: entries lose their note-expression mark and every note expression goes, those of entries without the mark
// too; a deleted expression whose text definition feeds playback has the playback data built again.
TEST_F(UpgradeConvertersTest, NoteExpressionsLeftOverAreCleared) {
    struct Playback : PlaybackServices {
        void InvalidatePlaybackData(bool, bool) override { ++invalidated; }
        int invalidated = 0;
    } playback;
    PlaybackServices* previous = RegisterSubsystem<PlaybackServices>(&playback);
    ENTRYREC e{};
    e.flags = 0x80000000u;
    for (int32_t n : {1, 2}) {
        e.number = n;
        e.wordC = static_cast<int16_t>(n == 1 ? 0x0021 : 0x0020);
        ASSERT_TRUE(SaveEntry(e));
    }
    ASSERT_TRUE(ScoreRecords()
                    .Detail(DetailTag::NoteExpression, 0, 1, 0, {3, 0, 0, 0, static_cast<int16_t>(0x8000)})
                    .Detail(DetailTag::NoteExpression, 0, 1, 1, {4, 0, 0, 0, static_cast<int16_t>(0x8000)})
                    .Detail(DetailTag::NoteExpression, 0, 7, 0, {3, 0, 0, 0, 0})
                    .Other(OtherTag::TextExprDef, 3, 0, {0, 0, 0, 0, 0, 2})
                    .Other(OtherTag::TextExprDef, 4, 0, {0, 0, 0, 0, 0, 7})
                    .ok);
    playback.invalidated = 0;
    ClearDanglingNoteExpressions();
    RegisterSubsystem<PlaybackServices>(previous);
    for (int32_t n : {1, 2}) {
        ENTRYREC after{};
        ASSERT_TRUE(LoadEntry(n, after));
        EXPECT_EQ(after.wordC, 0x0020) << n;
    }
    EXPECT_EQ(CountDetailIncis(DetailTag::NoteExpression, 0, 1) + CountDetailIncis(DetailTag::NoteExpression, 0, 7), 0);
    EXPECT_EQ(playback.invalidated, 1);
}

// 3.5: stem connections are scaled by 64 and word 4 takes the width difference between the character (measured in
// the connection's font at the music font's size) and the music font's reference glyph; the drawing font comes back.
TEST_F(UpgradeConvertersTest, StemConnectionsAreRescaledByTheirCharacterWidths) {
    struct Drawing : DrawingServices {
        bool GetCurrentFont(MENSORFONT& f) override {
            f = font;
            return true;
        }
        void SetCurrentFont(const MENSORFONT& f) override { font = f; }
        void SetCurrentFontOrDefault(const MENSORFONT& f) override { font = f; }
        float GetReferenceGlyphWidth() override { return 1.5f; }
        float GetCharWidth(int32_t character) override {
            measured.push_back({font.font, font.size, character});
            return static_cast<float>(character) / 100.0f;
        }
        MENSORFONT font{9, 12, 0};
        std::vector<std::array<int32_t, 3>> measured;
    } drawing;
    DrawingServices* previous = RegisterSubsystem<DrawingServices>(&drawing);
    MENSORFONT music{3, 24, 0};
    StoreDefaultFont(0, music);
    ASSERT_TRUE(ScoreRecords()
                    .Other(54, kOptions, 0, {0x0105, 50, 1, 2, 3, -4})
                    .Other(54, kOptions, 1, {0x0007, 0, 0, 0, 0, 0})
                    .ok);
    RescaleStemConnections();
    RegisterSubsystem<DrawingServices>(previous);
    // 64 x 1.5 = 96 for the glyph; 64 x 0.5 = 32 for character 50.
    EXPECT_EQ(Incidents(54, kOptions).at(0), (Words12{5, 50, 64, 128, 3 * 64 + 96 - 32, -256}));
    EXPECT_EQ(Incidents(54, kOptions).at(1), (Words12{7, 0, 0, 0, 96, 0}));
    EXPECT_EQ(drawing.measured, (std::vector<std::array<int32_t, 3>>{{5, 24, 50}, {7, 24, 0}}));
    EXPECT_EQ(drawing.font.font, 9);
    EXPECT_EQ(drawing.font.size, 12);
}

// 2010: the lyric assignments of the older tags move to the newer ones, incident by incident.
TEST_F(UpgradeConvertersTest, LyricAssignmentsMoveToTheirNewerTags) {
    const Row row = {"lyric assignments of 2010",
                     0x0F000300,
                     {D(DetailTag::OldVerseLyricAssign, 0, 5, 0, {1, 2, 3, 4, 5}),
                      D(DetailTag::OldVerseLyricAssign, 0, 5, 1, {2, 1, 0, -6, 0}),
                      D(DetailTag::OldChorusLyricAssign, 0, 6, 0, {1, 1, 0, 0, 0}),
                      D(DetailTag::OldSectionLyricAssign, 1, 7, 0, {3, 2, 7, 0, 1})},
                     {D(DetailTag::VerseLyricAssign, 0, 5, 0, {1, 2, 3, 4, 5}),
                      D(DetailTag::VerseLyricAssign, 0, 5, 1, {2, 1, 0, -6, 0}),
                      D(DetailTag::ChorusLyricAssign, 0, 6, 0, {1, 1, 0, 0, 0}),
                      D(DetailTag::SectionLyricAssign, 1, 7, 0, {3, 2, 7, 0, 1})}};
    Check(row);
}

// A linked part's own version of an older lyric assignment comes with it; a part showing the score's has none.
TEST_F(UpgradeConvertersTest, LyricAssignmentsKeepThePartsOwnVersions) {
    ScoreRecords b;
    b.Other(OtherTag::PartDefinition, 2, 0, {0, 2, 1, 0x0102, -1, 0})
        .Other(OtherTag::PartDefinition, 3, 0, {0, 3, 1, 0x0102, -1, 0})
        .Detail(DetailTag::OldVerseLyricAssign, 0, 5, 0, {1, 2, 3, 4, 5})
        .Detail(DetailTag::OldVerseLyricAssign, 0, 5, 1, {2, 2, 3, 4, 5})
        .Part(2)
        .DetailMask(DetailTag::OldVerseLyricAssign, 0, 5, 1, {0, 0, 0, -1, 0})
        .Detail(DetailTag::OldVerseLyricAssign, 0, 5, 1, {2, 2, 3, 40, 5})
        .Part(0);
    ASSERT_TRUE(b.ok);
    CopyLyricAssignmentsToParts();
    auto words = [](uint16_t part, int16_t tag, int16_t inci) {
        SetCurrentPart(part, false);
        Words10 w{};
        const bool found = LoadDetailInci(tag, 0, 5, inci, w.data());
        SetCurrentPart(0, false);
        return found ? w : Words10{-1, -1, -1, -1, -1};
    };
    EXPECT_EQ(words(0, DetailTag::VerseLyricAssign, 0), (Words10{1, 2, 3, 4, 5}));
    EXPECT_EQ(words(0, DetailTag::VerseLyricAssign, 1), (Words10{2, 2, 3, 4, 5}));
    EXPECT_EQ(words(2, DetailTag::VerseLyricAssign, 0), (Words10{1, 2, 3, 4, 5}));
    EXPECT_EQ(words(2, DetailTag::VerseLyricAssign, 1), (Words10{2, 2, 3, 40, 5}));
    EXPECT_EQ(words(3, DetailTag::VerseLyricAssign, 1), (Words10{2, 2, 3, 4, 5}));
    for (uint16_t part : {0, 2})
        EXPECT_EQ(words(part, DetailTag::OldVerseLyricAssign, 0), (Words10{-1, -1, -1, -1, -1})) << part;
}

// 2012 before 2012b112: the lyric punctuation passes through the system code page.
TEST_F(UpgradeConvertersTest, LyricPunctuationPassesThroughTheCodePage) {
    ASSERT_TRUE(ScoreRecords().ok);
    ASSERT_GT(SaveOtherUString(OtherTag::OptionBlock57, kOptions, 1, ScvUString(u".,\u00AB\u0101")), 0);
    UpgradeOptionText71();
    ScvUString after;
    LoadOtherScvUString(OtherTag::OptionBlock57, kOptions, 1, after);
    EXPECT_EQ(std::u16string(after.GetText()), std::u16string(u".,\u00AB?"));
}

// The page, system, patch, chord and fretboard records of the layouts from 3.6 to 2007 in their current form.
TEST_F(UpgradeConvertersTest, PageChannelAndChordRecordsReachTheirCurrentForm) {
    const int16_t inBytes2To5[] = {static_cast<int16_t>(40000 & 0xFFFF), 0}, inBytes6To9[] = {12, 0};
    const Row rows[] = {
        {"page specs of 3.6",
         0x03600104,
         {O(OtherTag::PageSpec, 1, 0, {0, 3168, 0, 2448, 1, 0x0200 | 0x0800}),
          O(OtherTag::OldPagePercent, 1, 0, {85, 0, 0, 0, 0, 0x4000}),
          O(OtherTag::OldPageMargins, 1, 0, {-72, 72, 72, -72}), O(OtherTag::PageSpec, 2, 0, {0, 3168, 0, 2448, 3, 0}),
          O(OtherTag::PageSpec, 3, 0, {0, 3168, 0, 2448, 5, 0x0800})},
         // The new flag 0x0001 goes again with the layouts of 2007.
         Os(OtherTag::PageSpec, 1, {0, 3168, 0, 2448, 1, 0x0002, -72, 72, 72, -72, 85, 0}) +
             Os(OtherTag::PageSpec, 2, {0, 3168, 0, 2448, 3, 0x0002, 0, 0, 0, 0, 100, 0}) +
             Os(OtherTag::PageSpec, 3, {0, 3168, 0, 2448, 5, 0, 0, 0, 0, 0, 100, 0})},
        {"system resize records of 3.7",
         0x03700205,
         {O(OtherTag::OldSystemResize, 3, 0, {1, 9, -85, 0, 0, 0x0400})},
         {O(OtherTag::SystemResize, 3, 0, {1, 9, 0, -8500, -1, 0x0400})}},
        // The channel records then grow to the 24 bytes of 2012, without a sound (bytes 8 on).
        {"patch table and channel records of 3.6",
         0x03600102,
         {O(OtherTag::PatchTable, 0, 0, {5, 0x0107, 0x0309, 0, 0, 0}), O(OtherTag::Channel, 1, 0, {1, 0, 0, 0, 0, 4}),
          O(OtherTag::Channel, 2, 0, {0x3FFF}), O(OtherTag::Channel, 3, 0, {0x4002})},
         Os(OtherTag::Channel, 1, {1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
             Os(OtherTag::Channel, 2, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
             Os(OtherTag::Channel, 3, {2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"chord codes of 3.6",
         0x03600107,
         {D(DetailTag::OldChord, 0, 5, 0, {0x1123, 0x3456, 7, 8, 9}),
          D(DetailTag::LearnedChord, 0x1234, 0x00FF, 0, {0x1001, 0x1002, 1, 2, 3}),
          O(OtherTag::ToolSettings, 4, 0, {0x1111, 0x2222, 3, 4, 5, 6})},
         // The chords then become the entry's chords of 2000 (two incidents, the fields they lacked 0).
         Ds(DetailTag::EntryChord, 0, 5, {0x2123, 0x0456, 7, 8, 9, 0, 0, 0, 0, 0}) +
             std::vector<Rec>{O(OtherTag::ToolSettings, 4, 0, {0x2111, 0x0222, 3, 4, 5, 6})} +
             // Re-keyed, and grown to the two incidents of 2002 (the fields it lacked are 0).
             Ds(DetailTag::LearnedChord, 0x0214, 0x005F, {0x2001, 0x0002, 1, 2, 0, 0, 0, 0, 0, 0})},
        {"fretboard instruments of 2002",
         0x08000001,
         {O(OtherTag::FretInstrument, 2, 0, {1, 2, 3, 4, 5, 6}), O(OtherTag::FretInstrument, 2, 1, {7, 8})},
         {O(OtherTag::FretInstrument, 2, 0, {0, 0, 3, 4, 0, 6}), O(OtherTag::FretInstrument, 2, 1, {7, 8})}},
        // Before 2006a the channel programs of channels 0-127 have their first route switched off; the master record
        // and the files of 2006a keep theirs.
        {"channel programs of 2006",
         0x0B000103,
         {O(OtherTag::ChannelProgram, 0, 0, {101, 0x21, 64, 0x11, 0, 0x11}),
          O(OtherTag::ChannelProgram, 127, 0, {90, 0x20, 64, 0x11, 0, 0x10}),
          O(OtherTag::ChannelProgram, 0xFFFF, 0, {101, 0x21, 2, 0x11, 0, 0x11})},
         {O(OtherTag::ChannelProgram, 0, 0, {101, 0x20, 64, 0x11, 0, 0x11}),
          O(OtherTag::ChannelProgram, 127, 0, {90, 0x20, 64, 0x11, 0, 0x10}),
          O(OtherTag::ChannelProgram, 0xFFFF, 0, {101, 0x21, 2, 0x11, 0, 0x11})}},
        {"channel programs of 2006a",
         0x0B000104,
         {O(OtherTag::ChannelProgram, 3, 0, {101, 0x21, 64, 0x11, 0, 0x11})},
         {O(OtherTag::ChannelProgram, 3, 0, {101, 0x21, 64, 0x11, 0, 0x11})}},
        {"page ossia assignments of 2007",
         0x0C000209,
         {O(OtherTag::PageOssiaAssign, 1, 0, {3, inBytes2To5[0], inBytes2To5[1], inBytes6To9[0], inBytes6To9[1], 7})},
         {O(OtherTag::PageOssiaAssign, 1, 0, {3, 0x7FFF, 12, 7})}},
    };
    for (const Row& row : rows)
        Check(row);
}

// 2008: chord symbols of entries beside a staff with the transposition flag 0x2000 bring the notice, once.
TEST_F(UpgradeConvertersTest, ChordsBesideAFlaggedStaffBringTheNotice) {
    const Bytes chords = DetailRecord(DetailTag::EntryChord, 0, 5, {1, 2, 3, 4, 5});
    auto staff = [](int16_t number, int16_t transposition) {
        return OtherRecord(OtherTag::StaffSpec, number, {0, 0, 0, 0, 0, 0}) +
               OtherRecord(OtherTag::StaffSpec, number, {0, 0, 0, 0, transposition, 0}, false, 1);
    };
    const struct {
        const char* what;
        Bytes others, details;
        size_t notices;
    } cases[] = {
        {"chords and two flagged staves", staff(1, 0x2000) + staff(2, 0x2001), chords, 1},
        {"flagged staves without chords", staff(1, 0x2000), "", 0},
        {"chords without a flagged staff", staff(1, 0x1000), chords, 0},
    };
    for (const auto& c : cases) {
        ui->Clear();
        ASSERT_EQ(Open(OlderScoreFile({0x0D000100, 0x0D000100, 0x0D000100}, Container::Zlib, c.others, c.details)), 0)
            << c.what;
        const auto notice = CachedStringResource(LibraryString::TransposedChordsNotice);
        size_t shown = 0;
        for (const auto& m : ui->messages)
            shown += m.text == notice ? 1 : 0;
        EXPECT_EQ(shown, c.notices) << c.what;
    }
}

// 3.5b6: option record 60 is built from words of records 20 and 21 where the file has both; otherwise it keeps its
// current values.
TEST_F(UpgradeConvertersTest, OptionRecord60IsBuiltFromRecords20And21) {
    const struct {
        const char* what;
        Bytes records;
        Words12 record60;
    } cases[] = {
        {"both records",
         OtherRecord(20, kOptions, {0, 0, 0, 0, 0, 7}) + OtherRecord(21, kOptions, {1, 2, 3, 4, 5, 6}) +
             OtherRecord(60, kOptions, {9, 9, 9, 9, 9, 9}),
         {7, 1, 2, 4, 3, 0}},
        {"record 21 missing",
         OtherRecord(20, kOptions, {0, 0, 0, 0, 0, 7}) + OtherRecord(60, kOptions, {9, 9, 9, 9, 9, 9}),
         {9, 9, 9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Open(OlderScoreFile({0x03500205, 0x03500205, 0x03500205}, Container::Zlib, c.records, "")), 0)
            << c.what;
        EXPECT_EQ(Incidents(60, kOptions).at(0), c.record60) << c.what;
    }
}

// 3.2b6: a file without option record 59 gets one whose first word is 3 on a machine of that language (Germany),
// 0 on any other; a record the file holds stays. A later layout gives word 3 its value.
TEST_F(UpgradeConvertersTest, OptionRecord59TakesTheLanguageOfTheMachine) {
    constexpr int16_t kWord3 = 20000;
    const icu::Locale saved = icu::Locale::getDefault();
    const struct {
        const char* locale;
        Bytes records;
        Words12 record59;
    } cases[] = {
        {"de_DE", "", {3, 0, 0, kWord3, 0, 0}},
        {"fr_FR", "", {0, 0, 0, kWord3, 0, 0}},
        {"de_DE", OtherRecord(59, kOptions, {5, 1, 0, 0, 0, 0}), {5, 1, 0, kWord3, 0, 0}},
    };
    for (const auto& c : cases) {
        SetUserLocaleName(c.locale);
        LocaleRegionCode(true);
        ASSERT_EQ(Open(OlderScoreFile({0x03200206, 0x03200206, 0x03200206}, Container::Zlib, c.records, "")), 0)
            << c.locale;
        EXPECT_EQ(Incidents(59, kOptions).at(0), c.record59) << c.locale;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved, status);
    LocaleRegionCode(true);
}

// 2012 before 2012b63: bookmark names become bookmark texts, repeat texts and channel names UTF-16, channel records
// 24 bytes with no sound yet.
TEST_F(UpgradeConvertersTest, RecordsOf2012TakeTheirUnicodeForm) {
    BookmarkRecord mark;
    mark.zoom = 100;
    mark.position = 5;
    std::string oldMark = std::string("Intro") + std::string(48 - 5, '\0');
    oldMark.append(reinterpret_cast<const char*>(&mark), sizeof mark);
    // A name of all 48 bytes has no NUL.
    std::string longMark = std::string(48, 'x');
    longMark.append(reinterpret_cast<const char*>(&mark), sizeof mark);
    const Bytes others =
        ByteRecords(OtherTag::Bookmark, 1, oldMark) + ByteRecords(OtherTag::Bookmark, 2, longMark) +
        ByteRecords(OtherTag::TextRepeatText, 3, "D.C. al \xC9nd") + ByteRecords(OtherTag::RepeatEndingText, 4, "1.") +
        ByteRecords(OtherTag::ChannelName, 2, "Flute") + OtherRecord(OtherTag::Channel, 2, {0x0012, 5, 6, 7, 8, 9});
    ASSERT_EQ(Open(OlderScoreFile({0x11000030, 0x11000030, 0x11000030}, Container::Zlib, others, "")), 0);
    auto bookmarkName = [](uint16_t number) {
        BookmarkRecord r;
        EXPECT_TRUE(LoadBookmark(number, r)) << number;
        EXPECT_EQ(r.position, 5) << number;
        EXPECT_EQ(r.zoom, 100) << number;
        ScvUString name;
        LoadTextUString(TextTag::Bookmark, static_cast<uint16_t>(r.nameText), name);
        return std::u16string(name.GetText());
    };
    EXPECT_EQ(bookmarkName(1), u"Intro");
    EXPECT_EQ(bookmarkName(2), std::u16string(48, u'x'));
    auto string = [](int16_t tag, uint16_t cmper) {
        ScvUString text;
        LoadOtherScvUString(tag, cmper, 0, text);
        return std::u16string(text.GetText());
    };
    EXPECT_EQ(string(OtherTag::TextRepeatText, 3), u"D.C. al \u00C9nd");
    EXPECT_EQ(string(OtherTag::RepeatEndingText, 4), u"1.");
    EXPECT_EQ(string(OtherTag::ChannelName, 2), u"Flute");
    EXPECT_EQ(Incidents(OtherTag::Channel, 2), (std::vector<Words12>{{0x0012, 5, 6, 7, 0, 0}, {}}));
}

} // namespace
