// 2004 before 2004b11: note expressions flagged to keep their definition apart get one of their own where unflagged
// note expressions share it; the copy and the original differ in the note group's alignment and their names, and
// copies that came out alike are merged.

#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeNoteExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace OlderFilesFixture;

constexpr int16_t kText = static_cast<int16_t>(0x8000);
constexpr int16_t kOwn = 0x0800;
constexpr uint16_t kFirstEntry = 10;

class SharedExpressionDefsTest : public OlderFilesTest {
protected:
    // A text definition in the 34-byte layout whose note group's alignment (word 14) is k, with a playback record.
    void TextDef(ScoreRecords& r, uint16_t number, int16_t k, int16_t value = 60) {
        std::vector<int16_t> w = {0, 0, value, 0, 0, 1, 3, 0, 0, 1, 0, 0, 2, 7, k, 0, 0, 0};
        for (int16_t i = 0; i < 3; ++i)
            r.Other(OtherTag::TextExprDef, number, i,
                    {w[i * 6], w[i * 6 + 1], w[i * 6 + 2], w[i * 6 + 3], w[i * 6 + 4], w[i * 6 + 5]});
        r.Other(OtherTag::TextExprPlayback, number, 0, {1, value, 0, 0, 0, 0});
    }
    // The note expression of entry kFirstEntry + n.
    static void NoteExpr(ScoreRecords& r, int n, int16_t definition, int16_t flags) {
        r.Detail(DetailTag::NoteExpression, 0, static_cast<uint16_t>(kFirstEntry + n), 0, {definition, 0, 0, 0, flags});
    }
    static Words10 NoteExprOf(int n) {
        Words10 w{};
        LoadDetailInci(DetailTag::NoteExpression, 0, static_cast<uint16_t>(kFirstEntry + n), 0, w.data());
        return w;
    }
    static int16_t NoteAlign(uint16_t definition) {
        int16_t w[kExprDefWords];
        return LoadOtherWords(OtherTag::TextExprDef, definition, w, kExprDefWords) ? w[kExprDefNoteAlignWord] : -1;
    }
    static std::string Name(uint16_t definition) {
        char name[97] = {};
        LoadOtherString(OtherTag::TextExprDef, definition, 3, name, sizeof name);
        return name;
    }
};

TEST_F(SharedExpressionDefsTest, TheFlaggedSideTakesTheAlignment4AndANameOfItsOwn) {
    // k: word 14 of the shared definition 5; the definitions that the flagged and the unflagged note expression
    // name afterwards.
    const struct {
        int16_t k;
        int16_t flagged, other;
    } rows[] = {{4, 6, 5}, {3, 5, 6}};
    for (const auto& row : rows) {
        ScoreRecords r;
        TextDef(r, 5, row.k);
        NoteExpr(r, 0, 5, kText | kOwn);
        NoteExpr(r, 1, 5, kText);
        ASSERT_TRUE(r.ok);
        SeparateSharedExpressionDefs();
        EXPECT_EQ(NoteExprOf(0), (Words10{row.flagged, 0, 0, 0, kText})) << row.k;
        EXPECT_EQ(NoteExprOf(1), (Words10{row.other, 0, 0, 0, kText})) << row.k;
        EXPECT_EQ(NoteAlign(static_cast<uint16_t>(row.flagged)), 4) << row.k;
        EXPECT_EQ(NoteAlign(static_cast<uint16_t>(row.other)), 3) << row.k;
        EXPECT_EQ(Name(static_cast<uint16_t>(row.flagged)), "Note Expression (Separate)") << row.k;
        EXPECT_EQ(Name(static_cast<uint16_t>(row.other)), "Note Expression") << row.k;
        // The copy carries the playback record.
        EXPECT_EQ(Incidents(OtherTag::TextExprPlayback, 6), (std::vector<Words12>{{1, 60, 0, 0, 0, 0}})) << row.k;
        ClearDocumentDatabase();
    }
}

TEST_F(SharedExpressionDefsTest, AloneOrWithAnotherAlignmentNothingIsCopied) {
    ScoreRecords r;
    // Definition 3: only flagged note expressions; definition 4: shared, but its alignment is neither 3 nor 4.
    TextDef(r, 3, 3);
    TextDef(r, 4, 2);
    NoteExpr(r, 0, 3, kText | kOwn);
    NoteExpr(r, 1, 4, kText | kOwn);
    NoteExpr(r, 2, 4, kText);
    // A shape note expression does not share a text definition of the same number.
    NoteExpr(r, 3, 3, 0);
    ASSERT_TRUE(r.ok);
    SeparateSharedExpressionDefs();
    EXPECT_EQ(NoteAlign(3), 4);
    EXPECT_EQ(NoteAlign(4), 2);
    EXPECT_EQ(NextFreeExprDef(OtherTag::TextExprDef), 5);
    EXPECT_EQ(NoteExprOf(0), (Words10{3, 0, 0, 0, kText}));
    EXPECT_EQ(NoteExprOf(1), (Words10{4, 0, 0, 0, kText}));
    EXPECT_EQ(NoteExprOf(3), (Words10{3, 0, 0, 0, 0}));
}

TEST_F(SharedExpressionDefsTest, CopiesThatCameOutAlikeAreMerged) {
    ScoreRecords r;
    // Definitions 5 and 7 are alike, 8 differs in its playback value: three copies, two of them merged.
    TextDef(r, 5, 4);
    TextDef(r, 7, 4);
    TextDef(r, 8, 4, 70);
    for (int16_t d : {5, 7, 8}) {
        NoteExpr(r, d * 2, d, kText | kOwn);
        NoteExpr(r, d * 2 + 1, d, kText);
    }
    ASSERT_TRUE(r.ok);
    SeparateSharedExpressionDefs();
    EXPECT_EQ(NoteExprOf(10)[0], 9);
    EXPECT_EQ(NoteExprOf(14)[0], 9);
    EXPECT_EQ(NoteExprOf(16)[0], 11);
    EXPECT_FALSE(OtherInciExists(OtherTag::TextExprDef, 10, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::TextExprPlayback, 10, 0));
    EXPECT_EQ(NoteAlign(11), 4);
    // The originals stay apart: they were there before.
    for (int n : {11, 15, 17})
        EXPECT_EQ(NoteExprOf(n)[0], (n - 1) / 2) << n;
}

// The open of an older file reaches each step at its version: the separation before 2004b11, the conversion of the
// note expressions (with the layout version of 2009b1 and the target of 2009b25) before 2009b25, the tablature
// noteheads before 2003.
TEST_F(SharedExpressionDefsTest, TheOpenReachesTheStepsAtTheirVersions) {
    struct Watcher : LayoutServices {
        void ConvertNoteExpressions() override {
            ++notes;
            data = GetDataVersion();
            target = GetConversionTargetVersion();
        }
        void UpgradeMirrorAndTabStaves() override { ++tabs; }
        int notes = 0, tabs = 0;
        uint32_t data = 0, target = 0;
    };
    const struct {
        uint32_t version;
        bool separated, notes, tabs;
    } rows[] = {{0x08000001, false, true, true},  {0x08000002, false, true, false}, {0x0900020A, true, true, false},
                {0x0900020B, false, true, false}, {0x0E000118, false, true, false}, {0x0E000119, false, false, false}};
    for (const auto& row : rows) {
        Bytes others;
        const Words12 def[3] = {{0, 0, 60, 0, 0, 1}, {3, 0, 0, 1, 0, 0}, {2, 7, 4, 0, 0, 0}};
        for (int16_t i = 0; i < 3; ++i)
            others += OtherRecord(OtherTag::TextExprDef, 5, def[i], false, i);
        const Bytes details = DetailRecord(DetailTag::NoteExpression, 0, kFirstEntry, {5, 0, 0, 0, kText | kOwn}) +
                              DetailRecord(DetailTag::NoteExpression, 0, kFirstEntry + 1, {5, 0, 0, 0, kText});
        Watcher watcher;
        LayoutServices* previous = RegisterSubsystem<LayoutServices>(&watcher);
        const int status =
            Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, details));
        RegisterSubsystem<LayoutServices>(previous);
        ASSERT_EQ(status, 0) << std::hex << row.version;
        if (row.version >= 0x09000103) {
            EXPECT_EQ(OtherInciExists(OtherTag::TextExprDef, 6, 0), row.separated) << std::hex << row.version;
            EXPECT_EQ(NoteAlign(5), row.separated ? 3 : 4) << std::hex << row.version;
        }
        EXPECT_EQ(watcher.notes, row.notes ? 1 : 0) << std::hex << row.version;
        EXPECT_EQ(watcher.tabs, row.tabs ? 1 : 0) << std::hex << row.version;
        if (row.notes) {
            EXPECT_EQ(watcher.data, 0x0E000001u) << std::hex << row.version;
            EXPECT_EQ(watcher.target, 0x0E000119u) << std::hex << row.version;
        }
    }
}

} // namespace
