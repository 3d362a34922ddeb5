// An export whose work throws answers its failure code to the host and the host goes on.
#include "audio/Sonarel.h"

#include "BankAndSongTest.h"
#include "SmfBuilder.h"
#include "SoundFontBuilder.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

// A user interface that fails the first thing the save asks of it: the window that has the focus.
class FailingUiService : public RecordingUiService {
public:
    HWND GetFocusWindow() override {
        fail();
        return nullptr;
    }
    std::function<void()> fail;
};

class SonarelExportFailuresTest : public BankAndSongTest {
protected:
    void SetUp() override {
        BankAndSongTest::SetUp();
        SetUiService(&failing);
    }
    void TearDown() override {
        SetUiService(nullptr);
        BankAndSongTest::TearDown();
    }

    FailingUiService failing;
};

TEST_F(SonarelExportFailuresTest, ASaveWhoseWorkThrowsAnswersCancelAndTellsTheDebugOutput) {
    struct Case {
        std::function<void()> fail;
        const char16_t* output;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, u"SONAREL_SaveAsWave: std::bad_alloc\n"},
        {[] { throw 42; }, u"SONAREL_SaveAsWave: unknown exception\n"},
    };
    for (const Case& c : cases) {
        failing.fail = c.fail;
        failing.debugOutput.clear();
        EXPECT_EQ(SONAREL_SaveAsWave(scratch.File("song.mid").c_str(), scratch.File("song.mus").c_str(),
                                     scratch.File("bank.sf2").c_str(), 44100),
                  SONAREL_CANCEL);
        EXPECT_EQ(failing.debugOutput, std::vector<std::u16string>{c.output});
        EXPECT_TRUE(failing.audioFileQuestions.empty());
    }
    // The next call works as ever.
    failing.fail = [] {};
    EXPECT_EQ(SONAREL_SaveAsWave(scratch.File("song.mid").c_str(), scratch.File("song.mus").c_str(),
                                 scratch.File("bank.sf2").c_str(), 44100),
              SONAREL_SUCCESS);
}

} // namespace
