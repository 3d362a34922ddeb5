/*
 * Runs the microphone set-up dialog against the live pitch recogniser. Initialising reads the
 * stored settings, fills the controls and starts a timer, whose ticks then move the meter and
 * slider. Volume, input, play-through, the switch and the mode are applied as soon as they change,
 * and number and key fields when they lose the focus. OK takes the fields once more and is the one
 * path that writes the settings to storage.
 */
#include "Scv/Win/Shell/PlaybackMenu/PitchInputDialog.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/PitchSlot.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

namespace PitchItem {
constexpr int kVolume = 4;
constexpr int kMeter = 6;
constexpr int kChannel = 8;
constexpr int kPlayThrough = 9;
constexpr int kInputs = 11;
constexpr int kUsePitchInput = 12;
constexpr int kModeOff = 13;
constexpr int kModeOn = 14;
constexpr int kBuiltInDetector = 15;
constexpr int kLowestKey = 27;
constexpr int kHighestKey = 28;
constexpr int kUnused = 103;
constexpr int kLatency = 1002;
constexpr int kTellParent = 32000;
} // namespace PitchItem

constexpr UINT_PTR kPitchMeterTimer = 1;
constexpr UINT kPitchMeterPeriod = 50;
constexpr int kPitchSliderSteps = 100;
constexpr int kPitchVolumeSteps = 255;
constexpr int kPitchLevelTop = 127;
constexpr int kPitchNoteText = 16;

// Slider position for a volume 0-255: 0 at the top is the loudest.
int PitchSliderOf(int32_t volume) {
    // Adding 127, about half of 255, rounds to the nearest step. Volume 255 gives 25627 / 255 =
    // 100 and so position 0, volume 128 gives 12927 / 255 = 50 and position 50, and volume 0 gives
    // position 100.
    return kPitchSliderSteps - (volume * kPitchSliderSteps + kPitchLevelTop) / kPitchVolumeSteps;
}

void ShowPitchKey(HWND dialog, int id, int16_t key) {
    WCHAR text[kPitchNoteText] = {};
    MidiNoteToText(key, text, kPitchNoteText, 1);
    SetDlgItemTextW(dialog, id, text);
}

int16_t ReadPitchKey(HWND dialog, int id, int16_t fallback) {
    WCHAR text[kPitchNoteText] = {};
    GetDlgItemTextW(dialog, id, text, kPitchNoteText);
    const uint16_t key = TextToMidiNote(text);
    // The key is compared as an unsigned number, so a negative result turned into a large one is
    // refused together with anything above 127, and the caller's fallback stands.
    return key <= kPitchLevelTop ? int16_t(key) : fallback;
}

void FillPitchInputs(HWND dialog) {
    SendDlgItemMessageW(dialog, PitchItem::kInputs, CB_RESETCONTENT, 0, 0);
    int32_t current = 0;
    WithPitchRecogniser([&](Tutorio::PitchRec& recogniser) {
        Tutorio::PtrList<Tutorio::CharString> inputs;
        recogniser.GetMicSources(inputs);
        // Names are added in the recogniser's order because the row number serves as the source
        // index, both for the selection below and for SetMicSource when the user picks another
        // row.
        for (int32_t i = 0; i < inputs.GetCount(); ++i) {
            const std::string name = inputs[i]->GetText();
            const std::u16string wide(name.begin(), name.end());
            SendDlgItemMessageW(dialog, PitchItem::kInputs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        }
        // A negative source index selects the first row.
        current = std::max(recogniser.GetMicSource(), 0);
    });
    SendDlgItemMessageW(dialog, PitchItem::kInputs, CB_SETCURSEL, WPARAM(current), 0);
}

void InitPitchDialog(HWND dialog) {
    DestroyWindow(GetDlgItem(dialog, PitchItem::kUnused));
    ReadPitchInputSettings();
    // Channels are stored from 0 and shown from 1, so a stored 0 reads as 1. TakePitchField takes
    // the 1 off again.
    SetDlgItemInt(dialog, PitchItem::kChannel, UINT(GetPitchInputChannel() + 1), FALSE);
    FillPitchInputs(dialog);
    int32_t volume = 0;
    bool playThrough = false;
    WithPitchRecogniser([&](Tutorio::PitchRec& recogniser) {
        volume = recogniser.GetMicVolume();
        playThrough = recogniser.GetPlayThru();
    });
    SendDlgItemMessageW(dialog, PitchItem::kVolume, TBM_SETRANGE, TRUE, MAKELPARAM(0, kPitchSliderSteps));
    SendDlgItemMessageW(dialog, PitchItem::kVolume, TBM_SETPOS, TRUE, PitchSliderOf(volume));
    SendDlgItemMessageW(dialog, PitchItem::kMeter, PBM_SETRANGE, 0, MAKELPARAM(0, kPitchLevelTop));
    CheckDlgButton(dialog, PitchItem::kPlayThrough, playThrough ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, PitchItem::kUsePitchInput, ScvGetUsePitchquill() ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, PitchItem::kModeOff, PitchItem::kModeOn,
                     GetPitchDialogMode() ? PitchItem::kModeOn : PitchItem::kModeOff);
    ShowPitchKey(dialog, PitchItem::kLowestKey, GetPitchNoteRangeMin());
    ShowPitchKey(dialog, PitchItem::kHighestKey, GetPitchNoteRangeMax());
    SetDlgItemInt(dialog, PitchItem::kLatency, UINT(GetPitchInputLatency()), TRUE);
    CheckDlgButton(dialog, PitchItem::kBuiltInDetector, GetPitchBuiltInDetector() ? BST_CHECKED : BST_UNCHECKED);
    // Starts the ticks that PollPitchDialog answers every 50 ms. OK and Cancel both stop this
    // timer before they end the dialog.
    SetTimer(dialog, kPitchMeterTimer, kPitchMeterPeriod, nullptr);
}

// The dialog's own poll: the notes heard while it is open are dropped, the meter and slider follow the input.
void PollPitchDialog(HWND dialog) {
    // These values stand when the recogniser is inactive: level 0 empties the meter, and volume -1
    // means no reading, so the slider is left where it is.
    int32_t level = 0, volume = -1;
    WithPitchRecogniser([&](Tutorio::PitchRec& recogniser) {
        if (!recogniser.IsActive())
            return;
        int time = 0, status = 0, data1 = 0, data2 = 0;
        while (recogniser.GetMessage(time, status, data1, data2)) {
        }
        level = std::clamp(recogniser.GetMeterLevel(), 0, kPitchLevelTop);
        volume = recogniser.GetMicVolume();
    });
    SendDlgItemMessageW(dialog, PitchItem::kMeter, PBM_SETPOS, WPARAM(level), 0);
    if (volume < 0)
        return;
    const auto shown = int(SendDlgItemMessageW(dialog, PitchItem::kVolume, TBM_GETPOS, 0, 0));
    // A difference of one step is tolerated, to keep the thumb from twitching. With the thumb at
    // 50, a volume of 130 maps to 49 and changes nothing, while 133 maps to 48 and moves it.
    if (std::abs(shown - PitchSliderOf(volume)) > 1)
        SendDlgItemMessageW(dialog, PitchItem::kVolume, TBM_SETPOS, TRUE, PitchSliderOf(volume));
}

// Moves one field into the pitch settings. Text that cannot be read as a number leaves the setting
// as it was, and the field itself is not rewritten.
void TakePitchField(HWND dialog, int id) {
    BOOL ok = FALSE;
    switch (id) {
    case PitchItem::kChannel: {
        const UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
        // Channel 0 is refused because taking 1 from the unsigned value would wrap round.
        if (ok && value >= 1)
            SetPitchInputChannel(int16_t(value - 1));
        break;
    }
    case PitchItem::kLowestKey:
    case PitchItem::kHighestKey:
        // Either key field stores both ends of the range, so one call is enough for the pair. An
        // unreadable end keeps its present value.
        SetPitchNoteRange(ReadPitchKey(dialog, PitchItem::kLowestKey, GetPitchNoteRangeMin()),
                          ReadPitchKey(dialog, PitchItem::kHighestKey, GetPitchNoteRangeMax()));
        break;
    case PitchItem::kLatency: {
        const auto value = int(GetDlgItemInt(dialog, id, &ok, TRUE));
        if (ok)
            SetPitchInputLatency(value);
        break;
    }
    default:
        break;
    }
}

int PitchDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    switch (message) {
    case WM_INITDIALOG:
        InitPitchDialog(dialog);
        return 1;
    case WM_TIMER:
        PollPitchDialog(dialog);
        return 1;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const auto position = int(SendDlgItemMessageW(dialog, PitchItem::kVolume, TBM_GETPOS, 0, 0));
        WithPitchRecogniser([&](Tutorio::PitchRec& recogniser) {
            // Turns the slider position back into a volume, with the top as the loudest: position
            // 25 gives 75 * 255 / 100 = 191, which PitchSliderOf maps to 25 again.
            recogniser.SetMicVolume((kPitchSliderSteps - position) * kPitchVolumeSteps / kPitchSliderSteps);
        });
        return 1;
    }
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Tested before the control ids so that every field leaving the focus goes through
    // TakePitchField, which ignores the ids it does not know.
    if (code == EN_KILLFOCUS) {
        TakePitchField(dialog, id);
        return 1;
    }
    switch (id) {
    case PitchItem::kInputs:
        if (code == CBN_SELCHANGE) {
            const auto index = int32_t(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
            WithPitchRecogniser([&](Tutorio::PitchRec& recogniser) { recogniser.SetMicSource(index); });
        }
        return 1;
    case PitchItem::kPlayThrough: {
        const bool on = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        WithPitchRecogniser([&](Tutorio::PitchRec& recogniser) { recogniser.SetPlayThru(on); });
        return 1;
    }
    case PitchItem::kUsePitchInput:
        SetUsePitchInput(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
        return 1;
    case PitchItem::kModeOff:
    case PitchItem::kModeOn:
        SetPitchDialogMode(id == PitchItem::kModeOn);
        return 1;
    case PitchItem::kTellParent:
        PostMessageW(GetParent(dialog), WM_USER, 0, reinterpret_cast<LPARAM>(dialog));
        return 1;
    case IDOK:
        // Pressing Enter closes the dialog without moving the focus, so the field being edited may
        // not have been taken yet. The lowest key stands for both key fields.
        for (int field : {PitchItem::kChannel, PitchItem::kLowestKey, PitchItem::kLatency})
            TakePitchField(dialog, field);
        WithPitchRecogniser([](Tutorio::PitchRec& recogniser) { SetPitchInputSource(recogniser.GetMicSource()); });
        SetPitchBuiltInDetector(IsDlgButtonChecked(dialog, PitchItem::kBuiltInDetector) == BST_CHECKED);
        WritePitchInputSettings();
        KillTimer(dialog, kPitchMeterTimer);
        EndDialog(dialog, IDOK);
        return 1;
    case IDCANCEL:
        KillTimer(dialog, kPitchMeterTimer);
        EndDialog(dialog, IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void RunPitchInputDialog(HWND parent) {
    if (RunModalDialog(kPitchInputDialog, PitchDialogCallback, parent, nullptr, AfxGetResourceHandle()) < 0)
        MessageBoxW(parent, u"PRecDevConfig", u"Could not create dialog box.", MB_OK | MB_ICONEXCLAMATION);
}
