#pragma once
// The dialog controls that edit one MIDI patch, bound together: the patch kind, the bank fields, the program field,
// the popup of the 128 General MIDI programs and a button that pops up the patches the channel's MIDI name document
// names. The controls hold the patch; the group fills them, keeps them consistent with each other and with the
// patch menu, enables the bank fields the kind uses, and reads the patch back.

#include "Mensor/Play/ScvPatch.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/ScoreDialogs/WinMenu.h"

#include <array>
#include <cstdint>
#include <memory>

// The button that pops up a channel's patch menu (the channel's MIDI name document, no command items), shows the
// patch marked in it and remembers whether the last choice carried a patch.
class MidnamPatchPopup {
public:
    void Bind(HWND dialog, int buttonId, int textItemId, int channel);
    // Builds the menu anew for the channel.
    void RebuildPatchMenu(int channel);
    // Pops the menu up under the button; the command chosen (0 when none).
    UINT Track();
    // Whether the last choice carried a patch, and which.
    bool LastChoice(ScvPatch& patch) const;
    // Moves the check mark to the first item carrying the patch (and its bank's entry) and shows its text in the
    // text item; whether an item carries it.
    bool CheckPatchInMenu(const ScvPatch& patch);
    SVMenu* Menu() const { return menu_.get(); }

private:
    struct CheckedItem {
        HMENU menu = nullptr;
        int position = -1;
    };
    void Uncheck(CheckedItem& item);

    HWND dialog_ = nullptr;
    int buttonId_ = 0;
    int textItemId_ = 0;
    int channel_ = 0;
    std::unique_ptr<SVMenu> menu_;
    CheckedItem checkedItem_, checkedBank_;
    bool lastCarried_ = false;
    ScvPatch lastPatch_;
};

class UMidiPatchGroup {
public:
    // The controls in this order; 0 for one the dialog lacks.
    enum Control : int {
        kKindPopup,
        kKindLabel,
        kMsbField,
        kMsbLabel,
        kLsbField,
        kLsbLabel,
        kProgramField,
        kProgramLabel,
        kGeneralMidiPopup,
        kGeneralMidiLabel,
        kSecondButton,
        kPatchButton,
        kControlCount
    };
    using ControlIds = std::array<int, kControlCount>;

    virtual ~UMidiPatchGroup() = default;
    // Reads the patch from the controls and marks it in the patch menu.
    virtual void UpdateMenuCheck();
    virtual void Init(HWND dialog, const ControlIds& ids, int channel, bool flag);
    // 1 when the command belonged to the group, 0 otherwise.
    virtual int OnCommand(int id, int code);

    bool SetPatch(const ScvPatch& patch);
    void GetPatch(ScvPatch& patch) const;
    void EnableGroup();
    void DisableGroup();
    MidnamPatchPopup& PatchButton() { return patchButton_; }

private:
    HWND Item(Control control) const;
    void WritePatchToItems(const ScvPatch& patch);
    ScvPatch ReadPatchFromItems() const;
    void SelectGeneralMidiEntry(const ScvPatch& patch);
    void EnableItem(Control control, bool enable);

    HWND dialog_ = nullptr;
    ControlIds ids_{};
    DlgPopupControl kinds_;
    DlgPopupControl generalMidi_;
    MidnamPatchPopup patchButton_;
    bool flag_ = true;
};
