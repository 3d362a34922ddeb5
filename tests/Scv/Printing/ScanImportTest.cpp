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
        log.emplace("FAKE_SCANNER_LOG", temp.File("scanner-calls.txt").c_str());
    }
    void TearDown() override {
        SetUiService(nullptr);
        CleanStateTest::TearDown();
    }
    void UseScanner(bool present) {
        const std::u16string folder = present ? std::u16string(u"" SCV_FAKE_SCANNER_DIR) : temp.Path().u16string();
        ASSERT_TRUE(SetProgramFolderPath(kFolderComponents, 0, folder.c_str()));
    }
    std::vector<std::string> Calls() {
        std::vector<std::string> lines;
        std::istringstream in(temp.Read("scanner-calls.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::filesystem::remove(temp.Path() / "scanner-calls.txt");
        return lines;
    }
    std::string Result() const { return temp.File("temp.xml"); }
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
    EXPECT_FALSE(std::filesystem::exists(Result()));
}

TEST_F(ScanImportTest, TheOptionsReadBackAfterAScanAreHandedToTheNext) {
    UseScanner(true);
    const std::filesystem::path before = std::filesystem::current_path();
    ScanAndImport(false);
    EXPECT_EQ(std::filesystem::current_path(), before) << "the library's change of folder is undone";
    EXPECT_EQ(Calls(), std::vector<std::string>{"start " + Result()}) << "the first scan sets no options";
    // The recognised file went to the interchange plug-in, which is not loaded here, and was deleted.
    ASSERT_EQ(scanUi.messages.size(), 1u);
    EXPECT_NE(scanUi.messages[0].text.find(u"xmlbridge"), std::u16string::npos);
    EXPECT_FALSE(std::filesystem::exists(Result()));
    // The settings command hands the options over without a recognition.
    ScanAndImport(true);
    ScanAndImport(false);
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round) {
        for (int id : {0x100, 0x200, 0x201, 0x202, 0x300, 0x301, 0x1000, 0x1001, 0x1002, 0x1100})
            expected.push_back("set " + std::to_string(id) + " " + std::to_string(id + 100000));
        expected.push_back("set " + std::to_string(0x1101) + " text-1");
    }
    expected.push_back("start " + Result());
    EXPECT_EQ(Calls(), expected);
}

TEST_F(ScanImportTest, AFailedRecognitionImportsNothingAndKeepsTheOptions) {
    UseScanner(true);
    {
        const ScopedEnvironment answer("FAKE_SCANNER_ANSWER", "3");
        EXPECT_FALSE(RunScanner(temp.WideFile("temp.xml").c_str(), false));
    }
    EXPECT_TRUE(scanUi.messages.empty());
    EXPECT_EQ(Calls(), std::vector<std::string>{"start " + Result()});
    EXPECT_TRUE(RunScanner(temp.WideFile("temp.xml").c_str(), false));
    EXPECT_EQ(Calls().size(), 1u) << "still no options to hand back";
}

TEST_F(ScanImportTest, TheMenuItemsAScanDisabledComeBackAndOnlyThose) {
    HMENU bar = CreateMenu();
    for (const char16_t* name : {u"File", u"Edit", u"View"})
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), name);
    SetMenu(scanUi.main, bar);
    EnableMenuItem(bar, 1, MF_BYPOSITION | MF_GRAYED);
    const uint32_t mask = DisableMainMenu(scanUi.main);
    EXPECT_EQ(mask, 0b101u);
    for (UINT i = 0; i < 3; ++i)
        EXPECT_TRUE(GetMenuState(bar, i, MF_BYPOSITION) & MF_GRAYED) << i;
    RestoreMainMenu(scanUi.main, mask);
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(bar, 2, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(DisableMainMenu(nullptr), 0u);
}

TEST_F(ScanImportTest, OnlyInterchangeFilesGoToThePlugIn) {
    temp.Write("score.xml", "<?xml version=\"1.0\"?>\n<score/>\n" + std::string(40, ' '));
    temp.Write("notes.txt", "plain text that no kind test knows, long enough to be read\n");
    MENSORFILE xml(temp.WideFile("score.xml").c_str()), text(temp.WideFile("notes.txt").c_str());
    EXPECT_TRUE(ImportIfInterchangeScore(xml));
    EXPECT_EQ(scanUi.messages.size(), 1u);
    EXPECT_FALSE(ImportIfInterchangeScore(text));
    EXPECT_EQ(scanUi.messages.size(), 1u);
}
