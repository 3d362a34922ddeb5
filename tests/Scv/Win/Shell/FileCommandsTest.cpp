// The program's commands that ask for a file, as a user gives them (menu commands to the main frame), with the file
// dialog answered by the recording service: each reaches the dialog of its kind and acts on the answer; a cancel
// does nothing.

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/FileChoosers.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "ProgramFixture.h"
#include "Scv/EditDialogs/LibraryCommands.h"
#include "Scv/Printing/ExportOptionsDialog.h"
#include "support/RunCommand.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The items of the export options dialog: its format popup (PDF, JPEG, PNG, TIFF, EPS) and all pages.
constexpr int kFormatPopup = 5, kAllPages = 7;
constexpr WPARAM kPngFormat = 2, kEpsFormat = 4;

std::string Head(const std::string& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes.substr(0, static_cast<size_t>(in.gcount()));
}

class FileCommandsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        score = WriteTwoPageScore("menuett.mus");
    }
    // The files of the test's folder.
    long Files() const { return std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()); }
    int AskedKind() const { return ui->fileQuestions.empty() ? 0 : ui->fileQuestions.back().dialogKind; }
    // The export options dialog of Export Graphic, set to a format, every page, a file asked for each page.
    void ExportGraphic(WPARAM format) {
        WindowCore::SetDialogRobot([&](HWND dialog, int id) {
            if (id != kExportOptionsTemplate)
                return;
            SendDlgItemMessageW(dialog, kFormatPopup, CB_SETCURSEL, format, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFormatPopup, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, kFormatPopup)));
            SendMessageW(GetDlgItem(dialog, kAllPages), BM_CLICK, 0, 0);
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        Command(kCmdFileExportGraphic);
        WindowCore::SetDialogRobot(nullptr);
    }

    std::u16string score;
};

} // namespace

TEST_F(FileCommandsTest, OpenOpensEveryChosenScoreAndACancelNothing) {
    const std::u16string second = WriteTwoPageScore("trio.mus");
    Command(kCmdFileOpen);
    EXPECT_EQ(AskedKind(), DialogKind::OpenScore);
    EXPECT_TRUE(ui->fileQuestions.back().multiSelect);
    EXPECT_EQ(GetActiveScoreDocument(), nullptr) << "a cancelled dialog opens nothing";

    ui->fileAnswers.push_back({{score, second}, 0, false});
    Command(kCmdFileOpen);
    CScorvoDoc* active = GetActiveScoreDocument();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(Narrow(active->GetTitle()), "trio.mus");
    EXPECT_NE(FindDocumentByKey(static_cast<int16_t>(active->GetDocumentKey() - 1)), nullptr) << "both are open";
}

TEST_F(FileCommandsTest, OpenRefusesAFileThatIsNoScoreAndTakesTheNextChoice) {
    folder.Write("notes.txt", std::string(64, 'n'));
    ui->AnswerFile(folder.WideFile("notes.txt"));
    ui->AnswerFile(score);
    Command(kCmdFileOpen);
    ASSERT_EQ(ui->fileQuestions.size(), 1u);
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::u16string& text = ui->messages[0].text;
    EXPECT_NE(text.find(u"is not of a kind"), std::u16string::npos) << std::string(text.begin(), text.end());
    ASSERT_NE(GetActiveScoreDocument(), nullptr);
    EXPECT_EQ(Narrow(GetActiveScoreDocument()->GetTitle()), "menuett.mus");
}

TEST_F(FileCommandsTest, SaveAsWritesTheChosenFileInTheChosenFilterKind) {
    CScorvoDoc* document = Open(score);
    ASSERT_NE(document, nullptr);
    Command(kCmdFileSaveAs);
    EXPECT_EQ(AskedKind(), DialogKind::SaveScoreAs);
    EXPECT_TRUE(ui->fileQuestions.back().save);
    EXPECT_EQ(ui->fileQuestions.back().name, score) << "the score's own name to start from";
    EXPECT_FALSE(fs::exists(folder.File("copy.mus"))) << "a cancelled dialog writes nothing";

    ui->AnswerFile(folder.WideFile("copy.mus"));
    Command(kCmdFileSaveAs);
    EXPECT_EQ(Head(folder.File("copy.mus"), 8), "MENSOR B");
    EXPECT_EQ(Narrow(document->GetTitle()), "copy.mus");

    // The MIDI filter writes a Standard MIDI File.
    ui->AnswerFile(folder.WideFile("copy.mid"), 2);
    Command(kCmdFileSaveAs);
    EXPECT_EQ(Head(folder.File("copy.mid"), 4), "MThd");
}

TEST_F(FileCommandsTest, SaveAsUnderAMidiOrTransportNameWritesThatKindAndTheScoreKeepsItsFile) {
    CScorvoDoc* document = Open(score);
    ASSERT_NE(document, nullptr);
    const int16_t key = document->GetDocumentKey();
    SetDocumentDirtyValue(key, kDocumentChanged);
    // The score filter stays chosen: the names' extensions say the kinds.
    struct Case {
        const char* name;
        const char* head;
    } cases[] = {{"copy.mid", "MThd"}, {"copy.MIDI", "MThd"}, {"copy.mtf", "MENSOR T"}};
    for (const Case& c : cases) {
        ui->AnswerFile(folder.WideFile(c.name), 0);
        Command(kCmdFileSaveAs);
        EXPECT_EQ(Head(folder.File(c.name), std::string(c.head).size()), c.head) << c.name;
        EXPECT_EQ(Narrow(document->GetTitle()), "menuett.mus") << c.name;
        EXPECT_EQ(std::u16string(EDOCREC(key).file.path), score) << c.name;
        EXPECT_EQ(GetDocumentDirtyValue(key), kDocumentChanged) << c.name << ": the score's changes are still unsaved";
    }
    // Its next Save writes the score into its own file, without asking.
    const size_t asked = ui->fileQuestions.size();
    Command(kCmdFileSave);
    EXPECT_EQ(ui->fileQuestions.size(), asked);
    EXPECT_EQ(Head(folder.File("menuett.mus"), 8), "MENSOR B");
    EXPECT_EQ(GetDocumentDirtyValue(key), kDocumentUnchanged);

    // A score opened untitled from an older file stays untitled: its next Save asks rather than overwrite that file.
    EDOCREC older(key);
    older.untitledNumber = 1;
    older.StoreAt(key);
    ui->AnswerFile(folder.WideFile("older.mid"), 0);
    Command(kCmdFileSaveAs);
    EXPECT_EQ(Head(folder.File("older.mid"), 4), "MThd");
    EXPECT_EQ(EDOCREC(key).untitledNumber, 1);
    Command(kCmdFileSave);
    EXPECT_EQ(ui->fileQuestions.size(), asked + 2) << "the save asked for a file";
}

TEST_F(FileCommandsTest, SavingAnUntitledScoreAsksForItsFile) {
    Command(32615); // File > New
    ASSERT_NE(GetActiveScoreDocument(), nullptr);
    const std::string title = Narrow(GetActiveScoreDocument()->GetTitle());
    ASSERT_FALSE(title.empty());
    Command(kCmdFileSave);
    EXPECT_EQ(AskedKind(), DialogKind::SaveUnnamedScore);
    EXPECT_EQ(Narrow(ui->fileQuestions.back().name), title + ".mus") << "the window's name to start from";
    ui->AnswerFile(folder.WideFile("new.mus"));
    Command(kCmdFileSave);
    EXPECT_EQ(Head(folder.File("new.mus"), 8), "MENSOR B");
}

TEST_F(FileCommandsTest, ExportPdfWritesTheChosenFile) {
    ASSERT_NE(Open(score), nullptr);
    const long before = Files();
    Command(kCmdFileExportPDF);
    EXPECT_EQ(AskedKind(), DialogKind::SavePdf);
    EXPECT_EQ(Files(), before) << "a cancelled dialog writes nothing";
    ui->AnswerFile(folder.WideFile("menuett.pdf"));
    Command(kCmdFileExportPDF);
    EXPECT_EQ(Head(folder.File("menuett.pdf"), 5), "%PDF-");
}

TEST_F(FileCommandsTest, ExportGraphicAsksAFileForEachPageOfItsFormat) {
    ASSERT_NE(Open(score), nullptr);
    ui->AnswerFile(folder.WideFile("one.png"));
    ui->AnswerFile(folder.WideFile("two.png"));
    ExportGraphic(kPngFormat);
    ASSERT_EQ(ui->fileQuestions.size(), 2u);
    EXPECT_EQ(AskedKind(), DialogKind::SavePng);
    for (const char* name : {"one.png", "two.png"})
        EXPECT_EQ(Head(folder.File(name), 4), "\x89PNG") << name;

    ui->AnswerFile(folder.WideFile("one.eps"));
    ui->AnswerFile(folder.WideFile("two.eps"));
    ExportGraphic(kEpsFormat);
    EXPECT_EQ(AskedKind(), DialogKind::SaveEps);
    // PostScript behind the header of its TIFF preview.
    for (const char* name : {"one.eps", "two.eps"})
        EXPECT_NE(folder.Read(name).find("%!PS-Adobe"), std::string::npos) << name;

    // A cancelled first page ends the export.
    const long before = Files();
    ExportGraphic(kPngFormat);
    EXPECT_EQ(Files(), before);
}

TEST_F(FileCommandsTest, TheLibraryCommandsAskForLibraryFiles) {
    ASSERT_NE(Open(score), nullptr);
    // The choice of what the library holds comes first: the articulations.
    WindowCore::SetDialogRobot([](HWND dialog, int id) {
        if (id != LibraryKindsDialog::kTemplate)
            return;
        CheckDlgButton(dialog, LibraryKindsDialog::kArticulationsBox, BST_CHECKED);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    ui->AnswerFile(folder.WideFile("marks.lib"));
    Command(kCmdFileSaveLibrary);
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(AskedKind(), DialogKind::SaveLibrary);
    ASSERT_TRUE(fs::exists(folder.File("marks.lib")));
    ui->AnswerFile(folder.WideFile("marks.lib"));
    Command(kCmdFileLoadLibrary);
    EXPECT_EQ(AskedKind(), DialogKind::OpenLibrary);
}
