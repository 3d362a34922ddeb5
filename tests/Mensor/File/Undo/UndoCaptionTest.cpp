/*
 * Checks how undo steps are named: by their own caption, in the undo and redo menu texts, and in
 * the log of edits. Steps come from one record change inside a transaction bracket or from a
 * change outside any bracket, and what they show is compared with texts built from the loaded
 * string resources. The log tests derive from the same fixture, move into a temporary directory,
 * give the document a path and read the written file back. The current directory belongs to the
 * whole process, so it is put back after each test.
 */
#include "DatabaseFixture.h"

#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvStringUTF8.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int16_t kCaptionedTag = OtherTag::ExpressionOrder;

// Expected texts are read from the resources rather than spelled out, so the tests hold whatever
// wording the strings have.
std::u16string Loaded(UINT id) {
    ScvUString text;
    LoadStringResourceToScvUString(id, text);
    return text.GetText();
}

class UndoCaptionTest : public DatabaseTest {
protected:
    // One kept step with the given caption id or text.
    static void Step(int32_t caption, const WCHAR* text, int16_t cmper) {
        StartEditTransaction(caption, false, 0, nullptr, text);
        // The bracket needs a real change, since an edit that changes nothing leaves no new step.
        // Callers pass a different cmper each time, so each step touches its own record: cmper 2
        // stores the value 3.
        PutOther(kCaptionedTag, cmper, 0, {static_cast<int16_t>(cmper + 1)});
        EndEditTransaction(false, true);
    }
    // Steps are numbered from 1, in the order they were made; 0 stands for the state before the
    // first one, as in UndoToStep(0).
    static std::u16string Caption(uint32_t step) {
        DocUndoInfo info;
        EXPECT_TRUE(GetUndoStepInfo(step, info));
        WCHAR text[128];
        info.GetCaption(text, 128);
        return text;
    }
    struct Menu {
        bool undoNamed;
        std::u16string undo;
        bool redoNamed;
        std::u16string redo;
    };
    static Menu MenuTexts(bool disabled = false) {
        // Both buffers start as "x", so a call that leaves its buffer untouched cannot pass for
        // one that wrote an empty or a correct text.
        WCHAR undo[128] = u"x";
        WCHAR redo[128] = u"x";
        Menu m;
        m.undoNamed = GetUndoMenuText(undo, 128, disabled);
        m.redoNamed = GetRedoMenuText(redo, 128, disabled);
        m.undo = undo;
        m.redo = redo;
        return m;
    }
};

TEST_F(UndoCaptionTest, AStepShowsItsCaptionIdsTextElseItsOwnText) {
    // A string that failed to load would be empty and make the comparisons below pass without
    // proving anything.
    ASSERT_FALSE(Loaded(LibraryString::ProductNameFull).empty());
    ASSERT_FALSE(Loaded(LibraryString::ChangeCaption).empty());
    Step(LibraryString::ProductNameFull, nullptr, 1);
    Step(0, u"Move notes", 2);
    // Given both an id and a text, the step shows the id's string; the text counts only when the
    // id is 0.
    Step(LibraryString::ProductNameFull, u"Ignored name", 3);
    Step(0, nullptr, 4);
    PutOther(kCaptionedTag, 5, 0, {9}); // a change outside any bracket makes an automatic step
    EXPECT_EQ(Caption(1), Loaded(LibraryString::ProductNameFull));
    EXPECT_EQ(Caption(2), u"Move notes");
    EXPECT_EQ(Caption(3), Loaded(LibraryString::ProductNameFull));
    EXPECT_EQ(Caption(4), u"");
    ASSERT_EQ(GetLastUndoStepNumber(), 5u);
    EXPECT_EQ(Caption(5), Loaded(LibraryString::ChangeCaption));
}

TEST_F(UndoCaptionTest, MenuItemsNameTheStepToUndoAndToRedo) {
    const std::u16string cantUndo = Loaded(LibraryString::CannotUndoMenuItem),
                         cantRedo = Loaded(LibraryString::CannotRedoMenuItem);
    const std::u16string undoMove =
        Loaded(LibraryString::UndoMenuPrefix) + u"Move notes" + Loaded(LibraryString::UndoShortcut);
    const std::u16string redoMove =
        Loaded(LibraryString::RedoMenuPrefix) + u"Move notes" + Loaded(LibraryString::RedoShortcut);
    ASSERT_FALSE(cantUndo.empty() || cantRedo.empty() || Loaded(LibraryString::UndoShortcut).empty() ||
                 Loaded(LibraryString::RedoShortcut).empty());

    Menu m = MenuTexts();
    EXPECT_FALSE(m.undoNamed);
    EXPECT_EQ(m.undo, cantUndo);
    EXPECT_FALSE(m.redoNamed);
    EXPECT_EQ(m.redo, cantRedo);

    Step(0, u"Move notes", 1);
    m = MenuTexts();
    EXPECT_TRUE(m.undoNamed);
    EXPECT_EQ(m.undo, undoMove);
    EXPECT_FALSE(m.redoNamed);
    EXPECT_EQ(m.redo, cantRedo);
    // The disabled flag wins over the list: the step can still be undone, yet the item reads as if
    // there were none.
    m = MenuTexts(true);
    EXPECT_FALSE(m.undoNamed);
    EXPECT_EQ(m.undo, cantUndo);

    // Undoing the only step moves its name from the undo item to the redo item, with the redo
    // prefix and shortcut.
    ASSERT_TRUE(UndoToStep(0));
    m = MenuTexts();
    EXPECT_FALSE(m.undoNamed);
    EXPECT_EQ(m.undo, cantUndo);
    EXPECT_TRUE(m.redoNamed);
    EXPECT_EQ(m.redo, redoMove);
}

TEST_F(UndoCaptionTest, MergedAndAutomaticStepsAreNamedByTheVisibleStepBeforeThem) {
    Step(0, u"Move notes", 1);
    Step(LibraryString::ChangeCaption, nullptr, 2); // merged into step 1
    // The ChangeCaption id on a bracketed edit is what makes it merge, so two calls of Step leave
    // one entry.
    ASSERT_EQ(eDocList::GetCurrentDocRec(true)->undoList.GetSize(), 1);
    EXPECT_EQ(MenuTexts().undo,
              Loaded(LibraryString::UndoMenuPrefix) + u"Move notes" + Loaded(LibraryString::UndoShortcut));
    // A change without a bracket is not merged: the list grows to 2, but the menu passes over the
    // new step and still names the one before it.
    PutOther(kCaptionedTag, 3, 0, {9}); // an automatic step of its own
    ASSERT_EQ(eDocList::GetCurrentDocRec(true)->undoList.GetSize(), 2);
    Menu m = MenuTexts();
    EXPECT_TRUE(m.undoNamed);
    EXPECT_EQ(m.undo, Loaded(LibraryString::UndoMenuPrefix) + u"Move notes" + Loaded(LibraryString::UndoShortcut));
}

TEST_F(UndoCaptionTest, AMenuTextThatDoesNotFitKeepsWhatFitsAndIsReported) {
    Step(0, u"A caption far too long for the item", 1);
    WCHAR text[12];
    // The item still counts as named. Of prefix, caption and shortcut only the prefix stays: the
    // 35 characters of the caption cannot fit in 12, and it is dropped whole rather than cut.
    EXPECT_TRUE(GetUndoMenuText(text, 12, false));
    EXPECT_LT(WideLength(text), 12u);
    EXPECT_EQ(std::u16string(text), Loaded(LibraryString::UndoMenuPrefix));
    EXPECT_EQ(ui->messages.size(), 1u);
}

class UndoLogTest : public UndoCaptionTest {
protected:
    void SetUp() override {
        UndoCaptionTest::SetUp();
        // The seed is 0 unless tests are shuffled, so a later run can get the same folder name;
        // leftovers are removed first, or an old log would be read as this test's.
        folder = fs::temp_directory_path() /
                 ("scv-undolog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        previousDirectory = fs::current_path();
        // The log is written to the current directory, which must therefore be changed before the
        // first entry.
        fs::current_path(folder);
        EDOCREC record;
        ASSERT_TRUE(GetDocumentRecord(record, document));
        // Log lines begin with the file name taken from this path, "Song.mus". The record is a
        // local copy, so it has to be stored back to take effect.
        record.file.SetPath(u"/scores/Song.mus");
        record.StoreAt(document);
    }
    void TearDown() override {
        // Leave the folder before deleting it, as Windows refuses to remove a process's current
        // directory.
        fs::current_path(previousDirectory);
        fs::remove_all(folder);
        UndoCaptionTest::TearDown();
    }
    fs::path previousDirectory;
    // Binary mode keeps the line ends as written. A log that does not exist reads as an empty
    // string.
    std::string Log() const {
        std::ifstream in(folder / "scvundo.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Utf8(const std::u16string& text) { return ScvStringUTF8(ScvUString(text.c_str())).GetText(); }
    // Two named steps, a hidden one merged into the second, an edit that changes nothing, then an undo.
    static void Session() {
        Step(LibraryString::ProductNameFull, nullptr, 1);
        Step(0, u"Move notes", 2);
        Step(LibraryString::ChangeCaption, nullptr, 3);
        StartEditTransaction(LibraryString::ProductNameFull);
        EndEditTransaction(false, true);
        ASSERT_TRUE(UndoToStep(0));
    }
    fs::path folder;
};

TEST_F(UndoLogTest, EveryEndedEditMergeAndUndoIsLoggedOnceTheLogIsOn) {
    SetUndoLogOn(true);
    ASSERT_TRUE(IsUndoLogOn());
    Session();
    std::string log = Log();
    const std::string header = "\nSession Log ";
    ASSERT_EQ(log.compare(0, header.size(), header), 0) << log;
    // The rest of the header, up to the blank line, varies and is not compared; the entries start
    // two characters after the match.
    size_t body = log.find("\n\n", header.size());
    ASSERT_NE(body, std::string::npos);
    const std::string prefix = "Song.mus:    ";
    const std::string first = Utf8(Loaded(LibraryString::ProductNameFull));
    // The whole body is compared, so an extra or missing entry fails too. The final undo takes
    // back both steps but gives one line, with the caption and id of the later one.
    EXPECT_EQ(log.substr(body + 2), prefix + first + ", transID = 1\n" +                // first step
                                        prefix + "Move notes, transID = 2\n" +          // second step
                                        prefix + "Merging transactions 2 - 3 into \n" + // step 2 has no caption id
                                        prefix + "Move notes, transID = 2\n" +          // the hidden step's end
                                        prefix + "Move notes, transID = 2\n" + // the empty edit names the last step
                                        prefix + Utf8(Loaded(LibraryString::UndoStatusPrefix)) +
                                        "Move notes, transID = 2\n");
    // The session header is written once per run.
    EXPECT_EQ(log.find(header, 1), std::string::npos);
}

TEST_F(UndoLogTest, NothingIsLoggedWhileTheLogIsOff) {
    // Relies on the log being off at the start, so a test that turned it on must not affect the
    // next.
    ASSERT_FALSE(IsUndoLogOn());
    Session();
    EXPECT_FALSE(fs::exists(folder / "scvundo.log"));
    // Turned on later, the first entry still brings the header.
    SetUndoLogOn(true);
    Step(LibraryString::ProductNameFull, nullptr, 4);
    EXPECT_EQ(Log().compare(0, 13, "\nSession Log "), 0);
}

TEST_F(UndoLogTest, AnEditWithoutAnyStepLeftIsLoggedWithoutAnId) {
    SetUndoLogOn(true);
    StartEditTransaction(LibraryString::ProductNameFull);
    PutOther(kCaptionedTag, 1, 0, {1});
    // Cancelling takes the change back and leaves the list empty, so there is no earlier step
    // whose name and id the entry could borrow.
    CancelEditTransaction();
    std::string log = Log();
    EXPECT_NE(log.find("Song.mus:    -- no undo ID --\n"), std::string::npos) << log;
}

TEST_F(UndoLogTest, AnActionWhoseCaptionDoesNotFitShowsTheActionWordAlone) {
    std::u16string name(125, u'n');
    Step(0, name.c_str(), 1);
    // Turned on after the step is made, so the step's own end is not logged and the undo is the
    // entry looked for. The id is still written though the caption is dropped.
    SetUndoLogOn(true);
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_NE(Log().find("Song.mus:    " + Utf8(Loaded(LibraryString::UndoStatusPrefix)) + ", transID = 1\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(ui->messages.size(), 1u);
}

} // namespace
