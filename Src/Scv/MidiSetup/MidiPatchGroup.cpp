/*
 * Keeps a dialog's patch controls in step with each other and with a popup menu of the patches a
 * channel's name document offers. The controls themselves hold the patch: reading builds a
 * ScvPatch from the fields, and writing spreads one over them. A change made by the user enters
 * through OnCommand, which either reads the fields again or writes a chosen patch, then moves the
 * General MIDI selection and the menu's check mark to match. Init has to run first, since it
 * stores the dialog and control ids and builds the menu that the later calls search.
 */
#include "Scv/MidiSetup/MidiPatchGroup.h"

#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/MidiSetup/PatchMenus.h"

#include <algorithm>

namespace {

// The kinds run from 0 to 4, and their names are read from consecutive string ids starting at
// PatchKindProgram, so a new kind needs its string directly after the others.
constexpr int kPatchKinds = 5;
constexpr int kPrograms = 128;
constexpr int kHighestDataByte = 127;
constexpr int kSelectionChange = 1; // a combo box's selection changed; a button was clicked
constexpr int kTextChange = 0x300;  // an edit's text changed

// A field's number, or none when it holds no number.
bool FieldNumber(HWND dialog, int id, int& value) {
    // The number is read as unsigned, so text with a minus sign counts as no number. An id of 0
    // stands for a control the dialog lacks and gives none either; the value is 0 in both cases,
    // which is what the bank fields then use.
    BOOL translated = FALSE;
    value = static_cast<int>(GetDlgItemInt(dialog, id, &translated, FALSE));
    return translated && id != 0;
}

} // namespace

void MidnamPatchPopup::Bind(HWND dialog, int buttonId, int textItemId, int channel) {
    dialog_ = dialog;
    buttonId_ = buttonId;
    textItemId_ = textItemId;
    channel_ = channel;
}

// The remembered check marks are dropped before the old menu is replaced, because they hold
// handles into it and Uncheck would otherwise use them after that menu is gone.
void MidnamPatchPopup::RebuildPatchMenu(int channel) {
    channel_ = channel;
    checkedItem_ = {};
    checkedBank_ = {};
    menu_ = std::make_unique<SVMenu>();
    if (!menu_->Create())
        return;
    MENSORFILE file;
    if (PrepareMidnamForChannel(channel, file))
        AppendMidnamPatchMenus(file, channel % kChannelsPerSlot, menu_->GetHMenu());
    // The name document may be a temporary file made for this call; it is deleted once the menu
    // has been filled from it.
    if (IsTemporaryMidnam(file))
        file.Delete();
}

// Forgets the previous choice first, so that closing the menu without choosing cannot leave an old
// patch for LastChoice to hand out. TPM_RETURNCMD makes the chosen command the return value and
// TPM_NONOTIFY keeps the menu from sending messages to the dialog, so the caller has to act on the
// result itself.
UINT MidnamPatchPopup::Track() {
    lastCarried_ = false;
    if (!menu_ || !dialog_)
        return 0;
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog_, buttonId_), &r);
    const UINT chosen =
        TrackPopupMenu(menu_->GetHMenu(), TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, 0, dialog_, nullptr);
    if (chosen == 0)
        return 0;
    lastCarried_ = GetItemPatch(menu_->GetHMenu(), chosen, lastPatch_);
    return chosen;
}

// The caller's patch is written only when the last choice carried one; otherwise it keeps its
// value.
bool MidnamPatchPopup::LastChoice(ScvPatch& patch) const {
    if (lastCarried_)
        patch = lastPatch_;
    return lastCarried_;
}

// One item and one bank entry are remembered, so clearing the marks needs no walk through the
// menu. The position -1 means nothing is marked.
void MidnamPatchPopup::Uncheck(CheckedItem& item) {
    if (item.menu && item.position >= 0)
        CheckMenuItem(item.menu, static_cast<UINT>(item.position), MF_BYPOSITION | MF_UNCHECKED);
    item = {};
}

// The old marks go before the search, so a patch that no item carries leaves the menu without a
// mark, and the text item keeps the text it had. Only items inside submenus are compared. The
// first match wins when several items carry the same patch.
bool MidnamPatchPopup::CheckPatchInMenu(const ScvPatch& patch) {
    Uncheck(checkedItem_);
    Uncheck(checkedBank_);
    if (!menu_)
        return false;
    const HMENU top = menu_->GetHMenu();
    const int banks = GetMenuItemCount(top);
    for (int b = 0; b < banks; ++b) {
        const HMENU bank = GetSubMenu(top, b);
        if (!bank)
            continue;
        const int items = GetMenuItemCount(bank);
        for (int i = 0; i < items; ++i) {
            const UINT id = GetMenuItemID(bank, i);
            ScvPatch carried;
            if (!GetItemPatch(bank, id, carried) || !SamePatch(carried, patch))
                continue;
            // Both marks are set by position because a bank entry opens a submenu and has no
            // command id of its own to address it by.
            CheckMenuItem(bank, static_cast<UINT>(i), MF_BYPOSITION | MF_CHECKED);
            CheckMenuItem(top, static_cast<UINT>(b), MF_BYPOSITION | MF_CHECKED);
            checkedItem_ = {bank, i};
            checkedBank_ = {top, b};
            if (textItemId_ != 0) {
                WCHAR text[256] = {};
                GetMenuStringW(bank, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                ::SetDlgItemTextW(dialog_, textItemId_, text);
            }
            return true;
        }
    }
    return false;
}

// Gives null for a control the dialog lacks and before Init, so callers test the handle instead of
// the id.
HWND UMidiPatchGroup::Item(Control control) const {
    return ids_[control] != 0 && dialog_ ? ::GetDlgItem(dialog_, ids_[control]) : nullptr;
}

void UMidiPatchGroup::Init(HWND dialog, const ControlIds& ids, int channel, bool flag) {
    dialog_ = dialog;
    ids_ = ids;
    flag_ = flag;
    if (ids_[kKindPopup] != 0) {
        kinds_.Bind(dialog, ids_[kKindPopup]);
        kinds_.RemoveAll();
        for (int kind = 0; kind < kPatchKinds; ++kind)
            kinds_.AddString(LibraryString::PatchKindProgram + static_cast<UINT>(kind));
    }
    if (ids_[kGeneralMidiPopup] != 0) {
        generalMidi_.Bind(dialog, ids_[kGeneralMidiPopup]);
        generalMidi_.RemoveAll();
        const std::u16string format = CachedStringResource(LibraryString::GMProgramEntryFormat);
        for (int n = 1; n <= kPrograms; ++n) {
            const std::u16string name = CachedStringResource(LibraryString::GMProgram000 + static_cast<UINT>(n - 1));
            generalMidi_.AddText(ScvUString::Format(format.c_str(), n, name.c_str()));
        }
    }
    // The button reports the patch marked in its menu on itself.
    patchButton_.Bind(dialog, ids_[kPatchButton], ids_[kPatchButton], channel);
    // Without a patch button no menu is built; CheckPatchInMenu then returns false, and so does
    // SetPatch, although the fields are still written.
    if (ids_[kPatchButton] != 0)
        patchButton_.RebuildPatchMenu(channel);
}

void UMidiPatchGroup::WritePatchToItems(const ScvPatch& patch) {
    // Popup selections count from 1 while kinds count from 0: kind 2 selects entry 3, and a kind
    // above 4 is shown as the last entry, 5.
    if (ids_[kKindPopup] != 0)
        kinds_.SetSelection(std::min<int>(patch.GetType(), kPatchKinds - 1) + 1);
    if (ids_[kMsbField] != 0)
        SetDlgItemInt(dialog_, ids_[kMsbField], patch.GetBankMSB(), FALSE);
    if (ids_[kLsbField] != 0)
        SetDlgItemInt(dialog_, ids_[kLsbField], patch.GetBankLSB(), FALSE);
    if (ids_[kProgramField] != 0)
        SetDlgItemInt(dialog_, ids_[kProgramField], patch.GetProgram() + 1u, FALSE);
}

ScvPatch UMidiPatchGroup::ReadPatchFromItems() const {
    int msb = 0, lsb = 0, program = 0;
    // Bank numbers are MIDI data bytes: a larger number is kept at the highest byte, never wrapped.
    if (FieldNumber(dialog_, ids_[kMsbField], msb))
        msb = std::clamp(msb, 0, kHighestDataByte);
    if (FieldNumber(dialog_, ids_[kLsbField], lsb))
        lsb = std::clamp(lsb, 0, kHighestDataByte);
    const bool hasProgram = FieldNumber(dialog_, ids_[kProgramField], program);
    // The field shows programs from 1 and the patch stores them from 0: 1 gives 0 and 128 gives
    // 127. An empty field, 0 or 129 gives 127.
    program = hasProgram ? program - 1 : -1;
    if (program < 0 || program > kHighestDataByte)
        program = kHighestDataByte;
    const int selection = ids_[kKindPopup] != 0 ? kinds_.GetSelection() : 0;
    // The reverse of the selection made when writing: entry 3 gives kind 2, while entry 1, no
    // selection or a missing popup gives kind 0.
    const int kind = selection >= 2 && selection <= kPatchKinds ? selection - 1 : 0;
    ScvPatch patch;
    patch.Set(static_cast<uint8_t>(kind), static_cast<uint8_t>(program), static_cast<uint8_t>(msb),
              static_cast<uint8_t>(lsb));
    return patch;
}

void UMidiPatchGroup::SelectGeneralMidiEntry(const ScvPatch& patch) {
    if (ids_[kGeneralMidiPopup] == 0)
        return;
    // Only a patch of the plain program kind has a General MIDI entry, program 0 being entry 1;
    // for a patch with bank numbers the popup gets 0.
    const bool plain = patch.GetType() == PatchType::kProgramOnly && patch.GetProgram() < kPrograms;
    generalMidi_.SetSelection(plain ? patch.GetProgram() + 1 : 0);
}

void UMidiPatchGroup::UpdateMenuCheck() {
    patchButton_.CheckPatchInMenu(ReadPatchFromItems());
}

bool UMidiPatchGroup::SetPatch(const ScvPatch& patch) {
    WritePatchToItems(patch);
    SelectGeneralMidiEntry(patch);
    return patchButton_.CheckPatchInMenu(patch);
}

void UMidiPatchGroup::GetPatch(ScvPatch& patch) const {
    patch = ReadPatchFromItems();
}

void UMidiPatchGroup::EnableItem(Control control, bool enable) {
    if (HWND item = Item(control))
        EnableWindow(item, enable);
}

// Enables the bank fields by the kind now shown, so it has to follow each change of kind. The
// second bank field also serves the extra-program kind, where its label changes to match.
void UMidiPatchGroup::EnableGroup() {
    const uint8_t kind = ReadPatchFromItems().GetType();
    EnableItem(kMsbField, kind == PatchType::kBankMsbLsb || kind == PatchType::kBankMsb);
    EnableItem(kLsbField, kind != PatchType::kProgramOnly && kind != PatchType::kBankMsb);
    if (ids_[kLsbLabel] != 0)
        ::SetDlgItemTextW(dialog_, ids_[kLsbLabel],
                          CachedStringResource(kind == PatchType::kExtraProgram ? LibraryString::FirstProgramLabel
                                                                                : LibraryString::BankLsbLabel)
                              .c_str());
    for (Control control : {kKindPopup, kKindLabel, kMsbLabel, kLsbLabel, kProgramField, kProgramLabel,
                            kGeneralMidiPopup, kGeneralMidiLabel, kSecondButton, kPatchButton})
        EnableItem(control, true);
}

void UMidiPatchGroup::DisableGroup() {
    for (int control = 0; control < kControlCount; ++control)
        EnableItem(static_cast<Control>(control), false);
}

int UMidiPatchGroup::OnCommand(int id, int code) {
    // Absent controls are stored as id 0, so a command with id 0 would match the first of them; it
    // is turned away here.
    if (!dialog_ || id == 0)
        return 0;
    if (id == ids_[kKindPopup]) {
        if (code == kSelectionChange) {
            SelectGeneralMidiEntry(ReadPatchFromItems());
            UpdateMenuCheck();
            EnableGroup();
        }
        return 1;
    }
    if (id == ids_[kGeneralMidiPopup]) {
        const int n = generalMidi_.GetSelection();
        if (code == kSelectionChange && n >= 1 && n <= kPrograms) {
            ScvPatch patch;
            patch.Set(PatchType::kProgramOnly, static_cast<uint8_t>(n - 1), 0, 0);
            // The fields and the menu mark are set from the chosen program, then EnableGroup reads
            // the kind back from the popup, so it must come second.
            SetPatch(patch);
            EnableGroup();
        }
        return 1;
    }
    if (id == ids_[kProgramField] || id == ids_[kMsbField] || id == ids_[kLsbField]) {
        // The group's own writes change the fields too; only typing in the focused field counts.
        if (code != kTextChange || GetFocus() != ::GetDlgItem(dialog_, id))
            return 0;
        SelectGeneralMidiEntry(ReadPatchFromItems());
        UpdateMenuCheck();
        return 1;
    }
    if (id == ids_[kPatchButton]) {
        if (code == kSelectionChange && patchButton_.Track() != 0) {
            ScvPatch chosen;
            if (patchButton_.LastChoice(chosen)) {
                SetPatch(chosen);
                EnableGroup();
            } else {
                // Reached when a command was chosen that carries no patch. Closing the menu
                // without a choice makes Track return 0 and shows no alert.
                AlertBox(dialog_, MB_ICONEXCLAMATION | MB_OK, LibraryString::UnsupportedPatchAlert);
            }
        }
        return 1;
    }
    return 0;
}
