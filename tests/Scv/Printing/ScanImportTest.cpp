// Scanned music through the outside recognition library: a missing library, the options handed back from the
// second scan on, a failed recognition, the main menu's lock, and the hand-over of interchange files.
#include "Scv/Printing/ScanImport.h"

#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/Files.h"
#include "support/CleanState.h"
#include "support/RecordingUiService.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records messages like its base class but hands out a window chosen by the fixture, since the
// menu test needs a real window that can carry a menu bar.
class ScanUi : public RecordingUiService {
public:
    HWND main = nullptr;
    HWND MainWindow() override { return main; }
};

class ScanImportTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvTestScanFrame";
        RegisterClassW(&wc);
        scanUi.main =
            CreateWindowExW(0, u"ScvTestScanFrame", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetUiService(&scanUi);
        ASSERT_TRUE(SetProgramFolderPath(kFolderTemp, 0, temp.Path().u16string().c_str()));
        // Built here rather than as a plain member because its value needs the scratch folder's
        // path. As the last member it is destroyed first, so the variable does not outlast that
        // folder.
        log.emplace("FAKE_SCANNER_LOG", temp.File("scanner-calls.txt").c_str());
    }
    void TearDown() override {
        // The service is a member of this fixture, so the program must let go of the pointer
        // before the fixture is destroyed.
        SetUiService(nullptr);
        CleanStateTest::TearDown();
    }
    // Chooses the folder in which the program looks for the library. For a missing library it is
    // the scratch folder, which holds none.
    void UseScanner(bool present) {
        // The empty u"" in front joins with the macro's plain literal and makes the whole a UTF-16
        // literal.
        const std::u16string folder = present ? std::u16string(u"" SCV_FAKE_SCANNER_DIR) : temp.Path().u16string();
        ASSERT_TRUE(SetProgramFolderPath(kFolderComponents, 0, folder.c_str()));
    }
    // Returns the logged calls and deletes the log, so the next call reports just what happened in
    // between.
    std::vector<std::string> Calls() {
        std::vector<std::string> lines;
        std::istringstream in(temp.Read("scanner-calls.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::filesystem::remove(temp.Path() / "scanner-calls.txt");
        return lines;
    }
    // The result's name directly in the temporary folder. ScanAndImport is expected to avoid it,
    // while the tests that call RunScanner themselves pass it.
    std::string Result() const { return temp.File("temp.xml"); }
    // What is left in the temporary folder besides the scanner's log.
    std::vector<std::string> LeftInTemp() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
            if (entry.path().filename() != "scanner-calls.txt")
                names.push_back(entry.path().filename().string());
        return names;
    }
    // The path a recognition was started with, checked to name "temp.xml" in a folder of its own inside the
    // temporary folder.
    static std::string StartedPath(const std::string& call) {
        const std::string prefix = "start ";
        EXPECT_EQ(call.rfind(prefix, 0), 0u) << call;
        // A failed EXPECT does not leave the function. The min keeps substr from throwing when the
        // call is shorter than the prefix.
        return call.substr(std::min(call.size(), prefix.size()));
    }
    ScratchFolder temp;
    ScanUi scanUi;
    std::optional<ScopedEnvironment> log;
};

} // namespace

TEST_F(ScanImportTest, AMissingLibraryIsReportedAndNothingRuns) {
    UseScanner(false);
    ScanAndImport(false);
    ASSERT_EQ(scanUi.messages.size(), 1u);
    EXPECT_NE(scanUi.messages[0].text.find(u"SSLite.dll"), std::u16string::npos);
    EXPECT_TRUE(LeftInTemp().empty());
}

TEST_F(ScanImportTest, TheOptionsReadBackAfterAScanAreHandedToTheNext) {
    UseScanner(true);
    const std::filesystem::path before = std::filesystem::current_path();
    ScanAndImport(false);
    // The current folder belongs to the whole process, so a change left behind would misdirect
    // relative paths elsewhere.
    EXPECT_EQ(std::filesystem::current_path(), before) << "the library's change of folder is undone";
    const std::vector<std::string> first = Calls();
    ASSERT_EQ(first.size(), 1u) << "the first scan sets no options";
    const std::filesystem::path started = StartedPath(first[0]);
    EXPECT_EQ(started.filename(), "temp.xml");
    EXPECT_EQ(started.parent_path().parent_path(), temp.Path()) << "a folder of its own in the temporary folder";
    // The recognised file went to the interchange plug-in, which is not loaded here, and was deleted with its folder.
    ASSERT_EQ(scanUi.messages.size(), 1u);
    EXPECT_NE(scanUi.messages[0].text.find(u"xmlbridge"), std::u16string::npos);
    EXPECT_TRUE(LeftInTemp().empty());
    // The settings command hands the options over without a recognition.
    ScanAndImport(true);
    ScanAndImport(false);
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round) {
        for (int id : {0x100, 0x200, 0x201, 0x202, 0x300, 0x301, 0x1000, 0x1001, 0x1002, 0x1100})
            expected.push_back("set " + std::to_string(id) + " " + std::to_string(id + 100000));
        expected.push_back("set " + std::to_string(0x1101) + " text-1");
    }
    std::vector<std::string> calls = Calls();
    // Two rounds of 11 options and one start make 23 calls.
    ASSERT_EQ(calls.size(), expected.size() + 1);
    // Called for its check of the prefix. The path itself is taken off the list before the
    // comparison, since the name of the scan's own folder is not known beforehand.
    StartedPath(calls.back());
    calls.pop_back();
    EXPECT_EQ(calls, expected);
}

// Another user's link under the result's old fixed name in the shared temporary folder: the scan writes its result
// in a folder that only this process could make, never through the link.
TEST_F(ScanImportTest, TheResultIsWrittenInAFolderOfItsOwnNeverThroughAPlantedLink) {
    UseScanner(true);
    temp.Write("victim.txt", "another user's file");
    std::filesystem::create_symlink(temp.File("victim.txt"), Result());
    ScanAndImport(false);
    // Writing to the link would have replaced this text, so its survival shows that the result
    // went elsewhere.
    EXPECT_EQ(temp.Read("victim.txt"), "another user's file");
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    const std::filesystem::path started = StartedPath(calls[0]);
    EXPECT_NE(started, std::filesystem::path(Result()));
    EXPECT_FALSE(std::filesystem::exists(started.parent_path())) << "the private folder is removed after the import";
    // is_symlink looks at the link itself and not at its target: the clean-up after the scan must
    // leave it in place.
    EXPECT_TRUE(std::filesystem::is_symlink(Result()));
}

TEST_F(ScanImportTest, AFailedRecognitionImportsNothingAndKeepsTheOptions) {
    UseScanner(true);
    {
        const ScopedEnvironment answer("FAKE_SCANNER_ANSWER", "3");
        EXPECT_FALSE(RunScanner(temp.WideFile("temp.xml").c_str(), false));
    }
    EXPECT_TRUE(scanUi.messages.empty());
    // RunScanner uses the path it is given as it stands; the folder of its own is made by
    // ScanAndImport.
    EXPECT_EQ(Calls(), std::vector<std::string>{"start " + Result()});
    EXPECT_TRUE(RunScanner(temp.WideFile("temp.xml").c_str(), false));
    // Had the failed run read the options back, 11 set calls would stand before this start.
    EXPECT_EQ(Calls().size(), 1u) << "still no options to hand back";
}

TEST_F(ScanImportTest, TheMenuItemsAScanDisabledComeBackAndOnlyThose) {
    HMENU bar = CreateMenu();
    for (const char16_t* name : {u"File", u"Edit", u"View"})
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), name);
    SetMenu(scanUi.main, bar);
    // Edit is disabled before the scan, so that the test can tell an item the scan locked from one
    // that was locked already.
    EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED);
    const uint32_t mask = DisableMainMenu(scanUi.main);
    // Bit i stands for the item at position i that this call disabled: File and View give bits 0
    // and 2, while Edit leaves bit 1 clear. RestoreMainMenu needs this mask to leave Edit grey.
    EXPECT_EQ(mask, 0b101u);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_TRUE(GetMenuState(bar, i, MF_BYPOSITION) & MF_GRAYED) << i;
    RestoreMainMenu(scanUi.main, mask);
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(bar, 2, MF_BYPOSITION) & MF_GRAYED);
    // Without a main window there is nothing to disable, and the mask is empty.
    EXPECT_EQ(DisableMainMenu(nullptr), 0u);
}

TEST_F(ScanImportTest, OnlyInterchangeFilesGoToThePlugIn) {
    // The blanks at the end make the file longer; the text file is likewise long enough to be
    // examined, so its refusal rests on its content.
    temp.Write("score.xml", "<?xml version=\"1.0\"?>\n<score/>\n" + std::string(40, ' '));
    temp.Write("notes.txt", "plain text that no kind test knows, long enough to be read\n");
    MENSORFILE xml(temp.WideFile("score.xml").c_str()), text(temp.WideFile("notes.txt").c_str());
    // True says that the file was taken for an interchange score. The one message comes from the
    // hand-over, and the count staying at 1 shows that the text file did not get that far.
    EXPECT_TRUE(ImportIfInterchangeScore(xml));
    EXPECT_EQ(scanUi.messages.size(), 1u);
    EXPECT_FALSE(ImportIfInterchangeScore(text));
    EXPECT_EQ(scanUi.messages.size(), 1u);
}
