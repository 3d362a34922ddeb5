#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Heap.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UserInterface.h"
#include "support/CleanState.h"

#include <string>

namespace {

HWND Window(uintptr_t n) {
    return reinterpret_cast<HWND>(n);
}

// Keeps what the windows looked like while each box was up, and moves the focus away as a box does.
class WindowWatchingUi : public RecordingUiService {
public:
    struct During {
        bool mainEnabled, instrumentListEnabled;
    };
    std::vector<During> during;
    HWND focusDuringBox = nullptr;

    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override {
        during.push_back({mainEnabled, instrumentListEnabled});
        focus = focusDuringBox;
        return RecordingUiService::MessageBox(owner, text, caption, type);
    }
};

class AlertsTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        watcher.hasMainWindow = true;
        watcher.hasInstrumentListWindow = true;
        SetUiService(&watcher);
    }
    static std::u16string Text(UINT id) {
        WCHAR text[350];
        return LoadStringResource(id, text, 350);
    }
    WindowWatchingUi watcher;
};

TEST_F(AlertsTest, ShowsTheFormattedTextUnderTheProgramsName) {
    int result = AlertBox(nullptr, MB_YESNO | MB_ICONQUESTION | 0x40000, 0, u"%s has %d parts", u"Score", 3);
    EXPECT_EQ(result, IDYES);
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.messages[0].text, u"Score has 3 parts");
    EXPECT_EQ(watcher.messages[0].caption, Text(ProgramString::ProgramName));
    EXPECT_EQ(watcher.messages[0].type, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
    EXPECT_EQ(watcher.beeps, std::vector<UINT>{MB_ICONQUESTION});
}

TEST_F(AlertsTest, TakesTheFormatFromAStringId) {
    AlertBox(nullptr, MB_ICONEXCLAMATION, LibraryString::LibraryName);
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.messages[0].text, Text(LibraryString::LibraryName));
}

TEST_F(AlertsTest, ANullFormatShowsNothingAndAnswersZero) {
    watcher.focus = Window(0x77);
    EXPECT_EQ(AlertBox(nullptr, MB_ICONEXCLAMATION, 0, static_cast<const WCHAR*>(nullptr)), 0);
    EXPECT_TRUE(watcher.messages.empty());
    EXPECT_TRUE(watcher.mainEnabled);
    EXPECT_EQ(watcher.focus, Window(0x77));
    EXPECT_EQ(AlertBoxA(nullptr, MB_ICONEXCLAMATION, 0, static_cast<const char*>(nullptr)), 0);
    EXPECT_TRUE(watcher.messages.empty());
}

TEST_F(AlertsTest, ALongTextIsShownWhole) {
    std::u16string longText(1000, u'w');
    longText[0] = u'A';
    longText[999] = u'Z';
    AlertBox(nullptr, 0, 0, u"%s", longText.c_str());
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.messages[0].text, longText);

    std::string narrow(1000, 'n');
    AlertBoxA(nullptr, 0, 0, "%s!", narrow.c_str());
    ASSERT_EQ(watcher.messages.size(), 2u);
    EXPECT_EQ(watcher.messages[1].text, std::u16string(1000, u'n') + u"!");
}

TEST_F(AlertsTest, ALongTextWithoutMemoryShowsNothing) {
    std::u16string longText(1000, u'w');
    HeapFailNextAllocations(1);
    EXPECT_EQ(AlertBox(nullptr, 0, 0, u"%s", longText.c_str()), 0);
    EXPECT_TRUE(watcher.messages.empty());
    EXPECT_TRUE(watcher.mainEnabled);
    EXPECT_TRUE(watcher.instrumentListEnabled);
}

TEST_F(AlertsTest, TheOwnerIsNotDisabledAndEveryDisabledWindowComesBack) {
    AlertBox(RecordingUiService::MainHandle(), MB_OK, 0, u"x");
    ASSERT_EQ(watcher.during.size(), 1u);
    EXPECT_TRUE(watcher.during[0].mainEnabled);
    EXPECT_FALSE(watcher.during[0].instrumentListEnabled);
    EXPECT_TRUE(watcher.mainEnabled);
    EXPECT_TRUE(watcher.instrumentListEnabled);

    AlertBox(nullptr, MB_OK, 0, u"y");
    ASSERT_EQ(watcher.during.size(), 2u);
    EXPECT_FALSE(watcher.during[1].mainEnabled);
    EXPECT_FALSE(watcher.during[1].instrumentListEnabled);
    EXPECT_TRUE(watcher.mainEnabled);
    EXPECT_TRUE(watcher.instrumentListEnabled);
}

TEST_F(AlertsTest, AWindowDisabledBeforeTheBoxStaysDisabled) {
    watcher.instrumentListEnabled = false;
    AlertBox(nullptr, MB_OK, 0, u"x");
    EXPECT_TRUE(watcher.mainEnabled);
    EXPECT_FALSE(watcher.instrumentListEnabled);
}

TEST_F(AlertsTest, WithoutAnOwnerTheFocusedWindowOwnsTheBoxAndGetsTheFocusBack) {
    watcher.focus = Window(0x55);
    watcher.focusDuringBox = Window(0x66);
    AlertBox(nullptr, MB_OK, 0, u"x");
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.messages[0].owner, Window(0x55));
    EXPECT_EQ(watcher.focus, Window(0x55));
}

TEST_F(AlertsTest, LowNibbleNineAsksContinueOrRetryWithoutBeeping) {
    EXPECT_EQ(AlertBox(nullptr, kContinueRetryAlert | MB_ICONEXCLAMATION, LibraryString::LibraryName), IDCONTINUE);
    watcher.retryAnswer = true;
    EXPECT_EQ(AlertBox(nullptr, kContinueRetryAlert, LibraryString::LibraryName), IDRETRY);
    EXPECT_EQ(AlertBoxA(nullptr, kContinueRetryAlert, LibraryString::LibraryName), IDRETRY);
    EXPECT_TRUE(watcher.beeps.empty());
    EXPECT_TRUE(watcher.messages.empty());
    ASSERT_EQ(watcher.questions.size(), 3u);
    EXPECT_EQ(watcher.questions[0], Text(LibraryString::LibraryName));
}

TEST_F(AlertsTest, TheNarrowAlertHasTheNarrowCaption) {
    AlertBoxA(nullptr, MB_ICONINFORMATION, 0, "%s: %d", "Bars", 12);
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.messages[0].text, u"Bars: 12");
    EXPECT_EQ(watcher.messages[0].caption, Text(ProgramString::ProgramName));
}

TEST_F(AlertsTest, OnlyTheFirstBufferOverrunIsReported) {
    ReportBufferOverrun(10);
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.messages[0].text, Text(LibraryString::TextBufferOverrunAlert));
    EXPECT_FALSE(watcher.messages[0].text.empty());
    EXPECT_EQ(watcher.messages[0].type, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    EXPECT_EQ(watcher.closeRequests, 0) << "the report never closes the main window";

    ReportBufferOverrun(20);
    EXPECT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.closeRequests, 0);
}

TEST_F(AlertsTest, GlobalBlocksWarnWhenMemoryRunsOut) {
    HGLOBAL block = AllocGlobalOrWarn(32);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(watcher.messages.empty());
    GlobalFree(block);

    watcher.focus = Window(0x44);
    HeapFailNextAllocations(1);
    EXPECT_EQ(AllocGlobalOrWarn(32), nullptr);
    ASSERT_EQ(watcher.messages.size(), 1u);
    EXPECT_EQ(watcher.messages[0].text, u"Out of global memory");
    EXPECT_EQ(watcher.messages[0].caption, u"Scorvo");
    EXPECT_EQ(watcher.messages[0].type, MB_ICONERROR);
    EXPECT_EQ(watcher.messages[0].owner, Window(0x44));
}

} // namespace
