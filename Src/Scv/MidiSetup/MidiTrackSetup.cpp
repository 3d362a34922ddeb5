/*
 * Runs the dialogs that decide how the tracks and channels of a MIDI file become staves.
 * TrackSetupDialog lists the file's set-up records in panes, one row per staff, and a click on a
 * row edits a copy of its record that replaces the original on OK. The smaller dialogs are structs
 * with the same three methods, Init to fill the items, Read to take them back and Command for
 * buttons, which RunRecordDialog runs through one callback. The record dialog opens further ones
 * for the split modes, and these work on the same record. At start-up the dialogs are registered
 * as runners, through which the import reaches them.
 */
#include "Scv/MidiSetup/MidiTrackSetup.h"

#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Midi/ClipMidiFile.h"
#include "Scv/Midi/MidiFile.h"
#include "Scv/Midi/MidiImportOptionValues.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/Midi/TrackSetupFile.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/MidiSetup/QuantizeOptions.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextX = 3;
constexpr int16_t kHighestClef = 17;
// Channels are typed from 1 to 16 and stored from 0 to 15.
constexpr int kHighestChannel = 16;
constexpr int kFieldSize = 128;
constexpr int kLeastHandSpan = 5;
constexpr int kMostHandSpan = 23;
constexpr int kVoiceDigits = 8;
// The channel contents dialog's columns: notes, controllers, programs, pitch wheel.
constexpr int kFirstChannelCell = 31;
constexpr int kChannelColumns = 4;
constexpr int kShowChannels = 30;
constexpr int kChannelTrack = 10;
// The staff spacing dialog.
constexpr int kFirstDistanceField = 10;
constexpr int kStepField = 11;
// Negative, because distances grow downwards from the top of the system.
constexpr int16_t kDefaultSpacingStep = -240;
// The split dialogs' buttons that listen to the MIDI keyboard.
constexpr int kFirstPlayRange = 31;
constexpr int kPlayUpperHand = 20;
constexpr int kPlayLowerHand = 21;
constexpr int kPlayHandSpan = 22;

std::u16string Wide(const std::string& text) {
    return AnsiToWide(text);
}

// The formatted text may be null, which would be undefined for a string constructor, so it becomes
// an empty string.
template <class... Args> std::u16string FormatString(UINT id, Args... args) {
    const ScvUString text = ScvUString::Format(CachedStringResource(id).c_str(), args...);
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

std::u16string ItemText(HWND dialog, int id) {
    WCHAR text[kFieldSize] = {};
    GetDlgItemTextW(dialog, id, text, kFieldSize);
    return text;
}

// A field of blanks counts as empty. This is asked separately because ItemInt gives 0 for an empty
// field, and 0 is a valid track number.
bool ItemEmpty(HWND dialog, int id) {
    const std::u16string text = ItemText(dialog, id);
    return text.find_first_not_of(u' ') == std::u16string::npos;
}

// Text that is not a number reads as 0, since no success flag is asked for; callers that must tell
// the two apart use ItemEmpty.
int ItemInt(HWND dialog, int id) {
    return static_cast<int>(GetDlgItemInt(dialog, id, nullptr, TRUE));
}

void SetItemNumber(HWND dialog, int id, int value) {
    SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
}

void SetItemKey(HWND dialog, int id, int key) {
    WCHAR text[16] = {};
    MidiNoteToText(static_cast<int16_t>(key), text, 16, 1);
    SetDlgItemTextW(dialog, id, text);
}

// A key above the highest one is kept at the highest.
uint8_t ItemKey(HWND dialog, int id) {
    const std::u16string text = ItemText(dialog, id);
    return static_cast<uint8_t>(std::min<int>(TextToMidiNote(text.c_str()), kMidiKeys - 1));
}

// The track and channel pairs of the record dialog: an empty track gives no track, a track at or past the count
// the last track; channels 1-16, below 1 all channels, above 16 channel 16.
void ReadTrackPairs(HWND dialog, MidiStaffSetup& setup, int trackCount) {
    // Each pair takes two neighbouring items, the track and then its channel. With four tracks, a
    // typed 9 gives track 3. A channel field left empty reads as 0 and so means all channels, 10
    // is stored as 9, and 20 as 15.
    for (int n = 0; n < kMidiSetupTracks; ++n) {
        const int trackId = TrackSetupIds::kFirstTrackField + 2 * n;
        if (ItemEmpty(dialog, trackId)) {
            setup.tracks[n] = kMidiNoTrack;
        } else {
            const int track = std::max(ItemInt(dialog, trackId), 0);
            setup.tracks[n] = static_cast<uint8_t>(track >= trackCount ? std::max(trackCount - 1, 0) : track);
        }
        const int channel = ItemInt(dialog, trackId + 1);
        setup.channels[n] = channel < 1                 ? kMidiAllChannels
                            : channel > kHighestChannel ? static_cast<uint8_t>(kHighestChannel - 1)
                                                        : static_cast<uint8_t>(channel - 1);
    }
}

// Buttons 31-34 take row n's low and high key from two notes played on the MIDI keyboard.
int PlayKeyRange(HWND dialog, int id, int code) {
    if (code != BN_CLICKED || id < kFirstPlayRange || id >= kFirstPlayRange + kMidiRangePairs)
        return 0;
    // Button 33 is row 2 and fills items 13 and 23.
    const int row = id - kFirstPlayRange;
    ListenForTwoNotes(dialog, 0, 11 + row, 21 + row);
    return 1;
}

// Works on the caller's record directly, and its mode buttons change that record before OK is
// pressed. EditRow therefore passes a copy, which it drops on Cancel.
struct RecordEdit {
    MidiStaffSetup& setup;
    int number;
    int trackCount;

    void Init(HWND dialog) {
        SetItemNumber(dialog, TrackSetupIds::kRecordNumber, number + 1);
        // A pair without a track stays blank, and so does the channel of one that takes all
        // channels; ReadTrackPairs turns the blanks back into the same values.
        for (int n = 0; n < kMidiSetupTracks; ++n)
            if (setup.tracks[n] != kMidiNoTrack) {
                SetItemNumber(dialog, TrackSetupIds::kFirstTrackField + 2 * n, setup.tracks[n]);
                if (setup.channels[n] != kMidiAllChannels)
                    SetItemNumber(dialog, TrackSetupIds::kFirstTrackField + 2 * n + 1, setup.channels[n] + 1);
            }
        ShowMode(dialog);
        ShowStaves(dialog);
    }
    // A keyboard part of two tracks (a staff per track) has no button of its own: none is checked.
    void ShowMode(HWND dialog) const {
        const bool listed =
            setup.splitMode >= MidiSplitMode::kOneStaff && setup.splitMode <= MidiSplitMode::kTrackRanges;
        CheckRadioButton(dialog, TrackSetupIds::kFirstModeButton,
                         TrackSetupIds::kFirstModeButton + MidiSplitMode::kTrackRanges,
                         listed ? TrackSetupIds::kFirstModeButton + setup.splitMode : 0);
    }
    // Fills the row of each staff the record has and blanks the rest, so that lowering the staff
    // count leaves no old text behind. The transposition box only shows whether there is one; Read
    // does not take it back.
    void ShowStaves(HWND dialog) const {
        for (int s = 0; s < kMidiSetupStaves; ++s) {
            const bool shown = s < setup.staffCount;
            const MidiSetupStaff& staff = setup.staves[s];
            SetDlgItemTextW(dialog, TrackSetupIds::kFirstName + s, shown ? Wide(staff.name).c_str() : u"");
            CheckDlgButton(dialog, TrackSetupIds::kFirstTransposed + s,
                           shown && staff.transposition != 0 ? BST_CHECKED : 0);
            SetDlgItemTextW(dialog, TrackSetupIds::kFirstClef + s,
                            shown ? Wide(std::to_string(staff.clef)).c_str() : u"");
            if (shown)
                SetDlgItemUnits16(dialog, TrackSetupIds::kFirstDistance + s, staff.distance, MeasurementUnit::Current);
            else
                SetDlgItemTextW(dialog, TrackSetupIds::kFirstDistance + s, u"");
            SetDlgItemTextW(dialog, TrackSetupIds::kFirstMap + s,
                            shown && setup.percussion[s] ? Wide(std::to_string(setup.percussionMaps[s])).c_str() : u"");
        }
    }
    bool Read(HWND dialog) {
        ReadTrackPairs(dialog, setup, trackCount);
        for (int s = 0; s < setup.staffCount && s < kMidiSetupStaves; ++s) {
            MidiSetupStaff& staff = setup.staves[s];
            const std::string name = WideToAnsi(ItemText(dialog, TrackSetupIds::kFirstName + s));
            // The name is cut to the size of its array including the end mark, and the "%s" keeps
            // a percent sign in a name from being taken as a format.
            std::snprintf(staff.name, kMidiStaffNameSize, "%s", name.c_str());
            staff.clef =
                static_cast<int16_t>(std::clamp<int>(ItemInt(dialog, TrackSetupIds::kFirstClef + s), 0, kHighestClef));
            staff.distance = GetDlgItemUnits16(dialog, TrackSetupIds::kFirstDistance + s, MeasurementUnit::Current);
            // An empty map field, or one naming no map, makes the staff an ordinary one.
            const int16_t map = static_cast<int16_t>(ItemInt(dialog, TrackSetupIds::kFirstMap + s));
            // The test for an empty field is needed beside the map lookup, because an empty field
            // reads as map number 0.
            const bool percussion = !ItemEmpty(dialog, TrackSetupIds::kFirstMap + s) && PercussionMapExists(map);
            setup.percussion[s] = percussion ? 1 : 0;
            setup.percussionMaps[s] = percussion ? map : 0;
        }
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (code != BN_CLICKED || id < TrackSetupIds::kFirstModeButton ||
            id > TrackSetupIds::kFirstModeButton + MidiSplitMode::kTrackRanges)
            return 0;
        // The tracks are read before the mode is looked at: the test below needs the first track
        // as typed now, and the track ranges dialog labels its rows from these pairs.
        ReadTrackPairs(dialog, setup, trackCount);
        const int16_t mode = static_cast<int16_t>(id - TrackSetupIds::kFirstModeButton);
        // Key ranges per track need a track: the record keeps its mode.
        if (mode == MidiSplitMode::kTrackRanges && setup.tracks[0] == kMidiNoTrack) {
            AlertBox(dialog, MB_ICONEXCLAMATION, LibraryString::RecordWithoutTracksAlert);
            ShowMode(dialog);
            return 1;
        }
        // The same range bytes hold keys in one mode and voice digits in another, so a new mode
        // starts from zeros and one staff. Choosing the current mode again keeps them as the
        // starting values of its dialog.
        if (mode != setup.splitMode) {
            setup.staffCount = 1;
            std::fill(std::begin(setup.ranges), std::end(setup.ranges), uint8_t(0));
        }
        bool accepted = true;
        switch (mode) {
        case MidiSplitMode::kKeyRanges:
            accepted = EditKeyRanges(dialog, setup);
            break;
        case MidiSplitMode::kVoices:
            accepted = EditVoiceDigits(dialog, setup);
            break;
        case MidiSplitMode::kTwoHands:
            accepted = EditTwoHands(dialog, setup);
            break;
        case MidiSplitMode::kTrackRanges:
            accepted = EditTrackRanges(dialog, setup);
            break;
        default:
            break;
        }
        // Cancelling the mode's dialog sets the record to one staff, even when the mode was
        // already in force before the click. ShowMode then moves the button to match.
        setup.splitMode = accepted ? mode : MidiSplitMode::kOneStaff;
        if (!accepted || mode == MidiSplitMode::kOneStaff)
            setup.staffCount = 1;
        ShowMode(dialog);
        ShowStaves(dialog);
        return 1;
    }
};

struct KeyRangesEdit {
    MidiStaffSetup& setup;
    void Init(HWND dialog) {
        SetItemNumber(dialog, 40, setup.staffCount);
        // A pair of two zeros counts as not set and its fields stay blank. Item 11 + n shows the
        // second byte of the pair and item 21 + n the first, and Read has to keep this crossing.
        for (int n = 0; n < kMidiRangePairs && n < setup.staffCount; ++n)
            if (setup.ranges[2 * n] || setup.ranges[2 * n + 1]) {
                SetItemKey(dialog, 11 + n, setup.ranges[2 * n + 1]);
                SetItemKey(dialog, 21 + n, setup.ranges[2 * n]);
            }
    }
    bool Read(HWND dialog) {
        setup.staffCount = static_cast<int16_t>(std::clamp(ItemInt(dialog, 40), 1, kMidiRangePairs));
        // The ranges of all rows are stored, also those past the staff count typed.
        for (int n = 0; n < kMidiRangePairs; ++n) {
            setup.ranges[2 * n + 1] = ItemKey(dialog, 11 + n);
            setup.ranges[2 * n] = ItemKey(dialog, 21 + n);
        }
        return true;
    }
    int Command(HWND dialog, int id, int code) { return PlayKeyRange(dialog, id, code); }
};

// The voices are edited as one string of digits in item 20, one digit for each range byte.
struct VoicesEdit {
    MidiStaffSetup& setup;
    void Init(HWND dialog) {
        SetItemNumber(dialog, 10, setup.staffCount);
        std::u16string digits;
        // The remainder keeps each byte to one digit, so a byte left at 64 shows as 4.
        for (uint8_t byte : setup.ranges)
            digits += static_cast<char16_t>(u'0' + byte % 10);
        SetDlgItemTextW(dialog, 20, digits.c_str());
    }
    bool Read(HWND dialog) {
        setup.staffCount = static_cast<int16_t>(std::clamp(ItemInt(dialog, 10), 1, kMidiSetupStaves));
        const std::u16string digits = ItemText(dialog, 20);
        // Missing places and characters that are not digits become 0: "12" is stored as 1, 2 and
        // six zeros, and "1x3" as 1, 0, 3 and five zeros.
        for (int n = 0; n < kVoiceDigits; ++n) {
            const char16_t c = n < static_cast<int>(digits.size()) ? digits[size_t(n)] : u'0';
            setup.ranges[n] = c >= u'0' && c <= u'9' ? static_cast<uint8_t>(c - u'0') : 0;
        }
        return true;
    }
    int Command(HWND, int, int) { return 0; }
};

struct TwoHandsEdit {
    MidiStaffSetup& setup;
    void Init(HWND dialog) {
        SetItemKey(dialog, 10, setup.HandValue(0));
        SetItemKey(dialog, 11, setup.HandValue(1));
        SetItemNumber(dialog, 12, setup.HandValue(2));
    }
    bool Read(HWND dialog) {
        // The span is tested before anything is stored, so a span outside 5 to 23 beeps and leaves
        // the record as it was.
        const int span = ItemInt(dialog, 12);
        if (span < kLeastHandSpan || span > kMostHandSpan) {
            MessageBeep(0);
            return false;
        }
        setup.SetHandValue(0, ItemKey(dialog, 10));
        setup.SetHandValue(1, ItemKey(dialog, 11));
        setup.SetHandValue(2, static_cast<int16_t>(span));
        // This mode has no staff count to type; it makes two staves, one for each hand.
        setup.staffCount = 2;
        return true;
    }
    // Buttons 20 and 21 take a hand position, 22 the span, from the MIDI keyboard.
    int Command(HWND dialog, int id, int code) {
        if (code != BN_CLICKED)
            return 0;
        // Button 20 fills item 10 and button 21 item 11, the fields Init gave the first and second
        // hand value.
        if (id == kPlayUpperHand || id == kPlayLowerHand)
            ListenForNote(dialog, 0, id - kPlayUpperHand + 10, nullptr, nullptr, 0, nullptr);
        else if (id == kPlayHandSpan)
            ListenForInterval(dialog, 12);
        else
            return 0;
        return 1;
    }
};

struct TrackRangesEdit {
    MidiStaffSetup& setup;
    void Init(HWND dialog) {
        // The rows stop at the first pair without a track, so tracks after a gap get no label. A
        // channel of 0 in the label stands for all channels.
        for (int n = 0; n < kMidiSetupTracks && setup.tracks[n] != kMidiNoTrack; ++n) {
            const int channel = setup.channels[n] == kMidiAllChannels ? 0 : setup.channels[n] + 1;
            SetDlgItemTextW(dialog, 51 + n,
                            FormatString(LibraryString::TrackChannelLabel, int(setup.tracks[n]), channel).c_str());
            if (setup.ranges[2 * n] || setup.ranges[2 * n + 1]) {
                SetItemKey(dialog, 11 + n, setup.ranges[2 * n + 1]);
                SetItemKey(dialog, 21 + n, setup.ranges[2 * n]);
            }
        }
    }
    bool Read(HWND dialog) {
        for (int n = 0; n < kMidiSetupTracks; ++n) {
            setup.ranges[2 * n + 1] = ItemKey(dialog, 11 + n);
            setup.ranges[2 * n] = ItemKey(dialog, 21 + n);
        }
        // The ranges choose notes within each track here, so the result stays on one staff.
        setup.staffCount = 1;
        return true;
    }
    int Command(HWND dialog, int id, int code) { return PlayKeyRange(dialog, id, code); }
};

// Only shows the key and the measure. There is nothing to read back; the answer is whether the
// dialog ended with OK.
struct KeyQuestion {
    uint16_t key;
    int measure;
    void Init(HWND dialog) {
        ScvString name;
        KeySigInfo(key).GetKeyName(name, 0);
        SetDlgItemTextW(dialog, TrackSetupIds::kKeyName, Wide(name.GetText() ? name.GetText() : "").c_str());
        SetItemNumber(dialog, TrackSetupIds::kKeyMeasure, measure);
    }
    bool Read(HWND) { return true; }
    int Command(HWND, int, int) { return 0; }
};

// The values are kept here and reach the records only when the caller passes them to SetSpacing
// after OK.
struct SpacingEdit {
    int16_t first = 0;
    int16_t step = kDefaultSpacingStep;
    void Init(HWND dialog) {
        SetDlgItemUnits16(dialog, kFirstDistanceField, first, MeasurementUnit::Current);
        SetDlgItemUnits16(dialog, kStepField, step, MeasurementUnit::Current);
    }
    bool Read(HWND dialog) {
        first = GetDlgItemUnits16(dialog, kFirstDistanceField, MeasurementUnit::Current);
        step = GetDlgItemUnits16(dialog, kStepField, MeasurementUnit::Current);
        return true;
    }
    int Command(HWND, int, int) { return 0; }
};

// Tracks are numbered from 0 here as in the other dialogs of the set-up; a number outside the file's tracks shows
// nothing.
struct ChannelsView {
    MidiFile& file;
    int trackCount;
    void Init(HWND dialog) { SetItemNumber(dialog, kChannelTrack, 0); }
    bool Read(HWND) { return true; }
    int Command(HWND dialog, int id, int code) {
        if (id != kShowChannels || code != BN_CLICKED)
            return 0;
        // All marks are cleared before the track number is tested, so a number outside the file
        // leaves an empty table instead of the marks of the track shown before.
        for (int cell = 0; cell < kMidiChannels * kChannelColumns; ++cell)
            SetDlgItemTextW(dialog, kFirstChannelCell + cell, u"");
        const int track = ItemInt(dialog, kChannelTrack);
        if (track >= 0 && track < trackCount) {
            MidiTrackChannelSweeper sweep;
            sweep.Sweep(file, track);
            // Kinds of the sweep: note-on, note-off, poly pressure, controller, program, channel pressure, wheel.
            constexpr int kKindColumn[MidiTrackChannelSweeper::kKinds] = {0, 0, -1, 1, 2, -1, 3};
            // The cells are numbered column by column, a whole column of channels before the next.
            // Note-on and note-off share the first column, and the kinds at -1, the two pressures,
            // are not shown.
            for (int channel = 0; channel < kMidiChannels; ++channel)
                for (int kind = 0; kind < MidiTrackChannelSweeper::kKinds; ++kind)
                    if (sweep.counts[channel][kind] > 0 && kKindColumn[kind] >= 0)
                        SetDlgItemTextW(dialog, kFirstChannelCell + channel + kMidiChannels * kKindColumn[kind], u"X");
        }
        // Selects the whole number so that the next one typed replaces it.
        SendDlgItemMessageW(dialog, kChannelTrack, EM_SETSEL, 0, -1);
        return 1;
    }
};

// Works on the import options themselves and not on a record, so it has no data of its own.
struct PasteOptionsEdit {
    void Init(HWND dialog) {
        CheckDlgButton(dialog, TrackSetupIds::kPasteTempoChanges, static_cast<UINT>(GetMidiImportCheck11()));
        CheckDlgButton(dialog, TrackSetupIds::kPasteContinuousData, static_cast<UINT>(GetMidiImportCheck10()));
    }
    bool Read(HWND dialog) {
        SetMidiImportCheck11(static_cast<int32_t>(IsDlgButtonChecked(dialog, TrackSetupIds::kPasteTempoChanges)));
        SetMidiImportCheck10(static_cast<int32_t>(IsDlgButtonChecked(dialog, TrackSetupIds::kPasteContinuousData)));
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (id != TrackSetupIds::kPasteQuantization || code != BN_CLICKED)
            return 0;
        RunQuantizationDialog(dialog);
        return 1;
    }
};

// The struct is handed over by address and must live until the dialog closes, which holds here
// because the call is modal. Cancel and a dialog that could not be opened both give false.
template <class Data> bool RunRecordDialog(int templateId, HWND parent, Data& data) {
    return RunModalDialog(static_cast<WORD>(templateId), RecordDialogCallback<Data>, parent, &data,
                          ResourceLibraryHandle) == IDOK;
}

// Draws one column of the table and takes clicks for it. The panes share this procedure; each
// finds its column from the distance of its control id to the first pane's.
int PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* dialog = static_cast<TrackSetupDialog*>(data);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        WindowCore::FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
        if (dialog) {
            const int column = GetDlgCtrlID(window) - TrackSetupIds::kFirstPane;
            const int height = dialog->RowHeight();
            // Goes through all visible rows, also those past the last record, for which PaneText
            // gives an empty text.
            for (int row = 0; row < dialog->VisibleRows(); ++row) {
                const std::u16string text = dialog->PaneText(column, row);
                RECT line{kTextX, row * height, client.right, (row + 1) * height};
                DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_SINGLELINE);
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (dialog) {
            // The height of the click divided by the row height gives the row: 35 at a height of
            // 16 is row 2. RowHeight is at least 1, so the division cannot fail.
            dialog->EditRow(static_cast<int16_t>(HIWORD(lParam)) / dialog->RowHeight());
        }
        return 0;
    default:
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    }
}

int TrackSetupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* dialog = static_cast<TrackSetupDialog*>(data);
    if (!dialog)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        dialog->Init(window);
        return 1;
    case WM_VSCROLL:
        dialog->Scroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            // OK and Cancel differ only in the result handed back. Rows edited, set-ups loaded and
            // spacing applied are already in the MidiFile and stay there after Cancel.
            EndDialogBool(window, LOWORD(wParam) == IDOK);
            return 1;
        case TrackSetupIds::kLoad:
            dialog->Load();
            return 1;
        case TrackSetupIds::kSave:
            dialog->Save();
            return 1;
        case TrackSetupIds::kSpacing: {
            SpacingEdit spacing;
            if (RunRecordDialog(TrackSetupIds::kSpacingDialog, window, spacing))
                dialog->SetSpacing(spacing.first, spacing.step);
            return 1;
        }
        case TrackSetupIds::kChannels:
            dialog->ShowChannels();
            return 1;
        case TrackSetupIds::kByTrack:
        case TrackSetupIds::kByChannel:
            dialog->AutoSetup(LOWORD(wParam) == TrackSetupIds::kByChannel);
            return 1;
        default:
            return 0;
        }
    default:
        (void)lParam;
        return 0;
    }
}

} // namespace

// Holds the file by reference, so the file must outlive the dialog.
TrackSetupDialog::TrackSetupDialog(MidiFile& file, int trackCount) : file_(file), trackCount_(trackCount) {}

bool TrackSetupDialog::Run(HWND parent) {
    return RunModalDialogBool(static_cast<WORD>(TrackSetupIds::kDialog), TrackSetupProc, parent, this,
                              ResourceLibraryHandle);
}

// The order matters: the panes must exist before their height can be measured, the visible row
// count follows from that height, and both the scroll range and the rows depend on the count.
void TrackSetupDialog::Init(HWND dialog) {
    dialog_ = dialog;
    SetItemNumber(dialog, TrackSetupIds::kTrackCount, trackCount_);
    for (int column = 0; column < TrackSetupIds::kPanes; ++column) {
        HWND window = dialog;
        panes_[column] = ReplaceDlgItemWithDispWindow(&window, TrackSetupIds::kFirstPane + column, PaneProc, this);
    }
    // At least 1, because the height divides both here and when a click is turned into a row.
    rowHeight_ = std::max<int>(1, WindowCore::DialogBaseUnits().cy);
    RECT pane{};
    if (panes_[0])
        GetClientRect(panes_[0], &pane);
    // A pane 160 high with rows of 16 shows ten rows. The upper bound keeps the scroll range from
    // going below zero, and without a first pane the height is 0 and one row remains.
    visibleRows_ = std::clamp(static_cast<int>(pane.bottom) / rowHeight_, 1, kMidiStaffSetupCount);
    SendDlgItemMessageW(dialog, TrackSetupIds::kScrollBar, SBM_SETRANGE, 0, kMidiStaffSetupCount - visibleRows_);
    firstRow_ = 0;
    SendDlgItemMessageW(dialog, TrackSetupIds::kScrollBar, SBM_SETPOS, 0, TRUE);
    BuildRows();
}

// Counts up to the first missing record, which makes the result also the index where a new record
// goes.
int TrackSetupDialog::ExistingRecords() const {
    int count = 0;
    while (count < kMidiStaffSetupCount && file_.GetStaffSetup(count))
        ++count;
    return count;
}

// Lists the staves of the records in order, leaves out the first firstRow_ of them and stops when
// the panes are full. With two staves in record 0 and firstRow_ at 1, the top row is the second
// staff of record 0. A missing record gives one blank row, which can be clicked to add a record.
void TrackSetupDialog::BuildRows() {
    rows_.clear();
    int skipped = 0;
    for (int record = 0; record < kMidiStaffSetupCount && int(rows_.size()) < visibleRows_; ++record) {
        const MidiStaffSetup* setup = file_.GetStaffSetup(record);
        const int staves = setup ? std::clamp<int>(setup->staffCount, 1, kMidiSetupStaves) : 1;
        for (int staff = 0; staff < staves && int(rows_.size()) < visibleRows_; ++staff)
            if (skipped < firstRow_)
                ++skipped;
            else
                rows_.push_back({record, staff});
    }
}

// The row list is rebuilt before the panes are invalidated, because they paint from it; code that
// changes records calls this afterwards.
void TrackSetupDialog::Repaint() {
    BuildRows();
    for (HWND pane : panes_)
        if (pane)
            InvalidateRect(pane, nullptr, TRUE);
}

void TrackSetupDialog::ScrollTo(int row) {
    // Scrolling past either end stops there, so callers may pass any row, such as firstRow_ - 1 at
    // the top. The bound is the one given to the scroll bar in Init.
    const int bounded = std::clamp(row, 0, kMidiStaffSetupCount - visibleRows_);
    if (bounded == firstRow_)
        return;
    firstRow_ = bounded;
    if (dialog_)
        SendDlgItemMessageW(dialog_, TrackSetupIds::kScrollBar, SBM_SETPOS, static_cast<WPARAM>(firstRow_), TRUE);
    Repaint();
}

void TrackSetupDialog::Scroll(int code, int thumb) {
    switch (code) {
    case SB_LINEUP:
        ScrollTo(firstRow_ - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(firstRow_ + 1);
        break;
    case SB_PAGEUP:
        ScrollTo(firstRow_ - visibleRows_);
        break;
    case SB_PAGEDOWN:
        ScrollTo(firstRow_ + visibleRows_);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(thumb);
        break;
    default:
        break;
    }
}

// The record number, tracks and split mode belong to the whole record and are shown beside its
// first staff only; the other columns belong to the staff of the row. A row without a record is
// blank in every column.
std::u16string TrackSetupDialog::PaneText(int column, int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    const TrackSetupRow& at = rows_[size_t(row)];
    const MidiStaffSetup* setup = file_.GetStaffSetup(at.record);
    if (!setup)
        return {};
    const MidiSetupStaff& staff = setup->staves[at.staff];
    const bool first = at.staff == 0;
    switch (column) {
    case 0:
        return first ? Wide(std::to_string(at.record + 1)) : std::u16string();
    case 1: {
        // Every track of the record is shown.
        std::u16string text;
        for (int n = 0; first && n < kMidiSetupTracks && setup->tracks[n] != kMidiNoTrack; ++n) {
            text += setup->channels[n] == kMidiAllChannels
                        ? FormatString(LibraryString::TrackAllChannels, int(setup->tracks[n]))
                        : FormatString(LibraryString::TrackAndChannel, int(setup->tracks[n]), setup->channels[n] + 1);
        }
        return text;
    }
    case 2:
        // The mode names follow each other in the string table in the order of the modes, and a
        // mode outside that run is left blank.
        return first && setup->splitMode >= 0 && setup->splitMode <= MidiSplitMode::kStaffPerTrack
                   ? CachedStringResource(LibraryString::SplitModeOneStaff + UINT(setup->splitMode))
                   : std::u16string();
    case 3:
        // The length is bounded by the array, so a name that fills it without an end mark is still
        // read correctly.
        return Wide(std::string(staff.name, strnlen(staff.name, kMidiStaffNameSize)));
    case 4:
        return staff.transposition ? CachedStringResource(LibraryString::StaffTransposedMark) : std::u16string();
    case 5:
        return Wide(std::to_string(staff.clef));
    case 6: {
        ScvString text;
        MvpuDoubleToUserUnitString(MeasurementUnit::Current, text, staff.distance, 3, false);
        return Wide(text.GetText() ? text.GetText() : "");
    }
    case 7:
        return setup->percussion[at.staff] ? Wide(std::to_string(setup->percussionMaps[at.staff])) : std::u16string();
    default:
        return {};
    }
}

// Gives the staves of all records one running distance: 0 and -240 give 0, -240, -480 and so on
// across record borders. A step that would reach 0 or more is not taken, so -240 with a step of
// 240 repeats -240. The sum is formed as an int and held at -32768, so it cannot wrap.
void TrackSetupDialog::SetSpacing(int16_t first, int16_t step) {
    int16_t distance = first;
    for (int n = 0; n < kMidiStaffSetupCount; ++n) {
        MidiStaffSetup* setup = file_.GetStaffSetup(n);
        if (!setup)
            continue;
        for (int s = 0; s < setup->staffCount && s < kMidiSetupStaves; ++s) {
            setup->staves[s].distance = distance;
            const int next = distance + step;
            if (next < 0)
                distance = static_cast<int16_t>(std::max(next, -32768));
        }
    }
    Repaint();
}

// Edits a copy, so that Cancel leaves the file untouched. A click on a blank row adds a record
// directly after the existing ones, however far down the click was, which keeps the records
// without gaps.
bool TrackSetupDialog::EditRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return false;
    int record = rows_[size_t(row)].record;
    MidiStaffSetup copy;
    if (const MidiStaffSetup* setup = file_.GetStaffSetup(record))
        copy = *setup;
    else
        record = ExistingRecords();
    // Taken before the dialog changes the copy, so that a changed staff count can be noticed
    // afterwards.
    const int16_t staves = copy.staffCount;
    // A record index at the limit means the table is full, and no dialog is opened.
    if (record >= kMidiStaffSetupCount || !EditStaffSetupRecord(dialog_, copy, record, trackCount_))
        return false;
    *file_.GetOrCreateStaffSetup(record) = copy;
    // Distances count from the top of the system: staves added or removed move every later staff.
    if (copy.staffCount != staves)
        file_.ResetStaffSpacing();
    Repaint();
    return true;
}

void TrackSetupDialog::Load() {
    MENSORFILE file;
    if (!ChooseFileToOpen(dialog_, file, DialogKind::OpenTrackSetup, 0))
        return;
    // The status of opening carries on into the report, so one alert serves both a failed open and
    // a failed read, and the file is closed only when it was opened.
    int status = file.Open(0);
    ENCODETEXT_DATA report;
    if (status == 0) {
        status = ReadTrackSetupFile(file_, file, &report);
        file.Close();
    }
    // The conversion results are shown only after a successful read that converted staff names,
    // and only when the user's option asks for them. The repaint follows in every case, so the
    // panes show what the records hold now.
    if (status != 0)
        ReportMensorError(status, &file);
    else if (report.found[EncodeTextKind::TrackStaffNames] > 0 && ShowTextConversionResults())
        ShowConversionResultsDialog(report);
    Repaint();
}

// The records are written to the temporary file that WriteThroughTemporary passes to the callback,
// not directly to the chosen one. Leaving the file chooser without a choice ends quietly.
void TrackSetupDialog::Save() {
    MENSORFILE file;
    if (!ChooseFileToSave(dialog_, file, DialogKind::SaveTrackSetup, 0))
        return;
    const int status =
        WriteThroughTemporary(file, [&](MENSORFILE& temporary) { return WriteTrackSetupFile(file_, temporary); });
    if (status != 0)
        ReportMensorError(status, &file);
}

void TrackSetupDialog::AutoSetup(bool byChannel) {
    file_.AutoSetup(trackCount_, byChannel, true);
    Repaint();
}

void TrackSetupDialog::ShowChannels() {
    ChannelsView view{file_, trackCount_};
    RunRecordDialog(TrackSetupIds::kChannelsDialog, dialog_, view);
}

// Changes the caller's record in place, and the mode buttons do so before OK; pass a copy when
// Cancel must leave the original alone. The number counts from 0 and is shown from 1.
bool EditStaffSetupRecord(HWND parent, MidiStaffSetup& setup, int number, int trackCount) {
    RecordEdit edit{setup, number, trackCount};
    return RunRecordDialog(TrackSetupIds::kRecordDialog, parent, edit);
}

bool EditKeyRanges(HWND parent, MidiStaffSetup& setup) {
    KeyRangesEdit edit{setup};
    return RunRecordDialog(TrackSetupIds::kKeyRangesDialog, parent, edit);
}

bool EditVoiceDigits(HWND parent, MidiStaffSetup& setup) {
    VoicesEdit edit{setup};
    return RunRecordDialog(TrackSetupIds::kVoicesDialog, parent, edit);
}

// False leaves the record's hand values as they were, since they are stored only after the span
// has passed its test.
bool EditTwoHands(HWND parent, MidiStaffSetup& setup) {
    TwoHandsEdit edit{setup};
    return RunRecordDialog(TrackSetupIds::kTwoHandsDialog, parent, edit);
}

bool EditTrackRanges(HWND parent, MidiStaffSetup& setup) {
    TrackRangesEdit edit{setup};
    return RunRecordDialog(TrackSetupIds::kTrackRangesDialog, parent, edit);
}

// The key word is shown and not changed; the result says whether the user accepted it. Only the
// template differs between the first measure and a later one.
bool AskImportKey(HWND parent, uint16_t& keyWord, int measure, bool firstMeasure) {
    KeyQuestion question{keyWord, measure};
    return RunRecordDialog(firstMeasure ? TrackSetupIds::kFirstKeyQuestion : TrackSetupIds::kLaterKeyQuestion, parent,
                           question);
}

bool RunMidiImportChecksDialog(HWND parent) {
    PasteOptionsEdit edit;
    return RunRecordDialog(TrackSetupIds::kPasteOptionsDialog, parent, edit);
}

namespace {

// The import shows the track set-up dialog over the main window when the set-up mode asks for it (its track count
// shown in item 4); true on OK.
bool RunMidiTrackDialog(MidiFile& file, int trackCount) {
    return TrackSetupDialog(file, trackCount).Run(GetUiService().MainWindow());
}

// The runners are called without a parent window, so these wrappers supply the main window.
bool AskPasteOptions() {
    return RunMidiImportChecksDialog(GetUiService().MainWindow());
}

bool AskKeyForImport(uint16_t& keyWord, int measure, bool firstMeasure) {
    return AskImportKey(GetUiService().MainWindow(), keyWord, measure, firstMeasure);
}

// Hands the three dialogs to the import as function pointers during the start-up round, so the
// import code can ask its questions without calling this code by name.
const GlobalReset trackSetupRegistered(
    [] {
        SetTrackSetupDialogRunner(RunMidiTrackDialog);
        SetKeyQuestionRunner(AskKeyForImport);
        SetPasteOptionsRunner(AskPasteOptions);
    },
    ResetRound::StartUp);

} // namespace
