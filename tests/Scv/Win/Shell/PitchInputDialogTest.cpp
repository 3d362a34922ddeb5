// The microphone set-up (MIDI > Microphone Setup): the pitch settings dialog over the running recogniser, its
// fields taken into the pitch-input slot's settings on OK and left alone on Cancel.

#include "ProgramFixture.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/PitchSlot.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/IniProfile.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlaybackMenu/PitchInputDialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

std::u16string PitchSetting(const char16_t* key) {
    WCHAR text[64] = {};
    GetPrivateProfileStringW(u"PRECDRVR", key, u"<none>", text, 64, MidiSettingsPath());
    return text;
}

// A WAVE file of a tenth of a second of silence: the recogniser hears it instead of a microphone.
void WriteSilence(const std::string& path) {
    // 44100 / 10 samples of two bytes each make 8820 bytes.
    constexpr uint32_t kRate = 44100, kBytes = kRate / 10 * 2;
    std::string header = "RIFF";
    // Appends the value low byte first, as WAVE files need, whatever the machine's own byte order.
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header += char(value >> (8 * i) & 0xFF);
    };
    // The RIFF size leaves out its own first eight bytes: 36 of remaining header plus 8820 of data
    // gives 8856.
    put(36 + kBytes, 4);
    header += "WAVEfmt ";
    // The format chunk: its length 16, PCM, one channel, the sample rate, bytes per second, bytes
    // per sample frame, bits per sample.
    for (auto [value, bytes] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {kRate, 4}, {kRate * 2, 4}, {2u, 2}, {16u, 2}})
        put(value, bytes);
    header += "data";
    put(kBytes, 4);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // recogniser is pointed at it.
    std::ofstream(path, std::ios::binary) << header << std::string(kBytes, '\0');
}

} // namespace

class PitchInputDialogTest : public MidiProgramTest {
protected:
    void SetUp() override {
        MidiProgramTest::SetUp();
        WriteSilence(folder.File("silence.wav"));
        SetPitchInputWaveFile(folder.File("silence.wav"));
        // Messages from the set-up are dropped, so the test's check for an empty list covers only
        // what the dialog and recogniser cause.
        ui->messages.clear();
    }
    int Run(const std::function<void(HWND)>& robot) {
        int shown = 0;
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId != kPitchInputDialog)
                return;
            ++shown;
            robot(dialog);
        });
        Command(kCmdMIDIMicrophoneSetup);
        WindowCore::SetDialogRobot(nullptr);
        return shown;
    }
};

TEST_F(PitchInputDialogTest, OkTakesTheFieldsIntoTheSettingsAndCancelLeavesThem) {
    const int shown = Run([](HWND dialog) {
        WCHAR text[16] = {};
        GetDlgItemTextW(dialog, 8, text, 16);
        EXPECT_EQ(std::u16string(text), u"1") << "channels are shown from 1";
        EXPECT_GT(SendDlgItemMessageW(dialog, 11, CB_GETCOUNT, 0, 0), 0) << "the recogniser's inputs";
        // Typed as 6 and stored as 5: the field counts channels from 1, the setting from 0.
        SetDlgItemTextW(dialog, 8, u"6");
        SetDlgItemTextW(dialog, 1002, u"25");
        CheckDlgButton(dialog, 12, BST_CHECKED);
        // CheckDlgButton changes the box without notifying the dialog, so the click is sent by
        // hand.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(12, BN_CLICKED), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(PitchSetting(u"Channel"), u"5");
    EXPECT_EQ(PitchSetting(u"InputLatencey"), u"25");
    EXPECT_EQ(PitchSetting(u"EnablePitchRec"), u"1");
    EXPECT_TRUE(ui->messages.empty()) << "the recogniser started";

    // A 9 taken by mistake would be stored as 8; the setting must still be the 5 of the first run.
    Run([](HWND dialog) {
        SetDlgItemTextW(dialog, 8, u"9");
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(PitchSetting(u"Channel"), u"5");
}
