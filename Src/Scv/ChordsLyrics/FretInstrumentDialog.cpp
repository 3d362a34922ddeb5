/*
 * Edits the stored fret instruments in a modal dialog and gives other dialogs an instrument list,
 * copy names and note audition. Edits go to the working record of FretInstDialog, which the shared
 * FretRecordDialog stores when the user switches, adds, duplicates or changes the default, and on
 * OK. The dialog procedure hands commands to InstrumentCommand, which updates that record and the
 * fields showing it. While the code fills fields itself it sets loading, and commands arriving
 * then are ignored. A current id of 0 stands for an instrument that has no stored record yet.
 */
#include "Scv/ChordsLyrics/FretInstrumentDialog.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/FretManagement.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "Mensor/Play/MensorMidiPlayer.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ChordsLyrics/FretRecordDialog.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace InstItem {
inline constexpr WORD kTemplate = 50444;
inline constexpr int kPopup = 3, kNew = 4, kDuplicate = 5, kDelete = 6, kStrings = 104, kFrets = 105, kListen = 106,
                     kSecondColumnString = 110, kSecondColumnPitch = 111, kPlayAll = 112, kDiatonic = 113,
                     kEditSteps = 114, kMakeDefault = 1034;
// String n (1 to 24): its label, its pitch field and its play button.
inline constexpr int kFirstLabel = 7, kFirstPitch = 31, kFirstPlay = 79;
// The second column of strings starts at string 7.
inline constexpr int kSecondColumnFrom = 7;
} // namespace InstItem

namespace StepsItem {
inline constexpr WORD kTemplate = 50445;
inline constexpr int kText = 5;
} // namespace StepsItem

constexpr int kStepsTextBytes = 256;
constexpr int kPitchTextSize = 16;
constexpr int kHighestPitch = 127;
constexpr int kLabelBytes = 64;

// StoreWorking calls this just before saving. Clearing the check box leaves the steps in the
// working record, so ticking it again still offers them for editing; they are dropped here, once
// the record is stored with the box clear.
void KeepDiatonicChoice(HWND dialog, FretInst& working) {
    if (!IsDlgItemChecked(dialog, InstItem::kDiatonic))
        working.diatonicStepsLo = working.diatonicStepsHi = 0;
}

// The values follow the field order of Kind. FretRecordDialog keeps a reference to this object, so
// it has to outlive the dialogs, which namespace scope ensures.
const FretRecordDialog<FretInst>::Kind kInstrumentKind = {
    InstItem::kPopup,
    LibraryString::DefaultFretInstName,
    LibraryString::FretInstCaption,
    FillFretInstCombo,
    GetFreeFretInstID,
    SetDefaultFretInst,
    KeepDiatonicChoice,
};

constexpr int kSingleStringFrets = 20;

struct FretInstDialog : FretRecordDialog<FretInst> {
    FretInstDialog() : FretRecordDialog(kInstrumentKind) {}
    // The string that Listen tunes, counted from 1; 0 until LayOutStrings first picks one.
    int focusedString = 0;
};

void SetPitchField(HWND dialog, int string, int pitch) {
    WCHAR text[kPitchTextSize] = {};
    MidiNoteToText(static_cast<int16_t>(pitch), text, kPitchTextSize, 1);
    SetDlgItemTextW(dialog, InstItem::kFirstPitch + string, text);
}

// Whatever number the text yields is brought into 0 to 127, so callers can store the result as a
// MIDI key without another check.
int ReadPitchField(HWND dialog, int string) {
    WCHAR text[kPitchTextSize] = {};
    GetDlgItemTextW(dialog, InstItem::kFirstPitch + string, text, kPitchTextSize);
    return std::clamp<int>(static_cast<int16_t>(TextToMidiNote(text)), 0, kHighestPitch);
}

} // namespace

// The id starts at 0 and NextFretInst moves it on, so the first match in that order wins. A
// diatonic instrument is passed over even when its single string has the right pitch. The result
// is 0 when a new instrument cannot be saved.
int16_t FindOrCreateSingleStringInst(int16_t key) {
    for (int16_t id = 0; NextFretInst(id);) {
        const FretInst found(id);
        if (!found.IsDiatonic() && found.GetStringCount() == 1 && found.StringPitch(1) == key)
            return id;
    }
    FretInst made;
    made.SetDefaults();
    made.SetFretCount(kSingleStringFrets);
    made.SetStringCount(1);
    made.SetStringPitch(1, key);
    WCHAR wide[kPitchTextSize] = {};
    MidiNoteToText(key, wide, kPitchTextSize, 1);
    std::string name;
    // Narrows each UTF-16 unit to one char, which leaves ASCII text unchanged.
    for (const WCHAR* c = wide; *c; ++c)
        name += static_cast<char>(*c);
    made.SetName(name.c_str());
    const int16_t id = GetFreeFretInstID();
    return made.SaveAs(id, false) ? id : 0;
}

namespace {

// The string is remembered because pressing the Listen button takes the focus away from the pitch
// field. The loaded text serves as the printf format, so it has to contain one integer
// placeholder.
void SetFocusLabel(FretInstDialog& d, int string) {
    d.focusedString = string;
    char format[kLabelBytes] = {};
    LoadStringResourceA(LibraryString::ListenToStringLabel, format, kLabelBytes);
    char label[kLabelBytes] = {};
    std::snprintf(label, sizeof label, format, string);
    SetDlgItemTextA(d.dialog, InstItem::kListen, label);
    SetDlgItemEnabled(d.dialog, InstItem::kListen, d.working.GetStringCount() > 0);
}

// Runs through the highest possible number of strings, not just those in use, so that controls
// left over from a larger count disappear. With 4 strings, the label, pitch field and play button
// of string 5 and up are hidden and disabled.
void LayOutStrings(FretInstDialog& d) {
    const int count = d.working.GetStringCount();
    for (int n = 1; n <= kMaxFretStrings; ++n)
        for (const int first : {InstItem::kFirstLabel, InstItem::kFirstPitch, InstItem::kFirstPlay}) {
            SetDlgItemVisible(d.dialog, first + n, n <= count);
            SetDlgItemEnabled(d.dialog, first + n, n <= count);
        }
    SetDlgItemVisible(d.dialog, InstItem::kSecondColumnString, count >= InstItem::kSecondColumnFrom);
    SetDlgItemVisible(d.dialog, InstItem::kSecondColumnPitch, count >= InstItem::kSecondColumnFrom);
    d.loading = true;
    for (int n = 1; n <= count; ++n)
        SetPitchField(d.dialog, n, d.working.StringPitch(n));
    d.loading = false;
    // A remembered string that is still in use stays chosen. Going from 6 strings to 4 with string
    // 6 remembered moves Listen back to string 1.
    if (d.focusedString > count || d.focusedString == 0)
        SetFocusLabel(d, 1);
}

void LoadWorking(FretInstDialog& d) {
    // Starting from a fresh record keeps anything of the previous instrument from showing through;
    // with current at 0 the fresh record itself is shown.
    d.working = FretInst();
    if (d.current > 0)
        d.working.Load(d.current);
    d.working.id = d.current;
    d.loading = true;
    SetDlgItemShort(d.dialog, InstItem::kFrets, d.working.noOfFrets);
    SetDlgItemShort(d.dialog, InstItem::kStrings, d.working.noOfStrings);
    SetDlgItemCheckState(d.dialog, InstItem::kDiatonic, d.working.IsDiatonic() ? 1 : 0);
    // Cleared before the call because LayOutStrings sets and clears the flag itself: it is a plain
    // bool and does not nest.
    d.loading = false;
    LayOutStrings(d);
}

int StepsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* text = static_cast<std::string*>(data);
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, StepsItem::kText, text->c_str());
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    // The caller looks at the string only after the dialog returns true, so a cancelled edit
    // leaves the instrument as it was.
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        char buffer[kStepsTextBytes] = {};
        GetDlgItemTextA(dialog, StepsItem::kText, buffer, kStepsTextBytes);
        *text = buffer;
    });
}

// The diatonic fret steps edited as text; the check box follows what the instrument holds afterwards. uncheckOnCancel
// for the check box's own click.
void EditDiatonicSteps(FretInstDialog& d, bool uncheckOnCancel) {
    char buffer[kStepsTextBytes] = {};
    d.working.DiatonicToText(buffer, kStepsTextBytes);
    std::string text(buffer, strnlen(buffer, kStepsTextBytes - 1));
    if (RunModalDialogBool(StepsItem::kTemplate, StepsDialogProc, d.dialog, &text, ResourceLibraryHandle)) {
        d.working.DiatonicFromText(text.c_str());
        // The box follows the parsed steps and not the click, so text that gives no diatonic
        // layout leaves it clear.
        SetDlgItemCheckState(d.dialog, InstItem::kDiatonic, d.working.IsDiatonic() ? 1 : 0);
    } else if (uncheckOnCancel) {
        // The click had already ticked the box before the steps dialog opened, so cancelling has
        // to clear it again.
        SetDlgItemCheckState(d.dialog, InstItem::kDiatonic, 0);
    }
}

// The strings sound in the order given. Staff 1 and measure 1 serve only to find the channel to
// play on.
void SoundStrings(const std::vector<int>& strings, const FretInst& instrument) {
    std::vector<int> keys;
    for (const int string : strings)
        keys.push_back(instrument.StringPitch(string));
    SoundFretKeys(keys, 1, 1);
}

void ListenForString(FretInstDialog& d) {
    const int string = d.focusedString;
    if (string < 1 || string > d.working.GetStringCount())
        return;
    int16_t note = 0;
    if (!ListenForNote(d.dialog, 0, 0, nullptr, &note, 0, nullptr))
        return;
    // The note is clamped before it is stored, so the record and the field show the same key.
    const int pitch = std::clamp<int>(note, 0, kHighestPitch);
    d.working.SetStringPitch(string, pitch);
    d.loading = true;
    SetPitchField(d.dialog, string, pitch);
    d.loading = false;
}

// The window handle is set first because the helpers reach the fields through it. An id that does
// not exist gives way to the default instrument, and that to 0. FillPopup comes before LoadWorking
// since it can still set current to 0 when nothing is stored.
void InitDialog(FretInstDialog& d, HWND dialog) {
    d.dialog = dialog;
    if (!FretInstExists(d.current))
        d.current = GetDefaultFretInst();
    if (!FretInstExists(d.current))
        d.current = 0;
    d.FillPopup();
    LoadWorking(d);
}

// Gives true for the dialog's own items, even when the notification needs no action. The number
// and pitch fields are taken over when they lose the focus, so a half-typed value is not clamped
// while the user is still typing.
bool InstrumentCommand(FretInstDialog& d, int id, int code) {
    HWND dialog = d.dialog;
    switch (id) {
    case InstItem::kPopup:
        if (d.PopupChose(code))
            LoadWorking(d);
        return true;
    case InstItem::kNew:
        d.New();
        d.working = FretInst();
        LoadWorking(d);
        return true;
    // No reload is needed: the copy has the same values as the fields already show, and only its
    // name and id differ.
    case InstItem::kDuplicate:
        d.Duplicate();
        return true;
    case InstItem::kDelete:
        // An unstored instrument has nothing to delete; refilling the popup drops its entry. The
        // braces end the undoable step before the list is rebuilt. Unsaved edits are discarded
        // here, not stored as in the other commands.
        if (d.current != 0) {
            const KeptEdit edit(LibraryString::FretInstCaption);
            DeleteFretInst(d.current, true);
        }
        d.current = GetDefaultFretInst();
        d.FillPopup();
        LoadWorking(d);
        return true;
    case InstItem::kMakeDefault:
        d.MakeDefault();
        return true;
    case InstItem::kStrings:
        if (code == EN_KILLFOCUS && !d.loading) {
            // The corrected count is written back so that the field shows what the record holds: 0
            // becomes 1, and a number above the maximum becomes the maximum.
            const int count = std::clamp<int>(GetDlgItemShort(dialog, id), 1, kMaxFretStrings);
            SetDlgItemShort(dialog, id, static_cast<int16_t>(count));
            d.working.SetStringCount(count);
            LayOutStrings(d);
        }
        return true;
    case InstItem::kFrets:
        if (code == EN_KILLFOCUS && !d.loading) {
            const int count = std::clamp<int>(GetDlgItemShort(dialog, id), 0, kMaxFrets);
            SetDlgItemShort(dialog, id, static_cast<int16_t>(count));
            d.working.SetFretCount(count);
        }
        return true;
    case InstItem::kListen:
        ListenForString(d);
        return true;
    case InstItem::kPlayAll: {
        std::vector<int> strings;
        // Plays from the highest string number down to string 1.
        for (int n = d.working.GetStringCount(); n >= 1; --n)
            strings.push_back(n);
        SoundStrings(strings, d.working);
        return true;
    }
    case InstItem::kDiatonic:
        // Only ticking the box opens the steps dialog. Clearing it changes nothing until
        // KeepDiatonicChoice runs at the next store.
        if (IsDlgItemChecked(dialog, id))
            EditDiatonicSteps(d, true);
        return true;
    case InstItem::kEditSteps:
        EditDiatonicSteps(d, false);
        return true;
    default:
        break;
    }
    // The base is one below the first field, so item 34 is string 34 - 31 = 3. Leaving a field
    // rewrites its text from the key that was read, which shows the user how the entry was
    // understood; entering one makes it the string for Listen.
    if (id > InstItem::kFirstPitch && id <= InstItem::kFirstPitch + kMaxFretStrings) {
        const int string = id - InstItem::kFirstPitch;
        if (code == EN_KILLFOCUS && !d.loading && string <= d.working.GetStringCount()) {
            const int pitch = ReadPitchField(dialog, string);
            d.loading = true;
            SetPitchField(dialog, string, pitch);
            d.loading = false;
            d.working.SetStringPitch(string, pitch);
        } else if (code == EN_SETFOCUS && string != d.focusedString) {
            SetFocusLabel(d, string);
        }
        return true;
    }
    if (id > InstItem::kFirstPlay && id <= InstItem::kFirstPlay + kMaxFretStrings) {
        SoundStrings({id - InstItem::kFirstPlay}, d.working);
        return true;
    }
    return false;
}

int FretInstDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    auto* d = static_cast<FretInstDialog*>(data);
    if (!d)
        return 0;
    if (message == WM_INITDIALOG) {
        InitDialog(*d, dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Pressing Enter can close the dialog without the field losing the focus, so the fields are
    // read once more. The pitches come first, while the string count still matches the fields on
    // show: with 6 strings shown and 8 typed, strings 1 to 6 are read before the count becomes 8.
    if (id == IDOK) {
        // A field being typed into counts as left.
        for (int n = 1; n <= d->working.GetStringCount(); ++n)
            d->working.SetStringPitch(n, ReadPitchField(dialog, n));
        d->working.SetStringCount(std::clamp<int>(GetDlgItemShort(dialog, InstItem::kStrings), 1, kMaxFretStrings));
        d->working.SetFretCount(std::clamp<int>(GetDlgItemShort(dialog, InstItem::kFrets), 0, kMaxFrets));
        d->StoreWorking();
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    // Drops only the edits made since the last store; instruments stored by earlier commands stay
    // stored.
    if (id == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    return !d->loading && InstrumentCommand(*d, id, code) ? 1 : 0;
}

} // namespace

void FillFretInstCombo(HWND dialog, int id, int16_t selected) {
    HideDlgItem(dialog, id);
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    int position = 0, chosen = 0;
    for (int16_t instrument = 0; NextFretInst(instrument);) {
        const FretInst stored(instrument);
        AddComboEntry(dialog, id, FretRecordDialog<FretInst>::NameOf(stored).c_str(), instrument);
        ++position;
        if (instrument == selected)
            chosen = position;
    }
    // The position counts from 1: with ids 1, 4 and 7 and 4 selected, entry 2 is chosen. An id
    // that is not in the list falls back to the first entry.
    SetDlgComboSelection(dialog, id, chosen > 0 ? chosen : 1);
    ShowDlgItem(dialog, id);
}

int16_t SelectedFretInst(HWND dialog, int id) {
    const int position = GetDlgComboSelection(dialog, id);
    // The dialog helper counts entries from 1 and the combo box message from 0, hence the
    // subtraction.
    return position > 0 ? static_cast<int16_t>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, WPARAM(position - 1), 0))
                        : int16_t{0};
}

std::string FretCopyName(const std::string& name, int bytes) {
    char added[kLabelBytes] = {};
    LoadStringResourceA(LibraryString::CopyNameSuffix, added, kLabelBytes);
    const std::string suffix(added);
    // The added text stays whole: the name gives way.
    const size_t limit = bytes > 0 ? static_cast<size_t>(bytes - 1) : 0;
    // With bytes 32 and 5 bytes of added text, limit is 31 and room 26, so a name of 30 bytes is
    // cut to 26 and the result has 31. When the added text alone fills the limit, room is 0 and
    // nothing of the name remains.
    const size_t room = limit > suffix.size() ? limit - suffix.size() : 0;
    return name.substr(0, std::min(name.size(), room)) + suffix;
}

// The value 0 makes SelectedFretInst return 0 for this entry, which PopupChose takes as no stored
// record to switch to.
void AddUnstoredComboEntry(HWND dialog, int id, const std::string& name) {
    const int position = AddComboEntry(dialog, id, name.c_str(), 0);
    SetDlgComboSelection(dialog, id, position + 1);
}

// The caller's id is replaced only on OK.
bool RunFretInstDialog(HWND parent, int16_t& instrument) {
    FretInstDialog d;
    d.current = instrument;
    if (!RunModalDialogBool(InstItem::kTemplate, FretInstDialogProc, parent, &d, ResourceLibraryHandle))
        return false;
    instrument = d.current;
    return true;
}

// Does nothing when there is no player, no key or the player does not start. Keys are clamped
// before the narrowing to 8 bits, so 130 sounds as 127 and does not wrap.
void SoundFretKeys(const std::vector<int>& keys, int16_t staff, int16_t measure) {
    MensorMidiPlayer* player = GetMidiPlayer();
    if (!player || keys.empty())
        return;
    player->Start();
    if (!player->IsPlaying())
        return;
    std::vector<MidiKeyVelocity> pairs;
    for (const int key : keys)
        pairs.push_back(
            MidiKeyVelocity{static_cast<uint8_t>(std::clamp(key, 0, kHighestPitch)), kEntryFeedbackVelocity});
    player->PlaySequence(GetStaffEntryChannel(staff, measure, GetCurrentLayer()), static_cast<int>(pairs.size()),
                         pairs.data());
}
