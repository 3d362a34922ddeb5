// The document content count walks the staves and measures of a built score and shows what it found.

#include "Scv/ScoreDialogs/DocumentContentCount.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "PageLayoutFixture.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test builds a score, counts it and compares the returned totals, in the first two also the
// texts on the dialog. The count is reached by two routes: CountOnDialog makes the dialog itself
// and can read its items before closing it, while CountDocumentContents makes and closes its own,
// which a test can touch only through the dialog robot. A stop flag shared by the dialog's
// callback and the count is how a press of Cancel ends the walk.
class DocumentContentCountTest : public ProgramDialogTest<PageLayoutTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        // Automatic layout recalculation is off for all these tests; the cancel test counts on a
        // score without staff systems.
        GetLayoutRecalcOptions().recalcAuto = false;
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 64); }
    static std::u16string LibraryText(UINT id) {
        WCHAR text[128] = {};
        // The buffer starts zeroed, so an id without a string gives an empty text.
        LoadStringW(ResourceLibraryHandle, id, text, 128);
        return text;
    }
    // Counts on a dialog of the template, whose items are read before it goes.
    DocumentContentTotals CountOnDialog(std::u16string* content, std::u16string* music, std::u16string* status) {
        int stop = 0;
        const HWND dialog = CreateModelessDialog(nullptr, ContentCount::kTemplate, CommandCatcherCallback, &stop,
                                                 ResourceLibraryHandle);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has one to return.
        EXPECT_NE(dialog, nullptr);
        const DocumentContentTotals totals = RunDocumentContentCount(dialog, &stop);
        *content = Text(dialog, ContentCount::kContent);
        *music = Text(dialog, ContentCount::kMusic);
        *status = Text(dialog, ContentCount::kStatus);
        CloseModelessWindow(dialog);
        return totals;
    }
};

TEST_F(DocumentContentCountTest, StaffMeasuresCountByWhatTheyHold) {
    ScoreBuilder b;
    b.Measures(4).Staff(1).Staff(2);
    b.Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Rest(HALF)});
    b.Layer(1, 2, 0, {Rest(WHOLE)});
    // The third argument is 1 here and 0 elsewhere; the measure counts all the same.
    b.Layer(2, 3, 1, {Note(WHOLE)});
    b.Layer(2, 4, 0, {Rest(WHOLE)});
    std::u16string content, music, status;
    const DocumentContentTotals totals = CountOnDialog(&content, &music, &status);
    EXPECT_FALSE(totals.stopped);
    // Measures of the score, not of its staves: two staves of four measures still give 4.
    EXPECT_EQ(totals.measures, 4);
    // Staff 1 measure 1 and staff 2 measure 3 hold notes, staff 1 measure 2 and staff 2 measure 4
    // a lone whole rest: 2 + 2 = 4. The half rest beside notes adds nothing of its own.
    EXPECT_EQ(totals.content, 4) << "music and lone whole-measure rests";
    EXPECT_EQ(totals.music, 2) << "a lone whole-measure rest is not music";
    EXPECT_EQ(content, u"4");
    EXPECT_EQ(music, u"2");
    EXPECT_EQ(status, LibraryText(LibraryString::ContentCountDoneStatus));
}

TEST_F(DocumentContentCountTest, EmptyStaffMeasuresCountNowhere) {
    ScoreBuilder().Measures(3).Staff(1).Staff(2);
    std::u16string content, music, status;
    const DocumentContentTotals totals = CountOnDialog(&content, &music, &status);
    EXPECT_EQ(totals.content, 0);
    EXPECT_EQ(totals.music, 0);
    // A count of nothing is shown as 0, not left blank.
    EXPECT_EQ(content, u"0");
    EXPECT_EQ(music, u"0");
}

TEST_F(DocumentContentCountTest, TheCommandCountsAndClosesItsDialog) {
    ScoreBuilder b;
    b.Measures(12).Staff(1);
    for (int16_t m = 1; m <= 12; ++m)
        b.Layer(1, m, 0, {Note(WHOLE)});
    HWND shown = nullptr;
    // The command gives out no handle, so the robot keeps it for the check after the return.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, ContentCount::kTemplate);
        shown = dialog;
    });
    DocumentContentTotals totals;
    ASSERT_TRUE(CountDocumentContents(nullptr, &totals));
    EXPECT_FALSE(totals.stopped);
    EXPECT_EQ(totals.music, 12);
    EXPECT_EQ(totals.content, 12);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(IsWindow(shown)) << "the dialog is gone when the command returns";
}

TEST_F(DocumentContentCountTest, CancelStopsTheStaffWalkAtOnce) {
    ScoreBuilder b;
    b.Measures(5).Staff(1);
    for (int16_t m = 1; m <= 5; ++m)
        b.Layer(1, m, 0, {Note(WHOLE)});
    // Cancel is pressed before the walk: the first look at the queue finds it (the score has no staff systems, so
    // that look is the staff walk's).
    WindowCore::SetDialogRobot(
        [](HWND dialog, int) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    DocumentContentTotals totals;
    // A stopped count still returns true; only totals.stopped tells the two endings apart.
    ASSERT_TRUE(CountDocumentContents(nullptr, &totals));
    EXPECT_TRUE(totals.stopped);
    EXPECT_EQ(totals.systems, 0);
    EXPECT_EQ(totals.measures, 5) << "the measures were counted before the walk";
    // No partial count either: the queue is looked at before the first staff measure is added.
    EXPECT_EQ(totals.content, 0);
    EXPECT_EQ(totals.music, 0);
}

} // namespace
