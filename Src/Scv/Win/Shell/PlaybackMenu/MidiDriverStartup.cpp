/*
 * Starts and stops the MIDI driver, explains failed starts to the user, and shows the splash and
 * the about box from one dialog template. StartMIDIDriver checks the configured name, opens the
 * driver, hands it the echo table and only then sets driverRunning, which tells StopMidiDriver
 * whether there is anything to close. The two boxes share one callback and one SplashState;
 * ShowSplashOrAbout stores the action there first, and the callback reads it to know which box it
 * serves.
 */
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Win/Shell/WarningDialogs.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/MidiDriver/PitchSlot.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileVersionText.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Media/MidiBackend.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/SystemMessages.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Midi/MidiEcho.h"
#include "Scv/Midi/MidiFileRegistration.h"
#include "Scv/Midi/PercussionInputMaps.h"
#include "Scv/OpenSave/DefaultPaths.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiSetupDialog.h"
#include "Scv/Win/Shell/PlaybackMenu/PitchInputDialog.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Opening a Standard MIDI File imports it through the MIDI subsystem, driver or not, into the default score.
const GlobalReset midiFilesRegistered(
    [] {
        RegisterMidiFileServices();
        SetDefaultDocumentLoader(LoadDefaultDocument);
    },
    ResetRound::StartUp);
// The driver's ports slot shows the program's MIDI Setup dialog as its set-up.
[[maybe_unused]] const bool midiSetupInstalled = (SetMidiSetupDialog(RunMidiSetupDialog), true);
// The pitch-input slot shows the program's pitch settings dialog.
[[maybe_unused]] const bool pitchDialogInstalled = (SetPitchInputDialog(RunPitchInputDialog), true);

constexpr SettingID kNoMidiWarning = MakeSettingID(ProgramString::SectionSettings, ProgramString::KeyNoMidiWarning);
constexpr WORD kNoMidiDialog = 430;
// The driver path: the program's folder and the driver's name fit this many units with their terminator.
constexpr int kDriverPathSize = 260;
constexpr int16_t kLoadFailed = 41;
constexpr int16_t kNotFound = 32;
// ShowMidiDriverAlert returns without a box for this code.
constexpr int16_t kSilentCode = 37;

struct DriverMessage {
    int16_t code;
    UINT message;
};
// A code without an entry here gets the general alert, which shows its number.
constexpr std::array<DriverMessage, 7> kDriverMessages{
    {{kNotFound, LibraryString::MidiDriverNotFoundAlert},
     {DriverResult::kAlreadyInitialised, LibraryString::MidiDriverRunningAlert},
     {DriverResult::kNotDrained, LibraryString::MidiStartFailedAlert},
     {DriverResult::kSlotOutOfRange, LibraryString::MidiDeviceFailedAlert},
     {DriverResult::kVersionTooOld, LibraryString::MidiDriverTooOldAlert},
     {kLoadFailed, LibraryString::MidiDriverLoadFailedAlert},
     {DriverResult::kVersionFlagged, LibraryString::MidiDriverVersionRefusedAlert}}};

// Set at the end of a complete start and cleared by a stop, so a failed start can simply be tried
// again.
bool driverRunning = false;
bool syncOutput = false;
// Limits the notice from StartMIDIDriver to one a run; ShowMIDIDriverSetup does not consult it and
// repeats the notice each time.
bool toldNoMidiSystem = false;
const GlobalReset midiStartupReset([] {
    driverRunning = false;
    syncOutput = false;
    toldNoMidiSystem = false;
});

// The folder of the program's executable, with its last separator.
std::u16string ProgramFolder() {
    WCHAR path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::u16string folder(path, length);
    // Either separator counts: /opt/app/bin/prog gives /opt/app/bin/. A path without one gives an
    // empty folder, which makes the driver path relative.
    const size_t slash = folder.find_last_of(u"/\\");
    return slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1);
}

// Without the system's MIDI (no ALSA sequencer) the device lists are empty: the status line tells why, how to get
// it and that the built-in synthesizer plays instead; nothing waits for the user.
void TellNoMidiSystem() {
    ShowStatusMessage(LibraryString::MidiSequencerMissingStatus);
}

} // namespace

bool IsUsableMidiRoot(std::u16string_view name) {
    // The name becomes the last piece of the driver path, so a separator, a colon or a dot name,
    // which could lead to another folder, is refused: driver.so passes and ../driver.so does not.
    return !name.empty() && name.size() <= kMidiRootLength && name != u"." && name != u".." &&
           name.find_first_of(u"/\\:") == std::u16string_view::npos;
}

bool IsMIDIDriverRunning() {
    return driverRunning;
}

bool IsMidiSyncOutputOn() {
    return syncOutput;
}

bool StartMIDIDriver(bool readSyncAndEcho) {
    if (driverRunning)
        return true;
    // One unit more than a name may have, so that a longer name is seen and refused rather than cut.
    WCHAR root[kMidiRootLength + 2] = {};
    const std::u16string defaultName = LoadWideString(ProgramString::DefaultMidiDriverName);
    ReadSettingString(Setting::MIDIRoot, defaultName.c_str(), root, kMidiRootLength + 2);
    // An empty name means that no driver is configured. The warning setting reads as 1 when it is
    // absent, so the warning appears until the setting is stored as 0.
    if (root[0] == 0) {
        if (ReadSettingBool(kNoMidiWarning, 1))
            RunSilenceableWarning(kNoMidiDialog, kNoMidiWarning, MainWindowHandle());
        return false;
    }
    if (!IsUsableMidiRoot(root)) {
        AlertBox(MainWindowHandle(), MB_OK | MB_ICONEXCLAMATION, LibraryString::MidiDriverNameRefusedAlert, root);
        return false;
    }
    // Written back after the check, so a name that came from the default is stored too, while a
    // refused one is not.
    WriteSettingString(Setting::MIDIRoot, root);
    // When the caller passes false, the sync output and the echo mode stay as they are.
    if (readSyncAndEcho) {
        if (ReadSettingBool(Setting::MIDISendSync, 0))
            syncOutput = true;
        else if (syncOutput)
            syncOutput = false;
        SetMidiEchoMode(
            ReadSettingIntInRange(Setting::MIDIEcho, EchoMode::kOff, EchoMode::kOff, EchoMode::kFixedChannel));
    }
    const std::u16string path = ProgramFolder() + LoadWideString(LibraryString::AudioLibraryFolderName) + u"/" + root;
    // The terminator needs a unit of its own, so a path of 259 units passes and one of 260 is
    // refused. A name that passed the check above can still fail here, because the folder is added
    // to its length.
    if (path.size() >= kDriverPathSize) {
        AlertBox(MainWindowHandle(), MB_OK | MB_ICONEXCLAMATION, LibraryString::MidiDriverNameRefusedAlert, root);
        return false;
    }
    // The first attempt passes false. Only when the driver is already initialised and the user
    // answers Yes is the call repeated with true; after a No the code stands, and the alert for a
    // running driver follows below.
    int16_t code = OpenMIDIDriver(false);
    if (code == DriverResult::kAlreadyInitialised &&
        AlertBox(MainWindowHandle(), MB_YESNO | MB_ICONQUESTION, LibraryString::MidiDriverRestartQuestion,
                 path.c_str()) == IDYES)
        code = OpenMIDIDriver(true);
    if (code != DriverResult::kSuccess) {
        ShowMidiDriverAlert(path.c_str(), code, 0);
        return false;
    }
    // One entry for each virtual channel, handed to the driver together with the on or off state
    // of the echo.
    std::array<uint8_t, kVirtualChannelCount> table{};
    for (size_t channel = 0; channel < table.size(); ++channel)
        table[channel] = GetEchoTableChannel(static_cast<int>(channel));
    ScvEchoMIDI(IsMidiEchoOn(), table.data());
    // The input maps are read before the echo's percussion maps are rebuilt, so that the rebuild
    // finds the current ones.
    ReadInputPercMaps();
    RebuildEchoPercussionMaps();
    // Every failure above returns before this line, so the flag is true only for a driver that was
    // opened and given its echo table.
    driverRunning = true;
    // Once a run: the driver works without devices.
    if (!toldNoMidiSystem && !CurrentMidiBackend().Available()) {
        toldNoMidiSystem = true;
        TellNoMidiSystem();
    }
    return true;
}

bool StopMidiDriver() {
    // The devices are restored while the driver is still open, and only then is it closed. A call
    // without a running driver does nothing and still returns true.
    if (driverRunning) {
        ScvRestoreMIDI();
        CloseMIDIDriver();
        driverRunning = false;
    }
    return true;
}

void ShowMidiDriverAlert(const WCHAR* path, int16_t code, DWORD systemError) {
    if (code == DriverResult::kSuccess || code == kSilentCode)
        return;
    const HWND owner = MainWindowHandle();
    constexpr UINT kBox = MB_OK | MB_ICONEXCLAMATION;
    const auto* known = std::find_if(kDriverMessages.begin(), kDriverMessages.end(),
                                     [code](const DriverMessage& m) { return m.code == code; });
    if (known == kDriverMessages.end()) {
        AlertBox(owner, kBox, LibraryString::MidiDriverErrorAlert, static_cast<int>(code), path);
        return;
    }
    // The arguments differ by message: none for kNotDrained, the path and the system's text for
    // kLoadFailed, the path alone for the rest. They have to match the placeholders in the
    // strings.
    if (code == DriverResult::kNotDrained) {
        AlertBox(owner, kBox, known->message);
    } else if (code == kLoadFailed) {
        // FormatMessageW returns 0 when it has no text for the number; the number itself then
        // stands in, so the alert still names a cause.
        WCHAR system[256] = {};
        if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, systemError, 0, system, 256, nullptr) == 0)
            _snwprintf_s(system, 256, _TRUNCATE, u"%lu", static_cast<unsigned long>(systemError));
        AlertBox(owner, kBox, known->message, path, system);
    } else {
        AlertBox(owner, kBox, known->message, path);
    }
}

void ShowMIDIDriverSetup(HWND owner, int16_t slot) {
    // The notice only explains the situation; the set-up dialog opens all the same.
    if (slot == kPortsSlot && !CurrentMidiBackend().Available())
        TellNoMidiSystem();
    ScvConfigMIDIDriver(owner ? owner : MainWindowHandle(), slot);
}

// ---------------------------------------------------------------------------------------------------------------
// The splash and the about box

namespace {

constexpr WORD kSplashDialog = 102;
constexpr UINT kSplashPicture = 116;
constexpr UINT kAboutPicture = 117;
constexpr int kSplashPictureItem = 10;
constexpr int kAboutPictureItem = 17;
constexpr int kVersionItem = 102;
constexpr int kFirstLinkItem = 6;
constexpr int kSecondLinkItem = 7;
// The template carries the items of both boxes, and each box destroys the ones it does not use.
// The splash drops, among others, the about picture 17, the version 102 and the description 12.
constexpr std::array<int, 8> kSplashRemoves{19, 17, 18, 102, 12, 14, 16, 1};
// The about box keeps its version, its line of what the program is and its two links: not the splash's start-up
// line, which would stay on it.
constexpr std::array<int, 6> kAboutRemoves{10, 19, 1, 18, 14, 16};
constexpr int kDescriptionItem = 12;
// The about box's texts one under the other in the light band below its picture's staff, in pixels: left edge, top,
// width and height of each.
constexpr int kAboutTextLeft = 20, kAboutTextWidth = 360, kAboutTextHeight = 18;
// Each pair is an item id and its top edge. With a height of 18 the version ends at 176, just
// above the description at 178, and the first link ends at 224, above the second at 226; a larger
// height needs new tops.
constexpr std::array<std::pair<int, int>, 4> kAboutTextTops{
    {{kVersionItem, 158}, {kDescriptionItem, 178}, {kFirstLinkItem, 206}, {kSecondLinkItem, 226}}};
constexpr int kAboutVersionPlatform = 2;
constexpr int kAboutVersionProduct = 14;
constexpr int kAboutVersionLength = 48;

// Both boxes are created without a data pointer, so their callback finds its state here. The link
// rectangles are compared with mouse positions in client coordinates, and splash is null whenever
// no splash window is kept.
struct SplashState {
    int action = SplashAction::ShowSplash;
    POINT mouse{-1, -1};
    RECT links[2]{};
    HWND splash = nullptr;
};
SplashState splashState;
const GlobalReset splashReset([] { splashState = SplashState{}; });

RECT SplashItemRect(HWND dialog, int id) {
    RECT rect;
    GetDlgItemRect(dialog, id, rect);
    return rect;
}

bool Inside(const RECT& r, POINT p) {
    // The right and bottom edges are outside, so neighbouring rectangles share no pixel and an
    // empty one contains no point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The picture is painted on the box itself, under its texts.
void PaintPicture(HWND dialog, UINT pictureId) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    // A picture that does not load is skipped, but EndPaint still has to match the BeginPaint
    // above.
    if (auto image = LoadResourceImage(AfxGetResourceHandle(), pictureId))
        image->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    EndPaint(dialog, &paint);
}

int SplashAboutCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*) {
    // Read afresh for each message, so the stored action has to describe the open box for as long
    // as it handles messages.
    const bool about = splashState.action == SplashAction::About;
    const UINT pictureId = about ? kAboutPicture : kSplashPicture;
    switch (message) {
    case WM_INITDIALOG: {
        const int pictureItem = about ? kAboutPictureItem : kSplashPictureItem;
        SIZE picture{0, 0};
        GetResourceImageSize(AfxGetResourceHandle(), pictureId, picture);
        for (int id : about ? std::vector<int>(kAboutRemoves.begin(), kAboutRemoves.end())
                            : std::vector<int>(kSplashRemoves.begin(), kSplashRemoves.end()))
            if (HWND item = GetDlgItem(dialog, id))
                DestroyWindow(item);
        // The box is the picture plus a thin border on both sides: a picture 400 wide with a
        // border of 1 gives 402.
        const int width = picture.cx + 2 * GetSystemMetrics(SM_CXBORDER);
        const int height = picture.cy + 2 * GetSystemMetrics(SM_CYBORDER);
        const RECT screen = WindowCore::WorkArea();
        MoveWindow(dialog, (screen.right - screen.left - width) / 2, (screen.bottom - screen.top - height) / 2, width,
                   height, TRUE);
        if (about) {
            SetWindowTextW(dialog, CachedStringResource(LibraryString::AboutBoxCaption).c_str());
            for (const auto& [id, top] : kAboutTextTops)
                if (HWND item = GetDlgItem(dialog, id))
                    MoveWindow(item, kAboutTextLeft, top, kAboutTextWidth, kAboutTextHeight, TRUE);
            const std::u16string version =
                CachedStringResource(LibraryString::AboutVersionPrefix) + ProgramVersionText();
            SetDlgItemTextW(dialog, kVersionItem, version.c_str());
            // Taken after the items were moved above; any earlier, the rectangles would be those
            // of the template's layout and clicks would miss the links.
            splashState.links[0] = SplashItemRect(dialog, kFirstLinkItem);
            splashState.links[1] = SplashItemRect(dialog, kSecondLinkItem);
        }
        // The picture item stands where the box paints the picture, as large as its bitmap.
        if (HWND item = GetDlgItem(dialog, pictureItem)) {
            MoveWindow(item, 0, 0, picture.cx, picture.cy, FALSE);
            ShowWindow(item, SW_HIDE);
        }
        return 1;
    }
    case WM_PAINT:
        PaintPicture(dialog, pictureId);
        return 1;
    case WM_MOUSEMOVE:
        if (about)
            splashState.mouse = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        return about ? 1 : 0;
    case WM_LBUTTONDOWN:
        // The splash does not react to clicks; only the about box goes on from here.
        if (!about)
            return 0;
        splashState.mouse = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Either link opens the same address. A click anywhere in the about box then closes it,
        // whether or not it hit a link.
        if (Inside(splashState.links[0], splashState.mouse) || Inside(splashState.links[1], splashState.mouse))
            GetUiService().OpenAddress(LoadWideString(LibraryString::AboutLinkAddress));
        EndDialog(dialog, IDOK);
        return 1;
    case WM_COMMAND:
        // Both ids end the box with the same result, so confirming and cancelling are not told
        // apart.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDOK);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

std::u16string ProgramVersionText() {
    WCHAR name[kAboutVersionLength] = {};
    FormatVersionNameLong(kProgramReleaseVersion, name, kAboutVersionPlatform, kAboutVersionProduct,
                          kAboutVersionLength);
    char number[32];
    std::snprintf(number, sizeof number, " (%u.%u.%u.%u)", kProgramReleaseVersion >> 24,
                  kProgramReleaseVersion >> 16 & 0xFF, kProgramReleaseVersion >> 8 & 0xFF,
                  kProgramReleaseVersion & 0xFF);
    // The number is plain ASCII, so widening it character by character is enough.
    return std::u16string(name) + std::u16string(number, number + std::strlen(number));
}

void ShowSplashOrAbout(HWND owner, int action) {
    // Stored before a dialog is created, because the callback already needs it for WM_INITDIALOG.
    splashState.action = action;
    switch (action) {
    case SplashAction::ShowSplash:
        // A repeated request keeps the window that is already up, so there is never a second one
        // whose handle would be lost.
        if (!splashState.splash)
            splashState.splash =
                CreateModelessDialog(owner, kSplashDialog, SplashAboutCallback, nullptr, AfxGetResourceHandle());
        break;
    case SplashAction::CloseSplash:
        if (splashState.splash)
            CloseModelessWindow(splashState.splash);
        // Forgetting the handle makes a second close harmless and lets GetSplashWindow answer
        // null.
        splashState.splash = nullptr;
        break;
    case SplashAction::About:
        // The about box uses the splash's template and is modal, so this call returns only once
        // the box is closed.
        RunModalDialogBool(kSplashDialog, SplashAboutCallback, owner, nullptr, AfxGetResourceHandle());
        break;
    default:
        break;
    }
}

HWND GetSplashWindow() {
    return splashState.splash;
}
