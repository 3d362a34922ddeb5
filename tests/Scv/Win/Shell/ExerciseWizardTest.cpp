// File > New > Exercise: the exercise wizard lists the exercises folder, previews the chosen exercise, and on Finish
// opens it as a new score in the key and with the articulation chosen on its second page.

#include "ExerciseSlurs.h"
#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Wizards/ExercisePages.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace ExerciseIds = ExerciseWizardIds;

// SetUp puts four exercise files in a scratch folder and makes it the program folder. A test then
// hands Answer a callback that works the wizard's sheet, gives the menu command, and checks
// afterwards what the callback stored in the test's locals. The callbacks hold those locals by
// reference, so the wizard must run while they are still in scope.
class ExerciseWizardTest : public DialogRobotTest<ProgramTest> {
protected:
    void SetUp() override {
        DialogRobotTest<ProgramTest>::SetUp();
        ASSERT_TRUE(Start());
        // The program folder's exercises: one folder holding a scale of two measures of eight eighths.
        const std::filesystem::path exercises = folder.Path() / "Exercises" / "Scales (Book 1)";
        std::filesystem::create_directories(exercises);
        const int16_t document = NewEmptyDocument(true, true);
        ASSERT_GT(document, 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        // Eight notes to a measure make two groups of four, which is why the first test expects
        // slurs 1-4 and 5-8 in both measures.
        const std::vector<EntrySpec> eighths(8, Note(EIGHTH, {0}));
        b.Layer(1, 1, 0, eighths).Layer(1, 2, 0, eighths);
        // Its title on page 1, a page text of the range of pages.
        TextBlockDef definition;
        definition.SetTextTag(TextTag::Block);
        // The definition is saved first because the number it gets is needed twice below: the text
        // is stored under it and the page text refers to it.
        const uint16_t block = definition.Save(0);
        RAW_TEXT_STREAM stream;
        stream.SetText8("Scale");
        ASSERT_TRUE(stream.SaveBlockText(block));
        PageTextAssign title;
        title.block = static_cast<int16_t>(block);
        title.startPage = title.endPage = 1;
        ASSERT_TRUE(title.Save(0, PageTextAssign::Append(0), false, 0));
        const std::u16string path = Utf8ToUtf16((exercises / "Major.mus").string());
        MENSORFILE file(path.c_str());
        ASSERT_TRUE(SaveDocumentWorker(nullptr, document, file, false, false, false, FileKind::Score));
        // Closed before the wizard runs, so that the slots a test counts at its end are the
        // wizard's own: 1 after Finish, 0 after a cancel.
        CloseDocumentRecord(document);
        // The same scale as an arpeggio of the alternate set, a long tone of a fixed key and a locked study.
        for (const char* name : {"Major [alt].mus", "Tones [fixed].mus", "Study [locked].mus"})
            std::filesystem::copy_file(exercises / "Major.mus", exercises / name);
        // The path is that of the folder above "Exercises", not of "Exercises" itself. The copies
        // hold the same bytes as "Major.mus", so whatever the wizard shows differently for them
        // comes from their names.
        const std::u16string program = Utf8ToUtf16(folder.Path().string());
        ASSERT_TRUE(SetProgramFolderPath(kFolderProgram, 0, program.c_str()));
    }
    // Sorts dialogs by template id: a property sheet is counted and handed to the callback, and a
    // dialog of another template is cancelled so that it cannot hold up the test. The callback
    // must itself end the sheet, by Finish or Cancel.
    void Answer(std::function<void(HWND)> onSheet) {
        WindowCore::SetDialogRobot([this, onSheet](HWND dialog, int id) {
            if (id == CPropertySheet::kSheetTemplateId) {
                ++sheets;
                onSheet(dialog);
            } else {
                // Posted rather than sent, so the dialog takes the cancel from its message queue
                // after the robot has returned.
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
    }
    // Calls are nested to walk the tree: TVGN_ROOT gives the first top item, TVGN_CHILD the first
    // item inside a folder and TVGN_NEXT the sibling after it. Past the last sibling the result is
    // null.
    static HTREEITEM Item(HWND tree, UINT which, HTREEITEM from) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(from)));
    }
    // Sent, not posted, so the callers can read the page's buttons and preview on the very next
    // line.
    static void Select(HWND tree, HTREEITEM item) {
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    // The texts of the page texts on page 1.
    static std::vector<std::string> PageOneTexts() {
        std::vector<std::string> texts;
        // An index of -1 stands before the first record, so the walk does not skip index 0.
        int16_t page = 0, index = -1;
        PageTextAssign text;
        while (text.LoadNext(page, index)) {
            // Goes by the start of the range alone: a text whose range begins on another page is
            // passed over.
            if (text.startPage != 1)
                continue;
            RAW_TEXT_STREAM stream;
            stream.LoadBlockText(static_cast<uint16_t>(text.block));
            char buffer[64] = {};
            stream.GetText8(buffer, sizeof buffer);
            texts.emplace_back(buffer);
        }
        return texts;
    }

    ScratchFolder folder;
    // Counts the sheets of a whole test. It shows that the callback ran at all, which matters
    // because an ASSERT inside a callback leaves only the callback, not the test.
    int sheets = 0;
};

TEST_F(ExerciseWizardTest, AFolderOffersNothingAndAnExerciseIsPreviewedAndMadeInTheChosenKeyAndArticulation) {
    // Each starts at the value that fails its check below, so a callback that never ran cannot
    // pass for a good result.
    bool folderAddable = true, exerciseAddable = false, previewed = false;
    std::string folderMessage;
    int messageInk = 0, exerciseInk = 0;
    Answer([&](HWND sheet) {
        HWND tree = SheetItem(sheet, ExerciseIds::kTree);
        // The page is the tree's parent window. FromHandlePermanent returns only an object already
        // attached to the handle, never a temporary wrapper, so the cast reaches the wizard's own
        // page and its members.
        auto* select = dynamic_cast<WizardSelectExercise*>(CWnd::FromHandlePermanent(GetParent(tree)));
        ASSERT_NE(select, nullptr);
        HWND preview = SheetItem(sheet, ExerciseIds::kPreview);
        HTREEITEM scales = Item(tree, TVGN_ROOT, nullptr);
        Select(tree, scales);
        folderAddable = IsWindowEnabled(SheetItem(sheet, ExerciseIds::kAddExercise)) != FALSE;
        folderMessage = Utf16ToUtf8(select->message);
        // Measured before the next selection, which replaces the message in the same preview
        // window with the score.
        messageInk = DarkPixels(preview);
        // The folder's second exercise: "Major [alt]" comes first.
        HTREEITEM major = Item(tree, TVGN_NEXT, Item(tree, TVGN_CHILD, scales));
        Select(tree, major);
        exerciseAddable = IsWindowEnabled(SheetItem(sheet, ExerciseIds::kAddExercise)) != FALSE;
        previewed = select->previewLoaded && select->previewDocument > 0;
        exerciseInk = DarkPixels(preview);
        // Sent, so the second page is there when its scroll bar and buttons are looked up below.
        SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(WizardButton::kNext, BN_CLICKED), 0);
        // Three flats, then the articulation that slurs each group of four.
        HWND key = SheetItem(sheet, ExerciseIds::kKeyScrollBar);
        // A scroll bar reports to its parent, with its own handle in the last parameter and the
        // position in the high word. Position 3 ends up as key -3 in the finished score.
        SendMessageW(GetParent(key), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(key));
        HWND button = SheetItem(sheet, ExerciseIds::kFirstArticulation + 7);
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
        // BM_SETCHECK changes the mark without a click notification, so the parent is told
        // separately.
        NotifyParent(button, BN_CLICKED);
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    Command(kCmdFileNewExercise);
    ASSERT_EQ(sheets, 1);
    EXPECT_FALSE(folderAddable) << "a folder is not an exercise";
    EXPECT_EQ(folderMessage, "Choose an exercise from the list to see it here.");
    EXPECT_GT(messageInk, 0) << "the message is drawn in the preview";
    EXPECT_TRUE(exerciseAddable);
    EXPECT_TRUE(previewed);
    // The first page's staff and sixteen notes darken far more of the preview than one line of text.
    EXPECT_GT(exerciseInk, 2 * messageInk);
    ASSERT_EQ(CountDocumentSlots(true), 1) << "the preview closed with the wizard, the exercise stays";
    // The low byte is a signed count, flats below zero: 0xFD read as int8_t is -3. The cast is
    // needed, since the masked value alone would be 253.
    EXPECT_EQ(static_cast<int8_t>(MSPEC(1).key & 0xFF), -3);
    EXPECT_EQ(static_cast<int8_t>(MSPEC(2).key & 0xFF), -3);
    EXPECT_EQ(SlursOfStaffOne(2), (std::vector<std::string>{"1.1-1.4", "1.5-1.8", "2.1-2.4", "2.5-2.8"}));
    EXPECT_EQ(PageOneTexts(), (std::vector<std::string>{"Scale", "E Flat Major"}));
}

// What the second page shows for each kind of exercise, and whether a locked one can be added at all.
TEST_F(ExerciseWizardTest, TheSecondPageShowsTheButtonsOfTheExercisesSetAndAFixedKeyHidesTheKey) {
    const struct {
        int row; // among the folder's exercises in name order
        bool addable;
        std::string shownButtons; // 1013-1022, "x" shown
        bool keyShown;
    } cases[] = {
        {1, true, "xxxxxxxxxx", true},  // Major
        {0, true, ".xxx..xxx.", true},  // Major [alt]
        {3, true, "..........", false}, // Tones [fixed]
        {2, false, "", false},          // Study [locked]
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what the case expects, as keyShown does, so a callback that
        // did not run fails the comparison.
        bool addable = !c.addable;
        std::string shown;
        bool keyShown = !c.keyShown;
        Answer([&](HWND sheet) {
            HWND tree = SheetItem(sheet, ExerciseIds::kTree);
            HTREEITEM item = Item(tree, TVGN_CHILD, Item(tree, TVGN_ROOT, nullptr));
            for (int i = 0; i < c.row; ++i)
                item = Item(tree, TVGN_NEXT, item);
            Select(tree, item);
            addable = IsWindowEnabled(SheetItem(sheet, ExerciseIds::kAddExercise)) != FALSE;
            if (c.addable) {
                SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(WizardButton::kNext, BN_CLICKED), 0);
                // Adds one character for each button, ten in all. The alternate set's ".xxx..xxx."
                // shows 1014-1016 and 1019-1021, the second to fourth and seventh to ninth
                // buttons. Those are the choices for which SlurPatternForChoice gives the
                // alternate set patterns of its own.
                for (int b = ExerciseIds::kFirstArticulation; b <= ExerciseIds::kLastArticulation; ++b)
                    shown += IsWindowVisible(SheetItem(sheet, b)) ? "x" : ".";
                keyShown = IsWindowVisible(SheetItem(sheet, ExerciseIds::kKeyScrollBar)) != FALSE;
            }
            PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
        });
        Command(kCmdFileNewExercise);
        EXPECT_EQ(addable, c.addable) << c.row;
        // A locked exercise never reaches the second page, so shown and keyShown still hold their
        // starting values and are not compared.
        if (!c.addable)
            continue;
        EXPECT_EQ(shown, c.shownButtons) << c.row;
        EXPECT_EQ(keyShown, c.keyShown) << c.row;
    }
    EXPECT_EQ(CountDocumentSlots(true), 0) << "cancelled, the wizard makes no score and leaves no preview";
}

TEST_F(ExerciseWizardTest, ThePreviewZoomFollowsTheWindowsWidth) {
    // The zoom grows by about 0.15 for each unit of width: 200 gives 30 and 411 gives 61. With the
    // flag set it is half as large again, 92 for the same 411. Twice the width would come to about
    // 122, but the result is held down to 99.
    EXPECT_EQ(WizardSelectExercise::PreviewZoom(411, false), 61);
    EXPECT_EQ(WizardSelectExercise::PreviewZoom(822, false), 99) << "past full width it is shrunk";
    EXPECT_EQ(WizardSelectExercise::PreviewZoom(411, true), 92);
    EXPECT_EQ(WizardSelectExercise::PreviewZoom(200, false), 30);
}

} // namespace
