// The widths music spacing gives durations: the allotment table's editing steps (sorting, merging equal durations,
// inserting, deleting), its records in the document, and the spacing widths dialog's check of the ratio and its
// write-back as one edit.

#include "Scv/Options/SpacingDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The table of the pairs (duration, width), the rest free.
AllotmentTable Table(std::vector<std::pair<uint16_t, int16_t>> pairs, int16_t current = 0) {
    // Entries past the given pairs stay as the table's constructor leaves them, and Pairs later
    // skips those marked kFree. The list's length isn't compared with kEntries, so a caller must
    // pass a list that fits.
    AllotmentTable table;
    for (size_t k = 0; k < pairs.size(); ++k)
        table.entries[k] = {pairs[k].first, pairs[k].second, 0};
    table.current = current;
    return table;
}

// Keeps the table's own order and doesn't sort, so a comparison with a PairList checks the order
// of the entries as well as their contents.
std::vector<std::pair<uint16_t, int16_t>> Pairs(const AllotmentTable& table) {
    std::vector<std::pair<uint16_t, int16_t>> pairs;
    for (const AllotmentEntry& e : table.entries)
        if (e.duration != AllotmentEntry::kFree)
            pairs.emplace_back(e.duration, e.width);
    return pairs;
}

using PairList = std::vector<std::pair<uint16_t, int16_t>>;

TEST(AllotmentTable, SetGoesToTheEntryOfItsDurationOrInsertsOneInOrder) {
    AllotmentTable table = Table({{0, 84}, {QUARTER, 84}, {HALF, 120}});
    // The current entry is still 0 here, so the entry to edit is found by its duration, and
    // current then moves to it.
    SetAllotmentEntry(table, QUARTER, 90);
    EXPECT_EQ(Pairs(table), (PairList{{0, 84}, {QUARTER, 90}, {HALF, 120}})) << "an existing duration is edited";
    EXPECT_EQ(table.current, 1);
    // EIGHTH sorts between 0 and QUARTER, so it takes index 1 and pushes QUARTER to 2. The current
    // index is 1 before and after, but it names a different entry.
    SetAllotmentEntry(table, EIGHTH, 60);
    EXPECT_EQ(Pairs(table), (PairList{{0, 84}, {EIGHTH, 60}, {QUARTER, 90}, {HALF, 120}}));
    EXPECT_EQ(table.current, 1);
    SetAllotmentEntry(table, WHOLE, 0);
    EXPECT_EQ(Pairs(table).size(), 4u) << "a width of 0 is never stored";
}

TEST(AllotmentTable, AFullTableTakesALargerDurationInTheCurrentEntry) {
    AllotmentTable table;
    // Every entry gets a duration (0, 10, 20 and so on), so none is free. The widths start at 1
    // because a width of 0 isn't stored.
    for (int k = 0; k < AllotmentTable::kEntries; ++k)
        table.entries[k] = {uint16_t(k * 10), int16_t(k + 1), 0};
    // Entry 5 holds duration 50 and is given up for the new one. 5000 sorts to the end, so the
    // entry with duration 60 slides from index 6 to 5.
    table.current = 5;
    SetAllotmentEntry(table, 5000, 77);
    EXPECT_EQ(table.entries[AllotmentTable::kEntries - 1].duration, 5000);
    EXPECT_EQ(table.entries[AllotmentTable::kEntries - 1].width, 77);
    EXPECT_EQ(table.current, AllotmentTable::kEntries - 1);
    EXPECT_EQ(table.entries[5].duration, 60) << "the overwritten entry's place closed up";
}

TEST(AllotmentTable, StoringADuplicateMergesItAndTheTypedWidthWins) {
    // Current is 1, so the store rewrites the EIGHTH entry as QUARTER instead of inserting one.
    // Two QUARTER entries then meet, and the one that remains has the new width 95, not the old
    // 84.
    AllotmentTable table = Table({{0, 84}, {EIGHTH, 60}, {QUARTER, 84}, {HALF, 120}}, 1);
    StoreAllotmentEntry(table, QUARTER, 95);
    EXPECT_EQ(Pairs(table), (PairList{{0, 84}, {QUARTER, 95}, {HALF, 120}}));
    EXPECT_EQ(table.current, 1);
    StoreAllotmentEntry(table, 0, 50);
    EXPECT_EQ(Pairs(table), (PairList{{0, 84}, {QUARTER, 95}, {HALF, 120}})) << "a duration below 1 is not stored";
}

TEST(AllotmentTable, TheBaseEntryCannotBeDeletedAndTheLastDeletedMovesBack) {
    AllotmentTable table = Table({{0, 84}, {QUARTER, 84}, {HALF, 120}});
    // Current is 0, the entry of duration 0, so the call must leave all three entries in place.
    DeleteAllotmentEntry(table);
    EXPECT_EQ(Pairs(table).size(), 3u);
    // Index 2 is the last used entry. Once it is deleted that index would name a free entry, so
    // current steps back to 1.
    table.current = 2;
    DeleteAllotmentEntry(table);
    EXPECT_EQ(Pairs(table), (PairList{{0, 84}, {QUARTER, 84}}));
    EXPECT_EQ(table.current, 1);
}

class SpacingWidthsTest : public MvpuTest<ProgramDialogTest<ScoreTest>> {
protected:
    void SetUp() override {
        MvpuTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
    }
};

TEST_F(SpacingWidthsTest, TheTableOfTheDocumentIsReadAndWrittenAsItsRecords) {
    // Allotment records already in the document would be loaded too and would spoil the exact
    // comparison below.
    DeleteAllOthersOfTag(OtherTag::DurationAllotment);
    // Each record is keyed by its duration, with the width in the first word of the row and the
    // other words zero.
    for (auto [cmper, width] : {std::pair{0, 70}, std::pair{int(QUARTER), 80}, std::pair{int(HALF), 110}}) {
        const int16_t row[kOtherInciWords] = {int16_t(width)};
        ASSERT_TRUE(SaveOtherInci(OtherTag::DurationAllotment, uint16_t(cmper), 0, row));
    }
    AllotmentTable table;
    LoadAllotmentTable(table);
    EXPECT_EQ(Pairs(table), (PairList{{0, 70}, {QUARTER, 80}, {HALF, 110}}));
    SetAllotmentEntry(table, EIGHTH, 55);
    SaveAllotmentTable(table);
    // Loading into a fresh table shows what the records hold. EIGHTH had no record before the
    // save, so it can come only from there.
    AllotmentTable again;
    LoadAllotmentTable(again);
    EXPECT_EQ(Pairs(again), (PairList{{0, 70}, {EIGHTH, 55}, {QUARTER, 80}, {HALF, 110}}));
}

TEST_F(SpacingWidthsTest, ARatioOutsideOneToTwoKeepsTheDialogOpenAndOkStoresTheOptionsAsOneEdit) {
    GetMusicSpacingOptions().useAllotmentTable = 1;
    const uint32_t steps = GetLastUndoStepNumber();
    std::u16string clamped;
    int shown = 0;
    // The robot also answers other dialogs that open meanwhile, such as a message about the ratio,
    // with OK; otherwise the modal loop would wait for a user.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId != SpacingWidths::kTemplate) {
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            return;
        }
        ++shown;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, SpacingWidths::Item::Ratio))) << "the table is used";
        // The sent click tells the dialog about the choice, while CheckRadioButton moves the mark
        // without a notification. Both are needed to act like a real click.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(SpacingWidths::Item::UseReference, BN_CLICKED), 0);
        CheckRadioButton(dialog, SpacingWidths::Item::UseTable, SpacingWidths::Item::UseReference,
                         SpacingWidths::Item::UseReference);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, SpacingWidths::Item::Ratio)));
        SetDlgItemTextW(dialog, SpacingWidths::Item::Ratio, u"2.5");
        SetDlgItemTextW(dialog, SpacingWidths::Item::Width, u"100");
        // This OK is sent, not posted, so its handling is finished when the ratio is read back:
        // 2.5 has become 2.000000 and the dialog is still open. The OK posted below then closes it
        // with the corrected value.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        WCHAR text[32] = {};
        GetDlgItemTextW(dialog, SpacingWidths::Item::Ratio, text, 32);
        clamped = text;
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(EditSpacingWidths(nullptr));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(clamped, u"2.000000");
    const MusicSpacingOptions& o = GetMusicSpacingOptions();
    EXPECT_EQ(o.useAllotmentTable, 0);
    EXPECT_FLOAT_EQ(o.ratio, 2.0f);
    EXPECT_EQ(o.referenceWidth, 100);
    // The three changed options must add a single undo step, whose type is the id of the dialog's
    // caption.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrentStep(true));
    EXPECT_EQ(step.header.type, LibraryString::SpacingWidthsCaption);
}

} // namespace
