// The status window of an upgrade: it names the file and the program that saved it, keeps its owner disabled while
// it is open and offers its button at the end; with wait it stays until the button is pressed. Opening a file of an
// older version shows it; a file of the current version does not.

#include "Scv/ScoreDialogs/ConversionStatusWindow.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/ConversionStatusWindow.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "support/CleanState.h"
#include "support/Mensor/File/OlderFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two tests drive the status window, one through its open and close functions and one through the
// opening of real files. The second puts a recorder between the file opener and the registered
// window service: calls are forwarded, and the window's texts and enabled states are read as soon
// as it is open, its end as soon as the close call returns. The fixture supplies a real owner
// window, because whether the owner is enabled is part of what is checked. The recorder sits in
// the registry for that one test, which registers the earlier service again in its last line.
std::u16string ItemText(HWND dialog, int item) {
    return DialogItemText(dialog, item, 256);
}

// The program's window, with what it showed when it opened and whether its owner was disabled then.
struct Shown {
    std::u16string file, savedBy;
    bool ownerDisabled = false, buttonEnabled = false;
    // Stays false until CloseWindow has run and found the window gone and the owner enabled again.
    bool closed = false;
};
// Adds one record for each window opened, so the size of shown is the number of windows. It does
// not own program, which must outlive it.
class RecordedWindow : public ConversionStatusServices {
public:
    explicit RecordedWindow(ConversionStatusServices* program) : program(program) {}
    HWND OpenWindow(HWND parent, std::u16string_view fileName, const char* savedBy, int* closed) override {
        // The forward comes first, because the items can be read only once the real window exists;
        // a null window adds no record.
        HWND window = program->OpenWindow(parent, fileName, savedBy, closed);
        if (window)
            shown.push_back({ItemText(window, ConversionStatus::kFileText),
                             ItemText(window, ConversionStatus::kSavedByText), !IsWindowEnabled(parent),
                             IsWindowEnabled(GetDlgItem(window, IDOK)) != 0});
        return window;
    }
    void CloseWindow(HWND parent, int* closed, HWND window, bool wait) override {
        program->CloseWindow(parent, closed, window, wait);
        // The record completed is the last one, so a close must follow a successful open; back()
        // on an empty vector is undefined.
        shown.back().closed = !IsWindow(window) && IsWindowEnabled(parent);
    }
    ConversionStatusServices* program;
    std::vector<Shown> shown;
};

class ConversionStatusWindowTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        // Dialog templates are looked up in the resource library during a test; TearDown sets the
        // module back to null.
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvConversionOwner";
        // The class outlives the test, so a later registration of the same name fails and window
        // creation uses the class already there; the result is therefore not checked.
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, u"ScvConversionOwner", u"owner", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_TRUE(owner);
    }
    void TearDown() override {
        DestroyWindow(owner);
        CDialog::SetTemplateModule(nullptr);
        CleanStateTest::TearDown();
    }
    HWND owner = nullptr;
};

TEST_F(ConversionStatusWindowTest, TheWindowNamesTheFileAndStaysUntilItsButtonIsPressed) {
    RegisterConversionStatusWindow();
    // Starts at neither 0 nor IDOK, so the 0 expected below shows that opening wrote it.
    int closed = -1;
    const MENSORFILE file("/scores/older/Old Song.scv");
    HWND window = OpenConversionStatusWindow(owner, file, "Scorvo 2002a", &closed);
    ASSERT_TRUE(window);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ItemText(window, ConversionStatus::kFileText),
              u"Converting Old Song.scv to the current version of the file format.");
    EXPECT_EQ(ItemText(window, ConversionStatus::kSavedByText), u"Scorvo 2002a");
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK))) << "nothing to close while the steps run";

    // Posted, not sent: the press waits in the queue for the message loop of the close call, which
    // with wait true returns only after it. Without it the test would hang there.
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    CloseConversionStatusWindow(owner, &closed, window, true);
    EXPECT_EQ(closed, IDOK);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(ConversionStatusWindowTest, OpeningAnOlderFileShowsTheWindowWhileItUpgrades) {
    RegisterConversionStatusWindow();
    // Registering returns the service that was there before, so passing null yields the program's
    // window, which the recorder then wraps and replaces.
    RecordedWindow recorded(RegisterSubsystem<ConversionStatusServices>(nullptr));
    RegisterSubsystem<ConversionStatusServices>(&recorded);
    ScratchFolder folder;
    using namespace OlderFiles;
    const struct {
        uint32_t version;
        bool show;
        size_t windows;
    } cases[] = {
        {0x0F000100, true, 1}, {0x0F000100, false, 0}, // the caller asks for none
    };
    for (const auto& c : cases) {
        recorded.shown.clear();
        folder.Write("old.scv", OlderScoreFile({c.version, c.version, c.version}, Container::Zlib, "", ""));
        ASSERT_GT(CreateDocumentSlot(), 0);
        MENSORFILE file(folder.File("old.scv").c_str());
        int32_t kind = 0;
        ASSERT_EQ(OpenScoreFile(owner, file, &kind, c.show, false, true), 0) << std::hex << c.version;
        ASSERT_EQ(recorded.shown.size(), c.windows) << std::hex << c.version;
        // Without a window there is no record 0 to read.
        if (c.windows == 0)
            continue;
        const Shown& shown = recorded.shown[0];
        EXPECT_EQ(shown.file, u"Converting old.scv to the current version of the file format.");
        EXPECT_FALSE(shown.savedBy.empty());
        EXPECT_TRUE(shown.ownerDisabled);
        EXPECT_FALSE(shown.buttonEnabled);
        EXPECT_TRUE(shown.closed) << "without wait the window goes when the upgrade ends";
    }
    // A file of the current version has nothing to upgrade.
    recorded.shown.clear();
    MENSORFILE current(folder.File("current.scv").c_str());
    ASSERT_EQ(current.Open(1), 0);
    // The program's own save makes a file of the current version; it is closed again before
    // OpenScoreFile opens it.
    ASSERT_EQ(SaveScoreFile(current, nullptr), 0);
    current.Close();
    ASSERT_GT(CreateDocumentSlot(), 0);
    int32_t kind = 0;
    // The show argument is true here, so it is the file's version and not the caller that keeps
    // the window away.
    ASSERT_EQ(OpenScoreFile(owner, current, &kind, true, false, true), 0);
    EXPECT_TRUE(recorded.shown.empty());
    // The recorder is a local object, so the registry must let go of it before the test returns.
    RegisterSubsystem(recorded.program);
}

} // namespace
