// Audio export of a score whose channels an LV2 instrument in a host slot plays: the slot's routes sound through
// the instrument instead of the SoundFont, a slot switched off keeps them silent, a document whose stored set-up
// names the instrument is exported through it with no host made before, and the instrument's editor changes what
// the export hears. The set-up window that chooses the instruments stays open beside the score.
#include "Scv/Playback/AudioExport.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlaybackModel/PlaybackEventListener.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/VirtualInstrumentHost/SVVSTAUSetupDialog.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentEditWindow.h"
#include "Scv/Win/Prefs/Folders.h"

#include "SoundFontBuilder.h"
#include "WaveReading.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

const fs::path kInstrumentBundle = "/usr/lib/lv2/synthv1.lv2";
constexpr int16_t kA4 = 0x50;
constexpr size_t kExportRate = 44100;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The left channel of a 16-bit stereo file.
std::vector<int16_t> LeftChannel(const std::string& wav) {
    const WaveLayout wave = ReadWaveLayout(wav);
    std::vector<int16_t> left;
    if (!wave.ok || wave.blockAlign != 4)
        return left;
    for (size_t at = wave.dataOffset; at + 4 <= wav.size() && at < wave.dataOffset + wave.dataBytes; at += 4)
        left.push_back(static_cast<int16_t>(WaveU16(wav, at)));
    return left;
}

int Peak(const std::vector<int16_t>& samples, double from, double to) {
    int peak = 0;
    for (size_t f = static_cast<size_t>(from * kExportRate); f < std::min(samples.size(), size_t(to * kExportRate));
         ++f)
        peak = std::max(peak, std::abs(int{samples[f]}));
    return peak;
}

class HostExport : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        if (!fs::exists(kInstrumentBundle))
            GTEST_SKIP() << "no LV2 instrument: install synthv1-lv2 (tools/packages.txt) to export through one";
        // A note for the first measure (2.5 s at 96 quarters a minute), silence in the second.
        ScoreBuilder builder;
        builder.Measures(2).Staff(1);
        builder.Layer(1, 1, 0, {Note(WHOLE, {kA4})});
        builder.Layer(1, 2, 0, {Rest(WHOLE)});
        const std::vector<uint8_t> bank = SfBuilder::Sine().Build();
        scratch.Write("bank.sf2", std::string(bank.begin(), bank.end()));
        scratch.Write("SCVMIDI.INI", "[SSYNTHDRVR]\nSoundFontPath=" + scratch.File("bank.sf2") + "\n");
        fs::create_directories(scratch.Path() / "tmp");
        fs::create_directories(scratch.Path() / "lv2");
        fs::create_directory_symlink(kInstrumentBundle, scratch.Path() / "lv2" / "synthv1.lv2");
        SetProgramFolderPath(kFolderTemp, 0, (scratch.Path() / "tmp").u16string().c_str());
        SetProgramFolderPath(kFolderData, 0, scratch.Path().u16string().c_str());
        // The plug-in lists and the MIDI settings in the test's folder, the LV2 path holding the one instrument.
        const char* path = std::getenv("LV2_PATH");
        hadPath = path != nullptr;
        savedPath = path ? path : "";
        setenv("LV2_PATH", (scratch.Path() / "lv2").c_str(), 1);
        savedFolder = fs::current_path();
        fs::current_path(scratch.Path());
        savedUserData.assign(ProgramFolders.userData, ProgramFolders.userData + MAX_PATH);
        const std::u16string data = scratch.Path().u16string();
        std::copy(data.begin(), data.end(), ProgramFolders.userData);
        ProgramFolders.userData[data.size()] = 0;
        EDOCREC record(GetCurrentDocumentNumber());
        record.file.SetPath((scratch.Path() / "Menuett.mus").u16string().c_str());
        record.StoreAt(GetCurrentDocumentNumber());
        prepared = true;
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        DestroySetupDialog();
        DestroyVirtualInstrumentHost();
        if (prepared) {
            std::copy(savedUserData.begin(), savedUserData.end(), ProgramFolders.userData);
            fs::current_path(savedFolder);
            if (hadPath)
                setenv("LV2_PATH", savedPath.c_str(), 1);
            else
                unsetenv("LV2_PATH");
        }
        ScoreTest::TearDown();
    }
    // The left channel of the exported file, written over the last one.
    std::vector<int16_t> Export() {
        ui->audioFileAnswer = (scratch.Path() / "Menuett.wav").u16string();
        const auto files = [this] {
            return std::distance(fs::directory_iterator(scratch.Path() / "tmp"), fs::directory_iterator());
        };
        // The temporary folder holds what the document owns (its plug-in states) and nothing more afterwards.
        const auto before = files();
        ExportAudio();
        EXPECT_TRUE(ui->messages.empty());
        ui->messages.clear();
        EXPECT_EQ(files(), before) << "the temporary MIDI file is removed";
        return LeftChannel(ReadFile(scratch.Path() / "Menuett.wav"));
    }
    // The instrument chosen and switched on as the set-up dialog does it.
    Lv2InstrumentHost& HostWithSynthIn(int16_t slot) {
        Lv2InstrumentHost& host = HostForCurrentDocument();
        VSTAUSetupGlue glue(&host);
        EXPECT_TRUE(glue.ChooseInstrument(slot, 2, "synthv1"));
        glue.SetSlotSwitch(slot, true);
        return host;
    }

    ScratchFolder scratch;
    bool prepared = false, hadPath = false;
    std::string savedPath;
    fs::path savedFolder;
    std::vector<char16_t> savedUserData;
};

// How many samples of the note's time differ between two renders by more than a small amount.
size_t Differing(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    size_t count = 0;
    for (size_t f = size_t(0.1 * kExportRate); f < std::min({a.size(), b.size(), size_t(2.4 * kExportRate)}); ++f)
        count += std::abs(int{a[f]} - int{b[f]}) > 64 ? 1 : 0;
    return count;
}

} // namespace

TEST_F(HostExport, TheSlotsInstrumentPlaysItsRoutesInsteadOfTheSoundFont) {
    const std::vector<int16_t> soundFont = Export();
    ASSERT_GT(Peak(soundFont, 0.1, 2.4), 200) << "the SoundFont plays the score without a host";

    Lv2InstrumentHost& host = HostWithSynthIn(0);
    const std::vector<int16_t> instrument = Export();
    EXPECT_GT(Peak(instrument, 0.1, 2.4), 200) << "the instrument sounds";
    EXPECT_GT(Differing(soundFont, instrument), kExportRate / 2) << "and it is not the SoundFont's sine";

    // Switched off, the slot still takes its routes: the file is silent.
    host.SetSlotSwitch(0, false);
    EXPECT_EQ(Peak(Export(), 0.0, 6.0), 0);

    // An instrument in another slot leaves the score's channels to the SoundFont.
    host.UnloadInstrument(0);
    ASSERT_TRUE(host.LoadInstrumentPlugin(3, "synthv1"));
    EXPECT_EQ(Export(), soundFont);
}

TEST_F(HostExport, AStoredSetUpIsHeardWithoutOpeningTheSetUpFirst) {
    const std::vector<int16_t> soundFont = Export();
    CaptureSetup(HostWithSynthIn(0));
    ASSERT_EQ(StoredSlotPluginId(0), Lv2PluginId("http://synthv1.sourceforge.net/lv2"));
    DestroyVirtualInstrumentHost();
    ASSERT_EQ(GetVirtualInstrumentHost(), nullptr);

    const std::vector<int16_t> instrument = Export();
    EXPECT_NE(GetVirtualInstrumentHost(), nullptr) << "the export made the host for the stored set-up";
    EXPECT_GT(Peak(instrument, 0.1, 2.4), 200);
    EXPECT_GT(Differing(soundFont, instrument), kExportRate / 2);
}

TEST_F(HostExport, TheInstrumentsEditorSetsItsParametersForWhatTheExportHears) {
    Lv2InstrumentHost& host = HostWithSynthIn(0);
    const std::vector<int16_t> before = Export();
    ASSERT_GT(Peak(before, 0.1, 2.4), 200);
    // In the editor: each layer's output volume chosen in the list and its slider moved to the left end.
    const std::vector<Lv2::ControlPort> controls = host.SlotControls(0);
    std::vector<int> rows;
    for (size_t row = 0; row < controls.size(); ++row)
        if (controls[row].symbol == "OUT1_VOLUME" || controls[row].symbol == "OUT2_VOLUME")
            rows.push_back(static_cast<int>(row));
    ASSERT_EQ(rows.size(), 2u);
    std::string title, line;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        ASSERT_EQ(templateId, 60022);
        WCHAR text[256] = {};
        GetWindowTextW(dialog, text, 256);
        title = Utf16ToUtf8(text);
        HWND list = GetDlgItem(dialog, 100), slider = GetDlgItem(dialog, 101);
        for (int row : rows) {
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(100, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            SendMessageW(slider, TBM_SETPOS, TRUE, 0);
            SendMessageW(dialog, WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(slider));
        }
        WCHAR shown[256] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(rows[0]), reinterpret_cast<LPARAM>(shown));
        line = Utf16ToUtf8(shown);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    VSTAUSetupGlue(&host).EditInstrument(0);
    EXPECT_EQ(title, "synthv1");
    EXPECT_EQ(line, "OUT1 Volume: 0");
    EXPECT_EQ(host.GetInstrumentChanged(0), 1) << "an edited instrument is saved with the set-up";
    for (int row : rows)
        EXPECT_FLOAT_EQ(host.SlotControl(0, controls[static_cast<size_t>(row)].index), 0.0f);
    const int quiet = Peak(Export(), 0.1, 2.4);
    EXPECT_LT(quiet, Peak(before, 0.1, 2.4) / 10);

    // The state is saved with the set-up and given back to the instrument when the score's set-up is loaded again.
    CaptureSetup(host);
    DestroyVirtualInstrumentHost();
    ForgetDocumentSetup(GetCurrentDocumentNumber());
    EXPECT_EQ(Peak(Export(), 0.1, 2.4), quiet);
    EXPECT_FLOAT_EQ(HostForCurrentDocument().SlotControl(0, controls[static_cast<size_t>(rows[0])].index), 0.0f);
}

TEST_F(HostExport, TheSetUpWindowStaysOpenWhileItsChoicesReachTheHostAndTheSlotsRoutes) {
    using namespace VirtualInstrumentSetupDialogId;
    PlaybackRoute route;
    route.channel = 0;
    route.soundId[0] = 0x5A;
    ASSERT_TRUE(SaveRoute(0, route));
    ASSERT_TRUE(SaveRouteName(0, u"Piano"));
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 0));
    ASSERT_TRUE(ShowVirtualInstrumentSetupDialog(nullptr));
    const HWND window = GetSetupDialog().Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsSetupDialogVisible()) << "the window is shown and the command has returned";
    auto choose = [window](int id, int entry) {
        const HWND popup = GetDlgItem(window, id);
        SendMessageW(popup, CB_SETCURSEL, static_cast<WPARAM>(entry - 1), 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(popup));
    };
    auto text = [window](int id) {
        WCHAR shown[64] = {};
        GetDlgItemTextW(window, id, shown, 64);
        return Utf16ToUtf8(shown);
    };

    // synthv1 in slot 1: the slot's route takes its name and loses the sound it had.
    choose(InstrumentPopup(0), 2);
    VirtualInstrumentHost* host = GetVirtualInstrumentHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetInstrumentPluginName(0), "synthv1");
    std::u16string name;
    ASSERT_TRUE(LoadRouteName(0, name));
    EXPECT_EQ(name, u"synthv1");
    EXPECT_EQ(LoadRoute(0).soundId[0], 0);

    // The master slider: tracking and its end change the gain, a line step does not.
    const HWND master = GetDlgItem(window, kMasterSlider);
    const struct {
        int position, code;
        const char* shown;
    } moves[] = {
        {80, SB_THUMBTRACK, "100"}, {40, SB_ENDSCROLL, "25"}, {100, SB_LINEDOWN, "25"}, {100, SB_ENDSCROLL, "200"}};
    for (const auto& move : moves) {
        SendMessageW(master, TBM_SETPOS, TRUE, move.position);
        SendMessageW(window, WM_HSCROLL, static_cast<WPARAM>(move.code), reinterpret_cast<LPARAM>(master));
        EXPECT_EQ(text(kMasterText), move.shown) << move.position << " " << move.code;
    }
    EXPECT_FLOAT_EQ(host->GetMasterGain(), 2.0f);

    // A clip shows while the window is open; a click on the indicator clears it.
    GetSetupDialog().ShowSlotClip(2, true);
    EXPECT_EQ(text(SlotClip(2)), "\u25CF");
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(SlotClip(2), 0), 0);
    EXPECT_EQ(text(SlotClip(2)), "");

    // While the score plays through the slots, emptying the slot takes its route and the staff's entries along.
    host->SetPlaybackOn(true, false);
    choose(InstrumentPopup(0), 1);
    EXPECT_EQ(host->GetInstrumentPluginName(0), "");
    EXPECT_FALSE(RouteExists(0));
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), kRouteUnset);

    // OK hides the window and the document holds the set-up; closed, the window shows no clip any more.
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsSetupDialogVisible());
    EXPECT_FLOAT_EQ(LoadMasterGain(), 2.0f);
    GetSetupDialog().ShowSlotClip(2, true);
    EXPECT_EQ(text(SlotClip(2)), "");
    EXPECT_FALSE(RefreshIfOpen());
}

// The set-up window's playback switch: the first instrument chosen switches it on and the score is heard through the
// slot; switched off, the SoundFont plays the score again although the slot keeps its instrument, and the live
// packets go to the ports; the switch is stored with the score and undo takes it back.
TEST_F(HostExport, ThePlaybackSwitchChoosesBetweenTheInstrumentsAndTheMidiPorts) {
    using namespace VirtualInstrumentSetupDialogId;
    const std::vector<int16_t> soundFont = Export();
    ASSERT_TRUE(ShowVirtualInstrumentSetupDialog(nullptr));
    const HWND window = GetSetupDialog().Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(window, kPlaybackSwitch), BST_UNCHECKED);
    EXPECT_EQ(GetPlaybackSystemId(), 5);
    auto click = [window](int id, bool checked) {
        CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    };
    const HWND popup = GetDlgItem(window, InstrumentPopup(0));
    SendMessageW(popup, CB_SETCURSEL, 1, 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(InstrumentPopup(0), CBN_SELCHANGE), reinterpret_cast<LPARAM>(popup));
    click(SlotSwitch(0), true);
    VirtualInstrumentHost* host = GetVirtualInstrumentHost();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->GetInstrumentPluginName(0), "synthv1");
    EXPECT_EQ(IsDlgButtonChecked(window, kPlaybackSwitch), BST_CHECKED) << "the first instrument is to be heard";
    EXPECT_TRUE(IsVirtualPlaybackOn());
    EXPECT_EQ(GetPlaybackSystemId(), 4);
    EXPECT_GT(Differing(soundFont, Export()), kExportRate / 2);

    click(kPlaybackSwitch, false);
    EXPECT_FALSE(IsVirtualPlaybackOn());
    EXPECT_EQ(GetPlaybackSystemId(), 5);
    EXPECT_FALSE(ReadCurrentDocumentPlaybackFlag()) << "the score holds the switch at once";
    EXPECT_EQ(host->GetInstrumentPluginName(0), "synthv1") << "the slot keeps its instrument";
    EXPECT_EQ(Export(), soundFont);
    MIDIPACKET note{};
    note.virtChannel = 0;
    note.status = 0x90;
    note.dataBytes = 2;
    note.data[0] = 69;
    note.data[1] = 100;
    EXPECT_FALSE(static_cast<Lv2InstrumentHost*>(host)->TakeLivePacket(note)) << "the ports play the note";

    // Undone, the switch is on again and the window shows it.
    UndoStep();
    ReloadSetupAfterUndo();
    EXPECT_TRUE(RefreshIfOpen());
    EXPECT_TRUE(IsVirtualPlaybackOn());
    EXPECT_EQ(IsDlgButtonChecked(window, kPlaybackSwitch), BST_CHECKED);
    EXPECT_GT(Differing(soundFont, Export()), kExportRate / 2) << "the instrument is heard again";

    // Off once more, OK: the score's set-up holds the instrument and the switch off; loaded again, it stays off.
    click(kPlaybackSwitch, false);
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(StoredSlotPluginId(0), Lv2PluginId("http://synthv1.sourceforge.net/lv2"));
    DestroySetupDialog();
    DestroyVirtualInstrumentHost();
    ForgetDocumentSetup(GetCurrentDocumentNumber());
    EXPECT_FALSE(IsCurrentDocumentPlaybackOn());
    EXPECT_EQ(Export(), soundFont);
    EXPECT_EQ(GetVirtualInstrumentHost(), nullptr) << "a score that plays through the ports makes no host";
}

// A master gain set from outside the window shows in it and reaches the host; an emptied slot takes its routes
// along while the score plays through the slots.
TEST_F(HostExport, TheMasterGainFromOutsideAndASlotEmptiedWithItsRoutes) {
    using namespace VirtualInstrumentSetupDialogId;
    PlaybackRoute route;
    route.channel = 0;
    ASSERT_TRUE(SaveRoute(0, route));
    ASSERT_TRUE(ShowVirtualInstrumentSetupDialog(nullptr));
    const HWND window = GetSetupDialog().Window();
    GetSetupDialog().SetMasterGainFromOutside(0.25f);
    WCHAR shown[16] = {};
    GetDlgItemTextW(window, kMasterText, shown, 16);
    EXPECT_EQ(std::u16string(shown), u"25");
    ASSERT_NE(GetVirtualInstrumentHost(), nullptr);
    EXPECT_FLOAT_EQ(GetVirtualInstrumentHost()->GetMasterGain(), 0.25f);

    VSTGUIHandlers glue;
    ASSERT_TRUE(glue.ChooseInstrument(0, 2, "synthv1"));
    ASSERT_TRUE(IsVirtualPlaybackOn());
    ASSERT_TRUE(RouteExists(0));
    glue.UnloadInstrumentAndRoutes(0);
    EXPECT_EQ(GetVirtualInstrumentHost()->GetInstrumentPluginName(0), "");
    EXPECT_FALSE(RouteExists(0));
}

// The reload a play command asks of the host before the music keeps the set-up of the document the host holds as
// the user changed it since it was loaded.
TEST_F(HostExport, APlayCommandsReloadKeepsTheSetUpAsTheUserChangedIt) {
    Lv2InstrumentHost& host = HostWithSynthIn(0);
    ASSERT_EQ(GetPlaybackEventListener(), &host) << "the host listens from its start";
    const std::vector<Lv2::ControlPort> controls = host.SlotControls(0);
    const auto volume = std::find_if(controls.begin(), controls.end(),
                                     [](const Lv2::ControlPort& port) { return port.symbol == "OUT1_VOLUME"; });
    ASSERT_NE(volume, controls.end());
    host.SetSlotControl(0, volume->index, 0.0f);
    host.SetSlotGain(0, 0.25f);
    PlaybackListenerReloadSetup();
    PlaybackListenerPrepared();
    PlaybackListenerEnded();
    EXPECT_FLOAT_EQ(host.SlotControl(0, volume->index), 0.0f) << "the instrument is not loaded again";
    EXPECT_FLOAT_EQ(host.GetSlotGain(0), 0.25f);
}
