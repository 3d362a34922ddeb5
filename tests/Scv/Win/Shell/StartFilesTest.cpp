// What a start does with the files it is given: each file that cannot be opened is named with the reason in one
// alert and the main window stays (a print run names it on one line and ends with exit code 2); the files that a
// second start hands over are treated alike by the running program; a start without a display and without the
// print switch says so and ends; and a start writes nothing of the desktop's into the user's data folder.

#include "ProgramFixture.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Win/Prefs/Folders.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Utf8(std::u16string_view text) {
    std::string utf8;
    WideToMultiByteText(CP_UTF8, 0, text, utf8);
    return utf8;
}

// The alert of an engine error for a file, as the engine's table words it.
std::u16string AlertText(int code, const std::u16string& path) {
    WCHAR format[kEngineErrorTextLength + 1] = {};
    MensorErrorText(code, format, kEngineErrorTextLength + 1);
    WCHAR text[kEngineErrorTextLength + MAX_PATH];
    _snwprintf_s(text, std::size(text), _TRUNCATE, format, path.c_str());
    return text;
}

// A file the program cannot open, in the test's folder, and the engine error its alert shows.
struct BadFile {
    std::string name;
    int code;
};

class StartFilesTest : public ProgramTest {
protected:
    // Every kind of file that cannot be opened.
    std::vector<BadFile> MakeBadFiles() {
        WriteTwoPageScore("whole.mus");
        const std::string score = folder.Read("whole.mus");
        std::filesystem::create_directory(folder.Path() / "folder.mus");
        folder.Write("empty.mus", "");
        folder.Write("cut.mus", score.substr(0, score.size() / 2));
        folder.Write("head.mus", score.substr(0, 20));
        folder.Write("words.mid", "Words, not notes.\n");
        folder.Write("letter.mid", "Dear reader, this is a letter and no tune at all.\n");
        folder.Write("cut.mid", std::string("MThd\0\0\0\x06\0", 9));
        return {{"gone.mus", MensorError::FileNotFound},  {"folder.mus", MensorError::IsFolder},
                {"empty.mus", MensorError::EmptyFile},    {"cut.mus", MensorError::CutShort},
                {"head.mus", MensorError::CutShort},      {"words.mid", MensorError::NotMidiFile},
                {"letter.mid", MensorError::NotMidiFile}, {"cut.mid", MensorError::Damaged}};
    }
    std::u16string PathOf(const BadFile& bad) const { return folder.WideFile(bad.name); }
};

// Started on a file that cannot be opened, the program once destroyed its main window and went on using it.
TEST_F(StartFilesTest, AFileThatCannotBeOpenedIsNamedWithTheReasonAndTheMainWindowStays) {
    const std::u16string song = WriteTwoPageScore("song.mus");
    for (const BadFile& bad : MakeBadFiles()) {
        SCOPED_TRACE(bad.name);
        ui->messages.clear();
        ASSERT_TRUE(Start({folder.File(bad.name)}, true));
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(Utf8(ui->messages[0].text), Utf8(AlertText(bad.code, PathOf(bad))));
        EXPECT_EQ(ui->messages[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        ASSERT_NE(Main(), nullptr);
        EXPECT_TRUE(::IsWindowVisible(Main()->m_hWnd));
        EXPECT_EQ(SVDocList().Next(), nullptr);
        // The program goes on as after any start.
        EXPECT_NE(Open(song), nullptr);
        EXPECT_EQ(Stop(), ExitCode::Ok);
    }
}

// While the message about a file of the command line is shown, the bars show that there is nothing to save.
TEST_F(StartFilesTest, TheBarsShowTheCommandsStatesBehindTheMessageAboutAFile) {
    folder.Write("empty.mus", "");
    bool saveEnabledWhileShown = true;
    ui->onMessage = [&](const RecordingUiService::Shown&) {
        saveEnabledWhileShown = FileToolbarEnables(*Main(), kCmdFileSave);
    };
    ASSERT_TRUE(Start({folder.File("empty.mus")}, true));
    ui->onMessage = nullptr;
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_FALSE(saveEnabledWhileShown);
}

// The files that open still open, each file that does not is named once.
TEST_F(StartFilesTest, EveryFileOfTheCommandLineIsOpenedOrNamed) {
    const std::u16string song = WriteTwoPageScore("song.mus");
    folder.Write("empty.mus", "");
    ASSERT_TRUE(Start({folder.File("gone.mus"), folder.File("song.mus"), folder.File("empty.mus")}, true));
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_EQ(ui->messages[0].text, AlertText(MensorError::FileNotFound, folder.WideFile("gone.mus")));
    EXPECT_EQ(ui->messages[1].text, AlertText(MensorError::EmptyFile, folder.WideFile("empty.mus")));
    CScorvoDoc* document = SVDocList().Next();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Narrow(document->GetTitle()), "song.mus");
}

TEST_F(StartFilesTest, APrintRunNamesTheFileWithTheReasonOnOneLineAndEndsWithCodeTwo) {
    const std::u16string song = WriteTwoPageScore("song.mus");
    const std::vector<BadFile> bad = MakeBadFiles();
    for (const BadFile& b : {bad[0], bad[3]}) {
        SCOPED_TRACE(b.name);
        std::filesystem::remove(folder.Path() / "song.pdf");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Start({"-p", folder.File("song.mus"), folder.File(b.name)}, true));
        // The run closes its main window from its message loop, and ends with the code.
        EXPECT_EQ(app->Run(), ExitCode::FileFailed);
        app.reset();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "scorvo: " + Utf8(AlertText(b.code, PathOf(b))) + "\n");
        EXPECT_EQ(ui->messages.size(), 0u) << "nothing waits for an answer";
        // A name that matched no file is told before the files are printed.
        EXPECT_EQ(std::filesystem::exists(folder.Path() / "song.pdf"), b.code != MensorError::FileNotFound);
    }
}

TEST_F(StartFilesTest, ABadFileHandedToTheRunningProgramIsNamedWithTheReasonThere) {
    ASSERT_TRUE(Start());
    for (const BadFile& bad : MakeBadFiles()) {
        SCOPED_TRACE(bad.name);
        ui->messages.clear();
        ASSERT_TRUE(HandOff(u"\"" + PathOf(bad) + u"\""));
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(Utf8(ui->messages[0].text), Utf8(AlertText(bad.code, PathOf(bad))));
        ASSERT_NE(Main(), nullptr);
        EXPECT_EQ(SVDocList().Next(), nullptr);
    }
}

// While a modal dialog is up a hand-off is taken, so that the later start ends, and its file opens once the dialog
// has gone.
TEST_F(StartFilesTest, AHandOffWaitsForTheModalDialogToEnd) {
    ASSERT_TRUE(Start());
    const std::u16string song = WriteTwoPageScore("song.mus");
    ::EnableWindow(Main()->m_hWnd, FALSE);
    ASSERT_TRUE(HandOff(u"\"" + song + u"\"")) << "the later start has its answer";
    EXPECT_EQ(SVDocList().Next(), nullptr) << "the file waits for the dialog";
    EXPECT_FALSE(app->TakeHandOff());
    ::EnableWindow(Main()->m_hWnd, TRUE);
    EXPECT_TRUE(app->TakeHandOff());
    CScorvoDoc* document = SVDocList().Next();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Narrow(document->GetTitle()), "song.mus");
}

// The program's own data folder lives in the user's data folder; nothing else is written there, no desktop entry
// and no file types.
TEST_F(StartFilesTest, AStartWritesNothingOfTheDesktopsIntoTheUsersDataFolder) {
    ASSERT_TRUE(Start());
    const std::filesystem::path own = Utf8(GetUserDataRoot(false));
    Stop();
    const std::filesystem::path data = folder.Path() / "data";
    ASSERT_TRUE(std::filesystem::is_directory(own)) << own;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string path = entry.path().string();
        const bool onTheWay = own.string().rfind(path, 0) == 0, inside = path.rfind(own.string(), 0) == 0;
        EXPECT_TRUE(onTheWay || inside) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(data / "applications"));
    EXPECT_FALSE(std::filesystem::exists(data / "mime"));
}

// The program itself, started as a user would start it on a machine without a display.
using ProgramWithoutDisplayTest = CleanStateTest;
TEST_F(ProgramWithoutDisplayTest, SaysInOneLineThatItNeedsADisplayOrThePrintSwitchAndEndsWithCodeTwo) {
    ScratchFolder folder;
    folder.Write("song.mus", "");
    const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=" + folder.File("home") +
                                    " XDG_DATA_HOME=" + folder.File("data") +
                                    " XDG_CONFIG_HOME=" + folder.File("config") + " ";
    const std::string command = environment + SCV_PROGRAM_FILE + " -i" + folder.File("scorvo.INI") + " " +
                                folder.File("song.mus") + " 2>" + folder.File("said") + "; echo $?";
    EXPECT_EQ(RunCommand(command), "2\n") << "nothing on the standard output, exit code 2";
    EXPECT_EQ(folder.Read("said"), Utf8(CachedStringResource(ProgramString::NoDisplayLine)) + "\n");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 2u) << "nothing written besides the score and what the program said";
}

// "--help" is not the switches h, e, l and p (a print run of nothing): it prints how the program is started.
TEST_F(ProgramWithoutDisplayTest, HelpPrintsHowTheProgramIsStartedAndEnds) {
    ScratchFolder folder;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + folder.File("home") + " " + SCV_PROGRAM_FILE + " --help; echo $?";
    const std::string said = RunCommand(command);
    EXPECT_EQ(said.rfind("Usage: scorvo [-p] [-n] [-z] [-iSETTINGS] [FILE...]\n", 0), 0u) << said;
    EXPECT_NE(said.find("  --help      print this text and end\n0\n"), std::string::npos) << "the whole text, code 0";
}

} // namespace
