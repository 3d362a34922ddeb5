/*
 * Runs the modal key signature dialog and turns its controls into a key word, a measure range and
 * transposition settings. RunKeySignatureDialog fills one KeySigDialogData on its stack, and the
 * dialog procedure, the preview's window procedure and the helpers share it through the user-data
 * pointer. Scrolling or picking a mode rewrites the key in it and repaints the preview, which
 * draws from that same word. The caller's variables are written only after OK, once a shown range
 * has been read without error. The static remembered settings carry the radio, combo and simplify
 * choices over to the next run.
 */
#include "Scv/Signatures/KeySignatureDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/ScrollBarSteps.h"
#include "Scv/ScoreDialogs/MeasureNumberFields.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Views/SignaturePreview.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

namespace ksd = KeySigDialog;

constexpr int kMostAccidentals = 7;
// The high byte of a key word. 0xFF has both bits of the 0xC000 mask set, so a word built with it
// tests as custom.
constexpr uint8_t kMajorFormat = 0, kMinorFormat = 1, kCustomFormat = 0xFF;
// These double as the selection numbers of the mode combo: they are passed to SetDlgComboSelection
// and compared with what GetDlgComboSelection gives back.
constexpr int kModeMajor = 1, kModeMinor = 2, kModeOther = 3;
constexpr float kPreviewZoom = 100;

// The settings the dialog remembers from one run to the next.
struct RememberedKeySettings {
    // RunKeySignatureDialog fills this struct by position, so the order of the fields must match
    // its braces.
    int radio = ksd::kTransposeRadio;
    int combo20 = 1, combo22 = 1;
    bool simplify = true;
};
RememberedKeySettings remembered;
const GlobalReset rememberedKeySettingsReset([] { remembered = RememberedKeySettings{}; });

// The working copy for one run. The dialog edits this and not the caller's values, so Cancel needs
// no undoing.
struct KeySigDialogData {
    uint16_t key = 0;
    int mode = kModeMajor;
    bool rangeShown = false, transpositionShown = false;
    int16_t first = 0, last = 0;
    // Matches the radio and combo defaults below: the transpose radio with combo20 at 1 gives
    // option 3.
    int option = 3;
    bool transposeLater = false, simplify = true;
    int radio = ksd::kTransposeRadio, combo20 = 1, combo22 = 1;
};

// The custom test comes first because the format byte means something only without those bits.
// Formats 2 to 63 are neither major nor minor and count as other, like custom keys.
int ModeOfKey(uint16_t key) {
    if (IsCustomKey(key))
        return kModeOther;
    const uint8_t format = static_cast<uint8_t>(key >> 8);
    return format == kMajorFormat ? kModeMajor : format == kMinorFormat ? kModeMinor : kModeOther;
}

void RedrawPreview(HWND dialog) {
    if (HWND preview = GetDlgItem(dialog, ksd::kPreview)) {
        InvalidateRect(preview, nullptr, TRUE);
        UpdateWindow(preview);
    }
}

int KeySigWindowProc(HWND window, UINT message, WPARAM, LPARAM, void* userData) {
    auto* data = static_cast<KeySigDialogData*>(userData);
    if (!data || message != WM_PAINT)
        return 0;
    // Built afresh from the key at each paint, so a key change needs no more than RedrawPreview to
    // show up.
    const KeySigInfo key(data->key);
    PaintPreviewWindow(window, kPreviewZoom, [&](const RECT& client) {
        DrawSignaturePreview(client, PreviewPart::Clef | PreviewPart::KeySignature | PreviewPart::StaffLines, 0, &key,
                             nullptr, static_cast<int16_t>(kPreviewZoom));
    });
    return 1;
}

void Check(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void UpdateKeySigDialogControls(HWND dialog, const KeySigDialogData& data) {
    // Starts enabled; the range and transposition blocks below then narrow it. The later block
    // wins, so a custom key or a hidden transposition turns the box off whatever the range radios
    // say.
    SetDlgItemEnabled(dialog, ksd::kTransposeLater, true);
    if (data.rangeShown) {
        const bool fromTo = Checked(dialog, ksd::kRangeFromTo), toEnd = Checked(dialog, ksd::kRangeToEnd);
        SetDlgItemEnabled(dialog, ksd::kFrom, fromTo);
        SetDlgItemEnabled(dialog, ksd::kTo, fromTo);
        SetDlgItemEnabled(dialog, ksd::kFromToEnd, toEnd);
        // The third range radio is taken as chosen when neither of the other two is checked.
        SetDlgItemEnabled(dialog, ksd::kFromToNextChange, !fromTo && !toEnd);
        SetDlgItemEnabled(dialog, ksd::kTransposeLater, fromTo || toEnd);
    }
    if (data.transpositionShown) {
        SetDlgItemEnabled(dialog, ksd::kTransposeCombo, Checked(dialog, ksd::kTransposeRadio));
        SetDlgItemEnabled(dialog, ksd::kEnharmonicCombo, Checked(dialog, ksd::kEnharmonicRadio));
        if (IsCustomKey(data.key)) {
            SetDlgItemEnabled(dialog, ksd::kTransposeLater, false);
            SetDlgItemEnabled(dialog, ksd::kSimplify, false);
        } else {
            SetDlgItemEnabled(dialog, ksd::kSimplify, Checked(dialog, ksd::kTransposeLater));
        }
    } else {
        SetDlgItemEnabled(dialog, ksd::kTransposeLater, false);
    }
    SetDlgItemEnabled(dialog, ksd::kScrollBar, data.mode != kModeOther);
}

void SetKeySigMode(HWND dialog, KeySigDialogData& data) {
    const int item = GetDlgComboSelection(dialog, ksd::kModeCombo);
    if (item == kModeMajor || item == kModeMinor) {
        // Keeps the accidentals and swaps the format. From 0x01FD (minor, three flats) the count
        // is -3; picking major gives 0x00FD and scroll position 3. The clamp keeps a count beyond
        // seven inside the scroll bar's range.
        const int count = std::clamp<int>(KeyAccidentalCount(data.key), -kMostAccidentals, kMostAccidentals);
        data.key = MakeKeyWord(item == kModeMajor ? kMajorFormat : kMinorFormat, count);
        SendDlgItemMessageW(dialog, ksd::kScrollBar, SBM_SETPOS, static_cast<WPARAM>(-count), TRUE);
        data.mode = item;
    }
    RedrawPreview(dialog);
    UpdateKeySigDialogControls(dialog, data);
}

void ScrollKeySig(HWND dialog, KeySigDialogData& data, int code, int thumb) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(GetDlgItem(dialog, ksd::kScrollBar), SB_CTL, &info);
    const std::optional<int> moved = SteppedScrollPosition(code, info.nPos, thumb);
    if (!moved)
        return;
    // Positions run opposite to accidentals, since a vertical bar's top is its lowest value.
    // Position -2 is two sharps, 0x0002 in major; position 2 is two flats, 0x00FE.
    const int position = std::clamp(*moved, -kMostAccidentals, kMostAccidentals);
    const uint8_t format = IsCustomKey(data.key) ? kCustomFormat : static_cast<uint8_t>(data.key >> 8);
    const uint16_t key = MakeKeyWord(format, -position);
    SendDlgItemMessageW(dialog, ksd::kScrollBar, SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
    // The thumb is placed before this test, so the bar still settles when the key stays the same,
    // as when stepping past seven; only the repaint is skipped.
    if (key == data.key)
        return;
    data.key = key;
    RedrawPreview(dialog);
}

void InitDialog(HWND dialog, KeySigDialogData& data) {
    FillComboFromResource(dialog, ksd::kModeCombo, ksd::kModeList);
    FillComboFromResource(dialog, ksd::kTransposeCombo, ksd::kTransposeList);
    FillComboFromResource(dialog, ksd::kEnharmonicCombo, ksd::kEnharmonicList);
    // The page size is zero and not in the mask, so it is ignored. The position is the negated
    // accidental count, as in ScrollKeySig.
    SCROLLINFO info{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_POS,
                    -kMostAccidentals,
                    kMostAccidentals,
                    0,
                    -KeyAccidentalCount(data.key),
                    0};
    SetScrollInfo(GetDlgItem(dialog, ksd::kScrollBar), SB_CTL, &info, TRUE);
    // The preview window keeps the address of the data, which must therefore outlive the dialog.
    ReplaceDlgItemWithDispWindow(&dialog, ksd::kPreview, KeySigWindowProc, &data);
    if (data.rangeShown) {
        for (int id : {ksd::kFrom, ksd::kFromToEnd, ksd::kFromToNextChange})
            SetDlgItemMeasure(dialog, id, data.first);
        SetDlgItemMeasure(dialog, ksd::kTo, data.last);
        // A single measure suggests the run up to the next key change; a wider range is offered as
        // from-to.
        CheckRadioButton(dialog, ksd::kRangeFromTo, ksd::kRangeToNextChange,
                         data.first == data.last ? ksd::kRangeToNextChange : ksd::kRangeFromTo);
    } else {
        for (int id = ksd::kRangeFromTo; id <= 18; ++id)
            SetDlgItemEnabled(dialog, id, false);
    }
    data.mode = ModeOfKey(data.key);
    SetDlgComboSelection(dialog, ksd::kModeCombo, data.mode);
    if (data.transpositionShown) {
        CheckRadioButton(dialog, ksd::kTransposeRadio, ksd::kHoldRadio, data.radio);
        SetDlgComboSelection(dialog, ksd::kTransposeCombo, data.combo20);
        SetDlgComboSelection(dialog, ksd::kEnharmonicCombo, data.combo22);
        if (IsCustomKey(data.key))
            data.transposeLater = false;
        Check(dialog, ksd::kTransposeLater, data.transposeLater);
        Check(dialog, ksd::kSimplify, data.simplify);
    } else {
        for (int id = ksd::kTransposeRadio; id <= 26; ++id)
            SetDlgItemEnabled(dialog, id, false);
    }
    // Comes last because it reads the radios and check boxes set above.
    UpdateKeySigDialogControls(dialog, data);
}

// The range the radios choose; false when a field is in error (beep, focus on it).
bool ValidateKeySigRange(HWND dialog, KeySigDialogData& data) {
    int16_t first = 0, last = 0;
    int error = 0;
    if (Checked(dialog, ksd::kRangeFromTo)) {
        error = ReadMeasureRangeThrough(dialog, ksd::kFrom, ksd::kTo, first, last);
    } else if (Checked(dialog, ksd::kRangeToEnd)) {
        error = ReadMeasureFrom(dialog, ksd::kFromToEnd, first);
        last = static_cast<int16_t>(MSPEC::CountMeasures());
    } else {
        error = ReadMeasureFrom(dialog, ksd::kFromToNextChange, first);
        last = static_cast<int16_t>(MSPEC::CountMeasures());
        // The scan compares the score's own keys. In a piece of 10 measures with a new key at 7,
        // starting at 4 ends the range at 6; with no change it stays at 10.
        const int16_t key = MSPEC(first).key;
        for (int16_t m = static_cast<int16_t>(first + 1); error == 0 && m <= last; ++m)
            if (MSPEC(m).key != key) {
                last = static_cast<int16_t>(m - 1);
                break;
            }
    }
    if (error != 0) {
        MessageBeep(MB_ICONWARNING);
        // The error is the id of the offending field, so it can take the focus directly. The
        // stored range is left untouched.
        SetFocus(GetDlgItem(dialog, error));
        return false;
    }
    data.first = first;
    data.last = last;
    return true;
}

int KeySigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* data = static_cast<KeySigDialogData*>(userData);
    if (!data)
        return 0;
    if (message == WM_INITDIALOG) {
        InitDialog(dialog, *data);
        return 1;
    }
    if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, ksd::kScrollBar)) {
        // The thumb position is 16 bits wide and needs its sign back: -3 arrives as 0xFFFD.
        ScrollKeySig(dialog, *data, LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        data->transposeLater = Checked(dialog, ksd::kTransposeLater);
        data->simplify = Checked(dialog, ksd::kSimplify);
        if (data->transpositionShown) {
            data->radio = GetCheckedRadioButton(dialog, ksd::kTransposeRadio, ksd::kHoldRadio);
            data->combo20 = GetDlgComboSelection(dialog, ksd::kTransposeCombo);
            data->combo22 = GetDlgComboSelection(dialog, ksd::kEnharmonicCombo);
            // Worked out here so that the option always agrees with the radio and combos just
            // read.
            data->option = GetTranspositionOption(data->radio, data->combo20, data->combo22);
        }
        // Returning without ending the dialog keeps it open for a correction; the next OK reads
        // all the settings again.
        if (data->rangeShown && !ValidateKeySigRange(dialog, *data))
            return 1;
        EndDialogWithResult(dialog, IDOK);
        return 1;
    case IDCANCEL:
        EndDialogWithResult(dialog, IDCANCEL);
        return 1;
    case ksd::kModeCombo:
        if (code == CBN_SELCHANGE)
            SetKeySigMode(dialog, *data);
        return 1;
    case ksd::kFrom:
    case ksd::kTo:
    case ksd::kFromToEnd:
    case ksd::kFromToNextChange:
        // Edit fields also send EN_CHANGE when the program fills them, as InitDialog does. The
        // focus test lets only a field being typed in pull its radio along.
        if (code == EN_CHANGE && IsDlgItemFocused(dialog, id)) {
            const int radio = id == ksd::kFromToEnd          ? ksd::kRangeToEnd
                              : id == ksd::kFromToNextChange ? ksd::kRangeToNextChange
                                                             : ksd::kRangeFromTo;
            CheckRadioButton(dialog, ksd::kRangeFromTo, ksd::kRangeToNextChange, radio);
            UpdateKeySigDialogControls(dialog, *data);
        }
        return 1;
    case ksd::kRangeFromTo:
    case ksd::kRangeToEnd:
    case ksd::kRangeToNextChange:
    case ksd::kTransposeRadio:
    case ksd::kEnharmonicRadio:
    case ksd::kHoldRadio:
    case ksd::kTransposeLater:
        UpdateKeySigDialogControls(dialog, *data);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// Only the combo beside the chosen radio counts, and a selection other than 2 is treated as the
// first choice. Enharmonic with combo22 at 2 gives 2, otherwise 5; holding gives 1 whatever the
// combos say.
int GetTranspositionOption(int radio, int combo20, int combo22) {
    if (radio == KeySigDialog::kHoldRadio)
        return 1;
    if (radio == KeySigDialog::kEnharmonicRadio)
        return combo22 == 2 ? 2 : 5;
    return combo20 == 2 ? 4 : 3;
}

// Sets only the combo that belongs to the chosen radio, so the caller must give the other a value
// beforehand. Options outside 1 to 5, such as 0, fall to the same case as 3.
void SetTranspositionOption(int option, int& radio, int& combo20, int& combo22) {
    switch (option) {
    case 1:
        radio = KeySigDialog::kHoldRadio;
        break;
    case 2:
        radio = KeySigDialog::kEnharmonicRadio, combo22 = 2;
        break;
    case 5:
        radio = KeySigDialog::kEnharmonicRadio, combo22 = 1;
        break;
    case 4:
        radio = KeySigDialog::kTransposeRadio, combo20 = 2;
        break;
    default:
        radio = KeySigDialog::kTransposeRadio, combo20 = 1;
        break;
    }
}

int ReadMeasureRangeThrough(HWND dialog, int fromId, int toId, int16_t& first, int16_t& last) {
    const int16_t count = static_cast<int16_t>(MSPEC::CountMeasures());
    first = GetDlgItemMeasure(dialog, fromId);
    last = GetDlgItemMeasure(dialog, toId);
    // Remembers that the last measure was replaced, which decides the field to blame. With 20
    // measures, 5 to 0 reads as 5 to 20; 25 to 30 becomes 25 to 20 and blames the from field; 8 to
    // 5 blames the to field.
    bool clamped = false;
    if (last <= 0 || last > count) {
        last = count;
        clamped = true;
    }
    if (first <= 0)
        return fromId;
    if (last < first)
        return clamped ? fromId : toId;
    return 0;
}

int ReadMeasureFrom(HWND dialog, int id, int16_t& measure) {
    measure = GetDlgItemMeasure(dialog, id);
    return measure <= 0 || measure > MSPEC::CountMeasures() ? id : 0;
}

bool RunKeySignatureDialog(HWND parent, uint16_t& key, int16_t* first, int16_t* last, int* option, bool* transposeLater,
                           bool* simplify, bool programmingMetatool) {
    KeySigDialogData data;
    data.key = key;
    data.rangeShown = first && last;
    data.transpositionShown = option && transposeLater && simplify;
    if (data.rangeShown)
        data.first = *first, data.last = *last;
    // The remembered choices go in first. When a metatool is programmed its own settings then
    // replace them, and the combo its option doesn't use keeps the remembered selection.
    data.radio = remembered.radio, data.combo20 = remembered.combo20, data.combo22 = remembered.combo22;
    data.simplify = remembered.simplify;
    // Otherwise the caller's incoming option, transposeLater and simplify are not read, and the
    // transpose-later box starts unchecked.
    if (programmingMetatool && data.transpositionShown) {
        data.transposeLater = *transposeLater;
        data.simplify = *simplify;
        SetTranspositionOption(*option, data.radio, data.combo20, data.combo22);
    }
    data.option = GetTranspositionOption(data.radio, data.combo20, data.combo22);
    StartEditTransaction(LibraryString::KeySignatureCaption);
    const bool ok =
        RunModalDialog(KeySigDialog::kTemplate, KeySigDialogProc, parent, &data, ResourceLibraryHandle) == IDOK;
    // Closed before the result is tested, so OK and Cancel both end the transaction started above.
    EndEditTransaction(false, true);
    if (!ok)
        return false;
    key = data.key;
    if (data.rangeShown)
        *first = data.first, *last = data.last;
    if (data.transpositionShown) {
        *option = data.option;
        *transposeLater = data.transposeLater;
        *simplify = data.simplify;
        // Programming a metatool leaves the remembered choices as they were. transposeLater is not
        // among them, so it does not carry over to the next run.
        if (!programmingMetatool)
            remembered = RememberedKeySettings{data.radio, data.combo20, data.combo22, data.simplify};
    }
    return true;
}
